/*
 * Drives a quick load as a state machine spread over the game's sections: each hook checks the
 * load state, takes its choice from quickLoadRequest and sets the next state. A card-file load
 * started at launch goes AtTitle, AtCardSelect, PlayersSet, WaitingForDay, while a versus save
 * starts at WaitingForDay. Once the replay runs, tick() watches its count after every tick and
 * runningDayHook() answers whether the day must be left. A load that is refused, cancelled or
 * failed ends in resetLoad(), which empties the shared request, or in the end of the program when
 * it came from the command line.
 */
#include "game/port/quicksave/quick_load.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "game/port/coop_direct_start.h"
#include "game/port/coop_state.h"
#include "game/port/env_switch.h"
#include "game/port/input_hook.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/quicksave/day_replay.h"
#include "game/port/state_hash_log.h"
#include "src/sysBrisel/console/os.h"

namespace ambrel::quicksave {

namespace {

// All null until setLoadHooks copies a set in, so each call through it here is preceded by a null
// check.
LoadHooks gHooks;

bool in(LoadState state) { return loadState() == state; }
// Read from the request, so it must be asked before resetLoad(), after which it answers false.
bool versusSave() { return quickLoadRequest.mode.vs != 0; }

// The end of a versus match as leaving the day counts it.
void countVersusEnd() {
    if (versusSave() && gHooks.countVersusEnd != nullptr) gHooks.countVersusEnd();
}

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1, BUDLET_NETPLAY_TEST_QUICKSAVE_TICK=N asks for one quick
// save when the first recorded day reaches N ticks, as the Quick Save key would (read once).
void testKnobSave() {
    // Both variables are read on the first call only; without the knobs switch the tick stays
    // empty and the function does nothing.
    static const std::optional<std::uint64_t> tick = [] {
        const auto value = det::envValue("BUDLET_NETPLAY_TEST_QUICKSAVE_TICK");
        if (!det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") || !value) return std::optional<std::uint64_t>{};
        return det::parseWholeDecimal(*value);
    }();
    static bool done = false;
    const DayCapture& day = dayCapture();
    // The record bytes divided by the size of one record give the ticks recorded so far. The
    // comparison is for equality, so a day already past N when first looked at does not trigger.
    if (done || !tick || !day.capturing || day.records.size() / kRecordSize != *tick) return;
    done = true;
    requestSave();
}

}  // namespace

void setLoadHooks(const LoadHooks& hooks) { gHooks = hooks; }
const LoadHooks& loadHooks() { return gHooks; }

double nowSeconds() {
    if (gHooks.nowSeconds != nullptr) return gHooks.nowSeconds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::optional<int> beginLoadAtStartup(const std::string& path, bool quickSaveOn, bool vsMapGiven) {
    if (!quickSaveOn) {
        std::printf("[quicksave] --quick-load needs the Quick Save setting (or BUDLET_QUICKSAVE=1)\n");
        std::fflush(stdout);
        // Nothing has been written to the request yet, so this refusal needs no resetLoad(),
        // unlike the two below.
        return kExitLoadRefused;
    }
    QuickLoadRequest& load = quickLoadRequest;
    std::string error;
    // Reads straight into the shared request, which may be partly filled on failure; hence the
    // reset before returning.
    if (!readFile(path, load.record, load.mode, error)) {
        std::printf("[quicksave] --quick-load %s refused: %s\n", path.c_str(), error.c_str());
        std::fflush(stdout);
        resetLoad();
        return kExitLoadRefused;
    }
    if (load.mode.vs != 0 && !vsMapGiven) {
        std::printf("[quicksave] --quick-load %s refused: it is a VS match; start with --vs-map and the same map\n",
                    path.c_str());
        std::fflush(stdout);
        resetLoad();
        return kExitLoadRefused;
    }
    load.path = path;
    // Marks a load with no earlier game to fall back to: failLoad and applyCardBlock then end the
    // program instead of returning to the title.
    load.launch = true;
    load.pending = true;
    load.startSeconds = nowSeconds();
    load.replayStart = os::getTime();
    // The title and card select on the way to the day are passed as fast as the replay: nothing of
    // them is seen, and the day's start is checked against the save when it comes.
    setLoadFastForward(true);
    // A versus match does not pass the title and card select hooks, so its load waits for the day
    // at once.
    setLoadState(load.mode.vs != 0 ? LoadState::WaitingForDay : LoadState::AtTitle);
    const SaveRecord& r = load.record;
    std::printf("[quicksave] --quick-load %s: day %d stage %d slot %d, %u ticks, hash %016llx\n", path.c_str(),
                int(r.day), int(r.stage), int(r.fileSlot), r.tickCount, static_cast<unsigned long long>(r.stateHash));
    std::fflush(stdout);
    return std::nullopt;
}

bool skipLogo() { return in(LoadState::AtTitle) || (in(LoadState::WaitingForDay) && versusSave()); }

// Returns true once per load, as the state moves on; the caller can tell from it that the title is
// to be left.
bool takeTitleStart() {
    if (!in(LoadState::AtTitle)) return false;
    coop::takeDirectStartAtTitle();  // a waiting co-op start is used up by the load
    setLoadState(LoadState::AtCardSelect);
    coop::setTwoPlayers(quickLoadRequest.mode.coop != 0);
    coop::setSecondCaptainPending(false);
    multi::markModeChanged();
    return true;
}

bool applyPlayers() {
    if (!in(LoadState::AtCardSelect)) return false;
    const ModeInfo& mode = quickLoadRequest.mode;
    coop::takeDirectStartAtCardSelect();
    coop::setTwoPlayers(mode.coop != 0);
    coop::setSecondCaptainPending(false);
    // The numbers come from the save's text without a range check, so an id below 0 or from
    // kCaptainIdLimit up becomes captain 0; -1 gives 0.
    const auto captain = [](int id) { return id >= coop::kCaptainIdLimit || id < 0 ? 0 : id; };
    coop::setCaptainFirstPlayer(captain(mode.captain0));
    // In a one-player save captain1 is ignored and the second player's captain stays as it is.
    if (mode.coop != 0) coop::setCaptainSecondPlayer(captain(mode.captain1));
    if (gHooks.setSkipFlag != nullptr) gHooks.setSkipFlag(mode.skip != 0);
    setLoadState(LoadState::PlayersSet);
    return true;
}

// Idle is tested first, so a slot number is given only while a load is under way.
int loadSlot() { return loadState() == LoadState::Idle ? 0 : int(quickLoadRequest.record.fileSlot); }

bool takeFileSelectReturn() {
    if (!in(LoadState::BackToTitle)) return false;
    setLoadState(LoadState::AtTitle);
    return true;
}

// False means either that no load is due here or that the load was refused; after a refusal the
// state is Idle. Without an enterSavedDay hook the step counts as done.
bool applyCardBlock() {
    if (!in(LoadState::PlayersSet)) return false;
    QuickLoadRequest& load = quickLoadRequest;
    if (gHooks.enterSavedDay != nullptr && !gHooks.enterSavedDay(load.record)) {
        constexpr const char* kNoStage = "the recorded stage does not exist in this game";
        // Does not return, so the refusal below is reached only by a load begun inside the running
        // game.
        if (load.launch) stopUnreproducible(kNoStage);
        std::printf("[quicksave] load of %s refused: %s\n", load.path.c_str(), kNoStage);
        warn("Quick Load refused: %s.", kNoStage);
        resetLoad();
        return false;
    }
    setLoadState(LoadState::WaitingForDay);
    return true;
}

int runningDayHook() {
    QuickLoadRequest& load = quickLoadRequest;
    switch (loadState()) {
        case LoadState::LeavingDay:
            // A versus match has no card select to go through, so the day restarts in place; a
            // card-file load leaves and picks its players again.
            if (versusSave()) {
                setLoadState(LoadState::WaitingForDay);
                return kRestartDay;
            }
            setLoadState(LoadState::AtCardSelect);
            return kLeaveForCardSelect;
        case LoadState::Replaying: {
            if (!load.cancelRequested) return kStayInDay;
            // Count and total are taken before stopReplay(), which clears them, and are needed for
            // the message.
            const std::uint64_t replayed = replayedTicks();
            const std::uint32_t total = replayState().total;
            stopReplay();
            // Kept in a local because resetLoad() empties the mode, and the return value below
            // still depends on it.
            const bool versus = versusSave();
            std::printf(
                "[quicksave] load of %s cancelled at tick %llu of %u of the replay; leaving the day for the %s\n",
                load.path.c_str(), static_cast<unsigned long long>(replayed), total, versus ? "title" : "card select");
            std::fflush(stdout);
            notify(0, "Quick Load cancelled.");
            countVersusEnd();
            resetLoad();
            return versus ? kLeaveForTitle : kLeaveForCardSelect;
        }
        // Second half of failLoad(): the failure is set at any point of the day, and the day is
        // left here, at its next update.
        case LoadState::Failed: {
            std::printf("[quicksave] leaving the day after the failed load of %s\n", load.path.c_str());
            std::fflush(stdout);
            const std::string text = load.lastFailure;
            warn("Quick Load failed: %s.", text.c_str());
            countVersusEnd();
            resetLoad();
            return kLeaveForTitle;
        }
        default:
            return kStayInDay;
    }
}

bool isReplaying() { return replayState().active; }
bool audioMuted() { return replayState().muted; }

// Only sets the flag. During a replay runningDayHook() acts on it, and until then tick() neither
// finishes the replay nor prints progress.
void requestCancel() { quickLoadRequest.cancelRequested = true; }
bool cancelRequested() { return quickLoadRequest.cancelRequested; }

void cancelBeforeBegun() {
    std::printf("[quicksave] load of %s cancelled before it began\n", quickLoadRequest.path.c_str());
    notify(0, "Quick Load cancelled.");
    resetLoad();
}

// For a load begun in the game, the request is kept rather than reset: runningDayHook() still
// needs its path, mode and failure text to leave the day.
void failLoad(const std::string& text) {
    QuickLoadRequest& load = quickLoadRequest;
    if (load.launch) stopUnreproducible(text);
    std::printf("[quicksave] load FAILED: %s; leaving the day for the title\n", text.c_str());
    std::fflush(stdout);
    stopReplay();
    load.lastFailure = text;
    load.cancelRequested = false;
    setLoadState(LoadState::Failed);
    warn("Quick Load failed: %s.", text.c_str());
}

void stopUnreproducible(const std::string& text) {
    std::printf("[quicksave] load FAILED: %s. The recorded day cannot be reproduced; the game stops here.\n",
                text.c_str());
    std::fflush(stdout);
    // The log and the input recording are completed first, since the exit hook may end the process
    // without returning.
    det::flushStateHashLog();
    det::closeInputRecording();
    if (gHooks.exitProgram != nullptr) gHooks.exitProgram(kExitUnreproducible);
    // Reached when no hook is set or the hook returns, which keeps the promise of [[noreturn]].
    std::exit(kExitUnreproducible);
}

// Everything in the request is lost, so path, mode and failure text must be used before the call.
// It does not stop a running replay; callers in that state call stopReplay() first.
void resetLoad() {
    setLoadFastForward(false);
    quickLoadRequest = QuickLoadRequest{};
    setLoadState(LoadState::Idle);
}

// After every tick: the end of a captured day, the replay's progress, the waits of a load that
// leaves a day or the card select, and a quick save asked for during the tick.
void tick() {
    QuickLoadRequest& load = quickLoadRequest;
    DayCapture& day = dayCapture();
    // Without the hook the answer is no, and a capture in progress is then ended at the next tick.
    const bool inDay = gHooks.inOnePlayerDay != nullptr && gHooks.inOnePlayerDay();
    if (day.capturing && !inDay) {
        endDay();
        if (in(LoadState::Replaying)) stopUnreproducible("the day ended before the saved tick");
    } else if (in(LoadState::Replaying)) {
        // A save asked for during a replay is dropped, not kept for later; the return below also
        // skips save().
        clearSaveRequest();
        if (!load.cancelRequested) {
            ReplayState& replay = replayState();
            const std::uint64_t replayed = replayedTicks();
            // Tested before the progress mark, so the last tick finishes the replay even when a
            // mark falls on it.
            if (replayed >= replay.total) {
                finishReplay();
            } else if (replayed >= replay.nextMark) {
                const double seconds = nowSeconds() - replay.startSeconds;
                // The rate is the average since the replay began: 6000 ticks after 4 seconds print
                // as 1500 ticks/s.
                std::printf("[quicksave] replay %llu/%u ticks (%.0f ticks/s)\n",
                            static_cast<unsigned long long>(replayed), replay.total,
                            seconds > 0 ? double(replayed) / seconds : 0.0);
                std::fflush(stdout);
                replay.nextMark += kProgressEvery;
            }
        }
        return;
    }
    constexpr int kLeaveDayTicks = 2, kBackToTitleTicks = 300;
    // The counter rises only in the matching state. From 0, ticks 1 and 2 pass and the third gives
    // up, because runningDayHook() was not called to move the load on.
    if (in(LoadState::LeavingDay) && ++load.ticks > kLeaveDayTicks) {
        std::printf("[quicksave] load of %s cancelled: the day is not in play\n", load.path.c_str());
        warn("Quick Load: the day is not in play (a cutscene, the day's start or its end).");
        resetLoad();
    } else if (in(LoadState::BackToTitle) && ++load.ticks > kBackToTitleTicks) {
        std::printf("[quicksave] load of %s cancelled: the card select did not go back to the title\n",
                    load.path.c_str());
        warn("Quick Load: close the open prompt first, then press Quick Load again.");
        resetLoad();
    }
    // Runs before the request is looked at, so a save it asks for can be made in this same tick.
    testKnobSave();
    if (saveRequested()) save();
}

}  // namespace ambrel::quicksave
