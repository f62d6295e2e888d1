/*
 * Turns a compiled map into the text of its route: numbered points on walkable ground and the
 * directed links between them. routeFitsLimits estimates the size of the work first, because
 * buildRoute sizes its grid from the same lattice without checking again. buildRoute sorts the
 * collision triangles into square x/z buckets, and each later height query reads just the one
 * bucket under its position. Points come in a fixed order, lattice first, then passes, then the
 * ends of extra links, since a point's index is its place in that order. Links are collected as
 * index pairs and written last, after the text of the points.
 */
#include "maplib/levelcompiler/route_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "maplib/levelcompiler/level_compiler.h"
#include "maplib/levelcompiler/terrain_geometry.h"

namespace ambrel {

namespace {

constexpr float kBucketSize = 100;
// Points keep a wider distance from obstacles than the ways between them, so a link may pass a
// corner closer than a point may stand to it.
constexpr float kPointMargin = 45;
constexpr float kLinkMargin = 25;
constexpr float kTallProp = 20;
constexpr int kMaxOutLinks = 8;
// Leaves the route block open; buildRoute writes the closing brace after the last link.
constexpr char kRouteHeader[] =
    "// Route info file for the VS arena\nroute {\n\tid\t\ttest\n\tname\t'vs arena'\n\tcolour\t0 119 255 97\n\n";

// Floors rather than truncates, so buckets on both sides of zero are equally wide: 250 gives 2 and
// -1 gives -1, not 0. Values outside the int32 range go to the nearest end and NaN to INT32_MIN,
// because casting them directly would be undefined.
std::int32_t bucketOf(float v) {
    const double q = static_cast<double>(v) / kBucketSize;
    const double f = std::fabs(q) < 8388608.0 ? std::floor(q) : q;
    if (!(f > -2147483648.0)) return INT32_MIN;
    if (!(f < 2147483647.0)) return INT32_MAX;
    return static_cast<std::int32_t>(f);
}

// A wall's or gate's centre line in x/z; thickness is the full width, half of it on either side.
struct Segment {
    float x0, z0, x1, z1, thickness;
};

// Measures from the middle of the segment, once along its direction and once across it, and allows
// m beyond the ends and the sides. A gate 256 long and 70 thick with m 45 reaches 173 along and 80
// across. A segment without length blocks nothing, which also avoids dividing by zero.
bool nearSegment(const Segment& s, float x, float z, float m) {
    const float dx = s.x1 - s.x0;
    const float dz = s.z1 - s.z0;
    const float L = std::sqrt(dx * dx + dz * dz);
    if (!(L > 0)) return false;
    const float ux = dx / L, uz = dz / L;
    const float px = x - (s.x0 + s.x1) / 2;
    const float pz = z - (s.z0 + s.z1) / 2;
    return std::fabs(ux * px + uz * pz) <= L / 2 + m && std::fabs(ux * pz - px * uz) <= s.thickness / 2 + m;
}

// Even-odd test: counts the edges that lie to the greater-x side of the point, and an odd count
// means inside.
bool insidePolygon(const MapDef::Polygon& poly, float x, float z) {
    if (poly.empty()) return false;
    bool inside = false;
    std::size_t prev = poly.size() - 1;
    for (std::size_t i = 0; i < poly.size(); prev = i++) {
        const float xc = poly[i].first, zc = poly[i].second;
        const float xp = poly[prev].first, zp = poly[prev].second;
        // The first test passes only when the edge's ends lie on different sides of z, so zp - zc
        // can't be zero in the division. Comparing both ends with the same strict < counts a
        // corner shared by two edges consistently.
        if ((z < zc) != (z < zp) && x < (z - zc) * (xp - xc) / (zp - zc) + xc) inside = !inside;
    }
    return inside;
}

struct Box {
    float x0, z0, x1, z1;
};

struct Lattice {
    double x0 = 0, z0 = 0;
    double nx = 0, nz = 0;  // below 1: no lattice points
};

// Points sit on whole multiples of the step, starting with the first one at least the margin
// inside the minimum. With minX -1000, maxX 1000, margin 50 and step 100, x0 is -900 and nx is 19,
// so the last point is at 900.
Lattice latticeOf(const MapDef& def) {
    Lattice l;
    const double s = def.routeStep;
    const double g = def.routeMargin;
    if (!(s > 0) || !std::isfinite(s)) return l;
    l.x0 = std::ceil((def.minX + g) / s) * s;
    l.z0 = std::ceil((def.minZ + g) / s) * s;
    l.nx = std::trunc((def.maxX - g - l.x0) / s) + 1;
    l.nz = std::trunc((def.maxZ - g - l.z0) / s) + 1;
    // An infinite or NaN count becomes a huge one, so routeFitsLimits refuses the map instead of
    // buildRoute casting the count to int.
    if (!std::isfinite(l.nx) || !std::isfinite(l.nz)) l.nx = l.nz = 1e300;
    return l;
}

// Gathers what route points and links must keep clear of, as plain x/z shapes without height. It
// keeps a reference to the map definition, so the compile state must outlive it.
class Obstacles {
public:
    Obstacles(const CompileState& state) : def_(state.def) {
        const auto& tris = state.collision;
        const auto& pos = state.pools.positions;
        // Starts behind the level's own triangles, so terrain never counts as an obstacle.
        for (std::size_t t = state.levelTriangleCount; t < tris.size(); ++t) {
            if (tris[t].attribute == kWalkableGround) continue;
            // Ground ranges are half-open: the triangle at r.second already belongs to something
            // else.
            const bool inGround = std::any_of(state.groundRanges.begin(), state.groundRanges.end(),
                                              [&](const auto& r) { return r.first <= t && t < r.second; });
            if (inGround) continue;
            Box b{1e30f, 1e30f, -1e30f, -1e30f};
            float top = -1e30f;
            for (std::int32_t p : tris[t].position) {
                const Vec3 v = pos[static_cast<std::size_t>(p)];
                b.x0 = std::min(b.x0, v.x);
                b.z0 = std::min(b.z0, v.z);
                b.x1 = std::max(b.x1, v.x);
                b.z1 = std::max(b.z1, v.z);
                top = std::max(top, v.y);
            }
            // top is the highest y of this one triangle in map coordinates, not its height over
            // the ground below. Each triangle gets its own box, so a slanting one blocks its whole
            // x/z rectangle.
            if (top > kTallProp) boxes_.push_back(b);
        }
        for (const MapDef::Wall& w : def_.walls) segments_.push_back({w.ax, w.az, w.bx, w.bz, w.thickness});
        if ((def_.modes & 1) != 0) {
            for (const MapDef::Placement& g : def_.vsGates) {
                const float c = std::cos(g.face), s = std::sin(g.face);
                // The two ends lie 128 to either side of the gate's position, along the direction
                // its face angle gives.
                gates_.push_back({g.x - 128 * c, g.z + 128 * s, g.x + 128 * c, g.z - 128 * s, 70});
            }
        }
    }

    // Polygons are tested exactly as drawn; m widens only the walls, gates and prop boxes.
    bool blocked(float x, float z, float m) const {
        for (const auto& poly : def_.blocks) {
            if (insidePolygon(poly, x, z)) return true;
        }
        for (const Segment& s : segments_) {
            if (nearSegment(s, x, z, m)) return true;
        }
        for (const Segment& s : gates_) {
            if (nearSegment(s, x, z, m)) return true;
        }
        for (const Box& b : boxes_) {
            if (b.x0 - m <= x && x <= b.x1 + m && b.z0 - m <= z && z <= b.z1 + m) return true;
        }
        return false;
    }

private:
    const MapDef& def_;
    std::vector<Box> boxes_;
    std::vector<Segment> segments_;
    std::vector<Segment> gates_;
};

// Height of (x, z) on the triangle's x/z projection; false when outside or degenerate.
bool heightOn(const RouteGround& g, std::uint32_t t, float x, float z, float& h) {
    const StageTriangle& tri = g.triangles[t];
    const Vec3 p0 = g.positions[static_cast<std::size_t>(tri.position[0])];
    const Vec3 p1 = g.positions[static_cast<std::size_t>(tri.position[1])];
    const Vec3 p2 = g.positions[static_cast<std::size_t>(tri.position[2])];
    const float e1x = p1.x - p0.x, e1z = p1.z - p0.z;
    const float e2x = p2.x - p0.x, e2z = p2.z - p0.z;
    const float d11 = e1x * e1x + e1z * e1z;
    const float d22 = e2x * e2x + e2z * e2z;
    const float d12 = e1x * e2x + e1z * e2z;
    const float det = d11 * d22 - d12 * d12;
    // det is the square of twice the projected area, so this drops upright triangles and slivers
    // before the division.
    if (std::fabs(det) < 0.000001f) return false;
    const float qx = x - p0.x, qz = z - p0.z;
    const float e1q = e1x * qx + e1z * qz;
    const float e2q = e2x * qx + e2z * qz;
    const float b1 = (d22 * e1q - d12 * e2q) / det;
    const float b2 = (d11 * e2q - d12 * e1q) / det;
    const float b0 = 1 - b1 - b2;
    // The small slack lets a point on an edge shared by two triangles count for both, so rounding
    // can't open a gap between them.
    if (b0 < -0.001f || b1 < -0.001f || b2 < -0.001f) return false;
    h = b0 * p0.y + b1 * p1.y + b2 * p2.y;
    return true;
}

// The bucket lists triangles whose bounding rectangle touches it, so callers still have to test
// each one with heightOn. Null means no triangle comes near.
const std::vector<std::uint32_t>* bucketAt(const RouteGround& g, float x, float z) {
    const auto it = g.routeBuckets.find({bucketOf(x), bucketOf(z)});
    return it == g.routeBuckets.end() ? nullptr : &it->second;
}

float distance(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return std::sqrt(d.y * d.y + d.x * d.x + d.z * d.z);
}

// Appends one formatted entry whole: far coordinates print longer than the usual 160 bytes, and a
// cut entry would break the route block.
template <class... Args>
void appendFormatted(std::string& text, const char* format, Args... args) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, format, args...);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof line) {
        text.append(line, static_cast<std::size_t>(n));
        return;
    }
    // snprintf returned the full length without the terminator; one byte is added for it here and
    // left out of the append.
    std::string longer(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(longer.data(), longer.size(), format, args...);
    text.append(longer.data(), static_cast<std::size_t>(n));
}

void appendBoth(std::vector<std::pair<std::int32_t, std::int32_t>>& links, std::int32_t a, std::int32_t b) {
    links.emplace_back(a, b);
    links.emplace_back(b, a);
}

}  // namespace

// Returns the floors at (x, z) from highest to lowest, or nothing where there is no ground.
// buildRoute relies on this order when equal candidates compete. The normals must match the
// triangles index by index.
std::vector<float> groundHeights(const RouteGround& g, float x, float z) {
    std::vector<float> result;
    const auto* bucket = bucketAt(g, x, z);
    if (bucket == nullptr) return result;
    std::vector<float> walkable, all;
    for (std::uint32_t t : *bucket) {
        float h = 0;
        if (!heightOn(g, t, x, z, h)) continue;
        all.push_back(h);
        if (g.normals[t].y >= 0.5f) walkable.push_back(h);
    }
    std::sort(walkable.begin(), walkable.end(), [](float a, float b) { return a > b; });
    for (float h : walkable) {
        // Compares with the last floor kept, so the same height found twice on a shared edge
        // yields one floor. From walkable heights 100, 80 and 30, 80 is dropped as only 20 below
        // 100, and 30 stays.
        if (!result.empty() && result.back() - h < 30) continue;
        // Needs headroom: any surface, walkable or not, between 8 and 45 above the floor rules it
        // out. The lower 8 keep the floor itself and small unevenness from counting as a ceiling.
        const bool overhead = std::any_of(all.begin(), all.end(), [&](float m) { return h + 8 < m && m < h + 45; });
        if (overhead) continue;
        result.push_back(h);
    }
    return result;
}

// The text and points_ grow together, so the returned index matches the one written. Flat maps
// write height 0, while points_ keeps the real y for later distance and slope tests.
std::int32_t RouteWriter::addPoint(Vec3 p) {
    const auto index = static_cast<std::int32_t>(points_.size());
    if (flat_) {
        appendFormatted(
            text_, "\tpoint {\n\t\tindex\t%d\n\t\tstate\t1\n\t\tpos\t%f 0.000000 %f\n\t\twidth\t50.000000\n\t\t}\n\n",
            index, static_cast<double>(p.x), static_cast<double>(p.z));
    } else {
        appendFormatted(text_,
                        "\tpoint {\n\t\tindex\t%d\n\t\tstate\t1\n\t\tpos\t%f %f %f\n\t\twidth\t50.000000\n\t\t}\n\n",
                        index, static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
    }
    points_.push_back(p);
    return index;
}

// Must pass before buildRoute runs on the same state. A map without lattice points skips the first
// test but still has its buckets counted.
bool routeFitsLimits(const CompileState& state) {
    const Lattice l = latticeOf(state.def);
    if (l.nx >= 1 && l.nz >= 1 && l.nx * l.nz > static_cast<double>(kMaxRouteLatticeCells)) return false;
    double entries = 0;
    for (const StageTriangle& t : state.collision) {
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        for (std::int32_t p : t.position) {
            const Vec3 v = state.pools.positions[static_cast<std::size_t>(p)];
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            z0 = std::min(z0, v.z);
            z1 = std::max(z1, v.z);
        }
        // Counts the buckets the triangle's bounding rectangle covers, as buildRoute will fill
        // them. A span of x -10 to 250 and z 0 to 50 covers 4 by 1. The sum is in double because
        // bucket numbers at both int32 ends would overflow an integer difference.
        entries += (static_cast<double>(bucketOf(x1)) - bucketOf(x0) + 1) *
                   (static_cast<double>(bucketOf(z1)) - bucketOf(z0) + 1);
        if (entries > static_cast<double>(kMaxRouteBucketEntries)) return false;
    }
    return true;
}

std::string buildRoute(const CompileState& state, std::size_t& pointCount) {
    const MapDef& def = state.def;
    RouteGround ground{state.pools.positions, state.collision, {}, {}};
    ground.normals.reserve(state.collision.size());
    for (std::size_t t = 0; t < state.collision.size(); ++t) {
        const StageTriangle& tri = state.collision[t];
        const Vec3 p0 = ground.positions[static_cast<std::size_t>(tri.position[0])];
        const Vec3 p1 = ground.positions[static_cast<std::size_t>(tri.position[1])];
        const Vec3 p2 = ground.positions[static_cast<std::size_t>(tri.position[2])];
        ground.normals.push_back(faceNormal(p0, p1, p2));
        const std::int32_t bx0 = bucketOf(std::min({p0.x, p1.x, p2.x}));
        const std::int32_t bx1 = bucketOf(std::max({p0.x, p1.x, p2.x}));
        const std::int32_t bz0 = bucketOf(std::min({p0.z, p1.z, p2.z}));
        const std::int32_t bz1 = bucketOf(std::max({p0.z, p1.z, p2.z}));
        // The counters are 64 bits wide because bx1 can be INT32_MAX, and a 32-bit counter could
        // never step past it.
        for (std::int64_t cx = bx0; cx <= bx1; ++cx) {
            for (std::int64_t cz = bz0; cz <= bz1; ++cz) {
                ground.routeBuckets[{static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cz)}].push_back(
                    static_cast<std::uint32_t>(t));
            }
        }
    }
    const Obstacles obstacles(state);
    RouteWriter writer(state.flat());

    // Lattice points, one per floor level at each free lattice position.
    const Lattice l = latticeOf(def);
    const bool hasLattice = l.nx >= 1 && l.nz >= 1;
    const int nx = hasLattice ? static_cast<int>(l.nx) : 0;
    const int nz = hasLattice ? static_cast<int>(l.nz) : 0;
    const float step = def.routeStep;
    // One list of point indices per lattice position, row by row: j counts along z and i along x.
    std::vector<std::vector<std::int32_t>> cells(static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz));
    for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            const float x = static_cast<float>(l.x0 + i * static_cast<double>(step));
            const float z = static_cast<float>(l.z0 + j * static_cast<double>(step));
            for (float h : groundHeights(ground, x, z)) {
                // Obstacles have no height, so a blocked position loses the points of all its
                // floors.
                if (obstacles.blocked(x, z, kPointMargin)) continue;
                cells[static_cast<std::size_t>(j) * nx + i].push_back(writer.addPoint({x, h, z}));
            }
        }
    }
    const std::vector<Vec3>& pts = writer.points();
    // Taken before passes and link ends are added, so nearestLattice ties those only to lattice
    // points and not to each other.
    const auto latticeCount = static_cast<std::int32_t>(pts.size());

    // Lattice links: the best point of each neighbour cell whose straight way follows the ground.
    std::vector<std::pair<std::int32_t, std::int32_t>> latticeLinks, extraLinks;
    // Each pair is the step in j, then in i. Every point picks its own best partner in each
    // direction, so a link from a to b doesn't imply one back.
    constexpr int kNeighbours[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            for (std::int32_t a : cells[static_cast<std::size_t>(j) * nx + i]) {
                const Vec3 pa = pts[static_cast<std::size_t>(a)];
                for (const auto& n : kNeighbours) {
                    const int nj = j + n[0], ni = i + n[1];
                    if (ni < 0 || nj < 0 || ni >= nx || nj >= nz) continue;
                    std::int32_t best = -1;
                    float bestDy = 0, bestDist = 0;
                    for (std::int32_t b : cells[static_cast<std::size_t>(nj) * nx + ni]) {
                        const Vec3 pb = pts[static_cast<std::size_t>(b)];
                        // The product is negative only when the points lie strictly on opposite
                        // sides of the barrier; a point exactly on it doesn't cross.
                        const bool crosses = std::any_of(def.barrierX.begin(), def.barrierX.end(),
                                                         [&](float X) { return (pa.x - X) * (pb.x - X) < 0; });
                        if (crosses) continue;
                        bool sampleBlocked = false;
                        // Samples at tenths of the way. The ends are left out, as both points
                        // already passed the wider point margin.
                        for (int k = 1; k <= 9 && !sampleBlocked; ++k) {
                            const float t = static_cast<float>(k) / 10;
                            sampleBlocked =
                                obstacles.blocked(pa.x + t * (pb.x - pa.x), pa.z + t * (pb.z - pa.z), kLinkMargin);
                        }
                        if (sampleBlocked) continue;
                        const float dx = pb.x - pa.x, dy = pb.y - pa.y, dz = pb.z - pa.z;
                        const float dh = std::sqrt(dx * dx + dz * dz);
                        // Limits the slope: over a horizontal distance of 100 the points may
                        // differ by at most 55 in height.
                        if (std::fabs(dy) > 0.55f * dh) continue;
                        // How far the ground may stray from the straight line between the points,
                        // for example 26 over a distance of 100.
                        const float tolerance = 0.06f * dh + 20;
                        bool follows = true;
                        for (int k = 1; k <= 9 && follows; ++k) {
                            const float t = static_cast<float>(k) / 10;
                            const float x = pa.x + t * dx, z = pa.z + t * dz, y = pa.y + t * dy;
                            const auto* bucket = bucketAt(ground, x, z);
                            // Each sample has to prove itself again: follows turns true only when
                            // a walkable triangle lies close to the line, so one hole or step on
                            // the way rejects the link.
                            follows = false;
                            if (bucket == nullptr) break;
                            for (std::uint32_t tri : *bucket) {
                                float h = 0;
                                if (ground.normals[tri].y >= 0.5f && heightOn(ground, tri, x, z, h) &&
                                    std::fabs(h - y) <= tolerance) {
                                    follows = true;
                                    break;
                                }
                            }
                        }
                        if (!follows) continue;
                        const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
                        const float ady = std::fabs(dy);
                        // Prefers the floor with the least height change, then the shorter way. On
                        // a full tie the earlier candidate stays, which is the higher floor.
                        if (best < 0 || ady < bestDy || (ady == bestDy && dist < bestDist)) {
                            best = b;
                            bestDy = ady;
                            bestDist = dist;
                        }
                    }
                    if (best >= 0) latticeLinks.emplace_back(a, best);
                }
            }
        }
    }

    // Scans the lattice points that accept lets through. The index is -1 when none qualifies, and
    // the distance then says nothing, so callers test the index first.
    auto nearestLattice = [&](Vec3 p, auto&& accept) {
        std::int32_t best = -1;
        float bestDist = 0;
        for (std::int32_t q = 0; q < latticeCount; ++q) {
            const Vec3 pq = pts[static_cast<std::size_t>(q)];
            if (!accept(pq)) continue;
            const float d = distance(pq, p);
            if (best < 0 || d < bestDist) {
                best = q;
                bestDist = d;
            }
        }
        return std::make_pair(best, bestDist);
    };

    // Passes: the author's way across barriers, linked to the nearest point on either side.
    for (const MapDef::Placement& pass : def.passes) {
        // Without a terrain grid the wanted height is far above the map, so the search below takes
        // the highest floor. With a grid it takes the floor nearest to the terrain less the pond
        // depth, and on a flat map the one nearest to 0.
        float e = 1e9f;
        if (def.grid) e = def.terrainHeight(pass.x, pass.z) - pondDepthAt(def, pass.x, pass.z);
        if (state.flat()) e = 0;
        float y = e;
        float bestGap = -1;
        for (float h : groundHeights(ground, pass.x, pass.z)) {
            const float gap = std::fabs(h - e);
            if (bestGap < 0 || gap < bestGap) {
                bestGap = gap;
                y = h;
            }
        }
        const Vec3 p{pass.x, y, pass.z};
        const std::int32_t index = writer.addPoint(p);
        // Lattice links never cross a barrier, so these two joins carry the route over it. The 60
        // keeps out points almost level with the pass in x, which would not clearly be on one
        // side.
        for (float side : {-1.0f, 1.0f}) {
            const auto [q, d] = nearestLattice(p, [&](Vec3 pq) { return side * (pq.x - pass.x) >= 60; });
            (void)d;
            if (q >= 0) appendBoth(extraLinks, index, q);
        }
    }

    // Extra links: each end on the ground near its given height, tied to a lattice point close by.
    for (const MapDef::Link& link : def.links) {
        std::int32_t ends[2];
        const Vec3 given[2] = {{link.ax, link.ay, link.az}, {link.bx, link.by, link.bz}};
        for (int k = 0; k < 2; ++k) {
            const Vec3 g = given[k];
            float y = g.y;
            float bestGap = -1;
            for (float h : groundHeights(ground, g.x, g.z)) {
                const float gap = std::fabs(h - g.y);
                // Only a floor within 60 of the given height replaces it; otherwise the end keeps
                // the height from the map.
                if (gap < 60 && (bestGap < 0 || gap < bestGap)) {
                    bestGap = gap;
                    y = h;
                }
            }
            const Vec3 p{g.x, y, g.z};
            ends[k] = writer.addPoint(p);
            const auto [q, d] = nearestLattice(p, [&](Vec3 pq) { return std::fabs(pq.y - y) <= 40; });
            // At a step of 100 the lattice point must be nearer than 160, which still reaches a
            // diagonal neighbour at about 141. An end without one is joined only to the link's
            // other end.
            if (q >= 0 && d < 1.6f * step) appendBoth(extraLinks, ends[k], q);
        }
        appendBoth(extraLinks, ends[0], ends[1]);
    }

    // Kept links: the author's first, at most eight out of each point, each ordered pair once.
    const auto count = static_cast<std::int32_t>(pts.size());
    std::vector<std::int32_t> outDegree(pts.size(), 0);
    std::set<std::pair<std::int32_t, std::int32_t>> kept;
    std::string& text = writer.text();
    std::string route = kRouteHeader;
    // Copies the text of the points, so every point has to be added before this.
    route += text;
    // Drops the link without notice when the start point is full or the pair is already kept. A
    // repeat is found before the count goes up, so it uses none of the eight places.
    auto keep = [&](const std::pair<std::int32_t, std::int32_t>& link) {
        const auto [a, b] = link;
        if (a < 0 || b < 0 || a >= count || b >= count || outDegree[static_cast<std::size_t>(a)] >= kMaxOutLinks)
            return;
        if (!kept.insert(link).second) return;
        ++outDegree[static_cast<std::size_t>(a)];
        char line[160];
        std::snprintf(line, sizeof line, "\tlink { %d %d }\n", a, b);
        route += line;
    };
    // The order decides who loses: a lattice point linked to all eight neighbours and one pass
    // keeps the pass and its first seven neighbours.
    for (const auto& link : extraLinks) keep(link);
    for (const auto& link : latticeLinks) keep(link);
    route += "\t}\n";
    pointCount = pts.size();
    return route;
}

}  // namespace ambrel
