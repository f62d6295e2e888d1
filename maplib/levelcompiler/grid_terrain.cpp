/*
 * Turns a height grid into ground, lake bed and water meshes by cutting each cell triangle along
 * the zero lines of a land field and a water field. The constructor fills both fields; build then
 * groups wet vertices into bodies with one level each and walks the cells, splitting the land part
 * by material and by water. Pieces travel as barycentric points relative to the triangle's grid
 * corners until vertexFor turns them into indices in the shared pools. Caches for vertices, UVs
 * and colours let neighbouring pieces share entries. The land outline is handed back as edges, and
 * a second build would append the lake bed and water triangles again.
 */
#include "maplib/levelcompiler/grid_terrain.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ambrel {

namespace {

constexpr float kDig = 25;  // how far full water digs the ground down

// Maps 0..255 onto -1..1, and a vertex beyond the end of the field reads as -1. No byte lands on
// 0: 127 gives about -0.004 and 128 about 0.004, so such a value is clearly on one side of the
// cut.
float byteField(const std::vector<std::uint8_t>& field, std::size_t v) {
    return ((v < field.size() ? field[v] : 0) - 127.5f) / 127.5f;
}

// The ground height with the water rule: dug down by up to 25 where the water value reaches 0.5.
float dugHeight(float h, float w) {
    // The ramp starts at 0 on the shoreline, so wet and dry ground meet without a step. For
    // example, w = 0.25 digs 12.5.
    const float u = 2 * w;
    if (u >= 1) return h - kDig;
    if (u > 0) return h - kDig * u;
    return h;
}

// Rounds to 32 levels and spreads them over 0..255, which keeps the number of distinct colours in
// the pool small. For example, 0.8 gives level 25 and then 25 * 255 / 31 = 205.
int channel(float v) {
    int q;
    // Values of 1 and above take the top level, and so does NaN, which must not reach lround.
    if (!(v < 1)) {
        q = 31;
    } else if (v <= 0) {
        q = 0;
    } else {
        q = static_cast<int>(std::lround(v * 31));
    }
    return q * 255 / 31;
}

}  // namespace

GridTerrain::GridTerrain(CompileState& state, const std::vector<StageTerrainMaterial>& materials)
    : state_(state), def_(state.def), materials_(materials), w_(state.def.sizeX), d_(state.def.sizeZ) {
    const std::size_t count = static_cast<std::size_t>(w_ + 1) * static_cast<std::size_t>(d_ + 1);
    land_.resize(count);
    water_.resize(count);
    bodyOf_.assign(count, -1);
    for (std::int32_t j = 0; j <= d_; ++j) {
        for (std::int32_t i = 0; i <= w_; ++i) {
            const std::size_t v = static_cast<std::size_t>(j) * (w_ + 1) + i;
            // The outermost vertices are never land, whatever the floor field says, so the land
            // outline closes inside the grid and border edges exist on every side.
            const bool ring = i == 0 || i == w_ || j == 0 || j == d_;
            land_[v] = ring ? -1.0f : byteField(def_.floor, v);
            float wv = byteField(def_.water, v);
            const float x = def_.minX + static_cast<float>(i) * def_.cell;
            const float z = def_.minZ + static_cast<float>(j) * def_.cell;
            for (const MapDef::Pond& p : def_.ponds) {
                const float dx = x - p.centerX, dz = z - p.centerZ;
                const float ex = dx / p.radiusX, ez = dz / p.radiusZ;
                // A pond becomes a signed distance from its rim in cells, positive inside. With
                // radii 400 and 200, cell 100 and a point at 0.75 of the ellipse, t is 200 * 0.25
                // / 100 = 0.5, where the digging is already full. The pond's own depth plays no
                // part here.
                float t = std::min(p.radiusX, p.radiusZ) * (1 - std::sqrt(ex * ex + ez * ez)) / def_.cell;
                if (p.island > 0) t = std::min(t, (std::sqrt(dx * dx + dz * dz) - p.island) / def_.cell);
                // Taking the maximum means a pond can add water to the painted field but never
                // remove it.
                wv = std::max(wv, std::clamp(t, -1.0f, 1.0f));
            }
            water_[v] = wv;
        }
    }
}

// Flood fill over the four direct neighbours, with an explicit stack so that a large lake cannot
// exhaust the call stack. It fills bodyOf_ with a body number for vertices that are both wet and
// land, and bodyLevel_ with one flat water height per body.
void GridTerrain::findWaterBodies() {
    auto raw = [&](std::size_t v) { return v < def_.heights.size() ? def_.heights[v] : 0.0f; };
    const std::size_t stride = static_cast<std::size_t>(w_) + 1;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < land_.size(); ++start) {
        if (!(water_[start] > 0 && land_[start] > 0) || bodyOf_[start] >= 0) continue;
        const auto body = static_cast<std::int32_t>(bodyLevel_.size());
        float level = 1e9f;
        // Vertices are marked when pushed, not when popped, so none enters the stack twice.
        bodyOf_[start] = body;
        stack.assign(1, start);
        while (!stack.empty()) {
            const std::size_t v = stack.back();
            stack.pop_back();
            level = std::min(level, raw(v));
            const std::int64_t i = static_cast<std::int64_t>(v % stride), j = static_cast<std::int64_t>(v / stride);
            const std::int64_t next[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] > w_ || n[1] > d_) continue;
                const std::size_t u = static_cast<std::size_t>(n[1]) * stride + static_cast<std::size_t>(n[0]);
                // Dry neighbours lower the level too, so the water surface stays below the lowest
                // shore vertex next to the body.
                level = std::min(level, raw(u));
                if (water_[u] > 0 && land_[u] > 0 && bodyOf_[u] < 0) {
                    bodyOf_[u] = body;
                    stack.push_back(u);
                }
            }
        }
        // The level uses undug heights. If the lowest is 90 the water stands at 86, while fully
        // dug ground at that vertex lies at 65. Pushing once per body keeps the position in this
        // list equal to the body number.
        bodyLevel_.push_back(level - 4);
    }
}

// Blends position, height and water linearly from the three corners. A point on an edge gets no
// weight from the opposite corner, so both triangles beside that edge compute the same point up to
// rounding. A corner index splits into column and row: with stride 5, vertex 7 is column 2, row 1.
GridSample GridTerrain::sampleGridTriangle(const std::array<std::int32_t, 3>& corners, const BaryPoint& b) const {
    const float weights[3] = {b.w0, b.w1, b.w2};
    const std::size_t stride = static_cast<std::size_t>(w_) + 1;
    GridSample s;
    for (int k = 0; k < 3; ++k) {
        const auto v = static_cast<std::size_t>(corners[k]);
        const float x = def_.minX + static_cast<float>(v % stride) * def_.cell;
        const float z = def_.minZ + static_cast<float>(v / stride) * def_.cell;
        s.x += weights[k] * x;
        s.z += weights[k] * z;
        s.height += weights[k] * (v < def_.heights.size() ? def_.heights[v] : 0.0f);
        s.water += weights[k] * water_[v];
    }
    return s;
}

// Returns the pool index for a point, creating it on first use. Kind 0 is ground, whose height
// comes from the grid with digging while the height argument is ignored; other kinds are water
// surfaces placed at the given height.
std::int32_t GridTerrain::vertexFor(const std::array<std::int32_t, 3>& corners, const BaryPoint& weights,
                                    std::int32_t kind, float height) {
    const GridSample s = sampleGridTriangle(corners, weights);
    // Rounding to 1/64 unit merges points that differ only by float error between neighbouring
    // triangles: x = 10.004 and x = 10 both give 640. The kind keeps ground and water at the same
    // spot apart.
    std::int32_t& cached = vertices_.at({std::llround(s.x * 64), std::llround(s.z * 64), kind});
    if (cached >= 0) return cached;
    VertexPools& pools = state_.pools;
    std::int32_t index;
    if (kind == 0) {
        index = pools.addPosition({s.x, dugHeight(s.height, s.water), s.z});
        const float e = def_.cell / 2;
        // The slope is measured across one cell centred on the point, independent of how the
        // triangles were cut, so shading stays smooth over cuts. A rise of 30 over a cell of 100
        // gives (-0.3, 1, 0), normalised to about (-0.287, 0.958, 0).
        const float sx = -(def_.terrainHeight(s.x + e, s.z) - def_.terrainHeight(s.x - e, s.z)) / (2 * e);
        const float sz = -(def_.terrainHeight(s.x, s.z + e) - def_.terrainHeight(s.x, s.z - e)) / (2 * e);
        Vec3 n{sx, 1, sz};
        const float len = std::sqrt(dot(n, n));
        if (len != 0) n = {n.x / len, n.y / len, n.z / len};
        perVertex(vertexNormal_, index) = pools.addNormal(n);
    } else {
        index = pools.addPosition({s.x, height, s.z});
    }
    cached = index;
    return index;
}

// Side table indexed by vertex, grown on demand, where -1 means not set yet. Growing may move the
// storage, so a returned reference must not be kept across another call on the same table.
std::int32_t& GridTerrain::perVertex(std::vector<std::int32_t>& table, std::int32_t vertex) {
    const auto at = static_cast<std::size_t>(vertex);
    if (at >= table.size()) table.resize(std::max(at + 1, table.size() * 2), -1);
    return table[at];
}

Vec3 GridTerrain::worldOf(std::int32_t vertex) const {
    return state_.pools.positions[static_cast<std::size_t>(vertex)];
}

std::int32_t GridTerrain::uvFor(std::int32_t vertex, std::int32_t row, int set) {
    std::int32_t& cached = uvs_.at({vertex, row, set});
    if (cached >= 0) return cached;
    const Vec3 p = worldOf(vertex);
    const float s = materials_[static_cast<std::size_t>(row)].uvScales[set];
    float u = p.x * s, v = p.z * s;
    // The last row, used for the lake bed, keeps plain planar coordinates. Other rows are shifted
    // by two scales of noise, which bends the regular texture repeat; noise of 0.5 at both scales
    // means no shift. The offsets depend on world position only, so they do not jump between
    // triangles.
    if (static_cast<std::size_t>(row) + 1 < materials_.size()) {
        const float ua = valueNoise(p.x / 900, p.z / 900, set + 11);
        const float ub = valueNoise(p.x / 333, p.z / 333, set + 112);
        const float va = valueNoise(p.x / 900, p.z / 900, set + 23);
        const float vb = valueNoise(p.x / 333, p.z / 333, set + 124);
        const float g = set == 0 ? 0.45f : 0.25f;
        u += g * (0.65f * ua + 0.35f * ub - 0.5f);
        v += g * (0.65f * va + 0.35f * vb - 0.5f);
    }
    const std::int32_t index = state_.pools.addUv(set, {u, v});
    cached = index;
    return index;
}

std::int32_t GridTerrain::colourFor(std::int32_t vertex) {
    if (const std::int32_t known = perVertex(colours_, vertex); known >= 0) return known;
    // On the first call the colours already in the pool are indexed, so an equal computed colour
    // reuses their entry. Among duplicates the lowest index wins.
    if (!coloursIndexed_) {
        coloursIndexed_ = true;
        for (std::size_t c = 0; c < state_.pools.colours.size(); ++c) {
            std::int32_t& slot = colourIndex_.at({state_.pools.colours[c]});
            if (slot < 0) slot = static_cast<std::int32_t>(c);
        }
    }
    const Vec3 p = worldOf(vertex);
    float g =
        (0.65f * valueNoise(p.x / 700, p.z / 700, 5) + 0.35f * valueNoise(p.x / 259, p.z / 259, 106)) * 0.2f + 0.8f;
    if (const std::int32_t n = perVertex(vertexNormal_, vertex); n >= 0) {
        // Steep ground is darkened: full brightness from normal.y 0.95 up, 0.78 from 0.55 down,
        // and 0.89 halfway at 0.75. A vertex without a stored normal is left as it is.
        const float m = (state_.pools.normals[static_cast<std::size_t>(n)].y - 0.55f) / 0.4f;
        g *= m <= 0 ? 0.78f : (m >= 1 ? 1.0f : 0.78f + 0.22f * m);
    }
    const float hue = 0.65f * valueNoise(p.x / 1300, p.z / 1300, 7) + 0.35f * valueNoise(p.x / 481, p.z / 481, 108);
    // The hue noise shifts the first and third channels in opposite directions: 0 gives factors
    // 0.97 and 1.03, 1 gives 1.03 and 0.95. The lowest byte is fixed at 255.
    const std::uint32_t colour = static_cast<std::uint32_t>(channel((0.97f + 0.06f * hue) * g)) << 24 |
                                 static_cast<std::uint32_t>(channel(g)) << 16 |
                                 static_cast<std::uint32_t>(channel((1.03f - 0.08f * hue) * g)) << 8 | 255u;
    std::int32_t& index = colourIndex_.at({colour});
    if (index < 0) {
        state_.pools.colours.push_back(colour);
        index = static_cast<std::int32_t>(state_.pools.colours.size() - 1);
    }
    const std::int32_t found = index;
    perVertex(colours_, vertex) = found;
    return found;
}

// Splits the polygon into a fan around its first point, which works because cutting a triangle
// with straight lines leaves it convex. A polygon with fewer than three points, such as an empty
// clip result, adds nothing.
void GridTerrain::emitTerrainPolygon(StageMesh& mesh, std::int32_t row, const std::array<std::int32_t, 3>& corners,
                                     const BaryPolygon& polygon, std::uint32_t attribute) {
    if (polygon.size() < 3) return;
    std::vector<std::int32_t> q;
    for (const BaryPoint& b : polygon) q.push_back(vertexFor(corners, b, 0, 0));
    for (std::size_t i = 2; i < q.size(); ++i) {
        std::array<std::int32_t, 3> v{q[0], q[i - 1], q[i]};
        std::array<std::int32_t, 3> n{}, c{};
        for (int k = 0; k < 3; ++k) {
            n[k] = std::max(perVertex(vertexNormal_, v[k]), 0);
            c[k] = colourFor(v[k]);
        }
        // Triangles must face up, so a downward one has two corners swapped. Normals and colours
        // have to be swapped along; the UVs are looked up afterwards and follow the new order by
        // themselves.
        if (faceNormal(worldOf(v[0]), worldOf(v[1]), worldOf(v[2])).y < 0) {
            std::swap(v[1], v[2]);
            std::swap(n[1], n[2]);
            std::swap(c[1], c[2]);
        }
        mesh.triangles.push_back({v, n, attribute, c});
        // Each used UV set gets one entry per triangle, which keeps it parallel to the triangle
        // list.
        for (int s = 0; s < kStageUvSets; ++s) {
            if (mesh.usesUvSet(s))
                mesh.uvs[s].push_back({uvFor(v[0], row, s), uvFor(v[1], row, s), uvFor(v[2], row, s)});
        }
    }
}

// Lays a second surface over the wet ground, using the same kind 0 vertices so both coincide
// exactly. It takes its UV scales from the last material row and its colours from the water value.
void GridTerrain::emitLakeBed(const std::array<std::int32_t, 3>& corners, const BaryPolygon& polygon) {
    if (polygon.size() < 3) return;
    StageMesh& mesh = state_.lakeBed;
    const auto row = static_cast<std::int32_t>(materials_.size() - 1);
    std::vector<std::int32_t> q;
    std::vector<std::int32_t> shade;
    for (const BaryPoint& b : polygon) {
        q.push_back(vertexFor(corners, b, 0, 0));
        // Colour 2 starts at a water value of 0.25, where the ground is dug 12.5, half the full
        // amount.
        shade.push_back(2 * sampleGridTriangle(corners, b).water >= 0.5f ? 2 : 3);
    }
    for (std::size_t i = 2; i < q.size(); ++i) {
        std::array<std::int32_t, 3> v{q[0], q[i - 1], q[i]};
        std::array<std::int32_t, 3> c{shade[0], shade[i - 1], shade[i]};
        std::array<std::int32_t, 3> n{};
        for (int k = 0; k < 3; ++k) {
            n[k] = std::max(perVertex(vertexNormal_, v[k]), 0);
        }
        if (faceNormal(worldOf(v[0]), worldOf(v[1]), worldOf(v[2])).y < 0) {
            std::swap(v[1], v[2]);
            std::swap(n[1], n[2]);
            std::swap(c[1], c[2]);
        }
        mesh.triangles.push_back({v, n, kUnderwaterGround, c});
        for (int s = 0; s < kStageUvSets; ++s) {
            if (mesh.usesUvSet(s))
                mesh.uvs[s].push_back({uvFor(v[0], row, s), uvFor(v[1], row, s), uvFor(v[2], row, s)});
        }
    }
}

void GridTerrain::emitWater(const std::array<std::int32_t, 3>& corners, const BaryPolygon& polygon, std::int32_t body) {
    if (polygon.size() < 3) return;
    std::vector<std::int32_t> q, shore;
    for (const BaryPoint& b : polygon) {
        const float w = sampleGridTriangle(corners, b).water;
        // Kind is body + 1 because 0 is taken by the ground, and each body needs vertices of its
        // own level.
        q.push_back(vertexFor(corners, b, body + 1, bodyLevel_[static_cast<std::size_t>(body)]));
        // Points cut at the shoreline have a water value near 0 and so get colour 1, whose low
        // byte is 0, while open water gets colour 0.
        shore.push_back(w < 0.15f ? 1 : 0);
    }
    for (std::size_t layer = 0; layer < kWaterLayers.size(); ++layer) {
        StageMesh& mesh = state_.water[layer];
        auto uv = [&](std::int32_t vertex) {
            // Negative rows -1, -2 and -3 keep the water layers' UVs apart from those of the
            // material rows in the same cache. Positions are shared by all three layers.
            std::int32_t& cached = uvs_.at({vertex, -1 - static_cast<std::int32_t>(layer), 0});
            if (cached >= 0) return cached;
            const Vec3 p = worldOf(vertex);
            const float scale = kWaterLayers[layer].uvScale;
            const std::int32_t index = state_.pools.addUv(0, {p.x * scale, p.z * scale});
            cached = index;
            return index;
        };
        for (std::size_t i = 2; i < q.size(); ++i) {
            std::array<std::int32_t, 3> v{q[0], q[i - 1], q[i]};
            std::array<std::int32_t, 3> c{shore[0], shore[i - 1], shore[i]};
            if (faceNormal(worldOf(v[0]), worldOf(v[1]), worldOf(v[2])).y < 0) {
                std::swap(v[1], v[2]);
                std::swap(c[1], c[2]);
            }
            mesh.triangles.push_back({v, {0, 0, 0}, kWaterSurface, c});
            mesh.uvs[0].push_back({uv(v[0]), uv(v[1]), uv(v[2])});
        }
    }
}

void GridTerrain::build(GridMeshes& meshes, std::vector<BorderEdge>& edges) {
    // The last material row is the lake bed's and the ones before it form the palette, so the list
    // must not be empty, and any land needs at least one palette row. Mesh k in dry and wet
    // belongs to row k.
    const std::size_t paletteCount = materials_.size() - 1;
    meshes.dry.clear();
    meshes.wet.clear();
    for (std::size_t k = 0; k < paletteCount; ++k) {
        meshes.dry.push_back(StageMesh{materials_[k].material, materials_[k].vertexFlags, {}, {}, {}});
        meshes.wet.push_back(StageMesh{materials_[k].material, materials_[k].vertexFlags, {}, {}, {}});
    }
    // Has to run before the cell loop, which reads the body numbers and levels.
    findWaterBodies();
    const std::int32_t stride = w_ + 1;
    auto layer = [&](std::size_t k, std::int32_t v) -> float {
        const auto& l = def_.layers[k];
        return static_cast<std::size_t>(v) < l.size() ? static_cast<float>(l[static_cast<std::size_t>(v)]) : 0.0f;
    };
    const BaryPolygon whole{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (std::int32_t j = 0; j < d_; ++j) {
        for (std::int32_t i = 0; i < w_; ++i) {
            // In a map 4 cells wide, cell (1, 1) has corners 6, 7, 11 and 12. Both triangles share
            // the diagonal from c1 to c2.
            const std::int32_t c0 = j * stride + i, c1 = c0 + 1, c2 = c0 + stride, c3 = c2 + 1;
            for (const std::array<std::int32_t, 3>& corners :
                 {std::array<std::int32_t, 3>{c0, c1, c2}, std::array<std::int32_t, 3>{c1, c3, c2}}) {
                const float La = land_[static_cast<std::size_t>(corners[0])];
                const float Lb = land_[static_cast<std::size_t>(corners[1])];
                const float Lc = land_[static_cast<std::size_t>(corners[2])];
                if (La < 0 && Lb < 0 && Lc < 0) continue;
                const BaryPolygon landPoly = clipAbovePlane(whole, {La, Lb, Lc}, true);
                if (landPoly.empty()) continue;
                float cx = 0, cz = 0;
                for (const BaryPoint& b : landPoly) {
                    const GridSample s = sampleGridTriangle(corners, b);
                    cx += s.x;
                    cz += s.z;
                }
                cx /= static_cast<float>(landPoly.size());
                cz /= static_cast<float>(landPoly.size());
                for (std::size_t k = 0; k < landPoly.size(); ++k) {
                    const BaryPoint& a = landPoly[k];
                    const BaryPoint& b = landPoly[(k + 1) % landPoly.size()];
                    // An edge belongs to the land outline only when both its ends were made by the
                    // land cut. Its heights use the same digging rule as the ground vertices, so
                    // walls meet the terrain.
                    if (a.cut == 0 || b.cut == 0) continue;
                    const GridSample sa = sampleGridTriangle(corners, a);
                    const GridSample sb = sampleGridTriangle(corners, b);
                    edges.push_back({{sa.x, dugHeight(sa.height, sa.water), sa.z},
                                     {sb.x, dugHeight(sb.height, sb.water), sb.z},
                                     {cx, 0, cz}});
                }
                // The two heaviest materials of the triangle share it along their weight difference.
                std::vector<std::pair<float, std::size_t>> candidates;
                for (std::size_t k = 0; k < paletteCount && k < def_.layers.size(); ++k) {
                    const float sum = layer(k, corners[0]) + layer(k, corners[1]) + layer(k, corners[2]);
                    if (sum > 0) candidates.emplace_back(sum, k);
                }
                // The stable sort keeps the lower layer first on equal sums, which makes the
                // choice repeatable.
                std::stable_sort(candidates.begin(), candidates.end(),
                                 [](const auto& a, const auto& b) { return a.first > b.first; });
                std::vector<std::pair<std::size_t, BaryPolygon>> pieces;
                if (candidates.empty()) {
                    // Land without any painted layer falls back to the first material.
                    pieces.emplace_back(0, landPoly);
                } else if (candidates.size() == 1) {
                    pieces.emplace_back(candidates[0].second, landPoly);
                } else {
                    const std::size_t m1 = candidates[0].second, m2 = candidates[1].second;
                    // The small bias gives ties to the heavier material, so equal weights at all
                    // corners yield one piece instead of a cut along zero. With weights 255, 0,
                    // 100 against 0, 255, 50 the values are 255.01, -254.99 and 50.01, and the
                    // first edge is cut almost at its middle.
                    const Plane3 split{layer(m1, corners[0]) - layer(m2, corners[0]) + 0.01f,
                                       layer(m1, corners[1]) - layer(m2, corners[1]) + 0.01f,
                                       layer(m1, corners[2]) - layer(m2, corners[2]) + 0.01f};
                    BaryPolygon first = clipAbovePlane(landPoly, split, false);
                    BaryPolygon second = clipBelowPlane(landPoly, split);
                    if (!first.empty()) pieces.emplace_back(m1, std::move(first));
                    if (!second.empty()) pieces.emplace_back(m2, std::move(second));
                }
                const Plane3 wet{water_[static_cast<std::size_t>(corners[0])],
                                 water_[static_cast<std::size_t>(corners[1])],
                                 water_[static_cast<std::size_t>(corners[2])]};
                const bool anyWater = wet.a > 0 || wet.b > 0 || wet.c > 0;
                for (const auto& [k, piece] : pieces) {
                    const auto row = static_cast<std::int32_t>(k);
                    if (!anyWater) {
                        emitTerrainPolygon(meshes.dry[k], row, corners, piece, materials_[k].attribute);
                        continue;
                    }
                    // A fully wet piece leaves nothing for the dry mesh, which the emit call
                    // ignores. The wet part loses its material's attribute and becomes underwater
                    // ground.
                    emitTerrainPolygon(meshes.dry[k], row, corners, clipBelowPlane(piece, wet),
                                       materials_[k].attribute);
                    const BaryPolygon under = clipAbovePlane(piece, wet, false);
                    emitTerrainPolygon(meshes.wet[k], row, corners, under, kUnderwaterGround);
                    emitLakeBed(corners, under);
                }
                if (!anyWater) continue;
                std::int32_t body = -1;
                for (std::int32_t c : corners) {
                    // The first corner that belongs to a body sets the level for the whole
                    // triangle. Wet corners off the land have no body, and if no corner has one,
                    // no water surface is added.
                    if (body < 0) body = bodyOf_[static_cast<std::size_t>(c)];
                }
                // The water is cut from the whole land polygon, once per triangle, so material
                // borders do not split it.
                if (body >= 0) emitWater(corners, clipAbovePlane(landPoly, wet, false), body);
            }
        }
    }
}

}  // namespace ambrel
