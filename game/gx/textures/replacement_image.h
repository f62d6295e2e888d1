#pragma once
// One texture-pack image file read into memory for upload: a DDS file (the block-compressed kinds
// DXT1, DXT3 and DXT5, and ten formats of the DX10 header) or a PNG file decoded to 8-bit RGBA.
// Block data comes out as the file holds it, block for block. Prints nothing; nothing is cached.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ambrel::texpack {

inline constexpr std::uint32_t kGlRgba8 = 0x8058;
inline constexpr std::uint32_t kGlRgba = 0x1908;
inline constexpr std::uint32_t kGlSrgb8Alpha8 = 0x8C43;
inline constexpr std::uint32_t kGlBc1 = 0x83F1;
inline constexpr std::uint32_t kGlBc2 = 0x83F2;
inline constexpr std::uint32_t kGlBc3 = 0x83F3;
inline constexpr std::uint32_t kGlBc1Srgb = 0x8C4D;
inline constexpr std::uint32_t kGlBc2Srgb = 0x8C4E;
inline constexpr std::uint32_t kGlBc3Srgb = 0x8C4F;
inline constexpr std::uint32_t kGlBc7 = 0x8E8C;
inline constexpr std::uint32_t kGlBc7Srgb = 0x8E8D;

// RGBA: 4 bytes a texel (R, G, B, A), rows top down. Block data: rows of 4 x 4 blocks top down,
// blocks left to right.
struct ImageLevel {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> data;
};

struct ReplacementImage {
    std::uint32_t internalFormat = kGlRgba8;  // GL_RGBA8 or one of the block formats above
    std::uint32_t format = kGlRgba;           // pixel-transfer format of RGBA data
    bool compressed = false;
    std::uint32_t width = 0, height = 0;  // level 0
    std::vector<ImageLevel> levels;       // largest first
};

// Levels of the whole chain of a width x height image down to 1 x 1.
int fullChainLevels(std::uint32_t width, std::uint32_t height);

// Why a read gave nothing.
enum class ImageRead { Ok, Unusable, SizeRefused };

// Reads `path` as PNG when its extension is exactly ".png", else as DDS. Ok: `image` holds at least
// one level. Otherwise `image` is untouched. `acceptSize`, when given, sees the size that the
// file's header states before any pixel is decoded or copied; false from it gives SizeRefused, so
// a small file that claims a huge image costs no memory. A PNG above 8192 x 8192 texels is
// SizeRefused also when `acceptSize` takes it.
using HeaderSizeCheck = std::function<bool(std::uint32_t width, std::uint32_t height)>;
ImageRead readReplacementImage(const std::string& path, ReplacementImage& image, const HeaderSizeCheck& acceptSize);
bool readReplacementImage(const std::string& path, ReplacementImage& image);

// The bytes of one level: 4 a texel, or one block (8 or 16 bytes) for every 4 x 4 texels begun.
// False when that size does not fit in 64 bits.
bool levelByteSize(std::uint32_t width, std::uint32_t height, std::uint32_t blockBytes, std::uint64_t& bytes);

}  // namespace ambrel::texpack
