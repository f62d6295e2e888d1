#pragma once
// The update work folder ("update" in the cache folder) and the unpacked release package in its
// "extracted" folder. So far what the launcher's start-up needs to finish an update that was cut
// short: finding the package's launcher and removing the work folder.
#include <filesystem>
#include <string>

namespace budlet::launcher {

std::filesystem::path updateWorkFolder();
bool findLauncherIn(const std::filesystem::path& root, const std::string& launcherName, std::filesystem::path& folder);
bool findPendingUpdate(const std::string& launcherName, std::filesystem::path& folder);
void clearUpdateFolder();

}  // namespace budlet::launcher
