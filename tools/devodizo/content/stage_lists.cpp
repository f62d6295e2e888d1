/*
 * Fixed tables of stages and of pieces to cut out of course models, with lookup helpers over them.
 * The accessors return views of constant arrays, so nothing is copied, and the spans and pointers
 * stay valid for the whole run. The placement catalogue visits the stage folders in row order,
 * story rows first.
 */
#include "tools/devodizo/content/stage_lists.h"

#include "maplib/gameformats/cut_id.h"

namespace am {

namespace {

// The folder column must keep its trailing slash, because the placement catalogue appends file
// names straight to it. Row order matters there as well: between equally scored generators the
// earlier stage wins.
constexpr StageRef kStoryStages[] = {
    {"stages/practice.ini", "stages/practice/", "Zona del Impacto"},
    {"stages/stage1.ini", "stages/stage1/", "Bosque de la Esperanza"},
    {"stages/stage2.ini", "stages/stage2/", "El Ombligo del Bosque"},
    {"stages/stage3.ini", "stages/stage3/", "La Fuente Lejana"},
    {"stages/last.ini", "stages/last/", "La Prueba Final"},
};

// The display names repeat those of the story table, so a stage has to be told apart by its paths.
constexpr StageRef kChallengeStages[] = {
    {"stages/chal0.ini", "stages/chal0/", "Zona del Impacto"},
    {"stages/chal1.ini", "stages/chal1/", "Bosque de la Esperanza"},
    {"stages/chal2.ini", "stages/chal2/", "El Ombligo del Bosque"},
    {"stages/chal3.ini", "stages/chal3/", "La Fuente Lejana"},
    {"stages/chal4.ini", "stages/chal4/", "La Prueba Final"},
};

constexpr const char* kForest = "courses/stage1/forest.mod";
constexpr const char* kPractice = "courses/practice/practice.mod";
constexpr const char* kCave = "courses/stage2/cave.mod";
constexpr const char* kYakusima = "courses/stage3/yakusima.mod";
constexpr const char* kGarden = "courses/laststage/garden.mod";

// The two triples are the lower and upper corners of the box to cut, lower value first on each
// axis. For lata_tumbada the box measures 109 by 116 by 162: -622 + 731, 33 + 83 and 3118 - 2956.
constexpr CutoutPiece kCutouts[] = {
    {"lata_tumbada", "Lata tumbada", kForest, {-731, -83, 2956}, {-622, 33, 3118}, 1},
    {"lata_abierta", "Lata abierta", kForest, {-1551, -61, 2372}, {-1419, 43, 2523}, 1},
    {"lata_pequena", "Lata pequeña", kForest, {793, -64, 1094}, {912, 33, 1211}, 1},
    {"tocon_grande", "Tocón grande", kForest, {1004, 27, 2282}, {1254, 180, 2534}, 1},
    {"tocon_ancho", "Tocón ancho", kForest, {-1978, 35, 2579}, {-1718, 178, 2817}, 1},
    {"tocon_mediano", "Tocón", kForest, {-1133, 28, 101}, {-947, 188, 274}, 1},
    {"tocon_bajo", "Tocón bajo", kForest, {572, 48, 494}, {704, 123, 619}, 1},
    {"ramita_alta", "Ramita alta", kForest, {783, 39, 240}, {952, 630, 418}, 0},
    {"ramita", "Ramita", kForest, {327, 11, 1253}, {398, 300, 1344}, 0},
    {"ramita_hojas", "Ramita con hojas", kForest, {66, 65, 613}, {137, 354, 704}, 0},
    {"raiz_arco", "Raíz en arco", kForest, {-1231, 25, 1646}, {-940, 103, 1752}, 1},
    {"tronco_y", "Rama en Y", kForest, {454, 36, 1564}, {688, 144, 1878}, 1},
    {"rama_curva", "Rama curva", kForest, {-775, -34, 2146}, {-146, 45, 2478}, 1},
    {"ramas_cruzadas", "Ramas cruzadas", kForest, {-1077, 54, 3141}, {-991, 112, 3199}, 1},
    {"helecho", "Helecho", kPractice, {-259, -7, 192}, {-3, 132, 422}, 0},
    {"helecho_2", "Helecho abierto", kPractice, {-277, -4, 130}, {-32, 93, 375}, 0},
    {"botella", "Botella", kCave, {-1200, -170, 2113}, {-1102, -34, 2183}, 1},
    {"jarra", "Jarra de cristal", kCave, {-1211, -228, 2110}, {-1130, -160, 2179}, 1},
    {"tapa_oxidada", "Chapa oxidada", kCave, {-741, -179, 2642}, {-603, -112, 2765}, 1},
    {"pila_piedra", "Pila de piedra", kCave, {-2097, -396, -1025}, {-1450, -27, -556}, 1},
    {"calavera", "Roca calavera", kYakusima, {1458, -60, 1475}, {1551, 22, 1577}, 1},
    {"calavera_2", "Roca calavera alargada", kYakusima, {-738, -55, -2659}, {-638, 25, -2567}, 1},
    {"tuberia", "Tubería", kGarden, {-682, 52, 1258}, {-622, 135, 1343}, 1},
};

}  // namespace

std::span<const StageRef> storyStages() { return kStoryStages; }

std::span<const StageRef> challengeStages() { return kChallengeStages; }

std::span<const CutoutPiece> cutoutCatalog() { return kCutouts; }

// Returns the first row whose id matches exactly, so ids must stay unique; an unknown id gives
// null, which callers have to check.
const CutoutPiece* findCutout(const std::string& id) {
    if (id.empty()) return nullptr;
    for (const CutoutPiece& piece : kCutouts) {
        if (id == piece.id) return &piece;
    }
    return nullptr;
}

// Of the row, only the model path and the two corners feed the asset id. Renaming a piece
// therefore leaves its asset id as it was, whereas moving a corner hands makeCutId different
// input.
std::string cutoutAssetId(const CutoutPiece& piece) {
    const ambrel::Vec3 lo{piece.boxMin[0], piece.boxMin[1], piece.boxMin[2]};
    const ambrel::Vec3 hi{piece.boxMax[0], piece.boxMax[1], piece.boxMax[2]};
    return ambrel::makeCutId(piece.source, lo, hi, true);
}

}  // namespace am
