#pragma once
// The captain select of a one-player game and the controllers menu of co-op: each player claims
// a device with a press, then picks a captain on the captain grid (Vellick, Duffo, the Budlet
// colours, the second game's characters, the installed custom characters five to a page); a
// summary starts or reassigns. Opened and drawn by the card-select section, their input steps run
// in the menu dispatcher. Main thread only.
#include <cstdint>

#include "game/port/menus/menu_hooks.h"
#include "game/port/menus/new_game_menu.h"

namespace ambrel::menu {

inline constexpr int kCaptainIdCount = 55;  // ids 0..54
inline constexpr int kFirstCustomCaptain = 10;
inline constexpr int kDuffo = 1;

// Grid input answers.
inline constexpr int kGridNothing = 0;
inline constexpr int kGridConfirmed = 1;
inline constexpr int kGridBack = 2;

// Captain names ("Custom" for an unnamed custom character; "Vellick" outside 0..54).
const char* captainName(int id);
bool captainAvailable(int id);
// 3 when a custom character is installed, else 2.
int captainRowCount();
int captainPanelExtraHeight();
// The tile's top-left for a grid window at (x, y); false when the id has no tile on this page.
bool captainTilePosition(int id, int x, int y, int& tileX, int& tileY);
int captainTileHeight();
// The page arrows of the custom row (more than 5 custom characters): arrow x positions, row y and
// height; false without them.
bool captainPageArrows(int x, int y, int& leftX, int& rightX, int& rowY, int& height);
void followCaptainPage(int id);
int captainPage();
int captainPageCount();
bool duffoModelInstalled();

// One frame of the grid for player 0 or 1 from the given signals; `selected` in and out.
int captainGridStep(const MenuSignals& in, int& selected, bool blocked, std::uint32_t now);
// The same reading the player's sources (keyboard when allowed; controller of that player or -1).
int captainGridInput(int player, bool keyboardAllowed, int controllerPlayer, int& selected, bool blocked);
// The pointer over the tiles of the last drawn grid: a movement selects a tile; the answer is 1 for
// a clicked tile (selected), 2 and 3 for the previous and next page arrow, else 0. With
// `consumeOnly` the pointer events are taken and nothing else happens.
int captainPointerTargets(int& selected, bool consumeOnly);
void drawCaptainGrid(int x, int y, int player, int selected, const char* hint);
// Whether the id is available and has a preview model (the character previews' shape for it).
bool hasPreviewModel(int id);
// The 3D preview of a captain in x..x + 96 by y..y + height of a layer of layerWidth x
// layerHeight, turning slowly when selected, else at rest at a fixed angle; nothing without the
// renderer or a preview model. The renderer's projection, viewport and lights are put back.
void drawCaptainPreview(int id, int x, int y, int height, int layerWidth, int layerHeight, bool selected);

struct CaptainSelect {
    bool open = false;
    std::int32_t selected = 0;
    std::int32_t result = kMenuPending;  // 0 back, 1 confirmed
    std::uint32_t guardUntil = 0;
};
const CaptainSelect& captainSelect();
void openCaptainSelect();
std::int32_t captainSelectResult();
void drawCaptainSelect();
void captainSelectInput();
void captainSelectStep(const MenuSignals& in, std::uint32_t now);

// Controllers menu steps.
enum ControllersStep : int {
    kWaitFirstDevice = 0,
    kFirstCaptain = 1,
    kWaitSecondDevice = 2,
    kSecondCaptain = 3,
    kControllersSummary = 4
};
struct ControllersMenu {
    bool open = false;
    int step = kWaitFirstDevice;
    int kind[2] = {kDeviceNone, kDeviceNone};
    std::int32_t gamepad[2] = {-1, -1};
    std::int32_t captain[2] = {0, 1};
    int summary = 0;                     // 0 Start, 1 Reassign
    std::int32_t result = kMenuPending;  // 0 back, 1 done
    std::uint32_t guardUntil = 0;
    std::uint32_t pressSnapshot = 0;
};
const ControllersMenu& controllersMenu();
void openControllersMenu();
void restartControllersMenu();
std::int32_t controllersResult();
void drawControllers();
void controllersInput();

// The millisecond clock of these menus (null: SDL's); tests set it.
inline std::uint32_t (*captainMenuClock)() = nullptr;

// Closes both menus (tests).
void resetCaptainMenus();

}  // namespace ambrel::menu
