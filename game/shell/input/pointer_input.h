#pragma once
// The mouse as a pointer: its position over the window, clicks and back clicks for menus and
// on-screen prompts, the hand cursor over a clickable target, the target rectangles with their
// nearest-target search, the per-frame target lists of menus, and the rules that show, hide or
// capture (relative mode) the system cursor. The input poll keeps it up to date. Main thread only.
#include <SDL.h>

#include <cstdint>

namespace ambrel::input {

struct TargetRect {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Pointer positions are normalised to the window: x / width and y / height.
bool pointerPosition(float* x, float* y);      // inside and hovering
bool takePointerClick(float* x, float* y);     // either output may be null
bool pendingPointerClick(float* x, float* y);  // the same without taking it
void clearPointerClick();
bool takePointerBack();
bool takeClickEvent();
void notePointerUse();
bool pointerUsedRecently();  // enabled and used within the last 2 frames
// A menu read its input in this frame; kept only outside deterministic mode (the pointer enabled).
void noteMenuReadInput();
// The poll's frame index in which a menu last read input (-100 when none has).
std::int32_t menuReadInputFrame();

// The target nearest to (x, y): first among those containing it, then among those within the
// margin; -1 when none, or when the found one's enabled flag (when given) is 0.
int nearestTarget(float x, float y, const TargetRect* rects, const std::uint8_t* enabled, int count, int margin);
// nearestTarget, also marking this frame's hit test and, when found, the pointer over a target.
int pointerOverTarget(float x, float y, const TargetRect* rects, const std::uint8_t* enabled, int count, int margin);
bool isTighterRect(const TargetRect& a, const TargetRect& b);

// Menus record the items they drew in a frame into a slot of a table of rows.
constexpr int kFrameTargetCapacity = 32;
struct FrameTarget {
    int id = 0;
    TargetRect rect;
};
struct TargetFrameRow {
    FrameTarget targets[kFrameTargetCapacity];
    int count = 0;
};
// Opens recording into `row` (owned by the menu code) until closeTargetFrame.
void targetFrameOpen(TargetFrameRow* row);
void addFrameTarget(int id, const TargetRect& rect);
void closeTargetFrame();
// True while a menu records its pointer targets (between targetFrameOpen and closeTargetFrame).
bool targetFrameCollecting();

bool mouseCursorModeActive();
int effectiveControlMode();  // 0 in speedrun mode or with a controller connected, else the control mode
void applyPointerMode(bool gameplayActive);
void applyCursorMode(bool suppressed);
// Shows, hides or captures the system cursor by the current state.
void applyCursor();

// The user's relative-mouse toggle (Tab, a click in the game, entering gameplay).
bool relativeModeOn();
void setRelativeMode(bool on);  // applies the cursor and flushes or centres as the toggle does

// Window hooks: the cursor hook installed at window creation, the cursors released at shutdown.
void installCursorHook();
void releaseCursors();

// The poll's parts (input layer).
void beginPointerFrame(bool enabled, std::int32_t frame);
void handleMouseButton(const SDL_MouseButtonEvent& event);
void trackPointer();
void dropHover();
void focusLost();
// The buttons of a prompt clicked this poll (0 when none), and the prompt log's pointer state.
std::uint16_t promptClickButtons();
bool pointerFreeForMenus();
// True while a prompt click keeps the left button marked as used.
bool promptButtonHeld();
// Back to the start state (tests and tools); the cursor hook is kept.
void resetPointer();

}  // namespace ambrel::input
