#pragma once
// The base of the challenge-mode course select: a menu screen whose per-frame behaviour is the
// step of its current mode (wait, select or other), with the shared cursor step. The subclass
// builds the items and cursors and sets the masks.
#include <cstdint>

#include "game/screens/draw_menu.h"
#include "game/screens/draw_screen.h"
#include "game/screens/spectrum_cursor_mgr.h"

class Controller;

namespace zen {

class DrawMenuBase : public DrawScreen {
public:
    using Step = bool (DrawMenuBase::*)(Controller*);
    static constexpr int kWaitMode = 0;
    static constexpr int kSelectMode = 1;
    static constexpr std::uint32_t kMovedFlag = 1u << 0;
    static constexpr float kMoveSeconds = 0.5f;
    static constexpr std::uint8_t kSecondTopAlpha = 80;
    static constexpr std::uint8_t kSecondBottomAlpha = 64;

    DrawMenuBase(const char* path, bool withPaneAnimations, bool withTextureAnimations);
    ~DrawMenuBase() override;

    // The screen, then the pointer's virtual screen set to the menu area.
    void draw() override;
    // One frame of the current mode's step, then the pane tree and both cursors; the step's result.
    virtual bool update(Controller* controller);
    using DrawScreen::update;
    virtual void start();
    virtual bool otherStep(Controller* /*controller*/) { return false; }
    virtual bool waitStep(Controller* /*controller*/) { return false; }
    virtual bool selectStep(Controller* controller);
    virtual void setMode(int newMode);

    // Back to the first item in `newMode`: root in place, cursors on the first item, colours reset.
    void reset(int newMode);

    int mode = kWaitMode;
    int currentIndex = 0;
    int result = 0;
    int itemCount = 0;
    SpectrumCursorMgr leftCursor;
    SpectrumCursorMgr rightCursor;
    MenuRow* rows = nullptr;  // owned, built by the subclass
    q2d::Rgba selectedTop;
    q2d::Rgba selectedBottom;
    Step step = &DrawMenuBase::waitStep;
    std::uint32_t flags = 0;
    std::uint32_t decideMask = 0;
    std::uint32_t cancelMask = 0;
    std::uint8_t pointerFlag = 0;

private:
    void startMoves();
};

}  // namespace zen
