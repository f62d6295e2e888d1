// The container screen's counting: the limits clamp with their guide message and one error sound,
// an empty container and squad keep hint 3 and refuse every move, B cancels to 0 while the
// counters keep their numbers, and the step of ten with Y is clamped too.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/screens/draw_container.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_window.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

// Plays a DrawContainer screen through a simulated pad and checks the number moved, the counters
// shown, the guide message and the sounds. `open` starts the screen and runs it until it takes
// input; after that `frame` sets the pad and runs one update, which writes the result to `moved_`.
// The pad state and the recorded sound ids are namespace variables, because the reader and the
// sound hook capture nothing. SetUp writes the layout, font and digit textures before it builds
// the screen.
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::uint16_t kPadA = 0x0100;
constexpr std::uint16_t kPadB = 0x0200;
constexpr std::uint16_t kPadY = 0x0800;
// Fits in eight signed bits in both directions, so -kStickFull can be used for a full push down.
constexpr std::int8_t kStickFull = 100;

pad::Status gPad;
std::vector<int> gIds;

class ContainerScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        writeDigitTextures();
        // A failed assertion here ends SetUp and skips the test body. TearDown still runs, and
        // resetting an empty `screen_` does no harm.
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        ASSERT_TRUE(writeScreenLayout("assets/dataDir", "con01.blo", gsys->screenLayoutFolder));
        gPad = pad::Status{};
        // Just port 0 sees the simulated pad; the other ports read as idle.
        pad::setStatusReader([](int port) { return port == 0 ? gPad : pad::Status{}; });
        gIds.clear();
        vaudio::setSystemSoundHooks({[](int id) { gIds.push_back(id); }, nullptr});
        gsys->frameDt = kFrame;
        StdoutCapture quiet;
        screen_.emplace();
    }
    void TearDown() override {
        screen_.reset();
        // stepTen is static and one test replaces it, so it has to be cleared or later tests would
        // inherit it.
        zen::DrawContainer::stepTen = nullptr;
        pad::setStatusReader(nullptr);
        vaudio::setSystemSoundHooks({});
        ScreenTest::TearDown();
    }
    // Opens the screen and runs it until it is active.
    void open(int inContainer, int containerMax, int inSquad, int squadMax = 100, int onField = 0, int fieldMax = 100) {
        screen_->start(0, inContainer, containerMax, inSquad, squadMax, onField, fieldMax);
        // The loop is bounded, so a screen that never becomes active fails the check below instead
        // of hanging the test.
        for (int f = 0; f < 60 && screen_->mode != zen::DrawContainer::kActive; ++f) frame();
        ASSERT_EQ(screen_->mode, zen::DrawContainer::kActive);
        // Drops the sounds made while opening, so the tests count just those their own input
        // causes.
        gIds.clear();
    }
    // Sets the whole pad on every call: a call without arguments releases the buttons and centres
    // the stick. Returns true when the screen has finished closing.
    bool frame(std::uint16_t buttons = 0, std::int8_t stickY = 0) {
        gPad.buttons = buttons;
        gPad.stickY = stickY;
        return screen_->update(moved_);
    }
    int sounds(int id) const { return int(std::count(gIds.begin(), gIds.end(), id)); }

    std::optional<zen::DrawContainer> screen_;
    int moved_ = 0;
};

TEST_F(ContainerScreenTest, HoldingUpStopsAtTheSquadWithOneErrorSound) {
    open(10, 10000, 3);
    // The container has plenty of room, so the squad of 3 is the limit. The counters go from 10
    // and 3 to 13 and 0, with one select sound for each Budlet moved.
    for (int f = 0; f < 240; ++f) frame(0, kStickFull);  // four seconds of key repeat
    EXPECT_EQ(moved_, 3);
    EXPECT_EQ(screen_->shownContainer, 13);
    EXPECT_EQ(screen_->shownSquad, 0);
    EXPECT_EQ(screen_->guide.current, 7);
    EXPECT_EQ(sounds(vaudio::SYSSE_CMENU_ERROR), 1) << "holding on keeps the message without replaying the sound";
    EXPECT_EQ(sounds(vaudio::SYSSE_CMENU_SELECT), 3);
}

TEST_F(ContainerScreenTest, EmptyContainerAndSquadKeepHintThreeAndRefuseMoves) {
    open(0, 10000, 0);
    for (int f = 0; f < 30; ++f) frame();
    EXPECT_EQ(screen_->guide.current, 3);
    // 600 frames are ten seconds, long enough for a hint that times out to have gone.
    for (int f = 0; f < 600; ++f) frame();
    EXPECT_EQ(screen_->guide.current, 3) << "hint 3 stays for good";
    frame(0, kStickFull);
    EXPECT_EQ(moved_, 0);
    EXPECT_EQ(screen_->guide.current, 9);
    frame(0, -kStickFull);
    EXPECT_EQ(moved_, 0);
}

TEST_F(ContainerScreenTest, TheLimitsClampWithTheirMessages) {
    // Each case is pushed further than its limit allows. In the first, 98 of 100 leaves room for
    // 2, so five presses move 2. In the last, the squad has 90 places free but the field just one,
    // so the field decides and the result is -1.
    const struct {
        int inContainer, containerMax, inSquad, squadMax, onField, fieldMax;
        std::int8_t stick;
        int presses;
        int moved, message;
    } cases[] = {
        {98, 100, 20, 100, 0, 100, kStickFull, 5, 2, 4},       // the container fills
        {2, 100, 20, 100, 0, 100, -kStickFull, 5, -2, 8},      // more out than the container holds
        {50, 10000, 99, 100, 0, 100, -kStickFull, 3, -1, 5},   // the squad fills
        {50, 10000, 10, 100, 99, 100, -kStickFull, 3, -1, 6},  // the field fills
    };
    for (const auto& c : cases) {
        open(c.inContainer, c.containerMax, c.inSquad, c.squadMax, c.onField, c.fieldMax);
        for (int p = 0; p < c.presses; ++p) {
            frame(0, c.stick);
            // The centred frame between pushes makes each one a separate press instead of a held
            // stick.
            frame();
        }
        EXPECT_EQ(moved_, c.moved) << c.inContainer << "/" << c.inSquad;
        EXPECT_EQ(screen_->guide.current, c.message) << c.inContainer << "/" << c.inSquad;
        // Cancels and waits until the screen is inactive, so the next case starts from a closed
        // screen.
        frame(kPadB);
        for (int f = 0; f < 60 && screen_->active; ++f) frame();
    }
}

TEST_F(ContainerScreenTest, BCancelsToZeroWhileTheCountersKeepTheirNumbers) {
    open(5, 10000, 5);
    frame(0, kStickFull);
    frame();
    frame(0, kStickFull);
    frame();
    ASSERT_EQ(moved_, 2);
    frame(kPadB);
    EXPECT_EQ(screen_->mode, zen::DrawContainer::kClosing);
    bool ended = false;
    // The move is checked after the closing frames, since the cancelled result is reported when
    // the screen finishes.
    for (int f = 0; f < 60 && !ended; ++f) ended = frame();
    ASSERT_TRUE(ended);
    EXPECT_EQ(moved_, 0);
    // 5 + 2 = 7: the display still shows the cancelled move although the caller gets 0.
    EXPECT_EQ(screen_->shownContainer, 7);
    EXPECT_EQ(screen_->shownMoved, 2);
    EXPECT_FALSE(screen_->active);
    EXPECT_EQ(sounds(vaudio::SYSSE_CMENU_OFF), 1);
}

TEST_F(ContainerScreenTest, AStepOfTenWithYIsClampedToTheContainer) {
    zen::DrawContainer::stepTen = [] { return true; };
    open(95, 100, 20);
    // Y is already held when the stick moves in the next frame. 95 + 10 would be 105, so the step
    // is cut to the 5 that fit and the container's message appears.
    frame(kPadY);
    frame(kPadY, kStickFull);
    EXPECT_EQ(moved_, 5);
    EXPECT_EQ(screen_->guide.current, 4);
    frame(kPadA);
    bool ended = false;
    for (int f = 0; f < 60 && !ended; ++f) ended = frame();
    EXPECT_TRUE(ended);
    EXPECT_EQ(moved_, 5) << "A keeps the move";
}

TEST_F(ContainerScreenTest, TheArrowsKeepTheStateOfTheFirstFrames) {
    // Calls start directly instead of `open`, to read the arrows before any frame has run.
    screen_->start(1, 0, 10000, 4, 100, 0, 100);
    EXPECT_EQ(screen_->arrows, 0) << "container empty, squad not";
    for (int f = 0; f < 60; ++f) frame();
    frame(0, kStickFull);
    // One push up leaves 1 in the container and 3 in the squad. The state computed now is 2, while
    // the stored one is still 0 from the start.
    EXPECT_EQ(screen_->arrowState(), 2);
    EXPECT_EQ(screen_->arrows, 0);
}

TEST_F(ContainerScreenTest, TheStickAnimationChangesOnlyWhereBothShowTheSamePicture) {
    open(0, 10000, 3);  // only the squad holds Budlet: the up animation
    for (int f = 0; f < 3; ++f) frame();
    ASSERT_EQ(screen_->stickCurrent, &screen_->stickUp);
    frame(0, kStickFull);  // one in: both hold, the two-way animation is wanted
    frame();
    // Remembers the frame of the change; -1 means it hasn't happened, and the loop stops as soon
    // as it does.
    int switchedAt = -1;
    for (int f = 0; f < 120 && switchedAt < 0; ++f) {
        frame();
        if (screen_->stickCurrent == &screen_->stickBoth) switchedAt = f;
    }
    ASSERT_GE(switchedAt, 0) << "the two-way animation takes over";
    // Checked right at the change: the new animation must be showing the picture that was already
    // on screen, or the stick would jump.
    EXPECT_EQ(screen_->stickBoth.shown(), screen_->stickShown);
    EXPECT_EQ(screen_->stickUp.count, 20);
    EXPECT_EQ(screen_->stickBoth.count, 40);
}

// The window pane of the Budlet icon takes the container colour's icon in all four corners.
TEST_F(ContainerScreenTest, TheIconWindowTakesTheColoursIconInAllFourCorners) {
    // The screen is destroyed and built again around the rewritten layout, because the one from
    // SetUp was built with the old one.
    screen_.reset();
    std::vector<BloPane> panes = screenLayoutPanes("con01.blo");
    const auto icon = std::find_if(panes.begin(), panes.end(), [](const BloPane& p) { return p.tag == "p264"; });
    ASSERT_NE(icon, panes.end());
    icon->kind = BloPane::kWindow;
    // All corners start with an icon that belongs to none of the three colours, so a corner that
    // start fails to replace would be noticed.
    for (std::string& corner : icon->corners) corner = "0_64.bti";
    writeDataFile(std::string(gsys->screenLayoutFolder) + "con01.blo", bloFile(panes));
    for (const char* name : {"p2b_64.bti", "p2r_64.bti", "p2y_64.bti"}) {
        writeDataFile(std::string(gsys->textureFolder) + name, btiFile(BtiHeader{}));
    }
    {
        StdoutCapture quiet;
        screen_.emplace();
    }
    zen::DrawContainer& c = *screen_;
    const auto* window = static_cast<const Q2DWindow*>(c.screen.search(Q2DPane::tagOf("p264"), true));
    // Confirms that the pane really is a window, which the cast above depends on, before its
    // corners are read.
    ASSERT_EQ(window->kind, Q2DPane::kWindow);
    for (int colour = 0; colour < 3; ++colour) {
        c.start(colour, 0, 10000, 0, 100, 0, 100);
        // Without this, a texture that failed to load could compare equal to an empty corner and
        // pass.
        ASSERT_NE(c.colourTextures[colour][0], nullptr);
        for (const Texture* corner : window->corners) EXPECT_EQ(corner, c.colourTextures[colour][0]) << colour;
    }
}

}  // namespace
}  // namespace ambrel::test
