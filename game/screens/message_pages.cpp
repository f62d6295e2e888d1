/*
 * Builds the tutorial window's page table and flattens page tables into numbered records. A
 * group's number is its position in the table, so inserting or removing an entry renumbers the
 * groups after it. The tutorial table is built on first use and then kept, which lets records
 * point into its strings.
 */
#include "game/screens/message_pages.h"

#include <cstdio>

namespace zen {
namespace {

std::string layout(const std::string& name) { return "screen/blo/" + name + ".blo"; }

std::string tutorialText(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "tu_tx%02d", n);
    return name;
}

// The 30 pages of a family: the letters a-z, then a1-d1 (ship-part finds) or the given list.
std::vector<std::string> letterPages(const char* prefix) {
    std::vector<std::string> pages;
    for (char c = 'a'; c <= 'z'; ++c) pages.push_back(std::string(prefix) + c + "_0");
    // These names carry the digit before the suffix: a prefix of "ufo_" gives "ufo_a_0" above and
    // "ufo_a1_0" here.
    for (char c = 'a'; c <= 'd'; ++c) pages.push_back(std::string(prefix) + c + "1_0");
    return pages;
}

PageTable buildTutorialTable() {
    PageTable t;
    auto one = [&t](const std::string& name) { t.push_back({layout(name)}); };
    // Group 0 has two pages; the single pages of the next line are groups 1 to 3.
    t.push_back({layout("tu_tx00"), layout("tu_tx01")});
    for (int n : {3, 4, 5}) one(tutorialText(n));
    t.push_back({layout("tu_tx06"), layout("tu_tx07"), layout("tu_tx08")});
    for (int n : {9, 10}) one(tutorialText(n));
    t.push_back({layout("tu_tx11"), layout("tu_tx12")});
    for (int n : {14, 15, 16, 8}) one(tutorialText(n));
    for (int n = 19; n <= 26; ++n) one(tutorialText(n));
    t.push_back({layout("tu_tx27_00"), layout("tu_tx27_01")});
    for (int n = 28; n <= 36; ++n) one(tutorialText(n));
    t.push_back({layout("tu_tx38_00"), layout("tu_tx38_01")});
    t.push_back({layout("tu_tx37_00"), layout("tu_tx37_01"), layout("tu_tx37_02")});
    // The ship-part finds: a-d, the parts message, e-z, then a1-c1.
    std::vector<std::string> ufo = letterPages("ufo_");
    ufo.pop_back();  // no d1
    // The ship-part finds begin at group 32, so this entry becomes group 36, between the letters d
    // and e.
    ufo.insert(ufo.begin() + 4, "tu_tx14");
    for (const std::string& name : ufo) one(name);
    const std::vector<std::string> auf = letterPages("auf_");
    // The same 30 finds appear three times: alone as groups 62 to 91, then with a second page as
    // 92 to 121 and 122 to 151.
    for (const std::string& name : auf) one(name);
    for (const std::string& name : auf) t.push_back({layout(name), layout("tu_tx24")});
    for (const std::string& name : auf) t.push_back({layout(name), layout("tu_tx25")});
    // Group 152, the last that kMostPageGroups admits.
    one("test2");
    return t;
}

}  // namespace

const PageTable& tutorialPageTable() {
    static const PageTable table = buildTutorialTable();
    return table;
}

int flattenPageTable(const PageTable& table, PageInfo* pages, int capacity) {
    int count = 0;
    for (std::size_t g = 0; g < table.size() && g < static_cast<std::size_t>(kMostPageGroups); ++g) {
        const std::vector<std::string>& group = table[g];
        if (group.empty()) break;  // the empty entry ends the table
        const int first = count;
        for (const std::string& name : group) {
            // "END" closes only its own group. Once the records are full, later groups add nothing
            // either.
            if (name == "END" || count >= capacity) break;
            pages[count].name = name.c_str();
            pages[count].group = static_cast<std::int16_t>(g);
            ++count;
        }
        // The size is known only after the group's pages are stored, and it counts the stored
        // pages alone.
        for (int k = first; k < count; ++k) pages[k].groupSize = static_cast<std::int16_t>(count - first);
    }
    return count;
}

}  // namespace zen
