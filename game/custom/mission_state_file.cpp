/*
 * Names, reads and writes the text file of a mission's saved day. loadMissionState fetches the map
 * before it parses, because the map's load sets the fingerprint that the text is compared with.
 */
#include "game/custom/mission_state_file.h"

#include <cstdio>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_start.h"
#include "platform/file_tree.h"
#include "platform/files.h"

namespace ambrel {

std::string missionStatePath() {
    return userFolder() + "/saves/maps/" + missionId + "/" + (missionPlayers() == 2 ? "coop" : "solo") + ".txt";
}

bool loadMissionState(MissionState& state) {
    if (!missionPath.empty() || campaignZoneFlag) return false;
    const MapDef* map = missionMap();
    if (map == nullptr) return false;
    const std::optional<std::string> text = platform::readTextFile(missionStatePath());
    if (!text || !parseMissionState(*text, state)) return false;
    // Saved extra days count only when the whole mods item was read: 10 map days and 3 extra
    // accept day 13 and refuse day 14.
    const std::int32_t limit = map->days + (state.modifiersRecorded != 0 ? state.modifiers.extraDays : 0);
    return state.day > 1 && state.day <= limit;
}

bool saveMissionText(const std::string& path, const std::string& text) {
    const std::string folder = platform::parentDirectory(path);
    if (!folder.empty()) platform::createDirectories(folder);
    if (platform::replaceFile(path, text.data(), text.size())) return true;
    std::fprintf(stderr, "[mission] no se puede guardar en %s\n", path.c_str());
    return false;
}

}  // namespace ambrel
