#pragma once
// Speedrun mode of the current run: the game's own rules, with the port's gameplay extras off.
// Main thread only.

namespace ambrel::speedrun {

bool isActive();
void setActive(bool on);

// The category of the current run: 0 all parts, 1 low creature count, 2 five parts, 3 the
// 200-creature challenge; a stored value outside 0..3 reads as 0.
int category();
void setCategory(int category);
// Speedrun mode on in the 200-creature challenge category.
bool isChallengeCategory();

// The run is to start again from the file select (a completed reset hold asks for it).
void requestRestart();
// The restart request, cleared; true only while the mode is on (a request taken while it is off
// is dropped).
bool takeRestartRequest();

}  // namespace ambrel::speedrun
