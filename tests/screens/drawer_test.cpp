// The screen drawers: the account screen's slide and fade, ship parts marked missing, and the
// mode steps of the menu base.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/screens/draw_account.h"
#include "game/screens/draw_menu_base.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/screen_game_queries.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

// Builds drawers from layouts written for each test, steps them with a chosen frame time and
// compares panes, colours and results. Font and digit textures are written in SetUp, before any
// drawer exists. The sound hook appends to gSounds, so a test can check which sounds came and in
// what order. Hooks and game queries are global and are cleared in TearDown, so one test's answers
// do not reach the next.
constexpr float kFrame = 1.0f / 60.0f;
std::vector<int> gSounds;
void recordRow(int row) { gSounds.push_back(row); }

class DrawerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Each digit needs two files, the plain picture and its _sha64 partner.
        for (int d = 0; d < zen::kDigitCount; ++d) {
            writeDataFile("screen/otona_tex/" + std::to_string(d) + "_64.bti", btiFile(BtiHeader{}));
            writeDataFile("screen/otona_tex/" + std::to_string(d) + "_sha64.bti", btiFile(BtiHeader{}));
        }
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        gSounds.clear();
        vaudio::setSystemSoundHooks({nullptr, recordRow});
        gsys->frameDt = kFrame;
    }
    void TearDown() override {
        vaudio::setSystemSoundHooks({});
        zen::setScreenGameQueries({});
        ScreenTest::TearDown();
    }
    void writeLayout(const std::string& name, const std::vector<BloPane>& panes) {
        writeDataFile(std::string(gsys->screenLayoutFolder) + name, bloFile(panes));
    }
};

TEST_F(DrawerTest, TheAccountPanelSlidesDownAndTheBackdropDarkensOverThreeSeconds) {
    ASSERT_TRUE(writeScreenLayout("assets/dataDir", "account.blo", gsys->screenLayoutFolder));
    // The optional lets the capture end right after construction, so that the rest of the test
    // prints normally.
    std::optional<StdoutCapture> quiet(std::in_place);
    zen::DrawAccount account;
    quiet.reset();
    EXPECT_EQ(account.root, &account.screen);
    EXPECT_EQ(account.root->rect.y0, -1000);
    EXPECT_EQ(static_cast<Q2DPicture*>(account.backdrop)->alpha, 0);
    gsys->frameDt = 1.5f;
    // Before start, an update must leave the timer at 0 even though 1.5 s have passed.
    account.update();  // inactive: nothing moves
    EXPECT_EQ(account.timer, 0.0f);

    const std::int16_t values[5] = {1234, 5, 60, 700, 0};
    account.start(values);
    EXPECT_EQ(account.active, 1);
    // 1.5 s is half of the three seconds, so the panel has covered 500 of its 1000 units and the
    // backdrop has 32 of its final alpha of 64.
    account.update();
    EXPECT_EQ(account.root->rect.y0, -500);  // half the duration: half way
    EXPECT_EQ(static_cast<Q2DPicture*>(account.backdrop)->alpha, 32);
    const char* tags[] = {"cl_0", "cc_0", "cr_0"};
    // The three pictures hold the hundreds, tens and units of 1234, which are 2, 3 and 4.
    const int digits[] = {2, 3, 4};  // 1234: the thousands digit has no picture
    for (int i = 0; i < 3; ++i) {
        auto* p = static_cast<Q2DPicture*>(account.screen.search(Q2DPane::tagOf(tags[i]), true));
        EXPECT_EQ(p->texture, zen::digitTexture(digits[i], false)) << tags[i];
    }

    // Starting again rewinds the timer. The 5 s frame overshoots the duration, and the timer must
    // stop at 3 instead of carrying the panel past its place.
    account.start(values);
    gsys->frameDt = 5.0f;  // longer than the duration: in place at once
    account.update();
    EXPECT_EQ(account.root->rect.y0, 0);
    EXPECT_EQ(static_cast<Q2DPicture*>(account.backdrop)->alpha, 64);
    EXPECT_EQ(account.timer, 3.0f);
}

// Each part from 1 to 30 gets an icon, ui01 to ui30, and a text box for its name, un01 to un30.
std::vector<BloPane> shipPartPanes() {
    std::vector<BloPane> panes = {BloPane::at(BloPane::kPane, "root", 0, 0, 640, 480)};
    for (int i = 1; i <= 30; ++i) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "ui%02d", i);
        panes.push_back(BloPane::at(BloPane::kPicture, tag, 0, 0, 8, 8, 1));
        std::snprintf(tag, sizeof tag, "un%02d", i);
        panes.push_back(BloPane::at(BloPane::kTextBox, tag, 0, 0, 8, 8, 1));
    }
    return panes;
}

TEST_F(DrawerTest, ShipPartsNotCollectedShowAsDarkIconsWithoutNames) {
    // The ids run in groups: uf01 to uf11 are parts 6 to 16, and un01 to un14 are parts 17 to 30.
    // The id un01 therefore means part 17, while the pane tagged un01 is the name of part 1.
    EXPECT_EQ(zen::shipPartId(1), Q2DPane::tagOf("ust1"));
    EXPECT_EQ(zen::shipPartId(16), Q2DPane::tagOf("uf11"));
    EXPECT_EQ(zen::shipPartId(17), Q2DPane::tagOf("un01"));
    EXPECT_EQ(zen::shipPartId(30), Q2DPane::tagOf("un14"));
    writeLayout("parts.blo", shipPartPanes());
    const auto missing = [](zen::DrawScreen& d, int part) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "ui%02d", part);
        const auto* icon = static_cast<Q2DPicture*>(d.screen.search(Q2DPane::tagOf(tag), true));
        std::snprintf(tag, sizeof tag, "un%02d", part);
        const auto* name = static_cast<Q2DTextBox*>(d.screen.search(Q2DPane::tagOf(tag), true));
        const bool dark = icon->white == q2d::Rgba{0, 0, 0, 255} && icon->black == q2d::Rgba{48, 48, 48, 0};
        // Icon and name must change together: a dark icon goes with a name whose two colours are
        // fully zero, and a normal icon with one that still has colour.
        EXPECT_EQ(dark, name->colour == q2d::Rgba{} && name->gradientColour == q2d::Rgba{}) << part;
        return dark;
    };
    {
        StdoutCapture quiet;
        zen::DrawScreen noState("screen/blo/parts.blo");
        noState.markMissingParts();
        // With no player state to ask, the odd parts are marked missing and the even ones shown as
        // collected.
        for (int part = 1; part <= 30; ++part) EXPECT_EQ(missing(noState, part), part % 2 == 1) << part;
    }
    zen::ScreenGameQueries q;
    q.hasPlayerState = [] { return true; };
    // uf01 is part 6 and un14 is part 30, so these are the only two left unmarked below.
    q.shipPartCollected = [](std::uint32_t id) { return id == Q2DPane::tagOf("uf01") || id == Q2DPane::tagOf("un14"); };
    zen::setScreenGameQueries(q);
    StdoutCapture quiet;
    zen::DrawScreen withState("screen/blo/parts.blo");
    withState.markMissingParts();
    for (int part = 1; part <= 30; ++part) EXPECT_EQ(missing(withState, part), part != 6 && part != 30) << part;
}

// A course-select-like menu: three text rows with their icons and one cursor pair.
class TestMenu : public zen::DrawMenuBase {
public:
    // The constructor does the setup that the base leaves to a menu: the rows with their panes,
    // both cursors and the two key masks. The layout must already hold all of these tags.
    explicit TestMenu(const char* path) : DrawMenuBase(path, false, false) {
        itemCount = 3;
        rows = new zen::MenuRow[itemCount];
        for (int i = 0; i < itemCount; ++i) {
            char tag[16];
            std::snprintf(tag, sizeof tag, "he%02d", i);
            rows[i].item.text = static_cast<Q2DTextBox*>(screen.search(Q2DPane::tagOf(tag), true));
            // The colours from the layout are copied into the item here, before the menu has run.
            rows[i].item.top = rows[i].item.text->colour;
            rows[i].item.bottom = rows[i].item.text->gradientColour;
            std::snprintf(tag, sizeof tag, "i%02dl", i);
            rows[i].leftIcon = static_cast<Q2DPicture*>(screen.search(Q2DPane::tagOf(tag), true));
            std::snprintf(tag, sizeof tag, "i%02dr", i);
            rows[i].rightIcon = static_cast<Q2DPicture*>(screen.search(Q2DPane::tagOf(tag), true));
        }
        // Each cursor collects the panes whose tags end in its letter. Initialising one without
        // any such pane is fatal, so the layout needs at least z00l and z00r.
        leftCursor.init(&screen, &screen, 'l', 0, 0);
        rightCursor.init(&screen, &screen, 'r', 0, 0);
        decideMask = Controller::kA;
        cancelMask = Controller::kB;
    }
};

TEST_F(DrawerTest, TheMenuBaseStepsByModeAndTakesACancelOverAConfirm) {
    std::vector<BloPane> panes = {BloPane::at(BloPane::kPane, "root", 0, 0, 640, 480)};
    for (int i = 0; i < 3; ++i) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "he%02d", i);
        panes.push_back(BloPane::at(BloPane::kTextBox, tag, 200, 100 + 50 * i, 200, 40, 1));
        std::snprintf(tag, sizeof tag, "i%02dl", i);
        panes.push_back(BloPane::at(BloPane::kPicture, tag, 150, 100 + 50 * i, 32, 32, 1));
        std::snprintf(tag, sizeof tag, "i%02dr", i);
        panes.push_back(BloPane::at(BloPane::kPicture, tag, 420, 100 + 50 * i, 32, 32, 1));
    }
    for (const char* tag : {"z00l", "z00r"}) panes.push_back(BloPane::at(BloPane::kPicture, tag, 0, 0, 32, 32, 1));
    writeLayout("cmcs.blo", panes);
    std::optional<StdoutCapture> quiet(std::in_place);
    TestMenu menu("screen/blo/cmcs.blo");
    Controller pad;
    EXPECT_FALSE(menu.update(&pad));  // the wait step does nothing
    menu.start();
    EXPECT_EQ(menu.mode, zen::DrawMenuBase::kSelectMode);
    // Starting places the cursors on the icons of item 0, the left one at x 150 and the right one
    // at 420.
    EXPECT_EQ(menu.leftCursor.panes[0]->rect.x0, 150);
    EXPECT_EQ(menu.rightCursor.moveTarget[0], 420.0f);

    pad.pressed = Controller::kStickUp;  // wraps to the last item
    EXPECT_FALSE(menu.update(&pad));
    EXPECT_EQ(menu.currentIndex, 2);
    EXPECT_EQ(menu.flags, zen::DrawMenuBase::kMovedFlag);
    // The result follows the cursor while the menu is still open, so it is final only once update
    // returns true.
    EXPECT_EQ(menu.result, 2);
    // With both keys down in one frame the cancel wins, giving -1 and just the cancel sound.
    pad.pressed = Controller::kA | Controller::kB;
    EXPECT_TRUE(menu.update(&pad));
    EXPECT_EQ(menu.result, -1);
    // The cancel left the cursor on item 2 and the menu in its select mode, so a confirm in the
    // next update gives 2 again.
    pad.pressed = Controller::kA;
    EXPECT_TRUE(menu.update(&pad));
    EXPECT_EQ(menu.result, 2);
    EXPECT_EQ(gSounds, (std::vector<int>{kSeRowMove1, kSeRowCancel, kSeRowDecide1}));
    // A is still pressed here, so a false return shows that mode 5 does not run the select step.
    menu.setMode(5);
    EXPECT_FALSE(menu.update(&pad));  // the other step
    quiet.reset();
}

}  // namespace
}  // namespace ambrel::test
