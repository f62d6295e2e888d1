/*
 * Answers for a pellet's goal by splitting on whether it is the ship or not. The ship's points are
 * looked up in its collision parts on each call, with a fallback when a part is not found, so
 * callers get a usable point or radius either way. suckIn starts the intake for both kinds of
 * goal, while receivePart finishes it for the ship alone.
 */
#include "game/world/items/suckable.h"

#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/versus_match.h"
#include "game/world/budlet/pellet.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_info.h"

namespace {

constexpr int kFirstCourse = 0;

// Null when the ship has no collision parts yet; each caller brings its own fallback.
CollPart* shipPart(Creature& ship, FourCharId id) {
    if (ship.collInfo == nullptr || !ship.collInfo->hasParts()) return nullptr;
    return ship.collInfo->getSphere(id);
}

}  // namespace

bool Suckable::isShip(const Creature& goal) { return goal.objType == ObjectKind::Ufo; }

Vector3f Suckable::getSuckPoint(Creature& goal) {
    if (!isShip(goal)) return goal.position;
    CollPart* part = shipPart(goal, FourCharId{"gol1"});
    return part != nullptr ? part->centre : goal.position;
}

float Suckable::getSuckRadius(Creature& goal) {
    if (!isShip(goal)) return kOnionRadius;
    CollPart* part = shipPart(goal, FourCharId{"gol1"});
    // Without the part the ship borrows the Onion's radius of 75.
    return part != nullptr ? part->radius : kOnionRadius;
}

Vector3f Suckable::getTopPoint(Creature& goal) {
    if (!isShip(goal)) return goal.position + Vector3f{0.0f, kOnionTopHeight, 0.0f};
    const bool challenge = playerState != nullptr && playerState->challengeMode != 0;
    const bool anyPart = playerState != nullptr && playerState->getCurrParts() > 0;
    const StageInfo* stage = stageList().current;
    const bool firstCourse = stage != nullptr && stage->courseId == kFirstCourse;
    // On course 0 with no parts in and no challenge this asks for "suc0"; a single part in
    // switches it to "suc1". Without a player state the ship counts as having no parts and no
    // challenge.
    CollPart* part = shipPart(goal, !challenge && !anyPart && firstCourse ? FourCharId{"suc0"} : FourCharId{"suc1"});
    return part != nullptr ? part->centre : goal.position;
}

void Suckable::suckIn(Creature& goal, Pellet& pellet, float /*weight*/) {
    // An unchecked cast, so the goal has to be an ItemCreature whatever its kind.
    auto& item = static_cast<ItemCreature&>(goal);
    if (isShip(goal)) {
        UfoItem::startSuck(item, pellet);
        return;
    }
    // Without a config there are no sprout numbers to hand over, so the Onion takes nothing.
    if (goal.objType != ItemMgr::kGoal || pellet.config == nullptr) return;
    const PelletConfig& c = *pellet.config;
    GoalItem::acceptPellet(item, c.kind.value, c.ownSprouts.value, c.otherSprouts.value);
}

void Suckable::receivePart(Creature& goal, Pellet& pellet, float /*weight*/) {
    if (!isShip(goal)) return;
    auto& ship = static_cast<ItemCreature&>(goal);
    // Runs even for a pellet without a config; only the mission record needs the shape id.
    UfoItem::suckDone(ship, pellet);
    if (pellet.config != nullptr) ambrel::recordMissionPart(pellet.config->shapeId.value);
    // In two-captain play the part's points went to the ship's owner; the part also mends the
    // owner's rocket.
    if (ambrel::coop::isTwoCaptainMode()) ambrel::vs::healRocket(ship.player);
}
