/*
 * Keeps one record per attached creature and moves it from the alive list to the dead list on
 * detach. Lookups walk the alive list only, so a detached creature can be attached again and then
 * gets a new record.
 */
#include "game/screens/radar_info.h"

#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace {
const ambrel::ModuleLog kLog{"radarInfo"};

RadarInfo::PartsInfo* find(const RadarInfo::PartsInfo& list, const Creature* creature) {
    for (CoreNode* n = list.child; n != nullptr; n = n->next) {
        auto* info = static_cast<RadarInfo::PartsInfo*>(n);
        if (info->holder == creature) return info;
    }
    return nullptr;
}
}  // namespace

RadarInfo* RadarInfo::current = nullptr;

void RadarInfo::attach(Creature* creature) {
    if (isAttached(creature)) {
        kLog.print("try to attach twice !\n");
        return;
    }
    // The records live on the day's heap with the radar information.
    auto* info = ambrel::heapObject<PartsInfo>();
    info->holder = creature;
    alive.add(info);
}

bool RadarInfo::detach(Creature* creature) {
    PartsInfo* info = find(alive, creature);
    if (info == nullptr) return false;
    // Unlinked first, because the record has one next link and can sit in one list at a time.
    info->remove();
    dead.add(info);
    return true;
}

bool RadarInfo::isAttached(const Creature* creature) const { return find(alive, creature) != nullptr; }
