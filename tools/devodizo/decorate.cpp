// The decorate brush: grass, flowers and stones scattered at random under the brush, or the props
// under it removed. Only one side is painted: the game mirrors props on a symmetric map.
#include <algorithm>
#include <cmath>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/terrain_brushes.h"

namespace am {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kAttemptsPerApplication = 10;
constexpr double kProbeDistance = 20.0;
constexpr double kProbeRise = 12.0;     // steeper than this under a prop's foot is no place for it
constexpr std::uint8_t kWaterAt = 128;  // water mask values from here on are water
// Divided by the square root of the density, so the number of props an area can hold grows in step
// with the density: the spacing is 100 at density 1, 50 at 4 and 20 at 25.
constexpr double kSpacingAtDensityOne = 100.0;

// The square brush takes the larger of the two offsets, so comparing with the radius gives a
// square of side twice the radius. An offset of (30, 40) is 40 away for the square brush and 50
// for the round one.
double brushDistance(double dx, double dz, bool square) {
    return square ? std::max(std::fabs(dx), std::fabs(dz)) : std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// A linear congruential step. The lowest 8 bits are dropped because they repeat in short cycles in
// such a generator. The result runs from 0 to 1 with both ends possible, so callers that turn it
// into an index must handle exactly 1.
double App::decorRandomStep() {
    decorRandom = decorRandom * 1664525u + 1013904223u;
    return static_cast<double>((decorRandom >> 8) & 0xFFFFu) / 65535.0;
}

void App::decorateAt(float x, float y, float z) {
    static_cast<void>(y);
    ambrel::MapDoc& map = doc.doc;
    const double cx = x;
    const double cz = z;
    const double radius = brushSize;
    const bool square = brushShape == 1;
    // Written as a negated comparison so that a NaN radius is turned away too; the rim falloff
    // below divides by it.
    if (!std::isfinite(cx) || !std::isfinite(cz) || !(radius > 0)) return;

    if (decorErase) {
        std::vector<ElementRef> taken;
        for (std::size_t i = 0; i < map.props.size(); ++i) {
            const ambrel::MapProp& prop = map.props[i];
            // When removing, an empty model list matches every prop, while scattering with an
            // empty list does nothing.
            const bool model = decorModels.empty() ||
                               std::find(decorModels.begin(), decorModels.end(), prop.asset) != decorModels.end();
            if (!model) continue;
            const double px = prop.pos[0];
            const double pz = prop.pos[2];
            // A prop on a symmetric map is stored once but also appears at (-x, -z), so brushing
            // over that mirrored place removes the stored prop as well.
            if (brushDistance(px - cx, pz - cz, square) <= radius ||
                (map.rotate180 && brushDistance(-px - cx, -pz - cz, square) <= radius))
                taken.push_back(
                    ElementRef{static_cast<std::uint32_t>(ElementKind::Prop), static_cast<std::int32_t>(i), 0});
        }
        if (taken.empty()) return;
        doc.selection.clear();
        // The references hold indices into the element lists, and deleting props shifts them, so
        // the selection and both lists are emptied first.
        hiddenList.clear();
        lockedList.clear();
        doc.deleteElements(taken);
        doc.touch();
        return;
    }

    if (decorModels.empty()) return;
    // The warning is shown once and not on every application of the brush; it is armed again as
    // soon as an application gets past this check.
    if (map.props.size() >= kMaxProps || (previewResult.built && previewResult.vertexCount > kMaxPreviewVertices)) {
        if (!decorWarned) notify(1, ambrel::tr("Ya hay mucha decoración: el mapa no cabría en el juego."));
        decorWarned = true;
        return;
    }
    decorWarned = false;
    // A density below one (a typed value) is one: the spacing stays at most 100.
    const double spacing = kSpacingAtDensityOne / std::sqrt(std::max(1.0, static_cast<double>(decorDensity)));
    const GroundQuery ground = editContext().ground();
    const ambrel::TerrainGrid& t = map.terrain;
    const bool water = t.grid && paintableGrid(map);
    bool placed = false;
    for (int attempt = 0; attempt < kAttemptsPerApplication; ++attempt) {
        const double u1 = decorRandomStep();
        const double u2 = decorRandomStep();
        double px = 0.0;
        double pz = 0.0;
        if (square) {
            px = cx + (2.0 * u1 - 1.0) * radius;
            pz = cz + (2.0 * u2 - 1.0) * radius;
        } else {
            const double angle = kTwoPi * u1;
            // The square root spreads the points evenly over the disc. Without it they would bunch
            // at the centre: a quarter of the disc's area lies within half the radius, and a draw
            // of 0.25 gives exactly that half.
            const double distance = radius * std::sqrt(u2);
            px = cx + distance * std::cos(angle);
            pz = cz + distance * std::sin(angle);
        }
        if (brushEdge == 0) {
            // Points near the rim are placed less often.
            const double u3 = decorRandomStep();
            if (u3 > std::max(1.0 - brushDistance(px - cx, pz - cz, square) / radius, 0.0)) continue;
        }
        if (!ground.hasGroundAt(px, pz)) continue;
        if (water) {
            // The position is clamped as a double before the cast, since converting an
            // out-of-range value to int is undefined. The second clamp brings it onto the vertices
            // 0 to sizeX, which is why a row of the mask holds sizeX + 1 values.
            const int column = std::clamp(
                static_cast<int>(std::round(std::clamp((px - map.minX) / map.cell, -1.0, t.sizeX + 1.0))), 0, t.sizeX);
            const int row = std::clamp(
                static_cast<int>(std::round(std::clamp((pz - map.minZ) / map.cell, -1.0, t.sizeZ + 1.0))), 0, t.sizeZ);
            if (t.water[static_cast<std::size_t>(row) * (t.sizeX + 1) + column] >= kWaterAt) continue;
        }
        const double g0 = ground.groundHeight(px, pz);
        // Four points 20 units away must have ground within 12 units of the height at the foot.
        // Missing ground counts as not level, which also keeps props back from edges and holes.
        const double probes[4][2] = {
            {kProbeDistance, 0}, {-kProbeDistance, 0}, {0, kProbeDistance}, {0, -kProbeDistance}};
        bool level = true;
        for (const auto& probe : probes) {
            const double qx = px + probe[0];
            const double qz = pz + probe[1];
            if (!ground.hasGroundAt(qx, qz) || std::fabs(ground.groundHeight(qx, qz) - g0) > kProbeRise) {
                level = false;
                break;
            }
        }
        if (!level) continue;
        const double limit = spacing * spacing;
        // Props of every model count, including those pushed earlier in this loop, and on a
        // symmetric map their mirrored places count too.
        const bool crowded = std::any_of(map.props.begin(), map.props.end(), [&](const ambrel::MapProp& other) {
            const double dx = other.pos[0] - px;
            const double dz = other.pos[2] - pz;
            if (dx * dx + dz * dz < limit) return true;
            if (!map.rotate180) return false;
            const double mx = -other.pos[0] - px;
            const double mz = -other.pos[2] - pz;
            return mx * mx + mz * mz < limit;
        });
        if (crowded) continue;
        ambrel::MapProp prop;
        const std::size_t n = decorModels.size();
        // A draw of exactly 1 gives n, one past the last model, hence the cap at n - 1.
        const auto pick = static_cast<std::size_t>(std::floor(decorRandomStep() * static_cast<double>(n)));
        prop.asset = decorModels[std::min(n - 1, pick)];
        prop.pos = {px, g0, pz};
        const double turn = decorRandomStep();
        const double size = decorRandomStep();
        prop.rot = {0.0, 360.0 * turn, 0.0};
        // A variety of 0.6 gives scales from 0.4 to 1.6; the floor of 0.2 matters only for a
        // variety above 0.8.
        prop.scale = std::max(0.2, 1.0 + (2.0 * size - 1.0) * decorSizeVariety);
        prop.collide = decorCollide;
        prop.ground = false;
        map.props.push_back(prop);
        placed = true;
        if (map.props.size() >= kMaxProps) break;
    }
    // Called once after the loop, so the props of one application count as a single change, and an
    // application that placed nothing counts as none.
    if (placed) doc.touch();
}

}  // namespace am
