#pragma once
// The boss classes. Each kind applies its received damage in its update, runs its behaviour
// (the AI step of the creature update), decides when to die, drops its treasure and returns to
// its pool.
#include <cstdint>

#include "game/enemies/boss.h"

// The common frame of the kinds: damage, death, then the creature update whose AI step is the
// kind's behaviour.
class BossKind : public Boss {
public:
    using Boss::Boss;

    void update() override;
    void doAI() override { behave(); }
    bool isAppeared() override { return alive != 0; }

    virtual void behave() {}
    // The start of its death; by default it drops its treasure and leaves.
    virtual void die();

    float dropUpwardSpeed = 0.0f;
    std::uint8_t dropsItem = 1;
};

// The walking bosses: they wander around their home, go for a captain in reach, shake off the
// Budlet stuck on them when hit enough, and give up a target outside their territory.
class BossWalker : public BossKind {
public:
    enum State : std::int32_t { kWander = 0, kChase = 1, kShake = 2 };

    BossWalker(BossKindProp* props, float bodySize, float walkSpeed, float turnRate);
    void initKind(BirthInfo& placement) override;
    void behave() override;

    float bodySize;
    float walkSpeed;
    float turnRate;
};

class Spider final : public BossWalker {
public:
    explicit Spider(BossKindProp* props);
};

class Snake final : public BossWalker {
public:
    explicit Snake(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
    std::uint8_t riseNearTarget = 1;
};

class King final : public BossWalker {
public:
    explicit King(BossKindProp* props);
    // The loops of a gulp or a choke for n Budlet (or bombs): `first` at lo or fewer, `last` at hi
    // or more, between them the quadratic through first, middle and last, rounded and kept
    // within first..last.
    static int loops(int n, int lo, int hi, int first, int middle, int last);
};

class Kogane final : public BossWalker {
public:
    explicit Kogane(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
    void behave() override;
    enum DropType : std::int32_t { kNoDrop = -1, kSmallPellet = 0, kBigPellet = 1, kWater = 2 };
    // A hit on a part of its own: it counts, and the next frame drops for it.
    bool attackOtherPart() override;
    // The drop of the n-th hit (from 1): a small pellet, water, water, a bigger pellet in turn,
    // nothing after the eighth.
    static int dropTypeOfHit(int hits);
    // The drop of the next hit: a small pellet, water twice, a bigger pellet, in turn, eight
    // drops at most.
    void dropForHit();

    std::int32_t droppedPellets = 0;
    std::int32_t hitsAtLastDrop = 0;
    float spareStay = 0.0f;  // seconds it stays out
    float pauseTime = 0.0f;
};

// The King's back: only a body over which the King is drawn.
class KingBack final : public BossKind {
public:
    explicit KingBack(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
};

class Slime;

// The slime's nucleus and core: they ride with their slime.
class Nucleus final : public BossKind {
public:
    explicit Nucleus(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
    // Hands its damage on to the slime; its own life falls only with the slime's death.
    void update() override;
    void behave() override;
    void die() override;
    Slime* owner = nullptr;
    std::uint8_t isCore = 0;
};

class Slime final : public BossKind {
public:
    explicit Slime(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
    void behave() override;
    void die() override;
    // The damage of the snap of a core hit that starts with the nucleus and the core that far
    // apart, and its strength class: beyond s60 class 2 at s62 a unit, beyond s61 class 1 at s63,
    // else class 0 at s64.
    float snapDamage(float distance, int& hitClass) const;

    Nucleus* nucleus = nullptr;
    Nucleus* core = nullptr;
};

class Pom final : public BossKind {
public:
    enum State : std::int32_t { kClosed = 0, kOpen = 1 };
    explicit Pom(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
    void behave() override;
    std::int32_t colour = 0;
};

// The geyser: plugged until hit open, then it throws a captain standing on it.
class Mizu final : public BossKind {
public:
    enum State : std::int32_t { kPlugged = 0, kOpen = 1, kLaunched = 2 };
    static constexpr float kRestSeconds = 4.0f;
    static constexpr float kSoundSeconds = 3.0f;

    explicit Mizu(BossKindProp* props);
    void update() override;
    bool isVisible() override { return shown != 0; }
    bool isAppeared() override { return false; }
    bool attackOtherPart() override { return true; }
    void behave() override;
    void checkStanding();
    void goOpen();
    void goLaunch();
    // The captains a launch throws, at most `most`: the one captain wherever it is, or every
    // captain within 80 units.
    int captainsToLaunch(Creature** out, int most);
    // The start of a birth of generator kind 8 (plugged) or 9 (open).
    void start(bool open);

    std::uint8_t launching = 0;
    std::uint8_t shown = 0;
};
