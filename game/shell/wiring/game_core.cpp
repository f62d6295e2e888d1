// The game core and generators: creature deaths, the enemy and boss managers, the state hash's
// sources, the day over and the stage banner.
#include <algorithm>
#include <iterator>

#include "game/enemies/boss_mgr.h"
#include "game/enemies/randomizer_files.h"
#include "game/enemies/randomizer_generator_pass.h"
#include "game/port/achievements.h"
#include "game/port/card/save_requests.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/next_run_rules.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/settings/sim_settings.h"
#include "game/shell/window.h"
#include "game/shell/wiring/shared.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/quick_save_view_sources.h"
#include "game/world/core/spawn_watch_queries.h"
#include "game/world/core/stage_init.h"
#include "game/world/core/world_hash.h"
#include "game/world/flow/atx_command_stream.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/stage_banner_wait.h"
#include "game/world/generator.h"
#include "game/world/generator_cache.h"
#include "game/world/items/item_mgr.h"
#include "game/world/plug_budl_app.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace ambrel::shell {

void wireGameCore() {
    quickSaveViewHooks().sources = gameCoreQuickSaveView;
    worldHooks().informDeath = [](Generator& generator, Creature& creature) { generator.informDeath(creature); };
    generatorHooks().bombRespawnSeconds = [] { return static_cast<float>(settings::bombRespawnSec()); };
    generatorHooks().placeFirstCaptain = placeFirstCaptain;
    generatorHooks().bombHome = ItemMgr::bombHome;
    // A bomb let go of by a creature that leaves play goes off where it falls, unless already thrown.
    worldHooks().dropHeldBomb = [](Creature& held) {
        auto& bomb = static_cast<ItemCreature&>(held);
        if (bomb.aiState == 1) return;
        bomb.aiVariable = 1;
        bomb.sendUserEvent(1);
    };
    generatorHooks().createBoss = [](int kind, BirthInfo& info, const GenObjectBoss& part) -> Creature* {
        return bossMgr != nullptr ? bossMgr->create(kind, info, part) : nullptr;
    };
    generatorHooks().countBossUse = [](int kind, int count) {
        if (bossMgr != nullptr) bossMgr->countUse(kind, count);
    };
    generatorHooks().applyToGenerators = randomizer::applyToGenerators;
    generatorHooks().beforeStageFiles = randomizer::writeAudit;
    GeneratorCacheHooks& cache = generatorCacheHooks();
    cache.preloadShipPart = PelletMgr::preloadShipPart;
    cache.newShipPart = PelletMgr::newShipPart;
    cache.placeShipPart = PelletMgr::placeShipPart;

    GameCoreHooks core;
    core.budlLimit = settings::budlLimit;
    core.allOnions = settings::allOnions;
    core.noDayAdvance = settings::noDayAdvance;
    core.unlockZones = settings::unlockZones;
    core.lockSimSettings = settings::lockForRecordedDay;
    core.applyPointerMode = input::applyPointerMode;
    core.resetMouseDelta = input::resetMouseDelta;
    core.setActivePlayer = input::setActivePlayer;
    core.mouseWheelAction = settings::mouseWheelAction;
    core.takeScrollSteps = input::takeScrollSteps;
    core.takePitchLook = input::takePitchLook;
    core.takeTurnAxis = input::takeYawLook;
    core.takeLookReset = input::takeRecenterEdge;
    core.freeCameraSetting = settings::freeCamera;
    core.faceCursorSetting = settings::faceCursor;
    // The captains' part of the camera is wireCaptains'.
    // The enemy and boss managers are wireEnemies'.
    setGameCoreHooks(core);
    // The spawn watches ask the items and work objects whether a watched object is destroyed.
    spawnWatchQueries() = SpawnWatchQueries{buildingDestroyed, workObjectFinished, itemStateWord};

    // The state hash's world fields and the managers' walks.
    det::registerWorldHashSource(det::worldHashFields);
    det::registerExtraHash(det::worldExtraHash);
    det::registerHashComponent(det::HashComponent::Captains, NaviMgr::stateHash);
    det::registerHashComponent(det::HashComponent::Budlet, BudlMgr::stateHash);
    det::registerHashComponent(det::HashComponent::Objects, BossMgr::stateHash);

    // The day over: the settings it reads, the pointer mode, the day's save and the permadeath erase;
    // its screens and run-mode queries come with their owners (wireScreens, wireRunModes).
    DayOverHooks& dayOver = dayOverHooks();
    dayOver.applyPointerMode = input::applyPointerMode;
    dayOver.noDayAdvance = settings::noDayAdvance;
    dayOver.unlockAchievement = achievements::unlock;
    dayOver.reportChallengeScore = achievements::reportChallengeScore;
    dayOver.isPermadeath = runmodes::isPermadeath;
    dayOver.clearSkipTutorial = settings::clearSkipTutorial;
    // The slot and the spare copy in use (the state refuses a spare outside 1..4).
    dayOver.saveDay = [] {
        const GamePrefs& prefs = gameflow().gamePrefs;
        return card::saveDay(prefs.saveSlot, prefs.spareFile);
    };
    dayOver.readBestSaves = [] {
        card::SaveSlotSummary table[card::kSummaryCount];
        card::loadBestSave(table);
    };
    // The fallen run's file is erased and the next card select tells the player so.
    dayOver.erasePermadeathSlot = [](int slot) {
        card::SaveSlotSummary table[card::kSummaryCount];
        card::loadBestSave(table);
        if (slot < 0 || slot >= card::kSummaryCount || table[slot].copy == -1) return false;
        card::eraseSlot(table[slot]);
        menu::markExpeditionLost();
        return true;
    };

    StageBannerHooks banner;
    banner.pumpEvents = pumpWindowEvents;
    banner.shouldQuit = ambrel::shouldQuit;
    banner.nowSeconds = nowSeconds;
    setStageBannerHooks(banner);
}

}  // namespace ambrel::shell
