#pragma once
// The Budlet's smaller jobs: picking up a bomb and setting an item down, using a held bomb
// (throwing it at an enemy, setting it at a gate or dropping it), saving a drowning Budl, and the
// mushroom Budl's flocking round its spore source and leaping at its old captain's head.
#include <cstdint>

#include "game/world/actions/action.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/world/creature_ref.h"

class Navi;

// Grabs the target at the pick motion's key (within 20 units).
class ActPick : public Action {
public:
    static constexpr float kReach = 20.0f;
    explicit ActPick(Budl* budl) : Action(budl, "pick") {}
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override { target.reset(); }
    void procAnimMsg(Budl& owner, Msg& msg) override;

    CreatureRef target;
    bool motionDone = false;
};

// Finds the nearest free bomb (or takes the one given), walks to it and picks it up.
class ActPickItem : public AndAction {
public:
    static constexpr float kSearchRange = 200.0f;
    explicit ActPickItem(Budl* budl) : AndAction(budl, "pick item") {}
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override;

    CreatureRef target;
};

// The same pair of children meant for creatures; nothing may start it.
class ActPickCreature : public AndAction {
public:
    explicit ActPickCreature(Budl* budl) : AndAction(budl, "pickCreature") {}
    int init(Creature* target) override;
};

// Walks to a free spot beside an object and lets go of what the Budl holds.
class ActPutItem : public Action {
public:
    static constexpr float kNear = 200.0f;
    explicit ActPutItem(Budl* budl) : Action(budl, "putItem") {}
    int init(Creature* place) override;
    int exec() override;
    void cleanup() override { place.reset(); }
    // The spot beside the place object: on a ring round the nearest item, the first of eight
    // points no item covers, trying farther items' rings when all are covered.
    static Vector3f choosePutPoint(Creature& place);

    CreatureRef place;
    Vector3f putPoint;
};

// A Budl holding a bomb uses it.
class ActPutBomb : public Action {
public:
    enum State : std::int16_t { kThrowing = 0, kAim = 1, kSetDown = 2, kDrop = 3, kSearch = 4, kStart = 5 };
    explicit ActPutBomb(Budl* budl) : Action(budl, "putbomb") {}
    int init(Creature* arg) override;
    int exec() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;
    void procCollideMsg(Budl& owner, Msg& msg) override;
    // The nearest enemy, boss or standing gate within the search range (null without one).
    Creature* searchTarget();
    // The captain's bomb command: throw at a point, or drop the bomb here.
    void throwAt(const Vector3f& point);
    void drop();

    std::int16_t state = kStart;
    bool motionDone = false;
    bool captainBumped = false;
    float aimTimer = 0.0f;
    float backOff = 0.0f;
    Creature* target = nullptr;
    bool throwAtPoint = false;
    Vector3f throwPoint;

private:
    void startAim(Creature* found);
    void warnOthers();
    void holdPose();
    void throwBomb();
};

// A blue Budl wades to a drowning one, lifts it, carries it towards dry land and throws it ashore.
class ActRescue : public Action {
public:
    explicit ActRescue(Budl* budl) : Action(budl, "Rescue") {}
    int init(Creature* target) override;
    int exec() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;
    // Ticks a recovered target must stay out of danger before the rescue is given up.
    static int surviveLimit(int frameRateMode);

    Budl* target = nullptr;
    std::int16_t step = 0;
    std::int16_t survive = 0;
    Vector3f shore;
    bool keyCame = false;
    bool throwDone = false;
    bool turning = false;

private:
    void chooseShore();
};

// The mushroom Budl.
class ActKinoko : public Action {
public:
    enum State : std::int32_t { kFlock = 0, kChase = 1, kLeap = 2, kDrain = 3 };
    explicit ActKinoko(Budl* budl) : Action(budl, "kinoko") {}
    int init(Creature* source) override;
    int exec() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;
    void newWander();

    CreatureRef source;
    std::int32_t state = kFlock;
    float wanderTimer = 0.0f;
    Vector3f wanderDir{0.0f, 0.0f, 1.0f};

private:
    Navi* captain() const;
    int flock();
    int chase();
};
