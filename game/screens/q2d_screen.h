#pragma once
// The root pane of one 2D screen: filled from a screen layout file, updated with its pane and
// texture animations and drawn through a 2D drawing context.
#include <cstdint>

#include "game/screens/q2d_pane.h"

class Q2DStream;
class Q2DGrafContext;

namespace zen {
class PaneAnimatorList;
class PaneFlipBookList;
}  // namespace zen

class Q2DScreen : public Q2DPane {
public:
    static constexpr int kWidth = 640;  // the virtual screen
    static constexpr int kHeight = 480;
    static constexpr int kNameCapacity = 32;
    static constexpr int kMaxOffscreenPanes = 512;

    Q2DScreen();
    ~Q2DScreen() override;

    // Every pane below the root, each top-level child before its descendants.
    void loadResource() override;
    // Tag 0 finds nothing, never a fatal stop.
    Q2DPane* search(std::uint32_t tag, bool required) override;
    // A pane kind the screen cannot make: fatal.
    virtual void makeUnknownPane();

    // Reads the layout "<layout folder><file part of path>" into the screen, loads its resources and
    // builds the animations asked for. A missing or damaged file is fatal.
    void set(const char* path, bool withPaneAnimations, bool withTextureAnimations);
    using Q2DPane::draw;
    // The screen with its top-left at (x, y), through the context or a default 640 x 480 one.
    void draw(int x, int y, Q2DGrafContext* context);

    // The pane tree of a layout below `parent`, in file order. False when the data is damaged
    // (the panes read so far stay in the tree; the stream holds the failure).
    static bool readPanes(Q2DScreen* screen, Q2DPane* parent, Q2DStream& stream, bool topLevel);

    // The screen's part of the update: pane animations, then texture animations.
    void stepAnimations();

    // The screen being drawn, for the records the draw makes; null outside a draw.
    static const char* currentScreenName();

    std::uint8_t clipChildren = 0;
    zen::PaneAnimatorList* paneAnimations = nullptr;
    zen::PaneFlipBookList* textureAnimations = nullptr;
    char name[kNameCapacity] = {};
};
