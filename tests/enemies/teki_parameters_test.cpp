/*
 * Checks how enemy parameter sets get their defaults and how they, and the smaller personality
 * records, are read from several binary layouts. The tests put bytes into memory through a helper
 * or a RamStream, read them with a second stream and compare single values by index. Parameter
 * files yield their version on reading, while a personality record does not hold one, so the
 * caller has to pass the right version to read. Both kinds of test run on one fixture that keeps a
 * test system alive around them.
 */
#include "game/enemies/teki_parameters.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/teki_personality.h"
#include "game/world/gen_object.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/teki_parameter_writer.h"
#include "tests/support/test_system.h"

namespace {

using ambrel::test::Bytes;
using TP = TekiParameters;

// GoogleTest builds a new fixture for each test, so a test starts with its own system and sees no
// parameter sets from another one.
class TekiParametersTest : public ::testing::Test {
protected:
    // Built before the test body and destroyed after it; the personality tests inherit it too.
    ambrel::test::ScopedTestSystem system_;
};

// Every file version, with the sizes that version's layout gives and what the reader fills in.
TEST_F(TekiParametersTest, EachVersionReadsItsLayoutAndFixesUpWhatItLacks) {
    constexpr int kFrog = 0, kIwagon = 2;
    // The first three fields choose the kind and version and give the expected file length; the
    // rest are the values expected after reading, which differ from the written ones where a
    // version lacks or replaces them.
    struct Case {
        int kind;
        int version;
        std::size_t size;
        float collisionRadius, lowerRange, visibleHeight, pelletHorizontal, pelletVertical;
        int scaleOff;
    };
    // Written: COLLISION_RADIUS 30, ATTACK_RANGE 25, LOWER_RANGE 0, VISIBLE_HEIGHT 500, floats 39
    // and 40 7 and 8, SPAWN_PELLET_SCALE_OFF 1. Older files keep the class's late defaults (frog:
    // COLLISION_RADIUS 24, LOWER_RANGE 38).
    const Case cases[] = {
        {kFrog, 7, 320, 24.0f, 38.0f, 1000.0f, 50.0f, 400.0f, 0},
        {kFrog, 8, 328, 24.0f, 38.0f, 500.0f, 50.0f, 400.0f, 1},
        {kIwagon, 9, 316, 16.0f, 0.0f, 500.0f, 7.0f, 8.0f, 1},
        {kIwagon, 10, 316, 30.0f, 25.0f, 500.0f, 7.0f, 8.0f, 1},
        {kIwagon, 11, 316, 30.0f, 0.0f, 500.0f, 7.0f, 8.0f, 1},
    };
    // From 7 to 8 the file grows by eight bytes, which fits the one float and one integer that
    // start to come through: VISIBLE_HEIGHT goes from 1000 to the written 500 and the scale switch
    // from 0 to 1. Versions 9 to 11 are equally long, so there the version number alone decides
    // the result. Version 10 turns the written LOWER_RANGE of 0 into 25, the ATTACK_RANGE, while
    // version 11 keeps the 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto desc = ambrel::test::plainTekiParameters(TP::kindIntCount(c.kind), TP::kindFloatCount(c.kind), c.version);
        // Only the first id is given; the last slot, index 7, has to read back as "none".
        desc.ids = {"abcd"};
        desc.floats[TP::kCollisionRadius] = 30.0f;
        desc.floats[TP::kAttackRange] = 25.0f;
        desc.floats[TP::kLowerRange] = 0.0f;
        desc.floats[TP::kVisibleHeight] = 500.0f;
        desc.floats[TP::kSpawnPelletVelocityHorizontal] = 7.0f;
        desc.floats[TP::kSpawnPelletVelocityVertical] = 8.0f;
        // The last float and the last integer are marked to catch a shift. A layout that lacks
        // entries in the middle must still bring its tail to the end of the kind's arrays.
        desc.floats.back() = 123.0f;
        desc.ints[TP::kSpawnPelletScaleOff] = 1;
        desc.ints.back() = 77;
        Bytes file = ambrel::test::tekiParameterFile(desc);
        EXPECT_EQ(file.size(), c.size);

        TekiParameters* set = TP::createForKind(c.kind);
        ASSERT_NE(set, nullptr);
        // The stream is exactly as long as the file, so a pending count of 0 below proves that the
        // reader took the whole layout and left no bytes over.
        RamStream in(file.data(), int(file.size()));
        set->read(in);
        EXPECT_EQ(in.getPending(), 0);
        EXPECT_EQ(set->version, c.version);
        EXPECT_EQ(set->ids[0], FourCharId{"abcd"});
        EXPECT_EQ(set->ids[7], FourCharId{"none"});
        EXPECT_EQ(set->getF(TP::kLife), 100.0f);
        EXPECT_EQ(set->getF(TP::kCollisionRadius), c.collisionRadius);
        EXPECT_EQ(set->getF(TP::kLowerRange), c.lowerRange);
        EXPECT_EQ(set->getF(TP::kVisibleHeight), c.visibleHeight);
        EXPECT_EQ(set->getF(TP::kSpawnPelletVelocityHorizontal), c.pelletHorizontal);
        EXPECT_EQ(set->getF(TP::kSpawnPelletVelocityVertical), c.pelletVertical);
        EXPECT_EQ(set->getI(TP::kSpawnPelletScaleOff), c.scaleOff);
        // Indexed from the set's own count, because the frog and the iwagon need not have equally
        // many parameters.
        EXPECT_EQ(set->params.floats.values[set->params.floats.count - 1], 123.0f);
        EXPECT_EQ(set->params.ints.values[set->params.ints.count - 1], 77);
    }
}

TEST_F(TekiParametersTest, KindClassesHaveTheirCountsAndDefaults) {
    struct Case {
        int kind;
        bool hasClass;
        int ints, floats;
    };
    // Kinds 27, 29 and 34 lie among or next to valid ones but have no class; 35 and -1 check that
    // other numbers give a null pointer too.
    const Case cases[] = {{0, true, 21, 62}, {6, true, 20, 64}, {16, true, 23, 57}, {26, true, 20, 50},
                          {27, false, 0, 0}, {29, false, 0, 0}, {30, true, 21, 53}, {34, false, 0, 0},
                          {35, false, 0, 0}, {-1, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(TP::kindHasClass(c.kind), c.hasClass);
        TekiParameters* set = TP::createForKind(c.kind);
        // Creation and kindHasClass must agree. The assertion ends the test on a mismatch, so the
        // skip below is reached only for kinds that are meant to have no class.
        ASSERT_EQ(set != nullptr, c.hasClass);
        if (set == nullptr) continue;
        EXPECT_EQ(set->params.ints.count, c.ints);
        EXPECT_EQ(set->params.floats.count, c.floats);
        // These defaults and the name are the same for the five tabled kinds that have a class,
        // whatever their counts.
        EXPECT_EQ(set->getI(TP::kSpawnType), -1);
        EXPECT_EQ(set->getF(TP::kCorpseSize), 10.0f);
        EXPECT_EQ(set->getF(TP::kVisibleHeight), 1000.0f);
        EXPECT_STREQ(set->floatNames[TP::kLowerRange].name, "LOWER_RANGE");
    }
    // Kinds 13 and 33 are not in the table; they show values and names that belong to a single
    // kind.
    TekiParameters* pearl = TP::createForKind(13);
    EXPECT_EQ(pearl->getI(TP::kSpawnPelletForward), 1);
    EXPECT_EQ(pearl->getF(TP::kCorpseVelocityHorizontal), 400.0f);
    TekiParameters* frow = TP::createForKind(33);
    // What index 50 means depends on the kind: DROP_VELOCITY here, NOTICE_DISTANCE for kind 32 in
    // the next test. Kind 26, with 50 floats, already ends at index 49.
    EXPECT_EQ(frow->getF(50), 300.0f);  // DROP_VELOCITY
    EXPECT_STREQ(frow->floatNames[61].name, "MISS_FUNCTION_MAX_PROBABILITY");
}

// The kinds' classes go by their own names and are what the manager makes for each kind.
TEST_F(TekiParametersTest, TheKindClassesStandUnderTheirOwnNames) {
    // Built directly on the stack, to be compared with the sets that createForKind makes for the
    // same kinds.
    TaiOtimotiParameters frog;
    TAIbeatleParameters beatle;
    TaiBlackSwallowParameters swallob;
    const struct {
        const TekiParameters& set;
        int kind;
    } cases[] = {{frog, 0}, {beatle, 17}, {swallob, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const TekiParameters* made = TP::createForKind(c.kind);
        ASSERT_NE(made, nullptr);
        // Must hold for kind 0 and fail for 17 and 32, so the template argument really separates
        // the kinds.
        EXPECT_EQ(dynamic_cast<const TekiKindParameters<0>*>(made) != nullptr, c.kind == 0);
        // The counts are asserted first because the loops run to the made set's counts and index
        // both sets with them.
        ASSERT_EQ(c.set.params.ints.count, made->params.ints.count);
        ASSERT_EQ(c.set.params.floats.count, made->params.floats.count);
        for (int i = 0; i < made->params.ints.count; ++i) EXPECT_EQ(c.set.getI(i), made->getI(i)) << i;
        for (int i = 0; i < made->params.floats.count; ++i) EXPECT_EQ(c.set.getF(i), made->getF(i)) << i;
    }
    // Fixed values back up the comparison, which would also pass if both ways of building a set
    // had the same wrong default.
    EXPECT_EQ(frog.getF(TP::kLowerRange), 38.0f);
    EXPECT_EQ(beatle.getI(TP::kSpawnPelletScaleOff), 1);
    EXPECT_EQ(swallob.getF(50), 200.0f);  // NOTICE_DISTANCE
}

// The beatle's own defaults, set before its file is read: the pellet it drops leaves it at 50
// across and 400 up, and the rock it spits is the rolling rock kind.
TEST_F(TekiParametersTest, TheBeatlesDefaultsIncludeItsPelletSpawnVelocities) {
    constexpr int kBeatle = 17;
    TekiParameters* beatle = TP::createForKind(kBeatle);
    ASSERT_NE(beatle, nullptr);
    EXPECT_EQ(beatle->getF(TP::kSpawnPelletVelocityHorizontal), 50.0f);
    EXPECT_EQ(beatle->getF(TP::kSpawnPelletVelocityVertical), 400.0f);
    EXPECT_EQ(beatle->getF(0), 1000.0f);  // LIFE
    EXPECT_EQ(beatle->getF(38), 60.0f);   // TRACE_ANGLE
    // SPAWN_TYPE is -1 in the kinds tabled earlier, so the 2 has to come from the beatle's own
    // class.
    EXPECT_EQ(beatle->getI(TP::kSpawnType), 2);
}

TEST_F(TekiParametersTest, MultiParametersWriteWhatTheyRead) {
    // Three integers and two floats. The reading object below is built with the same counts, since
    // the stream carries only values and could not tell it how many to expect.
    ParaMultiParameters written(3, nullptr, 2, nullptr);
    written.setI(0, -5);
    written.setI(2, 9);
    written.setF(1, 2.5f);
    Bytes buffer(64);
    RamStream out(buffer.data(), int(buffer.size()));
    written.write(out);
    // Five values of four bytes make 20, which leaves no room for a count or a name.
    EXPECT_EQ(out.position, 20);
    ParaMultiParameters read(3, nullptr, 2, nullptr);
    // Ends at the written 20 bytes, not at the 64 of the buffer.
    RamStream in(buffer.data(), out.position);
    read.read(in);
    EXPECT_EQ(read.getI(0), -5);
    EXPECT_EQ(read.getI(2), 9);
    EXPECT_EQ(read.getF(1), 2.5f);
}

// The record a generator keeps per enemy, in the versions it is stored in.
class TekiPersonalityTest : public TekiParametersTest {
protected:
    // An old record (8 or 9): pelletKind and pelletColour, the id, three integers, four floats.
    static Bytes oldRecord(std::uint32_t version, std::int32_t pelletKind, std::int32_t colour, std::uint32_t id) {
        Bytes buffer(64);
        RamStream out(buffer.data(), int(buffer.size()));
        // Version 8 stores kind and colour as four bytes each, version 9 as one byte each, so the
        // id starts at byte 8 or at byte 2. The rest is laid out alike.
        if (version == 8) {
            out.writeInt(pelletKind);
            out.writeInt(colour);
        } else {
            out.writeByte(static_cast<std::uint8_t>(pelletKind));
            // A colour of -2 becomes the byte 254; the reader has to extend the sign to get -2
            // back.
            out.writeByte(static_cast<std::uint8_t>(colour));
        }
        writeReversedWord(out, id);
        // Read back as the smallest and largest pellet count and kParameter0.
        for (int v : {2, 4, 7}) out.writeInt(v);
        for (float v : {1.5f, 2.0f, 300.0f, 0.25f}) out.writeFloat(v);
        // Cuts the unused end off, leaving 40 bytes for version 8 and 34 for version 9; otherwise
        // the pending count could not reach 0 after a read.
        buffer.resize(std::size_t(out.position));
        return buffer;
    }
};

TEST_F(TekiPersonalityTest, OldRecordsComeBackInTheNewestFormWithTheirPelletId) {
    for (std::uint32_t version : {8u, 9u}) {
        SCOPED_TRACE(version);
        Bytes record = oldRecord(version, 1, -2, FourCharId{"uf01"}.value);
        EXPECT_EQ(record[version == 8 ? 8 : 2], '1');  // the id, last character first
        TekiPersonality old;
        RamStream in(record.data(), int(record.size()));
        old.read(in, version);
        EXPECT_EQ(in.getPending(), 0);
        EXPECT_EQ(old.pelletColour, -2);
        EXPECT_EQ(old.pelletId, FourCharId{"uf01"});

        Bytes buffer(64);
        RamStream out(buffer.data(), int(buffer.size()));
        old.write(out);
        // One byte each for kind and colour, four for the id, then five integers and five floats:
        // 46 bytes, whichever version was read.
        EXPECT_EQ(out.position, 2 + 4 + 5 * 4 + 5 * 4);
        TekiPersonality newest;
        RamStream back(buffer.data(), out.position);
        newest.read(back, TekiPersonality::kMultiParameterVersion);
        EXPECT_EQ(newest.pelletId, FourCharId{"uf01"});
        EXPECT_EQ(newest.pelletKind, 1);
        EXPECT_EQ(newest.pelletColour, -2);
        EXPECT_EQ(newest.getI(TekiPersonality::kPelletMinCount), 2);
        EXPECT_EQ(newest.getI(TekiPersonality::kPelletMaxCount), 4);
        // Old records hold no water values, so these come out as 0, and the third old integer, 7,
        // must land in kParameter0 and not in a water count.
        EXPECT_EQ(newest.getI(TekiPersonality::kWaterMinCount), 0);
        EXPECT_EQ(newest.getI(TekiPersonality::kWaterMaxCount), 0);
        EXPECT_EQ(newest.getI(TekiPersonality::kParameter0), 7);
        EXPECT_EQ(newest.getF(TekiPersonality::kSize), 1.5f);
        EXPECT_EQ(newest.getF(TekiPersonality::kTerritoryRange), 300.0f);
        EXPECT_EQ(newest.getF(TekiPersonality::kPelletAppearanceProbability), 0.25f);
        EXPECT_EQ(newest.getF(TekiPersonality::kWaterAppearanceProbability), 0.0f);
    }
}

TEST_F(TekiPersonalityTest, DefaultsAfterACopyAreTheConstructorsOnes) {
    TekiPersonality source;
    // Kind 3, colour 1 and size 1.5 differ from the defaults, so a value that setDefaults missed
    // would show.
    Bytes record = oldRecord(9, 3, 1, FourCharId{"none"}.value);
    RamStream in(record.data(), int(record.size()));
    source.read(in, 9);
    EXPECT_EQ(source.pelletId, FourCharId{"none"});
    TekiPersonality copy;
    copy.copy(source);
    EXPECT_EQ(copy.getF(TekiPersonality::kSize), 1.5f);
    // Has to overwrite what the copy brought in: size goes from 1.5 to 1, territory range from 300
    // to 0, kParameter0 from 7 to 0 and the pellet kind from 3 to 0.
    copy.setDefaults();
    EXPECT_EQ(copy.getF(TekiPersonality::kSize), 1.0f);
    EXPECT_EQ(copy.getF(TekiPersonality::kStrength), 1.0f);
    EXPECT_EQ(copy.getF(TekiPersonality::kTerritoryRange), 0.0f);
    EXPECT_EQ(copy.getI(TekiPersonality::kParameter0), 0);
    EXPECT_EQ(copy.pelletKind, 0);
    EXPECT_EQ(copy.pelletId, FourCharId{"none"});
}

}  // namespace
