/*
 * Picks the GL program for the next batch from the current GX state. selectTevProgram uses the
 * ubershader when specialising is off or the stage count is too high; otherwise it packs the state
 * into a key, compares it with the last key, searches the table, and builds a program on a miss. A
 * new program comes from the binary cache or from a compile and link, has its uniform locations
 * looked up and joins the table. The first failed build sets a flag that keeps the ubershader in
 * use from then on.
 */
#include "game/gx/programs/tev_program.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/gx/backends/backend.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/graphics_options.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/programs/shader_cache.h"
#include "game/gx/programs/tev_shader.h"
#include "game/gx/programs/uniform_cache.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "platform/files.h"
#include "platform/system_info.h"

namespace ambrel::gl {

namespace {

constexpr std::uint64_t kKeyHashSeed = 0x14650fb0739d0383ull;
constexpr std::uint64_t kKeyHashPrime = 0x100000001b3ull;
constexpr int kInfoLogBytes = 2048;
constexpr std::uint32_t kLastTexMap = 7;
constexpr std::uint32_t kLastTexCoord = 3;
constexpr int kSamplerUnits = 8;

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void noteGlCall() { gx::backend().noteGlCall(); }

// The GL program, the uniform cache, the program name and the location table must change together:
// a location belongs to the program it was looked up in, so a uniform set through another
// program's table would hit the wrong variable.
void makeCurrent(std::uint32_t program, const UniformLocations& locations) {
    noteGlCall();
    fns().glUseProgram(program);
    selectUniformCache(program);
    currentProgram() = program;
    currentLocations() = locations;
}

void useUbershader() {
    makeCurrent(ubershaderProgram(), ubershaderLocations());
    // With the flag cleared, the next specialised selection goes through the table instead of
    // trusting a key whose program is no longer current.
    lastTevKeyValid() = false;
}

std::uint8_t low(std::uint32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

bool dumpShaders() { return platform::getEnv("BUDLET_DUMP_SHADERS").has_value(); }

// The fragment stage compiled and linked with the shared vertex stage; 0 on failure.
std::uint32_t buildProgram(const TevKey& key, bool& fromCache) {
    fromCache = false;
    // Returning 0 makes selectTevProgram give up specialising, so a missing entry point or vertex
    // shader has the same effect as a compile error.
    if (!fns().glCreateShader || sharedVertexShader() == 0) return 0;
    const std::string source = tevFragmentSource(key);
    // Both texts are hashed because a stored binary holds the linked pair of stages.
    const std::uint64_t cacheKey = hashProgramSources(ubershaderVertexSource(), source.c_str());

    if (programBinaryCache().enabled) {
        noteGlCall();
        const GLuint program = fns().glCreateProgram();
        bindAttribLocations(program);
        if (loadProgramBinary(program, cacheKey)) {
            fromCache = true;
            return program;
        }
        // The cache gave no usable binary, so this object is dropped and the compile path below
        // starts with a fresh one.
        fns().glDeleteProgram(program);
    }

    noteGlCall();
    const GLuint fragment = fns().glCreateShader(GL_FRAGMENT_SHADER);
    const char* text = source.c_str();
    noteGlCall();
    fns().glShaderSource(fragment, 1, &text, nullptr);
    noteGlCall();
    fns().glCompileShader(fragment);
    // Starting at 0 makes a missing status query count as a failed compile, the opposite of the
    // link check further down.
    GLint compiled = 0;
    noteGlCall();
    if (fns().glGetShaderiv) fns().glGetShaderiv(fragment, GL_COMPILE_STATUS, &compiled);
    if (compiled != 1) {
        char log[kInfoLogBytes] = {};
        noteGlCall();
        if (fns().glGetShaderInfoLog) fns().glGetShaderInfoLog(fragment, kInfoLogBytes, nullptr, log);
        std::fprintf(stderr, "[PC GX] Specialised TEV shader failed to compile:\n%s\nSource:\n%s\n", log, text);
        noteGlCall();
        fns().glDeleteShader(fragment);
        return 0;
    }

    noteGlCall();
    const GLuint program = fns().glCreateProgram();
    noteGlCall();
    fns().glAttachShader(program, sharedVertexShader());
    noteGlCall();
    fns().glAttachShader(program, fragment);
    // Attribute bindings take effect at the next link, so they have to come before glLinkProgram.
    bindAttribLocations(program);
    if (programBinaryCache().enabled && fns().glProgramParameteri) {
        noteGlCall();
        fns().glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        noteGlCall();
        // Takes back an error the hint may have raised, so that checkErrors below does not blame
        // the program creation for it.
        glGetError();
    }
    noteGlCall();
    fns().glLinkProgram(program);
    GLint linked = 1;  // without the query the link counts as successful
    noteGlCall();
    if (fns().glGetProgramiv) fns().glGetProgramiv(program, GL_LINK_STATUS, &linked);
    noteGlCall();
    // The shader is still attached, so GL only marks it here and frees it together with the
    // program.
    fns().glDeleteShader(fragment);
    if (linked != 1) {
        char log[kInfoLogBytes] = {};
        noteGlCall();
        if (fns().glGetProgramInfoLog) fns().glGetProgramInfoLog(program, kInfoLogBytes, nullptr, log);
        std::fprintf(stderr, "[PC GX] Specialised TEV program failed to link:\n%s\n", log);
        noteGlCall();
        fns().glDeleteProgram(program);
        return 0;
    }

    storeProgramBinary(program, cacheKey);
    // Cache hits have returned earlier, so this counts real compiles. It also numbers the dump
    // files, the first being budlet_tev_1.frag.
    ++shaderStatistics().compiled;
    checkErrors("specialised program creation");
    if (dumpShaders()) {
        // Into the program's own files folder: fixed names in a shared temporary folder could be
        // made to point at someone else's file.
        const std::string folder = rendererFilePath("shader_dumps");
        platform::createDirectories(folder);
        char name[64];
        std::snprintf(name, sizeof name, "/budlet_tev_%llu.frag",
                      static_cast<unsigned long long>(shaderStatistics().compiled));
        platform::replaceFile(folder + name, std::string_view(text));
    }
    return program;
}

// Prints the texture unit each sampler reads beside the map and coordinate each stage asks for.
// lookupUniformLocations sets those units, so it has to run first.
void printDump(const TevProgramEntry& entry) {
    std::printf("[PC GX dump] program %llu stages=%d; samplers:",
                static_cast<unsigned long long>(shaderStatistics().compiled), entry.key.stageCount());
    for (int unit = 0; unit < kSamplerUnits; ++unit) {
        const std::int32_t location = entry.locations.slot[kUTex + unit];
        if (location < 0) continue;
        GLint value = -1;
        if (fns().glGetUniformiv) fns().glGetUniformiv(entry.program, location, &value);
        std::printf(" uTex%d=%d", unit, value);
    }
    std::printf(" | wants:");
    for (int s = 0; s < entry.key.stageCount(); ++s) {
        const std::uint8_t* r = entry.key.stage(s);
        // The cast to a signed byte shows the no-map value 255 as -1.
        std::printf(" s%d:map=%d,tc=%d", s, static_cast<int>(static_cast<std::int8_t>(r[kTevRecTexMap])),
                    r[kTevRecTexCoord]);
    }
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

TevKey buildTevKey() {
    const gx::State& s = gx::context().state;
    TevKey key;
    // A count of 0 becomes 1 and 20 becomes 16, so at least one record is written and none falls
    // outside the key. Records past the count keep their zero bytes.
    const int n = s.tevStageCount == 0 ? 1 : (s.tevStageCount > kTevKeyMaxStages ? kTevKeyMaxStages : s.tevStageCount);
    key.bytes[kTevKeyStageCount] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i) {
        const gx::TevStage& t = s.tevStages[i];
        std::uint8_t* r = key.stage(i);
        for (int j = 0; j < 4; ++j) {
            r[kTevRecColorIn + j] = low(t.colorIn[j]);
            r[kTevRecAlphaIn + j] = low(t.alphaIn[j]);
        }
        r[kTevRecColorOp] = low(t.colorOp);
        r[kTevRecColorBias] = low(t.colorBias);
        r[kTevRecColorScale] = low(t.colorScale);
        r[kTevRecColorClamp] = t.colorClamp ? 1 : 0;
        r[kTevRecColorOut] = low(t.colorOut);
        r[kTevRecAlphaOp] = low(t.alphaOp);
        r[kTevRecAlphaBias] = low(t.alphaBias);
        r[kTevRecAlphaScale] = low(t.alphaScale);
        r[kTevRecAlphaClamp] = t.alphaClamp ? 1 : 0;
        r[kTevRecAlphaOut] = low(t.alphaOut);
        r[kTevRecTexMap] = (t.textured && t.texMap <= kLastTexMap) ? low(t.texMap) : kTevNoMap;
        // The vertex stage passes on four coordinate sets, so a higher index falls back to set 3.
        r[kTevRecTexCoord] = low(t.texCoord > kLastTexCoord ? kLastTexCoord : t.texCoord);
        r[kTevRecChannel] = t.channel < 0 ? kTevNoChannel : low(static_cast<std::uint32_t>(t.channel));
        r[kTevRecRasSwap] = low(s.rasSwapSelect[i] & 3);
        r[kTevRecTexSwap] = low(s.texSwapSelect[i] & 3);
    }
    for (int t = 0; t < gx::kSwapTables; ++t) {
        for (int j = 0; j < 4; ++j) key.bytes[kTevKeySwapTables + 4 * t + j] = low(s.swapTables[t][j]);
    }
    key.bytes[kTevKeyAlphaComp0] = low(s.alphaComp0);
    key.bytes[kTevKeyAlphaComp1] = low(s.alphaComp1);
    key.bytes[kTevKeyAlphaOp] = low(s.alphaOp);
    key.bytes[kTevKeyMaterialRgb0] = s.channels[0].color.materialSource == 0 ? 1 : 0;
    key.bytes[kTevKeyMaterialAlpha0] = s.channels[0].alpha.materialSource == 0 ? 1 : 0;
    key.bytes[kTevKeyMaterialRgb1] = s.channels[1].color.materialSource == 0 ? 1 : 0;
    key.bytes[kTevKeyFog] = s.fogActive && fogAllowed() ? 1 : 0;
    return key;
}

bool tevKeyEqual(const TevKey& a, const TevKey& b) {
    // Once the counts match, the number of records taken from a below holds for both keys.
    if (a.bytes[kTevKeyStageCount] != b.bytes[kTevKeyStageCount]) return false;
    if (std::memcmp(a.bytes + kTevKeyAlphaComp0, b.bytes + kTevKeyAlphaComp0, kTevKeyBytes - kTevKeyAlphaComp0) != 0)
        return false;
    if (std::memcmp(a.bytes + kTevKeySwapTables, b.bytes + kTevKeySwapTables, kTevKeyAlphaComp0 - kTevKeySwapTables) !=
        0)
        return false;
    const int n = a.stageCount() > kTevKeyMaxStages ? kTevKeyMaxStages : a.stageCount();
    // With 3 stages this compares 3 * 23 = 69 bytes.
    return std::memcmp(a.stage(0), b.stage(0), kTevStageRecordBytes * n) == 0;
}

std::uint64_t tevKeyHash(const TevKey& key) {
    std::uint64_t h = kKeyHashSeed;
    auto mix = [&h](const std::uint8_t* p, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * kKeyHashPrime;
    };
    // The cap and the byte ranges must stay those of tevKeyEqual: if equal keys could hash
    // differently, findTevProgram would miss a finished program and it would be built again.
    const int n = key.stageCount() > kTevKeyMaxStages ? kTevKeyMaxStages : key.stageCount();
    mix(key.bytes + kTevKeyStageCount, 1);
    mix(key.bytes + kTevKeyAlphaComp0, kTevKeyBytes - kTevKeyAlphaComp0);
    mix(key.bytes + kTevKeySwapTables, kTevKeyAlphaComp0 - kTevKeySwapTables);
    mix(key.stage(0), kTevStageRecordBytes * n);
    return h;
}

// The hash is a quick filter and the full comparison decides, so a collision cannot pick the wrong
// program. The pointer leads into the vector and may dangle once selectTevProgram appends to it.
const TevProgramEntry* findTevProgram(const TevKey& key, std::uint64_t hash) {
    for (const TevProgramEntry& entry : tevProgramTable()) {
        if (entry.hash == hash && tevKeyEqual(entry.key, key)) return &entry;
    }
    return nullptr;
}

bool tevSpecialisationActive() { return rendererSwitches().tevSpecialise && !tevFallback(); }

std::size_t tevProgramCount() { return tevProgramTable().size(); }

void selectTevProgram() {
    gx::state_touched();
    if (!tevSpecialisationActive() || gx::context().state.tevStageCount > rendererSwitches().tevMaxStages) {
        if (currentProgram() == ubershaderProgram()) return;
        useUbershader();
        return;
    }

    const TevKey key = buildTevKey();
    // Shortcut for batches with an unchanged set-up: no hash and no search. The key alone is not
    // enough, since the ubershader may have become current in between.
    if (lastTevKeyValid() && currentProgram() != ubershaderProgram() && tevKeyEqual(key, lastTevKey())) return;

    const std::uint64_t hash = tevKeyHash(key);
    if (const TevProgramEntry* entry = findTevProgram(key, hash)) {
        if (entry->program != currentProgram()) makeCurrent(entry->program, entry->locations);
        lastTevKey() = key;
        lastTevKeyValid() = true;
        return;
    }

    const double start = nowMs();
    bool fromCache = false;
    const std::uint32_t program = buildProgram(key, fromCache);
    const double elapsed = nowMs() - start;
    if (program != 0) tevShaderBuildMs() += elapsed;
    // The number is the place the program will take in the table, which has not grown yet.
    std::printf("[PC GX] specialised TEV program #%zu: %u stages, %.1f ms%s\n", tevProgramTable().size() + 1,
                static_cast<unsigned>(gx::context().state.tevStageCount), elapsed, program ? "" : " (FAILED)");
    if (program == 0) {
        tevFallback() = true;
        std::fprintf(stderr, "[PC GX] Falling back to the TEV ubershader for the rest of the session.\n");
        useUbershader();
        return;
    }

    TevProgramEntry entry;
    entry.key = key;
    entry.hash = hash;
    entry.program = program;
    // Makes the new program current in GL in order to set its samplers; makeCurrent below brings
    // the remaining records into line.
    lookupUniformLocations(program, entry.locations);
    tevProgramTable().push_back(entry);
    if (dumpShaders()) printDump(entry);
    // The table is passed from the stored entry, fetched after push_back because growing the
    // vector can move its elements.
    makeCurrent(program, tevProgramTable().back().locations);
    lastTevKey() = key;
    lastTevKeyValid() = true;
}

}  // namespace ambrel::gl
