/*
 * Records how a day ended. endMission() first fills the shown outcome; a day that merely ended
 * stops there, while a won or failed mission goes on to its medal, its records and the removal of
 * its saved day. Records are small key=value files read one key at a time, so a missing file or
 * line simply gives the default. The menu's choice waits in the same outcome until
 * takeMissionEndAction() hands it over.
 */
#include "game/custom/mission_end.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_day_rules.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_start.h"
#include "game/custom/mission_state.h"
#include "game/custom/mission_state_file.h"
#include "platform/files.h"

namespace ambrel {

namespace {

// Enough for the four lines: 27 fixed characters, at most 11 for each 32-bit number and the
// terminator make 72.
constexpr std::size_t kRecordsBytes = 128;

// A mission given by a path (the map maker's test run) keeps neither records nor a saved day.
bool fromPath() { return !missionPath.empty(); }

const char* resultWord(std::int32_t result, std::int32_t reason) {
    if (result == kMissionDayEnded) return "fin del día";
    if (result != kMissionFailed) return "cumplida";
    return reason != kFailOutOfTime ? "fallida: sin Budlet" : "fallida: se acabó el tiempo";
}

void storeWin(MissionOutcome& shown) {
    const std::int32_t day = currentMissionState.day;
    const MissionRecords old = readMissionRecords(missionId, missionPlayers());
    // A first win is not a new record, since there is nothing to beat. Stored days of 0 mean none
    // are known, so they are not compared.
    shown.newRecord =
        old.wins > 0 && (shown.medal > old.medal || missionScore() > old.budlet || (old.days != 0 && day < old.days));
    char text[kRecordsBytes];
    // Each value keeps its own best, so they can come from different wins: medal 1, 40 Budlet and
    // 3 days followed by medal 2, 35 and 4 days stores 2, 40 and 3.
    std::snprintf(text, sizeof text, "wins=%d\nmedal=%d\nbudlet=%d\ndays=%d\n", old.wins + 1,
                  std::max(old.medal, shown.medal), std::max(old.budlet, missionScore()),
                  old.days == 0 ? day : std::min(old.days, day));
    saveMissionText(missionRecordsPath(missionId, missionPlayers()), text);
}

}  // namespace

bool missionEnded() { return missionOutcome().result >= 0; }

void endMission(std::int32_t result, std::int32_t reason) {
    MissionOutcome& shown = missionOutcome();
    shown.result = result;
    shown.failReason = reason;
    shown.secondsSinceResult = 0.0f;
    shown.bannerSeconds = 0.0f;
    shown.promptUp = true;
    const std::int32_t day = currentMissionState.day;
    if (result == kMissionDayEnded) {
        std::fprintf(stderr, "[mission] día %d: %s\n", day, resultWord(result, reason));
        return;
    }
    if (result == kMissionComplete && !campaignZoneFlag) {
        // Must be set before storeWin(), which compares it with the stored one. A campaign zone
        // gets its medal from completeZone() instead.
        shown.medal = medalFor(missionScore());
        if (!fromPath()) storeWin(shown);
    }
    std::fprintf(stderr, "[mission] día %d: %s\n", day, resultWord(result, reason));
    if (!fromPath() && !campaignZoneFlag) platform::removeFile(missionStatePath());
}

void failMission(std::int32_t reason) { endMission(kMissionFailed, reason); }

std::string missionRecordsPath(const std::string& mapId, int players) {
    const bool mods = !(missionModifiers == MissionMods{});
    return userFolder() + "/saves/maps/" + mapId + "/" + (players == 2 ? "coop" : "solo") + (mods ? "-mods" : "") +
           "-records.txt";
}

std::int32_t readRecordValue(const std::string& path, const std::string& key, std::int32_t fallback) {
    const std::optional<std::string> text = platform::readTextFile(path);
    if (!text) return fallback;
    std::istringstream lines(*text);
    const std::string prefix = key + "=";
    for (std::string line; std::getline(lines, line);) {
        // The prefix includes the equals sign, so a key does not match a longer one that begins
        // the same way.
        if (line.compare(0, prefix.size(), prefix) == 0) {
            // Text that is not a number gives 0 here, not the fallback.
            return static_cast<std::int32_t>(std::strtol(line.c_str() + prefix.size(), nullptr, 10));
        }
    }
    return fallback;
}

MissionRecords readMissionRecords(const std::string& mapId, int players) {
    const std::string path = missionRecordsPath(mapId, players);
    const MissionRecords none;
    return MissionRecords{readRecordValue(path, "wins", none.wins), readRecordValue(path, "medal", none.medal),
                          readRecordValue(path, "budlet", none.budlet), readRecordValue(path, "days", none.days)};
}

void setMissionEndAction(std::int32_t action) { missionOutcome().endAction = action; }

std::int32_t takeMissionEndAction() {
    MissionOutcome& shown = missionOutcome();
    if (!missionActive() || shown.result < 0 || shown.endActionDelivered) return 0;
    // Asking before a choice is made returns 0 without using up the delivery, so this can be
    // called each frame.
    if (shown.endAction != 0) shown.endActionDelivered = true;
    return shown.endAction;
}

void retryMissionDay() {
    // Put back after the start, so the retry keeps these modifiers whatever starting a day does to
    // them.
    const MissionMods kept = missionModifiers;
    startMissionDay(false);
    missionModifiers = kept;
}

}  // namespace ambrel
