/*
 * Keeps the day's pellet ids as a small array without duplicates, searched linearly.
 */
#include "game/world/creatures/pellet_mgr.h"

PelletMgr* pelletMgr = nullptr;

PelletMgr::~PelletMgr() {
    if (pelletMgr == this) pelletMgr = nullptr;
}

void PelletMgr::addUseList(FourCharId id) {
    // A repeated id uses up no entry.
    if (isUsed(id) || useCount >= kUseListCapacity) return;
    useList[useCount++] = id;
}

bool PelletMgr::isUsed(FourCharId id) const {
    for (int i = 0; i < useCount; ++i) {
        if (useList[i] == id) return true;
    }
    return false;
}
