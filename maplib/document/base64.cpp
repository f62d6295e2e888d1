/*
 * Turns bytes into text and back, three bytes to four characters. The encoder cuts each 24-bit
 * group into four 6-bit indexes into the alphabet; the decoder looks characters up in a table made
 * at compile time and puts out a byte whenever 8 bits have gathered. Both directions share one
 * alphabet, so they cannot drift apart.
 */
#include "maplib/document/base64.h"

#include <array>

#include "maplib/document/map_error.h"

namespace ambrel {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kSkipped = -1;
constexpr int kRefused = -2;
constexpr int kBitsPerChar = 6;
constexpr int kBitsPerByte = 8;
constexpr std::uint32_t kSixBits = 0x3F;

// Every byte starts as refused, so only the alphabet and the skipped characters have to be
// entered.
constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> table{};
    for (int& entry : table) {
        entry = kRefused;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<std::uint8_t>(kAlphabet[i])] = i;
    }
    table['='] = kSkipped;
    table[' '] = kSkipped;
    table['\r'] = kSkipped;
    table['\n'] = kSkipped;
    return table;
}

constexpr std::array<int, 256> kDecode = makeDecodeTable();

}  // namespace

std::string base64Encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & kSixBits];
        out += kAlphabet[(group >> 12) & kSixBits];
        out += kAlphabet[(group >> 6) & kSixBits];
        out += kAlphabet[group & kSixBits];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = std::uint32_t(bytes[i]) << 16;
        if (rest == 2) {
            group |= std::uint32_t(bytes[i + 1]) << 8;
        }
        out += kAlphabet[(group >> 18) & kSixBits];
        out += kAlphabet[(group >> 12) & kSixBits];
        // One last byte 0x4D gives "TQ==", and two, 0x4D 0x61, give "TWE=".
        out += rest == 2 ? kAlphabet[(group >> 6) & kSixBits] : '=';
        out += '=';
    }
    return out;
}

std::vector<std::uint8_t> base64Decode(const char* text, std::size_t length) {
    std::vector<std::uint8_t> out;
    out.reserve(length / 4 * 3 + 3);
    std::uint32_t accumulator = 0;
    int pending = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const int value = kDecode[static_cast<std::uint8_t>(text[i])];
        if (value == kSkipped) {
            continue;
        }
        if (value == kRefused) {
            failMap("terreno: datos en base64 rotos");
        }
        // Bits already used are shifted out at the top, as fewer than 8 are ever pending. Those
        // left at the end are dropped: "TQ==" brings 12 bits, which make one byte and leave 4.
        accumulator = (accumulator << kBitsPerChar) | std::uint32_t(value);
        pending += kBitsPerChar;
        if (pending >= kBitsPerByte) {
            pending -= kBitsPerByte;
            out.push_back(static_cast<std::uint8_t>((accumulator >> pending) & 0xFF));
        }
    }
    return out;
}

}  // namespace ambrel
