#include "game/world/flow/mode_state.h"

#include "game/world/flow/game_flow.h"
#include "src/sysBrisel/heap_new.h"
#include "src/sysBrisel/run_mode_queries.h"

ModeState* IntroGameModeState::update(std::uint32_t& flags) {
    flags = 0;
    return ambrel::heapObject<RunningModeState>(section);
}

ModeState* RunningModeState::update(std::uint32_t& flags) {
    GameFlow& flow = gameflow();
    flags = modeflags::kSimulate | modeflags::kClock | modeflags::kCountdown;
    // The clock reaching the day's end hour requests the day end (never during a mission).
    const float endHour = flow.parameters != nullptr ? flow.parameters->dayEndHour.value : 19.0f;
    if (!ambrel::runModeQueries.mission() && flow.dayEnding == 0 && flow.timeOfDay >= endHour) {
        flow.pauseAllowed = 0;
        flow.dayEndRequested = 1;
    }
    if (flow.dayEndRequested != 0 && flow.overlayOpen == 0) {
        flow.dayEnding = 1;
        flow.dayEndRequested = 0;
    }
    return this;
}
