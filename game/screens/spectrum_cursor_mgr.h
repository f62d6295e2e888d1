#pragma once
// The spinning selection cursor of the zen menus: a cursor picture with a trail of fading
// after-images ("spectrum") that lag one frame each behind it. Owners start its move and scale
// animations by writing the fields.
#include <cstdint>

class Q2DPane;

namespace zen {

class SpectrumCursorMgr {
public:
    static constexpr float kGrowSeconds = 0.5f;     // the cursor grows to full size after init
    static constexpr float kSpinPerSecond = 10.0f;  // radians
    static constexpr int kDefaultY = 100;

    SpectrumCursorMgr() = default;
    SpectrumCursorMgr(const SpectrumCursorMgr&) = delete;
    SpectrumCursorMgr& operator=(const SpectrumCursorMgr&) = delete;
    ~SpectrumCursorMgr() { delete[] panes; }

    // Collects the pictures "z00<letter>", "z01<letter>" ... below root, moves them under parent
    // (keeping their place on screen) and puts the cursor at (x, y). No such pane, or one that is
    // not a picture, is fatal.
    void init(Q2DPane* root, Q2DPane* parent, char letter, float x, float y);
    void init(Q2DPane* root, Q2DPane* parent, char letter, float x) { init(root, parent, letter, x, kDefaultY); }
    // One frame: the trail follows, the cursor moves, scales and spins.
    void update();
    // Every pane at (x, y) at once.
    void moveTo(float x, float y);

    bool moveDone() const { return moveTimer >= moveDuration; }
    bool scaleDone() const { return scaleTimer >= scaleDuration; }

    int count = 0;
    Q2DPane** panes = nullptr;  // owned array; the panes belong to their screen
    float moveTimer = 0.0f;
    float moveDuration = 0.0f;
    float moveStart[2] = {};
    float moveTarget[2] = {};
    float scaleTimer = 0.0f;
    float scaleDuration = 0.0f;
    float scaleStart = 0.0f;
    float scaleEnd = 0.0f;
};

// Half away from zero, as every pane position is rounded.
int roundHalfAway(float value);
// An angle wrapped into 0..2 pi.
float wrapAngle(float radians);

}  // namespace zen
