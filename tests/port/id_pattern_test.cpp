/*
 * Checks four-character ids against patterns, where '*' in the pattern stands for one character,
 * and how an id is packed into 32 bits.
 */
#include "game/port/id_pattern.h"

#include <gtest/gtest.h>

namespace ambrel::test {
namespace {

TEST(IdPatternTest, PatternTable) {
    struct Case {
        FourCharId id;
        FourCharId pattern;
        bool matches;
    };
    // Matching goes position by position and minds the case: "***4" takes "un14" but not "un40",
    // and "c***" refuses "Cbom".
    const Case cases[] = {
        {"gate", "****", true},  {"un14", "****", true},  {"gate", "gate", true},  {"gatf", "gate", false},
        {"un14", "un**", true},  {"nu14", "un**", false}, {"un14", "***4", true},  {"ust4", "***4", true},
        {"un40", "***4", false}, {"cbom", "c***", true},  {"Cbom", "c***", false}, {"un12", "UN**", false},
        {"u*12", "u*12", true},  {"un12", "u*1*", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idMatchesPattern(c.id, c.pattern), c.matches)
            << std::hex << c.id.value << " against " << c.pattern.value;
    }
}

TEST(IdPatternTest, FirstCharacterIsTheMostSignificantByte) {
    constexpr FourCharId id("un14");
    EXPECT_EQ(id.value, 0x756E3134u);
    EXPECT_EQ(id.at(0), 'u');
    EXPECT_EQ(id.at(3), '4');
    // 0x2A is '*', so this is "un14" against "un**" built from raw numbers.
    EXPECT_TRUE(idMatchesPattern(FourCharId(0x756E3134u), FourCharId(0x756E2A2Au)));
}

}  // namespace
}  // namespace ambrel::test
