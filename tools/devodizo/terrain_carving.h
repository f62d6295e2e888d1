#pragma once
// Numeric helpers of the terrain tools and the 3D view: carving a ramp into the ground grid, the
// value noise of the sculpt tool, the distance to a segment for handle picking, and walls cut
// into straight segments with the frame that places a box along one.
#include <vector>

#include "maplib/document/map_doc.h"
#include "tools/devodizo/camera.h"
#include "tools/devodizo/view_projection.h"

namespace am {

// Carves from `from` to `to` (y: the wanted height at that end) into the heights and floor of the
// document's grid; true when a vertex changed. Half width in map units.
bool carveRamp(ambrel::MapDoc& doc, Vec3 from, Vec3 to, float halfWidth, bool smoothed);
// The ramp tool's carve: on a symmetric map a second time through the point mirror; true when
// either changed the ground.
bool carveRampMirrored(ambrel::MapDoc& doc, Vec3 from, Vec3 to, float halfWidth, bool smoothed);

// Smooth value noise in 0..1, exactly the lattice value at whole-number points.
float valueNoise(float x, float y);

float distanceToSegment(float px, float py, float ax, float ay, float bx, float by);

struct WallSegment {
    double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
};
std::vector<WallSegment> wallSegments(const ambrel::MapWall& wall);
// Local x along the segment, y up, origin at its midpoint at the given height; no scale.
Mat4 segmentTransform(const WallSegment& segment, float height);
// Each segment of the wall as the frame of its box (on the ground at the segment's middle) and
// its length: the box spans -length/2..length/2 along x and -thickness/2..thickness/2 across.
struct WallSegmentBox {
    Mat4 matrix;
    float length = 0.0f;
};
std::vector<WallSegmentBox> wallSegmentBoxes(const ambrel::MapWall& wall, const GroundQuery& ground);

}  // namespace am
