#pragma once
// Attack volumes: fire that hurts along a cylinder from the enemy to the moving front of the
// flame, and breath that pushes what lies in a cone toward its front. The reaction object of the
// kind decides what a touched creature receives.
#include "game/enemies/yai_work.h"
#include "game/screens/particle_generator.h"
#include "src/sysBrisel/maths/vector3f.h"

class CollPart;

class EffectAttackReaction {
public:
    // A creature within the cylinder.
    virtual void hit(const EffectAttackEvent& record, Creature& creature) const;
    // A creature within the cone, with its push.
    virtual void coneHit(const EffectAttackEvent& record, Creature& creature, const Vector3f& push) const;
    // Whether the creature is tested at all.
    virtual bool accepts(const EffectAttackEvent& /*record*/, Creature& /*creature*/) const { return true; }
    // Whether something stops the moving front in this step (it may change the record).
    virtual bool frontBlocked(EffectAttackEvent& /*record*/) const { return false; }
    // Each step of the attack's generator (null when it has none), the step that ends it included.
    virtual void checkEnd(zen::particleGenerator* /*generator*/, const EffectAttackEvent& /*record*/) const {}

protected:
    ~EffectAttackReaction() = default;
};

// Fire (the tank's and the hibaA's): InteractFire of attackPower x frame time; the flame's front
// stops where it meets the map, turned along it.
class FireAttackReaction : public EffectAttackReaction {
public:
    void hit(const EffectAttackEvent& record, Creature& creature) const override;
    bool frontBlocked(EffectAttackEvent& record) const override;
};

// The hibaA's jet reaches only creatures within a square of half-width (radius + hitRadius) round its nozzle.
class HibaAAttackReaction final : public FireAttackReaction {
public:
    bool accepts(const EffectAttackEvent& record, Creature& creature) const override;
};

// The mar's gust: a wind of 150 to 400 (captains 300, level); its front stops where it meets the
// map, blowing up a splash there, and its sound stops with its generator.
class BreathAttackReaction final : public EffectAttackReaction {
public:
    static constexpr int kWallSplash = 177, kWallSpray = 178;
    void coneHit(const EffectAttackEvent& record, Creature& creature, const Vector3f& push) const override;
    bool frontBlocked(EffectAttackEvent& record) const override;
    void checkEnd(zen::particleGenerator* generator, const EffectAttackEvent& record) const override;
};

// The reaction objects by the names the kinds' code knows them by.
using TAIeffectAttackEventCallBack = EffectAttackReaction;
using TAIeffectAttackEventCallBackTank = FireAttackReaction;
using TAIeffectAttackEventCallBackHibaA = HibaAAttackReaction;
using TAIeffectAttackEventCallBackMar = BreathAttackReaction;

// Whether a creature at `at` with `radius` lies in the cylinder from the origin to the front
// (plus hitRadius along the direction).
bool cylinderHit(const EffectAttackEvent& record, const Vector3f& at, float radius);
// Whether a creature at `at` lies in the cone; `push` is then its push (factor 3 on the axis).
bool coneHit(const EffectAttackEvent& record, const Vector3f& at, Vector3f& push);

// One step of a running attack: the front moves (or stops), then every captain and Budlet is
// tested; the cone's attack ends with its generator and the effects it started on its way.
void cylinderStep(EffectAttackEvent& record);
void coneStep(EffectAttackEvent& record);

// Once the front has stopped, the generator's particles that have passed it (seen from the
// generator) turn along the front's direction at a quarter of their speed: the flame spreads
// against what stopped it.
void turnParticlesAtFront(const EffectAttackEvent& record, zen::particleGenerator& generator);
// The hibaA's jet turns them from the front on (those at it too), and all of them when its front
// stopped at the nozzle.
void turnJetParticlesAtFront(const EffectAttackEvent& record, zen::particleGenerator& generator);

// The second axis of a collision part's matrix (the hibaA's nozzle).
Vector3f nozzleAxis(const CollPart& part);
// The hibaA's jet from its nozzle; false (and no jet) when its flame could not start.
bool startHibaAJet(BTeki& teki, const Vector3f& at, const Vector3f& axis, float duration);
// The tank's flame from its mouth, along its heading.
void startTankFlame(BTeki& teki, const Vector3f& mouth);
// The mar's gust from its mouth, 45.5 degrees down along its heading.
void startMarBreath(BTeki& teki, const Vector3f& mouth, float coneAngle);

// The callbacks on the enemy that the fire and breath actions invoke at each step of the attack:
// they start it in the step in which key 1 arrives. Always true.
class FireEffect {
public:
    static constexpr int kSound = 60;
    bool invoke(BTeki& teki);
};

// A generator callback that ends a looping effect at the last frame of its cycle (the water rings
// of a take-off play once).
class rippleEffect final : public zen::CallBack1<zen::particleGenerator*> {
public:
    bool invoke(zen::particleGenerator* generator) override;
};

class BreathEffect {
public:
    static constexpr int kSound = 130, kRumble = 11;
    bool invoke(BTeki& teki);
};
