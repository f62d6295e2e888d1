#pragma once
// The setup menus as the menu dispatcher's first consumer: the first open one, in the dispatcher's
// order (expedition-lost notice, speedrun, randomizer, new game, players, controllers, captain
// select, versus options, custom maps, zone map), takes the frame's input. Main thread only.

namespace ambrel::menu {

// Runs the input step of the first open setup menu; false when none is open.
bool setupMenusInput();
// Whether, at the last setupMenusInput, the expedition-lost notice or the speedrun, randomizer,
// new-game, players, controllers or captain-select menu was open: the game's pad record of that
// tick is then blanked.
bool setupMenuHoldsPad();

}  // namespace ambrel::menu
