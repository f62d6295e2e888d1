#pragma once
// A share pack (".ambrelpack" or a zip) of a map or a campaign, chosen in the custom maps menu or
// left in user/import, installed into the user folder's maps or campaigns. Main thread.
#include <string>

namespace ambrel::customMaps {

inline constexpr const char* kUserFolder = "user";  // relative to the game folder

// True when the pack was installed; `message` then names the new folder (the menu shows it after
// "Installed: "), else it says why nothing was installed.
bool importSharePack(const std::string& path, std::string& message);

}  // namespace ambrel::customMaps
