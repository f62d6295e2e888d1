#pragma once
// The life gauge every creature carries: a ring or a bar over the creature showing a fraction (an
// enemy's or boss's life, a bomb's fuse) that fades in when its owner shows it and out again after
// a while. Its state moves once per tick (the first draw pass); it is drawn only where the frame
// is presented. The creature holds it; the game core updates and draws it
// (game/world/core/creature_life_gauge.cpp), for the creature kinds whose life-gauge operation
// shows one.
#include <cstdint>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"

class Graphics;

class LifeGauge {
public:
    enum State : std::int32_t { kHidden = 0, kAppearing = 1, kShown = 2, kDisappearing = 3 };
    static constexpr float kShownSeconds = 5.0f;
    static constexpr float kFadePerSecond = 2.0f;
    static constexpr float kEasePerSecond = 2.0f;
    static constexpr float kSnapDistance = 1.0f / 64.0f;
    static constexpr float kDefaultRadiusScale = 48.0f;
    static constexpr int kRingWedges = 32;

    // The five gauge colours every creature construction stores.
    static Colour emptyColour, halfColour, threeQuarterColour, fullColour, frameColour;

    // Moves the gauge one frame of `dt` seconds (appearing, shown, disappearing; the easing).
    void update(float dt);
    // The colour of fraction f between the five gauge colours.
    static Colour colourOf(float fraction);
    // Whether ring wedge i is drawn in the gauge colour for the fraction.
    static bool wedgeFilled(int wedge, float fraction);
    // Updates (first draw pass only) and draws (not in the simulation pass) the gauge.
    void draw(Graphics& gfx);

    Vector3f position;
    Vector3f offset{0.0f, 100.0f, 0.0f};
    std::int32_t state = kHidden;
    std::int32_t style = 0;  // 0 bar, any other value ring
    std::uint8_t snap = 0;
    float visibility = 0.0f;
    float shownTimer = 0.0f;
    float targetFraction = 1.0f;
    float displayedFraction = 1.0f;
    float radiusScale = kDefaultRadiusScale;

private:
    void ease(float dt);
};
