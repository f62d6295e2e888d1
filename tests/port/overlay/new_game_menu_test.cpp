/*
 * Drives the new-game menu, the players menu and the expedition-lost message with scripted key
 * presses, one step per key, and checks the state each step leaves. No pointer or drawing is
 * involved: the step functions take their signals directly. The menus keep their state in globals,
 * so the fixture resets them and the randomizer switch before and after each test.
 */
#include "game/port/menus/new_game_menu.h"

#include <gtest/gtest.h>

#include "game/port/randomizer_seed.h"

namespace ambrel::menu {
namespace {

// Builds the signals of a single key; a name not listed here sets nothing and so gives an idle
// step.
MenuSignals key(const char* name) {
    MenuSignals s;
    const std::string k = name;
    s.up = k == "up";
    s.down = k == "down";
    s.left = k == "left";
    s.right = k == "right";
    s.confirm = k == "confirm";
    s.back = k == "back";
    return s;
}

class NewGameMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetNewGameMenus();
        randomizer::setEnabledForNewRun(false);
    }
    void TearDown() override {
        resetNewGameMenus();
        randomizer::setEnabledForNewRun(false);
    }
    void press(std::initializer_list<const char*> keys) {
        for (const char* k : keys) newGameStep(key(k));
    }
};

TEST_F(NewGameMenuTest, ScriptedKeysGiveRowsResultsAndValues) {
    struct Case {
        std::initializer_list<const char*> keys;
        int row;
        bool open;
        std::int32_t result;
        int difficulty;
    };
    // The last case moves to the mode row, puts the marker on Permadeath and confirms it, goes up
    // twice past Difficulty to Start and confirms, which gives result 2. Its difficulty is 0
    // although the case before chose Hard, so opening the menu must start from fresh values.
    const Case cases[] = {
        {{"up"}, kNewGameStart, true, kMenuPending, 0},                       // up from Difficulty wraps to Start
        {{"up", "down"}, kNewGameDifficulty, true, kMenuPending, 0},          // down from Start wraps back
        {{"left", "back"}, kNewGameDifficulty, false, 0, 0},                  // a marker move changes nothing
        {{"right", "confirm", "up", "confirm"}, kNewGameStart, false, 1, 1},  // Hard, then Start
        {{"down", "right", "confirm", "up", "up", "confirm"}, kNewGameStart, false, 2, 0},  // Permadeath
    };
    for (const Case& c : cases) {
        openNewGameMenu();
        press(c.keys);
        EXPECT_EQ(newGameMenu().row, c.row);
        EXPECT_EQ(newGameMenu().open, c.open);
        EXPECT_EQ(newGameResult(), c.result);
        EXPECT_EQ(newGameHard(), c.difficulty);
    }
}

TEST_F(NewGameMenuTest, ColumnJumpsToTheRowValueAndRandomizerKeepsTheTutorialSkipped) {
    openNewGameMenu();
    // The marker belongs to the row under the cursor: leaving Difficulty and coming back puts it
    // on the stored value, column 1, not where it was on the other row.
    press({"right", "confirm", "down", "up"});  // Hard chosen; back on Difficulty the marker is on Hard
    EXPECT_EQ(newGameMenu().column, 1);

    randomizer::setEnabledForNewRun(true);
    openNewGameMenu();
    EXPECT_TRUE(newGameSkipTutorial());
    press({"down", "down"});
    EXPECT_EQ(newGameMenu().column, 1);
    // Moving the marker off the fixed value and confirming must have no effect while the
    // randomizer is on.
    press({"left", "confirm"});
    EXPECT_TRUE(newGameSkipTutorial());
}

TEST_F(NewGameMenuTest, PlayersNeverLandOnVersusAndConfirmWinsOverBack) {
    openPlayers();
    EXPECT_EQ(playersMenu().cursor, kPlayersOne);
    playersStep(key("right"));
    EXPECT_EQ(playersMenu().cursor, kPlayersCoop);
    playersStep(key("right"));
    EXPECT_EQ(playersMenu().cursor, kPlayersOne);
    playersStep(key("left"));
    EXPECT_EQ(playersMenu().cursor, kPlayersCoop);
    // Both signals arrive in one step; the result 2 shows that the co-op choice was taken and not
    // the cancel.
    MenuSignals both = key("confirm");
    both.back = true;
    playersStep(both);
    EXPECT_EQ(playersResult(), 2);
    EXPECT_FALSE(playersMenu().open);
}

TEST_F(NewGameMenuTest, ExpeditionLostShowsOnceAfterBeingMarked) {
    showPendingExpeditionLost();
    EXPECT_FALSE(expeditionLostShown());
    markExpeditionLost();
    showPendingExpeditionLost();
    EXPECT_TRUE(expeditionLostShown());
    // Back does not close this message, only confirm does.
    expeditionLostStep(key("back"));
    EXPECT_TRUE(expeditionLostShown());
    expeditionLostStep(key("confirm"));
    EXPECT_FALSE(expeditionLostShown());
    // The first showing used up the mark, so asking again shows nothing until the next loss is
    // marked.
    showPendingExpeditionLost();
    EXPECT_FALSE(expeditionLostShown());
}

}  // namespace
}  // namespace ambrel::menu
