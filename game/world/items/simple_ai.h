#pragma once
// The small event-driven state machine the item creatures run on. One graph of each kind is built
// once and shared by every item of that kind; the item keeps only its current state and its
// event flags, so nothing is allocated after the build.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"

class Creature;
class ItemCreature;
class SimpleAI;
class SAIState;

// A message to an item's AI: its type picks the payload.
struct SAIMsg {
    static constexpr std::uint32_t kBounce = 0;   // landed; the surface normal
    static constexpr std::uint32_t kCollide = 3;  // touched another creature
    static constexpr std::uint32_t kAnimKey = 4;  // an animation key: its type and value
    static constexpr std::uint32_t kGround = 9;   // ground contact
    static constexpr std::uint32_t kUser = 10;    // a user value

    std::uint32_t type = 0;
    Vector3f normal;
    Creature* other = nullptr;
    std::uint32_t keyType = 0;
    std::int32_t keyValue = 0;
    std::int32_t user = 0;
};

// What every item with an AI keeps: the rest lives in the shared graph.
struct SAIData {
    static constexpr int kFlags = 16;

    SimpleAI* ai = nullptr;
    SAIState* currState = nullptr;
    std::int32_t flagCapacity = kFlags;
    std::uint8_t flags[kFlags] = {};
    float stateTime = 0.0f;
    Creature* lastCollider = nullptr;
};

class SAIAction {
public:
    virtual ~SAIAction() = default;
    virtual void invoke(ItemCreature& item) = 0;
};

class SAICondition {
public:
    virtual ~SAICondition() = default;
    virtual bool satisfy(ItemCreature& /*item*/) { return true; }
};

// Records in the item's flag at its slot whether a message is the one it waits for. The slot is
// set to the arrow's index each time an arrow passes a message on, so arrows sharing one event
// keep their own flags.
class SAIEvent {
public:
    virtual ~SAIEvent() = default;
    void procMsg(ItemCreature& item, const SAIMsg& msg);
    std::int32_t flagSlot = -1;

protected:
    // 1 or 0 for the flag when the event reacts to this message, -1 when it leaves it alone.
    virtual int react(const SAIMsg& msg) const = 0;
};

class SAIBounceEvent : public SAIEvent {
protected:
    int react(const SAIMsg& msg) const override { return msg.type == SAIMsg::kBounce ? 1 : -1; }
};
class SAICollideEvent : public SAIEvent {
protected:
    int react(const SAIMsg& msg) const override { return msg.type == SAIMsg::kCollide ? 1 : -1; }
};
class SAIMotionDoneEvent : public SAIEvent {
protected:
    int react(const SAIMsg& msg) const override {
        return msg.type == SAIMsg::kAnimKey ? (msg.keyType == 0 ? 1 : 0) : -1;
    }
};
class SAIMotionAction0Event : public SAIEvent {
protected:
    int react(const SAIMsg& msg) const override {
        return msg.type == SAIMsg::kAnimKey ? (msg.keyType == 1 ? 1 : 0) : -1;
    }
};
class SAIGroundEvent : public SAIEvent {
protected:
    int react(const SAIMsg& msg) const override { return msg.type == SAIMsg::kGround ? 1 : -1; }
};
class SAIUserEvent : public SAIEvent {
public:
    explicit SAIUserEvent(int id) : userId(id) {}
    std::int32_t userId;

protected:
    int react(const SAIMsg& msg) const override {
        return msg.type == SAIMsg::kUser ? (msg.user == userId ? 1 : 0) : -1;
    }
};

// The five shared events every graph uses (user events are each graph's own).
struct SAIEvents {
    static SAIBounceEvent bounce;
    static SAICollideEvent collide;
    static SAIMotionDoneEvent done;
    static SAIMotionAction0Event action0;
    static SAIGroundEvent ground;
};

class SAIArrow {
public:
    static constexpr int kMaxConditions = 2;

    std::int32_t target = -1;
    SAIEvent* event = nullptr;
    std::int32_t index = 0;  // also the arrow's flag slot
    SAICondition* conditions[kMaxConditions] = {};
    std::int32_t conditionCount = 0;
    SAIArrow* next = nullptr;

    // Appends a condition; the arrow fires only when all hold, tested in order.
    SAIArrow* addCondition(SAICondition* condition);
};

class SAIState {
public:
    std::int32_t id = -1;
    SimpleAI* owner = nullptr;
    SAIArrow* arrows = nullptr;  // in insertion order, which is their priority
    std::int32_t arrowCount = 0;
    std::int32_t motion = -1;  // -1 none
    SAIAction* entry = nullptr;
    SAIAction* exec = nullptr;
    SAIAction* exit = nullptr;
};

class SimpleAI {
public:
    // Room for ids 0 .. capacity - 1.
    explicit SimpleAI(int capacity);
    virtual ~SimpleAI();
    SimpleAI(const SimpleAI&) = delete;
    SimpleAI& operator=(const SimpleAI&) = delete;

    SAIState* addState(int id, int motion, SAIAction* entry, SAIAction* exec);
    SAIState* addState(int id, SAIAction* entry, SAIAction* exec, SAIAction* exit);
    // Null (and a log line) when `from` has no state.
    SAIArrow* addArrow(int from, SAIEvent* event, int to);

    // Leaves the current state (its exit action) and enters `id`: its motion, its entry action,
    // then cleared flags. Entering the current state again runs both actions again.
    virtual void transit(ItemCreature& item, int id);
    // One frame: the arrows, then the exec action of the state the frame started in.
    virtual void exec(ItemCreature& item);
    virtual void procMsg(ItemCreature& item, const SAIMsg& msg);
    void checkEventFlag(ItemCreature& item);

    SAIState* state(int id) const;
    std::int32_t previousId = -1;  // the state the last transit left
    std::int32_t count = 0;
    std::int32_t capacity = 0;

private:
    SAIState* registerState(SAIState* state);

    SAIState** table = nullptr;
    std::int32_t* indexToId = nullptr;
    std::int32_t* idToIndex = nullptr;
};

// A graph whose items' state word (`ItemCreature::aiState`) follows the state they are in, for the
// code that reads it (scenes, the Budlets' drinking, the state hash).
class StateWordAI : public SimpleAI {
public:
    using SimpleAI::SimpleAI;
    void transit(ItemCreature& item, int id) override;
};

// An item-side message: does nothing for an item without AI.
void sendAIMessage(ItemCreature& item, const SAIMsg& msg);
