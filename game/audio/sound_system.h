#pragma once
// Bringing the sound library up: the audio heap and audio memory, the sound data paths, the
// resident boot sequences, the bank container and the frame callbacks through which the mixer
// drives everything.
#include <cstddef>
#include <cstdint>

#include "game/audio/seq_track.h"

namespace vaudio {

inline constexpr const char* kSoundDataRoot = "/dataDir/SndData/";
inline constexpr std::uint32_t kObjectSoundTrackId = 0x20000;
inline constexpr std::uint32_t kCinemaSoundTrackId = 0x1000F;
inline constexpr int kNumberedTracks = 5;  // 0..2 the boot sequences, 3 and 4 the music players
// How long start-up waits for the boot sequences to register the object-sound track.
inline constexpr std::uint32_t kBootTrackWaitMs = 2000;

// Stops the output, sets up the audio heap and audio memory, resets the voices, the mixer and the
// frame callbacks, starts the diagnostics and allows mixing.
void initHeaps(void* memory, std::size_t memorySize, std::uint32_t audioRamSize);
// Once, when the game system starts (and by the audio self-test).
void startSoundSystem(void* memory, std::uint32_t audioRamSize);
bool isStarted();
// Starts sequence n on the numbered track; false when it is not resident or no root slot is free.
bool startSequence(int trackNumber, int n);
// The record of a numbered track (0..4), null for other numbers.
SeqTrack* getTrackRecord(int trackNumber);
// The object-sound root and the cinematic-sound track found at start-up (null when absent).
SeqTrack* objectSoundTrack();
SeqTrack* cinemaSoundTrack();

// Runs the mixer step and yields until `done` answers true or `milliseconds` passed; true when done.
bool waitPumping(bool (*done)(), std::uint32_t milliseconds);
// How long a wait on audio state (a track to stop, a stream to answer, music to load) may take
// before it gives up with a line on standard error.
std::uint32_t audioWaitLimitMs();
// waitPumping with that limit; gives up with "[vaudio] gave up waiting for <what> after N ms".
bool waitForAudioState(bool (*done)(), const char* what);
void setAudioWaitLimitMs(std::uint32_t milliseconds);

// The root slot a numbered track runs in (-1 none).
int rootSlotOf(int trackNumber);
// Stops a numbered track's sequence and waits (bounded) until its root slot is empty; a track
// that does not stop in time is stopped and freed at once.
void stopRootTrack(int trackNumber);
// Enters a started root track's per-frame sequencing callback (mode 1) unless it is there.
void enterSequencingCallback(SeqTrack* track);
// The emulated audio memory (wave archives live there) and its usable size.
std::uint8_t* audioRamBytes();

}  // namespace vaudio
