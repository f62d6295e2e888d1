// The title menu's sound options in the real program: the volumes and the sound mode chosen there
// reach the mix's levels, and the preferences they are stored in set the same levels at the next start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/port/card/save_layout.h"
#include "platform/files.h"
#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/story_save_writer.h"

namespace ambrel::test {
namespace {

constexpr const char* kApplied = "[netplay-test] sound options: ";
// The stored preferences' volumes: bytes 4 and 5, after the flags word.
constexpr int kStoredMusicVolume = 4;
constexpr int kStoredEffectVolume = 5;

class AudioOptionsProgramTest : public PadScriptProgramTest {
protected:
    void SetUp() override {
        PadScriptProgramTest::SetUp();
        env_.set("BUDLET_NETPLAY_TEST_SOUND_OPTIONS", "1");
    }
};

// The preferences read from the card at the title give the mix its levels, and each of the sound
// menu's steps gives it new ones: stereo first, the music level two up and the sound level three
// down. Leaving the options stores them, and the next start, reading them back from the card,
// gives the mix those levels before anyone touches a menu.
TEST_F(AudioOptionsProgramTest, TheSoundMenuChangesTheMixAndTheStoredChoiceHoldsAtTheNextStart) {
    const PadScript* script = padScriptNamed("title-sound-options");
    ASSERT_NE(script, nullptr);
    const std::vector<std::string> args = prepareScript(*script);
    // The card holds a saved game, so the title reads the preferences from it and the options store
    // theirs there. Its preferences: every switch off, the music at 3 and the effects at 6.
    const StorySave save;
    const std::string card = platform::joinPath(path("save"), storySaveCardFolder(save));
    ASSERT_TRUE(platform::createDirectories(card));
    card::setPrefsRecordWriter([](std::uint8_t* record) {
        record[kStoredMusicVolume] = 3;
        record[kStoredEffectVolume] = 6;
    });
    const std::vector<std::uint8_t> file = storySaveFile(save);
    card::setPrefsRecordWriter(nullptr);
    ASSERT_TRUE(platform::writeFile(platform::joinPath(card, "Budlet dataFile"), file.data(), file.size()));

    const auto played = run(args);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::vector<std::string> steps = reportLines(played.output, kApplied);
    const std::vector<std::string> expected = {
        "music level 3 (gain 0.3), sound level 6 (port 13000), mono output",  // the card's, on reading
        "music level 3 (gain 0.3), sound level 6 (port 13000), stereo output",
        "music level 4 (gain 0.4), sound level 6 (port 13000), stereo output",
        "music level 5 (gain 0.5), sound level 6 (port 13000), stereo output",
        "music level 5 (gain 0.5), sound level 5 (port 10000), stereo output",
        "music level 5 (gain 0.5), sound level 4 (port 7000), stereo output",
        "music level 5 (gain 0.5), sound level 3 (port 4000), stereo output",
    };
    ASSERT_GE(steps.size(), expected.size()) << played.output;
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + expected.size()), expected);

    // No pad at all this time: only the stored preferences set the levels. This platform reports a
    // mono set, so the stored stereo choice gives way to mono on reading.
    const auto again = run({"--netplay-deterministic", "--netplay-exit-after-ticks", "600"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const std::vector<std::string> loaded = reportLines(again.output, kApplied);
    ASSERT_FALSE(loaded.empty()) << again.output;
    EXPECT_EQ(loaded.front(), "music level 5 (gain 0.5), sound level 3 (port 4000), mono output");
}

}  // namespace
}  // namespace ambrel::test
