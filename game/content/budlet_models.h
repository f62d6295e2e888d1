#pragma once
// The catalogue of installed Budlet models (made with the model maker, kept in "Load/Budlet"):
// each model may stand in for one Budlet colour or for all three. Main thread only.
#include <string>
#include <vector>

namespace ambrel {

inline constexpr const char* kBudletModelFolder = "Load/Budlet";  // relative to the game folder

enum BudletColour : int { kBlueBudlet = 0, kRedBudlet = 1, kYellowBudlet = 2, kEveryBudlet = 3 };

struct BudletModel {
    std::string id;
    std::string name;  // what the settings pages show
    int colour = kEveryBudlet;
};

// The catalogue in the order the settings pages list it.
std::vector<BudletModel>& budletModelCatalogue();
// Fills the catalogue once per run; later calls do nothing. Reading the models' files comes with
// the model loader; until then the catalogue keeps what was put into it.
void scanBudletModels();
// Catalogue indices of the models usable for a colour (0 blue, 1 red, 2 yellow): those made for
// that colour or for all colours, in catalogue order.
std::vector<int> budletModelsForColour(int colour);
// The id of the i-th model usable for the colour; empty when i is out of range.
std::string budletModelName(int colour, int i);

}  // namespace ambrel
