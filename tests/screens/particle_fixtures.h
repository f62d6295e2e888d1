#pragma once
// Fixtures of the particle tests: definitions held in memory (their converted copies forgotten
// when they go), a particle manager on the test's game heap with a fixed step.
#include <cstdint>
#include <vector>

#include "game/screens/particle_manager.h"
#include "game/screens/pcr_definition.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/pcr_writer.h"

namespace ambrel::test {

struct HeldDefinition {
    explicit HeldDefinition(const PcrDefinition& definition) : bytes(writePcr(definition)) {}
    ~HeldDefinition() { zen::forgetConvertedIn(bytes.data(), bytes.data() + bytes.size()); }
    HeldDefinition(const HeldDefinition&) = delete;
    HeldDefinition& operator=(const HeldDefinition&) = delete;
    const std::uint8_t* data() const { return bytes.data(); }
    const std::uint8_t* record() const { return bytes.data() + zen::readHeader(bytes.data()).recordOffset; }
    std::vector<std::uint8_t> bytes;
};

// A fixed random stream: an LCG the tests can predict.
int testRandom();
void seedTestRandom(std::uint32_t seed);

class ParticleTest : public ScreenTest {
protected:
    void SetUp() override;
    // A manager with the given pools, frame factor 30, drawing from the test stream.
    void makeManager(std::uint32_t generators, std::uint32_t particles, std::uint32_t children);
    zen::particleGenerator* create(const HeldDefinition& definition, Vector3f position = {});

    zen::particleManager manager;
};

}  // namespace ambrel::test
