/*
 * Checks the defaults and list order of NaviProp, then feeds it parameter files built in memory. A
 * file holds the creature list first and the captain list second, each closed by its own end mark,
 * and values are matched to parameters by id. Whatever a file doesn't set must keep its default.
 */
#include "src/sysBrisel/world/navi_prop.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/be_writer.h"

namespace {

using ambrel::test::BeWriter;

// Reads a file image into a fresh NaviProp. The members are built before the constructor body
// runs, so the stream points into the stored bytes, and prop already has its defaults when read
// starts.
struct Loaded {
    explicit Loaded(std::vector<std::uint8_t> bytes) : data(std::move(bytes)) {
        RamStream stream(data.data(), int(data.size()));
        prop.read(stream);
    }
    std::vector<std::uint8_t> data;
    NaviProp prop;
};

TEST(NaviProp, DefaultsInListOrder) {
    NaviProp prop;
    int count = 0;
    for (BaseParm* p = prop.captainParms.head; p != nullptr; p = p->next) ++count;
    // Walking the links shows that every counted parameter is joined to the list, not just
    // declared.
    EXPECT_EQ(count, NaviProp::CaptainParms::kCount);
    EXPECT_EQ(prop.captainParms.head->id, BaseParm::makeId("p00"));
    // The list isn't in numeric order: p60 comes straight after p00.
    EXPECT_EQ(prop.captainParms.head->next->id, BaseParm::makeId("p60"));
    EXPECT_FLOAT_EQ(prop.captainParms.p47.value, 200.0f);
    EXPECT_EQ(prop.captainParms.p42.value, 1);
    EXPECT_EQ(prop.captainParms.p61.value, 100);
    EXPECT_FLOAT_EQ(prop.creatureProps.s00.value, 1.0f);
    EXPECT_FLOAT_EQ(prop.creatureProps.turnRate.value, 0.5f);
    EXPECT_FLOAT_EQ(prop.creatureProps.responseTime.value, 0.2f);
    EXPECT_FLOAT_EQ(prop.creatureProps.contactFactor.value, 0.3f);
}

TEST(NaviProp, ReadsBothListsAndSetsOnlyTheFirstP48) {
    // Expected values a file leaves out are the defaults: 0.2, 2.0, 200 and 4. In the p12 case,
    // p47 still becomes 5, so skipping an unknown id must also pass over its value to stay aligned
    // with the next record.
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        float s03;
        float p48;
        float p47;
        int p57;
    } cases[] = {
        {"no captain records", BeWriter().parmFloat("s03", 0.4f).parmEnd().parmEnd().data(), 0.4f, 2.0f, 200.0f, 4},
        {"p48 and others",
         BeWriter().parmEnd().parmFloat("p48", 9.0f).parmFloat("p47", 7.0f).parmInt("p57", 6).parmEnd().data(), 0.2f,
         9.0f, 7.0f, 6},
        {"an id the block lacks is skipped",
         BeWriter().parmEnd().parmFloat("p12", 1.0f).parmFloat("p47", 5.0f).parmEnd().data(), 0.2f, 2.0f, 5.0f, 4},
        // The first read takes the whole file, leaving the captain block alone.
        {"creature list without its end", BeWriter().parmFloat("s03", 0.3f).parmFloat("p47", 1.0f).data(), 0.3f, 2.0f,
         200.0f, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded(c.file);
        const NaviProp& prop = loaded.prop;
        EXPECT_FLOAT_EQ(prop.creatureProps.responseTime.value, c.s03);
        EXPECT_FLOAT_EQ(prop.captainParms.p48.value, c.p48);
        // Holds in every case: even when a file sets p48 to 9, the match stops at the first
        // parameter with that id.
        EXPECT_FLOAT_EQ(prop.captainParms.p48Second.value, 0.85f);
        EXPECT_FLOAT_EQ(prop.captainParms.p47.value, c.p47);
        EXPECT_EQ(prop.captainParms.p57.value, c.p57);
    }
}

}  // namespace
