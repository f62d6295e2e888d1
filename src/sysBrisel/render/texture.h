#pragma once
// The engine's textures: texels in the console's tiled formats with their size, format and
// wrap modes, the renderer's texture object made from them on first use, and the readers of
// the two texture file formats (.bti, the console's image format, and .txe, the game's own).
#include <cstdint>

#include "src/sysBrisel/render/tex_img.h"
#include "src/sysBrisel/system/system.h"

class Stream;
struct TextureCacheBlock;

struct Texture {
    // The engine's texture types (the console format each one stands for).
    enum Type : int {
        kRGB565 = 0,
        kCMPR = 1,
        kRGB5A3 = 2,
        kI4 = 3,
        kI8 = 4,
        kIA4 = 5,
        kIA8 = 6,
        kRGBA8 = 7,
        kZ8 = 8,
        kI4Wide = 9,  // I4 in 8 x 4 tiles
        kTypeCount
    };
    // Wrap flags; no flag in a direction means repeat.
    static constexpr std::uint16_t kClampS = 1u << 0;
    static constexpr std::uint16_t kMirrorS = 1u << 1;
    static constexpr std::uint16_t kClampT = 1u << 8;
    static constexpr std::uint16_t kMirrorT = 1u << 9;
    static constexpr int kUploadNeeded = -1;
    static constexpr int kUploaded = 0;

    // The console format number of a type (-1 for no type), and the type of a console format
    // number (-1 for the formats without one).
    static int consoleFormatOf(int type);
    static int typeOfConsoleFormat(int format);
    static int tileWidthOf(int type);
    static int tileHeightOf(int type);

    Texture() = default;

    // Makes the renderer's texture object when it is missing.
    virtual void uploadIfNeeded();
    // The renderer's copy is stale: it is made again at the next use.
    virtual void invalidate() { uploadState = kUploadNeeded; }
    // A cached texture gives its texels back to auxiliary memory; other textures keep them.
    virtual void releaseTexels() {}
    // Called by the renderer before the texture is bound: a cached texture brings its texels in.
    virtual void makeResident() {}

    // Takes the texels (or a new zeroed block of the current heap when null); returns the tile width.
    int createBuffer(int width, int height, int type, void* texels);
    // The alpha of a texel: 0-240 for IA4, else -1 for an opaque RGB5A3 texel or its 3-bit alpha
    // as 0-224. A texel beyond the texel data gives 0.
    int getAlpha(int x, int y) const;
    // Reads the texture from a .txe or .bti stream, chosen by the stream name's extension, and
    // registers it under that name; false (nothing registered) when the file is truncated or
    // holds an image the engine has no type for. Any other extension is fatal.
    bool loadByExtension(Stream& stream);
    // Takes the image's size, type (its format number is the engine's type) and texels.
    void takeImage(const TexImg& image);

    // Reads the image's texels for its size and type into a new 32-byte aligned block of the
    // current heap; false (with a message naming `name`) when the stream holds fewer bytes.
    static bool readTexels(Stream& stream, const char* name, TexImg& image);
    // Reads a .bti image, header and texels, and gives its wrap flags; false when it is
    // truncated or its format has no engine type. A size that does not fit the format's
    // tiles and a data offset other than 32 are fatal.
    static bool readBti(Stream& stream, const char* name, TexImg& image, std::uint16_t& wrap);

    std::int16_t type = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    std::uint8_t* texels = nullptr;
    int byteSize = 0;  // bytes at texels
    int mipmap = 0;    // the largest mip level (levels - 1); 0 without mipmapping
    float lodBias = 0.0f;
    int uploadState = kUploadNeeded;
    unsigned rendererTexture = 0;  // the renderer's texture object; 0 while there is none
    float inverseWidth = 0.0f;
    float inverseHeight = 0.0f;
    GfxobjInfo* resourceEntry = nullptr;  // the entry System::addTexture made for it
    std::uint16_t wrapFlags = 0;
};

// A texture that can give its texels back to auxiliary memory and fetch them again.
class CacheTexture : public Texture {
public:
    // Keeps the texels in a block of the system's texture cache, most recently used; a texture
    // without a block gets one, evicting the least recently used blocks until it fits. Nothing
    // happens without a texture cache or while caching is suspended.
    void makeResident() override;

    TextureCacheBlock* cacheBlock = nullptr;  // null while not resident
    TexImg* image = nullptr;                  // the image as read
    AramTransferBlock* pendingTransfer = nullptr;
};
