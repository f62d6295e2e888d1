// The names under which controller bindings are shown, the controller guide built from the
// layout, the bindings and the mods, and the options overlay's choice list and list scrolling.
#include "game/shell/overlay/binding_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/port/overlay/options_overlay.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "tests/shell/overlay_test_support.h"

namespace {

namespace s = ambrel::settings;
namespace o = ambrel::overlay;

// Checks how stored controller bindings become names, how those names fill the controller guide,
// and how the options overlay moves through its lists. The numbers here are action indices into
// the binding arrays of the edited settings. Tests write those settings directly and then ask for
// a name or rebuild the guide, so each expectation sees the latest change. The acting player, the
// overlay state and the guide lines are globals that the fixture resets.
constexpr int kSwarmToCursor = 20, kLockOn = 21, kSwarmRightStick = 26, kLieDown = 27, kAimButton = 28;

class BindingPagesTest : public ambrel::test::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        o::bindingPlayer = 0;
        o::optionsOverlay = {};
    }
    void TearDown() override {
        o::optionsOverlay = {};
        o::guideLines.clear();
        OverlayTest::TearDown();
    }
    // The buttons of the guide's first line with this text; "<absent>" when there is none.
    static std::string guide(const std::string& text) {
        // Rebuilding on every call lets a test change a setting and check the line at once, with
        // no build step of its own between them.
        o::buildControllerGuide();
        for (const o::GuideLine& line : o::guideLines) {
            if (!line.header && line.text == text) return line.buttons;
        }
        return "<absent>";
    }
    static bool guideHasHeader(const std::string& text) {
        o::buildControllerGuide();
        for (const o::GuideLine& line : o::guideLines) {
            if (line.header && line.text == text) return true;
        }
        return false;
    }
    static std::string name(int action) {
        // The preset text would show up in a comparison if the call wrote nothing.
        char out[64] = "unset";
        o::padBindingName(action, out, sizeof out);
        return out;
    }
};

TEST_F(BindingPagesTest, ControllerBindingsAreNamedByTheirInput) {
    struct Case {
        std::int32_t stored;
        const char* name;
        const char* text;
    };
    // Code 21 is just past the last named button and 1012 just past the last trigger code. Two
    // neighbouring codes, 1008 and 1009, share one trigger name. The value -2 means deliberately
    // cleared and reads "None" as a name but "(not assigned)" as a text.
    const Case cases[] = {
        {0, "A", "A"},
        {20, "Touchpad", "Touchpad"},
        {21, "Unknown", "Unknown"},
        {1008, "L Trigger", "L Trigger"},
        {1009, "L Trigger", "L Trigger"},
        {1011, "R Trigger", "R Trigger"},
        {1012, "Unknown", "Unknown"},
        {-2, "None", "(not assigned)"},
    };
    for (const Case& c : cases) {
        s::edited.padBindings[3] = c.stored;
        EXPECT_EQ(name(3), c.name) << c.stored;
        EXPECT_EQ(o::padBindingText(3), c.text) << c.stored;
        // Even a code without a known name counts as a binding; only -2 counts as none.
        EXPECT_EQ(o::hasPadBinding(3), c.stored != -2) << c.stored;
    }
    // A default answers to the layout's own input.
    s::edited.padBindings[0] = -1;
    // The value -1 means "follow the layout", so the expected name is looked up from the layout's
    // default for the same action.
    EXPECT_EQ(name(0), ambrel::input::padCodeName(ambrel::input::defaultPadBinding(s::edited.padScheme, 0)));
    EXPECT_EQ(name(31), "None");
    EXPECT_EQ(name(-1), "None");
    EXPECT_FALSE(o::hasPadBinding(31));
    char tiny[3];
    o::padBindingName(1, tiny, sizeof tiny);  // cut, never overrun
    EXPECT_EQ(std::string(tiny).size(), 1u);

    // The panel acting for player 2 names player 2's bindings.
    s::edited.padBindings2[3] = 1010;
    o::bindingPlayer = 1;
    EXPECT_EQ(name(3), "R Trigger");
}

TEST_F(BindingPagesTest, TheGuideFollowsTheOriginalLayoutsDefaults) {
    s::edited.padScheme = 0;
    // With -1 everywhere, each line has to come from the defaults of the chosen layout.
    s::edited.padBindings.fill(-1);
    o::buildControllerGuide();
    ASSERT_FALSE(o::guideLines.empty());
    EXPECT_TRUE(o::guideLines.front().header);
    EXPECT_EQ(o::guideLines.front().text, "Layout: Quadrel (original)");
    EXPECT_EQ(o::guideLines.back().text, "Accept / Back");
    // Expected buttons are composed from the binding texts, so these checks cover which actions a
    // line uses and how it is worded, not the layout's button choice.
    EXPECT_EQ(o::guideLines.back().buttons, o::padBindingText(0) + " / " + o::padBindingText(1));
    EXPECT_EQ(guide("Swarm the squad"), "Right Stick");
    EXPECT_EQ(guide("Lie down"), o::padBindingText(9));  // no lie-down input of its own on this layout
    EXPECT_EQ(guide("Change the colour to throw"), o::padBindingText(10) + " / " + o::padBindingText(11));
    EXPECT_EQ(guide("Turn the camera"), "Hold " + o::padBindingText(6) + " + Left Stick");
    EXPECT_EQ(guide("Aim the cursor"), "<absent>");
    EXPECT_EQ(guide("Put the Budlet in hand back"), "<absent>");
    EXPECT_FALSE(guideHasHeader("Mods you have on"));

    // The first setting only adds words to an existing line, while the second brings in a line
    // that was absent above.
    s::edited.holdToPluck = 1;
    s::edited.throwCancelB = 1;
    EXPECT_EQ(guide("Pluck a sprout"), o::padBindingText(0) + " (hold to keep going)");
    EXPECT_EQ(guide("Put the Budlet in hand back"), "Hold " + o::padBindingText(0) + ", press " + o::padBindingText(1));

    s::edited.rsAimMode = 1;
    // The aim mode is on but its button is cleared, so the guide names the binding to assign
    // instead of dropping the line. With code 3 the same line reads "Y".
    s::edited.padBindings[kAimButton] = -2;
    EXPECT_EQ(guide("Aim the cursor"), "Assign \"Right Stick Aim Button\"");
    s::edited.padBindings[kAimButton] = 3;
    EXPECT_EQ(guide("Aim the cursor"), "Hold Y + Right Stick");
    s::edited.freeCamera = 1;  // the stick turns the camera, so swarming needs its button
    // The swarm button is still -1, and this layout has no default for it, so the guide asks for
    // one as soon as the camera takes the stick.
    EXPECT_EQ(guide("Swarm the squad"), "Assign \"Swarm with right stick\"");
    EXPECT_EQ(guide("Turn the camera"), "Right Stick left / right");
}

TEST_F(BindingPagesTest, TheLaterLayoutAndTheModsChangeTheLines) {
    s::edited.padScheme = 1;
    s::edited.padBindings.fill(-1);
    // These are set to -2 and not left at -1, so the layout's own defaults cannot stand in for
    // them.
    s::edited.padBindings[kLockOn] = -2;
    s::edited.padBindings[kSwarmToCursor] = -2;
    s::edited.padBindings[kSwarmRightStick] = -2;
    s::edited.padBindings[kLieDown] = 2;
    s::edited.lockOn = 1;
    s::edited.charge = 1;
    o::buildControllerGuide();
    EXPECT_EQ(o::guideLines.front().text, "Layout: Varnet");
    EXPECT_TRUE(guideHasHeader("Mods you have on"));
    // Without a button of its own, lock-on falls back to the button of action 6, and the added
    // words say that this button keeps its old use too.
    EXPECT_EQ(guide("Lock-On"), o::padBindingText(6) + " (also faces forward)");
    // Charging works through either swarm binding. Both are cleared here, so the line asks for the
    // first of them.
    EXPECT_EQ(guide("Charge at the locked target"), "Assign \"Swarm to cursor\"");
    EXPECT_EQ(guide("Lie down"), "X");
    EXPECT_EQ(guide("Camera height"), "Right Stick up / down");
    EXPECT_EQ(guide("Swarm toward the cursor"), "<absent>");

    s::edited.padBindings[kSwarmToCursor] = 1;
    EXPECT_EQ(guide("Swarm toward the cursor"), "B");
    // One binding serves two lines: the same B swarms toward the cursor and charges at a locked
    // target.
    EXPECT_EQ(guide("Charge at the locked target"), "B");
    s::edited.padBindings[kSwarmRightStick] = 9;
    // Code 9 is the left shoulder. Tapped, it charges; held together with the stick, it swarms, so
    // the two lines word it differently.
    EXPECT_EQ(guide("Charge at the locked target"), "B or Tap L Shoulder");
    EXPECT_EQ(guide("Swarm the squad"), "Hold L Shoulder + Right Stick");
    s::edited.padBindings[kLockOn] = 3;
    // With a button of its own, lock-on no longer borrows action 6, and the remark about facing
    // forward goes away.
    EXPECT_EQ(guide("Lock-On"), "Y");

    // Each rebuild starts from scratch.
    o::buildControllerGuide();
    const std::size_t lines = o::guideLines.size();
    o::buildControllerGuide();
    EXPECT_EQ(o::guideLines.size(), lines);
}

// The options overlay's choice list: Right opens it at the present value, Left on the row does
// nothing, Left in the list closes it without applying, Down and confirm apply the next choice.
TEST_F(BindingPagesTest, TheOverlaysChoiceListOpensAtThePresentValueAndLeftClosesIt) {
    int page = -1, row = -1, present = -1, count = 0;
    // The row is searched for instead of fixed, so the test does not depend on the order of pages.
    // It takes the first enabled row with a known present value and at least two choices, so that
    // the next choice differs from the present one. Both loops stop at that row, which leaves its
    // value in "present".
    for (int p = 0; p < 8 && page < 0; ++p) {
        for (int r = 0; r < o::rowCount(p); ++r) {
            std::vector<std::string> choices = o::rowChoices(p, r, present);
            if (present >= 0 && choices.size() >= 2 && o::rowEnabled(p, r)) {
                page = p;
                row = r;
                count = static_cast<int>(choices.size());
                break;
            }
        }
    }
    ASSERT_GE(page, 0) << "no row with choices";
    o::optionsOverlay.open = true;
    o::optionsOverlay.page = page;
    o::optionsOverlay.enteredFrom = -1;
    o::optionsOverlay.focusRow = row;
    const std::string before = o::rowValue(page, row);

    o::OverlayInput left;
    left.left = true;
    o::handleInput(left);
    EXPECT_FALSE(o::optionsOverlay.valueListOpen);
    EXPECT_EQ(o::rowValue(page, row), before);

    o::OverlayInput right;
    right.right = true;
    o::handleInput(right);
    ASSERT_TRUE(o::optionsOverlay.valueListOpen);
    EXPECT_EQ(o::optionsOverlay.choiceIndex, present);
    const o::ChoiceWindow w = o::choiceWindow();
    EXPECT_EQ(w.count, count);
    // The window shows at most six choices at a time; shorter lists are shown whole.
    EXPECT_EQ(w.shown, std::min(6, count));

    o::OverlayInput down;
    down.down = true;
    o::handleInput(down);
    // The index wraps at the end: with 3 choices and the last one present, (2 + 1) % 3 gives 0.
    EXPECT_EQ(o::optionsOverlay.choiceIndex, (present + 1) % count);
    // The input that did nothing on the row now closes the list, and both the value and the
    // focused row must stay as they were.
    o::handleInput(left);
    EXPECT_FALSE(o::optionsOverlay.valueListOpen);
    EXPECT_EQ(o::rowValue(page, row), before);
    EXPECT_EQ(o::optionsOverlay.focusRow, row);

    // Reopening has to start at the present value again. Had the list kept the earlier move, this
    // Down would land one choice too far.
    o::handleInput(right);
    o::handleInput(down);
    o::OverlayInput confirm;
    confirm.confirm = true;
    o::handleInput(confirm);
    EXPECT_FALSE(o::optionsOverlay.valueListOpen);
    // rowChoices hands the present index back through its last argument, so the applied choice is
    // read from the row itself.
    int now = -1;
    o::rowChoices(page, row, now);
    EXPECT_EQ(now, (present + 1) % count);
}

// Up from the first row lands on the last; scrolling back up shows the first row's header.
TEST_F(BindingPagesTest, TheOverlaysListWrapsAndKeepsTheFocusedRowsHeaderInView) {
    int page = -1;
    for (int p = 0; p < 8 && page < 0; ++p) {
        const std::vector<int> entries = o::listEntriesFor(p, 256);
        // A negative entry stands for a header. The page must begin with one and hold more than
        // nine entries, or there would be nothing to scroll.
        if (entries.size() > 9 && !entries.empty() && entries.front() < 0) page = p;
    }
    ASSERT_GE(page, 0) << "no page longer than the list";
    const int n = o::rowCount(page);
    // Nine entries fit in view, so 14 entries, for example, can scroll by at most 5. Headers count
    // as entries here but not in the row count n.
    const int largest = static_cast<int>(o::listEntriesFor(page, 256).size()) - 9;
    o::optionsOverlay.open = true;
    o::optionsOverlay.page = page;
    o::optionsOverlay.enteredFrom = -1;
    o::OverlayInput up;
    up.up = true;
    o::handleInput(up);
    EXPECT_EQ(o::optionsOverlay.focusRow, n - 1);
    // Focusing the last row must bring the list to its furthest scroll position.
    EXPECT_EQ(o::optionsOverlay.scroll, largest);
    o::OverlayInput down;
    down.down = true;
    o::handleInput(down);
    EXPECT_EQ(o::optionsOverlay.focusRow, 0);
    EXPECT_EQ(o::optionsOverlay.scroll, 0);  // the header before row 0 is in view
    // The return value is the largest possible scroll, not the present one, which is 0 at this
    // point.
    EXPECT_EQ(o::keepFocusVisible(), largest);

    o::optionsOverlay.focusRow = n + 5;  // out of range: clamped to the last row
    o::keepFocusVisible();
    EXPECT_EQ(o::optionsOverlay.focusRow, n - 1);
}

}  // namespace
