// The map checks over a busy map: 1,500 props looked up in the asset index, and the route test
// of its pellets and pieces over 2,000 route points of the current compile.
#include <benchmark/benchmark.h>

#include <string>

#include "tools/devodizo/app.h"

namespace {

constexpr int kProps = 1500;
constexpr int kRoutePoints = 2000;
constexpr int kIndexEntries = 400;

void fillMap(am::App& app) {
    ambrel::MapDoc map;
    map.minX = -5000;
    map.maxX = 5000;
    for (int i = 0; i < kIndexEntries; ++i) {
        ambrel::AssetEntry entry;
        entry.path = "objects/set/" + std::to_string(i) + ".mod";
        app.assetIndex.entries.push_back(entry);
    }
    app.catalogReady = true;
    for (int i = 0; i < kProps; ++i) {
        ambrel::MapProp prop;
        prop.asset = "objects/set/" + std::to_string(i % kIndexEntries) + ".mod";
        prop.pos = {-4000.0 + i * 5.0, 0.0, 100.0};
        map.props.push_back(prop);
    }
    for (int i = 0; i < 24; ++i) map.pellets.push_back({"pr01", -4000.0 + i * 300.0, 0.0});
    for (int i = 0; i < 16; ++i) map.pieces.push_back({0, -3000.0 + i * 350.0, 50.0, ""});
    app.doc.reset(map, {});
    app.previewResult.generation = app.doc.changeCount;
    for (int i = 0; i < kRoutePoints; ++i) {
        app.previewResult.routes.points.push_back({i, {-4500.0f + static_cast<float>(i) * 4.5f, 0.0f, 0.0f}, 50.0f});
        if (i > 0) app.previewResult.routes.links.push_back({i - 1, i});
    }
}

void BM_CheckBusyMap(benchmark::State& state) {
    am::App app;
    fillMap(app);
    for (auto _ : state) benchmark::DoNotOptimize(app.checkMap());
}
BENCHMARK(BM_CheckBusyMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
