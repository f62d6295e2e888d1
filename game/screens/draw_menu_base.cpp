/*
 * Drives a simpler menu whose per-frame behaviour is a member function chosen by mode. reset puts
 * the cursors and colours directly into their resting state on the first row, and update then runs
 * the current step, refreshes the panes and moves the cursors. In select mode the step combines
 * stick, pointer and buttons, then leaves its outcome in result and its return value. Row stepping
 * and colour fading are shared with DrawMenu.
 */
#include "game/screens/draw_menu_base.h"

#include <algorithm>

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "game/screens/menu_pointer_hooks.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawMenuBase"};
// Has to match the upper limit in blendItemColours, so that a row preset by reset counts as fully
// faded in.
constexpr float kFullBlend = 0.5f;
constexpr int kMaxPointerItems = 32;
constexpr int kHoverMargin = 8;

bool pressedAny(const Controller* c, std::uint32_t mask) { return c != nullptr && (c->pressed & mask) != 0; }

// Replaces the colours but keeps both alphas; a missing box is ignored.
void withColours(Q2DTextBox* box, const q2d::Rgba& top, const q2d::Rgba& bottom) {
    if (box == nullptr) return;
    box->colour = {top.r, top.g, top.b, box->colour.a};
    box->gradientColour = {bottom.r, bottom.g, bottom.b, box->gradientColour.a};
}

}  // namespace

DrawMenuBase::DrawMenuBase(const char* path, bool withPaneAnimations, bool withTextureAnimations)
    : DrawScreen(path, withPaneAnimations, withTextureAnimations) {}

DrawMenuBase::~DrawMenuBase() { delete[] rows; }

void DrawMenuBase::draw() {
    DrawScreen::draw();
    ambrel::view::beginVirtualScreen(ambrel::view::menuVirtualWidth(), Q2DScreen::kHeight);
}

// The mode and the step pointer must agree, so change the mode through here. Values other than
// wait and select run otherStep.
void DrawMenuBase::setMode(int newMode) {
    mode = newMode;
    step = newMode == kWaitMode     ? &DrawMenuBase::waitStep
           : newMode == kSelectMode ? &DrawMenuBase::selectStep
                                    : &DrawMenuBase::otherStep;
}

bool DrawMenuBase::update(Controller* controller) {
    // Cleared before the step runs, so the moved flag lasts for a single frame.
    flags = 0;
    const bool done = (this->*step)(controller);
    if (done) kLog.print("finish \n");
    Q2DPane::update(&screen);
    if (leftCursor.count > 0) leftCursor.update();
    if (rightCursor.count > 0) rightCursor.update();
    return done;
}

void DrawMenuBase::start() {
    currentIndex = 0;
    result = 0;
    reset(kSelectMode);
}

void DrawMenuBase::reset(int newMode) {
    setMode(newMode);
    flags = 0;
    screen.show();
    screen.move(0, 0);
    screen.scale[0] = screen.scale[1] = screen.scale[2] = 1.0f;
    currentIndex = 0;
    result = 0;
    if (itemCount > 0) {
        SpectrumCursorMgr* cursors[2] = {&leftCursor, &rightCursor};
        const Q2DPicture* icons[2] = {rows[0].leftIcon, rows[0].rightIcon};
        for (int side = 0; side < 2; ++side) {
            SpectrumCursorMgr& c = *cursors[side];
            if (icons[side] == nullptr) continue;
            const int x = icons[side]->rect.x0, y = icons[side]->rect.y0;
            // Every cursor pane jumps to the first row's icon and the target is set to the same
            // point, so no slide is left over from earlier use.
            for (int i = 0; i < c.count; ++i) c.panes[i]->move(x, y);
            c.moveTarget[0] = static_cast<float>(x);
            c.moveTarget[1] = static_cast<float>(y);
        }
    }
    for (int i = 0; i < itemCount; ++i) {
        MenuItem& item = rows[i].item;
        const bool current = i == currentIndex;
        // The first row appears fully highlighted without a fade. Disabled rows show their own
        // colours until blendItemColours greys them in the select step.
        item.blend = current ? kFullBlend : 0.0f;
        withColours(item.text, current ? selectedTop : item.top, current ? selectedBottom : item.bottom);
        withColours(item.second, current ? selectedTop : item.top, current ? selectedBottom : item.bottom);
        if (item.second != nullptr) {
            // withColours preserves alpha, so the second text's fixed alphas are restored
            // separately.
            item.second->colour.a = kSecondTopAlpha;
            item.second->gradientColour.a = kSecondBottomAlpha;
        }
    }
    setMode(newMode);
}

// Slides the cursors from their present place to the current row. A side without panes or without
// an icon stays put.
void DrawMenuBase::startMoves() {
    SpectrumCursorMgr* cursors[2] = {&leftCursor, &rightCursor};
    const Q2DPicture* icons[2] = {rows[currentIndex].leftIcon, rows[currentIndex].rightIcon};
    for (int side = 0; side < 2; ++side) {
        SpectrumCursorMgr& c = *cursors[side];
        if (c.count == 0 || icons[side] == nullptr) continue;
        c.moveTimer = 0.0f;
        c.moveDuration = kMoveSeconds;
        c.moveStart[0] = c.panes[0]->rect.x0;
        c.moveStart[1] = c.panes[0]->rect.y0;
        c.moveTarget[0] = icons[side]->rect.x0;
        c.moveTarget[1] = icons[side]->rect.y0;
    }
}

bool DrawMenuBase::selectStep(Controller* controller) {
    const int before = currentIndex;
    const int delta = (pressedAny(controller, Controller::kStickDown) ? 1 : 0) -
                      (pressedAny(controller, Controller::kStickUp) ? 1 : 0);
    // Up and down together cancel out. Unlike in DrawMenu, a disabled current row is kept until
    // the stick moves.
    if (delta != 0) currentIndex = stepSelection(rows, itemCount, currentIndex, delta);

    bool clicked = false, back = false;
    if (pointerFlag != 0) {
        const MenuPointerHooks& pointer = menuPointerHooks();
        if (pointer.notePointerUse != nullptr) pointer.notePointerUse();
        PointerTarget targets[kMaxPointerItems];
        std::uint8_t enabled[kMaxPointerItems];
        const int count = std::min(itemCount, kMaxPointerItems);
        for (int i = 0; i < count; ++i) {
            // With the pointer on, the first 32 rows must have a main text, as its bounds are the
            // target area.
            const Q2DRect& b = rows[i].item.text->bounds;
            targets[i] = {b.x0, b.y0, b.x1, b.y1};
            enabled[i] = rows[i].item.enabled;
        }
        float x = 0.0f, y = 0.0f;
        if (pointer.pointerOverTarget != nullptr && ambrel::view::pointerToVirtual(false, x, y)) {
            const int over = pointer.pointerOverTarget(x, y, targets, enabled, count, kHoverMargin);
            if (over >= 0) currentIndex = over;
        }
        if (ambrel::view::pointerToVirtual(true, x, y)) {
            const PointerHit hit = pointerClickTarget(x, y, targets, enabled, count);
            // The click is tested last, so it overrides both hovering and the stick within a
            // frame.
            if (hit.index >= 0) {
                currentIndex = hit.index;
                clicked = true;
            }
        }
        back = pointer.takePointerBack != nullptr && pointer.takePointerBack();
    }

    // Follows all selection changes, so the fade starts in the frame of the move.
    for (int i = 0; i < itemCount; ++i) blendItemColours(rows[i].item, i == currentIndex, selectedTop, selectedBottom);
    if (currentIndex != before) {
        playSysSeByIndex(kSeRowMove1);
        startMoves();
        flags |= kMovedFlag;
    }
    // Cancel is tested before confirm: if both arrive together, the result is -1 and the decide
    // sound is not played.
    if (pressedAny(controller, cancelMask) || back) {
        playSysSeByIndex(kSeRowCancel);
        result = -1;
        return true;
    }
    const bool confirmed = pressedAny(controller, decideMask) || clicked;
    if (confirmed) playSysSeByIndex(kSeRowDecide1);
    // Updated on unconfirmed frames too, so the return value is what marks a final choice.
    result = currentIndex;
    return confirmed;
}

}  // namespace zen
