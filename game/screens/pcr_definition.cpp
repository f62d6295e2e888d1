#include "game/screens/pcr_definition.h"

#include <array>
#include <cstring>
#include <vector>

#include "src/sysBrisel/system/system.h"

namespace zen {

std::uint16_t readU16(const std::uint8_t* p) { return std::uint16_t((p[0] << 8) | p[1]); }

std::uint32_t readU32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

float readF32(const std::uint8_t* p) {
    const std::uint32_t bits = readU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

PCRHeader readHeader(const std::uint8_t* bytes) {
    PCRHeader header;
    header.recordOffset = readU16(bytes + 4);
    header.sprite = bytes[6];
    if (header.sprite != 0) {
        header.colourKeys = bytes + pcr::kHeaderSpriteSize;
    } else {
        header.streakLength = readF32(bytes + 8);
        header.streakOffset = readF32(bytes + 12);
        header.colourKeys = bytes + pcr::kHeaderOrientedSize;
    }
    return header;
}

namespace {

constexpr int kKeyTimeCacheSize = 256;
constexpr int kRecordFloatCacheSize = 1024;

template <int kInline>
struct ConvertedCopy {
    // Most tables hold a handful of keys: their copies live in the slot, so that the first effect
    // of a definition started in play allocates nothing.
    const std::uint8_t* source = nullptr;
    int count = 0;
    // Aligned, so that a colour table's keys (8 floats each) load as aligned vectors.
    alignas(16) std::array<float, kInline> inlineValues{};
    std::vector<float> values;  // a longer table's copy

    float* data() { return count <= kInline ? inlineValues.data() : values.data(); }
    const float* data() const { return count <= kInline ? inlineValues.data() : values.data(); }
};

// Value i of `count`: big-endian floats, 4 bytes each.
struct ReadFloats {
    static float at(const std::uint8_t* source, int i, int) { return readF32(source + 4 * i); }
};
// A colour table's colours (4 bytes a key) and then its environment colours, as the floats of the
// bytes, 8 a key: the key's colour and then its environment colour.
struct ReadKeyColours {
    static float at(const std::uint8_t* source, int i, int count) {
        const int key = i / 8, channel = i % 8;
        return float(channel < 4 ? source[4 * key + channel] : source[count / 2 + 4 * key + channel - 4]);
    }
};

// Fixed slots, searched in order; a slot whose source is null is free.
template <int N, typename Read, int kInline = 16>
struct ConvertedCache {
    std::array<ConvertedCopy<kInline>, N> slots;
    int used = 0;

    const float* find(const std::uint8_t* source, int count) const {
        for (const auto& slot : slots)
            if (slot.source == source && slot.count == count) return slot.data();
        return nullptr;
    }
    const float* convert(const std::uint8_t* source, int count) {
        if (const float* found = find(source, count)) return found;
        for (auto& slot : slots) {
            if (slot.source != nullptr) continue;
            slot.source = source;
            slot.count = count;
            if (count > kInline) slot.values.resize(std::size_t(count));
            float* values = slot.data();
            for (int i = 0; i < count; ++i) values[i] = Read::at(source, i, count);
            ++used;
            return values;
        }
        // The cache is full: a copy for this use only, released with the game heap.
        auto* copy = gsys != nullptr && gsys->currentHeap >= 0
                         ? static_cast<float*>(gsys->alloc(std::size_t(count > 0 ? count : 1) * sizeof(float)))
                         : nullptr;
        if (copy == nullptr) return nullptr;
        for (int i = 0; i < count; ++i) copy[i] = Read::at(source, i, count);
        return copy;
    }
    void forget(const std::uint8_t* begin, const std::uint8_t* end) {
        for (auto& slot : slots) {
            if (slot.source == nullptr || slot.source < begin || slot.source >= end) continue;
            slot.source = nullptr;
            slot.count = 0;
            slot.values.clear();
            --used;
        }
    }
};

ConvertedCache<kKeyTimeCacheSize, ReadFloats>& keyTimeCache() {
    static auto* cache = new ConvertedCache<kKeyTimeCacheSize, ReadFloats>();  // outlives static destruction
    return *cache;
}

ConvertedCache<kRecordFloatCacheSize, ReadFloats>& recordFloatCache() {
    static auto* cache = new ConvertedCache<kRecordFloatCacheSize, ReadFloats>();
    return *cache;
}

// A colour table's copy, 8 floats a key: up to 16 keys in the slot, as for the times.
ConvertedCache<kKeyTimeCacheSize, ReadKeyColours, 128>& keyColourCache() {
    static auto* cache = new ConvertedCache<kKeyTimeCacheSize, ReadKeyColours, 128>();
    return *cache;
}

}  // namespace

const float* convertedKeyTimes(const std::uint8_t* source, int count) { return keyTimeCache().convert(source, count); }

const float* convertedRecordFloats(const std::uint8_t* source, int count) {
    return recordFloatCache().convert(source, count);
}

const float* convertedKeyColours(const std::uint8_t* source, int count) {
    return keyColourCache().convert(source, 8 * count);
}

void forgetConvertedIn(const std::uint8_t* begin, const std::uint8_t* end) {
    keyTimeCache().forget(begin, end);
    recordFloatCache().forget(begin, end);
    keyColourCache().forget(begin, end);
}

int convertedKeyTimesCached() { return keyTimeCache().used; }
int convertedRecordFloatsCached() { return recordFloatCache().used; }
int convertedKeyColoursCached() { return keyColourCache().used; }

void setupColourKeys(const std::uint8_t* table, ColourKeys& destination) {
    destination.blend = table[0];
    destination.length = table[1];
    destination.mode = table[2];
    destination.count = table[3];
    const int n = destination.count;
    destination.times = convertedKeyTimes(table + 4, n);
    destination.colours = table + 4 + 4 * n;
    destination.envColours = table + 4 + 8 * n;
    destination.colourValues = convertedKeyColours(destination.colours, n);
}

namespace {

// Fixed fields before the rate (flags, offset, direction, extent, spread).
constexpr std::size_t kBeforeRate = 4 + 12 + 12 + 12 + 4;
// Between rate and radius (rate jitter, inner radius fraction).
constexpr std::size_t kRateToRadius = 8;
// From the speed's end to the optional blocks: 14 floats, five 16-bit values, six bytes.
constexpr std::size_t kSpeedToBlocks = 14 * 4 + 5 * 2 + 6;
constexpr std::size_t kTurbulenceIndexAt = 13;  // within the turbulence block

// Walks a record: a value or a key table (count byte in the first byte of a word, then k times
// and k values). False when it leaves the bytes or a key table has no keys.
struct RecordWalk {
    const std::uint8_t* record;
    std::size_t available;
    std::size_t at = 0;
    std::string fault;

    bool need(std::size_t bytes) {
        if (at + bytes <= available) return true;
        fault = "the generator record is longer than the file";
        return false;
    }
    bool field(bool keyed) {
        if (!keyed) {
            if (!need(4)) return false;
            at += 4;
            return true;
        }
        if (!need(4)) return false;
        const int k = record[at];
        if (k == 0) {
            fault = "a key table of the generator record has no keys";
            return false;
        }
        at += 4;
        if (!need(std::size_t(8) * std::size_t(k))) return false;
        at += std::size_t(8) * std::size_t(k);
        return true;
    }
    bool skip(std::size_t bytes) {
        if (!need(bytes)) return false;
        at += bytes;
        return true;
    }
};

bool walkRecord(RecordWalk& walk) {
    if (!walk.need(4)) return false;
    const std::uint32_t flags = readU32(walk.record);
    if (!walk.skip(kBeforeRate)) return false;
    if (!walk.field((flags & (pcr::kRateStep | pcr::kRateLinear)) != 0)) return false;
    if (!walk.skip(kRateToRadius)) return false;
    if (!walk.field((flags & (pcr::kRadiusStep | pcr::kRadiusLinear)) != 0)) return false;
    if (!walk.field((flags & (pcr::kSpeedStep | pcr::kSpeedLinear)) != 0)) return false;
    if (!walk.skip(kSpeedToBlocks)) return false;
    if ((flags & pcr::kAcceleration) && !walk.skip(pcr::kAccelerationBytes)) return false;
    if ((flags & pcr::kDrift) && !walk.skip(pcr::kDriftBytes)) return false;
    if ((flags & pcr::kVortex) && !walk.skip(pcr::kVortexBytes)) return false;
    if ((flags & pcr::kDampedAttractor) && !walk.skip(pcr::kAttractorBytes)) return false;
    if ((flags & pcr::kAttractor) && !walk.skip(pcr::kAttractorBytes)) return false;
    if (flags & pcr::kTurbulence) {
        if (!walk.need(pcr::kTurbulenceBytes)) return false;
        if (walk.record[walk.at + kTurbulenceIndexAt] >= pcr::kTurbulenceTables) {
            walk.fault = "the turbulence table index is above 5";
            return false;
        }
        walk.at += pcr::kTurbulenceBytes;
    }
    if ((flags & pcr::kJitter) && !walk.skip(pcr::kJitterBytes)) return false;
    if ((flags & pcr::kColumn) && !walk.skip(pcr::kColumnBytes)) return false;
    if ((flags & pcr::kChildren) && !walk.skip(pcr::kChildBytes)) return false;
    return true;
}

}  // namespace

std::size_t generatorRecordSize(const std::uint8_t* record, std::size_t available) {
    RecordWalk walk{record, available, 0, {}};
    return walkRecord(walk) ? walk.at : 0;
}

std::string checkDefinition(const std::uint8_t* bytes, std::size_t size) {
    if (size < pcr::kHeaderSpriteSize) return "the file is shorter than its header";
    const std::size_t tableAt = bytes[6] != 0 ? pcr::kHeaderSpriteSize : pcr::kHeaderOrientedSize;
    constexpr std::size_t kKeyHeader = 4;
    if (size < tableAt + kKeyHeader) return "the colour-key table is outside the file";
    const std::size_t keys = bytes[tableAt + 3];
    if (keys == 0) return "the colour-key table has no keys";
    if (tableAt + kKeyHeader + 12 * keys > size) return "the colour-key table is outside the file";
    const std::size_t recordAt = readU16(bytes + 4);
    if (recordAt >= size) return "the generator record is outside the file";
    RecordWalk walk{bytes + recordAt, size - recordAt, 0, {}};
    if (!walkRecord(walk)) return walk.fault;
    return "";
}

}  // namespace zen
