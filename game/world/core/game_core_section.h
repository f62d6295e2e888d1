#pragma once
// The node that runs one day of play: its managers, cameras and captains, the update of a day and
// the world draw once per view, with the two-captain split views and the 2D world overlay.
#include <cstdint>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/node/core_node.h"

class BcamCameraManager;
class DayMgr;
class Controller;
class Graphics;
class MapMgr;
class Navi;
class UpdateMgr;
struct Texture;
namespace zen {
class DrawGameInfo;
}

class GameCoreSection : public Node {
public:
    static constexpr int kUpdateTables = 5;  // with 10, 9, 20, 2 and 3 slots
    static constexpr std::int32_t kCutSceneKeepsEnemies = 0x4;

    GameCoreSection(Controller* controller, MapMgr* mapMgr, Camera& camera);

    // One world view (the main-game draw pass calls it once per view).
    void draw(Graphics& gfx) override;
    // Camera, projection shift and scissor of one half of a split screen.
    void beginView(Graphics& gfx, int view, float farDistance);
    // Ends the split views and makes `camera` current over the whole screen.
    void endViews(Graphics& gfx, Camera& camera);
    // The 2D world overlay: life gauges, the culling line, the fader.
    void drawOverlay(Graphics& gfx);
    // The day's first-frame setup, run once by the main-game draw.
    void finalSetup();
    // Starts a cinematic of the day, hiding the captain when asked.
    void startMovie(int movie, bool hideNavi);
    // The day end's clean-up of the creatures left in the field.
    void cleanupDayEnd();

    Controller* controller = nullptr;
    MapMgr* mapMgr = nullptr;
    DayMgr* dayMgr = nullptr;  // the map manager's day manager: lights and fog of the stage
    Camera* mainCamera = nullptr;
    Navi* firstNavi = nullptr;
    Navi* secondNavi = nullptr;
    Camera* secondCamera = nullptr;
    BcamCameraManager* secondCameraMgr = nullptr;
    float mergeWeight = 1.0f;
    std::int32_t splitSide = 0;
    Camera mergedCamera;
    Camera playerViews[2];
    zen::DrawGameInfo* gameInfo[2] = {nullptr, nullptr};
    bool quarterSignal = false;
    bool halfSignal = false;
    bool threeQuarterSignal = false;

    std::int32_t drawIsolationMode = 0;
    std::int32_t cutSceneFlags = 0;
    std::int32_t viewIndex = 0;
    std::uint8_t splitActive = 0;
    std::int32_t splitViewIndex = 0;
    float splitOffset = 0.0f;
    Texture* shadowTexture = nullptr;
    Texture* flashTexture = nullptr;
    float flashLevel = 0.0f;
    float flashTarget = 0.0f;
    float darkenLevel = 0.0f;
    float darkenTarget = 0.0f;
};

// The game core of the day being played (null outside a day) and whether it is present.
extern GameCoreSection* gameCore;
extern bool gameCorePresent;
// The five update-spreading tables of the day, in the order 10, 9, 20, 2 and 3 slots.
extern UpdateMgr* dayUpdateTables[GameCoreSection::kUpdateTables];
