/*
 * Feeds key names to the randomizer's settings and intro screens and checks the row, the packed
 * option flags, the share code and the screen's result. The screens work on the process-wide
 * randomizer::nextRun(), which has to be reset before the settings open. The result is 1 for going
 * on and 2 for leaving.
 */
#include "game/port/menus/randomizer_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "game/port/randomizer_seed.h"

namespace ambrel::menu {
namespace {

MenuSignals sig(const char* k) {
    const std::string s = k;
    MenuSignals m;
    m.up = s == "up";
    m.down = s == "down";
    m.left = s == "left";
    m.right = s == "right";
    m.confirm = s == "confirm";
    // Backspace raises back as well, so the code entry has to look at backspace first: it deletes
    // a character there, while a plain back cancels the entry.
    m.back = s == "back" || s == "backspace";
    m.backspace = s == "backspace";
    return m;
}

class RandomizerMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        randomizer::nextRun() = randomizer::RunSeed{};
        openRandomizerSettings();
    }
    void press(std::initializer_list<const char*> keys) {
        // The clock stands at 1000 for every step, which makes the end of the invalid-code notice
        // exact.
        for (const char* k : keys) randomizerStep(sig(k), 1000);
    }
    static std::string currentCode() {
        char code[32];
        randomizer::formatShareCode(randomizer::nextRun().seed, randomizer::nextRun().flags, code, sizeof code);
        return code;
    }
};

TEST_F(RandomizerMenuTest, RowsWrapAndValuesCycleInTheirFlags) {
    EXPECT_EQ(randomizer::nextRun().flags, 0x215u);  // a new run's choice: parts, chaos, chaos, spoiler
    randomizer::nextRun().flags = 0;                 // from all vanilla, so each step shows alone
    EXPECT_EQ(randomizerMenu().row, kRandomizerContinueRow);
    press({"down"});
    EXPECT_EQ(randomizerMenu().row, 0);
    press({"up"});
    EXPECT_EQ(randomizerMenu().row, kRandomizerContinueRow);
    press({"down", "down"});  // Enemies: Vanilla, Shuffled, Chaos and round again
    press({"right"});
    EXPECT_EQ(randomizer::optionValue(1), 1);
    press({"confirm"});
    EXPECT_EQ(randomizer::optionValue(1), 2);
    press({"right"});
    EXPECT_EQ(randomizer::optionValue(1), 0);
    press({"left"});
    // Left from 0 wraps to 2, and this option's value starts at bit 1, so the flags are 4. Bit 0
    // then makes them 5.
    EXPECT_EQ(randomizer::nextRun().flags, 2u << 1);
    press({"up", "left"});  // Ship parts toggles bit 0
    EXPECT_EQ(randomizer::nextRun().flags, (2u << 1) | 1u);
    press({"back"});
    EXPECT_EQ(randomizerResult(), 2);
}

TEST_F(RandomizerMenuTest, CodeEntryKeepsTheCodeOnCancelAndOnAnInvalidCode) {
    const std::string before = currentCode();
    press({"up", "up", "confirm"});  // the seed code row
    ASSERT_TRUE(randomizerMenu().entryActive);
    // Letters become capitals, and the space, the exclamation mark and the question mark are
    // dropped.
    randomizerTextInput("rnd-12 34!?");
    EXPECT_STREQ(randomizerMenu().entry, "RND-1234");
    press({"backspace"});
    EXPECT_STREQ(randomizerMenu().entry, "RND-123");
    press({"back"});
    EXPECT_FALSE(randomizerMenu().entryActive);
    EXPECT_EQ(currentCode(), before);
    press({"confirm"});
    randomizerTextInput("RND-AAAAAA-AAAAAA-AAAAAA");
    press({"confirm"});
    EXPECT_EQ(currentCode(), before);
    EXPECT_EQ(randomizerMenu().invalidUntil, 1000u + kInvalidCodeShownMs);

    randomizer::RunSeed other{0x15, 0xABCDEF};
    char code[32];
    // The code is made by the formatter and typed back in, so this checks that formatting and
    // parsing agree.
    randomizer::formatShareCode(other.seed, other.flags, code, sizeof code);
    press({"confirm"});
    randomizerTextInput(code);
    press({"confirm"});
    EXPECT_EQ(randomizer::nextRun().seed, other.seed);
    EXPECT_EQ(randomizer::nextRun().flags, other.flags);
}

TEST(CodeEntryFilterTest, KeepsTheFirstThirtyOneAllowedCharacters) {
    // One byte more than the capacity for the terminator, and zeroed because the text is appended
    // to what is there.
    char buffer[kCodeEntryCapacity + 1] = {};
    appendCodeText(buffer, "abc def-ghi.jkl,mno pqr stu vwx yz0 123 456");
    // Dropped characters do not count: 26 letters, one hyphen and four digits make 31, so 456 no
    // longer fits.
    EXPECT_STREQ(buffer, "ABCDEF-GHIJKLMNOPQRSTUVWXYZ0123");
}

TEST(RandomizerIntroTest, ConfirmContinuesAndBackLeaves) {
    openRandomizerIntro();
    randomizerStep(sig("confirm"), 0);
    EXPECT_EQ(randomizerResult(), 1);
    openRandomizerIntro();
    randomizerStep(sig("back"), 0);
    EXPECT_EQ(randomizerResult(), 2);
}

}  // namespace
}  // namespace ambrel::menu
