/*
 * Definitions are filled in field by field, written to bytes and parsed again, and the tests read
 * back the generator that comes out. HeldDefinition does the writing and create() the parsing, so
 * makeManager() has to run before create(). Other tests call the conversion caches,
 * checkDefinition() and particleLoader directly. The caches find their copies by address and
 * belong to no object of a test, so their sizes are compared with a count taken beforehand, and
 * copies are forgotten before their bytes go away.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/particle_draw.h"
#include "game/screens/particle_loader.h"
#include "game/screens/particle_math.h"
#include "game/screens/particle_setup.h"
#include "game/screens/pcr_definition.h"
#include "tests/screens/particle_fixtures.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

using ParticleDefinitionTest = ParticleTest;

// Without optional blocks the record runs from recordOffset to the end of the file, so its length
// follows from the byte count and can be held against what generatorRecordSize() works out from
// the record itself.
TEST_F(ParticleDefinitionTest, PlainRecordIs136BytesAndReadsEveryField) {
    PcrDefinition d;
    d.flags = 0x1 | 0x8 | 0x10;  // cone, speed limit
    d.offset = {1, 2, 3};
    d.direction = {0, 0, 2};
    d.spread = 0.25f;
    d.rate = 4.0f;
    d.speed = 6.0f;
    d.maxSpeed = 9.0f;
    d.scaleInEnd = 0.5f;
    d.scaleBirth = 0.5f;
    d.alphaOutStart = 0.75f;
    d.rotationSpeed = -300;
    d.lifetime = 40;
    d.cycleLength = 60;
    d.cycleCount = 2;
    d.blendMode = 0x54;
    d.depthMode = 0x0B;
    HeldDefinition def(d);
    const std::size_t recordAt = zen::readHeader(def.data()).recordOffset;
    EXPECT_EQ(def.bytes.size() - recordAt, zen::pcr::kPlainRecordSize);
    EXPECT_EQ(zen::generatorRecordSize(def.record(), def.bytes.size() - recordAt), zen::pcr::kPlainRecordSize);
    EXPECT_EQ(zen::checkDefinition(def.data(), def.bytes.size()), "");

    makeManager(4, 16, 4);
    zen::particleGenerator* g = create(def);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->flags, 0x19u);
    EXPECT_FLOAT_EQ(g->emitOffset.z, 3.0f);
    EXPECT_FLOAT_EQ(g->emitDirection.z, 2.0f);
    EXPECT_FLOAT_EQ(g->spread, 0.25f);
    EXPECT_FLOAT_EQ(g->rate, 4.0f);
    EXPECT_FLOAT_EQ(g->speed, 6.0f);
    EXPECT_FLOAT_EQ(g->maxSpeed, 9.0f);
    EXPECT_FLOAT_EQ(g->scaleInSlope, 1.0f);  // (1 - 0.5) / 0.5
    // The fade starts at 0.75 and ends with the life at 1: 1 / (1 - 0.75) = 4.
    EXPECT_FLOAT_EQ(g->alphaOutSlope, 4.0f);
    EXPECT_EQ(g->rotationSpeed, -300);
    EXPECT_EQ(g->lifetime, 40);
    EXPECT_EQ(g->cycleLength, 60);
    EXPECT_EQ(g->cycleCount, 2);
    EXPECT_EQ(g->blendMode, 0x54);
    EXPECT_EQ(g->depthMode, 0x0B);
    EXPECT_EQ(g->drawOperation, &zen::drawSpriteParticles);
}

TEST_F(ParticleDefinitionTest, RateKeyTableOfThreeKeysLengthensTheRecordAndMovesLaterFields) {
    PcrDefinition d;
    d.flags = 5 | 0x80;
    // Three times and three values, six floats of 4 bytes, are the 24 bytes added to the plain
    // record. Lifetime and depthMode come after the table, so reading back 33 and 7 proves that
    // the reader skipped exactly that much.
    d.rateKeys = {{0.0f, 0.5f, 1.0f}, {0.0f, 10.0f, 20.0f}};
    d.rateJitter = 0.125f;
    d.lifetime = 33;
    d.depthMode = 7;
    HeldDefinition def(d);
    const std::size_t recordBytes = def.bytes.size() - zen::readHeader(def.data()).recordOffset;
    EXPECT_EQ(recordBytes, zen::pcr::kPlainRecordSize + 24);
    EXPECT_EQ(zen::generatorRecordSize(def.record(), recordBytes), zen::pcr::kPlainRecordSize + 24);

    makeManager(2, 8, 2);
    zen::particleGenerator* g = create(def);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->rateKeys.count, 3);
    EXPECT_FALSE(g->rateKeys.step);
    EXPECT_FLOAT_EQ(g->rateKeys.values[2], 20.0f);
    EXPECT_FLOAT_EQ(g->rateJitter, 0.125f);
    EXPECT_EQ(g->lifetime, 33);
    EXPECT_EQ(g->depthMode, 7);
    // Records of the same bytes share their converted keys.
    zen::particleGenerator* again = create(def);
    EXPECT_EQ(again->rateKeys.times, g->rateKeys.times);
}

TEST_F(ParticleDefinitionTest, OrientedHeaderDecodesOrientationBasisAndHold) {
    PcrDefinition d;
    d.sprite = false;
    d.streakLength = 2.5f;
    d.streakOffset = -1.0f;
    // 1 | 4 | 32 = 37: bit 0 is the hold, the axis type starts at bit 1 and bit 5 picks the basis.
    d.mode = 1 | (2 << 1) | (1 << 5);  // hold, Z axis, basis from the emitter
    HeldDefinition def(d);
    makeManager(2, 8, 2);
    zen::particleGenerator* g = create(def);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->drawOperation, &zen::drawOrientedParticles);
    EXPECT_EQ(g->orientation, zen::orientationOperation(2));
    EXPECT_EQ(g->streakBasis, 1);
    EXPECT_EQ(g->colourKeys.mode, 1);
    EXPECT_FLOAT_EQ(g->streakLength, 2.5f);
    EXPECT_FLOAT_EQ(g->streakOffset, -1.0f);

    // orientationOperation(7) is null, so creation has to stop with a panic instead of storing it.
    // The first definition wrote its bytes when it was built; changing d here reaches only the
    // second one.
    d.mode = 7 << 1;
    HeldDefinition bad(d);
    PanicCatcher catcher;
    EXPECT_NE(panicMessageOf([&] { create(bad); }).find("Unknown RotAxis Type:7 \n"), std::string::npos);
}

// The random axis must not be kept for the definition, or the second creation would repeat the
// first one's axis. The stream is seeded with 1 before the test, so the inequality of the two x
// values does not depend on luck.
TEST_F(ParticleDefinitionTest, ZeroVortexAxisBecomesARandomUnitVectorAtEveryCreation) {
    PcrDefinition d;
    d.flags = 5 | 0x40000;
    d.vortexAxis = {0, 0, 0};
    HeldDefinition def(d);
    makeManager(2, 8, 2);
    zen::particleGenerator* a = create(def);
    zen::particleGenerator* b = create(def);
    EXPECT_NEAR(zen::pmath::lengthSq(a->vortexAxis), 1.0f, 1e-5f);
    EXPECT_NEAR(zen::pmath::lengthSq(b->vortexAxis), 1.0f, 1e-5f);
    EXPECT_NE(a->vortexAxis.x, b->vortexAxis.x);
}

// Equal pointers show that the second set-up reused the floats of the first, and the count grows
// by one, not two. The range given to forgetConvertedIn() is the whole file, in which the key
// table lies. The destructor of def passes the same range once more, so forgetting has to accept a
// range with nothing left in it.
TEST_F(ParticleDefinitionTest, ColourKeyTimesAreConvertedOnceAndForgottenWithTheirMemory) {
    PcrDefinition d;
    HeldDefinition def(d);
    const int before = zen::convertedKeyTimesCached();
    zen::ColourKeys first, second;
    zen::setupColourKeys(zen::readHeader(def.data()).colourKeys, first);
    zen::setupColourKeys(zen::readHeader(def.data()).colourKeys, second);
    EXPECT_EQ(first.times, second.times);
    EXPECT_EQ(zen::convertedKeyTimesCached(), before + 1);
    EXPECT_FLOAT_EQ(first.times[1], 1.0f);
    zen::forgetConvertedIn(def.data(), def.data() + def.bytes.size());
    EXPECT_EQ(zen::convertedKeyTimesCached(), before);
}

// The particle steps blend colours from float copies: 8 a key, its colour and then its environment
// colour, each the value of its byte; made once per table and forgotten with its memory.
TEST_F(ParticleDefinitionTest, KeyColoursAreConvertedOnceInKeyOrderAndForgottenWithTheirMemory) {
    PcrDefinition d;
    HeldDefinition def(d);
    const int before = zen::convertedKeyColoursCached();
    zen::ColourKeys first, second;
    zen::setupColourKeys(zen::readHeader(def.data()).colourKeys, first);
    zen::setupColourKeys(zen::readHeader(def.data()).colourKeys, second);
    ASSERT_NE(first.colourValues, nullptr);
    EXPECT_EQ(first.colourValues, second.colourValues);
    EXPECT_EQ(zen::convertedKeyColoursCached(), before + 1);
    // The loop below indexes by d.keys, so the counts have to agree first.
    ASSERT_EQ(first.count, d.keys.size());
    for (std::size_t key = 0; key < d.keys.size(); ++key) {
        for (std::size_t c = 0; c < 4; ++c) {
            // With a stride of 8, the environment green of key 1 is at 8 * 1 + 4 + 1 = 13. The
            // values stay on the scale of 0 to 255.
            EXPECT_EQ(first.colourValues[8 * key + c], float(d.keys[key].colour[c])) << key;
            EXPECT_EQ(first.colourValues[8 * key + 4 + c], float(d.keys[key].env[c])) << key;
        }
    }
    zen::forgetConvertedIn(def.data(), def.data() + def.bytes.size());
    EXPECT_EQ(zen::convertedKeyColoursCached(), before);
}

// Short tables are copied into the cache's own slots and longer ones beside them: either way every
// key reads back, and the copy is remembered for its address.
TEST_F(ParticleDefinitionTest, TablesOfEveryLengthConvertWholeAndOnce) {
    for (const int count : {2, 16, 17, 255}) {
        std::vector<std::uint8_t> table;
        for (int i = 0; i < count; ++i) {
            const auto bits = std::bit_cast<std::uint32_t>(float(i) * 0.5f);
            // The highest byte goes first: 0.5f is 0x3F000000 and is stored as 3F 00 00 00.
            for (int shift = 24; shift >= 0; shift -= 8) table.push_back(std::uint8_t(bits >> shift));
        }
        const float* values = zen::convertedRecordFloats(table.data(), count);
        ASSERT_NE(values, nullptr) << count;
        EXPECT_EQ(zen::convertedRecordFloats(table.data(), count), values) << count;
        for (int i = 0; i < count; ++i) EXPECT_EQ(values[i], float(i) * 0.5f) << count << " key " << i;
        // The next round's vector may get the same address; a copy left in the cache would then be
        // returned for the wrong table.
        zen::forgetConvertedIn(table.data(), table.data() + table.size());
    }
}

// An empty fault means that the definition is accepted, as in the first case, where the child
// block is complete. Each later case spoils one thing, so its message can only come from the check
// for that.
TEST_F(ParticleDefinitionTest, DamagedDefinitionsAreNamed) {
    PcrDefinition children;
    children.flags = 5 | 0x2000;
    PcrDefinition turbulence;
    turbulence.flags = 5 | 0x200000;
    turbulence.turbulenceIndex = 6;
    PcrDefinition noKeys;
    noKeys.keys.clear();
    PcrDefinition emptyRate;
    emptyRate.flags = 5 | 0x40;
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* fault;
    };
    std::vector<Case> cases = {
        {writePcr(children), ""},
        {writePcr(turbulence), "the turbulence table index is above 5"},
        {writePcr(noKeys), "the colour-key table has no keys"},
        {writePcr(emptyRate), "a key table of the generator record has no keys"},
        {{0, 0, 0, 0, 0, 8}, "the file is shorter than its header"},
    };
    std::vector<std::uint8_t> cut = writePcr(children);
    cut.resize(cut.size() - 4);  // the child block announced by its flag is missing
    cases.push_back({cut, "the generator record is longer than the file"});
    std::vector<std::uint8_t> keysOut = writePcr(PcrDefinition{});
    keysOut[8 + 3] = 200;  // a key count past the end of the file
    cases.push_back({keysOut, "the colour-key table is outside the file"});
    for (const Case& c : cases) EXPECT_EQ(zen::checkDefinition(c.bytes.data(), c.bytes.size()), c.fault);

    // The loader runs the same check and puts the file name and the fault into its panic. A file
    // that does not exist stops with a message of its own, as there are no bytes to check.
    writeDataFile("effects/pcr/cut.pcr", cut);
    zen::particleLoader loader;
    PanicCatcher catcher;
    EXPECT_EQ(panicMessageOf([&] { loader.load("effects/pcr/cut.pcr"); }),
              "PANIC src/sysBrisel/system:1374: Damaged particle definition [effects/pcr/cut.pcr]: the generator "
              "record is longer than the file\n");
    EXPECT_EQ(panicMessageOf([&] { loader.load("effects/pcr/none.pcr"); }),
              "PANIC src/sysBrisel/system:1374: Cannot open file.[effects/pcr/none.pcr] \n");
}

// The test writes only the bundle, neither definition as a file of its own, so a load that
// succeeds was served from the bundle. That is also the reason for loading the bundle before
// asking the loader.
TEST_F(ParticleDefinitionTest, BundledDefinitionsAreFoundFirstAndCheckedToo) {
    PcrDefinition children;
    children.flags = 5 | 0x2000;
    std::vector<std::uint8_t> cut = writePcr(children);
    cut.resize(cut.size() - 8);
    writeDataFile(
        "effects/pcr/effects.bun",
        BundleWriter().raw("effects/pcr/good.pcr", writePcr(PcrDefinition{})).raw("effects/pcr/cut.pcr", cut).file());
    {
        // Keeps the output of loadBundle() out of the test log.
        StdoutCapture quiet;
        gsys->loadBundle("effects/pcr/effects.bun", false);
    }
    zen::particleLoader loader;
    EXPECT_NE(loader.load("effects/pcr/good.pcr"), nullptr);
    EXPECT_EQ(loader.list, nullptr);  // served from the resources, not read again
    PanicCatcher catcher;
    EXPECT_NE(panicMessageOf([&] { loader.load("effects/pcr/cut.pcr"); }).find("Damaged particle definition"),
              std::string::npos);
}

// The second load returns the pointer of the first, so the converted keys, which are found by
// address, are shared as well. Resetting the heap ends the life of those bytes; a copy kept beyond
// that could be handed out for whatever is loaded at the same address next.
TEST_F(ParticleDefinitionTest, LoaderReadsOnceAndDropsConvertedCopiesWhenItsHeapIsReset) {
    writeDataFile("effects/pcr/a.pcr", writePcr(PcrDefinition{}));
    zen::particleLoader loader;
    const std::uint8_t* bytes = loader.load("effects/pcr/a.pcr");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(loader.load("effects/pcr/a.pcr"), bytes);
    zen::ColourKeys keys;
    const int before = zen::convertedKeyTimesCached();
    zen::setupColourKeys(zen::readHeader(bytes).colourKeys, keys);
    EXPECT_EQ(zen::convertedKeyTimesCached(), before + 1);
    gsys->resetHeap(gsys->currentHeap);
    EXPECT_EQ(zen::convertedKeyTimesCached(), before);
}

}  // namespace
}  // namespace ambrel::test
