#include "game/enemies/yai_attack.h"

#include <cmath>
#include <cstdio>

#include "game/audio/se_system.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/yai_strategy.h"
#include "game/port/env_switch.h"
#include "game/port/run_mode.h"
#include "game/screens/particle_generator.h"
#include "game/screens/pcr_definition.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/system/module_log.h"

using namespace yai;

namespace {

const ambrel::ModuleLog kMarLog{"TAImar"};

const FireAttackReaction kFire;
const HibaAAttackReaction kHibaA;
const BreathAttackReaction kBreath;

float length(const Vector3f& v) { return std::sqrt(dot(v, v)); }
Vector3f minus(const Vector3f& a, const Vector3f& b) { return Vector3f{a.x - b.x, a.y - b.y, a.z - b.z}; }

void testAll(EffectAttackEvent& record, bool cone) {
    for (Creature* c : livingNaviAndBudl()) {
        if (!record.reaction->accepts(record, *c)) continue;
        if (cone) {
            Vector3f push;
            if (coneHit(record, c->position, push)) record.reaction->coneHit(record, *c, push);
        } else if (cylinderHit(record, c->position, c->getBoundingRadius())) {
            record.reaction->hit(record, *c);
        }
    }
}

// The front moves on until it is `range` from the origin.
bool moveFront(EffectAttackEvent& record) {
    record.point += record.pointVelocity * frameTime();
    return length(minus(record.point, record.origin)) > record.range;
}

// The front's sphere swept over the coming step: whether the map bends its velocity, the bent
// velocity and where the sphere ends.
bool sweepFront(const EffectAttackEvent& record, Vector3f& bent, Vector3f& end) {
    constexpr float kFrontRadius = 10.0f;
    if (mapMgr == nullptr) return false;
    TraceMoveInfo sweep;
    sweep.position = record.point;
    sweep.velocity = record.pointVelocity;
    sweep.radius = kFrontRadius;
    mapMgr->traceMove(nullptr, sweep, frameTime());
    bent = sweep.velocity;
    end = sweep.position + Vector3f{0.0f, kFrontRadius, 0.0f};
    const Vector3f& v = record.pointVelocity;
    return bent.x != v.x || bent.y != v.y || bent.z != v.z;
}

// Test knob: under the enemy deaths' knobs (BUDLET_NETPLAY_TEST_KNOBS=1 and
// BUDLET_NETPLAY_TEST_ENEMY_DEATHS=1) a cone whose front the map stops prints where the front stands,
// so that a scripted run can be checked for where a breath was stopped.
void reportFrontStopped(const EffectAttackEvent& record) {
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_ENEMY_DEATHS");
    if (!on || record.owner == nullptr) return;
    std::printf("[netplay-test] enemy %s (kind %d) gust stopped by the map at (%.1f, %.1f, %.1f) at tick %u\n",
                TekiMgr::getKindName(record.owner->tekiType), record.owner->tekiType, record.point.x, record.point.y,
                record.point.z, ambrel::det::currentTick());
    std::fflush(stdout);
}

void begin(EffectAttackEvent& record, BTeki& teki, const EffectAttackReaction& reaction) {
    record = EffectAttackEvent{};
    record.active = true;
    record.owner = &teki;
    record.reaction = &reaction;
    record.attackPower = paramF(teki, TekiParameters::kAttackPower);
}

}  // namespace

void EffectAttackReaction::hit(const EffectAttackEvent& /*record*/, Creature& /*creature*/) const {}
void EffectAttackReaction::coneHit(const EffectAttackEvent& /*record*/, Creature& /*creature*/,
                                   const Vector3f& /*push*/) const {}

void FireAttackReaction::hit(const EffectAttackEvent& record, Creature& creature) const {
    InteractFire fire(record.owner, record.attackPower * frameTime());
    creature.acceptInteraction(fire);
}

bool FireAttackReaction::frontBlocked(EffectAttackEvent& record) const {
    Vector3f bent, end;
    if (!sweepFront(record, bent, end)) return false;
    record.pointVelocity = unit(bent);
    return true;
}

bool HibaAAttackReaction::accepts(const EffectAttackEvent& record, Creature& creature) const {
    const float reach = creature.getBoundingRadius() + record.hitRadius;
    return std::fabs(creature.position.x - record.origin.x) < reach &&
           std::fabs(creature.position.z - record.origin.z) < reach;
}

void BreathAttackReaction::coneHit(const EffectAttackEvent& record, Creature& creature, const Vector3f& push) const {
    Vector3f velocity = push;
    float strength = 150.0f + 250.0f * randomFraction();
    if (creature.objType == ObjectKind::Navi) {
        velocity.y = 0.0f;
        strength = 300.0f;
    }
    // The cone blows only while its generator runs: one already ending is an internal error.
    const auto ending = [&record] {
        zen::particleGenerator* g = record.owner != nullptr ? record.owner->effect(record.generatorSlot) : nullptr;
        return g != nullptr && g->finishing();
    };
    if (ending()) kMarLog.error("before wind ITTE YOSI!!!!!!!!!");
    InteractWind wind(record.owner, velocity * strength, 0);
    creature.acceptInteraction(wind);
    if (ending()) {
        kMarLog.print("type:%d \n", creature.objType);
        creature.dumpInfo();
        kMarLog.error("after wind ITTE YOSI!!!!!!!!!");
    }
}

bool BreathAttackReaction::frontBlocked(EffectAttackEvent& record) const {
    if (record.generatorA != nullptr || record.generatorB != nullptr) return false;
    Vector3f bent, p;
    if (!sweepFront(record, bent, p)) return false;
    const Vector3f v = unit(record.pointVelocity);
    const Vector3f n = unit(bent);
    const Vector3f w = unit(Vector3f{-(v.x + n.x), -(v.y + n.y), -(v.z + n.z)});
    // The splash and its spray fly back off the map, the spray farther.
    const struct {
        int effect;
        float reach;
        float pull;
        zen::particleGenerator*& generator;
    } splashes[] = {{kWallSplash, 30.0f, -0.032f, record.generatorA}, {kWallSpray, 120.0f, -0.005f, record.generatorB}};
    for (const auto& s : splashes) {
        s.generator = record.owner != nullptr ? record.owner->startEffect(s.effect, p) : nullptr;
        if (s.generator == nullptr) continue;
        s.generator->flags |= zen::pcr::kAttractor;
        s.generator->attractor2 = p + w * s.reach - s.generator->position;
        s.generator->attractor2Strength = s.pull;
        s.generator->setScaleEnds(1.0f, 0.0f);
    }
    return true;
}

void BreathAttackReaction::checkEnd(zen::particleGenerator* generator, const EffectAttackEvent& record) const {
    if (record.owner == nullptr || generator == nullptr || !generator->finishing()) return;
    if (record.owner->seContext != nullptr) record.owner->seContext->stopSe(BreathEffect::kSound);
}

bool cylinderHit(const EffectAttackEvent& record, const Vector3f& at, float radius) {
    const Vector3f q = record.point + record.direction * record.hitRadius;
    const Vector3f s = minus(q, record.origin);
    const Vector3f w = minus(record.origin, at);
    const float reach = radius + record.hitRadius;
    const float ss = dot(s, s);
    if (ss == 0.0f) return length(w) < reach;
    const float f = -dot(w, s) / ss;
    if (f < 0.0f || f > 1.0f) return false;
    return length(minus(record.origin + s * f, at)) < reach;
}

bool coneHit(const EffectAttackEvent& record, const Vector3f& at, Vector3f& push) {
    Vector3f d = minus(at, record.origin);
    Vector3f e = minus(record.point, record.origin);
    if (dot(d, e) <= 0.0f) return false;
    const bool moving =
        record.pointVelocity.x != 0.0f || record.pointVelocity.y != 0.0f || record.pointVelocity.z != 0.0f;
    // A wall stops the push where it stops the front: what lies behind it is not blown.
    const float reach = moving || record.frontAtWall ? length(e) : record.range;
    if (length(d) >= reach) return false;
    d = unit(d);
    e = unit(e);
    const float c = std::cos(record.coneAngle);
    const float k = dot(d, e);
    if (k <= c) return false;
    float s = (k - c) / (1.0f - c) * 1.005f;
    if (s >= 1.0f) s = 3.0f;
    push = unit(Vector3f{d.x - e.x, 0.5f, d.z - e.z}) * s;
    return true;
}

void cylinderStep(EffectAttackEvent& record) {
    record.timer += frameTime();
    if (record.timer >= record.duration || record.owner == nullptr || record.owner->health <= 0.0f) {
        record.active = false;
        return;
    }
    if (record.moving) {
        if (moveFront(record)) {
            record.moving = false;
            record.pointVelocity = unit(record.pointVelocity);
        } else if (record.reaction->frontBlocked(record)) {
            record.moving = false;
        }
    }
    testAll(record, false);
}

void coneStep(EffectAttackEvent& record) {
    zen::particleGenerator* generator = record.owner != nullptr ? record.owner->effect(record.generatorSlot) : nullptr;
    record.timer += frameTime();
    // The cone blows while its generator runs: one that came to its own end ends the attack too.
    const bool generatorEnded = generator != nullptr && generator->finishing();
    if (record.timer >= record.duration || record.owner == nullptr || record.owner->health <= 0.0f || generatorEnded) {
        // The breath's effect ends with the volume it shows, and what it started on its way with it.
        if (record.owner != nullptr) {
            if (record.generatorSlot >= 0) record.owner->finishEffect(record.generatorSlot);
            finishOwnedEffect(record.generatorA, record.owner);
            finishOwnedEffect(record.generatorB, record.owner);
        }
        record.active = false;
    } else {
        if (moveFront(record)) {
            record.pointVelocity = Vector3f{};
        } else if (record.reaction->frontBlocked(record)) {
            record.pointVelocity = Vector3f{};
            record.frontAtWall = true;
            reportFrontStopped(record);
        }
        testAll(record, true);
    }
    record.reaction->checkEnd(generator, record);
}

namespace {

// The particles turned along a stopped front at a quarter of their speed: those past it (seen
// from the generator), or with `fromFront` those at it too, and then every one when the front
// stands at the generator itself.
void turnParticles(const EffectAttackEvent& record, zen::particleGenerator& generator, bool fromFront) {
    if (record.moving) return;
    const Vector3f at = generator.emitterPosition();
    const Vector3f s = minus(record.point, at);
    const float ss = dot(s, s);
    if (ss == 0.0f && !fromFront) return;
    const Vector3f along = unit(record.pointVelocity);
    for (zen::zenList* node = generator.particles.next; node != &generator.particles; node = node->next) {
        auto& p = *static_cast<zen::particleMdl*>(node);
        if (ss != 0.0f) {
            const float t = dot(minus(p.origin + p.localPosition, at), s) / ss;
            if (fromFront ? t < 1.0f : t <= 1.0f) continue;
        }
        p.velocity = along * (length(p.velocity) * 0.25f);
    }
}

}  // namespace

void turnParticlesAtFront(const EffectAttackEvent& record, zen::particleGenerator& generator) {
    turnParticles(record, generator, false);
}

void turnJetParticlesAtFront(const EffectAttackEvent& record, zen::particleGenerator& generator) {
    turnParticles(record, generator, true);
}

Vector3f nozzleAxis(const CollPart& part) {
    Matrix4f m;
    part.getMatrix(m);
    return Vector3f{m.m[0][1], m.m[1][1], m.m[2][1]};
}

bool startHibaAJet(BTeki& teki, const Vector3f& at, const Vector3f& axis, float duration) {
    EffectAttackEvent& jet = teki.yai.attack;
    begin(jet, teki, kHibaA);
    jet.duration = duration;
    jet.hitRadius = 18.0f;
    jet.range = 70.0f;
    jet.origin = jet.point = at;
    jet.pointVelocity = axis * 330.0f;
    jet.direction = unit(axis);
    jet.moving = true;
    // The flame's generator is the jet's: while it runs, no second jet starts; without it the jet
    // hurts nobody.
    zen::particleGenerator* flame = teki.startSimulationEffect(227, at, 0);
    if (flame == nullptr) {
        jet.active = false;
        return false;
    }
    flame->emitDirection = axis;
    return true;
}

void startTankFlame(BTeki& teki, const Vector3f& mouth) {
    EffectAttackEvent& flame = teki.yai.attack;
    begin(flame, teki, kFire);
    const Vector3f forward{std::sin(teki.faceDirection), 0.0f, std::cos(teki.faceDirection)};
    flame.duration = 0.5f;
    flame.hitRadius = 20.0f;
    flame.range = 200.0f;
    flame.origin = mouth;
    flame.point = mouth + forward * -15.0f;
    flame.pointVelocity = forward * 300.0f;
    flame.direction = forward;
    flame.moving = true;
    // The flame (100) is the attack's own generator, the one its cylinder belongs to; the second (99)
    // only draws.
    for (int i = 0; i < 2; ++i) {
        zen::particleGenerator* g = i == 0 ? teki.startSimulationEffect(100, mouth, i) : teki.startEffect(99, mouth, i);
        if (g != nullptr) g->emitDirection = forward;
    }
}

void startMarBreath(BTeki& teki, const Vector3f& mouth, float coneAngle) {
    EffectAttackEvent& gust = teki.yai.attack;
    begin(gust, teki, kBreath);
    const float h = teki.faceDirection;
    gust.duration = 1.0f;
    gust.hitRadius = 100.0f;
    gust.range = 300.0f;
    gust.origin = gust.point = mouth;
    // 750 units a second, 45.5 degrees down.
    gust.pointVelocity = Vector3f{0.70090926f * 750.0f * std::sin(h), -534.93787f, 0.70090926f * 750.0f * std::cos(h)};
    gust.direction = unit(gust.pointVelocity);
    gust.coneAngle = coneAngle;
    gust.generatorSlot = 0;
    // The gust's generator is the attack's own, the one its cone belongs to and ends.
    if (zen::particleGenerator* g = teki.startSimulationEffect(176, mouth, gust.generatorSlot))
        g->emitDirection = Vector3f{0.8910065f * std::sin(h), -0.45399052f, 0.8910065f * std::cos(h)};
}

bool rippleEffect::invoke(zen::particleGenerator* generator) {
    if (generator != nullptr && generator->ageFrames >= generator->cycleLength - 1)
        generator->state |= zen::GeneratorParams::kFinishing;
    return true;
}

bool FireEffect::invoke(BTeki& teki) {
    if (teki.lastKey != 1) return true;
    // Fire starts only from a mouth above the map under it.
    CollPart* mouth = part(teki, FourCharId{"kuti"});
    if (mouth == nullptr || mouth->centre.y <= groundHeight(mouth->centre.x, mouth->centre.z)) return true;
    startTankFlame(teki, mouth->centre);
    teki.playSound(kSound);
    return true;
}

bool BreathEffect::invoke(BTeki& teki) {
    constexpr int kConeAngle = 51;  // the mar's float parameter, in degrees
    if (teki.lastKey != 1) return true;
    teki.playSound(kSound);
    CollPart* mouth = part(teki, FourCharId{"kuti"});
    if (mouth == nullptr) return true;
    startMarBreath(teki, mouth->centre, paramF(teki, kConeAngle) * kRadiansPerDegree);
    teki::rumbleNear(kRumble, teki.position);
    return true;
}
