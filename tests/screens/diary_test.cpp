// The diary: its page table and entries, the day-1 refusal, the slots it lets the cursors reach,
// and a day's page turning through its entry and wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/screens/draw_select_diary.h"
#include "game/screens/ux_scr_message_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/effect_files.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"

namespace ambrel::test {
namespace {

// Checks the page table as plain data, then works an open diary through key presses and reads its
// cursor, viewer and message window. One call of frame() is a press and a release, so it runs two
// updates. openOn starts the diary, waits until a slot can be chosen and empties gRows, which the
// sound hook fills, so that moves() counts only the sounds caused by the test itself.
constexpr float kFrame = 1.0f / 60.0f;
std::vector<int> gRows;

TEST(DiaryPages, TheTableAndTheEntries) {
    const struct {
        int page;
        const char* name;
    } names[] = {{0, "END"},        {1, "re_a_00"},   {84, "re_w2_00"},  {85, "ufo_a_0"}, {110, "ufo_z_0"},
                 {113, "ufo_c1_0"}, {114, "auf_a_0"}, {143, "auf_d1_0"}, {144, "END"}};
    // The cases sit on the borders of the name groups, such as 84 and 85 or 113 and 114, where a
    // shifted table would show first. END stands on both sides of pages 1 to 143.
    for (const auto& n : names) EXPECT_STREQ(zen::diaryPageName(n.page), n.name) << n.page;
    EXPECT_EQ(zen::diaryEventRows(), 75);
    // The count is given only for the first page of an entry: page 1 has 2 pages, while page 2
    // lies inside that entry and gives 0.
    const struct { int first, pages; } entries[] = {{1, 2}, {5, 1}, {8, 2}, {39, 1}, {40, 1}, {84, 1}, {2, 0}, {85, 0}};
    for (const auto& e : entries) EXPECT_EQ(zen::diaryEntryPages(e.first), e.pages) << e.first;
}

class DiaryTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        writeScreenEffectFiles();
        for (const char* name : {"m_menu_r.blo", "m_menu_b.blo", "black.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        writeDiaryPageLayouts();
        gRows.clear();
        // Only the second hook is set; it receives the row number of each sound.
        vaudio::setSystemSoundHooks({nullptr, [](int row) { gRows.push_back(row); }});
        gsys->frameDt = kFrame;
        StdoutCapture quiet;
        diary_.emplace();
    }
    void TearDown() override {
        diary_.reset();
        vaudio::setSystemSoundHooks({});
        ScreenTest::TearDown();
    }
    int frame(std::uint32_t pressed = 0) {
        pad_.pressed = pressed;
        pad_.buttons = pressed;
        // The state returned is the one after the press, not the one after the release below.
        const int state = diary_->update(&pad_);
        pad_.buttons = 0;
        pad_.pressed = 0;
        diary_->update(&pad_);  // the key is let go again
        return state;
    }
    // A null progress is allowed and stands for no player state. The 40 calls are 80 updates,
    // about 1.3 s for the opening.
    void openOn(const zen::DiaryProgress* progress) {
        StdoutCapture quiet;
        diary_->start(progress);
        for (int f = 0; f < 40; ++f) frame();
        ASSERT_EQ(diary_->state, zen::uxDrawSelectDiary::kChoosing);
        gRows.clear();
    }
    int moves() const { return int(std::count(gRows.begin(), gRows.end(), kSeRowMove1)); }

    std::optional<zen::uxDrawSelectDiary> diary_;
    Controller pad_;
};

TEST_F(DiaryTest, OnDayOneTheDiaryDoesNotOpenAndOnDayTwoOnlySlotZero) {
    zen::DiaryProgress progress;
    progress.day = 1;
    {
        StdoutCapture quiet;
        diary_->start(&progress);
    }
    EXPECT_EQ(diary_->state, zen::uxDrawSelectDiary::kInactive);
    EXPECT_EQ(diary_->update(&pad_), zen::uxDrawSelectDiary::kInactive);

    progress.day = 2;
    openOn(&progress);
    // From slot 0, right leads to slot 1 and down to slot 10. Both are above 0, the only slot open
    // on day 2.
    frame(Controller::kStickRight);
    frame(Controller::kStickDown);
    EXPECT_EQ(diary_->slot, 0);
    EXPECT_EQ(moves(), 0) << "a slot above the last day is refused silently";
}

TEST_F(DiaryTest, TheCursorStopsAtTheGridsEdgesAndTheLastDay) {
    openOn(nullptr);  // no player state: slots up to 15
    // Nine of the twelve presses move the cursor from column 0 to 9; the other three meet the edge
    // and must stay silent.
    for (int c = 0; c < 12; ++c) frame(Controller::kStickRight);
    EXPECT_EQ(diary_->column, 9);
    EXPECT_EQ(moves(), 9) << "no sound past column 9";
    frame(Controller::kStickDown);
    EXPECT_EQ(diary_->slot, 9) << "slot 19 is above the last day";
    // A slot is 10 * row + column. Back in column 0, down leads to slot 10, which is within 15,
    // whereas from column 9 it would have been 19.
    for (int c = 0; c < 9; ++c) frame(Controller::kStickLeft);
    frame(Controller::kStickDown);
    EXPECT_EQ(diary_->slot, 10);
    frame(Controller::kStickDown);
    EXPECT_EQ(diary_->row, 1) << "row 2 starts above the last day";
    frame(Controller::kY);
    for (int f = 0; f < 40 && diary_->state != zen::uxDrawSelectDiary::kInactive; ++f) frame();
    EXPECT_EQ(diary_->state, zen::uxDrawSelectDiary::kInactive) << "B or Y leaves after the fade";
}

TEST_F(DiaryTest, ADaysPageTurnsThroughItsEntryAndWraps) {
    // Each element holds the first page of that day's entry, with day 1 at index 0; days without
    // one keep -1. The array stays in scope for as long as the diary reads it.
    std::int16_t entries[30];
    std::fill(std::begin(entries), std::end(entries), std::int16_t(-1));
    entries[0] = 1;  // day 1 wrote the entry of pages 1 and 2
    entries[1] = 5;  // day 2 a one-page entry
    zen::DiaryProgress progress;
    progress.day = 5;
    progress.dayEntries = entries;
    openOn(&progress);
    frame(Controller::kA);
    EXPECT_EQ(diary_->state, zen::uxDrawSelectDiary::kPageOpen);
    EXPECT_EQ(diary_->specialNumbers[1], 1);
    EXPECT_EQ(diary_->specialNumbers[4], 29);
    for (int f = 0; f < 20; ++f) frame();
    ASSERT_EQ(diary_->viewer.state, zen::uxDrawSelectDiary::Viewer::kOpen);
    EXPECT_EQ(diary_->viewer.pageCount, 2);
    EXPECT_STREQ(diary_->viewer.pages[0], "re_a_00");
    // The page list ends with END right after the last page, so two pages put it at index 2.
    EXPECT_STREQ(diary_->viewer.pages[2], "END");
    ASSERT_NE(diary_->viewer.more, nullptr);
    EXPECT_TRUE(diary_->viewer.more->isVisible()) << "more pages follow";
    EXPECT_EQ(diary_->pageWindow->status, zen::uxScrMessageMgr::kShowing);
    EXPECT_EQ(diary_->pageWindow->currentPage, 0);
    // The viewer and the message window each keep a page number. Every turn has to move both, or
    // the text would no longer match the picture.
    frame(Controller::kA);
    EXPECT_EQ(diary_->viewer.page, 1);
    EXPECT_EQ(diary_->pageWindow->currentPage, 1) << "the message window turned its page";
    frame(Controller::kA);
    EXPECT_EQ(diary_->viewer.page, 0) << "A wraps to the first page";
    EXPECT_EQ(diary_->pageWindow->currentPage, 0);
    // With a page open, B closes just the page and returns to the slots; the diary itself stays
    // open.
    frame(Controller::kB);
    for (int f = 0; f < 20; ++f) frame();
    EXPECT_EQ(diary_->state, zen::uxDrawSelectDiary::kChoosing) << "the page closed";

    // Slot 1 is day 2, whose entry starts at page 5 and has one page.
    frame(Controller::kStickRight);
    frame(Controller::kA);
    // The message frame and its page zoom out of the day's picture with the backdrop.
    const zen::uxScrMessageMgr& window = *diary_->pageWindow;
    ASSERT_NE(window.page, nullptr);
    // No frames are run after the press, so the zoom is still under way and the scale is below 1.
    EXPECT_LT(diary_->viewer.scale, 1.0f);
    // The window's frame and page are separate screens. They need the backdrop's scale and pivot
    // as well, or they would drift apart from it during the zoom.
    for (const Q2DPane* screen :
         {static_cast<const Q2DPane*>(&window.base), static_cast<const Q2DPane*>(window.page.get())}) {
        EXPECT_FLOAT_EQ(screen->scale[0], diary_->viewer.scale);
        EXPECT_FLOAT_EQ(screen->scale[1], diary_->viewer.scale);
        EXPECT_EQ(screen->pivotX, diary_->backdrop.screen.pivotX);
        EXPECT_EQ(screen->pivotY, diary_->backdrop.screen.pivotY);
    }
    for (int f = 0; f < 20; ++f) frame();
    EXPECT_FLOAT_EQ(window.page->scale[0], 1.0f);
    EXPECT_EQ(diary_->viewer.pageCount, 1);
    EXPECT_FALSE(diary_->viewer.more->isVisible()) << "a one-page entry hides the mark";
    frame(Controller::kA);
    EXPECT_EQ(diary_->viewer.page, 0) << "a one-page entry does not turn";
}

}  // namespace
}  // namespace ambrel::test
