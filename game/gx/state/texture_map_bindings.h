#pragma once
// The GL texture bound to each of the eight GX texture maps, as texture binding leaves it; one
// record in the current context (gx_context.h).
// The texture code owns these values; the state key and the uniform upload read them.
#include <cstdint>

namespace ambrel::gl {

inline constexpr int kTextureMapCount = 8;

struct TextureMapBindings {
    std::uint32_t names[kTextureMapCount] = {};  // GL texture names, 0 = none
    std::uint8_t loaded[kTextureMapCount] = {};  // the map has had a texture object loaded
};
static_assert(sizeof(TextureMapBindings::loaded) == 8, "the state key reads the loaded flags as one word");

}  // namespace ambrel::gl
