#pragma once
// Speedrun mode of the current run: the game's own rules, with the port's gameplay extras off.
// Main thread only.

namespace ambrel::speedrun {

bool isActive();
void setActive(bool on);

}  // namespace ambrel::speedrun
