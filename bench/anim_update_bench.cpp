// Shape::updateAnim of a 40-joint chain playing a key-framed animation, plain and with the
// display cross-fades of an owner.
#include <benchmark/benchmark.h>

#include <vector>

#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kJoints = 40;
constexpr int kFrames = 60;
constexpr int kPoolMatrices = 1 << 14;
constexpr float kSixtiethSecond = 1.0f / 60.0f;

ValueList* listOf(std::initializer_list<float> values) {
    auto* list = new ValueList();
    for (float v : values) list->append(v);
    return list;
}

// A chain: every joint 10 above its parent, turning about z by keys (frame, angle, tangent).
Shape* makeChain() {
    // Nothing built here is freed: runUpdates keeps the shape in a static for the life of the
    // process.
    auto* shape = new Shape();
    shape->joints.allocate(kJoints);
    for (int i = 0; i < kJoints; ++i) {
        Joint& joint = shape->joints[i];
        joint.index = i;
        // The root gets parent -1 and each later joint hangs from the one before it.
        joint.parentIndex = i - 1;
        joint.translation = {0.0f, 10.0f, 0.0f};
        joint.restMatrix.makeSRT(joint.scale, joint.rotation, joint.translation);
        joint.restMatrix.inverse(joint.inverseRestMatrix);
    }
    shape->matrixCount = kJoints;

    auto* anim = new AnimDck(shape, kJoints);
    anim->numFrames = kFrames;
    anim->scaleValues = listOf({1.0f});
    // Index 0 is the constant 0 for the unkeyed angles. The keys start at index 1: (0, 0, 0), (30,
    // 0.5, 0) and (59, -0.5, 0), the last on frame kFrames - 1.
    anim->rotationValues = listOf({0.0f, 0.0f, 0.0f, 0.0f, 30.0f, 0.5f, 0.0f, 59.0f, -0.5f, 0.0f});
    anim->translationValues = listOf({0.0f, 10.0f});
    for (int i = 0; i < kJoints; ++i) {
        AnimJoint& joint = anim->joints[i];
        // A param begins with a count and an offset into its value list. One value at offset 0
        // gives scale 1, angle 0 and translation 0; the next two lines then override z rotation
        // and y translation, whose offset 1 holds 10.
        for (AnimParam& p : joint.params) p = AnimParam{1, 0, 0};
        joint.params[AnimJoint::kRz] = AnimParam{3, 1, 0};
        joint.params[AnimJoint::kTy] = AnimParam{1, 1, 0};
    }
    anim->initJoints();
    anim->allocateFrames();

    shape->defaultContext = new AnimContext();
    shape->defaultContext->data = anim;
    shape->jointContexts = new AnimContext*[kJoints];
    for (int i = 0; i < kJoints; ++i) shape->jointContexts[i] = shape->defaultContext;
    return shape;
}

void runUpdates(benchmark::State& state, const void* owner) {
    // Both benchmarks and their repeated calls update this one shape, so any state an update
    // leaves in it carries over.
    static Shape* const shape = makeChain();
    std::vector<Matrix4f> pool(kPoolMatrices);
    Graphics gfx;
    gfx.frameMatrices = pool.data();
    gfx.matrixCapacity = kPoolMatrices;
    gsys->frameDt = kSixtiethSecond;
    for (auto _ : state) {
        gfx.beginFrame();
        shape->updateAnim(gfx, Graphics::kIdentity, owner);
        benchmark::DoNotOptimize(shape->animMatrices);
    }
    // Counts joints, not updates, so the rate reads as joints per second.
    state.SetItemsProcessed(state.iterations() * kJoints);
}

void BM_UpdateAnimPlain(benchmark::State& state) { runUpdates(state, nullptr); }

void BM_UpdateAnimSmoothed(benchmark::State& state) {
    // Only the address serves, as a non-null owner; static keeps it the same in every call.
    static const int owner = 0;
    runUpdates(state, &owner);
}

}  // namespace

BENCHMARK(BM_UpdateAnimPlain);
BENCHMARK(BM_UpdateAnimSmoothed);

BENCHMARK_MAIN();
