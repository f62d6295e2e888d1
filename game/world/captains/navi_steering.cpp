// The captain's sticks: stick shaping, the walking step with its cursor, formation steering and
// the camera yaws of the deterministic input.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "game/port/input_hook.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/lock_on.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_hooks.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/stick_sound_vector.h"

namespace {

using ambrel::maths::kPi;
using ambrel::maths::kTwoPi;

constexpr float kStickRange = 74.0f;  // stick units of a full deflection
constexpr float kQuarterPi = kPi / 4.0f;
constexpr float kGateScale = 0.70710677f;     // sin 45 degrees: the octagonal gate's diagonal
constexpr float kStickMoved = 0.05f;          // a C-stick this long steers
constexpr float kTurnShare = 0.2f;            // of the remaining angle per update, toward the cursor
constexpr float kLockOnRecentre = 0.8f;       // of the cursor limit
constexpr float kFirstPersonMinimum = 1e-4f;  // a camera looking straight down gives no direction
constexpr float kPointFar = 1.0f;             // a point nearer than this is none
constexpr float kPointReach = 450.0f;         // the plate's target point, less its depth
constexpr float kFollowAngle = -0.50000006f;  // cos 120 degrees: nearer turns ease in
constexpr float kFollowShare = 0.4f;
constexpr float kFullStretch = 0.9f;
constexpr float kStretchScale = 0.6f;
constexpr float kFastWalk = 50.0f;  // a target speed this fast leaves the formation behind
constexpr float kNoMember = 12800.0f;
constexpr float kDirectionEpsilon = 1e-4f;
constexpr float kPointerScale = 0.5f;       // cursor units per pointer delta
constexpr float kMouseStickRange = 127.0f;  // pointer-cursor stick units of a full deflection
constexpr float kCameraPushScale = -3.2f;   // overshoot per cursor radius into camera-turn input
constexpr int kNoSortState = 11;            // followers in these two states do not count as near
constexpr int kNoSortState2 = 12;

float clampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }

// Rotates (x, z) about the vertical axis by the angle whose sine and cosine are given.
Vector3f rotated(const Vector3f& v, float sine, float cosine) {
    return Vector3f{v.x * cosine + v.z * sine, 0.0f, v.z * cosine - v.x * sine};
}

float horizontalLength(const Vector3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

std::int32_t Navi::walkTargetClock() {
    if (ambrel::det::isDeterministic()) {
        return std::int32_t(ambrel::det::currentTick() * 1000.0f * ambrel::det::fixedStep(gsys->frameRateMode)) + 1;
    }
    static const auto start = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return std::max<std::int32_t>(1, std::int32_t(ms.count()));
}

float Navi::shapeStick(Vector3f& v) {
    NaviProp::CaptainParms& p = parms();
    float d = std::atan2(v.x, v.z);
    if (d < 0.0f) d += kTwoPi;
    const float e = p.p35.value * ambrel::maths::kDegreesToRadians;
    if (d >= kTwoPi) d -= kTwoPi;
    const float snapped = std::floor((d + e / 2.0f) / e) * e;
    const float f = std::fmod(snapped, kQuarterPi);
    float m = v.length() * (std::sin(kQuarterPi - f) + std::sin(f)) / kGateScale;
    if (m >= p.p48Second.value) m = 1.0f;
    if (m < p.p43.value) m = 0.0f;
    v = Vector3f{std::sin(snapped) * m, 0.0f, std::cos(snapped) * m};
    return v.x;
}

bool Navi::cameraYaw(float& sine, float& cosine) const {
    if (ambrel::det::isDeterministic() && playerIndex >= 0 && playerIndex < int(ambrel::det::kPlayerCount)) {
        return ambrel::det::cameraYawDirection(playerIndex, &sine, &cosine);
    }
    if (camera == nullptr) return false;
    const float yaw = fastAtan2(camera->position.x - camera->target.x, camera->position.z - camera->target.z);
    sine = std::sin(yaw);
    cosine = std::cos(yaw);
    return true;
}

void Navi::rotateCursor(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const auto turn = [&](Vector3f& v) { v = Vector3f{v.x * c + v.z * s, v.y, v.z * c - v.x * s}; };
    turn(lockOnOffset);
    if (lockOnTarget != nullptr) return;
    turn(cursorOffset);
    turn(cursorTarget);
    turn(savedOffset);
}

void Navi::updateMoveAndCursor() {
    NaviProp::CaptainParms& p = parms();
    const float dt = gsys->frameDt;
    idleTimer += dt;
    if (controller != nullptr && (controller->buttons & kNeutralButtons) != 0) idleTimer = 0.0f;

    // The main stick, shaped, then turned into the world by the camera.
    Vector3f s{};
    if (controller != nullptr) {
        s = Vector3f{clampUnit(float(controller->stickX) / kStickRange), 0.0f,
                     clampUnit(-float(controller->stickY) / kStickRange)};
    }
    shapeStick(s);
    float sine = 0.0f;
    float cosine = 1.0f;
    if (cameraYaw(sine, cosine)) s = rotated(s, sine, cosine);
    previousMoveStick = moveStick;
    moveStick = s;
    const float stickLength = s.length();

    // Slower for every creature stuck to the captain.
    constexpr float kPerSticker = 0.08f;
    constexpr float kSlowest = 0.1f;
    const int stuck = stickerCount();
    const float k = stuck > 0 ? std::max(kSlowest, 1.0f - kPerSticker * float(stuck)) : 1.0f;
    const float speedScale = naviHooks().naviSpeedScale != nullptr ? naviHooks().naviSpeedScale() : 1.0f;
    targetVelocity = s * (p.p56.value * k * speedScale);

    // The camera's two horizontal axes: A takes the stick's x, B is straight ahead.
    const Vector3f axisA{cosine, 0.0f, -sine};
    const Vector3f axisB{-sine, 0.0f, -cosine};
    const float radius = p.p46.value;
    Vector3f offset = cursorOffset;
    bool pointer = false;
    Vector3f pointerStep{};
    Vector3f source = s;  // the stick of the classic source
    int mouseMode = 0;
    const NaviHooks& hooks = naviHooks();
    if (ambrel::det::isDeterministic()) {
        if (gameCoreHooks().resetMouseDelta != nullptr) gameCoreHooks().resetMouseDelta();
        const std::uint8_t ext = ambrel::det::extButtons(playerIndex);
        if ((ext & ambrel::det::kExtRecentre) != 0) {
            float ys = 0.0f;
            float yc = 1.0f;
            if (!ambrel::det::cameraYawDirection(playerIndex, &ys, &yc)) {
                ys = 0.0f;
                yc = 1.0f;
            }
            offset = Vector3f{ys, 0.0f, -yc} * (radius / 2.0f);
            ambrel::det::takeAim(playerIndex, nullptr, nullptr);
        }
        if ((ext & ambrel::det::kExtPointerAim) != 0) {
            float dx = 0.0f;
            float dy = 0.0f;
            ambrel::det::takeAim(playerIndex, &dx, &dy);
            pointer = true;
            pointerStep = (axisA * dx - axisB * dy) * kPointerScale;
        }
    } else if (hooks.mousePlayer != nullptr && hooks.mousePlayer() == playerIndex) {
        // The keyboard player's mouse: its motion moves the cursor as a pointer; in the Mouse Cursor
        // mode without motion the pointer-cursor stick moves it instead of the main stick.
        float dx = 0.0f;
        float dy = 0.0f;
        if (hooks.mouseDelta != nullptr) hooks.mouseDelta(dx, dy);
        mouseMode = hooks.pointerMode != nullptr ? hooks.pointerMode() : 0;
        if (mouseMode == 1 || dx != 0.0f || dy != 0.0f) {
            pointer = true;
            pointerStep = (axisA * dx - axisB * dy) * kPointerScale;
            if (gameCoreHooks().resetMouseDelta != nullptr) gameCoreHooks().resetMouseDelta();
        } else if (mouseMode != 0 && hooks.mouseStick != nullptr) {
            int mx = 0;
            int my = 0;
            hooks.mouseStick(mx, my);
            source = Vector3f{float(mx) / kMouseStickRange, 0.0f, -float(my) / kMouseStickRange};
        }
    }
    if (pointer) {
        // The pointer moves the cursor freely inside its circle; past it the cursor stays on it and
        // the overshoot may turn a free camera.
        Vector3f moved = offset + pointerStep;
        const float movedLength = horizontalLength(moved);
        Vector3f overshoot{};
        if (movedLength > radius && movedLength > 0.0f) {
            const Vector3f clamped = moved * (radius / movedLength);
            overshoot = moved - clamped;
            moved = clamped;
        }
        if (lockOnTarget != nullptr) {
            const Vector3f locked = lockOnOffset + pointerStep;
            const float lockedLength = horizontalLength(locked);
            overshoot = lockedLength > radius ? locked - locked * (radius / lockedLength) : Vector3f{};
        }
        const bool freeCamera = hooks.freeCamera != nullptr && hooks.freeCamera() != 0;
        const bool firstPerson = hooks.firstPersonLook != nullptr && hooks.firstPersonLook(playerIndex) != 0;
        const float along = overshoot.x * axisA.x + overshoot.z * axisA.z;
        if (freeCamera && !firstPerson && along != 0.0f && hooks.addCameraTurn != nullptr) {
            hooks.addCameraTurn(along / radius / kCameraPushScale);
        }
        offset = moved;
    } else if (source.length() > 0.0f) {
        // The classic source: along the stick at the cursor speed, sliding along the limit circle.
        Vector3f step = source * (p.p47.value * dt / source.length());
        Vector3f moved = offset + step;
        const float movedLength = horizontalLength(moved);
        if (movedLength >= radius && movedLength > 0.0f) {
            const Vector3f outward{moved.x / movedLength, 0.0f, moved.z / movedLength};
            const float along = step.x * outward.x + step.z * outward.z;
            step = step - outward * along;
            moved = offset + step;
        }
        offset = moved;
    }
    offset.y = 0.0f;
    cursorOffset = cursorTarget = offset;
    cursorDistance = horizontalLength(offset);
    updateCursor();

    // Standing still long enough, or a gentle stick (or pointer step), turns the captain toward its
    // cursor; a pointer never turns it while the stick walks.
    if (stickLength > p.p43.value) idleTimer = 0.0f;
    const float m = pointer ? horizontalLength(pointerStep) : (mouseMode != 0 ? source.length() : stickLength);
    bool turn = (idleTimer >= p.p48.value || m > p.p43.value) && m <= p.p44.value;
    if (pointer && stickLength > p.p43.value) turn = false;
    if (turn) {
        targetVelocity = Vector3f{};
        const float toCursor = wrapAngle(std::atan2(cursorOffset.x, cursorOffset.z));
        faceDirection = wrapAngle(faceDirection + kTurnShare * angleDifference(toCursor, faceDirection));
        rotation = Vector3f{0.0f, faceDirection, 0.0f};
        flags |= kTurningToCursor;
    } else {
        flags &= ~kTurningToCursor;
    }
    steerFormation(false);
}

void Navi::updateCursor() {
    NaviProp::CaptainParms& p = parms();
    if (lockOnTarget != nullptr) {
        lockOnOffset = lockOnOffset + (cursorOffset - savedOffset);
        const float length = lockOnOffset.length();
        if (length > p.p46.value) lockOnOffset = lockOnOffset * (p.p46.value / length);
        const Vector3f centre = lockOnTarget->getCentre();
        const Vector3f on{centre.x - position.x, 0.0f, centre.z - position.z};
        cursorOffset = cursorTarget = savedOffset = on;
        cursorDistance = horizontalLength(on);
        return;
    }
    if (ambrel::det::isDeterministic() && (ambrel::det::extButtons(playerIndex) & ambrel::det::kExtCameraAim) != 0) {
        float sine = 0.0f;
        float cosine = 1.0f;
        ambrel::det::cameraYawDirection(playerIndex, &sine, &cosine);
        const float d = kLockOnRecentre * p.p46.value;
        cursorOffset = cursorTarget = Vector3f{sine * d, 0.0f, -cosine * d};
        return;
    }
    // Looking through the captain's eyes: the cursor goes where the camera looks (its direction
    // points from what it looks at back to the eye).
    if (naviHooks().firstPersonLook == nullptr || naviHooks().firstPersonLook(playerIndex) == 0) return;
    if (camera == nullptr) return;
    const Vector3f direction = camera->position - camera->target;
    const float length = horizontalLength(direction);
    if (length < kFirstPersonMinimum) return;
    const float d = kLockOnRecentre * p.p46.value;
    cursorOffset = cursorTarget = Vector3f{-direction.x / length * d, 0.0f, -direction.z / length * d};
    cursorDistance = d;
}

void Navi::steerFormation(bool noInput) {
    NaviProp::CaptainParms& p = parms();
    float sine = 0.0f;
    float cosine = 1.0f;
    cameraYaw(sine, cosine);

    Vector3f c{};
    if (!noInput && controller != nullptr) {
        c = Vector3f{float(controller->cStickX) / kStickRange, 0.0f, -float(controller->cStickY) / kStickRange};
    }
    const bool stickMoved = c.length() >= kStickMoved;
    bool pointKey = false;
    if (ambrel::det::isDeterministic()) {
        pointKey = (ambrel::det::extFlags(playerIndex) & ambrel::det::kExtFormationToCursor) != 0;
    } else if (naviHooks().formationToCursorHeld != nullptr) {
        pointKey = naviHooks().formationToCursorHeld(playerIndex);
    }

    bool hasPoint = false;
    Vector3f point{};
    if (chargeTimer > 0.0f && lockOnTarget != nullptr) {
        if (!noInput && !stickMoved) {
            point = lockOnTarget->getCentre();
            hasPoint = true;
        }
    } else if (lockOnTarget != nullptr && lockon::chargeOn() && lockon::enemyOrBossKind(*lockOnTarget)) {
        // Locked on an enemy, ready to charge: the C-stick alone steers the formation.
    } else if (!noInput && pointKey && !stickMoved) {
        point = cursorPosition;
        hasPoint = true;
    }
    bool toPoint = false;
    if (hasPoint) {
        Vector3f to{point.x - position.x, 0.0f, point.z - position.z};
        const float far = horizontalLength(to);
        if (far > kPointFar) {
            formationMarkTime = walkTargetClock();
            formationMarkX = point.x;
            formationMarkZ = point.z;
            to = to * (1.0f / far);
            c = rotated(to, -sine, cosine);
            toPoint = true;
        }
    }
    shapeStick(c);
    if (plate == nullptr) {
        lastStick = Vector3f{};
        shapedStick = c;
        return;
    }
    // The formation's sound follows the shaped stick.
    const int state = currentStateId();
    if (state != NaviStateId::kDemoSunset && state != NaviStateId::kDead) {
        const bool members = plate->memberCount > 0;
        SeMgr::setPlayerSoundVector(playerIndex, members ? int(c.x * kStickRange) : 0,
                                    members ? int(c.z * kStickRange) : 0);
    }
    const Vector3f w = rotated(c, sine, cosine);
    lastStick = Vector3f{};
    const float strength = w.length();
    if (strength > kStickMoved) {
        lastStick = w;
        float d = std::atan2(w.x, w.z);
        const float e = plate->angle;
        if (std::cos(d - e) > kFollowAngle) d = e + kFollowShare * angleDifference(d, e);
        d = wrapAngle(d);
        formationDirection = d;
        const float s = (strength - kStickMoved) / (1.0f - kStickMoved);
        plate->arrange(plate->memberCount, s >= kFullStretch ? 1.0f : s / kFullStretch * kStretchScale);
        plate->place(position, d, velocity);
        if (toPoint) {
            plate->arrange(plate->memberCount, 0.0f);
            Vector3f to{point.x - position.x, 0.0f, point.z - position.z};
            const float reach = std::max(0.0f, kPointReach - plate->depth);
            const float length = horizontalLength(to);
            if (length > reach && length > 0.0f) to = to * (reach / length);
            plate->centre = Vector3f{position.x + to.x, position.y, position.z + to.z};
        }
        turnedAway = followFast = false;
    } else {
        float d = formationDirection;
        const bool fast = targetVelocity.length() >= kFastWalk;
        if (fast) followFast = true;
        if (turnedAway || fast || currentStateId() == NaviStateId::kThrowWait) {
            turnedAway = true;
            d = faceDirection + kPi;
        } else {
            plate->place(position, d, velocity);
        }
        plate->arrange(plate->memberCount, 0.0f);
        float nearest = kNoMember;
        for (int i = plate->getFirst(); !plate->isDone(i); i = plate->getNext(i)) {
            Creature* member = plate->get(i);
            if (member == nullptr) continue;
            if (member->objType == ObjectKind::Budl) {
                const int memberState = static_cast<Budl*>(member)->currentStateId();
                if (memberState == BudlStateId::kGoHang || memberState == BudlStateId::kHanged) continue;
            }
            nearest = std::min(nearest, member->position.distance(position));
        }
        const int range = nearest < p.p39.value ? 0 : (nearest < p.p40.value ? 1 : 2);
        if (range == rangeClass) {
            ++rangeTicks;
        } else {
            rangeClass = range;
            rangeTicks = 0;
        }
        if (range < 2) slotsNeedSorting = true;
        if (range == 1) followPlate();
        if (range == 2) {
            followFast = false;
            if (slotsNeedSorting) {
                sortPlateSlots();
                slotsNeedSorting = false;
            }
            plate->place(position, wrapAngle(d), velocity);
        }
    }
    shapedStick = c;
}

void Navi::followPlate() {
    // The formation keeps its side of the captain and is pulled to the captain's distance.
    const float n = std::atan2(plate->roundCentre.x - position.x, plate->roundCentre.z - position.z);
    const float planeSpeed = horizontalLength(plate->anchorVelocity);
    const float keep = planeSpeed > CPlate::kSlowSpeed ? 0.0f : plate->parms.distance.value;
    const float sn = std::sin(n);
    const float cn = std::cos(n);
    plate->centre =
        Vector3f{position.x + sn * (keep + plate->depth), position.y, position.z + cn * (keep + plate->depth)};
    plate->anchor = position;
    plate->anchorVelocity = velocity;
    plate->placed = 0;
    plate->roundCentre =
        Vector3f{position.x + sn * plate->roundRadius, position.y, position.z + cn * plate->roundRadius};
}

void Navi::sortPlateSlots() {
    // Nearest member first, by neighbouring swaps; a free slot counts as far away.
    const auto distanceOf = [&](int index) {
        const Creature* member = plate->get(index);
        return member != nullptr ? member->position.distance(position) : kNoMember;
    };
    // Each pass brings the nearest of the unsorted rest to its front; the front already sorted is
    // not compared again (k passes, the k-th starting at the back and stopping at count - k).
    const int count = std::min(plate->slotCount, plate->capacity);
    for (int k = count - 1; k >= 1; --k) {
        for (int j = count - 1; j >= count - k; --j) {
            if (distanceOf(j - 1) <= distanceOf(j)) continue;
            plate->swapSlots(j - 1, j);
        }
    }
}

void Navi::publishCameraYaws() {
    if (naviMgr == nullptr || !(ambrel::det::isDeterministic() || ambrel::det::isRecording())) return;
    for (int i = naviMgr->getFirst(); !naviMgr->isDone(i); i = naviMgr->getNext(i)) {
        auto* navi = static_cast<Navi*>(naviMgr->getObject(i));
        if (navi == nullptr || navi->playerIndex < 0 || navi->playerIndex >= int(ambrel::det::kPlayerCount)) continue;
        if (ambrel::det::yawReplayed(navi->playerIndex)) continue;
        std::uint16_t yaw = 0;
        if (const Camera* camera = navi->camera) {
            const Vector3f dir{camera->position.x - camera->target.x, 0.0f, camera->position.z - camera->target.z};
            if (horizontalLength(dir) > kDirectionEpsilon) yaw = ambrel::det::angleToU16(fastAtan2(dir.x, dir.z));
        }
        ambrel::det::storeCameraYaw(navi->playerIndex, yaw);
    }
}
