#include "game/world/flow/new_budl_game_setup_section.h"

#include <cstdio>
#include <cstring>

#include "game/audio/sound_scenes.h"
#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/menus/versus_overlay.h"
#include "game/screens/count_down_screen.h"
#include "game/screens/draw_count_down.h"
#include "game/screens/draw_game_over.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/game_over_screen.h"
#include "game/screens/movie_player.h"
#include "game/screens/pause_menu.h"
#include "game/world/core/day_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/gauge_pool.h"
#include "game/world/core/menu.h"
#include "game/world/core/stage_init.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_movie_interface.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/stage_info.h"
#include "game/world/flow/titles_section.h"
#include "game/world/generator_cache.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/camera/light_flare.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/ovi_cache.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

using namespace ambrel::flow;

namespace {

const ambrel::ModuleLog kLog{"newBudlGame"};

constexpr int kHeapFlags = 0x100;
constexpr float kFadeInSpeed = 3.0f;
constexpr int kTutorialOpening = 3;  // the day's opening cut scenes
constexpr int kStageOpening = 40;
constexpr int kLastCourse = 4;
constexpr int kFontRows = 42;          // the section font's glyph rows
constexpr float kSnapshotFov = 60.0f;  // the camera snapshot's field of view before the first frame
constexpr std::uint32_t kAllActors = 0xffffffffu;
constexpr int kPlayerTwoPort = 2;
constexpr std::uint8_t kOpaque = 255;
constexpr int kFullScreenWidth = 640;
constexpr int kFullScreenHeight = 480;
constexpr int kGaugeBlendMode = 5;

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
void readScene(const char* path, StageList& stages, DayMgr* dayMgr) {
    GameFlow& flow = gameflow();
    Stream* stream = path != nullptr && path[0] != '\0' ? gsys->openFile(path, true, true) : nullptr;
    if (stream == nullptr) return;
    TextTokenizer tokens(*stream);
    while (!tokens.atEnd()) {
        tokens.readToken();
        if (tokens.isToken("map_file")) {
            const char* file = tokens.readToken();
            std::snprintf(stages.mapFile, sizeof stages.mapFile, "%s", file);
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

// The gauge pool's digits: their texture and the flare group they are queued into.
GaugePool* makeGaugePool() {
    GaugePool* pool = ambrel::heapObject<GaugePool>();
    if (Texture* digits = gsys->loadTexture("intro/item_0_9.bti")) {
        LFlareGroup* group = ambrel::flares::findOrCreateGroup(digits);
        group->texture = digits;
        group->blendMode = kGaugeBlendMode;
        pool->group = group;
    }
    return pool;
}

}  // namespace

BaseGameSection::BaseGameSection() : Node("") {
    flags = 3;
    firstController = ambrel::heapObject<Controller>(1);
}

void drawSectionFade(Graphics& gfx, float level) {
    if (level >= 1.0f) return;
    const std::uint8_t alpha = level < 0.0f ? kOpaque : static_cast<std::uint8_t>((1.0f - level) * kOpaque);
    gfx.setPrimaryColour(Colour{0, 0, 0, alpha}, true);
    gfx.fillRect(RectArea{0, 0, kFullScreenWidth, kFullScreenHeight});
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
    drawSectionFade(gfx, fadeLevel);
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
        drawBanner(gfx, false, flow.bannerTexture, flow.bannerAlpha);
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
    MainGameRecords& records = mainGame();
    records.hudReshowBlocked = 0;
    // Step 4: the movie player's snapshot of the game camera starts again.
    if (MoviePlayer* movies = flow.moviePlayer) {
        movies->recorded = 0;
        movies->recordedCamera = MoviePlayer::CameraPose{};
        movies->recordedCamera.fov = kSnapshotFov;
    }
    finalSetupPending = 1;
    flow.pauseEnabled = 0;
    // Step 6: the gauge pool and the day-end words.
    GaugePool::current = gaugePool = makeGaugePool();
    flow.dayEnding = flow.dayEndRequested = 0;
    // Step 7.
    secondController = ambrel::heapObject<Controller>(kPlayerTwoPort);
    thirdController = ambrel::heapObject<Controller>(1);
    forcedMode = nullptr;
    records.hudEnabled = records.hudShown = 0;
    // Step 8.
    interface = ambrel::heapObject<GameMovieInterface>(this);
    flow.gameInterface = interface;
    // Step 9.
    MemStat::start("animCacher");
    flow.shapeCache = ambrel::heapObject<OviCache>();
    OviCache::create(flow.shapeCache, kScrollCacheBlocks);
    MemStat::end("animCacher");
    // Step 10.
    StageList& stages = stageList();
    stages.storyEndState = 0;
    stages.endingKind = 0;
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
    stages.mapFile[0] = '\0';
    readScene(stages.stageFile(), stages, dayMgr);
    if (stages.mapFile[0] != '\0') {
        mapManager->stageModelPath = stages.mapFile;
        mapManager->loadMapShape();
    }
    MemStat::end("shape");
    MemStat::end("mapMgr");

    // Step 14: the stage's sound, by the custom map's music in a mission, else by the course.
    const int music = ambrel::customMapMusic();
    int course = stages.current != nullptr && stages.current->courseId <= kLastCourse ? stages.current->courseId : 0;
    if (ambrel::missionMode() && music >= 0 && music <= kLastCourse) course = music;
    vaudio::stageSetup(course);
    // Step 15: the section's font. One process-wide font is built again each day: its glyph table
    // lives off the game heaps, whose resets run no destructors.
    if (Texture* glyphs = gsys->loadTexture("bigFont.bti")) {
        static Font sectionFont;
        sectionFont.setTextureGrid(glyphs, kFontRows);
        font = &sectionFont;
    }

    // Steps 16-18: the pause menu, the game-over and the countdown screens.
    MemStat::start("gui");
    MemStat::start("pause");
    records.pauseMenu = ambrel::heapObject<zen::PauseMenu>();
    MemStat::end("pause");
    records.menuWindows[0] = records.menuWindows[1] = nullptr;
    records.tutorialWindow = nullptr;
    // The day-over screens of an earlier day lived on its heaps.
    records.challengeResult = records.accountScreen = records.finalResult = nullptr;
    MemStat::start("gameover");
    records.gameOverScreen = ambrel::heapObject<zen::DrawGameOver>();
    MemStat::end("gameover");
    {
        MemStat::start("countdown");
        auto* countDown = ambrel::heapObject<zen::DrawCountDown>();
        MemStat::end("countdown");
        MemStat::end("gui");
        const GamePrms defaults;
        const GamePrms& prms = gameflow().parameters != nullptr ? *gameflow().parameters : defaults;
        constexpr float kBeforeDayEnd = 0.01f;  // the count reaches 0 just before the day ends
        countDown->windowStart = prms.countdownHour.value;
        countDown->windowEnd = prms.dayEndHour.value - kBeforeDayEnd;
        countDown->digitAlpha = 127;
        countDown->soundArmed = 1;
        countDown->timeSource = &gameflow().timeOfDay;
        countDown->hideAll();
        records.countDown = countDown;
    }

    // Step 19: the game core.
    gameCore = ambrel::heapObject<GameCoreSection>(firstController, mapManager, camera);
    gameCore->dayMgr = dayMgr;
    gameCorePresent = true;
    add(gameCore);
    // Steps 20-21.
    MemStat::start("effects");
    ambrel::heapObject<EffectMgr>();  // the global effect manager of the day
    MemStat::end("effects");
    MemStat::start("mapMgr");
    MemStat::end("mapMgr");
    initStage(*gameCore);

    // Step 22.
    withLogOutput([] {
        kLog.print("tekiHeap has %d bytes free\n", gsys->heaps[kEnemyHeap].size - gsys->heaps[kEnemyHeap].used);
    });
    // Step 23: the opening cut scene of the day.
    if (MoviePlayer* movies = gameflow().moviePlayer) {
        const StageInfo* stage = stageList().current;
        const bool tutorial = playerState != nullptr && playerState->inTutorial();
        if (tutorial && !ambrel::mainGameHooks().tutorialsSkipped()) {
            movies->startMovie(kTutorialOpening, nullptr, nullptr, nullptr, kAllActors, true);
        } else if (!tutorial && stage != nullptr && stage->courseId <= kLastCourse &&
                   !ambrel::coop::isTwoCaptainMode() && !ambrel::missionActive()) {
            movies->startMovie(kStageOpening, nullptr, nullptr, nullptr, kAllActors, true);
        }
    }
    // Step 24.
    gsys->fadeTarget = 1.0f;
    gsys->fadeRate = kFadeInSpeed;
}

NewBudlGameSetupSection::~NewBudlGameSetupSection() {
    if (mapMgr == mapManager) mapMgr = nullptr;
    GameFlow& flow = gameflow();
    if (flow.gameInterface == interface) flow.gameInterface = nullptr;
    if (GaugePool::current == gaugePool) GaugePool::current = nullptr;
}

void NewBudlGameSetupSection::update() {
    GameFlow& flow = gameflow();
    ambrel::menu::markGameFrame();  // the port's overlays draw while the game runs
    // Step 1: the movie heap is emptied whenever no cut scene plays.
    const bool movie = flow.moviePlayer != nullptr && flow.moviePlayer->playing != 0;
    if (!movie && gsys->heaps[kMovieHeap].used != 0) withLogOutput([] { gsys->resetHeap(kMovieHeap); });

    // Steps 2-3.
    firstController->update();
    secondController->update();
    thirdController->update();
    MainGameRecords& records = mainGame();
    records.playerOnePressed = firstController->pressed;
    records.playerTwoController = secondController;
    records.playerOneController = thirdController;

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

    // Step 6: the open debug menu.
    if (openMenuPtr != nullptr) openMenuPtr = openMenuPtr->doUpdate(false);
}

void NewBudlGameSetupSection::openMenu() {
    openMenuPtr = sectionMenu;
    if (openMenuPtr != nullptr) openMenuPtr->open();
}

Node* NewBudlGameSection::build() {
    auto* holder = ambrel::heapObject<NewBudlGameSection>();
    holder->add(ambrel::heapObject<NewBudlGameSetupSection>());
    return holder;
}
