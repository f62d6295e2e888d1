// The European screen checker's English labels, with each entry's variant in its place.
#include "game/european/screen_checker_labels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/screens/q2d_text_box.h"

namespace ambrel::test {
namespace {

// The labels serve as printf formats with the variant as their argument. "result" has no place for
// a number, so variant 3 is passed but not shown.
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

TEST(ScreenCheckerLabels, TheSelectorDrawsTheEuropeanLinesWhereTheyStand) {
    int values[zen::UxTestScreen::kItems] = {};
    values[zen::UxTestScreen::kDiary] = 12;
    zen::UxTestScreen::MenuLine lines[zen::UxTestScreen::kMenuLines];
    zen::UxTestScreen::composeMenuLines(screenCheckerLabels(), values, zen::UxTestScreen::kDiary, lines);

    EXPECT_STREQ(lines[0].text, "２Ｄ Screen checker");
    EXPECT_EQ(lines[0].y, 20);
    EXPECT_EQ(lines[0].binding, Q2DTextBox::kCentreH);
    const zen::UxTestScreen::MenuLine& diary = lines[1 + zen::UxTestScreen::kDiary];
    EXPECT_STREQ(diary.text, "diary (12)");
    EXPECT_EQ(diary.x, 200);
    // Entries stand 30 apart from y 60, which puts the diary at 240.
    EXPECT_EQ(diary.y, 60 + 30 * 6);
    EXPECT_STREQ(lines[1 + zen::UxTestScreen::kResult].text, "result");
    const zen::UxTestScreen::MenuLine& cursor = lines[zen::UxTestScreen::kMenuLines - 1];
    EXPECT_STREQ(cursor.text, "＞");
    // The cursor stands 30 to the left of the entries' x of 200, level with the selected one.
    EXPECT_EQ(cursor.x, 170);
    EXPECT_EQ(cursor.y, diary.y);
}

}  // namespace
}  // namespace ambrel::test
