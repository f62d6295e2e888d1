// The saves: Quick Save's day recorder and load walk, and the memory-card worker and its records.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "game/custom/current_custom_map.h"
#include "game/custom/vs_map_selection.h"
#include "game/port/card/game_state.h"
#include "game/port/card/prefs_load.h"
#include "game/port/card/save_requests.h"
#include "game/port/coop_state.h"
#include "game/port/hard_mode.h"
#include "game/port/input_hook.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/quicksave/day_replay.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/quicksave/quick_save_files.h"
#include "game/port/randomizer_run.h"
#include "game/port/run_options.h"
#include "game/port/speedrun_mode.h"
#include "game/port/state_hash.h"
#include "game/port/ui/notification_log.h"
#include "game/port/versus_match.h"
#include "game/screens/card_worker.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/input/recording_aids.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/settings/sim_settings.h"
#include "game/shell/wiring/shared.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/captains/colour_wheel.h"
#include "game/world/core/quick_save_view_sources.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/progression_game.h"
#include "game/world/flow/quick_save_day.h"
#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"
#include "platform/files.h"

namespace ambrel::shell {

static_assert(quicksave::kCarriedWords == ColourWheel::kRecordWords, "the carried block is the colour wheel's record");

// The control state a quick load hands back to the player when its replay has caught up.
void restoreControlState(int mode, bool firstPerson1, bool firstPerson2, const float (&aim)[4]) {
    if (mode != input::effectiveControlMode() && (mode == 0 || mode == 1)) input::setControlMode(mode);
    const bool firstPersonOn = settings::current.firstPerson != 0;
    settings::firstPersonView[0] = firstPerson1 && firstPersonOn ? 1 : 0;
    settings::firstPersonView[1] = firstPerson2 && firstPersonOn ? 1 : 0;
    for (int player = 0; player < static_cast<int>(std::size(aim)); ++player) {
        det::setTurnAccumulator(player, aim[player]);
    }
}

void wireQuickSave() {
    det::setTickSink(&det::quickSaveSink);
    // A quick save is loaded only under the sim-affecting settings it was made with.
    quicksave::setQuickSaveHooks({settings::simcfg});
    // The day's start as the story holds it, with the captains' colour wheel carried over.
    quicksave::DaySources day;
    day.modeInfo = [] {
        quicksave::ModeInfo mode;
        // The pending two-player choice and the captains chosen for the day.
        mode.coop = coop::twoPlayersChosen() ? 1 : 0;
        mode.vs = mode.coop != 0 && coop::secondCaptainPending() ? 1 : 0;
        mode.captain0 = coop::captainOf(0);
        mode.captain1 = mode.coop != 0 ? coop::captainOf(1) : 0;
        // A versus match names its arena by the hash of the loaded map's text, the text the day was
        // built from (a file changed on disk since, or a catalogue id, would name another arena).
        if (mode.vs != 0) {
            if (vs::vsMapSelection.vsMapState == vs::kVsMapToLoad) currentVsMap();
            char hash[17];
            std::snprintf(hash, sizeof hash, "%016llx",
                          static_cast<unsigned long long>(quicksave::textHash(vs::vsMapSelection.vsMapText)));
            mode.arena = hash;
        }
        mode.skip = settings::skipTutorialFlag() ? 1 : 0;
        return mode;
    };
    day.inputReplay = [] { return det::runOptions().inputReplay.has_value(); };
    day.challengeMode = [] { return gameflow().challengeMode != 0; };
    day.cardFile = [] { return gameflow().gamePrefs.saveFileInUse != 0 ? std::int32_t(playState().fileIndex) : -1; };
    day.clockWords = flow::dayClockWords;
    day.tutorialFlag = [] { return std::uint8_t(playerState != nullptr ? playerState->tutorialMode : 0); };
    day.carriedWords = [](std::uint32_t(&words)[quicksave::kCarriedWords]) {
        std::int32_t wheel[ColourWheel::kRecordWords];
        ColourWheel::saveState(wheel);
        for (int i = 0; i < ColourWheel::kRecordWords; ++i) words[i] = std::uint32_t(wheel[i]);
    };
    day.precisionBlock = flow::dayPrecisionBlock;
    day.day = [] { return std::uint32_t(gameflow().day); };
    day.stage = [] { return std::uint32_t(stageList().current != nullptr ? stageList().current->index : 0); };
    day.stateHash = det::stateHash;
    day.viewBlock = writeQuickSaveView;
    // Version, control mode, both first-person flags and the four players' turn accumulators (read,
    // never taken: the day goes on with them).
    day.controlBlock = [](std::vector<std::uint8_t>& block) {
        float aim[4];
        for (int player = 0; player < static_cast<int>(std::size(aim)); ++player) {
            aim[player] = det::turnAccumulator(player);
        }
        block = quicksave::controlBlock(input::effectiveControlMode(), settings::firstPersonActive(0) != 0,
                                        settings::firstPersonActive(1) != 0, aim);
    };
    day.notify = [](bool warning, const char* text) { ui::postNotification(warning, text); };
    quicksave::setDaySources(day);

    // The walk of a quick load through the sections and the restore of its day.
    quicksave::LoadHooks load;
    load.inOnePlayerDay = [] {
        const GameFlow& flow = gameflow();
        return flow.currentSectionType == kOnePlayerSection && flow.nextSubSection == kMainGame;
    };
    load.setSkipFlag = [](bool on) {
        if (storyHooks().setSkipTutorial != nullptr) storyHooks().setSkipTutorial(on);
    };
    load.enterSavedDay = flow::enterSavedDay;
    load.writeClock = flow::writeDayClockWords;
    load.applyCarried = [](const std::uint32_t(&words)[quicksave::kCarriedWords]) {
        std::int32_t wheel[ColourWheel::kRecordWords];
        for (int i = 0; i < ColourWheel::kRecordWords; ++i) wheel[i] = std::int32_t(words[i]);
        ColourWheel::restoreState(wheel);
    };
    load.applyPrecision = flow::applyPrecisionBlock;
    load.restoreView = restoreGameCoreQuickSaveView;
    load.restoreControl = restoreControlState;
    load.clearCameraOverride = record::endCameraOverride;
    load.countVersusEnd = vs::countTitleExit;
    quicksave::setLoadHooks(load);
}

void wireSaves() {
    card::setWorkerStart(card::startWorker);
    card::CardRequestHooks requests;
    requests.post = card::postRequest;
    requests.wait = card::waitWorker;
    requests.idle = card::workerIdle;
    requests.result = card::lastRequestResult;
    card::setCardRequestHooks(requests);
    // The stored form of the flow's preferences goes at the start of every prefs copy.
    card::setPrefsRecordWriter(writePrefsRecord);
    card::setPrefsRecordReader(readPrefsRecord);
    card::setPrefsRecordMerger(mergePrefsRecord);
    // The progression repair reads and mends the running story through the flow's records.
    pc::progression::RepairHooks repair;
    repair.ready = flow::progressionReady;
    repair.gatherFacts = flow::gatherProgressionFacts;
    repair.executor = flow::progressionExecutor;
    repair.fileSlot = [] { return std::int32_t(playState().fileIndex); };
    repair.savedDay = [] { return std::int32_t(playState().second); };
    repair.milliseconds = windowTicks;
    pc::progression::setRepairHooks(repair);
    // The run's rules travel with every saved copy: permadeath and the randomizer record as the card
    // loader found them, hard mode as the run modes hold it.
    card::GameStateHooks state = card::gameStateHooks();
    state.currentRunRules = [] {
        card::RunRules rules = card::cardCheck().runRules;
        rules.hardMode = runmodes::isHard();
        return rules;
    };
    state.applyRunRules = [](const card::RunRules& rules) {
        card::cardCheck().runRules.permadeath = rules.permadeath;
        card::cardCheck().runRules.hardMode = rules.hardMode;
        runmodes::setHard(rules.hardMode);
        randomizer::applyLoadedRun(rules);
    };
    card::setGameStateHooks(state);
    card::SaveHooks save = card::saveHooks();
    save.deleteQuickSaves = quicksave::deleteForSlot;
    save.dayImagesAllowed = [] {
        return !speedrun::isActive() && !speedrun::isChallengeCategory() && !card::cardCheck().runRules.permadeath;
    };
    card::setSaveHooks(save);
}

}  // namespace ambrel::shell
