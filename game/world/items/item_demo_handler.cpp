#include "game/world/items/item_demo_handler.h"

#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/versus_match.h"
#include "game/world/budlet/pellet.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kUfoLog{"ufoItem"};
constexpr int kPartsInSound = 218;  // SE_UFO_PARTSIN

}  // namespace

ItemDemoHandler& itemDemoHandler() {
    static ItemDemoHandler handler;
    return handler;
}

void ItemDemoHandler::event(int target, int action) {
    lastTarget = target;
    lastAction = action;
    lastOnion = nullptr;
    if (target >= kFirstOnionTarget && target < kFirstOnionTarget + kOnionTargets && itemMgr != nullptr) {
        lastOnion = itemMgr->findGoalItem(target - kFirstOnionTarget);
    }
}

void ItemDemoHandler::creatureStep(Creature* creature) { GoalItem::startTakeoff(creature); }

void UfoItem::draw(ItemCreature& ship, Graphics& gfx, const Matrix4f& /*pose*/) { ship.refresh(gfx); }

void UfoItem::setJetEffects(ItemCreature& ship, int level, float /*value*/) {
    // The jets' generators are the ship's own code's; none runs yet.
    if (level <= 0) ship.jetLevel = 0;
}

void UfoItem::prepare(ItemCreature& ship, bool on) { ship.prepared = on ? 1 : 0; }

void UfoItem::startSuck(ItemCreature& ship, Pellet& /*part*/) {
    kUfoLog.print("UFO ** SUCK PELLET\n");
    Creature::playCreatureSound(&ship, kPartsInSound);
}

void UfoItem::suckDone(ItemCreature& ship, Pellet& part) {
    if (part.config == nullptr) return;
    const PelletConfig& c = *part.config;
    if (ambrel::coop::isTwoCaptainMode()) {
        if (ship.player == 0 || ship.player == 1)
            ambrel::vs::addPoints(ship.player, ambrel::vs::pieceValue(c.shapeId.value));
        return;
    }
    if (ambrel::missionActive()) {
        kUfoLog.print("mission part %s arrived\n", c.name.value.text);
        return;
    }
    if (playerState != nullptr) playerState->registerUfoPart(c.id, c.trailing == -1);
}
