#pragma once
// Texts that come from maps and campaigns (share packs, any size) are cut to the lines that show
// them between UTF-8 characters, never inside one.
#include <cstddef>
#include <string>

namespace ambrel {

// `text` cut to at most `maxBytes` bytes, at the start of the character the cut would split.
inline std::string cutBetweenCharacters(std::string text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0u) == 0x80u) --cut;
    text.resize(cut);
    return text;
}

}  // namespace ambrel
