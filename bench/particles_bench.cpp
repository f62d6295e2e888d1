// The particle system at the world's pool sizes (512 generators, 1792 particles, 1024 child
// particles): particles updated per second by the manager's step, and particles drawn per frame
// through the renderer with GL output suppressed (the cost of the particle draw path itself).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/port/random_streams.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/particle_manager.h"
#include "game/screens/particle_setup.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/pcr_writer.h"

namespace {

// The pool memory is bound to the last heap slot, and a WorldPools keeps that slot selected for as
// long as it lives.
constexpr int kBenchHeap = StdSystem::kHeapCount - 1;
constexpr std::size_t kBenchHeapBytes = std::size_t(16) << 20;
constexpr float kWorldFrames = 0.5f;  // frame time 1/60 s x the world's 30 frames a second
// 120 steps of 0.5 carry the effects through 60 world frames before timing, so the timed loops do
// not start on generators that were only just created.
constexpr int kWarmUpSteps = 120;

// A busy effect: sphere emission with forces, colour keys and child particles.
std::vector<std::uint8_t> busyDefinition(bool sprite) {
    ambrel::test::PcrDefinition d;
    d.sprite = sprite;
    d.flags = 0x5 | 0x2000 | 0x10000 | 0x40000 | 0x200000 | 0x400000;
    d.rate = 1.0f;
    d.radius = 4.0f;
    d.lifetime = 60;
    d.acceleration = {0, -0.05f, 0};
    d.vortexAngle = 0.05f;
    d.vortexRadius = 3.0f;
    d.turbulenceStrength = {0.01f, 0.01f, 0.01f};
    d.jitter = 0.02f;
    d.childInterval = 4;
    d.childLifetime = 8;
    return ambrel::test::writePcr(d);
}

// Both definition and memory are declared before manager, so they are built before it and
// destroyed after it: the definition bytes handed to createGenerator stay valid for as long as the
// manager exists.
struct WorldPools {
    explicit WorldPools(int generators, bool sprite) : memory(kBenchHeapBytes), definition(busyDefinition(sprite)) {
        gsys->makeHeap(kBenchHeap, "benchParticles", memory.data(), int(kBenchHeapBytes), Heap::TopDown);
        // The heap is made and selected before manager.init; the earlier selection is kept for the
        // destructor, because the current heap is shared through gsys and would otherwise stay
        // changed for the next benchmark.
        previousHeap = gsys->selectHeap(kBenchHeap);
        manager.randomSource = &ambrel::det::rand;
        manager.init(EffectMgr::kGenerators, EffectMgr::kParticles, EffectMgr::kChildren, EffectMgr::kFrameFactor);
        // Rows of 32, 50 units apart: generator 33 stands at x 50, z 50, and 512 generators fill
        // 16 rows.
        for (int i = 0; i < generators; ++i)
            zen::createGenerator(manager, definition.data(), nullptr, nullptr,
                                 Vector3f{float(i % 32) * 50.0f, 0.0f, float(i / 32) * 50.0f}, nullptr, nullptr);
        for (int i = 0; i < kWarmUpSteps; ++i) manager.step(kWorldFrames);
    }
    // Runs while memory still exists, since members are freed only after this body: the heap is
    // reset before its bytes go away.
    ~WorldPools() {
        gsys->resetHeap(kBenchHeap);
        gsys->selectHeap(previousHeap);
    }
    // Found by subtraction from the pool size given to init: with 1792 slots and 1700 free, 92 are
    // live.
    int liveParticles() const { return int(EffectMgr::kParticles) - manager.freeParticles(); }

    std::vector<std::uint8_t> memory;
    std::vector<std::uint8_t> definition;
    zen::particleManager manager;
    int previousHeap = -1;
};

void particleUpdate(benchmark::State& state) {
    WorldPools pools(int(state.range(0)), true);
    std::int64_t updated = 0;
    for (auto _ : state) {
        // Counted before the step, so the items are the particles each step starts with; the
        // number can change from one step to the next.
        updated += pools.liveParticles();
        pools.manager.step(kWorldFrames);
    }
    state.SetItemsProcessed(updated);
    state.counters["live"] = double(pools.liveParticles());
}
BENCHMARK(particleUpdate)->Arg(16)->Arg(64)->Arg(EffectMgr::kGenerators);

// A renderer that takes the draws and sends nothing anywhere.
class SilentGraphics : public Graphics {
public:
    bool setTexturedVertexFormat(bool) override { return true; }
};

void particleDraw(benchmark::State& state) {
    WorldPools pools(int(state.range(0)), state.range(1) != 0);
    SilentGraphics gfx;
    Camera camera;
    camera.lookAt(Vector3f{0, 500, 1500}, Vector3f{0, 0, 0});
    gfx.currentCamera = &camera;
    // Switched on only after the pools are warmed up, and off again after the loop, because the
    // setting is global and outlives this benchmark.
    ambrel::det::setGlSuppressed(1);
    std::int64_t drawn = 0;
    for (auto _ : state) {
        // The active list is a ring whose head is a plain list node in the manager, so the walk
        // ends on coming back to the head, which must not itself be cast to a generator. Nothing
        // steps the manager here, so the iterations draw without advancing the simulation.
        for (zen::zenList* node = pools.manager.active.next; node != &pools.manager.active; node = node->next)
            static_cast<zen::particleGenerator*>(node)->draw(gfx);
        drawn += pools.liveParticles();
    }
    ambrel::det::setGlSuppressed(0);
    state.SetItemsProcessed(drawn);
    state.counters["per_frame"] = double(pools.liveParticles());
}
// The second argument chooses the definition: 1 with sprite set, 0 without.
BENCHMARK(particleDraw)->Args({64, 1})->Args({64, 0})->Args({EffectMgr::kGenerators, 1});

}  // namespace

BENCHMARK_MAIN();
