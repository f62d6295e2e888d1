#pragma once
// The installer window's built-in 5x7 font: seven row bytes per character, the five low bits the
// columns, bit 4 leftmost.
#include <array>
#include <cstdint>

namespace budlet::launcher {

using GlyphRows = std::array<std::uint8_t, 7>;

// The rows of a character; one without a glyph is drawn as its upper-case form, else as "?".
const GlyphRows& glyphRows(char c);

}  // namespace budlet::launcher
