#pragma once
// The settings panel (F1, the backtick key or a controller's View button): its state, opening
// and closing, and all of its input (tabs, rows, choice list, the special pages, binding
// capture, the keep-or-revert countdown and the restart prompts). Main thread only.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace ambrel::overlay {

struct SettingsPanel {
    bool open = false;
    bool pointerMenus = false;
    int actingPlayer = 0;  // 0 player 1, 1 player 2
    int page = -1;         // tab 0..7; -1 while closed
    int focus = 0, scroll = 0;
    bool choiceListOpen = false;
    int choiceIndex = 0;
    bool keyboardPageOpen = false;
    int keyboardRow = 0;
    bool padPageOpen = false;
    int padRow = 0;
    bool guideOpen = false;
    int guideLine = 0;
    bool resolutionListOpen = false;
    bool texturePacksOpen = false;
    int texturePackRow = 0;
    bool texturePackRestartPending = false;
    bool hdModelsOpen = false;
    int hdModelSlot = 0;
    bool hdModelRestartPending = false;
};
extern SettingsPanel settingsPanel;

constexpr int kPanelVisibleRows = 14;
constexpr int kTabCount = 8;
constexpr std::uint32_t kKeepWindowMs = 8000;

void openSettingsPanel();
// Applies pending display edits, clears every sub-state and gives the mouse back to the game.
void closeSettingsPanel();
bool settingsPanelOpen();
int keepPanelFocusVisible();
// Either texture packs or an HD model wait for a restart.
bool restartPending();

// The controller that drives the panel now: the second one for acting player 2 when attached.
SDL_GameController* actingController();
// The panel's input for one frame (the last consumer of the dispatcher); `view` is a new press
// of a controller's View button (on the second controller alone: `viewSecondOnly`).
void settingsPanelInput(bool view, bool viewSecondOnly);

// The keep countdown's answer within its window, shared by the panel and the overlay: confirm
// keeps every edit, back takes back the display change; from 8000 ms on it is taken back.
void decideKeep(bool confirm, bool back);

// While the Quick Load row's confirmation is armed, it is disarmed once the front-end's page or
// focus leaves that row.
void disarmLoadPromptAway(int page, int focus);

}  // namespace ambrel::overlay
