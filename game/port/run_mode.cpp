/*
 * Holds the process's run-mode flags and tick counter in one record that the small queries read
 * and the start-up, the quick save and the tests write. Start-up settles the flags from the
 * environment and the arguments, then hands the remaining command-line values to the run options.
 * During a fast-forward, one decision per application frame is stored and the drawing code asks
 * for it afterwards. Two environment switches are read only when first asked for and then cached.
 * Nothing here locks, so all of it belongs to one thread.
 */
#include "game/port/run_mode.h"

#include <cstdio>
#include <cstring>

#include "game/port/env_switch.h"
#include "game/port/fp_control.h"
#include "game/port/module_resets.h"
#include "game/port/random_streams.h"
#include "game/port/run_options.h"

namespace ambrel::det {

namespace {

struct RunModeRecord {
    bool deterministic = false;
    bool requested = false;  // asked for at start-up
    bool unthrottled = false;
    bool fastForward = false;
    std::uint32_t tick = 0;
};

struct CachedSwitches {
    bool localPlayerRead = false;
    int localPlayer = 0;
    bool profileLogRead = false;
    std::optional<std::string> profileLog;
};

RunModeRecord record;
FastForwardPresents fastForwardPresents;
CachedSwitches switches;

constexpr const char* kDeterministicOption = "--netplay-deterministic";

}  // namespace

void startRunModes(int argc, const char* const* argv) {
    // The switch is looked up first; the arguments are scanned only when it did not ask for the
    // mode, and the scan stops at the first match.
    bool requested = envIsExactlyOne("BUDLET_NETPLAY_DETERMINISTIC");
    for (int i = 1; i < argc && !requested; ++i) {
        requested = argv[i] != nullptr && std::strcmp(argv[i], kDeterministicOption) == 0;
    }
    record.deterministic = requested;
    record.requested = requested;
    // Unthrottled pacing is a refinement of deterministic mode: without that mode the switch has
    // no effect.
    record.unthrottled = record.deterministic && envIsExactlyOne("BUDLET_NETPLAY_UNTHROTTLED");
    markMainThread();
    if (record.deterministic) {
        std::printf("[netplay-det] deterministic fixed-step mode ON%s\n",
                    record.unthrottled ? " (unthrottled: one tick per loop, no vsync wait)" : "");
        std::fflush(stdout);
    }
    // Kept in every mode, not just the deterministic one.
    setRunOptions(readRunOptions(argc, argv));
}

void enterDeterministicForQuickSave() {
    // A run that is already deterministic keeps the pacing it has. The requested flag is left
    // alone below, which is how isRequestedDeterministic tells the two origins apart.
    if (record.deterministic) return;
    record.deterministic = true;
    record.unthrottled = envIsExactlyOne("BUDLET_NETPLAY_UNTHROTTLED");
    markMainThread();
    std::printf("[netplay-det] deterministic fixed-step mode ON (quick save recording)%s\n",
                record.unthrottled ? " (unthrottled)" : "");
    std::fflush(stdout);
}

bool isDeterministic() { return record.deterministic; }
bool deterministicMode() { return record.deterministic; }
bool isRequestedDeterministic() { return record.requested; }
bool isUnthrottled() { return record.unthrottled; }
bool tickEveryPass() { return record.deterministic && (record.unthrottled || record.fastForward); }
bool isFastForward() { return record.fastForward; }
void setFastForward(bool on) { record.fastForward = on; }

bool presentsThisPass(bool fastForward, std::uint32_t nowMs, FastForwardPresents& presents) {
    // Must be worked out before the next line overwrites the flag of the previous pass.
    const bool entering = fastForward && !presents.fastForward;
    presents.fastForward = fastForward;
    // The unsigned difference stays right when the millisecond tick wraps. With lastMs = 1000, a
    // pass at 1249 draws nothing and one at 1250 presents and becomes the new lastMs.
    presents.presents = !fastForward || entering || nowMs - presents.lastMs >= kFastForwardPresentMs;
    if (fastForward && presents.presents) presents.lastMs = nowMs;
    return presents.presents;
}

void decideFastForwardPresent(std::uint32_t nowMs) { presentsThisPass(record.fastForward, nowMs, fastForwardPresents); }
// Reads the stored decision and takes no new one, so every caller within a tick gets the same
// answer.
bool presentsThisTick() { return !record.fastForward || fastForwardPresents.presents; }

float fixedStep(int mode) {
    constexpr float kTicksPerSecondMode0 = 120.0f;
    constexpr float kTicksPerSecondMode1 = 60.0f;
    constexpr float kTicksPerSecondMode2 = 30.0f;
    constexpr float kSixtiethsPerSecond = 60.0f;  // other modes are n sixtieths of a second
    switch (mode) {
        case 0:
            return 1.0f / kTicksPerSecondMode0;
        case 1:
            return 1.0f / kTicksPerSecondMode1;
        case 2:
            return 1.0f / kTicksPerSecondMode2;
        default:
            // Mode 4 gives 4/60 s, about 0.067 s. Modes 1 and 2 fit the same formula; mode 0 needs
            // its own case because the formula would give a step of zero.
            return static_cast<float>(mode) / kSixtiethsPerSecond;
    }
}

std::uint32_t currentTick() { return record.tick; }
void setCurrentTick(std::uint32_t tick) { record.tick = tick; }

void countTick() {
    ++record.tick;
    // Done on each tick, so a control state changed during one tick does not carry over into the
    // next.
    if (record.deterministic) resetFloatingPointControl();
}

int forceOnWhenDeterministic(int value) { return record.deterministic ? 1 : value; }
float zeroWhenDeterministic(float x) { return record.deterministic ? 0.0f : x; }

int localPlayer() {
    if (!switches.localPlayerRead) {
        // Marked as read before the lookup, so an unset switch is not looked up again either.
        switches.localPlayerRead = true;
        const auto value = envValue("BUDLET_NETPLAY_LOCAL_PLAYER");
        switches.localPlayer = value && *value == "1" ? 1 : 0;
    }
    return switches.localPlayer;
}

const std::optional<std::string>& profileLogPath() {
    if (!switches.profileLogRead) {
        switches.profileLogRead = true;
        auto value = envValue("BUDLET_NETPLAY_PROFILE_LOG");
        if (value && !value->empty()) switches.profileLog = std::move(value);
    }
    return switches.profileLog;
}

void setRunModes(bool deterministic, bool unthrottled) {
    record.deterministic = deterministic;
    // Can only be lowered here: once cleared by a call with false, a later call with true does not
    // bring it back.
    record.requested = record.requested && deterministic;
    record.unthrottled = deterministic && unthrottled;
    runModeChanged();
}

void resetProcessState() {
    record = {};
    // Clearing the cache makes the next query read the environment again.
    switches = {};
    setRunOptions({});
    detail::resetRandomStreams();
    detail::resetTwoPassTick();
    detail::resetInputHook();
    detail::resetStateHashes();
    detail::resetStateHashLog();
    detail::resetCoop();
    detail::resetVersus();
}

}  // namespace ambrel::det
