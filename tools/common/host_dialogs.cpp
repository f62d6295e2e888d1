// The host's own dialogs: the platform layer's (the shell's on Windows, the desktop's dialog
// programs elsewhere).
#include "game/shell/paths/path_text.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "tools/common/child_process.h"  // hostPath
#include "tools/common/native_dialogs.h"

namespace am {

namespace fs = std::filesystem;
namespace platform = ambrel::platform;

namespace {

// Empty text and text that cannot be converted both give an empty path, so callers have one
// "nothing chosen" result to test.
fs::path fromHost(const std::string& text) {
    return text.empty() ? fs::path() : ambrel::paths::pathFromHostText(text).value_or(fs::path());
}

class PlatformDialogs : public DialogProvider {
public:
    bool available() override { return platform::hasFileDialog(); }
    fs::path openFile(const std::string& title, const std::vector<FileFilter>& filters) override {
        // Packs the filters into one string of zero-terminated description and pattern pairs,
        // closed by an extra zero: "All files" with "*.*" becomes All files, 0, *.*, 0, 0. The
        // zeros are appended as characters, since a "\0" literal would append nothing.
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

}  // namespace

DialogProvider& hostDialogs() {
    // Built on the first call and kept until the program ends, so the returned reference may be
    // held.
    static PlatformDialogs dialogs;
    return dialogs;
}

}  // namespace am
