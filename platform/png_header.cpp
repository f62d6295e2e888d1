/*
 * Judges a buffer by its first 33 bytes alone: signature, then the header chunk's length, type and
 * CRC.
 */
#include "platform/png_header.h"

#include <cstring>

#include "platform/crc32.h"

namespace ambrel::platform {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkHeader = 8;  // length and type
constexpr std::size_t kHeaderDataSize = 13;
constexpr std::size_t kCrcSize = 4;

// Widened before shifting, so that a first byte of 0x80 or more cannot land in an int's sign bit.
std::uint32_t readBigEndian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

PngHeader checkPngHeader(const std::uint8_t* bytes, std::size_t length) {
    if (bytes == nullptr || length < sizeof kPngSignature ||
        std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0)
        return PngHeader::notPng;
    // 8 + 8 + 13 + 4 = 33 bytes, which keeps the reads below inside the buffer.
    if (length < sizeof kPngSignature + kChunkHeader + kHeaderDataSize + kCrcSize) return PngHeader::damaged;
    const std::uint8_t* header = bytes + sizeof kPngSignature;
    if (readBigEndian(header) != kHeaderDataSize || std::memcmp(header + 4, "IHDR", 4) != 0) return PngHeader::damaged;
    const std::uint8_t* crc = header + kChunkHeader + kHeaderDataSize;
    // The CRC covers type and data, 4 + 13 = 17 bytes, but not the length, hence its own
    // comparison above.
    return crc32(header + 4, 4 + kHeaderDataSize) == readBigEndian(crc) ? PngHeader::intact : PngHeader::damaged;
}

}  // namespace ambrel::platform
