#pragma once
// The one mission template: a one-day solo map in a hand-shaped hollow, its terrain and
// decorations stored in the program.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"

namespace am {

// A run list (value, count pairs) expanded to one byte per dew hollow vertex, cut or padded with 0.
std::vector<std::uint8_t> expandRuns(std::span<const std::uint8_t> runs);
// The bytes of base64 pieces read as one text: each piece up to its end or its first "=",
// characters outside the alphabet skipped.
std::vector<std::uint8_t> decodePieces(std::span<const char* const> pieces);

ambrel::MapDoc dewHollow();

}  // namespace am
