/*
 * Checks the per-day save images that each slot keeps in its own folder: naming, writing, reading
 * back, copying and deleting. Files are planted with put(), an operation runs, and the folder
 * listing or the shared day buffer shows the outcome. Slots run from 0 to 2, and the calls with
 * slot 3 or -1 show that others are ignored.
 */
#include "game/port/progression/day_images.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/port/randomizer_seed.h"
#include "platform/files.h"
#include "tests/port/card_test_support.h"

namespace ambrel::saveslot {
namespace {

class DayImages : public test::CardTest {
protected:
    std::vector<std::uint8_t> block(std::uint8_t fill) const { return std::vector<std::uint8_t>(kDayImageSize, fill); }
    // A size other than the default plants a file that is too short or too long for an image.
    void put(std::int32_t slot, const std::string& name, std::size_t size = kDayImageSize) {
        platform::createDirectories(dayFolder(slot));
        std::vector<std::uint8_t> bytes(size, 0x11);
        ASSERT_TRUE(platform::writeFile(dayFolder(slot) + "/" + name, bytes.data(), bytes.size()));
    }
    std::vector<std::string> names(std::int32_t slot) const { return platform::listDirectory(dayFolder(slot)); }
};

// The digits after "day" count and letters behind them are skipped, so "day07a.bin" is 7. 0 means
// not a day; the ending must be lower-case ".bin".
TEST(DayNumber, OfNames) {
    const std::pair<const char*, int> cases[] = {{"x/day07.bin", 7},  {"day7.bin", 7},  {"day07a.bin", 7},
                                                 {"backup.bin", 0},   {"day07.tmp", 0}, {"day-2.bin", -2},
                                                 {"day115.bin", 115}, {"day07.BIN", 0}};
    for (const auto& [name, day] : cases) EXPECT_EQ(dayOfImage(name), day) << name;
}

TEST_F(DayImages, WriteDiscardsLaterDays) {
    for (const char* name : {"day03.bin", "day05.bin", "day06.bin", "day12.bin", "notes.txt", "day-2.bin"})
        put(1, name);
    const auto image = block(0x5A);
    // Writing day 5 removes 6 and 12. Earlier days, the text file and "day-2.bin" stay, since -2
    // is below 5.
    writeDayImage(1, 5, image.data());
    EXPECT_EQ(names(1), (std::vector<std::string>{"day-2.bin", "day03.bin", "day05.bin", "notes.txt"}));
    ASSERT_TRUE(readDayImage(1, 5));
    // readDayImage() leaves its result in the shared buffer, so it must be compared before another
    // read.
    EXPECT_EQ(std::vector<std::uint8_t>(dayBuffer(), dayBuffer() + kDayImageSize), image);
}

TEST_F(DayImages, NothingWithoutDayOrBlock) {
    const auto image = block(1);
    // Day 0, a null block and slot 3 are each refused, and a refused write does not even create
    // slot 0's folder.
    writeDayImage(0, 0, image.data());
    writeDayImage(0, 3, nullptr);
    writeDayImage(3, 3, image.data());
    EXPECT_FALSE(platform::directoryExists(dayFolder(0)));
}

TEST_F(DayImages, ReadNeedsTheWholeImage) {
    put(2, "day04.bin", 100);
    EXPECT_FALSE(readDayImage(2, 4));
    EXPECT_FALSE(readDayImage(2, 9));
    EXPECT_FALSE(readDayImage(3, 4));
    put(2, "day115.bin");
    EXPECT_TRUE(readDayImage(2, 115));
    put(2, "day07.bin", kDayImageSize + 100);  // the image is the file's first 32 KB
    EXPECT_TRUE(readDayImage(2, 7));
}

TEST_F(DayImages, CopyAndDelete) {
    put(0, "day02.bin");
    put(0, "day03.bin.tmp-999999999-4");  // a save cut short: not a day, never copied
    put(2, "day09.bin");
    copyDays(1, 1);
    // A copy replaces the target's days and does not merge them: day09 is gone afterwards.
    copyDays(0, 2);
    EXPECT_EQ(names(2), (std::vector<std::string>{"day02.bin"}));
    copyDays(1, 2);  // the source has no folder: the target ends with none
    EXPECT_FALSE(platform::directoryExists(dayFolder(2)));
    // The slot's flag must go with its days, or it would apply to whatever the slot holds next.
    setSlotFlag(0, 2);
    deleteDays(0);
    EXPECT_FALSE(platform::directoryExists(dayFolder(0)));
    EXPECT_EQ(slotFlag(0), 0);
}

TEST_F(DayImages, RunModesHaveTheirOwnFolders) {
    const std::string ordinary = dayFolder(0);
    randomizer::setEnabledForNewRun(true);
    EXPECT_NE(dayFolder(0), ordinary);
}

TEST(DaySlotRequest, IsTakenOnceAndOnlyForTheThreeSlots) {
    setSlotFlag(1, 4);
    EXPECT_EQ(takeSlotFlag(1), 4);
    EXPECT_EQ(takeSlotFlag(1), 0);
    // Slot 3 does not exist, so the flag is dropped and the take below finds 0.
    setSlotFlag(3, 4);
    EXPECT_EQ(takeSlotFlag(3), 0);
    EXPECT_EQ(takeSlotFlag(-1), 0);
}

}  // namespace
}  // namespace ambrel::saveslot
