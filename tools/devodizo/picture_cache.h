#pragma once
// Where the map maker keeps the pictures it renders itself: one file per cut-out, named after a
// hash of its id, and one per template map, in folders of the asset cache.
#include <cstddef>
#include <cstdint>
#include <string>

namespace am {

// Side of a cut-out's picture and of a template's, in pixels.
inline constexpr int kCutoutPictureSize = 128;
inline constexpr int kTemplatePictureSize = 200;
// New textures made from files in one frame, across every caller.
inline constexpr int kTextureLoadsPerFrame = 6;

// MurmurHash64A of the bytes (tail bytes little-endian), as the cut-out pictures are named.
std::uint64_t murmurHash64A(const void* data, std::size_t size, std::uint64_t seed);
// The picture files of a cut-out id and of a template id below the cache folder.
std::string cutoutPicturePath(const std::string& cacheFolder, const std::string& cutId);
std::string templatePicturePath(const std::string& cacheFolder, const std::string& templateId);

}  // namespace am
