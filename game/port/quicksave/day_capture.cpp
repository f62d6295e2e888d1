/*
 * Records a day as it is played and turns it into a quick save on request. captureDayStart takes
 * the starting state before the world is built, onDayStart adds seed, tick and settings and opens
 * the recording, recordTick appends input, and save packs it all into a SaveRecord; they share
 * gCapture and must run in that order. A waiting load passes through the same two start steps,
 * which restore the saved start, check it and then begin the replay. Everything read from the game
 * comes through gSources, whose entries may be null.
 */
#include "game/port/quicksave/day_capture.h"

#include <chrono>
#include <cstdio>

#include "game/port/card/game_state.h"
#include "game/port/card/save_layout.h"
#include "game/port/card/save_requests.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/quick_save.h"
#include "game/port/quicksave/day_replay.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/quicksave/quick_save_files.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/port/speedrun_mode.h"
#include "game/port/state_hash.h"

namespace ambrel::quicksave {

namespace {
DayCapture gCapture;
DaySources gSources;
// Set by captureDayStart and consumed by the next onDayStart, which thereby tells a fully captured
// day from one whose first step was skipped.
bool gUsualFlow = false;
std::uint32_t gInPlayTick = 0;
bool gInPlay = false;
bool gSaveRequested = false;

// Lowest byte first, whatever the machine's own order: 0x00000102 is stored as 02 01 00 00.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void refuse(const std::string& text) {
    std::printf("[quicksave] %s\n", text.c_str());
    std::fflush(stdout);
    keepMessage(1, text);
    if (gSources.notify != nullptr) gSources.notify(true, text.c_str());
}

// Why the day cannot be quick saved, first match; empty when it can.
std::string refusal(const ModeInfo& mode) {
    if (gSources.inputReplay != nullptr && gSources.inputReplay()) return "an input replay (--input-replay)";
    if (speedrun::isActive()) return "Speedrun mode";
    const card::RunRules& rules = card::cardCheck().runRules;
    if (rules.permadeath) return "a Permadeath run";
    if (rules.randomizer) return "a Randomizer run";
    // A Versus match is exempt, so challenge mode blocks only days with mode.vs at 0.
    if (gSources.challengeMode != nullptr && gSources.challengeMode() && mode.vs == 0) return "the Challenge Mode";
    return {};
}
}  // namespace

DayCapture& dayCapture() { return gCapture; }
void setDaySources(const DaySources& sources) { gSources = sources; }
const DaySources& daySources() { return gSources; }

void captureDayStart() {
    if (!active()) return;
    gUsualFlow = true;
    const ModeInfo mode = gSources.modeInfo != nullptr ? gSources.modeInfo() : ModeInfo{};
    DayCapture capture;
    capture.modeText = buildModeText(mode);
    capture.reason = refusal(mode);
    // An empty reason is what makes a day savable; the text is kept because save puts it into its
    // refusal.
    capture.canSave = capture.reason.empty();
    const std::int32_t file = gSources.cardFile != nullptr ? gSources.cardFile() : -1;
    // Card files 0 to 2 become slots 1 to 3. A Versus match, or a day without a card file, goes to
    // kVersusSlot.
    capture.slot = mode.vs != 0 || file < 0 ? kVersusSlot : file + 1;
    // A load waiting for this day writes the saved start into the game before it is read back.
    const bool loading = loadState() == LoadState::WaitingForDay;
    if (loading) {
        // Restoring comes before the reads below, so the capture describes the restored start and
        // can be compared with the save afterwards.
        if (const std::string failure = restoreDayStart(quickLoadRequest.record); !failure.empty()) failLoad(failure);
    }
    if (gSources.clockWords != nullptr) gSources.clockWords(capture.clock);
    if (gSources.tutorialFlag != nullptr) capture.tutorialFlag = gSources.tutorialFlag();
    std::uint32_t carried[kCarriedWords] = {};
    if (gSources.carriedWords != nullptr) gSources.carriedWords(carried);
    putU32(capture.carriedBlock, kCarriedVersion);
    putU32(capture.carriedBlock, kCarriedWords);
    for (const std::uint32_t word : carried) putU32(capture.carriedBlock, word);
    if (gSources.precisionBlock != nullptr) gSources.precisionBlock(capture.precisionBlock);
    // The card image is taken just for a savable day outside Versus. Otherwise the block stays
    // empty, and a saved Versus match carries an empty one too.
    if (capture.canSave && mode.vs == 0) {
        capture.cardBlock.assign(card::kPlayCopySize, 0);
        card::captureGameStateImage(capture.cardBlock.data());
    }
    gCapture = std::move(capture);
    // The state is read again because a failed restore above may already have ended the wait; the
    // comparison is then skipped. It needs gCapture, so it follows the move.
    if (loading && loadState() == LoadState::WaitingForDay) {
        if (const std::string failure = checkCapturedStart(quickLoadRequest.record); !failure.empty()) {
            failLoad(failure);
        }
    }
}

void onDayStart() {
    if (!active()) return;
    // Without a captureDayStart for this day, gCapture would still describe an earlier one. It is
    // replaced by an empty capture that refuses to be saved.
    if (!gUsualFlow) {
        gCapture = DayCapture{};
        gCapture.canSave = false;
        gCapture.reason = "a day started outside the usual flow";
    }
    gUsualFlow = false;
    gInPlay = false;
    gCapture.seed = det::sessionSeed();
    gCapture.day = gSources.day != nullptr ? gSources.day() : 0;
    gCapture.stage = gSources.stage != nullptr ? gSources.stage() : 0;
    gCapture.startTick = det::currentTick();
    const QuickSaveHooks& hooks = quickSaveHooks();
    gCapture.simSettings = hooks.simSettings != nullptr ? hooks.simSettings() : "";
    gCapture.simSettingsHash = textHash(gCapture.simSettings);
    gCapture.testSwitches = testSwitches();
    gCapture.capturing = true;
    gCapture.records.clear();
    // Reserves room for 60,000 ticks up front, so recording does not have to reallocate and copy a
    // growing buffer during play. A longer day still works; the vector then grows as usual.
    if (gCapture.canSave && gCapture.records.capacity() < kReservedRecordBytes) {
        std::vector<std::uint8_t> reserved;
        reserved.reserve(kReservedRecordBytes);
        gCapture.records.swap(reserved);
    }
    // The load's check comes last because it compares the day, stage, seed, settings hash and
    // start tick filled in above. The replay must also find the records cleared, since its ticks
    // are recorded anew and compared with the save.
    if (loadState() != LoadState::WaitingForDay) return;
    if (const std::string failure = checkStartedDay(quickLoadRequest.record); !failure.empty()) {
        failLoad(failure);
        return;
    }
    startReplay();
}

void recordTick(std::span<const std::uint8_t> frame) {
    // A day that cannot be saved records nothing, which spares its memory.
    if (!gCapture.capturing || !gCapture.canSave) return;
    gCapture.records.insert(gCapture.records.end(), frame.begin(), frame.end());
}

void markInPlay() {
    gInPlay = true;
    gInPlayTick = det::currentTick();
}

// A mark made at tick 500 holds while the counter reads 500 and lapses at 501 unless markInPlay
// runs again, so leaving play needs no call to clear it.
bool inPlay() { return gInPlay && gInPlayTick == det::currentTick(); }

void endDay() {
    gInPlay = false;
    gCapture.capturing = false;
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
    std::vector<std::uint8_t>().swap(gCapture.records);
}

void requestSave() { gSaveRequested = active(); }

// The request is dropped before any check, so a refused save is reported once and not tried again
// on the next tick. The checks run from the most general reason to the most momentary, and the
// first that applies is the one the player reads.
void save() {
    gSaveRequested = false;
    if (!gCapture.capturing) {
        refuse("Quick Save: no day is being played.");
        return;
    }
    if (!gCapture.canSave) {
        refuse("Quick Save does not work in " + gCapture.reason + ".");
        return;
    }
    // During a replay the records hold just part of the saved day, so any state other than Idle
    // refuses.
    if (quickLoadRequest.state != 0) {
        refuse("Quick Save: a quick load is under way.");
        return;
    }
    if (!inPlay()) {
        refuse("Quick Save: the day is not in play (a cutscene, the day's start or its end).");
        return;
    }
    SaveRecord record;
    if (!buildFingerprint(record.buildDigest)) {
        refuse("Quick Save failed: cannot read this game's executable to identify the build.");
        return;
    }
    const auto began = std::chrono::steady_clock::now();
    record.releaseText = releaseText();
    record.simSettings = gCapture.simSettings;
    record.simSettingsHash = gCapture.simSettingsHash;
    record.testSwitches = gCapture.testSwitches;
    record.modeText = gCapture.modeText;
    record.sessionSeed = gCapture.seed;
    record.day = gCapture.day;
    record.stage = gCapture.stage;
    record.fileSlot = static_cast<std::uint32_t>(gCapture.slot);
    record.startTick = gCapture.startTick;
    record.tutorialFlag = gCapture.tutorialFlag;
    for (int i = 0; i < kClockWords; ++i) record.clock[i] = gCapture.clock[i];
    // The count comes from the bytes recorded: with 104-byte records, 312,000 bytes are 3,000
    // ticks.
    record.tickCount = static_cast<std::uint32_t>(gCapture.records.size() / kRecordSize);
    // The hash describes the state after the last recorded tick. finishReplay compares it with its
    // own once the same number of ticks has been replayed.
    record.stateHash = gSources.stateHash != nullptr ? gSources.stateHash() : 0;
    // A view that cannot be read does not stop the save. The block is emptied, which finishReplay
    // takes as nothing to restore.
    if (gSources.viewBlock != nullptr && !gSources.viewBlock(record.viewBlock)) record.viewBlock.clear();
    if (gSources.controlBlock != nullptr) gSources.controlBlock(record.controlBlock);
    record.cardBlock = gCapture.cardBlock;
    record.carriedBlock = gCapture.carriedBlock;
    record.precisionBlock = gCapture.precisionBlock;
    // Copied, not moved: the day goes on recording after the save and can be saved again later.
    record.records = gCapture.records;
    std::vector<std::uint8_t> bytes;
    if (!encodeRecord(record, bytes)) {
        char text[96];
        std::snprintf(text, sizeof text, "Quick Save failed: the day is too long to save (%u ticks).",
                      record.tickCount);
        refuse(text);
        return;
    }
    const std::string path = pathForSlot(gCapture.slot);
    std::string error;
    if (!storeBytes(path, bytes, error)) {
        refuse("Quick Save failed: " + error + ".");
        return;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    std::printf(
        "[quicksave] saved %s: day %d stage %d, tick %u of the day (tick %u), hash %016llx, %llu bytes, %.1f ms\n",
        path.c_str(), int(record.day), int(record.stage), record.tickCount, det::currentTick(),
        static_cast<unsigned long long>(record.stateHash), static_cast<unsigned long long>(bytes.size()), ms);
    std::fflush(stdout);
    char text[64];
    std::snprintf(text, sizeof text, "Quick saved (day %d).", int(record.day));
    keepMessage(0, text);
    if (gSources.notify != nullptr) gSources.notify(false, text);
}

bool saveRequested() { return gSaveRequested; }
void clearSaveRequest() { gSaveRequested = false; }

}  // namespace ambrel::quicksave

namespace ambrel::det {
void quickSaveSink(std::span<const std::uint8_t> frame) { quicksave::recordTick(frame); }
}  // namespace ambrel::det
