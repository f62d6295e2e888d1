/*
 * Lets a cut scene move the game's own captain, party and ship. A mark left on the active captain
 * is used up by the next simulating actor frame, which first gathers the party in formation and
 * then places the captain as on any other frame; a frame that does not simulate only draws. The
 * ship is looked up again on each call, and nothing happens when there is none.
 */
#include "game/world/flow/cine_captain_actor.h"

#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"

namespace ambrel::flow {

namespace {

// The day-end move's messages carry the captain module's name.
const ambrel::ModuleLog kNaviLog{"navi"};

Navi* activeCaptain() { return naviMgr != nullptr ? naviMgr->getActiveNavi() : nullptr; }

// The first marked frame: the captain stands at the actor and every Budl lines up behind it.
void dayEndMove(Navi& captain, const Vector3f& at) {
    // Cleared first, so one mark gives one gathering however many actor frames follow.
    captain.dayEndMark = 0;
    captain.position = captain.lastPosition = at;
    captain.updateMoveAndCursor();
    kNaviLog.print("********* UPDATE DAY END ** 1ST FRAME\n");
    kNaviLog.print("******** FORMATION =====================\n");
    int count = 0;
    forEachBudl([&](Budl& budl) {
        // Counted before the onion test, so the number printed below includes Budlets that take no
        // slot.
        ++count;
        budl.stateId = BudlStateId::kNormal;
        if (budl.mode == BudlMode::kIntoOnion) return;
        budl.startFormation(&captain);
        budl.link = nullptr;
        budl.followPoint = captain.position;
        if (budl.topAction != Budl::kFormationAction) kNaviLog.error("nandeyanen!");
        const int slot = budl.formationSlot();
        if (slot == -1 || captain.plate == nullptr) kNaviLog.error("slotID = -1 desse\n");
        Vector3f p = captain.plate->centre + captain.plate->slots[slot].rotatedOffset;
        // The slot offset settles x and z; the height then comes from the map, or stays the
        // plate's when there is no map.
        if (mapMgr != nullptr) p.y = mapMgr->getMinY(p.x, p.z);
        budl.position = p;
    });
    kNaviLog.print("(( UPDATE DAY END)) %d budls : formation\n", count);
    kNaviLog.print("** END IF\n");
}

}  // namespace

void markDayEndCaptain() {
    if (Navi* captain = activeCaptain()) captain->dayEndMark = 1;
}

bool captainActor(const Vector3f& actorPosition, bool simulate, Graphics& gfx) {
    Navi* captain = activeCaptain();
    if (captain == nullptr) return false;
    // Only the simulation pass of a tick moves the captain and its party.
    if (simulate) {
        if (captain->dayEndMark != 0) dayEndMove(*captain, actorPosition);
        // The stick is zeroed before the update so that the player's input cannot steer the
        // captain in the scene.
        if (captain->controller != nullptr) captain->controller->stickX = captain->controller->stickY = 0;
        captain->updateMoveAndCursor();
        // Taken after the update, so the velocity covers only the step to the actor: 2 units in
        // 0.5 seconds gives 4 units per second.
        const Vector3f old = captain->position;
        captain->position = actorPosition;
        captain->lastPosition = old;
        const float dt = gsys != nullptr ? gsys->frameDt : 0.0f;
        captain->velocity = dt > 0.0f ? (actorPosition - old) / dt : Vector3f{};
    }
    // The cut scene draws the captain's model through its drawer.
    captain->drawer.draw(gfx);
    return true;
}

void drawShip(Graphics& gfx, const Matrix4f& pose) {
    if (ItemCreature* ship = itemMgr != nullptr ? itemMgr->findUfoItem() : nullptr) UfoItem::draw(*ship, gfx, pose);
}

void stopShipJets() {
    if (ItemCreature* ship = itemMgr != nullptr ? itemMgr->findUfoItem() : nullptr)
        UfoItem::setJetEffects(*ship, 0, 0.0f);
}

}  // namespace ambrel::flow
