// A texture pack installed without a variant, by its number of entries: the time per entry stays
// flat up to the largest zip the installer takes (65,535 entries).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/content/texture_pack_install.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "tests/support/zip_writer.h"

namespace {

// The installer's paths are relative, so the benchmark moves the process into a scratch folder,
// and the archive and the installed "Load" tree both land there.
void installLoosePack(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::string previous = ambrel::platform::currentDirectory();
    const std::string folder =
        ambrel::platform::joinPath(ambrel::platform::temporaryDirectory(),
                                   "ambrel-texpack-bench-" + std::to_string(ambrel::platform::processId()));
    // Clears what an earlier run with the same process id may have left.
    ambrel::platform::removeTree(folder);
    if (!ambrel::platform::createDirectories(folder) || !ambrel::platform::setCurrentDirectory(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::vector<ambrel::test::ZipEntry> files;
    files.reserve(static_cast<std::size_t>(entries));
    // Each name is unique and each file holds a single byte, so the work per entry outweighs the
    // data.
    for (int i = 0; i < entries; ++i) files.push_back({"XQB/tex1_" + std::to_string(i) + ".png", "p"});
    const std::vector<std::uint8_t> zip = ambrel::test::zipArchive(files);
    ambrel::platform::writeFile("Pack.zip", zip.data(), zip.size());
    for (auto _ : state) {
        state.PauseTiming();
        // Each install starts with no installed tree, and deleting the old one is not timed.
        ambrel::platform::removeTree("Load");
        state.ResumeTiming();
        char message[ambrel::texpack::kMessageSize] = {};
        if (ambrel::texpack::installFromZip("Pack.zip", message, nullptr) != entries) {
            state.SkipWithError(message);
            // Leaves the loop rather than the function, so the cleanup below still runs.
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * entries);
    // Done before the removal, since some systems refuse to delete a process's current folder.
    ambrel::platform::setCurrentDirectory(previous);
    ambrel::platform::removeTree(folder);
}
BENCHMARK(installLoosePack)->Arg(4096)->Arg(16384)->Arg(65535)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
