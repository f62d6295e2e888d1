#include "maplib/image/png_decode.h"

#include <climits>
#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "platform/png_header.h"
#include "platform/stb_png_reader.h"

namespace {

// A texture file is read whole only up to this size; a device or a pipe is never read.
constexpr std::size_t kMaxPngFileBytes = std::size_t(256) << 20;

}  // namespace

bool decodePngFile(const std::string& path, RgbaImage& image) {
    const ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(path, kMaxPngFileBytes);
    if (read.status != ambrel::platform::BoundedReadStatus::ok || read.text.empty() ||
        read.text.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(read.text.data());
    // stb does not check the header's CRC.
    if (ambrel::platform::checkPngHeader(bytes, read.text.size()) != ambrel::platform::PngHeader::intact) return false;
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
