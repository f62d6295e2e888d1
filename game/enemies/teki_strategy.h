#pragma once
// The behaviour of an enemy kind: one strategy per kind, shared by every enemy of the kind. A
// strategy keeps nothing of an enemy; what changes while an enemy thinks lives in the enemy.
//
// The state-machine strategy (TaiStrategy) holds states, each a prioritised list of actions; an
// action that fires and names a next state makes the transition. Transitions finish the old
// state at once and start the new one at the next AI step.
#include <cstdint>

class BTeki;
class Creature;
class Graphics;
class Interaction;

// An event that reaches an enemy's strategy (built on the stack by its sender).
struct TekiEvent {
    enum Type : std::int32_t { kLanded, kCollided, kWall, kPressed, kMessage };

    TekiEvent(std::int32_t type, BTeki* teki, Creature* other = nullptr) : eventType(type), teki(teki), other(other) {}

    std::int32_t eventType;
    BTeki* teki;      // the enemy that receives it
    Creature* other;  // the other creature, or null
};

// An interaction handed to the strategy: an attack (also a bomb's) or a hit effect.
struct TekiInteractionKey {
    enum Type : std::int32_t { kAttack, kHitEffect };

    std::int32_t keyType;
    Interaction* interaction;
};

class TekiStrategy {
public:
    virtual void start(BTeki& teki);
    virtual void act(BTeki& teki);
    virtual void eventPerformed(TekiEvent& event);
    virtual void createEffect(BTeki& teki, int effectKey);
    // Moves, points, pauses or resumes the generators the strategy keeps for the enemy; runs at the
    // end of each living enemy's update (drawn or not), after its collision parts are placed.
    virtual void placeEffects(BTeki& /*teki*/) {}
    // The enemy's default drawing.
    virtual void draw(BTeki& teki, Graphics& gfx);
    virtual void drawDebug(BTeki& teki, Graphics& gfx);
    // The enemy's default handling; answers whether it was accepted.
    virtual bool interact(BTeki& teki, TekiInteractionKey& key);
    virtual void die(BTeki& teki);

protected:
    ~TekiStrategy() = default;
};

class TaiAction {
public:
    static constexpr int kNoState = -1;
    static constexpr int kReturnState = -2;  // back to the state the enemy came from

    explicit TaiAction(int nextState) : nextState(nextState) {}

    virtual void start(BTeki& /*teki*/) {}
    virtual void finish(BTeki& /*teki*/) {}
    // Whether the action fired this step.
    virtual bool act(BTeki& /*teki*/) { return false; }
    virtual bool actByEvent(TekiEvent& /*event*/) { return false; }
    virtual bool hasNextState() { return nextState >= 0 || nextState == kReturnState; }

    int nextState;

protected:
    ~TaiAction() = default;
};

class TaiState {
public:
    // Room for `count` actions, filled by the strategy.
    explicit TaiState(int count);

    virtual void start(BTeki& teki);
    virtual void finish(BTeki& teki);
    // Whether a transition was made.
    virtual bool act(BTeki& teki);
    virtual bool eventPerformed(TekiEvent& event);

    void setAction(int index, TaiAction* action) { actions[index] = action; }

    int actionCount;
    TaiAction** actions;

protected:
    ~TaiState() = default;
    // The action fired with a next state: the enemy switches and remembers where it came from.
    static void transit(BTeki& teki, const TaiAction& action);
};

class TaiStrategy : public TekiStrategy {
public:
    TaiStrategy(int stateCount, int initialState);

    void start(BTeki& teki) override;
    void act(BTeki& teki) override;
    void eventPerformed(TekiEvent& event) override;

    void setState(int index, TaiState* state) { states[index] = state; }

    int stateCount;
    TaiState** states;
    int initialState;

protected:
    ~TaiStrategy() = default;
};

// Runs its children one after the other: the current one (the enemy's serialStep) until it
// fires, then the next; fires while the last one fires.
class TaiSerialAction : public TaiAction {
public:
    TaiSerialAction(int nextState, int count);
    void setAction(int index, TaiAction* action) { actions[index] = action; }

    void start(BTeki& teki) override;
    void finish(BTeki& teki) override;
    bool act(BTeki& teki) override;
    bool actByEvent(TekiEvent& event) override;

    int count;
    TaiAction** actions;

private:
    // After the current child's answer: the last child fires the action, any other hands over.
    bool step(BTeki& teki, bool fired);
};

// Fires when both children fire; both are always asked.
class TaiAndAction : public TaiAction {
public:
    TaiAndAction(int nextState, TaiAction* first, TaiAction* second)
        : TaiAction(nextState), first(first), second(second) {}
    void start(BTeki& teki) override;
    void finish(BTeki& teki) override;
    bool act(BTeki& teki) override;

    TaiAction* first;
    TaiAction* second;
};

// Fires when its child does not.
class TaiNotAction : public TaiAction {
public:
    TaiNotAction(int nextState, TaiAction* child) : TaiAction(nextState), child(child) {}
    void start(BTeki& teki) override { child->start(teki); }
    void finish(BTeki& teki) override { child->finish(teki); }
    bool act(BTeki& teki) override { return !child->act(teki); }

    TaiAction* child;
};

// The action is asked only when the gate fires.
class TaiDependenceAction : public TaiAction {
public:
    TaiDependenceAction(int nextState, TaiAction* action, TaiAction* gate)
        : TaiAction(nextState), action(action), gate(gate) {}
    void start(BTeki& teki) override;
    void finish(BTeki& teki) override;
    bool act(BTeki& teki) override { return gate->act(teki) && action->act(teki); }
    bool actByEvent(TekiEvent& event) override { return gate->actByEvent(event) && action->actByEvent(event); }

    TaiAction* action;
    TaiAction* gate;
};

// Fires when the enemy's action state reaches `state` (reset to 0 on start).
class TaiActionStateAction : public TaiAction {
public:
    TaiActionStateAction(int nextState, int state) : TaiAction(nextState), state(state) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;

    int state;
};

// On a collision presses the creature it ran into with the enemy's attack power, and fires.
class TaiBangingAction : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool actByEvent(TekiEvent& event) override;
};

// Fires on a wall contact.
class TaiWallCollisionAction : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool actByEvent(TekiEvent& event) override { return event.eventType == TekiEvent::kWall; }
};
