// The menu drawer: opening, the stick and pointer steps with their sounds, confirm and cancel,
// the closing animation, rows added by a layout, the panels and the pause window.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/screens/draw_menu.h"
#include "game/screens/menu_panel.h"
#include "game/screens/menu_pointer_hooks.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/screen_layouts.h"

namespace ambrel::test {
namespace {

// LayoutFaultsStop compares two panic messages whole, so this prefix, number included, must match
// the panic output exactly.
const std::string kFatal = "PANIC src/sysBrisel/system:1374: ";
constexpr float kFrame = 1.0f / 60.0f;
// Row k stands at y = 120 + 60 x k in the layout file, so three rows lie at 120, 180 and 240.
constexpr int kRowY = 120;
constexpr int kRowStep = 60;

// Filled by recordRow through the sound hooks. SetUp empties it, and tests clear it again where
// they compare the sounds of a few frames only.
std::vector<int> gSounds;
bool gBackClick = false;
void recordRow(int row) { gSounds.push_back(row); }
// Hands a back click out once: the flag is cleared as it is read, so a second query gets false
// until a test sets it again.
bool takeBack() {
    const bool was = gBackClick;
    gBackClick = false;
    return was;
}

// A menu of `rows` rows 60 pixels apart, panels left and right of the centre, a window and two
// after-images per cursor.
std::vector<BloPane> menuPanes(int rows, bool selectedIsText = true) {
    using P = BloPane;
    // The last argument of P::at is the nesting level. Panes are listed parent first, so a pane at
    // level 1 hangs under "root" and one at level 2 under the level 1 pane before it.
    std::vector<BloPane> panes = {P::at(P::kPane, "root", 0, 0, 640, 480),
                                  P::at(P::kPane, "pall", 100, 50, 440, 380, 1)};
    // With selectedIsText false the "se_c" pane becomes a picture, which the menu's constructor
    // refuses with a panic.
    BloPane sel = P::at(selectedIsText ? P::kTextBox : P::kPicture, "se_c", 0, 0, 10, 10, 1);
    sel.colour = {255, 255, 0, 255};
    sel.gradient = {255, 128, 0, 255};
    panes.push_back(sel);
    panes.push_back(P::at(P::kPane, "cent", 200, 100, 240, 200, 1));
    panes.push_back(P::at(P::kPicture, "p000", 50, 100, 100, 40, 1));
    panes.push_back(P::at(P::kPicture, "p001", 400, 100, 100, 40, 1));
    panes.push_back(P::at(P::kPicture, "yoko", 100, 50, 440, 300, 1));
    for (int k = 0; k < rows; ++k) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "he%02d", k);
        BloPane text = P::at(P::kTextBox, tag, 200, kRowY + kRowStep * k, 240, 40, 1);
        text.colour = {200, 200, 200, 255};
        // The gradient's alpha of 200 differs from the colour's 255. Tests expect 255 in both once
        // the menu has coloured a row, which shows that the gradient takes the alpha of the top
        // colour.
        text.gradient = {100, 100, 100, 200};
        text.fontHeight = 50;
        text.text = tag;
        panes.push_back(text);
        std::snprintf(tag, sizeof tag, "i%02dl", k);
        panes.push_back(P::at(P::kPicture, tag, 150, kRowY + kRowStep * k, 32, 32, 1));
        std::snprintf(tag, sizeof tag, "i%02dr", k);
        panes.push_back(P::at(P::kPicture, tag, 460, kRowY + kRowStep * k, 32, 32, 1));
    }
    // Two pictures a side, which the menu counts as afterImages == 2.
    for (const char* tag : {"z00l", "z01l", "z00r", "z01r"}) panes.push_back(P::at(P::kPicture, tag, 0, 0, 32, 32, 1));
    return panes;
}

// Builds menus from layout files written on the spot and steps them one frame at a time. A test
// usually calls makeMenu(), then open(), then frame() with the keys of each frame, and reads the
// menu's fields and gSounds in between.
class MenuTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gSounds.clear();
        gBackClick = false;
        vaudio::setSystemSoundHooks({nullptr, recordRow});
        // The frame counts in the tests rest on this fixed step: 0.5 s is 30 frames and 0.1 s is
        // 6.
        gsys->frameDt = kFrame;
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
    }
    // Both sets of hooks point at functions and globals of these tests, so they are emptied after
    // each test, even though only the cancel test sets the pointer hooks.
    void TearDown() override {
        vaudio::setSystemSoundHooks({});
        zen::setMenuPointerHooks({});
        ScreenTest::TearDown();
    }

    // Writes the panes to a layout file and loads a menu from it; the caller owns the menu. A null
    // layout leaves the rows as the file has them.
    std::unique_ptr<zen::DrawMenu> makeMenu(const std::vector<BloPane>& panes,
                                            const zen::MenuLayout* layout = nullptr) {
        // Each menu of the run gets its own file name (menu0.blo, menu1.blo and so on), so a test
        // that makes several menus never loads an earlier one's panes.
        static int serial = 0;
        const std::string name = "menu" + std::to_string(serial++) + ".blo";
        writeDataFile(std::string(gsys->screenLayoutFolder) + name, bloFile(panes));
        StdoutCapture quiet;
        return std::make_unique<zen::DrawMenu>(name.c_str(), layout);
    }

    // One frame with `pressed` as the controller's newly pressed keys.
    bool frame(zen::DrawMenu& menu, std::uint32_t pressed = 0) {
        // Both fields are overwritten every frame: a key given here is pressed and held for this
        // frame, and a frame with 0 releases everything. Passing the same key in two consecutive
        // frames therefore counts as two presses.
        pad_.pressed = pressed;
        pad_.buttons = pressed;
        return menu.update(&pad_);
    }
    // Opens the menu and runs it until its next frame takes input.
    void open(zen::DrawMenu& menu, int index = 0) {
        menu.start(index);
        int frames = 0;
        // The limit of 120 turns a menu that never leaves the opening mode into a failed count
        // instead of an endless loop.
        while (menu.mode == zen::DrawMenu::kOpening && frames < 120) {
            EXPECT_FALSE(frame(menu, Controller::kA));  // nothing answers while the menu opens
            ++frames;
        }
        EXPECT_EQ(frames, 31);                    // 0.5 s, and the panels end their flight a frame later
        for (int f = 0; f < 5; ++f) frame(menu);  // the sixth frame of 1/60 s ends the 0.1 s delay
        EXPECT_EQ(menu.mode, zen::DrawMenu::kActive);
        // Five frames are 0.083 s of the 0.1 s delay, so it is still running here. The caller's
        // next frame ends it and already takes input.
        EXPECT_LT(menu.progress, 1.0f);
    }

    Controller pad_;
};

TEST_F(MenuTest, AScriptedControllerMovesWrapsAndConfirmsOnceAfterTheCloseAnimation) {
    auto menu = makeMenu(menuPanes(3));
    ASSERT_EQ(menu->itemCount, 3);
    ASSERT_EQ(menu->afterImages, 2);
    EXPECT_FALSE(frame(*menu));  // closed: nothing happens
    open(*menu);
    EXPECT_TRUE(gSounds.empty());

    // From row 0: down to 1, release, down to 2, down again wraps to 0, up wraps to 2, release,
    // then A confirms row 2. The two downs in a row are separate presses.
    const std::uint32_t script[] = {Controller::kStickDown, 0, Controller::kStickDown, Controller::kStickDown,
                                    Controller::kStickUp,   0, Controller::kA};
    const int selections[] = {1, 1, 2, 0, 2, 2, 2};
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(frame(*menu, script[i]));
        EXPECT_EQ(menu->selection, selections[i]) << i;
    }
    EXPECT_EQ(menu->mode, zen::DrawMenu::kClosing);
    int closeFrames = 0;
    int confirms = 0;
    // Runs well past the end of the closing animation, so that a second true from update would be
    // counted too.
    for (int f = 0; f < 120; ++f) {
        const bool done = frame(*menu, Controller::kA | Controller::kStickDown);  // ignored while closing
        // Counted before the result is added, so the frame that returns true is included; the
        // frame that took A is not.
        if (confirms == 0) ++closeFrames;
        confirms += done ? 1 : 0;
    }
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(closeFrames, 30);  // true on the 30th frame after the confirm: 0.5 s of closing
    EXPECT_EQ(menu->mode, zen::DrawMenu::kClosed);
    EXPECT_EQ(menu->result(), 2);
    EXPECT_EQ(menu->cancelled, 0);
    // Four moves and one decision. The keys held down during the closing frames must add nothing.
    EXPECT_EQ(gSounds, (std::vector<int>{kSeRowMove1, kSeRowMove1, kSeRowMove1, kSeRowMove1, kSeRowDecide1}));

    // The closed rows are flat, the window shut and the cursors shrunk to nothing.
    EXPECT_EQ(menu->rows[0].item.text->scale[1], 0.0f);
    EXPECT_EQ(menu->zoom.window->scale[1], 0.0f);
    EXPECT_EQ(menu->leftCursor.panes[0]->scale[0], 0.0f);
}

TEST_F(MenuTest, TheCursorSkipsDisabledItemsAndAFullyDisabledMenuKeepsItsSelection) {
    auto menu = makeMenu(menuPanes(3));
    // With the middle row disabled, down must go from 0 to 2 and up from 2 back to 0, stepping
    // over it in both directions.
    menu->rows[1].item.enabled = 0;
    open(*menu);
    frame(*menu, Controller::kStickDown);
    EXPECT_EQ(menu->selection, 2);
    frame(*menu, Controller::kStickUp);
    EXPECT_EQ(menu->selection, 0);
    // A disabled row shows its own colours at half strength: 200 becomes 100 and the gradient's
    // 100 becomes 50, while alpha stays 255.
    EXPECT_EQ(menu->rows[1].item.text->colour, (q2d::Rgba{100, 100, 100, 255}));
    EXPECT_EQ(menu->rows[1].item.text->gradientColour, (q2d::Rgba{50, 50, 50, 255}));  // the top's alpha

    menu->rows[2].item.enabled = 0;  // only item 0 is left
    // Drops the sounds of the two moves above, so that only the error sound of the refused move
    // remains.
    gSounds.clear();
    frame(*menu, Controller::kStickDown);
    EXPECT_EQ(menu->selection, 0);
    EXPECT_EQ(gSounds, (std::vector<int>{kSeRowCMenuError}));

    menu->rows[0].item.enabled = 0;  // no caller does this; the menu must not hang
    // With no enabled row at all, the search for the next one has to end after going round once;
    // otherwise this update would never return.
    frame(*menu, Controller::kStickDown);
    frame(*menu);
    EXPECT_EQ(menu->selection, 0);
}

TEST_F(MenuTest, TheSelectedRowBlendsIntoTheSelectedColoursOverHalfASecond) {
    auto menu = makeMenu(menuPanes(2));
    open(*menu);
    // 40 frames are more than the 30 of the blend, so both rows have settled on their final
    // colours.
    for (int f = 0; f < 40; ++f) frame(*menu);
    const Q2DTextBox* selected = menu->rows[0].item.text;
    const Q2DTextBox* other = menu->rows[1].item.text;
    EXPECT_EQ(selected->colour, (q2d::Rgba{255, 255, 0, 255}));
    EXPECT_EQ(selected->gradientColour, (q2d::Rgba{255, 128, 0, 255}));
    EXPECT_EQ(other->colour, (q2d::Rgba{200, 200, 200, 255}));
    EXPECT_EQ(other->gradientColour, (q2d::Rgba{100, 100, 100, 255}));
    frame(*menu, Controller::kStickDown);
    // The new row's red runs from 200 to 255: 200 + 55 x 0.067 = 203.67, expected as 204, so the
    // blend must round rather than cut.
    frame(*menu);
    // 2 frames in: w = 2 x (0.5 - 2/60) for the old row, 2 x 2/60 for the new one.
    EXPECT_EQ(menu->rows[1].item.text->colour.r, 204);
    // The old row's blue is on its way back from 0 to 200: with w = 0.933 it is 200 - 200 x 0.933
    // = 13.3.
    EXPECT_EQ(menu->rows[0].item.text->colour.b, 13);
}

TEST_F(MenuTest, CancelFollowsTheMasksAndThePointerFlags) {
    // Only the back-click query is hooked; the other three hooks stay null.
    zen::setMenuPointerHooks({nullptr, nullptr, nullptr, takeBack});
    // The cases fix these rules: B cancels under the nonzero mask with or without the pointer, and
    // never under a zero mask. A back click needs the pointer flag, and besides that either a
    // nonzero mask or the back-click flag.
    const struct {
        const char* what;
        std::uint8_t pointer, backClick;
        std::uint32_t cancelMask;
        bool back;
        std::uint32_t pressed;
        bool cancels;
    } cases[] = {
        {"B without the pointer", 0, 0, 0x2000, false, Controller::kB, true},
        {"back click without the pointer", 0, 0, 0x2000, true, 0, false},
        {"B on a pointer menu", 1, 0, 0x2000, false, Controller::kB, true},
        {"back click on a pointer menu", 1, 0, 0x2000, true, 0, true},
        {"B with a zero mask", 1, 0, 0, false, Controller::kB, false},
        {"back click with a zero mask", 1, 0, 0, true, 0, false},
        {"back click with the back-click flag", 1, 1, 0, true, 0, true},
    };
    for (const auto& c : cases) {
        // A cancelled menu is closing and takes no more input, so every case starts with a fresh
        // one.
        auto menu = makeMenu(menuPanes(3));
        menu->pointerFlag = c.pointer;
        menu->backClick = c.backClick;
        menu->cancelMask = c.cancelMask;
        // The menu opens on row 2 and cancels to row 1, so a cancel shows in the selection as well
        // as in the mode.
        menu->cancelSelection = 1;
        open(*menu, 2);
        gSounds.clear();
        // Set after open(), so that no opening frame can use up the click. It also overwrites a
        // click left untaken by the case before.
        gBackClick = c.back;
        frame(*menu, c.pressed);
        EXPECT_EQ(menu->mode == zen::DrawMenu::kClosing, c.cancels) << c.what;
        EXPECT_EQ(menu->cancelled != 0, c.cancels) << c.what;
        EXPECT_EQ(menu->selection, c.cancels ? 1 : 2) << c.what;
        EXPECT_EQ(gSounds, c.cancels ? std::vector<int>{kSeRowCancel} : std::vector<int>{}) << c.what;
    }

    // Decide and cancel in one frame: both sounds, and the menu closes cancelled.
    auto menu = makeMenu(menuPanes(3));
    open(*menu);
    gSounds.clear();
    frame(*menu, Controller::kA | Controller::kB);
    // The order matters: the decision is handled first and the cancel after it, which is why the
    // menu ends up cancelled.
    EXPECT_EQ(gSounds, (std::vector<int>{kSeRowDecide1, kSeRowCancel}));
    EXPECT_EQ(menu->cancelled, 1);
    // The cancelled selected row of a menu with a cancel selection swells and shrinks; here there is none.
    EXPECT_EQ(menu->cancelSelection, -1);
}

TEST_F(MenuTest, ALayoutAddsRowsByTheSpacingAndGrowsTheFrame) {
    std::vector<BloPane> panes = menuPanes(3);
    panes.push_back(BloPane::at(BloPane::kPane, "fram", 0, 0, 640, 480, 1));
    panes.push_back(BloPane::at(BloPane::kPicture, "", 100, 100, 300, 200, 2));  // stretches with the rows
    panes.push_back(BloPane::at(BloPane::kPicture, "", 100, 100, 300, 50, 2));   // too small to stretch
    zen::MenuLayout layout;
    // Three rows in the file and two extra give the five checked below.
    layout.extraRows = 2;
    layout.rowSpacing = 50;
    layout.frameTag = Q2DPane::tagOf("fram");
    layout.widen = 20;
    auto menu = makeMenu(panes, &layout);
    ASSERT_EQ(menu->itemCount, 5);
    // Rows 0 to 4 land at y 70, 120, 170, 220 and 270: the first row keeps its place and the
    // others follow at the layout's spacing instead of the file's 60.
    for (int k = 0; k < 5; ++k) {
        // Rows sit under "pall" at (100, 50) now.
        EXPECT_EQ(menu->rows[k].item.text->rect.y0, kRowY + 50 * k - 50) << k;
        EXPECT_EQ(menu->rows[k].leftIcon->rect.x0, 150 - 100) << k;
        EXPECT_EQ(menu->rows[k].item.text->fontHeight, 46) << k;  // 92 % of the spacing
        // The added rows 3 and 4 carry the text of the file's last row, "he02".
        EXPECT_STREQ(menu->rows[k].item.text->textOrEmpty(), k < 3 ? menu->rows[k].item.text->text : "he02");
    }
    const Q2DPane* frame = menu->screen.search(Q2DPane::tagOf("fram"), true);
    const Q2DPane* tall = frame->firstChild();
    // Widening by 20 is split between the sides: x0 goes from 100 to 90 and the width from 300 to
    // 320.
    EXPECT_EQ(tall->rect.x0, 90);
    EXPECT_EQ(tall->width(), 320);
    // The span of three rows at 60 (120) is replaced by that of five at 50 (200), so the height
    // becomes 200 + 200 - 120 = 280.
    EXPECT_EQ(tall->height(), 200 + 50 * 4 - 2 * kRowStep);
    EXPECT_EQ(tall->nextSibling()->height(), 50);

    layout.rowSpacing = 0;  // the file's own spacing
    layout.frameTag = 0;
    auto plain = makeMenu(menuPanes(3), &layout);
    // At the file's 60 the last added row lies at 120 + 240 - 50 = 310.
    EXPECT_EQ(plain->rows[4].item.text->rect.y0, kRowY + kRowStep * 4 - 50);
}

TEST_F(MenuTest, LayoutFaultsStop) {
    PanicCatcher catcher;
    EXPECT_EQ(panicMessageOf([&] { makeMenu(menuPanes(2, false)); }), kFatal + "tag<se_c> pane is not text box.\n");
    // Only part of this message is compared, unlike the other two.
    EXPECT_NE(panicMessageOf([&] { makeMenu(menuPanes(0)); }).find("no select icons"), std::string::npos);
    zen::MenuWindowZoom zoom;
    Q2DPane window;
    zoom.window = &window;
    // Status 4 is none of the window's states, and apply must stop on it instead of choosing some
    // scale.
    zoom.status = 4;
    EXPECT_EQ(panicMessageOf([&] { zoom.apply(0.5f); }), kFatal + "Unknown Status 4 \n");
}

TEST_F(MenuTest, TheWindowOpensWideAndFlatThenUnfolds) {
    zen::MenuWindowZoom zoom;
    Q2DPane window;
    zoom.window = &window;
    zoom.status = 1;
    zoom.apply(0.0f);
    EXPECT_FLOAT_EQ(window.scale[0], 4.0f);
    EXPECT_FLOAT_EQ(window.scale[1], 0.0f);
    zoom.apply(0.825f);
    // The height follows a quarter sine wave, and 0.825 is halfway through the unfolding:
    // sin(pi/4) = 0.707.
    EXPECT_NEAR(window.scale[1], std::sin(0.5f * 3.14159265f / 2.0f), 1e-5f);
    zoom.status = 3;
    zoom.apply(1.0f);
    // Closing ends in the shape opening starts from, four times as wide.
    EXPECT_FLOAT_EQ(window.scale[0], 4.0f);
    zoom.status = 0;
    // A window with status 0 has no width, whatever progress is passed.
    zoom.apply(0.3f);
    EXPECT_FLOAT_EQ(window.scale[0], 0.0f);
}

TEST_F(MenuTest, PanelsFlyInFromTheirSideUnfoldLateAndSwayGently) {
    auto menu = makeMenu(menuPanes(1));
    // Under "pall" at (100, 50): "cent" centred at x 220; p000 at x -50 lies left, p001 at 300 right.
    Q2DPane* left = menu->screen.search(Q2DPane::tagOf("p000"), true);
    Q2DPane* right = menu->screen.search(Q2DPane::tagOf("p001"), true);
    // The cast relies on the menu having hung a MenuPanel on each of these panes; another kind of
    // callback there would make it invalid.
    auto* leftPanel = static_cast<zen::MenuPanel*>(left->callBack);
    auto* rightPanel = static_cast<zen::MenuPanel*>(right->callBack);
    // The curve starts 640 plus half the panel's width beyond the resting place: -50 - 50 - 640 =
    // -740 on the left, 300 - 50 + 640 = 890 on the right. At 1 it ends exactly at rest.
    EXPECT_FLOAT_EQ(leftPanel->curveX(0.0f), -50 - 50 - 640.0f);
    EXPECT_FLOAT_EQ(leftPanel->curveX(0.5f), -50 - 50 - 150.0f);
    EXPECT_FLOAT_EQ(rightPanel->curveX(0.0f), 300 - 50 + 640.0f);
    EXPECT_FLOAT_EQ(rightPanel->curveX(1.0f), 300.0f);
    EXPECT_FLOAT_EQ(rightPanel->curveY(0.5f), 150 - 20.0f);  // the centre's middle less the half height
    EXPECT_FLOAT_EQ(rightPanel->curveY(1.0f), 50.0f);
    EXPECT_EQ(left->rect.x0, -740);  // placed at the curve start right away
    // The sway values are checked as bounds, not as exact numbers.
    EXPECT_GE(leftPanel->scaleAmplitude, 0.05f);
    EXPECT_LE(leftPanel->swayAmplitude, 15.0f);
    EXPECT_GE(std::fabs(leftPanel->angularSpeed), 1.0f);

    menu->start(0);
    for (int f = 0; f < 15; ++f) frame(*menu);  // t = (1 - cos(pi x 0.5)) / 2 = 0.5 after 15 frames
    // Halfway through the flight the panel is still folded to a sliver; it reaches full height
    // only by the first open frame.
    EXPECT_FLOAT_EQ(left->scale[1], 0.02f);
    // Counting goes on from the 15 frames already run, so the total is the same 31 as in open().
    int frames = 15;
    while (menu->panels.mode != zen::MenuPanelGroup::kOpen && frames < 60) {
        frame(*menu);
        ++frames;
    }
    EXPECT_EQ(frames, 31);
    // The first open frame: the panel is at its place, and the sway starts from nothing.
    EXPECT_NEAR(left->scale[1], 1.0f, 1e-3f);
    // After one open frame the factor equals one frame's time, so the sway grows from zero without
    // a jump.
    EXPECT_NEAR(leftPanel->swayFactor, kFrame, 1e-6f);
    EXPECT_LE(std::fabs(left->rect.x0 + 50), 1);
}

TEST_F(MenuTest, ACancelledPauseWindowClosesOnItsFirstItem) {
    ASSERT_TRUE(writeScreenLayout("assets/dataDir", "pause_w.blo", gsys->screenLayoutFolder));
    // An optional lets the capture end right after the constructor while the pause window stays in
    // scope.
    std::optional<StdoutCapture> quiet(std::in_place);
    zen::PauseWindow pause;
    quiet.reset();
    EXPECT_EQ(pause.back->alpha, 0);
    // No result yet; open() resets it to 0.
    EXPECT_EQ(pause.result, -1);
    pause.open();
    EXPECT_EQ(pause.result, 0);
    EXPECT_EQ(gSounds, (std::vector<int>{kSeRowPause}));
    // 31 opening frames and 6 of delay, so the next key is taken.
    for (int f = 0; f < 37; ++f) frame(pause.menu);
    // Moves off the first item, so the result 0 below must come from the cancel and not from a
    // selection that never changed.
    frame(pause.menu, Controller::kStickDown);
    frame(pause.menu, Controller::kB);
    // frame() returns true once the closing ends; the limit keeps a menu that never closes from
    // hanging the test.
    int frames = 0;
    while (!frame(pause.menu) && frames < 100) ++frames;
    EXPECT_EQ(pause.menu.result(), 0);
    EXPECT_EQ(pause.menu.cancelled, 1);
}

}  // namespace
}  // namespace ambrel::test
