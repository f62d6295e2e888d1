#pragma once
// The circular captain-health gauge of the HUD: a pie of up to 128 coloured segments that starts
// at the top and grows counter-clockwise, stepping toward the health a few segments at a time.
#include <cstdint>

#include "game/screens/gx_2d.h"

namespace zen {

class LifeGauge {
public:
    static constexpr int kSegments = 128;
    static constexpr int kStartShown = 127;
    static constexpr float kFallStep = 0.02f;  // seconds per step while the health falls
    static constexpr float kRiseStep = 0.05f;  // and while it rises
    static constexpr float kSegmentsPerSecond = 30.0f;

    LifeGauge(float halfWidth, float halfHeight);

    // Steps `shown` toward the fraction (0..1) and draws the pie in the pane's coordinates.
    void draw(float fraction);
    static q2d::Rgba colourOf(float fraction);
    // The stepping part of draw alone.
    void step(float fraction);

    int shown = kStartShown;
    float stepTimer = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float radius = 0.0f;
    // Segments owed by frames too short to move a whole one (tick rates above 60 Hz).
    float carry = 0.0f;

private:
    // Where segment edge `edge` (0 at the top) meets the rim of a pie of radius r.
    static void rimPoint(int edge, float r, float& x, float& y);
    // The rim points of every segment edge, kept while the radius (to the bit) stays the same: the
    // pie is drawn every frame from the same points.
    void keepRim(float r);

    float rimX_[kSegments + 1] = {};
    float rimY_[kSegments + 1] = {};
    std::uint32_t rimBits_ = 0;
    bool rimKept_ = false;
};

}  // namespace zen
