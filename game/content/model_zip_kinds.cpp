/*
 * Recognises a model zip by one telltale file and tells which converted files belong to it. A kind
 * is a row index in modelBuilders, and the two name arrays use the same index, so all three must
 * keep the same order.
 */
#include "game/content/model_zip_kinds.h"

#include "game/content/importers/collada_models.h"

namespace ambrel::hdmodels {

const std::array<ModelZipKind, 6>& modelBuilders() {
    static const std::array<ModelZipKind, 6> kinds = {{
        {"playerE.dae", "VellickHD", {"vellick_hd.ahm"}, dae::buildVellickHd},
        {"tarpo_565.png", "Duffo", {"duffo.ahm"}, dae::buildDuffo},
        {"playerD.dae", "DuffoHD", {"duffo_hd.ahm"}, dae::buildDuffoHd},
        {"budl_b3_red.dae",
         "BudletHD",
         {"budl_red.ahm", "budl_yellow.ahm", "budl_blue.ahm", "happa_leaf.ahm", "happa_bud.ahm", "happa_flower.ahm"},
         dae::buildBudletModels},
        {"red grumpet/model.dae", "GrumpetHD", {"grumpet.ahm"}, dae::buildGrumpet},
        {"grumpling.dae", "GrumpetHD", {"grumpet_dwarf.ahm"}, dae::buildGrumpetDwarf},
    }};
    return kinds;
}

const std::array<const char*, 6> kindDisplayNames = {"Vellick HD", "Duffo",      "Duffo HD",
                                                     "Budlet HD",  "Grumpet HD", "Dwarf Grumpet HD"};
const std::array<const char*, 6> kindShortNames = {"Vellick", "Duffo",   "Duffo HD",
                                                   "Budlet",  "Grumpet", "Dwarf Grumpet"};

int modelZipKind(const Source& source) {
    // Row order decides when a source holds several signatures: with both playerE.dae and
    // grumpling.dae the result is 0.
    for (std::size_t i = 0; i < modelBuilders().size(); ++i) {
        if (source.has(modelBuilders()[i].signature)) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> kindFiles(int kind) {
    std::vector<std::string> files;
    // The -1 for an unrecognised zip can be passed straight in and gives an empty list.
    if (kind < 0 || kind >= static_cast<int>(modelBuilders().size())) return files;
    const ModelZipKind& row = modelBuilders()[static_cast<std::size_t>(kind)];
    // Kind 5 gives "GrumpetHD/grumpet_dwarf.ahm"; kind 4 shares that folder, so their file names
    // must differ.
    for (const char* file : row.files) files.push_back(std::string(row.folder) + "/" + file);
    return files;
}

}  // namespace ambrel::hdmodels
