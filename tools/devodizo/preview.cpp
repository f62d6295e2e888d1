#include "tools/devodizo/preview.h"

namespace am {

bool createPreviewShader(PreviewShader& shader, std::string& error) {
    // No program yet: the 3D view's drawing comes with the compile.
    shader = PreviewShader{};
    error.clear();
    return true;
}

}  // namespace am
