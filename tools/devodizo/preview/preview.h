#pragma once
// The map maker's 3D view renderer: one shader program with fixed attribute locations, an
// offscreen target the interface shows as an image, and the few draws the view is made of (a GPU
// model, a unit cube, a cylinder, loose triangles, lines). Interface thread only, GL current.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/devodizo/camera.h"

namespace am {

struct GpuMesh;

// The one vertex layout of all preview geometry: 36 bytes.
struct PreviewVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float uv[2] = {0.0f, 0.0f};
    std::uint8_t colour[4] = {255, 255, 255, 255};  // red, green, blue, alpha; normalised by GL
};
static_assert(sizeof(PreviewVertex) == 36, "the shader's attribute layout");

struct RenderTarget {
    unsigned int framebuffer = 0;
    unsigned int texture = 0;
    unsigned int depthStencil = 0;
    int width = 0;
    int height = 0;

    // Each size at least 1; the same size again does nothing, a new one reallocates in place.
    void ensure(int width, int height);
    void release();
};

struct PreviewShader {
    unsigned int program = 0;
    int uMvp = -1, uModel = -1, uTint = -1, uUseTex = -1, uCut = -1, uLit = -1, uTex = -1, uEnvMap = -1;
    unsigned int cubeArray = 0, cubeBuffer = 0;
    unsigned int cylinderArray = 0, cylinderBuffer = 0;
    unsigned int streamArray = 0, streamBuffer = 0;
    int cubeVertexCount = 0, cylinderVertexCount = 0;
    Mat4 viewProjection = mat4Identity();

    void beginFrame(const RenderTarget& target, const float view[16], const float projection[16],
                    const float clearColour[4]);
    void endFrame();
    void setUniforms(const float model[16], const float tint[4], int useTex, float cut, bool lit);
    // The meshes of a GPU model, in their order (opaque first).
    void drawModel(const std::vector<GpuMesh>& meshes, const float model[16], const float tint[4]);
    // Edge 1, centred on the origin.
    void drawCube(const float model[16], const float tint[4]);
    // Radius 1 about the y axis from y = 0 to 1, with its top cap.
    void drawCylinder(const float model[16], const float tint[4]);
    // Every three corners a triangle, each with one flat normal.
    void drawTriangles(const std::vector<Vec3>& corners, const float tint[4], bool lit);
    // Points 0-1, 2-3, ... as unlit lines.
    void drawLines(const std::vector<Vec3>& points, const float tint[4]);
};

// The program, its uniforms and the built-in meshes; false with the driver's log. Needs loadGl.
bool createPreviewShader(PreviewShader& shader, std::string& error);
// One compiled stage, or 0 with the driver's log.
unsigned int compileShaderStage(unsigned int type, const char* source, std::string& error);
// The model maker's preview compiles its stages by this name.
inline unsigned int compileShader(unsigned int type, const char* source, std::string& error) {
    return compileShaderStage(type, source, error);
}
// A vertex array over a new static buffer of the vertices (its name into `buffer`).
unsigned int buildVertexArray(const PreviewShader& shader, const std::vector<PreviewVertex>& vertices,
                              unsigned int& buffer);

}  // namespace am
