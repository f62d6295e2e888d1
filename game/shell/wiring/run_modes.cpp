// The run modes: the recorder's extended controls, the Versus match's host, the randomizer's
// first save and the custom maps' part of the achievements' refusal.
#include <chrono>

#include "game/custom/custom_map_running.h"
#include "game/enemies/randomizer_files.h"
#include "game/port/achievements.h"
#include "game/port/randomizer_run.h"
#include "game/port/run_mode.h"
#include "game/port/speedrun_frame.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "game/port/versus_match.h"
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

int speedrunCategorySetting() { return settings::current.speedrunCategory; }

speedrun::SplitsTimerSettings splitsTimerSettings() {
    const settings::Settings& s = settings::current;
    return {s.speedrunLiveSplit != 0, s.speedrunLsHost, s.speedrunLsPort};
}

bool applicationExists() { return gApplication != nullptr; }

int collectedShipParts() { return playerState != nullptr ? playerState->getCurrParts() : -1; }
int currentStageArea() { return stageList().current != nullptr ? stageList().current->courseId : -1; }
int currentDay() { return gameflow().day; }

int frameRateMode() { return gsys->frameRateMode; }

double wallClockSeconds() {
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
    dayOverHooks().stageEndSplit = speedrun::splitAtDayEnd;
    speedrun::setCategoryQuery(speedrunCategorySetting);
    speedrun::setSplitsTimerSettingsQuery(splitsTimerSettings);
    speedrun::RunEventHost runEvents;
    runEvents.collectedParts = collectedShipParts;
    runEvents.currentArea = currentStageArea;
    runEvents.currentDay = currentDay;
    speedrun::setRunEventHost(runEvents);
    dayOverHooks().challengeSplit = speedrun::challengeStageDone;
    dayOverHooks().randomizerInitialSavePending = randomizer::initialSavePending;
    dayOverHooks().writeRandomizerSpoiler = randomizer::writeSpoiler;
    // The settings' entries of the eligibility come with the overlay's connection; each keeps the other's.
    achievements::Eligibility eligibility = achievements::eligibility();
    eligibility.customMapRunning = custom::isRunning;
    achievements::setEligibility(eligibility);
}

}  // namespace ambrel::shell
