#pragma once
// What lives on a custom map, created at the end of the stage start once the captains stand: the
// versus arena's Onions, Budlets, rockets, gates and pieces, a mission's Onions, Budlets, ship and
// parts, and on both the map's pellets, guards, enemies and constructions. The lists the day's
// rules watch are filled here.
#include <cstdint>
#include <vector>

class Creature;
class MapMgr;

// The stage file the versus arena (and the missions) are played on.
constexpr const char* kArenaStageFile = "stages/vsarena.ini";
bool isArenaStage(const char* stageFile);

struct MapIndexed {
    std::int32_t index = 0;
    Creature* object = nullptr;
};
// The lists of the day (emptied at every set-up).
struct MissionLists {
    std::vector<MapIndexed> enemies;
    std::vector<MapIndexed> bosses;
    std::vector<MapIndexed> constructions;
    std::vector<Creature*> rescue;   // Onions that must be found
    std::vector<Creature*> spawned;  // enemies made by triggers
    bool bannerFocus = false;
};
MissionLists& missionLists();

// The custom map's needs at the stage start: the pellets, enemy kinds and pieces the day loads.
void registerCustomMapNeeds(bool arena);
// Places the captains on the map's points and creates everything; `arena` for the versus arena,
// else the mission map.
void populateCustomMap(MapMgr* map, bool arena);
void setupVersusArena(MapMgr* map);
void setupMissionMap(MapMgr* map);
void createMapPellets(MapMgr* map);
void createMapObjects(MapMgr* map);
// The object's state as the mission last saved it; nothing outside missions or for a bad text.
void applyMissionObjectState(Creature& object, int mapIndex);
// Where Budlet i of colour c stands around its leader: versus rows of five, mission columns.
void versusBudletPlace(float lx, float lz, int colour, int row, float& x, float& z);
void missionBudletPlace(float lx, float lz, int colour, int i, float& x, float& z);
