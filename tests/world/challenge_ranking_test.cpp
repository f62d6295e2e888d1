// The challenge mode's top-five table: where a new score goes, equal scores ranking below the
// stored one, the fifth dropping out, and no place for a score that beats none.
#include "game/world/flow/challenge_ranking.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/world/flow/game_prefs.h"

namespace {

TEST(ChallengeRanking, NewScoresTakeTheFirstStrictlyLowerPlace) {
    const struct {
        int score, place;
        std::vector<int> after;
    } cases[] = {
        {600, 0, {600, 500, 400, 300, 200}},                                        // beats them all; 100 drops out
        {350, 2, {500, 400, 350, 300, 200}}, {300, 3, {500, 400, 300, 300, 200}},   // equal to the third: ranks fourth
        {150, 4, {500, 400, 300, 200, 150}}, {100, -1, {500, 400, 300, 200, 100}},  // equal to the fifth: no place
        {50, -1, {500, 400, 300, 200, 100}},
    };
    for (const auto& c : cases) {
        GamePrefs prefs;
        const int stored[5] = {500, 400, 300, 200, 100};
        for (int i = 0; i < 5; ++i) prefs.extras[2][i] = stored[i];
        EXPECT_EQ(enterChallengeScore(prefs, 2, c.score), c.place) << c.score;
        EXPECT_EQ(std::vector<int>(prefs.extras[2], prefs.extras[2] + 5), c.after) << c.score;
        EXPECT_EQ(prefs.extras[1][0], 0) << "other courses untouched";
    }
    GamePrefs prefs;
    EXPECT_EQ(enterChallengeScore(prefs, 5, 10), -1);
    EXPECT_EQ(enterChallengeScore(prefs, -1, 10), -1);
}

}  // namespace
