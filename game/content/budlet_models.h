#pragma once
// The catalogue of installed Budlet models (made with the model maker, kept in "Load/Budlet"):
// each model may stand in for one Budlet colour or for all three. Main thread only.
#include <string>
#include <vector>

#include "game/content/character_json.h"

namespace ambrel {

inline constexpr const char* kBudletModelFolder = "Load/Budlet";  // relative to the game folder

enum BudletColour : int { kBlueBudlet = 0, kRedBudlet = 1, kYellowBudlet = 2 };

struct BudletModelEntry {
    CharacterInfo info;     // info.target is one of the four Budlet targets
    std::string modelPath;  // info.folder's model.ahm, UTF-8
};

// The catalogue in the order the settings pages list it; the first use scans.
const std::vector<BudletModelEntry>& budletModelCatalogue();
// Rebuilds the catalogue from "Load/Budlet" and forgets every resolved choice.
void scanBudletModels();
// Catalogue indices of the models usable for a colour (0 blue, 1 red, 2 yellow): those made for
// that colour or for all colours, in catalogue order.
std::vector<int> budletModelsForColour(int colour);
// The id of the i-th model usable for the colour; empty when i is out of range.
std::string budletModelName(int colour, int i);

// The settings text of a colour's chosen model (empty: the game's own); set by the shell.
inline const std::string* (*budletModelSetting)(int colour) = nullptr;
// The chosen model of a colour, resolved once per change of its settings text or rescan; null
// when none is chosen or the chosen id is not usable for that colour.
const BudletModelEntry* selectedBudletModelEntry(int colour);
const char* selectedBudletModel(int colour);
bool selectedBudletModelIsAll(int colour);

}  // namespace ambrel
