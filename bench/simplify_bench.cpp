// The model maker's simplification of a 1,000,000-triangle gently waved grid to 30,000 triangles,
// as after importing a dense scan.
#include <benchmark/benchmark.h>

#include <cmath>

#include "tools/rozodevoda/fit/simplify.h"

namespace {

// Cells do not share vertices: each adds six, so 500 x 1000 cells give 3,000,000 vertices and
// 1,000,000 triangles. Neighbouring cells compute a common corner from the same indices, so its
// copies are exactly equal.
mm::ImpModel wavedGrid(int across, int down) {
    mm::ImpModel m;
    m.verts.reserve(std::size_t(across) * std::size_t(down) * 6);
    const auto at = [](int i, int j) {
        mm::ImpVertex v;
        const float x = static_cast<float>(i) * 0.01f, y = static_cast<float>(j) * 0.01f;
        v.pos = {x, y, 0.05f * std::sin(3.0f * x) * std::cos(2.0f * y)};
        v.uv = {x, y};
        return v;
    };
    for (int j = 0; j < down; ++j) {
        for (int i = 0; i < across; ++i) {
            const mm::ImpVertex a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            m.verts.insert(m.verts.end(), {a, b, c, a, c, d});
        }
    }
    // One entry per triangle, each naming the single material added next.
    m.triMaterial.assign(m.verts.size() / 3, 0);
    m.materials.resize(1);
    return m;
}

void BM_SimplifyGridTo30000(benchmark::State& state) {
    const mm::ImpModel source = wavedGrid(500, 1000);
    for (auto _ : state) {
        state.PauseTiming();
        // Simplification works in place, so each iteration needs a fresh copy of the full grid;
        // copying it stays outside the measured time.
        mm::ImpModel m = source;
        state.ResumeTiming();
        mm::simplify(m, 30000);
        benchmark::DoNotOptimize(m.verts.data());
    }
    state.counters["triangles_in"] = static_cast<double>(source.triangleCount());
}
BENCHMARK(BM_SimplifyGridTo30000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
