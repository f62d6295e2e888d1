/*
 * Turns the command line into LaunchOptions and decides whether the hub opens. Parsing fills the
 * struct while it walks the list and stops at the first help flag or bad argument, so options read
 * before that stay set. isHubMode needs both the raw list and the parsed options, so it comes
 * after parsing.
 */
#include "launcher/install/launch_options.h"

#include "game/shell/paths/path_text.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

ParseOutcome parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& options) {
    const auto path = [](const std::string& text) { return ambrel::paths::pathFromUtf8(text).value_or(fs::path{}); };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") return ParseOutcome::Help;
        if (arg == "--crash-report") {
            options.crashReport = true;
            // The log file is optional: a following argument that starts with "--" is left for the
            // next round. "--crash-report a.log" sets crashLog, "--crash-report --skip-verify"
            // does not.
            if (hasValue && args[i + 1].rfind("--", 0) != 0) options.crashLog = path(args[++i]);
        } else if (arg == "--extract-only") {
            options.extractOnly = true;
        } else if (arg == "--skip-verify") {
            options.skipVerify = true;
        } else if (!hasValue) {
            // From here on an option needs a value, so a last argument not matched above ends
            // here, known or not.
            return ParseOutcome::BadArgument;
        } else if (arg == "--moved-from") {
            options.movedFrom = path(args[++i]);
        } else if (arg == "--rom") {
            options.rom = path(args[++i]);
        } else if (arg == "--install-dir" || arg == "--data-dir") {
            options.installDir = path(args[++i]);
            // Kept apart from the path: a value that converts to an empty path still counts as
            // given.
            options.installDirGiven = true;
        } else if (arg == "--dolphin-tool") {
            std::error_code ec;
            const fs::path tool = path(args[++i]);
            const fs::path absolute = fs::absolute(tool, ec);
            options.dolphinTool = ec ? tool : absolute;
        } else {
            return ParseOutcome::BadArgument;
        }
    }
    return ParseOutcome::Run;
}

std::string usageText(const std::string& programName) {
    return "Usage: " + programName +
           " [--rom FILE.iso] [--install-dir DIR] [--extract-only]\n"
           "With no arguments it opens its window, the hub; where no window can open it falls back to the\n"
           "installer: the graphical one with zenity or kdialog, else the text installer in a terminal.\n"
           "The disc image must come from your own copy of Budlet: USA Rev 1 or Europe.\n"
           "--skip-verify skips the image integrity check.\n"
           "--dolphin-tool PATH enables RVZ/WIA/GCZ conversion (also found beside the launcher or on PATH).\n"
           "In game, F1 opens graphics, controls and gameplay settings.\n";
}

bool isHubMode(const std::vector<std::string>& args, const LaunchOptions& options) {
    if (args.empty()) return true;
    // Two arguments count only when the second one was taken as the log.
    if (args[0] == "--crash-report" && (args.size() == 1 || (args.size() == 2 && !options.crashLog.empty()))) {
        return true;
    }
    return args.size() == 2 && !options.movedFrom.empty();
}

}  // namespace budlet::launcher
