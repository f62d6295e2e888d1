/*
 * Carves ramps into the height grid and supplies the geometry that goes with terrain editing:
 * smooth noise, the distance to a segment, and walls broken into placed pieces. The ramp code
 * changes the document it is given and reports whether anything moved, leaving it to the caller to
 * mark the document as edited. The mirrored variant runs the plain one a second time on rotate180
 * maps. For walls, the segments come first, and each then gets a transform and a length. Nothing
 * is kept between calls, so equal input gives equal results.
 */
#include "tools/devodizo/terrain_carving.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace am {

namespace {
constexpr double kMinRampLengthSquared = 625.0;  // ramps shorter than 25 units carve nothing
constexpr double kHeightLimit = 3000.0;          // the editor keeps heights within +-3000
constexpr double kBlendShare = 0.2;              // the outer fifth of the half width blends in

// Mixes a lattice point into a repeatable value of 0..65535. The arithmetic is unsigned, so it
// wraps by definition, and negative coordinates work too.
std::uint32_t lattice(std::int32_t a, std::int32_t b) {
    std::uint32_t s = static_cast<std::uint32_t>(a) * 374761393u + static_cast<std::uint32_t>(b) * 668265263u;
    s = (s ^ (s >> 13)) * 1274126177u;
    return (s ^ (s >> 16)) & 0xFFFFu;
}

float latticeValue(std::int32_t a, std::int32_t b) { return static_cast<float>(lattice(a, b)) / 65535.0f; }
}  // namespace

// Each vertex near the ramp is projected onto the line between the two points; its position along
// the line sets the height and its distance from it sets the strength. Vertices beyond either end
// are skipped, so the ramp is cut off square there.
bool carveRamp(ambrel::MapDoc& doc, Vec3 from, Vec3 to, float halfWidth, bool smoothed) {
    ambrel::TerrainGrid& t = doc.terrain;
    const int w = t.sizeX;
    const int hgt = t.sizeZ;
    const std::size_t vertices = static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(hgt + 1);
    if (!t.grid || w <= 0 || hgt <= 0 || t.heights.size() < vertices || t.floor.size() < vertices) return false;
    // Outside input: a point or width that is not a number carves nothing.
    if (!std::isfinite(from.x) || !std::isfinite(from.z) || !std::isfinite(to.x) || !std::isfinite(to.z) ||
        !std::isfinite(from.y) || !std::isfinite(to.y) || !std::isfinite(halfWidth)) {
        return false;
    }
    const double dx = static_cast<double>(to.x) - from.x;
    const double dz = static_cast<double>(to.z) - from.z;
    const double l2 = dx * dx + dz * dz;
    // Length is measured in x and z alone: a climb between points 20 units apart on the plan
    // carves nothing, however high it is. This also keeps the divisions by l2 and l away from
    // zero.
    if (l2 < kMinRampLengthSquared) return false;
    const double l = std::sqrt(l2);
    const double h = halfWidth;
    const double cell = doc.cell;
    const double xmin = std::min(from.x, to.x) - h;
    const double xmax = std::max(from.x, to.x) + h;
    const double zmin = std::min(from.z, to.z) - h;
    const double zmax = std::max(from.z, to.z) + h;
    // Clamped in floating point first, so a far-off ramp cannot overflow the conversion.
    auto column = [](double value, int last) { return static_cast<int>(std::clamp(value, -1.0, last + 1.0)); };
    // Here i counts columns along x and j counts rows along z, the other way round from the
    // brushes.
    const int i0 = std::max(0, column(std::floor((xmin - doc.minX) / cell), w));
    const int i1 = std::min(w, column(std::ceil((xmax - doc.minX) / cell), w));
    const int j0 = std::max(0, column(std::floor((zmin - doc.minZ) / cell), hgt));
    const int j1 = std::min(hgt, column(std::ceil((zmax - doc.minZ) / cell), hgt));
    bool changed = false;
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            const double cx = doc.minX + i * cell - from.x;
            const double cz = doc.minZ + j * cell - from.z;
            double s = (cx * dx + cz * dz) / l2;
            if (s < 0.0 || s > 1.0) continue;
            // The cross product divided by the length is the distance at right angles to the
            // ramp's line.
            const double d = std::fabs(cx * dz - cz * dx) / l;
            if (d > h) continue;
            if (smoothed) s = s * s * (3.0 - 2.0 * s);
            const double target = from.y + (static_cast<double>(to.y) - from.y) * s;
            // Full strength inside, fading over the outer fifth or over one cell if that is wider.
            // With a half width of 100 and a cell of 10, the weight is 1 up to 80 units out, 0.5
            // at 90 and 0 at 100. Very narrow ramps skip the fade.
            const double weight = h > 1.0 ? std::min((h - d) / std::max(kBlendShare * h, cell), 1.0) : 1.0;
            const std::size_t at = static_cast<std::size_t>(j) * static_cast<std::size_t>(w + 1) + i;
            const double old = t.heights[at];
            const double carved = std::clamp(std::round(old + (target - old) * weight), -kHeightLimit, kHeightLimit);
            const auto height = static_cast<std::int16_t>(carved);
            // The floor mask can rise but not fall, so a ramp across a hole gives it ground and
            // existing ground keeps its strength.
            const auto floor = static_cast<std::uint8_t>(std::max<long>(t.floor[at], std::lround(255.0 * weight)));
            if (height != t.heights[at] || floor > t.floor[at]) changed = true;
            t.heights[at] = height;
            t.floor[at] = floor;
        }
    }
    return changed;
}

bool carveRampMirrored(ambrel::MapDoc& doc, Vec3 from, Vec3 to, float halfWidth, bool smoothed) {
    bool changed = carveRamp(doc, from, to, halfWidth, smoothed);
    if (doc.rotate180) {
        // The carving call stands before || so that the mirrored side is carved even when the
        // first side already changed.
        changed = carveRamp(doc, {-from.x, from.y, -from.z}, {-to.x, to.y, -to.z}, halfWidth, smoothed) || changed;
    }
    return changed;
}

float valueNoise(float x, float y) {
    const float fx0 = std::floor(x);
    // Rounding down, not towards zero, keeps the fraction in 0..1 for negative input: -0.25 lies
    // in cell -1 at 0.75. The eased fractions then blend the four corner values, which keeps the
    // noise smooth across cell borders.
    const float fz0 = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx0);
    const auto iz = static_cast<std::int32_t>(fz0);
    const float fx = x - fx0;
    const float fz = y - fz0;
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sz = fz * fz * (3.0f - 2.0f * fz);
    auto lerp = [](float a, float b, float k) { return a + (b - a) * k; };
    return lerp(lerp(latticeValue(ix, iz), latticeValue(ix + 1, iz), sx),
                lerp(latticeValue(ix, iz + 1), latticeValue(ix + 1, iz + 1), sx), sz);
}

float distanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
    constexpr float kPointSegment = 0.0001f;
    const float ex = bx - ax;
    const float ey = by - ay;
    const float l2 = ex * ex + ey * ey;
    // Compared with the squared length, so segments up to 0.01 units long count as a point, which
    // avoids dividing by almost nothing.
    if (l2 <= kPointSegment) return std::hypot(px - ax, py - ay);
    const float t = std::clamp(((px - ax) * ex + (py - ay) * ey) / l2, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * ex), py - (ay + t * ey));
}

std::vector<WallSegment> wallSegments(const ambrel::MapWall& wall) {
    if (!wall.arc) return {{wall.ax, wall.az, wall.bx, wall.bz}};
    // An arc with no positive count becomes a single chord, which also keeps n from being a zero
    // divisor.
    const int n = wall.segments > 0 ? wall.segments : 1;
    std::vector<WallSegment> segments;
    segments.reserve(static_cast<std::size_t>(n));
    auto point = [&](int k, double& x, double& z) {
        // Angles are in degrees, spread evenly: from 0 to 90 in three segments gives 0, 30, 60 and
        // 90. Neighbouring segments compute their shared end with the same expression, so they
        // meet without a gap.
        const double theta = (wall.from + (wall.to - wall.from) * k / n) * std::numbers::pi / 180.0;
        x = wall.centerX + wall.radius * std::cos(theta);
        z = wall.centerZ + wall.radius * std::sin(theta);
    };
    for (int k = 0; k < n; ++k) {
        WallSegment s;
        point(k, s.x0, s.z0);
        point(k + 1, s.x1, s.z1);
        segments.push_back(s);
    }
    return segments;
}

// Turns local x to run along the segment and moves the origin to its midpoint at the given height.
// There is no scaling, which is why WallSegmentBox carries the length separately.
Mat4 segmentTransform(const WallSegment& segment, float height) {
    const double e = std::atan2(segment.z1 - segment.z0, segment.x1 - segment.x0);
    const auto c = static_cast<float>(std::cos(e));
    const auto s = static_cast<float>(std::sin(e));
    return {c,
            0.0f,
            s,
            0.0f,
            0.0f,
            1.0f,
            0.0f,
            0.0f,
            -s,
            0.0f,
            c,
            0.0f,
            static_cast<float>((segment.x0 + segment.x1) / 2),
            height,
            static_cast<float>((segment.z0 + segment.z1) / 2),
            1.0f};
}

std::vector<WallSegmentBox> wallSegmentBoxes(const ambrel::MapWall& wall, const GroundQuery& ground) {
    std::vector<WallSegmentBox> boxes;
    for (const WallSegment& segment : wallSegments(wall)) {
        const double mx = (segment.x0 + segment.x1) / 2.0;
        const double mz = (segment.z0 + segment.z1) / 2.0;
        // The ground is sampled once, under the midpoint, so each box stands level and an arc
        // follows a slope in steps.
        boxes.push_back({segmentTransform(segment, static_cast<float>(ground.groundHeight(mx, mz))),
                         static_cast<float>(std::hypot(segment.x1 - segment.x0, segment.z1 - segment.z0))});
    }
    return boxes;
}

}  // namespace am
