// The speedrun overlay drawn on a recording painter: the differences' text, which lines and boxes
// each state of the run shows, where and in which colours, and the scale with the screen height.
#include "game/port/overlay/speedrun_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/port/card/memory_card_folders.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_records.h"
#include "game/port/speedrun_timer.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::ui {
// It has to stand in the namespace of Rgba: the comparison inside EXPECT_EQ is looked up through
// the argument's namespace and would not find one declared among the tests.
bool operator==(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace ambrel::ui

namespace ambrel::speedrun {
namespace {

// The colours are written out here and not taken from the overlay, so a changed colour there fails
// a test. The two timing colours are the pair passed for the running timer's text.
constexpr ui::Rgba kText{225, 240, 255, 230};
constexpr ui::Rgba kKeyDown{255, 170, 30, 230};
constexpr ui::Rgba kGold{255, 205, 60, 255};
constexpr ui::Rgba kRed{255, 95, 85, 255};
constexpr ui::Rgba kGreen{80, 225, 110, 255};
constexpr ui::Rgba kPanel{8, 12, 22, 120};
constexpr ui::Rgba kTiming{225, 255, 255, 255}, kTimingSecond{170, 225, 235, 255};

// The right and bottom edges are exclusive: a piece one row high runs from y 24 to 25.
struct Box {
    int x0, y0, x1, y1;
    ui::Rgba colour;
};
// The text is copied, since the painter just gets a pointer that need not outlast the call. w and
// h are the size of one glyph, not of the whole text.
struct Text {
    int x, y;
    std::string text;
    ui::Rgba colour, second;
    bool shadow;
    int w, h;
};

// A text's place and glyph size.
using Where = std::array<int, 4>;
Where where(const Text& t) { return {t.x, t.y, t.w, t.h}; }

// Every glyph is as wide as the glyph width.
class Recorder final : public ui::Painter {
public:
    void fillPixels(int x0, int y0, int x1, int y1, ui::Rgba colour) override {
        boxes.push_back({x0, y0, x1, y1, colour});
    }
    void text(int x, int y, const char* s, ui::Rgba colour, ui::Rgba second, bool shadow, int w, int h) override {
        texts.push_back({x, y, s, colour, second, shadow, w, h});
    }
    // A fixed width per character lets the tests work out right-aligned positions by hand: eight
    // characters at width 7 take 56 pixels.
    int textWidth(const char* s, int w) override { return static_cast<int>(std::strlen(s)) * w; }

    // Returns the first match in drawing order, or null. The pointer leads into texts, so the
    // Recorder has to be kept in a variable for as long as the result is read; on a temporary one
    // the result can just be compared with null.
    const Text* find(const std::string& s) const {
        for (const Text& t : texts) {
            if (t.text == s) return &t;
        }
        return nullptr;
    }
    // The straight middle piece of a rounded box, or the box itself when it has no rounding.
    bool hasBox(int x0, int y0, int x1, int y1, ui::Rgba colour) const {
        // Corners and colour must match exactly. A rounded box is painted in several pieces, so a
        // test asks for the piece between its corners, whose top and bottom lie inside the full
        // box by the radius.
        return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
            return b.x0 == x0 && b.y0 == y0 && b.x1 == x1 && b.y1 == y1 && b.colour == colour;
        });
    }
    std::vector<Box> boxes;
    std::vector<Text> texts;
};

// The run clock's counter.
std::uint64_t ticksPerSecond() { return SDL_GetPerformanceFrequency(); }

class SpeedrunOverlayTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        // Set before the save folder is reset, so that the records these tests fill are looked for
        // in the temporary directory.
        env_.set("AMBREL_SAVE_DIR", path("save"));
        card::resetSaveFolderForTests();
        setCategory(0);
        setActive(true);
        frame_.settings.splitsShown = 10;
    }
    void TearDown() override {
        // Mode, category, practice day and records are shared by the whole process and would
        // otherwise reach the next test. The base class comes last because the temporary directory
        // is its own.
        setActive(false);
        setCategory(0);
        setPracticeDay(0);
        resetRecordsForTests();
        card::resetSaveFolderForTests();
        test::TempDirTest::TearDown();
    }
    static void startRunning() {
        runState().running = true;
        // The clock really runs from here, so the timer's digits differ from draw to draw. Tests
        // that start a run this way avoid comparing them.
        runState().startCounter = SDL_GetPerformanceCounter();
    }
    // A finished run of `ms`.
    static void finish(std::uint64_t ms) {
        RunState& run = runState();
        run.finished = true;
        run.startCounter = 1000;
        // Start and stop are fixed counters, so the time does not depend on how fast the test
        // runs. Multiplying before dividing keeps precision: at 10000000 ticks per second, 30000
        // ms become 300000000 ticks.
        run.stopCounter = 1000 + ms * ticksPerSecond() / 1000;
    }
    static void addSplits(std::initializer_list<std::pair<const char*, std::uint64_t>> splits) {
        RunState& run = runState();
        for (const auto& [name, ms] : splits) {
            // strncpy writes no terminator when the name fills the space, so the last byte of the
            // slot has to be zero already. The count goes up on the next line, after both fields
            // of the slot are written. The times are totals since the start of the run, not
            // segments.
            std::strncpy(run.splits[run.splitCount].name, name, kSplitNameSize - 1);
            run.splits[run.splitCount++].ms = ms;
        }
    }
    static SpeedrunRecords& records() {
        // The records are read once before they are handed out for changes, so that loading comes
        // before the values a test puts in.
        readRecords();
        return recordsForUpdate();
    }
    Recorder draw() {
        // Each draw gets an empty recorder, so nothing painted earlier is found again. frame_
        // stays as it is between draws, and tests change one field at a time.
        Recorder r;
        drawOverlay(r, frame_);
        return r;
    }
    test::ScopedEnv env_;
    OverlayFrame frame_;
};

TEST(SpeedrunOverlayTexts, DeltasAndTimesKeepSignsTruncateAndGrowUnits) {
    // Tenths are cut, not rounded: 1250 gives +1.2. The sign comes from the value before cutting,
    // so -99 is -0.0. Minutes never turn into hours: 3723456 ms are 62 min 3.4 s.
    const struct {
        std::int64_t ms;
        const char* text;
    } deltas[] = {
        {1250, "+1.2"},         {-61300, "-1:01.3"}, {0, "+0.0"},        {-99, "-0.0"},
        {100, "+0.1"},          {59999, "+59.9"},    {60000, "+1:00.0"}, {-3723456, "-62:03.4"},
        {7200000, "+120:00.0"}, {-1, "-0.0"},
    };
    for (const auto& c : deltas) EXPECT_EQ(formatDelta(c.ms), c.text) << c.ms;
    // This value has no positive counterpart in 64 bits, so a plain negation would overflow.
    EXPECT_EQ(formatDelta(INT64_MIN).substr(0, 1), "-") << "the most negative value has a magnitude too";
    const struct {
        std::uint64_t ms;
        // Unlike the differences, these keep milliseconds and do change to hours: 3599999 is the
        // last value without them.
        const char* text;
    } times[] = {{0, "0:00.000"}, {62345, "1:02.345"}, {3599999, "59:59.999"}, {3723004, "1:02:03.004"}};
    for (const auto& c : times) EXPECT_EQ(overlayTimeText(c.ms), c.text) << c.ms;
}

TEST_F(SpeedrunOverlayTest, AnIdleRunAndAWaitingChallengeShowNothingAndAWaitingFivePartsRunItsHint) {
    // The mode is on, but the run is neither armed nor running.
    EXPECT_TRUE(draw().boxes.empty()) << "idle";
    setCategory(3);
    runState().armed = true;
    Recorder challenge = draw();
    EXPECT_TRUE(challenge.boxes.empty() && challenge.texts.empty());
    setCategory(2);
    Recorder waiting = draw();
    const Text* hint = waiting.find("Timer starts entering Forest of Hope on Day 2");
    ASSERT_NE(hint, nullptr);
    // Left edge 14 and top 46, the line right below the timer panel, in glyphs of 8 by 12.
    EXPECT_EQ(where(*hint), (Where{14, 46, 8, 12}));
    EXPECT_TRUE(hint->shadow);
    EXPECT_EQ(hint->colour, kText);
    EXPECT_NE(waiting.find("0:00.000"), nullptr) << "the timer panel stands at zero above it";
}

// 1.25 s behind the best: red plus 1.2; 61.3 s ahead: green minus 1:01.3; behind in total but with
// a segment under the best segment of its name: gold.
TEST_F(SpeedrunOverlayTest, SplitsShowTheirTimesAndDifferencesRightAlignedInTheirColours) {
    SpeedrunRecords& r = records();
    r.valid = true;
    r.pbMs = 200000;
    r.pbSplits = {{"Forest 1", 10000}, {"Forest 2", 81300}, {"Forest 3", 90000}};
    r.best = {{"Forest 2", 8000}, {"Forest 3", 80000}};
    startRunning();
    // Forest 1 is 11250 - 10000 = 1250 behind. Forest 2 is 20000 - 81300 = 61300 ahead, and its
    // segment of 8750 does not beat 8000. Forest 3 is 5000 behind, but its segment of 95000 -
    // 20000 = 75000 is under 80000, and gold wins over red.
    addSplits({{"Forest 1", 11250}, {"Forest 2", 20000}, {"Forest 3", 95000}});
    frame_.settings.on = true;
    frame_.connected = true;
    const Recorder drawn = draw();

    ASSERT_FALSE(drawn.texts.empty());
    const Text& timer = drawn.texts.front();
    EXPECT_EQ(where(timer), (Where{18, 13, 14, 21}));
    EXPECT_TRUE(timer.shadow && timer.colour == kTiming && timer.second == kTimingSecond);
    // Taken from the drawn text because the clock is running. The text starts at 18, ten pixels
    // inside the panel, and the same margin follows it: eight characters end the panel at 8 + 112
    // + 20 = 140.
    const int panelRight = 8 + static_cast<int>(timer.text.size()) * 14 + 20;
    // The whole panel reaches from 8 to 41, eight pixels beyond this piece at the top and bottom.
    EXPECT_TRUE(drawn.hasBox(8, 16, panelRight, 33, kPanel)) << "the timer panel, rounded by 8";
    const int dot = static_cast<int>(timer.text.size()) * 14 + 32;
    EXPECT_TRUE(drawn.hasBox(dot + 1, 24, dot + 7, 25, kGreen)) << "the connection dot's widest row";
    // Three rows of 15 and a margin of 8 give a height of 53, from 46 to 99. The corners are
    // rounded by 6, which leaves 52 to 93.
    EXPECT_TRUE(drawn.hasBox(8, 52, 238, 93, kPanel)) << "the list's panel of three rows at 46";

    const struct {
        const char* delta;
        const char* time;
        ui::Rgba colour;
        int row;
    } rows[] = {{"+1.2", "0:11.250", kRed, 0}, {"-1:01.3", "0:20.000", kGreen, 1}, {"+5.0", "1:35.000", kGold, 2}};
    for (const auto& c : rows) {
        const int y = 46 + 4 + 15 * c.row;
        const Text* time = drawn.find(c.time);
        ASSERT_NE(time, nullptr) << c.time;
        // The times end at x 230. 0:11.250 is 56 wide and starts at 174; +1.2 is 28 wide and ends
        // 8 before it, so it starts at 138.
        EXPECT_EQ(time->x, 230 - static_cast<int>(std::strlen(c.time)) * 7);
        EXPECT_EQ(time->y, y);
        const Text* delta = drawn.find(c.delta);
        ASSERT_NE(delta, nullptr) << c.delta;
        EXPECT_EQ(delta->x, time->x - 8 - static_cast<int>(std::strlen(c.delta)) * 7) << c.delta;
        EXPECT_EQ(delta->y, y);
        EXPECT_EQ(delta->colour, c.colour) << c.delta;
    }
    const Text* name = drawn.find("Forest 2");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(where(*name), (Where{16, 65, 7, 11}));
    // The keyboard below the list: its panel at base + 6 - 4, base = 46 + 53 + 6.
    EXPECT_TRUE(drawn.hasBox(10, 111, 283, 175, kPanel));
}

TEST_F(SpeedrunOverlayTest, TheLatestSplitsFillTheListAndTheHiddenClockHidesPanelAndList) {
    startRunning();
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "Split " + std::to_string(i);
        // addSplits() copies the name into the run, so the string may go at the end of each pass.
        addSplits({{name.c_str(), static_cast<std::uint64_t>(i) * 1000}});
    }
    frame_.settings.splitsShown = 5;
    Recorder five = draw();
    EXPECT_EQ(five.find("Split 7"), nullptr);
    for (int i = 8; i <= 12; ++i) {
        const Text* row = five.find("Split " + std::to_string(i));
        ASSERT_NE(row, nullptr) << i;
        // The oldest of the five shown is on top: Split 8 at y 50, Split 12 at y 110.
        EXPECT_EQ(row->y, 46 + 4 + 15 * (i - 8));
    }

    // Hiding takes three things at once: the setting, the connection switched on, and a connection
    // that stands. The first draw lacks the last of them.
    frame_.settings.on = true;
    frame_.settings.hideClock = true;
    Recorder notConnected = draw();
    EXPECT_NE(notConnected.find("Split 12"), nullptr) << "hidden only while the splits timer shows it";
    frame_.connected = true;
    Recorder hidden = draw();
    EXPECT_EQ(hidden.find("Split 12"), nullptr);
    // The width assumes eight characters such as 0:00.000, which holds for the first ten minutes
    // of a run.
    EXPECT_FALSE(hidden.hasBox(8, 16, 8 + 8 * 14 + 20, 33, kPanel));
    EXPECT_TRUE(hidden.hasBox(10, 8 + 6, 283, 8 + 6 + 64, kPanel)) << "the keyboard moves up to 8";
    // Practice overrides the hidden clock, although the connection and the setting are unchanged.
    runState().practice = true;
    setPracticeDay(3);
    Recorder practice = draw();
    ASSERT_FALSE(practice.texts.empty());
    EXPECT_EQ(practice.texts.front().x, 18) << "a practice run keeps its timer panel";
    EXPECT_TRUE(practice.hasBox(8, 16, 8 + 8 * 14 + 20, 33, kPanel));
    const Text* day = practice.find("Practice - Day 3");
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->y, 46);
    EXPECT_EQ(practice.find("Split 12"), nullptr) << "no list in practice";
}

TEST_F(SpeedrunOverlayTest, AFinishedRunSaysHowItEndedAboveItsSplits) {
    SpeedrunRecords& r = records();
    r.valid = true;
    r.pbMs = 59900;
    // The three rows are in order of precedence: a run over the limit says so even when newPB is
    // set, and the difference to the best is shown when neither flag is.
    const struct {
        bool overLimit, newPB;
        const char* line;
        ui::Rgba colour;
    } cases[] = {{true, true, "Over the sprout limit", kRed},
                 {false, true, "New Personal Best!", kGold},
                 {false, false, "PB +0.1", kRed}};
    // 100 ms more than the best of 59900, which gives the PB +0.1 of the last row.
    finish(60000);
    addSplits({{"Impact Site 1", 60000}});
    for (const auto& c : cases) {
        runState().overLimit = c.overLimit;
        runState().newPB = c.newPB;
        const Recorder drawn = draw();
        const Text* line = drawn.find(c.line);
        ASSERT_NE(line, nullptr) << c.line;
        EXPECT_EQ(line->x, 14);
        EXPECT_EQ(line->y, 46);
        EXPECT_EQ(line->colour, c.colour) << c.line;
        const Text* timer = drawn.find("1:00.000");
        ASSERT_NE(timer, nullptr);
        // A finished run swaps the timer's two colours for this pair.
        EXPECT_TRUE((timer->colour == ui::Rgba{255, 225, 70, 255}) && (timer->second == ui::Rgba{255, 135, 0, 255}));
        const Text* split = drawn.find("Impact Site 1");
        ASSERT_NE(split, nullptr);
        // The line about the ending takes 20 pixels, which moves the list from 46 to 66.
        EXPECT_EQ(split->y, 66 + 4) << "the list starts on the next line";
    }
}

// A practice day's time against the personal best's segment of that day.
TEST_F(SpeedrunOverlayTest, APracticeDayComparesItsTimeWithTheBestRunsSegment) {
    runState().practice = true;
    // Run time and split are both 30000, so the day counts as one segment from zero.
    finish(30000);
    addSplits({{"Forest of Hope 1", 30000}});
    setPracticeDay(2);
    const Recorder none = draw();
    const Text* noBest = none.find("0:30.000  (no PB for this day)");
    ASSERT_NE(noBest, nullptr);
    EXPECT_EQ(noBest->y, 66);
    EXPECT_EQ(noBest->colour, kText);

    SpeedrunRecords& r = records();
    r.valid = true;
    // The best run's segment for day 2 is 131000 - 100000 = 31000, so 30000 is one second ahead.
    r.pbSplits = {{"Impact Site 1", 100000}, {"Forest of Hope 1", 131000}};
    // The text stays the same and the stored best segment decides the colour: 30000 beats 30500
    // and is gold, does not beat 29000 and stays green. With no stored segment there is no gold
    // either.
    const struct {
        std::vector<Split> best;
        const char* line;
        ui::Rgba colour;
    } cases[] = {{{}, "0:30.000  PB -1.0", kGreen},
                 {{{"Forest of Hope 1", 30500}}, "0:30.000  PB -1.0", kGold},
                 {{{"Forest of Hope 1", 29000}}, "0:30.000  PB -1.0", kGreen}};
    for (const auto& c : cases) {
        // r refers to the live records, so the next draw sees the change without a save.
        r.best = c.best;
        const Recorder drawn = draw();
        const Text* line = drawn.find(c.line);
        ASSERT_NE(line, nullptr) << c.line;
        EXPECT_EQ(line->colour, c.colour);
    }
    // The segment shrinks to 29000, which puts the same 30000 one second behind.
    r.pbSplits[1].ms = 129000;
    r.best.clear();
    const Recorder behind = draw();
    ASSERT_NE(behind.find("0:30.000  PB +1.0"), nullptr);
    EXPECT_EQ(behind.find("0:30.000  PB +1.0")->colour, kRed);
}

TEST_F(SpeedrunOverlayTest, TheResetBarFillsWithTheHoldAndTheDebugReminderSitsAtTheBottom) {
    startRunning();
    // The bar is 120 wide from x 8 and full after 1000 ms: 500 fills 60 and ends at 68, and 1500
    // is held at the full width.
    const struct {
        std::int64_t held;
        int fillRight;
    } holds[] = {{0, 8}, {500, 68}, {1500, 128}};
    for (const auto& c : holds) {
        frame_.resetHeldMs = c.held;
        const Recorder drawn = draw();
        EXPECT_TRUE(drawn.hasBox(8, 52, 128, 54, kPanel)) << c.held;
        // At 0 the fill has no width, so there is no box to look for.
        if (c.fillRight > 8) {
            EXPECT_TRUE(drawn.hasBox(8, 52, c.fillRight, 54, kKeyDown)) << c.held;
        }
        const Text* reset = drawn.find("Reset");
        ASSERT_NE(reset, nullptr);
        EXPECT_EQ(where(*reset), (Where{14, 47, 7, 11}));
        EXPECT_TRUE(drawn.hasBox(10, 72, 283, 136, kPanel)) << "the keyboard 20 lower";
    }
    // A negative time means that reset is not held. Zero already shows the empty bar.
    frame_.resetHeldMs = -1;
    EXPECT_EQ(draw().find("Reset"), nullptr);

    EXPECT_EQ(draw().find("TEST  F6 day end  F7 part  F8 Safe  F9 stage 200  F10 +10 sprouts  F11 skip tutorial"),
              nullptr);
    frame_.debugReminder = true;
    const Recorder debug = draw();
    const Text* reminder =
        debug.find("TEST  F6 day end  F7 part  F8 Safe  F9 stage 200  F10 +10 sprouts  F11 skip tutorial");
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(where(*reminder), (Where{14, 455, 6, 11}));
    EXPECT_EQ(reminder->colour, kGold);
    EXPECT_TRUE(debug.hasBox(8, 458, 548, 464, kPanel));
}

TEST_F(SpeedrunOverlayTest, LowBudletRunsCountTheirSproutsRedOverFifty) {
    setCategory(1);
    startRunning();
    // Fifty itself is still within the limit; 51 is the first count in red.
    for (const auto& [sprouts, colour] : {std::pair{50, kText}, std::pair{51, kRed}}) {
        runState().sprouts = sprouts;
        const std::string line = "Sprouts " + std::to_string(sprouts) + " / 50";
        const Recorder drawn = draw();
        const Text* shown = drawn.find(line);
        ASSERT_NE(shown, nullptr) << line;
        EXPECT_EQ(shown->y, 46);
        EXPECT_EQ(shown->colour, colour);
        EXPECT_TRUE(drawn.hasBox(10, 72, 283, 136, kPanel)) << "the keyboard below the line";
    }
}

TEST_F(SpeedrunOverlayTest, TwiceTheHeightDoublesEverySizeAndPosition) {
    setCategory(2);
    runState().armed = true;
    // Positions elsewhere are for the frame's default height; this one is twice that, so the
    // numbers below are the doubled ones.
    frame_.screenHeight = 960;
    const Recorder drawn = draw();
    ASSERT_FALSE(drawn.texts.empty());
    const Text& timer = drawn.texts.front();
    EXPECT_EQ(where(timer), (Where{36, 26, 28, 42}));
    // An armed run stands at 0:00.000, so the width is fixed: 16 + 224 + 40 = 280, twice the 140
    // of the normal size.
    EXPECT_TRUE(drawn.hasBox(16, 32, 16 + 8 * 28 + 40, 66, kPanel));
    const Text* hint = drawn.find("Timer starts entering Forest of Hope on Day 2");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(where(*hint), (Where{28, 92, 16, 24}));
}

// The controller's labels follow its type; a pressed button lights; the keyboard shows key names
// where it has no label of its own and lights the keys held.
TEST_F(SpeedrunOverlayTest, TheInputDisplayShowsTheControllerByTypeOrTheKeyboard) {
    startRunning();
    frame_.input.controller = true;
    const struct {
        int type;
        const char *a, *leftTrigger, *back;
    } types[] = {{4, "x", "L2", "SH"}, {13, "B", "ZL", "-"}, {1, "A", "LT", "<<"}};
    // Set once before the loop: the lit button has to stay in its place while the type changes the
    // labels.
    frame_.input.buttons[SDL_CONTROLLER_BUTTON_A] = true;
    for (const auto& c : types) {
        frame_.input.controllerType = c.type;
        const Recorder drawn = draw();
        const Text* a = drawn.find(c.a);
        ASSERT_NE(a, nullptr) << c.type;
        // The button's middle is x 168, halfway between 162 and 174, and a one-character label
        // starts two pixels before it.
        EXPECT_EQ(a->x, 168 - 2) << "centred on the A button";
        EXPECT_EQ(a->y, 50 + 65 - 4);
        EXPECT_NE(drawn.find(c.leftTrigger), nullptr) << c.type;
        EXPECT_NE(drawn.find(c.back), nullptr) << c.type;
        EXPECT_TRUE(drawn.hasBox(162, 114, 174, 115, kKeyDown)) << "the A button's widest row, lit";
        // The check is for the lit colour alone; it says nothing about how a button that is up is
        // painted.
        EXPECT_FALSE(drawn.hasBox(175, 101, 187, 102, kKeyDown)) << "B is up";
    }

    // A fresh view clears the controller flag, which brings the keyboard back, and drops the
    // pressed button.
    frame_.input = InputView{};
    std::uint8_t keys[SDL_NUM_SCANCODES] = {};
    keys[SDL_SCANCODE_A] = 1;
    // The frame holds a pointer to this local array, so it has to live until the last draw of the
    // test.
    frame_.input.keys = keys;
    frame_.input.keyCount = SDL_NUM_SCANCODES;
    const Recorder keyboard = draw();
    for (const char* label : {"Esc", "F12", "A", "Enter", " >", "Ent", "AvPg"})
        EXPECT_NE(keyboard.find(label), nullptr) << label;
    EXPECT_EQ(keyboard.find(""), nullptr) << "the space bar has no label";
    // Neighbouring keys are ten pixels apart: A starts at 32 and S at 42.
    EXPECT_TRUE(keyboard.hasBox(32, 87, 41, 92, kKeyDown)) << "A lit after Caps";
    EXPECT_FALSE(keyboard.hasBox(42, 87, 51, 92, kKeyDown)) << "S up";
}

// Kept outside the test so that the host's lambdas, which capture nothing, can read them and the
// test can change the answer between reads.
SDL_GameController* gPad = nullptr;
bool gFromPad = false;

// The display reads the first controller only while the last input came from a gamepad.
TEST(SpeedrunOverlayInput, TheFirstControllerIsReadWhileTheLastInputCameFromIt) {
    // A window of another test may be open without focus: its controller input still counts.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    // A virtual pad with 6 axes, 15 buttons and no hats, so the test needs no real controller.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    gPad = SDL_GameControllerOpen(index);
    ASSERT_NE(gPad, nullptr) << SDL_GetError();
    SDL_Joystick* stick = SDL_GameControllerGetJoystick(gPad);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767), 0);
    // The values set on the virtual stick do not show in the controller's state until SDL updates
    // it. The full 32767 is then read as 1.0.
    SDL_GameControllerUpdate();
    OverlayInputHost host;
    host.firstController = [] { return gPad; };
    host.lastInputFromGamepad = [] { return gFromPad; };
    setOverlayInputHost(host);

    gFromPad = true;
    const InputView pad = readInput();
    EXPECT_TRUE(pad.controller);
    EXPECT_TRUE(pad.buttons[SDL_CONTROLLER_BUTTON_A]);
    EXPECT_FALSE(pad.buttons[SDL_CONTROLLER_BUTTON_B]);
    EXPECT_FLOAT_EQ(pad.axes[SDL_CONTROLLER_AXIS_LEFTX], 1.0f);
    EXPECT_EQ(pad.controllerType, static_cast<int>(SDL_GameControllerGetType(gPad)));
    gFromPad = false;
    // The pad is still open and its button still down; the source of the last input alone decides.
    EXPECT_FALSE(readInput().controller) << "the keyboard after a key";
    host.firstController = [] { return static_cast<SDL_GameController*>(nullptr); };
    // The changed host has to be handed over again to take effect.
    setOverlayInputHost(host);
    gFromPad = true;
    EXPECT_FALSE(readInput().controller) << "no controller open";

    // The host goes first, so that nothing asks it for a controller that is already closed. The
    // rest is undone in the reverse order of its setup: close, detach, quit.
    setOverlayInputHost({});
    SDL_GameControllerClose(gPad);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace ambrel::speedrun
