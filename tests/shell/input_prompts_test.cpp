/*
 * Checks how on-screen button prompts get their letter, label and click target. A texture's file
 * name gives a letter, the letter gives button bits and a label, and the label depends on cursor
 * mode, bindings, the attached pad and the player's slot. Prompts drawn during a frame are
 * recorded, and presenting the frame turns them into targets and writes the log. The fixture tests
 * work on global input state, so they set it first and then apply or poll; the geometry tests use
 * bare rectangles.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/shell/input/button_prompts.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pointer_input.h"
#include "tests/shell/input_fixture.h"

namespace {

namespace input = ambrel::input;
namespace settings = ambrel::settings;
using ambrel::test::InputTest;
using ambrel::test::StderrCapture;
using ambrel::test::StdoutCapture;
using input::TargetRect;

std::string label(char letter) {
    char text[input::kPromptLabelSize] = {};
    input::promptLabel(letter, text);
    return text;
}

// The folder part is cut off at either kind of slash and the rest must match in full, case
// included, so B_BTN.BTI and a trailing .bak give 0. The stick letters s and c are known but carry
// no button bits.
TEST(PromptLetters, FollowTheExactFileName) {
    struct Case {
        const char* path;
        char letter;
        std::uint16_t buttons;
    };
    const Case cases[] = {
        {"b_btn.bti", 'b', input::kPadB},
        {"screens/timg\\b_btn.bti", 'b', input::kPadB},
        {"B_BTN.BTI", 0, 0},
        {"a_40.bti", 'a', input::kPadA},
        {"st_btn.bti", 'p', input::kPadStart},
        {"3d_btn.bti", 's', 0},
        {"c_btn.bti", 'c', 0},
        {"b_btn.bti.bak", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(input::promptLetter(c.path), c.letter) << c.path;
        EXPECT_EQ(input::promptButtons(input::promptLetter(c.path)), c.buttons) << c.path;
    }
    EXPECT_TRUE(input::isControllerDiagram("screens/cont_00.blo"));
    EXPECT_STREQ(input::promptPaneNote('s', "x.blo"), "stick glyph: a direction, not a press");
    EXPECT_STREQ(input::promptPaneNote('a', "a\\cont_00.blo"), "controller diagram, not a prompt");
    EXPECT_EQ(input::promptPaneNote('a', "menu.blo"), nullptr);
}

// Mouse buttons join the key name only in mouse cursor mode, and of the letters tried only for a,
// b and z. A letter without a key, here p, gives a question mark. An active speedrun drops the
// mouse half again although the mode is unchanged.
TEST_F(InputTest, KeyboardLabelsFollowTheCursorMode) {
    struct Case {
        int mode;
        char letter;
        const char* text;
    };
    const Case cases[] = {
        {input::kControlClassic, 'a', "Space"},
        {input::kControlMouseCursor, 'a', "Space / Left Click"},
        {input::kControlMouseCursor, 'b', "Left Ctrl / Right Click"},
        {input::kControlMouseCursor, 'z', "Z / Middle Click"},
        {input::kControlMouseCursor, 'x', "X"},
        {input::kControlClassic, 'c', "T/F/G/H"},
        {input::kControlClassic, 'p', "?"},
    };
    for (const Case& c : cases) {
        setMode(c.mode);
        EXPECT_EQ(label(c.letter), c.text) << c.letter << " in mode " << c.mode;
    }
    setMode(input::kControlMouseCursor);
    ambrel::speedrun::setActive(true);
    EXPECT_EQ(label('a'), "Space");
}

TEST_F(InputTest, ControllerLabelsNameTheBoundButtons) {
    attachPad();
    poll();
    ASSERT_FALSE(input::showKeyboardPrompts());
    struct Case {
        int scheme;
        int action;
        std::int32_t stored;
        char letter;
        const char* text;
    };
    // The stored value picks where the name comes from: -1 takes the layout's own button, -2 is
    // unbound and falls back to the console button's name, 1003 is a stick direction, and 99
    // matches nothing and reads Unknown.
    const Case cases[] = {
        {0, 7, -1, 'r', "R Trigger"},  // the Quadrel layout has no button for R
        {0, 1, -2, 'b', "B"},          // unbound
        {0, 1, -1, 'b', "B"},          // SDL's B button
        {0, 0, 1003, 'a', "L Stick Down"},
        {1, 6, -1, 'l', "L Trigger"},
        {0, 4, -1, 'z', "R Shoulder"},
        {0, 16, -1, 'c', "C-Stick"},
        {0, 0, 99, 'a', "Unknown"},
    };
    for (const Case& c : cases) {
        settings::current.padScheme = c.scheme;
        // Filling with -1 first undoes the previous row, so at most one action differs from its
        // default.
        settings::current.padBindings.fill(-1);
        settings::current.padBindings[static_cast<std::size_t>(c.action)] = c.stored;
        apply();
        EXPECT_EQ(label(c.letter), c.text) << c.letter << " " << c.stored;
    }
}

TEST_F(InputTest, PromptPlayerWithAManualSlotChoosesTheLabels) {
    attachPad();
    poll();
    input::manualAssignment = true;
    // Slot 1 names the keyboard while a pad is attached, so a true result can come only from the
    // slot, not from the devices found.
    input::manualSlots[1] = {input::kSourceKeyboard, -1};
    input::setPromptPlayer(1);
    EXPECT_TRUE(input::showKeyboardPrompts());
    input::setPromptPlayer(0);  // slot 0 empty: the last input source, none yet: the controller flag
    EXPECT_FALSE(input::showKeyboardPrompts());
    input::setPromptPlayer(-1);
    input::manualAssignment = false;
    EXPECT_FALSE(input::showKeyboardPrompts());
}

// The game section tells the input layer whose captain is in charge; that player's slot decides.
TEST_F(InputTest, TheActiveCaptainsSlotChoosesThePromptLabels) {
    input::manualAssignment = true;
    input::manualSlots[0] = {input::kSourceKeyboard, -1};
    input::manualSlots[1] = {input::kSourceController, -1};
    struct Case {
        int active;
        bool keyboard;
    };
    const Case cases[] = {{1, false}, {0, true}, {-1, true}};  // no controller in use: keys without a player
    for (const Case& c : cases) {
        input::setActivePlayer(c.active);
        EXPECT_EQ(input::showKeyboardPrompts(), c.keyboard) << "active player " << c.active;
    }
    input::manualAssignment = false;
}

// Recording only collects. Presenting turns the records into targets and empties the record list,
// and the new targets replace the old: after the first row leaves one, the second row expects two,
// not three.
TEST_F(InputTest, DrawnPromptsBecomeTargetsAtPresent) {
    struct Case {
        TargetRect second;
        int targets;
    };
    const Case cases[] = {
        {{30, 0, 70, 20}, 1},  // overlaps the first A: one target
        {{40, 0, 80, 20}, 2},  // only touches it at x 40: two
        {{100, 0, 140, 20}, 2},
    };
    for (const Case& c : cases) {
        input::recordDrawnPrompt(input::kPadA, {0, 0, 40, 20}, "s.blo", "a_btn.bti", true, nullptr);
        input::recordDrawnPrompt(input::kPadA, c.second, "s.blo", "a_btn.bti", true, nullptr);
        input::promptFramePresented();
        EXPECT_EQ(input::promptTargetCount(), c.targets);
        EXPECT_EQ(input::drawnPromptCount(), 0);
    }
    input::recordDrawnPrompt(input::kPadA, {0, 0, 40, 20}, "s.blo", "a_btn.bti", true, nullptr);
    input::recordDrawnPrompt(input::kPadA, {30, 0, 70, 20}, "s.blo", "a_btn.bti", true, nullptr);
    input::promptFramePresented();
    EXPECT_EQ(input::promptTarget(0).rect.x1, 70);
}

// Paths are cut to file names, and a prompt that is no target keeps its record with a note. A note
// from the caller is kept; without one, an empty rectangle or zero button bits supplies its own,
// even when the caller asked for a target.
TEST_F(InputTest, PromptRecordsNoteWhyTheyAreNoTargetAndStopAtSixteen) {
    input::recordDrawnPrompt(input::kPadB, {0, 0, 0, 10}, "dir/menu.blo", "tex/b_btn.bti", true, nullptr);
    input::recordDrawnPrompt(0, {0, 0, 10, 10}, "menu.blo", "c_btn.bti", true, nullptr);
    input::recordDrawnPrompt(input::kPadB, {0, 0, 10, 10}, "menu.blo", "b_btn.bti", false, "behind the camera");
    EXPECT_STREQ(input::drawnPrompt(0).note, "drawn with no size");
    EXPECT_STREQ(input::drawnPrompt(0).screen, "menu.blo");
    EXPECT_STREQ(input::drawnPrompt(0).texture, "b_btn.bti");
    EXPECT_STREQ(input::drawnPrompt(1).note, "not a button");
    EXPECT_STREQ(input::drawnPrompt(2).note, "behind the camera");
    EXPECT_FALSE(input::drawnPrompt(2).target);
    // These prompts are 20 wide and 50 apart, so none of them merge, and the target count is the
    // capacity of 16 less the three records above.
    for (int i = 3; i < 17; ++i) {
        input::recordDrawnPrompt(input::kPadY, {i * 50, 0, i * 50 + 20, 20}, "m.blo", "y_btn.bti", true, nullptr);
    }
    EXPECT_EQ(input::drawnPromptCount(), input::kDrawnPromptCapacity);
    input::promptFramePresented();
    EXPECT_EQ(input::promptTargetCount(), 13);  // records 3..15; the 17th was dropped
}

TEST_F(InputTest, PromptLogWritesChangedFramesOnly) {
    env_.set("PC_BUTTON_PROMPT_LOG", "1");
    StderrCapture err;
    input::recordDrawnPrompt(input::kPadA, {10, 20, 50, 40}, "scr/title.blo", "a_btn.bti", true, nullptr);
    input::promptFramePresented();
    // Each edge moves by 1, below the threshold of 3, so nothing is written. The frame is still
    // counted, which is why the next entry says frame 2.
    input::recordDrawnPrompt(input::kPadA, {11, 21, 51, 41}, "scr/title.blo", "a_btn.bti", true, nullptr);
    input::promptFramePresented();  // moved by less than 3: not logged again
    input::recordDrawnPrompt(0, {0, 0, 5, 5}, "", "3d_btn.bti", false, "stick glyph: a direction, not a press");
    input::promptFramePresented();
    const std::string log = err.take();
    EXPECT_EQ(log,
              "[button prompt] frame 0: 1 prompt(s) drawn, 1 target(s), pointer not free (level or overlay owns it): "
              "no clicks\n"
              "[button prompt]   title.blo      a_btn.bti    A     rect=(10,20)-(50,40) target=yes\n"
              "[button prompt] frame 2: 1 prompt(s) drawn, 0 target(s), pointer not free (level or overlay owns it): "
              "no clicks\n"
              "[button prompt]   (unnamed)      3d_btn.bti   -     rect=(0,0)-(5,5) target=no: stick glyph: a "
              "direction, not a press\n");
}

bool gOverlayOpen = false;

// The prompt is drawn twice at the same place, so only the new pointer owner can make the second
// present write to the log: the owner is part of what counts as a changed frame.
TEST_F(InputTest, PromptLogSaysNotFreeWhileTheOverlayOrTheRecorderOwnsThePointer) {
    env_.set("PC_BUTTON_PROMPT_LOG", "1");
    input::Services services;
    services.overlayOpen = [] { return gOverlayOpen; };
    input::setServices(services);
    struct Case {
        bool overlay;
        bool deterministic;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        // Both owners are switched off for each row; otherwise the second row would start with the
        // overlay still open from the first and never log a free pointer.
        gOverlayOpen = false;
        ambrel::det::setRunModes(false, false);
        poll();  // outside gameplay the pointer is free for menus
        StderrCapture err;
        input::recordDrawnPrompt(input::kPadA, {10, 20, 50, 40}, "title.blo", "a_btn.bti", true, nullptr);
        input::promptFramePresented();
        gOverlayOpen = c.overlay;
        ambrel::det::setRunModes(c.deterministic, false);
        poll();
        input::recordDrawnPrompt(input::kPadA, {10, 20, 50, 40}, "title.blo", "a_btn.bti", true, nullptr);
        input::promptFramePresented();
        const std::string log = err.take();
        EXPECT_NE(log.find("pointer free for menus\n"), std::string::npos) << log;
        EXPECT_NE(log.find("pointer not free (level or overlay owns it): no clicks\n"), std::string::npos)
            << (c.overlay ? "overlay" : "deterministic") << "\n"
            << log;
    }
    gOverlayOpen = false;
}

// The flag in a sibling marks a button icon. Only the first label is taken in: it lies on the
// prompt's line, 130 - 120 = 10 away, 70 wide and 16 high, so the right edge moves to 200. The
// height stays, as the label lies within it.
TEST(PromptRect, GrowsOverTheLabelOnItsLine) {
    const TargetRect prompt{100, 100, 120, 120};
    struct Case {
        input::PromptSibling sibling;
        TargetRect grown;
    };
    const Case cases[] = {
        {{{130, 102, 200, 118}, false}, {100, 100, 200, 120}},  // label right of it
        {{{125, 150, 200, 170}, false}, prompt},                // another line
        {{{150, 102, 200, 118}, false}, prompt},                // gap 30 > 24
        {{{130, 102, 500, 118}, false}, prompt},                // wider than 320
        {{{130, 102, 200, 118}, true}, prompt},                 // a button icon
        {{{130, 90, 200, 160}, false}, prompt},                 // taller than twice the prompt
    };
    for (const Case& c : cases) {
        const TargetRect got = input::growPromptRect(prompt, &c.sibling, 1);
        EXPECT_EQ(got.x0, c.grown.x0);
        EXPECT_EQ(got.x1, c.grown.x1);
        EXPECT_EQ(got.y0, c.grown.y0);
        EXPECT_EQ(got.y1, c.grown.y1);
    }
    // A chain of labels grows pass by pass; a label nearer to another icon stays with it.
    const input::PromptSibling row[] = {
        {{165, 100, 190, 120}, false}, {{125, 100, 160, 120}, false}, {{260, 100, 280, 120}, true},
        {{282, 100, 300, 120}, false}, {{40, 100, 80, 120}, true},    {{82, 100, 90, 120}, false},
    };
    // In the first pass the label at 165 is 45 away, over the limit of 24, but the one at 125 is 5
    // away and moves the edge to 160. Now 165 is 5 away too, and the edge reaches 190. The far
    // label comes first in the array, so a single sweep would miss it.
    const TargetRect got = input::growPromptRect(prompt, row, 6);
    EXPECT_EQ(got.x0, 100);  // the label at 82..90 is nearer to the icon at 40..80
    EXPECT_EQ(got.x1, 190);
    const input::PromptSibling nearNext[] = {{{165, 100, 190, 120}, false}, {{200, 100, 220, 120}, true}};
    EXPECT_EQ(input::growPromptRect(prompt, nearNext, 2).x1, 120);  // the label belongs to the next icon
}

// The numbers are position and size, not two corners. A quarter of the width 40 is 10: an offset
// of 5 is dropped for the same letter but kept for b, and 11 makes a new place. The list is global
// and this test has no fixture, so it is cleared at both ends.
TEST(PromptLabelPlaces, SkipNearDuplicatesAndEmptySizes) {
    input::clearLabelPlaces();
    input::addPromptTarget('a', 100, 100, 40, 20);
    input::addPromptTarget('a', 105, 105, 40, 20);  // within a quarter width
    input::addPromptTarget('b', 105, 105, 40, 20);
    input::addPromptTarget('a', 111, 100, 40, 20);
    input::addPromptTarget('a', 300, 100, 0, 20);
    EXPECT_EQ(input::labelPlaceCount(), 3);
    for (int i = 0; i < 40; ++i) input::addPromptTarget('x', 50.0f * i, 400, 10, 10);
    EXPECT_EQ(input::labelPlaceCount(), input::kLabelPlaceCapacity);
    input::clearLabelPlaces();
}

// Rectangles that contain the point, edges included, are looked at first, and those within the
// margin only if there are none. Among candidates the nearer centre wins. The result is an index,
// or -1.
TEST(NearestTarget, PrefersContainingRectanglesAndNearerCentres) {
    const TargetRect rects[] = {{0, 0, 10, 10}, {10, 0, 30, 10}, {40, 0, 50, 10}};
    struct Case {
        float x, y;
        int margin;
        int found;
    };
    // At x 10 two rectangles contain the point, with centres 5 and 10 away. At x 37 the third is 3
    // away and the second 7, so margin 4 finds the third and margin 2 finds nothing.
    const Case cases[] = {
        {10, 5, 0, 0},                   // shared edge: centre 5 is nearer than 20
        {37, 5, 4, 2},                   // 3 outside the third: found in the margin pass
        {37, 5, 2, -1},  {31, 5, 4, 1},  // inside none, within the margin of the second (nearer centre than the third)
        {-20, 5, 4, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(input::nearestTarget(c.x, c.y, rects, nullptr, 3, c.margin), c.found) << c.x;
    }
    const TargetRect same[] = {{0, 0, 10, 10}, {0, 0, 10, 10}};
    EXPECT_EQ(input::nearestTarget(5, 5, same, nullptr, 2, 0), 0);  // equal distances: the lower index
    const TargetRect inner[] = {{0, 0, 100, 100}, {101, 0, 111, 10}};
    EXPECT_EQ(input::nearestTarget(100, 5, inner, nullptr, 2, 4), 0);  // containing wins over a nearer centre
    const std::uint8_t enabled[] = {0, 1, 1};
    EXPECT_EQ(input::nearestTarget(5, 5, rects, enabled, 3, 0), -1);
    EXPECT_EQ(input::nearestTarget(5, 5, rects, nullptr, 0, 0), -1);
}

// An empty rectangle is not tighter than a real one, but a real one is tighter than an empty one.
// 5 by 20 and 10 by 10 both cover 100, so area does not settle that row and the narrower shape
// wins; identical shapes are not tighter.
TEST(NearestTarget, TighterRectangles) {
    EXPECT_FALSE(input::isTighterRect({0, 0, 0, 5}, {0, 0, 10, 10}));
    EXPECT_TRUE(input::isTighterRect({0, 0, 5, 5}, {0, 0, 0, 0}));
    EXPECT_TRUE(input::isTighterRect({0, 0, 5, 20}, {0, 0, 10, 10}));
    EXPECT_FALSE(input::isTighterRect({0, 0, 10, 10}, {0, 0, 10, 10}));
}

// The target added before the frame is open leaves no trace: had it taken the first slot, slot 31
// would hold id 30. Ids 32 to 39 exceed the capacity and are dropped.
TEST(TargetFrames, RecordAtMostThirtyTwoItemsWhileOpen) {
    input::TargetFrameRow row;
    input::addFrameTarget(1, {0, 0, 1, 1});  // no frame open
    input::targetFrameOpen(&row);
    for (int i = 0; i < 40; ++i) input::addFrameTarget(i, {i, 0, i + 1, 1});
    input::closeTargetFrame();
    EXPECT_EQ(row.count, input::kFrameTargetCapacity);
    EXPECT_EQ(row.targets[31].id, 31);
}

// Choosing the mode is not enough: it becomes active when gameplay starts, and it is suspended
// while applyCursorMode is on or a controller is attached. With a pad, effectiveControlMode
// reports classic although mouse cursor was chosen.
TEST_F(InputTest, MouseCursorModeNeedsGameplayAndNoController) {
    setMode(input::kControlMouseCursor);
    EXPECT_FALSE(input::mouseCursorModeActive());
    input::applyPointerMode(true);
    EXPECT_TRUE(input::mouseCursorModeActive());
    EXPECT_TRUE(input::relativeModeOn());  // entering gameplay captures the mouse
    EXPECT_EQ(input::effectiveControlMode(), input::kControlMouseCursor);
    input::applyCursorMode(true);
    EXPECT_FALSE(input::mouseCursorModeActive());
    input::applyCursorMode(false);

    pushKey(SDL_SCANCODE_TAB);
    poll();
    EXPECT_FALSE(input::relativeModeOn());
    EXPECT_NE(log_.find("[PC Port] Mouse relative mode: OFF\n"), std::string::npos) << log_;

    attachPad();
    poll();
    EXPECT_FALSE(input::mouseCursorModeActive());
    EXPECT_EQ(input::effectiveControlMode(), input::kControlClassic);
    // Relative mode is already off from the first Tab, so a Tab that still worked would turn it on
    // here.
    pushKey(SDL_SCANCODE_TAB);
    poll();
    EXPECT_FALSE(input::relativeModeOn());  // with a controller Tab does nothing
    char text[input::kPromptLabelSize] = {};
    input::promptLabel('a', text);
    EXPECT_STREQ(text, "A");
}

}  // namespace
