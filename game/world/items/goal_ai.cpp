#include "game/world/items/goal_ai.h"

#include <cmath>

#include "game/port/coop_state.h"
#include "game/port/random_streams.h"
#include "game/port/versus_match.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/movie_player.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"itemAI"};

constexpr int kTakeoffMotions[] = {6, 7, 8};
constexpr int kEmptyMotion = 1;
constexpr int kStockedMotion = 12;
constexpr int kAbsorbMotion = 2;
constexpr int kAbsorbedMotion = 0;
constexpr int kBootMotion = 3;  // + colour
constexpr float kMotionSpeed = GoalAI::kMotionSpeed;
constexpr int kFireworks[] = {158, 159, 160, 161};
constexpr int kStoredFlag = 21;  // + course: the first Budlet kept inside on a course
constexpr int kCounterMessage = 0;
constexpr float kRandMax = 32767.0f;
constexpr float kTwoPi = 6.2831853f;

float fraction() { return static_cast<float>(ambrel::det::rand()) / kRandMax; }

// The Onion's sprouts still to emit are the AI's second variable, its fireworks the third.
std::int32_t& sproutsLeft(ItemCreature& onion) { return onion.aiVariable; }
std::int32_t& fireworksLeft(ItemCreature& onion) { return onion.aiCounter; }

// The motion plays to its end (without a model its finished key comes on the next frame).
void finishMotion(ItemCreature& onion) { onion.finishMotion(); }

bool atCreatureLimit(const ItemCreature& onion) {
    if (!ambrel::coop::isTwoCaptainMode() || onion.player < 0 || budlMgr == nullptr) return false;
    return budlMgr->countForPlayer(onion.player) >= ambrel::vs::rules().creatureLimit;
}

// A sprout the field has no room for stays inside as a leaf, born all the same; the first of a
// course is announced.
void keepInside(ItemCreature& onion) {
    if (onion.colour < 0 || onion.colour > 2) kLog.error("illegal col %d\n", onion.colour);
    ++GameStat::born.values[onion.colour];
    GoalItem::storeBudlet(onion, 0);
    GameFlow& flow = gameflow();
    const bool cutScene = flow.moviePlayer != nullptr && flow.moviePlayer->playing != 0;
    const StageInfo* stage = stageList().current;
    if (!cutScene && flow.challengeMode == 0 && playerState != nullptr && stage != nullptr) {
        const int flag = kStoredFlag + stage->courseId;
        if (!playerState->demoFlags.isFlag(flag)) {
            playerState->demoFlags.setFlagOnly(flag);
            if (flow.gameInterface != nullptr) flow.gameInterface->message(kCounterMessage, kStoredFlag);
        }
    }
    kLog.print("COUNTER UP!\n");
}

struct WaitInit : SAIAction {
    void invoke(ItemCreature& onion) override {
        for (const int m : kTakeoffMotions) {
            if (onion.motion == m) kLog.error("wait and takeoff\n");
        }
        onion.startMotion(onion.stored[0] + onion.stored[1] + onion.stored[2] < 1 ? kEmptyMotion : kStockedMotion);
        onion.animSpeed = kMotionSpeed;
    }
};

struct Effect : SAIAction {
    void invoke(ItemCreature& onion) override { GoalItem::absorb(onion); }
};

struct EmitBudl : SAIAction {
    void invoke(ItemCreature& onion) override {
        if (fireworksLeft(onion) > 0) {
            (void)fraction();
            if (EffectMgr* effects = EffectMgr::instance()) {
                for (const int id : kFireworks) effects->createDrawOnly(id, onion.position);
            }
            --fireworksLeft(onion);
        }
        if (sproutsLeft(onion) > 0) {
            if (onion.objType != ItemMgr::kGoal) kLog.error("%d : not goal", onion.objType);
            if (atCreatureLimit(onion) || GoalItem::flingSprout(onion, fraction() * kTwoPi) == nullptr) {
                keepInside(onion);
            }
            --sproutsLeft(onion);
        }
        if (sproutsLeft(onion) == 0 && fireworksLeft(onion) == 0) finishMotion(onion);
    }
};

struct NotFinished : SAICondition {
    bool satisfy(ItemCreature& onion) override { return sproutsLeft(onion) > 0 || fireworksLeft(onion) > 0; }
};

struct BootInit : SAIAction {
    void invoke(ItemCreature& onion) override { onion.startMotion(kBootMotion + onion.colour); }
};

struct BootEmit : SAIAction {
    void invoke(ItemCreature& onion) override {
        GoalItem::bootEmit(onion);
        // The boot motion goes on after its sprout key; without a model it ends on the next frame.
        finishMotion(onion);
    }
};

WaitInit waitInit;
Effect effect;
EmitBudl emitBudl;
NotFinished notFinished;
BootInit bootInit;
BootEmit bootEmit;
SAIUserEvent wentIn{GoalAI::kUserEntered};

}  // namespace

GoalAI::GoalAI() : StateWordAI(7) {
    addState(kWait, -1, &waitInit, nullptr);
    addState(kAbsorb, kAbsorbMotion, &effect, nullptr);
    addState(kAbsorbed, kAbsorbedMotion, nullptr, nullptr);
    addState(kEmit, -1, &emitBudl, nullptr);
    addState(kEmitWait, -1, nullptr, nullptr);  // its exec waits and does nothing
    addState(kBoot, -1, &bootInit, nullptr);
    addState(kBootEmit, &bootEmit, nullptr, nullptr);  // its exit ends the boot and does nothing
    addArrow(kWait, &wentIn, kAbsorb);
    addArrow(kAbsorb, &SAIEvents::done, kAbsorbed);
    addArrow(kAbsorbed, &wentIn, kAbsorb);
    addArrow(kAbsorbed, nullptr, kEmit);
    addArrow(kEmit, &wentIn, kAbsorb);
    addArrow(kEmit, nullptr, kEmitWait)->addCondition(&notFinished);
    addArrow(kEmit, &SAIEvents::done, kWait);
    addArrow(kEmitWait, &wentIn, kAbsorb);
    addArrow(kEmitWait, &SAIEvents::done, kWait);
    addArrow(kEmitWait, nullptr, kEmit)->addCondition(&notFinished);
    addArrow(kBoot, &SAIEvents::action0, kBootEmit);
    addArrow(kBootEmit, &SAIEvents::done, kWait);
}

GoalAI& GoalAI::instance() {
    static GoalAI graph;
    return graph;
}

bool GoalAI::startsAwake(int containerFlags, int colour, bool tutorial) {
    return !tutorial && (containerFlags & (1 << (colour + ItemDemoHandler::kBootedShift))) != 0;
}

void GoalAI::start(ItemCreature& onion) {
    const int flags = playerState != nullptr ? playerState->containerFlag : 0;
    const bool tutorial = playerState != nullptr && playerState->inTutorial();
    // A found colour's Onion wakes too: the practice day has no scene that would boot it.
    const bool found = (flags & (1 << onion.colour)) != 0;
    onion.sai.ai = &instance();
    const bool awake = startsAwake(flags, onion.colour, tutorial) || found;
    instance().transit(onion, awake ? kWait : kBoot);
    // A sleeping Onion holds its boot motion still until it is woken.
    if (!awake) onion.animSpeed = 0.0f;
}

void GoalAI::enter(ItemCreature& onion, int id) {
    onion.sai.ai = &instance();
    instance().transit(onion, id);
}

void GoalAI::entered(ItemCreature& onion) {
    if (onion.sai.ai == nullptr) enter(onion, onion.aiState);
    onion.sendUserEvent(kUserEntered);
}
