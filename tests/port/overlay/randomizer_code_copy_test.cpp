// The pause menu's Ctrl+C: the share code of the randomizer file being played, once per press,
// and nothing during a normal run.
#include "game/port/ui/randomizer_code_copy.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/port/card/save_requests.h"
#include "game/port/randomizer_seed.h"

namespace ambrel::test {
namespace {

class RandomizerCodeCopy : public ::testing::Test {
protected:
    void SetUp() override { release(); }
    void TearDown() override {
        release();
        card::cardCheck().runRules = {};
        randomizer::setEnabledForNewRun(false);
    }
    void release() {
        char code[ui::kRandomizerCodeBytes];
        ui::takeRandomizerCodeCopy(false, code);
    }
};

TEST_F(RandomizerCodeCopy, APressCopiesThePlayedRunsCodeOnce) {
    card::RunRules& run = card::cardCheck().runRules;
    run.randomizer = true;
    run.seed = 0x0123456789ABCDEFull;
    run.randomizerFlags = 0x215;
    // The next run's choice is another seed: the code is the played file's.
    randomizer::setEnabledForNewRun(true);
    randomizer::nextRun() = {0x1, 0x42};

    char expected[ui::kRandomizerCodeBytes];
    randomizer::formatShareCode(run.seed, run.randomizerFlags, expected, sizeof expected);
    char code[ui::kRandomizerCodeBytes] = {};
    ASSERT_TRUE(ui::takeRandomizerCodeCopy(true, code));
    EXPECT_STREQ(code, expected);
    EXPECT_EQ(std::strlen(code), randomizer::kShareCodeLength);
    EXPECT_FALSE(ui::takeRandomizerCodeCopy(true, code)) << "held keys copy once";
    EXPECT_FALSE(ui::takeRandomizerCodeCopy(false, code));
    EXPECT_TRUE(ui::takeRandomizerCodeCopy(true, code)) << "a new press copies again";

    release();
    run = {};
    EXPECT_FALSE(ui::takeRandomizerCodeCopy(true, code)) << "a normal run has no code";
}

}  // namespace
}  // namespace ambrel::test
