#include "game/custom/vs_map_selection.h"

namespace ambrel::vs {

VsMapSelection vsMapSelection;

namespace {

void chooseAgain() {
    vsMapSelection.state = kVsMapToLoad;
    ++vsMapSelection.counter;
}

}  // namespace

void selectVsMapDocument(const std::string& path) {
    vsMapSelection.path = path;
    vsMapSelection.mapId.clear();
    chooseAgain();
}

void selectVsMapId(const std::string& id) {
    VsMapSelection& s = vsMapSelection;
    if (id == s.mapId && s.path.empty() && s.state == kVsMapLoaded) return;
    s.mapId = id;
    s.path.clear();
    chooseAgain();
}

}  // namespace ambrel::vs
