#pragma once
// Shooting at an enemy from a distance: keep between 100 and 220 away from it, face it and play the
// shooting motion.
#include <cstdint>

#include "game/world/actions/action.h"
#include "src/sysBrisel/world/creature_ref.h"

class Navi;

// Fighting the nearest enemy from a distance: walk into range, then shoot. Sent by a captain it
// moves on to the next nearest enemy until none is left within 500.
class ActShoot : public AndAction {
public:
    static constexpr float kEnemyRange = 500.0f;

    explicit ActShoot(Budl* budl) : AndAction(budl, "shoot") {}
    int init(Creature* arg) override;
    int exec() override;
    void cleanup() override;

    CreatureRef target;
    Navi* commander = nullptr;
    bool commanded = false;
};

class ActShootCreature : public Action {
public:
    enum Phase : std::int32_t {
        kStart = 0,
        kAiming = 1,
        kActionKey = 2,
        kAfterKey = 3,
        kKeepingDistance = 4,
        kShotDone = 5
    };
    static constexpr float kNearest = 100.0f;
    static constexpr float kFarthest = 220.0f;
    static constexpr float kKeepSeconds = 1.8f;

    explicit ActShootCreature(Budl* budl) : Action(budl, "shootCreature") {}
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override { target.reset(); }
    void procAnimMsg(Budl& owner, Msg& msg) override;

    CreatureRef target;
    std::int32_t phase = kStart;
    float timer = 0.0f;
};
