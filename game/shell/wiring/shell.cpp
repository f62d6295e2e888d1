// The shell's own seams: the crash hooks, the window, the input layer, the settings' hosts, the
// main loop's hooks and the start-up's order of the wiring.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "game/audio/audio_stats.h"
#include "game/audio/mixer_driver.h"
#include "game/audio/sequence_stop.h"
#include "game/audio/sound_interface.h"
#include "game/content/hd_model_kinds.h"
#include "game/custom/mission_list.h"
#include "game/gx/frame/frame_replay.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/programs/tev_program.h"
#include "game/gx/textures/texture_cache.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/input_hook.h"
#include "game/port/menus/modifiers_page.h"
#include "game/port/menus/randomizer_menu.h"
#include "game/port/menus/setup_menu_dispatch.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/run_mode.h"
#include "game/port/state_hash_log.h"
#include "game/shell/crash_handler.h"
#include "game/shell/input/button_prompts.h"
#include "game/shell/input/input_devices.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pad_rumble.h"
#include "game/shell/overlay/menu_dispatch.h"
#include "game/shell/overlay/menu_input.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/overlay/settings_panel.h"
#include "game/shell/overlay/setup_menu_signals.h"
#include "game/shell/settings/content_settings.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_host.h"
#include "game/shell/window.h"
#include "game/shell/wiring/shared.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/mov_sample_section.h"
#include "game/world/flow/one_player_section.h"
#include "src/sysBrisel/console/retrace_watcher.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::shell {

namespace {

PadRecord* gLoopPads = nullptr;

std::int32_t quickLoadState() { return quicksave::quickLoadRequest.state; }

void stopAudioOutput() {
    MovSampleSection::shutdown();  // a video's decode thread feeds the sound: it goes first
    vaudio::shutdownOutput();
    vaudio::closePcAudioOutput();
}

const char* quickLoadName() { return quicksave::quickLoadRequest.path.c_str(); }

// A quick load cancelled before it began is forgotten (the input layer has said so).
void dropPendingLoad() { quicksave::resetLoad(); }

void drawableSize(int& width, int& height) {
    width = gl::drawableWidth();
    height = gl::drawableHeight();
}

bool quickSaveActive() { return quicksave::active(); }

bool playerOneOnController() { return input::controllerForPad(0) != nullptr; }

std::int32_t controlModeInUse() { return input::controlMode(); }

// The one-player section plays the main game with its days.
bool mainGameRunning() {
    const GameFlow& flow = gameflow();
    return flow.currentSectionType == kOnePlayerSection && flow.nextSubSection == kMainGame;
}

// Keyboard, mouse and controllers fill the four pad records; the poll also drains SDL's events
// (a closed window ends the loop) and answers the reset combination of the retrace watcher.
void pollPads() {
    input::pollFrame(gLoopPads);
    if (resetExitRequested()) {
        // The sequences stop before the reset, also when no sound update ran since the watcher asked.
        vaudio::serveStopAllSequences();
        requestQuit();
    }
}

// Player 1's record the input replay fed the last tick: the replay fills the pads after the poll
// that runs the menus, so a replayed menu takes its presses one tick late.
PadRecord gReplayedPad;

void runInputHook() {
    if (const auto code = det::inputHook(std::span<PadRecord, det::kPlayerCount>(gLoopPads, det::kPlayerCount))) {
        std::fflush(stdout);
        std::exit(*code);
    }
    if (det::isReplaying() && gLoopPads != nullptr) gReplayedPad = gLoopPads[0];
}

void runStateHashLog() {
    switch (det::stateHashLog()) {
        case det::TickLimitAction::None:
            break;
        case det::TickLimitAction::Quit: {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            break;
        }
        case det::TickLimitAction::Exit:
            std::fflush(stdout);
            std::exit(det::kTickLimitExitCode);
    }
}

}  // namespace

void wireCrash() {
    crash::installHooks();
    gCrashWired = true;
}

void wireWindow() {
    window::Hooks hooks;
    hooks.pacingSuspended = &det::tickEveryPass;
    hooks.installCursorHook = input::installCursorHook;
    hooks.releaseCursors = input::releaseCursors;
    hooks.framePresented = input::promptFramePresented;
    hooks.stopAudio = stopAudioOutput;
    window::setHooks(hooks);
}

void wireInput(PadRecord* pads) {
    input::Services services;
    services.quickLoadState = quickLoadState;
    services.quickLoadName = quickLoadName;
    services.dropPendingLoad = dropPendingLoad;
    services.loadCancelRequested = quicksave::cancelRequested;
    services.requestLoadCancel = quicksave::requestCancel;
    services.showMessage = [](int kind, const char* text) { quicksave::notify(kind, "%s", text); };
    services.requestQuickSave = quicksave::requestSave;
    services.drawableSize = drawableSize;
    services.overlayOpen = settingsFrontEndOpen;
    services.overlayOwnsInput = [] {
        return overlay::bindingCapture.page != 0 || menu::waitRelease || menu::setupMenuHoldsPad();
    };
    services.overlayUpdate = [](PadRecord* pads) {
        menu::notePadRecords(pads != nullptr && det::isReplaying() ? &gReplayedPad : pads);
        menu::dispatchInput();
    };
    services.menuClick = menu::noteMenuClick;
    // The settings panel takes its clicks as menu clicks while it is open.
    services.setupMenuWantsClicks = [] { return overlay::settingsPanel.pointerMenus; };
    // A finished gyro calibration also goes into the edited settings the overlay shows and keeps.
    services.showGyroBias = [](const float bias[3]) {
        for (int i = 0; i < 3; ++i) settings::edited.gyroBias[i] = bias[i];
    };
    services.menuKeysApply = [] {
        const GameFlow& flow = gameflow();
        return !mainGameRunning() || flow.paused != 0 || flow.pauseMenuOpen != 0;
    };
    services.pumpAudio = vaudio::pumpOutput;
    services.stopTextInput = menu::endRandomizerTextEntry;
    // The randomizer's code entry takes the typed text while it runs.
    services.textEntryActive = [] { return menu::randomizerMenu().open && menu::randomizerMenu().entryActive; };
    input::setServices(services);

    input::installPadRumble();
    input::installPadStatus(pads);
}

void wireSettings() {
    connectContent();
    // Asked at every draw, so switching a group in the settings takes effect at once.
    hdModelHooks().disabledGroups = [] { return static_cast<std::uint32_t>(settings::current.hdModelsDisabled); };
    overlay::connectSettings();
    settings::Host host = settings::host();
    host.controllerConnected = playerOneOnController;
    host.recordedDayRunning = mainGameRunning;
    // A mission's or campaign zone's run modifiers, as the custom maps menu and the zone start set them.
    host.missionEnemyHealthPct = [] { return missionModifiers.enemyHealth; };
    host.missionCarrySpeedPct = [] { return missionModifiers.carrySpeed; };
    host.anyControllerOpen = input::controllerConnected;
    host.gyroInUse = input::gyroSensorInUse;
    host.controlModeInUse = controlModeInUse;
    host.applyControlMode = input::applyControlMode;
    host.quickSaveActive = quickSaveActive;
    host.quickLoadUnderway = quicksave::loadUnderway;
    host.quickLoadRefusal = quicksave::statusText;
    host.dayBeingPlayed = [] { return quicksave::dayCapture().capturing; };
    host.modeAllowsQuickSave = [] { return quicksave::dayCapture().canSave; };
    host.modeName = [] { return quicksave::dayCapture().reason.c_str(); };
    settings::setHost(host);
}

void wireProgram(PadRecord* pads) {
    wireEuropean();
    wireRunModes();
    wireEngine();
    wireSaves();
    wireScreens();
    wireWindow();
    wireInput(pads);
    wireSettings();
    wireOverlay();
    wireMissions();
    wireGraphics(pads);
    wireRenderer();
    wireGameCore();
    wireEnemies();
    wireCaptains();
    wireCreatures();
    wireEffects();
    wireAudio();
}

MainLoopHooks wireMainLoop(PadRecord* pads, void (*allocatorReport)()) {
    gLoopPads = pads;
    MainLoopHooks hooks;
    hooks.ensureCardFolders = [] {
        card::ensureSlotADir();
        card::ensureSlotBDir();
    };
    hooks.audioFrame = vaudio::frameUpdate;
    hooks.reportAudioStats = vaudio::printAudioStats;
    hooks.pollInput = pollPads;
    hooks.pads = pads;
    hooks.inputHook = runInputHook;
    hooks.countTick = det::countTick;
    hooks.endTick = det::endTickInput;
    hooks.stateHashLog = runStateHashLog;
    hooks.quicksaveTick = quicksave::tick;
    hooks.isDeterministic = det::isDeterministic;
    hooks.tickEveryPass = det::tickEveryPass;
    hooks.fixedStep = det::fixedStep;
    hooks.currentTick = det::currentTick;
    hooks.profileLogPath = []() -> const char* {
        const auto& path = det::profileLogPath();
        return path ? path->c_str() : nullptr;
    };
    hooks.tevProgramStats = [](bool& specialised, std::size_t& programs) {
        specialised = gl::tevSpecialisationActive();
        programs = gl::tevProgramCount();
    };
    hooks.textureStats = [](TextureCounts& counts) {
        gx::textureStats(counts.live, counts.bytesInUse, counts.peakBytes, counts.made, counts.freed);
    };
    hooks.rendererCounts = [](RendererCounts& counts) {
        const Graphics* gfx = gsys->gfx;
        if (gfx == nullptr) return false;
        counts = {gfx->stats.peakMatrices, gfx->matrixCapacity, gfx->stats.peakShapes, gfx->sortedCapacity};
        return true;
    };
    hooks.setReplayTest = gx::setReplayTest;
    hooks.replayRecordedFrame = gl::replayRecordedFrame;
    if (allocatorReport != nullptr) hooks.allocatorReport = allocatorReport;
    gMainLoopHooks = hooks;
    return hooks;
}

}  // namespace ambrel::shell
