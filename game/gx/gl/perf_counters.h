#pragma once
// The counters the performance report prints: frames and their time, draws, vertices, display
// lists, texture uploads, draws by TEV stage count, fast path and primitive, the position-matrix
// slots display lists used, and the most frequent stage configurations. The draw path, display
// lists, the uniform upload and the texture upload count; frame begin reports and clears them.
#include <cstdint>

namespace ambrel::gl {

inline constexpr int kTevTopEntries = 128;
inline constexpr int kFastPathKinds = 4;    // 0 none, 1 texture, 2 rasterised colour, 3 their product
inline constexpr int kTevStageCounts = 17;  // 0..16 stages
inline constexpr int kPrimitiveKinds = 7;   // triangles, strips, fans, lines, line strips, points, quads

struct TevTopSingle {
    std::uint64_t signature = 0;
    std::uint64_t count = 0;
};
struct TevTopMulti {
    std::uint64_t signature = 0;
    std::uint64_t count = 0;
    std::uint8_t stages = 0;
};

struct PerfCounters {
    std::uint32_t perfFrames = 0;    // frames since the last report
    double perfTotalMs = 0;          // their wall-clock time
    std::int64_t lastFrameTime = 0;  // nanoseconds; 0 before the first frame

    std::uint64_t draws = 0;        // draws handed to the draw path, resident meshes included
    std::uint64_t sourceDraws = 0;  // of those, vertex lists decoded or given one by one
    std::uint64_t vertices = 0;
    std::uint64_t displayLists = 0;  // lists executed (decoded)
    std::uint64_t displayListBytes = 0;
    std::uint64_t textureUploads = 0;
    std::uint64_t pnMtxMask = 0;  // position-matrix slots seen in display lists
    std::uint8_t pnMtxMax = 0;
    std::uint64_t primitiveDraws[kPrimitiveKinds] = {};

    std::uint64_t tevStageDraws[kTevStageCounts] = {};  // by stage count 0..16
    std::uint64_t fastDraws = 0;
    std::uint64_t fastPathDraws[kFastPathKinds] = {};
    std::uint64_t fastPathVertices[kFastPathKinds] = {};
    TevTopSingle tevTopSingle[kTevTopEntries];
    TevTopMulti tevTopMulti[kTevTopEntries];
};

PerfCounters& perfCounters();

// Running totals of the program builders that the report quotes (not cleared by it).
struct ShaderStatistics {
    std::uint64_t compiled = 0;
    std::uint32_t binaryCacheHits = 0;
    std::uint32_t binaryCacheStores = 0;
};
ShaderStatistics& shaderStatistics();
// The performance report is collected this frame.
bool& perfStatsOn();

// One vertex list given to the draw path.
void countSourceDraw(std::uint32_t primitive, std::uint64_t vertices);

}  // namespace ambrel::gl
