#include "maplib/image/png_decode.h"

#include <climits>
#include <cstring>

#include "platform/files.h"
#include "platform/stb_png_reader.h"

bool decodePngFile(const std::string& path, RgbaImage& image) {
    const auto bytes = ambrel::platform::readFile(path);
    if (!bytes || bytes->empty() || bytes->size() > static_cast<std::size_t>(INT_MAX)) return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    constexpr int kRgba = 4;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &width, &height, &channels, kRgba);
    if (pixels == nullptr) return false;
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * kRgba);
    stbi_image_free(pixels);
    return true;
}
