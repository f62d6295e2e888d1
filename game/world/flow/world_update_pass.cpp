#include "game/world/flow/world_update_pass.h"

#include "game/screens/movie_player.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/creatures/budl_mgr.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/items/player_state.h"
#include "src/sysBrisel/system.h"
#include "src/sysBrisel/update_mgr.h"

namespace {

constexpr int kQuarterSound = 29;
constexpr int kHalfSound = 21;
constexpr int kThreeQuarterSeRow = 299;
constexpr int kHalfDayDemoFlag = 31;
constexpr int kHoursPerDay = 24;

void advanceClock(GameFlow& flow, std::uint32_t modeFlags) {
    const bool movie = flow.moviePlayer != nullptr && flow.moviePlayer->playing != 0;
    const bool tutorial = playerState != nullptr && playerState->inTutorial();
    if (movie || (modeFlags & modeflags::kClock) == 0 || tutorial || flow.secondsPerHour <= 0.0f) return;
    flow.secondsIntoHour += gsys->frameDt;
    if (flow.secondsIntoHour >= flow.secondsPerHour) {
        flow.secondsIntoHour -= flow.secondsPerHour;
        flow.hour = flow.hour + 1 >= kHoursPerDay ? 0 : flow.hour + 1;
    }
    flow.minute = static_cast<int>(60.0f / flow.secondsPerHour * flow.secondsIntoHour);
    flow.timeOfDay = static_cast<float>(flow.hour) + flow.secondsIntoHour / flow.secondsPerHour;
    float advanced = flow.timeOfDay - flow.previousTimeOfDay;
    if (advanced < 0.0f) advanced += static_cast<float>(kHoursPerDay);
    flow.hourStep = advanced;
    flow.previousTimeOfDay = flow.timeOfDay;
}

// At most one of the quarter, half and three-quarter signals per frame.
void daySignals(GameFlow& flow, GameCoreSection& core) {
    if (flow.parameters == nullptr) return;
    const int start = static_cast<int>(flow.parameters->dayStartHour.value);
    const int end = static_cast<int>(flow.parameters->dayEndHour.value);
    const int span = end - start;
    const int quarter = span / 4;
    const int half = span / 2;
    const int h = flow.hour;
    if (core.quarterDaySignal == 0 && h >= start + quarter) {
        core.quarterDaySignal = 1;
        gamecore::playSystemSe(kQuarterSound);
    } else if (core.halfDaySignal == 0 && h >= start + half) {
        core.halfDaySignal = 1;
        gamecore::playSystemSe(kHalfSound);
        if (playerState != nullptr && !playerState->demoFlags.isSet(kHalfDayDemoFlag)) {
            playerState->demoFlags.setFlagOnly(kHalfDayDemoFlag);
            if (flow.gameInterface != nullptr) flow.gameInterface->message(0, kHalfDayDemoFlag);
        }
    } else if (core.threeQuarterDaySignal == 0 && h >= start + 3 * quarter) {
        core.threeQuarterDaySignal = 1;
        gamecore::playSeTableRow(kThreeQuarterSeRow);
    }
}

}  // namespace

void worldUpdatePass(NewBudlGameSetupSection& section) {
    GameFlow& flow = gameflow();
    if (flow.overlayOpen == 0 && flow.paused == 0) {
        advanceClock(flow, section.modeFlags);
        section.Node::update();
    }
    GameCoreSection* core = section.gameCore;
    if (core == nullptr || (section.modeFlags & modeflags::kSimulate) == 0) return;
    daySignals(flow, *core);
    for (UpdateMgr* table : GameCoreSection::updateTables) {
        if (table != nullptr) table->nextSlot();
    }
    if (flow.overlayOpen != 0) return;
    if (naviMgr != nullptr) naviMgr->update();
    if (flow.paused != 0) return;
    if (budlMgr != nullptr) budlMgr->update();
}
