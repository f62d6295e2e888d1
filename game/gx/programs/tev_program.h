#pragma once
// Choosing the fragment program for the next batch. The TEV set-ups the game actually draws get
// specialised programs, generated with their configuration written in as constants and kept for
// the rest of the run; the ubershader, which interprets the configuration from uniforms, serves
// the rest and everything after a failed build.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/gx/programs/ubershader.h"

namespace ambrel::gl {

// Everything that is compiled into a specialised program, one byte per entry.
inline constexpr std::size_t kTevKeyBytes = 392;
inline constexpr int kTevKeyMaxStages = 16;
inline constexpr std::size_t kTevStageRecordBytes = 23;
enum TevKeyOffset : std::size_t {
    kTevKeyStageCount = 0,
    kTevKeyStages = 1,        // 16 stage records
    kTevKeySwapTables = 369,  // 4 tables of 4 selectors
    kTevKeyAlphaComp0 = 385,
    kTevKeyAlphaComp1 = 386,
    kTevKeyAlphaOp = 387,
    kTevKeyMaterialRgb0 = 388,  // channel 0 colour takes the register's material colour
    kTevKeyMaterialAlpha0 = 389,
    kTevKeyMaterialRgb1 = 390,
    kTevKeyFog = 391,
};
// Offsets within one stage record.
enum TevStageRecordOffset : std::size_t {
    kTevRecColorIn = 0,  // a, b, c, d
    kTevRecAlphaIn = 4,  // a, b, c, d
    kTevRecColorOp = 8,
    kTevRecColorBias = 9,
    kTevRecColorScale = 10,
    kTevRecColorClamp = 11,
    kTevRecColorOut = 12,
    kTevRecAlphaOp = 13,
    kTevRecAlphaBias = 14,
    kTevRecAlphaScale = 15,
    kTevRecAlphaClamp = 16,
    kTevRecAlphaOut = 17,
    kTevRecTexMap = 18,  // 255: no map
    kTevRecTexCoord = 19,
    kTevRecChannel = 20,  // 255: none
    kTevRecRasSwap = 21,
    kTevRecTexSwap = 22,
};
inline constexpr std::uint8_t kTevNoMap = 255;
inline constexpr std::uint8_t kTevNoChannel = 255;

struct TevKey {
    std::uint8_t bytes[kTevKeyBytes] = {};

    int stageCount() const { return bytes[kTevKeyStageCount]; }
    const std::uint8_t* stage(int s) const { return bytes + kTevKeyStages + kTevStageRecordBytes * s; }
    std::uint8_t* stage(int s) { return bytes + kTevKeyStages + kTevStageRecordBytes * s; }
};
static_assert(kTevKeyStages + kTevStageRecordBytes * kTevKeyMaxStages == kTevKeySwapTables, "stage records end");

struct TevProgramEntry {
    TevKey key;
    std::uint64_t hash = 0;
    std::uint32_t program = 0;
    UniformLocations locations;
};

// Every program built this run, in build order; never removed or changed.
std::vector<TevProgramEntry>& tevProgramTable();

// The key of the specialised program made current last is valid. Code that forgets the
// current program (projection trigger, screen veil) clears it.
bool& lastTevKeyValid();
TevKey& lastTevKey();
// Set on the first build failure: the ubershader serves the rest of the run.
bool& tevFallback();
double& tevShaderBuildMs();  // time spent building programs, cache loads included

// The key of the current GX state.
TevKey buildTevKey();
// Equality over the stage count, the alpha test and channel bytes, the swap tables and the
// first stage-count records; records beyond the count take no part.
bool tevKeyEqual(const TevKey& a, const TevKey& b);
// The 64-bit hash over the same bytes, in the same order.
std::uint64_t tevKeyHash(const TevKey& key);
// The first entry of the table with this key, or null.
const TevProgramEntry* findTevProgram(const TevKey& key, std::uint64_t hash);

// Makes the program for the current GX state current: glUseProgram, its uniform cache record,
// the current-program name and a copy of its location table. Bumps the GX state generation.
void selectTevProgram();

bool tevSpecialisationActive();
std::size_t tevProgramCount();

}  // namespace ambrel::gl
