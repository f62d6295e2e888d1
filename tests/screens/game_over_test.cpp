// The game-over title: the letters drop to their places and settle; the show cannot be ended in
// its first 2 s, then A or START ends it, and without input it ends after 40 s.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/screens/draw_game_over.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"

namespace ambrel::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class GameOver : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gsys->frameDt = kFrame;
        for (const char* name : {"gameover.blo", "gameove2.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        StdoutCapture quiet;
        over_.emplace();
    }
    void TearDown() override {
        over_.reset();
        gsys->resetHeap(0);  // the letters live on the test system's heap
        ScreenTest::TearDown();
    }
    // Frames until the show may end (pressing `key` every frame), at most `most`.
    int framesToEnd(std::uint32_t key, int most) {
        for (int f = 0; f < most; ++f) {
            pad_.pressed = key;
            if (over_->step(&pad_)) return f + 1;
        }
        return -1;
    }
    std::optional<zen::DrawGameOver> over_;
    Controller pad_;
};

TEST_F(GameOver, LettersSettleAndTheShowEndsOnAOnlyAfterTwoSeconds) {
    over_->start(1);
    EXPECT_EQ(over_->variant, 1);
    EXPECT_EQ(over_->mode, zen::DrawGameOver::kWaiting);
    const int frames = framesToEnd(Controller::kA, 600);
    EXPECT_GE(frames, 120);  // the first 2 s do not end it
    EXPECT_LE(frames, 122);
    const zen::GameOverLetters& letters = over_->lists[1].letters;
    ASSERT_EQ(letters.count, 6);
    EXPECT_EQ(letters.letters[0].state, zen::DrawGameOver::kResting);
    EXPECT_FLOAT_EQ(letters.letters[0].y, static_cast<float>(letters.letters[0].designY));
}

TEST_F(GameOver, WithoutInputTheShowEndsAfterFortySeconds) {
    over_->start(0);
    EXPECT_EQ(over_->variant, 0);
    const int frames = framesToEnd(0, 60 * 50);
    EXPECT_NEAR(frames, 60 * 42, 3);  // 2 s waiting, then 40 s
}

}  // namespace
}  // namespace ambrel::test
