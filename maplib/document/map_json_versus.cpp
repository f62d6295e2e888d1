// The versus layout ("vs"), the reaction object, and the entity lists: pellets, guards, enemies
// and constructions, inside "vs" in format 1 and in "entities" in format 2.
#include "maplib/document/catalogues.h"
#include "maplib/document/map_error.h"
#include "maplib/document/map_json.h"
#include "maplib/document/map_json_sections.h"
#include "maplib/document/map_texts.h"

namespace ambrel {

using namespace mapjson;

namespace {

// Both ends of these ranges are accepted. The messages in readReaction and readEntities spell the
// numbers out, so they have to change together with the constants.
constexpr std::int32_t kMinReactionCount = 1;
constexpr std::int32_t kMaxReactionCount = 8;
constexpr double kMaxReactionRadius = 1000;
constexpr std::int32_t kMinRespawnDays = 1;
constexpr std::int32_t kMaxRespawnDays = 30;
// Kinds are the codes 0 to 4. pieceKindCode tries no code beyond this count, so a new kind must be
// added here as well as in pieceKindName.
constexpr std::int32_t kPieceKindCount = 5;

// The callers use the result as an array index, so the limit to 0 or 1 is also their bounds check.
std::int32_t readPlayer(const Json& entry) {
    const std::int32_t player = integer(entry, "player");
    if (player != 0 && player != 1) {
        failMap("player debe ser 0 o 1");
    }
    return player;
}

// Inverts pieceKindName by trying each code in turn, so the words are kept in one place. An
// unknown word ends in failMap, which must not return: there is no value to give back.
std::int32_t pieceKindCode(std::string_view word) {
    for (std::int32_t code = 0; code < kPieceKindCount; ++code) {
        if (word == pieceKindName(code)) {
            return code;
        }
    }
    failMap("tipo de pieza desconocido: ", word);
}

// Entries may come in any order, since player and color pick the slot. A repeated pair replaces
// the earlier one; a missing pair is an error.
void readOnions(const Json& vs, MapDoc& doc) {
    std::array<bool, kPlayerCount * kColorCount> seen{};
    for (const Json* entry : elements(member(vs, "onions"), "vs.onions")) {
        VsOnion onion;
        onion.player = readPlayer(*entry);
        onion.color = parseOnionColor(text(*entry, "color"));
        readPosition(member(*entry, "pos"), onion.x, onion.z);
        // Colors run fastest: player 0 fills the slots from 0 to kColorCount - 1 and player 1 the
        // ones after them. writeVersus computes the same index.
        const std::size_t slot = std::size_t(onion.player * kColorCount + onion.color);
        doc.vsOnions[slot] = onion;
        seen[slot] = true;
    }
    for (bool present : seen) {
        if (!present) {
            failMap("vs.onions: falta una cebolla");
        }
    }
}

// Takes the object that holds the four lists, whichever section that is, and appends to doc
// without clearing it, so the lists in doc should be empty on entry. File order is kept.
void readEntities(const Json& source, MapDoc& doc) {
    for (const Json* entry : elements(source, "pellets", "pellets")) {
        MapPellet pellet;
        pellet.id = text(*entry, "id");
        readPosition(member(*entry, "pos"), pellet.x, pellet.z);
        doc.pellets.push_back(std::move(pellet));
    }
    for (const Json* entry : elements(source, "guards", "guards")) {
        MapGuard guard;
        guard.enemy = text(*entry, "enemy", "ruzidi");
        readPosition(member(*entry, "pos"), guard.x, guard.z);
        // readReaction wants the whole entry, not its "reaction" member, and gives back one with
        // an empty action if the key is absent.
        guard.reaction = readReaction(*entry);
        doc.guards.push_back(std::move(guard));
    }
    for (const Json* entry : elements(source, "enemies", "enemies")) {
        MapEnemy enemy;
        enemy.type = text(*entry, "type");
        readPosition(member(*entry, "pos"), enemy.x, enemy.z);
        enemy.face = number(*entry, "face", 0);
        enemy.reaction = readReaction(*entry);
        // These defaults have to agree with writeEntities, which leaves out "auto", a day of 0
        // and, outside the mode "days", respawnDays.
        enemy.respawn = text(*entry, "respawn", "auto");
        enemy.respawnDays = integer(*entry, "respawnDays", 1);
        enemy.fromDay = integer(*entry, "fromDay", 0);
        enemy.untilDay = integer(*entry, "untilDay", 0);
        if (enemy.respawn != "auto" && enemy.respawn != "always" && enemy.respawn != "never" &&
            enemy.respawn != "days") {
            failMap("enemigo: respawn desconocido: ", enemy.respawn);
        }
        // Tested for the other respawn modes too; an entry without the key passes with its default
        // of 1.
        if (enemy.respawnDays < kMinRespawnDays || enemy.respawnDays > kMaxRespawnDays) {
            failMap("enemigo: respawnDays de 1 a 30");
        }
        // An untilDay of 0 means no last day. So 5 and 0 pass, 5 and 5 pass, and 5 and 3 fail.
        if (enemy.fromDay < 0 || enemy.untilDay < 0 || (enemy.untilDay != 0 && enemy.untilDay < enemy.fromDay)) {
            failMap("enemigo: fromDay / untilDay no válidos");
        }
        doc.enemies.push_back(std::move(enemy));
    }
    for (const Json* entry : elements(source, "objects", "objects")) {
        MapConstruction object;
        object.kind = text(*entry, "kind");
        readPosition(member(*entry, "pos"), object.x, object.z);
        object.face = number(*entry, "face", 0);
        object.push = number(*entry, "push", 300);
        object.work = integer(*entry, "work", 2);
        // Only a stored y replaces the initial value of MapConstruction, so no second default is
        // kept here.
        if (has(*entry, "y")) {
            object.y = toNumber(entry->at("y"));
        }
        // Asks for the key itself, so this kind is refused even when the reaction would be valid.
        if (object.kind == "ambrel" && has(*entry, "reaction")) {
            failMap("el ambrel no admite reacciones");
        }
        object.reaction = readReaction(*entry);
        doc.objects.push_back(std::move(object));
    }
}

// Builds the four lists under the keys readEntities expects and leaves it to writeVersus to choose
// their section.
Json writeEntities(const MapDoc& doc) {
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json pellets = Json::array();
    for (const MapPellet& pellet : doc.pellets) {
        pellets.push_back({{"id", pellet.id}, {"pos", position(pellet.x, pellet.z)}});
    }
    Json guards = Json::array();
    for (const MapGuard& guard : doc.guards) {
        Json object = {{"enemy", guard.enemy}, {"pos", position(guard.x, guard.z)}};
        // An empty action is the mark for no reaction. It cannot be confused with a stored one,
        // because readReaction refuses a reaction whose action is empty.
        if (!guard.reaction.action.empty()) {
            object["reaction"] = writeReaction(guard.reaction);
        }
        guards.push_back(std::move(object));
    }
    Json enemies = Json::array();
    for (const MapEnemy& enemy : doc.enemies) {
        Json object = {{"type", enemy.type}, {"pos", position(enemy.x, enemy.z)}, {"face", enemy.face}};
        if (!enemy.reaction.action.empty()) {
            object["reaction"] = writeReaction(enemy.reaction);
        }
        if (enemy.respawn != "auto") {
            object["respawn"] = enemy.respawn;
        }
        // The count has meaning only in this mode. For the others it is dropped and comes back as
        // 1.
        if (enemy.respawn == "days") {
            object["respawnDays"] = enemy.respawnDays;
        }
        if (enemy.fromDay != 0) {
            object["fromDay"] = enemy.fromDay;
        }
        if (enemy.untilDay != 0) {
            object["untilDay"] = enemy.untilDay;
        }
        enemies.push_back(std::move(object));
    }
    Json objects = Json::array();
    for (const MapConstruction& construction : doc.objects) {
        // Except for the reaction, all fields are written even when they equal the reader's
        // defaults, so changing a default does not move constructions in maps saved this way.
        Json object = {{"kind", construction.kind}, {"pos", position(construction.x, construction.z)},
                       {"face", construction.face}, {"push", construction.push},
                       {"work", construction.work}, {"y", construction.y}};
        if (!construction.reaction.action.empty()) {
            object["reaction"] = writeReaction(construction.reaction);
        }
        objects.push_back(std::move(object));
    }
    return {{"pellets", std::move(pellets)},
            {"guards", std::move(guards)},
            {"enemies", std::move(enemies)},
            {"objects", std::move(objects)}};
}

// Each record of a pair is written as the player of its place: a pair that was never filled
// (a map without versus, or a new document) still reads back.
Json writePair(const std::array<MapPlacement, kPlayerCount>& pair, bool withFace, bool withReaction) {
    Json list = Json::array();
    for (std::int32_t player = 0; player < kPlayerCount; ++player) {
        // Works on a copy, since the pair is const and the player number is replaced by the index.
        MapPlacement placement = pair[std::size_t(player)];
        placement.player = player;
        list.push_back(writePlacement(placement, withFace, withReaction));
    }
    return list;
}

}  // namespace

// Fills a pair by the player number of each entry, not by its place in the list. A later entry for
// the same player wins, and both players must appear. The key serves only to name the list in
// messages.
void readPlayerPair(const Json& list, std::array<MapPlacement, kPlayerCount>& pair, const char* key,
                    bool reactionsAdmitted) {
    std::array<bool, kPlayerCount> seen{};
    const std::string name = std::string("vs.") + key;
    for (const Json* entry : elements(list, name.c_str())) {
        MapPlacement placement;
        placement.player = readPlayer(*entry);
        readPosition(member(*entry, "pos"), placement.x, placement.z);
        placement.face = number(*entry, "face", 0);
        // The test is for presence, so a list that does not admit reactions fails on any
        // "reaction" key instead of dropping it.
        if (has(*entry, "reaction")) {
            if (!reactionsAdmitted) {
                failMapAfter(name, ": este elemento no admite reacciones");
            }
            placement.reaction = readReaction(*entry);
        }
        pair[std::size_t(placement.player)] = placement;
        seen[std::size_t(placement.player)] = true;
    }
    // Without this check a lone entry would leave the other player with whatever the pair held
    // before.
    if (!seen[0] || !seen[1]) {
        failMapAfter(name, ": falta un jugador");
    }
}

// Takes the element that owns the reaction. A missing key is no error and returns the default
// Reaction; once the key is there, its content must be valid.
Reaction readReaction(const Json& element) {
    Reaction reaction;
    if (!has(element, "reaction")) {
        return reaction;
    }
    const Json& object = element.at("reaction");
    // The empty default falls through to the check of known actions, so a reaction object without
    // an action is refused there.
    reaction.action = text(object, "action", "");
    reaction.value = text(object, "value", "");
    reaction.count = integer(object, "count", 1);
    reaction.radius = number(object, "radius", 60);
    if (reaction.action != "enemy" && reaction.action != "pellet" && reaction.action != "bomb" &&
        reaction.action != "ambrel") {
        failMap("reacción desconocida: ", reaction.action);
    }
    if (reaction.count < kMinReactionCount || reaction.count > kMaxReactionCount) {
        failMap("reacción: la cantidad debe estar entre 1 y 8");
    }
    // Written as the negation of the valid range so that NaN, for which both comparisons are
    // false, is refused too.
    if (!(reaction.radius >= 0 && reaction.radius <= kMaxReactionRadius)) {
        failMap("reacción: el radio debe estar entre 0 y 1000");
    }
    return reaction;
}

// Call it only with a non-empty action, as the callers here do; otherwise the result could not be
// read back. An empty value is left out, matching the reader's default.
Json writeReaction(const Reaction& reaction) {
    Json object = {{"action", reaction.action}, {"count", reaction.count}, {"radius", reaction.radius}};
    if (!reaction.value.empty()) {
        object["value"] = reaction.value;
    }
    return object;
}

// The flags decide which keys the list may carry. withReaction must match what readPlayerPair
// admits for that list, or the saved map would be refused on loading.
Json writePlacement(const MapPlacement& placement, bool withFace, bool withReaction) {
    Json object = {{"player", placement.player}, {"pos", position(placement.x, placement.z)}};
    if (withFace) {
        object["face"] = placement.face;
    }
    if (withReaction && !placement.reaction.action.empty()) {
        object["reaction"] = writeReaction(placement.reaction);
    }
    return object;
}

namespace mapjson {

// doc.modes must be set before the call, because it decides whether a missing "vs" is an error. If
// the section is there it is read in full, whatever the modes say.
void readVersus(const Json& root, const ReadContext& context, MapDoc& doc) {
    if (has(root, "vs")) {
        const Json& vs = root.at("vs");
        readPlayerPair(member(vs, "bases"), doc.bases, "bases", false);
        readPlayerPair(member(vs, "rockets"), doc.rockets, "rockets", false);
        // Gates are the one pair that admits reactions; writeVersus passes the matching flag.
        readPlayerPair(member(vs, "gates"), doc.gates, "gates", true);
        readPlayerPair(member(vs, "bombPiles"), doc.bombPiles, "bombPiles", false);
        readOnions(vs, doc);
        for (const Json* entry : elements(vs, "pieces", "vs.pieces")) {
            VsPiece piece;
            piece.kind = pieceKindCode(text(*entry, "kind"));
            piece.part = text(*entry, "part", "");
            readPosition(member(*entry, "pos"), piece.x, piece.z);
            doc.pieces.push_back(std::move(piece));
        }
        readPosition(member(member(vs, "bigPiece"), "pos"), doc.bigPieceX, doc.bigPieceZ);
    } else if ((doc.modes & kModeVs) != 0) {
        // Reached only without the section: a map that lacks the versus mode may omit it, and the
        // versus fields of doc then stay as they were.
        failMap("falta la sección \"vs\"");
    }

    // Read in place, not from a copy, so that a failure can say where in the file it stands.
    static const Json kNoEntities = Json::object();
    if (context.format == kFormatVersusOnly) {
        // Both arms are const objects that outlive the call, so the conditional yields a
        // reference. A temporary empty object in its place would turn the result into a copy and
        // lose the position in the file.
        readEntities(has(root, "vs") ? root.at("vs") : kNoEntities, doc);
    } else {
        readEntities(has(root, "entities") ? root.at("entities") : kNoEntities, doc);
    }
}

// Writes the "vs" section whatever the modes are. formatOne must agree with the format number
// stored for the map, since readVersus uses that number to decide where the entity lists are.
void writeVersus(const MapDoc& doc, bool formatOne, Json& root) {
    Json vs = Json::object();
    vs["bases"] = writePair(doc.bases, true, false);
    vs["rockets"] = writePair(doc.rockets, true, false);
    vs["gates"] = writePair(doc.gates, true, true);
    vs["bombPiles"] = writePair(doc.bombPiles, false, false);
    Json onions = Json::array();
    for (std::int32_t player = 0; player < kPlayerCount; ++player) {
        for (std::int32_t color = 0; color < kColorCount; ++color) {
            // Player and color are written from the loop counters, not from the record, so slots
            // that were never filled still give the full set that readOnions demands.
            const VsOnion& onion = doc.vsOnions[std::size_t(player * kColorCount + color)];
            onions.push_back(
                {{"player", player}, {"color", onionColorName(color)}, {"pos", position(onion.x, onion.z)}});
        }
    }
    vs["onions"] = std::move(onions);
    Json pieces = Json::array();
    for (const VsPiece& piece : doc.pieces) {
        Json object = {{"kind", pieceKindName(piece.kind)}, {"pos", position(piece.x, piece.z)}};
        if (!piece.part.empty()) {
            object["part"] = piece.part;
        }
        pieces.push_back(std::move(object));
    }
    vs["pieces"] = std::move(pieces);
    // Written even if untouched, because readVersus requires it whenever "vs" is present.
    vs["bigPiece"] = {{"pos", position(doc.bigPieceX, doc.bigPieceZ)}};

    Json entities = writeEntities(doc);
    if (formatOne) {
        for (const char* key : {"pellets", "guards", "enemies", "objects"}) {
            // Each list is moved out of the temporary object, which is not used again.
            vs[key] = std::move(entities[key]);
        }
    } else {
        root["entities"] = std::move(entities);
    }
    // Attached last, since format 1 still adds the entity lists to it above.
    root["vs"] = std::move(vs);
}

}  // namespace mapjson

}  // namespace ambrel
