/*
 * Uploads the current GX state to the selected shader program as uniforms and texture bindings,
 * one draw at a time. uploadUniforms drives it: the program is chosen first, because the location
 * table and the uniform cache record both depend on it, and then matrices, material, alpha test,
 * TEV stages, textures, lights, fog and texture generators follow. Most values pass through the
 * cached setters, while the matrix palette and the output tint go straight to GL and are counted
 * by hand. Beside that path sit diagnostics that print or count what was drawn, each limited by a
 * counter or a switch. All of it works on shared context and GL state, so it needs the GL context
 * current on the calling thread.
 */
#include "game/gx/programs/uniform_upload.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "game/gx/backends/backend.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/post_process.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/graphics_options.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/programs/tev_program.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_cache.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/gx/state/texture_map_bindings.h"

namespace ambrel::gl {

namespace {

constexpr float kIdentity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr int kLightsPerChannel = 4;
constexpr std::uint32_t kAttenuationNone = 2;  // GX "no attenuation": the shader skips it
constexpr std::uint32_t kAttenuationSpecular = 0;
constexpr int kSpecularLight = 7;  // the specular light of channel 1 sits in slot 7
constexpr int kRowsPerMatrix = 3;  // vec4 palette rows per matrix
constexpr std::uint64_t kPaletteProgramMix = 0x9e3779b97f4a7c15ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// The steady clock cannot step backwards, so differences between two readings stay non-negative. A
// single reading has no meaning of its own; only differences do.
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Each direct GL call in this code is preceded by one of these, so an added GL call needs its own
// for the backend's count to stay right.
void noteGlCall() { gx::backend().noteGlCall(); }

// Compares the four inputs of a TEV stage in the order a, b, c, d, the same order in which the
// state stores them.
bool inputsAre(const std::uint32_t* in, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return in[0] == a && in[1] == b && in[2] == c && in[3] == d;
}

void setColor4(std::int32_t location, const gx::Color& c) { setUniform4f(location, c.r, c.g, c.b, c.a); }

// Fills the light uniforms of one channel from the slots of its mask; returns how many were taken.
struct LightSlots {
    // Each member is the first of four consecutive location slots, one per light the shader can
    // take. Callers fill the struct by position, so the order of the members matters.
    int pos, color, k, dir, a;
};
// Lights are packed: the set bits of the mask are walked from low to high and written to entries
// 0, 1, 2 and 3 without gaps. Mask 0x92 has bits 1, 4 and 7, so those lights land in entries 0, 1
// and 2 and the result is 3. A fifth set bit is ignored. Entries past the result keep their old
// values, so the caller must upload the count for the shader to know where to stop.
int uploadLights(const LightSlots& slots, std::uint32_t mask, std::uint32_t attenuation) {
    const auto& L = currentLocations().slot;
    int taken = 0;
    for (int i = 0; i < gx::kLightSlots && taken < kLightsPerChannel; ++i) {
        if (!(mask & (1u << i))) continue;
        const gx::LightSlot& light = gx::context().state.lights[i];
        setUniform4f(L[slots.pos + taken], light.position[0], light.position[1], light.position[2], 0);
        setColor4(L[slots.color + taken], light.color);
        // The fourth component is free because there are only three distance coefficients, so it
        // carries the flag that tells whether attenuation applies.
        setUniform4f(L[slots.k + taken], light.k[0], light.k[1], light.k[2], attenuation != kAttenuationNone ? 1 : 0);
        setUniform4f(L[slots.dir + taken], light.direction[0], light.direction[1], light.direction[2], 0);
        setUniform4f(L[slots.a + taken], light.a[0], light.a[1], light.a[2], 0);
        ++taken;
    }
    return taken;
}

void uploadChannel0() {
    const auto& L = currentLocations().slot;
    const gx::Channel& ch = gx::context().state.channels[0];
    // With both controls off there are no lights, and a white ambient leaves the material colour
    // unchanged when it is multiplied in.
    if (!ch.color.enable && !ch.alpha.enable) {
        setUniform1i(L[kUNumLights], 0);
        setUniform4f(L[kUAmbColor], 1, 1, 1, 1);
    } else {
        // The shader gets one light list for this channel, so one control has to supply the mask.
        // Colour wins when both are enabled; the alpha control's mask counts only when colour is
        // off.
        const gx::ChannelControl& lit = ch.color.enable ? ch.color : ch.alpha;
        const int count = uploadLights({kULightPos, kULightColor, kULightK, kULightDir, kULightA}, lit.lightMask,
                                       lit.attenuationFunction);
        setUniform1i(L[kUNumLights], count);
        gx::Color ambient = ch.ambientColor;
        const gx::AmbientBoost& boost = gx::context().state.ambientBoost;
        // The boost applies to channel 0 only and only while it is lit. Each sum is capped at 1,
        // so an ambient of 0.8 with a boost of 0.5 gives 1.0 and not 1.3. Alpha is left alone, and
        // the copy keeps the GX state itself unboosted.
        if (boost.active) {
            ambient.r = std::min(ambient.r + boost.r, 1.0f);
            ambient.g = std::min(ambient.g + boost.g, 1.0f);
            ambient.b = std::min(ambient.b + boost.b, 1.0f);
        }
        setColor4(L[kUAmbColor], ambient);
    }
    setUniform1i(L[kUChan0En], ch.color.enable);
    setUniform1i(L[kUChan0AlphaEn], ch.alpha.enable);
    setUniform1i(L[kUChan0AlphaDiff], static_cast<std::int32_t>(ch.alpha.diffuseFunction));
    setUniform1i(L[kUChan0AttnFn], static_cast<std::int32_t>(ch.color.attenuationFunction));
}

void uploadChannel1() {
    const auto& L = currentLocations().slot;
    const gx::Channel& ch = gx::context().state.channels[1];
    const gx::ChannelControl& c = ch.color;
    int count = 0;
    if (c.enable) {
        count = uploadLights({kULightPos1, kULightColor1, kULightK1, kULightDir1, kULightA1}, c.lightMask,
                             c.attenuationFunction);
        setColor4(L[kUAmbColor1], ch.ambientColor);
    } else {
        // Unlike channel 0, a disabled channel 1 gets a black ambient, so it adds no colour; its
        // light count stays 0.
        setUniform4f(L[kUAmbColor1], 0, 0, 0, 1);
    }
    setUniform1i(L[kUNumLights1], count);
    setUniform1i(L[kUChan1En], c.enable);
    setUniform1i(L[kUChan1AttnFn], static_cast<std::int32_t>(c.attenuationFunction));
    const gx::LightSlot& spec = gx::context().state.lights[kSpecularLight];
    // Four conditions must hold: the channel is on, its attenuation is specular, bit 7 (0x80) is
    // in its mask, and slot 7 has been loaded. Otherwise both uniforms keep whatever the program
    // last received.
    if (c.enable && c.attenuationFunction == kAttenuationSpecular && (c.lightMask & (1u << kSpecularLight)) &&
        spec.loaded) {
        setUniform4f(L[kUSpecHalf1], spec.direction[0], spec.direction[1], spec.direction[2], 0);
        setUniform4f(L[kUSpecAttn1], spec.a[0], spec.a[1], spec.a[2], 0);
    }
}

// Writes the per-stage uniforms for the first stages only. The location slots of each kind are
// consecutive, so stage i is found at base + i; the caller must keep the count within the maximum
// number of TEV stages.
void uploadStages(int stages) {
    const auto& L = currentLocations().slot;
    const gx::State& s = gx::context().state;
    for (int i = 0; i < stages; ++i) {
        const gx::TevStage& st = s.tevStages[i];
        // The constant colour is resolved here on the CPU, so the shader receives one finished
        // colour per stage and needs no selector logic.
        const gx::Color k = konstValue(s, s.konstColorSelect[i], s.konstAlphaSelect[i]);
        setUniform4f(L[kUTevKonst + i], k.r, k.g, k.b, k.a);
        auto in4 = [](const std::uint32_t* v, std::int32_t location) {
            setUniform4i(location, static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                         static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3]));
        };
        in4(st.colorIn, L[kUTevCSel + i]);
        in4(st.alphaIn, L[kUTevASel + i]);
        // A map of -1 tells the shader that the stage samples nothing. It covers both a stage
        // without texturing and a map number outside the texture maps.
        const std::int32_t map =
            (st.textured && st.texMap < gx::kTextureMaps) ? static_cast<std::int32_t>(st.texMap) : -1;
        setUniform4i(L[kUTevTexInfo + i], map, static_cast<std::int32_t>(st.texCoord), 0, 0);
        // The clamp flag shares an integer with the operation code and must stay above it.
        // Operation 1 with clamping becomes 0x101, which the shader can split again with a mask.
        constexpr std::uint32_t kClampBit = 0x100;
        setUniform4i(L[kUTevCOps + i], static_cast<std::int32_t>(st.colorOp | (st.colorClamp ? kClampBit : 0)),
                     static_cast<std::int32_t>(st.colorBias), static_cast<std::int32_t>(st.colorScale),
                     static_cast<std::int32_t>(st.colorOut));
        setUniform4i(L[kUTevAOps + i], static_cast<std::int32_t>(st.alphaOp | (st.alphaClamp ? kClampBit : 0)),
                     static_cast<std::int32_t>(st.alphaBias), static_cast<std::int32_t>(st.alphaScale),
                     static_cast<std::int32_t>(st.alphaOut));
        setUniform4i(L[kUTevChan + i], st.channel, 0, 0, 0);
        setUniform2i(L[kUTevSwapSel + i], static_cast<std::int32_t>(s.rasSwapSelect[i]),
                     static_cast<std::int32_t>(s.texSwapSelect[i]));
    }
}

// Collects the maps the active stages use first, so a map shared by several stages is bound once.
// It then compares each with the recorded binding of its unit and calls GL only on a difference.
// Code that binds a 2D texture elsewhere has to keep boundTextureUnits in step, or a needed bind
// is skipped here.
void bindStageTextures(int stages) {
    bool used[gx::kTextureMaps] = {};
    for (int i = 0; i < stages; ++i) {
        const gx::TevStage& st = gx::context().state.tevStages[i];
        if (st.textured && st.texMap < gx::kTextureMaps) used[st.texMap] = true;
    }
    bool otherUnit = false;
    for (int m = 0; m < gx::kTextureMaps; ++m) {
        if (!used[m]) continue;
        // A map that is used but not loaded gets texture name 0, so the unit does not keep showing
        // a texture from an earlier draw.
        const std::uint32_t name = gx::context().textureMaps.loaded[m] ? gx::context().textureMaps.names[m] : 0;
        if (name == boundTextureUnits()[m]) continue;
        noteGlCall();
        fns().glActiveTexture(GL_TEXTURE0 + m);
        noteGlCall();
        glBindTexture(GL_TEXTURE_2D, name);
        boundTextureUnits()[m] = name;
        if (m != 0) otherUnit = true;
    }
    // Unit 0 is made active again, so that code which binds a texture without choosing a unit hits
    // unit 0. When only unit 0 changed, it is already the active one.
    if (otherUnit) {
        noteGlCall();
        fns().glActiveTexture(GL_TEXTURE0);
    }
}

void uploadTexGens() {
    const auto& L = currentLocations().slot;
    const gx::State& s = gx::context().state;
    for (int i = 0; i < gx::kTexCoordGenerators; ++i) {
        const gx::TexGen& g = s.texGens[i];
        // Mode 0 means no generated coordinate, 1 the position and 2 the normal. The texture sets
        // and earlier results follow as source - 1: set 0 (source 4) is mode 3, set 7 is mode 10,
        // result 0 (source 12) is mode 11 and result 6 is mode 17. Other sources stay at 0.
        int mode = 0;
        if (g.set) {
            enum : std::uint32_t {
                kSrcPosition = 0,
                kSrcNormal = 1,
                kSrcTex0 = 4,
                kSrcTex7 = 11,
                kSrcResult0 = 12,
                kSrcResult6 = 18
            };
            if (g.source == kSrcPosition) {
                mode = 1;
            } else if (g.source == kSrcNormal) {
                mode = 2;
            } else if ((g.source >= kSrcTex0 && g.source <= kSrcTex7) ||
                       (g.source >= kSrcResult0 && g.source <= kSrcResult6)) {
                mode = static_cast<int>(g.source) - 1;
            }
        }
        setUniform1i(L[kUTcMode + i], mode);
        // Without a mode the matrix is not read, so its upload is saved and the old value stays in
        // the program.
        if (mode == 0) continue;
        // A matrix number past the last row would read outside the table; it uses row 0 instead.
        const std::uint32_t row = g.matrix < gx::kMatrixRows ? g.matrix : 0;
        setUniformMatrix4(L[kUTcMtx + i], s.textureMatrices[row]);
    }
}

// The pipeline traces of 5- and 7-stage draws: a label slot's two trace counters allow four each.
constexpr int kTracedStageCounts[2] = {5, 7};
constexpr std::uint8_t kTracesPerStageCount = 4;
constexpr float kMinClipW = 1e-8f;  // vertices this close to the eye plane have no NDC position
constexpr float kEmptyBox = 1e30f;  // the box of no vertices: minimum 1e30, maximum -1e30

// Starts inverted, so the first point added sets both the minimum and the maximum. A box that
// never gets a point keeps its minimum above its maximum and has a negative width.
struct Box {
    float x0 = kEmptyBox, y0 = kEmptyBox, x1 = -kEmptyBox, y1 = -kEmptyBox;
    void add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// The list's positions through the current position matrix (identity when pre-transformed) and
// the projection, in normalised device coordinates.
Box ndcBox(const gx::ImmediateInput& in) {
    const float* m =
        in.preTransformed ? kIdentity4 : gx::context().state.positionMatrices[gx::context().state.currentMatrix];
    const float* p = gx::context().projectionMatrix;
    Box box;
    for (const gx::ImmediateVertex& v : in.vertices) {
        float view[4];
        for (int r = 0; r < 4; ++r) {
            // Matrices are column-major: row r of column c is at c * 4 + r. The position has an
            // implied w of 1, which is why the last column is added without a factor.
            view[r] = m[r] * v.position[0] + m[4 + r] * v.position[1] + m[8 + r] * v.position[2] + m[12 + r];
        }
        float clip[4];
        for (int r = 0; r < 4; ++r) {
            clip[r] = p[r] * view[0] + p[4 + r] * view[1] + p[8 + r] * view[2] + p[12 + r] * view[3];
        }
        if (std::fabs(clip[3]) <= kMinClipW) continue;
        box.add(clip[0] / clip[3], clip[1] / clip[3]);
    }
    return box;
}

// Prints up to four traces for each perf label and traced stage count, so a draw repeated every
// frame does not flood the log. The first trace also prints the TEV registers and the setup of all
// stages; every trace prints the vertex count, the screen box and the texture coordinate ranges.
void traceTevPipeline(int stages) {
    // The label indexes the slot table below, so a value outside the table, including a negative
    // one, ends the trace here.
    if (currentPerfLabel() < 0 || currentPerfLabel() >= kPerfLabelSlots) return;
    int which = -1;
    for (int i = 0; i < 2; ++i) {
        if (stages == kTracedStageCounts[i]) which = i;
    }
    if (which < 0) return;
    PerfLabelSlot& label = perfLabels()[currentPerfLabel()];
    std::uint8_t& traces = label.traceFlags[which];
    if (traces >= kTracesPerStageCount) return;
    const unsigned trace = traces++;
    const char* name = label.name ? label.name : "";
    const unsigned count = static_cast<unsigned>(stages);
    const gx::State& s = gx::context().state;
    auto i32 = [](std::uint32_t v) { return static_cast<int>(v); };

    if (trace == 0) {
        std::fprintf(stderr, "[PERF TEVPIPE%u %s] regs", count, name);
        for (int r = 0; r < gx::kTevRegisters; ++r) {
            const gx::Color& c = s.tevColors[r];
            std::fprintf(stderr, " r%d=(%.3f,%.3f,%.3f,%.3f)", r, c.r, c.g, c.b, c.a);
        }
        std::fprintf(stderr, "\n");
        for (int i = 0; i < stages; ++i) {
            const gx::TevStage& t = s.tevStages[i];
            std::fprintf(stderr,
                         "[PERF TEVPIPE%u %s] s%u C=%d,%d,%d,%d->%d A=%d,%d,%d,%d->%d tex=%d/%d/%d ras=%d op=%d/%d "
                         "bias=%d/%d scale=%d/%d clamp=%d/%d\n",
                         count, name, static_cast<unsigned>(i), i32(t.colorIn[0]), i32(t.colorIn[1]), i32(t.colorIn[2]),
                         i32(t.colorIn[3]), i32(t.colorOut), i32(t.alphaIn[0]), i32(t.alphaIn[1]), i32(t.alphaIn[2]),
                         i32(t.alphaIn[3]), i32(t.alphaOut), t.textured, i32(t.texMap), i32(t.texCoord), t.channel,
                         i32(t.colorOp), i32(t.alphaOp), i32(t.colorBias), i32(t.alphaBias), i32(t.colorScale),
                         i32(t.alphaScale), t.colorClamp, t.alphaClamp);
        }
    }

    const gx::ImmediateInput& in = gx::context().immediate;
    const Box box = ndcBox(in);
    std::fprintf(stderr, "[PERF TEVGEOM%u %s #%u] verts=%zu ndc=(%.3f,%.3f)-(%.3f,%.3f)", count, name, trace,
                 in.vertices.size(), box.x0, box.y0, box.x1, box.y1);
    constexpr std::uint32_t kVertexCoordSets = 4;  // the vertex record carries sets 0..3
    bool shown[kVertexCoordSets] = {};
    for (int i = 0; i < stages; ++i) {
        const gx::TevStage& t = s.tevStages[i];
        // Stages often share a coordinate set, so each set is printed once. A set number past 3
        // has no data in the vertex record and must not be used as an index.
        if (!t.textured || t.texCoord >= kVertexCoordSets || shown[t.texCoord]) continue;
        shown[t.texCoord] = true;
        Box uv;
        for (const gx::ImmediateVertex& v : in.vertices) uv.add(v.texCoord[t.texCoord][0], v.texCoord[t.texCoord][1]);
        std::fprintf(stderr, " uv%d=(%.3f,%.3f)-(%.3f,%.3f)", i32(t.texCoord), uv.x0, uv.y0, uv.x1, uv.y1);
    }
    std::fprintf(stderr, "\n");
}

// Linear probing from the start slot: an empty slot or the wanted entry's own; null when full.
template <typename Entry>
Entry* findTopSlot(Entry* table, std::uint64_t start, const Entry& wanted, bool (*same)(const Entry&, const Entry&)) {
    for (int probe = 0; probe < kTevTopEntries; ++probe) {
        Entry& e = table[(start + probe) % kTevTopEntries];
        // An empty slot ends the search, since an entry stored earlier with this start would have
        // been put there. That holds only as long as entries are not removed one by one.
        if (e.count == 0 || same(e, wanted)) return &e;
    }
    return nullptr;
}

// Counts how often each TEV setup is drawn, in two tables: single-stage draws by their stage,
// longer ones by their last stage together with the stage count. When a table is full, a setup not
// yet in it goes uncounted, while those already stored keep counting.
void recordTevSummary(int stages) {
    const gx::State& s = gx::context().state;
    const int n = stages;
    if (n == 1) {
        const std::uint64_t sig = tevSignature(s.tevStages[0]);
        // The mask keeps only the low bits, which hold the colour inputs, so higher fields are
        // folded down first; otherwise stages differing only in operation or scale would start at
        // the same slot. Masking with the size minus one reaches every slot only if the size is a
        // power of two.
        const std::uint64_t start = (sig ^ (sig >> 33) ^ (sig >> 17)) & (kTevTopEntries - 1);
        TevTopSingle wanted{sig, 0};
        auto same = +[](const TevTopSingle& a, const TevTopSingle& b) { return a.signature == b.signature; };
        if (TevTopSingle* e = findTopSlot(perfCounters().tevTopSingle, start, wanted, same)) {
            // A slot with count 0 may hold any old key, so the key is written before the count
            // makes the slot valid.
            if (e->count == 0) e->signature = sig;
            ++e->count;
        }
    } else if (n >= 2) {
        const std::uint64_t sig = tevSignature(s.tevStages[n - 1]);
        const std::uint64_t start =
            (sig ^ (sig >> 33) ^ (sig >> 17) ^ static_cast<std::uint64_t>(n)) & (kTevTopEntries - 1);
        TevTopMulti wanted{sig, 0, static_cast<std::uint8_t>(n)};
        auto same = +[](const TevTopMulti& a, const TevTopMulti& b) {
            return a.signature == b.signature && a.stages == b.stages;
        };
        if (TevTopMulti* e = findTopSlot(perfCounters().tevTopMulti, start, wanted, same)) {
            if (e->count == 0) {
                e->signature = sig;
                e->stages = static_cast<std::uint8_t>(n);
            }
            ++e->count;
        }
    }
}

}  // namespace

// Recognises single-stage setups simple enough for a shortcut in the shader. A stage computes d +
// (1 - c) * a + c * b, so an input as a or d with the rest zero passes through unchanged. Kind 1
// is the texture alone, kind 2 the rasterised colour alone, and kind 3 (b texture, c rasterised)
// their product. Anything else gives 0, the general path. The result also indexes the fast-path
// counters, so a new kind needs room there.
int fastPathKind(const gx::State& s) {
    if (s.tevStageCount != 1) return 0;
    const gx::TevStage& st = s.tevStages[0];
    const bool plain = st.colorOp == 0 && st.alphaOp == 0 && st.colorBias == 0 && st.alphaBias == 0 &&
                       st.colorScale == 0 && st.alphaScale == 0 && st.colorOut == 0 && st.alphaOut == 0 &&
                       s.rasSwapSelect[0] == 0 && s.texSwapSelect[0] == 0;
    if (!plain) return 0;
    // Input codes: colour 8 texture, 10 rasterised, 15 zero; alpha 4 texture, 5 rasterised, 7 zero.
    const std::uint32_t* c = st.colorIn;
    const std::uint32_t* a = st.alphaIn;
    // The shortcut is limited to map 0 with coordinate set 0; a stage that samples any other pair
    // takes the general path.
    const bool mapZero = st.textured && st.texMap == 0 && st.texCoord == 0;
    if (mapZero && (inputsAre(c, 8, 15, 15, 15) || inputsAre(c, 15, 15, 15, 8)) &&
        (inputsAre(a, 4, 7, 7, 7) || inputsAre(a, 7, 7, 7, 4))) {
        return 1;
    }
    if (!st.textured && ((inputsAre(c, 10, 15, 15, 15) && inputsAre(a, 5, 7, 7, 7)) ||
                         (inputsAre(c, 15, 15, 15, 10) && inputsAre(a, 7, 7, 7, 5)))) {
        return 2;
    }
    if (mapZero && inputsAre(c, 15, 8, 10, 15) && inputsAre(a, 7, 4, 5, 7)) return 3;
    return 0;
}

// Resolves a stage's constant colour and alpha selectors to one colour. Colour selectors 0..7 are
// fractions, 12..15 take the RGB of a whole constant register, and 16..31 spread one component
// over all three channels. Alpha has no whole-register form, so 12..15 leave it at 1, as do the
// numbers that match no range.
gx::Color konstValue(const gx::State& s, std::uint32_t colorSelector, std::uint32_t alphaSelector) {
    // Selectors 0..7 give these fractions of one.
    static constexpr float kFractions[8] = {1.0f, 0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f};
    constexpr std::int32_t kLastFraction = 7, kFirstColor = 12, kLastColor = 15, kFirstComponent = 16,
                           kLastComponent = 31;
    // The low two bits pick the register and the next two the component. Selector 22 gives (22 -
    // 16) >> 2 = 1 and 22 & 3 = 2, which is green of constant register 2.
    auto component = [&](std::int32_t sel) {
        const gx::Color& k = s.konstColors[sel & 3];
        switch ((sel - kFirstComponent) >> 2) {
            case 0:
                return k.r;
            case 1:
                return k.g;
            case 2:
                return k.b;
            default:
                return k.a;
        }
    };
    gx::Color out{1, 1, 1, 1};
    const auto cs = static_cast<std::int32_t>(colorSelector);
    if (cs >= 0 && cs <= kLastFraction) {
        out.r = out.g = out.b = kFractions[cs];
    } else if (cs >= kFirstColor && cs <= kLastColor) {
        const gx::Color& k = s.konstColors[cs - kFirstColor];
        out.r = k.r;
        out.g = k.g;
        out.b = k.b;
    } else if (cs >= kFirstComponent && cs <= kLastComponent) {
        out.r = out.g = out.b = component(cs);
    }
    const auto as = static_cast<std::int32_t>(alphaSelector);
    if (as >= 0 && as <= kLastFraction) {
        out.a = kFractions[as];
    } else if (as >= kFirstComponent && as <= kLastComponent) {
        out.a = component(as);
    }
    return out;
}

// Packs a stage's setup into bits 0..59 so that two stages can be compared as one integer. Each
// field is masked to its width, so a large value cannot spill into its neighbour. Swap selections
// and constant colour selectors are not included, so stages that differ only there count as the
// same.
std::uint64_t tevSignature(const gx::TevStage& st) {
    auto u = [](std::uint64_t v, std::uint64_t mask, int shift) { return (v & mask) << shift; };
    std::uint64_t sig = 0;
    // Colour inputs 15, 8, 10, 15 become 0xFA8F, lowest input first. Alpha inputs need only three
    // bits each: 7, 4, 5, 7 become 0xF67, placed from bit 16.
    for (int i = 0; i < 4; ++i) sig |= u(st.colorIn[i], 15, 4 * i);
    for (int i = 0; i < 4; ++i) sig |= u(st.alphaIn[i], 7, 16 + 3 * i);
    // Adding one makes room for "none": a map number of 0xFF becomes 0x100 and is masked to 0,
    // while map 0 is stored as 1.
    sig |= u(st.texMap + 1u, 15, 28);
    sig |= u(st.texCoord + 1u, 15, 32);
    sig |= u(static_cast<std::uint64_t>(st.channel + 1), 3, 36);
    sig |= u(st.colorOp, 15, 38);
    sig |= u(st.alphaOp, 15, 42);
    sig |= u(st.colorBias, 3, 46);
    sig |= u(st.alphaBias, 3, 48);
    sig |= u(st.colorScale, 3, 50);
    sig |= u(st.alphaScale, 3, 52);
    sig |= u(st.colorClamp != 0, 1, 54);
    sig |= u(st.alphaClamp != 0, 1, 55);
    sig |= u(st.colorOut, 3, 56);
    sig |= u(st.alphaOut, 3, 58);
    return sig;
}

// Uploads the position and normal matrices for draws whose vertices choose their own matrix. Each
// matrix takes three vec4 rows, so palette entry 2 fills rows 6..8. The arrays bypass the uniform
// cache, so a hash of what was last sent decides whether the upload can be skipped.
void uploadMatrixPalette(int paletteSize) {
    const auto& L = currentLocations().slot;
    const std::int32_t posLoc = L[kUPosPalette], nrmLoc = L[kUNrmPalette];
    // A program that uses neither palette returns before the hash is touched, so the record of the
    // last real upload survives.
    if (posLoc < 0 && nrmLoc < 0) return;
    const int count = std::clamp(paletteSize, 1, gx::kMaxPaletteSize);
    const gx::State& s = gx::context().state;
    // The hash covers the cache generation, the program, the count and the matrix versions, not
    // the matrix contents. A changed matrix is therefore noticed only if the version at its first
    // row (3 * k) changed too. The program belongs in it because uniform values are kept per
    // program, and the generation makes an invalidated cache send the palette again. Only the
    // latest upload is remembered, so two programs drawn in turn upload each time.
    std::uint64_t h = (std::uint64_t{uniformCacheGeneration()} << 32) ^ (currentProgram() * kPaletteProgramMix) ^
                      static_cast<std::uint64_t>(count);
    for (int k = 0; k < count; ++k) {
        const int slot = 3 * k;
        h = (h ^ s.normalMatrixVersions[slot] ^ (static_cast<std::uint64_t>(k) << 56) ^
             (std::uint64_t{s.positionMatrixVersions[slot]} << 20)) *
            kFnvPrime;
    }
    if (h == paletteSkip().hash && paletteSkip().size >= count) return;
    paletteSkip() = {h, count};

    float position[gx::kMaxPaletteSize * kRowsPerMatrix][4];
    float normal[gx::kMaxPaletteSize * kRowsPerMatrix][4];
    for (int k = 0; k < count; ++k) {
        const float* p = s.positionMatrices[3 * k];  // column-major 4x4
        const float* n = s.normalMatrices[3 * k];    // column-major 3x3
        for (int r = 0; r < 3; ++r) {
            // Turns the column-major storage into rows. The fourth row of the position matrix is
            // not sent, so the palette can express affine transforms only.
            for (int c = 0; c < 4; ++c) position[3 * k + r][c] = p[c * 4 + r];
            for (int c = 0; c < 3; ++c) normal[3 * k + r][c] = n[c * 3 + r];
            // The normal matrix is 3x3, so the fourth component is padding; it is set because the
            // local array starts uninitialised and is sent whole.
            normal[3 * k + r][3] = 0;
        }
    }
    const GLsizei rows = 3 * count;
    if (posLoc >= 0) {
        noteGlCall();
        fns().glUniform4fv(posLoc, rows, &position[0][0]);
        ++uniformGlWrites();
    }
    if (nrmLoc >= 0) {
        noteGlCall();
        fns().glUniform4fv(nrmLoc, rows, &normal[0][0]);
        ++uniformGlWrites();
    }
}

// When timed is set, startMs must come from the same steady clock in milliseconds, since the
// program time is the difference from it. That time includes whatever the caller did after taking
// startMs.
void uploadUniforms(bool timed, double startMs) {
    selectTevProgram();
    // After a program was used outside the cache, the shared record is current. Going back to the
    // program's own record makes its earlier cached values usable again. Program 0 has no record
    // of its own.
    if (sharedUniformRecordCurrent() && currentProgram() != 0) selectUniformCache(currentProgram());
    if (timed) drawStats().programMs += nowMs() - startMs;
    if (gx::context().fileSelectHeartbeat && view::fileSelectDebugOn()) traceFileSelectDraw();

    const auto& L = currentLocations().slot;
    const gx::State& s = gx::context().state;
    const gx::ImmediateInput& in = gx::context().immediate;

    setUniformMatrix4(L[kUProjMtx], gx::context().projectionMatrix);
    // Pre-transformed vertices were already multiplied by their matrix, so the identity keeps them
    // from being transformed twice. The normal matrix further down follows the same rule.
    setUniformMatrix4(L[kUPosMtx], in.preTransformed ? kIdentity4 : s.positionMatrices[s.currentMatrix]);
    setUniform1i(L[kUUsePalette], in.perVertexMatrix ? 1 : 0);
    if (in.perVertexMatrix) uploadMatrixPalette(in.paletteSize);

    const gx::Channel& ch0 = s.channels[0];
    setColor4(L[kUMaterialColor], ch0.materialColor);
    setUniform1i(L[kUUseMaterialRgb], ch0.color.materialSource == 0 ? 1 : 0);
    setUniform1i(L[kUUseMaterialAlpha], ch0.alpha.materialSource == 0 ? 1 : 0);

    setUniform1i(L[kUAlphaComp0], static_cast<std::int32_t>(s.alphaComp0));
    setUniform1i(L[kUAlphaComp1], static_cast<std::int32_t>(s.alphaComp1));
    setUniform1i(L[kUAlphaOp], static_cast<std::int32_t>(s.alphaOp));
    setUniform1f(L[kUAlphaRef0], s.alphaRef0);
    setUniform1f(L[kUAlphaRef1], s.alphaRef1);

    // The cache has no setter for three floats, so the tests and counts the setters would do are
    // written out here: the negative location check, the GL call note and the write count.
    if (L[kUOutTint] >= 0) {
        noteGlCall();
        fns().glUniform3f(L[kUOutTint], s.outputTint[0], s.outputTint[1], s.outputTint[2]);
        ++uniformGlWrites();
    }
    setUniform1i(L[kUPerPixel], perPixelLighting() ? 1 : 0);

    // The TEV colours start with the previous-stage register, so registers 0 to 2 sit at index 1
    // to 3.
    setColor4(L[kUTevPrev], s.tevColors[0]);
    setColor4(L[kUTevReg0], s.tevColors[1]);
    setColor4(L[kUTevReg1], s.tevColors[2]);
    setColor4(L[kUTevReg2], s.tevColors[3]);
    for (int i = 0; i < gx::kKonstColors; ++i) setColor4(L[kUKonst0 + i], s.konstColors[i]);

    // The limit protects the stage arrays, the location slots and the per-stage-count statistics,
    // which are all indexed with this number.
    const int stages = std::min<int>(s.tevStageCount, gx::kMaxTevStages);
    setUniform1i(L[kUNumStages], stages);
    const int fast = fastPathKind(s);
    setUniform1i(L[kUFastPath], fast);
    if (fast > 0) {
        ++perfCounters().fastDraws;
        ++perfCounters().fastPathDraws[fast];
        perfCounters().fastPathVertices[fast] += in.vertices.size();
    }
    setUniform1f(L[kULodBias], gx::context().projectionIsPerspective ? 0.0f : -1.0f);  // 2D sampling one level sharper

    if (perfStatsOn()) {
        ++perfCounters().tevStageDraws[stages];
        traceTevPipeline(stages);
        recordTevSummary(stages);
    }

    uploadStages(stages);
    for (int t = 0; t < gx::kSwapTables; ++t) {
        const std::uint32_t* table = s.swapTables[t];
        setUniform4i(L[kUTevSwapTable + t], static_cast<std::int32_t>(table[0]), static_cast<std::int32_t>(table[1]),
                     static_cast<std::int32_t>(table[2]), static_cast<std::int32_t>(table[3]));
    }

    const double bindStart = timed ? nowMs() : 0;
    bindStageTextures(stages);
    if (timed) drawStats().textureBindMs += nowMs() - bindStart;

    const std::uint32_t normalRow = s.currentMatrix < gx::kMatrixRows ? s.currentMatrix : 0;
    setUniformMatrix3(L[kUNrmMtx], in.preTransformed ? kIdentity3 : s.normalMatrices[normalRow]);

    // The shadow light is looked for only while the frame has no valid one, and only in lit
    // perspective draws made before post-processing, which leaves out flat 2D drawing.
    if (gx::context().projectionIsPerspective && !gx::context().postDoneThisFrame && !shadowFrame().lightValid &&
        s.channels[0].color.enable) {
        updateShadowLight();
    }
    uploadChannel0();
    uploadChannel1();

    const gx::Channel& ch1 = s.channels[1];
    setColor4(L[kUMaterialColor1], ch1.materialColor);
    setUniform4f(L[kUFogParams], s.fogStart, s.fogEnd, s.fogNear, s.fogFar);
    setUniform4f(L[kUFogColour], s.fogColor[0], s.fogColor[1], s.fogColor[2], 1.0f);
    setUniform1i(L[kUUseMaterialRgb1], ch1.color.materialSource == 0 ? 1 : 0);

    uploadTexGens();
}

namespace {

// A GX colour register component as a byte, rounded.
int registerByte(float v) { return static_cast<int>(v * 255.0f + 0.5f); }

GLint glInteger(GLenum name) {
    // GL leaves the variable untouched when a query fails, so a failed query reads as 0.
    GLint v = 0;
    noteGlCall();
    glGetIntegerv(name, &v);
    return v;
}

bool glEnabled(GLenum capability) {
    noteGlCall();
    return glIsEnabled(capability) == GL_TRUE;
}

}  // namespace

// Prints each distinct draw setup once, up to a fixed number, and separately a limited number of
// wide quads near the screen's sides. It reads blend state back from GL, which can stall the
// driver, so it belongs in debug runs only.
void traceFileSelectDraw() {
    FileSelectTraces& t = fileSelectTraces();
    const gx::State& s = gx::context().state;
    const gx::ImmediateInput& in = gx::context().immediate;
    const bool blend = glEnabled(GL_BLEND);
    const GLint source = glInteger(GL_BLEND_SRC_RGB), destination = glInteger(GL_BLEND_DST_RGB);
    const gx::Color& c0 = s.tevColors[1];  // GX registers 0 and 1
    const gx::Color& c1 = s.tevColors[2];
    const std::uint32_t* colorIn = s.tevStages[0].colorIn;
    const std::uint32_t* alphaIn = s.tevStages[0].alphaIn;
    // From the top: blend flag, red of register 1, destination factor, source factor, then four
    // bits for each colour input. Blending on, red 255, factors 0x0303 and 0x0302 and inputs 15,
    // 8, 10, 15 give 0x01FF03030302FA8F. Alpha inputs and other colours are printed but not part
    // of the key, so a draw that differs only there is not printed again.
    std::uint64_t signature = std::uint64_t{blend} << 56 | std::uint64_t(registerByte(c1.r) & 0xFF) << 48 |
                              std::uint64_t(destination & 0xFFFF) << 32 | std::uint64_t(source & 0xFFFF) << 16;
    for (int i = 0; i < 4; ++i) signature |= std::uint64_t(colorIn[i] & 0xF) << (4 * i);
    const bool known =
        std::find(t.signatures, t.signatures + t.signatureCount, signature) != t.signatures + t.signatureCount;
    if (!known && t.signatureCount < kFileSelectDrawSignatures) {
        t.signatures[t.signatureCount++] = signature;
        auto i32 = [](std::uint32_t v) { return static_cast<int>(v); };
        std::printf(
            "[PC Port] FILESEL draw: blend=%d src=%s dst=%s tevC=(%d,%d,%d,%d) tevA=(%d,%d,%d,%d) C0=(%d,%d,%d,%d) "
            "C1=(%d,%d,%d,%d) fog=%d prog=%u verts=%zu\n",
            blend, blendFactorName(source), blendFactorName(destination), i32(colorIn[0]), i32(colorIn[1]),
            i32(colorIn[2]), i32(colorIn[3]), i32(alphaIn[0]), i32(alphaIn[1]), i32(alphaIn[2]), i32(alphaIn[3]),
            registerByte(c0.r), registerByte(c0.g), registerByte(c0.b), registerByte(c0.a), registerByte(c1.r),
            registerByte(c1.g), registerByte(c1.b), registerByte(c1.a), s.fogActive && fogAllowed(), currentProgram(),
            in.vertices.size());
    }
    // An empty list is left out because its box stays inverted and describes no quad.
    if (t.quadLines >= kFileSelectQuadLines || in.vertices.empty()) return;
    // The wide quads that reach the screen's sides.
    constexpr float kSideReach = 0.7f, kMinSpan = 0.15f;
    const Box box = ndcBox(in);
    const float span = box.x1 - box.x0;
    // A quad from -1.0 to -0.9 reaches the side but spans only 0.1 and is skipped; one from -1.0
    // to 1.0 is printed.
    if ((box.x0 < -kSideReach || box.x1 > kSideReach) && span > kMinSpan) {
        ++t.quadLines;
        std::printf("[PC Port] FILESEL quad: ndc=(%.2f,%.2f)-(%.2f,%.2f) spanX=%.2f C1=(%d,%d,%d) dst=%s\n", box.x0,
                    box.y0, box.x1, box.y1, span, registerByte(c1.r), registerByte(c1.g), registerByte(c1.b),
                    blendFactorName(destination));
    }
}

namespace {
bool fileSelectProbeFrame() { return view::fileSelectDebugOn() && gx::context().fileSelectHeartbeat; }
}  // namespace

void traceFileSelectCamera(float aspect, int screenWidth, int screenHeight) {
    if (!fileSelectProbeFrame()) return;
    std::printf("[PC Port] FILESEL fxCam: aspect=%.3f screen=%dx%d (4:3 would be 1.333) winAspect=%.3f\n", aspect,
                screenWidth, screenHeight, view::aspectRatio());
    std::fflush(stdout);
}

void setFileSelectBlendTrace(bool on) { fileSelectTraces().blendTraceOn = on; }

// Prints each combination of the three bytes once. The size is not part of the key, so the line
// shows the size of the first occurrence only.
void traceFileSelectBlend(std::uint8_t blendMode, std::uint8_t depthMode, std::uint8_t blendByte, float size) {
    FileSelectTraces& t = fileSelectTraces();
    if (!t.blendTraceOn || !fileSelectProbeFrame()) return;
    // The bytes are widened before shifting and do not overlap: 0x54, 0x17 and 0x02 give 0x021754.
    // The printed source factor is the low four bits of the blend byte, here 4, and the
    // destination the high four, here 5.
    const std::uint32_t combo =
        std::uint32_t{blendMode} | std::uint32_t{depthMode} << 8 | std::uint32_t{blendByte} << 16;
    if (std::find(t.blendCombos, t.blendCombos + t.blendComboCount, combo) != t.blendCombos + t.blendComboCount) return;
    if (t.blendComboCount >= kFileSelectBlendLines) return;
    t.blendCombos[t.blendComboCount++] = combo;
    std::printf("[PC Port] FILESEL pcr: blendFactor=0x%02x zMode=0x%02x tevMode=%u scale=%.2f (src=%u dst=%u)\n",
                blendMode, depthMode, unsigned{blendByte}, size, static_cast<unsigned>(blendMode) & 0xFu,
                static_cast<unsigned>(blendMode) >> 4u);
    std::fflush(stdout);
}

// Prints GL state and a few pixels of a framebuffer; 0 stands for the scene target. Sample points
// are computed from the scene target's size, so a framebuffer passed in has to be at least that
// large. On return the scene target is bound, whatever was bound before.
void probeFileSelectPixels(const char* label, std::uint32_t framebuffer) {
    // Batched draws must be issued before the binding changes; otherwise they would be missing
    // from the pixels read and could land in the probed framebuffer.
    flushBatch();
    const SceneTarget& target = sceneTarget();
    const GLuint bound = framebuffer != 0 ? framebuffer : target.framebuffer;
    noteGlCall();
    fns().glBindFramebuffer(GL_FRAMEBUFFER, bound);
    const int w = target.width, h = target.height;
    const PostEffects effects = enabledPostEffects();
    std::printf(
        "[PC Port] FILESEL %s: %dx%d aspect=%.3f blend=%d src=%s dst=%s depth=%d fogReq=%d fogAllow=%d prog=%u "
        "ssao=%d dof=%d bloom=%d\n",
        label, w, h, h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f, glEnabled(GL_BLEND),
        blendFactorName(glInteger(GL_BLEND_SRC_RGB)), blendFactorName(glInteger(GL_BLEND_DST_RGB)),
        glEnabled(GL_DEPTH_TEST), gx::context().state.fogActive, fogAllowed(), currentProgram(),
        effects.ambientOcclusion, effects.depthOfField, effects.bloom);
    // Only the scene framebuffer's depth is a texture that can be read back.
    const bool depthReadable = bound == target.framebuffer && capabilities().sceneDepthReadable;
    noteGlCall();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom, so this is 30% up from the lower edge: row 144 of 480. In a
    // width of 640, the left and right samples are at x 32 and 608.
    const int row = h * 3 / 10;
    struct Sample {
        const char* name;
        int x, y;
    };
    const Sample samples[] = {{"L", w / 20, row}, {"R", 19 * w / 20, row}, {"C", w / 2, h / 2}};
    for (const Sample& p : samples) {
        std::uint8_t px[4] = {};
        noteGlCall();
        glReadPixels(p.x, p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // Stays -1, which no depth value in 0..1 can equal, when the depth cannot be read.
        float z = -1.0f;
        if (depthReadable) {
            noteGlCall();
            glReadPixels(p.x, p.y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &z);
        }
        std::printf("[PC Port] FILESEL %s %s=(%d,%d) rgb=(%d,%d,%d) a=%d z=%.4f\n", label, p.name, p.x, p.y, px[0],
                    px[1], px[2], px[3], z);
    }
    std::printf("[PC Port] FILESEL %s scan y=%d:", label, row);
    // The names must match the columns from scanColumns in number and order. A larger kScanPoints
    // would leave null names at the end, and a smaller one does not compile.
    static constexpr const char* kScanNames[view::kScanPoints] = {"5%", "15%", "25%", "50%", "75%", "85%", "95%"};
    int columns[view::kScanPoints];
    view::scanColumns(w, columns);
    for (int i = 0; i < view::kScanPoints; ++i) {
        std::uint8_t px[4] = {};
        noteGlCall();
        glReadPixels(columns[i], row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        std::printf(" %s=(%d,%d,%d)", kScanNames[i], px[0], px[1], px[2]);
    }
    std::printf("\n");
    std::fflush(stdout);
    noteGlCall();
    fns().glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
}

// GL numbers the eight colour and alpha factors consecutively from GL_SRC_COLOR (0x0300), and the
// table follows that order: GL_DST_COLOR, 0x0306, is entry 6. Zero and one lie outside that run
// and are tested first. Other factors, such as the constant colour ones, give "?", so the result
// is never null.
const char* blendFactorName(int factor) {
    static const char* const kNames[] = {"SRCCOL",   "INVSRCCOL",   "SRCALPHA", "INVSRCALPHA",
                                         "DSTALPHA", "INVDSTALPHA", "DSTCOL",   "INVDSTCOL"};
    if (factor == GL_ZERO) return "ZERO";
    if (factor == GL_ONE) return "ONE";
    if (factor >= GL_SRC_COLOR && factor <= GL_SRC_COLOR + 7) return kNames[factor - GL_SRC_COLOR];
    return "?";
}

}  // namespace ambrel::gl
