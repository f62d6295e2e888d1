#include "game/custom/vs_map_selection.h"

namespace ambrel::vs {

VsMapSelection vsMapSelection;

void selectVsMapDocument(const std::string& path) {
    vsMapSelection.path = path;
    vsMapSelection.mapId.clear();
    ++vsMapSelection.counter;
}

}  // namespace ambrel::vs
