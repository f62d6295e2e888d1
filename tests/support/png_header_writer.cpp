/*
 * Patches the IHDR of a finished PNG at fixed offsets, which holds because IHDR is the first
 * chunk. Both functions change their own by-value copy and return it untouched if it is shorter
 * than 33 bytes, where the IHDR's CRC ends. The pixel data stays as it was.
 */
#include "tests/support/png_header_writer.h"

#include <cstddef>

#include "platform/crc32.h"

namespace ambrel::test {

namespace {

// The signature (8 bytes), then IHDR: length (4), type (4), width (4), height (4), 5 more bytes, CRC.
constexpr std::size_t kIhdrType = 12;
constexpr std::size_t kIhdrWidth = 16;
constexpr std::size_t kIhdrDataBytes = 13;

void putBe32(std::uint8_t* at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
}

}  // namespace

std::vector<std::uint8_t> pngClaimingSize(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
    if (png.size() < kIhdrWidth + kIhdrDataBytes + 4) return png;
    putBe32(png.data() + kIhdrWidth, width);
    putBe32(png.data() + kIhdrWidth + 4, height);
    // The CRC covers the type and the 13 data bytes, so it is computed after both sizes are in
    // place.
    putBe32(png.data() + kIhdrWidth + kIhdrDataBytes, crc32(png.data() + kIhdrType, 4 + kIhdrDataBytes));
    return png;
}

std::vector<std::uint8_t> pngWithBadHeaderCrc(std::vector<std::uint8_t> png) {
    if (png.size() >= kIhdrWidth + kIhdrDataBytes + 4) png[kIhdrWidth + kIhdrDataBytes] ^= 0x01;
    return png;
}

}  // namespace ambrel::test
