// The main game's draw, once per draw pass (twice per deterministic tick): the camera of the frame,
// the world once per view (twice in a two-captain split screen), the 2D layers of the mode state,
// the day-end screens and the fade; then the game core's final setup once, or the world update
// pass, which is the world's simulation step of the frame.
#include "game/gx/frame/view_mapping.h"
#include "game/port/coop_state.h"
#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/menu_window.h"
#include "game/screens/movie_player.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/day_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/menu.h"
#include "game/world/core/world_view.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/world_update_pass.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr std::int32_t kReplacesWorld = 0x80;
constexpr float kNear = 100.0f;
constexpr float kFirstPersonNear = 3.0f;
constexpr float kTutorialLightHour = 14.8f;
constexpr float k2dFieldOfView = 60.0f;
constexpr float k2dNear = 1.0f;
constexpr float kReturnRate = 0.6f;  // of the way back from the cut scene's field of view per second

bool replacesWorld() { return (gameflow().cutSceneDisplayFlags & kReplacesWorld) != 0; }

float screenAspect(const Graphics& gfx) {
    return gfx.screenHeight > 0 ? float(gfx.screenWidth) / float(gfx.screenHeight) : 1.0f;
}

void perspectiveFor(Graphics& gfx, Camera* camera) {
    if (camera == nullptr) return;
    gfx.setPerspective(camera->projection, camera->fov, camera->aspect, camera->vNear, camera->vFar, 1.0f);
}

void orthographic(Graphics& gfx) {
    Matrix4f projection;
    gfx.setOrthoRect(projection, gfx.screen());
}

// Player p's half of a split screen as the menu windows restrict themselves to it.
void restrictToHalf(int player) {
    const int side =
        worldview::viewSide(GameCoreSection::current != nullptr ? GameCoreSection::current->splitSide : 0, player);
    const worldview::SubRect r = worldview::splitSubRect(side, ambrel::mainGameHooks().split());
    ambrel::view::setSubRect(r.x0, r.y0, r.x1, r.y1);
}

void drawMenuWindows(Graphics& gfx, NewBudlGameSetupSection& section) {
    if (section.openMenuPtr != nullptr) return;
    MainGameRecords& records = mainGame();
    const bool twoCaptainPlay = ambrel::coop::modeChosenForRun() && GameCoreSection::current != nullptr &&
                                GameCoreSection::current->firstNavi != nullptr &&
                                GameCoreSection::current->secondNavi != nullptr;
    if (!twoCaptainPlay) {
        MenuWindow* window = records.menuWindows[0];
        if (window != nullptr && window->state != -1) window->draw(gfx);
        return;
    }
    for (int p = 0; p < 2; ++p) {
        MenuWindow* window = records.menuWindows[p];
        if (window == nullptr) continue;
        restrictToHalf(p);
        ambrel::view::setUi43(true);
        if (window->state != -1) {
            records.secondPlayerMenu = p;
            window->draw(gfx);
            records.secondPlayerMenu = 0;
        }
        ambrel::view::setUi43(false);
    }
    ambrel::view::clearSubRect();
    gfx.setViewport(gfx.screen());
    gfx.setScissor(gfx.screen());
}

}  // namespace

void NewBudlGameSetupSection::draw(Graphics& gfx) {
    GameFlow& flow = gameflow();
    const ambrel::MainGameHooks& hooks = ambrel::mainGameHooks();
    const bool presentation = !ambrel::det::isNotSecondPass();

    // 1. The movie player's frame (the cut-scene camera and display flags come with it).
    MoviePlayer* movies = flow.moviePlayer;
    if (!presentation && (flow.pauseMenuOpen == 0 || flow.pauseEnabled != 0)) {
        flow.cutSceneDisplayFlags = 0;
        if (movies != nullptr && gsys->discErrorState.load() < 0) movies->update();
    }

    // 2. The camera of the frame (the simulation pass keeps the fixed camera).
    if (!ambrel::det::isDeterministicFirstPass() && !(movies != nullptr && movies->useCinematicCamera(gfx))) {
        Camera* game = BcamCameraManager::currentCameraMgr != nullptr
                           ? BcamCameraManager::currentCameraMgr->graphicsCamera
                           : nullptr;
        if (movies != nullptr && movies->returnBlend > 0.0f) {
            const float dt = gsys != nullptr ? gsys->frameDt : 0.0f;
            movies->returnBlend -= kReturnRate * dt;
            if (movies->returnBlend < 0.0f) movies->returnBlend = 0.0f;
            if (gfx.currentCamera != nullptr && game != nullptr) {
                gfx.currentCamera->fov =
                    movies->lastCamera.fov + (game->fov - movies->lastCamera.fov) * (1.0f - movies->returnBlend);
            }
        } else if (movies != nullptr && game != nullptr) {
            movies->recorded = 1;
            movies->recordedCamera.fov = game->fov;
            movies->recordedCamera.position = game->position;
            movies->recordedCamera.lookAt = game->target;
        }
        gfx.setCamera(&camera);
        camera.update(screenAspect(gfx), camera.fov, hooks.firstPerson(0) ? kFirstPersonNear : kNear, farDistance);
    }

    // The scene is drawn this tick (the versus clock waits for it), outside the presentation pass.
    const bool overlayOpen = hooks.settingsOverlayOpen != nullptr && hooks.settingsOverlayOpen();
    if (!presentation && !overlayOpen && hooks.markGameSceneDrawn != nullptr) hooks.markGameSceneDrawn();

    // 3. The views.
    const bool twoCaptains = GameCoreSection::current != nullptr && GameCoreSection::current->firstNavi != nullptr &&
                             GameCoreSection::current->secondNavi != nullptr && !cinematicPlaying() && !replacesWorld();
    const bool deterministic = ambrel::det::isDeterministic();
    const bool splitViews = twoCaptains && !deterministic;
    const bool localPlayerCamera = twoCaptains && deterministic;
    viewCount = splitViews ? 2 : 1;

    for (int v = 0; v < viewCount; ++v) {
        if (GameCoreSection::current != nullptr) GameCoreSection::current->viewIndex = v;
        worldview::currentViewIndex = v;
        if (splitViews) GameCoreSection::current->beginView(gfx, v, farDistance);
        if (localPlayerCamera && presentation) {
            Navi* captain = ambrel::det::localPlayer() == 1 ? GameCoreSection::current->secondNavi
                                                            : GameCoreSection::current->firstNavi;
            Camera* own = captain != nullptr ? captain->camera : nullptr;
            if (own != nullptr) {
                own->update(screenAspect(gfx), own->fov,
                            hooks.firstPerson(ambrel::det::localPlayer()) ? kFirstPersonNear : kNear, farDistance);
                gfx.setCamera(own);
            }
        }
        if (!replacesWorld() && mapMgr != nullptr) mapMgr->drawShadowCasters(gfx);

        gfx.setViewport(gfx.screen());
        if (GameCoreSection::current != nullptr && GameCoreSection::current->splitActive != 0) {
            const int side =
                worldview::viewSide(GameCoreSection::current->splitSide, GameCoreSection::current->viewIndex);
            gfx.setScissor(worldview::splitHalf(gfx.screenWidth, gfx.screenHeight, side, hooks.split()));
        } else {
            gfx.setScissor(gfx.screen());
        }
        gfx.setClearColour(Colour{0, 0, 0, 0});
        gfx.applyClearColour();
        perspectiveFor(gfx, gfx.currentCamera);

        if (!replacesWorld()) {
            DayMgr* day = GameCoreSection::current != nullptr ? GameCoreSection::current->dayMgr : nullptr;
            if (day != nullptr) {
                const bool tutorialLight =
                    playerState != nullptr && playerState->inTutorial() && flow.dayEnding == 0 && !hooks.night();
                day->refresh(gfx, tutorialLight ? kTutorialLightHour : worldpass::lightHour);
            }
            farDistance = kWorldFar;
            // The playing cinematics' lights join the world's; the world draw draws their actors.
            if (movies != nullptr && movies->playing != 0) movies->addLights(gfx);
            Node::draw(gfx);
        } else if (GameCoreSection::current != nullptr && GameCoreSection::current->dayMgr != nullptr) {
            GameCoreSection::current->dayMgr->refresh(gfx, DayMgr::kMovieTime);
        }
        // A cinematic that replaces the world, lit by its scenes' lights.
        if (replacesWorld() && movies != nullptr && movies->playing != 0) {
            movies->addLights(gfx);
            gfx.applyLights(1.0f);
            gfx.setLighting(true);
            const std::int32_t passes = gfx.passMask;
            movies->drawCinematics(gfx);
            gfx.passMask = passes;
            gfx.useIdentityMatrix();
            // The depth-sorted shapes the scenes queued, in the deferred pass.
            drawSortedShapes(gfx);
        }
        // h. Effects: updated in view 0 outside the presentation pass and a disc error, drawn in every view.
        if (EffectMgr* effects = EffectMgr::instance()) {
            const bool held = (flow.pauseMenuOpen != 0 || flow.paused != 0) && flow.pauseEnabled == 0;
            if (!held && gsys->discErrorState.load() < 0 && v == 0 && ambrel::det::isFirstDrawPass()) effects->update();
            effects->draw(gfx);
        }
    }
    if (splitViews) GameCoreSection::current->endViews(gfx, camera);
    if (GameCoreSection::current != nullptr) GameCoreSection::current->viewIndex = 0;
    worldview::currentViewIndex = 0;

    // 6. The 2D layers.
    if (!replacesWorld()) {
        orthographic(gfx);
        if (Camera* current = gfx.currentCamera) {
            gfx.setPerspective(current->projection, k2dFieldOfView, current->aspect, k2dNear, current->vFar, 1.0f);
        }
        gfx.passMask = Graphics::kAllPasses;
        if (modeState != nullptr) modeState->draw2d(gfx);
        orthographic(gfx);
        drawMenuWindows(gfx, *this);
    }
    orthographic(gfx);
    orthographic(gfx);

    // 8-9. The debug menu, or the day-end screens.
    if (openMenuPtr != nullptr) openMenuPtr->draw(gfx, 1.0f);
    if (openMenuPtr == nullptr || cinematicPlaying()) {
        const MainGameRecords& records = mainGame();
        auto drawScreen = [&](DayOverScreen* screen) {
            if (screen == nullptr) return;
            orthographic(gfx);
            screen->draw(gfx);
        };
        drawScreen(records.challengeResult);
        drawScreen(records.accountScreen);
        drawScreen(records.finalResult);
    }

    BaseGameSection::draw(gfx);

    // 11-12. The final setup once, later the world's step of the frame.
    if (finalSetupPending != 0) {
        newBudlGamePrint("final setup!\n");
        if (GameCoreSection::current != nullptr) GameCoreSection::current->finalSetup();
        finalSetupPending = 0;
    } else if (gsys->paused == 0 && !(openMenuPtr != nullptr && !cinematicPlaying()) && !presentation) {
        worldpass::run(*this);
    }
    if (forcedMode != nullptr) {
        newBudlGamePrint("FORCING MODE !!!!\n");
        modeState = forcedMode;
        forcedMode = nullptr;
    }
}
