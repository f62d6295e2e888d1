#include "game/world/flow/new_budl_game_setup_section.h"

#include <cstdio>
#include <cstring>

#include "game/port/coop_state.h"
#include "game/screens/movie_player.h"
#include "game/world/core/day_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/stage_init.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_movie_interface.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator_cache.h"
#include "game/world/items/player_state.h"
#include "src/sysBrisel/bgx_graphics.h"
#include "src/sysBrisel/controller.h"
#include "src/sysBrisel/heap_new.h"
#include "src/sysBrisel/map_mgr.h"
#include "src/sysBrisel/mem_stat.h"
#include "src/sysBrisel/module_log.h"
#include "src/sysBrisel/ovi_cache.h"
#include "src/sysBrisel/run_mode_queries.h"
#include "src/sysBrisel/stream.h"
#include "src/sysBrisel/system.h"
#include "src/sysBrisel/text_tokenizer.h"

using namespace ambrel::flow;

namespace {

const ambrel::ModuleLog kLog{"newBudlGame"};

constexpr int kHeapFlags = 0x100;
constexpr float kFadeInSpeed = 3.0f;
constexpr int kPlayerTwoPort = 2;
constexpr std::uint8_t kOpaque = 255;
constexpr int kFullScreenWidth = 640;
constexpr int kFullScreenHeight = 480;

// Runs `step` with the System's log output forced on, restored afterwards.
template <typename Step>
void withLogOutput(Step step) {
    const int saved = gsys->debugPrint;
    gsys->debugPrint = 1;
    step();
    gsys->debugPrint = saved;
}

// A stage heap over a fresh block of its own; the block it replaces is given back, so a new day
// does not leave the previous day's block behind.
void makeStageHeap(int index, const char* name, int bytes) {
    makeOwnedHeap(index, name, bytes, Heap::Stack);
    gsys->heaps[index].flags = kHeapFlags;
}

// The stage's scene file: the map model, the clock speed and the day manager's settings.
void readScene(const char* path, StageInfo* stage, DayMgr* dayMgr) {
    GameFlow& flow = gameflow();
    Stream* stream = path != nullptr && path[0] != '\0' ? gsys->openFile(path, true, true) : nullptr;
    if (stream == nullptr) return;
    TextTokenizer tokens(*stream);
    while (!tokens.atEnd()) {
        tokens.readToken();
        if (tokens.isToken("map_file")) {
            const char* file = tokens.readToken();
            if (stage != nullptr) std::snprintf(stage->mapFile, sizeof stage->mapFile, "%s", file);
        } else if (tokens.isToken("day_multiply")) {
            float speed = 1.0f;
            if (std::sscanf(tokens.readToken(), "%f", &speed) == 1) flow.clockSpeed = speed;
        } else if (tokens.isToken("dayMgr")) {
            tokens.readToken();  // the opening brace
            if (dayMgr != nullptr) dayMgr->readSettings(tokens);
        }
    }
    stream->close();
}

}  // namespace

std::uint32_t NewBudlGameSetupSection::playerOnePressed = 0;
Controller* NewBudlGameSetupSection::playerOneController = nullptr;
Controller* NewBudlGameSetupSection::playerTwoController = nullptr;

BaseGameSection::BaseGameSection() : Node("") {
    flags = 3;
    firstController = ambrel::heapObject<Controller>(1);
}

void BaseGameSection::draw(Graphics& gfx) {
    const RectArea screen{0, 0, kFullScreenWidth, kFullScreenHeight};
    if (auto* bgx = dynamic_cast<BGXGraphics*>(&gfx)) bgx->setOrthogonal(screen);
    const bool firstPass = ambrel::runModeQueries.firstDrawPass();
    if (firstPass) {
        const float step = gsys->frameDt * fadeSpeed;
        if (fadeLevel < fadeTarget) {
            fadeLevel = fadeLevel + step > fadeTarget ? fadeTarget : fadeLevel + step;
        } else if (fadeLevel > fadeTarget) {
            fadeLevel = fadeLevel - step < fadeTarget ? fadeTarget : fadeLevel - step;
        }
    }
    if (fadeLevel < 1.0f) {
        const std::uint8_t alpha = fadeLevel < 0.0f ? kOpaque : static_cast<std::uint8_t>((1.0f - fadeLevel) * kOpaque);
        const Colour black{0, 0, 0, alpha};
        gfx.setPrimaryColour(black, true);
        gfx.fillRect(screen);
    }
    GameFlow& flow = gameflow();
    if (flow.bannerTexture != nullptr && flow.bannerAlpha > 0.0f) {
        if (firstPass) {
            flow.bannerAlpha -= gsys->frameDt;
            if (flow.bannerAlpha < 0.0f) {
                flow.bannerAlpha = 0.0f;
                flow.bannerTexture = nullptr;
                if (modeState != nullptr) modeState->afterFade();
                return;
            }
        }
        flow.loadIdler.draw(gfx);  // the banner at its alpha, over the whole screen
        if (firstPass && modeState != nullptr) modeState->afterFade();
    } else if (firstPass && modeState != nullptr) {
        modeState->afterFade();
    }
}

NewBudlGameSetupSection::NewBudlGameSetupSection() {
    GameFlow& flow = gameflow();
    // Steps 2-5.
    viewCount = 1;
    fadeSpeed = 0.5f;
    modeState = ambrel::heapObject<IntroGameModeState>(this, firstController);
    finalSetupPending = 1;
    flow.pauseAllowed = 0;
    // Step 6: the day-end words (the gauges come with the in-day layers).
    flow.dayEnding = flow.dayEndRequested = 0;
    // Step 7.
    secondController = ambrel::heapObject<Controller>(kPlayerTwoPort);
    thirdController = ambrel::heapObject<Controller>(1);
    forcedMode = nullptr;
    // Step 8.
    interface = ambrel::heapObject<GameMovieInterface>(this);
    flow.gameInterface = interface;
    // Step 9.
    MemStat::start("animCacher");
    flow.shapeCache = ambrel::heapObject<OviCache>();
    OviCache::create(flow.shapeCache, kScrollCacheBlocks);
    MemStat::end("animCacher");
    // Step 10.
    StageInfo::storyEndState = 0;
    StageInfo::endingKind = 0;
    // Step 11: the enemy heap and the movie heap of the day.
    makeStageHeap(kEnemyHeap, "teki", kEnemyHeapBytes);
    makeStageHeap(kMovieHeap, "movie", kMovieHeapBytes);

    // Steps 12-13: the map manager and the stage's scene.
    kLog.print("now doing map!\n");
    MemStat::start("mapMgr");
    MemStat::start("constructor");
    mapManager = ambrel::heapObject<MapMgr>(firstController);
    mapMgr = mapManager;
    MemStat::end("constructor");
    MemStat::start("shape");
    flow.clockSpeed = 1.0f;
    dayMgr = ambrel::heapObject<DayMgr>();
    StageInfo* stage = StageInfo::current;
    readScene(stage != nullptr ? stage->fileName : nullptr, stage, dayMgr);
    if (stage != nullptr && stage->mapFile[0] != '\0') {
        mapManager->stageModelPath = stage->mapFile;
        mapManager->loadMapShape();
    }
    MemStat::end("shape");
    MemStat::end("mapMgr");

    // Step 19: the game core.
    gameCore = ambrel::heapObject<GameCoreSection>(firstController, mapManager, camera);
    add(gameCore);
    // Steps 20-21.
    MemStat::start("effects");
    MemStat::end("effects");
    MemStat::start("mapMgr");
    MemStat::end("mapMgr");
    initStage(*gameCore);

    // Step 22.
    withLogOutput([] {
        kLog.print("tekiHeap has %d bytes free\n", gsys->heaps[kEnemyHeap].size - gsys->heaps[kEnemyHeap].used);
    });
    // Step 24.
    gsys->fadeTarget = 1.0f;
    gsys->fadeRate = kFadeInSpeed;
}

NewBudlGameSetupSection::~NewBudlGameSetupSection() {
    if (mapMgr == mapManager) mapMgr = nullptr;
    GameFlow& flow = gameflow();
    if (flow.gameInterface == interface) flow.gameInterface = nullptr;
}

void NewBudlGameSetupSection::update() {
    GameFlow& flow = gameflow();
    // Step 1: the movie heap is emptied whenever no cut scene plays.
    const bool movie = flow.moviePlayer != nullptr && flow.moviePlayer->playing != 0;
    if (!movie && gsys->heaps[kMovieHeap].used != 0) withLogOutput([] { gsys->resetHeap(kMovieHeap); });

    // Steps 2-3.
    firstController->update();
    secondController->update();
    thirdController->update();
    playerOnePressed = firstController->pressed;
    playerTwoController = secondController;
    playerOneController = thirdController;

    // Step 4: the co-op merge of the second player's pad into the first.
    if (ambrel::coop::modeChosenForRun()) {
        Controller& one = *firstController;
        const Controller& two = *secondController;
        one.buttons |= two.buttons;
        one.previousButtons |= two.previousButtons;
        one.pressed |= two.pressed;
        one.released |= two.released;
        one.doublePressed |= two.doublePressed;
        if (one.stickX == 0 && one.stickY == 0) {
            one.stickX = two.stickX;
            one.stickY = two.stickY;
        }
        if (one.cStickX == 0 && one.cStickY == 0) {
            one.cStickX = two.cStickX;
            one.cStickY = two.cStickY;
        }
    }

    // Step 5: the mode state, once the final setup has run.
    if (finalSetupPending == 0) {
        if (forcedMode != nullptr) {
            modeState = forcedMode;
            forcedMode = nullptr;
        }
        if (modeState != nullptr) modeState = modeState->update(modeFlags);
    }
}
