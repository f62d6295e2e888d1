// The press-start prompt: it blinks from invisible, fully visible half a second after the start,
// and START fades it out once, answering 3 once and then -1.
#include "game/screens/press_start_screen.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"

namespace ambrel::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PressStart : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gsys->frameDt = kFrame;
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        // The prompt: a text box over the root pane.
        std::vector<BloPane> panes = {BloPane::at(BloPane::kPane, "root", 100, 300, 440, 60)};
        BloPane text = BloPane::at(BloPane::kTextBox, "text", 100, 300, 440, 60, 1);
        text.text = "PRESS START";
        text.colour = text.gradient = {255, 255, 255, 255};
        panes.push_back(text);
        writeDataFile(std::string(gsys->screenLayoutFolder) + "press_s.blo", bloFile(panes));
        StdoutCapture quiet;
        prompt_.emplace();
        text_ = static_cast<Q2DTextBox*>(prompt_->screen.screen.search(Q2DPane::tagOf("text"), true));
    }
    int frame(std::uint32_t pressed = 0) {
        pad_.pressed = pressed;
        return prompt_->update(&pad_);
    }

    std::optional<zen::PressStartScreen> prompt_;
    Q2DTextBox* text_ = nullptr;
    Controller pad_;
};

TEST_F(PressStart, BlinksFromInvisibleAndFadesOutOnStartOnce) {
    EXPECT_EQ(frame(), zen::PressStartScreen::kInactive);
    prompt_->start();
    EXPECT_EQ(text_->colour.a, 0);
    for (int f = 0; f < 30; ++f) EXPECT_EQ(frame(), zen::PressStartScreen::kBlinking);
    EXPECT_GE(text_->colour.a, 254);  // half a second: fully visible
    for (int f = 0; f < 30; ++f) frame();
    EXPECT_LE(text_->colour.a, 1);  // a second: invisible again
    EXPECT_EQ(frame(Controller::kStart), zen::PressStartScreen::kFadingOut);
    int ended = 0;
    int inactive = 0;
    for (int f = 0; f < 30; ++f) {
        const int r = frame(Controller::kStart);
        ended += r == zen::PressStartScreen::kEnded ? 1 : 0;
        inactive += r == zen::PressStartScreen::kInactive ? 1 : 0;
    }
    EXPECT_EQ(ended, 1);
    EXPECT_GT(inactive, 0);
    EXPECT_EQ(text_->colour.a, 0);
}

}  // namespace
}  // namespace ambrel::test
