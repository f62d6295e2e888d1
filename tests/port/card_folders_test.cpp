/*
 * Checks where memory cards land on disk and when they are copied. The save folder tests put cards
 * in candidate places, resolve the folder, then look at the returned path, the printed text and
 * the files left behind. The remaining tests follow the run mode into the slot folders and swap
 * practice snapshots with the live card. Environment variables and process-wide mode state steer
 * the results, so the fixtures set both before a test body runs.
 */
#include <gtest/gtest.h>

#include "platform/file_tree.h"
#include "platform/files.h"
#include "tests/port/card_test_support.h"
#include "tests/support/output_capture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace ambrel::test {
namespace {

using platform::joinPath;

// A folder of the test's folder spelled with the host's separators.
std::string hostPath(const std::string& relative) {
    // Joins one component per pass, so "save/card0" takes two. On the last one the search gives
    // npos, and the oversized count makes substr take the rest before the loop ends.
    std::string result = platform::currentDirectory();
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t slash = relative.find('/', start);
        result = joinPath(result, relative.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return result;
}

// A program folder of its own and per-user data folders inside the test's folder; no explicit
// save folder.
class SaveFolderTest : public CardTest {
protected:
    // The base SetUp points AMBREL_SAVE_DIR at a folder, so the variable has to be removed after
    // that call; left set, it would decide the result before the other places were looked at.
    void SetUp() override {
        CardTest::SetUp();
        env_.set("AMBREL_SAVE_DIR", std::nullopt);
        env_.set("AMBREL_EXECUTABLE_PATH", path("game/ambrel"));
        ASSERT_TRUE(platform::createDirectories(path("game")));
#ifdef _WIN32
        env_.set("LOCALAPPDATA", path("local"));
        env_.set("APPDATA", path("roaming"));
        local_ = path("local");
        roaming_ = path("roaming");
#else
        env_.set("XDG_DATA_HOME", path("xdg"));
        // Here both per-user places share one base and differ only in the subfolder, "Ambrel" or
        // "FreeAmbrel".
        local_ = roaming_ = path("xdg");
#endif
    }
    void putCard(const std::string& place, const std::string& text) {
        ASSERT_TRUE(platform::createDirectories(joinPath(place, "card0")));
        ASSERT_TRUE(platform::writeFile(joinPath(joinPath(place, "card0"), "save.bin"), text.data(), text.size()));
    }
    // Captures stdout during the call, so a test can check the chosen folder and the message of
    // the same resolution. The text is handed over only when the caller passes a string for it.
    std::string resolve(std::string* printed = nullptr) {
        StdoutCapture out;
        std::string folder = card::resolveSaveFolder(std::string(), true);
        if (printed) *printed = out.take();
        return folder;
    }
    std::string game() const { return joinPath(path("game"), "save"); }
    std::string localPlace() const { return joinPath(joinPath(local_, "Ambrel"), "save"); }
    std::string roamingPlace() const { return joinPath(joinPath(roaming_, "FreeAmbrel"), "save"); }

    std::string local_;
    std::string roaming_;
};

// Both places hold a card, so the empty output shows that a card in the game folder ends the
// search before a copy is announced.
TEST_F(SaveFolderTest, GameFolderCardWinsWithoutCopy) {
    putCard(game(), "game");
    putCard(path("save"), "working");
    std::string printed;
    EXPECT_EQ(resolve(&printed), game());
    EXPECT_EQ(printed, "");
}

// An empty variable behaves like an unset one and leads to the game folder. A set one is returned
// unchanged, even when relative.
TEST_F(SaveFolderTest, ExplicitFolderIsTakenAsGivenAndEmptyIsIgnored) {
    env_.set("AMBREL_SAVE_DIR", "");
    EXPECT_EQ(resolve(), game());
    env_.set("AMBREL_SAVE_DIR", joinPath("relative", "saves"));
    EXPECT_EQ(resolve(), joinPath("relative", "saves"));
    card::resetSaveFolderForTests();
    EXPECT_EQ(card::slotFolder(0), joinPath(joinPath("relative", "saves"), "card0"));
    EXPECT_FALSE(platform::pathExists("relative")) << "resolution creates nothing";
}

TEST_F(SaveFolderTest, WorkingFolderCardIsCopiedOnceAndKept) {
    putCard(path("save"), "working");
    // This file lies beside card0 in the old save folder and must stay behind when the card is
    // copied.
    ASSERT_TRUE(platform::writeFile(path("save/budlet_settings.conf.tmp-999999999-2"), "part", 4));
    std::string printed;
    EXPECT_EQ(resolve(&printed), game());
    EXPECT_EQ(printed, "[PC Port] Copied your memory card into the game folder:\n  from save\n  to   " + game() + "\n");
    EXPECT_EQ(platform::readTextFile(joinPath(game(), "card0/save.bin")).value_or(""), "working");
    EXPECT_TRUE(platform::fileExists(path("save/card0/save.bin"))) << "the old place is never changed";
    EXPECT_FALSE(platform::pathExists(joinPath(game(), ".card0.migrating")));
    EXPECT_FALSE(platform::pathExists(joinPath(game(), "budlet_settings.conf.tmp-999999999-2"))) << "a leftover";
    // The card copied by the first call now sits in the game folder, so this call takes the same
    // path as GameFolderCardWinsWithoutCopy.
    EXPECT_EQ(resolve(&printed), game());
    EXPECT_EQ(printed, "") << "the next start takes the game folder";
}

TEST_F(SaveFolderTest, OnlyTheLocalPlaceIsCopiedWhenBothHoldACard) {
    // The two cards differ in their text, so the content found in the game folder tells which
    // place was copied.
    putCard(localPlace(), "local");
    putCard(roamingPlace(), "roaming");
    EXPECT_EQ(resolve(), game());
    EXPECT_EQ(platform::readTextFile(joinPath(game(), "card0/save.bin")).value_or(""), "local");
}

TEST_F(SaveFolderTest, NoCardAnywhereUsesTheWritableGameFolder) {
    EXPECT_EQ(resolve(), game());
    EXPECT_TRUE(platform::directoryExists(game()));
    // The folder now exists although no card was found, and no probe file may remain in it.
    EXPECT_FALSE(platform::pathExists(joinPath(game(), ".write_test")));
}

#ifndef _WIN32
// A copy that cannot finish (a special file the copy refuses) never makes a partial card the
// game folder's: the complete old place stays the save folder, now and at the next start.
TEST_F(SaveFolderTest, FailedMigrationKeepsTheOldPlace) {
    putCard(path("save"), "working");
    ASSERT_EQ(::mkfifo(path("save/card0/pipe").c_str(), 0600), 0);
    EXPECT_EQ(resolve(), "save");
    // A card0 here would win at the next start, even if it held only part of the files, so neither
    // the final name nor the .card0.migrating folder may survive the failure.
    EXPECT_FALSE(platform::pathExists(joinPath(game(), "card0")));
    EXPECT_FALSE(platform::pathExists(joinPath(game(), ".card0.migrating")));
    EXPECT_EQ(resolve(), "save");
}
#endif

TEST_F(CardTest, SlotFoldersFollowTheRunMode) {
    struct Case {
        bool speedrun;
        int category;
        bool randomizer;
        const char* folder;
    };
    // The category counts only while speedrun is active: 2 gives "5-parts" there but changes
    // nothing in a randomizer run. Categories 0, 1 and 7 share the plain speedrun folder, and an
    // active speedrun takes precedence over the randomizer, as the last row shows.
    const Case cases[] = {
        {false, 0, false, "save/card0"},
        {false, 2, true, "save/randomizer/card0"},
        {true, 0, false, "save/speedrun/card0"},
        {true, 1, false, "save/speedrun/card0"},
        {true, 7, false, "save/speedrun/card0"},
        {true, 2, false, "save/speedrun/5-parts/card0"},
        {true, 3, true, "save/speedrun/challenge/card0"},
    };
    for (const Case& c : cases) {
        speedrun::setActive(c.speedrun);
        speedrun::setCategory(c.category);
        randomizer::setEnabledForNewRun(c.randomizer);
        EXPECT_EQ(platform::absolutePath(card::slotFolder(0)), platform::absolutePath(hostPath(c.folder)))
            << c.speedrun << " " << c.category << " " << c.randomizer;
    }
    resetModes();
    // Slot number 2 maps to card1, but ensureSlotDir refuses it and creates nothing; only
    // ensureSlotBDir makes that folder.
    EXPECT_EQ(card::slotFolder(2), hostPath("save/card1"));
    EXPECT_FALSE(card::ensureSlotDir(2));
    EXPECT_FALSE(platform::pathExists(path("save/card1")));
    EXPECT_TRUE(card::ensureSlotBDir());
    EXPECT_TRUE(platform::directoryExists(path("save/card1")));
    // Practice folders stay under "speedrun" even with speedrun mode off, and the category picks
    // the group: 0 gives "all-parts", 1 gives "low-budlet". The day is written as it comes,
    // negative numbers included.
    EXPECT_EQ(card::cardSetName(15), hostPath("save/speedrun/practice/all-parts/day15"));
    speedrun::setCategory(1);
    EXPECT_EQ(card::cardSetName(-2), hostPath("save/speedrun/practice/low-budlet/day-2"));
}

TEST_F(CardTest, PracticeRestoreReplacesTheLiveCardOnlyWithASnapshot) {
    const std::string live = card::speedrunCardFolder();
    ASSERT_TRUE(platform::createDirectories(live));
    ASSERT_TRUE(platform::writeFile(joinPath(live, "extra"), "x", 1));
    // No snapshot for day 4 exists yet. The restore must notice this before it touches the live
    // card, or a failed call would cost the player's files.
    EXPECT_FALSE(card::restorePracticeDay(4));
    EXPECT_TRUE(platform::fileExists(joinPath(live, "extra")));

    const std::string snapshot = card::cardSetName(4);
    ASSERT_TRUE(platform::createDirectories(snapshot));
    ASSERT_TRUE(platform::writeFile(joinPath(snapshot, "save"), "day4", 4));
    EXPECT_TRUE(card::restorePracticeDay(4));
    // The live folder is replaced, not merged: a file missing from the snapshot does not survive
    // the restore.
    EXPECT_FALSE(platform::pathExists(joinPath(live, "extra")));
    EXPECT_EQ(platform::readTextFile(joinPath(live, "save")).value_or(""), "day4");
    EXPECT_TRUE(platform::fileExists(joinPath(snapshot, "save"))) << "a snapshot can be restored again";
    card::clearPracticeDay(4);
    EXPECT_FALSE(platform::pathExists(snapshot));
}

}  // namespace
}  // namespace ambrel::test
