#pragma once
// Small numeric tools of the terrain and wall builders: cutting a polygon inside one grid triangle
// by a linear field, a reproducible value noise and the face-normal rule that decides winding.
#include <cstdint>
#include <vector>

#include "maplib/gameformats/vec.h"

namespace ambrel {

struct BaryPoint {
    float w0 = 0, w1 = 0, w2 = 0;  // weights of the grid triangle's corners A, B, C
    std::uint8_t cut = 0;
};
using BaryPolygon = std::vector<BaryPoint>;
// The values of a linear field at the corners A, B, C.
struct Plane3 {
    float a = 0, b = 0, c = 0;
};

// The part of the polygon where the field is <= 0.
BaryPolygon clipBelowPlane(const BaryPolygon& polygon, Plane3 plane);
// The part where the field is >= 0; with markCuts the new vertices are marked as cut.
BaryPolygon clipAbovePlane(const BaryPolygon& polygon, Plane3 plane, bool markCuts);

// Smooth 2D value noise in 0..1, the same in every build.
float valueNoise(float x, float z, std::int32_t seed);

// (p2 - p0) x (p1 - p0), normalised unless it is zero.
Vec3 faceNormal(Vec3 p0, Vec3 p1, Vec3 p2);

}  // namespace ambrel
