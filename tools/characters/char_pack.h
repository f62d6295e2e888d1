#pragma once
// Character packs (.ambrelchar): a ZIP archive holding character.json, model.ahm, an optional
// portrait and the model maker project. Written stored; read stored or Deflate.
#include <string>
#include <vector>

#include "tools/characters/character_files.h"
#include "tools/characters/character_info.h"

namespace am {

struct PackFile {
    std::string name;  // relative to the project folder, '/' between parts
    Bytes bytes;
};

struct CharacterPack {
    CharacterInfo info;
    Bytes modelData;
    Bytes portrait;
    std::vector<PackFile> projectFiles;
};
// The launcher's and the game's tests still name it so.
using CharPack = CharacterPack;

bool writeCharPack(const std::string& path, const CharacterPack& pack, std::string& error);
bool readCharPack(const std::string& path, CharacterPack& pack, std::string& error);

}  // namespace am
