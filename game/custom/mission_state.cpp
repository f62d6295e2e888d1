#include "game/custom/mission_state.h"

#include <cinttypes>
#include <cstdio>

#include "game/custom/campaign_slots.h"
#include "game/custom/custom_map_run_state.h"

namespace ambrel {

MissionState currentMissionState;
std::uint64_t missionMapFingerprint = 0;
MissionModifiers missionModifiers;

MissionState captureMissionState() { return currentMissionState; }

namespace {

std::string flagText(const std::vector<std::uint8_t>& flags) {
    std::string text;
    for (std::uint8_t f : flags) text += f != 0 ? '1' : '0';
    return text;
}

template <typename T>
std::string numberList(const T* values, std::size_t count, const char* between) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : between) + std::to_string(values[i]);
    return text;
}

}  // namespace

std::string missionStateText(char separator) {
    const MissionState& s = currentMissionState;
    std::string text;
    const auto item = [&](const char* key, const std::string& value) {
        text += key;
        text += '=';
        text += value;
        text += separator;
    };
    char fingerprint[17];
    std::snprintf(fingerprint, sizeof fingerprint, "%016" PRIx64, missionMapFingerprint);
    item("map", fingerprint);
    item("day", std::to_string(s.day));
    item("parts", flagText(s.parts));
    item("pellets", flagText(s.pellets));
    item("objects", flagText(s.objects));
    item("triggers", flagText(s.triggers));
    item("onions", numberList(s.onionTotals, 3, " "));
    item("onst", numberList(s.onionStages, 9, " "));
    item("found", numberList(s.onionFound, 3, " "));
    item("dead", numberList(s.enemyDeathDays.data(), s.enemyDeathDays.size(), ","));
    item("tcount", numberList(s.triggerCounts.data(), s.triggerCounts.size(), ","));
    const MissionModifiers& m = campaignZoneFlag ? campaignRunModifiers : missionModifiers;
    item("mods", std::to_string(m.enemyHealth) + " " + std::to_string(m.extraDays) + " " + (m.noLosses ? "1" : "0") +
                     " " + std::to_string(m.carrySpeed));
    std::string states;
    for (std::size_t i = 0; i < s.objectStates.size(); ++i) {
        if (s.objectStates[i].empty()) continue;
        states += (states.empty() ? "" : ",") + std::to_string(i) + ":" + s.objectStates[i];
    }
    item("ostate", states);
    if (!s.generatorCache.empty()) item("gcache", s.generatorCache);
    return text;
}

}  // namespace ambrel
