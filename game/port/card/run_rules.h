#pragma once
// The run-rules trailer of a play-state copy: permadeath, hard mode and the randomizer run. Files
// written before the trailer existed hold zeros there and read as a normal run.
#include <cstdint>

namespace ambrel::card {

constexpr std::uint32_t kRunRulesOffset = 0x7F00;  // within a play-state copy
constexpr std::uint32_t kRunRulesSize = 44;
constexpr std::uint32_t kRunRulesMagic = 0x414D5231;  // "AMR1"
constexpr std::uint32_t kRunRulesVersion = 3;

struct RunRules {
    bool permadeath = false;
    bool hardMode = false;
    bool randomizer = false;
    std::uint32_t randomizerFlags = 0;
    std::uint16_t algorithmVersion = 0;
    std::uint16_t catalogVersion = 0;
    std::uint64_t seed = 0;
    std::uint64_t manifestHash = 0;
    bool operator==(const RunRules&) const = default;
};

// `copy` is the start of a 32 KB play-state copy.
RunRules readRunRules(const std::uint8_t* copy);
void writeRunRules(std::uint8_t* copy, const RunRules& rules);
void clearRunRules(std::uint8_t* copy);

}  // namespace ambrel::card
