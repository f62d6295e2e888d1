#pragma once
// The HD model set built at start-up from the second game's data, when that data is found.

namespace ambrel {

// Called once by the start-up, before the game system is initialised.
void buildBudlet2Models();

}  // namespace ambrel
