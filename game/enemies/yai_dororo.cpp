// The dororo: born with a birth motion, it walks the map's route toward the nearest Onion and
// barks there; it barks at buried sprouts on its way, kills what touches it, slows down as Budlets
// cling to it and throws them off.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_kinds.h"
#include "game/enemies/yai_strategy.h"
#include "game/enemies/yai_world.h"
#include "game/screens/particle_generator.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"

using namespace yai;
using TP = TekiParameters;

namespace {

// Runs the dororo as a table of numbered states, each a row of small actions, where a finished
// action can hand over to another state. It is set up, plays its birth, then walks way points
// until it is close to an Onion, barks there, waits, and goes after Budlets in view or starts
// over. Barking at sprouts, throwing off Budlets and dying branch off from that path. One strategy
// object can serve several dororos, so timers, the way point index and the gravity step are kept
// in each enemy's own work area, not in the actions.
const ambrel::ModuleLog kLog{"TAIdororo"};
const ambrel::ModuleLog kMoveLog{"TAIAmove"};

constexpr float kMapRadius = 64.0f;
constexpr int kResultFlag = 40;     // the dororo's line on the results screen
constexpr float kBarkAfter = 4.0f;  // seconds with sprouts near
constexpr float kGravity = 0.98f;
constexpr int kSlowestAt = 52, kSlowest = 53, kWait = 54;  // float parameters

// The dororo's effect set: slot, effect, part, whether it follows the part (slot 5 is moved by the
// strategy's step instead).
struct DororoEffect {
    int slot;
    int effect;
    FourCharId part;
    bool follows;
};
// Slots 0 to 6 appear once each; two rows with the same slot would make the later one overwrite
// the earlier one's effect.
constexpr DororoEffect kDororoEffects[] = {
    {0, 157, FourCharId{"leye"}, true}, {1, 157, FourCharId{"reye"}, true}, {6, 175, FourCharId{"kb01"}, true},
    {2, 171, FourCharId{"kb01"}, true}, {3, 172, FourCharId{"kb01"}, true}, {5, 174, FourCharId{"kb01"}, false},
    {4, 173, FourCharId{"mn01"}, true},
};

// A part the dororo's model must have: without it the model is broken.
CollPart* requiredPart(BTeki& teki, FourCharId id) {
    CollPart* p = part(teki, id);
    // A missing part is only logged; null still goes back to the caller.
    if (p == nullptr) {
        const std::uint32_t v = id.value;
        kLog.error("CollPart [%c%c%c%c] is not found.\n", char(v >> 24), char(v >> 16), char(v >> 8), char(v));
    }
    return p;
}

// Starts the effect set anew (the slots are overwritten, not finished); without a model none.
void createDororoEffects(BTeki& teki) {
    if (teki.collInfo == nullptr) return;
    for (const FourCharId id : {FourCharId{"leye"}, FourCharId{"reye"}, FourCharId{"kb01"}, FourCharId{"mn01"}})
        requiredPart(teki, id);
    for (const DororoEffect& e : kDororoEffects) {
        CollPart* p = part(teki, e.part);
        teki.effects[e.slot] = nullptr;
        zen::particleGenerator* g = teki.startEffect(e.effect, p->centre, e.slot);
        // The generator gets the address of the centre, not a copy, so the effect moves with the
        // part. The part must therefore live as long as the generator uses it.
        if (g != nullptr && e.follows) g->followed = &p->centre;
    }
}

// Goes through all the enemy's slots, not just those in kDororoEffects. Callers that renew the set
// run this first, because createDororoEffects overwrites the slots.
void finishDororoEffects(BTeki& teki) {
    for (int slot = 0; slot < BTeki::kEffectSlots; ++slot) teki.finishEffect(slot);
}

// An effect at a part when the enemy has it.
void effectAt(BTeki& teki, int effect, FourCharId id) {
    if (CollPart* p = part(teki, id); p != nullptr) teki.startEffect(effect, p->centre);
}

// A hand coming down near the ground: a splash on water, dust elsewhere; the pads feel every step.
void dororoFootStep(BTeki& teki, CollPart* p) {
    constexpr int kStepRumble = 10;
    if (p == nullptr) return;
    const float g = groundHeight(p->centre.x, p->centre.z);
    // At 30 or more above the ground the step is only felt: a hand at 130 over ground at 100
    // rumbles, while one at 129 also gets the splash or dust and its sound.
    if (p->centre.y - g >= 30.0f) {
        teki::rumbleNear(kStepRumble, p->centre);
        return;
    }
    const Vector3f q{p->centre.x, g, p->centre.z};
    const CollTriangle* under = mapMgr != nullptr ? mapMgr->getGroundTriangle(q.x, q.z) : nullptr;
    // The surface attribute sits in the top three bits of the map code. The unsigned cast makes
    // the shift bring in zeros, so the result is 0 to 7: 0xC0000000 gives 6. With no triangle
    // below, the step counts as dry.
    if (under != nullptr && (static_cast<std::uint32_t>(under->mapCode) >> 29) == BTeki::kWaterAttribute) {
        teki.startEffect(85, q);
        teki.playSound(20);
    } else {
        teki.startEffect(67, q);
        teki.playSound(150);
    }
    teki::rumbleNear(kStepRumble, p->centre);
}

class TAIAinitDororo final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        teki.mapRadius = kMapRadius;
        // nearestWayPoint() looks up the path finder by this id, so it has to be set before state
        // 3 makes its first route.
        teki.routeGroupId = FourCharId{"test"};
        // Collision stays off through the birth; TAIAbirthDororo switches it on when its motion
        // has ended.
        clearFlag(teki, BTeki::kCollision);
        work(teki).barkTime = 0.0f;
    }
    bool act(BTeki& /*teki*/) override {
        kLog.print("INIT FINISH \n");
        return true;
    }
};

class TAIAbirthDororo final : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        createDororoEffects(teki);
        // Must follow createDororoEffects, which fills slot 5. The effect is held until act() sees
        // the birth motion end.
        teki.pauseEffect(5, true);
        kLog.print("BIRTH !!! $$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$\n");
        for (int i = 0; i < 3; ++i) kLog.print("BIRTH !!! \n");
    }
    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo) || motionRunning(teki)) return false;
        setFlag(teki, BTeki::kCollision);
        teki.targetVelocity = teki.velocity = Vector3f{};
        // From here the mover no longer pulls the enemy down. TAIAgravityDororo does it instead,
        // so each state entered after the birth needs that action in its row.
        teki.flags = (teki.flags & ~kLanded) | kNoGravity;
        teki.pauseEffect(5, false);
        return true;
    }
};

// The dororo's own gravity while the mover's is off.
class TAIAgravityDororo final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // The step is worked out once, on entering a state, and reused until the next start. With a
    // frame time of 1/30 it is 0.98 / 30, about 0.033.
    void start(BTeki& teki) override { work(teki).gravityStep = kGravity * frameTime(); }
    bool act(BTeki& teki) override {
        const float above = teki.position.y - groundHeight(teki.position.x, teki.position.z);
        // Above the ground the fall speeds up by one step each time: from rest about -0.033,
        // -0.065, -0.098. At or below ground height the vertical speed becomes 0, which also
        // cancels any upward speed. Returning false keeps this action from ending a state.
        teki.targetVelocity.y = above > 0.0f ? teki.targetVelocity.y - work(teki).gravityStep : 0.0f;
        teki.velocity.y = teki.targetVelocity.y;
        return false;
    }
};

// The time with sprouts near adds up once per sprout in sight: the more sprouts, the sooner it barks.
class TAIAcheckBarkDororo final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        TekiYaiWork& w = work(teki);
        const float range = paramF(teki, TP::kVisibleRange);
        eachSprout([&](ItemCreature& sprout) {
            // Four sprouts in range add four frame times per step, so the limit of 4 seconds is
            // passed after about one second. With no sprout in range the sum stands still; it is
            // not reset.
            if (distance(sprout.position, teki.position) < range) w.barkTime += frameTime();
        });
        if (w.barkTime <= kBarkAfter) return false;
        // Cleared only when the bark is due, so the next one needs a full count again.
        w.barkTime = 0.0f;
        return true;
    }
};

class TAIAbarkDororo final : public TAIAmotionLoop {
public:
    static constexpr int kBarkVibration = 3, kBarkRumble = 5;
    using TAIAmotionLoop::TAIAmotionLoop;
    // The sprouts in sight jump out of the ground as Budlets and run about.
    static void startleSprouts(BTeki& teki) {
        Creature* captain = closestNavi(teki);
        // The sprouts are gathered before any is startled, since startling turns them into Budlets
        // and would change the set while the loop runs over it.
        const CreatureSnapshot near(CreatureSnapshot::SproutsNear{teki, paramF(teki, TP::kVisibleRange)});
        for (Creature* sprout : near) {
            kLog.print("Bikkuri %08x \n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(sprout)));
            InteractBikkuri startle(captain);
            sprout->acceptInteraction(startle);
        }
    }
    bool act(BTeki& teki) override {
        // The bark takes effect at key 1 of the motion, not when the state starts, so sound,
        // shaking and startled sprouts match the animation. States 9 and 10 both use this.
        if (teki.lastKey == 1) {
            kLog.print("BARK! \n");
            startleSprouts(teki);
            for (int effect : {163, 164, 165}) effectAt(teki, effect, FourCharId{"mn01"});
            // The old effects are finished before the new set is made; otherwise their slots would
            // be overwritten while they still ran.
            finishDororoEffects(teki);
            createDororoEffects(teki);
            teki::shakeCamera(kBarkVibration, teki.position);
            teki.playSound(151);
            teki::rumbleNear(kBarkRumble, teki.position);
        }
        return TAIAmotionLoop::act(teki);
    }
};

class TAIAwaitDororo final : public TAIAwait {
public:
    using TAIAwait::TAIAwait;
    void start(BTeki& teki) override {
        TAIAwait::start(teki);
        const float w = paramF(teki, kWait);
        // Drawn once per wait, so the length stays fixed while it runs. A parameter of 2 with a
        // random fraction of 0.5 gives 3 seconds.
        work(teki).aiPeriod = w + w * randomFraction();
    }
    // Answers with the drawn length, not the 0.0f given to the constructor. The dying action
    // writes the same aiPeriod field for its own use.
    float getPeriod(BTeki& teki) override { return work(teki).aiPeriod; }
};

class TAIAgoGoalPath : public TAIAgoTargetPriorityFaceDir {
public:
    using TAIAgoTargetPriorityFaceDir::TAIAgoTargetPriorityFaceDir;
};

// Walks from way point to way point: wayPointIndex says which one is next and targetPosition where
// it lies. At the end of a route a new one is made from where the enemy then stands, and the walk
// ends only when makeGoalRoute() reports the Onion in reach. With three points the index runs 0,
// 1, 2, and on reaching 3 goes back to 0 with a new route.
class TAIAgoGoalPathDororo final : public TAIAgoGoalPath {
public:
    using TAIAgoGoalPath::TAIAgoGoalPath;

    void start(BTeki& teki) override {
        // makeGoalRoute() picks its target by this index, so it is cleared first.
        work(teki).wayPointIndex = 0;
        // The result is not used: a dororo that is already near the Onion finds that out in act(),
        // after reaching its first point.
        makeGoalRoute(teki);
        TAIAreserveMotion::start(teki);
        teki.flags |= kKeepFacing;
    }

    bool arrived(BTeki& teki) override {
        const int i = work(teki).wayPointIndex;
        // The range is checked before the index is used on the array. A bad index counts as
        // arrived, which lets act() move on instead of walking toward nothing.
        if (i < 0 || i > BTeki::kRouteWayPointMax) {
            ambrel::ModuleLog{"teki"}.print("!getRouteWayPoint:%08x:%d,%d\n",
                                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&teki)), i,
                                            teki.tekiType);
            kMoveLog.print("path is none. \n");
            return true;
        }
        // An index just past the array or an empty slot also counts as arrived, so act() steps to
        // the next point or makes a new route.
        if (i >= BTeki::kRouteWayPointMax || teki.routeWayPoints[i] == nullptr) {
            kMoveLog.print("path is none. \n");
            return true;
        }
        // Arrived once the enemy's body reaches into the way point's own circle.
        return distance(teki.position, teki.targetPosition) <= teki.getCentreRadius() + teki.routeWayPoints[i]->width;
    }

    // The slowdown grows with the clinging Budlets up to a limit. With parameter 52 at 20,
    // parameter 53 at 0.5 and a walking speed of 40, ten Budlets give 40 * 0.75 = 30, and twenty
    // or more give 20. A limit of 0 or less applies the full slowdown at once and avoids dividing
    // by zero.
    float getSpeed(BTeki& teki) override {
        const float n = float(countStuckBudl(teki));
        const float at = paramF(teki, kSlowestAt);
        const float share = at > 0.0f ? std::min(1.0f, n / at) : 1.0f;
        return (1.0f - paramF(teki, kSlowest) * share) * paramF(teki, TP::kWalkVelocity);
    }

    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo)) return false;
        if (!arrived(teki)) {
            turnAndMoveToward(teki, teki.targetPosition.x, teki.targetPosition.z, getSpeed(teki),
                              paramF(teki, TP::kTurnVelocity));
            return false;
        }
        TekiYaiWork& w = work(teki);
        w.wayPointIndex += 1;
        // Two limits apply: the size of the array and the length of this route, which may be
        // shorter.
        if (w.wayPointIndex >= BTeki::kRouteWayPointMax || w.wayPointIndex >= teki.routeWayPointCount) {
            w.wayPointIndex = 0;
            if (!makeGoalRoute(teki)) return false;
            kMoveLog.print("GOAL! \n");
            return true;
        }
        WayPoint* point = teki.routeWayPoints[w.wayPointIndex];
        // The index stays on the empty slot; at the next step arrived() reports it as reached and
        // the walk moves on.
        if (point == nullptr) return false;
        if (point->enabled != 0) {
            teki.targetPosition = point->position;
            return false;
        }
        // The index has already moved on, so index - 1 is the point just reached and index - 2 the
        // one before it. Having reached point 3 with point 4 switched off, the enemy turns back to
        // point 2.
        const int back = w.wayPointIndex - 2;
        // Happens when point 1 is switched off: only point 0 has been reached, so there is none to
        // go back to, and the enemy heads for the switched-off point.
        if (back < 0) {
            kMoveLog.print("WARNING! generator position is wrong.\n");
            teki.targetPosition = point->position;
        } else if (WayPoint* earlier = teki.routeWayPoints[back]; earlier != nullptr && earlier->enabled != 0) {
            kMoveLog.print("newTableIndex! \n");
            w.wayPointIndex = back;
            teki.targetPosition = earlier->position;
        } else {
            kMoveLog.print("STALL!\n");
            // With the earlier point unusable too, the enemy keeps heading for the switched-off
            // one.
            teki.targetPosition = point->position;
        }
        return false;
    }

    // The route toward the nearest Onion; true once the last way point is within reach of it.
    static bool makeGoalRoute(BTeki& teki) {
        Creature* goal = itemMgr == nullptr ? nullptr : itemMgr->nearestOfKind(ItemMgr::kGoal, [&teki](Creature& item) {
            return octagonalDistance(teki.position, item.position);
        });
        if (goal == nullptr) {
            kMoveLog.print("PATH ERROR! Goal is not found.\n");
            teki.routeWayPointCount = 1;
            // Its own position as target makes arrived() true at once, so act() comes back here
            // step after step and looks for an Onion again.
            teki.targetPosition = teki.position;
            return false;
        }
        // Either index is -1 when there is no path finder or no switched-on point.
        const int from = nearestWayPoint(teki, teki.position), to = nearestWayPoint(teki, goal->position);
        teki.makeWayPointRoute(from, to, false);
        if (teki.routeWayPointCount < 1) {
            teki.targetPosition = teki.position;
            return false;
        }
        // Relies on the count check above: with a count of 0 the upper bound would be -1, below
        // the lower one, which std::clamp does not allow.
        const int i = std::clamp(work(teki).wayPointIndex, 0, teki.routeWayPointCount - 1);
        // A route holds only way points; one without any keeps the enemy where it is.
        if (teki.routeWayPoints[i] == nullptr) {
            teki.targetPosition = teki.position;
            return false;
        }
        teki.targetPosition = teki.routeWayPoints[i]->position;
        // Only a route of a single point can end the walk; a longer one still has points to visit.
        if (teki.routeWayPointCount != 1) return false;
        // Measured from the enemy itself, not from the way point. With a range of 150, a dororo at
        // 149 is done and one at 150 walks on.
        if (distance(teki.position, goal->position) < paramF(teki, TP::kDangerTerritoryRange)) {
            kMoveLog.print("Goal \n");
            return true;
        }
        kMoveLog.print("yet \n");
        return false;
    }

    static int nearestWayPoint(BTeki& teki, const Vector3f& at) {
        RouteMgr* routes = GameCoreSection::routeMgr;
        PathFinder* finder = routes != nullptr ? routes->getPathFinder(teki.routeGroupId) : nullptr;
        if (finder == nullptr) return -1;
        int best = -1;
        float bestDistance = 0.0f;
        for (int i = 0; i < finder->count; ++i) {
            // Only a switched-on point counts: a sleeping Onion's point is off the routes.
            if (finder->getWayPoint(i)->enabled == 0) continue;
            const float d = distance(finder->getWayPoint(i)->position, at);
            // The first switched-on point is taken at any distance, later ones only if strictly
            // nearer, so on a tie the lower index wins.
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    }
};

class TAIAflickingDororo final : public TAIAflicking {
public:
    using TAIAflicking::TAIAflicking;
    void start(BTeki& teki) override {
        TAIAflicking::start(teki);
        noteMeeting(teki, kResultFlag);
    }
    bool act(BTeki& teki) override {
        if (teki.lastKey == 1) teki.playSound(153);
        return TAIAflicking::act(teki);
    }
};

class TAIAdyingDororo final : public TAIAdying {
public:
    using TAIAdying::TAIAdying;
    void start(BTeki& teki) override {
        effectAt(teki, 162, FourCharId{"kb01"});
        effectAt(teki, 166, FourCharId{"mn01"});
        TAIAdying::start(teki);
        finishDororoEffects(teki);
        createDororoEffects(teki);
        work(teki).aiTimer = 0.0f;
        // Seconds between the end of the death motion and the final clean-up; act() starts
        // counting only once collision is off.
        work(teki).aiPeriod = 4.0f;
    }
    bool act(BTeki& teki) override {
        if (teki.lastKey == 1) teki.playSound(152);
        // The collision flag makes this block run once: it is still set when the motion ends, and
        // the block clears it. The timer starts in that same step.
        if (!motionRunning(teki) && (teki.options & BTeki::kCollision) != 0) {
            // The eyes and slots 3 and 5 go out now; slots 2, 4 and 6 are left until the timer has
            // run out.
            for (int slot : {0, 1, 5, 3}) teki.finishEffect(slot);
            teki.playSound(155);
            clearFlag(teki, BTeki::kAlive | BTeki::kCollision);
        }
        if ((teki.options & BTeki::kCollision) != 0) return true;
        TekiYaiWork& w = work(teki);
        w.aiTimer += frameTime();
        if (w.aiTimer > w.aiPeriod) {
            if (!motionRunning(teki)) finishDying(teki);
            finishDororoEffects(teki);
        }
        return true;
    }
};

// The pellet the dororo becomes (set up for state 8, which no transition enters): once the motion
// has played, it throws off what clings to it and leaves play as its kind's pellet.
class TAIAtransformationDororo final : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        clearFlag(teki, BTeki::kAlive | BTeki::kLifeGauge);
        teki.playSound(152);
    }
    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo) || teki.lastKey != 0) return true;
        // Clinging Budlets are thrown off first, while the enemy is still alive and in play.
        flickAll(teki);
        clearFlag(teki, BTeki::kAlive | BTeki::kCollision);
        // The death at the step's end makes the kind's pellet, tells the generator and leaves play.
        die(teki);
        finishDororoEffects(teki);
        teki.playSound(155);
        return true;
    }
};

// The order counts: hand() takes 0 as the left and 1 as the right. The dust action uses the same
// array.
constexpr FourCharId kHands[] = {FourCharId{"lhnd"}, FourCharId{"rhnd"}};

class TAIdororoStrategy final : public YaiStrategy {
public:
    // The row numbers are the states that the actions' first constructor arguments name, as with
    // init{2} leading to the birth row, so moving a row means changing those arguments too.
    TAIdororoStrategy() : YaiStrategy(12, 1) {
        setActions(0, dying, stop, dust, gravity);
        setActions(1, init);
        setActions(2, killTouch, dust, birth);
        setActions(3, damage, deadCheck, checkBark, killTouch, goGoal, flickCheck, dust, gravity);
        setActions(4, flicking, dust, gravity);
        setActions(5, stop, damage, deadCheck, checkBark, killTouch, wait, flickCheck, dust, gravity);
        // A branching state: with a Budlet in view the dororo goes on to state 7 and chases it,
        // otherwise to state 11, whose motion leads back to the wait in state 5.
        setActions(6, gravity, visibleBudl, noReaction);
        setActions(7, gravity, damage, deadCheck, killTouch, goBudl, flickCheck, dust);
        setActions(8, gravity, transformation, stop, dust);
        setActions(9, gravity, damage, deadCheck, killTouch, barkAtGoal, dust, stop);
        // Entered from the walk or the wait, the two rows with checkBark, so its bark ends with
        // kReturnState and not with a fixed state.
        setActions(10, gravity, damage, deadCheck, killTouch, barkAtSprouts, dust, stop);
        setActions(11, gravity, stop, damage, deadCheck, killTouch, nobody, dust);
    }

    // The mouth's effects point back along it and drift with the body.
    void act(BTeki& teki) override {
        YaiStrategy::act(teki);
        CollPart* mouth = part(teki, FourCharId{"kb01"});
        if (mouth == nullptr) return;
        const Vector3f a = partAxis(*mouth, 0);
        const Vector3f back = a * -1.0f;
        const struct {
            int slot;
            float drift;
            bool points;
        } kSlots[] = {{2, 0.035f, true}, {3, 0.035f, true}, {6, 0.0175f, true}, {4, 0.01f, false}};
        for (const auto& s : kSlots) {
            zen::particleGenerator* g = teki.effect(s.slot);
            if (g == nullptr) continue;
            if (s.points) g->emitDirection = back;
            // Set anew each step, so it keeps up with changes in speed. A velocity of 100 gives
            // 3.5 for slots 2 and 3, 1.75 for slot 6 and 1 for slot 4.
            g->drift = teki.velocity * s.drift;
        }
        // Slot 5 does not follow its part, so it is placed here, ahead of the centre along the
        // axis by 16 times the axis vector.
        if (zen::particleGenerator* g = teki.effect(5)) g->position = mouth->centre + a * 16.0f;
    }
    // The hands of the dororo that started last; its model must have them.
    void start(BTeki& teki) override {
        YaiStrategy::start(teki);
        // Without a model the kept hands still belong to the earlier dororo, and hand() looks up
        // this one's parts itself.
        if (teki.collInfo == nullptr) return;
        leftHandPart = requiredPart(teki, kHands[0]);
        rightHandPart = requiredPart(teki, kHands[1]);
        handsOf = &teki;
    }
    // The hands' steps: 0 the left, 1 the right, 2 both. The hands kept are those of the dororo that
    // started last; another dororo steps with its own.
    void createEffect(BTeki& teki, int key) override {
        if (key == 0 || key == 2) dororoFootStep(teki, hand(teki, 0));
        if (key == 1 || key == 2) dororoFootStep(teki, hand(teki, 1));
    }
    // May return null when the model lacks the hand; dororoFootStep() then does nothing.
    CollPart* hand(BTeki& teki, int side) {
        if (&teki != handsOf) return part(teki, kHands[side]);
        return side == 0 ? leftHandPart : rightHandPart;
    }

    CollPart* leftHandPart = nullptr;
    CollPart* rightHandPart = nullptr;
    // Only compared by address, never followed.
    const BTeki* handsOf = nullptr;  // the dororo the two hands belong to

    TAIAdyingDororo dying{-1, 0};
    TAIAstop stop{-1};
    TAIAeffCloudOfDust dust{-1, kHands, 2, -0.1f, 120, -1, -1, true};
    TAIAgravityDororo gravity{-1};
    TAIAinitDororo init{2};
    TAIAkillTouchBudl killTouch{8};
    // State 3 comes next, and the motion played is number 10. A first argument of -1, as in the
    // dying action, names no next state.
    TAIAbirthDororo birth{3, 10};
    TAIAdamage damage{-1, true};
    TAIAdeadCheck deadCheck{0};
    TAIAcheckBarkDororo checkBark{10};
    TAIAgoGoalPathDororo goGoal{9, 6};
    TAIAflickCheck flickCheck{4, -1};
    TAIAflickingDororo flicking{TaiAction::kReturnState, 9};
    TAIAwaitDororo wait{6, 2, 0.0f};
    TAIAvisibleBudl visibleBudl{7};
    TAIAnoReaction noReaction{11};
    TAIAgoTargetBudl goBudl{3, 6};
    TAIAbarkDororo barkAtGoal{5, 11, 2.0f};
    TAIAbarkDororo barkAtSprouts{TaiAction::kReturnState, 11, 2.0f};
    TAIAreserveMotion nobody{5, 12};
    TAIAtransformationDororo transformation{-1, 13};
};

}  // namespace

// The object is built in memory taken from gsys->alloc, so a plain delete does not match it.
TekiStrategy* makeYaiDororoStrategy() { return new (gsys->alloc(sizeof(TAIdororoStrategy))) TAIdororoStrategy; }
