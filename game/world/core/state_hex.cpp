/*
 * Turns bytes into lowercase hexadecimal text and back. The creature encoder lets the creature
 * write into a local buffer, then hands the written part to the plain byte encoder. The two
 * decoders differ in strictness: the object one gives up on the whole text at one bad character,
 * uppercase digits included, while the cache one turns whatever it meets into some byte.
 */
#include "game/world/core/state_hex.h"

#include "src/sysBrisel/stream/checked_ram_stream.h"
#include "src/sysBrisel/world/creature.h"

namespace {

constexpr std::size_t kStateBytes = 256;  // a creature's saved state fits in this
constexpr std::size_t kStateChars = 2 * kStateBytes;
constexpr char kDigits[] = "0123456789abcdef";

int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The cache image's lenient reading.
int lenientNibble(char c) { return c < 'a' ? c - '0' : c - 'a' + 10; }

}  // namespace

std::string encodeStateHex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xf];
    }
    return text;
}

std::string encodeCreatureStateHex(Creature& creature) {
    std::uint8_t buffer[kStateBytes] = {};
    CheckedRamStream stream(buffer, static_cast<int>(sizeof buffer));
    creature.doSave(stream);
    const int written = stream.position;
    // The count is held to 0-256, so the encoder cannot read outside the buffer whatever position
    // the stream reports.
    const std::size_t count = written < 0 ? 0 : static_cast<std::size_t>(written) > kStateBytes ? kStateBytes : written;
    return encodeStateHex(buffer, count);
}

std::vector<std::uint8_t> decodeObjectStateHex(const std::string& text) {
    if (text.empty() || text.size() > kStateChars || text.size() % 2 != 0) return {};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0) return {};
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::vector<std::uint8_t> decodeCacheImageHex(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The mask keeps an odd low character out of the high digit, and the cast drops what
        // exceeds eight bits: "A0" gives 17 << 4 = 272, stored as 0x10.
        bytes[i] = static_cast<std::uint8_t>(lenientNibble(text[2 * i]) << 4 | (lenientNibble(text[2 * i + 1]) & 0xf));
    }
    return bytes;
}
