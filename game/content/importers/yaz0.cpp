#include "game/content/importers/yaz0.h"

#include <algorithm>
#include <cstring>

#include "game/content/content_source.h"
#include "game/content/importers/j3d_bytes.h"

namespace ambrel::j3d {

namespace {
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kMostPerCodedByte = 91;  // a 3-byte back-reference yields at most 273 bytes
constexpr const char* kTruncated = "Truncated Yaz0 data.";
}  // namespace

std::vector<std::uint8_t> decompressYaz0(std::span<const std::uint8_t> in) {
    if (in.size() < kHeaderSize || std::memcmp(in.data(), "Yaz0", 4) != 0) return {in.begin(), in.end()};
    const std::size_t size = readU32(in, 4);
    std::vector<std::uint8_t> out;
    if (size == 0) return out;
    // The header's size is only a claim: no more is reserved than the coded bytes can expand to.
    out.reserve(std::min(size, (in.size() - kHeaderSize) * kMostPerCodedByte));
    std::size_t at = kHeaderSize;
    while (out.size() < size) {
        if (at >= in.size()) hdmodels::throwError(kTruncated);
        const std::uint8_t flags = in[at++];
        for (int bit = 7; bit >= 0 && out.size() < size; --bit) {
            if ((flags >> bit & 1) != 0) {
                if (at >= in.size()) hdmodels::throwError(kTruncated);
                out.push_back(in[at++]);
                continue;
            }
            if (in.size() - at < 2) hdmodels::throwError(kTruncated);
            const std::uint8_t b0 = in[at], b1 = in[at + 1];
            at += 2;
            std::size_t length = 0;
            if ((b0 >> 4) == 0) {
                if (at >= in.size()) hdmodels::throwError(kTruncated);
                length = std::size_t{in[at++]} + 18;
            } else {
                length = std::size_t{static_cast<std::uint8_t>(b0 >> 4)} + 2;
            }
            const std::size_t distance = (std::size_t{static_cast<std::uint8_t>(b0 & 0x0F)} << 8 | b1) + 1;
            if (distance > out.size()) hdmodels::throwError("Bad Yaz0 back-reference.");
            // One byte at a time: a reference may overlap the bytes it produces.
            for (std::size_t n = 0; n < length; ++n) out.push_back(out[out.size() - distance]);
        }
    }
    return out;
}

}  // namespace ambrel::j3d
