// The enemies: the enemy and boss managers of a day, the enemy generator object, the spawns of the
// custom maps, the stage start of the kinds in use and the enemies' walk of the state hash.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "game/audio/se_system.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/boss_mgr.h"
#include "game/enemies/enemy_generator.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_personality.h"
#include "game/port/env_switch.h"
#include "game/port/run_mode.h"
#include "game/port/state_hash.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/night_effects.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/gen_object.h"
#include "game/world/gen_objects.h"
#include "game/world/generator.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"

namespace ambrel::shell {

namespace {

// The territory of an enemy a custom map or a spawn record places: it keeps to 250 of its spot.
constexpr float kSpawnedTerritoryRange = 250.0f;

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_ENEMY_SPAWNS=1 each enemy a
// custom map or a spawn record places prints its kind, place and territory as it starts.
void reportSpawn(const BTeki& teki) {
    static const bool on =
        det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") && det::envIsExactlyOne("BUDLET_NETPLAY_TEST_ENEMY_SPAWNS");
    if (!on || teki.personality == nullptr) return;
    std::printf("[netplay-test] enemy %s (kind %d) placed at (%.0f %.0f) with territory %.0f at tick %u\n",
                TekiMgr::getKindName(teki.tekiType), teki.tekiType, static_cast<double>(teki.position.x),
                static_cast<double>(teki.position.z),
                static_cast<double>(teki.personality->getF(TekiPersonality::kTerritoryRange)), det::currentTick());
    std::fflush(stdout);
}

// The bosses: the spawns of the custom maps and the battle music's distance to the bosses out.
void wireBosses(GameCoreHooks& core) {
    core.spawnBoss = [](int kind, const Vector3f& at, float facing) -> Creature* {
        if (bossMgr == nullptr) return nullptr;
        GenObjectBoss part;
        part.kind = kind;
        BirthInfo placement;
        placement.position = at;
        placement.rotation = Vector3f{0.0f, facing, 0.0f};
        return bossMgr->create(kind, placement, part);
    };
    SeSystem::hooks.nearestBossDistance = [](float limit) {
        float best = -1.0f;
        if (bossMgr == nullptr || naviMgr == nullptr) return best;
        for (int i = bossMgr->getFirst(); !bossMgr->isDone(i); i = bossMgr->getNext(i)) {
            auto* boss = static_cast<Boss*>(bossMgr->getObject(i));
            if (boss == nullptr || !boss->isAppeared()) continue;
            Navi* navi = naviMgr->findClosestNavi(boss->position);
            if (navi == nullptr) continue;
            const float dx = navi->position.x - boss->position.x;
            const float dz = navi->position.z - boss->position.z;
            const float distance = std::sqrt(dx * dx + dz * dz);
            if (distance <= limit && (best < 0.0f || distance < best)) best = distance;
        }
        return best;
    };
    // The damage bosses take follows the enemy-health setting too.
    Boss::damageScale = settings::tekiDamageScale;
}

}  // namespace

int palmNightFlowers(night::Flower* out, int capacity) {
    // A palm in its grown state shows a flower of its colour at the top of its first collision part.
    constexpr int kPalmKind = 7, kGrownState = 3, kColourWork = 0;
    if (tekiMgr == nullptr || out == nullptr) return 0;
    int count = 0;
    for (int i = tekiMgr->getFirst(); !tekiMgr->isDone(i) && count < capacity; i = tekiMgr->getNext(i)) {
        auto* teki = static_cast<BTeki*>(tekiMgr->getObject(i));
        if (teki == nullptr || teki->tekiType != kPalmKind || teki->tekiState != kGrownState || !teki->isAlive())
            continue;
        const int colour = teki->workInts[kColourWork];
        if (colour < 0 || colour > 2 || teki->collInfo == nullptr || !teki->collInfo->hasParts()) continue;
        const CollPart* part = teki->collInfo->getPart(0);
        if (part == nullptr) continue;
        out[count++] = night::Flower{teki->position, part->centre.y + 0.55f * part->radius, colour};
    }
    return count;
}

void wireEnemies() {
    GameCoreHooks& core = gameCoreHooks();
    // The damage enemies take follows the enemy-health setting.
    BTeki::damageScale = settings::tekiDamageScale;
    // A generator's death line names the enemy's kind.
    generatorHooks().enemyKindName = [](Creature& enemy) {
        return TekiMgr::getKindName(static_cast<BTeki&>(enemy).tekiType);
    };
    // The enemy and boss managers, made on the heap the game core selects.
    core.makeEnemyMgr = []() -> ObjectMgr* {
        tekiMgr = heapObject<TekiMgr>(TekiMgr::kPoolSize);
        return tekiMgr;
    };
    core.makeBossMgr = []() -> ObjectMgr* {
        bossMgr = heapObject<BossMgr>();
        return bossMgr;
    };
    core.restartBossFirstDraw = [] {
        if (bossMgr != nullptr) bossMgr->firstFrame = 1;
    };
    core.pauseEnemyKinds = [] {
        if (tekiMgr != nullptr) std::fill(std::begin(tekiMgr->kindSwitches), std::end(tekiMgr->kindSwitches), 0);
    };
    core.resumeEnemyKinds = [] {
        if (tekiMgr != nullptr) std::fill(std::begin(tekiMgr->kindSwitches), std::end(tekiMgr->kindSwitches), 1);
    };
    core.tekiFactoryMember = GenObjectTeki::factoryMember;
    // The enemies of the custom maps and the spawn records; the bosses' create comes with their code.
    core.spawnEnemy = [](int kind, const Vector3f& at, float facing) -> Creature* {
        BTeki* teki = tekiMgr != nullptr ? tekiMgr->newTeki(kind) : nullptr;
        if (teki == nullptr) return nullptr;
        if (teki->personality != nullptr) {
            teki->personality->position = at;
            teki->personality->direction = facing;
            // The pooled personality holds whatever its last enemy had.
            teki->personality->params.setF(TekiPersonality::kTerritoryRange, kSpawnedTerritoryRange);
        }
        teki->reset();
        teki->startAI(0);
        teki->velocity = Vector3f{0.0f, 0.0f, 0.0f};
        teki->faceDirection = facing;
        reportSpawn(*teki);
        return teki;
    };
    core.loadEnemyResources = [] {
        if (tekiMgr != nullptr) tekiMgr->startStage();
        if (bossMgr != nullptr) {
            // The bosses' data is charged to the day's "boss" entry.
            MemStat::start("boss");
            bossMgr->loadStage();
            MemStat::end("boss");
        }
    };
    core.enemyKindUsed = [](int kind) {
        return tekiMgr != nullptr && kind >= 0 && kind < TekiMgr::kKindCount && tekiMgr->usingType[kind] != 0;
    };
    core.useEnemyKind = [](int kind) {
        if (tekiMgr != nullptr && kind >= 0 && kind < TekiMgr::kKindCount) tekiMgr->usingType[kind] = 1;
    };
    det::registerHashComponent(det::HashComponent::Enemies, TekiMgr::stateHash);
    wireBosses(core);
}

}  // namespace ambrel::shell
