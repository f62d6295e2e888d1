#pragma once
// The small actions that move a Budl relative to another creature: go to it, chase it, run away
// from it, and a short exact placement in front of it. Each holds its target as a counted
// reference and lets it go in cleanup.
#include <cstdint>

#include "game/world/actions/action.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/world/creature_ref.h"

namespace ai {

// A uniform number in [0, 1) of the simulation generator.
float rand();
// The horizontal unit vector from `from` to `to`; a random direction when they coincide.
Vector3f directionTo(const Vector3f& from, const Vector3f& to);
// Stops the Budl (its target velocity).
void stop(Budl& budl);
// Turns `facing` by `share` of the shortest difference towards `wanted`, kept in [0, 2 pi).
float turnBy(float facing, float wanted, float share);
// The horizontal distance between two points.
float flatDistance(const Vector3f& a, const Vector3f& b);
// The frame factor of the frame-rate mode: 4 at 120 ticks a second, 2 at 60, 1 at 30.
int frameFactor();

}  // namespace ai

class ActGoto : public Action {
public:
    // Writes the margin, approach distance and (when it has one) target into an ActGoto.
    class Initialiser : public Action::Initialiser {
    public:
        Initialiser(Creature* target, float margin, float approach) : margin(margin), approach(approach) {
            this->target.set(target);
        }
        void initialise(Action& action) override;

        CreatureRef target;
        float margin;
        float approach;
    };

    explicit ActGoto(Budl* budl) : Action(budl, "goto") {}
    void setDefaults() override;
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override { target.reset(); }
    // A marker on the target.
    void draw(Graphics& gfx) override;

    float margin = 9.0f;
    float approach = 0.0f;
    CreatureRef target;
    float timeLeft = 0.0f;
};

class ActChase : public Action {
public:
    explicit ActChase(Budl* budl) : Action(budl, "chase") {}
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override { target.reset(); }

    CreatureRef target;
    float timeLeft = 0.0f;
};

class ActEscape : public Action {
public:
    enum Mode : std::int32_t { kNormal = 0, kAvoid = 1 };
    explicit ActEscape(Budl* budl) : Action(budl, "escape") {}
    int init(Creature* threat) override;
    int exec() override;
    void cleanup() override { threat.reset(); }
    void getInfo(char* buffer, int size) override;

    CreatureRef threat;
    float timeLeft = 0.0f;
    std::int32_t mode = kNormal;
};

class ActAdjust : public Action {
public:
    explicit ActAdjust(Budl* budl) : Action(budl, "adjust") {}
    void setDefaults() override;
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override;

    float endDistance = 10.0f;
    std::int32_t frames = 8;
    Vector3f targetPosition;
    float turnRate = 0.0f;
    Vector3f velocity;
    float spent = 0.0f;
    float duration = 0.0f;
    bool noTarget = false;
};
