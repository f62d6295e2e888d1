#pragma once
// The pellet's state machine: growing into view, resting (also while carried), being sucked into
// its goal, held in a mouth, dead, and a restored ship part settling on the ground.
#include <cstdint>

#include "game/world/budlet/state_machine.h"
#include "src/sysBrisel/maths/vector3f.h"

class Pellet;

struct PelletStateId {
    static constexpr int kNormal = 0;
    static constexpr int kGoal = 1;
    static constexpr int kAppear = 2;
    static constexpr int kSwallowed = 3;
    static constexpr int kDead = 4;
    static constexpr int kUfoLoad = 5;
    static constexpr int kCount = 6;
};

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_DELIVERIES=1 a pellet's lift
// and its taking in are printed with the tick, so that a scripted run can be checked for what its
// Budlets carried (the module log is silent in the program).
bool pelletReportsOn();
// The pellet's id as text.
void pelletIdText(const Pellet& pellet, char (&text)[5]);

class PelletState : public AState<Pellet> {
public:
    PelletState(int id, const char* name) : AState<Pellet>(id), name(name) {}
    const char* name;

protected:
    ~PelletState() = default;
};

class PelletStateMachine : public StateMachine<Pellet> {
public:
    PelletStateMachine();
    void init(Pellet& pellet) override;
};

class PelletAppearState : public PelletState {
public:
    static constexpr float kGrowRate = 3.3333333f;  // of the full size per second
    static constexpr float kWait = 2.0f;

    PelletAppearState() : PelletState(PelletStateId::kAppear, "APPEAR") {}
    void init(Pellet& pellet) override;
    void exec(Pellet& pellet) override;
    void procBounceMsg(Pellet& pellet, Msg& msg) override;

    float progress = 0.0f;
    float wait = 0.0f;
};

class PelletUfoLoadState : public PelletState {
public:
    static constexpr std::uint8_t kFrames = 8;

    PelletUfoLoadState() : PelletState(PelletStateId::kUfoLoad, "UFOLOAD") {}
    void init(Pellet& pellet) override;
    void exec(Pellet& pellet) override;
    void cleanup(Pellet& pellet) override;

    std::uint8_t framesLeft = 0;
};

class PelletSwallowedState : public PelletState {
public:
    PelletSwallowedState() : PelletState(PelletStateId::kSwallowed, "SWALLOWED") {}
    void exec(Pellet& pellet) override;
    void cleanup(Pellet& pellet) override;
};

class PelletGoalState : public PelletState {
public:
    static constexpr float kDelay = 1.5f;
    static constexpr float kAcceleration = 720.0f;

    PelletGoalState() : PelletState(PelletStateId::kGoal, "GOAL") {}
    void init(Pellet& pellet) override;
    void exec(Pellet& pellet) override;
    void cleanup(Pellet& pellet) override;

    float distance = 0.0f;
    float delay = 0.0f;
    float startScale = 1.0f;
    float t = 0.0f;
    Vector3f startPosition;
    std::uint8_t firstFrame = 0;
    std::uint8_t shipGoal = 0;
    float speed = 0.0f;
};
