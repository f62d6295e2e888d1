// The collec steals pellets: it wanders the way points until it sees one it may take, grabs it and
// drags it backwards to its nest, where it pulls it underground. Budlets win the pellet back in a
// tug of war, knock the collec off, or carry the pellet home with the collec hanging on.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/screens/particle_generator.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/budlet/pellet_state.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace {

using TP = TekiParameters;
using namespace tekimotion;

const ambrel::ModuleLog kLog{"taicollec"};
const ambrel::ModuleLog kTekiLog{"teki"};

constexpr int kGetOutDustA = 95, kGetOutDustB = 96;
// The effect slots: burrowing dust (0, 1) while putting a pellet down, the drag trail (2) while a
// pellet is held, footprints (3) while being dragged.
enum Slot : int { kBurrowA, kBurrowB, kTrail, kFootprints };
// Indexed by Slot, so the order here must match the enum. The strategy's start walks kBurrowA to
// kFootprints and starts entry n in effect slot n.
constexpr int kSlotEffects[4] = {97, 98, 94, 93};
// The collec's own parameters are numbered on from the common ones, ints and floats separately.
// The indices from kBouncingDamage down to kImpassableDistance are all float indices.
constexpr int kCarryPower = TP::kCommonIntCount;
constexpr int kBouncingDamage = TP::kCommonFloatCount;
constexpr int kPressedDamage = kBouncingDamage + 1;
constexpr int kGoingUndergroundDistance = kBouncingDamage + 2;
constexpr int kUndergroundPeriod = kBouncingDamage + 3;
constexpr int kUndergroundPeriodRate = kBouncingDamage + 4;
constexpr int kFallingRotationVelocity = kBouncingDamage + 5;
constexpr int kImpassablePeriod = kBouncingDamage + 8;
constexpr int kImpassableDistance = kBouncingDamage + 9;
constexpr int kCollecKind = 8;
constexpr int kCryingSound = 116;  // SE_COLLEC_CRY
constexpr float kPi = std::numbers::pi_v<float>;

// Keeps only the low 32 bits of a pointer to suit the %08x in the log lines, so the result must
// not be turned back into a pointer.
unsigned address(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

// Gives 0 when there is no system object, so anything scaled by it stands still for that frame.
float frameTime() { return gsys != nullptr ? gsys->frameDt : 0.0f; }

// The cast is unchecked. It holds because TaiCollecHoldPelletAction, which checks the object kind
// first, is what fills kHeld here. Null when nothing is held, so callers test for it.
Pellet* held(BTeki& teki) { return static_cast<Pellet*>(teki.handOverCaptain(BTeki::kHeld)); }

float horizontalDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The nest entrance ahead of the collec's facing, GOING_UNDERGROUND_DISTANCE from its home.
Vector3f nestEntrance(BTeki& teki) {
    // The offset follows the current facing, so the entrance moves as the collec turns. Facing 0
    // points along +z: with a distance of 30 the entrance is home + (0, 0, 30).
    const float d = teki.getParameterF(kGoingUndergroundDistance);
    return teki.personality->homePosition +
           Vector3f{std::sin(teki.faceDirection) * d, 0.0f, std::cos(teki.faceDirection) * d};
}

// A generator drawn on the ground under a creature: hidden on water, shown elsewhere and where
// there is no ground (after a log line).
void showOffWater(zen::particleGenerator& g, const Creature& over) {
    // The ground attribute is the top three bits of the map code. The unsigned cast keeps the
    // shift from dragging the sign bit along: 0xC0000000 gives 6, not -2. Without ground the value
    // is -1, which no real code can give.
    const int attribute =
        over.groundTriangle != nullptr ? int(static_cast<std::uint32_t>(over.groundTriangle->mapCode) >> 29) : -1;
    if (attribute < 0) kTekiLog.print("!getPositionMapCode:%08x\n", address(&over));
    if (attribute == BTeki::kWaterAttribute) {
        g.state &= ~zen::GeneratorParams::kVisible;
    } else {
        g.state |= zen::GeneratorParams::kVisible;
    }
}

// The own speed of the animation now playing; a stand-in motion plays at the motion rate.
float playingSpeed(const BTeki& teki) { return teki.motionAnimated() ? teki.animator.ownSpeed() : BTeki::kMotionFps; }

// One test shared by approaching, winning and losing, so that the three agree on what the collec
// can take with its own carry power.
bool carryable(BTeki& teki, Creature& c) {
    return TekiCollecTargetPelletCondition(&teki, teki.getParameterI(kCarryPower)).satisfy(c);
}

}  // namespace

// Also asked about a pellet the collec already holds, in the win and defeat actions, so nothing
// here may count the collec itself against the pellet.
bool TekiCollecTargetPelletCondition::satisfy(Creature& creature) {
    if (creature.objType != ObjectKind::Pellet) return false;
    auto& pellet = static_cast<Pellet&>(creature);
    if (pellet.config == nullptr || pellet.config->kind.value == PelletConfig::kShipPart ||
        pellet.config->id == FourCharId{"NAVI"})
        return false;
    int budlets = 0;
    for (Creature* s = pellet.stickers; s != nullptr; s = s->nextSticker) {
        if (s->objType == ObjectKind::Budl) ++budlets;
    }
    // A tie goes to the budlets. With a carry power of 5, four budlets on the pellet still leave
    // it takeable and five do not; a pellet that needs 6 carriers is refused even with no budlets
    // on it.
    if (budlets >= carryPower || carryPower < pellet.config->minCarriers.value) return false;
    // One collec to a pellet: another one already hanging on rules it out, while the asking collec
    // is skipped.
    for (Creature* s = pellet.stickers; s != nullptr; s = s->nextSticker) {
        if (s->objType == ObjectKind::Teki && s != collec && static_cast<BTeki*>(s)->tekiType == kCollecKind)
            return false;
    }
    // This is what the pellet itself is stuck to, not what sticks to it, so a pellet fixed to
    // something else is refused.
    return pellet.stickTarget == nullptr;
}

namespace {

class TaiCollecTargetPelletAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // The pellet manager's closest search: the nearest pellet it sees and may take, other than the
    // one it lost sight of.
    bool act(BTeki& teki) override {
        if (pelletMgr == nullptr) return false;
        // The conditions are chained by pointers to these locals, so they must all outlive the
        // findClosest call.
        TekiCreaturePointerCondition lostOne(teki.handOverCaptain(BTeki::kRemembered));
        TekiNotCondition notLost(&lostOne);
        TekiCollecTargetPelletCondition takeable(&teki, teki.getParameterI(kCarryPower));
        TekiAndCondition wanted(&takeable, &notLost);
        TekiVisibleCondition visible(&teki);
        TekiAndCondition condition(&visible, &wanted);
        Creature* best = pelletMgr->findClosest(teki.position, &condition);
        if (best == nullptr) return false;
        // The target is overwritten only when a pellet was found. State 4 runs this action too, so
        // a collec already on its way can switch to a closer pellet, while a failed search keeps
        // the old target.
        teki.references[BTeki::kTarget].set(best);
        return true;
    }
};

class TaiCollecVisibleHeightPelletLostAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Gives up a pellet that lies too high. With the collec at height 10 and a visible height of
    // 25, a pellet at 35 is kept and one at 36 is dropped. A target that has gone counts as lost
    // too, with nothing to remember.
    bool act(BTeki& teki) override {
        Creature* target = teki.handOverCaptain(BTeki::kTarget);
        if (target == nullptr) return true;
        if (target->position.y <= teki.position.y + teki.getParameterF(TP::kVisibleHeight)) return false;
        // Remembered before the target is cleared, so that the search in state 3 passes over this
        // pellet instead of choosing it again at once.
        teki.references[BTeki::kRemembered].set(target);
        teki.references[BTeki::kTarget].reset();
        return true;
    }
};

class TaiCollecPelletLostAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Drops a target that is out of sight or no longer takeable. Unlike the height check it does
    // not remember the pellet, so the next search may pick the same one again.
    bool act(BTeki& teki) override {
        Creature* target = teki.handOverCaptain(BTeki::kTarget);
        if (target == nullptr) return true;
        if (TekiVisibleCondition(&teki).satisfy(*target) && carryable(teki, *target)) return false;
        teki.references[BTeki::kTarget].reset();
        return true;
    }
};

class TaiCollecVisibleHeightPelletLostTimerAction final : public TaiTimerAction {
public:
    using TaiTimerAction::TaiTimerAction;
    // Once the timer has run out, the pellet given up for its height may be chosen again. It
    // returns false in either case, so it works in the background of state 3 and does not cause a
    // change of state.
    bool act(BTeki& teki) override {
        if (teki.timers[timer] <= 0.0f) teki.references[BTeki::kRemembered].reset();
        return false;
    }
};

class TaiCollecHoldPelletAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // The move from approaching to holding: kTarget is emptied and kHeld filled. Until the
    // surfaces are within 1 unit it returns false and the approach goes on.
    bool act(BTeki& teki) override {
        Creature* target = teki.handOverCaptain(BTeki::kTarget);
        if (target == nullptr || target->objType != ObjectKind::Pellet) return false;
        if (teki.surfaceDistance(*target) > 1.0f) return false;
        auto& pellet = static_cast<Pellet&>(*target);
        const float r = teki.getBoundingRadius();
        // The direction from pellet to collec, measured from the pellet's own facing. With the
        // pellet facing 0 and the collec straight along +x, atan2 gives a quarter turn. The
        // x-before-z order matches the sine for x and cosine for z used for facings.
        float angle =
            std::atan2(teki.position.x - pellet.position.x, teki.position.z - pellet.position.z) - pellet.faceDirection;
        pellet.slotAngle = ambrel::maths::wrapTurn(angle);
        teki.startStickPart(&pellet, nullptr, Creature::kUnmarkedCarrySlot, 1.0f + r);
        // Sticking can fail, and stickTarget is the proof. The target is then dropped before
        // startPick, so no pick is left open on a pellet the collec does not hold.
        if (teki.stickTarget != &pellet) {
            kLog.print("!TaiCollecHoldPelletAction::act:%08x:startStickTeki:!sticked\n", address(&teki));
            teki.references[BTeki::kTarget].reset();
            return false;
        }
        // Must be paired with finishPick, which letting go and putting the pellet down both call.
        pellet.startPick();
        teki.references[BTeki::kTarget].reset();
        teki.references[BTeki::kHeld].set(&pellet);
        teki.pauseEffect(kTrail, false);
        return true;
    }
};

class TaiCollecCatchingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Takes over the motion speed and fixes it at the rate playing on entry. finish hands it back,
    // and the carrying action claims it again for itself.
    void start(BTeki& teki) override {
        teki.setOptions(BTeki::kManualMotionSpeed);
        teki.manualMotionSpeed = playingSpeed(teki);
    }
    void finish(BTeki& teki) override { teki.clearOptions(BTeki::kManualMotionSpeed); }
};

class TaiCollecCarryingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override { teki.setOptions(BTeki::kManualMotionSpeed); }
    void finish(BTeki& teki) override { teki.clearOptions(BTeki::kManualMotionSpeed); }
    bool act(BTeki& teki) override {
        Pellet* pellet = held(teki);
        // Only logs and waits. Leaving the state when the pellet is gone is the job of
        // TaiCollecPelletDisappearedAction in the same states.
        if (pellet == nullptr) {
            kLog.print("!TaiCollecCarryingAction::act:target==null:%08x\n", address(&teki));
            return false;
        }
        // Enters the collec in the tug of war with the velocity it wants and its carry power, so
        // the action that sets targetVelocity is listed ahead of this one in states 6 and 14.
        pellet->updateTugOfWar(&teki, teki.targetVelocity, std::uint16_t(teki.getParameterI(kCarryPower)));
        const float b = playingSpeed(teki) / BTeki::kMotionFps;
        const Vector3f& v = teki.targetVelocity;
        const float scale = teki.getParameterF(TP::kScale) * teki.personality->getF(TekiPersonality::kSize);
        const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // The legs keep pace with the movement, more slowly for a bigger collec, but never below
        // 10 times b. With b at 1 and scale 2, a speed of 60 plays at 30, while a speed of 12
        // would give 6 and is raised to 10. A zero scale would divide by zero, so it falls back to
        // the minimum.
        teki.manualMotionSpeed = std::max(10.0f * b, scale != 0.0f ? speed * b / scale : 0.0f);
        return false;
    }
};

// The nearest way point of the collec's route group to a position; -1 without one.
int nearestWayPoint(BTeki& teki, const Vector3f& at) {
    RouteMgr* routes = GameCoreSection::routeMgr;
    PathFinder* finder = routes != nullptr ? routes->getPathFinder(teki.routeGroupId) : nullptr;
    if (finder == nullptr) return -1;
    int best = -1;
    float bestDistance = 0.0f;
    // Compares squared distances, height included, which gives the same order without a root. On a
    // tie the lower index stays. Closed way points are not skipped, so the result may be one that
    // is not enabled.
    for (int i = 0; i < finder->count; ++i) {
        const Vector3f d = finder->getWayPoint(i)->position - at;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

class TaiCollecCarryingToNestAction final : public TaiContinuousMotionAction {
public:
    TaiCollecCarryingToNestAction(int next, int motion, int speedIndex)
        : TaiContinuousMotionAction(next, motion), speedIndex(speedIndex) {}
    void start(BTeki& teki) override {
        TaiContinuousMotionAction::start(teki);
        makeRoute(teki);
    }
    // Steers along the route and then straight to the nest entrance. It returns false on every
    // path: arrival is judged by TaiCollecPutAction and blocked routes by
    // TaiCollecRouteImpassableAction.
    bool act(BTeki& teki) override {
        if (!gate(teki)) return false;
        const int count = teki.routeWayPointCount, most = BTeki::kRouteWayPointMax, i = teki.currentWayPoint;
        // The count may be larger than the array, which stores only the first kRouteWayPointMax
        // points. With room for 8 and a count of 12, reaching index 8 plans a new route from where
        // the pellet is now.
        if (count > most && i > most - 1) {
            makeRoute(teki);
            return false;
        }
        const float v = teki.getParameterF(speedIndex);
        // No route, or all of its points passed: head directly for the entrance.
        if (count == 0 || i > count - 1) {
            teki.moveTowards(teki.position, nestEntrance(teki), v);
            return false;
        }
        if (i < 0 || i >= most || teki.routeWayPoints[i] == nullptr) {
            if (i < 0 || i >= most) kTekiLog.print("!getRouteWayPoint:%08x:%d,%d\n", address(&teki), i, teki.tekiType);
            kLog.print("?TaiCollecCarryingToNestAction::act:%08x:wayPoint==null:%d/%d\n", address(&teki), i, count);
            return false;
        }
        Pellet* pellet = held(teki);
        if (pellet == nullptr) {
            kLog.print("?TaiCollecCarryingToNestAction::act:target==null:%08x\n", address(&teki));
            return false;
        }
        // Progress is measured from the pellet, not the collec, because the route was also planned
        // from the pellet's position. The index moves on when moveTowards reports true.
        if (teki.moveTowards(pellet->position, teki.routeWayPoints[i]->position, v)) ++teki.currentWayPoint;
        return false;
    }
    // An index, not a value: the speed is looked up again on each act.
    int speedIndex;

private:
    static void makeRoute(BTeki& teki) {
        // Cleared first, so that any failure below leaves a count of 0. The steering reads that as
        // no route, and TaiCollecRouteImpassableAction reads it as impassable.
        teki.routeWayPointCount = 0;
        teki.currentWayPoint = 0;
        Pellet* pellet = held(teki);
        if (pellet == nullptr) {
            kLog.print("?TaiCollecCarryingToNestAction::makePositionRoute:target==null:%08x\n", address(&teki));
            return;
        }
        const int from = nearestWayPoint(teki, pellet->position);
        const int to = nearestWayPoint(teki, teki.personality->homePosition);
        if (from >= 0 && to >= 0) teki.makeWayPointRoute(from, to, false);
        teki.currentWayPoint = 0;
    }
};

class TaiCollecRouteImpassableAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        const int count = teki.routeWayPointCount, most = BTeki::kRouteWayPointMax, i = teki.currentWayPoint;
        // Having no route at all counts as blocked and sends the collec to circle in state 14.
        if (count == 0) return true;
        // Past the last point, or at the end of the stored part where a new route is about to be
        // made, there is no way point left to be blocked by.
        if ((count > most && i > most - 1) || i > count - 1) return false;
        if (i < 0 || i >= most || teki.routeWayPoints[i] == nullptr) {
            if (i < 0 || i >= most) kTekiLog.print("!getRouteWayPoint:%08x:%d,%d\n", address(&teki), i, teki.tekiType);
            kLog.print("?TaiCollecRouteImpassableAction::act:%08x:wayPoint==null:%d/%d\n", address(&teki), i, count);
            return true;
        }
        // Looks at the current way point only, so one closed further on is noticed when its turn
        // comes.
        return teki.routeWayPoints[i]->enabled == 0;
    }
};

class TaiCollecWinCarryingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // The counterpart of the defeat action: with a pellet in hand exactly one of the two is true,
    // and with none both are false. With a carry power of 5, the fifth budlet means defeat, and
    // dropping back to four means a win.
    bool act(BTeki& teki) override {
        Pellet* pellet = held(teki);
        return pellet != nullptr && carryable(teki, *pellet);
    }
};

class TaiCollecDefeatCarryingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        Pellet* pellet = held(teki);
        return pellet != nullptr && !carryable(teki, *pellet);
    }
};

class TaiCollecLetGoOfPelletAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Succeeds even when nothing was held, so it can be attached to any way out of a state.
    bool act(BTeki& teki) override {
        letGo(teki);
        return true;
    }
    bool actByEvent(TekiEvent& event) override {
        if (event.teki != nullptr) letGo(*event.teki);
        return true;
    }
    // The pellet is fetched before kHeld is cleared, since the reference is the only way to reach
    // it. A second call finds nothing held and returns, so finishPick does not run twice.
    static void letGo(BTeki& teki) {
        Pellet* pellet = held(teki);
        if (pellet == nullptr) return;
        pellet->finishPick();
        teki.endStick();
        teki.references[BTeki::kHeld].reset();
        teki.pauseEffect(kTrail, true);
    }
};

class TaiCollecBeingDraggedAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // The footprints show just while this action's state lasts; finish pauses them on whatever way
    // out is taken.
    void start(BTeki& teki) override { teki.pauseEffect(kFootprints, false); }
    void finish(BTeki& teki) override { teki.pauseEffect(kFootprints, true); }
};

class TaiCollecPelletDisappearedAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        Pellet* pellet = held(teki);
        if (pellet == nullptr) {
            kLog.print("!TaiCollecPelletDisappearedAction::act:target==null:%08x,%d\n", address(&teki), teki.tekiState);
            return true;
        }
        // Tests sight only, not whether the pellet can still be carried, so losing the tug of war
        // does not count as the pellet disappearing.
        if (TekiVisibleCondition(&teki).satisfy(*pellet)) return false;
        kLog.print("!TaiCollecPelletDisappearedAction::act:!condition.satisfy:%08x,%d\n", address(&teki),
                   teki.tekiState);
        teki.references[BTeki::kHeld].reset();
        return true;
    }
};

class TaiCollecPutAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        if (held(teki) == nullptr) {
            kLog.print("!TaiCollecPutAction::act:target==null:%08x\n", address(&teki));
            return false;
        }
        // The margin is two frames of walking, so a single step cannot jump across it: at a speed
        // of 60 and 1/30 second a frame it is 4 units, against a step of 2. Height is ignored.
        return horizontalDistance(teki.position, nestEntrance(teki)) <=
               2.0f * teki.getParameterF(TP::kWalkVelocity) * frameTime();
    }
};

class TaiCollecPuttingPelletAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Ends the pick and the stick, then has the pellet swallowed. kHeld stays set on purpose,
    // because act needs the pellet once the motion is over. The state can also be entered
    // empty-handed, from wandering for example, and then only the dust starts.
    void start(BTeki& teki) override {
        for (int slot : {kBurrowA, kBurrowB}) {
            if (zen::particleGenerator* dust = teki.effect(slot)) dust->position = teki.position;
            teki.pauseEffect(slot, false);
        }
        Pellet* pellet = held(teki);
        if (pellet == nullptr) return;
        pellet->finishPick();
        teki.endStick();
        // Into the mouth; a model without its "slot" part gives none.
        CollPart* mouth = teki.collInfo != nullptr ? teki.collInfo->getSphere(FourCharId{"slot"}) : nullptr;
        InteractSwallow swallow(&teki, 0, mouth);
        pellet->acceptInteraction(swallow);
    }
    void finish(BTeki& teki) override {
        teki.pauseEffect(kBurrowA, true);
        teki.pauseEffect(kBurrowB, true);
    }
    bool act(BTeki& teki) override {
        Pellet* pellet = held(teki);
        // Waits for the end of the motion. Clearing kHeld below makes the rest run once, since
        // later frames find no pellet and return here.
        if (pellet == nullptr || !teki.motionStopped) return false;
        InteractFlick flick(&teki, teki.getParameterF(TP::kUpperFlickPower), 0.0f, InteractFlick::kOwnFacing);
        teki.flickUpper(flick);
        InteractKill kill(&teki, 0);
        pellet->acceptInteraction(kill);
        teki.references[BTeki::kHeld].reset();
        teki.pauseEffect(kTrail, true);
        return false;
    }
};

class TaiCollecImpassableAction final : public TaiAction {
public:
    // The inner watch gets the same next state, but only its start and act are forwarded, and this
    // class decides when start goes through.
    TaiCollecImpassableAction(int next, int timer, float period, float distance)
        : TaiAction(next), watch(next, timer, period, distance) {}
    void start(BTeki& teki) override {
        // The watch runs on across wandering, approaching and carrying.
        if (teki.returnState == 3 || teki.returnState == 4 || teki.returnState == 6) return;
        watch.start(teki);
    }
    bool act(BTeki& teki) override { return watch.act(teki); }
    TaiImpassableAction watch;
};

class TaiCollecRoundCarryAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Starts half a turn from the facing, so the collec sets off backwards with its pellet.
    void start(BTeki& teki) override { teki.targetDirection = teki.faceDirection + kPi; }
    bool act(BTeki& teki) override {
        // Turning at a steady rate while walking at a steady speed draws a circle of radius speed
        // over turn rate: 60 units a second at 2 radians a second gives 30. The angle grows
        // without wrapping, which sine and cosine accept.
        teki.targetDirection += teki.getParameterF(TP::kTurnVelocity) * frameTime();
        const float d = teki.targetDirection, walk = teki.getParameterF(TP::kWalkVelocity);
        teki.targetVelocity = Vector3f{std::sin(d) * walk, 0.0f, std::cos(d) * walk};
        return false;
    }
};

class TaiCollecPelletStartContainerizedAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        Pellet* pellet = held(teki);
        if (pellet == nullptr) {
            kLog.print("!TaiCollecPelletStartContainerizedAction::act:target==null:%08x\n", address(&teki));
            return true;
        }
        // The pellet has reached its goal with the collec still on it. Only the trail stops here;
        // the stick and kHeld are left alone for state 11 to wait on.
        if (pellet->getStateId() != PelletStateId::kGoal) return false;
        teki.pauseEffect(kTrail, true);
        return true;
    }
};

class TaiCollecPelletFinishContainerizedAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        // Does not end the stick itself but waits until it has been ended, and only then forgets
        // the pellet. It is the sole action of state 11, so the collec stays there until that
        // happens.
        if (teki.stickTarget != nullptr) return false;
        teki.references[BTeki::kHeld].reset();
        return true;
    }
};

class TaiCollecGetOutAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // The climbing-out dust, on the motion's first cue.
    bool act(BTeki& teki) override {
        // These two effects are started without a slot, so unlike the four from the strategy's
        // start they are not paused or moved afterwards.
        if ((teki.keyBits & (1u << 1)) != 0) {
            teki.startEffect(kGetOutDustA, teki.position);
            teki.startEffect(kGetOutDustB, teki.position);
        }
        return false;
    }
};

// Falls back to height 0 when there is no map.
float groundBelow(BTeki& teki) {
    return mapMgr != nullptr ? mapMgr->getMinY(teki.position.x, teki.position.z, true) : 0.0f;
}

class TaiCollecFallingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override { return teki.position.y < groundBelow(teki) + 10.0f; }
};

class TaiCollecDeadFallingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Like the ordinary landing check, but only when the bounce would use up the remaining health.
    // With a bouncing damage of 50, a health of 50 dies and 51 survives. It is listed before the
    // ordinary check in state 12, because both can be true in the same frame.
    bool act(BTeki& teki) override {
        return teki.health <= teki.getParameterF(kBouncingDamage) && teki.position.y < groundBelow(teki) + 10.0f;
    }
};

class TaiCollecStrategy final : public TaiStrategy {
public:
    // Fifteen states, 0 to 14; adding one means raising the count. Values fetched with p.getF are
    // fixed when the strategy is built, whereas actions that call getParameterF read them as they
    // run. Several action objects are shared between states.
    explicit TaiCollecStrategy(TekiParameters& p) : TaiStrategy(15, 3) {
        auto* dead = tekiNew<TaiDeadAction>(0);
        auto* smashed = tekiNew<TaiSmashedAction>(1);
        auto* flick = tekiNew<TaiFlickAction>(2);
        auto* damage = tekiNew<TaiSimultaneousDamageAction>(-1);
        auto* stop = tekiNew<TaiStopMoveAction>(-1);
        auto* target = tekiNew<TaiCollecTargetPelletAction>(4);
        auto* impassable =
            tekiNew<TaiCollecImpassableAction>(8, 0, p.getF(kImpassablePeriod), p.getF(kImpassableDistance));
        auto* letGo = tekiNew<TaiCollecLetGoOfPelletAction>(-1);
        // Pairs a reason to leave with letting go of the pellet. States where a pellet is held use
        // these versions; states 3 and 4, where none is held, use the bare actions.
        const auto dep = [letGo](int next, TaiAction* gate) { return tekiNew<TaiDependenceAction>(next, letGo, gate); };
        auto* depDead = dep(0, dead);
        auto* depSmashed = dep(1, smashed);
        auto* depFlick = dep(2, flick);
        auto* depGone = dep(3, tekiNew<TaiCollecPelletDisappearedAction>(-1));
        auto* containerized = tekiNew<TaiCollecPelletStartContainerizedAction>(11);
        auto* defeat = tekiNew<TaiCollecDefeatCarryingAction>(7);
        auto* carrying = tekiNew<TaiCollecCarryingAction>(-1);
        auto* watch = tekiNew<TaiTypeNaviWatchResultOnAction>(-1);
        // Cleared together in state 9, while the collec is underground, and set again in state 10.
        // A change to one side must be made to the other.
        const unsigned hidden = BTeki::kVisible | BTeki::kShadow | BTeki::kCollision;
        auto* legs = tekiNew<TaiCollecLegEffectAction>(-1);
        setState(0, tekiState({stop, tekiNew<TaiStartDyingAction>(-1), tekiNew<TaiDyingAction>(-1, kDead)}));
        setState(1, tekiState({stop, tekiNew<TaiLifeDamageAction>(-1, p.getF(kPressedDamage)),
                               tekiNew<TaiDamagingAction>(3, kDamage)}));
        setState(2, tekiState({stop, dead, damage, tekiNew<TaiFlickingAction>(3, kFlick)}));
        setState(3, tekiState({dead, smashed, flick, damage, target,
                               tekiNew<TaiRandomWanderingRouteAction>(-1, kMove1, p.getF(TP::kWalkVelocity)),
                               tekiNew<TaiHeadOnCollisionAvoidanceAction>(-1, 50.0f), impassable, legs,
                               tekiNew<TaiCollecVisibleHeightPelletLostTimerAction>(-1, 1, 15.0f, 0.0f)}));
        // The height check comes before the general lost check, which clears the target without
        // remembering it; the other way round, a pellet that is too high could be forgotten and
        // chosen again.
        setState(4, tekiState({dead, smashed, flick, damage, tekiNew<TaiCollecVisibleHeightPelletLostAction>(3),
                               tekiNew<TaiCollecPelletLostAction>(3), tekiNew<TaiCollecTargetPelletAction>(-1),
                               tekiNew<TaiTracingAction>(-1, kMove1, p.getF(TP::kRunVelocity)), legs, impassable,
                               tekiNew<TaiCollecHoldPelletAction>(5)}));
        // Grabbing: the key on bit 5 of the motion leads on to dragging in state 6.
        setState(5, tekiState({stop, depDead, depSmashed, depFlick, depGone, damage,
                               tekiNew<TaiAnimationKeyAction>(6, 1u << 5), tekiNew<TaiMotionAction>(-1, kMove2),
                               tekiNew<TaiCollecCatchingAction>(-1), watch}));
        // Dragging home. Ways out: 11 when the pellet reaches its goal, 7 when the budlets are too
        // strong, 8 at the nest or when stuck, 14 when the route is blocked, besides death,
        // pressing, flicking and a vanished pellet.
        setState(6, tekiState({containerized, depDead, depSmashed, depFlick, depGone, damage, defeat,
                               tekiNew<TaiCollecPutAction>(8),
                               tekiNew<TaiCollecCarryingToNestAction>(8, kMove2, TP::kWalkVelocity),
                               tekiNew<TaiCollecRouteImpassableAction>(14), carrying, dep(8, impassable), watch}));
        setState(7, tekiState({containerized, depDead, depSmashed, depFlick, depGone, damage,
                               dep(4, tekiNew<TaiCollecWinCarryingAction>(-1)),
                               tekiNew<TaiCollecBeingDraggedAction>(-1), tekiNew<TaiMotionAction>(-1, kType1)}));
        // Putting down and burrowing, then 9 underground at the nest position until the timer
        // ends, then 10 to climb out and wander again.
        setState(8, tekiState(
                        {stop, tekiNew<TaiCollecPuttingPelletAction>(-1), tekiNew<TaiMotionAction>(9, kType3), watch}));
        setState(
            9, tekiState({tekiNew<TaiMoveNestPositionAction>(-1), stop, tekiNew<TaiSetOptionAction>(-1, hidden, false),
                          tekiNew<TaiTimerAction>(10, 1, p.getF(kUndergroundPeriod), p.getF(kUndergroundPeriodRate))}));
        setState(10, tekiState({stop, dead, tekiNew<TaiMotionAction>(3, kType2), tekiNew<TaiCollecGetOutAction>(-1),
                                tekiNew<TaiSetOptionAction>(-1, hidden, true)}));
        setState(11, tekiState({tekiNew<TaiCollecPelletFinishContainerizedAction>(12)}));
        // Falling after the pellet was taken in: spins and cries until near the ground, then dies
        // in 0 or bounces in 13, which charges the bouncing damage.
        setState(12, tekiState({damage, tekiNew<TaiFinishMotionAction>(-1),
                                tekiNew<TaiRotatingAction>(-1, p.getF(kFallingRotationVelocity)),
                                tekiNew<TaiCollecDeadFallingAction>(0), tekiNew<TaiCollecFallingAction>(13),
                                tekiNew<TaiPlaySoundAction>(-1, kCryingSound)}));
        setState(13, tekiState({stop, tekiNew<TaiLifeDamageAction>(-1, p.getF(kBouncingDamage)),
                                tekiNew<TaiMotionAction>(3, kType4)}));
        // Circles with the pellet while the route is blocked. If nothing else ends it, the timer
        // runs for the impassable period, and the collec lets go and burrows in state 8.
        setState(14, tekiState({containerized, depDead, depSmashed, depFlick, depGone, damage, defeat,
                                tekiNew<TaiCollecRoundCarryAction>(-1), carrying,
                                dep(8, tekiNew<TaiTimerAction>(-1, 1, p.getF(kImpassablePeriod), 0.0f))}));
    }
    void start(BTeki& teki) override {
        for (int slot = kBurrowA; slot <= kFootprints; ++slot) {
            // All four start paused, and the actions switch them on when needed. An effect that
            // could not be started is skipped.
            if (teki.startEffect(kSlotEffects[slot], Vector3f{}, slot) != nullptr) teki.pauseEffect(slot, true);
        }
        TaiStrategy::start(teki);
        // Done after the base start, so the option is off whatever that set.
        teki.clearOptions(BTeki::kContactTarget);
    }
    // The footprints at the collec and the trail at the pellet it holds, neither shown on water.
    void placeEffects(BTeki& teki) override {
        // A missing first slot is taken to mean that the effects were not started, and nothing is
        // placed.
        if (teki.effect(kBurrowA) == nullptr) return;
        if (zen::particleGenerator* prints = teki.effect(kFootprints)) {
            prints->position = teki.position;
            showOffWater(*prints, teki);
        }
        Pellet* pellet = held(teki);
        zen::particleGenerator* trail = teki.effect(kTrail);
        // With nothing held the trail stays where it was; it is already paused by whichever action
        // gave the pellet up.
        if (pellet == nullptr || trail == nullptr) return;
        trail->position = pellet->position;
        showOffWater(*trail, *pellet);
    }
};

}  // namespace

TekiStrategy* makeCollecStrategy(TekiParameters& parameters) { return tekiNew<TaiCollecStrategy>(parameters); }
