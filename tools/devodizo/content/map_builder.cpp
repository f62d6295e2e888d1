/*
 * Turns a template's shape function into a finished map document. The constructor prepares an
 * empty terrain grid, addMaterial adds paint layers, and sample evaluates the shape at one point
 * with automatic outline and bumps added. The scatter methods draw random points in the negative x
 * half, test them with sample and append what fits to the document. Finally finish samples every
 * grid vertex and writes bytes and heights. Results repeat exactly as long as the seed, the shape,
 * the data and the order of calls stay the same.
 */
#include "tools/devodizo/content/map_builder.h"

#include <algorithm>
#include <cmath>

#include "maplib/document/starter_map.h"
#include "maplib/document/terrain_grid_ops.h"
#include "maplib/document/text_table.h"
#include "maplib/history/element_ops.h"
#include "tools/devodizo/content/place_catalog.h"
#include "tools/devodizo/content/stage_lists.h"

namespace am {

const std::vector<std::string> flowerModels{"objects/plants/tanpopo.mod", "objects/plants/ooinu_s.mod",
                                            "objects/plants/ooinu_l.mod", "objects/plants/clover.mod"};
const std::vector<std::string> weedModels{"objects/weeds/weed1.mod", "objects/plants/hutaba.mod",
                                          "objects/plants/hae.mod"};
const std::vector<std::string> stoneModels{"objects/weeds/stone1.mod", "objects/weeds/stone2.mod",
                                           "objects/weeds/stone3.mod"};
const std::vector<std::string> waterPlantModels{"objects/plants/mizukusa.mod", "objects/plants/ine.mod",
                                                "objects/plants/wakame_s.mod"};
const std::vector<std::string> mushroomModels{"objects/plants/kinokolt.mod", "objects/plants/hae.mod",
                                              "objects/plants/chidome.mod"};

// Shared by all builders. While it is empty, placeGens returns before drawing any random number,
// so calls placed after it would also see a different sequence than with data.
std::string templateDataDir;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTemplateCell = 25;
constexpr const char* kCliffSource = "courses/stage2/cave.mod";
constexpr std::int32_t kCliffIndex = 13;
// Used when finish has to add the cliff material itself; a palette entry that already matches
// keeps its own attribute.
constexpr std::int32_t kCliffAttribute = 1;
// Keeps heights well within the 16-bit integers they are stored in.
constexpr double kHeightLimit = 2000;
// Cliff paint begins at this share of the full-paint slope.
constexpr double kCliffStart = 0.7;

// The linear congruential step of the templates (the classic Numerical Recipes constants).
constexpr std::uint32_t kRngMul = 1664525u;
constexpr std::uint32_t kRngAdd = 1013904223u;

// Hash primes of the value noise.
constexpr std::uint32_t kPrimeX = 0x165667B1u;
constexpr std::uint32_t kPrimeZ = 0x27D4EB2Fu;
constexpr std::uint32_t kPrimeSeed = 0x85EBCA77u;
constexpr std::uint32_t kPrimeMix = 0x4BF19F61u;

// Scrambles a lattice hash into a value from 0 to 1. Both ends can occur, because the 24-bit mask
// and the divisor are the same number.
double corner(std::uint32_t c) {
    const std::uint32_t f = (c ^ (c >> 13)) * kPrimeMix;
    return double((f ^ (f >> 16)) & 0xFFFFFFu) / 16777215.0;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

std::uint8_t unitByte(double v) { return static_cast<std::uint8_t>(std::lround(255.0 * std::clamp(v, 0.0, 1.0))); }

// draw can return exactly 1, which would give the index n; the remainder turns that into 0. n must
// not be 0, so callers check for an empty list first.
std::size_t pick(std::size_t n, double r) { return static_cast<std::size_t>(std::floor(r * double(n))) % n; }

double dist(double ax, double az, double bx, double bz) { return std::hypot(ax - bx, az - bz); }

}  // namespace

double smooth01(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t * t * (3 - 2 * t);
}

// Also measures to the point mirrored through the centre, so an element on one half keeps clear of
// the counterpart of one on the other.
bool mirroredNear(double x, double z, double px, double pz, double r) {
    return dist(x, z, px, pz) < r || dist(x, z, -px, -pz) < r;
}

// Blends the hashes of the four surrounding lattice corners. The hash input is linear in ix and
// iz, so adding a prime gives the neighbouring corner, and unsigned arithmetic makes overflow well
// defined.
double valueNoise(double x, double z, std::int32_t seed) {
    const double fx = std::floor(x);
    const double fz = std::floor(z);
    // Goes through a signed integer first, because converting a negative double straight to an
    // unsigned type is undefined.
    const std::uint32_t ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(fx));
    const std::uint32_t iz = static_cast<std::uint32_t>(static_cast<std::int32_t>(fz));
    const std::uint32_t h = ix * kPrimeX + iz * kPrimeZ + static_cast<std::uint32_t>(seed) * kPrimeSeed;
    const double c00 = corner(h);
    const double c10 = corner(h + kPrimeX);
    const double c01 = corner(h + kPrimeZ);
    const double c11 = corner(h + kPrimeX + kPrimeZ);
    const double sx = smooth01(x - fx);
    const double sz = smooth01(z - fz);
    return lerp(lerp(c00, c10, sx), lerp(c01, c11, sx), sz);
}

// Three octaves with weights 0.55, 0.3 and 0.15, counted twice, sum to at most 2; subtracting 1
// puts the result between -1 and 1. The scale is the lattice size of the coarsest octave and must
// not be 0.
double noise(double x, double z, double scale, std::int32_t seed) {
    const double a = x / scale;
    const double b = z / scale;
    // Each octave is taken at the point and at its mirror, so the sum is point-symmetric.
    return 0.55 * valueNoise(a, b, seed) + 0.3 * valueNoise(2.1 * a, 2.1 * b, seed + 7) +
           0.15 * valueNoise(4.3 * a, 4.3 * b, seed + 13) + 0.55 * valueNoise(-a, -b, seed) +
           0.3 * valueNoise(-2.1 * a, -2.1 * b, seed + 7) + 0.15 * valueNoise(-4.3 * a, -4.3 * b, seed + 13) - 1;
}

// Height along a strip with rounded ends, or -1e9 outside it so that a max with other ground
// ignores it. Halfway from 0 to 80 gives 40. If both ends coincide, t is 0 and the result is
// heightA.
double rampHeight(double x, double z, double ax, double az, double bx, double bz, double halfWidth, double heightA,
                  double heightB) {
    const double dx = bx - ax;
    const double dz = bz - az;
    const double l2 = dx * dx + dz * dz;
    const double t = l2 == 0 ? 0 : std::clamp(((x - ax) * dx + (z - az) * dz) / l2, 0.0, 1.0);
    if (dist(x, z, ax + t * dx, az + t * dz) > halfWidth) return -1e9;
    return heightA + (heightB - heightA) * smooth01(t);
}

// Half width minus the distance to the nearest segment: 20 from the line of a path with half width
// 55 gives 35. Fewer than two points have no segment and give -1e9.
double pathReach(double x, double z, const std::vector<ambrel::MapPoint>& points, double halfWidth) {
    double best = -1e9;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const ambrel::MapPoint& a = points[i];
        const ambrel::MapPoint& b = points[i + 1];
        const double dx = b.x - a.x;
        const double dz = b.z - a.z;
        const double l2 = dx * dx + dz * dz;
        const double t = l2 == 0 ? 0 : std::clamp(((x - a.x) * dx + (z - a.z) * dz) / l2, 0.0, 1.0);
        best = std::max(best, halfWidth - dist(x, z, a.x + t * dx, a.z + t * dz));
    }
    return best;
}

std::function<bool(double, double)> nearEdge(const Builder& builder, double distance) {
    // Holds a reference to the builder, so the predicate must not outlive it. The limit on x keeps
    // cover out of the ends where the bases stand.
    return [&builder, distance](double x, double z) {
        return builder.sample(x, z).edge < distance && std::fabs(x) < 1000;
    };
}

Builder::Builder(const char* name, const char* baseStage) : doc(ambrel::starterMap()) {
    doc.name = ambrel::tr(name);
    doc.author = "Free Ambrel";
    doc.baseStage = baseStage;
    doc.pellets.clear();
    doc.pieces.clear();
    // Palette and layers are cleared together because an index must mean the same material in
    // both.
    doc.terrain.palette.clear();
    doc.terrain.layers.clear();
    // Must come before any addMaterial, which sizes its layer from the grid as it is at that
    // moment.
    ambrel::resampleTerrain(doc, kTemplateCell);
}

// Takes 16 bits from above the lowest eight and returns 0 to 1 with both ends possible. Each call
// advances the shared state, so one extra draw changes all later placements.
double Builder::draw() {
    rng = rng * kRngMul + kRngAdd;
    return double((rng >> 8) & 0xFFFFu) / 65535.0;
}

int Builder::addMaterial(const Material& material) {
    ambrel::TerrainGrid& t = doc.terrain;
    t.palette.push_back(ambrel::TerrainMaterial{material.source, material.index, material.attribute, 0});
    // Paint lives on vertices, which number one more than the cells in each direction. The new
    // layer starts at 0 and gets its values in finish.
    t.layers.emplace_back(static_cast<std::size_t>(t.sizeX + 1) * static_cast<std::size_t>(t.sizeZ + 1), 0);
    return static_cast<int>(t.palette.size()) - 1;
}

Pt Builder::sample(double x, double z) const {
    Pt p;
    p.weights.assign(doc.terrain.palette.size(), 0.0);
    // The first material is the default when a shape writes no weights; a shape that sets index 0
    // itself replaces this.
    if (!p.weights.empty()) p.weights[0] = 1;
    shape(x, z, p);
    // A shape that leaves the edge at 1000 or more gets the automatic outline; a smaller value is
    // kept as the shape's own.
    if (autoEdge && p.edge >= 1000) {
        // A noisy superellipse that always reaches the map's two ends, where the bases stand.
        const double r =
            std::pow(std::pow(std::fabs(x) / 1380, edgePower) + std::pow(std::fabs(z) / (doc.maxZ - 30), edgePower),
                     1 / edgePower);
        // The outline lies near r = 1, where the main term is 0, and two noises move it in and
        // out. The max then adds ground beyond |x| = 1060.
        const double m = edgeNoise * noise(x, z, 380, 9) + (1 - r) * 700 + 40 * noise(x, z, 150, 5);
        p.edge = std::max(m, std::fabs(x) - 1060);
    }
    const double bump = bumpHeight * noise(x, z, 110, 77);
    // Bumps fade out between |x| = 1000 and 1150 so that the bases stand on level ground.
    p.height += bump * (1 - smooth01((std::fabs(x) - 1000) / 150));
    return p;
}

ambrel::MapDoc Builder::finish() {
    ambrel::TerrainGrid& t = doc.terrain;
    // A negative index means no cliff material was chosen. This has to run before the layers are
    // counted, because addMaterial may append one.
    if (cliffMaterial < 0) {
        const auto found = std::find_if(t.palette.begin(), t.palette.end(), [](const ambrel::TerrainMaterial& m) {
            return m.source == kCliffSource && m.index == kCliffIndex;
        });
        cliffMaterial = found != t.palette.end() ? static_cast<int>(found - t.palette.begin())
                                                 : addMaterial({kCliffSource, kCliffIndex, kCliffAttribute});
    }
    const std::int32_t w = t.sizeX + 1;
    const std::int32_t h = t.sizeZ + 1;
    const double cell = doc.cell;
    const std::size_t layerCount = t.layers.size();
    for (std::int32_t i = 0; i < h; ++i) {
        for (std::int32_t j = 0; j < w; ++j) {
            const std::size_t v =
                static_cast<std::size_t>(j) + static_cast<std::size_t>(i) * static_cast<std::size_t>(w);
            const Pt p = sample(doc.minX + j * cell, doc.minZ + i * cell);
            // Stores the distance to the outline around a middle value: 0 becomes 128, one cell
            // inside or more becomes 255, one cell outside or more becomes 0. The water byte works
            // the same way.
            t.floor[v] = unitByte(p.edge / (2 * cell) + 0.5);
            t.water[v] = unitByte(p.water / (2 * cell) + 0.5);
            t.heights[v] = static_cast<std::int16_t>(std::lround(std::clamp(p.height, -kHeightLimit, kHeightLimit)));
            // Weights are shares of their sum, with negatives taken as 0: weights of 1 and 2 give
            // bytes 85 and 170. If nothing has weight, layer 0 gets everything, which also avoids
            // a division by zero.
            double sum = 0;
            for (const double weight : p.weights) sum += std::max(weight, 0.0);
            for (std::size_t k = 0; k < layerCount; ++k) {
                const double weight = k < p.weights.size() ? std::max(p.weights[k], 0.0) : 0.0;
                t.layers[k][v] =
                    sum > 0 ? static_cast<std::uint8_t>(std::lround(255 * weight / sum)) : (k == 0 ? 255 : 0);
            }
        }
    }
    const std::vector<std::int16_t> heights = t.heights;
    // Repeats the border vertex beyond the grid. The divisor stays two cells there, so slopes on
    // the border come out lower than inside.
    const auto at = [&](std::int32_t i, std::int32_t j) {
        i = std::clamp(i, 0, h - 1);
        j = std::clamp(j, 0, w - 1);
        return double(heights[static_cast<std::size_t>(j) + static_cast<std::size_t>(i) * static_cast<std::size_t>(w)]);
    };
    const double start = kCliffStart * cliffSlope;
    for (std::int32_t i = 0; i < h; ++i) {
        for (std::int32_t j = 0; j < w; ++j) {
            const double gx = (at(i, j + 1) - at(i, j - 1)) / (2 * cell);
            const double gz = (at(i + 1, j) - at(i - 1, j)) / (2 * cell);
            const float slope = std::sqrt(static_cast<float>(gx * gx + gz * gz));
            const double paint = smooth01((double(slope) - start) / (cliffSlope - start));
            // Written as a negation so that it also skips a NaN, which level ground would give if
            // cliffSlope were 0.
            if (!(paint > 0)) continue;
            const std::size_t v =
                static_cast<std::size_t>(j) + static_cast<std::size_t>(i) * static_cast<std::size_t>(w);
            for (std::size_t k = 0; k < layerCount; ++k) {
                const double value = t.layers[k][v];
                const double target = static_cast<int>(k) == cliffMaterial ? 255 : 0;
                // Moves every layer towards pure cliff by the same share, which keeps their sum
                // steady apart from rounding. At paint 0.5 a byte of 200 drops to 100 while a
                // cliff byte of 0 rises to 128.
                t.layers[k][v] = static_cast<std::uint8_t>(std::lround(value + (target - value) * paint));
            }
        }
    }
    return doc;
}

// Tries up to 160 points per piece and may end with fewer than asked. A point must pass the cheap
// position tests, then the ground under the piece, then the distances to elements already in the
// document, so decor belongs after them.
void Builder::scatterDecor(const std::vector<std::string>& ids, int count, bool nearEdgeFirst, double minScale,
                           double maxScale) {
    int placed = 0;
    const int attempts = count * 160;
    for (int attempt = 0; attempt < attempts && placed < count; ++attempt) {
        // Pieces that find no room near the edge in the first half of the attempts go anywhere.
        const bool edgeFirst = nearEdgeFirst && attempt < count * 80;
        // Separate statements fix the order of the draws, which C++ would leave open among the
        // arguments of one call.
        const double r1 = draw();
        const double r2 = draw();
        const double r3 = draw();
        const double x = (doc.minX + 80) + r1 * (-150 - (doc.minX + 80));
        const double z = (doc.minZ + 80) + r2 * ((doc.maxZ - 80) - (doc.minZ + 80));
        if (ids.empty()) continue;
        const CutoutPiece* piece = findCutout(ids[pick(ids.size(), r3)]);
        if (piece == nullptr || std::fabs(x) > 1000 || std::hypot(x, z) < 330) continue;
        // The base's surroundings and the ways out of it stay free.
        if (x < -820 && (std::fabs(z) < 140 || std::fabs(std::fabs(z) - 445) < 160)) continue;
        const double s = minScale + draw() * (maxScale - minScale);
        // Half the longer side of the scaled footprint, used as a radius because the piece gets a
        // random turn later.
        const double size =
            0.5 * s * std::max(piece->boxMax[2] - piece->boxMin[2], piece->boxMax[0] - piece->boxMin[0]);
        const Pt p0 = sample(x, z);
        if (!(p0.water <= -30 && p0.edge >= 30 && (!edgeFirst || p0.edge <= 260 + size))) continue;
        bool fits = true;
        for (int k = 0; k < 8 && fits; ++k) {
            const Pt p = sample(x + size * std::cos(k * kPi / 4), z + size * std::sin(k * kPi / 4));
            fits = p.edge > 0 && p.water < -10 && std::fabs(p.height - p0.height) < 40;
        }
        if (!fits) continue;
        if (piece->collide != 0) {
            // A solid piece needs walkable ground around it.
            int around = 0;
            for (int k = 0; k < 8; ++k) {
                // The second ring lies 150 beyond the piece and is turned by 0.3 radians, so it
                // doesn't probe the same directions as the first. Two of its eight points may
                // fail, which allows a wall on one side.
                const double a = 0.3 + k * kPi / 4;
                const Pt p = sample(x + (150 + size) * std::cos(a), z + (150 + size) * std::sin(a));
                if (p.edge > 0 && std::fabs(p.height - p0.height) < 30) ++around;
            }
            if (around < 6) continue;
        }
        const double r = 140 + size;
        const auto near = [&](double px, double pz, double radius) { return mirroredNear(x, z, px, pz, radius); };
        bool crowded = false;
        for (const auto& e : doc.pieces) crowded = crowded || near(e.x, e.z, r);
        for (const auto& e : doc.pellets) crowded = crowded || near(e.x, e.z, r);
        for (const auto& e : doc.guards) crowded = crowded || near(e.x, e.z, r);
        for (const auto& e : doc.enemies) crowded = crowded || near(e.x, e.z, r);
        for (const auto& e : doc.story.parts) crowded = crowded || near(e.x, e.z, r);
        for (const auto& e : doc.objects) crowded = crowded || near(e.x, e.z, r + 80);
        // Onions, ship and captains are measured at their own position alone, unlike the elements
        // above, which also count at their mirrored point.
        for (const auto& e : doc.story.onions) crowded = crowded || dist(x, z, e.x, e.z) < r + 60;
        crowded = crowded || dist(x, z, doc.story.ship.x, doc.story.ship.z) < r + 120;
        crowded = crowded || dist(x, z, doc.story.captains[0].x, doc.story.captains[0].z) < r + 60;
        // Of the props, just those with a "cut:" asset block decor, so ground cover may lie close
        // to it.
        for (const auto& e : doc.props) {
            crowded = crowded || (e.asset.rfind("cut:", 0) == 0 && near(e.pos[0], e.pos[2], size + 180));
        }
        if (crowded) continue;
        ambrel::MapProp prop;
        prop.asset = cutoutAssetId(*piece);
        // Sinks the piece by 3 so that its underside doesn't show on slightly uneven ground.
        prop.pos = {x, p0.height - 3, z};
        prop.rot = {0, 360 * draw(), 0};
        prop.scale = s;
        prop.collide = piece->collide != 0;
        prop.ground = false;
        doc.props.push_back(prop);
        ++placed;
    }
}

void Builder::scatterDecor6(const std::vector<std::string>& ids, bool nearEdgeFirst) {
    scatterDecor(ids, 6, nearEdgeFirst, 0.8, 1.25);
}

// The predicate adds to the built-in rules and can't loosen them: edge at least 40, water at most
// -30, and nearly level ground 25 away on four sides. After 30 attempts per item it stops, even if
// fewer were placed.
void Builder::scatterCover(const std::vector<std::string>& models, int count, double spacing,
                           const std::function<bool(double, double)>& where, double jitter) {
    int placed = 0;
    const int attempts = count * 30;
    for (int attempt = 0; attempt < attempts && placed < count; ++attempt) {
        const double x = (doc.minX + 60) + draw() * (0 - (doc.minX + 60));
        const double z = (doc.minZ + 60) + draw() * ((doc.maxZ - 60) - (doc.minZ + 60));
        if (!where(x, z)) continue;
        const Pt p0 = sample(x, z);
        if (!(p0.edge >= 40 && p0.water <= -30)) continue;
        const double offsets[4][2] = {{25, 0}, {-25, 0}, {0, 25}, {0, -25}};
        bool flat = true;
        for (int k = 0; k < 4 && flat; ++k) {
            flat = std::fabs(sample(x + offsets[k][0], z + offsets[k][1]).height - p0.height) <= 12;
        }
        if (!flat) continue;
        bool crowded = false;
        for (const auto& e : doc.props) crowded = crowded || mirroredNear(x, z, e.pos[0], e.pos[2], spacing);
        for (const auto& e : doc.pieces) crowded = crowded || dist(x, z, e.x, e.z) < 90;
        for (const auto& e : doc.pellets) crowded = crowded || dist(x, z, e.x, e.z) < 90;
        if (crowded) continue;
        const double r3 = draw();
        const double r4 = draw();
        const double r5 = draw();
        if (models.empty()) continue;
        ambrel::MapProp prop;
        prop.asset = models[pick(models.size(), r3)];
        prop.pos = {x, p0.height, z};
        prop.rot = {0, 360 * r4, 0};
        // The draw is spread evenly around 1: a jitter of 0.25 gives scales from 0.75 to 1.25.
        // Values of 1 or more could produce a scale of 0 or below.
        prop.scale = 1 + (2 * r5 - 1) * jitter;
        prop.collide = false;
        prop.ground = false;
        doc.props.push_back(prop);
        ++placed;
    }
}

void Builder::placeGens(const std::vector<std::string>& ids, int count, double spacing) {
    // Without the game's data there is no catalogue to place from.
    if (templateDataDir.empty()) return;
    int placed = 0;
    const int attempts = 60 * count;
    for (int attempt = 0; attempt < attempts && placed < count; ++attempt) {
        const double r1 = draw();
        const double r2 = draw();
        const double r3 = draw();
        const double x = (doc.minX + 80) + r1 * (-60 - (doc.minX + 80));
        const double z = (doc.minZ + 80) + r2 * ((doc.maxZ - 80) - (doc.minZ + 80));
        if (ids.empty()) continue;
        const PlaceEntry* entry = findPlaceEntry(templateDataDir, ids[pick(ids.size(), r3)]);
        if (entry == nullptr || std::fabs(x) > 1020 || std::hypot(x, z) < 200) continue;
        const Pt p0 = sample(x, z);
        if (!(p0.edge >= 50 && p0.water <= -20)) continue;
        bool crowded = false;
        for (const auto& e : doc.gens) crowded = crowded || mirroredNear(x, z, e.pos[0], e.pos[2], spacing);
        for (const auto& e : doc.props) crowded = crowded || dist(x, z, e.pos[0], e.pos[2]) < 70;
        for (const auto& e : doc.pieces) crowded = crowded || dist(x, z, e.x, e.z) < 80;
        for (const auto& e : doc.pellets) crowded = crowded || dist(x, z, e.x, e.z) < 80;
        for (const auto& e : doc.story.parts) crowded = crowded || dist(x, z, e.x, e.z) < 80;
        if (crowded) continue;
        // Starts from the catalogue entry's settings and replaces the position and the mirror
        // flag, which follows the document's own symmetry.
        ambrel::CourseGen gen = entry->gen;
        gen.pos = {x, p0.height, z};
        gen.mirror = doc.rotate180;
        doc.gens.push_back(gen);
        ++placed;
    }
}

void addEnemy(ambrel::MapDoc& doc, const std::string& type, double x, double z, double face) {
    ambrel::MapEnemy e;
    e.type = type;
    e.x = x;
    e.z = z;
    e.face = face;
    doc.enemies.push_back(e);
}

void addObject(ambrel::MapDoc& doc, const std::string& kind, double x, double z, double face) {
    ambrel::MapConstruction o;
    o.kind = kind;
    o.x = x;
    o.z = z;
    o.face = face;
    doc.objects.push_back(o);
}

void Builder::addEnemy(const std::string& type, double x, double z) { am::addEnemy(doc, type, x, z, 90); }

void Builder::addObject(const std::string& kind, double x, double z, double face) {
    am::addObject(doc, kind, x, z, face);
}

void Builder::addGateWalls(double x, double z, double angle) {
    // Two walls leave a gap of 140 across the gate's facing for the gate itself.
    const double a = angle * kPi / 180;
    // Unit vector across the facing. Angle 0 gives (-1, 0), so the walls run along x; angle 90
    // gives (0, 1) and they run along z. Each wall goes from 70 to 190 from the centre.
    const double ux = -std::cos(a);
    const double uz = std::sin(a);
    for (const double side : {1.0, -1.0}) {
        ambrel::MapWall wall;
        wall.arc = false;
        wall.ax = x + side * 70 * ux;
        wall.az = z + side * 70 * uz;
        wall.bx = x + side * 190 * ux;
        wall.bz = z + side * 190 * uz;
        wall.segments = 3;
        wall.thickness = 40;
        wall.height = 90;
        doc.walls.push_back(wall);
    }
}

// Replaces the onions, parts and goal settings, so a second call overwrites the first instead of
// adding to it. Call it before scatterDecor, which keeps clear of these positions.
void Builder::setupStory(const std::vector<StoryPartAt>& parts, ambrel::MapPoint yellowOnion,
                         ambrel::MapPoint blueOnion, int days) {
    doc.modes = ambrel::kModeVs | ambrel::kModeSolo | ambrel::kModeCoop;
    enableStory(doc, true);
    ambrel::MapStory& story = doc.story;
    // The first number of each entry is the colour index: 2 for the yellow position and 0 for the
    // blue one, while entry 1 has a fixed place at the negative x end.
    story.onions = {
        {1, -1320, 300, false}, {2, yellowOnion.x, yellowOnion.z, true}, {0, blueOnion.x, blueOnion.z, true}};
    story.parts.clear();
    for (const StoryPartAt& p : parts) story.parts.push_back(ambrel::StoryPart{p.id, p.x, p.z});
    story.objective = "parts";
    story.target = 0;
    story.days = days;
    story.startBudlet = {0, 20, 0};
    story.bronze = 0;
    story.silver = 0;
    story.gold = 0;
    story.timeLimit = 0;
    story.timeLimitEnd = "lose";
}

// 0 up to |x| = 1000, 0.5 at 1075 and 1 from 1150 on. Shapes use it to flatten and repaint the
// ends.
double endsBlend(double x) { return smooth01((std::fabs(x) - 1000) / 150); }

// k at the centre, 0 on the outline and negative outside. It equals the true distance to the
// outline just when rx, rz and k are the same; otherwise blends measured in it grow wider or
// narrower with direction.
double ellipseReach(double x, double z, double cx, double cz, double rx, double rz, double k) {
    const double u = (x - cx) / rx;
    const double v = (z - cz) / rz;
    return k * (1 - std::sqrt(u * u + v * v));
}

bool everywhere(double, double) { return true; }

}  // namespace am
