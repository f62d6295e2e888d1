/*
 * Runs the prompt as a small state machine driven by elapsed frame time. start() clears `timer`
 * and enters the blink; update() then advances `timer`, writes one alpha over the whole pane tree
 * and answers the state. The fades and the blink share that one clock, so entering either begins
 * at zero. START leads through the fade-out to `nextState`, and the update after that falls back
 * to inactive, where update() returns at once.
 */
#include "game/screens/press_start_screen.h"

#include <cmath>
#include <numbers>

#include "game/gx/view_mapping.h"
#include "game/screens/menu_pointer_hooks.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

constexpr float kFullAlpha = 255.0f;
constexpr int kHoverMargin = 8;

// Truncates rather than rounds: 0.125 s of the 0.25 s fade gives 127.5, so 127. Callers check
// `timer` against kFadeSeconds first, which keeps the result within a byte.
std::uint8_t fadeAlpha(float timer) {
    return static_cast<std::uint8_t>(std::trunc(timer * kFullAlpha / PressStartScreen::kFadeSeconds));
}

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool overlaps(const Q2DRect& a, const Q2DRect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// Visible pictures and text boxes below `from` that meet `area`, depth first, at most `most`.
void collectPanes(Q2DPane* from, Q2DPane* start, const Q2DRect& area, Q2DPane** panes, PointerTarget* targets,
                  int& count, int most) {
    for (Q2DPane* child = from->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (count >= most) return;
        const bool kind = child->kind == Q2DPane::kPicture || child->kind == Q2DPane::kTextBox;
        if (child != start && kind && child->isVisible() && overlaps(child->rect, area)) {
            panes[count] = child;
            targets[count] = {child->rect.x0, child->rect.y0, child->rect.x1, child->rect.y1};
            ++count;
        }
        // `count` is passed by reference through the recursion, so the limit holds for the whole
        // tree and not per level.
        collectPanes(child, start, area, panes, targets, count, most);
    }
}

// The cast in the else branch relies on collectPanes gathering nothing but pictures and text
// boxes.
void lightPane(Q2DPane* pane) {
    if (pane->kind == Q2DPane::kPicture) {
        static_cast<Q2DPicture*>(pane)->alpha = 255;
    } else {
        auto* box = static_cast<Q2DTextBox*>(pane);
        box->colour.a = 255;
        box->gradientColour.a = 255;
    }
}

}  // namespace

PressStartScreen::PressStartScreen() {
    screen.set("screen/blo/press_s.blo", true, false);
    root = screen.search(Q2DPane::tagOf("root"), true);
}

void PressStartScreen::start() {
    state = kBlinking;
    timer = 0.0f;
    // Zero is also the blink's value at time 0, so the first update continues without a jump.
    Q2DPane::setAlpha(&screen, 0);
}

int PressStartScreen::update(Controller* controller) {
    if (state == kInactive) return kInactive;
    const MenuPointerHooks& pointer = menuPointerHooks();
    if (pointer.notePointerUse != nullptr) pointer.notePointerUse();
    // Callbacks and animations run before the alpha is written, so the value set below wins for
    // this frame.
    Q2DPane::update(&screen);
    timer += gsys->frameDt;
    switch (state) {
        case kFadingIn:
            if (timer < kFadeSeconds) {
                Q2DPane::setAlpha(&screen, fadeAlpha(timer));
                break;
            }
            Q2DPane::setAlpha(&screen, 255);
            state = kBlinking;
            timer = 0.0f;
            return state;
        case kFadingOut:
            if (timer < kFadeSeconds) {
                Q2DPane::setAlpha(&screen, static_cast<std::uint8_t>(255 - fadeAlpha(timer)));
                break;
            }
            Q2DPane::setAlpha(&screen, 0);
            timer = 0.0f;
            state = nextState;
            return state;
        case kEnded:
            state = kInactive;
            return kInactive;
        case kBlinking: {
            // Subtracting keeps the remainder, 1.02 becoming 0.02, so the blink does not drift.
            if (timer > 1.0f) timer -= 1.0f;
            // A raised cosine: 0 at time 0, 0.5 at a quarter second, 1 at half a second, and back
            // to 0 at one second.
            const float wave = 0.5f - std::cos(2.0f * std::numbers::pi_v<float> * timer) * 0.5f;
            Q2DPane::setAlpha(&screen, static_cast<std::uint8_t>(std::trunc(wave * kFullAlpha)));
            Q2DPane* panes[kMostPointerPanes];
            PointerTarget targets[kMostPointerPanes];
            std::uint8_t enabled[kMostPointerPanes];
            int count = 0;
            collectPanes(root, root, root->rect, panes, targets, count, kMostPointerPanes);
            for (int k = 0; k < count; ++k) enabled[k] = 1;
            float px = 0.0f, py = 0.0f;
            if (count > 0 && pointer.pointerOverTarget != nullptr && ambrel::view::pointerToVirtual(false, px, py)) {
                const int over = pointer.pointerOverTarget(px, py, targets, enabled, count, kHoverMargin);
                // Must follow the setAlpha above, which would otherwise dim the lit pane again. A
                // negative answer means no pane was hit.
                if (over >= 0) lightPane(panes[over]);
            }
            if (controller != nullptr && (controller->pressed & Controller::kStart) != 0) {
                timer = 0.0f;
                state = kFadingOut;
                nextState = kEnded;
                return state;
            }
            break;
        }
        default:
            break;
    }
    return state;
}

}  // namespace zen
