#pragma once
// The post-processing chain over the finished 3D scene in the scene target: shadows (the shadow
// pass runs first), ambient occlusion, depth of field, bloom, and a composite with FXAA and
// colour grading. Every pass draws one screen-covering triangle from vertex ids; programs are
// built lazily and the composite follows the settings. Main thread with the GL context current.
#include <cstdint>
#include <string>

#include "game/gx/gl/gl_options.h"

namespace ambrel::gl {

// The post-processing settings: the record the settings fill (see gl_options.h).
using PostSettings = settings::GraphicsParams;
bool samePostSettings(const PostSettings& a, const PostSettings& b);

// The effects that are on and whose parameters let them show.
struct PostEffects {
    bool antialiasing = false;
    bool shadows = false;
    bool ambientOcclusion = false;
    bool depthOfField = false;
    bool bloom = false;
    bool colourGrading = false;
    bool any() const { return antialiasing || shadows || ambientOcclusion || depthOfField || bloom || colourGrading; }
};
PostEffects postEffectsOf(const PostSettings& p);
PostEffects enabledPostEffects();

// What the last run built.
struct PostRunReport {
    bool ambientOcclusionBuilt = false;
    bool bloomBuilt = false;
    bool depthOfFieldBuilt = false;
    std::uint32_t ambientOcclusionFramebuffer = 0;
    int ambientOcclusionWidth = 0, ambientOcclusionHeight = 0;
};
PostRunReport& lastPostRun();

// An RGBA8 colour texture (linear, clamped) with its own framebuffer.
struct PostTarget {
    std::uint32_t framebuffer = 0;
    std::uint32_t texture = 0;
    int width = 0, height = 0;
};

// Programs of the chain (0 while not built) and its targets.
struct PostResources {
    std::uint32_t composite = 0, brightPass = 0, gaussianBlur = 0, ssao = 0, aoBlur = 0, dofCoverage = 0, dofBlur = 0;
    std::uint32_t emptyVertexArray = 0;
    std::uint32_t whiteTexture = 0;
    bool compositeBuilt = false;
    PostSettings builtWith;
    PostTarget compositeTarget;
    PostTarget ao[2], dof[2], bloom[2];
    int aoSize[2] = {}, dofSize[2] = {}, bloomSize[2] = {};  // remembered once every target of the group is complete
};
PostResources& postResources();

// Edge of the half-resolution targets: 1 below 4, else half.
int halfEdge(int edge);

// Runs the chain (depth of field only when allowed) and returns the framebuffer that holds the
// processed image, or the scene framebuffer when nothing was done.
std::uint32_t runPostProcess(int allowDepthOfField);
bool ensurePostPrograms();
bool runSsao();
bool runDepthOfField();

// Binds `texture` on the active unit and gives it RGBA8 storage of that size, linear and clamped:
// the colour targets of the chain and the backdrop's scratch targets.
void specifyColourTexture(std::uint32_t texture, int width, int height);
// A new program of the two shaders, linked; both shaders are deleted, and the caller checks the link.
std::uint32_t linkAndDeleteShaders(std::uint32_t vertex, std::uint32_t fragment);
// Compiles one shader; prints the log and answers 0 on failure.
std::uint32_t compilePostShader(unsigned type, const char* source, const char* name);
// Compiles the shared full-screen vertex shader and `fragment`, links them; 0 on failure (the
// link log is printed with "[PC Port] post-process program failed to link: ..." only when
// `reportLink` is set, else the caller reports).
std::uint32_t buildPostProgram(const std::string& fragment, const char* vertexName, const char* fragmentName,
                               bool reportLink);

// The 1x1 opaque white texture that stands in for a missing result.
std::uint32_t postWhiteTexture();

// GLSL texts.
// One screen-covering triangle from vertex ids, with vUV over the screen; the veil draws with it too.
const char* fullScreenVertexSource();
std::string viewDepthGlsl();
std::string ssaoFragmentSource();
std::string aoBlurFragmentSource();
std::string gaussianBlurFragmentSource();
std::string compositeFragmentSource(const PostSettings& p);

}  // namespace ambrel::gl
