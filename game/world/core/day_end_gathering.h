#pragma once
// The day end's gathering of free Budlets: each free Budlet near an Onion (or the ship) goes into
// the Onion of its own colour (defined with the rest of the day end, day_end.cpp).
void enterFreeBudlets();
