/*
 * Sets the fade of the two music streams from the scene that is current, then gets the wave bank
 * of another scene ready. The two bank buffers are filled in turn, and loadedBanks and
 * bankOccupants record which bank sits where. currentScene is read here but not changed.
 */
#include "game/world/flow/sound_scene_banks.h"

#include "game/audio/scene_audio_state.h"
#include "src/sysBrisel/console/os.h"

namespace vaudio {

namespace {

constexpr std::int32_t kTitleScene = 13;
constexpr std::int32_t kGameScene = 3;
constexpr std::int32_t kNoBank = 0;
constexpr std::int32_t kStageBank = 1;
constexpr std::int32_t kFirstStageBank = 4;  // the bank of stage 0 in the scene set-up's stage table
constexpr int kSilenceFlag = 8;

}  // namespace

const std::int32_t kStreamFadeSteps[16] = {0, 60, 15, 120, 10, 25, 10, 10, 10, 10, 25, 0, 0, 0, 0, 0};

void selectSceneBank(std::uint32_t scene) {
    SceneAudioState& audio = sceneAudio();
    // Takes the length from the scene being left, not from the one asked for: with scene 1 current
    // it is 60 steps. An index outside the range keeps the earlier length.
    if (audio.currentScene >= 0 && audio.currentScene < kSceneCount) {
        audio.streamFadeLength = kStreamFadeSteps[audio.currentScene];
    }
    setStreamFlag(0, kSilenceFlag, 1);
    setStreamFlag(1, kSilenceFlag, 1);

    if (scene >= static_cast<std::uint32_t>(kSceneCount)) return;
    std::int32_t bank = kSceneBanks[scene];
    if (bank == kNoBank) return;
    if (bank == kStageBank) bank = kFirstStageBank;

    // An earlier load must end before a buffer is reused. Mixing on each turn keeps sound going
    // out meanwhile.
    while (audio.pendingLoad != 0) {
        if (audio.ops.mixAndQueue != nullptr) audio.ops.mixAndQueue();
        ambrel::os::yieldThread();
    }
    const auto id = static_cast<std::uint32_t>(bank);
    if (id < static_cast<std::uint32_t>(kBankIds)) {
        const SceneWaveSystem* waves = audio.waveSystems[id];
        if (waves != nullptr && waves->sceneCount >= 1 && audio.ops.loadWaveScene != nullptr) {
            audio.ops.loadWaveScene(id, 0, true);  // a scene that cannot be loaded is skipped
        }
        if (audio.loadedBanks[id] == nullptr) {
            const int buffer = audio.bankToggle;
            const std::int32_t occupant = audio.bankOccupants[buffer];
            // The buffer is about to be overwritten, so its old bank must stop counting as loaded,
            // or a later request for it would skip the load.
            if (occupant >= 0 && occupant < kBankIds) audio.loadedBanks[occupant] = nullptr;
            if (audio.ops.loadBank != nullptr) audio.ops.loadBank(id, audio.bankBuffers[buffer]);
            audio.bankOccupants[buffer] = bank;
            audio.bankToggle = static_cast<std::uint8_t>(buffer ^ 1);
        }
    }
    audio.pendingLoad = 1;
    loadFinished(id);
    audio.currentBank = id;
}

void selectTitleSceneBank() {
    if (sceneAudio().currentScene == kTitleScene) return;
    selectSceneBank(kTitleScene);
}

void selectGameSceneBank() {
    if (sceneAudio().currentScene == kGameScene) return;
    selectSceneBank(kGameScene);
}

void installOutputTap() { sceneAudio().outputHook = outputLevelTap; }

}  // namespace vaudio
