#pragma once
// The action of the hub's home screen that the launcher core carries: installing a character pack
// into the first game's folder (texture packs install through the game program in
// launcher/content/texture_pack_download).
#include <filesystem>
#include <string>

namespace budlet::launcher {

class InstallerUi;

// Picks a pack, installs it and tells the user what happened, each dialog through the window.
void installCharacterPack(InstallerUi& ui, const std::filesystem::path& gameDir);

}  // namespace budlet::launcher
