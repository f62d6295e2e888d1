// Course generator blocks: the editable summary, writing it back, and collecting blocks into the
// map's generator files, which read back through the generator file codec.
#include "maplib/document/course_gen_blocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>

#include "maplib/document/base64.h"
#include "maplib/document/text_table.h"
#include "tests/support/gen_file_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

class CourseGenBlocks : public test::TempDirTest {};

constexpr std::size_t kFileHeader = 24;  // a 'v0.1' generator file's header before the first record

// One generator record as a block: the record of a one-generator file without the file header.
Bytes block(test::GenPart object, test::GenPart area, test::GenPart type) {
    test::GenFileDesc desc;
    test::GenRecord g;
    // These coordinates differ from the position gen() sets beside the block, so a later check can
    // tell which of the two ends up in the file.
    g.position = {1, 2, 3};
    g.object = std::move(object);
    g.area = std::move(area);
    g.type = std::move(type);
    desc.generators.push_back(g);
    const Bytes file = test::genFile(desc);
    return Bytes(file.begin() + kFileHeader, file.end());
}

// Wraps a block the way a map document holds it: the bytes as base64 text, with the target file
// and the position in fields of their own.
CourseGen gen(const Bytes& b, const char* file = "default") {
    CourseGen g;
    g.file = file;
    g.data = base64Encode(b);
    g.pos = {10.5, -2, 300};
    return g;
}

GenRecord recordOf(const CourseGen& g) {
    GenRecord r;
    EXPECT_TRUE(decodeGenBlock(base64Decode(g.data.data(), g.data.size()), r));
    return r;
}

// Reads one parameter of the generate type. The name takes the top three bytes and the lowest
// stays zero, so "p01" becomes 0x70303100. The array reference accepts only three-character
// literals, and -12345 marks a missing parameter, so it cannot be mistaken for a real 0.
std::int32_t typeParam(const CourseGen& g, const char (&name)[4]) {
    const GenRecord r = recordOf(g);
    const GenParam* p = findGenParam(
        r.type.params, std::uint32_t(name[0]) << 24 | std::uint32_t(name[1]) << 16 | std::uint32_t(name[2]) << 8);
    return p ? static_cast<std::int32_t>(p->u32Value()) : -12345;
}

TEST_F(CourseGenBlocks, InspectsTheEditableValues) {
    CourseGenInfo info;
    // The "irnd" type carries minimum 2, maximum 5 and 3 respawn days; the maximum is what appears
    // as the count.
    ASSERT_TRUE(
        inspectCourseGen(gen(block(test::genTeki(7), test::genCircleArea(75), test::genInitRandType(2, 5, 3))), info));
    EXPECT_EQ(info.objectType, "teki");
    EXPECT_EQ(info.areaType, "circ");
    EXPECT_EQ(info.generateType, "irnd");
    EXPECT_EQ(info.enemyKind, 7);
    EXPECT_EQ(info.bossKind, -1);
    EXPECT_TRUE(info.hasRadius && info.hasMinimum && info.hasCount && info.hasRespawn && !info.hasAngle);
    EXPECT_FLOAT_EQ(info.radius, 75);
    EXPECT_EQ(info.minimum, 2);
    EXPECT_EQ(info.count, 5);
    EXPECT_EQ(info.respawnDays, 3);

    // The same info object is reused on purpose: the radius flag left by the circle area must be
    // cleared by the second call.
    ASSERT_TRUE(inspectCourseGen(gen(block(test::genBoss(4), test::genPointArea(), test::genAtOnceType(6))), info));
    EXPECT_EQ(info.objectType, "boss");
    EXPECT_EQ(info.generateType, "aton");
    EXPECT_EQ(info.bossKind, 4);
    EXPECT_FALSE(info.hasRadius);
    EXPECT_EQ(info.count, 6);

    // The angle is the middle component of the rotation given to the "one" type.
    ASSERT_TRUE(
        inspectCourseGen(gen(block(test::genPlant(1), test::genPointArea(), test::genOneType({0, 45, 0}))), info));
    EXPECT_TRUE(info.hasAngle);
    EXPECT_EQ(info.angle, 45);

    CourseGen broken;
    // 60 zero bytes are valid base64 but not a readable record. The call fails and still resets
    // the info, clearing the text and setting the count back to 1.
    broken.data = base64Encode(Bytes(60, 0));
    info.objectType = "left over";
    EXPECT_FALSE(inspectCourseGen(broken, info));
    EXPECT_TRUE(info.objectType.empty());
    EXPECT_EQ(info.count, 1);
    // These characters make the decoder throw; here that must arrive as a false result, not as an
    // exception.
    broken.data = "!!";
    EXPECT_FALSE(inspectCourseGen(broken, info));
}

TEST_F(CourseGenBlocks, TheObjectReadsAndWritesItsOwnBlock) {
    CourseGen g = gen(block(test::genTeki(7), test::genCircleArea(75), test::genInitRandType(2, 5, 3)));
    CourseGenInfo info;
    ASSERT_TRUE(g.readObject(info));
    EXPECT_EQ(info.objectType, "teki");
    EXPECT_EQ(info.count, 5);
    info.count = 9;
    // The edit goes back into the object's own base64 data, so decoding that text again shows 9
    // instead of 5.
    g.writeObject(info);
    EXPECT_EQ(typeParam(g, "p01"), 9);
    CourseGen broken;
    broken.data = base64Encode(Bytes(70, 1));
    EXPECT_FALSE(broken.readObject(info));
}

TEST_F(CourseGenBlocks, AppliesEditedValues) {
    CourseGen one = gen(block(test::genTeki(1), test::genPointArea(), test::genOneType({0, 90, 0})));
    CourseGenInfo info;
    ASSERT_TRUE(inspectCourseGen(one, info));
    // Angles are wrapped into one turn: 540 - 360 gives 180, and -90 + 360 gives 270.
    info.angle = 540;
    applyCourseGenInfo(one, info);
    EXPECT_EQ(typeParam(one, "p01"), 180);
    info.angle = -90;
    applyCourseGenInfo(one, info);
    EXPECT_EQ(typeParam(one, "p01"), 270);

    CourseGen random = gen(block(test::genTeki(1), test::genCircleArea(40), test::genInitRandType(1, 5, 2)));
    ASSERT_TRUE(inspectCourseGen(random, info));
    // The minimum of 6 exceeds the count of 3, so the count is raised to 6 and the range stays in
    // order. The negative radius and respawn days are both written as 0.
    info.minimum = 6;
    info.count = 3;
    info.radius = -5;
    info.respawnDays = -4;
    applyCourseGenInfo(random, info);
    EXPECT_EQ(typeParam(random, "p00"), 6);
    EXPECT_EQ(typeParam(random, "p01"), 6);
    EXPECT_EQ(typeParam(random, "b00"), 0);
    const GenRecord r = recordOf(random);
    // 0x70303000 is "p00" in packed form, which holds the radius in a circle area.
    EXPECT_FLOAT_EQ(findGenParam(r.area.params, 0x70303000u)->floatValue(), 0.0f);

    CourseGen atOnce = gen(block(test::genTeki(1), test::genPointArea(), test::genAtOnceType(4)));
    ASSERT_TRUE(inspectCourseGen(atOnce, info));
    // A negative count is written as 0. For the "aton" type the count is in p00, whereas "irnd"
    // keeps its minimum there and the count in p01.
    info.count = -3;
    info.hasRadius = true;  // a point area has no p00: nothing is written
    applyCourseGenInfo(atOnce, info);
    EXPECT_EQ(typeParam(atOnce, "p00"), 0);

    // Unchanged values in range leave every byte as it was.
    for (const Bytes& b : {block(test::genTeki(3), test::genCircleArea(80), test::genInitRandType(2, 7, 1)),
                           block(test::genBoss(2), test::genPointArea(), test::genOneType({0, 359, 0}, 5))}) {
        CourseGen g = gen(b);
        ASSERT_TRUE(inspectCourseGen(g, info));
        applyCourseGenInfo(g, info);
        EXPECT_EQ(g.data, base64Encode(b));
    }
    CourseGen broken;
    broken.data = base64Encode(Bytes(70, 1));
    // The info still holds values from a valid generator, but an unreadable block must not receive
    // any of them.
    applyCourseGenInfo(broken, info);
    EXPECT_EQ(broken.data, base64Encode(Bytes(70, 1)));

    // Each parameter has an id, its value bytes and its offset in the block. p00 covers bytes 2 to
    // 5, written with the highest byte first. p02 would start at byte 4 and need four bytes, but
    // the block ends after byte 5.
    Bytes raw = {0, 0, 0, 0, 0, 0};
    const std::vector<GenParam> params = {GenParam{0x70303000u, {1, 2, 3, 4}, 2}, GenParam{0x70303100u, {1, 2, 3}, 0},
                                          GenParam{0x70303200u, {1, 2, 3, 4}, 4}};
    writeGenParam(raw, params, "p00", 0x0A0B0C0D);
    writeGenParam(raw, params, "p01", -1);  // three bytes: left alone
    writeGenParam(raw, params, "p02", -1);  // beyond the block: left alone
    writeGenParam(raw, params, "p09", -1);  // missing
    EXPECT_EQ(raw, (Bytes{0, 0, 0x0A, 0x0B, 0x0C, 0x0D}));
}

TEST_F(CourseGenBlocks, CollectorFilesAndCounts) {
    MapDef def;
    // The collector keeps working on this map definition, so the enemy and boss totals in it
    // change with each add().
    GenCollector collector(def);
    try {
        // 59 bytes are refused and 60 are accepted below, even when the record itself cannot be
        // read.
        collector.add(gen(Bytes(59, 0)));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), tr("generador roto"));
    }
    collector.add(gen(Bytes(60, 0), "Plants"));  // unreadable, yet positioned and filed by its exact name
    ASSERT_EQ(collector.defaultBlocks().size(), 1u);
    const Bytes& zeros = collector.defaultBlocks()[0];
    // Rebuilds the x coordinate from bytes 48 to 51, highest first, to show that the generator's
    // own position was written into the block.
    EXPECT_EQ(std::bit_cast<float>(std::uint32_t(zeros[48]) << 24 | zeros[49] << 16 | zeros[50] << 8 | zeros[51]),
              10.5f);
    EXPECT_EQ(def.genEnemies, 0);

    // A random range counts with its maximum, so 2 to 5 adds five enemies. The lower-case name
    // sends this block to the plants file.
    collector.add(gen(block(test::genTeki(1), test::genPointArea(), test::genInitRandType(2, 5)), "plants"));
    EXPECT_EQ(def.genEnemies, 5);
    // A "one" generator adds a single enemy: 5 becomes 6.
    collector.add(gen(block(test::genTeki(1), test::genPointArea(), test::genOneType({0, 0, 0}))));
    EXPECT_EQ(def.genEnemies, 6);
    collector.add(
        gen(block(test::genTeki(1), test::genPointArea(), test::GenPart{"aton", test::kGenVersion00, {}, {}})));
    EXPECT_EQ(def.genEnemies, 7);  // no p00: one
    collector.add(gen(block(test::genBoss(1), test::genPointArea(), test::genAtOnceType(3))));
    EXPECT_EQ(def.genBosses, 3);
    collector.add(gen(block(test::genPlant(2), test::genPointArea(), test::genAtOnceType(9))));
    // Plants count neither as enemies nor as bosses, so the total stays at 7 after nine of them.
    EXPECT_EQ(def.genEnemies, 7);
    EXPECT_EQ(collector.plantsBlocks().size(), 1u);
    // The unreadable block, the single enemy, the one without p00, the boss and the plant. File
    // names, not object types, decide the group, so the plant is here.
    EXPECT_EQ(collector.defaultBlocks().size(), 5u);

    // The collected blocks make a generator file that the codec reads back record for record.
    const std::vector<std::vector<std::uint8_t>> blocks(collector.defaultBlocks().begin() + 1,
                                                        collector.defaultBlocks().end());
    // The first collected block is left out because it is all zeros and would not parse as a
    // record.
    const Bytes file = writeGen(blocks);
    GenFile parsed;
    std::string error;
    ASSERT_TRUE(parseGen(file.data(), file.size(), parsed, error)) << error;
    ASSERT_EQ(parsed.generators.size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // The bytes must match the collected blocks, which already hold the new position instead
        // of the 1, 2, 3 they were built with.
        EXPECT_EQ(parsed.generators[i].raw, blocks[i]);
        EXPECT_FLOAT_EQ(parsed.generators[i].position.x, 10.5f);
        EXPECT_FLOAT_EQ(parsed.generators[i].position.y, -2.0f);
        EXPECT_FLOAT_EQ(parsed.generators[i].position.z, 300.0f);
    }
    // Writing the same blocks again must give identical bytes.
    EXPECT_EQ(writeGen(blocks), file);
}

}  // namespace
}  // namespace ambrel
