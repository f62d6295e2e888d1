// A rebuild of the asset index over an unchanged data folder of 400 models and 400 textures: the
// walk and the reuse of every previous entry, no file opened.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/mod_writer.h"
#include "tests/support/texture_writer.h"
#include "tools/devodizo/content/asset_index.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFilesPerKind = 400;

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each call writes its own tree of 800 files, builds the index once untimed, then times rebuilds
// that receive the same index and cache folder, and finally deletes the tree.
void BM_RebuildUnchangedIndex(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / "ambrel_asset_index_bench";
    const fs::path data = root / "dataDir";
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing.
    fs::remove_all(root, ec);  // what an interrupted run left
    const std::vector<std::uint8_t> model = ambrel::test::sampleModel().build();
    const std::vector<std::uint8_t> texture = ambrel::test::btiFile({});
    for (int i = 0; i < kFilesPerKind; ++i) {
        writeFile(data / "objects" / ("m" + std::to_string(i) + ".mod"), model);
        writeFile(data / "screen" / ("t" + std::to_string(i) + ".bti"), texture);
    }
    const std::string dataText = data.string();
    const std::string cacheText = (root / "cache").string();
    ambrel::AssetIndex index;
    std::string error;
    // This first build has no earlier entries in the index to reuse, so it stays outside the loop.
    // If it fails, SkipWithError keeps the timed loop from running.
    if (!ambrel::buildAssetIndex(dataText, cacheText, index, error, {})) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        ambrel::buildAssetIndex(dataText, cacheText, index, error, {});
        benchmark::DoNotOptimize(index.entries.data());
    }
    // Two kinds of 400 files make 800 items per rebuild, so the rate reads as files per second.
    state.SetItemsProcessed(state.iterations() * kFilesPerKind * 2);
    fs::remove_all(root, ec);
}
BENCHMARK(BM_RebuildUnchangedIndex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
