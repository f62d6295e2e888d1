/*
 * Pixels go from a picture file, or from an image already decoded, into memory or into a GL
 * texture. Both file loaders take the same path: a bounded read, a PNG header check, the size from
 * the header, the decode, a copy into an RgbaImage. They differ in their size limit, fixed for
 * loadPictureFile and asked of the driver by loadImageTexture, which ends in uploadImageTexture.
 * The texture name returned belongs to the caller, as nothing here deletes it.
 */
#include "tools/devodizo/preview/preview_textures.h"

#include <climits>
#include <cstdint>

#include "platform/files.h"
#include "platform/png_header.h"
#include "tools/devodizo/preview/gl_functions.h"

// The JPEG reader beside the PNG one: pictures users drop into a map come in both.
#define STBI_ONLY_JPEG
#include "platform/stb_png_reader.h"

namespace am {

// `pixels` must hold width x height x 4 bytes: GL reads that many from the pointer and is not told
// the vector's length.
unsigned int uploadImageTexture(const RgbaImage& image, bool repeat) {
    if (image.width <= 0 || image.height <= 0) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    // The minifying filter below samples the smaller levels, so they must exist for the texture to
    // be complete.
    gl().glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

bool loadPictureFile(const std::string& path, RgbaImage& image) {
    const ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(path, kMaxTextureFileBytes);
    // stb takes the length as an int, so the size is held to INT_MAX before the cast below.
    if (read.status != ambrel::platform::BoundedReadStatus::ok || read.text.empty() || read.text.size() > INT_MAX)
        return false;
    const auto* bytes = reinterpret_cast<const stbi_uc*>(read.text.data());
    const int size = static_cast<int>(read.text.size());
    // stb does not check a PNG header's CRC; a JPEG has none.
    if (ambrel::platform::checkPngHeader(bytes, read.text.size()) == ambrel::platform::PngHeader::damaged) return false;
    // The header first: the decoder sizes its buffers from the size it claims.
    int w = 0, h = 0, channels = 0;
    // The product is taken in 64 bits. 8192 x 4096 passes; 8192 x 8192 has both sides in range and
    // is refused for its texel count.
    if (stbi_info_from_memory(bytes, size, &w, &h, &channels) == 0 || w <= 0 || h <= 0 || w > kMaxPictureSide ||
        h > kMaxPictureSide || std::uint64_t(w) * std::uint64_t(h) > kMaxPictureTexels)
        return false;
    constexpr int kRgba = 4;
    // `channels` receives the file's own count, but the buffer has the four asked for, so the copy
    // below multiplies by kRgba.
    stbi_uc* pixels = stbi_load_from_memory(bytes, size, &w, &h, &channels, kRgba);
    if (pixels == nullptr) return false;
    // `image` is first written here, so a failed load leaves the caller's image as it was.
    image.width = w;
    image.height = h;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * kRgba);
    stbi_image_free(pixels);
    return true;
}

unsigned int loadImageTexture(const std::string& path, int* width, int* height) {
    const ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(path, kMaxTextureFileBytes);
    if (read.status != ambrel::platform::BoundedReadStatus::ok || read.text.empty() || read.text.size() > INT_MAX)
        return 0;
    const auto* bytes = reinterpret_cast<const stbi_uc*>(read.text.data());
    const int size = static_cast<int>(read.text.size());
    if (ambrel::platform::checkPngHeader(bytes, read.text.size()) == ambrel::platform::PngHeader::damaged) return 0;
    // The header first: a picture the driver cannot hold is refused before it is decoded.
    int w = 0, h = 0, channels = 0;
    if (stbi_info_from_memory(bytes, size, &w, &h, &channels) == 0) return 0;
    // Starting from 0 means that a query that writes nothing refuses the picture.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (w <= 0 || h <= 0 || w > maxSize || h > maxSize) return 0;
    constexpr int kRgba = 4;
    stbi_uc* pixels = stbi_load_from_memory(bytes, size, &w, &h, &channels, kRgba);
    if (pixels == nullptr) return 0;
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * kRgba);
    stbi_image_free(pixels);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    return uploadImageTexture(image, false);
}

}  // namespace am
