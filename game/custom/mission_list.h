#pragma once
// The missions the custom-maps menu offers (the catalogue's maps for one or two players, with
// each one's best record), the mission request the menu and the zones make, and the share-pack
// imports of the menu. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"

namespace ambrel {

// A mission's best record for a player count.
struct MissionRecord {
    std::int32_t wins = 0;    // above 0: done
    std::int32_t medal = -1;  // 0 bronze, 1 silver, 2 gold, other: done without a medal
    std::int32_t budlet = 0;
    std::int32_t days = 0;
};
// The records come with the missions' results; until those install a source, nothing is done.
inline MissionRecord (*missionRecordSource)(const MissionEntry& mission, int players) = nullptr;
MissionRecord missionRecord(const MissionEntry& mission, int players);

// The menu's list: 1 lists the solo missions, 2 the co-op ones.
extern std::int32_t missionMenuPlayers;
const std::vector<MissionEntry>& missionMenuList();
const std::vector<MissionRecord>& missionMenuRecords();
// Rescans the campaigns when asked or never scanned, then keeps the catalogue's maps with the
// players' mode (and the maps outside user/maps/vs that failed to load), with their records.
void rebuildMissionList(bool rescan);

// Installs one share pack into the user folder; `display` is the new folder's name, or the
// pack's file name, ": " and the reason.
bool importPackFile(const std::string& packPath, std::string& display);
// Installs every waiting pack of user/import (".ambrelpack" or ".zip"), marking each file
// ".imported" or ".failed"; the installed and failed names, ", "-separated.
void importWaitingPacks(std::string& installed, std::string& failed);

// Selects a mission map (its catalogue id, or a path given by a campaign zone) for the players:
// a new selection to load.
void requestMission(const std::string& id, const std::string& path, bool campaignZone, int players);
// The day of the requested mission's saved progress (0: none); the missions' state file installs
// the source.
inline std::int32_t (*savedMissionDaySource)() = nullptr;
std::int32_t savedMissionDay();

}  // namespace ambrel

namespace ambrel::customMaps {

// The settings overlay's share-pack import: what was imported, or why not, in `message`.
bool importSharePack(const std::string& path, std::string& message);

}  // namespace ambrel::customMaps
