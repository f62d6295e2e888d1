/*
 * Computes the checksum one byte at a time: the low byte of the running value, mixed with the next
 * data byte, picks one of 256 precomputed remainders.
 */
#include "platform/crc32.h"

#include <array>

namespace ambrel {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;
constexpr int kTableSize = 256;

const std::array<std::uint32_t, kTableSize>& crcTable() {
    // Initialisation of a function-local static is thread-safe, so concurrent first calls are
    // fine.
    static const std::array<std::uint32_t, kTableSize> table = [] {
        std::array<std::uint32_t, kTableSize> t{};
        for (std::uint32_t n = 0; n < kTableSize; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? kPolynomial ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    const std::uint32_t* table = crcTable().data();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    // With size 0 the two complements cancel and the result is 0.
    return c ^ 0xFFFFFFFFu;
}

}  // namespace ambrel
