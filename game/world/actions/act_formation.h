#pragma once
// Standing in a formation another creature keeps: the Budl walks to the formation's entry point,
// takes a point ordered by its priority (lower values nearer the front) and waits there.
#include <cstdint>

#include "game/world/actions/action.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/world/creature_ref.h"

class ActFormation;

// The points a creature offers: each has a local offset and, while taken, an owner and the action
// standing there. Taken points are always the first ones, kept in priority order.
class CreatureFormation {
public:
    static constexpr int kMaxPoints = 32;

    struct Point {
        Vector3f offset;
        CreatureRef owner;
        ActFormation* client = nullptr;
    };

    explicit CreatureFormation(Creature* holder);
    ~CreatureFormation();
    CreatureFormation(const CreatureFormation&) = delete;
    CreatureFormation& operator=(const CreatureFormation&) = delete;

    // The formation the creature keeps, or null.
    static CreatureFormation* of(const Creature* creature);

    Vector3f entryPoint() const;
    Vector3f pointPosition(int index) const;
    // Puts the client at its priority's place (moving the ones with greater values back by one
    // point); the point's index, or -1 when every usable point is taken.
    int take(ActFormation& client, Creature& owner, int priority);
    // Gives the client's point back: the ones behind it move one point forward.
    void release(ActFormation& client);

    Creature* holder;
    Vector3f centre;
    float angle = 0.0f;
    float radius = 0.0f;
    Point points[kMaxPoints];
    std::int32_t usable = 0;
    std::int32_t numClients = 0;

private:
    CreatureFormation* next = nullptr;
};

class ActFormation : public Action {
public:
    explicit ActFormation(Budl* budl) : Action(budl, "formation") {}

    int init(Creature* target) override;
    int exec() override;
    void cleanup() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;

    CreatureFormation* formation = nullptr;
    CreatureRef target;
    std::int32_t point = -1;  // its point in the formation, -1 while searching
    bool searching = false;
    bool pickUp = false;  // the behaviour tree may send it to pick up water on the way
    float distance = 0.0f;
    bool idling = false;
    bool waitStarted = false;
    float idleTimer = 0.0f;
    std::int16_t trip = 0;  // 0 none, 1 ending the motions, 2 tumbling
    float tripTimer = 0.0f;

private:
    void arrive();
    // Logs every other client standing on the point just taken: the formation is broken then.
    void reportSharedPoint() const;
};
