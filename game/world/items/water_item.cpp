#include "game/world/items/water_item.h"

#include "game/audio/se_system.h"
#include "game/audio/se_table.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"itemAI"};

constexpr int kSplashSound = 320;
constexpr int kLandingSound = 139;
constexpr int kLandingEventType = 1;

}  // namespace

void WaterItemBase::startMotion(int next) {
    motion = next;
    motionRunning = next >= 0 ? 1 : 0;
}

void WaterItemBase::transit(int state) {
    aiState = state;
    enter();
}

void WaterItemBase::doAI() {
    if (motionRunning == 0) return;
    motionRunning = 0;
    motionDone();
}

// --- The puddle

void MizuItem::startAI(int /*mode*/) {
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    lastCollider = nullptr;
    transit(kAppear);
}

void MizuItem::update() { doAI(); }

void MizuItem::collisionCallback(CollEvent& event) {
    lastCollider = event.other;
    // A captain walking into it makes it splash; Budlets do not.
    if ((aiState == kIdle) && lastCollider != nullptr && lastCollider->objType == ObjectKind::Navi) {
        playPlayerSeByIndex(kSplashSound);
        transit(kSplash);
    }
}

void MizuItem::sendUserEvent(int event) {
    if (event == kUserDrunk && (aiState == kIdle || aiState == kSplash)) transit(kVanish);
}

void MizuItem::enter() {
    switch (aiState) {
        case kIdle:
            startMotion(0);
            break;
        case kSplash:
            startMotion(1);
            break;
        case kVanish:
            startMotion(3);
            break;
        case kAppear:
            startMotion(2);
            break;
        case kGone:
            startMotion(-1);
            kill(false);
            break;
        default:
            break;
    }
}

void MizuItem::motionDone() {
    switch (aiState) {
        case kSplash:
        case kAppear:
            transit(kIdle);
            break;
        case kVanish:
            transit(kGone);
            break;
        default:
            break;  // the idle motion loops
    }
}

// --- The falling drop

void FallWaterItem::startAI(int /*mode*/) {
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    transit(kStart);
}

void FallWaterItem::update() {
    if (aiState == kStart || aiState == kFalling) {
        Creature::update();
        if (aiState == kFalling && groundTriangle != nullptr) landed();
    } else {
        doAI();
    }
}

void FallWaterItem::bounceCallback() { landed(); }

void FallWaterItem::landed() {
    if (aiState == kFalling) transit(kLanded);
}

void FallWaterItem::enter() {
    switch (aiState) {
        case kStart:
            startMotion(1);
            break;
        case kFalling:
            startMotion(0);
            break;
        case kLanded:
            // Its motion held at frame 29 until the motion's action key.
            startMotion(0);
            if (seSystem != nullptr) seSystem->playSeAt(kLandingEventType, kLandingSound, position);
            break;
        case kEmit: {
            startMotion(0);
            kLog.print("emit init !\n");
            auto* puddle = itemMgr != nullptr ? itemMgr->birth(MizuItem::kObjectType) : nullptr;
            if (puddle != nullptr) {
                kLog.print("water born\n");
                Vector3f at = position;
                puddle->init(at);
                puddle->startAI(0);
            }
            break;
        }
        case kDisappear:
            startMotion(-1);
            kill(false);
            break;
        default:
            break;
    }
}

void FallWaterItem::motionDone() {
    switch (aiState) {
        case kStart:
            transit(kFalling);
            break;
        case kLanded:  // its action key
            transit(kEmit);
            break;
        case kEmit:
            transit(kDisappear);
            break;
        default:
            break;  // falling ends at the ground
    }
}
