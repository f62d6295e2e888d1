// The captain's draw: its animated model, then what is drawn over the world for it (the cursor and
// the walk-target chevrons).
#include <cmath>

#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/world/captains/navi.h"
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
    Shape& shape = *object->shape;
    upperAnimator.updateContext();
    lowerAnimator.updateContext();
    // The renderer keeps a pointer to the matrix it was given: it lives with the captain.
    gfx.calcModelView(worldMatrix, viewMatrix);
    gfx.useMatrix(viewMatrix, 0);
    shape.updateAnim(gfx, viewMatrix, this);
    gfx.useIdentityMatrix();
    shape.draw(gfx, *gfx.currentCamera);
}

void Navi::drawOverlays(Graphics& gfx) {
    // The cursor on the ground in front of the captain.
    const bool cursorHidden = !cursorShown || currentStateId() == NaviStateId::kDemoSunset;
    if (ambrel::det::isNotSecondPass()) {
        cursorPosition.x = position.x + cursorOffset.x;
        cursorPosition.z = position.z + cursorOffset.z;
        cursorPosition.y =
            (mapMgr != nullptr ? mapMgr->getMinY(cursorPosition.x, cursorPosition.z) : position.y) + 1.0f;
    }
    if (cursorHidden || lockOnTarget != nullptr) return;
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
