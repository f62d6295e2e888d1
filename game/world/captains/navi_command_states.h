#pragma once
// The captain's throwing and plucking states: grabbing and holding a Budl, the throw itself, the
// walk to a sprout and the pull.
#include <cstdint>

#include "game/world/captains/navi_state.h"
#include "src/sysBrisel/maths/vector3f.h"

class Budl;

// Chooses a follower (by the colour wheel, then by distance), calls it over when it is out of
// reach and holds it while the throw key is held.
class NaviThrowWaitState final : public NaviState {
public:
    static constexpr float kCallTime = 3.0f;  // seconds the called Budl has to arrive
    static constexpr float kFormationTime = 0.1f;
    static constexpr int kMaxCharge = 3;

    NaviThrowWaitState() : NaviState(NaviStateId::kThrowWait) {}
    void init(Navi& navi) override;
    void exec(Navi& navi) override;
    void cleanup(Navi& /*navi*/) override {}
    void resume(Navi& navi) override { cleanup(navi); }
    void restart(Navi& navi) override { transit(navi, NaviStateId::kWalk); }
    void procAnimMsg(Navi& navi, Msg& msg) override;

    // The follower to grab: the wheel's choice within 200, else the nearest within 80 (a Budl in
    // front scores 10 more); null when none.
    static Budl* choose(Navi& navi, float& score);

    Budl* grabbed = nullptr;
    Budl* called = nullptr;
    std::int32_t charge = 0;
    bool inHand = false;
    float callTimer = 0.0f;
    float formationTimer = 0.0f;

private:
    void grab(Navi& navi, Budl& budl);
    void cancel(Navi& navi);
    void lift(Budl& budl);
};

// The throw: on the motion's release key the Budl leaves the hand towards the cursor.
class NaviThrowState final : public NaviState {
public:
    static constexpr float kLaunchHeight = 10.0f;

    NaviThrowState() : NaviState(NaviStateId::kThrow) {}
    void init(Navi& navi) override;
    void exec(Navi& navi) override;
    void cleanup(Navi& /*navi*/) override {}
    void procAnimMsg(Navi& navi, Msg& msg) override;

    // Puts the Budl on its arc from the captain towards the cursor.
    static void launch(Navi& navi, Budl& budl);

    Budl* thrown = nullptr;
    bool released = false;
    bool throwAgain = false;

private:
    void release(Navi& navi);
};

// The walk to the standing point in front of the sprout; on arrival the Budl is made.
class NaviNukuAdjustState final : public NaviState {
public:
    NaviNukuAdjustState() : NaviState(NaviStateId::kNukuAdjust) {}
    void init(Navi& navi) override;
    void exec(Navi& navi) override;
    void cleanup(Navi& navi) override;
    void resume(Navi& navi) override { cleanup(navi); }
    void restart(Navi& navi) override { transit(navi, NaviStateId::kWalk); }

    float direction = 0.0f;
    Vector3f standingPoint;
    std::uint8_t arrived = 0;  // the Budl was made (set for the state's last tick)
};

// The pull: the pulling motion plays until the Budl is out; a pluck key pressed meanwhile chains
// the next sprout.
class NaviNukuState final : public NaviState {
public:
    NaviNukuState() : NaviState(NaviStateId::kNuku) {}
    void init(Navi& navi) override;
    void exec(Navi& navi) override;
    void cleanup(Navi& navi) override;
    void procAnimMsg(Navi& navi, Msg& msg) override;
    bool invincible() override { return true; }

    std::int16_t pullsLeft = 0;
    bool done = false;
    bool releasedOnce = false;
    bool mashed = false;
    bool pulled = false;
};
