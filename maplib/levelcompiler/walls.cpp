// The map's walls, the bounds walls of a flat map: boxes and strips of textured quads.
#include <cmath>
#include <map>
#include <utility>

#include "maplib/levelcompiler/compile_state.h"
#include "maplib/levelcompiler/terrain_geometry.h"

namespace ambrel {

namespace {

constexpr float kPlainUvScale = 0.001f;  // one texture repeat per 1000 units
constexpr float kWallFooting = 20;       // how far a wall on a grid reaches below the ground
constexpr std::uint64_t kQuadPositions = 4;
constexpr std::uint64_t kBoxQuads = 5;  // four sides and the lid

float length(Vec3 v) { return std::sqrt(dot(v, v)); }

// Appends the quad's positions, normal and two triangles; returns the first position and the
// triangles' corner order as offsets 0..3.
std::array<std::array<int, 3>, 2> placeQuad(VertexPools& pools, StageMesh& mesh, std::uint32_t attribute,
                                            const std::array<Vec3, 4>& p, Vec3 reference, std::int32_t& first) {
    // The triangles below address first + 0 to first + 3, so the pool must append the four corners
    // one after another.
    first = static_cast<std::int32_t>(pools.positions.size());
    for (const Vec3& v : p) pools.addPosition(v);
    // The reference points to the side the quad has to face; if the normal of corners 0, 1, 3
    // points away from it, both triangles are turned round. Corners (0,0,0), (1,0,0) and (0,0,1)
    // give the normal (0,1,0), so with reference (0,1,0) the order is kept.
    const bool flipped = dot(faceNormal(p[0], p[1], p[3]), reference) < 0;
    std::array<std::array<int, 3>, 2> order = flipped ? std::array<std::array<int, 3>, 2>{{{0, 3, 1}, {1, 3, 2}}}
                                                      : std::array<std::array<int, 3>, 2>{{{0, 1, 3}, {1, 2, 3}}};
    // Taken from the chosen order, so that normal and winding agree; both triangles share it.
    const std::int32_t n = pools.addNormal(faceNormal(p[order[0][0]], p[order[0][1]], p[order[0][2]]));
    for (const auto& corners : order) {
        StageTriangle tri;
        tri.position = {first + corners[0], first + corners[1], first + corners[2]};
        tri.normal = {n, n, n};
        tri.colour = {0, 0, 0};
        tri.attribute = attribute;
        mesh.triangles.push_back(tri);
    }
    return order;
}

// Coordinates run along p0-p1 from offset b and along p0-p3 from 0, scaled by k: k = 0.001, b =
// 500, L = 1000 and V = 250 give u from 0.5 to 1.5 and v from 0 to 0.25. The order must be the one
// placeQuad returned, so that the entries match the two triangles it pushed.
void addQuadUvs(VertexPools& pools, StageMesh& mesh, int set, float k, float b, float L, float V,
                const std::array<std::array<int, 3>, 2>& order) {
    const std::int32_t u = pools.addUv(set, {b * k, 0});
    pools.addUv(set, {(b + L) * k, 0});
    pools.addUv(set, {(b + L) * k, V * k});
    pools.addUv(set, {b * k, V * k});
    for (const auto& corners : order) mesh.uvs[set].push_back({u + corners[0], u + corners[1], u + corners[2]});
}

Vec3 at(float x, float y, float z) { return {x, y, z}; }
Vec3 mid(Vec3 a, Vec3 b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; }

}  // namespace

// Length and height are measured on the two edges that meet at p0, so a quad with unequal opposite
// sides gets its texture stretched to fit. UV sets the mesh does not use get no entries.
void addQuad(VertexPools& pools, StageMesh& mesh, const std::array<float, kStageUvSets>& uvScales,
             std::uint32_t attribute, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 reference, float uOffset) {
    std::int32_t first = 0;
    const auto order = placeQuad(pools, mesh, attribute, {p0, p1, p2, p3}, reference, first);
    const float L = length(p1 - p0);
    const float V = length(p3 - p0);
    for (int s = 0; s < kStageUvSets; ++s) {
        if (mesh.usesUvSet(s)) addQuadUvs(pools, mesh, s, uvScales[s], uOffset, L, V, order);
    }
}

void addPlainQuad(CompileState& state, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 reference) {
    std::int32_t first = 0;
    const auto order = placeQuad(state.pools, state.walls, kWallSurface, {p0, p1, p2, p3}, reference, first);
    addQuadUvs(state.pools, state.walls, 0, kPlainUvScale, 0, length(p1 - p0), length(p3 - p0), order);
}

void buildBoundsWalls(CompileState& state) {
    const MapDef& def = state.def;
    const float H = def.wallHeight;
    const Vec3 k[4] = {at(def.minX, 0, def.minZ), at(def.maxX, 0, def.minZ), at(def.maxX, 0, def.maxZ),
                       at(def.minX, 0, def.maxZ)};
    const Vec3 centre{(def.minX + def.maxX) / 2, H / 2, (def.minZ + def.maxZ) / 2};
    for (int e = 1; e <= 4; ++e) {
        const Vec3 p = k[e - 1];
        const Vec3 q = k[e % 4];
        // The reference points from the wall to the middle of the map, so the bounds walls face
        // inwards; its upward part has no effect on a vertical quad.
        addPlainQuad(state, p, q, at(q.x, H, q.z), at(p.x, H, p.z), centre - mid(p, q));
    }
}

// Counts the positions of the bounds walls and map walls without building them; border walls are
// not included. A flat map with two walls gives (4 + 2 * 5) * 4 = 56.
std::uint64_t wallPositions(const MapDef& def) {
    std::uint64_t quads = def.grid || def.noTerrain ? 0 : 4;  // the bounds walls
    for (const MapDef::Wall& w : def.walls) {
        const float dx = w.bx - w.ax;
        const float dz = w.bz - w.az;
        // The same length test as in buildMapWalls; the two must change together or the count
        // drifts from what is built.
        if (std::sqrt(dx * dx + dz * dz) > 0) quads += kBoxQuads;
    }
    return quads * kQuadPositions;
}

void buildMapWalls(CompileState& state) {
    const MapDef& def = state.def;
    std::array<float, kStageUvSets> scales{};
    scales[0] = kPlainUvScale;
    for (const MapDef::Wall& w : def.walls) {
        const float dx = w.bx - w.ax;
        const float dz = w.bz - w.az;
        const float l = std::sqrt(dx * dx + dz * dz);
        // The negated form also skips a NaN length.
        if (!(l > 0)) continue;  // no side direction: nothing to raise
        // Half the thickness at right angles to the wall: from (0, 0) to (100, 0) with thickness
        // 20 the offset is (0, 10), which puts the corners at z = 10 and z = -10.
        const float ox = -dz / l * w.thickness / 2;
        const float oz = dx / l * w.thickness / 2;
        const Vec3 c[4] = {at(w.ax + ox, 0, w.az + oz), at(w.bx + ox, 0, w.bz + oz), at(w.bx - ox, 0, w.bz - oz),
                           at(w.ax - ox, 0, w.az - oz)};
        const Vec3 centre = mid(c[0], c[2]);
        if (def.grid) {
            // The top is level, set by the ground under the wall's middle, while the lower edge
            // follows the ground at each corner.
            const float top = def.terrainHeight(centre.x, centre.z) + w.height;
            for (int e = 1; e <= 4; ++e) {
                const Vec3 p = c[e - 1];
                const Vec3 q = c[e % 4];
                Vec3 ref = mid(p, q) - centre;
                ref.y = 0;
                addQuad(state.pools, state.walls, scales, kWallSurface,
                        at(p.x, def.terrainHeight(p.x, p.z) - kWallFooting, p.z),
                        at(q.x, def.terrainHeight(q.x, q.z) - kWallFooting, q.z), at(q.x, top, q.z), at(p.x, top, p.z),
                        ref, 0);
            }
            addQuad(state.pools, state.walls, scales, kWallSurface, at(c[0].x, top, c[0].z), at(c[1].x, top, c[1].z),
                    at(c[2].x, top, c[2].z), at(c[3].x, top, c[3].z), {0, 1, 0}, 0);
            continue;
        }
        const float H = w.height;
        for (int e = 1; e <= 4; ++e) {
            const Vec3 p = c[e - 1];
            const Vec3 q = c[e % 4];
            // Outwards, the opposite of the bounds walls.
            addPlainQuad(state, p, q, at(q.x, H, q.z), at(p.x, H, p.z), mid(p, q) - centre);
        }
        addPlainQuad(state, at(c[0].x, H, c[0].z), at(c[1].x, H, c[1].z), at(c[2].x, H, c[2].z), at(c[3].x, H, c[3].z),
                     {0, 1, 0});
    }
}

// The first pass joins edges into chains and gives each a direction and a starting distance, the
// second raises the quads. Carrying the distance over lets the texture run on across joints:
// chained edges of 100 and 60 units start at 0 and 100.
void buildBorderWalls(CompileState& state, const std::vector<BorderEdge>& edges, StageMesh& mesh,
                      const std::array<float, kStageUvSets>& uvScales, std::uint32_t attribute) {
    using Key = std::pair<long long, long long>;
    // Ends match when x and z round to the same sixteenth of a unit, whatever their height: 10.01
    // and 10.02 both give 160.
    auto keyOf = [](Vec3 p) { return Key{std::llround(p.x * 16), std::llround(p.z * 16)}; };
    std::map<Key, std::vector<std::size_t>> junctions;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        junctions[keyOf(edges[e].end0)].push_back(e);
        junctions[keyOf(edges[e].end1)].push_back(e);
    }
    std::vector<float> u(edges.size(), -1);
    std::vector<char> reversed(edges.size(), 0);
    std::vector<char> visited(edges.size(), 0);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (visited[e] != 0) continue;
        float r = 0;
        bool rev = false;
        std::size_t current = e;
        for (;;) {
            visited[current] = 1;
            u[current] = r;
            reversed[current] = rev ? 1 : 0;
            const Vec3 far = rev ? edges[current].end0 : edges[current].end1;
            r += length(edges[current].end1 - edges[current].end0);
            const Key key = keyOf(far);
            std::size_t next = edges.size();
            // Where more than two edges meet, the first unvisited one continues the chain and the
            // others are left to later chains. The visited marks also end the walk on a closed
            // loop.
            for (std::size_t candidate : junctions[key]) {
                if (candidate != current && visited[candidate] == 0) {
                    next = candidate;
                    break;
                }
            }
            if (next == edges.size()) break;
            // An edge that touches the junction with its end1 is walked from end1 to end0.
            rev = keyOf(edges[next].end1) == key;
            current = next;
        }
    }
    const float H = state.def.wallHeight;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const Vec3 A = reversed[e] != 0 ? edges[e].end1 : edges[e].end0;
        const Vec3 B = reversed[e] != 0 ? edges[e].end0 : edges[e].end1;
        // The horizontal direction from the wall to the edge's centre point picks the side it
        // faces.
        Vec3 ref = edges[e].centre - mid(A, B);
        ref.y = 0;
        addQuad(state.pools, mesh, uvScales, attribute, at(A.x, A.y - kWallFooting, A.z),
                at(B.x, B.y - kWallFooting, B.z), at(B.x, B.y + H, B.z), at(A.x, A.y + H, A.z), ref, u[e]);
    }
}

}  // namespace ambrel
