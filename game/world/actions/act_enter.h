#pragma once
// Going into an Onion and coming out of it: the entering Budl walks to one of the Onion's three
// legs and climbs it into the Onion, which takes it in; the leaving Budl slides down a leg and hops
// off. An Onion drawn without its legs takes a Budl in at its foot, and lets it out there.
#include <cstdint>

#include "game/world/actions/action.h"
#include "game/world/captains/odo_meter.h"
#include "src/sysBrisel/maths/vector3f.h"

class CollPart;

class ActEnter : public Action {
public:
    enum Stage : std::int32_t { kWaitRoute = 0, kWalk = 1, kClimb = 2 };
    static constexpr float kNearGoal = 400.0f;   // farther off, a route is searched first
    static constexpr float kFootReach = 20.0f;   // an Onion without legs takes the Budl this near
    static constexpr float kShrinkFrom = 0.72f;  // the climbing Budl shrinks into the Onion from here
    static constexpr float kTakenAt = 0.9f;

    explicit ActEnter(Budl* budl) : Action(budl, "Enter") {}
    int init(Creature* goal) override;
    int exec() override;
    void cleanup() override;
    void procCollideMsg(Budl& owner, Msg& msg) override;

    // The scale of a Budl at that progress up the leg: 1 below the shrinking point, then down to 0.
    static float climbScale(float progress);

    std::int32_t stage = kWalk;
    Creature* goal = nullptr;
    CollPart* leg = nullptr;
    Vector3f legPoint;
    Vector3f lastPosition;
    OdoMeter odometer;
    std::uint8_t hitPellet = 0;
    float progress = 0.0f;

private:
    void armOdometer();
    int takeIn();
};

class ActExit : public Action {
public:
    explicit ActExit(Budl* budl) : Action(budl, "Exit") {}
    int init(Creature* goal) override;
    int exec() override;
    void cleanup() override;
    void procCollideMsg(Budl& owner, Msg& msg) override;

    // Its place down the leg: 1 at the leg's top, 0 at its foot, below 0 past it.
    float progress() const;

    Vector3f lastPosition;
    OdoMeter odometer;
    std::uint8_t hitSomething = 0;
    Creature* leg = nullptr;  // the leg's rope it slides down (the Onion hangs it on one)
};

// Climbing a rope or tube the Budl clings to: up along the part toward the part it links to.
class ActRope : public Action {
public:
    explicit ActRope(Budl* budl) : Action(budl, "rope") {}
    int init(Creature* rope) override;
    int exec() override;
    void cleanup() override;

    float speed = 22.0f;
    Vector3f direction{0.0f, 1.0f, 0.0f};
};
