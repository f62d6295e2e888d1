#include "tools/common/disc_converter.h"

#include <array>
#include <chrono>
#include <future>
#include <string_view>
#include <system_error>

#include "game/shell/paths/game_folders.h"
#include "game/shell/paths/path_text.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tools/common/child_process.h"

namespace am {

namespace fs = std::filesystem;
namespace platform = ambrel::platform;

namespace {

// Tried in this order within each folder.
#ifdef _WIN32
constexpr std::array<const char*, 2> kToolNames = {"DolphinTool.exe", "dolphin-tool.exe"};
constexpr char kPathSeparator = ';';
constexpr const char* kStartErrorHead = "Could not start dolphin-tool (Windows error ";
#else
constexpr std::array<const char*, 2> kToolNames = {"DolphinTool", "dolphin-tool"};
constexpr char kPathSeparator = ':';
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
    if (!own.empty()) {
        for (const char* name : kToolNames) {
            const fs::path candidate = own.parent_path() / name;
            if (isRegularFile(candidate)) return candidate;
        }
    }
    const auto path = platform::getEnv("PATH");
    if (!path) return {};
    std::string_view rest = *path;
    while (!rest.empty()) {
        const auto end = rest.find(kPathSeparator);
        std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
        if (entry.empty()) continue;
        const auto folder = ambrel::paths::pathFromHostText(entry);
        if (!folder) continue;
        for (const char* name : kToolNames) {
            const fs::path candidate = *folder / name;
            if (!isRegularFile(candidate)) continue;
            std::error_code ec;
            const fs::path absolute = fs::absolute(candidate, ec);
            return ec ? candidate : absolute;
        }
    }
    return {};
}

bool convertDiscImage(const fs::path& tool, const fs::path& input, const fs::path& output,
                      const std::function<void()>& tick, std::string& error) {
    platform::ProcessOptions options;
    options.noWindow = true;
    const std::vector<std::string> args = {"convert", "-i", hostPath(input), "-o", hostPath(output), "-f", "iso"};
    // The platform's wait blocks, so it runs aside while this thread keeps the ticks going.
    auto run = std::async(std::launch::async, [&] { return platform::runProcess(hostPath(tool), args, options); });
    while (run.wait_for(kPollInterval) == std::future_status::timeout) {
        if (tick) tick();
    }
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
