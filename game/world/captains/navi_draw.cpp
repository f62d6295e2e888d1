// The captain's draw: its animated model, then what is drawn over the world for it (the cursor and
// the walk-target chevrons).
#include <algorithm>
#include <cmath>

#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/global_shapes.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr std::int32_t kHideModelFlag = 0x4;      // the playing cut scene draws the captain itself
constexpr std::int32_t kHideOverlaysFlag = 0x40;  // the playing cut scene hides the captain's overlays

bool cutSceneHides(std::int32_t flag) {
    return cinematicPlaying() && GameCoreSection::current != nullptr &&
           (GameCoreSection::current->cutSceneFlags & flag) != 0;
}

// The head eases back to the front at 20% a pass.
float easeToFront(float angle) { return wrapAngle(angle + 0.2f * angleDifference(0.0f, angle)); }

bool nearFront(float a) { return a < 0.1f || a > kTwoPi - 0.1f; }

constexpr float kPi = 3.14159265f;
constexpr float kSmallestStep = 0.15707964f;  // pi / 20: nearer than this the head holds still

}  // namespace

// 5% of the way toward the target a pass, the head at most 120 degrees aside and 60 up or down.
void Navi::turnHead(const Vector3f& target) {
    const float dx = target.x - position.x;
    const float dz = target.z - position.z;
    const float bearing = wrapAngle(std::atan2(dx, dz));
    const float pitch = std::atan2(target.y - position.y, std::sqrt(dx * dx + dz * dz));
    const float wanted = wrapAngle(bearing - faceDirection);
    const float head = wrapAngle(headYaw + faceDirection);
    float d;
    if ((wanted < kPi) != (headYaw < kPi)) {
        // Across the front, never round the back.
        d = wanted < kPi ? wanted + kTwoPi - headYaw : -(headYaw + kTwoPi - wanted);
    } else {
        d = angleDifference(bearing, head);
    }
    if (std::fabs(d) >= kSmallestStep) headYaw = wrapAngle(headYaw + 0.05f * d);
    if (headYaw > 2.0943952f && headYaw < kPi) headYaw = 2.0943952f;
    if (headYaw >= kPi && headYaw < 4.1887903f) headYaw = 4.1887903f;
    const float rise = angleDifference(pitch, headPitch);
    if (std::fabs(rise) >= kSmallestStep) headPitch = wrapAngle(headPitch + 0.05f * rise);
    if (headPitch > 1.0471976f && headPitch < kPi) headPitch = 1.0471976f;
    if (headPitch >= kPi && headPitch < 5.2359877f) headPitch = 5.2359877f;
}

int Navi::walkChevrons(float distance, std::uint32_t clock, float* at, float* alpha, int most) {
    constexpr float kShortest = 40.0f;
    constexpr float kShortOfPoint = 12.0f;
    constexpr float kFirst = 18.0f;
    constexpr float kSpacing = 32.0f;
    constexpr float kFade = 30.0f;
    constexpr float kBrightest = 215.0f;
    if (distance < kShortest) return 0;
    const float d = distance - kShortOfPoint;
    const float w = std::fmod(float(clock % 100000u) * 0.001f * 70.0f, kSpacing);
    int count = 0;
    for (float x = w + kFirst; x < d && count < most; x += kSpacing) {
        float a = kBrightest * std::min((d - x) / kFade, (x - kFirst) / kFade);
        if (a > kBrightest) a = kBrightest;
        if (!(a > 0.0f)) continue;
        at[count] = x;
        alpha[count] = a;
        ++count;
    }
    return count;
}

void Navi::drawWalkChevrons(Graphics& gfx) {
    constexpr int kMost = 64;
    constexpr std::uint32_t kFreshMs = 100;
    if (gfx.currentCamera == nullptr || formationMarkTime == 0) return;
    // The walking code stamps its target by the deterministic millisecond clock.
    const auto now =
        std::uint32_t(float(ambrel::det::currentTick()) * 1000.0f * ambrel::det::fixedStep(gsys->frameRateMode)) + 1u;
    if (now - std::uint32_t(formationMarkTime) >= kFreshMs) return;
    Vector3f forward{formationMarkX - position.x, 0.0f, formationMarkZ - position.z};
    const float distance = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    float at[kMost];
    float alpha[kMost];
    const int count = walkChevrons(distance, now, at, alpha, kMost);
    if (count == 0) return;
    forward = forward * (1.0f / distance);
    const Vector3f side{forward.z, 0.0f, -forward.x};
    const auto ground = [](float x, float z) { return (mapMgr != nullptr ? mapMgr->getMinY(x, z) : 0.0f) + 1.5f; };
    gfx.useTexture(nullptr, 0);
    gfx.useMatrix(gfx.currentCamera->view, 0);
    for (int i = 0; i < count; ++i) {
        gfx.setColour(Colour{245, 245, 255, std::uint8_t(alpha[i])});
        const Vector3f tip{position.x + forward.x * at[i], 0.0f, position.z + forward.z * at[i]};
        for (const float sign : {1.0f, -1.0f}) {
            const Vector3f arm = forward * -0.6599831f + side * (0.7512804f * sign);
            const Vector3f across{-arm.z * 2.4f, 0.0f, arm.x * 2.4f};
            for (int q = 0; q < 3; ++q) {
                const float a0 = 20.0f * float(q) / 3.0f;
                const float a1 = 20.0f * float(q + 1) / 3.0f;
                Vector3f quad[4] = {tip + arm * a0 - across, tip + arm * a1 - across, tip + arm * a1 + across,
                                    tip + arm * a0 + across};
                for (Vector3f& v : quad) v.y = ground(v.x, v.z);
                // Untextured, but the renderer sends a texture coordinate with every vertex.
                static constexpr TexCoord kUntextured[4]{};
                gfx.drawTexturedPolygon(quad, nullptr, kUntextured, 4);
            }
        }
    }
    gfx.useIdentityMatrix();
}

void Navi::refresh(Graphics& gfx) {
    if (!pelletForm) drawModel(gfx);
    if (!cutSceneHides(kHideOverlaysFlag)) drawOverlays(gfx);
}

void Navi::drawModel(Graphics& gfx) {
    // The pressed state drives the scale itself.
    if (currentStateId() != NaviStateId::kPressed) {
        const float s = parms().p38.value;
        scale = Vector3f{s, s, s};
    }
    if (rope != nullptr) {
        // On a rope the kept transform holds; only its place follows the captain.
        worldMatrix.m[0][3] = position.x;
        worldMatrix.m[1][3] = position.y;
        worldMatrix.m[2][3] = position.z;
    } else {
        worldMatrix.makeSRT(scale, Vector3f{rotation.x, faceDirection, rotation.z}, position);
    }

    // The head's look-at, once per frame.
    if (ambrel::det::isFirstDrawPass()) {
        if (lookAtTarget == nullptr) {
            if (lookAtCountdown != 0) {
                headYaw = easeToFront(headYaw);
                headPitch = easeToFront(headPitch);
                if (nearFront(headYaw) && nearFront(headPitch)) {
                    headYaw = headPitch = 0.0f;
                    lookAtCountdown = 0;
                }
            }
        } else {
            turnHead(*lookAtTarget);
            if (lookAtCountdown != 0 && --lookAtCountdown == 0) {
                lookAtTarget = nullptr;
                headYaw = headPitch = 0.0f;
            }
        }
    }

    NaviShapeObject* object = naviMgr != nullptr ? naviMgr->shapeObjects[playerIndex == 1 ? 1 : 0] : nullptr;
    if (object == nullptr || object->shape == nullptr || gfx.currentCamera == nullptr) return;
    if (hidden || cutSceneHides(kHideModelFlag)) return;
    // No body in the player's own first-person view.
    if (naviHooks().firstPersonLook != nullptr && naviHooks().firstPersonLook(playerIndex) != 0) return;
    Shape& shape = *object->shape;
    upperAnimator.updateContext();
    lowerAnimator.updateContext();
    // The renderer keeps a pointer to the matrix it was given: it lives with the captain.
    gfx.calcModelView(worldMatrix, viewMatrix);
    gfx.useMatrix(viewMatrix, 0);
    shape.updateAnim(gfx, viewMatrix, this);
    gfx.useIdentityMatrix();
    // A second captain that looks like the first is drawn in the second-captain tint.
    const std::uint32_t tint = coopTint();
    const bool tinted = tint != 0xFFFFFFFFu && Budl::modelHooks.setVertexTint != nullptr;
    if (tinted) {
        const Colour colour{std::uint8_t(tint), std::uint8_t(tint >> 8), std::uint8_t(tint >> 16),
                            std::uint8_t(tint >> 24)};
        Budl::modelHooks.setVertexTint(&colour);
    }
    shape.draw(gfx, *gfx.currentCamera);
    if (tinted) Budl::modelHooks.setVertexTint(nullptr);
}

void Navi::drawOverlays(Graphics& gfx) {
    drawNightEffects(gfx);
    // The cursor on the ground in front of the captain.
    const bool cursorHidden = !cursorShown || currentStateId() == NaviStateId::kDemoSunset;
    if (ambrel::det::isNotSecondPass()) {
        cursorPosition.x = position.x + cursorOffset.x;
        cursorPosition.z = position.z + cursorOffset.z;
        cursorPosition.y =
            (mapMgr != nullptr ? mapMgr->getMinY(cursorPosition.x, cursorPosition.z) : position.y) + 1.0f;
    }
    if (cursorHidden) return;
    drawWalkChevrons(gfx);
    if (lockOnTarget != nullptr) return;
    Shape* cursor = globalShapes().cursor;
    if (cursor == nullptr || gfx.currentCamera == nullptr) return;
    // Forward from the captain to the cursor, level with the ground.
    Vector3f forward{cursorPosition.x - position.x, 0.0f, cursorPosition.z - position.z};
    const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    forward = length > 0.0f ? forward * (1.0f / length) : Vector3f{0.0f, 0.0f, 1.0f};
    const Vector3f up{0.0f, 1.0f, 0.0f};
    const Vector3f side = cross(up, forward);
    cursorMatrix = Matrix4f{};
    for (int r = 0; r < 3; ++r) {
        const float sideR = r == 0 ? side.x : r == 1 ? side.y : side.z;
        const float upR = r == 0 ? up.x : r == 1 ? up.y : up.z;
        const float fwdR = r == 0 ? forward.x : r == 1 ? forward.y : forward.z;
        cursorMatrix.m[r][0] = sideR;
        cursorMatrix.m[r][1] = upR;
        cursorMatrix.m[r][2] = fwdR;
    }
    cursorMatrix.m[0][3] = cursorPosition.x;
    cursorMatrix.m[1][3] = cursorPosition.y;
    cursorMatrix.m[2][3] = cursorPosition.z;
    cursorMatrix.m[3][3] = 1.0f;
    gfx.calcModelView(cursorMatrix, cursorViewMatrix);
    gfx.useMatrix(cursorViewMatrix, 0);
    cursor->updateAnim(gfx, cursorViewMatrix);
    gfx.useIdentityMatrix();
    cursor->draw(gfx, *gfx.currentCamera);
    gfx.useIdentityMatrix();
}
