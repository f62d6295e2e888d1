/*
 * Holds the checks and conversions that packing and installing both depend on. An id is built from
 * a readable form of the name plus four hex digits of the model's checksum, and stays within what
 * the id check accepts. The model check reads just the fixed header, and the path check works on
 * text alone without touching the disk. File writes go through one helper that replaces the whole
 * target.
 */
#include "tools/characters/character_files.h"

#include <array>

#include "game/shell/paths/path_text.h"
#include "platform/files.h"

namespace am {
namespace {

constexpr std::size_t kSlugLength = 32;
constexpr std::size_t kMaxIdLength = 64;
constexpr std::size_t kMaxRelativeName = 240;
constexpr std::size_t kModelHeader = 16;
// U+00C0 to U+00FF by the low five bits of the second UTF-8 byte.
constexpr const char* kAccents = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";

// Reads four bytes, lowest first: 01 02 00 00 gives 513. There is no bounds check, so the caller
// must ensure that at + 4 doesn't pass the end.
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

}  // namespace

// The reflected CRC-32 that ZIP uses, taken a byte at a time through a table built on the first
// call. Empty input gives 0, and the text "123456789" gives 0xCBF43926.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

bool isValidCharacterId(const std::string& id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    for (char c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

// The same name and model always give the same id. Each pass adds at most one character, so the
// slug ends at 32 and the id at 37, below the limit of 64. "Zoé 2" with a checksum ending in 3926
// becomes "zoe-2-3926".
std::string characterId(const std::string& name, const Bytes& bytes) {
    std::string slug;
    // Runs of other characters collapse into one dash, and none is placed at the front.
    const auto separator = [&] {
        if (!slug.empty() && slug.back() != '-') slug += '-';
    };
    for (std::size_t i = 0; i < name.size() && slug.size() < kSlugLength; ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        // 0xC3 leads the two-byte UTF-8 forms of U+00C0 to U+00FF. Without a valid second byte it
        // acts as a separator.
        if (c == 0xC3) {
            if (i + 1 == name.size()) {
                separator();
                continue;
            }
            const auto second = static_cast<unsigned char>(name[++i]);
            if (second < 0x80 || second > 0xBF) {
                separator();
                continue;
            }
            // Upper and lower case differ by 0x20, which the mask removes: É (C3 89) and é (C3 A9)
            // both give index 9, "e". The slash in the table, for the multiplication and division
            // signs, ends up as a separator below.
            c = static_cast<unsigned char>(kAccents[second & 0x1F]);
        }
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            slug += static_cast<char>(c);
        } else if (c >= 'A' && c <= 'Z') {
            slug += static_cast<char>(c - 'A' + 'a');
        } else {
            separator();
        }
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    if (slug.empty()) slug = "character";
    static const char* const kHex = "0123456789abcdef";
    const std::uint32_t low = crc32(bytes.data(), bytes.size()) & 0xFFFF;
    slug += '-';
    // Highest digit first, with leading zeros kept, so the suffix is always four digits long.
    for (int shift = 12; shift >= 0; shift -= 4) slug += kHex[(low >> shift) & 0xF];
    return slug;
}

// The size test comes first because the reads at offsets 4, 8 and 12 need all 16 header bytes.
// Nothing after the header is examined.
bool checkModelFile(const Bytes& bytes, std::string& error) {
    if (bytes.size() < kModelHeader || bytes[0] != 'A' || bytes[1] != 'H' || bytes[2] != 'M' || bytes[3] != '1') {
        error = "model.ahm is not a model pack";
        return false;
    }
    const std::uint32_t version = le32(bytes, 4);
    const std::uint32_t bones = le32(bytes, 8);
    const std::uint32_t parts = le32(bytes, 12);
    if (version < 1 || version > 3 || bones < 1 || bones > 64 || parts < 1 || parts > 8) {
        error = "model.ahm: unsupported version or layout";
        return false;
    }
    return true;
}

bool isSafePackPath(const std::string& name) {
    if (name.empty() || name.size() > kMaxRelativeName || name[0] == '/') return false;
    // Windows treats a backslash as a separator and a colon as part of a drive name, so both are
    // refused on every platform.
    if (name.find('\\') != std::string::npos || name.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Compares whole parts: "a/../b" is refused, while "a..b" passes.
        if (part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool writeFileAtomic(const std::filesystem::path& target, const Bytes& bytes, std::string& error) {
    const auto text = ambrel::paths::utf8Text(target);
    if (!text) {
        error = "cannot write a file whose name is not valid text";
        return false;
    }
    // The shared whole-file writer: temporary beside the target, synced, then renamed over it.
    if (!ambrel::platform::replaceFileVia(*text, *text + ".tmp", bytes.data(), bytes.size())) {
        error = "cannot write " + *text;
        return false;
    }
    return true;
}

}  // namespace am
