#pragma once
// A randomizer run made live for one test: the worked seed with the given flags, algorithm and
// catalog 1; the header the test found comes back at its end.
#include <cstdint>

#include "game/port/card/run_rules.h"
#include "game/port/randomizer_run.h"

namespace ambrel::test {

inline constexpr std::uint64_t kWorkedSeed = 0x0123456789ABCDEFull;

class RandomizerRunScope {
public:
    explicit RandomizerRunScope(std::uint32_t flags) : saved_(randomizer::runHeader()) {
        randomizer::RunHeader& header = randomizer::runHeader();
        header.randomizer = true;
        header.seed = kWorkedSeed;
        header.algorithmVersion = randomizer::kAlgorithmVersion;
        header.catalogVersion = randomizer::kCatalogVersion;
        header.randomizerFlags = flags;
    }
    ~RandomizerRunScope() { randomizer::runHeader() = saved_; }
    RandomizerRunScope(const RandomizerRunScope&) = delete;
    RandomizerRunScope& operator=(const RandomizerRunScope&) = delete;

private:
    card::RunRules saved_;
};

}  // namespace ambrel::test
