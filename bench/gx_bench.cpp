// Costs of the console-style graphics layer: the recording setters, immediate vertices with GL
// output suppressed, the state key (built from scratch and taken from its cache), batching per
// primitive kind, the uniform value cache, a scripted frame whose draws, batches and uniform
// writes are reported beside its time, texel conversion per format and display-list decoding.
// GL work runs in an offscreen context on Mesa's llvmpipe.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/display_list.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/gl_appliers.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/programs/tev_program.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_cache.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/gx/state/readable_memory.h"
#include "game/gx/textures/texel_decode.h"

namespace {

namespace gx = ambrel::gx;
namespace gl = ambrel::gl;

// The renderer in an offscreen context, started once; false when this machine has no GL.
bool rendererReady() {
    // The static lambda runs on the first call and its result is kept, so a failed start is not
    // retried and each GL benchmark then skips itself.
    static const bool ready = [] {
        // The hint is given only when the environment names no driver, so a run can still choose a
        // real one.
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        constexpr int kWidth = 320, kHeight = 240;
        SDL_Window* window = SDL_CreateWindow("gx bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // The context becomes current on the calling thread here, which initRenderer on the next
        // line relies on. Neither handle is kept, and window and context live until the process
        // ends.
        if (!window || !SDL_GL_CreateContext(window)) return false;
        gl::initRenderer();
        return true;
    }();
    return ready;
}

// Loads slot 0 for positions and normals with an identity rotation and a zero fourth column, so
// the benchmarks' small coordinates pass through unchanged.
void identityMatrices() {
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    gx::loadPositionMatrix(identity, 0);
    gx::loadNormalMatrix(identity, 0);
}

// The count given to beginVertices has to match the four positions that follow. They run around
// the outline: (x, y), (x + size, y), (x + size, y + size), (x, y + size). A colour is sent for
// the first vertex only.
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

// Needs no GL context, since it calls setters that record state and never draws.
void BM_Setters(benchmark::State& st) {
    gx::ScopedContext context;
    const float m[3][4] = {{1, 0, 0, 0.5f}, {0, 1, 0, 0.25f}, {0, 0, 1, 0}};
    std::uint32_t i = 0;
    for (auto _ : st) {
        // The counter varies the arguments from pass to pass. Here i & 3 walks through stages 0 to
        // 3, and below the colours take a new value each time.
        gx::setTevColorInputs(i & 3, gx::kColorInZero, gx::kColorInTexture, gx::kColorInRaster, gx::kColorInZero);
        gx::setTevColor(1, i);
        gx::setChannelMaterialColor(0, 0xFFFFFFFF - i);
        gx::setTevKonstColorSelect(0, 12 + (i & 3));
        // The matrix stays the same and the slot moves from 0 to 63, then wraps: i = 64 writes
        // slot 0 again.
        gx::loadPositionMatrix(m, i & 63);
        ++i;
        // Makes the compiler treat memory as read here, so the recorded stores can't be dropped or
        // merged across passes.
        benchmark::ClobberMemory();
    }
    // Five setter calls per pass; change the factor together with the loop body.
    st.SetItemsProcessed(st.iterations() * 5);
}
BENCHMARK(BM_Setters);

// Runs without rendererReady, because suppression is switched on before the first vertex and no GL
// output is wanted.
void BM_ImmediateVerticesSuppressed(benchmark::State& st) {
    gx::ScopedContext context;
    gx::setGlSuppressed(true);
    for (auto _ : st) quad(-0.5f, -0.5f, 1.0f, 128);
    // Suppression is switched off and reset after the loop, so that it can't leak into the
    // benchmarks that run later in this process.
    gx::setGlSuppressed(false);
    gx::resetGlSuppression();
    st.SetItemsProcessed(st.iterations() * 4);
}
BENCHMARK(BM_ImmediateVerticesSuppressed);

// The argument is the TEV stage count, which shows how the cost of the key grows from 1 to 16
// stages.
void BM_StateKeyCold(benchmark::State& st) {
    gx::ScopedContext context;
    gx::setTevStageCount(static_cast<std::uint8_t>(st.range(0)));
    gx::setChannelControl(gx::kChannelColor0Alpha0, 1, gx::kSourceRegister, gx::kSourceVertex, 0x0F, gx::kDiffuseSigned,
                          gx::kAttenuationSpot);
    for (auto _ : st) {
        // Marks the state as changed before each key. Without it, passes after the first would
        // measure the cached key.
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
    gx::ScopedContext context;
    identityMatrices();
    // Draws since the last flush, not the total.
    int draws = 0;
    for (auto _ : st) {
        gx::beginVertices(gx::kPoints, 0, 1);
        gx::vertexPosition3f(0, 0, 0);
        gx::endVertices();
        if (++draws == 4096) {  // keeps the batch a sensible size
            // The flush is kept out of the measured time, so the figure stays the cost of joining
            // a batch and not of drawing one.
            st.PauseTiming();
            gl::flushBatch();
            draws = 0;
            st.ResumeTiming();
        }
    }
    // Up to 4095 points are still waiting when the loop ends; they are drawn here so that the next
    // benchmark starts without an open batch.
    gl::flushBatch();
}
BENCHMARK(BM_StateKeyCached);

void BM_BatchingPerKind(benchmark::State& st) {
    if (!rendererReady()) {
        st.SkipWithError("no OpenGL context");
        return;
    }
    // kKinds and kNames are read with the same index, so their order must agree, and DenseRange(0,
    // 6) has to cover exactly these seven entries.
    static constexpr std::uint32_t kKinds[] = {gx::kQuads, gx::kTriangles, gx::kTriangleStrip, gx::kTriangleFan,
                                               gx::kLines, gx::kLineStrip, gx::kPoints};
    static const char* const kNames[] = {"quads", "triangles", "strip", "fan", "lines", "line strip", "points"};
    const std::uint32_t kind = kKinds[st.range(0)];
    st.SetLabel(kNames[st.range(0)]);
    constexpr int kDrawsPerRound = 256;
    // Twelve divides evenly for each list kind: 3 quads, 4 triangles or 6 lines, with no vertices
    // left over.
    constexpr int kVerticesPerDraw = 12;
    gx::ScopedContext context;
    identityMatrices();
    // The counter keeps running across benchmarks, so the rate below comes from the difference to
    // this value.
    const std::uint64_t batchesBefore = gl::drawStats().batchesDrawn;
    for (auto _ : st) {
        for (int d = 0; d < kDrawsPerRound; ++d) {
            gx::beginVertices(static_cast<gx::Primitive>(kind), 0, kVerticesPerDraw);
            for (int v = 0; v < kVerticesPerDraw; ++v) {
                // y alternates between 0 and 0.02 while x advances, which gives strips a zigzag:
                // (0, 0), (0.01, 0.02), (0.02, 0).
                gx::vertexPosition3f(0.01f * static_cast<float>(v), 0.02f * static_cast<float>(v & 1), 0);
            }
            gx::endVertices();
        }
        // Closes the batch at the end of each round, so no batch spans two rounds and the counter
        // below is a true per-round figure.
        gl::flushBatch();
    }
    // Waits for outstanding GL work after the timed loop, so it doesn't run on into the next
    // benchmark.
    glFinish();
    st.SetItemsProcessed(st.iterations() * kDrawsPerRound);
    // A value of 1 means that all 256 draws of a round shared one batch; 256 means that none were
    // joined.
    st.counters["batches/round"] = benchmark::Counter(
        static_cast<double>(gl::drawStats().batchesDrawn - batchesBefore) / static_cast<double>(st.iterations()));
}
BENCHMARK(BM_BatchingPerKind)->DenseRange(0, 6);

// A vec4 uniform at a location the cache covers (the driver decides where uniforms go).
std::int32_t cachedVec4Location() {
    // Takes the first usable slot in this order. A negative location means the linked program has
    // no such active uniform, and one at or above kCachedUniformLocations lies outside the cache.
    for (int slot : {int{gl::kUMaterialColor}, int{gl::kUTevPrev}, int{gl::kUTevReg0}, int{gl::kUAmbColor},
                     int{gl::kUMaterialColor1}}) {
        const std::int32_t l = gl::currentLocations().slot[slot];
        if (l >= 0 && l < gl::kCachedUniformLocations) return l;
    }
    // Falls back to the sixteen consecutive slots that start at kUTevKonst.
    for (int slot = gl::kUTevKonst; slot < gl::kUTevKonst + 16; ++slot) {
        const std::int32_t l = gl::currentLocations().slot[slot];
        if (l >= 0 && l < gl::kCachedUniformLocations) return l;
    }
    // No slot qualified; the caller tests for a negative result and skips the benchmark.
    return -1;
}

void BM_UniformCache(benchmark::State& st) {
    if (!rendererReady()) {
        st.SkipWithError("no OpenGL context");
        return;
    }
    const bool hit = st.range(0) == 1;
    st.SetLabel(hit ? "hit" : "miss");
    // The program has to be selected first, because the cache and the uniform locations looked up
    // next belong to the current program.
    gl::selectTevProgram();
    gl::selectUniformCache(gl::currentProgram());
    const std::int32_t location = cachedVec4Location();
    if (location < 0) {
        st.SkipWithError("no vec4 uniform at a cached location");
        return;
    }
    const std::uint64_t before = gl::uniformGlWrites();
    float v = 0;
    for (auto _ : st) {
        // A miss flips the value between 1 and 0, so no call repeats the one before. A hit leaves
        // v at 0 and sends the same four numbers every time.
        if (!hit) v = v == 0 ? 1.0f : 0.0f;
        gl::setUniform4f(location, v, 0.5f, 0.25f, 1.0f);
    }
    // Shows whether the cache did its work: close to 0 for repeated values and close to 1 for
    // changing ones.
    st.counters["GL writes/call"] =
        benchmark::Counter(static_cast<double>(gl::uniformGlWrites() - before) / static_cast<double>(st.iterations()));
}
BENCHMARK(BM_UniformCache)->Arg(1)->Arg(0);

// A 2D screen as the game draws one: sprites in runs of equal state, a blend change, a konstant
// tint, one fogged group, a few lines; the counters give its draws, batches and uniform writes.
void scriptedFrame(std::uint64_t& draws, std::uint64_t& batches, std::uint64_t& writes) {
    constexpr int kSprites = 200;
    constexpr int kRun = 10;   // sprites between state changes
    gl::endFrameStatistics();  // starts the frame's counters from zero
    // Batches and uniform writes are measured as differences from these values, while
    // drawsSubmitted is read directly below because the call above reset it.
    const std::uint64_t b0 = gl::drawStats().batchesDrawn, w0 = gl::uniformGlWrites();
    gx::ScopedContext context;
    identityMatrices();
    gx::flushAndClear(true);
    gx::setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
    for (int i = 0; i < kSprites; ++i) {
        // A new colour at i = 0, 10, ... 190, twenty in all. The index sits in the low bits, so
        // each one really differs from the last.
        if (i % kRun == 0) gx::setTevColor(1, 0xFF000000u | static_cast<std::uint32_t>(i));
        // From sprite 100 on, blending is additive (destination factor one). 100 and 150 are both
        // multiples of kRun, so these changes fall on a run boundary and don't split a run.
        if (i == kSprites / 2)
            gx::setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorOne, gx::kLogicClear);
        // Fog covers the last 50 sprites, 150 to 199.
        if (i == 3 * kSprites / 4) gx::setFog(2, 100, 500, 1, 1000, 0x808080);
        // Sprites are 0.1 wide and 0.01 apart, so neighbours overlap heavily. The index stays
        // below 200 and fits the shade byte.
        quad(-1.0f + 0.01f * static_cast<float>(i), -0.5f, 0.1f, static_cast<std::uint8_t>(i));
    }
    // Fog is turned off before the lines, which would otherwise be drawn with it.
    gx::setFog(0, 0, 0, 0, 0, 0);
    gx::setTevKonstColorSelect(0, 13);
    gx::beginVertices(gx::kLineStrip, 0, 8);
    for (int v = 0; v < 8; ++v) gx::vertexPosition3f(-0.9f + 0.2f * static_cast<float>(v), 0.8f, 0);
    gx::endVertices();
    // The last batch is still open here and has to be drawn before the counters are read, or it
    // would be missing from them.
    gl::flushBatch();
    draws += gl::drawStats().drawsSubmitted;
    batches += gl::drawStats().batchesDrawn - b0;
    writes += gl::uniformGlWrites() - w0;
    // Must follow the three reads above, since it resets the frame's draw count.
    gl::endFrameStatistics();
    // Inside the timed frame, so the milliseconds include the rasterising and not just the
    // submission.
    glFinish();
}

void BM_ScriptedFrame(benchmark::State& st) {
    if (!rendererReady()) {
        st.SkipWithError("no OpenGL context");
        return;
    }
    std::uint64_t draws = 0, batches = 0, writes = 0;
    scriptedFrame(draws, batches, writes);  // llvmpipe compiles its pipelines for each new state once
    // The totals of the warm-up frame are dropped, so the averages cover timed frames only.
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

// Conversion of a 256 x 256 image to RGBA8; bytes processed are the encoded bytes.
void BM_TexelDecode(benchmark::State& st) {
    struct Format {
        std::uint32_t id;
        const char* name;
    };
    // Indexed by the benchmark argument; DenseRange(0, 8) must match these nine entries.
    static constexpr Format kFormats[] = {
        {gx::kFormatI4, "I4"},       {gx::kFormatI8, "I8"},         {gx::kFormatIA4, "IA4"},
        {gx::kFormatIA8, "IA8"},     {gx::kFormatRGB565, "RGB565"}, {gx::kFormatRGB5A3, "RGB5A3"},
        {gx::kFormatRGBA8, "RGBA8"}, {gx::kFormatCMPR, "CMPR"},     {gx::kFormatC8, "C8"}};
    const Format f = kFormats[st.range(0)];
    st.SetLabel(f.name);
    constexpr std::uint32_t kSide = 256;
    // The size depends on the format: at 256 x 256, I4 takes 32768 bytes and RGBA8 262144. Compare
    // MB/s between formats with that in mind, as the pixel count is the same.
    const std::size_t bytes = gx::encodedSize(f.id, kSide, kSide);
    std::vector<std::uint8_t> texels(bytes);
    // A fixed seed gives the same texels in every run.
    std::mt19937 random(1);
    for (auto& b : texels) b = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> rgba(std::size_t{kSide} * kSide * 4);
    // 256 entries cover every value an 8-bit index can take, so random texels never point past the
    // palette.
    std::vector<std::uint32_t> palette(256);
    // Repeats the index in all four bytes: 1 gives 0x01010101 and 255 gives 0xFFFFFFFF.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint32_t>(i * 0x01010101u);
    for (auto _ : st) {
        if (gx::isColourIndexed(f.id)) {
            gx::decodeIndexed(f.id, texels.data(), kSide, kSide, palette.data(), palette.size(), rgba.data());
        } else {
            gx::decodeTexels(f.id, texels.data(), kSide, kSide, rgba.data());
        }
        benchmark::DoNotOptimize(rgba.data());
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_TexelDecode)->DenseRange(0, 8);

// A model list of triangle strips with GL output suppressed, so that only parsing and vertex
// decoding are timed: direct position, normal, colour and texture coordinates, or the same
// attributes by 16-bit index into arrays.
void BM_DisplayListDecode(benchmark::State& st) {
    const bool indexed = st.range(0) == 1;
    st.SetLabel(indexed ? "indexed" : "direct");
    constexpr int kStrips = 64, kVerticesPerStrip = 32, kArrayElements = 1024;
    constexpr std::uint8_t kStripCommand = 0x98;  // triangle strip, vertex format 0
    gx::ScopedContext context;
    identityMatrices();
    gx::clearVertexDescriptors();
    // Descriptor kinds: 1 puts the value itself in the list, 3 puts a 16-bit index there.
    const std::uint32_t kind = indexed ? 3 : 1;
    // Position, normal, colour 0 and texture coordinate 0, the same ids that the vertex arrays use
    // below.
    for (std::uint32_t a : {9u, 10u, 11u, 13u})
        gx::setVertexDescriptor(static_cast<gx::Attribute>(a), static_cast<gx::Descriptor>(kind));
    gx::setVertexAttributeFormat(0, gx::kAttrPosition, gx::kPositionXyz, gx::kF32, 0);  // xyz floats
    gx::setVertexAttributeFormat(0, gx::kAttrNormal, gx::kNormalXyz, gx::kS16,
                                 14);  // three signed 16-bit components, 14 fraction bits
    gx::setVertexAttributeFormat(0, gx::kAttrColor0, gx::kColorRgba, gx::kRgba8, 0);  // RGBA8
    gx::setVertexAttributeFormat(0, gx::kAttrTexCoord0, gx::kTexCoordSt, gx::kS16,
                                 8);  // s, t as signed 16-bit, 8 fraction bits
    std::vector<float> positions(kArrayElements * 3, 0.25f);
    // In fixed point, 1 << 13 with 14 fraction bits is 0.5, and 64 with 8 fraction bits is 0.25.
    std::vector<std::int16_t> normals(kArrayElements * 3, 1 << 13), texCoords(kArrayElements * 2, 64);
    std::vector<std::uint8_t> colours(kArrayElements * 4, 200);
    if (indexed) {
        // The last argument is the stride in bytes: three floats, three 16-bit values, four bytes,
        // two 16-bit values. The vectors must stay in place while the list runs, as the arrays
        // point into them.
        gx::setVertexArray(9, positions.data(), 12);
        gx::setVertexArray(10, normals.data(), 6);
        gx::setVertexArray(11, colours.data(), 4);
        gx::setVertexArray(13, texCoords.data(), 4);
    }
    std::vector<std::uint8_t> list;
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        list.insert(list.end(), b, b + n);
    };
    for (int s = 0; s < kStrips; ++s) {
        list.push_back(kStripCommand);
        // The vertex count is two bytes, high byte first: 0 and 32.
        list.push_back(0);
        list.push_back(kVerticesPerStrip);
        for (int v = 0; v < kVerticesPerStrip; ++v) {
            if (indexed) {
                for (int a = 0; a < 4; ++a) {
                    // The 2048 vertices run through the 1024 elements twice: strip 33, vertex 5
                    // gives 1061 % 1024 = 37. All four attributes use the same index, so an
                    // indexed vertex takes 8 bytes.
                    const int index = (s * kVerticesPerStrip + v) % kArrayElements;
                    list.push_back(static_cast<std::uint8_t>(index >> 8));
                    list.push_back(static_cast<std::uint8_t>(index));
                }
                continue;
            }
            const float p[3] = {0.01f * static_cast<float>(v), 0.02f * static_cast<float>(s), 0.5f};
            // 1 << 14 is 1.0 with 14 fraction bits, a unit normal along z.
            const std::int16_t n[3] = {0, 0, 1 << 14};
            const std::uint8_t c[4] = {255, 128, 64, 255};
            const std::int16_t t[2] = {static_cast<std::int16_t>(v), static_cast<std::int16_t>(s)};
            // The attributes must be written in this order, which the decoder expects: position,
            // normal, colour, texture coordinate. A direct vertex takes 12 + 6 + 4 + 4 = 26 bytes.
            put(p, sizeof p);
            put(n, sizeof n);
            put(c, sizeof c);
            put(t, sizeof t);
        }
    }
    gx::setGlSuppressed(true);
    for (auto _ : st) gl::runDisplayList(list.data(), static_cast<std::uint32_t>(list.size()));
    gx::setGlSuppressed(false);
    gx::resetGlSuppression();
    // Clears the array pointers before the vectors they point into are destroyed.
    for (std::uint32_t a : {9u, 10u, 11u, 13u}) gx::setVertexArray(a, nullptr, 0);
    st.SetItemsProcessed(st.iterations() * kStrips * kVerticesPerStrip);  // vertices per second
}
BENCHMARK(BM_DisplayListDecode)->Arg(0)->Arg(1);

}  // namespace

// TEV key build, hash and table lookup for 1, 4 and 16 stages, against a table of that one key.
void BM_TevKeyBuildAndLookup(benchmark::State& bench) {
    gx::ScopedContext context;
    ambrel::gx::context().state.tevStageCount = static_cast<std::uint8_t>(bench.range(0));
    gl::TevProgramEntry entry;
    entry.key = gl::buildTevKey();
    entry.hash = gl::tevKeyHash(entry.key);
    // A copy of the whole table, put back after the loop so that programs already built are found
    // again by later draws.
    const std::vector<gl::TevProgramEntry> saved = gl::tevProgramTable();
    // With a single entry that matches, each lookup succeeds at once, so building and hashing the
    // key make up most of the time.
    gl::tevProgramTable() = {entry};
    for (auto _ : bench) {
        const gl::TevKey key = gl::buildTevKey();
        benchmark::DoNotOptimize(gl::findTevProgram(key, gl::tevKeyHash(key)));
    }
    gl::tevProgramTable() = saved;
}
BENCHMARK(BM_TevKeyBuildAndLookup)->Arg(1)->Arg(4)->Arg(16);

BENCHMARK_MAIN();
