// The achievements' file: a line counts when it begins with an id 0..43 as "%d" reads it.
#include "game/port/achievements.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

class AchievementsFileTest : public TempDirTest {
protected:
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
    const std::string text = "#5\n7\n 12\n44\n-1\n3abc\n";
    ASSERT_TRUE(platform::writeFile(path(achievements::kFileName), text.data(), text.size()));
    achievements::load();
    for (int id = 0; id < achievements::kCount; ++id) {
        EXPECT_EQ(achievements::isUnlocked(id), id == 3 || id == 7 || id == 12) << id;
    }
}

}  // namespace
}  // namespace ambrel::test
