#pragma once
// The outside disc-image converter (Dolphin's command-line tool) that turns compressed images
// into ISO images: finding it and running one conversion.
#include <array>
#include <filesystem>
#include <functional>
#include <string>

namespace am {

// The converter's file names on this host, in the order they are tried ("DolphinTool.exe",
// "dolphin-tool.exe" on Windows).
std::array<const char*, 2> dolphinToolNames();
// The converter beside the running program, else the first on PATH (entries in double quotes are
// searched without them); empty when there is none.
std::filesystem::path findDolphinTool();
// Runs "convert -i input -o output -f iso" and waits, calling `tick` (when set) every 50 ms
// while the converter runs. True when it ended with exit code 0; otherwise `error` says why.
bool convertDiscImage(const std::filesystem::path& tool, const std::filesystem::path& input,
                      const std::filesystem::path& output, const std::function<void()>& tick, std::string& error);

}  // namespace am
