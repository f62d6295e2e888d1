#include "game/world/items/item_demo_handler.h"

#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/versus_match.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prms.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kUfoLog{"ufoItem"};
const ambrel::ModuleLog kGoalLog{"goalItem"};
const ambrel::ModuleLog kGameLog{"gameCore"};

constexpr int kTakeoffMotion = 6;  // + colour
constexpr int kLandingMotion = 9;  // + colour
constexpr std::uint32_t kAIStopped = 1u << 11;
constexpr int kBootState = 5;
constexpr int kSupplyFlag = 35;
constexpr int kTakeoffLogLines = 10;
constexpr int kMostBudls = 999;

bool bit(int b) { return playerState != nullptr && ((playerState->containerFlag >> b) & 1) != 0; }

void oneSprout(ItemCreature& onion) { GoalItem::flingSprout(onion, onion.faceDirection); }

void onionEvent(ItemDemoHandler& handler, ItemCreature& onion, int colour, int event) {
    const bool found = bit(colour);
    const bool booted = bit(colour + ItemDemoHandler::kBootedShift);
    switch (event) {
        case 0:
            oneSprout(onion);
            break;
        case 1:
            if (!found) break;
            onion.motion = kTakeoffMotion + colour;
            for (int i = 0; i < kTakeoffLogLines; ++i) kGoalLog.print("** GOAL TAKEOFF !\n");
            onion.flags |= kAIStopped;
            break;
        case 2:
            GoalItem::setSpotActive(onion, false);  // the beam fades out
            break;
        case 3:
            if (!found || (handler.skipping != 0 && booted)) break;
            onion.motion = kLandingMotion + colour;
            GoalItem::setSpotActive(onion, false);
            break;
        case 4:
            if (!booted) break;
            if (handler.skipping != 0) {
                onion.motion = -1;  // a skipped landing is over at once
                break;
            }
            GoalItem::setSpotActive(onion, true);
            break;
        case 5:
            kGoalLog.print("boot onion\n");
            onion.aiState = kBootState;
            if (playerState != nullptr) {
                playerState->containerFlag |= std::uint8_t(1u << (colour + ItemDemoHandler::kBootedShift));
            }
            // A skip emits the first sprout now: the boot motion's key never comes.
            if (handler.skipping != 0) onion.aiState = GoalItem::kBootEmit;
            break;
        case 6:
            if (!found || GameStat::all.values[colour] != 0) break;
            kGoalLog.print("supply budl for color %d\n", colour);
            if (playerState != nullptr) playerState->resultFlags.setOn(kSupplyFlag);
            oneSprout(onion);
            break;
        default:
            break;
    }
}

void shipEvent(int event) {
    auto* ship = itemMgr != nullptr ? dynamic_cast<UfoItem*>(itemMgr->findUfoItem()) : nullptr;
    if (ship == nullptr) return;
    const int level = UfoItem::shipLevel();
    const auto endGameEffect = [&] {
        if (GameCoreSection::effectTable != nullptr) GameCoreSection::effectTable->kill(ship->gameEffectSlot);
    };
    switch (event) {
        case 1: {
            constexpr int kTakeoffs[] = {11, 11, 12, 13, 13};
            ship->startBodyMotion(kTakeoffs[level <= 1 ? 0 : level > 5 ? 4 : level - 1], 30.0f);
            endGameEffect();
            break;
        }
        case 2:
            ship->setLevel(level);
            break;
        case 3:
        case 7: {
            const bool night = event == 3;
            kUfoLog.print("__________________________________________________\n");
            kUfoLog.print(night ? "******************* START YOZORA *****************\n"
                                : "******************* START GALAXY *****************\n");
            ship->setJetLevel(UfoItem::jetLevelFor(level), night);
            kUfoLog.print(night ? "** START YOZORA\n" : "** START GALAXY\n");
            break;
        }
        case 6:
            endGameEffect();
            ship->setLightsOn(false);
            break;
        case 0:
        case 4:
        case 5:
            ship->openLid();
            break;
        default:
            break;
    }
}

}  // namespace

ItemDemoHandler& itemDemoHandler() {
    static ItemDemoHandler handler;
    return handler;
}

int ItemDemoHandler::storeLivingBudls() {
    Budl* living[kMostBudls];
    int count = 0;
    forEachBudl([&](Budl& budl) {
        if (budl.isAlive() && count < kMostBudls) living[count++] = &budl;
    });
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(living[i]->colour) : nullptr;
        if (onion == nullptr) continue;
        GoalItem::enterBudl(*onion, *living[i]);
        ++stored;
    }
    return stored;
}

void ItemDemoHandler::event(int target, int action) {
    lastTarget = target;
    lastAction = action;
    lastOnion = nullptr;
    if (target == kCaptainsTarget) {
        if (action != 0 || naviMgr == nullptr) return;
        for (int i = 0; i < naviMgr->numNavis(); ++i) {
            if (Navi* navi = naviMgr->getNavi(i)) navi->enterBudlIntoOnions();
        }
    } else if (target == kShipTarget) {
        shipEvent(action);
    } else if (target >= kFirstOnionTarget && target < kFirstOnionTarget + kOnionTargets) {
        const int colour = target - kFirstOnionTarget;
        lastOnion = itemMgr != nullptr ? itemMgr->findGoalItem(colour) : nullptr;
        if (lastOnion != nullptr) onionEvent(*this, *lastOnion, colour, action);
    } else if (target == kGameTarget) {
        if (action == 0) {
            const GamePrms defaults;
            GameFlow& flow = gameflow();
            flow.setClockTime(flow.parameters != nullptr ? flow.parameters->dayEndHour.value
                                                         : defaults.dayEndHour.value);
        } else if (action == 1) {
            kGameLog.print("***** FORCE ENTERBUDLS %d\n", storeLivingBudls());
        }
    }
}

void ItemDemoHandler::creatureStep(Creature* creature) { GoalItem::startTakeoff(creature); }
