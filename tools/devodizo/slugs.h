#pragma once
// Small text rules of the map maker (ASCII letters and digits only; texts are UTF-8): the folder
// name a map is saved under, the accent folding of the search boxes, pellet ids, and the
// catalogue lookups by id.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "maplib/document/catalogues.h"

namespace am {

// The longest folder name a saved map gets.
inline constexpr std::size_t kMapFolderLength = 48;
// Lower-case ASCII letters and digits, single '_' between words, at most `length` characters;
// `fallback` when nothing is left.
std::string slugify(std::string_view text, std::size_t length = kMapFolderLength,
                    std::string_view fallback = "mi_mapa");
// Spanish accented letters to plain ones, then ASCII lower case.
std::string foldAccents(std::string_view text);
// "p", the colour letter (r, b, y) and the number in at least two digits: "pb05".
std::string pelletId(std::int32_t colour, std::int32_t number);
// The colour (0 red, 1 blue, 2 yellow) and number a pellet id shows: the second character "b" is
// blue, "y" yellow, anything else red; the number is that of the last two characters of a
// four-character id when they are digits, else 1 (ids in map.json are not checked).
struct PelletLook {
    std::int32_t colour = 0;
    std::int32_t number = 1;
};
PelletLook readPelletId(std::string_view id);
// "p", "b", "r" or "y", then "01", "05", "10" or "20".
bool isPelletId(std::string_view id);

// Exact, case-sensitive id matches in table order; null when none.
const ambrel::EnemyInfo* findEnemy(std::string_view id);
const ambrel::ShipPartInfo* findShipPart(std::string_view id);
const ambrel::ConstructionInfo* findConstruction(std::string_view id);

}  // namespace am
