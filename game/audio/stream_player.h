#pragma once
// The stream player: long music and movie sound read in blocks from a ".stx" file (or from a
// memory ring the movie decoder fills), 4-bit ADPCM decoded into 16-bit PCM and kept in a small
// ring that two DSP channels (left and right) play through the mixer.
#include <atomic>
#include <cstdint>
#include <string>

#include "game/audio/voice_channel.h"

namespace vaudio {

inline constexpr int kStreamBlocks = 6;
inline constexpr std::uint32_t kStreamBlockBytes = 9248;
inline constexpr int kStreamHalfSamples = 8192;
inline constexpr int kStreamQuarters = 4;
inline constexpr int kStreamQuarterSamples = 1024;
inline constexpr int kStreamRingSamples = kStreamQuarters * kStreamQuarterSamples;
inline constexpr int kStreamHeaderBytes = 32;
inline constexpr int kAdpcmPairBytes = 18;
inline constexpr int kAdpcmPairSamples = 16;
inline constexpr int kStreamCount = 14;

enum StreamState : std::int32_t {
    kStreamPlaying = 1,
    kStreamRequested = 2,
    kStreamStopping = 3,
    kStreamStopped = 4,
    kStreamStarved = 5,
    kStreamPaused = 6,
};

struct StreamHeader {
    std::uint32_t dataSize;
    std::uint32_t sampleCount;
    std::uint16_t sampleRate;
    std::uint16_t format;  // 4 stereo ADPCM, 5 two stereo pairs mixed; 2 and 3 give no samples
    std::uint16_t unused12;
    std::uint16_t positionUnit;
};
// The header as stored (32 big-endian bytes).
StreamHeader parseStreamHeader(const std::uint8_t* bytes);

// The movie decoder's ring of stream bytes: the decoder writes `written`, the reader `consumed`.
struct MemorySource {
    std::atomic<bool> prebuffer{false};
    const std::uint8_t* data = nullptr;
    std::uint32_t capacity = 0;
    std::atomic<std::uint32_t> written{0};
    std::atomic<std::uint32_t> consumed{0};
};

struct StreamPlayer {
    struct Block {
        std::uint8_t state;  // 0 free, 1 loading, 2 ready
        std::uint32_t start, end;
        std::uint8_t data[kStreamBlockBytes];
    };
    struct Half {
        std::uint8_t state;  // 0 free, 2 filled
        std::int32_t read, count;
        std::int16_t samples[2][kStreamHalfSamples];
    };
    Block blocks[kStreamBlocks];
    int reader, decoder;
    Half halves[2];
    int halfWrite, halfRead;
    std::int16_t ring[2][kStreamRingSamples];
    int writeQuarter, readQuarter;
    std::uint32_t available, delivered, decoded;
    std::uint32_t remaining, filePosition;
    StreamHeader header;
    std::int32_t state;
    std::int32_t started;
    bool readInFlight, readingDone, endRequested, paused, channelsStopped, fromFile, noStarve;
    std::string path;
    DspChannelHandle* channels[2];
    std::int32_t number;  // -1 none
    int (*blockCallback)(void* user, std::int32_t position);
    void* user;
    std::uint16_t volume[2];
    std::uint16_t gain[2];
    float speed;
    std::uint32_t changes;       // 1 volume, 2 pitch
    std::int16_t history[2][4];  // per stereo pair: left h1, h2, right h1, h2
    std::uint32_t blockSize;
    MemorySource* memory;
};
StreamPlayer& streamPlayer();

// Decodes one 18-byte frame pair (9 bytes left, 9 right) into 16 samples each; saturates like
// the voice decoder. history: left h1, left h2, right h1, right h2.
void decodeAdpcmPair(const std::uint8_t* pair, std::int16_t* left, std::int16_t* right, std::int16_t* history);

// Prepares the player for stream n from a file (path) or, without one, the memory source with the
// given header.
void openStream(int n, const char* path, const StreamHeader* header, MemorySource* memory = nullptr);
void startStream(int n);
void playStreamBgm(int n);
void requestStreamStop(int n);
void pauseStream(bool on);
int streamCallback(void* player);
int onStreamBlock(void* user, std::int32_t position);
void readStreamBlock(StreamPlayer& player);
void onStreamBlockRead(StreamPlayer& player, std::int32_t count);
// Start-up: stopped, no channels; the block callback start-up installs.
void resetStreamPlayer();
void installStreamBlockCallback();
// The two option-level stream volumes (music level, sound level) of the per-frame update.
void setStreamVolumes(std::uint16_t music, std::uint16_t second);
// The stream's volume words (and a mixed stream's gains) from those levels, applied at the next
// audio frame.
void refreshStreamVolumes();
const char* streamName(int n);
// Samples the stream's first channel has played since its playback started (0 before).
std::uint32_t streamSamplesPlayed();

}  // namespace vaudio
