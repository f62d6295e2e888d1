// The challenge result: a score of 0 starts the rows once the layout has slid in, A during the
// count jumps to the score, a place celebrates with the high-score sound and no place does not;
// A after the rows offers the save, and a declined save returns to the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/screens/draw_cm_result.h"
#include "game/screens/number_pic_callback.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/effect_files.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Kept at namespace scope so the sound hook's lambda can reach it without a capture. It outlives
// each test, so SetUp empties it.
std::vector<int> gIds;

class ChallengeResultTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        writeDigitTextures();
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        writeScreenEffectFiles();
        for (const char* name : {"cha_re.blo", "cha_rank.blo", "cha_best.blo", "cha_sav2.blo", "ac_chui.blo",
                                 "save_x.blo", "black.blo", "data_m.blo", "data_pf.blo", "wait_char.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        gIds.clear();
        // The first hook records the id of each sound started, in order, repeats included, which
        // is what sounds() counts. The second ignores its argument.
        vaudio::setSystemSoundHooks({[](int id) { gIds.push_back(id); }, [](int) {}});
        gsys->frameDt = kFrame;
        StdoutCapture quiet;
        // Built here and not with the fixture, so the layouts, textures and sound hooks are in
        // place first; TearDown destroys it before the hooks and the base fixture go.
        screen_.emplace();
    }
    void TearDown() override {
        screen_.reset();
        vaudio::setSystemSoundHooks({});
        ScreenTest::TearDown();
    }
    // Runs one frame and returns what step() reports. The buttons are overwritten on every call,
    // so frame(kA) followed by frame() is a press lasting a single frame. The state is read after
    // step(): the frame that enters kSaving already skips update(), and the one that leaves it
    // runs update() again.
    bool frame(std::uint32_t pressed = 0) {
        pad_.pressed = pressed;
        StdoutCapture quiet;
        const bool done = screen_->step(&pad_);
        if (screen_->state != zen::DrawCMresult::kSaving) screen_->update();
        return done;
    }
    void begin(int score, int rank) {
        zen::CMresultInfo info;
        info.course = 1;
        info.score = score;
        info.rank = rank;
        screen_->start(info);
        // Stops on the first frame that reaches kCounting, so a test starts right at the count;
        // 120 frames, two seconds, bound the wait.
        for (int f = 0; f < 120 && screen_->state != zen::DrawCMresult::kCounting; ++f) frame();
        ASSERT_EQ(screen_->state, zen::DrawCMresult::kCounting);
    }
    int sounds(int id) const { return int(std::count(gIds.begin(), gIds.end(), id)); }

    std::optional<zen::DrawCMresult> screen_;
    Controller pad_;
};

TEST_F(ChallengeResultTest, AScoreOfZeroStartsTheRowsAtOnceAndAPlaceCelebrates) {
    begin(0, 1);
    EXPECT_EQ(screen_->ranking.state, 0) << "the rows started with the slide's end";
    // Drops the sounds of the slide-in, so the count below covers only the 180 frames that follow.
    gIds.clear();
    for (int f = 0; f < 180; ++f) frame();
    EXPECT_EQ(sounds(vaudio::SYSSE_CHG_HISCORE), 1);
    EXPECT_EQ(screen_->graphMode, 1);
    EXPECT_FALSE(frame(Controller::kA));
    ASSERT_EQ(screen_->state, zen::DrawCMresult::kSaving) << "A after the rows arrived offers the save";
    EXPECT_EQ(screen_->save.mode, zen::DrawOptionSave::kAsking);
    for (int f = 0; f < 60; ++f) frame();
    frame(Controller::kB);
    // The decline may take several frames, and none of them may report the screen as done.
    for (int f = 0; f < 60 && screen_->state == zen::DrawCMresult::kSaving; ++f) EXPECT_FALSE(frame());
    EXPECT_EQ(screen_->state, zen::DrawCMresult::kCounting) << "declined: back to the result";
    EXPECT_FALSE(frame(Controller::kA));
    EXPECT_EQ(screen_->state, zen::DrawCMresult::kSaving) << "and A offers it again";
}

TEST_F(ChallengeResultTest, AJumpsToTheScoreAndNoPlaceMeansNoCelebration) {
    begin(200, -1);
    frame();
    frame();
    // Two frames bring the count to 2 of 200, so the 200 after the next frame can only come from
    // the press.
    EXPECT_EQ(screen_->shownScore, 2);
    gIds.clear();
    frame(Controller::kA);
    EXPECT_EQ(screen_->shownScore, 200);
    EXPECT_EQ(sounds(vaudio::SYSSE_CMENU_SELECT), 1) << "one select sound still plays on that frame";
    // The list is not cleared again, so the zero below covers the frame of the press too.
    for (int f = 0; f < 180; ++f) frame();
    EXPECT_EQ(sounds(vaudio::SYSSE_CHG_HISCORE), 0);
    EXPECT_EQ(screen_->graphMode, 1) << "the rows and the best label show all the same";
}

}  // namespace
}  // namespace ambrel::test
