// Coming out of the ground: pulled by a captain (NUKARE) or popping out by itself (AUTONUKI).
#include "game/audio/se_table.h"
#include "game/port/achievements.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/demo_parms.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"budlState"};
constexpr int kMotionNukareru = 6;
constexpr int kMotionKaifuku = 44;
constexpr int kSePulled = 327;
constexpr int kEffectSplash = 15;  // coming out of water
constexpr int kEffectDirt = 50;    // and 51: the soil thrown up
constexpr std::uint32_t kWaterAttribute = 5;
constexpr int kAttributeShift = 29;

// The demo flags of the first plucks.
constexpr int kSproutFlag = 3;     // the first sprout's scene (set without it by the first red)
constexpr int kRedFirstPluck = 4;  // and each colour's first pluck, with its cut scene
constexpr int kYellowFirstPluck = 5;
constexpr int kBlueFirstPluck = 6;
constexpr int kPluckedFlag = 7;       // a Budl has been plucked
constexpr int kPluckTimeoutFlag = 9;  // armed by the first red pluck: the next Budlets wait for it
constexpr int kCrowdFlag = 30;        // the tutorial's "many Budlets" window
constexpr int kCrowd = 14;            // more Budlets in play than this open it
constexpr int kCrowdWindow = 30;
constexpr int kRedAchievement = 19;
constexpr int kYellowAchievement = 20;
constexpr int kBlueAchievement = 21;
constexpr int kBlueResult = 18;
constexpr int kYellowResults[] = {37, 36};
constexpr int kFirstStagesOpened = 0x7;  // the first three courses open with the blue Budlets
constexpr int kPauseMessage = 14;        // the pause is not allowed (0) or allowed again (1)
constexpr int kWindowMessage = 0;
constexpr int kRumblePluck = 4;  // the pull's short double shake

int firstPluckFlag(int colour) {
    return colour == Budl::kRed ? kRedFirstPluck : colour == Budl::kYellow ? kYellowFirstPluck : kBlueFirstPluck;
}

void gameMessage(int code, int value) {
    if (GameInterface* game = gameflow().gameInterface) game->message(code, value);
}

// The captain of the first-pluck scenes: the Budl's own, else (for the first red) the first one.
void makeActive(Navi* navi, bool orFirst) {
    if (naviMgr == nullptr) return;
    if (navi == nullptr && orFirst && naviMgr->numNavis() > 0) navi = naviMgr->getNavi(0);
    if (navi != nullptr) naviMgr->activeNavi = navi;
}

// The first Budl of its colour out of the ground: its cut scene, its achievement and what the
// story opens with it. Red only comes out by a captain's pull.
void firstOfColour(Budl& budl) {
    PlayerState& state = *playerState;
    DemoFlags& flags = state.demoFlags;
    const int colour = budl.colour;
    if (flags.isFlag(firstPluckFlag(colour))) return;
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << colour);
    if (colour == Budl::kRed) {
        kLog.print("** NUKARE STATE CLEANUP !!!\n");
        makeActive(budl.leader, true);
        flags.setFlag(kRedFirstPluck, &budl);
        ambrel::achievements::unlock(kRedAchievement);
        flags.setFlagOnly(kPluckedFlag);
        flags.setFlagOnly(kSproutFlag);
        const float seconds =
            DemoParms::current != nullptr ? DemoParms::current->timerSeconds.value : DemoParms{}.timerSeconds.value;
        Creature* captain = naviMgr != nullptr ? naviMgr->activeNavi : nullptr;
        state.setDelayedDemoFlag(kPluckTimeoutFlag, seconds, captain);
        const char* name = flags.entries[kPluckTimeoutFlag].name;
        kLog.print("TIMER SET (%f seconds) <%s>\n", double(seconds), name != nullptr ? name : "");
        state.courseMask |= bit;
        return;
    }
    makeActive(budl.leader, false);
    flags.setFlag(firstPluckFlag(colour), &budl);
    state.containerFlag |= bit;
    state.courseMask |= bit;
    if (colour == Budl::kYellow) {
        ambrel::achievements::unlock(kYellowAchievement);
        for (const int result : kYellowResults) state.resultFlags.setOn(result);
    } else {
        ambrel::achievements::unlock(kBlueAchievement);
        state.resultFlags.setOn(kBlueResult);
        playState().values[PlayState::kCourseMaskValue] |= kFirstStagesOpened;
    }
}

void throwUpDirt(Budl& budl) {
    Budl::playEffect(kEffectDirt, budl.position);
    Budl::playEffect(kEffectDirt + 1, budl.position);
}

bool onWater(const Budl& budl) {
    const CollTriangle* floor = budl.groundTriangle;
    return floor != nullptr && (static_cast<std::uint32_t>(floor->mapCode) >> kAttributeShift) == kWaterAttribute;
}

// Out of the ground at the joint's place, in the captain's party.
void comeOut(Budl& budl) {
    budl.position = budl.topPos;
    if (mapMgr != nullptr) {
        const float ground = mapMgr->getMinY(budl.position.x, budl.position.z);
        if (ground > budl.position.y) {
            kLog.print("*** ABUNAI !!\n");
            budl.position.y = ground + 1.0f;
        }
    }
    budl.transit(BudlStateId::kNormal);
    Navi* navi = budl.leader;
    if (navi != nullptr) budl.startFormation(navi);
}

}  // namespace

void BudlNukareState::init(Budl& budl) {
    budl.velocity = budl.targetVelocity = budl.pushVelocity = Vector3f{};
    if (playerState != nullptr) playerState->demoFlags.setFlagOnly(kPluckedFlag);
    budl.hasLookAt = false;
    budl.lookCountdown = 10;
    budl.isLooking = 0;
    budl.startMotion(kMotionNukareru, kMotionNukareru, true, false);
    gameMessage(kPauseMessage, 0);
}

void BudlNukareState::cleanup(Budl& budl) {
    if (playerState != nullptr) {
        DemoFlags& flags = playerState->demoFlags;
        if (playerState->inTutorial() && !flags.isFlag(kCrowdFlag) && GameStat::map.total() > kCrowd) {
            flags.setFlagOnly(kCrowdFlag);
            gameMessage(kWindowMessage, kCrowdWindow);
        }
        firstOfColour(budl);
    }
    gameMessage(kPauseMessage, 1);
}

void BudlNukareState::procAnimMsg(Budl& budl, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFirstCue) {
        // Leaving the ground: the captain's pad shakes with the pull.
        if (RumbleMgr* rumble = gameflow().rumbleMgr) {
            rumble->start(kRumblePluck, budl.leader != nullptr ? budl.leader->playerIndex : 0, 1.0f);
        }
        if (onWater(budl)) {
            Budl::playEffect(kEffectSplash, budl.position);
        } else {
            throwUpDirt(budl);
        }
        return;
    }
    if (msg.value != BaniKeyEvent::kFinished) return;
    Navi* navi = budl.leader;
    if (navi != nullptr) {
        budl.faceDirection = navi->faceDirection;
        budl.rotation.y = navi->faceDirection;
    }
    comeOut(budl);
    if (navi != nullptr && !navi->fastPluck) {
        ++navi->pluckCount;
        if (navi->pluckCount >= navi->parms().p55.value) navi->fastPluck = true;
    }
}

void BudlAutoNukiState::init(Budl& budl) {
    budl.startMotion(kMotionKaifuku, kMotionKaifuku, true, false);
    effectsPending = 0;
    budl.velocity = budl.targetVelocity = budl.pushVelocity = Vector3f{};
}

void BudlAutoNukiState::cleanup(Budl& budl) {
    if (budl.pluckDemoPending == 0) return;
    budl.pluckDemoPending = 0;
    if (playerState != nullptr && budl.colour != Budl::kRed) firstOfColour(budl);
}

void BudlAutoNukiState::exec(Budl& budl) {
    if (effectsPending == 0) return;
    throwUpDirt(budl);
    effectsPending = 0;
}

void BudlAutoNukiState::procAnimMsg(Budl& budl, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFirstCue) {
        effectsPending = 1;
        playPlayerSeByIndex(kSePulled);
    } else if (msg.value == BaniKeyEvent::kFinished) {
        comeOut(budl);
    }
}

void BudlNukareWaitState::init(Budl& budl) {
    budl.velocity = budl.targetVelocity = budl.pushVelocity = Vector3f{};
    budl.startMotion(kMotionNukareru, kMotionNukareru, true, false);
    if (playerState != nullptr && !playerState->demoFlags.isFlag(firstPluckFlag(budl.colour)))
        gameMessage(kPauseMessage, 0);
}

void BudlNukareWaitState::exec(Budl& budl) {
    budl.velocity = Vector3f{};
    if (budl.lowerAnimator.motionNumber != kMotionNukareru) {
        budl.dumpInfo();
        kLog.error("damedayo!");
    }
    // The pose is held.
    budl.motionRate = 0.0f;
}
