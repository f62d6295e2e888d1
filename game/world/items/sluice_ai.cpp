/*
 * Turns the messages that a sluice gate lost a stage or took a hit into lowering and shaking
 * motions, and keeps the way it blocks in step. What differs between gates sits in the gate
 * itself: stages broken in currStage, stages lowered in aiVariable, lowerings still owed in
 * aiCounter. A break starts a lowering at once from the wait or from a shake; during a lowering it
 * only adds to the count, which is worked off one motion at a time. Some entry actions call
 * transit themselves, so one event can carry a gate through two states.
 */
#include "game/world/items/sluice_ai.h"

#include <cstdio>

#include "game/audio/se_system.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/particle_generator.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/sluice_gate.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"itemAI"};

constexpr int kSeGateDown = 171;
constexpr int kRumbleGateDown = 7;
constexpr float kMotionSpeed = 30.0f;
constexpr int kDustEffects[2] = {221, 220};
constexpr float kDustRates[2] = {5.0f, 3.0f};

// The gate's stage shown is the AI's second variable, its pending lowerings the third.
std::int32_t& stageShown(ItemCreature& gate) { return gate.aiVariable; }
std::int32_t& pending(ItemCreature& gate) { return gate.aiCounter; }

void playOn(ItemCreature& gate, int row) {
    if (gate.seContext != nullptr) gate.seContext->playSe(row);
}

struct Init : SAIAction {
    void invoke(ItemCreature& gate) override {
        pending(gate) = 0;
        SluiceAI::instance().transit(gate, SluiceAI::kWait);
    }
};

// Asks the stages broken, not the stages lowered, and sets the way point in both directions, so
// entering the wait also closes the way of a fresh gate.
struct WaitInit : SAIAction {
    void invoke(ItemCreature& gate) override {
        const bool open = SluiceAI::isOpen(gate);
        sluice::setRouteOpen(gate, open);
        if (open && gate.seContext != nullptr) gate.seContext->releaseEvent();
        gate.animSpeed = 0.0f;
        gate.stopAnimation();
        SluiceAI::finishDust(gate);
    }
};

// Starts one lowering. The stage shown serves as the motion number before it is raised: a
// three-stage gate at 0 plays motion 0, then counts one stage down.
struct ChangeInit : SAIAction {
    void invoke(ItemCreature& gate) override {
        kLog.print("******* CHANGE INIT ******** aiContext.int=%d curr=%d\n", gate.currStage, stageShown(gate));
        gate.animSpeed = kMotionSpeed;
        gate.startMotion(stageShown(gate));
        playOn(gate, kSeGateDown);
        if (RumbleMgr* rumble = gameflow().rumbleMgr) rumble->startForNavis(kRumbleGateDown, gate.position);
        EffectMgr* effects = EffectMgr::instance();
        for (int i = 0; i < 2; ++i) {
            // A lowering that follows straight on another has not passed through the wait, so its
            // generators can still be there and are reused.
            if (gate.dust[i] == nullptr && effects != nullptr)
                gate.dust[i] = effects->createDrawOnly(kDustEffects[i], gate.position);
            if (gate.dust[i] != nullptr) gate.dust[i]->rate = kDustRates[i];
        }
        // Must be worked out before the increment: with 3 stages the last lowering begins at stage
        // shown 2. The way opens as that motion starts, not when it ends.
        const bool last = gate.stageCount == stageShown(gate) + 1;
        if (last) sluice::setRouteOpen(gate, true);
        ++stageShown(gate);
        std::printf("[PC Port] sluice: stage %d of %d down\n", stageShown(gate), gate.stageCount);
        if (last) std::printf("[PC Port] sluice: broken, the way through is open\n");
    }
};

struct AddCount : SAIAction {
    void invoke(ItemCreature& gate) override {
        kLog.print("GATE ** COUNTER became %d\n", pending(gate));
        ++pending(gate);
    }
};

// Two quick breaks leave one lowering owed: the first motion's end takes the count from 1 to 0 and
// lowers again, the second finds 0 and waits.
struct MotionDone : SAIAction {
    void invoke(ItemCreature& gate) override {
        kLog.print("GATE ** MOTION DONE ** %d\n", pending(gate));
        if (pending(gate) < 1) {
            pending(gate) = 0;
            SluiceAI::instance().transit(gate, SluiceAI::kWait);
        } else {
            --pending(gate);
            SluiceAI::instance().transit(gate, SluiceAI::kChange);
        }
    }
};

struct DamageInit : SAIAction {
    void invoke(ItemCreature& gate) override {
        if (SluiceAI::isOpen(gate)) return;
        gate.animSpeed = kMotionSpeed;
        // Stage shown 1 plays motion 4. The stage shown stays as it is, so a later lowering
        // carries on from the same pose.
        gate.startMotion(stageShown(gate) + SluiceAI::kShakeMotions);
    }
};

Init init;
WaitInit waitInit;
ChangeInit changeInit;
AddCount addCount;
MotionDone motionDone;
DamageInit damageInit;
SAIUserEvent stageLost{SluiceAI::kUserStageLost};
SAIUserEvent hit{SluiceAI::kUserHit};

}  // namespace

SluiceAI::SluiceAI() : SimpleAI(6) {
    addState(kInit, -1, &init, nullptr);
    addState(kWait, -1, &waitInit, nullptr);
    addState(kChange, -1, &changeInit, nullptr);
    addState(kCount, -1, &addCount, nullptr);
    addState(kMotionDone, -1, &motionDone, nullptr);
    addState(kDamage, -1, &damageInit, nullptr);
    // A lost stage comes before a hit here, so it has priority when both are flagged together.
    addArrow(kWait, &stageLost, kChange);
    addArrow(kWait, &hit, kDamage);
    addArrow(kChange, &SAIEvents::done, kMotionDone);
    addArrow(kChange, &stageLost, kCount);
    addArrow(kCount, &stageLost, kCount);
    addArrow(kCount, &SAIEvents::done, kMotionDone);
    addArrow(kDamage, &stageLost, kChange);
    addArrow(kDamage, &SAIEvents::done, kWait);
}

SluiceAI& SluiceAI::instance() {
    static SluiceAI graph;
    return graph;
}

// Enters the wait directly, past kInit, so the lowerings owed are left as they stand.
void SluiceAI::start(ItemCreature& gate) {
    gate.sai.ai = &instance();
    instance().transit(gate, kWait);
}

void SluiceAI::finishDust(ItemCreature& gate) {
    // Taken by reference so that the gate's own pointer is cleared, even when there is no manager
    // to tell.
    for (zen::particleGenerator*& generator : gate.dust) {
        if (generator == nullptr) continue;
        // Only through the manager: after a kill-all the record may be another effect's by now.
        if (EffectMgr* effects = EffectMgr::instance()) effects->killGenerator(generator);
        generator = nullptr;
    }
}

bool SluiceAI::isOpen(const ItemCreature& gate) {
    return sluice::isBroken(sluice::Stages{gate.stageCount, gate.currStage});
}
