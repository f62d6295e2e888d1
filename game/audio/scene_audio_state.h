#pragma once
// The sound system's state around sound scenes: the current scene, the wave bank of each scene,
// the two music stream players with their flags, the two bank buffers that banks are loaded into
// in turn, the loaded-bank table, the wave systems of the banks and the mixer's output hook.
// The sound system proper (mixer, bank container, wave archives) installs the operations below.
// Game thread only.
#include <cstdint>

#include "game/audio/sound_scenes.h"  // sceneSetup, which the sections call with this state

namespace vaudio {

constexpr int kSceneCount = 16;
constexpr int kBankIds = 256;  // bank ids below this may have a wave system

// Wave-bank id of each sound scene: 0 the scene has no bank of its own, 1 the stage's bank.
extern const std::int32_t kSceneBanks[kSceneCount];

struct SceneStreamPlayer {
    std::int32_t active = 0;     // 1 once a stream was started on the player
    std::int32_t changed = 0;    // the mask changed since the player's last update
    std::uint8_t mask = 0;       // the sum of the weights of the set flags
    std::uint8_t flags[4] = {};  // weights 1, 2, 4 and 8; weight 8 silences the player
};

struct SceneWaveSystem {
    std::int32_t sceneCount = 0;
    std::int32_t currentScene = -1;
};

// What the sound system proper provides; an empty entry does nothing (a load gives 0).
struct SceneAudioOps {
    void (*mixAndQueue)() = nullptr;
    // Loads the bank into the buffer, records the buffer in the loaded-bank table when the bank
    // container has a non-empty entry for it, and answers the bytes loaded.
    int (*loadBank)(std::uint32_t bank, void* buffer) = nullptr;
    // Loads a scene row of a bank's wave system; answers 1, or 0 when it cannot be loaded.
    int (*loadWaveScene)(std::uint32_t bank, int row, bool makeCurrent) = nullptr;
};

struct SceneAudioState {
    std::int32_t currentScene = -1;      // set only by sceneSetup and stageSetup
    std::int32_t streamFadeLength = 30;  // stream-player update steps of a silencing fade
    SceneStreamPlayer players[2];
    std::int32_t pendingLoad = 0;
    void* bankBuffers[2] = {nullptr, nullptr};
    std::uint8_t bankToggle = 0;
    std::int32_t bankOccupants[2] = {-1, -1};
    void* loadedBanks[kBankIds] = {};
    SceneWaveSystem* waveSystems[kBankIds] = {};
    std::uint32_t currentBank = 0;
    void (*outputHook)(const std::int16_t* samples, int frames) = nullptr;
    SceneAudioOps ops;
};

SceneAudioState& sceneAudio();

// Stores the flag byte of that weight (1, 2, 4 or 8) and recomputes the player's mask; an active
// player whose mask changed stores it and is marked changed.
void setStreamFlag(int player, int weight, int value);

// Completes a load: an id below 0x10000 (a wave bank) clears the pending-load flag.
void loadFinished(std::uint32_t id);

// The level tap of the audio self-test: frames, non-zero samples and the peak of every block.
struct OutputTapCounters {
    std::uint64_t frames = 0;
    std::uint64_t nonZero = 0;
    int peak = 0;
};
OutputTapCounters& outputTapCounters();
void outputLevelTap(const std::int16_t* samples, int frames);

}  // namespace vaudio
