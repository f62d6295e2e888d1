#pragma once
// Characters installed for the game: captains in Load/Characters, Budlet models in Load/Budlet,
// one folder per character id.
#include <string>
#include <vector>

#include "tools/characters/char_pack.h"

namespace am {

std::string charactersDir(const std::string& gameFolder);
std::string budletModelsDir(const std::string& gameFolder);
bool writeInstalledCharacter(const std::string& gameFolder, const CharacterPack& pack, std::string& installedFolder,
                             std::string& error);
// The game's start tests install their captain by this name.
inline bool installCharacter(const std::string& gameFolder, const CharacterPack& pack, std::string& installedFolder,
                             std::string& error) {
    return writeInstalledCharacter(gameFolder, pack, installedFolder, error);
}
bool installFromPack(const std::string& gameFolder, const std::string& packFile, CharacterInfo& info,
                     std::string& error);
std::vector<CharacterInfo> listInstalled(const std::string& folder, bool budletModels);
std::vector<CharacterInfo> listInstalledCaptains(const std::string& gameFolder);
std::vector<CharacterInfo> listInstalledBudletModels(const std::string& gameFolder);
bool removeInstalled(const std::string& gameFolder, const std::string& id, std::string& error);
// Removes only the listed character's own folder: a captain under Load/Characters, a Budlet model
// under Load/Budlet (the two may share an id).
bool removeInstalled(const std::string& gameFolder, const CharacterInfo& entry, std::string& error);

}  // namespace am
