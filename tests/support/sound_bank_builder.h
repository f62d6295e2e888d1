#pragma once
// Builds the sound library's big-endian bank images (WSYS, IBNK) and the bank container that
// holds them, from small tables, so that tests make their own sound data.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ambrel::test {

using SoundBytes = std::vector<std::uint8_t>;

struct BankWaveSpec {
    std::uint8_t format = 3;  // 0 four-bit ADPCM, 1 two-bit ADPCM, 2 eight-bit PCM, 3 sixteen-bit PCM
    std::uint8_t baseKey = 60;
    float sampleRate = 32000.0f;
    std::uint32_t dataOffset = 0;  // inside its archive file
    std::uint32_t dataSize = 0;
    bool loop = false;
    std::uint32_t loopStart = 0, loopEnd = 0, sampleCount = 0;
    std::int16_t loopHistory1 = 0, loopHistory2 = 0;
    std::optional<std::uint32_t> loadStatus = 0;  // none: the wave has no status word
};

// The wave a WaveId names: an index into the wave list, or one of these.
inline constexpr int kWaveIdNone = -1;    // offset 0
inline constexpr int kWaveIdNoWave = -2;  // offset 0xFFFFFFFF
struct BankWaveIdSpec {
    std::uint32_t id = 0;
    int wave = kWaveIdNone;
};

struct BankSceneSpec {
    std::uint32_t stored4 = 0;
    std::optional<std::vector<BankWaveIdSpec>> defaults, extras, statics;
    std::vector<std::uint32_t> dependencies;
};

struct BankArchiveSpec {
    std::string fileName;  // the ".aw" file below "Banks/"
    std::vector<int> waves;
};

struct WaveSystemSpec {
    std::uint32_t id = 0;
    std::vector<BankWaveSpec> waves;
    std::vector<BankArchiveSpec> archives;  // archive i belongs to scene i
    std::vector<BankSceneSpec> scenes;
};

using EnvelopeSpec = std::vector<std::array<std::int16_t, 3>>;  // mode, time, value

struct OscillatorSpec {
    std::uint8_t target = 0;
    float rate = 1.0f;
    EnvelopeSpec attack, release;  // empty: none
    bool releaseIsAttack = false;
    float width = 1.0f, offset = 0.0f;
};

struct RandomEffectSpec {
    std::uint8_t target = 0;
    float base = 1.0f, range = 0.0f;
};

struct SensorEffectSpec {
    std::uint8_t target = 0, source = 0, split = 0;
    float low = 1.0f, high = 1.0f;
};

struct VelocityRegionSpec {
    std::uint8_t maxVelocity = 127;
    std::uint16_t waveSystemId = 0xFFFF;
    std::uint16_t waveNumber = 0;
    float volume = 1.0f, pitch = 1.0f;
};

struct KeyRegionSpec {
    std::uint8_t maxKey = 127;
    std::vector<VelocityRegionSpec> velocities{VelocityRegionSpec{}};
};

struct InstrumentSpec {
    std::uint32_t flags = 0;
    float volume = 1.0f, pitch = 1.0f;
    std::optional<OscillatorSpec> oscillators[2];
    std::optional<RandomEffectSpec> randoms[2];
    std::optional<SensorEffectSpec> sensors[2];
    std::vector<KeyRegionSpec> keys{KeyRegionSpec{}};
};

struct PercussionEntrySpec {
    float volume = 1.0f, pitch = 1.0f;
    std::optional<RandomEffectSpec> randoms[2];
    std::vector<VelocityRegionSpec> velocities{VelocityRegionSpec{}};
};

struct PercussionSetSpec {
    bool per2 = true;
    std::map<int, PercussionEntrySpec> entries;  // by key
    std::array<std::uint8_t, 128> pan{};
    std::array<std::uint16_t, 128> release{};
};

struct BankSpec {
    std::uint32_t id = 0;
    std::map<int, InstrumentSpec> instruments;              // 0..127
    std::map<int, PercussionSetSpec> percussion;            // 0..11
    std::map<int, std::vector<std::uint8_t>> voiceEntries;  // 0..99: the 8 stored bytes (no items)
};

SoundBytes buildWaveSystem(const WaveSystemSpec& spec);
SoundBytes buildBank(const BankSpec& spec);
// The container: header, the two {offset, size} tables, then the images.
SoundBytes buildBankContainer(const std::vector<SoundBytes>& waveSystems, const std::vector<SoundBytes>& banks);

}  // namespace ambrel::test
