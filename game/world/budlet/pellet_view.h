#pragma once
// The part of a creature that lets it be carried as a pellet (an enemy's corpse, a fallen
// captain): the pellet made from it draws and animates the creature through these operations,
// takes its size from it and tells it when the pellet is gone.
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/four_char_id.h"

class Creature;
class Graphics;
class Pellet;
struct Matrix4f;

class PelletView {
public:
    static constexpr float kDefaultSize = 10.0f;

    virtual ~PelletView() = default;

    // The creature this view belongs to.
    virtual Creature& viewCreature() = 0;
    // The pellet is gone: the creature leaves play (or takes the pellet's place back).
    virtual void viewKill() {}
    // The creature drawn as the pellet, under the pellet's matrix.
    virtual void viewDraw(Graphics& /*gfx*/, Matrix4f& /*matrix*/) {}
    virtual void viewStartFixedMotion(int /*motion*/) {}
    // The creature's motion plays at this speed (0 holds it; 30 carried; 120 drawn in).
    virtual void viewSetSpeed(float /*speed*/) {}
    virtual void viewFinishMotion() {}
    virtual void viewAnimate() {}
    // The pellet's base radius and height; its scale is the creature's.
    virtual float viewGetBottomRadius() { return kDefaultSize; }
    virtual float viewGetHeight() { return kDefaultSize; }
    virtual Vector3f viewGetScale() { return Vector3f{1.0f, 1.0f, 1.0f}; }

    // A pellet of the configuration id made from the creature at the position (put on the nearer
    // of the ground heights under it) with the facing; null when the id has no configuration or the
    // pool is full. A creature with a pellet already is told so and gets no second one.
    Pellet* becomePellet(FourCharId id, const Vector3f& position, float facing);

    Pellet* viewPellet = nullptr;
};
