#pragma once
// What the launcher's entry hands to its main window: both games' installations, the tools, and
// where the settings are kept; and the crash logs the window offers to report.
#include <filesystem>
#include <functional>
#include <string>

#include "launcher/services/crash_report.h"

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

}  // namespace budlet::launcher
