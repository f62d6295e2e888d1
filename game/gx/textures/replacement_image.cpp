#include "game/gx/textures/replacement_image.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

#include "platform/files.h"
#include "platform/png_header.h"
#include "platform/stb_png_reader.h"

namespace ambrel::texpack {

namespace {

constexpr std::size_t kLegacyHeaderBytes = 128;
constexpr std::size_t kDx10HeaderBytes = 148;
constexpr std::uint32_t kDxgiRgba = 28;
constexpr std::uint32_t kDxgiBgra = 87;
// The header's own size field, and the fields that say a file holds more than one 2D image: a
// cube map or a volume (caps2 of the header), a 1D or 3D texture, a cube or an array (the DX10
// extension). Read as a plain 2D texture their data would come out as garbage.
constexpr std::uint32_t kHeaderSizeField = 124;
constexpr std::uint32_t kCaps2CubeMap = 0x200;
constexpr std::uint32_t kCaps2Volume = 0x200000;
constexpr std::uint32_t kDimensionTexture1d = 2;
constexpr std::uint32_t kDimensionTexture3d = 4;
constexpr std::uint32_t kMiscTextureCube = 0x4;
// The most texels a PNG may decode to: 8192 x 8192, eight times the largest texture the game has
// on each side (256 MiB of RGBA). The decoder holds the whole image at once, so a header above it
// is refused before a pixel is decoded, whatever the driver could take.
constexpr std::uint64_t kMaxPngTexels = std::uint64_t{8192} * 8192;

struct DdsFormat {
    std::uint32_t internalFormat;
    std::uint32_t blockBytes;  // 0: RGBA, 4 bytes a texel
    bool swapRedBlue;
};

std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool dxgiFormat(std::uint32_t dxgi, DdsFormat& out) {
    switch (dxgi) {
        case kDxgiRgba:
            out = {kGlRgba8, 0, false};
            return true;
        case kDxgiBgra:
            out = {kGlRgba8, 0, true};
            return true;
        case 71:
            out = {kGlBc1, 8, false};
            return true;
        case 72:
            out = {kGlBc1Srgb, 8, false};
            return true;
        case 74:
            out = {kGlBc2, 16, false};
            return true;
        case 75:
            out = {kGlBc2Srgb, 16, false};
            return true;
        case 77:
            out = {kGlBc3, 16, false};
            return true;
        case 78:
            out = {kGlBc3Srgb, 16, false};
            return true;
        case 98:
            out = {kGlBc7, 16, false};
            return true;
        case 99:
            out = {kGlBc7Srgb, 16, false};
            return true;
        default:
            return false;
    }
}

bool hasPngExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
           path.compare(dot, 4, ".png") == 0 && dot + 4 == path.size();
}

ImageRead readPng(const std::vector<std::uint8_t>& bytes, ReplacementImage& image, const HeaderSizeCheck& acceptSize) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return ImageRead::Unusable;
    const int length = static_cast<int>(bytes.size());
    // stb does not check the header's CRC: a damaged header would give the wrong size or kind.
    if (platform::checkPngHeader(bytes.data(), bytes.size()) != platform::PngHeader::intact) return ImageRead::Unusable;
    int width = 0, height = 0, channels = 0;
    // The header's size first: the decoder sizes its buffers from it before it reads a pixel.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) || width <= 0 || height <= 0)
        return ImageRead::Unusable;
    if (acceptSize && !acceptSize(std::uint32_t(width), std::uint32_t(height))) return ImageRead::SizeRefused;
    if (std::uint64_t(width) * std::uint64_t(height) > kMaxPngTexels) return ImageRead::SizeRefused;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (pixels == nullptr) return ImageRead::Unusable;
    if (width <= 0 || height <= 0) {
        stbi_image_free(pixels);
        return ImageRead::Unusable;
    }
    image = ReplacementImage{};
    image.width = std::uint32_t(width);
    image.height = std::uint32_t(height);
    image.levels.push_back(
        {image.width, image.height, {pixels, pixels + std::size_t(width) * std::size_t(height) * 4}});
    stbi_image_free(pixels);
    return ImageRead::Ok;
}

ImageRead readDds(const std::vector<std::uint8_t>& bytes, ReplacementImage& image, const HeaderSizeCheck& acceptSize) {
    if (bytes.size() < kLegacyHeaderBytes || std::memcmp(bytes.data(), "DDS ", 4) != 0) return ImageRead::Unusable;
    const std::uint32_t height = readLe32(bytes.data() + 12);
    const std::uint32_t width = readLe32(bytes.data() + 16);
    const std::uint32_t mipCount = readLe32(bytes.data() + 28);
    if (width == 0 || height == 0) return ImageRead::Unusable;
    if (readLe32(bytes.data() + 4) != kHeaderSizeField) return ImageRead::Unusable;
    if ((readLe32(bytes.data() + 112) & (kCaps2CubeMap | kCaps2Volume)) != 0) return ImageRead::Unusable;
    const std::uint8_t* fourCc = bytes.data() + 84;
    DdsFormat format{};
    std::size_t offset = kLegacyHeaderBytes;
    if (std::memcmp(fourCc, "DX10", 4) == 0) {
        if (bytes.size() < kDx10HeaderBytes || !dxgiFormat(readLe32(bytes.data() + 128), format))
            return ImageRead::Unusable;
        const std::uint32_t dimension = readLe32(bytes.data() + 132);
        const std::uint32_t arraySize = readLe32(bytes.data() + 140);
        if (dimension == kDimensionTexture1d || dimension == kDimensionTexture3d ||
            (readLe32(bytes.data() + 136) & kMiscTextureCube) != 0 || arraySize > 1)
            return ImageRead::Unusable;
        offset = kDx10HeaderBytes;
    } else if (std::memcmp(fourCc, "DXT1", 4) == 0) {
        format = {kGlBc1, 8, false};
    } else if (std::memcmp(fourCc, "DXT3", 4) == 0) {
        format = {kGlBc2, 16, false};
    } else if (std::memcmp(fourCc, "DXT5", 4) == 0) {
        format = {kGlBc3, 16, false};
    } else {
        return ImageRead::Unusable;
    }
    if (acceptSize && !acceptSize(width, height)) return ImageRead::SizeRefused;

    const int chain = fullChainLevels(width, height);
    const int wanted =
        width == 1 && height == 1 ? 1 : std::min(std::max<std::uint32_t>(mipCount, 1), std::uint32_t(chain));
    std::vector<ImageLevel> levels;
    std::uint32_t w = width, h = height;
    for (int i = 0; i < wanted; ++i) {
        // A size that does not fit in 64 bits cannot fit in the file either.
        std::uint64_t need = 0;
        if (!levelByteSize(w, h, format.blockBytes, need) || need > bytes.size() - offset) break;
        ImageLevel level{w, h, {bytes.begin() + std::ptrdiff_t(offset), bytes.begin() + std::ptrdiff_t(offset + need)}};
        if (format.swapRedBlue) {
            for (std::size_t t = 0; t + 3 < level.data.size(); t += 4) std::swap(level.data[t], level.data[t + 2]);
        }
        levels.push_back(std::move(level));
        offset += need;
        w = std::max<std::uint32_t>(1, w >> 1);
        h = std::max<std::uint32_t>(1, h >> 1);
    }
    if (levels.empty()) return ImageRead::Unusable;
    image = ReplacementImage{};
    image.internalFormat = format.internalFormat;
    image.compressed = format.blockBytes != 0;
    image.width = width;
    image.height = height;
    image.levels = std::move(levels);
    return ImageRead::Ok;
}

}  // namespace

int fullChainLevels(std::uint32_t width, std::uint32_t height) {
    int levels = 1;
    for (std::uint32_t side = std::max(width, height); side > 1; side >>= 1) ++levels;
    return levels;
}

bool levelByteSize(std::uint32_t width, std::uint32_t height, std::uint32_t blockBytes, std::uint64_t& bytes) {
    const std::uint64_t across = blockBytes != 0 ? (std::uint64_t(width) + 3) / 4 : width;
    const std::uint64_t down = blockBytes != 0 ? (std::uint64_t(height) + 3) / 4 : height;
    const std::uint64_t unit = blockBytes != 0 ? blockBytes : 4;
    const std::uint64_t units = across * down;  // below 2^64: each factor is below 2^32
    if (units > std::numeric_limits<std::uint64_t>::max() / unit) return false;
    bytes = units * unit;
    return true;
}

ImageRead readReplacementImage(const std::string& path, ReplacementImage& image, const HeaderSizeCheck& acceptSize) {
    const auto bytes = platform::readFile(path);
    if (!bytes) return ImageRead::Unusable;
    return hasPngExtension(path) ? readPng(*bytes, image, acceptSize) : readDds(*bytes, image, acceptSize);
}

bool readReplacementImage(const std::string& path, ReplacementImage& image) {
    return readReplacementImage(path, image, nullptr) == ImageRead::Ok;
}

}  // namespace ambrel::texpack
