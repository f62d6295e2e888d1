#pragma once
// The shader that draws the map maker's 3D view.
#include <string>

namespace am {

struct PreviewShader {
    unsigned int program = 0;
    // uMvp, uModel, uTint, uUseTex, uEnvMap, uCut, uLit, uTex
    int uniforms[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// Builds the preview program; false with the compiler's or linker's log. Needs a current context.
bool createPreviewShader(PreviewShader& shader, std::string& error);

}  // namespace am
