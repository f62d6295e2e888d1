// The quick-load walk driven by fake sections: a recorded day saved, then loaded from the start-up,
// the title or a running day, through the section hooks to its replay and the checks at its end,
// with the ways a load is cancelled or fails.
#include "game/port/quicksave/quick_load.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/port/card/memory_card_folders.h"
#include "game/port/card/save_requests.h"
#include "game/port/coop_state.h"
#include "game/port/input_hook.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/quicksave/day_replay.h"
#include "game/port/quicksave/quick_save_files.h"
#include "game/port/run_mode.h"
#include "tests/port/port_test.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

using namespace ambrel::quicksave;

struct Stopped {
    int code;
};

// What the fake game answers and what it was told.
struct FakeGame {
    bool inDay = true;
    bool running = true;  // the day's running mode updates (no cut scene)
    bool stageExists = true;
    std::uint64_t hash = 0xfeed;
    int precision = kPrecisionApplied;
    int enteredDays = 0;
    bool skipFlag = false;
    std::vector<std::string> notices;
    std::vector<std::uint8_t> restoredView;
    int controlMode = -1;
};
FakeGame gGame;

class QuickLoadTest : public PortTest {
protected:
    void SetUp() override {
        PortTest::SetUp();
        env_.set("AMBREL_SAVE_DIR", path("save"));
        card::resetSaveFolderForTests();
        card::cardCheck() = card::CardCheckState{};
        gGame = FakeGame{};
        setActive(true);
        setQuickSaveHooks({[] { return "fps=30;"; }});
        DaySources sources;
        sources.modeInfo = [] {
            ModeInfo mode;
            mode.coop = coop::twoPlayersChosen() ? 1 : 0;
            mode.captain0 = coop::captainOf(0);
            return mode;
        };
        sources.cardFile = [] { return std::int32_t(1); };
        sources.day = [] { return std::uint32_t(6); };
        sources.stage = [] { return std::uint32_t(2); };
        sources.stateHash = [] { return gGame.hash; };
        sources.precisionBlock = [](std::vector<std::uint8_t>& block) {
            block = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // version 1, no area
        };
        sources.viewBlock = [](std::vector<std::uint8_t>& block) {
            block = {1, 2, 3};
            return true;
        };
        sources.controlBlock = [](std::vector<std::uint8_t>& block) {
            block = controlBlock(1, false, false, {0.5f, 0, 0, 0});
        };
        sources.notify = [](bool warning, const char* text) {
            gGame.notices.push_back(std::string(warning ? "! " : "") + text);
        };
        setDaySources(sources);
        PromptHost prompt;
        prompt.dayCaptured = [](DayFacts& facts) {
            const DayCapture& day = dayCapture();
            facts.slot = day.slot;
            facts.day = int(day.day);
            facts.inPlay = inPlay();
            facts.refusal = day.canSave ? "" : day.reason;
            return day.capturing;
        };
        prompt.post = [](bool error, const char* text) {
            gGame.notices.push_back(std::string(error ? "! " : "") + text);
        };
        setPromptHost(prompt);
        LoadHooks load;
        load.inOnePlayerDay = [] { return gGame.inDay; };
        load.setSkipFlag = [](bool on) { gGame.skipFlag = on; };
        load.enterSavedDay = [](const SaveRecord&) {
            ++gGame.enteredDays;
            return gGame.stageExists;
        };
        load.applyPrecision = [](const PrecisionBlock&) { return gGame.precision; };
        load.restoreView = [](const std::uint8_t* data, std::size_t size) {
            gGame.restoredView.assign(data, data + size);
            return true;
        };
        load.restoreControl = [](int mode, bool, bool, const float(&)[4]) { gGame.controlMode = mode; };
        load.exitProgram = [](int code) { throw Stopped{code}; };
        setLoadHooks(load);
        det::setTickSink(&det::quickSaveSink);
    }
    void TearDown() override {
        stopReplay();
        resetLoad();
        setLoadHooks({});
        resetLoadPrompt();
        setDaySources({});
        setQuickSaveHooks({});
        setActive(false);
        dayCapture() = DayCapture{};
        card::resetSaveFolderForTests();
        PortTest::TearDown();
    }

    // One tick as the main loop runs it: the input poll (where the overlay's rows act), the input
    // hook, the day's update with its running mode marking it in play, the per-tick bookkeeping.
    void runTick(std::uint16_t buttons = 0, void (*inputPoll)() = nullptr) {
        if (inputPoll != nullptr) inputPoll();
        std::array<PadRecord, 4> pads{};
        pads[0].buttons = buttons;
        ASSERT_EQ(det::inputHook(pads), std::nullopt);
        det::countTick();
        if (gGame.inDay && gGame.running) markInPlay();
        det::endTickInput();
        tick();
    }
    // The day's start as the one-player game and the game core reach it.
    static void startDay() {
        captureDayStart();
        onDayStart();
    }
    // A day of card file 1 played for `ticks` ticks and quick saved.
    void recordDay(int ticks) {
        StdoutCapture quiet;
        startDay();
        for (int t = 0; t < ticks; ++t) {
            if (t == ticks - 1) requestSave();  // the Quick Save key in the last tick
            runTick(static_cast<std::uint16_t>(t + 1));
        }
        ASSERT_FALSE(gGame.notices.empty());
        ASSERT_EQ(gGame.notices.back(), "Quick saved (day 6).");
        gGame.notices.clear();
    }
    // The walk from the title to the day's start, as the sections call it.
    static void walkToDay() {
        EXPECT_TRUE(skipLogo());
        EXPECT_TRUE(takeTitleStart());
        EXPECT_EQ(loadState(), LoadState::AtCardSelect);
        EXPECT_TRUE(applyPlayers());
        EXPECT_EQ(loadSlot(), 2);
        EXPECT_TRUE(applyCardBlock());
        EXPECT_EQ(loadState(), LoadState::WaitingForDay);
        startDay();
    }
    ScopedEnv env_;
};

TEST_F(QuickLoadTest, AStartUpLoadWalksToItsDayAndReplaysIt) {
    recordDay(3);
    coop::setTwoPlayers(true);  // the save decides the players
    StdoutCapture out;
    ASSERT_EQ(beginLoadAtStartup(pathForSlot(2), true, false), std::nullopt);
    EXPECT_EQ(loadState(), LoadState::AtTitle);
    walkToDay();
    EXPECT_FALSE(coop::twoPlayersChosen());
    EXPECT_EQ(gGame.enteredDays, 1);
    ASSERT_EQ(loadState(), LoadState::Replaying);
    EXPECT_TRUE(audioMuted());
    EXPECT_TRUE(det::isFastForward());
    for (int t = 0; t < 2; ++t) runTick();  // the replay's input, whatever the live pads say
    EXPECT_EQ(loadState(), LoadState::Replaying);
    EXPECT_EQ(replayedTicks(), 2u);
    requestSave();  // dropped while replaying
    runTick();
    EXPECT_EQ(loadState(), LoadState::Idle);
    EXPECT_FALSE(audioMuted());
    EXPECT_FALSE(det::isFastForward());
    EXPECT_EQ(gGame.restoredView, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(gGame.controlMode, 1);
    EXPECT_EQ(dayCapture().records.size(), 3u * kRecordSize) << "the replayed ticks are recorded again";
    ASSERT_FALSE(gGame.notices.empty());
    EXPECT_EQ(gGame.notices.back().rfind("Quick loaded (day 6) in ", 0), 0u) << gGame.notices.back();
    const std::string log = out.take();
    EXPECT_NE(log.find("[quicksave] replaying 3 ticks of day 6"), std::string::npos) << log;
    EXPECT_NE(log.find("hash 000000000000feed matched"), std::string::npos) << log;
}

TEST_F(QuickLoadTest, FailuresLeaveTheDayOrStopTheLaunchedGame) {
    recordDay(2);
    struct Case {
        const char* name;
        bool launch;
        void (*spoil)();
        const char* text;
    };
    const Case cases[] = {
        {"state hash", false, [] { gGame.hash = 0xbad; },
         "the state hash at tick 2 of the day is 0000000000000bad, the save has 000000000000feed"},
        {"buried Budlet", false, [] { gGame.precision = kPrecisionBuriedDiffer; },
         "the save's buried Budlet differ from its card block"},
        {"areas", true, [] { gGame.precision = kPrecisionAreasDiffer; }, "the save's areas differ from this game's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gGame = FakeGame{};
        StdoutCapture out;
        ASSERT_EQ(beginLoadAtStartup(pathForSlot(2), true, false), std::nullopt);
        quickLoadRequest.launch = c.launch;
        c.spoil();
        try {
            walkToDay();
            for (int t = 0; t < 2 && loadState() == LoadState::Replaying; ++t) runTick();
            ASSERT_FALSE(c.launch) << "a launched load stops the program";
            EXPECT_EQ(loadState(), LoadState::Failed);
            EXPECT_FALSE(audioMuted());
            EXPECT_EQ(gGame.notices.back(), std::string("! Quick Load failed: ") + c.text + ".");
            EXPECT_EQ(runningDayHook(), kLeaveForTitle);
            EXPECT_EQ(loadState(), LoadState::Idle);
        } catch (const Stopped& stop) {
            EXPECT_TRUE(c.launch);
            EXPECT_EQ(stop.code, 7);
            EXPECT_NE(out.take().find(std::string("[quicksave] load FAILED: ") + c.text +
                                      ". The recorded day cannot be reproduced; the game stops here."),
                      std::string::npos);
        }
        stopReplay();
        resetLoad();
    }
}

TEST_F(QuickLoadTest, TheWalkStopsWhereItsDayCannotBeReached) {
    recordDay(4);
    StdoutCapture out;
    // A day that ends before the saved tick stops the program, launched or not.
    ASSERT_EQ(beginLoadAtStartup(pathForSlot(2), true, false), std::nullopt);
    quickLoadRequest.launch = false;
    walkToDay();
    runTick();
    gGame.inDay = false;
    EXPECT_THROW(
        try { runTick(); } catch (const Stopped& stop) {
            EXPECT_EQ(stop.code, 7);
            throw;
        },
        Stopped);
    EXPECT_NE(out.take().find("the day ended before the saved tick"), std::string::npos);
    stopReplay();
    resetLoad();

    // A missing stage is refused at the file select, which then goes on normally.
    gGame = FakeGame{};
    ASSERT_EQ(beginLoadAtStartup(pathForSlot(2), true, false), std::nullopt);
    quickLoadRequest.launch = false;
    gGame.stageExists = false;
    takeTitleStart();
    applyPlayers();
    EXPECT_FALSE(applyCardBlock());
    EXPECT_EQ(loadState(), LoadState::Idle);
    EXPECT_EQ(gGame.notices.back(), "! Quick Load refused: the recorded stage does not exist in this game.");

    // A day that began a tick late fails its start check.
    gGame = FakeGame{};
    ASSERT_EQ(beginLoadAtStartup(pathForSlot(2), true, false), std::nullopt);
    quickLoadRequest.launch = false;
    takeTitleStart();
    applyPlayers();
    applyCardBlock();
    captureDayStart();
    det::countTick();
    onDayStart();
    EXPECT_EQ(loadState(), LoadState::Failed);
    EXPECT_EQ(gGame.notices.back(), "! Quick Load failed: the day did not start within one tick.");
}

TEST_F(QuickLoadTest, LoadsBegunInADayOrTheCardSelectWaitOrAreCancelled) {
    recordDay(2);
    StdoutCapture out;
    // In a day: the running day is left for the card select.
    beginLoadInDay(pathForSlot(2));
    ASSERT_EQ(loadState(), LoadState::LeavingDay);
    EXPECT_EQ(runningDayHook(), kLeaveForCardSelect);
    EXPECT_EQ(loadState(), LoadState::AtCardSelect);
    resetLoad();

    // Accepted just before a cut scene: three ticks without the running day cancel it.
    beginLoadInDay(pathForSlot(2));
    gGame.inDay = true;
    for (int t = 0; t < 3; ++t) tick();
    EXPECT_EQ(loadState(), LoadState::Idle);
    EXPECT_EQ(gGame.notices.back(), "! Quick Load: the day is not in play (a cutscene, the day's start or its end).");

    // From the card select: back to the title, or cancelled after 301 ticks of an open prompt.
    setLoadState(LoadState::BackToTitle);
    EXPECT_FALSE(applyPlayers());
    EXPECT_TRUE(takeFileSelectReturn());
    EXPECT_EQ(loadState(), LoadState::AtTitle);
    setLoadState(LoadState::BackToTitle);
    for (int t = 0; t < 300; ++t) tick();
    EXPECT_EQ(loadState(), LoadState::BackToTitle);
    tick();
    EXPECT_EQ(loadState(), LoadState::Idle);
    EXPECT_EQ(gGame.notices.back(), "! Quick Load: close the open prompt first, then press Quick Load again.");

    // Cancelled during the replay: the running day stops it and goes to the card select.
    ASSERT_EQ(beginLoadAtStartup(pathForSlot(2), true, false), std::nullopt);
    walkToDay();
    requestCancel();
    runTick();
    EXPECT_EQ(loadState(), LoadState::Replaying) << "the replay waits for the running day";
    EXPECT_EQ(runningDayHook(), kLeaveForCardSelect);
    EXPECT_EQ(loadState(), LoadState::Idle);
    EXPECT_FALSE(det::memoryReplayActive());
    EXPECT_EQ(gGame.notices.back(), "Quick Load cancelled.");
}

// The overlay's Quick Load row acts in the input poll, before the day's update marks the new tick.
TEST_F(QuickLoadTest, QuickLoadPressedTwiceInTheInputPollOfADayInPlayLeavesTheDay) {
    recordDay(2);
    StdoutCapture out;
    runTick(0, [] { armLoadPrompt(); });
    EXPECT_TRUE(loadPromptArmed());
    runTick(0, [] {
        disarmLoadPrompt();
        beginLoadInDay(pathForSlot(2));
    });
    ASSERT_EQ(loadState(), LoadState::LeavingDay) << (gGame.notices.empty() ? "" : gGame.notices.back());
    EXPECT_EQ(runningDayHook(), kLeaveForCardSelect);
    resetLoad();

    // After a tick of a cut scene the same press is refused.
    gGame.running = false;
    runTick();
    runTick(0, [] { beginLoadInDay(pathForSlot(2)); });
    EXPECT_EQ(loadState(), LoadState::Idle);
    EXPECT_EQ(gGame.notices.back(), "! Quick Load: the day is not in play (a cutscene, the day's start or its end).");
}

TEST_F(QuickLoadTest, PrecisionBlocksAreReadWithinTheirLimits) {
    const auto block = [](std::uint32_t areas, std::uint32_t records, std::size_t extra) {
        std::vector<std::uint8_t> bytes;
        const auto put = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        put(kPrecisionVersion);
        put(7);
        put(areas);
        for (std::uint32_t a = 0; a < std::min(areas, 2u); ++a) {
            put(a + 10);
            put(records);
            for (std::uint32_t r = 0; r < records; ++r) {
                for (int f = 0; f < kPrecisionFloats; ++f) put(0x41480000);  // 12.5
                bytes.push_back(2);
                bytes.push_back(1);
            }
        }
        bytes.resize(bytes.size() + extra);
        return bytes;
    };
    PrecisionBlock parsed;
    ASSERT_TRUE(parsePrecisionBlock(block(2, 3, 0), parsed));
    EXPECT_EQ(parsed.playerWord, 7u);
    ASSERT_EQ(parsed.areas.size(), 2u);
    EXPECT_EQ(parsed.areas[1].stage, 11u);
    EXPECT_EQ(parsed.areas[1].records[2].values[0], 12.5f);
    EXPECT_EQ(parsed.areas[1].records[2].colour, 2);
    EXPECT_FALSE(parsePrecisionBlock(block(2, 3, 1), parsed)) << "bytes left over";
    EXPECT_FALSE(parsePrecisionBlock(block(3, 1, 0), parsed)) << "an area missing";
    EXPECT_FALSE(parsePrecisionBlock(block(65, 0, 0), parsed)) << "more than 64 areas";
    EXPECT_FALSE(parsePrecisionBlock(std::vector<std::uint8_t>(8), parsed)) << "shorter than its header";
}

}  // namespace
}  // namespace ambrel::test
