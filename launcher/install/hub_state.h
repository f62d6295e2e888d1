#pragma once
// What the launcher's entry hands to its main window: both games' installations, the tools, and
// where the settings are kept.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/hub/hub_state.h"

namespace budlet::launcher {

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
