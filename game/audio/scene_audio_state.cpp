/*
 * Holds the scene sound state and the tap counters as function-local statics, built on first use
 * and shared by all callers; the other functions update them in place.
 */
#include "game/audio/scene_audio_state.h"

#include <cstdlib>

namespace vaudio {

namespace {
constexpr int kFlagWeights[4] = {1, 2, 4, 8};
constexpr std::uint32_t kWaveBankIdLimit = 0x10000;  // load ids below this are wave banks
}  // namespace

const std::int32_t kSceneBanks[kSceneCount] = {0, 7, 18, 12, 0, 1, 0, 0, 0, 8, 19, 0, 0, 0, 0, 0};

SceneAudioState& sceneAudio() {
    static SceneAudioState state;
    return state;
}

void setStreamFlag(int player, int weight, int value) {
    SceneStreamPlayer& stream = sceneAudio().players[player];
    int mask = 0;
    for (int i = 0; i < 4; ++i) {
        if (kFlagWeights[i] == weight) stream.flags[i] = value != 0 ? 1 : 0;
        // The mask is rebuilt from all four flags: weights 1 and 4 set give 5.
        mask += kFlagWeights[i] * stream.flags[i];
    }
    // An inactive player keeps the flag but not the mask; a later call made once it is active
    // picks the difference up.
    if (mask != stream.mask && stream.active != 0) {
        stream.mask = static_cast<std::uint8_t>(mask);
        stream.changed = 1;
    }
}

void loadFinished(std::uint32_t id) {
    if (id < kWaveBankIdLimit) sceneAudio().pendingLoad = 0;
}

OutputTapCounters& outputTapCounters() {
    static OutputTapCounters counters;
    return counters;
}

void outputLevelTap(const std::int16_t* samples, int frames) {
    OutputTapCounters& tap = outputTapCounters();
    tap.frames += static_cast<std::uint64_t>(frames);
    if (frames < 1) return;
    for (int i = 0; i < 2 * frames; ++i) {
        if (samples[i] != 0) ++tap.nonZero;
        // Widened to int first, so -32768 gives 32768.
        const int level = std::abs(static_cast<int>(samples[i]));
        if (level > tap.peak) tap.peak = level;
    }
}

}  // namespace vaudio
