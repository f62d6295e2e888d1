// The running state's 2D layers: the day-end countdown runs between its hours and its step moves
// once per deterministic tick while both passes draw it; the game-over screen and the pause menu
// are drawn by their state.
#include <gtest/gtest.h>

#include "game/screens/count_down_screen.h"
#include "game/screens/game_over_screen.h"
#include "game/screens/pause_menu.h"
#include "game/world/flow/mode_state.h"
#include "tests/support/recording_graphics.h"
#include "tests/world/main_game_fixture.h"

namespace {

// Replaces both calls with counters that do not call the base, so the numbers show just what the
// running state asked for.
class CountingCountDown : public CountDownScreen {
public:
    void update() override { ++updates; }
    void draw(Graphics& /*gfx*/) override { ++draws; }
    int updates = 0;
    int draws = 0;
};

class CountingScreens : public GameOverScreen {
public:
    void draw(Graphics& /*gfx*/) override { ++draws; }
    int draws = 0;
};

class CountingPause : public PauseMenu {
public:
    void draw(Graphics& /*gfx*/) override { ++draws; }
    int draws = 0;
};

// Puts the counting layers where the main game looks for its own, with a time and mode flags under
// which the countdown runs. A test then changes one condition at a time.
class InDayLayers : public ambrel::test::MainGameFixture {
protected:
    void SetUp() override {
        MainGameFixture::SetUp();
        mainGame().countDown = &countDown;
        mainGame().gameOverScreen = &gameOver;
        mainGame().pauseMenu = &pause;
        section.modeFlags = kModeSimulate | kModeClock | kModeCountdown;
        gameflow().paused = 0;
        gameflow().timeOfDay = 18.7f;  // between p06 (18.5) and p04 (19.5)
    }
    CountingCountDown countDown;
    CountingScreens gameOver;
    CountingPause pause;
    RunningModeState running{&section, &pad1};
};

TEST_F(InDayLayers, CountdownRunsOnlyBetweenItsHoursAndWithItsModeBit) {
    struct Case {
        float time;
        int modeFlags, paused, runs;
    };
    // The first row runs. 18.4 is before the start, and 19.5 shows that the end hour itself is
    // excluded. Mode flags 3 differ from 7 by one bit, the countdown's, and the last row is
    // paused.
    for (const Case& c : {Case{18.7f, 7, 0, 1}, Case{18.4f, 7, 0, 0}, Case{19.5f, 7, 0, 0}, Case{18.7f, 3, 0, 0},
                          Case{18.7f, 7, 1, 0}}) {
        countDown.updates = countDown.draws = 0;
        gameflow().timeOfDay = c.time;
        gameflow().paused = c.paused;
        section.modeFlags = c.modeFlags;
        ambrel::test::RecordingGraphics gfx;
        running.draw2d(gfx);
        EXPECT_EQ(countDown.updates, c.runs) << c.time;
        EXPECT_EQ(countDown.draws, c.runs) << c.time;
    }
}

// Both passes of a tick draw, but only one of them may step: three ticks give 3 updates and 2 * 3
// = 6 draws. Stepping in both would run the countdown at double speed.
TEST_F(InDayLayers, CountdownStepsOncePerDeterministicTick) {
    ambrel::det::setRunModes(true, false);
    for (int tick = 0; tick < 3; ++tick) {
        ambrel::det::beginTick();
        ambrel::test::RecordingGraphics simulation;
        running.draw2d(simulation);
        ambrel::det::beginSecondPass();
        ambrel::test::RecordingGraphics presentation;
        running.draw2d(presentation);
        ambrel::det::endSecondPass();
    }
    EXPECT_EQ(countDown.updates, 3);
    EXPECT_EQ(countDown.draws, 6);
}

TEST_F(InDayLayers, GameOverScreenAndPauseMenuDrawByTheirState) {
    ambrel::test::RecordingGraphics gfx;
    running.draw2d(gfx);
    EXPECT_EQ(gameOver.draws, 0);
    EXPECT_EQ(pause.draws, 0);
    // The pause menu draws in state 0, so zero does not mean closed there, while the game-over
    // screen draws in mode 1. The first draw shows that neither appears in its initial state.
    gameOver.mode = 1;
    pause.state = 0;
    running.draw2d(gfx);
    EXPECT_EQ(gameOver.draws, 1);
    EXPECT_EQ(pause.draws, 1);
}

}  // namespace
