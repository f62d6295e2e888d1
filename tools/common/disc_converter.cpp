/*
 * Locates Dolphin's command-line converter and runs one conversion to ISO with it. A copy beside
 * the running program wins over one on PATH. The conversion runs on a second thread while the
 * calling thread waits in short steps and calls back between them; both then meet again before the
 * outcome is turned into a message.
 */
#include "tools/common/disc_converter.h"

#include <array>
#include <chrono>
#include <future>
#include <system_error>

#include "game/shell/paths/game_folders.h"
#include "game/shell/paths/path_text.h"
#include "platform/process.h"
#include "tools/common/child_process.h"

namespace am {

namespace fs = std::filesystem;
namespace platform = ambrel::platform;

namespace {

// Tried in this order within each folder.
#ifdef _WIN32
constexpr std::array<const char*, 2> kToolNames = {"DolphinTool.exe", "dolphin-tool.exe"};
constexpr const char* kStartErrorHead = "Could not start dolphin-tool (Windows error ";
#else
constexpr std::array<const char*, 2> kToolNames = {"DolphinTool", "dolphin-tool"};
// The parenthesis stays open on purpose: the error number and the rest of the sentence are
// appended where the start fails.
constexpr const char* kStartErrorHead = "Could not start dolphin-tool (error ";
#endif
// The launcher refreshes its progress display at this pace while it waits.
constexpr std::chrono::milliseconds kPollInterval{50};

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

fs::path findDolphinTool() {
    const fs::path own = ambrel::paths::executablePath();
    // Without a known program path there is no folder to look in, and the search goes straight to
    // PATH.
    if (!own.empty()) {
        for (const char* name : kToolNames) {
            const fs::path candidate = own.parent_path() / name;
            if (isRegularFile(candidate)) return candidate;
        }
    }
    return findOnPath({kToolNames[0], kToolNames[1]});
}

std::array<const char*, 2> dolphinToolNames() { return kToolNames; }

bool convertDiscImage(const fs::path& tool, const fs::path& input, const fs::path& output,
                      const std::function<void()>& tick, std::string& error) {
    platform::ProcessOptions options;
    options.noWindow = true;
    // Each path is its own argument, so spaces in it need no quoting here.
    const std::vector<std::string> args = {"convert", "-i", hostPath(input), "-o", hostPath(output), "-f", "iso"};
    // The platform's wait blocks, so it runs aside while this thread keeps the ticks going.
    auto run = std::async(std::launch::async, [&] { return platform::runProcess(hostPath(tool), args, options); });
    // A finished run ends the wait early, so the interval delays only the ticks and not the
    // result. The explicit async launch is needed: a deferred task would report `deferred`, end
    // this loop at once and run without ticks. `tick` is called on the caller's thread.
    while (run.wait_for(kPollInterval) == std::future_status::timeout) {
        if (tick) tick();
    }
    // Rethrows whatever the run threw. The task refers to this function's locals, which stay alive
    // because the future waits for the task even when `tick` throws.
    const auto result = run.get();
    if (!result.started) {
        error = kStartErrorHead + std::to_string(result.startError) +
                "). Select DolphinTool.exe from a complete Dolphin installation.";
        return false;
    }
    if (result.exitCode != 0) {
        error = "Disc conversion failed (dolphin-tool exit " + exitCodeText(result.exitCode) +
                "). Check free space in the temporary folder and try your disc image in Dolphin.";
        return false;
    }
    return true;
}

}  // namespace am
