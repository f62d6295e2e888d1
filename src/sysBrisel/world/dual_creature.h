#pragma once
// A rigid body made of mass particles that bounces and rolls on the map's ground while it is on
// screen (always in deterministic mode) and moves as an ordinary creature while it is not.
#include <cstdint>

#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/world/dyn_creature.h"

// One mass particle of a body; the subclass that builds the particles owns them.
class DynParticle : public CoreNode {
public:
    DynParticle() : CoreNode("particle") {}

    float mass = 0.0f;
    Vector3f bodyPosition;  // in the body's frame as built
    Vector3f offset;        // bodyPosition minus the body's centre of mass
    float radius = 0.0f;
    Vector3f worldPosition;
    Vector3f pointVelocity;
    DynParticle* nextParticle = nullptr;
};

class DualCreature : public DynCreature {
public:
    static constexpr float kMaxAngularMomentum = 10000.0f;
    static constexpr float kGroundRestitution = 0.4f;
    static constexpr float kFriction = 0.3f;
    static constexpr std::uint8_t kFrictionFlag = 1u << 0;
    static constexpr int kMaxContactBits = 8;  // contactMask has one bit per particle up to this

    explicit DualCreature(CreatureProp* props);

    void update() override;
    void refresh(Graphics& gfx) override;
    void doKill() override;
    virtual bool isGrounded();
    // Draws the body with the model-view matrix.
    virtual void drawBody(Graphics& gfx, Matrix4f& modelView) = 0;
    // Adds the body's particles (addParticle).
    virtual void buildParticles(Graphics& gfx) = 0;

    void addParticle(DynParticle& particle);
    // Mass centre, total mass, offsets and the two body tensors from the particles.
    void computeMassProperties();
    // One rigid-body step against the map's ground.
    void rigidStep(float dt);

    Vector3f angularMomentum;
    Vector3f spin;
    float particleLift = 0.0f;
    DynParticle* particles = nullptr;
    Vector3f impulseTorque;
    Vector3f massCentre;
    float totalMass = 0.0f;
    Matrix4f worldInverseInertia{};
    Matrix4f worldInertia{};
    Matrix4f bodyInertia{};
    Matrix4f bodyInverseInertia{};
    std::uint8_t physicsFlags = 0;
    std::uint8_t contactMask = 0;
    std::uint8_t rigidOn = 0;
    std::uint8_t particlesBuilt = 0;
    std::uint8_t rigidDisabled = 0;

protected:
    ~DualCreature() = default;
};
