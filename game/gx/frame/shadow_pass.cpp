/*
 * Adds shadows from one light to the scene in two passes. During the frame, recordShadowCaster
 * decides which draws cast a shadow and notes their matrices, texture and culling, and the first
 * lit caster fixes the light direction. runShadowPass then draws the casters into a depth map seen
 * from the light, and a full-screen pass compares the scene's depth with that map to write a mask
 * of darkening factors. The light matrix and the scene positions are both in eye space, so no
 * world transform is needed. endShadowFrame must clear the records between frames, while the GL
 * objects are kept and rebuilt only when sizes change.
 */
#include "game/gx/frame/shadow_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/mesh_arena.h"
#include "game/gx/frame/post_process.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_cache.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"

namespace ambrel::gl {

namespace {

constexpr float kLightMinDistance = 1.0f;  // a light this close to the eye gives no direction
constexpr float kUpSwitch = 0.9f;          // |L.y| above this: the light is (nearly) vertical
constexpr float kNearMargin = 200.0f;      // depth room in front of the slice along the light
constexpr float kFarMargin = 500.0f;
// Byte layout of a vertex in the mesh arena, which must match what fills that buffer: texture
// coordinates at 40 and a one-float matrix slot at 72, which ends the 76-byte vertex.
constexpr int kArenaStride = 76, kArenaTexCoordOffset = 40, kArenaMatrixSlotOffset = 72;

// A zero name means the object has not been created yet. The stored sizes are those of the last
// texture allocation and show when a new one is needed.
struct ShadowResources {
    GLuint depthProgram = 0, maskProgram = 0;
    GLuint shadowFramebuffer = 0, shadowTexture = 0;
    int shadowSize = 0;
    GLuint maskFramebuffer = 0, maskTexture = 0;
    int maskWidth = 0, maskHeight = 0;
    GLuint casterBuffer = 0, casterVertexArray = 0, arenaVertexArray = 0;
};
ShadowResources res;

// Moves each vertex to eye space and then into the light's clip space. The 63 palette rows are 21
// matrices of three rows, so slot 2 uses rows 6, 7 and 8. Adding 0.5 before the conversion rounds
// the float slot to the nearest integer, and the clamp keeps the index within the array.
const char* const kDepthVertex =
    "#version 330 core\n"
    "in vec3 aPos;\n"
    "in vec2 aTexCoord0;\n"
    "in float aMatrixSlot;\n"
    "uniform mat4 uLightVP;\n"
    "uniform mat4 uPosMtx;\n"
    "uniform int uUsePalette;\n"
    "uniform vec4 uPosPalette[63];\n"
    "out vec2 vUV;\n"
    "void main() {\n"
    "    vec4 p = vec4(aPos, 1.0);\n"
    "    vec4 position;\n"
    "    if (uUsePalette != 0) {\n"
    "        int row = clamp(int(aMatrixSlot + 0.5), 0, 20) * 3;\n"
    "        position = vec4(dot(uPosPalette[row], p), dot(uPosPalette[row + 1], p), dot(uPosPalette[row + 2], p),\n"
    "                        1.0);\n"
    "    } else {\n"
    "        position = uPosMtx * p;\n"
    "    }\n"
    "    gl_Position = uLightVP * position;\n"
    "    vUV = aTexCoord0;\n"
    "}\n";

// Discarding texels below the reference lets cut-out textures cast shadows with holes. The colour
// written is irrelevant, since runShadowPass masks colour off and only depth is kept.
const char* const kDepthFragment =
    "#version 330 core\n"
    "uniform sampler2D uTex;\n"
    "uniform int uAlphaTest;\n"
    "uniform float uAlphaRef;\n"
    "in vec2 vUV;\n"
    "out vec4 oColour;\n"
    "void main() {\n"
    "    if (uAlphaTest != 0 && texture(uTex, vUV).a < uAlphaRef) discard;\n"
    "    oColour = vec4(1.0);\n"
    "}\n";

// Builds the mask shader. For each pixel it rebuilds the eye-space position from depth, projects
// it into the shadow map and averages nine comparisons spaced 1.5 texels apart. Background pixels
// and positions outside the map stay fully lit at 1.0.
std::string maskFragment() {
    std::string s =
        "#version 330 core\n"
        "uniform sampler2D uDepth;\n"
        "uniform sampler2DShadow uShadowMap;\n"
        "uniform vec4 uProjInfo;\n"
        "uniform mat4 uLightVP;\n"
        "uniform vec4 uShadowParams;\n"
        "in vec2 vUV;\n"
        "out vec4 oColour;\n";
    // The inserted text supplies viewDepth, which main calls. GLSL needs names declared before
    // use, so it goes after the uniforms and before main.
    s += viewDepthGlsl();
    // Shadows fade out over the last 15 percent of the range. With range 1000 and strength 0.5, a
    // fully shadowed pixel gets 0.5 up to depth 850, 0.75 at 925 and 1.0 at 1000.
    s += "void main() {\n"
         "    float z = viewDepth(vUV);\n"
         "    if (z >= uProjInfo.w * 0.999) { oColour = vec4(1.0); return; }\n"
         "    vec2 ndc = vUV * 2.0 - 1.0;\n"
         "    vec4 P = vec4(ndc * uProjInfo.xy * z, -z, 1.0);\n"
         "    vec4 lc = uLightVP * P;\n"
         "    vec3 l = lc.xyz / lc.w * 0.5 + 0.5;\n"
         "    if (l.x < 0.0 || l.x > 1.0 || l.y < 0.0 || l.y > 1.0 || l.z > 1.0) { oColour = vec4(1.0); return; }\n"
         "    float ref = l.z - uShadowParams.z;\n"
         "    float lit = 0.0;\n"
         "    for (int y = -1; y <= 1; ++y) {\n"
         "        for (int x = -1; x <= 1; ++x) {\n"
         "            vec2 o = vec2(float(x), float(y)) * uShadowParams.y * 1.5;\n"
         "            lit += texture(uShadowMap, vec3(l.xy + o, ref));\n"
         "        }\n"
         "    }\n"
         "    lit /= 9.0;\n"
         "    float fade = clamp((uShadowParams.w - z) / (0.15 * uShadowParams.w), 0.0, 1.0);\n"
         "    float dark = mix(1.0, 1.0 - uShadowParams.x, (1.0 - lit) * fade);\n"
         "    oColour = vec4(dark, dark, dark, 1.0);\n"
         "}\n";
    return s;
}

// Acts on the texture currently bound to GL_TEXTURE_2D. These textures have a single level, so the
// minification filter must be one that does not use mipmaps.
void setTextureParameters(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Records into the bound vertex array and captures the buffer bound to GL_ARRAY_BUFFER at this
// moment, so both must be bound first.
void pointAttribute(GLuint index, GLint count, GLsizei stride, std::size_t offset) {
    fns().glEnableVertexAttribArray(index);
    fns().glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

float dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The output must not be one of the inputs, because it is written while they are still being read.
void cross3(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Mode 0 draws both sides, 1 culls front faces, and any other value culls back faces.
void applyCull(std::int32_t mode) {
    if (mode == 0) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
}

}  // namespace

// Takes the direction from the eye to the lowest-numbered light enabled on colour channel 0. If no
// usable light is found, lightValid is left alone, so a later caster can try again.
void updateShadowLight() {
    const std::uint32_t mask = gx::context().state.channels[0].color.lightMask & 0xFFu;
    // The search below ends only at a set bit, so an empty mask must leave here. A mask of 0x0C
    // selects slot 2.
    if (mask == 0) return;
    int slot = 0;
    while ((mask & (1u << slot)) == 0) ++slot;
    const float* p = gx::context().state.lights[slot].position;
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    // Written as a negated comparison so that a NaN length is rejected too.
    if (!(length > kLightMinDistance)) return;
    for (int i = 0; i < 3; ++i) shadowFrame().lightDirection[i] = p[i] / length;
    shadowFrame().lightValid = true;
}

// Returns false when the draw should cast no shadow. On success it fills in the material and
// matrix parts of the record; the primitive, vertex range and source are left to the caller.
bool recordShadowCaster(ShadowCaster& record, const CasterDrawFlags& draw) {
    const gx::State& s = gx::context().state;
    const gx::RasterState& r = s.raster;
    // Only the first comparison is examined. One that passes or fails everything cannot cut a
    // shape out of a texture.
    const bool alphaTestActive = s.alphaComp0 != gx::kNever && s.alphaComp0 != gx::kAlways;
    const bool textured = boundTextureUnits()[0] != 0;
    bool alphaTested = false;
    // Opaque draws cast shadows, and blending with factors one and zero counts as opaque because
    // it simply replaces the destination.
    if (r.blendMode == gx::kBlendNone ||
        (r.blendMode == gx::kBlendBlend && r.blendSource == gx::kFactorOne && r.blendDestination == gx::kFactorZero)) {
        alphaTested = alphaTestActive && textured;
    } else if (r.blendMode == gx::kBlendBlend) {
        // Additive draws add light to the picture, so they cast nothing.
        if (r.blendDestination == gx::kFactorOne) return false;
        // Other blended draws count only when an alpha test on a texture gives them a definite
        // outline; plain translucent surfaces are left out.
        if (!(alphaTestActive && textured)) return false;
        alphaTested = true;
    } else {
        return false;  // logic op or subtract
    }
    record.alphaTest = alphaTested;
    record.texture = boundTextureUnits()[0];
    record.alphaReference = s.alphaRef0;
    record.cullMode = static_cast<std::int32_t>(r.cullMode);
    if (draw.preTransformed) {
        record.usesPalette = false;
        // Indices 0, 5, 10 and 15 are the diagonal, so this is the identity: the vertices have
        // already been transformed.
        for (int i = 0; i < 16; ++i) record.positionMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    } else if (draw.perVertexMatrix) {
        record.usesPalette = true;
        record.paletteMatrixCount = std::clamp(draw.paletteSize, 1, kMaxPaletteMatrices);
        // Kept as an index in floats rather than a pointer, because the shared vector may
        // reallocate as it grows. After one caster with two matrices, the next starts at 24.
        record.paletteOffset = static_cast<std::int32_t>(shadowFrame().paletteRows.size());
        for (int k = 0; k < record.paletteMatrixCount; ++k) {
            // Position matrices start every third row, so matrix k is at 3 * k. The limit keeps
            // the index inside the table.
            const float* m = s.positionMatrices[std::min(3 * k, gx::kMatrixRows - 1)];
            for (int row = 0; row < 3; ++row) {
                // Changes column-major storage into rows of four floats, the form the shader's dot
                // products take; the fourth row is dropped, leaving 12 floats per matrix.
                for (int col = 0; col < 4; ++col) shadowFrame().paletteRows.push_back(m[col * 4 + row]);
            }
        }
    } else {
        record.usesPalette = false;
        const float* m = s.positionMatrices[std::min<std::uint32_t>(s.currentMatrix, gx::kMatrixRows - 1)];
        std::copy(m, m + 16, record.positionMatrix);
    }
    // The first caster with lighting enabled on the channel settles the light for the frame; once
    // it is valid, later casters do not change it.
    if (!shadowFrame().lightValid && s.channels[0].color.enable) updateShadowLight();
    return true;
}

// The lists are cleared together because casters index into the vertices and palette rows;
// clearing just one would leave records pointing at the wrong data. Dropping lightValid makes the
// next frame choose its light anew.
void endShadowFrame() {
    shadowFrame().casters.clear();
    shadowFrame().vertices.clear();
    shadowFrame().paletteRows.clear();
    shadowFrame().lightValid = false;
}

// Returns 0 on a compile or link failure, after deleting whatever had been created. A program that
// is returned belongs to the caller.
std::uint32_t buildShadowProgram(const char* vertexSource, const char* fragmentSource, const char* label) {
    const std::string vertexName = std::string(label) + " vertex shader";
    const GLuint vs = compilePostShader(GL_VERTEX_SHADER, vertexSource, vertexName.c_str());
    const GLuint fs = compilePostShader(GL_FRAGMENT_SHADER, fragmentSource, label);
    if (vs == 0 || fs == 0) {
        if (vs) fns().glDeleteShader(vs);
        if (fs) fns().glDeleteShader(fs);
        return 0;
    }
    GLuint program = fns().glCreateProgram();
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    // Both caster vertex arrays depend on these fixed locations.
    if (fns().glBindAttribLocation) bindAttribLocations(program);
    fns().glAttachShader(program, vs);
    fns().glAttachShader(program, fs);
    fns().glLinkProgram(program);
    // Stays 0 when glGetProgramiv is unavailable, so a link that cannot be checked counts as
    // failed.
    GLint linked = 0;
    if (fns().glGetProgramiv) fns().glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != 1) {
        std::printf("[PC Port] %s failed to link; shadows are off\n", label);
        fns().glDeleteProgram(program);
        program = 0;
    }
    // GL keeps an attached shader alive until its program is deleted, so the linked program is
    // unaffected.
    fns().glDeleteShader(vs);
    fns().glDeleteShader(fs);
    return program;
}

// Creates whatever is missing and resizes what no longer fits, so it can be called on every pass.
// It returns false when shadows cannot be drawn, and leaves the scene framebuffer and the stream
// buffer bound on success.
bool prepareShadowResources() {
    if (!fns().glGenFramebuffers || !fns().glFramebufferTexture2D || !fns().glGenVertexArrays) return false;
    if (res.depthProgram == 0) res.depthProgram = buildShadowProgram(kDepthVertex, kDepthFragment, "shadow depth");
    if (res.depthProgram == 0) return false;
    if (res.maskProgram == 0) {
        res.maskProgram = buildShadowProgram(fullScreenVertexSource(), maskFragment().c_str(), "shadow mask");
    }
    if (res.maskProgram == 0) return false;

    const int size = std::max(settingsState().postProcess.shadowMapSize, kMinShadowMapSize);
    if (res.shadowFramebuffer == 0) fns().glGenFramebuffers(1, &res.shadowFramebuffer);
    if (res.shadowTexture == 0) glGenTextures(1, &res.shadowTexture);
    if (res.shadowSize != size) {
        glBindTexture(GL_TEXTURE_2D, res.shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        setTextureParameters(GL_LINEAR);
        // The mask shader samples this texture through sampler2DShadow, which needs compare mode.
        // A lookup gives 1 where the reference is no deeper than the stored depth, meaning lit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        fns().glBindFramebuffer(GL_FRAMEBUFFER, res.shadowFramebuffer);
        fns().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, res.shadowTexture, 0);
        // This framebuffer has no colour attachment, so colour drawing and reading are switched
        // off for it. The setting is stored with the framebuffer and needs making only here.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        res.shadowSize = size;
    }
    const SceneTarget& t = sceneTarget();
    if (res.maskFramebuffer == 0) fns().glGenFramebuffers(1, &res.maskFramebuffer);
    if (res.maskTexture == 0) glGenTextures(1, &res.maskTexture);
    // The mask matches the scene target pixel for pixel, so a change in render size reallocates
    // it.
    if (res.maskWidth != t.width || res.maskHeight != t.height) {
        glBindTexture(GL_TEXTURE_2D, res.maskTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.width, t.height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        setTextureParameters(GL_LINEAR);
        fns().glBindFramebuffer(GL_FRAMEBUFFER, res.maskFramebuffer);
        fns().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, res.maskTexture, 0);
        res.maskWidth = t.width;
        res.maskHeight = t.height;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);

    constexpr auto stride = static_cast<GLsizei>(sizeof(ShadowCasterVertex));
    if (res.casterBuffer == 0) {
        fns().glGenBuffers(1, &res.casterBuffer);
        fns().glGenVertexArrays(1, &res.casterVertexArray);
        fns().glBindVertexArray(res.casterVertexArray);
        fns().glBindBuffer(GL_ARRAY_BUFFER, res.casterBuffer);
        pointAttribute(kAttribPosition, 3, stride, offsetof(ShadowCasterVertex, position));
        pointAttribute(kAttribTexCoord0, 2, stride, offsetof(ShadowCasterVertex, texCoord0));
        pointAttribute(kAttribMatrixSlot, 1, stride, offsetof(ShadowCasterVertex, matrixSlot));
        fns().glBindVertexArray(0);
    }
    // The arena's buffer may not exist on the first call, so this is tried again each time; until
    // it succeeds, runShadowPass skips casters that come from the arena.
    if (res.arenaVertexArray == 0 && meshArena().buffer != 0) {
        fns().glGenVertexArrays(1, &res.arenaVertexArray);
        fns().glBindVertexArray(res.arenaVertexArray);
        fns().glBindBuffer(GL_ARRAY_BUFFER, meshArena().buffer);
        pointAttribute(kAttribPosition, 3, kArenaStride, 0);
        pointAttribute(kAttribTexCoord0, 2, kArenaStride, kArenaTexCoordOffset);
        pointAttribute(kAttribMatrixSlot, 1, kArenaStride, kArenaMatrixSlotOffset);
        fns().glBindVertexArray(0);
    }
    // The GL_ARRAY_BUFFER binding is not part of a vertex array, so the setup above leaves another
    // buffer bound. This puts the stream buffer back for the normal draw path.
    fns().glBindBuffer(GL_ARRAY_BUFFER, streamBuffer().buffer);
    return true;
}

// Builds an orthographic light matrix, column-major, around the part of the view frustum from the
// near plane to the shadow distance. lightDir must be a unit vector pointing towards the light;
// info holds 1/m00, 1/m11, near and far.
void shadowLightMatrix(const float lightDir[3], const float info[4], float distance, int size, float out[16]) {
    const float* L = lightDir;
    // The up vector must not be parallel to the light or the cross product vanishes, so a nearly
    // vertical light uses the x axis instead of y.
    const float up[3] = {std::fabs(L[1]) > kUpSwitch ? 1.0f : 0.0f, std::fabs(L[1]) > kUpSwitch ? 0.0f : 1.0f, 0.0f};
    float R[3], U[3];
    cross3(up, L, R);
    float length = std::sqrt(dot3(R, R));
    if (!(length > 1e-5f)) length = 1.0f;
    for (float& v : R) v /= length;
    cross3(L, R, U);

    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    // Shadows cannot reach beyond the far plane, so the slice ends at whichever is closer.
    const float distances[2] = {info[2], std::min(distance, info[3])};
    for (const float d : distances) {
        for (int corner = 0; corner < 4; ++corner) {
            // The two corner bits choose the signs of x and y. The half width at depth d is d *
            // info[0], so 100 * 0.75 gives x = -75 or 75. The camera looks along negative z, hence
            // -d.
            const float p[3] = {(corner & 1 ? d : -d) * info[0], (corner & 2 ? d : -d) * info[1], -d};
            const float along[3] = {dot3(p, R), dot3(p, U), dot3(p, L)};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], along[a]);
                hi[a] = std::max(hi[a], along[a]);
            }
        }
    }
    const float nearL = lo[2] - kNearMargin;
    // L points towards the light, so the far end is extended most: objects between the light and
    // the slice must be in the map to cast into it. A slice from -100 to 300 gives a range of -300
    // to 1600.
    const float farL = hi[2] + 2.0f * (hi[2] - lo[2]) + kFarMargin;
    float texel = (hi[0] - lo[0]) / static_cast<float>(size);
    if (!(texel > 0)) texel = 1.0f;  // a degenerate slice: no snapping grid
    // Snapping the edges to whole texels makes the map move in texel steps, which keeps shadow
    // edges from shimmering as the camera moves. With a texel of 1, edges at -100.3 and 923.7
    // become -101 and 923.
    const float left = std::floor(lo[0] / texel) * texel, right = std::floor(hi[0] / texel) * texel;
    const float bottom = std::floor(lo[1] / texel) * texel, top = std::floor(hi[1] / texel) * texel;
    // A slice narrower than one texel would divide by zero below; give it one texel.
    const float width = right > left ? right - left : texel, height = top > bottom ? top - bottom : texel;
    const float depth = farL - nearL;
    // The negative z scale gives points closer to the light a smaller depth: a position at farL
    // maps to -1 and one at nearL to +1.
    const float sx = 2.0f / width, sy = 2.0f / height, sz = -2.0f / depth;
    for (int c = 0; c < 3; ++c) {
        out[c * 4 + 0] = sx * R[c];
        out[c * 4 + 1] = sy * U[c];
        out[c * 4 + 2] = sz * L[c];
        out[c * 4 + 3] = 0.0f;
    }
    // Shifts the centre of the box to the origin. For left -101, right 923 and width 1024, the
    // right edge becomes (1846 - 822) / 1024 = 1.
    out[12] = -(right + left) / width;
    out[13] = -(top + bottom) / height;
    out[14] = (nearL + farL) / depth;
    out[15] = 1.0f;
}

// The name is 0 until resources have been prepared. The content belongs to the current frame only
// if runShadowPass has returned true for it.
std::uint32_t shadowMaskTexture() { return res.maskTexture; }

// Renders the depth map and then the mask. It returns false without touching the mask when shadows
// are off, nothing was recorded, no light is known or the scene's depth cannot be sampled.
bool runShadowPass() {
    const PostSettings& p = settingsState().postProcess;
    const SceneTarget& t = sceneTarget();
    // Preparing resources is tested last, so no programs or textures are created while another
    // condition already rules shadows out.
    if (!p.shadows || !(p.shadowStrength > 0) || shadowFrame().casters.empty() || !shadowFrame().lightValid ||
        !capabilities().sceneDepthReadable || t.depthTexture == 0 || !prepareShadowResources()) {
        return false;
    }
    const int size = res.shadowSize;
    const float info[4] = {gx::context().postProjInfo.x, gx::context().postProjInfo.y, gx::context().postProjInfo.z,
                           gx::context().postProjInfo.w};
    float lightVP[16];
    shadowLightMatrix(shadowFrame().lightDirection, info, p.shadowRange, size, lightVP);

    fns().glBindFramebuffer(GL_FRAMEBUFFER, res.shadowFramebuffer);
    glViewport(0, 0, size, size);
    // glClear obeys the scissor box and the depth mask, so both are set before the clear;
    // otherwise old depth could remain in the map.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light so that surfaces do not shadow
    // themselves; the mask shader subtracts a further bias.
    glPolygonOffset(2.0f, 4.0f);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);

    const GLuint prog = res.depthProgram;
    useProgramUncached(prog);
    const GLint uLightVP = fns().glGetUniformLocation(prog, "uLightVP");
    const GLint uPosMtx = fns().glGetUniformLocation(prog, "uPosMtx");
    const GLint uUsePalette = fns().glGetUniformLocation(prog, "uUsePalette");
    const GLint uPosPalette = fns().glGetUniformLocation(prog, "uPosPalette");
    const GLint uAlphaTest = fns().glGetUniformLocation(prog, "uAlphaTest");
    const GLint uAlphaRef = fns().glGetUniformLocation(prog, "uAlphaRef");
    setUniformMatrix4(uLightVP, lightVP);
    setUniform1i(fns().glGetUniformLocation(prog, "uTex"), 0);
    fns().glActiveTexture(GL_TEXTURE0);
    if (!shadowFrame().vertices.empty()) {
        fns().glBindBuffer(GL_ARRAY_BUFFER, res.casterBuffer);
        fns().glBufferData(GL_ARRAY_BUFFER,
                           static_cast<GLsizeiptr>(shadowFrame().vertices.size() * sizeof(ShadowCasterVertex)),
                           shadowFrame().vertices.data(), GL_STREAM_DRAW);
    }
    // These remember what was last set so that repeated state is skipped. The starting values of
    // -1 match no real setting, which forces the first caster to set everything.
    int boundSource = -1;
    bool first = true;
    std::int32_t cull = 0;
    int alphaTest = -1;
    GLuint boundTexture = 0;
    for (const ShadowCaster& c : shadowFrame().casters) {
        if (c.source && res.arenaVertexArray == 0) continue;
        const int source = c.source ? 1 : 0;
        if (source != boundSource) {
            fns().glBindVertexArray(c.source ? res.arenaVertexArray : res.casterVertexArray);
            boundSource = source;
        }
        if (first || c.cullMode != cull) applyCull(c.cullMode);
        first = false;
        cull = c.cullMode;
        setUniform1i(uUsePalette, c.usesPalette ? 1 : 0);
        if (c.usesPalette) {
            // Each matrix takes 12 floats: offset 24 with two matrices needs 48 in the list. A
            // caster whose rows are not all there is skipped rather than read past the end.
            const std::size_t need = static_cast<std::size_t>(c.paletteOffset) + c.paletteMatrixCount * 12u;
            if (c.paletteOffset < 0 || need > shadowFrame().paletteRows.size()) continue;  // rows not recorded
            if (uPosPalette >= 0) {
                fns().glUniform4fv(uPosPalette, c.paletteMatrixCount * 3, &shadowFrame().paletteRows[c.paletteOffset]);
            }
        } else {
            setUniformMatrix4(uPosMtx, c.positionMatrix);
        }
        if ((c.alphaTest ? 1 : 0) != alphaTest) {
            alphaTest = c.alphaTest ? 1 : 0;
            setUniform1i(uAlphaTest, alphaTest);
        }
        // The texture and reference matter only to the alpha test, so solid casters skip the bind.
        if (c.alphaTest) {
            setUniform1f(uAlphaRef, c.alphaReference);
            if (c.texture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, c.texture);
                boundTexture = c.texture;
            }
        }
        // The range check covers casters stored in the frame's own vertex list; arena casters
        // index a different buffer, whose size is not compared here.
        if (!c.source && (c.firstVertex < 0 || c.vertexCount < 0 ||
                          static_cast<std::size_t>(c.firstVertex) + c.vertexCount > shadowFrame().vertices.size())) {
            continue;  // beyond what was recorded
        }
        glDrawArrays(static_cast<GLenum>(c.primitive), c.firstVertex, c.vertexCount);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The mask pass writes colour, so the mask used for the depth-only pass has to be lifted
    // first.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_CULL_FACE);

    fns().glBindFramebuffer(GL_FRAMEBUFFER, res.maskFramebuffer);
    glViewport(0, 0, res.maskWidth, res.maskHeight);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // The core profile refuses to draw without a vertex array bound, even when the vertex shader
    // takes no attributes from it.
    fns().glBindVertexArray(postResources().emptyVertexArray);
    useProgramUncached(res.maskProgram);
    // Scene depth goes on unit 0 and the shadow map on unit 1, matching the sampler uniforms. Unit
    // 0 is made active again afterwards.
    glBindTexture(GL_TEXTURE_2D, t.depthTexture);
    setUniform1i(fns().glGetUniformLocation(res.maskProgram, "uDepth"), 0);
    fns().glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, res.shadowTexture);
    setUniform1i(fns().glGetUniformLocation(res.maskProgram, "uShadowMap"), 1);
    fns().glActiveTexture(GL_TEXTURE0);
    setUniform4f(fns().glGetUniformLocation(res.maskProgram, "uProjInfo"), info[0], info[1], info[2], info[3]);
    setUniformMatrix4(fns().glGetUniformLocation(res.maskProgram, "uLightVP"), lightVP);
    // Packed as strength, size of one shadow texel, depth bias and range. For a map of 2048 the
    // second value is 1/2048.
    setUniform4f(fns().glGetUniformLocation(res.maskProgram, "uShadowParams"), p.shadowStrength,
                 1.0f / static_cast<float>(size), kShadowDepthBias, p.shadowRange);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    fns().glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    fns().glBindBuffer(GL_ARRAY_BUFFER, streamBuffer().buffer);
    // Unit 0 now holds the scene's depth texture, so the remembered binding is reset to keep the
    // next draw from trusting it.
    boundTextureUnits()[0] = 0;
    return true;
}

}  // namespace ambrel::gl
