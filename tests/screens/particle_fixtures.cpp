/*
 * Gives the particle tests a repeatable random stream, seeded anew before each test, and short
 * ways to set up a manager and a generator.
 */
#include "tests/screens/particle_fixtures.h"

#include "game/screens/particle_setup.h"

namespace ambrel::test {

namespace {
std::uint32_t gSeed = 1;
}

int testRandom() {
    // Unsigned arithmetic wraps at 2^32. Results lie in 0 to 32767; seed 1 gives 16838 first.
    gSeed = gSeed * 1103515245u + 12345u;
    return int((gSeed >> 16) & 0x7FFF);
}

void seedTestRandom(std::uint32_t seed) { gSeed = seed; }

void ParticleTest::SetUp() {
    ScreenTest::SetUp();
    seedTestRandom(1);
}

void ParticleTest::makeManager(std::uint32_t generators, std::uint32_t particles, std::uint32_t children) {
    manager.randomSource = &testRandom;
    manager.init(generators, particles, children, 30.0f);
}

zen::particleGenerator* ParticleTest::create(const HeldDefinition& definition, Vector3f position) {
    return zen::createGenerator(manager, definition.data(), nullptr, nullptr, position, nullptr, nullptr);
}

}  // namespace ambrel::test
