/*
 * Holds the fixed table of map templates and hands it out as one shared list. Each record pairs
 * Spanish display texts with a pointer to the function that builds the document, so listing the
 * templates builds nothing; that work starts when a caller invokes build. The data folder set here
 * is global state shared with the placement code, so it has to be in place before a build that
 * reads the catalogue from it.
 */
#include "tools/devodizo/content/map_templates.h"

#include "tools/devodizo/content/dew_hollow.h"
#include "tools/devodizo/content/easy_templates.h"
#include "tools/devodizo/content/landscape_templates.h"
#include "tools/devodizo/content/map_builder.h"

namespace am {

namespace {

// A null build slot: that template's builder is not in place yet.
const MapTemplate kTemplates[] = {
    {"glades", "Claros del bosque",
     "Senderos entre claros, un mirador en alto y una charca. Listo para VS, solo y coop.", forestGlades, false, 1},
    {"caves", "Grutas profundas", "Túneles y cámaras, un lago subterráneo y un rincón tras una puerta de piedra.",
     deepCaves, false, 1},
    {"islands", "Archipiélago del manantial",
     "Islas en un gran lago: calzadas, un puente al centro y mucho para los azules.", springIslands, false, 1},
    {"terraces", "Jardín en terrazas",
     "Cuatro alturas en anillos con rampas en espiral, agujeros y la cima tras una puerta.", gardenTerraces, false, 1},
    {"crater", "Cráter del impacto", "Un cráter con su charca, un arroyo con puente y un rincón escondido.",
     impactCrater, false, 1},
    {"meadow", "Prado tranquilo", "Sencillo: colinas suaves, flores y lo justo para jugar.", meadow, true, 1},
    {"river", "Río y puentes", "Un río que solo cruzan los azules o los puentes que se construyen.", river, true, 1},
    {"mushrooms", "Bosque de setas", "Colinas oscuras con Sporecaps, Crumblers y setas.", mushrooms, true, 1},
    {"lakes", "Lagos azules", "Agua por todas partes: piezas sumergidas y bichos de charca.", lakes, true, 1},
    {"volcano", "Volcán", "Fuego: un cráter con géiseres y Gustboars. Los rojos mandan.", volcano, false, 1},
    {"plateaus", "Mesetas amarillas", "Tres alturas, acantilados y puertas de roca negra: lanza amarillos.", plateaus,
     false, 1},
    {"fortress", "Fortaleza", "De todo: foso, calzadas, llaves, puertas con cerradura, ámbrel y murallas.", fortress,
     false, 1},
    {"dew", "Hondonada del Rocío",
     "Misión de un día: consigue 9 de las 10 piezas. Rojos, amarillos y azules, atajos y un jefe al final.", dewHollow,
     false, 2},
};

}  // namespace

// Copies the whole table on the first call, so a new row in kTemplates needs no count updated
// here. The table holds std::string members that are constructed during static initialisation, so
// the first call must not come from a static initialiser in another source file.
const std::vector<MapTemplate>& templateList() {
    // A function-local static: its first initialisation is safe against concurrent callers.
    static const std::vector<MapTemplate> list(std::begin(kTemplates), std::end(kTemplates));
    return list;
}

// A plain assignment without a lock, so it must not overlap a build reading the string on another
// thread.
void setTemplateDataDir(const std::string& path) { templateDataDir = path; }

}  // namespace am
