#pragma once
// The Budlet of a day and their manager, in the least form the game core needs until the
// creatures' own code lands: a pool of Budls the generators birth, free or in a captain's
// formation, counted in the state hash. Nothing moves them yet.
#include <cstdint>

#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

class AnimMgr;
class Controller;
class MapMgr;
class Navi;
class Shape;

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
    // Goes into the Onion its leader designates (the captain's entering target): the top action
    // becomes the entering action, linked to that Onion, and the Budl leaves any formation.
    void startEnter(Navi* captain);
    // Health above 0 and not dying or dead.
    bool isAlive() override;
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
    static constexpr std::int32_t kEnterAction = 17;
    struct FormationSlot : SlotChangeListener {};
    std::int32_t topAction = kNoAction;
    FormationSlot formation;  // its slotIndex is the plate slot, kept when the plate compacts
    std::int32_t formationSlot() const { return formation.slotIndex; }
    // Gives the plate slot back (leaving the formation or the game).
    void releaseFormationSlot();
    Vector3f followPoint;
    Creature* link = nullptr;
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
    // The living Budls of the player and the player's buried sprouts.
    int countForPlayer(int player);

    // The Budlet component of the state hash: each Budl's colour, flower stage, creature block,
    // health and state id; 0 without a captain or a Budl manager.
    static std::uint64_t stateHash();

    // The four colour model sets (blue, red, yellow, mushroom), shared by every Budl of the game.
    static constexpr int kModelSets = 4;
    static inline Shape* modelShapes[kModelSets] = {};
    static inline AnimMgr* animMgr = nullptr;       // the one animation list the sets share
    static inline bool colourModelsPending = true;  // from the program's start
    // Empties the table and marks the sets as to be loaded (a day's heap took the old ones).
    static void clearModelSets();
    // Loads the model sets while they are pending (the pool's first creation does): each colour's model, and on the
    // blue one the animation list, registered with the game's parameter nodes as "budlAnimMgr". A model file the data
    // lacks is logged and its set stays empty.
    static void loadShapes();

    // A free Budl this near an Onion or the ship's goal point survives the night ('p60').
    static constexpr float kDefaultSafeRadius = 200.0f;

    // The update and refresh flags the Budlets' code reads (free 1, formation 2, work 4, 8); a cut
    // scene's end sets the bits of kResumeFlags.
    static constexpr std::uint32_t kResumeFlags = 0x70007;
    std::uint32_t updateFlags = kResumeFlags;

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
