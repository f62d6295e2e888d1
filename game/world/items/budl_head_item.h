#pragma once
// The small item kinds of the field: the buried sprout a captain plucks (`BudlHeadItem`), the
// leaf seed that homes in on the nearest captain (`SeedItem`) and the rope segment hanging from a
// fulcrum or the rope above it (`RopeItem`). They live in the item pool: `ItemMgr::birth` gives
// the record of their object type this class.
#include <cstdint>

#include "game/world/items/game_effects.h"
#include "game/world/items/item_mgr.h"

class Navi;
namespace zen {
class particleGenerator;
}  // namespace zen

// What a buried sprout keeps of the Budlet it will become.
struct BuriedBudl {
    std::int32_t colour = 0;       // 0 blue, 1 red, 2 yellow
    std::int32_t flowerStage = 0;  // 0 leaf, 1 bud, 2 flower
    std::int32_t player = -1;      // its owner in two-captain play; -1 none
};

// The base times of the sprout's life in seconds (the Budl manager's parameters p49-p53); each
// phase lasts its base plus up to 2 s more.
struct BudlHeadTimings {
    float bury = 1.0f;
    float seed = 1.0f;
    float wait = 4.0f;
    float flowerWait = 4.0f;
    float withered = 1.0f;
};

class BudlHeadItem : public ItemCreature {
public:
    // The states of the sprout's item AI.
    enum State : std::int32_t {
        kFlying = 0,
        kLanded = 2,
        kBury = 3,
        kSeed = 4,
        kSprouting = 5,
        kWait = 6,
        kGrowing = 7,
        kGrown = 8,
        kGrowEffect = 9,
        kWithering = 10,
        kWithered = 11,
        kDead = 12,
        kUnused = 13,
        kBuryToSave = 14,
    };
    static constexpr int kObjectType = ItemMgr::kSprout;

    static inline BudlHeadTimings timings;

    explicit BudlHeadItem(CreatureProp* props) : ItemCreature(props) { objType = kObjectType; }

    // The sprout waits in the ground (state 6): counted in the field, its glow started. A colour
    // above 2 stops the game.
    void startAI(int mode) override;
    void update() override;
    void doAI() override;
    void refresh(Graphics& gfx) override;
    // Rings on the water while it stands in water (started once, stopped on leaving it and at its
    // removal).
    void startWaterEffect(int /*groundMaterial*/) override { startRipple(); }
    void finishWaterEffect(int /*groundMaterial*/) override { stopRipple(); }
    void startRipple();
    void stopRipple();
    // A sound key of its growth motions (`idx` the key's value): the growth sound on its own sound
    // context, or, without one, the world sound at its place.
    void onUserKey7(int idx) override { playGrowSound(idx); }
    void playGrowSound(int idx);
    // Back to the pool: no longer counted in the field, its glow and ripple gone.
    void doKill() override;
    float getMassFactor() const { return 50.0f; }
    float getBaseRadius() const { return 5.0f; }

    // Starts the glow again after the game core cleared every effect.
    void restartLight();
    // Every sprout of the item pool starts its glow again (every effect was killed at once).
    static void restartLights();
    // Where the glow sits for the flower stage, along the sprout's top joint from `joint`
    // (its position, the joint's x axis); the glow's size follows the joint's scale.
    static Vector3f lightOffset(int flowerStage);
    // The sprout model's frame: upright at its place, or, while it flies, its y axis against the
    // flight and its x axis across it.
    Matrix4f modelMatrix() const;

    // The Budlet the sprout holds.
    BuriedBudl buried() const { return BuriedBudl{colour, flowerStage, player}; }
    // The captain plucks the sprout: a Budl of its colour, flower stage and owner, led by the
    // captain, at the sprout's place; the sprout goes. The caller puts the Budl into its pluck
    // state. Null (the sprout stays) when no Budl can be born.
    Budl* pluck(Navi* captain);

    // The item AI: leaves the state (its exit action), enters `state` and runs its entry action.
    void transit(int state);
    // The sound on the Onion that emitted it, else the world sound at its place.
    void playSound(int onOnion, int atPosition);

    Vector3f lightPosition;
    float lightBaseSize = 1.0f;
    Matrix4f headMatrix{};  // the leaf, bud or flower's; the renderer keeps a pointer to it
    float timer = 0.0f;
    std::int32_t oneShot = 0;
    // Counted in the field's sprouts from its start until it leaves the pool.
    std::uint8_t counted = 0;
    zen::particleGenerator* light = nullptr;
    zen::particleGenerator* flyingEffect = nullptr;
    Vector3f flyingEffectPosition;
    RippleEffect ripple;

private:
    void stopLight();
};

// The sprout's state graph, from its flight to the withering and back to a buried leaf.
class BudlHeadAI : public StateWordAI {
public:
    BudlHeadAI();
    static BudlHeadAI& instance();
};

class SeedItem : public ItemCreature {
public:
    enum State : std::int32_t { kHoming = 0, kDead = 2, kWaiting = 3 };
    static constexpr int kObjectType = 2;  // "seed"

    // How it flies for its horizontal distance to the captain.
    struct Flight {
        float spinRate;
        float speed;
        float liftHeight;
    };
    static Flight flightAt(float distance);

    explicit SeedItem(CreatureProp* props) : ItemCreature(props) { objType = kObjectType; }

    void init(Vector3f& position) override;
    void startAI(int /*mode*/) override {}
    bool isVisible() override { return seedState != kDead; }
    bool acceptInteraction(Interaction& interaction) override;
    void update() override;
    void refresh(Graphics& gfx) override;
    void doKill() override;

    std::int32_t seedState = kWaiting;
};

// The point a rope hangs from: it only marks a place.
class Fulcrum final : public ItemCreature {
public:
    static constexpr int kObjectType = ItemMgr::kFulcrum;  // "fulcrum"
    explicit Fulcrum(CreatureProp* props) : ItemCreature(props) {}
};

class RopeItem : public ItemCreature {
public:
    static constexpr int kObjectType = ObjectKind::Rope;
    static constexpr float kLength = 50.0f;

    explicit RopeItem(CreatureProp* props) : ItemCreature(props) { objType = kObjectType; }

    void init(Vector3f& position) override;
    void startAI(int /*mode*/) override {}
    float getBaseRadius() const { return 5.0f; }
    void update() override;
    void doKill() override;
    // Hangs the rope from the creature (its upper end), 50 long; a rope above learns of this one.
    void attachTo(Creature& upper);
    // The rider takes hold of the rope at its place along it, holding `value`.
    void hang(Creature& rider, float value);

    // Its upper end is `link` (the fulcrum or the rope above).
    RopeItem* below = nullptr;
    float length = 0.0f;
    Vector3f direction;
    ItemCreature* owner = nullptr;  // the Onion that made it, or null
};
