/*
 * Builds texture files and bundles in memory for tests to feed to readers. The sizes, counts and
 * image offset a caller gives are written as they are, so a file can be made to disagree with its
 * own contents. A bundle gathers its objects first and gets its count in front only when the file
 * is asked for.
 */
#include "tests/support/texture_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {

// Counts exactly width times height, without rounding up to whole tiles: 8 by 4 gives 16 bytes in
// format 0 and 64 in format 5.
std::size_t consoleTexelBytes(int format, int width, int height) {
    const auto texels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    switch (format) {
        case 0:
            return texels / 2;
        case 1:
        case 2:
            return texels;
        case 3:
        case 4:
        case 5:
            return texels * 2;
        case 6:
            return texels * 4;
        case 14:
            return texels / 2;
        default:
            return 0;
    }
}

// The width must be a multiple of the tile width. Texel (9, 5) at width 16 in 8 by 4 tiles lies in
// tile 3, at 1 + 8 * (1 + 4 * 3) = 105.
std::size_t tiledTexel(int x, int y, int width, int tileWidth, int tileHeight) {
    const int tile = x / tileWidth + (y / tileHeight) * (width / tileWidth);
    return static_cast<std::size_t>(x % tileWidth + tileWidth * (y % tileHeight + tileHeight * tile));
}

Bytes btiFile(const BtiHeader& header, std::optional<Bytes> texels) {
    BeWriter out;
    out.u8(static_cast<std::uint8_t>(header.format)).u8(0);
    out.u16(static_cast<std::uint16_t>(header.width)).u16(static_cast<std::uint16_t>(header.height));
    out.u8(static_cast<std::uint8_t>(header.wrapS)).u8(static_cast<std::uint8_t>(header.wrapT));
    out.zeros(20);  // palette, filter and level-of-detail fields
    // Only recorded: the texels follow the header directly whatever the offset says.
    out.u32(header.imageOffset);
    const Bytes data = texels ? *texels : Bytes(consoleTexelBytes(header.format, header.width, header.height), 0);
    out.bytes(data.data(), data.size());
    return out.data();
}

Bytes txeFile(int width, int height, int type, std::uint8_t wrapFlags, const Bytes& texels) {
    BeWriter out;
    out.u16(static_cast<std::uint16_t>(width)).u16(static_cast<std::uint16_t>(height));
    out.u16(static_cast<std::uint16_t>(wrapFlags << 8 | (type & 0xFF)));
    out.zeros(26);
    out.bytes(texels.data(), texels.size());
    return out.data();
}

// A given size changes the size field alone; the payload is still written whole.
BundleWriter& BundleWriter::object(int kind, std::string_view name, const Bytes& payload,
                                   std::optional<std::uint32_t> size) {
    BeWriter out;
    out.s32(kind).u32(size ? *size : static_cast<std::uint32_t>(payload.size())).str(name);
    out.bytes(payload.data(), payload.size());
    objects_.insert(objects_.end(), out.data().begin(), out.data().end());
    ++count_;
    return *this;
}

Bytes BundleWriter::file(std::optional<std::uint32_t> count) const {
    BeWriter out;
    out.u32(count ? *count : count_);
    out.bytes(objects_.data(), objects_.size());
    return out.data();
}

}  // namespace ambrel::test
