#include "game/gx/gx_texture.h"

namespace ambrel::gx {

// Decoding and upload come with the OpenGL back end; until then no object is made.
void initTextureObject(unsigned& /*texture*/, const void* /*texels*/, int /*width*/, int /*height*/, int /*format*/,
                       int /*wrapS*/, int /*wrapT*/, bool /*mipmap*/) {}

}  // namespace ambrel::gx
