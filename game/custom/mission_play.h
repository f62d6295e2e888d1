#pragma once
// Whether a mission map or campaign zone is being played. Main thread only.

namespace ambrel {

bool missionActive();
void setMissionActive(bool on);
// Whether the mission requested last is a zone of a campaign (the pause menu and the running mode
// combine it with missionActive).
bool campaignZoneActive();

// Mission mode chosen for the next game (the title's custom maps and mission starts); the game start
// copies it into the active flag.
bool missionMode();
void setMissionMode(bool on);
// At the start of a game: the mission mode chosen becomes the active flag.
void beginMissionPlay();

// The music index of the custom map being played (0 = none); the custom maps' music choice comes
// with their own code, until then no map carries one.
int customMapMusic();

}  // namespace ambrel
