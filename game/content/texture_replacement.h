#pragma once
// The texture loader's two switches of the command line and the settings: logging the name of
// every loaded texture to "texture_names.log" (--dump-texture-names), and replacing textures by
// those of the active pack (--texture-pack, or an enabled pack in the settings). Main thread only.
#include <cstdio>
#include <string>

namespace ambrel::texpack {

inline constexpr const char* kTextureNameLog = "texture_names.log";  // in the current folder

struct TextureReplacement {
    bool dumpTextureNames = false;
    std::FILE* nameLog = nullptr;  // open while names are logged; stays open for the process
    bool replacementOn = false;
    std::string activePack;  // the pack whose textures replace the game's
};
extern TextureReplacement textureReplacement;

}  // namespace ambrel::texpack
