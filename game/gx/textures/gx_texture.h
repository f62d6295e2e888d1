#pragma once
// The renderer's texture objects, made from texels in the console's formats, and the console's
// colour look-up tables for colour-indexed textures.
#include <cstdint>

namespace ambrel::gx {

enum TextureWrap : int { kWrapClamp = 0, kWrapRepeat = 1, kWrapMirror = 2 };

// Makes (or makes again) the renderer's texture object for the record `texture` (0: none yet; a
// new record number is given) from console-format texels; `format` is the console's texture
// format number. Re-initialising with the same texel address and parameters costs nothing.
void initTextureObject(unsigned& texture, const void* texels, int width, int height, int format, int wrapS, int wrapT,
                       bool mipmap);
// A new texture record number for a texture that is uploaded as RGBA8 (gl::uploadRgbaTexture)
// rather than from console-format texels.
unsigned newTextureRecord();
// A colour-indexed object (formats 8, 9, 10) drawn through the look-up table `palette`.
void initIndexedTextureObject(unsigned& texture, const void* texels, int width, int height, int format, int wrapS,
                              int wrapT, bool mipmap, std::uint32_t palette);
// Loads `count` big-endian 16-bit entries of a look-up table in the given palette format
// (0 IA8, 1 RGB565, 2 RGB5A3) under the name `palette`.
void loadPalette(std::uint32_t palette, const void* entries, std::uint32_t paletteFormat, std::uint16_t count);
// The object's texture is used by texture map 0-7.
void loadTextureObject(unsigned texture, std::uint32_t map);

}  // namespace ambrel::gx
