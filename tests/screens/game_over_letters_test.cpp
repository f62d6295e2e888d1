// The game-over screens' letters: found by tag from "go00" up, placed 480 units above their place
// at x 320 with a sway factor, the first-animated set delayed 0.1 s per letter; a layout without
// letters or with a letter that is not a picture stops the program.
#include "game/screens/game_over_letters.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/screens/q2d_picture.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/panic_catcher.h"

namespace ambrel::test {
namespace {

std::vector<BloPane> letterLayout(int count, int firstKind = BloPane::kPicture) {
    std::vector<BloPane> panes = {BloPane::at(BloPane::kPane, "root", 0, 0, 640, 480)};
    for (int i = 0; i < count; ++i) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "go%02d", i);
        panes.push_back(BloPane::at(i == 0 ? firstKind : BloPane::kPicture, tag, 100 + 40 * i, 200 + i, 32, 32, 1));
    }
    panes.push_back(BloPane::at(BloPane::kPicture, "go05", 0, 0, 8, 8, 1));  // past a gap: not a letter
    return panes;
}

TEST_F(ScreenTest, GameOverLettersStartAboveTheirPlaceAndTheSecondSetMovesFirst) {
    for (bool animatedFirst : {false, true}) {
        SCOPED_TRACE(animatedFirst);
        Q2DScreen screen;
        ASSERT_TRUE(readLayout(screen, bloFile(letterLayout(3))));
        const zen::GameOverLetters set = zen::collectGameOverLetters(screen, animatedFirst);
        ASSERT_EQ(set.count, 3);
        for (int i = 0; i < set.count; ++i) {
            const zen::GameOverLetter& letter = set.letters[i];
            EXPECT_EQ(letter.designX, 100 + 40 * i);
            EXPECT_EQ(letter.designY, 200 + i);
            EXPECT_FLOAT_EQ(letter.x, 320.0f);
            EXPECT_FLOAT_EQ(letter.y, float(200 + i) - 480.0f);
            EXPECT_EQ(letter.pane->rect.x0, 320);
            EXPECT_EQ(letter.pane->rect.y0, 200 + i - 480);
            EXPECT_GE(letter.sway, -5.0f);
            EXPECT_LE(letter.sway, 5.0f);
            EXPECT_EQ(letter.state, animatedFirst ? 1 : 0);
            EXPECT_FLOAT_EQ(letter.delay, animatedFirst ? 0.1f * float(i) : 0.0f);
        }
    }
}

TEST_F(ScreenTest, GameOverLayoutsWithoutPictureLettersStopTheProgram) {
    Q2DScreen none;
    ASSERT_TRUE(readLayout(none, bloFile(letterLayout(0))));
    EXPECT_NE(panicMessageOf([&] { zen::collectGameOverLetters(none, false); }).find("no letter Pane.\n"),
              std::string::npos);
    Q2DScreen plain;
    ASSERT_TRUE(readLayout(plain, bloFile(letterLayout(2, BloPane::kPane))));
    EXPECT_NE(panicMessageOf([&] { zen::collectGameOverLetters(plain, false); }).find("not picture pane.\n"),
              std::string::npos);
}

}  // namespace
}  // namespace ambrel::test
