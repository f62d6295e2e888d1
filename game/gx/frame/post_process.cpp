/*
 * Runs the screen effects over the finished scene and returns the framebuffer that holds the
 * result. runPostProcess makes the composite target and the programs, lets the shadow, occlusion,
 * depth-of-field and bloom passes fill their own textures, and composite then merges them with the
 * scene in one draw. The passes report through lastPostRun, and composite puts a neutral input in
 * place of one that was not built. Programs and targets live in postResources and are reused until
 * the settings or sizes change. GL caches are bypassed throughout and invalidated at the end.
 */
#include "game/gx/frame/post_process.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/shadow_pass.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/programs/tev_program.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_cache.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "platform/system_info.h"

namespace ambrel::gl {

namespace {

constexpr int kInfoLogBytes = 2048;
constexpr int kSsaoKernelPoints = 12;
// In radians. Successive kernel points turned by this angle never line up in spokes.
constexpr double kGoldenAngle = 2.399963229728653;
// Compared with the cosine between the surface normal and the direction to a sample, so samples
// less than about 6 degrees above the surface add nothing.
constexpr float kSsaoBias = 0.1f;  // ignores the surface's own plane
constexpr int kMaxDofPasses = 4;
constexpr int kDofProbeEvery = 60;  // runs between two depth-of-field probe lines
// Texture units of the composite's inputs.
constexpr int kUnitScene = 0, kUnitDepth = 1, kUnitBloom = 2, kUnitAo = 3, kUnitDof = 4, kUnitShadow = 5;

// Answers -1 for a name the linked program does not use, for example a sampler that is declared
// but never read.
GLint location(GLuint program, const char* name) { return fns().glGetUniformLocation(program, name); }

void setUniform2(GLuint program, const char* name, float x, float y) {
    if (!fns().glUniform2f) return;
    const GLint at = location(program, name);
    if (at >= 0) fns().glUniform2f(at, x, y);
}

// Unit 0 is made active again because the plain glBindTexture calls elsewhere in the chain act on
// the active unit.
void bindTextureOn(int unit, GLuint texture) {
    fns().glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    fns().glActiveTexture(GL_TEXTURE0);
}

// The shared vertex array has no attributes; fullScreenVertexSource derives the three corners from
// the vertex number.
void drawFullScreen() {
    fns().glBindVertexArray(postResources().emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    fns().glBindVertexArray(0);
}

// Makes or resizes one RGBA8 target; answers whether its framebuffer is complete.
bool specifyTarget(PostTarget& t, int width, int height) {
    if (t.framebuffer == 0) fns().glGenFramebuffers(1, &t.framebuffer);
    if (t.texture == 0) glGenTextures(1, &t.texture);
    // Storage and attachment are renewed only for a new size. Both branches leave the framebuffer
    // bound, which the completeness check below needs.
    if (t.width != width || t.height != height) {
        specifyColourTexture(t.texture, width, height);
        glBindTexture(GL_TEXTURE_2D, 0);
        fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        fns().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        t.width = width;
        t.height = height;
    } else {
        fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    }
    const bool complete =
        !fns().glCheckFramebufferStatus || fns().glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) t.width = t.height = 0;  // specified again on the next try
    return complete;
}

// A pair of targets of one size; the size is remembered only when both are complete.
bool ensurePair(PostTarget (&pair)[2], int (&remembered)[2], int width, int height) {
    // The usual case each frame: nothing is rebound, so callers must bind the target they draw to.
    if (remembered[0] == width && remembered[1] == height && pair[0].framebuffer && pair[1].framebuffer) return true;
    for (PostTarget& t : pair) {
        if (!specifyTarget(t, width, height)) {
            // specifyTarget has left the failed framebuffer bound, so this detaches its texture.
            // The zeroed sizes make the next call specify and attach it again.
            fns().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            t.width = t.height = 0;
            remembered[0] = remembered[1] = 0;
            return false;
        }
    }
    remembered[0] = width;
    remembered[1] = height;
    return true;
}

// One separable blur of a pair: across from [0] into [1], then down from [1] back into [0].
void blurAcrossThenDown(const PostTarget (&pair)[2], GLuint program, int width, int height) {
    // A texture cannot be sampled while it is being drawn to, hence the second target. The caller
    // has the program in use with its source sampler on unit 0. Since the result returns to [0],
    // the call can be repeated for a wider blur.
    fns().glBindFramebuffer(GL_FRAMEBUFFER, pair[1].framebuffer);
    bindTextureOn(0, pair[0].texture);
    setUniform2(program, "uBlurStep", 1.0f / static_cast<float>(width), 0.0f);
    drawFullScreen();
    fns().glBindFramebuffer(GL_FRAMEBUFFER, pair[0].framebuffer);
    bindTextureOn(0, pair[1].texture);
    setUniform2(program, "uBlurStep", 0.0f, 1.0f / static_cast<float>(height));
    drawFullScreen();
}

void deleteProgram(GLuint& program) {
    if (program != 0) fns().glDeleteProgram(program);
    program = 0;
}

bool dofProbeSwitch() {
    // The environment is read on the first call and the answer kept, so a later change to the
    // variable has no effect.
    static const bool on = platform::getEnv("BUDLET_DOF_DEBUG").has_value();
    return on;
}

// The viewDepth formula without the background test, for the probe.
float probeDistance(float raw, float n, float f) {
    // Without the background test, raw values above 0.5 are converted too, and may print as
    // negative distances.
    const float ndc = raw * 2.0f - 1.0f;
    const float denom = n - ndc * (f - n);
    return std::fabs(denom) < 1e-6f ? f : n * f / denom;
}

void dofProbe() {
    static int runs = 0;
    // Reading pixels back makes the CPU wait for the GPU, so the probe does it once in 60 calls
    // and returns at once otherwise.
    if (++runs < kDofProbeEvery) return;
    runs = 0;
    const PostSettings& p = settingsState().postProcess;
    const ProjInfo& info = gx::context().postProjInfo;
    float centre = -1.0f, coc = -1.0f;
    bool probed = false;
    if (capabilities().sceneDepthReadable && sceneTarget().framebuffer != 0) {
        const int w = sceneTarget().width, h = sceneTarget().height;
        // Framebuffer rows start at the bottom, so index 0 is the lower part of the picture and
        // index 2 the upper part.
        const int rows[3] = {h / 6, h / 2, 5 * h / 6};
        float raw[3] = {}, d[3] = {};
        fns().glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget().framebuffer);
        for (int i = 0; i < 3; ++i) {
            glReadPixels(w / 2, rows[i], 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &raw[i]);
            d[i] = probeDistance(raw[i], info.z, info.w);
        }
        std::printf("[PC Port] DOF probe: bottom raw=%.5f d=%.1f | centre raw=%.5f d=%.1f | top raw=%.5f d=%.1f\n",
                    raw[0], d[0], raw[1], d[1], raw[2], d[2]);
        centre = d[1];
        probed = true;
    }
    const float sharp = p.depthOfFieldParams[1] * dofFocus();
    const float falloff = p.depthOfFieldFactor * dofFocus();
    // A zero falloff would divide by zero. In that case, and when depth was not read, both values
    // are printed as -1.
    if (probed && falloff > 0) {
        coc = std::clamp((std::fabs(centre - dofFocus()) - sharp) / falloff, 0.0f, 1.0f);
    } else {
        centre = -1.0f;
    }
    std::printf(
        "[PC Port] DOF: focus=%.1f centreDepth=%.1f centreCoC=%.2f near=%.1f far=%.1f sharp=%.1f falloff=%.1f\n",
        dofFocus(), centre, coc, info.z, info.w, sharp, falloff);
    std::fflush(stdout);
}

bool runBloom() {
    PostResources& r = postResources();
    const PostSettings& p = settingsState().postProcess;
    // Bloom works at half the scene's size, which quarters the pixels to blur and doubles the
    // reach of each blur step in scene pixels.
    const int w = halfEdge(sceneTarget().width), h = halfEdge(sceneTarget().height);
    if (!ensurePair(r.bloom, r.bloomSize, w, h)) return false;
    glViewport(0, 0, w, h);
    fns().glBindFramebuffer(GL_FRAMEBUFFER, r.bloom[0].framebuffer);
    useProgramUncached(r.brightPass);
    bindTextureOn(kUnitScene, sceneTarget().colorTexture);
    setUniform1i(location(r.brightPass, "uScene"), kUnitScene);
    setUniform1f(location(r.brightPass, "uThreshold"), p.bloomParams[0]);
    drawFullScreen();
    useProgramUncached(r.gaussianBlur);
    // blurAcrossThenDown sets the step itself but expects this sampler and the program to be
    // ready.
    setUniform1i(location(r.gaussianBlur, "uSource"), 0);
    blurAcrossThenDown(r.bloom, r.gaussianBlur, w, h);
    return true;
}

// The conditions here have to match the ones compositeFragmentSource uses to declare its uniforms.
// Each effect has a fixed texture unit, so inputs never displace each other whichever effects are
// on.
void composite(const PostEffects& on, bool shadowBuilt) {
    PostResources& r = postResources();
    const PostSettings& p = settingsState().postProcess;
    const SceneTarget& t = sceneTarget();
    const GLuint prog = r.composite;
    fns().glBindFramebuffer(GL_FRAMEBUFFER, r.compositeTarget.framebuffer);
    glViewport(0, 0, t.width, t.height);
    useProgramUncached(prog);
    fns().glActiveTexture(GL_TEXTURE0);
    bindTextureOn(kUnitScene, t.colorTexture);
    setUniform1i(location(prog, "uScene"), kUnitScene);
    if (on.ambientOcclusion || on.depthOfField || on.shadows) {
        bindTextureOn(kUnitDepth, t.depthTexture);
        setUniform1i(location(prog, "uDepth"), kUnitDepth);
    }
    // Tests what was built, not what is enabled: the pass can be refused by the caller or by a
    // missing focus or program while the composite source still contains its code.
    if (lastPostRun().depthOfFieldBuilt) {
        bindTextureOn(kUnitDof, r.dof[0].texture);
        setUniform1i(location(prog, "uDof"), kUnitDof);
        setUniform4f(location(prog, "uProjInfo"), gx::context().postProjInfo.x, gx::context().postProjInfo.y,
                     gx::context().postProjInfo.z, gx::context().postProjInfo.w);
        setUniform4f(location(prog, "uDofFocus"), dofFocus(), p.depthOfFieldParams[1], p.depthOfFieldFactor,
                     p.depthOfFieldParams[0]);
    } else if (on.depthOfField) {
        // The last component is the strength. At 0 the shader's mix keeps the sharp colour,
        // whatever the other inputs are.
        bindTextureOn(kUnitDof, postWhiteTexture());
        setUniform1i(location(prog, "uDof"), kUnitDof);
        setUniform4f(location(prog, "uDofFocus"), 1, 1, 1, 0);
    }
    if (on.ambientOcclusion) {
        // The shader multiplies by this texture, so white leaves the colour unchanged when the
        // occlusion pass did not run.
        bindTextureOn(kUnitAo, lastPostRun().ambientOcclusionBuilt ? r.ao[0].texture : postWhiteTexture());
        setUniform1i(location(prog, "uAO"), kUnitAo);
    }
    if (on.shadows) {
        bindTextureOn(kUnitShadow, shadowBuilt ? shadowMaskTexture() : postWhiteTexture());
        setUniform1i(location(prog, "uShadow"), kUnitShadow);
    }
    if (lastPostRun().bloomBuilt) {
        bindTextureOn(kUnitBloom, r.bloom[0].texture);
        setUniform1i(location(prog, "uBloom"), kUnitBloom);
        setUniform1f(location(prog, "uBloomIntensity"), p.bloomParams[1]);
    } else if (on.bloom) {
        // The shader still adds the bloom sample, and a zero intensity cancels it.
        setUniform1f(location(prog, "uBloomIntensity"), 0.0f);
    }
    if (p.antialiasing) {
        const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
        setUniform4f(location(prog, "uTexelSize"), 1.0f / w, 1.0f / h, w, h);
    }
    // Uses the plain switch, not on.colourGrading, because the shader source declares these
    // uniforms for the switch alone, even when the values are neutral.
    if (p.colourAdjust) {
        setUniform1f(location(prog, "uGamma"), p.gamma);
        setUniform1f(location(prog, "uBrightness"), p.brightness);
        setUniform1f(location(prog, "uSaturation"), p.saturation);
    }
    drawFullScreen();
    fns().glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// GLSL of the separable five-tap gaussian; `colourOnly` keeps alpha at 1.
std::string blurSource(bool colourOnly) {
    // Five fetches cover nine texels: the offsets 1.384615 and 3.230769 fall between two texels,
    // and linear filtering mixes the two in the right proportion. The source therefore needs the
    // linear filter specifyColourTexture sets. The weights 0.227027 + 2 * 0.316216 + 2 * 0.070270
    // add up to 1 within rounding, so repeated passes neither brighten nor darken.
    std::string s =
        "#version 330 core\n"
        "uniform sampler2D uSource;\n"
        "uniform vec2 uBlurStep;\n"
        "in vec2 vUV;\n"
        "out vec4 oColour;\n"
        "void main() {\n"
        "    vec4 sum = texture(uSource, vUV) * 0.227027;\n"
        "    sum += texture(uSource, vUV + uBlurStep * 1.384615) * 0.316216;\n"
        "    sum += texture(uSource, vUV - uBlurStep * 1.384615) * 0.316216;\n"
        "    sum += texture(uSource, vUV + uBlurStep * 3.230769) * 0.070270;\n"
        "    sum += texture(uSource, vUV - uBlurStep * 3.230769) * 0.070270;\n";
    s += colourOnly ? "    oColour = vec4(sum.rgb, 1.0);\n" : "    oColour = sum;\n";
    s += "}\n";
    return s;
}

// Answers 0 for sharp and 1 for fully blurred, from the distance to the focus plane. With focus
// 500, sharp fraction 0.1 and falloff fraction 0.4, everything within 50 of the plane is sharp and
// the blur grows over the next 200, so a depth of 650 gives (150 - 50) / 200 = 0.5. The lower
// bound on the falloff avoids a division by zero.
const char* const kCocGlsl =
    "float cocAt(vec2 uv) {\n"
    "    float d = viewDepth(uv);\n"
    "    float F = uDofFocus.x;\n"
    "    float sharp = F * uDofFocus.y;\n"
    "    float falloff = max(F * uDofFocus.z, 1e-3);\n"
    "    return clamp((abs(d - F) - sharp) / falloff, 0.0, 1.0);\n"
    "}\n";

// Colour is stored multiplied by its blur amount, with the amount in alpha, so that sharp pixels
// do not bleed into the blur around them. The composite divides by the blurred alpha: red 0.8 at
// amount 0.5 is stored as 0.4 and comes back as 0.4 / 0.5 = 0.8.
std::string dofCoverageSource() {
    std::string s =
        "#version 330 core\n"
        "uniform sampler2D uScene;\n"
        "uniform sampler2D uDepth;\n"
        "uniform vec4 uProjInfo;\n"
        "uniform vec4 uDofFocus;\n"
        "in vec2 vUV;\n"
        "out vec4 oColour;\n";
    s += viewDepthGlsl();
    s += kCocGlsl;
    s += "void main() {\n"
         "    float coc = cocAt(vUV);\n"
         "    oColour = vec4(texture(uScene, vUV).rgb * coc, coc);\n"
         "}\n";
    return s;
}

// Scales the whole colour by the share of its brightness above the threshold, which keeps the hue.
// With threshold 0.6, a luma of 0.8 has an excess of 0.2 and keeps a quarter of its colour; a luma
// of 0.6 or less becomes black.
const char* const kBrightPassSource =
    "#version 330 core\n"
    "uniform sampler2D uScene;\n"
    "uniform float uThreshold;\n"
    "in vec2 vUV;\n"
    "out vec4 oColour;\n"
    "void main() {\n"
    "    vec3 c = texture(uScene, vUV).rgb;\n"
    "    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));\n"
    "    float excess = max(luma - uThreshold, 0.0);\n"
    "    float weight = luma > 1e-5 ? excess / luma : 0.0;\n"
    "    oColour = vec4(c * weight, 1.0);\n"
    "}\n";

}  // namespace

// Decides whether the composite program is rebuilt. A setting that compositeFragmentSource reads
// must be compared here, or a change to it would leave the old shader in use. Values that are
// merely uniforms, such as gamma, are compared as well, so changing them rebuilds too.
bool samePostSettings(const PostSettings& a, const PostSettings& b) {
    return a.antialiasing == b.antialiasing && a.ambientOcclusion == b.ambientOcclusion &&
           a.ambientOcclusionDebug == b.ambientOcclusionDebug &&
           a.ambientOcclusionParams[0] == b.ambientOcclusionParams[0] &&
           a.ambientOcclusionParams[1] == b.ambientOcclusionParams[1] && a.bloom == b.bloom &&
           a.bloomParams[0] == b.bloomParams[0] && a.bloomParams[1] == b.bloomParams[1] &&
           a.depthOfField == b.depthOfField && a.depthOfFieldParams[0] == b.depthOfFieldParams[0] &&
           a.depthOfFieldParams[1] == b.depthOfFieldParams[1] && a.depthOfFieldFactor == b.depthOfFieldFactor &&
           a.depthOfFieldPasses == b.depthOfFieldPasses && a.shadows == b.shadows &&
           a.shadowStrength == b.shadowStrength && a.shadowMapSize == b.shadowMapSize &&
           a.shadowRange == b.shadowRange && a.colourAdjust == b.colourAdjust && a.gamma == b.gamma &&
           a.brightness == b.brightness && a.saturation == b.saturation;
}

// Parameter slots: ambientOcclusionParams = (radius, intensity), bloomParams = (threshold,
// intensity), depthOfFieldParams = (strength, sharp fraction), depthOfFieldFactor = falloff fraction.
PostEffects postEffectsOf(const PostSettings& p) {
    // An effect whose parameters would make it invisible counts as off, even with its switch on,
    // so its pass and shader code are left out. Shader source and uniform uploads both start from
    // this result, which keeps them in step.
    PostEffects e;
    e.antialiasing = p.antialiasing;
    e.shadows = p.shadows && p.shadowStrength > 0;
    e.ambientOcclusion = p.ambientOcclusion && p.ambientOcclusionParams[0] > 0 && p.ambientOcclusionParams[1] > 0;
    e.depthOfField = p.depthOfField && p.depthOfFieldParams[0] > 0 && p.depthOfFieldPasses > 0;
    e.bloom = p.bloom && p.bloomParams[1] > 0;
    // Gamma 1, brightness 0 and saturation 1 leave the picture as it is, so they do not count as
    // an effect.
    e.colourGrading = p.colourAdjust && (p.gamma != 1.0f || p.brightness != 0.0f || p.saturation != 1.0f);
    return e;
}

PostEffects enabledPostEffects() { return postEffectsOf(settingsState().postProcess); }

// Rounds down but never below 1, since a texture needs at least one pixel: 1080 gives 540, 5 gives
// 2, and 0 gives 1.
int halfEdge(int edge) { return edge < 4 ? 1 : edge / 2; }

const char* fullScreenVertexSource() {
    // Vertices 0, 1 and 2 give p = (0,0), (2,0) and (0,2), which are the clip positions (-1,-1),
    // (3,-1) and (-1,3). This one triangle covers the viewport with no diagonal seam, and vUV runs
    // from 0 to 1 over the visible part.
    return "#version 330 core\n"
           "out vec2 vUV;\n"
           "void main() {\n"
           "    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);\n"
           "    vUV = p;\n"
           "    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
           "}\n";
}

std::string viewDepthGlsl() {
    // Turns a stored depth back into a distance from the eye, with near in uProjInfo.z and far in
    // uProjInfo.w. Raw 0 is the near plane and raw 0.5 the far plane, so anything above 0.5 is
    // taken as background at the far distance. With near 10 and far 1000, raw 0.25 gives ndc -0.5,
    // denom 10 + 0.5 * 990 = 505 and a distance of about 19.8. The including shader must declare
    // uDepth and uProjInfo first.
    return "float viewDepth(vec2 uv) {\n"
           "    float raw = texture(uDepth, uv).r;\n"
           "    if (raw > 0.5) return uProjInfo.w;\n"
           "    float ndc = raw * 2.0 - 1.0;\n"
           "    float n = uProjInfo.z;\n"
           "    float f = uProjInfo.w;\n"
           "    float denom = n - ndc * (f - n);\n"
           "    if (abs(denom) < 1e-6) return f;\n"
           "    return n * f / denom;\n"
           "}\n";
}

std::string ssaoFragmentSource() {
    std::string s =
        "#version 330 core\n"
        "uniform sampler2D uDepth;\n"
        "uniform vec4 uProjInfo;\n"
        "uniform vec4 uAOParams;\n"
        "uniform vec2 uTexel;\n"
        "in vec2 vUV;\n"
        "out vec4 oColour;\n";
    s += viewDepthGlsl();
    // Rebuilds the view-space position of a pixel. uProjInfo.xy scales the screen position at
    // distance 1 and the depth widens it; z is negative because the view looks down the negative
    // axis.
    s += "vec3 viewPos(vec2 uv) {\n"
         "    float z = viewDepth(uv);\n"
         "    vec2 ndc = uv * 2.0 - 1.0;\n"
         "    return vec3(ndc * uProjInfo.xy * z, -z);\n"
         "}\n";
    s += "const vec2 kKernel[" + std::to_string(kSsaoKernelPoints) + "] = vec2[](\n";
    for (int i = 0; i < kSsaoKernelPoints; ++i) {
        // The square root spreads the points evenly over the disc's area instead of crowding the
        // middle. Radii run from about 0.20 for the first point to 0.98 for the last, so no point
        // reaches the rim or the centre.
        const double r = std::sqrt((i + 0.5) / kSsaoKernelPoints);
        const double theta = i * kGoldenAngle;
        char point[96];
        // The last point gets no comma, because GLSL does not allow one before the closing
        // bracket.
        std::snprintf(point, sizeof point, "    vec2(%.6f, %.6f)%s\n", r * std::cos(theta), r * std::sin(theta),
                      i + 1 < kSsaoKernelPoints ? "," : "");
        s += point;
    }
    s += ");\n";
    // Background pixels stay white. The normal comes from neighbours two texels away, taking on
    // each axis the side with the smaller depth change so that it does not reach across an
    // outline. The kernel is turned by a per-pixel angle, which trades banding for noise that the
    // blur removes, and it shrinks on screen with distance. Samples further off than the radius
    // count less. At the end, occlusion fades where one step of a 24-bit depth value grows coarse:
    // for radius 50, between steps of 1 and 5.
    s += "void main() {\n"
         "    float radius = uAOParams.x;\n"
         "    float intensity = uAOParams.y;\n"
         "    float bias = uAOParams.z;\n"
         "    float n = uProjInfo.z;\n"
         "    float f = uProjInfo.w;\n"
         "    vec3 P = viewPos(vUV);\n"
         "    if (-P.z >= f * 0.999) { oColour = vec4(1.0); return; }\n"
         "    vec3 Pr = viewPos(vUV + vec2(uTexel.x * 2.0, 0.0));\n"
         "    vec3 Pl = viewPos(vUV - vec2(uTexel.x * 2.0, 0.0));\n"
         "    vec3 Pu = viewPos(vUV + vec2(0.0, uTexel.y * 2.0));\n"
         "    vec3 Pd = viewPos(vUV - vec2(0.0, uTexel.y * 2.0));\n"
         "    vec3 dx = abs(Pr.z - P.z) < abs(P.z - Pl.z) ? (Pr - P) : (P - Pl);\n"
         "    vec3 dy = abs(Pu.z - P.z) < abs(P.z - Pd.z) ? (Pu - P) : (P - Pd);\n"
         "    vec3 c = cross(dx, dy);\n"
         "    if (length(c) <= 1e-12) { oColour = vec4(1.0); return; }\n"
         "    vec3 N = normalize(c);\n"
         "    if (N.z < 0.0) N = -N;\n"
         "    float a = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) * 6.2831853;\n"
         "    mat2 rot = mat2(cos(a), -sin(a), sin(a), cos(a));\n"
         "    float z = -P.z;\n"
         "    vec2 uvScale = 0.5 * radius / (uProjInfo.xy * z);\n"
         "    float occlusion = 0.0;\n"
         "    for (int i = 0; i < " +
         std::to_string(kSsaoKernelPoints) +
         "; ++i) {\n"
         "        vec2 uv = vUV + (rot * kKernel[i]) * uvScale;\n"
         "        vec3 S = viewPos(clamp(uv, 0.0, 1.0));\n"
         "        vec3 diff = S - P;\n"
         "        float dist = length(diff);\n"
         "        if (dist > 1e-4) {\n"
         "            occlusion += max(dot(N, diff / dist) - bias, 0.0) * smoothstep(0.0, 1.0, radius / dist);\n"
         "        }\n"
         "    }\n"
         "    occlusion = occlusion / " +
         std::to_string(kSsaoKernelPoints) +
         ".0 * intensity;\n"
         "    float depthStep = 2.0 * z * z * (f - n) / (n * f * 16777216.0);\n"
         "    occlusion *= 1.0 - smoothstep(0.02 * radius, 0.1 * radius, depthStep);\n"
         "    float v = clamp(1.0 - occlusion, 0.0, 1.0);\n"
         "    oColour = vec4(v, v, v, 1.0);\n"
         "}\n";
    return s;
}

std::string aoBlurFragmentSource() {
    std::string s =
        "#version 330 core\n"
        "uniform sampler2D uSource;\n"
        "uniform sampler2D uDepth;\n"
        "uniform vec4 uProjInfo;\n"
        "uniform vec2 uBlurStep;\n"
        "in vec2 vUV;\n"
        "out vec4 oColour;\n";
    s += viewDepthGlsl();
    // Smooths the occlusion without crossing depth edges. Each of the seven taps is compared with
    // the depth expected along the local slope, so tilted floors still blur while a jump to
    // another object gets no weight. At centre depth 200 the tolerance is 4. With slope 1, the tap
    // at +2 should lie at 202; if it lies at 204 its gaussian weight is halved.
    s += "void main() {\n"
         "    float centre = viewDepth(vUV);\n"
         "    float tolerance = max(centre * 0.02, 1.0);\n"
         "    float dPlus = viewDepth(vUV + uBlurStep);\n"
         "    float dMinus = viewDepth(vUV - uBlurStep);\n"
         "    float slope = abs(dPlus - centre) < abs(centre - dMinus) ? (dPlus - centre) : (centre - dMinus);\n"
         "    float sum = 0.0;\n"
         "    float weightSum = 0.0;\n"
         "    for (int i = -3; i <= 3; ++i) {\n"
         "        vec2 uv = vUV + uBlurStep * float(i);\n"
         "        float d = viewDepth(uv);\n"
         "        float fi = float(i);\n"
         "        float w = exp(-fi * fi * 0.25) * max(1.0 - abs(d - (centre + slope * fi)) / tolerance, 0.0);\n"
         "        sum += texture(uSource, uv).r * w;\n"
         "        weightSum += w;\n"
         "    }\n"
         "    float ao = weightSum > 1e-5 ? sum / weightSum : texture(uSource, vUV).r;\n"
         "    oColour = vec4(ao, ao, ao, 1.0);\n"
         "}\n";
    return s;
}

// Bloom uses this variant with alpha fixed at 1; depth of field needs its alpha blurred and takes
// the other.
std::string gaussianBlurFragmentSource() { return blurSource(true); }

// Builds the shader for exactly the effects that are on, so those switched off cost nothing. The
// order in main matters: smoothing and depth of field choose the base colour, occlusion and shadow
// darken it, bloom is added after them so that glow is not darkened, and colour adjustment works
// on the sum.
std::string compositeFragmentSource(const PostSettings& p) {
    const PostEffects on = postEffectsOf(p);
    std::string s = "#version 330 core\nin vec2 vUV;\nout vec4 oColour;\nuniform sampler2D uScene;\n";
    if (p.antialiasing) s += "uniform vec4 uTexelSize;\n";
    if (on.ambientOcclusion || on.depthOfField || on.shadows) s += "uniform sampler2D uDepth;\n";
    if (on.ambientOcclusion) s += "uniform sampler2D uAO;\n";
    if (on.shadows) s += "uniform sampler2D uShadow;\n";
    if (on.depthOfField) s += "uniform sampler2D uDof;\nuniform vec4 uProjInfo;\nuniform vec4 uDofFocus;\n";
    if (on.bloom) s += "uniform sampler2D uBloom;\nuniform float uBloomIntensity;\n";
    if (p.colourAdjust) s += "uniform float uGamma;\nuniform float uBrightness;\nuniform float uSaturation;\n";
    if (p.antialiasing) {
        // Returns the centre pixel where local contrast is low: with a brightest luma of 0.8, a
        // spread below 0.1 is left alone. Otherwise it blurs along the edge, at most 8 texels each
        // way. The wider average is rejected when its luma leaves the neighbourhood's range, which
        // means it picked up something beyond the edge.
        s += "const vec3 kLuma = vec3(0.299, 0.587, 0.114);\n"
             "vec3 fxaaFilter(vec2 uv, vec2 rcp) {\n"
             "    vec3 M = texture(uScene, uv).rgb;\n"
             "    vec3 NW = texture(uScene, uv + vec2(-1.0, -1.0) * rcp).rgb;\n"
             "    vec3 NE = texture(uScene, uv + vec2(1.0, -1.0) * rcp).rgb;\n"
             "    vec3 SW = texture(uScene, uv + vec2(-1.0, 1.0) * rcp).rgb;\n"
             "    vec3 SE = texture(uScene, uv + vec2(1.0, 1.0) * rcp).rgb;\n"
             "    float lM = dot(M, kLuma), lNW = dot(NW, kLuma), lNE = dot(NE, kLuma);\n"
             "    float lSW = dot(SW, kLuma), lSE = dot(SE, kLuma);\n"
             "    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));\n"
             "    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));\n"
             "    if (lMax - lMin < max(0.0312, lMax * 0.125)) return M;\n"
             "    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));\n"
             "    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 0.0078125);\n"
             "    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * rcp;\n"
             "    vec3 rgbA = 0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb +\n"
             "                       texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);\n"
             "    vec3 rgbB = rgbA * 0.5 + 0.25 * (texture(uScene, uv - 0.5 * dir).rgb +\n"
             "                                     texture(uScene, uv + 0.5 * dir).rgb);\n"
             "    float lB = dot(rgbB, kLuma);\n"
             "    return (lB < lMin || lB > lMax) ? rgbA : rgbB;\n"
             "}\n";
    }
    if (on.depthOfField) {
        // cocAt calls viewDepth, and GLSL needs a function declared before its use, so the order
        // of these two is fixed.
        s += viewDepthGlsl();
        s += kCocGlsl;
    }
    s += "void main() {\n";
    s += p.antialiasing ? "    vec3 c = fxaaFilter(vUV, uTexelSize.xy);\n" : "    vec3 c = texture(uScene, vUV).rgb;\n";
    if (on.depthOfField) {
        // Undoes the multiplication by the blur amount; the lower bound on alpha covers places
        // where nothing blurred lies nearby. The strength limits how much of the blurred colour is
        // mixed in.
        s += "    float coc = cocAt(vUV);\n"
             "    vec4 blurred = texture(uDof, vUV);\n"
             "    vec3 farColour = blurred.rgb / max(blurred.a, 1e-4);\n"
             "    c = mix(c, farColour, coc * uDofFocus.w);\n";
    }
    if (on.ambientOcclusion) {
        if (p.ambientOcclusionDebug) {
            // Shows the bare occlusion in grey. The return skips the shadow, bloom and colour
            // steps appended after it.
            s += "    float ao = texture(uAO, vUV).r;\n    oColour = vec4(ao, ao, ao, 1.0);\n    return;\n";
        } else {
            s += "    c *= texture(uAO, vUV).r;\n";
        }
    }
    if (on.shadows) s += "    c *= texture(uShadow, vUV).r;\n";
    if (on.bloom) s += "    c += texture(uBloom, vUV).rgb * uBloomIntensity;\n";
    if (p.colourAdjust) {
        // Negative colours are cut off first because pow is undefined for them. A gamma of 2 lifts
        // 0.25 to 0.5. Saturation 0 leaves the grey luma, 1 keeps the colour, and values above 1
        // exaggerate it.
        s += "    c = pow(max(c, vec3(0.0)), vec3(1.0 / uGamma));\n"
             "    c += uBrightness;\n"
             "    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));\n"
             "    c = mix(vec3(luma), c, uSaturation);\n"
             "    c = clamp(c, 0.0, 1.0);\n";
    }
    s += "    oColour = vec4(c, 1.0);\n}\n";
    return s;
}

// Gives the texture storage with undefined contents, so it must be drawn to before it is sampled.
// Clamping keeps blur taps near a border from wrapping to the opposite side. The texture stays
// bound on the active unit, and callers have to unbind it or reset the cached bindings.
void specifyColourTexture(std::uint32_t texture, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

std::uint32_t linkAndDeleteShaders(std::uint32_t vertex, std::uint32_t fragment) {
    const GLuint program = fns().glCreateProgram();
    fns().glAttachShader(program, vertex);
    fns().glAttachShader(program, fragment);
    fns().glLinkProgram(program);
    // An attached shader is only marked here and goes away together with the program. The link
    // status is left for the caller to check.
    fns().glDeleteShader(vertex);
    fns().glDeleteShader(fragment);
    return program;
}

std::uint32_t compilePostShader(unsigned type, const char* source, const char* name) {
    const GLuint shader = fns().glCreateShader(type);
    if (shader == 0) return 0;
    fns().glShaderSource(shader, 1, &source, nullptr);
    fns().glCompileShader(shader);
    // Stays 0 when the status cannot be queried, which is then handled as a failed compile.
    GLint status = 0;
    if (fns().glGetShaderiv) fns().glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 1) {
        char log[kInfoLogBytes] = {};
        if (fns().glGetShaderInfoLog) fns().glGetShaderInfoLog(shader, kInfoLogBytes, nullptr, log);
        std::printf("[PC Port] post-process %s failed to compile: %s\n", name, log);
        fns().glDeleteShader(shader);
        return 0;
    }
    return shader;
}

std::uint32_t buildPostProgram(const std::string& fragment, const char* vertexName, const char* fragmentName,
                               bool reportLink) {
    const GLuint vs = compilePostShader(GL_VERTEX_SHADER, fullScreenVertexSource(), vertexName);
    const GLuint fs = compilePostShader(GL_FRAGMENT_SHADER, fragment.c_str(), fragmentName);
    // Both stages are compiled before this test, so errors in either are printed. The stage that
    // did compile is deleted so that it does not leak.
    if (vs == 0 || fs == 0) {
        if (vs) fns().glDeleteShader(vs);
        if (fs) fns().glDeleteShader(fs);
        return 0;
    }
    GLuint program = linkAndDeleteShaders(vs, fs);
    GLint linked = 0;
    if (fns().glGetProgramiv) fns().glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != 1) {
        if (reportLink) {
            char log[kInfoLogBytes] = {};
            if (fns().glGetProgramInfoLog) fns().glGetProgramInfoLog(program, kInfoLogBytes, nullptr, log);
            std::printf("[PC Port] post-process program failed to link: %s\n", log);
        }
        fns().glDeleteProgram(program);
        // Zero is how the callers recognise a missing program and leave the pass out.
        program = 0;
    }
    return program;
}

// A single white pixel, the neutral factor for inputs the composite multiplies by. It is made once
// and kept.
std::uint32_t postWhiteTexture() {
    PostResources& r = postResources();
    if (r.whiteTexture == 0) {
        // Made on first use, often while the composite binds its inputs: the active unit's
        // binding is put back.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &r.whiteTexture);
        glBindTexture(GL_TEXTURE_2D, r.whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }
    return r.whiteTexture;
}

bool ensurePostPrograms() {
    PostResources& r = postResources();
    const PostSettings& p = settingsState().postProcess;
    // The normal path each frame. Past this line the composite is built anew, because its source
    // depends on the settings.
    if (r.composite != 0 && r.compositeBuilt && samePostSettings(p, r.builtWith)) return true;
    deleteProgram(r.composite);
    // Cleared before anything can fail, so a failed build is tried again on the next call.
    r.compositeBuilt = false;
    if (!fns().glCreateShader || !fns().glCreateProgram || !fns().glGenVertexArrays) return false;
    r.composite = buildPostProgram(compositeFragmentSource(p), "vertex shader", "fragment shader", true);
    if (r.composite == 0) return false;
    if (r.emptyVertexArray == 0) fns().glGenVertexArrays(1, &r.emptyVertexArray);

    const PostEffects on = postEffectsOf(p);
    // The helper programs take their settings as uniforms, so they survive a change of settings
    // and are built only while missing.
    if (on.bloom && r.brightPass == 0 && fns().glUniform2f) {
        r.brightPass = buildPostProgram(kBrightPassSource, "bloom vertex shader", "bright pass", false);
        r.gaussianBlur = buildPostProgram(gaussianBlurFragmentSource(), "blur vertex shader", "blur", false);
        if (r.brightPass == 0 || r.gaussianBlur == 0) {
            std::printf("[PC Port] bloom programs failed to link; bloom is off\n");
            // Bloom needs both programs, so one failure drops the pair and runPostProcess sees
            // zeros.
            deleteProgram(r.brightPass);
            deleteProgram(r.gaussianBlur);
        }
    }
    if (on.ambientOcclusion) {
        if (r.ssao == 0) {
            r.ssao = buildPostProgram(ssaoFragmentSource(), "ssao vertex shader", "ssao", false);
            if (r.ssao == 0) std::printf("[PC Port] ssao program failed to link; ambient occlusion is off\n");
        }
        if (r.aoBlur == 0 && fns().glUniform2f) {
            r.aoBlur = buildPostProgram(aoBlurFragmentSource(), "ao blur vertex shader", "ao blur", false);
            if (r.aoBlur == 0) std::printf("[PC Port] ao blur failed to link; occlusion will be noisy\n");
        }
    }
    r.builtWith = p;
    // From here the early return applies. A helper that failed is therefore not tried again every
    // frame, but only after the settings change.
    r.compositeBuilt = true;
    if (on.depthOfField) {
        if (r.dofCoverage == 0) {
            r.dofCoverage = buildPostProgram(dofCoverageSource(), "dof coverage vertex shader", "dof coverage", false);
            if (r.dofCoverage == 0) {
                std::printf("[PC Port] dof coverage program failed to link; depth of field is off\n");
            }
        }
        if (r.dofBlur == 0) {
            // Keeps alpha, because the composite needs the blurred amount to divide by.
            r.dofBlur = buildPostProgram(blurSource(false), "dof blur vertex shader", "dof blur", false);
            if (r.dofBlur == 0) std::printf("[PC Port] dof blur failed to link; depth of field is off\n");
        }
    }
    std::printf("[PC Port] Post-process pass:%s%s%s%s%s\n", p.antialiasing ? " FXAA" : "",
                on.ambientOcclusion ? " SSAO" : "", on.depthOfField ? " depth-of-field" : "", on.bloom ? " bloom" : "",
                p.colourAdjust ? " colour-grading" : "");
    return true;
}

bool runSsao() {
    PostResources& r = postResources();
    const PostSettings& p = settingsState().postProcess;
    const SceneTarget& t = sceneTarget();
    if (r.ssao == 0 || r.aoBlur == 0 || !capabilities().sceneDepthReadable || t.depthTexture == 0) return false;
    // Occlusion runs at the full scene size, unlike bloom and depth of field.
    const int w = std::max(1, t.width), h = std::max(1, t.height);
    if (!ensurePair(r.ao, r.aoSize, w, h)) return false;
    glViewport(0, 0, w, h);
    fns().glBindFramebuffer(GL_FRAMEBUFFER, r.ao[0].framebuffer);
    useProgramUncached(r.ssao);
    bindTextureOn(0, t.depthTexture);
    setUniform1i(location(r.ssao, "uDepth"), 0);
    setUniform4f(location(r.ssao, "uProjInfo"), gx::context().postProjInfo.x, gx::context().postProjInfo.y,
                 gx::context().postProjInfo.z, gx::context().postProjInfo.w);
    setUniform4f(location(r.ssao, "uAOParams"), p.ambientOcclusionParams[0], p.ambientOcclusionParams[1], kSsaoBias,
                 0.0f);
    // The shader reads neighbours at twice this step to find the surface normal.
    setUniform2(r.ssao, "uTexel", 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
    drawFullScreen();
    useProgramUncached(r.aoBlur);
    setUniform1i(location(r.aoBlur, "uSource"), 0);
    setUniform1i(location(r.aoBlur, "uDepth"), 1);
    setUniform4f(location(r.aoBlur, "uProjInfo"), gx::context().postProjInfo.x, gx::context().postProjInfo.y,
                 gx::context().postProjInfo.z, gx::context().postProjInfo.w);
    // Unit 1 holds the depth for both blur directions, since blurAcrossThenDown only changes unit
    // 0.
    bindTextureOn(1, t.depthTexture);
    blurAcrossThenDown(r.ao, r.aoBlur, w, h);
    lastPostRun().ambientOcclusionFramebuffer = r.ao[0].framebuffer;
    lastPostRun().ambientOcclusionWidth = w;
    lastPostRun().ambientOcclusionHeight = h;
    return true;
}

bool runDepthOfField() {
    PostResources& r = postResources();
    const PostSettings& p = settingsState().postProcess;
    const SceneTarget& t = sceneTarget();
    if (r.dofCoverage == 0 || r.dofBlur == 0) return false;
    // The half-size blur is stretched over the scene by the linear filter when the composite
    // samples it.
    const int w = halfEdge(t.width), h = halfEdge(t.height);
    if (!ensurePair(r.dof, r.dofSize, w, h)) return false;
    glViewport(0, 0, w, h);
    fns().glBindFramebuffer(GL_FRAMEBUFFER, r.dof[0].framebuffer);
    useProgramUncached(r.dofCoverage);
    bindTextureOn(0, t.colorTexture);
    bindTextureOn(1, t.depthTexture);
    setUniform1i(location(r.dofCoverage, "uScene"), 0);
    setUniform1i(location(r.dofCoverage, "uDepth"), 1);
    setUniform4f(location(r.dofCoverage, "uProjInfo"), gx::context().postProjInfo.x, gx::context().postProjInfo.y,
                 gx::context().postProjInfo.z, gx::context().postProjInfo.w);
    // Same component order as in the composite, (focus, sharp fraction, falloff fraction,
    // strength), because both shaders include kCocGlsl and must agree on the blur amount.
    setUniform4f(location(r.dofCoverage, "uDofFocus"), dofFocus(), p.depthOfFieldParams[1], p.depthOfFieldFactor,
                 p.depthOfFieldParams[0]);
    drawFullScreen();
    useProgramUncached(r.dofBlur);
    setUniform1i(location(r.dofBlur, "uSource"), 0);
    // Each pass blurs the previous result again, so more passes give a wider blur; a setting of 8
    // runs 4.
    const int passes = std::clamp(p.depthOfFieldPasses, 1, kMaxDofPasses);
    for (int i = 0; i < passes; ++i) {
        blurAcrossThenDown(r.dof, r.dofBlur, w, h);
    }
    return true;
}

std::uint32_t runPostProcess(int allowDepthOfField) {
    // Cleared first, so after an early return no pass is reported as built.
    lastPostRun() = {};
    const SceneTarget& t = sceneTarget();
    const PostEffects on = enabledPostEffects();
    // Each early return hands back the scene's own framebuffer, so the caller can present the
    // result in either case.
    if (!on.any()) return t.framebuffer;
    // One depth-based effect without a readable depth buffer skips the whole chain, including
    // effects such as bloom that need no depth.
    if ((on.ambientOcclusion || on.depthOfField || on.shadows) && !capabilities().sceneDepthReadable) {
        return t.framebuffer;
    }
    if (!fns().glGenFramebuffers || !fns().glBindFramebuffer || !fns().glFramebufferTexture2D) return t.framebuffer;
    PostResources& r = postResources();
    const bool compositeReady = specifyTarget(r.compositeTarget, t.width, t.height);
    // specifyTarget left the composite target bound, and the early returns below must leave the
    // scene bound.
    fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    if (!compositeReady) return t.framebuffer;
    if (!ensurePostPrograms()) return t.framebuffer;

    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    // The colour mask is the one setting saved and put back exactly; the rest is marked as changed
    // at the end.
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const auto disableFixedState = [] {
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
    };
    // Any of these could clip, reject or blend the full-screen triangles, which are meant to
    // overwrite their whole target.
    disableFixedState();

    const bool shadowBuilt = on.shadows && runShadowPass();
    // Applied again so the following passes do not depend on the state the shadow pass leaves
    // behind.
    disableFixedState();

    lastPostRun().ambientOcclusionBuilt = on.ambientOcclusion && runSsao();
    if (dofProbeSwitch()) dofProbe();
    // A focus of 0 or less means there is no plane to focus on. The composite then runs with
    // strength 0 instead.
    lastPostRun().depthOfFieldBuilt = allowDepthOfField && on.depthOfField && dofFocus() > 0 && runDepthOfField();
    lastPostRun().bloomBuilt = on.bloom && r.brightPass != 0 && r.gaussianBlur != 0 && runBloom();
    // Has to come last, as it reads the textures of the passes above and their flags in
    // lastPostRun.
    composite(on, shadowBuilt);

    // The chain bypassed the caches of programs, textures and state.
    lastTevKeyValid() = false;
    for (auto& unit : boundTextureUnits()) unit = 0;
    currentProgram() = 0;
    gx::state_touched();
    ++stateEpoch();
    // Undoes the full mask set above, which the passes needed to write all four channels.
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    return r.compositeTarget.framebuffer;
}

}  // namespace ambrel::gl
