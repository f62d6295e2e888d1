/*
 * Loads the game's projection matrix and uses the switch from perspective to orthographic as the
 * signal that the 3D scene is complete. setProjection recovers the near and far planes from a
 * valid perspective matrix and marks a scene as pending; the next orthographic call, if something
 * was drawn, goes to runTrigger. That runs the post-processing chain on the scene target, copies
 * the result back, and restores the GL state the following 2D draws rely on. The remaining helpers
 * read pixels and depth back for debug reports. State is shared through the current context,
 * including the flag that stops presentGl from running the chain again.
 */
#include <cstdio>
#include <iterator>

#include "game/gx/backends/backend.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/frame_begin.h"
#include "game/gx/frame/post_process.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/programs/tev_program.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_cache.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "platform/system_info.h"

namespace ambrel::gx {

namespace {

constexpr int kPostDebugEvery = 60;  // trigger runs between two debug reports

// Starts at zero, so the debug report shows an ambient occlusion value of 0 when no buffer was
// built and none was read.
struct Pixel {
    std::uint8_t c[4] = {};
};

// The static initialiser runs once, so the variable is read and the message printed on the first
// call only.
bool postLateSwitch() {
    static const bool on = [] {
        const bool set = platform::getEnv("BUDLET_POST_LATE").has_value();
        if (set) std::printf("[PC Port] BUDLET_POST_LATE: post-processing at the end of the frame\n");
        return set;
    }();
    return on;
}

bool postDebugSwitch() {
    static const bool on = platform::getEnv("BUDLET_POST_DEBUG").has_value();
    return on;
}

// Leaves the given framebuffer bound for reading. Callers that go on to draw or read elsewhere
// must bind what they need.
Pixel readPixel(GLuint framebuffer, int x, int y) {
    Pixel p;
    gl::fns().glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.c);
    return p;
}

// Returns -1 when depth cannot be read. Real window depth lies in 0 to 1, so the marker cannot be
// mistaken for a value.
float readDepth(int x, int y) {
    if (!gl::capabilities().sceneDepthReadable) return -1.0f;
    float depth = -1.0f;
    gl::fns().glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::sceneTarget().framebuffer);
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

// The chain run with the debug report around it; returns the result framebuffer.
GLuint runWithReport() {
    const gl::SceneTarget& t = gl::sceneTarget();
    const int cx = t.width / 2, cy = t.height / 2;
    // Taken before the chain runs, so that the report can compare the same centre pixel before and
    // after.
    const Pixel before = readPixel(t.framebuffer, cx, cy);
    const GLuint result = gl::runPostProcess(1);
    const Pixel after = readPixel(result, cx, cy);
    const gl::PostRunReport& run = gl::lastPostRun();
    Pixel ao;
    if (run.ambientOcclusionBuilt) {
        ao = readPixel(run.ambientOcclusionFramebuffer, run.ambientOcclusionWidth / 2, run.ambientOcclusionHeight / 2);
    }
    const float depth = readDepth(cx, cy);
    const gl::ProjInfo& info = gx::context().postProjInfo;
    const gl::PostEffects on = gl::enabledPostEffects();
    const auto& p = gl::settingsState().postProcess;
    std::printf("[PC Port] POST: rawDepth=%.5f projInfo=(%.4f, %.4f, %.1f, %.1f) aoIntensity=%.2f aoRadius=%.1f\n",
                depth, info.x, info.y, info.z, info.w, p.ambientOcclusionParams[1], p.ambientOcclusionParams[0]);
    std::fflush(stdout);
    std::printf(
        "[PC Port] POST: scene=(%d,%d,%d) -> result=(%d,%d,%d) | aoOn=%d aoBuilt=%d aoValue=%d bloomOn=%d "
        "bloomBuilt=%d dofOn=%d dofBuilt=%d focus=%.1f\n",
        before.c[0], before.c[1], before.c[2], after.c[0], after.c[1], after.c[2], on.ambientOcclusion,
        run.ambientOcclusionBuilt, ao.c[0], on.bloom, run.bloomBuilt, on.depthOfField, run.depthOfFieldBuilt,
        gl::dofFocus());
    std::fflush(stdout);
    return result;
}

// Stores the scene's draw count, projection values and sampled pixels for the file-select
// diagnostics. It reads the scene target, so runTrigger calls it after the processed picture has
// been copied back.
void recordFileSelect() {
    const gl::SceneTarget& t = gl::sceneTarget();
    view::FileSelectPostRecord& r = gx::context().fileSelectPostRecord;
    r.valid = true;
    r.frame = gl::frameNumber();
    // The counter keeps running across frames; subtracting its value at frame begin leaves this
    // frame's draws.
    r.draws = static_cast<std::int32_t>(gl::perfCounters().draws - gx::context().projectionFrame.drawsAtFrameBegin);
    const gl::ProjInfo& info = gx::context().postProjInfo;
    r.nearPlane = info.z;
    r.farPlane = info.w;
    r.inverseScaleX = info.x;
    r.inverseScaleY = info.y;
    glGetIntegerv(GL_VIEWPORT, r.viewport);
    // The sampled row is 30 percent up from the bottom, for example row 144 of 480.
    const int row = t.height * 3 / 10;
    auto read = [&](int x, int y, std::uint8_t* out) {
        const Pixel p = readPixel(t.framebuffer, x, y);
        for (int i = 0; i < 4; ++i) out[i] = p.c[i];
    };
    read(t.width / 20, row, r.left);
    read(t.width / 2, t.height / 2, r.centre);
    int columns[view::kScanPoints];
    view::scanColumns(t.width, columns);
    for (int i = 0; i < view::kScanPoints; ++i) read(columns[i], row, r.scan[i]);
    // readPixel changes the read binding only; this call sets both read and draw to the scene
    // target.
    gl::fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
}

void runTrigger() {
    gl::ProjectionFrameState& f = gx::context().projectionFrame;
    // Cleared before any early return, so a skipped run is not retried at every later orthographic
    // projection. Only another valid perspective sets it again.
    f.pendingScene = false;
    // Published even when the chain is left to the present, since the late run needs the
    // projection the scene was drawn with.
    gx::context().postProjInfo = gx::context().pendingProjInfo;
    if (postLateSwitch()) return;  // the present processes the whole frame
    // The chain runs at most once per frame here. A second perspective and orthographic pair in
    // the same frame finds the flag set and leaves the picture alone.
    if (gx::context().postDoneThisFrame || !gl::capabilities().sceneTargetActive || !gl::fns().glBindFramebuffer ||
        !gl::fns().glBlitFramebuffer || !gl::enabledPostEffects().any()) {
        return;
    }
    gl::flushBatch();  // everything batched so far belongs to the scene

    // The game expects its own viewport, scissor box and enables to survive this call, so they are
    // saved here and put back after the chain.
    GLint viewport[4] = {}, scissor[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    const GLenum saved[] = {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE};
    bool enabled[std::size(saved)];
    for (std::size_t i = 0; i < std::size(saved); ++i) enabled[i] = glIsEnabled(saved[i]) == GL_TRUE;

    static std::uint64_t runs = 0;
    // The run counter advances only while the debug switch is on, so the first report comes on the
    // 60th counted run.
    const bool report = postDebugSwitch() && ++runs % kPostDebugEvery == 0;
    const GLuint result = report ? runWithReport() : gl::runPostProcess(1);
    // Tells presentGl that the picture is already processed, so the 2D layers drawn from now on do
    // not go through the chain as well.
    gx::context().postDoneThisFrame = true;

    const gl::SceneTarget& t = gl::sceneTarget();
    // The 2D layers are drawn into the scene target, so a result held in another framebuffer must
    // be copied there first. Source and destination rectangles are equal, which makes GL_NEAREST
    // an exact copy.
    if (result != t.framebuffer) {
        gl::fns().glBindFramebuffer(GL_READ_FRAMEBUFFER, result);
        gl::fns().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.framebuffer);
        gl::fns().glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (report) {
        const Pixel now = readPixel(t.framebuffer, t.width / 2, t.height / 2);
        std::printf("[PC Port] POST: after blit back, scene=(%d,%d,%d)\n", now.c[0], now.c[1], now.c[2]);
        std::fflush(stdout);
    }
    gl::fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    if (view::fileSelectDebugOn()) recordFileSelect();

    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    for (std::size_t i = 0; i < std::size(saved); ++i) {
        if (enabled[i]) {
            glEnable(saved[i]);
        } else {
            glDisable(saved[i]);
        }
    }
    gl::fns().glActiveTexture(GL_TEXTURE0);

    // The chain changed programs, textures and state behind the caches' back.
    state_touched();
    // Resetting the remembered bindings keeps later code from skipping a bind or upload because a
    // stale entry seems to match.
    for (auto& unit : gl::boundTextureUnits()) unit = 0;
    gl::currentProgram() = 0;
    gl::advanceUniformGeneration();
    gl::lastTevKeyValid() = false;
}

// Turns the row-major input into the column-major order GL uses: m[2][3] lands at index 14. The
// counter changes with every store, so users of the matrix can tell that theirs is out of date.
void store(const float (*m)[4]) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) gx::context().projectionMatrix[c * 4 + r] = m[r][c];
    }
    ++gx::context().projectionCounter;
}

}  // namespace

void setProjection(const float (*m)[4], std::uint32_t type) {
    if (gx::backend().skipsDraw()) return;
    state_touched();
    gl::ProjectionFrameState& f = gx::context().projectionFrame;
    const std::uint64_t draws = gl::perfCounters().draws;
    if (type == kPerspective) {
        gx::context().projectionIsPerspective = true;
        // A null matrix changes the projection type only; the stored matrix and any pending scene
        // stay as they were.
        if (!m) return;
        // Guards the divisions below by m00, m11, m22 and 1 - m22.
        if (m[0][0] != 0 && m[1][1] != 0 && m[2][2] != 0 && m[2][2] != 1) {
            // makePerspective builds m22 = -n / (f - n) and m23 = -f n / (f - n).
            const float farPlane = m[2][3] / m[2][2];
            const float nearPlane = -m[2][3] / (1 - m[2][2]);
            if (farPlane > nearPlane && nearPlane > 0) {
                // Each valid perspective overwrites the pending values, so the chain uses the last
                // one set before the switch to 2D.
                f.pendingScene = true;
                gx::context().pendingProjInfo = {1 / m[0][0], 1 / m[1][1], nearPlane, farPlane};
                if (f.projDebugFrame) {
                    std::printf("[PC Port] Proj #%d: near=%.1f far=%.1f fovScale=%.3f drawsSincePrevious=%d\n",
                                static_cast<int>(f.projectionCount), nearPlane, farPlane, m[1][1],
                                static_cast<int>(draws - f.drawsAtPreviousProjection));
                    std::fflush(stdout);
                }
                ++f.projectionCount;
                f.drawsAtPreviousProjection = draws;
            }
        }
        // A matrix that fails the checks above is still loaded for drawing; it just does not mark
        // a scene as pending.
        store(m);
        return;
    }
    // Must come before the new matrix is stored: runTrigger flushes the batched scene draws, and
    // the context still holds the projection they were issued under. Without a draw since frame
    // begin there is nothing to process.
    if (f.pendingScene && draws > f.drawsAtFrameBegin) runTrigger();
    if (f.projDebugFrame) {
        // Reads the counter again instead of using draws, because runTrigger may have flushed a
        // batch in between.
        std::printf("[PC Port] Proj #%d: ORTHOGRAPHIC drawsSincePrevious=%d\n", static_cast<int>(f.projectionCount),
                    static_cast<int>(gl::perfCounters().draws - f.drawsAtPreviousProjection));
        std::fflush(stdout);
        ++f.projectionCount;
        f.drawsAtPreviousProjection = gl::perfCounters().draws;
    }
    gx::context().projectionIsPerspective = false;
    if (m) store(m);
}

}  // namespace ambrel::gx
