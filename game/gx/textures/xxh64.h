#pragma once
// The 64-bit xxHash of a byte run: texture packs name their files after it, so it must match the
// published algorithm bit for bit.
#include <cstddef>
#include <cstdint>

namespace ambrel::gl {

std::uint64_t xxh64(const void* data, std::size_t size, std::uint64_t seed = 0);

}  // namespace ambrel::gl
