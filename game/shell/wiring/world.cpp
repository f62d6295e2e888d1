// The application and section flow: the application's hooks, the main game's and the story's
// hooks, and the top-level sections.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "game/audio/mixer_driver.h"
#include "game/audio/movie_sound_stream.h"
#include "game/enemies/bani_test_section.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/gl_appliers.h"
#include "game/gx/frame/frame_begin.h"
#include "game/port/card/save_requests.h"
#include "game/port/menus/custom_maps_menu.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/quicksave/view_restore.h"
#include "game/port/versus_match.h"
#include "game/shell/frame_scheduler.h"
#include "game/shell/game_main.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/input/recording_aids.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "game/shell/overlay/world_frame_note.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/tick_stats.h"
#include "game/shell/window.h"
#include "game/shell/wiring/shared.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/flow/course_clear_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mov_sample_section.h"
#include "game/world/flow/movie_game_hooks.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/save_file_loader.h"
#include "game/world/flow/title_menu_screen.h"
#include "game/world/flow/titles_section.h"
#include "game/world/flow/ux_test_section.h"
#include "game/world/plug_budl_app.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::shell {

namespace {

AppHooks::ChannelStats channelStats(int channel) {
    const perf::Summary summary = perf::recentSummary(channel);
    AppHooks::ChannelStats stats;
    stats.count = summary.n;
    stats.mean = summary.mean;
    stats.p50 = summary.p50;
    stats.p95 = summary.p95;
    stats.p99 = summary.p99;
    stats.worst = summary.worst;
    stats.overBudget = summary.overBudget;
    return stats;
}

}  // namespace

void wireWorld() {
    AppHooks hooks;
    hooks.tickStatsEnabled = perf::tickStatsEnabled;
    hooks.pushSample = perf::pushSample;
    hooks.perfHudEnabled = perf::perfHudEnabled;
    hooks.channelStats = channelStats;
    hooks.nowSeconds = nowSeconds;
    hooks.flushBatch = gl::flushBatch;
    hooks.gpuTimerBeginFrame = gl::gpuTimerBeginFrame;
    hooks.gpuTimerEndFrame = gl::gpuTimerEndFrame;
    hooks.recordFrameStats = gl::recordFrameStats;
    hooks.invalidateStateCache = gl::invalidateStateCache;
    hooks.armViewRestore = quicksave::armViewRestore;
    hooks.applyViewRestore = quicksave::applyViewRestore;
    hooks.vsEndOfTick = vs::endOfTick;
    PlugBudlApp::setHooks(hooks);

    // The main game's passes read the settings, the first-person view and the recording aid's HUD switch.
    MainGameHooks mainGame;
    mainGame.coopSplit = settings::coopSplit;
    mainGame.coopMergeCamera = settings::coopMergeCamera;
    mainGame.infiniteDay = settings::infiniteDay;
    mainGame.eternalNight = settings::eternalNight;
    mainGame.dayLength = settings::dayLength;
    mainGame.shadows = settings::shadows;
    mainGame.whistleRadiusPct = settings::whistleRadiusPct;
    mainGame.firstPersonView = settings::firstPersonActive;
    mainGame.hudHidden = record::hudHidden;
    mainGame.debugKeys = settings::debugKeys;
    mainGame.keyToggled = [](int slot) { return input::keyToggled(slot); };
    mainGame.toggleHud = record::toggleHud;
    mainGame.toggleGraphicsLook = record::toggleGraphicsLook;
    mainGame.noteWorldFrame = overlay::noteWorldFrame;
    mainGame.markGameSceneDrawn = ui::markGameSceneDrawn;
    mainGame.settingsOverlayOpen = settingsFrontEndOpen;
    mainGame.freeCameraOn = record::cameraOverrideActive;
    mainGame.saveCamera = record::saveCamera;
    mainGame.loadCamera = record::restoreCamera;
    mainGame.applyCursorMode = input::applyCursorMode;
    mainGame.freeCameraKey = input::takeF3Edge;
    mainGame.functionKeyDown = [](int n) {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        const int code = int(SDL_SCANCODE_F1) + n - 1;
        return n >= 1 && n <= 12 && keys != nullptr && code < count && keys[code] != 0;
    };
    mainGame.enableFreeCamera = record::startCameraOverride;
    mainGame.disableFreeCamera = record::endCameraOverride;
    mainGame.stepFreeCamera = [](float dt) { record::stepFreeCamera(dt); };
    mainGame.freeCameraPose = [] {
        const record::CameraOverride& c = record::cameraOverride;
        return FreeCameraPose{c.x, c.y, c.z, c.pitch, c.yaw, c.roll};
    };
    mainGame.skipTutorial = [] { return int(settings::skipTutorialFlag()); };
    setMainGameHooks(mainGame);

    // The story: frame pacing from the settings and the window, and the main game with its day; the
    // skip-tutorial setting comes with the new-game options.
    StoryHooks story;
    story.fpsMode = settings::fpsMode;
    story.refreshRate = window::refreshRate;
    story.setTargetRefreshRate = setTargetRefreshRate;
    story.setMonitorPacing = setMonitorPacing;
    story.skipTutorial = settings::skipTutorialFlag;
    story.setSkipTutorial = settings::setSkipTutorial;
    story.buildMainGame = NewBudlGameSection::build;
    // Mission mode opens the custom maps menu (its missions and campaigns) before the players' set-up.
    story.openCustomMaps = menu::openImportedPacks;
    story.drawCustomMaps = menu::drawCustomMaps;
    setStoryHooks(story);
    flow::installGameStateHooks();
    card::SaveHooks save = card::saveHooks();
    save.currentDay = [] { return std::int32_t(gameflow().day); };
    card::setSaveHooks(save);

    // The top-level sections: the maker's logo, the titles and the story; the others are not in this
    // program yet.
    GameFlow::registerSection(kLogoSection, "KorLogoSection", KorLogoSection::build);
    GameFlow::registerSection(kTitlesSection, "TitlesSection", TitlesSection::build);
    TitleMenuScreen::quitHook = requestQuit;
    TitleMenuHooks titleHooks;
    titleHooks.takeClickEvent = input::takeClickEvent;
    titleHooks.takePointerClick = [] { return input::takePointerClick(nullptr, nullptr); };
    // The options entries open the settings overlay; the display baseline is taken before and the
    // display applied after it.
    titleHooks.openOverlay = [](std::int32_t page) { overlay::open(page); };
    titleHooks.overlayOpen = overlay::isOpen;
    titleHooks.noteDisplayBaseline = settings::beginEdits;
    titleHooks.applyDisplay = settings::applyDisplay;
    setTitleMenuHooks(titleHooks);
    // The movie player and the cinematics reach the game's movie interface, stage and flags.
    zen::setMovieHooks(flow::movieGameHooks());
    // The video section: the chunked reader streams the file, the movie audio stream plays the
    // decode thread's audio ring and gives the frame clock.
    MovSampleSection::Hooks video;
    video.beginRead = [](const char* path) {
        // The videos lie beside the data folder, at the disc's root: "../" from the data folder.
        const std::string name = path;
        vaudio::openMovieFile(name.rfind("../", 0) == 0 ? name.c_str() + 3 : name.c_str());
    };
    // The reads are synchronous on the decode thread: the reader is idle whenever the thread is not
    // in one, and the file closes once the thread has been joined.
    video.endRead = [] {};
    video.closeRead = vaudio::closeMovieFile;
    video.playback.read = vaudio::readMovieFile;
    video.playback.audioState = vaudio::movieStreamState;
    video.playback.frameClock = vaudio::movieFrameClock;
    video.playback.stopAudio = vaudio::stopMovieStream;
    video.playback.ticks = os::getTick;
    video.playback.audioCounter = [] { return std::uint32_t(vaudio::blockCounter()); };
    video.openAudio = [](vaudio::MemorySource* ring, std::uint32_t size, std::uint32_t samples, std::uint32_t rate,
                         int format) { vaudio::openMovieStream(ring, size, samples, rate, format); };
    video.setVolumes = vaudio::setMovieStreamVolumes;
    video.playback.startVolume = vaudio::requestMovieStartVolumes;
    video.fadeMusic = vaudio::fadeMusicForVideo;
    video.unfadeMusic = vaudio::unfadeMusicAfterVideo;
    MovSampleSection::setHooks(video);
    GameFlow::registerSection(kMovieSampleSection, "MovSampleSection", MovSampleSection::build);
    if (currentEdition().european) {
        GameFlow::registerSection(kAnimationTestSection, "GameCourseClearSection", GameCourseClearSection::build);
    } else {
        GameFlow::registerSection(kAnimationTestSection, "BaniTestSection", BaniTestSection::build);
    }
    GameFlow::registerSection(kOnePlayerSection, "OnePlayerSection", OnePlayerSection::build);
    GameFlow::registerSection(kScreenTestSection, "zen::UxTestSection", zen::UxTestSection::build);
}

void wireApplication(AppFrame& app) { gApplication = &app; }

}  // namespace ambrel::shell
