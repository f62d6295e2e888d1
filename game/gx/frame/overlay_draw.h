#pragma once
// The little the settings overlay and the present draw with OpenGL directly, beside the GX
// pipeline: the veil program (one colour over the whole target), the overlay program (textured,
// rotated rectangles) and the frosted backdrop behind the overlay's panels. Everything here
// changes GL state behind the appliers' back and says so through the state epoch. Main thread.
#include <cstdint>

namespace ambrel::gl {

inline constexpr std::uint8_t kBackdropVeilOpacity = 180;  // of 255: the blurred backdrop keeps ~29 % of its light

struct VeilProgram {
    std::uint32_t program = 0;
    std::int32_t uColor = -1;
    std::uint32_t vertexArray = 0;
};
VeilProgram& veilProgram();

struct OverlayProgram {
    std::uint32_t program = 0;
    std::int32_t uRect = -1, uRot = -1, uColor = -1, uTex = -1;
    std::uint32_t vertexArray = 0;
};
OverlayProgram& overlayProgram();

struct ScratchTarget {
    std::uint32_t framebuffer = 0;
    std::uint32_t texture = 0;
    std::int32_t width = 0, height = 0;
};
ScratchTarget (&scratchTargets())[2];

bool ensureVeilProgram();
bool ensureOverlayProgram();
bool ensureScratchTarget(int index, int width, int height);

// Sizes of the two scratch targets for a backdrop of w x h target pixels.
struct BackdropSizes {
    int quarterWidth, quarterHeight, eighthWidth, eighthHeight;
};
BackdropSizes backdropSizes(int width, int height);

// Blurs and darkens a rectangle (virtual 640 x 480 coordinates) of the scene.
void drawBlurredBackdrop(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t passes);

// Darkens the current viewport (inside the caller's scissor box) with black of opacity / 255,
// blended as the caller set it up. It switches programs behind the GX pipeline's back, so the
// GX bookkeeping (bound texture units, current program, state generation) is invalidated.
// Nothing is drawn while the veil program cannot be built.
void drawScreenVeil(std::uint8_t opacity);

// Keycap pictures and other RGBA8 images that the overlay program draws over the window: a new
// texture, linear-mipmap-linear minification, linear magnification, clamped, mipmapped when the
// driver can; unbound afterwards. 0 when no texture can be made.
std::uint32_t makeOverlayTexture(const std::uint8_t* rgba, int width, int height);
// Quads over the window at window resolution: the window's framebuffer, no scissor, depth test or
// culling, alpha blending, the whole window as viewport, the overlay program on unit 0. False
// (and nothing bound) when the program is missing or the window is empty.
bool beginWindowQuads(int windowWidth, int windowHeight);
// One quad: uRect (centre x, centre y, half width, half height in clip units), uRot (cos, sin,
// aspect), uColor, with the texture bound.
void drawWindowQuad(std::uint32_t texture, const float (&rect)[4], const float (&rotation)[3],
                    const float (&colour)[4]);
// Unbinds texture, vertex array and program, forgets the cached GL state, rebinds the scene
// target when it exists and turns scissoring back on.
void endWindowQuads();

}  // namespace ambrel::gl
