/*
 * Turns one tick of raw input into a call to the first menu that wants it. Mouse presses and View
 * button edges are collected first, then the consumers are tried in order, each one that takes the
 * tick ending the function. The taker is remembered in gLast.
 */
#include "game/shell/overlay/menu_dispatch.h"

#include <SDL.h>

#include "game/port/overlay/options_overlay.h"
#include "game/shell/input/controller_assignment.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/overlay/menu_input.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "game/shell/overlay/settings_panel.h"

namespace ambrel::menu {

namespace {

Consumers gConsumers;
Consumer gLast = Consumer::None;
bool gViewHeld[2] = {false, false};

bool viewDown(SDL_GameController* c) {
    return c != nullptr && SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_BACK) != 0;
}

}  // namespace

void setConsumers(const Consumers& consumers) { gConsumers = consumers; }
const Consumers& consumers() { return gConsumers; }
Consumer lastConsumer() { return gLast; }

void resetDispatch() {
    gLast = Consumer::None;
    gViewHeld[0] = gViewHeld[1] = false;
    clickMask = 0;
}

void dispatchInput() {
    clickMask = input::takeMousePressed();

    SDL_GameController* first = input::playerController(0);
    SDL_GameController* second = input::playerController(1);
    // One controller serving both players would report each View press twice, so it counts as the
    // first player's alone.
    if (second == first) second = nullptr;
    bool fresh[2] = {false, false};
    SDL_GameController* pads[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        const bool down = viewDown(pads[i]);
        fresh[i] = down && !gViewHeld[i];
        // Updated before any consumer returns, so a View button held while a prompt closes is not
        // a fresh press for the panel afterwards.
        gViewHeld[i] = down;
    }
    const overlay::SettingsPanel& panel = overlay::settingsPanel;
    bool view = false;
    if (!panel.open) {
        view = fresh[0] || fresh[1];
    } else {
        // An open panel listens to its acting player's View button, or to the first controller
        // when the second is gone.
        view = panel.actingPlayer == 1 && second != nullptr ? fresh[1] : fresh[0];
    }

    if (gConsumers.setupMenus != nullptr && gConsumers.setupMenus()) {
        gLast = Consumer::SetupMenu;
        return;
    }
    if (gConsumers.resultPrompts != nullptr && gConsumers.resultPrompts()) {
        gLast = Consumer::ResultPrompt;
        menuClick.pending = false;  // a click on a prompt is not left for the panel
        return;
    }
    if (overlay::isOpen()) {
        gLast = Consumer::OptionsOverlay;
        overlay::handleInput(overlay::readInput());
        const overlay::OptionsOverlay& o = overlay::optionsOverlay;
        // handleInput may have closed the overlay, hence the second look at open.
        if (o.open) overlay::disarmLoadPromptAway(o.page, o.focusRow);
        return;
    }
    gLast = Consumer::SettingsPanel;
    overlay::settingsPanelInput(view, fresh[1] && !fresh[0]);
}

}  // namespace ambrel::menu
