// The video section's end: the skip buttons end a video unless the skip lock is on; a locked video
// ends with its stream, and then the lock is cleared after the sound scene of what follows is set.
// And the picture's RGBA in the console's tiled layout for the draw.
#include "game/world/flow/mov_sample_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

#include "game/audio/scene_audio_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/stage_info.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/scoped_heap.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

constexpr std::uint16_t kPadA = 0x0100;

pad::Status gPad;
std::atomic<std::uint32_t> gCounter{0};
std::int32_t gClock = 0;

class MovSampleSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_.emplace();
        heap_.emplace();
        gPad = pad::Status{};
        gClock = 0;
        pad::setStatusReader([](int port) { return port == 0 ? gPad : pad::Status{}; });
        MovSampleSection::Hooks hooks;
        hooks.playback.read = [](std::uint32_t, std::uint32_t, std::uint8_t*) { return std::int32_t(-1); };
        hooks.playback.audioState = [] { return std::int32_t(1); };
        hooks.playback.frameClock = [] { return gClock; };
        hooks.playback.audioCounter = [] { return gCounter.fetch_add(1) + 1; };
        MovSampleSection::setHooks(hooks);
        saved_ = gameflow().videoSkipLock;
        savedNext_ = gameflow().nextSectionType;
    }
    void TearDown() override {
        gameflow().videoSkipLock = saved_;
        gameflow().nextSectionType = savedNext_;
        gsys->sectionChangeRequested = 0;
        MovSampleSection::setHooks({});
        pad::setStatusReader(nullptr);
        gsys->resetHeap(ScopedGameHeap::kIndex);
        heap_.reset();
        system_.reset();
    }
    // Starts the section; returns its set-up node.
    MovSampleSetupSection& start() {
        StdoutCapture quiet;
        section_ = MovSampleSection::build();
        section_->init();
        return *static_cast<MovSampleSetupSection*>(section_->child);
    }
    void frame(MovSampleSetupSection& setup, std::uint16_t buttons) {
        gPad.buttons = buttons;
        StdoutCapture quiet;
        setup.update();
    }

    std::optional<ScopedTestSystem> system_;
    std::optional<ScopedGameHeap> heap_;
    Section* section_ = nullptr;
    std::int32_t saved_ = 0, savedNext_ = 0;
};

TEST_F(MovSampleSectionTest, SkipButtonsEndTheVideoUnlessLocked) {
    for (int locked : {0, 1}) {
        SCOPED_TRACE(locked);
        gsys->sectionChangeRequested = 0;
        gameflow().videoSkipLock = locked;
        MovSampleSetupSection& setup = start();
        frame(setup, 0);
        EXPECT_EQ(gsys->sectionChangeRequested, 0);
        frame(setup, kPadA);
        EXPECT_EQ(gsys->sectionChangeRequested, locked != 0 ? 0 : 1);
        if (locked != 0) {
            gClock = -1;  // the stream has ended
            frame(setup, 0);
            EXPECT_EQ(gsys->sectionChangeRequested, 1);
            EXPECT_EQ(gameflow().videoSkipLock, 0);
            EXPECT_EQ(vaudio::sceneAudio().currentScene, 13);
        }
        EXPECT_EQ(gameflow().nextSectionType, kTitlesSection);
        gClock = 0;
    }
}

int gCloses = 0;

TEST_F(MovSampleSectionTest, TheProgramsEndStopsAPlayingVideosThreadAndClosesItsFile) {
    MovSampleSection::Hooks hooks;
    hooks.playback.read = [](std::uint32_t, std::uint32_t, std::uint8_t*) { return std::int32_t(0); };
    hooks.playback.frameClock = [] { return gClock; };
    hooks.closeRead = [] { ++gCloses; };
    MovSampleSection::setHooks(hooks);
    gCloses = 0;
    start();
    ASSERT_TRUE(MovSampleSection::playback().threadRunning());
    MovSampleSection::shutdown();
    EXPECT_FALSE(MovSampleSection::playback().threadRunning());
    EXPECT_EQ(gCloses, 1);
    MovSampleSection::shutdown();  // nothing playing: nothing to do
    EXPECT_EQ(gCloses, 1);
}

int gFades = 0, gUnfades = 0, gVolumes = 0;
bool gMusicPlays = false;

TEST_F(MovSampleSectionTest, TheStartSetsTheFrameFactorsVolumesAndFadeWhichTheEndUndoes) {
    MovSampleSection::Hooks hooks;
    hooks.playback.read = [](std::uint32_t, std::uint32_t, std::uint8_t*) { return std::int32_t(-1); };
    hooks.playback.audioState = [] { return std::int32_t(1); };
    hooks.playback.frameClock = [] { return gClock; };
    hooks.setVolumes = [] { ++gVolumes; };
    hooks.fadeMusic = [] {
        ++gFades;
        return gMusicPlays;
    };
    hooks.unfadeMusic = [] { ++gUnfades; };
    MovSampleSection::setHooks(hooks);
    for (bool music : {true, false}) {
        SCOPED_TRACE(music);
        gFades = gUnfades = gVolumes = 0;
        gMusicPlays = music;
        gsys->frameFactors[0] = gsys->frameFactors[1] = 0.0f;
        MovSampleSetupSection& setup = start();
        EXPECT_FLOAT_EQ(gsys->frameFactors[0], 1.0f);
        EXPECT_FLOAT_EQ(gsys->frameFactors[1], 3.0f);
        EXPECT_EQ(gFades, 1);
        EXPECT_EQ(gVolumes, 1);
        gClock = -1;  // the stream has ended
        frame(setup, 0);
        EXPECT_EQ(gUnfades, music ? 1 : 0) << "only a fade the start applied is undone";
        gClock = 0;
        gsys->sectionChangeRequested = 0;
    }
}

TEST_F(MovSampleSectionTest, TheGamesEndingLocksItsStaffRollVideo) {
    const int savedMovie = gameflow().movieToPlay;
    for (int ending : {0, 1, 2}) {
        SCOPED_TRACE(ending);
        gameflow().videoSkipLock = 0;
        stageList().endingKind = ending;
        GameExitSection exit;
        exit.update();
        EXPECT_EQ(gameflow().videoSkipLock, ending != 0 ? 1 : 0);
        EXPECT_EQ(gameflow().nextSectionType, ending != 0 ? kMovieSampleSection : kTitlesSection);
        if (ending != 0) {
            EXPECT_EQ(gameflow().movieToPlay, ending + 3);
        }
    }
    stageList().endingKind = 0;
    gameflow().movieToPlay = savedMovie;
}

TEST(MovSamplePicture, RgbaGoesIntoFourByFourTilesOfAlphaRedThenGreenBlue) {
    constexpr int w = 8, h = 4;
    std::vector<std::uint8_t> rgba(w * h * 4);
    for (int i = 0; i < w * h; ++i) {
        rgba[i * 4] = std::uint8_t(i);            // red: the texel number
        rgba[i * 4 + 1] = std::uint8_t(100 + i);  // green
        rgba[i * 4 + 2] = std::uint8_t(200 - i);  // blue
        rgba[i * 4 + 3] = 255;
    }
    std::vector<std::uint8_t> tiled(rgba.size());
    MovSampleSetupSection::tileRgba8(rgba.data(), w, h, tiled.data());
    // Tile 1's first texel is (4, 0), texel 4; tile 0's sixth is (1, 1), texel 9.
    EXPECT_EQ(tiled[64 + 0], 255);
    EXPECT_EQ(tiled[64 + 1], 4);
    EXPECT_EQ(tiled[64 + 32], 104);
    EXPECT_EQ(tiled[64 + 33], 196);
    EXPECT_EQ(tiled[5 * 2 + 1], 9);
    EXPECT_EQ(tiled[32 + 5 * 2], 109);
}

}  // namespace
}  // namespace ambrel::test
