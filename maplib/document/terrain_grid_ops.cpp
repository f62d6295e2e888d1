/*
 * Builds and reshapes the terrain grid of a map document. Heights, floor, water and each material
 * layer hold one value per vertex, row by row along x, so vertex (i, j) sits at j * (sizeX + 1) +
 * i. Shaping, resizing and resampling first call makeTerrainGrid and stop if no grid could be
 * laid. Whatever changes the side counts must keep the arrays, sizes, cell size and bounds in
 * step, with each maximum equal to its minimum plus cells times cell size.
 */
#include "maplib/document/terrain_grid_ops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ambrel {

namespace {

constexpr std::uint8_t kFull = 255;
constexpr std::int32_t kMinResizedCells = 2;
constexpr double kInset = 0.98;  // the shapes keep a thin margin inside the bounds
// Half width of the bar that runs along z, as a fraction of the half extent in x; kCrossBarX is
// the bar along x, measured against the half extent in z.
constexpr double kCrossBarZ = 0.22;
constexpr double kCrossBarX = 0.38;
constexpr double kIslandRadiusX = 0.43;
constexpr double kIslandRadiusZ = 0.9;
constexpr double kIslandOffset = 0.55;
constexpr double kBridgeWidth = 0.14;
constexpr double kBridgeLength = 0.6;
constexpr double kRingHole = 0.44;
constexpr double kCausewayWidth = 0.12;
constexpr std::int32_t kDefaultIndex = 14;
constexpr std::int32_t kDefaultAttribute = 2;

// Vertices lie on both ends of a row of cells, so 3 by 2 cells have 4 * 3 = 12 vertices.
std::size_t vertexCount(std::int64_t w, std::int64_t h) { return std::size_t(w + 1) * std::size_t(h + 1); }

// Cells along one side: rounded half away from zero in 64 bits, then kept within 1..kMaxGridCells.
// The quotient is tested before rounding so that no huge or undefined value reaches llround.
std::int32_t cellsAlong(double extent, double cell) {
    const double q = extent / cell;
    // The negated comparison also catches NaN, which gives 1 cell, while infinity gives the
    // maximum.
    if (!(q < double(kMaxGridCells))) return std::isnan(q) ? 1 : kMaxGridCells;
    const long long n = std::llround(q);
    return n < 1 ? 1 : static_cast<std::int32_t>(std::min<long long>(n, kMaxGridCells));
}

// Approximate signed distance to an ellipse: positive inside, 0 on the outline, negative outside.
// The normalised radius is scaled by the smaller half axis, so with rx 100 and rz 50 the centre
// gives 50 and a point at dx 150 gives -25.
double ovalDistance(double dx, double dz, double rx, double rz) {
    return (1 - std::sqrt((dx / rx) * (dx / rx) + (dz / rz) * (dz / rz))) * std::min(rx, rz);
}

// Positive inside the shape and negative outside, in map units. Taking the min intersects two
// regions and the max unites them, so each bar is the min of its two margins and the cross is the
// max of both bars.
double shapeDistance(std::int32_t shape, double dx, double dz, double ex, double ez) {
    const double fx = kInset * ex;
    const double fz = kInset * ez;
    const double ax = std::fabs(dx);
    const double az = std::fabs(dz);
    switch (shape) {
        case 0:
            return std::min(fz - az, fx - ax);
        case 1:
            return ovalDistance(dx, dz, fx, fz);
        case 2: {
            const double t = std::min(kCrossBarZ * ex - ax, fz - az);
            const double r = std::min(kCrossBarX * ez - az, fx - ax);
            return std::max(t, r);
        }
        case 3: {
            const double rx = kIslandRadiusX * ex;
            const double rz = kIslandRadiusZ * ez;
            const double m = std::min(rx, rz);
            // The islands span 0.12 to 0.98 of the half extent on either side of the centre, so
            // they do not meet by themselves; the bridge, 0.6 long each way, reaches into both.
            const double s1 = (1 - std::sqrt(std::pow((dx - kIslandOffset * ex) / rx, 2) + std::pow(dz / rz, 2))) * m;
            const double s2 = (1 - std::sqrt(std::pow((dx + kIslandOffset * ex) / rx, 2) + std::pow(dz / rz, 2))) * m;
            const double b = std::min(kBridgeWidth * ez - az, kBridgeLength * ex - ax);
            return std::max(b, std::max(s1, s2));
        }
        default: {  // 4, ring
            const double o = ovalDistance(dx, dz, fx, fz);
            const double hz = kRingHole * ez;
            const double hx = kRingHole * ex;
            // The negated oval is positive outside the hole, so its min with the outer oval leaves
            // a ring. The max with the strip y then lays a causeway along x straight across the
            // hole.
            const double q = -(std::min(hz, hx) * (1 - std::sqrt(std::pow(dz / hz, 2) + std::pow(dx / hx, 2))));
            const double y = std::min(kCausewayWidth * ez - az, fx - ax);
            return std::max(y, std::min(q, o));
        }
    }
}

// One axis of the resampling: the old cell index and the fraction within it, clamped as the
// height sampler clamps.
void sampleAxis(double u, std::int32_t size, std::int32_t& i, double& du) {
    u = std::min(u, double(size));
    i = u > 0 ? static_cast<std::int32_t>(u) : 0;
    // On the far edge the index steps back to the last cell and the fraction becomes 1, so the
    // neighbour at i + 1 still exists: u 10 with size 10 gives i 9 and du 1.
    i = std::min(i, size - 1);
    du = std::max(u, 0.0) - i;
}

// Blends the four corners of old cell (i, j), with du along x and dv along z, and rounds to the
// nearest integer. The blend stays between the corner values, so the cast back to T fits. Both
// indexes must be below the old side counts, as sampleAxis leaves them.
template <typename T>
T bilinear(const std::vector<T>& a, std::int32_t w, std::int32_t i, std::int32_t j, double du, double dv) {
    const auto at = [&](std::int32_t x, std::int32_t z) { return double(a[std::size_t(z) * std::size_t(w + 1) + x]); };
    const double v =
        (at(i, j) * (1 - du) + at(i + 1, j) * du) * (1 - dv) + (at(i, j + 1) * (1 - du) + at(i + 1, j + 1) * du) * dv;
    return static_cast<T>(std::lround(v));
}

}  // namespace

void makeTerrainGrid(MapDoc& doc) {
    TerrainGrid& t = doc.terrain;
    // An existing grid is kept, so the other operations can call this first without losing edits.
    if (t.grid) return;
    if (!(doc.cell > 0) || !std::isfinite(doc.cell)) return;  // no grid can be laid with such a cell
    const std::int32_t w = cellsAlong(doc.maxX - doc.minX, doc.cell);
    const std::int32_t h = cellsAlong(doc.maxZ - doc.minZ, doc.cell);
    t.grid = true;
    t.sizeX = w;
    t.sizeZ = h;
    // The minimum corner stays and the maximum moves: bounds 0 to 1030 with cell 100 become 10
    // cells and a maximum of 1000.
    doc.maxX = doc.minX + w * doc.cell;
    doc.maxZ = doc.minZ + h * doc.cell;
    const std::size_t n = vertexCount(w, h);
    t.heights.assign(n, 0);
    t.floor.assign(n, kFull);
    t.water.assign(n, 0);
    if (t.palette.empty()) {
        t.palette.push_back(TerrainMaterial{kPracticeModel, kDefaultIndex, kDefaultAttribute, 0});
    }
    // One layer for each palette entry, with the first at full weight so that the new ground is
    // covered.
    t.layers.assign(t.palette.size(), std::vector<std::uint8_t>(n, 0));
    t.layers[0].assign(n, kFull);
}

void shapeTerrainFloor(MapDoc& doc, std::int32_t shape) {
    makeTerrainGrid(doc);
    TerrainGrid& t = doc.terrain;
    if (!t.grid || shape < 0 || shape > 4) return;
    const double cx = (doc.minX + doc.maxX) / 2;
    const double cz = (doc.minZ + doc.maxZ) / 2;
    const double ex = (doc.maxX - doc.minX) / 2;
    const double ez = (doc.maxZ - doc.minZ) / 2;
    for (std::int32_t j = 0; j <= t.sizeZ; ++j) {
        for (std::int32_t i = 0; i <= t.sizeX; ++i) {
            const double dx = doc.minX + i * doc.cell - cx;
            const double dz = doc.minZ + j * doc.cell - cz;
            // Makes a soft edge two cells wide: v is 0.5 on the outline, 1 from one cell inside
            // and 0 from one cell outside. With cell 100, a distance of 50 gives 0.75 and a floor
            // value of 191.
            const double v = shapeDistance(shape, dx, dz, ex, ez) / (2 * doc.cell) + 0.5;
            std::uint8_t f = 0;
            if (v >= 1) {
                f = kFull;
            } else if (v > 0) {
                f = static_cast<std::uint8_t>(std::lround(v * kFull));
            }
            t.floor[std::size_t(j) * std::size_t(t.sizeX + 1) + i] = f;
        }
    }
}

void resizeTerrainGrid(MapDoc& doc, std::int32_t minusX, std::int32_t plusX, std::int32_t minusZ, std::int32_t plusZ) {
    makeTerrainGrid(doc);
    TerrainGrid& t = doc.terrain;
    if (!t.grid) return;
    // Summed in 64 bits, so extreme arguments cannot overflow before the range check.
    const std::int64_t w2 = std::int64_t(t.sizeX) + minusX + plusX;
    const std::int64_t h2 = std::int64_t(t.sizeZ) + minusZ + plusZ;
    if (w2 < kMinResizedCells || w2 > kMaxGridCells || h2 < kMinResizedCells || h2 > kMaxGridCells) return;
    const std::size_t n = vertexCount(w2, h2);
    std::vector<std::int16_t> heights(n, 0);
    std::vector<std::uint8_t> floor(n, kFull);
    std::vector<std::uint8_t> water(n, 0);
    std::vector<std::vector<std::uint8_t>> layers(t.layers.size(), std::vector<std::uint8_t>(n, 0));
    if (!layers.empty()) layers[0].assign(n, kFull);
    for (std::int64_t j = 0; j <= t.sizeZ; ++j) {
        for (std::int64_t i = 0; i <= t.sizeX; ++i) {
            // With minusX 2, old vertex 0 lands on 2; with minusX -2, old vertices 0 and 1 fall
            // off the side and are dropped.
            const std::int64_t ni = i + minusX;
            const std::int64_t nj = j + minusZ;
            if (ni < 0 || ni > w2 || nj < 0 || nj > h2) continue;
            const std::size_t from = std::size_t(j) * std::size_t(t.sizeX + 1) + std::size_t(i);
            const std::size_t to = std::size_t(nj) * std::size_t(w2 + 1) + std::size_t(ni);
            heights[to] = t.heights[from];
            floor[to] = t.floor[from];
            water[to] = t.water[from];
            for (std::size_t l = 0; l < layers.size(); ++l) layers[l][to] = t.layers[l][from];
        }
    }
    t.heights = std::move(heights);
    t.floor = std::move(floor);
    t.water = std::move(water);
    t.layers = std::move(layers);
    t.sizeX = static_cast<std::int32_t>(w2);
    t.sizeZ = static_cast<std::int32_t>(h2);
    // The minimum moves against the added cells, so kept vertices hold their place in the world.
    doc.minX -= minusX * doc.cell;
    doc.maxX = doc.minX + double(w2) * doc.cell;
    doc.minZ -= minusZ * doc.cell;
    doc.maxZ = doc.minZ + double(h2) * doc.cell;
}

bool setTerrainCellSize(MapDoc& doc, double k) {
    makeTerrainGrid(doc);
    TerrainGrid& t = doc.terrain;
    if (!t.grid || !(k > 0) || !std::isfinite(k)) return false;
    // Tested before rounding, so an extent far beyond the limit never reaches llround.
    const double qx = (doc.maxX - doc.minX) / k;
    const double qz = (doc.maxZ - doc.minZ) / k;
    // The bound is one above the limit because rounding decides below: 400.4 cells round to 400
    // and pass, while 400.6 become 401 and are refused.
    if (!(qx < kMaxGridCells + 1) || !(qz < kMaxGridCells + 1)) return false;
    long long w2 = std::llround(qx);
    long long h2 = std::llround(qz);
    if (w2 > kMaxGridCells || h2 > kMaxGridCells) return false;
    // A side raised to two cells widens the bounds: an extent of 100 with k 100 ends up 200 wide.
    w2 = std::max<long long>(w2, kMinResizedCells);
    h2 = std::max<long long>(h2, kMinResizedCells);

    // The loops overwrite the arrays in t, so they need an untouched copy to sample from.
    const TerrainGrid old = t;
    const double oldCell = doc.cell;
    const std::size_t n = vertexCount(w2, h2);
    t.heights.assign(n, 0);
    t.floor.assign(n, 0);
    t.water.assign(n, 0);
    for (auto& layer : t.layers) layer.assign(n, 0);
    for (long long j = 0; j <= h2; ++j) {
        std::int32_t oj = 0;
        double dv = 0;
        // Position of the new row in old cells: going from cell 100 to 50, row 3 falls at 1.5,
        // halfway between old rows 1 and 2. Rows past the old edge repeat the edge values.
        sampleAxis(double(j) * k / oldCell, old.sizeZ, oj, dv);
        for (long long i = 0; i <= w2; ++i) {
            std::int32_t oi = 0;
            double du = 0;
            sampleAxis(double(i) * k / oldCell, old.sizeX, oi, du);
            const std::size_t to = std::size_t(j) * std::size_t(w2 + 1) + std::size_t(i);
            t.heights[to] = bilinear(old.heights, old.sizeX, oi, oj, du, dv);
            t.floor[to] = bilinear(old.floor, old.sizeX, oi, oj, du, dv);
            t.water[to] = bilinear(old.water, old.sizeX, oi, oj, du, dv);
            for (std::size_t l = 0; l < t.layers.size(); ++l) {
                t.layers[l][to] = bilinear(old.layers[l], old.sizeX, oi, oj, du, dv);
            }
        }
    }
    t.sizeX = static_cast<std::int32_t>(w2);
    t.sizeZ = static_cast<std::int32_t>(h2);
    doc.cell = k;
    doc.maxX = doc.minX + double(w2) * k;
    doc.maxZ = doc.minZ + double(h2) * k;
    return true;
}

void MapDoc::ensureGrid() { makeTerrainGrid(*this); }

void MapDoc::resizeGrid(std::int32_t minusX, std::int32_t plusX, std::int32_t minusZ, std::int32_t plusZ) {
    resizeTerrainGrid(*this, minusX, plusX, minusZ, plusZ);
}

void MapDoc::applyShape(std::int32_t shape) { shapeTerrainFloor(*this, shape); }

bool MapDoc::setCellSize(double cell) { return setTerrainCellSize(*this, cell); }

bool removeTerrainMaterial(MapDoc& doc, std::size_t entry) {
    TerrainGrid& terrain = doc.terrain;
    if (terrain.palette.size() <= 1 || entry >= terrain.palette.size()) return false;
    terrain.palette.erase(terrain.palette.begin() + static_cast<std::ptrdiff_t>(entry));
    // Palette entries and layers share their indexes, so both lists must lose the same one.
    if (entry < terrain.layers.size())
        terrain.layers.erase(terrain.layers.begin() + static_cast<std::ptrdiff_t>(entry));
    if (terrain.layers.empty()) return true;
    // Ground only the removed material covered takes the first one, so no vertex is left bare.
    for (std::size_t v = 0; v < terrain.layers[0].size(); ++v) {
        const bool covered =
            std::any_of(terrain.layers.begin(), terrain.layers.end(),
                        [v](const std::vector<std::uint8_t>& layer) { return v < layer.size() && layer[v] > 0; });
        if (!covered) terrain.layers[0][v] = 255;
    }
    return true;
}

}  // namespace ambrel
