/*
 * Builds one fixed solo map in code, starting from the starter map and replacing its contents. The
 * terrain comes from base64 text: decodePieces turns it into bytes, heights are read as 16-bit
 * values, and water and materials pass through expandRuns to one byte per vertex. Materials are
 * then split into one smoothed mask per palette entry. Decorations, enemies, objects, links and
 * the story with its triggers follow, and several of these refer to each other by position in a
 * list or by coordinates, so they have to be changed together.
 */
#include "tools/devodizo/content/dew_hollow.h"

#include <algorithm>
#include <cstring>

#include "maplib/document/starter_map.h"
#include "maplib/document/text_table.h"
#include "tools/devodizo/content/dew_hollow_data.h"
#include "tools/devodizo/content/map_builder.h"
#include "tools/devodizo/content/stage_lists.h"

namespace am {

namespace {

// Tied to the bounds and cell size set in dewHollow: 192 x 25 = 4800 units from -2400 to 2400, and
// 152 x 25 = 3800 from -1900 to 1900. The encoded tables are laid out for this grid too.
constexpr std::int32_t kCellsX = 192;
constexpr std::int32_t kCellsZ = 152;
// Values sit on cell corners, hence one more than the cells each way: 193 x 153 = 29529, stored
// row by row along x.
constexpr std::size_t kVertices = std::size_t(kCellsX + 1) * std::size_t(kCellsZ + 1);

// Returns -1 for anything outside the standard base64 alphabet, which decodePieces takes as a
// character to skip.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Wraps a single condition with its actions and appends them, so triggers keep the order of the
// calls.
void addTrigger(ambrel::MapDoc& doc, const ambrel::TriggerCondition& condition,
                const std::vector<ambrel::TriggerAction>& actions) {
    ambrel::MapTrigger t;
    t.conditions = {condition};
    t.actions = actions;
    doc.story.triggers.push_back(t);
}

// Sets type and count only; callers fill in colour, index or area on the returned copy.
ambrel::TriggerCondition condition(const char* type, std::int32_t count) {
    ambrel::TriggerCondition c;
    c.type = type;
    c.count = count;
    return c;
}

ambrel::TriggerCondition areaCondition(double x, double z, double radius) {
    ambrel::TriggerCondition c = condition("area", 1);
    c.x = x;
    c.z = z;
    c.radius = radius;
    return c;
}

// Text goes through the translation table, but an empty one bypasses the lookup. A null pointer is
// not accepted, as the first character is read.
ambrel::TriggerAction action(const char* type, const char* text) {
    ambrel::TriggerAction a;
    a.type = type;
    a.text = text[0] != '\0' ? ambrel::tr(text) : "";
    return a;
}

ambrel::TriggerAction spawn(double x, double z, const char* what, const char* value, std::int32_t count) {
    ambrel::TriggerAction a = action("spawn", "");
    a.x = x;
    a.z = z;
    a.reaction = ambrel::Reaction{what, value, count, 70};
    return a;
}

// Each vertex leans towards its neighbours: (4 x own + neighbours) / (4 + their number).
std::vector<std::uint8_t> smoothMask(const std::vector<std::uint8_t>& mask) {
    // Results go to a separate buffer, because smoothing in place would feed changed values into
    // the next vertex. A lone 255 inside the grid becomes 4 x 255 / 12 = 85 and each inner
    // neighbour 255 / 12 = 21, while a uniform area keeps its value.
    std::vector<std::uint8_t> out(kVertices, 0);
    const std::int32_t w = kCellsX + 1;
    const std::int32_t h = kCellsZ + 1;
    for (std::int32_t i = 0; i < h; ++i) {
        for (std::int32_t j = 0; j < w; ++j) {
            std::int32_t sum = 4 * mask[std::size_t(i * w + j)];
            std::int32_t n = 0;
            for (std::int32_t di = -1; di <= 1; ++di) {
                for (std::int32_t dj = -1; dj <= 1; ++dj) {
                    // At the edges n shrinks with the missing neighbours, so borders don't fade: a
                    // corner has 3 and divides by 7.
                    if ((di == 0 && dj == 0) || i + di < 0 || i + di >= h || j + dj < 0 || j + dj >= w) continue;
                    sum += mask[std::size_t((i + di) * w + j + dj)];
                    ++n;
                }
            }
            out[std::size_t(i * w + j)] = static_cast<std::uint8_t>(sum / (4 + n));
        }
    }
    return out;
}

struct PaletteEntry {
    const char* source;
    std::int32_t index;
    std::int32_t attribute;
};

// The position in this table is the material number used in the decoded map, so rows can't be
// reordered or removed without re-encoding that map.
constexpr PaletteEntry dewPalette[] = {
    {"courses/stage1/forest.mod", 0, 2},      {"courses/practice/practice.mod", 14, 2},
    {"courses/stage3/yakusima.mod", 15, 2},   {"courses/laststage/garden.mod", 28, 2},
    {"courses/laststage/garden.mod", 32, 0},  {"courses/stage2/cave.mod", 73, 0},
    {"courses/practice/practice.mod", 22, 1}, {"courses/practice/practice.mod", 25, 1},
    {"courses/stage1/forest.mod", 4, 0},      {"courses/stage2/cave.mod", 13, 1},
};

}  // namespace

// The bit buffer carries over from piece to piece, so a long text may be split at any character.
// An equals sign ends only its own piece, and fewer than 8 bits left at the end are dropped:
// "QUI=" gives 0x41 and 0x42.
std::vector<std::uint8_t> decodePieces(std::span<const char* const> pieces) {
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char* piece : pieces) {
        for (const char* c = piece; *c != '\0' && *c != '='; ++c) {
            const int v = base64Value(*c);
            if (v < 0) continue;
            bits = ((bits << 6) | std::uint32_t(v)) & 0xFFFFFFu;
            count += 6;
            if (count >= 8) {
                count -= 8;
                out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFFu));
            }
        }
    }
    return out;
}

// Input is pairs of value and count: 5, 3, 9, 2 becomes 5 5 5 9 9. A run longer than 255 needs
// several pairs, and an odd last byte is ignored. The result has exactly kVertices bytes, cut or
// filled with zeros, so callers can index it by vertex without checking.
std::vector<std::uint8_t> expandRuns(std::span<const std::uint8_t> runs) {
    std::vector<std::uint8_t> out;
    out.reserve(kVertices);
    for (std::size_t i = 0; i + 1 < runs.size() && out.size() < kVertices; i += 2) {
        out.insert(out.end(), std::min<std::size_t>(runs[i + 1], kVertices - out.size()), runs[i]);
    }
    out.resize(kVertices, 0);
    return out;
}

ambrel::MapDoc dewHollow() {
    ambrel::MapDoc doc = ambrel::starterMap();
    doc.name = ambrel::tr("Hondonada del Rocío");
    doc.author = "Free Ambrel";
    doc.modes = ambrel::kModeSolo;
    doc.rotate180 = false;
    doc.baseStage = "stages/chal1.ini";
    doc.music = "forest";
    doc.minX = -2400;
    doc.maxX = 2400;
    doc.minZ = -1900;
    doc.maxZ = 1900;
    doc.cell = 25;
    doc.routeStep = 100;
    doc.walls.clear();
    doc.ponds.clear();
    doc.props.clear();
    doc.gens.clear();
    doc.pellets.clear();
    doc.pieces.clear();
    doc.guards.clear();
    doc.enemies.clear();
    doc.objects.clear();
    doc.barrierX.clear();
    doc.passes.clear();

    ambrel::TerrainGrid& t = doc.terrain;
    // The starter's border material is saved first, since resetting the grid on the next line
    // would lose it.
    const ambrel::TerrainMaterial border = t.border;
    t = ambrel::TerrainGrid{};
    t.border = border;
    t.grid = true;
    t.sizeX = kCellsX;
    t.sizeZ = kCellsZ;
    t.heights.assign(kVertices, 0);
    const std::vector<std::uint8_t> heightBytes = decodePieces(dewHeightText);
    for (std::size_t i = 0; i < kVertices && 2 * i + 1 < heightBytes.size(); ++i) {
        // Low byte first, then reinterpreted as signed: 0x38, 0xFF is 0xFF38, or -200. If the data
        // runs short, the remaining vertices keep height 0.
        t.heights[i] = static_cast<std::int16_t>(std::uint16_t(heightBytes[2 * i]) |
                                                 std::uint16_t(std::uint16_t(heightBytes[2 * i + 1]) << 8));
    }
    t.floor.assign(kVertices, 255);
    const char* const waterPieces[] = {dewWaterRuns};
    t.water = expandRuns(decodePieces(waterPieces));
    const std::vector<std::uint8_t> materialMap = expandRuns(decodePieces(dewMaterialRuns));
    std::vector<std::uint8_t> mask(kVertices);
    for (std::size_t k = 0; k < std::size(dewPalette); ++k) {
        t.palette.push_back(
            ambrel::TerrainMaterial{dewPalette[k].source, dewPalette[k].index, dewPalette[k].attribute, 0});
        // The mask is fully rewritten on each pass. Palette and layers grow together, so layer k
        // belongs to palette entry k; a material number beyond the table leaves the vertex at 0 in
        // this step for all layers.
        for (std::size_t v = 0; v < kVertices; ++v) mask[v] = materialMap[v] == k ? 255 : 0;
        t.layers.push_back(smoothMask(mask));
    }

    for (const DewDecoration& row : dewDecorations) {
        ambrel::MapProp prop;
        prop.asset = row.name;
        constexpr const char* kPiece = "piece:";
        // A name starting with "piece:" refers to a cutout, looked up by the rest of the name. One
        // that isn't found drops the whole decoration; other names are used as the asset directly.
        if (std::strncmp(row.name, kPiece, std::strlen(kPiece)) == 0) {
            const CutoutPiece* piece = findCutout(row.name + std::strlen(kPiece));
            if (piece == nullptr) continue;
            prop.asset = cutoutAssetId(*piece);
        }
        prop.pos = {double(row.x), double(row.y), double(row.z)};
        prop.rot = {0, double(row.yaw), 0};
        prop.scale = row.scale;
        prop.collide = row.collide != 0;
        prop.ground = false;
        doc.props.push_back(prop);
    }

    struct EnemyAt {
        const char* type;
        double x, z, face;
    };
    constexpr EnemyAt kEnemies[] = {
        {"ruzidi", 1300, -1400, 270}, {"ruzidi", 1650, -1600, 270}, {"mizigen", -350, -600, 0},
        {"qurione", -150, -800, 0},   {"qurione", 250, -700, 0},    {"tank", 1150, -500, 270},
        {"hibaA", 1325, -250, 0},     {"hibaA", 1325, -200, 0},     {"hibaA", 1325, -150, 0},
        {"swallow", 1750, 250, 200},  {"beatle", -1550, 100, 180},  {"frog", -1300, -600, 0},
        {"napkid", -1800, -300, 0},   {"kabekuiA", -1100, 250, 0},  {"kabekuiB", -1200, 450, 0},
        {"kabekuiC", -1080, 480, 0},  {"namazu", -1000, 1300, 0},   {"namazu", -750, 950, 0},
        {"otama", -1650, 1150, 0},    {"otama", -1450, 1300, 0},    {"otama", -1000, 1400, 0},
        {"otama", -650, 1400, 0},     {"frow", -300, 1230, 0},      {"collec", -1700, -1560, 0},
        {"hollec", -1980, -1280, 0},  {"kogane", 1350, 1050, 0},    {"kumo", 1650, 1250, 180},
        {"palm", -700, -1250, 0},     {"palm", 550, -800, 0},
    };
    for (const EnemyAt& e : kEnemies) addEnemy(doc, e.type, e.x, e.z, e.face);
    // Order matters here: counting from zero, push_rock is 1 and bridge is 7, the numbers the
    // object triggers below use. New objects belong at the end of the list.
    addObject(doc, "gate_soft", 1000, -1448, 98.3);
    addObject(doc, "push_rock", -1250, -1350, 270);
    addObject(doc, "slope_up", -1000, -225, 270);
    addObject(doc, "gate_bomb", -1550, 235, 0);
    addObject(doc, "bridge_long", -350, 600, 0);
    addObject(doc, "key", -300, 1080, 0);
    addObject(doc, "key_door", 790, 900, 90);
    addObject(doc, "bridge", 0, 520, 180);
    addObject(doc, "ambrel", 150, -1280, 0);
    // The first three links and the slope's run across bridge, bridge_long, gate_bomb and
    // slope_up, from one side to the other. If one of those objects moves, its link has to move
    // with it.
    doc.links = {{{0, 40, 545}, {0, 40, 315}},
                 {{-350, 40, 580}, {-350, 40, 980}},
                 {{-1550, 40, 110}, {-1550, 40, 340}},
                 {{-1250, 40, 600}, {-1250, 15, 900}},
                 // The slope up to the western ledge, and the drop from the north-eastern plateau to
                 // the eastern shelf where its trigger says one can jump: the ways down for what is
                 // carried from there, which the route lattice cannot find over a slope or a cliff.
                 {{-1100, 80, -225}, {-900, 0, -225}},
                 {{1450, 150, 800}, {1450, 40, 650}}};
    doc.pellets = {{"pr01", -200, -480},  {"pr01", 400, -1350},  {"pr01", 200, -300},   {"pr05", 1150, 250},
                   {"py01", -1850, -600}, {"py01", -1100, -620}, {"py05", -1200, -100}, {"pb05", -1900, 600}};

    ambrel::MapStory& s = doc.story;
    s.enabled = true;
    s.captainCount = 1;
    s.captains[0].player = 1;
    s.captains[0].x = -50;
    s.captains[0].z = -1250;
    s.captains[0].face = 0;
    s.ship.x = -300;
    s.ship.z = -1200;
    s.ship.face = 0;
    s.onions = {{1, 300, -1100, false}, {2, 1650, 560, true}, {0, -1850, 450, true}};
    s.parts = {{"uf06", -550, -1050},  {"uf08", 1450, -1500}, {"un05", 1500, 50},    {"uf01", 1900, 400},
               {"un08", -1350, -200},  {"un02", -1550, 420},  {"un13", -1250, 1100}, {"un09", -400, 1180},
               {"un14", -1850, -1480}, {"un11", 1800, 1350}};
    s.objective = "parts";
    // Ten parts are listed, so one may be left behind. The opening text box spells out the 9 and
    // must be changed along with this.
    s.target = 9;
    s.days = 1;
    s.startBudlet = {0, 20, 0};
    s.bronze = 40;
    s.silver = 70;
    s.gold = 100;
    s.timeLimit = 0;
    s.timeLimitEnd = "lose";

    addTrigger(doc, condition("time", 2),
               {action("textbox", "La nave ha caído en la hondonada. Recupera 9 piezas antes de que anochezca.")});
    ambrel::TriggerCondition yellow = condition("budlet", 1);
    yellow.color = 2;
    addTrigger(doc, yellow,
               {spawn(-1230, 300, "bomb", "", 6),
                action("message", "Los amarillos pueden llevar las rocas bomba de la cantera.")});
    addTrigger(doc, condition("parts", 5),
               {spawn(250, -450, "enemy", "chappb", 2), action("message", "Algo se mueve cerca de la nave...")});
    // The camera looks at the point where kumo stands in the enemy table, so the two coordinates
    // have to stay equal.
    ambrel::TriggerAction camera = action("camera", "");
    camera.x = 1650;
    camera.z = 1250;
    camera.seconds = 3;
    addTrigger(doc, areaCondition(1350, 1000, 250),
               {camera, action("message", "¡Zancón Gris guarda la última pieza!")});
    ambrel::TriggerCondition bridge = condition("object", 1);
    bridge.index = 7;
    addTrigger(doc, bridge, {action("message", "¡Atajo abierto!")});
    // This circle contains the upper end of the last link, at 1450, 800, where the jump down
    // starts.
    addTrigger(doc, areaCondition(1450, 820, 130), {action("message", "Desde aquí se puede saltar a la cresta.")});
    ambrel::TriggerCondition rock = condition("object", 1);
    rock.index = 1;
    addTrigger(doc, rock, {action("message", "¡Has encontrado un rincón escondido!")});
    addTrigger(doc, condition("hour", 16), {action("message", "Queda poco de día.")});

    doc.tint = {255, 248, 236};
    doc.brightness = 1.0;
    doc.fog = 1.0;
    return doc;
}

}  // namespace am
