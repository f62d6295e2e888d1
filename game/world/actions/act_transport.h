#pragma once
// Carrying a pellet home: the Budl walks to a free carrier slot, grabs it and strains until enough
// Budlets hold the pellet; then the first of the carriers (the leader) chooses the goal Onion or
// the ship, plans a way-point route and steers the pellet along it, at a speed that grows with the
// carriers' number and flower stages, while the others hold on.
#include <cstdint>

#include "game/world/actions/action.h"
#include "game/world/captains/odo_meter.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/world/creature_ref.h"

class Pellet;
struct WayPoint;

class ActTransport : public Action {
public:
    enum SubState : std::int16_t { kGo = 0, kLift = 2, kMove = 3, kGuru = 4, kGoal = 5, kPut = 6, kJump = 7 };
    enum RouteMode : std::int32_t { kTube = 0, kVert = 1, kOther = 2 };
    // Emotions at the end: a plain end, a pellet delivered to an Onion, no pellet, a ship part.
    static constexpr std::uint8_t kEmotionEnd = 1, kEmotionOnion = 4, kEmotionNoPellet = 7, kEmotionShip = 9;
    // The stand-ins for animation keys a motion may not carry: a lift loop or a put-down that
    // reported no key for this long counts as having reached it.
    static constexpr float kKeyWaitSeconds = 1.0f;

    explicit ActTransport(Budl* budl) : Action(budl, "Transport") {}
    int init(Creature* arg) override;
    int exec() override;
    void cleanup() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;
    void getInfo(char* buffer, int size) override;
    // The leader's route on the debug display: a cross over it, the current curve segment and
    // its control points while moving, the goal's suck point, and two lines of text.
    void draw(Graphics& gfx) override;

    // The lift check and route set-up (every frame of LIFT, and to plan anew): 3 once carrying
    // starts, else 0.
    int crInit();
    // Chooses the goal (the majority colour's Onion for the Budl's player, or the ship for a ship
    // part); false when the stage has none (the carrying then ends).
    bool chooseGoal(Pellet& pellet);
    Vector3f getRoutePoint(int i);
    float routeWidth(int i);
    bool isWayPointOn(int i);
    // The way point of route item i, or null outside the route.
    const WayPoint* routeWayPoint(int i);
    bool canCrossWater();
    bool isLeader();
    // The speed the carriers give the pellet now.
    float carrySpeed();
    Pellet* pellet() const;

    // The goal's side of the delivery: where it sucks the pellet in, how near counts, its way point
    // (an Onion or ship without one takes the way point nearest to it; -1 when there is none).
    static Vector3f suckPoint(Creature& goal);
    static float suckRadius(Creature& goal);
    static int goalWayPointOf(Creature& goal);

    CreatureRef target;
    std::int16_t subState = kGo;
    OdoMeter odometer;
    Vector3f lastPelletPosition;
    Vector3f moveVelocity;
    std::uint16_t routeCount = 0;
    std::uint8_t jumpFrames = 0;
    std::uint16_t approachFrames = 0;
    std::int32_t routeIndex = -1;
    Vector3f controlPoints[4];
    Vector3f startPosition;
    std::int32_t routeMode = kOther;
    std::int32_t slot = -1;
    std::int32_t heldSlot = -1;  // the slot its stick took; freed at the end unless a carrier holds it
    Vector3f stopPosition;
    std::uint8_t putDone = 0;
    std::uint8_t liftKeyReached = 0;
    std::uint8_t keyThisLoop = 0;
    float keyWait = 0.0f;
    std::int32_t liftLoops = 0;
    float timer = 0.0f;
    std::int32_t checkIndex = -1;
    std::int32_t goalWayPoint = -1;
    Creature* goal = nullptr;
    std::uint8_t routeValid = 0;
    Vector3f stuckPosition;
    float stuckTime = 0.0f;
    std::uint8_t stuckTracking = 0;
    std::uint8_t circledOnce = 0;
    // What the last moving frame measured, for the debug display.
    float segmentT = 0.0f;
    float segmentDistance = 0.0f;
    float segmentWidth = 0.0f;

private:
    int go();
    int jump();
    int move();
    int guru();
    int goalApproach();
    int put();
    // Sticks into the slot and starts lifting; false (nothing started) when the slot was refused.
    bool grab(const Vector3f& d);
    void rechoose(bool failOnSame, int& status);
    void toPut();
    void release();
    void advance(Vector3f& direction);
    Vector3f slotPoint();
    const char* subStateName() const;
    const char* routeModeName() const;
};
