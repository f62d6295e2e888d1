/*
 * Puts the abstract backend calls onto the GL layer: most members bump a counter and forward to a
 * function there. Settings take another path, being written into the shared gl::settingsState, and
 * a change of anisotropy is also applied to the existing textures at once. The counters only grow
 * here, and counters() hands out a copy of them.
 */
#include "game/gx/opengl_backend.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "game/gx/draw_path.h"
#include "game/gx/frame_begin.h"
#include "game/gx/gl_functions.h"
#include "game/gx/gl_options.h"
#include "game/gx/gl_resources.h"
#include "game/gx/perf_counters.h"
#include "game/gx/present.h"
#include "game/gx/texture_cache.h"

namespace ambrel::gx {

void OpenGlBackend::beginFrame() {
    ++frames_;
    gl::beginGlFrame();
}

// A batch that was never opened is ignored, and one without vertices is closed here without being
// counted. On the drawing path the open flag is left as it is when drawVertices runs.
void OpenGlBackend::submitBatch(ImmediateInput& in) {
    if (!in.open) return;
    // The vertex being built sits in current until it is pushed, so without this step the batch
    // would lose its last vertex. Clearing pending keeps it from being added twice.
    if (in.pending) {
        in.vertices.push_back(in.current);
        in.pending = false;
    }
    if (in.vertices.empty()) {
        in.open = false;
        return;
    }
    ++batches_;
    gl::drawVertices();
}

void OpenGlBackend::flushBatch() { gl::flushOpenBatch(); }

void OpenGlBackend::bindTexture(unsigned textureKey, std::uint32_t map) {
    ++textureBinds_;
    gl::bindTextureGl(textureKey, map);
}

void OpenGlBackend::invalidateRegion(const void* address, std::size_t length) { gl::dropRegionCopies(address, length); }

void OpenGlBackend::setPostProcessing(const settings::GraphicsParams& params) {
    gl::settingsState.postProcess = params;
}

void OpenGlBackend::setAnisotropy(int anisotropy) {
    gl::settingsState.anisotropy = anisotropy;
    // The value is already stored by now, so a call without a context still records the setting.
    if (!SDL_GL_GetCurrentContext()) return;
    // Loaded here: the settings may change before the renderer has loaded its entry points.
    const auto activeTexture = reinterpret_cast<PFNGLACTIVETEXTUREPROC>(SDL_GL_GetProcAddress("glActiveTexture"));
    if (!activeTexture) return;
    const gl::TextureFiltering& textures = gl::textureFiltering;
    // Vertices still waiting have to be drawn before the bindings and filters change under them.
    if (textures.flushBatch) textures.flushBatch();
    activeTexture(GL_TEXTURE0);
    const std::vector<unsigned> names = textures.textureNames ? textures.textureNames() : std::vector<unsigned>{};
    for (const unsigned name : names) {
        glBindTexture(GL_TEXTURE_2D, name);
        if (textures.applyTextureFilter) textures.applyTextureFilter(name, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // The loop binds textures directly, past the recorded binding, so the record is set to match
    // the final bind of 0.
    gl::settingsState.boundTexture2D = 0;
    std::printf("[PC Port] Texture filtering changed to %dx, %d textures updated\n", anisotropy,
                static_cast<int>(names.size()));
    std::fflush(stdout);
}

void OpenGlBackend::present() {
    ++presents_;
    gl::presentGl();
}

void OpenGlBackend::presentWindow(void (*swap)(void* window), void* window) {
    // Looked up at each swap: the window (and with it the GL library) may have been made anew.
    const auto bind = SDL_GL_GetCurrentContext()
                          ? reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"))
                          : nullptr;
    if (!bind) {
        swap(window);
        return;
    }
    // The swap runs with the window's own framebuffer bound. The earlier binding then comes back,
    // so code that was drawing into an off-screen target can carry on.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    bind(GL_FRAMEBUFFER, 0);
    swap(window);
    bind(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

BackendCounters OpenGlBackend::counters() const {
    BackendCounters c;
    c.frames = frames_;
    c.batches = batches_;
    c.textureBinds = textureBinds_;
    c.presents = presents_;
    return c;
}

Backend& openGlBackend() {
    static OpenGlBackend b;
    return b;
}

}  // namespace ambrel::gx
