// The main game's message interface: its two queues of 32, delivery once per frame in posting
// order, requests posted during a delivery waiting for the next one, and the handler's effects on
// the day (tutorial windows, the radar menu, day ends, extinction, fades).
#include "game/world/flow/game_movie_interface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/audio/movie_sound.h"
#include "game/audio/music_players.h"
#include "game/audio/tutorial_music.h"
#include "game/screens/cine_player.h"
#include "game/screens/menu_window.h"
#include "game/screens/ux_scr_message_mgr.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/day_end.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"
#include "platform/files.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/be_writer.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/test_system.h"
#include "tests/world/item_effects_test.h"
#include "tests/world/main_game_fixture.h"

namespace {

// Records what it handles; message 99 posts message 98 from inside the delivery.
class RecordingInterface : public GameMovieInterface {
public:
    using GameMovieInterface::GameMovieInterface;
    // Every delivered message is recorded. Codes below 99 then go on to the real handler, while 99
    // and above stop here, so a test can fill the queue with them without changing the day.
    void handleMessage(const Message& m) override {
        handled.emplace_back(m.code, m.value);
        if (m.code == 99) message(98, 0);
        if (m.code < 99) GameMovieInterface::handleMessage(m);
    }
    // Code and value of each message in delivery order. Nothing clears the list, so indexes count
    // from the start of the test, across all its updates.
    std::vector<std::pair<int, int>> handled;
};

// The switch is static because the hook set in SetUp is a lambda without captures. SetUp puts it
// back to 0, so a test that turns it on does not affect the next one.
struct SkippedTutorials {
    static inline int on = 0;
};

class MovieInterface : public ambrel::test::MainGameFixture {
protected:
    // The base fixture is set up first, then the day's shared state is put to fixed values.
    // Tutorial message -1 and kind 0 are the starting context, and day 4 is not the last day,
    // which matters to the extinction test.
    void SetUp() override {
        MainGameFixture::SetUp();
        gameflow().gameInterface = &iface;
        gameflow().tutorialMessage = -1;
        gameflow().tutorialKind = 0;
        gameflow().day = 4;
        gameflow().challengeMode = 0;
        gameflow().secondsPerHour = 60.0f;
        SkippedTutorials::on = 0;
        player.reset();
        // The current hooks are copied and written back with one member changed, so the fixture's
        // other hooks stay in place.
        ambrel::MainGameHooks hooks = ambrel::mainGameHooks();
        hooks.skipTutorial = [] { return SkippedTutorials::on; };
        ambrel::setMainGameHooks(hooks);
    }
    // The number of the movie started last: the last waiting one, else the last playing one.
    int lastStarted() const {
        // The waiting list is searched first, so a playing movie counts only when nothing waits.
        // With both lists empty the result is -1.
        for (const CoreNode* list : {&player.stackList, &player.playList}) {
            const CoreNode* last = nullptr;
            for (const CoreNode* n = list->child; n != nullptr; n = n->next) last = n;
            if (last != nullptr) return int(static_cast<const MovieInfo*>(last)->number);
        }
        return -1;
    }
    RecordingInterface iface{&section};
};

TEST_F(MovieInterface, FullQueueDropsTheThirtyThirdMessage) {
    // The codes run from 100 to 132, so they are recorded but never reach the real handler. The
    // values 0 to 31 must arrive in order, which shows that the post refused is the newest one,
    // value 32, and not the oldest.
    for (int i = 0; i < 33; ++i) iface.message(99 + 1 + i, i);
    EXPECT_EQ(iface.queuedMessages(), 32);
    iface.update();
    ASSERT_EQ(iface.handled.size(), 32u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(iface.handled[std::size_t(i)].second, i);
    EXPECT_EQ(iface.queuedMessages(), 0);
}

TEST_F(MovieInterface, MessagePostedDuringDeliveryWaitsForTheNextFrame) {
    iface.message(99, 0);
    // Delivering 99 posts 98 from inside the handler. This update must neither deliver the 98 nor
    // lose it, so one message is handled and one is queued.
    iface.update();
    ASSERT_EQ(iface.handled.size(), 1u);
    EXPECT_EQ(iface.queuedMessages(), 1);
    iface.update();
    ASSERT_EQ(iface.handled.size(), 2u);
    EXPECT_EQ(iface.handled[1].first, 98);
}

TEST_F(MovieInterface, CorruptCountsEmptyTheQueue) {
    // The count is written directly, past what posting can reach: 40 is more than the 32 places.
    // The update must deliver nothing instead of reading beyond the queue.
    iface.messageCount = 40;
    iface.update();
    EXPECT_TRUE(iface.handled.empty());
    iface.messageCount = -3;
    // A negative count must not become an index below the array, so the post starts from an empty
    // queue and returns 1.
    EXPECT_EQ(iface.message(99 + 5, 0), 1);
}

TEST_F(MovieInterface, CutSceneRequests) {
    const Vector3f at{1.0f, 2.0f, 3.0f};
    // Both requests go into the same frame. The first gives a position but no rotation, and the
    // missing rotation has to read as zero.
    iface.movie(12, 0, nullptr, &at, nullptr, 0, true);
    iface.movie(5, 0, nullptr, nullptr, nullptr, -1, true);
    EXPECT_EQ(iface.movies[0].position.y, 2.0f);
    EXPECT_EQ(iface.movies[0].rotation.x, 0.0f);
    iface.update();
    // Index 12 becomes the tutorial message, itself delivered a frame later.
    EXPECT_TRUE(iface.handled.empty());
    EXPECT_EQ(iface.queuedMessages(), 1);
    EXPECT_EQ(iface.messages[0].code, 0);
    EXPECT_EQ(iface.messages[0].value, 17);
    // Request 12 starts no movie of its own after this one, so the last movie started is number 5.
    EXPECT_EQ(lastStarted(), 5);

    // The cinematic of movie 5 (no file here) is given a cut so that it has one to skip.
    zen::CinePlayer& cine = *static_cast<MovieInfo*>(player.playList.child)->cine;
    cine.cuts.emplace_back();
    cine.cuts.back().end = 100;
    cine.totalFrames = 100;
    cine.framesPlayed = 0.0f;
    player.update();
    ASSERT_NE(cine.cut(), nullptr);
    player.playing = 1;
    // The tutorial message still waiting from request 12 is dropped, so that the next update acts
    // on the skip request alone.
    iface.messageCount = 0;
    // Index -1 starts no movie: it asks for the playing cinematic to be skipped. The interface
    // only sets the skip mode, and the player's own next update ends the playback.
    iface.movie(-1, 0, nullptr, nullptr, nullptr, 0, false);
    iface.update();
    EXPECT_EQ(cine.skipMode, MoviePlayer::kSkipAtOnce);
    player.update();
    EXPECT_EQ(player.playing, 0);
    // Swapping with an empty temporary also frees the storage, which clear() would keep.
    decltype(cine.cuts)().swap(cine.cuts);  // the fixture's heap is dropped without running the cinematic's destructor
}

TEST_F(MovieInterface, TutorialNumberOfTheContext) {
    struct Case {
        int value, m, k, number;
        bool loud;
    };
    // Value 5 comes back unchanged. Value 17 is looked up by the two context numbers: -1 and 0
    // give 26, while 3 and 0 give 95. A pair with no entry, 4 and 9, gives back 17, and -1 with -1
    // gives -1. Of these cases only 4 with 3 sets the loud flag.
    for (const Case& c :
         {Case{5, 0, 0, 5, false}, Case{17, -1, -1, -1, false}, Case{17, -1, 0, 26, false}, Case{17, -1, 4, 24, false},
          Case{17, 3, 0, 95, false}, Case{17, 3, 1, 65, false}, Case{17, 26, 2, 27, false}, Case{17, 4, 2, 126, false},
          Case{17, 4, 3, 36, true}, Case{17, 4, 9, 17, false}}) {
        // The flag is an output parameter, cleared for each case so that an earlier true cannot
        // carry over.
        bool loud = false;
        EXPECT_EQ(GameMovieInterface::tutorialNumber(c.value, c.m, c.k, loud), c.number) << c.m << " " << c.k;
        EXPECT_EQ(loud, c.loud);
    }
}

// The message window's layouts in a folder of the test's own, with a system to read them; the
// windows the test opens live on the system's heap, whose reset at the end runs their destructors.
class TutorialScreens {
public:
    // The order matters: the files are written to relative paths, so the new folder has to be the
    // current directory first, and the layout folder's name is read from gsys once the system has
    // been created.
    TutorialScreens() {
        // The clock value separates runs of the program, and the counter separates objects made
        // within one run.
        static int counter = 0;
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = ambrel::platform::joinPath(ambrel::platform::temporaryDirectory(),
                                          "ambrel-tutorial-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        EXPECT_TRUE(ambrel::platform::createDirectories(dir_));
        previous_ = ambrel::platform::currentDirectory();
        EXPECT_TRUE(ambrel::platform::setCurrentDirectory(dir_));
        system_.emplace();
        EXPECT_TRUE(ambrel::test::writeBigFont("assets/dataDir"));
        const std::string folder = gsys->screenLayoutFolder;
        for (const char* name : {"tu_base.blo", "wait_char.blo"}) {
            EXPECT_TRUE(ambrel::test::writeScreenLayout("assets/dataDir", name, folder));
        }
        // One page layout is built once and saved under the name of every page in the table, since
        // the tests look at which page opens and not at what it shows.
        const auto page = ambrel::test::bloFile(ambrel::test::screenLayoutPanes("tu_page.blo"));
        for (const auto& group : zen::tutorialPageTable()) {
            for (const std::string& name : group) {
                ambrel::test::BeWriter w;
                w.bytes(page.data(), page.size());
                // Only the part after the last slash is kept. For a name without a slash rfind
                // gives npos, and adding 1 wraps to 0, so the whole name is used.
                EXPECT_TRUE(w.saveTo("assets/dataDir/" + folder + name.substr(name.rfind('/') + 1)));
            }
        }
    }
    // Teardown runs in reverse: the windows go while their system still exists, then the system,
    // and the old directory is current again before the folder is removed, as some platforms
    // refuse to delete the current directory.
    ~TutorialScreens() {
        gsys->resetHeap(0);
        system_.reset();
        ambrel::platform::setCurrentDirectory(previous_);
        ambrel::platform::removeTree(dir_);
    }

private:
    std::string dir_, previous_;
    // Optional, so that the system can be created after the change of directory and destroyed
    // before the folder is removed.
    std::optional<ambrel::test::ScopedTestSystem> system_;
};

// The group of the page now shown, which equals the tutorial number that opened it. It needs an
// open window, so callers assert that one exists first.
int openedGroup() {
    const zen::uxScrMessageMgr* m = mainGame().tutorialWindow->manager;
    return m->pages[m->currentPage].group;
}

TEST_F(MovieInterface, TutorialWindowOpensUnlessTutorialsAreSkipped) {
    TutorialScreens screens;
    iface.message(0, 5);
    iface.update();
    ASSERT_NE(mainGame().tutorialWindow, nullptr);
    EXPECT_EQ(openedGroup(), 5);
    EXPECT_EQ(mainGame().tutorialWindow->state, 1);
    EXPECT_EQ(mainGame().tutorialWindow->manager->status, zen::uxScrMessageMgr::kOpening);
    EXPECT_NE(mainGame().tutorialWindow->manager->alwaysPrompt, 0);
    EXPECT_EQ(zen::specialNumber(1), 1);  // without a player state: the fixed values
    EXPECT_EQ(zen::specialNumber(5), 77);
    EXPECT_EQ(gameflow().tutorialWindowOpen, 1);
    EXPECT_EQ(gameflow().pauseMenuOpen, 1);
    closeTutorialWindow();
    EXPECT_EQ(gameflow().pauseMenuOpen, 0);

    // With tutorials skipped the same message opens no window and sets the skip timer to 3
    // instead.
    SkippedTutorials::on = 1;
    iface.message(0, 5);
    iface.update();
    EXPECT_EQ(mainGame().tutorialWindow, nullptr);
    EXPECT_EQ(mainGame().skipTimer, 3.0f);
    iface.message(0, 28);  // the last day's window opens all the same
    iface.update();
    ASSERT_NE(mainGame().tutorialWindow, nullptr);
    EXPECT_EQ(openedGroup(), 28);
}

TEST_F(MovieInterface, TutorialNumbersCountThePartsTheCourseStillNeeds) {
    // Special 5: the parts that open the next course, by the course index: 1, the four AI
    // constants of the course thresholds, then the whole ship.
    PlayerState state;
    state.initGame();
    state.partsCollected = 3;
    playerState = &state;
    StageInfo stage;
    stageList().current = &stage;
    AIConstant* savedConstants = AIConstant::instance;
    AIConstant constants;
    constants.parms.p19.value = 7;
    constants.parms.p20.value = 13;
    constants.parms.p21.value = 20;
    constants.parms.p22.value = 25;
    AIConstant::instance = &constants;
    // Each entry is the course's threshold less the 3 parts already collected. For course 0 that
    // is 1 - 3 = -2: the number is not held at zero.
    const int expected[] = {1 - 3, 7 - 3, 13 - 3, 20 - 3, 25 - 3, 30 - 3};
    for (int course = 0; course < 6; ++course) {
        SCOPED_TRACE(course);
        stage.courseId = course;
        TutorialWindow window;
        // The numbers are worked out when a window starts, so each course needs a new start before
        // the number is read.
        window.start(-1);
        EXPECT_EQ(zen::specialNumber(5), expected[course]);
    }
    // Without an instance course 2 falls back to the default 12, giving 9. The 13 set above would
    // give 10, so the two sources cannot be confused.
    AIConstant::instance = nullptr;
    stage.courseId = 2;
    TutorialWindow window;
    window.start(-1);
    EXPECT_EQ(zen::specialNumber(5), 12 - 3) << "the constants' defaults";
    // The globals point at locals of this test and must be put back before those go out of scope.
    AIConstant::instance = savedConstants;
    stageList().current = nullptr;
    playerState = nullptr;
}

TEST_F(MovieInterface, TutorialWindowHoldsTheMusicUntilItCloses) {
    TutorialScreens screens;
    struct Case {
        int value, kind;  // the message's value and the tutorial kind of the context (message 0)
        float heldFactor;
        int heldSteps;
        bool lowered;
    };
    // A plain window halves the music, 0.8 to 0.4 over 30 steps. Value 17 with message 0 and kind
    // 3 is a loud one, which takes it to a tenth, 0.08 over 15 steps. The lowered and faded flags
    // exclude each other.
    for (const Case c : {Case{5, 0, 0.5f, 30, false}, Case{17, 3, 0.1f, 15, true}}) {
        SCOPED_TRACE(c.value);
        vaudio::resetTutorialMusic();
        vaudio::setMusicStateValue(2);
        for (int row = 0; row < 2; ++row) vaudio::musicState().players[row].masterTarget = 0.8f;
        gameflow().tutorialMessage = 0;
        gameflow().tutorialKind = static_cast<std::int16_t>(c.kind);
        iface.message(0, c.value);
        iface.update();
        ASSERT_NE(mainGame().tutorialWindow, nullptr);
        EXPECT_EQ(mainGame().tutorialWindow->loud, c.lowered);
        EXPECT_EQ(vaudio::musicStateValue(), vaudio::kMusicStateHeld);
        EXPECT_EQ(vaudio::tutorialMusic().lowered, c.lowered);
        EXPECT_EQ(vaudio::tutorialMusic().faded, !c.lowered);
        for (int row = 0; row < 2; ++row) {
            EXPECT_FLOAT_EQ(vaudio::musicState().players[row].masterTarget, 0.8f * c.heldFactor);
            EXPECT_EQ(vaudio::musicState().players[row].masterFade, c.heldSteps);
        }
        // Closing undoes either kind in the same way: both players return to their earlier 0.8
        // over 70 steps, and both flags are cleared.
        closeTutorialWindow();
        EXPECT_EQ(vaudio::musicStateValue(), vaudio::kMusicStateRestored);
        EXPECT_FALSE(vaudio::tutorialMusic().lowered);
        EXPECT_FALSE(vaudio::tutorialMusic().faded);
        for (int row = 0; row < 2; ++row) {
            EXPECT_FLOAT_EQ(vaudio::musicState().players[row].masterTarget, 0.8f);
            EXPECT_EQ(vaudio::musicState().players[row].masterFade, 70);
        }
    }
    // While a cinematic's sound owns the music a plain window neither takes nor gives it back.
    vaudio::setMusicStateValue(vaudio::kMusicStateMovie);
    iface.message(0, 5);
    iface.update();
    EXPECT_FALSE(vaudio::tutorialMusic().faded);
    EXPECT_EQ(vaudio::musicStateValue(), vaudio::kMusicStateMovie);
    vaudio::resetTutorialMusic();
}

TEST_F(MovieInterface, EndOfCinematicTurnsTheGameCameraTheCinematicsWay) {
    BcamCameraManager::gameCameraMgr = &firstCameraMgr;
    firstCameraMgr.startCamera(&navi1, 1);
    // The heading is the atan2 of the x and z offsets from the point looked at: atan2(10, 0) is
    // 1.5707964, a quarter turn. The height of 50 plays no part.
    player.lastCamera.position = Vector3f{10.0f, 50.0f, 0.0f};  // east of what it looked at
    player.lastCamera.lookAt = Vector3f{0.0f, 0.0f, 0.0f};
    struct Case {
        int type;
        float heading;
    };
    // Types 4 and 16 take over the cinematic's heading, while 7 and 3 leave the game camera at
    // 0.25. The cut-scene flags are cleared for all four.
    for (const Case c : {Case{4, 1.5707964f}, Case{16, 1.5707964f}, Case{7, 0.25f}, Case{3, 0.25f}}) {
        SCOPED_TRACE(c.type);
        firstCameraMgr.heading = 0.25f;
        core.cutSceneFlags = 1;
        iface.message(8, c.type);
        iface.update();
        EXPECT_EQ(core.cutSceneFlags, 0);
        EXPECT_NEAR(firstCameraMgr.heading, c.heading, 1e-4f);
        // The eye stands on the orbit at that heading at once, not on its way there.
        const Vector3f& eye = firstCameraMgr.camera.viewpoint;
        const Vector3f& watch = firstCameraMgr.camera.watchpoint;
        EXPECT_NEAR(std::atan2(eye.x - watch.x, eye.z - watch.z), c.heading, 0.05f);
    }
    BcamCameraManager::gameCameraMgr = nullptr;
}

TEST_F(MovieInterface, EndOfCinematicGivesTheManagersTheirUpdatesBack) {
    NaviMgr navis(1);
    BudlMgr budls(nullptr, 2);
    PelletMgr pellets;
    naviMgr = &navis;
    budlMgr = &budls;
    pelletMgr = &pellets;
    // Any non-null pointer will do here: the test only checks that the end of the cinematic clears
    // it.
    int pending = 0;
    navis.pendingCinematic = &pending;
    budls.updateFlags = 0x100;  // the cut scene's own bit stays
    pellets.updateFlags = 0;
    iface.message(8, 3);
    iface.update();
    EXPECT_EQ(navis.pendingCinematic, nullptr);
    // The resume flags are added to what the manager already had, so 0x100 survives. The pellets
    // start from 0 and end with exactly their resume flags.
    EXPECT_EQ(budls.updateFlags, 0x100u | BudlMgr::kResumeFlags);
    EXPECT_EQ(pellets.updateFlags, PelletMgr::kResumeFlags);
    // The managers are locals, so the global pointers are cleared before they are destroyed.
    naviMgr = nullptr;
    budlMgr = nullptr;
    pelletMgr = nullptr;
}

TEST_F(MovieInterface, SecondExtinctionReportPlaysMovie47AndEndsTheDayClock) {
    iface.message(5, 0);
    iface.update();
    EXPECT_EQ(stageList().storyEndState, 1);
    EXPECT_EQ(lastStarted(), 46);
    // The same message again, now with storyEndState already at 1: movie 47 follows instead of 46,
    // and the clock moves to 19, in both the fractional time and the whole hour.
    iface.message(5, 0);
    iface.update();
    EXPECT_EQ(lastStarted(), 47);
    EXPECT_EQ(gameflow().timeOfDay, 19.0f);
    EXPECT_EQ(gameflow().hour, 19);
    EXPECT_EQ(stageList().storyEndState, 1);

    gameflow().day = 30;  // on the last day it forces the results instead
    iface.message(5, 0);
    iface.update();
    EXPECT_EQ(stageList().storyEndState, 0);
}

TEST_F(MovieInterface, DayAndFadeMessages) {
    // The counter runs on across tests, so the check compares it with its value at the start.
    const int forced = forcedDayEnds();
    iface.message(13, 0);
    iface.message(14, 1);
    iface.message(9, 0);
    // All three messages are delivered in this one update, so the checks below read their combined
    // effect.
    iface.update();
    EXPECT_EQ(forcedDayEnds(), forced + 1);
    EXPECT_EQ(gameflow().dayEndRequested, 1);
    EXPECT_EQ(stageList().endingKind, 2);
    EXPECT_EQ(gameflow().pauseEnabled, 1);
    EXPECT_EQ(section.fadeTarget, 0.0f);
    EXPECT_EQ(section.fadeSpeed, 4.5f);
    iface.message(10, 0);
    iface.message(15, 0);  // ignored
    iface.update();
    // The fade-in sets the level to 0 itself, so it starts from fully faded even though the
    // earlier fade-out was never stepped to its end.
    EXPECT_EQ(section.fadeLevel, 0.0f);
    EXPECT_EQ(section.fadeTarget, 1.0f);
    EXPECT_EQ(section.fadeSpeed, 2.5f);
}

TEST_F(MovieInterface, TheCompletedShipUnlocksItsAchievements) {
    // Static, because the hook's lambda captures nothing and can reach only static storage.
    static std::vector<int> unlocked;
    DayOverHooks& hooks = dayOverHooks();
    const auto saved = hooks.unlockAchievement;
    hooks.unlockAchievement = [](int id) { unlocked.push_back(id); };
    // Day 12 is the last on which achievement 38 comes along with 36; a ship completed on day 13
    // gets 36 alone.
    for (const auto& [day, expected] : {std::pair{12, std::vector<int>{36, 38}}, std::pair{13, std::vector<int>{36}}}) {
        SCOPED_TRACE(day);
        unlocked.clear();
        gameflow().day = day;
        iface.message(13, 0);
        iface.update();
        EXPECT_EQ(unlocked, expected);
    }
    // The hooks are shared by reference, so the saved one is put back for later tests.
    hooks.unlockAchievement = saved;
}

// The end-of-game results wait for the total-results word of the ending's cinematic.
TEST_F(MovieInterface, TheTotalResultsWordStartsTheEndOfGameResults) {
    struct Results final : DayOverScreen {
        void start() override { ++starts; }
        int update(Controller*) override { return 0; }
        int starts = 0;
    } results;
    // With no results screen registered the message must pass without harm, and only the second
    // post, after finalResult is set, starts the screen.
    iface.message(12, 0);
    iface.update();
    EXPECT_EQ(results.starts, 0);
    mainGame().finalResult = &results;
    iface.message(12, 0);
    iface.update();
    // The pointer is cleared before the check because the screen is a local of this test.
    mainGame().finalResult = nullptr;
    EXPECT_EQ(results.starts, 1);
}

TEST_F(MovieInterface, RadarMenuOfEachPlayer) {
    // The message's value picks the player. Player 1 goes first, which shows that the window lands
    // in its own slot and leaves slot 0 empty.
    iface.message(17, 1);
    iface.update();
    EXPECT_EQ(mainGame().menuWindows[0], nullptr);
    EXPECT_NE(mainGame().menuWindows[1], nullptr);
    iface.message(17, 0);
    iface.update();
    EXPECT_NE(mainGame().menuWindows[0], nullptr);
}

// The captain's antenna lights over the day's effect manager.
class CinematicCaptainLights : public ambrel::test::ItemEffectsTest {};

// A cut scene that hides the captain pauses its two antenna lights; the end of the cut scene
// lights them again, and the spare third light stays paused as the daily reset left it.
TEST_F(CinematicCaptainLights, TheEndOfAHidingCutSceneLightsTheAntennaAgain) {
    NaviMgr navis(1);
    naviMgr = &navis;
    Navi* navi = navis.birthNavi();
    ASSERT_NE(navi, nullptr);
    navi->reset();
    Controller pad{1};
    Camera camera;
    GameCoreSection core{GameCoreSection::Unbuilt{}, &pad, nullptr, camera};
    core.startMovie(0, true);
    // An anchor without an effect counts as not paused, so the loop below first asserts that all
    // three anchors have one.
    const auto paused = [navi](int anchor) {
        const zen::particleGenerator* effect = navi->effectAnchors[anchor].effect;
        return effect != nullptr && (effect->state & zen::GeneratorParams::kPaused) != 0;
    };
    for (int anchor = 0; anchor < 3; ++anchor) {
        ASSERT_NE(navi->effectAnchors[anchor].effect, nullptr) << anchor;
        EXPECT_TRUE(paused(anchor)) << anchor;
    }
    // The interface has no section here; message 8 with type 3 reaches the captain through the
    // global naviMgr.
    GameMovieInterface iface{nullptr};
    iface.message(8, 3);
    iface.update();
    EXPECT_FALSE(paused(0));
    EXPECT_FALSE(paused(1));
    EXPECT_TRUE(paused(2));
    naviMgr = nullptr;
}

}  // namespace
