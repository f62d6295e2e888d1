#pragma once
// A texture of the game: so far only what the resource list and heap resets need of it.
#include "src/sysBrisel/system.h"

struct Texture {
    unsigned rendererTexture = 0;         // the renderer's texture object; 0 while there is none
    GfxobjInfo* resourceEntry = nullptr;  // the entry System::addTexture made for it
};
