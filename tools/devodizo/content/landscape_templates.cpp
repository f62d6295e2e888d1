/*
 * Builds eight map documents, each from a Builder whose shape function gives edge, water, height
 * and paint weights for a point. The area helpers return a signed reach, positive inside and
 * negative outside, so max joins areas and min cuts them. Several helpers describe one half of the
 * map, and the shapes add the other half by asking again at (-x, -z). Order matters in each
 * template: materials first, because the shape captures their indices, then the shape, because
 * scattering samples it, then the fixed elements that scattering keeps clear of, and finish last.
 * The scatter calls share one random sequence, so changing one moves what later calls place.
 */
#include "tools/devodizo/content/landscape_templates.h"

#include <algorithm>
#include <cmath>

#include "tools/devodizo/content/map_builder.h"

namespace am {

namespace {

// From the lower level (a at or below 0) up to the upper one (a from 1 on).
double levelRamp(double a) { return a <= 0 ? 130 : (a < 1 ? 130 + 130 * a : 260); }

// Takes the higher of two noisy rectangular plateaus, 130 and 260 high, then lets four ramps raise
// it further. Each rim blends from 30 outside the outline to 20 inside: without noise, (0, 300)
// lies on the upper outline, so the blend is smooth01(0.6) = 0.648 and the height about 168.
double plateauHeight(double x, double z) {
    const double p1 = noise(x, z, 210, 31);
    const double p2 = noise(x, z, 140, 37);
    const double lower =
        130 * smooth01((std::min(640 + 55 * p1 - std::fabs(z), 820 + 55 * p1 - std::fabs(x)) + 30) / 50);
    const double upper =
        260 * smooth01((std::min(300 + 35 * p2 - std::fabs(z), 360 + 35 * p2 - std::fabs(x)) + 30) / 50);
    double h = std::max(lower, upper);
    // The four ramp corridors are 180 wide and their z ranges don't overlap, so returning early
    // skips nothing. They form two pairs mirrored through the centre, which keeps the height
    // point-symmetric; a change to one needs the same change to its partner.
    if (std::fabs(z + 460) < 90) {
        if (780 < x && x < 1150) {
            // Climbs from the plain at x = 1130 to the lower plateau at x = 800; at x = 965 m is
            // 0.5 and the ramp is 65 high.
            const double m = std::min(1.0, (1130 - x) / 330);
            if (m > 0) h = std::max(h, 130 * m);
        }
        return h;
    }
    if (std::fabs(z - 160) < 90 && x > 330) {
        // Climbs from 130 at x = 700 to 260 at x = 360, with 195 halfway at x = 530. Taking the
        // max means the ramp can fill ground up but never cuts into the plateau.
        if (x < 720) h = std::max(h, levelRamp((700 - x) / 340));
        return h;
    }
    if (std::fabs(z - 460) < 90) {
        if (-1150 < x && x < -780) {
            const double m = std::min(1.0, (x + 1130) / 330);
            if (m > 0) h = std::max(h, 130 * m);
        }
        return h;
    }
    if (std::fabs(z + 160) < 90 && -720 < x && x < -330) h = std::max(h, levelRamp((x + 700) / 340));
    return h;
}

// Reach over one half of the islands and the causeways joining them. Path values are true
// distances, while an ellipse is scaled so that its last argument is the value at its centre. The
// caller must add the mirrored half.
double islandLand(double x, double z) {
    return std::max({pathReach(x, z, {{-1080, 445}, {-880, 470}, {-700, 430}}, 55),
                     pathReach(x, z, {{-1080, -445}, {-860, -470}, {-640, -430}}, 55),
                     pathReach(x, z, {{-700, 430}, {-560, 300}, {-420, 160}}, 50),
                     ellipseReach(x, z, -230, -620, 120, 100, 100), ellipseReach(x, z, 0, 0, 165, 165, 165),
                     ellipseReach(x, z, -420, 160, 140, 140, 140), ellipseReach(x, z, -640, -430, 180, 160, 160),
                     ellipseReach(x, z, -700, 430, 200, 170, 170)});
}

// Kept apart from caves because deepCaves also paints wet ground along these tunnels, without the
// chambers. Each list is a polyline, and lists that share a point, such as (-780, 420), join
// there.
double tunnels(double x, double z) {
    return std::max({pathReach(x, z, {{-1150, 445}, {-960, 400}, {-780, 420}}, 95),
                     pathReach(x, z, {{-1150, 0}, {-980, 150}, {-780, 420}}, 90),
                     pathReach(x, z, {{-980, 150}, {-980, -150}, {-760, -420}}, 85),
                     pathReach(x, z, {{-1150, -445}, {-940, -520}, {-760, -420}}, 95),
                     pathReach(x, z, {{-780, 420}, {-520, 560}, {-300, 430}, {-190, 170}}, 95),
                     pathReach(x, z, {{-760, -420}, {-520, -300}, {-380, -130}, {-230, -60}}, 95),
                     pathReach(x, z, {{-520, 560}, {-260, 720}, {60, 700}, {200, 500}, {150, 230}}, 80)});
}

// Adds the chambers and one side passage to the tunnels. Just the central chamber is its own
// mirror image; the rest needs the second call at (-x, -z).
double caves(double x, double z) {
    return std::max({tunnels(x, z), pathReach(x, z, {{-760, -420}, {-560, -700}}, 70),
                     ellipseReach(x, z, -560, -700, 120, 110, 110), ellipseReach(x, z, -760, -420, 190, 170, 170),
                     ellipseReach(x, z, -780, 420, 200, 170, 170), ellipseReach(x, z, 0, 0, 380, 260, 260)});
}

// Projects the point onto the segment and clamps to its ends, so beyond an end the distance is to
// that end. The two ends must differ, because their squared distance is the divisor.
double segmentDistance(double x, double z, double ax, double az, double bx, double bz) {
    const double dx = bx - ax;
    const double dz = bz - az;
    const double t = std::clamp(((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz), 0.0, 1.0);
    return std::hypot(x - (ax + t * dx), z - (az + t * dz));
}

// Half of the path network: routes from three places at the x = -1150 end through two clearings to
// the centre, and one cross path between them. Kept apart from the clearings because the paths get
// a paint of their own.
double gladePaths(double x, double z) {
    return std::max({pathReach(x, z, {{-1150, 445}, {-930, 520}, {-760, 470}}, 115),
                     pathReach(x, z, {{-1150, 0}, {-920, -60}, {-800, -300}, {-720, -470}}, 110),
                     pathReach(x, z, {{-1150, -445}, {-900, -580}, {-720, -470}}, 105),
                     pathReach(x, z, {{-760, 470}, {-470, 400}, {-260, 190}, {0, 0}}, 110),
                     pathReach(x, z, {{-720, -470}, {-420, -560}, {-200, -300}, {0, 0}}, 110),
                     pathReach(x, z, {{-470, 400}, {-440, 0}, {-420, -560}}, 90)});
}

double gladeClearings(double x, double z) {
    return std::max({pathReach(x, z, {{-720, -470}, {-640, -560}, {-470, -720}}, 75),
                     ellipseReach(x, z, -430, -770, 140, 120, 120), ellipseReach(x, z, 0, 0, 430, 300, 300),
                     ellipseReach(x, z, -760, 470, 250, 190, 190), ellipseReach(x, z, -720, -470, 240, 210, 210)});
}

// Tests the normalised radius, so a point exactly on the outline counts as outside.
bool insideEllipse(double x, double z, double cx, double cz, double rx, double rz) {
    return std::hypot((x - cx) / rx, (z - cz) / rz) < 1;
}

// Three steps of 80 add up towards the centre. At rho = 400 the steps at 720 and 470 are complete
// and the one at 240 has not begun, which gives 160; the top is 240 high.
double terraceHeight(double x, double z) {
    // Stretching z by 1.15 makes the terraces oval: without noise the outer step at 720 is met at
    // |z| = 626 on the z axis.
    const double rho = 25 * noise(x, z, 260, 41) + std::hypot(x, 1.15 * z);
    const double rings = 80 * (smooth01((720 - rho) / 30) + smooth01((470 - rho) / 30) + smooth01((240 - rho) / 30));
    double ramps = -1e9;
    // Asking for the ramps at (x, z) and at (-x, -z) yields both mirrored sets from one list. Away
    // from the ramps the value stays at -1e9, so the final max keeps the rings.
    for (const double s : {1.0, -1.0}) {
        const double px = s * x;
        const double pz = s * z;
        ramps = std::max({ramps, rampHeight(px, pz, -900, 230, -655, 190, 75, 0, 80),
                          rampHeight(px, pz, -480, -405, -322, -264, 70, 80, 160),
                          rampHeight(px, pz, -380, 150, -206, 75, 60, 160, 240)});
    }
    return std::max(rings, ramps);
}

// A neck 140 wide leads to an oval lookout that lies beyond the crater's rim outline. The neck
// starts at z = 620 so that it overlaps the main ground; shortening it could cut the lookout off.
double craterLookout(double x, double z) {
    return std::max(pathReach(x, z, {{-460, 620}, {-460, 820}}, 70), ellipseReach(x, z, -460, 820, 170, 120, 120));
}

}  // namespace

ambrel::MapDoc volcano() {
    Builder b("Volcán", "stages/chal4.ini");
    const int ash = b.addMaterial({"courses/laststage/garden.mod", 32, 0});
    const int slope = b.addMaterial({"courses/stage2/cave.mod", 20, 4});
    const int rock = b.addMaterial({"courses/stage2/cave.mod", 13, 1});
    const int base = b.addMaterial({"courses/practice/practice.mod", 14, 2});
    // The indices are captured by value, so the function stays valid after this template returns
    // its local variables. It writes neither edge nor water, which keep the values a fresh Pt has.
    b.shape = [ash, slope, rock, base](double x, double z, Pt& p) {
        const double r = std::hypot(x, z);
        double c = 0;
        // Height by distance from the centre: a crater floor at 110, a wall up to 290 at r = 260,
        // then a straight fall to 0 at r = 960. Halfway down, at r = 610, it is 145. The pieces
        // meet at the same heights, so changing one number means adjusting its neighbour.
        if (r < 150) {
            c = 110;
        } else if (r < 260) {
            c = 110 + 180 * smooth01((r - 150) / 110);
        } else if (r < 960) {
            c = 290 * (1 - (r - 260) / 700);
        }
        // The road cut along the x axis into the crater.
        const double g = smooth01((170 - std::fabs(z)) / 60);
        // The road rises gently from the crater floor: at x = 260 it is 154 where the cone stands
        // at 290. Its full width is 220, fading out by |z| = 170.
        const double road = 110 + 0.4 * (std::fabs(x) - 150);
        // Taking the lower of road and cone means the road cuts through the rim but never builds a
        // dam on the outer slope, which takes over from about |x| = 427. Inside r = 150 the floor
        // is fixed, because the road formula would drop to 50 at the centre.
        const double l = r < 150 ? 110 : std::min(road, c);
        p.height = (c + (l - c) * g) * (1 - endsBlend(x));
        p.weights[ash] = 1;
        p.weights[slope] = 0.8 * smooth01((r - 500) / 260);
        p.weights[rock] = (1 - g) * smooth01((280 - r) / 80);
        // Weights are relative, since finish divides by their sum. At (1200, 0) ash has 1, slope
        // 0.8 and base 2, so base gets 2 / 3.8 of the paint, a byte of 134.
        p.weights[base] = 2 * endsBlend(x);
    };
    ambrel::MapDoc& d = b.doc;
    d.bigPieceX = 0;
    d.bigPieceZ = 0;
    d.pellets = {{"pr05", -1300, -700}, {"pr10", -1300, 650}, {"pr20", -60, 90}};
    d.pieces = {{0, -560, -520, ""}, {3, -380, 380, ""}, {1, -200, -60, ""}};
    d.guards = {ambrel::MapGuard{"ruzidi", -330, 330, ambrel::Reaction{}}};
    b.addEnemy("hibaA", -90, -90);
    b.addEnemy("hibaA", -640, 120);
    b.addEnemy("tank", -520, -300);
    b.addEnemy("iwagon", -760, 560);
    b.scatterCover(stoneModels, 34, 90, everywhere, 0.5);
    b.scatterCover(
        {"objects/plants/hae.mod"}, 10, 120, [](double x, double z) { return std::hypot(x, z) > 650; }, 0.25);
    b.scatterDecor6({"calavera", "calavera_2", "tapa_oxidada", "tuberia"}, true);
    b.placeGens({"plnt:11"}, 6, 160);
    d.brightness = 0.95;
    d.fog = 0.8;
    d.tint = {255, 225, 200};
    return b.finish();
}

ambrel::MapDoc plateaus() {
    Builder b("Mesetas amarillas", "stages/chal1.ini");
    const int plain = b.addMaterial({"courses/laststage/garden.mod", 28, 2});
    const int lowerMat = b.addMaterial({"courses/stage1/forest.mod", 4, 0});
    const int upperMat = b.addMaterial({"courses/practice/practice.mod", 22, 1});
    const int cliff = b.addMaterial({"courses/stage2/cave.mod", 13, 1});
    b.shape = [plain, lowerMat, upperMat, cliff](double x, double z, Pt& p) {
        const double h = plateauHeight(x, z);
        // Height difference over 60 units, the larger of the two axes. A ramp climbs 130 in 330,
        // about 24 over that span, so away from its sides it stays under the 25 where cliff paint
        // begins.
        const double slope = std::max(std::fabs(plateauHeight(x + 30, z) - plateauHeight(x - 30, z)),
                                      std::fabs(plateauHeight(x, z + 30) - plateauHeight(x, z - 30)));
        p.height = h;
        p.weights[plain] = smooth01((40 - h) / 40);
        // The lower material fades in from 60 to 120, holds to 160 and is gone at 220. On gentle
        // ground between 40 and 60 high all four weights are zero; finish then gives the point
        // wholly to layer 0, which is the plain because it was added first.
        p.weights[lowerMat] = h < 120 ? smooth01((h - 60) / 60) : smooth01((220 - h) / 60);
        p.weights[upperMat] = smooth01((h - 200) / 50);
        p.weights[cliff] = 3 * smooth01((slope - 25) / 35);
    };
    ambrel::MapDoc& d = b.doc;
    d.bigPieceX = 0;
    d.bigPieceZ = 0;
    d.pellets = {{"py05", -1300, -700}, {"py10", -600, 300}, {"pr05", -1300, 650}, {"py20", -180, 200}};
    d.pieces = {{0, -650, -480, ""}, {1, -260, -220, ""}, {2, -900, -200, ""}};
    // The gate and the link below both depend on the ramp that plateauHeight lays along z = -160.
    // If that ramp moves, their positions and the link's heights of 260 and 130 must move with it.
    b.addObject("gate_bomb", -330, -160, 90);
    // The ramp up to the top plateau behind the bomb gate: the one way down for what is carried
    // from the top, which the route lattice does not follow over the ramp.
    d.links = {{{-330, 260, -160}, {-720, 130, -160}}};
    b.addEnemy("kabekuiA", -560, 420);
    b.addEnemy("kabekuiB", -300, 520);
    b.addEnemy("mar", -150, -80);
    b.scatterCover(stoneModels, 18, 110, everywhere, 0.25);
    // Tests the bare plateau height, without the small bumps that sample adds, so weeds stay on
    // the plain and the lowest part of the ramps.
    b.scatterCover(
        weedModels, 22, 90, [](double x, double z) { return plateauHeight(x, z) < 20; }, 0.25);
    b.scatterDecor6({"lata_abierta", "lata_tumbada", "tuberia", "tocon_bajo", "calavera"}, true);
    b.scatterDecor({"ramita"}, 3, false, 0.8, 1.25);
    b.placeGens({"plnt:4", "plnt:5", "plnt:6"}, 10, 160);
    d.brightness = 1.1;
    d.fog = 1.2;
    d.tint = {255, 245, 220};
    return b.finish();
}

ambrel::MapDoc springIslands() {
    Builder b("Archipiélago del manantial", "stages/chal3.ini");
    const int land = b.addMaterial({"courses/stage3/yakusima.mod", 15, 2});
    const int shore = b.addMaterial({"courses/stage2/cave.mod", 73, 0});
    const int base = b.addMaterial({"courses/practice/practice.mod", 14, 2});
    const int top = b.addMaterial({"courses/laststage/garden.mod", 28, 2});
    b.shape = [land, shore, base, top](double x, double z, Pt& p) {
        // The second call, at (-x, -z), supplies the opposite half of the islands. The noise added
        // next is point-symmetric, so both sides keep the same shoreline.
        const double l = std::max(islandLand(x, z), islandLand(-x, -z));
        const double g = l + 18 * noise(x, z, 90, 37);
        const double outer =
            std::max(30 * noise(x, z, 200, 31) + ellipseReach(x, z, 0, 0, 1050, 780, 600), std::fabs(x) - 1060);
        // The ground covers the lake's outline, any island reaching past it and both map ends.
        // Water is a separate field, so the lake has a bed below it.
        p.edge = std::max(g, outer);
        // Water is wherever the land reach is negative, but ends at |x| = 1020 to keep the bases
        // dry. At the centre of x with g = -40 the water value is 40.
        p.water = std::min(1020 - std::fabs(x), -g);
        // Land rises by 18 between g = 20 and g = 120, and the lake bed sinks by 24 as the water
        // value goes from -10 to 40. With g = -40 the bed is therefore at -24.
        p.height = 18 * smooth01((g - 20) / 100) - 24 * smooth01((p.water + 10) / 50);
        p.weights[land] = 1;
        p.weights[shore] = 2 * smooth01((60 - g) / 60);
        p.weights[top] = smooth01((g - 60) / 80);
        p.weights[base] = 2 * endsBlend(x);
    };
    ambrel::MapDoc& d = b.doc;
    // Stands just inside the edge of the island at (-420, 160) and faces the central one: the
    // direction (420, -160) is 111 degrees, measured from z towards x. Moving either island means
    // placing the bridge again.
    b.addObject("bridge", -303, 115, 111);
    d.bigPieceX = 0;
    d.bigPieceZ = 0;
    d.pellets = {{"pb05", -1300, -700}, {"pb10", -1300, 650}, {"pr05", -700, 470}, {"py05", -230, -620}};
    d.pieces = {{0, -700, 400, ""}, {1, -640, -400, ""}, {4, -260, -420, ""}, {2, -420, 180, ""}};
    b.addEnemy("frow", -660, -470);
    b.addEnemy("namazu", -380, -300);
    b.addEnemy("otama", -500, 650);
    b.addEnemy("frog", -240, -600);
    b.setupStory(
        {{"uf06", -700, 400}, {"uf08", -640, -400}, {"uf07", 0, 30}, {"uf02", -230, -640}, {"uf03", 420, -160}},
        {640, 430}, {-660, -470}, 3);
    b.scatterCover(
        waterPlantModels, 46, 60,
        [&b](double x, double z) {
            const double w = b.sample(x, z).water;
            // A strip of shore. scatterCover itself asks for water at -30 or below, so the plants
            // really land between -90 and -30.
            return -90 < w && w < -10 && std::fabs(x) < 1000;
        },
        0.25);
    b.scatterCover(
        flowerModels, 12, 100, [&b](double x, double z) { return b.sample(x, z).water < -110 && std::fabs(x) < 1000; },
        0.25);
    b.scatterDecor({"botella", "jarra", "calavera"}, 4, true, 0.8, 1.25);
    b.scatterDecor({"helecho", "helecho_2"}, 5, false, 0.6, 0.9);
    b.placeGens({"plnt:7", "plnt:8", "plnt:3"}, 12, 120);
    d.brightness = 1.05;
    d.fog = 1.4;
    d.tint = {235, 248, 255};
    return b.finish();
}

ambrel::MapDoc deepCaves() {
    Builder b("Grutas profundas", "stages/chal2.ini");
    const int floorMat = b.addMaterial({"courses/stage2/cave.mod", 20, 4});
    const int wetMat = b.addMaterial({"courses/stage2/cave.mod", 73, 0});
    const int wallMat = b.addMaterial({"courses/stage2/cave.mod", 13, 1});
    const int base = b.addMaterial({"courses/stage1/forest.mod", 4, 0});
    b.shape = [floorMat, wetMat, wallMat, base](double x, double z, Pt& p) {
        // Joins both halves and roughens the walls by up to 30. A passage narrower than that noise
        // could be pinched shut, so keep half widths well above it.
        const double g = std::max(caves(x, z), caves(-x, -z)) + 30 * noise(x, z, 120, 23);
        // Ground only in the caves and at the ends; everything else is a hole.
        p.edge = std::max(g, std::fabs(x) - 1060);
        p.water = ellipseReach(x, z, 0, 0, 250, 140, 140);
        // A wide oval basin sinks by 90 between distances 520 and 290, and the lake bed takes
        // another 18. The middle is therefore at -108 before bumps.
        p.height = -90 * smooth01((520 - std::sqrt(x * x + (1.45 * z) * (1.45 * z))) / 230) -
                   18 * smooth01((p.water + 50) / 70);
        p.weights[floorMat] = 1;
        // Wet paint surrounds the lake and follows the middle of the tunnels. In a tunnel with
        // half width 95, full strength needs a reach of 80, which means within 15 of its centre
        // line.
        p.weights[wetMat] = 2 * smooth01((p.water + 120) / 100) +
                            std::max(smooth01((tunnels(-x, -z) - 30) / 50), smooth01((tunnels(x, z) - 30) / 50));
        p.weights[wallMat] = 1.5 * smooth01((60 - p.edge) / 45) * (1 - endsBlend(x));
        p.weights[base] = endsBlend(x);
    };
    ambrel::MapDoc& d = b.doc;
    d.routeStep = 100;
    // The gate stands at the midpoint of the passage from (-760, -420) to (-560, -700) and faces
    // along it. The walls take the same three numbers and must be changed with it; their gap of
    // 140 equals the passage's width. The pellet at (-560, -710) and part uf07 lie in the chamber
    // beyond.
    b.addObject("gate_hard", -660, -560, 145);
    b.addGateWalls(-660, -560, 145);
    d.bigPieceX = 0;
    // Moved off the centre because the lake is there: at z = -190 the water value is about -50,
    // which is dry ground.
    d.bigPieceZ = -190;
    d.pellets = {{"pr05", -1300, -700}, {"pb05", -1300, 650}, {"pb10", -560, -710}, {"py05", -780, 460}};
    d.pieces = {{0, -800, 380, ""}, {1, -760, -380, ""}, {4, -120, -40, ""}, {2, -260, 700, ""}};
    b.addEnemy("kogane", -760, 440);
    b.addEnemy("napkid", -740, -440);
    b.addEnemy("kabekuiA", -400, 470);
    b.addEnemy("frog", -220, -160);
    b.addEnemy("otama", 60, -60);
    b.setupStory(
        {{"uf06", -800, 400}, {"uf08", -740, -400}, {"uf07", -560, -690}, {"uf02", -260, 710}, {"uf03", 780, -400}},
        {760, 420}, {250, 120}, 2);
    // nearEdge accepts an edge below 45 and scatterCover itself requires at least 40, so the
    // stones line the walls in a thin band.
    b.scatterCover(stoneModels, 60, 55, nearEdge(b, 45), 0.5);
    b.scatterCover(
        mushroomModels, 24, 80, [&b](double x, double z) { return b.sample(x, z).edge > 70 && std::fabs(x) < 1000; },
        0.25);
    b.scatterDecor6({"pila_piedra", "botella", "tapa_oxidada", "calavera_2"}, true);
    b.placeGens({"plnt:10", "plnt:11"}, 8, 160);
    d.brightness = 0.7;
    d.fog = 0.5;
    d.tint = {210, 220, 255};
    return b.finish();
}

ambrel::MapDoc forestGlades() {
    Builder b("Claros del bosque", "stages/chal1.ini");
    b.doc.routeStep = 100;
    const int m0 = b.addMaterial({"courses/stage1/forest.mod", 0, 2});
    const int m1 = b.addMaterial({"courses/stage1/forest.mod", 4, 0});
    const int m2 = b.addMaterial({"courses/stage3/yakusima.mod", 15, 2});
    const int m3 = b.addMaterial({"courses/laststage/garden.mod", 28, 2});
    b.shape = [m0, m1, m2, m3](double x, double z, Pt& p) {
        // The paths are kept as two separate values because the paint below needs them without the
        // clearings and without the edge noise.
        const double paths = gladePaths(x, z);
        const double pathsMirror = gladePaths(-x, -z);
        const double clearings = std::max(gladeClearings(x, z), gladeClearings(-x, -z));
        p.edge = std::max(std::max({paths, pathsMirror, clearings}) + 45 * noise(x, z, 170, 11), std::fabs(x) - 1060);
        // Positive inside an oval of about 169 by 135. The value also drives the sunken bed and
        // the paint around the pond.
        const double pond = 135 - std::hypot(x / 1.25, z);
        p.water = pond;
        const double r = std::hypot(x, z);
        // The two lookouts are flat tops; elsewhere they do not count.
        const double lookout =
            insideEllipse(x, z, 430, 770, 140, 120) || insideEllipse(x, z, -430, -770, 140, 120) ? 110 : -1e9;
        // Takes the highest of a central mound, two mirrored ramps and the lookouts. Ramps and
        // lookouts give -1e9 where they don't apply, and the mound is never below 0, so the result
        // stays finite. Each ramp ends inside its lookout at the same height of 110, which avoids
        // a step there.
        p.height = std::max({70 * smooth01((560 - r) / 200), rampHeight(x, z, -640, -560, -470, -720, 70, 0, 110),
                             rampHeight(-x, -z, -640, -560, -470, -720, 70, 0, 110), lookout}) -
                   22 * smooth01((pond + 60) / 80);
        p.weights[m0] = 1;
        p.weights[m1] = 1.5 * std::max(smooth01((paths - 10) / 40), smooth01((pathsMirror - 10) / 40));
        p.weights[m2] = 0.9 * smooth01(clearings / 120);
        p.weights[m3] = smooth01((std::fabs(x) - 1000) / 150) + 2 * smooth01((pond + 160) / 120);
    };
    ambrel::MapDoc& d = b.doc;
    b.addObject("gate_soft", -1015, -515, 90);
    d.bigPieceX = 0;
    d.bigPieceZ = -220;
    d.pellets = {{"pr01", -1300, -700}, {"pb01", -1300, 650}, {"py05", -760, 520}, {"pr10", -500, -800}};
    d.pieces = {{0, -700, -500, ""}, {1, -760, 420, ""}, {3, -400, -760, ""}, {2, -300, -80, ""}};
    d.guards = {ambrel::MapGuard{"ruzidi", -470, -720, ambrel::Reaction{}}};
    b.addEnemy("ruzidi", -680, -400);
    b.addEnemy("collec", -800, 500);
    b.addEnemy("kinoko", -250, 200);
    b.addEnemy("qurione", -440, -10);
    b.setupStory(
        {{"uf06", -760, 430}, {"uf08", -700, -520}, {"uf07", -430, -760}, {"uf02", 760, -430}, {"uf03", 0, -230}},
        {720, 470}, {260, 90}, 2);
    b.scatterCover({"objects/plants/hae.mod", "objects/plants/chidome.mod", "objects/weeds/weed1.mod",
                    "objects/plants/kinokolt.mod"},
                   70, 55, nearEdge(b, 70), 0.35);
    b.scatterCover(
        flowerModels, 18, 110, [&b](double x, double z) { return b.sample(x, z).edge > 120; }, 0.25);
    b.scatterCover(
        stoneModels, 8, 160, [&b](double x, double z) { return b.sample(x, z).edge > 60; }, 0.25);
    b.scatterDecor({"tocon_grande", "tocon_mediano", "raiz_arco", "rama_curva", "tronco_y"}, 7, true, 0.8, 1.25);
    b.scatterDecor6({"ramita_alta", "ramita", "helecho"}, false);
    b.placeGens({"plnt:2", "plnt:5", "plnt:6", "plnt:1"}, 14, 160);
    // Comes after the plants on purpose of spacing: the distance of 300 counts from everything the
    // call above placed as well as from these items.
    b.placeGens({"item:kusa"}, 3, 300);
    d.brightness = 0.95;
    d.fog = 0.9;
    d.tint = {245, 255, 235};
    return b.finish();
}

ambrel::MapDoc gardenTerraces() {
    Builder b("Jardín en terrazas", "stages/chal4.ini");
    const int m0 = b.addMaterial({"courses/laststage/garden.mod", 28, 2});
    const int m1 = b.addMaterial({"courses/laststage/garden.mod", 32, 0});
    const int m2 = b.addMaterial({"courses/practice/practice.mod", 22, 1});
    const int m3 = b.addMaterial({"courses/stage2/cave.mod", 13, 1});
    b.shape = [m0, m1, m2, m3](double x, double z, Pt& p) {
        // Four round holes, positive inside, in two mirrored pairs with radii 80 and 110.
        const double holes = std::max({80 - std::hypot(x - 380, z + 560), 110 - std::hypot(x - 560, z - 20),
                                       80 - std::hypot(x + 380, z - 560), 110 - std::hypot(x + 560, z + 20)});
        const double rim = 50 * noise(x, z, 180, 43) + 700 * (1 - std::hypot(x / 1250, z / 840));
        // The min with -holes cuts the holes out of the ground: at the centre of an 80 hole the
        // edge is -80 or lower. The ends are joined afterwards, so nothing can cut into the strips
        // beyond |x| = 1060.
        p.edge = std::max(std::min(-holes, rim), std::fabs(x) - 1060);
        p.height = terraceHeight(x, z) * (1 - endsBlend(x));
        // In the middle of a terrace step the two probes, 60 apart, see the full 80 of difference,
        // well above the 60 where cliff paint reaches full weight.
        const double slope = std::max(std::fabs(terraceHeight(x + 30, z) - terraceHeight(x - 30, z)),
                                      std::fabs(terraceHeight(x, z + 30) - terraceHeight(x, z - 30)));
        p.weights[m0] = 1;
        p.weights[m1] = 0.8 * smooth01((p.height - 60) / 60);
        p.weights[m2] = smooth01((p.height - 200) / 30);
        p.weights[m3] = 3 * smooth01((slope - 25) / 35);
    };
    ambrel::MapDoc& d = b.doc;
    // Stands on the ramp from (-380, 150) to (-206, 75), which leads to the top terrace, and faces
    // roughly along it. It must follow that ramp in terraceHeight.
    b.addObject("gate_hard", -330, 128, 114);
    d.bigPieceX = 0;
    d.bigPieceZ = 0;
    d.pellets = {{"py05", -1300, -700}, {"pr05", -1300, 650}, {"py10", -560, 300}, {"py20", -300, -120}};
    d.pieces = {{0, -800, -360, ""}, {1, -520, 360, ""}, {2, -300, -260, ""}};
    b.addEnemy("mar", -560, 160);
    b.addEnemy("kabekuiC", -360, -340);
    b.addEnemy("palm", -600, -380);
    b.addEnemy("beatle", -120, 140);
    // addEnemy gives a fixed facing of 90, so this override has to come directly after the call
    // that added the enemy.
    d.enemies.back().face = 120;
    b.setupStory(
        {{"uf06", -800, -330}, {"uf08", -520, 330}, {"uf07", -300, -240}, {"uf02", 60, -60}, {"uf03", 560, -330}},
        {800, 330}, {-760, 450}, 3);
    b.scatterCover(
        flowerModels, 30, 90, [&b](double x, double z) { return b.sample(x, z).edge > 80 && std::fabs(x) < 1000; },
        0.25);
    b.scatterCover(
        stoneModels, 16, 120, [&b](double x, double z) { return b.sample(x, z).edge > 50; }, 0.25);
    b.scatterDecor({"lata_abierta", "lata_tumbada", "tuberia", "tocon_bajo"}, 5, true, 0.8, 1.25);
    b.scatterDecor({"helecho_2"}, 3, false, 0.8, 1.25);
    b.placeGens({"plnt:4", "plnt:0", "plnt:5"}, 12, 160);
    d.brightness = 1.1;
    d.fog = 1.1;
    d.tint = {255, 240, 225};
    return b.finish();
}

ambrel::MapDoc impactCrater() {
    Builder b("Cráter del impacto", "stages/chal0.ini");
    const int m0 = b.addMaterial({"courses/practice/practice.mod", 14, 2});
    const int m1 = b.addMaterial({"courses/stage2/cave.mod", 20, 4});
    const int m2 = b.addMaterial({"courses/practice/practice.mod", 22, 1});
    const int m3 = b.addMaterial({"courses/stage2/cave.mod", 73, 0});
    b.shape = [m0, m1, m2, m3](double x, double z, Pt& p) {
        const double o = std::hypot(x, 1.1 * z);
        const double rim = 55 * noise(x, z, 190, 51) + 650 * (1 - std::hypot(x / 1350, z / 720));
        // The lookouts and ends are joined to the rim outline with max, so they remain ground even
        // where the rim value is negative.
        p.edge = std::max({craterLookout(x, z), craterLookout(-x, -z), rim, std::fabs(x) - 1060});
        const double stream = 12 * noise(x, z, 80, 53) + std::max(65 - segmentDistance(x, z, 760, 160, 300, 680),
                                                                  65 - segmentDistance(x, z, -760, -160, -300, -680));
        p.water = std::max(90 - o, stream);
        const double ridge = (o - 500) / 90;
        // A bowl 110 deep, a soft ridge 40 high centred on o = 500, and 16 more under water. The
        // centre is at about -126 and the ridge top at 40 where it is dry; the factor below
        // flattens the ends.
        p.height =
            (-110 * smooth01((430 - o) / 300) + 40 * std::exp(-ridge * ridge) - 16 * smooth01((p.water + 30) / 50)) *
            (1 - endsBlend(x));
        const double paint = (o - 500) / 70;
        p.weights[m0] = 1;
        p.weights[m1] = 1.5 * smooth01((300 - o) / 180);
        p.weights[m2] = 1.2 * std::exp(-paint * paint);
        p.weights[m3] = 1.5 * smooth01((stream + 80) / 70);
    };
    ambrel::MapDoc& d = b.doc;
    // Closes the neck to the lookout, whose half width of 70 matches the gap between the walls.
    // Gate and walls need the same position and angle.
    b.addObject("gate_soft", -460, 690, 0);
    b.addGateWalls(-460, 690, 0);
    // Stands about 80 from the stream's centre line, just outside its half width of 65. The facing
    // is at right angles to the stream, which runs along (460, -520), so a new course needs a new
    // angle.
    b.addObject("bridge", -590, -473, 48.5);
    ambrel::MapProp meteor;
    meteor.asset = "cinemas/demo01/meteor.mod";
    // The height is set by hand to suit the bowl, whose floor here is at about -108 before bumps.
    // It does not follow the shape, so a change of depth needs a new value.
    meteor.pos = {150, -100, -40};
    meteor.rot = {0, 0, 0};
    meteor.scale = 0.8;
    meteor.collide = true;
    meteor.ground = false;
    d.props.push_back(meteor);
    d.bigPieceX = 0;
    d.bigPieceZ = 0;
    d.pellets = {{"pr05", -1300, -700}, {"pb05", -1300, 650}, {"py10", -540, 830}, {"pr10", -200, -40}};
    d.pieces = {{0, -700, 420, ""}, {1, -420, -360, ""}, {3, -120, 160, ""}, {2, -400, 800, ""}};
    d.guards = {ambrel::MapGuard{"ruzidi", -150, 230, ambrel::Reaction{}}};
    b.addEnemy("ruzidi", -650, 380);
    b.addEnemy("napkid", -650, -600);
    b.addEnemy("kinoko", -880, -300);
    b.setupStory(
        {{"uf06", -700, 400}, {"uf08", -440, -380}, {"uf07", -400, 800}, {"uf02", -40, 170}, {"uf03", 800, -300}},
        {650, -380}, {-300, -150}, 2);
    b.scatterCover(
        weedModels, 40, 65, [&b](double x, double z) { return b.sample(x, z).edge < 90 && std::fabs(x) < 1000; }, 0.35);
    b.scatterCover(
        stoneModels, 22, 80,
        [](double x, double z) {
            const double o = std::hypot(x, 1.1 * z);
            // Keeps the stones on the ridge, which peaks at o = 500.
            return 420 < o && o < 600;
        },
        0.5);
    b.scatterCover(
        flowerModels, 14, 110, [&b](double x, double z) { return b.sample(x, z).edge > 150 && std::hypot(x, z) > 650; },
        0.25);
    b.scatterDecor({"calavera", "calavera_2", "tocon_ancho", "raiz_arco"}, 5, true, 0.8, 1.25);
    b.scatterDecor({"ramita", "helecho"}, 4, false, 0.8, 1.25);
    b.placeGens({"plnt:2", "plnt:4"}, 10, 160);
    d.brightness = 1.0;
    d.fog = 1.0;
    d.tint = {255, 245, 235};
    return b.finish();
}

ambrel::MapDoc fortress() {
    Builder b("Fortaleza", "stages/chal0.ini");
    const int m0 = b.addMaterial({"courses/practice/practice.mod", 14, 2});
    const int m1 = b.addMaterial({"courses/practice/practice.mod", 25, 1});
    const int m2 = b.addMaterial({"courses/stage2/cave.mod", 73, 0});
    const int m3 = b.addMaterial({"courses/stage1/forest.mod", 4, 0});
    b.shape = [m0, m1, m2, m3](double x, double z, Pt& p) {
        const double r = std::hypot(x, z);
        // The causeways along the x axis close the moat.
        const double k = smooth01((150 - std::fabs(z)) / 60);
        // The moat is a ring from r = 430 to r = 570, with its highest value of 70 at r = 500. On
        // a causeway k is 1 and the value becomes -100, which is dry.
        p.water = std::min(570 - r, r - 430) * (1 - k) - 100 * k;
        const double m = 150 * smooth01((440 - r) / 30);
        // The causeway climbs in a straight line from 0 at r = 900, so it is 75 high at r = 615.
        // The max with m keeps it from cutting under the edge of the fortress top.
        const double l = std::max(150 * std::max(0.0, (900 - r) / 570), m);
        p.height = m + (l - m) * k - 16 * smooth01((p.water + 40) / 40);
        p.weights[m0] = 1;
        p.weights[m1] = 2 * smooth01((450 - r) / 50);
        p.weights[m2] = smooth01((p.water + 90) / 80);
        p.weights[m3] = smooth01((950 - r) / 100) * k;
    };
    ambrel::MapDoc& d = b.doc;
    const auto arc = [](double cx, double cz, double radius, double from, double to, int segments, double height) {
        ambrel::MapWall w;
        w.arc = true;
        w.centerX = cx;
        w.centerZ = cz;
        w.radius = radius;
        w.from = from;
        w.to = to;
        w.segments = segments;
        w.thickness = 40;
        w.height = height;
        return w;
    };
    const auto segment = [](double ax, double az, double bx, double bz) {
        ambrel::MapWall w;
        w.ax = ax;
        w.az = az;
        w.bx = bx;
        w.bz = bz;
        w.thickness = 40;
        w.height = 240;
        return w;
    };
    d.walls.push_back(arc(0, 0, 405, -160, -20, 8, 120));
    b.addObject("key_door", -500, 0, 90);
    // These two walls leave 116 free for the door and run out to |z| = 220, past the causeway's
    // edge at 150 and into the moat, so there is no dry way round their ends.
    d.walls.push_back(segment(-500, -58, -500, -220));
    d.walls.push_back(segment(-500, 58, -500, 220));
    // The arc covers 280 degrees, since 410 is 50 past a full turn. The open 80 are centred on 90,
    // where gate_soft stands 120 from the centre; the key is at the centre itself.
    d.walls.push_back(arc(-900, -720, 120, 130, 410, 7, 90));
    b.addObject("gate_soft", -900, -600, 0);
    b.addObject("key", -900, -720, 0);
    b.addObject("ambrel", 0, 180, 0);
    d.walls.push_back(arc(-800, 680, 150, -162, 162, 10, 90));
    // Filled in by hand because addObject sets just kind, position and facing, while this object
    // also needs push and work values. It stands before the opening of the ring above, which
    // encloses the pellet at (-790, 680).
    ambrel::MapConstruction rock;
    rock.kind = "push_rock";
    rock.x = -990;
    rock.z = 680;
    rock.face = 90;
    rock.y = 0;
    rock.push = 135;
    rock.work = 2;
    rock.reaction = ambrel::Reaction{};
    d.objects.push_back(rock);
    d.bigPieceX = 0;
    d.bigPieceZ = -120;
    d.pellets = {{"pr05", -1300, -700}, {"pb05", -1300, 650}, {"py10", -790, 680}, {"pr10", -120, 220}};
    d.pieces = {{0, -700, 420, ""}, {4, -400, -300, ""}, {3, -220, -200, ""}, {1, -950, 200, ""}};
    d.guards = {ambrel::MapGuard{"ruzidi", -260, -260, ambrel::Reaction{}}};
    b.addEnemy("swallob", -800, -260);
    b.addEnemy("mizigen", -700, -470);
    b.addEnemy("palm", -560, 420);
    b.scatterCover(
        flowerModels, 14, 120, [](double x, double z) { return std::hypot(x, z) > 650; }, 0.25);
    b.scatterCover(
        stoneModels, 10, 130, [](double x, double z) { return std::hypot(x, z) < 380; }, 0.25);
    b.scatterCover(
        waterPlantModels, 14, 90,
        [](double x, double z) {
            const double r = std::hypot(x, z);
            // Both banks of the moat, clear of the causeways. With scatterCover's water limit of
            // -30 this leaves r up to 400 on the inside and from 600 on the outside.
            return 380 < r && r < 640 && std::fabs(z) > 180;
        },
        0.25);
    b.scatterDecor({"pila_piedra", "calavera", "tocon_mediano", "lata_pequena"}, 4, true, 0.8, 1.25);
    b.scatterDecor({"helecho", "ramita_hojas"}, 4, false, 0.8, 1.25);
    b.placeGens({"plnt:0", "plnt:4"}, 8, 160);
    d.brightness = 1.0;
    d.fog = 1.0;
    d.tint = {255, 255, 255};
    return b.finish();
}

}  // namespace am
