#pragma once
// Where the running program and its game folder are, whether settings are kept in the game
// folder (portable mode) or in the per-user data folder, and the configuration, user-data and
// cache folders that follow. Every answer is worked out afresh from the environment and the
// file system; only the write test remembers its outcomes. An empty path means "unknown" or
// "not available": callers skip the file work that depends on it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ambrel::paths {

enum class PortableReason : std::int32_t {
    InstalledFolder = 0,  // portable: an installed game folder keeps its settings
    PortableFile = 1,     // portable: portable.txt asks for it
    PortableEnvOn = 2,    // portable: AMBREL_PORTABLE=1
    PortableOffFile = 3,  // user folder: portable-off.txt asks for it
    PortableEnvOff = 4,   // user folder: AMBREL_PORTABLE=0
    NotInstalled = 5,     // user folder: no game folder was found
    ReadOnlyFolder = 6,   // user folder: the game folder cannot be written
    Translocated = 7,     // user folder: macOS runs the copy from a temporary place
};

struct PortableDecision {
    std::int32_t userFolder = 1;  // 1: settings in the per-user data folder, 0: portable
    std::int32_t reason = static_cast<std::int32_t>(PortableReason::NotInstalled);
    std::filesystem::path gameFolder;  // the game folder found, may be empty
};

// The running program file: AMBREL_EXECUTABLE_PATH, else (only when that is not set at all)
// BUDLET_EXECUTABLE_PATH, else what the host says; empty when unknown.
std::filesystem::path executablePath();
// "Free Ambrel" in the local application-data folder (the XDG data home off Windows); not created.
std::filesystem::path userDataFolder();
std::filesystem::path userDataFile(std::string_view name);

// folder/name is an existing regular file (links followed).
bool hasMarkerFile(const std::filesystem::path& folder, std::string_view name);
// The folder holds a launcher program file and an asset marker of extracted game data.
bool isInstalledGameFolder(const std::filesystem::path& folder);
// A file can be created and written in the folder. Tested once per folder text for the life of
// the process; a path that cannot be put into UTF-8 is not writable (and not remembered).
bool isWritableFolder(const std::filesystem::path& folder);

PortableDecision decidePortableMode();
// The sentence shown for the decision's reason; empty for an unknown reason.
std::string describePortableDecision(const PortableDecision& decision);
std::filesystem::path portableFolder();
// Portable because portable.txt or AMBREL_PORTABLE asked for it.
bool isPortableForced();
// The folder of the key files: "config" in the game folder when portable, else the user-data folder.
std::filesystem::path configFolder();
std::filesystem::path configFile(std::string_view name);
// The cache folder, created with its parents (a failure to create is ignored). Throws
// std::filesystem::filesystem_error only when it falls back on a temporary folder that the
// host cannot name.
std::filesystem::path cacheFolder();

}  // namespace ambrel::paths
