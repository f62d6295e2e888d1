#pragma once
// The art pictures of the menus and the HUD (captain icons, portraits, installed characters'
// portraits) as game textures: a PNG found by name in the art folders, else one of the pictures
// built into the program, converted to the console's tiled RGBA format and kept by name for the
// run. Main thread only.
#include <cstdint>
#include <string>

struct Texture;

namespace ambrel {

// One name's cache entry; the texture may be larger than the picture (rounded up to whole tiles).
struct ArtImage {
    Texture* texture = nullptr;
    std::int32_t width = 0, height = 0;  // the picture's own size; 0 without a texture
};

// The entry of a name, made on first use and kept for the run, found or not. A name starting with
// "@" is the path of a PNG file (the rest of the name); any other is looked up in the art folders.
ArtImage artTexture(const std::string& name);
Texture* artTextureOf(const std::string& name);

// The picture's side that still fits the texture's 16-bit size once rounded up to whole tiles.
inline constexpr std::int32_t kMaxArtSide = 65532;

// Forgets every entry (the textures with them); for tests, which change the folders between cases.
void clearArtTextures();

}  // namespace ambrel
