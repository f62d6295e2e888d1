/*
 * Finds and runs the external program that shows dialogs on the desktop. The choice is made afresh
 * from the environment on each call: a display must be set, then PATH is searched for zenity and
 * after it for kdialog. The path found goes back to the caller, which passes it on to the runner
 * with arguments that fit the chosen program.
 */
#include "platform/posix/dialog_programs.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/process.h"
#include "platform/system_info.h"

namespace ambrel::platform::posix {

namespace {

namespace fs = std::filesystem;

bool setAndNotEmpty(const char* name) {
    const auto value = getEnv(name);
    return value && !value->empty();
}

// The first folder of PATH, in PATH's order, that holds a regular file of that name.
std::string onPath(const char* name) {
    const auto path = getEnv("PATH");
    if (!path) return {};
    std::string_view rest = *path;
    while (!rest.empty()) {
        const auto end = rest.find(':');
        std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
        // An empty piece, as in "/usr/bin::/bin", would join with the name to a path in the
        // current folder.
        if (entry.empty()) continue;
        const fs::path candidate = fs::path(entry) / name;
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        const fs::path absolute = fs::absolute(candidate, ec);
        return (ec ? candidate : absolute).string();
    }
    return {};
}

}  // namespace

DialogProgram dialogProgram(std::string& path) {
    path.clear();
    if (!setAndNotEmpty("DISPLAY") && !setAndNotEmpty("WAYLAND_DISPLAY")) return DialogProgram::none;
    if (path = onPath("zenity"); !path.empty()) return DialogProgram::zenity;
    if (path = onPath("kdialog"); !path.empty()) return DialogProgram::kdialog;
    return DialogProgram::none;
}

bool runDialogProgram(const std::string& path, const std::vector<std::string>& args, std::string& answer) {
    ProcessOptions options;
    options.captureOutput = true;
    options.captureStandardError = false;
    const ProcessResult result = runProcess(path, args, options);
    // Without a newline find gives npos and the whole output is kept. The answer is set even when
    // the run failed, so the return value decides whether it counts.
    answer = result.output.substr(0, result.output.find('\n'));
    return result.started && result.exitCode == 0;
}

}  // namespace ambrel::platform::posix
