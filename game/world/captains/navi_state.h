#pragma once
// The captain's state machine: one object of each of its 36 states, registered in a fixed order,
// and the state base every captain state implements.
#include <cstdint>

#include "game/world/budlet/state_machine.h"

class Navi;

struct NaviStateId {
    enum : std::int32_t {
        kWalk = 0,
        kThrow = 1,
        kThrowWait = 2,
        kGather = 3,
        kRelease = 4,
        kNuku = 5,
        kNukuAdjust = 6,
        kPressed = 7,
        kFlick = 8,
        kFunbari = 9,
        kRope = 10,
        kRopeExit = 11,
        kContainer = 12,
        kUfo = 13,
        kUfoAccess = 14,
        kPartsAccess = 15,
        kPick = 16,
        kIdle = 17,
        kStuck = 18,
        kBury = 19,
        kGeyzer = 20,
        kDemoWait = 21,
        kDemoInf = 22,
        kStarting = 23,
        kPellet = 24,
        kDemoSunset = 25,
        kSow = 26,
        kWater = 27,
        kAttack = 28,
        kDead = 29,
        kPush = 30,
        kPushBudl = 31,
        kLock = 32,
        kBudlZero = 33,
        kClear = 34,
        kIroIro = 35,
        kCount = 36,
    };
};

class NaviState : public AState<Navi> {
public:
    explicit NaviState(int id) : AState<Navi>(id) {}
    // True when interactions that hurt the captain are ignored in this state.
    virtual bool invincible() { return false; }
    // True for a state that keeps every default until its own behaviour is built: states that would
    // hand over to it (the throw key's punch) walk on instead.
    virtual bool placeholder() { return false; }

protected:
    ~NaviState() = default;
};

class NaviStateMachine : public StateMachine<Navi> {
public:
    NaviStateMachine();
    // Creates the 36 states on the current heap and registers them.
    void init(Navi& navi) override;
    // Every change of state, also one a state makes itself, keeps the captain's state id current.
    void transit(Navi& navi, int stateId) override;
};
