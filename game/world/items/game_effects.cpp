#include "game/world/items/game_effects.h"

#include <new>

#include "game/screens/effect_mgr.h"
#include "game/world/core/game_core_section.h"
#include "src/sysBrisel/system/system.h"

namespace {

zen::particleGenerator* start(int id, const Vector3f& at) {
    EffectMgr* effects = EffectMgr::instance();
    return effects != nullptr ? effects->create(id, at) : nullptr;
}

template <typename T, typename... Args>
KEffect* make(Args&&... args) {
    return new (gsys->alloc(sizeof(T))) T(static_cast<Args&&>(args)...);
}

}  // namespace

zen::particleGenerator* startOwnedEffect(int id, const Vector3f& at, const void* owner) {
    zen::particleGenerator* generator = start(id, at);
    if (generator != nullptr) generator->owner = owner;
    return generator;
}

void forgetFreedEffect(zen::particleGenerator*& generator, const void* owner) {
    EffectMgr* effects = EffectMgr::instance();
    if (generator != nullptr &&
        (effects == nullptr || !effects->ptclMgr.activeContains(generator) || generator->owner != owner))
        generator = nullptr;
}

void finishOwnedEffect(zen::particleGenerator*& generator, const void* owner) {
    forgetFreedEffect(generator, owner);
    if (generator == nullptr) return;
    EffectMgr::instance()->killGenerator(generator);
    generator = nullptr;
}

void SimpleEffect::emit(const Vector3f& at) { last = start(id, at); }

void SimpleEffect::kill() {
    EffectMgr* effects = EffectMgr::instance();
    if (last != nullptr && effects != nullptr) effects->killGenerator(last);
}

BurstEffect::BurstEffect(std::initializer_list<int> kinds, bool upFirst) : upFirst(upFirst) {
    for (int id : kinds) {
        if (count < kMaxIds) ids[count++] = id;
    }
}

void BurstEffect::emit(const Vector3f& at) {
    for (int i = 0; i < count; ++i) {
        zen::particleGenerator* generator = start(ids[i], at);
        if (i == 0 && upFirst && generator != nullptr) generator->emitDirection = Vector3f{0.0f, 1.0f, 0.0f};
    }
}

bool OwnedEffect::running() const {
    EffectMgr* effects = EffectMgr::instance();
    if (effects == nullptr) return false;
    for (const zen::particleGenerator* g : generators) {
        if (g != nullptr && effects->ptclMgr.activeContains(g) && !g->finishing()) return true;
    }
    return false;
}

zen::particleGenerator* OwnedEffect::start(int id, const Vector3f& at, const Vector3f& axis) {
    zen::particleGenerator* generator = ::start(id, at);
    if (generator != nullptr) {
        generator->followed = &at;
        generator->emitDirection = axis;
    }
    return generator;
}

void OwnedEffect::kill() {
    EffectMgr* effects = EffectMgr::instance();
    for (zen::particleGenerator*& g : generators) {
        if (g != nullptr && effects != nullptr) effects->killGenerator(g);
        g = nullptr;
    }
}

void OwnedEffect::hide() {
    EffectMgr* effects = EffectMgr::instance();
    for (zen::particleGenerator* g : generators) {
        if (g != nullptr && effects != nullptr && effects->ptclMgr.activeContains(g))
            g->state &= ~zen::particleGenerator::kVisible;
    }
}

void OwnedEffect::show() {
    EffectMgr* effects = EffectMgr::instance();
    for (zen::particleGenerator* g : generators) {
        if (g != nullptr && effects != nullptr && effects->ptclMgr.activeContains(g))
            g->state |= zen::particleGenerator::kVisible;
    }
}

void BurnEffect::emit(const Vector3f& at) {
    if (running()) return;
    constexpr std::uint32_t kDriftFlag = 0x20000;
    const int ids[kMaxGenerators] = {43, 44};
    for (int i = 0; i < kMaxGenerators; ++i) {
        generators[i] = start(ids[i], at, i == 0 ? Vector3f{1.0f, 0.0f, 0.0f} : Vector3f{0.0f, 1.0f, 0.0f});
        if (generators[i] == nullptr) continue;
        generators[i]->flags |= kDriftFlag;
        if (velocity != nullptr) generators[i]->drift = Vector3f{0.01f * velocity->x, 0.0f, 0.01f * velocity->z};
    }
}

void RippleEffect::emit(const Vector3f& at) {
    if (running()) return;
    const int ids[kMaxGenerators] = {13, 14};
    for (int i = 0; i < kMaxGenerators; ++i) {
        generators[i] = start(ids[i], at, Vector3f{0.0f, 1.0f, 0.0f});
        if (generators[i] != nullptr) generators[i]->size *= scale;
    }
}

void FreeLightEffect::emit(const Vector3f& at) {
    if (running()) return;
    generators[0] = start(42 - kind, at, Vector3f{0.0f, 1.0f, 0.0f});
}

void SlimeEffect::emit(const Vector3f& at) {
    if (running()) return;
    generators[0] = start(36, at, Vector3f{0.0f, 1.0f, 0.0f});
}

void buildGameEffects(GameEffectTable& table) {
    // Footstep smoke by ground kind: soil, rock, grass, tree.
    table.entries[3] = make<BurstEffect>(std::initializer_list<int>{19}, false);
    table.entries[4] = make<BurstEffect>(std::initializer_list<int>{17}, false);
    table.entries[5] = make<BurstEffect>(std::initializer_list<int>{18}, false);
    table.entries[6] = make<BurstEffect>(std::initializer_list<int>{19}, false);
    constexpr int kSimple[][2] = {{9, 45},   {10, 46}, {11, 222}, {12, 223}, {13, 210}, {14, 209}, {15, 221},
                                  {16, 220}, {17, 15}, {18, 14},  {25, 42},  {26, 41},  {27, 40}};
    for (const auto& [index, id] : kSimple) table.entries[index] = make<SimpleEffect>(id);
    table.entries[19] = make<BurstEffect>(std::initializer_list<int>{32, 31, 33, 30, 34, 35}, true);
    table.entries[20] = make<BurstEffect>(std::initializer_list<int>{32, 23, 24, 25, 26}, true);
}
