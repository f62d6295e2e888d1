/*
 * Chooses the folder for an installation and keeps the key files that remember where the games
 * are. collectInstallState gathers the candidates and chooseInstallFolder ranks them without
 * reading any keys itself. The two writing functions store absolute paths, so a later run from
 * another working directory finds the same folder, and they leave a key alone when it already
 * names that folder.
 */
#include "launcher/install/install_state.h"

#include <fstream>

#include "game/shell/paths/game_folders.h"
#include "game/shell/paths/key_files.h"
#include "game/shell/paths/path_text.h"
#include "launcher/install/program_package.h"
#include "platform/system_info.h"
#include "tools/common/host_queries.h"

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {

bool present(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A path whose status cannot be read counts as absent, so callers move on to their next
    // candidate.
    return !ec && fs::exists(status);
}

fs::path absoluteOr(const fs::path& path) {
    std::error_code ec;
    fs::path result = fs::absolute(path, ec);
    // When the path cannot be made absolute, the original is kept and not lost.
    return ec ? path : result;
}

}  // namespace

fs::path installDirKeyFile() { return ambrel::paths::userDataFile("install_dir"); }

fs::path configKeyFile(const std::string& key) { return ambrel::paths::configFile(key); }

fs::path readInstallDirKey() {
    const fs::path file = installDirKeyFile();
    return file.empty() ? fs::path{} : ambrel::paths::readKeyFile(file);
}

fs::path readBudlet2DirKey() {
    const fs::path file = configKeyFile("budlet2_dir");
    return file.empty() ? fs::path{} : ambrel::paths::readKeyFile(file);
}

fs::path budlet2Folder(const fs::path& folder) { return folder / "budlet2"; }

std::string budlet2DiscId(const fs::path& folder) {
    std::ifstream marker(folder / "assets" / ".budlet2-assets");
    std::string line;
    // A missing or empty marker means XQCP7K, as does any text other than the one identifier
    // tested below.
    if (!marker || !std::getline(marker, line)) return "XQCP7K";
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    // Trailing spaces and carriage returns are gone by now, so a marker line ending in "\r" still
    // matches.
    return line == "XQCE7K" ? "XQCE7K" : "XQCP7K";
}

void rememberInstallDir(const fs::path& folder) {
    // Only portable mode asked for keeps the key unwritten: an installation's own launcher
    // remembers its folder, also after the installation was moved.
    if (ambrel::paths::isPortableForced()) return;
    const fs::path absolute = absoluteOr(folder);
    const fs::path file = installDirKeyFile();
    if (file.empty()) return;
    const fs::path stored = ambrel::paths::readKeyFile(file);
    // Stopping here when nothing changed also keeps a shortcut the user deleted from coming back
    // at every start.
    if (!stored.empty() && ambrel::paths::samePath(stored, absolute)) return;
    // The shortcut is made only after the key was written, and so only for a new or changed
    // folder.
    if (ambrel::paths::writeKeyFile(file, absolute)) {
        am::createDesktopShortcut(absolute / programFile("ambrel-launcher"));
    }
}

void resolveBudlet2Dir(const fs::path& folder) {
    const fs::path absolute = absoluteOr(folder);
    if (const auto text = ambrel::paths::utf8Text(absolute)) {
        // The variable is set before the key file is considered, so it holds for this run even
        // when the key has no file location.
        ambrel::platform::setEnv("AMBREL_BUDLET2_DIR", *text);
    }
    const fs::path file = configKeyFile("budlet2_dir");
    if (file.empty()) return;
    const fs::path stored = ambrel::paths::readKeyFile(file);
    if (stored.empty() || !ambrel::paths::samePath(stored, absolute)) ambrel::paths::writeKeyFile(file, absolute);
}

fs::path chooseInstallFolder(const InstallState& state) {
    // First choice is the launcher's own folder, for an installed or portable copy. Each folder
    // before the last must exist, so a remembered one on an unplugged drive is passed over.
    if ((state.installedHere || state.portableActive) && !state.launcherDir.empty() && present(state.launcherDir)) {
        return absoluteOr(state.launcherDir);
    }
    if (!state.rememberedDir.empty() && present(state.rememberedDir)) return absoluteOr(state.rememberedDir);
    if (state.preferFallback && !state.fallbackDir.empty() && present(state.fallbackDir)) {
        return absoluteOr(state.fallbackDir);
    }
    // The last resort is returned unchecked, since it may not have been created yet; installAssets
    // creates its folder.
    return state.nativeDir;
}

fs::path collectInstallState(const fs::path& launcherDir, bool installedHere, const fs::path& fallbackDir,
                             bool preferFallback) {
    InstallState state;
    state.launcherDir = launcherDir;
    state.installedHere = installedHere;
    // Only portable mode asked for by the marker or the variable keeps the installation in the
    // launcher's folder; a launcher that merely lies in a game folder does not count.
    state.portableActive = ambrel::paths::isPortableForced();
    state.rememberedDir = readInstallDirKey();
    state.nativeDir = am::nativeDataFolder();
    state.fallbackDir = fallbackDir;
    state.preferFallback = preferFallback;
    return chooseInstallFolder(state);
}

fs::path pathFromEnvironment(const char* name) {
    // Unset, empty and unconvertible values all come back as an empty path, so callers need a
    // single test. A relative value is resolved against the current directory.
    const auto value = ambrel::platform::getEnv(name);
    if (!value || value->empty()) return {};
    const auto path = ambrel::paths::pathFromHostText(*value);
    return path ? absoluteOr(*path) : fs::path{};
}

}  // namespace budlet::launcher
