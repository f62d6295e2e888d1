/*
 * Runs a cursor and its after-images as a chain in which each image takes the place and angle of
 * the pane ahead. init collects the panes by tag; update then shifts the chain before it moves,
 * scales and spins the cursor itself. Moves and scalings ease from start to target and rest once
 * their timer reaches its duration. update reads panes[0], so init has to come first.
 */
#include "game/screens/spectrum_cursor_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/screens/q2d_pane.h"
#include "game/screens/q2d_picture.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"spectrumCursorMgr"};
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFullAlpha = 100.0f;  // the first after-image's alpha scale; the cursor itself is 255
constexpr int kMaxPanes = 100;        // two decimal digits in the tag

std::uint32_t cursorTag(int index, char letter) {
    char name[16];
    std::snprintf(name, sizeof name, "z%02d%c", index, letter);
    return Q2DPane::tagOf(name);
}

// Pictures facing away (turned between a quarter and three quarters) are drawn mirrored.
void mirrorByAngle(Q2DPane* pane) {
    // Expects an angle already wrapped into one turn, which is why update wraps before it mirrors.
    const bool back = pane->angle > kPi / 2.0f && pane->angle < 3.0f * kPi / 2.0f;
    Q2DPane::setMirrorTree(pane, back ? Q2DPicture::kMirrorHorizontal : 0);
}

void setScale(Q2DPane* pane, float s) { pane->scale[0] = pane->scale[1] = pane->scale[2] = s; }

// Fast at first, slow at the end: halfway through the time it gives sin(pi/4), about 0.71. The
// duration must not be zero; update calls this only while the timer is below it.
float ease(float timer, float duration) { return std::sin(kPi / 2.0f * timer / duration); }

}  // namespace

// lround takes 2.5 to 3 and -2.5 to -3, whatever the current rounding mode.
int roundHalfAway(float value) { return static_cast<int>(std::lround(value)); }

float wrapAngle(float radians) { return ambrel::maths::wrapTurn(radians); }

void SpectrumCursorMgr::init(Q2DPane* root, Q2DPane* parent, char letter, float x, float y) {
    // Counting stops at the first missing index, so a gap in the numbering cuts the trail short
    // there.
    int found = 0;
    while (found < kMaxPanes && root->search(cursorTag(found, letter), false) != nullptr) ++found;
    if (found == 0) {
        kLog.print("残像ペインがありません。\n");
        kLog.error("no spectrum pane.");
    }
    delete[] panes;
    count = found;
    panes = new Q2DPane*[count];
    for (int i = count - 1; i >= 0; --i) {
        Q2DPane* pane = root->search(cursorTag(i, letter), true);
        if (pane->kind != Q2DPane::kPicture) {
            kLog.print("not picture pane.\n");
            kLog.error("not picture pane.\n");
        }
        panes[i] = pane;
        Q2DPane::moveUnder(pane, parent);
        pane->pivotToCentre();
        pane->show();
        setScale(pane, 0.0f);
        if (i >= 1) {
            // Images further back are fainter: with a count of 5, images 1 to 4 get alpha 80, 60,
            // 40 and 20.
            const float alpha = kFullAlpha * (1.0f - static_cast<float>(i) / static_cast<float>(count));
            Q2DPane::setAlpha(pane, static_cast<std::uint8_t>(roundHalfAway(alpha)));
        }
    }
    Q2DPane::resetAlpha(panes[0]);
    moveTo(x, y);
    for (int i = 0; i < count; ++i) setScale(panes[i], 0.0f);
    // Equal timer and duration mean that no move is under way, so update leaves the cursor where
    // moveTo put it.
    moveTimer = moveDuration = 0.0f;
    moveStart[0] = moveTarget[0] = panes[0]->rect.x0;
    moveStart[1] = moveTarget[1] = panes[0]->rect.y0;
    scaleTimer = 0.0f;
    scaleDuration = kGrowSeconds;
    scaleStart = panes[0]->scale[0];
    scaleEnd = 1.0f;
}

// The timers are left alone: a move still under way carries on, now towards (x, y).
void SpectrumCursorMgr::moveTo(float x, float y) {
    for (int i = 0; i < count; ++i) panes[i]->move(roundHalfAway(x), roundHalfAway(y));
    moveTarget[0] = x;
    moveTarget[1] = y;
}

void SpectrumCursorMgr::update() {
    const float dt = gsys->frameDt;
    Q2DPane* cursor = panes[0];
    // Goes from the back so that each image reads the pane ahead before that pane changes; the
    // other order would collapse the trail onto the cursor. Scale does not lag along the chain:
    // all images take the cursor's.
    for (int i = count - 1; i >= 1; --i) {
        Q2DPane* pane = panes[i];
        const Q2DPane* ahead = panes[i - 1];
        pane->move(ahead->rect.x0, ahead->rect.y0);
        pane->angle = wrapAngle(ahead->angle);
        pane->rotationAxis = Q2DPane::kAxisY;
        for (int k = 0; k < 3; ++k) pane->scale[k] = cursor->scale[k];
        mirrorByAngle(pane);
    }
    if (moveTimer < moveDuration) {
        // Clamping makes the last step land on the target however long the frame was.
        moveTimer = std::min(moveTimer + dt, moveDuration);
        const float s = ease(moveTimer, moveDuration);
        cursor->move(roundHalfAway(moveStart[0] * (1.0f - s) + moveTarget[0] * s),
                     roundHalfAway(moveStart[1] * (1.0f - s) + moveTarget[1] * s));
    }
    if (scaleTimer < scaleDuration) {
        scaleTimer = std::min(scaleTimer + dt, scaleDuration);
        const float s = ease(scaleTimer, scaleDuration);
        setScale(cursor, scaleStart * (1.0f - s) + scaleEnd * s);
    }
    cursor->angle = wrapAngle(cursor->angle + kSpinPerSecond * dt);
    cursor->rotationAxis = Q2DPane::kAxisY;
    mirrorByAngle(cursor);
}

}  // namespace zen
