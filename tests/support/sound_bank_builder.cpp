/*
 * Turns the spec tables into binary images by appending records to an Image and remembering where
 * each one began. Records are written leaves first, because a parent stores the offsets of its
 * children: waves come before archives and scenes, and velocity regions before key regions and
 * instruments. Fields near the start that depend on later data, such as sizes and table entries,
 * begin as zero and are patched with put32. Offsets count from the start of the image they are in,
 * so buildBankContainer can place finished images anywhere without changing them.
 */
#include "tests/support/sound_bank_builder.h"

#include <cstring>

namespace ambrel::test {
namespace {

constexpr std::uint32_t kIbnkHeader = 996;
// Tag and reserved bytes 136, key offsets 512, pan 128 and release 256 add up to 1032.
constexpr std::uint32_t kPercussionSetSize = 1032;

// An image grown record by record, with offsets patched in afterwards.
class Image {
public:
    std::uint32_t here() const { return static_cast<std::uint32_t>(bytes.size()); }
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v >> 8));
        u8(static_cast<std::uint8_t>(v));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v >> 16));
        u16(static_cast<std::uint16_t>(v));
    }
    void f32(float v) {
        std::uint32_t bits;
        // The float's bits go through u32, which gives them the same byte order as the integers.
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void text(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) u8(static_cast<std::uint8_t>(s[i]));
    }
    void zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
    // Overwrites four bytes that must already exist, since it neither grows the image nor checks
    // the position.
    void put32(std::uint32_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
    SoundBytes bytes;
};

std::uint32_t writeEnvelope(Image& im, const EnvelopeSpec& points) {
    // Offset 0 means none here and in the writers below. It can't be mistaken for a record,
    // because the image header lies there.
    if (points.empty()) return 0;
    const std::uint32_t at = im.here();
    for (const auto& p : points) {
        for (std::int16_t v : p) im.u16(static_cast<std::uint16_t>(v));
    }
    return at;
}

std::uint32_t writeOscillator(Image& im, const std::optional<OscillatorSpec>& spec) {
    if (!spec) return 0;
    const std::uint32_t attack = writeEnvelope(im, spec->attack);
    // A shared envelope is stored once with both fields holding its offset, and spec->release is
    // then ignored.
    const std::uint32_t release = spec->releaseIsAttack ? attack : writeEnvelope(im, spec->release);
    const std::uint32_t at = im.here();
    im.u8(spec->target);
    im.zeros(3);
    im.f32(spec->rate);
    im.u32(attack);
    im.u32(release);
    im.f32(spec->width);
    im.f32(spec->offset);
    return at;
}

std::uint32_t writeRandom(Image& im, const std::optional<RandomEffectSpec>& spec) {
    if (!spec) return 0;
    const std::uint32_t at = im.here();
    im.u8(spec->target);
    im.zeros(3);
    im.f32(spec->base);
    im.f32(spec->range);
    im.zeros(4);
    return at;
}

std::uint32_t writeSensor(Image& im, const std::optional<SensorEffectSpec>& spec) {
    if (!spec) return 0;
    const std::uint32_t at = im.here();
    im.u8(spec->target);
    im.u8(spec->source);
    im.u8(spec->split);
    im.zeros(1);
    im.f32(spec->low);
    im.f32(spec->high);
    return at;
}

std::vector<std::uint32_t> writeVelocities(Image& im, const std::vector<VelocityRegionSpec>& regions) {
    std::vector<std::uint32_t> offsets;
    for (const VelocityRegionSpec& v : regions) {
        // The regions have no table of their own here; the caller stores these offsets in its own
        // record.
        offsets.push_back(im.here());
        im.u8(v.maxVelocity);
        im.zeros(3);
        im.u16(v.waveSystemId);
        im.u16(v.waveNumber);
        im.f32(v.volume);
        im.f32(v.pitch);
    }
    return offsets;
}

std::uint32_t writeWaveIds(Image& im, const std::optional<std::vector<BankWaveIdSpec>>& list, const char* magic,
                           const std::vector<std::uint32_t>& waveOffsets) {
    // A missing list gives offset 0, while a list that is present but empty still gets a table,
    // with a count of 0.
    if (!list) return 0;
    std::vector<std::uint32_t> ids;
    for (const BankWaveIdSpec& w : *list) {
        ids.push_back(im.here());
        im.u32(w.id);
        im.zeros(44);
        im.u32(0);
        // kWaveIdNoWave is tested first because it is negative too; other negative values give
        // offset 0. An index past the wave list makes at() throw.
        im.u32(w.wave == kWaveIdNoWave ? 0xFFFFFFFFu
                                       : (w.wave < 0 ? 0 : waveOffsets.at(static_cast<std::size_t>(w.wave))));
    }
    const std::uint32_t at = im.here();
    im.text(magic, 4);
    im.u32(static_cast<std::uint32_t>(ids.size()));
    for (std::uint32_t id : ids) im.u32(id);
    return at;
}

}  // namespace

SoundBytes buildWaveSystem(const WaveSystemSpec& spec) {
    Image im;
    im.text("WSYS", 4);
    im.u32(0);  // size, patched
    im.u32(spec.id);
    im.u32(0);
    im.u32(0);  // WINF
    im.u32(0);  // WBCT
    std::vector<std::uint32_t> waves;
    for (const BankWaveSpec& w : spec.waves) {
        // A wave without a status word stores 0xFFFFFFFF as its offset. Otherwise the word goes
        // just before the wave record.
        std::uint32_t status = 0xFFFFFFFFu;
        if (w.loadStatus) {
            status = im.here();
            im.u32(*w.loadStatus);
        }
        waves.push_back(im.here());
        im.u8(0);
        im.u8(w.format);
        im.u8(w.baseKey);
        im.u8(0);
        im.f32(w.sampleRate);
        im.u32(w.dataOffset);
        im.u32(w.dataSize);
        im.u32(w.loop ? 1 : 0);
        im.u32(w.loopStart);
        im.u32(w.loopEnd);
        im.u32(w.sampleCount);
        im.u16(static_cast<std::uint16_t>(w.loopHistory1));
        im.u16(static_cast<std::uint16_t>(w.loopHistory2));
        im.u32(status);
    }
    std::vector<std::uint32_t> archives;
    for (const BankArchiveSpec& a : spec.archives) {
        archives.push_back(im.here());
        char name[64] = {};
        // Copying at most 63 characters into the zeroed array keeps a terminating zero; longer
        // names are cut.
        std::strncpy(name, a.fileName.c_str(), 63);
        im.text(name, 64);
        im.zeros(44);
        im.u32(0);
        im.u32(static_cast<std::uint32_t>(a.waves.size()));
        // Archives refer to the wave records already written, so one wave can be listed in
        // several. A bad index throws.
        for (int w : a.waves) im.u32(waves.at(static_cast<std::size_t>(w)));
    }
    const std::uint32_t winf = im.here();
    im.text("WINF", 4);
    im.u32(static_cast<std::uint32_t>(archives.size()));
    for (std::uint32_t a : archives) im.u32(a);
    std::vector<std::uint32_t> scenes;
    for (const BankSceneSpec& s : spec.scenes) {
        // The three tables must be complete before the SCNE record starts, as they would otherwise
        // land inside it.
        const std::uint32_t cdf = writeWaveIds(im, s.defaults, "C-DF", waves);
        const std::uint32_t cex = writeWaveIds(im, s.extras, "C-EX", waves);
        const std::uint32_t cst = writeWaveIds(im, s.statics, "C-ST", waves);
        scenes.push_back(im.here());
        im.text("SCNE", 4);
        im.u32(s.stored4);
        im.u32(static_cast<std::uint32_t>(s.dependencies.size()));
        im.u32(cdf);
        im.u32(cex);
        im.u32(cst);
        for (std::uint32_t d : s.dependencies) im.u32(d);
    }
    const std::uint32_t wbct = im.here();
    im.text("WBCT", 4);
    im.u32(0);
    im.u32(static_cast<std::uint32_t>(scenes.size()));
    for (std::uint32_t s : scenes) im.u32(s);
    // Everything is written by now, so the current position is the total size. Bytes 16 and 20 are
    // the WINF and WBCT fields of the header.
    im.put32(4, im.here());
    im.put32(16, winf);
    im.put32(20, wbct);
    return im.bytes;
}

SoundBytes buildBank(const BankSpec& spec) {
    Image im;
    im.text("IBNK", 4);
    im.u32(0);  // size, patched
    im.u32(spec.id);
    im.u32(0);
    im.zeros(16);
    im.text("BANK", 4);
    // The 36 bytes so far are followed by three zeroed offset tables: 128 instruments from 36, 100
    // voice entries from 548 and 12 percussion sets from 948, ending at 996. Entries that are not
    // patched later stay 0.
    im.zeros(kIbnkHeader - 36);
    for (const auto& [program, inst] : spec.instruments) {
        std::uint32_t osc[2], rnd[2], sensor[2];
        for (int i = 0; i < 2; ++i) {
            // The effects are stored in pairs of oscillator, random and sensor, but the INST
            // record below lists their offsets by kind.
            osc[i] = writeOscillator(im, inst.oscillators[i]);
            rnd[i] = writeRandom(im, inst.randoms[i]);
            sensor[i] = writeSensor(im, inst.sensors[i]);
        }
        std::vector<std::uint32_t> keys;
        for (const KeyRegionSpec& k : inst.keys) {
            const std::vector<std::uint32_t> velocities = writeVelocities(im, k.velocities);
            // The region's record starts after its velocity regions, so that their offsets can
            // follow the count directly.
            keys.push_back(im.here());
            im.u8(k.maxKey);
            im.zeros(3);
            im.u32(static_cast<std::uint32_t>(velocities.size()));
            for (std::uint32_t v : velocities) im.u32(v);
        }
        const std::uint32_t at = im.here();
        im.text("INST", 4);
        im.u32(inst.flags);
        im.f32(inst.volume);
        im.f32(inst.pitch);
        for (std::uint32_t o : osc) im.u32(o);
        for (std::uint32_t r : rnd) im.u32(r);
        for (std::uint32_t s : sensor) im.u32(s);
        im.u32(static_cast<std::uint32_t>(keys.size()));
        for (std::uint32_t k : keys) im.u32(k);
        // The program must be 0 to 127: 128 would give 36 + 512 = 548 and overwrite the first
        // voice entry.
        im.put32(36 + 4 * static_cast<std::uint32_t>(program), at);
    }
    for (const auto& [index, stored] : spec.voiceEntries) {
        const std::uint32_t at = im.here();
        // Shorter data is filled with zeros to 8 bytes, and anything past 8 is dropped.
        for (std::size_t i = 0; i < 8; ++i) im.u8(i < stored.size() ? stored[i] : 0);
        im.u32(0);
        im.put32(548 + 4 * static_cast<std::uint32_t>(index), at);
    }
    for (const auto& [index, set] : spec.percussion) {
        std::map<int, std::uint32_t> entries;
        for (const auto& [key, e] : set.entries) {
            const std::uint32_t r0 = writeRandom(im, e.randoms[0]);
            const std::uint32_t r1 = writeRandom(im, e.randoms[1]);
            const std::vector<std::uint32_t> velocities = writeVelocities(im, e.velocities);
            entries[key] = im.here();
            im.f32(e.volume);
            im.f32(e.pitch);
            im.u32(r0);
            im.u32(r1);
            im.u32(static_cast<std::uint32_t>(velocities.size()));
            for (std::uint32_t v : velocities) im.u32(v);
        }
        const std::uint32_t at = im.here();
        im.text(set.per2 ? "PER2" : "PERC", 4);
        im.zeros(132);
        // The table has a slot for each of the 128 keys, with 0 where no entry exists. An entry
        // with a key outside that range is written above but nothing points to it.
        for (int key = 0; key < 128; ++key) im.u32(entries.count(key) ? entries[key] : 0);
        for (std::uint8_t p : set.pan) im.u8(p);
        for (std::uint16_t r : set.release) im.u16(r);
        // Pads to the fixed set size. The fields above already fill it, so this adds 0 bytes as
        // long as their sizes stay the same.
        im.zeros(kPercussionSetSize - (im.here() - at));
        im.put32(948 + 4 * static_cast<std::uint32_t>(index), at);
    }
    im.put32(4, im.here());
    return im.bytes;
}

SoundBytes buildBankContainer(const std::vector<SoundBytes>& waveSystems, const std::vector<SoundBytes>& banks) {
    Image im;
    const std::uint32_t wsysTable = 16;
    // The second table follows the first directly, which lets one slot position run through both
    // below.
    const std::uint32_t ibnkTable = wsysTable + 8 * static_cast<std::uint32_t>(waveSystems.size());
    im.u32(wsysTable);
    im.u32(static_cast<std::uint32_t>(waveSystems.size()));
    im.u32(ibnkTable);
    im.u32(static_cast<std::uint32_t>(banks.size()));
    im.zeros(8 * (waveSystems.size() + banks.size()));
    std::uint32_t slot = wsysTable;
    for (const std::vector<SoundBytes>* list : {&waveSystems, &banks}) {
        // Each image starts on a multiple of 32. With one wave system of 100 bytes and one bank,
        // the tables end at 32, so the first image takes 32 to 131 and the second starts at 160.
        // Slot 16 then holds 32 and 100, and slot 24 holds 160 and the bank's size.
        for (const SoundBytes& image : *list) {
            while (im.here() % 32 != 0) im.u8(0);
            im.put32(slot, im.here());
            im.put32(slot + 4, static_cast<std::uint32_t>(image.size()));
            im.bytes.insert(im.bytes.end(), image.begin(), image.end());
            slot += 8;
        }
    }
    return im.bytes;
}

}  // namespace ambrel::test
