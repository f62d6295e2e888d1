#pragma once
// The Budl's state machine: one object of each of its 33 states, registered in a fixed order, and
// the state base every Budl state implements (its name, what it lets the Budl do, its dump).
#include <cstdint>

#include "game/world/budlet/state_machine.h"
#include "src/sysBrisel/maths/vector3f.h"

class Budl;
class Creature;
namespace zen {
class particleGenerator;
}

class BudlState : public AState<Budl> {
public:
    BudlState(int id, const char* name) : AState<Budl>(id), name(name) {}

    virtual void showEffects(Budl& /*budl*/) {}
    virtual void hideEffects(Budl& /*budl*/) {}
    void dump(Budl& budl);
    virtual void info(Budl& /*budl*/) {}
    virtual bool allowsLook() { return true; }
    virtual bool allowsContactWork() { return false; }
    virtual bool allowsWork() { return false; }

    const char* name;

protected:
    ~BudlState() = default;
};

class BudlStateMachine : public StateMachine<Budl> {
public:
    static constexpr int kLimit = 35;

    BudlStateMachine();
    void init(Budl& budl) override;
    void transit(Budl& budl, int id) override;
};

// The states whose fields the tests and other Budl code read.
class BudlFlickState : public BudlState {
public:
    BudlFlickState(int id, const char* name) : BudlState(id, name) {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void cleanup(Budl& budl) override;
    void procAnimMsg(Budl& budl, Msg& msg) override;
    void procBounceMsg(Budl& budl, Msg& msg) override;

    std::int16_t phase = 0;  // 0 flying, 1 falling over, 2 lying, 3 getting up
    float timer = 0.0f;
    float spin = 0.0f;
    float angle = 0.0f;
    float speed = 0.0f;
    bool flown = false;  // FLOWN: blown by the wind, leaves phase 0 on touching the ground

protected:
    void getUpOrLie(Budl& budl);
};

// Blown away by the wind: a flick that leaves its flight on touching the ground.
class BudlFlownState final : public BudlFlickState {
public:
    BudlFlownState() : BudlFlickState(25, "FLOWN") { flown = true; }
};

class BudlCliffState : public BudlState {
public:
    BudlCliffState() : BudlState(16, "CLIFF") {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void procAnimMsg(Budl& budl, Msg& msg) override;

    // The edge plane of the triangle the Budl faces: plane 2, else the higher of planes 1 and 0
    // whose facing value is above -1, else the plane it faces most (never -1).
    static int chooseEdgePlane(const struct CollTriangle& triangle, float sinFacing, float cosFacing);

    std::uint32_t phase = 0;  // 0 teetering, 1 about to fall, 2 hanging, 3 falling off
    std::uint32_t count = 0;
    std::uint8_t moving = 0;
    float startFacing = 0.0f;
};

class BudlPressedState : public BudlState {
public:
    BudlPressedState() : BudlState(33, "PRESSED") {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void procCollideMsg(Budl& budl, Msg& msg) override;
    bool allowsLook() override { return false; }

    float pressDelay = 0.0f;
    std::uint8_t pressed = 0;
};

class BudlRunAboutState : public BudlState {
public:
    BudlRunAboutState(int id, const char* name) : BudlState(id, name) {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void cleanup(Budl& budl) override;

    float timer = 0.0f;
    float turnTimer = 0.0f;
    float direction = 0.0f;
    float speedFactor = 1.0f;
};

// Burning, and trapped in a bubble: the same run about until the time runs out.
class BudlFiredState final : public BudlRunAboutState {
public:
    BudlFiredState() : BudlRunAboutState(9, "FIRED") {}
};
class BudlBubbleState final : public BudlRunAboutState {
public:
    BudlBubbleState() : BudlRunAboutState(10, "BUBBLE") {}
};

// Pushing a wall beside the captain.
class BudlPushState : public BudlState {
public:
    BudlPushState() : BudlState(20, "PUSH") {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void procAnimMsg(Budl& budl, Msg& msg) override;
    void procOffWallMsg(Budl& budl, Msg& msg) override;
    void cleanup(Budl& budl) override;
    void resume(Budl& budl) override;

    bool done = false;  // the push motion has been told to end
};

class BudlDrownState : public BudlState {
public:
    BudlDrownState() : BudlState(24, "DROWN") {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void procAnimMsg(Budl& budl, Msg& msg) override;

    // One step of the swim towards `wanted`: the velocity moves by at most 30 units per second
    // squared; a velocity already at the wanted one stays (never a division by a zero length).
    static Vector3f swimStep(const Vector3f& velocity, const Vector3f& wanted, float dt);

    std::int16_t phase = 0;  // 0 splashing in, 1 drowning, 2 sinking
    std::int16_t loops = 0;
    std::int16_t dryTicks = 0;
    Vector3f swimVel;
    std::uint8_t whistled = 0;
};

// Growing into a flower after drinking.
class BudlGrowupState : public BudlState {
public:
    BudlGrowupState() : BudlState(19, "GROWUP") {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void procAnimMsg(Budl& budl, Msg& msg) override;
    bool allowsLook() override { return false; }
    // The captain's formation counts by flower stage as a follower grows from `before` into a
    // flower: the flower count up, the count of the stage it left down, never below zero.
    static void countGrowth(std::int32_t (&stages)[3], int before);
};

// Running to the captain's hand while it waits to throw.
class BudlGoHangState : public BudlState {
public:
    BudlGoHangState() : BudlState(11, "GOHANG") {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
};

// Held in the captain's hand (or, WATER_HANGED, carried out of water).
class BudlHangedState : public BudlState {
public:
    BudlHangedState(int id, const char* name, bool water) : BudlState(id, name), water(water) {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void cleanup(Budl& budl) override;
    void procAnimMsg(Budl& budl, Msg& msg) override;

    bool water;
};

class BudlWaterHangedState final : public BudlHangedState {
public:
    BudlWaterHangedState() : BudlHangedState(13, "WATER_HANGED", true) {}
};

// Thrown through the air: a flower glides from the top of its arc; landing or a hit decides the
// next job.
class BudlFlyingState : public BudlState {
public:
    BudlFlyingState() : BudlState(14, "FLYING") {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void cleanup(Budl& budl) override;
    void procBounceMsg(Budl& budl, Msg& msg) override;
    void procCollideMsg(Budl& budl, Msg& msg) override;
    void showEffects(Budl& budl) override;
    void hideEffects(Budl& budl) override;

    // Ticks on the ground after which a flight is ended: a third of a second at the frame rate.
    static int groundTickLimit(int frameRateMode);
    // The trail's particle effect: draw-only, bound to the Budl.
    static constexpr int kTrailEffect = 49;

    // The flight trail follows trailPos; a generator the effect system took back (its end, or
    // every effect killed at once) is forgotten, never touched.
    Vector3f trailPos{};
    zen::particleGenerator* trailEffect = nullptr;
    std::uint8_t gliding = 0;
    std::uint8_t bounced = 0;
    float glideTime = 0.0f;
    std::int32_t groundTicks = 0;

private:
    void land(Budl& budl);
    void bounce(Budl& budl, Creature& other);
    // The trail when it is still this Budl's, else null (and forgotten).
    zen::particleGenerator* ownTrail(const Budl& budl);
};

// Being pulled out of the ground by a captain.
class BudlNukareState : public BudlState {
public:
    BudlNukareState() : BudlState(3, "NUKARE") {}
    void init(Budl& budl) override;
    // The pause is allowed again; the first Budl of a colour plays its scene.
    void cleanup(Budl& budl) override;
    void procAnimMsg(Budl& budl, Msg& msg) override;
    bool allowsLook() override { return false; }
};

// Popping out of the ground by itself.
class BudlAutoNukiState : public BudlState {
public:
    BudlAutoNukiState() : BudlState(5, "AUTONUKI") {}
    void init(Budl& budl) override;
    // The first yellow or blue Budl out of a sprout plays its colour's scene.
    void cleanup(Budl& budl) override;
    void exec(Budl& budl) override;
    void procAnimMsg(Budl& budl, Msg& msg) override;
    bool allowsLook() override { return false; }

    std::uint8_t effectsPending = 0;  // the soil is thrown up on the next tick
};

// A Budl turning into a sprout: it lives one tick.
class BudlBuryState : public BudlState {
public:
    BudlBuryState() : BudlState(2, "BURY") {}
    void exec(Budl& budl) override;
};

// Held in the pulled-up pose, waiting to be plucked.
class BudlNukareWaitState : public BudlState {
public:
    BudlNukareWaitState() : BudlState(4, "NUKARE_WAIT") {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    bool allowsLook() override { return false; }
};

// Shrinking back into a sprout.
class BudlGrowState : public BudlState {
public:
    BudlGrowState() : BudlState(1, "GROW") {}
    void init(Budl& budl) override;
    void procAnimMsg(Budl& budl, Msg& msg) override;
    bool allowsLook() override { return false; }
};

// Drinking from a water item; a Budl that drank grows its flower next.
class BudlAbsorbState : public BudlState {
public:
    BudlAbsorbState() : BudlState(28, "ABSORB") {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void procAnimMsg(Budl& budl, Msg& msg) override;

    std::int16_t phase = 0;  // 0 before drinking, 1 drinking, 2 the water is gone
    std::uint8_t drank = 0;
    Creature* item = nullptr;
};

// Jumping out of an Onion and rolling into the ground as a sprout.
class BudlEmitState : public BudlState {
public:
    BudlEmitState() : BudlState(15, "EMIT") {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void cleanup(Budl& budl) override;
    void procBounceMsg(Budl& budl, Msg& msg) override;
    void procAnimMsg(Budl& budl, Msg& msg) override;

    std::uint8_t airborne = 0;
};

// Shot ahead of the captain, rolling until it meets an enemy, a wall or has gone far enough.
class BudlBulletState : public BudlState {
public:
    BudlBulletState() : BudlState(27, "BULLET") {}
    void init(Budl& budl) override;
    void exec(Budl& budl) override;
    void procWallMsg(Budl& budl, Msg& msg) override;

    float distance = 0.0f;

private:
    static void rejoin(Budl& budl);
};
