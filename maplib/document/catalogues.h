#pragma once
// The fixed tables that connect a map's identifiers with the game's numbers: enemies and
// bosses, constructions, ship parts, pellet identifiers, music names and small code words. The
// game keeps the same rows in the same order, so order and numbers are part of the map contract.
// Names and descriptions are Spanish texts, shown through tr.
#include <cstdint>
#include <span>
#include <string_view>

namespace ambrel {

struct EnemyInfo {
    const char* id;
    const char* name;
    const char* model;
    std::int32_t enemyType;  // -1 for a boss
    std::int32_t bossType;   // -1 for an ordinary enemy
    const char* description;
};

struct ConstructionInfo {
    const char* id;
    const char* name;
    const char* model;
    const char* description;
};

struct ShipPartInfo {
    const char* id;  // four characters
    const char* model;
    const char* name;
    std::int32_t carriers;     // Budlet that lift the part
    std::int32_t maxCarriers;  // Budlet with which it is carried fastest
};

std::span<const EnemyInfo> enemyCatalog();
std::span<const ConstructionInfo> constructionCatalog();  // a MapDef stores the row index
std::span<const ShipPartInfo> shipPartCatalog();
std::span<const char* const> musicNames();  // a MapDef stores the index
// The same five ids as the base stages the music combos offer.
inline std::span<const char* const> baseStageIds() { return musicNames(); }

// "p", a colour letter r/b/y and 01, 05, 10 or 20, packed big-endian; fails with a message
// quoting the identifier.
std::uint32_t parsePelletId(std::string_view id);

const char* pieceKindName(std::int32_t code);   // "small_a" outside the table
const char* onionColorName(std::int32_t code);  // "red" outside the table
const char* modeName(std::int32_t mode);        // "vs" for anything but 2 and 4

}  // namespace ambrel
