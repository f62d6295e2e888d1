/*
 * Shrinks RGBA images by averaging boxes of source pixels and turns images into PNG bytes with
 * stb_image_write, whose code is compiled into this unit with internal linkage. The encoder
 * delivers its output through a callback that gathers it in a vector. writePng builds on that, so
 * an encoding failure is known before the target file is touched.
 */
#include "maplib/image/image_ops.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/files.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The smaller of the two ratios decides, so both sides fit and an image is not enlarged.
RgbaImage downscaleImage(const RgbaImage& image, int maxWidth, int maxHeight) {
    if (image.empty() || (image.width <= maxWidth && image.height <= maxHeight)) return image;
    const double scale =
        std::min(static_cast<double>(maxWidth) / image.width, static_cast<double>(maxHeight) / image.height);
    RgbaImage out;
    // Rounding down can reach 0, so each side is held at 1 or more: 1000 x 2 in a 100 x 100 box
    // becomes 100 x 1. A negative limit counts as scale 0.
    out.width = std::max(1, static_cast<int>(image.width * std::max(scale, 0.0)));
    out.height = std::max(1, static_cast<int>(image.height * std::max(scale, 0.0)));
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    const std::int64_t w = image.width;
    const std::int64_t h = image.height;
    for (std::int64_t j = 0; j < out.height; ++j) {
        const std::int64_t y0 = j * h / out.height;
        // Neighbouring boxes share their border, so no source pixel is skipped or used twice.
        // Shrinking 5 rows to 2 averages rows 0 to 1, then rows 2 to 4. The y0 + 1 keeps a box
        // from being empty, which would divide by zero below.
        const std::int64_t y1 = std::max(y0 + 1, (j + 1) * h / out.height);
        for (std::int64_t i = 0; i < out.width; ++i) {
            const std::int64_t x0 = i * w / out.width;
            const std::int64_t x1 = std::max(x0 + 1, (i + 1) * w / out.width);
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (std::int64_t y = y0; y < y1; ++y) {
                const std::uint8_t* row = &image.pixels[static_cast<std::size_t>((y * w + x0) * 4)];
                for (std::int64_t x = x0; x < x1; ++x, row += 4) {
                    for (int k = 0; k < 4; ++k) sum[k] += row[k];
                }
            }
            const std::uint64_t count = static_cast<std::uint64_t>((y1 - y0) * (x1 - x0));
            std::uint8_t* dst = &out.pixels[static_cast<std::size_t>((j * out.width + i) * 4)];
            for (int k = 0; k < 4; ++k) dst[k] = static_cast<std::uint8_t>(sum[k] / count);
        }
    }
    return out;
}

namespace {

// The encoder may call this several times, so the data is appended.
void appendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), p, p + size);
}

}  // namespace

std::vector<std::uint8_t> encodePng(const RgbaImage& image) {
    std::vector<std::uint8_t> bytes;
    if (image.empty()) return bytes;
    // The encoder gets a bare pointer and trusts the dimensions, so a short buffer would be read
    // past its end.
    if (image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4) return bytes;
    if (stbi_write_png_to_func(appendBytes, &bytes, image.width, image.height, 4, image.pixels.data(),
                               image.width * 4) == 0) {
        // Drops partial output, leaving an empty vector as the one sign of failure.
        bytes.clear();
    }
    return bytes;
}

bool writePng(const std::string& path, const RgbaImage& image) {
    // Encoded in memory and stored through the atomic replace, so a failed write never leaves a
    // truncated thumbnail where a good one was.
    const std::vector<std::uint8_t> bytes = encodePng(image);
    if (bytes.empty()) return false;
    return ambrel::platform::replaceFile(path, bytes.data(), bytes.size());
}
