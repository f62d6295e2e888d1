#pragma once
// The page tables of message windows: groups of layout files, each group one message and its
// files its pages, flattened into numbered page records. The tutorial table's group indexes are
// the game's tutorial numbers.
#include <cstdint>
#include <string>
#include <vector>

namespace zen {

struct PageInfo {
    const char* name = nullptr;  // "screen/blo/NAME.blo"
    std::int16_t group = 0;
    std::int16_t groupSize = 0;
};

using PageTable = std::vector<std::vector<std::string>>;

constexpr int kMostPageGroups = 153;
constexpr int kMostPages = 300;

// The tutorial window's table, 153 groups.
const PageTable& tutorialPageTable();
// The table's pages in order into `pages` (at most `capacity`, groups beyond 153 left out); the
// number of pages. The names point into the table, which must outlive the records.
int flattenPageTable(const PageTable& table, PageInfo* pages, int capacity);

}  // namespace zen
