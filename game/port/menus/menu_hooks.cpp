/*
 * Keeps one copy of the installed hook table and answers the menus through it. A hook that was not
 * set gives a neutral answer: no signals, no reset, not Spanish.
 */
#include "game/port/menus/menu_hooks.h"

namespace ambrel::menu {

namespace {
MenuHooks gHooks;
constexpr int kSpanishLanguage = 3;
}  // namespace

void setMenuHooks(const MenuHooks& hooks) { gHooks = hooks; }
const MenuHooks& menuHooks() { return gHooks; }

MenuSignals readMenuSignals() { return gHooks.readSignals != nullptr ? gHooks.readSignals() : MenuSignals{}; }

bool menuInputAvailable(bool replayDriven) {
    // Without the inputReplaying hook, no replay is assumed to run.
    return gHooks.readSignals != nullptr &&
           (replayDriven || gHooks.inputReplaying == nullptr || !gHooks.inputReplaying());
}

void resetMenuInput() {
    if (gHooks.resetInput != nullptr) gHooks.resetInput();
}

bool spanishText() { return gHooks.languageCode != nullptr && gHooks.languageCode() == kSpanishLanguage; }

}  // namespace ambrel::menu
