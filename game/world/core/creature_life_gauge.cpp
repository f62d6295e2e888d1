/*
 * Shows a life value on the screen as a small bar (style 0) or a ring of wedges, and runs its fade
 * in, hold and fade out. Drawing also drives the state: draw calls update in the first draw pass,
 * update moves the displayed value towards its target through ease, and the same call then
 * projects the gauge's world point and paints there in the colour that colourOf picks.
 */
#include <cmath>

#include "game/gx/draw/draw_path.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/movie_player.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/life_gauge.h"

// The ramp's stops: empty up to a quarter, half at 0.5, three quarters at 0.75, full at 1.
Colour LifeGauge::emptyColour{255, 0, 0, 255};
Colour LifeGauge::halfColour{255, 255, 0, 255};
Colour LifeGauge::threeQuarterColour{128, 255, 0, 255};
Colour LifeGauge::fullColour{0, 255, 0, 255};
Colour LifeGauge::frameColour{128, 128, 128, 192};

namespace {

// Vertex batching of the graphics layer over one gauge's draw.
struct ScopedBatching {
    ScopedBatching() { ambrel::gl::beginBatching(); }
    ~ScopedBatching() { ambrel::gl::endBatching(); }
    ScopedBatching(const ScopedBatching&) = delete;
    ScopedBatching& operator=(const ScopedBatching&) = delete;
};

constexpr float kPi = 3.14159265f;
constexpr float kOuterRing = 1.1666f;  // outer radius over inner radius
constexpr Colour kWedgeGrey{32, 32, 32, 192};
constexpr Colour kRingBlack{0, 0, 0, 255};
constexpr float kFrameAlpha = 192.0f;
// The bar's parts around the screen point.
constexpr int kFrameHalfWidth = 19;
constexpr int kFrameTop = 10;
constexpr int kFrameBottom = 6;
constexpr int kBarLeft = 18;
constexpr int kBarTop = 9;
constexpr int kBarBottom = 7;
constexpr float kBarLength = 37.0f;
constexpr float kPointerX1 = 10.0f;
constexpr float kPointerX2 = 5.0f;
constexpr float kPointerY = 5.0f;

// The screen point (pixels, y downward) of a world point through the camera; answers the depth z/w.
float project(const Camera& camera, const Vector3f& p, int width, int height, float& x, float& y) {
    Matrix4f m = camera.projection;
    m.multiply(camera.view);
    const float cx = m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3];
    const float cy = m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3];
    const float cz = m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3];
    const float cw = m.m[3][0] * p.x + m.m[3][1] * p.y + m.m[3][2] * p.z + m.m[3][3];
    // x and y stay unwritten here, so the caller has to test the returned depth before using them.
    if (cw == 0.0f) return 0.0f;
    // From -1..1 to pixels: 0.5 on a screen 640 wide gives (0.25 + 0.5) * 640 = 480. y is turned
    // over because screen rows grow downward.
    x = (cx / cw * 0.5f + 0.5f) * float(width);
    y = (0.5f - cy / cw * 0.5f) * float(height);
    // Behind the camera w is negative and z/w could still come out positive; the 0 makes draw drop
    // the point.
    return cw > 0.0f ? cz / cw : 0.0f;
}

}  // namespace

// Each quarter runs from its upper stop down to its lower one: 0.875 gives 1 - 0.125 * 4 = 0.5,
// midway between full and three quarters. At 0.75 the second branch gives 0, the same stop the
// first one ends on, so the colour does not jump.
Colour LifeGauge::colourOf(float f) {
    constexpr float kSteps = 4.0f;
    if (f > 0.75f) return Colour::lerp(fullColour, threeQuarterColour, 1.0f - (f - 0.75f) * kSteps);
    if (f > 0.5f) return Colour::lerp(threeQuarterColour, halfColour, 1.0f - (f - 0.5f) * kSteps);
    if (f > 0.25f) return Colour::lerp(halfColour, emptyColour, 1.0f - (f - 0.25f) * kSteps);
    return emptyColour;
}

// The product is cut to whole wedges, so 2.9 wedges' worth fills two. Wedge 0 is filled for any
// value above zero, so a nearly dead creature does not look dead.
bool LifeGauge::wedgeFilled(int wedge, float f) {
    return (wedge == 0 && f > 0.0f) || wedge < int(f * float(kRingWedges));
}

// A step covers a share of the remaining gap and so would not quite arrive; the snap distance ends
// the approach, and a nonzero snap skips it.
void LifeGauge::ease(float dt) {
    displayedFraction += kEasePerSecond * dt * (targetFraction - displayedFraction);
    if (snap != 0 || std::fabs(targetFraction - displayedFraction) < kSnapDistance) displayedFraction = targetFraction;
}

void LifeGauge::update(float dt) {
    switch (state) {
        case kAppearing:
            ease(dt);
            visibility += kFadePerSecond * dt;
            if (visibility > 1.0f) {
                state = kShown;
                visibility = 1.0f;
                shownTimer = kShownSeconds;
            }
            break;
        case kShown:
            ease(dt);
            shownTimer -= dt;
            // The timer is held at zero, so a ring that stays is tested again at each update and
            // leaves once its value reaches 0 or 1.
            if (shownTimer <= 0.0f) {
                shownTimer = 0.0f;
                // A partly full ring stays shown.
                if (style == 0 || displayedFraction <= 0.0f || displayedFraction >= 1.0f) state = kDisappearing;
            }
            break;
        // The value is no longer eased here; the gauge fades with the last one it showed.
        case kDisappearing:
            visibility -= kFadePerSecond * dt;
            if (visibility < 0.0f) {
                visibility = 0.0f;
                state = kHidden;
            }
            break;
        default:
            break;
    }
}

void LifeGauge::draw(Graphics& gfx) {
    const ScopedBatching batching;  // ended on every way out
    // Returning before the update also stops the gauge's timers while a cinematic plays.
    if (cinematicPlaying()) return;
    // State moves once per tick: never in the presentation pass.
    if (ambrel::det::isFirstDrawPass()) update(gsys != nullptr ? gsys->frameDt : 0.0f);
    if (ambrel::det::isDeterministicFirstPass() || state == kHidden) return;
    const float f = displayedFraction;
    const Colour colour = colourOf(f);
    gfx.useTexture(nullptr, 0);
    gfx.setColour(Colour{255, 255, 255, 255});
    if (gfx.currentCamera == nullptr) return;
    float x = 0.0f;
    float y = 0.0f;
    const Vector3f top{position.x + offset.x, position.y + offset.y, position.z + offset.z};
    const float depth = project(*gfx.currentCamera, top, gfx.screenWidth, gfx.screenHeight, x, y);
    // Written as a negation so that a depth that is not a number is rejected too.
    if (!(depth > 0.0f)) return;

    if (style != 0) {
        // The depth nears 1 with distance, so the ring shrinks as the creature moves away.
        const float r = (1.0f - depth) * radiusScale;
        const float outer = r * kOuterRing;
        auto point = [&](float a, float rho) { return Vector3f{x - rho * std::sin(a), y - rho * std::cos(a), 0.0f}; };
        // Angle 0 points up and grows towards the left. The halved count is an integer, so the
        // wedges close exactly one circle only for an even kRingWedges.
        const float step = kPi / float(kRingWedges / 2);
        for (int i = 0; i < kRingWedges; ++i) {
            const float a0 = float(i) * step;
            const float a1 = float(i + 1) * step;
            const Vector3f wedge[3] = {Vector3f{x, y, 0.0f}, point(a1, r), point(a0, r)};
            gfx.setColour(wedgeFilled(i, f) ? colour : kWedgeGrey);
            gfx.drawTexturedPolygon(wedge, nullptr, nullptr, 3);
            const Vector3f rim[4] = {point(a1, r), point(a1, outer), point(a0, outer), point(a0, r)};
            gfx.setColour(kRingBlack);
            gfx.drawTexturedPolygon(rim, nullptr, nullptr, 4);
        }
        return;
    }
    const int ix = int(x);
    const int iy = int(y);
    Colour frame = frameColour;
    // This replaces the alpha of frameColour: at visibility 0.5 it is 96.
    frame.a = static_cast<std::uint8_t>(int(kFrameAlpha * visibility));
    gfx.setColour(frame);
    gfx.drawRectOutline(RectArea{ix - kFrameHalfWidth, iy - kFrameTop, ix + kFrameHalfWidth, iy - kFrameBottom});
    gfx.drawLine(Vector3f{x, y, 0.0f}, Vector3f{x - kPointerX1, y - kPointerY, 0.0f});
    gfx.drawLine(Vector3f{x, y, 0.0f}, Vector3f{x - kPointerX2, y - kPointerY, 0.0f});
    Colour bar = colour;
    bar.a = static_cast<std::uint8_t>(int(float(bar.a) * visibility));
    gfx.setColour(bar);
    // With ix = 100 and f = 0.5 the bar runs from 82 to int(82 + 18.5) = 100; a full one ends at
    // 119, on the frame's right edge.
    gfx.fillRect(RectArea{ix - kBarLeft, iy - kBarTop, int(float(ix - kBarLeft) + kBarLength * f), iy - kBarBottom});
}
