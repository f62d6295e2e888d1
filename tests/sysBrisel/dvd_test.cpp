/*
 * Runs the disc file calls against real files: a test writes below assets/, opens by disc path,
 * then checks the record's length, the bytes read and the printed line. Disc paths start at
 * assets/, while the fixture's write helper takes host paths that include that folder. A record
 * goes through open, read and close, and the tests also try these calls out of order. Two tests
 * without the folder cover the disk ID with the init line and the pad motor handler.
 */
#include "src/sysBrisel/console/dvd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "src/sysBrisel/system/global_allocator.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace {

using ambrel::dvd::FileInfo;

class DvdTest : public ambrel::test::TempDirTest {
protected:
    // Creates the parent folders first, so "assets/dir/data.bin" makes "assets/dir", while a name
    // without a slash makes none. A failed ASSERT leaves this helper but not the test that called
    // it.
    static void writeFile(const std::string& path, const std::string& content) {
        const auto slash = path.find_last_of('/');
        if (slash != std::string::npos) {
            ASSERT_TRUE(ambrel::platform::createDirectories(path.substr(0, slash)));
        }
        ASSERT_TRUE(ambrel::platform::writeFile(path, content.data(), content.size()));
    }
    // Needs an open record, since the buffer is sized from its length. It uses EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    static std::string readAll(FileInfo& file) {
        std::string bytes(file.length, '\0');
        EXPECT_EQ(ambrel::dvd::read(&file, bytes.data(), static_cast<int>(bytes.size()), 0),
                  static_cast<int>(bytes.size()));
        return bytes;
    }
};

TEST_F(DvdTest, LeadingSlashOrBackslashOpensTheSameFile) {
    writeFile("assets/dir/data.bin", "hello");
    for (const char* path : {"dir/data.bin", "/dir/data.bin", "\\dir/data.bin"}) {
        SCOPED_TRACE(path);
        FileInfo file;
        // A stale value, so that the zero expected below can only come from the open.
        file.reserved = 7;
        ambrel::test::StdoutCapture out;
        ASSERT_TRUE(DVDOpen(path, &file));
        EXPECT_EQ(out.take(), std::string("[PC Port] DVDOpen(\"") + path + "\") -> OK, size = 5\n");
        EXPECT_EQ(file.length, 5u);
        EXPECT_EQ(file.reserved, 0u);
        EXPECT_EQ(readAll(file), "hello");
        EXPECT_TRUE(ambrel::dvd::close(&file));
    }
}

TEST_F(DvdTest, MissingFileFailsWithItsHostPath) {
    FileInfo file;
    ambrel::test::StdoutCapture out;
    // The printed line shows how the host path is made: the leading slash is dropped and "assets/"
    // put in front.
    EXPECT_FALSE(DVDOpen("/nope.bin", &file));
    EXPECT_EQ(out.take(), "[PC Port] DVDOpen(\"/nope.bin\") -> FAILED to open assets/nope.bin\n");
    // The buffer is null, so the read has to be refused before it copies anything.
    EXPECT_EQ(ambrel::dvd::read(&file, nullptr, 4, 0), -1);
}

TEST_F(DvdTest, PathsLeavingTheDataFolderAreRefused) {
    // The target of the escapes exists, so an open that followed them would succeed. The sub
    // folder exists for the same reason: "sub/../../secret.bin" has to be refused for its path,
    // not for a missing folder.
    writeFile("secret.bin", "secret");
    writeFile("assets/sub/inner.bin", "inner");
    // One leading separator is allowed, so "//secret.bin" covers what is left after dropping it.
    // The last entry works the same way with the full path() of the file. "sub/.." does not leave
    // the data folder but names the folder itself.
    const std::vector<std::string> escapes = {
        "../secret.bin",
        "..\\secret.bin",
        "sub/../../secret.bin",
        "sub\\..\\..\\secret.bin",
        "//secret.bin",
        "/\\secret.bin",
        "\\\\server\\share\\x",
        "C:/secret.bin",
        "c:secret.bin",
        "sub/..",
        "..",
        ("/" + path("secret.bin")),
    };
    for (const auto& escape : escapes) {
        SCOPED_TRACE(escape);
        FileInfo file;
        ambrel::test::StdoutCapture out;
        EXPECT_FALSE(DVDOpen(escape.c_str(), &file));
        EXPECT_NE(out.take().find("-> FAILED to open"), std::string::npos);
        EXPECT_FALSE(ambrel::dvd::close(&file));
    }
    // Dots inside a name are no step up.
    writeFile("assets/a..b.bin", "ok");
    FileInfo file;
    ambrel::test::StdoutCapture quiet;
    EXPECT_TRUE(DVDOpen("a..b.bin", &file));
    EXPECT_TRUE(ambrel::dvd::close(&file));
}

TEST_F(DvdTest, ReadsPastTheEndAreFilledWithZeros) {
    writeFile("assets/five.bin", "ABCDE");
    FileInfo file;
    ambrel::test::StdoutCapture quiet;
    ASSERT_TRUE(DVDOpen("five.bin", &file));
    struct Case {
        int offset;
        int length;
        std::string expected;
    };
    // A read returns the length asked for, not the bytes found: offset 3 with length 4 takes "DE"
    // from the five bytes, adds two zeros and returns 4. Offset 9 starts past the end and gives
    // zeros alone.
    const std::vector<Case> cases = {
        {0, 32, "ABCDE" + std::string(27, '\0')},
        {3, 4, std::string("DE\0\0", 4)},
        {1, 3, "BCD"},
        {9, 2, std::string(2, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // The fill is not zero, so zeros in the result must have been written by the read. The
        // extra last byte guards the end of the buffer.
        std::string buffer(static_cast<std::size_t>(c.length) + 1, '\x55');
        EXPECT_EQ(ambrel::dvd::read(&file, buffer.data(), c.length, c.offset), c.length);
        EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(c.length)), c.expected);
        EXPECT_EQ(buffer.back(), '\x55');  // nothing beyond the length is touched
    }
    EXPECT_TRUE(ambrel::dvd::close(&file));
}

// An open record may be opened again without a close in between. One close then ends it, and a
// further close or read reports failure.
TEST_F(DvdTest, CloseTwiceAndReopeningARecord) {
    writeFile("assets/a.bin", "aaaa");
    writeFile("assets/b.bin", "bb");
    FileInfo file;
    ambrel::test::StdoutCapture quiet;
    ASSERT_TRUE(DVDOpen("a.bin", &file));
    ASSERT_TRUE(DVDOpen("b.bin", &file));  // the record now names the second file
    EXPECT_EQ(file.length, 2u);
    EXPECT_EQ(readAll(file), "bb");
    EXPECT_TRUE(ambrel::dvd::close(&file));
    EXPECT_FALSE(ambrel::dvd::close(&file));
    char byte = 0;
    EXPECT_EQ(ambrel::dvd::read(&file, &byte, 1, 0), -1);
}

// A cut scene opens its files during a frame of the day: once records have been open and closed,
// opening again (other records, other files, one missing) allocates nothing and reads each file.
TEST_F(DvdTest, OpensAfterClosesAllocateNothing) {
    writeFile("assets/scenes/a.bin", "aaaa");
    writeFile("assets/scenes/b.bin", "bb");
    // Too long for the inline buffer of common std::string implementations, so a path string built
    // afresh for it would show up in the allocation count.
    writeFile("assets/scenes/with_a_name_longer_than_a_short_string.bin", "c");
    ambrel::test::StdoutCapture quiet;
    {
        // All three records are open together before the first is closed, matching the three that
        // are open together in the counted part.
        FileInfo first[3];
        for (FileInfo& file : first) ASSERT_TRUE(DVDOpen("scenes/a.bin", &file));
        for (FileInfo& file : first) ASSERT_TRUE(ambrel::dvd::close(&file));
    }
    FileInfo files[3];
    const char* const names[] = {"scenes/b.bin", "/scenes/with_a_name_longer_than_a_short_string.bin", "scenes/a.bin"};
    // Whatever allocates between the two readings of this counter fails the test, so the records
    // and names are set up before it. The failed open is counted too.
    const std::uint64_t before = ambrel::mem::allocatorStats().totalAllocations;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(DVDOpen(names[i], &files[i]));
    FileInfo missing;
    EXPECT_FALSE(DVDOpen("scenes/none.bin", &missing));
    EXPECT_EQ(ambrel::mem::allocatorStats().totalAllocations - before, 0u);
    const std::string contents[] = {"bb", "c", "aaaa"};
    for (int i = 0; i < 3; ++i) {
        char bytes[4] = {};
        ASSERT_EQ(files[i].length, contents[i].size());
        EXPECT_EQ(ambrel::dvd::read(&files[i], bytes, static_cast<int>(files[i].length), 0),
                  static_cast<int>(contents[i].size()));
        EXPECT_EQ(std::string(bytes, files[i].length), contents[i]);
        EXPECT_TRUE(ambrel::dvd::close(&files[i]));
        EXPECT_EQ(ambrel::dvd::read(&files[i], bytes, 1, 0), -1);
    }
}

// Converting the same path twice gives two different numbers, and both can be opened.
TEST_F(DvdTest, EntryNumbersAreNewForEveryCall) {
    writeFile("assets/entry.bin", "entry");
    const int first = ambrel::dvd::convertPathToEntrynum("/entry.bin");
    const int second = ambrel::dvd::convertPathToEntrynum("/entry.bin");
    EXPECT_GE(first, 0);
    EXPECT_NE(first, second);
    ambrel::test::StdoutCapture quiet;
    for (int entry : {first, second}) {
        FileInfo file;
        ASSERT_TRUE(ambrel::dvd::fastOpen(entry, &file));
        EXPECT_EQ(readAll(file), "entry");
        EXPECT_TRUE(ambrel::dvd::close(&file));
    }
    FileInfo file;
    EXPECT_FALSE(ambrel::dvd::fastOpen(-1, &file));
    // This relies on second being the highest number handed out so far, so no other path may be
    // converted before this line.
    EXPECT_FALSE(ambrel::dvd::fastOpen(second + 1, &file));
    EXPECT_THROW(ambrel::dvd::convertPathToEntrynum(nullptr), std::logic_error);
}

TEST(Dvd, DiskIdAndInitLine) {
    const auto& id = ambrel::dvd::getCurrentDiskID();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&id), 6), "XQBE7K");
    const auto* bytes = reinterpret_cast<const unsigned char*>(&id);
    // The ID is 6 characters plus 26 further bytes. Comparing whole vectors also checks that the
    // structure is 32 bytes long.
    const std::vector<unsigned char> rest(bytes + 6, bytes + sizeof(id));
    std::vector<unsigned char> expected(26, 0);
    expected[1] = 1;  // the version
    EXPECT_EQ(rest, expected);

    ambrel::test::StdoutCapture out;
    DVDInit();
    EXPECT_EQ(out.take(), "[PC Port] DVDInit() - DVD subsystem initialized\n");
}

// The handler captures nothing and records its calls here, so the list is cleared before each call
// under test.
std::vector<std::pair<int, bool>> gRumbles;

TEST(PadMotor, ServesPadsZeroAndOneOnly) {
    ambrel::pad::setRumbleHandler([](int pad, bool on) { gRumbles.emplace_back(pad, on); });
    struct Case {
        int pad;
        int command;
        std::vector<std::pair<int, bool>> calls;
    };
    // Command 1 switches the motor on, while 0 and 2 both switch it off. Pads 2, 3 and -1 must not
    // reach the handler.
    const std::vector<Case> cases = {
        {0, 1, {{0, true}}}, {1, 1, {{1, true}}}, {0, 0, {{0, false}}}, {1, 2, {{1, false}}},
        {2, 1, {}},          {3, 1, {}},          {3, 0, {}},           {-1, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pad << " " << c.command);
        gRumbles.clear();
        ambrel::pad::controlMotor(c.pad, c.command);
        EXPECT_EQ(gRumbles, c.calls);
    }
    // The handler would otherwise stay set after this test. Without one, a motor command is
    // dropped.
    ambrel::pad::setRumbleHandler(nullptr);
    gRumbles.clear();
    ambrel::pad::controlMotor(0, 1);
    EXPECT_TRUE(gRumbles.empty());
}

}  // namespace
