/*
 * Screens texture arguments and passes them to the texture cache under record numbers from one
 * shared counter. An init call gives a record its number on first use, and loadTextureObject binds
 * by that number; palettes go by names the caller chooses.
 */
#include "game/gx/textures/gx_texture.h"

#include <vector>

#include "game/gx/textures/texel_decode.h"
#include "game/gx/textures/texture_cache.h"

namespace ambrel::gx {

namespace {

// Starts at 1 because 0 means that no number has been given yet.
unsigned nextTextureRecord = 1;

unsigned recordOf(unsigned& texture) {
    if (texture == 0) texture = nextTextureRecord++;
    return texture;
}

}  // namespace

unsigned newTextureRecord() { return nextTextureRecord++; }

void initTextureObject(unsigned& texture, const void* texels, int width, int height, int format, int wrapS, int wrapT,
                       bool mipmap) {
    // Rejected arguments leave `texture` as it was, so a new record stays 0.
    if (!texels || width <= 0 || height <= 0 || format < 0) return;
    gl::uploadTexture(recordOf(texture), texels, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                      static_cast<std::uint32_t>(format), wrapS, wrapT, mipmap);
}

void initIndexedTextureObject(unsigned& texture, const void* texels, int width, int height, int format, int wrapS,
                              int wrapT, bool mipmap, std::uint32_t palette) {
    if (!texels || width <= 0 || height <= 0 || format < 0) return;
    gl::registerIndexedTexture(recordOf(texture), texels, static_cast<std::uint32_t>(width),
                               static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(format), wrapS, wrapT,
                               mipmap, palette);
}

void loadPalette(std::uint32_t palette, const void* entries, std::uint32_t paletteFormat, std::uint16_t count) {
    // Null entries give an empty table, so the loop never reads p and both registrations get a
    // size of 0.
    std::vector<std::uint32_t> rgba(entries ? count : 0);
    const auto* p = static_cast<const std::uint8_t*>(entries);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        // Bytes 0x12, 0x34 become 0x1234 on any host.
        const auto entry = static_cast<std::uint16_t>((p[2 * i] << 8) | p[2 * i + 1]);
        rgba[i] = paletteEntryToRgba(paletteFormat, entry);
    }
    gl::registerPalette(palette, rgba.data(), rgba.size());
    gl::registerPaletteBytes(palette, entries, rgba.size() * 2);
}

void loadTextureObject(unsigned texture, std::uint32_t map) { gl::bindTexture(texture, map); }

}  // namespace ambrel::gx
