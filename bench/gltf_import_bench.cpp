// The model maker's glTF import of the largest scenes it accepts from small files, with the peak
// of resident memory the import reached (Linux; 0 elsewhere): a 3 KB graph whose leaf mesh is
// reached through many paths, and a 9 MB file of one indexed mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/gltf_writer.h"
#include "tools/rozodevoda/import/imp_model.h"
#include "tools/rozodevoda/import/model_import.h"

namespace {

// Node i lists node i + 1 twice: the last of `depth` + 1 nodes, which holds a mesh of `triangles`
// triangles, is reached 2^depth times.
std::vector<std::uint8_t> sharedNodeGraph(int depth, int triangles) {
    ambrel::test::GltfWriter w;
    std::vector<std::uint16_t> corners;
    for (int t = 0; t < triangles; ++t) corners.insert(corners.end(), {0, 1, 2});
    const int leaf = w.meshNode({{"POSITION", w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3")}}, w.indices(corners));
    nlohmann::json& nodes = w.doc["nodes"];
    int below = leaf;
    for (int i = 0; i < depth; ++i) {
        nodes.push_back({{"children", {below, below}}});
        below = static_cast<int>(nodes.size()) - 1;
    }
    w.doc["scenes"] = {{{"nodes", {below}}}};
    return w.glb();
}

// One mesh of `triangles` triangles over three positions: two bytes a corner.
std::vector<std::uint8_t> oneIndexedMesh(int triangles) { return sharedNodeGraph(0, triangles); }

// The process's peak resident memory since the last reset, in bytes; the reset, when `reset`.
std::uint64_t peakResident(bool reset) {
#ifdef __linux__
    if (reset) std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
#else
    (void)reset;
#endif
    return 0;
}

void importFile(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    const std::string file =
        ambrel::platform::joinPath(ambrel::platform::temporaryDirectory(), "gltf_import_bench.glb");
    ambrel::platform::writeFile(file, bytes.data(), bytes.size());
    double peak = 0.0;
    std::size_t triangles = 0;
    for (auto _ : state) {
        peakResident(true);
        mm::ImpModel model;
        std::string error;
        if (!mm::importModel(file, model, error)) state.SkipWithError(error.c_str());
        triangles = model.triangleCount();
        peak = std::max(peak, static_cast<double>(peakResident(false)) / (1024.0 * 1024.0));
        benchmark::DoNotOptimize(model.verts.data());
    }
    ambrel::platform::removeFile(file);
    state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024.0;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["peak_MiB"] = peak;
}

// At the reader's limits: 2^16 paths (131,071 visits in all) to a mesh of 22 triangles, 1,441,792
// triangles baked.
void BM_GltfImportSharedNodeGraph(benchmark::State& state) { importFile(state, sharedNodeGraph(16, 22)); }
BENCHMARK(BM_GltfImportSharedNodeGraph)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GltfImportOneMeshAtTheBudget(benchmark::State& state) {
    importFile(state, oneIndexedMesh(static_cast<int>(mm::kMaxImportTriangles)));
}
BENCHMARK(BM_GltfImportOneMeshAtTheBudget)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
