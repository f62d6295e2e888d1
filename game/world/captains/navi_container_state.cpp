#include "game/world/captains/navi_container_state.h"

#include "game/port/coop_state.h"
#include "game/port/versus_match.h"
#include "game/screens/draw_container.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"NaviContainerState"};
constexpr int kWindowOpenMessage = 3;  // the game's messages around a full-screen window
constexpr int kWindowClosedMessage = 4;
constexpr int kWalkState = 0;

NaviContainerState gStates[NaviMgr::kMaxNavis];

void tellGame(int message) {
    if (GameInterface* game = gameflow().gameInterface) game->message(message, 0);
}

// What the Onion holds and has not yet been asked to spit out.
int onionStock(const ItemCreature& onion) {
    return onion.stored[0] + onion.stored[1] + onion.stored[2] - onion.pendingEmit;
}

// The Budlets the player's Onions are still to spit out: they count as on the field.
int pendingEmissions(int player) {
    int pending = 0;
    for (int colour = 0; itemMgr != nullptr && colour < 3; ++colour) {
        if (const ItemCreature* onion = itemMgr->findGoalItemForPlayer(colour, player)) pending += onion->pendingEmit;
    }
    return pending;
}

// A Budlet in one of these states cannot be sent into the Onion.
bool mayEnter(int state) {
    switch (state) {
        case BudlStateId::kBury:
        case BudlStateId::kDying:
        case BudlStateId::kDead:
        case BudlStateId::kDrown:
        case BudlStateId::kAbsorb:
        case BudlStateId::kFallTolm:
            return false;
        default:
            return true;
    }
}

}  // namespace

NaviContainerState& NaviContainerState::of(const Navi& navi) { return gStates[navi.playerIndex == 1 ? 1 : 0]; }

void NaviContainerState::enter(Navi& navi, ItemCreature& at) {
    navi.transit(kStateId);
    onion = &at;
    navi.currentOnion = &at;  // a cut scene later switches its beam off
    // The squad's Budlets of the Onion's colour.
    squadCount = 0;
    forEachBudl([&](Budl& budl) {
        if (budl.leader == &navi && budl.mode == Budl::kFormation && budl.colour == at.colour) ++squadCount;
    });
    const int pending = pendingEmissions(navi.playerIndex);
    GameStat::update();
    kLog.print("START CONAINER WINDOW ***\n");
    GameCoreSection* core = GameCoreSection::current;
    screen = core != nullptr ? core->containerScreen(navi.playerIndex) : nullptr;
    secondScreen = core != nullptr && navi.playerIndex == 1 && screen == core->containers[1];
    if (!secondScreen) tellGame(kWindowOpenMessage);
    // The field: with two captains the player's own Budlets under the per-player limit, else the
    // Budlets out in the day and those the Onions are still to spit out, under the game's limit.
    int onField = 0;
    int fieldLimit = 0;
    if (ambrel::coop::isTwoCaptainMode()) {
        onField = budlMgr != nullptr ? budlMgr->countForPlayer(navi.playerIndex) : 0;
        fieldLimit = ambrel::vs::rules().creatureLimit;
    } else {
        onField = pending + GameStat::formation.total() + GameStat::free.total() + GameStat::work.total();
        fieldLimit = gamecore::budlLimit();
    }
    if (screen != nullptr && !screen->active) {
        screen->start(at.colour, onionStock(at), kContainerMax, squadCount, fieldLimit, onField, fieldLimit);
    }
    listened = kNone;
    amount = 0;
    result = 0;
}

bool NaviContainerState::exec(Navi& navi) {
    navi.velocity = navi.targetVelocity = Vector3f{};
    int moved = 0;
    if (screen != nullptr && screen->active) {
        if (!screen->update(moved)) return false;
        containerMessage(moved);
        windowClosed();
    }
    result = screen != nullptr ? moved : 0;
    if (!secondScreen) tellGame(kWindowClosedMessage);
    kLog.print("result is %d\n", result);
    if (result > 0) putIn(navi, result);
    // Budlets taken out are spat out by the Onion for this player.
    if (result < 0 && onion != nullptr) GoalItem::requestEmit(*onion, navi.playerIndex, -result);
    navi.transit(kWalkState);
    return true;
}

void NaviContainerState::reset() {
    onion = nullptr;
    screen = nullptr;
}

void NaviContainerState::cleanup(Navi& /*navi*/) {
    kLog.print("cleanup\n");
    // The Onion lights the captain again.
    if (onion != nullptr) GoalItem::setSpotActive(*onion, true);
    reset();
}

void NaviContainerState::containerMessage(int n) {
    kLog.print("GOT CONTAINER %d MESSAGE ****\n", n);
    if (n > 0) listened = kPutIn, amount = n;
    if (n < 0) listened = kTakeOut, amount = -n;
}

void NaviContainerState::windowClosed() {
    kLog.print("GOT CLOSE WIN MESSAGE ******\n");
    if (listened == kNone) listened = kClosed;
}

int NaviContainerState::putIn(Navi& navi, int n) {
    if (onion == nullptr) return 0;
    kLog.print("goal color = %d\n", onion->colour);
    const int wanted = n < kMostEntering ? n : kMostEntering;
    int chosen = 0;
    int index = 0;
    forEachBudl([&](Budl& budl) {
        ++index;
        if (chosen >= wanted || budl.leader != &navi || budl.mode != Budl::kFormation || budl.colour != onion->colour)
            return;
        if (!mayEnter(budl.currentStateId())) return;
        kLog.print("enter : %d\n", index - 1);
        const int was = budl.currentStateId();
        budl.transit(BudlStateId::kNormal);
        // Looking at something or being plucked: through the normal state's cleanup and init again.
        if (was == BudlStateId::kLookAt || was == BudlStateId::kNukare) budl.transit(BudlStateId::kNormal);
        if (budl.aiAction != nullptr) budl.aiAction->start(TopAction::kEnter, onion);
        budl.mode = BudlMode::kIntoOnion;
        ++chosen;
    });
    kLog.print("#### numBudls = %d : max = %d \n", chosen, n);
    return chosen;
}

bool NaviContainerState::openAtOnion(Navi& navi, bool open, bool walking) {
    if (itemMgr == nullptr) return false;
    for (int colour = 0; colour < 3; ++colour) {
        ItemCreature* at = itemMgr->findGoalItemForPlayer(colour, navi.playerIndex);
        if (at == nullptr) continue;
        CollPart* part =
            at->collInfo != nullptr && at->collInfo->hasParts() ? at->collInfo->getSphere(FourCharId{"cont"}) : nullptr;
        const float reach = navi.getBoundingRadius() + (part != nullptr ? part->radius : kFootReach);
        const Vector3f point = part != nullptr ? part->centre : at->position;
        // The beam shows the captain stands where the window opens.
        const bool near = navi.getCentre().distance(point) <= reach;
        if (walking) GoalItem::setSpotActive(*at, near);
        if (!near || !open) continue;
        bool taken = false;
        for (int i = 0; naviMgr != nullptr && i < naviMgr->numNavis(); ++i) {
            Navi* other = naviMgr->getNavi(i);
            taken =
                taken || (other != nullptr && other != &navi && other->stateId == kStateId && of(*other).onion == at);
        }
        if (taken) continue;
        RumbleMgr* r = gameflow().rumbleMgr;
        if (walking && r != nullptr) r->startForPlayer(kOpenRumble, navi.playerIndex);
        of(navi).enter(navi, *at);
        return true;
    }
    return false;
}
