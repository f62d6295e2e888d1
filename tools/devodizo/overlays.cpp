/*
 * Turns the map document, the ground heights and the cursor into plain point lists: pairs of
 * points for lines, triples for triangles, and a text with a background colour for name tags. No
 * state is kept between calls, so a caller that wants fresh lines after an edit calls again. The
 * world grid and the steep cells exclude each other, since the first returns nothing when the
 * terrain has a height grid and the second needs one. Both ground grids take heights from the
 * GroundQuery, while the steep cells read the terrain's own array. Points on the ground are lifted
 * by 2 or 3 units above its height.
 */
#include "tools/devodizo/overlays.h"

#include <algorithm>
#include <cmath>

#include "maplib/document/text_table.h"

namespace am {

namespace {

constexpr double kWorldGridStep = 250.0;
constexpr double kWideWorldGridStep = 500.0;
constexpr double kWideMap = 6000.0;
constexpr float kWorldGridLift = 2.0f;
// Grid lines lie at whole multiples of a step of at least 250, so only the line at 0 falls within
// this distance.
constexpr double kAxisTolerance = 0.5;
constexpr double kSnapGridTarget = 50.0;
constexpr int kSnapGridHalfLines = 8;
constexpr int kSnapGridPieces = 32;
constexpr float kSnapGridLift = 3.0f;
constexpr double kSteepSlope = 0.577;  // about 30 degrees
constexpr float kSteepLift = 3.0f;
constexpr std::uint8_t kHalfGround = 128;

// One line of constant `fixed` from `from` to `to` in pieces of at most `step`.
void appendLine(std::vector<Vec3>& list, bool alongZ, double fixed, double from, double to, double step,
                const GroundQuery& ground) {
    const auto point = [&](double t) {
        const double x = alongZ ? fixed : t;
        const double z = alongZ ? t : fixed;
        return Vec3{static_cast<float>(x), static_cast<float>(ground.groundHeight(x, z)) + kWorldGridLift,
                    static_cast<float>(z)};
    };
    // The line is broken up so that it follows the ground's height. From -100 to 500 with step 250
    // the pieces are -100 to 150, 150 to 400 and a shortened 400 to 500. Inner points are pushed
    // twice because each piece needs both its ends.
    for (double t = from; t < to; t += step) {
        list.push_back(point(t));
        list.push_back(point(std::min(t + step, to)));
    }
}

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double value) { return value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5); }

}  // namespace

WorldGridLines worldGridLines(const ambrel::MapDoc& doc, const GroundQuery& ground) {
    WorldGridLines grid;
    const double width = doc.maxX - doc.minX;
    const double depth = doc.maxZ - doc.minZ;
    // An early return leaves both lists empty and the step at 0.
    if (doc.terrain.grid || !std::isfinite(width) || !std::isfinite(depth) || !(width > 0) || !(depth > 0)) return grid;
    double step = width > kWideMap || depth > kWideMap ? kWideWorldGridStep : kWorldGridStep;
    // Bounds that map.json does not limit must not make the grid endless.
    while (std::max(width, depth) / step > kMaxWorldGridLines - 1) step *= 2.0;
    // A width of 100000 is 200 steps of 500, then 100 of 1000, which is still above 99, and
    // settles at 50 steps of 2000. The limit is one below the line count because a span of n steps
    // can hold n + 1 lines.
    grid.step = step;
    for (int pass = 0; pass < 2; ++pass) {
        const bool alongZ = pass == 0;
        const double low = alongZ ? doc.minX : doc.minZ;
        const double high = alongZ ? doc.maxX : doc.maxZ;
        // Lines sit at world multiples of the step, not at distances from the map's edge. With low
        // at -600 and step 250, k starts at -2 and the first line is at -500.
        for (double k = std::ceil(low / step); k * step <= high; k += 1.0) {
            const double fixed = k * step;
            std::vector<Vec3>& list = std::abs(fixed) < kAxisTolerance ? grid.axis : grid.plain;
            appendLine(list, alongZ, fixed, alongZ ? doc.minZ : doc.minX, alongZ ? doc.maxZ : doc.maxX, step, ground);
        }
    }
    return grid;
}

bool snapGridShown(bool snap, bool cursorValid, int tool) {
    return snap && cursorValid && (tool == 0 || tool == 1 || tool == 7);
}

double snapGridSpacing(double snapStep) {
    // Written as a negated comparison so that a NaN step also takes the default spacing.
    if (!(snapStep > 1.0)) return kSnapGridTarget;
    // The spacing is a whole multiple of the snap step, so grid lines fall on snap positions. A
    // step of 20 gives m = 3 and a spacing of 60; a step of 80 gives m = 1 and stays 80.
    const double m = std::ceil(kSnapGridTarget / snapStep);
    return m > 1.0 ? m * snapStep : snapStep;
}

std::vector<Vec3> snapGridLines(double cursorX, double cursorZ, double snapStep, const GroundQuery& ground) {
    const double g = snapGridSpacing(snapStep);
    const double h = kSnapGridHalfLines * g;
    // The centre is rounded to a multiple of the spacing, so the grid stands still until the
    // cursor is past half a cell. At spacing 60, a cursor at 100 centres it on 120.
    const double cx = roundHalfAway(cursorX / g) * g;
    const double cz = roundHalfAway(cursorZ / g) * g;
    std::vector<Vec3> list;
    list.reserve(static_cast<std::size_t>(2 * (2 * kSnapGridHalfLines + 1) * kSnapGridPieces * 2));
    const auto point = [&](double x, double z) {
        return Vec3{static_cast<float>(x), static_cast<float>(ground.groundHeight(x, z)) + kSnapGridLift,
                    static_cast<float>(z)};
    };
    // 32 pieces of half a spacing cover 16 spacings, exactly from -h to +h. The piece count must
    // stay four times kSnapGridHalfLines, or the lines end short of the outermost crossings or run
    // beyond them.
    const double piece = g / 2.0;
    for (int i = -kSnapGridHalfLines; i <= kSnapGridHalfLines; ++i) {
        const double z = cz + i * g;
        const double x = cx + i * g;
        for (int p = 0; p < kSnapGridPieces; ++p) {
            list.push_back(point(cx - h + p * piece, z));
            list.push_back(point(cx - h + (p + 1) * piece, z));
        }
        for (int p = 0; p < kSnapGridPieces; ++p) {
            list.push_back(point(x, cz - h + p * piece));
            list.push_back(point(x, cz - h + (p + 1) * piece));
        }
    }
    return list;
}

std::vector<Vec3> steepSlopeTriangles(const ambrel::MapDoc& doc) {
    std::vector<Vec3> list;
    const ambrel::TerrainGrid& t = doc.terrain;
    const int nx = t.sizeX;
    const int nz = t.sizeZ;
    // For a negative size this number means nothing; the condition below compares against it only
    // after both sizes have proved positive.
    const auto vertices = static_cast<std::size_t>(nx + 1) * static_cast<std::size_t>(nz + 1);
    if (!t.grid || nx <= 0 || nz <= 0 || !(doc.cell > 0) || t.heights.size() < vertices || t.floor.size() < vertices)
        return list;
    // Vertices are stored row by row, with one more per row than there are cells. With sizeX 4,
    // column 1 of row 2 is index 11.
    const auto at = [&](int column, int row) { return static_cast<std::size_t>(row) * (nx + 1) + column; };
    const auto corner = [&](int column, int row) {
        return Vec3{static_cast<float>(doc.minX + column * doc.cell),
                    static_cast<float>(t.heights[at(column, row)]) + kSteepLift,
                    static_cast<float>(doc.minZ + row * doc.cell)};
    };
    for (int row = 0; row < nz; ++row) {
        for (int column = 0; column < nx; ++column) {
            const std::size_t c[4] = {at(column, row), at(column + 1, row), at(column, row + 1),
                                      at(column + 1, row + 1)};
            // One corner with enough ground is enough to keep the cell.
            if (std::none_of(std::begin(c), std::end(c), [&](std::size_t i) { return t.floor[i] >= kHalfGround; }))
                continue;
            const double h00 = t.heights[c[0]];
            const double h10 = t.heights[c[1]];
            const double h01 = t.heights[c[2]];
            const double h11 = t.heights[c[3]];
            // The rise is the largest height difference along the four sides; the diagonals are
            // not compared. With a cell of 100, a rise of 58 is marked and one of 57 is not.
            const double rise =
                std::max({std::abs(h10 - h00), std::abs(h01 - h00), std::abs(h11 - h10), std::abs(h11 - h01)});
            if (rise / doc.cell <= kSteepSlope) continue;
            const Vec3 v00 = corner(column, row);
            const Vec3 v10 = corner(column + 1, row);
            const Vec3 v01 = corner(column, row + 1);
            const Vec3 v11 = corner(column + 1, row + 1);
            // The two triangles share the diagonal from v10 to v01.
            list.insert(list.end(), {v00, v10, v01, v10, v11, v01});
        }
    }
    return list;
}

void appendBoxEdges(std::vector<Vec3>& list, const Mat4& m, Vec3 min, Vec3 max) {
    std::array<Vec3, 8> corners;
    // The bits of k choose the corner: 1 for x, 2 for y, 4 for z. Corner 5 is max x, min y, max z.
    for (int k = 0; k < 8; ++k) {
        const float x = (k & 1) != 0 ? max.x : min.x;
        const float y = (k & 2) != 0 ? max.y : min.y;
        const float z = (k & 4) != 0 ? max.z : min.z;
        Vec3 p{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
               m[2] * x + m[6] * y + m[10] * z + m[14]};
        const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
        // Only a projective matrix needs the division; a w of zero leaves the point undivided.
        if (w != 0.0f && w != 1.0f) p = {p.x / w, p.y / w, p.z / w};
        corners[static_cast<std::size_t>(k)] = p;
    }
    // Each pair differs in a single bit, so it joins corners that are neighbours along one axis:
    // four edges each for x, y and z.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges) {
        list.push_back(corners[static_cast<std::size_t>(edge[0])]);
        list.push_back(corners[static_cast<std::size_t>(edge[1])]);
    }
}

std::optional<NameTag> elementNameTag(const ambrel::MapDoc& doc, const ElementRef& ref) {
    static constexpr const char* kVsNames[] = {"Salida", "Cohete", "Puerta de roca", "Rocas bomba"};
    static constexpr const char* kOnionNames[] = {"Cebolla azul", "Cebolla roja", "Cebolla amarilla"};
    const auto kind = static_cast<ElementKind>(ref.kind);
    if (elementCaps(ref.kind).perPlayer) {
        NameTag tag;
        if (kind == ElementKind::VsOnion) {
            tag.text = ambrel::tr(kOnionNames[std::clamp(ref.sub, 0, 2)]);
        } else if (ref.kind < std::size(kVsNames)) {
            // The kind's value is the index here, so the order of kVsNames must follow the first
            // ElementKind values. A per-player kind beyond the table still gets a tag, with an
            // empty text.
            tag.text = ambrel::tr(kVsNames[ref.kind]);
        }
        tag.background = ref.index == 0 ? std::array<unsigned char, 4>{190, 60, 50, 200}
                                        : std::array<unsigned char, 4>{50, 100, 200, 200};
        return tag;
    }
    if (kind == ElementKind::BigPiece) return NameTag{ambrel::tr("Pieza grande"), {180, 150, 40, 200}};
    if (kind == ElementKind::Captain || kind == ElementKind::Ship || kind == ElementKind::StoryOnion)
        return NameTag{elementLabel(doc, ref), {50, 120, 150, 200}};
    return std::nullopt;
}

}  // namespace am
