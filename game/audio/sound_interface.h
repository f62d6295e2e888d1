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
// The object sounds resume this many frames after a ship's scene ends.
inline constexpr int kShipMenuResumeFrames = 3;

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
// Once per main-loop pass: option levels to the tracks and the music, countdowns, keep-alive.
void frameUpdate();
// The idle track's volume, each game frame and at scene changes.
void updateIdleTrack();
// The idle-voice value the captain writes.
void setIdleVolume(float volume);
void setResumeCountdown(int frames);
void setSilenceCountdown(int frames);
// The game flow's ship-menu and screen-menu flags, which block the game sounds while set. The
// ship-menu flag is the scene mute's (the ship's scenes set it).
bool shipMenuFlag();
void setShipMenuFlag(bool on);
bool screenMenuFlag();
void setScreenMenuFlag(bool on);
// A cinematic runs, a menu flag is set or the silence countdown runs.
bool soundBlocked();
// Start-up: forgets the rings, cached tracks and flags.
void resetSoundInterface();

// What the tests read of the interface state.
struct SoundInterfaceState {
    bool paused, cMenu, flyReady, stickOn, screenMenu;
    int countdown, idleFrames, resumeCountdown, silenceCountdown, highScoreTimer;
    int musicLevel, seLevel;
};
const SoundInterfaceState& soundInterfaceState();

}  // namespace vaudio
