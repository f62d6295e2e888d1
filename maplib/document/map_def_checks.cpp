// The budgets and needs a converted map must meet before it is offered for play. The limits count
// the converted lists, so a mirrored element counts twice.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

#include "maplib/document/asset_path.h"
#include "maplib/document/map_def.h"
#include "maplib/document/map_error.h"
#include "maplib/gameformats/cut_id.h"

namespace ambrel {

namespace {

// Nearly all these limits are inclusive: a value equal to the constant passes and the first one
// above it fails. The failure messages spell the numbers out as text, so changing a constant also
// means changing its message, and the translation if that text is looked up as a key.
constexpr std::size_t kMaxEnemiesAndGuards = 120;
constexpr std::int64_t kMaxPossibleEnemies = 80;
constexpr std::int64_t kMaxPossibleBosses = 40;
constexpr std::size_t kMaxConstructions = 64;
constexpr std::size_t kMaxPellets = 48;
constexpr std::size_t kMaxGuards = 16;
constexpr std::size_t kMaxPieces = 32;
constexpr std::size_t kMaxTriggers = 32;
constexpr std::size_t kMaxTriggerEntries = 8;  // conditions, and actions, per trigger
constexpr std::size_t kMaxActionText = 200;    // bytes
constexpr std::int32_t kMaxStartBudlet = 100;
constexpr std::int32_t kMaxDays = 30;
constexpr std::int32_t kMaxTimeLimit = 7200;
constexpr float kMinCooldown = 1;
constexpr float kMaxCooldown = 3600;
constexpr std::int32_t kFirstHour = 5;
constexpr std::int32_t kLastHour = 22;
constexpr std::int32_t kMaxCountdown = 3600;
constexpr std::int32_t kMaxCameraSeconds = 30;
constexpr std::size_t kMessageBytes = 128;  // a placement message holds at most 127 characters
constexpr std::uint8_t kFloorThreshold = 128;
constexpr std::size_t kModSuffixLength = 4;

// Reaction kinds, condition, action and objective codes.
constexpr std::int32_t kReactionEnemy = 1;
constexpr std::int32_t kConditionHour = 4;
constexpr std::int32_t kConditionTime = 5;
constexpr std::int32_t kConditionAfter = 6;
constexpr std::int32_t kConditionArea = 7;
constexpr std::int32_t kActionSpawn = 2;
constexpr std::int32_t kActionSpawnAt = 3;
constexpr std::int32_t kActionCountdown = 8;
constexpr std::int32_t kActionCamera = 9;
constexpr std::int32_t kObjectiveParts = 0;
constexpr std::int32_t kObjectivePellets = 1;
constexpr std::int32_t kObjectiveBudlet = 2;
constexpr std::int32_t kObjectiveBoss = 3;
constexpr std::int32_t kObjectiveWaves = 5;
// These repeat the values of kModeVs and kModeCoop in map_doc.h, so both places must change
// together.
constexpr std::int32_t kModeVsBit = 1;
constexpr std::int32_t kModeCoopBit = 4;

// The translated text is used as the format string, so a translation of a placement message must
// keep one %s followed by two floating-point conversions, in that order. snprintf cuts a longer
// message to fit the buffer instead of overrunning it.
[[noreturn]] void failAt(const char* key, const char* label, float x, float z) {
    char message[kMessageBytes];
    std::snprintf(message, sizeof message, tr(key), label, double(x), double(z));
    throw std::runtime_error(message);
}

// Enemy reactions add their count to the ordinary or the boss tally.
void countReaction(const MapDef::Reaction& r, std::int64_t times, std::int64_t& ordinary, std::int64_t& bosses) {
    // Reactions of other kinds do not count toward the enemy budgets. The product is taken in 64
    // bits, so a large count multiplied by a large number of repeats cannot wrap round to a small
    // total.
    if (r.kind != kReactionEnemy) return;
    (r.bossType >= 0 ? bosses : ordinary) += std::int64_t(r.count) * times;
}

// Throws on a bad path through failMap, as the other helpers here do. checkMode turns such
// exceptions into a message, while checkLimits lets them out to its caller.
void checkPath(const std::string& path) {
    if (!isRelativeAssetPath(path)) failMap("ruta de archivo no válida: ", path);
}

void checkProp(const MapDef::Prop& prop) {
    std::string cutPath;
    Vec3 lo, hi;
    const bool cut = parseCutId(prop.asset, cutPath, lo, hi, nullptr);
    // An asset is either a cut id that parses or a name ending in ".mod" with at least one
    // character before the suffix: "a.mod" passes, ".mod" alone does not.
    if (!cut && !(prop.asset.size() > kModSuffixLength && prop.asset.ends_with(".mod"))) {
        failMap("objeto que no es un .mod: ", prop.asset);
    }
    // For a cut id both the whole id and the path extracted from it must be relative. cutPath is
    // only looked at when the parse succeeded.
    if (!isRelativeAssetPath(prop.asset) || (cut && !isRelativeAssetPath(cutPath))) {
        failMap("ruta de objeto no válida: ", prop.asset);
    }
    // Written as a negated comparison so that a NaN scale is refused too; scale <= 0 would let it
    // through.
    if (!(prop.scale > 0)) failMap("objeto con escala no positiva: ", prop.asset);
}

// Checks one trigger of the story. It takes the index and not the trigger itself, because an
// "after" condition has to be compared with the trigger's own position in the list.
void checkTrigger(const MapDef& def, std::size_t self) {
    const MapDef::Trigger& t = def.triggers[self];
    if (t.conditions.empty() || t.conditions.size() > kMaxTriggerEntries) failMap("disparador: de 1 a 8 condiciones");
    if (t.actions.empty() || t.actions.size() > kMaxTriggerEntries) failMap("disparador: de 1 a 8 acciones");
    // Cooldown and repeat count only matter for a repeating trigger, so a one-shot trigger may
    // carry any values there.
    if (t.repeat && (t.cooldown < kMinCooldown || t.cooldown > kMaxCooldown || t.times < 0)) {
        failMap("disparador: espera de 1 a 3600 s y veces >= 0");
    }
    for (const MapDef::Condition& c : t.conditions) {
        if (c.type == kConditionHour && (c.count < kFirstHour || c.count > kLastHour)) {
            failMap("disparador: la hora va de 5 a 22");
        }
        // Time and after conditions accept a count of 0; every other type needs at least 1, even
        // where this function makes no other use of the count. Hours have already passed the
        // stricter 5 to 22 test.
        const bool zeroAllowed = c.type == kConditionTime || c.type == kConditionAfter;
        if (c.count < (zeroAllowed ? 0 : 1)) failMap("disparador: la cantidad debe ser 1 o más");
        // The index may point to an earlier or a later trigger, but not to this one. The negative
        // test must come first, since a cast of -1 to size_t would give a huge number.
        if (c.type == kConditionAfter &&
            (c.index < 0 || std::size_t(c.index) >= def.triggers.size() || std::size_t(c.index) == self)) {
            failMap("disparador: «después de» con un disparador que no existe");
        }
        if (c.type == kConditionArea) {
            def.checkPlacement(c.x, c.z, tr("zona de un disparador"));
            if (!(c.radius > 0)) failMap("disparador: radio no positivo");
        }
    }
    // The text length is tested for every action type and counts bytes, so an accented letter in
    // UTF-8 uses two of the 200. Action types without a branch below have no further condition.
    for (const MapDef::Action& a : t.actions) {
        if (a.text.size() > kMaxActionText) failMap("disparador: texto demasiado largo (200 letras)");
        if (a.type == kActionSpawn) {
            if (a.reaction.kind == 0) failMap("disparador: «aparecer» sin qué");
            def.checkPlacement(a.x, a.z, tr("disparador"));
        } else if (a.type == kActionSpawnAt) {
            if (a.reaction.kind == 0) failMap("disparador: «aparecer» sin qué");
        } else if (a.type == kActionCountdown) {
            if (a.seconds < 1 || a.seconds > kMaxCountdown) failMap("disparador: cuenta atrás de 1 a 3600 s");
        } else if (a.type == kActionCamera) {
            if (a.seconds < 1 || a.seconds > kMaxCameraSeconds) failMap("disparador: cámara de 1 a 30 s");
            def.checkPlacement(a.x, a.z, tr("disparador"));
        }
    }
}

void checkObjective(const MapDef& def) {
    switch (def.objective) {
        case kObjectiveWaves: {
            bool wave = false;
            // One wave trigger anywhere in the list is enough; how many there are is not compared
            // with the target.
            for (const MapDef::Trigger& t : def.triggers) wave = wave || t.wave;
            if (!(def.target > 0 && wave)) {
                failMap("objetivo \"waves\": hace falta target y algún disparador de oleada");
            }
            break;
        }
        case kObjectiveParts:
            if (def.storyParts.empty()) failMap("objetivo \"parts\" sin piezas de la nave");
            // The clamp keeps a negative target from becoming a huge unsigned value. A target of 0
            // passes with any non-empty list, while a target of 5 with 3 parts on the map fails.
            if (std::size_t(std::max(def.target, 0)) > def.storyParts.size()) {
                failMap("story.rules.target: más piezas de las que hay");
            }
            break;
        case kObjectivePellets:
            if (def.pellets.empty()) failMap("objetivo \"pellets\" sin pastillas");
            break;
        case kObjectiveBudlet:
            if (def.target <= 0) failMap("objetivo \"budlet\": falta target");
            if (def.storyOnions.empty()) failMap("objetivo \"budlet\" sin cebollas");
            break;
        case kObjectiveBoss: {
            bool boss = false;
            // Only bosses placed on the map satisfy this objective; one that would appear through
            // a reaction or a trigger does not.
            for (const MapDef::Enemy& e : def.enemies) boss = boss || e.bossType >= 0;
            if (!boss) failMap("objetivo \"boss\" sin jefes");
            break;
        }
        default:  // survive: nothing more
            break;
    }
}

// Versus needs both players' bases, rockets, gates, bomb piles and onions on valid ground. The
// piece limit applies to the converted list, which already holds the second player's pieces.
void checkVersus(const MapDef& def) {
    for (int p = 0; p < 2; ++p) {
        def.checkPlacement(def.vsBases[p].x, def.vsBases[p].z, tr("base"));
        def.checkPlacement(def.vsRockets[p].x, def.vsRockets[p].z, tr("cohete"));
        def.checkPlacement(def.vsGates[p].x, def.vsGates[p].z, tr("compuerta"));
        def.checkPlacement(def.vsBombPiles[p].x, def.vsBombPiles[p].z, tr("montón de bombas"));
        for (const MapDef::Placement& onion : def.vsOnions[p]) def.checkPlacement(onion.x, onion.z, tr("cebolla"));
    }
    for (const MapDef::Piece& piece : def.pieces) def.checkPlacement(piece.x, piece.z, tr("pieza"));
    def.checkPlacement(def.bigPiece.x, def.bigPiece.z, tr("pieza grande"));
    if (def.pieces.empty()) failMap("hace falta al menos una pieza");
    if (def.pieces.size() > kMaxPieces) failMap("demasiadas piezas (máximo 32, contando las de J2)");
}

// Serves every mode except versus. The onion loop has to run before the starting Budlet test,
// which relies on the set of colours it gathers, and checkObjective comes last, once the target is
// known not to be negative.
void checkStory(const MapDef& def, std::int32_t mode) {
    if (mode == kModeCoopBit && def.captainCount < 2) failMap("coop: falta el capitán del jugador 2");
    // Caps the loop at two captains, whatever captainCount says.
    const int captains = std::min<std::int32_t>(def.captainCount, 2);
    for (int c = 0; c < captains; ++c) def.checkPlacement(def.captains[c].x, def.captains[c].z, tr("capitán"));
    def.checkPlacement(def.ship.x, def.ship.z, tr("nave"));
    std::set<std::int32_t> colors;
    for (const MapDef::Onion& onion : def.storyOnions) {
        def.checkPlacement(onion.x, onion.z, tr("cebolla"));
        if (!colors.insert(onion.color).second) failMap("story.onions: cebolla repetida");
    }
    std::set<std::uint32_t> parts;
    for (const MapDef::Part& part : def.storyParts) {
        def.checkPlacement(part.x, part.z, tr("pieza de la nave"));
        if (!parts.insert(part.part).second) failMap("story.parts: pieza repetida");
    }
    std::int64_t total = 0;
    for (std::int32_t color = 0; color < 3; ++color) {
        const std::int32_t count = def.startBudlet[color];
        // Negative counts are refused before they are added; otherwise -50 of one colour could
        // hide 120 of another under the total of 100.
        if (count < 0) failMap("story.rules.startBudlet: no puede ser negativo");
        if (count > 0 && colors.count(color) == 0) failMap("story.rules.startBudlet: Budlet de un color sin cebolla");
        total += count;
    }
    if (total > kMaxStartBudlet) failMap("story.rules.startBudlet: como mucho 100 en total");
    if (def.days < 1 || def.days > kMaxDays) failMap("story.rules.days: de 1 a 30");
    if (def.target < 0) failMap("story.rules.target: no puede ser negativo");
    const std::int32_t bronze = def.medalBronze, silver = def.medalSilver, gold = def.medalGold;
    // A silver or gold of 0 is left out of the ordering. For example 10, 20, 0 passes, while 10,
    // 20, 15 fails because gold is below silver.
    if (bronze < 0 || silver < 0 || gold < 0 || (silver != 0 && silver < bronze) ||
        (silver != 0 && gold != 0 && gold < silver)) {
        failMap("story.rules.medals: bronce <= plata <= oro");
    }
    if (def.triggers.size() > kMaxTriggers) failMap("story.triggers: como mucho 32");
    if (def.timeLimit < 0 || def.timeLimit > kMaxTimeLimit) failMap("story.rules.timeLimit: de 0 a 7200 segundos");
    for (std::size_t i = 0; i < def.triggers.size(); ++i) checkTrigger(def, i);
    checkObjective(def);
}

}  // namespace

// Throws unless the point lies strictly inside the bounds and has floor under it; a point exactly
// on the edge is refused. NaN makes all four comparisons false, so the x != x and z != z tests are
// what catch it.
void MapDef::checkPlacement(float x, float z, const char* label) const {
    if (x <= minX || x >= maxX || z <= minZ || z >= maxZ || x != x || z != z) {
        failAt("%s fuera del mapa (%.0f, %.0f)", label, x, z);
    }
    // A course or any prop marked as ground can provide the floor, so the grid is not consulted
    // for such maps. Where that ground actually lies is not examined.
    if (!course.empty()) return;
    for (const Prop& prop : props) {
        if (prop.ground) return;
    }
    if (hasFloorAt(x, z)) return;
    failAt("%s sin suelo debajo (%.0f, %.0f)", label, x, z);
}

// Height of the terrain surface at a point, interpolated over the triangle that contains it.
// Returns 0 when there is no usable grid or the height list is too short. Points outside the
// bounds take the height of the nearest edge, unlike in hasFloorAt, which refuses them.
float MapDef::terrainHeight(float x, float z) const {
    if (!grid || sizeX <= 0 || sizeZ <= 0 || !(cell > 0)) return 0;
    const std::size_t need = static_cast<std::size_t>(sizeX + 1) * static_cast<std::size_t>(sizeZ + 1);
    if (heights.size() < need) return 0;
    auto along = [&](float v, float lo, std::int32_t cells, std::int32_t& whole) {
        // Position in cells from the low edge, split into a cell index and a fraction. With lo
        // -1600 and cell 50, v = -1530 gives 1.4: cell 1, fraction 0.4. On the far edge the index
        // stays at the last cell and the fraction becomes 1, so reading vertex i + 1 never leaves
        // the grid.
        float f = (v - lo) / cell;
        if (!(f > 0)) f = 0;  // a NaN clamps to the first vertex
        if (f > static_cast<float>(cells)) f = static_cast<float>(cells);
        whole = std::min(static_cast<std::int32_t>(f), cells - 1);
        return f - static_cast<float>(whole);
    };
    std::int32_t i = 0, j = 0;
    const float u = along(x, minX, sizeX, i);
    const float t = along(z, minZ, sizeZ, j);
    auto h = [&](std::int32_t a, std::int32_t b) { return heights[static_cast<std::size_t>(b) * (sizeX + 1) + a]; };
    // Each cell is cut along the diagonal from (i+1, j) to (i, j+1), and the sum of the fractions
    // tells which half holds the point. With u = 0.75 and t = 0.5 the second formula applies:
    // corners of 100 at i+1 and 0 at i give 100 - 100 * 0.25 - 0 = 75.
    if (u + t <= 1) return h(i, j) + (h(i + 1, j) - h(i, j)) * u + (h(i, j + 1) - h(i, j)) * t;
    return h(i + 1, j + 1) + (h(i, j + 1) - h(i + 1, j + 1)) * (1 - u) + (h(i + 1, j) - h(i + 1, j + 1)) * (1 - t);
}

// A map without a grid counts as having floor everywhere, whereas a grid whose floor list is too
// short has none. Here the edges are inside; checkPlacement is the stricter one.
bool MapDef::hasFloorAt(float x, float z) const {
    if (!grid) return true;
    if (x < minX || z < minZ || x > maxX || z > maxZ) return false;
    if (sizeX < 1 || sizeZ < 1 || floor.size() < std::size_t(sizeX + 1) * std::size_t(sizeZ + 1)) return false;
    const auto axis = [this](float p, float lo, std::int32_t size, std::int32_t& i, float& f) {
        float u = (p - lo) / cell;
        // Clamping covers bounds that reach past the last cell. As in terrainHeight, the far edge
        // belongs to the last cell with fraction 1.
        u = std::max(std::min(u, float(size)), 0.0f);
        i = std::min(static_cast<std::int32_t>(u), size - 1);
        f = u - float(i);
    };
    std::int32_t i = 0, j = 0;
    float fu = 0, fv = 0;
    axis(x, minX, sizeX, i, fu);
    axis(z, minZ, sizeZ, j, fv);
    const auto f = [this](std::int32_t a, std::int32_t b) {
        return float(floor[std::size_t(b) * std::size_t(sizeX + 1) + std::size_t(a)]);
    };
    float coverage = 0;
    // Uses the same diagonal as terrainHeight, so floor and height agree on which triangle a point
    // belongs to. Change both together.
    if (fu + fv <= 1) {
        coverage = f(i, j) + (f(i + 1, j) - f(i, j)) * fu + (f(i, j + 1) - f(i, j)) * fv;
    } else {
        coverage =
            f(i + 1, j + 1) + (f(i, j + 1) - f(i + 1, j + 1)) * (1 - fu) + (f(i + 1, j) - f(i + 1, j + 1)) * (1 - fv);
    }
    // Partly painted cells count as floor from 128 up. With 255 at (i, j) and 0 at the other
    // corners, fractions of 0.2 and 0.2 give 153, which is floor; 0.25 and 0.25 give 127.5, which
    // is not.
    return coverage >= kFloorThreshold;
}

// Throws at the first broken rule that holds for the map whatever the mode. Positions used by a
// single mode, such as bases or captains, are left to checkMode.
void MapDef::checkLimits() const {
    if (modes == 0) failMap("modes: hace falta al menos un modo");
    // Bounds and cell size come before any placement: checkPlacement compares with the bounds, and
    // hasFloorAt divides by the cell size. The negated comparisons also refuse NaN.
    if (!(minX < maxX) || !(minZ < maxZ)) failMap("bounds vacíos");
    if (!(cell > 0)) failMap("terrain.cell debe ser positivo");
    if (!(routeStep > 0)) failMap("routes.step debe ser positivo");
    for (const Pellet& p : pellets) checkPlacement(p.x, p.z, tr("pastilla"));
    for (const Placement& g : guards) checkPlacement(g.x, g.z, tr("guardián"));
    for (const Enemy& e : enemies) checkPlacement(e.x, e.z, tr("enemigo"));
    for (const Construction& c : constructions) checkPlacement(c.x, c.z, tr("construcción"));
    // Counts only what is placed on the map. The tallies below add what reactions can bring in,
    // split into ordinary enemies and bosses with a limit for each.
    if (guards.size() + enemies.size() > kMaxEnemiesAndGuards) {
        failMap("demasiados enemigos (máximo 120, contando los del otro lado)");
    }
    std::int64_t ordinary = std::int64_t(guards.size());
    std::int64_t bosses = 0;
    for (const Enemy& e : enemies) (e.bossType >= 0 ? bosses : ordinary) += 1;
    // Gate reactions are counted even if the map does not offer versus, because the budget covers
    // all modes together.
    for (const Placement& gate : vsGates) countReaction(gate.reaction, 1, ordinary, bosses);
    for (const Placement& g : guards) countReaction(g.reaction, 1, ordinary, bosses);
    for (const Enemy& e : enemies) countReaction(e.reaction, 1, ordinary, bosses);
    for (const Construction& c : constructions) countReaction(c.reaction, 1, ordinary, bosses);
    for (const Trigger& t : triggers) {
        // A repeating trigger counts its reactions once per repeat: 5 times with 3 enemies adds
        // 15, so 70 ordinary enemies would become 85 and exceed 80. The clamp keeps a negative
        // value from lowering the tally, since checkTrigger has not run at this point.
        const std::int64_t times = t.repeat ? std::max<std::int64_t>(t.times, 0) : 1;
        for (const Action& a : t.actions) countReaction(a.reaction, times, ordinary, bosses);
    }
    if (ordinary + genEnemies > kMaxPossibleEnemies)
        failMap("demasiados enemigos posibles con las reacciones (máximo 80)");
    if (bosses + genBosses > kMaxPossibleBosses) failMap("demasiados jefes posibles con las reacciones (máximo 40)");
    if (constructions.size() > kMaxConstructions) {
        failMap("demasiadas construcciones (máximo 64, contando las del otro lado)");
    }
    for (const Prop& p : props) checkPlacement(p.x, p.z, tr("objeto"));
    if (pellets.size() > kMaxPellets) failMap("demasiadas pastillas (máximo 48, contando las de J2)");
    if (guards.size() > kMaxGuards) failMap("demasiados guardianes (máximo 16, contando los de J2)");
    for (const Pond& p : ponds) {
        // All three sizes must be above zero, NaN excluded.
        if (!(p.radiusX > 0) || !(p.radiusZ > 0) || !(p.depth > 0)) failMap("charca con radio u hondura no positivos");
    }
    for (const Wall& w : walls) {
        if (w.ax == w.bx && w.az == w.bz) failMap("muro de longitud cero");
    }
    for (const Prop& p : props) checkProp(p);
    // Every other path the map names is resolved the same way, so it must stay relative too.
    checkPath(baseStage);
    checkPath(terrainSource);
    checkPath(course);
    for (const Material& m : palette) checkPath(m.source);
    checkPath(border.source);
}

// Tests one mode and reports instead of throwing: false with the reason in message, or true with
// message left alone. It does not run checkLimits, so the bounds and cell size that the placement
// checks rely on must be tested separately.
bool MapDef::checkMode(std::int32_t mode, std::string& message) const {
    try {
        // mode is expected to be a single bit. The versus bit goes to checkVersus and any other
        // value to checkStory, which asks for a second captain only for coop.
        if ((modes & mode) == 0) failMap("el mapa no es para este modo");
        if (mode == kModeVsBit) {
            checkVersus(*this);
        } else {
            checkStory(*this, mode);
        }
        return true;
    } catch (const std::exception& e) {
        message = e.what();
        return false;
    }
}

}  // namespace ambrel
