// The template kit's finishing pass over the built-in arena: one shape evaluation per vertex of the
// 129 x 73 grid, then the cliff paint. Placement is done once outside the timed loop.
#include <benchmark/benchmark.h>

#include "tools/devodizo/content/dew_hollow.h"
#include "tools/devodizo/content/impact_arena.h"

namespace {

void BM_FinishImpactArena(benchmark::State& state) {
    const am::Builder placed = am::impactArenaBuilder();
    for (auto _ : state) {
        am::Builder b = placed;
        benchmark::DoNotOptimize(b.finish());
    }
}
BENCHMARK(BM_FinishImpactArena)->Unit(benchmark::kMillisecond);

void BM_BuildImpactArena(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(am::impactArena());
}
BENCHMARK(BM_BuildImpactArena)->Unit(benchmark::kMillisecond);

// The mission template decodes and expands its stored layers once per build.
void BM_BuildDewHollow(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(am::dewHollow());
}
BENCHMARK(BM_BuildDewHollow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
