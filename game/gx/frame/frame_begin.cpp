/*
 * Opens a frame: resets the projection state, measures the time since the last frame, fits the
 * scene target to the window, reclaims stream buffer space and starts the GPU scene timer. The
 * performance counters build up across frames in shared state; once 120 intervals are in and
 * statistics are on, beginGlFrame has printPerfReport print averages and clear them. GPU times
 * arrive late, so readGpuTimers collects finished queries without waiting and adds them to the
 * current interval. Order matters in beginGlFrame: finished timer results are read before a report
 * is printed, and the target is sized before it is bound.
 */
#include "game/gx/frame/frame_begin.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "game/gx/backends/backend.h"
#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/mesh_arena.h"
#include "game/gx/draw/mesh_cache.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/gx/programs/shader_cache.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "platform/system_info.h"

namespace ambrel::gl {

namespace {

constexpr std::uint32_t kReportFrames = 120;  // one report every two seconds at 60 frames
constexpr std::uint32_t kProjDebugFrames = 60;
constexpr int kMinTargetWidth = 160;
constexpr int kMinTargetHeight = 120;
constexpr float kConsoleLines = 480.0f;
constexpr std::uint64_t kMaxTimerNs = 1000000000;  // results over a second are dropped
constexpr double kNsPerMs = 1e6;
constexpr double kBytesPerMiB = 1048576.0;
constexpr std::size_t kBytesPerKiB = 1024;
constexpr int kGpuSceneChannel = 25;  // "gpu:scene"
constexpr int kGpuBlitChannel = 26;   // "gpu:blit"
constexpr int kTopEntriesPrinted = 4;
constexpr int kReportedFastPaths = 3;

// Aspect presets 1..4: 4:3, 16:10, 16:9, 21:9 (7:3).
constexpr float kPresetAspects[kAspectPresets] = {0.0f, 4.0f / 3.0f, 1.6f, 16.0f / 9.0f, 7.0f / 3.0f};

std::int64_t nowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// The environment is read once, on the first call; later changes to it have no effect.
bool projDebugSwitch() {
    static const bool on = platform::getEnv("BUDLET_PROJ_DEBUG").has_value();
    return on;
}

bool timerFunctionsLoaded() {
    return fns().glGenQueries && fns().glBeginQuery && fns().glEndQuery && fns().glGetQueryObjectiv &&
           fns().glGetQueryObjectui64v;
}

// Slot i uses the query names 2i and 2i + 1.
void nameTimerSlots() {
    for (int i = 0; i < kGpuTimerSlots; ++i) {
        gpuTimers().slots[i].sceneQuery = timerQueries()[2 * i];
        gpuTimers().slots[i].blitQuery = timerQueries()[2 * i + 1];
    }
}

// Closes the stream range written since the last fenced point and releases fences the GPU has
// passed. Both steps need the mapped ring; without it the buffer is only bound.
void recycleStreamBuffer() {
    StreamBuffer& sb = streamBuffer();
    fns().glBindBuffer(GL_ARRAY_BUFFER, sb.buffer);
    if (drawSwitches().mappedRing && fns().glMapBufferRange && fns().glFenceSync) {
        // The head may have wrapped past the end of the ring. With a capacity of 16 MiB, a fenced
        // mark at 14 and a head at 2, the use is 16 + 2 - 14 = 4 MiB.
        const std::size_t used =
            sb.writeHead >= sb.fencedUpTo ? sb.writeHead - sb.fencedUpTo : sb.capacity + sb.writeHead - sb.fencedUpTo;
        streamUsageLastFrame() = used;
        if (used > streamUsagePeak()) streamUsagePeak() = used;
        if (sb.writeHead > sb.fencedUpTo) {
            fenceStreamRange(sb.writeHead);
        } else {
            sb.fencedUpTo = sb.writeHead;
        }
        if (!fns().glClientWaitSync) return;
        for (std::size_t i = 0; i < sb.fences.size();) {
            // A timeout of zero only polls, so the frame does not wait here. An unsignalled fence
            // is kept for a later frame; any other answer removes it. The index then stays put,
            // because the erase moves the next fence into its place.
            const GLenum answer = fns().glClientWaitSync(sb.fences[i].fence, 0, 0);
            if (answer == GL_TIMEOUT_EXPIRED) {
                ++i;
                continue;
            }
            if (fns().glDeleteSync) fns().glDeleteSync(sb.fences[i].fence);
            sb.fences.erase(sb.fences.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
    // Without the mapped ring a frame goes on writing where the last one ended, and the buffer is
    // respecified only when it fills (uploadSubData): a driver that allocates and clears new
    // storage at each respecification (llvmpipe: 16 MiB a frame) spent more there than in drawing.
}

void startSceneTimer() {
    initTimerQueries();
    if (!capabilities().timerQueriesReady) return;
    nameTimerSlots();
    readGpuTimers();
    GpuTimerSlot& slot = gpuTimers().slots[gpuTimers().currentSlot];
    // Only one GL_TIME_ELAPSED query may be active at a time, and restarting a slot whose result
    // is still pending would discard that result, so such a frame goes untimed.
    if (gpuTimers().sceneQueryRunning || slot.pending) return;
    fns().glBeginQuery(GL_TIME_ELAPSED, slot.sceneQuery);
    gpuTimers().sceneQueryRunning = true;
}

double perFrame(std::uint64_t total, double frames) { return static_cast<double>(total) / frames; }

// Takes the entry with the largest count (the lowest index on ties) and zeroes it; null when none is left.
template <typename Entry>
Entry* takeLargest(Entry (&table)[kTevTopEntries]) {
    Entry* best = nullptr;
    for (Entry& e : table) {
        if (e.count != 0 && (!best || e.count > best->count)) best = &e;
    }
    return best;
}

struct DecodedKey {
    unsigned c[4], a[4];
    int tex, tc, ras;
    unsigned opColour, opAlpha;
    unsigned long long flags;
};

// Reads the fields from the lowest bit up: four of 4 bits, four of 3, two of 4, one of 2, two of
// 4, then the flags from bit 46. tex, tc and ras are stored plus one, so bits 28 to 31 holding 3
// give tex 2, and holding 0 give -1.
DecodedKey decodeKey(std::uint64_t k) {
    auto bits = [k](int from, int count) { return static_cast<unsigned>((k >> from) & ((1ull << count) - 1)); };
    constexpr int kFlagsShift = 46;
    return {{bits(0, 4), bits(4, 4), bits(8, 4), bits(12, 4)},
            {bits(16, 3), bits(19, 3), bits(22, 3), bits(25, 3)},
            static_cast<int>(bits(28, 4)) - 1,
            static_cast<int>(bits(32, 4)) - 1,
            static_cast<int>(bits(36, 2)) - 1,
            bits(38, 4),
            bits(42, 4),
            static_cast<unsigned long long>(k >> kFlagsShift)};
}

// Starts a new report interval. lastFrameTime is left alone so that the next frame's interval is
// still measured, and the label slots keep their names while their counts go to zero.
void clearReportedCounters() {
    PerfCounters& p = perfCounters();
    p.draws = p.displayLists = p.vertices = p.fastDraws = p.sourceDraws = 0;
    // The frame's draw snapshots restart with the draw count: otherwise the frame that prints the
    // report would never see anything drawn and would lose its post-processing trigger.
    gx::context().projectionFrame.drawsAtFrameBegin = gx::context().projectionFrame.drawsAtPreviousProjection = 0;
    p.perfFrames = 0;
    p.perfTotalMs = 0;
    p.pnMtxMask = 0;
    p.pnMtxMax = 0;
    p.textureUploads = p.displayListBytes = 0;
    gpuTimers().samples = gpuTimers().sceneNs = gpuTimers().blitNs = 0;
    for (auto& v : p.tevStageDraws) v = 0;
    for (auto& e : p.tevTopSingle) e = {};
    for (auto& e : p.tevTopMulti) e = {};
    for (auto& v : p.fastPathDraws) v = 0;
    for (auto& v : p.fastPathVertices) v = 0;
    for (auto& v : p.primitiveDraws) v = 0;
    for (PerfLabelSlot& slot : perfLabels()) slot.draws = slot.vertices = 0;
}

}  // namespace

// Counts one draw in the totals and by primitive. The index order must match the names
// printPerfReport gives the primitiveDraws entries, from 0 for triangles to 6 for quads. An
// unlisted primitive counts only in the totals.
void countSourceDraw(std::uint32_t primitive, std::uint64_t vertices) {
    PerfCounters& p = perfCounters();
    ++p.draws;
    ++p.sourceDraws;
    p.vertices += vertices;
    int kind = -1;
    switch (primitive) {
        case gx::kTriangles:
            kind = 0;
            break;
        case gx::kTriangleStrip:
            kind = 1;
            break;
        case gx::kTriangleFan:
            kind = 2;
            break;
        case gx::kLines:
            kind = 3;
            break;
        case gx::kLineStrip:
            kind = 4;
            break;
        case gx::kPoints:
            kind = 5;
            break;
        case gx::kQuads:
            kind = 6;
            break;
        default:
            break;
    }
    if (kind >= 0) ++p.primitiveDraws[kind];
}

// Preset 0 and any number outside the table follow the window, so the 0.0 at index 0 is never
// read.
float presetAspect(int preset, float windowAspect) {
    return preset >= 1 && preset < kAspectPresets ? kPresetAspects[preset] : windowAspect;
}

// Finds the largest size of the wanted aspect that fits the window, then scales it. In a 1920x1080
// window at scale 1, preset 1 (4:3) is narrower than the window and gives 1440x1080, while preset
// 4 (7:3) is wider and gives 1920x823. windowHeight must not be zero, as it is a divisor;
// beginGlFrame checks for that.
TargetSize fitSceneTarget(int windowWidth, int windowHeight, int preset, float scale, bool consoleLines) {
    const float v = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    const float l = presetAspect(preset, v);
    float w, h;
    // Starts from 480 lines whatever the window size; the scale still applies, so 4:3 at scale 2
    // gives 1280x960.
    if (consoleLines) {
        w = l * kConsoleLines;
        h = kConsoleLines;
    } else if (l >= v) {
        w = static_cast<float>(windowWidth);
        h = static_cast<float>(std::lround(static_cast<float>(windowWidth) / l));
    } else {
        w = static_cast<float>(std::lround(static_cast<float>(windowHeight) * l));
        h = static_cast<float>(windowHeight);
    }
    // Width and height are raised to their minimum separately, so a very small target can differ
    // in shape from the returned aspect.
    const int width = std::max(kMinTargetWidth, static_cast<int>(std::lround(w * scale)));
    const int height = std::max(kMinTargetHeight, static_cast<int>(std::lround(h * scale)));
    return {width, height, l};
}

bool perfStatsSwitch() {
    static const bool on = platform::getEnv("BUDLET_PERF_STATS").has_value();
    return on;
}

// Gives the existing colour and depth objects new storage, so their names stay the same. The old
// picture is lost, so a call with an unchanged size would throw it away for nothing; beginGlFrame
// compares the sizes first.
void resizeSceneTarget(int width, int height, float aspect) {
    SceneTarget& t = sceneTarget();
    t.width = width;
    t.height = height;
    glBindTexture(GL_TEXTURE_2D, t.colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (capabilities().sceneDepthReadable) {
        glBindTexture(GL_TEXTURE_2D, t.depthTexture);
        allocDepthTexture(width, height);
    } else {
        fns().glBindRenderbuffer(GL_RENDERBUFFER, t.depthRenderbuffer);
        fns().glRenderbufferStorage(GL_RENDERBUFFER, useDepthStencil() ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24,
                                    width, height);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // The binds above went straight to GL, so the record of unit 0 is set to match the final
    // unbind.
    boundTextureUnits()[0] = 0;
    std::printf("[PC Port] Internal render resolution: %dx%d (aspect %.3f)\n", width, height, aspect);
}

void beginFrame() {
    if (!gx::worldDrawingOff()) gx::backend().beginFrame();
}

void beginGlFrame() {
    view::resetFrameModes();

    ProjectionFrameState& proj = gx::context().projectionFrame;
    if (projDebugSwitch()) {
        proj.projDebugFrame = ++proj.projDebugCounter % kProjDebugFrames == 0;
        if (proj.projDebugFrame) std::printf("[PC Port] ---- frame ----\n");
    } else {
        proj.projDebugFrame = false;
    }
    proj.projectionCount = 0;
    proj.pendingScene = false;
    ++frameNumber();
    // The draw count runs on across frames, so both snapshots start at its present value. A report
    // printed further down zeroes the count and both snapshots together.
    proj.drawsAtPreviousProjection = perfCounters().draws;
    proj.drawsAtFrameBegin = perfCounters().draws;

    perfStatsOn() = perfStatsSwitch();
    gpuTimers().gpuTimingOn = perfStatsOn() || tickStatsEnabled();
    if (gpuTimers().gpuTimingOn) {
        initTimerQueries();
        if (capabilities().timerQueriesReady) {
            nameTimerSlots();
            // Collected before a report may be printed, so that results that have just become
            // ready count in it.
            readGpuTimers();
        }
    }

    PerfCounters& p = perfCounters();
    const std::int64_t now = nowNs();
    // The first frame has no earlier time to measure from and adds no interval. The first report
    // therefore comes on the 121st frame, and later ones 120 frames apart.
    if (p.lastFrameTime != 0) {
        ++p.perfFrames;
        p.perfTotalMs += static_cast<double>(now - p.lastFrameTime) / kNsPerMs;
    }
    p.lastFrameTime = now;
    if (perfStatsOn() && p.perfFrames >= kReportFrames) printPerfReport();

    // Without a current window the last known size stays in use.
    if (SDL_Window* window = SDL_GL_GetCurrentWindow())
        SDL_GL_GetDrawableSize(window, &drawableWidth(), &drawableHeight());

    // A drawable size of zero is skipped, as fitSceneTarget would divide by it; the framebuffer
    // binding is then left as it was.
    if (capabilities().sceneTargetActive && drawableWidth() > 0 && drawableHeight() > 0) {
        const TargetSize fit = fitSceneTarget(drawableWidth(), drawableHeight(), gx::aspectMode(), renderScale(),
                                              settingsState().consoleResolution);
        // Stored even when the pixel size is unchanged, since two aspects can round to the same
        // size.
        sceneTarget().aspect = fit.aspect;
        if (fit.width != sceneTarget().width || fit.height != sceneTarget().height) {
            resizeSceneTarget(fit.width, fit.height, fit.aspect);
        }
        fns().glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget().framebuffer);
    }

    // Leaving here also skips the scene timer below.
    if (streamBuffer().buffer == 0 || !fns().glBufferData) return;
    // With the world off a frame draws a few quads over nothing: respecifying the whole stream
    // buffer for them costs more than the frame (the driver clears the new storage); the ring
    // respecifies itself when it fills.
    if (!gx::worldDrawingSwitchedOff()) recycleStreamBuffer();

    if (gpuTimers().gpuTimingOn) startSceneTimer();
}

// Counts distinct frames, so that repeated calls for one frame count once: 7, 7, 8 adds two. The
// test for zero lets the first frame count even if its number equals the initial timedFrame.
void gpuTimerBeginFrame(std::uint64_t frame) {
    if (!capabilities().timerQueriesReady) return;
    GpuTimers& t = gpuTimers();
    if (t.timedFrames == 0 || t.timedFrame != frame) {
        t.timedFrame = frame;
        ++t.timedFrames;
    }
    t.frameOpen = true;
}

void gpuTimerEndFrame() { gpuTimers().frameOpen = false; }

// Collects only results that are already available, since asking for an unfinished one would stall
// the CPU. Both queries of a slot must be ready; otherwise the slot stays pending for a later
// call. Clearing the pending flag makes each result count once, however often this runs in a
// frame.
void readGpuTimers() {
    for (GpuTimerSlot& slot : gpuTimers().slots) {
        if (!slot.pending) continue;
        GLint sceneReady = 0, blitReady = 0;
        fns().glGetQueryObjectiv(slot.sceneQuery, GL_QUERY_RESULT_AVAILABLE, &sceneReady);
        fns().glGetQueryObjectiv(slot.blitQuery, GL_QUERY_RESULT_AVAILABLE, &blitReady);
        if (sceneReady != 1 || blitReady != 1) continue;
        GLuint64 scene = 0, blit = 0;
        fns().glGetQueryObjectui64v(slot.sceneQuery, GL_QUERY_RESULT, &scene);
        fns().glGetQueryObjectui64v(slot.blitQuery, GL_QUERY_RESULT, &blit);
        // Cleared before the range test, so a dropped result still frees its slot.
        slot.pending = false;
        if (scene > kMaxTimerNs || blit > kMaxTimerNs) continue;
        gpuTimers().sceneNs += scene;
        gpuTimers().blitNs += blit;
        ++gpuTimers().samples;
        if (tickStatsEnabled()) {
            pushSample(kGpuSceneChannel, static_cast<double>(scene) / kNsPerMs);
            pushSample(kGpuBlitChannel, static_cast<double>(blit) / kNsPerMs);
        }
    }
}

// Prints averages over the interval, then clears its counters. Totals are divided by the number of
// frames, taken as 1 when there are none: 120 frames in 2000 ms print as 60.0 fps and 16.67 ms.
void printPerfReport() {
    PerfCounters& p = perfCounters();
    const double f = p.perfFrames > 0 ? p.perfFrames : 1;
    std::fprintf(stderr,
                 "[PERF] %.1f fps %.2f ms | %.0f draws (%.0f source, %.0f fast) %.0f verts %.0f DL (%.2f MiB) %.2f "
                 "tex uploads/frame\n",
                 p.perfTotalMs > 0 ? f * 1000.0 / p.perfTotalMs : 0.0, p.perfTotalMs / f, perFrame(p.draws, f),
                 perFrame(p.sourceDraws, f), perFrame(p.fastDraws, f), perFrame(p.vertices, f),
                 perFrame(p.displayLists, f), perFrame(p.displayListBytes, f) / kBytesPerMiB,
                 perFrame(p.textureUploads, f));
    std::fprintf(stderr,
                 "[PERF MESH] %zu resident meshes, arena %zu/%zu MB, %u resets; stream ring %zu KB/frame (peak %zu KB "
                 "of %zu MB)\n",
                 residentMeshCount(), meshArena().fillOffset >> 20, kMeshArenaBytes >> 20, meshArena().resets,
                 static_cast<std::size_t>(streamUsageLastFrame() / kBytesPerKiB),
                 static_cast<std::size_t>(streamUsagePeak() / kBytesPerKiB), streamBuffer().capacity >> 20);
    std::fprintf(stderr, "[PERF SHADER] %llu compiled this run, binary cache %s: %u hits, %u stored\n",
                 static_cast<unsigned long long>(shaderStatistics().compiled),
                 programBinaryCache().enabled ? "on" : "off", shaderStatistics().binaryCacheHits,
                 shaderStatistics().binaryCacheStores);
    std::fprintf(stderr, "[PERF TEV] stages");
    for (int i = 0; i < kTevStageCounts; ++i) {
        if (p.tevStageDraws[i] != 0) std::fprintf(stderr, " %d=%.0f", i, perFrame(p.tevStageDraws[i], f));
    }
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, "[PERF DLMTX] %u distinct PNMTXIDX slots, max index %u, mask 0x%016llx\n",
                 static_cast<unsigned>(std::popcount(p.pnMtxMask)), unsigned{p.pnMtxMax},
                 static_cast<unsigned long long>(p.pnMtxMask));
    // GPU times are averaged over the collected samples, not over frames, as some frames may have
    // none.
    if (gpuTimers().samples > 0) {
        const double samples = static_cast<double>(gpuTimers().samples);
        std::fprintf(stderr, "[PERF GPU] scene %.2f ms blit %.2f ms (%llu async samples)\n",
                     static_cast<double>(gpuTimers().sceneNs) / samples / kNsPerMs,
                     static_cast<double>(gpuTimers().blitNs) / samples / kNsPerMs,
                     static_cast<unsigned long long>(gpuTimers().samples));
    } else if (timerFunctionsLoaded()) {
        std::fprintf(stderr, "[PERF GPU] results pending; CPU was not stalled\n");
    } else {
        std::fprintf(stderr, "[PERF GPU] timer queries unavailable on this OpenGL driver\n");
    }
    for (const PerfLabelSlot& slot : perfLabels()) {
        if (slot.name && slot.draws != 0) {
            std::fprintf(stderr, "[PERF ACTOR] %s %.0f draws %.0f verts\n", slot.name, perFrame(slot.draws, f),
                         perFrame(slot.vertices, f));
        }
    }
    std::fprintf(stderr, "[PERF FAST]");
    for (int path = 1; path <= kReportedFastPaths; ++path) {
        if (p.fastPathDraws[path] == 0) continue;
        // Vertices here are per draw, unlike the per-frame figures elsewhere; the skip above keeps
        // the divisor from being zero.
        std::fprintf(stderr, " path%d=%.0f draws/%.2f verts", path, perFrame(p.fastPathDraws[path], f),
                     static_cast<double>(p.fastPathVertices[path]) / static_cast<double>(p.fastPathDraws[path]));
    }
    const auto* prim = p.primitiveDraws;
    std::fprintf(stderr, " | prim tri=%.0f strip=%.0f fan=%.0f lines=%.0f line-strip=%.0f points=%.0f quads=%.0f\n",
                 perFrame(prim[0], f), perFrame(prim[1], f), perFrame(prim[2], f), perFrame(prim[3], f),
                 perFrame(prim[4], f), perFrame(prim[5], f), perFrame(prim[6], f));
    for (int i = 0; i < kTopEntriesPrinted; ++i) {
        TevTopSingle* e = takeLargest(p.tevTopSingle);
        if (!e) break;
        const DecodedKey k = decodeKey(e->signature);
        std::fprintf(stderr,
                     "[PERF TEV1] %.0f draws C=%u,%u,%u,%u A=%u,%u,%u,%u tex=%d tc=%d ras=%d op=%u/%u flags=0x%llx\n",
                     perFrame(e->count, f), k.c[0], k.c[1], k.c[2], k.c[3], k.a[0], k.a[1], k.a[2], k.a[3], k.tex, k.tc,
                     k.ras, k.opColour, k.opAlpha, k.flags);
        // takeLargest only finds the entry, so its count is zeroed here; otherwise the next round
        // would return the same one. The loop thus prints up to four entries, largest count first.
        e->count = 0;
    }
    for (int i = 0; i < kTopEntriesPrinted; ++i) {
        TevTopMulti* e = takeLargest(p.tevTopMulti);
        if (!e) break;
        const DecodedKey k = decodeKey(e->signature);
        std::fprintf(stderr,
                     "[PERF TEVN] %.0f draws stages=%u final C=%u,%u,%u,%u A=%u,%u,%u,%u tex=%d tc=%d ras=%d op=%u/%u "
                     "flags=0x%llx\n",
                     perFrame(e->count, f), unsigned{e->stages}, k.c[0], k.c[1], k.c[2], k.c[3], k.a[0], k.a[1], k.a[2],
                     k.a[3], k.tex, k.tc, k.ras, k.opColour, k.opAlpha, k.flags);
        e->count = 0;
    }
    // Comes last, since the lines above read these counters.
    clearReportedCounters();
}

}  // namespace ambrel::gl
