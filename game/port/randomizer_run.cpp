/*
 * Keeps the randomizer fields of the live rules record in step with the file being played.
 * startNewRun fills them from the next-run choice, applyLoadedRun copies them from a loaded file
 * and clearRun zeroes them. The first two take the manifest hash from currentManifest, which reads
 * seed and flags back through runHeader, so those fields are written before it is called.
 */
#include "game/port/randomizer_run.h"

#include <cstdio>

#include "game/port/card/save_requests.h"
#include "game/port/randomizer_manifest.h"
#include "game/port/randomizer_seed.h"

namespace ambrel::randomizer {

namespace {

card::RunRules& live() { return card::cardCheck().runRules; }

bool gInitialSavePending = false;

void clearRandomizer(card::RunRules& header) {
    header.randomizer = false;
    header.randomizerFlags = 0;
    header.algorithmVersion = 0;
    header.catalogVersion = 0;
    header.seed = 0;
    header.manifestHash = 0;
}

}  // namespace

bool isActive() { return live().randomizer; }

RunHeader& runHeader() { return live(); }

void clearRun() {
    clearRandomizer(live());
    gInitialSavePending = false;
}

bool initialSavePending() {
    // Asking uses the flag up, even when the answer is false because the live run is not
    // randomized.
    const bool pending = gInitialSavePending && live().randomizer;
    gInitialSavePending = false;
    return pending;
}

void formatSeed(std::uint64_t seed, char (&out)[kSeedTextSize]) {
    constexpr std::uint64_t kGroup = 0xffff;
    // Each group is masked to 16 bits, so it prints exactly four digits: 0x0123456789ABCDEF gives
    // "0123-4567-89AB-CDEF", 19 characters that fill the buffer with the terminator.
    std::snprintf(out, sizeof out, "%04X-%04X-%04X-%04X", unsigned((seed >> 48) & kGroup),
                  unsigned((seed >> 32) & kGroup), unsigned((seed >> 16) & kGroup), unsigned(seed & kGroup));
}

void startNewRun() {
    card::RunRules& header = live();
    // Cleared first, so that a normal run keeps no seed, flags or hash from the file played
    // before.
    clearRandomizer(header);
    gInitialSavePending = false;
    char seedText[kSeedTextSize] = {};
    if (isChosenForNewRun()) {
        header.randomizer = true;
        header.seed = nextRun().seed;
        header.algorithmVersion = kAlgorithmVersion;
        header.catalogVersion = kCatalogVersion;
        header.randomizerFlags = nextRun().flags;
        // Must follow the seed and flags: set earlier, it would be the hash of the cleared
        // header's manifest.
        header.manifestHash = currentManifest().hash;
        gInitialSavePending = true;
        formatSeed(header.seed, seedText);
    }
    std::printf("randomizer: new run %s%s (flags %08x)\n", header.randomizer ? "RANDOMIZED seed " : "normal", seedText,
                unsigned(header.randomizerFlags));
    std::fflush(stdout);
}

void applyLoadedRun(const card::RunRules& header) {
    card::RunRules& current = live();
    // Copied field by field, so that only the randomizer's part of the live record is replaced.
    current.randomizer = header.randomizer;
    current.randomizerFlags = header.randomizerFlags;
    current.algorithmVersion = header.algorithmVersion;
    current.catalogVersion = header.catalogVersion;
    current.seed = header.seed;
    current.manifestHash = header.manifestHash;
    gInitialSavePending = false;  // a loaded file was saved before
    if (!current.randomizer) {
        clearRandomizer(current);
        return;
    }
    char seedText[kSeedTextSize] = {};
    formatSeed(current.seed, seedText);
    std::printf("randomizer: loaded seed %s (algorithm %u, catalog %u, flags %08x)\n", seedText,
                unsigned(current.algorithmVersion), unsigned(current.catalogVersion),
                unsigned(current.randomizerFlags));
    // Rebuilt by the current algorithm and catalogue, whatever versions the file names.
    const std::uint64_t rebuilt = currentManifest().hash;
    // A mismatch is only logged; play goes on with the rebuilt manifest, and its hash replaces the
    // saved one below.
    if (current.manifestHash != 0 && current.manifestHash != rebuilt) {
        std::printf("randomizer: WARNING manifest hash mismatch (saved %016llx, rebuilt %016llx)\n",
                    static_cast<unsigned long long>(current.manifestHash), static_cast<unsigned long long>(rebuilt));
    }
    current.manifestHash = rebuilt;
    // The loaded version numbers stay in the header as they are; they are not raised to the
    // current ones.
    if (current.algorithmVersion != kAlgorithmVersion || current.catalogVersion != kCatalogVersion) {
        std::printf("randomizer: WARNING file was made by another randomizer version (current %u/%u)\n",
                    unsigned(kAlgorithmVersion), unsigned(kCatalogVersion));
    }
    std::fflush(stdout);
}

}  // namespace ambrel::randomizer
