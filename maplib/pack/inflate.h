#pragma once
// A raw Deflate stream (no zlib or gzip wrapper) decoded into bytes, bounded by the size the
// container declares: true only when the stream ends properly with exactly that many bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ambrel {

bool inflateRaw(const std::uint8_t* input, std::size_t inputSize, std::vector<std::uint8_t>& output,
                std::size_t expectedSize);

}  // namespace ambrel
