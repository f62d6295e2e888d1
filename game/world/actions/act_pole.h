#pragma once
// The pole's two works: Budlets cling to its base and build it up to its full height, and once it
// stands full they walk to it, cling to its stalk, climb it and jump off when they get no higher.
#include <cstdint>

#include "game/world/actions/action.h"
#include "game/world/captains/odo_meter.h"
#include "src/sysBrisel/maths/vector3f.h"

class BoBaseItem;
class KusaItem;

class ActBoMake final : public Action {
public:
    static constexpr int kMode = 22;         // BOMAKE_MODE
    static constexpr int kClingMotion = 48;  // KUTTUKU
    static constexpr float kReach = 3.0f;    // clinging distance between the two centre spheres
    static constexpr float kBuildAmount = 1.0f;
    // A cling motion that sends no keys builds this often (a pole takes a few hundred steps).
    static constexpr float kKeylessBuild = 0.2f;

    explicit ActBoMake(Budl* budl) : Action(budl, "boMake") {}
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;

    // One build step on the base.
    void build();

    BoBaseItem* base = nullptr;
    bool keyed = false;  // the cling motion has sent its build key
    float keyless = 0.0f;
};

class ActBou final : public Action {
public:
    static constexpr int kMode = 23;  // BO_MODE
    static constexpr std::int16_t kReachTicks = 120;
    static constexpr float kWalkRatio = 0.5f;
    static constexpr float kLeaveSpeed = 150.0f;
    static constexpr std::uint32_t kClimbingFlag = 1u << 7;

    explicit ActBou(Budl* budl) : Action(budl, "Bou") {}
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override;
    void procCollideMsg(Budl& owner, Msg& msg) override;

    KusaItem* stalk = nullptr;
    std::int16_t climbing = 0;
    std::int16_t timer = kReachTicks;
    Vector3f climbDir;
    Vector3f lastPos;
    OdoMeter odometer;

private:
    void clearLook();
};
