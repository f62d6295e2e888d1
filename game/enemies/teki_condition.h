#pragma once
// The enemies' creature filters: small predicates that strategies and actions build on the stack
// to choose targets and count creatures. They hold creatures without reference counts and are
// used only while those live.
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/world/iterator.h"

class BTeki;
class Creature;

class TekiCondition : public Condition {
protected:
    ~TekiCondition() = default;
};

class TekiAndCondition final : public TekiCondition {
public:
    TekiAndCondition(Condition* first, Condition* second) : first(first), second(second) {}
    bool satisfy(Creature& creature) override { return first->satisfy(creature) && second->satisfy(creature); }
    // Either side's bound holds for both.
    CellReach cellReach() override {
        const CellReach reach = first->cellReach();
        return reach.grid != nullptr ? reach : second->cellReach();
    }
    Condition* first;
    Condition* second;
};

class TekiOrCondition final : public TekiCondition {
public:
    TekiOrCondition(Condition* first, Condition* second) : first(first), second(second) {}
    bool satisfy(Creature& creature) override { return first->satisfy(creature) || second->satisfy(creature); }
    Condition* first;
    Condition* second;
};

class TekiNotCondition final : public TekiCondition {
public:
    explicit TekiNotCondition(Condition* condition) : condition(condition) {}
    bool satisfy(Creature& creature) override { return !condition->satisfy(creature); }
    Condition* condition;
};

// Sticks to that creature.
class TekiStickerCondition final : public TekiCondition {
public:
    explicit TekiStickerCondition(Creature* creature) : creature(creature) {}
    bool satisfy(Creature& x) override;
    Creature* creature;
};

// Sticks to any creature.
class TekiStickingCondition final : public TekiCondition {
public:
    bool satisfy(Creature& x) override;
};

// Visible, alive and not buried.
class TekiRecognitionCondition final : public TekiCondition {
public:
    bool satisfy(Creature& x) override;
    static bool recognised(Creature& x);
};

class TekiCreaturePointerCondition final : public TekiCondition {
public:
    explicit TekiCreaturePointerCondition(Creature* creature) : creature(creature) {}
    bool satisfy(Creature& x) override { return &x == creature; }
    Creature* creature;
};

class TekiNaviCondition final : public TekiCondition {
public:
    bool satisfy(Creature& x) override;
};

class TekiNaviBudlCondition final : public TekiCondition {
public:
    bool satisfy(Creature& x) override;
};

// A Budl in that state of its state machine.
class TekiBudlStateCondition final : public TekiCondition {
public:
    explicit TekiBudlStateCondition(int state) : state(state) {}
    bool satisfy(Creature& x) override;
    int state;
};

// An enemy in that state of its strategy.
class TekiStateCondition final : public TekiCondition {
public:
    explicit TekiStateCondition(int state) : state(state) {}
    bool satisfy(Creature& x) override;
    int state;
};

// An enemy of that kind.
class TekiTypeCondition final : public TekiCondition {
public:
    explicit TekiTypeCondition(int kind) : kind(kind) {}
    bool satisfy(Creature& x) override;
    int kind;
};

class TekiPositionDistanceCondition final : public TekiCondition {
public:
    TekiPositionDistanceCondition(const Vector3f& position, float distance) : position(position), distance(distance) {}
    bool satisfy(Creature& x) override;
    Vector3f position;
    float distance;
};

// The creature's base radius reaches into the sphere.
class TekiPositionSphereDistanceCondition final : public TekiCondition {
public:
    TekiPositionSphereDistanceCondition(const Vector3f& centre, float radius) : centre(centre), radius(radius) {}
    bool satisfy(Creature& x) override;
    Vector3f centre;
    float radius;
};

// Within `distance` of the creature (the grid cells first).
class TekiDistanceCondition final : public TekiCondition {
public:
    TekiDistanceCondition(Creature* creature, float distance) : creature(creature), distance(distance) {}
    bool satisfy(Creature& x) override;
    CellReach cellReach() override;
    Creature* creature;
    float distance;
};

// Within the enemy's lower range (its size factor times LOWER_RANGE).
class TekiLowerRangeCondition final : public TekiCondition {
public:
    explicit TekiLowerRangeCondition(BTeki* teki) : teki(teki) {}
    bool satisfy(Creature& x) override;
    BTeki* teki;
};

// Within the lower range and not sticking to the enemy.
class TekiLowerCondition final : public TekiCondition {
public:
    explicit TekiLowerCondition(BTeki* teki) : teki(teki) {}
    bool satisfy(Creature& x) override;
    BTeki* teki;
};

// Within half the angle (degrees) of the enemy's facing.
class TekiAngleCondition final : public TekiCondition {
public:
    TekiAngleCondition(BTeki* teki, float angle) : teki(teki), angle(angle) {}
    bool satisfy(Creature& x) override;
    BTeki* teki;
    float angle;
};

// What the enemy sees: range, height and, unless it was just warned, its angle of view.
class TekiVisibleCondition final : public TekiCondition {
public:
    explicit TekiVisibleCondition(BTeki* teki) : teki(teki) {}
    bool satisfy(Creature& x) override;
    CellReach cellReach() override;
    BTeki* teki;
};

// What the enemy can attack: not sticking to it, recognised, within reach and angle. One condition
// serves one search: it keeps the enemy's reach, radius and angle from the first creature asked.
class TekiAttackableCondition final : public TekiCondition {
public:
    explicit TekiAttackableCondition(BTeki* teki) : teki(teki) {}
    bool satisfy(Creature& x) override;
    BTeki* teki;

private:
    bool enemySide = false;
    float reach = 0.0f;
    float enemyRadius = 0.0f;
    float halfAngle = 0.0f;
};

// A pellet the collec may take: not a ship part nor the captain's, fewer Budlets on it than its
// carry power, one it could carry alone, no other collec on it, and itself stuck to nothing.
class TekiCollecTargetPelletCondition final : public TekiCondition {
public:
    TekiCollecTargetPelletCondition(BTeki* collec, int carryPower) : collec(collec), carryPower(carryPower) {}
    bool satisfy(Creature& x) override;
    BTeki* collec;
    int carryPower;
};
