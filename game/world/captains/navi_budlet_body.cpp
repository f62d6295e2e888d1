// The captain characters shaped like a Budlet: the body is a Budlet model set posed by the
// captain's own animators, drawn through the Budlets' replacement models, with its leaf.
#include <algorithm>

#include "game/port/coop_state.h"
#include "game/port/two_pass_tick.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"

namespace {

// Both member functions compare the captain's model colour with this value first and return false
// before any drawing, so false tells the caller that no Budlet body was drawn.
constexpr int kNoSet = -1;
constexpr int kMushroomSet = Budl::kMushroomModel;
constexpr int kStandingMotion = 3;  // WAIT
constexpr int kLeafJoint = 6;       // the stem tip
constexpr int kHdBudletKinds = 3;   // + colour: the colour's HD Budlet body
constexpr int kHdLeafKind = 6;
const Vector3f kAntennaPoint{6.0f, 0.0f, 0.0f};  // on the stem tip's frame

// Limits a frame to what the target's current animation holds: with 30 frames, 40 becomes 29 and
// -1 becomes 0. Without animation data the limit is 0, and the inner max keeps it at 0 for an
// empty animation too, because std::clamp needs an upper bound that is not below the lower one.
float clampedFrame(const Animator& target, float frame) {
    const AnimData* data = target.current != nullptr ? target.current->data : nullptr;
    const float last = data != nullptr ? float(std::max(data->numFrames - 1, 0)) : 0.0f;
    return std::clamp(frame, 0.0f, last);
}

}  // namespace

// Makes a Budlet animator follow one of the captain's by animation number and frame. When that
// cannot be done, a target that already has an animation keeps its pose, and one without any gets
// the standing motion.
void Navi::mirrorAnimator(const BaniAnimator& source, BaniAnimator& target, AnimMgr& mgr) {
    if (source.current != nullptr && mgr.anim(source.animNumber) != nullptr) {
        // An animation is started only when the number changes; otherwise just the counter is
        // copied, so the captain's animator alone sets the pace.
        if (target.current == nullptr || target.animNumber != source.animNumber)
            target.startAnim(source.mode, source.animNumber);
        target.counter = clampedFrame(target, source.counter);
        return;
    }
    if (target.current != nullptr) return;
    // Without a motion table the number passed on is -1.
    const int standing = target.motionTable != nullptr ? target.motionTable->animOf(kStandingMotion) : -1;
    target.startAnim(source.current == nullptr ? Animator::kLoop : source.mode, standing);
}

// Tries the replacement models in order and falls back to the plain shape, then places the leaf.
// True means the body was handled, even if the leaf had to be left out.
bool Navi::drawBudletBody(Graphics& gfx, Shape& body, int characterId, bool coopTinted, Shape* leafShape) {
    const int set = ambrel::coop::modelColourOfCaptain(characterId);
    if (set == kNoSet || gfx.currentCamera == nullptr) return false;
    const BudlModelHooks& hooks = Budl::modelHooks;
    // The set's models are shared with the Budlets, each of which sets its colour before it draws.
    if (body.materials.count > 0)
        body.materials[0].colour = set == kMushroomSet ? Budl::kMushroomTint : Budl::colourTint(set);
    const auto drawHd = [&](Shape& shape, int kind) {
        return hooks.drawHdModel != nullptr && hooks.drawHdModel(gfx, shape, kind, nullptr, 0);
    };
    Matrix4f leaf{};
    bool leafFromModel = false;
    bool drawn = false;
    if (set != kMushroomSet) {
        // Characters 6 to 8 have an HD kind of their own; the Budlet captains wear their colour's.
        if (const int ownKind = ambrel::coop::characterModelSlot(characterId); ownKind >= 0) {
            // A failed draw here is not final: drawn stays false, and the colour's HD kind is
            // tried below.
            drawn = drawHd(body, ownKind);
        } else if (const void* custom = hooks.selectedBudletModel != nullptr ? hooks.selectedBudletModel(set) : nullptr;
                   custom != nullptr && hooks.drawCustomModel != nullptr) {
            // A model for every colour takes this colour, unless the co-op tint tells the captains apart.
            const bool forAll = hooks.selectedBudletModelIsAll != nullptr && hooks.selectedBudletModelIsAll(set);
            const Colour* colour = forAll && !coopTinted ? &Budl::colourTint(set) : nullptr;
            drawn = hooks.drawCustomModel(gfx, body, custom, colour, 0, leaf, leafFromModel);
            // The hook may have set the flag before it failed; clearing it makes the leaf use the
            // joint of the shape that is drawn instead.
            if (!drawn) leafFromModel = false;
        }
        // Set 1, for example, asks for HD kind 4. The mushroom set never gets here and goes
        // straight to the plain draw.
        if (!drawn) drawn = drawHd(body, kHdBudletKinds + set);
    }
    if (!drawn) body.draw(gfx, *gfx.currentCamera);

    const bool hasStemTip = body.animMatrices != nullptr && body.joints.count > kLeafJoint;
    if (set == kMushroomSet || leafShape == nullptr || !(leafFromModel || hasStemTip)) return true;
    if (!leafFromModel) leaf = body.getAnimMatrix(kLeafJoint);
    gfx.useMatrix(leaf, 0);
    leafShape->updateAnim(gfx, leaf);
    gfx.useIdentityMatrix();
    if (!drawHd(*leafShape, kHdLeafKind)) leafShape->draw(gfx, *gfx.currentCamera);
    return true;
}

// Poses the shared Budlet shape from the captain's animators, draws it and records the antenna
// point. The posing must come right before the draw, since the shape belongs to the model set and
// not to this captain.
bool Navi::bindBudletModel(Graphics& gfx, int characterId, std::uint32_t tint) {
    const int set = ambrel::coop::modelColourOfCaptain(characterId);
    if (set == kNoSet || gfx.currentCamera == nullptr) return false;
    BudlMgr::loadShapes();
    BudlModelSet& models = BudlMgr::modelSets[set];
    if (models.shape == nullptr || BudlMgr::animMgr == nullptr) return false;
    Shape& body = *models.shape;
    // The animators are tied to one set's contexts, so they are set up again only when the set
    // changes. In between they keep their animation, which mirrorAnimator relies on to hold a
    // pose.
    if (set != hdModelSet) {
        hdLowerAnimator.init(&models.contexts[0], BudlMgr::animMgr, BudlMgr::motionTable());
        hdUpperAnimator.init(&models.contexts[1], BudlMgr::animMgr, BudlMgr::motionTable());
        hdModelSet = set;
    }
    mirrorAnimator(lowerAnimator, hdLowerAnimator, *BudlMgr::animMgr);
    mirrorAnimator(upperAnimator, hdUpperAnimator, *BudlMgr::animMgr);
    hdLowerAnimator.updateContext();
    hdUpperAnimator.updateContext();
    gfx.useMatrix(viewMatrix, 0);
    body.updateAnim(gfx, viewMatrix, this);
    gfx.useIdentityMatrix();

    const bool coopTinted = tint != 0xFFFFFFFFu;
    // The lowest byte comes first: a tint of 0xFF0080FF gives the components 255, 128, 0 and 255.
    const Colour vertexTint{std::uint8_t(tint), std::uint8_t(tint >> 8), std::uint8_t(tint >> 16),
                            std::uint8_t(tint >> 24)};
    const BudlModelHooks& hooks = Budl::modelHooks;
    if (coopTinted && hooks.setVertexTint != nullptr) hooks.setVertexTint(&vertexTint);
    drawBudletBody(gfx, body, characterId, coopTinted, BudlMgr::headShapes[0]);
    // Passing null ends the tint after the body and its leaf, so later draws do not take this
    // captain's colour.
    if (coopTinted && hooks.setVertexTint != nullptr) hooks.setVertexTint(nullptr);

    const bool hasStemTip = body.animMatrices != nullptr && body.joints.count > kLeafJoint;
    // The antenna lights sit on the stem tip, in the world.
    antennaOnTip = hasStemTip;
    if (hasStemTip && ambrel::det::isNotSecondPass()) {
        Vector3f tip = kAntennaPoint;
        // The shape was posed with the view matrix, so the joint matrix leads into view space, and
        // the camera's inverse view then leads into the world. The two steps cannot be swapped.
        tip.transformPoint(body.getAnimMatrix(kLeafJoint));
        tip.transformPoint(gfx.currentCamera->inverseView);
        antennaTip = tip;
    }
    return true;
}
