#include "game/content/budlet_models.h"

namespace ambrel {

namespace {

bool gScanned = false;

}  // namespace

std::vector<BudletModel>& budletModelCatalogue() {
    static std::vector<BudletModel> catalogue;
    return catalogue;
}

void scanBudletModels() {
    if (gScanned) return;
    gScanned = true;
    // The models' own files are read by the model loader when it comes; the catalogue keeps its entries.
}

std::vector<int> budletModelsForColour(int colour) {
    std::vector<int> indices;
    const std::vector<BudletModel>& catalogue = budletModelCatalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].colour == colour || catalogue[i].colour == kEveryBudlet)
            indices.push_back(static_cast<int>(i));
    }
    return indices;
}

std::string budletModelName(int colour, int i) {
    const std::vector<int> indices = budletModelsForColour(colour);
    if (i < 0 || i >= static_cast<int>(indices.size())) return {};
    return budletModelCatalogue()[static_cast<std::size_t>(indices[static_cast<std::size_t>(i)])].id;
}

}  // namespace ambrel
