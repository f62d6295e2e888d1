#pragma once
// Installed characters and Budlet models: item folders under "Load" that the model maker and the
// launcher write, each with character.json and model.ahm. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel {

struct CharacterInfo {
    std::string id;  // the item folder's own name
    std::string name;
    std::string author;
    std::string target = "captain";
    std::string skeleton = "vellick";
    std::int32_t format = 2;
    std::string folder;  // the listed folder and id, joined
};

// Checks one character.json text; false with a reason when the item must be left out. Fills
// every field but id and folder.
bool checkCharacterJson(const std::string& text, CharacterInfo& info, std::string& reason);

// The accepted items of one folder of item folders: captains when wantBudlet is false, Budlet
// models otherwise, sorted by name then id as bytes. Prints nothing; a bad item is left out.
std::vector<CharacterInfo> readCharacterJson(const std::string& folder, bool wantBudlet);

}  // namespace ambrel
