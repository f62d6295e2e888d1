/*
 * Decodes numbers, ids, colours and vectors byte by byte, so neither the byte order of the host
 * nor the alignment of the data matters. Reads and skips go through take, which checks the bounds
 * and advances pos, and the larger reads are built from the smaller ones.
 */
#include "maplib/gameformats/byte_reader.h"

#include <bit>

namespace ambrel {

namespace {
constexpr std::size_t kAlignment = 32;
constexpr std::uint32_t kCountTopBit = 0x80000000u;
}  // namespace

// All or nothing: asking for 4 bytes with 3 left drops the flag and leaves pos where it was.
const std::uint8_t* ByteReader::take(std::size_t n) {
    if (!has(n)) {
        ok = false;
        return nullptr;
    }
    const std::uint8_t* p = data + pos;
    pos += n;
    return p;
}

std::uint8_t ByteReader::readU8() {
    const std::uint8_t* p = take(1);
    return p ? p[0] : 0;
}

std::uint16_t ByteReader::readU16() {
    const std::uint8_t* p = take(2);
    return p ? static_cast<std::uint16_t>((p[0] << 8) | p[1]) : 0;
}

std::uint32_t ByteReader::readU32() {
    const std::uint8_t* p = take(4);
    if (!p) return 0;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

float ByteReader::readF32() { return std::bit_cast<float>(readU32()); }

std::uint32_t ByteReader::readId() {
    const std::uint8_t* p = take(4);
    if (!p) return 0;
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

Colour ByteReader::readColour() {
    std::uint8_t bytes[4] = {};
    // Single-byte reads keep the components that are present when the block ends inside a colour.
    for (std::uint8_t& b : bytes) b = readU8();
    return makeColour(bytes[0], bytes[1], bytes[2], bytes[3]);
}

Vec3 ByteReader::readVec3() {
    Vec3 v;
    v.x = readF32();
    v.y = readF32();
    v.z = readF32();
    return v;
}

std::uint32_t ByteReader::readCount(std::size_t elementSize) {
    const std::uint32_t n = readU32();
    if (!ok) return 0;
    // With 10 bytes left and elements of 4, counts up to 3 pass, so element reads still need their
    // own bounds checks.
    const std::size_t most = left() / (elementSize == 0 ? 1 : elementSize) + 1;
    if ((n & kCountTopBit) != 0 || n > most) {
        ok = false;
        return 0;
    }
    return n;
}

void ByteReader::skip(std::size_t n) { take(n); }

void ByteReader::alignTo32() {
    if (!ok) return;
    // Rounds up: 33 becomes 64, and 64 stays.
    const std::size_t aligned = (pos + kAlignment - 1) / kAlignment * kAlignment;
    if (aligned > size) {
        ok = false;
        return;
    }
    pos = aligned;
}

}  // namespace ambrel
