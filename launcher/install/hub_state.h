#pragma once
// What the launcher's entry hands to its main window: both games' installations, the tools, and
// where the settings are kept.
#include <filesystem>
#include <functional>
#include <string>

namespace budlet::launcher {

struct HubGame {
    bool installed = false;
    std::string dir;      // UTF-8
    std::string program;  // UTF-8
    std::string discId;
};

struct SettingsLocation {
    bool portable = false;
    bool fromFolderOrMarker = false;  // an installed program folder, or portable-off.txt
    std::string configFolder;         // UTF-8
    std::string reason;
};

struct HubState {
    bool noGameInstalled = true;
    std::string launcherProgram;
    std::string gameDataDir;  // UTF-8, empty when there is none
    HubGame games[2];
    std::string devOdizoProgram;
    std::string rozodEvodaProgram;
    std::function<SettingsLocation()> readSettingsLocation;
    std::function<bool(bool toUserFolder, std::string& message)> moveSettings;
};

struct CrashLogSource {
    std::string gameName;
    std::filesystem::path dir;
    std::string crashLogName;
    std::string gameLogName;
};

struct FoundGames {
    std::filesystem::path launcherDir;
    std::filesystem::path game1Dir;
    std::filesystem::path game1Program;
    bool game1Installed = false;
    std::filesystem::path game2Dir;
    std::filesystem::path game2Program;
    bool game2Installed = false;
};

HubState buildHubState(const FoundGames& found);
// The crash logs offered at start: the one named on the command line, then each game's own.
std::vector<CrashLogSource> crashLogSources(const std::filesystem::path& crashLog, const FoundGames& found);

}  // namespace budlet::launcher
