/*
 * Holds messages and cut-scene requests in two fixed-size queues and, once per frame, turns them
 * into calls on the movie player, the HUD, the windows, the current section and the day state.
 * Posting only stores an entry; update empties the message queue first and the cut-scene queue
 * after it, and passes each entry to its handler. Handlers share their state through the game
 * flow, the main game records and the stage list's storyEndState, so what a message does can
 * depend on an earlier one. A cinematic is bracketed by a start and a done message, and the done
 * handler restores what was held back while it ran.
 */
#include "game/world/flow/game_movie_interface.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "game/audio/scene_audio_state.h"
#include "game/audio/system_sounds.h"
#include "game/audio/tutorial_music.h"
#include "game/port/env_switch.h"
#include "game/port/run_mode.h"
#include "game/screens/cine_player.h"
#include "game/screens/game_over_screen.h"
#include "game/screens/menu_window.h"
#include "game/screens/movie_player.h"
#include "game/screens/particle_generator.h"
#include "game/screens/ux_scr_message_mgr.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/day_end.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/game_effects.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

// The numbers are the contract with whoever posts, so they must not be renumbered. What the value
// beside a code means depends on the code: a tutorial number for 0, a loss kind for 5, a number
// plus a flag bit for 7, the cinematic's type for 8, a player for 17.
enum Code {
    kTutorialWindow = 0,
    kNeverSent = 1,
    kForceDayEnd = 2,
    kHideHud = 3,
    kShowHud = 4,
    kLoss = 5,
    kForceResults = 6,
    kCinematicStart = 7,
    kCinematicDone = 8,
    kFadeOut = 9,
    kFadeIn = 10,
    kCleanupDayEnd = 11,
    kTotalResults = 12,
    kShipCompleted = 13,
    kPauseAllowed = 14,
    kStageFinish = 16,
    kRadarMenu = 17,
};

constexpr int kAllPartsAchievement = 36;   // the ship completed: all 30 parts
constexpr int kQuickShipAchievement = 38;  // ... within this many days
constexpr int kQuickShipDays = 12;
// This index never reaches the movie player; handleMovieRequest turns it into message 0.
constexpr int kTutorialMovieIndex = 12;      // a cut-scene request for this index opens a tutorial window
constexpr int kCurrentContext = 17;          // message 0 with this value: the current tutorial context
constexpr int kPowerUpContext = 26;          // the power-up message that blocks the HUD's return
constexpr int kLastDayWindows[] = {27, 28};  // open even when tutorials are skipped
constexpr float kSkipTimerSeconds = 3.0f;
constexpr float kHudSeconds = 0.5f;
constexpr int kSkipAtOnce = 2;
constexpr std::uint32_t kAllActors = 0xffffffffu;  // every optional actor of the cinematic
constexpr float kFadeOutSpeed = 4.5f;
constexpr float kFadeInSpeed = 2.5f;
constexpr int kExtinctionMovie = 46;
constexpr int kExtinctionAgainMovie = 47;
constexpr int kLastDay = 30;
constexpr int kResultsScene = 6;
constexpr int kMenuOpenSound = 6;  // system sound id
// The top bit of the value sent with kCinematicStart; the 31 bits below it are the number passed
// to the section.
constexpr std::uint32_t kHideNaviBit = 0x80000000u;

MoviePlayer* moviePlayer() { return gameflow().moviePlayer; }
// A corrupt count (negative or above the capacity) counts as an empty queue.
int takeCount(std::int32_t& count, int capacity) {
    // The count is zeroed before any handler runs, so entries posted during delivery start again
    // at slot 0 while the caller works through its copy.
    const int k = count;
    count = 0;
    return k < 0 || k > capacity ? 0 : k;
}

// A window is built under a loading screen without idler. It stays on the current heap: the
// section empties the movie heap (its top-down side and every graphics object registered on it)
// on each frame without a cut scene, which would free a window that is still open.
class WindowConstruction {
public:
    // Nothing ends the loading screen automatically: each opener must reach endLoading, so don't
    // put a return between the two.
    WindowConstruction() {
        if (gsys != nullptr) gsys->beginLoadingScreen(nullptr, 0, 0);
        newBudlGamePrint("using movie heap!\n");
    }
    void endLoading() {
        if (gsys != nullptr) gsys->endLoadingScreen();
    }
};

// The graphics objects the construction registered become resident, never while the GP draws.
void attachWindowObjects() {
    // Both openers call this after endLoading, once the window is complete and stored in the main
    // game records.
    if (gsys == nullptr) return;
    if (gsys->busyDrawing != 0) panicNewBudlGame("WARNING!!! trying to attachobjs when using the GP!!!\n");
    gsys->attachObjects();
}

// Falls back to the end hour of a default-built record when the flow has no parameters yet.
void setClockToDayEnd() {
    GameFlow& flow = gameflow();
    flow.setClockTime(flow.parameters != nullptr ? flow.parameters->dayEndHour.value : GamePrms{}.dayEndHour.value);
}

}  // namespace

// Optional factories: while one is null, the opener builds the plain class itself with heapObject.
zen::uxScrMessageMgr* (*GameMovieInterface::makeMessageMgr)() = nullptr;
MenuWindow* (*GameMovieInterface::makeRadarMenu)(int player) = nullptr;

// A full queue drops the new message and answers the capacity, the same number that the last
// stored message got.
int GameMovieInterface::message(int code, int value) {
    // The count is used as an array index just below, so a value out of range is reset before
    // anything is written.
    if (messageCount < 0 || messageCount > capacity) messageCount = 0;
    if (messageCount < capacity) messages[messageCount++] = Message{code, value};
    return messageCount;
}

int GameMovieInterface::movie(int index, int value, Creature* creature, const Vector3f* position,
                              const Vector3f* rotation, int flags, bool sound) {
    if (movieCount < 0 || movieCount > capacity) movieCount = 0;
    if (movieCount < capacity) {
        MovieRequest& r = movies[movieCount++];
        r.index = index;
        r.value = value;
        r.creature = creature;
        // The vectors are copied because delivery happens later, when the caller's own may be
        // gone; null becomes a default Vector3f. The creature is kept as a bare pointer and must
        // still exist at delivery.
        r.position = position != nullptr ? *position : Vector3f{};
        r.rotation = rotation != nullptr ? *rotation : Vector3f{};
        r.flags = flags;
        r.sound = sound ? 1 : 0;
    }
    return movieCount;
}

void GameMovieInterface::update() {
    // Copies first: what the handlers post waits for the next frame.
    Message takenMessages[kCapacity];
    const int k = takeCount(messageCount, capacity);
    for (int i = 0; i < k; ++i) takenMessages[i] = messages[i];
    for (int i = 0; i < k; ++i) handleMessage(takenMessages[i]);

    MovieRequest takenMovies[kCapacity];
    // This count is read after the message handlers have run, so a cut-scene request queued by one
    // of them is still handled in this update.
    const int n = takeCount(movieCount, capacity);
    for (int i = 0; i < n; ++i) takenMovies[i] = movies[i];
    for (int i = 0; i < n; ++i) handleMovieRequest(takenMovies[i]);
}

void GameMovieInterface::handleMovieRequest(const MovieRequest& r) {
    if (r.index == kTutorialMovieIndex) {
        // The message loop of this update is already over, so the window opens at the next update.
        message(kTutorialWindow, kCurrentContext);
        return;
    }
    MoviePlayer* player = moviePlayer();
    if (player == nullptr) return;
    if (r.index >= 0) {
        // The position and rotation pointers are never null here, even if the poster gave none,
        // and they point into update's local copy, which ends with update.
        player->startMovie(r.index, r.creature, &r.position, &r.rotation, static_cast<std::uint32_t>(r.flags),
                           r.sound != 0);
        return;
    }
    if (player->playing == 0) return;
    // Every playing cinematic with a scene running ends at once.
    for (const CoreNode* n = player->playList.child; n != nullptr; n = n->next) {
        const zen::CinePlayer* cine = static_cast<const MovieInfo*>(n)->cine;
        // This loop only logs, one line per cinematic that has a cut; the single skipMovie call
        // after it does the work.
        if (cine != nullptr && cine->cut() != nullptr) ambrel::ModuleLog{"cinePlayer"}.print("skipping scene!\n");
    }
    player->skipMovie(kSkipAtOnce);
}

// A value other than 17 is already a message number and passes unchanged. For 17 the pending
// context m and kind k choose it: m = 5 gives 97, 67, 127 or 37 for kinds 0 to 3, and kind 3 is
// also loud. With m = -1, kind -1 gives -1, meaning no window, kind 0 gives 26 and other kinds 24.
int GameMovieInterface::tutorialNumber(int value, int m, int k, bool& loud) {
    loud = false;
    if (value != kCurrentContext) return value;
    if (m == -1) {
        if (k == -1) return -1;
        return k == 0 ? 26 : 24;
    }
    switch (k) {
        case 0:
            return m + 92;
        case 1:
            return m + 62;
        case 2:
            // Context 26 becomes 27 instead of 148, and 27 is in kLastDayWindows, so this window
            // opens even when tutorials are skipped.
            return m == kPowerUpContext ? 27 : m + 122;
        case 3:
            loud = true;
            return m + 32;
        default:
            return 17;
    }
}

namespace {
// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_WINDOWS=1 each tutorial window
// prints its message number and the context it came from, so that a scripted run can see which opens.
void reportTutorialWindow(int n, int m, int k) {
    // The environment is read once, at the first call; later changes to it have no effect.
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_WINDOWS");
    if (!on) return;
    std::printf("[netplay-test] tutorial window %d (context %d, kind %d) at tick %u\n", n, m, k,
                ambrel::det::currentTick());
    std::fflush(stdout);
}
}  // namespace

void GameMovieInterface::openTutorialWindow(int value) {
    GameFlow& flow = gameflow();
    MainGameRecords& records = mainGame();
    newBudlGamePrint("***** START TUTORIAL WINDOW\n");
    bool loud = false;
    // Context and kind are read at delivery, not when the message was posted, so they must stay
    // set until then.
    const int m = flow.tutorialMessage;
    const int k = flow.tutorialKind;
    const int n = tutorialNumber(value, m, k, loud);
    if (value == kCurrentContext) reportTutorialWindow(n, m, k);
    if (value == kCurrentContext && k == 2) {
        newBudlGamePrint("showing power up message (%d)!!\n", m + 122);
        if (m == kPowerUpContext) records.hudReshowBlocked = 1;
    }
    // No message belongs to the context, so nothing opens and a movie waiting on the window is
    // skipped instead.
    if (n < 0) {
        if (MoviePlayer* player = moviePlayer()) player->skipMovie(kSkipAtOnce);
        return;
    }
    const bool alwaysOpens = n == kLastDayWindows[0] || n == kLastDayWindows[1];
    // With tutorials skipped, a playing cinematic is cut short; otherwise the skip timer is set to
    // three seconds. Either way the window flags and the HUD stay untouched.
    if (ambrel::mainGameHooks().tutorialsSkipped() && !alwaysOpens) {
        if (cinematicPlaying()) {
            moviePlayer()->skipMovie(kSkipAtOnce);
        } else {
            records.skipTimer = kSkipTimerSeconds;
        }
        return;
    }
    WindowConstruction construction;
    auto* window = ambrel::heapObject<TutorialWindow>();
    window->loud = loud;
    // The music is held before the window starts, with the same loud flag that the window keeps.
    vaudio::holdMusicForWindow(loud);
    window->manager = makeMessageMgr != nullptr ? makeMessageMgr() : ambrel::heapObject<zen::uxScrMessageMgr>();
    window->manager->setPageTable(zen::tutorialPageTable());
    window->manager->alwaysPrompt = 1;
    window->start(n);
    records.tutorialWindow = window;
    showGameHud(false, kHudSeconds);
    flow.tutorialWindowOpen = 1;
    construction.endLoading();
    newBudlGamePrint("tutorial window attach\n");
    attachWindowObjects();
    // Raised for a tutorial window too, beside tutorialWindowOpen, so pauseMenuOpen alone does not
    // tell which window is up.
    flow.pauseMenuOpen = 1;
}

// A nonzero value only records state 2. Zero is expected twice: the first report sets state 1 and
// plays movie 46, the second finds state 1 and finishes the loss. On day 12 the second plays movie
// 47, moves the clock to the day's end and starts the game-over screen. On day 30 or in challenge
// mode that screen starts with the first report, and the second only resets the state to 0.
void GameMovieInterface::reportLoss(int value) {
    GameFlow& flow = gameflow();
    MainGameRecords& records = mainGame();
    if (value != 0) {
        stageList().storyEndState = 2;
        newBudlGamePrint("got navi dead flag!!\n");
        return;
    }
    const bool lastChance = flow.challengeMode != 0 || flow.day == kLastDay;
    MoviePlayer* player = moviePlayer();
    if (stageList().storyEndState != 1) {
        stageList().storyEndState = 1;
        newBudlGamePrint("got zero budls flag!!\n");
        // Captain 0 gives the movie its place; without a captain the movie still starts, with null
        // pointers.
        Navi* captain = naviMgr != nullptr ? naviMgr->getNavi(0) : nullptr;
        if (player != nullptr) {
            player->startMovie(kExtinctionMovie, captain, captain != nullptr ? &captain->position : nullptr,
                               captain != nullptr ? &captain->rotation : nullptr, kAllActors, true);
        }
        if (lastChance && records.gameOverScreen != nullptr) records.gameOverScreen->start(1);
        return;
    }
    if (lastChance) {
        stageList().storyEndState = 0;
        return;
    }
    if (player != nullptr) player->startMovie(kExtinctionAgainMovie, nullptr, nullptr, nullptr, kAllActors, true);
    setClockToDayEnd();
    if (records.gameOverScreen != nullptr) records.gameOverScreen->start(1);
}

// The cinematic types after which the game camera looks the way the cinematic's camera did.
namespace {
bool keepsCinematicDirection(int type) { return type == 4 || type == 5 || type == 6 || type == 16; }

// A cut scene that hides the captains pauses their two antenna lights; they shine again when it
// ends (the spare third light stays paused, as the daily reset leaves it).
void resumeCaptainEffects() {
    if (naviMgr == nullptr) return;
    constexpr int kResumedEffects = 2;
    for (int i = naviMgr->getFirst(); !naviMgr->isDone(i); i = naviMgr->getNext(i)) {
        auto* navi = static_cast<Navi*>(naviMgr->getObject(i));
        if (navi == nullptr) continue;
        for (int e = 0; e < kResumedEffects; ++e) {
            zen::particleGenerator*& effect = navi->effectAnchors[e].effect;
            // The stored pointer may outlast its effect, so it is checked before the state is
            // touched; a slot found empty afterwards is passed over.
            forgetFreedEffect(effect, navi);
            if (effect != nullptr) effect->state &= ~zen::GeneratorParams::kPaused;
        }
    }
}
}  // namespace

// Everything that must resume after a cinematic comes before the early returns, which guard only
// the section's flags and the camera. Keep new cleanup above them unless it needs the section.
void GameMovieInterface::endOfCinematic(int type) {
    ambrel::ModuleLog log{"gameCoreSection"};
    GameCoreSection* core = GameCoreSection::current;
    if (core != nullptr) core->onionHideMask = 0;
    if (gameCoreHooks().resumeEnemyKinds != nullptr) gameCoreHooks().resumeEnemyKinds();
    // The pellet flags are replaced as a whole, while the resume bits below are added to whatever
    // the Budlet manager already has set.
    if (pelletMgr != nullptr) pelletMgr->updateFlags = PelletMgr::kResumeFlags;
    log.print("+ movie done\n");
    log.print("+ reset BudlMgr update/refresh flags\n");
    if (budlMgr != nullptr) budlMgr->updateFlags |= BudlMgr::kResumeFlags;
    resumeCaptainEffects();
    // The captain manager's pending cinematic is over whichever way the camera goes back.
    if (naviMgr != nullptr) naviMgr->pendingCinematic = nullptr;
    if (core == nullptr) return;
    core->cutSceneFlags = 0;
    if (core->firstNavi == nullptr) return;
    // hideNavis selects only the log text here; the camera angle below does not depend on it.
    newBudlGamePrint(core->hideNavis != 0 ? "use navi back camera\n" : "using previous camera\n");
    BcamCameraManager* camera = BcamCameraManager::gameCameraMgr;
    if (camera == nullptr) return;
    // The current heading stays in force for other cinematic types, without a player, and when the
    // direction below has no length.
    float angle = camera->heading;
    const MoviePlayer* player = moviePlayer();
    if (player != nullptr && keepsCinematicDirection(type)) {
        // The horizontal direction from the cinematic camera's target back to its eye.
        const float x = player->lastCamera.position.x - player->lastCamera.lookAt.x;
        const float z = player->lastCamera.position.z - player->lastCamera.lookAt.z;
        // The angle is measured from +z towards +x: an offset of x 3, z 4 has length 5 and gives
        // atan2(0.6, 0.8), about 0.64 radians. A camera straight above its target has length 0,
        // which would divide by zero, so the heading is kept.
        const float length = std::hypot(x, z);
        if (length > 0.0f) angle = std::atan2(x / length, z / length);
    }
    camera->setWatch(angle);
    // Updating at once applies the new angle now instead of at the camera's next regular update.
    camera->update();
}

void GameMovieInterface::openRadarMenu(int player) {
    WindowConstruction construction;
    MenuWindow* window = makeRadarMenu != nullptr ? makeRadarMenu(player) : ambrel::heapObject<MenuWindow>();
    vaudio::playSystemSe(kMenuOpenSound);
    // Player 1 uses slot 1 and any other number slot 0. Unlike the tutorial window, this one
    // leaves the HUD and the pause flags alone.
    mainGame().menuWindows[player == 1 ? 1 : 0] = window;
    construction.endLoading();
    newBudlGamePrint("menu window attach\n");
    attachWindowObjects();
}

void GameMovieInterface::handleMessage(const Message& msg) {
    GameFlow& flow = gameflow();
    switch (msg.code) {
        case kTutorialWindow:
            openTutorialWindow(msg.value);
            break;
        case kNeverSent:
            panicNewBudlGame("SHOULD NOT GET THIS COMMAND!!!\n");
        case kForceDayEnd:
            forceDayEnd();
            flow.dayEndRequested = 1;
            break;
        case kHideHud:
            showGameHud(false, kHudSeconds);
            break;
        case kShowHud:
            showGameHud(true, kHudSeconds);
            break;
        case kLoss:
            reportLoss(msg.value);
            break;
        case kForceResults:
            newBudlGamePrint("got FORCE RESULTS SCREEN !!!\n");
            stageList().storyEndState = 0;
            break;
        case kCinematicStart: {
            // For example, 0x80000005 means movie 5 with the captains hidden, and plain 5 the same
            // movie with them shown.
            const bool hide = (static_cast<std::uint32_t>(msg.value) & kHideNaviBit) != 0;
            if (GameCoreSection::current != nullptr) GameCoreSection::current->startMovie(msg.value & 0x7fffffff, hide);
            newBudlGamePrint("%s\n", hide ? "HIDING NAVI!!!" : "not hiding!");
            break;
        }
        case kCinematicDone:
            endOfCinematic(msg.value);
            break;
        case kFadeOut:
            // Fading out starts from the present level, so a fade-in that is still running turns
            // around without a jump; fading in, by contrast, first sets the level to 0.
            if (section != nullptr) {
                section->fadeTarget = 0.0f;
                section->fadeSpeed = kFadeOutSpeed;
            }
            break;
        case kFadeIn:
            if (section != nullptr) {
                section->fadeLevel = 0.0f;
                section->fadeTarget = 1.0f;
                section->fadeSpeed = kFadeInSpeed;
            }
            break;
        case kCleanupDayEnd:
            newBudlGamePrint("MESSAGE CLEANUPDAYEND!!!!\n");
            newBudlGamePrint("wwwwwhhhhyyyyyy??????|!!!\n");
            if (GameCoreSection::current != nullptr) GameCoreSection::current->cleanupDayEnd();
            break;
        case kTotalResults:
            newBudlGamePrint("starting total results!!\n");
            // The sound scene changes even when there is no results screen to start.
            if (DayOverScreen* results = mainGame().finalResult) results->start();
            vaudio::sceneSetup(kResultsScene, 1);
            break;
        case kShipCompleted:
            forceDayEnd();
            flow.dayEndRequested = 1;
            stageList().endingKind = 2;
            if (const auto unlock = dayOverHooks().unlockAchievement) {
                unlock(kAllPartsAchievement);
                // Finishing on day 12 unlocks both achievements, on day 13 only the first.
                if (flow.day <= kQuickShipDays) unlock(kQuickShipAchievement);
            }
            break;
        case kPauseAllowed:
            flow.pauseEnabled = msg.value;
            break;
        case kStageFinish:
            newBudlGamePrint("GOT STAGE FINISH MESSAGE!!!\n");
            // Unlike kForceDayEnd and kShipCompleted, this case does not set dayEndRequested
            // itself.
            forceDayEnd();
            break;
        case kRadarMenu:
            openRadarMenu(msg.value);
            break;
        default:
            break;  // 15 and above 17
    }
}

void moviePlayerPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ambrel::ModuleLog{"MoviePlayer"}.vprint(format, args);
    va_end(args);
}
