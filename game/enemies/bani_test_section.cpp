/*
 * Drives the animators of one Budl or one enemy straight from the pad and draws the result with a
 * text readout. The constructor fills the creature table and the camera; after that, mode and kind
 * choose the creature that stepping, key events, sound and drawing refer to. Each update reads the
 * pad, moves the camera, advances the shown creature, and then handles start, finish, speed and
 * selection. Key events raised while stepping come back through onKeyEvent and are passed to that
 * creature. Choosing a motion changes only its number: the creature takes it up when start is
 * released.
 */
#include "game/enemies/bani_test_section.h"

#include <algorithm>

#include "game/audio/se_system.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/teki_strategy.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/flow/game_flow.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"banitestsection"};
const ambrel::ModuleLog kSoundLog{"soundMgr"};

constexpr const char* kMapFile = "courses/test/animtest.mod";
constexpr float kFar = 1000.0f;
constexpr float kNear = 1.0f;
constexpr float kFadeRate = 3.0f;
// Raw stick units that count as full deflection: a reading of 37 becomes 0.5 and one of -74
// becomes -1.0.
constexpr float kStickRange = 74.0f;
constexpr int kPausedSteps = 10;
constexpr float kEnemyFps = 30.0f;
constexpr int kFontRows = 8;
constexpr float kDegrees = 57.295776f;
constexpr Colour kBackground{0xFF, 0x80, 0x60, 0xFF};
constexpr float kLightDistance = 500.0f;
constexpr float kFogStart = 750.0f;
constexpr float kFogExtra = 1.0f;  // the renderer keeps one kind of fog

bool fileExists(const char* path) {
    Stream* stream = gsys->openFile(path, true, true);
    if (stream == nullptr) return false;
    stream->close();
    return true;
}

}  // namespace

BaniTestNode::BaniTestNode() : Node("BaniTestNode") {
    light.refDistance = kLightDistance;
    light.camera.vFar = kLightDistance;
    controller = ambrel::heapObject<Controller>(1);
    ambrel::heapObject<SeSystem>();
    shadow = gsys->loadTexture("effects/shadow.txe");
    // The viewer's floor; without its model the creatures stand in the empty room.
    if (fileExists(kMapFile)) {
        MapMgr* map = ambrel::heapObject<MapMgr>(controller);
        // loadMapShape takes no argument, so the path has to be in place before the call.
        map->stageModelPath = kMapFile;
        map->loadMapShape();
        mapMgr = map;
    }
    pelletMgr = ambrel::heapObject<PelletMgr>();

    budlMgr = ambrel::heapObject<BudlMgr>(nullptr, 1);
    budl = budlMgr->birthBudl();
    if (budl != nullptr) {
        Vector3f origin{};
        budl->init(origin);
    }

    tekiMgr = ambrel::heapObject<TekiMgr>(kKinds);
    std::fill(std::begin(tekiMgr->usingType), std::end(tekiMgr->usingType), std::uint8_t(1));
    for (int k = 0; k < kKinds; ++k) {
        // A kind without a type, or one for which newTeki returns null, leaves its slot null. Code
        // that uses an enemy must therefore test shownEnemy() first.
        if (!tekiMgr->hasType(k)) continue;
        BTeki* teki = tekiMgr->newTeki(k);
        if (teki == nullptr) continue;
        teki->personality->position = teki->personality->homePosition = Vector3f{};
        teki->reset();
        enemies[k] = teki;
    }
    kind = kFirstKind;
    tekiMgr->startStage();
    // The first kind's slot may be empty, in which case the next filled one is taken. With no
    // enemies at all, kind stays at 11 and shownEnemy() returns null.
    if (shownEnemy() == nullptr) stepKind(1);

    if (Texture* glyphs = gsys->loadTexture("consFont.bti")) {
        // Static storage keeps the font valid for as long as the program runs, so the pointer held
        // by the node needs no release. The texture grid is set again each time a node is built.
        static Font consoleFont;
        consoleFont.setTextureGrid(glyphs, kFontRows);
        font = &consoleFont;
    }
    gsys->fadeTarget = 1.0f;
    gsys->fadeRate = kFadeRate;
    camera.vFar = kFar;
    cameras = ambrel::heapObject<BcamCameraManager>(&camera, controller);
    // Must come last: it needs the camera manager as well as the creature picked above.
    restartCamera();
}

void BaniTestNode::restartCamera() {
    // With no creature to show, the camera keeps its present state.
    Creature* target = mode == kEnemyMode ? static_cast<Creature*>(shownEnemy()) : budl;
    if (target != nullptr) cameras->startCamera(target, 1);
}

void BaniTestNode::stepKind(int direction) {
    for (int i = 1; i <= kKinds; ++i) {
        // The second remainder brings a negative result back into range: from kind 0 going down,
        // -1 % 35 is -1, plus 35 gives 34. The last pass, i = 35, lands on the current kind again,
        // so a lone enemy stays selected.
        const int k = ((kind + direction * i) % kKinds + kKinds) % kKinds;
        if (enemies[k] != nullptr) {
            kind = k;
            return;
        }
    }
}

// Advances only the creature on show; the others keep their frame until they are selected. Every
// step is a full update at the current speed, so keys can be raised on each one.
void BaniTestNode::stepShown(int steps) {
    for (int i = 0; i < steps; ++i) {
        if (mode == kEnemyMode) {
            BTeki* teki = shownEnemy();
            if (teki != nullptr && teki->motionAnimated()) {
                // The viewer's speed, whatever speed the motion would take in the game.
                teki->animator.update(speed);
                // The readout takes its frame from motionFrame, so the animator's counter is
                // copied there after every update.
                teki->motionFrame = teki->animator.counter;
            } else if (teki != nullptr) {
                // A stand-in motion runs at 30 frames a second of frame time: the speed scales it.
                const float dt = gsys->frameDt;
                // At speed 30 the frame time is unchanged, at 60 it doubles and at 0 the motion
                // stands still. frameDt is shared through gsys, so it is put back right after
                // animate().
                gsys->frameDt = dt * speed / kEnemyFps;
                teki->animate();
                gsys->frameDt = dt;
            }
        } else if (budl != nullptr) {
            budl->lowerAnimator.update(speed);
            budl->upperAnimator.update(speed);
        }
    }
}

int BaniTestNode::shownFrameCount() const {
    const AnimInfo* anim = nullptr;
    if (mode == kEnemyMode) {
        if (const BTeki* teki = shownEnemy(); teki != nullptr && teki->motionAnimated()) anim = teki->animator.current;
    } else if (budl != nullptr) {
        anim = budl->lowerAnimator.current;
    }
    return anim != nullptr && anim->data != nullptr ? anim->data->numFrames : -1;
}

void BaniTestNode::startShownMotion() {
    // The viewer listens to the motions it starts and passes their keys on.
    if (mode == kEnemyMode) {
        if (BTeki* teki = shownEnemy()) {
            teki->startMotion(motion);
            teki->animator.listener = this;
        }
    } else if (budl != nullptr) {
        budl->startMotion(motion, motion);
        // Only the lower animator gets this node as its listener; the frame counter and frame
        // count on screen are read from that one too.
        budl->lowerAnimator.listener = this;
    }
}

void BaniTestNode::onKeyEvent(const BaniKeyEvent& event) {
    kLog.print("animationKeyUpdated:%d\n", event.type);
    lastKey = event.type;
    if (mode == kEnemyMode) {
        if (BTeki* teki = shownEnemy()) teki->onKeyEvent(event);
    } else if (budl != nullptr) {
        budl->onKeyEvent(event);
    }
}

void BaniTestNode::finishShownMotion() {
    if (mode == kEnemyMode) {
        if (BTeki* teki = shownEnemy()) teki->finishMotion();
    } else if (budl != nullptr) {
        budl->finishMotions();
    }
}

void BaniTestNode::update() {
    controller->update();
    const std::uint32_t held = controller->buttons;
    const std::uint32_t released = controller->released;
    BcamCameraInput input;
    input.turn = float(controller->stickX) / kStickRange;
    // The finish key doubles as the tilt modifier: holding it lets the second stick tilt the
    // camera, and letting it go still finishes the motion when not paused.
    input.tilt = (held & kFinish) != 0 ? float(controller->cStickY) / kStickRange : 0.0f;
    input.rotate = (held & kShift) != 0;
    input.zoom = (controller->pressed & Controller::kR) != 0;
    input.attention = (held & kFinish) != 0;
    if (cameras->inputEnabled) cameras->applyInput(input);
    cameras->update();

    if ((held & kShift) != 0) {
        if ((released & kStart) != 0) {
            mode = mode == kEnemyMode ? kBudlMode : kEnemyMode;
            restartCamera();
            // The two modes have different motion counts, so a Budl number such as 80 would be out
            // of range for the 15 enemy motions.
            motion = 0;
        }
        if ((released & kNext) != 0) stepKind(1);
        if ((released & kPrevious) != 0) stepKind(-1);
    }
    if ((released & kPause) != 0) paused = !paused;
    // Cleared before stepping, so afterwards it holds a key from this update or -1. If several
    // keys arrive during the steps, the last one stays.
    lastKey = -1;
    if (mode == kEnemyMode) {
        if (BTeki* teki = shownEnemy()) teki->worldMatrix.makeSRT(teki->scale, teki->rotation, teki->position);
    }
    if (paused) {
        // While paused, start advances ten steps instead of starting the motion, and finish has no
        // effect.
        if ((released & kStart) != 0 && (held & kShift) == 0) stepShown(kPausedSteps);
    } else {
        stepShown(1);
        // Comes after the step, so a newly started motion is first advanced in the next unpaused
        // update or paused step.
        if ((released & kStart) != 0 && (held & kShift) == 0) startShownMotion();
        if ((released & kFinish) != 0) finishShownMotion();
    }
    // Acts on held keys, so the speed changes by 0.2 in each update: going from 30 to the top of
    // 60 takes about 150 of them. It never drops below 0, so motions can't run backwards.
    if ((held & kFaster) != 0) speed = std::min(speed + kSpeedStep, kTopSpeed);
    if ((held & kSlower) != 0) speed = std::max(speed - kSpeedStep, 0.0f);
    if ((held & kShift) == 0) {
        const int motions = mode == kEnemyMode ? kEnemyMotions : kBudlMotions;
        // Adding motions - 1 avoids a negative remainder: from 0 with 15 motions, 14 % 15 gives
        // 14.
        if ((released & kPrevious) != 0) motion = (motion + motions - 1) % motions;
        if ((released & kNext) != 0) motion = (motion + 1) % motions;
    }
    // The leaving flag lets the fade-out be set up only once, however often the key is released.
    if ((released & kLeave) != 0 && !leaving) {
        leaving = true;
        gsys->fadeTarget = 0.0f;
        gsys->fadeRate = kFadeRate;
    }
    if (leaving) {
        // The section change waits until the screen has faded out. Until then the pad still works,
        // but the return below skips the child nodes' update.
        if (gsys->fadeLevel <= 0.0f) {
            GameFlow& flow = gameflow();
            flow.nextSectionType = kTitlesSection;
            gsys->sectionChangeRequested = 1;
        }
        return;
    }
    Node::update();
}

void BaniTestNode::draw(Graphics& gfx) {
    gfx.setViewport(gfx.screen());
    gfx.setScissor(gfx.screen());
    gfx.setClearColour(kBackground);
    gfx.applyClearColour();
    camera.update(float(gfx.screenWidth) / float(gfx.screenHeight), camera.fov, kNear, kFar);
    gfx.setCamera(&camera);
    light.update();
    // Linked once: the frame start empties the list, a second draw in the frame must not loop it.
    CoreNode** link = &gfx.rootLight.child;
    while (*link != nullptr && *link != &light) link = &(*link)->next;
    // link is the address of the pointer that leads to the light, so a first child and a later one
    // are unlinked alike. If the light isn't in the list, *link is null and nothing changes.
    if (*link == &light) *link = light.next;
    light.parent = light.next = nullptr;
    gfx.rootLight.add(&light);
    gfx.setLighting(true);
    // The fog has the clear colour, so distant shapes blend into the background between 750 and
    // the far plane at 1000.
    gfx.setFogParameters(true, kBackground, kFogExtra, kFogStart, camera.vFar);
    gfx.useIdentityMatrix();
    bool drawn = false;
    if (mode == kBudlMode) {
        if (budl != nullptr) {
            budl->refresh(gfx);
            drawn = true;
        }
        if (budlMgr != nullptr) budlMgr->drawShadows(gfx);
    } else if (BTeki* teki = shownEnemy()) {
        if (teki->deathState == BTeki::kLiving) {
            // A kind with its own strategy is drawn through it; the plain refresh serves the rest.
            if (TekiStrategy* strategy = tekiMgr->getStrategy(kind)) {
                strategy->draw(*teki, gfx);
            } else {
                teki->refresh(gfx);
            }
            drawn = true;
        }
        tekiMgr->drawShadows(gfx);
    }
    if (drawn) ++drawnFrames;
    // The voices hear from the creature on show.
    if (seSystem != nullptr) {
        Creature* shown = mode == kEnemyMode ? static_cast<Creature*>(shownEnemy()) : budl;
        // With no creature on show, the listener sits at the origin.
        Vector3f listener = shown != nullptr ? shown->position : Vector3f{};
        seSystem->update(gfx, listener);
    }
    if (seSystem == nullptr || seSystem->closed) kSoundLog.print("... seSystem closed\n");
    Matrix4f projection;
    // Set after the scene is drawn, so the child nodes and the text below use screen coordinates.
    gfx.setOrthoRect(projection, gfx.screen());
    Node::draw(gfx);
    // Without the font only the readout is lost; everything else has been drawn by now.
    if (font == nullptr) return;
    const char* name = TekiMgr::getKindName(kind);
    float frame = 0.0f;
    if (mode == kEnemyMode) {
        if (const BTeki* teki = shownEnemy()) frame = teki->motionFrame;
    } else if (budl != nullptr) {
        frame = budl->lowerAnimator.counter;
    }
    const int frames = shownFrameCount();
    // The elevation is in radians and the cast drops the fraction: 0.5 shows as 28.
    gfx.print(font, 0, 440, "VerticalDegree:%d", int(cameras->elevation * kDegrees));
    gfx.print(font, 0, 430, "Speed:%3.1f", double(speed));
    gfx.print(font, 0, 420, "Motion:%d:%s", motion,
              mode == kEnemyMode ? tekimotion::name(motion) : BudlMotionTable::name(motion));
    gfx.print(font, 0, 410, "Counter:%4.1f/%d", double(frame), frames);
    gfx.print(font, 0, 400, "Name:%s", name != nullptr ? name : "");
}

void BaniTestSection::init() {
    kLog.print("BaniTestSection\n");
    // The node is built only for sub-section 0; otherwise node stays null and the section has no
    // viewer.
    if (gameflow().nextSubSection != 0) return;
    node = ambrel::heapObject<BaniTestNode>();
    add(node);
}

Section* BaniTestSection::build() { return ambrel::heapObject<BaniTestSection>(); }
