#pragma once
// The state machine shared by the creatures that change behaviour by discrete states (captains,
// Budlets, pellets, item AIs): a machine that owns one object of every state of its owner type T,
// and a state base whose message dispatch maps each of the eleven message types to one receiver.
// The owner keeps a pointer to its current state (null until its first transit) and exposes it as
// `T::currentState`, of type `AState<T>*` or a pointer to a class derived from it.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

class Creature;

// A message to a creature's current state: its type first, then the payload of that type.
struct Msg {
    enum Type : std::int32_t {
        kBounce = 0,      // ground contact; `normal`
        kType1 = 1,       // not sent by the creatures
        kHandOver = 2,    // a creature handed over; `creature`
        kCollide = 3,     // `creature` hit, `part`
        kAnimKey = 4,     // `event`: the key event, whose first field is the key type
        kType5 = 5,       // not sent by the creatures
        kWall = 6,        // `event`: the wall plane, `part`
        kOffWall = 7,     // `part`
        kStick = 8,       // the owner has started to stick to something
        kType9 = 9,       // not sent by the creatures
        kItemEvent = 10,  // an item AI's event; `value`
        kLastType = kItemEvent,
    };

    std::int32_t type = kBounce;
    Vector3f normal;
    Creature* creature = nullptr;
    void* part = nullptr;
    const void* event = nullptr;
    std::int32_t value = 0;
};

template <typename T>
class StateMachine;

// The receivers of the message types; the behaviour-tree nodes share them.
template <typename T>
class Receiver {
public:
    // Hands the message to the receiver of its type; a type above the last reaches none.
    virtual void procMsg(T& owner, Msg& msg) {
        switch (msg.type) {
            case Msg::kBounce:
                procBounceMsg(owner, msg);
                break;
            case Msg::kType1:
                procType1Msg(owner, msg);
                break;
            case Msg::kHandOver:
                procHandOverMsg(owner, msg);
                break;
            case Msg::kCollide:
                procCollideMsg(owner, msg);
                break;
            case Msg::kAnimKey:
                procAnimMsg(owner, msg);
                break;
            case Msg::kType5:
                procType5Msg(owner, msg);
                break;
            case Msg::kWall:
                procWallMsg(owner, msg);
                break;
            case Msg::kOffWall:
                procOffWallMsg(owner, msg);
                break;
            case Msg::kStick:
                procStickMsg(owner, msg);
                break;
            case Msg::kType9:
                procType9Msg(owner, msg);
                break;
            case Msg::kItemEvent:
                procItemEventMsg(owner, msg);
                break;
            default:
                break;
        }
    }
    // The eleven receivers in the order of the table; all empty here.
    virtual void procBounceMsg(T& /*owner*/, Msg& /*msg*/) {}
    virtual void procStickMsg(T& /*owner*/, Msg& /*msg*/) {}
    virtual void procType1Msg(T& /*owner*/, Msg& /*msg*/) {}
    virtual void procHandOverMsg(T& /*owner*/, Msg& /*msg*/) {}
    virtual void procCollideMsg(T& /*owner*/, Msg& /*msg*/) {}
    virtual void procAnimMsg(T& /*owner*/, Msg& /*msg*/) {}
    virtual void procType5Msg(T& /*owner*/, Msg& /*msg*/) {}
    virtual void procWallMsg(T& /*owner*/, Msg& /*msg*/) {}
    virtual void procOffWallMsg(T& /*owner*/, Msg& /*msg*/) {}
    virtual void procItemEventMsg(T& /*owner*/, Msg& /*msg*/) {}
    virtual void procType9Msg(T& /*owner*/, Msg& /*msg*/) {}

protected:
    ~Receiver() = default;
};

template <typename T>
class AState : public Receiver<T> {
public:
    explicit AState(int id) : id(id) {}

    virtual void init(T& /*owner*/) {}
    virtual void exec(T& /*owner*/) {}
    virtual void cleanup(T& /*owner*/) {}
    // The owner's damage reaction begins, and ends, while this state is current.
    virtual void resume(T& /*owner*/) {}
    virtual void restart(T& /*owner*/) {}
    virtual void transit(T& owner, int stateId) { machine->transit(owner, stateId); }

    std::int32_t id;
    StateMachine<T>* machine = nullptr;

protected:
    ~AState() = default;
};

template <typename T>
class StateMachine {
public:
    explicit StateMachine(const ambrel::ModuleLog& log) : log(&log) {}

    // Creates and registers the owner's states (per instance).
    virtual void init(T& owner) = 0;

    virtual void exec(T& owner) {
        if (owner.currentState != nullptr) owner.currentState->exec(owner);
    }
    virtual void procMsg(T& owner, Msg& msg) {
        if (owner.currentState != nullptr) owner.currentState->procMsg(owner, msg);
    }
    // Old state's cleanup, the previous id, the new state's init, in that order. The id is checked
    // before anything changes: an id that no state was registered under stops the program with its
    // number instead of running state 0.
    virtual void transit(T& owner, int stateId) {
        const int index = registeredIndex(stateId);
        if (index < 0) log->error("transit : no state %d (limit %d, %d registered)\n", stateId, limit, count);
        if (owner.currentState != nullptr) {
            owner.currentState->cleanup(owner);
            lastStateId = owner.currentState->id;
        }
        owner.currentState = static_cast<decltype(owner.currentState)>(states[index]);
        owner.currentState->init(owner);
    }

    // The registration index of a state id, or -1 when no state was registered under it.
    int registeredIndex(int stateId) const {
        if (stateId < 0 || stateId >= limit || indexList == nullptr) return -1;
        return indexList[stateId];
    }
    AState<T>* state(int stateId) const {
        const int index = registeredIndex(stateId);
        return index < 0 ? nullptr : states[index];
    }

    AState<T>** states = nullptr;
    std::int32_t count = 0;
    std::int32_t limit = 0;
    std::int32_t* idList = nullptr;
    std::int32_t* indexList = nullptr;  // -1 where no state was registered
    std::int32_t lastStateId = -1;

protected:
    ~StateMachine() = default;

    // The tables of `capacity` states, all free.
    void create(int capacity) {
        count = 0;
        limit = capacity;
        states = ambrel::heapNewArray<AState<T>*>(static_cast<std::size_t>(limit));
        idList = ambrel::heapNewArray<std::int32_t>(static_cast<std::size_t>(limit));
        indexList = ambrel::heapNewArray<std::int32_t>(static_cast<std::size_t>(limit));
        for (int i = 0; i < limit; ++i) indexList[i] = -1;
    }
    // Stores the state at the next index; only an id inside the table is counted (a refused state is
    // overwritten by the next registration), and a full table drops it.
    void registerState(AState<T>* state) {
        if (count >= limit) return;
        states[count] = state;
        if (state->id < 0 || state->id >= limit) return;
        state->machine = this;
        idList[count] = state->id;
        indexList[state->id] = count;
        ++count;
    }

private:
    const ambrel::ModuleLog* log;
};
