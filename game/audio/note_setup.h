#pragma once
// Note set-up: what sounds for a note of a track's program (an instrument, a percussion set or a
// built-in oscillator source), with its pitch, volume, effects, oscillators and stacking.
#include <cstdint>

#include "game/audio/bank_container.h"
#include "game/audio/voice_channel.h"

namespace vaudio {

inline constexpr float kLibraryRate = 32028.5f;  // the library's nominal output rate
inline constexpr float kOscillatorBasePitch = 0.5225351f;
inline constexpr int kFirstOscillatorProgram = 240;
inline constexpr int kFirstPercussionProgram = 228;

// The random generator shared by note set-up and the sequence commands.
std::uint32_t nextRandom();
void seedRandom(std::uint32_t s1, std::uint32_t s2);

// 2^((k - 60) / 12) for k = 0..127.
float semitoneRatio(int k);

struct NoteRequest {
    ChannelGroup* group = nullptr;
    std::uint16_t program = 0;  // register 6: bank id << 8 | program
    int key = 0;
    int velocity = 0;
    std::int32_t length = 0;        // audio frames, 0 = held
    std::uint16_t weights[3] = {};  // registers 8, 9, 10
    Oscillator* trackOscillators[2] = {};
    std::uint8_t trackOscModes[2] = {15, 15};
};

// Starts the voice of a note; null when nothing sounds.
VoiceChannel* startNote(const BankRegistry& banks, const NoteRequest& request);
// The key pitch of a voice for a key: relative to its wave's base key, or from the semitone table
// for an oscillator voice.
float keyPitchFor(const VoiceChannel* voice, int key);

}  // namespace vaudio
