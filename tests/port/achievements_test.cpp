// The achievements' file: a line counts when it begins with an id 0..43 as "%d" reads it.
#include "game/port/achievements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

class AchievementsFileTest : public TempDirTest {
protected:
    // The unlocked set lives outside the fixture, so it is cleared before and after each test;
    // otherwise ids unlocked by one test would still count in the next.
    void SetUp() override {
        TempDirTest::SetUp();
        achievements::resetForTests();
    }
    void TearDown() override {
        achievements::resetForTests();
        TempDirTest::TearDown();
    }
};

TEST_F(AchievementsFileTest, LinesUnlockTheIdsTheyBeginWith) {
    // "7", " 12" (leading blank skipped) and "3abc" (reading stops at the letter) count; "#5"
    // starts with no number, and 44 and -1 lie outside the range.
    const std::string text = "#5\n7\n 12\n44\n-1\n3abc\n";
    ASSERT_TRUE(platform::writeFile(path(achievements::kFileName), text.data(), text.size()));
    achievements::load();
    for (int id = 0; id < achievements::kCount; ++id) {
        EXPECT_EQ(achievements::isUnlocked(id), id == 3 || id == 7 || id == 12) << id;
    }
}

// A part's achievement follows the table's part ids; a challenge result its course's threshold.
TEST_F(AchievementsFileTest, PartsAndChallengeScoresUnlockTheirOwnAchievements) {
    // Packs four characters with the first in the highest byte, so "un04" becomes 0x756E3034.
    const auto id = [](const char* text) {
        return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
               std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
    };
    achievements::load();
    achievements::unlockForPart(id("un04"));
    achievements::unlockForPart(id("uf05"));
    achievements::unlockForPart(id("zzzz"));
    achievements::unlockForPart(0);
    struct Score {
        int course, score;
    };
    for (const Score s : {Score{0, 199}, Score{5, 1000}, Score{-1, 1000}, Score{1, 400}, Score{3, 449}, Score{4, 200}})
        achievements::reportChallengeScore(s.course, s.score);
    // The two known parts give 0 and 32. Courses 1 and 4 give 40 and 43, which is 39 plus the
    // course; 199 and 449 fall short, and courses -1 and 5 match nothing.
    for (int a = 0; a < achievements::kCount; ++a) {
        EXPECT_EQ(achievements::isUnlocked(a), a == 0 || a == 32 || a == 40 || a == 43) << a;
    }
    achievements::reportChallengeScore(0, 200);
    EXPECT_TRUE(achievements::isUnlocked(39));
}

}  // namespace
}  // namespace ambrel::test
