#include "tools/devodizo/content/gen_description.h"

#include <cstdio>
#include <string>

#include "maplib/document/catalogues.h"
#include "maplib/document/text_table.h"

namespace am {

namespace {

// Labels made with a number are cut to what the editor's label fields hold.
constexpr std::size_t kLabelLimit = 63;
// The enemy catalogue's mark for "no such number": bosses carry it as their enemy number and
// ordinary enemies as their boss number, so no generator's number is matched against it.
constexpr std::int32_t kNoCatalogueNumber = -1;

struct NumberedRow {
    std::int32_t number;
    const char* label;
    const char* model;
};

constexpr NumberedRow kBosses[] = {
    {6, "Emperador Grumlord (jefe)", "bosses/kingback/kingback.mod"},
    {7, "Núcleo", "bosses/nucleus/nucleus.mod"},
    {8, "Núcleo", "bosses/core/core.mod"},
    {9, "Picaplumas (jefe)", "bosses/snake/snake.mod"},
    {10, "Géiser de agua", "bosses/mizu/mizu.mod"},
    {11, "Géiser de fuego", "tekis/hibaA/hibaA.mod"},
};

struct PlantRow {
    const char* label;
    const char* id;
};

constexpr PlantRow kPlants[] = {
    {"Trébol", "clover"},
    {"Planta rastrera", "chidome"},
    {"Brote", "hutaba"},
    {"Espiga", "ine"},
    {"Diente de león", "tanpopo"},
    {"Flor azul grande", "ooinu_l"},
    {"Flor azul pequeña", "ooinu_s"},
    {"Planta de agua", "mizukusa"},
    {"Alga grande", "wakame_l"},
    {"Alga pequeña", "wakame_s"},
    {"Setas", "kinokolt"},
    {"Moscas", "hae"},
};

struct ItemRow {
    const char* name;
    const char* label;
    const char* model;
};

constexpr ItemRow kItems[] = {
    {"bomb gen", "Rocas bomba", "objects/bomb/bomb.mod"},
    {"bomb", "Roca bomba", "objects/bomb/bomb.mod"},
    {"grassgen", "Hierbas", "objects/weeds/weed1.mod"},
    {"kusa", "Hierba que se arranca", "objects/weeds/weed1.mod"},
    {"rockgen", "Piedras", "objects/weeds/stone2.mod"},
    {"weeds", "Hierbajos", "objects/weeds/weed1.mod"},
    {"sluice soft", "Puerta de papel", "objects/gate/gt_soft.mod"},
    {"sluice hard", "Puerta de piedra", "objects/gate/gt_hard.mod"},
    {"sluice bombhard", "Puerta de roca negra", "objects/gate/gt_hard.mod"},
    {"sluice bomb", "Puerta de roca", "objects/gate/gt_hard.mod"},
    {"water", "Ámbrel", "objects/water/water.mod"},
};

std::string cutLabel(std::string text) {
    if (text.size() > kLabelLimit) text.resize(kLabelLimit);
    return text;
}

std::string numbered(const char* word, std::int32_t n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d", ambrel::tr(word), static_cast<int>(n));
    return cutLabel(buf);
}

bool describePellet(const std::string& p, ambrel::CourseGen& gen) {
    if (p.size() != 4 || p[0] != 'p') return false;
    const char* colour = p[1] == 'b' ? "azul" : p[1] == 'y' ? "amarilla" : "roja";
    int value = 0;
    for (std::size_t i = 2; i < p.size() && p[i] >= '0' && p[i] <= '9'; ++i) value = value * 10 + (p[i] - '0');
    char buf[96];
    std::snprintf(buf, sizeof buf, ambrel::tr("Pastilla %s de %d"), ambrel::tr(colour), value);
    gen.label = cutLabel(buf);
    gen.model = value >= 20   ? "objects/pellets/white4.mod"
                : value >= 10 ? "objects/pellets/white3.mod"
                : value >= 5  ? "objects/pellets/white2.mod"
                              : "objects/pellets/white1.mod";
    return true;
}

}  // namespace

bool describeGenObject(const ambrel::GenRecord& generator, ambrel::CourseGen& gen) {
    const std::string kind = ambrel::hex32(generator.object.kind);
    const std::int32_t n = generator.object.value;
    const std::string& name = generator.object.text;
    if (kind == "teki") {
        for (const ambrel::EnemyInfo& e : ambrel::enemyCatalog()) {
            if (e.enemyType != kNoCatalogueNumber && e.enemyType == n) {
                gen.label = ambrel::tr(e.name);
                gen.model = e.model;
                return true;
            }
        }
        gen.label = numbered("Enemigo", n);
        return true;
    }
    if (kind == "boss") {
        for (const ambrel::EnemyInfo& e : ambrel::enemyCatalog()) {
            if (e.bossType != kNoCatalogueNumber && e.bossType == n) {
                gen.label = ambrel::tr(e.name);
                gen.model = e.model;
                return true;
            }
        }
        for (const NumberedRow& row : kBosses) {
            if (row.number == n) {
                gen.label = ambrel::tr(row.label);
                gen.model = row.model;
                return true;
            }
        }
        gen.label = ambrel::tr("Jefe");
        return true;
    }
    if (kind == "plnt") {
        if (n >= 0 && n < static_cast<std::int32_t>(std::size(kPlants))) {
            gen.label = ambrel::tr(kPlants[n].label);
            gen.model = std::string("objects/plants/") + kPlants[n].id + ".mod";
        } else {
            gen.label = ambrel::tr("Planta");
        }
        return true;
    }
    if (kind == "pelt") return describePellet(ambrel::hex32(generator.object.itemId), gen);
    if (kind == "budl") {
        gen.label = ambrel::tr("Budlet salvajes");
        gen.model = "budls/redModel.mod";
        return true;
    }
    if (kind == "work") {
        if (name.find("bridge") != std::string::npos) {
            gen.label = ambrel::tr("Puente");
            gen.model = "objects/bridge/brd_test.mod";
        } else {
            gen.label = ambrel::tr("Bloque que se empuja");
            gen.model = "objects/hinderrock/cube10.mod";
        }
        return true;
    }
    if (kind == "item") {
        for (const ItemRow& row : kItems) {
            if (name == row.name) {
                gen.label = ambrel::tr(row.label);
                gen.model = row.model;
                return true;
            }
        }
        // The goal and the ship have their own elements in a map.
        if (name == "goal" || name == "ufo") return false;
        gen.label = name;
        return true;
    }
    return false;
}

}  // namespace am
