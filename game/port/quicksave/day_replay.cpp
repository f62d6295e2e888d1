/*
 * Rebuilds a saved day by restoring its start and playing its recorded input back at full speed.
 * restoreDayStart writes the saved start into the game, checkCapturedStart and checkStartedDay
 * confirm that the day really began from it, and startReplay feeds the input. finishReplay accepts
 * the result when state hash and input both match, then restores view and controls and hands over
 * to live input. The checks return an empty string for success or the reason for failure. gReplay
 * holds the replay's progress, quickLoadRequest the save being loaded.
 */
#include "game/port/quicksave/day_replay.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "game/gx/backends/gl_suppress.h"
#include "game/port/input_hook.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/quicksave/view_restore.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/port/state_hash.h"
#include "game/port/state_hash_log.h"

namespace ambrel::quicksave {

namespace {

ReplayState gReplay;

constexpr std::size_t kPrecisionHeader = 12;  // version, player-state word, area count
constexpr std::size_t kAreaHeader = 8;        // stage id, record count
// Must equal what parsePrecisionBlock reads for each record, its 4-byte values and then two single
// bytes, because the bounds check there counts in this size.
constexpr std::size_t kPrecisionRecordSize = 26;

// Reads byte by byte, so the address need not be aligned. Callers make sure that four bytes are
// there.
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Longer text is cut to 255 characters.
std::string textf(const char* format, auto... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

bool sameBlock(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) { return a == b; }

}  // namespace

ReplayState& replayState() { return gReplay; }
std::uint64_t replayedTicks() { return det::memoryReplayIndex(); }

// Accepts a block only if it is used up exactly, so missing and surplus bytes both fail. On false
// the block may be partly filled and must not be used.
bool parsePrecisionBlock(std::span<const std::uint8_t> bytes, PrecisionBlock& block) {
    block = PrecisionBlock{};
    if (bytes.size() < kPrecisionHeader || u32(bytes.data()) != kPrecisionVersion) return false;
    block.playerWord = u32(bytes.data() + 4);
    const std::uint32_t areas = u32(bytes.data() + 8);
    if (areas > kMaxPrecisionAreas) return false;
    std::size_t at = kPrecisionHeader;
    for (std::uint32_t a = 0; a < areas; ++a) {
        // The subtraction cannot wrap, since at never passes the size: the header was checked
        // before the loop and each advance is checked before it is made.
        if (bytes.size() - at < kAreaHeader) return false;
        PrecisionArea area;
        area.stage = u32(bytes.data() + at);
        const std::uint32_t count = u32(bytes.data() + at + 4);
        at += kAreaHeader;
        // Dividing the bytes left avoids multiplying an unchecked count. With 60 bytes left, 60 /
        // 26 gives 2, so a count of 3 is refused before anything is resized or read.
        if (count > kMaxPrecisionRecords || (bytes.size() - at) / kPrecisionRecordSize < count) return false;
        area.records.resize(count);
        for (PrecisionRecord& record : area.records) {
            for (float& value : record.values) {
                value = std::bit_cast<float>(u32(bytes.data() + at));
                at += 4;
            }
            record.colour = bytes[at++];
            record.growth = bytes[at++];
        }
        block.areas.push_back(std::move(area));
    }
    return at == bytes.size();
}

// Layout in 4-byte words: version at offset 0, mode at 4, the two first-person flags at 8 and 12,
// and the four aim floats from 16. finishReplay reads by these offsets, so a change here needs the
// same change there and a new kControlVersion.
std::vector<std::uint8_t> controlBlock(int mode, bool firstPerson1, bool firstPerson2, const float (&aim)[4]) {
    std::vector<std::uint8_t> block;
    block.reserve(kControlBlockSize);
    putU32(block, kControlVersion);
    putU32(block, std::uint32_t(mode));
    putU32(block, firstPerson1 ? 1 : 0);
    putU32(block, firstPerson2 ? 1 : 0);
    for (const float value : aim) putU32(block, std::bit_cast<std::uint32_t>(value));
    return block;
}

// The steps are not undone on failure: a reason returned late leaves the clock and perhaps the
// carried words already written, so the caller has to give up the load.
std::string restoreDayStart(const SaveRecord& record) {
    const LoadHooks& hooks = loadHooks();
    if (hooks.writeClock != nullptr) hooks.writeClock(record.clock);
    const std::vector<std::uint8_t>& carried = record.carriedBlock;
    // Two header words and eight carried words make exactly 40 bytes. The size is tested first,
    // which keeps the reads after it in bounds.
    if (carried.size() != 4 * (2 + kCarriedWords) || u32(carried.data()) != kCarriedVersion ||
        u32(carried.data() + 4) != kCarriedWords) {
        return "the save's day-start state cannot be read";
    }
    std::uint32_t words[kCarriedWords];
    for (std::uint32_t i = 0; i < kCarriedWords; ++i) words[i] = u32(carried.data() + 8 + 4 * i);
    if (hooks.applyCarried != nullptr) hooks.applyCarried(words);
    PrecisionBlock precision;
    if (!parsePrecisionBlock(record.precisionBlock, precision)) {
        return "the save's day-start precision block cannot be read";
    }
    const int applied = hooks.applyPrecision != nullptr ? hooks.applyPrecision(precision) : kPrecisionApplied;
    if (applied == kPrecisionAreasDiffer) return "the save's areas differ from this game's";
    if (applied == kPrecisionBuriedDiffer) return "the save's buried Budlet differ from its card block";
    det::setCurrentTick(record.startTick);
    // The log is set to the tick before the start, so 1,000 gives 999. A start at 0 stays 0, as
    // subtracting would wrap the unsigned value.
    det::setStateHashLogTick(record.startTick == 0 ? 0 : record.startTick - 1);
    return {};
}

// Compares what captureDayStart has just read back from the game with the save, which shows
// whether the restore took effect.
std::string checkCapturedStart(const SaveRecord& record) {
    const DayCapture& day = dayCapture();
    // Tested first because a refused day has an empty card block, and the comparison below would
    // then report a misleading difference.
    if (!day.canSave) return "quick save does not work in " + day.reason;
    if (day.modeText != record.modeText) return "the day started in another mode than the recorded one";
    if (day.tutorialFlag != record.tutorialFlag) return "the day started with another tutorial state";
    if (!sameBlock(day.cardBlock, record.cardBlock))
        return "the day's start (its card block) differs from the recorded one";
    if (!sameBlock(day.carriedBlock, record.carriedBlock)) {
        return "the day's start (its carried-over state) differs from the recorded one";
    }
    if (!sameBlock(day.precisionBlock, record.precisionBlock)) {
        return "the day's start (its precision block) differs from the recorded one";
    }
    return {};
}

// Covers what is known only once onDayStart has filled it in; the blocks were compared earlier by
// checkCapturedStart.
std::string checkStartedDay(const SaveRecord& record) {
    const DayCapture& day = dayCapture();
    if (day.day != record.day || day.stage != record.stage) {
        return textf("the day started is day %d stage %d, the save is day %d stage %d", int(day.day), int(day.stage),
                     int(record.day), int(record.stage));
    }
    if (day.seed != record.sessionSeed) return "the session seed differs";
    if (day.simSettingsHash != record.simSettingsHash) return "the sim settings changed";
    // restoreDayStart set the counter to the saved start tick, so a tick that passed between
    // set-up and day start shows up here. The replay would then be shifted against the recording.
    if (day.startTick != record.startTick) return "the day did not start within one tick";
    if (daySources().inputReplay != nullptr && daySources().inputReplay()) return "an input replay is running";
    return {};
}

// Fast-forward and suppressed world drawing are switched together, so that neither is left on when
// a replay ends.
void setLoadFastForward(bool on) {
    det::setFastForward(on);
    gx::setWorldDrawingOff(on);
}

void startReplay() {
    QuickLoadRequest& load = quickLoadRequest;
    const LoadHooks& hooks = loadHooks();
    if (hooks.clearCameraOverride != nullptr) hooks.clearCameraOverride();
    // A copy, because finishReplay still needs the save's own records for its comparison.
    gReplay.buffer = load.record.records;
    gReplay.total = load.record.tickCount;
    gReplay.active = true;
    gReplay.muted = true;
    gReplay.startSeconds = nowSeconds();
    // The first progress mark lies one interval in, not at tick 0.
    gReplay.nextMark = kProgressEvery;
    det::startMemoryReplay(gReplay.buffer);
    setLoadFastForward(true);
    setLoadState(LoadState::Replaying);
    std::printf(
        "[quicksave] replaying %u ticks of day %d (from tick %u), unthrottled, audio muted, world graphics "
        "suppressed\n",
        gReplay.total, int(load.record.day), load.record.startTick);
    std::fflush(stdout);
}

void stopReplay() {
    // The replay is stopped before the buffer it was started on is freed.
    det::stopMemoryReplay();
    std::vector<std::uint8_t>().swap(gReplay.buffer);
    gReplay.total = 0;
    gReplay.active = false;
    gReplay.nextMark = 0;
    setLoadFastForward(false);
    gReplay.muted = false;
}

// Both checks come before anything is restored, so a replay that went astray is never handed to
// the player as the saved day.
void finishReplay() {
    QuickLoadRequest& load = quickLoadRequest;
    const SaveRecord& record = load.record;
    const std::uint64_t hash = daySources().stateHash != nullptr ? daySources().stateHash() : det::stateHash();
    if (hash != record.stateHash) {
        failLoad(textf("the state hash at tick %u of the day is %016llx, the save has %016llx", record.tickCount,
                       static_cast<unsigned long long>(hash), static_cast<unsigned long long>(record.stateHash)));
        return;
    }
    // recordTick kept recording during the replay, so the day's records should now equal the saved
    // ones. This also means that the loaded day can be quick saved again with its input complete
    // from the first tick.
    if (dayCapture().records != record.records) {
        failLoad("the replayed input differs from the saved input");
        return;
    }
    const double replaySeconds = nowSeconds() - gReplay.startSeconds;
    det::stopMemoryReplay();
    std::vector<std::uint8_t>().swap(gReplay.buffer);
    gReplay.total = 0;
    gReplay.active = false;
    const LoadHooks& hooks = loadHooks();
    // A save without a view block counts as restored, which keeps the log line below from
    // reporting a failure.
    bool viewRestored = record.viewBlock.empty();
    if (!viewRestored && hooks.restoreView != nullptr) {
        viewRestored = hooks.restoreView(record.viewBlock.data(), record.viewBlock.size());
        if (viewRestored) noteViewRestored();
    }
    bool windowRestored = false;
    const std::vector<std::uint8_t>& control = record.controlBlock;
    // A control block of another size or version is skipped and mentioned in the log, but the load
    // still succeeds: the state hash has already matched.
    if (control.size() == kControlBlockSize && u32(control.data()) == kControlVersion) {
        float aim[4];
        for (int i = 0; i < 4; ++i) aim[i] = std::bit_cast<float>(u32(control.data() + 16 + 4 * i));
        if (hooks.restoreControl != nullptr) {
            hooks.restoreControl(int(u32(control.data() + 4)), u32(control.data() + 8) != 0,
                                 u32(control.data() + 12) != 0, aim);
        }
        windowRestored = true;
    }
    // World drawing and sound come back after the view and controls are restored, so the
    // fast-forwarded state is not shown with the wrong view.
    setLoadFastForward(false);
    gReplay.muted = false;
    const double sinceLoad = nowSeconds() - load.startSeconds;
    std::printf(
        "[quicksave] loaded %s: tick %u of day %d (tick %u) hash %016llx matched; replay %.2f s (%.0f ticks/s), %.2f "
        "s since the load began; live input from the next tick%s%s\n",
        load.path.c_str(), record.tickCount, int(record.day), det::currentTick(), static_cast<unsigned long long>(hash),
        replaySeconds, replaySeconds > 0 ? record.tickCount / replaySeconds : 0.0, sinceLoad,
        viewRestored ? "" : " (the view could not be restored)",
        windowRestored ? "" : " (the window state could not be restored)");
    std::fflush(stdout);
    notify(0, "Quick loaded (day %d) in %.0f s.", int(record.day), sinceLoad);
    // load and record refer into quickLoadRequest, so the reset has to follow their last use.
    resetLoad();
}

}  // namespace ambrel::quicksave
