#pragma once
// The randomizer header of the file being played (the running game's saved rules record): set
// when a new file starts from the next-run choice, replaced by a loaded file's, cleared when the
// title menu starts another choice. It carries the hash of the run's ship-part manifest, rebuilt
// for a loaded file. Main thread only.
#include <cstdint>

#include "game/port/card/run_rules.h"

namespace ambrel::randomizer {

inline constexpr std::uint16_t kAlgorithmVersion = 1;
inline constexpr std::uint16_t kCatalogVersion = 1;
inline constexpr int kSeedTextSize = 20;  // "XXXX-XXXX-XXXX-XXXX" and the terminator

// The live header's enabled flag.
bool isActive();
// The run header is the saved rules record: its randomizer fields are the header's.
using RunHeader = card::RunRules;
// The live header: the randomizer fields of the file being played (the saves store it).
RunHeader& runHeader();
// The live header cleared (the title menu, when an entry is chosen).
void clearRun();
// A new file starts: a randomizer run from the next-run seed and flags when it was chosen, else a
// normal run; logged "randomizer: new run ...".
void startNewRun();
// Whether a new randomizer run has not made its first save yet; asking answers once per run (the
// day over saves it then and writes the spoiler).
bool initialSavePending();
// A loaded file's header becomes the live one; a header that is not enabled is zeroed silently.
void applyLoadedRun(const card::RunRules& header);
// "%04X-%04X-%04X-%04X", the 16-bit groups from the most significant down.
void formatSeed(std::uint64_t seed, char (&out)[kSeedTextSize]);

}  // namespace ambrel::randomizer
