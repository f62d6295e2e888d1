#pragma once
// The setup menus that the card-select section shows before a file is played: the new-game menu
// (difficulty, game mode, tutorial), the players menu (one player or co-op) and the notice that a
// permadeath file was erased. Each is opened, drawn every frame and polled for its result by the
// card-select section; its input step runs once per frame in the menu dispatcher while it is open.
// Main thread only.
#include <cstdint>

#include "game/port/menus/menu_hooks.h"

namespace ambrel::settings {

// The skip-tutorial choice handed to the new game (read by the game core and the new-game start).
void setSkipTutorial(bool on);
bool skipTutorialFlag();
void clearSkipTutorial();

}  // namespace ambrel::settings

namespace ambrel::menu {

inline constexpr std::int32_t kMenuPending = -1;

// New-game rows.
inline constexpr int kNewGameDifficulty = 0;
inline constexpr int kNewGameMode = 1;
inline constexpr int kNewGameSkipTutorial = 2;
inline constexpr int kNewGameStart = 3;
inline constexpr int kNewGameRows = 4;

struct NewGameMenu {
    bool open = false;
    int row = 0, column = 0;
    int difficulty = 0;  // 0 Normal, 1 Hard
    int mode = 0;        // 0 Standard, 1 Permadeath
    bool skipTutorial = false;
    std::int32_t result = kMenuPending;  // 0 back, 1 standard run, 2 permadeath run
};
const NewGameMenu& newGameMenu();

void openNewGameMenu();
std::int32_t newGameResult();
int newGameHard();
bool newGameSkipTutorial();
void drawNewGame();
void newGameInput();
// One frame of the new-game menu's keys (the body of newGameInput).
void newGameStep(const MenuSignals& in);

// Players options: 0 one player, 1 co-op, 2 one-versus-one (shown greyed, never chosen).
inline constexpr int kPlayersOne = 0;
inline constexpr int kPlayersCoop = 1;
inline constexpr int kPlayersVersus = 2;

struct PlayersMenu {
    bool open = false;
    int cursor = 0;
    std::int32_t result = kMenuPending;  // 0 back, 1 one player, 2 co-op
};
const PlayersMenu& playersMenu();

void openPlayers();
std::int32_t playersResult();
void drawPlayers();
void playersInput();
void playersStep(const MenuSignals& in);

void markExpeditionLost();
void showPendingExpeditionLost();
bool expeditionLostShown();
void drawExpeditionLost();
void expeditionLostInput();
void expeditionLostStep(const MenuSignals& in);

// Closes every menu of this file and forgets the pending notice (tests, leaving a session).
void resetNewGameMenus();

}  // namespace ambrel::menu
