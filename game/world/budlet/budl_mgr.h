#pragma once
// The Budlet of a day and their manager: a pool of drawable Budls built with their animators and
// state machines, the Budl parameters, the colour and head models, the limited birth and the
// per-player counts.
#include <cstdint>

#include "game/world/budlet/budl_prop.h"
#include "game/world/budlet/view_budl.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/world/object_mgr.h"

class AnimMgr;
class Controller;
class MapMgr;
class Navi;
class Shape;

// One colour model: its shape and the lower and upper bodies' animation contexts.
struct BudlModelSet {
    Shape* shape = nullptr;
    AnimContext contexts[2];
};

class BudlMgr : public MonoObjectMgr {
public:
    // The manager of the day for the first captain, with a pool of `count` Budls, all free.
    BudlMgr(Navi* leader, int count);
    ~BudlMgr() override;

    Creature* createObject() override;
    // A free Budl of the pool, or null when every entry is in use or the Budlets in play (and in
    // the Onions) reach the creature limit; a pluck may still take the last one.
    Creature* birth() override;
    Budl* birthBudl() { return static_cast<Budl*>(birth()); }
    // The Budlets the limit counts: those in play and those kept in the Onions, less one an Onion
    // is releasing.
    static int countInPlay();
    // Raised around a birth by the plucking code (the limit may be reached) and by an Onion that
    // releases a Budl it still counts.
    static inline bool plucking = false;
    static inline bool onionReleasing = false;
    // The living Budls of the player, the player's buried sprouts and what its Onions hold.
    int countForPlayer(int player);

    // The Budlet component of the state hash: each Budl's colour, flower stage, creature block,
    // health and state id (the missing marker without a state); 0 without a captain or a Budl
    // manager.
    static std::uint64_t stateHash();

    // The four colour model sets (blue, red, yellow, mushroom), shared by every Budl of the game.
    static constexpr int kModelSets = 4;
    // Each Budl tracks its six nearest creatures for collision and work.
    static constexpr int kSearchEntries = 6;
    static inline Shape* modelShapes[kModelSets] = {};
    static inline BudlModelSet modelSets[kModelSets] = {};
    // The head models by flower stage (leaf, bud, flower).
    static inline Shape* headShapes[3] = {};
    static const BaniMotionTable* motionTable();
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

    // The update and refresh flags the Budlets' code reads (free 1, formation 2, master 4, near the
    // ship only 8); a cut scene's end sets the bits of kResumeFlags.
    static constexpr std::uint32_t kResumeFlags = 0x70007;
    static constexpr std::uint32_t kNearShipOnly = 0x8;
    std::uint32_t updateFlags = kResumeFlags;

    BudlProp budlProps;
    std::int32_t killed = 0;  // Budls removed from play
    float safeRadius = kDefaultSafeRadius;
    Navi* leader = nullptr;
    Controller* controller = nullptr;
    MapMgr* mapManager = nullptr;
};

// The day's Budl manager; null while none exists.
extern BudlMgr* budlMgr;

// Visits every live Budl of the day's manager: the pool's own walk, the same Budls in the same
// order as its Traversable steps without their calls (the Budls' searches walk it often).
template <typename Visit>
void forEachBudl(Visit&& visit) {
    if (budlMgr == nullptr) return;
    budlMgr->forEachLive([&](Creature& budl) { visit(static_cast<Budl&>(budl)); });
}
