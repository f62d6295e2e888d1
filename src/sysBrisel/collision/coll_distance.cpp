/*
 * Finds closest points by minimising a squared distance over the parameters of both shapes. Each
 * solver first tries the free minimum from the normal equations and takes it when it lies inside
 * the domain; otherwise, or when the equations are singular, it tests the domain's boundary and
 * keeps the smallest candidate in Best. The segment-patch solver builds its boundary from the
 * segment-segment and point-patch solvers. triangleRectDistance runs on top of them in the XZ
 * plane and returns a plain distance, not a squared one.
 */
#include "src/sysBrisel/collision/coll_distance.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Below this the normal equations are taken as singular (parallel or coplanar inputs).
constexpr float kSingular = 1e-5f;

float lengthSq(const Vector3f& a) { return dot(a, a); }

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

Vector3f patchPoint(const CollPatch& p, float s0, float s1) { return p.origin + (p.edge0 * s0 + p.edge1 * s1); }

// Closest point of a segment to a point: its parameter.
float closestOnSegment(const Vector3f& origin, const Vector3f& direction, const Vector3f& point) {
    const float dd = lengthSq(direction);
    // A segment of no length has its origin as the closest point; the division below would give
    // NaN for it.
    if (dd == 0.0f) return 0.0f;
    return clamp01(dot(point - origin, direction) / dd);
}

// Keeps the first strictly smaller candidate.
struct Best {
    float distSq = INFINITY;
    float p[3] = {};
    bool found = false;

    void offer(float d, float a, float b, float c = 0.0f) {
        // The first offer is taken whatever its distance, and on a tie the earlier candidate
        // stays, so the order of the offers decides which of several equally close points is
        // reported.
        if (found && !(d < distSq)) return;
        distSq = d;
        p[0] = a;
        p[1] = b;
        p[2] = c;
        found = true;
    }
};

// Point against a patch whose domain has the given edges, by edge.
struct DomainEdge {
    float s0, s1;    // start in the patch's parameters
    float ds0, ds1;  // direction in the patch's parameters
};
// The third side runs from (1, 0) to (0, 1): a quarter of the way along, the parameters are (0.75,
// 0.25), and s0 + s1 stays 1.
constexpr DomainEdge kTriangleEdges[] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0, -1, 1}};
constexpr DomainEdge kRectEdges[] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 1, 0}, {1, 0, 0, 1}};

// The squared distance is convex in (s0, s1), so when its free minimum falls outside the domain
// the constrained one lies on an edge, and testing the edges is enough.
template <std::size_t N>
float pointPatchDistSq(const Vector3f& point, const CollPatch& patch, const DomainEdge (&edges)[N], bool triangle,
                       float& s0, float& s1) {
    const Vector3f diff = patch.origin - point;
    const float a = dot(patch.edge0, patch.edge0);
    const float b = dot(patch.edge0, patch.edge1);
    const float c = dot(patch.edge1, patch.edge1);
    const float d = dot(patch.edge0, diff);
    const float e = dot(patch.edge1, diff);
    const float det = a * c - b * b;
    if (std::fabs(det) >= kSingular) {
        // For edges (2, 0, 0) and (0, 0, 2) from the origin and the point (1, 3, 0.5), det is 16,
        // u is 8 / 16 = 0.5 and v is 4 / 16 = 0.25; the squared distance is 9.
        const float u = (b * e - c * d) / det;
        const float v = (b * d - a * e) / det;
        const bool inside = u >= 0.0f && v >= 0.0f && (triangle ? u + v <= 1.0f : (u <= 1.0f && v <= 1.0f));
        if (inside) {
            s0 = u;
            s1 = v;
            return std::fabs(lengthSq(patchPoint(patch, u, v) - point));
        }
    }
    Best best;
    for (const DomainEdge& edge : edges) {
        const Vector3f from = patchPoint(patch, edge.s0, edge.s1);
        const Vector3f along = patch.edge0 * edge.ds0 + patch.edge1 * edge.ds1;
        const float t = closestOnSegment(from, along, point);
        best.offer(lengthSq(from + along * t - point), edge.s0 + t * edge.ds0, edge.s1 + t * edge.ds1);
    }
    s0 = best.p[0];
    s1 = best.p[1];
    return std::fabs(best.distSq);
}

// The domain of (t, s0, s1) is a prism. A solution inside it means that the segment pierces the
// patch; otherwise the minimum lies on a face, which is either a patch edge against the whole
// segment or an end of the segment against the whole patch.
template <std::size_t N>
float segmentPatchDistSq(const CollSegment& segment, const CollPatch& patch, const DomainEdge (&edges)[N],
                         bool triangle, float& t, float& s0, float& s1) {
    // Normal equations of |segment(t) - patch(s0, s1)|^2 in (t, s0, s1).
    const Vector3f& dir = segment.direction;
    const Vector3f diff = segment.origin - patch.origin;
    const float m00 = dot(dir, dir), m01 = -dot(dir, patch.edge0), m02 = -dot(dir, patch.edge1);
    const float m11 = dot(patch.edge0, patch.edge0), m12 = dot(patch.edge0, patch.edge1);
    const float m22 = dot(patch.edge1, patch.edge1);
    const float r0 = -dot(dir, diff), r1 = dot(patch.edge0, diff), r2 = dot(patch.edge1, diff);
    // Cofactors of the symmetric 3 x 3 matrix. These three also give the determinant; the others
    // are worked out only once it is known to be usable.
    const float c00 = m11 * m22 - m12 * m12, c01 = m02 * m12 - m01 * m22, c02 = m01 * m12 - m02 * m11;
    const float det = m00 * c00 + m01 * c01 + m02 * c02;
    if (std::fabs(det) >= kSingular) {
        const float c11 = m00 * m22 - m02 * m02, c12 = m01 * m02 - m00 * m12, c22 = m00 * m11 - m01 * m01;
        const float tt = (c00 * r0 + c01 * r1 + c02 * r2) / det;
        const float u = (c01 * r0 + c11 * r1 + c12 * r2) / det;
        const float v = (c02 * r0 + c12 * r1 + c22 * r2) / det;
        const bool inside =
            tt >= 0.0f && tt <= 1.0f && u >= 0.0f && v >= 0.0f && (triangle ? u + v <= 1.0f : (u <= 1.0f && v <= 1.0f));
        if (inside) {
            t = tt;
            s0 = u;
            s1 = v;
            const Vector3f gap = segment.origin + dir * tt - patchPoint(patch, u, v);
            return std::fabs(lengthSq(gap));
        }
    }
    Best best;
    for (const DomainEdge& edge : edges) {
        const CollSegment side{patchPoint(patch, edge.s0, edge.s1), patch.edge0 * edge.ds0 + patch.edge1 * edge.ds1};
        float ta = 0.0f, tb = 0.0f;
        const float d = segmentSegmentDistSq(segment, side, ta, tb);
        best.offer(d, ta, edge.s0 + tb * edge.ds0, edge.s1 + tb * edge.ds1);
    }
    // These catch an end of the segment that hovers over the patch's interior, where no edge is
    // closest.
    for (const float end : {0.0f, 1.0f}) {
        float u = 0.0f, v = 0.0f;
        const float d = pointPatchDistSq(segment.origin + dir * end, patch, edges, triangle, u, v);
        best.offer(d, end, u, v);
    }
    t = best.p[0];
    s0 = best.p[1];
    s1 = best.p[2];
    return std::fabs(best.distSq);
}

}  // namespace

float segmentSegmentDistSq(const CollSegment& a, const CollSegment& b, float& ta, float& tb) {
    const Vector3f diff = a.origin - b.origin;
    const float a00 = dot(a.direction, a.direction);
    const float a01 = -dot(a.direction, b.direction);
    const float a11 = dot(b.direction, b.direction);
    const float b0 = dot(a.direction, diff);
    const float b1 = -dot(b.direction, diff);
    const float det = a00 * a11 - a01 * a01;
    auto distSq = [&](float s, float t) {
        return std::fabs(lengthSq(a.origin + a.direction * s - (b.origin + b.direction * t)));
    };
    // Parallel segments, and those with no length, have no unique solution and go straight to the
    // boundary tests.
    if (std::fabs(det) >= kSingular) {
        // With a from the origin along (4, 0, 0) and b from (1, 0, -1) along (0, 0, 2), det is 64,
        // s is 16 / 64 = 0.25 and t is 32 / 64 = 0.5: both give the point (1, 0, 0).
        const float s = (a01 * b1 - a11 * b0) / det;
        const float t = (a01 * b0 - a00 * b1) / det;
        if (s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f) {
            ta = s;
            tb = t;
            return distSq(s, t);
        }
    }
    // On the domain's boundary: one parameter at 0 or 1, the other clamped to its best.
    Best best;
    for (const float s : {0.0f, 1.0f}) {
        const float t = closestOnSegment(b.origin, b.direction, a.origin + a.direction * s);
        best.offer(distSq(s, t), s, t);
    }
    for (const float t : {0.0f, 1.0f}) {
        const float s = closestOnSegment(a.origin, a.direction, b.origin + b.direction * t);
        best.offer(distSq(s, t), s, t);
    }
    ta = best.p[0];
    tb = best.p[1];
    return best.distSq;
}

float segmentRectDistSq(const CollSegment& segment, const CollPatch& rect, float& t, float& s0, float& s1) {
    return segmentPatchDistSq(segment, rect, kRectEdges, false, t, s0, s1);
}

float segmentTriangleDistSq(const CollSegment& segment, const CollPatch& triangle, float& t, float& s0, float& s1) {
    return segmentPatchDistSq(segment, triangle, kTriangleEdges, true, t, s0, s1);
}

float pointTriangleDistSq(const Vector3f& point, const CollPatch& triangle, float& s0, float& s1) {
    return pointPatchDistSq(point, triangle, kTriangleEdges, true, s0, s1);
}

bool pointInTriangleXZ(const CollPatch& triangle, float x, float z) {
    const Vector3f a = triangle.origin;
    const Vector3f b = a + triangle.edge0;
    const Vector3f c = a + triangle.edge1;
    auto edge = [x, z](const Vector3f& u, const Vector3f& v) {
        // Negative on the inner side for the winding (0, 0), (1, 0), (0, 1) in x and z: the point
        // (0.25, 0.25) gives -0.25, -0.5 and -0.25.
        return (v.z - u.z) * (x - u.x) - (v.x - u.x) * (z - u.z);
    };
    return edge(a, b) <= 0.0f && edge(b, c) <= 0.0f && edge(c, a) <= 0.0f;
}

float triangleRectDistance(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const float box[6]) {
    enum { kMinX = 0, kMinZ = 2, kMaxX = 3, kMaxZ = 5 };
    const float minX = box[kMinX], minZ = box[kMinZ], maxX = box[kMaxX], maxZ = box[kMaxZ];
    auto inRect = [&](float x, float z) { return minX <= x && x <= maxX && minZ <= z && z <= maxZ; };

    // Everything in the XZ plane.
    const Vector3f a{p0.x, 0.0f, p0.z}, b{p1.x, 0.0f, p1.z}, c{p2.x, 0.0f, p2.z};
    for (const Vector3f* p : {&a, &b, &c}) {
        if (inRect(p->x, p->z)) return 0.0f;
    }
    const CollPatch tri{a, b - a, c - a};
    const float corners[4][2] = {{minX, minZ}, {maxX, minZ}, {minX, maxZ}, {maxX, maxZ}};
    for (const auto& corner : corners) {
        // A triangle of the other winding fails this test even when it surrounds the corner; the
        // side tests below then find that corner on the triangle and bring the distance to 0
        // within rounding.
        if (pointInTriangleXZ(tri, corner[0], corner[1])) return 0.0f;
    }

    const CollPatch rect{Vector3f{minX, 0.0f, minZ}, Vector3f{maxX - minX, 0.0f, 0.0f},
                         Vector3f{0.0f, 0.0f, maxZ - minZ}};
    Best best;  // p[0], p[1]: the closest triangle point's (s0, s1)
    float t = 0.0f, r0 = 0.0f, r1 = 0.0f;
    float d = segmentRectDistSq(CollSegment{a, tri.edge0}, rect, t, r0, r1);
    best.offer(d, t, 0.0f);
    d = segmentRectDistSq(CollSegment{a, tri.edge1}, rect, t, r0, r1);
    best.offer(d, 0.0f, t);
    d = segmentRectDistSq(CollSegment{b, tri.edge1 - tri.edge0}, rect, t, r0, r1);
    // This side leads from (1, 0) to (0, 1) in the triangle's parameters, hence 1 - t and t.
    best.offer(d, 1.0f - t, t);
    const CollSegment sides[4] = {
        {rect.origin, rect.edge0},                 // bottom
        {rect.origin, rect.edge1},                 // left
        {Vector3f{minX, 0.0f, maxZ}, rect.edge0},  // top
        {Vector3f{maxX, 0.0f, minZ}, rect.edge1},  // right
    };
    for (const CollSegment& side : sides) {
        float u = 0.0f, v = 0.0f;
        d = segmentTriangleDistSq(side, tri, t, u, v);
        best.offer(d, u, v);
    }
    const Vector3f closest = patchPoint(tri, best.p[0], best.p[1]);
    // Sides can cross with no corner of either shape inside the other; the closest point can then
    // lie on the rectangle, and this gives an exact 0 in place of the root of a rounding residue.
    if (inRect(closest.x, closest.z)) return 0.0f;
    return std::sqrt(best.distSq);
}
