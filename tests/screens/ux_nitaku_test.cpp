// The two-choice selector: the default choice opens selected with no blend, answers come only
// after the opening and closing, the stick switches with the move sound, and B cancels silently
// only where cancelling is allowed.
#include "game/screens/ux_nitaku.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/audio/system_sounds.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

// Drives the two-choice selector frame by frame on a hand-built layout and checks its return
// codes, the selected side and the sounds it plays. The fixture writes the font, reads the layout
// and records sound rows in the global gRows; a test then calls build, open and frame in that
// order. The selector works on panes owned by screen_, which is declared before it and so outlives
// it.
constexpr float kFrame = 1.0f / 60.0f;
std::vector<int> gRows;
void recordRow(int row) { gRows.push_back(row); }

std::vector<BloPane> selectorPanes() {
    using P = BloPane;
    std::vector<BloPane> panes = {P::at(P::kPane, "root", 0, 0, 640, 480)};
    // Both choices start in grey, while "se_c" carries the yellow used for the selected one. Blue
    // tells them apart: 200 on an unselected choice, 0 on the selected one.
    BloPane yes = P::at(P::kTextBox, "haic", 200, 200, 200, 40, 1);
    yes.colour = {200, 200, 200, 255};
    yes.gradient = {100, 100, 100, 255};
    yes.text = "Yes";
    BloPane no = yes;
    no.tag = "iiec";
    no.y = 260;
    no.text = "No";
    BloPane source = P::at(P::kTextBox, "se_c", 0, 0, 10, 10, 1);
    source.colour = {255, 255, 0, 255};
    source.gradient = {255, 128, 0, 255};
    for (const BloPane& p : {yes, no, source}) panes.push_back(p);
    panes.push_back(P::at(P::kPicture, "i00l", 150, 200, 32, 32, 1));
    panes.push_back(P::at(P::kPicture, "i00r", 420, 200, 32, 32, 1));
    panes.push_back(P::at(P::kPicture, "i01l", 150, 260, 32, 32, 1));
    panes.push_back(P::at(P::kPicture, "i01r", 420, 260, 32, 32, 1));
    panes.push_back(P::at(P::kPicture, "z00l", 0, 0, 32, 32, 1));
    panes.push_back(P::at(P::kPicture, "z00r", 0, 0, 32, 32, 1));
    return panes;
}

class Nitaku : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gsys->frameDt = kFrame;
        gRows.clear();
        // The first hook is left null, so only sounds played by row reach gRows.
        vaudio::setSystemSoundHooks({nullptr, recordRow});
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        ASSERT_TRUE(readLayout(screen_, bloFile(selectorPanes())));
    }
    void TearDown() override {
        vaudio::setSystemSoundHooks({});
        ScreenTest::TearDown();
    }
    void build(bool defaultFirst, bool cancel) {
        StdoutCapture quiet;
        auto find = [&](const char* tag) { return screen_.search(Q2DPane::tagOf(tag), true); };
        nitaku_.init(&screen_, find("haic"), find("iiec"), find("se_c"), defaultFirst, cancel);
    }
    // The pressed keys are replaced on every call, so a key lasts one frame unless the caller
    // passes it again.
    int frame(std::uint32_t pressed = 0) {
        pad_.pressed = pressed;
        return nitaku_.update(&pad_);
    }

    Q2DScreen screen_;
    zen::uxNitaku nitaku_;
    Controller pad_;
};

TEST_F(Nitaku, TheDefaultOpensSelectedAndAnAnswerComesAfterOpeningAndClosing) {
    for (const bool defaultFirst : {true, false}) {
        // The second pass initialises the same selector again, so nothing of the first answer may
        // survive init and open.
        build(defaultFirst, false);
        nitaku_.open();
        const Q2DTextBox* chosen = defaultFirst ? nitaku_.first : nitaku_.second;
        EXPECT_EQ(chosen->colour.r, 255);  // at once, no blend
        EXPECT_EQ(chosen->colour.b, 0);
        EXPECT_EQ(nitaku_.left.panes[0]->scale[0], 0.0f);
        // Counting starts at 1 because one update has already run before the loop.
        int frames = 1;
        int r = frame(Controller::kA);
        while (r != zen::uxNitaku::kFirst && r != zen::uxNitaku::kSecond && frames < 100) {
            r = frame(Controller::kA);
            ++frames;
        }
        EXPECT_EQ(r, defaultFirst ? zen::uxNitaku::kFirst : zen::uxNitaku::kSecond);
        // At 60 frames a second, 0.2 s is 12 frames, so the two phases take 24; the two extra
        // frames allowed below leave room for rounding and the change of state.
        EXPECT_GE(frames, 24);  // 0.2 s of opening and 0.2 s of closing
        EXPECT_LE(frames, 26);
        EXPECT_EQ(frame(), r);  // the answer stays until the next open
        // A was pressed in every frame of the loop, yet one decide sound is expected: presses
        // during the opening and the closing must not count.
        EXPECT_EQ(gRows, std::vector<int>{kSeRowDecide1});
        gRows.clear();
    }
}

TEST_F(Nitaku, TheStickSwitchesAndBCancelsOnlyWhereAllowed) {
    build(false, false);
    nitaku_.open();
    // 13 frames are about 0.217 s, just past the 0.2 s opening, so the next key meets an active
    // selector.
    for (int f = 0; f < 13; ++f) frame();
    EXPECT_EQ(frame(Controller::kB), zen::uxNitaku::kActive);
    EXPECT_EQ(frame(Controller::kStickUp), zen::uxNitaku::kActive);
    // The build made the second choice the default, so a 1 here shows that the stick really moved
    // the selection.
    EXPECT_EQ(nitaku_.firstSelected, 1);
    EXPECT_EQ(gRows, std::vector<int>{kSeRowMove1});

    gRows.clear();
    build(false, true);
    nitaku_.open();
    for (int f = 0; f < 13; ++f) frame();
    EXPECT_EQ(frame(Controller::kB), zen::uxNitaku::kClosing);
    int r = zen::uxNitaku::kClosing;
    // Twenty frames, a third of a second, outlast the 0.2 s closing; the limit stops a selector
    // that never closes.
    for (int f = 0; f < 20 && r == zen::uxNitaku::kClosing; ++f) r = frame();
    EXPECT_EQ(r, zen::uxNitaku::kCancelled);
    EXPECT_TRUE(gRows.empty());
}

}  // namespace
}  // namespace ambrel::test
