/*
 * Builds two small programs on first use and draws with them outside the GX pipeline. The backdrop
 * path copies a scene rectangle into a quarter-size scratch target, bounces it between that and an
 * eighth-size one, stretches it back and darkens it with the veil. The window path runs as
 * beginWindowQuads, any number of drawWindowQuad calls, then endWindowQuads, with the program and
 * vertex array staying bound in between. Both paths draw the open batch first and reset the cached
 * GL bookkeeping, because the pipeline would otherwise trust bindings that have changed.
 */
#include "game/gx/frame/overlay_draw.h"

#include <algorithm>
#include <cstdio>

#include "game/gx/backends/backend.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/post_process.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/programs/tev_program.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_cache.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_state.h"

namespace ambrel::gl {

namespace {

constexpr int kLinkLogBytes = 1024;
constexpr int kMinBackdropPixels = 9;  // smaller rectangles draw no backdrop
constexpr int kMinScratchEdge = 16;    // below this the scratch edges are fixed
constexpr int kSmallQuarterEdge = 4, kSmallEighthEdge = 2;
constexpr float kColourUnit = 255.0f;

const char* const kVeilFragment =
    "#version 330 core\n"
    "uniform vec4 uColor;\n"
    "out vec4 oColour;\n"
    "void main() { oColour = uColor; }\n";
// Four vertex numbers give the corners (0,0), (1,0), (0,1), (1,1) of a triangle strip, so no
// vertex buffer is needed. V is flipped so that the first image row appears at the top. X is
// multiplied by the aspect before the rotation and divided by it afterwards, which keeps the shape
// undistorted. With aspect 2 and a quarter turn, the half width 0.1 becomes 0.2 vertically; in a
// 200 x 100 window both are 10 pixels.
const char* const kOverlayVertex =
    "#version 330 core\n"
    "uniform vec4 uRect;\n"
    "uniform vec3 uRot;\n"
    "out vec2 vUV;\n"
    "void main() {\n"
    "  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));\n"
    "  vUV = vec2(corner.x, 1.0 - corner.y);\n"
    "  vec2 local = (corner * 2.0 - 1.0) * uRect.zw;\n"
    "  vec2 p = vec2(local.x * uRot.z, local.y);\n"
    "  vec2 q = vec2(p.x * uRot.x - p.y * uRot.y, p.x * uRot.y + p.y * uRot.x);\n"
    "  gl_Position = vec4(uRect.xy + vec2(q.x / uRot.z, q.y), 0.0, 1.0);\n"
    "}\n";
const char* const kOverlayFragment =
    "#version 330 core\n"
    "uniform sampler2D uTex;\n"
    "uniform vec4 uColor;\n"
    "in vec2 vUV;\n"
    "out vec4 oColour;\n"
    "void main() { oColour = texture(uTex, vUV) * uColor; }\n";

bool canBuild() { return fns().glCreateShader && fns().glCreateProgram && fns().glGenVertexArrays; }

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = fns().glCreateShader(type);
    fns().glShaderSource(shader, 1, &source, nullptr);
    fns().glCompileShader(shader);
    return shader;
}

// Compiles and links; answers the program when it linked, else 0 (with `log` filled when given).
GLuint link(const char* vertex, const char* fragment, char* log, int logBytes) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    const GLuint program = linkAndDeleteShaders(vs, fs);
    // Stays GL_FALSE when glGetProgramiv is unavailable, so a program whose status cannot be read
    // counts as failed and is deleted.
    GLint linked = GL_FALSE;
    if (fns().glGetProgramiv) fns().glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return program;
    if (log && fns().glGetProgramInfoLog) fns().glGetProgramInfoLog(program, logBytes, nullptr, log);
    fns().glDeleteProgram(program);
    return 0;
}

// Corners are x0, y0, x1, y1 with rows counted from the bottom. The read and draw bindings are
// left on the two framebuffers, so the caller has to bind its own target again.
void blit(GLuint from, int fx0, int fy0, int fx1, int fy1, GLuint to, int tx0, int ty0, int tx1, int ty1) {
    fns().glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    fns().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    fns().glBlitFramebuffer(fx0, fy0, fx1, fy1, tx0, ty0, tx1, ty1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void blitScratch(int from, int to) {
    const ScratchTarget& a = scratchTargets()[from];
    const ScratchTarget& b = scratchTargets()[to];
    blit(a.framebuffer, 0, 0, a.width, a.height, b.framebuffer, 0, 0, b.width, b.height);
}

}  // namespace

// The program and the vertex array are tested separately: if only the array could not be made, the
// next call keeps the linked program and tries the array again. The array holds no attributes, but
// a core profile draws nothing without one bound.
bool ensureVeilProgram() {
    VeilProgram& v = veilProgram();
    if (v.program != 0 && v.vertexArray != 0) return true;
    if (!canBuild()) return false;
    if (v.program == 0) {
        v.program = link(fullScreenVertexSource(), kVeilFragment, nullptr, 0);
        if (v.program == 0) return false;
        v.uColor = fns().glGetUniformLocation(v.program, "uColor");
    }
    fns().glGenVertexArrays(1, &v.vertexArray);
    return v.vertexArray != 0;
}

bool ensureOverlayProgram() {
    OverlayProgram& o = overlayProgram();
    if (o.program != 0 && o.vertexArray != 0) return true;
    if (!canBuild()) return false;
    if (o.program == 0) {
        // Zeroed, so the message below prints an empty text when no log could be fetched.
        char log[kLinkLogBytes] = {};
        o.program = link(kOverlayVertex, kOverlayFragment, log, kLinkLogBytes);
        if (o.program == 0) {
            std::printf("[PC Port] overlay program failed to link:\n%s\n", log);
            return false;
        }
        o.uRect = fns().glGetUniformLocation(o.program, "uRect");
        o.uRot = fns().glGetUniformLocation(o.program, "uRot");
        o.uColor = fns().glGetUniformLocation(o.program, "uColor");
        o.uTex = fns().glGetUniformLocation(o.program, "uTex");
    }
    fns().glGenVertexArrays(1, &o.vertexArray);
    return o.vertexArray != 0;
}

// Index 0 is the quarter-size target and index 1 the eighth-size one. A changed size gives the
// existing texture new storage and leaves this framebuffer bound; an unchanged size touches no
// binding.
bool ensureScratchTarget(int index, int width, int height) {
    if (index < 0 || index > 1 || width < 1 || height < 1) return false;
    if (!fns().glGenFramebuffers || !fns().glFramebufferTexture2D) return false;
    ScratchTarget& t = scratchTargets()[index];
    if (t.framebuffer == 0) fns().glGenFramebuffers(1, &t.framebuffer);
    if (t.texture == 0) glGenTextures(1, &t.texture);
    if (t.width == width && t.height == height) return true;
    specifyColourTexture(t.texture, width, height);
    for (std::uint32_t& unit : boundTextureUnits()) unit = 0;  // the draw path must bind its maps again
    fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    fns().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    t.width = width;
    t.height = height;
    return true;
}

// From 16 pixels up the shifts give at least 4 and 2, the same values used below 16, so no edge
// ever reaches zero. A 200 x 12 rectangle gives 50 x 4 and 25 x 2.
BackdropSizes backdropSizes(int width, int height) {
    BackdropSizes s;
    s.quarterWidth = width < kMinScratchEdge ? kSmallQuarterEdge : width >> 2;
    s.quarterHeight = height < kMinScratchEdge ? kSmallQuarterEdge : height >> 2;
    s.eighthWidth = width < kMinScratchEdge ? kSmallEighthEdge : width >> 3;
    s.eighthHeight = height < kMinScratchEdge ? kSmallEighthEdge : height >> 3;
    return s;
}

void drawScreenVeil(std::uint8_t opacity) {
    if (!ensureVeilProgram() || !fns().glUseProgram || !fns().glBindVertexArray) return;
    useProgramUncached(veilProgram().program);
    setUniform4f(veilProgram().uColor, 0.0f, 0.0f, 0.0f, static_cast<float>(opacity) / kColourUnit);
    fns().glBindVertexArray(veilProgram().vertexArray);
    // The three vertices form one triangle larger than the viewport, so the caller's scissor box
    // alone limits the darkened area.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    fns().glBindVertexArray(0);
    fns().glUseProgram(0);
    for (std::uint32_t& unit : boundTextureUnits()) unit = 0;
    gx::state_touched();
    currentProgram() = 0;
    lastTevKeyValid() = false;
    ++directGlChanges();
}

void drawBlurredBackdrop(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t passes) {
    if (gx::backend().skipsDraw()) return;
    if (!capabilities().sceneTargetActive || !fns().glBlitFramebuffer || !fns().glBindFramebuffer) return;
    const view::Scale s = view::targetScale();
    // Both edges are converted and the size is their difference, so rectangles that share a
    // virtual edge also share the pixel edge. With scale 1.5 and no offset, x 11 and width 21 give
    // 16 and 48, that is 32 pixels, where scaling the width alone would give 31.
    const int x0 = static_cast<int>(static_cast<float>(x) * s.x + s.offsetX);
    const int x1 = static_cast<int>(static_cast<float>(x + width) * s.x + s.offsetX);
    const int y0 = static_cast<int>(static_cast<float>(y) * s.y + s.offsetY);
    const int y1 = static_cast<int>(static_cast<float>(y + height) * s.y + s.offsetY);
    const int w = x1 - x0, h = y1 - y0;
    if (w < kMinBackdropPixels || h < kMinBackdropPixels) return;
    const SceneTarget& t = sceneTarget();
    // Virtual y grows downwards but framebuffer rows count from the bottom. In a target 960 high,
    // y0 = 100 and y1 = 300 are the rows 660 to 860.
    const int top = t.height;
    const BackdropSizes sizes = backdropSizes(w, h);
    // The open batch belongs to the scene: it is drawn before a resized scratch target is bound.
    flushBatch();
    if (!ensureScratchTarget(0, sizes.quarterWidth, sizes.quarterHeight) ||
        !ensureScratchTarget(1, sizes.eighthWidth, sizes.eighthHeight)) {
        // The attempt may have left a scratch framebuffer bound, and later scene drawing would go
        // there.
        fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        return;
    }
    ++directGlChanges();
    ++stateEpoch();
    // Blits obey the scissor test, so a box left by the scene would clip the copies.
    glDisable(GL_SCISSOR_TEST);
    const ScratchTarget& q = scratchTargets()[0];
    blit(t.framebuffer, x0, top - y1, x1, top - y0, q.framebuffer, 0, 0, q.width, q.height);
    // Callers pass 3, 4 or 8; fewer than one still blurs once.
    for (int i = 0; i < std::max(passes, 1); ++i) {
        // Each round shrinks to an eighth and grows back with linear filtering, so the colours
        // spread further every time and the result ends in target 0 again.
        blitScratch(0, 1);
        blitScratch(1, 0);
    }
    blit(q.framebuffer, 0, 0, q.width, q.height, t.framebuffer, x0, top - y1, x1, top - y0);

    fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    // At opacity 180 the black veil leaves 75 / 255 of the blurred colour.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, t.width, t.height);
    glEnable(GL_SCISSOR_TEST);
    // Confines the full-viewport veil to the rectangle; the scissor test stays on afterwards.
    glScissor(x0, top - y1, w, h);
    if (ensureVeilProgram() && fns().glUseProgram && fns().glBindVertexArray) {
        advanceUniformGeneration();
        drawScreenVeil(kBackdropVeilOpacity);
    }
}

std::uint32_t makeOverlayTexture(const std::uint8_t* rgba, int width, int height) {
    if (!gx::backend().issuesGl() || width < 1 || height < 1) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are packed without padding. An alignment of 8 left by other code would read a row 3
    // pixels wide as 16 bytes instead of 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (fns().glGenerateMipmap) {
        fns().glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        // A texture with one level is incomplete under a mipmap filter and would not sample its
        // picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);  // no mipmaps to sample
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    for (std::uint32_t& unit : boundTextureUnits()) unit = 0;
    ++directGlChanges();
    return texture;
}

bool beginWindowQuads(int windowWidth, int windowHeight) {
    if (windowWidth < 1 || windowHeight < 1 || !ensureOverlayProgram()) return false;
    if (!fns().glUseProgram || !fns().glBindVertexArray || !fns().glActiveTexture) return false;
    // The waiting batch needs the framebuffer and state it was collected for, so it is drawn
    // before either changes.
    flushBatch();
    if (fns().glBindFramebuffer) fns().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, windowWidth, windowHeight);
    useProgramUncached(overlayProgram().program);
    fns().glBindVertexArray(overlayProgram().vertexArray);
    fns().glActiveTexture(GL_TEXTURE0);
    // Uniforms go to the program in use, so this has to follow useProgramUncached.
    setUniform1i(overlayProgram().uTex, 0);
    ++directGlChanges();
    return true;
}

// Valid only between beginWindowQuads returning true and endWindowQuads, since it relies on their
// program, vertex array and active unit 0. The rectangle {0, 0, 1, 1} without rotation fills the
// window. There is no depth test, so later quads cover earlier ones.
void drawWindowQuad(std::uint32_t texture, const float (&rect)[4], const float (&rotation)[3],
                    const float (&colour)[4]) {
    setUniform4f(overlayProgram().uRect, rect[0], rect[1], rect[2], rect[3]);
    if (fns().glUniform3f) fns().glUniform3f(overlayProgram().uRot, rotation[0], rotation[1], rotation[2]);
    setUniform4f(overlayProgram().uColor, colour[0], colour[1], colour[2], colour[3]);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void endWindowQuads() {
    glBindTexture(GL_TEXTURE_2D, 0);
    fns().glBindVertexArray(0);
    fns().glUseProgram(0);
    for (std::uint32_t& unit : boundTextureUnits()) unit = 0;
    currentProgram() = 0;
    lastTevKeyValid() = false;
    advanceUniformGeneration();
    // Blending, culling, depth test and viewport are not put back here; the raised epoch marks
    // them as changed.
    ++stateEpoch();
    gx::state_touched();
    if (capabilities().sceneTargetActive && fns().glBindFramebuffer) {
        fns().glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget().framebuffer);
    }
    glEnable(GL_SCISSOR_TEST);
}

}  // namespace ambrel::gl
