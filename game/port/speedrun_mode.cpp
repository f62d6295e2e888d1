#include "game/port/speedrun_mode.h"

#include <SDL.h>

#include "game/port/speedrun_records.h"
#include "game/port/speedrun_timer.h"
#include "game/port/splits_timer_client.h"

namespace ambrel::speedrun {

namespace {
bool gActive = false;
bool gRestartRequest = false;
// The reset action's hold: when it began (0 while not held), whether a hold may trigger, and a
// completed hold with its time.
std::uint32_t gHoldStart = 0;
bool gHolding = false;  // a hold is timed from gHoldStart; SDL's ticks may well be 0 then
bool gHoldArmed = true;
bool gResetTrigger = false;
std::uint32_t gResetTriggerTime = 0;
constexpr std::uint32_t kHoldMs = 999;         // held longer than this triggers
constexpr std::uint32_t kTriggerLifeMs = 499;  // a trigger older than this is dropped
int gCategory = 0;
int (*gCategoryQuery)() = nullptr;
constexpr int kLastCategory = 3;  // the 200-creature challenge

void sendReset() {
    const char* lines[] = {"reset"};
    liveSplit::send(lines, 1);
}
}  // namespace

bool isActive() { return gActive; }
bool isOff() { return !gActive; }
// Every change of the mode clears the run; turning it on loads the category's records.
void setActive(bool on) {
    if (runState().running) sendReset();
    clearRun();
    gActive = on;
    if (on) readRecords();
}

int category() {
    const int stored = gCategoryQuery != nullptr ? gCategoryQuery() : gCategory;
    return stored >= 0 && stored <= kLastCategory ? stored : 0;
}
void setCategory(int category) { gCategory = category; }
void setCategoryQuery(int (*query)()) { gCategoryQuery = query; }
int (*categoryQuery())() { return gCategoryQuery; }
bool isChallengeCategory() { return gActive && category() == kLastCategory; }

void updateResetHold(bool held, std::uint32_t nowMs) {
    if (!held) {
        gHoldArmed = true;
        gHolding = false;
        return;
    }
    if (!gHolding) {
        gHolding = true;
        gHoldStart = nowMs;
    }
    if (gHoldArmed && nowMs - gHoldStart > kHoldMs) {
        gResetTrigger = true;
        gResetTriggerTime = nowMs;
        gHoldArmed = false;
    }
}

std::int64_t resetHoldMs(std::uint32_t nowMs) {
    if (!gHolding || !gHoldArmed) return -1;
    return static_cast<std::int64_t>(nowMs - gHoldStart);
}

bool takeResetTrigger(std::uint32_t nowMs) {
    if (!gActive || !gResetTrigger) return false;
    gResetTrigger = false;
    if (nowMs - gResetTriggerTime > kTriggerLifeMs) return false;
    gRestartRequest = true;
    clearRun();
    sendReset();
    return true;
}

void requestRestart() { gRestartRequest = true; }

void requestDayEnd(std::uint32_t nowMs) {
    runState().dayEndRequest = true;
    runState().dayEndRequestMs = nowMs;
}

bool takeDayEndRequest(std::uint32_t nowMs) {
    RunState& run = runState();
    const bool request = run.dayEndRequest;
    run.dayEndRequest = false;
    return gActive && request && nowMs - run.dayEndRequestMs <= kTriggerLifeMs;
}

// The short interface timings (the reset hold, the trigger windows): SDL's millisecond ticks.
std::uint32_t tickMs() { return SDL_GetTicks(); }
bool takeRestartRequest() {
    const bool request = gRestartRequest;
    gRestartRequest = false;
    return request && gActive;
}

}  // namespace ambrel::speedrun
