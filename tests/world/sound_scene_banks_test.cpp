// Preparing the sound system for a scene: the stream fade of the scene being left, the two bank
// buffers that banks take in turn, and the save slots' run-mode records.
#include "game/world/flow/sound_scene_banks.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/audio/scene_audio_state.h"
#include "game/port/randomizer_slots.h"

namespace ambrel::test {
namespace {

// The fake loaders below capture nothing, so the banks they are asked for are logged at namespace
// scope, in call order.
std::vector<std::uint32_t> gLoads;
std::vector<std::uint32_t> gWaveScenes;

// Swaps the global scene audio state for a fresh one whose loaders only record, so bank selection
// runs without real sound data, and puts the old state back afterwards.
class SoundSceneBanksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied before the reset below, since TearDown restores from this copy.
        saved_ = vaudio::sceneAudio();
        vaudio::SceneAudioState& audio = vaudio::sceneAudio();
        audio = vaudio::SceneAudioState{};
        audio.bankBuffers[0] = buffers_[0];
        audio.bankBuffers[1] = buffers_[1];
        // Only player 0 is active; player 1 stays inactive so that both ways of silencing a stream
        // are seen.
        audio.players[0].active = 1;
        audio.ops.loadBank = [](std::uint32_t bank, void* buffer) {
            gLoads.push_back(bank);
            // The fake has to enter the buffer itself: a bank's entry in loadedBanks is what the
            // tests read to tell loaded from evicted.
            vaudio::sceneAudio().loadedBanks[bank] = buffer;
            return 16;
        };
        audio.ops.loadWaveScene = [](std::uint32_t bank, int, bool) {
            gWaveScenes.push_back(bank);
            return 1;
        };
        audio.waveSystems[12] = &waves_;
        // The logs outlive the fixture, so entries of an earlier test would otherwise be counted
        // here.
        gLoads.clear();
        gWaveScenes.clear();
    }
    // Also removes the pointers to buffers_ and waves_ from the global state before the fixture
    // that owns them is destroyed.
    void TearDown() override { vaudio::sceneAudio() = saved_; }

    vaudio::SceneAudioState saved_;
    unsigned char buffers_[2][16] = {};
    vaudio::SceneWaveSystem waves_{1, -1};
};

TEST_F(SoundSceneBanksTest, TheTitleBankOnlyFadesTheStreamsOfTheSceneLeft) {
    // The fade length depends on the scene being left, not on the title: leaving scene 3 gives
    // 120, leaving scene 10 gives 25.
    const struct {
        int scene;
        int fade;
    } cases[] = {{1, 60}, {3, 120}, {10, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        vaudio::SceneAudioState& audio = vaudio::sceneAudio();
        audio.currentScene = c.scene;
        // The previous pass left both players marked, so flags, masks and change marks are reset
        // or the checks would pass on old values.
        audio.players[0].flags[3] = audio.players[1].flags[3] = 0;
        audio.players[0].mask = audio.players[1].mask = 0;
        audio.players[0].changed = audio.players[1].changed = 0;
        // An arbitrary bank number that must come through the call unchanged.
        audio.currentBank = 77;
        vaudio::selectTitleSceneBank();
        EXPECT_EQ(audio.streamFadeLength, c.fade);
        // The mask 8 is 1 << 3, the bit that goes with flags[3].
        EXPECT_EQ(audio.players[0].mask, 8);  // active: silenced and marked
        EXPECT_EQ(audio.players[0].changed, 1);
        EXPECT_EQ(audio.players[1].flags[3], 1);  // not active: the flag is set, the mask kept
        EXPECT_EQ(audio.players[1].mask, 0);
        EXPECT_EQ(audio.players[1].changed, 0);
        EXPECT_EQ(audio.currentScene, c.scene);
        EXPECT_EQ(audio.currentBank, 77u);
    }
    EXPECT_TRUE(gLoads.empty());

    // While scene 13 is current nothing happens, not even the fade.
    vaudio::SceneAudioState& audio = vaudio::sceneAudio();
    audio.currentScene = 13;
    // Differs from every fade in the table, so a fade started by mistake would show.
    audio.streamFadeLength = 5;
    audio.players[0].changed = 0;
    vaudio::selectTitleSceneBank();
    EXPECT_EQ(audio.streamFadeLength, 5);
    EXPECT_EQ(audio.players[0].changed, 0);
}

// Scene 3 uses bank 12. Selecting it again finds the bank loaded and repeats only the wave scene.
TEST_F(SoundSceneBanksTest, BanksTakeTheTwoBuffersInTurn) {
    vaudio::sceneAudio().currentScene = 0;
    vaudio::selectSceneBank(3);
    vaudio::selectSceneBank(3);
    EXPECT_EQ(gLoads, (std::vector<std::uint32_t>{12}));           // loaded once
    EXPECT_EQ(gWaveScenes, (std::vector<std::uint32_t>{12, 12}));  // its wave scene both times
    EXPECT_EQ(vaudio::sceneAudio().currentBank, 12u);
    EXPECT_EQ(vaudio::sceneAudio().pendingLoad, 0);

    // Forgets bank 12 by hand: no buffer for it, no occupant in the first buffer, and the toggle
    // back at the start, so the next three loads begin with buffer 0.
    vaudio::sceneAudio().loadedBanks[12] = nullptr;
    vaudio::sceneAudio().bankOccupants[0] = -1;
    vaudio::sceneAudio().bankToggle = 0;
    gLoads.clear();
    // Bank 7 takes buffer 0, bank 18 buffer 1, and bank 12 buffer 0 again, which pushes out bank 7
    // and leaves 18 in place.
    vaudio::selectSceneBank(1);
    vaudio::selectSceneBank(2);
    vaudio::selectSceneBank(3);
    EXPECT_EQ(gLoads, (std::vector<std::uint32_t>{7, 18, 12}));
    const vaudio::SceneAudioState& audio = vaudio::sceneAudio();
    EXPECT_EQ(audio.loadedBanks[7], nullptr);  // evicted by the third
    EXPECT_NE(audio.loadedBanks[18], nullptr);
    EXPECT_NE(audio.loadedBanks[12], nullptr);

    vaudio::selectSceneBank(5);  // the stage's bank: that of stage 0
    EXPECT_EQ(gLoads.back(), 4u);
}

// The call does nothing while scene 3 is current; from scene 1 it loads bank 12, the same bank
// that scene 3 selects.
TEST_F(SoundSceneBanksTest, TheGameBankIsSelectedOnceItsSceneIsLeft) {
    vaudio::sceneAudio().currentScene = 3;
    vaudio::selectGameSceneBank();
    EXPECT_TRUE(gLoads.empty());
    vaudio::sceneAudio().currentScene = 1;
    vaudio::selectGameSceneBank();
    EXPECT_EQ(gLoads, (std::vector<std::uint32_t>{12}));
}

TEST(SlotRunModeRecordsTest, MarksAndSeedsPerSlot) {
    // The records are global, so they are cleared before and after to keep other tests apart from
    // this one.
    randomizer::clearSlotInfo();
    // The seed has bits set in both halves, so cutting it to 32 bits would be noticed.
    setSlotRunModeInfo(0, 1, 0xABCD000000000001ull);
    setSlotRunModeInfo(1, 0, 0x1234);  // no mark: no seed
    setSlotRunModeInfo(3, 1, 99);      // not a slot
    setSlotRunModeInfo(-1, 1, 99);
    EXPECT_EQ(randomizer::slotHasRandomizer(0), 1);
    EXPECT_EQ(randomizer::slotSeed(0), 0xABCD000000000001ull);
    EXPECT_EQ(randomizer::slotHasRandomizer(1), 0);
    EXPECT_EQ(randomizer::slotSeed(1), 0u);
    EXPECT_EQ(randomizer::slotHasRandomizer(3), 0);
    EXPECT_EQ(randomizer::slotSeed(3), 0u);
    randomizer::clearSlotInfo();
    EXPECT_EQ(randomizer::slotSeed(0), 0u);
}

}  // namespace
}  // namespace ambrel::test
