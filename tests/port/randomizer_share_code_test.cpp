#include <gtest/gtest.h>

#include <string>

#include "game/port/randomizer_seed.h"

namespace ambrel::randomizer {
namespace {

std::string code(std::uint64_t seed, std::uint32_t flags) {
    char out[32];
    formatShareCode(seed, flags, out, sizeof out);
    return out;
}

TEST(ShareCodeTest, FormatParsesBackToTheSameSeedAndFlags) {
    const std::uint64_t seeds[] = {0, 1, 0x0123456789ABCDEFull, ~0ull};
    const std::uint32_t flags[] = {0, 0x1FF, 0x3FF, 0xFFFFFFFF};
    for (std::uint64_t seed : seeds) {
        for (std::uint32_t f : flags) {
            const std::string text = code(seed, f);
            ASSERT_EQ(text.size(), kShareCodeLength);
            EXPECT_EQ(text.substr(0, 4), "RND-");
            EXPECT_EQ(text[10], '-');
            EXPECT_EQ(text[17], '-');
            EXPECT_EQ(text.find_first_of("ILOU"), std::string::npos) << text;
            nextRun() = RunSeed{};
            ASSERT_TRUE(parseShareCode(text.c_str())) << text;
            EXPECT_EQ(nextRun().seed, seed);
            EXPECT_EQ(nextRun().flags, f & kShareCodeFlagMask);
        }
    }
}

TEST(ShareCodeTest, AcceptedAndRejectedForms) {
    const std::uint64_t seed = 0x00FEDCBA98765432ull;
    const std::string good = code(seed, 0x15);
    std::string symbols;
    for (char c : good.substr(4)) {
        if (c != '-') symbols += c;
    }
    std::string lower;
    for (char c : good)
        lower += char(c == '0' ? 'o' : c == '1' ? (lower.size() % 2 != 0 ? 'i' : 'l') : std::tolower(c));
    std::string versionTwo = symbols, unusedFlag = symbols, badCheck = symbols;
    versionTwo[0] = '4';  // the first symbol carries the version and the top unused flag bit
    unusedFlag[0] = '3';
    badCheck[17] = badCheck[17] == '0' ? '4' : '0';
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {good, true},
        {lower, true},             // lower case, O for 0, I and L for 1
        {"  --" + symbols, true},  // no prefix, leading spaces and dashes
        {"rnd " + symbols.substr(0, 9) + " - " + symbols.substr(9), true},
        {symbols.substr(1), false},  // 17 symbols
        {symbols + "0", false},      // 19 symbols
        {versionTwo, false},
        {unusedFlag, false},
        {badCheck, false},
        {"RND-", false},
        {"", false},
        {good + "!", false},                 // a character outside the alphabet
        {"RNX" + symbols.substr(3), false},  // an R without N and D is read as a symbol
    };
    for (const Case& c : cases) {
        nextRun() = RunSeed{7, 7};
        EXPECT_EQ(parseShareCode(c.text.c_str()), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(nextRun().seed, seed) << c.text;
            EXPECT_EQ(nextRun().flags, 0x15u) << c.text;
        } else {
            EXPECT_EQ(nextRun().seed, 7u) << c.text;  // a rejected code keeps the previous seed
        }
    }
    EXPECT_FALSE(parseShareCode(nullptr));
}

}  // namespace
}  // namespace ambrel::randomizer
