#include "tools/devodizo/content/impact_arena.h"

#include <cmath>

namespace am {

namespace {

// Positive inside the two ponds north and south of the centre, except on their islands.
double ponds(double x, double z) {
    constexpr double kPondZ = 640;
    constexpr double kIsland = 75;
    const double north = std::min(std::hypot(x, z - kPondZ) - kIsland, ellipseReach(x, z, 0, kPondZ, 280, 170, 170));
    const double south = std::min(std::hypot(x, z + kPondZ) - kIsland, ellipseReach(x, z, 0, -kPondZ, 280, 170, 170));
    return std::max(north, south);
}

void arenaShape(double x, double z, Pt& p) {
    const double r = std::hypot(x, z);
    p.water = ponds(x, z);
    p.height = 22 * std::cos(x / 380) * std::cos(z / 300) * smooth01((r - 300) / 220) *
                   (1 - smooth01((std::fabs(x) - 1000) / 150)) -
               20 * smooth01((p.water + 30) / 55);
    p.weights[0] = 1;
    p.weights[1] = 0.8 * smooth01((std::fabs(z) - 120) / 240);
    p.weights[3] = 2 * smooth01((p.water + 90) / 85);
    p.weights[2] = 1.2 * smooth01((300 - r) / 70);
}

ambrel::MapWall segment(double ax, double az, double bx, double bz, double thickness) {
    ambrel::MapWall w;
    w.ax = ax;
    w.az = az;
    w.bx = bx;
    w.bz = bz;
    w.thickness = thickness;
    w.height = 150;
    return w;
}

ambrel::MapWall arc(double from, double to) {
    ambrel::MapWall w;
    w.arc = true;
    w.centerX = 0;
    w.centerZ = 0;
    w.radius = 260;
    w.from = from;
    w.to = to;
    w.segments = 3;
    w.thickness = 30;
    w.height = 100;
    return w;
}

}  // namespace

Builder impactArenaBuilder() {
    Builder b("Vevoza Vaduv", "stages/chal0.ini");
    b.doc.name = "Vevoza Vaduv";
    b.addMaterial({"courses/practice/practice.mod", 14, 2});
    b.addMaterial({"courses/stage3/yakusima.mod", 15, 2});
    b.addMaterial({"courses/practice/practice.mod", 22, 1});
    b.addMaterial({"courses/stage2/cave.mod", 73, 0});
    b.shape = arenaShape;

    ambrel::MapDoc& d = b.doc;
    // The barrier line with gaps at the gate and the passes, short walls and two low arcs.
    d.walls = {segment(-1150, -900, -1150, -560, 40),
               segment(-1150, -330, -1150, -110, 40),
               segment(-1150, 110, -1150, 330, 40),
               segment(-1150, 560, -1150, 900, 40),
               segment(-725, -230, -575, -230, 110),
               segment(-725, 230, -575, 230, 110),
               segment(-325, -470, -175, -470, 110),
               arc(20, 70),
               arc(110, 160)};
    d.barrierX = {-1150, 1150};
    d.passes = {{-1150, 0}, {1150, 0}, {-1150, -445}, {-1150, 445}, {1150, -445}, {1150, 445}};
    d.pellets = {
        {"pr01", -1300, -700}, {"pb01", -1300, 650}, {"pr05", -500, 600}, {"pb05", 180, -640}, {"py05", 0, -330}};
    d.pieces = {{0, -1000, -720, ""}, {1, -760, 380, ""}, {2, -880, 0, ""}, {3, -440, -360, ""}, {4, 0, -640, ""}};
    d.guards = {ambrel::MapGuard{"ruzidi", -330, -440, ambrel::Reaction{}}};
    d.bigPieceX = 0;
    d.bigPieceZ = 0;

    b.scatterDecor6({"tocon_grande", "tocon_mediano", "tocon_bajo", "raiz_arco", "lata_tumbada", "calavera"}, true);
    b.scatterDecor6({"ramita", "ramita_hojas", "helecho", "helecho_2"}, false);
    b.scatterCover(flowerModels, 22, 110, everywhere, 0.25);
    b.scatterCover(weedModels, 26, 70, everywhere, 0.25);
    b.scatterCover(
        waterPlantModels, 12, 70,
        [](double x, double z) {
            const double p = ponds(x, z);
            return -90 < p && p < -10;
        },
        0.25);

    d.brightness = 1.0;
    d.fog = 1.1;
    d.tint = {255, 250, 240};
    return b;
}

ambrel::MapDoc impactArena() {
    // The arena never depends on the installed game data.
    const std::string kept = templateDataDir;
    templateDataDir.clear();
    Builder b = impactArenaBuilder();
    ambrel::MapDoc doc = b.finish();
    templateDataDir = kept;
    return doc;
}

}  // namespace am
