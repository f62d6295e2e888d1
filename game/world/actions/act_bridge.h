#pragma once
// Building a bridge and breaking a gate. The builder comes round to the bridge's unbuilt end,
// takes a place across the stage being built and reports its work to the bridge at each build
// key; the breaker walks to a gate and hammers at the spot where it touched the gate until the
// gate breaks, going back to its captain when the gate keeps refusing its hits.
#include <cstdint>

#include "game/world/actions/action.h"
#include "src/sysBrisel/maths/vector3f.h"

class Bridge;

// The time between two reports, in sixtieths of a second within a one-second beat: a second key
// in the same sixtieth reports nothing.
class WorkBeat {
public:
    void start() { elapsed = 0.0f; }
    void advance(float dt) { elapsed += dt; }
    int sixtieths() const { return int(elapsed * 60.0f) % 60; }

    float elapsed = 0.0f;
};

class ActBridge : public Action {
public:
    enum State : std::int16_t { kApproach = 0, kGo = 2, kWork = 4 };
    static constexpr int kBuildMotion = 48;  // "kuttuku"
    static constexpr float kApproachReach = 300.0f;
    static constexpr float kLineHalfWidth = 60.0f;
    static constexpr float kPlaceWidth = 150.0f;
    // Without build keys in the Budl's animation data a report is made this often.
    static constexpr float kKeylessReport = 0.5f;

    explicit ActBridge(Budl* budl) : Action(budl, "Bridge") {}
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;
    void dump() override;

    // Touching the bridge's front: the bridge's surface, its normal against the bridge's facing.
    bool touchingFront() const;

    Bridge* bridge = nullptr;
    std::int16_t state = kApproach;
    std::int16_t stage = -1;
    float offset = 0.0f;
    std::uint8_t waitStart = 0;
    WorkBeat sinceBuild;
    bool buildKey = false;
    std::int16_t lostContact = 0;
    bool motionDone = false;

private:
    int approach();
    int go();
    int work();
    void chooseStage();
    void startBuildMotion();
    void backToApproach();
};

class ActBreakWall : public Action {
public:
    enum State : std::int16_t { kGoing = 0, kHammering = 1 };
    static constexpr int kOnTopMotion = 19;  // "job2"
    static constexpr int kHammerMotion = 48;
    static constexpr float kStray = 5.0f;
    static constexpr float kKeylessHit = 0.5f;

    explicit ActBreakWall(Budl* budl) : Action(budl, "breakWall") {}
    int init(Creature* target) override;
    int exec() override;
    void procCollideMsg(Budl& owner, Msg& msg) override;
    void procAnimMsg(Budl& owner, Msg& msg) override;

    Creature* gate = nullptr;
    std::int16_t state = kGoing;
    Vector3f contactPoint;
    std::uint8_t delay = 0;
    WorkBeat sinceHit;
    bool hitKey = false;
    std::uint8_t misses = 0;
    std::uint8_t missLimit = 3;

private:
    void drawDelay();
    void startHammer();
};
