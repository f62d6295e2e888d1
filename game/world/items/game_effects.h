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

// The table's entries that exist (the smoke, the simple effects and the bomb blasts), on the
// current game heap. The whistle, flute, ship-suction and Onion effects steer their particles and
// come with the particles' callbacks.
void buildGameEffects(GameEffectTable& table);
