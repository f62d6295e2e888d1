#pragma once
// Whether a mission map or campaign zone is being played. Main thread only.

namespace ambrel {

bool missionActive();
void setMissionActive(bool on);

// Mission mode chosen for the next game (the title's custom maps and mission starts); the game start
// copies it into the active flag.
bool missionMode();
void setMissionMode(bool on);

}  // namespace ambrel
