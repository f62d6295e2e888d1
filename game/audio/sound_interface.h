#pragma once
// The game's side of the sound: system and player sounds turned into commands for dedicated
// sequence tracks, the stick-driven track, the option levels and the per-frame sound update.
#include <cstdint>

#include "game/audio/seq_track.h"

namespace vaudio {

inline constexpr std::uint32_t kSystemRootTrack = 0x10000;
inline constexpr std::uint32_t kIdleTrack = 0x10003;
inline constexpr std::uint32_t kStickTrack = 0x10007;
inline constexpr std::uint32_t kSystemSoundTrack = 0x10009;
inline constexpr std::uint32_t kPlayerSoundTrack = 0x1000a;
inline constexpr std::uint32_t kJingleTrack = 0x30000;
inline constexpr int kMaxLevel = 10;

void postSystemSeCommand(int command);
void playPlayerSe(int n);
void postPlayerSeCommand(int command);
void resumePlayerSeTrack();
void pauseTrack(SeqTrack* track);
void resumeTrack(SeqTrack* track);
void setStickInput(int x, int y);
void setOutputMode(int mode);
void setMusicLevel(int level);
void setSeLevel(int level);
int outputMode();
// Once per main-loop pass: option levels to the tracks, countdowns.
void frameUpdate();
// The audio-frame callback of the deferred calls.
int runDeferredCalls(void* unused);
// Start-up: forgets the rings, cached tracks and flags.
void resetSoundInterface();

// What the tests read of the interface state.
struct SoundInterfaceState {
    bool paused, cMenu, flyReady, stickOn;
    int countdown, idleFrames, resumeCountdown, silenceCountdown;
    int musicLevel, seLevel;
};
const SoundInterfaceState& soundInterfaceState();

}  // namespace vaudio
