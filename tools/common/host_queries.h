#pragma once
// The tools' own path and folders, the desktop shortcut, and what the launcher asks of the
// platform before it picks its installer.
#include <filesystem>

namespace am {

// AMBREL_EXECUTABLE_PATH, else BUDLET_EXECUTABLE_PATH (used as they stand), else the running
// program's path; empty when unknown.
std::filesystem::path ownExecutablePath();
// "Ambrel" in the local application-data folder, else "budlet-native-data" in the working
// folder. Not created.
std::filesystem::path nativeDataFolder();
// The per-user cache folder, created when missing; the tools' cache folder is that one.
std::filesystem::path userCacheFolder();
std::filesystem::path cacheFolder();
// "Free Ambrel" on the user's desktop, starting the program in its folder; true when saved.
// A shortcut of the same name is replaced.
bool createDesktopShortcut(const std::filesystem::path& program);
bool stdinIsTerminal();
// Opening the text installer in a terminal window of its own is not offered: always false.
bool openTerminalInstaller();

}  // namespace am
