#pragma once
// Where the two games live, the key files that remember their folders across runs, the folder
// proposed for an installation, and the variables the launcher exports to what it starts.
#include <filesystem>
#include <string>

namespace budlet::launcher {

struct InstallState {
    std::filesystem::path launcherDir;
    bool installedHere = false;
    bool portableActive = false;
    std::filesystem::path rememberedDir;
    std::filesystem::path nativeDir;
    std::filesystem::path fallbackDir;
    bool preferFallback = false;
};

// The key files; an empty path when the key has no file location.
std::filesystem::path installDirKeyFile();
std::filesystem::path configKeyFile(const std::string& key);
std::filesystem::path readInstallDirKey();
std::filesystem::path readBudlet2DirKey();

std::filesystem::path budlet2Folder(const std::filesystem::path& folder);
std::string budlet2DiscId(const std::filesystem::path& folder);
void rememberInstallDir(const std::filesystem::path& folder);
void resolveBudlet2Dir(const std::filesystem::path& folder);
std::filesystem::path chooseInstallFolder(const InstallState& state);
std::filesystem::path collectInstallState(const std::filesystem::path& launcherDir, bool installedHere,
                                          const std::filesystem::path& fallbackDir, bool preferFallback);
// A set, non-empty variable as an absolute path; empty otherwise.
std::filesystem::path pathFromEnvironment(const char* name);

}  // namespace budlet::launcher
