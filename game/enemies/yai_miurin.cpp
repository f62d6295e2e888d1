// The miurin: idles about its home watching the captains; a captain who plucks in its view,
// touches it while plucking or hits it makes it angry: it runs at him and slams the ground,
// burying what it reaches, until the captain lies buried or enough flowers stand near.
#include <cmath>
#include <new>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_kinds.h"
#include "game/enemies/yai_strategy.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_state.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

using namespace yai;
using TP = TekiParameters;

namespace {

const ambrel::ModuleLog kLog{"TAImiurin"};

constexpr float kMapRadius = 50.0f;
constexpr int kResultFlag = 51;  // the miurin's line on the results screen
constexpr int kSlamVibration = 3, kSlamRumble = 10;
constexpr int kAngryVibration = 3, kAngryRumble = 11;
constexpr float kRushMotionSpeed = 60.0f;
// Turning in anger lasts half a second at 240 degrees a second, so it covers about 120 degrees at
// most, and a captain straight behind is not fully faced when it stops.
constexpr float kAngryTurnTime = 0.5f;
constexpr float kAngryTurnRate = 4.1887903f;  // 240 degrees a second
constexpr int kFootDust = 67, kSlamEffect = 76;

// A stamp of the whole body: dust on the ground under it and its sound.
void stamp(BTeki& teki) {
    teki.startEffect(kFootDust,
                     Vector3f{teki.position.x, groundHeight(teki.position.x, teki.position.z), teki.position.z});
    teki.playSound(7);
}
constexpr float kDyingTime = 1.5f;
// These are slots handed to paramF, not values: kRelaxTime = 50 names slot 50, and the seconds are
// what that slot holds for the creature. The otama's file puts slots 50 and 51 to another use.
constexpr int kRelaxTime = 50, kDizzyTime = 51, kNaviChance = 52, kAngryTurn = 53;  // float parameters
constexpr int kHitLimit = 21;                                                       // int parameters
constexpr int kSlamFront = 10, kSlamSide = 11, kSlamMid = 12;

// The kind is tested before the static_cast because a collision can bring in a creature that is no
// captain. A null creature gives false.
bool naviInState(Creature* creature, int state) {
    return creature != nullptr && creature->objType == ObjectKind::Navi &&
           static_cast<Navi*>(creature)->currentStateId() == state;
}

bool closestBuried(BTeki& teki) {
    Creature* navi = closestNavi(teki);
    return navi != nullptr && navi->isBuried();
}

class TAIAinitMiurin final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        teki.damageCount = 0.0f;
        teki.mapRadius = kMapRadius;
    }
    bool act(BTeki& /*teki*/) override { return true; }
};

class TAIAresetAnimSpeedMiurin final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Hands the motion speed back after turnOnCaptain or rush has set kManualMotionSpeed in its
    // start. Neither override clears the flag, so the states after a chase need this action in
    // their lists.
    void start(BTeki& teki) override { clearFlag(teki, BTeki::kManualMotionSpeed); }
};

class TAIAcheckNaviMiurin final : public TAIAinsideTerritoryRangeNavi {
public:
    using TAIAinsideTerritoryRangeNavi::TAIAinsideTerritoryRangeNavi;
    bool act(BTeki& teki) override {
        // The parameter is a percentage: at 30, a draw of 0.2 makes 20 and goes on to the range
        // test, while 0.5 makes 50 and fails. A failed roll skips the base test.
        if (!(paramF(teki, kNaviChance) > randomFraction() * 100.0f)) return false;
        if (!TAIAinsideTerritoryRangeNavi::act(teki)) return false;
        kLog.print("watch Navi \n");
        return true;
    }
};

class TAIAwatchNaviMiurin final : public TaiAction {
public:
    TAIAwatchNaviMiurin(int angry, int buried) : TaiAction(angry), angryState(angry), buriedState(buried) {}
    bool act(BTeki& teki) override {
        Creature* navi = closestNavi(teki);
        // A hit is looked at before sight, so a blow from outside the view counts too. The count
        // is not cleared here and keeps the check firing until a start such as the relaxing one
        // zeroes it.
        if (teki.damageCount > 0.0f) {
            kLog.print("MIURIN DAMAGE! \n");
            return watch(teki);
        }
        if (navi == nullptr || !visible(teki, *navi) || !naviInState(navi, NaviStateId::kNuku)) return false;
        kLog.print("     nuking!!!! \n");
        return watch(teki);
    }
    bool actByEvent(TekiEvent& event) override {
        if (event.eventType != TekiEvent::kCollided || !naviInState(event.other, NaviStateId::kNuku)) return false;
        kLog.print("     Nuking Navi touch Miurin. \n");
        return watch(*event.teki);
    }
    int angryState, buriedState;

private:
    // Polling and touching both end here. The target becomes the closest captain, who need not be
    // the one that touched or struck. If he is already buried the miurin goes to state 16 to shake
    // itself instead of to its anger in state 7; having no captain counts as not buried.
    bool watch(BTeki& teki) {
        Creature* navi = closestNavi(teki);
        setTarget(teki, navi);
        nextState = navi != nullptr && navi->isBuried() ? buriedState : angryState;
        kLog.print("nextState %d \n", nextState);
        return true;
    }
};

class TAIAcheckSatisfyMiurin final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        if (!closestBuried(teki)) return false;
        kLog.print("navi is buried.\n");
        kLog.print("SATISFY! \n");
        return true;
    }
};

class TAIAangryMiurin final : public TAIAmotion {
public:
    using TAIAmotion::TAIAmotion;
    void start(BTeki& teki) override {
        TAIAmotion::start(teki);
        work(teki).aiTimer = 0.0f;
        // One flick built from the upper power and attack serves both calls below, so both get the
        // same strength. Its direction is the heading plus half a turn, straight behind the
        // miurin.
        InteractFlick flick(&teki, paramF(teki, TP::kUpperFlickPower), paramF(teki, TP::kUpperAttackPower),
                            teki.faceDirection + kPi);
        flickUpper(teki, flick);
        flickLower(teki, flick);
        teki::shakeCamera(kAngryVibration, teki.position);
        teki::rumbleNear(kAngryRumble, teki.position);
    }
    bool act(BTeki& teki) override {
        TekiYaiWork& w = work(teki);
        w.aiTimer += frameTime();
        // The aim follows the closest captain from step to step; without one the last direction
        // stands. With x given first, heading 0 lies along +z and a captain straight along +x
        // gives a quarter turn.
        if (Creature* navi = closestNavi(teki); navi != nullptr)
            teki.targetDirection = fastAtan2(navi->position.x - teki.position.x, navi->position.z - teki.position.z);
        if (teki.lastKey == 1) {
            const Vector3f above{teki.position.x, teki.position.y + 50.0f, teki.position.z};
            teki.startEffect(77, above);
            teki.startEffect(78, above);
        }
        // The turn stops after its half second, but the state lasts until the motion reports key
        // 0.
        if (w.aiTimer < kAngryTurnTime) rotateToward(teki, teki.targetDirection, kAngryTurnRate);
        return teki.lastKey == 0;
    }
};

class TAIAturnFocusCreatureMiurin final : public TAIAturnFocusCreature {
public:
    using TAIAturnFocusCreature::TAIAturnFocusCreature;
    // State 8 also lists reset, which clears this flag in its own start, and lists it ahead of
    // this action. Keep that order, or the turn may lose its motion speed.
    void start(BTeki& teki) override {
        TAIAturnFocusCreature::start(teki);
        setFlag(teki, BTeki::kManualMotionSpeed);
        teki.manualMotionSpeed = kRushMotionSpeed;
    }
    float getTurnRate(BTeki& teki) override { return paramF(teki, kAngryTurn); }
};

class TAIAapproachTargetPriorityFaceDirMiurin final : public TAIAapproachTargetPriorityFaceDir {
public:
    using TAIAapproachTargetPriorityFaceDir::TAIAapproachTargetPriorityFaceDir;
    // Calls TAIAreserveMotion::start directly, passing over any start of the immediate base.
    // States 9 and 10 do not list reset, so the manual speed set here is not reset before state
    // 11.
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        teki.flags |= kKeepFacing;
        setFlag(teki, BTeki::kManualMotionSpeed);
        teki.manualMotionSpeed = kRushMotionSpeed;
    }
    float getSpeed(BTeki& teki) override { return paramF(teki, TP::kRunVelocity); }
};

class TAIAattackableTargetMiurin final : public TAIAattackableTarget {
public:
    using TAIAattackableTarget::TAIAattackableTarget;
    // With a target, his position is stored before attackable is asked, and being out of reach
    // gives false. Without one the reach test is skipped. A buried closest captain turns the
    // answer to false in both cases, so in states 12 and 21 the slamming is not repeated.
    bool act(BTeki& teki) override {
        if (target(teki) != nullptr) {
            teki.targetPosition = retargetDeadNavi(teki, BTeki::kTarget)->position;
            if (!attackable(teki)) return false;
        }
        if (closestBuried(teki)) {
            kLog.print("navi is buried.\n");
            return false;
        }
        return true;
    }
};

// Without a target there is nobody to chase out of the territory: the check does not fire.
class TAIAoutsideTerritoryMiurin final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        const float danger = paramF(teki, TP::kDangerTerritoryRange);
        // Miurin and target must both be beyond the range. At 300, a miurin 320 from home goes on
        // chasing a target 250 from home, but gives up one at 350. A distance of exactly 300
        // counts as inside.
        if (distance(teki.position, home(teki)) <= danger || target(teki) == nullptr) return false;
        return distance(retargetDeadNavi(teki, BTeki::kTarget)->position, home(teki)) > danger;
    }
};

class TAIAattackMiurin final : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override {
        float d = 0.0f;
        if (Creature* navi = closestNavi(teki); navi != nullptr)
            d = wrapSigned(fastAtan2(navi->position.x - teki.position.x, navi->position.z - teki.position.z) -
                           teki.faceDirection);
        // The motion is picked before the base start, replacing the number given in the
        // constructor. The wrap matters near a full turn: a captain at 10 degrees against a
        // heading of 350 gives -340, which becomes 20 and the front slam. With no captain, 0 also
        // means the front.
        motionNo = yaiMiurinSlamMotion(d);
        TAIAreserveMotion::start(teki);
    }
    bool act(BTeki& teki) override {
        // Another motion still playing is left to run out first. lastKey is then overwritten so
        // that a leftover 0 cannot end the slam before it has begun.
        if (currentMotion(teki) != motionNo) {
            if (!motionRunning(teki)) {
                startMotion(teki, motionNo);
                teki.lastKey = kKeyNothingYet;
            }
            return false;
        }
        // The two hands strike at separate keys, so one motion can bury at two places. Key 5 does
        // not leave the state; it asks the motion to finish, and key 0 then ends the action.
        if (teki.lastKey == 1) slam(teki, FourCharId{"hndR"});
        if (teki.lastKey == 2) slam(teki, FourCharId{"hndL"});
        if (teki.lastKey == 5) finishMotion(teki);
        return teki.lastKey == 0;
    }

private:
    static void slam(BTeki& teki, FourCharId hand) {
        CollPart* p = part(teki, hand);
        if (p == nullptr) {
            // No model, no hands: the slam reaches nothing.
            if (teki.collInfo == nullptr) return;
            kLog.error("ARIMASEN. ITTE YOSI!");
        }
        teki.startEffect(kFootDust, Vector3f{p->centre.x, groundHeight(p->centre.x, p->centre.z), p->centre.z});
        teki.startEffect(kSlamEffect, p->centre);
        // Reach is measured from the centre of the hand, not of the body, and its rim is outside:
        // with a radius of 30, a captain at 29 is buried and one at 30 is not.
        for (Creature* navi : livingNavi()) {
            if (distance(navi->position, p->centre) >= p->radius) continue;
            InteractBury bury(&teki, 1, 20.0f);
            navi->acceptInteraction(bury);
            kLog.print("NAVI BURY !!!\n");
            noteMeeting(teki, kResultFlag);
        }
        for (Creature* budl : livingBudl()) {
            if (distance(budl->position, p->centre) >= p->radius) continue;
            InteractBury bury(&teki, 1, 10.0f);
            budl->acceptInteraction(bury);
            kLog.print("BUDL BURY !!!\n");
        }
        // Sound, shake and rumble follow even when nobody was in reach.
        teki.playSound(135);
        teki::shakeCamera(kSlamVibration, teki.position);
        teki::rumbleNear(kSlamRumble, teki.position);
    }
};

// Relaxes for a while, its motion ending once the time is out.
class TAIArelaxMiurin : public TAIAreserveMotion {
public:
    TAIArelaxMiurin(int next, int motion, int timeParameter, bool keyEffects)
        : TAIAreserveMotion(next, motion), timeParameter(timeParameter), keyEffects(keyEffects) {}
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        work(teki).aiTimer = 0.0f;
        // Forgets earlier hits. State 15 also lists watch, which would otherwise fire on the old
        // count and send the miurin back to its anger.
        teki.damageCount = 0.0f;
    }
    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo)) return false;
        TekiYaiWork& w = work(teki);
        w.aiTimer += frameTime();
        // Running out of time only asks the motion to finish. The action ends at key 0, so the
        // stay can last longer than the parameter says.
        if (w.aiTimer > paramF(teki, timeParameter)) finishMotion(teki);
        if (keyEffects && teki.lastKey == 1) stamp(teki);
        if (keyEffects && teki.lastKey == 5) teki.playSound(136);
        return teki.lastKey == 0;
    }
    int timeParameter;
    bool keyEffects;
};

class TAIAsatisfyMiurin final : public TAIArelaxMiurin {
public:
    TAIAsatisfyMiurin(int next, int motion) : TAIArelaxMiurin(next, motion, kRelaxTime, true) {}
};

// Dizzy: relaxes for its dizzy time, without the key effects.
class TAIAgroggyMiurin final : public TAIArelaxMiurin {
public:
    TAIAgroggyMiurin(int next, int motion) : TAIArelaxMiurin(next, motion, kDizzyTime, false) {}
};

class TAIAdyingMiurin final : public TAIAdying {
public:
    using TAIAdying::TAIAdying;
    void start(BTeki& teki) override {
        TAIAdying::start(teki);
        work(teki).aiTimer = 0.0f;
    }
    bool act(BTeki& teki) override {
        TekiYaiWork& w = work(teki);
        w.aiTimer += frameTime();
        // Unlike relaxing, dying counts its time from the first step without checking which motion
        // plays. finishDying, not the key, decides when the action is done.
        if (w.aiTimer > kDyingTime) finishMotion(teki);
        if (teki.lastKey == 1) stamp(teki);
        return finishDying(teki);
    }
};

class TAIAflickingMiurin final : public TAIAflickingReserveMotion {
public:
    using TAIAflickingReserveMotion::TAIAflickingReserveMotion;
    float getFlickDirection(BTeki& teki) override { return teki.faceDirection + kPi; }
    void flick(BTeki& teki) override {
        if (teki.lastKey != 1) return;
        InteractFlick flick(&teki, paramF(teki, TP::kUpperFlickPower), paramF(teki, TP::kUpperAttackPower),
                            getFlickDirection(teki));
        flickUpper(teki, flick);
        flickLower(teki, flick);
    }
};

class TAIAflickCheckMiurin final : public TAIAflickCheck {
public:
    using TAIAflickCheck::TAIAflickCheck;
    int getCount(BTeki& teki) override { return paramI(teki, kHitLimit); }
};

// dust1 and dust2 pass this table along with the number 2, its length, so a change here has to
// reach both.
constexpr FourCharId kFeet[] = {FourCharId{"asi1"}, FourCharId{"asi2"}};

class TAImiurinStrategy final : public YaiStrategy {
public:
    // There are 24 states, 0 to 23, beginning in 1. State 0 is dying, 2 to 6 idling and wandering,
    // 7 anger, 8 to 14 the chase and its slams, 15 contentment, 16 and 17 shaking off, 18 to 22
    // another round of slams, 23 dizziness. The actions declared below are already constructed
    // when this body runs.
    TAImiurinStrategy() : YaiStrategy(24, 1) {
        setActions(0, reset, dying, stop);
        setActions(1, init);
        setActions(2, reset, dust1, damage, deadCheck, watch, sticking, flickCheck, idleMotion, idleTimer, stop);
        setActions(3, reset, stop, checkNavi, nextPoint);
        setActions(4, reset, dust1, damage, deadCheck, watch, sticking, flickCheck, faceCaptain);
        setActions(5, reset, dust1, damage, deadCheck, watch, sticking, flickCheck, faceNextPoint);
        setActions(6, reset, dust1, damage, deadCheck, watch, sticking, flickCheck, walk, walkTimer);
        // deadCheck is left out while damage stays in, so a death during the anger is picked up in
        // state 9, which lists it again.
        setActions(7, reset, dust2, damage, angry, stop);
        setActions(8, reset, dust2, damage, deadCheck, watch, satisfied3, turnOnCaptain, attackable10, sticking,
                   flickCheck);
        setActions(9, dust2, damage, deadCheck, attackable10, outside, sticking, flickCheck, satisfied3, rush);
        setActions(10, dust2, damage, deadCheck, posture11, stop);
        setActions(11, reset, dust2, damage, deadCheck, slam12, stop);
        // States 12 and 21 play no motion of their own. They either send the miurin back for
        // another slam or, through noReaction, on to the look round.
        setActions(12, attackable11, noReaction13);
        setActions(13, reset, dust2, damage, deadCheck, satisfied15, flowers, lookMotion14, stop);
        setActions(14, stillHere, noReaction2);
        setActions(15, reset, dust1, damage, deadCheck, watch, satisfy, stop);
        setActions(16, damage, deadCheck, reset, dust2, shakeOff10, stop);
        // Entered when the chase has gone too far from home. The slams that follow run through 19
        // to 22, which lead on to 3 or 15 and not back to the rush.
        setActions(17, reset, stop, dust2, shakeOff19);
        setActions(18, reset, attackable19, turnFocus7, dust2, damage, deadCheck, unvisible, sticking, flickCheck);
        setActions(19, reset, dust2, damage, deadCheck, posture20, stop);
        setActions(20, reset, dust2, damage, deadCheck, slam21, stop);
        setActions(21, attackable20, noReaction22);
        setActions(22, reset, dust2, damage, deadCheck, satisfied15, flowers, lookMotion3, stop);
        setActions(23, reset, dust1, damage, deadCheck, groggy, stop);
    }
    bool interact(BTeki& teki, TekiInteractionKey& key) override { return yaiTankInteract(teki, key); }

    // The next state is kept inside the action, so a check that must lead to several states needs
    // one object for each, as attackable10 and attackable11 show, while reset or stop can be
    // shared between states.
    TAIAresetAnimSpeedMiurin reset{-1};
    TAIAdyingMiurin dying{-1, 0};
    TAIAstop stop{-1};
    TAIAinitMiurin init{3};
    TAIAeffCloudOfDust dust1{-1, kFeet, 2, -0.5f, 68, 134, 15, true};
    TAIAeffCloudOfDust dust2{-1, kFeet, 2, -0.5f, 67, 96, 15, true};
    TAIAdamage damage{-1, true};
    TAIAdeadCheck deadCheck{0};
    TAIAwatchNaviMiurin watch{7, 16};
    TAIAstickingBudlMiurin sticking{16};
    TAIAflickCheckMiurin flickCheck{16, 0};
    TAIAreserveMotion idleMotion{-1, 2};
    TAIAtimerReaction idleTimer{3, 1.5f};
    TAIAcheckNaviMiurin checkNavi{4};
    TAIAsetTargetPointCircle nextPoint{5, 60.0f * kRadiansPerDegree};
    TAIAturnFocusCreature faceCaptain{2, 4, 4, 4, false};
    TAIAturnToTarget faceNextPoint{6, 4, 4, 4, true};
    TAIAgoTarget walk{2, 6};
    TAIAtimerReaction walkTimer{3, 5.0f};
    TAIAangryMiurin angry{9, 3};
    TAIAcheckSatisfyMiurin satisfied3{3};
    TAIAcheckSatisfyMiurin satisfied15{15};
    TAIAturnFocusCreatureMiurin turnOnCaptain{9, 4, 4, 4, false};
    TAIAattackableTargetMiurin attackable10{10};
    TAIAattackableTargetMiurin attackable11{11};
    TAIAattackableTargetMiurin attackable19{19};
    TAIAattackableTargetMiurin attackable20{20};
    TAIAoutsideTerritoryMiurin outside{17};
    TAIAapproachTargetPriorityFaceDirMiurin rush{-1, 6};
    TAIAattackPosture posture11{11, 8};
    TAIAattackPosture posture20{20, 8};
    TAIAattackMiurin slam12{12, kSlamFront};
    TAIAattackMiurin slam21{21, kSlamFront};
    TAIAnoReaction noReaction13{13};
    TAIAnoReaction noReaction22{22};
    TAIAnoReaction noReaction2{2};
    TAIAcheckFlowerBudlet flowers{15};
    TAIAreserveMotion lookMotion14{14, 13};
    TAIAreserveMotion lookMotion3{3, 13};
    TAIAinsideTerritoryRangeNavi stillHere{8};
    TAIAsatisfyMiurin satisfy{3, 5};
    TAIAflickingMiurin shakeOff10{10, 9};
    TAIAflickingMiurin shakeOff19{19, 9};
    TAIAturnFocusCreature turnFocus7{-1, 7, 7, 7, false};
    TAIAunvisibleTarget unvisible{3};
    TAIAgroggyMiurin groggy{3, 5};
};

}  // namespace

// d is the captain's bearing less the heading, in radians. The bands are not mirror images: 40 and
// -70 degrees give the side slam and 65 the middle one, while -90 or 180 match no band and fall
// through to the front. An angle of exactly 30 or -60 belongs to the side.
int yaiMiurinSlamMotion(float d) {
    const float deg = kRadiansPerDegree;
    if (d > -60.0f * deg && d < 30.0f * deg) return kSlamFront;
    if ((d >= 30.0f * deg && d <= 50.0f * deg) || (d >= -80.0f * deg && d <= -60.0f * deg)) return kSlamSide;
    if (d > 50.0f * deg && d <= 80.0f * deg) return kSlamMid;
    return kSlamFront;
}

// The strategy is built by placement new in memory from gsys->alloc, so it must not be given to a
// plain delete.
TekiStrategy* makeYaiMiurinStrategy() { return new (gsys->alloc(sizeof(TAImiurinStrategy))) TAImiurinStrategy; }
