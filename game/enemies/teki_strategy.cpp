/*
 * Runs an enemy's behaviour as a state machine whose running data sits in the enemy, so one
 * strategy can drive many. TaiStrategy::act starts a pending state, then asks its actions in list
 * order; the first that fires with a next state makes transit rewrite the enemy's state numbers.
 * The strategy then finishes the old state and marks the new one as pending. Events take the same
 * path through actByEvent. The composite actions build one answer from their children, and the
 * plain strategy supplies the default handling.
 */
#include "game/enemies/teki_strategy.h"

#include <new>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_parameters.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/system/system.h"

namespace {

// Reserves at least one slot, so a count of 0 still gets an array. The slots start as null and the
// loops below don't test for that, so setState and setAction must fill each one before the
// strategy runs.
template <typename T>
T** newArray(int count) {
    auto** array = static_cast<T**>(gsys->alloc(sizeof(T*) * (count > 0 ? count : 1)));
    for (int i = 0; i < count; ++i) array[i] = nullptr;
    return array;
}

}  // namespace

void TekiStrategy::start(BTeki& /*teki*/) {}
void TekiStrategy::act(BTeki& /*teki*/) {}
void TekiStrategy::eventPerformed(TekiEvent& /*event*/) {}
void TekiStrategy::createEffect(BTeki& /*teki*/, int /*effectKey*/) {}
void TekiStrategy::draw(BTeki& teki, Graphics& gfx) { teki.drawDefault(gfx); }
void TekiStrategy::drawDebug(BTeki& /*teki*/, Graphics& /*gfx*/) {}
bool TekiStrategy::interact(BTeki& teki, TekiInteractionKey& key) { return teki.interactDefault(key); }
void TekiStrategy::die(BTeki& /*teki*/) {}

TaiState::TaiState(int count) : actionCount(count), actions(newArray<TaiAction>(count)) {}

void TaiState::start(BTeki& teki) {
    for (int i = 0; i < actionCount; ++i) actions[i]->start(teki);
}

void TaiState::finish(BTeki& teki) {
    for (int i = 0; i < actionCount; ++i) actions[i]->finish(teki);
}

// The old state is saved first because the next line overwrites it. From state 7 with returnState
// 5, kReturnState leads to 5 and leaves 7 as the new return state, so two returns in a row swap
// back and forth.
void TaiState::transit(BTeki& teki, const TaiAction& action) {
    const int old = teki.tekiState;
    teki.tekiState = action.nextState == TaiAction::kReturnState ? teki.returnState : action.nextState;
    teki.returnState = old;
}

bool TaiState::act(BTeki& teki) {
    // The actions in priority order: each one before the one that switches has run this step.
    for (int i = 0; i < actionCount; ++i) {
        TaiAction& action = *actions[i];
        // An action that fires without a next state doesn't end the loop; it has done its work and
        // the next one is asked.
        if (!action.act(teki) || !action.hasNextState()) continue;
        transit(teki, action);
        return true;
    }
    return false;
}

bool TaiState::eventPerformed(TekiEvent& event) {
    for (int i = 0; i < actionCount; ++i) {
        TaiAction& action = *actions[i];
        if (!action.actByEvent(event) || !action.hasNextState()) continue;
        transit(*event.teki, action);
        return true;
    }
    return false;
}

TaiStrategy::TaiStrategy(int count, int initial)
    : stateCount(count), states(newArray<TaiState>(count)), initialState(initial) {}

// Only marks the initial state; its actions are started by the first act.
void TaiStrategy::start(BTeki& teki) {
    teki.tekiState = initialState;
    teki.stateStartPending = true;
}

void TaiStrategy::act(BTeki& teki) {
    if (teki.stateStartPending) {
        // The state number is used as an index without a range check, so each next state must lie
        // between 0 and stateCount - 1.
        states[teki.tekiState]->start(teki);
        teki.stateStartPending = false;
    }
    // Taken before act, because a transition changes teki.tekiState and finish must still reach
    // the state being left.
    TaiState& state = *states[teki.tekiState];
    if (state.act(teki)) {
        // The new state starts at the next step.
        state.finish(teki);
        teki.stateStartPending = true;
    }
}

void TaiStrategy::eventPerformed(TekiEvent& event) {
    BTeki& teki = *event.teki;
    TaiState& state = *states[teki.tekiState];
    if (state.eventPerformed(event)) {
        state.finish(teki);
        teki.stateStartPending = true;
    }
}

// Needs at least one child, since start uses actions[0] unconditionally.
TaiSerialAction::TaiSerialAction(int next, int childCount)
    : TaiAction(next), count(childCount), actions(newArray<TaiAction>(childCount)) {}

void TaiSerialAction::start(BTeki& teki) {
    // The enemy has a single serialStep, so two serial actions active in one state would overwrite
    // each other's progress.
    teki.serialStep = 0;
    actions[0]->start(teki);
}

void TaiSerialAction::finish(BTeki& teki) {
    // Finishes all the children, also those whose turn never came, so a child's finish must cope
    // without a start.
    for (int i = 0; i < count; ++i) actions[i]->finish(teki);
}

bool TaiSerialAction::step(BTeki& teki, bool fired) {
    if (!fired) return false;
    // With three children, steps 0 and 1 hand over and answer false; step 2 answers true and stays
    // there, so it can fire again.
    if (teki.serialStep == count - 1) return true;
    ++teki.serialStep;
    actions[teki.serialStep]->start(teki);
    return false;
}

bool TaiSerialAction::act(BTeki& teki) { return step(teki, actions[teki.serialStep]->act(teki)); }

bool TaiSerialAction::actByEvent(TekiEvent& event) {
    BTeki& teki = *event.teki;
    return step(teki, actions[teki.serialStep]->actByEvent(event));
}

void TaiAndAction::start(BTeki& teki) {
    first->start(teki);
    second->start(teki);
}

void TaiAndAction::finish(BTeki& teki) {
    first->finish(teki);
    second->finish(teki);
}

bool TaiAndAction::act(BTeki& teki) {
    // Both answers are stored before they are combined; a direct && would skip the second child
    // whenever the first didn't fire.
    const bool a = first->act(teki);
    const bool b = second->act(teki);
    return a && b;
}

void TaiDependenceAction::start(BTeki& teki) {
    action->start(teki);
    gate->start(teki);
}

void TaiDependenceAction::finish(BTeki& teki) {
    action->finish(teki);
    gate->finish(teki);
}

void TaiActionStateAction::start(BTeki& teki) { teki.actionState = 0; }

bool TaiActionStateAction::act(BTeki& teki) { return teki.actionState == state; }

bool TaiBangingAction::actByEvent(TekiEvent& event) {
    if (event.eventType != TekiEvent::kCollided || event.other == nullptr) return false;
    // The press carries the enemy as its sender. The other creature's answer is ignored, so the
    // action fires even when the press is refused.
    InteractPress press(event.teki, event.teki->getParameterF(TekiParameters::kAttackPower));
    event.other->acceptInteraction(press);
    return true;
}
