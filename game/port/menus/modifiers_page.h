#pragma once
// The modifiers page of the custom-maps menu: enemy health, extra days, carry speed and, for a
// mission, no losses; confirm starts the game. Main thread only.
#include "game/custom/mission_state.h"
#include "game/port/menus/custom_maps_state.h"

namespace ambrel::menu {

// The rows of the page: 3 for a campaign start, 4 for a mission.
int modifierRowCount();
void modifiersPageInput(bool up, bool down, bool left, bool right, bool confirm, bool back);

// Starts a mission day (resume: with the map's saved progress); installed by the custom maps.
inline void (*startMissionDay)(bool resume) = nullptr;
// Starts the mission day through startMissionDay; without one the status text says so and false
// is answered: the menu stays open.
bool beginMissionDay(bool resume);

}  // namespace ambrel::menu
