#pragma once
// Fitting a tool's window to the screen it opens on.
struct SDL_Window;

namespace am {

// A window's place on the screen, in points.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a window of `designWidth` x `designHeight` opens in a screen's usable area (less the window's
// borders): at its design size, centred, when that fits; otherwise shrunk to the area, so no part of
// it lies off the screen.
WindowPlace fitWindowPlace(const WindowPlace& usable, int designWidth, int designHeight);

// The usable area of the screen `window` is on (the desktop less task bars and docks); all 0 when SDL
// cannot tell.
WindowPlace screenAreaOf(SDL_Window* window);

// A window just made at its design size: when it does not lie inside its screen's usable area less
// its borders, it takes `fitWindowPlace`'s place there. Its minimum size becomes `minWidth` x
// `minHeight` (no minimum for 0), never more than the fitted size.
void fitWindowToScreen(SDL_Window* window, int designWidth, int designHeight, int minWidth = 0, int minHeight = 0);

}  // namespace am
