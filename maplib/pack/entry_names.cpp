/*
 * Decides whether a text can serve as a relative file name with parts split by slashes.
 * isSafeRelativeName checks the encoding first, then the single characters, then each part, where
 * isDeviceName has its say. The tests only answer yes or no and never alter the name.
 */
#include "maplib/pack/entry_names.h"

#include <algorithm>
#include <array>
#include <string>

namespace ambrel {

namespace {

// Names Windows gives to devices, whatever the extension.
constexpr std::array<std::string_view, 24> kDeviceNames{"con",  "prn",  "aux",  "nul",  "com0", "com1", "com2", "com3",
                                                        "com4", "com5", "com6", "com7", "com8", "com9", "lpt0", "lpt1",
                                                        "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
constexpr std::string_view kRefusedCharacters = "\\:<>\"|?*";
constexpr unsigned char kFirstPrintable = 0x20;

}  // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        // Lowest code that needs this many bytes; anything below is an overlong form. C0 80
        // decodes to 0, under 0x80, and is refused.
        std::uint32_t smallest = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t kSurrogates = 0xD800, kSurrogatesEnd = 0xDFFF, kLargest = 0x10FFFF;
        if (code < smallest || code > kLargest || (code >= kSurrogates && code <= kSurrogatesEnd)) return false;
        i += length;
    }
    return true;
}

// Only the text before the first dot counts, without trailing spaces and in lower case:
// "NUL.tar.gz" and "con .txt" both match.
bool isDeviceName(std::string_view part) {
    std::string stem(part.substr(0, part.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
    return std::find(kDeviceNames.begin(), kDeviceNames.end(), stem) != kDeviceNames.end();
}

bool isSafeRelativeName(std::string_view name) {
    if (name.empty() || !isValidUtf8(name)) return false;
    for (const char ch : name) {
        // The cast keeps bytes from 0x80 up, which belong to longer UTF-8 sequences, from looking
        // negative and being refused as control characters.
        if (static_cast<unsigned char>(ch) < kFirstPrintable || kRefusedCharacters.find(ch) != std::string_view::npos)
            return false;
    }
    std::size_t start = 0;
    // The bound includes the end of the name so that a trailing slash yields an empty last part:
    // for "a/" start becomes 2, the size, and the name is refused. A leading or doubled slash
    // fails the same way.
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == ".." || part.back() == '.' || part.back() == ' ' ||
            isDeviceName(part))
            return false;
        start = slash + 1;
    }
    return true;
}

}  // namespace ambrel
