/*
 * Turns the editable map document into the compact MapDef, and loads one from JSON text or from a
 * file. buildMapDef clears the result, runs the convert functions in a fixed order and, if asked,
 * the checks on the finished map. The converters report bad input by throwing, and buildMapDef
 * alone turns that into false and a message, so they must be called beneath it. On a half-turn
 * symmetric map the doubled lists receive each copy directly after its original, and trigger
 * indices into the constructions rely on that pairing.
 */
#include "maplib/document/map_def_build.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "maplib/document/catalogues.h"
#include "maplib/document/course_gen_blocks.h"
#include "maplib/document/map_error.h"
#include "maplib/document/map_json.h"
#include "maplib/document/map_texts.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"

namespace ambrel {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfTurnDegrees = 180.0f;
constexpr std::int32_t kMaxReactionCount = 8;
constexpr float kMaxReactionRadius = 1000;
constexpr std::int32_t kMaxPieceKind = 4;
constexpr std::int32_t kMinWork = 1;
constexpr std::int32_t kMaxWork = 9;
constexpr double kMinBrightness = 0.2, kMaxBrightness = 2.0;
constexpr double kMinFog = 0.1, kMaxFog = 10.0;
constexpr std::int32_t kMaxTint = 255;
constexpr double kFirstStartHour = 5, kLastStartHour = 20;
constexpr double kFirstEndHour = 6, kLastEndHour = 22;
constexpr double kMinDaylight = 1;  // hours between start and end
constexpr std::uint32_t kAttributeShift = 29;
constexpr std::uint32_t kPaletteMaterialBit = 0x02000000u;
constexpr std::int32_t kRespawnAlways = 0, kRespawnNever = -2, kRespawnOther = -1;
constexpr std::int32_t kTimeLimitLoses = 1, kTimeLimitEndsDay = 3;
constexpr std::int32_t kConditionObject = 8;
constexpr std::int32_t kActionSpawnAt = 3, kActionBreak = 4;
constexpr std::int32_t kFullTurn = 360;
constexpr std::int32_t kReactionEnemy = 1, kReactionPellet = 2, kReactionBomb = 3, kReactionAmbrel = 4;

// The angle is narrowed to float first, so the whole calculation runs in single precision.
float radians(double degrees) { return static_cast<float>(degrees) * kPi / kHalfTurnDegrees; }
// Adds the half turn in degrees and does not reduce the result to one turn: 90 gives 270 degrees
// (about 4.712), while 270 gives 450 degrees (about 7.854).
float turned(double degrees) { return (static_cast<float>(degrees) + kHalfTurnDegrees) * kPi / kHalfTurnDegrees; }
float f32(double v) { return static_cast<float>(v); }

// NaN takes the upper bound, as the game does with a damaged value.
double clampOrMax(double v, double lo, double hi) { return std::isnan(v) ? hi : std::clamp(v, lo, hi); }

// Packs the first character into the highest byte. A short id is filled up with zero bytes and
// characters after the fourth are ignored: "ab" gives 0x61620000.
std::uint32_t fourCharCode(std::string_view id) {
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i) code = code << 8 | std::uint8_t(i < id.size() ? id[i] : 0);
    return code;
}

// Goes through the catalogue instead of packing the id directly, so a part that is not listed is
// an error and never becomes a code.
std::uint32_t shipPartCode(const std::string& id) {
    for (const ShipPartInfo& part : shipPartCatalog()) {
        if (id == part.id) return fourCharCode(part.id);
    }
    failMap("pieza de la nave desconocida: ", id);
}

// The result refers to the catalogue's own row. The caller supplies the message, so that an
// unknown enemy in a reaction reads differently from one placed on the map.
const EnemyInfo& enemyRow(const std::string& id, const char* messageKey) {
    for (const EnemyInfo& row : enemyCatalog()) {
        if (id == row.id) return row;
    }
    failMap(messageKey, id);
}

// Zero stands for an hour that is not set, and either end may be left so. With both set, the end
// must come at least one hour later: 20 and 21 pass, 20 and 20.5 do not. NaN fails the comparisons
// and is refused.
bool hoursAccepted(double s, double e) {
    const bool endOk = e == 0 || (e >= kFirstEndHour && e <= kLastEndHour);
    if (s == 0) return endOk;
    return s >= kFirstStartHour && s <= kLastStartHour && (e == 0 || (endOk && e >= s + kMinDaylight));
}

PaletteDef material(const TerrainMaterial& m, bool palette) {
    // The attribute lands in the top three bits of the word, so only values 0 to 7 fit. Attribute
    // 5 gives 0xA0000000, and 0xA2000000 for a palette material; the border goes without the extra
    // bit.
    std::uint32_t word = static_cast<std::uint32_t>(m.attribute) << kAttributeShift;
    if (palette) word |= kPaletteMaterialBit;
    return PaletteDef{m.source, m.index, word, f32(m.uvScale)};
}

MapMarker placement(const MapPlacement& p) {
    return MapMarker{f32(p.x), f32(p.z), radians(p.face), convertReaction(p.reaction)};
}

// A construction index of a trigger: inside the document's list, doubled when every construction
// is followed by its mirror.
std::int32_t constructionIndex(std::int32_t index, const MapDoc& doc) {
    // The range is tested against the undoubled list, before the index changes. On a symmetric map
    // constructions A and B are stored as A, A', B, B', so index 1 becomes 2 and still means B.
    if (index < 0 || std::size_t(index) >= doc.objects.size()) failMap("disparador: construcción que no existe");
    return doc.rotate180 ? index * 2 : index;
}

void convertGens(const MapDoc& doc, MapDef& def) {
    // The collector holds a reference to def and raises its enemy and boss counts during add, so a
    // mirrored generator is counted twice.
    GenCollector collector(def);
    for (const CourseGen& gen : doc.gens) {
        collector.add(gen);
        // A copy needs both the generator's own mirror flag and a symmetric map.
        if (!(gen.mirror && doc.rotate180)) continue;
        CourseGen copy = gen;
        // A half turn about the vertical axis negates x and z and leaves the height, pos[1],
        // alone.
        copy.pos[0] = -gen.pos[0];
        copy.pos[2] = -gen.pos[2];
        CourseGenInfo info;
        // Only a "1one" generator with an angle parameter gets past this test; other copies change
        // in position alone. A stored angle of 270 becomes 90.
        if (inspectCourseGen(copy, info) && info.hasAngle) {
            // Reduced before the half turn is added, so that a stored angle near the int limit cannot
            // overflow.
            info.angle = (info.angle % kFullTurn + kFullTurn / 2) % kFullTurn;
            applyCourseGenInfo(copy, info);
        }
        collector.add(copy);
    }
    // With no blocks the byte vector stays empty, instead of holding a generator file without
    // records.
    if (!collector.defaultBlocks().empty()) def.defaultGen = writeGen(collector.defaultBlocks());
    if (!collector.plantsBlocks().empty()) def.plantsGen = writeGen(collector.plantsBlocks());
}

void convertTerrain(const MapDoc& doc, MapDef& def) {
    const TerrainGrid& t = doc.terrain;
    if (!t.grid) return;
    // Data lies on vertices, one more than the cells each way: 4 by 3 cells need 20 values.
    // Raising negative sizes to 0 keeps the unsigned product from becoming huge before the next
    // test refuses them.
    const std::size_t n = std::size_t(std::max(t.sizeX, 0) + 1) * std::size_t(std::max(t.sizeZ, 0) + 1);
    // Heights, floor, water and each layer must have one value per vertex, and each palette
    // material its own layer. The later index j * (sizeX + 1) + i depends on this.
    if (t.sizeX < 1 || t.sizeZ < 1 || t.heights.size() != n || t.floor.size() != n || t.water.size() != n ||
        t.layers.size() != t.palette.size() ||
        std::any_of(t.layers.begin(), t.layers.end(), [n](const auto& layer) { return layer.size() != n; })) {
        failMap("terreno: los datos no cuadran con el tamaño");
    }
    def.sizeX = t.sizeX;
    def.sizeZ = t.sizeZ;
    def.grid = true;
    // On a grid the upper bounds follow from the size and replace those copied from the document:
    // minX -100 with 20 cells of 10 gives maxX 100. This function must therefore run after the
    // bounds are copied.
    def.maxX = f32(t.sizeX * doc.cell + doc.minX);
    def.maxZ = f32(t.sizeZ * doc.cell + doc.minZ);
    def.heights.assign(t.heights.begin(), t.heights.end());
    def.floor = t.floor;
    def.water = t.water;
    def.layers = t.layers;
    for (const TerrainMaterial& m : t.palette) def.palette.push_back(material(m, true));
    def.border = material(t.border, false);
}

void convertWalls(const MapDoc& doc, MapDef& def) {
    // Straight walls and arc segments both pass through here, so each segment's mirror follows it
    // directly. Turning both ends keeps the direction from a to b.
    const auto add = [&](const WallDef& w) {
        def.walls.push_back(w);
        if (doc.rotate180) def.walls.push_back({-w.ax, -w.az, -w.bx, -w.bz, w.thickness, w.height});
    };
    for (const MapWall& wall : doc.walls) {
        if (!wall.arc) {
            add({f32(wall.ax), f32(wall.az), f32(wall.bx), f32(wall.bz), f32(wall.thickness), f32(wall.height)});
            continue;
        }
        // Zero segments would divide by zero in the angle below.
        if (wall.segments < 1) failMap("arc.segments debe ser >= 1");
        const float cx = f32(wall.centerX), cz = f32(wall.centerZ), r = f32(wall.radius);
        const float a0 = f32(wall.from), a1 = f32(wall.to);
        const float n = static_cast<float>(wall.segments);
        // Each corner is computed from its number, not by adding up steps, so one segment ends on
        // exactly the value where the next begins. From 0 to 90 degrees in 3 segments the corners
        // lie at 0, 30, 60 and 90; angle 0 points along +x and 90 along +z.
        const auto angle = [&](std::int32_t k) { return (float(k) * (a1 - a0) / n + a0) * kPi / kHalfTurnDegrees; };
        for (std::int32_t k = 0; k < wall.segments; ++k) {
            const float t0 = angle(k), t1 = angle(k + 1);
            add({cx + r * std::cos(t0), cz + r * std::sin(t0), cx + r * std::cos(t1), cz + r * std::sin(t1),
                 f32(wall.thickness), f32(wall.height)});
        }
    }
}

void convertWorld(const MapDoc& doc, MapDef& def) {
    const bool mirror = doc.rotate180;
    for (const MapPond& p : doc.ponds) {
        const PondDef pond{f32(p.centerX), f32(p.centerZ), f32(p.radiusX), f32(p.radiusZ),
                           f32(p.island),  f32(p.depth),   f32(p.surface)};
        def.ponds.push_back(pond);
        // Only the centre moves: a half turn leaves the radii along x and z as they are.
        if (mirror) {
            def.ponds.push_back(pond);
            def.ponds.back().centerX = -pond.centerX;
            def.ponds.back().centerZ = -pond.centerZ;
        }
    }
    for (const MapProp& p : doc.props) {
        const PropDef prop{p.asset,           f32(p.pos[0]),     f32(p.pos[1]), f32(p.pos[2]), radians(p.rot[0]),
                           radians(p.rot[1]), radians(p.rot[2]), f32(p.scale),  p.collide,     p.ground};
        def.props.push_back(prop);
        if (mirror) {
            def.props.push_back(prop);
            def.props.back().x = -prop.x;
            def.props.back().z = -prop.z;
            // The turn is added to the rotation about y, starting again from the document's
            // degrees; height and the other two rotations stay.
            def.props.back().rotY = turned(p.rot[1]);
        }
    }
    def.routeStep = f32(doc.routeStep);
    def.routeMargin = f32(doc.routeMargin);
    // Barriers and passes are copied once, without a mirrored partner, unlike the links and blocks
    // below.
    for (const double x : doc.barrierX) def.barrierX.push_back(f32(x));
    for (const MapPoint& p : doc.passes) def.passes.push_back(MapMarker{f32(p.x), f32(p.z), 0, {}});
    for (const RouteLink& l : doc.links) {
        const RouteLinkDef link{f32(l.a[0]), f32(l.a[1]), f32(l.a[2]), f32(l.b[0]), f32(l.b[1]), f32(l.b[2])};
        def.links.push_back(link);
        if (mirror) def.links.push_back({-link.ax, link.ay, -link.az, -link.bx, link.by, -link.bz});
    }
    for (const auto& block : doc.blocks) {
        MapDef::Polygon polygon;
        for (const MapPoint& p : block) polygon.emplace_back(f32(p.x), f32(p.z));
        def.blocks.push_back(polygon);
        if (mirror) {
            // The original is already stored, so the local polygon can be turned in place and
            // moved into the list. A half turn keeps the winding of the points.
            for (auto& point : polygon) point = {-point.first, -point.second};
            def.blocks.push_back(std::move(polygon));
        }
    }
    // std::clamp alone would let NaN through, so damaged values go through the helper: brightness
    // then becomes 2 and fog 10.
    def.brightness = f32(clampOrMax(doc.brightness, kMinBrightness, kMaxBrightness));
    def.fog = f32(clampOrMax(doc.fog, kMinFog, kMaxFog));
    for (std::size_t i = 0; i < def.tint.size(); ++i) def.tint[i] = std::clamp(doc.tint[i], 0, kMaxTint);
}

void convertVersus(const MapDoc& doc, MapDef& def) {
    const bool mirror = doc.rotate180;
    // Both players' places are in the document, so they are converted one by one and not mirrored,
    // even on a symmetric map.
    for (int p = 0; p < kPlayerCount; ++p) {
        def.vsBases[p] = placement(doc.bases[p]);
        def.vsRockets[p] = placement(doc.rockets[p]);
        def.vsGates[p] = placement(doc.gates[p]);
        def.vsBombPiles[p] = placement(doc.bombPiles[p]);
        for (int c = 0; c < kColorCount; ++c) {
            // The document keeps the onions in one flat list, player by player: with three
            // colours, colour 2 of player 1 is element 5.
            const VsOnion& onion = doc.vsOnions[p * kColorCount + c];
            def.vsOnions[p][c] = MapMarker{f32(onion.x), f32(onion.z), 0, {}};
        }
    }
    for (const MapPellet& p : doc.pellets) {
        const PelletDef pellet{f32(p.x), f32(p.z), parsePelletId(p.id)};
        def.pellets.push_back(pellet);
        if (mirror) def.pellets.push_back({-pellet.x, -pellet.z, pellet.pellet});
    }
    for (const VsPiece& p : doc.pieces) {
        if (p.kind < 0 || p.kind > kMaxPieceKind) failMap("tipo de pieza desconocido");
        // An empty part id gives code 0, which leaves the choice to the game; any other id must be
        // in the catalogue.
        const PieceDef piece{f32(p.x), f32(p.z), p.kind, p.part.empty() ? 0 : shipPartCode(p.part)};
        def.pieces.push_back(piece);
        if (mirror) def.pieces.push_back({-piece.x, -piece.z, piece.kind, piece.part});
    }
    for (const MapEnemy& e : doc.enemies) {
        const EnemyInfo& row = enemyRow(e.type, "enemigo desconocido: ");
        // A respawn word other than the three below keeps -1. For "days" the document's number is
        // passed on unchanged.
        std::int32_t respawn = kRespawnOther;
        if (e.respawn == "always") respawn = kRespawnAlways;
        if (e.respawn == "never") respawn = kRespawnNever;
        if (e.respawn == "days") respawn = e.respawnDays;
        const EnemyDef enemy{f32(e.x),      f32(e.z),     radians(e.face),
                             row.enemyType, row.bossType, convertReaction(e.reaction),
                             respawn,       e.fromDay,    e.untilDay};
        def.enemies.push_back(enemy);
        if (mirror) {
            def.enemies.push_back(enemy);
            def.enemies.back().x = -enemy.x;
            def.enemies.back().z = -enemy.z;
            def.enemies.back().face = turned(e.face);
        }
    }
    const auto kinds = constructionCatalog();
    for (const MapConstruction& c : doc.objects) {
        const auto row =
            std::find_if(kinds.begin(), kinds.end(), [&](const ConstructionInfo& k) { return c.kind == k.id; });
        if (row == kinds.end()) failMap("construcción desconocida: ", c.kind);
        // The row's position in the catalogue becomes the stored kind, so reordering the catalogue
        // would change what existing numbers mean.
        const ConstructionDef construction{static_cast<std::int32_t>(row - kinds.begin()),
                                           f32(c.x),
                                           f32(c.z),
                                           radians(c.face),
                                           f32(c.push),
                                           std::clamp(c.work, kMinWork, kMaxWork),
                                           f32(c.y),
                                           convertReaction(c.reaction)};
        def.constructions.push_back(construction);
        // The copy must come directly after its original and no entry may be skipped, because
        // constructionIndex finds a construction by doubling its index.
        if (mirror) {
            def.constructions.push_back(construction);
            def.constructions.back().x = -construction.x;
            def.constructions.back().z = -construction.z;
            def.constructions.back().face = turned(c.face);
        }
    }
    def.bigPiece = MapMarker{f32(doc.bigPieceX), f32(doc.bigPieceZ), 0, {}};
    for (const MapGuard& g : doc.guards) {
        const MapMarker guard{f32(g.x), f32(g.z), 0, convertReaction(g.reaction)};
        def.guards.push_back(guard);
        // Guards have no angle in the document: the original faces 0 and its mirror faces pi, both
        // with the same reaction.
        if (mirror) def.guards.push_back({-guard.x, -guard.z, turned(0), guard.reaction});
    }
}

void convertStory(const MapDoc& doc, MapDef& def) {
    const MapStory& s = doc.story;
    if (!s.enabled) {
        // A map for VS alone may do without a story and keeps the default story values; one that
        // offers solo or co-op may not.
        if ((doc.modes & (kModeSolo | kModeCoop)) != 0) failMap("falta la sección \"story\"");
        return;
    }
    def.captainCount = s.captainCount;
    // Both captains are converted whatever captainCount says, so the second place is filled in
    // even when only one plays.
    def.captains[0] = placement(s.captains[0]);
    def.captains[1] = placement(s.captains[1]);
    def.ship = placement(s.ship);
    for (const StoryOnion& o : s.onions) def.storyOnions.push_back({f32(o.x), f32(o.z), o.color, o.buried});
    for (const StoryPart& p : s.parts) def.storyParts.push_back({f32(p.x), f32(p.z), shipPartCode(p.id)});
    def.objective = parseObjective(s.objective);
    def.target = s.target;
    def.days = s.days;
    def.startBudlet = s.startBudlet;
    def.medalBronze = s.bronze;
    def.medalSilver = s.silver;
    def.medalGold = s.gold;
    def.timeLimit = s.timeLimit;
    // Any word other than "endday", an empty one included, means that running out of time loses.
    def.timeLimitEnd = s.timeLimitEnd == "endday" ? kTimeLimitEndsDay : kTimeLimitLoses;
    for (const MapTrigger& t : s.triggers) {
        TriggerDef trigger;
        for (const TriggerCondition& c : t.conditions) {
            MapDef::Condition condition{
                parseTriggerCondition(c.type), c.count, c.color, c.index, f32(c.x), f32(c.z), f32(c.radius)};
            // The index is translated only for the condition type that names a construction. For
            // other types it is passed on as written, since doubling it would point elsewhere.
            if (condition.type == kConditionObject) condition.index = constructionIndex(c.index, doc);
            trigger.conditions.push_back(condition);
        }
        for (const TriggerAction& a : t.actions) {
            MapDef::Action action{
                parseTriggerAction(a.type), a.text, f32(a.x), f32(a.z), a.index, a.seconds, parseCountdownEnd(a.then),
                convertReaction(a.reaction)};
            // These two action types are the ones whose index names a construction, so they get
            // the same translation as the condition above.
            if (action.type == kActionSpawnAt || action.type == kActionBreak) {
                action.index = constructionIndex(a.index, doc);
            }
            trigger.actions.push_back(std::move(action));
        }
        trigger.matchAny = t.matchAny;
        trigger.repeat = t.repeat;
        trigger.times = t.times;
        trigger.wave = t.wave;
        trigger.cooldown = static_cast<float>(t.cooldown);
        def.triggers.push_back(std::move(trigger));
    }
}

// checkLimits throws by itself, while checkMode returns false with a message; that message is
// thrown here with the mode's name in front, so both end in the same handler. The first failure
// ends the run.
void runChecks(const MapDef& def) {
    def.checkLimits();
    for (const std::int32_t mode : {kModeVs, kModeSolo, kModeCoop}) {
        // Only the modes the map offers are tested: a value of 5 has the VS and co-op bits, so
        // solo is passed over.
        if ((def.modes & mode) == 0) continue;
        std::string message;
        if (!def.checkMode(mode, message)) {
            throw std::runtime_error(std::string(modeName(mode)) + ": " + message);
        }
    }
}

}  // namespace

MapDef::Reaction convertReaction(const Reaction& r) {
    MapDef::Reaction out;
    // Without an action the defaults stay, count 1 and radius 60, and the document's own count and
    // radius are not looked at.
    if (r.action.empty()) return out;
    // Out-of-range numbers are pulled in instead of refused: a count of 12 becomes 8 and 0 becomes
    // 1. A radius of NaN takes the maximum, 1000.
    out.count = std::clamp(r.count, 1, kMaxReactionCount);
    out.radius = std::isnan(r.radius) ? kMaxReactionRadius : f32(std::clamp(r.radius, 0.0, double(kMaxReactionRadius)));
    if (r.action == "pellet") {
        out.kind = kReactionPellet;
        // A pellet reaction without a value falls back to "pr01"; an unreadable identifier raises
        // an error.
        out.pellet = parsePelletId(r.value.empty() ? "pr01" : r.value);
    } else if (r.action == "enemy") {
        const EnemyInfo& row = enemyRow(r.value, "reacción: enemigo desconocido: ");
        out.kind = kReactionEnemy;
        out.enemyType = row.enemyType;
        out.bossType = row.bossType;
    } else if (r.action == "bomb") {
        out.kind = kReactionBomb;
    } else if (r.action == "ambrel") {
        out.kind = kReactionAmbrel;
    }
    // An action word that matched no branch arrives here with kind 0, which does nothing.
    return out;
}

bool buildMapDef(const MapDoc& doc, MapDef& def, std::string& error, int check) {
    // Everything from an earlier build is dropped first. After a failure def holds whatever was
    // converted up to that point, so callers should use it only when the result is true.
    def = MapDef{};
    try {
        def.modes = doc.modes;
        def.name = doc.name;
        def.author = doc.author;
        def.baseStage = doc.baseStage;
        if (!doc.music.empty()) {
            const auto names = musicNames();
            // The stored number is the position in the music list; an empty name skips the search
            // and leaves -1.
            const auto it = std::find_if(names.begin(), names.end(), [&](const char* n) { return doc.music == n; });
            if (it == names.end()) failMap("música desconocida: ", doc.music);
            def.music = static_cast<std::int32_t>(it - names.begin());
        }
        def.startHour = f32(doc.startHour);
        def.endHour = f32(doc.endHour);
        if (!hoursAccepted(doc.startHour, doc.endHour)) {
            failMap("horas del día no válidas (de 5 a 22, y al menos una hora de día)");
        }
        def.terrainSource = doc.terrainSource;
        def.folder = doc.folder;
        def.course = doc.course;
        convertGens(doc, def);
        def.minX = f32(doc.minX);
        def.maxX = f32(doc.maxX);
        def.minZ = f32(doc.minZ);
        def.maxZ = f32(doc.maxZ);
        def.wallHeight = f32(doc.wallHeight);
        def.cell = f32(doc.cell);
        // The document's "none" flag counts only when there is no grid; a grid always wins.
        def.noTerrain = !doc.terrain.grid && doc.terrain.none;
        convertTerrain(doc, def);
        for (std::size_t i = 0; i < def.sunDir.size(); ++i) def.sunDir[i] = f32(doc.sunDir[i]);
        convertWalls(doc, def);
        convertWorld(doc, def);
        convertVersus(doc, def);
        convertStory(doc, def);
        // Runs last because the checks read the finished map. With check at 0 a map that breaks
        // limits or mode needs is still built, though conversion errors continue to fail.
        if (check != 0) runChecks(def);
        return true;
    } catch (const std::exception& e) {
        error = e.what();  // map messages, and the allocator's own text when memory runs out
        return false;
    }
}

bool parseMapDef(const char* text, std::size_t length, MapDef& def, std::string& error) {
    MapDoc doc;
    if (!parseMapJson(text, length, doc, error)) return false;
    return buildMapDef(doc, def, error, 1);
}

bool parseMapDef(const std::string& text, MapDef& def, std::string& error) {
    return parseMapDef(text.data(), text.size(), def, error);
}

bool loadMapFile(const std::string& path, MapDef& def, std::string& error, std::string* raw) {
    const platform::BoundedRead file = platform::readRegularFile(path, kMaxMapFileBytes);
    // A missing file and one refused by the size limit give the same message.
    if (file.status != platform::BoundedReadStatus::ok) {
        error = std::string("no se encuentra ") + path;  // the loader's own words, never translated
        return false;
    }
    // Filled before parsing, so the caller has the text even when the map turns out to be invalid.
    if (raw != nullptr) *raw = file.text;
    MapDoc doc;
    if (!parseMapJson(file.text.data(), file.text.size(), doc, error)) {
        // The JSON library's own text means nothing to a player: the file and what is wrong with it.
        if (error.find("parse_error") != std::string::npos) error = tr("no es un texto JSON válido: ") + path;
        return false;
    }
    if (!buildMapDef(doc, def, error, 1)) return false;
    // The folder comes from the path and replaces the one in the document, once the build has
    // succeeded. Both kinds of slash count: "maps/a/map.json" gives "maps/a", and a bare
    // "map.json" gives ".".
    const std::size_t cut = path.find_last_of("/\\");
    def.folder = cut == std::string::npos ? std::string(".") : path.substr(0, cut);
    return true;
}

}  // namespace ambrel
