// Plucking: the action button picks the nearest sprout in reach, the captain walks to a standing
// point in front of it, the Budl is made there and pulled out.
#include <cmath>

#include "game/audio/se_table.h"
#include "game/port/coop_state.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_command_states.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prms.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"naviState"};
constexpr int kPluckCameraPlucks = 100;  // after this many plucks the camera stays put
constexpr float kOnionNear = 220.0f;     // an Onion this near widens the pluck reach
constexpr float kPluckHeight = 25.0f;    // a sprout this much higher or lower is out of reach
constexpr float kStandOff = 6.0f;        // the standing point, short of the sprout
constexpr float kApproachGap = 15.0f;    // the approach vector stops this short
constexpr float kApproachScale = 3.0003002f;
constexpr float kTurnSteps = 10.0f;
constexpr float kFacingTolerance = 0.31415927f;  // pi / 10
constexpr float kMinTurn = 0.15707964f;          // pi / 20
constexpr float kTurnShare = 0.2f;
constexpr float kArrived = 1.0f;
constexpr float kApproachSpeed = 100.0f;
constexpr float kLastStep = 0.5f;  // the last steps move this far a tick
constexpr int kMotionAsibumi = 11;
constexpr int kMotionNuku = 5;
constexpr int kMotionNukuFast = 82;
constexpr int kSePulling = 310;
constexpr int kSePulled2 = 311;
constexpr int kSePulled = 327;
constexpr float kPartReach = 20.0f;      // a ship part this near (beyond its radius) is handed over
constexpr float kPartAtShip = 30.0f;     // a part this near the ship is already being taken in
constexpr float kBoardingReach = 50.0f;  // the ship this near is operated
constexpr float kLastBoardingHours = 0.2f;
constexpr int kPluckedFlag = 7;  // a pluck has begun

int keyOf(const Msg& msg) {
    return msg.event != nullptr ? static_cast<const BaniKeyEvent*>(msg.event)->type : msg.value;
}
bool pluckHeld(const Navi& navi) {
    return navi.controller != nullptr && (navi.controller->buttons & Controller::kB) != 0;
}
bool pluckPressed(const Navi& navi) {
    const Controller* c = navi.controller;
    return c != nullptr && (c->buttons & ~c->previousButtons & Controller::kB) != 0;
}
float flatDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
bool onionNear(const Navi& navi) {
    if (itemMgr == nullptr) return false;
    for (int colour = 0; colour < 3; ++colour) {
        ItemCreature* onion = itemMgr->findGoalItem(colour);
        if (onion == nullptr) continue;
        const float dx = onion->position.x - navi.position.x;
        const float dz = onion->position.z - navi.position.z;
        if (dx * dx + dz * dz <= kOnionNear * kOnionNear) return true;
    }
    return false;
}
// The sprout is still in the ground: a live item that may be plucked (an enemy may have startled it
// out while the captain walked there).
bool stillBuried(const Creature* sprout) {
    if (itemMgr == nullptr || sprout == nullptr) return false;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        if (itemMgr->getObject(i) == sprout) return static_cast<const ItemCreature*>(sprout)->isPluckable();
    }
    return false;
}
bool anotherCaptainsTarget(const Navi& navi, const Creature* sprout) {
    if (naviMgr == nullptr) return false;
    for (int i = 0; i < naviMgr->numNavis(); ++i) {
        const Navi* other = naviMgr->getNavi(i);
        if (other != nullptr && other != &navi && other->pluckTarget == sprout) return true;
    }
    return false;
}

// A ship part on the ground within the hand-over reach, or null. The parts next to the ship that
// its beam is already taking in are passed over.
Pellet* shipPartInReach(Navi& navi, ItemCreature* ship) {
    if (pelletMgr == nullptr) return nullptr;
    for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
        auto* pellet = static_cast<Pellet*>(pelletMgr->getObject(i));
        if (pellet == nullptr || pellet->config == nullptr || pellet->config->kind.value != PelletConfig::kShipPart)
            continue;
        if ((pellet->flags & Creature::kOnGround) == 0 || !pellet->isUncarried()) continue;
        if (ship != nullptr && flatDistance(pellet->position, ship->position) <= kPartAtShip && pellet->tugState != 0)
            continue;
        if (flatDistance(pellet->position, navi.position) - pellet->getBoundingRadius() > kPartReach) continue;
        if (PelletMgr::getUfoPartIndex(pellet->config->id) < 0) kLog.error("WHY !! THIS IS NOT UFO PARTS!!\n");
        return pellet;
    }
    return nullptr;
}

// The ship's half of the action button, for a walking captain: a ship part in reach is handed over,
// else the ship in reach is operated while the day has time left. True when a state was started.
bool shipAction(Navi& navi) {
    ItemCreature* ship = itemMgr->findUfoItem();
    if (Pellet* part = shipPartInReach(navi, ship)) {
        navi.shipPart = part;
        navi.transit(NaviStateId::kPartsAccess);
        return true;
    }
    const GameFlow& flow = gameflow();
    const float endHour = Navi::dayEndHour();
    if (flow.dayEnding != 0 || flow.timeOfDay >= endHour - kLastBoardingHours) return false;
    kLog.print("tod = %f : endhour = %f\n", double(flow.timeOfDay), double(endHour));
    if (ship == nullptr || flatDistance(ship->position, navi.position) >= kBoardingReach) return false;
    navi.transit(NaviStateId::kUfoAccess);
    return true;
}

}  // namespace

float Navi::dayEndHour() {
    const GamePrms* prms = gameflow().parameters;
    return prms != nullptr ? prms->dayEndHour.value : GamePrms{}.dayEndHour.value;
}

bool Navi::procActionButton() {
    if (itemMgr == nullptr) return false;
    if (currentStateId() == NaviStateId::kWalk && shipAction(*this)) return true;
    auto& p = parms();
    const float reach = fastPluckCount != 0 ? p.p60.value : (onionNear(*this) ? p.p00.value : p.p62.value);
    ItemCreature* chosen = nullptr;
    float best = reach;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        auto* sprout = static_cast<ItemCreature*>(itemMgr->getObject(i));
        if (sprout == nullptr || !sprout->isPluckable()) continue;
        const float d = flatDistance(sprout->position, position);
        if (d >= best || std::fabs(sprout->position.y - position.y) >= kPluckHeight) continue;
        if (anotherCaptainsTarget(*this, sprout)) continue;
        if (ambrel::coop::isTwoCaptainMode() && sprout->player >= 0 && sprout->player != playerIndex) continue;
        chosen = sprout;
        best = d;
    }
    if (chosen == nullptr) return false;
    // The steps on the way to the sprout send the captain no keys (no footsteps, no motion end).
    upperAnimator.startMotion(BaniMotionInfo(kMotionAsibumi));
    startLower(kMotionAsibumi, false);
    upperMotion = -1;
    pluckPhase = 2;
    pluckTarget = chosen;
    pluckSubPhase = 0;
    const Vector3f d = chosen->position - position;
    const float length = d.length();
    pluckApproach = length > 0.0f ? d * ((length - kApproachGap) / length * kApproachScale) : Vector3f{};
    pluckTurn = angleDifference(wrapAngle(std::atan2(d.x, d.z)), faceDirection) / kTurnSteps;
    transit(NaviStateId::kNukuAdjust);
    return true;
}

void NaviNukuAdjustState::init(Navi& navi) {
    if (playerState != nullptr) playerState->demoFlags.setFlagOnly(kPluckedFlag);
    arrived = 0;
    kLog.print("NAVI ADJUST INIT *\n");
    const Vector3f sprout = navi.pluckTarget != nullptr ? navi.pluckTarget->position : navi.position;
    Vector3f d = sprout - navi.position;
    direction = std::atan2(d.x, d.z);
    d.normalise();
    standingPoint = sprout - d * kStandOff;
    Budl::quietFreeCall = true;
    navi.odometer.trip = 0.0f;
    navi.odometer.timer = 0.4f;
    navi.odometer.minimumTrip = 4.0f;
    navi.odometer.period = 0.4f;
}

void NaviNukuAdjustState::cleanup(Navi& navi) {
    navi.flags &= ~Navi::kTurningToCursor;
    Budl::quietFreeCall = false;
}

void NaviNukuAdjustState::exec(Navi& navi) {
    // A new press of the pluck key calls the approach off (the press that started it does not).
    if (pluckPressed(navi)) {
        navi.fastPluckCount = 0;
        transit(navi, NaviStateId::kWalk);
        return;
    }
    if (!navi.odometer.moving(navi.position, navi.lastAdjustPosition)) {
        navi.fastPluckCount = 0;
        transit(navi, NaviStateId::kWalk);
        return;
    }
    navi.lastAdjustPosition = navi.position;
    navi.flags |= Navi::kTurningToCursor;
    const Vector3f e = standingPoint - navi.position;
    const float d = e.length();
    const Vector3f u = d > 0.0f ? e * (1.0f / d) : Vector3f{};
    const float difference = angleDifference(direction, navi.faceDirection);
    const float dt = gsys->frameDt;
    if (std::fabs(difference) >= kFacingTolerance || d >= kArrived) {
        float turn = kTurnShare * difference;
        if (std::fabs(turn) < kMinTurn) turn = difference < 0.0f ? -kMinTurn : kMinTurn;
        navi.faceDirection = wrapAngle(navi.faceDirection + turn);
        kLog.print("d = %f faceDir = %f ang = %f\n", double(d), double(navi.faceDirection), double(difference));
        const float speed = d >= kApproachSpeed * dt ? kApproachSpeed : (dt > 0.0f ? kLastStep / dt : 0.0f);
        navi.velocity = navi.targetVelocity = u * speed;
        navi.rotation = Vector3f{0.0f, navi.faceDirection, 0.0f};
        return;
    }
    kLog.print("dist = %f ang diff is %f\n", double(d), double(difference));
    auto* sprout = static_cast<ItemCreature*>(navi.pluckTarget);
    Budl* budl = nullptr;
    if (budlMgr != nullptr && stillBuried(sprout)) {
        BudlMgr::plucking = true;
        budl = budlMgr->birthBudl();
        BudlMgr::plucking = false;
    }
    if (budl == nullptr) {
        navi.pluckTarget = nullptr;
        transit(navi, NaviStateId::kWalk);
        kLog.print("nuku failed\n");
        return;
    }
    budl->resetForBirth(&navi);
    budl->setColour(sprout->colour);
    if (ambrel::coop::isTwoCaptainMode() && sprout->player >= 0) budl->player = sprout->player;
    budl->flowerStage = sprout->flowerStage;
    budl->setFlower(sprout->flowerStage);
    Vector3f at = sprout->position;
    budl->initPosition(at);
    GameStat::add(GameStat::work, budl->colour);
    budl->startFormation(&navi);
    if (playerState != nullptr) ++playerState->pluckedCount;
    sprout->kill(false);
    navi.pluckedBudl = budl;
    navi.pluckTarget = nullptr;
    arrived = 1;
    InteractPullout pullout(&navi);
    budl->acceptInteraction(pullout);
    transit(navi, NaviStateId::kNuku);
}

void NaviNukuState::init(Navi& navi) {
    kLog.print("NAVI NUKU INIT *\n");
    navi.animatorSpeed = Navi::kAnimatorSpeed;
    if (navi.fastPluckCount == 0) {
        navi.startMotion(kMotionNuku);
        kLog.print("---- SLOW NUKU\n");
    } else {
        navi.startMotion(kMotionNukuFast);
        kLog.print("**** FAST NUKU\n");
    }
    pullsLeft = static_cast<std::int16_t>(navi.parms().p42.value);
    // The camera closes in on the first plucks of a sequence; the captain's frame update turns it
    // back a while after the plucking ends.
    const std::int32_t pulledOut = playerState != nullptr ? playerState->pulledOut : 0;
    if (navi.stageStart != 0 && !navi.pluckCamera && pulledOut < kPluckCameraPlucks) {
        navi.switchCameraView();
        navi.pluckCamera = true;
    }
    done = releasedOnce = mashed = pulled = false;
    playPlayerSeByIndex(kSePulling);
}

void NaviNukuState::exec(Navi& navi) {
    navi.velocity = navi.targetVelocity = Vector3f{};
    const bool hold = naviHooks().holdToPluck != nullptr && naviHooks().holdToPluck() != 0;
    if (hold) {
        mashed = pluckHeld(navi);
    } else if (!releasedOnce) {
        releasedOnce = !pluckHeld(navi);
    } else if (pluckHeld(navi)) {
        mashed = true;
        if (navi.fastPluckCount < 0xff) ++navi.fastPluckCount;
    }
    // The pull motion ends after its current run; the plucked Budl already follows this captain
    // (the adjust state started its formation).
    navi.finishMotion();
}

void NaviNukuState::procAnimMsg(Navi& navi, Msg& msg) {
    const int key = keyOf(msg);
    if (key == BaniKeyEvent::kFirstCue) {
        pulled = true;
        playPlayerSeByIndex(kSePulled2);
        if (--pullsLeft <= 0 && !done) {
            playPlayerSeByIndex(kSePulled);
            kLog.print("PULLED2 ****\n");
            navi.finishMotion();
            done = true;
        }
        return;
    }
    if (key != BaniKeyEvent::kFinished) return;
    const bool hold = naviHooks().holdToPluck != nullptr && naviHooks().holdToPluck() != 0;
    if (hold) {
        mashed = pluckHeld(navi);
        if (mashed) navi.fastPluckCount = 1;
    }
    if (mashed && navi.procActionButton()) return;
    mashed = false;
    transit(navi, NaviStateId::kWalk);
    navi.fastPluckCount = 0;
}

void NaviNukuState::cleanup(Navi& navi) {
    if (!mashed && navi.pluckCamera) {
        kLog.print("renzoku %d + 1 nuki !!\n", int(navi.fastPluckCount));
        navi.fastPluckCount = 0;
        navi.pluckCameraCount = 0;
    }
    if (playerState == nullptr) return;
    ++playerState->pulledOut;
    kLog.print("** player pulled out %d budlets so far\n", playerState->pulledOut);
}
