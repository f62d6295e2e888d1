// The memory-card check and the file select's slot records against the real worker and host card
// files: a fresh card gets its new file, a scripted day end reaches the card and the file select
// then lists the slot and its day, and failed card work is shown as failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/port/card/card_service.h"
#include "game/port/card/hit_boxes.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/prefs_load.h"
#include "game/port/card/save_layout.h"
#include "game/port/card/save_requests.h"
#include "game/port/progression/repair_state.h"
#include "game/screens/card_worker.h"
#include "game/screens/file_chk_sel_mgr.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/ux_scr_file_select_mgr.h"
#include "game/screens/ux_scr_mem_chk_mgr.h"
#include "game/screens/ux_scr_result_mgr.h"
#include "game/screens/ux_scr_save_mgr.h"
#include "platform/files.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/effect_files.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

using namespace ambrel::card;
using Check = zen::uxScrMemChkMgr;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMostFrames = 60 * 60;

std::vector<int> gSounds;
void recordSound(int id) { gSounds.push_back(id); }
bool heard(int id) { return std::find(gSounds.begin(), gSounds.end(), id) != gSounds.end(); }

int activeGenerators(const zen::ScreenParticleMgr& particles) {
    int count = 0;
    for (const zen::zenList* node = particles.manager.active.next; node != &particles.manager.active;
         node = node->next) {
        if (!static_cast<const zen::particleGenerator*>(node)->finishing()) ++count;
    }
    return count;
}

class CardCheck : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace();
        gsys->frameDt = kFrame;
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        for (const char* name : {"black.blo",   "data_m.blo",   "data_pf.blo", "wait_char.blo", "data1.blo",
                                 "data2.blo",   "data3.blo",    "data1_n.blo", "data2_n.blo",   "data3_n.blo",
                                 "data_b.blo",  "data_i.blo",   "data_t1.blo", "data_t2.blo",   "account2.blo",
                                 "ac_save.blo", "ac_save2.blo", "save_x.blo",  "tu_base.blo",   "tu_page.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        for (int d = 0; d < 10; ++d) {
            for (const char* pattern : {"%d_64.bti", "%d_sha64.bti"}) {
                char name[32];
                std::snprintf(name, sizeof name, pattern, d);
                writeDataFile(std::string(gsys->textureFolder) + name, btiFile(BtiHeader{}));
            }
        }
        writeScreenEffectFiles();
        gSounds.clear();
        vaudio::setSystemSoundHooks({recordSound, nullptr});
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
        vaudio::setSystemSoundHooks({});
        resetSaveFolderForTests();
        system_.reset();
        TempDirTest::TearDown();
    }
    // Frames until the check answers (A pressed whenever it waits for the player).
    int runCheck(Check& check, int mostFrames = kMostFrames, bool pressA = true) {
        StdoutCapture quiet;
        int r = check.state;
        for (int frames = 0; frames < mostFrames; ++frames) {
            pad_.pressed = (pressA && frames % 2 == 0) ? Controller::kA : 0;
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
    EXPECT_EQ(runCheck(check, 120, false), Check::kErrNoCard);  // waits for the player's choice, never "ready"
    ASSERT_TRUE(platform::removeFile(path("save")));
    {
        StdoutCapture quiet;
        EXPECT_EQ(check.update(&pad_), Check::kNewFile);  // the card is back: checked again
    }
}

// Frames (no key) until the state's message has typed and the selector has opened; then one key.
int typeThenPress(Check& check, Controller& pad, std::uint32_t key) {
    StdoutCapture quiet;
    pad.pressed = 0;
    for (int f = 0; f < 120; ++f) check.update(&pad);
    const int before = check.state;
    pad.pressed = key;
    int r = check.update(&pad);
    pad.pressed = 0;
    for (int f = 0; f < 60 && r == before; ++f) r = check.update(&pad);
    return r;
}

const char* textOf(Check& check, const char* tag) {
    return static_cast<Q2DTextBox*>(check.screen.search(Q2DPane::tagOf(tag), true))->textOrEmpty();
}

TEST_F(CardCheck, ErrorChoicesShowTheirLabelsAndAnswerTheChosenSide) {
    struct Case {
        std::int32_t state;
        const char* message;
        const char* first;
        const char* second;
    };
    // The generated layout's texts are the tags: "cws"/"rtry" for give up or retry, else "hai"/"iie".
    for (const Case& c :
         {Case{Check::kErrNotACard, "naim", "hai", "iie"}, Case{Check::kErrFullUp, "memo", "cws", "rtry"},
          Case{Check::kErrUnusable, "brom", "hai", "iie"}, Case{Check::kErrNoFile, "file", "cws", "rtry"}}) {
        SCOPED_TRACE(c.message);
        Check check;
        check.state = c.state;
        {
            StdoutCapture quiet;
            check.startDisplay();
        }
        EXPECT_EQ(check.update(&pad_), c.state);
        EXPECT_FALSE(check.yesNo->isVisible());  // no choice before the message has typed
        EXPECT_TRUE(check.message(c.message)->textBox->isVisible());
        EXPECT_STREQ(textOf(check, "haic"), c.first);
        EXPECT_STREQ(textOf(check, "iiec"), c.second);
        EXPECT_EQ(typeThenPress(check, pad_, Controller::kA), Check::kSecondChoice);  // the second is preselected
        check.state = c.state;
        {
            StdoutCapture quiet;
            check.startDisplay();
        }
        {
            StdoutCapture quiet;
            for (int f = 0; f < 120; ++f) check.update(&pad_);
            pad_.pressed = Controller::kStickUp;
            check.update(&pad_);
        }
        EXPECT_EQ(typeThenPress(check, pad_, Controller::kA), Check::kFirstChoice);
    }
}

TEST_F(CardCheck, ABrokenCardIsOfferedAFormatWhichCanBeDeclinedOrTakenBack) {
    Check check;
    check.state = Check::kErrBroken;
    {
        StdoutCapture quiet;
        check.startDisplay();
    }
    EXPECT_EQ(check.state, Check::kFormatOffer);
    EXPECT_TRUE(check.message("shoi")->textBox->isVisible());
    EXPECT_STREQ(textOf(check, "haic"), "fomt");
    // Declining the format shows the broken card's own give-up-or-retry choice.
    EXPECT_EQ(typeThenPress(check, pad_, Controller::kA), Check::kErrBroken);
    EXPECT_TRUE(check.message("ijom")->textBox->isVisible());
    EXPECT_EQ(typeThenPress(check, pad_, Controller::kA), Check::kSecondChoice);

    // Taking it asks again; "no" there goes back to the offer.
    check.state = Check::kErrBroken;
    {
        StdoutCapture quiet;
        check.startDisplay();
        for (int f = 0; f < 120; ++f) check.update(&pad_);
        pad_.pressed = Controller::kStickUp;
        check.update(&pad_);
    }
    EXPECT_EQ(typeThenPress(check, pad_, Controller::kA), Check::kFormatConfirm);
    EXPECT_TRUE(check.message("shom")->textBox->isVisible());
    EXPECT_STREQ(textOf(check, "haic"), "hai");
    EXPECT_EQ(typeThenPress(check, pad_, Controller::kA), Check::kFormatOffer);
    EXPECT_EQ(activeGenerators(check.particles), 0);

    // Confirming starts the two format effects at the centre of "main"; the format stops them.
    check.state = Check::kErrBroken;
    {
        StdoutCapture quiet;
        check.startDisplay();
        for (int f = 0; f < 120; ++f) check.update(&pad_);
        pad_.pressed = Controller::kStickUp;
        check.update(&pad_);
    }
    EXPECT_EQ(typeThenPress(check, pad_, Controller::kA), Check::kFormatConfirm);
    {
        StdoutCapture quiet;
        for (int f = 0; f < 120; ++f) check.update(&pad_);
        pad_.pressed = Controller::kStickUp;
        check.update(&pad_);
    }
    EXPECT_EQ(typeThenPress(check, pad_, Controller::kA), Check::kFormatting);
    ASSERT_NE(check.formatEffects[0], nullptr);
    ASSERT_NE(check.formatEffects[1], nullptr);
    const Q2DPane* centre = check.centre;
    EXPECT_FLOAT_EQ(check.formatEffects[0]->position.x, float(centre->rect.x0) + float(centre->width()) / 2.0f);
    EXPECT_FLOAT_EQ(check.formatEffects[1]->position.y,
                    480.0f - (float(centre->rect.y0) + float(centre->height()) / 2.0f));
    EXPECT_EQ(activeGenerators(check.particles), 2);
    int r = check.state;
    {
        StdoutCapture quiet;
        for (int f = 0; f < 60 * 8 && r == Check::kFormatting; ++f) r = check.update(&pad_);
    }
    EXPECT_NE(r, Check::kFormatting);
    EXPECT_EQ(check.formatEffects[0], nullptr);
    EXPECT_EQ(activeGenerators(check.particles), 0);
}

// Frames of the check-and-select screen until it answers, pressing `keys` in turn (one a frame,
// with a free frame between) once the select runs and A while the check waits.
int runFileSelect(zen::uxScrFileChkSelMgr& screen, Controller& pad, std::vector<std::uint32_t> keys,
                  std::int32_t (&answer)[10]) {
    StdoutCapture quiet;
    std::size_t next = 0;
    for (int frames = 0; frames < kMostFrames; ++frames) {
        pad.pressed = 0;
        if (screen.select.selecting == 0) {
            pad.pressed = frames % 2 == 0 ? Controller::kA : 0;
        } else if (frames % 20 == 0 && next < keys.size()) {
            pad.pressed = keys[next++];
        }
        const int r = screen.update(&pad, answer);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the worker writes in real time
        if (r != zen::uxScrFileChkSelMgr::kRunning) return r;
    }
    return zen::uxScrFileChkSelMgr::kRunning;
}

TEST_F(CardCheck, TheFileSelectChecksTheCardThenAnswersTheChosenFile) {
    zen::uxScrFileChkSelMgr screen;
    std::int32_t answer[10] = {};
    {
        StdoutCapture quiet;
        screen.startCheck(false);
    }
    // A fresh card gets its file, then the cursor moves right once (and not past the last file).
    EXPECT_EQ(runFileSelect(screen, pad_, {Controller::kStickRight, Controller::kA}, answer),
              zen::uxScrFileChkSelMgr::kFirstFile + 1);
    EXPECT_EQ(answer[zen::uxScrFileSelectMgr::kInfoState], zen::uxScrFileSelectMgr::kStateNoSave);
    EXPECT_EQ(screen.update(&pad_, answer), zen::uxScrFileChkSelMgr::kInactive);  // answered once
    EXPECT_TRUE(screen.select.slots[1].newMark->isVisible());
    EXPECT_FALSE(screen.select.slots[1].platePane->isVisible());

    {
        StdoutCapture quiet;
        screen.startCheck(false);
    }
    EXPECT_EQ(runFileSelect(screen, pad_,
                            {Controller::kStickLeft, Controller::kStickRight, Controller::kStickRight,
                             Controller::kStickRight, Controller::kA},
                            answer),
              zen::uxScrFileChkSelMgr::kFirstFile + 2);
    {
        StdoutCapture quiet;
        screen.startCheck(false);
    }
    EXPECT_EQ(runFileSelect(screen, pad_, {Controller::kB}, answer), zen::uxScrFileChkSelMgr::kBack);
    {
        StdoutCapture quiet;
        screen.startCheck(true);  // the challenge mode only checks the card
    }
    EXPECT_EQ(runFileSelect(screen, pad_, {}, answer), zen::uxScrFileChkSelMgr::kDone);
    EXPECT_EQ(screen.select.selecting, 0);
}

// Frames of the check-and-select screen until its select runs (A while the check waits).
bool openFileSelect(zen::uxScrFileChkSelMgr& screen, Controller& pad) {
    StdoutCapture quiet;
    screen.startCheck(false);
    std::int32_t answer[10] = {};
    for (int frames = 0; frames < kMostFrames && screen.select.selecting == 0; ++frames) {
        pad.pressed = frames % 2 == 0 ? Controller::kA : 0;
        screen.update(&pad, answer);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return screen.select.selecting != 0;
}

// One frame with `keys` pressed, then `free` frames without; the last answer.
int press(zen::uxScrFileChkSelMgr& screen, Controller& pad, std::uint32_t keys, std::int32_t (&answer)[10],
          int free = 15) {
    StdoutCapture quiet;
    pad.pressed = keys;
    int r = screen.update(&pad, answer);
    pad.pressed = 0;
    for (int f = 0; f < free && r == zen::uxScrFileChkSelMgr::kRunning; ++f) r = screen.update(&pad, answer);
    return r;
}

// The file select's start: the card check first, then the slot records and the card's
// preferences merged with those in force; a confirmed slot answers once with its record and
// requests its newest day.
std::uint8_t gMergedRecord[kPrefsRecordSize];
int gMerges = 0;
TEST_F(CardCheck, FileSelectStartsOnceTheCheckPassesAndPicksASlot) {
    setPrefsRecordMerger([](const std::uint8_t* record) {
        std::memcpy(gMergedRecord, record, kPrefsRecordSize);
        ++gMerges;
    });
    gMerges = 0;
    zen::uxScrFileChkSelMgr screen;
    std::int32_t answer[10] = {};
    EXPECT_EQ(screen.update(&pad_, answer), zen::uxScrFileChkSelMgr::kInactive);
    ASSERT_TRUE(openFileSelect(screen, pad_));  // a fresh card gets its file
    EXPECT_EQ(gMerges, 1) << "the card's preferences are merged once";
    using Mgr = zen::uxScrFileSelectMgr;
    EXPECT_EQ(screen.select.info[1][Mgr::kInfoState], Mgr::kStateNoSave);
    EXPECT_EQ(screen.select.mode, Mgr::kSelecting);

    ambrel::saveslot::setSlotFlag(2, 7);
    for (const std::uint32_t key : {Controller::kPadRight, Controller::kPadRight}) press(screen, pad_, key, answer);
    EXPECT_EQ(screen.select.cursor, 2);
    // A new file's panes rise, then it answers at once.
    int r = press(screen, pad_, Controller::kA, answer, kMostFrames);
    EXPECT_EQ(r, zen::uxScrFileChkSelMgr::kFirstFile + 2);
    EXPECT_EQ(answer[1], 2) << "the chosen slot's record";
    EXPECT_EQ(ambrel::saveslot::slotFlag(2), 0) << "a new file starts from its newest day";
    EXPECT_EQ(screen.update(&pad_, answer), zen::uxScrFileChkSelMgr::kInactive) << "a result is reported once";
    EXPECT_EQ(gMerges, 1);
    setPrefsRecordMerger(nullptr);
}

// A fresh card whose slot 0 was saved on day 3 and again on day 5: its day images are 3 and 5.
void saveSlotZeroOnDays3And5() {
    {
        zen::uxScrMemChkMgr check;
        {
            StdoutCapture quiet;
            check.uxMemChk();
        }
        Controller pad;
        int r = check.state;
        for (int frames = 0; frames < kMostFrames && r <= Check::kRepairMiss && r != Check::kInactive; ++frames) {
            StdoutCapture quiet;
            pad.pressed = frames % 2 == 0 ? Controller::kA : 0;
            r = check.update(&pad);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(r, Check::kReady);
    }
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
}

// The selection's card work through the pad: an earlier day of a saved slot, copying and erasing a
// slot through their dialogs with input held until the card is idle, and the pointer over the slots.
TEST_F(CardCheck, FileSelectPicksDaysCopiesErasesAndFollowsThePointer) {
    ASSERT_NO_FATAL_FAILURE(saveSlotZeroOnDays3And5());
    zen::uxScrFileChkSelMgr screen;
    std::int32_t answer[10] = {};
    ASSERT_TRUE(openFileSelect(screen, pad_));
    using Mgr = zen::uxScrFileSelectMgr;
    Mgr& select = screen.select;
    ASSERT_EQ(select.info[0][Mgr::kInfoDay], 5);
    ASSERT_EQ(select.dayCount[0], 2);

    // L steps to the earlier day, not past the first; R back to the newest save, not past it.
    const std::pair<std::uint32_t, int> daySteps[] = {
        {Controller::kL, 3}, {Controller::kL, 3}, {Controller::kR, 5}, {Controller::kR, 5}, {Controller::kL, 3}};
    for (const auto& [key, day] : daySteps) {
        press(screen, pad_, key, answer);
        EXPECT_EQ(select.info[0][Mgr::kInfoDay], day);
        EXPECT_EQ(select.slots[0].day, day) << "the plate shows the day being picked";
        EXPECT_EQ(select.chosenDay[0], day == 5 ? 0 : day);
    }

    // Copy slot 0 onto slot 2: X, the target moves right past nothing (1 -> 2), the dialog's yes.
    press(screen, pad_, Controller::kX, answer);
    EXPECT_EQ(select.mode, Mgr::kCopyTarget);
    EXPECT_EQ(select.target, 1);
    press(screen, pad_, Controller::kPadRight, answer);
    press(screen, pad_, Controller::kPadRight, answer);
    EXPECT_EQ(select.target, 2) << "the target does not wrap";
    press(screen, pad_, Controller::kPadLeft, answer);
    EXPECT_EQ(select.target, 1) << "... and skips the source";
    press(screen, pad_, Controller::kPadLeft, answer);
    EXPECT_EQ(select.target, 1);
    press(screen, pad_, Controller::kPadRight, answer);
    press(screen, pad_, Controller::kA, answer);
    ASSERT_EQ(select.mode, Mgr::kCopyConfirm);
    press(screen, pad_, Controller::kStickUp, answer);  // the dialog opens on "no"
    press(screen, pad_, Controller::kA, answer, 0);
    for (int frames = 0; frames < kMostFrames && select.mode != Mgr::kSelecting; ++frames) {
        EXPECT_EQ(press(screen, pad_, Controller::kA, answer, 0), zen::uxScrFileChkSelMgr::kRunning)
            << "input waits for the card";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(select.mode, Mgr::kSelecting);
    EXPECT_EQ(select.info[2][Mgr::kInfoState], Mgr::kStateValid);
    EXPECT_EQ(select.info[2][Mgr::kInfoDay], 5);
    EXPECT_EQ(select.chosenDay[0], 0) << "the slot records are read anew";
    EXPECT_EQ(listSlotDays(2, select.days[2]), 2) << "the day images travel with the copy";

    // Erase slot 2; the dialog's "no" keeps it, its "yes" erases it.
    press(screen, pad_, Controller::kPadRight, answer);
    press(screen, pad_, Controller::kPadRight, answer);
    ASSERT_EQ(select.cursor, 2);
    press(screen, pad_, Controller::kY, answer);
    ASSERT_EQ(select.mode, Mgr::kEraseConfirm);
    press(screen, pad_, Controller::kA, answer);
    EXPECT_EQ(select.mode, Mgr::kSelecting);
    EXPECT_EQ(select.info[2][Mgr::kInfoState], Mgr::kStateValid);
    press(screen, pad_, Controller::kY, answer);
    press(screen, pad_, Controller::kStickUp, answer);
    press(screen, pad_, Controller::kA, answer, 0);
    for (int frames = 0; frames < kMostFrames && select.mode != Mgr::kSelecting; ++frames) {
        press(screen, pad_, 0, answer, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(select.info[2][Mgr::kInfoState], Mgr::kStateNoSave);
    EXPECT_TRUE(select.slots[2].newMark->isVisible());

    // Three slot boxes; the pointer over the first highlights it, a click confirms it and the
    // saved slot answers after its panes rose and the screen faded out.
    input::beginHitBoxes();
    for (int slot = 0; slot < Mgr::kSlots; ++slot)
        input::addHitBox({slot, 100 + 150 * slot, 100, 200 + 150 * slot, 300});
    EXPECT_TRUE(select.pointAt(160, 200, false));
    EXPECT_EQ(select.cursor, 0);
    EXPECT_FALSE(select.pointAt(480, 470, false)) << "below every box";
    press(screen, pad_, Controller::kL, answer);
    ASSERT_EQ(select.chosenDay[0], 3);
    EXPECT_TRUE(select.pointAt(160, 200, true));
    EXPECT_EQ(select.mode, Mgr::kRising);
    EXPECT_EQ(ambrel::saveslot::slotFlag(0), 3) << "the picked day is requested for the load";
    EXPECT_EQ(press(screen, pad_, 0, answer, kMostFrames), zen::uxScrFileChkSelMgr::kFirstFile);
    EXPECT_EQ(answer[Mgr::kInfoDay], 5) << "the answer is the slot's newest save";
}

// A day image is offered only when it loads whole and its header names the slot and the day.
TEST_F(CardCheck, FileSelectOffersNoDayWhoseImageIsMissingShortOrNamesAnotherSlotOrDay) {
    ASSERT_NO_FATAL_FAILURE(saveSlotZeroOnDays3And5());
    const std::string image = ambrel::saveslot::dayFolder(0) + "/day03.bin";
    const auto pristine = platform::readFile(image);
    ASSERT_TRUE(pristine.has_value());
    ASSERT_EQ(pristine->size(), ambrel::saveslot::kDayImageSize);
    const auto write = [&image](const std::vector<std::uint8_t>& bytes) {
        std::FILE* file = std::fopen(image.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    };
    zen::uxScrFileChkSelMgr screen;
    std::int32_t answer[10] = {};
    ASSERT_TRUE(openFileSelect(screen, pad_));
    using Mgr = zen::uxScrFileSelectMgr;
    struct Case {
        const char* name;
        int byte;  // -1: the image is cut short; -2: the image is missing
        std::uint8_t value;
    };
    for (const Case& c : {Case{"another slot", 1, 1}, Case{"another day", 2, 4}, Case{"not saved", 0, 1},
                          Case{"short", -1, 0}, Case{"missing", -2, 0}}) {
        std::vector<std::uint8_t> bytes = *pristine;
        if (c.byte >= 0) bytes[c.byte] = c.value;
        if (c.byte == -1) bytes.resize(bytes.size() - 1);
        if (c.byte == -2) {
            std::remove(image.c_str());
        } else {
            write(bytes);
        }
        press(screen, pad_, Controller::kL, answer);
        EXPECT_EQ(screen.select.chosenDay[0], 0) << c.name;
        EXPECT_EQ(screen.select.info[0][Mgr::kInfoDay], 5) << c.name;
    }
    write(*pristine);
    press(screen, pad_, Controller::kL, answer);
    EXPECT_EQ(screen.select.chosenDay[0], 3) << "the sound image is offered";
}

TEST_F(CardCheck, APlateShowsItsDayInOneOrTwoDigitsAndAnEmptyFileItsNewMark) {
    zen::uxScrFileSelectMgr select;
    for (const auto& [day, twoDigits] : {std::pair{9, false}, std::pair{10, true}, std::pair{30, true}}) {
        select.info[0][zen::uxScrFileSelectMgr::kInfoState] = zen::uxScrFileSelectMgr::kStateValid;
        select.info[0][zen::uxScrFileSelectMgr::kInfoDay] = day;
        select.refreshSlots();
        const auto& slot = select.slots[0];
        EXPECT_EQ(slot.dayOne->isVisible(), !twoDigits) << day;
        EXPECT_EQ(slot.dayTens->isVisible(), twoDigits) << day;
        EXPECT_EQ(slot.dayUnitsShadow->isVisible(), twoDigits) << day;
        EXPECT_TRUE(slot.platePane->isVisible());
        EXPECT_FALSE(slot.newMark->isVisible());
        EXPECT_TRUE(select.savedPanel->isVisible());
        EXPECT_EQ(select.commandsShown, 1);
    }
    select.saveMode = 1;
    select.refreshSlots();
    EXPECT_EQ(select.commandsShown, 0);  // no copy or delete while saving
    select.info[0][zen::uxScrFileSelectMgr::kInfoState] = zen::uxScrFileSelectMgr::kStateNoSave;
    select.refreshSlots();
    EXPECT_TRUE(select.slots[0].newMark->isVisible());
    EXPECT_TRUE(select.newPanel->isVisible());
    EXPECT_FALSE(select.savedPanel->isVisible());
    EXPECT_EQ(select.slots[0].badge, nullptr);  // no badge picture, no badges; the rest works
}

TEST_F(CardCheck, TheCursorSlotSparklesAndShowsWhichWayTheDaysGo) {
    zen::uxScrFileSelectMgr select;
    using Select = zen::uxScrFileSelectMgr;
    select.cursor = 1;
    select.selectSlot(1);
    ASSERT_NE(select.cursorEffects[0], nullptr);
    ASSERT_NE(select.cursorEffects[1], nullptr);
    EXPECT_EQ(activeGenerators(select.particles), 2);
    // Moving the cursor ends the old pair and starts one at the centre of the new plate, in
    // particle coordinates (y up).
    select.cursor = 2;
    select.selectSlot(2);
    EXPECT_EQ(activeGenerators(select.particles), 2);
    int left = 0, top = 0;
    const Q2DPane* plate = select.slots[2].platePane;
    for (const Q2DPane* p = plate; p != nullptr; p = p->parent()) left += p->rect.x0, top += p->rect.y0;
    EXPECT_FLOAT_EQ(select.cursorEffects[0]->position.x, float(left) + float(plate->width()) / 2.0f);
    EXPECT_FLOAT_EQ(select.cursorEffects[0]->position.y, 480.0f - (float(top) + float(plate->height()) / 2.0f));

    zen::FileSelectText arrows[4];
    EXPECT_EQ(select.dayArrows(arrows), 0);  // no saved days
    select.info[2][Select::kInfoDay] = 5;
    select.dayCount[2] = 2;
    select.days[2][0] = 2;
    select.days[2][1] = 4;
    struct Case {
        std::int32_t browsed;
        bool earlier, later;
    };
    constexpr std::uint8_t kGold = 255, kGrey = 120;
    for (const Case& c : {Case{0, true, false}, Case{2, false, true}, Case{4, true, true}}) {
        select.chosenDay[2] = c.browsed;
        ASSERT_EQ(select.dayArrows(arrows), 4);
        EXPECT_STREQ(arrows[0].text, "<");
        EXPECT_STREQ(arrows[3].text, "R");
        EXPECT_EQ(arrows[0].rgba[0], c.earlier ? kGold : kGrey) << c.browsed;
        EXPECT_EQ(arrows[1].rgba[0], c.earlier ? kGold : kGrey) << c.browsed;
        EXPECT_EQ(arrows[2].rgba[0], c.later ? kGold : kGrey) << c.browsed;
        EXPECT_EQ(arrows[2].x - arrows[0].x, 76 + 92);
        EXPECT_EQ(arrows[3].y - arrows[2].y, 28);
        EXPECT_EQ(arrows[0].size, 20);
        EXPECT_EQ(arrows[1].height, 14);
    }
    select.saveMode = 1;
    EXPECT_EQ(select.dayArrows(arrows), 0);  // no browsing while saving
}

TEST(PermadeathBadge, LabelsByTheFilesRules) {
    struct Case {
        bool permadeath, hard, randomizer;
        std::uint64_t seed;
        const char* text;
    };
    for (const Case& c :
         {Case{true, true, false, 0, "HARD + PERMA"}, Case{true, false, false, 0, "PERMADEATH"},
          Case{false, true, false, 0, "HARD"}, Case{false, false, false, 0, ""},
          Case{false, true, true, 0xBEEF000000001234u, "RND BEEF HARD"},
          Case{true, true, true, 0x00ab000000000000u, "RND 00AB H+P"},
          Case{true, false, true, 0x1234ffffffffffffu, "RND 1234 PERMA"},
          Case{false, false, true, 0xffff000012340000u, "RND FFFF"}, Case{false, false, true, 0x5678u, "RND 0000"}}) {
        char text[zen::PcPermadeathBadge::kTextBytes];
        zen::PcPermadeathBadge::label(c.permadeath, c.hard, c.randomizer, c.seed, text);
        EXPECT_STREQ(text, c.text);
    }
}

// The day's result with a one-page report, driven frame by frame: A while the report, the card
// check or the file select wait, otherwise the keys of the script one at a time.
class DayEnd {
public:
    DayEnd() : result_({"screen/blo/tu_page.blo", "END"}) {
        StdoutCapture quiet;
        result_.start(zen::ResultDay{});
    }
    // Frames until the result answers 7 or 8 (or `most` frames).
    int run(Controller& pad, const std::vector<std::uint32_t>& script, int most = kMostFrames) {
        StdoutCapture quiet;
        std::size_t next = 0;
        for (int f = 0; f < most; ++f) {
            pad.pressed = 0;
            const bool cardScreens = result_.save.cardScreens != 0 || result_.save.cardCheck.state > 0;
            if (result_.mode != zen::uxScrResultMgr::kShown || cardScreens) {
                pad.pressed = f % 2 == 0 ? Controller::kA : 0;
            } else if (f % 30 == 0 && next < script.size()) {
                pad.pressed = script[next++];
            }
            const int r = result_.update(&pad);
            seen.push_back(result_.save.state);
            if (everyFrame != nullptr) everyFrame(result_);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the worker writes in real time
            if (r == zen::uxScrResultMgr::kDayOver || r == zen::uxScrResultMgr::kToCardSelect) return r;
        }
        return result_.mode;
    }
    std::string trace() const {
        std::string out;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (i == 0 || seen[i] != seen[i - 1]) out += std::to_string(seen[i]) + " ";
        }
        return out;
    }
    bool saw(std::int32_t saveState) const { return std::find(seen.begin(), seen.end(), saveState) != seen.end(); }

    zen::uxScrResultMgr result_;
    std::vector<std::int32_t> seen;
    void (*everyFrame)(zen::uxScrResultMgr& result) = nullptr;
};

// Card writes fail from the moment the save dialogue starts writing.
bool gFailWrites = false;
void postFailingOnceWriting(std::int32_t code, std::uint64_t argument, void* buffer, std::int32_t offset,
                            std::int32_t length) {
    postRequest(code, argument, buffer, offset, length);
    if (gFailWrites) cardErrorFlag().store(1);
}

TEST_F(CardCheck, ADayEndSavesIntoTheChosenFileAndTheFileSelectThenListsIt) {
    runningPlayState()[2] = 4;  // the day saved
    DayEnd dayEnd;
    // Save: yes; the card has no file of this game yet, so the check makes one and the file select
    // in save mode takes the first file.
    EXPECT_EQ(dayEnd.run(pad_, {Controller::kA, Controller::kA}), zen::uxScrResultMgr::kDayOver);
    EXPECT_TRUE(dayEnd.saw(zen::uxScrSaveMgr::kDoneSaved)) << dayEnd.trace();
    EXPECT_EQ(cardErrorFlag().load(), 0);
    // The write sounds as the card is accessed, then as done.
    const auto access = std::find(gSounds.begin(), gSounds.end(), vaudio::SYSSE_CARDACCESS);
    ASSERT_NE(access, gSounds.end());
    EXPECT_NE(std::find(access, gSounds.end(), vaudio::SYSSE_CARDOK), gSounds.end());
    EXPECT_FALSE(heard(vaudio::SYSSE_CARDERROR));
    zen::uxScrFileSelectMgr select;
    {
        StdoutCapture quiet;
        ASSERT_EQ(checkAndReadSave(), kStatusReady);
    }
    select.loadSlotInfo();
    EXPECT_EQ(select.info[0][zen::uxScrFileSelectMgr::kInfoState], zen::uxScrFileSelectMgr::kStateValid);
    EXPECT_EQ(select.info[0][zen::uxScrFileSelectMgr::kInfoDay], 4);
}

TEST_F(CardCheck, AFailedDayEndWriteSoundsAsAnErrorAndLeadsBackToTheResult) {
    runningPlayState()[2] = 4;
    gFailWrites = false;
    setCardRequestHooks({postFailingOnceWriting, waitWorker, workerIdle, lastRequestResult});
    DayEnd dayEnd;
    dayEnd.everyFrame = [](zen::uxScrResultMgr& result) {
        // Once the file to write into is chosen and the card screens are gone.
        if (result.save.state == zen::uxScrSaveMgr::kWriting && result.save.cardScreens == 0 &&
            saveCounters().spareCopy >= 1) {
            gFailWrites = true;
        }
    };
    // Yes to saving, then A now and then for the failed notice.
    const std::uint32_t a = Controller::kA;
    dayEnd.run(pad_, {a, a, a, a, a, a, a, a});
    gFailWrites = false;
    EXPECT_TRUE(dayEnd.saw(zen::uxScrSaveMgr::kBackToResult)) << dayEnd.trace();
    EXPECT_FALSE(dayEnd.saw(zen::uxScrSaveMgr::kDoneSaved));
    EXPECT_TRUE(heard(vaudio::SYSSE_CARDACCESS));
    EXPECT_TRUE(heard(vaudio::SYSSE_CARDERROR));
    EXPECT_FALSE(heard(vaudio::SYSSE_CARDOK)) << "a failed write never sounds as done";
}

// The new file's write is posted when the card has just lost its room for it.
void (*gBeforeNewFile)() = nullptr;
void postFillingBeforeNewFile(std::int32_t code, std::uint64_t argument, void* buffer, std::int32_t offset,
                              std::int32_t length) {
    if (code == kRequestSafeWrite && gBeforeNewFile != nullptr) gBeforeNewFile();
    postRequest(code, argument, buffer, offset, length);
}

// A new file that was refused or could not be written is shown as a broken card, never as made.
TEST_F(CardCheck, ARefusedOrFailedNewFileIsNeverShownAsWritten) {
    struct Case {
        const char* name;
        void (*arrange)();
        void (*beforeWrite)();
    };
    static std::string folder;
    folder = path("save/card0");
    const Case cases[] = {
        {"another edition's save holds the name",
         [] {
             FileStatus status{};
             std::memcpy(status.name, kSaveFileName, sizeof kSaveFileName);
             status.length = 64;
             const std::vector<std::uint8_t> theirs(64, 0x77);
             ASSERT_EQ(writeWholeFile(0, kSaveFileName, status, theirs.data()), kCardReady);
             FileStatus stored = readStatus(0, kSaveFileName);
             std::memcpy(stored.gameCode, "XQBP", 4);
             ASSERT_TRUE(writeStatus(0, kSaveFileName, stored));
         },
         nullptr},
        {"the card fills up before the write", [] {},
         [] {
             const std::vector<std::uint8_t> filler(kCardCapacity - kSaveFileSize / 2, 0);
             ASSERT_TRUE(platform::replaceFile(folder + "/filler", filler.data(), filler.size()));
         }},
        {"the file table fills up before the write", [] {},
         [] {
             for (int i = 0; i < kMaxFiles; ++i) {
                 char name[16];
                 std::snprintf(name, sizeof name, "/f%03d", i);
                 ASSERT_TRUE(platform::replaceFile(folder + name, "x", 1));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::removeTree(path("save")));
        ASSERT_NO_FATAL_FAILURE(c.arrange());
        gBeforeNewFile = c.beforeWrite;
        setCardRequestHooks({postFillingBeforeNewFile, waitWorker, workerIdle, lastRequestResult});
        Check check;
        startCheck(check);
        ASSERT_EQ(check.state, Check::kNewFile);
        {
            StdoutCapture quiet;
            for (int f = 0; f < kMostFrames && check.state == Check::kNewFile; ++f) {
                pad_.pressed = f % 2 == 0 ? Controller::kA : 0;
                check.update(&pad_);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        gBeforeNewFile = nullptr;
        EXPECT_EQ(check.state, Check::kErrBroken);
        EXPECT_NE(platform::fileSize(path("save/card0/Budlet dataFile")).value_or(0), kSaveFileSize);
    }
}

TEST_F(CardCheck, TheSaveQuestionsCancelOrEndTheDayWithoutSaving) {
    struct Case {
        std::vector<std::uint32_t> script;
        int result;
        std::int32_t outcome;
    };
    // B on the first question goes back to the account; "no", then the second question's first
    // answer ends the day unsaved, its second leaves for the card select.
    constexpr std::uint32_t kWait = 0;  // the second window opens for longer than a step
    for (const Case& c :
         {Case{{Controller::kB, Controller::kB, Controller::kA, Controller::kStickDown, Controller::kA, kWait,
                Controller::kA},
               zen::uxScrResultMgr::kDayOver,
               zen::uxScrSaveMgr::kEndUnsaved},
          Case{{Controller::kA, Controller::kStickDown, Controller::kA, kWait, Controller::kStickDown, Controller::kA},
               zen::uxScrResultMgr::kToCardSelect,
               zen::uxScrSaveMgr::kEndOtherwise}}) {
        DayEnd dayEnd;
        EXPECT_EQ(dayEnd.run(pad_, c.script), c.result);
        EXPECT_TRUE(dayEnd.saw(c.outcome)) << dayEnd.trace();
        EXPECT_FALSE(dayEnd.saw(zen::uxScrSaveMgr::kDoneSaved));
        if (c.script[1] == Controller::kB) {
            EXPECT_TRUE(dayEnd.saw(zen::uxScrSaveMgr::kBackToResult));
        }
    }
    EXPECT_EQ(platform::fileSize(path("save/card0/Budlet dataFile")).value_or(0), 0);  // nothing written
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

}  // namespace
}  // namespace ambrel::test
