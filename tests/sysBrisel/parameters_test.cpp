/*
 * Fills parameter sets from big-endian record streams and checks the game constants that are built
 * on them. A parameter links itself into its owner's list when constructed; reading takes a
 * record's id, looks it up in that list and lets the matching parameter read the value. The
 * constants are reached through a static instance pointer, with one set of defaults standing in
 * while it is null.
 */
#include "src/sysBrisel/stream/parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/be_writer.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using ambrel::test::BeWriter;
using Bytes = std::vector<std::uint8_t>;

struct Holder : Parameters {
    Parm<int> count{this, "p00", 1};
    Parm<float> speed{this, "p01", 2.0f};
    Parm<String> label{this, "p02", String{0, const_cast<char*>("none")}};
    Parm<int> shadowed{this, "p00", -1};  // same id as count: never read
};

struct RecordCase {
    const char* name;
    Bytes file;
    int count;
    float speed;
    std::string label;
    // -1 when the end marker was met, otherwise the number of bytes left, too few for another
    // record header: 3 or 0 in the cases below.
    int result;
    int pendingAfter;
};

TEST(Parameters, ReadOverwritesKnownIdsAndSkipsOthers) {
    // In the cut-short case a single byte 0x7F is left for a four-byte value; the missing three
    // count as zero, which gives 0x7F000000.
    const std::vector<RecordCase> cases = {
        {"end marker only", BeWriter().parmEnd().data(), 1, 2.0f, "none", -1, 0},
        {"values then end",
         BeWriter().parmInt("p00", 7).parmFloat("p01", 0.5f).parmString("p02", "abc").parmEnd().u32(0xDEADBEEF).data(),
         7, 0.5f, "abc", -1, 4},
        {"unknown id skipped by its size",
         BeWriter().parmRaw("zzz", {1, 2, 3, 4, 5, 6, 7, 8}).parmInt("p00", 9).parmEnd().data(), 9, 2.0f, "none", -1,
         0},
        // The int reader takes 4 bytes whatever the size byte says: the next 4 are a header.
        {"known id with a larger size byte",
         BeWriter().u32(BeWriter::parmId("p00") | 8).s32(5).parmFloat("p01", 3.0f).parmEnd().data(), 5, 3.0f, "none",
         -1, 0},
        {"three bytes left end the records", BeWriter().parmInt("p00", 4).u8(1).u8(2).u8(3).data(), 4, 2.0f, "none", 3,
         3},
        {"no end marker", BeWriter().parmInt("p00", 4).data(), 4, 2.0f, "none", 0, 0},
        {"value cut short reads zeros", BeWriter().parmInt("p01", 0).u32(BeWriter::parmId("p00") | 4).u8(0x7F).data(),
         0x7F000000, 0.0f, "none", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.file;
        RamStream stream(file.data(), int(file.size()));
        Holder holder;
        ambrel::test::CapturedLog quiet(0);  // the cut-short value reports its read past the end
        EXPECT_EQ(holder.read(stream), c.result);
        EXPECT_EQ(holder.count.value, c.count);
        EXPECT_EQ(holder.speed.value, c.speed);
        EXPECT_STREQ(holder.label.value.text, c.label.c_str());
        // The lookup stops at the first match, so a p00 record reaches count and this one keeps
        // its default in every case.
        EXPECT_EQ(holder.shadowed.value, -1);
        EXPECT_EQ(stream.getPending(), c.pendingAfter);
    }
}

TEST(Parameters, ListKeepsConstructionOrderAndWritesValuesAlone) {
    Holder holder;
    std::vector<std::uint32_t> ids;
    std::vector<int> sizes;
    for (BaseParm* p = holder.head; p; p = p->next) {
        ids.push_back(p->id);
        sizes.push_back(p->size());
    }
    // An id has its three characters in the high bytes and a zero low byte: p00 is 0x70, 0x30,
    // 0x30, 0x00. In a record header that low byte carries the size.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0x70303000, 0x70303100, 0x70303200, 0x70303000}));
    EXPECT_EQ(sizes, (std::vector<int>{4, 4, 16, 4}));

    // The buffer is cut to the stream position, so an id, a size or an end marker written along
    // with the values would fail the comparison.
    Bytes out(32, 0xEE);
    RamStream stream(out.data(), int(out.size()));
    holder.count.write(stream);
    holder.speed.write(stream);
    holder.label.write(stream);
    out.resize(std::size_t(stream.getPosition()));
    EXPECT_EQ(out, BeWriter().s32(1).f32(2.0f).str("none").data());
}

class AIConstantTest : public ambrel::test::OpenFileTest {};

TEST_F(AIConstantTest, CreateInstanceWithoutTheFileKeepsTheDefaults) {
    AIConstant::createInstance();
    AIConstant* made = AIConstant::instance;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parms.p15.value, 100);
    EXPECT_EQ(made->parms.p18.value, 2.5f);
    EXPECT_EQ(made->parms.p00.value, 550.0f);
    EXPECT_EQ(made->parms.p03.value, 0);
    EXPECT_EQ(made->parms.p22.value, 30);
    AIConstant::createInstance();
    EXPECT_EQ(AIConstant::instance, made);

    std::string order;
    for (BaseParm* p = made->parms.head; p; p = p->next) {
        // The cast keeps the lowest byte, so the shifts pick out the two digits: 0x70303100 gives
        // 0x30 and 0x31, the text 01.
        order += char(p->id >> 16);
        order += char(p->id >> 8);
        order += ' ';
    }
    EXPECT_EQ(order, "00 01 02 03 04 05 07 06 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 ");
}

TEST(AIConstantCurrentTest, ReadsTheLoadedInstanceAndOneSetOfDefaultsWithout) {
    // The pointer is static and outlives this test, so it is put back at the end; loaded is a
    // local and must not stay reachable through it.
    AIConstant* const kept = AIConstant::instance;
    AIConstant::instance = nullptr;
    const AIConstant::Parms& defaults = AIConstant::current();
    EXPECT_EQ(defaults.p00.value, 550.0f);
    EXPECT_EQ(defaults.p22.value, 30);
    EXPECT_EQ(&AIConstant::current(), &defaults);

    AIConstant loaded;
    loaded.parms.p00.value = 300.0f;
    AIConstant::instance = &loaded;
    EXPECT_EQ(&AIConstant::current(), &loaded.parms);
    EXPECT_EQ(AIConstant::gravity(), 300.0f);

    AIConstant::instance = nullptr;
    EXPECT_EQ(&AIConstant::current(), &defaults);
    EXPECT_EQ(AIConstant::gravity(), 550.0f);
    AIConstant::instance = kept;
}

TEST_F(AIConstantTest, LoadReadsItsRecordsFromTheParmsFolder) {
    // The constants have no p99, so that record is skipped, and p19, absent from the file, keeps
    // its default of 6.
    writeDiscFile("dataDir/parms/aiconst.bin",
                  BeWriter().parmInt("p15", 5).parmFloat("p18", 4.0f).parmInt("p99", 1).parmEnd().data());
    AIConstant constants;
    EXPECT_STREQ(constants.name, "<Node>");
    constants.load("parms/", "aiconst.bin");
    EXPECT_EQ(constants.parms.p15.value, 5);
    EXPECT_EQ(constants.parms.p18.value, 4.0f);
    EXPECT_EQ(constants.parms.p19.value, 6);
}

}  // namespace
