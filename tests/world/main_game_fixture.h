/*
 * Wires a playable game state by hand from fields of the fixture, so that tests can run main-game
 * passes without the real set-up. SetUp saves the day's fields, then points the global game flow,
 * the current game core and the current camera manager at the fixture's own objects. TearDown
 * undoes this while those objects still exist, because the globals hold plain pointers to them.
 * One captain is the default; addSecondCaptain connects the other. Some records are saved and put
 * back, while others are simply reset to their defaults on both sides of a test.
 */
#pragma once
// A main game without its set-up: the section, its game core with one or two captains and their
// cameras, the settings the passes read, a game heap for the states, and every process-wide record
// of the day put back afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/cine_player.h"
#include "game/screens/movie_player.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/stage_info.h"
#include "src/sysBrisel/console/controller.h"
#include "tests/support/scoped_heap.h"

namespace ambrel::test {

// Static because the hooks that read these values are lambdas without captures. A test can change
// them at any time after SetUp, which sets both back to 0.
struct MainGameSettings {
    static inline int split = 0;
    static inline int mergeCamera = 0;
};

class MainGameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        det::setRunModes(false, false);
        det::beginTick();
        MainGameSettings::split = 0;
        MainGameSettings::mergeCamera = 0;
        MainGameHooks hooks;
        hooks.coopSplit = [] { return MainGameSettings::split; };
        hooks.coopMergeCamera = [] { return MainGameSettings::mergeCamera; };
        setMainGameHooks(hooks);

        // Must come before the two assignments below, or the saved copy would hold pointers into
        // this fixture and TearDown would put those back.
        savedFlow = copyDayState(gameflow());
        gameflow().moviePlayer = &player;
        gameflow().parameters = &parameters;
        section.firstController = &pad1;
        core.firstNavi = &navi1;
        navi1.camera = &naviCamera1;
        navi1.controller = &naviPad1;
        section.add(&core);
        // The pointer and the flag below state the same fact in two places, so they are set
        // together here and cleared together in TearDown.
        GameCoreSection::current = &core;
        gameCorePresent = true;
        BcamCameraManager::currentCameraMgr = &firstCameraMgr;
        mainGame() = MainGameRecords{};
        stageList().storyEndState = stageList().endingKind = 0;
    }

    void TearDown() override {
        // The fixture's heap is dropped without running the cinematic's destructor.
        if (oneCutMovie != nullptr) decltype(oneCutMovie->cuts)().swap(oneCutMovie->cuts);
        det::setRunModes(false, false);
        // A test may end in the middle of a two-pass tick; closing the second pass keeps that from
        // carrying over into the next test.
        det::endSecondPass();
        setMainGameHooks(MainGameHooks{});
        restoreDayState(gameflow(), savedFlow);
        GameCoreSection::current = nullptr;
        gameCorePresent = false;
        BcamCameraManager::currentCameraMgr = nullptr;
        mainGame() = MainGameRecords{};
        stageList().storyEndState = stageList().endingKind = 0;
    }

    // A playing movie (there is no file here: its cinematic is given one 100-frame cut) on which a
    // skip shows.
    zen::CinePlayer& playOneCutMovie() {
        // The movie starts without a file, so its cinematic has no cuts until one is added by
        // hand. The cut's end and totalFrames must agree at 100, and both are set before update()
        // runs the player. The cinematic is remembered in oneCutMovie so that TearDown can free
        // its cuts.
        player.reset();
        player.startMovie(1, nullptr, nullptr, nullptr, 0xffffffffu, true);
        zen::CinePlayer& cine = *static_cast<MovieInfo*>(player.playList.child)->cine;
        cine.cuts.emplace_back();
        cine.cuts.back().end = 100;
        cine.totalFrames = 100;
        cine.framesPlayed = 0.0f;
        player.update();
        oneCutMovie = &cine;
        return cine;
    }
    // Call it from the test body, after SetUp. The core, the second captain and the second camera
    // manager must all refer to the same naviCamera2, otherwise the view and the captain would
    // part ways.
    void addSecondCaptain() {
        core.secondNavi = &navi2;
        navi2.camera = &naviCamera2;
        navi2.controller = &naviPad2;
        navi2.playerIndex = 1;
        core.secondCamera = &naviCamera2;
        core.secondCameraMgr = &secondCameraMgr;
    }

    // Holds the fields of the game flow that survive a test. A field added here also needs a line
    // in copyDayState and one in restoreDayState, or it is not carried through.
    struct DayState {
        MoviePlayer* moviePlayer;
        GamePrms* parameters;
        GameInterface* gameInterface;
        std::int32_t pauseEnabled, pauseMenuOpen, paused, challengeMode, day, returnSection, tutorialWindowOpen;
        std::int16_t dayEnding, dayEndRequested, tutorialMessage, tutorialKind;
        float timeOfDay, secondsPerHour, secondsIntoHour, previousTimeOfDay;
        std::int32_t hour, minute;
    };
    static DayState copyDayState(const GameFlow& f) {
        DayState s{};
        s.moviePlayer = f.moviePlayer;
        s.parameters = f.parameters;
        s.gameInterface = f.gameInterface;
        s.pauseEnabled = f.pauseEnabled;
        s.pauseMenuOpen = f.pauseMenuOpen;
        s.paused = f.paused;
        s.challengeMode = f.challengeMode;
        s.day = f.day;
        s.returnSection = f.returnSection;
        s.tutorialWindowOpen = f.tutorialWindowOpen;
        s.dayEnding = f.dayEnding;
        s.dayEndRequested = f.dayEndRequested;
        s.tutorialMessage = f.tutorialMessage;
        s.tutorialKind = f.tutorialKind;
        s.timeOfDay = f.timeOfDay;
        s.secondsPerHour = f.secondsPerHour;
        s.secondsIntoHour = f.secondsIntoHour;
        s.previousTimeOfDay = f.previousTimeOfDay;
        s.hour = f.hour;
        s.minute = f.minute;
        return s;
    }
    static void restoreDayState(GameFlow& f, const DayState& s) {
        f.moviePlayer = s.moviePlayer;
        f.parameters = s.parameters;
        f.gameInterface = s.gameInterface;
        f.pauseEnabled = s.pauseEnabled;
        f.pauseMenuOpen = s.pauseMenuOpen;
        f.paused = s.paused;
        f.challengeMode = s.challengeMode;
        f.day = s.day;
        f.returnSection = s.returnSection;
        f.tutorialWindowOpen = s.tutorialWindowOpen;
        f.dayEnding = s.dayEnding;
        f.dayEndRequested = s.dayEndRequested;
        f.timeOfDay = s.timeOfDay;
        f.tutorialMessage = s.tutorialMessage;
        f.tutorialKind = s.tutorialKind;
        f.secondsPerHour = s.secondsPerHour;
        f.secondsIntoHour = s.secondsIntoHour;
        f.previousTimeOfDay = s.previousTimeOfDay;
        f.hour = s.hour;
        f.minute = s.minute;
        // Not part of DayState: it becomes 0 whatever it held before the test.
        f.cutSceneDisplayFlags = 0;
    }

    // Declared first, so it is built before the other fields and destroyed after them.
    ScopedGameHeap heap;
    DayState savedFlow{};
    MoviePlayer player;
    zen::CinePlayer* oneCutMovie = nullptr;
    GamePrms parameters;
    Controller pad1{1};
    Controller pad2{2};
    Controller naviPad1{1};
    Controller naviPad2{2};
    Camera naviCamera1;
    Camera naviCamera2;
    Navi navi1{nullptr, 0};
    Navi navi2{nullptr, 1};
    // Takes the addresses of a camera and a pad declared above it. Fields are built in order of
    // declaration, so the managers must stay below both.
    BcamCameraManager firstCameraMgr{&naviCamera1, &naviPad1};
    BcamCameraManager secondCameraMgr{&naviCamera2, &naviPad2};
    NewBudlGameSetupSection section{NewBudlGameSetupSection::Unbuilt{}};
    Camera sectionCamera;
    // Uses sectionCamera and pad1, so it has to stay below them. The Unbuilt tag picks a
    // constructor that leaves the wiring to SetUp, and there is no second controller.
    GameCoreSection core{GameCoreSection::Unbuilt{}, &pad1, nullptr, sectionCamera};
};

}  // namespace ambrel::test
