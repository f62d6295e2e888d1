#include "game/world/core/game_core_section.h"

#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/demo_flags.h"
#include "game/world/core/game_stat.h"

GameCoreSection* gameCore = nullptr;
bool gameCorePresent = false;
UpdateMgr* dayUpdateTables[GameCoreSection::kUpdateTables] = {};
BcamCameraManager* cameraMgr = nullptr;
std::int32_t GameStat::inPlay[GameStat::kColours] = {};

GameCoreSection::GameCoreSection(Controller* controller, MapMgr* mapMgr, Camera& camera)
    : Node("gamecore"), controller(controller), mapMgr(mapMgr), mainCamera(&camera) {}

// The final setup, the day's cinematics and the day end's clean-up come with their own code.
void GameCoreSection::finalSetup() {}
void GameCoreSection::startMovie(int /*movie*/, bool /*hideNavi*/) {}
void GameCoreSection::cleanupDayEnd() {}
