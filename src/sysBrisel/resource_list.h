#pragma once
// The kinds of entries of the System's resource list: textures, raw data blobs and animations.
#include "src/sysBrisel/system.h"

class AnimData;

class TexobjInfo : public GfxobjInfo {
public:
    void invalidate() override;
};

class BinobjInfo : public GfxobjInfo {};

class AnmobjInfo : public GfxobjInfo {
public:
    void invalidate() override;
};
