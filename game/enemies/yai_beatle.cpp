// The beatle: looks about its home, walks a circle round it, sucks in a Budlet and spits a rock,
// and shakes off the Budlets stuck on it.
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "game/audio/se_system.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_kinds.h"
#include "game/enemies/yai_strategy.h"
#include "game/screens/particle_generator.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/world_hooks.h"

using namespace yai;
using TP = TekiParameters;

namespace {

constexpr float kMapRadius = 64.0f;
constexpr float kTooNear = 100.0f;  // Budlets this near are not seen
// These are indexes handed to paramF, not distances, angles or times themselves; each enemy's
// parameters hold the values. The angle is read in degrees.
constexpr int kSuckRange = 52, kSuckAngle = 53, kSuckForward = 54, kDazedTime = 50,
              kNearRange = 51;                               // float parameters
// Both bits live in the same actionFlags word. The attack sets and clears only kSucking and the
// daze only kWalkingAway, so neither disturbs the other's bit.
constexpr std::uint32_t kSucking = 0x1, kWalkingAway = 0x2;  // actionFlags
constexpr int kFlyingState = 14;
constexpr int kEyeEffect = 141;
constexpr int kResultFlag = 47;  // the beatle's line on the results screen
// Slots 0 and 1 belong to the eyes, 2 to the mouth, 3 to 5 to the stones, 6 and 7 to the suction.
// The daze clears and finishes 2 to 5 as one run, so the mouth's slot has to stay right before the
// stones'.
constexpr int kSuctionSlot = 6, kSuctionFlowSlot = 7, kMouthSlot = 2, kFirstStoneSlot = 3, kStones = 3;
constexpr float kSuctionHeight = 53.0f, kSuctionPull = 300.0f;
constexpr int kRockVibration = 3, kRockRumble = 14;
constexpr int kMoanSound = 97;
constexpr FourCharId kStomachParts[] = {FourCharId{"stm0"}, FourCharId{"stm1"}, FourCharId{"stm2"},
                                        FourCharId{"stm3"}, FourCharId{"stm4"}, FourCharId{"stm5"}};

const ambrel::ModuleLog kLog{"TAIbeatle"};

Vector3f firstAxis(CollPart& p) { return partAxis(p, 0); }

// The effect at the part, following it, pointing along its first axis.
zen::particleGenerator* startAtPart(BTeki& teki, int id, CollPart& p, int slot = -1) {
    // The default slot of -1 is for effects that no later step looks up by slot. followed takes
    // the address of the part's centre, so the part must stay alive as long as the generator
    // follows it; emitDirection is set once here and does not turn with the part afterwards.
    zen::particleGenerator* g = teki.startEffect(id, p.centre, slot);
    if (g != nullptr) {
        g->followed = &p.centre;
        g->emitDirection = firstAxis(p);
    }
    return g;
}

class TAIAinitBeatle final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        // This only forgets the pointers and finishes nothing. It comes before the eyes are lit,
        // since their glows go into slots 0 and 1 and would be lost if the loop ran later.
        for (int slot = 0; slot < BTeki::kEffectSlots; ++slot) teki.effects[slot] = nullptr;
        // The eyes' glow, paused; without a model the beatle has no eyes to light.
        if (teki.collInfo != nullptr) {
            const char* const kMissing[2] = {"No Left eye", "No right eye"};
            for (int i = 0; i < 2; ++i) {
                CollPart* eye = part(teki, i == 0 ? FourCharId{"me_l"} : FourCharId{"me_r"});
                if (eye == nullptr) kLog.error("%s", kMissing[i]);
                // Paused until the strategy's step has put it before the eye.
                if (zen::particleGenerator* g = teki.startEffect(kEyeEffect, eye->centre, i))
                    g->state |= zen::GeneratorParams::kPaused;
            }
        }
        teki.mapRadius = kMapRadius;
    }
    bool act(BTeki& /*teki*/) override { return true; }
};

class TAIAdamageBeatle final : public TAIAdamage {
public:
    using TAIAdamage::TAIAdamage;
    bool accepts(BTeki& teki) override {
        // hitPartIndex is what interact noted for the latest attack. Only place 0 can be hurt; for
        // another one the gathered damage is dropped as well, so that it does not count later.
        if (teki.hitPartIndex == 0) return true;
        teki.damage = 0.0f;
        return false;
    }
};

class TAIAdyingBeatle final : public TAIAdying {
public:
    using TAIAdying::TAIAdying;
    void start(BTeki& teki) override {
        TAIAdying::start(teki);
        // Death can come in the middle of an attack or a daze, so every slot is finished here,
        // whichever state had filled it: eyes, mouth, stones and suction alike.
        for (int slot = 0; slot < BTeki::kEffectSlots; ++slot) teki.finishEffect(slot);
        noteBeaten(kResultFlag);
    }
    bool act(BTeki& teki) override {
        if (teki.lastKey == 1) teki.playSound(99);
        return finishDying(teki);
    }
};

class TAIAvisibleBudlBeatle final : public TAIAvisibleBudl {
public:
    using TAIAvisibleBudl::TAIAvisibleBudl;
    // The comparison is strict: a Budlet at exactly 100 units is still ignored, one at 100.1 is
    // noticed.
    bool accepts(BTeki& teki, Creature& budl) override { return distance(budl.position, teki.position) > kTooNear; }
};

class TAIAinsideOptionalRangeBeatle final : public TAIAinsideOptionalRange {
public:
    using TAIAinsideOptionalRange::TAIAinsideOptionalRange;
    bool prepare(BTeki& teki) override { return prepareTargetPosition(teki); }
    float getRange(BTeki& teki) override { return paramF(teki, kNearRange); }
};

class TAIAcheckInsideRangeBudlBeatle final : public TAIAcheckInsideRangeBudl {
public:
    using TAIAcheckInsideRangeBudl::TAIAcheckInsideRangeBudl;
};

// Suck in, swallow a Budlet, spit a rock; the next state tells what happened.
class TAIArockAttack final : public TAIAreserveMotion {
public:
    TAIArockAttack(int next, int motion, int normal, int swallowed)
        : TAIAreserveMotion(next, motion), nextStateNormal(normal), nextStateSwallowed(swallowed) {}

    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        // A swallow ends act with kSucking still set, so the bit has to be cleared before the next
        // attack, or that one could swallow before its key 1.
        work(teki).actionFlags &= ~kSucking;
        // Key 6 ends the motion only while nothing is held, so a creature left over from before
        // would keep this attack from finishing there.
        setHeld(teki, nullptr);
        teki.effects[kSuctionSlot] = teki.effects[kSuctionFlowSlot] = nullptr;
        noteMeeting(teki, kResultFlag);
    }

    bool act(BTeki& teki) override {
        if (!TAIAreserveMotion::act(teki)) return false;
        TekiYaiWork& w = work(teki);
        const int key = teki.lastKey;
        CollPart* slot = part(teki, FourCharId{"slot"});
        const Vector3f suction = suctionPoint(teki);
        // Without a suction part the mouth is the point the suction aims at.
        const Vector3f mouth = slot != nullptr ? slot->centre : suction;
        suck(teki, mouth, suction);
        // Key 1 opens the time in which a Budlet can be swallowed and key 2 closes it. The flag is
        // updated before the test below, so the step with key 1 can already swallow and the step
        // with key 2 no longer can.
        if (key == 1) w.actionFlags |= kSucking;
        if (key == 2) w.actionFlags &= ~kSucking;
        bool swallowed = false;
        if (((w.actionFlags & kSucking) != 0 || key == 1) && retargetDeadNavi(teki, BTeki::kHeld) == nullptr) {
            for (Creature* budl : livingBudl()) {
                // The first Budlet in the list that is near enough is taken, not the nearest one.
                // The break and the change of state keep it to one Budlet an attack.
                if (distance(budl->position, mouth) >= paramF(teki, kSuckRange)) continue;
                setHeld(teki, budl);
                InteractSwallow swallow(&teki, 0, slot);
                budl->acceptInteraction(swallow);
                teki.finishEffect(kSuctionSlot);
                teki.finishEffect(kSuctionFlowSlot);
                for (int id : {137, 138}) {
                    zen::particleGenerator* g = teki.startEffect(id, mouth);
                    if (g != nullptr && slot != nullptr) g->emitDirection = firstAxis(*slot);
                }
                teki.playSound(92);
                // A swallow leaves at once, without waiting for the motion to end: the skipped
                // block below is the one that waits for key 0.
                nextState = nextStateSwallowed;
                swallowed = true;
                break;
            }
        }
        if (!swallowed) {
            if (key == 4) flickAll(teki);
            if (key == 3) spit(teki);
            // The normal way out takes two stages: key 6 picks the next state and asks the motion
            // to finish, and act returns true only in the later step in which key 0 reports the
            // end.
            if (key == 6 && held(teki) == nullptr) {
                nextState = nextStateNormal;
                finishMotion(teki);
            }
            if (key != 0) return false;
        }
        // The suction's effects are the swallow's or the motion's end's to finish; the slots let go.
        teki.effects[kSuctionSlot] = teki.effects[kSuctionFlowSlot] = nullptr;
        return true;
    }

    // The strategy passes 13 and 11: an attack that caught nothing goes on to state 13, one that
    // swallowed a Budlet to the daze in state 11.
    int nextStateNormal, nextStateSwallowed;

private:
    // A rock from the mouth, with its burst; without one, only a puff at the mouth.
    static void spit(BTeki& teki) {
        CollPart* kuti = part(teki, FourCharId{"kuti"});
        // The rock may be null, and the mouth part may be missing as well. The two are checked
        // apart: a rock without a mouth part is still launched with its sound, shake and rumble,
        // only without the burst.
        BTeki* rock = teki.generateTeki(paramI(teki, TP::kSpawnType));
        if (rock != nullptr) {
            // A spat rock raises the dust of one resting on the stage.
            rock->personality->params.setI(TekiPersonality::kParameter0, 1);
            teki.launchChild(*rock);
        }
        if (kuti != nullptr) {
            const Vector3f a = firstAxis(*kuti);
            if (rock != nullptr) {
                for (int id : {144, 145, 146}) {
                    if (zen::particleGenerator* g = teki.startEffect(id, kuti->centre + a * 60.0f))
                        g->emitDirection = a;
                }
            } else if (zen::particleGenerator* g = teki.startEffect(136, kuti->centre)) {
                g->followed = &kuti->centre;
                g->emitDirection = a;
            }
        }
        if (rock == nullptr) return;
        teki.playSound(94);
        teki::shakeCamera(kRockVibration, teki.position);
        teki::rumbleNear(kRockRumble, teki.position);
    }
    // The point the suction is aimed at, in front of the beatle.
    static Vector3f suctionPoint(BTeki& teki) {
        // Heading 0 gives (0, 0, 1) and a quarter turn gives (1, 0, 0). A beatle at the origin
        // with heading 0 and a forward parameter of 100 thus aims at (0, 53, 100).
        const float h = teki.faceDirection;
        return teki.position + Vector3f{std::sin(h), 0.0f, std::cos(h)} * paramF(teki, kSuckForward) +
               Vector3f{0.0f, kSuctionHeight, 0.0f};
    }
    // The suction's swirl and flow from the first frame of the attack, and from the fifth the pull
    // on every Budlet inside the cone between the mouth and the suction point.
    static void suck(BTeki& teki, const Vector3f& mouth, const Vector3f& suction) {
        // The counter is rounded, so the effects start in a step where it lies from 0.5 up to just
        // below 1.5. A step that jumps over that span starts no swirl, and without the swirl there
        // is no pull.
        const long frame = std::lround(teki.animator.counter);
        if (frame == 1) {
            // The swirl's running gates the pull; the flow only draws.
            teki.startSimulationEffect(142, suction, kSuctionSlot);
            if (zen::particleGenerator* g = teki.startEffect(143, suction, kSuctionFlowSlot))
                g->emitterVelocity = unit(suction - Vector3f{mouth.x, mouth.y - 15.0f, mouth.z}) * -4.0f;
        }
        const Vector3f u = unit(suction - mouth);
        zen::particleGenerator* swirl = teki.effect(kSuctionSlot);
        // The attractor is relative to the swirl's own position and lies 30 units behind the
        // mouth. With the mouth at 0 and the swirl at 100 along u it is 0 - 30 - 100 = -130. It is
        // worked out anew each step because mouth and suction point move with the beatle.
        if (swirl != nullptr) swirl->attractor = mouth - u * 30.0f - swirl->position;
        if (zen::particleGenerator* flow = teki.effect(kSuctionFlowSlot)) flow->emitterVelocity = u * -7.0f;
        if (frame <= 4 || swirl == nullptr) return;
        // The cone is as long as the way from the mouth to the suction point. Without a "slot"
        // part both are the same point, so reach is 0 and no Budlet is pulled.
        const float reach = (suction - mouth).length();
        const float cosHalf = std::cos(paramF(teki, kSuckAngle) * kRadiansPerDegree);
        for (Creature* budl : livingBudl()) {
            const Vector3f t = budl->position - mouth;
            const float l = t.length();
            // The order of the tests matters: a Budlet exactly at the mouth has a dot product of 0
            // and is skipped before the division by its distance. With a reach of 100 and a half
            // angle of 60 degrees (cosine 0.5), one 40 ahead and 30 aside has l = 50 and cosine
            // 0.8, so it is pulled.
            if (dot(u, t) <= 0.0f || l >= reach || dot(u, t * (1.0f / l)) <= cosHalf) continue;
            // Dividing by l makes the wind 300 strong at every distance. For t = (30, 0, 40) the
            // factor is -6, which gives (-180, 0, -240), straight toward the mouth.
            InteractWind wind(&teki, t * (-kSuctionPull / l), 0);
            budl->acceptInteraction(wind);
        }
    }
};

// Dazed after a swallow: lets the Budlet go, walks away from the captain, then stands again.
class TAIAflickingAfterMotionLoopBeatle final : public TAIAmotionLoop {
public:
    // The period of 0 given to the base is only a filler, since getPeriod reads the real one from
    // the enemy's parameters.
    TAIAflickingAfterMotionLoopBeatle(int next, int motion) : TAIAmotionLoop(next, motion, 0.0f) {}
    float getPeriod(BTeki& teki) override { return paramF(teki, kDazedTime); }

    void start(BTeki& teki) override {
        // The start of TAIAreserveMotion is called directly, passing over TAIAmotionLoop, so the
        // motion and the timer have to be set up here.
        TAIAreserveMotion::start(teki);
        startMotion(teki, motionNo);
        TekiYaiWork& w = work(teki);
        w.aiTimer = 0.0f;
        // Hits are not counted during the daze; act sets the flag again when the motion has ended.
        clearFlag(teki, BTeki::kCountHits);
        for (int slot = kMouthSlot; slot < kFirstStoneSlot + kStones; ++slot) teki.effects[slot] = nullptr;
        teki.playSound(98);
        w.actionFlags &= ~kWalkingAway;
    }

    bool act(BTeki& teki) override {
        TekiYaiWork& w = work(teki);
        const int key = teki.lastKey;
        // The Budlet swallowed by the rock attack stays in kHeld across the change of state and is
        // let go only here.
        if (key == 1) {
            retargetDeadNavi(teki, BTeki::kHeld);
            setHeld(teki, nullptr);
            flickAll(teki);
        }
        CollPart* kuti = part(teki, FourCharId{"kuti"});
        if (key == 2) {
            // Dazed, it lets the Budlets climb on.
            teki.enableStick();
            if (kuti != nullptr) startAtPart(teki, 136, *kuti);
        }
        // Key 3 undoes what keys 2, 4 and 5 began: sticking, mouth and stone effects, the moan and
        // the walk. The puff of key 2 has no slot and is left to run out by itself.
        if (key == 3) {
            disableStick(teki);
            for (int slot = kMouthSlot; slot < kFirstStoneSlot + kStones; ++slot) teki.finishEffect(slot);
            if (teki.seContext != nullptr) teki.seContext->stopSe(kMoanSound);
            w.actionFlags &= ~kWalkingAway;
        }
        if (key == 4) {
            teki.playSound(kMoanSound);
            showStones(teki);
            if (kuti != nullptr) startAtPart(teki, 140, *kuti, kMouthSlot);
        }
        if (key == 5) w.actionFlags |= kWalkingAway;
        if ((w.actionFlags & kWalkingAway) != 0) walkAway(teki);
        // The walk above goes on even in a step where the motion is not ready, but the timer does
        // not advance in it.
        if (!ensureMotion(teki, motionNo)) return false;
        w.aiTimer += frameTime();
        // Running out of time only asks the motion to finish. The state is left when key 0
        // arrives, so the closing part of the motion still plays and its keys are still handled.
        if (w.aiTimer > getPeriod(teki)) finishMotion(teki);
        if (teki.lastKey != 0) return false;
        setFlag(teki, BTeki::kCountHits);
        return true;
    }

private:
    // The swallowed stones glow through three of its six stomach parts, chosen at random.
    static void showStones(BTeki& teki) {
        // Swapping only reorders the six indexes, so the first three always differ and no part
        // gets two stones. The size must match kStomachParts.
        int order[6] = {0, 1, 2, 3, 4, 5};
        for (int swap = 0; swap < 10; ++swap) {
            // The clamp covers a random fraction of exactly 1: 0.5 gives 3, while 1.0 would give
            // 6, one past the end, and becomes 5.
            const int a = std::min(5, int(randomFraction() * 6.0f));
            const int b = std::min(5, int(randomFraction() * 6.0f));
            std::swap(order[a], order[b]);
        }
        for (int i = 0; i < kStones; ++i) {
            if (CollPart* stone = part(teki, kStomachParts[order[i]]); stone != nullptr)
                startAtPart(teki, 139, *stone, kFirstStoneSlot + i);
        }
    }

    static void walkAway(BTeki& teki) {
        Creature* navi = closestNavi(teki);
        if (navi == nullptr) return;
        Vector3f away = teki.position + Vector3f{-navi->position.x, -navi->position.y, -navi->position.z};
        const float length = std::sqrt(dot(away, away));
        // With the captain at the very same point there is no direction to flee; away stays zero
        // and the goal is the beatle's own position.
        if (length > 0.0f) away = away * (1.0f / length);
        Vector3f goal = teki.position + away * paramF(teki, TP::kSafetyTerritoryRange);
        const float danger = paramF(teki, TP::kDangerTerritoryRange);
        Vector3f fromHome = goal + home(teki) * -1.0f;
        const float out = std::sqrt(dot(fromHome, fromHome));
        // The goal is pulled back onto the circle of the danger range round home. With home at 0,
        // the captain at 50, the beatle at 80, a safety range of 60 and a danger range of 100, the
        // goal is 80 + 60 = 140 and becomes 100.
        if (out > danger) goal = home(teki) + fromHome * (danger / out);
        teki.targetPosition = goal;
        turnAndMoveToward(teki, goal.x, goal.z, 0.85f * paramF(teki, TP::kWalkVelocity),
                          0.5f * paramF(teki, TP::kTurnVelocity));
    }
};

class TAIAflickingBeatle final : public TAIAflicking {
public:
    using TAIAflicking::TAIAflicking;
    void flick(BTeki& teki) override {
        if (teki.lastKey != 1) return;
        // Upper and lower flicks are separate interactions because each has its own power and
        // attack parameter.
        InteractFlick upper(&teki, paramF(teki, TP::kUpperFlickPower), paramF(teki, TP::kUpperAttackPower),
                            getFlickDirection(teki));
        flickUpper(teki, upper);
        InteractFlick lower(&teki, paramF(teki, TP::kLowerFlickPower), paramF(teki, TP::kLowerAttackPower),
                            getFlickDirection(teki));
        flickLower(teki, lower);
        teki.startEffect(224, teki.position);
    }
};

constexpr FourCharId kFeet[] = {FourCharId{"lhnd"}, FourCharId{"rhnd"}, FourCharId{"lfot"}, FourCharId{"rfot"}};

// An action's first number is the state it leads to. From the start in state 1 the beatle goes to
// 2 and looks about; the timer sends it through 3, 4 and 5 (next point, turn, walk) back to 2.
// Seeing a captain or Budlet leads to 6, then 8 for the attack, then 13 or by way of the daze in
// 11 back to 2.
class TAIbeatleStrategy final : public YaiStrategy {
public:
    // Fourteen states, 0 to 13, beginning in 1. A state added below needs the count raised too.
    TAIbeatleStrategy() : YaiStrategy(14, 1) {
        setActions(0, dying, stop);
        setActions(1, init);
        setActions(2, disableStickAction, invincibleOff, stop, deadCheck, damage, lookAround, visibleNavi, visibleBudl,
                   timer, dust, nearBudl);
        setActions(3, invincibleOff, nextPoint);
        setActions(4, invincibleOff, stop, deadCheck, damage, turnToPoint, visibleNavi, visibleBudl, dust, nearBudl);
        setActions(5, invincibleOff, stop, deadCheck, damage, goToPoint, visibleNavi, visibleBudl, dust, nearBudl);
        setActions(6, deadCheck, damage, turnFocus, unvisible, turnAngle, dust, nearBudl);
        setActions(7, deadCheck, damage, insideRange, approach, outsideTerritory, dust, nearBudl);
        setActions(8, stop, deadCheck, damage, rockAttack, dust);
        setActions(9, stop, deadCheck, damage, turnHome, dust);
        setActions(10, deadCheck, damage, goingHome, visibleNavi, visibleBudl, dust);
        setActions(11, invincibleOff2, deadCheck, damage, dazed, dust);
        // States 12 and 13 list neither deadCheck nor damage, so damage that interact gathers
        // during them is left for those actions in a later state.
        setActions(12, flicking, dust);
        setActions(13, visibleBudl, visibleNavi, noReaction);
    }

    void act(BTeki& teki) override {
        YaiStrategy::act(teki);
        // Placing the eyes here rather than in an action of the table keeps the glows on the eyes
        // in every state.
        placeEyes(teki);
    }

    bool interact(BTeki& teki, TekiInteractionKey& key) override {
        if (key.interaction == nullptr) return false;
        Interaction& i = *key.interaction;
        if (i.kind == Interaction::Attack) {
            if ((teki.options & BTeki::kInvincible) != 0) return false;
            auto& attack = static_cast<InteractAttack&>(i);
            // The index is stored before the hit is judged, so it is also overwritten by attacks
            // that are refused below.
            teki.hitPartIndex = attack.getHitPartIndex();
            // A part the Budlets cling to has a code beginning with 's', which names no index, so
            // by its code alone the beatle could never be hurt: such a part counts by its place
            // in the beatle's collision info.
            if (teki.hitPartIndex < 0 && attack.hitPart != nullptr && teki.collInfo != nullptr) {
                // A clinging Budlet's part found at place 0 turns the negative index into 0 and
                // the hit counts; found at place 3 it is refused. If the part is not found, the
                // index stays negative and is refused too.
                for (int n = 0; n < teki.collInfo->partCount; ++n)
                    if (teki.collInfo->getPart(n) == attack.hitPart) teki.hitPartIndex = n;
            }
            if (teki.hitPartIndex != 0) return false;
            // Damage is only gathered here, so several hits add up until the damage action deals
            // with them.
            teki.damage += attack.damage;
            teki.damageCount += 1.0f;
            teki.references[BTeki::kAssailant].set(attack.sender);
            return true;
        }
        // A flying Budlet that strikes only makes a spark, and a sound on some parts. The result
        // stays false, as no damage is taken. The hook is checked for null before it is called.
        if (i.kind == Interaction::HitEffect && i.sender != nullptr && i.sender->objType == ObjectKind::Budl &&
            worldHooks().budlStateId != nullptr && worldHooks().budlStateId(*i.sender) == kFlyingState) {
            auto& hit = static_cast<InteractHitEffect&>(i);
            teki.startEffect(69, hit.point);
            // The top byte of a part's code is its first letter, so this matches every part whose
            // code begins with 'b'.
            if (hit.part != nullptr && (hit.part->code().value >> 24) == 'b') teki.playSound(95);
        }
        return false;
    }

    // The eyes' glow sits just before each eye, along the eye's own axes; it shows once placed.
    static void placeEyes(BTeki& teki) {
        for (int i = 0; i < 2; ++i) {
            CollPart* eye = part(teki, i == 0 ? FourCharId{"me_l"} : FourCharId{"me_r"});
            zen::particleGenerator* glow = teki.effect(i);
            if (eye == nullptr || glow == nullptr) continue;
            const Vector3f x = partAxis(*eye, 0), y = partAxis(*eye, 1), z = partAxis(*eye, 2);
            // The sideways offset is mirrored, -2 for the left eye and +2 for the right, while 3
            // along the first axis and 2 against the second are the same for both.
            glow->position = eye->centre + x * 3.0f - y * 2.0f + z * (i == 0 ? -2.0f : 2.0f);
            glow->state &= ~zen::GeneratorParams::kPaused;
        }
    }

    // Members are initialised before the constructor's body runs, so the table can use these
    // actions although they are declared after it.
    TAIAinitBeatle init{2};
    TAIAdeadCheck deadCheck{0};
    TAIAdyingBeatle dying{-1, 0};
    TAIAstop stop{-1};
    TAIAdamageBeatle damage{-1, true};
    TAIAtimerReaction timer{3, 3.0f};
    TAIAlookAround lookAround{-1, 2, 10, 11};
    TAIAvisibleNavi visibleNavi{6};
    TAIAvisibleBudlBeatle visibleBudl{6};
    TAIAturnFocusCreature turnFocus{8, 10, 10, 11, true};
    TAIAunvisibleTarget unvisible{2};
    TAIAapproachTargetPriorityFaceDir approach{8, 6};
    TAIAinsideOptionalRangeBeatle insideRange{8};
    TAIArockAttack rockAttack{13, 8, 13, 11};
    TAIAoutsideTerritory outsideTerritory{9};
    TAIAturnHome turnHome{10, 10, 10, 11};
    TAIAgoingHome goingHome{2, 6};
    TAIAflickingAfterMotionLoopBeatle dazed{2, 9};
    TAIAinvincibleOff invincibleOff{-1};
    TAIAinvincibleOff invincibleOff2{-1};
    // The angle is 90 degrees in radians.
    TAIAcheckTurnAngle turnAngle{12, 1.5707964f, false};
    TAIAflickingBeatle flicking{13, 12};
    // The angle is 40 degrees in radians; nine of them make a full turn.
    TAIAsetTargetPointCircle nextPoint{4, 0.6981317f};
    TAIAturnToTarget turnToPoint{5, 10, 10, 11, true};
    TAIAgoTarget goToPoint{2, 6};
    TAIAnoReaction noReaction{2};
    TAIAdisableStick disableStickAction{-1};
    // The 4 is the number of entries in kFeet, so the two have to change together.
    TAIAeffCloudOfDust dust{-1, kFeet, 4, -0.5f, 67, 96, 15, true};
    TAIAcheckInsideRangeBudlBeatle nearBudl{-1, 10};
};

}  // namespace

// The strategy is built in place in memory from gsys, so it must not be released with a plain
// delete.
TekiStrategy* makeYaiBeatleStrategy() { return new (gsys->alloc(sizeof(TAIbeatleStrategy))) TAIbeatleStrategy; }
