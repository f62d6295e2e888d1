#pragma once
// What the cut scenes reach of the world: the world events of a scene (kind-1 keys addressed to the
// captains, the ship, an Onion or the game), the skipping mark under which a skip replays them,
// the skip's creature step, and the ship's cut-scene side (its jets).
#include <cstdint>

#include "game/world/items/goal_item.h"
#include "game/world/items/ufo_item.h"

class Creature;
class Graphics;
class ItemCreature;
class Navi;
class Pellet;
struct Matrix4f;

class ItemDemoHandler {
public:
    static constexpr int kCaptainsTarget = 0;
    static constexpr int kShipTarget = 1;
    static constexpr int kFirstOnionTarget = 2;  // targets 2-4 are the Onions of colour 0-2
    static constexpr int kOnionTargets = 3;
    static constexpr int kGameTarget = 5;
    static constexpr int kBootedShift = 3;  // an Onion's boot flag: bit colour + 3 of the Onion flags

    // A world event of a scene (also while a skip replays the skipped ones): it moves the Onions
    // and the ship through take-off, landing and boot, emits sprouts, sets the clock or calls
    // every Budlet home. Events for actors that do not exist do nothing.
    void event(int target, int action);
    // Every living Budlet goes into the Onion of its colour (one without an Onion stays); answers
    // how many went in.
    static int storeLivingBudls();
    // After a skip's replayed events: the movie's creature, an Onion waiting to take off, takes off.
    void creatureStep(Creature* creature);
    // The first-encounter scenes of a walking captain: an Onion, a waiting sprout or a ship part
    // near it plays its demo flag once (or the sprout arms the timed one). True when one started
    // or was armed: the captain's state then stops its own work for the step.
    static bool checkDemoTriggers(Navi& navi);
    // The ship part whose first-encounter scene played last (its place in the ship-part table).
    static inline std::int32_t demoPartIndex = -1;

    std::uint8_t skipping = 0;  // set while a skip replays the skipped events
    std::int32_t lastTarget = -1;
    std::int32_t lastAction = -1;
    ItemCreature* lastOnion = nullptr;
};

// The one handler of the game.
ItemDemoHandler& itemDemoHandler();
