#pragma once
// The randomizer's random streams: every decision of a run is drawn from a stream derived from the
// run seed and what the decision is for, so that two players with one share code play one world
// and a stream's draws never depend on what other streams drew. Each use fills its own state.
#include <cstdint>

namespace ambrel::randomizer {

// A xoroshiro128** state; never both words zero once seeded.
struct RngState {
    std::uint64_t s0 = 0;
    std::uint64_t s1 = 0;
};

inline constexpr std::uint64_t kGamma = 0x9e3779b97f4a7c15ull;

// What a stream is for: its first key.
enum StreamPurpose : std::uint32_t { kPartManifest = 1, kEnemyGenerator = 2, kBossGenerator = 3 };

// The splitmix64 finaliser; mix(x + kGamma) is one output of splitmix64.
std::uint64_t mix(std::uint64_t z);
// Fills `state` from the live run header's seed and algorithm version and the keys.
void seedStream(RngState& state, std::uint32_t purpose, std::int32_t key1, std::uint32_t key2, std::uint32_t key3);
// Fills the stream of one generator (`index` within the generator file `fileName` of stage `stage`).
// With the run's daily flag the numbered and range files get new rolls each `day`; "default.gen",
// "init.gen" and "plants.gen" keep theirs.
void seedGeneratorStream(RngState& state, std::uint32_t purpose, std::int32_t stage, const char* fileName,
                         std::uint32_t index, std::int32_t day);
// The next draw (xoroshiro128** 1.0).
std::uint64_t next(RngState& state);
// A value in 0..n-1 (n at least 1) by the nearly divisionless method on a draw's upper half; every
// rejected value takes one more draw.
std::uint32_t below(RngState& state, std::uint32_t n);

}  // namespace ambrel::randomizer
