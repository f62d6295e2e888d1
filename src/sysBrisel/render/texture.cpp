/*
 * Loads texture images from .txe and .bti data, gives textures their texel buffers and reads
 * single alpha values out of them. A file goes through loadByExtension, which has readTexels fetch
 * the texels (by way of readBti for a .bti), takes the image over and registers the texture;
 * bundle loading calls readBti and takeImage directly. Texels stay in the console's tiled layout,
 * so the tile sizes in kTypes also decide how getAlpha finds a texel. The renderer's texture
 * object is set up separately, in uploadIfNeeded. CacheTexture::makeResident finds room in the
 * shared texture cache and then requests the texels.
 */
#include "src/sysBrisel/render/texture.h"

#include <bit>
#include <cstring>

#include "game/gx/textures/gx_texture.h"
#include "src/sysBrisel/render/texture_cache.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"texture"};

constexpr int kTexelAlignment = 32;  // texel blocks start on 32-byte boundaries
constexpr int kHeaderSize = 32;      // both file formats
constexpr int kBtiImageOffset = 32;  // the only place a .bti's texels may start
constexpr int kExtensionLength = 3;

struct TypeInfo {
    int consoleFormat;
    int tileWidth;
    int tileHeight;
};
// Indexed by texture type, so the rows must stay in the order of the type numbers. The first and
// last I4 rows share console format 0 and differ in tile width.
constexpr TypeInfo kTypes[Texture::kTypeCount] = {
    {4, 4, 4},   // RGB565
    {14, 4, 4},  // CMPR
    {5, 4, 4},   // RGB5A3
    {0, 8, 8},   // I4
    {1, 8, 4},   // I8
    {2, 8, 4},   // IA4
    {3, 4, 4},   // IA8
    {6, 4, 4},   // RGBA8
    {17, 4, 4},  // Z8
    {0, 8, 4},   // I4 in 8 x 4 tiles
};

bool isType(int type) { return type >= 0 && type < Texture::kTypeCount; }

// Texel bytes of a buffer made for the type.
std::int64_t bufferBytes(int type, std::int64_t width, std::int64_t height) {
    // In 64 bits because two 16-bit sides can overflow an int: 65535 * 65535 * 4 is about 17
    // thousand million.
    const std::int64_t texels = width * height;
    switch (type) {
        case Texture::kCMPR:
            // Half a byte per texel, rounded down to a multiple of 4: 64 x 64 gives 4096 / 8 * 4 =
            // 2048.
            return texels / 8 * 4;
        case Texture::kI4:
            return texels / 2;
        case Texture::kI8:
        case Texture::kIA4:
        case Texture::kZ8:
            return texels;
        case Texture::kRGBA8:
            return texels * 4;
        default:
            return texels * 2;
    }
}

// Texel bytes of an image read from a file; 0 for a value that is no type.
std::int64_t fileBytes(int type, std::int64_t width, std::int64_t height) {
    const std::int64_t texels = width * height;
    switch (type) {
        case Texture::kRGB565:
        case Texture::kRGB5A3:
        case Texture::kIA8:
            return texels * 2;
        case Texture::kCMPR:
            return texels / 8 * 4;
        case Texture::kI4:
            return texels / 2;
        case Texture::kRGBA8:
            return texels * 4;
        case Texture::kI8:
        case Texture::kIA4:
        case Texture::kZ8:
        case Texture::kI4Wide:
            return texels;
        default:
            return 0;
    }
}

std::uint8_t* alignUp(void* block) {
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    // Moves forward by at most 31 bytes, 0x1004 becoming 0x1020, so callers allocate
    // kTexelAlignment bytes extra. The result may differ from the address the heap gave out.
    return reinterpret_cast<std::uint8_t*>((at + kTexelAlignment - 1) & ~std::uintptr_t(kTexelAlignment - 1));
}

int wrapMode(std::uint16_t flags, std::uint16_t clamp, std::uint16_t mirror) {
    // Clamp wins when both flags are set.
    if ((flags & clamp) != 0) return ambrel::gx::kWrapClamp;
    if ((flags & mirror) != 0) return ambrel::gx::kWrapMirror;
    return ambrel::gx::kWrapRepeat;
}

bool headerPresent(Stream& stream, const char* name) {
    if (stream.getPending() >= kHeaderSize) return true;
    kLog.print("texture file %s is truncated: no %d-byte header\n", name, kHeaderSize);
    return false;
}

void skip(Stream& stream, int bytes) {
    // Holds one header at most, so bytes must not exceed kHeaderSize; the callers pass 20 and 26.
    std::uint8_t scratch[kHeaderSize];
    stream.read(scratch, bytes);
}

}  // namespace

int Texture::consoleFormatOf(int type) { return isType(type) ? kTypes[type].consoleFormat : -1; }

// Not a full inverse of consoleFormatOf: format 0 gives kI4 and never kI4Wide, and 17 gives -1
// although Z8 maps to it.
int Texture::typeOfConsoleFormat(int format) {
    switch (format) {
        case 0:
            return kI4;
        case 1:
            return kI8;
        case 2:
            return kIA4;
        case 3:
            return kIA8;
        case 4:
            return kRGB565;
        case 5:
            return kRGB5A3;
        case 6:
            return kRGBA8;
        case 14:
            return kCMPR;
        default:
            return -1;  // the palette formats and unknown numbers
    }
}

// The 0 for an unknown type must not be used as a divisor; readBti and getAlpha both rule it out
// first.
int Texture::tileWidthOf(int type) { return isType(type) ? kTypes[type].tileWidth : 0; }
int Texture::tileHeightOf(int type) { return isType(type) ? kTypes[type].tileHeight : 0; }

void Texture::uploadIfNeeded() {
    if (uploadState != kUploadNeeded) return;
    // The texture object is set up once. Later changes to size, texels or wrap flags don't reach
    // it until uploadState is kUploadNeeded again.
    uploadState = kUploaded;
    ambrel::gx::initTextureObject(rendererTexture, texels, width, height, consoleFormatOf(type),
                                  wrapMode(wrapFlags, kClampS, kMirrorS), wrapMode(wrapFlags, kClampT, kMirrorT),
                                  mipmap != 0);
}

// Sets the texture up over newTexels, or over a new buffer from the current heap when that is
// null. A buffer passed in is used as it is, so it must hold byteSize bytes, the range flushed
// below. Returns the tile width, 0 for an unknown type.
int Texture::createBuffer(int newWidth, int newHeight, int newType, void* newTexels) {
    width = static_cast<std::uint16_t>(newWidth);
    height = static_cast<std::uint16_t>(newHeight);
    type = static_cast<std::int16_t>(newType);
    byteSize = static_cast<int>(bufferBytes(newType, width, height));
    if (newTexels == nullptr) {
        // 64 x 32 texels of RGB565 make 4096 bytes, so 4128 are asked for to leave room for the
        // alignment.
        const auto evenSize = static_cast<std::size_t>(byteSize) & ~std::size_t{1};
        newTexels = alignUp(gsys->alloc(evenSize + kTexelAlignment));
    }
    texels = static_cast<std::uint8_t*>(newTexels);
    inverseWidth = 1.0f / static_cast<float>(width);
    inverseHeight = 1.0f / static_cast<float>(height);
    ambrel::dc::flushRange(texels, static_cast<std::uint32_t>(byteSize));
    tileWidth = tileWidthOf(newType);
    tileHeight = tileHeightOf(newType);
    return tileWidth;
}

// Alpha of one texel, 0 when it can't be read. The result is meaningful for kIA4 and RGB5A3, the
// two layouts decoded here. x has to stay below width: a larger one counts on into the next row of
// tiles.
int Texture::getAlpha(int x, int y) const {
    if (tileWidth <= 0 || tileHeight <= 0 || texels == nullptr || x < 0 || y < 0) return 0;
    std::int64_t index = 0;
    const auto tw = static_cast<unsigned>(tileWidth), th = static_cast<unsigned>(tileHeight);
    // A power of two shares no bit with the number below it: 4 & 3 is 0, while 12 & 11 is 8. Both
    // sides are above zero by the check at the top.
    if ((tw & (tw - 1)) == 0 && (th & (th - 1)) == 0) {  // both powers of two
        // Every console tile is a power of two on a side: shifts and masks instead of the divisions,
        // which a font's glyph measuring pays for each texel of its sheet.
        const int sw = std::countr_zero(tw), sh = std::countr_zero(th);
        const auto ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
        // Texels are stored tile by tile, row by row inside a tile. With 4 x 4 tiles and width 16,
        // texel (5, 6) is in tile 1 + 1 * 4 = 5 at column 1, row 2: 1 + 4 * (2 + 4 * 5) = 89.
        index = std::int64_t(ux & (tw - 1)) +
                std::int64_t(tw) *
                    (std::int64_t(uy & (th - 1)) +
                     std::int64_t(th) * (std::int64_t(ux >> sw) + std::int64_t(uy >> sh) * std::int64_t(width >> sw)));
    } else {
        // The same formula with divisions, for tile sides that are not powers of two; the two
        // branches must be kept in step.
        index =
            (x % tileWidth) + std::int64_t(tileWidth) *
                                  ((y % tileHeight) + std::int64_t(tileHeight) *
                                                          ((x / tileWidth) + (y / tileHeight) * (width / tileWidth)));
    }
    // One byte per texel, so the index is also the byte offset.
    if (type == kIA4) {
        if (index >= byteSize) return 0;
        return texels[index] & 0xF0;  // the alpha nibble
    }
    // Two bytes per texel: the last one read is at index * 2 + 1 and must lie inside the buffer.
    if (index * 2 + 2 > byteSize) return 0;
    // The high byte comes first, whatever the byte order of the machine.
    const int texel = (texels[index * 2] << 8) | texels[index * 2 + 1];
    constexpr int kOpaqueBit = 0x8000;  // RGB5A3: an opaque RGB555 texel
    // -1 has all bits set, so its low byte is 255, but a caller that tests for alpha above zero
    // must allow for the sign.
    if ((texel & kOpaqueBit) != 0) return -1;
    // Bits 12 to 14 move to bits 5 to 7: 0x5000 holds alpha 5 and gives 0xA0. The mask drops the
    // colour bits that come along.
    return (texel >> 7) & ~0x1F;  // the 3-bit alpha in the top bits of a byte
}

// Shares the image's texels instead of copying them, so they must stay allocated as long as the
// texture uses them. The wrap flags are not part of the image; callers set them separately.
void Texture::takeImage(const TexImg& image) {
    width = static_cast<std::uint16_t>(image.width);
    height = static_cast<std::uint16_t>(image.height);
    type = static_cast<std::int16_t>(image.format);
    tileWidth = tileWidthOf(image.format);
    tileHeight = tileHeightOf(image.format);
    inverseWidth = 1.0f / static_cast<float>(width);
    inverseHeight = 1.0f / static_cast<float>(height);
    texels = image.data;
    byteSize = image.dataSize;
}

// Reads the texels that follow the header. Width, height and format must already be filled in, as
// the size is worked out from them.
bool Texture::readTexels(Stream& stream, const char* name, TexImg& image) {
    const std::int64_t size = fileBytes(image.format, image.width, image.height);
    const int pending = stream.getPending();
    // Compared in 64 bits, before the size is narrowed to int below; a size that passes fits.
    if (size > pending) {
        kLog.print("texture file %s is truncated: %lld texel bytes wanted, %d there\n", name,
                   static_cast<long long>(size), pending);
        return false;
    }
    image.dataSize = static_cast<int>(size);
    image.data = alignUp(gsys->alloc(static_cast<std::size_t>(image.dataSize) + kTexelAlignment));
    stream.read(image.data, image.dataSize);
    // The flush is tied to the address, so one buffer is reported once.
    if (image.flushed != image.data) {
        ambrel::dc::flushRange(image.data, static_cast<std::uint32_t>(image.dataSize));
        image.flushed = image.data;
    }
    return true;
}

// Reads a .bti from the stream's current position, which may be inside a bundle. The fields add up
// to the 32-byte header, 1 + 1 + 2 + 2 + 1 + 1 + 20 + 4, and the texels are read straight after
// it.
bool Texture::readBti(Stream& stream, const char* name, TexImg& image, std::uint16_t& wrap) {
    if (!headerPresent(stream, name)) return false;
    const int format = stream.readByte();
    stream.readByte();
    // The cast keeps sides of 32768 and more from turning negative.
    const int width = static_cast<std::uint16_t>(stream.readShort());
    const int height = static_cast<std::uint16_t>(stream.readShort());
    const int wrapS = stream.readByte();  // 0 clamp, anything else repeat
    const int wrapT = stream.readByte();
    constexpr int kUnreadFields = 20;  // palette, filter and level-of-detail fields
    skip(stream, kUnreadFields);
    const int imageOffset = stream.readInt();

    const int type = typeOfConsoleFormat(format);
    // Has to come before the size test, which would otherwise divide by a tile side of 0.
    if (type < 0) {
        kLog.print("texture file %s has console format %d, which has no texture type\n", name, format);
        return false;
    }
    if (width % tileWidthOf(type) != 0 || height % tileHeightOf(type) != 0) {
        kLog.error("Texture %s is not correct size %d x %d\n", name, width, height);
    }
    // The offset is never used to seek, so only the value 32 agrees with where the texels are
    // read.
    if (imageOffset != kBtiImageOffset) kLog.error("Bti file has imageData at offset %d!!!\n", imageOffset);
    image.width = width;
    image.height = height;
    image.format = type;
    wrap = static_cast<std::uint16_t>((wrapS == 0 ? kClampS : 0) | (wrapT == 0 ? kClampT : 0));
    return readTexels(stream, name, image);
}

bool Texture::loadByExtension(Stream& stream) {
    const char* name = stream.displayName();
    const std::size_t length = std::strlen(name);
    // Compares the last three characters, case included; a shorter name is compared whole.
    const char* extension = length >= kExtensionLength ? name + length - kExtensionLength : name;

    TexImg image;
    std::uint16_t wrap = 0;
    if (std::strcmp(extension, "txe") == 0) {
        if (!headerPresent(stream, name)) return false;
        image.width = static_cast<std::uint16_t>(stream.readShort());
        image.height = static_cast<std::uint16_t>(stream.readShort());
        // One word holds two fields, the type in the low byte and the wrap flags in the high byte:
        // 0x0205 is type 5 with flags 2. Unsigned, so that the shift below brings in no sign bits.
        const auto typeWord = static_cast<std::uint16_t>(stream.readShort());
        constexpr int kUnreadHeader = kHeaderSize - 6;
        skip(stream, kUnreadHeader);
        image.format = typeWord & 0xFF;
        if (!isType(image.format)) {
            kLog.print("texture file %s has texture type %d, which does not exist\n", name, image.format);
            return false;
        }
        wrap = static_cast<std::uint16_t>(typeWord >> 8);
        if (!readTexels(stream, name, image)) return false;
    } else if (std::strcmp(extension, "bti") == 0) {
        if (!readBti(stream, name, image, wrap)) return false;
    } else {
        kLog.error("Unknown texture extension (%s)!!\n", extension);
    }
    // Taken over and registered last, so the early returns above leave the texture unchanged and
    // out of the resource list.
    takeImage(image);
    wrapFlags = wrap;
    gsys->addTexture(this, name);
    return true;
}

void CacheTexture::makeResident() {
    TextureCache* const cache = gsys->textureCache;
    if (cache == nullptr || gsys->textureCacheSuspended) return;
    // Already in the cache: touching the block marks it as used, which matters because
    // makeResident evicts the oldest first.
    if (cacheBlock != nullptr) {
        cache->touch(cacheBlock);
        return;
    }
    const std::size_t needed = TextureCache::blockBytesFor(image->dataSize);
    // Evicts until the largest free piece is strictly bigger than needed; an exact fit is not
    // enough. Also ends when there is nothing left to evict.
    while (cache->largestFree() <= needed && cache->evictOldest()) {
    }
    // The cache gets the address of cacheBlock, as nothing here assigns that member although the
    // test above depends on it.
    TextureCacheBlock* const block = cache->take(needed, &cacheBlock);
    if (block == nullptr) {
        kLog.error("Could not get memory from cache! %d : %d\n", static_cast<int>(needed),
                   static_cast<int>(cache->largestFree()));
    }
    // An image that already has a texel address keeps it; otherwise its texels go into the block.
    // Settled before the fetch is requested.
    if (image->data == nullptr) image->data = block->texels();
    gsys->aramFetchTexture(this);
}
