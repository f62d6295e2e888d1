// A typing text box: hidden after attach, then one character per step with the wait characters'
// pauses, then the whole text.
#include "game/screens/typing_text_box.h"

#include <gtest/gtest.h>

#include <string>

#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

// Steps a typing box over a one-box screen and collects each distinct text it shows. SetUp puts
// the wait-character layout in the data folder and reads the screen with the "memo" box before the
// test body attaches to that box. The box belongs to the screen, so the test sees progress through
// the box itself as well as through the typing state.
class TypingBox : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        std::vector<BloPane> waits = {BloPane::at(BloPane::kPane, "root", 0, 0, 640, 480)};
        const char* const tags[3] = {"maru", "ten", "han"};
        // Only "!" occurs in the memo text "ab!c", so it is the one wait character of the three
        // that this test meets.
        const char* const texts[3] = {"\x81\x42", "\x81\x41", "!"};
        for (int k = 0; k < 3; ++k) {
            BloPane box = BloPane::at(BloPane::kTextBox, tags[k], 0, 0, 40, 40, 1);
            box.text = texts[k];
            waits.push_back(box);
        }
        writeDataFile(std::string(gsys->screenLayoutFolder) + "wait_char.blo", bloFile(waits));
        BloPane box = BloPane::at(BloPane::kTextBox, "memo", 0, 0, 300, 40, 1);
        box.text = "ab!c";
        ASSERT_TRUE(readLayout(screen_, bloFile({BloPane::at(BloPane::kPane, "root", 0, 0, 640, 480), box})));
        box_ = static_cast<Q2DTextBox*>(screen_.search(Q2DPane::tagOf("memo"), true));
    }
    Q2DScreen screen_;
    Q2DTextBox* box_ = nullptr;
};

TEST_F(TypingBox, TypesOneCharacterPerStepAndPausesAfterWaitCharacters) {
    zen::TypingTextBox typing;
    {
        StdoutCapture quiet;
        typing.attach(box_);
    }
    EXPECT_FALSE(box_->isVisible());
    typing.start();
    EXPECT_TRUE(box_->isVisible());
    EXPECT_STREQ(box_->textOrEmpty(), "");
    // With a frame exactly one step long, no update is due more than one character, so no stage
    // can be skipped between two samples.
    gsys->frameDt = zen::TypingTextBox::kStepSeconds;
    std::vector<std::string> seen;
    StdoutCapture quiet;
    for (int f = 0; f < 30 && typing.state != zen::TypingTextBox::kComplete; ++f) {
        typing.update();
        // A pause leaves the same text standing for several updates. Repeats are dropped, so the
        // order of texts is checked but not the length of the pause.
        if (seen.empty() || seen.back() != box_->textOrEmpty()) seen.emplace_back(box_->textOrEmpty());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", "ab!", "ab!c"}));
    EXPECT_EQ(typing.state, zen::TypingTextBox::kComplete);
    // An update after completion must leave the whole text standing.
    typing.update();
    EXPECT_STREQ(box_->textOrEmpty(), "ab!c");
}

}  // namespace
}  // namespace ambrel::test
