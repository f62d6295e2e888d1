/*
 * Assigns registrations to the least-filled slot and takes them back: enter records the manager,
 * slot and kind in the context, and exit uses that record to lower the same counts.
 */
#include "src/sysBrisel/world/update_mgr.h"

#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {
const ambrel::ModuleLog kLog{"updateMgr"};
}  // namespace

UpdateMgr* UpdateMgr::creatureMgr = nullptr;

UpdateMgr::UpdateMgr(int slots) : slotCount(slots) {
    counts = static_cast<int*>(gsys->alloc(sizeof(int) * slots));
    budlCounts = static_cast<int*>(gsys->alloc(sizeof(int) * slots));
    for (int i = 0; i < slots; ++i) counts[i] = budlCounts[i] = 0;
}

void UpdateMgr::enter(UpdateContext& context, bool countAsBudl) {
    context.countedAsBudl = countAsBudl ? 1 : 0;
    context.mgr = this;
    int best = -1;
    for (int i = 0; i < slotCount; ++i) {
        // The strict comparison keeps the first of equal slots: counts 3, 1, 1 pick slot 1.
        if (counts[i] < kSlotLimit && (best < 0 || counts[i] < counts[best])) best = i;
    }
    if (best < 0) return;
    context.index = best;
    ++counts[best];
    if (countAsBudl) ++budlCounts[best];
    ++total;
}

void UpdateContext::exit() {
    if (mgr == nullptr) return;
    // A new context that found every slot full has a manager but still index -1; it was not
    // counted, so the counts must stay as they are.
    if (index < 0 || index >= mgr->slotCount) {
        kLog.print("c->index is out of bounds [%d-%d] ; c->index = %d \n", 0, mgr->slotCount - 1, index);
    } else {
        --mgr->counts[index];
        if (countedAsBudl) --mgr->budlCounts[index];
        --mgr->total;
    }
    // A context left once is not left again by a second kill.
    mgr = nullptr;
    index = -1;
}
