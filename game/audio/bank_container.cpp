/*
 * Reads the container's two tables and turns each listed image into records that the registry can
 * find by table index or by id. Every entry passes range and size checks before its converter
 * runs, and a bad entry is reported without stopping the walk. The index tables must hold kNoIndex
 * before loading, which clear() sees to. Once wave systems are loaded, findWaveId searches a scene
 * and the scenes it depends on for a wave number.
 */
#include "game/audio/bank_container.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace vaudio {
namespace {

constexpr std::uint32_t kHeaderSize = 16;
constexpr std::uint32_t kPairSize = 8;
constexpr std::uint32_t kMaxEntries = 0x10000;
constexpr std::uint32_t kWsysMinimum = 24;
constexpr std::uint32_t kIbnkMinimum = 996;

std::uint32_t be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Subtracting avoids the wrap an addition could have: offset 0xFFFFFFF0 plus length 0x20 would
// give 0x10 and seem to fit.
bool rangeInside(std::uint32_t offset, std::uint32_t length, std::uint32_t size) {
    return offset <= size && length <= size - offset;
}

// One entry of either table: range and declared size tested, converted, registered.
template <typename Convert>
void walkEntry(const char* kind, std::uint32_t index, const std::uint8_t* data, std::uint32_t size,
               std::uint32_t offset, std::uint32_t length, std::uint32_t minimum, BankRegistry& registry,
               RecordArena& arena, Convert convert) {
    // A zero length marks an empty slot, which is skipped without a message.
    if (length == 0) return;
    if (!rangeInside(offset, length, size) || length < minimum) {
        std::fprintf(stderr, "[vaudio-bank] BX: %s[%u] has invalid range 0x%x+0x%x\n", kind, index, offset, length);
        return;
    }
    // The image states its own size in its second word, which the length test above has shown to
    // be readable. The size may be smaller than the table's length, and the reader is then limited
    // to the smaller value.
    const std::uint32_t declared = be32(data + offset + 4);
    if (declared < minimum || declared > length) {
        std::fprintf(stderr, "[vaudio-bank] BX: %s[%u] has invalid declared size 0x%x\n", kind, index, declared);
        return;
    }
    BankReader reader;
    reader.image = data + offset;
    reader.size = declared;
    reader.kind = kind;
    reader.index = index;
    reader.stats = &registry.stats;
    reader.arena = &arena;
    // A reported error fails the entry even if the converter returned true. Records converted
    // before the failure stay counted in the statistics.
    if (!convert(reader) || reader.errorReported) {
        std::fprintf(stderr, "[vaudio-bank] BX: %s[%u] conversion/registration failed\n", kind, index);
    }
}

// The first WaveId of the list with the wave number decides the list: its wave, or nothing when it
// has none (a later entry with the same number is never taken).
WaveId* searchList(const WaveControl* list, std::uint16_t waveNumber) {
    if (list == nullptr) return nullptr;
    for (std::uint32_t i = 0; i < list->count; ++i) {
        WaveId* id = list->ids[i];
        // The low 16 bits hold the wave number, so an id of 0x00030007 matches wave 7.
        if ((id->id & 0xFFFF) != waveNumber) continue;
        return id->wave != nullptr && id->wave != kNoWave ? id : nullptr;
    }
    return nullptr;
}

// Each scene is searched once: a scene met again has already given nothing, and a cycle of
// dependencies in damaged data ends.
WaveId* findInScene(const WaveBankTable* wbct, std::uint32_t scene, std::uint16_t waveNumber,
                    std::vector<bool>& searched) {
    // Dependency numbers come unchecked from the image, so the range test must precede the lookup
    // in `searched`.
    if (scene >= wbct->sceneCount || searched[scene]) return nullptr;
    searched[scene] = true;
    const SoundScene* s = wbct->scenes[scene];
    // The scene's own lists come before its dependencies, which are followed depth first in stored
    // order. The statics list is not searched.
    if (WaveId* id = searchList(s->defaults, waveNumber)) return id;
    if (WaveId* id = searchList(s->extras, waveNumber)) return id;
    for (std::uint32_t i = 0; i < s->dependencyCount; ++i) {
        if (WaveId* id = findInScene(wbct, s->dependencies[i], waveNumber, searched)) return id;
    }
    return nullptr;
}

}  // namespace

void BankRegistry::clear() {
    *this = BankRegistry{};
    // Filling with 0xFF bytes makes each 16-bit entry 0xFFFF, which is kNoIndex. Zero would
    // instead point every id at image 0.
    std::memset(waveSystemIndex, 0xFF, sizeof(waveSystemIndex));
    std::memset(bankIndex, 0xFF, sizeof(bankIndex));
}

Bank* BankRegistry::bankById(std::uint32_t id) const {
    if (id >= kRegistrableImages || bankIndex[id] == kNoIndex) return nullptr;
    return banks[bankIndex[id]];
}

BankRegistry& bankRegistry() {
    // The static is built by a lambda so that its index tables are already cleared at first use.
    static BankRegistry registry = [] {
        BankRegistry r;
        r.clear();
        return r;
    }();
    return registry;
}

WaveId* findWaveId(const WaveBankTable* wbct, std::uint32_t scene, std::uint16_t waveNumber) {
    if (wbct == nullptr) return nullptr;
    std::vector<bool> searched(wbct->sceneCount, false);
    return findInScene(wbct, scene, waveNumber, searched);
}

bool loadBankContainer(BankRegistry& registry, RecordArena& arena, const std::uint8_t* data, std::uint32_t size) {
    if (data == nullptr || size < kHeaderSize) {
        std::fprintf(stderr, "[vaudio-bank] BX: missing or truncated header\n");
        return false;
    }
    const std::uint32_t wsysTable = be32(data), wsysCount = be32(data + 4);
    const std::uint32_t ibnkTable = be32(data + 8), ibnkCount = be32(data + 12);
    // The count limits are tested first, so count times 8 is at most 0x80000 and cannot overflow.
    if (wsysCount > kMaxEntries || ibnkCount > kMaxEntries || !rangeInside(wsysTable, wsysCount * kPairSize, size) ||
        !rangeInside(ibnkTable, ibnkCount * kPairSize, size)) {
        std::fprintf(stderr, "[vaudio-bank] BX: invalid AddrSize table\n");
        return false;
    }
    registry.waveSystemsDeclared = wsysCount;
    registry.banksDeclared = ibnkCount;
    for (std::uint32_t i = 0; i < wsysCount; ++i) {
        const std::uint8_t* pair = data + wsysTable + kPairSize * i;
        walkEntry("WSYS", i, data, size, be32(pair), be32(pair + 4), kWsysMinimum, registry, arena,
                  [&](BankReader& reader) {
                      WaveSystem* w = convertWaveSystem(reader);
                      // The tables may list up to 65536 images but the registry holds 256. An
                      // image at a higher index is still converted, then reported as failed.
                      if (w == nullptr || i >= kRegistrableImages) return false;
                      // The first image with an id keeps it. A later duplicate, or an id of 256
                      // and above, is reachable by table index only.
                      if (w->id < kRegistrableImages && registry.waveSystemIndex[w->id] == kNoIndex) {
                          registry.waveSystemIndex[w->id] = static_cast<std::uint16_t>(i);
                      }
                      // Every wave system starts in scene 0, whatever current scene its image
                      // stored.
                      w->wbct->currentScene = 0;
                      registry.waveSystems[i] = w;
                      registry.wbct[i] = w->wbct;
                      registry.winf[i] = w->winf;
                      ++registry.waveSystemsRegistered;
                      return true;
                  });
    }
    for (std::uint32_t i = 0; i < ibnkCount; ++i) {
        const std::uint8_t* pair = data + ibnkTable + kPairSize * i;
        walkEntry("IBNK", i, data, size, be32(pair), be32(pair + 4), kIbnkMinimum, registry, arena,
                  [&](BankReader& reader) {
                      Bank* bank = convertBank(reader);
                      if (bank == nullptr || i >= kRegistrableImages) return false;
                      // Banks follow the same rule as wave systems: the first one to claim an id
                      // is the one bankById returns.
                      if (bank->id < kRegistrableImages && registry.bankIndex[bank->id] == kNoIndex) {
                          registry.bankIndex[bank->id] = static_cast<std::uint16_t>(i);
                      }
                      registry.banks[i] = bank;
                      ++registry.banksRegistered;
                      return true;
                  });
    }
    const BankStatistics& s = registry.stats;
    std::fprintf(stderr,
                 "[vaudio-bank] BX ready: %u/%u WSYS, %u/%u IBNK; %u waves/%u archives/%u ids, %u inst/%u perc/%u "
                 "vmaps/%u osc\n",
                 registry.waveSystemsRegistered, wsysCount, registry.banksRegistered, ibnkCount, s.waves, s.archives,
                 s.waveIds, s.instruments, s.percussion, s.velocityRegions, s.oscillators);
    // Voice entries keep pointers into the container instead of converted records, hence the
    // separate note.
    if (s.voiceEntries != 0) {
        std::fprintf(stderr, "[vaudio-bank] note: %u legacy Voice entries retained with %u opaque payload pointers\n",
                     s.voiceEntries, s.voiceItems);
    }
    return true;
}

}  // namespace vaudio
