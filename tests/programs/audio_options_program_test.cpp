// The title menu's sound options in the real program: the volumes and the sound mode chosen there
// reach the mix's levels, and the preferences they are stored in set the same levels at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/port/card/save_layout.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/program_run.h"
#include "tests/support/story_save_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

constexpr const char* kApplied = "[netplay-test] sound options: ";
// The stored preferences' volumes: bytes 4 and 5, after the flags word.
constexpr int kStoredMusicVolume = 4;
constexpr int kStoredEffectVolume = 5;

std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The lines of the output that report the levels the mix was given, in order.
std::vector<std::string> appliedLevels(const std::string& output) {
    std::vector<std::string> found;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        if (line.starts_with(kApplied)) found.push_back(line.substr(std::char_traits<char>::length(kApplied)));
    }
    return found;
}

class AudioOptionsProgramTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
#ifdef _WIN32
        env_.set("SDL_VIDEODRIVER", std::nullopt);
#else
        env_.set("SDL_VIDEODRIVER", "offscreen");
#endif
        env_.set("SDL_AUDIODRIVER", "dummy");
        for (const char* name :
             {"BUDLET_NETPLAY_DETERMINISTIC", "BUDLET_INPUT_RECORD", "BUDLET_INPUT_REPLAY",
              "BUDLET_NETPLAY_EXIT_AFTER_TICKS", "BUDLET_LOG_TO_FILE", "AMBREL_LAUNCHER", "BUDLET_KEY_TAPS"}) {
            env_.set(name, std::nullopt);
        }
        env_.set("FREE_AMBREL_NO_DISCORD", "1");
        env_.set("BUDLET_RENDER_SCALE", "0.25");
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        env_.set("AMBREL_SAVE_DIR", path("save"));
        env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
        env_.set("BUDLET_NETPLAY_TEST_SOUND_OPTIONS", "1");
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver that SDL loads keeps blocks it never frees; the program start tests read the
        // leak reports, these runs only the sound.
        const std::string asan = platform::getEnv("ASAN_OPTIONS").value_or("");
        env_.set("ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "detect_leaks=0");
#endif
    }

    platform::ProcessResult runTool(const std::vector<std::string>& args) {
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        platform::ProcessResult result = runPrintingProgram(hostProgram(AMBREL_TEST_ASSETS_EXE), args, options);
        return result;
    }

    platform::ProcessResult runGame(const std::vector<std::string>& args) {
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        platform::ProcessResult result = runPrintingProgram(hostProgram(AMBREL_GAME_EXE), args, options);
        result.output = withoutCarriageReturns(result.output);
        return result;
    }

    ScopedEnv env_;
};

// The preferences read from the card at the title give the mix its levels, and each of the sound
// menu's steps gives it new ones: stereo first, the music level two up and the sound level three
// down. Leaving the options stores them, and the next start, reading them back from the card,
// gives the mix those levels before anyone touches a menu.
TEST_F(AudioOptionsProgramTest, TheSoundMenuChangesTheMixAndTheStoredChoiceHoldsAtTheNextStart) {
    const PadScript* script = padScriptNamed("title-sound-options");
    ASSERT_NE(script, nullptr);
    const auto assets = runTool({script->profile, "assets"});
    ASSERT_EQ(assets.exitCode, 0) << assets.output;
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
    const std::vector<std::uint8_t> recording = padRecording(*script);
    ASSERT_TRUE(platform::writeFile(path("sound.rec"), recording.data(), recording.size()));
    const std::string ticks = std::to_string(padScriptLength(*script));

    const auto played =
        runGame({"--netplay-deterministic", "--input-replay", "sound.rec", "--netplay-exit-after-ticks", ticks});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::vector<std::string> steps = appliedLevels(played.output);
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
    const auto again = runGame({"--netplay-deterministic", "--netplay-exit-after-ticks", "600"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const std::vector<std::string> loaded = appliedLevels(again.output);
    ASSERT_FALSE(loaded.empty()) << again.output;
    EXPECT_EQ(loaded.front(), "music level 5 (gain 0.5), sound level 3 (port 4000), mono output");
}

}  // namespace
}  // namespace ambrel::test
