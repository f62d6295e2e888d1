#include "game/world/flow/intro_game_section.h"

#include "game/audio/scene_audio_state.h"
#include "game/port/speedrun_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/movie_player.h"
#include "game/world/core/day_mgr.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/sound_scene_banks.h"
#include "game/world/flow/titles_section.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {
const ambrel::ModuleLog kLog{"introGame"};
constexpr int kIntroSoundScene = 11;
constexpr float kNearPlane = 100.0f;
constexpr float kLightHour = 25.0f;  // the cut scenes' light setting of the day manager
constexpr std::uint32_t kSkipButtons = Controller::kA | Controller::kStart;
constexpr int kFirstOpeningScene = 1;
constexpr int kSecondOpeningScene = 2;
constexpr std::uint32_t kAllActors = 0xffffffffu;  // every optional actor of the scenes
constexpr int kIntroMovieHeapBytes = 0x500000;     // the opening scenes' 5 MB
constexpr int kMovieHeapFlags = 0x100;
constexpr int kScreenWidth = 640;  // the fade covers the 640 x 480 screen of the game sections
constexpr int kScreenHeight = 480;
}  // namespace

IntroModeBase* IntroModeState::update(std::int32_t& result) {
    result = 1;
    if (!ambrel::speedrun::isActive() && section.moviePlaying() && (section.controller->pressed & kSkipButtons) != 0) {
        // Skipping drops the queued scenes and moves the playing one to the end of its cut.
        if (MoviePlayer* player = gameflow().moviePlayer) player->skipMovie(MoviePlayer::kSkipAll);
    }
    if (section.moviePlaying()) return this;
    kLog.print("quitting!\n");
    return ambrel::heapObject<QuittingModeState>(section);
}

IntroModeBase* QuittingModeState::update(std::int32_t& result) {
    kLog.print("quitter updating!\n");
    result = 0;
    return this;
}

void QuittingModeState::hook() {
    if (gsys->sectionChangeRequested != 0) return;
    kLog.print("sending softreset!\n");
    MemStat::create();
    gameflow().nextSubSection = kMainGame;
    vaudio::selectTitleSceneBank();
    gsys->sectionChangeRequested = 1;
}

IntroGameSetupSection::IntroGameSetupSection() : Node("<IntroGameSetupSection>") {
    controller = ambrel::heapObject<Controller>(1);
}

IntroGameSetupSection* IntroGameSetupSection::create() {
    auto* section = ambrel::heapObject<IntroGameSetupSection>();
    section->mode = ambrel::heapObject<IntroModeState>(*section);
    if (MoviePlayer* player = gameflow().moviePlayer) {
        player->playing = 0;
        player->lastCamera = {};
    }
    vaudio::sceneSetup(kIntroSoundScene, 0);
    // The global one from now; the scenes draw their effects without frustum culling.
    ambrel::heapObject<EffectMgr>()->cullSwitch = 0;
    section->dayMgr = ambrel::heapObject<DayMgr>();
    // The scenes' heap, which the movie player empties when every scene has ended.
    ambrel::flow::makeOwnedHeap(ambrel::flow::kMovieHeap, "movie", kIntroMovieHeapBytes, Heap::Stack);
    gsys->heaps[ambrel::flow::kMovieHeap].flags = kMovieHeapFlags;
    // The opening scenes: the second waits behind the first.
    if (MoviePlayer* player = gameflow().moviePlayer) {
        for (int scene : {kFirstOpeningScene, kSecondOpeningScene}) {
            player->startMovie(scene, nullptr, nullptr, nullptr, kAllActors, true);
        }
    }
    return section;
}

bool IntroGameSetupSection::moviePlaying() const {
    const MoviePlayer* player = gameflow().moviePlayer;
    return player != nullptr && player->playing != 0;
}

void IntroGameSetupSection::update() { controller->update(); }

void IntroGameSetupSection::draw(Graphics& gfx) {
    MoviePlayer* movies = gameflow().moviePlayer;
    // The movie player is state: only the first draw pass of a tick moves it.
    if (movies != nullptr && ambrel::det::isFirstDrawPass()) movies->update();
    if (movies == nullptr || !movies->useCinematicCamera(gfx)) {
        gfx.setCamera(&camera);
        camera.update(float(gfx.screenWidth) / float(gfx.screenHeight), camera.fov, kNearPlane, camera.vFar);
    }
    if (!ambrel::det::glSuppressed()) {
        gfx.setViewport(gfx.screen());
        gfx.setScissor(gfx.screen());
        gfx.setClearColour(Colour{0, 0, 0, 255});
        gfx.applyClearColour();
    }
    if (dayMgr != nullptr) {
        dayMgr->refresh(gfx, kLightHour);
        dayMgr->setFog(gfx);
    }
    gfx.applyLights(1.0f);
    gfx.setLighting(true);
    if (movies != nullptr) movies->drawCinematics(gfx);
    if (EffectMgr* effects = EffectMgr::instance()) {
        const GameFlow& running = gameflow();
        // Effects are state: only the first draw pass of a tick moves them.
        if (running.pauseMenuOpen == 0 && running.paused == 0 && ambrel::det::isFirstDrawPass()) effects->update();
        effects->draw(gfx);
    }
    // The game section's frame over the scenes: the fade from black and the stage banner's fade-out.
    // Both are state: only the first draw pass of a tick moves them.
    GameFlow& flow = gameflow();
    const bool firstPass = ambrel::det::isFirstDrawPass();
    if (firstPass) {
        fade += gsys->frameDt * kFadeInRate;
        if (fade > 1.0f) fade = 1.0f;
    }
    const RectArea screen{0, 0, kScreenWidth, kScreenHeight};
    if (auto* bgx = dynamic_cast<BGXGraphics*>(&gfx)) bgx->setOrthogonal(screen);
    drawSectionFade(gfx, fade);
    if (flow.bannerTexture != nullptr && flow.bannerAlpha > 0.0f) {
        if (firstPass) {
            flow.bannerAlpha -= gsys->frameDt;
            if (flow.bannerAlpha < 0.0f) flow.bannerAlpha = 0.0f;
        }
        if (flow.bannerAlpha > 0.0f) {
            drawBanner(gfx, false, flow.bannerTexture, flow.bannerAlpha);
        } else {
            flow.bannerTexture = nullptr;
        }
    }
    const bool bannerLeft = flow.bannerTexture != nullptr && flow.bannerAlpha > 0.0f;
    if (fade >= 1.0f && !bannerLeft && mode != nullptr) mode->hook();
    if (!ambrel::det::isFirstDrawPass()) return;
    if (firstFrame) {
        firstFrame = false;
        return;
    }
    if (gsys->sectionChangeRequested == 0 && (!waitForMovie || moviePlaying())) {
        if (forcedMode != nullptr) {
            mode = forcedMode;
            forcedMode = nullptr;
        }
        mode = mode->update(modeResult);
    }
    if (forcedMode != nullptr) {
        kLog.print("FORCING MODE !!!!\n");
        mode = forcedMode;
        forcedMode = nullptr;
    }
}
