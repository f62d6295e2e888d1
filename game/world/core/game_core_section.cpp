#include "game/world/core/game_core_section.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/custom/mission_play.h"
#include "game/port/achievements.h"
#include "game/port/coop_state.h"
#include "game/port/progression/repair_run.h"
#include "game/port/quick_save.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/draw_account.h"
#include "game/screens/draw_container.h"
#include "game/screens/draw_controller.h"
#include "game/screens/draw_game_info.h"
#include "game/screens/draw_hurry_up.h"
#include "game/screens/movie_player.h"
#include "game/screens/radar_info.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/key_config.h"
#include "game/world/core/menu.h"
#include "game/world/core/mission_rules.h"
#include "game/world/core/versus_rules.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/stage_info.h"
#include "game/world/flow/world_update_pass.h"
#include "game/world/gen_objects.h"
#include "game/world/generator.h"
#include "game/world/global_shapes.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/fast_grid.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"
#include "src/sysBrisel/world/stick_sound_vector.h"
#include "src/sysBrisel/world/update_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"gameCoreSection"};

constexpr int kEmptyOnionDemoFlag = 17;
constexpr int kEmptyOnionMovie = 64;  // the repeat of the empty-Onion scene
constexpr float kLightDistance = 500.0f;
constexpr std::uint16_t kShadowTextureFlags = 0x105;
constexpr int kAIGridSize = 7;
constexpr int kBigFontRows = 36;  // the big font's glyph rows (21 cells across)
constexpr int kEnemyHeap = 4;
constexpr float kDefaultDayMinutes = 27.0f;  // "p00" when the dayLength setting is 0
constexpr float kCameraCircle = 500.0f;      // the main camera's distance from the origin at the start
constexpr float kCameraHeight = 140.0f;
constexpr float kFadeInSpeed = 3.0f;
constexpr int kHurryUpSound = 4;  // SYSSE_EVENING_ALERT
constexpr int kDebugMenuX = 320;  // the debug menu sits at the middle of the screen
constexpr int kDebugMenuY = 240;
constexpr int kSecondController = 2;  // player two's controller screen reads controller 2
// The sound-effect labels of the Budlets' sounds (ids with 0x8000 are voices).
constexpr struct {
    int id;
    const char* label;
} kSoundLabels[] = {
    {7, "Breakup"},
    {8, "Gather"},
    {6, "Throw"},
    {0, "Budl Hit"},
    {0x8002, "Budl Fly"},
    {3, "Budl Pulling"},
    {0x8007, "Budl Pulled"},
    {0x8003, "Budl Breakup Voice"},
    {2, "Budl Lift"},
    {0x8006, "Budl Find"},
    {0x8004, "Budl Flyready"},
    {0x8005, "Budl Called"},
};
constexpr int kHurryUpDemoFlag = 19;
constexpr int kChallengeCameraMode = 1;
constexpr int kStoryCameraMode = 1;
constexpr int kTutorialCameraMode = 0;
constexpr float kSecondCaptainBesideShip = 30.0f;  // sideways of the ship's facing
// Captain states in which game over waits.
constexpr int kGameOverWaitStates[] = {21, 22, 25, 29, Navi::kGameOverState};
constexpr float kMergeSeconds = 0.45f;
constexpr float kMergeNear = 0.4f;
constexpr float kMergeFar = 0.6f;
constexpr float kMergeEyeShare = 0.7f;
constexpr float kSplitHysteresis = 12.0f;
constexpr int kResultFlagGameOver = 14;

constexpr std::chrono::milliseconds kSkipLinePeriod{2000};
std::chrono::steady_clock::time_point gLastSkipLine{};

// The debug keys: Ctrl+6 adds Budlets on a golden-angle spiral around the captain; F6 moves the
// clock one hour on; F8 writes the two captains' positions as a versus marker.
constexpr int kAddBudletsKey = 6;
constexpr int kAddBudletsAtMost = 100;
constexpr float kGoldenAngle = 2.3999631f;
constexpr float kSpiralStart = 25.0f;
constexpr float kSpiralStep = 7.0f;
constexpr int kStockKey = 5;         // F5
constexpr int kEndDayKey = 7;        // F7
constexpr int kClockKey = 6;         // F6
constexpr int kMarkerKey = 8;        // F8
constexpr int kStockedBudlets = 20;  // F5 adds at most this many red Budlets
constexpr int kRed = 1;              // the Budlet colours: 0 blue, 1 red, 2 yellow
constexpr int kLeafStage = 0;
constexpr float kLastClockHour = 23.99f;
constexpr float kHoursPerDay = 24.0f;
bool gStockLatch = false;
bool gEndDayLatch = false;
bool gClockLatch = false;
bool gMarkerLatch = false;
int gMarkers = 0;

// Once per press of the function key.
bool pressedOnce(int key, bool& latch) {
    const ambrel::MainGameHooks& hooks = ambrel::mainGameHooks();
    const bool down = hooks.functionKeyDown != nullptr && hooks.functionKeyDown(key);
    const bool pressed = down && !latch;
    latch = down;
    return pressed;
}

void addBudlets(GameCoreSection& core) {
    Navi* captain = naviMgr != nullptr ? naviMgr->getNavi(0) : nullptr;
    if (captain == nullptr || budlMgr == nullptr || core.mapManager == nullptr) return;
    const int limit = gamecore::budlLimit();
    const int start = GameStat::all.total();
    const int wanted = std::min(limit - start, kAddBudletsAtMost);
    int added = 0;
    for (int i = 0; i < wanted; ++i) {
        Budl* budl = budlMgr->birthBudl();
        if (budl == nullptr) break;
        const int colour = i % GameStat::kColours;
        GameStat::work.values[colour] += 1;
        budl->resetForBirth(captain);
        const float m = float(start + i);
        const float angle = kGoldenAngle * m;
        const float radius = kSpiralStart + kSpiralStep * std::sqrt(m);
        const float x = captain->position.x + radius * std::sin(angle);
        const float z = captain->position.z + radius * std::cos(angle);
        Vector3f at{x, core.mapManager->getMinY(x, z), z};
        budl->resetState();
        budl->init(at);
        budl->flags &= ~Creature::kHeldInMouth;
        budl->setColour(colour);
        budl->startFormation(captain);
        ++added;
    }
    GameStat::update();
    std::fprintf(stderr, "[RECORD] +%d Budlet (limit %d)\n", added, limit);
    std::fflush(stderr);
}

// F5: twenty red Budlets (fewer near the creature limit) put into the red Onion as leaves.
void stockRedOnion() {
    ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(kRed) : nullptr;
    if (onion == nullptr) {
        std::fprintf(stderr, "[DEBUG] no red Onion in this stage\n");
        std::fflush(stderr);
        return;
    }
    const int limit = gamecore::budlLimit();
    const int total = GameStat::all.total();
    const int added = limit >= total + kStockedBudlets ? kStockedBudlets : limit - total;
    if (added < 1) {
        std::fprintf(stderr, "[DEBUG] already at the %d limit\n", limit);
        std::fflush(stderr);
        return;
    }
    onion->stored[kLeafStage] += added;
    // The Onion's flower-stage counts are the container stages carried from day to day.
    std::int32_t* stages = GameStat::containerStages[kRed];
    stages[kLeafStage] += added;
    GameStat::container.values[kRed] += added;
    GameStat::update();
    std::fprintf(stderr, "[DEBUG] +%d red Budlet in the Onion (holding %d)\n", added,
                 stages[0] + stages[1] + stages[2]);
    std::fflush(stderr);
}

// The red Budlets of the tutorial skip and F7: up to min(limit, 20) in play, the missing ones put
// into the red Onion as leaves. `inPlay` is what counts as already there.
void topUpRedOnion(ItemCreature& onion, int inPlay, bool countBorn) {
    const int wanted = std::min(gamecore::budlLimit(), kStockedBudlets) - inPlay;
    if (wanted <= 0) return;
    onion.stored[kLeafStage] += wanted;
    GameStat::containerStages[kRed][kLeafStage] += wanted;
    GameStat::container.values[kRed] += wanted;
    if (countBorn) {
        GameStat::born.values[kRed] += wanted;
        if (playerState != nullptr) playerState->budletBorn += wanted;
    }
    GameStat::update();
}

// The main engine, registered as collected (not placed) unless it is already.
void registerMainEngine() {
    static constexpr FourCharId kMainEngine{"ust5"};
    if (playerState != nullptr && !playerState->hasUfoPart(kMainEngine))
        playerState->registerUfoPart(kMainEngine, true);
}

// F7: the day ends at once, the main engine recovered and the red Onion stocked.
void endDayNow() {
    GameFlow& flow = gameflow();
    if (flow.dayEnding != 0 || flow.dayEndRequested != 0) {
        std::fprintf(stderr, "[DEBUG] the day is already ending\n");
        std::fflush(stderr);
        return;
    }
    registerMainEngine();
    if (ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(kRed) : nullptr) {
        topUpRedOnion(*onion, GameStat::all.total(), false);
    } else {
        std::fprintf(stderr, "[DEBUG] no red Onion here; ending the day without stocking\n");
        std::fflush(stderr);
    }
    flow.dayEndRequested = 1;
    std::fprintf(stderr, "[DEBUG] tutorial skipped: Main Engine recovered, ending the day\n");
    std::fflush(stderr);
}

// The tutorial skip of a new game: it waits for a safe moment, then recovers the main engine, makes
// the red Onion ready with its Budlets and ends Day 1.
enum SkipReport : int {
    kSkipDone = -1,
    kSkipCleared = 0,
    kSkipNoStage,
    kSkipMovie,
    kSkipTutorialText,
    kSkipDayEndActive,
    kSkipDayEndTriggered,
    kSkipNoRedOnion,
};
const char* const kSkipReasons[] = {
    "challenge or not tutorial (cleared)",
    "no stage / not Impact Site",
    "movie",
    "tutorial text",
    "day end active",
    "day end triggered",
    "no red onion",
};
constexpr int kSkipDemoFlags[] = {0, 3, 4, 7, 8, 9, 10, 12, 13, 14, 15, 30};
constexpr std::uint8_t kRedOnionBit = 1u << kRed;
constexpr std::uint8_t kRedVisitedBit = 1u << (kRed + GameStat::kColours);  // visited today
constexpr int kImpactSite = 0;
int gSkipReport = kSkipDone;

// A blocking reason is printed once, when it differs from the last one printed.
void skipReport(int reason) {
    if (reason == gSkipReport) return;
    gSkipReport = reason;
    std::fprintf(stderr, "[PC] tutorial skip blocked: %s\n", kSkipReasons[reason]);
    std::fflush(stderr);
}

void tutorialSkip(bool moviePlaying) {
    GameFlow& flow = gameflow();
    if (flow.challengeMode != 0 || playerState == nullptr || !playerState->inTutorial()) {
        skipReport(kSkipCleared);
        if (dayOverHooks().clearSkipTutorial != nullptr) dayOverHooks().clearSkipTutorial();
        return;
    }
    const StageInfo* stage = stageList().current;
    ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(kRed) : nullptr;
    if (stage == nullptr || stage->index != kImpactSite) return skipReport(kSkipNoStage);
    if (moviePlaying) return skipReport(kSkipMovie);
    if (flow.tutorialWindowOpen != 0) return skipReport(kSkipTutorialText);
    if (flow.dayEnding != 0) return skipReport(kSkipDayEndActive);
    if (flow.dayEndRequested != 0) return skipReport(kSkipDayEndTriggered);
    if (onion == nullptr) return skipReport(kSkipNoRedOnion);

    gSkipReport = kSkipDone;
    playerState->containerFlag |= kRedOnionBit;
    playerState->courseMask |= kRedOnionBit | kRedVisitedBit;
    GoalItem::restart(*onion);
    GoalItem::setSpotActive(*onion, true);
    for (const int flag : kSkipDemoFlags) playerState->demoFlags.setFlagOnly(flag);
    registerMainEngine();
    topUpRedOnion(*onion, GameStat::all.values[kRed], true);
    flow.dayEndRequested = 1;
    std::fprintf(stderr, "[PC] tutorial skipped: Main Engine recovered, %d red Budlet, ending Day 1\n",
                 GameStat::all.values[kRed]);
    std::fflush(stderr);
}

void clockHourOn() {
    GameFlow& flow = gameflow();
    const ambrel::MainGameHooks& hooks = ambrel::mainGameHooks();
    if (hooks.infinite() && flow.day != 1 && flow.day != 30) return;
    const float lightBefore = worldpass::lightHour;
    flow.setClockTime(std::min(flow.timeOfDay + 1.0f, kLastClockHour));
    // With the dayLength setting the light keeps its own pace: it moves one hour on from where it was.
    if (hooks.length() > 0) {
        float light = lightBefore + 1.0f;
        if (light >= kHoursPerDay) light -= kHoursPerDay;
        worldpass::lightHour = light;
    }
    std::fprintf(stderr, "[DEBUG] clock -> %02d:00 (day is %d min of play, 0 = original)\n", flow.hour, hooks.length());
    std::fflush(stderr);
}

void versusMarker() {
    if (!ambrel::coop::isTwoCaptainMode() || naviMgr == nullptr) return;
    ++gMarkers;
    std::FILE* file = std::fopen("vs_positions.txt", "a");
    for (int p = 0; p < 2; ++p) {
        const Navi* navi = naviMgr->getNavi(p);
        if (navi == nullptr) continue;
        const Vector3f& at = navi->position;
        std::fprintf(stderr, "[VS] marca %d  P%d  %.1f %.1f %.1f\n", gMarkers, p + 1, double(at.x), double(at.y),
                     double(at.z));
        if (file != nullptr) {
            std::fprintf(file, "marca %d  P%d  %.1f %.1f %.1f\n", gMarkers, p + 1, double(at.x), double(at.y),
                         double(at.z));
        }
    }
    if (file != nullptr) std::fclose(file);
    std::fflush(stderr);
}

bool skipDebugOn() {
    static const bool on = std::getenv("BUDLET_SR_DEBUG") != nullptr;
    return on;
}
BcamCameraManager* gSavedCameraMgr = nullptr;

bool cutScenePlaying() {
    const MoviePlayer* player = gameflow().moviePlayer;
    return player != nullptr && player->playing != 0;
}

template <typename T, typename... Args>
T* make(Args&&... args) {
    return ambrel::heapObject<T>(std::forward<Args>(args)...);
}

void registerGenNode(const char* name, void* object) {
    if (gameflow().genFlow != nullptr) gameflow().genFlow->addGenNode(name, object);
}

// The HUD's icon of the Budlet the captain would throw next (the colour wheel's choice): 1 + flower
// stage, 3 more when it carries a bomb rock, 6 more per colour; 0 when there is none.
int throwIcon(const Navi* navi) {
    Budl* budl = navi != nullptr ? navi->wheelBudl : nullptr;
    if (budl == nullptr || !budl->isAlive()) return 0;
    int icon = 1 + std::clamp(budl->flowerStage, 0, 2) + (budl->heldObject != nullptr ? 3 : 0);
    if (budl->colour >= 0 && budl->colour < GameStat::kColours) icon += 6 * budl->colour;
    return icon;
}

Vector3f lerp(const Vector3f& a, const Vector3f& b, float w) {
    return Vector3f{a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w};
}

// The camera's view from eye and target, and its projection at aspect 1.
void rebuild(Camera& camera) {
    camera.view.makeLookAt(camera.position, camera.target.x, camera.target.y, camera.target.z, nullptr);
    camera.view.inverse(camera.inverseView);
    camera.update(1.0f, camera.fov, camera.vNear, camera.vFar);
}

}  // namespace

GameCoreSection* GameCoreSection::current = nullptr;
bool gameCorePresent = false;
ObjectMgr* dayTekiMgr = nullptr;
ObjectMgr* dayBossMgr = nullptr;
UpdateMgr* GameCoreSection::updateTables[kUpdateTableCount] = {};
GeneratorMgr* GameCoreSection::generatorMgrs[kGeneratorManagerCount] = {};
GameEffectTable* GameCoreSection::effectTable = nullptr;
DynParticlePool* GameCoreSection::particlePool = nullptr;
RouteMgr* GameCoreSection::routeMgr = nullptr;
std::int32_t GameCoreSection::creatureUpdateHold = 0;

void GameEffectTable::start(int n) { start(n, Vector3f{}); }

void GameEffectTable::start(int n, const Vector3f& at) {
    if (entries[n] != nullptr) entries[n]->emit(at);
}

void GameEffectTable::start(int n, const Vector3f& from, const Vector3f& to) {
    if (entries[n] != nullptr) entries[n]->emitAlong(from, to);
}

void GameEffectTable::start(int n, const Vector3f& at, const Vector3f& direction, float scale) {
    if (entries[n] != nullptr) entries[n]->emitDirected(at, direction, scale);
}

void GameEffectTable::kill(int n) {
    if (n < 0 || n >= kEntryCount) kLog.error("kill oob : %d", n);
    if (entries[n] != nullptr) entries[n]->kill();
}

DynParticlePool::DynParticlePool() {
    PoolParticle** tail = &freeParticles;
    for (PoolParticle& particle : particles) {
        particle.pool = this;
        *tail = &particle;
        tail = &particle.poolNext;
    }
}

int DynParticlePool::freeCount() const {
    int count = 0;
    for (const PoolParticle* p = freeParticles; p != nullptr; p = p->poolNext) ++count;
    return count;
}

PoolParticle* DynParticlePool::take() {
    PoolParticle* particle = freeParticles;
    if (particle == nullptr) return nullptr;
    freeParticles = particle->poolNext;
    particle->poolNext = useParticles;
    useParticles = particle;
    return particle;
}

void DynParticlePool::giveBack(PoolParticle* particle) {
    if (particle == nullptr || particle->pool != this) return;
    for (PoolParticle** link = &useParticles; *link != nullptr; link = &(*link)->poolNext) {
        if (*link != particle) continue;
        *link = particle->poolNext;
        particle->poolNext = freeParticles;
        particle->nextParticle = nullptr;
        freeParticles = particle;
        return;
    }
}

GameCoreSection::GameCoreSection(Controller* pad, MapMgr* map, Camera& camera)
    : Node("gamecore"), controller(pad), mapManager(map), mainCamera(&camera) {
    GameFlow& flow = gameflow();
    // Step 2: the day's random streams.
    ambrel::det::reseedDay(flow.day, stageList().current != nullptr ? stageList().current->index : 0);
    // The unlocked achievements are read here, so that a first unlock during the day costs its
    // frame no file read.
    ambrel::achievements::load();
    // Steps 3 and 5: the quick-save replay driver starts its work for the day. With Quick Save on
    // every day is recorded (and a loaded one replayed), so each runs with its settings pinned: a
    // change made during the day would leave the recording unreplayable.
    ambrel::quicksave::onDayStart();
    if (ambrel::quicksave::active() && gameCoreHooks().lockSimSettings != nullptr) {
        gameCoreHooks().lockSimSettings();
    }
    // Step 5: this is the day's game core.
    current = this;
    // Step 6: the shared values of the day.
    creatureUpdateHold = 0;
    // Step 7: the radar's list of the creatures that hold ship parts; no hurry-up yet.
    RadarInfo::current = make<RadarInfo>();
    hurryUpStarted = false;
    hurryUp = nullptr;

    MemStat::start("gamecore");
    ambrel::heapObject<SeSystem>();  // step 8: the day's sound-effect system, the global one
    // Step 9: the generator list: its head is a sentinel generator.
    globalGeneratorList() = make<Generator>();
    // Step 10: the screens of the day: player one's controller screen and the account screen.
    MemStat::start("gui");
    controllerScreens[0] = make<zen::DrawController>(1);
    controllerScreens[1] = nullptr;
    hurryUp = make<zen::DrawHurryUp>();
    accountScreen = make<zen::DrawAccount>();
    MemStat::end("gui");
    // Steps 11-12: the creatures' AI grid, the light; the motion table is built again by the day's
    // first animator.
    FastGrid::createAIGrid(kAIGridSize);
    light.refDistance = kLightDistance;
    BudlMotionTable::clear();
    dayTekiMgr = nullptr;  // made again below, on the enemy heap

    MemStat::start("pellet");
    pelletMgr = make<PelletMgr>();
    registerGenNode("ペレットマネージャ", pelletMgr);
    MemStat::end("pellet");

    MemStat::start("mapMgr");
    MemStat::start("workobj");
    workObjectMgr = make<WorkObjectMgr>();
    registerGenNode("仕事オブジェマネージャ", workObjectMgr);
    MemStat::end("workobj");
    MemStat::end("mapMgr");

    // Step 15: the creature shadow texture; a missing file leaves the shadows without one.
    shadowTexture = gsys->loadTexture("effects/shadow.txe");
    Creature::shadowTexture = shadowTexture;  // the creatures draw their ground shadows with it
    if (shadowTexture != nullptr) {
        shadowTexture->wrapFlags = kShadowTextureFlags;
    } else {
        std::fprintf(stderr, "[PC Port] effects/shadow.txe is missing; creatures are drawn without shadows\n");
    }
    // The section's big font. One process-wide font is built again each day: its glyph table lives
    // off the game heaps, whose resets run no destructors.
    bigFont = nullptr;
    if (Texture* glyphs = gsys->loadTexture("bigFont.bti")) {
        static Font coreFont;
        coreFont.setTextureGrid(glyphs, kBigFontRows);
        bigFont = &coreFont;
    }

    MemStat::start("dynamics");
    particlePool = make<DynParticlePool>();
    MemStat::end("dynamics");

    // Step 17: the debug menu on player one's controller, with the AI-performance switches.
    debugMenu = make<Menu>(controller, gsys->consoleFont, false);
    debugMenu->x = kDebugMenuX;
    debugMenu->y = kDebugMenuY;
    AIPerf::addMenuOptions(*debugMenu);
    loadGlobalShapes();  // cached: the game set-up loaded them already

    // Step 18: the five update tables.
    for (int i = 0; i < kUpdateTableCount; ++i) updateTables[i] = make<UpdateMgr>(kUpdateTableSlots[i]);
    UpdateMgr::creatureMgr = updateTables[kCreature];

    // Step 19: the sound-effect manager with the Budlets' labels.
    seMgr = make<SeMgr>();
    SeMgr::current = seMgr;
    SeMgr::clearPlayers();
    for (const auto& entry : kSoundLabels) seMgr->addInfo(entry.id, entry.label);

    // Step 20: the AI constants (once), the creature limit and the length of a day.
    AIConstant::createInstance();
    if (AIConstant::instance != nullptr) AIConstant::instance->parms.p15.value = gamecore::budlLimit();
    if (flow.parameters != nullptr) {
        const int dayLength = ambrel::mainGameHooks().length();
        flow.parameters->dayMinutes.value = dayLength != 0 ? 2.0f * static_cast<float>(dayLength) : kDefaultDayMinutes;
    }
    registerGenNode("AI定数", AIConstant::instance);

    // Step 21: the key configuration, once per run.
    if (KeyConfig::instance == nullptr) {
        const int previous = gsys->selectHeap(0);
        KeyConfig::instance = new (gsys->alloc(sizeof(KeyConfig))) KeyConfig;
        gsys->selectHeap(previous);
        KeyConfig::instance->load("parms/", "key.bin");
    }
    registerGenNode("Key Setting", KeyConfig::instance);

    // Steps 23-25: the captains.
    kLog.print("================== NAVI ===================\n");
    MemStat::start("navi");
    // The Budlets' colour-to-player mapping reads the run's two-captain flag.
    Navi::twoCaptains = ambrel::coop::commitMode() ? 1 : 0;
    if (ambrel::missionMode()) ambrel::beginMissionPlay();
    const bool twoPlayers = ambrel::coop::modeChosenForRun();
    naviMgr = make<NaviMgr>(twoPlayers ? 2 : 1);
    firstNavi = naviMgr->birthNavi();
    if (twoPlayers) secondNavi = naviMgr->birthNavi();
    MemStat::end("navi");
    if (ambrel::runModeQueries.deterministic() || twoPlayers) {
        std::printf("[NETPLAY] coop_active=%d navis=%d\n", twoPlayers ? 1 : 0, naviMgr->numNavis());
    }
    kLog.print("********* navi ==== %x\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(firstNavi)));
    registerGenNode("naviMgr", naviMgr);

    // Step 26: the effect table.
    effectTable = make<GameEffectTable>();
    buildGameEffects(*effectTable, firstNavi, secondNavi);

    // Step 27: the generator managers and the factory entries.
    MemStat::start("generator");
    // The factory tables live on the day's heap: the previous day's went with its heap.
    forgetGenFactories();
    static const char* const kGenNames[kGeneratorManagerCount] = {"default", "init", "daily", "plant", "limit"};
    static const char* const kGenNodes[kGeneratorManagerCount] = {"ジェネレータ(default)", "ジェネレータ(init)",
                                                                  "ジェネレータ(daily)", "ジェネレータ(plants)",
                                                                  "ジェネレータ(limit)"};
    for (int i = 0; i < kGeneratorManagerCount; ++i) {
        generatorMgrs[i] = make<GeneratorMgr>(kGenNames[i]);
        registerGenNode(kGenNodes[i], generatorMgrs[i]);
        if (i == kDefaultGen) {
            const GameCoreHooks& hooks = gameCoreHooks();
            if (hooks.tekiFactoryMember != nullptr) registerGameCoreGenObjects(hooks.tekiFactoryMember());
        }
    }
    generatorMgrs[kLimitGen]->limitParent = 1;
    MemStat::end("generator");

    // Steps 28-29: the boss and enemy managers, on the enemy heap.
    const GameCoreHooks& hooks = gameCoreHooks();
    for (const auto& [name, makeMgr, node, published] :
         {std::tuple{"boss", hooks.makeBossMgr, "bossMgr", &dayBossMgr},
          std::tuple{"teki", hooks.makeEnemyMgr, "tekiMgr", &dayTekiMgr}}) {
        MemStat::start(name);
        const int previous = gsys->selectHeap(kEnemyHeap);
        ObjectMgr* manager = makeMgr != nullptr ? makeMgr() : nullptr;
        gsys->selectHeap(previous);
        *published = manager;
        if (manager != nullptr) registerGenNode(node, manager);
        MemStat::end(name);
    }

    MemStat::start("item");
    itemMgr = make<ItemMgr>();
    MemStat::end("item");
    MemStat::start("mapMgr");
    MemStat::start("plant");
    plantMgr = make<PlantMgr>();
    registerGenNode("plantMgr", plantMgr);
    MemStat::end("plant");
    MemStat::end("mapMgr");

    // Steps 32-33: the captains take the main camera, which starts on a circle around the origin.
    for (Navi* navi : {firstNavi, secondNavi}) {
        if (navi == nullptr) continue;
        navi->camera = mainCamera;
        navi->resetForDay();
    }
    const float a = mainCamera->angles.x;
    mainCamera->position = Vector3f{kCameraCircle * std::sin(a), kCameraHeight, kCameraCircle * std::cos(a)};
    gsys->fadeTarget = 1.0f;
    gsys->fadeRate = kFadeInSpeed;

    // Step 34: the camera manager.
    BcamCameraManager* cameraMgr = make<BcamCameraManager>(mainCamera, controller);
    BcamCameraManager::gameCameraMgr = BcamCameraManager::currentCameraMgr = cameraMgr;
    BcamCameraManager::secondCameraMgr = nullptr;
    // Not a child node: the day update runs it, and not while a cut scene has the camera.
    registerGenNode("cameraMgr", cameraMgr);

    // Step 35: the second captain's camera and camera manager.
    if (secondNavi != nullptr) {
        secondCamera = make<Camera>();
        secondCamera->angles = mainCamera->angles;
        secondCamera->position = mainCamera->position;
        secondCamera->fov = mainCamera->fov;
        secondNavi->camera = secondCamera;
        secondCameraMgr = make<BcamCameraManager>(secondCamera, secondNavi->controller);
        BcamCameraManager::secondCameraMgr = secondCameraMgr;
    }
    // The container windows: the first captain's, and the second split-screen captain's.
    containerScreen(0);
    containerScreen(1);
    MemStat::end("gamecore");

    // Steps 36-37: the game info screens, and player two's controller screen.
    const bool challenge = flow.challengeMode != 0;
    gameInfo[0] = make<zen::DrawGameInfo>(challenge);
    if (secondNavi != nullptr) {
        controllerScreens[1] = make<zen::DrawController>(kSecondController);
        gameInfo[1] = make<zen::DrawGameInfo>(challenge);
        gameInfo[1]->player = 1;
    }
}

GameCoreSection::~GameCoreSection() {
    if (current != this) return;
    current = nullptr;
    gameCorePresent = false;
    dayTekiMgr = dayBossMgr = nullptr;
    for (UpdateMgr*& table : updateTables) table = nullptr;
    for (GeneratorMgr*& manager : generatorMgrs) manager = nullptr;
    UpdateMgr::creatureMgr = nullptr;
    effectTable = nullptr;
    particlePool = nullptr;
    if (SeMgr::current == seMgr) SeMgr::current = nullptr;
    RadarInfo::current = nullptr;
    BudlMotionTable::clear();
    routeMgr = nullptr;
    forgetGenFactories();
    globalGeneratorList() = nullptr;
}

void GameCoreSection::update() {
    GameFlow& flow = gameflow();
    const bool movie = cutScenePlaying();

    // The tutorial skip's state every two seconds, with BUDLET_SR_DEBUG set.
    if (skipDebugOn()) {
        const auto now = std::chrono::steady_clock::now();
        if (now - gLastSkipLine > kSkipLinePeriod) {
            std::fprintf(stderr, "[PC] tutorial skip tick: pending=%d tutorial=%d\n",
                         ambrel::mainGameHooks().tutorialsSkipped() ? 1 : 0,
                         playerState != nullptr && playerState->inTutorial() ? 1 : 0);
            std::fflush(stderr);
            gLastSkipLine = now;
        }
    }

    if (ambrel::mainGameHooks().tutorialsSkipped()) tutorialSkip(movie);

    // The day's rules: the versus match in two-captain play, else a mission's bookkeeping.
    if (ambrel::coop::isTwoCaptainMode()) {
        updateVersusRules(mapManager);
    } else if (ambrel::missionActive()) {
        updateMissionRules(mapManager);
    }

    // The debug keys.
    const ambrel::MainGameHooks& mainHooks = ambrel::mainGameHooks();
    if (!ambrel::det::isDeterministic() && mainHooks.debugKeysOn()) {
        if (mainHooks.keyToggled(kAddBudletsKey)) addBudlets(*this);
        if (pressedOnce(kStockKey, gStockLatch)) stockRedOnion();
        if (pressedOnce(kClockKey, gClockLatch)) clockHourOn();
        if (pressedOnce(kEndDayKey, gEndDayLatch)) endDayNow();
        if (pressedOnce(kMarkerKey, gMarkerLatch)) versusMarker();
    }

    // Hurry-up banner.
    if (!movie) {
        const float hurryHour = flow.parameters != nullptr ? flow.parameters->hurryUpHour.value : 16.0f;
        if (!hurryUpStarted && flow.timeOfDay >= hurryHour) {
            if (playerState != nullptr && playerState->dayEnded != 0) {
                kLog.print("======== IN DAY END *** \n");
            } else {
                hurryUpStarted = true;
                kLog.print("***** START HURRY UP WINDOW\n");
                if (hurryUp == nullptr) hurryUp = make<zen::DrawHurryUp>();
                hurryUp->start();
                vaudio::playSystemSe(kHurryUpSound);
            }
        }
        if (hurryUp != nullptr && hurryUp->running != 0 && hurryUp->update()) {
            // The first sunset of a save explains itself in a tutorial window.
            if (playerState != nullptr && !cutScenePlaying() && !playerState->demoFlags.isFlag(kHurryUpDemoFlag)) {
                playerState->demoFlags.setFlagOnly(kHurryUpDemoFlag);
                if (flow.gameInterface != nullptr) flow.gameInterface->message(0, kHurryUpDemoFlag);
            }
            kLog.print("ZAMA*HURRY!!\n");
        }
    }

    if (accountScreen != nullptr && accountScreen->active != 0) accountScreen->update();
    if (routeMgr != nullptr) routeMgr->update();
    const bool held = flow.pauseMenuOpen != 0 || flow.paused != 0 || flow.tutorialWindowOpen != 0;
    if (playerState != nullptr && !held) playerState->update();
    updateGameOver();
    if (!movie) updateCameras();
    // The input layer learns whose captain is in charge (none without a second captain).
    if (gameCoreHooks().setActivePlayer != nullptr) {
        const Navi* active = secondNavi != nullptr && naviMgr != nullptr ? naviMgr->getActiveNavi() : nullptr;
        gameCoreHooks().setActivePlayer(active != nullptr ? active->playerIndex : -1);
    }
    if ((movie || held) && gameCoreHooks().resetMouseDelta != nullptr) gameCoreHooks().resetMouseDelta();
    if (gameInfo[0] != nullptr) updateGameInfo(gameInfo[0]->counts, firstNavi);
    if (secondNavi != nullptr && gameInfo[1] != nullptr) updateGameInfo(gameInfo[1]->counts, secondNavi);
    Node::update();
}

zen::DrawContainer* GameCoreSection::containerScreen(int player) {
    constexpr int kSecondPadPort = 2;
    if (player == 1 && secondNavi != nullptr && secondCamera != nullptr) {
        if (containers[1] == nullptr) {
            containers[1] = make<zen::DrawContainer>();
            containers[1]->controller->channel = kSecondPadPort;
        }
        return containers[1];
    }
    if (containers[0] == nullptr) containers[0] = make<zen::DrawContainer>();
    return containers[0];
}

void GameCoreSection::updateGameInfo(zen::HudCounts& counts, const Navi* navi) const {
    counts.icon = throwIcon(navi);
    counts.field = static_cast<std::int16_t>(GameStat::map.total());
    counts.total = static_cast<std::int16_t>(GameStat::all.total());
    // With a second captain each counts the living Budlets that follow it.
    if (secondNavi != nullptr) {
        int following = 0;
        forEachBudl([&](Budl& budl) {
            if (budl.isAlive() && budl.mode == BudlMode::kFormation && budl.leader == navi) ++following;
        });
        counts.party = static_cast<std::int16_t>(following);
    } else {
        counts.party = static_cast<std::int16_t>(GameStat::formation.total());
    }
    // In two-captain play each side counts its own player's living Budlets, and its total adds what
    // that player's three Onions hold.
    if (ambrel::coop::isTwoCaptainMode() && navi != nullptr) {
        int own = 0;
        forEachBudl([&](Budl& budl) {
            if (budl.isAlive() && budl.player == navi->playerIndex) ++own;
        });
        int held = 0;
        for (int colour = 0; colour < GameStat::kColours && itemMgr != nullptr; ++colour) {
            const ItemCreature* onion = itemMgr->findGoalItemForPlayer(colour, navi->playerIndex);
            if (onion == nullptr) continue;
            for (const std::int32_t stage : onion->stored) held += stage;
        }
        counts.field = static_cast<std::int16_t>(own);
        counts.total = static_cast<std::int16_t>(own + held);
    }
}

void GameCoreSection::updateGameOver() {
    if (GameStat::all.total() != 0 || GameStat::maximum <= 0 || naviMgr == nullptr) return;
    Navi* active = naviMgr->getActiveNavi();
    if (active == nullptr) return;
    if (secondNavi != nullptr &&
        (firstNavi->stateId == Navi::kGameOverState || secondNavi->stateId == Navi::kGameOverState)) {
        return;
    }
    for (const int state : kGameOverWaitStates) {
        if (active->stateId == state) return;
    }
    kLog.print("**** BUDL ZERO GAME OVER *******\n");
    kLog.print("deadbudls %d pellets %d killtekis %d maxbudls %d\n", GameStat::dead.total(), GameStat::pellets,
               GameStat::killedEnemies, GameStat::maximum);
    active->transit(Navi::kGameOverState);
    if (playerState != nullptr) playerState->resultFlags.setOn(kResultFlagGameOver);
}

void GameCoreSection::updateCameras() {
    BcamCameraManager* first = BcamCameraManager::gameCameraMgr;
    // The first manager, then the second one as the current one while it updates.
    if (first != nullptr) first->update();
    if (secondCameraMgr != nullptr) {
        gSavedCameraMgr = BcamCameraManager::currentCameraMgr;
        BcamCameraManager::currentCameraMgr = secondCameraMgr;
        secondCameraMgr->update();
        BcamCameraManager::currentCameraMgr = gSavedCameraMgr;
    }
    const bool merging = !ambrel::runModeQueries.deterministic() && ambrel::mainGameHooks().mergeCamera();
    if (!merging || first == nullptr || firstNavi == nullptr || secondNavi == nullptr || secondCamera == nullptr) {
        mergeWeight = 1.0f;
        splitSide = 0;
        for (Navi* navi : {firstNavi, secondNavi}) {
            if (navi != nullptr) navi->viewCamera = nullptr;
        }
        return;
    }
    Camera& c1 = *mainCamera;
    Camera& c2 = *secondCamera;
    c1.target = first->camera.watchpoint;
    c2.target = secondCameraMgr->camera.watchpoint;
    const float d = firstNavi->position.distance(secondNavi->position);
    const float d1 = c1.position.distance(c1.target);
    const float d2 = c2.position.distance(c2.target);
    Vector3f u{c1.position.x - c1.target.x, c1.position.y - c1.target.y, c1.position.z - c1.target.z};
    if (d1 > 0.001f) u = Vector3f{u.x / d1, u.y / d1, u.z / d1};

    const float reach = kMergeEyeShare * d + (d1 + d2) / 2.0f;
    mergedCamera = c1;
    mergedCamera.target = lerp(c1.target, c2.target, 0.5f);
    mergedCamera.fov = (c1.fov + c2.fov) / 2.0f;
    mergedCamera.position = Vector3f{mergedCamera.target.x + u.x * reach, mergedCamera.target.y + u.y * reach,
                                     mergedCamera.target.z + u.z * reach};
    rebuild(mergedCamera);

    const float mean = (d1 + d2) / 2.0f;
    const float step = gsys->frameDt / kMergeSeconds;
    const bool towardOne = d > kMergeFar * mean ? true : (d < kMergeNear * mean ? false : mergeWeight > 0.5f);
    mergeWeight = towardOne ? std::fmin(1.0f, mergeWeight + step) : std::fmax(0.0f, mergeWeight - step);

    if (mergeWeight == 0.0f) {
        const int axis = ambrel::mainGameHooks().split() == 1 ? 1 : 0;
        const auto project = [&](const Vector3f& p) {
            const Vector3f r{p.x - mergedCamera.position.x, p.y - mergedCamera.position.y,
                             p.z - mergedCamera.position.z};
            const Vector3f& a = axis == 0 ? mergedCamera.right : mergedCamera.up;
            return r.x * a.x + r.y * a.y + r.z * a.z;
        };
        const float p1 = project(firstNavi->position);
        const float p2 = project(secondNavi->position);
        const float difference = axis == 1 ? p2 - p1 : p1 - p2;
        if (difference < -kSplitHysteresis) splitSide = 0;
        if (difference > kSplitHysteresis) splitSide = 1;
    }

    Camera* own[2] = {&c1, &c2};
    Navi* navis[2] = {firstNavi, secondNavi};
    for (int k = 0; k < 2; ++k) {
        Camera& view = playerViews[k];
        view = *own[k];
        view.position = lerp(mergedCamera.position, own[k]->position, mergeWeight);
        view.target = lerp(mergedCamera.target, own[k]->target, mergeWeight);
        view.fov = mergedCamera.fov + (own[k]->fov - mergedCamera.fov) * mergeWeight;
        rebuild(view);
        navis[k]->viewCamera = &view;
    }
}

void GameCoreSection::noticeEmptyOnions() {
    if (playerState == nullptr || playerState->emptyOnionNotice != 0 || playerState->inTutorial() ||
        ambrel::coop::isTwoCaptainMode() || ambrel::missionMode())
        return;
    bool empty = false;
    for (int c = 0; c < GameStat::kColours; ++c) {
        if ((playerState->containerFlag >> c & 1) != 0 && GameStat::all.values[c] == 0) empty = true;
    }
    if (!empty) return;
    if (playerState->demoFlags.isFlag(kEmptyOnionDemoFlag)) {
        if (GameInterface* game = gameflow().gameInterface)
            game->movie(kEmptyOnionMovie, 0, nullptr, nullptr, nullptr, -1, true);
    } else {
        playerState->demoFlags.setFlag(kEmptyOnionDemoFlag, nullptr);
    }
    playerState->emptyOnionNotice = 1;
}

void GameCoreSection::finalSetup() {
    kLog.print("======================= FINAL SETUP ==============================\n");
    buildRouteTable();

    // The Onions' contents, with the statistics after each and once more; then the saves'
    // progression check on the built stage, and the statistics again.
    // Every pellet on the ground.
    if (pelletMgr != nullptr && mapManager != nullptr) {
        for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
            if (Creature* pellet = pelletMgr->getObject(i)) {
                pellet->position.y = mapManager->getMinY(pellet->position.x, pellet->position.z);
            }
        }
    }

    if (workObjectMgr != nullptr) workObjectMgr->finalSetup();

    // An Onion's three flower-stage counts are the container stages carried from day to day.
    if (itemMgr != nullptr) {
        for (int c = 0; c < GameStat::kColours; ++c) {
            if (itemMgr->findGoalItem(c) == nullptr) continue;
            const std::int32_t* stages = GameStat::containerStages[c];
            GameStat::container.values[c] = stages[0] + stages[1] + stages[2];
            GameStat::update();
        }
    }
    GameStat::update();
    pc::progression::repairAtStageStart();
    GameStat::update();
    kLog.print("********* BONUS BUDL CHECK\n");
    GameStat::dump();
    noticeEmptyOnions();

    // Captains and cameras.
    BcamCameraManager* cameraMgr = BcamCameraManager::gameCameraMgr;
    const bool tutorial = playerState != nullptr && playerState->inTutorial();
    const bool challenge = gameflow().challengeMode != 0 || (playerState != nullptr && playerState->challengeMode != 0);
    ItemCreature* ship = itemMgr != nullptr ? itemMgr->getUfo() : nullptr;
    if (tutorial) {
        if (cameraMgr != nullptr) {
            cameraMgr->startCamera(firstNavi, kTutorialCameraMode);
            if ((playerState->shipEffectBits & PlayerState::kNewGameBit) != 0) cameraMgr->startCloseUp();
        }
    } else if (challenge) {
        if (cameraMgr != nullptr) cameraMgr->startCamera(firstNavi, kChallengeCameraMode);
    } else {
        kLog.print("========== NAVI STARTING STATE START \n");
        if (firstNavi != nullptr) firstNavi->transit(Navi::kStartingState);
        if (cameraMgr != nullptr) cameraMgr->startCamera(firstNavi, kStoryCameraMode);
        if (secondNavi != nullptr) {
            secondNavi->transit(Navi::kStartingState);
            if (ship != nullptr) {
                // Beside the ship, on the ground.
                const float a = ship->faceDirection;
                Vector3f& p = secondNavi->position;
                p.x += kSecondCaptainBesideShip * std::cos(a);
                p.z -= kSecondCaptainBesideShip * std::sin(a);
                if (mapManager != nullptr) p.y = mapManager->getMinY(p.x, p.z);
                secondNavi->lastPosition = p;
            }
        }
    }
    if (secondCameraMgr != nullptr) secondCameraMgr->startCamera(secondNavi, kStoryCameraMode);

    // The ship takes carried parts outside the tutorial; the bosses' one-time start pass runs at
    // their next draw.
    if (ship != nullptr) UfoItem::prepare(*ship, !tutorial);
    if (gameCoreHooks().restartBossFirstDraw != nullptr) gameCoreHooks().restartBossFirstDraw();
    kLog.print("====================== FINAL SETUP DONE ======================\n");
}

namespace {

// The way point of a route target: the Onion of that colour, or the ship for the last target.
int routeTargetWayPoint(int target) {
    if (itemMgr == nullptr) return -1;
    const ItemCreature* item = target < WayPoint::kRouteTargets - 1 ? itemMgr->findGoalItem(target) : itemMgr->getUfo();
    return item != nullptr ? item->wayPoint : -1;
}

int linkSlot(const WayPoint& from, int to) {
    for (int s = 0; s < WayPoint::kLinkCount; ++s) {
        if (from.links[s] == to) return s;
    }
    return -1;
}

}  // namespace

void GameCoreSection::buildRouteTable() {
    // Nothing may draw while the searches run.
    const int drawing = gsys->busyDrawing;
    gsys->busyDrawing = 0;
    PathFinder* finder = routeMgr != nullptr ? routeMgr->getPathFinder(RouteMgr::kDefaultGroup) : nullptr;
    kLog.print("total %d links\n", finder != nullptr ? finder->count : -1);
    if (finder != nullptr && finder->count > 0) {
        for (int i = 0; i < finder->count; ++i) {
            for (std::int32_t& length : finder->points[i].routeLengths) length = WayPoint::kNoRouteLength;
        }
        std::vector<PathEntry> path(static_cast<std::size_t>(std::max(finder->bufferSize, 1)));
        const std::uint16_t savedFlags = PathFinder::routeFlags;
        const int savedAvoided = PathFinder::avoidedIndex;
        for (int o = 0; o < finder->count; ++o) {
            // The searches from o's neighbours never come back through o.
            PathFinder::routeFlags = static_cast<std::uint16_t>(savedFlags | PathFinder::kAvoidPoint);
            PathFinder::avoidedIndex = o;
            const WayPoint& origin = finder->points[o];
            for (int slot = 0; slot < WayPoint::kLinkCount; ++slot) {
                const int neighbour = origin.links[slot];
                if (neighbour == WayPoint::kNoLink) continue;
                for (int t = 0; t < WayPoint::kRouteTargets; ++t) {
                    const int goal = routeTargetWayPoint(t);
                    if (finder->getWayPoint(goal) == nullptr) continue;
                    PathFinder::routeFlags |= PathFinder::kAvoidWater;
                    const int n = finder->findPath(path.data(), neighbour, goal, false);
                    PathFinder::routeFlags =
                        static_cast<std::uint16_t>(PathFinder::routeFlags & ~PathFinder::kAvoidWater);
                    if (n <= 0) continue;
                    // Backwards from the target: each point's entry toward the next point of the
                    // route keeps the shortest length known.
                    int sum = 0;
                    for (int k = n - 1; k >= 0; --k) {
                        const int from = k == 0 ? o : path[static_cast<std::size_t>(k - 1)].index;
                        const int to = path[static_cast<std::size_t>(k)].index;
                        WayPoint* a = finder->getWayPoint(from);
                        const WayPoint* b = finder->getWayPoint(to);
                        if (a == nullptr || b == nullptr) continue;
                        sum += static_cast<int>(a->position.distance(b->position));
                        const int s = linkSlot(*a, to);
                        if (s < 0) continue;
                        std::int32_t& entry = a->routeLengths[s * WayPoint::kRouteTargets + t];
                        if (entry < 0 || entry > sum) entry = sum;
                    }
                }
            }
            PathFinder::routeFlags = savedFlags;
            PathFinder::avoidedIndex = savedAvoided;
        }
    }
    gsys->busyDrawing = drawing != 0 ? 1 : 0;
    gsys->retracesSinceFrameStart = 0;
}
