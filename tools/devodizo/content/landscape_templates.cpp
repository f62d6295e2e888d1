#include "tools/devodizo/content/landscape_templates.h"

#include <algorithm>
#include <cmath>

#include "tools/devodizo/content/map_builder.h"

namespace am {

namespace {

// From the lower level (a at or below 0) up to the upper one (a from 1 on).
double levelRamp(double a) { return a <= 0 ? 130 : (a < 1 ? 130 + 130 * a : 260); }

double plateauHeight(double x, double z) {
    const double p1 = noise(x, z, 210, 31);
    const double p2 = noise(x, z, 140, 37);
    const double lower =
        130 * smooth01((std::min(640 + 55 * p1 - std::fabs(z), 820 + 55 * p1 - std::fabs(x)) + 30) / 50);
    const double upper =
        260 * smooth01((std::min(300 + 35 * p2 - std::fabs(z), 360 + 35 * p2 - std::fabs(x)) + 30) / 50);
    double h = std::max(lower, upper);
    if (std::fabs(z + 460) < 90) {
        if (780 < x && x < 1150) {
            const double m = std::min(1.0, (1130 - x) / 330);
            if (m > 0) h = std::max(h, 130 * m);
        }
        return h;
    }
    if (std::fabs(z - 160) < 90 && x > 330) {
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

double islandLand(double x, double z) {
    return std::max({pathReach(x, z, {{-1080, 445}, {-880, 470}, {-700, 430}}, 55),
                     pathReach(x, z, {{-1080, -445}, {-860, -470}, {-640, -430}}, 55),
                     pathReach(x, z, {{-700, 430}, {-560, 300}, {-420, 160}}, 50),
                     ellipseReach(x, z, -230, -620, 120, 100, 100), ellipseReach(x, z, 0, 0, 165, 165, 165),
                     ellipseReach(x, z, -420, 160, 140, 140, 140), ellipseReach(x, z, -640, -430, 180, 160, 160),
                     ellipseReach(x, z, -700, 430, 200, 170, 170)});
}

double tunnels(double x, double z) {
    return std::max({pathReach(x, z, {{-1150, 445}, {-960, 400}, {-780, 420}}, 95),
                     pathReach(x, z, {{-1150, 0}, {-980, 150}, {-780, 420}}, 90),
                     pathReach(x, z, {{-980, 150}, {-980, -150}, {-760, -420}}, 85),
                     pathReach(x, z, {{-1150, -445}, {-940, -520}, {-760, -420}}, 95),
                     pathReach(x, z, {{-780, 420}, {-520, 560}, {-300, 430}, {-190, 170}}, 95),
                     pathReach(x, z, {{-760, -420}, {-520, -300}, {-380, -130}, {-230, -60}}, 95),
                     pathReach(x, z, {{-520, 560}, {-260, 720}, {60, 700}, {200, 500}, {150, 230}}, 80)});
}

double caves(double x, double z) {
    return std::max({tunnels(x, z), pathReach(x, z, {{-760, -420}, {-560, -700}}, 70),
                     ellipseReach(x, z, -560, -700, 120, 110, 110), ellipseReach(x, z, -760, -420, 190, 170, 170),
                     ellipseReach(x, z, -780, 420, 200, 170, 170), ellipseReach(x, z, 0, 0, 380, 260, 260)});
}

}  // namespace

ambrel::MapDoc volcano() {
    Builder b("Volcán", "stages/chal4.ini");
    const int ash = b.addMaterial({"courses/laststage/garden.mod", 32, 0});
    const int slope = b.addMaterial({"courses/stage2/cave.mod", 20, 4});
    const int rock = b.addMaterial({"courses/stage2/cave.mod", 13, 1});
    const int base = b.addMaterial({"courses/practice/practice.mod", 14, 2});
    b.shape = [ash, slope, rock, base](double x, double z, Pt& p) {
        const double r = std::hypot(x, z);
        double c = 0;
        if (r < 150) {
            c = 110;
        } else if (r < 260) {
            c = 110 + 180 * smooth01((r - 150) / 110);
        } else if (r < 960) {
            c = 290 * (1 - (r - 260) / 700);
        }
        // The road cut along the x axis into the crater.
        const double g = smooth01((170 - std::fabs(z)) / 60);
        const double road = 110 + 0.4 * (std::fabs(x) - 150);
        const double l = r < 150 ? 110 : std::min(road, c);
        p.height = (c + (l - c) * g) * (1 - endsBlend(x));
        p.weights[ash] = 1;
        p.weights[slope] = 0.8 * smooth01((r - 500) / 260);
        p.weights[rock] = (1 - g) * smooth01((280 - r) / 80);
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
        const double slope = std::max(std::fabs(plateauHeight(x + 30, z) - plateauHeight(x - 30, z)),
                                      std::fabs(plateauHeight(x, z + 30) - plateauHeight(x, z - 30)));
        p.height = h;
        p.weights[plain] = smooth01((40 - h) / 40);
        p.weights[lowerMat] = h < 120 ? smooth01((h - 60) / 60) : smooth01((220 - h) / 60);
        p.weights[upperMat] = smooth01((h - 200) / 50);
        p.weights[cliff] = 3 * smooth01((slope - 25) / 35);
    };
    ambrel::MapDoc& d = b.doc;
    d.bigPieceX = 0;
    d.bigPieceZ = 0;
    d.pellets = {{"py05", -1300, -700}, {"py10", -600, 300}, {"pr05", -1300, 650}, {"py20", -180, 200}};
    d.pieces = {{0, -650, -480, ""}, {1, -260, -220, ""}, {2, -900, -200, ""}};
    b.addObject("gate_bomb", -330, -160, 90);
    b.addEnemy("kabekuiA", -560, 420);
    b.addEnemy("kabekuiB", -300, 520);
    b.addEnemy("mar", -150, -80);
    b.scatterCover(stoneModels, 18, 110, everywhere, 0.25);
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
        const double l = std::max(islandLand(x, z), islandLand(-x, -z));
        const double g = l + 18 * noise(x, z, 90, 37);
        const double outer =
            std::max(30 * noise(x, z, 200, 31) + ellipseReach(x, z, 0, 0, 1050, 780, 600), std::fabs(x) - 1060);
        p.edge = std::max(g, outer);
        p.water = std::min(1020 - std::fabs(x), -g);
        p.height = 18 * smooth01((g - 20) / 100) - 24 * smooth01((p.water + 10) / 50);
        p.weights[land] = 1;
        p.weights[shore] = 2 * smooth01((60 - g) / 60);
        p.weights[top] = smooth01((g - 60) / 80);
        p.weights[base] = 2 * endsBlend(x);
    };
    ambrel::MapDoc& d = b.doc;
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
        const double g = std::max(caves(x, z), caves(-x, -z)) + 30 * noise(x, z, 120, 23);
        // Ground only in the caves and at the ends; everything else is a hole.
        p.edge = std::max(g, std::fabs(x) - 1060);
        p.water = ellipseReach(x, z, 0, 0, 250, 140, 140);
        p.height = -90 * smooth01((520 - std::sqrt(x * x + (1.45 * z) * (1.45 * z))) / 230) -
                   18 * smooth01((p.water + 50) / 70);
        p.weights[floorMat] = 1;
        p.weights[wetMat] = 2 * smooth01((p.water + 120) / 100) +
                            std::max(smooth01((tunnels(-x, -z) - 30) / 50), smooth01((tunnels(x, z) - 30) / 50));
        p.weights[wallMat] = 1.5 * smooth01((60 - p.edge) / 45) * (1 - endsBlend(x));
        p.weights[base] = endsBlend(x);
    };
    ambrel::MapDoc& d = b.doc;
    d.routeStep = 100;
    b.addObject("gate_hard", -660, -560, 145);
    b.addGateWalls(-660, -560, 145);
    d.bigPieceX = 0;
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

}  // namespace am
