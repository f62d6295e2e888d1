// The day-over mode state: from the end of a day until the main game is left.
#include <cstdio>

#include "game/audio/sound_scenes.h"
#include "game/screens/draw_game_info.h"
#include "game/screens/game_over_screen.h"
#include "game/screens/movie_player.h"
#include "game/screens/ux_scr_message_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

using ambrel::flow::kEnemyHeap;
using ambrel::flow::kMovieHeap;

constexpr float kQuitFadeRate = 3.0f;  // per second, to black
constexpr float kFadeInSpeed = 0.5f;
constexpr float kFadeFromBlack = -0.1f;  // a little below black, so the fade holds a moment
constexpr float kHudHideSeconds = 0.5f;
constexpr int kLastDay = 30;
// Days up to this one take the ordinary path with a sunset and result pages; day 30 goes to the
// endings.
constexpr int kLastShortDay = 29;
constexpr int kEndingParts = 25;  // required parts for the normal ending
constexpr int kPageListEntries = 16;
constexpr int kResultTexts = 256;
constexpr int kChallengeCourses = 5;
constexpr int kFinalResultClosed = 6;
constexpr int kAccountFinished = 6;      // account-screen answers above this end it
constexpr int kAccountToCardSelect = 8;  // the player asked for the card select
constexpr int kSkipAtOnce = 2;
constexpr int kLoadingDim = 1;
constexpr int kLoadingDelay = 120;
constexpr int kEveningSoundScene = 6;
constexpr int kSaveBlocks = 4;  // the card's play-state copies, the spare file 1..4

// Cinematics of the day end.
enum Movie : int {
    kMovieSunset = 28,
    kMovieDayEnd = 32,
    kMovieNightSky = 36,
    kMovieLostBudlets = 56,
    kMovieLastDayShort = 69,
    kMovieBadEnding = 73,
    kMovieLastNight = 74,
    kMovieShipComplete = 75,
    kMovieShipLeaves = 76,
    kMovieEnding = 77,
    kMovieOnionRed = 84,
    kMovieOnionYellow = 85,
    kMovieOnionBlue = 86,
    kMovieShipDeparts = 113,
    kMovieNormalEnding = 114,
};
// The optional actors of a cinematic: fixed parts and one bit per colour.
constexpr std::uint32_t kMaskFixed = 0xffff07ff;
// The bits do not follow the colour numbers: colour 0 has the highest of these three, so 0x1000 <<
// colour would pick the wrong actor.
constexpr std::uint32_t kMaskColour1 = 0x1000;
constexpr std::uint32_t kMaskColour2 = 0x2000;
constexpr std::uint32_t kMaskColour0 = 0x4000;
constexpr std::uint32_t kMaskColour2Missing = 0x0800;
constexpr std::uint32_t kMaskColour0Missing = 0x8000;
// This is kMaskFixed with 0x8000 added, and the next one is kMaskFixed with 0x0800 added. The
// lost-budlet cinematic starts from one of the two.
constexpr std::uint32_t kMaskNoneLost = 0xffff87ff;
constexpr std::uint32_t kMaskSomeLost = 0xffff0fff;
constexpr int kAchievementNormalEnding = 35;
constexpr int kAchievementBadEnding = 33;

enum OnePlayerSection { kCardSelect = 1, kMapSelect = 6, kExit = 11 };

const ambrel::ModuleLog kLog{"newBudlGame"};

GameFlow& flow() { return gameflow(); }
PlayerState* player() { return playerState; }
// Without a player state this helper and the next two answer false, false and 0, so the day end
// runs as if nothing had been collected.
bool shipComplete() { return playerState != nullptr && playerState->partsCollected == PlayerState::kShipParts; }
// One bit per colour: colour 2 tests 0x4.
bool colourFound(int colour) { return playerState != nullptr && (playerState->containerFlag & (1u << colour)) != 0; }
int requiredParts() { return playerState != nullptr ? playerState->requiredPartCount : 0; }
bool challengeMode() { return flow().challengeMode != 0; }

MoviePlayer* movies() { return flow().moviePlayer; }

// Every cinematic of the day over is made on the "teki" heap.
void startMovie(int index, std::uint32_t flags = 0xffffffffu) {
    // Without a movie player or a system nothing starts, and the callers move to their next stage
    // all the same.
    MoviePlayer* player = movies();
    if (player == nullptr || gsys == nullptr) return;
    // The caller's heap is put back afterwards; otherwise its next allocations would land on the
    // heap that resetEnemyHeap() empties.
    const int saved = gsys->currentHeap;
    gsys->selectHeap(kEnemyHeap);
    player->startMovie(index, nullptr, nullptr, nullptr, static_cast<int>(flags), true);
    gsys->selectHeap(saved);
}

void stopMovies() {
    if (MoviePlayer* player = movies()) player->endAllMovies();
}

// The heaps of the day's cut scenes and windows: the movie heap and the "teki" heap's bottom side.
void resetEnemyHeap() {
    // A heap of size 0 is left alone. What lies on the other side of the heap survives the reset.
    if (gsys != nullptr && gsys->heaps[kEnemyHeap].size != 0) gsys->resetHeapSide(kEnemyHeap, StdSystem::kBottomUpSide);
}
void clearHeaps() {
    // Movies have to end first, because startMovie() makes them on the "teki" heap that is emptied
    // below.
    stopMovies();
    if (gsys != nullptr && gsys->heaps[kMovieHeap].size != 0) gsys->resetHeap(kMovieHeap);
    resetEnemyHeap();
}

// Runs the step between the start and the end of the loading screen. Without a system there is no
// loading screen, but the step's work is still done.
template <typename Step>
void withLoadingScreen(Step step) {
    if (gsys == nullptr) {
        step();
        return;
    }
    gsys->beginLoadingScreen(nullptr, kLoadingDim, kLoadingDelay);
    step();
    gsys->endLoadingScreen();
}

// Clears the record's pointer and frees nothing. screens() and draw2d() test it on each frame and
// pass the screen over from then on.
void dropGameOverScreen() { mainGame().gameOverScreen = nullptr; }

void exitDayEnd() {
    kLog.print("EXITDAYEND!!!!\n");
    if (GameCoreSection::current != nullptr) GameCoreSection::current->exitDayEnd();
}

void cleanupDayEnd() {
    kLog.print("CLEANUPDAYEND!!!!\n");
    if (GameCoreSection::current != nullptr) GameCoreSection::current->cleanupDayEnd();
}

// A missing HUD or panel is skipped, and hudShown is cleared even when no HUD exists.
void hideHudAtOnce() {
    for (int p = 0; p < 2; ++p) {
        zen::DrawGameInfo* hud = GameCoreSection::current != nullptr ? GameCoreSection::current->gameInfo[p] : nullptr;
        if (hud == nullptr) continue;
        for (auto* screen : {hud->countsScreen.get(), hud->captainScreen.get(), hud->timeScreen.get()}) {
            // The second HUD never draws its time bar.
            if (screen == nullptr || (p == 1 && screen == hud->timeScreen.get())) continue;
            screen->vanish();
            screen->duration = kHudHideSeconds;
        }
    }
    mainGame().hudShown = 0;
}

// With no hook set, the unlock is dropped without a message.
void callUnlock(int id) {
    if (const auto unlock = dayOverHooks().unlockAchievement) unlock(id);
}

// A colour not found adds no bit, unlike in the mask for kMovieLastDayShort. With all three found
// the result is 0xffff07ff | 0x7000 = 0xffff77ff.
std::uint32_t foundColourMask() {
    std::uint32_t mask = kMaskFixed;
    if (colourFound(1)) mask |= kMaskColour1;
    if (colourFound(2)) mask |= kMaskColour2;
    if (colourFound(0)) mask |= kMaskColour0;
    return mask;
}

// The save into the spare file: refused for a spare outside 1..4 or a failed backup.
void saveDay() {
    GamePrefs& prefs = flow().gamePrefs;
    const int spare = prefs.spareFile;
    if (spare < 1 || spare > kSaveBlocks) {
        std::fprintf(stderr, "[PC Port] Refusing save with invalid backup slot %d\n", spare);
        prefs.saveFailed = 1;
        return;
    }
    const auto save = dayOverHooks().saveDay;
    // An unset hook counts as a failed save, just like one that returns false. The outcome is left
    // in prefs.saveFailed, as saveDay() returns nothing.
    prefs.saveFailed = save != nullptr && save() ? 0 : 1;
}

}  // namespace

// Puts a score into a table sorted from high to low and returns its place from 0, or -1 when it
// does not get in. With 982, 432, 353, 221, 123 a score of 400 takes place 2 and 123 falls out.
// Only a strictly lower entry gives way, so a second 432 also goes to place 2, behind the first,
// and another 123 is refused.
int insertTopScore(std::int32_t (&table)[5], std::uint32_t score) {
    int place = -1;
    for (int i = 0; i < 5; ++i) {
        if (static_cast<std::uint32_t>(table[i]) < score) {
            place = i;
            break;
        }
    }
    if (place < 0) return -1;
    // Moves entries from the bottom up, so each is copied before it is overwritten.
    for (int i = 4; i > place; --i) table[i] = table[i - 1];
    table[place] = static_cast<std::int32_t>(score);
    return place;
}

// After the sunset cut scene the captain walks the sunset (captain state 25) until the walk sets
// the sunset-finished mark; true while it has not.
static bool sunsetWalkRunning() {
    // 1 and 2 both mean that the walk is over; the step from 1 to 2 makes the message print once.
    if (flow().sunsetFinished != 0) {
        if (flow().sunsetFinished == 1) std::fprintf(stderr, "[PC Port] the sunset walk is over\n");
        flow().sunsetFinished = 2;  // reported
        return false;
    }
    if (naviMgr == nullptr) return false;
    Navi* captain = naviMgr->getActiveNavi();
    // With no captain, or a dead one, nobody would set the mark and the day end would wait for
    // good, so the answer is that no walk runs.
    if (captain == nullptr) return false;
    const int state = captain->currentStateId();
    // Later frames of the walk end here; reaching the transit below again would start it over.
    if (state == NaviStateId::kDemoSunset) return true;
    if (state == NaviStateId::kDead) return false;
    std::fprintf(stderr, "[PC Port] the sunset walk begins\n");
    captain->transit(NaviStateId::kDemoSunset);
    return true;
}

// One shared set, made on first use. Hooks are optional: the code here tests each one for null
// before calling it.
DayOverHooks& dayOverHooks() {
    static DayOverHooks hooks;
    return hooks;
}

// Closes the day and picks the stage the sequence starts in. The skipped tutorial day goes to a
// stage of its own, a non-zero value names the stage directly, and otherwise the cleanup runs, a
// sunset may start and the stage is kCinematic. From there update() drives the stages.
DayOverModeState::DayOverModeState(NewBudlGameSetupSection* section, int value) : ModeState(section) {
    GameFlow& f = flow();
    // A mark left over from an earlier day would make sunsetWalkRunning() answer false before the
    // walk had begun.
    f.sunsetFinished = 0;
    const DayOverHooks& hooks = dayOverHooks();
    std::fprintf(stderr, "[PC Port] day %d is over at %.2f; the day-over sequence starts\n", f.day, f.timeOfDay);
    // Steps 1-2.
    stageList().dayOver = 1;
    if (hooks.applyPointerMode != nullptr) hooks.applyPointerMode(false);
    if (StageInfo* current = stageList().current; current != nullptr && hooks.stageEndSplit != nullptr) {
        hooks.stageEndSplit(current->courseId);
    }
    // Step 3: the tutorial day is skipped.
    const auto& main = ambrel::mainGameHooks();
    if (main.tutorialsSkipped()) {
        if (GameCoreSection::current != nullptr) {
            GameCoreSection::current->cleanupDayEnd();
            GameCoreSection::current->exitDayEnd();
        }
        // The day otherwise moves on in stageAction(), which this path does not reach, so day 1
        // becomes day 2 here. A later day keeps its number.
        if (f.day <= 1) {
            f.day = 2;
            if (player() != nullptr && !player()->resultFlags.groupTaken(1)) {
                int count = 0;
                // Picks with index 0, as resultPages() would for day 1. The page number and the
                // count are not used, since no account screen opens.
                player()->resultFlags.pickDiaryPage(count, 0);
            }
        }
        if (hooks.clearSkipTutorial != nullptr) hooks.clearSkipTutorial();
        // update() finds this stage on its first frame and quits to the map select, so the clock,
        // HUD and cinematic steps below are left out.
        stage = kTutorialSkipped;
        return;
    }
    // Step 4.
    if (GameCoreSection::current != nullptr) GameCoreSection::current->dayPhase = 2;
    // Supplies the built-in day-end hour when the flow has no parameters.
    const GamePrms defaults;
    f.setClockTime(f.parameters != nullptr ? f.parameters->dayEndHour.value : defaults.dayEndHour.value);
    hideHudAtOnce();
    // Steps 5-6.
    if (value != 0) {
        stage = value;
        return;
    }
    cleanupDayEnd();
    // Day 30, a complete ship and challenge mode get no sunset; the kCinematic action then runs as
    // soon as no cinematic plays.
    if (f.day <= kLastShortDay && !shipComplete() && !challengeMode()) {
        section->fadeLevel = kFadeFromBlack;
        startMovie(kMovieSunset);
        // The sunset sends every party into its Onions.
        if (naviMgr != nullptr) {
            for (int i = 0; i < naviMgr->numNavis(); ++i) {
                if (Navi* navi = naviMgr->getNavi(i)) navi->enterBudlIntoOnions();
            }
        }
    }
    section->fadeTarget = 1.0f;
    section->fadeSpeed = kFadeInSpeed;
    stage = kCinematic;
}

// Starts the system's fade to black and hands over to the quitting state. The section to go to
// next is set by the callers beforehand.
ModeState* DayOverModeState::quit() {
    if (gsys != nullptr) {
        gsys->fadeTarget = 0.0f;
        gsys->fadeRate = kQuitFadeRate;
    }
    return ambrel::heapObject<QuittingGameModeState>(section);
}

// One frame of the day over. Stage actions wait until no cinematic plays, so the movies one stage
// starts are what holds back the next. screens() runs on every frame after the tutorial case,
// during movies too, and decides which state comes next.
ModeState* DayOverModeState::update(std::int32_t& modeFlags) {
    modeFlags = kModeSimulate;
    const DayOverHooks& hooks = dayOverHooks();
    // Step 1: the tutorial day was skipped.
    if (stage == kTutorialSkipped) {
        if (hooks.randomizerInitialSavePending != nullptr && hooks.randomizerInitialSavePending()) {
            // The file chosen at the file select, as the card holds it now.
            if (hooks.readBestSaves != nullptr) hooks.readBestSaves();
            // Has to be set before saveDay(), which takes no slot of its own. A failed save is
            // only logged; the map select follows either way.
            flow().gamePrefs.saveSlot = static_cast<std::uint8_t>(flow().fileIndex);
            saveDay();
            const bool failed = flow().gamePrefs.saveFailed != 0;
            std::fprintf(stderr, "[PC] randomizer: initial save to slot %d %s\n", flow().gamePrefs.saveSlot,
                         failed ? "FAILED" : "ok");
            if (hooks.writeRandomizerSpoiler != nullptr) hooks.writeRandomizerSpoiler();
        }
        section->nextOnePlayerSection = kMapSelect;
        return quit();
    }
    // Steps 2-3.
    tutorialWindowStep(section);
    if (!cinematicPlaying()) stageAction();
    return screens();
}

// Does the work of the current stage and moves on: kCinematic, kEvening, kNight, kEnding. Each
// stage asks again whether the ship is complete or the last day has come, clears what the stage
// before left on the heaps and starts its own movies. Changing the stage at the end of a case
// keeps its action from running twice.
void DayOverModeState::stageAction() {
    GameFlow& f = flow();
    switch (stage) {
        case kCinematic: {
            // The ship is tested before the day, so a ship completed on day 30 gets its own ending
            // and not the last day's.
            if (shipComplete()) {
                exitDayEnd();
                resetEnemyHeap();
                startMovie(kMovieShipComplete);
            } else if (f.day > kLastShortDay) {
                exitDayEnd();
                resetEnemyHeap();
                // Here colours 2 and 0 set a bit either way, for found or for missing. With 1 and
                // 2 found and 0 missing: 0xffff07ff | 0x1000 | 0x2000 | 0x8000 = 0xffffb7ff.
                std::uint32_t mask = kMaskFixed;
                if (colourFound(1)) mask |= kMaskColour1;
                mask |= colourFound(2) ? kMaskColour2 : kMaskColour2Missing;
                mask |= colourFound(0) ? kMaskColour0 : kMaskColour0Missing;
                section->fadeLevel = kFadeFromBlack;
                section->fadeTarget = 1.0f;
                startMovie(kMovieLastDayShort, mask);
                dropGameOverScreen();
            } else {
                // Breaking here keeps the stage, so this case comes round again each frame until
                // the walk is over. Challenge mode does not wait, as no sunset was started for it.
                if (!challengeMode() && sunsetWalkRunning()) break;
                resetEnemyHeap();
                dropGameOverScreen();
                section->fadeLevel = kFadeFromBlack;
                startMovie(kMovieDayEnd);
                if (!(player() != nullptr && player()->inTutorial()) && !challengeMode()) {
                    // Colour 1, 2, 0 in the order of their mask bits.
                    struct Lost {
                        int colour;
                        std::uint32_t bit;
                    };
                    static constexpr Lost kLost[] = {{1, kMaskColour1}, {2, kMaskColour2}, {0, kMaskColour0}};
                    // With victims of colours 1 and 0 the mask becomes 0xffff0fff | 0x1000 |
                    // 0x4000 = 0xffff5fff; with no victims it stays 0xffff87ff.
                    std::uint32_t mask = GameStat::victim.total() == 0 ? kMaskNoneLost : kMaskSomeLost;
                    for (int i = 0; i < 3; ++i) {
                        const int count = GameStat::victim.values[kLost[i].colour];
                        if (count == 0) continue;
                        mask |= kLost[i].bit;
                        // i is the place in kLost and not the colour: victims of colour 0 are
                        // logged as (2).
                        kLog.print("got (%d) %d victims\n", i, count);
                    }
                    startMovie(kMovieLostBudlets, mask);
                }
            }
            stage = kEvening;
            break;
        }
        case kEvening:
            withLoadingScreen([&] {
                exitDayEnd();
                stopMovies();
                vaudio::sceneSetup(kEveningSoundScene, 0);
                if (gsys != nullptr && gsys->heaps[kMovieHeap].size != 0) gsys->resetHeap(kMovieHeap);
                resetEnemyHeap();
                if (shipComplete()) {
                    startMovie(kMovieShipDeparts);
                } else if (f.day > kLastShortDay) {
                    // 25 required parts lead to the normal ending, 24 to the bad one. The bad
                    // ending opens the final result now, along with its movie; the normal ending
                    // opens it in kNight, with kMovieEnding.
                    if (requiredParts() >= kEndingParts) {
                        stageList().endingKind = 1;
                        callUnlock(kAchievementNormalEnding);
                        startMovie(kMovieNormalEnding);
                    } else {
                        callUnlock(kAchievementBadEnding);
                        startMovie(kMovieBadEnding);
                        if (const auto build = dayOverHooks().buildFinalResult) mainGame().finalResult = build();
                    }
                } else {
                    kLog.print("LOADING YOZURA MOVIE!!\n");
                    startMovie(kMovieNightSky);
                    if (colourFound(1)) startMovie(kMovieOnionRed);
                    if (colourFound(2)) startMovie(kMovieOnionYellow);
                    if (colourFound(0)) startMovie(kMovieOnionBlue);
                    // The finished day is kept because f.day moves on before the pages are picked:
                    // after day 5, f.day is 6 and resultPages() gets 5. A hook that answers
                    // non-zero holds the day where it is.
                    const int d = f.day;
                    const auto noAdvance = dayOverHooks().noDayAdvance;
                    if (noAdvance == nullptr || noAdvance() == 0) f.day = d + 1;
                    if (challengeMode()) {
                        challengeRecord();
                    } else {
                        resultPages(d);
                    }
                }
            });
            section->fadeTarget = 1.0f;
            section->fadeSpeed = kFadeInSpeed;
            stage = kNight;
            break;
        case kNight:
            withLoadingScreen([&] {
                clearHeaps();
                if (player() != nullptr) player()->nightFlag = 0;
                if (shipComplete()) {
                    startMovie(kMovieShipLeaves);
                } else if (f.day == kLastDay && requiredParts() >= kEndingParts) {
                    startMovie(kMovieEnding);
                    if (const auto build = dayOverHooks().buildFinalResult) mainGame().finalResult = build();
                } else if (f.day == kLastDay) {
                    const std::uint32_t mask = foundColourMask();
                    kLog.print("playing movie with mask = %08x\n", mask);
                    // The items' least manager holds no item whose effect and life end here.
                    const GamePrms defaults;
                    // The last night plays with the clock at the day-start hour, no longer at the
                    // day-end hour set by the constructor.
                    f.setClockTime(f.parameters != nullptr ? f.parameters->dayStartHour.value
                                                           : defaults.dayStartHour.value);
                    startMovie(kMovieLastNight, mask);
                    dropGameOverScreen();
                }
            });
            stage = kEnding;
            break;
        case kEnding:
            clearHeaps();
            if (shipComplete()) {
                startMovie(kMovieEnding);
                if (const auto build = dayOverHooks().buildFinalResult) mainGame().finalResult = build();
                // This stage has no action of its own; the state ends when screens() sees the
                // final result closed.
                stage = kEndingShown;
            } else {
                section->nextOnePlayerSection = kExit;
                // stageAction() returns no state, so it leaves this request, which screens()
                // answers later in the same update().
                pendingQuit = true;
            }
            break;
        default:
            break;
    }
}

// Turns the finished day into page texts and opens the account screen with them. Days count from 1
// and the index given to pickDiaryPage() from 0, hence day - 1.
void DayOverModeState::resultPages(int day) {
    int first = 0;
    int count = 0;
    if (player() != nullptr) first = player()->resultFlags.pickDiaryPage(count, day - 1);
    // A missing player state ends up here too, since count then stays 0.
    if (count == 0) panicNewBudlGame("zero pages!\n");
    // The page list ends with 0 within its 16 entries: a longer group keeps its first 15 pages.
    if (count > kPageListEntries - 1) {
        std::fprintf(stderr, "[PC Port] result group of %d pages cut to %d\n", count, kPageListEntries - 1);
        count = kPageListEntries - 1;
    }
    // A first page of 12 and a count of 3 give 12, 13, 14, 0.
    std::int32_t pages[kPageListEntries] = {};
    for (int i = 0; i < count; ++i) pages[i] = first + i;
    pages[count] = 0;
    const char* texts[kResultTexts] = {};
    int filled = 0;
    const auto text = dayOverHooks().resultText;
    for (int i = 0; i < kPageListEntries; ++i) {
        if (filled == kResultTexts) {
            ambrel::ModuleLog{"UxResultSection"}.print("OVERFLOW in setEnumResultTable()\n");
            break;
        }
        // The entry for the closing 0 is stored before the loop ends, so three pages make filled
        // 4. Without a text hook the entries are empty strings.
        texts[filled++] = text != nullptr ? text(pages[i]) : "";
        if (pages[i] == 0) break;
    }
    if (const auto build = dayOverHooks().buildAccountScreen) mainGame().accountScreen = build(texts, filled);
}

// Reports the score, enters it in the course's top five and opens the result screen with a copy of
// the table. The table is the one in the game prefs, changed in place.
void DayOverModeState::challengeRecord() {
    kLog.print("starting challenge mode window %d : %d!\n", GameStat::formation.total(), GameStat::container.total());
    StageInfo* current = stageList().current;
    ChallengeRecord record;
    record.course = current != nullptr ? current->challengeId : 0;
    record.score = GameStat::all.total();
    const int k = record.course;
    const int s = record.score;
    if (const auto report = dayOverHooks().reportChallengeScore) report(k, s);
    // The split hook gets the stage's courseId, while the report and the table go by challengeId.
    if (const auto split = dayOverHooks().challengeSplit) split(current != nullptr ? current->courseId : 0, s);
    const int saved = gsys != nullptr ? gsys->debugPrint : 0;
    // Switches debug printing on for the table's log lines; the former value is put back below.
    if (gsys != nullptr) gsys->debugPrint = 1;
    const ambrel::ModuleLog prefsLog{"GamePrefs"};
    prefsLog.print("checking challenge info for course %d, top scores are :-\n", k);
    // A course outside 0 to 4 has no table: place and top scores keep the record's initial values,
    // and the result screen still opens.
    if (k >= 0 && k < kChallengeCourses) {
        std::int32_t(&table)[GamePrefs::kExtras] = flow().gamePrefs.extras[k];
        for (int i = 0; i < GamePrefs::kExtras; ++i) prefsLog.print("\t[%d] ... %d\n", i, table[i]);
        record.place = insertTopScore(table, static_cast<std::uint32_t>(s));
        // Copied after the insertion, so the screen's list already holds the new score at
        // record.place.
        for (int i = 0; i < GamePrefs::kExtras; ++i) record.topScores[i] = static_cast<std::uint32_t>(table[i]);
    }
    if (gsys != nullptr) gsys->debugPrint = saved;
    if (const auto build = dayOverHooks().buildChallengeResult) mainGame().challengeResult = build(record);
}

// Updates whichever result screens are open and returns this to stay or a new state to leave. A
// pending quit goes first, so no screen gets the controller any more once it is set.
ModeState* DayOverModeState::screens() {
    MainGameRecords& records = mainGame();
    Controller* controller = section->firstController;
    if (pendingQuit) return quit();
    // 1.
    if (records.gameOverScreen != nullptr) records.gameOverScreen->update(controller);
    // 2.
    if (records.challengeResult != nullptr && records.challengeResult->update(controller) != 0) {
        section->nextOnePlayerSection = kMapSelect;
        return quit();
    }
    // 3.
    if (records.accountScreen != nullptr) {
        const int a = records.accountScreen->update(controller);
        // Answers up to 6 keep the screen open. Above that, 8 goes to the card select and any
        // other answer, such as 7, to the map select.
        if (a > kAccountFinished) {
            records.accountScreen = nullptr;
            withLoadingScreen([] {
                exitDayEnd();
                stopMovies();
                vaudio::sceneSetup(kEveningSoundScene, 0);
                gameCorePresent = false;
                // The day's screens and cameras go with its heaps: nothing may reach them after.
                if (GameCoreSection* core = GameCoreSection::current) core->controllerScreens[1] = nullptr;
                BcamCameraManager::gameCameraMgr = nullptr;
                BcamCameraManager::secondCameraMgr = nullptr;
                clearHeaps();
            });
            // The day's save is the account screen's own dialogue: nothing is left to save here.
            section->nextOnePlayerSection = a == kAccountToCardSelect ? kCardSelect : kMapSelect;
            return quit();
        }
    }
    // 4.
    if (records.finalResult != nullptr) {
        const int mode = records.finalResult->update(controller);
        if (mode == kFinalResultClosed) {
            records.finalResult = nullptr;
            // In kNight the result was opened along with the bad ending's movie, so closing it
            // only skips that movie and lets the stages go on. In a later stage closing it leaves
            // the main game.
            if (stage == kNight) {
                if (MoviePlayer* player = movies()) player->skipMovie(kSkipAtOnce);
            } else {
                section->nextOnePlayerSection = kExit;
                return quit();
            }
        }
    }
    return this;
}

// The game-over screen is drawn after the tutorial window and so lies over it. Each sets the
// full-screen projection for itself, because either can be absent.
void DayOverModeState::draw2d(Graphics& gfx) {
    Matrix4f projection;
    TutorialWindow* window = mainGame().tutorialWindow;
    if (window != nullptr && window->manager != nullptr && window->state != TutorialWindow::kIdle) {
        gfx.setOrthoRect(projection, gfx.screen());
        const int mode = window->manager->status;
        // A window that is not idle can still have nothing to draw: status -1 and 1 are passed
        // over.
        if (mode != -1 && mode != 1) window->manager->draw(gfx);
    }
    if (GameOverScreen* screen = mainGame().gameOverScreen) {
        gfx.setOrthoRect(projection, gfx.screen());
        if (screen->mode != 0) screen->draw(gfx);
    }
}
