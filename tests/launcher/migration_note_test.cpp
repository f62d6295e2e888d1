// The note about an older save that a new installation copies: the middle shortening of the
// folder, the word wrap, the fitting of the sentence and the lookup of the older folder.
#include "launcher/content/migration_note.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system_info.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {
namespace fs = std::filesystem;
using namespace budlet::launcher;
using Lines = std::vector<std::string>;

float perByte(const std::string& text) { return static_cast<float>(text.size()); }
float sixPerByte(const std::string& text) { return 6.0f * static_cast<float>(text.size()); }
float alwaysTooWide(const std::string&) { return 1e9f; }

TEST(MigrationNoteText, EllipsizeMiddleKeepsTheHeadTheExtraByteAndTheTail) {
    const struct {
        std::size_t max;
        const char* expected;
    } cases[] = {
        {8, "abc...ij"}, {9, "abc...hij"}, {5, "a...j"},       {4, "a..."},
        {3, "..."},      {0, "..."},       {10, "abcdefghij"}, {11, "abcdefghij"},
    };
    for (const auto& c : cases) EXPECT_EQ(ellipsizeMiddle("abcdefghij", c.max), c.expected) << c.max;
    EXPECT_EQ(ellipsizeMiddle("ab", 1), "...");  // never longer than asked, except the bare "..."
}

TEST(MigrationNoteText, WrapTextPlacesWordsGreedilyAndTellsWhetherTheTextIsWhole) {
    const struct {
        const char* text;
        float width;
        int lines;
        Lines expected;
        bool complete;
    } cases[] = {
        {"", 10, 2, {}, true},
        {"aa bb", 10, 0, {}, false},
        {"aa bb", 0, 2, {}, false},
        {"aa bb cc", 5, 2, {"aa bb", "cc"}, true},
        {"aa bb cc", 5, 1, {"aa bb"}, false},                  // ends early
        {"aa  bb", 10, 2, {"aa bb"}, false},                   // two spaces in a row
        {"aa\tbb", 10, 2, {"aa bb"}, false},                   // a tab
        {"toolongword x", 4, 3, {"toolongword", "x"}, true},   // a word wider than the line stands alone
        {"x toolongword", 4, 2, {"x", "toolongword"}, false},  // the last word fills the last line
    };
    for (const auto& c : cases) {
        const WrappedText w = wrapText(c.text, c.width, c.lines, perByte);
        EXPECT_EQ(w.lines, c.expected) << c.text;
        EXPECT_EQ(w.complete, c.complete) << c.text;
    }
}

TEST(MigrationNoteText, NoLinesWithoutFolderLinesOrWidth) {
    EXPECT_TRUE(ambrel::launcher::migrationNoteData({}, 520, 2, sixPerByte).empty());
    EXPECT_TRUE(ambrel::launcher::migrationNoteData("/old/save", 520, 0, sixPerByte).empty());
    EXPECT_TRUE(ambrel::launcher::migrationNoteData("/old/save", 0, 2, sixPerByte).empty());
}

TEST(MigrationNoteText, AShortFolderIsShownWholeSplitBetweenWords) {
    const Lines lines = ambrel::launcher::migrationNoteData("/old/save", 300, 2, sixPerByte);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0] + " " + lines[1], migrationNoteText("/old/save"));
    for (const std::string& line : lines) EXPECT_LE(sixPerByte(line), 300);
}

TEST(MigrationNoteText, ALongFolderLosesItsMiddleUntilTheSentenceFits) {
    const std::string folder = "/home/" + std::string(139, 'x') + "/save";
    const Lines lines = ambrel::launcher::migrationNoteData(folder, 520, 2, sixPerByte);
    ASSERT_EQ(lines.size(), 2u);
    // 86 bytes a line: "Your save in " and the folder fit the first line at 72 bytes, two
    // bytes shorter than the last form that did not fit.
    const std::string prefix = "Your save in ";
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    const std::string shown = lines[0].substr(prefix.size());
    EXPECT_EQ(shown.size(), 72u);
    EXPECT_EQ(shown.rfind("/home/", 0), 0u) << shown;
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 5), "/save");
    EXPECT_EQ(lines[0] + " " + lines[1], migrationNoteText(shown));
}

TEST(MigrationNoteText, DoubledSpacesAreCutAwayBeforeTheNoteCounts) {
    // 23 bytes still hold both spaces; at 21 the head keeps one of them.
    const Lines lines = ambrel::launcher::migrationNoteData("/home/xy  z/longer/path/to/save", 1000, 2, sixPerByte);
    EXPECT_EQ(lines, Lines{migrationNoteText("/home/xy ...h/to/save")});
}

TEST(MigrationNoteText, AMeasureTooWideForEveryWordEndsInTwoWordsOrTheWholeSentence) {
    EXPECT_EQ(ambrel::launcher::migrationNoteData("/short/folder/save", 520, 2, alwaysTooWide),
              (Lines{"Your", "save"}));
    // 64 attempts take 128 bytes off a long path; the sentence then stands unwrapped on one line.
    const Lines lines = ambrel::launcher::migrationNoteData("/" + std::string(299, 'p'), 520, 2, alwaysTooWide);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), migrationNoteText("").size() + 172);
    EXPECT_EQ(lines[0].rfind("Your save in /ppp", 0), 0u);
}

// The older save folder under the user's data folder, as the game would migrate it.
class MigrationSourceTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* name : {"APPDATA", "AMBREL_SAVE_DIR"}) env_.set(name, std::nullopt);
        env_.set("HOME", path("home"));
        env_.set("XDG_DATA_HOME", path("data"));
        env_.set("LOCALAPPDATA", path("data"));
    }
    ScopedEnv env_;
};

TEST_F(MigrationSourceTest, TheOlderFolderHoldingACardUnlessTheInstallHasOneAlready) {
    const fs::path install = path("install");
    EXPECT_TRUE(findSaveToMigrate(install).empty());
    fs::create_directories(path("data/Ambrel/save/card0"));
    EXPECT_EQ(findSaveToMigrate(install), fs::path(path("data/Ambrel/save")));
    EXPECT_FALSE(fs::exists(install));  // looking copies and creates nothing
    fs::create_directories(path("install/save/card0"));
    EXPECT_TRUE(findSaveToMigrate(install).empty());
}

}  // namespace
}  // namespace ambrel::test
