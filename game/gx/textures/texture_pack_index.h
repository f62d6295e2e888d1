#pragma once
// The index of the replacement texture files of the chosen texture packs under "Load/Textures",
// built once while the renderer starts: base name ("tex1_...") to every file found for it. The
// texture-pack loader looks names up in it when a texture is first uploaded; the settings overlay
// shows the one-line status. Main thread only; read-only after the build.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/gx/gl/gl_startup.h"
#include "game/gx/textures/replacement_index.h"

namespace ambrel::gl {

inline constexpr const char* kTexturePackFolder = "Load/Textures";  // relative to the working folder

struct TexturePackFolder {
    std::string name;  // the folder's own name
    std::string path;
};

// What the index needs of the texture-pack catalogue, which sits above the graphics layer: the
// program installs it before the graphics start. An entry left empty stands for: switch off, no
// active pack, no packs, no game-id folders.
struct TexturePackCatalogue {
    bool (*switchOn)() = nullptr;               // texture replacement asked for in this run
    std::string (*activePackName)() = nullptr;  // the chosen pack's folder name; may be empty
    // The packs directly inside the folder, in catalogue order, without measuring their sizes.
    std::vector<TexturePackFolder> (*scanPacks)(const std::string& folder) = nullptr;
    bool (*isGameIdFolder)(std::string_view name) = nullptr;
};
void setTexturePackCatalogue(const TexturePackCatalogue& catalogue);
const TexturePackCatalogue& texturePackCatalogue();

// Whether texture packs are on for this run; start-up determines the texture capabilities only then.
bool texturePacksSwitchedOn();

inline constexpr std::size_t kTexturePackStatusLength = 160;  // characters shown after "Loader: "
char (&texturePackStatus())[kTexturePackStatusLength + 1];

}  // namespace ambrel::gl

namespace ambrel::texpack {

// What the renderer reports of the texture packs for the settings pages.
struct RendererStatus {
    bool loaded = false;  // the pack's textures are in use
    bool failed = false;  // replacement was on but the pack gave no textures
    std::string pack;     // the pack it tried
    const char* loader = "off";
    std::size_t replaced = 0, notInPack = 0, failedTextures = 0;
};
RendererStatus rendererStatus();

}  // namespace ambrel::texpack

namespace ambrel::gl {

// The base name a pack file stands for: the name without its extension, cut before a trailing
// "_mip<digits>", with the last "_arb" removed. Empty when the extension is not ".dds" or ".png"
// (any case).
std::string replacementBaseName(std::string_view fileName);

// Rebuilds texpack::replacementIndex and texturePackStatus, printing the start-up lines. The
// texture facts of `caps` pick the status suffix and the CPU-decoding warning. Never fails.
void buildTexturePackIndex(const GlCapabilities& caps);

}  // namespace ambrel::gl
