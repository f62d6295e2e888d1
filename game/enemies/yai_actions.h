#pragma once
// The second family's action library: motion, timing and turning bases, judgements, movements,
// reactions and toggles, sticking counts, the reserved flick and the flight height. Each action's
// constructor values are fixed when its strategy is built; its tuning numbers come from the
// kind's parameters; what it keeps between steps lives in the enemy (BTeki::yai).
#include <cstdint>

#include "game/enemies/teki_strategy.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/four_char_id.h"

class BTeki;
class Creature;

// ---- built-in actions ----

// Fires when the enemy's health is 0 or less.
class TAIAdeadCheck : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

// Stops the enemy: velocity and target velocity 0.
class TAIAstop : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

// ---- motion, timing and turning bases ----

class TAIAmotion : public TaiAction {
public:
    TAIAmotion(int next, int motion) : TaiAction(next), motionNo(motion) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;  // the motion has ended
    int motionNo;
};

// Lets the running motion end before its own starts.
class TAIAreserveMotion : public TaiAction {
public:
    TAIAreserveMotion(int next, int motion) : TaiAction(next), motionNo(motion) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    int motionNo;
};

class TAIAmotionLoop : public TAIAreserveMotion {
public:
    TAIAmotionLoop(int next, int motion, float period) : TAIAreserveMotion(next, motion), loopPeriod(period) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual float getPeriod(BTeki& /*teki*/) { return loopPeriod; }
    float loopPeriod;
};

// Fires once the time in the state exceeds the period, and at every step after.
class TAIAtimerReaction : public TaiAction {
public:
    TAIAtimerReaction(int next, float period) : TaiAction(next), period(period) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual float getPeriod(BTeki& /*teki*/) { return period; }
    float period;
};

class TAIAwait : public TAIAreserveMotion {
public:
    TAIAwait(int next, int motion, float period) : TAIAreserveMotion(next, motion), period(period) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual float getPeriod(BTeki& /*teki*/) { return period; }
    float period;
};

class TAIAsetMotionSpeed : public TAIAmotion {
public:
    TAIAsetMotionSpeed(int next, int motion, float speed) : TAIAmotion(next, motion), motionSpeed(speed) {}
    void start(BTeki& teki) override;
    float motionSpeed;
};

class TAIAattackPosture : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    bool act(BTeki& teki) override;
};

class TAIAturnToTarget : public TAIAreserveMotion {
public:
    TAIAturnToTarget(int next, int motion, int plus, int minus, bool finishWhenFacing)
        : TAIAreserveMotion(next, motion),
          turnMotionNoPlus(plus),
          turnMotionNoMinus(minus),
          finishWhenFacing(finishWhenFacing) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual float getTurnRate(BTeki& teki);
    int turnMotionNoPlus, turnMotionNoMinus;
    bool finishWhenFacing;
};

class TAIAturnOccasion : public TAIAreserveMotion {
public:
    TAIAturnOccasion(int next, int motion, int plus, int minus)
        : TAIAreserveMotion(next, motion), turnMotionNoPlus(plus), turnMotionNoMinus(minus) {}
    int turnMotionNoPlus, turnMotionNoMinus;
};

class TAIAjudgeOptionalRange : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
    virtual bool prepare(BTeki& teki) = 0;  // chooses targetPosition; false: nothing to judge
    virtual float getRange(BTeki& teki) = 0;
    virtual bool inRange(BTeki& teki) = 0;
};

class TAIAdying : public TAIAmotion {
public:
    using TAIAmotion::TAIAmotion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    // The end of a dying motion: the kind's last drops, then the enemy dies; false while it plays.
    static bool finishDying(BTeki& teki);
};

// The breath attacks (the tank's fire, the mar's gust) and stepping back let the running motion end first.
class TAIAfireBreath : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
};

class TAIAstepBack : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
};

class TAIAflicking : public TAIAmotion {
public:
    using TAIAmotion::TAIAmotion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual void flick(BTeki& teki);
    virtual float getFlickDirection(BTeki& /*teki*/);
};

// ---- judgements ----

class TAIAoutsideTerritory : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TAIAinsideTerritoryRangeNavi : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TAIAvisibleNavi : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TAIAvisibleBudl : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
    virtual bool accepts(BTeki& /*teki*/, Creature& /*budl*/) { return true; }
};

class TAIAunvisibleTarget : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TAIAattackableTarget : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
    virtual bool attackable(BTeki& teki);
};

class TAIAattackableAngleTarget : public TAIAattackableTarget {
public:
    using TAIAattackableTarget::TAIAattackableTarget;
    bool attackable(BTeki& teki) override;
};

class TAIAinsideOptionalRange : public TAIAjudgeOptionalRange {
public:
    using TAIAjudgeOptionalRange::TAIAjudgeOptionalRange;
    bool inRange(BTeki& teki) override;
};

class TAIAoutsideOptionalRange : public TAIAjudgeOptionalRange {
public:
    using TAIAjudgeOptionalRange::TAIAjudgeOptionalRange;
    bool inRange(BTeki& teki) override;
};

// The target's position is the point judged; no target: nothing to judge.
bool prepareTargetPosition(BTeki& teki);

class TAIAcheckTurnAngle : public TaiAction {
public:
    TAIAcheckTurnAngle(int next, float turnAngle, bool oneWay)
        : TaiAction(next), turnAngle(turnAngle), oneWay(oneWay) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    float turnAngle;
    bool oneWay;
};

class TAIAcheckInsideRangeBudl : public TaiAction {
public:
    TAIAcheckInsideRangeBudl(int next, int count) : TaiAction(next), count(count) {}
    bool act(BTeki& teki) override;
    virtual int getCount(BTeki& /*teki*/) { return count; }
    virtual float getRange(BTeki& teki);
    int count;
};

class TAIAhitCheckFlyingBudl : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool actByEvent(TekiEvent& event) override;
};

class TAIAflickCheck : public TaiAction {
public:
    TAIAflickCheck(int next, int count) : TaiAction(next), count(count) {}
    bool act(BTeki& teki) override;
    virtual int getCount(BTeki& /*teki*/) { return count; }
    int count;  // negative: the threshold follows the Budlets around the enemy
};

// Fires once the flowering sprouts within "SAFETY_TERRITORY_RANGE" reach the kind's int 22.
class TAIAcheckFlowerBudlet : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TAIAnoReaction : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& /*teki*/) override { return true; }
};

// Fires with the nearest bridge within "DANGER_TERRITORY_RANGE" that has a stage standing in
// workObject (null when there is none).
class TAIAsearchWorkObject : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

// Water under the enemy hurts it by the rate each second, with a splash where it steps in or out
// when it tracks its entries.
class TAIAinWater : public TaiAction {
public:
    TAIAinWater(int next, float rate, bool trackEntry) : TaiAction(next), damageRate(rate), trackEntry(trackEntry) {}
    bool act(BTeki& teki) override;
    // A landing in water costs a step's worth of the rate too.
    bool actByEvent(TekiEvent& event) override;
    float damageRate;
    bool trackEntry;
};

class TAIAinWaterDamage : public TAIAinWater {
public:
    using TAIAinWater::TAIAinWater;
};

// ---- movement ----

class TAIAgoTarget : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual float getSpeed(BTeki& teki);
};

class TAIAgoTargetPriorityFaceDir : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual bool arrived(BTeki& teki);
    virtual float getSpeed(BTeki& teki);
};

class TAIAgoTargetBudl : public TAIAgoTargetPriorityFaceDir {
public:
    using TAIAgoTargetPriorityFaceDir::TAIAgoTargetPriorityFaceDir;
    bool act(BTeki& teki) override;
    bool arrived(BTeki& /*teki*/) override { return false; }
};

class TAIAapproachTargetPriorityFaceDir : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual float getSpeed(BTeki& teki);
};

class TAIAgoingHome : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
};

class TAIAgoingHomePriorityFaceDir : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
};

class TAIArandomWalk : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
};

class TAIAlookAround : public TAIAreserveMotion {
public:
    TAIAlookAround(int next, int motion, int plus, int minus)
        : TAIAreserveMotion(next, motion), turnMotionNoPlus(plus), turnMotionNoMinus(minus) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    int turnMotionNoPlus, turnMotionNoMinus;
};

class TAIAsetTargetPointCircle : public TaiAction {
public:
    TAIAsetTargetPointCircle(int next, float stepAngle) : TaiAction(next), stepAngle(stepAngle) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    float stepAngle;
};

class TAIAsetTargetPointCircleRandom : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
    bool act(BTeki& /*teki*/) override { return true; }
};

class TAIAsetTargetPointWorkObject : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
    bool act(BTeki& /*teki*/) override { return true; }
};

class TAIAdescent : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual float getSpeed(BTeki& teki);
    virtual float getGravityDelay(BTeki& /*teki*/) { return 0.5f; }
};

class TAIAflyingInTerritory : public TaiAction {
public:
    TAIAflyingInTerritory(int next, float faceTurnRate) : TaiAction(next), faceTurnRate(faceTurnRate) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    float faceTurnRate;

private:
    void pickGoal(BTeki& teki);
};

class TAIAturnHome : public TAIAturnOccasion {
public:
    using TAIAturnOccasion::TAIAturnOccasion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
};

class TAIAturnFocusCreature : public TAIAturnToTarget {
public:
    using TAIAturnToTarget::TAIAturnToTarget;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
};

class TAIApatrol : public TAIAturnToTarget {
public:
    TAIApatrol(int next, int plus, int minus, bool finishWhenFacing, const Vector3f* points, int count, int walk)
        : TAIAturnToTarget(next, plus, plus, minus, finishWhenFacing),
          wayPoints(points),
          wayPointCount(count),
          walkMotionNo(walk) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual float getTimeout(BTeki& /*teki*/) { return 5.0f; }
    const Vector3f* wayPoints;  // multiples of "DANGER_TERRITORY_RANGE" around home
    int wayPointCount;
    int walkMotionNo;

private:
    Vector3f wayPoint(BTeki& teki, int index);
};

// ---- reactions and toggles ----

class TAIAinvincibleOn : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TAIAinvincibleOff : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TAIAshadowOn : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TAIAshadowOff : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TAIAdisableStick : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TAIAdamage : public TaiAction {
public:
    TAIAdamage(int next, bool shakeOnDamage) : TaiAction(next), shakeOnDamage(shakeOnDamage) {}
    bool act(BTeki& teki) override;
    virtual bool accepts(BTeki& /*teki*/) { return true; }
    bool shakeOnDamage;
};

class TAIAwatchNavi : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
    bool act(BTeki& /*teki*/) override { return true; }
};

class TAIAeatBudl : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    bool act(BTeki& teki) override;
    virtual void eatSound(BTeki& teki);
};

class TAIAkillTouchBudl : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TAIAhatch : public TAIAmotion {
public:
    using TAIAmotion::TAIAmotion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
};

// Dust where a foot lands; never fires.
class TAIAeffCloudOfDust : public TaiAction {
public:
    TAIAeffCloudOfDust(int next, const FourCharId* parts, int count, float fallThreshold, int effect, int sound,
                       int rumble, bool failOnMissingPart)
        : TaiAction(next),
          partIds(parts),
          partCount(count),
          fallThreshold(fallThreshold),
          effectKind(effect),
          soundId(sound),
          rumbleType(rumble),
          failOnMissingPart(failOnMissingPart) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    // The dust where a foot came down: the first and the second effect kind (-1 for none) for
    // the contact point on ground of that map attribute (-1: none), the point's height set to the
    // ground's there. By default the action's own effect kind.
    struct Dust {
        int first = -1;
        int second = -1;
    };
    virtual Dust chooseDust(BTeki& teki, Vector3f& at, int attribute);
    const FourCharId* partIds;
    int partCount;
    float fallThreshold;
    int effectKind, soundId, rumbleType;
    bool failOnMissingPart;

protected:
    // Whether a foot lands only on map ground (the first family's feet land anywhere).
    virtual bool needsGround() const { return true; }
};

// ---- sticking count, reserved flick, flight height ----

class TAIAstickingBudl : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
    virtual int getCount(BTeki& teki) = 0;
};

// A sticking count read from the kind's int parameter.
class TAIAstickingBudlParameter : public TAIAstickingBudl {
public:
    TAIAstickingBudlParameter(int next, int index) : TAIAstickingBudl(next), index(index) {}
    int getCount(BTeki& teki) override;
    int index;
};

// The kinds' own sticking counts: the miurin's int 20, the mar's int 21 in flight and int 22 on the ground.
class TAIAstickingBudlMiurin final : public TAIAstickingBudlParameter {
public:
    explicit TAIAstickingBudlMiurin(int next) : TAIAstickingBudlParameter(next, 20) {}
};

class TAIAstickingBudlMarFly final : public TAIAstickingBudlParameter {
public:
    explicit TAIAstickingBudlMarFly(int next) : TAIAstickingBudlParameter(next, 21) {}
};

class TAIAstickingBudlMar final : public TAIAstickingBudlParameter {
public:
    explicit TAIAstickingBudlMar(int next) : TAIAstickingBudlParameter(next, 22) {}
};

class TAIAflickingReserveMotion : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual void flick(BTeki& teki) = 0;
    virtual float getFlickDirection(BTeki& /*teki*/);
};

// Holds "FLIGHT_HEIGHT" above the ground; never fires.
class TAIAflyingBase : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual float getVerticalSpeed(BTeki& teki) = 0;
};

namespace yai {
inline constexpr std::uint32_t kAtFlightHeight = 0x40;  // actionFlags
}  // namespace yai
