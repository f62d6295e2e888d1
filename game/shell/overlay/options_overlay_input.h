#pragma once
// The title menu's options overlay: opening and closing, the frame's input record and the input
// step (list, choice list, list pages, the keep-or-revert prompt and the restart prompts), and
// its two columns. The state is `ambrel::overlay::optionsOverlay`. Main thread only.
#include <cstdint>

#include "game/port/ui/menu_kit.h"

namespace ambrel::overlay {

struct OverlayInput {
    bool up = false, down = false, left = false, right = false;
    bool confirm = false, back = false;
    bool previousPage = false, nextPage = false;
};

// Opens the overlay on a page (0..7) with focus 0, scroll 0, the choice list closed, at the top;
// the edits start from the applied settings.
void open(int page);
bool isOpen();
// Finishes the edits, clears the overlay's state and gives the mouse back to the game.
void close();

OverlayInput readInput();
void handleInput(const OverlayInput& input);

struct ChoiceWindow {
    int count = 0;
    int present = -1;
    int first = 0;
    int shown = 0;
};
ChoiceWindow choiceWindow();
int keepFocusVisible();

void drawRowColumn();
void drawDetailColumn();

// Words of `text` wrapped to lines at most `width` pixels wide at size 10, drawn from (x, y)
// with `lineStep` between lines; an empty line takes 8 pixels; stops once y passes `lastTop`.
void drawWrapped(const char* text, int x, int y, int width, int lineStep, int lastTop, ui::Rgba colour, int height);

}  // namespace ambrel::overlay
