/*
 * Drives the main game through the opening cinematic and the played day as a chain of mode states,
 * where each update returns itself to stay or a newly built state to hand over. The intro state
 * turns the HUD on and passes to the running state, which ends in the day-over, message or
 * quitting state. Shared progress lies in the game flow flags and in one static record set, so a
 * request raised in one step is often acted on by another step or in a later frame. Whoever leaves
 * through quit picks the next section first, because quit sets up the fade alone.
 */
#include "game/world/flow/mode_state.h"

#include <cstdarg>
#include <cstdio>

#include "game/audio/system_sounds.h"
#include "game/audio/tutorial_music.h"
#include "game/custom/mission_day_rules.h"
#include "game/custom/mission_end.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_state.h"
#include "game/gx/gl/gl_resources.h"
#include "game/port/coop_state.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/run_mode.h"
#include "game/port/speedrun_mode.h"
#include "game/port/versus_match.h"
#include "game/screens/draw_game_info.h"
#include "game/screens/game_over_screen.h"
#include "game/screens/menu_window.h"
#include "game/screens/movie_player.h"
#include "game/screens/pause_menu.h"
#include "game/screens/screen_game_queries.h"
#include "game/screens/ux_scr_message_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/day_end.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kSkipAtOnce = 2;                 // the movie player's skip mode
constexpr float kQuitFadeRate = 3.0f;          // per second, to black
constexpr float kHudSecondsIntro = 2.0f;       // the HUD's first appearance
constexpr float kHudSeconds = 0.5f;            // every later show or hide
constexpr float kRadarLastHours = 0.125f;      // no radar menu in the last 7.5 minutes of game time
constexpr std::int16_t kTutorialLastDay = 28;  // the last-day tutorial window's message
constexpr int kRadarMessage = 17;
constexpr int kTutorialMessage = 0;
constexpr int kLastDay = 30;
constexpr int kEndingPartsNeeded = 25;       // ending kind 1 from this many required parts
constexpr float kCaptainLostSeconds = 5.0f;  // message state timers
constexpr float kCaptainDownSeconds = 0.5f;
constexpr int kPauseOpenSound = 275;  // SE-table rows
constexpr int kPauseResumeSound = 287;
constexpr int kPauseStateLimit = 4;  // a pause-menu state above this counts as closed

// Answers of the pause menu's update that the running state acts on; any other value falls through
// to the steps after the menu.
enum PauseResult { kPauseHolds = 0, kPauseResume = 5, kPauseLeaveA = 6, kPauseLeaveB = 7 };
enum OnePlayerSection { kCardSelect = 1, kMapSelect = 6, kMainGame = 7, kExit = 11 };
// The mission's end results (0 none yet; values not listed leave for the exit).
enum MissionResult { kMissionReplay = 2, kMissionToMapSelect = 3, kMissionReplayRestarted = 4 };

// Does nothing without a movie player. Callers that need the cinematic gone ask cinematicPlaying()
// again afterwards instead of taking the skip as done.
void skipCinematic() {
    if (MoviePlayer* player = gameflow().moviePlayer) player->skipMovie(kSkipAtOnce);
}

// Without a System the frame lasts 0 seconds, so timers that subtract it stand still.
float frameSeconds() { return gsys != nullptr ? gsys->frameDt : 0.0f; }

// Until parameters exist, the value comes from a default-built GamePrms, so the fallback hour is
// kept in one place, the class itself.
float dayEndHour() {
    const GamePrms* prms = gameflow().parameters;
    return prms != nullptr ? prms->dayEndHour.value : GamePrms{}.dayEndHour.value;
}

float dayStartHour() {
    const GamePrms* prms = gameflow().parameters;
    return prms != nullptr ? prms->dayStartHour.value : GamePrms{}.dayStartHour.value;
}

bool inTutorial() { return playerState != nullptr && playerState->inTutorial(); }

bool queueEmpty();

}  // namespace

// The window can vanish during this call: a finished answer runs closeTutorialWindow, which clears
// the shared pointer, so code after this step has to read mainGame().tutorialWindow again.
void tutorialWindowStep(NewBudlGameSetupSection* section) {
    TutorialWindow* window = mainGame().tutorialWindow;
    if (window == nullptr || window->state == TutorialWindow::kIdle || window->manager == nullptr) return;
    const int r = window->manager->update(section->firstController);
    // Answers -1 to 3 become the window's state and 4 closes it. Anything else, such as 5, changes
    // nothing unless the state was already finished, in which case the window closes now.
    if (r >= TutorialWindow::kIdle && r < TutorialWindow::kFinished) {
        window->state = r;
    } else if (r == TutorialWindow::kFinished) {
        window->state = TutorialWindow::kFinished;
        closeTutorialWindow();
    } else if (window->state == TutorialWindow::kFinished) {
        closeTutorialWindow();
    }
}

namespace {

// The timer is a grace period in which a cinematic that starts is skipped at once. It runs down
// only while none plays: a timer of 0.5 at 0.1 seconds a frame lasts about five frames, and one
// skip uses up whatever is left.
void skipTimerStep() {
    MainGameRecords& records = mainGame();
    if (records.skipTimer <= 0.0f) return;
    if (cinematicPlaying()) {
        skipCinematic();
        records.skipTimer = 0.0f;
    } else {
        records.skipTimer -= frameSeconds();
    }
}

void playSound(int row) { playSysSeByIndex(row); }

// Starts one HUD screen growing in (mode 1 at scale 2) or out (mode 3 at scale 1).
void startHudScreen(zen::HudScreen* screen, bool in, float seconds) {
    if (screen == nullptr) return;
    // The pane tree is made resident before either animation starts, for growing out as well as
    // in.
    Q2DPane::makeResidentTree(&screen->screen);
    if (in) {
        screen->appear();
    } else {
        screen->vanish();
    }
    // Written after appear or vanish, so the caller's duration is the one that stays whatever
    // those calls set.
    screen->duration = seconds;
}

// Null when no core section exists or that player has no HUD, so callers test the answer. The
// index must be 0 or 1, as it is not checked here.
zen::DrawGameInfo* hud(int player) {
    return GameCoreSection::current != nullptr ? GameCoreSection::current->gameInfo[player] : nullptr;
}

// The tutorial day runs without the time bar; the second HUD shows its captain and counts only.
void showHudScreens(float seconds) {
    if (zen::DrawGameInfo* first = hud(0)) {
        if (!inTutorial()) startHudScreen(first->timeScreen.get(), true, seconds);
        startHudScreen(first->captainScreen.get(), true, seconds);
        startHudScreen(first->countsScreen.get(), true, seconds);
    }
    if (zen::DrawGameInfo* second = hud(1)) second->appear(seconds);
}

}  // namespace

MainGameRecords& mainGame() {
    // Built on the first call and kept for the rest of the program. Values therefore carry over
    // from one day to the next until some code resets them.
    static MainGameRecords records;
    return records;
}

void newBudlGamePrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ambrel::ModuleLog{"newBudlGame"}.vprint(format, args);
    va_end(args);
}

void panicNewBudlGame(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    // The message is cut to 2047 characters plus the terminator. It is then passed through "%s",
    // so percent signs in the finished text are not read as a format again.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ambrel::ModuleLog{"newBudlGame"}.error("%s", text);
}

void showGameHud(bool show, float seconds) {
    MainGameRecords& records = mainGame();
    // While the HUD is not enabled, shows and hides alike are dropped and not remembered; the
    // intro state enables it when the day starts running.
    if (records.hudEnabled == 0) return;
    if (show) {
        // Repeated calls are harmless: a HUD already shown does not start growing in again, and
        // one already hidden does not start vanishing again.
        if (records.hudShown != 0) return;
        showHudScreens(seconds);
        records.hudShown = 1;
        return;
    }
    if (records.hudShown == 0) return;
    if (zen::DrawGameInfo* first = hud(0)) {
        if (!inTutorial()) startHudScreen(first->timeScreen.get(), false, seconds);
        startHudScreen(first->captainScreen.get(), false, seconds);
        startHudScreen(first->countsScreen.get(), false, seconds);
    }
    if (zen::DrawGameInfo* second = hud(1)) {
        startHudScreen(second->captainScreen.get(), false, seconds);
        startHudScreen(second->countsScreen.get(), false, seconds);
    }
    records.hudShown = 0;
}

void closeTutorialWindow() {
    MainGameRecords& records = mainGame();
    if (cinematicPlaying()) skipCinematic();
    // Read before the pointer is cleared at the end, since the music release needs to know how the
    // window was opened. No window counts as a quiet one.
    const bool loud = records.tutorialWindow != nullptr && records.tutorialWindow->loud;
    vaudio::releaseMusicAfterWindow(loud);
    gameflow().tutorialWindowOpen = 0;
    // Repeats the checks of showGameHud but also respects hudReshowBlocked, which showGameHud does
    // not look at.
    if (records.hudReshowBlocked == 0 && records.hudEnabled != 0 && records.hudShown == 0) {
        showHudScreens(kHudSeconds);
        records.hudShown = 1;
    }
    // Lowering this flag also lets a day end proceed that was requested while the window was open.
    gameflow().pauseMenuOpen = 0;
    // Just the reference is dropped; the window object is not destroyed here.
    records.tutorialWindow = nullptr;
}

void detachMenuWindow() {
    // The windows are built on the current heap, not the movie heap (which the section empties on
    // every frame without a cut scene), so nothing of theirs is popped from it here; the meshes
    // the renderer keeps for their screens go.
    ambrel::gl::resetMeshCache();
    newBudlGamePrint("menu window detach\n");
    // The running state refuses the pause key and holds back a requested day end while this flag
    // is set, so it has to fall once the last menu window is gone.
    gameflow().pauseMenuOpen = 0;
}

// --- the intro state -----------------------------------------------------------------------

ModeState* IntroGameModeState::update(std::int32_t& modeFlags) {
    MainGameRecords& records = mainGame();
    // The clock and countdown flags stay off, so no game time passes during the opening.
    modeFlags = kModeSimulate;
    tutorialWindowStep(section);
    bool toRunning = false;
    // A running skip timer with no cinematic on screen means there is nothing to wait for, so play
    // starts in this frame and the rest of the timer is left to the running state.
    if (records.skipTimer > 0.0f && !cinematicPlaying()) {
        records.skipTimer -= frameSeconds();
        toRunning = true;
    } else {
        // The test above has failed, so a positive timer here means a cinematic is playing: it is
        // skipped and the timer is spent.
        if (records.skipTimer > 0.0f) {
            skipCinematic();
            records.skipTimer = 0.0f;
        }
        // In a speedrun or with a tutorial window up, the button does not skip the cinematic; the
        // state waits for it to end by itself.
        if (ambrel::speedrun::isActive() || records.tutorialWindow != nullptr) {
            toRunning = !cinematicPlaying();
        } else if (!cinematicPlaying()) {
            toRunning = true;
        } else if (controller != nullptr && (controller->pressed & kButtonAOrStart) != 0) {
            skipCinematic();
            // Asked again after the skip: if the movie has not stopped yet, this state stays for
            // another frame.
            toRunning = !cinematicPlaying();
        }
    }
    if (!toRunning) return this;
    newBudlGamePrint("switching to running!\n");
    // Must come before the call below, which returns without doing anything while the HUD is not
    // enabled.
    records.hudEnabled = 1;
    showGameHud(true, kHudSecondsIntro);
    return ambrel::heapObject<RunningModeState>(section, section->firstController);
}

void IntroGameModeState::draw2d(Graphics& gfx) {
    TutorialWindow* window = mainGame().tutorialWindow;
    if (window == nullptr || window->manager == nullptr) return;
    Matrix4f projection;
    gfx.setOrthoRect(projection, gfx.screen());
    // The manager's status gates drawing along with the window's own state: nothing is drawn at -1
    // or 1.
    const int mode = window->manager->status;
    if (window->state != TutorialWindow::kIdle && mode != -1 && mode != 1) window->manager->draw(gfx);
}

// --- the running state ---------------------------------------------------------------------

namespace {

// No game interface counts as an empty queue, so its absence does not block the pause key.
bool queueEmpty() {
    const GameInterface* messages = gameflow().gameInterface;
    return messages == nullptr || messages->queuedMessages() == 0;
}

bool menuWindowOpen(int player) { return mainGame().menuWindows[player] != nullptr; }

// A closed window gives back what its screens hold outside the game heaps (its own block goes with
// the day's heap); every press of the radar key builds a new one.
void releaseMenuWindow(MenuWindow*& window) {
    window->~MenuWindow();
    // The reference parameter clears the caller's slot itself, and that null is what
    // menuWindowOpen reads as closed.
    window = nullptr;
}

}  // namespace

ModeState* RunningModeState::quit() {
    // The fade runs at 3 per second, so a fade level of 1 would reach 0 in about a third of a
    // second.
    if (gsys != nullptr) {
        gsys->fadeTarget = 0.0f;
        gsys->fadeRate = kQuitFadeRate;
    }
    return ambrel::heapObject<QuittingGameModeState>(section);
}

// The numbered steps depend on their order, and an early return skips all later ones. The returns
// in steps 1 to 3 come before modeFlags is written, so they leave the caller's value as it was.
ModeState* RunningModeState::update(std::int32_t& modeFlags) {
    GameFlow& flow = gameflow();
    MainGameRecords& records = mainGame();
    const bool twoCaptains = ambrel::coop::isTwoCaptainMode();

    // 1-2. The Versus end screen.
    if (twoCaptains && ambrel::det::isDeterministic() && records.playerOneController != nullptr &&
        records.playerTwoController != nullptr) {
        ambrel::vs::endScreenInput(records.playerOneController->pressed, records.playerTwoController->pressed);
    }
    // Choice 1 plays the match day again; any other non-zero choice leaves for the exit.
    if (const int choice = ambrel::vs::takeEndChoice(); choice != 0) {
        flow.paused = 0;
        section->nextOnePlayerSection = choice == 1 ? kMainGame : kExit;
        return quit();
    }

    // 3. This tick is in play (a quick save may be taken in it); a quick load leaves the day (or
    // restarts it for a versus save).
    ambrel::quicksave::markInPlay();
    if (const int leave = ambrel::quicksave::runningDayHook(); leave != ambrel::quicksave::kStayInDay) {
        flow.paused = 0;
        section->nextOnePlayerSection = leave == ambrel::quicksave::kRestartDay      ? kMainGame
                                        : leave == ambrel::quicksave::kLeaveForTitle ? kExit
                                                                                     : kCardSelect;
        return quit();
    }

    // 4-5.
    modeFlags = kModeSimulate | kModeClock | kModeCountdown;
    if (twoCaptains && (ambrel::vs::isCountdownRunning() || ambrel::vs::isMatchOver())) modeFlags &= ~kModeSimulate;
    const bool mission = ambrel::runModeQueries.mission();
    // 6. A mission holds the world while its message or banner shows, and once its result is
    // decided; the result, taken once, replays the day or leaves it.
    if (mission) {
        if (ambrel::missionTextBox() != nullptr || ambrel::triggerCameraTime() > 0.0f) modeFlags &= ~kModeSimulate;
        if (ambrel::missionEnded()) {
            modeFlags &= ~kModeSimulate;
            // A zero result keeps the world held and goes on with the remaining steps; the
            // question is put again next frame.
            if (const int result = ambrel::takeMissionEndAction(); result != 0) {
                if (result == kMissionReplayRestarted || result == kMissionReplay) {
                    // Both replay results reset the clock and reload the main game. This one also
                    // resets the mission's day, and does so before the start hour is asked for.
                    if (result == kMissionReplayRestarted) ambrel::retryMissionDay();
                    flow.setClockTime(ambrel::missionStartHour(dayStartHour()));
                    section->nextOnePlayerSection = kMainGame;
                } else {
                    section->nextOnePlayerSection = result == kMissionToMapSelect ? kMapSelect : kExit;
                }
                return quit();
            }
        }
    }

    // 7. The day end by the clock.
    const bool clockAtEnd = !mission && flow.dayEnding == 0 && flow.timeOfDay >= dayEndHour();
    // A day end is neither requested nor carried out here while a cinematic plays. With no window
    // open, the clock passing the end hour in frame N raises the request, step 8 of the same frame
    // turns it into dayEnding, and frame N+1 hands over to the day-over state.
    if (!cinematicPlaying()) {
        if (flow.tutorialWindowOpen != 0) {
            if (clockAtEnd) {
                // Stops a new pause or radar menu from opening between the request and the end of
                // the day.
                flow.pauseEnabled = 0;
                flow.dayEndRequested = 1;
            }
        } else if (flow.dayEnding != 0) {
            modeFlags &= ~kModeSimulate;
            newBudlGamePrint(
                "*-------------------------------- DAY END !!!!!!!!!!!!!!  --------------------------------*\n");
            section->nextOnePlayerSection = flow.returnSection;
            return ambrel::heapObject<DayOverModeState>(section, 0);
        } else if (clockAtEnd) {
            flow.pauseEnabled = 0;
            flow.dayEndRequested = 1;
        }
    }

    // 8. A requested day end waits for every window to close.
    if (flow.dayEndRequested != 0 && flow.pauseMenuOpen == 0) {
        flow.dayEnding = 1;
        flow.dayEndRequested = 0;
        // On day 30 with ship parts still missing, 25 required parts set ending kind 1 while 24
        // leave it unchanged. The last-day message is sent in both cases.
        if (playerState != nullptr && playerState->partsCollected != PlayerState::kShipParts && flow.day == kLastDay) {
            if (playerState->requiredPartCount >= kEndingPartsNeeded) stageList().endingKind = 1;
            if (flow.gameInterface != nullptr) flow.gameInterface->message(kTutorialMessage, kTutorialLastDay);
        }
    }

    // 9-10.
    skipTimerStep();
    bool menusThisFrame = true;
    if (!ambrel::speedrun::isActive() && records.tutorialWindow == nullptr && cinematicPlaying() &&
        controller != nullptr && (controller->pressed & kButtonAOrStart) != 0) {
        skipCinematic();
        // Start both skips a cinematic and opens the pause menu, so one press must not do both in
        // the same frame.
        menusThisFrame = false;
    }

    // 11. Pause and menus.
    const std::uint32_t pressed = controller != nullptr ? controller->pressed : 0;
    // All of these have to hold before a key can open anything: pausing allowed, no overlay, not
    // paused and no cinematic, asked again here because the skip timer may just have ended one.
    if (menusThisFrame && flow.pauseEnabled != 0 && flow.pauseMenuOpen == 0 && flow.paused == 0 &&
        !cinematicPlaying()) {
        if ((pressed & kButtonStart) != 0 && queueEmpty()) {
            newBudlGamePrint("starting pause menu!\n");
            playSound(kPauseOpenSound);
            if (records.pauseMenu != nullptr) records.pauseMenu->start(flow.challengeMode != 0);
            // Kept before the flag is raised, because resuming restores this value instead of
            // simply clearing the flag.
            savedOverlay = static_cast<std::uint8_t>(flow.pauseMenuOpen);
            // While this is set, step 8 holds back a requested day end.
            flow.pauseMenuOpen = 1;
        } else if (flow.challengeMode == 0 && (pressed & kButtonY) != 0 && queueEmpty() &&
                   section->openMenuPtr == nullptr && flow.timeOfDay < dayEndHour() - kRadarLastHours &&
                   flow.gameInterface != nullptr) {
            // With two captains the press is matched to the player who made it, and each may have
            // a window open. This branch leaves savedOverlay and pauseMenuOpen alone, unlike the
            // single-player one below.
            if (ambrel::coop::modeChosenForRun()) {
                if ((records.playerOnePressed & kButtonY) != 0 && !menuWindowOpen(0)) {
                    flow.gameInterface->message(kRadarMessage, 0);
                }
                if (records.playerTwoController != nullptr && (records.playerTwoController->pressed & kButtonY) != 0 &&
                    !menuWindowOpen(1)) {
                    flow.gameInterface->message(kRadarMessage, 1);
                }
            } else {
                flow.gameInterface->message(kRadarMessage, 0);
                savedOverlay = static_cast<std::uint8_t>(flow.pauseMenuOpen);
                flow.pauseMenuOpen = 1;
            }
        }
    }

    // 12. A lost captain or Budlets.
    if (stageList().storyEndState == 1) {
        section->nextOnePlayerSection = kMainGame;
        return ambrel::heapObject<MessageModeState>(section, kCaptainLostSeconds);
    }
    if (stageList().storyEndState == 2) {
        section->nextOnePlayerSection = kMainGame;
        return ambrel::heapObject<MessageModeState>(section, kCaptainDownSeconds);
    }

    // 13.
    if (records.gameOverScreen != nullptr) records.gameOverScreen->update(controller);

    // 14. Menu windows.
    if (ambrel::coop::modeChosenForRun() && records.playerOneController != nullptr &&
        records.playerTwoController != nullptr) {
        // Runs before the windows update, so a captain whose window closes below stays disabled
        // for the rest of this frame and gets the controls back in the next one.
        if (GameCoreSection::current != nullptr) {
            Navi* captains[2] = {GameCoreSection::current->firstNavi, GameCoreSection::current->secondNavi};
            for (int p = 0; p < 2; ++p) {
                if (captains[p] != nullptr && captains[p]->controller != nullptr) {
                    captains[p]->controller->disabled = menuWindowOpen(p) ? 1 : 0;
                }
            }
        }
        Controller* controllers[2] = {records.playerOneController, records.playerTwoController};
        for (int p = 0; p < 2; ++p) {
            if (records.menuWindows[p] == nullptr) continue;
            // Marks whose window is running for the length of this one update, then goes back to 0
            // so that other code sees the first player by default.
            records.secondPlayerMenu = p;
            const int answer = records.menuWindows[p]->update(controllers[p]);
            records.secondPlayerMenu = 0;
            if (answer == MenuWindow::kClosed) {
                releaseMenuWindow(records.menuWindows[p]);
                // Detaching drops the shared mesh cache and the overlay flag, so it waits for the
                // last window: if both are open and the first closes, nothing is detached until
                // the second closes too.
                if (!menuWindowOpen(1 - p)) detachMenuWindow();
            }
        }
    } else if (records.menuWindows[0] != nullptr) {
        const int answer = records.menuWindows[0]->update(controller);
        // An open window can stop the world in this branch; the two-player loop above does not
        // test for this answer, so play goes on there.
        if (answer == MenuWindow::kHoldsInput) modeFlags &= ~kModeSimulate;
        if (answer == MenuWindow::kClosed) {
            releaseMenuWindow(records.menuWindows[0]);
            if (!menuWindowOpen(1)) detachMenuWindow();
        }
    }

    // 15.
    tutorialWindowStep(section);

    // 16. The pause menu.
    if (records.pauseMenu != nullptr && records.pauseMenu->state != PauseMenu::kClosed) {
        // Matches no pause result, so a frame in which the menu is forced closed goes on to the
        // speedrun steps.
        int m = -1;
        if (records.pauseMenu->state > kPauseStateLimit) {
            records.pauseMenu->state = PauseMenu::kClosed;
            if (const auto apply = ambrel::mainGameHooks().applyCursorMode) apply(false);
        } else {
            m = records.pauseMenu->update(controller);
        }
        // While the menu holds, the return also leaves out the speedrun steps below.
        if (m == kPauseHolds) {
            modeFlags &= ~kModeSimulate;
            return this;
        }
        if (m == kPauseResume) {
            showGameHud(true, kHudSeconds);
            flow.pauseMenuOpen = savedOverlay;
            playSound(kPauseResumeSound);
            return this;
        }
        if (m == kPauseLeaveA || m == kPauseLeaveB) {
            if (mission) {
                flow.pauseMenuOpen = savedOverlay;
                // In a campaign zone the first choice ends the zone's day at its end hour.
                const auto zone = zen::screenGameQueries().campaignZoneActive;
                // An empty query entry counts as not being in a campaign zone.
                if (m == kPauseLeaveA && zone != nullptr && zone()) {
                    flow.setClockTime(ambrel::missionEndHour(dayEndHour()));
                    showGameHud(true, kHudSeconds);
                    return this;
                }
                section->nextOnePlayerSection = kExit;
                return quit();
            }
            // With two captains the first choice restarts the day and the second leaves; the day
            // is not ended early as it is in single play.
            if (twoCaptains) {
                flow.pauseMenuOpen = savedOverlay;
                section->nextOnePlayerSection = m == kPauseLeaveA ? kMainGame : kExit;
                return quit();
            }
            if (m == kPauseLeaveA) {
                forceDayEnd();
                flow.pauseEnabled = 0;
                flow.dayEndRequested = 1;
                // Needed for the request above to take effect, since step 8 of the next frame acts
                // on it only when the overlay flag is 0.
                flow.pauseMenuOpen = savedOverlay;
                return this;
            }
            section->nextOnePlayerSection = kCardSelect;
            return quit();
        }
    }

    // 17. A speedrun reset (the run is cleared) starts again from the file select.
    if (ambrel::speedrun::takeResetTrigger(ambrel::speedrun::tickMs())) {
        section->nextOnePlayerSection = kCardSelect;
        return quit();
    }
    // 18. The speedrun's debug request ends the day.
    if (ambrel::speedrun::takeDayEndRequest(ambrel::speedrun::tickMs())) {
        std::fprintf(stderr, "[SR debug] tutorial skip / day end: forceDayEnd\n");
        forceDayEnd();
        // Step 8 has already run in this frame, so the request is picked up in the next one at the
        // earliest.
        flow.pauseEnabled = 0;
        flow.dayEndRequested = 1;
    }
    return this;
}
