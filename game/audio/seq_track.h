#pragma once
// Sequence tracks: byte-coded command streams played in a tree of tracks, each with its tempo,
// registers, ports, call stack, interrupts, parameter movers and a channel group for its notes.
#include <cstdint>

#include "game/audio/bank_container.h"
#include "game/audio/voice_channel.h"

namespace vaudio {

inline constexpr int kTrackPoolSize = 256;
inline constexpr int kChildSlots = 16;
inline constexpr int kNoteSlots = 8;
inline constexpr int kStackDepth = 8;
inline constexpr int kMoverCount = 18;
inline constexpr int kRegisterCount = 64;
inline constexpr int kStoredRegisters = 32;
inline constexpr int kPortCount = 16;
inline constexpr int kInterruptCount = 8;
inline constexpr int kRegistrySize = 32;
inline constexpr int kEnvelopeCapacity = 32;           // points of an envelope copied from sequence data
inline constexpr float kFramesPerMinute = 24021.375f;  // 60 x 32028.5 / 80

struct TrackParams {
    std::uint32_t refCount;
    std::uint16_t flags;    // bit 0 volume, 1 pitch, 2 effect, 3 pan, 4 surround, 6 tempo, 7 filter
    std::uint16_t pending;  // dirty mask taken by the next push
    float volume, effect, surround, pitch, pan, tempo;
    std::int16_t filter[8];
};

struct Mover {
    float value, target, steps, increment;
};

struct Port {
    std::uint8_t inFlag, outFlag;
    std::uint16_t value;
};

struct SeqTrack {
    enum Status : std::uint8_t { kFree = 0, kRunning = 1, kOpening = 2, kStopRequested = 3 };
    const std::uint8_t* data;
    std::uint32_t dataSize;  // reads at or beyond it give 0
    std::uint32_t pc;
    std::uint32_t depth;
    std::uint32_t returnStack[kStackDepth];
    std::uint16_t loopCount[kStackDepth];
    std::uint8_t status;
    std::uint8_t dataMode;  // 0 memory, 1 pages released with the root, 2 pages that stay
    std::uint8_t pageSlot;
    std::uint8_t openMode;
    SeqTrack* parent;
    SeqTrack* children[kChildSlots];
    std::uint32_t id;
    std::uint32_t path;
    std::int32_t waitCount;  // -1: until note slot 0 ended
    std::uint8_t noteKey[kNoteSlots];
    VoiceChannel* noteVoice[kNoteSlots];
    std::uint16_t noteGen[kNoteSlots];
    std::uint8_t lastGate, lastVelocity;
    std::int32_t lastLength;
    std::uint8_t lastTie, lastKey;
    std::uint8_t previousKey;  // for slides
    ChannelGroup group;        // its volume, pitch, pan, effect, surround are the derived values
    std::int16_t filter1[8];
    std::int16_t filter2[4];
    std::int16_t slopeCoef;
    std::int16_t outputMix[6];
    std::uint8_t splitLow, splitHigh;
    std::uint8_t mixerMode, filterMode;
    std::uint8_t calcPan, calcFx, calcSurround;
    std::uint32_t priority;
    std::uint16_t releaseTime;
    Mover movers[kMoverCount];
    std::uint16_t registers[kStoredRegisters];
    Port ports[kPortCount];
    TrackParams* params;
    TrackParams* childParams[kChildSlots];
    float accumulator;
    float ticksPerFrame;
    std::uint16_t timeBase;
    std::uint16_t tempo;
    std::uint8_t gateMode;
    Oscillator osc[2];
    OscillatorState oscState[2];
    std::uint8_t oscMode[2];
    std::int8_t transpose, totalTranspose;
    std::uint8_t pausedFlag, pauseModes;
    std::uint8_t muted;
    std::uint16_t childMute;
    std::uint8_t intInService;
    std::uint8_t intPending, intEnable;
    std::uint32_t intVector[kInterruptCount];
    std::uint32_t intSavedPc;
    std::int32_t intSavedWait;
    std::int32_t timerLeft, timerInterval, timerRepeat;
    std::uint32_t dirty;
    std::uint8_t blendPan, blendFx, blendSurround, blendParentPan, blendParentFx, blendParentSurround;
    std::uint8_t pooled;
    std::uint8_t registered;
    std::uint8_t followParentTempo;
    float followAccumulator;
    // Envelopes a sequence gives its oscillators, copied out of the data (native order): per
    // oscillator its attack and its release.
    EnvelopePoint envelopes[2][2][kEnvelopeCapacity];
    EnvelopePoint builtEnvelope[5];  // attack of 0xD8: rise, stay, move, hold
    EnvelopePoint builtRelease[2];
    // The parameter block a sequence sets up with 0xEE: a copy of the block in its data, so that
    // the track never writes into the sequence data.
    TrackParams ownParams;
};

// Everything the sequencer shares: the track pool, the registry, the root slots and its hooks.
struct Sequencer {
    SeqTrack pool[kTrackPoolSize];
    SeqTrack* freeRing[kTrackPoolSize];
    int takeIndex, returnIndex, freeCount;
    SeqTrack* roots[16];
    struct Entry {
        SeqTrack* track;
        std::uint32_t id;
    } registry[kRegistrySize];
    const BankRegistry* banks;
    // The game's sequence callback (0xE7): (track, value) -> result; null = none installed.
    int (*notify)(SeqTrack* track, std::uint16_t value);
    int runawayWarnings;
};
Sequencer& sequencer();
// Empties the pool ring, the registry and the root slots.
void resetSequencer(const BankRegistry* banks);

// Makes a free record a root track over sequence data (memory mode); null when none is free.
SeqTrack* startRootTrack(const std::uint8_t* data, std::uint32_t size, std::uint32_t start);
// A root over a sequence stored in pages under a slot (data mode 1: pages released when it ends,
// 2: pages that stay).
SeqTrack* startPagedRootTrack(int pageSlot, std::uint8_t dataMode, std::uint32_t start);
// Initialises a track record as a root over the data (tempo 120, time base 48, no parent).
void initRootTrack(SeqTrack& track, const std::uint8_t* data, std::uint32_t size, std::uint32_t start);
// The registered track with an id, or null.
SeqTrack* findTrack(std::uint32_t id);

int tempoCallback(SeqTrack* track);
void recomputeTickRate(SeqTrack& track);

namespace seq {
int tick(SeqTrack& track, int muteIn);
void openChild(SeqTrack& track, std::uint8_t slotByte, std::uint32_t address);
void stop(SeqTrack& track);
void setMute(SeqTrack& track, bool mute);
void resumeTree(SeqTrack& track);
// The note slots' side of pausing one track, by its pause modes: stops them or holds their voices,
// and raises the pause interrupt where enabled.
void pauseSlots(SeqTrack& track);
void applyParams(SeqTrack& track, std::uint32_t mask);
void updateTree(SeqTrack& track, std::uint32_t mask);
void resetParams(SeqTrack& track);
std::uint8_t readByte(const SeqTrack& track, std::uint32_t address);
std::uint32_t readWord(const SeqTrack& track, std::uint32_t address, int bytes);
std::uint16_t readReg(const SeqTrack& track, int reg);
std::uint32_t readReg32(const SeqTrack& track, int reg);
void writeReg(SeqTrack& track, int reg, std::uint32_t value);
// Runs the commands of one tick until the track waits (0), ends (-1).
int runCommands(SeqTrack& track);
// Ends the voice of a note slot (note-off, or stop without a DSP channel) and clears the slot.
void endNoteSlot(SeqTrack& track, int slot, int releaseWord);
}  // namespace seq

}  // namespace vaudio
