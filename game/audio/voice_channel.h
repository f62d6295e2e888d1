#pragma once
// Voice channels: the sound library's logical voices (a pool of 256, owned by channel groups) and
// the 64 DSP channel handles they play on, with allocation, stealing, the per-frame update,
// release and stop, and the pitch and six output levels written to the DSP channel records.
#include <cstdint>

#include "game/audio/dsp_channel.h"
#include "game/audio/oscillator.h"
#include "game/audio/sound_bank.h"

namespace vaudio {

inline constexpr int kVoiceCount = 256;
inline constexpr int kWaitingRingSize = 32;
inline constexpr int kOutputCount = 6;
inline constexpr std::uint16_t kOutputScale = 18022;  // output level scale once the sound system started

struct VoiceChannel;
struct ChannelGroup;

struct DspChannelHandle {
    enum State : std::uint8_t { kFree = 0, kAllocated = 1, kLinkedNext = 2, kLinkedPrevious = 3, kStopping = 4 };
    std::uint8_t index;
    std::uint8_t state;
    std::uint8_t spare;
    std::uint8_t priority;  // 1 at allocation, 0 free, 127 for the stream player
    std::uint16_t releaseTime;
    std::uint16_t armed;  // 1 once the callback is set; the mixer's countdown to the next update call
    VoiceChannel* owner;
    int (*callback)(DspChannelHandle* handle, int type, int x, int y);
};

enum ReleaseMode { kReleaseNoteOff = 0, kReleaseStop = 1, kReleaseStop2 = 2, kReleaseStopWaiting = 6 };
enum DspCallbackType { kDspUpdate = 0, kDspTakenAway = 2, kDspSteal = 3, kDspQueryPriority = 4 };
enum SourceType : std::uint8_t { kSourceWave = 0, kSourceOscillator = 2 };

struct VoiceChannel {
    std::uint16_t noteWord;  // key << 8 | velocity; key 255 when freed
    std::uint8_t paused;
    std::uint8_t dirty;
    ChannelGroup* group;
    VoiceChannel** list;  // head of the list it is in
    std::uint8_t sourceType;
    const WaveRecord* wave;
    std::uint32_t sampleAddress;  // or the oscillator wave number
    DspChannelHandle* dsp;
    VoiceChannel* next;
    void (*endHandler)(VoiceChannel* voice, int mode);
    int (*frameHook)(VoiceChannel* voice);
    std::int32_t lengthReload;
    std::int32_t lengthCount;  // -1 = held
    const Oscillator* oscillators[2];
    OscillatorState oscStates[2];
    float basePitch, volume, keyPitch, noteVolume;
    float w1, w2, w3;
    float p1, p2, p3, f1, f2, f3, s1, s2, s3;
    float oscPitchMul, oscVolumeMul;
    std::int16_t pitchWord;
    ChannelGroup* groupCopy;
    float groupPitch, groupVolume;
    std::uint16_t outputMix[kOutputCount];
    std::uint16_t outputLevel[kOutputCount];
    std::uint32_t priority;  // low byte priority, second byte release priority, third byte while queried
    std::uint16_t releaseTime;
    std::uint16_t generation;
    std::uint32_t stackId;
    std::uint8_t stackPosition;
    std::uint8_t calcPan, calcFx, calcSurround;
    std::uint8_t borrowed;  // taken from the global pool by a group whose free list was empty
    // Pitch glide of the frame hook.
    float glideTarget;
    std::int32_t glideSteps;
    // Oscillators lent by a track are copied here.
    Oscillator lent[2];
};

struct ChannelGroup {
    std::uint32_t channelCount;
    std::uint32_t borrowedCount;
    VoiceChannel* freeList;
    VoiceChannel* activeList;
    VoiceChannel* releasingList;
    VoiceChannel* waitingList;
    float volume, pitch, pan, effect, surround;
    std::int16_t filter1[8];
    std::int16_t filter2[4];
    std::int16_t slopeCoef;
    std::uint16_t outputMix[kOutputCount];
    std::uint8_t auxBytes[kOutputCount];
    std::uint8_t mixerMode;
    std::uint8_t filterMode;
    std::uint8_t calcPan, calcFx, calcSurround;
    std::uint32_t priority;
    std::uint16_t releaseTime;
    std::uint32_t groupMode;  // 1: borrowing a voice stops the group's oldest releasing (else active) voice
};

// The library's voice records (one set for the whole program).
struct VoiceSystem {
    VoiceChannel voices[kVoiceCount];
    VoiceChannel* globalFree;
    std::uint32_t globalFreeCount;
    DspChannelHandle handles[kDspChannelCount];
    DspChannel* dsp;  // the 64 DSP channel records
    VoiceChannel* waiting[kWaitingRingSize];
    int waitingRead;
    int waitingCount;
    int outputMode;  // 0 mono, 1 stereo
    std::uint16_t outputScale;
};
VoiceSystem& voiceSystem();
// Clears the handles and DSP records and chains all voices into the global free list.
void resetVoiceSystem(DspChannel* channels);

extern const std::uint16_t kDefaultOutputMix[kOutputCount];
// Sets a group's defaults (the library's default channel-group values).
void initChannelGroup(ChannelGroup& group);

VoiceChannel* allocChannel(ChannelGroup* group, const WaveId* waveId);
VoiceChannel* startChannel(ChannelGroup* group, VoiceChannel* voice, std::int32_t length);
DspChannelHandle* allocDspChannel(VoiceChannel* owner);
void freeDspHandle(DspChannelHandle* handle);
// Frees a voice's DSP channel and returns every voice that pointed at that handle to its free list.
void freeDspOwner(VoiceChannel* voice);
int dspUpdateCallback(DspChannelHandle* handle, int type, int x, int y);
void stopReleasing(ChannelGroup& group);
void releaseAllChannels(ChannelGroup& group);
// Moves the first voice of a group's free list to another group (a child hands a spare voice up).
void moveFreeChannel(ChannelGroup& from, ChannelGroup& to);
int pitchSlide(VoiceChannel* voice);
// Starts a pitch glide to `target` over `frames` audio frames (0: at once).
void startPitchSlide(VoiceChannel* voice, float target, std::int32_t frames);

namespace voice {
int startDsp(VoiceChannel* voice);
void release(VoiceChannel* voice, int mode);
void computeMix(VoiceChannel* voice);
void writeDspParams(VoiceChannel* voice);
void freeDsp(VoiceChannel* voice);
void reset(VoiceChannel* voice, ChannelGroup* group);
// A voice that still has the generation it had when a note slot recorded it.
inline bool isLive(const VoiceChannel* voice, std::uint16_t generation) {
    return voice != nullptr && voice->generation == generation && (voice->noteWord >> 8) != 255;
}
}  // namespace voice

// The mixer-side duties of one audio frame for the voices: finished channels, age, update calls
// and waiting voices started on freed channels.
void serviceChannels();

}  // namespace vaudio
