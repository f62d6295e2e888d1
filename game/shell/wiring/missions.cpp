// The missions' seams: the custom maps menu's and the command line's day start, a campaign zone's
// start, the saved day and best records the mission menu shows, the result menu's end action and
// the language of the map reader's messages.
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_end.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_start.h"
#include "game/custom/mission_state_file.h"
#include "game/port/menus/modifiers_page.h"
#include "game/shell/settings/settings_language.h"
#include "game/shell/wiring/wiring.h"

namespace ambrel::shell {

namespace {

constexpr std::uint8_t kSpanish = 3;  // the port's language code of es

// The day the mission menu offers to continue; 0 when no saved day can be.
std::int32_t savedDay() {
    if (missionMap() == nullptr) return 0;
    MissionState saved = captureMissionState();
    return loadMissionState(saved) ? saved.day : 0;
}

// A mission's best results as the mission list shows them, for the active modifiers.
MissionRecord bestRecord(const MissionEntry& mission, int players) {
    const MissionRecords r = readMissionRecords(mission.id, players);
    return MissionRecord{r.wins, r.medal, r.budlet, r.days};
}

}  // namespace

void wireMissions() {
    menu::startMissionDay = startMissionDay;
    missionDayStarter = startMissionDay;
    // A campaign zone chosen on the zone map starts as a mission day of its map.
    startZoneMission = startZoneMissionDay;
    savedMissionDaySource = savedDay;
    missionRecordSource = bestRecord;
    // The result menu's choice waits for the mode states.
    missionEndOptionTaker = setMissionEndAction;
    missionLanguageSpanish = [] { return settings::cachedLanguage() == kSpanish; };
}

}  // namespace ambrel::shell
