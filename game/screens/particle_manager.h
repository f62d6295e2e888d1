#pragma once
// The pools of the particle system and its update: fixed arrays of generators, particles and
// child particles on intrusive lists (active, free, retired, loose). One update advances every
// generator and loose particle by m = frame time x the frame factor frames, only in the first
// draw pass of a tick; random numbers come from the stream the owner chose (the simulation
// stream for the world, the screen stream for 2D screens).
#include <cstdint>

#include "game/port/random_streams.h"
#include "game/screens/particle_generator.h"
#include "game/screens/zen_list.h"

namespace zen {

class particleManager {
public:
    static constexpr std::uint32_t kMaxGenerators = 4096;
    static constexpr std::uint32_t kMaxParticles = 8192;
    static constexpr std::uint32_t kMaxChildren = 8192;

    using RandomSource = int (*)();

    particleManager() = default;
    particleManager(const particleManager&) = delete;
    particleManager& operator=(const particleManager&) = delete;

    // Allocates the pools on the current game heap and puts every object on its free list.
    void init(std::uint32_t generators, std::uint32_t particles, std::uint32_t children, float frameFactor);
    void update();
    // One step with m frames, whatever the frame time and the draw pass (the update's body).
    void step(float m);
    void killAll();
    void finishAll(bool force);
    void finishByCallBack(CallBack1<particleGenerator*>* generatorCallBack,
                          CallBack2<particleGenerator*, particleMdl*>* particleCallBack, bool force);
    // The first active generator bound to `owner`: detached, reset and put back on the free list.
    void killBoundTo(const void* owner);
    // Every active generator bound to `owner`, retired at once with its particles.
    void killEveryBoundTo(const void* owner);

    // The first free generator, unlinked, reset and appended to the active list; null when none.
    particleGenerator* takeGenerator();
    bool activeContains(const particleGenerator* generator) const;

    // Inline, so that a particle walk that releases makes no call (which would cost every particle
    // of the walk the spill of its floats).
    void releaseParticle(particleMdl& particle) {
        particle.unlink();
        freeParticleList.append(&particle);
    }
    void releaseChild(particleChildMdl& child) {
        child.unlink();
        freeChildList.append(&child);
    }
    particleMdl* takeParticle();
    particleChildMdl* takeChild();

    int activeGenerators() const;
    int freeGenerators() const;
    int freeParticles() const;
    int freeChildren() const;

    float random() const { return float(randomSource()) / 32767.0f; }
    // `count` draws of randomSource whose values are not wanted; the source's stream is looked up
    // again only when the source has changed.
    void skipDraws(int count) {
        if (skipSource != randomSource) {
            skipSource = randomSource;
            skipStream = ambrel::det::streamOf(randomSource);
        }
        ambrel::det::skipDraws(skipStream, randomSource, count);
    }

    zenList active;
    zenList freeGeneratorList;
    zenList retired;
    zenList freeParticleList;
    zenList freeChildList;
    zenList loose;
    particleGenerator* generatorPool = nullptr;
    particleMdl* particlePool = nullptr;
    particleChildMdl* childPool = nullptr;
    std::uint32_t generatorCount = 0;
    std::uint32_t particleCount = 0;
    std::uint32_t childCount = 0;
    float frameFactor = 30.0f;
    RandomSource randomSource = nullptr;  // ambrel::det::rand unless the owner sets another

private:
    RandomSource skipSource = nullptr;
    ambrel::det::Stream skipStream = ambrel::det::Stream::kOther;

    void retire(particleGenerator& generator);
    void stepLoose(float m);
};

}  // namespace zen
