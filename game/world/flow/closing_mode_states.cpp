// The two states that close the main game: the captain-down and all-Budlets-lost sequences, and the
// quitting state whose after-fade hook leaves the main game.
#include <cstdio>

#include "game/audio/se_system.h"
#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/screens/game_over_screen.h"
#include "game/screens/movie_player.h"
#include "game/screens/section_setup.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/flow/sound_scene_banks.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kStoryCaptainDown = 2;
constexpr int kStoryForceResults = 0;
constexpr float kFirstPauseSeconds = 2.0f;  // captain down: after the first flash
constexpr float kDarkenSeconds = 3.0f;
constexpr float kLastPauseSeconds = 2.0f;
constexpr float kQuitFadeRate = 3.0f;
constexpr int kLastDay = 30;
constexpr int kSaveSlots = 3;
constexpr int kCaptainDownMovie = 52;
constexpr int kCardSelect = 1;
constexpr int kMapSelect = 6;

const ambrel::ModuleLog kLog{"newBudlGame"};
const ambrel::ModuleLog kCoreLog{"gameCoreSection"};

GameCoreSection* core() { return GameCoreSection::current; }

void startGameOverScreen() {
    if (GameOverScreen* screen = mainGame().gameOverScreen) screen->start(0);
}

void updateGameOverScreen(NewBudlGameSetupSection* section) {
    if (GameOverScreen* screen = mainGame().gameOverScreen) screen->update(section->firstController);
}

// The hook is optional: while none is installed, permadeath counts as off.
bool permadeath() {
    const auto query = dayOverHooks().isPermadeath;
    return query != nullptr && query();
}

}  // namespace

// True once the timer is strictly below zero. A timer of 2.0 with frames of 0.5 reaches 0.0 on the
// fourth call and answers true on the fifth. Without a system object the timer stands still.
bool MessageModeState::tick() {
    timer -= gsys != nullptr ? gsys->frameDt : 0.0f;
    return timer < 0.0f;
}

// Called once per frame. Phases 0 to 2 each wait for the timer, start an effect or set the next
// wait, and move on; the default case is the ending. The state returns itself throughout, except
// that permadeath replaces it with the quitting state.
ModeState* MessageModeState::captainDown() {
    GameFlow& flow = gameflow();
    const bool challenge = flow.challengeMode != 0;
    switch (phase) {
        case 0:
            if (tick()) {
                timer = kFirstPauseSeconds;
                if (core() != nullptr) core()->flashTarget = 1.0f;
                // These three endings show the game over letters along with the first flash. On
                // other days the screen is not started until the ending below.
                if (challenge || flow.day == kLastDay || permadeath()) {
                    // A missing screen must not hold up the sequence, so the phase advances all
                    // the same.
                    if (mainGame().gameOverScreen == nullptr) {
                        phase = 1;
                        return this;
                    }
                    startGameOverScreen();
                }
                phase = 1;
            }
            break;
        case 1:
            if (tick()) {
                timer = kDarkenSeconds;
                if (core() != nullptr) core()->darkenTarget = 1.0f;
                phase = 2;
            }
            break;
        case 2:
            if (tick()) {
                phase = 3;
                timer = kLastPauseSeconds;
            }
            break;
        default: {
            // Both overlay targets go back to zero here, or the flash and the darkness would carry
            // over into whatever follows.
            if (core() != nullptr) core()->flashTarget = core()->darkenTarget = 0.0f;
            if (permadeath()) {
                const int slot = flow.gamePrefs.saveSlot;
                // Slot 3 and above are refused before the hook is asked. Whether or not a save was
                // erased, the game still leaves for the card select.
                if (slot >= kSaveSlots) {
                    kLog.print("permadeath: save slot %d is out of range, erased nothing\n", slot);
                } else {
                    const auto erase = dayOverHooks().erasePermadeathSlot;
                    if (erase == nullptr || !erase(slot)) {
                        kLog.print("permadeath: slot %d held no save, erased nothing\n", slot);
                    } else {
                        kLog.print("permadeath: erasing save slot %d\n", slot);
                    }
                }
                // The quitting state reads this section number in its after-fade hook, so it is
                // set before that state takes over.
                section->nextOnePlayerSection = kCardSelect;
                if (gsys != nullptr) {
                    gsys->fadeTarget = 0.0f;
                    gsys->fadeRate = kQuitFadeRate;
                }
                return ambrel::heapObject<QuittingGameModeState>(section);
            }
            kLog.print("DOING FORCE RESULTS SCREEN !!!\n");
            auto* dayOver = ambrel::heapObject<DayOverModeState>(section, 1);
            dayOver->stage = DayOverModeState::kCinematic;
            // The results state is handed over through the section, while this call still returns
            // the present state.
            section->forcedMode = dayOver;
            kLog.print("CLEANUPDAYEND!!!!\n");
            if (core() != nullptr) core()->cleanupDayEnd();
            if (challenge) {
                // Only the pointer is dropped, nothing is deleted here; the drawing and updating
                // code tests for null and then does nothing.
                mainGame().gameOverScreen = nullptr;
                return this;
            }
            // The letters have been running since the first flash on the last day, so they are
            // only stepped on, and no movie starts.
            if (flow.day == kLastDay) {
                updateGameOverScreen(section);
                return this;
            }
            if (MoviePlayer* movies = flow.moviePlayer) {
                movies->startMovie(kCaptainDownMovie, nullptr, nullptr, nullptr, -1, true);
            }
            // Only an ordinary day gets this far, and its game over screen has not been started
            // yet.
            if (mainGame().gameOverScreen != nullptr) {
                startGameOverScreen();
                updateGameOverScreen(section);
            }
            return this;
        }
    }
    // Reached on the waiting frames of phases 0 to 2, so letters that were started keep moving
    // between the timed steps.
    updateGameOverScreen(section);
    return this;
}

// The story end state selects the sequence: captain down is played out over several frames, forced
// results are handed over at once, and with other values only the game over screen is kept
// running.
ModeState* MessageModeState::update(std::int32_t& /*modeFlags*/) {
    const int story = stageList().storyEndState;
    if (story == kStoryCaptainDown) return captainDown();
    if (story == kStoryForceResults) {
        kLog.print("DOING FORCE RESULTS SCREEN !!!\n");
        auto* dayOver = ambrel::heapObject<DayOverModeState>(section, 1);
        dayOver->stage = DayOverModeState::kCinematic;
        mainGame().gameOverScreen = nullptr;
        section->forcedMode = dayOver;
        section->fadeTarget = 1.0f;
        return this;
    }
    updateGameOverScreen(section);
    return this;
}

void MessageModeState::draw2d(Graphics& gfx) {
    GameOverScreen* screen = mainGame().gameOverScreen;
    if (screen == nullptr) return;
    Matrix4f projection;
    // The projection is set even when the screen is idle; only the drawing depends on its mode.
    gfx.setOrthoRect(projection, gfx.screen());
    if (screen->mode != 0) screen->draw(gfx);
}

ModeState* QuittingGameModeState::update(std::int32_t& modeFlags) {
    kLog.print("quitter updating!\n");
    // Cleared on each update, so the section has no flagged work to do while the fade runs.
    modeFlags = 0;
    return this;
}

void QuittingGameModeState::afterFade() {
    // The request set at the end makes later calls return here, so the steps below run once.
    if (gsys == nullptr || gsys->sectionChangeRequested != 0) return;
    GameFlow& flow = gameflow();
    // Step 1.
    kLog.print("sending softreset!\n");
    if (const auto pointer = dayOverHooks().applyPointerMode) pointer(false);
    zen::resetBlur();
    // Steps 2-3: the day's records that outlive the heaps; the tutorial ends with the game.
    if (playerState != nullptr) {
        playerState->clearPartRecords();
        playerState->tutorialMode = 0;
    }
    // Step 4. The world stands from here: a frame whose mode update did not run yet (a menu held it)
    // must not play the closed course's sounds.
    if (seSystem != nullptr) seSystem->closeCourse();
    if (section != nullptr) section->modeFlags = 0;
    // Step 5: the day's process-wide tables; the next main game makes them anew.
    kCoreLog.print(" clean up singleton pattern\n");
    forgetGenFactories();
    if (flow.rumbleMgr != nullptr) flow.rumbleMgr->stopAll();
    // Step 6.
    flow.paused = 0;
    ambrel::coop::clearCommitted();
    ambrel::endMissionPlay();
    // Step 7.
    flow.nextSubSection = section->nextOnePlayerSection;
    flow.returnSection = kMapSelect;
    std::fprintf(stderr, "[PC Port] leaving the main game for one-player section %d\n", flow.nextSubSection);
    // Steps 8-9.
    vaudio::selectTitleSceneBank();
    // Set last, when the clean-up is complete and the next section number is in place.
    gsys->sectionChangeRequested = 1;
}
