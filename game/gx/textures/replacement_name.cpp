/*
 * Builds the name that ties a game texture to its replacement and reads the mip level back out of
 * a pack file's stem. textureName sizes the level-0 image from a block table, hashes it and, for
 * palette formats, also hashes the span of palette entries its texels use. dumpTextureName runs
 * the same naming and writes each new name to the log last set. The log pointer and the sets of
 * stems already seen are shared without a lock.
 */
#include "game/gx/textures/replacement_name.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <unordered_set>

#include "game/gx/textures/xxh64.h"

namespace ambrel::texpack {

namespace {

struct Block {
    std::uint32_t width, height, bytes;
};

// The block geometry of the console's texture formats that have a name; 0 bytes for the rest.
Block blockOf(std::uint32_t format) {
    // These sizes agree with gx::encodedSize for the same format numbers, so an image padded to
    // encodedSize holds every byte textureName hashes.
    switch (format) {
        case 0:
        case 8:
        case 14:
            return {8, 8, 32};
        case 1:
        case 2:
        case 9:
        case 17:
            return {8, 4, 32};
        case 3:
        case 4:
        case 5:
        case 10:
        case 19:
            return {4, 4, 32};
        case 6:
        case 22:
            return {4, 4, 64};
        default:
            return {0, 0, 0};
    }
}

constexpr std::uint32_t kIndex4 = 8, kIndex8 = 9, kIndex14 = 10;
constexpr std::uint32_t kIndex14Mask = 0x3F00;  // the first byte of a 16-bit texel, shifted

}  // namespace

bool textureName(const void* data, std::uint16_t width, std::uint16_t height, std::uint32_t format, bool mipmapped,
                 const void* palette, std::uint64_t paletteEntries, char* out, std::uint64_t* outSize) {
    const Block block = blockOf(format);
    if (data == nullptr || block.bytes == 0) return false;
    // Partial blocks count whole: 20 x 20 in format 14 is 3 x 3 blocks of 32 bytes, 288 in all. A
    // width or height of 0 gives 0 blocks, which the next check refuses.
    const std::uint64_t size = std::uint64_t{(width + block.width - 1) / block.width} *
                               ((height + block.height - 1) / block.height) * block.bytes;
    if (size == 0) return false;
    const auto* texels = static_cast<const std::uint8_t*>(data);
    const char* mip = mipmapped ? "_m" : "";
    const unsigned long long hash = gl::xxh64(texels, static_cast<std::size_t>(size));
    if (format == kIndex4 || format == kIndex8 || format == kIndex14) {
        if (palette == nullptr || paletteEntries == 0) return false;
        std::uint32_t smallest = 0xFFFF, largest = 0;
        const auto use = [&](std::uint32_t index) {
            smallest = std::min(smallest, index);
            largest = std::max(largest, index);
        };
        if (format == kIndex4) {
            for (std::uint64_t i = 0; i < size; ++i) {
                use(texels[i] & 0xF);
                use(texels[i] >> 4);
            }
        } else if (format == kIndex8) {
            for (std::uint64_t i = 0; i < size; ++i) use(texels[i]);
        } else {
            // Only the first byte of a texel counts, so the indices seen here are multiples of
            // 256: the bytes 0x41 0x23 give 0x0100. Taking in the second byte would change the
            // hashed range and with it the names.
            for (std::uint64_t i = 0; i + 1 < size; i += 2)
                use((static_cast<std::uint32_t>(texels[i]) << 8) & kIndex14Mask);
        }
        // When even the smallest index lies outside the palette there is nothing to hash, and the
        // name takes the form without a palette hash below.
        if (smallest < paletteEntries) {
            // Indices 3 to 10 with 16 entries hash entries 3 up to but not including 11: 16 bytes
            // starting at byte 6. The cap keeps the read inside the palette.
            const std::uint64_t last = std::min<std::uint64_t>(largest + 1, paletteEntries);
            const auto* bytes = static_cast<const std::uint8_t*>(palette) + 2 * std::uint64_t{smallest};
            const unsigned long long paletteHash = gl::xxh64(bytes, static_cast<std::size_t>(2 * (last - smallest)));
            std::snprintf(out, kTextureNameSize, "tex1_%ux%u%s_%016llx_%016llx_%u", unsigned{width}, unsigned{height},
                          mip, hash, paletteHash, format);
            if (outSize) *outSize = size;
            return true;
        }
    }
    std::snprintf(out, kTextureNameSize, "tex1_%ux%u%s_%016llx_%u", unsigned{width}, unsigned{height}, mip, hash,
                  format);
    if (outSize) *outSize = size;
    return true;
}

int parseMipSuffix(const std::string& stem) {
    constexpr std::string_view kMip = "_mip";
    // The last "_mip" decides: "a_mip1_mip3" gives 3, while "a_mip2b" gives 0 because of the
    // letter after the digit.
    const std::size_t at = stem.rfind(kMip);
    if (at == std::string::npos) return 0;
    const std::string digits = stem.substr(at + kMip.size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    constexpr int kLargestLevel = 1 << 20;  // far beyond any texture's chain; keeps the number in range
    int level = 0;
    // Clamping after each digit keeps the next product small: at most 1048576 * 10 + 9, which fits
    // an int however many digits follow.
    for (const char c : digits) level = std::min(kLargestLevel, level * 10 + (c - '0'));
    return level;
}

namespace {
std::FILE* gNameLog = nullptr;
}  // namespace

void setTextureNameLog(std::FILE* file) { gNameLog = file; }

void dumpTextureName(const void* data, std::uint32_t width, std::uint32_t height, std::uint32_t format, bool mipmapped,
                     const void* palette, std::uint64_t paletteEntries) {
    constexpr std::uint32_t kLargestSide = 0xFFFF;
    // Larger sides are refused before the casts below, which would turn 65537 into 1 and log a
    // false name.
    if (gNameLog == nullptr || width > kLargestSide || height > kLargestSide) return;
    char stem[kTextureNameSize];
    std::uint64_t size = 0;
    if (!textureName(data, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), format, mipmapped,
                     palette, paletteEntries, stem, &size)) {
        return;
    }
    static std::unordered_set<std::string> written;
    // The stem is recorded only once a name was made, so textures without a name take no place in
    // the set.
    if (!written.insert(stem).second) return;
    std::fprintf(gNameLog, "%s\t%u\t%u\t%u\t%zu\n", stem, width, height, format, static_cast<std::size_t>(size));
    std::fflush(gNameLog);
}

void warnOnce(const std::string& stem, const char* message) {
    static std::unordered_set<std::string> warned;
    if (!warned.insert(stem).second) return;
    std::printf("[PC TexPack] %s: %s\n", stem.c_str(), message);
}

}  // namespace ambrel::texpack
