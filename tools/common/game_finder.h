#pragma once
// Finding the game's extracted data (the assets folder with its dataDir) and the game program.
#include <string>

namespace am {

// The canonical assets folder for a folder the user chose (the game folder, the assets folder or
// its dataDir); "" with the reason in `error` when data is missing.
std::string checkAssets(const std::string& folder, std::string& error);
// The first assets folder near the tool or the working folder that passes the check; "" when none.
std::string detectAssets();
// Absolute path of the game program in the working folder or the tool's folder; "" when none.
std::string findGameExe();

}  // namespace am
