#pragma once
// The kinds of entries of the System's resource list: textures, raw data blobs and animations.
#include "src/sysBrisel/system/system.h"

class AnimData;
class Material;

class TexobjInfo : public GfxobjInfo {
public:
    void invalidate() override;
};

class BinobjInfo : public GfxobjInfo {
public:
    std::uint32_t size = 0;  // bytes of the blob, so that readers can stay inside it
};

class AnmobjInfo : public GfxobjInfo {
public:
    void invalidate() override;
};

// A material's graphics object (kind '_gfx', name "material"): attaching it has the renderer
// compile the material.
class MatobjInfo : public GfxobjInfo {
public:
    static constexpr std::uint32_t kGraphics = fourCharId("_gfx");

    void attach() override;
};

// Makes the material's graphics object on the current heap and puts it at the front of the
// system's list, whose attach-pending flag is then set.
MatobjInfo* addMaterialObject(System& system, Material& material);
