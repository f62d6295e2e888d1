// The captain's draw: its animated model, then what is drawn over the world for it (the cursor and
// the walk-target chevrons).
#include <algorithm>
#include <cmath>

#include "game/port/coop_state.h"
#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/particle_generator.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/global_shapes.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/animator.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/motion_records.h"

namespace {

const ambrel::ModuleLog kLog{"navi"};

constexpr int kBlueCaptain = 1;  // the second captain character: blue cursor and ring
constexpr std::uint8_t kRingAlpha = 230;
constexpr float kParticleStep = 0.5f;  // the cursor moves further than this: particles trail it
// The lock-on marker's bob and the ring's spin, shared by every captain.
float markerBob = 0.0f;
float ringSpin = 0.0f;
Matrix4f markerMatrix{};  // the renderer keeps a pointer to the matrix it was given
Matrix4f markerViewMatrix{};

constexpr float kSmallestLean = 0.0005f;  // a smaller tilt leaves the model upright
constexpr float kTwoPi = 6.2831855f;
constexpr std::int32_t kHideModelFlag = 0x4;      // the playing cut scene draws the captain itself
constexpr std::int32_t kHideOverlaysFlag = 0x40;  // the playing cut scene hides the captain's overlays

// The flag word counts only while a cinematic is playing, so bits left in it after the scene ends
// hide nothing.
bool cutSceneHides(std::int32_t flag) {
    return cinematicPlaying() && GameCoreSection::current != nullptr &&
           (GameCoreSection::current->cutSceneFlags & flag) != 0;
}

// The head eases back to the front at 20% a pass.
float easeToFront(float angle) { return wrapAngle(angle + 0.2f * angleDifference(0.0f, angle)); }

// Head angles are kept wrapped between 0 and two pi, so a small turn to one side reads just above
// 0 and to the other just below two pi. Both ends have to be tested: 0.05 and 6.25 are both near
// the front.
bool nearFront(float a) { return a < 0.1f || a > kTwoPi - 0.1f; }

constexpr float kPi = 3.14159265f;
constexpr float kSmallestStep = 0.15707964f;  // pi / 20: nearer than this the head holds still

}  // namespace

// 5% of the way toward the target a pass, the head at most 120 degrees aside and 60 up or down.
void Navi::turnHead(const Vector3f& target) {
    const float dx = target.x - position.x;
    const float dz = target.z - position.z;
    // The x difference comes first, so bearing 0 points along +z, the same convention
    // faceDirection uses. Here wanted is the target's angle relative to the body, while head is
    // the head's present angle in the world.
    const float bearing = wrapAngle(std::atan2(dx, dz));
    const float pitch = std::atan2(target.y - position.y, std::sqrt(dx * dx + dz * dz));
    const float wanted = wrapAngle(bearing - faceDirection);
    const float head = wrapAngle(headYaw + faceDirection);
    float d;
    // Below pi is one side of the face and above pi the other. With headYaw at 6.0 and wanted at
    // 0.5 the sides differ, and d is 0.5 + 6.283 - 6.0 = 0.783, a step through the front. The
    // shortest turn would be wrong for 4.19 to 2.0, as it leads behind the back, where the limits
    // below would stop the head.
    if ((wanted < kPi) != (headYaw < kPi)) {
        // Across the front, never round the back.
        d = wanted < kPi ? wanted + kTwoPi - headYaw : -(headYaw + kTwoPi - wanted);
    } else {
        d = angleDifference(bearing, head);
    }
    // The dead zone is 9 degrees, so the head stops a little short of the target instead of
    // creeping towards it for ever. Outside it, an error of 1.0 radian moves the head by 0.05.
    if (std::fabs(d) >= kSmallestStep) headYaw = wrapAngle(headYaw + 0.05f * d);
    // Because the angles are wrapped, each limit needs two tests, split at pi: 120 degrees on one
    // side and 240, which is minus 120, on the other. The pitch limits below work the same way
    // with 60 and 300 degrees.
    if (headYaw > 2.0943952f && headYaw < kPi) headYaw = 2.0943952f;
    if (headYaw >= kPi && headYaw < 4.1887903f) headYaw = 4.1887903f;
    const float rise = angleDifference(pitch, headPitch);
    if (std::fabs(rise) >= kSmallestStep) headPitch = wrapAngle(headPitch + 0.05f * rise);
    if (headPitch > 1.0471976f && headPitch < kPi) headPitch = 1.0471976f;
    if (headPitch >= kPi && headPitch < 5.2359877f) headPitch = 5.2359877f;
}

// Fills at and alpha with the distance from the captain and the opacity of each visible chevron,
// and returns how many there are. Both arrays must hold at least most entries. At distance 100 and
// clock 0, d is 88: x = 18 has alpha 0 and is skipped, x = 50 gets the full 215, and x = 82 gets
// 215 * 6 / 30 = 43.
int Navi::walkChevrons(float distance, std::uint32_t clock, float* at, float* alpha, int most) {
    constexpr float kShortest = 40.0f;
    constexpr float kShortOfPoint = 12.0f;
    constexpr float kFirst = 18.0f;
    constexpr float kSpacing = 32.0f;
    constexpr float kFade = 30.0f;
    constexpr float kBrightest = 215.0f;
    if (distance < kShortest) return 0;
    const float d = distance - kShortOfPoint;
    // The clock is in milliseconds and the row slides forward 70 units a second. Taking the rest
    // by the spacing lets each chevron move into the place of the next, and the modulo on the
    // clock keeps the float precise.
    const float w = std::fmod(float(clock % 100000u) * 0.001f * 70.0f, kSpacing);
    int count = 0;
    for (float x = w + kFirst; x < d && count < most; x += kSpacing) {
        // The nearer end decides the opacity: chevrons fade in over the first 30 units and out
        // over the last 30, so none pops up or vanishes abruptly.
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
    // A mark time of 0 means no target has been stamped.
    if (gfx.currentCamera == nullptr || formationMarkTime == 0) return;
    // By the clock the walking code stamps its target with.
    const auto now = std::uint32_t(walkTargetClock());
    // The walking code has to keep stamping the target; 100 ms after the last stamp the chevrons
    // disappear. The unsigned subtraction still gives the right age when the clock wraps.
    if (now - std::uint32_t(formationMarkTime) >= kFreshMs) return;
    Vector3f forward{formationMarkX - position.x, 0.0f, formationMarkZ - position.z};
    const float distance = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    float at[kMost];
    float alpha[kMost];
    const int count = walkChevrons(distance, now, at, alpha, kMost);
    if (count == 0) return;
    // The division is safe here because walkChevrons returns 0 for any distance under 40, and that
    // case has already left.
    forward = forward * (1.0f / distance);
    const Vector3f side{forward.z, 0.0f, -forward.x};
    const auto ground = [](float x, float z) { return (mapMgr != nullptr ? mapMgr->getMinY(x, z) : 0.0f) + 1.5f; };
    gfx.useTexture(nullptr, 0);
    gfx.useMatrix(gfx.currentCamera->view, 0);
    for (int i = 0; i < count; ++i) {
        gfx.setColour(Colour{245, 245, 255, std::uint8_t(alpha[i])});
        const Vector3f tip{position.x + forward.x * at[i], 0.0f, position.z + forward.z * at[i]};
        for (const float sign : {1.0f, -1.0f}) {
            // The two factors make a unit vector pointing back and outwards from the tip; the sign
            // mirrors it to give the two arms of the V.
            const Vector3f arm = forward * -0.6599831f + side * (0.7512804f * sign);
            const Vector3f across{-arm.z * 2.4f, 0.0f, arm.x * 2.4f};
            // Each arm is 20 units long and 4.8 wide. It is cut into three quads whose corners
            // each take their own ground height, so that it bends over uneven ground instead of
            // cutting through it.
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

// Writes the world matrix tilted by the sampled lean and returns true, or returns false and leaves
// out untouched, in which case the caller uses the plain matrix. Deterministic runs never lean.
bool Navi::leanMatrix(Graphics& gfx, Matrix4f& out) {
    if (ambrel::det::isDeterministic()) return false;
    const ambrel::LeanState* lean =
        ambrel::trailSample(this, position.x, position.z, animationFrameStep(), std::int32_t(gfx.stats.framesBegun));
    if (lean == nullptr) return false;
    // The length of the lean vector is the tilt angle in radians. Returning on tiny values also
    // keeps the divisions by e below away from zero.
    const float e = std::sqrt(lean->leanX * lean->leanX + lean->leanZ * lean->leanZ);
    if (e < kSmallestLean) return false;
    // About the horizontal axis across the tilt, so that the model's up leans toward it; the turn
    // is about the captain's feet, not the world's origin.
    const Vector3f axis{lean->leanZ / e, 0.0f, -lean->leanX / e};
    const float c = std::cos(e);
    const float s = std::sin(e);
    const float k = 1.0f - c;
    // A rotation by e about that axis, written out for an axis without a y part. With leanX = 0.1
    // and leanZ = 0 the axis is (0, 0, -1), and the model's up becomes about (0.0998, 0.995, 0),
    // towards +x.
    Matrix4f r{};
    r.m[0][0] = c + axis.x * axis.x * k;
    r.m[0][1] = -axis.z * s;
    r.m[0][2] = axis.x * axis.z * k;
    r.m[1][0] = axis.z * s;
    r.m[1][1] = c;
    r.m[1][2] = -axis.x * s;
    r.m[2][0] = axis.z * axis.x * k;
    r.m[2][1] = axis.x * s;
    r.m[2][2] = c + axis.z * axis.z * k;
    r.m[3][3] = 1.0f;
    // The translation is taken out before the rotation and put back afterwards; left in, the
    // rotation would also swing the captain's position round the world's origin.
    Matrix4f local = worldMatrix;
    local.m[0][3] = local.m[1][3] = local.m[2][3] = 0.0f;
    r.multiplyTo(local, out);
    out.m[0][3] = worldMatrix.m[0][3];
    out.m[1][3] = worldMatrix.m[1][3];
    out.m[2][3] = worldMatrix.m[2][3];
    out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
    out.m[3][3] = 1.0f;
    return true;
}

// Checks every joint and logs each bad one rather than stopping at the first. Joints without
// animation data are passed over. A valid frame lies from 0 up to but not including numFrames;
// motion is used only for the log.
bool Navi::animFramesValid(Shape& shape, int motion) {
    bool valid = true;
    for (int i = 0; i < shape.joints.count; ++i) {
        const AnimContext* context = shape.jointContexts != nullptr ? shape.jointContexts[i] : shape.defaultContext;
        if (context == nullptr || context->data == nullptr) continue;
        const int frame = int(context->frame);
        if (frame >= 0 && frame < context->data->numFrames) continue;
        kLog.print(" NAVI -------- error : joint is %d\n", i);
        kLog.print(" motion is %s\n", BudlMotionTable::name(motion));
        valid = false;
    }
    return valid;
}

// Turns the head joint on top of the pose already in animMatrices. It multiplies in place, so it
// must run once for each fresh pose; a second call on the same matrices would add the turn again.
void Navi::applyHeadAngles(Shape& shape, float yaw, float pitch) {
    if (shape.animMatrices == nullptr || shape.joints.count <= kLastHeadJoint) return;
    if (yaw == 0.0f && pitch == 0.0f) return;
    Matrix4f turn;
    turn.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{pitch, yaw, 0.0f}, Vector3f{});
    Matrix4f& head = shape.animMatrices[kHeadJoint];
    Matrix4f before = head;
    head.multiplyTo(turn, head);
    // What hangs on the head moves with it.
    Matrix4f inverse;
    before.inverse(inverse);
    Matrix4f follow;
    // This matrix carries anything placed relative to the old head to the same place relative to
    // the new one. Applying it to the joints after the head keeps their own animation, and relies
    // on their indices being contiguous up to kLastHeadJoint.
    head.multiplyTo(inverse, follow);
    for (int j = kHeadJoint + 1; j <= kLastHeadJoint; ++j)
        follow.multiplyTo(shape.animMatrices[j], shape.animMatrices[j]);
    // The envelope matrices depend on the joint matrices, so they are recalculated after the last
    // joint has moved.
    shape.calcEnvelopeMatrices();
}

// In pellet form only the body is left out; the overlays have their own cut-scene switch and are
// still drawn.
void Navi::refresh(Graphics& gfx) {
    if (!pelletForm) drawModel(gfx);
    if (!cutSceneHides(kHideOverlaysFlag)) drawOverlays(gfx);
}

// Sets the transform, steps the head and moves the shadow light before deciding whether the body
// is drawn, so all of these stay current for a hidden captain too.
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
        // Without a target, a nonzero countdown only marks that the head is still on its way back
        // and is not counted down. From 1.0 radian the yaw goes 0.8, 0.64 and so on, and is under
        // 0.1 after eleven passes; once both angles are that close they are set to exactly 0 and
        // the easing ends.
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
            // With a target, the countdown is the number of frames left to look. A countdown that
            // is already 0 never expires here, so the head follows until the target is cleared
            // elsewhere. On expiry the angles go straight to 0, with no easing.
            if (lookAtCountdown != 0 && --lookAtCountdown == 0) {
                lookAtTarget = nullptr;
                headYaw = headPitch = 0.0f;
            }
        }
    }

    shadowCaster.lightPosition = position + Vector3f{75.0f, 100.0f, 25.0f};
    shadowCaster.target = position + Vector3f{0.0f, 10.0f, 0.0f};
    // The antenna lights follow the antenna however the body is drawn, or not drawn at all.
    antennaOnTip = false;  // until this draw poses a Budlet body
    // The destructor runs on every way out of this method, including the early returns below, and
    // after the body has been posed when there is one.
    struct AntennaAtEnd {
        Navi& navi;
        ~AntennaAtEnd() { navi.placeAntennaEffects(); }
    } antennaAtEnd{*this};
    if (hidden || cutSceneHides(kHideModelFlag)) return;
    // No body in the player's own first-person view.
    if (naviHooks().firstPersonLook != nullptr && naviHooks().firstPersonLook(playerIndex) != 0) return;
    // On a rope the kept transform is used as it is, without the lean.
    drawBodyUnder(gfx, worldMatrix, rope == nullptr);
}

// With unit u and v, size is half the length of a side. The corners go round from -u+v through
// +u+v and +u-v to -u-v, and the four texture coordinates must follow that order.
void Navi::drawQuad(Graphics& gfx, const Vector3f& centre, const Vector3f& u, const Vector3f& v, float size,
                    const TexCoord* corners) {
    const Vector3f su = u * size;
    const Vector3f sv = v * size;
    const Vector3f points[4] = {centre - su + sv, centre + su + sv, centre + su - sv, centre - su - sv};
    gfx.drawTexturedPolygon(points, nullptr, corners, 4);
}

// Poses the shared shape for this captain and then draws it. When the shape or camera is absent it
// returns before the animators' contexts are updated.
void Navi::drawBodyUnder(Graphics& gfx, Matrix4f& world, bool mayLean) {
    NaviShapeObject* object = naviMgr != nullptr ? naviMgr->shapeObjects[playerIndex == 1 ? 1 : 0] : nullptr;
    if (object == nullptr || object->shape == nullptr || gfx.currentCamera == nullptr) return;
    Shape& shape = *object->shape;
    upperAnimator.updateContext();
    lowerAnimator.updateContext();
    // The renderer keeps a pointer to the matrix it was given: it lives with the captain.
    Matrix4f leaned;
    gfx.calcModelView(mayLean && leanMatrix(gfx, leaned) ? leaned : world, viewMatrix);
    gfx.useMatrix(viewMatrix, 0);
    // A frame outside its animation would stop the animation code: the last pose stays instead.
    if (animFramesValid(shape, upperAnimator.motionNumber)) {
        shape.updateAnim(gfx, viewMatrix, this);
        applyHeadAngles(shape, headYaw, headPitch);
    }
    gfx.useIdentityMatrix();
    bindModel(gfx);
}

void Navi::bindModel(Graphics& gfx) {
    NaviShapeObject* object = naviMgr != nullptr ? naviMgr->shapeObjects[playerIndex == 1 ? 1 : 0] : nullptr;
    if (object == nullptr || object->shape == nullptr || gfx.currentCamera == nullptr) return;
    Shape& shape = *object->shape;
    // A second captain that looks like the first is drawn in the second-captain tint.
    const std::uint32_t tint = coopTint();
    const int character = ambrel::coop::captainOf(playerIndex);
    // The first of three ways that reports success draws the captain: a Budlet model, then the HD
    // hook, then the captain's own shape. The first two are handed the tint, while the last needs
    // it set on the renderer.
    if (bindBudletModel(gfx, character, tint)) return;
    if (naviHooks().drawHdCaptain != nullptr && naviHooks().drawHdCaptain(gfx, shape, character, tint)) return;
    // All bits set means no tint. Otherwise the lowest byte is red, so 0xFF2040FF unpacks to red
    // 255, green 64, blue 32, alpha 255.
    const bool tinted = tint != 0xFFFFFFFFu && Budl::modelHooks.setVertexTint != nullptr;
    if (tinted) {
        const Colour colour{std::uint8_t(tint), std::uint8_t(tint >> 8), std::uint8_t(tint >> 16),
                            std::uint8_t(tint >> 24)};
        Budl::modelHooks.setVertexTint(&colour);
    }
    // The material instance is passed only if it was made for this very shape.
    shape.draw(gfx, *gfx.currentCamera, materialInstance.shape == &shape ? &materialInstance : nullptr);
    // The vertex tint stays set until it is cleared, and would colour whatever is drawn next.
    if (tinted) Budl::modelHooks.setVertexTint(nullptr);
}

// The second captain character's cursor and ring are blue, the others' magenta.
Colour Navi::cursorParticleColour() const {
    return ambrel::coop::captainOf(playerIndex) == kBlueCaptain ? Colour{60, 130, 255, 255} : Colour{235, 70, 235, 255};
}

// Returns false without writing to out when the cursor keeps its own colours, so the result has to
// be tested before the colour is used. For a tinted second captain the tint is reduced to plain
// red or blue, with blue on a tie.
bool Navi::cursorTint(Colour& out) const {
    if (coopTint() != 0xFFFFFFFFu) {
        const ambrel::coop::Tint tint = ambrel::coop::secondCaptainTint();
        out = tint.red > tint.blue ? Colour{255, 60, 40, 255} : Colour{40, 110, 255, 255};
        return true;
    }
    if (ambrel::coop::captainOf(playerIndex) == kBlueCaptain) {
        out = Colour{40, 110, 255, 255};
        return true;
    }
    return false;
}

// Uses the red, green and blue of the second-captain tint but not its alpha, so every ring has the
// same opacity.
Colour Navi::lockOnRingColour() const {
    if (const std::uint32_t tint = coopTint(); tint != 0xFFFFFFFFu)
        return Colour{std::uint8_t(tint), std::uint8_t(tint >> 8), std::uint8_t(tint >> 16), kRingAlpha};
    if (ambrel::coop::captainOf(playerIndex) == kBlueCaptain) return Colour{60, 130, 255, kRingAlpha};
    return Colour{235, 70, 235, kRingAlpha};
}

// Takes the largest of the two radii and 80% of the first collision part's, then adds a margin of
// 5, with 9 as the minimum. Radii of 10 and a part of radius 20 give 16 + 5 = 21; a target of
// radius 3 gets 9.
float Navi::lockOnRingRadius(Creature& target) {
    float v = std::max(target.getBoundingRadius(), target.getCentreRadius());
    if (target.collInfo != nullptr && target.collInfo->hasParts()) {
        if (const CollPart* part = target.collInfo->getPart(0)) v = std::max(v, 0.8f * part->radius);
    }
    return v > 4.0f ? v + 5.0f : 9.0f;
}

void Navi::updateCursorParticles(bool cursorHidden) {
    zen::particleGenerator* generator = cursorParticles.generator;
    if (generator == nullptr) return;
    // The distance is measured from the last pass in which the cursor was visible, so this is a
    // speed test: a cursor creeping 0.4 a pass never trails, however far it goes.
    const Vector3f d = cursorPosition - lastCursorPosition;
    const bool moved = d.length() > kParticleStep;
    if (!cursorHidden && moved) {
        cursorParticles.position = Vector3f{cursorPosition.x, cursorPosition.y + 2.0f, cursorPosition.z};
        generator->position = cursorParticles.position;
        // Clearing the dead bit lets a generator that had ended emit again.
        generator->state = (generator->state & ~zen::GeneratorParams::kDead) | zen::GeneratorParams::kVisible;
    }
    // A resting or hidden cursor leaves no trail.
    if (moved && !cursorHidden) {
        generator->state &= ~zen::GeneratorParams::kPaused;
    } else {
        generator->state |= zen::GeneratorParams::kPaused;
    }
    if (!cursorHidden) lastCursorPosition = cursorPosition;
}

// Needs a lock-on target and does not check for one; drawOverlays calls it only when there is one.
void Navi::drawLockOnMarker(Graphics& gfx) {
    Creature& target = *lockOnTarget;
    const float dt = gsys != nullptr ? gsys->frameDt : 0.0f;
    // The phases move once a frame, not once per pass, so both passes show the same picture. At 4
    // radians a second a bob takes about 1.6 seconds, and at 0.8 the ring turns once in about 7.9.
    if (ambrel::det::isNotSecondPass()) {
        markerBob = std::fmod(markerBob + 4.0f * dt, kTwoPi);
        ringSpin = std::fmod(ringSpin + 0.8f * dt, kTwoPi);
    }
    const Vector3f centre = target.getCentre();
    if (Shape* marker = globalShapes().marker; marker != nullptr && gfx.currentCamera != nullptr) {
        const Colour colour = wheelBudl != nullptr ? wheelBudl->tint : Colour{255, 255, 255, 255};
        // The marker shape is shared, so its colour is written on every draw, including white when
        // no Budlet is chosen.
        for (Material& material : marker->materials) material.colour = colour;
        // The top is the higher of the target's centre radius and its first collision part. With
        // tops at 40 and 47 the marker's origin moves between 22 and 28, that is 47 - 22 plus or
        // minus 3.
        float top = centre.y + target.getCentreRadius();
        if (target.collInfo != nullptr && target.collInfo->hasParts()) {
            if (const CollPart* part = target.collInfo->getPart(0)) top = std::max(top, part->centre.y + part->radius);
        }
        markerMatrix.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{0.0f, markerBob * 0.5f, 0.0f},
                             Vector3f{centre.x, top - 22.0f + 3.0f * std::sin(markerBob), centre.z});
        gfx.calcModelView(markerMatrix, markerViewMatrix);
        gfx.useMatrix(markerViewMatrix, 0);
        marker->updateAnim(gfx, markerViewMatrix);
        gfx.useIdentityMatrix();
        marker->draw(gfx, *gfx.currentCamera);
    }
    if (gfx.currentCamera == nullptr) return;
    // Eight dashes of five quads each round the target, on the ground.
    const float radius = lockOnRingRadius(target);
    // One height, taken under the target's centre, serves the whole ring, so the ring stays flat
    // on a slope.
    const float ground = (mapMgr != nullptr ? mapMgr->getMinY(centre.x, centre.z) : target.position.y) + 1.5f;
    // Five steps of 6.3 degrees make a dash of 31.5 degrees. The eight dashes start 45 degrees
    // apart, which leaves gaps of 13.5.
    constexpr float kDashStep = 0.10995574f;
    constexpr float kHalfWidth = 1.4f;
    static constexpr TexCoord kUntextured[4]{};
    gfx.useTexture(nullptr, 0);
    // The previous cull mode is kept and put back at the end, so later drawing is not affected.
    const int cull = gfx.setCullMode(0);
    gfx.setColour(lockOnRingColour());
    gfx.useMatrix(gfx.currentCamera->view, 0);
    const auto at = [&](float angle, float r) {
        return Vector3f{centre.x + r * std::sin(angle), ground, centre.z + r * std::cos(angle)};
    };
    for (int k = 0; k < 8; ++k) {
        const float start = ringSpin + float(k) * kPi / 4.0f;
        for (int q = 0; q < 5; ++q) {
            const float a0 = start + float(q) * kDashStep;
            const float a1 = a0 + kDashStep;
            const Vector3f quad[4] = {at(a0, radius - kHalfWidth), at(a1, radius - kHalfWidth),
                                      at(a1, radius + kHalfWidth), at(a0, radius + kHalfWidth)};
            gfx.drawTexturedPolygon(quad, nullptr, kUntextured, 4);
        }
    }
    gfx.setCullMode(cull);
    gfx.useIdentityMatrix();
}

void Navi::drawOverlays(Graphics& gfx) {
    drawNightEffects(gfx);
    // The formation plate's debug view (its own switch), drawn whether or not the cursor is.
    if (plate != nullptr) plate->draw(gfx);
    const bool cursorHidden =
        !cursorShown || currentStateId() == NaviStateId::kDemoSunset || ambrel::mainGameHooks().hudHiddenByRecording();
    // This block comes before the return for a hidden cursor, so the position stays up to date and
    // the particles get paused. A second pass reuses the position and matrix worked out here.
    if (ambrel::det::isNotSecondPass()) {
        // The cursor on the ground in front of the captain, standing on the ground's slope.
        cursorPosition.x = position.x + cursorOffset.x;
        cursorPosition.z = position.z + cursorOffset.z;
        cursorPosition.y =
            (mapMgr != nullptr ? mapMgr->getMinY(cursorPosition.x, cursorPosition.z) : position.y) + 1.0f;
        const CollTriangle* ground =
            mapMgr != nullptr ? mapMgr->getGroundTriangle(cursorPosition.x, cursorPosition.z) : nullptr;
        const Vector3f up = ground != nullptr ? ground->plane.normal : Vector3f{0.0f, 1.0f, 0.0f};
        Vector3f forward{cursorPosition.x - position.x, 0.0f, cursorPosition.z - position.z};
        // Removing the part along the ground's normal lays the direction on the slope. When the
        // cursor is right at the captain nothing is left to normalise, and +z is used instead of
        // dividing by zero.
        forward = forward - up * dot(forward, up);
        const float length = forward.length();
        forward = length > 0.0f ? forward * (1.0f / length) : Vector3f{0.0f, 0.0f, 1.0f};
        const Vector3f side = cross(up, forward);
        cursorMatrix = Matrix4f{};
        // The three axes become the matrix's columns, so the cursor's own up points along the
        // ground's normal.
        const Vector3f axes[3] = {side, up, forward};
        for (int c = 0; c < 3; ++c) {
            cursorMatrix.m[0][c] = axes[c].x;
            cursorMatrix.m[1][c] = axes[c].y;
            cursorMatrix.m[2][c] = axes[c].z;
        }
        cursorMatrix.m[0][3] = cursorPosition.x;
        cursorMatrix.m[1][3] = cursorPosition.y;
        cursorMatrix.m[2][3] = cursorPosition.z;
        cursorMatrix.m[3][3] = 1.0f;
        updateCursorParticles(cursorHidden);
    }
    if (cursorHidden) return;
    // The lock-on marker takes the cursor's place; the walk chevrons are drawn with either.
    const bool markerShown =
        lockOnTarget != nullptr && naviHooks().lockOnMode != nullptr && naviHooks().lockOnMode() != 0;
    if (Shape* cursor = globalShapes().cursor; cursor != nullptr && gfx.currentCamera != nullptr && !markerShown) {
        gfx.calcModelView(cursorMatrix, cursorViewMatrix);
        gfx.useMatrix(cursorViewMatrix, 0);
        cursor->updateAnim(gfx, cursorViewMatrix);
        gfx.useIdentityMatrix();
        Colour tint;
        const bool tinted = cursorTint(tint) && Budl::modelHooks.setVertexTint != nullptr;
        if (tinted) Budl::modelHooks.setVertexTint(&tint);
        const bool own = cursorMaterials.shape == cursor;
        if (own) cursorMaterials.animate(nullptr);
        cursor->draw(gfx, *gfx.currentCamera, own ? &cursorMaterials : nullptr);
        if (tinted) Budl::modelHooks.setVertexTint(nullptr);
        gfx.useIdentityMatrix();
    }
    if (markerShown) drawLockOnMarker(gfx);
    drawWalkChevrons(gfx);
}

// Draws the body alone, without the overlays that refresh adds. It goes through drawModel, so the
// transform and the head step are handled here as well.
void NaviDrawer::draw(Graphics& gfx) {
    if (!navi->pelletForm) navi->drawModel(gfx);
}
