#include "game/port/speedrun_frame.h"

#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "game/port/splits_timer_client.h"

namespace ambrel::speedrun {

namespace {
SplitsTimerSettings (*gSettingsQuery)() = nullptr;
}

void setSplitsTimerSettingsQuery(SplitsTimerSettings (*query)()) { gSettingsQuery = query; }
SplitsTimerSettings (*splitsTimerSettingsQuery())() { return gSettingsQuery; }

void frame() {
    const SplitsTimerSettings settings = gSettingsQuery != nullptr ? gSettingsQuery() : SplitsTimerSettings{};
    liveSplit::FrameState state;
    state.speedrunOn = isActive();
    state.liveSplitOn = settings.on;
    state.host = settings.host;
    state.port = settings.port;
    state.timing = runState().running;
    state.runMs = elapsedMs();
    liveSplit::upkeep(state);
}

}  // namespace ambrel::speedrun
