// The day-start capture and the quick-save writer: a recorded day written and read back, and the
// writer's refusals in their order.
#include "game/port/quicksave/day_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/port/card/memory_card_folders.h"
#include "game/port/card/save_requests.h"
#include "game/port/quick_save.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/quicksave/quick_save_files.h"
#include "platform/files.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

using namespace ambrel::quicksave;

// Lives outside the fixture because the notify lambda captures nothing. It outlasts each test, so
// SetUp() empties it.
std::vector<std::string> gNotices;

class DayCaptureTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The folder is named before the reset below, so whatever is looked up after the reset
        // finds this test's own temporary folder.
        env_.set("AMBREL_SAVE_DIR", path("save"));
        card::resetSaveFolderForTests();
        card::cardCheck() = card::CardCheckState{};
        setActive(true);
        setQuickSaveHooks({[] { return "fps=30;"; }});
        DaySources sources;
        // Card files count from 0 and save slots from 1 here, so file 1 ends up in slot 2, the
        // slot whose path the tests read.
        sources.cardFile = [] { return std::int32_t(1); };
        sources.day = [] { return std::uint32_t(6); };
        sources.stage = [] { return std::uint32_t(2); };
        sources.stateHash = [] { return std::uint64_t(0xfeed); };
        // The prefix puts the warning flag into the text, so one string comparison checks both the
        // wording and the kind of notice.
        sources.notify = [](bool warning, const char* text) {
            gNotices.push_back(std::string(warning ? "! " : "") + text);
        };
        setDaySources(sources);
        LoadHooks load;
        load.inOnePlayerDay = [] { return true; };
        setLoadHooks(load);
        gNotices.clear();
    }
    // Sources, hooks and the capture are process-wide, so each is put back to its empty value
    // before the next test. The base class goes last.
    void TearDown() override {
        setDaySources({});
        setLoadHooks({});
        setQuickSaveHooks({});
        setActive(false);
        dayCapture() = DayCapture{};
        card::resetSaveFolderForTests();
        TempDirTest::TearDown();
    }
    // Each record carries its tick number in byte 0, so the third one starts with 2. The closing
    // markInPlay() is needed for a save: without it the day counts as not in play.
    static void playTicks(int ticks) {
        for (int t = 0; t < ticks; ++t) {
            std::uint8_t record[kRecordSize] = {};
            record[0] = static_cast<std::uint8_t>(t);
            recordTick(record);
        }
        markInPlay();
    }
    static std::string saveAndTakeNotice() {
        gNotices.clear();
        StdoutCapture quiet;
        // The request alone writes nothing to check yet; the notice is read after tick() has run.
        // An empty result means that no notice came.
        requestSave();
        tick();
        return gNotices.empty() ? "" : gNotices.back();
    }
    ScopedEnv env_;
};

TEST_F(DayCaptureTest, ARecordedDayIsWrittenAndReadsBack) {
    // The capture must come before onDayStart(). Without it the save is refused as a day started
    // outside the usual flow.
    captureDayStart();
    onDayStart();
    playTicks(3);
    EXPECT_EQ(saveAndTakeNotice(), "Quick saved (day 6).");
    SaveRecord record;
    ModeInfo mode;
    std::string error;
    ASSERT_TRUE(readFile(pathForSlot(2), record, mode, error)) << error;
    EXPECT_EQ(record.fileSlot, 2u) << "card file 1 is slot 2";
    EXPECT_EQ(record.day, 6u);
    EXPECT_EQ(record.stage, 2u);
    EXPECT_EQ(record.tickCount, 3u);
    // Byte 0 of the third record, written as 2 by playTicks(), proves that the records kept their
    // order.
    EXPECT_EQ(record.records[kRecordSize * 2], 2);
    EXPECT_EQ(record.stateHash, 0xfeedu);
    EXPECT_EQ(record.cardBlock.size(), std::size_t(kCardBlockSize));
    EXPECT_EQ(record.carriedBlock.size(), 40u);
    EXPECT_EQ(record.modeText, "qsmode=1;vs=0;coop=0;captain0=0;captain1=0;skip=0;arena=;");
}

TEST_F(DayCaptureTest, RefusalsInTheirOrder) {
    EXPECT_EQ(saveAndTakeNotice(), "! Quick Save: no day is being played.");

    onDayStart();  // without the main-game set-up
    playTicks(1);
    EXPECT_EQ(saveAndTakeNotice(), "! Quick Save does not work in a day started outside the usual flow.");

    // Set before the capture and the day's start, so the whole day counts as one that cannot be
    // saved and its ticks are not recorded.
    card::cardCheck().runRules.randomizer = true;
    captureDayStart();
    onDayStart();
    playTicks(1);
    EXPECT_EQ(saveAndTakeNotice(), "! Quick Save does not work in a Randomizer run.");
    EXPECT_TRUE(dayCapture().records.empty()) << "a day that cannot be saved records nothing";
    card::cardCheck().runRules.randomizer = false;

    captureDayStart();
    onDayStart();
    // Set after the day has started normally, so the load under way is the one thing that blocks
    // this save.
    quickLoadRequest.state = kLoadDayRequested;
    playTicks(1);
    EXPECT_EQ(saveAndTakeNotice(), "! Quick Save: a quick load is under way.");
    quickLoadRequest.state = 0;

    captureDayStart();
    onDayStart();  // the day's start: no tick of play yet
    EXPECT_EQ(saveAndTakeNotice(), "! Quick Save: the day is not in play (a cutscene, the day's start or its end).");
    // None of the refusals above may leave a file behind in slot 2.
    EXPECT_FALSE(platform::fileExists(pathForSlot(2)));
}

}  // namespace
}  // namespace ambrel::test
