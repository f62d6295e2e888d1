/*
 * Translates the installations found at start into the state the main window shows, and lists the
 * crash logs it may offer. Paths become UTF-8 text on the way. The two settings entries are stored
 * as functions, so the window gets the situation at the moment it calls them, not the one at
 * start.
 */
#include "launcher/install/hub_state.h"

#include <vector>

#include "game/shell/paths/game_folders.h"
#include "game/shell/paths/key_files.h"
#include "game/shell/paths/path_text.h"
#include "launcher/install/install_state.h"
#include "launcher/install/program_package.h"
#include "tools/common/host_queries.h"

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {

std::string utf8(const fs::path& path) { return ambrel::paths::utf8Text(path).value_or(std::string{}); }
bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

HubState buildHubState(const FoundGames& found) {
    HubState state;
    state.noGameInstalled = !(found.game1Installed || found.game2Installed);
    state.launcherProgram = programFile("ambrel-launcher");
    // Set even for games that are not installed, so an entry has a disc identifier in either case.
    state.games[0].discId = "XQBE7K";
    state.games[1].discId = "XQCE7K";
    // The assignment replaces the whole entry, including the identifier set above, which is why it
    // is given again.
    if (found.game1Installed) state.games[0] = {true, utf8(found.game1Dir), utf8(found.game1Program), "XQBE7K"};
    if (found.game2Installed) state.games[1] = {true, utf8(found.game2Dir), utf8(found.game2Program), "XQCE7K"};
    // Game data is looked for in the first game's folder, or in the native data folder when that
    // game is not installed. A non-empty AMBREL_GAME_DIR overrides both.
    fs::path base = found.game1Installed ? found.game1Dir : am::nativeDataFolder();
    if (fs::path over = pathFromEnvironment("AMBREL_GAME_DIR"); !over.empty()) base = over;
    std::error_code ec;
    if (fs::is_directory(base / "assets" / "dataDir", ec)) {
        state.gameDataDir = utf8(base / "assets" / "dataDir");
        // The edition found beside the data corrects the default identifier: "ambrel-pal" selects
        // XQBP7K. This also applies when data exists without an installed game.
        state.games[0].discId = editionProgramName(base) == "ambrel-pal" ? "XQBP7K" : "XQBE7K";
    }
    if (found.game1Installed) {
        const auto firstOf = [&](const std::string& stem) {
            // The game's own folder comes first, so its copy of a tool wins over the launcher's. A
            // tool found in neither gives an empty string.
            for (const fs::path& folder : {found.game1Dir, found.launcherDir}) {
                if (isFile(folder / programFile(stem))) return utf8(folder / programFile(stem));
            }
            return std::string{};
        };
        state.devOdizoProgram = firstOf("ambrel-devodizo");
        state.rozodEvodaProgram = firstOf("ambrel-rozodevoda");
    }
    state.readSettingsLocation = [] {
        const ambrel::paths::PortableDecision decision = ambrel::paths::decidePortableMode();
        using Reason = ambrel::paths::PortableReason;
        SettingsLocation location;
        // userFolder is 0 when the settings stay in the portable location.
        location.portable = decision.userFolder == 0;
        location.fromFolderOrMarker = decision.reason == static_cast<std::int32_t>(Reason::InstalledFolder) ||
                                      decision.reason == static_cast<std::int32_t>(Reason::PortableOffFile);
        location.configFolder = utf8(ambrel::paths::configFolder());
        location.reason = ambrel::paths::describePortableDecision(decision);
        return location;
    };
    state.moveSettings = [](bool toUserFolder, std::string& message) {
        // The two functions take opposite flags, hence the negation: moving to the user folder
        // passes false.
        return ambrel::paths::moveSettingsLocation(!toUserFolder, message);
    };
    return state;
}

std::vector<CrashLogSource> crashLogSources(const fs::path& crashLog, const FoundGames& found) {
    // The file name alone tells which game wrote the log. "/x/budlet_crash.log" gives the label
    // "Budlet", the folder "/x" and the companion log "budlet.log"; any other name is labelled
    // "Budlet 2".
    const bool first = crashLog.filename() == "budlet_crash.log";
    return {
        {first ? "Budlet" : "Budlet 2", crashLog.empty() ? fs::path{} : crashLog.parent_path(),
         crashLog.empty() ? std::string{} : utf8(crashLog.filename()), first ? "budlet.log" : "budlet2.log"},
        {"Budlet 2", found.game2Dir, "budlet2_crash.log", "budlet2.log"},
        {"Budlet", found.game1Dir, "budlet_crash.log", "budlet.log"},
    };
}

}  // namespace budlet::launcher
