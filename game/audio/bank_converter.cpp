/*
 * Turns big-endian WSYS and IBNK images into linked records in an arena, replacing 32-bit image
 * offsets with pointers. The two public converters check the header and descend through the nested
 * structures, testing that each one fits before reading it. A failure is reported once through the
 * reader and passed up as null, abandoning the image without undoing records already made. Waves
 * are remembered by offset in the reader, so references from several places in one image lead to
 * the same record.
 */
#include "game/audio/bank_converter.h"

#include <cstdio>
#include <cstring>

namespace vaudio {
namespace {

// Limits every counted array and envelope, so a damaged count cannot ask for more than 65536
// entries.
constexpr std::uint32_t kMaxCount = 0x10000;
// In a wave's status offset and a WaveID's wave offset, all ones is a special value and must not
// be followed.
constexpr std::uint32_t kNoOffset = 0xFFFFFFFF;
constexpr std::uint32_t kWsysHeader = 24;
constexpr std::uint32_t kIbnkHeader = 996;
constexpr std::uint32_t kWinfHeader = 8;
constexpr std::uint32_t kArchiveHeader = 116;
constexpr std::uint32_t kWaveRecord = 40;
constexpr std::uint32_t kWbctHeader = 12;
constexpr std::uint32_t kSceneHeader = 24;
constexpr std::uint32_t kControlHeader = 8;
constexpr std::uint32_t kWaveIdRecord = 56;
constexpr std::uint32_t kInstHeader = 44;
constexpr std::uint32_t kKeyRegionHeader = 8;
constexpr std::uint32_t kVelocityRegion = 16;
constexpr std::uint32_t kOscillatorRecord = 24;
constexpr std::uint32_t kEnvelopePoint = 6;
constexpr std::uint32_t kRandomEffect = 16;
constexpr std::uint32_t kSensorEffect = 12;
constexpr std::uint32_t kVoiceEntryHeader = 12;
constexpr std::uint32_t kPercussionSet = 1032;
constexpr std::uint32_t kPercussionEntryHeader = 20;
// Offsets of the three tables in the IBNK header. Their spacing leaves room for 128, 100 and 12
// four-byte offsets, the last table ending at 996, which is the header size.
constexpr std::uint32_t kBankInstrumentTable = 36;
constexpr std::uint32_t kBankVoiceTable = 548;
constexpr std::uint32_t kBankPercussionTable = 948;
// The last mode that lets an envelope go on; any higher mode ends the list.
constexpr std::int16_t kLastSegmentMode = 10;

// Shared by archives and WaveIDs of all images and not reset here, so serials go on rising from
// one image to the next.
std::uint32_t gSerial = 0;

// A counted array of offsets at `at` (count word first) whose entries start at `entries`.
bool countedArray(BankReader& r, std::uint32_t recordOffset, std::uint32_t header, std::uint32_t count,
                  const char* reason) {
    // The sum is made in 64 bits and cannot wrap. With an 8-byte header and 3 entries, 20 bytes
    // must fit from the record's start.
    if (count > kMaxCount || !r.fits(recordOffset, static_cast<std::uint64_t>(header) + 4ull * count)) {
        return r.fail(recordOffset, reason);
    }
    return true;
}

WaveRecord* convertWave(BankReader& r, std::uint32_t at) {
    // Archives and WaveIDs may name the same offset, and both must get the same record, or a
    // change made through one would not show through the other.
    if (auto known = r.waves.find(at); known != r.waves.end()) return known->second;
    // The comma form used throughout reports the failure and then yields null, since fail() itself
    // returns false.
    if (!r.fits(at, kWaveRecord)) return r.fail(at, "truncated wave metadata"), nullptr;
    auto* w = static_cast<WaveRecord*>(r.allocate(sizeof(WaveRecord), at, "could not allocate wave metadata"));
    if (w == nullptr) return nullptr;
    w->stored0 = r.u8(at);
    w->format = r.u8(at + 1);
    w->baseKey = r.u8(at + 2);
    w->sampleRate = r.f32(at + 4);
    w->dataOffset = r.u32(at + 8);
    w->dataSize = r.u32(at + 12);
    w->loopFlag = r.u32(at + 16);
    w->loopStart = r.u32(at + 20);
    w->loopEnd = r.u32(at + 24);
    w->sampleCount = r.u32(at + 28);
    w->loopHistory1 = static_cast<std::int16_t>(r.u16(at + 32));
    w->loopHistory2 = static_cast<std::int16_t>(r.u16(at + 34));
    const std::uint32_t status = r.u32(at + 36);
    // Both 0 and all ones mean that the wave has no load-status word.
    if (status != 0 && status != kNoOffset) {
        if (!r.fits(status, 4)) return r.fail(at + 36, "wave load-status pointer is outside WSYS"), nullptr;
        // The status word gets its own copy in the arena, in host byte order, instead of a pointer
        // into the image.
        w->loadStatus = static_cast<std::uint32_t*>(r.allocate(4, status, "could not allocate wave load status"));
        if (w->loadStatus == nullptr) return nullptr;
        *w->loadStatus = r.u32(status);
    }
    ++r.stats->waves;
    // Remembered only once complete, so a record that failed halfway is never found by a later
    // lookup.
    r.waves[at] = w;
    return w;
}

WaveArchive* convertArchive(BankReader& r, std::uint32_t at) {
    if (!r.fits(at, kArchiveHeader)) return r.fail(at, "truncated wave archive"), nullptr;
    // The count is the last word of the 116-byte header, with the wave offsets right behind it.
    const std::uint32_t count = r.u32(at + 112);
    if (!countedArray(r, at, kArchiveHeader, count, "invalid wave archive pointer array")) return nullptr;
    auto* a = static_cast<WaveArchive*>(r.allocate(sizeof(WaveArchive), at, "could not allocate wave archive"));
    if (a == nullptr) return nullptr;
    // Copying 63 bytes and ending the text by hand keeps the name terminated even when the image
    // fills the whole field.
    std::memcpy(a->fileName, r.image + at, 63);
    a->fileName[63] = 0;
    a->stored108 = r.u32(at + 108);
    a->waveCount = count;
    a->serial = nextWaveSerial();
    // An empty archive must skip this step, because allocate() treats a request for 0 bytes as an
    // error.
    if (count != 0) {
        // The array holds 8-byte pointers, although each entry takes only 4 bytes in the image.
        a->waves = static_cast<WaveRecord**>(r.allocate(8ull * count, at, "could not allocate wave archive"));
        if (a->waves == nullptr) return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = r.u32(at + kArchiveHeader + 4 * i);
        // Offset 0 would point at the image's own header, so an archive containing one is rejected
        // as a whole.
        if (offset == 0) return r.fail(at + kArchiveHeader + 4 * i, "wave archive has a null wave"), nullptr;
        a->waves[i] = convertWave(r, offset);
        if (a->waves[i] == nullptr) return nullptr;
    }
    ++r.stats->archives;
    return a;
}

WaveInfo* convertWinf(BankReader& r, std::uint32_t at) {
    // The size test must come before the magic test, as magic() compares 4 bytes without checking
    // bounds.
    if (!r.fits(at, kWinfHeader)) return r.fail(at, "truncated WINF"), nullptr;
    if (!r.magic(at, "WINF")) return r.fail(at, "missing WINF magic"), nullptr;
    const std::uint32_t count = r.u32(at + 4);
    if (!countedArray(r, at, kWinfHeader, count, "invalid WINF archive array")) return nullptr;
    auto* winf = static_cast<WaveInfo*>(r.allocate(sizeof(WaveInfo), at, "could not allocate WINF"));
    if (winf == nullptr) return nullptr;
    winf->count = count;
    if (count != 0) {
        winf->archives = static_cast<WaveArchive**>(r.allocate(8ull * count, at, "could not allocate WINF"));
        if (winf->archives == nullptr) return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = r.u32(at + kWinfHeader + 4 * i);
        if (offset == 0) return r.fail(at + kWinfHeader + 4 * i, "WINF has a null wave archive"), nullptr;
        // Converting the archives here, before the wave bank table, means that WaveIDs naming the
        // same offsets later find these waves already made.
        winf->archives[i] = convertArchive(r, offset);
        if (winf->archives[i] == nullptr) return nullptr;
    }
    return winf;
}

WaveId* convertWaveId(BankReader& r, std::uint32_t at) {
    if (!r.fits(at, kWaveIdRecord)) return r.fail(at, "truncated WaveID"), nullptr;
    auto* id = static_cast<WaveId*>(r.allocate(sizeof(WaveId), at, "could not allocate WaveID"));
    if (id == nullptr) return nullptr;
    id->id = r.u32(at);
    id->stored48 = r.u32(at + 48);
    const std::uint32_t wave = r.u32(at + 52);
    // There are three cases: all ones stores the kNoWave marker, 0 leaves the field as allocated,
    // and anything else is an offset to convert. findWaveId treats both a null wave and the marker
    // as no wave.
    if (wave == kNoOffset) {
        id->wave = kNoWave;
    } else if (wave != 0) {
        id->wave = convertWave(r, wave);
        if (id->wave == nullptr) return nullptr;
    }
    id->serial = nextWaveSerial();
    ++r.stats->waveIds;
    return id;
}

// A wave control list at `at`; `ok` turns false on failure (an offset of 0 gives none).
WaveControl* convertControl(BankReader& r, std::uint32_t at, const char* expected, bool& ok) {
    // This return leaves `ok` as the caller set it, so the caller must start with true.
    if (at == 0) return nullptr;
    // Set to false up front, so that every early return below counts as a failure; the last step
    // turns it back to true.
    ok = false;
    if (!r.fits(at, kControlHeader)) return r.fail(at, "truncated wave control"), nullptr;
    // The three lists of a scene share one layout and differ in their magic, so the expected one
    // is passed in and catches offsets that were mixed up.
    if (!r.magic(at, expected)) return r.fail(at, "wave control has an unexpected magic"), nullptr;
    const std::uint32_t count = r.u32(at + 4);
    if (!countedArray(r, at, kControlHeader, count, "invalid wave control pointer array")) return nullptr;
    auto* c = static_cast<WaveControl*>(r.allocate(sizeof(WaveControl), at, "could not allocate wave control"));
    if (c == nullptr) return nullptr;
    std::memcpy(c->magic, expected, 4);
    c->count = count;
    if (count != 0) {
        c->ids = static_cast<WaveId**>(r.allocate(8ull * count, at, "could not allocate wave control"));
        if (c->ids == nullptr) return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = r.u32(at + kControlHeader + 4 * i);
        if (offset == 0) return r.fail(at + kControlHeader + 4 * i, "wave control has a null WaveID"), nullptr;
        c->ids[i] = convertWaveId(r, offset);
        if (c->ids[i] == nullptr) return nullptr;
    }
    ok = true;
    return c;
}

SoundScene* convertScene(BankReader& r, std::uint32_t at) {
    if (!r.fits(at, kSceneHeader)) return r.fail(at, "truncated SCNE"), nullptr;
    if (!r.magic(at, "SCNE")) return r.fail(at, "missing SCNE magic"), nullptr;
    const std::uint32_t count = r.u32(at + 8);
    if (!countedArray(r, at, kSceneHeader, count, "invalid SCNE dependency array")) return nullptr;
    auto* s = static_cast<SoundScene*>(r.allocate(sizeof(SoundScene), at, "could not allocate SCNE"));
    if (s == nullptr) return nullptr;
    std::memcpy(s->magic, "SCNE", 4);
    s->stored4 = r.u32(at + 4);
    s->dependencyCount = count;
    // Must be true before the first list, because convertControl does not touch it when an offset
    // is 0. A null result alone cannot tell an absent list from a failed one.
    bool ok = true;
    s->defaults = convertControl(r, r.u32(at + 12), "C-DF", ok);
    if (!ok) return nullptr;
    s->extras = convertControl(r, r.u32(at + 16), "C-EX", ok);
    if (!ok) return nullptr;
    s->statics = convertControl(r, r.u32(at + 20), "C-ST", ok);
    if (!ok) return nullptr;
    if (count != 0) {
        s->dependencies = static_cast<std::uint32_t*>(r.allocate(4ull * count, at, "could not allocate SCNE"));
        if (s->dependencies == nullptr) return nullptr;
        // Dependencies stay scene numbers and are not checked against the scene count here; the
        // search ignores those out of range.
        for (std::uint32_t i = 0; i < count; ++i) s->dependencies[i] = r.u32(at + kSceneHeader + 4 * i);
    }
    return s;
}

WaveBankTable* convertWbct(BankReader& r, std::uint32_t at) {
    if (!r.fits(at, kWbctHeader)) return r.fail(at, "truncated WBCT"), nullptr;
    if (!r.magic(at, "WBCT")) return r.fail(at, "missing WBCT magic"), nullptr;
    const std::uint32_t count = r.u32(at + 8);
    if (!countedArray(r, at, kWbctHeader, count, "invalid WBCT scene array")) return nullptr;
    auto* t = static_cast<WaveBankTable*>(r.allocate(sizeof(WaveBankTable), at, "could not allocate WBCT"));
    if (t == nullptr) return nullptr;
    std::memcpy(t->magic, "WBCT", 4);
    // The stored scene is kept here, but registration in the container loader sets it back to 0.
    t->currentScene = r.u32(at + 4);
    t->sceneCount = count;
    if (count != 0) {
        t->scenes = static_cast<SoundScene**>(r.allocate(8ull * count, at, "could not allocate WBCT"));
        if (t->scenes == nullptr) return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = r.u32(at + kWbctHeader + 4 * i);
        if (offset == 0) return r.fail(at + kWbctHeader + 4 * i, "WBCT has a null SCNE"), nullptr;
        t->scenes[i] = convertScene(r, offset);
        if (t->scenes[i] == nullptr) return nullptr;
    }
    return t;
}

// An envelope list up to and including its first point with a mode above 10; `ok` false on failure.
const EnvelopePoint* convertEnvelope(BankReader& r, std::uint32_t at, bool& ok) {
    // Unlike convertControl, this sets `ok` itself for an absent list, so callers may pass it in
    // with either value.
    ok = true;
    if (at == 0) return nullptr;
    ok = false;
    // Tested apart from the loop so that an offset with no room for even one point is reported as
    // truncated rather than unterminated.
    if (!r.fits(at, kEnvelopePoint)) return r.fail(at, "truncated oscillator envelope"), nullptr;
    std::uint32_t points = 0;
    // The list has no stored length, so a first pass finds its end and a second copies it. Modes
    // 0, 1 and 15 give 3 points in 18 bytes, the ending point included.
    for (;;) {
        const std::uint32_t p = at + kEnvelopePoint * points;
        if (!r.fits(p, kEnvelopePoint)) return r.fail(at, "unterminated oscillator envelope"), nullptr;
        if (++points > kMaxCount) return r.fail(at, "oscillator envelope is too large"), nullptr;
        // The mode is compared as a signed value, so 0xFFFF reads as -1 and does not end the list.
        if (static_cast<std::int16_t>(r.u16(p)) > kLastSegmentMode) break;
    }
    auto* list = static_cast<EnvelopePoint*>(
        r.allocate(sizeof(EnvelopePoint) * points, at, "could not allocate oscillator envelope"));
    if (list == nullptr) return nullptr;
    for (std::uint32_t i = 0; i < points; ++i) {
        list[i].mode = static_cast<std::int16_t>(r.u16(at + kEnvelopePoint * i));
        list[i].time = static_cast<std::int16_t>(r.u16(at + kEnvelopePoint * i + 2));
        list[i].value = static_cast<std::int16_t>(r.u16(at + kEnvelopePoint * i + 4));
    }
    ok = true;
    return list;
}

// A component at `at` (0 = none); `ok` false on failure.
Oscillator* convertOscillator(BankReader& r, std::uint32_t at, bool& ok) {
    ok = true;
    if (at == 0) return nullptr;
    ok = false;
    if (!r.fits(at, kOscillatorRecord)) return r.fail(at, "truncated oscillator"), nullptr;
    auto* o = static_cast<Oscillator*>(r.allocate(sizeof(Oscillator), at, "could not allocate oscillator"));
    if (o == nullptr) return nullptr;
    o->target = r.u8(at);
    o->rate = r.f32(at + 4);
    const std::uint32_t attack = r.u32(at + 8);
    const std::uint32_t release = r.u32(at + 12);
    o->width = r.f32(at + 16);
    o->offset = r.f32(at + 20);
    bool envOk = false;
    o->attack = convertEnvelope(r, attack, envOk);
    if (!envOk) return nullptr;
    // Equal offsets share one converted list instead of making a copy. If both are 0, both
    // pointers are null.
    if (release == attack) {
        o->release = o->attack;
    } else {
        o->release = convertEnvelope(r, release, envOk);
        if (!envOk) return nullptr;
    }
    ++r.stats->oscillators;
    ok = true;
    return o;
}

RandomEffect* convertRandom(BankReader& r, std::uint32_t at, bool& ok) {
    ok = true;
    if (at == 0) return nullptr;
    ok = false;
    if (!r.fits(at, kRandomEffect)) return r.fail(at, "truncated random effect"), nullptr;
    auto* e = static_cast<RandomEffect*>(r.allocate(sizeof(RandomEffect), at, "could not allocate random effect"));
    if (e == nullptr) return nullptr;
    e->target = r.u8(at);
    e->base = r.f32(at + 4);
    e->range = r.f32(at + 8);
    // These four bytes are copied as they are, with no byte swap.
    std::memcpy(e->stored12, r.image + at + 12, 4);
    ok = true;
    return e;
}

SensorEffect* convertSensor(BankReader& r, std::uint32_t at, bool& ok) {
    ok = true;
    if (at == 0) return nullptr;
    ok = false;
    if (!r.fits(at, kSensorEffect)) return r.fail(at, "truncated sensor effect"), nullptr;
    auto* e = static_cast<SensorEffect*>(r.allocate(sizeof(SensorEffect), at, "could not allocate sensor effect"));
    if (e == nullptr) return nullptr;
    e->target = r.u8(at);
    e->source = r.u8(at + 1);
    e->split = r.u8(at + 2);
    e->low = r.f32(at + 4);
    e->high = r.f32(at + 8);
    ok = true;
    return e;
}

VelocityRegion* convertVelocity(BankReader& r, std::uint32_t at) {
    if (!r.fits(at, kVelocityRegion)) return r.fail(at, "truncated velocity map"), nullptr;
    auto* v = static_cast<VelocityRegion*>(r.allocate(sizeof(VelocityRegion), at, "could not allocate velocity map"));
    if (v == nullptr) return nullptr;
    v->maxVelocity = r.u8(at);
    // The wave is named by system id and wave number, not by offset, since it lives in another
    // image; nothing here checks that it exists.
    v->waveSystemId = r.u16(at + 4);
    v->waveNumber = r.u16(at + 6);
    v->volume = r.f32(at + 8);
    v->pitch = r.f32(at + 12);
    ++r.stats->velocityRegions;
    return v;
}

// The velocity regions of a key region or percussion entry.
VelocityRegion** convertVelocityArray(BankReader& r, std::uint32_t at, std::uint32_t header, std::uint32_t count,
                                      const char* invalid, const char* allocFailure, const char* nullRegion) {
    if (!countedArray(r, at, header, count, invalid)) return nullptr;
    // Space for at least one pointer is requested even when the count is 0, so that a null result
    // means failure and callers need no separate flag.
    auto** regions = static_cast<VelocityRegion**>(r.allocate(8ull * (count != 0 ? count : 1), at, allocFailure));
    if (regions == nullptr) return nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = r.u32(at + header + 4 * i);
        if (offset == 0) return r.fail(at + header + 4 * i, nullRegion), nullptr;
        regions[i] = convertVelocity(r, offset);
        if (regions[i] == nullptr) return nullptr;
    }
    return regions;
}

Instrument* convertInstrument(BankReader& r, std::uint32_t at) {
    if (!r.fits(at, kInstHeader)) return r.fail(at, "truncated instrument"), nullptr;
    if (!r.magic(at, "INST")) return r.fail(at, "instrument entry is missing INST magic"), nullptr;
    const std::uint32_t count = r.u32(at + 40);
    if (!countedArray(r, at, kInstHeader, count, "invalid instrument keymap array")) return nullptr;
    auto* inst = static_cast<Instrument*>(r.allocate(sizeof(Instrument), at, "could not allocate instrument"));
    if (inst == nullptr) return nullptr;
    inst->flags = r.u32(at + 4);
    inst->volume = r.f32(at + 8);
    inst->pitch = r.f32(at + 12);
    // Each effect type has two slots in a row: oscillators at 16 and 20, randoms at 24 and 28,
    // sensors at 32 and 36. An empty slot gives null with `ok` true, so `ok` is what must be
    // tested.
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        inst->oscillators[i] = convertOscillator(r, r.u32(at + 16 + 4 * i), ok);
        if (!ok) return nullptr;
        inst->randoms[i] = convertRandom(r, r.u32(at + 24 + 4 * i), ok);
        if (!ok) return nullptr;
        inst->sensors[i] = convertSensor(r, r.u32(at + 32 + 4 * i), ok);
        if (!ok) return nullptr;
    }
    inst->keyCount = count;
    if (count != 0) {
        inst->keys = static_cast<KeyRegion**>(r.allocate(8ull * count, at, "could not allocate instrument"));
        if (inst->keys == nullptr) return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t k = r.u32(at + kInstHeader + 4 * i);
        if (k == 0) return r.fail(at + kInstHeader + 4 * i, "instrument has a null keymap"), nullptr;
        if (!r.fits(k, kKeyRegionHeader)) return r.fail(k, "truncated instrument keymap"), nullptr;
        auto* key = static_cast<KeyRegion*>(r.allocate(sizeof(KeyRegion), k, "could not allocate instrument keymap"));
        if (key == nullptr) return nullptr;
        key->maxKey = r.u8(k);
        // The count is read unchecked; convertVelocityArray tests it before anything is allocated
        // from it.
        key->count = r.u32(k + 4);
        key->regions =
            convertVelocityArray(r, k, kKeyRegionHeader, key->count, "invalid instrument velocity map array",
                                 "could not allocate instrument keymap", "instrument keymap has a null velocity map");
        if (key->regions == nullptr) return nullptr;
        inst->keys[i] = key;
    }
    ++r.stats->instruments;
    return inst;
}

VoiceEntry* convertVoiceEntry(BankReader& r, std::uint32_t at) {
    if (!r.fits(at, kVoiceEntryHeader)) return r.fail(at, "truncated voice entry"), nullptr;
    const std::uint32_t count = r.u32(at + 8);
    if (!countedArray(r, at, kVoiceEntryHeader, count, "invalid voice item array")) return nullptr;
    auto* v = static_cast<VoiceEntry*>(r.allocate(sizeof(VoiceEntry), at, "could not allocate voice entry"));
    if (v == nullptr) return nullptr;
    // The first 8 bytes are carried over raw, without byte swapping.
    std::memcpy(v->stored, r.image + at, 8);
    v->itemCount = count;
    if (count != 0) {
        v->items = static_cast<const std::uint8_t**>(r.allocate(8ull * count, at, "could not allocate voice entry"));
        if (v->items == nullptr) return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t item = r.u32(at + kVoiceEntryHeader + 4 * i);
        // Only the start of an item is known to lie inside the image; its length is not checked.
        if (item >= r.size) return r.fail(at + kVoiceEntryHeader + 4 * i, "voice item points outside IBNK"), nullptr;
        // Items are not converted but point straight into the image, so they are valid only as
        // long as it is. An offset of 0 is allowed here and gives a null item.
        v->items[i] = item != 0 ? r.image + item : nullptr;
    }
    ++r.stats->voiceEntries;
    // Adds the whole array length, null items included.
    r.stats->voiceItems += count;
    return v;
}

PercussionSet* convertPercussion(BankReader& r, std::uint32_t at) {
    // This one test covers every fixed table read below: 128 entry offsets from 136 to 648, 128
    // pan bytes up to 776 and 128 release values up to 1032.
    if (!r.fits(at, kPercussionSet)) return r.fail(at, "truncated percussion set"), nullptr;
    if (!r.magic(at, "PER2") && !r.magic(at, "PERC")) {
        return r.fail(at, "percussion entry is missing PER2/PERC magic"), nullptr;
    }
    auto* set = static_cast<PercussionSet*>(r.allocate(sizeof(PercussionSet), at, "could not allocate percussion set"));
    if (set == nullptr) return nullptr;
    // Copied from the image rather than written as a constant, because two magics are accepted and
    // the record keeps the one found.
    std::memcpy(set->magic, r.image + at, 4);
    std::memcpy(set->stored, r.image + at + 4, sizeof(set->stored));
    for (int key = 0; key < 128; ++key) {
        set->pan[key] = r.u8(at + 648 + key);
        set->release[key] = r.u16(at + 776 + 2 * key);
        const std::uint32_t e = r.u32(at + 136 + 4 * key);
        // Pan and release are already stored by now, so a key without an entry still has them.
        if (e == 0) continue;
        if (!r.fits(e, kPercussionEntryHeader)) return r.fail(e, "truncated percussion keymap"), nullptr;
        auto* entry = static_cast<PercussionEntry*>(
            r.allocate(sizeof(PercussionEntry), e, "could not allocate percussion keymap"));
        if (entry == nullptr) return nullptr;
        entry->volume = r.f32(e);
        entry->pitch = r.f32(e + 4);
        for (int i = 0; i < 2; ++i) {
            bool ok = false;
            entry->randoms[i] = convertRandom(r, r.u32(e + 8 + 4 * i), ok);
            if (!ok) return nullptr;
        }
        // As with key regions, this count is tested inside convertVelocityArray.
        entry->count = r.u32(e + 16);
        entry->regions =
            convertVelocityArray(r, e, kPercussionEntryHeader, entry->count, "invalid percussion velocity map array",
                                 "could not allocate percussion keymap", "percussion keymap has a null velocity map");
        if (entry->regions == nullptr) return nullptr;
        set->entries[key] = entry;
    }
    ++r.stats->percussion;
    return set;
}

}  // namespace

std::uint32_t nextWaveSerial() { return gSerial++; }

bool BankReader::fail(std::uint32_t offset, const char* reason) {
    // Only the first failure of an image is printed, which is the innermost one. The flag also
    // tells walkEntry that the image failed.
    if (!errorReported) {
        std::fprintf(stderr, "[vaudio-bank] %s[%u] @0x%08x: %s\n", kind, index, offset, reason);
        errorReported = true;
    }
    return false;
}

// The readers test no bounds: the caller must have checked the range with fits() or by the header
// size. Bytes 0x12 0x34 give 0x1234 on any host.
std::uint16_t BankReader::u16(std::uint32_t at) const {
    return static_cast<std::uint16_t>((image[at] << 8) | image[at + 1]);
}

std::uint32_t BankReader::u32(std::uint32_t at) const {
    // Widening to unsigned before the shift matters for the top byte, which could otherwise be
    // shifted into the sign bit of an int.
    return (static_cast<std::uint32_t>(image[at]) << 24) | (static_cast<std::uint32_t>(image[at + 1]) << 16) |
           (static_cast<std::uint32_t>(image[at + 2]) << 8) | image[at + 3];
}

float BankReader::f32(std::uint32_t at) const {
    const std::uint32_t bits = u32(at);
    float value;
    // Copying the bits reinterprets them without breaking aliasing rules; 3F 80 00 00 reads as
    // 1.0.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool BankReader::magic(std::uint32_t at, const char* expected) const {
    return std::memcmp(image + at, expected, 4) == 0;
}

void* BankReader::allocate(std::uint64_t bytes, std::uint32_t offset, const char* reason) {
    // Zero bytes is refused as well as sizes beyond 32 bits, so callers with empty arrays skip the
    // call or ask for one element.
    if (bytes == 0 || bytes > 0xFFFFFFFFu) {
        fail(offset, "invalid runtime allocation size");
        return nullptr;
    }
    void* block = arena->allocate(bytes);
    if (block == nullptr) fail(offset, reason);
    return block;
}

WaveSystem* convertWaveSystem(BankReader& r) {
    // The fixed header is read without further tests, so its 24 bytes must be there first.
    if (r.size < kWsysHeader) return r.fail(0, "missing WSYS magic"), nullptr;
    if (!r.magic(0, "WSYS")) return r.fail(0, "missing WSYS magic"), nullptr;
    auto* w = static_cast<WaveSystem*>(r.allocate(sizeof(WaveSystem), 0, "WSYS runtime object"));
    if (w == nullptr) return nullptr;
    std::memcpy(w->magic, "WSYS", 4);
    w->size = r.u32(4);
    w->id = r.u32(8);
    w->stored12 = r.u32(12);
    const std::uint32_t winf = r.u32(16);
    const std::uint32_t wbct = r.u32(20);
    // A wave system needs both tables, whereas a bank may do without its WINF.
    if (winf == 0 || wbct == 0) return r.fail(16, "WSYS is missing WINF or WBCT offset"), nullptr;
    w->winf = convertWinf(r, winf);
    if (w->winf == nullptr) return nullptr;
    w->wbct = convertWbct(r, wbct);
    if (w->wbct == nullptr) return nullptr;
    // Equal counts are required so that an index valid for the archives is also valid for the
    // scenes.
    if (w->winf->count != w->wbct->sceneCount) return r.fail(0, "WINF/WBCT group counts differ"), nullptr;
    return w;
}

Bank* convertBank(BankReader& r) {
    // With 996 bytes present, the BANK tag at 32 and the three offset tables can be read without
    // testing each slot.
    if (r.size < kIbnkHeader) return r.fail(0, "truncated IBNK/BANK header"), nullptr;
    if (!r.magic(0, "IBNK")) return r.fail(0, "missing IBNK magic"), nullptr;
    if (!r.magic(32, "BANK")) return r.fail(32, "missing BANK magic"), nullptr;
    auto* bank = static_cast<Bank*>(r.allocate(sizeof(Bank), 0, "IBNK runtime object"));
    if (bank == nullptr) return nullptr;
    std::memcpy(bank->magic, "IBNK", 4);
    std::memcpy(bank->tag, "BANK", 4);
    bank->size = r.u32(4);
    bank->id = r.u32(8);
    bank->stored12 = r.u32(12);
    if (const std::uint32_t winf = r.u32(16); winf != 0) {
        bank->winf = convertWinf(r, winf);
        if (bank->winf == nullptr) return nullptr;
    }
    // Instruments, voice entries and percussion sets share one runtime table, each kind from its
    // own first index. An offset of 0 skips the slot, while one record that fails to convert gives
    // up the whole bank.
    for (int i = 0; i < kBankInstruments; ++i) {
        const std::uint32_t at = r.u32(kBankInstrumentTable + 4 * i);
        if (at == 0) continue;
        bank->table[i] = convertInstrument(r, at);
        if (bank->table[i] == nullptr) return nullptr;
    }
    for (int i = 0; i < kBankVoiceEntries; ++i) {
        const std::uint32_t at = r.u32(kBankVoiceTable + 4 * i);
        if (at == 0) continue;
        // The image numbers voice entries from 0 in a table of their own, so the shared table's
        // start index is added.
        bank->table[kBankFirstVoiceEntry + i] = convertVoiceEntry(r, at);
        if (bank->table[kBankFirstVoiceEntry + i] == nullptr) return nullptr;
    }
    for (int i = 0; i < kBankPercussionSets; ++i) {
        const std::uint32_t at = r.u32(kBankPercussionTable + 4 * i);
        if (at == 0) continue;
        bank->table[kBankFirstPercussion + i] = convertPercussion(r, at);
        if (bank->table[kBankFirstPercussion + i] == nullptr) return nullptr;
    }
    return bank;
}

}  // namespace vaudio
