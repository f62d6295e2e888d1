// The mar: hovers over its territory, closes in on what it sees and blows a gust at it; Budlets
// clinging to it make it shake itself in the air or come down, and on the ground it takes off
// again after a while.
#include <algorithm>
#include <cmath>
#include <new>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_attack.h"
#include "game/enemies/yai_kinds.h"
#include "game/enemies/yai_strategy.h"
#include "game/screens/particle_generator.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

using namespace yai;
using TP = TekiParameters;

namespace {

// Runs a flying enemy through fifteen numbered states, each a list of actions, plus a step after
// the actions that keeps the gust and its effects going in whatever state. From hovering (3) it
// closes in (11), blows (12) and hovers again, with 13 bringing it back into its territory.
// Clinging Budlets lead to a shake in the air (4) or to descent and landing (5, 6); on the ground
// (7) it shakes or waits, then takes off (10) back to 3. The flights build up targetVelocity and
// copy it to velocity, while timer, flags, forward speed and turn rate live in the enemy's
// TekiYaiWork.
const ambrel::ModuleLog kMoveLog{"TAIAmove"};

constexpr int kWaterRing = 237, kThud = 224;
constexpr int kTouchDownVibration = 3, kTouchDownRumble = 11;
constexpr float kMapRadius = 64.0f;
constexpr int kResultFlag = 56;           // the mar's line on the results screen
constexpr int kBreathSlot = 1;            // and the next: the last breath of a dying mar
constexpr float kViewAngle = 0.4712389f;  // 27 degrees below the mar
constexpr float kNearTolerance = 40.0f;
constexpr float kStartSpeed = 60.0f;
constexpr int kOffset = 50, kGustSpeed = 52, kStuckTime = 53, kGroundTime = 54,
              kVerticalSpeed = 56;                                           // float parameters
constexpr int kGroundHits = 20;                                              // int parameters
constexpr std::uint32_t kTouchDown = 0x8, kRisingMar = 0x10, kStuck = 0x20;  // actionFlags

class TAIAinitMar final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override { teki.mapRadius = kMapRadius; }
    bool act(BTeki& /*teki*/) override { return true; }
};

// Turns the mar toward the creature by the face-turn rate.
float turnToward(BTeki& teki, Creature& creature) {
    // Headings run from +z toward +x, matching the sin for x and cos for z used in the velocities.
    // wrapSigned picks the shorter way round: facing 3.0 with the target at -3.0, the raw -6.0
    // becomes about 0.28.
    const float d = wrapSigned(fastAtan2(creature.position.x - teki.position.x, creature.position.z - teki.position.z) -
                               teki.faceDirection);
    // Covers a share of the angle that is left, not a fixed step: a rate of 0.1 at 1/30 s gives
    // 0.1 * 10 / 30, one thirtieth, so with 0.9 rad to go it turns 0.03. The caller gets the angle
    // from before this turn.
    teki.faceDirection = wrap(teki.faceDirection + work(teki).faceTurnRate * d * frameTime() * 10.0f);
    teki.rotation = Vector3f{0.0f, teki.faceDirection, 0.0f};
    return d;
}

// What the two flights at the attack distance share: the angle below the mar at which it sees its
// target and its face-turn rate.
struct FlyingDistance {
    float viewAngle;
    float turnRate;
};

class TAIAflyingDistance : public TaiAction, public FlyingDistance {
public:
    TAIAflyingDistance(int next, float viewAngle, float turnRate)
        : TaiAction(next), FlyingDistance{viewAngle, turnRate} {}
};

// Hangs at the attack distance above the target and faces it; fires to start the gust.
class TAIAflyingDistanceMar final : public TAIAflyingDistance {
public:
    TAIAflyingDistanceMar(int next, float turnRate) : TAIAflyingDistance(next, kViewAngle, turnRate) {}
    void start(BTeki& teki) override {
        teki.flags = (teki.flags & ~kLanded) | kNoGravity | kKeepFacing;
        // turnToward reads the rate from the enemy's work and not from the action, so it has to be
        // set before the first step.
        work(teki).faceTurnRate = turnRate;
        work(teki).forwardSpeed = 0.0f;
    }
    bool act(BTeki& teki) override {
        TekiYaiWork& w = work(teki);
        const float a = paramF(teki, TP::kRunVelocity);
        const float dt = frameTime();
        if (target(teki) != nullptr) {
            Creature& c = *retargetDeadNavi(teki, BTeki::kTarget);
            const float h = teki.position.y - c.position.y;
            // The wanted distance grows with the height, which keeps the target at the same angle
            // below: from 100 above it, 100 / tan(27 degrees) is about 196, and kOffset is added.
            const float wanted = paramF(teki, kOffset) + std::fabs(h) / std::tan(viewAngle);
            // Positive when too far, which drives the mar forward; negative when too close, which
            // makes it back away while still facing the target.
            float l = distance(teki.position, c.position) - wanted;
            const bool near = std::fabs(l) < kNearTolerance;
            if (near) {
                // At 30 steps a second the factor is 27 / 30 = 0.9, so the speed fades by a tenth
                // a step; from 50 it takes 38 steps to fall under the 1.0 that the gust asks for.
                w.forwardSpeed *= dt * 27.0f;
            } else {
                l = std::clamp(l, -0.05f * a, 0.05f * a);
                // 900 * dt * dt is 1 at 30 steps a second. With a run velocity of 100 the speed
                // then changes by at most 5 a step, however far the target is.
                w.forwardSpeed += l * 900.0f * dt * dt;
            }
            w.forwardSpeed = std::clamp(w.forwardSpeed, -a, a);
            const float d = turnToward(teki, c);
            teki.targetVelocity.x = std::sin(teki.faceDirection) * w.forwardSpeed;
            teki.targetVelocity.z = std::cos(teki.faceDirection) * w.forwardSpeed;
            // Facing, distance and near standstill must hold together before the draw for the gust
            // is made; until then this step only steers.
            if (!(std::fabs(d) < paramF(teki, TP::kAttackableAngle) * kRadiansPerDegree && near &&
                  std::fabs(w.forwardSpeed) < 1.0f)) {
                teki.velocity = teki.targetVelocity;
                return false;
            }
            // The height is left alone, as flyingBase in the same state looks after it.
            teki.targetVelocity.x = teki.targetVelocity.z = teki.velocity.x = teki.velocity.z = 0.0f;
        }
        // The test comes down to r1 * r2 <= n / 3000. For even draws from 0 to 1 it passes on
        // about 0.3 percent of steps with no Budlet near and about 5.8 percent with thirty (n =
        // 31), so a crowd brings the gust sooner. Without a target the steering is skipped and the
        // draw is made straight away.
        const float n = 1.0f + float(countNear(teki));
        const float r1 = randomFraction();
        const float r2 = randomFraction();
        return r2 * (100.0f / n) * (r1 * 30.0f) <= 1.0f;
    }

private:
    // Measures from the mar itself, not from its home, although the radius is the territory's
    // danger range.
    static int countNear(BTeki& teki) {
        int n = 0;
        for (Creature* budl : livingBudl())
            if (distance(budl->position, teki.position) <= paramF(teki, TP::kDangerTerritoryRange)) ++n;
        return n;
    }
};

class TAIAflyingToGoal : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
};

class TAIAflyingDistanceInTerritory : public TAIAflyingToGoal, public FlyingDistance {
public:
    TAIAflyingDistanceInTerritory(int next, int motion, float viewAngle, float turnRate)
        : TAIAflyingToGoal(next, motion), FlyingDistance{viewAngle, turnRate} {}
};

// Flies back toward a point inside the territory, facing the target.
class TAIAflyingDistanceInTerritoryMar final : public TAIAflyingDistanceInTerritory {
public:
    TAIAflyingDistanceInTerritoryMar(int next, int motion)
        : TAIAflyingDistanceInTerritory(next, motion, kViewAngle, 0.15f) {}
    // The goal is chosen on entry and not renewed on the way, even if the target moves; act
    // chooses again only on arrival.
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        teki.flags = (teki.flags & ~kLanded) | kNoGravity | kKeepFacing;
        work(teki).faceTurnRate = turnRate;
        choosePoint(teki);
    }
    bool act(BTeki& teki) override {
        if (target(teki) != nullptr) turnToward(teki, *retargetDeadNavi(teki, BTeki::kTarget));
        const float a = paramF(teki, TP::kRunVelocity);
        // While the motion is still coming in, the mar turns but keeps its old velocity.
        if (!ensureMotion(teki, motionNo)) return false;
        Vector3f e{teki.targetPosition.x - teki.position.x, 0.0f, teki.targetPosition.z - teki.position.z};
        const float o = std::sqrt(e.x * e.x + e.z * e.z);
        const float r = 0.1f * a;
        // Caps the pull at a tenth of the run velocity: at 100, an error of 250 is scaled by 10 /
        // 250 to a length of 10, so a distant goal pulls no harder than a near one.
        if (o > r) e = e * (r / o);
        const float k = 900.0f * frameTime() * frameTime();
        teki.targetVelocity.x += k * e.x;
        teki.targetVelocity.z += k * e.z;
        const float flat =
            std::sqrt(teki.targetVelocity.x * teki.targetVelocity.x + teki.targetVelocity.z * teki.targetVelocity.z);
        // Both parts are scaled by one factor to keep the direction: 60 and 80 under a limit of 50
        // become 30 and 40.
        if (flat > a) {
            teki.targetVelocity.x *= a / flat;
            teki.targetVelocity.z *= a / flat;
        }
        teki.velocity = teki.targetVelocity;
        // The walk velocity's number serves as the arrival radius. choosePoint returns true on
        // every path, so the distance alone decides; the && merely keeps it from running before
        // arrival.
        return horizontalDistance(teki.position, teki.targetPosition) <= paramF(teki, TP::kWalkVelocity) &&
               choosePoint(teki);
    }

private:
    // The point at the attack distance from the target on the side of home, kept in the territory.
    static bool choosePoint(BTeki& teki) {
        // Entered from the approach, which holds a target; one lost meanwhile ends the return at home.
        if (target(teki) == nullptr) {
            kMoveLog.print("HEAVEN !!!\n");
            teki.targetPosition = home(teki);
            return true;
        }
        Creature& c = *retargetDeadNavi(teki, BTeki::kTarget);
        const float wanted = std::fabs(teki.position.y - c.position.y) / std::tan(kViewAngle) + paramF(teki, kOffset);
        Vector3f u{home(teki).x - c.position.x, home(teki).y - c.position.y, home(teki).z - c.position.z};
        const float lu = std::sqrt(dot(u, u));
        // A target standing exactly at home gives no direction to normalise, so the x axis is used
        // instead of dividing by zero.
        u = lu > 0.0f ? u * (1.0f / lu) : Vector3f{1.0f, 0.0f, 0.0f};
        teki.targetPosition = c.position + u * wanted;
        const float danger = paramF(teki, TP::kDangerTerritoryRange);
        Vector3f out{teki.targetPosition.x - home(teki).x, teki.targetPosition.y - home(teki).y,
                     teki.targetPosition.z - home(teki).z};
        const float far = std::sqrt(dot(out, out));
        // With home at x = 0, the target at 500 and a wanted distance of 150, the point is at 350;
        // a danger range of 280 pulls it back by 280 / 350 = 0.8 to x = 280. Height counts in this
        // length, though the flight then steers by x and z only.
        if (far > danger) {
            kMoveLog.print("out of territory range .\n");
            teki.targetPosition = home(teki) + out * (danger / far);
        }
        return true;
    }
};

class TAIAfireBreathMar final : public TAIAfireBreath {
public:
    TAIAfireBreathMar(int next, int motion) : TAIAfireBreath(next, motion) {}
    void start(BTeki& teki) override {
        TAIAfireBreath::start(teki);
        setFlag(teki, BTeki::kManualMotionSpeed);
        // Holds while the gust motion is still coming in; once it is, act puts kGustSpeed in its
        // place.
        teki.manualMotionSpeed = kStartSpeed;
        noteMeeting(teki, kResultFlag);
    }
    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo)) return false;
        setFlag(teki, BTeki::kManualMotionSpeed);
        teki.manualMotionSpeed = paramF(teki, kGustSpeed);
        gust.invoke(teki);
        if (teki.lastKey != 0) return false;
        // Left set, the flag would hold the hovering motion at the gust's speed.
        clearFlag(teki, BTeki::kManualMotionSpeed);
        return true;
    }
    BreathEffect gust;
};

// Where the last breath started: kept once for every mar (one is seen dying at a time), by the
// strategy they share.
struct DyingBreath {
    float startFrame = 0.0f;
    // The rates as they were when the breath began. The fade multiplies these and not the current
    // rates, which would otherwise shrink again and again on top of the last step.
    float startRate[2] = {0.0f, 0.0f};
};

// Falls, its last breath fading from the mouth over the rest of the motion.
class TAIAdyingMar final : public TAIAdying {
public:
    TAIAdyingMar(int next, int motion, DyingBreath& shared) : TAIAdying(next, motion), shared(shared) {}
    void start(BTeki& teki) override {
        TAIAdying::start(teki);
        // act takes two filled slots to mean that the breath has begun. Old entries would be faded
        // from another breath's start values, and the new one would not start.
        teki.effects[kBreathSlot] = teki.effects[kBreathSlot + 1] = nullptr;
        noteBeaten(kResultFlag);
    }
    bool act(BTeki& teki) override {
        if (teki.lastKey == 2) {
            teki.finishEffect(kBreathSlot);
            teki.finishEffect(kBreathSlot + 1);
        }
        // Asked before the mouth is looked up, so that a body without that part still finishes
        // dying.
        if (finishDying(teki)) return true;
        CollPart* mouth = part(teki, FourCharId{"kuti"});
        if (mouth == nullptr) return false;
        const Vector3f a = partAxis(*mouth, 0);
        zen::particleGenerator* breath[2] = {teki.effect(kBreathSlot), teki.effect(kBreathSlot + 1)};
        if (breath[0] != nullptr && breath[1] != nullptr) {
            const int frames = teki.animator.current != nullptr && teki.animator.current->data != nullptr
                                   ? teki.animator.current->data->numFrames
                                   : 0;
            const float left = float(frames) - shared.startFrame;
            // Falls from 1 at the start frame to 0 at the motion's end: with 90 frames and a start
            // at 30, frame 60 gives 1 - 30 / 60 = 0.5. A motion without data counts as 0 frames,
            // which leaves nothing to divide by and gives 0.
            const float fade = left > 0.0f ? 1.0f - (teki.animator.counter - shared.startFrame) / left : 0.0f;
            for (int i = 0; i < 2; ++i) {
                breath[i]->emitDirection = a;
                breath[i]->rate = shared.startRate[i] * fade;
            }
        } else if (teki.lastKey == 1) {
            // Effects 179 and 180 go into slots 1 and 2, where followMouth keeps them at the mouth
            // and the branch above finds them on later steps.
            for (int i = 0; i < 2; ++i) {
                if (zen::particleGenerator* g = teki.startEffect(179 + i, mouth->centre, kBreathSlot + i)) {
                    g->emitDirection = a;
                    shared.startRate[i] = g->rate;
                }
            }
            shared.startFrame = teki.animator.counter;
        }
        return false;
    }

private:
    DyingBreath& shared;
};

class TAIAtakeOff : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
};

class TAIAlanding : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
};

class TAIAtakeOffMar final : public TAIAtakeOff {
public:
    using TAIAtakeOff::TAIAtakeOff;
    void start(BTeki& teki) override {
        TAIAtakeOff::start(teki);
        // act leaves the flag set when it ends, so it is cleared here; otherwise the next take-off
        // would climb before its key 1.
        work(teki).actionFlags &= ~kRisingMar;
        teki.targetVelocity = teki.velocity = Vector3f{};
        teki.flags = (teki.flags & ~kLanded) | kNoGravity | kKeepFacing;
    }
    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo)) return false;
        TekiYaiWork& w = work(teki);
        if (teki.lastKey == 1) {
            if (teki.groundAttribute() == BTeki::kWaterAttribute) {
                for (int i = 0; i < 3; ++i) teki.startEffect(kWaterRing, teki.position);
                teki.playSound(20);
            }
            w.actionFlags |= kRisingMar;
        }
        if ((w.actionFlags & kRisingMar) != 0) {
            const float walk = paramF(teki, TP::kWalkVelocity);
            // Acts as a simple height control: at a walk velocity of 40 the climbing speed goes 0,
            // 20, 40 and stays there while the mar is low, then 20, 0, -20 once it is above the
            // flight height.
            const bool low =
                teki.position.y - groundHeight(teki.position.x, teki.position.z) < paramF(teki, TP::kFlightHeight);
            // A climb per step, whatever the frame time.
            teki.targetVelocity.y = std::clamp(teki.targetVelocity.y + (low ? 0.5f : -0.5f) * walk, -walk, walk);
            teki.velocity = teki.targetVelocity;
        }
        return teki.lastKey == 0;
    }
};

class TAIAlandingMar final : public TAIAlanding {
    static void touchDown(BTeki& teki) {
        if (teki.groundAttribute() == BTeki::kWaterAttribute) {
            for (int i = 0; i < 3; ++i) teki.startEffect(kWaterRing, teki.position);
            teki.playSound(20);
        } else {
            teki.startEffect(kThud, teki.position);
            teki.playSound(131);
        }
        teki::shakeCamera(kTouchDownVibration, teki.position);
        teki::rumbleNear(kTouchDownRumble, teki.position);
    }

public:
    using TAIAlanding::TAIAlanding;
    void start(BTeki& teki) override {
        TAIAlanding::start(teki);
        // Arms the touchdown that act gives when the body nears the ground; act clears the bit, so
        // that one comes once in a landing.
        work(teki).actionFlags |= kTouchDown;
        teki.targetVelocity = teki.velocity = Vector3f{};
        // Gravity does the falling, with no fall speed set here.
        teki.flags = (teki.flags & ~kNoGravity) | kLanded | kKeepFacing;
    }
    bool act(BTeki& teki) override {
        TekiYaiWork& w = work(teki);
        const float above = teki.position.y - groundHeight(teki.position.x, teki.position.z);
        // Tested before ensureMotion, so that ground reached while the landing motion is still
        // coming in is not missed.
        if (above < teki.getCentreRadius() && (w.actionFlags & kTouchDown) != 0) {
            touchDown(teki);
            w.actionFlags &= ~kTouchDown;
        }
        if (!ensureMotion(teki, motionNo)) return false;
        // A second touchdown belongs to the motion's key 1, and is given only if the body is
        // really down, within 1 unit of the ground.
        if (teki.lastKey == 1 && above < 1.0f) touchDown(teki);
        // Ends when the motion has stopped running, not on key 0 as the take-off does.
        if (motionRunning(teki)) return false;
        // Hits counted in the air are dropped, so that they do not carry over into the count on
        // the ground.
        teki.damageCount = 0.0f;
        return true;
    }
};

class TAIAtimerTakeOffMar final : public TAIAtimerReaction {
public:
    using TAIAtimerReaction::TAIAtimerReaction;
    // The period comes from here; the 0.0f that groundTimer is built with is not the waiting time.
    float getPeriod(BTeki& teki) override { return paramF(teki, kGroundTime); }
};

// Measures unbroken clinging: one step without a Budlet sets the time back to zero. With
// kStuckTime at 3, clinging for 2.9 seconds and a moment free starts the count anew. aiTimer is
// one per enemy, so another action in the same state must not keep time in it.
class TAIAflickCheckTimerMar final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override { work(teki).aiTimer = 0.0f; }
    bool act(BTeki& teki) override {
        TekiYaiWork& w = work(teki);
        const int n = countStuckBudl(teki);
        if (n > 0)
            w.actionFlags |= kStuck;
        else
            w.actionFlags &= ~kStuck;
        if (n == 0) {
            w.aiTimer = 0.0f;
            return false;
        }
        w.aiTimer += frameTime();
        if (w.aiTimer <= paramF(teki, kStuckTime)) return false;
        // Cleared on firing although Budlets still cling, so the shake that follows starts without
        // it.
        w.actionFlags &= ~kStuck;
        return true;
    }
};

class TAIAflickCheckMar final : public TAIAflickCheck {
public:
    using TAIAflickCheck::TAIAflickCheck;
    // Supplies the number of hits from an int parameter, in place of the 0 given to groundHits.
    int getCount(BTeki& teki) override { return paramI(teki, kGroundHits); }
};

class TAIAflickingMar final : public TAIAflicking {
public:
    using TAIAflicking::TAIAflicking;
    void start(BTeki& teki) override {
        TAIAflicking::start(teki);
        teki.playSound(3);
    }
    void flick(BTeki& teki) override {
        // The push goes out with the motion's key 1; the steps before and after merely play the
        // shake.
        if (teki.lastKey != 1) return;
        InteractFlick flick(&teki, paramF(teki, TP::kUpperFlickPower), paramF(teki, TP::kUpperAttackPower),
                            getFlickDirection(teki));
        flickUpper(teki, flick);
    }
};

class TAIAflyingBaseMar final : public TAIAflyingBase {
public:
    using TAIAflyingBase::TAIAflyingBase;
    float getVerticalSpeed(BTeki& teki) override { return paramF(teki, kVerticalSpeed); }
};

class TAImarStrategy final : public YaiStrategy {
public:
    // States run from 0 to 14, hence the 15; a new one needs the count raised. 0 and 1 are the two
    // deaths, and the dead check in a state's list decides which is used: deadCheckAir leads to 1,
    // deadCheck to 0. State 9 follows the shake on the ground and goes either back to 7 or on to
    // the take-off in 10.
    TAImarStrategy() : YaiStrategy(15, 2) {
        setActions(0, dyingGround, stop);
        setActions(1, dyingAir, stop);
        setActions(2, init);
        setActions(3, deadCheckAir, flyingBase, hover, stuckFly, damage, visibleBudl, visibleNavi, firstHit,
                   hoverMotion);
        setActions(4, deadCheckAir, damage, flickAir, flyingBase);
        setActions(5, deadCheckAir, descent, damage);
        setActions(6, landing);
        setActions(7, deadCheck, damage, groundTimer, groundHits, groundMotion);
        setActions(8, deadCheck, damage, flickGround);
        setActions(9, stuckGround, noReaction);
        setActions(10, takeOff);
        setActions(11, deadCheck, closeIn, flyingBase, stuckFly, damage, stuckTimer, outside);
        setActions(12, deadCheck, damage, stop, gust, flyingBase);
        setActions(13, deadCheck, flyingBase, back, stuckFly, damage, stuckTimer);
        setActions(14, watch);
    }
    // The actions come first, so a gust they begin is carried on in the same step. The cone
    // depends on attack.active and not on the state, so it goes on if the mar has left state 12
    // meanwhile.
    void act(BTeki& teki) override {
        YaiStrategy::act(teki);
        if (teki.yai.attack.active) coneStep(teki.yai.attack);
        followMouth(teki);
    }
    // The gust and the dying breath stay at the mouth, along its first axis; the gust's slot is
    // emptied once its generator ends.
    static void followMouth(BTeki& teki) {
        CollPart* mouth = part(teki, FourCharId{"kuti"});
        if (mouth == nullptr) return;
        const Vector3f a = partAxis(*mouth, 0);
        for (int slot = 0; slot <= kBreathSlot + 1; ++slot) {
            zen::particleGenerator* g = teki.effect(slot);
            if (g == nullptr) continue;
            // A gust that is ending is dropped before it is moved. The breath slots are not
            // emptied here, because the dying action reads them to tell that its breath has begun.
            if (slot == 0 && g->finishing()) {
                teki.effects[slot] = nullptr;
                continue;
            }
            g->position = mouth->centre;
            g->emitDirection = a;
        }
    }
    bool interact(BTeki& teki, TekiInteractionKey& key) override { return yaiTankInteract(teki, key); }

    DyingBreath dyingBreath;  // before the dying actions, which hold it
    // Both deaths hold a reference to the same record; they differ in motion, 0 on the ground and
    // 12 in the air.
    TAIAdyingMar dyingGround{-1, 0, dyingBreath};
    TAIAdyingMar dyingAir{-1, 12, dyingBreath};
    TAIAstop stop{-1};
    TAIAinitMar init{3};
    TAIAdeadCheck deadCheckAir{1};
    TAIAdeadCheck deadCheck{0};
    TAIAflyingBaseMar flyingBase{-1};
    TAIAflyingInTerritory hover{-1, 0.1f};
    TAIAstickingBudlMarFly stuckFly{5};
    TAIAdamage damage{-1, true};
    TAIAvisibleBudl visibleBudl{11};
    TAIAvisibleNavi visibleNavi{11};
    TAIAflickCheck firstHit{14, 1};
    TAIAreserveMotion hoverMotion{-1, 6};
    TAIAflickingMar flickAir{3, 1};
    TAIAdescent descent{6, 11};
    TAIAlandingMar landing{7, 7};
    TAIAtimerTakeOffMar groundTimer{10, 0.0f};
    TAIAflickCheckMar groundHits{8, 0};
    TAIAreserveMotion groundMotion{-1, 2};
    TAIAflickingMar flickGround{9, 9};
    TAIAstickingBudlMar stuckGround{7};
    TAIAnoReaction noReaction{10};
    TAIAtakeOffMar takeOff{3, 10};
    TAIAflyingDistanceMar closeIn{12, 0.1f};
    TAIAflickCheckTimerMar stuckTimer{4};
    TAIAoutsideTerritory outside{13};
    TAIAfireBreathMar gust{3, 8};
    TAIAflyingDistanceInTerritoryMar back{3, 6};
    TAIAwatchNavi watch{11};
};

}  // namespace

TekiStrategy* makeYaiMarStrategy() { return new (gsys->alloc(sizeof(TAImarStrategy))) TAImarStrategy; }
