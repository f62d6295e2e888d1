#pragma once
// Runtime records of the bank container "Banks/budlbank.bx": wave systems (wave archives and sound
// scenes) and instrument banks, converted from their big-endian images with every offset checked.
#include <cstdint>

namespace vaudio {

struct EnvelopePoint {
    std::int16_t mode;  // 0..10 segments (low byte: 0 linear, 1 squared, 2 square root), 13 jump, 14 hold, 15 end
    std::int16_t time;
    std::int16_t value;
};

enum OscTarget : std::uint8_t { kOscVolume = 0, kOscPitch = 1, kOscPan = 2, kOscEffect = 3, kOscSurround = 4 };

struct Oscillator {
    std::uint8_t target;
    float rate;  // time consumed per update step
    const EnvelopePoint* attack;
    const EnvelopePoint* release;
    float width;
    float offset;
    std::uint8_t attackBigEndian;  // 1: the points are in file byte order (sequence data)
    std::uint8_t releaseBigEndian;
};

struct WaveRecord {
    std::uint8_t stored0;
    std::uint8_t format;   // 0 four-bit ADPCM, 1 two-bit ADPCM, 2 eight-bit PCM, 3 sixteen-bit PCM
    std::uint8_t baseKey;  // the key at which the wave plays at its own rate
    float sampleRate;
    std::uint32_t dataOffset;  // inside its archive
    std::uint32_t dataSize;
    std::uint32_t loopFlag;
    std::uint32_t loopStart;
    std::uint32_t loopEnd;
    std::uint32_t sampleCount;
    std::int16_t loopHistory1;
    std::int16_t loopHistory2;
    std::uint32_t* loadStatus;  // null: never resident; non-zero value: samples resident
    std::uint32_t address;      // audio memory address, set by the scene loader
};

struct WaveArchive {
    char fileName[64];
    std::uint32_t stored108;
    std::uint32_t waveCount;
    WaveRecord** waves;
    std::uint32_t serial;
    std::uint8_t loaded;
};

struct WaveInfo {  // WINF
    std::uint32_t count;
    WaveArchive** archives;
};

// A WaveId's wave that names no wave (distinct from a null pointer).
inline WaveRecord* const kNoWave = reinterpret_cast<WaveRecord*>(~std::uintptr_t{0});

struct WaveId {
    std::uint32_t id;  // low 16 bits: wave number; high 16 bits: the archive (scene) holding it
    std::uint32_t stored48;
    WaveRecord* wave;  // null, kNoWave or the record
    std::uint32_t serial;
};

struct WaveControl {
    char magic[4];
    std::uint32_t count;
    WaveId** ids;
};

struct SoundScene {
    char magic[4];
    std::uint32_t stored4;
    std::uint32_t dependencyCount;
    WaveControl* defaults;  // C-DF
    WaveControl* extras;    // C-EX
    WaveControl* statics;   // C-ST
    std::uint32_t* dependencies;
};

struct WaveBankTable {  // WBCT
    char magic[4];
    std::uint32_t currentScene;
    std::uint32_t sceneCount;
    SoundScene** scenes;
};

struct WaveSystem {
    char magic[4];
    std::uint32_t size;
    std::uint32_t id;
    std::uint32_t stored12;
    WaveInfo* winf;
    WaveBankTable* wbct;
};

struct RandomEffect {
    std::uint8_t target;
    float base;
    float range;
    std::uint8_t stored12[4];
};

struct SensorEffect {
    std::uint8_t target;
    std::uint8_t source;  // 1 key, 2 velocity, other none
    std::uint8_t split;
    float low;
    float high;
};

struct VelocityRegion {
    std::uint8_t maxVelocity;
    std::uint16_t waveSystemId;  // 0xFFFF: the wave system with this bank's index
    std::uint16_t waveNumber;
    float volume;
    float pitch;
};

struct KeyRegion {
    std::uint8_t maxKey;
    std::uint32_t count;
    VelocityRegion** regions;
};

struct Instrument {
    std::uint32_t flags;  // low byte: voice stacking control
    float volume;
    float pitch;
    Oscillator* oscillators[2];
    RandomEffect* randoms[2];
    SensorEffect* sensors[2];
    std::uint32_t keyCount;
    KeyRegion** keys;
};

struct VoiceEntry {
    std::uint8_t stored[8];
    std::uint32_t itemCount;
    const std::uint8_t** items;
};

struct PercussionEntry {
    float volume;
    float pitch;
    RandomEffect* randoms[2];
    std::uint32_t count;
    VelocityRegion** regions;
};

struct PercussionSet {
    char magic[4];  // "PER2" or "PERC"
    std::uint8_t stored[132];
    PercussionEntry* entries[128];
    std::uint8_t pan[128];
    std::uint16_t release[128];
};

inline constexpr int kBankInstruments = 128;
inline constexpr int kBankVoiceEntries = 100;
inline constexpr int kBankPercussionSets = 12;
inline constexpr int kBankFirstVoiceEntry = 128;
inline constexpr int kBankFirstPercussion = 228;
inline constexpr int kBankTableSize = 240;

struct Bank {
    char magic[4];
    std::uint32_t size;
    std::uint32_t id;
    std::uint32_t stored12;
    WaveInfo* winf;
    char tag[4];                  // "BANK"
    void* table[kBankTableSize];  // instruments 0..127, voice entries 128..227, percussion sets 228..239

    Instrument* instrument(int program) const {
        return program >= 0 && program < kBankInstruments ? static_cast<Instrument*>(table[program]) : nullptr;
    }
    PercussionSet* percussion(int set) const {
        return set >= 0 && set < kBankPercussionSets ? static_cast<PercussionSet*>(table[kBankFirstPercussion + set])
                                                     : nullptr;
    }
};

// Wave lookup for playback: C-DF, then C-EX of the scene, then its dependency scenes recursively.
// Null when nothing has that wave number; the caller still checks the wave's load status.
WaveId* findWaveId(const WaveBankTable* wbct, std::uint32_t scene, std::uint16_t waveNumber);

}  // namespace vaudio
