// The tank: patrols three way points round its home, turns to what it sees, steps back, breathes
// fire and shakes off the Budlets stuck on it.
#include <cmath>
#include <new>

#include "game/audio/se_system.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_attack.h"
#include "game/enemies/yai_kinds.h"
#include "game/enemies/yai_strategy.h"
#include "game/screens/particle_generator.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/system/system.h"

using namespace yai;
using TP = TekiParameters;

namespace {

constexpr float kMapRadius = 48.0f;
constexpr int kResultFlag = 53;  // the tank's line on the results screen
// Indices handed to paramF. The 53 here picks the patrol timeout and is unrelated to kResultFlag,
// which goes to noteMeeting.
constexpr int kKeepAway = 50, kBreathSpeed = 51, kStepBackSpeed = 52, kPatrolTimeout = 53;  // float parameters

class TAIAinitTank final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override { teki.mapRadius = kMapRadius; }
    bool act(BTeki& /*teki*/) override { return true; }
};

class TAIAfireBreathTank final : public TAIAfireBreath {
public:
    TAIAfireBreathTank(int next, int motion) : TAIAfireBreath(next, motion) {}
    void start(BTeki& teki) override {
        TAIAfireBreath::start(teki);
        setFlag(teki, BTeki::kManualMotionSpeed);
        teki.manualMotionSpeed = paramF(teki, kBreathSpeed);
        noteMeeting(teki, kResultFlag);
    }
    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo)) return false;
        setFlag(teki, BTeki::kManualMotionSpeed);
        teki.manualMotionSpeed = paramF(teki, kBreathSpeed);
        flame.invoke(teki);
        if (teki.lastKey != 0) return false;
        // Key 0 ends the action. The flag is dropped first so that the motion that follows does
        // not inherit the breath's speed.
        clearFlag(teki, BTeki::kManualMotionSpeed);
        return true;
    }
    // The action is shared by the enemies of its kind, so what the flame must remember about one
    // tank belongs in that tank's own record, not here.
    FireEffect flame;
};

// Backs off while facing the target; fires only without one.
class TAIAstepBackTank final : public TAIAstepBack {
public:
    using TAIAstepBack::TAIAstepBack;
    void start(BTeki& teki) override {
        TAIAstepBack::start(teki);
        // The tank moves opposite to its heading, while the mover turns an enemy toward its
        // velocity; the flag is set to hold the heading during the retreat.
        teki.flags |= kKeepFacing;
    }
    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo)) return false;
        const float v = paramF(teki, kStepBackSpeed);
        // Without a target the action is done and state 6 gives way to the fire in state 7. The
        // check must stay ahead of the lines below, which read the creature's position.
        if (target(teki) == nullptr) return true;
        Creature* creature = retargetDeadNavi(teki, BTeki::kTarget);
        teki.targetDirection =
            fastAtan2(creature->position.x - teki.position.x, creature->position.z - teki.position.z);
        // Takes the short way round: with the heading at 6.2 and the target at 0.1, the raw
        // difference of -6.1 becomes about 0.18.
        const float d = wrapSigned(teki.targetDirection - teki.faceDirection);
        // Turns by a share of the angle left, so the turn slows as it closes: a turn velocity of
        // 0.5 and a frame of 1/30 s give a sixth of it. A share above 1 would swing past the
        // target.
        const float g = wrap(teki.faceDirection + paramF(teki, TP::kTurnVelocity) * d * frameTime() * 10.0f);
        teki.rotation = Vector3f{0.0f, g, 0.0f};
        teki.faceDirection = g;
        // Heading 0 points along +z, so the velocity there is (0, 0, -v), straight back. While
        // there is a target, ending the retreat is left to the state's other actions, such as
        // keepAway.
        teki.targetVelocity = Vector3f{-v * std::sin(g), 0.0f, -v * std::cos(g)};
        return false;
    }
};

class TAIApatrolTank final : public TAIApatrol {
public:
    using TAIApatrol::TAIApatrol;
    float getTimeout(BTeki& teki) override { return paramF(teki, kPatrolTimeout); }
};

class TAIAflickingTank final : public TAIAflicking {
public:
    using TAIAflicking::TAIAflicking;
    float getFlickDirection(BTeki& teki) override { return teki.faceDirection + kPi; }
};

class TAIAoutsideOptionalRangeTank final : public TAIAoutsideOptionalRange {
public:
    using TAIAoutsideOptionalRange::TAIAoutsideOptionalRange;
    bool prepare(BTeki& teki) override { return prepareTargetPosition(teki); }
    float getRange(BTeki& teki) override { return paramF(teki, kKeepAway); }
};

// The strategy passes the counts 3 and 4 by hand with kPatrol and kFeet, so adding or removing an
// entry here means changing the count there.
constexpr Vector3f kPatrol[] = {{0.0f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, -0.5f}};
constexpr FourCharId kFeet[] = {FourCharId{"asi1"}, FourCharId{"asi2"}, FourCharId{"asi3"}, FourCharId{"asi4"}};

class TAItankStrategy final : public YaiStrategy {
public:
    // Twelve states, 0 to 11, beginning with init in state 1. The first number of an action below
    // is the state it leads to, -1 naming none. A sighting on patrol runs 2, 3, 5; from there
    // aimed leads to 6 and turnFocus to 7, the fire.
    TAItankStrategy() : YaiStrategy(12, 1) {
        setActions(0, dying, stop);
        setActions(1, init);
        setActions(2, deadCheck, damage, patrol, visibleNavi, visibleBudl, flickCheck, dust);
        setActions(3, deadCheck, damage, flickCheck, notice, dust);
        setActions(4, deadCheck, damage, lost);
        setActions(5, deadCheck, damage, flickCheck, aimed, turnFocus, unvisible, dust);
        setActions(6, deadCheck, damage, outsideTerritory, flickCheck, stepBack, keepAway, unvisible, dust);
        setActions(7, dust, deadCheck, damage, fireBreath, stop);
        // Picks what follows the fire: 5 on a sighting, else 2. Like states 0 and 1 it lists
        // neither deadCheck nor damage; both are listed again in the states it leads to.
        setActions(8, visibleBudl2, visibleNavi2, noReaction);
        setActions(9, deadCheck, damage, flicking, dust);
        setActions(10, deadCheck, damage, outsideTerritory, randomWalk, dust);
        setActions(11, deadCheck, damage, goHome, dust);
    }
    void act(BTeki& teki) override {
        YaiStrategy::act(teki);
        // The base step comes first, as it may start the flame; the volume then advances before
        // followMouth hands the attack to the particles.
        if (teki.yai.attack.active) cylinderStep(teki.yai.attack);
        followMouth(teki);
    }
    // The flame's two generators stay at the mouth, along the heading, until they have ended.
    static void followMouth(BTeki& teki) {
        CollPart* mouth = part(teki, FourCharId{"kuti"});
        const float h = teki.faceDirection;
        for (int slot = 0; slot < 2; ++slot) {
            zen::particleGenerator* g = teki.effect(slot);
            if (g == nullptr) continue;
            if (g->finishing()) {
                teki.effects[slot] = nullptr;
                continue;
            }
            if (mouth != nullptr) g->position = mouth->centre;
            g->emitDirection = Vector3f{std::sin(h), 0.0f, std::cos(h)};
            turnParticlesAtFront(teki.yai.attack, *g);
            // The roar ends with the flame's last frames (the frame counter may step by more than one).
            if (slot == 0 && g->ageFrames + 2 >= g->cycleLength && teki.seContext != nullptr)
                teki.seContext->stopSe(FireEffect::kSound);
        }
    }
    bool interact(BTeki& teki, TekiInteractionKey& key) override { return yaiTankInteract(teki, key); }

    // Members are built before the constructor's body runs, so setActions receives finished
    // actions although they are declared below it.
    TAIAinitTank init{2};
    TAIAdeadCheck deadCheck{0};
    TAIAdying dying{-1, 0};
    TAIAdamage damage{-1, true};
    TAIAstop stop{-1};
    TAIApatrolTank patrol{-1, 4, 4, true, kPatrol, 3, 6};
    TAIAvisibleBudl visibleBudl{3};
    TAIAvisibleNavi visibleNavi{3};
    TAIAwait notice{5, 2, 0.5f};
    TAIAwait lost{2, 5, 0.0f};
    TAIAattackableAngleTarget aimed{6};
    TAIAturnFocusCreature turnFocus{7, 4, 4, 4, true};
    TAIAunvisibleTarget unvisible{4};
    TAIAoutsideOptionalRangeTank keepAway{7};
    TAIAstepBackTank stepBack{7, 7};
    TAIAfireBreathTank fireBreath{8, 8};
    TAIAflickCheck flickCheck{9, -1};
    TAIAflickingTank flicking{7, 9};
    TAIArandomWalk randomWalk{11, 10};
    TAIAgoingHomePriorityFaceDir goHome{2, 10};
    TAIAoutsideTerritory outsideTerritory{11};
    TAIAeffCloudOfDust dust{-1, kFeet, 4, -0.5f, 68, 62, -1, true};
    // A second pair is needed because an action carries its own next state: these skip the pause
    // of state 3 and go straight to 5.
    TAIAvisibleBudl visibleBudl2{5};
    TAIAvisibleNavi visibleNavi2{5};
    TAIAnoReaction noReaction{2};
};

}  // namespace

bool yaiTankInteract(BTeki& teki, TekiInteractionKey& key) {
    // The kind is checked before the cast, which holds for attacks alone. The answer is true on
    // every path, even without an interaction.
    if (key.interaction == nullptr || key.interaction->kind != Interaction::Attack) return true;
    auto& attack = static_cast<InteractAttack&>(*key.interaction);
    if ((teki.options & BTeki::kInvincible) == 0) {
        // Hits add up: 10 and then 5 leave 15 if nothing has taken them off in between.
        teki.damage += attack.damage;
        if ((teki.options & BTeki::kCountHits) != 0) teki.damageCount += 1.0f;
    }
    // The sender is noted even when the tank is invincible and takes no damage.
    teki.references[BTeki::kAssailant].set(attack.sender);
    return true;
}

// Built in place in memory from gsys, which must therefore exist first; a plain delete would not
// match this allocation.
TekiStrategy* makeYaiTankStrategy() { return new (gsys->alloc(sizeof(TAItankStrategy))) TAItankStrategy; }
