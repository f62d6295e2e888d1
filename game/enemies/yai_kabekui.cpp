// The kabekui (A, B and C): burrowers that lie hidden until a captain or a bridge is near, roam
// round their home, eat bridges, dive and sleep. B also bites and eats what it catches; C flies off
// when its life runs low and lands again once it has grown back.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "game/audio/se_system.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_attack.h"
#include "game/enemies/yai_kinds.h"
#include "game/enemies/yai_strategy.h"
#include "game/enemies/yai_world.h"
#include "game/port/run_mode.h"
#include "game/world/flow/game_flow.h"
#include "game/world/items/interaction.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

using namespace yai;
using TP = TekiParameters;

namespace {

// Drives three related enemies with one state machine: the strategy holds numbered states, each a
// list of action objects, and an action whose act returns true asks for the move to its nextState.
// What belongs to one enemy is kept in its TekiYaiWork (flags, phase, timer) and in its velocity,
// target and lastKey, so an action's start resets what its act reads later. lastKey paces the
// motions: 1, 2 and 3 mark moments inside a motion, 0 its end. The usual round is hidden 1, appear
// 2, choose a point 3, roam 4, then dive, sleep and back to 1; bridges, prey and C's flight branch
// off from it.
const ambrel::ModuleLog kLog{"TAIkabekui"};

enum Variant { kA, kB, kC };
// An action that reads one of these bits first sets or clears it in its start, so a value left by
// an earlier state does not count. The common actions keep bits in the same word, such as
// kAtFlightHeight, and a new bit must not overlap them.
constexpr std::uint32_t kMouthOpen = 0x1, kAppearing = 0x8, kRising = 0x10;  // actionFlags
constexpr float kRiseTime = 0.7f;
constexpr float kLandingHeight = 15.0f;
constexpr int kDust = 68;
constexpr int kFlightSound = 120;

// The kind's float parameter of that meaning: C keeps its dive and sleep times and bite sizes
// four entries further on.
int index(Variant v, int ab) { return v == kC ? ab + 4 : ab; }

// Serves both ways through the ground: coming up with holdFlag1 true (motion 3, state 2) and
// diving with it false (motion 5).
class TAIAappearKabekui final : public TAIAsetMotionSpeed {
public:
    TAIAappearKabekui(int next, int motion, float speed, bool hold)
        : TAIAsetMotionSpeed(next, motion, speed), holdFlag1(hold) {}
    void start(BTeki& teki) override {
        TAIAsetMotionSpeed::start(teki);
        // Cleared so that no earth is thrown before this motion's own key 1.
        work(teki).actionFlags &= ~kAppearing;
        if (holdFlag1) setFlag(teki, BTeki::kVisible);
    }
    bool act(BTeki& teki) override {
        if (teki.lastKey == 1) {
            work(teki).actionFlags |= kAppearing;
            teki.playSound(127);
        }
        // The earth it pushes through, every seventh frame.
        if ((work(teki).actionFlags & kAppearing) != 0 && int(std::lround(teki.motionFrame)) % 7 == 0) {
            // The effects sit on the ground over the body, not at its depth: x and z come from the
            // part "cent", or from the enemy's position if it has none, and y from the ground
            // there. Frame 13.6 rounds to 14, and 14 % 7 is 0, so both effects start; frame 15
            // leaves 1 and starts none.
            CollPart* body = part(teki, FourCharId{"cent"});
            const Vector3f p = body != nullptr ? body->centre : teki.position;
            const Vector3f at{p.x, groundHeight(p.x, p.z), p.z};
            teki.startEffect(50, at);
            teki.startEffect(51, at);
        }
        if (teki.lastKey != 0) return false;
        // Left set, the flag would hold the next motion at the speed chosen for this one.
        clearFlag(teki, BTeki::kManualMotionSpeed);
        // Up, it stays where the Budlets and captains can see it; only under the ground is it hidden.
        if (!holdFlag1) clearFlag(teki, BTeki::kVisible);
        return true;
    }
    bool holdFlag1;
};

class TAIAdyingKabekui : public TAIAdying {
public:
    using TAIAdying::TAIAdying;
    void start(BTeki& teki) override {
        TAIAdying::start(teki);
        // Flight sets kNoGravity and clears kLanded. Both are put back here, so that a C killed in
        // the air falls instead of hanging there.
        teki.flags = (teki.flags & ~kNoGravity) | kLanded;
    }
    // Dust where the body comes down on the ground.
    bool act(BTeki& teki) override {
        // Dust needs the body within 1 unit of the ground and either a real fall or the motion's
        // key 1. A real fall is one faster than two steps of gravity would give from rest, so a
        // body that merely rests on the ground and gains one step's worth raises none.
        const float ground = groundHeight(teki.position.x, teki.position.z);
        if (std::fabs(ground - teki.position.y) < 1.0f &&
            (teki.velocity.y < -2.0f * AIConstant::gravity() * frameTime() || teki.lastKey == 1))
            teki.startEffect(kDust, teki.position);
        return TAIAdying::act(teki);
    }
};

// The crushed one dies alike, with its own motion.
class TAIAdyingCrushKabekui final : public TAIAdyingKabekui {
public:
    using TAIAdyingKabekui::TAIAdyingKabekui;
};

class TAIAattackWorkObject : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
};

// Eats the bridge in workObject stage by stage: chooses a point before the highest standing
// stage, walks there and bites it until the stage falls, then chooses again.
class TAIAattackWorkObjectKabekui final : public TAIAattackWorkObject {
public:
    // Kept per enemy in attackPhase. kChoose leads to kApproach, that to kEat on arrival or when
    // time runs out on the bridge, and kEat back to kChoose when the stage falls.
    enum Phase { kChoose, kApproach, kEat };

    TAIAattackWorkObjectKabekui(int next, int motion, int walk, int eat)
        : TAIAattackWorkObject(next, motion), walkMotionNo(walk), eatMotionNo(eat) {}
    void start(BTeki& teki) override {
        TAIAattackWorkObject::start(teki);
        // The phase may be left over from an earlier meal; without this reset a new bridge would
        // be bitten at the old stage index, with no walk to it.
        work(teki).attackPhase = kChoose;
        work(teki).aiTimer = 0.0f;
    }
    // A phase does its work only while its own motion plays, and waits while playing brings that
    // motion in. True ends the meal and leads back to roaming; it comes when choosing finds no
    // bridge or no standing stage.
    bool act(BTeki& teki) override {
        TekiYaiWork& w = work(teki);
        switch (w.attackPhase) {
            case kChoose:
                if (!playing(teki, walkMotionNo)) return false;
                return choosePoint(teki);
            case kApproach:
                if (playing(teki, walkMotionNo)) approach(teki);
                return false;
            case kEat:
                if (!playing(teki, eatMotionNo)) return false;
                return eat(teki);
            default:
                kLog.error("Unknown status %d \n", w.attackPhase);
                return false;
        }
    }
    // Damage for a whole game hour; eat scales it down to one step.
    float getEatDamage(BTeki& teki) { return paramF(teki, kEatDamage); }
    float getEatPointSize(BTeki& teki) { return paramF(teki, kEatPointSize); }

    int walkMotionNo, eatMotionNo;

private:
    static constexpr int kEatPointSize = 50, kEatDamage = 51;  // the kinds' float parameters
    static constexpr float kApproachBehind = 20.0f;
    static constexpr float kSpread = 150.0f * 0.8f;
    static constexpr float kGiveUpWalking = 15.0f;  // seconds

    // Whether the motion is current and not finishing; else it is brought in.
    static bool playing(BTeki& teki, int motion) {
        // Changing motions takes more than one call: the old one is told to finish, and once
        // nothing runs the new one is started. The starting step still returns false, so the
        // caller begins its work on a later step.
        if (currentMotion(teki) == motion && !motionFinishing(teki)) return true;
        if (currentMotion(teki) != motion && !motionFinishing(teki)) finishMotion(teki);
        if (!motionRunning(teki)) {
            startMotion(teki, motion);
            // A key left over from the old motion, above all its end key 0, would otherwise be
            // read as belonging to the new one.
            teki.lastKey = kKeyNothingYet;
        }
        return false;
    }

    // Sets the target, the stage index and the phase together, since approach and eat rely on them
    // agreeing. The target is first put at the enemy's own position, so that an early return
    // leaves it no place to walk to.
    bool choosePoint(BTeki& teki) {
        TekiYaiWork& w = work(teki);
        teki.targetPosition = teki.position;
        Bridge* bridge = asBridge(w.workObject);
        if (bridge == nullptr) return true;
        const int stage = highestStandingStage(*bridge);
        if (stage < 0) {
            // -1 stands for no stage chosen; eat ends the meal when it finds it.
            w.wayPointIndex = -1;
            return true;
        }
        const Vector3f q = bridge->getWorkPoint(stage) - bridge->getForwardVector() * kApproachBehind;
        // Sideways shift within a width of 120, so up to 60 either way for a fraction from 0 to 1:
        // 0.75 gives 0.25 * 120 = 30.
        const float across = (randomFraction() - 0.5f) * kSpread;
        const float b = bridge->rotation.y;
        // (cos b, -sin b) lies at right angles to the heading (sin b, cos b), so the shift runs
        // across the bridge; at b = 0 it is wholly along x. The ground height is read at the
        // unshifted point q.
        teki.targetPosition = Vector3f{q.x + std::cos(b) * across, groundHeight(q.x, q.z), q.z - std::sin(b) * across};
        w.wayPointIndex = stage;
        w.attackPhase = kApproach;
        // The walking limit counts from the choice of this stage, not from the start of the meal.
        w.aiTimer = 0.0f;
        return false;
    }

    // Arrival is tested before the time limit, so an enemy that drifts within eating distance
    // after the 15 seconds still begins to eat. The time passes only while the walk motion plays,
    // since act calls this in no other case.
    void approach(BTeki& teki) {
        TekiYaiWork& w = work(teki);
        if (distance(teki.position, teki.targetPosition) < getEatPointSize(teki)) {
            teki.targetVelocity = teki.velocity = Vector3f{};
            w.attackPhase = kEat;
            return;
        }
        w.aiTimer += frameTime();
        if (w.aiTimer < kGiveUpWalking) {
            turnAndMoveToward(teki, teki.targetPosition.x, teki.targetPosition.z, paramF(teki, TP::kWalkVelocity));
            return;
        }
        // Too long on the way: on the bridge it eats where it stands, else it drifts on.
        if (teki.platform != nullptr && teki.platform->owner == w.workObject && w.workObject != nullptr) {
            // workObject is tested for null as well, because a platform without an owner would
            // otherwise match an empty workObject.
            teki.targetVelocity = teki.velocity = Vector3f{};
            w.attackPhase = kEat;
        }
    }

    // Takes one step's bite out of the chosen stage. The highest standing stage is asked for anew
    // on each call: once the chosen one is down its index is stale, and the enemy needs a new
    // point to stand at.
    bool eat(BTeki& teki) {
        TekiYaiWork& w = work(teki);
        Bridge* bridge = asBridge(w.workObject);
        if (bridge == nullptr) return false;
        if (w.wayPointIndex < 0) return true;
        if (highestStandingStage(*bridge) != w.wayPointIndex) {
            w.attackPhase = kChoose;  // the stage has fallen: the next standing one
            return false;
        }
        // The damage is given per game hour of eating; a clock without hours eats nothing.
        const float hour = gameflow().secondsPerHour;
        // With steps of 1/30 s, an hour of 60 s and a damage of 90, one step gives 1/30 / 60 * 90
        // = 0.05, and the 1800 steps of that hour add up to 90. Testing hour first also avoids a
        // division by zero.
        const float amount = hour > 0.0f ? frameTime() / hour * getEatDamage(teki) : 0.0f;
        InteractBreak bite(&teki, w.wayPointIndex, amount);
        bridge->acceptInteraction(bite);
        biteEffects(teki);
        return false;
    }

    // The last child of the part "slot" is taken as the tip; the loop ends when childAt gives
    // null. Without the part or its children there is no effect or sound, and the flag is not set
    // either, though the bite itself has already done its damage.
    static void biteEffects(BTeki& teki) {
        CollPart* mouth = part(teki, FourCharId{"slot"});
        if (mouth == nullptr) return;
        CollPart* tip = nullptr;
        for (int n = 0; CollPart* sub = mouth->childAt(n); ++n) tip = sub;
        if (tip == nullptr) return;
        if (teki.lastKey == 1) {
            teki.startEffect(79, tip->centre);
            teki.playSound(126);
            // Normally a bite out of view does not set the results flag. In a deterministic run
            // the view is ignored, so the flag cannot depend on where the camera looks.
            const bool unseen = !ambrel::det::isDeterministic() && (teki.flags & kOutOfView) != 0;
            if (!unseen && playerState != nullptr) playerState->resultFlags.setOn(kBridgeEatenFlag);
        }
        if (teki.lastKey == 3) teki.startEffect(80, tip->centre);
    }
    static constexpr int kBridgeEatenFlag = 52;
};
// The three eat alike; each kind reads its own parameter set.
using TAIAattackWorkObjectKabekuiA = TAIAattackWorkObjectKabekui;
using TAIAattackWorkObjectKabekuiB = TAIAattackWorkObjectKabekui;
using TAIAattackWorkObjectKabekuiC = TAIAattackWorkObjectKabekui;

// Opens and shuts the mouth by the motion's keys and tries to catch something on the steps
// between. The end key then picks the next state: caughtState if something is held, missedState if
// not.
class TAIAbiteForKabekui final : public TAIAreserveMotion {
public:
    TAIAbiteForKabekui(int motion, int caught, int missed, Variant v)
        : TAIAreserveMotion(missed, motion), caughtState(caught), missedState(missed), variant(v) {}
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        work(teki).actionFlags &= ~kMouthOpen;
        // Whatever was held before is let go: a filled slot would keep bite from being called and
        // would pass for a catch at the end.
        setHeld(teki, nullptr);
    }
    bool act(BTeki& teki) override {
        if (currentMotion(teki) != motionNo) {
            if (!motionRunning(teki)) {
                startMotion(teki, motionNo);
                teki.lastKey = kKeyNothingYet;
            }
            return false;
        }
        TekiYaiWork& w = work(teki);
        if (teki.lastKey == 0) {
            // nextState belongs to the action object, not to the enemy, so it is written on the
            // very step that returns true.
            nextState = retargetDeadNavi(teki, BTeki::kHeld) != nullptr ? caughtState : missedState;
            return true;
        }
        if (teki.lastKey == 1) w.actionFlags |= kMouthOpen;
        if (teki.lastKey == 2) w.actionFlags &= ~kMouthOpen;
        // The flag carries the open mouth over the steps between key 1 and key 2. A held Budlet
        // stops further bites; a bitten captain is not held, so after him the bite is tried again
        // on the next step.
        if ((w.actionFlags & kMouthOpen) != 0 && retargetDeadNavi(teki, BTeki::kHeld) == nullptr) bite(teki);
        return false;
    }

    int caughtState, missedState;
    Variant variant;

private:
    // Each place in the mouth catches a Budlet there; with none caught, the captains at the mouth
    // whom it recognises and can reach are bitten. Nothing without a mouth part.
    void bite(BTeki& teki) {
        // Places are filled in child order, one Budlet to a place, and the first living one within
        // range is taken, not the nearest.
        CollPart* mouth = part(teki, FourCharId{"slot"});
        if (mouth == nullptr) return;
        // A Budlet caught at one place is not caught again at the next: a second swallow would
        // start its swallowed state over, which lets it go from the mouth.
        std::vector<Creature*> caught;
        for (int n = 0; CollPart* place = mouth->childAt(n); ++n) {
            for (Creature* budl : livingBudl()) {
                if (distance(budl->position, place->centre) >= paramF(teki, index(variant, 54))) continue;
                if (std::find(caught.begin(), caught.end(), budl) != caught.end()) continue;
                // The slot has room for one, so with several caught the last is the one held. One
                // is enough to stop further bites and to choose caughtState.
                setHeld(teki, budl);
                InteractSwallow swallow(&teki, 1, place);
                budl->acceptInteraction(swallow);
                caught.push_back(budl);
                break;
            }
        }
        if (!caught.empty()) return;
        // A captain has to pass two distances: his position from the mouth's centre, and
        // surfaceDistance from the enemy. With a size factor of 1.5 and a range of 20 the second
        // limit is 1 + 30 = 31.
        const float reach = 1.0f + teki.sizeFactor() * paramF(teki, TP::kAttackRange);
        for (Creature* navi : livingNavi()) {
            if (distance(navi->position, mouth->centre) >= paramF(teki, index(variant, 55))) continue;
            if (!TekiRecognitionCondition::recognised(*navi) || teki.surfaceDistance(*navi) > reach) continue;
            InteractAttack attack(&teki, paramF(teki, TP::kAttackPower), nullptr, 0);
            navi->acceptInteraction(attack);
        }
    }
};

using TAIAbiteForKabekuiB = TAIAbiteForKabekui;
using TAIAbiteForKabekuiC = TAIAbiteForKabekui;

class TAIAtimerKabekui final : public TAIAtimerReaction {
public:
    // Takes the index of a float parameter, not a time. The base is given 0, and getPeriod
    // supplies the real period from the enemy's own parameters.
    TAIAtimerKabekui(int next, int parameter) : TAIAtimerReaction(next, 0.0f), parameter(parameter) {}
    float getPeriod(BTeki& teki) override { return paramF(teki, parameter); }
    int parameter;
};
// The sleep and dive timers of the three kinds differ only in the parameter they read.
using TAIAsleepKabekuiA = TAIAtimerKabekui;
using TAIAsleepKabekuiB = TAIAtimerKabekui;
using TAIAsleepKabekuiC = TAIAtimerKabekui;
using TAIAdiveKabekuiA = TAIAtimerKabekui;
using TAIAdiveKabekuiB = TAIAtimerKabekui;
using TAIAdiveKabekuiC = TAIAtimerKabekui;

// Judges the life fraction (health over "LIFE", raised in hard mode) against the getter's.
class TAIAjudgeLife : public TaiAction {
public:
    using TaiAction::TaiAction;
    virtual float getLifeRate(BTeki& teki) = 0;

protected:
    // A maximum life of zero or less counts as a fraction of 0 instead of a division by zero; then
    // the less-life test holds for a positive threshold and the more-life test fails.
    static float lifeRate(BTeki& teki) {
        const float most = teki.maxLife();
        return most > 0.0f ? teki.health / most : 0.0f;
    }
};

class TAIAlessLife : public TAIAjudgeLife {
public:
    using TAIAjudgeLife::TAIAjudgeLife;
    // Strict, like its counterpart below, so at exactly the threshold neither fires. With 30 of
    // 120 left the fraction is 0.25, which is under a threshold of 0.3.
    bool act(BTeki& teki) override { return lifeRate(teki) < getLifeRate(teki); }
};

class TAIAmoreLife : public TAIAjudgeLife {
public:
    using TAIAjudgeLife::TAIAjudgeLife;
    bool act(BTeki& teki) override { return lifeRate(teki) > getLifeRate(teki); }
};

// Parameter 52 sends C into the air and 53 brings it down again. 53 must not lie below 52: with
// 0.3 and 0.2, a C at 0.25 would take off and be told to land as soon as it flew.
class TAIAlessLifeKabekuiC final : public TAIAlessLife {
public:
    using TAIAlessLife::TAIAlessLife;
    float getLifeRate(BTeki& teki) override { return paramF(teki, 52); }
};

class TAIAmoreLifeKabekuiC final : public TAIAmoreLife {
public:
    using TAIAmoreLife::TAIAmoreLife;
    float getLifeRate(BTeki& teki) override { return paramF(teki, 53); }
};

// One slowing climb that begins at key 1. The end key hands over to flight with a tenth of the
// vertical speed that is left.
class TAIAtakeOffKabekuiC final : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        teki.targetVelocity = teki.velocity = Vector3f{};
        // Gravity is switched off because the climb brings its own slowing, fallRate; with both at
        // work it would stop short of the flight height.
        teki.flags = (teki.flags & ~kLanded) | kNoGravity | kKeepFacing;
        const float h = paramF(teki, TP::kFlightHeight);
        // Chosen so that a climb begun at kRiseTime * fallRate comes to rest after kRiseTime at
        // height h. For h = 98: 196 / 0.49 = 400, the starting speed is 0.7 * 400 = 280, and 280 *
        // 0.7 / 2 = 98.
        work(teki).fallRate = 2.0f * h / (kRiseTime * kRiseTime);
        // With the flag already set, the slowing would begin before key 1 has given the upward
        // speed, and the body would sink.
        work(teki).actionFlags &= ~kRising;
    }
    bool act(BTeki& teki) override {
        if (currentMotion(teki) != motionNo) {
            if (!motionRunning(teki)) {
                startMotion(teki, motionNo);
                teki.lastKey = kKeyNothingYet;
            }
            return false;
        }
        TekiYaiWork& w = work(teki);
        if (teki.lastKey == 1) {
            w.actionFlags |= kRising;
            const float walk = paramF(teki, TP::kWalkVelocity);
            teki.targetVelocity = Vector3f{std::sin(teki.faceDirection) * walk, kRiseTime * w.fallRate,
                                           std::cos(teki.faceDirection) * walk};
            if (teki.groundAttribute() == BTeki::kWaterAttribute) {
                teki.startEffect(15, teki.position);
                const Vector3f surface{teki.position.x, groundHeight(teki.position.x, teki.position.z),
                                       teki.position.z};
                for (int id : {14, 13, 12}) {
                    // startEffect can give null, hence the test. The generator is left with a
                    // pointer to ringsOnce, which is why that is a member of the action and not a
                    // local of this step.
                    if (zen::particleGenerator* ring = teki.startEffect(id, surface))
                        ring->generatorCallBack = &ringsOnce;
                }
                teki.playSound(167);
            }
        }
        if ((w.actionFlags & kRising) != 0) {
            // If the motion lasts longer than kRiseTime the speed passes zero and turns downward.
            teki.targetVelocity.y -= w.fallRate * frameTime();
            teki.velocity = teki.targetVelocity;
        }
        if (teki.lastKey != 0) return false;
        teki.targetVelocity.y *= 0.1f;
        teki.velocity = teki.targetVelocity;
        return true;
    }
    rippleEffect ringsOnce;  // the water rings of the take-off play their cycle once
};

// The sound begun here is stopped by the landing's end key under the same number, so both must go
// on using kFlightSound.
class TAIAflyingMotionKabekuiC final : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        teki.playSound(kFlightSound);  // kept playing until it lands
    }
};

class TAIAlandingKabekuiC final : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        // Here kRising means that the descent is still to be worked out: the first step with the
        // landing motion does so once and clears the bit. Until that motion is in, the velocity
        // from the flight carries on.
        work(teki).actionFlags |= kRising;
        work(teki).fallRate = 0.0f;
        teki.flags = (teki.flags & ~kLanded) | kNoGravity | kKeepFacing;
    }
    bool act(BTeki& teki) override {
        bool fired = false;
        if (currentMotion(teki) != motionNo) {
            if (!motionRunning(teki)) {
                startMotion(teki, motionNo);
                teki.lastKey = kKeyNothingYet;
            }
        } else {
            TekiYaiWork& w = work(teki);
            const float ground = groundHeight(teki.position.x, teki.position.z);
            if ((w.actionFlags & kRising) != 0) {
                // From rest at 100 above the ground this gives 2 * (0 - 100) = -200, which covers
                // 200 / 2 = 100 in one second.
                w.fallRate = 2.0f * (teki.targetVelocity.y - (teki.position.y - ground));
                const float walk = paramF(teki, TP::kWalkVelocity);
                teki.targetVelocity.x = std::sin(teki.faceDirection) * walk;
                teki.targetVelocity.z = std::cos(teki.faceDirection) * walk;
                w.actionFlags &= ~kRising;
            }
            if ((teki.flags & kNoGravity) != 0) {
                // Runs once in a landing, since it clears the very kNoGravity it depends on. A
                // forward speed of 100 drops to 15 here, and fallRate is added for the last time
                // on this step.
                if (teki.position.y - ground < kLandingHeight) {
                    teki.startEffect(kDust, Vector3f{teki.position.x, ground, teki.position.z});
                    teki.flags = (teki.flags & ~kNoGravity) | kLanded;
                    teki.targetVelocity.x *= 0.15f;
                    teki.targetVelocity.z *= 0.15f;
                }
                teki.targetVelocity.y += frameTime() * w.fallRate;
            }
            if (teki.lastKey == 0) {
                if (teki.seContext != nullptr) teki.seContext->stopSe(kFlightSound);
                teki.targetVelocity.y = 0.0f;
                // Repeated here because the end key may come before the body is within
                // kLandingHeight; without it the enemy would walk on with gravity off.
                teki.flags = (teki.flags & ~kNoGravity) | kLanded;
                fired = true;
            }
        }
        teki.velocity = teki.targetVelocity;
        return fired;
    }
};

// Behaves as its base: a flying Budlet that hits it in the air kills it.
class TAIAcheckBudlFlyKabekuiC final : public TAIAhitCheckFlyingBudl {
public:
    using TAIAhitCheckFlyingBudl::TAIAhitCheckFlyingBudl;
};

class TAIAflyingBaseKabekuiC final : public TAIAflyingBase {
public:
    using TAIAflyingBase::TAIAflyingBase;
    // Parameter 54 applies at flight height and 55 before it is reached. C has these two free
    // because index moves its bite sizes on to 58 and 59.
    float getVerticalSpeed(BTeki& teki) override {
        return paramF(teki, (work(teki).actionFlags & kAtFlightHeight) != 0 ? 54 : 55);
    }
};

// States 0 to 4 mean the same for the three kinds, and 5 to 7 the same for B and C; the crush,
// bridge, dive and sleep states come last. A has crushed at 5 and sleepState at 10, B has 8 and
// 13, C has 11 and 16, with flight in 8 to 10.
class KabekuiStrategy : public YaiStrategy {
public:
    // The base is built before the members, so its state count is worked out from v and must stay
    // sleepState + 1. Members are built in the order they are declared: crushed and the numbers
    // derived from it have to stay ahead of the actions that receive them.
    explicit KabekuiStrategy(Variant v)
        : YaiStrategy(v == kA   ? 11
                      : v == kB ? 14
                                : 17,
                      1),
          crushed(v == kA   ? 5
                  : v == kB ? 8
                            : 11),
          chooseBridgeState(crushed + 1),
          walkBridgeState(crushed + 2),
          eatBridgeState(crushed + 3),
          diveState(crushed + 4),
          sleepState(crushed + 5),
          hitCheck(crushed),
          searchWork(chooseBridgeState),
          searchWorkHidden(2),
          chooseBridge(walkBridgeState),
          walkBridge(eatBridgeState, 6),
          diveTimer(diveState, index(v, 52)),
          dive(sleepState, 5, 30.0f, false),
          sleepTimer(1, index(v, 53)),
          bite(10, 7, 3, v) {
        setActions(0, dying, stop);
        setActions(1, shadowOff, invincibleOn, frozen, visibleNaviHidden, searchWorkHidden);
        setActions(2, shadowOn, appear);
        setActions(3, invincibleOff, choosePoint);
        setActions(crushed, dyingCrush, stop);
        setActions(chooseBridgeState, chooseBridge);
        setActions(diveState, invincibleOn, dive, stop);
        setActions(sleepState, shadowOff, sleepTimer);
        // A has no prey states: its 5 to 7 are the crush and the first bridge states, so it must
        // return before the lists for approach, bite and swallow are set under those numbers.
        if (v == kA) {
            setActions(4, inWater, hitCheck, damage, deadCheck, roam, searchWork, diveTimer);
            setActions(walkBridgeState, inWater, damage, deadCheck, hitCheck, walkBridge);
            setActions(eatBridgeState, inWater, damage, deadCheck, hitCheck, eatBridge);
            return;
        }
        setActions(5, inWater, hitCheck, damage, deadCheck, approach, attackable, unvisible, visibleBudl, visibleNavi);
        setActions(6, inWater, hitCheck, bite);
        setActions(7, inWater, stop, hitCheck, eat);
        if (v == kB) {
            setActions(4, inWater, hitCheck, damage, deadCheck, roam, visibleBudl, visibleNavi, searchWork, diveTimer);
            setActions(walkBridgeState, inWater, damage, deadCheck, visibleBudl, visibleNavi, hitCheck, walkBridge);
            setActions(eatBridgeState, inWater, damage, deadCheck, visibleBudl, visibleNavi, eatBridge);
            return;
        }
        // C's ground lists are B's with lessLife added. The bite (6) and the swallowing (7) are
        // left without it, so C finishes them before it can fly off.
        setActions(4, inWater, hitCheck, damage, deadCheck, lessLife, roam, visibleBudl, visibleNavi, searchWork,
                   diveTimer);
        setActions(5, inWater, hitCheck, damage, deadCheck, lessLife, approach, attackable, unvisible, visibleBudl,
                   visibleNavi);
        setActions(walkBridgeState, inWater, damage, deadCheck, lessLife, visibleBudl, visibleNavi, hitCheck,
                   walkBridge);
        setActions(eatBridgeState, inWater, damage, deadCheck, lessLife, visibleBudl, visibleNavi, hitCheck, eatBridge);
        // 8 climbs and leads to 9, which lasts until moreLife sends it to 10; landing then joins
        // the usual round at 3.
        setActions(8, deadCheck, flyHit, takeOff, inWater);
        setActions(9, deadCheck, flyHit, moreLife, flyingBase, flying, flyingMotion, inWater);
        setActions(10, deadCheck, flyHit, landing, inWater);
    }

    int crushed, chooseBridgeState, walkBridgeState, eatBridgeState, diveState, sleepState;
    TAIAdyingKabekui dying{-1, 0};
    TAIAdyingCrushKabekui dyingCrush{-1, 1};
    TAIAstop stop{-1};
    TAIAshadowOff shadowOff{-1};
    TAIAshadowOn shadowOn{-1};
    TAIAinvincibleOn invincibleOn{-1};
    TAIAinvincibleOff invincibleOff{-1};
    TAIAsetMotionSpeed frozen{-1, 4, 0.0f};
    TAIAvisibleNavi visibleNaviHidden{2};
    TAIAappearKabekui appear{3, 3, 30.0f, true};
    TAIAsetTargetPointCircleRandom choosePoint{4};
    TAIAinWaterDamage inWater{-1, 20.0f, true};
    TAIAhitCheckFlyingBudl hitCheck;
    TAIAdamage damage{-1, true};
    TAIAdeadCheck deadCheck{0};
    TAIAgoTargetPriorityFaceDir roam{3, 6};
    TAIAvisibleBudl visibleBudl{5};
    TAIAvisibleNavi visibleNavi{5};
    TAIAsearchWorkObject searchWork;
    TAIAsearchWorkObject searchWorkHidden;
    TAIAsetTargetPointWorkObject chooseBridge;
    TAIAgoTargetPriorityFaceDir walkBridge;
    // Motion 6 is both the motion reserved on entry and the walk, 8 is the eating; the end of the
    // meal leads to roaming in 4.
    TAIAattackWorkObjectKabekui eatBridge{4, 6, 6, 8};
    TAIAtimerKabekui diveTimer;
    TAIAappearKabekui dive;
    TAIAtimerKabekui sleepTimer;
    TAIAapproachTargetPriorityFaceDir approach{-1, 6};
    TAIAattackableTarget attackable{6};
    TAIAunvisibleTarget unvisible{3};
    TAIAbiteForKabekui bite;
    TAIAeatBudl eat{3, 11};
    TAIAlessLifeKabekuiC lessLife{8};
    TAIAmoreLifeKabekuiC moreLife{10};
    TAIAcheckBudlFlyKabekuiC flyHit{0};
    TAIAtakeOffKabekuiC takeOff{9, 12};
    TAIAflyingBaseKabekuiC flyingBase{-1};
    TAIAflyingInTerritory flying{-1, 0.25f};
    TAIAflyingMotionKabekuiC flyingMotion{-1, 3};
    TAIAlandingKabekuiC landing{3, 13};
};

// The three wall eaters by their own names.
class TAIkabekuiAStrategy final : public KabekuiStrategy {
public:
    TAIkabekuiAStrategy() : KabekuiStrategy(kA) {}
};
class TAIkabekuiBStrategy final : public KabekuiStrategy {
public:
    TAIkabekuiBStrategy() : KabekuiStrategy(kB) {}
};
class TAIkabekuiCStrategy final : public KabekuiStrategy {
public:
    TAIkabekuiCStrategy() : KabekuiStrategy(kC) {}
};

template <typename T>
TekiStrategy* makeKabekui() {
    // Built in place in memory from gsys, so it does not pair with a plain delete.
    return new (gsys->alloc(sizeof(T))) T;
}

}  // namespace

// 18 is A and 19 is B. Every other number gives C without a check, so the caller must pass kinds
// of this family only.
TekiStrategy* makeYaiKabekuiStrategy(int kind) {
    if (kind == 18) return makeKabekui<TAIkabekuiAStrategy>();
    if (kind == 19) return makeKabekui<TAIkabekuiBStrategy>();
    return makeKabekui<TAIkabekuiCStrategy>();
}
