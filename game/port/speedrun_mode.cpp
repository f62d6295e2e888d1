#include "game/port/speedrun_mode.h"

#include "game/port/speedrun_timer.h"

namespace ambrel::speedrun {

namespace {
bool gActive = false;
bool gRestartRequest = false;
int gCategory = 0;
constexpr int kLastCategory = 3;  // the 200-creature challenge
}  // namespace

bool isActive() { return gActive; }
// Every change of the mode clears the run.
void setActive(bool on) {
    clearRun();
    gActive = on;
}

int category() { return gCategory >= 0 && gCategory <= kLastCategory ? gCategory : 0; }
void setCategory(int category) { gCategory = category; }
bool isChallengeCategory() { return gActive && category() == kLastCategory; }

void requestRestart() { gRestartRequest = true; }
bool takeRestartRequest() {
    const bool request = gRestartRequest;
    gRestartRequest = false;
    return request && gActive;
}

}  // namespace ambrel::speedrun
