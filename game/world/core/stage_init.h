#pragma once
// The preparation of one day on one stage: which generator files feed the day, the route graph,
// the Budl pool, the resources the day needs, the generators run in a fixed order, the captains at
// their start and the statistics of the day's start. Called once per day by the main-game section
// after it built the game core and before the first frame.
class BBudlInfMgr;
class GameCoreSection;
class MapMgr;
class Navi;
struct Vector3f;

void initStage(GameCoreSection& core);

// The stage's buried Budlets come back as sprouts (on the ground under their record when there is
// a map); each restored record goes back to the free list, one without room for its sprout stays.
void restoreBuriedSprouts(BBudlInfMgr& records, MapMgr* map);

// The generators' placement of the first captain at a file's start (position, facing in radians).
bool placeFirstCaptain(const Vector3f& position, float facing);
