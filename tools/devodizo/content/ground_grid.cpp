#include "tools/devodizo/content/ground_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "maplib/gameformats/model_reader.h"

namespace am {

namespace {

constexpr float kResetCell = 20.0f;
// The longer side gets about this many cells, but no cell is finer than kMinCell.
constexpr float kCellsAlongLongerSide = 400.0f;
constexpr float kMinCell = 10.0f;
// Faces steeper than this (walls, ceilings) are no ground.
constexpr float kMinNormalY = 0.3f;
// Lets nodes on or just outside a triangle's edge count as inside it.
constexpr float kEdgeTolerance = -0.02f;
constexpr float kDegenerateArea = 1e-6f;

bool finite(const ambrel::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void GroundGrid::reset() {
    source.clear();
    originX = 0.0f;
    originZ = 0.0f;
    cell = kResetCell;
    cols = 0;
    rows = 0;
    heights.clear();
}

bool GroundGrid::build(const ambrel::Model& model) {
    reset();
    if (model.collisionTris.empty()) return false;
    const std::size_t vertexCount = model.positions.size();
    float minX = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float minZ = minX;
    float maxZ = maxX;
    for (const ambrel::CollisionTri& t : model.collisionTris) {
        for (const std::int32_t index : t.vertices) {
            // A corner that does not exist or lies nowhere gives no extent to size the grid by.
            if (index < 0 || static_cast<std::size_t>(index) >= vertexCount || !finite(model.positions[index])) {
                reset();
                return false;
            }
            const ambrel::Vec3& p = model.positions[index];
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
    }
    const float extentX = maxX - minX;
    const float extentZ = maxZ - minZ;
    cell = std::max(std::max(extentX, extentZ) / kCellsAlongLongerSide, kMinCell);
    originX = minX;
    originZ = minZ;
    cols = static_cast<std::int32_t>(extentX / cell) + 2;
    rows = static_cast<std::int32_t>(extentZ / cell) + 2;
    heights.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows),
                   std::numeric_limits<float>::quiet_NaN());

    for (const ambrel::CollisionTri& t : model.collisionTris) {
        if (t.planeNormal.y < kMinNormalY) continue;
        const ambrel::Vec3& a = model.positions[t.vertices[0]];
        const ambrel::Vec3& b = model.positions[t.vertices[1]];
        const ambrel::Vec3& c = model.positions[t.vertices[2]];
        const float lowX = std::min({a.x, b.x, c.x});
        const float highX = std::max({a.x, b.x, c.x});
        const float lowZ = std::min({a.z, b.z, c.z});
        const float highZ = std::max({a.z, b.z, c.z});
        const int c0 = std::max(0, static_cast<int>(std::floor((lowX - originX) / cell)));
        const int c1 = std::min(cols - 1, static_cast<int>(std::floor((highX - originX) / cell)));
        const int r0 = std::max(0, static_cast<int>(std::floor((lowZ - originZ) / cell)));
        const int r1 = std::min(rows - 1, static_cast<int>(std::floor((highZ - originZ) / cell)));
        if (c0 > c1 || r0 > r1) continue;
        const float area2 = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::fabs(area2) < kDegenerateArea) continue;
        for (int row = r0; row <= r1; ++row) {
            const float z = originZ + static_cast<float>(row) * cell;
            for (int col = c0; col <= c1; ++col) {
                const float x = originX + static_cast<float>(col) * cell;
                const float w0 = ((b.x - x) * (c.z - z) - (c.x - x) * (b.z - z)) / area2;
                const float w1 = ((c.x - x) * (a.z - z) - (a.x - x) * (c.z - z)) / area2;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < kEdgeTolerance || w1 < kEdgeTolerance || w2 < kEdgeTolerance) continue;
                const float h = w0 * a.y + w1 * b.y + w2 * c.y;
                float& stored = heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) +
                                        static_cast<std::size_t>(col)];
                if (std::isnan(stored) || stored < h) stored = h;
            }
        }
    }
    return true;
}

bool GroundGrid::loadCourse(const std::string& dataDir, const std::string& coursePath) {
    reset();
    ambrel::Model model;
    std::string error;
    if (!ambrel::readModelFile(dataDir + "/" + coursePath, model, error) || !build(model)) {
        reset();
        return false;
    }
    source = coursePath;
    return true;
}

bool GroundGrid::sample(float x, float z, float& height) const {
    if (cols <= 1 || rows <= 1) return false;
    const float fc = std::floor((x - originX) / cell);
    const float fr = std::floor((z - originZ) / cell);
    // Written as a negated test so that a NaN query point finds no ground.
    if (!(fc >= 0.0f && fr >= 0.0f && fc < static_cast<float>(cols - 1) && fr < static_cast<float>(rows - 1))) {
        return false;
    }
    const std::size_t col = static_cast<std::size_t>(fc);
    const std::size_t row = static_cast<std::size_t>(fr);
    const std::size_t w = static_cast<std::size_t>(cols);
    const float corners[4] = {heights[row * w + col], heights[row * w + col + 1], heights[(row + 1) * w + col],
                              heights[(row + 1) * w + col + 1]};
    bool found = false;
    for (const float h : corners) {
        if (std::isnan(h)) continue;
        if (!found || h > height) height = h;
        found = true;
    }
    return found;
}

}  // namespace am
