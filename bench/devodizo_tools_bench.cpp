// The map maker's painting tools on the largest grid: one relief brush application, and a river of
// 50 points applied on a symmetric map (every vertex against every segment, for both sides).
#include <benchmark/benchmark.h>

#include <cmath>

#include "maplib/document/terrain_grid_ops.h"
#include "tools/devodizo/app.h"

namespace {

// 400 x 400 cells of 50 units, the grid's largest.
ambrel::MapDoc largestGrid(bool symmetric) {
    ambrel::MapDoc map;
    map.minX = -10000;
    map.maxX = 10000;
    map.minZ = -10000;
    map.maxZ = 10000;
    map.cell = 50;
    map.rotate180 = symmetric;
    ambrel::makeTerrainGrid(map);
    return map;
}

void BM_ReliefBrush(benchmark::State& state) {
    am::App app;
    app.doc.reset(largestGrid(false), "");
    app.tool = am::kToolRelief;
    app.sculptOp = 0;
    for (auto _ : state) {
        app.applyBrush(1200.0f, 0.0f, -800.0f, 0.016f);
        benchmark::DoNotOptimize(app.doc.doc.terrain.heights.data());
    }
}
BENCHMARK(BM_ReliefBrush)->Unit(benchmark::kMicrosecond);

void BM_RiverOnSymmetricMap(benchmark::State& state) {
    am::App app;
    const ambrel::MapDoc map = largestGrid(true);
    for (auto _ : state) {
        state.PauseTiming();
        app.doc.reset(map, "");
        app.strokeMode = 1;
        app.strokePoints.clear();
        for (int k = 0; k < 50; ++k) {
            const float x = -9000.0f + 360.0f * static_cast<float>(k);
            app.strokePoints.push_back({x, 0.0f, 3000.0f * std::sin(static_cast<float>(k) * 0.3f)});
        }
        state.ResumeTiming();
        app.finishStroke();
        benchmark::DoNotOptimize(app.doc.doc.terrain.water.data());
    }
}
BENCHMARK(BM_RiverOnSymmetricMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
