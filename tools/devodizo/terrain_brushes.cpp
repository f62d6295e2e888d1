// The brushes that paint the height grid (ground and holes, relief, raised or sunk zones, floor
// materials, water) and the painting of cliff material over every steep slope.
#include "tools/devodizo/terrain_brushes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/edit_rules.h"
#include "tools/devodizo/terrain_carving.h"

namespace am {

namespace {

constexpr double kNoiseScale = 140.0;  // world units per noise lattice step
// The second noise sample runs 2.3 times as fast as the first, about 61 world units per lattice
// step, and adds finer detail.
constexpr double kNoiseOctave = 2.3;
// Points further out than this are clamped before they become grid indices.
constexpr double kFarPoint = 1e7;
// The slope paint's lowest and highest "from slope" settings.
constexpr float kCliffSlopeMin = 0.4f;
constexpr float kCliffSlopeMax = 3.0f;

// Eases 0..1 onto 0..1 with a flat start and end: 0.25 gives about 0.16 and 0.5 gives 0.5. The
// argument has to be within 0..1 already, because nothing is clamped here.
double smoothstep(double t) { return t * t * (3.0 - 2.0 * t); }

// The radius is in world units and is half the side length when the brush is square. A hard brush
// gives each vertex it covers the weight 1.
struct Brush {
    double radius;
    bool square;
    bool hard;
};

// Calls visit(index, weight, dn) for every grid vertex under the brush centred at (cx, cz).
template <class Visit>
void forVertices(const ambrel::MapDoc& doc, const Brush& brush, double cx, double cz, Visit visit) {
    // The radius must be above zero, since the distance is divided by it; applyBrush checks this.
    // The visitor also receives the vertex's column and row after dn.
    const ambrel::TerrainGrid& t = doc.terrain;
    const double r = brush.radius;
    // Clamping to one step beyond the grid, while still in floating point, keeps the int
    // conversion in range and leaves an empty loop for a brush that is wholly outside. With sizeX
    // 10 and a brush far to the right, j0 becomes 11 and j1 becomes 10.
    const auto column = [&](double v) { return std::clamp(v, -1.0, static_cast<double>(t.sizeX) + 1.0); };
    const auto row = [&](double v) { return std::clamp(v, -1.0, static_cast<double>(t.sizeZ) + 1.0); };
    const int j0 = std::max(0, static_cast<int>(std::floor(column((cx - r - doc.minX) / doc.cell))));
    const int j1 = std::min(t.sizeX, static_cast<int>(std::ceil(column((cx + r - doc.minX) / doc.cell))));
    const int i0 = std::max(0, static_cast<int>(std::floor(row((cz - r - doc.minZ) / doc.cell))));
    const int i1 = std::min(t.sizeZ, static_cast<int>(std::ceil(row((cz + r - doc.minZ) / doc.cell))));
    const std::size_t stride = static_cast<std::size_t>(t.sizeX) + 1;
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            const double dx = doc.minX + j * doc.cell - cx;
            const double dz = doc.minZ + i * doc.cell - cz;
            // The larger of the two axis distances gives a square footprint, the straight-line
            // distance a round one.
            const double d = brush.square ? std::max(std::fabs(dx), std::fabs(dz)) : std::sqrt(dx * dx + dz * dz);
            if (d > r) continue;
            double w = 1.0;
            if (!brush.hard) {
                // A soft brush fades from 1 at the centre to 0 at the rim: halfway out the weight
                // is 0.5. Rim vertices are skipped, so a visitor gets no zero weight.
                const double s = 1.0 - d / r;
                if (s <= 0.0) continue;
                w = smoothstep(s);
                if (w <= 0.0) continue;
            }
            visit(static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(j), w, d / r, j, i);
        }
    }
}

// Raising to a level instead of adding means that holding the brush still does not build up paint.
// The result says whether the byte moved, which lets applyBrush leave an unchanged document
// untouched.
bool raiseTo(std::uint8_t& byte, std::uint8_t value) {
    if (byte >= value) return false;
    byte = value;
    return true;
}

bool lowerTo(std::uint8_t& byte, std::uint8_t value) {
    if (byte <= value) return false;
    byte = value;
    return true;
}

}  // namespace

bool paintableGrid(const ambrel::MapDoc& doc) {
    const ambrel::TerrainGrid& t = doc.terrain;
    // Written as !(cell > 0) so that a NaN cell fails as well; the second test rejects infinity.
    if (!t.grid || t.sizeX < 1 || t.sizeZ < 1 || !(doc.cell > 0) || !std::isfinite(doc.cell)) return false;
    // Vertices outnumber cells by one along each axis: a grid of 4 by 3 cells needs 20 entries in
    // each array. The painting loops index without further checks and rely on this.
    const std::size_t n = (static_cast<std::size_t>(t.sizeX) + 1) * (static_cast<std::size_t>(t.sizeZ) + 1);
    if (t.heights.size() != n || t.floor.size() != n || t.water.size() != n) return false;
    if (t.palette.empty() || t.layers.size() != t.palette.size()) return false;
    return std::all_of(t.layers.begin(), t.layers.end(), [n](const auto& layer) { return layer.size() == n; });
}

int floorMaterialAt(const ambrel::MapDoc& doc, double x, double z) {
    if (!paintableGrid(doc)) return -1;
    const ambrel::TerrainGrid& t = doc.terrain;
    // std::round takes halves away from zero; the clamp also catches points off the grid.
    const auto nearest = [&doc](double at, double from, std::int32_t cells) {
        // The index is clamped as a double before the conversion, and a coordinate that is not
        // finite falls back to index 0.
        const double i = std::round((at - from) / doc.cell);
        return static_cast<std::size_t>(std::isfinite(i) ? std::clamp(i, 0.0, static_cast<double>(cells)) : 0.0);
    };
    const std::size_t vertex =
        nearest(x, doc.minX, t.sizeX) + nearest(z, doc.minZ, t.sizeZ) * (static_cast<std::size_t>(t.sizeX) + 1);
    int best = 0;
    for (std::size_t layer = 1; layer < t.layers.size(); ++layer) {
        if (t.layers[layer][vertex] > t.layers[static_cast<std::size_t>(best)][vertex]) best = static_cast<int>(layer);
    }
    return best;
}

std::int16_t groundHeightValue(double h) {
    // Clamping comes before the cast, because a height beyond the int16 range could not be
    // converted.
    const double rounded = std::round(std::clamp(h, double{kMinGroundHeight}, double{kMaxGroundHeight}));
    return static_cast<std::int16_t>(rounded);
}

std::uint8_t maskByte(double value) { return static_cast<std::uint8_t>(std::round(std::clamp(value, 0.0, 255.0))); }

// Applies the current tool once at a point and, on a rotate180 map, once more at the mirrored
// point. Relief operations 0 to 4 scale with dt and are meant for repeated calls; 5 to 7 apply
// their full step at once. Decorating leaves first, since it does not need a paintable grid.
void App::applyBrush(float x, float y, float z, float dt) {
    if (tool == kToolDecorate) {
        decorateAt(x, y, z);
        return;
    }
    ambrel::MapDoc& map = doc.doc;
    if (!paintableGrid(map) || !(brushSize > 0) || !std::isfinite(x) || !std::isfinite(z) || !std::isfinite(dt)) return;
    ambrel::TerrainGrid& t = map.terrain;
    // The palette may be shorter than when the material was picked. paintableGrid has already
    // ruled out an empty one, so the upper bound is at least 0.
    paintMaterial = std::clamp(paintMaterial, 0, static_cast<int>(t.palette.size()) - 1);
    const Brush brush{brushSize, brushShape == 1, brushEdge == 1};
    const double cx = std::clamp(static_cast<double>(x), -kFarPoint, kFarPoint);
    const double cz = std::clamp(static_cast<double>(z), -kFarPoint, kFarPoint);
    const double S = sculptStrength;
    const double T = targetLevel;
    bool changed = false;
    // Raises the chosen material to k and lowers each other one to l, its complement: weight 0.25
    // gives 64 and 191. The byte helpers stand left of || so that they still run once changed is
    // true.
    const auto paintMaterials = [&](std::size_t v, std::uint8_t k, std::uint8_t l) {
        for (std::size_t m = 0; m < t.layers.size(); ++m)
            changed = (m == static_cast<std::size_t>(paintMaterial) ? raiseTo(t.layers[m][v], k)
                                                                    : lowerTo(t.layers[m][v], l)) ||
                      changed;
    };
    const int centres = map.rotate180 ? 2 : 1;
    for (int c = 0; c < centres; ++c) {
        // A half turn about the origin negates both x and z, so one sign serves for the second
        // centre.
        const double sigma = c == 0 ? 1.0 : -1.0;
        const double px = sigma * cx;
        const double pz = sigma * cz;
        switch (tool) {
            case kToolGround:
            case kToolPaint:
            case kToolWater:
                forVertices(map, brush, px, pz, [&](std::size_t v, double w, double, int, int) {
                    const std::uint8_t k = maskByte(255.0 * w);
                    const std::uint8_t l = maskByte(255.0 * (1.0 - w));
                    if (tool == kToolWater) {
                        changed = (waterErase ? lowerTo(t.water[v], l) : raiseTo(t.water[v], k)) || changed;
                    } else if (tool == kToolGround && holeMode) {
                        // Making a hole lowers the floor mask and keeps the materials, which are
                        // still there if the ground is painted back.
                        changed = lowerTo(t.floor[v], l) || changed;
                    } else {
                        if (tool == kToolGround) changed = raiseTo(t.floor[v], k) || changed;
                        paintMaterials(v, k, l);
                    }
                });
                break;
            case kToolRelief: {
                const int m = sculptOp;
                // The stamp operations act once per press. The flag is read here but not set, so
                // the mirrored pass still gets its stamp; setting it between the two passes would
                // leave the map lopsided.
                if (m >= 5 && m <= 7 && pressApplied) break;
                // Smoothing reads neighbours from this copy. Reading the live heights would mix in
                // vertices already smoothed in this pass and make the result depend on the
                // visiting order.
                const std::vector<std::int16_t> before = t.heights;
                const std::size_t stride = static_cast<std::size_t>(t.sizeX) + 1;
                forVertices(map, brush, px, pz, [&](std::size_t v, double n, double dn, int j, int i) {
                    double h = t.heights[v];
                    switch (m) {
                        case 0:
                            h += dt * S * n;
                            break;
                        case 1:
                            h -= dt * S * n;
                            break;
                        case 2: {
                            // Moves a share of the remaining way towards the target: at weight 1
                            // and dt 0.016 the share is 0.096, so 100 heading for 200 becomes 110
                            // after rounding. A share of 1 or more lands on the target, so a long
                            // frame cannot overshoot.
                            const double a = 6.0 * n * dt;
                            h = a < 1.0 ? h + (T - h) * a : T;
                            break;
                        }
                        case 3: {
                            double sum = 0.0;
                            int count = 0;
                            // Border vertices average the neighbours they have, two at a corner.
                            // The index tests also keep v - 1 and v - stride from running off the
                            // array.
                            if (j > 0) sum += before[v - 1], ++count;
                            if (j < t.sizeX) sum += before[v + 1], ++count;
                            if (i > 0) sum += before[v - stride], ++count;
                            if (i < t.sizeZ) sum += before[v + stride], ++count;
                            const double avg = count > 0 ? sum / count : h;
                            const double a = 8.0 * n * dt;
                            h = a < 1.0 ? h + (avg - h) * a : avg;
                            break;
                        }
                        case 4: {
                            // The mirror brush reads the noise through the mirror, so both sides match.
                            const double vx = sigma * (map.minX + j * map.cell) / kNoiseScale;
                            const double vz = sigma * (map.minZ + i * map.cell) / kNoiseScale;
                            const double a = valueNoise(static_cast<float>(vx), static_cast<float>(vz));
                            const double b = valueNoise(static_cast<float>(kNoiseOctave * vx),
                                                        static_cast<float>(kNoiseOctave * vz));
                            // The two weights add up to 1, so the mix stays in 0..1 and is then
                            // stretched to -1..1. Noise of 0.5 leaves the height alone; lower
                            // values dig and higher ones raise.
                            h += ((0.35 * b + 0.65 * a) * 2.0 - 1.0) * S * dt * n * 1.5;
                            break;
                        }
                        case 5:
                            h += n * S;
                            break;
                        case 6: {
                            // The crater is shaped by dn, not by the brush weight. The bowl is
                            // full depth out to a tenth of the radius and ends at 0.7; the rim is
                            // a bump centred at 0.82. The middle sinks by about S and the rim
                            // rises by 0.35 S.
                            const double bowl = dn < 1.0 ? 1.0 - std::clamp((dn - 0.1) / 0.6, 0.0, 1.0) : 0.0;
                            const double ring = (std::min(dn, 1.0) - 0.82) / 0.11;
                            h += (0.35 * std::exp(-ring * ring) - smoothstep(bowl)) * S;
                            break;
                        }
                        case 7: {
                            // A plateau: full strength out to 0.65 of the radius, then an eased
                            // shoulder down to the edge. Taking the larger of T + S and h means it
                            // does not lower ground: with T 100 and S 50, a height of 40 becomes
                            // 150 in the middle, while 200 stays.
                            double v7 = 0.0;
                            if (dn <= 0.65)
                                v7 = 1.0;
                            else if (dn < 1.0)
                                v7 = smoothstep(1.0 - (dn - 0.65) / 0.35);
                            h += (std::max(T + S, h) - h) * v7;
                            break;
                        }
                        default:
                            // Leaves the visitor, not applyBrush: an unknown operation changes no
                            // vertex.
                            return;
                    }
                    const std::int16_t stored = groundHeightValue(h);
                    if (stored != t.heights[v]) {
                        t.heights[v] = stored;
                        changed = true;
                    }
                });
                break;
            }
            case kToolZone: {
                const std::int16_t level = groundHeightValue(T);
                // The weight is ignored, so the zone is flat right up to its edge even with a soft
                // brush.
                forVertices(map, brush, px, pz, [&](std::size_t v, double, double, int, int) {
                    if (t.heights[v] == level) return;
                    t.heights[v] = level;
                    changed = true;
                });
                break;
            }
            default:
                return;
        }
    }
    if (changed) doc.touch();
}

// Blends the chosen material over the whole grid wherever the ground is steep enough. The slope is
// height gained per unit of horizontal distance, so 1 means 45 degrees.
void App::paintCliffs() {
    EditContext context = editContext();
    if (!ensureEditableGround(context)) return;
    ambrel::MapDoc& map = doc.doc;
    if (!paintableGrid(map)) return;
    ambrel::TerrainGrid& t = map.terrain;
    paintMaterial = std::clamp(paintMaterial, 0, static_cast<int>(t.palette.size()) - 1);
    // The weight divides by the setting: it stays within the panel's range.
    const double s = std::clamp(std::isfinite(cliffSlope) ? cliffSlope : 1.0f, kCliffSlopeMin, kCliffSlopeMax);
    const std::vector<std::int16_t> h = t.heights;
    const int nx = t.sizeX;
    const int nz = t.sizeZ;
    // Indices are clamped, so a border vertex stands in for the neighbour it lacks.
    const auto at = [&](int j, int i) {
        return static_cast<double>(h[static_cast<std::size_t>(std::clamp(i, 0, nz)) * (nx + 1) + std::clamp(j, 0, nx)]);
    };
    int counted = 0;
    for (int i = 0; i <= nz; ++i) {
        for (int j = 0; j <= nx; ++j) {
            // Central difference across two cells: with a cell of 50, neighbours at 0 and 100 give
            // a gradient of 1.
            const double gx = (at(j + 1, i) - at(j - 1, i)) / (2.0 * map.cell);
            const double gz = (at(j, i + 1) - at(j, i - 1)) / (2.0 * map.cell);
            const double slope = std::sqrt(gx * gx + gz * gz);
            if (slope < 0.8 * s) continue;
            // Paint fades in over the last fifth below the setting. With s at 1, a slope of 0.8
            // gets weight 0, 0.9 gets half and 1 or more gets all of it.
            const double v = (slope - 0.8 * s) / (0.2 * s);
            const double weight = v >= 1.0 ? 1.0 : smoothstep(v);
            const std::size_t index = static_cast<std::size_t>(i) * (nx + 1) + j;
            for (std::size_t m = 0; m < t.layers.size(); ++m) {
                std::uint8_t& b = t.layers[m][index];
                const double target = m == static_cast<std::size_t>(paintMaterial) ? 255.0 : 0.0;
                // This blends from the present value, so running it again strengthens the partly
                // painted slopes: at weight 0.5 a byte goes from 0 to 128 and then to 192.
                b = maskByte(b + (target - b) * weight);
            }
            ++counted;
        }
    }
    if (counted > 0) {
        doc.touch();
        notify(0, ambrel::tr("Acantilados pintados."));
    } else {
        notify(0, ambrel::tr("No hay pendientes tan fuertes: baja «Desde la pendiente»."));
    }
}

}  // namespace am
