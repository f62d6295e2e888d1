// Costs of the console-style graphics layer: the recording setters, immediate vertices with GL
// output suppressed, the state key (built from scratch and taken from its cache), batching per
// primitive kind, the uniform value cache, and a scripted frame whose draws, batches and uniform
// writes are reported beside its time. GL work runs in an offscreen context on Mesa's llvmpipe.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/gx/draw_path.h"
#include "game/gx/gl_appliers.h"
#include "game/gx/gl_functions.h"
#include "game/gx/gl_startup.h"
#include "game/gx/gl_suppress.h"
#include "game/gx/gx_state.h"
#include "game/gx/immediate_vertices.h"
#include "game/gx/tev_program.h"
#include "game/gx/ubershader.h"
#include "game/gx/uniform_cache.h"

namespace {

namespace gx = ambrel::gx;
namespace gl = ambrel::gl;

// The renderer in an offscreen context, started once; false when this machine has no GL.
bool rendererReady() {
    static const bool ready = [] {
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        constexpr int kWidth = 320, kHeight = 240;
        SDL_Window* window = SDL_CreateWindow("gx bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window || !SDL_GL_CreateContext(window)) return false;
        gl::initRenderer();
        return true;
    }();
    return ready;
}

void identityMatrices() {
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    gx::loadPositionMatrix(identity, 0);
    gx::loadNormalMatrix(identity, 0);
}

void quad(float x, float y, float size, std::uint8_t shade) {
    gx::beginVertices(gx::kQuads, 0, 4);
    gx::vertexPosition3f(x, y, 0);
    gx::vertexColor4u8(shade, shade, 255, 255);
    gx::vertexTexCoord2f(0, 0);
    gx::vertexPosition3f(x + size, y, 0);
    gx::vertexTexCoord2f(1, 0);
    gx::vertexPosition3f(x + size, y + size, 0);
    gx::vertexTexCoord2f(1, 1);
    gx::vertexPosition3f(x, y + size, 0);
    gx::vertexTexCoord2f(0, 1);
    gx::endVertices();
}

void BM_Setters(benchmark::State& st) {
    gx::resetState();
    const float m[3][4] = {{1, 0, 0, 0.5f}, {0, 1, 0, 0.25f}, {0, 0, 1, 0}};
    std::uint32_t i = 0;
    for (auto _ : st) {
        gx::setTevColorInputs(i & 3, 15, 8, 10, 15);
        gx::setTevColor(1, i);
        gx::setChannelMaterialColor(0, 0xFFFFFFFF - i);
        gx::setTevKonstColorSelect(0, 12 + (i & 3));
        gx::loadPositionMatrix(m, i & 63);
        ++i;
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 5);
}
BENCHMARK(BM_Setters);

void BM_ImmediateVerticesSuppressed(benchmark::State& st) {
    gx::resetState();
    gx::setGlSuppressed(true);
    for (auto _ : st) quad(-0.5f, -0.5f, 1.0f, 128);
    gx::setGlSuppressed(false);
    gx::resetGlSuppression();
    st.SetItemsProcessed(st.iterations() * 4);
}
BENCHMARK(BM_ImmediateVerticesSuppressed);

void BM_StateKeyCold(benchmark::State& st) {
    gx::resetState();
    gx::setTevStageCount(static_cast<std::uint8_t>(st.range(0)));
    gx::setChannelControl(4, 1, 0, 1, 0x0F, 1, 1);
    for (auto _ : st) {
        gx::state_touched();
        benchmark::DoNotOptimize(gl::stateKey());
    }
}
BENCHMARK(BM_StateKeyCold)->Arg(1)->Arg(4)->Arg(16);

// A draw that joins the open batch under an unchanged generation: the key comes from its cache.
void BM_StateKeyCached(benchmark::State& st) {
    if (!rendererReady()) {
        st.SkipWithError("no OpenGL context");
        return;
    }
    gx::resetState();
    identityMatrices();
    int draws = 0;
    for (auto _ : st) {
        gx::beginVertices(gx::kPoints, 0, 1);
        gx::vertexPosition3f(0, 0, 0);
        gx::endVertices();
        if (++draws == 4096) {  // keeps the batch a sensible size
            st.PauseTiming();
            gl::flushBatch();
            draws = 0;
            st.ResumeTiming();
        }
    }
    gl::flushBatch();
}
BENCHMARK(BM_StateKeyCached);

void BM_BatchingPerKind(benchmark::State& st) {
    if (!rendererReady()) {
        st.SkipWithError("no OpenGL context");
        return;
    }
    static constexpr std::uint32_t kKinds[] = {gx::kQuads, gx::kTriangles, gx::kTriangleStrip, gx::kTriangleFan,
                                               gx::kLines, gx::kLineStrip, gx::kPoints};
    static const char* const kNames[] = {"quads", "triangles", "strip", "fan", "lines", "line strip", "points"};
    const std::uint32_t kind = kKinds[st.range(0)];
    st.SetLabel(kNames[st.range(0)]);
    constexpr int kDrawsPerRound = 256;
    constexpr int kVerticesPerDraw = 12;
    gx::resetState();
    identityMatrices();
    const std::uint64_t batchesBefore = gl::drawStats.batchesDrawn;
    for (auto _ : st) {
        for (int d = 0; d < kDrawsPerRound; ++d) {
            gx::beginVertices(kind, 0, kVerticesPerDraw);
            for (int v = 0; v < kVerticesPerDraw; ++v) {
                gx::vertexPosition3f(0.01f * static_cast<float>(v), 0.02f * static_cast<float>(v & 1), 0);
            }
            gx::endVertices();
        }
        gl::flushBatch();
    }
    glFinish();
    st.SetItemsProcessed(st.iterations() * kDrawsPerRound);
    st.counters["batches/round"] = benchmark::Counter(static_cast<double>(gl::drawStats.batchesDrawn - batchesBefore) /
                                                      static_cast<double>(st.iterations()));
}
BENCHMARK(BM_BatchingPerKind)->DenseRange(0, 6);

// A vec4 uniform at a location the cache covers (the driver decides where uniforms go).
std::int32_t cachedVec4Location() {
    for (int slot : {int{gl::kUMaterialColor}, int{gl::kUTevPrev}, int{gl::kUTevReg0}, int{gl::kUAmbColor},
                     int{gl::kUMaterialColor1}}) {
        const std::int32_t l = gl::currentLocations.slot[slot];
        if (l >= 0 && l < gl::kCachedUniformLocations) return l;
    }
    for (int slot = gl::kUTevKonst; slot < gl::kUTevKonst + 16; ++slot) {
        const std::int32_t l = gl::currentLocations.slot[slot];
        if (l >= 0 && l < gl::kCachedUniformLocations) return l;
    }
    return -1;
}

void BM_UniformCache(benchmark::State& st) {
    if (!rendererReady()) {
        st.SkipWithError("no OpenGL context");
        return;
    }
    const bool hit = st.range(0) == 1;
    st.SetLabel(hit ? "hit" : "miss");
    gl::selectTevProgram();
    gl::selectUniformCache(gl::currentProgram);
    const std::int32_t location = cachedVec4Location();
    if (location < 0) {
        st.SkipWithError("no vec4 uniform at a cached location");
        return;
    }
    const std::uint64_t before = gl::uniformGlWrites;
    float v = 0;
    for (auto _ : st) {
        if (!hit) v = v == 0 ? 1.0f : 0.0f;
        gl::setUniform4f(location, v, 0.5f, 0.25f, 1.0f);
    }
    st.counters["GL writes/call"] =
        benchmark::Counter(static_cast<double>(gl::uniformGlWrites - before) / static_cast<double>(st.iterations()));
}
BENCHMARK(BM_UniformCache)->Arg(1)->Arg(0);

// A 2D screen as the game draws one: sprites in runs of equal state, a blend change, a konstant
// tint, one fogged group, a few lines; the counters give its draws, batches and uniform writes.
void scriptedFrame(std::uint64_t& draws, std::uint64_t& batches, std::uint64_t& writes) {
    constexpr int kSprites = 200;
    constexpr int kRun = 10;   // sprites between state changes
    gl::endFrameStatistics();  // starts the frame's counters from zero
    const std::uint64_t b0 = gl::drawStats.batchesDrawn, w0 = gl::uniformGlWrites;
    gx::resetState();
    identityMatrices();
    gx::flushAndClear(true);
    gx::setBlendMode(1, 4, 5, 0);
    for (int i = 0; i < kSprites; ++i) {
        if (i % kRun == 0) gx::setTevColor(1, 0xFF000000u | static_cast<std::uint32_t>(i));
        if (i == kSprites / 2) gx::setBlendMode(1, 4, 1, 0);
        if (i == 3 * kSprites / 4) gx::setFog(2, 100, 500, 1, 1000, 0x808080);
        quad(-1.0f + 0.01f * static_cast<float>(i), -0.5f, 0.1f, static_cast<std::uint8_t>(i));
    }
    gx::setFog(0, 0, 0, 0, 0, 0);
    gx::setTevKonstColorSelect(0, 13);
    gx::beginVertices(gx::kLineStrip, 0, 8);
    for (int v = 0; v < 8; ++v) gx::vertexPosition3f(-0.9f + 0.2f * static_cast<float>(v), 0.8f, 0);
    gx::endVertices();
    gl::flushBatch();
    draws += gl::drawStats.drawsSubmitted;
    batches += gl::drawStats.batchesDrawn - b0;
    writes += gl::uniformGlWrites - w0;
    gl::endFrameStatistics();
    glFinish();
}

void BM_ScriptedFrame(benchmark::State& st) {
    if (!rendererReady()) {
        st.SkipWithError("no OpenGL context");
        return;
    }
    std::uint64_t draws = 0, batches = 0, writes = 0;
    scriptedFrame(draws, batches, writes);  // llvmpipe compiles its pipelines for each new state once
    draws = batches = writes = 0;
    for (auto _ : st) scriptedFrame(draws, batches, writes);
    const auto per = [&](std::uint64_t total) {
        return benchmark::Counter(static_cast<double>(total) / static_cast<double>(st.iterations()));
    };
    st.counters["draws/frame"] = per(draws);
    st.counters["batches/frame"] = per(batches);
    st.counters["uniform writes/frame"] = per(writes);
}
BENCHMARK(BM_ScriptedFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
