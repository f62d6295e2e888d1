/*
 * Exercises saving, copying, erasing, refusing, recovering and repairing a card's save file, and
 * judges the outcome mainly by reading the card back. The fixture gives a test its own save
 * folder, a running worker and cleared shared state; freshCard() then creates the default file and
 * fills a table with the best copy of the slots. An operation changes the file, after which
 * checkAndReadSave() has to bring it into the card image before loadBestSave() or scanCardImage()
 * can look at it. Errors travel through one shared flag, which a test clears itself when it
 * provokes several in a row.
 */
#include "game/port/card/save_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/port/card/card_service.h"
#include "game/port/card/game_state.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/next_run_rules.h"
#include "game/port/progression/day_images.h"
#include "game/port/progression/repair_state.h"
#include "game/screens/card_worker.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

using namespace ambrel::card;
using platform::joinPath;

// The save operations against the real worker and host card files.
class SaveRequests : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The folder variable has to be set before the save folder is reset and the worker starts,
        // so that the card used here lies in the test's temporary folder.
        env_.set("AMBREL_SAVE_DIR", path("save"));
        resetSaveFolderForTests();
        startWorker();
        setCardRequestHooks({postRequest, waitWorker, workerIdle, lastRequestResult});
        // The error flag, check state, counters and running header are reached through functions
        // and outlive a test. Without these resets a raised flag or an old spare number would leak
        // into the next one.
        cardErrorFlag().store(0);
        cardCheck() = CardCheckState{};
        saveCounters() = SaveCounters{};
        pc::progression::resetRepairState();
        std::memset(runningPlayState(), 0, kPlayStateHeaderSize);
    }
    void TearDown() override {
        // A posted request may still be using the hooks and the card files, so the worker has to
        // be idle before the hooks are taken away and the base class clears up the folder.
        waitWorker();
        setCardRequestHooks({});
        setSaveHooks({});
        resetSaveFolderForTests();
        TempDirTest::TearDown();
    }
    // The screens call waitIdle every frame until the access is finished.
    static void finish() {
        // Polls without a pause until waitIdle() reports true. It is needed after
        // makeDefaultFile(), copySlot() and eraseSlot(), whose results are only looked at once the
        // access has ended.
        while (!waitIdle()) {
        }
    }
    std::string saveFile() const { return path("save/card0/Budlet dataFile"); }
    // A fresh card with the default file, checked and scanned as the file-select start does.
    void freshCard(SaveSlotSummary (&table)[kSummaryCount]) {
        // The first check must find a usable card with no save file on it, otherwise the default
        // file would not be the one under test. A failed ASSERT leaves only this helper, which is
        // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(checkAndReadSave(), kStatusReady);
        ASSERT_EQ(cardCheck().saveFileNumber, kNoSaveFile);
        makeDefaultFile();
        finish();
        // The second check reads the file just written into the card image, and loadBestSave()
        // takes its table from there.
        ASSERT_EQ(checkAndReadSave(), kStatusReady);
        ASSERT_GE(cardCheck().saveFileNumber, 0);
        loadBestSave(table);
    }
    // Makes a slot the one being played: the header of its stored copy becomes the running one,
    // with the day in byte 2 replaced. Copies are numbered from 0 in the table but from 1 in the
    // counters, so copy 3 is stored as currentCopy 4.
    static void choose(const SaveSlotSummary& summary, std::uint8_t day) {
        saveCounters().currentCopy = summary.copy + 1;
        std::uint8_t* header = runningPlayState();
        std::memcpy(header, playCopy(summary.copy), kPlayStateHeaderSize);
        header[2] = day;
    }

    ScopedEnv env_;
};

TEST_F(SaveRequests, SaveGoesToTheSpareAndSwaps) {
    SaveSlotSummary table[kSummaryCount];
    ASSERT_NO_FATAL_FAILURE(freshCard(table));
    EXPECT_EQ(platform::fileSize(saveFile()).value_or(0), kSaveFileSize);
    choose(table[0], 6);
    // Nothing waits between this call and the checks below, so requestSave() is expected to have
    // finished the write when it returns.
    requestSave();
    ASSERT_EQ(cardErrorFlag().load(), 0);
    // Slot 0 starts in copy 3 (number 4) with copy 0 (number 1) spare. The save fills the spare
    // and the two numbers change places, so the previous save stays whole until the new one is
    // written. The sequence goes from 4 to 5.
    EXPECT_EQ(saveCounters().currentCopy, 1);  // the spare, copy 0
    EXPECT_EQ(saveCounters().spareCopy, 4);    // slot 0's old copy
    EXPECT_EQ(saveCounters().playSequence, 5);
    EXPECT_TRUE(saveslot::readDayImage(0, 6));

    // Reading the card again shows that the swap is on the card and not only in the counters: the
    // scan must choose copy 0 for the slot and find number 4 spare by itself.
    ASSERT_EQ(checkAndReadSave(), kStatusReady);
    loadBestSave(table);
    EXPECT_EQ(table[0].copy, 0);
    EXPECT_EQ(table[0].flag, kPlaySaved);
    EXPECT_EQ(table[0].day, 6);
    EXPECT_EQ(table[0].checksum, cardCheck().loadedChecksum);
    EXPECT_EQ(saveCounters().spareCopy, 4);
    EXPECT_EQ(newestPrefsCopy(), 0);  // the prefs copies alternate
}

TEST_F(SaveRequests, FailedReplaceRaisesTheFlagAndKeepsTheOldSave) {
    SaveSlotSummary table[kSummaryCount];
    ASSERT_NO_FATAL_FAILURE(freshCard(table));
    const auto before = platform::readFile(saveFile());
    ASSERT_TRUE(before);
    choose(table[1], 3);
    // A folder where the write's temporary must go makes the host replace fail.
    ASSERT_TRUE(platform::createDirectories(path("save/card0/.tmp_Budlet dataFile")));
    // The counters may only move after a successful write. If they moved on failure, the next save
    // would take the slot's only good copy for the spare and overwrite it.
    requestSave();
    EXPECT_EQ(cardErrorFlag().load(), 1);
    EXPECT_EQ(saveCounters().currentCopy, table[1].copy + 1);  // nothing counts as saved
    EXPECT_EQ(saveCounters().playSequence, 4);
    EXPECT_FALSE(saveslot::readDayImage(1, 3));  // no image of a day the card never got
    EXPECT_EQ(platform::readFile(saveFile()), before);

    // With the obstacle gone, a new check must still find slot 1 in its first copy and never
    // saved.
    ASSERT_TRUE(platform::removeTree(path("save/card0/.tmp_Budlet dataFile")));
    ASSERT_EQ(checkAndReadSave(), kStatusReady);
    loadBestSave(table);
    EXPECT_EQ(table[1].copy, 1);
    EXPECT_EQ(table[1].flag, kPlayFresh);
}

TEST_F(SaveRequests, InvalidSpareRefusesSaveCopyAndErase) {
    SaveSlotSummary table[kSummaryCount];
    ASSERT_NO_FATAL_FAILURE(freshCard(table));
    const auto before = platform::readFile(saveFile());
    // Spare numbers run from 1 to 4, so these values lie just below, just above and well below the
    // range. The flag is cleared before each operation, so that save, erase and copy each have to
    // raise it themselves.
    for (const std::int32_t spare : {0, 5, -1}) {
        saveCounters().spareCopy = spare;
        cardErrorFlag().store(0);
        requestSave();
        EXPECT_EQ(cardErrorFlag().load(), 1) << spare;
        cardErrorFlag().store(0);
        eraseSlot(table[0]);
        EXPECT_EQ(cardErrorFlag().load(), 1) << spare;
        cardErrorFlag().store(0);
        copySlot(table[0], 2);
        EXPECT_EQ(cardErrorFlag().load(), 1) << spare;
    }
    finish();
    EXPECT_EQ(platform::readFile(saveFile()), before);
}

TEST_F(SaveRequests, CopyCarriesDayAndRulesThenEraseClears) {
    SaveSlotSummary table[kSummaryCount];
    ASSERT_NO_FATAL_FAILURE(freshCard(table));
    choose(table[0], 8);
    // The run rules are set before the save because they are stored with the slot. The copy to
    // slot 2 then has to carry permadeath along with day 8.
    cardCheck().runRules.permadeath = true;
    saveGame();
    ASSERT_EQ(cardErrorFlag().load(), 0);
    ASSERT_EQ(checkAndReadSave(), kStatusReady);
    loadBestSave(table);
    bool quickSavesDeleted[kFileSlots] = {};
    static bool* deleted = quickSavesDeleted;
    SaveHooks hooks;
    hooks.deleteQuickSaves = [](std::int32_t slot) { deleted[slot] = true; };
    setSaveHooks(hooks);

    copySlot(table[0], 2);
    finish();
    EXPECT_EQ(cardErrorFlag().load(), 0);
    // Quick saves belonging to the overwritten slot would no longer match its new contents, so the
    // copy must have them deleted for the target, slot 2.
    EXPECT_TRUE(quickSavesDeleted[2]);
    EXPECT_TRUE(saveslot::readDayImage(2, 8));
    ASSERT_EQ(checkAndReadSave(), kStatusReady);
    loadBestSave(table);
    EXPECT_EQ(table[2].day, 8);
    EXPECT_EQ(table[2].flag, kPlaySaved);
    EXPECT_TRUE(slotRunRules(2).permadeath);
    EXPECT_TRUE(ambrel::runmodes::slotIsPermadeath(2));
    EXPECT_NE(table[0].copy, saveCounters().spareCopy - 1);  // never the slot's only good copy

    // Erasing has to undo all that the copy brought: the saved flag, the run rule and the folder
    // of day images. Slot 0, the source, must keep its day 8.
    eraseSlot(table[2]);
    finish();
    ASSERT_EQ(checkAndReadSave(), kStatusReady);
    loadBestSave(table);
    EXPECT_EQ(table[2].flag, kPlayFresh);
    EXPECT_FALSE(slotRunRules(2).permadeath);
    EXPECT_FALSE(ambrel::runmodes::slotIsPermadeath(2)) << "the scan clears the flags before it fills them";
    EXPECT_FALSE(platform::directoryExists(saveslot::dayFolder(2)));
    EXPECT_EQ(table[0].day, 8);
}

// The day-over save takes the header from the running game and gives it back saved.
std::uint8_t gGameHeader[kPlayStateHeaderSize];
TEST_F(SaveRequests, DaySaveWritesTheRunningGameIntoTheChosenSlot) {
    SaveSlotSummary table[kSummaryCount];
    ASSERT_NO_FATAL_FAILURE(freshCard(table));
    std::memset(gGameHeader, 0, sizeof gGameHeader);
    gGameHeader[0] = kPlayFresh;
    writeBigU32(gGameHeader + 16, 0x1f);  // the course-open mask
    GameStateHooks game;
    // The lambdas capture nothing, so the header they exchange with the save code lives at
    // namespace scope. One hands the game's header out and the other takes the saved one back.
    game.readPlayState = [](std::uint8_t* header) { std::memcpy(header, gGameHeader, kPlayStateHeaderSize); };
    game.loadPlayState = [](const std::uint8_t* header) { std::memcpy(gGameHeader, header, kPlayStateHeaderSize); };
    game.currentRunRules = [] {
        RunRules rules;
        rules.hardMode = true;
        return rules;
    };
    setGameStateHooks(game);
    SaveHooks hooks;
    hooks.currentDay = [] { return std::int32_t(9); };
    setSaveHooks(hooks);

    // The spare number is noted before the refused attempt, so that the second call uses a number
    // the card scan itself supplied.
    const std::int32_t spare = saveCounters().spareCopy;
    EXPECT_FALSE(saveDay(1, 0)) << "no spare copy 0";
    EXPECT_EQ(cardErrorFlag().load(), 1);
    EXPECT_EQ(gGameHeader[0], kPlayFresh) << "a refused save leaves the game unsaved";
    ASSERT_TRUE(saveDay(1, spare));
    EXPECT_EQ(gGameHeader[0], kPlaySaved) << "the running game counts as saved";
    // Byte 1 of the header receives the slot and byte 2 the day given by the currentDay hook.
    // Neither was filled in by the test.
    EXPECT_EQ(gGameHeader[1], 1);
    EXPECT_EQ(gGameHeader[2], 9);
    // TearDown clears the card request and save hooks but not these, so they are removed here. The
    // checks that follow then rest on the card's contents alone.
    setGameStateHooks({});

    ASSERT_EQ(checkAndReadSave(), kStatusReady);
    loadBestSave(table);
    EXPECT_EQ(table[1].flag, kPlaySaved);
    EXPECT_EQ(table[1].day, 9);
    EXPECT_EQ(readBigU32(playCopy(table[1].copy) + 16), 0x1fu);
    EXPECT_TRUE(slotRunRules(1).hardMode);
    EXPECT_TRUE(ambrel::runmodes::slotIsHard(1));
    EXPECT_FALSE(ambrel::runmodes::slotIsPermadeath(1));
    EXPECT_TRUE(saveslot::readDayImage(1, 9));
}

TEST_F(SaveRequests, OtherEditionsFileIsNeverReplaced) {
    // The other edition's save under the same name.
    FileStatus status{};
    std::memcpy(status.name, kSaveFileName, sizeof kSaveFileName);
    status.length = 64;
    std::memcpy(status.gameCode, "XQBP", 4);
    std::memcpy(status.makerCode, "7K", 2);
    std::vector<std::uint8_t> theirs(64, 0x77);
    ASSERT_EQ(writeWholeFile(0, kSaveFileName, status, theirs.data()), kCardReady);
    // The card stamps this edition's codes on what it writes: put the other edition's in the sidecar.
    FileStatus stored = readStatus(0, kSaveFileName);
    std::memcpy(stored.gameCode, "XQBP", 4);
    ASSERT_TRUE(writeStatus(0, kSaveFileName, stored));

    ASSERT_EQ(checkAndReadSave(), kStatusReady);
    // The two results together tell a card without a save from one whose save belongs to another
    // edition. Only the foreign flag shows that the name is already taken.
    EXPECT_EQ(cardCheck().saveFileNumber, kNoSaveFile);
    EXPECT_TRUE(cardCheck().foreignSaveFile);
    makeDefaultFile();
    finish();
    EXPECT_EQ(cardCheck().cardStatus, kStatusOther);
    EXPECT_EQ(cardErrorFlag().load(), 1) << "the refusal is a failed write";
    EXPECT_EQ(platform::readFile(saveFile()).value_or(std::vector<std::uint8_t>{}), theirs);
}

// A save file of another size than the format's is damaged: neither check reads it into the card
// image, and the card counts as broken.
TEST_F(SaveRequests, ASaveFileOfAnotherSizeIsRefusedAsDamaged) {
    SaveSlotSummary table[kSummaryCount];
    ASSERT_NO_FATAL_FAILURE(freshCard(table));
    const std::vector<std::uint8_t> good = platform::readFile(saveFile()).value();
    for (const std::size_t size : {std::size_t{kSaveFileSize} + 4096, std::size_t{kSaveFileSize} - 8192}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> bytes(size, 0x5A);
        ASSERT_TRUE(platform::replaceFile(saveFile(), bytes.data(), bytes.size()));
        // The image is filled with a value that differs from the file's 0x5A, so even a partial
        // read would show. The first and last bytes stand for the whole image.
        std::memset(cardImage(), 0x11, kSaveFileSize);
        EXPECT_EQ(checkAndReadSave(), kStatusBroken);
        EXPECT_EQ(cardImage()[0], 0x11);
        EXPECT_EQ(cardImage()[kSaveFileSize - 1], 0x11) << "the image is not touched";
        EXPECT_EQ(checkSave(), kStatusBroken);
        savePrefs();
        // exchange(0) reads the flag and clears it at once, so the second size starts without the
        // first one's error.
        EXPECT_EQ(cardErrorFlag().exchange(0), 1) << "preferences that could not be written are a failure";
        EXPECT_EQ(platform::readFile(saveFile()).value(), bytes) << "nor is the file";
    }
    // Putting the good bytes back must be enough for a normal check: the verdict of damage may not
    // stick.
    ASSERT_TRUE(platform::replaceFile(saveFile(), good.data(), good.size()));
    EXPECT_EQ(checkAndReadSave(), kStatusReady);
    EXPECT_TRUE(headerBlockValid());
}

// A safe write cut off before its rename leaves the file under "~" + its name. A whole one alone is
// the file, and either check puts it back under its name. One whose status was never set is a
// leftover that only the check without reading deletes; one beside the old file is left alone (the
// search stops at the save file).
TEST_F(SaveRequests, AnInterruptedWritesCopyIsRecoveredOrDeletedAsALeftover) {
    const std::string temporary = "~" + std::string(kSaveFileName);
    struct Case {
        const char* name;
        bool keepPlain;     // the old file is still there
        bool statusSet;     // the copy's status names its comment
        bool readingCheck;  // checkAndReadSave instead of checkSave
        bool recovered;
    };
    for (const Case& c : {Case{"a whole copy alone", false, true, false, true},
                          Case{"a whole copy alone, reading check", false, true, true, true},
                          Case{"a copy beside the old file", true, true, false, false},
                          Case{"a copy beside the old file, reading check", true, true, true, false},
                          Case{"a copy cut before its status", false, false, false, false}}) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty save folder, because freshCard() insists on finding no
        // save file.
        ASSERT_TRUE(platform::removeTree(path("save")));
        SaveSlotSummary table[kSummaryCount];
        ASSERT_NO_FATAL_FAILURE(freshCard(table));
        const std::vector<std::uint8_t> bytes = platform::readFile(saveFile()).value();
        ASSERT_EQ(CARDRename(0, kSaveFileName, temporary.c_str()), kCardReady);
        if (!c.statusSet) {
            // The rename carried the status sidecar along to the temporary name. Deleting it gives
            // a copy whose data was written but whose status never was.
            ASSERT_TRUE(platform::removeFile(statusSidecarPath(0, temporary)));
        }
        if (c.keepPlain) {
            ASSERT_TRUE(platform::replaceFile(saveFile(), bytes.data(), bytes.size()));
        }
        // freshCard() left a valid file number behind. It is cleared so that the number tested
        // below can only come from the check under test.
        cardCheck() = CardCheckState{};
        const std::int32_t status = c.readingCheck ? checkAndReadSave() : checkSave();
        const bool plainThere = c.recovered || c.keepPlain;
        EXPECT_EQ(status, kStatusReady);
        EXPECT_EQ(cardCheck().saveFileNumber >= 0, plainThere);
        EXPECT_EQ(platform::readFile(saveFile()), plainThere ? std::optional(bytes) : std::nullopt);
        // The copy stays when it was not recovered and either the old file exists or the reading
        // check ran. In the last case neither holds: checkSave() finds no status and deletes the
        // copy.
        const bool copyLeft = !c.recovered && (c.readingCheck || c.keepPlain);
        EXPECT_EQ(platform::fileExists(filePath(0, temporary)), copyLeft);
        if (c.recovered) {
            EXPECT_EQ(readStatus(0, kSaveFileName).commentAddress, 0u) << "with its status";
        }
        if (c.recovered && c.readingCheck) {
            // Only the reading check loads the file into the card image, so only then is there a
            // header block to validate.
            EXPECT_TRUE(headerBlockValid());
        }
    }
}

TEST_F(SaveRequests, RepairRebuildsMissingParts) {
    SaveSlotSummary table[kSummaryCount];
    ASSERT_NO_FATAL_FAILURE(freshCard(table));
    // Damage the header block and slot 2's copy on the card.
    std::vector<std::uint8_t> bytes = platform::readFile(saveFile()).value();
    // Flipping all bits of a byte is sure to change it, whatever it held. One flip hits the header
    // block, the other byte 40 of copy 2, the only copy slot 2 has on a fresh card.
    bytes[10] ^= 0xFF;
    bytes[kPlayCopyOffset + 2 * kPlayCopySize + 40] ^= 0xFF;
    ASSERT_TRUE(platform::replaceFile(saveFile(), bytes.data(), bytes.size()));
    ASSERT_EQ(checkAndReadSave(), kStatusReady);
    scanCardImage();
    // Bit 0 of the scan flags is set while the header block is valid. The damage must clear it and
    // leave 2 of the 3 slots present; after the repair and a new read both must be back.
    EXPECT_EQ(cardCheck().scanFlags & 1u, 0u);
    EXPECT_EQ(cardCheck().slotsPresent, 2);
    repairCardFile();
    ASSERT_EQ(checkAndReadSave(), kStatusReady);
    scanCardImage();
    EXPECT_NE(cardCheck().scanFlags & 1u, 0u);
    EXPECT_EQ(cardCheck().slotsPresent, 3);
    loadBestSave(table);
    EXPECT_EQ(table[2].copy, 2);
}

}  // namespace
}  // namespace ambrel::test
