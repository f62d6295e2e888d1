// Playing a loaded cinematic: its clock and cuts, the cut events, the scene's cameras and lights,
// and the draw of the current cut's actors.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "game/port/two_pass_tick.h"
#include "game/screens/cine_player.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/movie_hooks.h"
#include "game/screens/particle_generator.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/animator.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"

namespace zen {

namespace {

constexpr int kLoopingCut = 2;
constexpr int kOnionEffect = 296;  // the Onion's effect instance at the cut start
constexpr std::uint32_t kDrawActors = 0x700;
constexpr float kFourByThree = 4.0f / 3.0f;
constexpr float kWideThreshold = 1.001f;
constexpr std::size_t kDebugNames = 256;
constexpr std::size_t kDebugNameLength = 63;
// Colour numbers of many-coloured Onions, from colour number 1 on.
constexpr float kOnionColours[] = {10, 9, 8, 13, 11, 12, 7};

bool movieDebug() {
    static const bool on = std::getenv("BUDLET_MOVIE_DEBUG") != nullptr;
    return on;
}

bool endsWith(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

}  // namespace

void ActorInstance::finishEffects(int first, int last) {
    EffectMgr* effects = EffectMgr::instance();
    for (int i = first; i <= last && i < kEffectSlots; ++i) {
        if (effects != nullptr && this->effects[i] != nullptr) effects->killGenerator(this->effects[i]);
        this->effects[i] = nullptr;
    }
}

void CinePlayer::prepareCut(SceneCut& cut) {
    for (ActorInstance& actor : cut.actors) {
        for (particleGenerator*& slot : actor.effects) slot = nullptr;
        actor.shapeInUse = actor.shape;
        if ((actor.flags & ActorInstance::kOnion) != 0) {
            if ((actor.flags & ActorInstance::kManyColouredOnion) != 0) {
                cinePlayerPrint("setting onion with multi colour %d\n", actor.anim[2]);
                const int n = actor.anim[2];
                if (n >= 1 && n <= int(std::size(kOnionColours))) actor.colourValue = kOnionColours[n - 1];
            }
            if (EffectMgr* effects = EffectMgr::instance()) {
                cinePlayerPrint("init effect instance!\n");
                actor.effects[0] = effects->create(kOnionEffect, actor.anchors[1]);
                if (actor.effects[0] != nullptr) actor.effects[0]->followed = &actor.anchors[1];
            }
        }
        CineShapeObject* object = actor.shape >= 0 ? &shapes[std::size_t(actor.shape)] : nullptr;
        if (!actor.prepared) {
            actor.prepared = true;
            if (object != nullptr && object->animMgr != nullptr) {
                actor.animator = std::make_unique<Animator>();
                actor.animator->mgr = object->animMgr;
                actor.animator->setContext(&object->context);
            }
        }
        if (actor.animator != nullptr && actor.anim[2] >= 0) actor.animator->startAnim(actor.anim[1], actor.anim[2]);
    }
}

bool CinePlayer::update() {
    const MovieHooks& hooks = movieHooks();
    // 1. The end, by the total of the previous update (a looping cut starts again first).
    SceneCut* current = cut();
    if (current != nullptr && gameEvents != 0 && skipMode == 0 && cutMode == kLoopingCut) {
        const float length = float(current->length());
        if (framesPlayed >= cutStart + length) {
            framesPlayed -= length;
            previousCut = -1;
        }
    }
    const bool endedNow = skipMode == kSkipAtOnce || static_cast<std::int32_t>(framesPlayed) >= totalFrames;
    if (endedNow) {
        frameRate = 0.0f;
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
        if (currentCut < 0 && framesPlayed >= float(s) && framesPlayed < float(s + length)) {
            currentCut = int(i);
            currentScene = c.scene;
            cutStart = float(s);
            cutMode = int((c.flags >> 1) & 7);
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
            if (!(lastEventFrame <= f && f < currentFrame)) continue;
            cinePlayerPrint("(%.3f : %.3f) got event at frame %d : %d, %d, %d\n", lastEventFrame, currentFrame, e.frame,
                            e.kind, e.first, e.second);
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
    view.m[3][0] = view.m[3][1] = view.m[3][2] = 0.0f;
    view.m[3][3] = 1.0f;
    gfx.passMask = std::int32_t(kDrawActors);
    static std::set<std::string> seen;
    const float aspect = gfx.screenHeight > 0 ? float(gfx.screenWidth) / float(gfx.screenHeight) : kFourByThree;
    for (ActorInstance& actor : c->actors) {
        const CineShapeObject* object = actor.shapeInUse >= 0 ? &shapes[std::size_t(actor.shapeInUse)] : nullptr;
        const std::string name = object != nullptr && object->shape != nullptr ? object->name : "cinematic/null";
        if (movieDebug() && seen.size() < kDebugNames && seen.insert(name.substr(0, kDebugNameLength)).second) {
            std::fprintf(stderr, "[MOVIEOBJ] %s flags=0x%x\n", name.c_str(), actor.flags);
        }
        const float* frame = (actor.flags & ActorInstance::kOwnClock) != 0 ? nullptr : &currentFrame;
        Matrix4f actorView = view;
        const float ratio = aspect / kFourByThree;
        if (endsWith(name, "bg.mod") && ratio > kWideThreshold) {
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
        light.light.remove();
        gfx.rootLight.add(&light.light);
    }
}

void ActorInstance::refresh(const Matrix4f& view, Graphics& gfx, const float* sceneFrame) {
    // 1. Optional actors and actors without a model.
    if ((flags & kOptionalMask) != 0 && (flags & owner->mask & kOptionalMask) == 0) return;
    CineShapeObject* object = shapeInUse >= 0 ? &owner->shapes[std::size_t(shapeInUse)] : nullptr;
    if (object == nullptr || object->shape == nullptr) return;
    Shape& model = *object->shape;
    // 2. The animation frame.
    const bool animating = animator != nullptr && animator->current != nullptr && animator->current->data != nullptr;
    if (animating) {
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
        object->context.frame = std::fmod(*sceneFrame, float(object->context.data->numFrames));
    }
    gfx.useIdentityMatrix();
    const float poseFrame = object->context.frame;
    // 3. The ship and the creature actors.
    const bool ship = (flags & (kShip | kShipAndModel)) != 0;
    if (ship || (flags & kCreature) != 0) {
        model.updateAnim(gfx, view, &poseFrame, this);
        if (!ship) {
            if (owner->creature != nullptr) owner->creature->refresh(gfx);
            return;
        }
        if ((flags & kShipAndModel) == 0) return;
    }
    // 5. The pose.
    model.updateAnim(gfx, view, &poseFrame, this);
    // 6. Anchors and effect events, outside the presentation pass.
    if (ambrel::det::isNotSecondPass()) {
        Vector3f origin{};
        model.calcJointPosition(gfx, 0, origin);
        anchors[0] = origin;
        if (coneMode) anchors[0].y += 134.0f;  // the cone's top
        if ((flags & kOnion) != 0) {
            Vector3f top{}, base{};
            model.calcJointPosition(gfx, 3, top);
            model.calcJointPosition(gfx, 1, base);
            anchors[1] = top;
            anchors[2] = base + Vector3f{0.0f, -28.0f, 0.0f};
        }
        if ((flags & kNineAnchors) != 0) {
            for (int i = 1; i <= 9; ++i) {
                Vector3f p{};
                model.calcJointPosition(gfx, 10 - i, p);
                anchors[i] = p;
            }
        }
        if (animating) startEffects(previousFrame, frame, origin);
    }
    // 7. The model (captains draw themselves).
    if ((flags & (kCaptain | kCaptainAtCutStart)) == 0 && gfx.currentCamera != nullptr) {
        model.draw(gfx, *gfx.currentCamera);
    }
}

}  // namespace zen
