#pragma once
// Closest points between segments, parallelograms and triangles, and the horizontal distance
// between a triangle and an axis-aligned box. A segment is origin + t direction (0 <= t <= 1);
// a parallelogram or triangle is origin + s0 edge0 + s1 edge1 (0 <= s0, s1 <= 1, and for a
// triangle s0 + s1 <= 1). The routines return squared distances and the closest points'
// parameters.
#include "src/sysBrisel/maths/vector3f.h"

struct CollSegment {
    Vector3f origin;
    Vector3f direction;
};

// A parallelogram or a triangle.
struct CollPatch {
    Vector3f origin;
    Vector3f edge0;
    Vector3f edge1;
};

float segmentSegmentDistSq(const CollSegment& a, const CollSegment& b, float& ta, float& tb);
float segmentRectDistSq(const CollSegment& segment, const CollPatch& rect, float& t, float& s0, float& s1);
float segmentTriangleDistSq(const CollSegment& segment, const CollPatch& triangle, float& t, float& s0, float& s1);
float pointTriangleDistSq(const Vector3f& point, const CollPatch& triangle, float& s0, float& s1);
// Inside (edges included) in the XZ plane for one winding only: every edge function <= 0.
bool pointInTriangleXZ(const CollPatch& triangle, float x, float z);

// Box: minimum x, y, z, then maximum x, y, z; only x and z are used. 0 when the filled
// triangle and the box's rectangle overlap or touch in the XZ plane.
float triangleRectDistance(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const float box[6]);
