/*
 * Checks the versus match: score, rockets, clock, countdown, banner, end screen and the hash over
 * them. The match reaches the game only through a MatchHost, which the fixture fills with
 * functions that read and write a FakeGame. A test sets its rules, calls startMatch() and then
 * drives the match directly or through runTicks(), where endOfTick() decides whether the game is
 * held. Winners are given as 0 or 1 for a player, 2 for a draw and -1 while undecided.
 */
#include "game/port/versus_match.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/port/coop_state.h"
#include "game/port/run_mode.h"
#include "tests/port/port_test.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

// The game around the match, as a test controls it.
struct FakeGame {
    bool paused = false;
    // No tick has this number, so the scene counts as not yet drawn.
    std::int64_t sceneDrawnTick = -1;
    std::vector<int> sounds;
};
// The host functions capture nothing and find the current test's game through this pointer, which
// is valid only between SetUp and TearDown.
FakeGame* game = nullptr;

class VersusMatchTest : public PortTest {
protected:
    void SetUp() override {
        PortTest::SetUp();
        game = &fake;
        vs::MatchHost host;
        host.applicationExists = [] { return true; };
        host.frameRateMode = [] { return 1; };  // 60 ticks per second
        host.paused = [] { return game->paused; };
        host.setPaused = [](bool on) { game->paused = on; };
        host.sceneDrawnTick = [] { return game->sceneDrawnTick; };
        host.playSystemSound = [](int index) { game->sounds.push_back(index); };
        vs::setMatchHost(host);
        det::setRunModes(true, false);
    }
    void TearDown() override {
        game = nullptr;
        PortTest::TearDown();
    }
    // The mode is asked for first and takes effect with commitMode(). Without it endOfTick() never
    // holds the game, as FrameUpdateOnlyInTwoCaptainMode shows.
    static void twoCaptains() {
        coop::setTwoPlayers(true);
        coop::setSecondCaptainPending(true);
        coop::commitMode();
    }
    // Swallows what the reset prints, so that a capture opened afterwards holds only the test's
    // own messages.
    static void startMatch() {
        StderrCapture quiet;
        vs::resetMatch();
    }
    // Runs ticks with the scene drawn in each.
    static void runTicks(int count) {
        for (int i = 0; i < count; ++i) {
            det::countTick();
            // Must follow countTick() and precede endOfTick(), which holds a finished match only
            // if the scene was drawn in the current tick.
            game->sceneDrawnTick = det::currentTick();
            vs::endOfTick();
        }
    }
    FakeGame fake;
};

TEST_F(VersusMatchTest, DefaultRulesBeforeTheSetupFillsThem) {
    const vs::Rules& r = vs::rules();
    EXPECT_EQ(r.duration, 600.0f);
    EXPECT_TRUE(r.rocketWin);
    EXPECT_EQ(r.rocketHp, 100.0f);
    EXPECT_EQ(r.largePieceTime, 300.0f);
    EXPECT_EQ(r.creatureLimit, 50);
    EXPECT_EQ(r.pelletInterval, 45.0f);
    EXPECT_EQ(vs::winner(), -1);
    EXPECT_EQ(vs::rocketHp(0), 100.0f);
}

TEST_F(VersusMatchTest, TimeUpDecidesByScoreThenRocketsThenDraw) {
    struct Case {
        int score1, score2;
        float damage1, damage2;
        int winner;
        const char* name;
    };
    // Score decides first. At 2 - 2 with damage 10 and 20 the rockets stand at 90 and 80, so P1
    // wins; equal rockets leave a draw.
    const Case cases[] = {{3, 1, 0, 0, 0, "P1"},   {1, 3, 0, 0, 1, "P2"},   {2, 2, 10, 20, 0, "P1"},
                          {2, 2, 20, 10, 1, "P2"}, {2, 2, 5, 5, 2, "draw"}, {0, 0, 0, 0, 2, "draw"}};
    for (const Case& c : cases) {
        vs::rules().duration = 10.0f;
        startMatch();
        StderrCapture err;
        if (c.score1 > 0) vs::addPoints(0, c.score1);
        if (c.score2 > 0) vs::addPoints(1, c.score2);
        vs::damageRockets(c.damage1, c.damage2);
        vs::advanceClock(9.0f);
        EXPECT_FALSE(vs::isMatchOver());
        // Brings the clock to 11, past the duration of 10; at 9 the match was still open.
        vs::advanceClock(2.0f);
        EXPECT_EQ(vs::winner(), c.winner);
        const std::string text = err.take();
        const std::string line = std::string("[VS] match over (time up): winner ") + c.name;
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
}

TEST_F(VersusMatchTest, PointsAreCountedOnlyWhileTheMatchRuns) {
    startMatch();
    StderrCapture err;
    vs::addPoints(0, 5);
    // Zero points, a player index of 2 and negative points are all dropped without a message, so
    // one line remains.
    vs::addPoints(0, 0);
    vs::addPoints(2, 5);
    vs::addPoints(1, -3);
    EXPECT_EQ(err.take(), "[VS] P1 +5  (5 - 0)\n");
    StderrCapture quiet;
    vs::damageRockets(0, 1000);
    ASSERT_TRUE(vs::isMatchOver());
    const std::uint64_t before = vs::stateHash();
    vs::addPoints(0, 5);
    // Comparing the hash shows that neither the score nor any other hashed field moved after the
    // decision.
    EXPECT_EQ(vs::stateHash(), before);
}

TEST_F(VersusMatchTest, RocketsStopAtZeroAndBothDestroyedIsADraw) {
    startMatch();
    StderrCapture err;
    vs::damageRockets(30, 0);
    // Negative damage is ignored and does not mend the rocket.
    vs::damageRockets(0, -5);
    EXPECT_EQ(vs::rocketHp(0), 70.0f);
    EXPECT_EQ(vs::rocketHp(1), 100.0f);
    // Both amounts are applied before the winner is decided: 70 - 500 and 100 - 100 both end at 0,
    // which gives a draw and not a win for whichever rocket is looked at first.
    vs::damageRockets(500, 100);
    EXPECT_EQ(vs::rocketHp(0), 0.0f);
    EXPECT_EQ(vs::rocketHp(1), 0.0f);
    EXPECT_EQ(vs::winner(), 2);
    EXPECT_EQ(err.take(),
              "[VS] rocket destroyed: winner 2\n"
              "[VS] match over (rocket): winner draw, score 0 - 0, pieces 0 - 0, tick 0\n");
}

// A delivered part mends a tenth of the full strength, never above it, and nothing once decided.
TEST_F(VersusMatchTest, APartMendsItsRocketUpToItsFullStrength) {
    startMatch();
    StderrCapture err;
    vs::damageRockets(25, 5);
    // 100 - 25 + 10 = 85. The other rocket would reach 105 and stops at 100, and index 2 is
    // ignored.
    vs::healRocket(0);
    vs::healRocket(1);
    vs::healRocket(2);
    EXPECT_EQ(vs::rocketHp(0), 85.0f);
    EXPECT_EQ(vs::rocketHp(1), 100.0f);
    vs::damageRockets(0, 1000);
    vs::healRocket(0);
    EXPECT_EQ(vs::rocketHp(0), 85.0f);
}

TEST_F(VersusMatchTest, RocketsDoNothingWhenTheRuleIsOff) {
    vs::rules().rocketWin = false;
    startMatch();
    vs::damageRockets(500, 0);
    EXPECT_EQ(vs::rocketHp(0), 100.0f);
    EXPECT_FALSE(vs::isMatchOver());
}

TEST_F(VersusMatchTest, PieceValues) {
    startMatch();
    EXPECT_EQ(vs::pieceValue(7), 0);
    vs::setPieceValue(7, 10);
    // A second value replaces the first: 25, not 35.
    vs::setPieceValue(7, 25);
    EXPECT_EQ(vs::pieceValue(7), 25);
    startMatch();
    EXPECT_EQ(vs::pieceValue(7), 0);
    // The match count survives the reset that clears the piece values.
    EXPECT_EQ(vs::matchCount(), 2u);
}

TEST_F(VersusMatchTest, CountdownReadsThreeForTheFirst1_6SecondsAndEndsAfter4_5) {
    startMatch();
    vs::startCountdown();
    struct Step {
        std::uint32_t tick;  // at 60 ticks per second
        int value;
        bool running;
    };
    // The changes fall at 1.6, 2.6, 3.6 and 4.5 seconds: 96, 156, 216 and 270 ticks. From 216 the
    // value is 0 but the countdown no longer runs, so play is free while the 0 still stands; -1
    // means there is no countdown.
    const Step steps[] = {{0, 3, true},    {95, 3, true},   {96, 2, true},    {156, 1, true},
                          {216, 0, false}, {269, 0, false}, {270, -1, false}, {400, -1, false}};
    for (const Step& s : steps) {
        det::setCurrentTick(s.tick);
        EXPECT_EQ(vs::countdownValue(), s.value) << s.tick;
        EXPECT_EQ(vs::isCountdownRunning(), s.running) << s.tick;
    }
}

TEST_F(VersusMatchTest, ClockStandsStillDuringTheCountdownAndFollowsAnOverride) {
    startMatch();
    vs::startCountdown();
    vs::advanceClock(1.0f);
    vs::setClockOverride(10.0);  // the countdown's clock started at 0: now past its end
    vs::advanceClock(1.0f);
    EXPECT_EQ(vs::countdownValue(), -1);
    vs::setClockOverride(-1.0);
    const std::uint64_t before = vs::stateHash();
    // Zero and negative steps must leave all hashed state as it was.
    vs::advanceClock(0.0f);
    vs::advanceClock(-1.0f);
    EXPECT_EQ(vs::stateHash(), before);
}

TEST_F(VersusMatchTest, LargePieceAndPellets) {
    vs::rules().largePieceTime = 5.0f;
    vs::rules().pelletInterval = 2.0f;
    startMatch();
    EXPECT_FALSE(vs::takeLargePieceDue());
    EXPECT_FALSE(vs::takePelletDue());
    vs::advanceClock(5.0f);
    EXPECT_TRUE(vs::takeLargePieceDue());
    // The large piece is due once per match, so taking it uses it up.
    EXPECT_FALSE(vs::takeLargePieceDue());
    EXPECT_TRUE(vs::takePelletDue());   // due at 2
    EXPECT_TRUE(vs::takePelletDue());   // due at 4
    EXPECT_FALSE(vs::takePelletDue());  // next at 6

    // A negative time and a zero interval switch both off, even 500 seconds into the match.
    vs::rules().largePieceTime = -1.0f;
    vs::rules().pelletInterval = 0.0f;
    startMatch();
    vs::advanceClock(500.0f);
    EXPECT_FALSE(vs::takeLargePieceDue());
    EXPECT_FALSE(vs::takePelletDue());
}

TEST_F(VersusMatchTest, BannerKeepsAtMost63Characters) {
    startMatch();
    const std::string longText(100, 'x');
    vs::showBanner(longText.c_str(), 2.0f);
    EXPECT_EQ(std::strlen(vs::bannerText()), 63u);
    vs::showBanner(nullptr, 1.0f);
    EXPECT_STREQ(vs::bannerText(), "");
}

TEST_F(VersusMatchTest, FrameUpdateHoldsTheMatchDuringTheCountdownAndAfterTheEnd) {
    twoCaptains();
    startMatch();
    vs::startCountdown();
    runTicks(1);
    EXPECT_TRUE(fake.paused);
    // Tick 301 lies past the 270 ticks of the countdown.
    runTicks(300);  // past the countdown: released
    EXPECT_FALSE(fake.paused);
    StderrCapture quiet;
    vs::damageRockets(1000, 0);
    // Counts a tick by hand, leaving sceneDrawnTick one behind.
    det::countTick();
    vs::endOfTick();  // the scene was not drawn this tick: nothing yet
    EXPECT_FALSE(fake.paused);
    runTicks(1);
    EXPECT_TRUE(fake.paused);
    det::countTick();
    vs::endOfTick();  // held from now on whether drawn or not
    EXPECT_TRUE(fake.paused);
}

TEST_F(VersusMatchTest, FrameUpdateOnlyInTwoCaptainMode) {
    startMatch();
    vs::startCountdown();
    runTicks(1);
    EXPECT_FALSE(fake.paused);
}

TEST_F(VersusMatchTest, EndScreenTakesInputAfterTwoAndAHalfSeconds) {
    twoCaptains();
    startMatch();
    StderrCapture err;
    vs::damageRockets(0, 1000);
    runTicks(1);  // end tick recorded
    const std::uint32_t confirm = 0x1000;
    const std::uint32_t direction = 0x100;
    vs::endScreenInput(confirm, 0);
    // The match ended at tick 1, so this is tick 150, only 149 ticks later, and the confirm is
    // still ignored.
    det::setCurrentTick(det::currentTick() + 149);
    vs::endScreenInput(confirm, 0);
    EXPECT_EQ(vs::takeEndChoice(), 0);
    det::countTick();  // 150 ticks = 2.5 s at 60 per second
    // Moves the selection from rematch to title; the other player may then confirm it.
    vs::endScreenInput(direction, 0);
    vs::endScreenInput(0, confirm);
    EXPECT_EQ(vs::takeEndChoice(), 2);
    // Taking the choice clears it. 0 means none, 1 rematch and 2 title.
    EXPECT_EQ(vs::takeEndChoice(), 0);
    EXPECT_EQ(fake.sounds, std::vector<int>{273});
    const std::string text = err.take();
    EXPECT_NE(text.find("[VS] end screen: title (P2), tick 151\n"), std::string::npos) << text;
    StderrCapture quiet;
    // With both bits in one input the move is applied before the confirm, so the choice is rematch
    // and not title.
    vs::endScreenInput(direction | confirm, 0);  // back on rematch
    EXPECT_EQ(vs::takeEndChoice(), 1);
}

TEST_F(VersusMatchTest, VsMapStartIsTakenInOrder) {
    EXPECT_FALSE(vs::takeVsMapStart());
    vs::requestVsMap();
    EXPECT_TRUE(vs::vsMapRequested());
    // The loaded step becomes available only once the start has been taken, and each step can be
    // taken once.
    EXPECT_FALSE(vs::takeVsMapLoaded());
    EXPECT_TRUE(vs::takeVsMapStart());
    EXPECT_FALSE(vs::vsMapRequested());
    EXPECT_FALSE(vs::takeVsMapStart());
    EXPECT_TRUE(vs::takeVsMapLoaded());
    EXPECT_FALSE(vs::takeVsMapLoaded());
    EXPECT_FALSE(vs::noPendingRematch());
}

TEST_F(VersusMatchTest, StateHashFollowsEveryRecordedField) {
    startMatch();
    const std::uint64_t start = vs::stateHash();
    vs::setPieceValue(1, 10);
    const std::uint64_t withPiece = vs::stateHash();
    EXPECT_NE(withPiece, start);
    vs::showBanner("hello", 0.0f);
    EXPECT_EQ(vs::stateHash(), withPiece);  // the text itself is not hashed, its timer is
    vs::showBanner("hello", 1.0f);
    EXPECT_NE(vs::stateHash(), withPiece);
    startMatch();
    // A reset gives the same hash as the first start, so the match count and the leftover banner
    // text do not enter it.
    EXPECT_EQ(vs::stateHash(), start);
    vs::setNoShipParts(true);
    EXPECT_NE(vs::stateHash(), start);
}

}  // namespace
}  // namespace ambrel::test
