// Strokes: paths, rivers and causeways along a line of clicked points, ground areas and holes inside
// an outline of them, and the route hints (a forced link, an area without routes) the level
// compiler reads.
#include <algorithm>
#include <cmath>

#include "tools/devodizo/app.h"
#include "tools/devodizo/edit_rules.h"
#include "tools/devodizo/terrain_brushes.h"

namespace am {

int strokePointsNeeded(int kind) { return kind == 3 || kind == 4 || kind == 6 ? 3 : 2; }

namespace {

constexpr double kPathPull = 0.7;          // how far a path moves the ground towards its line per apply
constexpr double kRiverWaterWidth = 0.85;  // of the half width
constexpr double kNoDistance = 1e9;

double smoothstep(double t) { return t * t * (3.0 - 2.0 * t); }

// The nearest point of the polyline in x-z: its distance and the line's height there.
void nearestOnLine(const std::vector<Vec3>& line, double vx, double vz, double& distance, double& height) {
    distance = kNoDistance;
    height = 0.0;
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const Vec3 a = line[k];
        const Vec3 b = line[k + 1];
        const double ex = b.x - a.x;
        const double ez = b.z - a.z;
        const double length2 = ex * ex + ez * ez;
        const double t = length2 > 0.0 ? std::clamp(((vx - a.x) * ex + (vz - a.z) * ez) / length2, 0.0, 1.0) : 0.0;
        const double d = std::hypot(vx - (a.x + t * ex), vz - (a.z + t * ez));
        if (d < distance) {
            distance = d;
            height = a.y + t * (b.y - a.y);
        }
    }
}

// Even-odd test against the closed outline of the points' x-z.
bool insideOutline(const std::vector<Vec3>& outline, double vx, double vz) {
    bool inside = false;
    const std::size_t n = outline.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3 p = outline[k];
        const Vec3 q = outline[(k + n - 1) % n];
        if ((vz < p.z) != (vz < q.z) && vx < (vz - p.z) * (q.x - p.x) / (q.z - p.z) + p.x) inside = !inside;
    }
    return inside;
}

}  // namespace

void App::finishStroke() {
    const int kind = strokeMode;
    if (kind < 0 || kind > 6 || strokePoints.size() < static_cast<std::size_t>(strokePointsNeeded(kind))) return;
    // A point that is no number would spread into every height or route it reached.
    const bool finite = std::all_of(strokePoints.begin(), strokePoints.end(), [](const Vec3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
    if (!finite) return;
    ambrel::MapDoc& map = doc.doc;
    if (kind == 5) {
        // Only the last two points count; the game does not mirror route hints.
        const Vec3 a = strokePoints[strokePoints.size() - 2];
        const Vec3 b = strokePoints.back();
        ambrel::RouteLink link;
        link.a = {a.x, a.y, a.z};
        link.b = {b.x, b.y, b.z};
        map.links.push_back(link);
    } else if (kind == 6) {
        std::vector<ambrel::MapPoint> block;
        for (const Vec3& p : strokePoints) block.push_back({p.x, p.z});
        map.blocks.push_back(std::move(block));
    } else {
        EditContext context = editContext();
        if (!ensureEditableGround(context) || !paintableGrid(map)) return;
        strokeTerrain(kind);
    }
    strokePoints.clear();
    doc.touch();
}

void App::strokeTerrain(int kind) {
    ambrel::MapDoc& map = doc.doc;
    ambrel::TerrainGrid& t = map.terrain;
    paintMaterial = std::clamp(paintMaterial, 0, static_cast<int>(t.palette.size()) - 1);
    std::vector<std::vector<Vec3>> lines{strokePoints};
    if (map.rotate180) {
        std::vector<Vec3> mirror = strokePoints;
        for (Vec3& p : mirror) p = {-p.x, p.y, -p.z};
        lines.push_back(std::move(mirror));
    }
    const double half = 0.5 * strokeWidth;
    const double fall = std::max(0.4 * strokeWidth, 1.5 * map.cell);
    const std::size_t stride = static_cast<std::size_t>(t.sizeX) + 1;
    for (const auto& line : lines) {
        for (int i = 0; i <= t.sizeZ; ++i) {
            for (int j = 0; j <= t.sizeX; ++j) {
                const double vx = map.minX + j * map.cell;
                const double vz = map.minZ + i * map.cell;
                const std::size_t v = static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(j);
                if (kind == 3 || kind == 4) {
                    if (!insideOutline(line, vx, vz)) continue;
                    t.floor[v] = kind == 3 ? 255 : 0;
                    if (kind == 3) {
                        for (std::size_t m = 0; m < t.layers.size(); ++m)
                            t.layers[m][v] = m == static_cast<std::size_t>(paintMaterial) ? 255 : 0;
                    }
                    continue;
                }
                double d = 0.0;
                double y = 0.0;
                nearestOnLine(line, vx, vz, d, y);
                if (d > half + fall) continue;
                const double f = d <= half ? 1.0 : smoothstep(1.0 - (d - half) / fall);
                double h = t.heights[v];
                if (kind == 0) {
                    h += (y - h) * f * kPathPull;
                    if (d <= half) t.floor[v] = 255;
                } else if (kind == 1) {
                    t.floor[v] = std::max(t.floor[v], maskByte(255.0 * f));
                    if (d <= kRiverWaterWidth * half) t.water[v] = 255;
                    h += (y - strokeDepth - h) * f;
                } else {
                    if (d <= half) t.floor[v] = 255;
                    h = std::max(h, h + (y + strokeDepth - h) * f);
                }
                for (std::size_t m = 0; m < t.layers.size(); ++m) {
                    std::uint8_t& b = t.layers[m][v];
                    const double target = m == static_cast<std::size_t>(paintMaterial) ? 255.0 : 0.0;
                    b = maskByte(b + (target - b) * f);
                }
                t.heights[v] = groundHeightValue(h);
            }
        }
    }
}

}  // namespace am
