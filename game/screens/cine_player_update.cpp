// Playing a loaded cinematic: its clock and cuts, the cut events, the scene's cameras and lights,
// and the draw of the current cut's actors.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "game/port/two_pass_tick.h"
#include "game/screens/cine_player.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/movie_hooks.h"
#include "game/screens/particle_generator.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/animator.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"

namespace zen {

namespace {

// Compared with bits 1 to 3 of a cut's flags, so flags 4 or 5 both mark a looping cut: 5 >> 1 is
// 2.
constexpr int kLoopingCut = 2;
constexpr int kOnionEffect = 296;  // the Onion's effect instance at the cut start
constexpr std::uint32_t kDrawActors = 0x700;
constexpr float kFourByThree = 4.0f / 3.0f;
// The small margin above 1 keeps rounding in the aspect division from stretching a background on a
// 4:3 screen.
constexpr float kWideThreshold = 1.001f;
constexpr std::size_t kDebugNames = 256;
constexpr std::size_t kDebugNameLength = 63;
// Colour numbers of many-coloured Onions, from colour number 1 on.
constexpr float kOnionColours[] = {10, 9, 8, 13, 11, 12, 7};
constexpr const char* kLeafModel = "budls/happas/leaf.mod";

// The models whose first material takes a colour and that carry a leaf on a joint matrix.
struct ColouredModel {
    const char* name;
    bool coloured;
    Colour colour;
    int leafJoint;
};
constexpr ColouredModel kColouredModels[] = {
    {"budls/bluModel.mod", true, {0, 50, 255, 255}, 6},
    {"budls/redModel.mod", true, {255, 30, 0, 255}, 6},
    {"budls/yelModel.mod", true, {255, 210, 0, 255}, 6},
    {"objects/budlhead/navihead.mod", false, {}, 3},
};
// Material frames chosen by actor flag bits 1-4 (n = 1 runs freely).
constexpr int kFreeMaterial = 1;
constexpr struct {
    int n;
    float frame;
} kMaterialFrames[] = {{2, 0.0f}, {4, 2.0f}, {8, 4.0f}};

constexpr float kConeTop = 134.0f;   // above joint 0 in cone mode
constexpr float kOnionTop = 7.0f;    // P1 above joint 0 in Onion mode
constexpr float kOnionLegX = 14.4f;  // the four Onion legs around joint 0
constexpr float kOnionLegY = 14.9f;
constexpr float kOnionBaseDrop = -28.0f;  // P2 below joint 1 of an Onion actor
constexpr float kShortUp = 0.1f;          // an up axis shorter than this emits along (0, 0, -1)
constexpr std::uint32_t kDriftAlongDefinition = 0x20000;
const int kColumnJoints[] = {69, 68, 67, 66};  // P10..P13
// Slots 7, 8, 11, 12, 15, 16, 19 and 20 are left out, so the downward pass at the end of refresh
// does not touch their direction.
const int kOnionDownSlots[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 13, 14, 17, 18, 21, 22};

bool movieDebug() {
    // The environment is read once, on the first call; setting the variable later in the run has
    // no effect.
    static const bool on = std::getenv("BUDLET_MOVIE_DEBUG") != nullptr;
    return on;
}

// The leaf the Budl and captain-head models carry; a data set without it draws no leaf.
Shape* loadLeafModel() {
    if (gsys == nullptr) return nullptr;
    // This open only tests that the file exists. The probe is closed again before loadShape reads
    // the model by the same path.
    Stream* probe = gsys->openFile(kLeafModel, true, false);
    if (probe == nullptr) return nullptr;
    probe->close();
    return gsys->loadShape(kLeafModel, true);
}

bool endsWith(std::string_view text, std::string_view suffix) {
    // The size test must come first: with a text shorter than the suffix the unsigned subtraction
    // would wrap and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The first material's colour (and its TEV colour when it has one), in the shape and in the
// actor's material instance.
void paintFirstMaterial(Shape& model, DynMaterialSet& instance, const Colour& colour) {
    const auto paint = [&](Material& m) {
        m.colour = colour;
        if (m.tevInfo != nullptr) {
            std::int16_t* c = m.tevInfo->registers[0].initial;
            c[0] = colour.r, c[1] = colour.g, c[2] = colour.b, c[3] = colour.a;
        }
    };
    if (model.materials.count > 0) paint(model.materials[0]);
    for (int k = 0; k < instance.count; ++k) {
        // Instance entries are matched by their index field, not by their position k, because the
        // entry for material 0 need not be the first one.
        if (instance.materials[k].index == 0) paint(instance.materials[k]);
    }
}

}  // namespace

// Ends the effects in slots first to last, both included, with last cut off at the slot count. A
// slot is cleared even when there is no effect manager, so no old generator pointer stays behind.
// first must not be negative.
void ActorInstance::finishEffects(int first, int last) {
    EffectMgr* effects = EffectMgr::instance();
    for (int i = first; i <= last && i < kEffectSlots; ++i) {
        if (effects != nullptr && this->effects[i] != nullptr) effects->killGenerator(this->effects[i]);
        this->effects[i] = nullptr;
    }
}

// Covers the same inclusive range as finishEffects and skips empty slots, so callers may name
// slots that hold no effect yet.
void ActorInstance::emitAlong(int first, int last, const Vector3f& direction) {
    for (int i = first; i <= last && i < kEffectSlots; ++i) {
        if (effects[i] != nullptr) effects[i]->emitDirection = direction;
    }
}

// Readies the actors of a cut that has just become current. Effect slots, the shape in use and the
// animation start are redone on each entry, while the leaf, material instance and animator are set
// up once per actor under the prepared flag.
void CinePlayer::prepareCut(SceneCut& cut) {
    const MovieHooks& hooks = movieHooks();
    for (ActorInstance& actor : cut.actors) {
        for (particleGenerator*& slot : actor.effects) slot = nullptr;
        actor.shapeInUse = actor.shape;
        if ((actor.flags & ActorInstance::kOnion) != 0) {
            if ((actor.flags & ActorInstance::kManyColouredOnion) != 0) {
                cinePlayerPrint("setting onion with multi colour %d\n", actor.anim[2]);
                const int n = actor.anim[2];
                // For these actors anim[2] is a colour number from 1 to 7: 1 gives 10 and 4 gives
                // 13. Any other number leaves colourValue alone. refresh later uses the value as
                // the material frame.
                if (n >= 1 && n <= int(std::size(kOnionColours))) actor.colourValue = kOnionColours[n - 1];
            }
            if (EffectMgr* effects = EffectMgr::instance()) {
                cinePlayerPrint("init effect instance!\n");
                actor.effects[0] = effects->create(kOnionEffect, actor.anchors[1]);
                // The generator gets the address of the anchor, not a copy, so it sees the
                // positions refresh writes there. The actor must therefore stay at the same place
                // in memory while the effect lives.
                if (actor.effects[0] != nullptr) actor.effects[0]->followed = &actor.anchors[1];
            }
        }
        if ((actor.flags & ActorInstance::kCaptainAtCutStart) != 0 && hooks.markDayEndCaptain != nullptr) {
            hooks.markDayEndCaptain();
        }
        CineShapeObject* object = actor.shape >= 0 ? &shapes[std::size_t(actor.shape)] : nullptr;
        if (!actor.prepared) {
            actor.prepared = true;
            actor.leaf = loadLeafModel();
            if (object != nullptr && object->shape != nullptr)
                object->shape->prepareMaterialInstance(actor.materialSet, 0);
            if (object != nullptr && object->animMgr != nullptr) {
                actor.animator = std::make_unique<Animator>();
                actor.animator->mgr = object->animMgr;
                // The context belongs to the shape object, not to the actor. Actors that share a
                // model share it too, which is why refresh writes its own animation and frame into
                // it before posing.
                actor.animator->setContext(&object->context);
            }
        }
        // This stands outside the prepared block so that the animation starts afresh whenever the
        // cut is entered again. A negative anim[2] means there is nothing to start.
        if (actor.animator != nullptr && actor.anim[2] >= 0) actor.animator->startAnim(actor.anim[1], actor.anim[2]);
    }
}

// Advances the movie by one tick and returns true on the tick it ends. The order matters: the cut
// is found from the clock, then effects and events follow from that cut, and the clock moves last,
// so the starting frame is shown before time passes.
bool CinePlayer::update() {
    const MovieHooks& hooks = movieHooks();
    // 1. The end, by the total of the previous update (a looping cut starts again first).
    SceneCut* current = cut();
    if (current != nullptr && gameEvents != 0 && skipMode == 0 && cutMode == kLoopingCut) {
        const float length = float(current->length());
        if (framesPlayed >= cutStart + length) {
            // Subtracting the length keeps the overshoot: with a cut from 100 to 150 and a clock
            // of 151.5, play goes on at 101.5. Resetting previousCut makes the cut count as new
            // below, so its actors are prepared and its events fire again.
            framesPlayed -= length;
            previousCut = -1;
        }
    }
    const bool endedNow = skipMode == kSkipAtOnce || static_cast<std::int32_t>(framesPlayed) >= totalFrames;
    if (endedNow) {
        frameRate = 0.0f;
        // A clock equal to the total lies outside every cut's half-open range. The search below
        // then finds no cut, and the change from the last cut to none finishes that cut's effects.
        framesPlayed = float(totalFrames);
    }
    // 2-3. The cut that holds the clock.
    totalFrames = 0;
    skipMode = 0;
    currentCut = -1;
    std::int32_t s = 0;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const SceneCut& c = cuts[i];
        const std::int32_t length = c.length();
        // The range includes its start but not its end, so a clock on a boundary belongs to the
        // later cut. A cut of length 0 can never match, which also keeps the division below from
        // dividing by zero. The loop runs on after a match because the sum must cover all cuts.
        if (currentCut < 0 && framesPlayed >= float(s) && framesPlayed < float(s + length)) {
            currentCut = int(i);
            currentScene = c.scene;
            cutStart = float(s);
            cutMode = int((c.flags >> 1) & 7);
            // Maps the time within the cut onto its scene frames. With s 100, a length of 60,
            // start 10 and end 40, a clock of 130 is halfway through and gives frame 25.
            currentFrame = (framesPlayed - float(s)) / float(length) * float(c.end - c.start) + float(c.start);
        }
        s += length;
    }
    totalFrames = s;
    // 4. A cut change: the old actors' effects end, the new ones are prepared.
    if (currentCut != previousCut) {
        if (previousCut >= 0 && previousCut < int(cuts.size())) {
            for (ActorInstance& actor : cuts[std::size_t(previousCut)].actors) {
                actor.finishEffects(0, ActorInstance::kEffectSlots - 1);
            }
        }
        // A value of -1 lies below frame 0, so the first event pass of the new cut also catches an
        // event placed on frame 0.
        lastEventFrame = -1.0f;
        if (currentCut >= 0) prepareCut(cuts[std::size_t(currentCut)]);
        previousCut = currentCut;
    }
    // 5. The movie frame the sound events compare against.
    if (movieFrame != nullptr) *movieFrame = static_cast<std::uint32_t>(static_cast<std::int32_t>(currentFrame + 0.5f));
    // 6. The events the clock passed.
    if (SceneCut* c = cut()) {
        for (const CutEvent& e : c->events) {
            const float f = float(e.frame);
            // The window takes in the last frame and leaves out the current one. Going from 10.0
            // to 10.5 fires an event on frame 10; the next window starts at 10.5, so it does not
            // fire twice. A clock that stands still gives an empty window.
            if (!(lastEventFrame <= f && f < currentFrame)) continue;
            cinePlayerPrint("(%.3f : %.3f) got event at frame %d : %d, %d, %d\n", lastEventFrame, currentFrame, e.frame,
                            e.kind, e.first, e.second);
            // Messages need gameEvents switched on and a first value other than 0. The item events
            // in the next branch are sent whatever gameEvents says.
            if (e.kind == 0 && gameEvents != 0 && e.first != 0 && hooks.message != nullptr) {
                hooks.message(e.first, e.second);
            } else if (e.kind == 1 && hooks.itemEvent != nullptr) {
                hooks.itemEvent(e.first, e.second);
            }
        }
        lastEventFrame = currentFrame;
    } else {
        // 7.
        currentFrame = 0.0f;
    }
    // 8. The scene's cameras and lights at the frame.
    if (SceneData* sceneData = scene()) {
        for (SceneCamera& camera : sceneData->cameras) {
            // The player's blend settings are copied into every camera of the scene before its
            // update, so a change of blend takes effect on this tick.
            camera.blendEye = blend.position;
            camera.blendTarget = blend.lookAt;
            camera.fixedTarget = blend.overrideLookAt;
            camera.blendFov = blend.fov;
            camera.blendWeight = blend.weight;
            camera.fixedTargetOn = blend.follow;
            camera.update(currentFrame, placement);
        }
        for (SceneLight& light : sceneData->lights) light.update(currentFrame);
    }
    // 9. The clock.
    framesPlayed += frameRate * (gsys != nullptr ? gsys->frameDt : 0.0f);
    if (endedNow) previousCut = -1;
    return endedNow;
}

void CinePlayer::draw(Graphics& gfx) {
    SceneCut* c = cut();
    if (c == nullptr || gfx.currentCamera == nullptr) return;
    Matrix4f view;
    gfx.currentCamera->view.multiplyTo(placement, view);
    // Vectors are columns here, so row 3 is the projective row. It is forced to 0, 0, 0, 1 to keep
    // the combined view a plain affine matrix.
    view.m[3][0] = view.m[3][1] = view.m[3][2] = 0.0f;
    view.m[3][3] = 1.0f;
    gfx.passMask = std::int32_t(kDrawActors);
    static std::set<std::string> seen;
    const float aspect = gfx.screenHeight > 0 ? float(gfx.screenWidth) / float(gfx.screenHeight) : kFourByThree;
    for (ActorInstance& actor : c->actors) {
        const CineShapeObject* object = actor.shapeInUse >= 0 ? &shapes[std::size_t(actor.shapeInUse)] : nullptr;
        const std::string_view name =
            object != nullptr && object->shape != nullptr ? std::string_view(object->name) : "cinematic/null";
        // Each name is logged once, cut to 63 characters, and logging stops after 256 names, so
        // the set cannot grow without limit.
        if (movieDebug() && seen.size() < kDebugNames &&
            seen.insert(std::string(name.substr(0, kDebugNameLength))).second) {
            std::fprintf(stderr, "[MOVIEOBJ] %.*s flags=0x%x\n", int(name.size()), name.data(), actor.flags);
        }
        // A null frame tells refresh to advance the actor by its own clock; other actors follow
        // the cut's frame.
        const float* frame = (actor.flags & ActorInstance::kOwnClock) != 0 ? nullptr : &currentFrame;
        Matrix4f actorView = view;
        const float ratio = aspect / kFourByThree;
        if (endsWith(name, "bg.mod") && ratio > kWideThreshold) {
            // Scales column 0, the model's x axis, so a background made for 4:3 fills a wider
            // screen. At 16:9 the ratio is about 1.333. actorView is a copy for this actor, so the
            // others keep their shape.
            for (int r = 0; r < 3; ++r) actorView.m[r][0] *= ratio;
        }
        actor.refresh(actorView, gfx, frame);
    }
}

void CinePlayer::addLights(Graphics& gfx) {
    SceneData* sceneData = scene();
    if (sceneData == nullptr) return;
    gfx.useIdentityMatrix();
    for (SceneLight& light : sceneData->lights) {
        if (light.visible == 0) continue;
        // The light may still be linked from an earlier frame, so it is taken out before it is
        // added again; a node must not be in the list twice.
        light.light.remove();
        gfx.rootLight.add(&light.light);
        if (gsys != nullptr) ++gsys->lightCount;
    }
}

// Poses and draws one actor for this frame. The steps build on each other: the frame is chosen
// first, the pose sets the joint matrices, the anchors and effects read those joints, and the
// model and its leaf are drawn last.
void ActorInstance::refresh(const Matrix4f& view, Graphics& gfx, const float* sceneFrame) {
    const MovieHooks& hooks = movieHooks();
    // 1. Optional actors and actors without a model.
    if ((flags & kOptionalMask) != 0 && (flags & owner->mask & kOptionalMask) == 0) return;
    CineShapeObject* object = shapeInUse >= 0 ? &owner->shapes[std::size_t(shapeInUse)] : nullptr;
    if (object == nullptr || object->shape == nullptr) return;
    Shape& model = *object->shape;
    // 2. The animation frame.
    const bool animating = animator != nullptr && animator->current != nullptr && animator->current->data != nullptr;
    if (animating) {
        // The old frame is kept so that startEffects gets the span of frames passed since the last
        // refresh.
        previousFrame = frame;
        if (sceneFrame != nullptr) {
            frame = *sceneFrame;
        } else {
            frame += AnimContext::kDefaultSpeed * (gsys != nullptr ? gsys->frameDt : 0.0f);
        }
        const float length = float(animator->current->data->numFrames);
        if (frame >= length) ambrel::ModuleLog{"CinePlayer"}.error("Cannot updateContext, frame too big %f\n", frame);
        object->context.data = animator->current->data;
        object->context.frame = frame;
    } else if (object->context.data != nullptr && object->context.data->numFrames > 0 && sceneFrame != nullptr) {
        // Without an animator, an animation already in the context is looped: scene frame 75 of a
        // 30-frame animation shows frame 15. The test for numFrames above 0 keeps fmod from giving
        // NaN.
        object->context.frame = std::fmod(*sceneFrame, float(object->context.data->numFrames));
    }
    gfx.useIdentityMatrix();
    const float poseFrame = object->context.frame;
    const bool simulate = ambrel::det::isNotSecondPass();
    // 3. The ship and the creature actors.
    const bool ship = (flags & (kShip | kShipAndModel)) != 0;
    if (ship || (flags & kCreature) != 0) {
        model.updateAnimFrom(gfx, view, object->context, &poseFrame, this);
        if (!ship) {
            // A creature actor is drawn by the creature itself, so the model's own draw below is
            // skipped.
            if (owner->creature != nullptr) owner->creature->refresh(gfx);
            return;
        }
        Vector3f origin{};
        model.calcJointPosition(gfx, 0, origin);
        if (simulate) {
            anchors[1] = anchors[2] = origin;
            if (animating) startEffects(previousFrame, frame, origin);
        }
        if (hooks.drawShip != nullptr && model.animMatrices != nullptr && model.joints.count > 0) {
            Matrix4f pose = model.getAnimMatrix(0);
            // The joint matrix includes the view, so the inverse view is applied to take the
            // camera out before the hook gets the pose.
            if (gfx.currentCamera != nullptr) gfx.currentCamera->inverseView.multiplyTo(model.getAnimMatrix(0), pose);
            hooks.drawShip(gfx, pose);
        }
        if ((flags & kShipAndModel) == 0) return;
    }
    // 4. The colour and the material animation.
    const ColouredModel* coloured = nullptr;
    for (const ColouredModel& m : kColouredModels) {
        if (object->name == m.name) coloured = &m;
    }
    if (coloured != nullptr) {
        // The captain's head is in the table for its leaf alone: its coloured field is false, so
        // its material keeps its colour.
        if (coloured->coloured) paintFirstMaterial(model, materialSet, coloured->colour);
        materialSet.animate(nullptr);
    } else {
        const int n = int((flags >> 1) & 15);
        float materialFrame = colourValue;
        if ((flags & kManyColouredOnion) == 0) {
            for (const auto& f : kMaterialFrames) {
                // The bits are compared as a whole: flags 8 give n = 4 and frame 2, but a mix such
                // as n = 6 matches no entry and falls back to colourValue.
                if (f.n == n) materialFrame = f.frame;
            }
        }
        materialSet.animate((flags & kManyColouredOnion) == 0 && n == kFreeMaterial ? nullptr : &materialFrame);
    }
    // 5. The pose, from the actor's own animation (the model may be shared with the day's creatures).
    model.updateAnimFrom(gfx, view, object->context, &poseFrame, this);
    // 6. Anchors, emit directions and effect events, outside the presentation pass.
    if (simulate) {
        Vector3f origin{};
        model.calcJointPosition(gfx, 0, origin);
        const auto jointAt = [&](int joint) {
            Vector3f p{};
            model.calcJointPosition(gfx, joint, p);
            return p;
        };
        // A lambda because it runs twice: the kOnion and kNineAnchors steps may overwrite these
        // anchors, so they are set again after startEffects. The legs form a square; with the
        // origin at (100, 0, 50), anchor 2 is (85.6, 14.9, 64.4).
        const auto onionAnchors = [&] {
            anchors[1] = origin + Vector3f{0.0f, kOnionTop, 0.0f};
            anchors[2] = origin + Vector3f{-kOnionLegX, kOnionLegY, kOnionLegX};
            anchors[3] = origin + Vector3f{-kOnionLegX, kOnionLegY, -kOnionLegX};
            anchors[4] = origin + Vector3f{kOnionLegX, kOnionLegY, kOnionLegX};
            anchors[5] = origin + Vector3f{kOnionLegX, kOnionLegY, -kOnionLegX};
        };
        anchors[0] = origin;
        if (coneMode) anchors[0].y += kConeTop;
        // Starting from zero gives a known result when the model has no joint matrices; the length
        // test further down then picks the fixed direction.
        up = Vector3f{};
        if (model.animMatrices != nullptr && model.joints.count > 0) {
            const Matrix4f& m = model.getAnimMatrix(0);
            // Column 1 is the joint's y axis in view space. The inverse view then turns it into a
            // world direction.
            up = Vector3f{m.m[0][1], m.m[1][1], m.m[2][1]};
            if (gfx.currentCamera != nullptr) up.transformDirection(gfx.currentCamera->inverseView);
        }
        if (columnMode) {
            for (int i = 0; i < 4; ++i) anchors[10 + i] = jointAt(kColumnJoints[i]);
        }
        if (onionMode) {
            onionAnchors();
            emitAlong(0, 6, -up);
        } else {
            emitAlong(0, 8, up);
            if (coneMode) {
                for (int i = 3; i <= 8; ++i) {
                    particleGenerator* g = effects[i];
                    if (g == nullptr) continue;
                    g->flags |= kDriftAlongDefinition;
                    // The drift is turned against up. Its speed stays the same as long as up has
                    // length 1.
                    g->drift = -up * g->drift.length();
                }
            }
        }
        if ((flags & kOnion) != 0) {
            anchors[1] = jointAt(3);
            anchors[2] = jointAt(1) + Vector3f{0.0f, kOnionBaseDrop, 0.0f};
        }
        if ((flags & kNineAnchors) != 0) {
            // The joints run backwards: anchor 1 takes joint 9 and anchor 9 takes joint 1.
            for (int i = 1; i <= 9; ++i) anchors[i] = jointAt(10 - i);
        }
        if (animating) startEffects(previousFrame, frame, origin);
        if (onionMode) {
            onionAnchors();
            const Vector3f down = up.length() < kShortUp ? Vector3f{0.0f, 0.0f, -1.0f} : -up;
            // Repeated after startEffects so that generators created on this very frame also get
            // the downward direction; the earlier emitAlong ran before they existed.
            for (int slot : kOnionDownSlots) emitAlong(slot, slot, down);
        }
    }
    // 7. The captain walks with its actor; other actors draw their model.
    if ((flags & (kCaptain | kCaptainAtCutStart)) != 0) {
        if (hooks.captainActor != nullptr) {
            Vector3f position{};
            model.calcJointPosition(gfx, 0, position);
            hooks.captainActor(position, simulate, gfx);
        }
    } else if (gfx.currentCamera != nullptr) {
        // The model may be shared, so its flags are put back after the draw; otherwise kAlwaysDraw
        // would stick for other users of the shape.
        const std::uint32_t saved = model.systemFlags;
        if ((flags & kShapeFlag4) != 0) model.systemFlags |= BaseShape::kAlwaysDraw;
        model.draw(gfx, *gfx.currentCamera, &materialSet);
        model.systemFlags = saved;
    }
    // 8. The leaf.
    if (coloured != nullptr && leaf != nullptr && gfx.currentCamera != nullptr && model.animMatrices != nullptr &&
        coloured->leafJoint < model.joints.count) {
        leaf->updateAnim(gfx, model.getAnimMatrix(coloured->leafJoint), nullptr);
        leaf->draw(gfx, *gfx.currentCamera);
    }
}

}  // namespace zen
