#pragma once
// The captain's end-of-day walk (captain state 25) and its own five steps: walking to the goal,
// looking round, whistling the Budlets home and waiting, or sitting when there are none.
#include <cstdint>

#include "game/world/captains/navi_state.h"
#include "src/sysBrisel/maths/vector3f.h"

struct Msg;

class NaviDemoSunsetState final : public NaviState {
public:
    enum DemoState : int { kGo = 0, kLook = 1, kWhistle = 2, kWait = 3, kSit = 4 };
    static constexpr int kTrail = 8;

    NaviDemoSunsetState();
    void init(Navi& navi) override;
    // The walk's step and its clock: at its end (or a button in its last 15 seconds) the game
    // flow's sunset-finished mark is set and the Budlets left are stored.
    void exec(Navi& navi) override;
    void cleanup(Navi& navi) override;
    void procAnimMsg(Navi& navi, Msg& msg) override;

    Navi* captain = nullptr;
    int demoState = kGo;
    Vector3f start;
    Vector3f goal;
    float distance = 0.0f;
    float remaining = 0.0f;
    bool tallyShown = false;
    bool tripped = false;
    int counter = 0;
    bool finished = false;
    bool stored = true;
    // The demo states entered since init, in order (the last slot keeps the latest).
    int trail[kTrail] = {};
    int trailLength = 0;

private:
    void enter(Navi& navi, int state);
    void execDemo(Navi& navi);
    void finish(Navi& navi);
};

// A new sunset state on the current heap.
NaviState* makeNaviDemoSunsetState();
