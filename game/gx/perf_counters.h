#pragma once
// The draw counters the performance report prints: how many draws each TEV stage count and each
// fast path saw, and the most frequent stage configurations. Frame begin switches the report on
// and prints and zeroes the counters.
#include <cstdint>

namespace ambrel::gl {

inline constexpr int kTevTopEntries = 128;
inline constexpr int kFastPathKinds = 4;  // 0 none, 1 texture, 2 rasterised colour, 3 their product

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
    std::uint64_t tevStageDraws[17] = {};  // by stage count 0..16
    std::uint64_t fastDraws = 0;
    std::uint64_t fastPathDraws[kFastPathKinds] = {};
    std::uint64_t fastPathVertices[kFastPathKinds] = {};
    TevTopSingle tevTopSingle[kTevTopEntries];
    TevTopMulti tevTopMulti[kTevTopEntries];
};

inline PerfCounters perfCounters;
// The performance report is collected this frame.
inline bool perfStatsOn = false;

}  // namespace ambrel::gl
