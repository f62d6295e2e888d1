/*
 * Runs the story game as a chain of numbered sub-sections. OnePlayerSection::init reads GameFlow's
 * nextSubSection, has the matching builder make a node and adds that node as its child. A builder
 * may instead write another number and return null, which sends init round again; the intro maps
 * use this to choose the stage, day and clock before the main game is built. Later moves come from
 * the nodes' updates, which write the next number and request a section change. The builders share
 * the stage list, the player state and the loading screen, so their order matters.
 */
#include "game/world/flow/one_player_section.h"

#include <cstdio>
#include <cstring>

#include "game/audio/scene_audio_state.h"
#include "game/custom/current_custom_map.h"
#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/run_mode.h"
#include "game/screens/section_setup.h"
#include "game/world/budlet/container_counts.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/card_select_section.h"
#include "game/world/flow/course_clear_section.h"
#include "game/world/flow/demo_parms.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_setup_section.h"
#include "game/world/flow/intro_game_section.h"
#include "game/world/flow/map_select_section.h"
#include "game/world/flow/stage_banner_wait.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator_cache.h"
#include "game/world/player_state.h"
#include "maplib/document/text_table.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"GameOnePlayer"};
const ambrel::ModuleLog kExitLog{"GameExit"};
const ambrel::ModuleLog kMainGameLog{"newBudlGame"};
const ambrel::ModuleLog kMemStatLog{"memStat"};

// A copy of the hooks given to setStoryHooks. They start as null, and the code here tests a hook
// before calling it, so the story also runs with none installed.
StoryHooks gHooks;

constexpr const char* kBanners[] = {"intro/map0.bti", "intro/map1.bti", "intro/map2.bti", "intro/map3.bti",
                                    "intro/map4.bti"};
// Must equal the number of names above, since setBanner checks an entry against it before
// indexing.
constexpr int kBannerCount = 5;
constexpr int kLoadingDelayFrames = 60;
constexpr int kCardSelectSoundScene = 2;
constexpr float kFadeRate = 3.0f;
constexpr float kTutorialHour = 14.8f;
constexpr double kBannerSeconds = 2.0;  // the banner shows for 2 seconds
constexpr double kPacedRate = 120.0;    // Hz, every mode but the monitor's
constexpr int kMonitorRateMode = 3;

// What an intro map's number turns into. returnSection is the number buildSetup later reads to
// pick its banner.
struct IntroMap {
    const char* stageFile;
    int day;
    int returnSection;
};
// A row is found by number - kIntroMap0, so the rows must follow the enum's order: kIntroMap1 is
// 3, and 3 - 2 = 1 gives stage1.ini on day 1 with kIntroMap2 to return to.
constexpr IntroMap kIntroMaps[] = {
    {"stages/practice.ini", 1, kIntroMap1},
    {"stages/stage1.ini", 1, kIntroMap2},
    {"stages/play_3.ini", 2, kCredits},
};

// The builders end this screen with gsys->endLoadingScreen before they return. redirectIntroMap
// does not: its screen stays up until buildMainGame ends it.
void beginLoading(bool withIdler) {
    gsys->beginLoadingScreen(withIdler ? &gameflow().loadIdler : nullptr, 1, kLoadingDelayFrames);
}

// An entry outside 0 to 4 clears the banner, and buildMainGame then skips the wait for it. A
// language hook, when set, names the picture in place of the table.
void setBanner(int entry) {
    GameFlow& flow = gameflow();
    if (entry < 0 || entry >= kBannerCount) {
        flow.bannerTexture = nullptr;
        return;
    }
    const auto picture = GamePrefs::languageHooks().loadingPicture;
    flow.bannerTexture = flow.loadBanner(picture != nullptr ? picture(entry) : kBanners[entry]);
}

Node* buildSetup() {
    kLog.print("making new SETUP\n");
    beginLoading(true);
    // redirectIntroMap writes the following number here, so the banner is that of the map to come:
    // after kIntroMap0 the value is kIntroMap1, and 3 - 2 = 1 picks map1.bti.
    const int back = gameflow().returnSection;
    if (back == kIntroMap0 || back == kIntroMap1 || back == kIntroMap2) {
        kLog.print("setting banner!\n");
        setBanner(back - kIntroMap0);
    } else {
        gameflow().bannerTexture = nullptr;
    }
    Node* node = ambrel::heapObject<GameSetupSection>();
    gsys->endLoadingScreen();
    return node;
}

// The file select starts from a blank story. The current stage, the player state, the generator
// cache, the container counts and the stages' visits and buried Budlets are reset before the
// select screen is created, so nothing of the former game shows through. The stage entries
// themselves stay in the list.
Node* buildCardSelect() {
    kLog.print("making new CARDSELECT\n");
    GameFlow& flow = gameflow();
    Node* node = ambrel::heapObject<PlainSubSection>("<CardSelectSection>");
    zen::resetBlur();
    gsys->frameRateMode = 1;
    StageList& stages = stageList();
    stages.current = nullptr;
    // Both records may be absent: forgetStoryRecords sets their pointers to null when the story is
    // left.
    if (playerState != nullptr) playerState->initGame();
    if (GeneratorCache::instance != nullptr) GeneratorCache::instance->initGame();
    clearContainerBudls();
    for (CoreNode* stage = stages.child; stage != nullptr; stage = stage->next) {
        auto* info = static_cast<StageInfo*>(stage);
        info->visitCount = 0;
        info->buriedBudls.releaseAll();
    }
    flow.gamePrefs.saveFileInUse = 0;
    flow.saveFileBlock = 0;
    if (flow.challengeMode == 0) vaudio::sceneSetup(kCardSelectSoundScene, 0);
    beginLoading(false);
    node->add(ambrel::heapObject<CardSelectSetupSection>());
    gsys->endLoadingScreen();
    return node;
}

// Hands over to the main game by writing its number. No node is made here; init sees that the
// number has changed and builds the main game in its next round.
void redirectIntroMap(int number) {
    GameFlow& flow = gameflow();
    const IntroMap& map = kIntroMaps[number - kIntroMap0];
    // A banner already loaded, such as the one buildSetup picks, is kept and not loaded again.
    if (flow.bannerTexture == nullptr) {
        kLog.print("setting banner!\n");
        setBanner(number - kIntroMap0);
    }
    beginLoading(true);
    StageList& stages = stageList();
    // When no stage uses this file the current stage stays as it was, and buildMainGame takes the
    // first stage if there is none.
    if (StageInfo* stage = stages.findByFile(map.stageFile)) stages.makeCurrent(stage, map.stageFile);
    flow.setClockTime(flow.parameters != nullptr ? flow.parameters->dayStartHour.value : 7.0f);
    flow.day = map.day;
    flow.nextSubSection = kMainGame;
    flow.returnSection = map.returnSection;
}

Node* buildIntro() {
    kLog.print("making new INTRO\n");
    Node* node = ambrel::heapObject<PlainSubSection>("<IntroGameSection>");
    GameCoreSection::current = nullptr;
    gsys->frameRateMode = 2;
    beginLoading(false);
    node->add(IntroGameSetupSection::create());
    gsys->fadeTarget = 1.0f;
    gsys->fadeRate = kFadeRate;
    gsys->endLoadingScreen();
    return node;
}

// Mode 1 gives system mode 1, mode 2 gives 0, and mode 3 gives 0 with the display's own rate;
// other values, or no fpsMode hook, give system mode 2. The rate stays at 120 Hz unless mode 3
// finds a refreshRate hook: on a 144 Hz display it targets 144 and switches monitor pacing on.
void applyFramePacing() {
    const int mode = gHooks.fpsMode != nullptr ? gHooks.fpsMode() : 0;
    double rate = kPacedRate;
    int systemMode = 2;
    if (mode == 1) {
        systemMode = 1;
    } else if (mode == 2) {
        systemMode = 0;
    } else if (mode == kMonitorRateMode) {
        systemMode = 0;
        if (gHooks.refreshRate != nullptr) rate = gHooks.refreshRate();
    }
    gsys->frameRateMode = systemMode;
    if (gHooks.setTargetRefreshRate != nullptr) gHooks.setTargetRefreshRate(rate);
    if (gHooks.setMonitorPacing != nullptr) gHooks.setMonitorPacing(mode == kMonitorRateMode);
}

// The memory report prints even while log output is off; the switch is put back afterwards.
void reportMemory() {
    const int saved = gsys->debugPrint;
    gsys->debugPrint = 1;
    if (MemStat::root() != nullptr) {
        kMemStatLog.print("****** MEMORY INFO ******\n");
        MemStat::report();
    }
    gsys->debugPrint = saved;
}

constexpr const char* kArenaFile = "stages/vsarena.ini";

Node* buildExit();

// The steps depend on their order: a stage becomes current first, since the banner and the records
// below read it, and the clock and frame pacing are set before the day's start is captured and its
// world built. With no stage at all it returns null after writing kExit, so init builds the exit
// next.
Node* buildMainGame() {
    GameFlow& flow = gameflow();
    StageList& stages = stageList();
    // makeCurrent runs only when no stage has been chosen yet, so a stage picked by an intro map
    // or elsewhere is kept.
    if (stages.current == nullptr && !stages.makeCurrent(stages.first())) {
        // Nothing to play: back to the titles rather than a day without a stage.
        std::printf("[PC Port] the main game has no stage to play (stages/stages.ini lists none); leaving the story\n");
        std::fflush(stdout);
        gsys->endLoadingScreen();
        flow.nextSubSection = kExit;
        return nullptr;
    }
    const int course = stages.current->courseId;
    if (course < kBannerCount) {
        setBanner(course);
        flow.bannerAlpha = 0.0f;
    } else {
        flow.bannerTexture = nullptr;
    }
    // Ended here and begun again after the banner, so the banner's frames run between two loading
    // screens.
    gsys->endLoadingScreen();
    // The banner's frames also run the sound and the window's events, and stop on a quit. A
    // fast-forward (a quick load on its way to the day) shows nothing, so it waits for no banner.
    if (flow.bannerTexture != nullptr && !ambrel::det::isFastForward()) showStageBanner(kBannerSeconds);
    beginLoading(true);
    kLog.print("making new MAINGAME\n");
    flow.mainGameStage[0] = stages.current->index;
    flow.mainGameStage[1] = -1;
    // Replaces the hour set earlier, and comes before captureDayStart so that the capture already
    // sees 14.8.
    if (playerState != nullptr && playerState->inTutorial()) flow.setClockTime(kTutorialHour);
    stages.storyEndState = 0;
    applyFramePacing();
    // The day's start as a quick save keeps it, before the day's world is built.
    ambrel::quicksave::captureDayStart();

    Node* node = nullptr;
    GameCoreSection::current = nullptr;
    MemStat::start("all");
    std::printf("[PC Port] entering the main game on %s (course %d, day %d)\n", stages.fileNames[0], course, flow.day);
    std::fflush(stdout);
    // A versus day on an arena that cannot be built would play on a stage without its files.
    if (!ambrel::missionMode() && !ambrel::missionActive() && std::strcmp(stages.fileNames[0], kArenaFile) == 0) {
        if (const char* error = ambrel::arenaBuildError()) {
            std::fprintf(stderr, "[VS] %s%s\n", ambrel::tr("el mapa no se puede jugar: "), ambrel::tr(error));
            ambrel::multi::resetMode();
            ambrel::coop::setTwoPlayers(false);
            // This path leaves early, so it closes the memory count and the loading screen itself.
            // nextSubSection is still kMainGame, which lets init accept the exit node at once;
            // GameExitSection::update then writes the next number.
            MemStat::end("all");
            gsys->endLoadingScreen();
            return buildExit();
        }
    }
    if (gHooks.buildMainGame != nullptr) {
        node = gHooks.buildMainGame();
    } else {
        std::printf("[PC Port] NewBudlGameSection is not built yet: the story waits here\n");
        std::fflush(stdout);
        node = ambrel::heapObject<PlainSubSection>("<NewBudlGameSection>");
    }
    MemStat::end("all");
    reportMemory();
    gsys->endLoadingScreen();
    kMainGameLog.print("FINISHED INIT!\n");
    return node;
}

Node* buildCourseClear() {
    kLog.print("making new COURSECLEAR\n");
    Node* node = ambrel::heapObject<GameCourseClearSection>();
    gsys->frameRateMode = 1;
    stageList().startValues[0] = stageList().startValues[1] = 0;
    node->add(GameCourseClearScreen::create());
    return node;
}

Node* buildExit() {
    kLog.print("making new EXIT\n");
    Node* node = ambrel::heapObject<GameExitSection>();
    // Must come before the heap reset, or playerState, the generator cache and the other pointers
    // would still point into memory that has been given back.
    forgetStoryRecords();
    gsys->resetHeap(ambrel::flow::kAppHeap);
    kExitLog.print("clearing aram directory!\n");
    gsys->clearArchiveState();
    gsys->directoryName = "";
    return node;
}

}  // namespace

void setStoryHooks(const StoryHooks& hooks) { gHooks = hooks; }
const StoryHooks& storyHooks() { return gHooks; }

Section* OnePlayerSection::build() { return ambrel::heapObject<OnePlayerSection>(); }

// The pointers are set to null without a delete: the records' memory comes back as a whole when
// buildExit resets the application heap.
void forgetStoryRecords() {
    StageList& stages = stageList();
    stages.clear();
    playerState = nullptr;
    GeneratorCache::instance = nullptr;
    DemoParms::current = nullptr;
    GameSetupSection::saveStream = nullptr;
}

Node* OnePlayerSection::buildSubSection(int number) {
    switch (number) {
        case kSetup:
            return buildSetup();
        case kCardSelect:
            return buildCardSelect();
        case kIntroMap0:
        case kIntroMap1:
        case kIntroMap2:
            redirectIntroMap(number);
            return nullptr;
        case kIntro:
            return buildIntro();
        case kMapSelect:
            kLog.print("making new MAPSELECT\n");
            return MapSelectSection::create();
        case kMainGame:
            return buildMainGame();
        case kCourseClear:
            return buildCourseClear();
        case kStageClear:
            kLog.print("making new STAGECLEAR\n");
            gsys->frameRateMode = 1;
            return ambrel::heapObject<GameLeaveSection>("<GameStageClearSection>", kExit);
        case kCredits: {
            kLog.print("making new CREDITS\n");
            beginLoading(false);
            Node* node = ambrel::heapObject<GameLeaveSection>("<GameCreditsSection>", kExit);
            gsys->frameRateMode = 1;
            stageList().startValues[0] = stageList().startValues[1] = 0;
            gsys->endLoadingScreen();
            return node;
        }
        case kExit:
            return buildExit();
        default:
            return nullptr;
    }
}

void OnePlayerSection::init() {
    name = "<OnePlayerSection>";
    // init runs again on the same object after a soft reset, so the links to the former
    // sub-section are dropped before a new child is added.
    parent = next = child = nullptr;
    // Put back after the loop, so a change of the log switch made while building does not last.
    const int savedLogOutput = gsys->debugPrint;
    GameFlow& flow = gameflow();
    Node* node = nullptr;
    for (;;) {
        const int number = flow.nextSubSection;
        if (number < kSetup || number >= kSubSectionCount) {
            // No sub-section has this number: waiting for another would never end, so the story is left.
            std::printf("[PC Port] one-player section %d does not exist; leaving the story\n", number);
            std::fflush(stdout);
            flow.nextSubSection = kExit;
            continue;
        }
        node = buildSubSection(number);
        // Ends only when a builder returned a node and left the number alone. From kIntroMap0 the
        // first round writes kMainGame and returns null, and the second builds the main game.
        if (flow.nextSubSection == number && node != nullptr) break;
    }
    add(node);
    gsys->debugPrint = savedLogOutput;
}

void GameExitSection::update() {
    GameFlow& flow = gameflow();
    // The next story game begins at set-up, whichever top-level section comes between.
    flow.nextSubSection = kSetup;
    const int ending = stageList().endingKind;
    if (ending == 1 || ending == 2) {
        // Ending 1 plays movie 4 and ending 2 plays movie 5; other values go to the titles.
        flow.movieToPlay = ending + 3;
        // The ending's staff roll plays to its end: no skip buttons.
        flow.videoSkipLock = 1;
        flow.nextSectionType = kMovieSampleSection;
    } else {
        flow.nextSectionType = kTitlesSection;
    }
    gsys->sectionChangeRequested = 1;
}

void GameLeaveSection::update() {
    // Nothing is shown here yet: the story goes on at once instead of stopping for good.
    if (gsys->sectionChangeRequested != 0) return;
    gameflow().nextSubSection = next;
    gsys->sectionChangeRequested = 1;
}
