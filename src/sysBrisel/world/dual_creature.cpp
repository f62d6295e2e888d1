/*
 * Moves a body as a set of mass particles that hit the map's ground, or as an ordinary creature,
 * depending on rigidOn. refresh sets that switch from visibility and, on the first rigid pass, has
 * the subclass build the particles and derives mass, centre and inertia from them. While the
 * switch is on, update runs rigidStep before the base update; the step turns contacts into changes
 * of velocity, position and angular momentum. refresh then builds the world matrix from
 * orientation when rigid and from rotation when not.
 */
#include "src/sysBrisel/world/dual_creature.h"

#include <algorithm>
#include <cmath>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace {

constexpr float kPenetrationRate = 10.0f;  // of the depth per second
constexpr float kMaxPenetrationStep = 30.0f;
constexpr float kMinImpulse = 0.001f;
constexpr float kAirDamping = 0.1f;  // of the ground damping
constexpr float kVisibleRadiusScale = 2.0f;

// The 3x3 part of m applied to v.
Vector3f apply(const Matrix4f& m, const Vector3f& v) {
    Vector3f out = v;
    out.transformDirection(m);
    return out;
}

// out = R x m x R transposed, over the 3x3 part; the translation is zero.
void rotateTensor(const Matrix4f& r, const Matrix4f& m, Matrix4f& out) {
    // rm is finished before out is written, so out may be the same matrix as m, but not as r,
    // which the second product still reads.
    float rm[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) rm[i][j] += r.m[i][k] * m.m[k][j];
    out.makeIdentity();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += rm[i][k] * r.m[j][k];
            out.m[i][j] = sum;
        }
    }
}

}  // namespace

DualCreature::DualCreature(CreatureProp* creatureProps) : DynCreature(creatureProps) {
    for (Matrix4f* m : {&worldInverseInertia, &worldInertia, &bodyInertia, &bodyInverseInertia}) m->makeIdentity();
}

bool DualCreature::isGrounded() {
    // rigidStep is what renews contactMask, so the mask is stale while rigidOn is 0 and only the
    // flag counts.
    if (rigidOn) return (flags & kOnGround) != 0 || contactMask != 0;
    return (flags & kOnGround) != 0;
}

void DualCreature::addParticle(DynParticle& particle) {
    // Particles are appended, so the order of adding decides their contactMask bits. One already
    // in the list would end up linked to itself, so add each only once.
    particle.nextParticle = nullptr;
    if (particles == nullptr) {
        particles = &particle;
        return;
    }
    DynParticle* last = particles;
    while (last->nextParticle != nullptr) last = last->nextParticle;
    last->nextParticle = &particle;
}

void DualCreature::doKill() {
    particles = nullptr;
    particlesBuilt = 0;
}

void DualCreature::update() {
    if (rigidOn) rigidStep(gsys->frameDt);
    Creature::update();
}

void DualCreature::computeMassProperties() {
    totalMass = 0.0f;
    massCentre = Vector3f{};
    for (DynParticle* p = particles; p != nullptr; p = p->nextParticle) {
        totalMass += p->mass;
        massCentre = massCentre + p->bodyPosition * p->mass;
    }
    if (totalMass > 0.0f) massCentre = massCentre * (1.0f / totalMass);
    bodyInertia.makeIdentity();
    // Only the 3x3 part is cleared; m[3][3] stays 1 so that the whole matrix can be inverted.
    for (int i = 0; i < 3; ++i) bodyInertia.m[i][i] = 0.0f;
    // A second pass, because offsets need the finished centre. A particle of mass 2 at offset (3,
    // 0, 0) adds 2 x (9 - 9) = 0 about x and 2 x 9 = 18 about y and z.
    for (DynParticle* p = particles; p != nullptr; p = p->nextParticle) {
        p->offset = p->bodyPosition - massCentre;
        const float o[3] = {p->offset.x, p->offset.y, p->offset.z};
        const float lengthSq = dot(p->offset, p->offset);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) bodyInertia.m[i][j] += p->mass * ((i == j ? lengthSq : 0.0f) - o[i] * o[j]);
        }
    }
    bodyInertia.inverse(bodyInverseInertia);
}

void DualCreature::rigidStep(float dt) {
    impulseTorque = Vector3f{};
    contactMask = 0;
    Matrix4f r{};
    r.makeTQS(Vector3f{}, orientation, Vector3f{1.0f, 1.0f, 1.0f});
    // The body tensors stay fixed in the body's frame, so turning them gives the world ones
    // without a new sum or inversion.
    rotateTensor(r, bodyInverseInertia, worldInverseInertia);
    rotateTensor(r, bodyInertia, worldInertia);

    float deepest = 0.0f;
    Vector3f deepestNormal;
    // contactMask has bits for the first particles only; the damping counts a touch of any.
    bool touched = false;
    int n = 0;
    if (totalMass > 0.0f) {
        for (DynParticle* p = particles; p != nullptr; p = p->nextParticle, ++n) {
            const Vector3f lifted = apply(r, Vector3f{p->offset.x, p->offset.y + particleLift, p->offset.z});
            const Vector3f arm = apply(r, p->offset);
            p->worldPosition = lifted + massCentre + position;
            p->pointVelocity = velocity + cross(spin, lifted);
            if (mapMgr == nullptr) continue;
            const float ground = mapMgr->getMinY(p->worldPosition.x, p->worldPosition.z);
            if (!(p->radius > p->worldPosition.y - ground)) continue;

            touched = true;
            if (n < kMaxContactBits) contactMask = std::uint8_t(contactMask | (1u << n));
            Vector3f normal{0.0f, 1.0f, 0.0f};
            if (CollTriangle* tri = mapMgr->getGroundTriangle(p->worldPosition.x, p->worldPosition.z)) {
                normal = tri->plane.normal;
            }
            // Ground above position.y plus half the size is treated as a wall: the push goes from
            // the particle towards the body.
            if (ground > position.y + getSize() / 2.0f) normal = position - p->worldPosition;
            normal.normalise();

            const float vn = dot(p->pointVelocity, normal);
            const Vector3f reflected = p->pointVelocity - normal * ((1.0f + kGroundRestitution) * vn);
            p->pointVelocity = reflected;
            const Vector3f rn = cross(arm, normal);
            const float angular = dot(normal, cross(apply(worldInverseInertia, rn), arm));
            // The reflection leaves -0.4 of vn, so the bracket is -1.4. With vn = -10, angular = 0
            // and mass 2, j = 14 / 0.5 = 28; velocity gains 28 / 2 = 14 and ends at 4 along the
            // normal.
            float j = (dot(reflected, normal) / vn - 1.0f) * vn / (angular + 1.0f / totalMass);
            // A vn of exactly 0 gives 0 / 0. The particle still counts as touching but adds
            // neither impulse nor depth.
            if (std::isnan(j)) continue;
            if (j <= 0.0f) j = kMinImpulse;
            const float depth = ground - (p->worldPosition.y - p->radius);
            if (depth > deepest) {
                deepest = depth;
                deepestNormal = normal;
            }
            // Later particles in the loop see this new velocity, while spin waits until all
            // torques are summed, so list order affects the result.
            velocity = velocity + normal * (j / totalMass);
            impulseTorque = impulseTorque + rn * j;
            if (physicsFlags & kFrictionFlag) {
                const Vector3f slip = reflected - normal * dot(reflected, normal);
                velocity = velocity + slip * (-kFriction / totalMass);
            }
        }
        // Only the deepest contact moves the body out, and gradually: a depth of 6 at 1/30 s gives
        // 6 x 10 / 30 = 2 units.
        if (deepest > 0.0f)
            position = position + deepestNormal * std::min(deepest * dt * kPenetrationRate, kMaxPenetrationStep);
    }

    angularMomentum = angularMomentum + impulseTorque;
    const float length = angularMomentum.length();
    if (length > kMaxAngularMomentum) angularMomentum = angularMomentum * (kMaxAngularMomentum / length);
    spin = apply(worldInverseInertia, angularMomentum);
    angularVelocity = spin;
    // spin was taken from the undamped momentum, so the loss shows in the next step: about 3.3% at
    // 1/30 s when touching, a tenth of that in the air.
    const float damping = touched ? dt : kAirDamping * dt;
    angularMomentum = angularMomentum - angularMomentum * damping;
}

void DualCreature::refresh(Graphics& gfx) {
    const bool deterministic = worldIsDeterministic();
    const bool firstPass = ambrel::runModeQueries.firstDrawPass();
    Camera* camera = gfx.currentCamera;
    const bool inView =
        camera == nullptr || camera->isVisible(position, kVisibleRadiusScale * getBoundingSphereRadius());
    // The body under its current world matrix, seen from the camera.
    const auto draw = [&] {
        Matrix4f modelView{};
        (camera != nullptr ? camera->view : Graphics::kIdentity).multiplyTo(worldMatrix, modelView);
        modelView.m[3][0] = modelView.m[3][1] = modelView.m[3][2] = 0.0f;
        modelView.m[3][3] = 1.0f;
        drawBody(gfx, modelView);
    };
    if (deterministic && !firstPass) {
        // The presentation pass of a deterministic tick only draws.
        if (inView) draw();
        return;
    }
    // Every body counts as on screen in deterministic mode, whatever the window shows.
    const bool visible = ambrel::runModeQueries.forcedOn(inView);
    if (visible) {
        if (firstPass) flags &= ~kOffScreen;
        // rigidDisabled blocks the switch to rigid but does not end it for a body already rigid.
        // Taking the orientation from the Euler rotation keeps the body from jumping at the
        // switch.
        if (!rigidDisabled && !rigidOn) {
            rigidOn = 1;
            orientation.fromEuler(rotation);
        }
    } else {
        if (firstPass) flags |= kOffScreen;
        if (rigidOn) {
            rigidOn = 0;
            angularMomentum = Vector3f{};
            angularVelocity = Vector3f{};
        }
    }
    if (rigidOn) {
        worldMatrix.makeTQS(position, orientation, scale);
    } else {
        worldMatrix.makeSRT(scale, rotation, position);
    }
    draw();
    // Runs in the same call that raises rigidOn, so the particles exist before update reaches
    // rigidStep. The list is emptied first so that a rebuild does not append to old particles, and
    // the mass properties must come last because they read the new list.
    if (rigidOn && !particlesBuilt) {
        particles = nullptr;
        particlesBuilt = 1;
        totalMass = 0.0f;
        buildParticles(gfx);
        flags |= kBodyStarted | kAngularMotion;
        computeMassProperties();
    }
}
