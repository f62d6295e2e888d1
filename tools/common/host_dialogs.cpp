// The host's own dialogs: the platform layer's on Windows; elsewhere the desktop's dialog programs
// (zenity, else kdialog), started with their arguments and read on standard output.
#include <system_error>

#include "game/shell/paths/path_text.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/system_info.h"
#include "tools/common/child_process.h"
#include "tools/common/native_dialogs.h"

namespace am {

namespace fs = std::filesystem;
namespace platform = ambrel::platform;

namespace {

fs::path fromHost(const std::string& text) {
    return text.empty() ? fs::path() : ambrel::paths::pathFromHostText(text).value_or(fs::path());
}

#ifdef _WIN32

class PlatformDialogs : public DialogProvider {
public:
    bool available() override { return true; }
    fs::path openFile(const std::string& title, const std::vector<FileFilter>& filters) override {
        std::string list;
        for (const auto& filter : filters) {
            list += filter.description;
            list += '\0';
            list += filter.patterns;
            list += '\0';
        }
        list += '\0';
        return fromHost(platform::openFileDialog(title, list));
    }
    fs::path pickFolder(const std::string& title, const fs::path& start) override {
        return fromHost(platform::pickFolderDialog(title, hostPath(start)));
    }
    void message(const std::string& title, const std::string& text, bool error) override {
        platform::showMessageBox(title, text, error);
    }
};

#else

// The folder to open in, with the trailing separator zenity needs to open inside it.
std::string startFolder(const fs::path& start) {
    std::error_code ec;
    if (start.empty() || !fs::is_directory(start, ec)) return {};
    const fs::path absolute = fs::absolute(start, ec);
    return hostPath(ec ? start : absolute) + "/";
}

// The desktop dialogs separate patterns by spaces, and "*.*" would leave out names without a dot.
std::string spaced(std::string patterns) {
    if (patterns == "*.*") return "*";
    for (char& c : patterns) {
        if (c == ';') c = ' ';
    }
    return patterns;
}

class DesktopDialogs : public DialogProvider {
public:
    bool available() override {
        const auto display = platform::getEnv("DISPLAY");
        const auto wayland = platform::getEnv("WAYLAND_DISPLAY");
        const bool desktop = (display && !display->empty()) || (wayland && !wayland->empty());
        Kind kind;
        return desktop && !program(kind).empty();
    }
    fs::path openFile(const std::string& title, const std::vector<FileFilter>& filters) override {
        Kind kind;
        const fs::path tool = program(kind);
        if (tool.empty()) return {};
        std::vector<std::string> args;
        if (kind == Kind::zenity) {
            args = {"--file-selection", "--title=" + title};
            for (const auto& f : filters) args.push_back("--file-filter=" + f.description + " | " + spaced(f.patterns));
        } else {
            std::string list;
            for (const auto& f : filters) list += (list.empty() ? "" : "\n") + spaced(f.patterns) + "|" + f.description;
            args = {"--title", title, "--getopenfilename", ".", list};
        }
        return run(tool, args);
    }
    fs::path pickFolder(const std::string& title, const fs::path& start) override {
        Kind kind;
        const fs::path tool = program(kind);
        if (tool.empty()) return {};
        const std::string folder = startFolder(start);
        std::vector<std::string> args;
        if (kind == Kind::zenity) {
            args = {"--file-selection", "--directory", "--title=" + title};
            if (!folder.empty()) args.push_back("--filename=" + folder);
        } else {
            args = {"--title", title, "--getexistingdirectory", folder.empty() ? "." : folder};
        }
        return run(tool, args);
    }
    void message(const std::string& title, const std::string& text, bool error) override {
        Kind kind;
        const fs::path tool = program(kind);
        if (tool.empty()) return;
        if (kind == Kind::zenity) {
            run(tool, {error ? "--error" : "--info", "--no-markup", "--title=" + title, "--text=" + text});
        } else {
            run(tool, {"--title", title, error ? "--error" : "--msgbox", text});
        }
    }

private:
    enum class Kind { zenity, kdialog };
    static fs::path program(Kind& kind) {
        if (fs::path zenity = findOnPath({"zenity"}); !zenity.empty()) {
            kind = Kind::zenity;
            return zenity;
        }
        kind = Kind::kdialog;
        return findOnPath({"kdialog"});
    }
    // The chosen path is the first line of the answer; cancelling ends with exit code 1.
    static fs::path run(const fs::path& tool, const std::vector<std::string>& args) {
        std::string output;
        std::string error;
        if (!runAndCapture(tool, args, {}, output, error)) return {};
        const auto end = output.find('\n');
        return fromHost(output.substr(0, end));
    }
};

#endif

}  // namespace

DialogProvider& hostDialogs() {
#ifdef _WIN32
    static PlatformDialogs dialogs;
#else
    static DesktopDialogs dialogs;
#endif
    return dialogs;
}

}  // namespace am
