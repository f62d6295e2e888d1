#include "maplib/document/starter_map.h"

#include "maplib/document/terrain_grid_ops.h"

namespace ambrel {

namespace {

// The walled area: arcs of one circle centred behind player 0's start; the gaps between them are
// the ways out, the middle one where player 0's rock gate stands.
constexpr double kWallCenterX = -2300;
constexpr double kWallRadius = 1150;
constexpr double kWallThickness = 40;
constexpr double kWallHeight = 150;

struct ArcSpan {
    double from, to;
    std::int32_t segments;
};
constexpr ArcSpan kArcs[] = {{-51.5, -27.3, 6}, {-18.3, -6, 3}, {6, 18.3, 3}, {27.3, 51.5, 6}};

struct Spot {
    double x, z;
};
// Player 0's side; player 1's is the same turned half a turn about the origin.
constexpr Spot kBase{-1260, 0};
constexpr Spot kRocket{-1480, 0};
constexpr Spot kGate{-1150, 0};
constexpr Spot kBombPile{-1480, -650};
constexpr Spot kOnions[kColorCount] = {{-1480, 700}, {-1320, 420}, {-1320, -420}};  // blue, red, yellow
constexpr double kFacingCentre = 90;                                                // degrees, player 0 faces +x

MapPlacement placed(std::int32_t player, const Spot& spot, double sign, double face) {
    return MapPlacement{player, sign * spot.x, sign * spot.z, face, Reaction{}};
}

}  // namespace

MapDoc starterMap() {
    MapDoc doc;
    doc.walls.clear();
    for (const ArcSpan& span : kArcs) {
        MapWall wall;
        wall.arc = true;
        wall.centerX = kWallCenterX;
        wall.centerZ = 0;
        wall.radius = kWallRadius;
        wall.from = span.from;
        wall.to = span.to;
        wall.segments = span.segments;
        wall.thickness = kWallThickness;
        wall.height = kWallHeight;
        doc.walls.push_back(wall);
    }
    for (std::int32_t p = 0; p < kPlayerCount; ++p) {
        const double sign = p == 0 ? 1 : -1;
        doc.bases[p] = placed(p, kBase, sign, sign * kFacingCentre);
        doc.rockets[p] = placed(p, kRocket, sign, sign * kFacingCentre);
        doc.gates[p] = placed(p, kGate, sign, kFacingCentre);  // both gates face the same way
        doc.bombPiles[p] = placed(p, kBombPile, sign, 0);
        for (std::int32_t c = 0; c < kColorCount; ++c) {
            doc.vsOnions[p * kColorCount + c] = VsOnion{p, c, sign * kOnions[c].x, sign * kOnions[c].z};
        }
    }
    doc.pellets = {MapPellet{"pr01", -1300, -700}, MapPellet{"pb01", -1300, 650}};
    doc.pieces = {VsPiece{0, -1000, -720, ""}, VsPiece{1, -760, 380, ""}, VsPiece{2, -880, 0, ""}};
    makeTerrainGrid(doc);
    return doc;
}

}  // namespace ambrel
