#pragma once
// The run rules chosen for the next new story file (permadeath and hard mode), remembered from the
// new-game menu until the new run starts. Main thread only.

namespace ambrel::runmodes {

void setNextRunPermadeath(bool on);
bool nextRunPermadeath();
void setNextRunHard(bool on);
bool nextRunHard();

}  // namespace ambrel::runmodes
