/*
 * Thin forwarding to the path helpers and the platform layer, with paths converted to or from the
 * host's text on the way.
 */
#include "tools/common/host_queries.h"

#include <system_error>

#include "game/shell/paths/game_folders.h"
#include "game/shell/paths/path_text.h"
#include "platform/desktop_shortcut.h"
#include "platform/system_info.h"
#include "tools/common/child_process.h"

namespace am {

namespace fs = std::filesystem;
namespace platform = ambrel::platform;

fs::path ownExecutablePath() { return ambrel::paths::executablePath(); }

fs::path nativeDataFolder() {
    const std::string local = platform::localAppDataDirectory();
    if (!local.empty()) {
        // An unconvertible folder name falls through to the working folder, just as an empty one
        // does.
        if (const auto folder = ambrel::paths::pathFromHostText(local)) return *folder / "Ambrel";
    }
    // The error-code form does not throw; if the working folder cannot be read it yields an empty
    // path, leaving the relative "budlet-native-data".
    std::error_code ec;
    return fs::current_path(ec) / "budlet-native-data";
}

// The per-user cache folder (portable folder, else the local application data).
fs::path userCacheFolder() { return ambrel::paths::cacheFolder(); }

fs::path cacheFolder() { return userCacheFolder(); }

bool createDesktopShortcut(const fs::path& program) {
    return platform::createDesktopShortcut(hostPath(program), "Free Ambrel", "Free Ambrel - Budlet 1 and Budlet 2");
}

bool stdinIsTerminal() { return platform::standardInputIsTerminal(); }

bool openTerminalInstaller() { return false; }

}  // namespace am
