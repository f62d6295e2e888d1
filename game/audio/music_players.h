#pragma once
// The music players: sequences of the sequence archive played on root tracks 3 and 4, each with
// sixteen layers (its child tracks) faded in and out by the situation bits (battle, evening,
// ducked, silenced) through per-music layer tables, and a master volume with its fade.
#include <cstdint>

#include "game/audio/seq_track.h"

namespace vaudio {

inline constexpr int kMusicPlayers = 3;  // rows 0 (scene or course music) and 1 (battle music) are used
inline constexpr int kMusicLayers = 16;
inline constexpr int kLayerFadeSteps = 60;
inline constexpr int kFramesPerMusicTick = 8;
enum MusicBit : int { kBattleBit = 1, kEveningBit = 2, kDuckBit = 4, kSilenceBit = 8 };

struct MusicPlayer {
    std::int32_t active;
    std::int32_t immediate;
    std::int32_t maskDirty;
    std::uint8_t appliedMask;
    std::uint8_t trackNumber;  // row + 3, 255 when none
    std::uint8_t eveningBit, battleBit, duckBit, silenceBit;
    std::int32_t layerTable;  // music id - 2
    std::int32_t layerFade;
    TrackParams layerBlocks[kMusicLayers];
    float layerTarget[kMusicLayers];
    float masterTarget, masterBase;
    std::int32_t masterFade;
    TrackParams masterBlock;  // the root track's own parameter block
};

struct MusicState {
    MusicPlayer players[kMusicPlayers];
    bool altMusic;  // player 1 is the audible one
    std::int32_t silenceFadeTime;
    std::int32_t tickCounter;
    bool tickInProgress;
};
MusicState& musicState();

// Start-up: players inactive with no track.
void resetMusicPlayers();
// Starts music id m (sequence max(m, 2)) on a player row.
void startMusicSequence(int row, int m);
// Stop a player's sequence and wait (bounded) until its root track is free; the root slot number.
int stopMusicPlayer0();
int stopMusicPlayer1();
void setMusicLayerBit(int row, int bit, bool on);
// Master fades of both players (mode 1: to target x factor, 2: to base x factor, other: to base).
void setStreamFade(int mode, int steps, float factor);
void restoreMusicVolume(int steps);
// Both players' master target to `factor` of its value (kept as the base) over `steps`.
void scaleMusicVolume(float factor, int steps);
void crossFadeToAltMusic();
void crossFadeToMainMusic();
// The audio-frame callback: one music tick every eighth audio frame.
int onMusicTick(void* unused);
void runMusicTick();
// The music gain the option level gives (0.0 .. 1.0) and its master fade for the audible player.
float musicGain();
void setMusicGain(float gain, int steps);

}  // namespace vaudio
