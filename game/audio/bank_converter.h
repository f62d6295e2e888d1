#pragma once
// Conversion of one big-endian WSYS or IBNK image into native runtime records. The first failing
// check prints one "[vaudio-bank]" message and the conversion of that image fails.
#include <cstdint>
#include <map>

#include "game/audio/record_arena.h"
#include "game/audio/sound_bank.h"

namespace vaudio {

// Counters over the whole container, printed by the start-up report.
struct BankStatistics {
    std::uint32_t waves = 0;
    std::uint32_t archives = 0;
    std::uint32_t waveIds = 0;
    std::uint32_t instruments = 0;
    std::uint32_t percussion = 0;
    std::uint32_t velocityRegions = 0;
    std::uint32_t oscillators = 0;
    std::uint32_t voiceEntries = 0;
    std::uint32_t voiceItems = 0;
};

struct BankReader {
    const std::uint8_t* image = nullptr;
    std::uint32_t size = 0;
    const char* kind = "";  // "WSYS" or "IBNK"
    std::uint32_t index = 0;
    bool errorReported = false;
    BankStatistics* stats = nullptr;
    RecordArena* arena = nullptr;
    std::map<std::uint32_t, WaveRecord*> waves;  // converted wave records by offset

    // Reports once per image; always returns false.
    bool fail(std::uint32_t offset, const char* reason);
    bool fits(std::uint32_t offset, std::uint64_t length) const { return offset <= size && length <= size - offset; }
    std::uint8_t u8(std::uint32_t at) const { return image[at]; }
    std::uint16_t u16(std::uint32_t at) const;
    std::uint32_t u32(std::uint32_t at) const;
    float f32(std::uint32_t at) const;
    bool magic(std::uint32_t at, const char* expected) const;
    // Runtime memory; reports "invalid runtime allocation size" for 0 or oversize requests.
    void* allocate(std::uint64_t bytes, std::uint32_t offset, const char* reason);
};

// Process-wide serial numbers of archives and WaveIds.
std::uint32_t nextWaveSerial();

WaveSystem* convertWaveSystem(BankReader& reader);
Bank* convertBank(BankReader& reader);

}  // namespace vaudio
