#pragma once
// One GL texture per GX texture object: the console-format image is converted to RGBA8 on the
// CPU and uploaded with its wrap, filter, mipmap and anisotropy settings; an unchanged
// re-initialisation (same address and parameters) costs nothing. Records which GL texture each of
// the 8 texture maps uses, converts colour-indexed objects with their palette at binding, defers
// uploads and deletions while GL output is suppressed, and keeps texture memory statistics.
// Main (render) thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/gx/gl/gl_resources.h"  // releaseTexture

namespace ambrel::gl {

// A texture object's identity: the renderer's texture record number (0 is none).
using TextureKey = unsigned;

inline constexpr int kMaxTextureMaps = 8;
inline constexpr std::uint32_t kDefaultPalette = 0;

// Ensures the key's GL texture holds this image. Colour-indexed formats (8, 9, 10) are registered
// with the default palette and converted when they are bound.
void uploadTexture(TextureKey key, const void* data, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                   int wrapS, int wrapT, bool mipmap);
// Records the key's GL texture for map 0-7, converting a colour-indexed object or replaying a
// deferred upload first when needed.
// Hands the binding to the current backend; the OpenGL backend runs bindTextureGl.
void bindTexture(TextureKey key, std::uint32_t map);
void bindTextureGl(TextureKey key, std::uint32_t map);
// Creates or refreshes the key's GL texture from a ready RGBA8 image (linear, no mipmaps).
void uploadRgbaTexture(TextureKey key, const void* pixels, std::uint32_t width, std::uint32_t height, int wrapS,
                       int wrapT);
// Queues the key's GL texture for deletion at present and forgets every record of the key.
void forgetTexture(TextureKey key);
// Filtering of the texture bound to the 2D target.
void applyTextureFiltering(std::uint32_t name, bool mipmap);
// The re-filtering entry the settings use (flag 0 for every texture).
void applyTextureFilter(unsigned name, int flag);
// Replaces the key's memory estimate (bytes plus a third for mipmaps); returns the new total.
std::size_t accountTextureMemory(TextureKey key, std::size_t bytes);
// The upload record of the key is dropped (its source memory was rewritten); the GL texture stays
// and the next initialisation converts again.
void invalidateTextureSource(TextureKey key);

// Colour-indexed objects and their palettes.
void registerIndexedTexture(TextureKey key, const void* data, std::uint32_t width, std::uint32_t height,
                            std::uint32_t format, int wrapS, int wrapT, bool mipmap, std::uint32_t palette);
// Entries as 32-bit RGBA, lowest byte red.
void registerPalette(std::uint32_t palette, const std::uint32_t* entries, std::size_t count);
// The same palette's entries as the console holds them, `size` bytes (two per entry).
void registerPaletteBytes(std::uint32_t palette, const void* entries, std::size_t size);

// The GL names that wait for deletion at the next present.
std::vector<std::uint32_t>& pendingTextureDeletions();
// Deletes them (present runs this).
void deletePendingTextures();

// Every GL texture the back end has made and not deleted.
std::vector<unsigned> textureNames();
// The GL texture of a key, 0 when there is none.
std::uint32_t textureNameOf(TextureKey key);

struct TextureStatistics {
    std::size_t live = 0;
    std::size_t bytes = 0;
    std::size_t peakBytes = 0;
    std::size_t made = 0;
    std::size_t freed = 0;
    std::uint64_t uploads = 0;
    std::uint64_t deferred = 0;
    std::uint64_t replayed = 0;
};
TextureStatistics textureStatistics();

// Drops every record, deleting the GL textures (tests that start from nothing).
void resetTextureCache();

}  // namespace ambrel::gl

namespace ambrel::gx {

// The five counters of the statistics line.
void textureStats(std::size_t& live, std::size_t& bytes, std::size_t& peakBytes, std::size_t& made, std::size_t& freed);

}  // namespace ambrel::gx
