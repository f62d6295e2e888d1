#include "game/world/plug_budl_app.h"

#include <chrono>

#include "game/gx/draw_path.h"
#include "game/gx/frame_replay.h"
#include "game/gx/perf_hooks.h"
#include "src/sysBrisel/bgx_graphics.h"
#include "src/sysBrisel/system.h"

namespace {

// The tick statistics' channels of the application frame.
constexpr int kUpdateChannel = 0;
constexpr int kRenderAllChannel = 1;
constexpr int kDoneRenderChannel = 2;
constexpr int kTickChannel = 3;

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint64_t applicationFrame() {
    return ambrel::gl::applicationFrameNumber != nullptr ? ambrel::gl::applicationFrameNumber() : 0;
}

}  // namespace

// No section exists yet, so a frame updates and draws nothing; it still runs the frame cycle of
// the renderer, so that the frame is begun, recorded, counted and presented.
bool PlugBudlApp::idle() {
    namespace gl = ambrel::gl;
    gsys->resetFrame();
    const bool statistics = gl::tickStatsEnabled();
    const double frameStart = statistics ? nowMs() : 0.0;
    if (statistics) gl::pushSample(kUpdateChannel, nowMs() - frameStart);

    gsys->startFrameRender();
    const double drawStart = statistics ? nowMs() : 0.0;
    gl::beginFrameRecording(applicationFrame());
    if (statistics) gl::pushSample(kRenderAllChannel, nowMs() - drawStart);
    gl::endFrameStatistics();
    gl::endFrameRecording();

    const double doneStart = statistics ? nowMs() : 0.0;
    gsys->busyDrawing = 0;
    if (statistics) {
        const double end = nowMs();
        gl::pushSample(kDoneRenderChannel, end - doneStart);
        gl::pushSample(kTickChannel, end - frameStart);
    }
    if (gsys->renderer != nullptr) gsys->renderer->endFrame();
    return true;
}
