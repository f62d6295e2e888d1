#pragma once
// Following the captain: the Budl holds one slot of its captain's formation plate and is steered
// into it every frame; it steps aside in front of the captain, closes up around a captain who
// stands still, idles there, trips now and then, and drops out when it falls too far behind.
#include <cstdint>

#include "game/world/actions/action.h"

class ActBoreSelect;
class CPlate;
class Navi;

class ActCrowd : public Action {
public:
    enum MoveMode : std::int16_t {
        kClosingUp = 0,
        kSettledBeside = 1,
        kInSlot = 2,
        kBraking = 3,
        kRunning = 4,
        kNone = 5
    };

    ActCrowd(Budl* budl, ActBoreSelect* bore) : Action(budl, "crowd"), bore(bore) {}

    int init(Creature* captain) override;
    int exec() override;
    void cleanup() override;
    bool resumable() override { return true; }
    void procCollideMsg(Budl& owner, Msg& msg) override;
    void procAnimMsg(Budl& owner, Msg& msg) override;
    // A talk reaches the idle acts while the Budl idles.
    void procHandOverMsg(Budl& owner, Msg& msg) override;
    void getInfo(char* buffer, int size) override;

    // The slot's place in the world: the plate's centre and the slot's turned offset.
    Vector3f slotPosition() const;
    bool settled() const { return settleState == 1; }

    std::int32_t slot = -1;
    std::int32_t stage = 0;  // the flower stage counted in the captain's party
    // The colour this Budl is counted under in the formation statistics; -1 not counted.
    std::int32_t countedColour = -1;
    CPlate* plate = nullptr;
    std::int16_t settleState = 0;
    std::int16_t moveMode = kNone;
    std::int16_t previousMoveMode = kNone;
    std::int16_t nearCounter = 0;
    bool released = false;
    bool stumbling = false;
    std::int32_t stumbleLoops = 0;
    float lagTimer = 0.0f;
    float walked = 0.0f;
    bool idling = false;
    bool wasIdling = false;
    bool waterStop = false;  // stopped at the water's edge
    ActBoreSelect* bore;

private:
    Navi* captain() const;
    void startBore();
    void settle();
    // Stops and turns to the captain; starts idling once the captain has stood still long enough.
    void holdAndWatch(float randomShare);
    void stepAside();
    // The first Budl to bring a bomb along in the party plays the bomb's scene once.
    void bringBombBack(Navi* navi);
    // Stops a Budl that may not enter water short of the water its captain stands in.
    bool stopAtWater(Navi* navi);
    int checkRange(float slotDistance);
};
