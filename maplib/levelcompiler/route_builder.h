#pragma once
// The generated route of a custom map: a lattice of way points on walkable ground, clear of walls,
// gates, blocked areas and tall props, linked where the straight way follows the ground, with the
// map's own passes and extra links. Written as the route text after the model's end chunk.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "maplib/gameformats/vec.h"
#include "maplib/levelcompiler/compile_state.h"

namespace ambrel {

using RouteBuckets = std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::uint32_t>>;

struct RouteGround {
    const std::vector<Vec3>& positions;
    const std::vector<StageTriangle>& triangles;
    std::vector<Vec3> normals;  // face normal per triangle
    RouteBuckets routeBuckets;
};

// The heights at which a way point may stand at (x, z), highest first.
std::vector<float> groundHeights(const RouteGround& ground, float x, float z);

class RouteWriter {
public:
    explicit RouteWriter(bool flatHeights) : flat_(flatHeights) {}
    std::int32_t addPoint(Vec3 point);
    const std::vector<Vec3>& points() const { return points_; }
    std::string& text() { return text_; }

private:
    bool flat_;
    std::vector<Vec3> points_;
    std::string text_;
};

// Lattice cells and bucket entries the route would need, counted without building anything.
bool routeFitsLimits(const CompileState& state);

// The whole route text; pointCount receives the number of points.
std::string buildRoute(const CompileState& state, std::size_t& pointCount);

}  // namespace ambrel
