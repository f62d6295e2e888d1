/*
 * Turns one day's counts into screen points and later draws them as coloured lines. setup fills
 * points, counts and pointCount, and draw only reads them, so setup has to run first and again
 * whenever the area or the day changes. The points and counts of a colour share one index, which
 * lets draw decide from the counts how much of the line to show.
 */
#include "game/screens/result_graph.h"

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/screens/gx_2d.h"
#include "src/sysBrisel/system/module_log.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxResultSection"};
constexpr int kFixedCurve[ResultGraph::kFixedPoints] = {99, 99, 98, 97, 90, 88, 88, 87, 87, 86, 81, 80, 78};
constexpr int kGraphSteps = 12;  // the area spans twelve hour steps
constexpr int kRed = 1;
constexpr std::int32_t kNoMinimum = 10000;
constexpr int kPercent = 100;

}  // namespace

void ResultGraph::setup(int left, int top, int right, int bottom, const ResultGraphDay& day) {
    // Whole pixels per hour: an area 250 wide gives steps of 20, so the twelfth step ends at 240,
    // short of the right edge.
    const int step = (right - left) / kGraphSteps;
    const int height = bottom - top;
    redCount = day.redCount;
    for (int c = 0; c < kColours; ++c) pointCount[c] = 0;
    const bool fixed = !day.hasPlayerState || day.tutorial;
    if (fixed) {
        for (int c = 0; c < kColours; ++c) colourOn[c] = day.hasPlayerState ? day.colourOn[c] : 1;
        min = 0;
        max = redCount;
        for (int k = 0; k < kFixedPoints; ++k) {
            points[kRed][k][0] = static_cast<std::int16_t>(left + k * step);
            points[kRed][k][1] = static_cast<std::int16_t>(top + height * kFixedCurve[k] / kPercent);
            // Zero counts as plottable in draw, so the whole fixed curve is shown; the other
            // colours keep no points and are skipped.
            counts[kRed][k] = 0;
        }
        pointCount[kRed] = kFixedPoints;
        return;
    }
    for (int c = 0; c < kColours; ++c) colourOn[c] = day.colourOn[c];
    int lastHour = day.lastHour;
    if (lastHour - day.firstHour + 1 > kMostPoints) {
        kLog.print("hour (%d --> %d) cut to %d hours\n", day.firstHour, lastHour, kMostPoints);
        // Hours 5 to 22 would need 18 entries; the last hour becomes 20, which fills exactly 16.
        lastHour = day.firstHour + kMostPoints - 1;
    }
    kLog.print("hour (%d --> %d)\n", day.firstHour, lastHour);
    max = 0;
    min = kNoMinimum;
    // The range must be known over all colours before a point is placed, because they share one
    // vertical scale; hence two passes.
    for (int c = 0; c < kColours; ++c) {
        if (colourOn[c] == 0) continue;
        for (int h = day.firstHour; h <= lastHour; ++h) {
            std::int32_t count = -1;
            if (day.hourCount == nullptr || !day.hourCount(c, h, count)) {
                kLog.print("illegal time int %d\n", h);
                count = -1;  // not in the table: not plotted
            }
            kLog.print("p(%d) h[%d] num %d\n", c, h, count);
            counts[c][h - day.firstHour] = count;
            if (count < 0) continue;
            if (count > max) max = count;
            if (count < min) min = count;
        }
    }
    kLog.print("budl Max = %d  Min = %d\n", max, min);
    for (int c = 0; c < kColours; ++c) {
        if (colourOn[c] == 0) continue;
        for (int h = day.firstHour; h <= lastHour; ++h) {
            const std::int32_t count = counts[c][h - day.firstHour];
            int f = kBelowArea;
            if (count >= 0) {
                // The result is a percentage down from the top. A spread under 100 moves one
                // percent per Budlet, which also keeps a zero spread out of the division: min 20,
                // max 60, count 50 gives 70. A wider one is scaled to fit: min 0, max 400, count
                // 100 gives 75.
                f = max - min < kPercent ? kPercent - (count - min) : kPercent - (count - min) * kPercent / (max - min);
            }
            int& n = pointCount[c];
            points[c][n][0] = static_cast<std::int16_t>(left + (h - kFirstGraphHour) * step);
            points[c][n][1] = static_cast<std::int16_t>(top + f * height / kPercent);
            ++n;
        }
    }
}

void ResultGraph::draw(int alpha, int offsetX) const {
    using namespace q2d;
    namespace gx = ambrel::gx;
    // Line colours: blue, red, yellow.
    static constexpr std::uint8_t kLineColours[kColours][3] = {{0, 192, 255}, {255, 0, 0}, {255, 255, 0}};
    // Clamped before use, since a plain cast would wrap 256 to 0.
    const auto a = static_cast<std::uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    for (int c = 0; c < kColours; ++c) {
        if (colourOn[c] == 0) continue;
        // The line stops at the first negative count: 5, 8, -1, 12 draws two points, and a
        // negative first hour hides the colour.
        int leading = 0;
        while (leading < pointCount[c] && counts[c][leading] >= 0) ++leading;
        if (leading < 2) continue;
        gx::setChannelControl(kChannel0, 0, kFromVertex, kFromVertex, 0, kDiffuseNone, kAttenNone);
        gx::setTevStageCount(1);
        gx::setTevStageSources(0, kNull, kNull, kChannel0);
        gx::setTevStagePreset(0, kPresetPassColour);
        gx::setBlendMode(kBlend, kSourceAlpha, kInvSourceAlpha, kLogicClear);
        GXSetLineWidth(kLineWidth);
        setDirectFormat(true, false);
        // The number announced here must equal the vertices sent by the loop below.
        gx::beginVertices(gx::kLineStrip, kFormat0, static_cast<std::uint16_t>(leading));
        for (int k = 0; k < leading; ++k) {
            gx::vertexPosition3f(static_cast<float>(points[c][k][0] + offsetX), static_cast<float>(points[c][k][1]),
                                 0.0f);
            gx::vertexColor4u8(kLineColours[c][0], kLineColours[c][1], kLineColours[c][2], a);
        }
        gx::endVertices();
    }
}

}  // namespace zen
