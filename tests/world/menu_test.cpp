// The debug menu driven by a scripted pad: navigation wraps and skips blank lines, value items take
// the options added after them, sub-menus open and go back, and the day manager's menus edit the
// clock, the light count and the colours of its time settings.
#include "game/world/core/menu.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "game/world/actions/ai_perf.h"
#include "game/world/core/day_mgr.h"
#include "game/world/core/day_mgr_menus.h"
#include "game/world/core/world_view.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/world_update_pass.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// At kFrame, 30 frames make half a second, four times the 1/8 s (7.5 frames) a transition takes,
// so settle() ends with the menu at rest.
constexpr int kSettleFrames = 30;  // more than an opening or closing (1/8 s)

// Plays the part of the program's main loop: a test writes the pad through frame(), and whichever
// menu the last update returned receives the next one. Changes of menu therefore need no help from
// the test.
class DebugMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The system comes first because the frame time is then read and replaced through gsys.
        // TearDown goes the other way round and restores the time before it destroys the system.
        system_.emplace();
        savedFrameDt_ = gsys->frameDt;
        gsys->frameDt = kFrame;
    }
    void TearDown() override {
        gsys->frameDt = savedFrameDt_;
        system_.reset();
    }

    // One frame with the given buttons held and released; the running menu follows the answer.
    void frame(std::uint32_t held = 0, std::uint32_t released = 0) {
        pad_.buttons = held;
        pad_.released = released;
        // Pressed repeats the held buttons, so a button held over several frames counts as newly
        // pressed in each of them.
        pad_.pressed = held;
        // doUpdate answers the menu to run next: itself, a sub-menu or parent it hands over to, or
        // null once the menus have ended. After null, further frames change just the pad.
        if (active_ != nullptr) active_ = active_->doUpdate(false);
    }
    void settle() {
        for (int f = 0; f < kSettleFrames; ++f) frame();
    }
    // Opens `menu` as the running menu and waits until it is open.
    void run(Menu& menu) {
        active_ = &menu;
        menu.open();
        settle();
        // A failed ASSERT leaves this helper but not the test that called it, so the test's later
        // checks still run.
        ASSERT_EQ(menu.state, Menu::kOpen);
    }
    // One full button stroke takes two frames: the key is held in the first and reported as
    // released in the second. Held options for the key can therefore run in the first frame,
    // released options in the second.
    void release(std::uint32_t keys) {
        frame(keys, 0);
        frame(0, keys);
    }
    static std::string currentText(const Menu& menu) { return menu.current != nullptr ? menu.current->text : ""; }

    Controller pad_{1};
    Menu* active_ = nullptr;
    std::optional<ScopedTestSystem> system_;
    float savedFrameDt_ = 0.0f;
};

// A target for option delegates. Each test binds a separate counter to each option, so the counts
// tell which option ran.
struct Counter {
    int calls = 0;
    void count(Menu& /*menu*/) { ++calls; }
};

TEST_F(DebugMenuTest, NavigationWrapsAndSkipsBlankLines) {
    Menu menu(&pad_, nullptr, false);
    menu.addItem("first");
    // A null text makes a blank line. It still takes a place in the list and counts towards the
    // five items.
    menu.addItem(nullptr);
    menu.addItem("second");
    MenuItem* greyed = menu.addItem("not selectable");
    // An item with a text is passed over in the same way once it is not selectable.
    greyed->selectable = false;
    menu.addItem("last");
    EXPECT_EQ(menu.itemCount, 5);
    run(menu);
    struct Step {
        std::uint32_t key;
        const char* current;
    };
    // From "first", down passes the blank to "second", and down again passes the unselectable line
    // to "last". The next down wraps to "first", and up from there wraps back to "last". The main
    // stick and the C-stick are mixed because both must move the selection.
    for (const Step& step : {Step{Controller::kStickDown, "second"}, Step{Controller::kCStickDown, "last"},
                             Step{Controller::kStickDown, "first"}, Step{Controller::kStickUp, "last"},
                             Step{Controller::kCStickUp, "second"}}) {
        release(step.key);
        EXPECT_EQ(currentText(menu), step.current);
    }
}

TEST_F(DebugMenuTest, ValueItemsTakeTheOptionsAddedAfterThem) {
    Menu menu(&pad_, nullptr, false);
    Counter first, second;
    MenuItem* one = menu.addValueItem(7, "seven");
    // An option goes to the item added last, so the order of these calls decides the owner. Both
    // items use X here to show that the key reaches the current item's option alone.
    menu.addOption(MenuOption::kReleased, Controller::kX, menuDelegate(&first, &Counter::count));
    MenuItem* two = menu.addValueItem(-3, "minus three");
    menu.addOption(MenuOption::kReleased, Controller::kX, menuDelegate(&second, &Counter::count));
    EXPECT_EQ(menu.current, one);
    EXPECT_EQ(menu.itemCount, 2);
    EXPECT_EQ(one->next, two);
    // The items form a ring through the menu's head, so the last item's next is the head and not
    // null.
    EXPECT_EQ(two->next, &menu.head);
    EXPECT_EQ(one->value, 7);
    EXPECT_EQ(two->value, -3);
    EXPECT_TRUE(two->selectable);
    // The option list is a ring as well: from its head, one step reaches the single option and the
    // second step returns to the head.
    EXPECT_EQ(two->options.next->next, &two->options);  // one option of its own

    run(menu);
    release(Controller::kX);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    release(Controller::kStickDown);
    release(Controller::kX);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(DebugMenuTest, EnterLeaveHeldAndSelectOptionsRunOnTheirEvents) {
    Menu menu(&pad_, nullptr, false);
    Counter entered, left, held, selected, head;
    // Added before any item exists, so this option belongs to the menu's head and serves as the
    // fallback for every line.
    menu.addOption(MenuOption::kReleasedEnd, Controller::kZ, menuDelegate(&head, &Counter::count));
    menu.addItem("item", menuDelegate(&selected, &Counter::count));
    menu.addOption(MenuOption::kEnter, 0, menuDelegate(&entered, &Counter::count));
    menu.addOption(MenuOption::kLeave, 0, menuDelegate(&left, &Counter::count));
    menu.addHeldOption(Controller::kY, menuDelegate(&held, &Counter::count));
    menu.addItem("other");
    run(menu);
    EXPECT_EQ(entered.calls, 1);  // the first open frame enters the current item
    // A held option runs once per frame while its key is down, so three frames give three calls.
    for (int f = 0; f < 3; ++f) frame(Controller::kY);
    EXPECT_EQ(held.calls, 3);
    release(Controller::kA);
    EXPECT_EQ(selected.calls, 1);
    release(Controller::kZ);
    EXPECT_EQ(head.calls, 1);  // the item did not handle Z, so the head's options ran
    release(Controller::kStickDown);
    EXPECT_EQ(left.calls, 1);
    // Moving back up makes "item" current again, which runs its enter option a second time.
    release(Controller::kStickUp);
    EXPECT_EQ(entered.calls, 2);
}

TEST_F(DebugMenuTest, BackInASubMenuReopensItsParentWhenTheClosingEnds) {
    Menu top(&pad_, nullptr, false);
    auto* sub = new Menu(&pad_, nullptr, true);
    // The sub-menu is created with new and handed to top here; the test never deletes it itself.
    top.adopt(sub);
    sub->addOption(MenuOption::kReleasedEnd, Controller::kB, menuDelegate(sub, &Menu::back));
    sub->addItem("inside");
    top.addOption(MenuOption::kReleasedEnd, Controller::kB, menuDelegate(&top, &Menu::back));
    top.addItem("above");
    top.addMenu(sub, "open it");
    EXPECT_EQ(sub->parent, &top);
    run(top);
    release(Controller::kStickDown);
    release(Controller::kA);
    // Both menus are in transition after the choice: top is closing while sub is already opening.
    EXPECT_EQ(top.state, Menu::kClosing);
    EXPECT_EQ(sub->state, Menu::kOpening);
    // The line at index 1 lies one line height down, and half of top's two lines takes the same
    // amount off again, so sub->y equals top.y here.
    EXPECT_EQ(sub->y, top.y + 1 * Menu::kLineHeight - (2 * Menu::kLineHeight) / 2);  // placed on its line
    settle();
    EXPECT_EQ(active_, sub);
    EXPECT_EQ(sub->state, Menu::kOpen);

    frame(Controller::kB, 0);
    frame(0, Controller::kB);
    EXPECT_EQ(sub->state, Menu::kClosing);
    EXPECT_EQ(top.state, Menu::kOpening);  // reopened in the same frame
    EXPECT_EQ(active_, sub);               // the sub-menu runs until its closing ends
    settle();
    EXPECT_EQ(active_, &top);
    EXPECT_EQ(top.state, Menu::kOpen);
    // Reopening keeps the line from which the sub-menu was entered as the current one.
    EXPECT_EQ(currentText(top), "open it");

    frame(Controller::kB, 0);
    frame(0, Controller::kB);
    settle();
    EXPECT_EQ(active_, nullptr);  // a top menu's back ends the menus
}

TEST_F(DebugMenuTest, DayManagerMenuMovesTheClockWithinTheDay) {
    GameFlow& flow = gameflow();
    // The game flow outlives this test, so the two values changed here are put back at its end.
    const float savedTime = flow.timeOfDay;
    const float savedSeconds = flow.secondsPerHour;
    flow.secondsPerHour = 60.0f;
    DayMgr dayMgr(nullptr, &pad_);
    Menu& menu = *dayMgr.menu;
    EXPECT_EQ(menu.x, 320);
    EXPECT_EQ(menu.y, 330);
    EXPECT_TRUE(menu.leftAligned);
    EXPECT_EQ(menu.itemCount, 10);  // no map manager: no blur item
    run(menu);
    EXPECT_EQ(currentText(menu), "Light Count 2");
    release(Controller::kY);
    release(Controller::kY);
    release(Controller::kY);
    // Three strokes from 2 go 1, 0, 0: the count stops at zero instead of turning negative.
    EXPECT_EQ(dayMgr.lightCount, 0);
    for (int i = 0; i < 9; ++i) release(Controller::kX);
    // Nine strokes from 0 would give 9, but the count stops at 7.
    EXPECT_EQ(dayMgr.lightCount, 7);
    EXPECT_EQ(currentText(menu), "Light Count 7");

    release(Controller::kStickDown);
    flow.setClockTime(23.98f);
    frame(Controller::kX);
    EXPECT_FLOAT_EQ(flow.timeOfDay, 23.99f);
    EXPECT_EQ(flow.hour, 23);
    frame(Controller::kX);
    // The clock stops at 23.99 and does not wrap past midnight, so the hour stays 23 and the day
    // is not left.
    EXPECT_FLOAT_EQ(flow.timeOfDay, 23.99f);
    flow.setClockTime(0.03f);
    frame(Controller::kY);
    // One held frame takes 0.03 down to exactly 0, the lower stop, and not to a negative time.
    EXPECT_FLOAT_EQ(flow.timeOfDay, 0.0f);
    EXPECT_EQ(currentText(menu), "Time :  0.0");

    flow.timeOfDay = savedTime;
    flow.secondsPerHour = savedSeconds;
}

TEST_F(DebugMenuTest, DaySettingMenusEditTheSettingInPlace) {
    DayMgr dayMgr(nullptr, &pad_);
    run(*dayMgr.menu);
    // Down past the clock and the dump to "morning", then into its ambient colour's red.
    for (int i = 0; i < 3; ++i) release(Controller::kStickDown);
    EXPECT_EQ(currentText(*dayMgr.menu), "morning :  8.0");
    release(Controller::kA);
    settle();
    // Guards the checks below: the choice must have made the setting's own menu the running one.
    ASSERT_NE(active_, dayMgr.menu);
    EXPECT_EQ(currentText(*active_), "ambient colour");
    release(Controller::kA);
    settle();
    EXPECT_EQ(currentText(*active_), "R = 48");
    // Colour values move by one for each held frame, not for each stroke: 48 becomes 51 after
    // three frames, and one frame of Y makes it 50.
    for (int f = 0; f < 3; ++f) frame(Controller::kX);
    EXPECT_EQ(dayMgr.settings[DayMgr::kMorning].ambient.r, 51);
    EXPECT_EQ(currentText(*active_), "R = 51");
    frame(Controller::kY);
    EXPECT_EQ(dayMgr.settings[DayMgr::kMorning].ambient.r, 50);
    // The day setting's red is also 48, so an edit that reached the wrong or a shared setting
    // would show up here.
    EXPECT_EQ(dayMgr.settings[DayMgr::kDay].ambient.r, 48);
}

TEST_F(DebugMenuTest, LightMenuRebuildsForTheSpotKind) {
    Light light;
    light.kind = Light::kParallel;
    std::int32_t attach = 0;
    // The menu is given pointers to the light and the attach value, so its choices are read back
    // from these two locals.
    LightMenu menu(&pad_, nullptr, &light, &attach);
    EXPECT_EQ(menu.itemCount, 3);  // kind, blank, colour
    run(menu);
    EXPECT_EQ(currentText(menu), "PARALLEL");
    release(Controller::kA);
    EXPECT_EQ(light.kind, Light::kSpot);
    settle();
    EXPECT_EQ(menu.itemCount, 7);  // kind, blank, attach, fov, position, direction, colour
    EXPECT_EQ(currentText(menu), "SPOT");
    release(Controller::kStickDown);
    release(Controller::kA);
    EXPECT_EQ(attach, DayMgr::kAttachToNavi);
    settle();
    // Two steps from the kind line pass attach and land on fov. The choice of attach has thus put
    // the current line back at the top.
    release(Controller::kStickDown);
    release(Controller::kStickDown);
    EXPECT_EQ(currentText(menu), "Fov = 45.00");
    frame(Controller::kX);
    EXPECT_FLOAT_EQ(light.spotAngle, 46.0f);
    EXPECT_EQ(currentText(menu), "Fov = 46.00");
}

// The rectangles and texts a menu draws, with their colours.
class MenuRecorder : public HeadlessGraphics {
public:
    // Holds copies of the colours in force at the moment of the call, because the menu changes
    // them between one shape and the next.
    struct Rect {
        RectArea area;
        Colour primary;
        Colour secondary;
        bool outline;
    };
    struct Text {
        int x, y;
        std::string text;
        Colour colour;
    };
    void setPrimaryColour(const Colour& colour, bool alsoSecondary) override {
        primary = colour;
        if (alsoSecondary) secondary = colour;
    }
    Colour setSecondaryColour(const Colour& colour) override {
        secondary = colour;
        return colour;
    }
    void fillRect(const RectArea& area) override { rects.push_back({area, primary, secondary, false}); }
    void drawRectOutline(const RectArea& area) override { rects.push_back({area, primary, secondary, true}); }
    int printAt(Font* /*font*/, const Vector3f* /*offset*/, int x, int y, const char* format, ...) override {
        va_list args;
        va_start(args, format);
        // A text of more than 63 characters is cut to fit, and the returned length is that of the
        // cut text.
        char text[64];
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        texts.push_back({x, y, text, primary});
        return int(std::strlen(text));
    }

    Colour primary{}, secondary{};
    std::vector<Rect> rects;
    std::vector<Text> texts;
};

TEST_F(DebugMenuTest, DrawingPlacesTheBoxAndLinesAroundTheCentre) {
    Menu menu(&pad_, nullptr, false);
    menu.addItem("one");
    menu.addItem("two")->greyed = true;
    menu.addItem("three");
    run(menu);
    MenuRecorder gfx;
    menu.draw(gfx, 1.0f);
    // The fill must come first and its outline second, since the checks below pick them by index.
    ASSERT_GE(gfx.rects.size(), 3u);
    // Three lines: the box from y - 7n - 11 to y + 7n + 17, 16 to either side without a font.
    const MenuRecorder::Rect& box = gfx.rects[0];
    EXPECT_FALSE(box.outline);
    EXPECT_EQ(box.area.x1, 160 - 16);
    EXPECT_EQ(box.area.x2, 160 + 16);
    // With n = 3 the half height is 7 * 3 = 21, so around the centre (160, 120) the box runs from
    // y = 88 to y = 158.
    EXPECT_EQ(box.area.y1, 120 - 21 - 11);
    EXPECT_EQ(box.area.y2, 120 + 21 + 17);
    EXPECT_EQ(box.primary.b, 128);
    EXPECT_EQ(box.primary.a, 192);
    EXPECT_EQ(box.secondary.a, 64);
    EXPECT_TRUE(gfx.rects[1].outline);
    EXPECT_EQ(gfx.rects[1].primary.b, 192);
    ASSERT_EQ(gfx.texts.size(), 3u);
    EXPECT_EQ(gfx.texts[0].y, 120 - 21);
    EXPECT_EQ(gfx.texts[1].y, 120 - 21 + 14);
    // The pulse makes the exact brightness depend on the moment, so the check is that red equals
    // blue.
    EXPECT_EQ(gfx.texts[0].colour.r, gfx.texts[0].colour.b);  // the current line pulses in grey
    EXPECT_EQ(gfx.texts[1].colour.r, 128);                    // greyed
    EXPECT_EQ(gfx.texts[2].colour.b, 128);                    // plain
    EXPECT_EQ(gfx.texts[2].colour.a, 192);                    // colour A's alpha

    // Half open: only the box, at half size and half alpha.
    menu.state = Menu::kOpening;
    // State and fraction are set by hand and no frame follows, so the drawing sees exactly one
    // half.
    menu.openFraction = 0.5f;
    gfx.rects.clear();
    gfx.texts.clear();
    menu.draw(gfx, 1.0f);
    EXPECT_TRUE(gfx.texts.empty());
    ASSERT_FALSE(gfx.rects.empty());
    // The open box is 32 wide, so half of it is 16; the alpha of 192 likewise halves to 96.
    EXPECT_EQ(gfx.rects[0].area.x2 - gfx.rects[0].area.x1, 16);
    EXPECT_EQ(gfx.rects[0].primary.a, 96);
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

// With a map manager the day manager's menu gains the blur item, and each refresh hands the map
// its sun offset.
TEST_F(DebugMenuTest, AMapManagerAddsTheBlurItemAndTakesTheSunOffset) {
    // The cast gives the null pointer a type, which settles the constructor that is called.
    MapMgr map(static_cast<Controller*>(nullptr));
    DayMgr dayMgr(&map, &pad_);
    EXPECT_EQ(dayMgr.menu->itemCount, 11);
    run(*dayMgr.menu);
    release(Controller::kStickUp);  // wraps to the last item
    EXPECT_EQ(currentText(*dayMgr.menu), "Blur = 0");
    frame(Controller::kY);
    // Blur is already 0, so Y leaves it there; the three frames of X then count up from zero.
    EXPECT_EQ(map.blur, 0);
    for (int f = 0; f < 3; ++f) frame(Controller::kX);
    EXPECT_EQ(map.blur, 3);
    EXPECT_EQ(currentText(*dayMgr.menu), "Blur = 3");

    HeadlessGraphics gfx;
    dayMgr.refresh(gfx, 12.0f);  // the sun overhead
    EXPECT_NEAR(map.sunOffset.x, dayMgr.sunPosition.x / 20.0f, 1e-4f);
    // The map's offset is the sun's position scaled down, by 20 across and by 5 in height: 2500 /
    // 5 = 500 at noon.
    EXPECT_NEAR(map.sunOffset.y, 2500.0f / 5.0f, 0.01f);
    EXPECT_NEAR(map.sunOffset.z, 0.0f, 1e-4f);
}

}  // namespace
// The AI-performance page: each item in its place, selecting flips (or cycles) its switch and its
// text, the opt level moves on X and Y within 0..3.
TEST_F(DebugMenuTest, PerformanceSwitchesFlipWithTheirTexts) {
    worldpass::optLevel = worldpass::kStartOptLevel;  // an earlier day in this process may have lowered it
    Menu menu(&pad_, nullptr, false);
    AIPerf::addMenuOptions(menu);
    EXPECT_EQ(menu.itemCount, 17);
    run(menu);
    constexpr std::uint32_t kA = Controller::kA, kX = Controller::kX, kY = Controller::kY;
    constexpr std::uint32_t kNext = Controller::kStickDown;
    struct Step {
        std::uint32_t key;
        const char* text;  // the current item's text after the key
    };
    // The texts are compared letter for letter, and some labels are spelled differently once their
    // item has been used: "Vardo Debug [off]" comes back as "VardoDebug [off]", and "UFO LEVEL 0"
    // becomes "UFO Level 0". The final step down wraps from the seventeenth item to the first.
    const Step steps[] = {
        {0, "Bridge Opt [on]"},
        {kA, "Bridge Opt [off]"},
        {kA, "Bridge Opt [on]"},
        {kNext, "Route Debug [off]"},
        {kA, "Route Debug [on]"},
        {kNext, "Opt Level 2"},
        {kY, "Opt Level 1"},
        {kY, "Opt Level 0"},
        {kY, "Opt Level 0"},
        {kX, "Opt Level 1"},
        {kX, "Opt Level 2"},
        {kX, "Opt Level 3"},
        {kX, "Opt Level 3"},
        {kY, "Opt Level 2"},
        {kNext, "[use Coll Sort]"},
        {kA, "[ignore Coll Sort]"},
        {kNext, "Vardo Debug [off]"},
        {kA, "Vardo Debug [on]"},
        {kA, "VardoDebug [off]"},
        {kNext, "Sound Debug [off]"},
        {kA, "Sound Debug [on]"},
        {kNext, "Game Mode"},
        {kA, "Generator Mode"},
        {kA, "Game Mode"},
        {kNext, "stop"},
        {kA, "no stop"},
        {kA, "slip"},
        {kA, "stop"},
        {kA, "no stop"},
        {kNext, "LOD [on]"},
        {kA, "LOD [off]"},
        {kNext, "Colls [off]"},
        {kA, "Colls [on]"},
        {kNext, "ASYNC [on]"},
        {kA, "ASYNC [off]"},
        {kNext, "Ins [Fast]"},
        {kA, "Ins [Slow]"},
        {kNext, "UFO LEVEL 0"},
        {kY, "UFO Level 0"},
        {kNext, "Flower Budls"},
        {kNext, "Break sluice"},
        {kNext, "COLLECT BUDLS"},
        {kNext, "FULLFILL BUDL"},
        {kA, "FULLFILL BUDL"},
        {kNext, "Bridge Opt [on]"},
    };
    int index = 0;
    for (const Step& step : steps) {
        // Key 0 marks the opening row, which checks the text before anything is pressed.
        if (step.key != 0) release(step.key);
        EXPECT_EQ(currentText(menu), step.text) << "step " << index;
        ++index;
    }
    release(Controller::kB);
    EXPECT_NE(menu.state, Menu::kOpen) << "B anywhere on the page goes back";
    EXPECT_EQ(worldpass::optLevel, 2);
    EXPECT_FALSE(worldview::generatorMode);
    EXPECT_EQ(worldpass::fastInsert, 0);
    // Four choices on a cycle of three (stop, no stop, slip) end one past the start, at no stop.
    EXPECT_EQ(AIPerf::stopOption, AIPerf::kNoStop);
    EXPECT_TRUE(AIPerf::routeDebug && AIPerf::soundDebug && AIPerf::collisionDebug && AIPerf::bridgeOpt);
    EXPECT_FALSE(AIPerf::collSort || AIPerf::vardoDebug || AIPerf::lod || AIPerf::asyncRoutes);
    // These switches are shared by the whole process, so the ones left flipped go back to their
    // starting values. Bridge Opt, Vardo Debug and the game mode were flipped twice and the opt
    // level ended at 2 again, so they need nothing.
    worldpass::fastInsert = 1;
    AIPerf::stopOption = AIPerf::kStop;
    AIPerf::routeDebug = AIPerf::soundDebug = AIPerf::collisionDebug = false;
    AIPerf::collSort = AIPerf::lod = AIPerf::asyncRoutes = true;
}

}  // namespace ambrel::test
