/*
 * Places a window in the usable part of its display. The display's area is read from SDL, reduced
 * by the window's borders and passed to the pure placement arithmetic, whose result is applied if
 * the window sticks out.
 */
#include "tools/common/window_fit.h"

#include <SDL.h>

#include <algorithm>

namespace am {

WindowPlace fitWindowPlace(const WindowPlace& usable, int designWidth, int designHeight) {
    // In a 1280 x 680 area at the origin, a 1600 x 600 design becomes 1280 x 600 at (0, 40): each
    // side shrinks on its own, without keeping the proportions.
    const int width = std::min(designWidth, usable.width);
    const int height = std::min(designHeight, usable.height);
    return {usable.x + (usable.width - width) / 2, usable.y + (usable.height - height) / 2, width, height};
}

WindowPlace screenAreaOf(SDL_Window* window) {
    SDL_Rect area{};
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : -1;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0) return {};
    return {area.x, area.y, area.w, area.h};
}

void fitWindowToScreen(SDL_Window* window, int designWidth, int designHeight, int minWidth, int minHeight) {
    WindowPlace usable = screenAreaOf(window);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        // SDL positions and sizes exclude the borders, so room for them is taken off here;
        // otherwise the title bar could end up off the screen.
        usable = {usable.x + left, usable.y + top, usable.width - left - right, usable.height - top - bottom};
    }
    if (usable.width <= 0 || usable.height <= 0) {
        if (minWidth > 0 && minHeight > 0) SDL_SetWindowMinimumSize(window, minWidth, minHeight);
        return;
    }
    const WindowPlace fit = fitWindowPlace(usable, designWidth, designHeight);
    // Capped at the fitted size, because SDL would not shrink the window below its minimum
    // afterwards.
    if (minWidth > 0 && minHeight > 0)
        SDL_SetWindowMinimumSize(window, std::min(minWidth, fit.width), std::min(minHeight, fit.height));
    // Read after the minimum is set, since SDL may enlarge the window to meet it.
    WindowPlace now;
    SDL_GetWindowPosition(window, &now.x, &now.y);
    SDL_GetWindowSize(window, &now.width, &now.height);
    const bool inside = now.x >= usable.x && now.y >= usable.y && now.x + now.width <= usable.x + usable.width &&
                        now.y + now.height <= usable.y + usable.height;
    if (!inside) {
        SDL_SetWindowSize(window, fit.width, fit.height);
        SDL_SetWindowPosition(window, fit.x, fit.y);
    }
}

}  // namespace am
