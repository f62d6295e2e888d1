#pragma once
// The Budlets kept in the three Onions between days: by colour (0 blue, 1 red, 2 yellow) and growth
// stage (0 leaf, 1 bud, 2 flower). One table with the game statistics' container counts, so what
// the Onions hold at the day's end is what the card save stores and a loaded file gives the day.
// Cleared by the file select, filled from the save file.
#include <cstdint>

constexpr int kContainerColours = 3;
constexpr int kContainerStages = 3;

extern std::int32_t (&containerBudls)[kContainerColours][kContainerStages];

void clearContainerBudls();
