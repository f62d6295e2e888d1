/*
 * Carries out the Data page's action rows by calling the settings, card and quick save code.
 * Nothing is stored here: the armed state that turns a second Quick Load press into a load is kept
 * by the quicksave module between calls.
 */
#include "game/shell/overlay/data_page_actions.h"

#include <SDL.h>

#include <string>

#include "game/port/card/memory_card_folders.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/quick_save.h"
#include "game/port/ui/notification_log.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/overlay/settings_panel.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings.h"

namespace ambrel::overlay {

namespace s = ambrel::settings;

void openSaveFolder() {
    const std::string folder = card::saveFolder();
    const std::string url = "file://" + folder;
    if (SDL_OpenURL(url.c_str()) != 0) ui::postNotification(true, ("Could not open the folder: " + folder).c_str());
}

void resetAllSettings() {
    s::setDefaults();
    s::copyRecord(s::edited, s::current);
    // A headless or probing run leaves the display and graphics alone, but the control mode is
    // still applied and the file still saved.
    const bool apply = !s::headless && !probing;
    if (apply) s::applyDisplay();
    input::applyControlMode();
    if (apply) s::applyGraphics(s::current);
    s::save();
    s::displayChangePending = false;  // nothing is left to keep or revert
}

void quickSaveNow() {
    if (quicksave::active()) quicksave::requestSave();
}

void quickLoadNow() {
    if (!quicksave::loadPromptArmed()) {
        quicksave::armLoadPrompt();
        return;
    }
    // Disarmed before any test, so a second press that ends in a warning needs two presses again.
    quicksave::disarmLoadPrompt();
    if (!quicksave::active()) return;
    quicksave::DayFacts facts;
    const quicksave::PromptHost& host = quicksave::promptHost();
    if (quicksave::loadUnderway()) {
        quicksave::warn("Quick Load: a load is already under way.");
    } else if (host.dayCaptured != nullptr && host.dayCaptured(facts)) {
        quicksave::beginLoadInDay(quicksave::pathForSlot(facts.slot));
    } else {
        quicksave::beginLoadOutsideDay();  // warns anywhere but the title and the file select
    }
    // Asked again after the branches: it holds for a load just begun and for one already running,
    // so the menus close in both cases.
    if (quicksave::loadUnderway()) {
        closeSettingsPanel();
        if (isOpen()) close();
    }
}

}  // namespace ambrel::overlay
