#pragma once
// Interactions: short-lived messages one creature builds on its stack and hands to another's
// `Creature::acceptInteraction`, which answers whether it was accepted. A target asks
// `receiveAny` first and, only when that is true, its own class's receiver.
//
// Each kind has one receiver per target class; a receiver a kind does not override accepts and
// does nothing. Targets that live outside the world library (enemies, bosses) react in their own
// `acceptInteraction` by the interaction's `kind`, so this header needs nothing of theirs.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"

class CollPart;
class Creature;

class Interaction {
public:
    // The 25 kinds, for targets that react by kind.
    enum Kind : std::int32_t {
        Attack,
        Bikkuri,
        Bomb,
        Break,
        Bubble,
        Build,
        Bury,
        Fire,
        Flick,
        Flute,
        Geyzer,
        Grab,
        HitEffect,
        Kill,
        Press,
        Pullout,
        Push,
        Release,
        Spore,
        Suck,
        Swallow,
        Talk,
        ThrowAway,
        Warn,
        Wind,
    };

    Interaction(Kind kind, Creature* sender) : kind(kind), sender(sender) {}
    Interaction(const Interaction&) = delete;
    Interaction& operator=(const Interaction&) = delete;

    // The common receiver and the captain's, under the names the captain calls them by.
    bool applyToAny(Creature& target) { return receiveAny(target); }
    bool applyToNavi(Creature& target) { return receiveNavi(target); }

    virtual bool receiveAny(Creature& /*target*/) { return true; }
    virtual bool receiveBudl(Creature& /*target*/) { return true; }
    virtual bool receiveTeki(Creature& /*target*/) { return true; }
    virtual bool receiveNavi(Creature& /*target*/) { return true; }
    virtual bool receiveBoss(Creature& /*target*/) { return true; }
    virtual bool receivePellet(Creature& /*target*/) { return true; }
    virtual bool receiveHinderRock(Creature& /*target*/) { return true; }
    virtual bool receiveBridge(Creature& /*target*/) { return true; }
    virtual bool receiveItem(Creature& /*target*/) { return true; }

    const Kind kind;
    Creature* sender;  // the creature that acts; null only where a kind allows it

protected:
    ~Interaction() = default;
};

class InteractAttack : public Interaction {
public:
    InteractAttack(Creature* sender, float damage, CollPart* hitPart, std::uint8_t flag)
        : Interaction(Attack, sender), damage(damage), hitPart(hitPart), flag(flag) {}
    bool receiveNavi(Creature& target) override;
    bool receiveAny(Creature& target) override;
    bool receiveBudl(Creature& target) override;
    bool receiveItem(Creature& target) override;
    // The hit part's index from its code: '0'-'3' first give 0-3, a digit '4'-'9' followed by
    // "***" gives that digit; anything else and a null part give -1.
    int getHitPartIndex() const;

    float damage;
    CollPart* hitPart;  // may be null
    std::uint8_t flag;
};

class InteractBikkuri : public Interaction {
public:
    explicit InteractBikkuri(Creature* sender) : Interaction(Bikkuri, sender) {}
    bool receiveItem(Creature& target) override;
};

class InteractBomb : public Interaction {
public:
    InteractBomb(Creature* sender, float damage) : Interaction(Bomb, sender), damage(damage) {}
    bool receiveNavi(Creature& target) override;
    bool receiveBudl(Creature& target) override;
    bool receiveItem(Creature& target) override;
    float damage;
    void* unused = nullptr;
};

class InteractBreak : public Interaction {
public:
    InteractBreak(Creature* sender, std::int32_t partIndex, float damage)
        : Interaction(Break, sender), partIndex(partIndex), damage(damage) {}
    std::int32_t partIndex;
    float damage;  // the share of the attacker's rate that falls in this frame
};

class InteractBubble : public Interaction {
public:
    InteractBubble(Creature* sender, float strength) : Interaction(Bubble, sender), strength(strength) {}
    bool receiveNavi(Creature& target) override;
    bool receiveBudl(Creature& target) override;
    float strength;
};

class InteractBuild : public Interaction {
public:
    InteractBuild(Creature* sender, std::int32_t stage, float amount)
        : Interaction(Build, sender), stage(stage), amount(amount) {}
    // A pole's base is built on; other items refuse.
    bool receiveItem(Creature& target) override;
    std::int32_t stage;
    float amount;
};

class InteractBury : public Interaction {
public:
    InteractBury(Creature* sender, std::uint8_t makeFlower, float damage)
        : Interaction(Bury, sender), makeFlower(makeFlower), damage(damage) {}
    bool receiveNavi(Creature& target) override;
    bool receiveBudl(Creature& target) override;
    std::uint8_t makeFlower;
    float damage;
};

class InteractFire : public Interaction {
public:
    InteractFire(Creature* sender, float damage) : Interaction(Fire, sender), damage(damage) {}
    bool receiveNavi(Creature& target) override;
    bool receiveBudl(Creature& target) override;
    float damage;
};

class InteractFlick : public Interaction {
public:
    // A direction below -10 means the target's own facing; senders use -1000.
    static constexpr float kOwnFacing = -1000.0f;

    InteractFlick(Creature* sender, float speed, float damage, float direction)
        : Interaction(Flick, sender), speed(speed), damage(damage), direction(direction) {}
    bool receiveNavi(Creature& target) override;
    bool receiveAny(Creature& target) override;
    bool receiveBudl(Creature& target) override;
    bool receiveItem(Creature& target) override;
    float speed;
    float damage;
    float direction;  // radians
};

class InteractFlute : public Interaction {
public:
    explicit InteractFlute(Creature* sender) : Interaction(Flute, sender) {}
};

class InteractGeyzer : public Interaction {
public:
    InteractGeyzer(Creature* sender, const Vector3f& point, float distance)
        : Interaction(Geyzer, sender), point(point), distance(distance) {}
    bool receiveNavi(Creature& target) override;
    Vector3f point;  // x, the map height there, z
    float distance;
};

class InteractGrab : public Interaction {
public:
    explicit InteractGrab(Creature* grabber) : Interaction(Grab, grabber) {}
    bool receiveAny(Creature& target) override;
};

class InteractHitEffect : public Interaction {
public:
    InteractHitEffect(Creature* sender, const Vector3f& point, const Vector3f& direction, CollPart* part)
        : Interaction(HitEffect, sender), point(point), direction(direction), part(part) {}
    Vector3f point;
    Vector3f direction;  // unit, from the Budlet toward what it hit
    CollPart* part;
};

class InteractKill : public Interaction {
public:
    InteractKill(Creature* sender, std::int32_t flag) : Interaction(Kill, sender), flag(flag) {}
    bool receiveBudl(Creature& target) override;
    std::int32_t flag;  // 1 is passed on to Creature::kill as true
};

class InteractPress : public Interaction {
public:
    InteractPress(Creature* sender, float damage) : Interaction(Press, sender), damage(damage) {}
    bool receiveNavi(Creature& target) override;
    bool receiveBudl(Creature& target) override;
    float damage;
};

class InteractPullout : public Interaction {
public:
    explicit InteractPullout(Creature* puller) : Interaction(Pullout, puller) {}
    bool receiveBudl(Creature& target) override;
};

class InteractPush : public Interaction {
public:
    InteractPush(Creature* sender, std::int32_t value) : Interaction(Push, sender), value(value) {}
    std::int32_t value;
};

class InteractRelease : public Interaction {
public:
    InteractRelease(Creature* holder, float strength) : Interaction(Release, holder), strength(strength) {}
    bool receiveAny(Creature& target) override;
    float strength;  // upward
};

class InteractSpore : public Interaction {
public:
    explicit InteractSpore(Creature* sender) : Interaction(Spore, sender) {}
    bool receiveBudl(Creature& target) override;
};

class InteractSuck : public Interaction {
public:
    InteractSuck(Creature* sender, float damage) : Interaction(Suck, sender), damage(damage) {}
    bool receiveNavi(Creature& target) override;
    float damage;
};

class InteractSwallow : public Interaction {
public:
    InteractSwallow(Creature* sender, std::int32_t motion, CollPart* mouth)
        : Interaction(Swallow, sender), motion(motion), mouth(mouth) {}
    bool receiveNavi(Creature& target) override;
    bool receiveBudl(Creature& target) override;
    bool receiveItem(Creature& target) override;
    std::int32_t motion;  // 0 = the normal swallow motion
    CollPart* mouth;      // may be null
};

class InteractTalk : public Interaction {
public:
    explicit InteractTalk(Creature* talker) : Interaction(Talk, talker) {}
    // Hands the talker to the Budl's behaviour tree, whose idle acts turn to it.
    bool receiveBudl(Creature& target) override;
};

class InteractThrowAway : public Interaction {
public:
    explicit InteractThrowAway(Creature* sender) : Interaction(ThrowAway, sender) {}
    bool receiveBudl(Creature& target) override;
};

class InteractWarn : public Interaction {
public:
    explicit InteractWarn(Creature* sender) : Interaction(Warn, sender) {}
};

class InteractWind : public Interaction {
public:
    InteractWind(Creature* sender, const Vector3f& velocity, std::uint64_t argument)
        : Interaction(Wind, sender), velocity(velocity), argument(argument) {}
    bool receiveNavi(Creature& target) override;
    bool receiveBudl(Creature& target) override;
    Vector3f velocity;
    std::uint64_t argument;  // handed to the Budlet's top action
};
