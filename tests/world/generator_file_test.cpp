// Generator files: the header forms, the count limits, unknown parameters and parts, and a
// write-then-read round trip of every object kind in the file form and the cache form.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/enemies/enemy_generator.h"
#include "game/world/gen_objects.h"
#include "game/world/gen_types.h"
#include "game/world/generator.h"
#include "game/world/map_object.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/be_writer.h"
#include "tests/support/gen_file_writer.h"
#include "tests/world/generator_fixtures.h"

namespace {

using ambrel::test::Bytes;
using ambrel::test::GenFileDesc;
using ambrel::test::GenRecord;
namespace t = ambrel::test;

// Four bytes of version, twelve of position and four of angle make 20. Version v0.0 has no angle,
// so its header is only 16 bytes long.
constexpr int kHeaderV01 = 20;  // version, start position, start angle
// The generator count follows the header, so the first record of a v0.1 file starts at byte 20 + 4
// = 24. The round-trip tests cut the file there to get the record alone.
constexpr int kCountBytes = 4;

// Both members point to objects on the game heap and own nothing, so a result is usable only while
// the fixture's world lives.
struct ManagerRead {
    GeneratorMgr* mgr;
    std::vector<Generator*> generators;
};

// Runs a whole file image through a new manager. The order matters: constructing the manager makes
// the factory tables, registration fills them, and read() then looks up each part's id in them.
// Passing skipStart as false also lets the start placement hook run.
ManagerRead readFile(Bytes bytes, bool skipStart = true) {
    auto* mgr = newOnGameHeap<GeneratorMgr>();
    registerGameCoreGenObjects(GenObjectTeki::factoryMember());
    RamStream in(bytes.data(), static_cast<int>(bytes.size()));
    mgr->read(in, skipStart);
    ManagerRead result{mgr, {}};
    // The list is walked link by link instead of trusting generatorCount, so a test can check the
    // count against the generators really linked.
    for (Generator* g = mgr->generators; g != nullptr; g = g->nextGenerator) result.generators.push_back(g);
    return result;
}

// Writes one generator in the form chosen by the global cacheFlag, which write() consults. The
// flag goes back to false afterwards, because a later read or write would otherwise use the cache
// form by accident.
Bytes writeRecord(Generator& g, bool cache) {
    Bytes bytes(4096);
    RamStream out(bytes.data(), static_cast<int>(bytes.size()));
    GenBase::cacheFlag = cache;
    g.write(out);
    GenBase::cacheFlag = false;
    // The stream position equals the number of bytes written. Cutting the buffer there lets
    // callers compare vectors byte for byte, without the unused rest of the 4096.
    bytes.resize(static_cast<std::size_t>(out.position));
    return bytes;
}

// gtest builds a new fixture for each test, so each starts with empty factory tables, an empty
// global list, day 0 and the file form selected.
class GeneratorFileTest : public ::testing::Test {
protected:
    t::GeneratorWorld world_;
};

TEST_F(GeneratorFileTest, HeaderFormsAndCountLimits) {
    struct Case {
        const char* name;
        Bytes bytes;
        int generators;
        float angle;
    };
    GenFileDesc empty00{t::kGenVersion00, {1.0f, 2.0f, 3.0f}, 0.0f, {}, {}};
    GenFileDesc angle01{t::kGenVersion01, {4.0f, 5.0f, 6.0f}, 90.0f, {}, {}};
    // The last field overrides the stored count: 0x10001 is 65537, one more than the limit, while
    // the file holds no generator at all.
    GenFileDesc over{t::kGenVersion00, {}, 0.0f, {}, 0x10001u};
    Bytes overBytes = t::genFile(over);
    overBytes.resize(overBytes.size() + 0x10001 + 16, 0);  // enough bytes: the limit alone rejects it
    // Claims 100 generators with no bytes behind the count. This is far below 65536, so only the
    // check against the bytes left can reject it.
    GenFileDesc pastEnd{t::kGenVersion00, {}, 0.0f, {}, 100u};
    // The angle is nonzero on purpose: startAngle must still come out as 0, which shows that the
    // reader does not take an angle for this version.
    GenFileDesc v02{t::fourCharValue("v0.2"), {7.0f, 8.0f, 9.0f}, 33.0f, {}, {}};
    const Case cases[] = {
        {"empty v0.0", t::genFile(empty00), 0, 0.0f},
        {"v0.1 start angle", t::genFile(angle01), 0, 90.0f},
        {"count over 65536", overBytes, 0, 0.0f},
        {"count over the bytes left", t::genFile(pastEnd), 0, 0.0f},
        {"v0.2 reads only the position", t::genFile(v02), 0, 0.0f},
    };
    // Static, so that the hook lambda can write it without a capture. No case expects a negative
    // facing, so a leftover -1 shows that the hook was not called.
    static float placedFacing = -1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placedFacing = -1.0f;
        GeneratorHooks hooks;
        hooks.placeFirstCaptain = [](const Vector3f&, float facing) {
            placedFacing = facing;
            return true;
        };
        setGeneratorHooks(hooks);
        const ManagerRead r = readFile(c.bytes, false);
        EXPECT_EQ(r.mgr->generatorCount, c.generators);
        EXPECT_EQ(r.generators.size(), static_cast<std::size_t>(c.generators));
        EXPECT_FLOAT_EQ(r.mgr->startAngle, c.angle);
        // The file stores degrees and the hook receives radians: 90 / 180 * 3.1415927 gives about
        // 1.5708.
        EXPECT_NEAR(placedFacing, c.angle / 180.0f * 3.1415927f, 1e-6);
    }
    EXPECT_EQ(t::genFile(empty00).size(), 4u + 12u + 4u);
    EXPECT_EQ(t::genFile(angle01).size(), static_cast<std::size_t>(kHeaderV01 + kCountBytes));
    EXPECT_FLOAT_EQ(readFile(t::genFile(v02)).mgr->startPosition.z, 9.0f);
}

TEST_F(GeneratorFileTest, UnknownParameterIsSkippedBySizeAndUnknownPartLeavesTheStreamWhereItStands) {
    GenRecord record;
    record.object = t::genBudl(2, 1);
    // Placed after the first parameter, so those behind it are read correctly only if the reader
    // steps over exactly the bytes of the unknown value. The list must hold at least one entry for
    // begin() + 1 to be valid.
    record.object->parms.insert(record.object->parms.begin() + 1, {"zzz", std::string("skipped text")});
    record.area = t::genPointArea();
    record.type = t::genOneType({0.0f, 90.0f, 0.0f});
    const ManagerRead known = readFile(t::genFile({t::kGenVersion01, {}, 0.0f, {record}, {}}));
    ASSERT_EQ(known.generators.size(), 1u);
    auto* budl = static_cast<GenObjectBudl*>(known.generators[0]->genObject);
    ASSERT_NE(budl, nullptr);
    EXPECT_EQ(budl->p00.value, 2);
    EXPECT_EQ(budl->p01.value, 1);
    EXPECT_TRUE(known.generators[0]->isRecognised());

    // An object part of an unknown kind: only its id is consumed, so with nothing else of it in
    // the record, the area and type after it are read as they stand.
    GenRecord unknown = record;
    unknown.object.reset();
    Bytes bytes = t::genFile({t::kGenVersion01, {}, 0.0f, {unknown}, {}});
    // 20 + 4 + 16 + 32 + 24 = 96. The fixed part of a record takes 72 bytes, among them the
    // 32-character comment and two vectors of three floats, and its parts start right after it.
    const std::size_t partsAt = kHeaderV01 + kCountBytes + 16 + 32 + 24;
    // Four equal letters read the same in either byte order, so the id stays unknown however the
    // reader assembles it.
    const Bytes id = {'z', 'z', 'z', 'z'};
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(partsAt), id.begin(), id.end());
    const ManagerRead r = readFile(bytes);
    ASSERT_EQ(r.generators.size(), 1u);
    EXPECT_EQ(r.generators[0]->genObject, nullptr);
    EXPECT_NE(r.generators[0]->genArea, nullptr);
    ASSERT_NE(r.generators[0]->genType, nullptr);
    // The angle of 90 sits in the last part of the record, so it survives only if the reader
    // consumed the four id bytes and nothing more.
    EXPECT_EQ(static_cast<GenTypeOne*>(r.generators[0]->genType)->p01.value, 90);

    // The same unknown id before a whole part: what follows is misread, but nothing past the end.
    Bytes misread = t::genFile({t::kGenVersion01, {}, 0.0f, {record, record}, {}});
    misread.insert(misread.begin() + static_cast<std::ptrdiff_t>(partsAt), id.begin(), id.end());
    const ManagerRead m = readFile(misread);
    EXPECT_EQ(m.generators[0]->genObject, nullptr);
    // Which fields get misread is left open. The check fails only if the first generator is
    // recognised, there are exactly two, and the second is recognised too.
    EXPECT_FALSE(m.generators[0]->isRecognised() && m.generators.size() == 2 && m.generators[1]->isRecognised());
}

TEST_F(GeneratorFileTest, TheAtOnceTypeIsStoredAsNota) {
    const t::GenPart part = t::genAtOnceType(3);
    EXPECT_EQ(t::fourCharValue(part.id), GenTypeAtOnce::kId);
    GenRecord record;
    record.object = t::genNavi();
    record.area = t::genPointArea();
    record.type = part;
    const Bytes bytes = t::genFile({t::kGenVersion01, {}, 0.0f, {record}, {}});
    // Searching for the id together with its version avoids a chance match. The version shows as
    // 0.0v, which is v0.0 with its characters in reverse order.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("nota0.0v"), std::string::npos);
    const ManagerRead r = readFile(bytes);
    ASSERT_NE(r.generators[0]->genType, nullptr);
    EXPECT_EQ(r.generators[0]->genType->getMaxCount(), 3);
}

// Every kind as the data kit writes it: the game reads it and writes back the same bytes; the
// cache form written from it reads back to the same cache bytes.
TEST_F(GeneratorFileTest, EveryKindRoundTripsInFileAndCacheForm) {
    t::GenTekiPersonality personality;
    personality.kind = 3;
    personality.id = "un14";
    personality.ints = {1, 2, 3, 4, 5};
    const struct {
        const char* name;
        t::GenPart object;
    } kinds[] = {
        {"budl", t::genBudl(1, 2)},
        {"debg", t::genDebug()},
        {"item", t::genItem("fall water", {1, 2, 3, 4}, "door text", "second")},
        {"pelt", t::genPellet("pe01")},
        {"work", t::genWork("move stone", "stone 10", t::GenVector{1.0f, 2.0f, 3.0f})},
        {"work bridge", t::genWork("bridge test", "bridge 13")},
        {"plnt", t::genPlant(4)},
        {"mpar", t::genMapParts(0, 6, std::pair{t::GenVector{1, 2, 3}, t::GenVector{4, 5, 6}})},
        {"mpar no route", t::genMapParts(1, 2)},
        {"teki", t::genTeki(9, personality)},
        {"boss", t::genBoss(5, 1, 0, 2, 2)},
        {"mobj", t::genMapObject(77)},
        {"navi", t::genNavi()},
        {"actr", t::genActor(3)},
    };
    const t::GenPart areas[] = {t::genCircleArea(50.7f, {1, 2, 3}), t::genPointArea({4, 5, 6})};
    // Area and type are picked by index modulo 2 and modulo 3, so any six kinds in a row cover all
    // six pairs. Index 3, the pellet, gets the point area and the one type.
    const t::GenPart types[] = {t::genOneType({10, 20, 30}, 2, 1), t::genAtOnceType(4, 1, 0),
                                t::genInitRandType(2, 7, 3, 1)};
    int variant = 0;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        GenRecord record;
        record.label = "next";
        record.flags = 0xB;
        record.comment = "round trip";
        record.position = {100.5f, -20.25f, 3000.75f};
        record.offset = {1.0f, 2.0f, 3.0f};
        record.object = kind.object;
        record.area = areas[variant % 2];
        record.type = types[variant % 3];
        ++variant;
        const Bytes file = t::genFile({t::kGenVersion01, {}, 0.0f, {record}, {}});
        const ManagerRead r = readFile(file);
        ASSERT_EQ(r.generators.size(), 1u);
        Generator& g = *r.generators[0];
        ASSERT_TRUE(g.isRecognised());
        const Bytes written = writeRecord(g, false);
        // With a single record in the file, everything after byte 24 belongs to it, so the slice
        // to the end is exactly what write() must reproduce.
        const Bytes expected(file.begin() + kHeaderV01 + kCountBytes, file.end());
        EXPECT_EQ(written, expected);

        const Bytes cached = writeRecord(g, true);
        auto* back = newOnGameHeap<Generator>();
        RamStream in(const_cast<std::uint8_t*>(cached.data()), static_cast<int>(cached.size()));
        // The flag must match the form of the bytes being read, since the choice comes from this
        // global and not from an argument to read().
        GenBase::cacheFlag = true;
        back->read(in);
        GenBase::cacheFlag = false;
        // Nothing left over means that the cache reader consumed exactly as many bytes as the
        // cache writer produced.
        EXPECT_EQ(in.getPending(), 0);
        ASSERT_TRUE(back->isRecognised());
        // Truncation loses fractions only once: a radius of 50.7 is stored as 50, and 50 is stored
        // as 50 again. That is why cache bytes are compared with cache bytes, not with the file.
        EXPECT_EQ(writeRecord(*back, true), cached);
        EXPECT_EQ(back->label, FourCharId{"next"});
        EXPECT_FLOAT_EQ(back->position.x, 101.0f);  // 100 + 1, both truncated
        // The position is truncated from 3000.75 to 3000 and the offset of 3 is added. The cache
        // form folds the offset into the position.
        EXPECT_FLOAT_EQ(back->position.z, 3003.0f);
    }
}

TEST_F(GeneratorFileTest, ACommentOfAllThirtyTwoCharactersIsKept) {
    GenRecord record;
    record.comment = "0123456789abcdefghijklmnopqrstuv";  // 32 characters, no terminator in the file
    record.object = t::genNavi();
    record.area = t::genPointArea({4, 5, 6});
    record.type = t::genOneType({10, 20, 30}, 2, 1);
    const Bytes file = t::genFile({t::kGenVersion01, {}, 0.0f, {record}, {}});
    const ManagerRead r = readFile(file);
    ASSERT_EQ(r.generators.size(), 1u);
    // EXPECT_STREQ needs a terminator, which the file does not supply for a full field, so the
    // text in memory must end with one beyond the 32 characters.
    EXPECT_STREQ(r.generators[0]->comment, "0123456789abcdefghijklmnopqrstuv");
    const Bytes written = writeRecord(*r.generators[0], false);
    EXPECT_EQ(written, Bytes(file.begin() + kHeaderV01 + kCountBytes, file.end()));
}

TEST_F(GeneratorFileTest, KindSpecificReadings) {
    GenObjectBoss boss;
    boss.unpack(0x3215);
    EXPECT_EQ(boss.kind, 5);
    EXPECT_EQ(boss.a, 1);
    EXPECT_EQ(boss.b, 0);
    EXPECT_EQ(boss.c, 2);
    EXPECT_EQ(boss.d, 2);
    EXPECT_EQ(boss.packed(), 0x3215u);

    // An item of version v0.0 has no texts; an unknown item name leaves the kind -1.
    auto readItem = [](const char* name, std::uint32_t version) {
        t::BeWriter extra;
        extra.str(name);
        Bytes bytes = extra.data();
        RamStream in(bytes.data(), static_cast<int>(bytes.size()));
        auto* item = newOnGameHeap<GenObjectItem>();
        // The version has to be set before readExtra(), which uses it to decide whether texts
        // follow the name. The stream here ends after the name.
        item->version = version;
        // A marker value: the later check for a single space shows that readExtra() resets the
        // text even when the stream holds none.
        std::strcpy(item->text1, "x");
        item->readExtra(in);
        return item;
    };
    GenObjectItem* old = readItem("goal", t::kGenVersion00);
    EXPECT_EQ(old->kind, 16);
    EXPECT_STREQ(old->text1, " ");
    EXPECT_EQ(readItem("no such item", t::kGenVersion00)->kind, -1);

    // A circle radius of 50.7 is cached as 50.
    GenAreaCircle circle;
    circle.p00.value = 50.7f;
    Bytes bytes(2);
    RamStream out(bytes.data(), 2);
    circle.writeCompact(out);
    RamStream in(bytes.data(), 2);
    circle.readCompact(in);
    EXPECT_FLOAT_EQ(circle.getRadius(), 50.0f);

    // A string whose length claims more than the file holds reads what is there and no further.
    Bytes lying = {0x7F, 0xFF, 0xFF, 0xFF, 'g', 'o', 'a', 'l'};
    // The length word is 0x7FFFFFFF, or 2147483647, with only four bytes behind it. Those four
    // still spell a known item name, so the kind resolves to 16 as it does for an honest length.
    RamStream lie(lying.data(), static_cast<int>(lying.size()));
    GenObjectItem item;
    item.version = t::kGenVersion00;
    item.readExtra(lie);
    EXPECT_EQ(item.kind, 16);
    EXPECT_EQ(lie.getPending(), 0);
}

}  // namespace
