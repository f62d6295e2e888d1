#pragma once
// The shape cache: every loaded shape is a '_shp' entry of the System's resource list, found
// again by the exact name it was requested under.
#include "src/sysBrisel/system/system.h"

class ShpobjInfo : public GfxobjInfo {
public:
    static constexpr std::uint32_t kShape = fourCharId("_shp");
};

namespace ambrel {

// A copy of the text (length + 1 bytes) from the general allocator.
char* copyString(const char* text);

// Texel block size of a model image format number (0 to 9).
struct TexelBlock {
    int width;
    int height;
};
TexelBlock texelBlockOf(int format);

}  // namespace ambrel
