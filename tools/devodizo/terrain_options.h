#pragma once
// The option blocks of the terrain, wall and ramp tools, and the ramp tool's slope read-out.

namespace am {

// The ramp tool's reading of the slope between its low end and the point under the mouse.
struct RampSlope {
    enum Kind { Level, Walkable, Steep } kind = Level;
    double percent = 0;  // 100 × rise / run; 99900 for a rise with no run
};
// Ends as (x, height, z).
RampSlope rampSlope(const float start[3], const float hover[3]);
// Why a ramp between the ends (x, height, z) is refused on a grid of `cellSize`: too short, level
// or steeper than 30 degrees; null for a ramp that may be carved.
const char* rampRefusal(const float low[3], const float high[3], double cellSize);

// The brush-size slider's bounds, kept also for typed values.
inline constexpr float kBrushSizeMin = 25.0f;
inline constexpr float kBrushSizeMax = 1000.0f;

}  // namespace am
