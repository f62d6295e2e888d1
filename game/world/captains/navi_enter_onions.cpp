// Sending the party into the Onions at sunset.
#include "game/port/coop_state.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"navi"};
constexpr int kMostEntering = 999;

}  // namespace

// Works in two steps, first collecting the living Budlets in formation and then sending them. The
// leader is not tested while collecting, so the parties of both captains are included. Returns how
// many were started, which can be fewer than the number logged.
int Navi::enterBudlIntoOnions() {
    ItemCreature* onions[3] = {};
    for (int colour = 0; colour < 3; ++colour) {
        onions[colour] = itemMgr != nullptr ? itemMgr->findGoalItem(colour) : nullptr;
        if (onions[colour] == nullptr) kLog.print("no goal %d\n", colour);
    }
    Budl* entering[kMostEntering];
    int count = 0;
    bool full = false;
    forEachBudl([&](Budl& budl) {
        if (full) return;
        const bool alive =
            budl.stateId != BudlStateId::kDying && budl.stateId != BudlStateId::kDead && budl.health > 0.0f;
        if (!alive || budl.mode != Budl::kFormation) return;
        // The callback cannot end the walk, so once the array is full this flag makes it ignore
        // all the remaining Budlets.
        if (count == kMostEntering) {
            full = true;
            return;
        }
        entering[count++] = &budl;
    });
    kLog.print("#### enter budls  : = %d \n", count);
    const bool twoCaptains = ambrel::coop::isTwoCaptainMode();
    int sent = 0;
    for (int i = 0; i < count; ++i) {
        Budl& budl = *entering[i];
        const int c = budl.colour;
        // This test also protects the three-entry onions array from an index out of range.
        if (c < 0 || c > 2) {
            // A colour the Onions do not know (custom content): that Budl stays with its party.
            kLog.print("COLOR ID = %d\n", c);
            kLog.print("[PC Port] a Budl of colour %d has no Onion : it stays\n", c);
            continue;
        }
        // Each Budl goes into its own captain's Onion (in two-captain play each captain has his).
        Navi* captain = budl.leader != nullptr ? budl.leader : this;
        ItemCreature* onion =
            twoCaptains && itemMgr != nullptr ? itemMgr->findGoalItemForPlayer(c, captain->playerIndex) : onions[c];
        // Set before startEnter, and overwritten for each Budlet, so it ends up as the Onion of
        // the last one handled, or null if that had none.
        captain->enteringTarget = onion;
        if (onion == nullptr) {
            kLog.print("navi accesscontainer = 0\n");
            continue;
        }
        // A Budlet in this state is neither started nor counted.
        if (budl.stateId == BudlStateId::kNukare) continue;
        budl.startEnter(captain);
        ++sent;
    }
    return sent;
}
