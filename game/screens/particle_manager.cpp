/*
 * Moves generators, particles and children between intrusive lists and advances those in use. A
 * generator goes from the free list to the active one, then through the retired list back to the
 * free one. Each step lets an active generator emit, move its particles and children, age and call
 * its owner, in that order, and then moves the loose particles. Ending is gentle, through the
 * finishing flag and a later step, or immediate, through retire. init has to run before anything
 * is taken, since it fills the free lists.
 */
#include "game/screens/particle_manager.h"

#include <cstdint>
#include <new>

#include "game/port/random_streams.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/particle_math.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {

namespace {

const ambrel::ModuleLog kManagerLog{"particleManager"};
const ambrel::ModuleLog kGeneratorLog{"particleGenerator"};

template <typename T>
T* allocPool(std::uint32_t count) {
    // An empty pool stays null, which activeContains tests for.
    if (count == 0) return nullptr;
    void* block = gsys->alloc(sizeof(T) * count);
    if (block == nullptr) kManagerLog.error("Memory alloc error\n");
    T* pool = static_cast<T*>(block);
    // The heap gives raw memory, so each object is constructed in place; its list links must be
    // valid before it is appended.
    for (std::uint32_t i = 0; i < count; ++i) new (&pool[i]) T();
    return pool;
}

int countOf(const zenList& list) {
    int n = 0;
    for (const zenList* node = list.next; node != &list; node = node->next) ++n;
    return n;
}

}  // namespace

void particleManager::init(std::uint32_t generators, std::uint32_t particlesWanted, std::uint32_t childrenWanted,
                           float factor) {
    if (generators > kMaxGenerators) kManagerLog.error("パーティクルジェネレイタの個数が大きすぎます。\n");
    if (particlesWanted > kMaxParticles) kManagerLog.error("パーティクルの個数がが大きすぎます. \n");
    if (childrenWanted > kMaxChildren) kManagerLog.error("チャイルドパーティクルの個数がが大きすぎます. \n");
    for (zenList* list : {&active, &freeGeneratorList, &retired, &freeParticleList, &freeChildList, &loose})
        list->makeEmpty();
    generatorCount = generators;
    particleCount = particlesWanted;
    childCount = childrenWanted;
    frameFactor = factor;
    // A source chosen before init is kept.
    if (randomSource == nullptr) randomSource = &ambrel::det::rand;
    generatorPool = allocPool<particleGenerator>(generators);
    particlePool = allocPool<particleMdl>(particlesWanted);
    childPool = allocPool<particleChildMdl>(childrenWanted);
    for (std::uint32_t i = 0; i < generators; ++i) freeGeneratorList.append(&generatorPool[i]);
    for (std::uint32_t i = 0; i < particlesWanted; ++i) freeParticleList.append(&particlePool[i]);
    for (std::uint32_t i = 0; i < childrenWanted; ++i) freeChildList.append(&childPool[i]);
}

particleGenerator* particleManager::takeGenerator() {
    if (freeGeneratorList.empty()) return nullptr;
    auto* generator = static_cast<particleGenerator*>(freeGeneratorList.first());
    generator->unlink();
    active.append(generator);
    // Set after unlink, which clears the flag.
    generator->onActiveList = true;
    return generator;
}

bool particleManager::activeContains(const particleGenerator* generator) const {
    // Only the pool's generators are ever on the active list, and each knows whether it is.
    const auto at = reinterpret_cast<std::uintptr_t>(generator);
    const auto first = reinterpret_cast<std::uintptr_t>(generatorPool);
    const auto end = reinterpret_cast<std::uintptr_t>(generatorPool + generatorCount);
    // The range and alignment tests come before the read of onActiveList, so a null pointer or one
    // from outside the pool is rejected without being dereferenced.
    return generatorPool != nullptr && at >= first && at < end && (at - first) % sizeof(particleGenerator) == 0 &&
           generator->onActiveList;
}

particleMdl* particleManager::takeParticle() {
    if (freeParticleList.empty()) return nullptr;
    auto* particle = static_cast<particleMdl*>(freeParticleList.first());
    // A free particle is in its reset state already: made so, or reset when it was released.
    particle->detach();
    return particle;
}

particleChildMdl* particleManager::takeChild() {
    if (freeChildList.empty()) return nullptr;
    auto* child = static_cast<particleChildMdl*>(freeChildList.first());
    child->unlink();
    return child;
}

// The particles go back first, while the generator still has its state. It then waits on the
// retired list, so a callback that takes a generator during a step cannot be given one retired in
// that step. After a kill between steps it becomes free at the end of the next step.
void particleManager::retire(particleGenerator& generator) {
    generator.releaseAll();
    generator.unlink();
    retired.append(&generator);
}

void particleManager::update() {
    if (!ambrel::det::isFirstDrawPass()) return;
    // With a frameFactor of 30, a frameDt of 1/60 gives m = 0.5.
    step(gsys->frameDt * frameFactor);
}

void particleManager::step(float m) {
    zenList* node = active.next;
    while (node != &active) {
        // Read ahead, because retiring the generator takes it off this list.
        zenList* next = node->next;
        auto& g = *static_cast<particleGenerator*>(node);
        node = next;
        if (g.dead()) continue;
        bool retiring = false;
        if (g.finishing()) {
            if (g.particles.empty() && g.children.empty()) {
                // Clearing kFinishing lets the generator callback run once more below, now with
                // kDead set, unless a cycle also ends in this step.
                g.state = (g.state | particleGenerator::kDead) & ~particleGenerator::kFinishing;
                retiring = true;
            }
        } else if (!(g.state & particleGenerator::kPaused) && !(g.flags & pcr::kEmitNothing)) {
            g.emit(m);
        }
        // Particles already born keep moving while their generator is paused or finishing; a pause
        // stops only emission and ageing.
        g.stepParticles(m);
        if (!g.children.empty()) g.stepChildren(m);
        bool cycleEnded = false;
        if (!(g.state & particleGenerator::kPaused)) {
            g.age += m;
            g.ageFrames = pmath::wrap16(pmath::trunc(g.age));
            // With m = 0.5 and a cycleLength of 80 a cycle takes 160 steps.
            if (g.ageFrames >= g.cycleLength) {
                g.age = 0.0f;
                g.ageFrames = 0;
                ++g.cycleCounter;
                // The limit wraps as a byte: a cycleCount of 3 gives 2, so the third cycle ends
                // the generator, while 0 gives 255, which the byte counter cannot exceed, so it
                // runs until something else finishes it.
                if (g.cycleCounter > std::uint8_t(g.cycleCount - 1)) {
                    g.cycleCounter = g.cycleCount;
                    g.state |= particleGenerator::kFinishing;
                    cycleEnded = true;
                }
            }
        }
        if (!cycleEnded && !g.finishing() && g.generatorCallBack != nullptr) g.generatorCallBack->invoke(&g);
        // Retired only after the callback, which still sees the generator's parameters.
        if (retiring) retire(g);
    }
    stepLoose(m);
    freeGeneratorList.takeAll(retired);
}

void particleManager::stepLoose(float m) {
    zenList* node = loose.next;
    while (node != &loose) {
        zenList* next = node->next;
        auto& p = *static_cast<particleMdl*>(node);
        node = next;
        // At m = 1 a lifetime of 10 gives nine moves, and the tenth visit releases the particle. A
        // lifetime of 0 or 1 is released on the first visit, which also keeps a zero out of the
        // division below.
        if (p.ageFrames + 1 >= p.lifetime) {
            releaseParticle(p);
            continue;
        }
        if (p.callBack == nullptr) {
            p.velocity = (p.velocity + ((p.acceleration * m)));
            // Uses the velocity just updated, so the acceleration of this step already counts.
            p.localPosition = (p.localPosition + ((p.velocity * m)));
            p.alphaFactor = 1.0f - p.age / float(p.lifetime);
            p.rotationAngle = pmath::wrap16(p.rotationAngle + pmath::nearest(float(p.rotationSpeed) * m));
        } else {
            // A callback replaces the built-in motion, fade and rotation; the particle still ages,
            // and its lifetime still ends it.
            p.callBack->invoke(&p);
        }
        p.age += m;
        p.ageFrames = pmath::wrap16(pmath::nearest(p.age));
    }
}

void particleManager::killAll() {
    while (!active.empty()) retire(*static_cast<particleGenerator*>(active.first()));
    while (!loose.empty()) releaseParticle(*static_cast<particleMdl*>(loose.first()));
}

void particleManager::finishAll(bool force) {
    if (force) {
        killAll();
        return;
    }
    // Only marks them: emission stops, and each is retired by a later step that finds it without
    // particles and children.
    for (zenList* node = active.next; node != &active; node = node->next)
        static_cast<particleGenerator*>(node)->state |= particleGenerator::kFinishing;
}

void particleManager::finishByCallBack(CallBack1<particleGenerator*>* generatorCallBack,
                                       CallBack2<particleGenerator*, particleMdl*>* particleCallBack, bool force) {
    zenList* node = active.next;
    while (node != &active) {
        zenList* next = node->next;
        auto& g = *static_cast<particleGenerator*>(node);
        node = next;
        // Both pointers must match, and null matches null, so two nulls select the generators that
        // have no callbacks.
        if (g.generatorCallBack != generatorCallBack || g.particleCallBack != particleCallBack) continue;
        if (!force) {
            kGeneratorLog.print("finish ptcl. call back pointer.\n");
            g.state |= particleGenerator::kFinishing;
        } else {
            kGeneratorLog.print("force finish ptcl. call back pointer.\n");
            retire(g);
        }
    }
}

void particleManager::killBoundTo(const void* owner) {
    // Unbound generators have a null owner, so a null argument would otherwise match them.
    if (owner == nullptr) return;
    for (zenList* node = active.next; node != &active; node = node->next) {
        auto& g = *static_cast<particleGenerator*>(node);
        if (g.owner != owner) continue;
        g.releaseAll();
        g.unlink();
        // Goes straight to the free list, unlike retire, so it can be taken again before the next
        // step ends.
        freeGeneratorList.append(&g);
        return;
    }
}

void particleManager::killEveryBoundTo(const void* owner) {
    if (owner == nullptr) return;
    for (zenList* node = active.next; node != &active;) {
        zenList* next = node->next;
        auto& g = *static_cast<particleGenerator*>(node);
        if (g.owner == owner) retire(g);
        node = next;
    }
}

// These counts walk the whole list. A generator waiting on the retired list is in neither the
// active nor the free count.
int particleManager::activeGenerators() const { return countOf(active); }
int particleManager::freeGenerators() const { return countOf(freeGeneratorList); }
int particleManager::freeParticles() const { return countOf(freeParticleList); }
int particleManager::freeChildren() const { return countOf(freeChildList); }

}  // namespace zen
