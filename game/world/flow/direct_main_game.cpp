/*
 * Prepares a game and starts its day directly, doing in one init what the game set-up would spread
 * over several steps. Missing records are filled in first, then the clock is set, the banner is
 * shown, and the main game is built under a holder section inside its own loading screen. The
 * player state and generator cache are file-level objects, so they outlast the heap that holds the
 * sections.
 */
#include "game/world/flow/direct_main_game.h"

#include <cstdio>

#include "game/port/coop_direct_start.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/stage_banner_wait.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator_cache.h"
#include "game/world/items/player_state.h"
#include "src/sysBrisel/heap_new.h"
#include "src/sysBrisel/mem_stat.h"
#include "src/sysBrisel/module_log.h"
#include "src/sysBrisel/system.h"

namespace {

const ambrel::ModuleLog kLog{"GameOnePlayer"};
const ambrel::ModuleLog kGameLog{"newBudlGame"};

constexpr double kBannerSeconds = 2.0;
constexpr int kStoryCourses = 4;
constexpr int kLoadingDelay = 60;
constexpr const char* kBanners[kStoryCourses + 1] = {"intro/map0.bti", "intro/map1.bti", "intro/map2.bti",
                                                     "intro/map3.bti", "intro/map4.bti"};

// The run's records that the game setup would make: they live for the whole run.
PlayerState gPlayerState;
GeneratorCache gGeneratorCache;

}  // namespace

Section* DirectMainGameSection::build() { return ambrel::heapObject<DirectMainGameSection>(); }

bool DirectMainGameSection::requested() {
    return ambrel::coop::directStart.request == ambrel::coop::kDirectStartRequested;
}

void DirectMainGameSection::init() {
    GameFlow& flow = gameflow();
    // Built again at every soft reset: the previous day's node went with the application heap.
    parent = next = child = nullptr;
    // Saved here and put back as the last act of init, so that the set-up leaves the log switch as
    // it found it.
    const int savedLogOutput = gsys->debugPrint;
    // Each record is made only when there is none, so running init again after a soft reset keeps
    // the game's progress.
    if (playerState == nullptr) {
        playerState = &gPlayerState;
        playerState->initGame();
        // The direct start plays the day itself, not the tutorial.
        playerState->tutorial = 0;
    }
    if (GeneratorCache::instance == nullptr) {
        GeneratorCache::instance = &gGeneratorCache;
        GeneratorCache::instance->initGame();
    }
    if (StageInfo::stageCount == 0) StageInfo::readStageList();
    if (StageInfo::current == nullptr && StageInfo::stageCount > 0) StageInfo::current = &StageInfo::stages[0];
    if (flow.day < 1) flow.day = 1;
    flow.setClockTime(flow.parameters != nullptr ? flow.parameters->dayStartHour.value : 7.0f);
    // From here on requested() answers false.
    ambrel::coop::directStart.request = ambrel::coop::kDirectStartDone;

    // Steps 1-3 of the main game: the stage banner of a story course, shown for two seconds.
    StageInfo* stage = StageInfo::current;
    // With no stage the course becomes 5, just outside the banner range 0..4, so no banner is
    // loaded and bannerTexture stays null.
    const int course = stage != nullptr ? stage->courseId : kStoryCourses + 1;
    flow.bannerTexture = nullptr;
    if (course >= 0 && course <= kStoryCourses) {
        flow.bannerTexture = flow.loadBanner(kBanners[course]);
        // The fade starts from nothing; GameLoadIdler::draw raises this value.
        flow.bannerAlpha = 0.0f;
    }
    gsys->endLoadingScreen();
    showStageBanner(kBannerSeconds);

    // A second loading screen covers the building of the day, and the endLoadingScreen after
    // add(holder) closes it.
    gsys->beginLoadingScreen(&flow.loadIdler, 1, kLoadingDelay);
    kLog.print("making new MAINGAME\n");
    auto* holder = ambrel::heapObject<NewBudlGameSection>();
    // The stage index and the story state are set before the setup section is made, so it finds
    // them ready.
    flow.stageIndex = stage != nullptr ? stage->index : 0;
    flow.stageIndexSpare = -1;
    StageInfo::storyEndState = 0;
    MemStat::start("all");
    holder->add(ambrel::heapObject<NewBudlGameSetupSection>());
    MemStat::end("all");
    // The holder joins the tree only once its setup section is in place.
    add(holder);
    gsys->endLoadingScreen();
    kGameLog.print("FINISHED INIT!\n");
    std::printf("[PC Port] Main game reached: %s, day %d\n", stage != nullptr ? stage->fileName : "no stage", flow.day);
    gsys->debugPrint = savedLogOutput;
}
