// The memory-card check and the file select's slot records against the real worker and host card
// files: a fresh card gets its new file, a scripted day end reaches the card and the file select
// then lists the slot and its day, and failed card work is shown as failure.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "game/port/card/card_service.h"
#include "game/port/card/hit_boxes.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/prefs_load.h"
#include "game/port/card/save_layout.h"
#include "game/port/card/save_requests.h"
#include "game/port/progression/repair_state.h"
#include "game/screens/card_worker.h"
#include "game/screens/ux_scr_file_select_mgr.h"
#include "game/screens/ux_scr_mem_chk_mgr.h"
#include "platform/files.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

using namespace ambrel::card;
using Check = zen::uxScrMemChkMgr;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMostFrames = 60 * 60;

class CardCheck : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace();
        gsys->frameDt = kFrame;
        env_.set("AMBREL_SAVE_DIR", path("save"));
        resetSaveFolderForTests();
        startWorker();
        setCardRequestHooks({postRequest, waitWorker, workerIdle, lastRequestResult});
        cardErrorFlag().store(0);
        cardCheck() = CardCheckState{};
        saveCounters() = SaveCounters{};
        pc::progression::resetRepairState();
        std::memset(runningPlayState(), 0, kPlayStateHeaderSize);
    }
    void TearDown() override {
        waitWorker();
        setCardRequestHooks({});
        setSaveHooks({});
        resetSaveFolderForTests();
        system_.reset();
        TempDirTest::TearDown();
    }
    // Frames until the check answers (A pressed whenever it waits for the player).
    int runCheck(Check& check, int mostFrames = kMostFrames) {
        StdoutCapture quiet;
        int r = check.state;
        for (int frames = 0; frames < mostFrames; ++frames) {
            pad_.pressed = (frames % 2 == 0) ? Controller::kA : 0;
            r = check.update(&pad_);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the worker writes in real time
            if (r > Check::kRepairMiss || r == Check::kInactive) return r;
        }
        return r;
    }
    void startCheck(Check& check) {
        StdoutCapture quiet;
        check.uxMemChk();
    }

    std::optional<ScopedTestSystem> system_;
    ScopedEnv env_;
    Controller pad_;
};

TEST_F(CardCheck, AFreshCardGetsItsFileAndADayEndIsListedByTheFileSelect) {
    Check check;
    startCheck(check);
    EXPECT_EQ(check.state, Check::kNewFile);
    EXPECT_EQ(runCheck(check), Check::kReady);
    EXPECT_EQ(check.update(&pad_), Check::kInactive);  // a result is answered once
    EXPECT_EQ(platform::fileSize(path("save/card0/Budlet dataFile")).value_or(0), kSaveFileSize);

    // The file select starts with a check that reads the new file; then the scripted day end:
    // file 1 chosen, day 3 saved.
    startCheck(check);
    EXPECT_EQ(runCheck(check), Check::kReady);
    SaveSlotSummary table[kSummaryCount];
    loadBestSave(table);
    saveCounters().currentCopy = table[0].copy + 1;
    std::memcpy(runningPlayState(), playCopy(table[0].copy), kPlayStateHeaderSize);
    runningPlayState()[2] = 3;
    {
        StdoutCapture quiet;
        requestSave();
    }
    ASSERT_EQ(cardErrorFlag().load(), 0);

    // The next check finds a healthy card at once; the file select lists the slot and its day.
    std::memset(cardImage(), 0, kSaveFileSize);
    startCheck(check);
    EXPECT_EQ(check.state, Check::kCardReady);
    EXPECT_EQ(runCheck(check), Check::kReady);
    zen::uxScrFileSelectMgr select;
    select.loadSlotInfo();
    EXPECT_EQ(select.info[0][zen::uxScrFileSelectMgr::kInfoState], zen::uxScrFileSelectMgr::kStateValid);
    EXPECT_EQ(select.info[0][zen::uxScrFileSelectMgr::kInfoDay], 3);
    ASSERT_EQ(select.dayCount[0], 1);
    EXPECT_EQ(select.days[0][0], 3);
    EXPECT_EQ(select.dayCount[1], 0);
}

TEST_F(CardCheck, ACardFolderThatCannotBeMadeIsShownAsNoCardUntilItCan) {
    ASSERT_TRUE(platform::replaceFile(path("save"), "x", 1));  // a file where the card folders go
    Check check;
    startCheck(check);
    EXPECT_EQ(check.state, Check::kErrNoCard);
    EXPECT_EQ(runCheck(check, 120), Check::kErrNoCard);  // waits for the player's choice, never "ready"
    ASSERT_TRUE(platform::removeFile(path("save")));
    {
        StdoutCapture quiet;
        EXPECT_EQ(check.update(&pad_), Check::kNewFile);  // the card is back: checked again
    }
}

TEST_F(CardCheck, CardStatusNamesAndTheDrawDelay) {
    EXPECT_STREQ(zen::cardStatusName(0), "No Error");
    EXPECT_STREQ(zen::cardStatusName(-5), "ERR! Card Wrong Country");
    EXPECT_STREQ(zen::cardStatusName(-8), "ERR! No Files Left");
    EXPECT_STREQ(zen::cardStatusName(-42), "ERR! Unknown");
    Check check;
    startCheck(check);
    int drawn = 0;
    for (int d = 0; d < 4; ++d) drawn += check.drawThisFrame() ? 1 : 0;
    EXPECT_EQ(drawn, 1);  // the fourth draw after the start
}

// The file select's start: the card check first, then the slot records and the card's
// preferences merged with those in force; the pad picks a slot without wrapping.
std::uint8_t gMergedRecord[kPrefsRecordSize];
int gMerges = 0;
TEST_F(CardCheck, FileSelectStartsOnceTheCheckPassesAndPicksASlot) {
    Check check;
    startCheck(check);
    ASSERT_EQ(runCheck(check), Check::kReady);  // a fresh card gets its file
    setPrefsRecordMerger([](const std::uint8_t* record) {
        std::memcpy(gMergedRecord, record, kPrefsRecordSize);
        ++gMerges;
    });

    zen::uxScrFileSelectMgr select;
    SaveSlotSummary chosen;
    EXPECT_EQ(select.start(&pad_, &chosen), zen::uxScrFileSelectMgr::kInactive);
    {
        StdoutCapture quiet;
        select.activate();
    }
    pad_.pressed = 0;
    int r = 0;
    {
        StdoutCapture log;
        for (int frames = 0; frames < kMostFrames && !select.selectionStarted; ++frames)
            r = select.start(&pad_, &chosen);
        EXPECT_NE(log.take().find("uxScrFileSelectMgr start() save_mode = 0  FS-Mode 0"), std::string::npos);
    }
    ASSERT_TRUE(select.selectionStarted);
    EXPECT_EQ(r, zen::uxScrFileSelectMgr::kRunning);
    EXPECT_EQ(gMerges, 1) << "the card's preferences are merged once";
    EXPECT_EQ(select.info[1][zen::uxScrFileSelectMgr::kInfoState], zen::uxScrFileSelectMgr::kStateNoSave);

    // Left at slot 0 stays; right twice reaches slot 2; a third right does not wrap.
    for (const std::uint32_t key :
         {Controller::kPadLeft, Controller::kPadRight, Controller::kPadRight, Controller::kPadRight}) {
        pad_.pressed = key;
        EXPECT_EQ(select.start(&pad_, &chosen), zen::uxScrFileSelectMgr::kRunning);
    }
    EXPECT_EQ(select.selected, 2);
    pad_.pressed = Controller::kA;
    EXPECT_EQ(select.start(&pad_, &chosen), zen::uxScrFileSelectMgr::kFirstSlotChosen + 2);
    EXPECT_EQ(chosen.slot, 2);
    pad_.pressed = 0;
    EXPECT_EQ(select.start(&pad_, &chosen), zen::uxScrFileSelectMgr::kInactive) << "a result is reported once";
    setPrefsRecordMerger(nullptr);
}

// The selection's save-side work: an earlier day of a saved slot, copying and erasing a slot with
// input held until the card is idle, and the pointer over the slots.
TEST_F(CardCheck, FileSelectPicksDaysCopiesErasesAndFollowsThePointer) {
    Check check;
    startCheck(check);
    ASSERT_EQ(runCheck(check), Check::kReady);
    // Slot 0 saved on day 3 and again on day 5: its day images are 3 and 5.
    SaveSlotSummary table[kSummaryCount];
    for (const std::uint8_t day : {3, 5}) {
        ASSERT_EQ(checkAndReadSave(), kStatusReady);
        loadBestSave(table);
        saveCounters().currentCopy = table[0].copy + 1;
        std::memcpy(runningPlayState(), playCopy(table[0].copy), kPlayStateHeaderSize);
        runningPlayState()[2] = day;
        StdoutCapture quiet;
        requestSave();
        ASSERT_EQ(cardErrorFlag().load(), 0);
    }

    zen::uxScrFileSelectMgr select;
    {
        StdoutCapture quiet;
        select.activate();
        for (int frames = 0; frames < kMostFrames && !select.selectionStarted; ++frames) select.start(&pad_, nullptr);
    }
    ASSERT_TRUE(select.selectionStarted);
    using Mgr = zen::uxScrFileSelectMgr;
    ASSERT_EQ(select.info[0][Mgr::kInfoDay], 5);
    select.stepDay(0, -1);
    EXPECT_EQ(select.chosenDay[0], 3);
    EXPECT_EQ(select.info[0][Mgr::kInfoDay], 3);
    select.stepDay(0, -1);
    EXPECT_EQ(select.chosenDay[0], 3) << "no earlier day";
    select.stepDay(0, +1);
    EXPECT_EQ(select.chosenDay[0], 0) << "the newest save counts as a day";
    EXPECT_EQ(select.info[0][Mgr::kInfoDay], 5);

    {
        StdoutCapture quiet;
        select.copySlot(0, 2);
        EXPECT_TRUE(select.waitingForCard);
        pad_.pressed = Controller::kA;
        for (int frames = 0; frames < kMostFrames && select.waitingForCard; ++frames) {
            EXPECT_EQ(select.start(&pad_, nullptr), Mgr::kRunning) << "input waits for the card";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_EQ(select.info[2][Mgr::kInfoState], Mgr::kStateValid);
    EXPECT_EQ(select.info[2][Mgr::kInfoDay], 5);
    {
        StdoutCapture quiet;
        select.eraseSlot(2);
        pad_.pressed = 0;
        for (int frames = 0; frames < kMostFrames && select.waitingForCard; ++frames) {
            select.start(&pad_, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_EQ(select.info[2][Mgr::kInfoState], Mgr::kStateNoSave);

    // Three slot boxes; the pointer over the third highlights it, a click confirms it.
    input::beginHitBoxes();
    for (int slot = 0; slot < Mgr::kSlots; ++slot)
        input::addHitBox({slot, 100 + 150 * slot, 100, 200 + 150 * slot, 300});
    EXPECT_TRUE(select.pointAt(480, 200, false));
    EXPECT_EQ(select.selected, 2);
    EXPECT_FALSE(select.pointAt(480, 470, false)) << "below every box";
    EXPECT_TRUE(select.pointAt(160, 200, true));
    EXPECT_EQ(select.state, Mgr::kFirstSlotChosen);
}

}  // namespace
}  // namespace ambrel::test
