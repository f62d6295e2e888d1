// The captain's frame update and its walking animation.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/audio/se_table.h"
#include "game/port/input_hook.h"
#include "game/port/run_mode.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/items/game_effects.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/motion_records.h"

namespace {

const ambrel::ModuleLog kLog{"navi"};

constexpr float kTurnOnTheSpot = 0.01f;       // radians of facing change that count as turning
constexpr float kRotateStep = 9.58738e-5f;    // one rotate step: 2 pi / 65536
constexpr float kGaitSeconds = 1.0f / 30.0f;  // the gait hysteresis counts in these
constexpr int kGaitTicks = 4;                 // ... four of them

constexpr std::uint32_t kCinematicHoldsCaptain = 0x40;  // the playing cinematic's flag
constexpr int kAttributeShift = 29;                     // the ground attribute: the first word's top bits
constexpr std::uint32_t kWaterAttribute = 5;
constexpr int kSplashEffect = 17;  // the game effect table's splash
constexpr int kSplashSound = 328;  // the captain sound row of stepping into water
constexpr int kSmokeEffect = 3;    // the first smoke entry; one per ground kind follows
constexpr float kSmokeSpacing = 35.0f;
constexpr float kSmokeDrift = 0.01667f;  // of the walk velocity, about one frame's step
constexpr float kSmokeRise = 2.0f;
constexpr float kSmokeScale = 1.0f;

// Ticks of the tick rate that make up one period of the 30-tick rate.
int perThirtyTicks(int count) {
    const int mode = gsys->frameRateMode;
    return mode == 0 ? count * 4 : (mode == 1 ? count * 2 : count);
}

bool isWalkingMotion(int motion) {
    return motion == Navi::kMotionWalk || motion == Navi::kMotionRun || motion == Navi::kMotionFastRun;
}

}  // namespace

void Navi::update() {
    const PlayerContext context(*this);
    // The extended controls of the deterministic input stream.
    if (ambrel::det::isDeterministic()) {
        const std::uint8_t ext = ambrel::det::extFlags(playerIndex);
        const std::int16_t rotate = ambrel::det::turnSteps(playerIndex);
        if (rotate != 0) rotateCursor(float(rotate) * kRotateStep);
        if (ambrel::det::debugExtEnabled() && (rotate != 0 || (ext & ~ambrel::det::kExtFormationToCursor) != 0)) {
            std::printf("[EXT] tick=%u navi=%d input ext=0x%02x rotate=%d cursor=(%.2f %.2f)\n",
                        ambrel::det::currentTick(), playerIndex, ext, rotate, double(cursorOffset.x),
                        double(cursorOffset.z));
        }
    }
    lockOnAndCharge();
    commandBomb();

    // Never below the map where there is no ground under the captain.
    if (groundTriangle == nullptr && mapMgr != nullptr) {
        const float mapY = mapMgr->getMinY(position.x, position.z, true);
        if (mapY > position.y) {
            kLog.print("navi(%.1f %.1f %.1f) : map(%.1f %.1f %.1f)\n", double(position.x), double(position.y),
                       double(position.z), double(position.x), double(mapY), double(position.z));
            kLog.print("mapY %.1f srt.t.y %.1f\n", double(mapY), double(position.y));
            kLog.print("navi almost fall !\n");
            position.y = mapY;
        }
    }
    contactCreature = nullptr;

    // A cinematic that holds the captain stops it here.
    if ((cinematicFlags() & kCinematicHoldsCaptain) != 0) {
        extraVelocity = Vector3f{};
        return;
    }
    updatePluckCamera();
    updateWater();
    materialInstance.animate(nullptr);

    // The drawn cursor moves towards its target offset at the cursor speed.
    const Vector3f toTarget = cursorTarget - cursorOffset;
    const float gap = toTarget.length();
    if (gap > 0.0f) {
        const float step = std::fmin(gap, parms().p47.value * gsys->frameDt);
        cursorOffset = cursorOffset + toTarget * (step / gap);
    }
    if (plate != nullptr) plate->update();
    mapRadius = parms().p41.value;

    // The horizontal speed over the last 1/30 s, so that the gaits come alike at every tick rate.
    const float speed =
        ambrel::trailRecord(this, lastPosition.x, lastPosition.z, position.x, position.z, gsys->frameDt);
    selectWalkAnimation((flags & kStaysInPlace) != 0 ? 0.0f : speed);
    lastPosition = position;

    float animSpeed = walkAnimSpeed;
    if (upperAnimator.motionNumber == kMotionThrow || upperAnimator.motionNumber == kMotionThrowWait) {
        if (naviHooks().throwSpeedScale != nullptr) animSpeed *= naviHooks().throwSpeedScale();
    }
    animatorSpeed = animSpeed;

    if (controller != nullptr) controller->update();
    lastFacing = faceDirection;
    Creature::update();
    placeCollisionParts();
    leaveSmoke();
}

void Navi::placeCollisionParts() {
    if (collInfo == nullptr || !collInfo->hasParts() || naviMgr == nullptr) return;
    NaviShapeObject* object = naviMgr->shapeObjects[playerIndex == 1 ? 1 : 0];
    if (object == nullptr || object->shape == nullptr) return;
    Matrix4f world;
    world.makeSRT(scale, Vector3f{rotation.x, faceDirection, rotation.z}, position);
    upperAnimator.updateContext();
    lowerAnimator.updateContext();
    collInfo->placeOnJoints(*object->shape, world);
}

void Navi::postUpdate() {
    if ((cinematicFlags() & kCinematicHoldsCaptain) != 0) return;
    Creature::postUpdate();
}

void Navi::updatePluckCamera() {
    // The pluck camera goes back to its view a while after the pluck states are left.
    const int state = currentStateId();
    if (!pluckCamera || state == NaviStateId::kNuku || state == NaviStateId::kNukuAdjust) return;
    ++pluckCameraCount;
    if (pluckCameraCount <= perThirtyTicks(parms().p61.value)) return;
    pluckCamera = false;
    pluckCameraCount = 0;
    fastPluckCount = 0;
    switchCameraView();
}

void Navi::switchCameraView() {
    // The second captain's own camera, when the split screen gives him one.
    BcamCameraManager* camera = playerIndex == 1 && BcamCameraManager::secondCameraMgr != nullptr
                                    ? BcamCameraManager::secondCameraMgr
                                    : BcamCameraManager::gameCameraMgr;
    if (camera == nullptr) return;
    // The view presets change places and the camera blends between them again.
    std::swap(camera->fromPreset, camera->toPreset);
    camera->changeTimer = camera->parameters[BcamGameParameters::kChangingMotionPeriod];
}

void Navi::updateWater() {
    const bool water = groundTriangle != nullptr &&
                       (static_cast<std::uint32_t>(groundTriangle->mapCode) >> kAttributeShift) == kWaterAttribute;
    if (water) {
        if (!inWater) {
            if (rippleEffect != nullptr) {
                rippleEffect->scale = 1.0f;
                rippleEffect->emit(position);
            }
            if (GameCoreSection::effectTable != nullptr) GameCoreSection::effectTable->start(kSplashEffect);
            playPlayerSeByIndex(kSplashSound);
        }
        inWater = true;
    } else {
        if (inWater && rippleEffect != nullptr) rippleEffect->kill();
        inWater = false;
    }
}

void Navi::leaveSmoke() {
    if (groundTriangle == nullptr || groundTriangle->mapCode < 0) return;
    if (position.distance(lastSmokePosition) <= kSmokeSpacing) return;
    const int kind = static_cast<int>(static_cast<std::uint32_t>(groundTriangle->mapCode) >> kAttributeShift);
    if (GameCoreSection::effectTable != nullptr) {
        const Vector3f direction{kSmokeDrift * velocity.x, kSmokeRise, kSmokeDrift * velocity.z};
        GameCoreSection::effectTable->start(kSmokeEffect + kind, Vector3f{position.x, position.y + 1.0f, position.z},
                                            direction, kSmokeScale);
    }
    lastSmokePosition = position;
}

void Navi::selectWalkAnimation(float s) {
    NaviProp::CaptainParms& p = parms();
    const int m = lowerMotion;
    const int n = kGaitTicks * std::max(1, int(std::lround(kGaitSeconds / gsys->frameDt)));
    if (rope != nullptr) return;
    if (m != kMotionTurn && m != kMotionWait && m > kMotionWait) {
        walkAnimSpeed = kAnimatorSpeed;
        return;
    }
    int w = -1;
    float t = kAnimatorSpeed;
    if (s < p.p14.value) {
        if (std::fabs(faceDirection - lastFacing) > kTurnOnTheSpot) {
            if (m != kMotionTurn) w = kMotionTurn;
        } else if (m != kMotionWait) {
            w = kMotionWait;
            if (m != kMotionTurn) pendingCount = n;
        }
    } else if (s < p.p15.value) {
        if (m != kMotionTurn) w = kMotionTurn;
    } else if (s < p.p16.value) {
        w = kMotionWalk;
        t = p.p18.value + (s - p.p15.value) / (p.p16.value - p.p15.value) * (p.p19.value - p.p18.value);
    } else if (s < p.p17.value) {
        w = kMotionRun;
        t = p.p27.value + (s - p.p16.value) / (p.p17.value - p.p16.value) * (p.p28.value - p.p27.value);
    } else {
        w = kMotionFastRun;
        t = p.p29.value;
    }
    if (w == -1) {
        walkAnimSpeed = t;
        return;
    }
    if (isWalkingMotion(w) && w == m) {
        walkAnimSpeed = t;
        return;
    }
    if (m == kMotionWait && isWalkingMotion(w)) pendingCount = n;
    // A new gait must be wanted for n ticks in a row before it starts.
    if (w == pendingMotion) {
        ++pendingCount;
    } else {
        pendingMotion = w;
        pendingCount = 0;
    }
    if (pendingCount < n) return;

    const bool legsListen = isWalkingMotion(w);
    if (w == kMotionWait || w == kMotionTurn || m == kMotionWait || m == kMotionTurn) {
        if (upperMotion == -1) startUpper(w);
        startLower(w, legsListen);
    } else {
        // Between the walking gaits the new one takes up the old one's frame.
        const float upperFrame = upperAnimator.counter;
        const float lowerFrame = lowerAnimator.counter;
        if (upperMotion == -1) {
            startUpper(w);
            upperAnimator.counter = upperFrame;
        }
        startLower(w, legsListen);
        lowerAnimator.counter = lowerFrame;
    }
    walkAnimSpeed = t;
}
