#pragma once
// The draw path: every finished vertex list becomes part of a batch. The whole draw state is
// condensed into a 64-bit state key; consecutive draws with an equal key and GL primitive class
// share one batch, every GX primitive is converted to list form, and the batched vertices are
// streamed into one GL array buffer and drawn with one glDrawArrays per batch.
// Main (render) thread only; no locks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/gx/frame/shadow_pass.h"
#include "game/gx/gl/gl_sync.h"
#include "game/gx/state/immediate_vertices.h"

namespace ambrel::gl {

inline constexpr std::uint32_t kGlTriangles = 0x0004;  // GL_TRIANGLES

inline constexpr std::size_t kVertexBytes = sizeof(gx::ImmediateVertex);
inline constexpr std::size_t kInitialStreamCapacity = 0x1000000;  // 16 MiB

struct DrawBatch {
    std::vector<gx::ImmediateVertex> vertices;  // already in list form
    std::uint64_t key = 0;
    std::uint32_t glMode = kGlTriangles;
    bool open = false;
    std::uint32_t draws = 0;  // draws appended since it opened
    // The caster test runs when the batch opens, on the batch's own state: by the time the batch
    // is flushed the GX state (matrices, alpha compare) may already be the next draw's.
    bool casterPending = false;
    ShadowCaster caster;
};

// The last key and the inputs it was computed under.
struct StateKeyCache {
    std::uint64_t key = 0;
    std::uint32_t generation = 0;
    std::uint8_t preTransformed = 0;
    std::uint8_t perVertexMatrix = 0;
    std::int32_t matrixSlot = -1;  // -1: the first draw always computes a key
    std::uint32_t primitive = 0;
};

struct StreamFence {
    GLsync fence = nullptr;
    std::size_t start = 0;
    std::size_t end = 0;  // exclusive
};

struct StreamBuffer {
    std::uint32_t buffer = 0;  // the GL array buffer, made at start-up
    std::size_t capacity = kInitialStreamCapacity;
    std::size_t writeHead = 0;
    std::size_t fencedUpTo = 0;
    std::vector<StreamFence> fences;
};

enum BatchKind : int {
    kKindQuads,
    kKindTriangles,
    kKindStrips,
    kKindFans,
    kKindLines,
    kKindLineStrips,
    kKindPoints,
    kBatchKindCount
};

struct DrawStatistics {
    // Per frame (zeroed by recordFrameStats).
    std::uint64_t drawsSubmitted = 0;
    std::uint64_t glDrawCalls = 0;
    std::uint64_t verticesDrawn = 0;
    double drawPathMs = 0, uploadMs = 0, glDrawMs = 0, stateKeyMs = 0;
    double displayListMs = 0, programMs = 0, textureBindMs = 0, shaderBuildMs = 0;
    std::uint64_t meshDraws = 0, meshVertices = 0, meshesBuilt = 0;
    std::uint64_t meshBytesBuilt = 0;
    double meshBuildMs = 0;
    std::uint64_t displayListDesyncs = 0, badMatrixIndices = 0, wildVertices = 0;
    // Run tracker: how long stretches of draws share one key.
    std::uint64_t runLength = 0, longestRun = 0, breaks = 0, breaksByGlState = 0;
    std::uint64_t lastIdentity = 0, lastDirectChanges = 0;
    bool tracking = false;
    // Zeroed by frame begin.
    std::uint64_t batchesDrawn = 0;
    std::uint64_t batchVertices = 0;
    std::uint64_t batchStarts[kBatchKindCount] = {};
};

// Environment switches, read on first use.
struct DrawSwitches {
    bool batching = true;        // BUDLET_BATCH ('0' first switches it off)
    bool mappedRing = false;     // BUDLET_VBO_MAP ('1' first)
    bool stateKeyCheck = false;  // BUDLET_STATEKEY_CHECK (set)
};

DrawBatch& batch();
StateKeyCache& stateKeyCache();
StreamBuffer& streamBuffer();
DrawStatistics& drawStats();
bool& shadowCaptureSuspended();
// Whether draws are offered to the shadow pass now: shadows on with a strength, the scene target
// active, post-processing not yet run this frame, a perspective projection without view offset,
// capture not suspended, depth test and depth writes on, and GL output not suppressed.
bool shadowCaptureOpen();
// Counts GL state changes made by the GX setters that apply at once.
std::uint64_t& directGlChanges();
// Frames ended so far (the mesh cache stamps its entries with it).
std::uint64_t& frameCounter();

const DrawSwitches& drawSwitches();
// Reads the switches again (tests that run several configurations in one process).
void rereadDrawSwitches();

// Draws the finished immediate vertex list under the current GX state.
void drawVertices();
// The key of the current state; reads state only.
std::uint64_t stateKey();
// Appends the source vertices, converted to list form, to the destination.
void appendAsList(const std::vector<gx::ImmediateVertex>& source, std::uint32_t primitive,
                  std::vector<gx::ImmediateVertex>& destination);
// The GL mode a GX primitive is drawn with.
std::uint32_t glModeOf(std::uint32_t primitive);

// Hands the open batch to the current backend.
void flushBatch();
// A stretch of draws batched together: the draw path batches throughout (its batching switch), so
// the start and the end of such a stretch only flush what is pending.
void beginBatching();
void endBatching();
// The OpenGL backend's flush: draws the open batch, if any, and closes it.
void flushOpenBatch();
// Ends the open batch undrawn.
void closeBatch();
// Callers make sure the batch is open and not empty.
void flushBatchDraw();
void fenceStreamRange(std::size_t end);
void suspendShadowCapture();
void resumeShadowCapture();
// The renderer's frame statistics: flushes the batch, counts the frame and, with tick statistics
// on, pushes the frame's timings and counts into their channels and reports a frame whose display
// lists were slow while meshes were built ("[PC MESH]"); then starts the next frame's figures.
void recordFrameStats();
// The end of every drawn frame: records the frame statistics unless the frame recorded them
// already, so that each frame is counted once.
void endFrameStatistics();

}  // namespace ambrel::gl
