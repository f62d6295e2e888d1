// What one part of the world does and another answers, seen in the real program on the synthetic
// data: a bomb's blast shakes the captains' pads by their distance from it, and a flying Budlet
// that comes down on a wall-eater crushes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

class WorldJoinsProgramTest : public PadScriptProgramTest {
protected:
    // One two-captain run of the named script on the stage for `ticks` ticks, with the knobs on;
    // the lines that start with `prefix`.
    void replay(const char* name, const char* stage, int ticks, const std::vector<const char*>& knobs,
                const std::string& prefix, std::vector<std::string>& found) {
        for (const char* knob : knobs) env_.set(knob, "1");
        ASSERT_NO_FATAL_FAILURE(useStage(stage));
        const PadScript* script = padScriptNamed(name);
        ASSERT_NE(script, nullptr) << name;
        if (script->settings != nullptr) {
            const std::string settings = script->settings;
            ASSERT_TRUE(platform::writeFile(path("budlet_settings.conf"), settings.data(), settings.size()));
        }
        const std::vector<std::string> coop{"--coop-direct"};
        const auto result = run(replayArgs(*script, ticks, &coop));
        ASSERT_TRUE(result.started) << result.output;
        ASSERT_EQ(result.exitCode, 0) << result.output;
        for (const std::string& line : lines(result.output))
            if (line.starts_with(prefix)) found.push_back(line);
    }
};

// The tick a "... at tick N" line ends with, or -1.
int tickOf(const std::string& line) {
    const std::size_t at = line.rfind(" at tick ");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 9);
}

// The bomb script: the yellow party takes bombs from the store, and the bomb key has one of them
// throw its bomb at the cursor, where it goes off. The blast takes an entry of the explosion's
// curve on each captain's pad, weaker the farther the captain stands (both stand within 1000).
TEST_F(WorldJoinsProgramTest, ABombsBlastTakesARumbleEntryOnEachCaptainsPad) {
    constexpr int kTicks = 700;
    constexpr int kExplosionCurve = 8;
    ASSERT_NO_FATAL_FAILURE(runAssetsTool("day"));
    SKIP_WITHOUT_WINDOW();
    std::vector<std::string> rumbles;
    ASSERT_NO_FATAL_FAILURE(
        replay("bomb", kBombStageScene, kTicks, {"BUDLET_NETPLAY_TEST_RUMBLE"}, "[netplay-test] rumble ", rumbles));
    int pads = 0;
    for (const std::string& line : rumbles) {
        int curve = -1, pad = -1;
        float strength = -1.0f;
        ASSERT_EQ(std::sscanf(line.c_str(), "[netplay-test] rumble %d on pad %d, strength %f", &curve, &pad, &strength),
                  3)
            << line;
        if (curve != kExplosionCurve) continue;
        EXPECT_GT(strength, 0.0f) << line;
        EXPECT_LT(strength, 1.0f) << line;
        pads |= 1 << pad;
    }
    EXPECT_EQ(pads, 0x3) << testing::PrintToString(rumbles);
}

// The boss profile's kabekuiB is large enough that the attack-arc script's first throw comes down
// on it as it comes at the captain: the flying Budlet crushes it, and it dies of that, not of the
// Budlets' blows, which the day's smaller one falls to later.
TEST_F(WorldJoinsProgramTest, AFlyingBudletThatHitsAWallEaterKillsIt) {
    constexpr int kTicks = 260;
    ASSERT_NO_FATAL_FAILURE(runAssetsTool("boss"));
    SKIP_WITHOUT_WINDOW();
    std::vector<std::string> reports;
    ASSERT_NO_FATAL_FAILURE(replay("attack-arc", "stages/lone-kabekuiB.ini", kTicks,
                                   {"BUDLET_NETPLAY_TEST_ENEMY_DEATHS"}, "[netplay-test] enemy kabekuiB ", reports));
    const std::string hit = "[netplay-test] enemy kabekuiB (kind 19) hit by a flying Budlet at tick ";
    const std::string dies = "[netplay-test] enemy kabekuiB (kind 19) dies at tick ";
    ASSERT_EQ(reports.size(), 2u) << testing::PrintToString(reports);
    EXPECT_TRUE(reports[0].starts_with(hit)) << reports[0];
    EXPECT_TRUE(reports[1].starts_with(dies)) << reports[1];
    EXPECT_GT(tickOf(reports[1]), tickOf(reports[0]));
}

}  // namespace
}  // namespace ambrel::test
