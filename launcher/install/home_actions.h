#pragma once
// Actions of the hub's home screen that the launcher core carries: installing a character pack
// into the first game's folder, and a texture pack through the game program.
#include <filesystem>
#include <string>

namespace budlet::launcher {

class InstallerUi;

// Picks a pack, installs it and tells the user what happened, each dialog through the window.
void installCharacterPack(InstallerUi& ui, const std::filesystem::path& gameDir);
bool installTexturePackViaGame(const std::filesystem::path& gameDir, const std::filesystem::path& program,
                               const std::filesystem::path& pack, const std::string& text, std::string& error);

}  // namespace budlet::launcher
