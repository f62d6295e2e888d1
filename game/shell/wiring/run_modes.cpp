// The run modes: the recorder's extended controls, the Versus match's host, the randomizer's
// first save and the custom maps' part of the achievements' refusal.
#include <SDL.h>

#include <chrono>

#include "game/custom/custom_map_running.h"
#include "game/enemies/randomizer_files.h"
#include "game/port/achievements.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/overlay/speedrun_overlay.h"
#include "game/port/randomizer_run.h"
#include "game/port/run_mode.h"
#include "game/port/speedrun_frame.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "game/port/versus_match.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/input/input_devices.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/overlay/world_frame_note.h"
#include "game/shell/settings/settings.h"
#include "game/shell/tick_stats.h"
#include "game/shell/wiring/shared.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::shell {

namespace {

// Supplies the run modes with what they need to know about the game, the settings and the devices.
// The small functions turn game state into plain numbers and flags, with -1 where the state does
// not exist yet, and wireRunModes puts them into host structs. The match, run-event, frame and
// overlay-input hosts are each built locally and installed whole. The day-over hooks are edited in
// place instead, because wireGameCore fills other entries of the same table.
int speedrunCategorySetting() { return settings::current.speedrunCategory; }

speedrun::SplitsTimerSettings splitsTimerSettings() {
    const settings::Settings& s = settings::current;
    // The values are matched to the struct's members by position, so their order must follow its
    // declaration. The whole-number switches become true for any value but 0.
    return {s.speedrunLiveSplit != 0, s.speedrunLsHost, s.speedrunLsPort, s.speedrunLsHideClock != 0,
            s.speedrunSplitsShown};
}

bool applicationExists() { return gApplication != nullptr; }

// -1 means there is no player state, which keeps it apart from a real count of 0 parts.
int collectedShipParts() { return playerState != nullptr ? playerState->getCurrParts() : -1; }
// With no current stage the area is -1, so a caller can tell that from a stage whose course id is
// 0.
int currentStageArea() { return stageList().current != nullptr ? stageList().current->courseId : -1; }
int currentDay() { return gameflow().day; }

constexpr int kSpeedrunResetAction = input::kActionSpeedrunReset;

bool scancodeDown(int scancode) {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    // Scancode 0 is SDL's unknown key and serves as unbound, so it does not count as held. The
    // upper bound comes from SDL's own count, which keeps an odd value in the settings from
    // reading past the array.
    return keys != nullptr && scancode > 0 && scancode < count && keys[scancode] != 0;
}

// Either keyboard key of the action, or its input on the first controller.
bool speedrunResetHeld() {
    if (scancodeDown(input::keyBindings()[kSpeedrunResetAction]) ||
        scancodeDown(input::keyBindings2()[kSpeedrunResetAction])) {
        return true;
    }
    SDL_GameController* first = input::controllerForPad(0);
    const std::int32_t binding = input::padBindings(0)[kSpeedrunResetAction];
    // A gamepad binding of 0 is a real input, unlike key 0, so only negative values are taken as
    // unbound. Without a first controller the answer is false.
    return first != nullptr && binding >= 0 && input::gamepadInputDown(first, binding);
}

// Three answers: -1 without a player state, 1 in the tutorial, 0 outside it. Testing for non-zero
// would mistake the first for the second.
int tutorialState() {
    if (playerState == nullptr) return -1;
    return playerState->inTutorial() ? 1 : 0;
}

int frameRateMode() { return gsys->frameRateMode; }

double wallClockSeconds() {
    // The steady clock does not jump when the system time is changed. Its starting point is
    // arbitrary, so only the difference between two readings means anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void wireRunModes() {
    perf::setDeterministicModeQuery(&det::isDeterministic);
    input::installExtendedControls();
    vs::MatchHost host;
    host.applicationExists = applicationExists;
    host.frameRateMode = frameRateMode;
    host.wallClockSeconds = wallClockSeconds;
    host.paused = [] { return gameflow().paused != 0; };
    host.setPaused = [](bool on) { gameflow().paused = on ? 1 : 0; };
    host.overlayOpen = [] { return gameflow().pauseMenuOpen != 0; };
    host.sceneDrawnTick = ui::gameSceneDrawnTick;
    vs::setMatchHost(host);
    // dayOverHooks() gives the shared table itself, so this sets one entry and leaves the others
    // alone. The entries set in this function and in wireGameCore do not overlap, so neither
    // undoes the other's.
    dayOverHooks().stageEndSplit = speedrun::splitAtDayEnd;
    speedrun::setCategoryQuery(speedrunCategorySetting);
    speedrun::setSplitsTimerSettingsQuery(splitsTimerSettings);
    speedrun::RunEventHost runEvents;
    runEvents.collectedParts = collectedShipParts;
    runEvents.currentArea = currentStageArea;
    runEvents.currentDay = currentDay;
    speedrun::setRunEventHost(runEvents);
    dayOverHooks().challengeSplit = speedrun::challengeStageDone;
    speedrun::FrameHost frame;
    frame.resetHeld = speedrunResetHeld;
    frame.keyDown = scancodeDown;
    frame.tutorial = tutorialState;
    frame.challengeMode = [] { return gameflow().challengeMode != 0; };
    frame.skipTutorial = [] { settings::setSkipTutorial(true); };
    frame.deterministic = det::isDeterministic;
    frame.drawOverlay = [] { speedrun::drawOverlay(); };
    speedrun::setFrameHost(frame);
    speedrun::OverlayInputHost overlayInput;
    overlayInput.firstController = [] {
        // The list is looked up on each call, so the answer follows controllers being connected
        // and removed; with none open it is nullptr.
        const std::vector<input::OpenController>& open = input::openControllers();
        return open.empty() ? nullptr : open.front().handle;
    };
    overlayInput.lastInputFromGamepad = [] { return input::lastInputSource() == input::kInputController; };
    speedrun::setOverlayInputHost(overlayInput);
    dayOverHooks().randomizerInitialSavePending = randomizer::initialSavePending;
    dayOverHooks().writeRandomizerSpoiler = randomizer::writeSpoiler;
    // The settings' entries of the eligibility come with the overlay's connection; each keeps the other's.
    achievements::Eligibility eligibility = achievements::eligibility();
    eligibility.customMapRunning = custom::isRunning;
    achievements::setEligibility(eligibility);
}

}  // namespace ambrel::shell
