#include "game/custom/mission_day_end.h"

#include <algorithm>
#include <cstdio>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_end.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_state.h"
#include "game/custom/mission_state_file.h"

namespace ambrel {

void endMissionDay(const std::int32_t (&stages)[9], std::int32_t lost) {
    MissionOutcome& shown = missionOutcome();
    if (!missionActive() || shown.result >= 0) return;
    std::int32_t totals[3] = {0, 0, 0};
    for (int colour = 0; colour < 3; ++colour) {
        for (int stage = 0; stage < 3; ++stage) totals[colour] += stages[colour * 3 + stage];
    }
    shown.stats.lostAtSunset = lost;
    shown.stats.safe = {totals[1], totals[2], totals[0]};
    if (campaignZoneFlag) {
        // The zone's progress goes to the campaign's slot with the campaign's day end.
        shown.campaignEnding = -1;
        endMission(kMissionDayEnded, 0);
        return;
    }
    if (totals[0] + totals[1] + totals[2] == 0) {
        failMission(kFailNoBudlet);
        return;
    }
    MissionState& s = currentMissionState;
    const MapDef* map = missionMapState == kMissionLoaded ? missionMapDef : nullptr;
    const std::int32_t days = map != nullptr ? map->days : 1;
    if (s.day >= days + missionModifiers.extraDays) {
        const bool survive = map != nullptr && map->objective == kObjectiveSurvive;
        if (survive) {
            endMission(kMissionComplete, 0);
        } else {
            endMission(kMissionFailed, kFailOutOfTime);
        }
        return;
    }
    std::copy_n(totals, 3, s.onionTotals);
    std::copy_n(stages, 9, s.onionStages);
    ++s.day;
    if (missionPath.empty()) saveMissionText(missionStatePath(), missionStateText('\n'));
    shown.result = kMissionDayEnded;
    shown.failReason = 0;
    shown.secondsSinceResult = 0.0f;
    shown.bannerSeconds = 0.0f;
    shown.promptUp = true;
    shown.day = s.day;
    std::fprintf(stderr, "[mission] día %d: %s\n", s.day, "fin del día");
}

}  // namespace ambrel
