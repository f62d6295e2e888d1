#include "game/screens/press_start_screen.h"

#include <cmath>

#include "game/gx/frame/view_mapping.h"
#include "game/screens/menu_pointer_hooks.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"

namespace zen {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kFullAlpha = 255.0f;
constexpr int kPointerMargin = 8;

bool overlaps(const Q2DRect& a, const Q2DRect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// The visible pictures and text boxes under `start` whose rectangles meet `area`, depth first.
void collect(Q2DPane* pane, const Q2DPane* start, const Q2DRect& area, Q2DPane** found, int& count) {
    for (Q2DPane* child = pane->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (count >= PressStartScreen::kMaxHighlightPanes) return;
        const bool drawable = child->kind == Q2DPane::kPicture || child->kind == Q2DPane::kTextBox;
        if (child != start && child->isVisible() && drawable && overlaps(child->rect, area)) found[count++] = child;
        collect(child, start, area, found, count);
    }
}

std::uint8_t fadeAlpha(float timer) { return static_cast<std::uint8_t>(timer * kFullAlpha * 4.0f); }

}  // namespace

PressStartScreen::PressStartScreen() : screen("screen/blo/press_s.blo") {
    root = screen.screen.search(Q2DPane::tagOf("root"), true);
}

void PressStartScreen::start() {
    state = kBlinking;
    timer = 0.0f;
    Q2DPane::setAlpha(&screen.screen, 0);
}

void PressStartScreen::fadeOut(std::int32_t next) {
    timer = 0.0f;
    state = kFadingOut;
    nextState = next;
}

void PressStartScreen::highlightUnderPointer() {
    if (root == nullptr) return;
    Q2DPane* panes[kMaxHighlightPanes];
    int count = 0;
    collect(root, root, root->rect, panes, count);
    const MenuPointerHooks& pointer = menuPointerHooks();
    float px = 0.0f, py = 0.0f;
    if (count == 0 || pointer.nearestTarget == nullptr || !ambrel::view::pointerToVirtual(false, px, py)) return;
    PointerTarget targets[kMaxHighlightPanes];
    std::uint8_t enabled[kMaxHighlightPanes];
    for (int i = 0; i < count; ++i) {
        const Q2DRect& r = panes[i]->rect;
        targets[i] = {r.x0, r.y0, r.x1, r.y1};
        enabled[i] = 1;
    }
    const int hit = pointer.nearestTarget(px, py, targets, enabled, count, kPointerMargin);
    if (hit >= 0) Q2DPane::setAlpha(panes[hit], 255);
}

std::int32_t PressStartScreen::update(Controller* controller) {
    if (state == kInactive) return kInactive;
    if (const MenuPointerHooks& pointer = menuPointerHooks(); pointer.notePointerUse != nullptr) {
        pointer.notePointerUse();
    }
    screen.update();
    timer += gsys->frameDt;
    switch (state) {
        case kFadingIn:
            if (timer < kFadeSeconds) {
                Q2DPane::setAlpha(&screen.screen, fadeAlpha(timer));
            } else {
                Q2DPane::setAlpha(&screen.screen, 255);
                state = kBlinking;
                timer = 0.0f;
            }
            return state;
        case kFadingOut:
            if (timer < kFadeSeconds) {
                Q2DPane::setAlpha(&screen.screen, static_cast<std::uint8_t>(255 - fadeAlpha(timer)));
            } else {
                Q2DPane::setAlpha(&screen.screen, 0);
                timer = 0.0f;
                state = nextState;
            }
            return state;
        case kEnded:
            state = kInactive;
            return kInactive;
        case kBlinking: {
            if (timer > 1.0f) timer -= 1.0f;
            const float level = 0.5f - std::cos(kTwoPi * timer) * 0.5f;
            Q2DPane::setAlpha(&screen.screen, static_cast<std::uint8_t>(level * kFullAlpha));
            highlightUnderPointer();
            if (controller != nullptr && (controller->pressed & Controller::kStart) != 0) {
                fadeOut(kEnded);
                return kFadingOut;
            }
            return state;
        }
        default:
            return state;
    }
}

}  // namespace zen
