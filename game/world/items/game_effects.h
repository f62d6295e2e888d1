#pragma once
// The game's small particle effects (footstep smoke, bomb blasts, the simple one-kind effects) and the day's effect
// table that captains, Budlets, items and actions start by index. Each effect knows which particle kinds of the effect
// manager make it up. They change nothing but what is drawn, so they all run on its draw-only effects.
#include <initializer_list>

#include "game/screens/particle_generator.h"
#include "src/sysBrisel/maths/vector3f.h"

class GameEffectTable;
class Navi;

// An effect may steer its generators and their particles: the particle system calls it back for
// each generator it was started with and for each of that generator's particles.
class KEffect : public zen::CallBack1<zen::particleGenerator*>,
                public zen::CallBack2<zen::particleGenerator*, zen::particleMdl*> {
public:
    bool invoke(zen::particleGenerator*) override { return false; }
    bool invoke(zen::particleGenerator*, zen::particleMdl*) override { return false; }
    // Starts the effect at (or following) the point.
    virtual void emit(const Vector3f& at) = 0;
    // Starts an effect that runs between two points; the others start at the first.
    virtual void emitAlong(const Vector3f& from, const Vector3f& /*to*/) { emit(from); }
    // Starts the effect at the point with a direction and a scale; effects that use neither start at the point.
    virtual void emitDirected(const Vector3f& at, const Vector3f& /*direction*/, float /*scale*/) { emit(at); }
    // Its generators are asked to finish.
    virtual void kill() {}
    virtual void hide() {}
    virtual void show() {}

protected:
    KEffect() = default;
    ~KEffect() = default;
};

// One particle kind at the point; kill finishes the last one started, unless the effect system
// has taken it back since.
class SimpleEffect final : public KEffect {
public:
    explicit SimpleEffect(int id) : id(id) {}
    void emit(const Vector3f& at) override;
    void kill() override;

    int id;
    zen::particleGenerator* last = nullptr;
};

// A fixed set of particle kinds at the point, started in their order; the first of a bomb's
// blasts sends its particles straight up.
class BurstEffect : public KEffect {
public:
    static constexpr int kMaxIds = 6;
    BurstEffect(std::initializer_list<int> kinds, bool upFirst);
    void emit(const Vector3f& at) override;

    int ids[kMaxIds] = {};
    int count = 0;
    bool upFirst = false;
};

// The footstep smokes by ground kind and the two bomb blasts.
class SmokeSoilEffect final : public BurstEffect {
public:
    SmokeSoilEffect() : BurstEffect({19}, false) {}
};
class SmokeRockEffect final : public BurstEffect {
public:
    SmokeRockEffect() : BurstEffect({17}, false) {}
};
class SmokeGrassEffect final : public BurstEffect {
public:
    SmokeGrassEffect() : BurstEffect({18}, false) {}
};
class SmokeTreeEffect final : public BurstEffect {
public:
    SmokeTreeEffect() : BurstEffect({19}, false) {}
};
class BombEffect final : public BurstEffect {
public:
    BombEffect() : BurstEffect({32, 31, 33, 30, 34, 35}, true) {}
};
class BombEffectLight final : public BurstEffect {
public:
    BombEffectLight() : BurstEffect({32, 23, 24, 25, 26}, true) {}
};

// The effects a creature owns and starts itself (a Budlet's fire, ripple, light and slime). Each
// follows the point it was started at and starts nothing while it still runs. Its generators are
// bound to it: one the effect system took back (every effect killed by a cut scene) and gave to
// another effect is forgotten, never finished, hidden or shown.
class OwnedEffect : public KEffect {
public:
    bool running() const;
    const zen::particleGenerator* generator(int i) const { return generators[i]; }
    void kill() override;
    void hide() override;
    void show() override;

protected:
    OwnedEffect() = default;
    ~OwnedEffect() = default;
    zen::particleGenerator* start(int id, const Vector3f& at, const Vector3f& axis, bool steered = false);
    // Effect `id` at the point, bound to this effect and called back by it.
    zen::particleGenerator* startSteered(int id, const Vector3f& at);
    void forgetFreed();

    static constexpr int kMaxGenerators = 3;
    zen::particleGenerator* generators[kMaxGenerators] = {};
};

// Flames: two kinds drifting with the owner's velocity.
class BurnEffect final : public OwnedEffect {
public:
    explicit BurnEffect(const Vector3f* ownerVelocity = nullptr) : velocity(ownerVelocity) {}
    void emit(const Vector3f& at) override;
    const Vector3f* velocity;
};

// Rings on the water around the point, sized by `scale`.
class RippleEffect final : public OwnedEffect {
public:
    void emit(const Vector3f& at) override;
    float scale = 1.0f;
};

// The glow above a free Budlet: effect 42 - kind ("pk_fr_b", "pk_fr_r", "pk_fr_y" for the colours
// 0, 1, 2). It changes nothing but what is drawn, so it draws from the draw-only stream.
class FreeLightEffect final : public OwnedEffect {
public:
    static constexpr int kFirstKind = 42;
    void emit(const Vector3f& at) override;
    int kind = 0;
    float size = 0.0f;  // the generator's size when it started
};

// The slime of a bubble around its creature; its bubbles drift with the creature.
class SlimeEffect final : public OwnedEffect {
public:
    explicit SlimeEffect(const Vector3f* ownerVelocity = nullptr) : velocity(ownerVelocity) {}
    void emit(const Vector3f& at) override;
    bool invoke(zen::particleGenerator* generator, zen::particleMdl* particle) override;
    using KEffect::invoke;
    const Vector3f* velocity;
};

// The Onion's suction: its particles stop being pushed once the generator has run 50 frames.
class GoalEffect final : public KEffect {
public:
    void emit(const Vector3f& at) override;
    bool invoke(zen::particleGenerator* generator) override;
    using KEffect::invoke;
};

// Particles that travel along a line from where their generator sits (`from`) to `to` over their
// lifetime; a line that ends lower than 15 above `height` bends toward the ground under its end.
void steerAlongLine(zen::particleMdl& particle, const Vector3f& from, const Vector3f& to, float height);

// A captain's whistle: rings at the captain whose particles run out to its whistle cursor.
class NaviWhistle final : public OwnedEffect {
public:
    explicit NaviWhistle(Navi* captain) : captain(captain) {}
    void emit(const Vector3f& at) override;
    bool invoke(zen::particleGenerator* generator, zen::particleMdl* particle) override;
    using KEffect::invoke;
    Navi* captain;
};

// Two kinds at `to` whose particles run back to `from`: the ship's suction beams.
class WhistleTemplate : public OwnedEffect {
public:
    WhistleTemplate(int first, int second) : ids{first, second} {}
    void emit(const Vector3f& at) override { emitAlong(at, at); }
    void emitAlong(const Vector3f& from, const Vector3f& to) override;
    bool invoke(zen::particleGenerator* generator, zen::particleMdl* particle) override;
    using KEffect::invoke;
    int ids[2];
    Vector3f fromPoint{};
    Vector3f toPoint{};
};

// The beam that carries a part up into the ship.
class UfoSuckEffect final : public WhistleTemplate {
public:
    UfoSuckEffect() : WhistleTemplate(326, 327) {}
};

// A glow at `from` pulled in a swirl toward `to`: a part rising into the ship.
class UfoSuikomiEffect final : public OwnedEffect {
public:
    void emit(const Vector3f& at) override { emitAlong(at, at); }
    void emitAlong(const Vector3f& from, const Vector3f& to) override;
    Vector3f fromPoint{};
    Vector3f toPoint{};
};

// The flutes of a captain's whistle: one glow following each point of its whistle ring, bound to
// the flutes as an owned effect's generators are.
class NaviFue final : public KEffect {
public:
    static constexpr int kFlutes = 24;
    explicit NaviFue(Navi* captain) : captain(captain) {}
    void emit(const Vector3f& at) override;
    void kill() override;
    bool invoke(zen::particleGenerator*) override { return true; }
    using KEffect::invoke;
    Navi* captain;
    zen::particleGenerator* generators[kFlutes] = {};
};

// The effects a creature holds by its generator alone (a sprout's glow, the ship's lights, jets and
// smoke) are bound to it: a generator handed back to the pool (its own end, or every effect killed
// at once by a cut scene's take-over or the day's end) is reset and bound to nothing, so the holder
// can tell a generator that is still its own from a freed or reused one.
// Effect `id` at the point, bound to `owner`; null when none could start.
zen::particleGenerator* startOwnedEffect(int id, const Vector3f& at, const void* owner);
// As startOwnedEffect, for an effect that changes nothing but what is drawn (EffectMgr::createDrawOnly).
zen::particleGenerator* startOwnedDrawOnlyEffect(int id, const Vector3f& at, const void* owner);
// Forgets a generator that is no longer the owner's.
void forgetFreedEffect(zen::particleGenerator*& generator, const void* owner);
// Asks the owner's generator to finish and forgets it.
void finishOwnedEffect(zen::particleGenerator*& generator, const void* owner);

// The day's 28 entries on the current game heap. The whistles and flutes of entries 1 and 7 belong
// to the first captain, those of 2 and 8 to the second (the first when there is one captain); a
// table without captains has no whistle or flute entries.
void buildGameEffects(GameEffectTable& table, Navi* first = nullptr, Navi* second = nullptr);
