/*
 * Gives the frame's input to one setup menu at most, picked by a fixed order of open checks. A
 * menu further down the chain gets no input while an earlier one is open, so the order decides
 * which of two open menus reacts.
 */
#include "game/port/menus/setup_menu_dispatch.h"

#include "game/port/menus/captain_select.h"
#include "game/port/menus/custom_maps_menu.h"
#include "game/port/menus/modifiers_page.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/menus/randomizer_menu.h"
#include "game/port/menus/speedrun_menu.h"
#include "game/port/menus/vs_options_menu.h"
#include "game/port/menus/zone_map.h"

namespace ambrel::menu {

namespace {
bool gHoldsPad = false;
}  // namespace

bool setupMenusInput() {
    // Worked out before the input step, which may close the menu: the tick of the closing press
    // still counts as held. The versus options, custom maps and zone map are not part of it.
    gHoldsPad = expeditionLostShown() || speedrunMenu().open || randomizerMenu().open || newGameMenu().open ||
                playersMenu().open || controllersMenu().open || captainSelect().open;
    if (expeditionLostShown()) {
        expeditionLostInput();
    } else if (speedrunMenu().open) {
        speedrunInput();
    } else if (randomizerMenu().open) {
        randomizerInput();
    } else if (newGameMenu().open) {
        newGameInput();
    } else if (playersMenu().open) {
        playersInput();
    } else if (controllersMenu().open) {
        controllersInput();
    } else if (captainSelect().open) {
        captainSelectInput();
    } else if (vsOptionsMenu().open) {
        vsOptionsInput();
    } else if (customMapsState().open) {
        customMapsInput();
    } else if (zoneMap().open) {
        zoneMapInput();
    } else {
        return false;
    }
    return true;
}

bool setupMenuHoldsPad() { return gHoldsPad; }

}  // namespace ambrel::menu
