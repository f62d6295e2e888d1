/*
 * Runs the speedrun mode's work for one frame, reaching the input, the game and the overlay only
 * through installed function pointers. The frame first gives the splits timer client a snapshot of
 * the mode, the settings and the run clock, and goes on to the reset hold, debug keys and overlay
 * only while the mode is on. The debug keys act on press edges and go through the same run state
 * and requests as the rest of the mode. A host pointer may be left null, and its part is then
 * skipped or answered with a default.
 */
#include "game/port/speedrun_frame.h"

#include <cstdio>
#include <cstdlib>

#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "game/port/splits_timer_client.h"

namespace ambrel::speedrun {

namespace {
SplitsTimerSettings (*gSettingsQuery)() = nullptr;
FrameHost gHost;

constexpr int kFirstDebugKey = 6;  // F6
// Key k is F(6 + k) with scancode 63 + k, so F11 is k = 5 and scancode 68. This relies on the
// scancodes being consecutive.
constexpr int kFirstDebugScancode = 63;
constexpr int kDebugKeys = 6;  // F6 .. F11
constexpr int kFiveParts = 2;
constexpr int kLowBudlet = 1;
constexpr int kChallenge = 3;
constexpr int kSproutsPerPress = 10;
// Four characters packed with the first in the top byte: 0x756e3131.
constexpr std::uint32_t kSecretSafe = std::uint32_t('u') << 24 | std::uint32_t('n') << 16 | '1' << 8 | '1';
// Whether each key was down at the last look; a key acts only when it goes from up to down.
bool gKeyLatch[kDebugKeys] = {};

bool keyDown(int scancode) { return gHost.keyDown != nullptr && gHost.keyDown(scancode); }
int tutorialState() { return gHost.tutorial != nullptr ? gHost.tutorial() : -1; }
}  // namespace

void setSplitsTimerSettingsQuery(SplitsTimerSettings (*query)()) { gSettingsQuery = query; }
SplitsTimerSettings (*splitsTimerSettingsQuery())() { return gSettingsQuery; }

void setFrameHost(const FrameHost& host) { gHost = host; }
const FrameHost& frameHost() { return gHost; }

bool debugSwitchOn() {
    static const bool on = [] {
        const char* value = std::getenv("BUDLET_SR_DEBUG");
        // Only the first character is tested, so "01" counts as off just like "0".
        return value != nullptr && value[0] != '\0' && value[0] != '0';
    }();
    return on;
}

bool debugKeysOn() { return debugSwitchOn() && !(gHost.deterministic != nullptr && gHost.deterministic()); }

void debugKeysFrame(std::uint32_t nowMs) {
    for (int k = 0; k < kDebugKeys; ++k) {
        const bool down = keyDown(kFirstDebugScancode + k);
        const bool pressed = down && !gKeyLatch[k];
        // Updated before the early continue, so that a release is noted as well and the next press
        // counts again.
        gKeyLatch[k] = down;
        if (!pressed) continue;
        RunState& run = runState();
        const int tutorial = tutorialState();
        std::fprintf(stderr, "[SR debug] F%d (running=%d tutorial=%d)\n", kFirstDebugKey + k, run.running ? 1 : 0,
                     tutorial == 1 ? 1 : 0);
        switch (kFirstDebugKey + k) {
            case 6:
                requestDayEnd(nowMs);
                break;
            case 7:
                if (run.running && category() == kFiveParts) {
                    if (isActive()) handleShipPart(0);
                    // Raised even when the mode is off and no part was reported.
                    ++runState().partOffset;
                }
                break;
            case 8:
                if (run.running && isActive()) handleShipPart(kSecretSafe);
                break;
            case 9:
                if (run.running && category() == kChallenge) {
                    // Set ahead of the request, so that it already holds when the day-end request
                    // is taken.
                    run.challengeBypass = true;
                    requestDayEnd(nowMs);
                }
                break;
            case 10:
                if (run.running && category() == kLowBudlet) run.sprouts += kSproutsPerPress;
                break;
            case 11:
                // A state of -1 fails this test too, so the choice is never made without a player
                // state.
                if (tutorial == 1 && !(gHost.challengeMode != nullptr && gHost.challengeMode()) &&
                    gHost.skipTutorial != nullptr) {
                    gHost.skipTutorial();
                }
                break;
            default:
                break;
        }
    }
}

void frame() {
    // The client's upkeep runs even with the mode off, so that an existing client is disabled.
    const std::uint64_t runMs = elapsedMs();
    // Without an installed query the default settings apply, which have the timer off.
    const SplitsTimerSettings settings = gSettingsQuery != nullptr ? gSettingsQuery() : SplitsTimerSettings{};
    liveSplit::FrameState state;
    state.speedrunOn = isActive();
    state.liveSplitOn = settings.on;
    state.host = settings.host;
    state.port = settings.port;
    state.timing = runState().running;
    state.runMs = runMs;
    liveSplit::upkeep(state);
    if (isOff()) return;
    // One tick value serves both the hold and the debug keys, so their times agree within the
    // frame.
    const std::uint32_t now = tickMs();
    updateResetHold(gHost.resetHeld != nullptr && gHost.resetHeld(), now);
    if (debugKeysOn()) debugKeysFrame(now);
    if (gHost.drawOverlay != nullptr) gHost.drawOverlay();
}

}  // namespace ambrel::speedrun
