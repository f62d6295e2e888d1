// The big walking biters (ruzidi, namazu, chappb): idle at home, chase what they see, bite, flick
// off what piles on them, cry to wake sleeping swallows, and die killed, crushed or smashed.
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"

namespace {

// The ruzidi's own parameters.
constexpr int kSmashType = TekiParameters::kCommonIntCount;
// These follow the 50 common floats as indices 50, 51 and 52, so the parameter set needs at least
// 53 floats.
constexpr int kPressedPeriod = TekiParameters::kCommonFloatCount;
constexpr int kCryingPeriod = kPressedPeriod + 1;
constexpr int kSmashDamage = kPressedPeriod + 2;

using namespace tekimotion;

constexpr int kSwallowKind = 4;

// A sleeping swallow within MESSAGE_RANGE.
class TaiRuzidiCryAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Builds the test (kind 4) and ((state 15 or state 1) and within range), then asks the manager
    // for a match. The conditions point at one another on the stack, so they are good for this
    // call alone. The state numbers belong to the swallow's strategy, not to the one below, and
    // must follow any renumbering there.
    bool act(BTeki& teki) override {
        if (tekiMgr == nullptr) return false;
        TekiTypeCondition swallow(kSwallowKind);
        TekiStateCondition asleep(15), dozing(1);
        TekiOrCondition sleeping(&asleep, &dozing);
        TekiDistanceCondition near(&teki, teki.getParameterF(TekiParameters::kMessageRange));
        TekiAndCondition sleepingNear(&sleeping, &near);
        TekiAndCondition all(&swallow, &sleepingNear);
        return tekiMgr->findClosest(teki.position, &all) != nullptr;
    }
};

class TaiRuzidiSmashedAction final : public TaiSmashedAction {
public:
    using TaiSmashedAction::TaiSmashedAction;
    bool actByEvent(TekiEvent& event) override {
        // With a smash type of 1 the event is turned down here, so state 13 is not entered through
        // this action; other values take the base handling.
        if (event.teki->getParameterI(kSmashType) == 1) return false;
        return TaiSmashedAction::actByEvent(event);
    }
};

// State machine of sixteen states, 0 to 15. An action's first argument is the state it leads to,
// with -1 for staying put. The usual round is idle (6 or 15), notice (10), chase (11), go home
// (12) and idle again (6), with bites (8, 9), flicks (4) and cries (5) branching off. Deaths end
// in 0, 1 or 3, which lead to no further state.
class TaiRuzidiStrategy final : public TaiStrategy {
public:
    explicit TaiRuzidiStrategy(TekiParameters& p) : TaiStrategy(16, 15) {
        using TP = TekiParameters;
        // Speeds, ranges and periods are copied into the actions while the strategy is built, so
        // later changes to the parameters do not reach them. The smash type and message range are
        // looked up through the enemy when needed.
        const float run = p.getF(TP::kRunVelocity);
        const float turn = p.getF(TP::kTurnVelocity);
        // One object placed in both states 5 and 10. It restarts timer 0, which state 11 tests
        // before crying again.
        auto* cryTimer = tekiNew<TaiResetTimerAction>(-1, 0, p.getF(kCryingPeriod), 0.0f);
        auto* outsideSafety = tekiNew<TaiOutsideTerritoryAction>(12, p.getF(TP::kSafetyTerritoryRange));
        auto dead = [] { return tekiNew<TaiDeadAction>(0); };
        auto pressed = [] { return tekiNew<TaiPressedAction>(2); };
        auto smashed = [] { return tekiNew<TaiRuzidiSmashedAction>(13); };
        auto damage = [] { return tekiNew<TaiSimultaneousDamageAction>(-1); };
        // Unlike the plain damage action, this one leads to state 10, so being hit while idle,
        // turning, chasing or going home rouses the enemy. States that must play out, such as
        // biting or crying, use the plain one.
        auto counter = [] { return tekiNew<TaiCounterattackSimultaneousDamageAction>(10); };
        auto attackable = [] { return tekiNew<TaiAttackableNaviBudlAction>(8); };
        auto visible = [](int next) { return tekiNew<TaiTargetVisibleNaviBudlAction>(next); };
        auto flick = [] { return tekiNew<TaiFlickAction>(4); };
        auto stopping = [] { return tekiNew<TaiStoppingMoveAction>(-1, kMove1); };
        auto idle = [&](bool first) {
            std::vector<TaiAction*> actions = {stopping(),    dead(),
                                               pressed(),     smashed(),
                                               attackable(),  counter(),
                                               visible(10),   tekiNew<TaiWatchOffTerritoryCenterAction>(7),
                                               outsideSafety, tekiNew<TaiContinuousMotionAction>(-1, kWait1)};
            // The first idle starts its motion at a random frame, so that neighbours do not move in step.
            if (first) actions.push_back(tekiNew<TaiRandomSetAnimationCounterAction>(-1, 0, 1));
            return tekiState(actions);
        };
        setState(0, tekiState({tekiNew<TaiStopMoveAction>(-1), pressed(), tekiNew<TaiStartDyingAction>(-1),
                               tekiNew<TaiDyingAction>(-1, kDead)}));
        setState(1, tekiState({tekiNew<TaiStopMoveAction>(-1), pressed(), tekiNew<TaiStartDyingAction>(-1),
                               tekiNew<TaiDyingAction>(-1, kType1)}));
        // Timer 1 holds the pressed enemy here before state 3. The list has no death action, so
        // losing all life here does not divert it to the ordinary death in state 0.
        setState(2, tekiState({tekiNew<TaiStopMoveAction>(-1), tekiNew<TaiFinishMotionAction>(-1),
                               tekiNew<TaiTimerAction>(3, 1, p.getF(kPressedPeriod), 0.0f),
                               tekiNew<TaiLifeZeroAction>(-1), tekiNew<TaiBeingPressedAction>(-1)}));
        setState(3, tekiState({tekiNew<TaiStartDyingAction>(-1), tekiNew<TaiDyeAction>(-1)}));
        setState(4, tekiState({tekiNew<TaiStopMoveAction>(-1), dead(), pressed(), smashed(), damage(),
                               tekiNew<TaiFlickingAction>(TaiAction::kReturnState, kFlick)}));
        setState(
            5, tekiState({stopping(), dead(), pressed(), smashed(), damage(), tekiNew<TaiKeySendMessageAction>(-1, 2u),
                          tekiNew<TaiContinuousMotionAction>(11, kType2), cryTimer}));
        setState(6, idle(false));
        setState(7, tekiState({stopping(), dead(), pressed(), smashed(), attackable(), counter(), visible(10),
                               tekiNew<TaiTargetNestAction>(-1),
                               tekiNew<TaiTurningToTargetPositionAction>(6, kWaitAction1, turn)}));
        // Two ways lead to state 9, a swallow or action state 1; otherwise the end of the bite
        // motion goes back to the state the bite came from.
        setState(8, tekiState({tekiNew<TaiStopMoveAction>(-1), dead(), pressed(), smashed(), damage(),
                               tekiNew<TaiAnimationSwallowingAction>(9), tekiNew<TaiActionStateAction>(9, 1),
                               tekiNew<TaiMotionAction>(TaiAction::kReturnState, kAttack)}));
        setState(9,
                 tekiState({dead(), pressed(), smashed(), damage(), tekiNew<TaiSwitchMotionAction>(11, kWaitAction2)}));
        // Passes straight on to state 11 after restarting the cry timer, so a fresh chase does not
        // open with a cry.
        setState(10, tekiState({dead(), pressed(), smashed(), cryTimer, tekiNew<TaiOnceAction>(11)}));
        auto* legs = tekiNew<TaiRuzidiLegEffectAction>(-1);
        // Seeing a target leads nowhere here (-1), as the chase is already on; leaving the danger
        // range or losing the target sends the enemy home. The cry needs both timer 0 run out and
        // a sleeping swallow in range, and state 5 then returns here with the timer restarted.
        setState(
            11,
            tekiState({tekiNew<TaiFinishStoppingMoveAction>(-1), tekiNew<TaiTracingAction>(-1, kMove1, run), dead(),
                       pressed(), smashed(), flick(), attackable(), counter(),
                       tekiNew<TaiOutsideTerritoryAction>(12, p.getF(TP::kDangerTerritoryRange)), visible(-1),
                       tekiNew<TaiTargetLostAction>(12),
                       tekiNew<TaiAndAction>(5, tekiNew<TaiTimerElapsedAction>(-1, 0), tekiNew<TaiRuzidiCryAction>(-1)),
                       legs}));
        // The chase ends at the danger range but the way home ends at the safety range. With the
        // safety range the smaller, the enemy does not flip between 11 and 12 at a single border.
        setState(12, tekiState({tekiNew<TaiFinishStoppingMoveAction>(-1), tekiNew<TaiGoingHomeAction>(-1, kMove1, run),
                                dead(), pressed(), smashed(), flick(), attackable(), counter(),
                                tekiNew<TaiInsideTerritoryAction>(6, p.getF(TP::kSafetyTerritoryRange)), legs}));
        // The damage comes before the death check so that a fatal smash goes to state 1, and the
        // unconditional step to 14 comes last, for survivors.
        setState(13, tekiState({tekiNew<TaiStopMoveAction>(-1), pressed(),
                                tekiNew<TaiLifeDamageAction>(-1, p.getF(kSmashDamage)), tekiNew<TaiDeadAction>(1),
                                tekiNew<TaiOnceAction>(14)}));
        // A further smash during the damage motion goes back to 13 and costs life again.
        setState(14, tekiState(
                         {tekiNew<TaiStopMoveAction>(-1), smashed(), pressed(), tekiNew<TaiMotionAction>(6, kDamage)}));
        setState(15, idle(true));
    }
};

}  // namespace

// The parameters must already hold their final values, the kind's own entries included, because
// the constructor reads them at once.
TekiStrategy* makeRuzidiStrategy(TekiParameters& parameters) { return tekiNew<TaiRuzidiStrategy>(parameters); }
