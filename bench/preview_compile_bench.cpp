// The map maker's preview compile of a 400 x 400 grid island with a lake, from the document, over
// the test kit's base stage written to a temporary data folder: cold (an empty file cache) and
// warm (the cache of earlier compiles), and the editor's side of the background compile (the
// request's document copy and the hand-over of a finished result).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "maplib/document/terrain_grid_ops.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tests/maplib/level_fixture.h"
#include "tools/devodizo/preview/preview_compile.h"
#include "tools/devodizo/preview/preview_thread.h"

namespace {

constexpr int kGridCells = 400;

// The level compiler's data in a folder of its own, removed at the end of the program.
class DataFolder {
public:
    DataFolder() {
        dir_ =
            (std::filesystem::temp_directory_path() /
             ("preview_compile_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                .string();
        for (const auto& [name, bytes] : ambrel::test::LevelData().files) {
            const std::string file = dir_ + "/" + name;
            ambrel::platform::createDirectories(ambrel::platform::parentDirectory(file));
            ambrel::platform::writeFile(file, bytes.data(), bytes.size());
        }
    }
    ~DataFolder() { ambrel::platform::removeTree(dir_); }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

const std::string& dataDir() {
    static const DataFolder folder;
    return folder.dir();
}

// An island (ground out to 180 cells from the centre) with a lake in its middle, on rolling
// heights: the whole grid as ground would be over the compiler's vertex limit.
ambrel::MapDoc islandMap() {
    ambrel::MapDoc doc;
    doc.pieces = {ambrel::VsPiece{0, 300, 0, ""}};
    doc.minX = doc.minZ = -5000;
    doc.maxX = doc.maxZ = 5000;
    doc.cell = 25;
    ambrel::makeTerrainGrid(doc);
    ambrel::TerrainGrid& grid = doc.terrain;
    for (int j = 0; j <= grid.sizeZ; ++j) {
        for (int i = 0; i <= grid.sizeX; ++i) {
            const std::size_t v =
                static_cast<std::size_t>(j) * static_cast<std::size_t>(grid.sizeX + 1) + static_cast<std::size_t>(i);
            const float dx = static_cast<float>(i - kGridCells / 2), dz = static_cast<float>(j - kGridCells / 2);
            const float r = std::sqrt(dx * dx + dz * dz);
            grid.heights[v] = static_cast<std::int16_t>(40 * std::sin(static_cast<float>(i) * 0.05f) *
                                                        std::cos(static_cast<float>(j) * 0.04f));
            grid.floor[v] = r < 180 ? 255 : 0;
            grid.water[v] = r < 30 ? 255 : 0;
        }
    }
    return doc;
}

void report(benchmark::State& state, const am::PreviewResult& out) {
    state.counters["verts"] = static_cast<double>(out.vertexCount);
    state.counters["bytes"] = static_cast<double>(out.modelBytes);
}

void BM_CompileDocCold(benchmark::State& state) {
    const ambrel::MapDoc doc = islandMap();
    am::PreviewResult out;
    for (auto _ : state) {
        am::FileCache cache;
        am::compileDoc(dataDir(), &cache, doc, out);
        if (!out.built) {
            state.SkipWithError(out.message.c_str());
            break;
        }
    }
    report(state, out);
}

void BM_CompileDocWarm(benchmark::State& state) {
    const ambrel::MapDoc doc = islandMap();
    am::FileCache cache;
    am::PreviewResult out;
    am::compileDoc(dataDir(), &cache, doc, out);
    for (auto _ : state) {
        am::compileDoc(dataDir(), &cache, doc, out);
        if (!out.built) {
            state.SkipWithError(out.message.c_str());
            break;
        }
    }
    report(state, out);
}

// What the editor's frame pays for one request and one hand-over; the compile runs untimed.
void BM_RequestAndTakeResult(benchmark::State& state) {
    const ambrel::MapDoc doc = islandMap();
    am::Preview preview;
    preview.start(dataDir());
    am::PreviewResult out;
    std::uint32_t generation = 0;
    for (auto _ : state) {
        preview.request(doc, ++generation);
        state.PauseTiming();
        while (preview.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
        if (!preview.takeResult(out) || !out.built) {
            state.SkipWithError("no built result was handed over");
            break;
        }
    }
    report(state, out);
}

BENCHMARK(BM_CompileDocCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileDocWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequestAndTakeResult)->Unit(benchmark::kMicrosecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
