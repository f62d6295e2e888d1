#include "maplib/image/png_decode.h"

#include <climits>
#include <cstring>

#include "maplib/pack/crc32.h"
#include "platform/files.h"
#include "platform/stb_png_reader.h"

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkHeader = 8;  // length and type
constexpr std::size_t kHeaderDataSize = 13;
constexpr std::size_t kCrcSize = 4;
// A texture file is read whole only up to this size; a device or a pipe is never read.
constexpr std::size_t kMaxPngFileBytes = std::size_t(256) << 20;

std::uint32_t readBigEndian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

bool pngHeaderIntact(const std::uint8_t* bytes, std::size_t length) {
    if (length < sizeof kPngSignature || std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0) return true;
    const std::size_t chunk = sizeof kPngSignature;
    if (length < chunk + kChunkHeader + kHeaderDataSize + kCrcSize) return false;
    const std::uint8_t* header = bytes + chunk;
    if (readBigEndian(header) != kHeaderDataSize || std::memcmp(header + 4, "IHDR", 4) != 0) return false;
    const std::uint8_t* crc = header + kChunkHeader + kHeaderDataSize;
    return ambrel::crc32(header + 4, 4 + kHeaderDataSize) == readBigEndian(crc);
}

bool decodePngFile(const std::string& path, RgbaImage& image) {
    const ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(path, kMaxPngFileBytes);
    if (read.status != ambrel::platform::BoundedReadStatus::ok || read.text.empty() ||
        read.text.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(read.text.data());
    if (!pngHeaderIntact(bytes, read.text.size())) return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    constexpr int kRgba = 4;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes, static_cast<int>(read.text.size()), &width, &height, &channels, kRgba);
    if (pixels == nullptr) return false;
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * kRgba);
    stbi_image_free(pixels);
    return true;
}
