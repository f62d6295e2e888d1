#pragma once
// The editor's background compile of the document and the shader that draws the 3D view. Only
// what the shell holds and starts is here so far: the compile itself is still to come.
#include <cstdint>
#include <string>

#include "maplib/gameformats/scene_reader.h"

namespace am {

struct PreviewShader {
    unsigned int program = 0;
    // uMvp, uModel, uTint, uUseTex, uEnvMap, uCut, uLit, uTex
    int uniforms[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// Builds the preview program; false with the compiler's or linker's log. Needs a current context.
bool createPreviewShader(PreviewShader& shader, std::string& error);

struct PreviewResult {
    std::int32_t generation = -1;  // the document's change count the compile was made from
    bool built = false;
    bool playable = false;
    std::string message;
    ambrel::RouteData routes;
    // The level compiler's figures of the full compile.
    std::uint64_t vertexCount = 0;
    std::uint64_t collisionTriangleCount = 0;
    std::uint64_t routePointCount = 0;
    std::uint64_t propCount = 0;
    std::uint64_t modelBytes = 0;  // of the full compiled stage model
};

class Preview {
public:
    Preview() = default;
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    // Stores the data folder the compiles read.
    void start(const std::string& dataDir);
    bool busy() const { return false; }
    const std::string& dataDir() const { return dataDir_; }

private:
    std::string dataDir_;
};

}  // namespace am
