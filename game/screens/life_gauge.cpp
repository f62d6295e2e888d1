/*
 * Moves a count of shown segments toward the health fraction and draws them as triangles around
 * the point (radius, radius). Each draw sets up untextured, alpha-blended vertex colours, steps
 * the count once and then reads the rim points, which are worked out again only when the radius
 * changes. The colour follows the fraction passed in, not the stepped count, so it can change
 * before the pie has caught up.
 */
#include "game/screens/life_gauge.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/screens/gx_2d.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

namespace gx = ambrel::gx;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRedBelow = 0.2f;
constexpr float kYellowBelow = 0.5f;

}  // namespace

q2d::Rgba LifeGauge::colourOf(float fraction) {
    if (fraction < kRedBelow) return {255, 0, 0, 255};
    if (fraction < kYellowBelow) return {255, 255, 0, 255};
    return {0, 255, 0, 255};
}

LifeGauge::LifeGauge(float halfW, float halfH) : halfWidth(halfW), halfHeight(halfH), radius(halfW) {}

void LifeGauge::step(float fraction) {
    // The fraction is not clamped: 0.5 gives 64 segments and 1.25 gives 160.
    const int target = roundHalfAway(kSegments * fraction);
    if (shown == target) {
        carry = 0.0f;
        return;
    }
    const float dt = gsys->frameDt;
    const float stepTime = target < shown ? kFallStep : kRiseStep;
    // A frame of 1/30 s gives 1 segment; one of 1/120 s gives 0.25, which rounds to 0 and goes to
    // the carry.
    int moveBy = roundHalfAway(kSegmentsPerSecond * dt);
    if (moveBy == 0) {
        // Frames shorter than 1/60 s would never move the gauge: their segments add up instead.
        carry += kSegmentsPerSecond * dt;
    }
    stepTimer += dt;
    if (stepTimer <= stepTime) return;
    // The excess stays in the timer. Falling at 1/60 s a frame, the second frame reaches 0.033 s,
    // steps and leaves 0.013 s.
    stepTimer -= stepTime;
    if (moveBy == 0) {
        // Only whole segments are spent: a carry of 0.75 moves nothing and stays owed.
        moveBy = static_cast<int>(carry);
        carry -= static_cast<float>(moveBy);
    }
    if (target < shown) {
        shown = std::max(target, shown - moveBy);
    } else {
        shown = std::min(target, shown + moveBy);
    }
}

void LifeGauge::draw(float fraction) {
    gx::clearVertexDescriptors();
    gx::setVertexDescriptor(q2d::kAttrPosition, q2d::kDirect);
    gx::setVertexDescriptor(q2d::kAttrColour, q2d::kDirect);
    gx::setVertexDescriptor(q2d::kAttrTexCoord0, q2d::kNotSent);
    gx::setVertexAttributeFormat(q2d::kFormat0, q2d::kAttrPosition, q2d::kPositionXyz, q2d::kFloat, 0);
    gx::setVertexAttributeFormat(q2d::kFormat0, q2d::kAttrColour, q2d::kColourRgba, q2d::kRgba8, 0);
    gx::setChannelControl(q2d::kChannel0, 0, q2d::kFromVertex, q2d::kFromVertex, 0, q2d::kDiffuseNone, q2d::kAttenNone);
    gx::setTevStageCount(1);
    gx::setTevStageSources(0, q2d::kNull, q2d::kNull, q2d::kChannel0);
    gx::setTevStagePreset(0, q2d::kPresetPassColour);
    gx::setBlendMode(q2d::kBlend, q2d::kSourceAlpha, q2d::kInvSourceAlpha, q2d::kLogicClear);

    step(fraction);
    const q2d::Rgba c = colourOf(fraction);
    const float r = radius;
    keepRim(r);
    const auto vertex = [&](float x, float y) {
        gx::vertexPosition3f(x, y, 0.0f);
        gx::vertexColor4u8(c.r, c.g, c.b, c.a);
    };
    const auto segmentFan = [&](float x0, float y0, float x1, float y1) {
        gx::beginVertices(gx::kTriangleFan, q2d::kFormat0, 3);
        vertex(r, r);
        vertex(x0, y0);
        vertex(x1, y1);
        gx::endVertices();
    };
    // The kept points end at edge 128, so segments beyond a full circle are computed singly below.
    const int kept = std::min(shown, kSegments);
    for (int i = 0; i < kept; ++i) segmentFan(rimX_[i], rimY_[i], rimX_[i + 1], rimY_[i + 1]);
    // A fraction above 1 goes on round past the top.
    for (int i = kept; i < shown; ++i) {
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        rimPoint(i, r, x0, y0);
        rimPoint(i + 1, r, x1, y1);
        segmentFan(x0, y0, x1, y1);
    }
}

void LifeGauge::rimPoint(int edge, float r, float& x, float& y) {
    const float segment = 2.0f * kPi / kSegments;
    // Edge 0 lies at (r, 0) and edge 32, a quarter turn on, at (0, r).
    const float a = -kPi / 2.0f - static_cast<float>(edge) * segment;
    x = r + r * std::cos(a);
    y = r + r * std::sin(a);
}

void LifeGauge::keepRim(float r) {
    const auto bits = std::bit_cast<std::uint32_t>(r);
    // The flag covers the first call, when the initial zero bits would match a radius of 0.
    if (rimKept_ && rimBits_ == bits) return;
    for (int edge = 0; edge <= kSegments; ++edge) rimPoint(edge, r, rimX_[edge], rimY_[edge]);
    rimBits_ = bits;
    rimKept_ = true;
}

}  // namespace zen
