#pragma once
// The launcher program's whole run: the command line, the folders it finds, the hand-over to an
// installation elsewhere, the install loop and finishing. Returns the exit code.
#include <filesystem>
#include <functional>

namespace budlet::launcher {

class HubWindow;

// What a test puts in place of a run's ends: starting a game or tool for play (which otherwise
// replaces the launcher and ends the process with the child's code) returns the code the run
// ends with; `hubOpened` sees the hub window before its loop starts.
struct LauncherSeams {
    std::function<int(const std::filesystem::path& folder, const std::filesystem::path& program)> play;
    std::function<void(HubWindow&)> hubOpened;
};

int runLauncher(int argc, char** argv, const LauncherSeams& seams = {});

}  // namespace budlet::launcher
