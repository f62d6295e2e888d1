/*
 * Converts between RunRules and eleven big-endian words at a fixed offset in a play-state copy.
 * Writing stamps the current version; reading also accepts older ones and leaves fields they lack
 * at their defaults. Neither direction touches the copy's checksum.
 */
#include "game/port/card/run_rules.h"

#include <cstring>

#include "game/port/card/save_layout.h"

namespace ambrel::card {

namespace {
// Word indices within the trailer.
constexpr int kMagicWord = 0, kVersionWord = 1, kPermadeathWord = 2, kHardWord = 3, kRandomizerWord = 4, kFlagsWord = 5,
              kVersionsWord = 6, kSeedWord = 7, kHashWord = 9;

std::uint32_t word(const std::uint8_t* trailer, int index) { return readBigU32(trailer + 4 * index); }
// High half first: the seed takes words 7 and 8, the hash words 9 and 10, which end exactly at
// byte 44.
std::uint64_t doubleWord(const std::uint8_t* trailer, int index) {
    return (std::uint64_t{word(trailer, index)} << 32) | word(trailer, index + 1);
}
}  // namespace

RunRules readRunRules(const std::uint8_t* copy) {
    const std::uint8_t* trailer = copy + kRunRulesOffset;
    RunRules rules;
    if (word(trailer, kMagicWord) != kRunRulesMagic) return rules;
    const std::uint32_t version = word(trailer, kVersionWord);
    // A version above the current one is rejected whole, so its run reads as a normal one.
    if (version < 1 || version > kRunRulesVersion) return rules;
    rules.permadeath = word(trailer, kPermadeathWord) == 1;
    if (version >= 2) rules.hardMode = word(trailer, kHardWord) == 1;
    if (version >= 3) {
        rules.randomizer = word(trailer, kRandomizerWord) != 0;
        if (rules.randomizer) {
            rules.randomizerFlags = word(trailer, kFlagsWord);
            // Algorithm in the upper half, catalog in the lower: 0x00020005 gives 2 and 5.
            const std::uint32_t versions = word(trailer, kVersionsWord);
            rules.algorithmVersion = static_cast<std::uint16_t>(versions >> 16);
            rules.catalogVersion = static_cast<std::uint16_t>(versions & 0xFFFF);
            rules.seed = doubleWord(trailer, kSeedWord);
            rules.manifestHash = doubleWord(trailer, kHashWord);
        }
    }
    return rules;
}

void writeRunRules(std::uint8_t* copy, const RunRules& rules) {
    std::uint8_t* trailer = copy + kRunRulesOffset;
    // Zeroing first keeps an earlier randomizer run's seed and hash from surviving the early
    // return below.
    std::memset(trailer, 0, kRunRulesSize);
    writeBigU32(trailer + 4 * kMagicWord, kRunRulesMagic);
    writeBigU32(trailer + 4 * kVersionWord, kRunRulesVersion);
    writeBigU32(trailer + 4 * kPermadeathWord, rules.permadeath ? 1 : 0);
    writeBigU32(trailer + 4 * kHardWord, rules.hardMode ? 1 : 0);
    if (!rules.randomizer) return;  // the randomizer words stay zero
    writeBigU32(trailer + 4 * kRandomizerWord, 1);
    writeBigU32(trailer + 4 * kFlagsWord, rules.randomizerFlags);
    writeBigU32(trailer + 4 * kVersionsWord, (std::uint32_t{rules.algorithmVersion} << 16) | rules.catalogVersion);
    writeBigU32(trailer + 4 * kSeedWord, static_cast<std::uint32_t>(rules.seed >> 32));
    writeBigU32(trailer + 4 * (kSeedWord + 1), static_cast<std::uint32_t>(rules.seed));
    writeBigU32(trailer + 4 * kHashWord, static_cast<std::uint32_t>(rules.manifestHash >> 32));
    writeBigU32(trailer + 4 * (kHashWord + 1), static_cast<std::uint32_t>(rules.manifestHash));
}

// Leaves a stamped trailer with every rule off, not 44 zero bytes; both read back as default
// rules.
void clearRunRules(std::uint8_t* copy) { writeRunRules(copy, RunRules{}); }

}  // namespace ambrel::card
