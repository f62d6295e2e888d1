// The captain's sticks: stick shaping, the walking step with its cursor, formation steering and
// the camera yaws of the deterministic input.
#include <algorithm>
#include <cmath>

#include "game/port/input_hook.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"

namespace {

using ambrel::maths::kPi;
using ambrel::maths::kTwoPi;

constexpr float kStickRange = 74.0f;  // stick units of a full deflection
constexpr float kQuarterPi = kPi / 4.0f;
constexpr float kGateScale = 0.70710677f;     // sin 45 degrees: the octagonal gate's diagonal
constexpr float kStickMoved = 0.05f;          // a C-stick this long steers
constexpr float kTurnShare = 0.2f;            // of the remaining angle per update, toward the cursor
constexpr float kLockOnRecentre = 0.8f;       // of the cursor limit
constexpr float kPointFar = 1.0f;             // a point nearer than this is none
constexpr float kPointReach = 450.0f;         // the plate's target point, less its depth
constexpr float kFollowAngle = -0.50000006f;  // cos 120 degrees: nearer turns ease in
constexpr float kFollowShare = 0.4f;
constexpr float kFullStretch = 0.9f;
constexpr float kStretchScale = 0.6f;
constexpr float kFastWalk = 50.0f;  // a target speed this fast leaves the formation behind
constexpr float kNoMember = 12800.0f;
constexpr float kDirectionEpsilon = 1e-4f;

float clampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }

// Rotates (x, z) about the vertical axis by the angle whose sine and cosine are given.
Vector3f rotated(const Vector3f& v, float sine, float cosine) {
    return Vector3f{v.x * cosine + v.z * sine, 0.0f, v.z * cosine - v.x * sine};
}

float horizontalLength(const Vector3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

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
    neutralTime += dt;
    if (controller != nullptr && (controller->buttons & kNeutralButtons) != 0) neutralTime = 0.0f;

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

    // The cursor moves along the stick at the cursor speed and slides along its limit circle.
    const float radius = p.p46.value;
    Vector3f offset = cursorOffset;
    if (stickLength > 0.0f) {
        Vector3f step = s * (p.p47.value * dt / stickLength);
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

    // Standing still long enough, or a gentle stick, turns the captain toward its cursor.
    if (stickLength > p.p43.value) neutralTime = 0.0f;
    const float m = stickLength;
    if ((neutralTime >= p.p48.value || m > p.p43.value) && m <= p.p44.value) {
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
    if (ambrel::det::isDeterministic() && (ambrel::det::extFlags(playerIndex) & 2) != 0) {
        float sine = 0.0f;
        float cosine = 1.0f;
        ambrel::det::cameraYawDirection(playerIndex, &sine, &cosine);
        const float d = kLockOnRecentre * p.p46.value;
        cursorOffset = cursorTarget = Vector3f{sine * d, 0.0f, -cosine * d};
    }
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
    const bool pointKey = ambrel::det::isDeterministic() && (ambrel::det::extButtons(playerIndex) & (1u << 3)) != 0;

    bool hasPoint = false;
    Vector3f point{};
    if (chargeTimer > 0.0f && lockOnTarget != nullptr) {
        if (!noInput && !stickMoved) {
            point = lockOnTarget->getCentre();
            hasPoint = true;
        }
    } else if (!noInput && pointKey && !stickMoved) {
        point = cursorWorld;
        hasPoint = true;
    }
    bool toPoint = false;
    if (hasPoint) {
        Vector3f to{point.x - position.x, 0.0f, point.z - position.z};
        const float far = horizontalLength(to);
        if (far > kPointFar) {
            formationMarkTime =
                int(ambrel::det::currentTick() * 1000.0f * ambrel::det::fixedStep(gsys->frameRateMode)) + 1;
            formationMarkX = point.x;
            formationMarkZ = point.z;
            to = to * (1.0f / far);
            c = rotated(to, -sine, cosine);
            toPoint = true;
        }
    }
    shapeStick(c);
    const Vector3f w = rotated(c, sine, cosine);
    lastStick = Vector3f{};
    if (plate == nullptr) {
        shapedStick = c;
        return;
    }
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
        if (range == 2) {
            followFast = false;
            slotsNeedSorting = false;
            plate->place(position, wrapAngle(d), velocity);
        }
    }
    shapedStick = c;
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
