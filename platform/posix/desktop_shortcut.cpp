// A desktop entry file ("NAME.desktop") in the XDG desktop folder.
#include "platform/desktop_shortcut.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/system_info.h"

namespace ambrel::platform {

namespace {

// Desktop files are marked executable so that file managers trust them as launchers.
constexpr mode_t kLauncherMode = 0755;

std::string desktopFolder() {
    if (const auto dir = getEnv("XDG_DESKTOP_DIR"); dir && !dir->empty()) return *dir;
    if (const auto home = getEnv("HOME"); home && !home->empty()) return joinPath(*home, "Desktop");
    return {};
}

// Exec's quoting rule: double quotes around the argument, with '"', '`', '$' and '\' escaped.
std::string quotedExec(const std::string& program) {
    std::string text = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') text += '\\';
        text += c;
    }
    return text + "\"";
}

// Values end at a line end; these texts never hold one on purpose.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

}  // namespace

bool createDesktopShortcut(const std::string& program, const std::string& name, const std::string& description) {
    const std::string folder = desktopFolder();
    if (folder.empty() || !directoryExists(folder)) return false;
    const auto slash = program.find_last_of('/');
    const std::string workingFolder = slash == std::string::npos ? std::string() : program.substr(0, slash);
    const std::string text = "[Desktop Entry]\nType=Application\nName=" + oneLine(name) +
                             "\nComment=" + oneLine(description) + "\nExec=" + oneLine(quotedExec(program)) +
                             "\nPath=" + oneLine(workingFolder) + "\nIcon=" + oneLine(program) + "\nTerminal=false\n";
    const std::string file = joinPath(folder, name + ".desktop");
    if (!replaceFile(file, text)) return false;
    ::chmod(file.c_str(), kLauncherMode);
    return true;
}

}  // namespace ambrel::platform
