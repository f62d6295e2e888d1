#pragma once
// Writers of the engine's texture files (.bti and .txe) and of bundles, as the readers expect them.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ambrel::test {

using Bytes = std::vector<std::uint8_t>;

// Texel bytes of an image in a console format (0 I4, 1 I8, 2 IA4, 3 IA8, 4 RGB565, 5 RGB5A3,
// 6 RGBA8, 14 CMPR); 0 for the other numbers.
std::size_t consoleTexelBytes(int format, int width, int height);

// Byte offset of texel (x, y) of an image `width` wide stored in tiles of the given size, in
// texels (multiply by the bytes per texel).
std::size_t tiledTexel(int x, int y, int width, int tileWidth, int tileHeight);

struct BtiHeader {
    int format = 5;
    int width = 8;
    int height = 4;
    int wrapS = 0;  // 0 clamp
    int wrapT = 0;
    std::uint32_t imageOffset = 32;
};
// The 32-byte header, then the texels (zeros of the format's size when none are given).
Bytes btiFile(const BtiHeader& header, std::optional<Bytes> texels = std::nullopt);

// A .txe: width, height, the type word (type in the low byte, wrap flags in the high byte),
// padding to 32 bytes, then the texels.
Bytes txeFile(int width, int height, int type, std::uint8_t wrapFlags, const Bytes& texels);

// A bundle: the object count, then per object kind, size, name and payload.
class BundleWriter {
public:
    static constexpr int kRawData = 0;
    static constexpr int kTextureImage = 1;
    static constexpr int kDcaAnimation = 2;
    static constexpr int kDckAnimation = 3;

    // `size` defaults to the payload's length.
    BundleWriter& object(int kind, std::string_view name, const Bytes& payload,
                         std::optional<std::uint32_t> size = std::nullopt);
    BundleWriter& raw(std::string_view name, const Bytes& bytes) { return object(kRawData, name, bytes); }
    BundleWriter& texture(std::string_view name, const Bytes& bti) { return object(kTextureImage, name, bti); }
    // The whole file; `count` defaults to the objects written.
    Bytes file(std::optional<std::uint32_t> count = std::nullopt) const;

private:
    Bytes objects_;
    std::uint32_t count_ = 0;
};

}  // namespace ambrel::test
