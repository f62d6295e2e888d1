/*
 * Ends a frame by moving the scene target's picture into the window. presentGl finishes the
 * frame's pending draws, runs post-processing if setProjection has not already triggered it, and
 * blits the result into the rectangle worked out by placePicture. The postDoneThisFrame flag in
 * the context links the two places: the projection code sets it and presentGl clears it for the
 * next frame. Frame dumps, the file-select probes, GPU timing and framebuffer invalidation are
 * optional steps around that path, and their order matters because each depends on which
 * framebuffer contents are still needed.
 */
#include "game/gx/frame/present.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/textures/texture_cache.h"
#include "platform/file_handle.h"
#include "platform/system_info.h"

namespace ambrel::gl {

namespace {

constexpr std::size_t kRgbaBytes = 4;
constexpr std::size_t kRgbBytes = 3;
constexpr std::size_t kDumpNameBytes = 32;

// Unset means off. A set variable means on unless its first character is 0, so an empty value or
// "1" enables it while "0" or "01" does not. The static reads the environment once, so later
// changes have no effect.
bool invalidateSwitch() {
    static const bool on = [] {
        const auto v = platform::getEnv("BUDLET_FB_INVALIDATE");
        return v && (v->empty() || (*v)[0] != '0');
    }();
    return on;
}

// Writes the result framebuffer at the internal resolution as a binary PPM, top row first.
void dumpFrame(GLuint framebuffer, const std::string& folder) {
    const int w = sceneTarget().width, h = sceneTarget().height;
    if (w <= 0 || h <= 0) return;
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * kRgbaBytes);
    fns().glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The loop below steps through rows of exactly w * 4 bytes, so GL must not pad them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    char name[kDumpNameBytes];
    // The name starts with the slash, so the folder needs none at its end. Counter 15 gives
    // /frame_00015.ppm.
    std::snprintf(name, sizeof name, "/frame_%05u.ppm", frameDumpCounter());
    platform::OutputFile file;
    if (!file.create(folder + name)) return;  // dropped without a message
    char header[kDumpNameBytes];
    // The returned length leaves out the terminating null, so the null stays out of the file. For
    // 640x480 the header is 15 bytes long.
    const int headerBytes = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", w, h);
    std::vector<std::uint8_t> rgb(std::size_t(w) * std::size_t(h) * kRgbBytes);
    std::uint8_t* out = rgb.data();
    // GL returns the bottom row first and PPM wants the top row first, so the rows are walked
    // backwards. Alpha is dropped because P6 holds three bytes per pixel.
    for (int y = h - 1; y >= 0; --y) {
        const std::uint8_t* row = pixels.data() + std::size_t(y) * std::size_t(w) * kRgbaBytes;
        for (int x = 0; x < w; ++x) {
            *out++ = row[x * kRgbaBytes];
            *out++ = row[x * kRgbaBytes + 1];
            *out++ = row[x * kRgbaBytes + 2];
        }
    }
    file.write(header, static_cast<std::size_t>(headerBytes));
    file.write(rgb.data(), rgb.size());
    file.close();
}

// Prints three sample pixels of the ambient occlusion buffer, or just the state flags when none
// was built. Both branches end by clearing the heartbeat, so one request gives one report.
void fileSelectAoProbe(bool latePost, GLuint result) {
    const PostRunReport& run = lastPostRun();
    if (run.ambientOcclusionBuilt && run.ambientOcclusionFramebuffer != 0 && run.ambientOcclusionWidth > 0 &&
        run.ambientOcclusionHeight > 0) {
        const int w = run.ambientOcclusionWidth, h = run.ambientOcclusionHeight;
        std::uint8_t left[4] = {}, fifteen[4] = {}, centre[4] = {};
        fns().glBindFramebuffer(GL_READ_FRAMEBUFFER, run.ambientOcclusionFramebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Positions are fractions of the buffer's own size, with y counted from the bottom. A
        // 640x480 buffer is sampled at (32, 144), (96, 144) and (320, 240).
        glReadPixels(w / 20, h * 3 / 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
        glReadPixels(w * 3 / 20, h * 3 / 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, fifteen);
        glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
        std::printf(
            "[PC Port] FILESEL AO: built=%d latePost=%d L=%d 15%%=%d C=%d (255=none, 0=full darken) "
            "produced=%u\n",
            1, latePost, left[0], fifteen[0], centre[0], result);
    } else {
        std::printf("[PC Port] FILESEL AO: built=%d ssaoOn=%d latePost=%d produced=%u\n", run.ambientOcclusionBuilt,
                    enabledPostEffects().ambientOcclusion, latePost, result);
    }
    std::fflush(stdout);
    gx::context().fileSelectHeartbeat = false;
}

}  // namespace

// Fits the largest rectangle of the preset's aspect into the window and centres it. The height
// must not be zero because it is a divisor; presentGl returns before this call when either size is
// not positive.
PictureRect placePicture(int windowWidth, int windowHeight, int preset) {
    const float v = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    const float a = presetAspect(preset, v);
    PictureRect r;
    r.aspect = a;
    // Window wider than the picture: full height, bars left and right. A 1920x1080 window with
    // aspect 4:3 gives a width of 1440 and x from 240 to 1680.
    if (a < v) {
        const int pw = static_cast<int>(std::lround(static_cast<float>(windowHeight) * a));
        r.x0 = (windowWidth - pw) / 2;
        r.x1 = r.x0 + pw;
        r.y0 = 0;
        r.y1 = windowHeight;
    } else {
        // Window taller than the picture, or the same shape: full width, bars above and below. A
        // 1280x1024 window with aspect 16:9 gives a height of 720 and y from 152 to 872.
        const int ph = static_cast<int>(std::lround(static_cast<float>(windowWidth) / a));
        r.y0 = (windowHeight - ph) / 2;
        r.y1 = r.y0 + ph;
        r.x0 = 0;
        r.x1 = windowWidth;
    }
    return r;
}

void present() { gx::backend().present(); }

void presentGl() {
    deletePendingTextures();
    // Draws still waiting in the batch belong to this frame, so they must reach the scene target
    // before it is read and before the scene timer stops.
    flushBatch();
    GpuTimers& timers = gpuTimers();
    // A slot is marked pending only with both of its queries issued: a present without the frame's
    // scene query (a second present in one frame) times no blit, or the slot would wait for ever.
    const bool sceneTimed = timers.sceneQueryRunning;
    // GL allows one active GL_TIME_ELAPSED query at a time, so the scene's must end before the
    // blit's can begin.
    if (timers.sceneQueryRunning) {
        fns().glEndQuery(GL_TIME_ELAPSED);
        timers.sceneQueryRunning = false;
    }
    const int ww = drawableWidth(), wh = drawableHeight();
    if (!capabilities().sceneTargetActive || !fns().glBindFramebuffer || !fns().glBlitFramebuffer || ww <= 0 ||
        wh <= 0) {
        return;
    }
    GpuTimerSlot* blitSlot = nullptr;
    if (sceneTimed && timers.gpuTimingOn && capabilities().timerQueriesReady &&
        !timers.slots[timers.currentSlot].pending) {
        blitSlot = &timers.slots[timers.currentSlot];
        fns().glBeginQuery(GL_TIME_ELAPSED, blitSlot->blitQuery);
    }

    const SceneTarget& t = sceneTarget();
    const bool latePost = !gx::context().postDoneThisFrame;
    const bool fileSelectProbe = gx::context().fileSelectHeartbeat && view::fileSelectDebugOn();
    if (fileSelectProbe && latePost) probeFileSelectPixels("present_before_post", 0);
    // When the chain already ran in mid-frame, its result was copied back, so the scene target
    // itself holds the finished picture.
    const GLuint result = latePost ? runPostProcess(0) : t.framebuffer;
    if (fileSelectProbe) {
        probeFileSelectPixels(latePost ? "present_after_post" : "present_no_late_post", result);
        fileSelectAoProbe(latePost, result);
    }

    gx::context().postDoneThisFrame = false;
    // Comes after the late chain because runShadowPass gives up when the caster list is empty.
    endShadowFrame();

    if (const auto folder = platform::getEnv("BUDLET_FRAME_DUMP")) {
        // The counter rises before the test, so the first dump is the 15th counted frame and the
        // next is the 30th.
        if (++frameDumpCounter() % kFrameDumpEvery == 0) dumpFrame(result, *folder);
    }

    const bool invalidate = invalidateSwitch() && fns().glInvalidateFramebuffer;
    if (invalidate) {
        // Depth is not needed past this point: post-processing has run and the blit copies colour
        // only. Invalidating lets the driver discard the contents instead of storing them.
        fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        const GLenum depthOnly[] = {GL_DEPTH_ATTACHMENT};
        const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (useDepthStencil()) {
            fns().glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, depthStencil);
        } else {
            fns().glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, depthOnly);
        }
    }

    fns().glBindFramebuffer(GL_READ_FRAMEBUFFER, result);
    fns().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const PictureRect p = placePicture(ww, wh, gx::aspectMode());
    sceneTarget().aspect = p.aspect;
    // The scissor box clips both glClear and glBlitFramebuffer, so a leftover box would cut the
    // picture or the bars.
    glDisable(GL_SCISSOR_TEST);
    // Clearing is needed only when the picture leaves part of the window uncovered.
    if (p.x0 != 0 || p.y0 != 0 || p.x1 - p.x0 != ww || p.y1 - p.y0 != wh) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    fns().glBlitFramebuffer(0, 0, t.width, t.height, p.x0, p.y0, p.x1, p.y1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (blitSlot) {
        fns().glEndQuery(GL_TIME_ELAPSED);
        // The slot now has both queries issued, so its results can be waited for; the next frame
        // moves on to the following slot in the ring.
        blitSlot->pending = true;
        timers.currentSlot = (timers.currentSlot + 1) % kGpuTimerSlots;
    }
    fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    // Colour can be given up only after the blit, which reads this same framebuffer when no
    // separate result was made.
    if (invalidate) {
        const GLenum colour[] = {GL_COLOR_ATTACHMENT0};
        fns().glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, colour);
    }
    glEnable(GL_SCISSOR_TEST);
}

}  // namespace ambrel::gl
