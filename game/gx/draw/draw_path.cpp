/*
 * Merges successive GX draws that share the same render state into one GL draw call. drawVertices
 * hashes the state into a 64-bit key; a draw whose key and GL mode match the open batch only has
 * its vertices appended as a plain list, while any other draw flushes the batch, uploads uniforms
 * and starts a new one. flushBatchDraw later copies the vertices into the stream buffer, hands
 * them to the shadow pass if the batch casts, and issues the draw. The batch, stream buffer, key
 * cache and statistics are shared through accessor functions. Uniforms go up once, when a batch
 * starts, so state the key does not cover must be changed only after a flush.
 */
#include "game/gx/draw/draw_path.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "game/gx/backends/backend.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/graphics_options.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/texture_map_bindings.h"
#include "platform/system_info.h"

namespace ambrel::gl {

namespace {

// Being odd, the multiplier is invertible modulo 2^64, so multiplying by it never maps two
// different hash values to one.
constexpr std::uint64_t kPrime = 1099511628211ull;  // 0x100000001b3
constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kLane1 = 0x9e3779b97f4a7c15ull;
constexpr std::uint64_t kLane2 = 0xc2b2ae3d27d4eb4full;
constexpr std::uint64_t kLane3 = 0x165667b19e3779f9ull;
constexpr int kMaxStateKeyReports = 20;
// The unsynchronised flag stops GL from waiting for draws that still read the buffer, so
// uploadMapped has to do that waiting itself with fences.
constexpr GLbitfield kMapWriteUnsynchronised = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;  // 0x22
constexpr GLuint64 kWaitForever = ~GLuint64{0};
constexpr int kShaderLogBytes = 4096;
constexpr int kUniformNameBytes = 256;

// The steady clock never runs backwards, so differences between two readings stay non-negative
// even if the system time is changed.
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A multiplication carries bits only upwards; xoring the high bits back down lets them influence
// the low bits in the next step too.
std::uint64_t fold(std::uint64_t x) { return x ^ (x >> 29); }
std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return fold((h ^ v) * kPrime); }

// Keys compare bit patterns, not values: 0.0f and -0.0f give different keys, which costs at most
// an extra batch. The result fits in the low 32 bits, so callers can pack a second float above it.
std::uint64_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Hashes `bytes` (a multiple of 32) as little-endian 64-bit words in four lanes.
std::uint64_t block(std::uint64_t h, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Each lane starts from a different seed, so swapping equal-sized words between lanes changes
    // the result. A tail shorter than 32 bytes would be left out of the hash, hence the size rule.
    std::uint64_t lane[4] = {h, h ^ kLane1, h ^ kLane2, h ^ kLane3};
    for (std::size_t at = 0; at + 32 <= bytes; at += 32) {
        for (int j = 0; j < 4; ++j) {
            std::uint64_t w;
            std::memcpy(&w, p + at + 8 * j, sizeof w);
            lane[j] = (lane[j] ^ w) * kPrime;
        }
    }
    return fold(((((lane[0] ^ (lane[1] >> 29)) * kPrime) ^ (lane[2] >> 31)) * kPrime ^ (lane[3] >> 27)) * kPrime);
}

std::uint64_t word(const void* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Mixes the version counters of one matrix slot in place of the matrix contents. The second
// counter is shifted by 20 bits so that equal counters do not cancel: 5 and 5 give 5 ^ 5242880 =
// 5242885, not 0. A slot beyond the table uses the counters of slot 0.
std::uint64_t slotmix(std::uint64_t h, std::uint32_t slot, const std::uint32_t* a, const std::uint32_t* b) {
    if (slot >= static_cast<std::uint32_t>(gx::kMatrixRows))
        return fold((h ^ a[0] ^ (std::uint64_t{b[0]} << 20)) * kPrime);
    return fold((h ^ (std::uint64_t{slot} << 40) ^ a[slot] ^ (std::uint64_t{b[slot]} << 20)) * kPrime);
}

// Mixes the version of each light in the mask, with its index from bit 40 up, so light 1 at
// version 3 and light 2 at version 3 differ. Lights outside the mask can change without breaking a
// batch.
std::uint64_t mixLights(std::uint64_t h, std::uint32_t mask) {
    for (int i = 0; i < gx::kLightSlots; ++i) {
        if (mask & (1u << i)) h = fold((h ^ gx::context().state.lightVersions[i] ^ (std::uint64_t(i) << 40)) * kPrime);
    }
    return h;
}

// Groups primitives by the GL list they expand to: 1 for lines, 2 for points, 0 for the rest. Both
// the key and glModeOf rely on it, which is what lets quads, strips and fans share one batch.
int primitiveClass(std::uint32_t primitive) {
    switch (primitive) {
        case gx::kLines:
        case gx::kLineStrip:
            return 1;
        case gx::kPoints:
            return 2;
        default:
            return 0;
    }
}

// Gives the statistics index of a primitive, or -1 for an unknown one; the caller must test for
// that before indexing batchStarts.
int batchKindOf(std::uint32_t primitive) {
    switch (primitive) {
        case gx::kQuads:
            return kKindQuads;
        case gx::kTriangles:
            return kKindTriangles;
        case gx::kTriangleStrip:
            return kKindStrips;
        case gx::kTriangleFan:
            return kKindFans;
        case gx::kLines:
            return kKindLines;
        case gx::kLineStrip:
            return kKindLineStrips;
        case gx::kPoints:
            return kKindPoints;
        default:
            return -1;
    }
}

// The three variables have different defaults. Batching stays on unless the value starts with '0',
// the mapped ring needs a value starting with '1', and the key check is on whenever its variable
// is present, even as "0".
DrawSwitches readSwitches() {
    DrawSwitches s;
    const auto batching = platform::getEnv("BUDLET_BATCH");
    s.batching = !(batching && !batching->empty() && (*batching)[0] == '0');
    const auto map = platform::getEnv("BUDLET_VBO_MAP");
    s.mappedRing = map && !map->empty() && (*map)[0] == '1';
    s.stateKeyCheck = platform::getEnv("BUDLET_STATEKEY_CHECK").has_value();
    return s;
}

// The environment is read on first use and then kept; rereadDrawSwitches overwrites the same
// object, so references from drawSwitches see the new values.
DrawSwitches& switchStore() {
    static DrawSwitches s = readSwitches();
    return s;
}

// Runs once, for the first draw with vertices. glGetError also clears the error it returns, so
// that error will not show up in a later check.
void printFirstDrawDiagnostics(std::size_t vertexCount, const gx::ImmediateVertex& first) {
    const GLenum status = glGetError();
    std::printf("[PC Port] First GX draw: %zu vertices, GL status 0x%04x\n", vertexCount, status);
    if (status != GL_NO_ERROR) std::printf("[PC Port] GL Error: %s\n", glErrorName(status, /*namesStackErrors=*/true));
    if (fns().glGetProgramiv) {
        GLint linked = 0;
        fns().glGetProgramiv(ubershaderProgram(), GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[kShaderLogBytes] = {};
            if (fns().glGetProgramInfoLog)
                fns().glGetProgramInfoLog(ubershaderProgram(), kShaderLogBytes, nullptr, log);
            std::printf("[PC Port] Shader link error: %s\n", log);
        }
    }
    GLint active = 0;
    if (fns().glGetProgramiv) fns().glGetProgramiv(currentProgram(), GL_ACTIVE_UNIFORMS, &active);
    std::printf("[PC Port] Active uniforms: %d\n", active);
    for (GLint i = 0; i < active; ++i) {
        char name[kUniformNameBytes] = {};
        GLint size = 0;
        GLenum type = 0;
        if (fns().glGetActiveUniform) {
            fns().glGetActiveUniform(currentProgram(), static_cast<GLuint>(i), kUniformNameBytes, nullptr, &size, &type,
                                     name);
        }
        std::printf("[PC Port] Uniform %d: %s (type 0x%04x)\n", i, name, type);
    }
    const float* pos = gx::context().state.positionMatrices[gx::context().state.currentMatrix];
    std::printf(
        "[PC Port] First vertex: (%.2f, %.2f, %.2f); projection scale=(%.4f, %.4f), offset=(%.4f, %.4f); view "
        "offset=(%.2f, %.2f, %.2f)\n",
        first.position[0], first.position[1], first.position[2], gx::context().projectionMatrix[0],
        gx::context().projectionMatrix[5], gx::context().projectionMatrix[12], gx::context().projectionMatrix[13],
        pos[12], pos[13], pos[14]);
}

// Counts how many draws in a row could have shared a batch. The identity joins the key with the
// counter of direct GL changes, so either one ends a run. Keys A, A, B give a run of 2, one break,
// and a new run of 1.
void trackRun(std::uint64_t key) {
    DrawStatistics& s = drawStats();
    const std::uint64_t identity = fold((key ^ directGlChanges()) * kPrime);
    if (s.tracking && identity == s.lastIdentity) {
        ++s.runLength;
        return;
    }
    if (s.tracking) {
        s.longestRun = std::max(s.longestRun, s.runLength);
        ++s.breaks;
        if (directGlChanges() != s.lastDirectChanges) ++s.breaksByGlState;
    }
    s.tracking = true;
    s.runLength = 1;
    s.lastIdentity = identity;
    s.lastDirectChanges = directGlChanges();
}

// Doubles the capacity until the request fits, for example 1000 to 4000 for 3500 bytes. The
// storage is specified anew even when it was large enough, and its old contents are gone
// afterwards.
void respecifyStream(std::size_t needed) {
    while (streamBuffer().capacity < needed) streamBuffer().capacity *= 2;
    fns().glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamBuffer().capacity), nullptr, GL_STREAM_DRAW);
}

// The flush bit makes sure the fence itself reaches the GPU; otherwise an unlimited wait might
// never end. The handle is dead afterwards, so the caller has to drop the entry from the list.
void waitAndDelete(StreamFence& f) {
    fns().glClientWaitSync(f.fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitForever);
    fns().glDeleteSync(f.fence);
}

// Appends at the write head and starts over at 0 when the rest is too small. Draws already issued
// keep reading the orphaned storage, so no wait is needed. The write head stays at the start of
// the data because flushBatchDraw still needs it.
void uploadSubData(std::size_t bytes) {
    StreamBuffer& sb = streamBuffer();
    if (sb.capacity - sb.writeHead < bytes) {
        respecifyStream(bytes);  // orphans the old storage
        sb.writeHead = 0;
    }
    fns().glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(sb.writeHead), static_cast<GLsizeiptr>(bytes),
                          batch().vertices.data());
}

// The fenced ring: written without synchronisation, after waiting only for the fences over the range.
bool uploadMapped(std::size_t bytes) {
    StreamBuffer& sb = streamBuffer();
    const bool syncs = fns().glFenceSync && fns().glClientWaitSync && fns().glDeleteSync;
    // A batch larger than the whole ring replaces the storage. The fenced ranges describe the old
    // storage, so the list and both offsets start afresh with it.
    if (bytes > sb.capacity) {
        if (syncs) {
            for (StreamFence& f : sb.fences) waitAndDelete(f);
        }
        sb.fences.clear();
        respecifyStream(bytes);
        sb.writeHead = 0;
        sb.fencedUpTo = 0;
    }
    std::size_t start = sb.writeHead;
    std::size_t end = start + bytes;
    if (end > sb.capacity) {
        // Before wrapping, the written but not yet fenced tail gets its fence; once fencedUpTo is
        // back at 0, nothing would record that the GPU may still be reading it.
        if (fns().glFenceSync && sb.fencedUpTo < start) fenceStreamRange(start);
        sb.writeHead = 0;
        sb.fencedUpTo = 0;
        start = 0;
        end = bytes;
    }
    if (syncs) {
        // Ranges are half-open, so touching ones do not overlap: a fence over 0 to 1000 does not
        // hold up a write from 1000 to 1500.
        auto overlaps = [&](const StreamFence& f) { return !(start >= f.end || f.start >= end); };
        for (StreamFence& f : sb.fences) {
            if (overlaps(f)) waitAndDelete(f);
        }
        sb.fences.erase(std::remove_if(sb.fences.begin(), sb.fences.end(), overlaps), sb.fences.end());
    }
    void* target = fns().glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(start), static_cast<GLsizeiptr>(bytes),
                                          kMapWriteUnsynchronised);
    if (!target) return false;
    std::memcpy(target, batch().vertices.data(), bytes);
    // GL reports false here when the buffer contents were lost while mapped. The caller then sends
    // the same vertices again through uploadSubData.
    return fns().glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
}

}  // namespace

// Drops pending vertices without drawing them. Key and mode keep their old values, which is
// harmless because they are compared only while the batch is open.
void closeBatch() {
    DrawBatch& b = batch();
    b.open = false;
    b.casterPending = false;
    b.draws = 0;
    b.vertices.clear();
}

const DrawSwitches& drawSwitches() { return switchStore(); }

void rereadDrawSwitches() { switchStore() = readSwitches(); }

std::uint32_t glModeOf(std::uint32_t primitive) {
    switch (primitiveClass(primitive)) {
        case 1:
            return GL_LINES;
        case 2:
            return GL_POINTS;
        default:
            return GL_TRIANGLES;
    }
}

// Two draws may share a batch only if everything the uniform upload depends on is equal, so a new
// input to that upload has to be mixed in here as well. Matrices, lights and the projection enter
// as change counters, which is cheaper than hashing their contents.
std::uint64_t stateKey() {
    const gx::State& s = gx::context().state;
    const gx::ImmediateInput& in = gx::context().immediate;
    std::uint64_t h = fold((kOffsetBasis ^ currentProgram()) * kPrime);
    h = mix(h, gx::context().projectionCounter);
    h = mix(h, in.preTransformed);
    h = mix(h, in.perVertexMatrix);
    // Draws transformed on the CPU without per-vertex matrices mix in no matrix versions at all,
    // so they can merge across matrix changes.
    if (!in.preTransformed) {
        h = slotmix(h, s.currentMatrix, s.normalMatrixVersions, s.positionMatrixVersions);
    } else if (in.perVertexMatrix) {
        // Every palette entry the upload sends (slots 0, 3, ..., 3 (n - 1)), not only the first ten.
        const int entries = std::clamp(in.paletteSize, 1, gx::kMaxPaletteSize);
        h = mix(h, static_cast<std::uint64_t>(entries));
        for (int k = 0; k < entries; ++k) {
            h = slotmix(h, static_cast<std::uint32_t>(3 * k), s.normalMatrixVersions, s.positionMatrixVersions);
        }
    }

    h = block(h, s.channels, sizeof s.channels);
    for (int c = 0; c < gx::kColorChannels; ++c) {
        const gx::Channel& ch = s.channels[c];
        if (ch.color.enable) {
            h = mixLights(h, ch.color.lightMask);
        } else if (c == 0 && ch.alpha.enable) {
            h = mixLights(h, ch.alpha.lightMask);  // channel 0's alpha lighting walks its own mask then
        }
    }

    h = mix(h, s.alphaComp0);
    h = mix(h, s.alphaComp1);
    h = mix(h, s.alphaOp);
    h = mix(h, bitsOf(s.alphaRef0));
    h = mix(h, bitsOf(s.alphaRef1));

    h = block(h, s.tevColors, sizeof s.tevColors);
    h = block(h, s.konstColors, sizeof s.konstColors);

    h = mix(h, s.tevStageCount);
    // Only the stages in use are hashed, so leftovers in higher stages do not split batches. The
    // clamp keeps the loop inside the array if the count is too large.
    const int stages = std::min<int>(s.tevStageCount, gx::kMaxTevStages);
    for (int i = 0; i < stages; ++i) {
        const auto* record = reinterpret_cast<const unsigned char*>(&s.tevStages[i]);
        // Covers the first 88 bytes of a stage: 64 through the block hash, then three words of 8.
        // If the stage record changes its layout, these sizes must follow.
        h = block(h, record, 64);
        for (int w = 0; w < 3; ++w) h = mix(h, word(record + 64 + 8 * w));
        h = mix(h, s.rasSwapSelect[i]);
        h = mix(h, s.texSwapSelect[i]);
        h = mix(h, s.konstColorSelect[i]);
        h = mix(h, s.konstAlphaSelect[i]);
    }
    h = block(h, s.swapTables, sizeof s.swapTables);

    // All generators contribute their first 16 bytes, but a texture matrix version counts only for
    // those that are set.
    for (const gx::TexGen& g : s.texGens) {
        const auto* record = reinterpret_cast<const unsigned char*>(&g);
        h = mix(h, word(record));
        h = mix(h, word(record + 8));
        if (g.set) {
            const std::uint32_t slot = g.matrix;
            if (slot >= static_cast<std::uint32_t>(gx::kMatrixRows)) {
                h = fold((h ^ s.textureMatrixVersions[0]) * kPrime);
            } else {
                h = fold((h ^ (std::uint64_t{slot} << 32) ^ s.textureMatrixVersions[slot]) * kPrime);
            }
        }
    }

    h = block(h, gx::context().textureMaps.names, sizeof gx::context().textureMaps.names);
    h = mix(h, word(gx::context().textureMaps.loaded));

    // Everything else the per-batch upload writes: fog, ambient boost, output tint, per-pixel lighting.
    h = mix(h, s.fogActive | (fogAllowed() ? 2u : 0u) | (perPixelLighting() ? 4u : 0u));
    h = mix(h, bitsOf(s.fogStart) | (bitsOf(s.fogEnd) << 32));
    h = mix(h, bitsOf(s.fogNear) | (bitsOf(s.fogFar) << 32));
    h = mix(h, bitsOf(s.fogColor[0]) | (bitsOf(s.fogColor[1]) << 32));
    h = mix(h, bitsOf(s.fogColor[2]));
    const gx::AmbientBoost& boost = s.ambientBoost;
    // The xor with 1 separates an active boost from none: with r and g both 0, an active boost
    // gives 1 and an inactive one gives 0.
    h = mix(h, boost.active ? (bitsOf(boost.r) | (bitsOf(boost.g) << 32)) ^ 1 : 0);
    h = mix(h, boost.active ? bitsOf(boost.b) : 0);
    h = mix(h, bitsOf(s.outputTint[0]) | (bitsOf(s.outputTint[1]) << 32));
    h = mix(h, bitsOf(s.outputTint[2]));

    return mix(h, static_cast<std::uint64_t>(primitiveClass(in.primitive)));
}

// Rewrites a primitive as independent triangles, lines or points, because strips and fans from
// separate draws could not be joined in one glDrawArrays. An unknown primitive adds nothing.
void appendAsList(const std::vector<gx::ImmediateVertex>& src, std::uint32_t primitive,
                  std::vector<gx::ImmediateVertex>& dst) {
    const std::size_t n = src.size();
    switch (primitive) {
        case gx::kQuads:
            // Each quad becomes triangles 0 1 2 and 0 2 3, six vertices for four. One to three
            // left-over vertices are ignored.
            for (std::size_t q = 0; q + 4 <= n; q += 4) {
                dst.push_back(src[q]);
                dst.push_back(src[q + 1]);
                dst.push_back(src[q + 2]);
                dst.push_back(src[q]);
                dst.push_back(src[q + 2]);
                dst.push_back(src[q + 3]);
            }
            break;
        case gx::kTriangles:
        case gx::kLines:
        case gx::kPoints:
            dst.insert(dst.end(), src.begin(), src.end());
            break;
        case gx::kTriangleStrip:
            // Every second triangle of a strip has reversed winding, so its first two vertices are
            // swapped to keep the facing constant for culling. Five vertices give 0 1 2, 2 1 3 and
            // 2 3 4; fewer than three give nothing.
            for (std::size_t i = 2; i < n; ++i) {
                if (i & 1) {
                    dst.push_back(src[i - 1]);
                    dst.push_back(src[i - 2]);
                } else {
                    dst.push_back(src[i - 2]);
                    dst.push_back(src[i - 1]);
                }
                dst.push_back(src[i]);
            }
            break;
        case gx::kTriangleFan:
            for (std::size_t i = 2; i < n; ++i) {
                dst.push_back(src[0]);
                dst.push_back(src[i - 1]);
                dst.push_back(src[i]);
            }
            break;
        case gx::kLineStrip:
            for (std::size_t i = 1; i < n; ++i) {
                dst.push_back(src[i - 1]);
                dst.push_back(src[i]);
            }
            break;
        default:
            break;
    }
}

// Ends the immediate primitive: its vertices either join the open batch or start a new one. In
// both cases they are copied, and the GL draw normally happens later, at a flush.
void drawVertices() {
    gx::ImmediateInput& in = gx::context().immediate;
    const bool timed = tickStatsEnabled();
    const double start = timed ? nowMs() : 0;

    const std::uint32_t generation = gx::context().state.generation;
    // Pre-transformed draws do not depend on the current matrix, so a fixed slot keeps a matrix
    // switch from invalidating the cached key.
    const std::int32_t slot = in.preTransformed ? 0 : static_cast<std::int32_t>(gx::context().state.currentMatrix);
    StateKeyCache& cache = stateKeyCache();
    std::uint64_t key;
    // While the generation and these inputs are unchanged, the full hash is skipped. This holds
    // only if each setter of hashed state raises the generation.
    if (cache.generation == generation && cache.preTransformed == in.preTransformed &&
        cache.perVertexMatrix == in.perVertexMatrix && cache.matrixSlot == slot && cache.primitive == in.primitive) {
        key = cache.key;
        // The check recomputes the key even on a cache hit, reports a difference up to 20 times,
        // and goes on with the fresh key so the picture stays right.
        if (drawSwitches().stateKeyCheck) {
            const std::uint64_t fresh = stateKey();
            if (fresh != key) {
                static int reports = 0;
                if (reports++ < kMaxStateKeyReports) {
                    std::fprintf(stderr,
                                 "[PC GX statekey] state changed without state_touched() (gen %u): a setter is "
                                 "missing\n",
                                 generation);
                }
                key = fresh;
                cache.key = fresh;
            }
        }
    } else {
        key = stateKey();
        cache = {key, generation, in.preTransformed, in.perVertexMatrix, slot, in.primitive};
    }

    const std::uint32_t mode = glModeOf(in.primitive);
    ++drawStats().drawsSubmitted;
    countSourceDraw(in.primitive, in.vertices.size());
    if (timed) {
        drawStats().stateKeyMs += nowMs() - start;
        trackRun(key);
    }

    if (batch().open && drawSwitches().batching && batch().key == key && batch().glMode == mode) {
        appendAsList(in.vertices, in.primitive, batch().vertices);
        ++batch().draws;
        in.open = false;
        if (timed) drawStats().drawPathMs += nowMs() - start;
        return;
    }

    const double flushStart = timed ? nowMs() : 0;
    // The old batch must be drawn before uploadUniforms runs, or its vertices would be drawn with
    // the new draw's uniforms.
    flushBatch();
    const double flushMs = timed ? nowMs() - flushStart : 0;
    uploadUniforms(timed, timed ? nowMs() : 0);
    batch().casterPending = false;
    // Eligibility is decided once per batch, from its first draw; draws appended later become part
    // of the same caster.
    if (!in.vertices.empty() && shadowCaptureOpen()) {
        batch().caster = ShadowCaster{};
        batch().caster.primitive = GL_TRIANGLES;
        batch().casterPending =
            recordShadowCaster(batch().caster, {in.preTransformed != 0, in.perVertexMatrix != 0, in.paletteSize});
    }
    const int kind = batchKindOf(in.primitive);
    if (kind >= 0) ++drawStats().batchStarts[kind];
    checkErrors("uniform upload");
    batch().key = key;
    batch().glMode = mode;
    batch().draws = 1;
    batch().open = true;
    appendAsList(in.vertices, in.primitive, batch().vertices);

    // With batching off, each draw is flushed at once, so nothing is ever left open for the next
    // one to join.
    if (!drawSwitches().batching) flushBatch();

    static bool diagnosed = false;
    if (!diagnosed && !in.vertices.empty()) {
        diagnosed = true;
        printFirstDrawDiagnostics(in.vertices.size(), in.vertices.front());
    }

    in.open = false;
    // The flush time is subtracted because it belongs to the previous batch, whose upload and draw
    // have timers of their own.
    if (timed) drawStats().drawPathMs += nowMs() - start - flushMs;
}

void flushBatch() { gx::backend().flushBatch(); }

// Both ends of the bracket only flush, so no batch reaches across either boundary. Merging itself
// depends on the keys and the batching switch.
void beginBatching() { flushBatch(); }

void endBatching() { flushBatch(); }

// A batch can be open yet empty, for example after a strip of two vertices. It is then closed
// without a GL call.
void flushOpenBatch() {
    if (batch().open && !batch().vertices.empty()) {
        flushBatchDraw();
        return;
    }
    closeBatch();
}

void flushBatchDraw() {
    const bool timed = tickStatsEnabled();
    const std::size_t bytes = batch().vertices.size() * kVertexBytes;
    const double uploadStart = timed ? nowMs() : 0;

    const bool mapped = drawSwitches().mappedRing && fns().glMapBufferRange && fns().glUnmapBuffer;
    // If mapping or unmapping fails, the plain upload writes the same data, so the draw below
    // finds its vertices at the write head either way.
    if (!mapped || !uploadMapped(bytes)) uploadSubData(bytes);
    if (timed) drawStats().uploadMs += nowMs() - uploadStart;
    checkErrors("batch upload");

    if (batch().casterPending) {
        ShadowCaster& c = batch().caster;
        c.primitive = static_cast<std::int32_t>(batch().glMode);
        // Taken before the vertices are added, so it is the index of this caster's first vertex in
        // the frame's shared list.
        c.firstVertex = static_cast<std::int32_t>(shadowFrame().vertices.size());
        c.vertexCount = static_cast<std::int32_t>(batch().vertices.size());
        for (const gx::ImmediateVertex& v : batch().vertices) {
            shadowFrame().vertices.push_back(
                {{v.position[0], v.position[1], v.position[2]}, {v.texCoord[0][0], v.texCoord[0][1]}, v.matrixSlot});
        }
        shadowFrame().casters.push_back(c);
    }

    const double drawStart = timed ? nowMs() : 0;
    const GLsizei count = static_cast<GLsizei>(bytes / kVertexBytes);
    // The first vertex comes from dividing the write head by the vertex size. That is exact
    // because the head is reset to 0 or moved on by whole vertices.
    glDrawArrays(batch().glMode, static_cast<GLint>(streamBuffer().writeHead / kVertexBytes), count);
    checkErrors("batch draw");
    if (timed) {
        drawStats().glDrawMs += nowMs() - drawStart;
        ++drawStats().glDrawCalls;
        drawStats().verticesDrawn += static_cast<std::uint64_t>(count);
    }
    ++drawStats().batchesDrawn;
    drawStats().batchVertices += static_cast<std::uint64_t>(count);
    if (currentPerfLabel() >= 0) {
        ++perfLabels()[currentPerfLabel()].draws;
        perfLabels()[currentPerfLabel()].vertices += static_cast<std::uint64_t>(count);
    }
    // Advanced only after the draw, which still needed the old position.
    streamBuffer().writeHead += bytes;
    closeBatch();
}

// Places a fence over the bytes from fencedUpTo to `end`. It signals only after the commands
// issued before it, so the draws reading that range must already have been submitted.
void fenceStreamRange(std::size_t end) {
    StreamBuffer& sb = streamBuffer();
    GLsync fence = fns().glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    sb.fences.push_back({fence, sb.fencedUpTo, end});
    sb.fencedUpTo = end;
}

// Shadows are captured only for perspective draws into the scene target, before post-processing,
// with depth test and depth writes both on. A non-zero projection offset also rules a draw out.
// Writing the strength test as a negation rejects NaN as well as 0.
bool shadowCaptureOpen() {
    const settings::GraphicsParams& p = settingsState().postProcess;
    if (!p.shadows || !(p.shadowStrength > 0) || !capabilities().sceneTargetActive || gx::context().postDoneThisFrame ||
        !gx::context().projectionIsPerspective || shadowCaptureSuspended() || !gx::backend().issuesGl()) {
        return false;
    }
    float offsetX = 0, offsetY = 0;
    view::projectionOffset(offsetX, offsetY);
    if (offsetX != 0 || offsetY != 0) return false;
    const gx::RasterState& r = gx::context().state.raster;
    return r.depthEnable != 0 && r.depthUpdate != 0;
}

// The suspended flag is not part of the state key. Without the flush, a draw with an equal key
// could join a batch that was already accepted as a caster; resuming flushes for the mirrored
// reason.
void suspendShadowCapture() {
    flushBatch();
    shadowCaptureSuspended() = true;
}

void resumeShadowCapture() {
    flushBatch();
    shadowCaptureSuspended() = false;
}

namespace {
bool gFrameStatsRecorded = false;  // recordFrameStats ran since the last frame end
}  // namespace

// Records the frame only if recordFrameStats has not already done so since the last call, so a
// frame is not counted twice.
void endFrameStatistics() {
    if (!gFrameStatsRecorded) recordFrameStats();
    gFrameStatsRecorded = false;
}

void recordFrameStats() {
    gFrameStatsRecorded = true;
    // The pending batch is drawn first so that its vertices and timings count towards the frame
    // being closed.
    flushBatch();
    ++frameCounter();
    DrawStatistics& s = drawStats();
    if (tickStatsEnabled()) {
        // This is the number of runs: the finished ones plus the one still going. Twelve draws
        // with two breaks make three runs, an average of 4 draws. It stays 0 when nothing was
        // tracked, which the divisions below test for.
        const std::uint64_t divisor = s.breaks + (s.tracking ? 1 : 0);
        const double values[] = {
            s.drawPathMs,
            s.uploadMs,
            s.glDrawMs,
            s.displayListMs,
            s.stateKeyMs,
            s.programMs,
            s.textureBindMs,
            static_cast<double>(s.meshDraws),
            static_cast<double>(s.meshVertices),
            s.shaderBuildMs,
            static_cast<double>(s.meshesBuilt),
            static_cast<double>(s.glDrawCalls),
            s.glDrawCalls ? static_cast<double>(s.verticesDrawn) / static_cast<double>(s.glDrawCalls) : 0.0,
            static_cast<double>(s.drawsSubmitted),
            divisor ? static_cast<double>(s.drawsSubmitted) / static_cast<double>(divisor) : 0.0,
            static_cast<double>(std::max(s.longestRun, s.runLength)),
            divisor ? static_cast<double>(s.breaksByGlState) * 100.0 / static_cast<double>(divisor) : 0.0,
            static_cast<double>(s.displayListDesyncs),
            static_cast<double>(s.badMatrixIndices),
            static_cast<double>(s.wildVertices),
        };
        constexpr int kFirstChannel = 5;  // "gl:uniforms"; the values above fill channels 5..24 in order
        for (int i = 0; i < static_cast<int>(std::size(values)); ++i) pushSample(kFirstChannel + i, values[i]);
        constexpr double kSlowDisplayListMs = 8.0;  // a frame whose lists took this long while meshes were built
        if (s.meshesBuilt > 0 && s.displayListMs > kSlowDisplayListMs) {
            std::printf("[PC MESH] frame %llu: %u meshes built (%u KB, upload %.1f ms), display lists %.1f ms\n",
                        static_cast<unsigned long long>(frameCounter()), static_cast<unsigned>(s.meshesBuilt),
                        static_cast<unsigned>(s.meshBytesBuilt / 1024), s.meshBuildMs, s.displayListMs);
        }
    }
    // The batch totals and start counts are carried over the reset and keep growing across frames;
    // the other statistics return to their defaults.
    const std::uint64_t batches = s.batchesDrawn, batchVertices = s.batchVertices;
    std::uint64_t starts[kBatchKindCount];
    std::copy(std::begin(s.batchStarts), std::end(s.batchStarts), starts);
    s = DrawStatistics{};
    s.batchesDrawn = batches;
    s.batchVertices = batchVertices;
    std::copy(std::begin(starts), std::end(starts), s.batchStarts);
}

}  // namespace ambrel::gl
