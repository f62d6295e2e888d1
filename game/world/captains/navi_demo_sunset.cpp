// The captain's end-of-day walk: from the sunset's start marker toward its goal marker, a look
// round, the whistle that sends every Budlet home (or a sit-down when there are none), the day's
// tally on the way, and the Budlets left over stored in their Onions at the end.
#include "game/world/captains/navi_demo_sunset.h"

#include <cmath>

#include "game/screens/draw_account.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_more_states.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/sunset_markers.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/object_mgr.h"
#include "src/sysBrisel/world/stick_sound_vector.h"

namespace {

using navistate::keyOf;
using navistate::pressedKeys;
using navistate::random01;

const ambrel::ModuleLog kLog{"naviDemo"};

constexpr float kDuration = 30.0f;
constexpr float kButtonsFrom = 15.0f;  // the last seconds in which a button ends the walk
constexpr float kTallyFrom = 20.0f;
constexpr std::uint32_t kEndButtons = 0x107f000;
constexpr float kArrived = 5.0f;
constexpr float kTripFrom = 0.7f, kTripTo = 0.71f, kTripChance = 0.9999f;
constexpr float kTrippedSlowdown = 0.9f;
constexpr int kKeyFinished = 0;
constexpr int kKeyLoop = 6;
constexpr int kWhistleCall = 8;  // the whistle's eighth loop calls the Budlets
constexpr int kWhistleEnd = 16;
constexpr int kMostBudls = 999;
// The motions of the walk.
constexpr int kMotionWalkStart = 0, kMotionWalk = 2, kMotionWait = 3, kMotionTrip = 20, kMotionWhistle = 49,
              kMotionSit = 50, kMotionLook = 65;
constexpr int kTallyRows = zen::DrawAccount::kRows;

// The first marker of its kind that the stage placed.
template <typename Marker>
bool markerPosition(Vector3f& at) {
    if (itemMgr == nullptr) return false;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        Creature* item = itemMgr->getObject(i);
        if (item != nullptr && item->objType == Marker::kObjectType) {
            at = item->position;
            return true;
        }
    }
    return false;
}

bool anyBudlets() { return GameStat::all.total() != 0; }

void killAllOf(ObjectMgr* mgr) {
    if (mgr != nullptr) mgr->killAll();
}

// Every living Budlet walks into the Onion of its colour, called by the captain.
void callEveryBudlHome(Navi& navi) {
    Budl* living[kMostBudls];
    int count = 0;
    forEachBudl([&](Budl& budl) {
        if (budl.isAlive() && count < kMostBudls) living[count++] = &budl;
    });
    for (int i = 0; i < count; ++i) {
        Budl& budl = *living[i];
        const int colour = budl.colour;
        if (colour < 0 || colour > 2) {
            // A colour no Onion takes (custom content) stays; the cleanup leaves it too.
            kLog.print("COLOR ID = %d\n", colour);
            continue;
        }
        ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(colour) : nullptr;
        if (onion == nullptr) {
            kLog.print("no goal %d\n", colour);
            continue;
        }
        navi.enteringTarget = onion;
        budl.startEnter(&navi);
    }
}

// The party lines up in its formation slots behind the captain at the start, on the ground there.
void placeFormationAround(Navi& navi, const Vector3f& at) {
    CPlate* plate = navi.plate;
    if (plate == nullptr) return;
    Vector3f still;
    Vector3f anchor = at;
    plate->place(anchor, navi.faceDirection + ambrel::maths::kPi, still);
    forEachBudl([&](Budl& budl) {
        const int slot = budl.formationSlot();
        if (!budl.isAlive() || budl.mode != Budl::kFormation || budl.leader != &navi || slot < 0 ||
            slot >= plate->capacity)
            return;
        Vector3f p = plate->centre + plate->slots[slot].rotatedOffset;
        if (mapMgr != nullptr) p.y = mapMgr->getMinY(p.x, p.z);
        budl.position = budl.lastPosition = p;
    });
}

}  // namespace

NaviDemoSunsetState::NaviDemoSunsetState() : NaviState(NaviStateId::kDemoSunset) {}

void NaviDemoSunsetState::init(Navi& navi) {
    SeMgr::setPlayerSoundVector(navi.playerIndex, 0, 0);
    captain = &navi;
    gameflow().sunsetFinished = 0;
    finished = false;
    stored = false;
    trailLength = 0;
    start = navi.position;
    markerPosition<NaviDemoSunsetStart>(start);
    goal = Vector3f{0.0f, 0.0f, 400.0f};
    markerPosition<NaviDemoSunsetGoal>(goal);
    navi.position = start;
    navi.faceDirection = std::atan2(goal.x - start.x, goal.z - start.z);
    navi.rotation = Vector3f{0.0f, navi.faceDirection, 0.0f};
    const float dx = goal.x - start.x, dy = goal.y - start.y, dz = goal.z - start.z;
    distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    navi.velocity = navi.targetVelocity = Vector3f{};
    placeFormationAround(navi, start);
    // The walk is the captain's and his party's: the free and flying Budlets go home silently, the
    // enemies, bosses and loose items leave the stage.
    forEachBudl([&](Budl& budl) {
        if (!budl.isAlive()) return;
        if (budl.mode != Budl::kFormation || budl.stateId == BudlStateId::kFlying) {
            if (ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(budl.colour) : nullptr) {
                GoalItem::enterBudl(*onion, budl);
            } else {
                budl.kill(false);
            }
        }
    });
    killAllOf(dayTekiMgr);
    killAllOf(dayBossMgr);
    if (itemMgr != nullptr) itemMgr->killForSunset();
    remaining = kDuration;
    navi.switchCameraView();
    tallyShown = false;
    enter(navi, kGo);
}

void NaviDemoSunsetState::exec(Navi& navi) {
    if (finished) {
        navi.velocity = navi.targetVelocity = Vector3f{};
        return;
    }
    navi.selectWheelBudl();
    execDemo(navi);
    remaining -= gsys->frameDt;
    if (remaining < 0.0f || (remaining <= kButtonsFrom && (pressedKeys(navi) & kEndButtons) != 0)) {
        finish(navi);
        return;
    }
    if (!tallyShown && remaining <= kTallyFrom) {
        tallyShown = true;
        zen::DrawAccount* tally =
            GameCoreSection::current != nullptr ? GameCoreSection::current->accountScreen : nullptr;
        if (tally != nullptr) {
            // Every Budlet lost counts once: a fall out of the world is a death and is in the dead
            // counter already (so are nightfall's victims, counted only after this tally).
            const std::int16_t values[kTallyRows] = {
                std::int16_t(GameStat::killedEnemies), std::int16_t(GameStat::dead.total()),
                std::int16_t(GameStat::maximum), std::int16_t(gameflow().day + 1), std::int16_t(GameStat::pellets)};
            tally->start(values);
        }
        kLog.print("start\n");
    }
}

void NaviDemoSunsetState::cleanup(Navi& /*navi*/) {
    if (!stored) ItemDemoHandler::storeLivingBudls();
    stored = true;
}

void NaviDemoSunsetState::finish(Navi& navi) {
    finished = true;
    gameflow().sunsetFinished = 1;
    cleanup(navi);
    navi.velocity = navi.targetVelocity = Vector3f{};
}

void NaviDemoSunsetState::enter(Navi& navi, int state) {
    demoState = state;
    trail[trailLength < kTrail ? trailLength++ : kTrail - 1] = state;
    switch (state) {
        case kGo:
            navi.startMotion(kMotionWalkStart);
            tripped = false;
            break;
        case kLook:
            navi.startMotion(kMotionLook);
            navi.switchCameraView();
            break;
        case kWhistle:
            navi.startMotion(kMotionWhistle);
            counter = 0;
            stageList().dayOver = 1;
            break;
        case kWait:
            navi.startMotion(kMotionWait);
            break;
        case kSit:
            navi.startMotion(kMotionSit);
            break;
        default:
            break;
    }
}

void NaviDemoSunsetState::execDemo(Navi& navi) {
    if (demoState != kGo) return;
    if (tripped) {
        navi.targetVelocity.x *= kTrippedSlowdown;
        navi.targetVelocity.z *= kTrippedSlowdown;
        navi.velocity.x *= kTrippedSlowdown;
        navi.velocity.z *= kTrippedSlowdown;
        return;
    }
    const Vector3f v = goal - navi.position;
    const float l = v.length();
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    const float f = distance > 0.0f ? l / distance : 0.0f;
    if (f > kTripFrom && f < kTripTo && random01() >= kTripChance) {
        navi.startMotion(kMotionTrip);
        tripped = true;
        counter = int(random01() * 4.0f) + 2;
        return;
    }
    if (h <= kArrived) {
        navi.velocity = navi.targetVelocity = Vector3f{};
        enter(navi, kLook);
        return;
    }
    navi.targetVelocity = v * (navi.parms().p56.value * (0.6f * f + 0.4f) / l);
}

void NaviDemoSunsetState::procAnimMsg(Navi& navi, Msg& msg) {
    if (finished) return;
    const int key = keyOf(msg);
    switch (demoState) {
        case kGo:
            if (key == kKeyFinished) {
                navi.startMotion(kMotionWalk);
                tripped = false;
            } else if (key == kKeyLoop && tripped) {
                navi.velocity = navi.targetVelocity = Vector3f{};
                if (--counter < 1) navi.finishMotion();
            }
            break;
        case kLook:
            if (key == kKeyFinished) enter(navi, anyBudlets() ? kWhistle : kSit);
            break;
        case kWhistle:
            if (key == kKeyLoop) {
                if (++counter == kWhistleCall) callEveryBudlHome(navi);
                if (counter == kWhistleEnd) navi.finishMotion();
            } else if (key == kKeyFinished) {
                enter(navi, kWait);
            }
            break;
        default:
            break;  // waiting and sitting last until the end
    }
}

NaviState* makeNaviDemoSunsetState() { return ambrel::heapNew<NaviDemoSunsetState>(); }
