/*
 * Drives the card calls against a card stored as a plain folder, one host file per card file, and
 * compares their answers with what lies on disk. Some tests place files directly in the folder,
 * behind the service, while others go through CARDCreate. File numbers are positions in the
 * current listing, so they shift when files come or go. Status data sits in a .meta_ sidecar
 * beside its file, which takes no number of its own.
 */
#include "game/port/card/card_service.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/file_tree.h"
#include "platform/files.h"
#include "src/sysBrisel/console/dvd.h"
#include "tests/port/card_test_support.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

using namespace ambrel::card;
using platform::joinPath;

class CardServiceTest : public CardTest {
protected:
    // Makes the slot folder first, since a fresh card may have none. A failed ASSERT here leaves
    // only this helper; the calling test goes on.
    void putFile(const std::string& name, std::size_t size = 0) {
        ASSERT_TRUE(platform::createDirectories(slot0()));
        const std::string bytes(size, 'x');
        ASSERT_TRUE(platform::writeFile(joinPath(slot0(), name), bytes.data(), bytes.size()));
    }
    std::int32_t create(const char* name, std::uint32_t size = 0) {
        FileHandle handle{};
        return CARDCreate(0, name, size, &handle);
    }
};

TEST_F(CardServiceTest, FreshCardIsEmpty) {
    std::int32_t bytes = 0;
    std::int32_t entries = 0;
    EXPECT_EQ(freeSpace(0, &bytes, &entries), kCardReady);
    // 16777216 bytes are 2048 sectors of 8192 bytes.
    EXPECT_EQ(bytes, 16777216);
    EXPECT_EQ(entries, 127);
    FileHandle handle{};
    EXPECT_EQ(CARDOpen(0, "anything", &handle), kCardNoFile);
    std::uint32_t sector = 0;
    EXPECT_EQ(sectorSize(0, &sector), kCardReady);
    EXPECT_EQ(sector, 8192u);
    EXPECT_EQ(CARDMount(2), kCardNoCard);
}

TEST_F(CardServiceTest, CreateChecksNamesEntriesAndSpace) {
    // Names may have 1 to 31 characters; an empty name gets the same code as one that is too long.
    // Repeating the 31-character name reports that it exists.
    EXPECT_EQ(create(std::string(31, 'a').c_str()), kCardReady);
    EXPECT_EQ(create(std::string(32, 'b').c_str()), kCardNameTooLong);
    EXPECT_EQ(create(""), kCardNameTooLong);
    EXPECT_EQ(create(std::string(31, 'a').c_str()), kCardExist);
    // The slash becomes an underscore, so the file stays directly in the slot folder instead of
    // needing a subfolder.
    EXPECT_EQ(create("dir/name"), kCardReady);
    EXPECT_TRUE(platform::fileExists(joinPath(slot0(), "dir_name")));
#ifndef _WIN32  // Windows drops trailing dots from file names; its answer decides there
    // Unchanged, this name would mean the parent folder; the underscore in front makes it an
    // ordinary file.
    EXPECT_EQ(create(".."), kCardReady);
    EXPECT_TRUE(platform::fileExists(joinPath(slot0(), "_..")));
#endif
    // One byte more than the whole card holds, so it fails however little is stored.
    EXPECT_EQ(create("huge", 16777217), kCardInsufficientSpace);

    FileStatus status{};
    ASSERT_EQ(CARDGetStatus(0, 0, &status), kCardReady);
    EXPECT_EQ(std::memcmp(status.gameCode, dvd::getCurrentDiskID().gameCode, 4), 0);
    EXPECT_EQ(status.iconAddress, 0xFFFFFFFFu);
}

TEST_F(CardServiceTest, AtMost127FilesAreListed) {
    // 126 files leave one free entry: "last" takes it and "more" is refused. The two files placed
    // directly then make 129 on disk, but the listing stops at 127, with "a-first" at its head.
    for (int i = 0; i < 126; ++i) putFile(std::string("f").append(std::to_string(1000 + i)));
    EXPECT_EQ(create("last"), kCardReady);
    EXPECT_EQ(create("more"), kCardNoEntry);
    putFile("a-first");
    putFile("zz-beyond");
    const auto files = listFiles(0);
    ASSERT_EQ(files.size(), 127u);
    EXPECT_EQ(files.front(), "a-first");
    std::int32_t bytes = 0;
    // Starts at -1 so that the 0 below must have been written by the call. With 129 host files, a
    // plain 127 minus the count would give -2.
    std::int32_t entries = -1;
    freeSpace(0, &bytes, &entries);
    EXPECT_EQ(entries, 0);
}

TEST_F(CardServiceTest, ReadAndWriteAtOffsets) {
    ASSERT_EQ(create("data"), kCardReady);
    FileHandle handle{};
    ASSERT_EQ(CARDOpen(0, "data", &handle), kCardReady);
    const char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Writing 10 bytes at offset 1000 of an empty file grows it to 1010. The gap before the offset
    // reads as zeros, and the handle's length follows.
    EXPECT_EQ(CARDWrite(&handle, ten, 10, 1000), kCardReady);
    const auto bytes = platform::readFile(joinPath(slot0(), "data"));
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 1010u);
    EXPECT_EQ((*bytes)[999], 0);
    EXPECT_EQ((*bytes)[1000], 1);
    EXPECT_EQ(handle.length, 1010);
    EXPECT_EQ(lastTransferSize(), 10);
    // 16777207 + 10 is 16777217, one byte beyond the card's capacity.
    EXPECT_EQ(CARDWrite(&handle, ten, 10, 16777207), kCardInsufficientSpace);

    char back[10] = {};
    EXPECT_EQ(CARDRead(&handle, back, 10, 1000), kCardReady);
    EXPECT_EQ(std::memcmp(back, ten, 10), 0);
    // Bytes 1005 to 1014 are asked for but the file ends at 1010, and this is an error, not a
    // short read. Zero bytes succeed; a negative length gives the no-file code.
    EXPECT_EQ(CARDRead(&handle, back, 10, 1005), kCardIoError) << "past the end";
    EXPECT_EQ(CARDRead(&handle, back, 0, 0), kCardReady);
    EXPECT_EQ(CARDRead(&handle, back, -1, 0), kCardNoFile);
    EXPECT_FALSE(platform::pathExists(joinPath(slot0(), ".tmp_data")));
}

TEST_F(CardServiceTest, NumbersMoveWhenFilesGo) {
    putFile("a", 1);
    putFile("b", 2);
    // Removing "a" moves "b" from number 1 to 0, so number 1 no longer names a file. A caller that
    // deletes by number has to look the numbers up again after each deletion.
    EXPECT_EQ(CARDFastDelete(0, 0), kCardReady);
    FileStatus status{};
    ASSERT_EQ(CARDGetStatus(0, 0, &status), kCardReady);
    EXPECT_STREQ(status.name, "b");
    EXPECT_EQ(CARDFastDelete(0, 1), kCardNoFile);
    // The new name is already taken, even though it is the file's own.
    EXPECT_EQ(CARDRename(0, "b", "b"), kCardExist);
    EXPECT_EQ(CARDRename(0, "missing", "c"), kCardNoFile);
    EXPECT_EQ(CARDRename(0, "b", "c"), kCardReady);
    ASSERT_EQ(CARDGetStatus(0, 0, &status), kCardReady);
    EXPECT_STREQ(status.name, "c");
}

TEST_F(CardServiceTest, SidecarsKeepTheStoredStatus) {
    putFile("save", 64);
    // Name and length deliberately disagree with the host file, which is called "save" and has 64
    // bytes; the other fields can only come from the sidecar.
    FileStatus stored{};
    std::memcpy(stored.name, "other", 6);
    stored.length = 5;
    std::memcpy(stored.gameCode, "ABCD", 4);
    std::memcpy(stored.makerCode, "EF", 2);
    stored.reserved[3] = 7;
    stored.dataOffset = 40;
    ASSERT_TRUE(platform::writeFile(joinPath(slot0(), ".meta_save"), &stored, sizeof stored));

    FileStatus status{};
    ASSERT_EQ(CARDGetStatus(0, 0, &status), kCardReady);
    EXPECT_STREQ(status.name, "save") << "the host name, whatever the sidecar says";
    EXPECT_EQ(status.length, 64u) << "the host size";
    EXPECT_EQ(std::memcmp(status.gameCode, "ABCD", 4), 0);

    FileStatus change = status;
    change.iconAddress = 128;
    change.commentAddress = 0;
    std::memcpy(change.gameCode, "ZZZZ", 4);
    change.dataOffset = 9;
    // Only the icon and comment addresses are taken over. The new game code "ZZZZ" and data offset
    // 9 are dropped, so "ABCD" and 40 remain.
    ASSERT_EQ(CARDSetStatus(0, 0, &change), kCardReady);
    ASSERT_EQ(CARDGetStatus(0, 0, &status), kCardReady);
    EXPECT_EQ(status.iconAddress, 128u);
    EXPECT_EQ(status.commentAddress, 0u);
    EXPECT_EQ(std::memcmp(status.gameCode, "ABCD", 4), 0);
    EXPECT_EQ(std::memcmp(status.makerCode, "EF", 2), 0);
    EXPECT_EQ(status.reserved[3], 7);
    EXPECT_EQ(status.dataOffset, 40u);

    // A short sidecar is ignored; a zero game code reads as the running disc's.
    ASSERT_TRUE(platform::writeFile(joinPath(slot0(), ".meta_save"), &stored, 107));
    ASSERT_EQ(CARDGetStatus(0, 0, &status), kCardReady);
    // The truncated record holds 0 here and the last status set held 128, so all ones shows that
    // neither was used.
    EXPECT_EQ(status.iconAddress, 0xFFFFFFFFu);
    // The maker code in the record is still "EF", yet a zero game code makes both codes come from
    // the disc.
    std::memset(stored.gameCode, 0, 4);
    ASSERT_TRUE(platform::writeFile(joinPath(slot0(), ".meta_save"), &stored, sizeof stored));
    ASSERT_EQ(CARDGetStatus(0, 0, &status), kCardReady);
    EXPECT_EQ(std::memcmp(status.gameCode, dvd::getCurrentDiskID().gameCode, 4), 0);
    EXPECT_EQ(std::memcmp(status.makerCode, dvd::getCurrentDiskID().makerCode, 2), 0);
}

TEST_F(CardServiceTest, FormatLeavesAnEmptyFolder) {
    // Formatting has to remove helper files and nested folders as well as card files, while the
    // slot folder itself stays.
    putFile("save", 3);
    putFile(".meta_save", 108);
    putFile(".tmp_save", 3);
    ASSERT_TRUE(platform::createDirectories(joinPath(slot0(), "days/slot1")));
    EXPECT_EQ(formatSlot(0), kCardReady);
    EXPECT_TRUE(platform::directoryExists(slot0()));
    EXPECT_TRUE(platform::listDirectory(slot0()).empty());
    EXPECT_EQ(formatSlot(2), kCardNoCard);
}

TEST_F(CardServiceTest, TraceLines) {
    // Four files are needed for number 3 to exist. It names "d", which is empty, so reading one
    // byte from it fails.
    putFile("a");
    putFile("b");
    putFile("c");
    putFile("d");
    setTraceForTests(true);
    const std::string root = path("save");
    StdoutCapture out;
    FileHandle handle{};
    CARDFastOpen(0, 3, &handle);
    char byte = 0;
    CARDRead(&handle, &byte, 1, 0);
    closeFile(&handle);
    create("new");
    create("");
    checkSlot(2);
    const std::string text = out.take();
    char expected[512];
    std::string lines;
    // Builds the expected text with the trace's column widths; lines are appended in the order of
    // the calls above.
    const auto line = [&](const char* call, const char* argument, int result) {
        std::snprintf(expected, sizeof expected, "[CARD] %-14s %-34s -> %d   (root %s)\n", call, argument, result,
                      root.c_str());
        lines += expected;
    };
    line("CARDFastOpen", "#3", 0);
    line("CARDRead", "#3", -5);
    line("-", "#3", 0);
    // A successful create is traced as CARDOpen, a refused one as CARDCreate. Closing a file and
    // checking a slot show a dash in place of a call name.
    line("CARDOpen", "new", 0);
    line("CARDCreate", "", -12);
    line("-", "", -3);
    EXPECT_EQ(text, lines);
    EXPECT_EQ(lastResult(), -12) << "slot 2's result is not recorded";
}

}  // namespace
}  // namespace ambrel::test
