#include "tools/devodizo/content/easy_templates.h"

#include <algorithm>
#include <cmath>

#include "tools/devodizo/content/map_builder.h"

namespace am {

namespace {

ambrel::MapGuard guard(const char* enemy, double x, double z) { return {enemy, x, z, ambrel::Reaction{}}; }

double riverLine(double z) { return 140 * std::sin(z / 320); }

// Clear of the enclosure near the west base and of the walled corner with its gate.
bool clearOfRiverEnclosures(double x, double z) {
    return std::hypot(x + 760, z - 560) > 230 && std::hypot(x + 640, z + 690) > 190;
}

double lakeField(double x, double z) {
    const double r = std::hypot(x, z);
    return std::max({ellipseReach(x, z, 560, -560, 260, 170, 170), ellipseReach(x, z, -560, 560, 260, 170, 170),
                     std::min(r - 150, ellipseReach(x, z, 0, 0, 720, 440, 440))});
}

}  // namespace

ambrel::MapDoc meadow() {
    Builder b("Prado tranquilo", "stages/chal0.ini");
    const int grass = b.addMaterial({"courses/practice/practice.mod", 14, 2});
    const int path = b.addMaterial({"courses/stage1/forest.mod", 4, 0});
    b.shape = [grass, path](double x, double z, Pt& p) {
        p.height = 35 * std::cos(x / 420) * std::cos(z / 360) * (1 - endsBlend(x));
        const double d = std::fabs(z - 90 * std::sin(x / 500));
        const double on = smooth01((110 - d) / 60);
        p.weights[grass] = 1 - on;
        p.weights[path] = on;
    };
    ambrel::MapDoc& d = b.doc;
    d.pellets = {{"pr01", -1300, -700}, {"pb01", -1300, 650}, {"py05", -700, 500}};
    d.pieces = {{0, -900, -560, ""}, {1, -620, 380, ""}, {2, -300, -150, ""}};
    b.addEnemy("ruzidi", -450, 560);
    b.scatterCover(flowerModels, 26, 110, everywhere, 0.25);
    b.scatterCover(weedModels, 30, 70, everywhere, 0.25);
    b.scatterDecor6({"tocon_grande", "tocon_mediano", "tocon_bajo", "raiz_arco", "rama_curva", "lata_tumbada"}, true);
    b.scatterDecor6({"ramita", "ramita_hojas", "helecho", "helecho_2"}, false);
    b.placeGens({"plnt:4", "plnt:0", "plnt:2", "plnt:6"}, 12, 160);
    b.placeGens({"item:kusa"}, 3, 300);
    d.brightness = 1.05;
    d.fog = 1.0;
    d.tint = {255, 248, 235};
    return b.finish();
}

ambrel::MapDoc river() {
    Builder b("Río y puentes", "stages/chal0.ini");
    const int grassMat = b.addMaterial({"courses/laststage/garden.mod", 28, 2});
    const int bankMat = b.addMaterial({"courses/stage2/cave.mod", 73, 0});
    const int bridgeMat = b.addMaterial({"courses/stage1/forest.mod", 4, 0});
    b.shape = [grassMat, bankMat, bridgeMat](double x, double z, Pt& p) {
        // Narrow at the bridge (z = -520) and the long bridge (z = 160), and at their mirrors.
        const double a = smooth01((170 - std::fabs(z + 520)) / 120);
        const double bb = smooth01((170 - std::fabs(z - 520)) / 120);
        const double c = smooth01((170 - std::fabs(z + 160)) / 120);
        const double dd = smooth01((170 - std::fabs(z - 160)) / 120);
        const double t = 170 - 100 * std::max(a, bb) - 35 * std::max(c, dd);
        const double q = std::fabs(x - riverLine(z));
        p.water = t - q;
        p.height = -18 * smooth01((t + 90 - q) / 140);
        const double bank = smooth01((t + 130 - q) / 120);
        const double grass = 1 - bank;
        const double near = smooth01((90 - std::fabs(z - 520)) / 50) + smooth01((90 - std::fabs(z + 520)) / 50);
        p.weights[grassMat] = grass;
        p.weights[bankMat] = bank;
        p.weights[bridgeMat] = near < 1 ? grass * near : grass;
    };
    ambrel::MapDoc& d = b.doc;
    b.addObject("bridge", riverLine(-520) - 85, -520, 90);
    b.addObject("bridge_long", riverLine(160) - 150, 160, 90);
    ambrel::MapWall enclosure;
    enclosure.arc = true;
    enclosure.centerX = -760;
    enclosure.centerZ = 560;
    enclosure.radius = 190;
    enclosure.from = -162;
    enclosure.to = 162;
    enclosure.segments = 10;
    enclosure.thickness = 40;
    enclosure.height = 90;
    d.walls.push_back(enclosure);
    ambrel::MapConstruction rock;
    rock.kind = "push_rock";
    rock.x = -990;
    rock.z = 560;
    rock.face = 90;
    rock.y = 0;
    rock.push = 171;
    rock.work = 2;
    rock.reaction = ambrel::Reaction{};
    d.objects.push_back(rock);
    ambrel::MapWall corner = enclosure;
    corner.centerX = -640;
    corner.centerZ = -690;
    corner.radius = 150;
    corner.from = 130;
    corner.to = 410;
    corner.segments = 9;
    d.walls.push_back(corner);
    b.addObject("gate_soft", -640, -540, 0);
    // The ways out of the enclosure past the rock and of the corner through its gate: both openings
    // are narrower than the route lattice sees, so without a link of their own what lies inside
    // cannot be carried home.
    d.links = {{{-760, 0, 560}, {-1050, 0, 560}}, {{-640, 0, -690}, {-640, 0, -420}}};
    d.pellets = {{"pr05", -1300, -700}, {"pb10", -260, 640}, {"py10", -740, 560}};
    d.pieces = {{0, 520, -300, ""}, {1, -640, -700, ""}, {4, riverLine(700) + 60, 700, ""}};
    d.guards = {guard("ruzidi", 380, -520)};
    b.addEnemy("ruzidi", -460, 300);
    b.scatterCover(
        waterPlantModels, 24, 90,
        [](double x, double z) { return std::fabs(x - riverLine(z)) < 300 && clearOfRiverEnclosures(x, z); }, 0.25);
    b.scatterCover(
        weedModels, 22, 80,
        [](double x, double z) { return std::fabs(x - riverLine(z)) > 350 && clearOfRiverEnclosures(x, z); }, 0.25);
    b.scatterDecor({"calavera", "calavera_2", "lata_pequena", "tocon_bajo", "raiz_arco"}, 5, true, 0.8, 1.25);
    b.scatterDecor({"helecho", "ramita"}, 4, false, 0.8, 1.25);
    b.placeGens({"plnt:7", "plnt:3", "plnt:0"}, 10, 160);
    d.brightness = 1.0;
    d.fog = 1.2;
    d.tint = {240, 250, 255};
    return b.finish();
}

ambrel::MapDoc mushrooms() {
    Builder b("Bosque de setas", "stages/chal2.ini");
    const int floorMat = b.addMaterial({"courses/stage1/forest.mod", 0, 2});
    const int hollowMat = b.addMaterial({"courses/stage2/cave.mod", 20, 4});
    const int topMat = b.addMaterial({"courses/stage3/yakusima.mod", 15, 2});
    b.shape = [floorMat, hollowMat, topMat](double x, double z, Pt& p) {
        const double r = std::hypot(x, z);
        const double f = std::max(smooth01((260 - r) / 100), endsBlend(x));
        p.height = (1 - f) * (70 * std::sin(x / 300) * std::sin(z / 260) + 30 * std::cos((x + z) / 210));
        p.weights[floorMat] = 0.7;
        p.weights[hollowMat] = smooth01((10 - p.height) / 50);
        p.weights[topMat] = smooth01((p.height - 30) / 40);
    };
    ambrel::MapDoc& d = b.doc;
    d.pellets = {{"pr05", -1300, -700}, {"pb05", -1300, 650}, {"py10", -420, -620}};
    d.pieces = {{0, -760, 600, ""}, {1, -520, -300, ""}, {3, -260, 520, ""}};
    d.guards = {guard("ruzidi", -200, 560)};
    b.addEnemy("kinoko", -380, 0);
    b.addEnemy("collec", -650, -620);
    b.addEnemy("hollec", -820, -700);
    b.addEnemy("qurione", -600, 200);
    b.scatterCover(mushroomModels, 40, 80, everywhere, 0.25);
    b.scatterCover({"objects/weeds/stone1.mod", "objects/weeds/stone2.mod"}, 10, 140, everywhere, 0.25);
    b.scatterDecor({"tocon_ancho", "tocon_grande", "raiz_arco", "tronco_y", "rama_curva", "ramas_cruzadas"}, 7, true,
                   0.8, 1.25);
    b.scatterDecor6({"ramita_alta", "ramita_hojas", "helecho"}, false);
    b.placeGens({"plnt:10", "plnt:11", "plnt:1"}, 12, 160);
    d.brightness = 0.8;
    d.fog = 0.6;
    d.tint = {220, 230, 255};
    return b.finish();
}

ambrel::MapDoc lakes() {
    Builder b("Lagos azules", "stages/chal3.ini");
    const int landMat = b.addMaterial({"courses/stage3/yakusima.mod", 15, 2});
    const int shoreMat = b.addMaterial({"courses/stage2/cave.mod", 73, 0});
    const int baseMat = b.addMaterial({"courses/practice/practice.mod", 14, 2});
    b.shape = [landMat, shoreMat, baseMat](double x, double z, Pt& p) {
        const double w = lakeField(x, z);
        p.water = w;
        p.height = -14 * smooth01((w + 90) / 90);
        const double m = smooth01((w + 120) / 100);
        p.weights[landMat] = 1 - m;
        p.weights[shoreMat] = m;
        p.weights[baseMat] = endsBlend(x);
    };
    ambrel::MapDoc& d = b.doc;
    d.pellets = {{"pb05", -1300, -700}, {"pb10", -1300, 650}, {"pr05", 0, 60}, {"py05", -880, -240}};
    d.bigPieceX = 0;
    d.bigPieceZ = -60;
    d.pieces = {{4, -380, 120, ""}, {4, -560, 560, ""}, {0, -860, 300, ""}};
    b.addEnemy("frow", -700, -420);
    b.addEnemy("namazu", -300, -220);
    b.addEnemy("otama", -520, 600);
    b.addEnemy("frog", -200, 700);
    b.scatterCover(
        waterPlantModels, 40, 75, [](double x, double z) { return lakeField(x, z) > -160; }, 0.25);
    b.scatterCover(
        weedModels, 14, 90, [](double x, double z) { return lakeField(x, z) < -200; }, 0.25);
    b.scatterDecor({"botella", "jarra", "calavera", "tapa_oxidada"}, 5, true, 0.8, 1.25);
    b.scatterDecor({"helecho_2"}, 3, false, 0.8, 1.25);
    b.placeGens({"plnt:7", "plnt:3", "plnt:9"}, 12, 160);
    d.brightness = 1.0;
    d.fog = 1.3;
    d.tint = {235, 245, 255};
    return b.finish();
}

}  // namespace am
