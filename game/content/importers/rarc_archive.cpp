/*
 * Finds one file in a RARC archive by scanning the flat entry table and copies its bytes out.
 * Directories are not followed, so equal names in different folders resolve to the earliest entry.
 */
#include "game/content/importers/rarc_archive.h"

#include <cstring>

#include "game/content/content_source.h"
#include "game/content/importers/j3d_bytes.h"

namespace ambrel::j3d {

namespace {
constexpr std::size_t kHeaderSize = 64;
constexpr std::uint64_t kInfoBase = 32;  // header offsets count from here
constexpr std::uint64_t kEntrySize = 20;
constexpr std::uint8_t kFileBit = 1;
}  // namespace

std::vector<std::uint8_t> readRarcFile(std::span<const std::uint8_t> archive, const std::string& name) {
    // The size test also covers the fixed header fields read below, the last of which ends at byte
    // 56.
    if (archive.size() < kHeaderSize || std::memcmp(archive.data(), "RARC", 4) != 0)
        hdmodels::throwError("Not a RARC archive.");
    // In 64 bits: every offset is the archive's own claim.
    const std::uint64_t data = readU32(archive, 12) + kInfoBase;
    const std::uint32_t count = readU32(archive, 40);
    const std::uint64_t entries = readU32(archive, 44) + kInfoBase;
    const std::uint64_t names = readU32(archive, 52) + kInfoBase;
    const std::uint64_t length = archive.size();
    for (std::uint32_t k = 0; k < count; ++k) {
        // With a table field of 32, entry 2 starts at (32 + 32) + 20 * 2 = 104.
        const std::uint64_t p = entries + kEntrySize * k;
        if (p + 6 > length || p + 8 > length) hdmodels::throwError("Truncated Budlet 2 data.");
        if ((archive[static_cast<std::size_t>(p + 4)] & kFileBit) == 0) continue;
        const std::uint64_t start = names + readU16(archive, static_cast<std::size_t>(p + 6));
        // A name outside the archive only rules out this entry; the search goes on.
        if (start >= length) continue;
        const auto* first = archive.data() + start;
        const void* zero = std::memchr(first, 0, static_cast<std::size_t>(length - start));
        // A name without a terminator runs to the end of the archive. Comparing sizes first keeps
        // a mere prefix from matching.
        const std::size_t size = zero == nullptr
                                     ? static_cast<std::size_t>(length - start)
                                     : static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - first);
        if (size != name.size() || std::memcmp(first, name.data(), size) != 0) continue;
        const std::uint64_t offset = readU32(archive, static_cast<std::size_t>(p + 8));
        const std::uint64_t bytes = readU32(archive, static_cast<std::size_t>(p + 12));
        // An entry may end exactly at the archive's last byte, and one of length 0 yields an empty
        // vector.
        if (data + offset + bytes > length) hdmodels::throwError("Truncated RARC entry.");
        const auto from = archive.begin() + static_cast<std::ptrdiff_t>(data + offset);
        return {from, from + static_cast<std::ptrdiff_t>(bytes)};
    }
    hdmodels::throwError("Archive has no " + name + ".");
}

}  // namespace ambrel::j3d
