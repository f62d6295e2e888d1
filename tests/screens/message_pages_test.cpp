// The tutorial page table: 153 groups whose indexes are the tutorial numbers, flattened into
// page records with their group and group size.
#include "game/screens/message_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace ambrel::test {
namespace {

// flattenPageTable writes one record per page, group after group, and returns how many it wrote.
// The test checks the total and samples groups across the table, including names that occur in two
// groups, such as "tu_tx08" in 4 and 11.
TEST(MessagePages, TheTutorialTableFlattensIntoNumberedPagesOfItsGroups) {
    const zen::PageTable& table = zen::tutorialPageTable();
    ASSERT_EQ(table.size(), 153u);
    zen::PageInfo pages[zen::kMostPages];
    const int count = zen::flattenPageTable(table, pages, zen::kMostPages);
    EXPECT_EQ(count, 221);
    struct Expect {
        int group;
        int index;  // page within the group
        const char* name;
        int groupSize;
    };
    for (const Expect& e : {Expect{0, 1, "tu_tx01", 2}, Expect{4, 2, "tu_tx08", 3}, Expect{11, 0, "tu_tx08", 1},
                            Expect{12, 0, "tu_tx19", 1}, Expect{21, 0, "tu_tx28", 1}, Expect{29, 0, "tu_tx36", 1},
                            Expect{31, 2, "tu_tx37_02", 3}, Expect{32, 0, "ufo_a_0", 1}, Expect{36, 0, "tu_tx14", 1},
                            Expect{37, 0, "ufo_e_0", 1}, Expect{61, 0, "ufo_c1_0", 1}, Expect{62, 0, "auf_a_0", 1},
                            Expect{91, 0, "auf_d1_0", 1}, Expect{92, 1, "tu_tx24", 2}, Expect{121, 0, "auf_d1_0", 2},
                            Expect{151, 1, "tu_tx25", 2}, Expect{152, 0, "test2", 1}}) {
        // The pages of a group lie together, so its first record plus the index within the group
        // is the wanted page.
        int first = 0;
        while (first < count && pages[first].group != e.group) ++first;
        // A group that is not found leaves first at count, and this stops the test before it reads
        // beyond the records.
        ASSERT_LT(first + e.index, count) << e.group;
        const zen::PageInfo& p = pages[first + e.index];
        EXPECT_EQ(p.group, e.group);
        EXPECT_EQ(std::string(p.name), std::string("screen/blo/") + e.name + ".blo") << e.group;
        EXPECT_EQ(p.groupSize, e.groupSize) << e.group;
    }
}

TEST(MessagePages, EndAndAnEmptyGroupStopAndTheCapacityHolds) {
    // Group 0 gives "a" and "b", and "END" cuts off "c"; group 1 gives "d". The empty group ends
    // the whole table, so "e" is never reached although a fourth record would fit.
    const zen::PageTable table = {{"a", "b", "END", "c"}, {"d"}, {}, {"e"}};
    zen::PageInfo pages[4];
    ASSERT_EQ(zen::flattenPageTable(table, pages, 4), 3);
    // The group size counts the pages before "END" only.
    EXPECT_EQ(pages[1].groupSize, 2);
    EXPECT_EQ(pages[2].group, 1);
    EXPECT_EQ(zen::flattenPageTable(table, pages, 1), 1);
}

}  // namespace
}  // namespace ambrel::test
