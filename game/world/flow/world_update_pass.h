#pragma once
// The world's simulation step of a main-game frame, run at the end of the main-game draw pass: the
// game clock, the game core's update, the day signals, the update-spreading tables and the object
// managers. This is the least of the pass that the day needs until the pass's own code lands.
class NewBudlGameSetupSection;

void worldUpdatePass(NewBudlGameSetupSection& section);
