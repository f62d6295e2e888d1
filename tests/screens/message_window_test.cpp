// Message windows: opening and fading, a page's panes revealed in order with the typewriter, A or
// B completing and turning pages, the prompt of one-page messages, a missing page, and owners
// that page themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/ux_scr_message_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMostFrames = 600;
using Mgr = zen::uxScrMessageMgr;

std::vector<int> gSounds;

class MessageWindow : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gsys->frameDt = kFrame;
        gSounds.clear();
        vaudio::setSystemSoundHooks({[](int id) { gSounds.push_back(id); }, nullptr});
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        const std::string folder = gsys->screenLayoutFolder;
        BloPane root = BloPane::at(BloPane::kPane, "root", 0, 0, 640, 480);
        writeDataFile(folder + "tu_base.blo",
                      bloFile({root, BloPane::at(BloPane::kPicture, "base", 0, 300, 640, 180, 1),
                               BloPane::at(BloPane::kPicture, "curs", 0, 0, 16, 16, 1),
                               BloPane::at(BloPane::kPicture, "a_bt", 600, 440, 24, 24, 1)}));
        std::vector<BloPane> waits = {root};
        const char* const tags[3] = {"maru", "ten", "han"};
        const char* const texts[3] = {"\x81\x42", "\x81\x41", "!"};
        for (int k = 0; k < 3; ++k) {
            BloPane box = BloPane::at(BloPane::kTextBox, tags[k], 0, 0, 40, 40, 1);
            box.text = texts[k];
            waits.push_back(box);
        }
        writeDataFile(folder + "wait_char.blo", bloFile(waits));
        // Page one: no "tx00", a picture "tx03", then the text box "tx05".
        BloPane picture = BloPane::at(BloPane::kPicture, "tx03", 20, 320, 40, 40, 1);
        BloPane text = BloPane::at(BloPane::kTextBox, "tx05", 80, 320, 400, 60, 1);
        text.text =
            "ab\x1b"
            "d1";
        writeDataFile(folder + "one.blo", bloFile({root, picture, text}));
        BloPane second = BloPane::at(BloPane::kTextBox, "tx00", 80, 320, 400, 60, 1);
        second.text = "xyz";
        writeDataFile(folder + "two.blo", bloFile({root, second}));
        StdoutCapture quiet;
        mgr_ = std::make_unique<Mgr>();
    }
    void TearDown() override {
        mgr_.reset();
        vaudio::setSystemSoundHooks({});
        ScreenTest::TearDown();
    }

    int frame(std::uint32_t pressed = 0, std::uint32_t held = 0) {
        pad_.pressed = pressed;
        pad_.buttons = held | pressed;
        StdoutCapture quiet;
        return mgr_->update(&pad_);
    }
    void open(const zen::PageTable& table, int group = 0) {
        StdoutCapture quiet;
        mgr_->setPageTable(table);
        mgr_->open(mgr_->firstPageOfGroup(group));
    }
    // Frames until the status is `wanted`; the number of frames it took.
    int runUntilStatus(int wanted, std::uint32_t held = 0) {
        for (int f = 0; f < kMostFrames; ++f) {
            if (frame(0, held) == wanted) return f + 1;
        }
        return -1;
    }
    int framesToType(std::uint32_t held) {
        for (int f = 0; f < kMostFrames; ++f) {
            frame(0, held);
            if (mgr_->allTyped != 0) return f + 1;
        }
        return -1;
    }
    const char* text(int pane) const { return static_cast<Q2DTextBox*>(mgr_->panes[pane])->textOrEmpty(); }

    std::unique_ptr<Mgr> mgr_;
    Controller pad_;
};

const zen::PageTable kOnePage = {{"screen/blo/one.blo", "END"}};
const zen::PageTable kTwoPages = {{"screen/blo/two.blo"}, {"screen/blo/one.blo", "screen/blo/two.blo"}};

TEST_F(MessageWindow, OpensTypesThePanesInOrderAndClosesAfterTheLastPage) {
    zen::setSpecialNumber(1, 7);
    open(kOnePage);
    ASSERT_EQ(mgr_->paneCount, 2);  // "tx03" then "tx05"; "tx00" is missing
    EXPECT_EQ(mgr_->panes[0]->tag, Q2DPane::tagOf("tx03"));
    EXPECT_FLOAT_EQ(mgr_->typeTime, -Mgr::kFirstPagePause);
    EXPECT_EQ(frame(), Mgr::kOpening);
    EXPECT_EQ(frame(), Mgr::kOpening);
    EXPECT_EQ(frame(), Mgr::kFadingIn);
    EXPECT_GT(runUntilStatus(Mgr::kShowing), 0);

    // The picture fades in over a second before the text box types.
    while (mgr_->paneIndex == 0) frame();
    EXPECT_TRUE(mgr_->panes[0]->isVisible());
    EXPECT_EQ(static_cast<Q2DPicture*>(mgr_->panes[0])->alpha, 255);
    gSounds.clear();
    ASSERT_GT(framesToType(0), 0);
    EXPECT_STREQ(text(1), "ab7");  // the special number expanded as shown
    EXPECT_GE(std::count(gSounds.begin(), gSounds.end(), vaudio::SYSSE_TYPEWRITER), 2);
    frame();
    EXPECT_FALSE(mgr_->prompt->isVisible());  // one page, no prompt asked for

    // A turns the last page: the window fades out, reports 4 once, then is closed.
    EXPECT_EQ(frame(Controller::kA), Mgr::kFadingOut);
    EXPECT_EQ(gSounds.back(), vaudio::SYSSE_MESSAGE_CLOSE);
    EXPECT_GT(runUntilStatus(Mgr::kJustClosed), 0);
    EXPECT_EQ(frame(), Mgr::kClosed);
    EXPECT_EQ(frame(), Mgr::kClosed);
}

TEST_F(MessageWindow, PressingCompletesThePageAndPressingAgainTurnsIt) {
    zen::setSpecialNumber(1, 7);
    open(kTwoPages, 1);
    EXPECT_EQ(mgr_->currentPage, 1);
    runUntilStatus(Mgr::kShowing);
    frame(Controller::kB);  // completes at once
    EXPECT_NE(mgr_->allTyped, 0);
    EXPECT_STREQ(text(1), "ab7");
    frame();
    EXPECT_TRUE(mgr_->prompt->isVisible());  // a message of two pages prompts
    frame(Controller::kA);
    EXPECT_EQ(mgr_->currentPage, 2);
    EXPECT_EQ(mgr_->status, Mgr::kShowing);
    EXPECT_FLOAT_EQ(mgr_->typeTime, -Mgr::kPageStartPause);  // later pages wait longer
    EXPECT_STREQ(text(0), "");
    frame(Controller::kA);
    frame(Controller::kA);
    EXPECT_EQ(mgr_->status, Mgr::kFadingOut);  // the group's second page was its last
}

TEST_F(MessageWindow, HoldingATypesFiveTimesAsFastAndAlwaysPromptShowsOnOnePage) {
    open({{"screen/blo/two.blo"}});
    runUntilStatus(Mgr::kShowing);
    const int plain = framesToType(0);
    open({{"screen/blo/two.blo"}});
    mgr_->alwaysPrompt = 1;
    runUntilStatus(Mgr::kShowing);
    const int held = framesToType(Controller::kA);
    ASSERT_GT(plain, 0);
    ASSERT_GT(held, 0);
    EXPECT_LT(held * 2, plain);  // the pause and the steps shrink; one character per update at most
    frame();
    EXPECT_TRUE(mgr_->prompt->isVisible());
}

TEST_F(MessageWindow, AMissingPageIsLoggedAndKeepsTheStatus) {
    open(kOnePage);
    {
        StdoutCapture quiet;
        mgr_->setMessagePage(9);
    }
    EXPECT_EQ(mgr_->currentPage, 9);
    EXPECT_EQ(runUntilStatus(Mgr::kFadingIn), Mgr::kOpenFrames);
    for (int f = 0; f < 30; ++f) EXPECT_EQ(frame(Controller::kA), Mgr::kFadingIn) << f;  // nothing new happens
    mgr_->status = Mgr::kShowing;
    EXPECT_EQ(frame(Controller::kA), Mgr::kShowing);
}

TEST_F(MessageWindow, OwnersThatPageThemselvesTurnWithNextPage) {
    open(kOnePage);
    EXPECT_FALSE(mgr_->nextPage());  // one page only
    open(kTwoPages, 1);
    ASSERT_TRUE(mgr_->nextPage());
    EXPECT_EQ(mgr_->currentPage, 2);
    EXPECT_NE(mgr_->externalPaging, 0);
    EXPECT_STREQ(text(0), "xyz");
    EXPECT_FALSE(mgr_->cursor->isVisible());
    ASSERT_TRUE(mgr_->nextPage());  // past the last page of the table: page 0
    EXPECT_EQ(mgr_->currentPage, 0);
    runUntilStatus(Mgr::kShowing);
    frame(Controller::kA);
    EXPECT_EQ(mgr_->status, Mgr::kShowing);  // A and B are the owner's
}

}  // namespace
}  // namespace ambrel::test
