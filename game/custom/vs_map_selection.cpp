/*
 * Records the choice of a Versus map, keeping path and id from being set together and marking the
 * map for loading.
 */
#include "game/custom/vs_map_selection.h"

namespace ambrel::vs {

VsMapSelection vsMapSelection;

namespace {

void chooseAgain() {
    vsMapSelection.vsMapState = kVsMapToLoad;
    // Tells a new choice apart even when the state was already kVsMapToLoad.
    ++vsMapSelection.vsMapCounter;
}

}  // namespace

void selectVsMapDocument(const std::string& path) {
    vsMapSelection.vsMapPath = path;
    vsMapSelection.vsMapId.clear();
    chooseAgain();
}

void selectVsMapId(const std::string& id) {
    VsMapSelection& s = vsMapSelection;
    if (id == s.vsMapId && s.vsMapPath.empty() && s.vsMapState == kVsMapLoaded) return;
    s.vsMapId = id;
    s.vsMapPath.clear();
    chooseAgain();
}

}  // namespace ambrel::vs
