#pragma once
// The node that runs one day of play. The main-game section builds it each day with player one's
// controller, the stage's map manager and its main camera; the constructor builds, in one fixed
// order, every manager and table of the day, publishes each as the current instance and registers
// the parameter-bearing ones in the game-flow node list. The stage is loaded afterwards by
// initStage; each frame runs update (the day's rules, game over, the cameras) and the draw passes.
#include <cstdint>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/camera/light.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/world/dual_creature.h"

class BcamCameraManager;
class Controller;
class DayMgr;
class Font;
class FaderList;
class Menu;
class SeMgr;
class Graphics;
class GeneratorMgr;
class MapMgr;
class Navi;
class RouteMgr;
class UpdateMgr;
struct Texture;
namespace zen {
class DrawAccount;
class DrawContainer;
class DrawController;
class DrawHurryUp;
class DrawGameInfo;
struct HudCounts;
}  // namespace zen

class KEffect;

// The 28 effect entries of a day, by fixed number (the items' game effects fill them).
class GameEffectTable {
public:
    static constexpr int kEntryCount = 28;

    // Starts entry n (0..27) at the origin; an empty entry is skipped.
    void start(int n);
    // Starts entry n (0..27) at a place; an empty entry is skipped.
    void start(int n, const Vector3f& at);
    // Starts entry n (0..27) between two places (a beam or a pull from `from` to `to`).
    void start(int n, const Vector3f& from, const Vector3f& to);
    // Starts entry n (0..27) at a place, thrown along `direction` and sized by `scale` (a footstep's smoke).
    void start(int n, const Vector3f& at, const Vector3f& direction, float scale);
    // Kills entry n; n outside 0..27 stops the game with "kill oob : %d".
    void kill(int n);

    KEffect* entries[kEntryCount] = {};
};

// The dynamics particles: 1024 records, all on the free list at construction. A record is the
// rigid body's own particle, so a body takes its particles from here and gives them back.
struct PoolParticle : DynParticle {
    static constexpr float kFirstParameter = 100.0f;
    static constexpr float kSecondParameter = 0.01f;

    float parameters[2] = {kFirstParameter, kSecondParameter};
    PoolParticle* poolNext = nullptr;
    struct DynParticlePool* pool = nullptr;
};
struct DynParticlePool {
    static constexpr int kParticleCount = 1024;

    // Every particle on the free list in index order, each knowing its pool.
    DynParticlePool();
    int freeCount() const;
    // A particle moved from the free list to the use list; null when none is free.
    PoolParticle* take();
    // Back from the use list to the free list; a particle of another pool is left alone.
    void giveBack(PoolParticle* particle);

    const char* freeName = "freeParticles";
    const char* useName = "useParticles";
    PoolParticle* freeParticles = nullptr;
    PoolParticle* useParticles = nullptr;
    PoolParticle particles[kParticleCount];
};

class GameCoreSection : public Node {
public:
    enum UpdateTable : int { kBudlFirst, kCreature, kBudlSecond, kBudlContext, kEnemyContext, kUpdateTableCount };
    static constexpr int kUpdateTableSlots[kUpdateTableCount] = {10, 9, 20, 2, 3};
    enum GeneratorManager : int { kDefaultGen, kInitGen, kDailyGen, kPlantGen, kLimitGen, kGeneratorManagerCount };

    // Cut-scene flag: enemies and bosses keep running and are drawn during a cut scene.
    static constexpr std::int32_t kCutSceneKeepsEnemies = 0x4;

    GameCoreSection(Controller* controller, MapMgr* mapManager, Camera& mainCamera);
    // Only the node and its own records, no managers of a day: for passes run over a day that is
    // made apart (the passes' tests).
    struct Unbuilt {};
    GameCoreSection(Unbuilt, Controller* pad, MapMgr* map, Camera& camera)
        : Node("gamecore"), controller(pad), mapManager(map), mainCamera(&camera) {}
    // The heap reset of the section change ends the day: nothing of it stays published.
    ~GameCoreSection();

    // The day's rules, game over and the cameras; then the child nodes.
    void update() override;
    // One world view (the main-game draw pass calls it once per view).
    void draw(Graphics& gfx) override;
    // Camera, projection shift and scissor of one half of a split screen.
    void beginView(Graphics& gfx, int view, float farDistance);
    // Ends the split views and makes `camera` current over the whole screen.
    void endViews(Graphics& gfx, Camera& camera);
    // The 2D world overlay: life gauges, the culling line, the fader.
    void drawOverlay(Graphics& gfx);
    // Prepares the world for a cut scene: which Budlets keep moving and drawing, what the
    // captains do (the flag word's bits select them).
    void startMovie(int flags, bool hideNavi);
    // Once until the player state clears its notice flag: a found Onion colour without any Budlet
    // of it shows the empty-Onion scene (its first-time cut scene, later its repeat).
    static void noticeEmptyOnions();
    // The real end of a day: the day's record, the stage saved into the generator cache, what
    // stays outside removed, the sprouts recorded and the day's statistics settled.
    void cleanupDayEnd();
    // The day is left without the sunset sequence: every living Budlet goes into its Onion.
    static void exitDayEnd();
    // Run once after the stage initialisation, before the first frame of play.
    void finalSetup();
    // Every way point's route lengths through each of its links to the Onions and the ship.
    void buildRouteTable();
    // The in-game counters of a captain: the throw icon, in formation, on the map and the total.
    void updateGameInfo(zen::HudCounts& counts, const Navi* navi) const;

    static GameCoreSection* current;
    static UpdateMgr* updateTables[kUpdateTableCount];
    static GeneratorMgr* generatorMgrs[kGeneratorManagerCount];
    // The managers of the limited-time files, children of the limit manager.
    static GeneratorMgr* extraGeneratorMgrs() { return generatorMgrs[kLimitGen]; }
    static GameEffectTable* effectTable;
    static DynParticlePool* particlePool;
    static RouteMgr* routeMgr;
    // Negative values hold back the update of captains and items.
    static std::int32_t creatureUpdateHold;

    Controller* controller = nullptr;
    MapMgr* mapManager = nullptr;
    DayMgr* dayMgr = nullptr;  // the main-game section's day manager: lights and fog of the stage
    Camera* mainCamera = nullptr;
    Light light;
    bool hurryUpStarted = false;
    zen::DrawHurryUp* hurryUp = nullptr;  // the banner the day shows at the hurry-up hour
    // The container screens: the first captain's, and the second split-screen captain's (pad port
    // 2), made with the day.
    zen::DrawContainer* containers[2] = {nullptr, nullptr};
    // The container screen of a player: the second one for player 1 when the day has a second
    // captain with its own camera, else the first.
    zen::DrawContainer* containerScreen(int player);
    std::uint8_t hideNavis = 0;  // the captains are hidden in the cut scene
    // The day phase (2 once the day is over) and the Onions not drawn during a cut scene.
    std::int32_t dayPhase = 0;
    std::int32_t onionHideMask = 0;
    std::uint8_t quarterDaySignal = 0;
    std::uint8_t halfDaySignal = 0;
    std::uint8_t threeQuarterDaySignal = 0;
    Navi* firstNavi = nullptr;
    Navi* secondNavi = nullptr;
    Camera* secondCamera = nullptr;
    BcamCameraManager* secondCameraMgr = nullptr;
    float mergeWeight = 1.0f;
    std::int32_t splitSide = 0;
    Camera mergedCamera;
    Camera playerViews[2];
    Texture* shadowTexture = nullptr;
    Font* bigFont = nullptr;  // "bigFont.bti", 21 cells across and 36 down
    // The screen faders of the day (made by initStage) and the picture they draw.
    FaderList* faderList = nullptr;
    struct FaderPicture* faderPicture = nullptr;
    // The in-game counters screens of the two players (made with the HUD's screens).
    zen::DrawGameInfo* gameInfo[2] = {nullptr, nullptr};
    // The controller screens of the two players, the account screen of sundown, the debug menu
    // (with the AI-performance switches) and the sound-effect manager with its labels.
    zen::DrawController* controllerScreens[2] = {nullptr, nullptr};
    zen::DrawAccount* accountScreen = nullptr;
    Menu* debugMenu = nullptr;
    SeMgr* seMgr = nullptr;
    // The stage copy of the two-captain flag.
    bool twoCaptainStage = false;
    // The generator files read this day (the default, day, one-shot and plants files).
    bool defaultRead = false;
    bool dailyRead = false;
    bool initRead = false;
    bool plantsRead = false;

    // The world draw's state: what it hides, the cut scene's flags, the view being drawn and the
    // split screen, the shadow and flash textures, the flash and darkening levels.
    std::int32_t drawIsolationMode = 0;
    std::int32_t cutSceneFlags = 0;
    std::int32_t viewIndex = 0;
    std::uint8_t splitActive = 0;
    std::int32_t splitViewIndex = 0;
    float splitOffset = 0.0f;
    Texture* flashTexture = nullptr;
    float flashLevel = 0.0f;
    float flashTarget = 0.0f;
    float darkenLevel = 0.0f;
    float darkenTarget = 0.0f;

    // The collision debug's triangle list: what a query found, drawn and emptied by the next
    // world draw, with the count at the anchor and the query's two boxes (minimum x, y, z, then
    // maximum x, y, z).
    struct DebugTriangle {
        Vector3f vertices[3];
        Vector3f normal;
        std::int32_t colour = 0;  // 0 yellow, 1 red, 2 blue
    };
    static constexpr int kDebugTriangleCapacity = 64;
    // Adds a triangle while there is room; false when the list is full.
    bool addDebugTriangle(const DebugTriangle& triangle);
    std::int32_t debugTriangleCount = 0;
    std::int32_t debugShownCount = 0;
    DebugTriangle debugTriangles[kDebugTriangleCapacity];
    Vector3f debugAnchor{};
    float debugBoxes[2][6] = {};

private:
    void updateGameOver();
    void updateCameras();
    // The world draw's sound listener (view 0) and debug displays.
    void updateSoundListener(Graphics& gfx);
    void drawDebugTriangles(Graphics& gfx);
    void drawSoundEvents(Graphics& gfx);
};

// Whether the main-game section has built and published its game core (cleared when the day ends).
extern bool gameCorePresent;
