#pragma once
// The renderer's texture objects, made from texels in the console's formats.

namespace ambrel::gx {

enum TextureWrap : int { kWrapClamp = 0, kWrapRepeat = 1, kWrapMirror = 2 };

// Makes (or makes again) the renderer's texture object for the record `texture` (0: none yet)
// from console-format texels; `format` is the console's texture format number.
void initTextureObject(unsigned& texture, const void* texels, int width, int height, int format, int wrapS, int wrapT,
                       bool mipmap);

}  // namespace ambrel::gx
