#pragma once
// What the settings set in the OpenGL back end besides the switches of graphics_options.h and
// the render scale of scene_target.h: the console-resolution flag, the presentation aspect, the
// texture anisotropy with the re-filtering a change of it needs, and the post-processing
// parameters (graphics_params.h). Main thread only.
#include <cstdint>
#include <vector>

#include "game/gx/gl/graphics_params.h"

namespace ambrel::gx {

int& aspectMode();  // 0 the window's shape; 1..4 4:3, 16:10, 16:9, 21:9 with black bars

}  // namespace ambrel::gx

namespace ambrel::gl {

struct SettingsState {
    bool consoleResolution = false;  // render at the console's 480 lines (render scale 1)
    int anisotropy = 0;              // 0, 2, 4, 8 or 16
    unsigned boundTexture2D = 0;     // cached binding of the 2D target
    settings::GraphicsParams postProcess;
};
SettingsState& settingsState();

// What re-filtering the textures needs of the texture code; the renderer installs it. With an
// empty entry there is nothing of that kind to do.
struct TextureFiltering {
    std::vector<unsigned> (*textureNames)() = nullptr;              // every texture the back end made
    void (*flushBatch)() = nullptr;                                 // draws pending batched vertices
    void (*applyTextureFilter)(unsigned name, int flag) = nullptr;  // texture bound to the 2D target
};
TextureFiltering& textureFiltering();

}  // namespace ambrel::gl
