#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/shape_anim.h"
#include "src/sysBrisel/system/frame_time_smoothing.h"
#include "src/sysBrisel/system/global_allocator.h"
#include "src/sysBrisel/system/ovi_cache.h"
#include "tests/support/anim_writer.h"
#include "tests/support/panic_catcher.h"
#include "tests/sysBrisel/shape_fixtures.h"

namespace {

using ambrel::test::AnimChannelDesc;
using ambrel::test::AnimFileDesc;
using ambrel::test::AnimJointDesc;

constexpr float kTolerance = 1e-3f;
constexpr float kSixtiethSecond = 1.0f / 60.0f;

// Two joints: the root at rest, the arm 10 up with rz keyed (0, 0 deg) to (30, 90 deg), or
// constant at `armDegrees` when given.
AnimFileDesc armAnimation(float armDegrees = NAN) {
    AnimFileDesc d;
    d.numJoints = 2;
    d.numFrames = 31;
    d.scale = {1.0f};
    d.rotation = {0.0f, 0.0f, 0.0f, 0.0f, 30.0f, 90.0f, 0.0f};
    d.translation = {0.0f, 10.0f};
    AnimJointDesc root;
    for (auto& ch : root.channels) ch = AnimChannelDesc{1, 0, 0};
    AnimJointDesc arm = root;
    arm.index = 1;
    arm.parent = 0;
    arm.channels[7] = AnimChannelDesc{1, 1, 0};  // ty = 10
    if (std::isnan(armDegrees)) {
        arm.channels[5] = AnimChannelDesc{2, 1, 0};
    } else {
        d.rotation.push_back(armDegrees);
        arm.channels[5] = AnimChannelDesc{1, 7, 0};
    }
    d.joints = {root, arm};
    return d;
}

Vector3f apply(const Matrix4f& m, Vector3f p) {
    p.transformPoint(m);
    return p;
}

void expectNear(const Vector3f& got, const Vector3f& want) {
    EXPECT_NEAR(got.x, want.x, kTolerance);
    EXPECT_NEAR(got.y, want.y, kTolerance);
    EXPECT_NEAR(got.z, want.z, kTolerance);
}

class SkinningTest : public ambrel::test::ShapeTest {
protected:
    SkinningTest() {
        shape = load(ambrel::test::sampleModel().build());
        gfx.beginFrame();
        gsys->frameDt = kSixtiethSecond;
        ambrel::frameTimeSmoothing = {};
        gAnimBlendCache.clear();
    }
    ~SkinningTest() override { gsys->frameDt = 0.0f; }

    AnimData* readAnim(const AnimFileDesc& desc) {
        std::string text = ambrel::test::animText(desc, true);
        RamStream stream(text.data(), static_cast<int>(text.size()));
        stream.name = "anim/arm.dck";
        return readAnimText(shape, stream, "anim/arm.dck");
    }

    ambrel::test::HeadlessGraphics gfx;
    Shape* shape = nullptr;
    Matrix4f base = Graphics::kIdentity;
};

TEST_F(SkinningTest, RotationKeyMovesJointAndEnvelopeVertices) {
    shape->defaultContext->data = readAnim(armAnimation());
    ASSERT_NE(shape->defaultContext->data, nullptr);
    const float frame = 30.0f;
    shape->updateAnim(gfx, base, &frame, nullptr);

    ASSERT_EQ(shape->matrixCount, 3);
    EXPECT_EQ(gfx.matricesUsed, 3);
    EXPECT_EQ(shape->defaultContext->frame, 0.0f);  // the override does not advance the context
    // The arm turned 90 degrees about z at (0, 10, 0): (100, 0, 0) goes to (10, 110, 0).
    Matrix4f skin;
    shape->animMatrices[1].multiplyTo(shape->joints[1].inverseRestMatrix, skin);
    expectNear(apply(skin, {100, 0, 0}), {10, 110, 0});
    // The envelope weighs the root 0.25 and the arm 0.75.
    expectNear(apply(shape->animMatrices[2], {100, 0, 0}), {32.5f, 82.5f, 0});
    // Half way the arm is at 45 degrees (flat key tangents give the midpoint).
    const float half = 15.0f;
    shape->updateAnim(gfx, base, &half, nullptr);
    EXPECT_NEAR(shape->animMatrices[1].m[1][0], std::sin(3.14159265f / 4), kTolerance);
}

// An envelope matrix is, element by element, 0 + w0 m0 + w1 m1 + ... in the envelope's order, to
// the bit: a lone -0 weight still gives +0, and sums whose order changes their rounding come out
// as the scalar sums do. The fourth row is left as it was.
TEST_F(SkinningTest, EnvelopeMatricesAreTheWeightedSumsInTheirOrderToTheBit) {
    shape->updateAnim(gfx, base);
    ASSERT_EQ(shape->envelopes.count, 1);
    Envelope& envelope = shape->envelopes[0];
    const Envelope kept = envelope;
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float(int((seed >> 8) & 0xFFFF) - 0x8000) / 97.0f;
    };
    for (int joint = 0; joint < 2; ++joint) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) shape->animMatrices[joint].m[r][c] = next();
        }
    }
    shape->animMatrices[0].m[1][2] = -0.0f;
    struct Case {
        std::vector<int> joints;
        std::vector<float> weights;
    };
    const Case cases[] = {
        {{1}, {-0.0f}},
        {{0, 1}, {0.25f, 0.75f}},
        {{0, 1, 0}, {1e8f, 0.3f, -1e8f}},
        {{1, 0, 1, 0}, {0.1f, 1e-7f, 0.7f, 3.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weights.size());
        std::vector<int> joints = c.joints;
        std::vector<float> weights = c.weights;
        envelope.n = int(joints.size());
        envelope.jointIndices = joints.data();
        envelope.weights = weights.data();
        Matrix4f& out = shape->animMatrices[2];
        out.m[3][0] = 7.0f;
        shape->calcEnvelopeMatrices();
        Matrix4f want;
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 4; ++col) want.m[r][col] = 0.0f;
        }
        for (std::size_t k = 0; k < joints.size(); ++k) {
            Matrix4f m;
            shape->animMatrices[joints[k]].multiplyTo(shape->joints[joints[k]].inverseRestMatrix, m);
            for (int r = 0; r < 3; ++r) {
                for (int col = 0; col < 4; ++col) want.m[r][col] += weights[k] * m.m[r][col];
            }
        }
        EXPECT_EQ(std::memcmp(out.m, want.m, sizeof(float) * 12), 0);
        EXPECT_EQ(out.m[3][0], 7.0f);
    }
    envelope = kept;
}

TEST_F(SkinningTest, FramesAdvanceOnlyWithoutOverride) {
    shape->defaultContext->data = readAnim(armAnimation());
    shape->updateAnim(gfx, base);
    EXPECT_NEAR(shape->defaultContext->frame, 30.0f * kSixtiethSecond, 1e-5f);
    ambrel::runModeQueries.isCameraOverrideActive = [] { return true; };
    shape->updateAnim(gfx, base);
    EXPECT_NEAR(shape->defaultContext->frame, 30.0f * kSixtiethSecond, 1e-5f);
    EXPECT_EQ(gsys->animUpdateCount >= 2, true);
}

TEST_F(SkinningTest, NullAnimationUsesBaseTimesRestMatrix) {
    Matrix4f moved = Graphics::kIdentity;
    moved.m[0][3] = 5.0f;
    shape->updateAnim(gfx, moved);
    expectNear(apply(shape->animMatrices[1], {0, 0, 0}), {5, 10, 0});
}

TEST_F(SkinningTest, NoAnimationDataRecomputesRestMatricesOnly) {
    shape->defaultContext->data = nullptr;
    Matrix4f moved = Graphics::kIdentity;
    moved.m[2][3] = -4.0f;
    Matrix4f* const pool = gfx.frameMatrices;
    pool[2].m[0][0] = 77.0f;
    shape->updateAnim(gfx, moved);
    EXPECT_FLOAT_EQ(shape->joints[1].restMatrix.m[1][3], 10.0f);
    EXPECT_FLOAT_EQ(shape->joints[1].restMatrix.m[2][3], -4.0f);
    EXPECT_EQ(pool[2].m[0][0], 77.0f);  // no envelope matrix written
}

TEST_F(SkinningTest, FullMatrixPoolIsFatal) {
    gfx.matrixCapacity = 100;
    gfx.matricesUsed = 98;
    ambrel::test::PanicCatcher catcher;
    try {
        shape->updateAnim(gfx, base);
        FAIL() << "no panic";
    } catch (const ambrel::test::Panic& panic) {
        EXPECT_NE(std::string(panic.what()).find("using too many matrices!! (98 + 3 > 100)"), std::string::npos);
    }
}

TEST_F(SkinningTest, SwitchingAnimationCrossFadesForAnOwner) {
    AnimContext still{};
    still.data = readAnim(armAnimation(0.0f));
    AnimContext turned{};
    turned.data = readAnim(armAnimation(90.0f));
    static Matrix4f* exact = nullptr;
    ambrel::runModeQueries.saveShapeMatrices = [](Shape*, Matrix4f* m) { exact = m; };
    const int owner = 0;
    const auto armAngle = [&] { return std::atan2(shape->animMatrices[1].m[1][0], shape->animMatrices[1].m[0][0]); };

    shape->jointContexts[1] = &still;
    shape->updateAnim(gfx, base, &owner);
    EXPECT_NEAR(armAngle(), 0.0f, kTolerance);

    shape->jointContexts[1] = &turned;
    const float step = kSixtiethSecond / ambrel::kCrossFadeSeconds;
    for (int k = 1; k <= 5; ++k) {
        gfx.beginFrame();
        shape->updateAnim(gfx, base, &owner);
        const float c = std::min(step * float(k), 1.0f);
        const float w = c < 1.0f ? (3 - 2 * c) * c * c : 1.0f;
        SCOPED_TRACE(k);
        EXPECT_NEAR(armAngle(), w * 3.14159265f / 2, kTolerance);
        ASSERT_NE(exact, nullptr);
        EXPECT_NEAR(exact[1].m[1][0], 1.0f, kTolerance);  // the game logic sees the exact pose
        if (k == 2) {
            // A second update in the same frame does not advance the fade.
            shape->updateAnim(gfx, base, &owner);
            EXPECT_NEAR(armAngle(), w * 3.14159265f / 2, kTolerance);
        }
    }

    // Without smoothing (speedrun) the pose is exact at once.
    ambrel::runModeQueries.isSpeedrunActive = [] { return true; };
    shape->jointContexts[1] = &still;
    gfx.beginFrame();
    shape->updateAnim(gfx, base, &owner);
    EXPECT_NEAR(armAngle(), 0.0f, kTolerance);
}

// The arm of armAnimation with one rz sample per frame: 3 degrees more every frame.
AnimFileDesc armFrames() {
    AnimFileDesc d = armAnimation();
    d.rotation = {0.0f};
    for (int k = 0; k < d.numFrames; ++k) d.rotation.push_back(3.0f * float(k));
    d.joints[1].channels[5] = AnimChannelDesc{d.numFrames, 1, 0};
    return d;
}

TEST_F(SkinningTest, OnlyExactFramesOfPerFrameAnimationsUseTheCache) {
    std::string text = ambrel::test::animText(armFrames(), false);
    RamStream stream(text.data(), static_cast<int>(text.size()));
    stream.name = "anim/arm.dca";
    AnimData* frames = readAnimText(shape, stream, "anim/arm.dca");
    AnimData* keys = readAnim(armAnimation());
    OviCache cache;
    OviCache::create(&cache, 3);  // room for one frame entry of one animated joint
    struct Release {
        OviCache& cache;
        ~Release() { ambrel::releaseFrameCache(cache); }
    } release{cache};
    shape->animCache = &cache;
    const auto armAngle = [&] { return std::atan2(shape->animMatrices[1].m[1][0], shape->animMatrices[1].m[0][0]); };
    const float kDegree = 3.14159265f / 180.0f;

    for (AnimData* anim : {frames, keys}) {
        SCOPED_TRACE(anim->name);
        const bool perFrame = anim == frames;
        shape->defaultContext->data = anim;
        anim->flags |= 4;  // frames go through the matrix cache
        const float at15 = 15.0f;
        shape->updateAnim(gfx, base, &at15, nullptr);
        void* entry = anim->frames[15].cacheEntry;
        ASSERT_NE(entry, nullptr);
        const float angle15 = armAngle();
        // A frame between samples touches frame 15's entry but is evaluated at its own frame.
        const float between = 15.5f;
        shape->updateAnim(gfx, base, &between, nullptr);
        EXPECT_EQ(anim->frames[15].cacheEntry, entry);
        EXPECT_GT(armAngle(), angle15 + 0.1f * kDegree);
        // A joint keeps the two frames it evaluated last: one more frame between.
        const float later = 15.25f;
        shape->updateAnim(gfx, base, &later, nullptr);
        EXPECT_EQ(anim->frames[15].cacheEntry, entry);
        // The exact frame again: a per-frame animation takes its cached matrix, even when its
        // values have changed since; key-framed data is evaluated every time.
        anim->rotationValues->values[perFrame ? 16 : 5] = 0.0f;
        shape->updateAnim(gfx, base, &at15, nullptr);
        if (perFrame) {
            EXPECT_EQ(armAngle(), angle15);
        } else {
            EXPECT_NE(armAngle(), angle15);
        }
        // Another frame evicts the least recently used entry.
        const float at20 = 20.0f;
        shape->updateAnim(gfx, base, &at20, nullptr);
        EXPECT_EQ(anim->frames[15].cacheEntry, nullptr);
        EXPECT_NE(anim->frames[20].cacheEntry, nullptr);
        ambrel::releaseFrameCache(cache);
        OviCache::create(&cache, 3);
    }

    // The cache path refuses a frame at the frame count; a per-frame animation refuses frames
    // outside its range on any path.
    ambrel::test::PanicCatcher catcher;
    const struct {
        AnimData* anim;
        OviCache* cache;
        float frame;
        const char* message;
    } cases[] = {
        {keys, &cache, 31.0f, "updateAnim: too large a frame number : 31 / 31, 31.000000"},
        {frames, nullptr, 31.0f, "makeSRT too large a frame number : 31 / 31 : 31.000000"},
        {frames, nullptr, -1.0f, "makeSRT too large a frame number : -1 / 31 : -1.000000"},
        {frames, nullptr, 30.99f, nullptr},
        {frames, nullptr, -0.5f, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        shape->defaultContext->data = c.anim;
        shape->animCache = c.cache;
        try {
            shape->updateAnim(gfx, base, &c.frame, nullptr);
            EXPECT_EQ(c.message, nullptr);
        } catch (const ambrel::test::Panic& panic) {
            ASSERT_NE(c.message, nullptr) << panic.what();
            EXPECT_NE(std::string(panic.what()).find(c.message), std::string::npos) << panic.what();
        }
    }
    shape->animCache = nullptr;
}

TEST_F(SkinningTest, ContextStartsAgainAtZeroOnceItsFrameReachesTheEnd) {
    AnimContext context;
    AnimDck none(shape, shape->joints.count);
    const struct {
        AnimData* data;
        float frame;
        float speed;
        float want;
    } cases[] = {
        {&none, 0.0f, 30.0f, 0.0f},  // no frames: the frame stays at 0
        {&none, 0.0f, 600.0f, 0.0f},
        {nullptr, 30.9f, 30.0f, 0.0f},  // set below: 31 frames, 30.9 + 0.5 reaches 31
        {nullptr, 10.0f, 30.0f, 10.5f},
    };
    AnimData* arm = readAnim(armAnimation());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        context.data = c.data != nullptr ? c.data : arm;
        context.frame = c.frame;
        context.speed = c.speed;
        context.update();
        EXPECT_NEAR(context.frame, c.want, 1e-5f);
    }
}

TEST(SampleSmoothTest, MonotoneCubicBetweenSamples) {
    ValueList list;
    for (float v : {0.0f, 1.0f, 1.0f, 0.0f}) list.append(v);
    const AnimParam four{4, 0, 0};
    const struct {
        AnimParam channel;
        float frame;
        float want;
    } cases[] = {{four, 1.5f, 1.0f},  {four, 2.5f, 0.5f}, {four, 3.0f, 0.0f},      {four, 7.0f, 0.0f},
                 {four, -2.0f, 0.0f}, {four, 0.5f, 0.5f}, {{1, 1, 0}, 9.0f, 1.0f}, {{0, 0, 0}, 1.0f, -3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_NEAR(ambrel::sampleSmooth(&list, c.channel, c.frame, -3.0f), c.want, 1e-5f);
    }
    EXPECT_EQ(ambrel::sampleSmooth(nullptr, four, 1.0f, 2.0f), 2.0f);
}

// An owner back after a sweep finds its entry reset, without an allocation; only a cache grown past
// its bound sweeps its idle entries away.
TEST(AnimBlendCacheTest, IdleEntriesOutliveSweepsUntilTheCacheOutgrowsItsBound) {
    AnimBlendCache cache;
    int owners[AnimBlendCache::kKeptEntries + 1] = {};
    cache.entryFor(&owners[0], nullptr, 4, 1).lastStep = 7;
    const std::uint32_t later = 2 + AnimBlendCache::kSweepInterval + AnimBlendCache::kIdleFrames;
    const std::uint64_t before = ambrel::mem::allocatorStats().totalAllocations;
    const AnimBlendCache::Entry& back = cache.entryFor(&owners[0], nullptr, 4, later);
    EXPECT_EQ(ambrel::mem::allocatorStats().totalAllocations, before);
    EXPECT_EQ(back.lastStep, -1) << "reset after its idle time";
    EXPECT_EQ(cache.size(), 1u);

    for (int& owner : owners) cache.entryFor(&owner, nullptr, 4, later);
    ASSERT_EQ(cache.size(), AnimBlendCache::kKeptEntries + 1);
    cache.entryFor(&owners[0], nullptr, 4, 2 * later);
    EXPECT_EQ(cache.size(), 1u) << "the idle ones swept";
}

// Creatures coming into view take their states from the cache's pool: after the first entry no
// new one allocates, and an entry keeps its states while others are added around it.
TEST(AnimBlendCacheTest, NewEntriesComeFromThePoolAndKeepTheirStates) {
    AnimBlendCache cache;
    int owners[64] = {};
    constexpr int kJoints = 16;
    AnimBlendCache::Entry& middle = cache.entryFor(&owners[32], nullptr, kJoints, 1);
    cache.statesOf(middle)[kJoints - 1].current.translation.x = 5.0f;
    const std::uint64_t before = ambrel::mem::allocatorStats().totalAllocations;
    for (int& owner : owners) cache.entryFor(&owner, nullptr, kJoints, 2);
    EXPECT_EQ(ambrel::mem::allocatorStats().totalAllocations, before);
    EXPECT_EQ(cache.size(), 64u);
    AnimBlendCache::Entry& back = cache.entryFor(&owners[32], nullptr, kJoints, 3);
    EXPECT_EQ(cache.statesOf(back)[kJoints - 1].current.translation.x, 5.0f);
    AnimBlendCache::Entry& fewer = cache.entryFor(&owners[32], nullptr, 2, 4);
    EXPECT_EQ(fewer.count, 2u);
    EXPECT_EQ(cache.statesOf(fewer)[1].current.translation.x, 0.0f) << "a resized entry starts afresh";
}

TEST_F(SkinningTest, JointPositionOfNoJointLeavesThePoint) {
    shape->updateAnim(gfx, base);
    Vector3f p{1, 2, 3};
    EXPECT_EQ(shape->calcJointPosition(gfx, -1, p), 0.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(shape->calcJointPosition(gfx, 1, p), 1.0f);
    expectNear(p, {1, 12, 3});
}

// The joint matrices a tick computes without the renderer are those the drawing computes, at rest
// and through an animation; an index outside the joints gives none.
TEST_F(SkinningTest, JointMatricesWithoutTheRendererMatchTheDrawnOnes) {
    Matrix4f world;
    world.makeSRT(Vector3f{2.0f, 2.0f, 2.0f}, Vector3f{0.0f, 1.0f, 0.0f}, Vector3f{5.0f, -3.0f, 40.0f});
    AnimData* arm = readAnim(armAnimation());
    ASSERT_NE(arm, nullptr);
    for (AnimData* anim : {static_cast<AnimData*>(nullptr), arm}) {
        shape->defaultContext->data = anim;
        for (const float frame : {0.0f, 15.0f, 30.0f}) {
            SCOPED_TRACE(frame);
            shape->defaultContext->frame = frame;
            shape->updateAnim(gfx, world, &frame, nullptr);
            for (int j = 0; j < shape->joints.count; ++j) {
                Matrix4f m;
                ASSERT_TRUE(shape->calcJointMatrix(world, j, m));
                // Without an animation the drawing keeps the rest pose in the joints.
                const Matrix4f& drawn = anim == nullptr ? shape->joints[j].restMatrix : shape->animMatrices[j];
                for (int r = 0; r < 3; ++r) {
                    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], drawn.m[r][c], 1e-4f);
                }
            }
        }
    }
    Matrix4f none;
    EXPECT_FALSE(shape->calcJointMatrix(world, -1, none));
    EXPECT_FALSE(shape->calcJointMatrix(world, shape->joints.count, none));
}

}  // namespace
