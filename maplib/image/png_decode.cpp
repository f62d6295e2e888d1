#include "maplib/image/png_decode.h"

#include <climits>
#include <cstring>

#include "platform/files.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO  // files are read by the platform layer (UTF-8 names on every host)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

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
