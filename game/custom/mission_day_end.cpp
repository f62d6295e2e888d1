/*
 * Closes a day by summing the night's Budlet per colour and then taking one of two paths. A
 * campaign zone's day is merged into the campaign slot, which is written to disk before its ending
 * rule chooses the result. A plain mission fails when the Onions are empty, is won or lost on its
 * last day, and otherwise stores the counts, advances the day and saves. Both paths leave a result
 * in missionOutcome(), and that result is what makes a second call for the same day do nothing.
 */
#include "game/custom/mission_day_end.h"

#include <algorithm>
#include <cstdio>

#include "game/custom/campaign_catalogue.h"
#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_end.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_start.h"
#include "game/custom/mission_state.h"
#include "game/custom/mission_state_file.h"

namespace ambrel {

namespace {

// The zone's day goes into the campaign's slot, which is saved; the campaign's day advances.
void endCampaignDay(const std::int32_t (&stages)[9], const std::int32_t (&totals)[3]) {
    MissionOutcome& shown = missionOutcome();
    const MissionState& s = currentMissionState;
    const std::string state = missionStateText(';');
    std::vector<std::string> partsToday;
    if (missionMapState == kMissionLoaded && missionMapDef != nullptr) {
        const std::vector<MapDef::Part>& parts = missionMapDef->storyParts;
        // Flag i in the state belongs to story part i of the map, so the walk stops at the shorter
        // list. Two parts with the same id are noted once.
        for (std::size_t i = 0; i < parts.size() && i < s.parts.size(); ++i) {
            const std::string id = shipPartId(parts[i].part);
            if (s.parts[i] != 0 && std::find(partsToday.begin(), partsToday.end(), id) == partsToday.end()) {
                partsToday.push_back(id);
            }
        }
    }
    LoadedCampaign& current = loadedCampaign();
    // Without a loaded campaign there is no slot to write, but the day still needs a result.
    if (!current.loaded) {
        shown.campaignEnding = -1;
        if (shown.result < 0) endMission(kMissionDayEnded, 0);
        return;
    }
    const CampaignEntry& entry = current.entry;
    const Campaign& c = entry.campaign;
    CampaignSlot& slot = current.slot;
    // The slot may name a zone the campaign does not have: the start zone stands in, then the
    // first zone. With no zones at all, the slot's own name stays the key for the progress.
    int zone = c.zoneIndex(slot.zone);
    if (zone < 0) zone = c.startZoneIndex();
    if (zone < 0) zone = 0;
    const std::string zoneId = c.zones.empty() ? slot.zone : c.zones[static_cast<std::size_t>(zone)].id;
    ZoneProgress& z = slot.zones[zoneId];
    z.state = state;
    z.visited = true;
    if (static_cast<std::size_t>(zone) < entry.zones.size()) z.fingerprint = entry.zones[std::size_t(zone)].fingerprint;
    // Progress only grows: a completed zone stays completed on a later day that misses the goal,
    // and the medal keeps the better of old and new, with -1 (none) below all three medals.
    if (shown.zoneGoalReached) z.completed = true;
    z.medal = std::max(z.medal, shown.medal);
    for (int colour = 0; colour < 3; ++colour) {
        // Marked before `kept` is read, so an Onion found today already keeps its Budlet tonight.
        // A colour without its Onion is stored as 0 in the total and in each stage.
        if (s.onionFound[colour] != 0) slot.onions[colour] = true;
        const bool kept = slot.onions[colour];
        slot.budlet[colour] = kept ? totals[colour] : 0;
        for (int stage = 0; stage < 3; ++stage)
            slot.budletStages[colour][stage] = kept ? stages[colour * 3 + stage] : 0;
    }
    for (const std::string& id : partsToday) {
        if (std::find(slot.parts.begin(), slot.parts.end(), id) == slot.parts.end()) slot.parts.push_back(id);
    }
    slot.started = true;
    shown.diaryText.clear();
    // Diary entries the slot has no mark for yet start as '0', not shown.
    slot.diary.resize(c.diary.size(), '0');
    const bool spanish = missionLanguageSpanish != nullptr && missionLanguageSpanish();
    for (std::size_t i = 0; i < c.diary.size(); ++i) {
        const CampaignDiaryEntry& d = c.diary[i];
        // Day 0 and an empty zone match any day or zone. The test uses the day just played, so it
        // has to come before the slot's day is advanced.
        if (slot.diary[i] == '1' || (d.day != 0 && d.day != slot.day) || (!d.zone.empty() && d.zone != slot.zone)) {
            continue;
        }
        slot.diary[i] = '1';
        shown.diaryText = !spanish && !d.textEn.empty() ? d.textEn : d.text;
        break;  // one entry a night
    }
    ++slot.day;
    // The zone's mission day stays 1; the result line counts the campaign's days.
    shown.day = slot.day;
    // Zones and progress are worked out from the slot, so today's parts, medal and completion must
    // already be in it.
    current.newZones = unlockCampaignZones(entry, slot);
    current.progress = campaignProgress(slot);
    // The campaign's own ending rule, with the modifiers' extra days added to a day limit it has.
    Campaign ending = c;
    // Changed on a copy, so the loaded campaign keeps its own limit: a limit of 20 with 5 extra
    // days is judged as 25, and a limit of 0 gains nothing.
    if (c.endingDayLimit > 0) ending.endingDayLimit = c.endingDayLimit + slot.mods.extraDays;
    slot.ending = ending.endingState(current.progress, entry.partTotal);
    writeCampaignSlot(campaignSlotPath(entry, current.slotIndex), slot);
    std::int32_t kept = 0;
    for (const std::int32_t count : slot.budlet) kept += count;
    std::fprintf(stderr, "[campaign] fin del día %d en %s: %zu piezas, %d Budlet, %zu zonas nuevas%s\n", slot.day - 1,
                 slot.zone.c_str(), slot.parts.size(), kept, current.newZones.size(),
                 slot.ending == 1   ? " - CAMPAÑA COMPLETADA"
                 : slot.ending == 0 ? " - SIN DÍAS"
                                    : "");
    shown.campaignEnding = slot.ending;
    if (shown.result >= 0) return;
    if (slot.ending == 1) {
        endMission(kMissionComplete, 0);
    } else if (slot.ending == 0) {
        endMission(kMissionFailed, kFailOutOfTime);
    } else {
        endMission(kMissionDayEnded, 0);
    }
}

}  // namespace

void endMissionDay(const std::int32_t (&stages)[9], std::int32_t lost) {
    MissionOutcome& shown = missionOutcome();
    if (!missionActive() || shown.result >= 0) return;
    std::int32_t totals[3] = {0, 0, 0};
    for (int colour = 0; colour < 3; ++colour) {
        for (int stage = 0; stage < 3; ++stage) totals[colour] += stages[colour * 3 + stage];
    }
    shown.stats.lostAtSunset = lost;
    // The totals are ordered blue, red, yellow; these are stored as red, yellow, blue.
    shown.stats.safe = {totals[1], totals[2], totals[0]};
    if (campaignZoneFlag) {
        endCampaignDay(stages, totals);
        return;
    }
    // Comes after the campaign branch, so an empty night does not fail a zone, and before the
    // last-day test, so even a survival mission is lost with empty Onions.
    if (totals[0] + totals[1] + totals[2] == 0) {
        failMission(kFailNoBudlet);
        return;
    }
    MissionState& s = currentMissionState;
    const MapDef* map = missionMapState == kMissionLoaded ? missionMapDef : nullptr;
    const std::int32_t days = map != nullptr ? map->days : 1;
    // With 3 days and 1 extra, day 3 still carries on and day 4 is the last. Without a loaded map
    // the mission counts as one day long.
    if (s.day >= days + missionModifiers.extraDays) {
        // Reaching the last sunset is itself the goal of a survival mission; with any other
        // objective, an open result here means time ran out.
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
    // This is the day to come: after the first day it shows 2.
    shown.day = s.day;
    std::fprintf(stderr, "[mission] día %d: %s\n", s.day, "fin del día");
}

}  // namespace ambrel
