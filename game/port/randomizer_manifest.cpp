/*
 * Shuffles the ship parts over the catalogue's locations and fingerprints the outcome.
 * buildPartManifest collects the shuffled rows, permutes their parts with draws seeded from the
 * run, has manifestValid check the result, and hashes versions, flags, seed and table into the one
 * cache. currentManifest is the lazy way in: it rebuilds whenever the live run header's seed or
 * flags differ from the cached ones, so a caller must have written both to the header first.
 */
#include "game/port/randomizer_manifest.h"

#include <cstdio>
#include <initializer_list>

#include "game/port/randomizer_run.h"
#include "game/port/randomizer_streams.h"
#include "src/sysBrisel/system/four_char_id.h"

namespace ambrel::randomizer {

namespace {

// The reference to an array of five chars takes only a four-letter literal with its terminator; a
// shorter or longer id does not compile.
constexpr std::uint32_t id(const char (&text)[5]) { return FourCharId{text}.value; }

constexpr std::uint32_t kStartingPart = id("ust5");  // the player has it from the start
constexpr std::uint32_t kPartsFlag = 0x1;
constexpr std::uint64_t kFnvBasis64 = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime64 = 0x100000001b3ull;

// The only cache entry. currentManifest hands out a reference to it, so a rebuild for another seed
// or other flags changes what a holder of that reference sees.
ManifestCache gCache;

// One FNV-1a step per byte, lowest byte first. Taking the bytes by shifts keeps the result
// independent of the host's byte order, which matters because the hash is saved and compared
// later.
std::uint64_t hashWord(std::uint64_t h, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
        h ^= (word >> (8 * i)) & 0xff;
        h *= kFnvPrime64;
    }
    return h;
}

// Each shuffled row holds a different non-zero part, never the starting one; the start row holds 0.
bool manifestValid(const std::uint32_t (&manifest)[kCatalogRows]) {
    std::uint32_t seen[kCatalogRows] = {};
    int count = 0;
    for (int row = 0; row < kCatalogRows; ++row) {
        const std::uint32_t value = manifest[row];
        // buildPartManifest never writes the start row of a candidate, so the 0 it was initialised
        // with has to be still there.
        if (partCatalog[row].kind == kStartPart) {
            if (value != 0) return false;
            continue;
        }
        if (value == 0 || value == kStartingPart) return false;
        for (int i = 0; i < count; ++i) {
            if (seen[i] == value) return false;
        }
        seen[count++] = value;
    }
    // Reached with 29 distinct parts only if the catalogue has exactly one start row; a second one
    // would make every candidate fail here.
    return count == kCatalogRows - 1;
}

}  // namespace

// Row order is part of the result: parts and positions are collected in this order and the table
// is hashed in it, so moving a row changes what a seed gives. The ids must stay distinct, or
// manifestValid rejects every shuffle.
const PartLocation partCatalog[kCatalogRows] = {
    {0, "init.gen", 0, kStartPart, id("ust5"), -44.7f, -30.0f, 682.0f},
    {0, "init.gen", 3, kEnemyPart, id("un12"), -1717.0f, 20.0f, 1010.8f},
    {1, "init.gen", 0, kGroundPart, id("uf01"), -1729.9f, 47.3f, 1391.0f},
    {1, "init.gen", 5, kGroundPart, id("un04"), 766.4f, -40.6f, 1013.6f},
    {1, "init.gen", 7, kGroundPart, id("ust4"), -371.2f, -70.9f, 3107.6f},
    {1, "init.gen", 9, kGroundPart, id("uf05"), 471.8f, 34.0f, -33.9f},
    {1, "init.gen", 10, kGroundPart, id("un01"), 935.3f, -4.8f, 1724.2f},
    {1, "init.gen", 11, kGroundPart, id("uf07"), 206.2f, -39.1f, 4029.7f},
    {1, "init.gen", 18, kBossPart, id("uf06"), -460.0f, -17.2f, 3708.6f},
    {1, "init.gen", 21, kGroundPart, id("un07"), -1466.9f, -20.0f, 749.4f},
    {2, "init.gen", 6, kGroundPart, id("un02"), -363.0f, -111.4f, 2419.4f},
    {2, "init.gen", 7, kGroundPart, id("ust3"), -1416.4f, -185.0f, 2323.1f},
    {2, "init.gen", 8, kGroundPart, id("uf08"), -2007.7f, -32.4f, -869.1f},
    {2, "init.gen", 9, kGroundPart, id("uf10"), -718.0f, -180.0f, -947.9f},
    {2, "init.gen", 10, kGroundPart, id("un05"), -914.2f, 2.8f, 526.7f},
    {2, "init.gen", 11, kGroundPart, id("un13"), -21.2f, -230.0f, -1613.6f},
    {2, "init.gen", 24, kBossPart, id("uf03"), 1543.1f, -195.1f, 618.9f},
    {2, "init.gen", 25, kEnemyPart, id("uf09"), 1394.5f, -267.8f, 1784.6f},
    {2, "init.gen", 26, kEnemyPart, id("un09"), 145.6f, -176.8f, 2326.7f},
    {3, "init.gen", 0, kGroundPart, id("uf04"), 227.7f, 63.0f, -3583.5f},
    {3, "init.gen", 1, kGroundPart, id("un06"), -1970.4f, -37.6f, -1589.7f},
    {3, "init.gen", 2, kGroundPart, id("un08"), 1462.1f, 51.3f, 266.5f},
    {3, "init.gen", 3, kGroundPart, id("un03"), -871.3f, -30.9f, -2544.4f},
    {3, "init.gen", 4, kGroundPart, id("un14"), 1149.0f, 170.0f, -799.9f},
    {3, "init.gen", 5, kGroundPart, id("un10"), 1125.8f, -30.4f, 1909.5f},
    {3, "init.gen", 6, kGroundPart, id("uf11"), -657.9f, 28.0f, -3566.4f},
    {3, "init.gen", 18, kGroundPart, id("ust2"), -2285.9f, -36.7f, -1224.5f},
    {3, "init.gen", 23, kEnemyPart, id("ust1"), -450.9f, 89.0f, -941.4f},
    {3, "init.gen", 24, kEnemyPart, id("uf02"), -534.1f, -57.0f, 2812.6f},
    {4, "init.gen", 4, kBossPart, id("un11"), 0.0f, -25.0f, 2700.0f},
};

IdText idText(std::uint32_t value) {
    IdText out{};
    for (int i = 0; i < 4; ++i) {
        // The shifts run 24, 16, 8, 0, so 0x41420043 becomes "AB.C": the zero byte turns into a
        // dot and does not end the text early.
        const unsigned byte = (value >> (24 - 8 * i)) & 0xff;
        out.text[i] = byte >= 0x20 && byte <= 0x7e ? char(byte) : '.';
    }
    out.text[4] = '\0';
    return out;
}

// `result` starts as the catalogue's own order and is replaced only by a valid shuffle, so a run
// without the parts flag, or one whose attempts all fail, keeps every part in place. `attempts`
// stays 0 without the flag, is 1 when the first shuffle is accepted, and is 16 either when the
// last one is or when none is.
void buildPartManifest() {
    const card::RunRules& header = runHeader();
    constexpr int kShuffled = kCatalogRows - 1;
    int positions[kShuffled] = {};
    std::uint32_t parts[kShuffled] = {};
    std::uint32_t result[kCatalogRows] = {};
    int n = 0;
    // After this loop parts[i] is the part that belongs at row positions[i]. Both arrays have one
    // slot fewer than the catalogue has rows, so they rely on a start row being skipped.
    for (int row = 0; row < kCatalogRows; ++row) {
        if (partCatalog[row].kind == kStartPart) continue;
        positions[n] = row;
        parts[n] = partCatalog[row].partId;
        result[row] = partCatalog[row].partId;
        ++n;
    }
    std::uint32_t attempts = 0;
    if ((header.randomizerFlags & kPartsFlag) != 0) {
        bool found = false;
        for (int attempt = 0; attempt < kManifestAttempts && !found; ++attempt) {
            RngState state;
            // The attempt number is part of the seeding; without it a retry would seed its stream
            // with the same arguments as the attempt before.
            seedStream(state, kPartManifest, 0, 0, std::uint32_t(attempt));
            std::uint32_t shuffled[kShuffled];
            for (int i = 0; i < n; ++i) shuffled[i] = parts[i];
            // Fisher-Yates from the top: with n = 29 the first round swaps slot 28 with one of
            // slots 0..28, the last swaps slot 1 with slot 0 or itself, 28 draws in all. Changing
            // the direction or the number of draws changes the manifest of existing seeds.
            for (int m = n; m >= 2; --m) {
                const std::uint32_t j = below(state, std::uint32_t(m));
                const std::uint32_t held = shuffled[m - 1];
                shuffled[m - 1] = shuffled[j];
                shuffled[j] = held;
            }
            std::uint32_t candidate[kCatalogRows] = {};
            for (int i = 0; i < n; ++i) candidate[positions[i]] = shuffled[i];
            if (manifestValid(candidate)) {
                for (int row = 0; row < kCatalogRows; ++row) result[row] = candidate[row];
                attempts = std::uint32_t(attempt + 1);
                found = true;
            }
        }
        if (!found) {
            std::printf("randomizer: no valid part manifest after %d attempts; parts stay vanilla\n",
                        kManifestAttempts);
            std::fflush(stdout);
            attempts = kManifestAttempts;
        }
    }
    // The order of the words is fixed by the hashes already in saves: versions, flags, high and
    // low half of the seed, then all 30 rows. The flags go in whole, so two runs with the same
    // part table but different enemy flags differ in hash.
    std::uint64_t hash = kFnvBasis64;
    for (const std::uint32_t word :
         {std::uint32_t(kAlgorithmVersion), std::uint32_t(kCatalogVersion), header.randomizerFlags,
          std::uint32_t(header.seed >> 32), std::uint32_t(header.seed)}) {
        hash = hashWord(hash, word);
    }
    for (const std::uint32_t entry : result) hash = hashWord(hash, entry);
    gCache.valid = true;
    gCache.seed = header.seed;
    gCache.flags = header.randomizerFlags;
    // 0 is kept free because applyLoadedRun takes a saved hash of 0 as nothing to compare.
    gCache.hash = hash != 0 ? hash : 1;
    gCache.attempts = attempts;
    for (int row = 0; row < kCatalogRows; ++row) gCache.manifest[row] = result[row];
}

const ManifestCache& currentManifest() {
    const card::RunRules& header = runHeader();
    // The versions are compile-time constants and need no check here. `valid` covers a first run
    // whose seed and flags are both 0, which would match the empty cache.
    if (!gCache.valid || gCache.seed != header.seed || gCache.flags != header.randomizerFlags) buildPartManifest();
    return gCache;
}

}  // namespace ambrel::randomizer
