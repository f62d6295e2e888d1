#pragma once
// The versus part-race menu: the goal, how to win and tips on the left, the arena and six match
// rules on the right. Its input step is vsOptionsInput; applyVersusOptions turns the options into
// the match rules when the game core sets up the day's stage. Main thread only.
#include <cstdint>
#include <vector>

#include "game/port/menus/vs_options_menu.h"

namespace ambrel::menu {

// The versus map list: the built-in arena first, then the community maps (installed by the
// custom maps; without them only the built-in arena).
inline std::vector<VsMapEntry> (*scanVersusMaps)() = nullptr;

// Row 0 and the map index; selects the last entry whose id equals vsMap (else the first) and
// writes that entry's id back to vsMap.
void openPartRace();
std::int32_t partRaceResult();
void drawPartRace();
void applyVersusOptions();

// The option tables of rows 1..6 (index clamped into each table).
float vsDurationSeconds(int index);
bool vsRocketSiege(int index);
float vsRocketHitPoints(int index);
float vsBigPartSeconds(int index);
int vsBudletPerPlayer(int index);
float vsPelletSeconds(int index);

}  // namespace ambrel::menu
