// The world draw of a day: once per view from the main-game draw pass, in a fixed order; the two
// operations that frame the views of a two-captain split screen; the 2D world overlay.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/audio/se_system.h"
#include "game/gx/frame/view_mapping.h"
#include "game/port/quicksave/view_restore.h"
#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/movie_player.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/fader_list.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/day_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/gauge_pool.h"
#include "game/world/core/map_lights.h"
#include "game/world/core/quick_save_view_sources.h"
#include "game/world/core/world_view.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/world_update_pass.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/coll_distance.h"
#include "src/sysBrisel/collision/map_material_handlers.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/collision/shadow_caster.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace worldview {

std::int32_t currentViewIndex = 0;
bool generatorMode = false;

RectArea splitHalf(int width, int height, int side, int split) {
    if (split == 1) return side == 0 ? RectArea{0, 0, width, height / 2} : RectArea{0, height / 2, width, height};
    return side == 0 ? RectArea{0, 0, width / 2, height} : RectArea{width / 2, 0, width, height};
}

SubRect splitSubRect(int side, int split) {
    if (split == 1) return side == 0 ? SubRect{0.0f, 0.5f, 1.0f, 1.0f} : SubRect{0.0f, 0.0f, 1.0f, 0.5f};
    return side == 0 ? SubRect{0.0f, 0.0f, 0.5f, 1.0f} : SubRect{0.5f, 0.0f, 1.0f, 1.0f};
}

float whistlePhase = 0.0f;

void placeWhistleRing(Navi& captain, float phase, int radiusPct, float (*ground)(float x, float z)) {
    constexpr float kPercent = 100.0f;
    constexpr float kPointAngle = 3.14159265f / 12.0f;
    Navi::Whistle& w = captain.whistle;
    const float f = w.blowing ? (w.growTime > 0.0f ? w.elapsed / w.growTime : 1.0f) : w.fraction;
    const float maximum = w.maxRadius * float(radiusPct) / kPercent;
    w.radius = w.baseRadius + (maximum - w.baseRadius) * f;
    for (int i = 0; i < Navi::kRingPoints; ++i) {
        const float a = float(i) * kPointAngle + phase;
        Vector3f& p = w.ring[i];
        p.x = captain.position.x + std::sin(a) * w.radius;
        p.z = captain.position.z + std::cos(a) * w.radius;
        p.y = ground != nullptr ? ground(p.x, p.z) : captain.position.y;
    }
}

int viewSide(int splitSide, int view) { return view == 1 ? 1 - splitSide : splitSide; }

void hudHalfSize(float aspect, int& width, int& height) {
    constexpr int kHudHeight = 480;
    constexpr int kHudMinWidth = 640;
    width = int(std::lround(float(kHudHeight) * aspect));
    height = kHudHeight;
    if (width < kHudMinWidth && aspect > 0.0f) {
        width = kHudMinWidth;
        height = int(std::lround(float(kHudMinWidth) / aspect));
    }
}

}  // namespace worldview

namespace {

constexpr int kHideBudlets = 1;
constexpr int kHideEnemies = 2;
constexpr int kHideItems = 3;
constexpr int kHideBosses = 4;
constexpr int kHidePellets = 5;
constexpr int kHideWork = 6;
constexpr int kHidePlants = 7;
constexpr int kHideMap = 8;
constexpr int kHideOverlay = 9;
constexpr int kShadowBlendPreset = 2;
constexpr std::uint8_t kShadowAlpha = 0x80;
constexpr float kFlashSpeed = 2.0f;  // levels per second
constexpr std::uint8_t kFlashGrey = 0xA0;
constexpr float kFullAlpha = 255.0f;
constexpr float kNearLookNear = 3.0f;  // near plane while the first-person look is on
constexpr float kNear = 100.0f;
constexpr float kRingTurn = 0.03f;  // radians per world draw
constexpr float kTwoPi = 6.2831853f;

float groundHeight(float x, float z) { return mapMgr != nullptr ? mapMgr->getMinY(x, z) : 0.0f; }

void drawManager(ObjectMgr* mgr, Graphics& gfx) {
    if (mgr != nullptr) mgr->refresh(gfx);
}

void moveToward(float& level, float target, float step) {
    if (level < target) {
        level = level + step > target ? target : level + step;
    } else if (level > target) {
        level = level - step < target ? target : level - step;
    }
}

bool presentationPass() { return !ambrel::det::isNotSecondPass(); }

constexpr float kLabelHeight = 50.0f;   // debug labels float this far above what they name
constexpr float kTriangleLift = 0.1f;   // debug outlines sit this far off their triangle
constexpr float kDistanceLift = 10.0f;  // a triangle's distance label, off its centre
constexpr Colour kTriangleColours[] = {{255, 255, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}};
constexpr Colour kQueryBoxColour{255, 128, 255, 255};
constexpr Colour kSecondBoxColour{64, 255, 255, 255};
const ambrel::ModuleLog kSoundLog{"soundMgr"};

Vector3f lifted(const Vector3f& p, const Vector3f& normal, float by) {
    return Vector3f{p.x + normal.x * by, p.y + normal.y * by, p.z + normal.z * by};
}

// A label centred on a point of the world.
void printCentred(Graphics& gfx, const Vector3f& at, const char* text) {
    Font* font = gsys != nullptr ? gsys->consoleFont : nullptr;
    if (font == nullptr) return;
    gfx.printAt(font, &at, -font->textWidth(text) / 2, 0, "%s", text);
}

void drawBox(Graphics& gfx, const float box[6], const Colour& colour) {
    gfx.setColour(colour);
    const float xs[2] = {box[0], box[3]};
    const float ys[2] = {box[1], box[4]};
    const float zs[2] = {box[2], box[5]};
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            gfx.drawLine(Vector3f{xs[0], ys[a], zs[b]}, Vector3f{xs[1], ys[a], zs[b]});
            gfx.drawLine(Vector3f{xs[a], ys[0], zs[b]}, Vector3f{xs[a], ys[1], zs[b]});
            gfx.drawLine(Vector3f{xs[a], ys[b], zs[0]}, Vector3f{xs[a], ys[b], zs[1]});
        }
    }
}

BcamCameraManager* rememberedCameraMgr = nullptr;

constexpr std::int32_t kMapShapePass = 0x400;  // the renderer's draw pass of the stage's map shape

// The playing cut scenes' actors, among the world's creatures (a cut scene that replaces the world
// is drawn by the main-game draw pass instead).
void drawCutSceneActors(Graphics& gfx) {
    MoviePlayer* movies = gameflow().moviePlayer;
    if (movies == nullptr || movies->playing == 0) return;
    const std::int32_t passes = gfx.passMask;
    movies->drawCinematics(gfx);
    gfx.passMask = passes;
    gfx.useIdentityMatrix();
}

// The stage's map shape, animated from the map manager's place in the view and drawn with the
// map's material set in its own draw pass.
void drawMapShape(Graphics& gfx, MapMgr& map, Camera& camera, DayMgr* day) {
    auto* shape = dynamic_cast<Shape*>(map.mapShape);
    if (shape == nullptr) return;
    if (day != nullptr) day->setFog(gfx);
    // The renderer keeps pointers to the matrices it was given: they outlive the draw.
    static Matrix4f model;
    static Matrix4f view;
    model.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{}, Vector3f{});
    gfx.calcModelView(model, view);
    gfx.useMatrix(view, 0);
    gfx.setLighting(true);
    gfx.passMask = kMapShapePass;
    shape->updateAnim(gfx, view, &map);
    gfx.useIdentityMatrix();
    shape->draw(gfx, camera, &map.materialInstance);
    gfx.passMask = Graphics::kAllPasses;
}

constexpr std::int32_t kProjectedPasses = 0x8700;  // every draw pass and the projected-texture bit

// The map's shadow casters' textures projected onto the map shape, each through its caster's
// camera and the map's projection material handler; fog stays off while they are drawn.
void projectShadowCasters(Graphics& gfx, MapMgr& map, Camera& camera, DayMgr* day) {
    auto* shape = dynamic_cast<Shape*>(map.mapShape);
    if (shape == nullptr) return;
    if (day != nullptr) day->setFog(gfx);
    gfx.setFog(false);
    const int previousPreset = gfx.setBlendPreset(kShadowBlendPreset);
    MapProjMatHandler& handler = map.projectionHandler;
    for (CoreNode* n = map.shadowCasters.child; n != nullptr; n = n->next) {
        auto& caster = *static_cast<ShadowCaster*>(n);
        gfx.setTextureProjection(true, caster.camera);
        handler.material.texture = caster.shadowTexture;
        handler.camera = &caster.camera;
        gfx.setMaterialHandler(&handler);
        gfx.passMask = kProjectedPasses;
        gfx.setProjectionTextureMode(reinterpret_cast<std::intptr_t>(&caster));
        shape->drawJointsSorted(gfx, camera, &map.materialInstance);
        gfx.passMask = Graphics::kAllPasses;
        gfx.useMaterial(nullptr);
        gfx.setMaterialHandler(nullptr);
        gfx.setProjectionTextureMode(0);
    }
    gfx.setBlendPreset(previousPreset);
    gfx.setFog(true);
}

// Each creature of a manager draws its life gauge; outside deterministic play the off-screen ones
// are skipped where asked.
void drawLifeGauges(ObjectMgr* mgr, Graphics& gfx, bool skipOffScreen) {
    if (mgr == nullptr) return;
    const bool deterministic = ambrel::det::deterministicMode();
    const auto draw = [&](Creature& creature) {
        if (skipOffScreen && !deterministic && (creature.flags & Creature::kOffScreen) != 0) return;
        creature.drawLifeGauge(gfx);
    };
    // A pool's live entries without the walk's virtual steps: the same creatures in the same order.
    if (MonoObjectMgr* pool = mgr->asPool()) {
        pool->forEachLive(draw);
        return;
    }
    for (int i = mgr->getFirst(); !mgr->isDone(i); i = mgr->getNext(i)) {
        if (Creature* creature = mgr->getObject(i)) draw(*creature);
    }
}

constexpr int kCullingLineX = 60;  // screen position of the culling statistics line
constexpr int kCullingLineY = 90;

// The world update pass's culling counters, with the number of enemies, under the statistics display.
void drawCullingLine(Graphics& gfx) {
    gfx.setColour(Colour{255, 255, 255, 255});
    gfx.useTexture(nullptr, 0);
    using namespace worldpass;
    gfx.print(gsys->consoleFont, kCullingLineX, kCullingLineY, "culled:ai %d view %d/%d shape %d (%d tekis)",
              int(cullCounters[kAiCulled]), int(cullCounters[kViewCulled]), int(cullCounters[kViewTotal]),
              int(cullCounters[kShapes]), dayTekiMgr != nullptr ? dayTekiMgr->getSize() : 0);
}

}  // namespace

void GameCoreSection::draw(Graphics& gfx) {
    Camera* camera = gfx.currentCamera;
    if (camera != nullptr) {
        camera->projView = camera->projection;
        camera->projView.multiply(camera->view);
    }
    if (viewIndex == 0) updateSoundListener(gfx);
    gfx.useIdentityMatrix();
    gfx.applyLights(1.0f);
    if (drawIsolationMode != kHideMap && mapMgr != nullptr) updateMapLights(*mapMgr, gfx);
    if (dayMgr != nullptr) dayMgr->setFog(gfx);

    const bool enemiesShown = !cinematicPlaying() || (cutSceneFlags & kCutSceneKeepsEnemies) != 0;
    const bool gen = worldview::generatorMode;
    using worldview::whistlePhase;
    if (!gen && drawIsolationMode != kHideEnemies && enemiesShown) drawManager(dayTekiMgr, gfx);
    if (!gen && drawIsolationMode != kHideBudlets) drawManager(budlMgr, gfx);
    gfx.setLighting(true);
    drawCutSceneActors(gfx);
    drawManager(naviMgr, gfx);
    if (!gen && drawIsolationMode != kHideBosses && enemiesShown) drawManager(dayBossMgr, gfx);
    if (drawIsolationMode != kHideItems) drawManager(itemMgr, gfx);
    if (drawIsolationMode != kHideWork) drawManager(workObjectMgr, gfx);
    if (!gen && drawIsolationMode != kHidePellets) drawManager(pelletMgr, gfx);
    if (!gen && drawIsolationMode != kHidePlants) drawManager(plantMgr, gfx);

    // The whistle rings; their phase turns once per tick (never in the presentation pass).
    if (naviMgr != nullptr) {
        for (int i = 0; i < naviMgr->numNavis(); ++i) {
            Navi* captain = naviMgr->getNavi(i);
            if (captain == nullptr) continue;
            if (ambrel::det::isFirstDrawPass()) {
                whistlePhase += kRingTurn;
                if (whistlePhase >= kTwoPi) whistlePhase -= kTwoPi;
            }
            worldview::placeWhistleRing(*captain, whistlePhase, ambrel::mainGameHooks().whistlePct(), groundHeight);
        }
    }

    if (camera != nullptr && mapMgr != nullptr) drawMapShape(gfx, *mapMgr, *camera, dayMgr);

    // Fog over the whole world: the renderer sets it up once the camera's depth range is sound,
    // and reports a camera whose near plane is not below its far one.
    if (dayMgr != nullptr) dayMgr->setFog(gfx);
    if (camera != nullptr) gfx.setFog(true);
    gfx.useIdentityMatrix();

    // Blob shadows, unless the shadow mapping replaces them.
    const int previousPreset = gfx.setBlendPreset(kShadowBlendPreset);
    const bool previousDepth = gfx.setDepthUpdate(false);
    gfx.setLighting(false);
    gfx.useTexture(shadowTexture, 0);
    gfx.setColour(Colour{255, 255, 255, kShadowAlpha});
    if (ambrel::mainGameHooks().blobShadows()) {
        if (budlMgr != nullptr && worldpass::optLevel < 2) budlMgr->drawShadows(gfx);
        if (itemMgr != nullptr) itemMgr->drawShadows(gfx);
        if (pelletMgr != nullptr) pelletMgr->drawShadows(gfx);
        if (dayTekiMgr != nullptr && enemiesShown) dayTekiMgr->drawShadows(gfx);
        if (naviMgr != nullptr) naviMgr->drawShadows(gfx);
    }
    gfx.setBlendPreset(previousPreset);
    gfx.setDepthUpdate(previousDepth);

    if (camera != nullptr && mapMgr != nullptr) projectShadowCasters(gfx, *mapMgr, *camera, dayMgr);

    if (GaugePool* pool = GaugePool::current) pool->updateAndDraw(gfx);

    // The material instances the renderer queued (the map's and the creatures' see-through
    // joints) in their own pass, then the view's camera again.
    gfx.useIdentityMatrix();
    drawSortedShapes(gfx);
    if (gsys != nullptr) gsys->setupCamera(gfx);

    // The effect manager's shapes.
    if (EffectMgr* effects = EffectMgr::instance()) effects->drawShapes(gfx);
    // The light flares the scene queued (the shapes' and the work gauges' digits), over the scene.
    if (gsys != nullptr) gsys->drawLightFlares(gfx);

    // The screen flash: its levels move once per tick.
    if (!presentationPass()) {
        const float step = kFlashSpeed * (gsys != nullptr ? gsys->frameDt : 0.0f);
        moveToward(darkenLevel, darkenTarget, step);
        moveToward(flashLevel, flashTarget, step);
    }
    if (darkenLevel > 0.0f || flashLevel > 0.0f) {
        Matrix4f ortho;
        gfx.setOrthoRect(ortho, gfx.screen());
        if (flashTexture != nullptr) {
            gfx.setColour(Colour{kFlashGrey, kFlashGrey, kFlashGrey, std::uint8_t(flashLevel * kFullAlpha)});
            gfx.useTexture(flashTexture, 0);
            gfx.drawTexturedRect(gfx.screen(), RectArea{0, 0, flashTexture->width, flashTexture->height}, nullptr);
        }
        gfx.useTexture(nullptr, 0);
        gfx.setColour(Colour{0, 0, 0, std::uint8_t(darkenLevel * kFullAlpha)});
        gfx.fillRect(gfx.screen());
    }
    drawDebugTriangles(gfx);
    if (AIPerf::soundDebug) drawSoundEvents(gfx);
    Node::draw(gfx);
    if (AIPerf::routeDebug && routeMgr != nullptr) routeMgr->drawWayPoints(gfx);
}

bool GameCoreSection::addDebugTriangle(const DebugTriangle& triangle) {
    if (debugTriangleCount >= kDebugTriangleCapacity) return false;
    debugTriangles[debugTriangleCount++] = triangle;
    return true;
}

void GameCoreSection::updateSoundListener(Graphics& gfx) {
    // Outside deterministic play the listener moves in the first pass; in deterministic play only
    // in the presentation pass, at the local player's captain.
    const bool deterministic = ambrel::det::deterministicMode();
    if (deterministic ? !presentationPass() : !ambrel::det::isFirstDrawPass()) return;
    Vector3f listener{};
    const MoviePlayer* player = gameflow().moviePlayer;
    if (cinematicPlaying() && player != nullptr) {
        listener = player->lastCamera.position;
    } else if (deterministic) {
        Navi* own = ambrel::det::localPlayer() == 1 && secondNavi != nullptr ? secondNavi : firstNavi;
        if (own == nullptr) return;
        listener = own->position;
    } else if (secondNavi != nullptr && secondNavi->isAlive() && firstNavi != nullptr) {
        listener = Vector3f{(firstNavi->position.x + secondNavi->position.x) * 0.5f,
                            (firstNavi->position.y + secondNavi->position.y) * 0.5f,
                            (firstNavi->position.z + secondNavi->position.z) * 0.5f};
    } else if (firstNavi != nullptr) {
        listener = firstNavi->position;
    } else {
        return;
    }
    if (seSystem == nullptr) return;
    if (seSystem->closed) {
        kSoundLog.print("... seSystem closed\n");
        return;
    }
    seSystem->update(gfx, listener);
}

void GameCoreSection::drawDebugTriangles(Graphics& gfx) {
    if (debugTriangleCount <= 0) return;
    const bool lighting = gfx.setLighting(false);
    gfx.setFog(false);
    gfx.useTexture(nullptr, 0);
    char text[32];
    for (int i = 0; i < debugTriangleCount; ++i) {
        const DebugTriangle& t = debugTriangles[i];
        gfx.setColour(kTriangleColours[t.colour >= 0 && t.colour < 3 ? t.colour : 0]);
        for (int k = 0; k < 3; ++k) {
            gfx.drawLine(lifted(t.vertices[k], t.normal, kTriangleLift),
                         lifted(t.vertices[(k + 1) % 3], t.normal, kTriangleLift));
        }
    }
    if (AIPerf::collisionDebug) {
        std::snprintf(text, sizeof text, "%d / %d", int(debugTriangleCount), int(debugShownCount));
    } else {
        std::snprintf(text, sizeof text, "%d", int(debugTriangleCount));
    }
    gfx.setColour(Colour{255, 255, 255, 255});
    printCentred(gfx, Vector3f{debugAnchor.x, debugAnchor.y + kLabelHeight, debugAnchor.z}, text);
    for (int i = 0; i < debugTriangleCount; ++i) {
        const DebugTriangle& t = debugTriangles[i];
        const float distance = triangleRectDistance(t.vertices[0], t.vertices[1], t.vertices[2], debugBoxes[0]);
        std::snprintf(text, sizeof text, "%.1f", double(distance));
        const Vector3f centre{(t.vertices[0].x + t.vertices[1].x + t.vertices[2].x) / 3.0f,
                              (t.vertices[0].y + t.vertices[1].y + t.vertices[2].y) / 3.0f,
                              (t.vertices[0].z + t.vertices[1].z + t.vertices[2].z) / 3.0f};
        printCentred(gfx, lifted(centre, t.normal, kDistanceLift), text);
    }
    if (AIPerf::collisionDebug) drawBox(gfx, debugBoxes[0], kQueryBoxColour);
    drawBox(gfx, debugBoxes[1], kSecondBoxColour);
    gfx.setLighting(lighting);
    debugTriangleCount = 0;
    debugShownCount = 0;
}

void GameCoreSection::drawSoundEvents(Graphics& gfx) {
    if (seSystem == nullptr) return;
    gfx.setColour(Colour{255, 255, 255, 255});
    char text[16];
    for (const SeSystem::Item& item : seSystem->items) {
        if (item.handle < 0 || item.context == nullptr) continue;
        const SeContext& context = *item.context;
        const Vector3f& at = context.owner != nullptr ? context.owner->position : context.fixedPos;
        std::snprintf(text, sizeof text, "SE %d", int(item.handle));
        printCentred(gfx, Vector3f{at.x, at.y + kLabelHeight, at.z}, text);
    }
}

void GameCoreSection::beginView(Graphics& gfx, int view, float farDistance) {
    const ambrel::MainGameHooks& hooks = ambrel::mainGameHooks();
    // The views a quick load restored go to the section that presents the day.
    if (presentationPass() && ambrel::quicksave::viewRestorePending()) {
        ambrel::quicksave::registerViewTarget(this, applyRestoredQuickSaveView);
    }
    Camera* camera = nullptr;
    if (hooks.mergeCamera() && !presentationPass()) {
        camera = &playerViews[view == 1 ? 1 : 0];
    } else {
        camera = view == 0 ? (firstNavi != nullptr ? firstNavi->camera : nullptr) : secondCamera;
    }
    if (secondCameraMgr != nullptr) {
        if (view == 1) {
            rememberedCameraMgr = BcamCameraManager::currentCameraMgr;
            BcamCameraManager::currentCameraMgr = secondCameraMgr;
        } else if (rememberedCameraMgr != nullptr) {
            BcamCameraManager::currentCameraMgr = rememberedCameraMgr;
        }
    }
    splitViewIndex = view;
    splitActive = 1;
    const int side = worldview::viewSide(splitSide, view);
    float offset = 0.5f * splitOffset;
    if (side == 1) offset = -offset;
    if (hooks.split() == 1) {
        ambrel::view::setProjectionOffset(0.0f, offset);
    } else {
        ambrel::view::setProjectionOffset(-offset, 0.0f);
    }
    if (camera != nullptr) {
        gfx.setCamera(camera);
        camera->update(ambrel::view::windowAspectRatio(), camera->fov, hooks.firstPerson(view) ? kNearLookNear : kNear,
                       farDistance);
    }
    gfx.setViewport(gfx.screen());
    gfx.setScissor(worldview::splitHalf(gfx.screenWidth, gfx.screenHeight, side, hooks.split()));
    if (view >= 1) {
        // The renderer's per-frame queues start again for the second view; their peaks are kept.
        gfx.stats.peakMatrices = std::max(gfx.stats.peakMatrices, gfx.matricesUsed);
        gfx.matricesUsed = 0;
        gfx.resetSortedShapes();
    }
}

void GameCoreSection::endViews(Graphics& gfx, Camera& camera) {
    ambrel::view::setProjectionOffset(0.0f, 0.0f);
    splitActive = 0;
    splitViewIndex = 0;
    if (rememberedCameraMgr != nullptr) {
        BcamCameraManager::currentCameraMgr = rememberedCameraMgr;
        rememberedCameraMgr = nullptr;
    }
    gfx.setCamera(&camera);
    gfx.setViewport(gfx.screen());
    gfx.setScissor(gfx.screen());
}

void GameCoreSection::drawOverlay(Graphics& gfx) {
    if (drawIsolationMode == kHideOverlay) return;
    Matrix4f ortho;
    gfx.setOrthoRect(ortho, gfx.screen());
    const bool enemiesShown = !cinematicPlaying() || (cutSceneFlags & kCutSceneKeepsEnemies) != 0;
    if (!worldview::generatorMode && enemiesShown) {
        drawLifeGauges(dayBossMgr, gfx, true);
        drawLifeGauges(dayTekiMgr, gfx, false);
    }
    drawLifeGauges(naviMgr, gfx, false);
    if (gsys != nullptr && gsys->showFrameCounters != 0) drawCullingLine(gfx);
    if (faderList != nullptr) faderList->draw(gfx);
    // The items' gauges (the bomb's fuse), the goal items' too.
    drawLifeGauges(itemMgr, gfx, false);
    drawLifeGauges(goalItemMgr, gfx, false);
}
