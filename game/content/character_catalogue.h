#pragma once
// The captain characters: ids 0..9 built in, 10..54 the installed characters of "Load/Characters"
// by their position in name order at the last scan. Main thread only.
#include <string>
#include <vector>

namespace ambrel {

inline constexpr int kFirstCustomCharacter = 10;
inline constexpr int kLastCharacterId = 54;
inline constexpr int kMaxCustomCharacters = kLastCharacterId - kFirstCustomCharacter + 1;

struct CharacterEntry {
    std::string name;
    std::string modelPath;  // the folder's model.ahm, UTF-8
    std::string portrait;   // "@" and the path of portrait.png; empty when there is none
};

// Entry i stands for character id 10 + i; callers read, never change it.
const std::vector<CharacterEntry>& characterCatalogue();
// Rebuilds the catalogue from "Load/Characters" (the menus call it as they open).
void scanCharacters();
// The installed character's model file or portrait; null for an id outside the catalogue or, for
// the portrait, when it has none. The first call scans when the catalogue was never built.
const char* characterModelPath(int id);
const char* characterPortrait(int id);
bool isCustomCharacterId(int id);
// Whether the id can be chosen now: the second game's characters need its data and their model file.
bool characterAvailable(int id);
// Whether the second game's data was found; asked once per run.
bool secondGameDataFound();

}  // namespace ambrel
