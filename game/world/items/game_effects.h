#pragma once
// The game's small particle effects (footstep smoke, bomb blasts, the simple one-kind effects) and the day's effect
// table that captains, Budlets, items and actions start by index. Each effect knows which particle kinds of the effect
// manager make it up.
#include <initializer_list>

#include "src/sysBrisel/maths/vector3f.h"

class GameEffectTable;
namespace zen {
class particleGenerator;
}  // namespace zen

class KEffect {
public:
    // Starts the effect at (or following) the point.
    virtual void emit(const Vector3f& at) = 0;
    // Its generators are asked to finish.
    virtual void kill() {}
    virtual void hide() {}
    virtual void show() {}

protected:
    KEffect() = default;
    ~KEffect() = default;
};

// One particle kind at the point; kill finishes the last one started.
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
class BurstEffect final : public KEffect {
public:
    static constexpr int kMaxIds = 6;
    BurstEffect(std::initializer_list<int> kinds, bool upFirst);
    void emit(const Vector3f& at) override;

    int ids[kMaxIds] = {};
    int count = 0;
    bool upFirst = false;
};

// The effects a creature owns and starts itself (a Budlet's fire, ripple, light and slime). Each
// follows the point it was started at and starts nothing while it still runs.
class OwnedEffect : public KEffect {
public:
    bool running() const;
    void kill() override;
    void hide() override;
    void show() override;

protected:
    OwnedEffect() = default;
    ~OwnedEffect() = default;
    zen::particleGenerator* start(int id, const Vector3f& at, const Vector3f& axis);

    static constexpr int kMaxGenerators = 2;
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

// A glow of one of two kinds.
class FreeLightEffect final : public OwnedEffect {
public:
    void emit(const Vector3f& at) override;
    int kind = 0;
};

// The slime of a bubble around its creature.
class SlimeEffect final : public OwnedEffect {
public:
    void emit(const Vector3f& at) override;
};

// The effects a creature holds by its generator alone (a sprout's glow, the ship's lights, jets and
// smoke) are bound to it: a generator handed back to the pool (its own end, or every effect killed
// at once by a cut scene's take-over or the day's end) is reset and bound to nothing, so the holder
// can tell a generator that is still its own from a freed or reused one.
// Effect `id` at the point, bound to `owner`; null when none could start.
zen::particleGenerator* startOwnedEffect(int id, const Vector3f& at, const void* owner);
// Forgets a generator that is no longer the owner's.
void forgetFreedEffect(zen::particleGenerator*& generator, const void* owner);
// Asks the owner's generator to finish and forgets it.
void finishOwnedEffect(zen::particleGenerator*& generator, const void* owner);

// The table's entries that exist (the smoke, the simple effects and the bomb blasts), on the
// current game heap. The whistle, flute, ship-suction and Onion effects steer their particles and
// come with the particles' callbacks.
void buildGameEffects(GameEffectTable& table);
