/*
 * Starts, tracks and finishes particle effects, and fills the day's table with them. EffectMgr
 * hands out the generators and can take one back and reuse it, so a kept generator carries its
 * holder's address in owner. It is tested against the active list and that owner before it is
 * finished, hidden or shown. A steering effect passes itself as the callback, and its invoke
 * adjusts the generator or its particles. Followed points, velocities and captains are held by
 * address and must outlive the generators using them.
 */
#include "game/world/items/game_effects.h"

#include <new>

#include "game/screens/effect_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/core/game_core_section.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/quat.h"
#include "src/sysBrisel/system/system.h"

namespace {

// The table's effects and the creatures' own ones change nothing but what is drawn (their
// steering moves only their particles), so they run on the draw-only effects.
zen::particleGenerator* start(int id, const Vector3f& at, KEffect* steering = nullptr) {
    EffectMgr* effects = EffectMgr::instance();
    // The effect is passed twice because KEffect is both callback types, so one object serves the
    // generator and its particles.
    return effects != nullptr ? effects->createDrawOnly(id, at, steering, steering) : nullptr;
}

// The shortest rotation that carries the up axis onto the direction d.
Quat upOnto(Vector3f d) {
    d.normalise();
    const Vector3f up{0.0f, 1.0f, 0.0f};
    Quat q;
    // For the opposite of up, both the cross product and 1 + dot vanish, leaving the general
    // formula nothing to normalise. The negated normal of level ground ends up here.
    if (dot(up, d) < -0.999999f) {
        q.x = 1.0f;  // straight down: half a turn about x
        return q;
    }
    const Vector3f axis = cross(up, d);
    q.x = axis.x;
    q.y = axis.y;
    q.z = axis.z;
    // Adding 1 to the cosine gives the half angle once normalised: for d = (1, 0, 0) the raw (0,
    // 0, -1, 1) becomes about (0, 0, -0.707, 0.707), a quarter turn taking up onto +x.
    q.w = 1.0f + dot(up, d);
    q.normalise();
    return q;
}

// Expects a unit quaternion; the two cross products replace the full quaternion product and would
// distort the length otherwise.
Vector3f rotated(const Quat& q, const Vector3f& v) {
    const Vector3f u{q.x, q.y, q.z};
    const Vector3f t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

// Asks each generator still the owner's to finish, and forgets them all.
void finishAll(zen::particleGenerator** generators, int count, const void* owner) {
    for (int i = 0; i < count; ++i) finishOwnedEffect(generators[i], owner);
}

// The active list is checked before owner is read, since a kept pointer may name a generator
// already taken back. A finishing one counts as inactive, so an effect can start again while its
// old generator winds down.
bool active(const zen::particleGenerator* generator, const void* owner) {
    EffectMgr* effects = EffectMgr::instance();
    return generator != nullptr && effects != nullptr && effects->activeContains(generator) &&
           generator->owner == owner && !generator->finishing();
}

template <typename T, typename... Args>
KEffect* make(Args&&... args) {
    return new (gsys->alloc(sizeof(T))) T(static_cast<Args&&>(args)...);
}

}  // namespace

zen::particleGenerator* startOwnedEffect(int id, const Vector3f& at, const void* owner) {
    EffectMgr* effects = EffectMgr::instance();
    zen::particleGenerator* generator = effects != nullptr ? effects->create(id, at) : nullptr;
    if (generator != nullptr) generator->owner = owner;
    return generator;
}

zen::particleGenerator* startOwnedDrawOnlyEffect(int id, const Vector3f& at, const void* owner) {
    EffectMgr* effects = EffectMgr::instance();
    zen::particleGenerator* generator = effects != nullptr ? effects->createDrawOnly(id, at) : nullptr;
    if (generator != nullptr) generator->owner = owner;
    return generator;
}

void forgetFreedEffect(zen::particleGenerator*& generator, const void* owner) {
    EffectMgr* effects = EffectMgr::instance();
    if (generator != nullptr &&
        (effects == nullptr || !effects->activeContains(generator) || generator->owner != owner))
        generator = nullptr;
}

void finishOwnedEffect(zen::particleGenerator*& generator, const void* owner) {
    forgetFreedEffect(generator, owner);
    if (generator == nullptr) return;
    // The manager needs no null test: without one, forgetFreedEffect has cleared the pointer and
    // the function has returned.
    EffectMgr::instance()->killGenerator(generator);
    generator = nullptr;
}

void SimpleEffect::emit(const Vector3f& at) { last = startOwnedDrawOnlyEffect(id, at, this); }

void SimpleEffect::kill() { finishOwnedEffect(last, this); }

BurstEffect::BurstEffect(std::initializer_list<int> kinds, bool upFirst) : upFirst(upFirst) {
    for (int id : kinds) {
        if (count < kMaxIds) ids[count++] = id;
    }
}

// No generator is kept, so a burst cannot be killed or hidden, and a second call adds another
// burst.
void BurstEffect::emit(const Vector3f& at) {
    for (int i = 0; i < count; ++i) {
        zen::particleGenerator* generator = start(ids[i], at);
        if (i == 0 && upFirst && generator != nullptr) generator->emitDirection = Vector3f{0.0f, 1.0f, 0.0f};
    }
}

// One live generator is enough, so an effect with only part of its set left still refuses to
// restart. Hidden ones count too, as visibility is not tested.
bool OwnedEffect::running() const {
    for (const zen::particleGenerator* g : generators) {
        if (active(g, this)) return true;
    }
    return false;
}

zen::particleGenerator* OwnedEffect::start(int id, const Vector3f& at, const Vector3f& axis, bool steered) {
    // The :: picks the helper above, since a plain start would find this member. The address of at
    // is kept as the followed point, so callers must pass a position that outlives the generator,
    // not a temporary.
    zen::particleGenerator* generator = ::start(id, at, steered ? this : nullptr);
    if (generator != nullptr) {
        generator->owner = this;
        generator->followed = &at;
        generator->emitDirection = axis;
    }
    return generator;
}

zen::particleGenerator* OwnedEffect::startSteered(int id, const Vector3f& at) {
    zen::particleGenerator* generator = ::start(id, at, this);
    if (generator != nullptr) generator->owner = this;
    return generator;
}

void OwnedEffect::forgetFreed() {
    for (zen::particleGenerator*& g : generators) forgetFreedEffect(g, this);
}

void OwnedEffect::kill() { finishAll(generators, kMaxGenerators, this); }

void OwnedEffect::hide() {
    // Forgetting comes first, or the flag could change on a generator that now serves another
    // effect.
    forgetFreed();
    for (zen::particleGenerator* g : generators) {
        if (g != nullptr) g->state &= ~zen::particleGenerator::kVisible;
    }
}

void OwnedEffect::show() {
    forgetFreed();
    for (zen::particleGenerator* g : generators) {
        if (g != nullptr) g->state |= zen::particleGenerator::kVisible;
    }
}

void BurnEffect::emit(const Vector3f& at) {
    if (running()) return;
    constexpr std::uint32_t kDriftFlag = 0x20000;
    const int ids[] = {43, 44};
    for (int i = 0; i < 2; ++i) {
        generators[i] = start(ids[i], at, i == 0 ? Vector3f{1.0f, 0.0f, 0.0f} : Vector3f{0.0f, 1.0f, 0.0f});
        if (generators[i] == nullptr) continue;
        generators[i]->flags |= kDriftFlag;
        // The drift is sampled once, as 1% of the horizontal velocity: 100 along x gives 1. Later
        // changes of speed do not reach flames already running.
        if (velocity != nullptr) generators[i]->drift = Vector3f{0.01f * velocity->x, 0.0f, 0.01f * velocity->z};
    }
}

void RippleEffect::emit(const Vector3f& at) {
    if (running()) return;
    const int ids[] = {13, 14};
    for (int i = 0; i < 2; ++i) {
        generators[i] = start(ids[i], at, Vector3f{0.0f, 1.0f, 0.0f});
        if (generators[i] != nullptr) generators[i]->size *= scale;
    }
}

void FreeLightEffect::emit(const Vector3f& at) {
    if (running()) return;
    zen::particleGenerator* g = generators[0] = startOwnedDrawOnlyEffect(kFirstKind - kind, at, this);
    if (g == nullptr) return;
    g->followed = &at;
    g->emitDirection = Vector3f{0.0f, 1.0f, 0.0f};
    size = g->size;
}

void SlimeEffect::emit(const Vector3f& at) {
    if (running()) return;
    generators[0] = start(36, at, Vector3f{0.0f, 1.0f, 0.0f}, true);
}

bool SlimeEffect::invoke(zen::particleGenerator* /*generator*/, zen::particleMdl* particle) {
    if (velocity == nullptr || particle == nullptr) return false;
    constexpr float kFollow = 0.9f;
    const float dt = gsys->frameDt;
    // The velocity is read at each call, so particles keep to the creature's present speed: 50
    // along x with a frameDt of 0.02 shifts them by 0.9.
    particle->localPosition += Vector3f{kFollow * velocity->x * dt, 0.0f, kFollow * velocity->z * dt};
    return false;
}

// This start sets no owner and the generator is not kept, so kill does nothing here. The effect
// must live as long as the generator that calls it back.
void GoalEffect::emit(const Vector3f& at) { start(225, at, this); }

bool GoalEffect::invoke(zen::particleGenerator* generator) {
    constexpr int kPushedFrames = 50;
    if (generator != nullptr && generator->ageFrames >= kPushedFrames) {
        generator->flags &= ~zen::pcr::kAcceleration;
        generator->acceleration = Vector3f{};
    }
    return true;
}

void steerAlongLine(zen::particleMdl& particle, const Vector3f& from, const Vector3f& to, float height) {
    constexpr float kRise = 15.0f;
    constexpr float kPush = 0.01f;
    // A particle without a lifetime goes to the line's end; age 10 of 40 gives a quarter of the
    // way. The place is recomputed from both ends at each call, so it follows ends that move.
    const float t = particle.lifetime > 0 ? particle.age / float(particle.lifetime) : 1.0f;
    const Vector3f line = to - from;
    particle.origin = from;
    particle.localPosition = line * t;
    // With height 10, an end at y 25 or more keeps the straight line, while one at 24 bends.
    if (height + kRise <= to.y) {
        particle.orientation = line;
        return;
    }
    const CollTriangle* ground = mapMgr != nullptr ? mapMgr->getGroundTriangle(to.x, to.z) : nullptr;
    if (ground == nullptr) return;
    Quat blend = upOnto(line);
    // The direction turns from the line at t = 0 to straight into the ground at t = 1. Orientation
    // and velocity use this same rotation, which keeps them perpendicular.
    blend.slerp(upOnto(-ground->plane.normal), t);
    blend.normalise();
    particle.orientation = rotated(blend, Vector3f{0.0f, 1.0f, 0.0f});
    particle.velocity = rotated(blend, Vector3f{1.0f, 0.0f, 0.0f}) * kPush;
}

void NaviWhistle::emit(const Vector3f& /*at*/) {
    if (captain == nullptr || running()) return;
    constexpr int kRings[3] = {11, 10, 9};
    for (int i = 0; i < 3; ++i) {
        generators[i] = startSteered(kRings[i], captain->position);
        if (generators[i] == nullptr) continue;
        generators[i]->followed = &captain->position;
        // Only the two outer rings steer their particles; the first is called per generator alone.
        if (i == 0) generators[i]->particleCallBack = nullptr;
    }
}

bool NaviWhistle::invoke(zen::particleGenerator* /*generator*/, zen::particleMdl* particle) {
    if (captain == nullptr || particle == nullptr) return false;
    // Both ends are read afresh for the particle, so a running whistle swings with the captain and
    // the cursor.
    steerAlongLine(*particle, captain->position, captain->whistleCursor(), captain->position.y);
    return false;
}

void WhistleTemplate::emitAlong(const Vector3f& from, const Vector3f& to) {
    // The ends are stored before the running test, so repeated calls move a beam that is already
    // running.
    fromPoint = from;
    toPoint = to;
    if (running()) return;
    for (int i = 0; i < 2; ++i) generators[i] = startSteered(ids[i], toPoint);
}

bool WhistleTemplate::invoke(zen::particleGenerator* /*generator*/, zen::particleMdl* particle) {
    if (particle == nullptr) return false;
    // The ends are swapped: particles begin at toPoint, where the generators start, and finish at
    // fromPoint.
    steerAlongLine(*particle, toPoint, fromPoint, toPoint.y);
    return false;
}

void UfoSuikomiEffect::emitAlong(const Vector3f& from, const Vector3f& to) {
    fromPoint = from;
    toPoint = to;
    if (running()) return;
    zen::particleGenerator* g = generators[0] = startSteered(328, fromPoint);
    if (g == nullptr) return;
    // Drawn in, and swirled about the line from the part to the ship.
    Vector3f axis = toPoint - fromPoint;
    axis.normalise();
    // The pull and the swirl axis are worked out only at the start; calls made while it runs
    // update the stored points but not these.
    g->attractor2 = toPoint - g->position;
    g->attractor2Strength = 0.0016f;
    g->vortexAxis = axis;
    g->vortexAngle = -0.12f;
    g->vortexPull = -0.09f;
    g->vortexRadius = 0.3f;
    g->vortexSoftness = 400.0f;
    g->flags |= zen::pcr::kAttractor | zen::pcr::kVortex;
}

void NaviFue::emit(const Vector3f& /*at*/) {
    // The first flute stands for the whole ring: while it is active, nothing is restarted, even if
    // others have ended.
    if (captain == nullptr || active(generators[0], this)) return;
    for (int i = 0; i < kFlutes; ++i) {
        zen::particleGenerator* g = generators[i] = startOwnedDrawOnlyEffect(20, captain->whistle.ring[i], this);
        if (g == nullptr) break;
        g->generatorCallBack = this;
        g->followed = &captain->whistle.ring[i];
    }
}

void NaviFue::kill() { finishAll(generators, kFlutes, this); }

void buildGameEffects(GameEffectTable& table, Navi* first, Navi* second) {
    table.entries[0] = make<GoalEffect>();
    if (first != nullptr) {
        // With one captain, entries 2 and 8 are separate objects for that same captain, each
        // tracking its own generators.
        Navi* other = second != nullptr ? second : first;
        table.entries[1] = make<NaviWhistle>(first);
        table.entries[2] = make<NaviWhistle>(other);
        table.entries[7] = make<NaviFue>(first);
        table.entries[8] = make<NaviFue>(other);
    }
    // Footstep smoke by ground kind: soil, rock, grass, tree.
    table.entries[3] = make<SmokeSoilEffect>();
    table.entries[4] = make<SmokeRockEffect>();
    table.entries[5] = make<SmokeGrassEffect>();
    table.entries[6] = make<SmokeTreeEffect>();
    constexpr int kSimple[][2] = {{9, 45},   {10, 46}, {11, 222}, {12, 223}, {13, 210}, {14, 209}, {15, 221},
                                  {16, 220}, {17, 15}, {18, 14},  {25, 42},  {26, 41},  {27, 40}};
    for (const auto& [index, id] : kSimple) table.entries[index] = make<SimpleEffect>(id);
    table.entries[19] = make<BombEffect>();
    table.entries[20] = make<BombEffectLight>();
    table.entries[21] = make<UfoSuckEffect>();
    table.entries[22] = make<UfoSuikomiEffect>();
    // Two objects of the same kinds let two beams run at once, each with its own ends.
    table.entries[23] = make<WhistleTemplate>(290, 291);
    table.entries[24] = make<WhistleTemplate>(290, 291);
}
