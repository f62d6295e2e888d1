#pragma once
// The bank container "Banks/budlbank.bx": a header with two tables of {offset, size} pairs, one of
// WSYS images and one of IBNK images, converted and registered by table index.
#include <cstdint>

#include "game/audio/bank_converter.h"

namespace vaudio {

inline constexpr int kRegistrableImages = 256;
inline constexpr std::uint16_t kNoIndex = 0xFFFF;

struct BankRegistry {
    std::uint16_t waveSystemIndex[kRegistrableImages];  // wave-system id -> WSYS index
    std::uint16_t bankIndex[kRegistrableImages];        // bank id -> IBNK index
    WaveSystem* waveSystems[kRegistrableImages];
    WaveBankTable* wbct[kRegistrableImages];
    WaveInfo* winf[kRegistrableImages];
    Bank* banks[kRegistrableImages];
    BankStatistics stats;
    std::uint32_t waveSystemsRegistered, waveSystemsDeclared;
    std::uint32_t banksRegistered, banksDeclared;

    void clear();
    Bank* bankById(std::uint32_t id) const;
};

// The sound library's registry.
BankRegistry& bankRegistry();

// Walks a whole container held in memory (which must outlive the records: voice entries point
// into it), converting into `arena` and registering into `registry`. A damaged image is reported
// and skipped; the others still load. Returns false only when the header or a table is unusable.
bool loadBankContainer(BankRegistry& registry, RecordArena& arena, const std::uint8_t* data, std::uint32_t size);

}  // namespace vaudio
