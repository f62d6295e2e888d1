#include "game/port/card/save_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/port/card/prefs_load.h"
#include "game/port/randomizer_slots.h"

namespace ambrel::card {
namespace {

void storeChecksum(std::uint8_t* block, std::uint32_t size, int words) {
    writeBigU32(block + size - 4, blockChecksum(block, words));
}

TEST(SaveLayout, ChecksumsOfZeroBlocks) {
    std::vector<std::uint8_t> zero(kPlayCopySize, 0);
    EXPECT_EQ(blockChecksum(zero.data(), kPrefsWords), 0xFE00FF01u);
    EXPECT_EQ(blockChecksum(zero.data(), kHeaderWords), 0xFF010201u);
    EXPECT_EQ(blockChecksum(zero.data(), kPlayWords), 0xFE010B01u);
}

TEST(SaveLayout, ValidityBigAndLittleEndian) {
    std::vector<std::uint8_t> block(kPlayCopySize, 0);
    for (std::size_t i = 0; i < 4 * kPlayWords; ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::uint32_t good = blockChecksum(block.data(), kPlayWords);
    EXPECT_TRUE(blockValid(block.data(), kPlayWords, good));
    EXPECT_FALSE(blockValid(block.data(), kPlayWords, good + 1));

    // Another writer summed the words in little-endian order: its checksum is accepted too.
    // Each word of `swapped` is the block's word with its bytes reversed.
    std::vector<std::uint8_t> swapped(block);
    for (std::size_t i = 0; i < 4 * kPlayWords; ++i) swapped[i] = block[i - i % 4 + (3 - i % 4)];
    const std::uint32_t littleSum = blockChecksum(swapped.data(), kPlayWords);
    EXPECT_TRUE(blockValid(block.data(), kPlayWords, littleSum));
    block[100] ^= 1;
    EXPECT_FALSE(blockValid(block.data(), kPlayWords, littleSum));
}

class SaveImage : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(cardImage(), 0, kSaveFileSize);
        saveCounters() = SaveCounters{};
    }
    static void setPlayCopy(int k, std::uint8_t flag, std::uint8_t slot, std::uint8_t day, std::int32_t sequence) {
        std::uint8_t* copy = playCopy(k);
        std::memset(copy, 0, kPlayCopySize);
        copy[0] = flag;
        copy[1] = slot;
        copy[2] = day;
        sealPlayCopy(copy, sequence);
    }
    static void setPrefs(int i, std::int32_t sequence) {
        std::uint8_t* copy = prefsCopy(i);
        writeBigU32(copy + kPrefsCopySize - 8, static_cast<std::uint32_t>(sequence));
        storeChecksum(copy, kPrefsCopySize, kPrefsWords);
    }
};

// The new file's length is its size rounded up to the card's sectors; a card that reports a
// sector size of 0 gets the usual 8 KB sectors instead of a division by zero.
TEST_F(SaveImage, TheDefaultFilesLengthFollowsTheCardsSectorSize) {
    const struct {
        std::uint32_t sector;
        std::uint32_t length;
    } cases[] = {{0, kSaveFileSize}, {8192, kSaveFileSize}, {512, kSaveFileSize}, {3000, 52 * 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sector);
        EXPECT_EQ(fileLengthFor(c.sector), c.length);
        buildDefaultImage(c.sector);
        EXPECT_EQ(saveStatus().length, c.length);
        EXPECT_TRUE(headerBlockValid());
    }
}

TEST_F(SaveImage, DefaultFileScans) {
    buildDefaultImage();
    EXPECT_EQ(saveStatus().length, kSaveFileSize);
    EXPECT_STREQ(saveStatus().name, "Budlet dataFile");
    EXPECT_EQ(saveStatus().iconFormats, 0x4041);
    EXPECT_EQ(saveStatus().iconSpeeds, 0xFFFF);
    EXPECT_EQ(saveStatus().iconAddress, 0x40u);
    EXPECT_EQ(saveStatus().bannerFormat, 5);
    EXPECT_TRUE(headerBlockValid());
    SaveSlotSummary table[kSummaryCount];
    loadBestSave(table);
    const int expectedCopy[kFileSlots] = {3, 1, 2};
    for (int slot = 0; slot < kFileSlots; ++slot) {
        EXPECT_EQ(table[slot].copy, expectedCopy[slot]) << slot;
        EXPECT_EQ(table[slot].flag, 1);
        EXPECT_EQ(table[slot].day, 1);
        EXPECT_EQ(table[slot].colour0, -1);
        EXPECT_EQ(table[slot].checksum, blockChecksum(playCopy(expectedCopy[slot])));
    }
    EXPECT_EQ(table[3].copy, -1);
    EXPECT_EQ(saveCounters().spareCopy, 1);
    EXPECT_EQ(saveCounters().playSequence, 4);
    EXPECT_EQ(newestPrefsCopy(), 1);
    EXPECT_EQ(saveCounters().prefsSequence, 2);
}

TEST_F(SaveImage, NewestPrefsCopy) {
    EXPECT_EQ(newestPrefsCopy(), -1);  // neither copy is valid
    setPrefs(0, 5);
    setPrefs(1, 5);
    EXPECT_EQ(newestPrefsCopy(), 0);  // a tie keeps copy 0
    EXPECT_EQ(saveCounters().prefsSequence, 6);
    setPrefs(1, static_cast<std::int32_t>(0x80000000u));
    EXPECT_EQ(newestPrefsCopy(), 0);  // counts as negative
    setPrefs(1, 9);
    prefsCopy(1)[3] ^= 1;  // damaged
    EXPECT_EQ(newestPrefsCopy(), 0);
    setPrefs(1, 0x7FFFFFFF);  // the largest sequence: the next one does not wrap
    EXPECT_EQ(newestPrefsCopy(), 1);
    EXPECT_EQ(saveCounters().prefsSequence, 0x7FFFFFFF);
}

TEST_F(SaveImage, CopyScanCases) {
    // Equal sequences of one slot: the earlier copy stays, the later one is the spare.
    setPlayCopy(0, 2, 1, 4, 7);
    setPlayCopy(1, 2, 1, 5, 7);
    setPlayCopy(2, 2, 0, 2, 3);
    setPlayCopy(3, 2, 2, 9, 2);
    SaveSlotSummary table[kSummaryCount];
    loadBestSave(table);
    EXPECT_EQ(table[1].copy, 0);
    EXPECT_EQ(table[1].day, 4);
    EXPECT_EQ(saveCounters().spareCopy, 2);
    EXPECT_EQ(saveCounters().playSequence, 8);

    // A newer copy supersedes the slot's older one, which becomes the spare.
    setPlayCopy(1, 2, 1, 5, 8);
    loadBestSave(table);
    EXPECT_EQ(table[1].copy, 1);
    EXPECT_EQ(saveCounters().spareCopy, 1);

    // A broken copy is the spare; nothing valid at all restarts the sequence.
    playCopy(3)[40] ^= 1;
    loadBestSave(table);
    EXPECT_EQ(table[2].copy, -1);
    EXPECT_EQ(saveCounters().spareCopy, 4);
    std::memset(cardImage(), 0, kSaveFileSize);
    loadBestSave(table);
    EXPECT_EQ(saveCounters().playSequence, 0);
    for (const SaveSlotSummary& summary : table) EXPECT_EQ(summary.sequence, -1);
}

// The next sequence after the newest copy's, whatever that copy holds, without overflow.
TEST_F(SaveImage, NextSequenceNeverOverflows) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0x7FFFFFFE, 0x7FFFFFFF}, {0x7FFFFFFF, 0x7FFFFFFF}, {-5, 0}, {0, 1}};
    for (const auto& [sequence, next] : cases) {
        std::memset(cardImage(), 0, kSaveFileSize);
        setPlayCopy(0, 2, 0, 1, sequence);
        SaveSlotSummary table[kSummaryCount];
        loadBestSave(table);
        EXPECT_EQ(saveCounters().playSequence, next) << sequence;
    }
}

TEST_F(SaveImage, FlagZeroCopyNeverMakesTheGoodCopyTheSpare) {
    setPlayCopy(0, 2, 0, 6, 1);  // slot 0's only good copy
    setPlayCopy(1, 0, 0, 0, 9);  // newer, but holds nothing
    setPlayCopy(2, 2, 1, 3, 2);
    setPlayCopy(3, 2, 2, 3, 3);
    SaveSlotSummary table[kSummaryCount];
    loadBestSave(table);
    EXPECT_EQ(table[0].copy, 0);
    EXPECT_EQ(saveCounters().spareCopy, 2);  // the empty copy, not slot 0's
    EXPECT_EQ(saveCounters().playSequence, 10);

    // A slot byte outside the table likewise only frees its copy.
    setPlayCopy(1, 2, 7, 1, 9);
    loadBestSave(table);
    EXPECT_EQ(saveCounters().spareCopy, 2);
}

TEST_F(SaveImage, RunRulesTravelWithTheCopy) {
    setPlayCopy(0, 2, 1, 4, 1);
    RunRules rules;
    rules.permadeath = true;
    rules.randomizer = true;
    rules.seed = 0x0102030405060708ull;
    rules.algorithmVersion = 3;
    rules.catalogVersion = 9;
    writeRunRules(playCopy(0), rules);
    sealPlayCopy(playCopy(0), 1);
    EXPECT_EQ(readBigU32(playCopy(0) + kRunRulesOffset), kRunRulesMagic);
    SaveSlotSummary table[kSummaryCount];
    loadBestSave(table);
    EXPECT_EQ(slotRunRules(1), rules);
    EXPECT_EQ(randomizer::slotHasRandomizer(1), 1);
    EXPECT_EQ(randomizer::slotSeed(1), rules.seed);

    // Any present word but zero carries the randomizer record.
    writeBigU32(playCopy(0) + kRunRulesOffset + 16, 2);
    EXPECT_EQ(readRunRules(playCopy(0)), rules);

    // Version 1 holds only the permadeath word; another magic reads as a normal run.
    writeBigU32(playCopy(0) + kRunRulesOffset + 4, 1);
    RunRules permadeathOnly;
    permadeathOnly.permadeath = true;
    EXPECT_EQ(readRunRules(playCopy(0)), permadeathOnly);
    writeBigU32(playCopy(0) + kRunRulesOffset, 0x414D5232);
    EXPECT_EQ(readRunRules(playCopy(0)), RunRules{});
}

TEST_F(SaveImage, LoadPrefsReadsTheNewestCopy) {
    static std::uint8_t seen = 0;
    seen = 0;
    setPrefsRecordReader([](const std::uint8_t* record) { seen = record[4]; });
    EXPECT_FALSE(loadPrefs());  // nothing valid: the preferences stay
    EXPECT_EQ(seen, 0);
    prefsCopy(0)[4] = 3;
    setPrefs(0, 1);
    prefsCopy(1)[4] = 7;
    setPrefs(1, 2);
    EXPECT_TRUE(loadPrefs());
    EXPECT_EQ(seen, 7);
    setPrefsRecordReader(nullptr);
}

}  // namespace
}  // namespace ambrel::card
