#pragma once
// The randomizer choice for the next new story file, its flags and seed, and the share code that
// carries both. Main thread.
#include <cstddef>
#include <cstdint>

namespace ambrel::randomizer {

// Whether the run being set up or played uses the randomizer.
bool isChosenForNewRun();
// Turning the randomizer on draws a fresh seed for the next run, each time it is turned on.
void setEnabledForNewRun(bool on);

// Flag bits: 0 parts, 1-2 enemies, 3-4 bosses, 5 mix, 6 wisps, 7 final, 8 daily, 9 spoiler.
inline constexpr std::uint32_t kNewRunFlags = 0x215;  // parts shuffled, enemies and bosses chaos, spoiler
struct RunSeed {
    std::uint32_t flags = kNewRunFlags;
    std::uint64_t seed = 0;
};
RunSeed& nextRun();
// A new seed, never 0: the host's random device (none counts as 0) mixed with the wall clock. In a
// run that asked for deterministic mode it is the session seed mixed with the current tick instead,
// so that a recording that starts a new randomizer run plays the same run every time.
std::uint64_t freshSeed();

inline constexpr int kShareCodeSymbols = 18;
inline constexpr std::size_t kShareCodeLength = 24;  // "RND-" and three groups of six with dashes
inline constexpr std::uint32_t kShareCodeFlagMask = 0x3FF;

// The 8-bit check of a share code.
std::uint32_t shareCodeCheck(std::uint64_t seed, std::uint32_t flags);
// Writes "RND-XXXXXX-XXXXXX-XXXXXX" (truncated to `size` with the terminator); returns the length
// the whole code needs, as a bounded print does.
int formatShareCode(std::uint64_t seed, std::uint32_t flags, char* out, std::size_t size);
// Reads a share code (any case, O for 0, I and L for 1, spaces and dashes ignored, "RND" prefix
// optional); on success the next run takes its flags and seed. A null or invalid text fails and
// changes nothing.
bool parseShareCode(const char* text);
// The same without touching the next run.
bool decodeShareCode(const char* text, std::uint64_t& seed, std::uint32_t& flags);

}  // namespace ambrel::randomizer
