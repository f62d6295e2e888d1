#include "game/content/model_zip_kinds.h"

namespace ambrel::hdmodels {

const std::array<ModelZipKind, 6>& zipKinds() {
    static const std::array<ModelZipKind, 6> kinds = {{
        {"playerE.dae", "VellickHD", {"vellick_hd.ahm"}, nullptr},
        {"tarpo_565.png", "Duffo", {"duffo.ahm"}, nullptr},
        {"playerD.dae", "DuffoHD", {"duffo_hd.ahm"}, nullptr},
        {"budl_b3_red.dae",
         "BudletHD",
         {"budl_red.ahm", "budl_yellow.ahm", "budl_blue.ahm", "happa_leaf.ahm", "happa_bud.ahm", "happa_flower.ahm"},
         nullptr},
        {"red grumpet/model.dae", "GrumpetHD", {"grumpet.ahm"}, nullptr},
        {"grumpling.dae", "GrumpetHD", {"grumpet_dwarf.ahm"}, nullptr},
    }};
    return kinds;
}

const std::array<const char*, 6> kindDisplayNames = {"Vellick HD", "Duffo",      "Duffo HD",
                                                     "Budlet HD",  "Grumpet HD", "Dwarf Grumpet HD"};
const std::array<const char*, 6> kindShortNames = {"Vellick", "Duffo",   "Duffo HD",
                                                   "Budlet",  "Grumpet", "Dwarf Grumpet"};

int modelZipKind(const Source& source) {
    for (std::size_t i = 0; i < zipKinds().size(); ++i) {
        if (source.has(zipKinds()[i].signature)) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> kindFiles(int kind) {
    std::vector<std::string> files;
    if (kind < 0 || kind >= static_cast<int>(zipKinds().size())) return files;
    const ModelZipKind& row = zipKinds()[static_cast<std::size_t>(kind)];
    for (const char* file : row.files) files.push_back(std::string(row.folder) + "/" + file);
    return files;
}

}  // namespace ambrel::hdmodels
