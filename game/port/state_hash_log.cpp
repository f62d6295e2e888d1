/*
 * Counts ticks, writes one line of hashes for each while a log is open, and turns the optional
 * tick limit into a request to quit and later a forced exit. The first call of stateHashLog reads
 * the options through setUp; everything after that depends on logState and logFile. With neither a
 * log nor a limit the call returns early and the count stands still.
 */
#include "game/port/state_hash_log.h"

#include <cstdio>
#include <string>

#include "game/port/buffered_file.h"
#include "game/port/env_switch.h"
#include "game/port/input_hook.h"
#include "game/port/module_resets.h"
#include "game/port/run_options.h"
#include "game/port/state_hash.h"

namespace ambrel::det {

namespace {

constexpr std::size_t kLogBuffer = std::size_t{64} * 1024;
constexpr std::uint64_t kLogFlushPeriod = 300;   // lines between two flushes
constexpr std::uint64_t kForcedExitDelay = 600;  // ticks after the quit event before the forced exit

struct LogState {
    bool setUp = false;
    bool hasLimit = false;
    std::uint64_t limit = 0;
    // Raised before the line is written, so a fresh run's first line is number 1.
    std::uint64_t tickCount = 0;
    bool stopping = false;
    std::uint64_t stopTick = 0;
};

constexpr const char* kExitAfterTicksVariable = "BUDLET_NETPLAY_EXIT_AFTER_TICKS";

LogState logState;
BufferedFile logFile;

void setUp() {
    // Set first and kept even if the file does not open, so options are read and messages printed
    // once until resetStateHashLog.
    logState.setUp = true;
    const RunOptions& options = runOptions();
    const auto path = optionOrEnv(options.stateHashLog, "BUDLET_STATE_HASH_LOG");
    if (path && !path->empty()) {
        if (logFile.open(*path, kLogBuffer, BufferedFile::Mode::Text)) {
            std::printf("[netplay] state hash log: %s\n", path->c_str());
        } else {
            std::printf("[netplay] state hash log: cannot open %s\n", path->c_str());
        }
        std::fflush(stdout);
    }
    const auto limitText = optionOrEnv(options.exitAfterTicks, kExitAfterTicksVariable);
    const auto limit = limitText ? parseWholeDecimal(*limitText) : std::nullopt;
    // A limit of 0 is refused like text that is not a number.
    if (limit && *limit > 0) {
        logState.hasLimit = true;
        logState.limit = *limit;
    } else if (limitText) {
        // Still no limit, but the user learns why the run does not stop.
        std::printf("[netplay] %s '%s' is not a whole number above 0; the run has no tick limit\n",
                    options.exitAfterTicks ? "--netplay-exit-after-ticks" : kExitAfterTicksVariable,
                    limitText->c_str());
        std::fflush(stdout);
    }
}

void writeLine() {
    const StateHashParts parts = stateHashParts();
    // The longest line is 157 characters: 20 digits, eight groups of a space and 16 hex digits,
    // and the line end.
    char line[256];
    const int length =
        std::snprintf(line, sizeof line, "%llu %016llx %016llx %016llx %016llx %016llx %016llx %016llx %016llx\n",
                      static_cast<unsigned long long>(logState.tickCount),
                      static_cast<unsigned long long>(parts.combined), static_cast<unsigned long long>(parts.captains),
                      static_cast<unsigned long long>(parts.budlet), static_cast<unsigned long long>(parts.enemies),
                      static_cast<unsigned long long>(parts.objects), static_cast<unsigned long long>(parts.world),
                      static_cast<unsigned long long>(parts.stream), static_cast<unsigned long long>(parts.extra));
    if (length > 0) logFile.write(line, static_cast<std::size_t>(length));
    if (logState.tickCount % kLogFlushPeriod == 0) logFile.flush();
}

void flushEverything() {
    logFile.flush();
    closeInputRecording();
    std::fflush(stdout);
}

}  // namespace

TickLimitAction stateHashLog() {
    if (!logState.setUp) setUp();
    if (!logFile.isOpen() && !logState.hasLimit) return TickLimitAction::None;
    ++logState.tickCount;
    if (logState.stopping) {
        // With a limit of 3, tick 3 returns Quit, ticks 4 to 602 return None and tick 603 returns
        // Exit. No line is written while stopping, so the log ends at the limit.
        if (logState.tickCount - logState.stopTick < kForcedExitDelay) return TickLimitAction::None;
        flushEverything();
        return TickLimitAction::Exit;
    }
    // The line comes before the limit test, so the tick that reaches the limit is still logged.
    if (logFile.isOpen()) writeLine();
    if (!logState.hasLimit || logState.tickCount < logState.limit) return TickLimitAction::None;
    // Done already at the quit, so log and recording are complete even if the shutdown hangs.
    flushEverything();
    logState.stopping = true;
    logState.stopTick = logState.tickCount;
    return TickLimitAction::Quit;
}

// The next stateHashLog call adds 1 before it writes, which is why a caller passes the wanted tick
// minus 1.
void setStateHashLogTick(std::uint64_t tick) { logState.tickCount = tick; }
std::uint64_t stateHashLogTick() { return logState.tickCount; }
void flushStateHashLog() { logFile.flush(); }

namespace detail {
void resetStateHashLog() {
    logFile.close();
    logState = {};
}
}  // namespace detail

}  // namespace ambrel::det
