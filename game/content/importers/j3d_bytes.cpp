/*
 * Assembles big-endian 16-bit and 32-bit values byte by byte after one shared range test, so the
 * byte order of the host does not matter.
 */
#include "game/content/importers/j3d_bytes.h"

#include "game/content/content_source.h"

namespace ambrel::j3d {

namespace {
void need(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
    // Testing the offset first keeps the unsigned subtraction from wrapping.
    if (offset > bytes.size() || bytes.size() - offset < count) hdmodels::throwError("Truncated Budlet 2 data.");
}
}  // namespace

std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    need(bytes, offset, 4);
    return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
           std::uint32_t{bytes[offset + 2]} << 8 | bytes[offset + 3];
}

std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    need(bytes, offset, 2);
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

}  // namespace ambrel::j3d
