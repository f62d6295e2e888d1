#pragma once
// The custom maps menu (missions and campaigns): the list of campaigns and missions with the
// highlighted entry's details, the saved-game prompt of a mission, the share-pack import, and
// its campaign slots and modifiers pages; opened by the card select in mission mode. Main thread.
#include <cstdint>

#include "game/port/menus/custom_maps_state.h"
#include "game/port/menus/menu_hooks.h"

namespace ambrel::menu {

// Opens the menu on its list: installs the packs waiting in user/import, rebuilds both lists and
// highlights the mission last chosen.
void openImportedPacks();
void drawCustomMaps();
// The input step (the dispatcher's, while the menu is open).
void customMapsInput();
std::int32_t customMapsResult();
// The list page's input with this frame's signals.
void customMapsListInput(const MenuSignals& in);
// Rebuilds the mission list (and with `rescan` the campaigns and maps from disk) into the menu.
void rebuildCustomMapsLists(bool rescan);
// The settings overlay's share-pack import writes the menu's lines through these.
void clearCustomMapsLines();
void setCustomMapsNotice(const std::string& text);
void setCustomMapsStatus(const std::string& text);
// The share-pack import with its messages in the port language.
bool importSharePackInLanguage(const std::string& path, std::string& message);
// The picker request id of a share-pack import.
inline constexpr std::int32_t kSharePackPicker = 2;
// The list's rows: the campaigns, then the missions of the mission players.
int customMapsEntryCount();
// The first of the (at most nine) rows shown: the selection kept in view, four rows down.
int customMapsFirstRow(int count, int selection);

}  // namespace ambrel::menu
