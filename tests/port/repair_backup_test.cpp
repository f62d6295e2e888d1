/*
 * Checks that the card image kept from a repaired load is written to the backup folder before a
 * save may overwrite it. Each test sets the shared repair state by hand, calls backupBeforeSave,
 * and then looks at the result, the recorded path and the files on disk. A true result means the
 * save may go on, either because a backup exists or because none was needed; false means the image
 * could not be kept. The state outlives a single call, so it is reset around every test.
 */
#include "game/port/progression/repair_backup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "game/port/progression/repair_state.h"
#include "platform/files.h"
#include "tests/port/card_test_support.h"

namespace pc::progression {
namespace {

constexpr std::size_t kImage = 0x8000;

// Resets the repair state after the base class has set up and again before it tears down, so that
// a pending notice or a kept image cannot reach the next test.
class RepairBackup : public ambrel::test::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        resetRepairState();
    }
    void TearDown() override {
        resetRepairState();
        CardTest::TearDown();
    }
    // Leaves the state as a repaired load would: an image kept, a notice pending and no backup
    // made yet. Clearing backupDone matters when a test calls this twice, since a finished backup
    // makes the next call do nothing. Tests compare files with keptImage, because the local image
    // is gone on return.
    static void repaired(std::int32_t slot, std::int32_t day, std::uint8_t fill) {
        const std::vector<std::uint8_t> image(kImage, fill);
        keepLoadedImage(image.data());
        RepairState& state = repairState();
        state.pendingNotice = true;
        state.backupDone = false;
        state.noticeSlot = slot;
        state.noticeDay = day;
    }
    std::string file(const std::string& name) const { return backupFolder() + "/" + name; }
    // A failed ASSERT here leaves only this helper, not the test that called it.
    void put(const std::string& name, std::uint8_t fill) const {
        ambrel::platform::createDirectories(backupFolder());
        const std::vector<std::uint8_t> bytes(kImage, fill);
        ASSERT_TRUE(ambrel::platform::writeFile(file(name), bytes.data(), bytes.size()));
    }
};

// With no notice pending the call succeeds without even creating the folder.
TEST_F(RepairBackup, NothingToDoWithoutARepair) {
    EXPECT_TRUE(backupBeforeSave());
    EXPECT_FALSE(ambrel::platform::directoryExists(backupFolder()));
}

TEST_F(RepairBackup, FirstNameThenNumbered) {
    repaired(2, 7, 0xA1);
    EXPECT_TRUE(backupBeforeSave());
    // The day is padded to two digits, so day 7 becomes day07.
    EXPECT_EQ(repairState().backupPath, file("slot2-day07.bin"));
    EXPECT_TRUE(fileEquals(file("slot2-day07.bin"), repairState().keptImage.data(), kImage));
    // A second save after the same repair touches nothing.
    ambrel::platform::removeFile(file("slot2-day07.bin"));
    EXPECT_TRUE(backupBeforeSave());
    EXPECT_FALSE(ambrel::platform::fileExists(file("slot2-day07.bin")));

    // The first name is taken again, by bytes that differ from the next image, so that image has
    // to go to the name ending in -2.
    put("slot2-day07.bin", 0xA1);
    repaired(2, 7, 0xB2);  // the state of a later save, repaired again
    EXPECT_TRUE(backupBeforeSave());
    EXPECT_EQ(repairState().backupPath, file("slot2-day07-2.bin"));

    repaired(2, 7, 0xA1);  // identical to an existing backup: no second copy
    EXPECT_TRUE(backupBeforeSave());
    EXPECT_EQ(repairState().backupPath, file("slot2-day07.bin"));
    EXPECT_EQ(ambrel::platform::listDirectory(backupFolder()).size(), 2u);
}

// A notice is pending but no image was kept. backupDone has to stay false, or the next call would
// pass as if a backup existed.
TEST_F(RepairBackup, RefusedWithoutImage) {
    repairState().pendingNotice = true;
    EXPECT_FALSE(backupBeforeSave());
    EXPECT_FALSE(repairState().backupDone);
}

TEST_F(RepairBackup, FullDayReplacesTheOldestNumberedBackup) {
    namespace fs = std::filesystem;
    put("slot1-day05.bin", 1);
    const auto now = fs::file_time_type::clock::now();
    // The plain name and the numbers from 2 up fill every name for this day, 99 files in all. Only
    // number 40 is dated 100 hours back; the others are one hour old.
    for (int n = 2; n <= kMaxBackupNumber; ++n) {
        const std::string name = "slot1-day05-" + std::to_string(n) + ".bin";
        put(name, static_cast<std::uint8_t>(n));
        fs::last_write_time(file(name), now - std::chrono::hours(n == 40 ? 100 : 1));
    }
    // 0xEE matches none of the fills 1 to 99, so no existing backup can stand in for this image.
    repaired(1, 5, 0xEE);
    EXPECT_TRUE(backupBeforeSave());
    EXPECT_EQ(repairState().backupPath, file("slot1-day05-40.bin"));
    EXPECT_TRUE(fileEquals(file("slot1-day05-40.bin"), repairState().keptImage.data(), kImage));
    const std::vector<std::uint8_t> first(kImage, 1);
    EXPECT_TRUE(fileEquals(file("slot1-day05.bin"), first.data(), kImage));
    EXPECT_EQ(ambrel::platform::listDirectory(backupFolder()).size(), 99u);
}

TEST_F(RepairBackup, AFileInPlaceOfTheFolderRefuses) {
    ambrel::platform::createDirectories(ambrel::card::slotFolder(0));
    put("slot0-day01.bin", 0);  // creates the folder
    // The folder has to go first so that a plain file can take its path.
    ambrel::platform::removeTree(backupFolder());
    // A plain file where the folder should be.
    ASSERT_TRUE(ambrel::platform::writeFile(backupFolder(), "x", 1));
    repaired(0, 1, 3);
    EXPECT_FALSE(backupBeforeSave());
    EXPECT_FALSE(repairState().backupDone);
}

TEST_F(RepairBackup, FileEqualsCases) {
    put("a.bin", 7);
    const std::vector<std::uint8_t> same(kImage, 7);
    std::vector<std::uint8_t> other(same);
    other.back() = 8;
    EXPECT_TRUE(fileEquals(file("a.bin"), same.data(), kImage));
    EXPECT_FALSE(fileEquals(file("a.bin"), other.data(), kImage));
    // The file is one byte longer than the size asked for, so an equal beginning is not enough.
    EXPECT_FALSE(fileEquals(file("a.bin"), same.data(), kImage - 1));
    // A missing file is unequal even at size 0, unlike the empty file below, which matches without
    // any data pointer.
    EXPECT_FALSE(fileEquals(file("missing.bin"), same.data(), 0));
    ASSERT_TRUE(ambrel::platform::writeFile(file("empty.bin"), "", 0));
    EXPECT_TRUE(fileEquals(file("empty.bin"), nullptr, 0));
}

}  // namespace
}  // namespace pc::progression
