#pragma once
// Hard mode of the current run (save file): some gameplay extras are held at the game's own values.
// Main thread only.

namespace ambrel::runmodes {

bool isHard();
void setHard(bool on);

}  // namespace ambrel::runmodes
