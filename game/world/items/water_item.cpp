/*
 * Runs two small state graphs, one for the puddle and one for the falling drop, with the
 * conditions and actions their arrows and states use. startAI picks the graph by object type and
 * enters its first state; after that, events from collisions, motions and the ground message in
 * update move the item along. The graphs meet in the drop's kEmit state, whose action gives birth
 * to a puddle and starts that puddle's own graph. Graphs and actions are shared by all items, so
 * whatever belongs to one item stays in that item.
 */
#include "game/world/items/water_item.h"

#include "game/audio/se_system.h"
#include "game/audio/se_table.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"itemAI"};

constexpr int kSplashSound = 320;
constexpr int kLandingSound = 139;
constexpr int kLandingEventType = 1;

// Only a captain walking into the puddle makes it splash, with its sound.
struct CollideChar : SAICondition {
    bool satisfy(ItemCreature& water) override {
        // Tested before the sound, so a collision with no recorded collider or with anything but a
        // captain stays silent and leaves the puddle idle.
        if (water.sai.lastCollider == nullptr || water.sai.lastCollider->objType != ObjectKind::Navi) return false;
        playPlayerSeByIndex(kSplashSound);
        return true;
    }
};

// The puddle's death, the drop's end and the sprout's death are the same action.
struct Die : SAIAction {
    void invoke(ItemCreature& item) override { item.kill(false); }
};

struct CollideInit : SAIAction {
    void invoke(ItemCreature& drop) override {
        // The landing motion, finished from its frame 29 (no model holds frames yet), plays out to
        // its action key on the next frame.
        drop.motionRunning = 1;
        if (seSystem != nullptr) seSystem->playSeAt(kLandingEventType, kLandingSound, drop.position);
    }
};

struct EmitInit : SAIAction {
    void invoke(ItemCreature& drop) override {
        kLog.print("emit init !\n");
        ItemCreature* puddle = itemMgr != nullptr ? itemMgr->birth(MizuItem::kPuddleType) : nullptr;
        // With no puddle to be had the drop leaves nothing behind, but its graph still goes on to
        // kDisappear when done arrives.
        if (puddle == nullptr) return;
        kLog.print("water born\n");
        Vector3f at = drop.position;
        puddle->init(at);
        // This enters kAppear on the puddle's own graph, so it comes after init has placed it.
        puddle->startAI(0);
    }
};

CollideChar collideChar;
Die die;
CollideInit collideInit;
EmitInit emitInit;
SAIUserEvent drunk{MizuItem::kUserDrunk};

}  // namespace

WaterAI::WaterAI() : StateWordAI(5) {
    using S = MizuItem::State;
    addState(S::kIdle, 0, nullptr, nullptr);
    addState(S::kSplash, 1, nullptr, nullptr);
    // The second argument is not the state's own number: kVanish is state 2 with 3 here, kAppear
    // is state 3 with 2.
    addState(S::kVanish, 3, nullptr, nullptr);
    addState(S::kAppear, 2, nullptr, nullptr);
    addState(S::kGone, -1, &die, nullptr);
    addArrow(S::kIdle, &SAIEvents::collide, S::kSplash)->addCondition(&collideChar);
    addArrow(S::kIdle, &SAIEvents::done, S::kIdle);
    // Drinking has arrows from kIdle and kSplash only, so the event does not move a puddle that is
    // still appearing.
    addArrow(S::kIdle, &drunk, S::kVanish);
    addArrow(S::kSplash, &SAIEvents::done, S::kIdle);
    addArrow(S::kSplash, &drunk, S::kVanish);
    addArrow(S::kVanish, &SAIEvents::done, S::kGone);
    addArrow(S::kAppear, &SAIEvents::done, S::kIdle);
}

WaterAI& WaterAI::instance() {
    static WaterAI graph;
    return graph;
}

FallWaterAI::FallWaterAI() : StateWordAI(5) {
    using S = MizuItem::FallState;
    addState(S::kStart, 1, nullptr, nullptr);
    addState(S::kFalling, 0, nullptr, nullptr);
    addState(S::kLanded, -1, &collideInit, nullptr);
    addState(S::kEmit, -1, &emitInit, nullptr);
    addState(S::kDisappear, -1, &die, nullptr);
    addArrow(S::kStart, &SAIEvents::done, S::kFalling);
    addArrow(S::kFalling, &SAIEvents::bounce, S::kLanded);
    addArrow(S::kFalling, &SAIEvents::ground, S::kLanded);
    // doAI passes 1 only while the drop is in kLanded, which is what brings this action key;
    // changing that state's number or test would leave the drop lying there.
    addArrow(S::kLanded, &SAIEvents::action0, S::kEmit);
    addArrow(S::kEmit, &SAIEvents::done, S::kDisappear);
}

FallWaterAI& FallWaterAI::instance() {
    static FallWaterAI graph;
    return graph;
}

void MizuItem::startAI(int /*mode*/) {
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    // Its first motion from the start, with no key listener.
    motion = 0;
    motionRunning = 0;
    if (animator.current != nullptr) animator.startMotion(BaniMotionInfo{0});
    // Cleared before the graph is set and entered, since a later reset would wipe the graph
    // pointer just stored.
    sai = SAIData{};
    if (objType == kPuddleType) {
        sai.ai = &WaterAI::instance();
        WaterAI::instance().transit(*this, kAppear);
    } else if (objType == kFallWaterType) {
        sai.ai = &FallWaterAI::instance();
        FallWaterAI::instance().transit(*this, kStart);
    }
}

void MizuItem::update() {
    if (freeze >= 0) Creature::update();  // its AI step comes with the creature's
    // Sent on each update because only kFalling has an arrow for it: a drop already on the ground
    // during kStart lands once it starts falling, and later repeats change nothing.
    if (objType == kFallWaterType && groundTriangle != nullptr) {
        SAIMsg ground;
        ground.type = SAIMsg::kGround;
        sendAIMessage(*this, ground);
    }
}

bool MizuItem::isAlive() {
    // The type goes first because the two enums share numbers: 2 is kVanish for a puddle but
    // kLanded for a drop.
    if (objType == kFallWaterType) return false;
    return aiState != kVanish && aiState != kGone;
}
