#include "game/world/captains/whistle_pluck.h"

#include <cmath>
#include <cstdio>

#include "game/port/env_switch.h"
#include "game/port/run_mode.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_state.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"

namespace ambrel {

namespace {

constexpr float kHeightReach = 25.0f;

// Outside the day's ordinary moments (a message window, a cut scene) the whistle plucks nothing.
bool ordinaryMoment() { return gameflow().tutorialWindowOpen == 0 && gameflow().cutSceneDisplayFlags == 0; }

ItemCreature* nearestSprout(const Navi& captain, float radius) {
    const bool twoCaptains = Budl::rule(Budl::rules.twoCaptains);
    ItemCreature* best = nullptr;
    float bestSquared = radius * radius;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
        if (item == nullptr || !item->isPluckable()) continue;
        if (twoCaptains && item->player >= 0 && item->player != captain.playerIndex) continue;
        if (std::fabs(item->position.y - captain.position.y) >= kHeightReach) continue;
        const float dx = item->position.x - captain.position.x;
        const float dz = item->position.z - captain.position.z;
        // Strictly nearer: of two at one distance the earlier listed stays.
        if (dx * dx + dz * dz < bestSquared) {
            bestSquared = dx * dx + dz * dz;
            best = item;
        }
    }
    return best;
}

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_PLUCK=1 each sprout the whistle
// plucks prints its colour and the tick, so that a scripted run can be checked for it (the module
// log is silent in the program).
void reportPluck(int colour) {
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_PLUCK");
    if (!on) return;
    std::printf("[netplay-test] the whistle plucks a sprout of colour %d at tick %u\n", colour,
                ambrel::det::currentTick());
    std::fflush(stdout);
}

}  // namespace

bool whistlePluck(Navi* captain, float radius) {
    // The setting reads off while speedrun mode is on.
    if (naviHooks().whistlePluck == nullptr || naviHooks().whistlePluck() == 0) return false;
    if (captain == nullptr || budlMgr == nullptr || itemMgr == nullptr) return false;
    if (!std::isfinite(radius) || radius <= 0.0f || !(captain->health > 0.0f)) return false;
    if (playerState == nullptr || playerState->dayEnded != 0 || !ordinaryMoment()) return false;
    ItemCreature* sprout = nearestSprout(*captain, radius);
    if (sprout == nullptr) return false;
    const bool wasPlucking = BudlMgr::plucking;
    BudlMgr::plucking = true;
    Budl* budl = budlMgr->birthBudl();
    BudlMgr::plucking = wasPlucking;
    if (budl == nullptr) return false;
    budl->resetForBirth(captain);
    budl->setColour(sprout->colour);
    if (Budl::rule(Budl::rules.twoCaptains) && sprout->player >= 0) budl->player = sprout->player;
    budl->flowerStage = sprout->flowerStage;
    budl->setFlower(sprout->flowerStage);
    Vector3f at = sprout->position;
    budl->initPosition(at);
    budl->pluckDemoPending = 1;
    budl->transit(BudlStateId::kAutoNuki);
    ++playerState->pluckedCount;
    GameStat::add(GameStat::work, budl->colour);
    sprout->kill(false);
    reportPluck(budl->colour);
    return true;
}

}  // namespace ambrel
