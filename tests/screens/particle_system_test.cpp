/*
 * Steps particle generators by hand and compares births, ages, releases, callbacks and random
 * draws with what their definitions ask for. The first tests hold the math helpers to plain scalar
 * or double arithmetic. The others follow one path: a definition becomes bytes, a manager is
 * initialised, createGenerator() takes a generator from its pool and step() moves it on. Several
 * pause the generator after one birth to follow a single particle. The draw counter and the test
 * stream are shared by the whole program, so tests that count draws clear the counter first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/particle_manager.h"
#include "game/screens/particle_math.h"
#include "game/screens/particle_setup.h"
#include "tests/screens/particle_fixtures.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"

namespace ambrel::test {
namespace {

using ParticleSystemTest = ParticleTest;

// Draws of 0 make the emission direction known in advance, which the disc test needs.
int zeroRandom() { return 0; }

// The float conversions give what converting in double precision gives: nearest rounds halves away
// from zero, trunc drops the fraction, both saturate at the 32-bit range and give 0 for NaN. Named
// edge cases, then a sweep over float bit patterns.
TEST(ParticleMath, ConversionsMatchDoublePrecision) {
    // Halves away from zero, worked out exactly: a float plus a half is exact in double and the cast
    // truncates toward zero. The C runtime's round is not the reference: the Windows one rounds
    // 0.49999997 up.
    const auto roundHalfAway = [](float x) {
        const double d = double(x);
        // NaN and values from 2^32 up go straight to the clamp, because casting a NaN or a value
        // too large for int64_t is undefined. Below that bound the cast in the next line fits.
        if (!(d == d) || std::fabs(d) >= 4294967296.0) return zen::pmath::clampToInt(d);
        // 2.5 becomes 3, -2.5 becomes -3, and 0.49999997 becomes 0.99999997, which is cut to 0.
        // Adding the half in float would round that last sum up to 1.
        return zen::pmath::clampToInt(double(std::int64_t(d + std::copysign(0.5, d))));
    };
    const auto check = [&](float x) {
        return zen::pmath::nearest(x) == roundHalfAway(x) && zen::pmath::trunc(x) == zen::pmath::clampToInt(double(x));
    };
    // 8388607.5 is the largest float with a fraction and 2147483520 the largest below 2^31; 2^31
    // itself already saturates. 16777217 has no float of its own and is stored as 16777216.
    const float cases[] = {0.0f,        -0.0f,         0.5f,           -0.5f,         1.5f,
                           -1.5f,       2.5f,          0.49999997f,    -0.49999997f,  8388607.5f,
                           16777217.0f, 2147483520.0f, -2147483520.0f, 2147483648.0f, -2147483648.0f,
                           1e30f,       -1e30f,        INFINITY,       -INFINITY,     NAN};
    for (float x : cases) EXPECT_TRUE(check(x)) << x;
    // The counter has 64 bits because a 32-bit one would wrap and the loop would not end. The odd
    // stride varies the low bits too and gives about a million patterns; ASSERT stops at the first
    // bad one instead of reporting them all.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) {
        const float x = std::bit_cast<float>(std::uint32_t(bits));
        ASSERT_TRUE(check(x)) << x;
    }
}

// The square root of the speed limit is the runtime's, bit for bit, over a sweep of float bit
// patterns (a negative or NaN input gives a NaN in both).
TEST(ParticleMath, SquareRootIsTheRuntimes) {
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) {
        const float x = std::bit_cast<float>(std::uint32_t(bits));
        const float expected = std::sqrt(x), got = zen::pmath::squareRoot(x);
        // NaN has many bit patterns, so only being NaN is compared. Other results are compared as
        // bits, which also tells -0 from 0.
        if (std::isnan(expected)) {
            ASSERT_TRUE(std::isnan(got)) << x;
        } else {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected)) << x;
        }
    }
}

// The four-at-once blend of two key colours gives, channel by channel, channel() of the scalar sum:
// weights inside, at and beyond 0..1, negative, huge and NaN, over key bytes at both ends.
TEST(ParticleMath, KeyBlendMatchesTheScalarChannels) {
    // A row holds two colours, the first key in bytes 0 to 3 and the second in bytes 4 to 7. Half
    // weights on the third channel of the first row give 127 * 0.5 + 128 * 0.5 = 127.5, a tie for
    // the rounding.
    const std::uint8_t keys[][8] = {
        {0, 1, 127, 255, 255, 254, 128, 0}, {255, 255, 255, 255, 255, 255, 255, 255}, {0, 0, 0, 0, 3, 77, 200, 9}};
    const float weights[] = {0.0f, 1.0f, 0.5f, 0.3f, 0.99999994f, -0.2f, 1.7f, -0.0f, 1e30f, -1e30f, NAN};
    const auto check = [](const std::uint8_t* key, float w0, float w1) {
        std::uint8_t out[4];
        zen::pmath::blendChannels(key, w0, w1, out);
        for (int c = 0; c < 4; ++c) {
            const float sum = float(key[c]) * w0 + float(key[4 + c]) * w1;
            if (out[c] != zen::pmath::channel(sum)) return false;
        }
        return true;
    };
    // All 11 by 11 pairs of weights, including those that do not add up to 1, so the sums also go
    // far below 0 and above 255.
    for (const auto& key : keys) {
        for (float w0 : weights) {
            for (float w1 : weights) EXPECT_TRUE(check(key, w0, w1)) << w0 << " " << w1;
        }
    }
    // Weights that add up to 1, as between two keys. The stride of 65537 puts the same 16 bits
    // into both halves of the pattern and ends exactly on 0xFFFFFFFF, as 65535 * 65537 = 2^32 - 1.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65537) {
        const float f = std::bit_cast<float>(std::uint32_t(bits));
        ASSERT_TRUE(check(keys[0], 1.0f - f, f)) << f;
    }
}

struct CountingGeneratorCallBack : zen::CallBack1<zen::particleGenerator*> {
    bool invoke(zen::particleGenerator* g) override {
        ++calls;
        // Copied during the call: after the last one the generator goes back to the pool, and its
        // own flags need not show kDead any more.
        lastState = g->state;
        return true;
    }
    int calls = 0;
    std::uint32_t lastState = 0;
};

// Neither the particles nor the cycle run out during the short tests, unless a test shortens a
// time itself.
PcrDefinition longLived() {
    PcrDefinition d;
    d.lifetime = 1000;
    d.cycleLength = 10000;
    return d;
}

TEST_F(ParticleSystemTest, RateTwoAtHalfAFrameEmitsOneParticlePerStep) {
    HeldDefinition def(longLived());
    makeManager(2, 64, 2);
    zen::particleGenerator* g = create(def);
    // The default rate of 2 per frame times half a frame is one birth per step, and nothing dies
    // within these 3 frames.
    for (int step = 1; step <= 6; ++step) {
        manager.step(0.5f);
        EXPECT_EQ(g->particleCount(), step);
    }
}

TEST_F(ParticleSystemTest, CycleCountsDecideWhenAGeneratorFinishesAndRetires) {
    PcrDefinition endless;
    endless.lifetime = 10;
    // A count of 0 repeats the cycle without end; a count of 1 finishes after the first.
    endless.cycleCount = 0;
    PcrDefinition once = endless;
    once.cycleCount = 1;
    HeldDefinition endlessDef(endless), onceDef(once);
    makeManager(4, 256, 2);
    zen::particleGenerator* forever = create(endlessDef);
    zen::particleGenerator* single = create(onceDef);
    // The loop makes 79 steps; the step after it is the 80th and ends the single cycle. Finishing
    // does not remove the particles already there, so some are still alive.
    for (int frame = 1; frame < 80; ++frame) manager.step(1.0f);
    EXPECT_FALSE(single->finishing());
    manager.step(1.0f);
    EXPECT_TRUE(single->finishing());
    EXPECT_GT(single->particleCount(), 0);
    // The generator leaves the active list once its remaining particles, with a lifetime of 10,
    // are gone. The bound of 400 ends the loop should that fail to happen.
    for (int frame = 0; frame < 400 && manager.activeContains(single); ++frame) manager.step(1.0f);
    EXPECT_FALSE(manager.activeContains(single));
    // Four places less the one that the endless generator still holds.
    EXPECT_EQ(manager.freeGenerators(), 3);
    EXPECT_TRUE(manager.activeContains(forever));
    EXPECT_FALSE(forever->finishing());
    EXPECT_GT(forever->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticleOfLifetimeFiftyIsReleasedWhenItsAgeReaches49) {
    HeldDefinition def(longLived());
    makeManager(1, 8, 1);
    zen::particleGenerator* g = create(def);
    g->rate = 1.0f;
    manager.step(1.0f);
    g->state |= zen::particleGenerator::kPaused;
    auto* p = static_cast<zen::particleMdl*>(g->particles.first());
    p->lifetime = 50;
    // The birth step already counts as a frame of age, so 48 more steps bring it to 49. The
    // particle is still alive then; the 50th step finds its age at lifetime - 1 and releases it.
    for (int step = 2; step <= 49; ++step) manager.step(1.0f);
    ASSERT_EQ(g->particleCount(), 1);
    EXPECT_EQ(p->ageFrames, 49);
    manager.step(1.0f);
    EXPECT_EQ(g->particleCount(), 0);
}

// The random source is a plain function without a context argument, so its counters have to live
// outside it. lastDraw keeps the newest value, from which a test can work out what the particle
// should have made of it.
int drawsMade = 0;
int lastDraw = 0;
int countedRandom() {
    ++drawsMade;
    return lastDraw = testRandom();
}

// A step draws once for the generator and once for each particle's flicker whether or not the
// generator flickers, turns a spinning particle by its speed and leaves a still one's angle, and
// scales the alpha by the flicker draw only when there is flicker.
TEST_F(ParticleSystemTest, SpinAndFlickerOfAStepAndItsDraws) {
    struct Case {
        std::int16_t speed;
        float flicker;
    };
    const Case cases[] = {{0, 0.0f}, {0, 0.5f}, {300, 0.0f}, {-7, 0.25f}};
    for (const Case& c : cases) {
        HeldDefinition def(longLived());
        // A manager for each case, as its pool has room for just one generator.
        zen::particleManager counted;
        counted.randomSource = &countedRandom;
        counted.init(1, 8, 1, 30.0f);
        zen::particleGenerator* g = zen::createGenerator(counted, def.data(), nullptr, nullptr, {}, nullptr, nullptr);
        ASSERT_NE(g, nullptr);
        g->rate = 1.0f;
        counted.step(1.0f);
        g->state |= zen::particleGenerator::kPaused;
        ASSERT_EQ(g->particleCount(), 1);
        auto* p = static_cast<zen::particleMdl*>(g->particles.first());
        // Written after the birth step, so that the definition's values are replaced. The draw
        // counter is cleared at this point too, which keeps the draws of creation and birth out of
        // the count.
        p->rotationSpeed = c.speed;
        p->rotationAngle = 100;
        g->alphaFlicker = c.flicker;
        drawsMade = 0;
        constexpr int kSteps = 5;
        constexpr float kStep = 0.5f;
        for (int step = 0; step < kSteps; ++step) counted.step(kStep);
        // One draw for the generator and one for its only particle in each step: 2 * 5 = 10.
        EXPECT_EQ(drawsMade, 2 * kSteps) << c.speed << " " << c.flicker;
        // The turn is rounded in each step, not once at the end: 300 * 0.5 = 150 leads to 100 +
        // 750 = 850, while -7 * 0.5 = -3.5 becomes -4 and leads to 100 - 20 = 80.
        EXPECT_EQ(p->rotationAngle, 100 + kSteps * zen::pmath::nearest(float(c.speed) * kStep)) << c.speed;
        // The particle's flicker draw is the last one of a step, so lastDraw is the value that was
        // used. Draws reach 32767: with a flicker of 0.25 the alpha lies between 0.75 and 1.
        EXPECT_EQ(p->alphaFactor, 1.0f - float(lastDraw) / 32767.0f * c.flicker) << c.flicker;
    }
}

// The draws a step makes without using their values move the stream of the manager's source of
// that step, also when the owner changes the source between steps.
TEST_F(ParticleSystemTest, UnusedDrawsOfAStepFollowAChangedRandomSource) {
    // The run modes hold for the whole program, hence the second call at the end of the test.
    det::setRunModes(true, false);
    det::markMainThread();
    {
        StdoutCapture quiet;
        det::reseedDay(1, 0);
    }
    HeldDefinition def(longLived());
    zen::particleManager manager;
    manager.randomSource = &det::rand;
    manager.init(1, 8, 1, 30.0f);
    zen::particleGenerator* g = zen::createGenerator(manager, def.data(), nullptr, nullptr, {}, nullptr, nullptr);
    ASSERT_NE(g, nullptr);
    g->rate = 1.0f;
    manager.step(1.0f);
    g->state |= zen::particleGenerator::kPaused;
    ASSERT_EQ(g->particleCount(), 1);
    // The source changes in both directions and also stays the same once, so a source remembered
    // from an earlier step would be noticed.
    const bool drawStream[] = {false, true, true, false, true};
    for (const bool onDraw : drawStream) {
        manager.randomSource = onDraw ? &det::randDraw : &det::rand;
        // Both streams are watched: the draws have to move the chosen one and leave the other
        // where it was.
        const std::uint32_t simulation = det::simulationStreamState(), draw = det::drawStreamState();
        manager.step(1.0f);
        EXPECT_EQ(det::simulationStreamState() != simulation, !onDraw) << onDraw;
        EXPECT_EQ(det::drawStreamState() != draw, onDraw) << onDraw;
    }
    det::setRunModes(false, false);
}

TEST_F(ParticleSystemTest, HoldFlagKeepsTheLastKeyColourWhileWithoutItTheKeysStartAgain) {
    PcrDefinition d = longLived();
    d.lifetime = 100;
    d.rate = 1.0f;
    // With a keyLength of 10 the second and last key, at 0.5, is reached around frame 5.
    d.keys = {PcrColourKey{0.0f, {10, 20, 30, 40}, {}}, PcrColourKey{0.5f, {200, 100, 50, 250}, {}}};
    d.keyLength = 10;
    for (std::uint8_t hold : {1, 0}) {
        d.mode = hold;
        HeldDefinition def(d);
        zen::particleManager fresh;
        fresh.randomSource = &testRandom;
        fresh.init(1, 4, 1, 30.0f);
        zen::particleGenerator* g = zen::createGenerator(fresh, def.data(), nullptr, nullptr, {}, nullptr, nullptr);
        fresh.step(1.0f);
        g->state |= zen::particleGenerator::kPaused;
        auto* p = static_cast<zen::particleMdl*>(g->particles.first());
        bool sawFirstAgain = false;
        for (int step = 2; step <= 80; ++step) {
            fresh.step(1.0f);
            // The first run through the keys begins at 10 by right. It is over after 10 frames, so
            // a 10 seen after step 12 can only mean that the keys have started again.
            if (step > 12 && p->colour[0] == 10) sawFirstAgain = true;
        }
        if (hold) {
            EXPECT_EQ(p->colour[0], 200);
            EXPECT_EQ(p->colour[3], 250);
            EXPECT_FALSE(sawFirstAgain);
        } else {
            EXPECT_TRUE(sawFirstAgain);
        }
    }
}

// Draws of 0 put U along the disc's own direction, which leaves no sideways direction to emit in.
// Such a particle is released in the step that made it, so all 8 places are free again. The next
// step, with ordinary draws, shows that the generator itself goes on working.
TEST_F(ParticleSystemTest, DiscEmissionParallelToItsDirectionEndsAtTheFirstStep) {
    PcrDefinition d = longLived();
    d.flags = 1;  // disc
    d.direction = {0, 0, 1};
    d.radius = 5.0f;
    d.rate = 1.0f;
    HeldDefinition def(d);
    makeManager(1, 8, 1);
    // Has to follow makeManager(), which installs testRandom.
    manager.randomSource = &zeroRandom;  // U = (0, 0, 1)
    zen::particleGenerator* g = create(def);
    manager.step(1.0f);
    EXPECT_EQ(g->particleCount(), 0);
    EXPECT_EQ(manager.freeParticles(), 8);
    manager.randomSource = &testRandom;
    manager.step(1.0f);
    EXPECT_EQ(g->particleCount(), 1);
}

// The callback runs at creation and in an ordinary step, is silent while the generator is
// finishing, and runs one last time with kDead set as the generator leaves the active list. The
// particles go on ageing meanwhile. Losing the last particle and retiring happen in separate
// steps, so the count is still 2 when the loop ends.
TEST_F(ParticleSystemTest, FinishingGeneratorStepsItsParticlesSilentlyThenGetsOneLastCall) {
    PcrDefinition d = longLived();
    d.lifetime = 6;
    HeldDefinition def(d);
    makeManager(2, 32, 2);
    CountingGeneratorCallBack callBack;
    zen::particleGenerator* g = zen::createGenerator(manager, def.data(), nullptr, nullptr, {}, &callBack, nullptr);
    EXPECT_EQ(callBack.calls, 1);  // at creation, before any update
    manager.step(1.0f);
    EXPECT_EQ(callBack.calls, 2);
    g->state |= zen::particleGenerator::kFinishing;
    const int live = g->particleCount();
    ASSERT_GT(live, 0);
    const auto* p = static_cast<zen::particleMdl*>(g->particles.first());
    const std::int16_t age = p->ageFrames;
    manager.step(1.0f);
    EXPECT_EQ(callBack.calls, 2);
    EXPECT_LE(g->particleCount(), live);
    EXPECT_EQ(p->ageFrames, age + 1);
    while (!g->particles.empty()) manager.step(1.0f);
    EXPECT_EQ(callBack.calls, 2);
    manager.step(1.0f);
    EXPECT_EQ(callBack.calls, 3);
    EXPECT_TRUE(callBack.lastState & zen::particleGenerator::kDead);
    EXPECT_FALSE(manager.activeContains(g));
    EXPECT_EQ(manager.freeGenerators(), 2);
}

// The values sit at the limits of the arithmetic: lengths of 0 would be divisors, a shift of 200
// exceeds the width of an integer, and a speed of 1e30 is beyond an integer's range. Much of the
// test is simply getting through the steps.
TEST_F(ParticleSystemTest, DegenerateTimingsNeitherDivideByZeroNorOverrun) {
    PcrDefinition d = longLived();
    d.flags = 5 | 0x2000 | 0x80 | 0x200000;
    d.rateKeys = {{0.0f, 0.5f}, {3.0f, 5.0f}};  // last key time below 1: the search stops at the end
    d.childInterval = 0;
    d.childLifetime = 0;
    d.keyLength = 0;
    d.cycleLength = 0;
    d.turbulenceShift = 200;
    d.turbulenceStrength = {1, 1, 1};
    d.speed = 1e30f;
    HeldDefinition def(d);
    makeManager(2, 64, 8);
    zen::particleGenerator* g = create(def);
    for (int i = 0; i < 20; ++i) manager.step(1.0f);
    // An interval of 0 yields no children at all, not one in each step.
    EXPECT_EQ(g->childCount(), 0);
    d.childInterval = 1;
    HeldDefinition withChildren(d);
    zen::particleGenerator* h = create(withChildren);
    // Steps of zero length come first, so the new generator also has to cope with no time having
    // passed.
    for (int i = 0; i < 5; ++i) manager.step(0.0f);
    for (int i = 0; i < 5; ++i) manager.step(1.0f);
    EXPECT_GT(h->childCount() + h->particleCount(), 0);
}

TEST_F(ParticleSystemTest, KillAllAndFinishByCallBackEmptyTheActiveList) {
    HeldDefinition def(longLived());
    makeManager(4, 64, 4);
    CountingGeneratorCallBack mine;
    zen::createGenerator(manager, def.data(), nullptr, nullptr, {}, &mine, nullptr);
    zen::particleGenerator* other = create(def);
    manager.step(1.0f);
    StdoutCapture quiet;
    // With true the generator that has this callback leaves the list at once, so one remains. The
    // second call, with false, only marks the other one as finishing.
    manager.finishByCallBack(&mine, nullptr, true);
    EXPECT_EQ(manager.activeGenerators(), 1);
    manager.finishByCallBack(nullptr, nullptr, false);
    EXPECT_TRUE(other->finishing());
    // The active list is emptied and the particles are free straight away. The generators' places
    // are counted after one more step, which runs over an empty list.
    manager.killAll();
    EXPECT_EQ(manager.activeGenerators(), 0);
    EXPECT_EQ(manager.freeParticles(), 64);
    manager.step(1.0f);
    EXPECT_EQ(manager.freeGenerators(), 4);
}

TEST_F(ParticleSystemTest, KillBoundToFreesTheFirstGeneratorOfThatOwnerOnly) {
    HeldDefinition def(longLived());
    makeManager(3, 64, 4);
    int creature = 0, other = 0;
    zen::particleGenerator* first = create(def);
    zen::particleGenerator* second = create(def);
    zen::particleGenerator* foreign = create(def);
    // Two generators share an owner, so the test can tell freeing the first from freeing all of
    // that owner's.
    first->owner = second->owner = &creature;
    foreign->owner = &other;
    manager.step(1.0f);
    manager.killBoundTo(&creature);
    EXPECT_FALSE(manager.activeContains(first));
    // The owner is cleared with the release; a pool entry that kept it could still be taken for
    // that owner's.
    EXPECT_EQ(first->owner, nullptr);
    EXPECT_TRUE(manager.activeContains(second));
    EXPECT_TRUE(manager.activeContains(foreign));
    zen::particleGenerator outside;
    EXPECT_FALSE(manager.activeContains(&outside)) << "not one of the pool's";
    EXPECT_EQ(manager.freeGenerators(), 1);
    // The killed generator's particles are free again, so only those of the two others are missing
    // from the 64.
    EXPECT_EQ(manager.freeParticles(), 64 - second->particleCount() - foreign->particleCount());
}

// One count at a time is too large while the other two are 1, so each message can only come from
// its own limit.
TEST_F(ParticleSystemTest, PoolLimitsStopWithTheirMessages) {
    PanicCatcher catcher;
    zen::particleManager big;
    EXPECT_NE(
        panicMessageOf([&] { big.init(4097, 1, 1, 30.0f); }).find("パーティクルジェネレイタの個数が大きすぎます。"),
        std::string::npos);
    EXPECT_NE(panicMessageOf([&] { big.init(1, 8193, 1, 30.0f); }).find("パーティクルの個数がが大きすぎます. "),
              std::string::npos);
    EXPECT_NE(
        panicMessageOf([&] { big.init(1, 1, 8193, 30.0f); }).find("チャイルドパーティクルの個数がが大きすぎます. "),
        std::string::npos);
}

// Every optional block at once, so that the hash below locks the order of all random draws.
PcrDefinition everyBlock() {
    PcrDefinition d;
    // The flags announce the blocks and the fields below fill them. The jitters are above 0 so
    // that the drawn numbers reach the particles and with them the hash.
    d.flags = 0x1 | 0x4 | 0x10 | 0x40 | 0x100 | 0x800 | 0x2000 | 0x4000 | 0x10000 | 0x20000 | 0x40000 | 0x80000 |
              0x100000 | 0x200000 | 0x400000 | 0x800000;
    d.offset = {1, 0, -1};
    d.rateKeys = {{0.0f, 0.5f, 1.0f}, {3.0f, 1.0f, 2.0f}};
    d.rateJitter = 0.5f;
    d.innerRadius = 0.25f;
    d.radiusKeys = {{0.0f, 1.0f}, {4.0f, 8.0f}};
    d.speedKeys = {{0.0f, 1.0f}, {1.0f, 3.0f}};
    d.speedJitter = 0.3f;
    d.drag = 0.95f;
    d.dragJitter = 0.02f;
    d.maxSpeed = 6.0f;
    d.scaleInEnd = 0.2f;
    d.scaleOutStart = 0.7f;
    d.scaleBirth = 0.1f;
    d.scaleDeath = 0.3f;
    d.size = 2.0f;
    d.sizeJitter = 0.25f;
    d.alphaInEnd = 0.1f;
    d.alphaOutStart = 0.6f;
    d.alphaFlicker = 0.2f;
    d.lifetimeJitter = 0.4f;
    d.rotationSpeed = 400;
    d.rotationSpeedJitter = 200;
    d.rotationRange = 8000;
    d.lifetime = 40;
    d.cycleLength = 60;
    d.forceDelay = 2;
    d.randomByteRange = 200;
    d.acceleration = {0, -0.05f, 0};
    d.drift = {0.01f, 0, 0};
    // A zero axis is replaced by a random one at creation, so the stream moves before the first
    // step.
    d.vortexAxis = {0, 0, 0};
    d.vortexAngle = 0.05f;
    d.vortexPull = 0.01f;
    d.vortexRadius = 3.0f;
    d.vortexSoftness = 2.0f;
    d.attractor = {0, 5, 0};
    d.attractorStrength = 0.01f;
    d.attractor2 = {3, 0, 3};
    d.attractor2Strength = 0.02f;
    d.turbulenceStrength = {0.01f, 0.02f, 0.03f};
    d.turbulenceShift = 1;
    d.turbulenceIndex = 2;
    d.turbulenceOffset = 3;
    d.jitter = 0.05f;
    d.columnAxis = {0, 2, 0};
    d.columnLift = 0.1f;
    d.columnPull = 0.02f;
    d.childSize = 0.5f;
    d.childAlpha = 0.5f;
    d.childScatter = 0.5f;
    d.childLifetime = 6;
    // The interval is shorter than a child's life, so that children are there to be hashed when
    // the run ends.
    d.childInterval = 3;
    return d;
}

// The 64-bit FNV-1a hash: a byte is mixed in before the multiplication, and the product wraps at
// 2^64. The result of one call is the start of the next, so values are chained and their order
// counts.
std::uint64_t fnv(std::uint64_t hash, const void* data, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// Hashes the bytes as they lie in memory, so T must have no padding, and 0.0 and -0.0 give
// different results.
template <typename T>
std::uint64_t fnvValue(std::uint64_t hash, const T& value) {
    return fnv(hash, &value, sizeof value);
}

// Fields are hashed one by one, since a whole particle would bring in its list pointers, which can
// differ between runs. The stream state at the end catches a surplus draw that left no trace in
// the particles.
std::uint64_t hashState(const zen::particleGenerator& g) {
    std::uint64_t h = 14695981039346656037ull;
    // The list is a ring through the generator's own head node, which is not a particle; coming
    // back to it ends the walk.
    for (const zen::zenList* node = g.particles.next; node != &g.particles; node = node->next) {
        const auto& p = *static_cast<const zen::particleMdl*>(node);
        for (float f : {p.localPosition.x, p.localPosition.y, p.localPosition.z, p.velocity.x, p.velocity.y,
                        p.velocity.z, p.size, p.scaleFactor, p.alphaFactor, p.age})
            h = fnvValue(h, f);
        h = fnv(h, p.colour, 4);
        h = fnvValue(h, p.rotationAngle);
        h = fnvValue(h, p.lifetime);
        h = fnvValue(h, p.randomByte);
    }
    for (const zen::zenList* node = g.children.next; node != &g.children; node = node->next) {
        const auto& c = *static_cast<const zen::particleChildMdl*>(node);
        for (float f : {c.localPosition.x, c.localPosition.y, c.localPosition.z, c.size}) h = fnvValue(h, f);
        h = fnv(h, c.colour, 4);
    }
    return fnvValue(h, det::simulationStreamState());
}

TEST_F(ParticleSystemTest, SeededRunOfEveryOptionalBlockMatchesItsGoldenHash) {
    det::setRunModes(true, false);
    {
        StdoutCapture quiet;
        // Seeded before the generator is made, because creation draws as well.
        det::reseedDay(1, 0);
    }
    HeldDefinition def(everyBlock());
    zen::particleManager world;
    world.init(4, 512, 256, 30.0f);  // the simulation stream
    zen::particleGenerator* g =
        zen::createGenerator(world, def.data(), nullptr, nullptr, {10, 0, 10}, nullptr, nullptr);
    ASSERT_NE(g, nullptr);
    // 120 steps of half a frame are 60 frames, as long as the definition's cycleLength.
    for (int step = 0; step < 120; ++step) world.step(0.5f);
    // Taken before the run modes change back, since the hash includes the simulation stream.
    const std::uint64_t hash = hashState(*g);
    const int particles = g->particleCount(), children = g->childCount();
    det::setRunModes(false, false);
    EXPECT_GT(particles, 0);
    EXPECT_GT(children, 0);
    // A change to the arithmetic, even in the last bit of a hashed float, or to the number or
    // order of the draws shows up here. The two counts checked above make sure that the hash
    // stands for living particles and children.
    EXPECT_EQ(hash, 0x6f6c65651e00cce2ull)
        << std::hex << hash << std::dec << " particles " << particles << " children " << children;
}

// Does nothing but count: a generator with it steps its particles with a draw in place for each.
struct SilentParticleCallBack : zen::CallBack2<zen::particleGenerator*, zen::particleMdl*> {
    bool invoke(zen::particleGenerator*, zen::particleMdl*) override {
        ++calls;
        return true;
    }
    int calls = 0;
};

// A step whose walk draws only the unused flicker values makes them after the walk; a callback that
// does nothing keeps them in the walk. Both give the same particles, children and draws, with and
// without forces, with jitter, children and flicker (whose walks draw), and with releases.
TEST_F(ParticleSystemTest, AStepDrawsTheSameWhereverItsFlickerDrawsAreMade) {
    PcrDefinition plain;
    // 40 steps of 0.75 are 30 frames, about two lifetimes of 14, so particles die and others are
    // born during the run.
    plain.lifetime = 14;
    plain.lifetimeJitter = 0.6f;
    plain.rate = 3.0f;
    plain.speedJitter = 0.4f;
    plain.dragJitter = 0.05f;
    plain.rotationSpeed = 300;
    plain.rotationSpeedJitter = 200;
    plain.scaleInEnd = 0.25f;
    plain.alphaOutStart = 0.5f;
    plain.keyLength = 9;
    plain.keys = {PcrColourKey{0.0f, {10, 20, 30, 40}, {1, 2, 3, 4}},
                  PcrColourKey{0.4f, {200, 100, 50, 250}, {9, 8, 7, 6}},
                  PcrColourKey{1.0f, {0, 255, 0, 128}, {50, 60, 70, 80}}};
    // Each variant adds one thing to the definition it starts from, so the name in a failure
    // points to the part of the step that draws differently.
    PcrDefinition accelerated = plain;
    accelerated.flags |= 0x10000;
    accelerated.acceleration = {0.0f, -0.25f, 0.125f};
    accelerated.forceDelay = 3;
    PcrDefinition jittered = plain;
    jittered.flags |= 0x400000;
    jittered.jitter = 0.2f;
    PcrDefinition parents = plain;
    parents.flags |= 0x2000;
    parents.childScatter = 0.5f;
    parents.childInterval = 2;
    PcrDefinition flickering = accelerated;
    flickering.alphaFlicker = 0.3f;
    struct Case {
        const char* name;
        PcrDefinition definition;
    };
    const Case cases[] = {{"plain", plain},
                          {"accelerated", accelerated},
                          {"jittered", jittered},
                          {"parents", parents},
                          {"flickering", flickering}};
    for (const Case& c : cases) {
        HeldDefinition def(c.definition);
        std::uint64_t hashes[2] = {};
        int draws[2] = {}, released[2] = {};
        for (int withCallBack = 0; withCallBack < 2; ++withCallBack) {
            // Both passes start from the same seed, or their draws could not be compared.
            seedTestRandom(7);
            drawsMade = 0;
            zen::particleManager counted;
            counted.randomSource = &countedRandom;
            counted.init(1, 64, 64, 30.0f);
            SilentParticleCallBack silent;
            zen::particleGenerator* g = zen::createGenerator(counted, def.data(), nullptr, nullptr, {1, 2, 3}, nullptr,
                                                             withCallBack ? &silent : nullptr);
            ASSERT_NE(g, nullptr);
            for (int step = 0; step < 40; ++step) {
                counted.step(0.75f);
                // hashState() leaves out the environment colour and the position within the keys,
                // so the loop below adds them.
                std::uint64_t h = hashState(*g);
                for (const zen::zenList* node = g->particles.next; node != &g->particles; node = node->next) {
                    const auto& p = *static_cast<const zen::particleMdl*>(node);
                    h = fnv(h, p.envColour, 4);
                    h = fnvValue(h, p.keyTime);
                    h = fnvValue(h, p.keyIndex);
                }
                // The old hash goes into the new one, so a difference in an early step still shows
                // at the end, even if the particles agree again by then. lastDraw stands for the
                // test stream, which hashState() does not read.
                hashes[withCallBack] = fnvValue(hashes[withCallBack] ^ h, lastDraw);
            }
            // Makes sure that the callback really ran in the second pass; otherwise both passes
            // would have taken the same path.
            EXPECT_EQ(silent.calls > 0, withCallBack == 1) << c.name;
            EXPECT_GT(g->particleCount(), 0) << c.name;
            draws[withCallBack] = drawsMade;
            // The free places of the pool at the end of the run, not a count of single releases.
            released[withCallBack] = counted.freeParticles();
        }
        EXPECT_EQ(hashes[0], hashes[1]) << c.name;
        EXPECT_EQ(draws[0], draws[1]) << c.name;
        EXPECT_EQ(released[0], released[1]) << c.name;
    }
}

// Every field of a particle as its construction leaves it.
void expectFresh(const zen::particleMdl& p) {
    // Comparing with a newly constructed particle keeps this right when a default changes. A field
    // added to particleMdl has to be added here as well.
    const zen::particleMdl fresh;
    const auto same = [](const Vector3f& a, const Vector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    EXPECT_TRUE(same(p.localPosition, fresh.localPosition));
    EXPECT_TRUE(same(p.origin, fresh.origin));
    EXPECT_TRUE(same(p.velocity, fresh.velocity));
    EXPECT_TRUE(same(p.acceleration, fresh.acceleration));
    EXPECT_TRUE(same(p.orientation, fresh.orientation));
    EXPECT_TRUE(std::equal(std::begin(p.colour), std::end(p.colour), std::begin(fresh.colour)));
    EXPECT_TRUE(std::equal(std::begin(p.envColour), std::end(p.envColour), std::begin(fresh.envColour)));
    EXPECT_EQ(p.size, fresh.size);
    EXPECT_EQ(p.lifetime, fresh.lifetime);
    EXPECT_EQ(p.ageFrames, fresh.ageFrames);
    EXPECT_EQ(p.age, fresh.age);
    EXPECT_EQ(p.randomByte, fresh.randomByte);
    EXPECT_EQ(p.scaleFactor, fresh.scaleFactor);
    EXPECT_EQ(p.alphaFactor, fresh.alphaFactor);
    EXPECT_EQ(p.rotationAngle, fresh.rotationAngle);
    EXPECT_EQ(p.rotationSpeed, fresh.rotationSpeed);
    EXPECT_EQ(p.keyTime, fresh.keyTime);
    EXPECT_EQ(p.keyIndex, fresh.keyIndex);
    EXPECT_EQ(p.keyLength, fresh.keyLength);
    EXPECT_EQ(p.keys, fresh.keys);
    EXPECT_EQ(p.texture, fresh.texture);
    EXPECT_EQ(p.callBack, fresh.callBack);
}

// A particle taken from the pool is as made, whether it was never used, died of age in a step or
// went with its generator's finish: the pool takes it without resetting it again.
TEST_F(ParticleSystemTest, ATakenParticleIsFreshWhateverItsLastLife) {
    PcrDefinition d;
    d.lifetime = 6;
    d.rate = 2.0f;
    d.speedJitter = 0.5f;
    d.rotationSpeedJitter = 300;
    d.rotationRange = 900;
    d.randomByteRange = 200;
    HeldDefinition def(d);
    makeManager(2, 8, 2);
    zen::particleMdl* unused = manager.takeParticle();
    ASSERT_NE(unused, nullptr);
    expectFresh(*unused);
    // Given back so that the generator can use all 8 places.
    manager.releaseParticle(*unused);
    zen::particleGenerator* g = create(def);
    ASSERT_NE(g, nullptr);
    // Two births per frame and a lifetime of 6 ask for more places than the 8 there are, so places
    // are used again within the 20 frames.
    for (int step = 0; step < 20; ++step) manager.step(1.0f);  // the pool cycles: particles die of age
    ASSERT_GT(g->particleCount(), 0);
    for (zen::zenList* node = g->particles.next; node != &g->particles; node = node->next) {
        auto& p = *static_cast<zen::particleMdl*>(node);
        // The pointers only have to be non-null, for finish() to clear; no step or draw comes in
        // between.
        p.texture = reinterpret_cast<Texture*>(&p);  // what a loose particle would hold
        p.callBack = reinterpret_cast<zen::CallBack1<zen::particleMdl*>*>(&p);
    }
    g->finish();
    std::vector<zen::particleMdl*> taken;
    while (zen::particleMdl* p = manager.takeParticle()) taken.push_back(p);
    // Taking until the pool is empty reaches the places of dead and finished particles alike, and
    // a total of 8 shows that finish() gave all of its particles back.
    EXPECT_EQ(taken.size(), 8u);
    for (const zen::particleMdl* p : taken) {
        expectFresh(*p);
        // A node linked to itself is in no list. The links are checked here because expectFresh()
        // does not look at them.
        EXPECT_EQ(p->next, p);
        EXPECT_EQ(p->prev, p);
    }
}

}  // namespace
}  // namespace ambrel::test
