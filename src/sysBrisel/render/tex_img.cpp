#include "src/sysBrisel/render/tex_img.h"

#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/bounded_reader.h"

namespace {

constexpr int kReservedWords = 4;  // four u32 of the image record nobody reads

// File format number -> GX texture format id.
constexpr int kGxFormats[TexImg::kFormatCount] = {
    4,   // 16-bit RGB565
    14,  // block-compressed
    5,   // 16-bit RGB555 or alpha and RGB444
    0,   // 4-bit intensity
    1,   // 8-bit intensity
    2,   // 4-bit intensity and alpha
    3,   // 8-bit intensity and alpha
    6,   // 32-bit RGBA
    17,  // a depth format
};

}  // namespace

int TexImg::gxFormat(int fileFormat) {
    return fileFormat >= 0 && fileFormat < kFormatCount ? kGxFormats[fileFormat] : kGxFormats[0];
}

void TexImg::read(BoundedReader& in) {
    width = in.readShort();
    height = in.readShort();
    format = in.readInt();
    in.checkIndex("texture image format", format, kFormatCount);
    mipLevels = in.readInt();
    for (int i = 0; i < kReservedWords; ++i) in.readInt();
    dataSize = in.readInt();
    in.checkCount("texel byte", dataSize, 1);
    data = static_cast<std::uint8_t*>(BaseShape::allocData(static_cast<std::size_t>(dataSize)));
    in.read(data, dataSize);
}

void TexAttr::read(BoundedReader& in) {
    index = in.readShort();
    in.readShort();  // padding
    wrapFlags = in.readU16();
    mipmap = in.readU16();
    lodBias = in.readFloat();
}
