/*
 * Supplies the geometry for terrain: polygon clipping, smooth repeatable noise and face normals.
 * Polygons are held as weights of a triangle's three corners, and a plane as its value at each of
 * those corners, so clipping needs no world positions. The functions keep no state, and the same
 * input gives the same result.
 */
#include "maplib/levelcompiler/terrain_geometry.h"

#include <cmath>

namespace ambrel {

namespace {

float dotPlane(const BaryPoint& p, Plane3 plane) { return p.w0 * plane.a + p.w1 * plane.b + p.w2 * plane.c; }

BaryPolygon clip(const BaryPolygon& in, Plane3 plane, bool above, bool markCuts) {
    BaryPolygon out;
    const std::size_t n = in.size();
    if (n == 0) return out;
    // A point exactly on the plane is kept on either side, so both halves of a cut share it.
    auto kept = [&](float d) { return above ? d >= 0 : d <= 0; };
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const float di = dotPlane(in[i], plane);
        const float dj = dotPlane(in[j], plane);
        if (kept(di)) out.push_back(in[i]);
        if (kept(di) != kept(dj)) {
            // Values 2 and -6 give t = 0.25. The divisor cannot be zero, since the two ends lie on
            // different sides.
            const float t = di / (di - dj);
            BaryPoint c;
            c.w0 = in[i].w0 + (in[j].w0 - in[i].w0) * t;
            c.w1 = in[i].w1 + (in[j].w1 - in[i].w1) * t;
            c.w2 = in[i].w2 + (in[j].w2 - in[i].w2) * t;
            // Unless cuts are marked, the new point counts as cut only when both ends of its edge
            // do.
            c.cut = markCuts ? 1 : static_cast<std::uint8_t>(in[i].cut != 0 && in[j].cut != 0);
            out.push_back(c);
        }
    }
    // Fewer than three points enclose no area, so the result is empty.
    if (out.size() < 3) out.clear();
    return out;
}

float lattice(std::int32_t ix, std::int32_t iz, std::int32_t seed) {
    // Unsigned arithmetic, so negative cells and overflow wrap in a defined way.
    std::uint32_t h = static_cast<std::uint32_t>(ix) * 0x165667B1u + static_cast<std::uint32_t>(iz) * 0x27D4EB2Fu +
                      static_cast<std::uint32_t>(seed) * 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0x4BF19F61u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// floor for magnitudes below 2^23; larger values are already whole.
float wholePart(float v) { return std::fabs(v) < 8388608.0f ? std::floor(v) : v; }

std::int32_t toLatticeIndex(float v) {
    // The negated tests keep the cast in range and send NaN to the lowest index.
    if (!(v > -2147483648.0f)) return INT32_MIN;
    if (!(v < 2147483648.0f)) return INT32_MAX;
    return static_cast<std::int32_t>(v);
}

}  // namespace

BaryPolygon clipBelowPlane(const BaryPolygon& polygon, Plane3 plane) { return clip(polygon, plane, false, false); }

BaryPolygon clipAbovePlane(const BaryPolygon& polygon, Plane3 plane, bool markCuts) {
    return clip(polygon, plane, true, markCuts);
}

float valueNoise(float x, float z, std::int32_t seed) {
    const float fxWhole = wholePart(x);
    const float fzWhole = wholePart(z);
    const std::int32_t ix = toLatticeIndex(fxWhole);
    const std::int32_t iz = toLatticeIndex(fzWhole);
    const float fx = x - fxWhole;
    const float fz = z - fzWhole;
    // Eases the blend so that the slope is zero at lattice points: 0.25 becomes 0.15625.
    const float sx = fx * fx * (3 - 2 * fx);
    const float sz = fz * fz * (3 - 2 * fz);
    // Wrapping neighbours, as the hash wraps.
    const auto next = [](std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 1u); };
    const float a = lerp(lattice(ix, iz, seed), lattice(next(ix), iz, seed), sx);
    const float b = lerp(lattice(ix, next(iz), seed), lattice(next(ix), next(iz), seed), sx);
    return lerp(a, b, sz);
}

Vec3 faceNormal(Vec3 p0, Vec3 p1, Vec3 p2) {
    // The order of the two edges decides which way the normal faces; swapping them would flip it.
    const Vec3 n = cross(p2 - p0, p1 - p0);
    const float len = std::sqrt(dot(n, n));
    // A triangle without area returns the zero vector instead of dividing by zero.
    if (len == 0) return n;
    return {n.x / len, n.y / len, n.z / len};
}

}  // namespace ambrel
