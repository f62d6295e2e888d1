#pragma once
// The Budlet of a day and their manager, in the least form the game core needs until the
// creatures' own code lands: a pool of Budls the generators birth, free or in a captain's
// formation, counted in the state hash. Nothing moves them yet.
#include <cstdint>

#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

class Controller;
class MapMgr;
class Navi;

class Budl : public Creature {
public:
    explicit Budl(CreatureProp* props) : Creature(props) { objType = ObjectKind::Budl; }

    enum Mode : std::int32_t { kFree = 0, kFormation = 1 };

    void setColour(int newColour) { colour = newColour; }
    // A new Budl of the leader's: no mode, no leader yet.
    void resetForBirth(Navi* newLeader);
    // Roams freely, or follows the captain.
    void startFree(Navi* captain);
    // Joins the captain's formation: the top action becomes the formation action and the Budl takes
    // the captain's next free plate slot (-1 when the plate is full).
    void startFormation(Navi* captain);
    // Goes into the Onion (mode 11); the creatures' code walks it there.
    void startEnter(Creature* onion);
    void update() override {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override;

    std::int32_t colour = 0;  // 0 blue, 1 red, 2 yellow
    // What the day end reads and writes of a Budl (the creatures' state machine keeps them).
    std::int32_t stateId = 0;          // BudlStateId
    std::int32_t mode = kFree;         // BudlMode
    std::int32_t flowerStage = 0;      // 0 leaf, 1 bud, 2 flower
    std::uint8_t mushroomForm = 0;     // the mushroom model is current
    std::uint8_t lostAtNightfall = 0;  // left outside when the night came
    Creature* heldObject = nullptr;    // a carried bomb
    Creature* workTarget = nullptr;    // the object it works on (counted into)
    Navi* leader = nullptr;
    Navi* owner = nullptr;  // the captain it was born for
    // Versus play: the Budlet's player and whether it attacks the other player's rocket.
    std::int32_t player = 0;
    std::uint8_t rocketAttack = 0;
    // The top action's current child and, in formation, its plate slot (-1 none); the point the
    // formation follows and the creature the Budl is linked to (dropped when it joins a formation).
    static constexpr std::int32_t kNoAction = -1;
    static constexpr std::int32_t kFormationAction = 1;
    struct FormationSlot : SlotChangeListener {};
    std::int32_t topAction = kNoAction;
    FormationSlot formation;  // its slotIndex is the plate slot, kept when the plate compacts
    std::int32_t formationSlot() const { return formation.slotIndex; }
    // Gives the plate slot back (leaving the formation or the game).
    void releaseFormationSlot();
    Vector3f followPoint;
    Creature* link = nullptr;
    Creature* enterOnion = nullptr;  // the Onion it goes into
};

// The Budl state-machine ids the day end tests.
struct BudlStateId {
    enum : std::int32_t {
        kNormal = 0,
        kDying = 6,
        kDead = 7,
        kSwallowed = 8,
        kFired = 9,
        kBubble = 10,
        kWaterHanged = 13,
        kFlick = 22,
        kKinoko = 23,
        kDrown = 24,
        kLookAt = 26,
    };
};
// Budl modes: free, in formation, going into an Onion and the mode that follows it.
struct BudlMode {
    enum : std::int32_t { kFree = Budl::kFree, kFormation = Budl::kFormation, kIntoOnion = 11, kAfterOnion = 12 };
};

class BudlMgr : public MonoObjectMgr {
public:
    // The manager of the day for the first captain, with a pool of `count` Budls, all free.
    BudlMgr(Navi* leader, int count);
    ~BudlMgr() override;

    Creature* createObject() override;
    // A free Budl of the pool, or null when every entry is in use.
    Budl* birthBudl() { return static_cast<Budl*>(birth()); }

    // The Budlet component of the state hash; 0 without a Budl manager.
    static std::uint64_t stateHash();

    // A free Budl this near an Onion or the ship's goal point survives the night ('p60').
    static constexpr float kDefaultSafeRadius = 200.0f;

    CreatureProp budlProps;
    float safeRadius = kDefaultSafeRadius;
    Navi* leader = nullptr;
    Controller* controller = nullptr;
    MapMgr* mapManager = nullptr;
};

// The day's Budl manager; null while none exists.
extern BudlMgr* budlMgr;

// Visits every live Budl of the day's manager.
template <typename Visit>
void forEachBudl(Visit&& visit) {
    if (budlMgr == nullptr) return;
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
        if (auto* budl = static_cast<Budl*>(budlMgr->getObject(i))) visit(*budl);
    }
}
