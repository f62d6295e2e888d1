#pragma once
// A PNG whose header claims another size than its pixels have: how a small file asks a reader for a
// huge image. The header's checksum is made to match, so only the size is wrong; or a header whose
// checksum fails.
#include <cstdint>
#include <vector>

namespace ambrel::test {

// `png` is a whole PNG file; its IHDR's width and height become `width` and `height`.
std::vector<std::uint8_t> pngClaimingSize(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height);
// `png` with one bit of its IHDR's CRC flipped: the header is what it was, its checksum fails.
std::vector<std::uint8_t> pngWithBadHeaderCrc(std::vector<std::uint8_t> png);

}  // namespace ambrel::test
