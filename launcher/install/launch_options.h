#pragma once
// The launcher's command line and its usage text.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace budlet::launcher {

struct LaunchOptions {
    bool crashReport = false;
    std::filesystem::path crashLog;
    std::filesystem::path movedFrom;
    std::filesystem::path rom;
    std::filesystem::path installDir;
    bool installDirGiven = false;
    std::filesystem::path dolphinTool;
    bool extractOnly = false;
    bool skipVerify = false;
};

enum class ParseOutcome { Run, Help, BadArgument };

// Arguments without the program name.
ParseOutcome parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& options);
std::string usageText(const std::string& programName);
// Hub mode: no arguments, only --crash-report with or without its file, or --moved-from alone.
bool isHubMode(const std::vector<std::string>& args, const LaunchOptions& options);

}  // namespace budlet::launcher
