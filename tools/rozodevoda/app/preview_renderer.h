#pragma once
// The model maker's 3D view renderer: one flat-or-lit, optionally textured program, meshes of
// draw ranges, the view's off-screen target and pictures rendered straight into an image. The
// target and the textures are the map maker's; interface thread only, GL current.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/gameformats/rgba_image.h"
#include "tools/devodizo/preview/preview.h"
#include "tools/rozodevoda/fit/orbit_camera.h"

namespace mm {

struct GpuVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 1.0f, 0.0f};
    float uv[2] = {0.0f, 0.0f};
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(GpuVertex) == 48, "the shader's attribute layout");

// A run of triangles drawn with one texture (0: the white one).
struct DrawRange {
    std::int32_t first = 0;
    std::int32_t count = 0;  // vertices, a multiple of 3
    std::uint32_t texture = 0;
    bool translucent = false;  // drawn after the opaque runs, without depth writes
};

// The application fills the lists; the mesh owns its GL objects.
struct GpuMesh {
    unsigned int vertexArray = 0;  // 0 until the first upload
    unsigned int buffer = 0;
    std::vector<GpuVertex> vertices;
    std::vector<DrawRange> ranges;

    void upload();
    void release();
};

struct PreviewRenderer {
    unsigned int program = 0;
    am::RenderTarget target;  // the view's colour and depth, shown as an image
    unsigned int whiteTexture = 0;
    int uMvp = -1, uUseTex = -1, uLit = -1, uAlpha = -1, uTex = -1;
    Mat4f viewProjection{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GpuMesh lines;

    // Exactly that size, at least 1 × 1; the same size again keeps the storage.
    void resize(int width, int height);
    void begin(const Mat4f& viewProj);
    // Opaque runs, then translucent ones; below alpha 1 nothing writes depth.
    void drawMesh(const GpuMesh& mesh, bool lit, float alpha);
    // Points 0-1, 2-3, ... unlit in `rgba`.
    void drawLines(const std::vector<Vec3f>& points, const std::array<float, 4>& rgba);
    void end();
    // The mesh lit over a transparent background, top row first; false (the image untouched) when
    // the driver cannot make the target.
    bool renderToImage(int width, int height, const Mat4f& viewProj, const GpuMesh& mesh, RgbaImage& out);
    // The target, the white texture and the line mesh; the materials' textures are the caller's.
    void release();
};

// The program, its uniforms and the white texture; false with the driver's log. Needs loadGl.
bool createPreviewShader(PreviewRenderer& renderer, std::string& error);

}  // namespace mm
