/*
 * Turns the run header's seed and a set of keys into 128-bit states and draws numbers from them.
 * Seeding folds the keys in one after another, each result feeding the next step, so their order
 * matters as much as their values. The generator variant first reduces a file name, and in daily
 * runs the day, to one 32-bit key and then takes the same path. A state must be seeded before it
 * is drawn from.
 */
#include "game/port/randomizer_streams.h"

#include <cstring>

#include "game/port/randomizer_run.h"

namespace ambrel::randomizer {

namespace {

constexpr std::uint32_t kFnvBasis = 0x811c9dc5u;
constexpr std::uint32_t kFnvPrime = 0x01000193u;
constexpr std::uint32_t kDailyFlag = 0x100;
constexpr const char* kFixedFiles[] = {"default.gen", "init.gen", "plants.gen"};

// k must lie in 1 to 63, as a shift by 64 is undefined; next passes 7, 24 and 37.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t step(std::uint64_t x, std::uint64_t key) { return mix((x ^ key) + kGamma); }

std::uint32_t fnv1a(const char* text) {
    std::uint32_t h = kFnvBasis;
    // A null or empty name hashes to the bare basis.
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        h ^= static_cast<unsigned char>(*p);
        h *= kFnvPrime;
    }
    return h;
}

bool isFixedFile(const char* name) {
    if (name == nullptr) return false;
    for (const char* fixed : kFixedFiles) {
        if (std::strcmp(name, fixed) == 0) return true;
    }
    return false;
}

}  // namespace

std::uint64_t mix(std::uint64_t z) {
    z ^= z >> 30;
    z *= 0xbf58476d1ce4e5b9ull;
    z ^= z >> 27;
    z *= 0x94d049bb133111ebull;
    z ^= z >> 31;
    return z;
}

void seedStream(RngState& state, std::uint32_t purpose, std::int32_t key1, std::uint32_t key2, std::uint32_t key3) {
    const card::RunRules& header = runHeader();
    // key1 goes in sign-extended, as the stage numbers it carries are.
    const std::uint64_t first = (std::uint64_t(purpose) << 32) | std::uint64_t(std::int64_t(key1));
    const std::uint64_t x0 = mix(header.seed + kGamma);
    const std::uint64_t x1 = step(x0, first);
    const std::uint64_t x2 = step(x1, (std::uint64_t(key2) << 32) | key3);
    const std::uint64_t x3 = step(x2, std::uint64_t(header.algorithmVersion) << 48);
    state.s0 = mix(x3 + kGamma);
    state.s1 = mix(state.s0 + kGamma);
    // Two zero words would stay zero for good, since next maps them to zero again.
    if (state.s0 == 0 && state.s1 == 0) state.s1 = 1;
}

void seedGeneratorStream(RngState& state, std::uint32_t purpose, std::int32_t stage, const char* fileName,
                         std::uint32_t index, std::int32_t day) {
    std::uint32_t h = fnv1a(fileName);
    const card::RunRules& header = runHeader();
    if (header.randomizer && (header.randomizerFlags & kDailyFlag) != 0 && !isFixedFile(fileName)) {
        // The day enters through the name's key only, so the other keys are the same on every day.
        h ^= std::uint32_t(mix(std::uint64_t(std::int64_t(day)) + kGamma));
    }
    seedStream(state, purpose, stage, h, index);
}

std::uint64_t next(RngState& state) {
    const std::uint64_t s0 = state.s0;
    std::uint64_t s1 = state.s1;
    const std::uint64_t result = rotl(s0 * 5, 7) * 9;
    s1 ^= s0;
    state.s0 = rotl(s0, 24) ^ s1 ^ (s1 << 16);
    state.s1 = rotl(s1, 37);
    return result;
}

std::uint32_t below(RngState& state, std::uint32_t n) {
    std::uint64_t t = (next(state) >> 32) * n;
    if (std::uint32_t(t) < n) {
        // This is 2^32 mod n. For n = 6 it is 4, so low halves 0 to 3 are drawn again, which
        // leaves each result the same number of accepted draws.
        const std::uint32_t threshold = std::uint32_t(-n) % n;
        while (std::uint32_t(t) < threshold) t = (next(state) >> 32) * n;
    }
    return std::uint32_t(t >> 32);
}

}  // namespace ambrel::randomizer
