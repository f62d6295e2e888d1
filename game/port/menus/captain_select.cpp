/*
 * Runs two menus over one captain grid: the single captain choice and the assignment of
 * controllers and captains to two players. Input is merged into signals, the grid step moves the
 * selection and answers nothing, confirmed or back, and the menu's own step turns that answer into
 * a stored captain, another step or a closed menu. Both menus share the custom row's page, the
 * time of the refusal message and the window position of the last draw, against which the pointer
 * is tested. A guard time holds input off after a menu opens or changes step.
 */
#include "game/port/menus/captain_select.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "game/gx/frame/view_mapping.h"
#include "game/port/coop_state.h"
#include "game/port/menu_texture.h"
#include "game/port/menus/menu_pointer.h"
#include "game/port/run_mode.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/camera/light.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::menu {

namespace {

CaptainSelect gSelect;
ControllersMenu gControllers;
// Page of the custom row, counted from 0 and shared by both menus and both players.
// followCaptainPage brings it back into range when the number of custom characters has shrunk.
int gPage = 0;
// End of the Duffo refusal message on the clock of now(); 0 means that there is none.
std::uint32_t gRefusalUntil = 0;
// The grid window of the last draw, in which the pointer targets lie.
int gGridX = 0, gGridY = 0;

constexpr int kWindowWidth = 620;
constexpr int kWindowRadius = 22;
constexpr int kWindowBaseHeight = 260;  // the captain window without its extra rows
constexpr int kRowTiles = 5;
constexpr int kTileWidth = 104;
// Tile width plus a gap of 9. Five tiles take 5 * 113 - 9 = 556 of the window's 620 pixels, which
// leaves 32 on each side.
constexpr int kTilePitchX = 113;
// Two rows use the tall tile and three the short one; both pitches add the same gap of 9.
constexpr int kTallTile = 120, kShortTile = 104;
constexpr int kTallPitch = 129, kShortPitch = 113;
constexpr int kGridTop = 84;
// Ids 0 to 4 form row 0 and ids 5 to 9 row 1; the custom characters follow from
// kFirstCustomCaptain in row 2.
constexpr int kFirstSecondGame = 5, kSporelet = 9;
constexpr int kHdKindOffset = 6;            // the HD model file of a second-game character: id + 6
constexpr int kDuffoModelKinds[] = {2, 1};  // Duffo HD, then the second game's Duffo
constexpr std::uint32_t kSelectGuardMs = 250;
constexpr std::uint32_t kControllersGuardMs = 300;
constexpr std::uint32_t kDeviceGuardMs = 400;
constexpr std::uint32_t kRefusalMs = 3000;
constexpr int kHintWidth = 570;
constexpr ui::Rgba kYellow{255, 229, 120, 255};
constexpr ui::Rgba kLabel{170, 180, 200, 255};
constexpr ui::Rgba kOutline{8, 12, 28, 255};
constexpr ui::Rgba kHint{150, 165, 195, 255};
constexpr ui::Rgba kRefusal{255, 160, 120, 255};
constexpr ui::Rgba kLight{214, 224, 245, 255};
constexpr ui::Rgba kDescription{190, 200, 220, 255};
constexpr ui::Rgba kTileSelected{70, 92, 150, 240};
constexpr ui::Rgba kTileIdle{26, 30, 48, 220};

// Indexed by captain id, as is the portrait table below: both need an entry for every id under
// kFirstCustomCaptain, in the same order.
const char* const kNames[] = {"Vellick",   "Duffo", "Red",    "Yellow",    "Blue",
                              "President", "White", "Purple", "Sprigling", "Sporelet"};
const char* const kPortraits[] = {"coop_vellick",   "coop_duffo",     "coop_budl_red",   "coop_budl_yellow",
                                  "coop_budl_blue", "coop_president", "coop_budl_white", "coop_budl_purple",
                                  "coop_sprigling", "coop_sporelet"};

// Milliseconds for all guards of these menus. An installed captainMenuClock comes before the
// replay's ticks and SDL's clock.
std::uint32_t now() {
    if (captainMenuClock != nullptr) return captainMenuClock();
    // Under a replay the guards run on the replay's ticks, so a replay meets them on the same tick
    // on every run and machine.
    if (menuHooks().inputReplaying != nullptr && menuHooks().inputReplaying())
        return std::uint32_t(float(det::currentTick()) * 1000.0f * det::fixedStep(gsys->frameRateMode));
    return SDL_GetTicks();
}
// The signed difference keeps the test right when the 32-bit clock wraps: at 0xFFFFFFF0 a guard
// ending at 100 is still ahead, as the difference is -116. It holds for times less than 2^31 ms
// apart.
bool before(std::uint32_t t, std::uint32_t until) { return static_cast<std::int32_t>(t - until) < 0; }

int customCount() {
    const MenuHooks& h = menuHooks();
    const int n = h.customCharacterCount != nullptr ? h.customCharacterCount() : 0;
    // Limits the hook's answer to the ids reserved for custom characters, so that a larger or
    // negative count cannot lead to an id outside the range.
    return std::clamp(n, 0, kCaptainIdCount - kFirstCustomCaptain);
}

// The previews are forgotten after the scan, because a custom id may stand for another character
// once the list has changed.
void rescanCharacters() {
    if (menuHooks().scanCharacters != nullptr) menuHooks().scanCharacters();
    if (menuHooks().forgetCaptainPreviews != nullptr) menuHooks().forgetCaptainPreviews();
}

void clearModelCache() {
    if (menuHooks().clearCaptainModelCache != nullptr) menuHooks().clearCaptainModelCache();
}

// The available ids of a grid row, in id order: row 0 always 0..4.
std::vector<int> rowIds(int row) {
    std::vector<int> ids;
    if (row == 0) {
        for (int i = 0; i < kRowTiles; ++i) ids.push_back(i);
    } else if (row == 1) {
        for (int i = kFirstSecondGame; i <= kSporelet; ++i) {
            if (captainAvailable(i)) ids.push_back(i);
        }
    } else {
        for (int i = kFirstCustomCaptain; i < kFirstCustomCaptain + customCount(); ++i) ids.push_back(i);
    }
    return ids;
}

// Goes by the id's range alone and says nothing about whether the captain is available.
int rowOf(int id) { return id < kFirstSecondGame ? 0 : id < kFirstCustomCaptain ? 1 : 2; }

int indexIn(const std::vector<int>& ids, int id) {
    const auto at = std::find(ids.begin(), ids.end(), id);
    // An id missing from the row counts as its first tile, so callers that must tell the two apart
    // search the row themselves.
    return at == ids.end() ? 0 : int(at - ids.begin());
}

int tilePitchY() { return captainRowCount() == 2 ? kTallPitch : kShortPitch; }

// The column of an id within its row (the custom row counts on the current page).
int columnOf(int id) {
    const int row = rowOf(id);
    const int index = indexIn(rowIds(row), id);
    return row == 2 ? index - gPage * kRowTiles : index;
}

// The id at a column of a row, clamped to the row's last tile (the custom row on the current page).
int idAt(int row, int column) {
    const std::vector<int> ids = rowIds(row);
    if (ids.empty()) return 0;
    if (row != 2) return ids[std::clamp(column, 0, int(ids.size()) - 1)];
    // With 7 custom characters, page 1 spans indices 5 to 6, so column 4 asks for index 9 and
    // lands on 6.
    const int first = gPage * kRowTiles;
    const int last = std::min(int(ids.size()), first + kRowTiles) - 1;
    return ids[std::clamp(first + column, first, last)];
}

void stepRow(int& selected, int step) {
    const int row = rowOf(selected);
    if (row == 0) {
        // Row 0 has no gaps, so the id is its own column: a step left from 0 gives (0 - 1 + 5) % 5
        // = 4.
        selected = (selected + step + kRowTiles) % kRowTiles;
        return;
    }
    const std::vector<int> ids = rowIds(row);
    if (ids.empty()) return;
    const int n = int(ids.size());
    // Steps through the row's available ids, not through the numbers, so missing captains are
    // skipped. In the custom row the step can leave the shown page; captainGridStep then turns the
    // page after it.
    selected = ids[(indexIn(ids, selected) + step + n) % n];
}

// Looks on in the same direction past empty rows and leaves the selection alone at the top or
// bottom; there is no wrapping. The column is kept as far as the new row reaches, so id 4 goes
// down to Sporelet when that is the only tile there.
void stepVertical(int& selected, int step) {
    const int from = rowOf(selected);
    const int column = columnOf(selected);
    for (int row = from + step; row >= 0 && row <= 2; row += step) {
        if (rowIds(row).empty()) continue;
        selected = idAt(row, column);
        return;
    }
}

// Does nothing while all custom characters fit on one page. A selection in the custom row keeps
// its column on the new page; one in another row stays where it is and just the page turns.
void turnPage(int& selected, int step) {
    const int pages = captainPageCount();
    if (customCount() <= kRowTiles) return;
    // The column must be taken before the page changes, since columnOf counts from the current
    // page.
    const int column = rowOf(selected) == 2 ? columnOf(selected) : -1;
    gPage = (gPage + step + pages) % pages;
    if (column >= 0) selected = idAt(2, column);
}

ui::Rgba withAlpha(std::uint8_t alpha) { return {255, 255, 255, alpha}; }

// A tile without the text layer: a filled rectangle through the renderer.
void fillTile(int x, int y, int w, int h, ui::Rgba colour) {
    if (gsys == nullptr || gsys->gfx == nullptr) return;
    gsys->gfx->setColour(Colour{colour.r, colour.g, colour.b, colour.a});
    gsys->gfx->fillRect(RectArea{x, y, x + w, y + h});
}

void drawPortrait(int id, int tileX, int tileY, bool selected) {
    constexpr int kPortraitHeight = 64;
    constexpr int kSmallPicture = 33;  // smaller pictures are drawn at twice their size
    // The top margin follows the tile height, so the portrait stays above the name in both
    // layouts.
    const int top = tileY + (captainTileHeight() == kTallTile ? 10 : 4);
    const int centre = tileX + kTileWidth / 2;
    const ui::Rgba colour = withAlpha(selected ? 255 : 190);
    const char* name = nullptr;
    if (id < kFirstCustomCaptain) {
        name = kPortraits[id];
    } else if (menuHooks().customCharacterPortrait != nullptr) {
        name = menuHooks().customCharacterPortrait(id - kFirstCustomCaptain);
        // A custom character without a portrait borrows the first captain's.
        if (name == nullptr) name = kPortraits[0];
    }
    const ui::ArtTexture art = name != nullptr && ui::artTexture != nullptr ? ui::artTexture(name) : ui::ArtTexture{};
    if (art.texture != nullptr && art.width > 0 && art.height > 0) {
        int w = 0, h = 0;
        // Larger pictures are scaled to a height of 64 with their proportions kept, so 40 by 80
        // becomes 32 by 64; smaller ones are doubled, so 24 by 24 becomes 48 by 48. Both stand on
        // the same bottom line.
        if (art.height >= kSmallPicture) {
            h = kPortraitHeight;
            w = art.width * kPortraitHeight / art.height;
        } else {
            w = art.width * 2;
            h = art.height * 2;
        }
        // The picture may fill just part of its texture, so the texture coordinates end at the
        // picture's edge. The divisor is at least 1 to rule out a division by zero.
        const float right = float(art.width) / float(std::max<int>(1, art.texture->width));
        const float bottom = float(art.height) / float(std::max<int>(1, art.texture->height));
        ui::drawImage(centre - w / 2, top + kPortraitHeight - h, w, h, art.texture, right, bottom, colour, 0.0f);
        return;
    }
    // The Budlet colours fall back to their column of the colour icon.
    if (id < 2 || id > 4) return;
    // Loaded once: a missing icon is not asked for again every frame.
    static bool iconTried = false;
    static Texture* icon = nullptr;
    if (!iconTried) {
        iconTried = true;
        icon = ui::loadMenuTexture("screen/tex/budl3.bti");
    }
    if (icon == nullptr || icon->width <= 0 || icon->height <= 0) return;
    // Left and right edge of each colour's column in the icon, for ids 2 to 4 in order. The
    // columns have different widths, so the drawn width follows from the entry: 38 pixels become
    // 76 when doubled.
    static const int kColumns[3][2] = {{0, 38}, {34, 78}, {76, 116}};
    const int* c = kColumns[id - 2];
    const int pw = c[1] - c[0], ph = icon->height;
    int w = pw * 2, h = ph * 2;
    if (ph >= kSmallPicture) {
        h = kPortraitHeight;
        w = pw * kPortraitHeight / ph;
    }
    ui::drawImage(centre - w / 2, top + kPortraitHeight - h, w, h, icon, float(c[1]) / float(icon->width), 1.0f, colour,
                  float(c[0]) / float(icon->width));
}

}  // namespace

// Gives a printable name for any id: a custom character without a name is called "Custom", and an
// id outside the range gets the first captain's name.
const char* captainName(int id) {
    if (id >= 0 && id < kFirstCustomCaptain) return kNames[id];
    if (id >= kFirstCustomCaptain && id < kCaptainIdCount) {
        const char* name = menuHooks().customCharacterName != nullptr
                               ? menuHooks().customCharacterName(id - kFirstCustomCaptain)
                               : nullptr;
        return name != nullptr && name[0] != '\0' ? name : "Custom";
    }
    return kNames[0];
}

bool captainAvailable(int id) {
    // Sporelet is tested before the other second-game ids, because it needs neither that game's
    // data nor a model file.
    if ((id >= 0 && id < kFirstSecondGame) || id == kSporelet) return true;
    const MenuHooks& h = menuHooks();
    if (id >= kFirstSecondGame && id < kSporelet) {
        // The other ids of row 1 need both the second game's data and their own model file; id 5,
        // for example, asks for file 11.
        return h.secondGameData != nullptr && h.secondGameData() && h.hdModelFileExists != nullptr &&
               h.hdModelFileExists(id + kHdKindOffset);
    }
    return id >= kFirstCustomCaptain && id < kCaptainIdCount && id - kFirstCustomCaptain < customCount();
}

// Row 1 holds at least Sporelet, so the row count depends on the custom characters alone.
int captainRowCount() { return customCount() > 0 ? 3 : 2; }
int captainTileHeight() { return captainRowCount() == 2 ? kTallTile : kShortTile; }

// Height that the rows below the first add to the window: 129 with one extra row, and 2 * 113 - 16
// = 210 with two, which makes the window 389 or 470 high.
int captainPanelExtraHeight() {
    const bool one = !rowIds(1).empty(), two = customCount() > 0;
    if (one && two) return 2 * kShortPitch - 16;
    return one || two ? kTallPitch : 0;
}

// Rounds up, so 5 characters give one page and 6 give two; without any there is still one page,
// which keeps the modulo in turnPage valid.
int captainPageCount() { return std::max(1, (customCount() + kRowTiles - 1) / kRowTiles); }
int captainPage() { return gPage; }

void followCaptainPage(int id) {
    // Turns to the page that holds a custom selection: index 7 lies on page 7 / 5 = 1. For the
    // other rows the page is only kept in range.
    if (rowOf(id) == 2) gPage = indexIn(rowIds(2), id) / kRowTiles;
    gPage = std::clamp(gPage, 0, captainPageCount() - 1);
}

// Returns false, with both outputs unset, when the captain is not available or lies on another
// page. Drawing, the pointer and the previews all place their tiles through this method and so
// agree.
bool captainTilePosition(int id, int x, int y, int& tileX, int& tileY) {
    const int row = rowOf(id);
    const std::vector<int> ids = rowIds(row);
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
    const int j = indexIn(ids, id);
    if (row == 0) {
        tileX = x + 32 + kTilePitchX * j;
        tileY = y + kGridTop;
        return true;
    }
    const int pitch = tilePitchY();
    if (row == 1) {
        const int k = std::min(kRowTiles, int(ids.size()));
        // Centres the row by its number of tiles: a single tile starts at (620 - 104) / 2 = 258.
        tileX = x + (kWindowWidth - kTileWidth * k - 9 * (k - 1)) / 2 + kTilePitchX * j;
        tileY = y + kGridTop + pitch;
        return true;
    }
    if (j < gPage * kRowTiles || j >= gPage * kRowTiles + kRowTiles) return false;
    // Counts all custom characters, not those of the page, so a last page that is partly filled
    // starts at the same left edge as a full one.
    const int k = std::min(kRowTiles, int(ids.size()));
    tileX = x + (kWindowWidth + 9 - kTilePitchX * k) / 2 + kTilePitchX * (j - kRowTiles * gPage);
    tileY = y + kGridTop + pitch * (rowIds(1).empty() ? 1 : 2);
    return true;
}

// Returns false with the outputs unset while one page is enough. Arrows appear from six characters
// on, so the row is laid out as a full one of five tiles.
bool captainPageArrows(int x, int y, int& leftX, int& rightX, int& rowY, int& height) {
    const int n = customCount();
    if (n <= kRowTiles) return false;
    const int k = kRowTiles;
    const int left = x + (kWindowWidth + 9 - kTilePitchX * k) / 2;
    const bool rowOne = !rowIds(1).empty();
    leftX = left - 30;
    // With the row starting at x + 32, the arrows stand at x + 2 and x + 594, just outside the
    // five tiles.
    rightX = left + kTilePitchX * k - 3;
    rowY = y + kGridTop + (rowOne ? kShortPitch : kTallPitch) * (rowOne ? 2 : 1);
    height = captainTileHeight();
    return true;
}

// Either of the two model files is enough for Duffo to be chosen.
bool duffoModelInstalled() {
    const MenuHooks& h = menuHooks();
    if (h.hdModelFileExists == nullptr) return false;
    for (int kind : kDuffoModelKinds) {
        if (h.hdModelFileExists(kind)) return true;
    }
    return false;
}

// One step of the grid, without reading a device: the caller passes the signals and the time. The
// selection changes in place, and while blocked neither it nor the page moves.
int captainGridStep(const MenuSignals& in, int& selected, bool blocked, std::uint32_t t) {
    if (blocked) return kGridNothing;
    // The selection may have become unavailable since the last step, for example after a rescan;
    // it then falls back to the first captain.
    if (!captainAvailable(selected)) selected = 0;
    if (in.left) stepRow(selected, -1);
    if (in.right) stepRow(selected, 1);
    if (in.up) stepVertical(selected, -1);
    if (in.down) stepVertical(selected, 1);
    if (in.previousPage) turnPage(selected, -1);
    if (in.nextPage) turnPage(selected, 1);
    // Must come after all moves, so that a selection which stepped past the page's edge is visible
    // again.
    followCaptainPage(selected);
    if (in.confirm) {
        // The refusal keeps the menu open and starts a message of three seconds, which
        // drawCaptainGrid shows in place of the hint.
        if (selected == kDuffo && !duffoModelInstalled()) {
            gRefusalUntil = t + kRefusalMs;
            return kGridNothing;
        }
        return kGridConfirmed;
    }
    // Reached only without a confirm, so confirm wins when both are pressed.
    return in.back ? kGridBack : kGridNothing;
}

// Returns 1 for a clicked tile, 2 and 3 for the previous and next page arrow, and 0 for none.
// Pointing at a tile already selects it. With consumeOnly the pointer is read but neither the
// selection nor the result follows it.
int captainPointerTargets(int& selected, bool consumeOnly) {
    constexpr int kMaxTargets = 5 + 5 + 5 + 2;  // rows 0 and 1, a page of the custom row, two arrows
    constexpr int kArrowWidth = 24;
    zen::PointerTarget targets[kMaxTargets];
    int ids[kMaxTargets];
    int n = 0;
    // Two places stay free for the arrows. Ids of another page have no position, so at most 15
    // tiles are collected and ids[] maps a target back to its captain.
    for (int id = 0; id < kCaptainIdCount && n < kMaxTargets - 2; ++id) {
        int tx = 0, ty = 0;
        if (!captainAvailable(id) || !captainTilePosition(id, gGridX, gGridY, tx, ty)) continue;
        targets[n] = {tx, ty, tx + kTileWidth, ty + captainTileHeight()};
        ids[n++] = id;
    }
    // Targets below this index are tiles; the left arrow, when present, has exactly this index and
    // the right one the next.
    const int tiles = n;
    int leftX = 0, rightX = 0, rowY = 0, height = 0;
    if (captainPageArrows(gGridX, gGridY, leftX, rightX, rowY, height)) {
        targets[n++] = {leftX, rowY, leftX + kArrowWidth, rowY + height};
        targets[n++] = {rightX, rowY, rightX + kArrowWidth, rowY + height};
    }
    constexpr int kMargin = 8;
    const PointerEvent e = readMenuPointer(targets, nullptr, n, kMargin);
    int clicked = e.clicked;
    int x = 0, y = 0, cx = 0;
    const bool windowClick = !e.click && takeScreenClick(x, y, cx);
    // Leaves only after both kinds of click have been read, so a click made while the grid is
    // blocked does not act once the guard has passed.
    if (consumeOnly) return 0;
    if (windowClick) {
        // A click the menu's screen did not map, in a 480-high screen: on a tile, or on the page
        // arrows' row from 8 pixels left to 32 pixels right of an arrow.
        constexpr int kArrowLeftSlack = 8, kArrowRightSlack = 32;
        for (int i = 0; i < tiles; ++i) {
            if (x >= targets[i].x0 && x < targets[i].x1 && y >= targets[i].y0 && y < targets[i].y1) clicked = i;
        }
        if (n > tiles && y >= rowY && y < rowY + height) {
            if (x >= leftX - kArrowLeftSlack && x <= leftX + kArrowRightSlack) clicked = tiles;
            if (x >= rightX - kArrowLeftSlack && x <= rightX + kArrowRightSlack) clicked = tiles + 1;
        }
    }
    // Hovering is applied first and a click after it, so the clicked tile decides when the two
    // differ.
    if (e.over >= 0 && e.over < tiles) selected = ids[e.over];
    if (clicked < 0) return 0;
    if (clicked < tiles) {
        selected = ids[clicked];
        return 1;
    }
    return clicked == tiles ? 2 : 3;
}

// Reads one player's sources and runs the grid step with them. The sources are read even while the
// grid is blocked; the step then ignores them.
int captainGridInput(int player, bool keyboardAllowed, int controllerPlayer, int& selected, bool blocked) {
    const MenuHooks& h = menuHooks();
    // Only player 1 takes the console pad: it carries player 1's controller.
    const bool consolePad = keyboardAllowed && player == 0;
    MenuSignals in = h.readSourceSignals != nullptr ? h.readSourceSignals(keyboardAllowed, controllerPlayer, consolePad)
                                                    : MenuSignals{};
    // The pointer goes with the keyboard: a player who may use just a controller cannot move the
    // selection with the mouse.
    if (keyboardAllowed) {
        const int p = captainPointerTargets(selected, blocked);
        in.confirm |= p == 1;
        in.previousPage |= p == 2;
        in.nextPage |= p == 3;
    }
    // A clicked tile is already selected here, so its confirm signal chooses it in the same step.
    return captainGridStep(in, selected, blocked, now());
}

void drawCaptainGrid(int x, int y, int player, int selected, const char* hint) {
    // Kept for the pointer test and the model previews, which have to match the tiles as they were
    // drawn.
    gGridX = x;
    gGridY = y;
    char line[64];
    std::snprintf(line, sizeof line, "Player %d, choose your captain", player + 1);
    ui::drawTextf(x + kWindowWidth / 2 - ui::menuTextWidth(line) / 2, y + 56, "%s", kYellow, kOutline, line);
    // Must run before the tiles are placed, because their positions depend on the page.
    followCaptainPage(selected);
    const bool layer = ui::textLayerOpen();
    const int tileHeight = captainTileHeight();
    for (int id = 0; id < kCaptainIdCount; ++id) {
        int tx = 0, ty = 0;
        if (!captainTilePosition(id, x, y, tx, ty)) continue;
        const bool chosen = id == selected;
        if (layer) {
            ui::drawPanel1(tx, ty, kTileWidth, tileHeight);
        } else {
            fillTile(tx, ty, kTileWidth, tileHeight, chosen ? kTileSelected : kTileIdle);
        }
        // On widescreen menus a captain with a preview model is drawn in 3D after the layer.
        if (!view::menusWidened() || !hasPreviewModel(id)) drawPortrait(id, tx, ty, chosen);
        const char* name = captainName(id);
        if (layer) {
            ui::drawChoice(tx + 8, ty + tileHeight - 38, 88, 30, name, chosen, 14, 21);
        } else {
            ui::drawTextf(tx + kTileWidth / 2 - ui::menuTextWidth(name) / 2, ty + tileHeight - 30, "%s",
                          chosen ? kYellow : kLabel, kOutline, name);
        }
    }
    char pageHint[96];
    int leftX = 0, rightX = 0, rowY = 0, height = 0;
    const bool arrows = captainPageArrows(x, y, leftX, rightX, rowY, height);
    if (arrows) {
        ui::drawTextf(leftX + 8, rowY + height / 2 - 10, "<", kYellow, kOutline);
        ui::drawTextf(rightX + 8, rowY + height / 2 - 10, ">", kYellow, kOutline);
        std::snprintf(pageHint, sizeof pageHint, "Q/E or LB/RB: page %d/%d    A: confirm    B: back", gPage + 1,
                      captainPageCount());
    }
    // The page hint replaces the caller's hint when there are arrows; without arrows a missing
    // Duffo model is mentioned instead. A running refusal overrides both.
    const char* text = arrows ? pageHint : hint;
    ui::Rgba colour = kHint;
    if (!arrows && !duffoModelInstalled()) text = "Duffo: model not installed (Advanced Options > HD Models).";
    // The test for 0 is needed besides the time: once the clock passes 2^31 ms, it would count as
    // being before 0 and show the message without a refusal.
    if (before(now(), gRefusalUntil) && gRefusalUntil != 0) {
        text = "Duffo model not installed: Advanced Options > HD Models (Duffo zip).";
        colour = kRefusal;
    }
    ui::drawHintLine(x + kWindowWidth / 2, y + captainPanelExtraHeight() + 220, text, colour, kHintWidth);
}

bool hasPreviewModel(int id) {
    const MenuHooks& h = menuHooks();
    // Tests availability first, so the hook is not asked for the model of a captain who cannot be
    // chosen.
    return captainAvailable(id) && h.captainPreviewShape != nullptr && h.captainPreviewShape(id) != nullptr;
}

// Draws one turning model into a tile's rectangle, given in layer pixels. It sets its own
// viewport, camera, lights and ambient colour, and leaves the projection changed for
// drawGridPreviews to put back once after all tiles.
void drawCaptainPreview(int id, int x, int y, int height, int layerWidth, int layerHeight, bool selected) {
    Graphics* gfx = gsys != nullptr ? gsys->gfx : nullptr;
    if (gfx == nullptr || layerWidth <= 0 || layerHeight <= 0 || height <= 0) return;
    Shape* shape = captainAvailable(id) && menuHooks().captainPreviewShape != nullptr
                       ? menuHooks().captainPreviewShape(id)
                       : nullptr;
    if (shape == nullptr) return;
    constexpr int kPreviewWidth = 96;
    constexpr float kFieldOfView = 30.0f, kNear = 5.0f, kFar = 2000.0f;
    constexpr float kRestAngle = 0.35f;       // radians, the pose of a tile not chosen
    constexpr float kTurnSpeed = 1.2f;        // radians a second while chosen
    constexpr long long kTurnCycle = 100000;  // ms: the turn restarts every 100 seconds
    // The layer covers the whole virtual screen of the current view: on widened menus the
    // widescreen view, as wide as the layer; else the 640-wide screen stretched over the frame.
    const bool wide = view::isHudWide();
    const RectArea full{0, 0, wide ? view::hudVirtualWidth() : gfx->screenWidth,
                        wide ? view::virtualHeight() : gfx->screenHeight};
    // Converts layer pixels to the virtual screen: with a layer 853 wide and a screen 640 wide, x
    // = 427 becomes 320. The zero test above protects both divisions.
    const auto scaleX = [&](int v) { return v * full.x2 / layerWidth; };
    const auto scaleY = [&](int v) { return v * full.y2 / layerHeight; };
    gfx->setViewport(RectArea{scaleX(x), scaleY(y), scaleX(x + kPreviewWidth), scaleY(y + height)});
    gfx->setScissor(full);

    // The renderer keeps pointers to the camera and matrices it is given: they outlive the call.
    static Camera camera;
    static Light warm, cool;
    static Matrix4f world, modelView;
    // The camera and the ambient colour are saved before they are replaced, so that both can be
    // put back at the end.
    Camera* const previousCamera = gfx->currentCamera;
    const float aspect = float(kPreviewWidth) / float(height);
    camera.lookAt(Vector3f{0.0f, 13.0f, 48.0f}, Vector3f{0.0f, 11.0f, 0.0f});
    camera.update(aspect, kFieldOfView, kNear, kFar);
    gfx->setCamera(&camera);
    gfx->setPerspective(camera.projection, kFieldOfView, aspect, kNear, kFar, 1.0f);
    warm.kind = cool.kind = Light::kParallel;
    warm.position = Vector3f{30.0f, 60.0f, 80.0f};
    cool.position = Vector3f{-60.0f, 20.0f, -40.0f};
    warm.colour = Colour{255, 250, 240, 255};
    cool.colour = Colour{120, 140, 200, 255};
    const Colour previousAmbient = gfx->ambientColour;
    gfx->ambientColour = Colour{96, 96, 104, 255};
    gfx->applyAmbient();
    gfx->loadLight(warm, 0);
    gfx->loadLight(cool, 1);

    float angle = kRestAngle;
    if (selected) {
        // Uses the steady clock instead of now(), as the angle affects the picture alone and not
        // the menu's result. The remainder keeps the number small enough for a float to hold
        // single milliseconds.
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        angle = kTurnSpeed * float(ms % kTurnCycle) / 1000.0f;
    }
    world.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{0.0f, angle, 0.0f}, Vector3f{0.0f, 0.0f, 0.0f});
    gfx->calcModelView(world, modelView);
    gfx->useMatrix(modelView, 0);
    shape->updateAnim(*gfx, modelView);
    gfx->useIdentityMatrix();
    const MenuHooks& hooks = menuHooks();
    // The hook may draw the model itself; when it is absent or returns false, the shape's own
    // drawing is used.
    if (hooks.drawPreviewModel == nullptr || !hooks.drawPreviewModel(*gfx, *shape, id)) shape->draw(*gfx, camera);

    // Back to the renderer's own state.
    gfx->applyMaterial(nullptr, 0);
    gfx->ambientColour = previousAmbient;
    gfx->applyAmbient();
    gfx->setViewport(full);
    gfx->setCamera(previousCamera);
}

namespace {

// The previews of every tile of the last drawn grid, after the layer; then the layer's
// orthographic projection again.
void drawGridPreviews(int selected, int height, int layerWidth, int layerHeight) {
    // Needs the same condition as the portraits in drawCaptainGrid: without widened menus a tile
    // already has its flat picture.
    if (!view::menusWidened()) return;
    // Advanced once per draw and not per tile, so the pace does not depend on how many captains
    // are shown.
    if (menuHooks().advanceCaptainPreviews != nullptr) menuHooks().advanceCaptainPreviews();
    for (int id = 0; id < kCaptainIdCount; ++id) {
        int tx = 0, ty = 0;
        if (!captainTilePosition(id, gGridX, gGridY, tx, ty)) continue;
        drawCaptainPreview(id, tx + 4, ty + 4, height, layerWidth, layerHeight, id == selected);
    }
    if (gsys != nullptr && gsys->renderer != nullptr)
        gsys->renderer->setOrthogonal(RectArea{0, 0, layerWidth, layerHeight});
}

}  // namespace

// --- captain select -----------------------------------------------------------------------

const CaptainSelect& captainSelect() { return gSelect; }

// Starts from a fresh state, so the last visit's selection and result are gone, and ignores input
// for the first 250 ms.
void openCaptainSelect() {
    rescanCharacters();
    gPage = 0;
    gSelect = CaptainSelect{};
    gSelect.open = true;
    gSelect.guardUntil = now() + kSelectGuardMs;
    resetMenuInput();
}

std::int32_t captainSelectResult() { return gSelect.result; }

namespace {

// The captain window of one player, with the models' previews drawn after the frame (they need
// the window's place on the screen).
void drawCaptainWindow(bool open, int player, int selected, const char* hint, bool crowded) {
    int width = 0, height = 0;
    {
        // The frame lives in its own block so that it ends before the previews are drawn; the size
        // is copied out because they still need it.
        ui::MenuFrame frame(open);
        if (!frame.drawing()) return;
        width = frame.width();
        height = frame.height();
        const int cx = width / 2, cy = height / 2;
        // A tall window (both extra rows) is kept low enough for its title tab, which stands this far
        // above a window near the top, and is cut at the layer's bottom rather than run past it.
        constexpr int kTitleTabReach = 18;
        const int full = kWindowBaseHeight + captainPanelExtraHeight();
        // With both extra rows on a layer 480 high, the centred top would be 240 - 235 = 5; it
        // becomes 18, and the height is cut from 470 to 462.
        const int top = std::max(cy - full / 2, kTitleTabReach);
        const int h = std::min(full, height - top);
        ui::drawWindow(cx - kWindowWidth / 2, top, kWindowWidth, h, kWindowRadius);
        ui::drawTitle(cx - kWindowWidth / 2, top, kWindowWidth, "Captain");
        drawCaptainGrid(cx - kWindowWidth / 2, top, player, selected, hint);
        registerMenuScreen(width, height);
    }
    // The preview starts 4 pixels inside the tile and must end above the name box, 38 pixels from
    // the bottom: 4 + 76 = 80 of 82 in a tall tile, 4 + 60 = 64 of 66 in a short one.
    constexpr int kTallPreview = 76, kShortPreview = 60;
    drawGridPreviews(selected, crowded ? kShortPreview : kTallPreview, width, height);
}

}  // namespace

void drawCaptainSelect() {
    drawCaptainWindow(gSelect.open, 0, gSelect.selected, "Arrows: choose    A / Enter: confirm    B / Esc: back",
                      customCount() != 0);
}

// Applies signals that were already read, so it can run without any device. The captain is stored
// for player 1 on a confirm only; going back leaves the earlier choice and gives result 0.
void captainSelectStep(const MenuSignals& in, std::uint32_t t) {
    if (!gSelect.open) return;
    int selected = gSelect.selected;
    const int r = captainGridStep(in, selected, before(t, gSelect.guardUntil), t);
    // Written back before the answer is examined, so moves count even when nothing was confirmed.
    gSelect.selected = selected;
    if (r == kGridConfirmed) {
        coop::setCaptainFirstPlayer(selected);
        clearModelCache();
        gSelect.result = 1;
        gSelect.open = false;
    } else if (r == kGridBack) {
        clearModelCache();
        gSelect.result = 0;
        gSelect.open = false;
    }
}

void captainSelectInput() {
    if (!gSelect.open) return;
    const MenuHooks& h = menuHooks();
    // A replay drives the grid with its pad records alone: a key, a controller or the pointer
    // would make the run differ.
    const bool replay = h.inputReplaying != nullptr && h.inputReplaying();
    MenuSignals in =
        h.readSourceSignals != nullptr ? h.readSourceSignals(!replay, replay ? -1 : 0, true) : MenuSignals{};
    // One time for the whole call, so the pointer and the grid step agree on whether the guard has
    // passed.
    const std::uint32_t t = now();
    int selected = gSelect.selected;
    // During the guard the pointer is consumed without effect; under a replay it is not read at
    // all.
    const int p = replay ? 0 : captainPointerTargets(selected, before(t, gSelect.guardUntil));
    gSelect.selected = selected;
    in.confirm |= p == 1;
    in.previousPage |= p == 2;
    in.nextPage |= p == 3;
    captainSelectStep(in, t);
}

// --- controllers --------------------------------------------------------------------------

const ControllersMenu& controllersMenu() { return gControllers; }

// Both players get a default captain at once, ids 0 and 1, so the game state is valid before
// anyone has chosen.
void openControllersMenu() {
    rescanCharacters();
    gPage = 0;
    gControllers = ControllersMenu{};
    gControllers.open = true;
    coop::setCaptainFirstPlayer(0);
    coop::setCaptainSecondPlayer(1);
    restartControllersMenu();
}

// Back to the first device, with both assignments cleared. The captains in m.captain are kept, so
// each player's grid opens on the last selection.
void restartControllersMenu() {
    ControllersMenu& m = gControllers;
    m.step = kWaitFirstDevice;
    m.kind[0] = m.kind[1] = kDeviceNone;
    m.gamepad[0] = m.gamepad[1] = -1;
    const MenuHooks& h = menuHooks();
    if (h.resetControllerAssignment != nullptr) h.resetControllerAssignment();
    // Remembers how many presses there have been; waitForDevice acts on a different count, so the
    // press that led here is not taken for player 1's device.
    m.pressSnapshot = h.lastDevicePress != nullptr ? h.lastDevicePress().count : 0;
    m.guardUntil = now() + kControllersGuardMs;
    resetMenuInput();
}

std::int32_t controllersResult() { return gControllers.result; }

namespace {

// Result 1 means that the assignment is finished, 0 that the menu was left.
void closeControllers(std::int32_t result) {
    gControllers.result = result;
    gControllers.open = false;
    clearModelCache();
}

// Passes both players at once, with -1 as the gamepad of a player who has none. During player 1's
// turn player 2 is still sent as without a device.
void applySources() {
    const ControllersMenu& m = gControllers;
    const MenuHooks& h = menuHooks();
    if (h.applyPlayerSources == nullptr) return;
    h.applyPlayerSources(m.kind[0], m.kind[0] == kDeviceGamepad ? m.gamepad[0] : -1, m.kind[1],
                         m.kind[1] == kDeviceGamepad ? m.gamepad[1] : -1);
}

// Gives the player the device of the latest press. Both waiting steps use it, and the step that
// follows is that player's captain grid.
void waitForDevice(int player, std::uint32_t t) {
    ControllersMenu& m = gControllers;
    const MenuHooks& h = menuHooks();
    if (h.lastDevicePress == nullptr || before(t, m.guardUntil)) return;
    const DevicePress press = h.lastDevicePress();
    if (press.count == m.pressSnapshot) return;
    // Updated before the press is judged, so a refused press is not looked at again and the menu
    // waits for the next one.
    m.pressSnapshot = press.count;
    // Player 2 needs a device of their own.
    if (player == 1 && press.kind == m.kind[0] && (press.kind != kDeviceGamepad || press.gamepad == m.gamepad[0])) {
        return;
    }
    m.kind[player] = press.kind;
    m.gamepad[player] = press.kind == kDeviceGamepad ? press.gamepad : -1;
    applySources();
    m.step = player == 0 ? kFirstCaptain : kSecondCaptain;
    // Start is preselected whenever the summary is reached, since each pass goes through here.
    m.summary = 0;
    m.guardUntil = t + kDeviceGuardMs;
}

// Runs the grid for one player and moves the menu on: player 1's confirm leads to the second
// device, player 2's to the summary, and back starts the whole assignment again.
void chooseCaptain(int player, std::uint32_t t) {
    ControllersMenu& m = gControllers;
    // Player 1 may use the keyboard even after picking a gamepad; player 2 only when the keyboard
    // is their device.
    const bool keyboard = player == 0 || m.kind[1] == kDeviceKeyboard;
    // This is the player's number, not the gamepad's index; which gamepad belongs to the player
    // was settled by applySources.
    const int controller = m.kind[player] == kDeviceGamepad ? player : -1;
    int selected = m.captain[player];
    const MenuHooks& h = menuHooks();
    const int r = captainGridInput(player, keyboard, controller, selected, before(t, m.guardUntil));
    m.captain[player] = selected;
    if (r == kGridConfirmed) {
        if (player == 0) {
            coop::setCaptainFirstPlayer(selected);
        } else {
            coop::setCaptainSecondPlayer(selected);
        }
        m.step = player == 0 ? kWaitSecondDevice : kControllersSummary;
        resetMenuInput();
        // The confirming press is read once more so that it does not repeat in the next step.
        if (h.readSourceSignals != nullptr && controller >= 0) h.readSourceSignals(false, controller, false);
        m.guardUntil = t + kControllersGuardMs;
    } else if (r == kGridBack) {
        restartControllersMenu();
    }
}

}  // namespace

// One step of the menu with signals read by the caller. The captain steps take just Escape from
// them, as chooseCaptain reads the player's own sources.
void controllersStep(const MenuSignals& keys, std::uint32_t t) {
    ControllersMenu& m = gControllers;
    if (!m.open) return;
    switch (m.step) {
        case kWaitFirstDevice:
        case kWaitSecondDevice:
            if (keys.back) {
                closeControllers(0);
                return;
            }
            waitForDevice(m.step == kWaitFirstDevice ? 0 : 1, t);
            return;
        case kFirstCaptain:
        case kSecondCaptain:
            // Esc leaves the menu; a controller's back inside the grid reassigns.
            if (keys.escape) {
                closeControllers(0);
                return;
            }
            chooseCaptain(m.step == kFirstCaptain ? 0 : 1, t);
            return;
        default:
            break;
    }
    // The summary has its own guard, so the confirm that ended the last captain choice does not
    // start the game as well.
    if (before(t, m.guardUntil)) return;
    const MenuHooks& h = menuHooks();
    // Player 2's controller is added to the caller's signals, so either player can operate the
    // summary.
    MenuSignals in = keys;
    if (h.readSourceSignals != nullptr) {
        const MenuSignals second = h.readSourceSignals(false, 1, false);
        in.left |= second.left;
        in.right |= second.right;
        in.confirm |= second.confirm;
        in.back |= second.back;
    }
    in.confirm |= in.click;
    // Two choices, 0 for Start and 1 for Reassign, so left and right do the same; pressing both
    // flips the choice once.
    if (in.left || in.right) m.summary ^= 1;
    if (in.confirm) {
        if (m.summary == 1) {
            restartControllersMenu();
        } else {
            closeControllers(1);
        }
        return;
    }
    // Reached only without a confirm, which returns above and so wins over back.
    if (in.back) closeControllers(0);
}

// Reads just the signals that the current step needs and leaves the decision to controllersStep.
void controllersInput() {
    if (!gControllers.open) return;
    const ControllersMenu& m = gControllers;
    const MenuHooks& h = menuHooks();
    MenuSignals keys;
    if (m.step == kControllersSummary) {
        keys = h.readSourceSignals != nullptr ? h.readSourceSignals(true, 0, true) : MenuSignals{};
    } else if (m.step == kWaitFirstDevice || m.step == kWaitSecondDevice) {
        // Waiting for a device: the back key or the console pad's B leaves the menu.
        const MenuSignals all = h.readSourceSignals != nullptr ? h.readSourceSignals(true, -1, true) : MenuSignals{};
        keys.back = all.back;
    } else {
        // Choosing a captain: Escape leaves the menu; the grid's own back (a controller's B, as
        // its hint says) reassigns the controllers.
        keys.escape = h.escapePressed != nullptr && h.escapePressed();
    }
    controllersStep(keys, now());
}

// A captain step shows the grid window of its player; the waiting steps and the summary share the
// smaller window below.
void drawControllers() {
    const ControllersMenu& m = gControllers;
    if (m.open && (m.step == kFirstCaptain || m.step == kSecondCaptain)) {
        const int player = m.step == kFirstCaptain ? 0 : 1;
        drawCaptainWindow(m.open, player, m.captain[player],
                          "Arrows: choose    A / Enter: confirm    B: reassign    Esc: back",
                          !rowIds(1).empty() && customCount() > 0);
        return;
    }
    ui::MenuFrame frame(m.open);
    if (!frame.drawing()) return;
    const int cx = frame.width() / 2, cy = frame.height() / 2;
    ui::drawWindow(cx - kWindowWidth / 2, cy - 130, kWindowWidth, 260, kWindowRadius);
    ui::drawTitle(cx - kWindowWidth / 2, cy - 130, kWindowWidth, "Controllers");
    // The device as the player sees it: "-" before one is assigned, and "Controller" when the
    // gamepad's name is not known.
    auto device = [&](int player) -> const char* {
        if (m.kind[player] == kDeviceKeyboard) return "Keyboard";
        if (m.kind[player] != kDeviceGamepad) return "-";
        const char* name =
            menuHooks().controllerName != nullptr ? menuHooks().controllerName(m.gamepad[player]) : nullptr;
        return name != nullptr ? name : "Controller";
    };
    // The text is passed as an argument and not as the format, so a percent sign in a controller's
    // or character's name is printed as it is.
    auto centred = [&](int y, const char* text, ui::Rgba colour) {
        ui::drawTextf(cx - ui::menuTextWidth(text) / 2, y, "%s", colour, kOutline, text);
    };
    char line[160];
    if (m.step == kWaitFirstDevice || m.step == kWaitSecondDevice) {
        std::snprintf(line, sizeof line, "Player %d, press a button on your controller",
                      m.step == kWaitFirstDevice ? 1 : 2);
        centred(cy - 40, line, kYellow);
        centred(cy, "Any gamepad button, or a keyboard key.", kDescription);
        if (m.step == kWaitSecondDevice) {
            std::snprintf(line, sizeof line, "Player 1: %s  (%s)", device(0), captainName(m.captain[0]));
            centred(cy + 36, line, kHint);
        }
        ui::drawHintLine(cx, cy + 82, "Esc: back", kHint, kHintWidth);
        return;
    }
    for (int p = 0; p < 2; ++p) {
        std::snprintf(line, sizeof line, "Player %d:  %s  -  %s", p + 1, device(p), captainName(m.captain[p]));
        ui::drawTextf(cx - 270, cy - 68 + 28 * p, "%s", kLight, kOutline, line);
    }
    ui::drawChoice(cx - 270, cy, 230, 44, "Start", m.summary == 0, 20, 29);
    ui::drawChoice(cx, cy, 230, 44, "Reassign", m.summary == 1, 20, 29);
    centred(cy + 56, m.summary == 1 ? "Pick the controllers again." : "Continue to file select.", kDescription);
    ui::drawHintLine(cx, cy + 82, "Left/Right: choose    A / Enter: confirm    B / Esc: back", kHint, kHintWidth);
}

// Returns both menus to their closed starting state and drops a running refusal; the captains
// already stored in the co-op state are not touched.
void resetCaptainMenus() {
    gSelect = CaptainSelect{};
    gControllers = ControllersMenu{};
    gPage = 0;
    gRefusalUntil = 0;
}

}  // namespace ambrel::menu
