/*
 * Turns SDL mouse events and the polled mouse position into one shared pointer state that menus,
 * prompts and the game's mouse control read. beginPointerFrame sets the frame number that later
 * clicks and uses are stamped with, and drops clicks nobody took. handleMouseButton latches
 * presses, trackPointer samples motion, and menus then hit-test their rectangles. A hit found in
 * one frame is carried over by the next beginPointerFrame, after which trackPointer shows the hand
 * cursor. Recent pointer use also suspends mouse capture, so pointing at menus and steering the
 * game with the mouse exclude each other.
 */
#include "game/shell/input/pointer_input.h"

#include <cstdio>

#include "game/port/speedrun_mode.h"
#include "game/shell/input/button_prompts.h"
#include "game/shell/input/input_devices.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/window.h"

namespace ambrel::input {

namespace {

// Must lie more than kRecentFrames below the first frame: at frame 0 the age is 0 - (-100) = 100,
// so a fresh state does not count as recently used.
constexpr std::int32_t kNeverUsed = -100;  // frame of a pointer use or click that never happened
constexpr std::int32_t kRecentFrames = 2;  // a pointer use counts for this many frames after it
constexpr int kPromptMargin = 4;           // drawable pixels around a prompt that still hit it
constexpr int kMouseButtonCount = 8;

struct Pointer {
    bool enabled = true;
    std::int32_t frame = 0;
    std::int32_t lastUse = kNeverUsed;
    std::int32_t menuReadFrame = kNeverUsed;
    bool inside = false;
    // Set by real motion and cleared by a press, so a resting mouse does not keep choosing the
    // item under it.
    bool hover = false;
    float hoverX = 0.0f, hoverY = 0.0f;
    // False until the first sample inside the window, which only gives a baseline and does not
    // count as motion.
    bool positionKnown = false;
    float lastX = 0.0f, lastY = 0.0f;
    bool clickPending = false;
    float clickX = 0.0f, clickY = 0.0f;
    std::int32_t clickFrame = kNeverUsed;
    bool backPending = false;
    std::int32_t backFrame = kNeverUsed;
    bool event = false;
    bool overTarget = false;
    bool hitTested = false;
    bool overTargetLastFrame = false;
    // The wish to capture the mouse. It survives menus and overlays; the capture itself also needs
    // mouseCursorModeActive().
    bool relative = false;
    bool gameplay = false;
    bool suppressed = false;
    bool hand = false;
    bool cursorModeWasActive = false;
    bool promptHeld = false;
    TargetFrameRow* openRow = nullptr;
    // Targets gather here and reach the menu's row only on closing, so the row keeps its last
    // complete list meanwhile.
    TargetFrameRow recording;
    void (*cursorHook)(int hand) = nullptr;
    SDL_Cursor* arrowCursor = nullptr;
    SDL_Cursor* handCursor = nullptr;
};

Pointer& pointer() {
    static Pointer state;
    return state;
}

bool videoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// SDL reports relative motion since the previous call, so reading and discarding it keeps movement
// made before a capture from turning into game input.
void flushRelativeMotion() {
    if (videoUp()) SDL_GetRelativeMouseState(nullptr, nullptr);
}

// Creates both cursors on first use and keeps them until releaseCursors. If SDL cannot create the
// wanted one, the current cursor stays.
void setSystemCursor(int hand) {
    Pointer& p = pointer();
    if (p.arrowCursor == nullptr) p.arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (p.handCursor == nullptr) p.handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    SDL_Cursor* wanted = hand == 1 ? p.handCursor : p.arrowCursor;
    if (wanted != nullptr) SDL_SetCursor(wanted);
}

void showHand(bool on) {
    Pointer& p = pointer();
    p.hand = on;
    if (p.cursorHook != nullptr) p.cursorHook(on ? 1 : 0);
}

// Edges count as inside, and the margin widens all four sides: x0 = 10, x1 = 20 with margin 4
// accepts x from 6 to 24.
bool inRect(float x, float y, const TargetRect& r, int margin) {
    return x >= static_cast<float>(r.x0 - margin) && x <= static_cast<float>(r.x1 + margin) &&
           y >= static_cast<float>(r.y0 - margin) && y <= static_cast<float>(r.y1 + margin);
}

// Picks the rectangle whose centre is closest, comparing squared distances since only their order
// matters. On a tie the lower index wins, because the comparison is strict.
int nearestWithin(float x, float y, const TargetRect* rects, int count, int margin) {
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < count; ++i) {
        const TargetRect& r = rects[i];
        if (!inRect(x, y, r, margin)) continue;
        const float dx = x - static_cast<float>((r.x0 + r.x1) / 2);
        const float dy = y - static_cast<float>((r.y0 + r.y1) / 2);
        const float distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool windowHasInputFocus(SDL_Window* window) {
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

}  // namespace

// Fails after a press until the mouse moves again, even with the pointer still over the window.
// The outputs are left untouched on failure.
bool pointerPosition(float* x, float* y) {
    const Pointer& p = pointer();
    if (!p.inside || !p.hover) return false;
    if (x != nullptr) *x = p.hoverX;
    if (y != nullptr) *y = p.hoverY;
    return true;
}

bool takePointerClick(float* x, float* y) {
    if (!pendingPointerClick(x, y)) return false;
    pointer().clickPending = false;
    return true;
}

bool pendingPointerClick(float* x, float* y) {
    const Pointer& p = pointer();
    if (!p.clickPending) return false;
    if (x != nullptr) *x = p.clickX;
    if (y != nullptr) *y = p.clickY;
    return true;
}

void clearPointerClick() { pointer().clickPending = false; }

bool takePointerBack() {
    Pointer& p = pointer();
    if (!p.enabled || !p.backPending) return false;
    p.backPending = false;
    return true;
}

// Raised by mouse motion as well as by a left click; reading it clears it.
bool takeClickEvent() {
    Pointer& p = pointer();
    const bool raised = p.event;
    p.event = false;
    return raised;
}

void notePointerUse() {
    Pointer& p = pointer();
    if (p.enabled) p.lastUse = p.frame;
}

void noteMenuReadInput() {
    Pointer& p = pointer();
    if (p.enabled) p.menuReadFrame = p.frame;
}

std::int32_t menuReadInputFrame() { return pointer().menuReadFrame; }

// A use in frame 10 still counts in frames 11 and 12, but no longer in frame 13.
bool pointerUsedRecently() {
    const Pointer& p = pointer();
    return p.enabled && p.frame - p.lastUse <= kRecentFrames;
}

// The pass without margin comes first so that a neighbour cannot steal a point inside a target.
// With x ranges 0..10 and 12..14, equal heights and margin 4, x = 10 lies in the first, although
// the second's centre is nearer (3 against 5). A disabled hit ends the search; the next nearest
// target is not tried.
int nearestTarget(float x, float y, const TargetRect* rects, const std::uint8_t* enabled, int count, int margin) {
    if (count <= 0 || rects == nullptr) return -1;
    int found = nearestWithin(x, y, rects, count, 0);
    if (found < 0) found = nearestWithin(x, y, rects, count, margin);
    if (found >= 0 && enabled != nullptr && enabled[found] == 0) return -1;
    return found;
}

int pointerOverTarget(float x, float y, const TargetRect* rects, const std::uint8_t* enabled, int count, int margin) {
    Pointer& p = pointer();
    const int found = nearestTarget(x, y, rects, enabled, count, margin);
    // Recorded even on a miss; beginPointerFrame needs both flags before it carries a hit over to
    // the next frame.
    p.hitTested = true;
    if (found >= 0) p.overTarget = true;
    return found;
}

// An empty rectangle is never tighter, and a non-empty one always beats an empty one. One smaller
// side is enough, so 10x20 and 20x10 each count as tighter than the other; this is no ordering to
// sort by.
bool isTighterRect(const TargetRect& a, const TargetRect& b) {
    const int aw = a.x1 - a.x0, ah = a.y1 - a.y0;
    const int bw = b.x1 - b.x0, bh = b.y1 - b.y0;
    if (aw <= 0 || ah <= 0) return false;
    if (bw <= 0 || bh <= 0) return true;
    return aw < bw || ah < bh;
}

// The row must outlive the recording, as closeTargetFrame writes through this pointer. Opening
// again before closing discards the targets gathered so far and leaves the earlier row unchanged.
void targetFrameOpen(TargetFrameRow* row) {
    Pointer& p = pointer();
    p.openRow = row;
    p.recording.count = 0;
}

void addFrameTarget(int id, const TargetRect& rect) {
    Pointer& p = pointer();
    // Targets beyond the 32nd are dropped silently, as are those added while no row is open.
    if (p.openRow == nullptr || p.recording.count >= kFrameTargetCapacity) return;
    p.recording.targets[p.recording.count++] = {id, rect};
}

bool targetFrameCollecting() { return pointer().openRow != nullptr; }

void closeTargetFrame() {
    Pointer& p = pointer();
    if (p.openRow != nullptr) *p.openRow = p.recording;
    p.openRow = nullptr;
    p.recording.count = 0;
}

// The recent-use test gives the cursor back for a few frames whenever the pointer is used on a
// menu or prompt; capture resumes once that use has aged out.
bool mouseCursorModeActive() {
    const Pointer& p = pointer();
    return p.gameplay && !p.suppressed && !overlayOpen() && !pointerUsedRecently() && !speedrun::isActive() &&
           !controllerConnected() && controlMode() == kControlMouseCursor;
}

int effectiveControlMode() {
    if (speedrun::isActive() || controllerConnected()) return kControlClassic;
    return controlMode();
}

void applyCursor() {
    if (!videoUp()) return;
    // Both are needed: the wish alone must not capture the mouse in a menu, and the mode alone
    // must not undo the user's release of it.
    if (pointer().relative && mouseCursorModeActive()) {
        SDL_SetRelativeMouseMode(SDL_TRUE);
    } else {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
    }
}

void applyPointerMode(bool gameplayActive) {
    Pointer& p = pointer();
    p.gameplay = gameplayActive;
    if (p.hand) showHand(false);
    // Wheel steps and motion gathered before the switch are thrown away, so they do not act in the
    // new mode.
    takeScrollSteps();
    resetMouseDelta();
    if (gameplayActive && !p.suppressed && !overlayOpen() && controlMode() == kControlMouseCursor &&
        !controllerConnected() && !speedrun::isActive() && !pointerUsedRecently()) {
        // Entering gameplay asks for capture. Leaving does not withdraw the wish; applyCursor
        // frees the cursor because the mode is no longer active.
        p.relative = true;
    }
    applyCursor();
    if (mouseCursorModeActive() && p.relative) flushRelativeMotion();
}

void applyCursorMode(bool suppressed) {
    Pointer& p = pointer();
    p.suppressed = suppressed;
    resetMouseDelta();
    applyCursor();
    if (mouseCursorModeActive() && p.relative) flushRelativeMotion();
}

bool relativeModeOn() { return pointer().relative; }

void setRelativeMode(bool on) {
    pointer().relative = on;
    applyCursor();
    resetMouseDelta();
    if (!videoUp()) return;
    if (on) {
        flushRelativeMotion();
    } else if (SDL_Window* window = window::handle()) {
        // The released cursor reappears in the middle of the window instead of wherever the
        // capture left it.
        SDL_WarpMouseInWindow(window, window::width() / 2, window::height() / 2);
    }
}

void installCursorHook() {
    Pointer& p = pointer();
    // The hand is taken down through the previous hook, before the new one replaces it.
    if (p.hand) showHand(false);
    p.cursorHook = setSystemCursor;
}

// Order matters: the arrow is restored while the hook still works, then the hook is cleared so
// that a later showHand cannot create cursors again, and only then are the cursors freed.
void releaseCursors() {
    Pointer& p = pointer();
    if (p.hand) showHand(false);
    p.cursorHook = nullptr;
    if (p.arrowCursor != nullptr) SDL_FreeCursor(p.arrowCursor);
    if (p.handCursor != nullptr) SDL_FreeCursor(p.handCursor);
    p.arrowCursor = p.handCursor = nullptr;
}

void beginPointerFrame(bool enabled, std::int32_t frame) {
    Pointer& p = pointer();
    p.enabled = enabled;
    p.frame = frame;
    if (!enabled) {
        p.clickPending = p.backPending = false;
        p.inside = p.hover = false;
        p.overTarget = p.overTargetLastFrame = false;
        p.lastUse = kNeverUsed;
        return;
    }
    // Must be worked out before the next line clears the flags it reads.
    p.overTargetLastFrame = p.overTarget && p.inside && p.hover && p.hitTested && pointerUsedRecently();
    p.overTarget = p.hitTested = false;
    // A click gets the frame it was stamped with and the next one: stamped in frame 10, it can be
    // taken in frame 11 and is dropped when frame 12 begins.
    if (p.clickPending && frame - p.clickFrame > 1) p.clickPending = false;
    if (p.backPending && frame - p.backFrame > 1) p.backPending = false;
}

void handleMouseButton(const SDL_MouseButtonEvent& event) {
    Pointer& p = pointer();
    // SDL also reports touches as mouse events under this id; those are ignored.
    if (event.which == SDL_TOUCH_MOUSEID) return;
    const bool known = event.button >= 1 && event.button <= kMouseButtonCount;
    // Releases are handled before the overlay check, so a button let go while an overlay is open
    // does not stay held.
    if (event.type == SDL_MOUSEBUTTONUP) {
        if (known) setMouseButton(event.button, false);
        return;
    }
    p.hover = false;
    if (known) setMouseButton(event.button, true);
    if (known && event.button == SDL_BUTTON_RIGHT && p.enabled) {
        p.backPending = true;
        p.backFrame = p.frame;
    }
    const bool overlay = overlayOpen();
    if (overlay && (!known || event.button == SDL_BUTTON_RIGHT)) return;
    if (event.button == SDL_BUTTON_LEFT) {
        const int width = window::width(), height = window::height();
        // Clicks are kept relative to the window, so x = 320 in a window 1280 wide becomes 0.25. A
        // zero size gives 0 instead of a division by zero.
        const float x = width > 0 ? static_cast<float>(event.x) / static_cast<float>(width) : 0.0f;
        const float y = height > 0 ? static_cast<float>(event.y) / static_cast<float>(height) : 0.0f;
        // The overlay and the setup menu get the click directly; no pending click is left for the
        // game's menus to take as well.
        if (overlay || (!isDeterministicMode() && setupMenuWantsClicks())) {
            menuClick(x, y);
        } else if (width > 0 && height > 0 && p.enabled) {
            p.clickPending = true;
            p.clickX = x;
            p.clickY = y;
            p.clickFrame = p.frame;
            p.event = true;
        }
    }
    // Pressing a mouse button during gameplay captures the mouse again after the user had released
    // it. The motion up to the press is discarded so the view does not jump.
    if (mouseCursorModeActive() && !p.relative) {
        p.relative = true;
        applyCursor();
        flushRelativeMotion();
        resetMouseDelta();
    }
}

void trackPointer() {
    Pointer& p = pointer();
    SDL_Window* window = window::handle();
    if (overlayOpen() || window == nullptr) {
        p.inside = false;
    } else {
        int width = 0, height = 0, x = 0, y = 0;
        SDL_GetWindowSize(window, &width, &height);
        SDL_GetMouseState(&x, &y);
        p.inside =
            SDL_GetMouseFocus() == window && width > 0 && height > 0 && x >= 0 && x < width && y >= 0 && y < height;
        if (p.inside && p.enabled) {
            const float nx = static_cast<float>(x) / static_cast<float>(width);
            const float ny = static_cast<float>(y) / static_cast<float>(height);
            if (p.positionKnown && (nx != p.lastX || ny != p.lastY)) {
                p.hover = true;
                p.event = true;
                p.hoverX = nx;
                p.hoverY = ny;
            }
            p.positionKnown = true;
            p.lastX = nx;
            p.lastY = ny;
        }
    }

    // The mode depends on the overlay, controllers and recent use, which change without a call to
    // applyCursor, so the change is detected here and applied once.
    const bool active = mouseCursorModeActive();
    if (active != p.cursorModeWasActive) {
        p.cursorModeWasActive = active;
        applyCursor();
        if (active && p.relative) flushRelativeMotion();
    }

    const bool visible = window != nullptr && !overlayOpen() && windowHasInputFocus(window) &&
                         !SDL_GetRelativeMouseMode() && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    // Uses the previous frame's hit, since beginPointerFrame has cleared the current one. The hand
    // also needs a visible, uncaptured cursor in a focused window.
    const bool wanted = p.overTargetLastFrame && p.inside && p.enabled && pointerUsedRecently() && visible;
    if (wanted != p.hand) showHand(wanted);
}

void dropHover() { pointer().hover = false; }

void focusLost() {
    if (pointer().hand) showHand(false);
}

bool pointerFreeForMenus() {
    const Pointer& p = pointer();
    if (overlayOpen() || isDeterministicMode()) return false;
    return !p.gameplay || p.suppressed || pointerUsedRecently();
}

bool promptButtonHeld() { return pointer().promptHeld; }

// The cursor handles and the hook are carried across the reset; otherwise the SDL cursors would
// leak and the hand would no longer be shown.
void resetPointer() {
    Pointer& p = pointer();
    void (*hook)(int) = p.cursorHook;
    SDL_Cursor* arrow = p.arrowCursor;
    SDL_Cursor* hand = p.handCursor;
    p = Pointer{};
    p.cursorHook = hook;
    p.arrowCursor = arrow;
    p.handCursor = hand;
}

std::uint16_t promptClickButtons() {
    Pointer& p = pointer();
    if (p.promptHeld) {
        // While the left button stays down after a prompt click, every call renews the pointer
        // use, so the mouse is not captured again in the middle of the press.
        if ((mouseHeldMask() & 1u) != 0) {
            notePointerUse();
        } else {
            p.promptHeld = false;
        }
    }
    const bool free = pointerFreeForMenus();
    notePromptPointerFree(free);
    if (!free) return 0;
    int drawableWidth = 0, drawableHeight = 0;
    drawableSize(drawableWidth, drawableHeight);
    const int count = promptTargetCount();
    if (drawableWidth <= 0 || drawableHeight <= 0 || count <= 0) return 0;

    // The loop has no bound of its own, so promptTargetCount() must not exceed the capacity.
    TargetRect rects[kPromptTargetCapacity];
    for (int i = 0; i < count; ++i) rects[i] = promptTarget(i).rect;
    const float w = static_cast<float>(drawableWidth), h = static_cast<float>(drawableHeight);
    if (p.clickPending) {
        // Prompt rectangles are in drawable pixels, so the window-relative click is scaled up:
        // 0.25 on a drawable 2560 wide is 640. A click that misses stays pending for the menus.
        const int hit = nearestTarget(p.clickX * w, p.clickY * h, rects, nullptr, count, kPromptMargin);
        if (hit >= 0) {
            p.clickPending = false;
            notePointerUse();
            p.promptHeld = true;
            const PromptTarget& target = promptTarget(hit);
            if (promptLogEnabled()) {
                const char* button = promptButtonName(target.buttons);
                std::fprintf(stderr, "[button prompt] click on %s prompt (%s): pressed %s\n", button,
                             target.screen[0] != '\0' ? target.screen : "(unnamed)", button);
                std::fflush(stderr);
            }
            return target.buttons;
        }
    }
    if (p.inside && p.hover) {
        // Hovering over a prompt counts as use, which keeps the pointer free and lets the hand
        // appear.
        if (pointerOverTarget(p.hoverX * w, p.hoverY * h, rects, nullptr, count, kPromptMargin) >= 0) {
            notePointerUse();
        }
    }
    return 0;
}

}  // namespace ambrel::input
