#pragma once
// Puts a texture pack's image for a replacement name into the texture object bound to
// GL_TEXTURE_2D on unit 0: the base image and the pack's own mip files, the rest of the chain
// generated down to 1 x 1. This build reads PNG files; a DDS base counts as unreadable. Main
// thread, with the context current. Every outcome is counted in the replacement index.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::texpack {

// True when the texture object was given the replacement (levels and bytes then say what was
// uploaded; both stay 0 after an OpenGL error, in which case the object keeps what the driver
// accepted). False leaves it to the caller to upload the game's own image.
bool loadReplacement(const std::string& stem, std::int32_t* outLevels, std::uint64_t* outBytes);

// The next level of an RGBA image, max(1, w >> 1) x max(1, h >> 1), each texel the rounded mean of
// the source texels it covers.
std::vector<std::uint8_t> downsampleRgba(const std::vector<std::uint8_t>& source, int width, int height);

}  // namespace ambrel::texpack
