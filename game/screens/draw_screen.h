#pragma once
// The common base of the game's simple screen drawers: one screen read from a layout file, updated
// and drawn through a perspective context over the menu area of the window (widened menus
// included). The drawer owns the callbacks attached to its screen's panes.
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_screen.h"

namespace zen {

class DrawScreen {
public:
    static constexpr int kShipParts = 30;

    // The layout with pane and texture animations.
    explicit DrawScreen(const char* path) : DrawScreen(path, true, true) {}
    DrawScreen(const char* path, bool withPaneAnimations, bool withTextureAnimations);
    virtual ~DrawScreen();
    DrawScreen(const DrawScreen&) = delete;
    DrawScreen& operator=(const DrawScreen&) = delete;

    virtual void update();
    // The layout centred in the menu area: its 640 columns start at the menu x offset.
    virtual void draw();

    // Darkens the icons "ui01".."ui30" and hides the names "un01".."un30" of ship parts not collected
    // (a name picture loses its texture, a name text box its colours).
    void markMissingParts();

    Q2DScreen screen;
    Q2DPerspGraph* context = nullptr;  // owned; for subclasses and owners that draw the screen themselves
};

// The ship-part id of part i (1..30): "ust1".."ust5", "uf01".."uf11", "un01".."un14".
std::uint32_t shipPartId(int part);
// Where a screen effect starts at a pane's centre: its place summed over its parents, y counted up
// from the bottom of the 480-high screen.
Vector3f paneEffectPosition(const Q2DPane* pane);
// Deletes the callbacks attached to the panes of the subtree.
void deleteCallBacks(Q2DPane* root);

}  // namespace zen
