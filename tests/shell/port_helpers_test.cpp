/*
 * Checks small helpers against exact results: byte sizes, lower-casing, folder checks, whole-file
 * reads, the file picker and command-line text. Tests that touch the disk build their files in the
 * temporary folder of TempDirTest, and those that need a folder link skip themselves where none
 * can be made. The picker tests go through the global filePickerResult, so they set it before the
 * call and clear it afterwards; a result left pending would make the next openFilePicker return 0.
 */
#include "game/shell/port_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/link_info.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

namespace {

using ambrel::test::TempDirTest;

// The unit is picked from the byte count before rounding, so 999999 is still below the MB step and
// prints as 1000.0 KB, not 1.0 MB. GB is the last unit: the largest 64-bit count stays in it, with
// eleven digits before the point.
TEST(FormatByteSize, UsesDecimalUnits) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},
        {999, "999 B"},
        {1000, "1.0 KB"},
        {999999, "1000.0 KB"},
        {1000000, "1.0 MB"},
        {999999999, "1000.0 MB"},
        {1500000000, "1.5 GB"},
        {18446744073709551615ull, "18446744073.7 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ambrel::formatByteSize(bytes), text) << bytes;
}

TEST(ToLowerMove, LowersOnlyAsciiLettersAndEmptiesTheArgument) {
    // C3 84 is a capital A with umlaut in UTF-8. Its bytes must come back unchanged, since
    // lowering single bytes outside ASCII could break the character.
    std::string text = "HD-4K \xC3\x84 Zz";
    EXPECT_EQ(ambrel::toLowerMove(std::move(text)), "hd-4k \xC3\x84 zz");
    // The standard leaves the value of a moved-from string open, so this pins emptiness as part of
    // what callers may rely on.
    EXPECT_TRUE(text.empty());
}

class PortHelpersTest : public TempDirTest {
protected:
    // Folder links need privileges on some hosts; a test that needs one is skipped without.
    bool linkFolder(const std::string& target, const std::string& link) {
        // The error_code overload reports a refusal instead of throwing. The second look does not
        // follow links, so a test goes on only when a real link is in place.
        std::error_code error;
        std::filesystem::create_directory_symlink(std::filesystem::path(target), std::filesystem::path(link), error);
        return !error && ambrel::platform::entryKindNoFollow(link) == ambrel::platform::EntryKind::Link;
    }
};

TEST_F(PortHelpersTest, SafeDirectoryIsAnExistingFolderWithoutLinks) {
    ASSERT_TRUE(ambrel::platform::createDirectories(path("packs/hd")));
    ASSERT_TRUE(ambrel::platform::writeFile(path("packs/file.txt"), "x", 1));
    EXPECT_TRUE(ambrel::isSafeDirectory(path("packs/hd")));
    // Relative names work here because the temporary folder is the working directory. A dot part
    // or a trailing slash does not change the answer.
    EXPECT_TRUE(ambrel::isSafeDirectory("packs"));
    EXPECT_TRUE(ambrel::isSafeDirectory("packs/./hd/"));
    EXPECT_TRUE(ambrel::isSafeDirectory(dir()));
    // A missing entry, a plain file and an empty path are answered with false, not treated as
    // errors.
    EXPECT_FALSE(ambrel::isSafeDirectory(path("packs/missing")));
    EXPECT_FALSE(ambrel::isSafeDirectory(path("packs/file.txt")));
    EXPECT_FALSE(ambrel::isSafeDirectory(""));
}

TEST_F(PortHelpersTest, FolderReachedThroughALinkIsNotSafe) {
    ASSERT_TRUE(ambrel::platform::createDirectories(path("real/inner")));
    if (!linkFolder(path("real"), path("link"))) GTEST_SKIP() << "folder links cannot be made here";
    EXPECT_FALSE(ambrel::isSafeDirectory(path("link")));
    // The last part is a real folder here; the link above it is enough to refuse the path, so
    // looking at the end alone would not do.
    EXPECT_FALSE(ambrel::isSafeDirectory(path("link/inner")));
    EXPECT_FALSE(ambrel::isSafeDirectory("link/inner"));
    EXPECT_TRUE(ambrel::isSafeDirectory(path("real/inner")));
}

#if !defined(_WIN32)
// On POSIX "link/.." is the folder above the link's target, not this folder: a test that
// resolved ".." by the text first would wrongly look only at this folder.
TEST_F(PortHelpersTest, DotDotAfterALinkDoesNotHideIt) {
    ASSERT_TRUE(ambrel::platform::createDirectories(path("elsewhere/target")));
    ASSERT_TRUE(ambrel::platform::createDirectories(path("here")));
    if (!linkFolder(path("elsewhere/target"), path("here/link"))) GTEST_SKIP() << "folder links cannot be made here";
    EXPECT_FALSE(ambrel::isSafeDirectory(path("here/link/..")));
    // A ".." is no reason to refuse by itself: with no link on the way, the path is accepted.
    EXPECT_TRUE(ambrel::isSafeDirectory(path("here/../here")));
}
#endif

TEST_F(PortHelpersTest, RemovingATreeRemovesALinkButNotWhatItPointsAt) {
    ASSERT_TRUE(ambrel::platform::createDirectories(path("keep")));
    ASSERT_TRUE(ambrel::platform::writeFile(path("keep/data.bin"), "abc", 3));
    ASSERT_TRUE(ambrel::platform::createDirectories(path("doomed")));
    if (!linkFolder(path("keep"), path("doomed/link"))) GTEST_SKIP() << "folder links cannot be made here";
    // The walk has to delete the link entry itself. If it went through the link, it would empty
    // "keep" and the last check would fail.
    EXPECT_TRUE(ambrel::platform::removeTree(path("doomed")));
    EXPECT_FALSE(ambrel::platform::directoryExists(path("doomed")));
    EXPECT_TRUE(ambrel::platform::fileExists(path("keep/data.bin")));
}

TEST_F(PortHelpersTest, WholeFileReadersKeepEveryByte) {
    // The length is given because the text holds a zero byte, at which the plain constructor would
    // stop. CR LF and 0x1A are there because a text-mode read on Windows would alter the first and
    // may end at the second.
    const std::string bytes = std::string("line\r\nnext\n\x1A\0end", 16);
    ASSERT_TRUE(ambrel::platform::writeFile(path("data"), bytes.data(), bytes.size()));
    ASSERT_TRUE(ambrel::platform::writeFile(path("empty"), "", 0));
    std::string text = "old";
    EXPECT_TRUE(ambrel::readTextFile(path("data"), text));
    EXPECT_EQ(text, bytes);
    // An empty file is a successful read that replaces the old text, unlike a missing file below.
    EXPECT_TRUE(ambrel::readTextFile(path("empty"), text));
    EXPECT_EQ(text, "");
    std::vector<std::uint8_t> binary = {1, 2};
    EXPECT_TRUE(ambrel::readBinaryFile(path("data"), binary));
    EXPECT_EQ(std::string(binary.begin(), binary.end()), bytes);

    // A failed read must leave the caller's buffer as it was, so both start with content that
    // would show a clear.
    text = "kept";
    binary = {9};
    EXPECT_FALSE(ambrel::readTextFile(path("missing"), text));
    EXPECT_FALSE(ambrel::readBinaryFile(path("missing"), binary));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(binary, std::vector<std::uint8_t>{9});
}

TEST(FilePicker, FilterListHasTheDescriptionThenAllFiles) {
    const std::string list = ambrel::filePickerFilters("Texture pack", "*.zip *.ZIP");
    // Windows dialogs take pairs of description and pattern, each string ended by a zero and the
    // list by one more; the space between patterns becomes a semicolon. The length counts those
    // zeros: 13 + 12 + 10 + 4 + 1 = 40.
    EXPECT_EQ(list, std::string("Texture pack\0*.zip;*.ZIP\0All files\0*.*\0\0", 40));
}

TEST(FilePicker, PendingResultBlocksANewDialog) {
    // Request 1 has an answer that nobody has collected yet. Request 2 must be turned away with 0
    // and must not overwrite it.
    ambrel::filePickerResult = {true, 1, true, "C:/packs/a.zip"};
    EXPECT_EQ(ambrel::openFilePicker(2, "Import", "Share pack", "*.ambrelpack *.zip"), 0);
    EXPECT_EQ(ambrel::filePickerResult.requestId, 1);
    EXPECT_EQ(ambrel::filePickerResult.path, "C:/packs/a.zip");
    ambrel::filePickerResult = {};
}

#if !defined(_WIN32)
// Without a desktop session no dialog program is started: nothing is chosen, and the outcome says
// that no dialog could be shown.
TEST(FilePicker, WithoutANativeDialogTheOutcomeIsNothingChosen) {
    ambrel::test::ScopedEnv env;
    env.set("DISPLAY", std::nullopt);
    env.set("WAYLAND_DISPLAY", std::nullopt);
    ambrel::filePickerResult = {};
    // The return value 1 says that the request was taken, not that a file was chosen; the outcome
    // is read from filePickerResult.
    EXPECT_EQ(ambrel::openFilePicker(101, "HD model", "Model zip", "*.zip"), 1);
    EXPECT_TRUE(ambrel::filePickerResult.pending);
    EXPECT_EQ(ambrel::filePickerResult.requestId, 101);
    EXPECT_FALSE(ambrel::filePickerResult.chosen);
    EXPECT_EQ(ambrel::filePickerResult.path, "");
    EXPECT_TRUE(ambrel::filePickerResult.noDialog);
    ambrel::filePickerResult = {};
}

// In a desktop session the desktop's dialog program asks, with the title and the zip filter; its
// answer is the chosen file.
TEST_F(PortHelpersTest, InADesktopSessionZenityAsksForTheFile) {
    const std::string bin = path("bin");
    ASSERT_TRUE(ambrel::platform::createDirectories(bin));
    const std::string script =
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$ZENITY_LOG\"\n"
        "echo \"$ZENITY_ANSWER\"\n";
    ASSERT_TRUE(ambrel::platform::writeFile(bin + "/zenity", script.data(), script.size()));
    std::filesystem::permissions(bin + "/zenity", std::filesystem::perms::owner_all);
    ambrel::test::ScopedEnv env;
    env.set("PATH", bin);
    env.set("DISPLAY", ":99");
    env.set("ZENITY_LOG", path("zenity.log"));
    // This file is never created: the picker passes on the printed path, without the newline that
    // echo adds.
    env.set("ZENITY_ANSWER", path("packs/forest.zip"));
    ambrel::filePickerResult = {};
    EXPECT_EQ(ambrel::openFilePicker(1, "Choose the texture pack zip", "Texture pack zip", "*.zip *.ZIP"), 1);
    EXPECT_TRUE(ambrel::filePickerResult.chosen);
    EXPECT_FALSE(ambrel::filePickerResult.noDialog);
    EXPECT_EQ(ambrel::filePickerResult.path, path("packs/forest.zip"));
    std::string asked;
    ASSERT_TRUE(ambrel::readTextFile(path("zenity.log"), asked));
    EXPECT_EQ(asked,
              "--file-selection\n--title=Free Ambrel - Choose the texture pack zip\n"
              "--file-filter=Texture pack zip | *.zip *.ZIP\n--file-filter=All files | *\n");
    ambrel::filePickerResult = {};
}
#endif

TEST(CliText, EqualsIgnoringAsciiCase) {
    EXPECT_TRUE(ambrel::cli::equalsIgnoreCase("OFF", "off"));
    EXPECT_TRUE(ambrel::cli::equalsIgnoreCase("", ""));
    // Both orders are tried, so a text that is merely the start of the other does not count as
    // equal, whichever side is shorter.
    EXPECT_FALSE(ambrel::cli::equalsIgnoreCase("off", "of"));
    EXPECT_FALSE(ambrel::cli::equalsIgnoreCase("of", "off"));
    EXPECT_FALSE(ambrel::cli::equalsIgnoreCase("\xC3\x84", "\xC3\xA4"));
}

TEST(CliText, CaptainPairs) {
    struct Case {
        const char* text;
        bool ok;
        int first, second;
    };
    // The numbers are the captains' indices: vellick 0, duffo 1, budlet-red 2, budlet-yellow 3,
    // budlet-blue 4. Blanks and tabs around a name are dropped, but case counts and exactly two
    // names are needed.
    const Case cases[] = {
        {"vellick,duffo", true, 0, 1},
        {" vellick \t,\t duffo ", true, 0, 1},
        {"budlet-blue,budlet-red", true, 4, 2},
        {"budlet-yellow,vellick", true, 3, 0},
        {"vellick,", false, 7, 7},
        {"vellick,duffo,duffo", false, 7, 7},
        {"Vellick,duffo", false, 7, 7},
        {"vellick duffo", false, 7, 7},
        {",duffo", false, 7, 7},
        {"vellick, ", false, 7, 7},
        {nullptr, false, 7, 7},
    };
    for (const auto& c : cases) {
        // 7 is no captain's index, so a refused text shows that neither output was written, even
        // for "vellick,", where the first name is good.
        int first = 7, second = 7;
        EXPECT_EQ(ambrel::cli::parseCaptainPair(c.text, first, second), c.ok) << (c.text ? c.text : "(none)");
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

}  // namespace
