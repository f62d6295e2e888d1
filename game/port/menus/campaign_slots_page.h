#pragma once
// The campaign save slots page of the custom-maps menu: the three slots of the shown campaign,
// continued, started for one or two players, copied into the first empty slot and erased with two
// presses. Main thread only.
#include "game/port/menus/custom_maps_state.h"

namespace ambrel::menu {

// Opens the page on the list's campaign `index`: slot 0, one new-game player, erase disarmed.
void openCampaignSlots(int index);
void refreshSlotSummaries();
void campaignSlotsInput(bool up, bool down, bool sideways, bool confirm, bool back, bool copy, bool erase);
// The page-1 branch of the custom-maps menu's drawing, inside its frame.
void drawCampaignSlotsPage(int cx, int cy, int ww, int x0, int x1);

// The menu sound of a copy (system sound row 0x111).
inline constexpr int kCopySound = 0x111;

}  // namespace ambrel::menu
