#pragma once
// Pictures into GL textures for the 3D view and the interface: decoded images and PNG or JPEG
// files. Interface thread only, GL current.
#include <cstddef>
#include <cstdint>
#include <string>

#include "maplib/gameformats/rgba_image.h"

namespace am {

// The largest picture file read whole: far above any texture a GL driver takes.
inline constexpr std::size_t kMaxTextureFileBytes = std::size_t{64} << 20;

// A mip-mapped RGBA8 texture (left bound), repeating or clamped to its edge; 0 for an empty image.
unsigned int uploadImageTexture(const RgbaImage& image, bool repeat);
// The largest picture decoded without GL: 8192 texels a side and 8192 x 4096 texels in all (128 MiB
// of RGBA, held twice while it is copied out of the decoder).
inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::uint64_t kMaxPictureTexels = std::uint64_t{8192} * 4096;

// A PNG or JPEG file decoded to RGBA, read whole up to kMaxTextureFileBytes; false when it cannot
// be read or decoded, or its header claims more than the limits above. Needs no GL.
bool loadPictureFile(const std::string& path, RgbaImage& image);
// A PNG or JPEG file as a clamped texture; 0 when it cannot be read or decoded, or is larger than
// the driver's texture size. The sizes (either pointer may be null) are written on success only.
unsigned int loadImageTexture(const std::string& path, int* width, int* height);
// The thumbnails' name for it.
inline unsigned int loadTextureFile(const std::string& path, int* width, int* height) {
    return loadImageTexture(path, width, height);
}

}  // namespace am
