// The mode states of the main game driven frame by frame in deterministic mode with scripted pad
// input: the intro's switch to running, the day end by the clock and its wait for open windows,
// the pause menu and its results, the radar menu's button and the last day's message.
#include "game/world/flow/mode_state.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "game/custom/mission_day_rules.h"
#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/speedrun_mode.h"
#include "game/screens/menu_window.h"
#include "game/screens/pause_menu.h"
#include "game/screens/screen_game_queries.h"
#include "game/world/core/day_end.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/day_over_screens.h"
#include "game/world/flow/game_movie_interface.h"
#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/world/main_game_fixture.h"

namespace {

constexpr std::uint32_t kA = 0x1000;
constexpr std::uint32_t kY = 0x8000;
constexpr std::uint32_t kStart = 0x1000000;

// Answers its results one update after another, then holds (0).
class ScriptedPauseMenu : public PauseMenu {
public:
    void start(bool challenge) override {
        PauseMenu::start(challenge);
        ++starts;
    }
    int update(Controller* /*controller*/) override {
        if (next >= results.size()) return 0;
        return results[next++];
    }
    std::vector<int> results;
    std::size_t next = 0;
    int starts = 0;
};

class ModeStates : public ambrel::test::MainGameFixture {
protected:
    void SetUp() override {
        MainGameFixture::SetUp();
        ambrel::det::setRunModes(true, false);
        gsys->frameDt = 1.0f / 60.0f;
        gameflow().gameInterface = &messages;
        gameflow().pauseEnabled = 1;
        gameflow().pauseMenuOpen = 0;
        gameflow().paused = 0;
        gameflow().challengeMode = 0;
        gameflow().dayEnding = 0;
        gameflow().dayEndRequested = 0;
        gameflow().tutorialWindowOpen = 0;
        gameflow().timeOfDay = 12.0f;
        gameflow().day = 3;
        gameflow().returnSection = 9;
        mainGame().pauseMenu = &pause;
        playerState = &story;
    }
    void TearDown() override {
        playerState = nullptr;
        ambrel::runModeQueries.missionActive = nullptr;
        ambrel::speedrun::setActive(false);
        MainGameFixture::TearDown();
    }

    // One frame: a new tick, the pad's presses, the state's update.
    ModeState* frame(ModeState* state, std::uint32_t pressed = 0) {
        ambrel::det::beginTick();
        pad1.pressed = pressed;
        return state->update(flags);
    }
    RunningModeState* running() { return ambrel::heapObject<RunningModeState>(&section, &pad1); }

    GameMovieInterface messages{&section};
    ScriptedPauseMenu pause;
    PlayerState story;
    std::int32_t flags = 0;
};

// Counts its updates; the section keeps it current.
class CountingState final : public ModeState {
public:
    explicit CountingState(NewBudlGameSetupSection* section) : ModeState(section) {}
    ModeState* update(std::int32_t& /*flags*/) override {
        ++updates;
        return this;
    }
    int updates = 0;
};

struct Pads {
    static inline ambrel::pad::Status one, two;
};

// The section's update: player two's pad merged into the first controller only in a two-player
// run (never into the third), a stick off centre kept, and no mode state before the final setup.
TEST_F(ModeStates, TheSectionMergesPlayerTwosPadAndWaitsForTheFinalSetup) {
    ambrel::pad::setStatusReader([](int port) {
        return port == 0 ? Pads::one : port == 1 ? Pads::two : ambrel::pad::Status{};
    });
    constexpr std::uint16_t kPadA = 0x0100;
    const struct {
        bool twoPlayers;
        std::int8_t oneStickX, oneCStickY;
        bool merged;
        std::int8_t stickX, cStickY;
    } cases[] = {
        {false, 0, 0, false, 0, 0},
        {true, 0, 0, true, 20, -10},
        {true, 5, 0, true, 5, -10},  // player one's stick off centre is kept, the C-stick apart
        {true, 0, 3, true, 20, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.twoPlayers << " " << int(c.oneStickX) << " " << int(c.oneCStickY));
        ambrel::coop::setTwoPlayers(c.twoPlayers);
        ambrel::coop::commitMode();
        Pads::one = {};
        Pads::one.stickX = c.oneStickX;
        Pads::one.cStickY = c.oneCStickY;
        Pads::two = {};
        Pads::two.buttons = kPadA;
        Pads::two.stickX = 20;
        Pads::two.cStickY = -10;
        Controller one{1}, second{2}, third{1};
        section.firstController = &one;
        section.secondController = &second;
        section.thirdController = &third;
        CountingState state(&section);
        section.modeState = &state;
        section.finalSetupPending = 1;
        section.update();
        EXPECT_EQ(state.updates, 0) << "the final setup has not run";
        EXPECT_EQ((one.buttons & Controller::kA) != 0, c.merged);
        EXPECT_EQ((one.pressed & Controller::kA) != 0, c.merged);
        EXPECT_EQ(third.buttons & Controller::kA, 0u);
        EXPECT_EQ(one.stickX, c.merged ? c.stickX : c.oneStickX);
        EXPECT_EQ(one.cStickY, c.merged ? c.cStickY : c.oneCStickY);
        EXPECT_EQ(mainGame().playerOneController, &third);
        EXPECT_EQ(mainGame().playerTwoController, &second);
        // Player one's own presses: the radar menu tells the two players' Y apart by it.
        EXPECT_EQ(mainGame().playerOnePressed & Controller::kA, 0u);

        // Once the final setup has run, a forced state takes over before the update.
        CountingState forced(&section);
        section.forcedMode = &forced;
        section.finalSetupPending = 0;
        section.update();
        EXPECT_EQ(state.updates, 0);
        EXPECT_EQ(forced.updates, 1);
        EXPECT_EQ(section.modeState, &forced);
        EXPECT_EQ(section.forcedMode, nullptr);
        section.modeState = nullptr;
        section.firstController = &pad1;
    }
    ambrel::pad::setStatusReader(nullptr);
    ambrel::coop::setTwoPlayers(false);
    ambrel::coop::commitMode();
    section.secondController = section.thirdController = nullptr;
}

TEST_F(ModeStates, IntroSwitchesToRunningOnceNoCinematicPlays) {
    IntroGameModeState intro(&section, &pad1);
    ModeState* next = frame(&intro);
    EXPECT_NE(next, &intro);
    EXPECT_NE(dynamic_cast<RunningModeState*>(next), nullptr);
    EXPECT_EQ(flags, kModeSimulate);
    EXPECT_EQ(mainGame().hudEnabled, 1);
}

TEST_F(ModeStates, IntroSkipsTheCinematicOnAOrStart) {
    for (std::uint32_t button : {kA, kStart}) {
        IntroGameModeState intro(&section, &pad1);
        zen::CinePlayer& cine = playOneCutMovie();
        EXPECT_EQ(frame(&intro), &intro);
        // The skip ends the cinematic at the movie player's next update; the state then runs.
        EXPECT_EQ(frame(&intro, button), &intro);
        EXPECT_EQ(cine.skipMode, MoviePlayer::kSkipAtOnce) << button;
        player.update();
        EXPECT_EQ(player.playing, 0);
        EXPECT_NE(dynamic_cast<RunningModeState*>(frame(&intro)), nullptr) << button;
        decltype(cine.cuts)().swap(cine.cuts);
        oneCutMovie = nullptr;
    }
}

TEST_F(ModeStates, IntroNeverSkipsInSpeedrunModeOrUnderATutorialWindow) {
    IntroGameModeState intro(&section, &pad1);
    ambrel::speedrun::setActive(true);
    player.playing = 1;
    EXPECT_EQ(frame(&intro, kA), &intro);
    EXPECT_EQ(player.playing, 1);
    player.playing = 0;
    EXPECT_NE(frame(&intro), &intro);
}

TEST_F(ModeStates, PositiveSkipTimerSwitchesAtOnce) {
    IntroGameModeState intro(&section, &pad1);
    mainGame().skipTimer = 3.0f;
    EXPECT_NE(dynamic_cast<RunningModeState*>(frame(&intro)), nullptr);
    EXPECT_LT(mainGame().skipTimer, 3.0f);
}

TEST_F(ModeStates, ClockAtTheEndHourEndsTheDay) {
    RunningModeState* state = running();
    EXPECT_EQ(frame(state), state);
    EXPECT_EQ(flags, kModeSimulate | kModeClock | kModeCountdown);
    gameflow().timeOfDay = 19.0f;
    EXPECT_EQ(frame(state), state);
    EXPECT_EQ(gameflow().dayEnding, 1);
    EXPECT_EQ(gameflow().dayEndRequested, 0);
    EXPECT_EQ(gameflow().pauseEnabled, 0);
    ModeState* next = frame(state);
    EXPECT_NE(dynamic_cast<DayOverModeState*>(next), nullptr);
    EXPECT_EQ(section.nextOnePlayerSection, 9);
    EXPECT_EQ(flags & kModeSimulate, 0);
}

TEST_F(ModeStates, DayOverWaitsForTheTutorialWindow) {
    RunningModeState* state = running();
    gameflow().tutorialWindowOpen = 1;
    gameflow().pauseMenuOpen = 1;
    gameflow().timeOfDay = 19.2f;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(state), state);
    EXPECT_EQ(gameflow().dayEndRequested, 1);
    EXPECT_EQ(gameflow().dayEnding, 0);
    gameflow().tutorialWindowOpen = 0;
    gameflow().pauseMenuOpen = 0;
    EXPECT_EQ(frame(state), state);
    EXPECT_EQ(gameflow().dayEnding, 1);
    EXPECT_NE(dynamic_cast<DayOverModeState*>(frame(state)), nullptr);
}

TEST_F(ModeStates, MissionDayIsNotEndedByTheClock) {
    ambrel::runModeQueries.missionActive = [] { return true; };
    RunningModeState* state = running();
    gameflow().timeOfDay = 20.0f;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(state), state);
    EXPECT_EQ(gameflow().dayEndRequested, 0);
    EXPECT_EQ(gameflow().dayEnding, 0);
}

TEST_F(ModeStates, StartOpensThePauseMenuOnlyWithAnEmptyQueue) {
    RunningModeState* state = running();
    messages.message(14, 1);
    frame(state, kStart);
    EXPECT_EQ(pause.starts, 0);
    messages.update();
    frame(state, kStart);
    EXPECT_EQ(pause.starts, 1);
    EXPECT_EQ(gameflow().pauseMenuOpen, 1);
}

TEST_F(ModeStates, PauseMenuResults) {
    {
        SCOPED_TRACE("resume");
        RunningModeState* state = running();
        frame(state, kStart);
        pause.results = {0, 5};
        frame(state);
        EXPECT_EQ(flags & kModeSimulate, 0);  // the menu holds the world
        EXPECT_EQ(frame(state), state);
        EXPECT_EQ(gameflow().pauseMenuOpen, 0);
    }
    {
        SCOPED_TRACE("end the day");
        RunningModeState* state = running();
        pause.state = 0;
        pause.results = {6};
        pause.next = 0;
        const int forced = forcedDayEnds();
        EXPECT_EQ(frame(state), state);
        EXPECT_EQ(forcedDayEnds(), forced + 1);
        EXPECT_EQ(gameflow().dayEndRequested, 1);
        EXPECT_EQ(gameflow().pauseEnabled, 0);
    }
    {
        SCOPED_TRACE("leave for the file select");
        RunningModeState* state = running();
        pause.state = 0;
        pause.results = {7};
        pause.next = 0;
        gameflow().dayEndRequested = 0;
        ModeState* next = frame(state);
        EXPECT_NE(dynamic_cast<QuittingGameModeState*>(next), nullptr);
        EXPECT_EQ(section.nextOnePlayerSection, 1);
        EXPECT_EQ(gsys->fadeTarget, 0.0f);
        EXPECT_EQ(gsys->fadeRate, 3.0f);
        gsys->fadeTarget = 1.0f;
        gsys->fadeRate = 0.0f;
    }
}

TEST_F(ModeStates, PauseMenuLeaveChoicesInAMission) {
    struct Case {
        bool zone;
        int result;
        bool stays;
    };
    const Case cases[] = {{true, 6, true}, {true, 7, false}, {false, 6, false}, {false, 7, false}};
    ambrel::runModeQueries.missionActive = [] { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone ? "campaign zone" : "single map") + " result " + std::to_string(c.result));
        zen::ScreenGameQueries queries;
        if (c.zone) queries.campaignZoneActive = [] { return true; };
        zen::setScreenGameQueries(queries);
        RunningModeState* state = running();
        frame(state, kStart);
        ASSERT_EQ(gameflow().pauseMenuOpen, 1);
        pause.results = {c.result};
        pause.next = 0;
        gameflow().timeOfDay = 12.0f;
        ModeState* next = frame(state);
        EXPECT_EQ(gameflow().pauseMenuOpen, 0);  // the overlay flag as it was before the menu
        if (c.stays) {
            EXPECT_EQ(next, state);
            EXPECT_FLOAT_EQ(gameflow().timeOfDay, 19.0f);  // the zone's day runs out at its end hour
        } else {
            EXPECT_NE(dynamic_cast<QuittingGameModeState*>(next), nullptr);
            EXPECT_EQ(section.nextOnePlayerSection, 11);
        }
        pause.state = PauseMenu::kClosed;
        gsys->fadeTarget = 1.0f;
    }
    zen::setScreenGameQueries({});
}

// The quitter's soft reset closes the course's sounds: the world stands from that frame on, even
// when a menu kept the mode update (which writes the flags) from running in it.
TEST_F(ModeStates, TheQuitterStopsTheWorldWhenItClosesTheCourse) {
    section.modeFlags = kModeSimulate | kModeClock;
    gsys->sectionChangeRequested = 0;
    QuittingGameModeState quitting(&section);
    quitting.afterFade();
    EXPECT_EQ(section.modeFlags, 0);
    EXPECT_EQ(gsys->sectionChangeRequested, 1);
    gsys->sectionChangeRequested = 0;
}

TEST_F(ModeStates, ASpeedrunResetLeavesForTheFileSelect) {
    ambrel::speedrun::setActive(true);
    RunningModeState* state = running();
    EXPECT_EQ(frame(state), state);
    const std::uint32_t now = ambrel::speedrun::tickMs();
    ambrel::speedrun::updateResetHold(true, now - 1200);  // held for more than a second
    ambrel::speedrun::updateResetHold(true, now);
    ModeState* next = frame(state);
    EXPECT_NE(dynamic_cast<QuittingGameModeState*>(next), nullptr);
    EXPECT_EQ(section.nextOnePlayerSection, 1);
    ambrel::speedrun::updateResetHold(false, now);
    gsys->fadeTarget = 1.0f;
}

// The speedrun's debug day-end request ends the day from the running state, only while the mode is
// on and the request is fresh (at most 499 ms old by the millisecond tick).
TEST_F(ModeStates, ASpeedrunDayEndRequestEndsTheDay) {
    const struct {
        bool active;
        std::uint32_t ageMs;
        bool ends;
    } cases[] = {{true, 0, true}, {true, 2000, false}, {false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << " " << c.ageMs);
        ambrel::speedrun::setActive(c.active);
        gameflow().pauseEnabled = 1;
        gameflow().dayEndRequested = 0;
        RunningModeState* state = running();
        ambrel::speedrun::requestDayEnd(ambrel::speedrun::tickMs() - c.ageMs);
        EXPECT_EQ(frame(state), state);
        EXPECT_EQ(gameflow().dayEndRequested, c.ends ? 1 : 0);
        EXPECT_EQ(gameflow().pauseEnabled, c.ends ? 0 : 1);
        EXPECT_FALSE(ambrel::speedrun::takeDayEndRequest(ambrel::speedrun::tickMs())) << "taken once";
    }
}

TEST_F(ModeStates, MissionBannerHoldsTheWorld) {
    ambrel::runModeQueries.missionActive = [] { return true; };
    ambrel::setMissionActive(true);
    RunningModeState* state = running();
    ambrel::startTriggerCamera(1.0f);
    frame(state);
    EXPECT_EQ(flags & kModeSimulate, 0);
    EXPECT_NE(flags & kModeClock, 0);
    ambrel::startTriggerCamera(0.0f);
    frame(state);
    EXPECT_NE(flags & kModeSimulate, 0);
    ambrel::setMissionActive(false);
}

TEST_F(ModeStates, YOpensTheRadarMenuOnlyInTheStoryBeforeTheLastMinutes) {
    struct Case {
        int challenge;
        float time;
        int queued;
    };
    for (const Case& c : {Case{0, 12.0f, 1}, Case{1, 12.0f, 0}, Case{0, 18.874f, 1}, Case{0, 18.876f, 0}}) {
        SCOPED_TRACE(testing::Message() << "challenge " << c.challenge << " at " << c.time);
        messages.messageCount = 0;
        gameflow().pauseMenuOpen = 0;
        gameflow().challengeMode = c.challenge;
        gameflow().timeOfDay = c.time;
        RunningModeState* state = running();
        frame(state, kY);
        EXPECT_EQ(messages.queuedMessages(), c.queued);
        if (c.queued != 0) {
            EXPECT_EQ(messages.messages[0].code, 17);
        }
    }
}

TEST_F(ModeStates, LastDayShortOfPartsSendsItsMessageOnce) {
    gameflow().day = 30;
    story.partsCollected = 12;
    story.requiredPartCount = 25;
    RunningModeState* state = running();
    gameflow().timeOfDay = 19.0f;
    frame(state);
    EXPECT_EQ(stageList().endingKind, 1);
    ASSERT_EQ(messages.queuedMessages(), 1);
    EXPECT_EQ(messages.messages[0].code, 0);
    EXPECT_EQ(messages.messages[0].value, 28);
    frame(state);
    EXPECT_EQ(messages.queuedMessages(), 1);
}

TEST_F(ModeStates, LostCaptainOrBudletsGoToTheMessageState) {
    struct Case {
        int storyEnd;
        float timer;
    };
    for (const Case& c : {Case{1, 5.0f}, Case{2, 0.5f}}) {
        stageList().storyEndState = c.storyEnd;
        RunningModeState* state = running();
        auto* next = dynamic_cast<MessageModeState*>(frame(state));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->timer, c.timer);
        EXPECT_EQ(section.nextOnePlayerSection, 7);
    }
}

TEST_F(ModeStates, PauseMenuStateAboveFourCountsAsClosed) {
    RunningModeState* state = running();
    pause.state = 9;
    EXPECT_EQ(frame(state), state);
    EXPECT_EQ(pause.state, PauseMenu::kClosed);
    EXPECT_EQ(flags & kModeSimulate, kModeSimulate);
}

TEST_F(ModeStates, OnePlayerMenuWindowHoldsTheWorldUntilItCloses) {
    // Built in place as on a game heap, whose reset runs no destructor.
    struct Window : MenuWindow {
        explicit Window(int& destroyed) : destroyed(destroyed) {}
        ~Window() override { ++destroyed; }
        int update(Controller* /*controller*/) override { return answer; }
        int answer = MenuWindow::kHoldsInput;
        int& destroyed;
    };
    int destroyed = 0;
    alignas(Window) unsigned char block[sizeof(Window)];
    auto* window = new (block) Window(destroyed);
    mainGame().menuWindows[0] = window;
    gameflow().pauseMenuOpen = 1;
    RunningModeState* state = running();
    frame(state);
    EXPECT_EQ(flags & kModeSimulate, 0);
    window->answer = MenuWindow::kClosed;
    frame(state);
    EXPECT_EQ(mainGame().menuWindows[0], nullptr);
    EXPECT_EQ(gameflow().pauseMenuOpen, 0);  // detached
    EXPECT_EQ(destroyed, 1);                 // what its screens hold is given back once
}

}  // namespace

namespace {

// The number of the movie started last: the last waiting one, else the last playing one.
int lastStarted(const MoviePlayer& player) {
    for (const CoreNode* list : {&player.stackList, &player.playList}) {
        const CoreNode* last = nullptr;
        for (const CoreNode* n = list->child; n != nullptr; n = n->next) last = n;
        if (last != nullptr) return static_cast<int>(static_cast<const MovieInfo*>(last)->number);
    }
    return -1;
}

// The day over on an ordinary day: the clean-up runs at once, the stages follow frame by frame
// while no cinematic plays, the day counter moves on once, and with no account screen the state
// leaves for the story's exit.
TEST_F(ModeStates, TheDayOverRunsItsStagesAndLeavesForTheExit) {
    gameflow().day = 4;
    player.reset();
    ambrel::flow::makeOwnedHeap(ambrel::flow::kEnemyHeap, "teki", 1 << 20,
                                Heap::Stack);  // the day over's cinematics live there
    auto* dayOver = ambrel::heapObject<DayOverModeState>(&section, 0);
    EXPECT_EQ(dayOver->stage, DayOverModeState::kCinematic);
    EXPECT_EQ(lastStarted(player), 28);  // the sunset
    player.endAllMovies();
    EXPECT_EQ(stageList().dayOver, 1);
    ModeState* state = dayOver;
    std::vector<int> stages;
    for (int i = 0; i < 6 && dynamic_cast<QuittingGameModeState*>(state) == nullptr; ++i) {
        stages.push_back(dayOver->stage);
        player.endAllMovies();  // each stage's cinematic ends at once
        state = frame(state);
        EXPECT_EQ(flags, kModeSimulate);
    }
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_NE(dynamic_cast<QuittingGameModeState*>(state), nullptr);
    EXPECT_EQ(section.nextOnePlayerSection, 11);
    EXPECT_EQ(gameflow().day, 5);
    EXPECT_FLOAT_EQ(gsys->fadeTarget, 0.0f);
    ambrel::flow::releaseOwnedHeaps();
}

// A cinematic holds the stage; the no-day-advance setting keeps the day.
TEST_F(ModeStates, TheDayOverWaitsForItsCinematicsAndMayKeepTheDay) {
    gameflow().day = 4;
    dayOverHooks().noDayAdvance = [] { return 1; };
    auto* dayOver = ambrel::heapObject<DayOverModeState>(&section, 1);
    player.playing = 1;
    EXPECT_EQ(frame(dayOver), dayOver);
    EXPECT_EQ(dayOver->stage, DayOverModeState::kEvening);
    player.playing = 0;
    frame(dayOver);
    EXPECT_EQ(dayOver->stage, DayOverModeState::kNight);
    EXPECT_EQ(gameflow().day, 4);
    dayOverHooks().noDayAdvance = nullptr;
}

// The account screen of the program gets the day's report pages by their layout names, ended by
// "END"; its answer 7 leaves for the map select, 8 for the card select (no save screen behind it).
TEST_F(ModeStates, TheDayOverLeavesThroughTheAccountScreenOverTheDaysReport) {
    struct Account : DayOverScreen {
        int update(Controller* /*controller*/) override { return answer; }
        int answer = 0;
    };
    static Account account;
    static std::vector<std::string> texts;
    DayOverHooks& hooks = dayOverHooks();
    hooks.resultText = dayResultText;
    hooks.buildAccountScreen = [](const char* const* given, int count) -> DayOverScreen* {
        texts.assign(given, given + count);
        return &account;
    };
    struct Case {
        int answer;
        int next;
    };
    for (const Case c : {Case{7, 6}, Case{8, 1}}) {
        // The second player's controller screen and the players' camera managers are the day's.
        alignas(8) static std::uint8_t stale[64];
        core.controllerScreens[1] = reinterpret_cast<zen::DrawController*>(stale);
        BcamCameraManager::gameCameraMgr = &firstCameraMgr;
        BcamCameraManager::secondCameraMgr = &firstCameraMgr;
        gameflow().day = 4;
        story.resultFlags.reset();
        story.resultFlags.setOn(6);  // pending before the story's own entries: the day's one page
        texts.clear();
        account.answer = 0;
        auto* dayOver = ambrel::heapObject<DayOverModeState>(&section, 1);  // straight to the evening
        EXPECT_EQ(frame(dayOver), dayOver);
        EXPECT_EQ(texts, (std::vector<std::string>{"screen/blo/re_d_00.blo", "END"}));
        ASSERT_EQ(mainGame().accountScreen, &account);
        player.playing = 1;  // the night cinematic holds the stages while the account screen runs
        EXPECT_EQ(frame(dayOver), dayOver);
        account.answer = c.answer;
        EXPECT_NE(dynamic_cast<QuittingGameModeState*>(frame(dayOver)), nullptr);
        EXPECT_EQ(section.nextOnePlayerSection, c.next);
        EXPECT_EQ(mainGame().accountScreen, nullptr);
        EXPECT_EQ(core.controllerScreens[1], nullptr);
        EXPECT_EQ(BcamCameraManager::gameCameraMgr, nullptr);
        EXPECT_EQ(BcamCameraManager::secondCameraMgr, nullptr);
        player.playing = 0;
    }
    hooks.resultText = nullptr;
    hooks.buildAccountScreen = nullptr;
}

// A randomizer run whose tutorial day was skipped saves into the file chosen at the file select,
// after reading the card's newest copies, then leaves for the map select.
TEST_F(ModeStates, TheRandomizersInitialSaveGoesToTheChosenFile) {
    static int reads = 0;
    static int savedSlot = -1;
    DayOverHooks& hooks = dayOverHooks();
    const DayOverHooks saved = hooks;
    hooks.randomizerInitialSavePending = [] { return true; };
    hooks.readBestSaves = [] { ++reads; };
    hooks.saveDay = [] {
        savedSlot = reads > 0 ? gameflow().gamePrefs.saveSlot : -1;
        return true;
    };
    gameflow().fileIndex = 2;
    gameflow().gamePrefs.saveSlot = 0;
    gameflow().gamePrefs.spareFile = 3;
    auto* dayOver = ambrel::heapObject<DayOverModeState>(&section, 1);
    dayOver->stage = DayOverModeState::kTutorialSkipped;
    std::string printed;
    ModeState* next = nullptr;
    {
        ambrel::test::StderrCapture err;
        next = frame(dayOver);
        printed = err.take();
    }
    EXPECT_NE(dynamic_cast<QuittingGameModeState*>(next), nullptr);
    EXPECT_EQ(section.nextOnePlayerSection, 6);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(savedSlot, 2);
    EXPECT_NE(printed.find("[PC] randomizer: initial save to slot 2 ok\n"), std::string::npos) << printed;
    hooks = saved;
}

// Captain down on an ordinary day: the 0.5, 2 and 3 second steps (the last 2 seconds are set as the
// results come, and do not hold them), then the day-over state is forced and movie 52 starts.
TEST_F(ModeStates, TheCaptainDownSequenceHandsOverAfterItsTimes) {
    stageList().storyEndState = 2;
    gsys->frameDt = 0.25f;
    player.reset();
    MessageModeState message(&section, 0.5f);
    int frames = 0;
    while (section.forcedMode == nullptr && frames < 100) {
        EXPECT_EQ(frame(&message), &message);
        ++frames;
    }
    ASSERT_NE(dynamic_cast<DayOverModeState*>(section.forcedMode), nullptr);
    EXPECT_EQ(static_cast<DayOverModeState*>(section.forcedMode)->stage, DayOverModeState::kCinematic);
    EXPECT_EQ(frames, 26);  // 3 + 9 + 13 frames of 0.25 s (each timer falls below 0), then the results
    EXPECT_EQ(lastStarted(player), 52);
    section.forcedMode = nullptr;
}

// The quitting state stands the world still and leaves the main game once.
TEST_F(ModeStates, TheQuittingStateLeavesTheMainGameOnce) {
    QuittingGameModeState quitting(&section);
    EXPECT_EQ(frame(&quitting), &quitting);
    EXPECT_EQ(flags, 0);
    section.nextOnePlayerSection = 11;
    gsys->sectionChangeRequested = 0;
    quitting.afterFade();
    EXPECT_EQ(gsys->sectionChangeRequested, 1);
    EXPECT_EQ(gameflow().nextSubSection, 11);
    EXPECT_EQ(gameflow().returnSection, 6);
    gameflow().nextSubSection = 0;
    quitting.afterFade();
    EXPECT_EQ(gameflow().nextSubSection, 0);
    gsys->sectionChangeRequested = 0;
}

}  // namespace
