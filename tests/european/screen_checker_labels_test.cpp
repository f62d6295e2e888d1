// The European screen checker's English labels, with each entry's variant in its place.
#include "game/european/screen_checker_labels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ambrel::test {
namespace {

TEST(ScreenCheckerLabels, TheEntriesShowTheirVariants) {
    const zen::UxTestScreen::Labels& labels = screenCheckerLabels();
    EXPECT_STREQ(labels.title, "２Ｄ Screen checker");
    const struct {
        int item;
        int variant;
        const char* shown;
    } cases[] = {{zen::UxTestScreen::kDiary, 12, "diary (12)"},
                 {0, 1, "title (1)"},
                 {7, 3, "result"},
                 {5, 0, "check & select(0)"}};
    for (const auto& c : cases) {
        char line[64];
        std::snprintf(line, sizeof line, labels.items[c.item], c.variant);
        EXPECT_STREQ(line, c.shown);
    }
}

}  // namespace
}  // namespace ambrel::test
