#pragma once
// What the game asks while a mission map or campaign zone is played (the mode flags, the day's
// Onions, Budlet, ship level, returning enemies, map settings, objective) and the calls through
// which it reports progress into the mission state. Every query answers a default (0, false,
// empty text, -1 for music) when no mission map is loaded or an index is out of range. Main
// thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel {

struct MapDef;

// The next game (and the current one, until it is quit) is a mission or a campaign zone.
bool missionMode();
void setMissionMode(bool on);
// At the set-up of the game core: the mode chosen becomes the active flag.
void beginMissionPlay();
// A mission or campaign zone is being played.
bool missionActive();
void setMissionActive(bool on);
// Leaves mission play (the game mode is quit).
void endMissionPlay();
// The mission being set up or played is a zone of the loaded campaign.
bool campaignZoneActive();

// The loaded and accepted mission map (or campaign zone map), or null.
const MapDef* loadedMissionMap();

// Area index whose music plays (0 practice .. 4 last), or -1 for the stage's own.
std::int32_t customMapMusic();
float missionStartHour(float defaultHour);
float missionEndHour(float defaultHour);
// Budlet of a colour (0 blue, 1 red, 2 yellow) to place beside the captains at the start of the day.
std::int32_t missionStartBudlet(std::int32_t colour);

struct MissionOnion {
    std::int32_t colour = 0;
    float x = 0.0f, z = 0.0f;
    std::int32_t stored[3] = {0, 0, 0};  // leaf, bud, flower
    bool buried = false;                 // still to be found
};
std::vector<MissionOnion> missionOnions();
// Ship repair level 0..5.
std::int32_t missionShipLevel();

// Per element of the map's lists, by index.
bool missionPartCollected(int index);
bool missionPelletDelivered(int index);
bool missionObjectDone(int index);
const std::string& missionObjectState(int index);
// Whether enemy `index` is placed today; an enemy that comes back has its death day cleared.
bool missionEnemyPlacedToday(int index);
void setMissionObjectDone(int index);
void setMissionObjectState(int index, const std::string& text);
std::string& missionGeneratorCache();
void setMissionGeneratorCache(const std::string& text);
void recordMissionEnemyDeath(int index);
// A ship part delivered to the ship, a pellet entered into its Onion: the first map entry with the
// id not yet marked is marked.
void recordMissionPart(std::uint32_t partId);
void recordMissionPellet(std::uint32_t pelletId);
// The day's Budlet gained (over the three colours) and enemies defeated, while the result is open.
void recordMissionDayCounts(std::int32_t budletGained, std::int32_t enemiesDefeated);

std::int32_t missionObjectiveTotal();
std::int32_t missionObjectiveDone();

// What the mission update last wrote for the objective (its Budlet count, living bosses of the
// map's enemies, living wave-spawned enemies), and the day's counts recorded.
struct MissionTickCounts {
    std::int32_t budlet = 0;
    std::int32_t bossesAlive = 0;
    std::int32_t waveEnemiesAlive = 0;
    std::int32_t budletGained = 0;
    std::int32_t enemiesDefeated = 0;
};
extern MissionTickCounts missionTickCounts;

}  // namespace ambrel
