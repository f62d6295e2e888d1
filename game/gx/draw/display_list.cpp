/*
 * Walks a GX display list, decodes its vertices and register loads on the CPU and draws the result
 * through the immediate vertex list. runDisplayList() bounds the list to readable memory, tries
 * the mesh cache and otherwise hands a ListRun to parseCommands(), which sends draws to
 * drawCommand() and register loads to the gx state. While a list holds nothing but filled
 * primitives and no-operations, its model-space vertices are captured too and stored as a cached
 * mesh at the end. Scratch buffers, report limits and pending colour halves are shared between
 * runs, so lists must run one at a time.
 */
#include "game/gx/draw/display_list.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/gx/backends/backend.h"
#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/gl_appliers.h"
#include "game/gx/draw/mesh_arena.h"
#include "game/gx/draw/mesh_cache.h"
#include "game/gx/frame/frame_replay.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/gx/state/colour_bytes.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/gx/state/readable_memory.h"
#include "platform/system_info.h"

namespace ambrel::gl {

namespace {

constexpr std::size_t kCpLoadBytes = 6;
constexpr std::size_t kXfHeaderBytes = 5;
constexpr std::size_t kIndexedLoadBytes = 5;
constexpr std::size_t kCallBytes = 9;
constexpr std::size_t kBpLoadBytes = 5;
constexpr std::size_t kDrawHeaderBytes = 3;
constexpr std::size_t kMaxAttributeBytes = 36;  // a normal-binormal-tangent of nine floats
// An indexed load's count field has 4 bits and holds the count minus 1, so 16 words is the largest
// load.
constexpr std::size_t kIndexedLoadBufferWords = 16;
constexpr int kMaxShortListReports = 8;
constexpr int kMaxCallReports = 4;
constexpr int kMaxDesyncReports = 8;
constexpr int kMaxWildReports = 6;
// Matrix slots count rows, three to a matrix: slot 3 is where the second matrix begins. The
// state's matrix tables are indexed with slots 0 to 63.
constexpr std::uint32_t kMaxMatrixIndex = 63;
// Slot 63 is a multiple of 3 too, so this bound is what keeps it out of captured meshes; the
// highest slot captured is 60.
constexpr std::uint32_t kMaxCapturedSlot = 62;
constexpr std::uint32_t kRowsPerMatrix = 3;
constexpr float kWildMagnitude = 1000000.0f;
constexpr std::size_t kDesyncHeadBytes = 12;
constexpr std::size_t kDesyncNearBefore = 6;
constexpr std::size_t kDesyncNearAfter = 5;
constexpr std::size_t kWildStreamBytes = 20;
constexpr std::size_t kWildRawBytes = 12;

// Transform-unit addresses.
constexpr std::uint32_t kMatrixWords = 12;
// The last multiple of 12 within this bound is 252, which is slot 63.
constexpr std::uint32_t kLastMatrixAddress = 255;
constexpr std::uint32_t kNormalBase = 0x400;
constexpr std::uint32_t kNormalWords = 9;
constexpr std::uint32_t kLastNormalMatrix = 21;
constexpr std::uint32_t kAmbient0 = 0x100A;
constexpr std::uint32_t kMaterial0 = 0x100C;
constexpr std::uint32_t kColorControl0 = 0x100E;
constexpr std::uint32_t kAlphaControl0 = 0x1010;

// The progress of one list. building can go from true to false during a run but not back, so a
// single command that does not fit a cached mesh rules the whole list out. maxSlot stays -1 until
// a vertex is captured.
struct ListRun {
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    std::size_t pos = 0;
    bool pending = false;  // an immediate list is open for the last draw
    std::uint32_t primitive = 0;
    bool building = false;
    bool stop = false;
    MeshCacheEntry entry;
    int maxSlot = -1;
};

// Reused from list to list.
struct Scratch {
    std::vector<gx::ImmediateVertex> capture;  // model-space vertices of the pending primitive
    std::vector<gx::ImmediateVertex> mesh;     // in list form
    // Transform words already turned into host byte order, for loadTransformRegisters().
    std::vector<std::uint32_t> words;
};
Scratch& scratch() {
    static Scratch s;
    return s;
}

// Limits the log output: the flags allow one message each, the counters a few. They are not reset
// between lists, whereas the totals kept elsewhere go on counting.
struct Once {
    bool malformed = false, unsupported = false, badMatrix = false;
    int shortLists = 0, calls = 0, desyncs = 0, wild = 0;
};
Once once;

// The TEV colour register pairs' low halves persist between lists.
std::uint32_t pendingLowHalf[gx::kTevRegisters] = {};
// reportDesync() is not given a format, so it prints the stride for the format of the last draw
// command.
std::uint32_t lastFormat = 0;

// The environment is read once, on the first call; a later change of the variable has no effect.
bool wildVertsOn() {
    static const bool on = [] {
        const auto v = platform::getEnv("BUDLET_WILD_VERTS");
        return v && !v->empty() && (*v)[0] == '1';
    }();
    return on;
}

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
// Example: bits(0xABCD, 8, 4) is 0xB. count has to stay below 32, since the shift would be
// undefined.
std::uint32_t bits(std::uint32_t v, int from, int count) { return (v >> from) & ((1u << count) - 1); }
// The 8-bit field at `from` over 255.
float byteUnit(std::uint32_t v, int from) { return gx::unitOfByte(std::uint8_t(bits(v, from, 8))); }

// An unknown type gives 0, so a direct attribute sized by it takes no bytes from the stream, and
// component() reads it as 0.
std::size_t componentSize(std::uint32_t type) {
    switch (type) {
        case gx::kU8:
        case gx::kS8:
            return 1;
        case gx::kU16:
        case gx::kS16:
            return 2;
        case gx::kF32:
            return 4;
        default:
            return 0;
    }
}

std::size_t colorSize(std::uint32_t type) {
    constexpr std::size_t kSizes[] = {2, 3, 4, 2, 3, 4};  // RGB565, RGB8, RGBX8, RGBA4, RGBA6, RGBA8
    return type < std::size(kSizes) ? kSizes[type] : 0;
}

// Size of the element itself, not of what the stream holds: an indexed attribute takes one or two
// bytes there and this many in its array. Example: a position with three signed 16-bit components
// takes 6 bytes.
std::size_t attributeSize(std::uint32_t attribute, const gx::AttributeFormat& f) {
    if (attribute <= gx::kAttrTexMatrix7Index) return 1;
    const std::size_t c = componentSize(f.type);
    switch (attribute) {
        case gx::kAttrPosition:
            return c * (f.count ? 3 : 2);
        case gx::kAttrNormal:
        case gx::kAttrNbt:
            return c * (f.count ? 9 : 3);
        case gx::kAttrColor0:
        case gx::kAttrColor1:
            return colorSize(f.type);
        default:
            return c * (f.count ? 2 : 1);
    }
}

// One component in host byte order, scaled by the fraction shift.
float component(const std::uint8_t* p, std::uint32_t type, std::uint8_t fraction) {
    float v = 0;
    switch (type) {
        case gx::kU8:
            v = p[0];
            break;
        case gx::kS8:
            v = static_cast<std::int8_t>(p[0]);
            break;
        case gx::kU16: {
            std::uint16_t u;
            // Copied with memcpy because vertex data in a byte stream need not be aligned.
            std::memcpy(&u, p, sizeof u);
            v = u;
            break;
        }
        case gx::kS16: {
            std::int16_t s;
            std::memcpy(&s, p, sizeof s);
            v = s;
            break;
        }
        case gx::kF32: {
            float f;
            std::memcpy(&f, p, sizeof f);
            return f;
        }
        default:
            return 0;
    }
    // Integers are fixed point: a kS16 value of 384 with fraction 8 gives 1.5. Floats have
    // returned above and ignore the fraction.
    return std::ldexp(v, -static_cast<int>(fraction));
}

const char* descriptorName(std::uint32_t d) {
    switch (d) {
        case gx::kDescDirect:
            return "direct";
        case gx::kDescIndex8:
            return "idx8";
        case gx::kDescIndex16:
            return "idx16";
        default:
            return "?";
    }
}

// Bytes a vertex of `format` takes in the stream under the current descriptor.
std::size_t streamStride(std::uint32_t format) {
    std::size_t total = 0;
    for (std::uint32_t a = 0; a <= gx::kAttrTexCoord7; ++a) {
        const std::uint32_t d = gx::context().state.vertexDescriptors[a];
        if (d == gx::kDescDirect) total += attributeSize(a, gx::context().state.attributeFormats[format][a]);
        if (d == gx::kDescIndex8) total += 1;
        if (d == gx::kDescIndex16) total += 2;
    }
    return total;
}

void printDescriptor() {
    for (std::uint32_t a = 0; a <= gx::kAttrTexCoord7; ++a) {
        const std::uint32_t d = gx::context().state.vertexDescriptors[a];
        if (d != gx::kDescNone) std::fprintf(stderr, " a%d=%s(%u)", static_cast<int>(a), descriptorName(d), d);
    }
}

// Ends the list's pending primitive: its captured vertices join the mesh, the immediate list is drawn.
void flushListVertices(ListRun& run) {
    if (!run.pending) return;
    Scratch& s = scratch();
    // building may have been dropped partway through the primitive; what was captured is then
    // incomplete and is cleared unused.
    if (run.building) appendAsList(s.capture, run.primitive, s.mesh);
    s.capture.clear();
    run.pending = false;
    gx::endVertices();  // discards the list and counts a skipped draw while output is suppressed
}

// Ends the pending primitive and the build; every command but draws and no-operations does this first.
void endPrimitiveAndBuild(ListRun& run) {
    flushListVertices(run);
    run.building = false;
}

// Throws the open primitive away without gx::endVertices(), so none of it is drawn. Strips joined
// to it earlier go with it, because they share the one vertex list.
void discardPending(ListRun& run) {
    gx::ImmediateInput& in = gx::context().immediate;
    in.vertices.clear();
    in.open = false;
    in.pending = false;
    scratch().capture.clear();
    run.pending = false;
    run.building = false;
}

// Where the position of a vertex came from, for the wild-vertex report.
struct PositionSource {
    bool indexed = false;
    std::uint32_t index = 0;
    const std::uint8_t* element = nullptr;
};

// kSkipped means that the stream was advanced but there is no array to read, so the attribute
// keeps its default. kMalformed means that the list ends inside the attribute.
enum class Read { kValue, kSkipped, kMalformed };

// Reads one attribute's bytes from the stream or its array into `out`.
Read readAttribute(ListRun& run, std::uint32_t attribute, std::size_t size, std::uint8_t* out, PositionSource* source) {
    const std::uint32_t d = gx::context().state.vertexDescriptors[attribute];
    if (d == gx::kDescDirect) {
        if (run.pos + size > run.length) return Read::kMalformed;
        std::memcpy(out, run.data + run.pos, size);
        run.pos += size;
        return Read::kValue;
    }
    const std::size_t indexBytes = d == gx::kDescIndex8 ? 1 : 2;
    if (run.pos + indexBytes > run.length) return Read::kMalformed;
    // Two-byte indices are big-endian in the stream: the bytes 01 02 give index 258.
    const std::uint32_t index = d == gx::kDescIndex8 ? run.data[run.pos] : be16(run.data + run.pos);
    run.pos += indexBytes;
    const gx::VertexArray& a = gx::context().vertexArrays[attribute];
    if (!a.base || a.stride == 0) return Read::kSkipped;
    const std::uint8_t* element = a.base + std::size_t{index} * a.stride;
    if (source) *source = {true, index, element};
    const auto at = reinterpret_cast<std::uintptr_t>(element);
    // The element is copied when it lies wholly within readable memory, otherwise it reads as
    // zeros. The comparison has to come before the subtraction, which is unsigned and would wrap
    // for an element past the end.
    if (a.readableEnd > at && a.readableEnd - at >= size) {
        std::memcpy(out, element, size);
    } else {
        std::memset(out, 0, size);
    }
    // Widens the entry's memory span to cover this element. Example: a list at [0x1000, 0x1100)
    // that reads 12 bytes at 0x3000 ends with [0x1000, 0x300C), the memory in between included.
    if (run.building) {
        run.entry.rangeStart = std::min(run.entry.rangeStart, at);
        run.entry.rangeEnd = std::max(run.entry.rangeEnd, at + size);
    }
    return Read::kValue;
}

void decodeColor(const std::uint8_t* p, std::uint32_t type, float* color) {
    std::uint8_t c[4] = {255, 255, 255, 255};
    std::uint16_t v = 0;
    switch (type) {
        case 0:  // RGB565
            std::memcpy(&v, p, sizeof v);
            // The top bits are repeated in the low ones so that full scale is reached: 31 becomes
            // 248 + 7 = 255, and 0 stays 0.
            c[0] = static_cast<std::uint8_t>((bits(v, 11, 5) << 3) | (bits(v, 11, 5) >> 2));
            c[1] = static_cast<std::uint8_t>((bits(v, 5, 6) << 2) | (bits(v, 5, 6) >> 4));
            c[2] = static_cast<std::uint8_t>((bits(v, 0, 5) << 3) | (bits(v, 0, 5) >> 2));
            break;
        case 3:  // RGBA4
            std::memcpy(&v, p, sizeof v);
            // A 4-bit value times 17 repeats its digit: 0xA becomes 0xAA.
            for (int i = 0; i < 4; ++i) c[i] = static_cast<std::uint8_t>(bits(v, 12 - 4 * i, 4) * 17);
            break;
        case 1:  // RGB8
        case 4:  // RGBA6, read as three bytes
            c[0] = p[0];
            c[1] = p[1];
            c[2] = p[2];
            break;
        case 2:  // RGBX8
        case 5:  // RGBA8
            std::memcpy(c, p, 4);
            break;
        default:
            break;
    }
    for (int i = 0; i < 4; ++i) color[i] = gx::unitOfByte(c[i]);
}

void noteMatrixIndex(std::uint32_t m) {
    PerfCounters& p = perfCounters();
    p.pnMtxMax = static_cast<std::uint8_t>(std::max<std::uint32_t>(p.pnMtxMax, std::min<std::uint32_t>(m, 255)));
    // Returns before the shift below, because shifting a 64-bit value by 64 or more is undefined.
    if (m > kMaxMatrixIndex) {
        ++displayListTotals().badMatrixIndices;
        ++drawStats().badMatrixIndices;
        if (!once.badMatrix) {
            once.badMatrix = true;
            std::fprintf(stderr, "[PC GX] Invalid PNMTXIDX %u in display list\n", m);
        }
        return;
    }
    p.pnMtxMask |= std::uint64_t{1} << m;
}

void reportWild(const ListRun& run, std::size_t vertexStart, std::uint32_t format, std::uint32_t slot, const float* in,
                const float* out, const PositionSource& source, std::uint32_t vertex, std::uint32_t count) {
    if (once.wild >= kMaxWildReports) return;  // counted by the caller; only the first few are reported
    const int n = ++once.wild;
    std::fprintf(stderr, "[PC GX] WILD #%d mtx=%u in=(%g,%g,%g) out=(%g,%g,%g)\n", n, slot, in[0], in[1], in[2], out[0],
                 out[1], out[2]);
    const gx::VertexArray& a = gx::context().vertexArrays[gx::kAttrPosition];
    const gx::AttributeFormat& f = gx::context().state.attributeFormats[format][gx::kAttrPosition];
    // A direct position has no array element, so its offset prints as 0.
    const std::size_t offset = source.element && a.base ? static_cast<std::size_t>(source.element - a.base) : 0;
    std::fprintf(stderr,
                 "[PC GX] WILD #%d pos idx=%u base=%p stride=%u -> elem=%p (offset %zu)  fmt: count=%d type=%d "
                 "frac=%u\n",
                 n, source.index, static_cast<const void*>(a.base), unsigned{a.stride},
                 static_cast<const void*>(source.element), offset, static_cast<int>(f.count), static_cast<int>(f.type),
                 unsigned{f.fraction});
    const unsigned long long now = frameCounter();
    std::fprintf(stderr,
                 "[PC GX] WILD #%d POS array last set on frame %llu (now %llu, %llu frames ago); set #%llu of "
                 "%llu total\n",
                 n, static_cast<unsigned long long>(a.frameSet), now, now - static_cast<unsigned long long>(a.frameSet),
                 static_cast<unsigned long long>(a.setNumber),
                 static_cast<unsigned long long>(gx::context().vertexArraySets));
    std::fprintf(stderr, "[PC GX] WILD #%d vtxdesc:", n);
    printDescriptor();
    std::fprintf(stderr, "  stride=%u  vat=%u  vert %u/%u at list byte %zu/%u\n",
                 static_cast<unsigned>(streamStride(format)), format, vertex, count, vertexStart, run.length);
    std::fprintf(stderr, "[PC GX] WILD #%d stream:", n);
    for (std::size_t i = vertexStart; i < run.length && i < vertexStart + kWildStreamBytes; ++i) {
        std::fprintf(stderr, " %02X", run.data[i]);
    }
    std::fprintf(stderr, "\n");
    if (n == 1) {
        const gx::DescriptorHistory& h = gx::context().descriptorHistory;
        std::fprintf(stderr, "[PC GX] vtxdesc history (%s), most recent last, %u calls total:\n", "first wild vertex",
                     h.calls);
        const std::uint32_t shown = std::min<std::uint32_t>(h.calls, gx::kDescriptorHistorySize);
        // The ring keeps the last kDescriptorHistorySize calls, and call k sits at k modulo that
        // size. When fewer calls were made, the walk begins at call 0.
        for (std::uint32_t k = h.calls - shown; k < h.calls; ++k) {
            const gx::DescriptorCall& c = h.ring[k % gx::kDescriptorHistorySize];
            if (c.clearAll) {
                std::fprintf(stderr, "    #%u  CLEAR ALL\n", c.number);
            } else {
                std::fprintf(stderr, "    #%u  attr a%d = %s\n", c.number, c.attribute,
                             descriptorName(static_cast<std::uint32_t>(c.type)));
            }
        }
        std::fprintf(stderr, "[PC GX] wild draw call path: unavailable on this platform\n");
    }
    std::fprintf(stderr, "[PC GX] WILD #%d raw:", n);
    for (std::size_t i = vertexStart; i < run.length && i < vertexStart + kWildRawBytes; ++i) {
        std::fprintf(stderr, " %02X", run.data[i]);
    }
    std::fprintf(stderr, "\n");
}

bool wildPosition(const float* p) {
    for (int i = 0; i < 3; ++i) {
        // NaN fails every ordered comparison, so the magnitude test alone would let it through.
        if (!std::isfinite(p[i]) || std::fabs(p[i]) > kWildMagnitude) return true;
    }
    return false;
}

// Defaults for attributes the descriptor leaves out: a normal along +z and opaque white, with
// everything else zero.
gx::ImmediateVertex startVertex() {
    gx::ImmediateVertex v{};
    v.normal[2] = 1;
    for (float& c : v.color) c = 1;
    return v;
}

// Decodes one vertex into its transformed record `out` and its model-space record `model`; false
// when the stream is malformed.
bool decodeVertex(ListRun& run, std::uint32_t format, gx::ImmediateVertex& out, gx::ImmediateVertex& model,
                  std::uint32_t vertex, std::uint32_t count) {
    const gx::State& s = gx::context().state;
    const std::size_t vertexStart = run.pos;
    out = startVertex();
    // Without a per-vertex matrix index the current matrix applies.
    std::uint32_t slot = s.currentMatrix;
    // Matrix indices come first in the stream, one direct byte each. Those for texture matrices
    // are read and not used, but leaving them in place would shift every attribute that follows.
    for (std::uint32_t a = gx::kAttrPositionMatrixIndex; a <= gx::kAttrTexMatrix7Index; ++a) {
        const std::uint32_t d = s.vertexDescriptors[a];
        if (d == gx::kDescNone) continue;
        if (d != gx::kDescDirect || run.pos >= run.length) return false;
        const std::uint32_t m = run.data[run.pos++];
        if (a != gx::kAttrPositionMatrixIndex) continue;
        slot = m;
        out.matrixSlot = static_cast<float>(m / kRowsPerMatrix);
        noteMatrixIndex(m);
    }
    // An index past the tables transforms with slot 0, which keeps the reads below in range.
    const std::uint32_t transformSlot = slot > kMaxMatrixIndex ? 0 : slot;
    const float* pm = s.positionMatrices[transformSlot];
    const float* nm = s.normalMatrices[transformSlot];
    float position[3] = {}, normal[3] = {0, 0, 1};
    PositionSource source;
    for (std::uint32_t attr = gx::kAttrPosition; attr <= gx::kAttrTexCoord7; ++attr) {
        // Where the descriptor has no plain normal, the normal-binormal-tangent attribute is read
        // in its place, and its first three components serve as the normal.
        const std::uint32_t a =
            (attr == gx::kAttrNormal && s.vertexDescriptors[gx::kAttrNormal] == gx::kDescNone) ? gx::kAttrNbt : attr;
        const std::uint32_t d = s.vertexDescriptors[a];
        if (d == gx::kDescNone) continue;
        if (d > gx::kDescIndex16) return false;
        const gx::AttributeFormat& f = s.attributeFormats[format][a];
        const std::size_t size = attributeSize(a, f);
        std::uint8_t bytes[kMaxAttributeBytes];
        const Read r = readAttribute(run, a, size, bytes, a == gx::kAttrPosition ? &source : nullptr);
        if (r == Read::kMalformed) return false;
        if (r == Read::kSkipped) continue;
        // Attributes that match no branch below, such as the second colour and texture coordinates
        // 4 to 7, have still moved run.pos past their bytes.
        const std::size_t c = componentSize(f.type);
        if (a == gx::kAttrPosition) {
            for (int i = 0; i < (f.count ? 3 : 2); ++i) position[i] = component(bytes + i * c, f.type, f.fraction);
        } else if (a == gx::kAttrNormal || a == gx::kAttrNbt) {
            for (int i = 0; i < 3; ++i) normal[i] = component(bytes + i * c, f.type, f.fraction);
        } else if (a == gx::kAttrColor0) {
            decodeColor(bytes, f.type, out.color);
        } else if (a >= gx::kAttrTexCoord0 && a <= gx::kAttrTexCoord3) {
            float* tc = out.texCoord[a - gx::kAttrTexCoord0];
            tc[0] = component(bytes, f.type, f.fraction);
            tc[1] = f.count ? component(bytes + c, f.type, f.fraction) : 0.0f;
        }
    }
    // Both matrices are stored by column: the position matrix with four floats to a column and its
    // translation in elements 12 to 14, the normal matrix with three floats to a column.
    for (int r = 0; r < 3; ++r) {
        out.position[r] = pm[r] * position[0] + pm[4 + r] * position[1] + pm[8 + r] * position[2] + pm[12 + r];
        out.normal[r] = nm[r] * normal[0] + nm[3 + r] * normal[1] + nm[6 + r] * normal[2];
    }
    if (wildVertsOn() && wildPosition(out.position)) {
        ++displayListTotals().wildVertices;
        ++drawStats().wildVertices;
        reportWild(run, vertexStart, format, slot, position, out.position, source, vertex, count);
    }
    // The captured vertex keeps its model-space position and a matrix number, so it does not
    // depend on the matrix values loaded now. Slot 6 becomes matrix 2. A slot that is not a
    // multiple of 3 has no such number; it ends the build, while drawing goes on.
    if (run.building) {
        if (slot % kRowsPerMatrix != 0 || slot > kMaxCapturedSlot) {
            run.building = false;
        } else {
            model = out;
            std::copy(position, position + 3, model.position);
            std::copy(normal, normal + 3, model.normal);
            model.matrixSlot = static_cast<float>(slot / kRowsPerMatrix);
            run.maxSlot = std::max(run.maxSlot, static_cast<int>(slot));
        }
    }
    return true;
}

// Counts and reports a vertex that cannot be decoded, drops the open primitive and stops the
// parse, since the start of the next command is no longer known. Primitives ended earlier in the
// list have already been handed to gx::endVertices().
void malformed(ListRun& run, std::uint32_t format) {
    ++displayListTotals().desyncs;
    ++drawStats().displayListDesyncs;
    reportDesync("truncated vertex", run.data, run.pos, run.length);
    if (!once.malformed) {
        once.malformed = true;
        std::fprintf(stderr, "[PC GX] Malformed vertex stream at byte %zu/%u (format %u)\n", run.pos, run.length,
                     format);
    }
    discardPending(run);
    run.stop = true;
}

void drawCommand(ListRun& run) {
    const std::uint8_t op = run.data[run.pos];
    // Example: opcode 0x9A is primitive 0x98 with vertex format 2.
    const std::uint32_t primitive = op & 0xF8u;
    const std::uint32_t format = op & 7u;
    lastFormat = format;
    if (run.pos + kDrawHeaderBytes > run.length) {
        ++run.pos;
        malformed(run, format);
        return;
    }
    const std::uint16_t count = be16(run.data + run.pos + 1);
    run.pos += kDrawHeaderBytes;
    ++displayListTotals().drawCommands;
    // Lines and points are not captured, so a list that holds them is not cached.
    if (primitive == gx::kLines || primitive == gx::kLineStrip || primitive == gx::kPoints) run.building = false;

    Scratch& s = scratch();
    gx::ImmediateInput& in = gx::context().immediate;
    // The test for an empty list is needed because back() is called below: a strip command with
    // count 0 leaves an open strip without vertices.
    const bool continued =
        primitive == gx::kTriangleStrip && run.pending && run.primitive == gx::kTriangleStrip && !in.vertices.empty();
    if (continued) {
        // Strips join through degenerate triangles that keep the next strip's winding.
        const int repeats = in.vertices.size() % 2 ? 2 : 1;
        for (int i = 0; i < repeats; ++i) {
            in.vertices.push_back(in.vertices.back());
            if (run.building && !s.capture.empty()) s.capture.push_back(s.capture.back());
        }
    } else {
        flushListVertices(run);
        gx::beginVertices(static_cast<gx::Primitive>(primitive), static_cast<std::int32_t>(format), count);
        s.capture.clear();
        run.pending = true;
        run.primitive = primitive;
    }
    // The captured vertices are decoded with this format, so the entry keeps a copy of it and sets
    // one mask bit for it: formats 0 and 2 together give mask 5.
    if (run.building) {
        run.entry.formatMask = static_cast<std::uint8_t>(run.entry.formatMask | (1u << format));
        std::copy(std::begin(gx::context().state.attributeFormats[format]),
                  std::end(gx::context().state.attributeFormats[format]), std::begin(run.entry.formats[format]));
    }
    // The vertices pushed below have already been through the matrices in decodeVertex().
    in.preTransformed = 1;
    gx::ImmediateVertex vertex, model;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!decodeVertex(run, format, vertex, model, i, count)) {
            malformed(run, format);
            return;
        }
        const int copies = (i == 0 && continued) ? 2 : 1;
        for (int k = 0; k < copies; ++k) {
            in.vertices.push_back(vertex);
            if (run.building) s.capture.push_back(model);
        }
    }
    // A strip stays open so that the next strip can join it in one draw; other primitives end
    // here.
    if (primitive != gx::kTriangleStrip) flushListVertices(run);
}

void setStageOrder(std::uint32_t stage, std::uint32_t v) {
    if (stage >= static_cast<std::uint32_t>(gx::kMaxTevStages)) return;
    gx::TevStage& st = gx::context().state.tevStages[stage];
    st.texMap = bits(v, 0, 3);
    st.texCoord = bits(v, 3, 3);
    st.textured = static_cast<std::uint8_t>(bits(v, 6, 1));
    const std::uint32_t channel = bits(v, 7, 3);
    constexpr std::uint32_t kChannelNone = 7;
    // Field value 7 stands for no channel and 1 for the second one; other values fall back to the
    // first.
    st.channel = channel == kChannelNone ? -1 : (channel == 1 ? 1 : 0);
}

void setCombiner(std::uint32_t id, std::uint32_t v) {
    constexpr std::uint32_t kFirstCombiner = 0xC0;
    constexpr std::uint32_t kCompareBias = 3;
    // Two registers serve each stage: 0xC4 is the colour half of stage 2 and 0xC5 its alpha half.
    const std::uint32_t stage = (id - kFirstCombiner) / 2;
    gx::TevStage& st = gx::context().state.tevStages[stage];
    std::uint32_t bias = bits(v, 16, 2), scale = bits(v, 20, 2), op = bits(v, 18, 1);
    // A bias field of 3 marks a compare operation, whose kind is packed in the scale and op
    // fields. Example: scale 2 with op 1 gives kTevCompareR8Greater + 5. Bias and scale are then
    // cleared, since their bits did not mean a bias or a scale.
    if (bias == kCompareBias) {
        op = gx::kTevCompareR8Greater + 2 * scale + op;
        bias = 0;
        scale = 0;
    }
    const std::uint8_t clamp = static_cast<std::uint8_t>(bits(v, 19, 1));
    const std::uint32_t out = bits(v, 22, 2);
    if ((id & 1) == 0) {
        st.colorIn[0] = bits(v, 12, 4);
        st.colorIn[1] = bits(v, 8, 4);
        st.colorIn[2] = bits(v, 4, 4);
        st.colorIn[3] = bits(v, 0, 4);
        st.colorOp = op;
        st.colorBias = bias;
        st.colorScale = scale;
        st.colorClamp = clamp;
        st.colorOut = out;
    } else {
        st.alphaIn[0] = bits(v, 13, 3);
        st.alphaIn[1] = bits(v, 10, 3);
        st.alphaIn[2] = bits(v, 7, 3);
        st.alphaIn[3] = bits(v, 4, 3);
        st.alphaOp = op;
        st.alphaBias = bias;
        st.alphaScale = scale;
        st.alphaClamp = clamp;
        st.alphaOut = out;
        // The alpha register also carries the stage's swap-table choices in its four lowest bits.
        gx::context().state.rasSwapSelect[stage] = bits(v, 0, 2);
        gx::context().state.texSwapSelect[stage] = bits(v, 2, 2);
    }
}

float signed11(std::uint32_t v) {
    constexpr std::uint32_t kSignBit = 0x400;
    constexpr float kRegisterScale = 256.0f;
    // Two's complement in 11 bits, of which 8 are fraction: 0x400 is -1024 and gives -4.0, 0x0FF
    // is 255 and gives just under 1.0.
    const int value = (v & kSignBit) ? static_cast<int>(v) - 2 * static_cast<int>(kSignBit) : static_cast<int>(v);
    return static_cast<float>(value) / kRegisterScale;
}

void setColorPair(std::uint32_t id, std::uint32_t v) {
    constexpr std::uint32_t kFirstPair = 0xE0;
    constexpr int kKonstFlag = 23;
    const std::uint32_t pair = (id - kFirstPair) / 2;
    // The even register holds red and alpha, the odd one blue and green. The colour is built when
    // the odd one arrives, so the even one has to be loaded before it.
    if ((id & 1) == 0) {
        pendingLowHalf[pair] = v;
        return;
    }
    const std::uint32_t low = pendingLowHalf[pair];
    // Bit 23 in either half makes this a constant colour with unsigned 8-bit channels; otherwise
    // the pair is a TEV register with signed 11-bit ones.
    if (bits(low, kKonstFlag, 1) || bits(v, kKonstFlag, 1)) {
        gx::context().state.konstColors[pair] = {byteUnit(low, 0), byteUnit(v, 12), byteUnit(v, 0), byteUnit(low, 12)};
    } else {
        gx::context().state.tevColors[pair] = {signed11(bits(low, 0, 11)), signed11(bits(v, 12, 11)),
                                               signed11(bits(v, 0, 11)), signed11(bits(low, 12, 11))};
    }
}

void setBlendRegister(std::uint32_t v) {
    // Subtract wins over logic, and logic over plain blending; with none of the three bits set the
    // mode is 0.
    const std::uint32_t mode = bits(v, 11, 1) ? gx::kBlendSubtract : (bits(v, 1, 1) ? gx::kBlendLogic : bits(v, 0, 1));
    applyBlendMode(static_cast<gx::BlendMode>(mode), static_cast<gx::BlendFactor>(bits(v, 8, 3)),
                   static_cast<gx::BlendFactor>(bits(v, 5, 3)), static_cast<gx::LogicOp>(bits(v, 12, 4)));
    const std::uint8_t color = static_cast<std::uint8_t>(bits(v, 3, 1));
    const std::uint8_t alpha = static_cast<std::uint8_t>(bits(v, 4, 1));
    gx::State& s = gx::context().state;
    // Other code forces the masks behind the setters' back and moves the epoch; the recorded
    // flags are trusted only while it has not moved.
    if (color == s.colorUpdate && alpha == s.alphaUpdate && appliedCaches().maskEpoch == stateEpoch()) return;
    // The flags are left alone as well when the draw is skipped, so they go on describing the mask
    // GL has, and a later load under OpenGL still finds the difference.
    if (gx::backend().skipsDraw()) return;
    // The open batch was gathered under the old mask and has to be drawn before glColorMask()
    // changes it.
    flushBatch();
    ++directGlChanges();
    s.colorUpdate = color;
    s.alphaUpdate = alpha;
    appliedCaches().maskEpoch = stateEpoch();
    const GLboolean c = color ? GL_TRUE : GL_FALSE;
    glColorMask(c, c, c, alpha ? GL_TRUE : GL_FALSE);
}

void loadBpRegister(std::uint32_t id, std::uint32_t v) {
    constexpr std::uint32_t kBlend = 0x41, kOrderFirst = 0x80, kOrderLast = 0x87, kCombinerFirst = 0xC0,
                            kCombinerLast = 0xDF, kPairFirst = 0xE0, kPairLast = 0xE7, kAlphaCompare = 0xF3,
                            kKonstFirst = 0xF6, kKonstLast = 0xFD, kStageCount = 0xFE;
    gx::State& s = gx::context().state;
    gx::state_touched();
    if (id == kBlend) {
        setBlendRegister(v);
    } else if (id >= kOrderFirst && id <= kOrderLast) {
        // Each order register covers two stages: 0x83 sets stages 6 and 7, the odd one from bit 12
        // up.
        const std::uint32_t k = id - kOrderFirst;
        setStageOrder(2 * k, v);
        setStageOrder(2 * k + 1, v >> 12);
    } else if (id >= kCombinerFirst && id <= kCombinerLast) {
        setCombiner(id, v);
    } else if (id >= kPairFirst && id <= kPairLast) {
        setColorPair(id, v);
    } else if (id == kAlphaCompare) {
        s.alphaComp0 = bits(v, 16, 3);
        s.alphaComp1 = bits(v, 19, 3);
        s.alphaOp = bits(v, 22, 2);
        s.alphaRef0 = byteUnit(v, 0);
        s.alphaRef1 = byteUnit(v, 8);
        gx::state_touched();
    } else if (id >= kKonstFirst && id <= kKonstLast) {
        const std::uint32_t k = id - kKonstFirst;
        s.konstColorSelect[2 * k] = bits(v, 4, 5);
        s.konstColorSelect[2 * k + 1] = bits(v, 14, 5);
        s.konstAlphaSelect[2 * k] = bits(v, 9, 5);
        s.konstAlphaSelect[2 * k + 1] = bits(v, 19, 5);
        // Two consecutive registers fill one swap table: 0xF8 holds the first two entries of table
        // 1 and 0xF9 the last two.
        std::uint32_t* table = s.swapTables[k / 2];
        const int first = (k & 1) ? 2 : 0;
        table[first] = bits(v, 0, 2);
        table[first + 1] = bits(v, 2, 2);
    } else if (id == kStageCount) {
        s.tevStageCount = static_cast<std::uint8_t>(bits(v, 10, 4) + 1);
    }
}

float wordFloat(std::uint32_t w) { return std::bit_cast<float>(w); }

gx::Color colorWord(std::uint32_t w) { return {byteUnit(w, 24), byteUnit(w, 16), byteUnit(w, 8), byteUnit(w, 0)}; }

void setChannelWord(gx::ChannelControl& c, std::uint32_t w) {
    c.enable = static_cast<std::uint8_t>(bits(w, 1, 1));
    c.materialSource = bits(w, 0, 1);
    c.ambientSource = bits(w, 6, 1);
    // The light bits come in two groups, lights 0 to 3 at bit 2 and lights 4 to 7 at bit 11.
    // Example: the word 0x0804 selects lights 0 and 4, a mask of 0x11.
    c.lightMask = bits(w, 2, 4) | (bits(w, 11, 4) << 4);
    c.diffuseFunction = bits(w, 7, 2);
    c.attenuationFunction = bits(w, 10, 1) ? bits(w, 9, 1) : gx::kAttenuationNone;
}

// Each command has to advance run.pos by its full length, since nothing else marks where the next
// one starts. A register load cut off by the end of the list ends the parse without being applied;
// the build was ended just before, so such a list is not cached either.
void parseCommands(ListRun& run) {
    Scratch& s = scratch();
    while (run.pos < run.length && !run.stop) {
        const std::uint8_t op = run.data[run.pos];
        // A pending strip is left open here, so strips separated by padding can still join.
        if (op == kCmdNop || op == kCmdInvalidateVertexCache) {
            ++run.pos;
            continue;
        }
        if (op >= kCmdDrawFirst && op <= kCmdDrawLast) {
            drawCommand(run);
            continue;
        }
        const std::size_t left = run.length - run.pos;
        const std::uint8_t* at = run.data + run.pos;
        switch (op) {
            case kCmdLoadCp:
                endPrimitiveAndBuild(run);
                if (left < kCpLoadBytes) return;
                run.pos += kCpLoadBytes;
                break;
            case kCmdLoadXf: {
                endPrimitiveAndBuild(run);
                if (left < kXfHeaderBytes) return;
                const std::uint32_t word = be32(at + 1);
                const std::uint32_t count = word >> 16, address = word & 0xFFFF;
                if (left < kXfHeaderBytes + std::size_t{count} * 4) return;
                s.words.resize(count);
                for (std::uint32_t i = 0; i < count; ++i) s.words[i] = be32(at + kXfHeaderBytes + 4 * i);
                loadTransformRegisters(address, count, s.words.data());
                run.pos += kXfHeaderBytes + std::size_t{count} * 4;
                break;
            }
            case kCmdLoadIndexA:
            case kCmdLoadIndexB:
            case kCmdLoadIndexC:
            case kCmdLoadIndexD: {
                endPrimitiveAndBuild(run);
                if (left < kIndexedLoadBytes) return;
                const std::uint32_t word = be32(at + 1);
                // Example: the word 0x0002B00C loads 12 words from element 2 to address 12, which
                // is the position matrix of slot 3.
                const std::uint32_t index = word >> 16, count = bits(word, 12, 4) + 1, address = bits(word, 0, 12);
                // The four opcodes lie 8 apart, so A to D select four consecutive arrays.
                const gx::VertexArray& a =
                    gx::context().vertexArrays[gx::kAttrPositionMatrixArray + (op - kCmdLoadIndexA) / 8];
                if (a.base && a.stride) {
                    // Starts out zeroed, so words of the element beyond readable memory load as 0.
                    // Array words are taken in host byte order, unlike the big-endian words inside
                    // the list.
                    std::uint32_t buffer[kIndexedLoadBufferWords] = {};
                    const std::uint8_t* element = a.base + std::size_t{index} * a.stride;
                    const auto from = reinterpret_cast<std::uintptr_t>(element);
                    const std::size_t wanted = std::size_t{count} * 4;
                    const std::size_t readable = a.readableEnd > from ? a.readableEnd - from : 0;
                    std::memcpy(buffer, element, std::min(wanted, readable));
                    loadTransformRegisters(address, count, buffer);
                }
                run.pos += kIndexedLoadBytes;
                break;
            }
            case kCmdCallList:
                endPrimitiveAndBuild(run);
                if (left < kCallBytes) return;
                if (once.calls < kMaxCallReports) {
                    ++once.calls;
                    std::fprintf(
                        stderr, "[PC GFX] CALL_DL inside display list %p (addr=%08X size=%u) not resolvable, skipped\n",
                        static_cast<const void*>(run.data), be32(at + 1), be32(at + 5));
                }
                // The call is stepped over whole, so the commands after it still run.
                run.pos += kCallBytes;
                break;
            case kCmdLoadBp:
                endPrimitiveAndBuild(run);
                if (left < kBpLoadBytes) return;
                loadBpRegister(at[1], (std::uint32_t{at[2]} << 16) | (std::uint32_t{at[3]} << 8) | at[4]);
                run.pos += kBpLoadBytes;
                break;
            default:
                // The length of an unknown command cannot be told, so the parse ends here. What
                // was decoded before it is still drawn, but not cached.
                ++displayListTotals().desyncs;
                ++drawStats().displayListDesyncs;
                reportDesync("unsupported opcode", run.data, run.pos, run.length);
                if (!once.unsupported) {
                    once.unsupported = true;
                    std::fprintf(stderr, "[PC GX] Unsupported display-list command 0x%02X at byte %zu/%u\n", op,
                                 run.pos, run.length);
                }
                endPrimitiveAndBuild(run);
                return;
        }
    }
}

}  // namespace

// Draws the list from its cached mesh where that works; otherwise parses it, and stores a mesh if
// building lasted to the end. A null or empty list returns before anything is counted.
void runDisplayList(const void* list, std::uint32_t size) {
    if (!list || size == 0 || gx::worldDrawingOff()) return;
    // readAttribute() checks elements against readableEnd, so pending ends are resolved before
    // decoding starts.
    gx::resolvePendingReadableEnds();
    wildVertsOn();
    const bool timed = tickStatsEnabled();
    const double start = timed ? nowMs() : 0;
    // The draw path books its own time; the list's time is what is left of the run.
    const DrawStatistics& stats = drawStats();
    // Example: a run of 5 ms in which the draw path booked 3 ms adds 2 ms to displayListMs. stats
    // is a reference, so the lambda sees the values as they stand after the run.
    const double drawPathBefore = stats.drawPathMs + stats.uploadMs + stats.glDrawMs;
    const auto bookListTime = [&] {
        if (!timed) return;
        const double drawPathMs = stats.drawPathMs + stats.uploadMs + stats.glDrawMs - drawPathBefore;
        drawStats().displayListMs += nowMs() - start - drawPathMs;
    };
    const auto address = reinterpret_cast<std::uintptr_t>(list);
    const std::uintptr_t end = gx::readableEnd(list, size);
    // An end of 0 means that nothing is readable, and the run stops after the report. A partly
    // readable list is cut to its readable part and parsed up to there.
    const std::size_t readable = end ? end - address : 0;
    if (readable < size) {
        ++displayListTotals().shortLists;
        if (once.shortLists < kMaxShortListReports) {
            ++once.shortLists;
            std::fprintf(stderr, "[PC GFX] display list %p: %u bytes declared, %zu readable\n", list, size, readable);
        }
        if (readable == 0) return;
    }
    const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(size, readable));
    // Recorded before the cache is tried, so that a list drawn from its cached mesh is recorded
    // too.
    recordDisplayList(list, length);

    bool building = false;
    if (meshCacheUsable() && !frameRecorder().replaying) {
        if (runCachedMesh(address, length)) {
            bookListTime();
            return;
        }
        // Without room in the arena the list is still parsed and drawn, just not captured.
        building = meshArena().fillOffset < kMeshArenaBytes;
    }

    ListRun run;
    run.data = static_cast<const std::uint8_t*>(list);
    run.length = length;
    run.building = building;
    Scratch& s = scratch();
    s.mesh.clear();
    s.capture.clear();
    // The descriptor and arrays are copied before parsing, because the captured vertices are
    // decoded under this set-up. The memory span begins as the list itself, so it covers the
    // commands as well as the elements that readAttribute() adds.
    if (building) {
        run.entry.listLength = length;
        run.entry.rangeStart = address;
        run.entry.rangeEnd = address + length;
        std::copy(std::begin(gx::context().state.vertexDescriptors), std::end(gx::context().state.vertexDescriptors),
                  std::begin(run.entry.descriptor));
        run.entry.perVertexMatrix =
            gx::context().state.vertexDescriptors[gx::kAttrPositionMatrixIndex] != gx::kDescNone ? 1 : 0;
        for (int a = 0; a < gx::kVertexAttributes; ++a) {
            const gx::VertexArray& v = gx::context().vertexArrays[a];
            run.entry.arrays[a] = {v.base, v.stride, v.readableEnd};
        }
    }
    ++perfCounters().displayLists;
    perfCounters().displayListBytes += length;
    ++displayListTotals().lists;
    displayListTotals().bytes += length;

    parseCommands(run);
    // A strip at the end of the list is still open and has to be ended here.
    flushListVertices(run);

    if (run.building && !s.mesh.empty()) {
        const double buildStart = nowMs();
        if (!gx::backend().skipsDraw()) {
            // Example: maxSlot 6 gives a palette of 3 matrices, for slots 0, 3 and 6. A mesh that
            // is not empty has at least one captured vertex, so maxSlot is 0 or more here.
            run.entry.paletteSize = run.maxSlot / static_cast<int>(kRowsPerMatrix) + 1;
            storeMesh(address, run.entry, s.mesh);
        }
        const double buildMs = nowMs() - buildStart;
        meshCacheTotals().buildMs += buildMs;
        drawStats().meshBuildMs += buildMs;
    }
    bookListTime();
}

void loadTransformRegisters(std::uint32_t address, std::uint32_t count, const std::uint32_t* w) {
    gx::State& s = gx::context().state;
    gx::state_touched();
    // Takes one whole, aligned position matrix. The words come by rows and are stored by columns,
    // with 0, 0, 0, 1 as the fourth row. Example: 12 words at address 12 fill slot 3.
    if (count == kMatrixWords && address % kMatrixWords == 0 && address <= kLastMatrixAddress) {
        const std::uint32_t slot = address / 4;
        float* m = s.positionMatrices[slot];
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 3; ++r) m[c * 4 + r] = wordFloat(w[r * 4 + c]);
            m[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
        }
        // A batch uploaded under the old matrix must not take later draws of this row.
        ++s.positionMatrixVersions[slot];
        return;
    }
    if (count == kNormalWords && address >= kNormalBase && (address - kNormalBase) % kNormalWords == 0 &&
        (address - kNormalBase) / kNormalWords <= kLastNormalMatrix) {
        // Example: address 0x409 is the second normal matrix and fills slot 3, the same slot as
        // its position matrix.
        const std::uint32_t slot = (address - kNormalBase) / kNormalWords * kRowsPerMatrix;
        float* n = s.normalMatrices[slot];
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) n[c * 3 + r] = wordFloat(w[r * 3 + c]);
        }
        ++s.normalMatrixVersions[slot];
        return;
    }
    // What is not a whole matrix is taken word by word, so one load may set the colours and
    // controls of both channels. Words at other addresses, parts of matrices among them, are
    // ignored.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t a = address + i;
        if (a == kAmbient0 || a == kAmbient0 + 1) {
            s.channels[a - kAmbient0].ambientColor = colorWord(w[i]);
        } else if (a == kMaterial0 || a == kMaterial0 + 1) {
            s.channels[a - kMaterial0].materialColor = colorWord(w[i]);
        } else if (a == kColorControl0 || a == kColorControl0 + 1) {
            setChannelWord(s.channels[a - kColorControl0].color, w[i]);
        } else if (a == kAlphaControl0 || a == kAlphaControl0 + 1) {
            setChannelWord(s.channels[a - kAlphaControl0].alpha, w[i]);
        }
    }
}

void reportDesync(const char* reason, const std::uint8_t* list, std::size_t byte, std::uint32_t length) {
    // Callers count each desync themselves; this caps just the printed reports.
    if (once.desyncs >= kMaxDesyncReports) return;
    const int n = ++once.desyncs;
    std::fprintf(stderr, "[PC GX] DESYNC #%d %s at byte %zu/%u  head:", n, reason, byte, length);
    for (std::size_t i = 0; i < length && i < kDesyncHeadBytes; ++i) std::fprintf(stderr, " %02X", list[i]);
    std::fprintf(stderr, "  near:");
    // Example: for byte 20 the window runs from byte 14 to byte 25, with byte 20 marked. Near the
    // start of the list it begins at 0.
    const std::size_t from = byte > kDesyncNearBefore ? byte - kDesyncNearBefore : 0;
    for (std::size_t i = from; i < length && i <= byte + kDesyncNearAfter; ++i) {
        std::fprintf(stderr, i == byte ? " >%02X" : " %02X", list[i]);
    }
    std::fprintf(stderr, "\n[PC GX] DESYNC #%d vtxdesc:", n);
    printDescriptor();
    std::fprintf(stderr, "  stride=%u bytes\n", static_cast<unsigned>(streamStride(lastFormat)));
}

}  // namespace ambrel::gl

namespace ambrel::gx {

void callDisplayList(const void* list, std::uint32_t size) {
    // While GL is suppressed the list is not parsed at all, so register loads inside it do not
    // reach the gx state.
    if (glSuppressed()) {
        countSkippedDraw();
        return;
    }
    gl::runDisplayList(list, size);
}

void setVertexDescriptorBounded(std::uint32_t attribute, std::uint32_t type) {
    // An attribute out of range is not stored, yet the call is still recorded below, so the
    // descriptor history shows it.
    if (attribute < static_cast<std::uint32_t>(kVertexAttributes))
        gx::context().state.vertexDescriptors[attribute] = type;
    recordDescriptorCall(static_cast<std::int32_t>(attribute), static_cast<std::int32_t>(type), false);
}

}  // namespace ambrel::gx
