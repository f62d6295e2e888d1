/*
 * Holds the choice, flags and seed for the next run, makes fresh seeds, and turns flags and seed
 * into a share code and back. A code is a 90-bit number written as 18 symbols of five bits; from
 * the top it holds 4 bits of version, 12 of flags, 64 of seed, 8 of check and 2 spare bits.
 * formatShareCode packs it, decodeShareCode unpacks and verifies it, and parseShareCode stores a
 * verified result for the next run.
 */
#include "game/port/randomizer_seed.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <random>

#include "game/port/random_streams.h"
#include "game/port/randomizer_streams.h"
#include "game/port/run_mode.h"

namespace ambrel::randomizer {

namespace {

bool gChosen = false;
RunSeed gNextRun;

// A symbol's index is its value, so the order is part of the code format. There are exactly 32
// symbols; I, L, O and U are absent.
constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kSymbolBits = 5;
constexpr unsigned kVersion = 1;
constexpr int kVersionShift = 86;
constexpr int kFlagShift = 74;
constexpr int kSeedShift = 10;
constexpr int kCheckShift = 2;
constexpr unsigned kCheckMask = 0xFF;
constexpr unsigned kVersionMask = 0xF;
constexpr unsigned kUnusedFlagBits = 0x3;  // the two flag bits above the low ten
constexpr int kGroupSymbols = 6;

using Wide = unsigned __int128;

int symbolValue(char c) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    // strchr also finds the terminator, so without this test '\0' would count as symbol 32.
    const char* at = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
    return at != nullptr ? int(at - kAlphabet) : -1;
}

}  // namespace

bool isChosenForNewRun() { return gChosen; }

void setEnabledForNewRun(bool on) {
    // This replaces a seed taken from a share code, so parseShareCode has to come after switching
    // on. The flags are left as they are.
    if (on) gNextRun.seed = freshSeed();
    gChosen = on;
}

RunSeed& nextRun() { return gNextRun; }

std::uint64_t freshSeed() {
    if (det::isRequestedDeterministic()) {
        const std::uint64_t inputs = (std::uint64_t(det::sessionSeed()) << 32) ^ det::currentTick();
        const std::uint64_t seed = mix(inputs + kGamma);
        return seed != 0 ? seed : kGamma;
    }
    std::uint64_t entropy = 0;
    try {
        // Both construction and reads may throw; a throw at the second read drops the first value
        // too.
        std::random_device device("default");
        const std::uint64_t high = device();
        entropy = (high << 32) ^ std::uint64_t(device());
    } catch (const std::exception&) {
        entropy = 0;  // no device: the clock alone still gives a new seed
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    const std::uint64_t nanos =
        std::uint64_t(micros / 1000000) * 1000000000ull + std::uint64_t(micros % 1000000) * 1000;
    const std::uint64_t seed = mix((entropy ^ nanos) + kGamma);
    return seed != 0 ? seed : kGamma;
}

std::uint32_t shareCodeCheck(std::uint64_t seed, std::uint32_t flags) {
    const std::uint64_t z = seed ^ (std::uint64_t(flags & kShareCodeFlagMask) << 40) ^ (std::uint64_t(1) << 60);
    return std::uint32_t(mix(z + kGamma) & kCheckMask);
}

int formatShareCode(std::uint64_t seed, std::uint32_t flags, char* out, std::size_t size) {
    // Each field is widened before its shift, since shifting a 32- or 64-bit value by 86 or 74 is
    // undefined. The mask keeps flags above bit 9 out of the version field.
    const Wide number = (Wide(kVersion) << kVersionShift) | (Wide(flags & kShareCodeFlagMask) << kFlagShift) |
                        (Wide(seed) << kSeedShift) | (Wide(shareCodeCheck(seed, flags)) << kCheckShift);
    char symbols[kShareCodeSymbols + 1] = {};
    for (int i = 0; i < kShareCodeSymbols; ++i) {
        // The first symbol takes bits 85 to 89: version 1 and a zero flag bit give binary 00010,
        // so every code made here starts with "2" after the prefix.
        const int shift = (kShareCodeSymbols - 1 - i) * kSymbolBits;
        symbols[i] = kAlphabet[unsigned(number >> shift) & 0x1F];
    }
    return std::snprintf(out, size, "RND-%.6s-%.6s-%.6s", symbols, symbols + kGroupSymbols,
                         symbols + 2 * kGroupSymbols);
}

bool decodeShareCode(const char* text, std::uint64_t& seed, std::uint32_t& flags) {
    if (text == nullptr) return false;
    const char* p = text;
    while (*p == ' ' || *p == '-') ++p;
    // R, N and D are also valid symbols, but a valid code without the prefix starts with "2", so
    // dropping them loses nothing. The tests stop at the first mismatch and so never read past the
    // terminator.
    if (std::toupper(static_cast<unsigned char>(p[0])) == 'R' &&
        std::toupper(static_cast<unsigned char>(p[1])) == 'N' &&
        std::toupper(static_cast<unsigned char>(p[2])) == 'D') {
        p += 3;
    }
    if (*p == '\0') return false;
    Wide number = 0;
    int count = 0;
    for (; *p != '\0'; ++p) {
        if (*p == ' ' || *p == '-') continue;
        const int value = symbolValue(*p);
        // Checked before the shift, so the number never takes more than 90 bits.
        if (value < 0 || ++count > kShareCodeSymbols) return false;
        number = (number << kSymbolBits) | Wide(value);
    }
    if (count != kShareCodeSymbols) return false;
    const unsigned version = unsigned(number >> kVersionShift) & kVersionMask;
    const unsigned flagField = unsigned(number >> kFlagShift) & 0xFFF;
    if (version != kVersion || ((flagField >> 10) & kUnusedFlagBits) != 0) return false;
    // The cast keeps the low 64 bits, which cuts off the flags and version above the seed.
    const std::uint64_t codeSeed = std::uint64_t(number >> kSeedShift);
    const std::uint32_t codeFlags = flagField & kShareCodeFlagMask;
    if ((unsigned(number >> kCheckShift) & kCheckMask) != shareCodeCheck(codeSeed, codeFlags)) return false;
    // Written only after every check has passed, so a failed decode leaves the caller's values
    // alone.
    seed = codeSeed;
    flags = codeFlags;
    return true;
}

bool parseShareCode(const char* text) {
    std::uint64_t seed = 0;
    std::uint32_t flags = 0;
    if (!decodeShareCode(text, seed, flags)) return false;
    gNextRun.flags = flags;
    gNextRun.seed = seed;
    return true;
}

}  // namespace ambrel::randomizer
