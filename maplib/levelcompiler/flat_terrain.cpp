// Flat ground over the map's bounds, dug into a basin under every pond, and the ponds' water rings.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "maplib/levelcompiler/compile_state.h"
#include "maplib/levelcompiler/terrain_geometry.h"

namespace ambrel {

float deepestPondDepth(const MapDef& def) {
    float deepest = 0;
    for (const MapDef::Pond& p : def.ponds) deepest = std::max(deepest, p.depth);
    return deepest;
}

// Each pond gives t, the distance inward from its rim in cells, clamped to 0..1, so the ground
// slopes from the rim to full depth over one cell along z. With radiusZ 1000, cell 100 and a point
// at 0.95 of the ellipse, t is 0.05 * 1000 / 100 = 0.5 and half the depth applies. Where ponds
// overlap the deeper value counts, not the sum.
float pondDepthAt(const MapDef& def, float x, float z) {
    float depth = 0;
    for (const MapDef::Pond& p : def.ponds) {
        const float dx = x - p.centerX;
        const float dz = z - p.centerZ;
        const float ex = dx / p.radiusX;
        const float ez = dz / p.radiusZ;
        float t = (1 - std::sqrt(ex * ex + ez * ez)) * p.radiusZ / def.cell;
        // Toward an island t falls back to 0 in the same way, so the ground within the island's
        // circle stays at full height.
        if (p.island > 0) t = std::min(t, (std::sqrt(dx * dx + dz * dz) - p.island) / def.cell);
        if (t <= 0) t = 0;
        if (t > 1) t = 1;
        depth = std::max(depth, t * p.depth);
    }
    return depth;
}

namespace {

// Cells along one side: the span over the cell in the map's own float arithmetic, truncated, so a
// span that is a whole number of cells in floats gets all of them. Held in a double, where a
// huge or non-finite quotient cannot overflow the count.
double flatCells(float lo, float hi, float cell) {
    const double n = std::trunc(static_cast<double>((hi - lo) / cell));
    // NaN and both infinities become 1e300, which drives the vertex count below to its cap instead
    // of passing for a small grid.
    return std::isfinite(n) ? n : 1e300;
}

}  // namespace

std::uint64_t flatLatticeVertices(const MapDef& def) {
    if (def.grid || def.noTerrain) return 0;
    // The negated test also turns away a NaN cell size.
    if (!(def.cell > 0)) return 0;
    const double nx = flatCells(def.minX, def.maxX, def.cell);
    const double nz = flatCells(def.minZ, def.maxZ, def.cell);
    if (nx < 0 || nz < 0) return 0;
    const double count = (nx + 1) * (nz + 1);
    // A side of n cells has n + 1 vertices. Capping before the cast matters, because converting a
    // double beyond the integer's range is undefined.
    return count >= 1e18 ? std::uint64_t{1} << 62 : static_cast<std::uint64_t>(count);
}

// Needs state.deepestPond set beforehand, since the lake bed shading reads it, and a lattice small
// enough for int counts and 32-bit indices. Vertices are written row by row along x, then two
// triangles per cell refer back to them.
void buildFlatGround(CompileState& state) {
    const MapDef& def = state.def;
    if (flatLatticeVertices(def) == 0) return;
    const int nx = static_cast<int>(flatCells(def.minX, def.maxX, def.cell));
    const int nz = static_cast<int>(flatCells(def.minZ, def.maxZ, def.cell));
    VertexPools& pools = state.pools;
    // The pools are shared by all meshes and may already hold entries, and positions and UVs can
    // differ in number, so each pool needs its own base. One lattice index then addresses all
    // three, as long as the loop adds exactly one entry to each per vertex.
    const std::int32_t first = static_cast<std::int32_t>(pools.positions.size());
    const std::int32_t firstUv0 = static_cast<std::int32_t>(pools.uvs[0].size());
    const std::int32_t firstUv1 = static_cast<std::int32_t>(pools.uvs[1].size());
    for (int j = 0; j <= nz; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const float x = def.minX + static_cast<float>(i) * def.cell;
            const float z = def.minZ + static_cast<float>(j) * def.cell;
            pools.addPosition({x, -pondDepthAt(def, x, z), z});
            pools.addUv(0, {x / 512, z / 512});
            pools.addUv(1, {x * 0.00038f, z * 0.00038f});
        }
    }
    const float halfDeepest = -state.deepestPond / 2;
    auto emit = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        const Vec3 pa = pools.positions[first + a];
        const Vec3 pb = pools.positions[first + b];
        const Vec3 pc = pools.positions[first + c];
        const float cx = (pa.x + pb.x + pc.x) / 3;
        const float cz = (pa.z + pb.z + pc.z) / 3;
        bool underPond = false;
        for (const MapDef::Pond& p : def.ponds) {
            const float dx = cx - p.centerX;
            const float dz = cz - p.centerZ;
            const float ex = dx / p.radiusX;
            const float ez = dz / p.radiusZ;
            // The centroid decides for the whole triangle, so a triangle crossing the rim is not
            // cut but goes entirely to one mesh. The island's circle counts as dry.
            if (ex * ex + ez * ez < 1 && p.island * p.island < dx * dx + dz * dz) {
                underPond = true;
                break;
            }
        }
        StageTriangle tri;
        tri.position = {first + a, first + b, first + c};
        const std::int32_t n = pools.addNormal(faceNormal(pa, pb, pc));
        tri.normal = {n, n, n};
        tri.colour = {0, 0, 0};
        tri.attribute = underPond ? kUnderwaterGround : kWalkableGround;
        const UvTriple uv0{firstUv0 + a, firstUv0 + b, firstUv0 + c};
        const UvTriple uv1{firstUv1 + a, firstUv1 + b, firstUv1 + c};
        StageMesh& mesh = underPond ? state.pondBasins : state.flatGround;
        mesh.triangles.push_back(tri);
        mesh.uvs[0].push_back(uv0);
        mesh.uvs[1].push_back(uv1);
        if (!underPond) return;
        // The basin's shading: darker where it is deeper than half the deepest pond.
        const Vec3* corners[3] = {&pa, &pb, &pc};
        // With a deepest pond of 200 the limit is -100: a corner at -50 gets colour 3, one at -150
        // or exactly at -100 gets colour 2. The copy already stored in pondBasins keeps colour 0.
        for (int k = 0; k < 3; ++k) tri.colour[k] = corners[k]->y > halfDeepest ? 3 : 2;
        state.lakeBed.triangles.push_back(tri);
        state.lakeBed.uvs[0].push_back(uv0);
        state.lakeBed.uvs[1].push_back(uv1);
    };
    for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            // With nx = 4, cell (1, 1) has v = 6 and u = 11, giving triangles 6, 7, 11 and 7, 12,
            // 11.
            const std::int32_t v = j * (nx + 1) + i;
            const std::int32_t u = v + nx + 1;
            emit(v, v + 1, u);
            emit(v + 1, u + 1, u);
        }
    }
}

namespace {

constexpr int kAngles = 48;
// Ring positions as fractions of the way from the island's shore to the outer rim; the narrow
// first and last bands carry the colour change at the shores.
constexpr float kRings[4] = {0.0f, 0.15f, 0.85f, 1.0f};

}  // namespace

// Has to match what buildPondWater adds: 3 layers * 48 angles * 4 rings = 576 positions per pond.
std::uint64_t pondWaterPositions(const MapDef& def) {
    if (def.grid) return 0;
    return std::uint64_t{def.ponds.size()} * kWaterLayers.size() * kAngles * std::size(kRings);
}

void buildPondWater(CompileState& state) {
    constexpr std::int32_t kRingColour[4] = {1, 0, 0, 1};
    VertexPools& pools = state.pools;
    for (std::size_t layer = 0; layer < kWaterLayers.size(); ++layer) {
        const float scale = kWaterLayers[layer].uvScale;
        StageMesh& mesh = state.water[layer];
        for (const MapDef::Pond& p : state.def.ponds) {
            const std::int32_t first = static_cast<std::int32_t>(pools.positions.size());
            const std::int32_t firstUv = static_cast<std::int32_t>(pools.uvs[0].size());
            for (int a = 0; a < kAngles; ++a) {
                const float theta = 2 * std::numbers::pi_v<float> * static_cast<float>(a) / kAngles;
                const float c = std::cos(theta);
                const float s = std::sin(theta);
                // Distance from the centre to the ellipse in direction theta. With radiusX 200 and
                // radiusZ 100 it is 200 along x and 100 along z.
                const float R = 1 / std::sqrt((c / p.radiusX) * (c / p.radiusX) + (s / p.radiusZ) * (s / p.radiusZ));
                for (float fraction : kRings) {
                    // With island 20 and R = 100 the rings lie at 20, 32, 88 and 100. Without an
                    // island the first ring collapses onto the centre.
                    const float r = p.island + (R - p.island) * fraction;
                    const Vec3 pos{p.centerX + r * c, p.surface, p.centerZ + r * s};
                    pools.addPosition(pos);
                    pools.addUv(0, {pos.x * scale, pos.z * scale});
                }
            }
            auto at = [](int a, int m) { return a * 4 + m; };
            auto emit = [&](int a0, int m0, int a1, int m1, int a2, int m2) {
                StageTriangle tri;
                tri.position = {first + at(a0, m0), first + at(a1, m1), first + at(a2, m2)};
                // Normal 0 is the upward one every pool starts with.
                tri.normal = {0, 0, 0};
                tri.attribute = kWaterSurface;
                tri.colour = {kRingColour[m0], kRingColour[m1], kRingColour[m2]};
                mesh.triangles.push_back(tri);
                mesh.uvs[0].push_back({firstUv + at(a0, m0), firstUv + at(a1, m1), firstUv + at(a2, m2)});
            };
            for (int a = 0; a < kAngles; ++a) {
                // The last angle joins back to the first, which closes the ring without a
                // duplicate column of vertices.
                const int b = (a + 1) % kAngles;
                for (int m = 0; m < 3; ++m) {
                    emit(a, m, a, m + 1, b, m);
                    emit(b, m, a, m + 1, b, m + 1);
                }
            }
        }
    }
}

}  // namespace ambrel
