#include "launcher/services/update_package.h"

#include "game/shell/paths/game_folders.h"
#include "game/shell/paths/path_text.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

fs::path updateWorkFolder() { return ambrel::paths::cacheFolder() / "update"; }

bool findLauncherIn(const fs::path& root, const std::string& launcherName, fs::path& folder) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = ambrel::paths::utf8Text(it->path().filename()).value_or(std::string{});
        std::error_code fileError;
        if ((name == launcherName || name == launcherName + ".real") && it->is_regular_file(fileError)) {
            folder = it->path().parent_path();
            return true;
        }
    }
    return false;
}

bool findPendingUpdate(const std::string& launcherName, fs::path& folder) {
    const fs::path extracted = updateWorkFolder() / "extracted";
    std::error_code ec;
    return fs::is_directory(extracted, ec) && findLauncherIn(extracted, launcherName, folder);
}

void clearUpdateFolder() {
    std::error_code ignored;
    fs::remove_all(updateWorkFolder(), ignored);
}

}  // namespace budlet::launcher
