#pragma once
// The bomb rock: lying, thrown, set with a burning fuse, exploding, drowning or dying. It explodes
// on landing, on hitting a creature that is not a Budlet, when its fuse runs out or when another
// explosion reaches it; the explosion hurts captains, Budlets, enemies, bosses, gates and items in
// its radius, each of them once.
//
// Its states are the shared bomb graph's; its chain flag is the AI's second variable (1: set off by
// another explosion, the lighter effect).
#include <cstdint>

#include "game/world/items/item_mgr.h"

class CollPart;

class BombItem final : public ItemCreature {
public:
    enum State : std::int32_t { kLying = 0, kThrown = 1, kSet = 2, kExploding = 3, kInWater = 4, kDying = 5 };
    // The user messages of its state graph.
    static constexpr int kUserSet = 0;      // lying -> set
    static constexpr int kUserExplode = 1;  // lying or set -> exploding

    // The bomb's tuning values (the Budlet manager's parameters).
    struct Parms {
        float fuse = 2.0f;            // p57 seconds
        float radius = 50.0f;         // p58
        float itemDamage = 200.0f;    // p59
        float groupDamage = 10.0f;    // p75: captains, Onions and gates
        float enemyDamage = 120.0f;   // p76: enemies and bosses
        float budletDamage = 765.0f;  // p77
    };
    static Parms& parms();

    static constexpr float kBaseRadius = 5.0f;

    explicit BombItem(CreatureProp* props) : ItemCreature(props) { objType = ObjectKind::Bomb; }

    void startAI(int mode) override;
    float getMobility() override { return 0.0f; }
    float getBoundingRadius() override { return kBaseRadius; }
    bool isVisible() override { return aliveState(); }
    bool isAlive() override { return aliveState(); }
    bool needShadow() override { return false; }
    // A bomb hit reaches a bomb by kind: one that is not going off yet is set off by it.
    bool acceptInteraction(Interaction& interaction) override;
    void collisionCallback(CollEvent& event) override;
    // A cut scene holds the bomb: it neither moves, burns nor draws.
    void update() override;
    void refresh(Graphics& gfx) override;
    // One step of the current state.
    void doAI() override;
    void dumpInfo() override;

    State state() const { return static_cast<State>(aiState); }
    void transit(State next);
    void receiveUser(int message);
    // Landed on the ground: a thrown bomb explodes where it lands (water too); a lying or set bomb
    // that reaches water drowns.
    void groundContact(bool water);
    // Set off by another explosion.
    void chainExplode();

    float timer = 0.0f;  // the fuse, then the water and dying times
    float fuseLength = 0.0f;

    // The explosion: every target in reach is hit once.
    void explode();

private:
    bool aliveState() const;
};

// The bomb's state graph: lying, thrown, set, exploding, drowning, dying.
class BombAI : public StateWordAI {
public:
    BombAI();
    static BombAI& instance();
};

// One explosion's reach: each target is tested once, by its group's distance and damage rules,
// and a target already reached is never hit again by the same explosion.
class BombBlast {
public:
    static constexpr int kMaxReached = 512;  // the day's creatures a blast can reach

    BombBlast(BombItem& bomb, const BombItem::Parms& parms);

    bool captain(Creature& navi);
    bool budlet(Creature& budl, bool pressed, bool flying);
    bool enemy(Creature& target);
    // Onions and gates.
    bool groupedItem(ItemCreature& item);
    bool item(ItemCreature& item);
    bool reached(const Creature& target) const;
    int reachedCount() const { return count_; }

    static bool isGrouped(int objType);

private:
    bool deliver(Creature& target, float damage, CollPart* part);
    float d(Creature& target);

    BombItem& bomb_;
    const BombItem::Parms& parms_;
    Creature* reached_[kMaxReached] = {};
    int count_ = 0;
};

// A bomb store that yellow Budlets take new bombs from: its maximum (-1 unlimited) and the bombs
// left, kept in the item's pair as the generator sets them; with a respawn time it refills one
// bomb at a time up to the maximum.
class BombGenItem final : public ItemCreature {
public:
    static constexpr int kObjectType = 13;  // "bomb gen"
    static constexpr std::int16_t kUnlimited = -1;

    explicit BombGenItem(CreatureProp* props) : ItemCreature(props) {
        objType = kObjectType;
        pair[0] = kUnlimited;
        pair[1] = 1;
    }

    std::int16_t maximum() const { return pair[0]; }
    std::int16_t& left() { return pair[1]; }
    bool stocked() const { return pair[0] == kUnlimited || pair[1] > 0; }
    bool isVisible() override { return stocked(); }
    bool isAtari() override { return stocked(); }
    bool isAlive() override { return stocked(); }
    bool needShadow() override { return false; }
    void update() override;

    float regenTimer = 0.0f;
};
