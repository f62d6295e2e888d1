#pragma once
// The texture images of a model and the attributes through which materials use them. The
// texels are kept exactly as the file holds them, in the console's formats; the graphics
// layer decodes them.
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"

class BoundedReader;
struct Texture;

class TexImg : public CoreNode {
public:
    static constexpr int kFormatCount = 9;  // file format numbers 0..8

    TexImg() : CoreNode("texImg") {}

    // One image record and its texels. A format number outside the table is fatal.
    void read(BoundedReader& in);

    // The GX texture format id a file format number stands for.
    static int gxFormat(int fileFormat);

    int index = 0;
    int format = 0;  // the file's format number
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int dataSize = 0;
    std::uint8_t* data = nullptr;   // 32-byte aligned, in the current game heap
    const void* flushed = nullptr;  // set once the data range has been reported rewritten
};

class TexAttr : public CoreNode {
public:
    // Wrap flags: otherwise the coordinate repeats.
    static constexpr std::uint16_t kClampS = 1u << 0;
    static constexpr std::uint16_t kMirrorS = 1u << 1;
    static constexpr std::uint16_t kClampT = 1u << 8;
    static constexpr std::uint16_t kMirrorT = 1u << 9;

    TexAttr() : CoreNode("texattr") {}

    void read(BoundedReader& in);

    int index = 0;  // the image
    std::uint16_t wrapFlags = 0;
    std::uint16_t mipmap = 0;  // 0: no mipmapping
    float lodBias = 0.0f;
    Texture* texture = nullptr;  // made by the shape loader
    TexImg* image = nullptr;
};
