/*
 * Skips glUniform* calls whose value the program already holds. A caller picks the record of the
 * program in use with selectUniformCache(), then the setters compare each value with the entry for
 * that location and call GL only on a difference. An entry counts only while its generation stamp
 * equals the global one, so raising that number makes all records stale at once without touching
 * them. Programs without a record of their own use one shared record, which is entered only
 * together with a new generation. When GL checking is on, writes made through the cache are
 * followed by an error check that names the uniform.
 */
#include "game/gx/programs/uniform_cache.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "platform/system_info.h"

namespace ambrel::gl {

namespace {

constexpr int kMaxRejectedWriteReports = 40;  // rejected writes reported after this many are silent
constexpr int kUniformNameBytes = 128;

struct CacheState {
    std::uint32_t generation = 1;  // never 0: a zero-filled entry is never current
    UniformCacheRecord* current = nullptr;
    // Indexed directly by GL program name. Slots start null and are filled on the first selection
    // of that program.
    std::unique_ptr<std::unique_ptr<UniformCacheRecord>[]> records;  // by program name
    std::unique_ptr<UniformCacheRecord> shared;
    int rejectedReports = 0;
};

CacheState& cache() {
    static CacheState s = [] {
        CacheState c;
        c.records = std::make_unique<std::unique_ptr<UniformCacheRecord>[]>(kCachedProgramNames);
        c.shared = std::make_unique<UniformCacheRecord>();
        // Points at the heap record, not into the CacheState, so it stays valid when c is returned
        // from the lambda.
        c.current = c.shared.get();
        return c;
    }();
    return s;
}

// Looks only at whether the variable exists, not at its value, and only on the first call; later
// changes to the environment have no effect.
bool cachingOff() {
    static const bool off = platform::getEnv("BUDLET_NO_UNIFORM_CACHE").has_value();
    return off;
}

// Example: entries stamped 7 stop matching when the generation becomes 8, so the next write to
// each location reaches GL even if the value is the same. The wrap goes to 1 to keep 0 free for
// cleared entries. The shared record stays current until selectUniformCache() finds a record for a
// program.
void advance(CacheState& c) {
    c.generation = c.generation == 0xFFFFFFFFu ? 1 : c.generation + 1;
    c.current = c.shared.get();
}

// The entry for a cached write, or null when this write goes straight to GL.
template <typename Entry>
Entry* entryFor(Entry (UniformCacheRecord::*block)[kCachedUniformLocations], std::int32_t location) {
    // Only the upper bound is tested here; the setters have already returned on negative
    // locations, which GL uses for uniforms that are not active.
    if (cachingOff() || location >= kCachedUniformLocations) return nullptr;
    return &(cache().current->*block)[location];
}

}  // namespace

// Switches the bookkeeping only and makes no GL call: the program must also be the one in use when
// the setters run, since glUniform* writes to that one. Going back to a program keeps the
// generation, so its earlier entries still count; this works because GL stores uniform values per
// program object.
void selectUniformCache(std::uint32_t program) {
    CacheState& c = cache();
    if (program == 0 || program >= kCachedProgramNames) {
        advance(c);
        return;
    }
    std::unique_ptr<UniformCacheRecord>& record = c.records[program];
    if (!record) record.reset(new (std::nothrow) UniformCacheRecord());
    // Without memory for a record the program falls back to the shared one, under a new generation
    // so that values left there by another program cannot match.
    if (!record) {
        advance(c);
        return;
    }
    c.current = record.get();
}

void useProgramUncached(std::uint32_t program) {
    fns().glUseProgram(program);
    advance(cache());
}

void advanceUniformGeneration() { advance(cache()); }

// Needed when the values in GL no longer follow the record, for example after a relink, which
// resets uniforms. The record is zeroed in place and not freed, because `current` may point at it.
void clearUniformCacheRecord(std::uint32_t program) {
    CacheState& c = cache();
    if (program == 0 || program >= kCachedProgramNames || !c.records[program]) return;
    std::memset(static_cast<void*>(c.records[program].get()), 0, sizeof(UniformCacheRecord));
}

bool sharedUniformRecordCurrent() { return cache().current == cache().shared.get(); }

std::uint32_t uniformCacheGeneration() { return cache().generation; }

// The pattern of all setters: stamp and store the value, write it, count the write, check it. Each
// value type has its own block and does not see writes made through another, so a location should
// keep to one setter.
void setUniform1i(std::int32_t location, std::int32_t value) {
    if (location < 0) return;
    if (auto* e = entryFor(&UniformCacheRecord::int1, location)) {
        if (e->generation == cache().generation && e->value == value) return;
        e->generation = cache().generation;
        e->value = value;
        fns().glUniform1i(location, value);
        ++uniformGlWrites();
        checkUniformWrite(location, "1i");
        return;
    }
    fns().glUniform1i(location, value);
    ++uniformGlWrites();
}

void setUniform1f(std::int32_t location, float value) {
    if (location < 0) return;
    if (auto* e = entryFor(&UniformCacheRecord::float1, location)) {
        // Floating-point equality: 0.0 equals -0.0, a NaN is always written again.
        if (e->generation == cache().generation && e->value == value) return;
        e->generation = cache().generation;
        e->value = value;
        fns().glUniform1f(location, value);
        ++uniformGlWrites();
        checkUniformWrite(location, "1f");
        return;
    }
    fns().glUniform1f(location, value);
    ++uniformGlWrites();
}

void setUniform2i(std::int32_t location, std::int32_t x, std::int32_t y) {
    if (location < 0) return;
    const std::int32_t v[2] = {x, y};
    if (auto* e = entryFor(&UniformCacheRecord::int2, location)) {
        if (e->generation == cache().generation && std::memcmp(e->value, v, sizeof v) == 0) return;
        e->generation = cache().generation;
        std::memcpy(e->value, v, sizeof v);
        fns().glUniform2i(location, x, y);
        ++uniformGlWrites();
        checkUniformWrite(location, "2i");
        return;
    }
    fns().glUniform2i(location, x, y);
    ++uniformGlWrites();
}

void setUniform4i(std::int32_t location, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w) {
    if (location < 0) return;
    const std::int32_t v[4] = {x, y, z, w};
    if (auto* e = entryFor(&UniformCacheRecord::int4, location)) {
        if (e->generation == cache().generation && std::memcmp(e->value, v, sizeof v) == 0) return;
        e->generation = cache().generation;
        std::memcpy(e->value, v, sizeof v);
        fns().glUniform4i(location, x, y, z, w);
        ++uniformGlWrites();
        checkUniformWrite(location, "4i");
        return;
    }
    fns().glUniform4i(location, x, y, z, w);
    ++uniformGlWrites();
}

// Unlike in setUniform1f, a NaN with unchanged bits matches and is skipped.
void setUniform4f(std::int32_t location, float x, float y, float z, float w) {
    if (location < 0) return;
    const float v[4] = {x, y, z, w};
    if (auto* e = entryFor(&UniformCacheRecord::float4, location)) {
        // Bitwise: 0.0 and -0.0 differ here.
        if (e->generation == cache().generation && std::memcmp(e->value, v, sizeof v) == 0) return;
        e->generation = cache().generation;
        std::memcpy(e->value, v, sizeof v);
        fns().glUniform4f(location, x, y, z, w);
        ++uniformGlWrites();
        checkUniformWrite(location, "4f");
        return;
    }
    fns().glUniform4f(location, x, y, z, w);
    ++uniformGlWrites();
}

// m holds 16 floats in column-major order, as GL_FALSE asks for no transpose.
void setUniformMatrix4(std::int32_t location, const float* m) {
    if (location < 0) return;
    constexpr std::size_t kBytes = 16 * sizeof(float);
    if (auto* e = entryFor(&UniformCacheRecord::mat4, location)) {
        if (e->generation == cache().generation && std::memcmp(e->value, m, kBytes) == 0) return;
        e->generation = cache().generation;
        std::memcpy(e->value, m, kBytes);
        fns().glUniformMatrix4fv(location, 1, GL_FALSE, m);
        ++uniformGlWrites();
        checkUniformWrite(location, "mat4");
        return;
    }
    fns().glUniformMatrix4fv(location, 1, GL_FALSE, m);
    ++uniformGlWrites();
}

// m holds 9 tightly packed floats, column by column, with no padding between columns.
void setUniformMatrix3(std::int32_t location, const float* m) {
    if (location < 0) return;
    constexpr std::size_t kBytes = 9 * sizeof(float);
    if (auto* e = entryFor(&UniformCacheRecord::mat3, location)) {
        if (e->generation == cache().generation && std::memcmp(e->value, m, kBytes) == 0) return;
        e->generation = cache().generation;
        std::memcpy(e->value, m, kBytes);
        fns().glUniformMatrix3fv(location, 1, GL_FALSE, m);
        ++uniformGlWrites();
        checkUniformWrite(location, "mat3");
        return;
    }
    fns().glUniformMatrix3fv(location, 1, GL_FALSE, m);
    ++uniformGlWrites();
}

void checkUniformWrite(std::int32_t location, const char* kind) {
    if (!glCheckEnabled()) return;
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    CacheState& c = cache();
    // Tested after glGetError(), so the error flag is still cleared once reports have gone silent.
    if (c.rejectedReports++ > kMaxRejectedWriteReports) return;
    // The program GL has in use: writes after useProgramUncached() go to a program the GX
    // bookkeeping does not track.
    GLint inUse = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
    const auto program = static_cast<std::uint32_t>(inUse);
    char name[kUniformNameBytes] = "?";
    if (fns().glGetProgramiv && fns().glGetActiveUniform && fns().glGetUniformLocation && program != 0) {
        GLint active = 0;
        fns().glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
        for (GLint i = 0; i < active; ++i) {
            char candidate[kUniformNameBytes] = {};
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            fns().glGetActiveUniform(program, static_cast<GLuint>(i), kUniformNameBytes, &length, &size, &type,
                                     candidate);
            // GL lists an array once, under its first element: for a four-element array, a write
            // to element 0 finds the name, while one to element 2 matches nothing and prints '?'.
            if (fns().glGetUniformLocation(program, candidate) == location) {
                std::memcpy(name, candidate, sizeof name);
                break;
            }
        }
    }
    std::printf("[PC GX uniform] %s write to location %d rejected (0x%04x) in program %u; that location holds '%s'\n",
                kind, location, error, program, name);
    std::fflush(stdout);
}

}  // namespace ambrel::gl
