#pragma once
// The randomizer choice for the next new story file. Main thread.

namespace ambrel::randomizer {

// Whether the run being set up or played uses the randomizer.
bool isChosenForNewRun();
void setEnabledForNewRun(bool on);

}  // namespace ambrel::randomizer
