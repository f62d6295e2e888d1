/*
 * Runs three modal menus from namespace-level state: the new-game options, the player count and
 * the notice of a lost expedition. An open call resets its menu and shows it. After that the draw
 * calls paint from the state, while the input calls turn pointer and key signals into cursor
 * moves, stored values and finally a result. The result stays pending until the menu closes and
 * then keeps its value until the next open or reset. Drawing the new-game menu also records the
 * layer size from which the pointer boxes are computed, so the geometry in drawNewGame and
 * newGameTargets has to change together.
 */
#include "game/port/menus/new_game_menu.h"

#include "game/gx/frame/view_mapping.h"
#include "game/gx/state/gx_context.h"
#include "game/port/menus/menu_pointer.h"
#include "game/port/randomizer_seed.h"
#include "game/port/run_mode.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::settings {

namespace {
// Separate from the menu's own skipTutorial field: choosing "Yes" in the menu does not set this
// flag. resetNewGameMenus clears it along with the menus.
bool gSkipTutorial = false;
}  // namespace

void setSkipTutorial(bool on) { gSkipTutorial = on; }
bool skipTutorialFlag() { return gSkipTutorial; }
void clearSkipTutorial() { gSkipTutorial = false; }

}  // namespace ambrel::settings

namespace ambrel::menu {

namespace {

NewGameMenu gNewGame;
PlayersMenu gPlayers;
// Two flags, so that a loss can be recorded before the notice can be shown.
// showPendingExpeditionLost turns pending into open, and marking a loss twice before that still
// gives one notice.
bool gLostPending = false;
bool gLostOpen = false;

constexpr ui::Rgba kCursorColour{255, 229, 120, 255};
constexpr ui::Rgba kLabelColour{170, 180, 200, 255};
constexpr ui::Rgba kOutline{8, 12, 28, 255};
constexpr ui::Rgba kDescriptionColour{190, 200, 220, 255};
constexpr ui::Rgba kWarningColour{255, 150, 150, 255};
constexpr ui::Rgba kHintColour{150, 165, 195, 255};
constexpr ui::Rgba kQuestionColour{214, 224, 245, 255};
constexpr ui::Rgba kGreyedColour{90, 96, 112, 255};
constexpr int kHintWidth = 570;
constexpr int kWindowRadius = 22;
constexpr int kPlayersOptionCount = 3;
constexpr int kCoopPlayerCount = 2;
constexpr int kOptionCentre[] = {-155, 115};  // the two option boxes' centres from the layer's centre
constexpr int kBoxHalfWidth = 115, kBoxHeight = 44;
constexpr int kPointerMargin = 8;
constexpr int kNewGameTargets = 7;  // six option boxes (2 x row + column), then Start
// The layer of the menu's last draw, in which its targets lie.
int gLayerWidth = 640, gLayerHeight = 480;

constexpr ui::Rgba kClosedSelected{70, 92, 150, 240};
constexpr ui::Rgba kClosedIdle{26, 30, 48, 220};
constexpr ui::Rgba kDim{0, 0, 0, 170};
constexpr int kTextHalfHeight = 6;  // the console font's half line, to centre a text in a box

bool randomizerGame() { return randomizer::isChosenForNewRun(); }

// A filled rectangle straight through the renderer (the look of boxes while the layer is closed).
void fillBox(int x, int y, int w, int h, ui::Rgba colour) {
    if (gsys == nullptr || gsys->renderer == nullptr) return;
    gsys->renderer->setColour(Colour{colour.r, colour.g, colour.b, colour.a});
    // The rectangle takes its two corners, not a corner and a size, hence x + w and y + h.
    gsys->renderer->fillRect(RectArea{x, y, x + w, y + h});
}

// An option box: the layer's choice, or without the layer a filled box with its text centred.
void optionBox(int x, int y, int w, int h, const char* text, bool selected) {
    constexpr int kTextSize = 20, kTextHeight = 29;
    if (ui::textLayerOpen()) {
        ui::drawChoice(x, y, w, h, text, selected, kTextSize, kTextHeight);
        return;
    }
    fillBox(x, y, w, h, selected ? kClosedSelected : kClosedIdle);
    // Centred by hand, because this path draws plain text: in a box 230 wide and 44 high, a text
    // 60 wide starts at x + 85 and y + 16.
    ui::drawTextf(x + w / 2 - ui::menuTextWidth(text) / 2, y + h / 2 - kTextHalfHeight, "%s",
                  selected ? kCursorColour : kLabelColour, kOutline, text);
}

// Gives the stored choice of an option row as a column index, 0 left or 1 right, so callers can
// compare it with a column or assign it to one. A randomizer game reports 1 for the tutorial row
// whatever the field holds. Start has no value and gives 0.
int rowValue(int row) {
    switch (row) {
        case kNewGameDifficulty:
            return gNewGame.difficulty;
        case kNewGameMode:
            return gNewGame.mode;
        case kNewGameSkipTutorial:
            return randomizerGame() || gNewGame.skipTutorial ? 1 : 0;
        default:
            return 0;
    }
}

// The counterpart of rowValue. In a randomizer game a write to the tutorial row is dropped, so a
// confirm on that row leaves the forced choice in place. Start matches none of the tests.
void setRowValue(int row, int value) {
    if (row == kNewGameDifficulty) gNewGame.difficulty = value;
    if (row == kNewGameMode) gNewGame.mode = value;
    if (row == kNewGameSkipTutorial && !randomizerGame()) gNewGame.skipTutorial = value != 0;
}

// Permadeath (mode 1) gives result 2 and standard gives 1. The result never becomes 0 here, since
// 0 means that the player went back.
void startRun() {
    gNewGame.result = gNewGame.mode == 1 ? 2 : 1;
    gNewGame.open = false;
}

// A line of help with its tone: drawNewGame uses the warning colour when the flag is set,
// otherwise the normal description colour.
struct Description {
    const char* text;
    bool warning;
};

// Follows the cursor's column, not the stored value, so the player can read what an option does
// before confirming it. With the cursor on "Hard" the Hard text shows even while Normal is still
// the choice.
Description newGameDescription() {
    const int c = gNewGame.column;
    switch (gNewGame.row) {
        case kNewGameDifficulty:
            return c == 0 ? Description{"Original enemy health, day length and field limit.", false}
                          : Description{"Tougher enemies, Vellick takes more damage. 8-minute days, 80 Budlet.", true};
        case kNewGameMode:
            return c == 0 ? Description{"Losing Vellick ends the day. The original rules.", false}
                          : Description{"If Vellick loses all his health, this file is erased.", true};
        case kNewGameSkipTutorial:
            if (randomizerGame()) {
                return {"Randomizer runs start on day 2 with the first ship part and 20 red Budlet.", false};
            }
            return c == 0 ? Description{"Play The Impact Site tutorial normally.", false}
                          : Description{"The game begins on day 2 with the first ship part and 20 red Budlet.", true};
        default:
            return {randomizerGame() ? "Begin the randomized expedition." : "Begin the expedition with these settings.",
                    false};
    }
}

}  // namespace

const NewGameMenu& newGameMenu() { return gNewGame; }

// Assigning a fresh struct puts the cursor on the first row and the result back to pending, so an
// earlier answer can't be read as this one's. The tutorial field is set after that, because
// setRowValue refuses to change it in a randomizer game and newGameSkipTutorial returns the field
// itself.
void openNewGameMenu() {
    gNewGame = NewGameMenu{};
    gNewGame.open = true;
    gNewGame.skipTutorial = randomizerGame();
    resetMenuInput();
}

std::int32_t newGameResult() { return gNewGame.result; }
int newGameHard() { return gNewGame.difficulty; }
bool newGameSkipTutorial() { return gNewGame.skipTutorial; }

// Paints the menu from gNewGame without changing it. The frame object is built even when the menu
// is closed and is given the open state; the early return then leaves the recorded layer size as
// it was.
void drawNewGame() {
    ui::MenuFrame frame(gNewGame.open);
    if (!frame.drawing()) return;
    const int cx = frame.width() / 2, cy = frame.height() / 2;
    const bool randomizer = randomizerGame();
    ui::drawWindow(cx - 310, cy - 210, 620, 420, kWindowRadius);
    ui::drawTitle(cx - 310, cy - 210, 620, randomizer ? "New Randomizer Game" : "New Game");
    static const char* const kLabels[] = {"Difficulty", "Game mode", "Skip tutorial"};
    static const char* const kOptions[][2] = {{"Normal", "Hard"}, {"Standard", "Permadeath"}, {"No", "Yes"}};
    // kNewGameStart is the index of the Start row and therefore also the number of option rows
    // before it. A new option row has to come before Start and needs entries in kLabels and
    // kOptions.
    for (int i = 0; i < kNewGameStart; ++i) {
        const int y = cy - 126 + 70 * i;
        const bool cursorRow = gNewGame.row == i;
        ui::drawTextf(cx - 270, y - 36, "%s", cursorRow ? kCursorColour : kLabelColour, kOutline, kLabels[i]);
        for (int c = 0; c < 2; ++c) {
            const int centre = cx + kOptionCentre[c];
            const char* text = kOptions[i][c];
            if (i == kNewGameSkipTutorial && randomizer) text = c == 0 ? "-" : "Yes (required)";
            // Two separate marks: the box is highlighted by the stored value, while the ">"
            // follows the cursor. They differ after left or right until the player confirms.
            optionBox(centre - kBoxHalfWidth, y - 12, 2 * kBoxHalfWidth, kBoxHeight, text, rowValue(i) == c);
            if (cursorRow && gNewGame.column == c) ui::drawTextf(centre - 133, y, ">", kCursorColour, kOutline);
        }
    }
    optionBox(cx - kBoxHalfWidth, cy + 72, 2 * kBoxHalfWidth, kBoxHeight, "Start", gNewGame.row == kNewGameStart);
    if (gNewGame.row == kNewGameStart) ui::drawTextf(cx - 133, cy + 84, ">", kCursorColour, kOutline);
    const Description d = newGameDescription();
    const char* text = d.text;
    ui::drawTextf(cx - ui::menuTextWidth(text) / 2, cy + 134, "%s", d.warning ? kWarningColour : kDescriptionColour,
                  kOutline, text);
    ui::drawHintLine(cx, cy + 172, "Arrows: move    A / Enter: select    B / Esc: back", kHintColour, kHintWidth);
    // Kept for newGameTargets, which rebuilds the boxes from this size when input is read. Until
    // the first draw the 640 by 480 defaults apply.
    gLayerWidth = frame.width();
    gLayerHeight = frame.height();
    registerMenuScreen(gLayerWidth, gLayerHeight);
}

namespace {

// The option boxes and Start as drawn; the skip-tutorial boxes are fixed in a randomizer game.
void newGameTargets(zen::PointerTarget (&targets)[kNewGameTargets], std::uint8_t (&enabled)[kNewGameTargets]) {
    const int cx = gLayerWidth / 2, cy = gLayerHeight / 2;
    for (int row = 0; row < kNewGameStart; ++row) {
        const int y = cy - 126 + 70 * row;
        for (int c = 0; c < 2; ++c) {
            const int centre = cx + kOptionCentre[c];
            // Same arithmetic as drawNewGame, but stored as corners. On a 640 by 480 layer, row 1
            // column 1 has its centre at x 435 and y at 184, so target 3 spans 320 to 550 across
            // and 172 to 216 down.
            targets[2 * row + c] = {centre - kBoxHalfWidth, y - 12, centre + kBoxHalfWidth, y - 12 + kBoxHeight};
            enabled[2 * row + c] = row == kNewGameSkipTutorial && randomizerGame() ? 0 : 1;
        }
    }
    targets[kNewGameTargets - 1] = {cx - kBoxHalfWidth, cy + 72, cx + kBoxHalfWidth, cy + 72 + kBoxHeight};
    enabled[kNewGameTargets - 1] = 1;
}

// Undoes the numbering 2 * row + column: target 5 becomes row 2, column 1. Target 6 is Start, row
// 3, whose column is set to 0.
void moveCursorTo(int target) {
    gNewGame.row = target / 2;
    gNewGame.column = target < kNewGameTargets - 1 ? target % 2 : 0;
}

// A pointer over an option moves the cursors there; a click sets that row's value or starts.
void newGamePointer() {
    zen::PointerTarget targets[kNewGameTargets];
    std::uint8_t enabled[kNewGameTargets];
    newGameTargets(targets, enabled);
    const PointerEvent e = readMenuPointer(targets, enabled, kNewGameTargets, kPointerMargin);
    // Hovering moves the cursor without storing a value; that takes a click or a confirm.
    if (e.over >= 0) moveCursorTo(e.over);
    int clicked = e.clicked;
    int x = 0, y = 0, cx = 0;
    if (!e.click && takeScreenClick(x, y, cx)) {
        // A click the virtual screen did not map, in a 480-high screen as wide as the window.
        constexpr int kRowTops[] = {94, 164, 234}, kRowHeight = 60, kColumnWidth = 230;
        constexpr int kColumnLeft[] = {-270, 0}, kStartTop = 304, kStartHalfWidth = 115;
        for (int row = 0; row < kNewGameStart; ++row) {
            for (int c = 0; c < 2; ++c) {
                const int left = cx + kColumnLeft[c];
                const bool inside =
                    y >= kRowTops[row] && y <= kRowTops[row] + kRowHeight && x >= left && x <= left + kColumnWidth;
                // This path tests the boxes itself, so it has to honour the enabled table as well;
                // otherwise a click could pick the fixed tutorial boxes.
                if (inside && enabled[2 * row + c] != 0) clicked = 2 * row + c;
            }
        }
        if (y >= kStartTop && y <= kStartTop + kRowHeight && x >= cx - kStartHalfWidth && x <= cx + kStartHalfWidth) {
            clicked = kNewGameTargets - 1;
        }
    }
    if (clicked < 0) return;
    // The cursor has to move first, because setRowValue below takes its row and column from it.
    moveCursorTo(clicked);
    if (clicked == kNewGameTargets - 1) {
        startRun();
    } else {
        setRowValue(gNewGame.row, gNewGame.column);
    }
}

}  // namespace

// Applies one frame of signals in a fixed order: row, column, confirm, back. Moving sideways
// changes only the cursor, and confirm stores the value. Confirm and back together on an option
// row store the value and still close the menu with result 0.
void newGameStep(const MenuSignals& in) {
    if (!gNewGame.open) return;
    if (in.up || in.down) {
        // Wraps at both ends; up wins if both are held. Adding kNewGameRows - 1 avoids a negative
        // remainder: from row 0, (0 + 3) % 4 is 3, the Start row.
        gNewGame.row = in.up ? (gNewGame.row + kNewGameRows - 1) % kNewGameRows : (gNewGame.row + 1) % kNewGameRows;
        // The cursor lands on the row's current choice, so pressing confirm straight after moving
        // up or down changes nothing. Start keeps the old column.
        if (gNewGame.row < kNewGameStart) gNewGame.column = rowValue(gNewGame.row);
    }
    if ((in.left || in.right) && gNewGame.row < kNewGameStart) gNewGame.column ^= 1;
    if (in.confirm) {
        if (gNewGame.row < kNewGameStart) {
            setRowValue(gNewGame.row, gNewGame.column);
        } else {
            startRun();
            // Leaves at once, so a back signal in the same frame can't replace the run's result
            // with 0.
            return;
        }
    }
    if (in.back) {
        gNewGame.result = 0;
        gNewGame.open = false;
    }
}

void newGameInput() {
    if (!gNewGame.open) return;
    newGamePointer();
    // Checked again because a click on Start may just have closed the menu; the keys of that frame
    // must not act on a finished menu.
    if (gNewGame.open) newGameStep(readMenuSignals());
}

// --- players ------------------------------------------------------------------------------

const PlayersMenu& playersMenu() { return gPlayers; }

// Starts on the current player count: a hook that reports 2 puts the cursor on co-op, while
// another count or a missing hook puts it on one player.
void openPlayers() {
    gPlayers = PlayersMenu{};
    gPlayers.open = true;
    const MenuHooks& h = menuHooks();
    gPlayers.cursor = h.coopPlayers != nullptr && h.coopPlayers() == kCoopPlayerCount ? kPlayersCoop : kPlayersOne;
    resetMenuInput();
}

std::int32_t playersResult() { return gPlayers.result; }

void drawPlayers() {
    ui::MenuFrame frame(gPlayers.open);
    if (!frame.drawing()) return;
    const int cx = frame.width() / 2, cy = frame.height() / 2;
    const bool es = spanishText();
    fillBox(0, 0, frame.width(), frame.height(), kDim);
    ui::drawWindow(cx - 310, cy - 130, 620, 260, kWindowRadius);
    ui::drawTitle(cx - 310, cy - 130, 620, es ? "Jugadores" : "Players");
    const char* question = es ? "¿Cuántos van a jugar?" : "How many are playing?";
    ui::drawTextf(cx - ui::menuTextWidth(question) / 2, cy - 68, "%s", kQuestionColour, kOutline, question);
    const char* labels[kPlayersOptionCount] = {es ? "1 jugador" : "1 player", es ? "Cooperativo" : "Co-op", "1 vs 1"};
    static const int kLeft[] = {-275, -85, 105};
    for (int i = 0; i < kPlayersOptionCount; ++i) {
        const int left = cx + kLeft[i];
        const bool under = gPlayers.cursor == i;
        if (ui::textLayerOpen()) {
            if (under) ui::drawPanel(left, cy - 22, 170, 44, 2);
            ui::drawPanel1(left, cy - 22, 170, 44);
            if (under) ui::drawText(left + 16, cy - 10, ">", kCursorColour, 12, 18);
        } else {
            fillBox(left, cy - 22, 170, 44, under ? kClosedSelected : kClosedIdle);
        }
        // The greyed colour marks the one-versus-one box as unavailable. No cursor assignment in
        // this menu selects it, which is also why it has no description below.
        const ui::Rgba colour = under ? kCursorColour : i == kPlayersVersus ? kGreyedColour : kLabelColour;
        ui::drawTextf(left + 85 - ui::menuTextWidth(labels[i]) / 2, cy - 10, "%s", colour, kOutline, labels[i]);
    }
    const char* description = nullptr;
    if (gPlayers.cursor == kPlayersOne) {
        description = es ? "El desafío original, un solo Vellick." : "The original challenge, a single Vellick.";
    } else if (gPlayers.cursor == kPlayersCoop) {
        description = es ? "Los dos juntos, un solo marcador. Luego se asignan los mandos."
                         : "Both together, one shared score. Controllers are assigned next.";
    }
    if (description != nullptr) {
        ui::drawTextf(cx - ui::menuTextWidth(description) / 2, cy + 42, "%s", kDescriptionColour, kOutline,
                      description);
    }
    ui::drawHintLine(cx, cy + 82,
                     es ? "Izq/Der: elegir    A / Intro: seguir    B / Esc: volver"
                        : "Left/Right: choose    A / Enter: next    B / Esc: back",
                     kHintColour, kHintWidth);
}

void playersStep(const MenuSignals& in) {
    if (!gPlayers.open) return;
    // One player and co-op swap places both ways: the greyed one-versus-one is never landed on.
    if (in.left || in.right) gPlayers.cursor = gPlayers.cursor == kPlayersOne ? kPlayersCoop : kPlayersOne;
    if (in.confirm) {
        const MenuHooks& h = menuHooks();
        // The count is handed over before saveSettings runs, so that the save can include it.
        // Either hook may be null and is then skipped; the menu still closes with its result.
        if (h.setCoopPlayers != nullptr) h.setCoopPlayers(gPlayers.cursor == kPlayersCoop ? kCoopPlayerCount : 1);
        if (h.saveSettings != nullptr) h.saveSettings();
        // Shifts the option index past 0, which stands for back: one player (0) gives 1 and co-op
        // (1) gives 2.
        gPlayers.result = gPlayers.cursor + 1;
        gPlayers.open = false;
        return;
    }
    if (in.back) {
        gPlayers.result = 0;
        gPlayers.open = false;
    }
}

namespace {

// A click on the box of one player or co-op, in a 480-high screen as wide as the window's aspect
// gives: that option is chosen (and the click commits it).
void playersClick() {
    constexpr float kScreenHeight = 480.0f;
    constexpr int kBoxTop = 210, kBoxBottom = 270, kBoxWidth = 170;
    constexpr int kBoxLeft[] = {-275, -85};  // one player, co-op
    const view::PointerInput& pointer = gx::context().pointerInput;
    float fx = 0, fy = 0;
    // Deterministic runs leave before asking for a click, so live pointer input can't alter them.
    if (det::isDeterministic() || pointer.pendingClick == nullptr || !pointer.pendingClick(fx, fy)) return;
    // Consumed before the hit test, so a click beside the boxes is used up too and isn't found
    // again next frame.
    if (pointer.consumeClick != nullptr) pointer.consumeClick();
    const float aspect = view::windowAspectRatio();
    // The click arrives as fractions of the window. An aspect of 16:9 gives a width of 853 and cx
    // 426, so the one-player box covers x 151 to 320. Without a usable aspect the width falls back
    // to 640.
    const float width = aspect > 0.0f ? kScreenHeight * aspect : 640.0f;
    const int x = int(fx * width), y = int(fy * kScreenHeight), cx = int(width) / 2;
    if (y < kBoxTop || y > kBoxBottom) return;
    for (int option = kPlayersOne; option <= kPlayersCoop; ++option) {
        const int left = cx + kBoxLeft[option];
        if (x >= left && x < left + kBoxWidth) gPlayers.cursor = option;
    }
}

}  // namespace

void playersInput() {
    if (!gPlayers.open) return;
    // Runs before the signals are read, so a confirm in the same frame applies to the option just
    // clicked.
    playersClick();
    playersStep(readMenuSignals());
}

// --- expedition lost ----------------------------------------------------------------------

void markExpeditionLost() { gLostPending = true; }

// Clearing the pending flag makes this a one-time step: later calls do nothing until another loss
// is marked.
void showPendingExpeditionLost() {
    if (!gLostPending) return;
    gLostPending = false;
    gLostOpen = true;
    resetMenuInput();
}

bool expeditionLostShown() { return gLostOpen; }

void drawExpeditionLost() {
    ui::MenuFrame frame(gLostOpen);
    if (!frame.drawing()) return;
    const int cx = frame.width() / 2, cy = frame.height() / 2;
    ui::drawWindow(cx - 260, cy - 75, 520, 190, kWindowRadius);
    ui::drawTitle(cx - 260, cy - 75, 520, "Expedition Lost");
    static const char* const kLines[] = {"Vellick fell during a Permadeath run.",
                                         "That expedition's log is gone from the", "memory card for good."};
    for (int i = 0; i < 3; ++i) {
        ui::drawTextf(cx - ui::menuTextWidth(kLines[i]) / 2, cy - 31 + 30 * i, "%s", kQuestionColour, kOutline,
                      kLines[i]);
    }
    ui::drawHintLine(cx, cy + 73, "A / Enter: continue", kHintColour, kHintWidth);
}

void expeditionLostStep(const MenuSignals& in) {
    // Confirm is the sole way out by input; a back signal leaves the notice up.
    if (gLostOpen && in.confirm) gLostOpen = false;
}

void expeditionLostInput() {
    if (gLostOpen) expeditionLostStep(readMenuSignals());
}

// Default-constructed menus are closed with their results pending, so a caller still polling sees
// no answer from the old session.
void resetNewGameMenus() {
    gNewGame = NewGameMenu{};
    gPlayers = PlayersMenu{};
    gLostPending = gLostOpen = false;
    settings::clearSkipTutorial();
}

}  // namespace ambrel::menu
