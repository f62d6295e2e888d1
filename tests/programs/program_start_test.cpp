// The game program started for real in a temporary game folder: its start-up order and messages,
// its exit codes, and the deterministic record/replay runs it takes part in.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/content/hd_models.h"
#include "game/content/importers/ahm_file.h"
#include "game/content/importers/collada_reader.h"
#include "maplib/document/map_json.h"
#include "maplib/gameformats/rgba_image.h"
#include "maplib/image/image_ops.h"
#include "maplib/image/png_decode.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/local_pipe.h"
#include "platform/process.h"
#include "platform/tcp_socket.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/budlet2_assets_writer.h"
#include "tests/support/collada_pack_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/environment_skip.h"
#include "tests/support/frame_dumps.h"
#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/program_run.h"
#include "tests/support/sound_startup_files.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/story_save_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/texture_writer.h"
#include "tests/support/zip_writer.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tools/characters/installed_characters.h"

namespace ambrel::test {
namespace {

constexpr int kTicks = 120;
constexpr int kRecordedTicks = 100;
constexpr int kUnknownTextureFormat = 99;  // no console texture format has this number

std::string europeanProgram() { return hostProgram(AMBREL_PAL_EXE); }
// The European program runs the scripts of the European profiles ("<name>-pal").
bool isEuropeanProfile(const std::string& profile) {
    return profile.size() > 4 && profile.compare(profile.size() - 4, 4, "-pal") == 0;
}

std::string fileText(const std::string& path) {
    return withoutCarriageReturns(platform::readTextFile(path).value_or(""));
}

// Every file the run reports as opened is one of the profile's.
void expectOpenedWithin(const std::string& output, AssetProfile profile) {
    std::set<std::string> files;
    for (const RequiredAsset* asset : assetsOf(profile)) files.insert(asset->path);
    const std::string opened = "Opened file ";
    for (std::size_t at = output.find(opened); at != std::string::npos; at = output.find(opened, at + opened.size())) {
        const std::size_t start = at + opened.size();
        const std::string name = output.substr(start, output.find_first_of(" \n", start) - start);
        EXPECT_EQ(files.count(name), 1u) << name << " is opened but not in the " << assetProfileName(profile)
                                         << " profile";
    }
}

// Pixels of the rectangle (fractions of the frame) that are not the clear colour, black.
int drawnPixels(const RgbaImage& image, float left, float top, float right, float bottom) {
    int drawn = 0;
    for (int y = int(top * image.height); y < int(bottom * image.height); ++y) {
        for (int x = int(left * image.width); x < int(right * image.width); ++x) {
            const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) ++drawn;
        }
    }
    return drawn;
}

// Pixels of the rectangle (fractions of the frame) in the yellow that the generated layouts give
// the press-start prompt and the selected menu row (255, 210, 0), at half its brightness or more.
int yellowPixels(const RgbaImage& image, float left, float top, float right, float bottom) {
    constexpr int kHalfRed = 0x80;
    int found = 0;
    for (int y = int(top * image.height); y < int(bottom * image.height); ++y) {
        for (int x = int(left * image.width); x < int(right * image.width); ++x) {
            const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
            if (p[0] >= kHalfRed && p[1] * 4 >= p[0] * 3 && p[1] < p[0] && p[2] * 4 < p[0]) ++found;
        }
    }
    return found;
}

// Pixels of the rectangle (fractions of the frame) within 6 of this colour on every channel.
int pixelsNear(const RgbaImage& image, const std::uint8_t (&rgb)[3], float left, float top, float right, float bottom) {
    constexpr int kTolerance = 6;
    int found = 0;
    for (int y = int(top * image.height); y < int(bottom * image.height); ++y) {
        for (int x = int(left * image.width); x < int(right * image.width); ++x) {
            const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
            if (std::abs(p[0] - rgb[0]) <= kTolerance && std::abs(p[1] - rgb[1]) <= kTolerance &&
                std::abs(p[2] - rgb[2]) <= kTolerance)
                ++found;
        }
    }
    return found;
}

// Where a colour of the synthetic day's figures lies in a frame: its pixel count and their mean
// place (fractions of the frame). The figures are lit, so a kind is told by the shape of its
// colour (which channels lead), not by exact values.
struct ColourPlace {
    int pixels = 0;
    float x = 0.0f, y = 0.0f;
};
enum class DayColour { Captain, Budl, Enemy, Pellet, RedOnion, HdModel };

// Whether a channel is between the two shares of the leading one.
bool inShare(int channel, int leading, float low, float high) {
    return float(channel) >= low * float(leading) && float(channel) <= high * float(leading);
}

bool isDayColour(DayColour colour, int r, int g, int b) {
    constexpr int kLow = 70, kLit = 120, kTone = 50, kBright = 150;
    switch (colour) {
        case DayColour::Captain:  // cyan: green and blue alike, no red
            return r < kLow && g >= kLit - 30 && b >= kLit - 30 && std::abs(g - b) < kTone;
        case DayColour::Budl:  // blue (0, 50, 255), red (255, 30, 0), yellow (255, 210, 0)
            return (b >= kLit && r < 60 && g < 110) || (r >= 140 && g < kLow && b < kTone) ||
                   (r >= 140 && g >= 100 && g < r && b < kLow);
        case DayColour::Enemy:  // magenta: red and blue, no green
            return r >= kLit && g < 60 && b >= 60;
        case DayColour::Pellet:  // pink (255, 150, 200): red leads, blue above green
            return r >= kBright && inShare(g, r, 0.45f, 0.75f) && inShare(b, r, 0.62f, 0.95f);
        case DayColour::RedOnion:  // salmon (255, 120, 110): red leads, green and blue alike
            return r >= kBright && inShare(g, r, 0.35f, 0.6f) && inShare(b, r, 0.3f, 0.56f);
        case DayColour::HdModel:  // mint (120, 255, 160): green leads, blue above red
            return g >= kLit - 20 && inShare(r, g, 0.3f, 0.7f) && inShare(b, g, 0.45f, 0.85f);
    }
    return false;
}

ColourPlace colourPlace(const RgbaImage& image, DayColour colour) {
    ColourPlace place;
    double sumX = 0.0, sumY = 0.0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
            if (!isDayColour(colour, p[0], p[1], p[2])) continue;
            ++place.pixels;
            sumX += x;
            sumY += y;
        }
    }
    if (place.pixels > 0) {
        place.x = float(sumX / place.pixels) / float(image.width);
        place.y = float(sumY / place.pixels) / float(image.height);
    }
    return place;
}

// The pixels of a colour (the Budlets' unless named) beside a figure's place (within `beside` of
// it across and down) and away from it (more than `away` off across or down), fractions of the frame.
struct BudlsAround {
    int beside = 0, away = 0;
};

BudlsAround budlsAround(const RgbaImage& image, const ColourPlace& centre, float beside, float away,
                        DayColour colour = DayColour::Budl) {
    BudlsAround around;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
            if (!isDayColour(colour, p[0], p[1], p[2])) continue;
            const float dx = std::abs(float(x) / float(image.width) - centre.x);
            const float dy = std::abs(float(y) / float(image.height) - centre.y);
            if (dx < beside && dy < beside) ++around.beside;
            if (dx > away || dy > away) ++around.away;
        }
    }
    return around;
}

// The runs of lines that hold drawn pixels between the columns left and right (fractions of the
// frame), as [first, last] line pairs; a run goes on over a gap of up to two blank lines, as a
// glyph's descender may leave one.
std::vector<std::pair<int, int>> drawnBands(const RgbaImage& image, float left, float right) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < image.height; ++y) {
        if (drawnPixels(image, left, float(y) / float(image.height), right, float(y + 1) / float(image.height)) == 0)
            continue;
        constexpr int kGlyphGap = 2;
        if (!bands.empty() && bands.back().second >= y - 1 - kGlyphGap) {
            bands.back().second = y;
        } else {
            bands.push_back({y, y});
        }
    }
    return bands;
}

// Keeps a screenshot for people to look at, in the build folder.
void keepScreenshot(const RgbaImage& image, const std::string& name) {
    const std::string folder = hostProgram(AMBREL_SCREENSHOT_DIR);
    platform::createDirectories(folder);
    EXPECT_TRUE(writePng(platform::joinPath(folder, name), image)) << name;
}

class ProgramStartTest : public GameProgramTest {
protected:
    // The title-new-game pad script played from the title to its end, on a save folder of its own.
    platform::ProcessResult playNewGameScript() {
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        env_.set("AMBREL_SAVE_DIR", path("save"));
        const PadScript* script = padScriptNamed("title-new-game");
        if (script == nullptr) {
            ADD_FAILURE() << "no pad script title-new-game";
            return {};
        }
        const std::vector<std::uint8_t> recording = padRecording(*script);
        if (!platform::writeFile(path("new-game.rec"), recording.data(), recording.size())) {
            ADD_FAILURE() << "new-game.rec not written";
            return {};
        }
        return run({"--netplay-deterministic", "--input-replay", "new-game.rec", "--netplay-exit-after-ticks",
                    std::to_string(padScriptLength(*script))});
    }

    // A day-profile pad script replayed twice in two-captain play for `ticks` ticks: both runs end
    // normally and log the same state hashes, whose lines come back in `hashLines` (and the runs'
    // output in `outputs` when asked).
    // The quiet stage, where the captain walks alone.
    void useQuietStage() { useStage(kQuietStageScene); }
    // The day's message windows wait for A: a pad recording's last (idle) frame is repeated up to
    // `ticks`, with A pressed every tenth tick from `firstPress` on.
    static void pressAUpToTheDaysEnd(std::string& bytes, std::size_t firstPress, int ticks) {
        constexpr std::size_t kReplayHeader = 10;  // "GXNI", version, player count, frame size
        constexpr std::size_t kPressEvery = 10;
        constexpr unsigned kButtonA = 0x0100;
        ASSERT_GT(bytes.size(), kReplayHeader);
        const std::size_t frameSize = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
        ASSERT_GE(bytes.size(), kReplayHeader + frameSize);
        const std::string idle = bytes.substr(bytes.size() - frameSize);
        while (bytes.size() < kReplayHeader + std::size_t(ticks) * frameSize) bytes += idle;
        for (std::size_t tick = firstPress; kReplayHeader + (tick + 1) * frameSize <= bytes.size();
             tick += kPressEvery) {
            bytes[kReplayHeader + tick * frameSize + 1] |= static_cast<char>(kButtonA >> 8);
        }
    }

    void replayTwice(const PadScript& script, int ticks, std::vector<std::string>& hashLines,
                     std::string (*outputs)[2] = nullptr) {
        const std::vector<std::uint8_t> recording = padRecording(script);
        ASSERT_TRUE(platform::writeFile(path("script.rec"), recording.data(), recording.size()));
        if (script.settings != nullptr) {
            const std::string settings = script.settings;
            ASSERT_TRUE(platform::writeFile(path("budlet_settings.conf"), settings.data(), settings.size()));
        }
        std::string logs[2];
        for (int pass = 0; pass < 2; ++pass) {
            const std::string log = pass == 0 ? "a.log" : "b.log";
            const auto result = run({"--coop-direct", "--netplay-deterministic", "--input-replay", "script.rec",
                                     "--state-hash-log", log, "--netplay-exit-after-ticks", std::to_string(ticks)});
            ASSERT_EQ(result.exitCode, 0) << result.output;
            logs[pass] = fileText(path(log));
            if (outputs != nullptr) (*outputs)[pass] = result.output;
        }
        EXPECT_EQ(logs[1], logs[0]);
        hashLines = lines(logs[0]);
        ASSERT_EQ(hashLines.size(), static_cast<std::size_t>(ticks));
    }

    // One unthrottled run of the named pad script on a scenario stage of its profile (written here;
    // none: the profile's own stage list), for as long as the script lasts; it ends normally.
    void runScriptOnStage(const char* name, const char* stage, platform::ProcessResult& result) {
        const PadScript* script = padScriptNamed(name);
        ASSERT_NE(script, nullptr);
        ASSERT_NO_FATAL_FAILURE(runAssetsTool(script->profile));
        if (stage != nullptr) {
            ASSERT_NO_FATAL_FAILURE(useStage(stage));
        }
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        const std::vector<std::uint8_t> recording = padRecording(*script);
        if (script->settings != nullptr) {
            const std::string settings = script->settings;
            ASSERT_TRUE(platform::writeFile(path("budlet_settings.conf"), settings.data(), settings.size()));
        }
        if (script->missionMap != nullptr) {
            std::string map;
            ASSERT_TRUE(ambrel::test::writeListedMissionMap(dir(), script->missionMap, map));
        }
        if (script->campaign != nullptr) {
            std::string campaign;
            ASSERT_TRUE(ambrel::test::writeListedCampaign(dir(), script->campaign, campaign));
        }
        const std::string file = std::string(name) + ".rec";
        ASSERT_TRUE(platform::writeFile(path(file), recording.data(), recording.size()));
        std::vector<std::string> args(script->args.begin(), script->args.end());
        args.insert(args.end(), {"--netplay-deterministic", "--input-replay", file, "--netplay-exit-after-ticks",
                                 std::to_string(padScriptLength(*script))});
        result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }

    // Two runs of the script on the stage with the enemies' deaths printed: the hash lines and each
    // run's death lines, which must be the same in both.
    void logEnemyDeaths() {
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
        env_.set("BUDLET_NETPLAY_TEST_ENEMY_DEATHS", "1");
    }
    // One run of a script on a stage: the enemies' death lines it prints.
    void replayDeathsOnce(const char* name, const char* stage, int ticks, std::vector<std::string>& deaths) {
        logEnemyDeaths();
        ASSERT_NO_FATAL_FAILURE(useStage(stage));
        const PadScript* script = padScriptNamed(name);
        ASSERT_NE(script, nullptr);
        const std::vector<std::uint8_t> recording = padRecording(*script);
        ASSERT_TRUE(platform::writeFile(path("script.rec"), recording.data(), recording.size()));
        const auto result = run({"--coop-direct", "--netplay-deterministic", "--input-replay", "script.rec",
                                 "--netplay-exit-after-ticks", std::to_string(ticks)});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        for (const std::string& line : lines(result.output))
            if (line.starts_with("[netplay-test] enemy ")) deaths.push_back(line);
    }
    void replayDeathsTwice(const char* name, const char* stage, int ticks, std::vector<std::string>& hashLines,
                           std::vector<std::string> (&deaths)[2]) {
        logEnemyDeaths();
        ASSERT_NO_FATAL_FAILURE(useStage(stage));
        const PadScript* script = padScriptNamed(name);
        ASSERT_NE(script, nullptr);
        std::string outputs[2];
        ASSERT_NO_FATAL_FAILURE(replayTwice(*script, ticks, hashLines, &outputs));
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::string& line : lines(outputs[pass]))
                if (line.starts_with("[netplay-test] enemy ")) deaths[pass].push_back(line);
        }
        EXPECT_EQ(deaths[1], deaths[0]);
    }

    // An unthrottled run with Quick Save on whose test knob presses Quick Save at that tick of the day.
    void quickSaveAt(int dayTick) {
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        env_.set("BUDLET_QUICKSAVE", "1");
        env_.set("AMBREL_SAVE_DIR", path("save"));
        env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
        env_.set("BUDLET_NETPLAY_TEST_QUICKSAVE_TICK", std::to_string(dayTick));
    }

    // A quick save taken at that tick of the day and loaded at the next start reaches the saved
    // hash, and the loaded run's hashes after it are those of the run never interrupted.
    void savedAndLoadedAt(int saveTick, int runTicks);

    // The saved game a script continues, in the card folder of the save folder "save".
    void writeScriptSave(const PadScript& script) {
        if (!script.save) return;
        const std::string card = platform::joinPath(path("save"), storySaveCardFolder(*script.save));
        ASSERT_TRUE(platform::createDirectories(card));
        const std::vector<std::uint8_t> file = storySaveFile(*script.save);
        ASSERT_TRUE(platform::writeFile(platform::joinPath(card, "Budlet dataFile"), file.data(), file.size()));
    }

    void writeAssets() { ASSERT_TRUE(writeAssetProfile(AssetProfile::Boot, path("assets"))); }

    // Plays a pad script on the assets already written, unthrottled, for `ticks` ticks, dumping
    // its frames into the folder "frames". `scriptArgs`, when given, stand for the script's own
    // arguments; `played`, when given, keeps the run's result.
    void playScriptWithFrames(const std::string& name, int ticks, platform::ProcessResult* played = nullptr,
                              const std::vector<std::string>* scriptArgs = nullptr) {
        const PadScript* script = padScriptNamed(name);
        ASSERT_NE(script, nullptr) << name;
        const std::vector<std::uint8_t> recording = padRecording(*script);
        ASSERT_TRUE(platform::writeFile(path(name + ".rec"), recording.data(), recording.size()));
        ASSERT_TRUE(platform::createDirectories(path("frames")));
        // The "auto" shape is the window's, on a first start the desktop's: 1024 x 768 for the offscreen
        // driver, 1280 x 720 for the display the checks have under wine. Both hosts draw 16:9 frames so.
        if (!platform::fileExists(path("budlet_settings.conf"))) {
            const std::string wide = "aspectRatioMode = 3\n";
            ASSERT_TRUE(platform::writeFile(path("budlet_settings.conf"), wide.data(), wide.size()));
        }
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        env_.set("BUDLET_FRAME_DUMP", path("frames"));
        std::vector<std::string> args =
            scriptArgs != nullptr ? *scriptArgs : std::vector<std::string>(script->args.begin(), script->args.end());
        args.insert(args.end(), {"--netplay-deterministic", "--input-replay", name + ".rec",
                                 "--netplay-exit-after-ticks", std::to_string(ticks)});
        const auto result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const RgbaImage last = lastDumpedFrame(path("frames"));
        ASSERT_GT(last.width * 9, last.height * 15) << "not a wide frame: " << last.width << " x " << last.height;
        if (played != nullptr) *played = result;
    }
};

TEST_F(ProgramStartTest, DeterministicRunStartsInOrderAndEndsNormally) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kTicks)});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(printsInOrder(result.output, {
                                                 "[netplay-det] deterministic fixed-step mode ON\n",
                                                 "╔══════════════════════════════════════════╗\n"
                                                 "║   Budlet - Native Linux PC Port          ║\n"
                                                 "║   OpenGL Rendering Backend               ║\n"
                                                 "╚══════════════════════════════════════════╝\n\n",
                                                 "[PC Port] Initializing SDL2 window and GL context...\n",
                                                 "[PC Port] Loading persisted settings...\n",
                                                 "[PC Port] Internal render scale set to 1.00\n",
                                                 "[PC Settings] Init complete.\n",
                                                 "[PC Port] Initializing game system...\n",
                                                 "[PC Port] Creating node manager...\n",
                                                 "[PC Port] Starting game application...\n",
                                                 "[PC Port] Native GX/OpenGL, SDL input and persistent save "
                                                 "backends active.\n",
                                                 "[PC Port] Audio and movie playback are still under development.\n\n",
                                                 "[PC Port] Starting System::run main loop...\n",
                                                 "[PC Port] SDL2 window and GL context shut down\n",
                                                 "[PC Port] Game exited normally.\n",
                                             }));
    EXPECT_EQ(result.output.find("[PC Port] Initializing SDL2 window and GL context..."),
              result.output.rfind("[PC Port] Initializing SDL2 window and GL context..."))
        << "announced twice";
    EXPECT_NE(result.output.find("[PC TexPack] off\n"), std::string::npos) << result.output;
}

#ifndef _WIN32
// Without FREE_AMBREL_NO_DISCORD the program greets the chat program on its local pipe and, with
// no day drawn, shows the menus. (Windows pipe names are machine-wide: checked on Linux alone.)
TEST_F(ProgramStartTest, PresenceReachesTheChatPipe) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    env_.set("FREE_AMBREL_NO_DISCORD", std::nullopt);
    env_.set("XDG_RUNTIME_DIR", dir());
    auto chat = platform::LocalPipeListener::listen("discord-ipc-0");
    ASSERT_NE(chat, nullptr) << dir();
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kTicks)});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The connection waited in the backlog; what the program wrote stays readable after it ended.
    auto pipe = chat->accept(0);
    ASSERT_NE(pipe, nullptr);
    std::string got;
    char buffer[4096];
    for (int n; (n = pipe->read(buffer, sizeof buffer, 200)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    const std::string handshake = "{\"v\":1,\"client_id\":\"";
    ASSERT_GE(got.size(), 8u + handshake.size());
    EXPECT_EQ(got.substr(0, 4), std::string("\0\0\0\0", 4));  // opcode 0
    EXPECT_EQ(got.substr(8, handshake.size()), handshake);
    EXPECT_NE(got.find("\"details\":\"Budlet 1\",\"state\":\"In the menus\""), std::string::npos) << got;
}
#endif

// With texture replacement asked for, the renderer reports the driver's texture facts and indexes
// the packs under Load/Textures before the game system goes on.
// The real application object: its first frame changes to the maker logo (which stands in empty
// until the logo section exists), and the run is the same run twice.
TEST_F(ProgramStartTest, TheApplicationRunsItsSectionFlowTheSameWayTwice) {
    SKIP_WITHOUT_WINDOW();
    writeAssets();
    const std::string ticks = std::to_string(kTicks);
    const auto first =
        run({"--netplay-deterministic", "--state-hash-log", "a.log", "--netplay-exit-after-ticks", ticks});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(printsInOrder(first.output,
                              {"[PC Port] Starting game application...\n", "GameFlow: *--------------- ", " free : "}));
    const auto second =
        run({"--netplay-deterministic", "--state-hash-log", "b.log", "--netplay-exit-after-ticks", ticks});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::string a = fileText(path("a.log"));
    EXPECT_EQ(lines(a).size(), static_cast<std::size_t>(kTicks));
    EXPECT_EQ(a, fileText(path("b.log")));
}

TEST_F(ProgramStartTest, TexturePackSwitchBuildsTheIndexAtRendererStart) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    ASSERT_TRUE(platform::createDirectories(path("Load/Textures/mine/XQBE7K")));
    const std::string png = "\x89PNG";
    ASSERT_TRUE(
        platform::writeFile(path("Load/Textures/mine/XQBE7K/tex1_8x8_0123456789abcdef_3.png"), png.data(), png.size()));
    const auto result = run({"--texture-pack", "--netplay-deterministic", "--netplay-exit-after-ticks", "2"});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(printsInOrder(result.output, {"[PC TexPack] driver: BPTC ", "[PC Port] GXInit()"})) << result.output;
}

// A pack for two of the day's textures, named after the list the game writes: the DXT1 file is
// taken (on the GPU, and decoded on the CPU when the driver lacks the block formats), the DXT2 file
// (premultiplied alpha) is refused once by name.
TEST_F(ProgramStartTest, APackOfDdsFilesReplacesTheDaysTexturesByTheirListedNames) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    const auto listed = run({"--dump-texture-names", "--netplay-deterministic", "--netplay-exit-after-ticks", "20"});
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    std::vector<std::string> stems;
    for (const std::string& line : lines(fileText(path("texture_names.log"))))
        stems.push_back(line.substr(0, line.find('\t')));
    ASSERT_GE(stems.size(), 2u);
    for (const std::string& stem : stems) EXPECT_EQ(stem.rfind("tex1_", 0), 0u) << stem;
    ASSERT_TRUE(platform::createDirectories(path("Load/Textures/XQBE7K")));
    ASSERT_TRUE(test::writeDds(path("Load/Textures/XQBE7K/" + stems[0] + ".dds"),
                               {8, 8, 1, "DXT1", 0, test::ddsLevels(8, 8, 8, 1, 0x55)}));
    ASSERT_TRUE(test::writeDds(path("Load/Textures/XQBE7K/" + stems[1] + ".dds"),
                               {8, 8, 1, "DXT2", 0, test::ddsLevels(8, 8, 16, 1, 0x55)}));
#ifdef _WIN32
    // Under wine the override never reaches the host's GL driver, which keeps S3TC.
    const char* const overrides[] = {""};
#else
    const char* const overrides[] = {"", "-GL_EXT_texture_compression_s3tc -GL_ARB_texture_compression_bptc"};
#endif
    for (const char* extensions : overrides) {
        SCOPED_TRACE(extensions);
        env_.set("MESA_EXTENSION_OVERRIDE", *extensions != 0 ? std::optional<std::string>(extensions) : std::nullopt);
        const auto result = run({"--texture-pack", "--netplay-deterministic", "--netplay-exit-after-ticks", "20"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(printsInOrder(result.output, {"[PC TexPack] 1 folder(s), 2 base names indexed\n",
                                                  "[PC TexPack] " + stems[1] + ": unreadable base image\n",
                                                  "[PC Port] Game exited normally.\n"}))
            << result.output;
        EXPECT_EQ(result.output.find("[PC TexPack] " + stems[0] + ":"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("CPU decode") != std::string::npos, *extensions != 0) << result.output;
    }
    env_.set("MESA_EXTENSION_OVERRIDE", std::nullopt);
}

// The first start in a fresh save folder links the ubershader and stores its binary; the second
// loads it from there; a damaged file is a miss that is linked and written again.
TEST_F(ProgramStartTest, TheUbershaderComesFromTheBinaryCacheOnTheSecondStart) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_SHADER_CACHE", std::nullopt);
    env_.set("MESA_SHADER_CACHE_DISABLE", std::nullopt);
    const std::string save = path("save");
    ASSERT_TRUE(platform::createDirectories(save));
    env_.set("AMBREL_SAVE_DIR", save);
    const std::vector<std::string> args = {"--netplay-deterministic", "--netplay-exit-after-ticks", "2"};
    const std::string linked = "[PC Port] TEV evaluator shaders compiled and linked OK\n";
    const std::string fromCache = "[PC Port] Ubershader loaded from binary cache\n";

    const auto first = run(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    if (first.output.find("[PC Port] Shader binary cache unavailable") != std::string::npos) {
        AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "this driver keeps no program binaries";
    }
    EXPECT_NE(first.output.find("[PC Port] Shader binary cache: " + save + "/shader_cache ("), std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find(linked), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find(fromCache), std::string::npos) << first.output;
    std::vector<std::string> files;
    for (const std::string& name : platform::listDirectory(save + "/shader_cache")) {
        files.push_back(save + "/shader_cache/" + name);
    }
    ASSERT_FALSE(files.empty());

    const auto second = run(args);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find(fromCache + linked), std::string::npos) << second.output;

    for (const std::string& file : files) ASSERT_TRUE(platform::writeFile(file, "APB1junk", 8));
    const auto third = run(args);
    EXPECT_EQ(third.exitCode, 0) << third.output;
    EXPECT_NE(third.output.find(linked), std::string::npos) << third.output;
    EXPECT_EQ(third.output.find(fromCache), std::string::npos) << third.output;
    bool rewritten = false;
    for (const std::string& file : files) {
        const std::string bytes = platform::readTextFile(file).value_or("");
        rewritten = rewritten || (bytes.size() > 12 && bytes.compare(0, 4, "APB1") == 0);
    }
    EXPECT_TRUE(rewritten);
}

#ifndef _WIN32
// Mesa keeps program binaries in its own shader cache; without that cache it offers no format.
TEST_F(ProgramStartTest, WithoutTheDriversShaderCacheTheBinaryCacheIsUnavailable) {
    writeAssets();
    env_.set("BUDLET_SHADER_CACHE", std::nullopt);
    env_.set("MESA_SHADER_CACHE_DISABLE", "true");
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", "2"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("[PC Port] Shader binary cache unavailable (0 binary formats)\n"), std::string::npos)
        << result.output;
}
#endif

TEST_F(ProgramStartTest, WindowThatCannotBeMadeEndsWithOne) {
    writeAssets();
    env_.set("SDL_VIDEODRIVER", "nosuch");
    const auto result = run({});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("[PC Port Fatal Error] Could not initialize window/OpenGL!\n"), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Initializing game system"), std::string::npos) << result.output;
}

// The folder the test tooling's program writes for the boot profile holds everything the
// start-up opens: the game runs its deterministic ticks on it and opens nothing outside the
// profile's table.
TEST_F(ProgramStartTest, BootAssetsOfTheToolRunTheDeterministicTicks) {
    runAssetsTool("boot");
    SKIP_WITHOUT_WINDOW();
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kTicks)});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(printsInOrder(result.output,
                              {"[PC Port] Starting System::run main loop...\n", "[PC Port] Game exited normally.\n"}));
    // The frames reach the window through the end-of-frame pass, whose unbuilt steps are listed.
    EXPECT_EQ(result.output.find("   BGXGraphics::hooks.present: "), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("   overlay::FrameHooks.drawSettingsPanel: empty"), std::string::npos);
    EXPECT_EQ(result.output.find("   overlay::FrameHooks.drawMissionOverlay: empty"), std::string::npos);
    EXPECT_EQ(result.output.find("   overlay::FrameHooks.idleCounts: empty"), std::string::npos);
    // The captain menus list the installed characters.
    EXPECT_EQ(result.output.find("   menu::MenuHooks.scanCharacters: "), std::string::npos);
    // The menus and the HUD draw the art pictures.
    EXPECT_EQ(result.output.find("   ui::artTexture: "), std::string::npos);

    std::set<std::string> boot;
    for (const RequiredAsset* asset : assetsOf(AssetProfile::Boot)) boot.insert(asset->path);
    const std::string opened = "Opened file ";
    int count = 0;
    for (std::size_t at = result.output.find(opened); at != std::string::npos;
         at = result.output.find(opened, at + opened.size())) {
        const std::size_t start = at + opened.size();
        const std::string name = result.output.substr(start, result.output.find_first_of(" \n", start) - start);
        EXPECT_EQ(boot.count(name), 1u) << name << " is opened but not in the boot profile";
        ++count;
    }
    EXPECT_GT(count, 0) << result.output;
}

// The maker's logo runs its two and a half seconds, then the titles build their menus and the
// press-start screen from the title profile alone.
TEST_F(ProgramStartTest, TitleAssetsOfTheToolReachTheTitleScreenOnce) {
    constexpr int kTitleTicks = 400;  // the logo's 2.5 s at the logo's 120 updates per second, and a margin
    runAssetsTool("title");
    SKIP_WITHOUT_WINDOW();
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kTitleTicks)});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string reached = "[PC Port] Title screen reached\n";
    const std::size_t first = result.output.find(reached);
    ASSERT_NE(first, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(reached, first + reached.size()), std::string::npos) << "printed twice";
    EXPECT_TRUE(printsInOrder(result.output, {reached, "[PC Port] Game exited normally.\n"}));

    expectOpenedWithin(result.output, AssetProfile::Title);
}

// Left alone, a run passes the logo and rests at the title: every profile, the smallest included,
// holds what that run opens, so it ends normally and leaves no crash report.
TEST_F(ProgramStartTest, EveryProfileRestsAtTheTitleWithoutACrashReport) {
    constexpr int kPastTheLogo = 500;  // the logo's 300 ticks, the title's build and over a second of it
    SKIP_WITHOUT_WINDOW();
    for (AssetProfile profile : {AssetProfile::Boot, AssetProfile::Title, AssetProfile::Day, AssetProfile::Boss}) {
        SCOPED_TRACE(assetProfileName(profile));
        platform::removeTree(path("assets"));
        platform::removeFile(path("budlet_crash.log"));
        runAssetsTool(assetProfileName(profile));
        const auto result =
            run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kPastTheLogo)});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output.find("[PANIC]"), std::string::npos) << result.output;
        EXPECT_TRUE(
            printsInOrder(result.output, {"[PC Port] Title screen reached\n", "[PC Port] Game exited normally.\n"}));
        EXPECT_FALSE(platform::fileExists(path("budlet_crash.log")));
        expectOpenedWithin(result.output, profile);
    }
}

// Two seconds into the title the press-start prompt blinks in its colour where its layout puts it
// (centred below the middle): over one blink at least one dumped frame shows it brightly.
TEST_F(ProgramStartTest, TheTitleShowsItsPressStartPromptAfterTwoSeconds) {
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_RENDER_SCALE", std::nullopt);
    constexpr int kTitleAtTwoSeconds = 480;  // the logo's 300 ticks, the title's build and two seconds
    constexpr std::size_t kDumpEvery = 15;   // the program dumps every fifteenth frame
    constexpr std::size_t kFramesOfOneBlink = 60 / kDumpEvery;  // one second of the title's frames
    constexpr int kPromptPixels = 500;  // "PRESS START" at half its brightness or more covers some 1500
    runAssetsTool("title");
    ASSERT_TRUE(platform::createDirectories(path("frames")));
    env_.set("BUDLET_FRAME_DUMP", path("frames"));
    const auto result =
        run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kTitleAtTwoSeconds)});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_TRUE(printsInOrder(result.output, {"[PC Port] Title screen reached\n"}));
    const std::vector<std::string> names = dumpedFrameNames(path("frames"));
    ASSERT_GE(names.size(), kFramesOfOneBlink);
    int brightest = 0;
    RgbaImage shown;
    for (std::size_t i = names.size() - kFramesOfOneBlink; i < names.size(); ++i) {
        const RgbaImage frame = dumpedFrame(path("frames"), names[i]);
        ASSERT_FALSE(frame.empty()) << names[i];
        const int prompt = yellowPixels(frame, 0.25f, 0.6f, 0.75f, 0.8f);
        if (prompt >= brightest) brightest = prompt, shown = frame;
    }
    keepScreenshot(shown, "press_start.png");
    EXPECT_GE(brightest, kPromptPixels) << "no prompt drawn";
    EXPECT_EQ(yellowPixels(shown, 0.0f, 0.0f, 1.0f, 0.6f), 0) << "drawn away from its place";
}

// A direct co-op start over the day profile reaches the main game on the profile's stage, prints the
// stage's route and generator lines, opens only files of the profile and hashes the same state
// tick for tick on a second run.
TEST_F(ProgramStartTest, DayAssetsOfTheToolRunTheMainGameTheSameWayTwice) {
    constexpr int kDayTicks = 150;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    const std::string ticks = std::to_string(kDayTicks);
    std::string logs[2];
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const std::string log = pass == 0 ? "first.log" : "second.log";
        const auto result = run(
            {"--coop-direct", "--netplay-deterministic", "--state-hash-log", log, "--netplay-exit-after-ticks", ticks});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(printsInOrder(
            result.output, {"[PC Port] entering the main game on stages/practice.ini (course 0, day 1)\n",
                            "[NETPLAY] coop_active=1 navis=2\n", "[PC Route] group 0: id='main' points=3\n",
                            "[PC Generator] default: read 55 generators, 55 fully recognised\n",
                            "[PC Generator] daily: read 10 generators, 10 fully recognised\n",
                            "[PC Generator] init: read 6 generators, 6 fully recognised\n",
                            "[PC Generator] plant: read 1 generators, 1 fully recognised\n",
                            // Every kind births through its manager: the two containers, three buried Budlets, the
                            // enemies, the boss, the bridge, the hinder rock, the gate and the sluice (the second
                            // captain finds no free captain in two-player play; the others are not creatures).
                            "[PC Generator] default: initialised 55 recognised generators, spawned 50 creatures\n",
                            "[PC Generator] daily: initialised 10 recognised generators, spawned ",
                            "[PC Generator] init: initialised 6 recognised generators, spawned 6 creatures\n",
                            "[PC Generator] plant: initialised 1 recognised generators, spawned 1 creatures\n",
                            "[PC Port] Game exited normally.\n"}));
        EXPECT_EQ(result.output.find("- MISSING, its owner exists"), std::string::npos) << result.output;
        std::set<std::string> day;
        for (const RequiredAsset* asset : assetsOf(AssetProfile::Day)) day.insert(asset->path);
        const std::string opened = "Opened file ";
        for (std::size_t at = result.output.find(opened); at != std::string::npos;
             at = result.output.find(opened, at + opened.size())) {
            const std::size_t start = at + opened.size();
            const std::string name = result.output.substr(start, result.output.find_first_of(" \n", start) - start);
            EXPECT_EQ(day.count(name), 1u) << name << " is opened but not in the day profile";
        }
        // Every enemy kind the day places, and those they bring, loads its model and animations.
        for (const std::string kind :
             {"frog",   "iwagen",   "iwagon",   "ruzidi",   "swallow", "qurione", "palm",  "collec",
              "kinoko", "shell",    "napkid",   "hollec",   "pearl",   "rocpe",   "tank",  "mar",
              "beatle", "kabekuiA", "kabekuiB", "kabekuiC", "tamago",  "dororo",  "hibaA", "miurin",
              "otama",  "namazu",   "chappb",   "swallob",  "frow"}) {
            for (const std::string& file : {"tekis/" + kind + "/" + kind + ".mod", "tekikeys/" + kind + ".key"})
                EXPECT_NE(result.output.find(opened + "dataDir/" + file + "\n"), std::string::npos) << file;
        }
        logs[pass] = fileText(path(log));
    }
    const auto hashLines = lines(logs[0]);
    ASSERT_EQ(hashLines.size(), static_cast<std::size_t>(kDayTicks)) << logs[0];
    EXPECT_NE(hashLines.front().substr(hashLines.front().find(' ')),
              hashLines.back().substr(hashLines.back().find(' ')))
        << "the clock moves the world hash";
    // The born Budlets and objects are in their components (an empty walk leaves the hash's start).
    std::istringstream last(hashLines.back());
    std::vector<std::string> fields{std::istream_iterator<std::string>(last), std::istream_iterator<std::string>()};
    ASSERT_EQ(fields.size(), 9u) << hashLines.back();
    const std::string emptyWalk = "cbf29ce484222325";
    EXPECT_NE(fields[3], emptyWalk) << "Budlet";
    EXPECT_NE(fields[5], emptyWalk) << "items, pellets and bosses";
    // The Budlets' states, motions and bodies move their component while the day runs.
    std::set<std::string> budletHashes;
    for (const std::string& line : hashLines) {
        std::istringstream in(line);
        std::vector<std::string> f{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
        if (f.size() == 9u && f[3] != emptyWalk) budletHashes.insert(f[3]);
    }
    EXPECT_GT(budletHashes.size(), 1u) << "the Budlet component moves";
    // The enemies' strategies change their states while the day runs.
    std::set<std::string> enemyHashes;
    for (const std::string& line : hashLines) {
        std::istringstream in(line);
        std::vector<std::string> f{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
        if (f.size() == 9u) enemyHashes.insert(f[4]);
    }
    EXPECT_GT(enemyHashes.size(), 1u) << "the enemy component moves";
    EXPECT_EQ(logs[1], logs[0]);
}

TEST_F(ProgramStartTest, BootAssetsOfTheToolWithoutAWindowEndWithOne) {
    runAssetsTool("boot");
    env_.set("SDL_VIDEODRIVER", "nosuch");
    const auto result = run({});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("[PC Port Fatal Error] Could not initialize window/OpenGL!\n"), std::string::npos)
        << result.output;
}

TEST_F(ProgramStartTest, AssetsToolRefusesWhatItCannotWrite) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {{{}, 2}, {{"boot"}, 2}, {{"morning", "assets"}, 2}, {{"boot", "assets", "more"}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        const platform::ProcessResult result = runPrintingProgram(assetsTool(), c.args, options);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_NE(result.output.find("boot, title, day, boss or hd"), std::string::npos) << result.output;
    }
    EXPECT_FALSE(platform::directoryExists(path("assets")));
}

TEST_F(ProgramStartTest, MissingGameDataIsNamedWithTheAssetsFolder) {
    const std::string assets = platform::absolutePath("assets");
    struct Case {
        const char* name;
        bool makeFolder;
        std::string missing;
    };
    const Case cases[] = {
        {"no assets folder", false, assets},
        {"no console font", true, platform::joinPath(assets, "dataDir/consFont.bti")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.makeFolder) {
            ASSERT_TRUE(platform::createDirectories(assets));
        }
        const auto result = run({});
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find("[PC Port Fatal Error]"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(c.missing), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("ambrel-launcher"), std::string::npos) << result.output;
        // Stopped before anything was opened or started: no window, no crash report.
        EXPECT_EQ(result.output.find("Initializing SDL2 window"), std::string::npos) << result.output;
        EXPECT_FALSE(platform::fileExists("budlet_crash.log"));
    }
}

// A file that is there but does not read (cut short, or its header mangled) is named as damaged,
// not as missing: the log has just said that it opened.
TEST_F(ProgramStartTest, DamagedGameFilesAreNamedAsDamaged) {
    const Bytes truncated(20, 0x11);  // shorter than a texture header
    const Bytes mangled = btiFile(BtiHeader{kUnknownTextureFormat, 8, 4});
    struct Case {
        const char* file;
        const Bytes* bytes;
    };
    const Case cases[] = {
        {"consFont.bti", &truncated},
        {"consFont.bti", &mangled},
        {"screen/eng_tex/ws08_160.bti", &truncated},
        {"screen/eng_tex/dot_32.bti", &mangled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.bytes == &truncated ? " truncated" : " mangled"));
        platform::removeTree("assets");
        writeAssets();
        SKIP_WITHOUT_WINDOW();
        const std::string file = "assets/dataDir/" + std::string(c.file);
        ASSERT_TRUE(platform::createDirectories(file.substr(0, file.find_last_of('/'))));
        ASSERT_TRUE(platform::writeFile(file, c.bytes->data(), c.bytes->size()));
        const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", "2"});
        EXPECT_NE(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("Damaged file: dataDir/" + std::string(c.file)), std::string::npos)
            << result.output;
        EXPECT_EQ(result.output.find("Missing file"), std::string::npos) << result.output;
    }
}

#if !defined(_WIN32)
// A device that takes no bytes stands for a full disk: the run says so once and goes on to its end.
TEST_F(ProgramStartTest, RecordingsThatCannotBeWrittenAreReportedOnce) {
    writeAssets();
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kTicks),
                             "--input-record", "/dev/full", "--state-hash-log", "/dev/full"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string report = "[netplay] cannot write /dev/full: it stops here, the run goes on\n";
    const auto first = result.output.find(report);
    ASSERT_NE(first, std::string::npos) << result.output;
    const auto second = result.output.find(report, first + 1);
    ASSERT_NE(second, std::string::npos) << result.output;  // once for each of the two files
    EXPECT_EQ(result.output.find(report, second + 1), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("[PC Port] Game exited normally."), std::string::npos) << result.output;
}
#endif

TEST_F(ProgramStartTest, QuickLoadIsRefusedWithSix) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    struct Case {
        const char* name;
        std::optional<std::string> quickSave;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"without Quick Save",
         std::nullopt,
         {"[quicksave] --quick-load needs the Quick Save setting (or BUDLET_QUICKSAVE=1)\n"}},
        {"with BUDLET_QUICKSAVE=1",
         "1",
         {"[netplay-det] deterministic fixed-step mode ON (quick save recording)\n",
          "[quicksave] Quick Save on: every day is recorded; save with Quick Save (F6), load with Quick Load (F7); "
          "files in ",
          "[quicksave] --quick-load x refused: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env_.set("BUDLET_QUICKSAVE", c.quickSave);
        const auto result = run({"--quick-load", "x"});
        EXPECT_EQ(result.exitCode, 6) << result.output;
        EXPECT_TRUE(printsInOrder(result.output, c.expected));
        EXPECT_EQ(result.output.find("Initializing game system"), std::string::npos) << result.output;
    }
}

// Over the day profile: a quick save taken at a tick of the day (the test knob presses Quick Save)
// and loaded at the next start reaches the saved state hash, its saved view reaches the screen, and
// from there every tick's hashes are those of the run that was never interrupted.
TEST_F(ProgramStartTest, AQuickSaveLoadedAgainGoesOnAsTheUninterruptedDay) { savedAndLoadedAt(100, 160); }

// The same after the day's first delivery (the main engine to the ship, a pellet to its goal, their
// cut scenes): the replay, which draws no world graphics, still takes every draw of the simulation
// stream the played day took.
TEST_F(ProgramStartTest, AQuickSaveAfterTheFirstDeliveryLoadsAgainAsTheUninterruptedDay) { savedAndLoadedAt(300, 360); }

void ProgramStartTest::savedAndLoadedAt(int saveTick, int runTicks) {
    const std::string savedTicks = std::to_string(saveTick);
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    quickSaveAt(saveTick);
    const std::string ticks = std::to_string(runTicks);
    const auto played = run({"--coop-direct", "--netplay-deterministic", "--state-hash-log", "played.log",
                             "--netplay-exit-after-ticks", ticks});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::string saved = "[quicksave] saved ";
    const std::size_t at = played.output.find(saved);
    ASSERT_NE(at, std::string::npos) << played.output;
    const std::string line = played.output.substr(at, played.output.find('\n', at) - at);
    EXPECT_NE(line.find(", tick " + savedTicks + " of the day (tick "), std::string::npos) << line;
    const std::size_t tickAt = line.find("(tick ") + 6;
    const int savedTick = std::stoi(line.substr(tickAt));
    const std::string hash = line.substr(line.find("hash ") + 5, 16);

    env_.set("BUDLET_NETPLAY_TEST_KNOBS", std::nullopt);
    env_.set("BUDLET_NETPLAY_TEST_QUICKSAVE_TICK", std::nullopt);
    const auto loaded = run({"--quick-load", path("save/quicksave/0.qsv"), "--netplay-deterministic",
                             "--state-hash-log", "loaded.log", "--netplay-exit-after-ticks", ticks});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
    EXPECT_TRUE(printsInOrder(
        loaded.output, {"[quicksave] --quick-load ", ": day 1 stage 0 slot 0, " + savedTicks + " ticks, hash " + hash,
                        "[quicksave] replaying " + savedTicks + " ticks of day 1", "[NETPLAY] coop_active=1 navis=2\n",
                        " hash " + hash + " matched; replay ", "[quicksave] the restored view is presented from tick ",
                        "[PC Port] Game exited normally.\n"}));
    EXPECT_EQ(loaded.output.find("(the view could not be restored)"), std::string::npos) << loaded.output;
    // The hash lines after the saved tick, in both runs.
    const auto after = [savedTick](const std::string& log) {
        std::vector<std::string> kept;
        for (const std::string& entry : lines(log)) {
            if (std::stoi(entry) > savedTick) kept.push_back(entry);
        }
        return kept;
    };
    const auto uninterrupted = after(fileText(path("played.log")));
    EXPECT_EQ(uninterrupted.size(), static_cast<std::size_t>(runTicks - savedTick));
    EXPECT_EQ(after(fileText(path("loaded.log"))), uninterrupted);
}

// Over the day profile, in one run: a quick save in the day, then the player presses Quick Load (the
// key opens the settings menu on its row and asks) and again (the row loads) in the same day. The
// load leaves the day, walks back into it, replays it to the saved tick and matches its hash; the
// state-hash log then holds the saved tick's line a second time, the same.
TEST_F(ProgramStartTest, QuickLoadPressedTwiceInTheDayGoesBackToTheQuickSave) {
    constexpr int kSaveTick = 100, kLoadTick = 130, kRunTicks = 700;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    quickSaveAt(kSaveTick);
    env_.set("BUDLET_NETPLAY_TEST_QUICKLOAD_TICK", std::to_string(kLoadTick));
    const auto result = run({"--coop-direct", "--netplay-deterministic", "--state-hash-log", "hashes.log",
                             "--netplay-exit-after-ticks", std::to_string(kRunTicks)});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string saved = "[quicksave] saved ";
    const std::size_t at = result.output.find(saved);
    ASSERT_NE(at, std::string::npos) << result.output;
    const std::string line = result.output.substr(at, result.output.find('\n', at) - at);
    const std::string savedTick = line.substr(line.find("(tick ") + 6);
    const std::string tick = savedTick.substr(0, savedTick.find(')'));
    const std::string hash = line.substr(line.find("hash ") + 5, 16);
    EXPECT_TRUE(printsInOrder(result.output,
                              {saved, "[quicksave] loading ", ": day 1 stage 0, 100 ticks; leaving the running day\n",
                               "[quicksave] replaying 100 ticks of day 1", "[quicksave] loaded ",
                               ": tick 100 of day 1 (tick " + tick + ") hash " + hash + " matched; "}));
    std::vector<std::string> savedLines;
    for (const std::string& entry : lines(fileText(path("hashes.log")))) {
        if (entry.rfind(tick + " ", 0) == 0) savedLines.push_back(entry);
    }
    ASSERT_EQ(savedLines.size(), 2u) << fileText(path("hashes.log"));
    EXPECT_EQ(savedLines[1], savedLines[0]);
}

// A settings or day save killed mid-write left its temporary; the next start removes it, and the
// saved files themselves stay.
TEST_F(ProgramStartTest, LeftoverTemporariesOfKilledSavesAreGoneAfterTheNextStart) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    env_.set("AMBREL_SAVE_DIR", path("save"));
    const std::string days = "save/card0/days/slot0/";
    ASSERT_TRUE(platform::createDirectories(path(days)));
    const std::vector<std::string> leftovers = {"budlet_settings.conf.tmp-999999999-0",
                                                days + "day02.bin.tmp-999999999-7"};
    for (const std::string& name : leftovers) ASSERT_TRUE(platform::writeFile(path(name), "part", 4));
    ASSERT_TRUE(platform::writeFile(path(days + "day01.bin"), "kept", 4));
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const std::string& name : leftovers) EXPECT_FALSE(platform::fileExists(path(name))) << name;
    EXPECT_TRUE(platform::fileExists(path(days + "day01.bin")));
}

TEST_F(ProgramStartTest, RecordedInputReplaysToTheSameStateHashes) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    const std::string ticks = std::to_string(kRecordedTicks);
    const auto recorded = run({"--netplay-deterministic", "--input-record", "r.gxni", "--state-hash-log", "a.log",
                               "--netplay-exit-after-ticks", ticks});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string first = fileText(path("a.log"));
    const auto hashLines = lines(first);
    ASSERT_EQ(hashLines.size(), static_cast<std::size_t>(kRecordedTicks)) << first;
    EXPECT_EQ(hashLines.front().substr(0, 2), "1 ");
    EXPECT_EQ(hashLines.back().substr(0, ticks.size() + 1), ticks + " ");

    const auto replayed = run({"--netplay-deterministic", "--input-replay", "r.gxni", "--state-hash-log", "b.log",
                               "--netplay-exit-after-ticks", ticks});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(fileText(path("b.log")), first);
}

TEST_F(ProgramStartTest, ReplayWithABadHeaderEndsWithThree) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    const std::string notARecording = "NOTAGXNIFILE-0123456789";
    ASSERT_TRUE(platform::writeFile(path("bad.gxni"), notARecording.data(), notARecording.size()));
    const auto result = run({"--netplay-deterministic", "--input-replay", "bad.gxni", "--netplay-exit-after-ticks",
                             std::to_string(kRecordedTicks)});
    EXPECT_EQ(result.exitCode, 3) << result.output;
    EXPECT_NE(result.output.find("[netplay] input replay: bad header in bad.gxni"), std::string::npos) << result.output;
}

// The statistics line names the graphics layer's TEV program count and whether the specialised
// path is in use; a paced run lasts long enough (about 3 s) for the first line.
TEST_F(ProgramStartTest, StatisticsLineShowsTheUbershaderPath) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_TEV_SPECIALIZE", "0");
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", "180"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::size_t line = result.output.find("[PC Port] FPS: ");
    ASSERT_NE(line, std::string::npos) << result.output;
    const std::string text = result.output.substr(line, result.output.find('\n', line) - line);
    EXPECT_NE(text.find(", TEV programs: 0 (ubershader), matrices: "), std::string::npos) << text;
}

TEST_F(ProgramStartTest, AudioSelfTestNeedsTheSoundData) {
    auto skipped = run({"--audio-self-test"});
    EXPECT_EQ(skipped.exitCode, 77) << skipped.output;
    EXPECT_NE(skipped.output.find("[vaudio-test] SKIP: extracted assets/dataDir/SndData is required\n"),
              std::string::npos)
        << skipped.output;

    // An empty sound data folder: the boot sequences are missing, which fails the test.
    ASSERT_TRUE(platform::createDirectories(path("assets/dataDir/SndData")));
    const auto failed = run({"--audio-self-test"});
    EXPECT_GE(failed.exitCode, 1) << failed.output;
    EXPECT_NE(failed.output.find("[vaudio-test] FAIL: "), std::string::npos) << failed.output;
    EXPECT_EQ(failed.output.find("Initializing SDL2 window"), std::string::npos) << failed.output;
}

TEST_F(ProgramStartTest, AudioSelfTestPassesOnTheSyntheticSoundData) {
    ASSERT_TRUE(ambrel::test::writeSoundStartupFiles(dir()));
    const auto passed = run({"--audio-self-test"});
    EXPECT_EQ(passed.exitCode, 0) << passed.output;
    EXPECT_NE(passed.output.find("[vaudio-test] failures=0\n"), std::string::npos) << passed.output;

    // Without a device the sound plays silently: one message, and sound time still runs.
    env_.set("BUDLET_AUDIO_TEST_NO_DEVICE", "1");
    const auto silent = run({"--audio-self-test"});
    EXPECT_EQ(silent.exitCode, 0) << silent.output;
    const std::string line = "[vaudio] no audio device yet; playing silently and retrying\n";
    const std::size_t first = silent.output.find(line);
    ASSERT_NE(first, std::string::npos) << silent.output;
    EXPECT_EQ(silent.output.find(line, first + 1), std::string::npos) << silent.output;
}

// A deterministic run lists, before its main loop, every seam still empty with the subsystem that
// fills it, and counts those its owner's default fills: every seam is filled, also with Quick Save
// on (its load walk has seams of its own).
TEST_F(ProgramStartTest, DeterministicRunPrintsTheWiringCheck) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    for (const char* quickSave : {"0", "1"}) {
        SCOPED_TRACE(quickSave);
        env_.set("BUDLET_QUICKSAVE", quickSave);
        const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", "2"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(printsInOrder(
            result.output,
            {"[PC Port] Starting game application...\n", "[PC Wiring] 0 of ", " seams empty\n", "[PC Wiring] ",
             " filled by their owner's default\n", "[PC Port] Starting System::run main loop...\n"}))
            << result.output;
        for (const std::string& line : lines(result.output)) {
            EXPECT_NE(line.rfind("[PC Wiring]   ", 0), 0u) << line;
        }
    }
}

// B, X and START held on pad 0 for 30 frames: every playing sequence is stopped on the main thread,
// and then the program ends normally, long before its tick limit.
TEST_F(ProgramStartTest, TheResetCombinationStopsTheSequencesBeforeTheProgramEnds) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
    env_.set("BUDLET_NETPLAY_TEST_RESET_TICK", "30");
    const auto result =
        run({"--netplay-deterministic", "--netplay-exit-after-ticks", "3000", "--state-hash-log", "hashes.log"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(printsInOrder(
        result.output, {"[vaudio] reset: stopped ", " playing sequences\n", "[PC Port] Game exited normally.\n"}))
        << result.output;
    EXPECT_LT(lines(fileText(path("hashes.log"))).size(), 300u) << "the reset ends the run early";
}

// With tick statistics on, the statistics line of a deterministic run is followed by the tick
// report with its rows of the graphics layer, which each frame's statistics fill.
TEST_F(ProgramStartTest, DeterministicStatisticsLineHasTheGraphicsRows) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_TICK_STATS", "1");
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", "180"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::size_t line = result.output.find("[PC Port] FPS: ");
    ASSERT_NE(line, std::string::npos) << result.output;
    const std::string report = result.output.substr(line);
    EXPECT_EQ(report.find("[PC tick] no samples yet"), std::string::npos) << report;
    ASSERT_NE(report.find("[PC tick] last "), std::string::npos) << report;
    for (const char* row : {"  gl:uniforms ", "  gl:vbo ", "  gl:draw ", "  gl:dl parse+xform ", "gl:statekey ",
                            "gl:program ", "gl:texbind ", "  gl:mesh draws/frame ", "  gl:draws/frame ",
                            "  gl:verts/draw ", "  gl:prims/frame ", "  gl:longest run ", "  gx:wild verts/frame "}) {
        const std::size_t at = report.find(row);
        ASSERT_NE(at, std::string::npos) << row << "\n" << report;
        const std::string text = report.substr(at, report.find('\n', at) - at);
        EXPECT_NE(text.find(" mean "), std::string::npos) << text;
        EXPECT_NE(text.find(" worst "), std::string::npos) << text;
    }
}

// The co-op direct start over the day profile: the logo is skipped, the title starts the story, the
// game set-up reads the stage list, the card select starts a new run and the main game is entered
// on the first listed stage; every file it opens is in the day profile.
TEST_F(ProgramStartTest, CoopDirectStartEntersTheMainGameOnTheFirstStage) {
    constexpr int kStoryTicks = 400;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    const auto result =
        run({"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kStoryTicks)});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The main game is built and runs: the day's captains, routes and generators, then its frames.
    EXPECT_TRUE(printsInOrder(
        result.output,
        {"[PC Port] Title screen reached\n", "Opened file dataDir/stages/stages.ini",
         "[coop] direct start: the card select starts a new run\n",
         "[PC Port] entering the main game on stages/practice.ini (course 0, day 1)\n",
         "[NETPLAY] coop_active=1 navis=2\n", "[PC Route] group 0: id='main' points=3\n",
         "[PC Generator] default: initialised 55 recognised generators", "[PC Port] Game exited normally.\n"}))
        << result.output;
    EXPECT_EQ(result.output.find("NewBudlGameSection is not built yet"), std::string::npos);

    expectOpenedWithin(result.output, AssetProfile::Day);
}

// Outside the tutorial (BUDLET_UNLOCK_ALL) the profile's short day runs to 19.0: the day-over state
// starts, the sunset cinematic plays and the captain walks the sunset (A ends it in its last 15
// seconds), the night cinematic plays and the account screen shows the day's report and result; A
// answers its save question, the save goes into the fresh card's first file and the day over leaves
// the main game for the map select; the run ends normally and opens only the profile's files.
TEST_F(ProgramStartTest, TheNightEffectsDrawWhenTheirSettingsAreOn) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    // The settings live in the game's folder; the halo is in the day's files.
    const std::string settings = "eternalNight = 1\nfireflies = 1\n";
    ASSERT_TRUE(platform::writeFile(path("budlet_settings.conf"), settings.data(), settings.size()));
    const auto day = run({"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks", "400"});
    ASSERT_EQ(day.exitCode, 0) << day.output;
    EXPECT_TRUE(printsInOrder(day.output, {"[PC Settings] Loaded budlet_settings.conf",
                                           "[PC Port] entering the main game on stages/practice.ini"}));
    EXPECT_EQ(day.output.find("[eternal-night]"), std::string::npos) << day.output;
    // Without the halo the effects say so once and the day goes on.
    ASSERT_TRUE(platform::removeFile(path("assets/dataDir/effects/halowhit.txe")));
    const auto dark = run({"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks", "400"});
    ASSERT_EQ(dark.exitCode, 0) << dark.output;
    const std::string line = "[eternal-night] no se pudo cargar effects/halowhit.txe\n";
    const std::size_t first = dark.output.find(line);
    EXPECT_NE(first, std::string::npos) << dark.output;
    EXPECT_EQ(dark.output.find(line, first + 1), std::string::npos) << "reported once";
}

// A day of the carry stage runs to its end: the clock, the sunset scene and walk, the night, the
// account and the save of the new day, whose ship parts keep their states.
TEST_F(ProgramStartTest, TheDayRunsToItsEndAndLeavesTheMainGame) {
    constexpr int kRecordedTicks = 1300;
    // With the sunset walk, which A ends in its last 15 seconds, and the first encounters of a day
    // outside the tutorial (the container scene at the first step, the first ship part).
    constexpr int kDayOverTicks = 2900;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    // On the carry stage the free Budlets carry the main engine to the ship by themselves.
    ASSERT_NO_FATAL_FAILURE(useStage(kCarryStageScene));
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("BUDLET_UNLOCK_ALL", "1");
    const std::string save = path("save");
    ASSERT_TRUE(platform::createDirectories(save));
    env_.set("AMBREL_SAVE_DIR", save);
    const std::string daySave = platform::joinPath(save, "card0/days/slot0/day02.bin");
    // The day's message windows wait for A: a first run records the pads, and the day is replayed
    // with A pressed every tenth tick once the main game runs.
    const auto recorded = run({"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks",
                               std::to_string(kRecordedTicks), "--input-record", "day.gxni"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    EXPECT_FALSE(platform::pathExists(daySave));  // nothing answered, nothing saved
    std::string bytes = fileText(path("day.gxni"));
    ASSERT_NO_FATAL_FAILURE(pressAUpToTheDaysEnd(bytes, 300, kDayOverTicks));
    ASSERT_TRUE(platform::writeFile(path("day_a.gxni"), bytes.data(), bytes.size()));
    const auto result = run({"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks",
                             std::to_string(kDayOverTicks), "--input-replay", "day_a.gxni"});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(printsInOrder(
        result.output,
        {"[PC Port] entering the main game on stages/carry.ini (course 0, day 1)\n", "[PC Port] day 1 is over at 19.0",
         "System: Opened file dataDir/cinemas/demo28.cin\n", "[PC Port] the sunset walk begins\n",
         "[PC Port] the sunset walk is over\n", "System: Opened file dataDir/cinemas/demo36.cin\n",
         "System: Opened file dataDir/screen/eng_blo/account2.blo\n",
         "System: Opened file dataDir/screen/eng_blo/re_a_00.blo\n",
         "[PC Port] leaving the main game for one-player section 6\n", "[PC Port] Game exited normally.\n"}))
        << result.output;
    // The day's save wrote the slot's copy and, behind it, the slot's image of the new day.
    EXPECT_TRUE(platform::pathExists(daySave));
    // Its player section keeps a state for each of the stage's six ship parts: the main engine,
    // carried to the ship in this day, is collected (it has no place on the ship's model).
    const std::string image = fileText(daySave);
    const std::size_t player = image.find("ufop");
    ASSERT_NE(player, std::string::npos);
    constexpr std::size_t kPartsAt = 4 + 1 + 32 + 38 + 2 * 30;  // tag, ship level, demo and result flags, day entries
    const std::string parts("\0\0\0\6\2\0\0\0\0\0", 10);        // the big-endian count, then a state byte per part
    ASSERT_GE(image.size(), player + kPartsAt + parts.size());
    EXPECT_EQ(image.substr(player + kPartsAt, parts.size()), parts);
    expectOpenedWithin(result.output, AssetProfile::Day);
}

// The carry script's day to its end on the carry stage: the Budlets bring the numbered pellets into
// the red Onion, and at the sunset the party goes home; the day-end card save records what the
// red Onion holds (the save's container section, nine big-endian counts by colour and stage).
TEST_F(ProgramStartTest, TheCarryDaysOnionCountsGoIntoTheDayEndSave) {
    constexpr int kDayOverTicks = 3000;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    ASSERT_NO_FATAL_FAILURE(useStage(kCarryStageScene));
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("BUDLET_UNLOCK_ALL", "1");
    env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
    env_.set("BUDLET_NETPLAY_TEST_DELIVERIES", "1");
    const std::string save = path("save");
    ASSERT_TRUE(platform::createDirectories(save));
    env_.set("AMBREL_SAVE_DIR", save);
    const PadScript* script = padScriptNamed("carry");
    ASSERT_NE(script, nullptr);
    const std::vector<std::uint8_t> recording = padRecording(*script);
    std::string bytes(recording.begin(), recording.end());
    // A only once the script is over (during it A throws).
    constexpr std::size_t kFirstPress = 1240;
    ASSERT_NO_FATAL_FAILURE(pressAUpToTheDaysEnd(bytes, kFirstPress, kDayOverTicks));
    ASSERT_TRUE(platform::writeFile(path("carry_day.gxni"), bytes.data(), bytes.size()));
    const auto result = run({"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks",
                             std::to_string(kDayOverTicks), "--input-replay", "carry_day.gxni"});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(printsInOrder(result.output, {"[netplay-test] pellet py05 into the Onion of colour 1 at tick ",
                                              "[PC Port] the sunset walk begins\n", "[PC Port] leaving the main game"}))
        << result.output;
    const std::string image = fileText(platform::joinPath(save, "card0/days/slot0/day02.bin"));
    const std::size_t container = image.find("cont");
    ASSERT_NE(container, std::string::npos);
    ASSERT_GE(image.size(), container + 4 + 9 * 4);
    const auto count = [&](int colour, int stage) {
        const std::size_t at = container + 4 + std::size_t(colour * 3 + stage) * 4;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(image[at + std::size_t(k)]);
        return v;
    };
    const std::uint32_t red = count(1, 0) + count(1, 1) + count(1, 2);
    EXPECT_GT(red, 0u) << "the red Onion's Budlets are in the save";
}

// Screenshots of the real program: the title menu after Start, and a day with its HUD. Each is
// kept in the build folder; the checks look for drawn pixels where the menu, the HUD and the map lie.
TEST_F(ProgramStartTest, ScreenshotsShowTheTitleMenuAndTheDaysHud) {
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_RENDER_SCALE", std::nullopt);
    runAssetsTool("day");
    constexpr int kTitleTicks = 700, kFirstStart = 330, kStartTicks = 6;
    constexpr unsigned kButtonStart = 0x1000;
    const auto recorded = run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kTitleTicks),
                               "--input-record", "title.gxni"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    std::string bytes = fileText(path("title.gxni"));
    ASSERT_GT(bytes.size(), 10u);
    const std::size_t frameSize = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    constexpr std::size_t kReplayHeader = 10;
    for (std::size_t tick = kFirstStart; tick < kFirstStart + kStartTicks; ++tick) {
        ASSERT_LE(kReplayHeader + (tick + 1) * frameSize, bytes.size());
        bytes[kReplayHeader + tick * frameSize + 1] |= static_cast<char>(kButtonStart >> 8);
    }
    ASSERT_TRUE(platform::writeFile(path("start.gxni"), bytes.data(), bytes.size()));
    ASSERT_TRUE(platform::createDirectories(path("title-frames")));
    env_.set("BUDLET_FRAME_DUMP", path("title-frames"));
    const auto title = run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kTitleTicks),
                            "--input-replay", "start.gxni"});
    ASSERT_EQ(title.exitCode, 0) << title.output;
    const RgbaImage menu = lastDumpedFrame(path("title-frames"));
    ASSERT_FALSE(menu.empty()) << "no frame dumped";
    keepScreenshot(menu, "title_menu.png");
    // The menu's rows stand at the left, one under the other.
    EXPECT_GT(drawnPixels(menu, 0.0f, 0.1f, 0.25f, 0.4f), 200) << "no menu drawn";
    // Each of the top menu's five entries is one line of text in a band of its own: no row wraps
    // onto the next or is drawn over it.
    const std::vector<std::pair<int, int>> rows = drawnBands(menu, 0.0f, 1.0f);
    std::string bandLines;
    for (const auto& [first, last] : rows) bandLines += " " + std::to_string(first) + "-" + std::to_string(last);
    EXPECT_EQ(rows.size(), 5u) << "rows run into each other: lines" << bandLines;
    for (const auto& [first, last] : rows) EXPECT_LE(last - first + 1, menu.height / 16) << "a row of several lines";
    // The menu opens at its first entry, which alone takes the selected colour.
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const float top = float(rows[row].first) / float(menu.height);
        const float bottom = float(rows[row].second + 1) / float(menu.height);
        const int yellow = yellowPixels(menu, 0.0f, top, 1.0f, bottom);
        if (row == 0) {
            EXPECT_GT(yellow, 100) << "the selected row is not set apart";
        } else {
            EXPECT_EQ(yellow, 0) << "row " << row << " drawn as selected";
        }
    }

    constexpr int kDayTicks = 500;
    ASSERT_TRUE(platform::createDirectories(path("day-frames")));
    env_.set("BUDLET_FRAME_DUMP", path("day-frames"));
    const auto day =
        run({"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kDayTicks)});
    ASSERT_EQ(day.exitCode, 0) << day.output;
    ASSERT_TRUE(printsInOrder(day.output, {"[PC Port] entering the main game on stages/practice.ini"}));
    // The kit's models follow the vertex layout their meshes name, and the day finds every file.
    for (const char* fault : {"[PC GX] DESYNC", "Malformed vertex stream", "FAILED to open"})
        EXPECT_EQ(day.output.find(fault), std::string::npos) << fault << "\n" << day.output;
    const RgbaImage hud = lastDumpedFrame(path("day-frames"));
    ASSERT_FALSE(hud.empty()) << "no frame dumped";
    keepScreenshot(hud, "day_hud.png");
    // The HUD's gauges along the top of the screen, and the stage's ground below the captain.
    EXPECT_GT(drawnPixels(hud, 0.0f, 0.0f, 1.0f, 0.25f), 1000) << "no HUD drawn";
    EXPECT_GT(drawnPixels(hud, 0.4f, 0.75f, 0.6f, 1.0f), 5000) << "no map drawn";
}

// Keys tapped quicker than a frame, pressed and released between two polls as a person does at a
// low frame rate: Enter leaves the press-start screen and each tap of Down moves the title menu's
// cursor one row: after three taps the fourth row alone is selected.
TEST_F(ProgramStartTest, QuickKeyTapsMoveTheTitleMenu) {
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_RENDER_SCALE", std::nullopt);
    runAssetsTool("day");
    constexpr int kTitleTicks = 700;
    env_.set("BUDLET_KEY_TAPS", "330:Return,480:Down,540:Down,600:Down,bad:Down");
    ASSERT_TRUE(platform::createDirectories(path("frames")));
    env_.set("BUDLET_FRAME_DUMP", path("frames"));
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kTitleTicks)});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("[PC Port] BUDLET_KEY_TAPS: ignored \"bad:Down\" (frame:key expected)\n"),
              std::string::npos)
        << result.output;
    const RgbaImage menu = lastDumpedFrame(path("frames"));
    ASSERT_FALSE(menu.empty()) << "no frame dumped";
    const std::vector<std::pair<int, int>> rows = drawnBands(menu, 0.0f, 1.0f);
    ASSERT_EQ(rows.size(), 5u) << "not the title menu";
    std::vector<int> selected;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const float top = float(rows[row].first) / float(menu.height);
        const float bottom = float(rows[row].second + 1) / float(menu.height);
        if (yellowPixels(menu, 0.0f, top, 1.0f, bottom) > 100) selected.push_back(int(row));
    }
    EXPECT_EQ(selected, std::vector<int>{3}) << "the cursor did not follow the three taps";
}

// The `follow` script's day as a person sees it, at the reduced render scale: the captain walks
// away from where he stood when the opening was over, and his party, each in the colour of its
// kind, walks with him. Frames of the last half second before and in the walk are looked at: which
// ticks a loaded machine dumps varies, and in one frame a Budlet may stand in front of the captain.
TEST_F(ProgramStartTest, FollowFramesShowTheCaptainWithHisPartyBesideHim) {
    constexpr int kWalkFrom = 366, kTicks = 490;  // the first leg of the walk ends near tick 486
    constexpr int kLooked = 30;                   // the ticks before each end whose frames are looked at
    constexpr int kFigurePixels = 15;             // a Budlet's figure is some 25 pixels at this scale
    constexpr float kNear = 0.25f;                // of the frame's width and height
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    const auto tickOf = [](const std::string& name) { return std::stoi(name.substr(name.find('_') + 1)); };
    // The same day played to the walk's start and on: its last frames before and in the walk.
    ASSERT_NO_FATAL_FAILURE(playScriptWithFrames("follow", kWalkFrom));
    int startPixels = 0;
    std::string seen;
    for (const std::string& name : dumpedFrameNames(path("frames"))) {
        if (tickOf(name) < kWalkFrom - kLooked) continue;
        const RgbaImage frame = dumpedFrame(path("frames"), name);
        const ColourPlace start = colourPlace(frame, DayColour::Captain);
        seen += " " + name + ": captain " + std::to_string(start.pixels) + ";";
        if (start.pixels > startPixels) {
            startPixels = start.pixels;
            keepScreenshot(frame, "follow-start.png");
        }
    }
    ASSERT_GE(startPixels, kFigurePixels) << "no captain drawn before the walk:" << seen;
    ASSERT_NO_FATAL_FAILURE(playScriptWithFrames("follow", kTicks));
    bool found = false;
    seen.clear();
    for (const std::string& name : dumpedFrameNames(path("frames"))) {
        if (tickOf(name) < kTicks - kLooked) continue;
        const RgbaImage frame = dumpedFrame(path("frames"), name);
        const ColourPlace captain = colourPlace(frame, DayColour::Captain);
        const ColourPlace party = colourPlace(frame, DayColour::Budl);
        seen += " " + name + ": captain " + std::to_string(captain.pixels) + " at (" + std::to_string(captain.x) +
                ", " + std::to_string(captain.y) + "), party " + std::to_string(party.pixels) + " at (" +
                std::to_string(party.x) + ", " + std::to_string(party.y) + ");";
        if (captain.pixels >= kFigurePixels && party.pixels >= kFigurePixels && std::abs(captain.x - party.x) < kNear &&
            std::abs(captain.y - party.y) < kNear) {
            keepScreenshot(frame, "follow.png");
            found = true;
            break;
        }
    }
    EXPECT_TRUE(found) << "no frame shows the captain with his party beside him:" << seen;
}

// The `throw` script's day at the reduced render scale: after the first throw the captain steps
// aside with his party, so the thrown Budlet's colour lies away from him while his party stands
// beside him. Frames of a half second of that wait are looked at, as a Budlet may be hidden behind
// another figure in one.
TEST_F(ProgramStartTest, ThrowFramesShowABudletAwayFromTheParty) {
    constexpr int kTicks = 450, kFirstLooked = 405;  // the captain has stepped aside by then
    constexpr int kFigurePixels = 15;                // a Budlet's figure is some 25 pixels at this scale
    constexpr float kBeside = 0.2f, kAway = 0.25f;   // of the frame's width and height, from the captain
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    ASSERT_NO_FATAL_FAILURE(playScriptWithFrames("throw", kTicks));
    std::string seen;
    bool found = false;
    for (const std::string& name : dumpedFrameNames(path("frames"))) {
        if (std::stoi(name.substr(name.find('_') + 1)) < kFirstLooked) continue;
        const RgbaImage frame = dumpedFrame(path("frames"), name);
        const ColourPlace captain = colourPlace(frame, DayColour::Captain);
        const BudlsAround budls = budlsAround(frame, captain, kBeside, kAway);
        seen += " " + name + ": captain " + std::to_string(captain.pixels) + ", beside " +
                std::to_string(budls.beside) + ", away " + std::to_string(budls.away) + ";";
        if (captain.pixels >= kFigurePixels && budls.beside >= kFigurePixels && budls.away >= kFigurePixels) {
            keepScreenshot(frame, "throw.png");
            found = true;
            break;
        }
    }
    EXPECT_TRUE(found) << "no frame shows a thrown Budlet away from the party:" << seen;
}

// The `carry` script on the carry stage at the reduced render scale: while the free Budlets take
// up the pellets their colour lies away from the red Onion's, and once they have carried them home
// none is left away from the Onion (at most a few stray pixels), which still stands on the screen.
TEST_F(ProgramStartTest, CarryFramesShowThePelletsGoingIntoTheOnion) {
    constexpr int kTicks = 720;         // the last pellet goes in near tick 640
    constexpr int kFigurePixels = 15;   // a Budlet's figure is some 25 pixels at this scale
    constexpr int kPelletPixels = 100;  // the day's five pellets lie together by the start
    constexpr float kBeside = 0.15f;    // of the frame's width and height, from the Onion
    // A pellet is some 60 pixels here; a few pink pixels at the edge of a passing figure are not one.
    constexpr int kStrayPixels = 10;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    ASSERT_NO_FATAL_FAILURE(useStage(kCarryStageScene));
    ASSERT_NO_FATAL_FAILURE(playScriptWithFrames("carry", kTicks));
    std::string seen;
    // The most seen away, not the first frame's: the first frame that shows the Onion may be one of
    // the day's fade-in, where the pellets are not yet lit, depending on which frames were dumped.
    int mostAway = -1, lastAway = -1;
    RgbaImage carried;
    for (const std::string& name : dumpedFrameNames(path("frames"))) {
        RgbaImage frame = dumpedFrame(path("frames"), name);
        const ColourPlace onion = colourPlace(frame, DayColour::RedOnion);
        if (onion.pixels < kFigurePixels) continue;
        const int away = budlsAround(frame, onion, kBeside, kBeside, DayColour::Pellet).away;
        seen += " " + name + ": Onion " + std::to_string(onion.pixels) + ", pellets away " + std::to_string(away) + ";";
        if (away > mostAway) {
            mostAway = away;
            carried = std::move(frame);
        }
        lastAway = away;
    }
    if (!carried.empty()) keepScreenshot(carried, "carry.png");
    EXPECT_GE(mostAway, kPelletPixels) << "no pellet seen away from the Onion:" << seen;
    EXPECT_LT(lastAway, kStrayPixels) << "pellets are left away from the Onion:" << seen;
}

// The `attack` script on the frog stage at the reduced render scale: the frog's colour is on the
// screen while the Budlets fight it, and in the run's last second, after it has died and its corpse
// has been carried into the Onion, none is left. The stage's party is fixed (red Budlets, the red
// Onion beyond the frog, nothing else in the captain's reach), so the fight and the carry do not
// hang on the day's crowd: the frog dies near tick 170 (300 at the latest) and goes in between
// ticks 500 and 650 whatever the draws.
TEST_F(ProgramStartTest, AttackFramesLoseTheEnemysColourAfterItDies) {
    constexpr int kTicks = 900;
    constexpr std::size_t kLastSecond = 4;  // dumps: one every fifteenth of sixty frames a second
    constexpr int kFigurePixels = 25;       // the frog's figure is some 100 pixels at this scale
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    ASSERT_NO_FATAL_FAILURE(useStage(kFrogStageScene));
    ASSERT_NO_FATAL_FAILURE(playScriptWithFrames("attack", kTicks));
    const std::vector<std::string> names = dumpedFrameNames(path("frames"));
    ASSERT_GT(names.size(), kLastSecond);
    std::string seen;
    int fought = 0, left = 0;
    RgbaImage fight;
    for (std::size_t i = 0; i < names.size(); ++i) {
        RgbaImage frame = dumpedFrame(path("frames"), names[i]);
        const int pixels = colourPlace(frame, DayColour::Enemy).pixels;
        seen += " " + names[i] + ": " + std::to_string(pixels) + ";";
        if (i + kLastSecond >= names.size()) {
            left = std::max(left, pixels);
        } else if (pixels > fought) {
            fought = pixels;
            fight = std::move(frame);
        }
    }
    if (!fight.empty()) keepScreenshot(fight, "attack.png");
    EXPECT_GE(fought, kFigurePixels) << "no enemy drawn:" << seen;
    EXPECT_EQ(left, 0) << "the enemy's colour is still on the screen:" << seen;
}

// The day's frames at the reduced render scale hold no white blocks: the effects' particles are
// small translucent marks in pale colours, the HUD's and the Onion window's counters show digits
// and the HUD's icons figures. On the practice stage `attack` brings up the HUD, the fight's
// effects and, from about tick 420, the Onion's window with its counters.
TEST_F(ProgramStartTest, DayFramesShowNoWhiteBlocks) {
    constexpr int kTicks = 900;
    constexpr int kBlock = 3;        // pixels square: a digit's stroke is narrower at this scale
    constexpr int kNearWhite = 230;  // every channel at least this
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    ASSERT_NO_FATAL_FAILURE(playScriptWithFrames("attack", kTicks));
    const auto white = [](const RgbaImage& frame, int x, int y) {
        const std::uint8_t* p = &frame.pixels[(std::size_t(y) * frame.width + x) * 4];
        return p[0] >= kNearWhite && p[1] >= kNearWhite && p[2] >= kNearWhite;
    };
    std::string seen;
    int worst = 0;
    RgbaImage worstFrame;
    for (const std::string& name : dumpedFrameNames(path("frames"))) {
        RgbaImage frame = dumpedFrame(path("frames"), name);
        int blocks = 0;
        for (int y = 0; y + kBlock <= frame.height; y += kBlock) {
            for (int x = 0; x + kBlock <= frame.width; x += kBlock) {
                bool all = true;
                for (int i = 0; i < kBlock * kBlock && all; ++i) all = white(frame, x + i % kBlock, y + i / kBlock);
                blocks += all ? 1 : 0;
            }
        }
        if (blocks > 0) seen += " " + name + ": " + std::to_string(blocks) + ";";
        if (blocks > worst) {
            worst = blocks;
            worstFrame = std::move(frame);
        }
    }
    if (!worstFrame.empty()) keepScreenshot(worstFrame, "white-blocks.png");
    EXPECT_EQ(worst, 0) << "white blocks drawn:" << seen;
}

// The day in 16:9 frames (853 x 480 at full scale) at the reduced render scale: a screen that widens
// itself for the simulation pass must not leave the presentation pass's field in its mode, drawn
// in the left 640 of the 853 columns with the rest black. In `attack` the captain goes down near
// tick 735 and the day's message screen comes up over the field; in `day-pause` the pause menu
// opens near tick 470 over the standing field. The field's ground reaches the right edge in the
// last frames of either run.
TEST_F(ProgramStartTest, WideFramesKeepTheFieldToTheRightEdgeUnderTheDaysScreens) {
    constexpr float kRightStrip = 0.85f;    // of the frame's width: the columns right of 725 of 853
    constexpr float kGroundShare = 0.9f;    // of the strip's pixels that the ground covers
    constexpr std::size_t kLastSecond = 4;  // dumps: one every fifteenth of sixty frames a second
    const struct {
        const char* script;
        int ticks;
    } cases[] = {{"attack", 850}, {"day-pause", 530}};
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    const std::string settings = "aspectRatioMode = 3\n";  // 16:9 whatever the window of the driver
    ASSERT_TRUE(platform::writeFile(path("budlet_settings.conf"), settings.data(), settings.size()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(platform::removeTree(path("frames")));  // the previous case's dumps
        ASSERT_NO_FATAL_FAILURE(playScriptWithFrames(c.script, c.ticks));
        const std::vector<std::string> names = dumpedFrameNames(path("frames"));
        ASSERT_GT(names.size(), kLastSecond);
        for (std::size_t i = names.size() - kLastSecond; i < names.size(); ++i) {
            const RgbaImage frame = dumpedFrame(path("frames"), names[i]);
            ASSERT_GT(frame.width * 9, frame.height * 15) << names[i] << " is not a wide frame";
            const int strip = (frame.width - int(kRightStrip * frame.width)) * frame.height;
            const int drawn = drawnPixels(frame, kRightStrip, 0.0f, 1.0f, 1.0f);
            EXPECT_GE(drawn, int(kGroundShare * strip)) << names[i] << ": the right edge is black";
            if (i + 1 == names.size()) keepScreenshot(frame, std::string("wide_") + c.script + ".png");
        }
    }
}

// A mission map from the command line is opened and checked before its day: a missing, empty or
// broken document is reported with its name and the run leaves instead of playing the arena.
TEST_F(ProgramStartTest, MissionMapThatCannotBeReadIsReportedByName) {
    runAssetsTool("day");  // the mission boot sets up the main game's archives first
    SKIP_WITHOUT_WINDOW();
    ASSERT_TRUE(platform::writeFile(path("empty.json"), "", 0));
    ASSERT_TRUE(platform::writeFile(path("broken.json"), "{ broken", 8));
    // A name outside every ANSI code page reaches the file calls whole (Windows).
    ASSERT_TRUE(platform::writeFile(path("\u043a\u0430\u0440\u0442\u0430.json"), "{ broken", 8));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {{"missing.json", "no se encuentra missing.json"},
                 {"empty.json", "not valid JSON text: empty.json"},
                 {"broken.json", "not valid JSON text: broken.json"},
                 {"\u043a\u0430\u0440\u0442\u0430.json", "not valid JSON text: \u043a\u0430\u0440\u0442\u0430.json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto result =
            run({"--netplay-deterministic", "--netplay-exit-after-ticks", "600", "--mission-map", c.file});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(printsInOrder(
            result.output, {std::string("[mission] ") + c.file + ": " + c.reason + "\n",
                            std::string("[mission] --mission-map: el mapa no se puede jugar: ") + c.reason + "\n"}));
        EXPECT_EQ(result.output.find("vsarena"), std::string::npos) << result.output;
    }
}

// A versus map given to --mission-map is refused, and the title the game goes back to says why on
// the screen, not only in the log: the notice's title colour stands in the top-left corner.
TEST_F(ProgramStartTest, AVersusMapGivenAsAMissionShowsWhyOnTheTitle) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    ASSERT_TRUE(platform::createDirectories(path("frames")));
    env_.set("BUDLET_FRAME_DUMP", path("frames"));
    env_.set("BUDLET_RENDER_SCALE", std::nullopt);  // the notice's text at its full size
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", "600", "--mission-map",
                             "assets/maps/vs-arena/map.json"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_NE(result.output.find("[mission] --mission-map: el mapa no se puede jugar: "), std::string::npos)
        << result.output;
    constexpr std::uint8_t kNoticeTitle[3] = {255, 229, 120};
    constexpr int kTitlePixels = 100;  // "--mission-map" in the console font at 480 high
    int most = 0;
    std::string shown;
    for (const std::string& name : dumpedFrameNames(path("frames"))) {
        const RgbaImage frame = dumpedFrame(path("frames"), name);
        const int found = pixelsNear(frame, kNoticeTitle, 0.0f, 0.0f, 0.5f, 0.2f);
        if (found > most) most = found, shown = name;
    }
    EXPECT_GE(most, kTitlePixels);
    if (!shown.empty()) keepScreenshot(dumpedFrame(path("frames"), shown), "mission_map_refused.png");
}

// A mission map from the command line starts its first day with its day count (in Spanish, the
// missions' own language), is won by its trigger and keeps neither a saved day nor records; a map
// that cannot be found starts none.
TEST_F(ProgramStartTest, AMissionMapFromTheCommandLineStartsItsFirstDayWithoutASavedFile) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("AMBREL_LANGUAGE", "es");
    ambrel::MapDoc doc = ambrel::test::customMissionMapDoc();
    ambrel::MapTrigger win;  // won two seconds into the day
    win.conditions.resize(1);
    win.conditions[0].type = "time";
    win.conditions[0].count = 2;
    win.actions.resize(1);
    win.actions[0].type = "win";
    doc.story.triggers = {win};
    const std::string trial = ambrel::writeMapJson(doc);
    ASSERT_TRUE(platform::writeFile(path("trial.json"), trial.data(), trial.size()));
    const auto played =
        run({"--netplay-deterministic", "--netplay-exit-after-ticks", "600", "--mission-map", "trial.json"});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_TRUE(printsInOrder(
        played.output, {"[mission] trial.json: día 1 de 1\n", "[PC Port] entering the main game on stages/vsarena.ini",
                        "[mission] día 1: cumplida\n"}))
        << played.output;
    EXPECT_FALSE(platform::directoryExists(path("user/saves"))) << "a path's mission keeps no day and no records";

    const auto missing =
        run({"--netplay-deterministic", "--netplay-exit-after-ticks", "600", "--mission-map", "nosuch.json"});
    EXPECT_EQ(missing.exitCode, 0) << missing.output;
    const std::string line = "[mission] nosuch.json: no se encuentra nosuch.json\n";
    EXPECT_NE(missing.output.find(line), std::string::npos) << missing.output;
    EXPECT_EQ(missing.output.find(line), missing.output.rfind(line)) << "read once";
    EXPECT_EQ(missing.output.find(": día "), std::string::npos) << "no day starts";
    EXPECT_EQ(missing.output.find("entering the main game"), std::string::npos) << missing.output;
}

// A mission map's bridge and push rock are made at the day's start: a trigger two seconds in
// finishes the rock, and the rock at its goal wins the day.
TEST_F(ProgramStartTest, AMissionMapsBridgeAndPushRockAreMadeAtTheDaysStart) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("AMBREL_LANGUAGE", "es");
    ambrel::MapDoc doc = ambrel::test::customMissionMapDoc();
    ambrel::MapConstruction bridge;
    bridge.x = -200;
    ambrel::MapConstruction rock;
    rock.kind = "push_rock";
    rock.z = -200;
    doc.objects = {bridge, rock};
    ambrel::MapTrigger push;  // the rock pushed home two seconds into the day
    push.conditions.resize(1);
    push.conditions[0].type = "time";
    push.conditions[0].count = 2;
    push.actions.resize(1);
    push.actions[0].type = "break";
    push.actions[0].index = 1;
    ambrel::MapTrigger win;  // won once the rock is at its goal
    win.conditions.resize(1);
    win.conditions[0].type = "object";
    win.conditions[0].index = 1;
    win.actions.resize(1);
    win.actions[0].type = "win";
    doc.story.triggers = {push, win};
    const std::string trial = ambrel::writeMapJson(doc);
    ASSERT_TRUE(platform::writeFile(path("trial.json"), trial.data(), trial.size()));
    const auto played =
        run({"--netplay-deterministic", "--netplay-exit-after-ticks", "600", "--mission-map", "trial.json"});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_TRUE(printsInOrder(
        played.output, {"System: Opened file dataDir/objects/hinderrock/cube10.mod", "[mission] día 1: cumplida\n"}))
        << played.output;
}

// A mission chosen in the custom maps menu by the replayed pad (in Spanish, the missions' own
// language): its first day starts, its trigger wins it with its records kept, and its result
// goes back to the title.
TEST_F(ProgramStartTest, AMissionChosenInTheCustomMapsMenuIsPlayedAndRecorded) {
    SKIP_WITHOUT_WINDOW();
    env_.set("AMBREL_LANGUAGE", "es");
    platform::ProcessResult played;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("mission-menu", nullptr, played));
    EXPECT_TRUE(printsInOrder(
        played.output, {"[mission] trial: día 1 de 1\n", "[PC Port] entering the main game on stages/vsarena.ini",
                        "[mission] día 1: cumplida\n", "[PC Port] leaving the main game for one-player section 11\n"}))
        << played.output;
    const std::string records = platform::readTextFile(path("user/saves/maps/trial/solo-records.txt")).value_or("");
    EXPECT_EQ(records.rfind("wins=1\nmedal=-1\n", 0), 0u) << records;
    EXPECT_NE(records.find("\nbudlet=10\n"), std::string::npos) << "the map's ten red Budlet by its Onion: " << records;
    EXPECT_TRUE(records.ends_with("days=1\n")) << records;
}

// A campaign chosen in the custom maps menu by the replayed pad (in Spanish): a new game in its
// first slot, its start zone from the zone map; the Onion found there and the day that ends go
// into the slot, and the result goes back to the title.
TEST_F(ProgramStartTest, ACampaignChosenInTheCustomMapsMenuPlaysItsStartZone) {
    SKIP_WITHOUT_WINDOW();
    env_.set("AMBREL_LANGUAGE", "es");
    platform::ProcessResult played;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("campaign-menu", nullptr, played));
    EXPECT_TRUE(printsInOrder(
        played.output,
        {"[campaign] tales, ranura 1: día 1, 0 piezas\n",
         "[mission] user/campaigns/tales/zones/meadow/map.json: día 1 de 1 (zona de campaña)\n",
         "[PC Port] entering the main game on stages/vsarena.ini", "[campaign] fin del día 1 en meadow: 0 piezas, ",
         "[PC Port] leaving the main game for one-player section 11\n"}))
        << played.output;
    EXPECT_EQ(played.output.find("no se puede guardar"), std::string::npos) << played.output;
    const std::string folder = path("user/saves/campaigns/tales");
    EXPECT_FALSE(platform::fileExists(platform::joinPath(folder, "slot2.txt")));
    // Windows writes the slot's lines with "\r\n".
    std::string slot = platform::readTextFile(platform::joinPath(folder, "slot1.txt")).value_or("");
    std::erase(slot, '\r');
    std::vector<std::string> found = lines(slot);
    const auto line = [&](const std::string& key) {
        for (const std::string& l : found) {
            if (l.rfind(key + "=", 0) == 0) return l.substr(key.size() + 1);
        }
        return std::string("(none)");
    };
    EXPECT_EQ(line("players"), "1") << slot;
    EXPECT_EQ(line("day"), "2") << slot;
    EXPECT_EQ(line("zone"), "meadow") << slot;
    EXPECT_EQ(line("onions"), "0 1 1") << "the red one it starts with, the yellow one found: " << slot;
    EXPECT_TRUE(line("budlet").ends_with(" 1")) << "the yellow Onion's first sprout: " << slot;
    EXPECT_EQ(line("started"), "1") << slot;
    EXPECT_EQ(line("parts"), "") << slot;
    EXPECT_EQ(line("ending"), "-1") << slot;
    // The zones in the order of their ids: the closed cave untouched, meadow visited with its day.
    EXPECT_EQ(line("z.cave"), "0 0 0 -1 0000000000000000") << slot;
    EXPECT_EQ(line("z.meadow").rfind("1 1 0 -1 ", 0), 0u) << slot;
    EXPECT_NE(line("r.meadow").find("found=0 0 1"), std::string::npos) << slot;
    EXPECT_LT(slot.find("z.cave="), slot.find("z.meadow=")) << slot;
}

// The captain grid a one-player mission leads to, on the HD models: the replayed pad reaches it,
// its previews' shapes load once in the grid's order (the captains', the blue Budlet's as the base
// of the shared animations, then each Budlet colour's and the Sporelet's), it is drawn, and no day
// starts while it stays open.
TEST_F(ProgramStartTest, TheCaptainGridLoadsAndDrawsItsPreviews) {
    SKIP_WITHOUT_WINDOW();
    ASSERT_TRUE(platform::createDirectories(path("frames")));
    env_.set("BUDLET_FRAME_DUMP", path("frames"));
    platform::ProcessResult shown;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("captain-grid", nullptr, shown));
    std::vector<std::string> opened;
    for (const char* shape : {"nv3", "blu", "red", "yel", "blu", "kin"})
        opened.push_back(std::string("[PC Port] DVDOpen(\"dataDir/budls/") + shape + "Model.mod\")");
    EXPECT_TRUE(printsInOrder(shown.output, opened)) << shown.output;
    EXPECT_EQ(shown.output.find("entering the main game"), std::string::npos) << shown.output;
    // The captains', Duffo's, the three Budlet colours' and the leaf's HD models, each read once.
    for (const int kind : {0, 2, 3, 4, 5, 6}) {
        const std::string loaded = "[HD Models] loaded " + hdModelPath(kind) + ": 1 parts, ";
        const std::size_t at = shown.output.find(loaded);
        EXPECT_NE(at, std::string::npos) << loaded << shown.output;
        EXPECT_EQ(shown.output.find(loaded, at + 1), std::string::npos) << "loaded twice: " << loaded;
    }
    EXPECT_EQ(shown.output.find("[HD Models] disabled"), std::string::npos) << shown.output;
    const RgbaImage frame = lastDumpedFrame(path("frames"));
    ASSERT_FALSE(frame.empty()) << "no frame dumped";
    keepScreenshot(frame, "captain_grid.png");
    // The previews stand in the grid's dim light: a colour is told by its channels' shares alone.
    const auto count = [&frame](auto isColour) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
            n += isColour(int(frame.pixels[i]), int(frame.pixels[i + 1]), int(frame.pixels[i + 2])) ? 1 : 0;
        return n;
    };
    constexpr int kPreviewPixels = 20;  // each preview is some 10 x 12 pixels of the dumped frame
    const int hd = count([](int r, int g, int b) {
        return g >= 40 && inShare(r, g, 0.3f, 0.7f) && inShare(b, g, 0.45f, 0.85f);  // the mint HD models
    });
    EXPECT_GT(hd, 4 * kPreviewPixels) << "the captains' and the Budlets' HD previews";
    const int sporelet = count([](int r, int g, int b) {
        return b >= 20 && g < 8 && inShare(r, b, 0.35f, 0.65f);  // the Sporelet's purple tint
    });
    EXPECT_GT(sporelet, kPreviewPixels / 2) << "the Sporelet's preview";
}

// The map maker's test run of a campaign: the zone named on the command line is played with the
// state text's slot (in Spanish, the campaigns' own language) and no slot is ever written; a folder
// without campaign.json is refused.
TEST_F(ProgramStartTest, ACampaignTestRunPlaysItsZoneWithoutWritingASlot) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("AMBREL_LANGUAGE", "es");
    ambrel::Campaign campaign;
    ambrel::CampaignZone a, b;
    a.id = "a";
    b.id = "b";
    b.unlock.all = {ambrel::CampaignUnlockCondition{"zone", 1, "a", -1}};  // closed, but a test run plays it
    campaign.zones = {a, b};
    campaign.startZone = "a";
    ambrel::MapDoc zone = ambrel::test::customMissionMapDoc();
    zone.story.objective = "parts";
    zone.story.parts = {ambrel::StoryPart{"uf01", 0, 0}};
    ambrel::MapDoc other = zone;
    other.story.parts = {ambrel::StoryPart{"uf02", 5, 0}, ambrel::StoryPart{"uf03", 9, 0}};
    ambrel::MapTrigger sunset;  // the day ends two seconds in
    sunset.conditions.resize(1);
    sunset.conditions[0].type = "time";
    sunset.conditions[0].count = 2;
    sunset.actions.resize(1);
    sunset.actions[0].type = "endday";
    other.story.triggers = {sunset};
    ASSERT_TRUE(ambrel::test::writeCampaignFolder(path("tales"), campaign, {zone, other}));
    const auto played = run({"--netplay-deterministic", "--netplay-exit-after-ticks", "600", "--campaign", "tales",
                             "--zone", "b", "--campaign-state", "day=3;budlet=1 2 3;onions=1 1 0;parts=2"});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    // The campaign's day 3 ends with the two parts the state text gave.
    EXPECT_TRUE(printsInOrder(played.output, {"[mission] tales/zones/b/map.json: día 1 de 1 (zona de campaña)\n",
                                              "[PC Port] entering the main game on stages/vsarena.ini",
                                              "[campaign] fin del día 3 en b: 2 piezas, "}))
        << played.output;
    EXPECT_EQ(played.output.find("no se puede jugar"), std::string::npos) << played.output;
    EXPECT_FALSE(platform::directoryExists(path("user/saves"))) << "a test run saves nothing";

    ASSERT_TRUE(platform::createDirectories(path("plain")));
    for (const char* language : {"es", "en"}) {  // the campaign's line stays Spanish in either interface
        SCOPED_TRACE(language);
        env_.set("AMBREL_LANGUAGE", language);
        const auto refused =
            run({"--netplay-deterministic", "--netplay-exit-after-ticks", "400", "--campaign", "plain"});
        EXPECT_EQ(refused.exitCode, 0) << refused.output;
        EXPECT_NE(refused.output.find("[campaign] --campaign: no se puede jugar: no hay campaign.json en plain\n"),
                  std::string::npos)
            << refused.output;
        EXPECT_EQ(refused.output.find("entering the main game"), std::string::npos) << refused.output;
    }
}

// Without a sound device the missing device is reported once, and the host's sound library
// (which SDL tries first) adds nothing of its own however often the device is tried again.
TEST_F(ProgramStartTest, AMissingSoundDeviceIsReportedOnce) {
    runAssetsTool("title");
    SKIP_WITHOUT_WINDOW();
    env_.set("SDL_AUDIODRIVER", std::nullopt);  // the host's own drivers, not the dummy
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", "240"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    if (result.output.find("[vaudio] DazuDI DSP") != std::string::npos) {
        GTEST_SKIP() << "this machine has a sound device";
    }
    const std::string missing = "[vaudio] no audio device yet; playing silently and retrying\n";
    EXPECT_NE(result.output.find(missing), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(missing), result.output.rfind(missing));
    EXPECT_EQ(result.output.find("ALSA lib"), std::string::npos) << result.output;
}

// The tool's stage command makes an assets folder's stage list name only the scenario stage the
// checks play a script on (as `useStage` writes it), and leaves the list of a script without one.
TEST_F(ProgramStartTest, ThePadsCommandNamesEachScriptsOwnStage) {
    platform::ProcessOptions options;
    options.workingDirectory = dir();
    options.captureOutput = true;
    const std::string list = path("assets/dataDir/stages/stages.ini");
    ASSERT_TRUE(platform::createDirectories(path("assets/dataDir/stages")));
    struct Case {
        const char* script;
        const char* scene;  // null: the list is left as it was
    };
    for (const Case c : {Case{"carry", kCarryStageScene}, Case{"attack", kFightStageScene},
                         Case{"whistle", kWhistleStageScene}, Case{"idle", nullptr}}) {
        ASSERT_TRUE(platform::writeFile(list, "before", 6));
        const auto written = runPrintingProgram(assetsTool(), {"pads", "--stage", c.script, "assets"}, options);
        ASSERT_EQ(written.exitCode, 0) << written.output;
        const std::string expected =
            c.scene != nullptr ? stageListText({StageListEntry{true, "Scenario", c.scene, 0, 0, {}}}) : "before";
        EXPECT_EQ(fileText(list), expected) << c.script;
    }
    EXPECT_EQ(runPrintingProgram(assetsTool(), {"pads", "--stage", "no-such-script", "assets"}, options).exitCode, 2);
}

// The tool lists every pad script with its profile and arguments, and refuses an unknown one.
TEST_F(ProgramStartTest, ThePadsCommandListsEveryScript) {
    platform::ProcessOptions options;
    options.workingDirectory = dir();
    options.captureOutput = true;
    const auto listed = runPrintingProgram(assetsTool(), {"pads", "--list"}, options);
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    const std::vector<std::string> rows = lines(withoutCarriageReturns(listed.output));
    ASSERT_EQ(rows.size(), padScripts().size()) << listed.output;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string expected = std::string(padScripts()[i].name) + " " + padScripts()[i].profile;
        for (const char* arg : padScripts()[i].args) expected += std::string(" ") + arg;
        EXPECT_EQ(rows[i], expected);
    }
    EXPECT_EQ(runPrintingProgram(assetsTool(), {"pads", "no-such-script", "x.rec"}, options).exitCode, 2);
}

// Every scripted pad recording, written by the tool's pads command, replays on the profile it is
// made for with its arguments and ends normally.
class PadScriptReplay : public ProgramStartTest, public testing::WithParamInterface<std::string> {};

TEST_P(PadScriptReplay, ReplaysOnItsProfileAndEndsNormally) {
    const PadScript* script = padScriptNamed(GetParam());
    ASSERT_NE(script, nullptr);
    runAssetsTool(script->profile);
    SKIP_WITHOUT_WINDOW();
    if (isEuropeanProfile(script->profile)) program_ = europeanProgram();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    const std::string save = path("save");
    ASSERT_TRUE(platform::createDirectories(save));
    env_.set("AMBREL_SAVE_DIR", save);
    ASSERT_NO_FATAL_FAILURE(writeScriptSave(*script));
    platform::ProcessOptions options;
    options.workingDirectory = dir();
    options.captureOutput = true;
    const std::string recording = GetParam() + ".rec";
    const auto made = runPrintingProgram(assetsTool(), {"pads", GetParam(), recording}, options);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    std::vector<std::string> args(script->args.begin(), script->args.end());
    for (const char* extra : {"--netplay-deterministic", "--input-replay"}) args.push_back(extra);
    args.push_back(recording);
    args.push_back("--netplay-exit-after-ticks");
    args.push_back(std::to_string(padScriptLength(*script)));
    const auto result = run(args);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("[PC Port] Game exited normally.\n"), std::string::npos) << result.output;
}

std::vector<std::string> padScriptNames() {
    std::vector<std::string> names;
    for (const PadScript& script : padScripts()) names.emplace_back(script.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Scripts, PadScriptReplay, testing::ValuesIn(padScriptNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

// Walking the square moves the captain: its component of the state hash changes on the ticks the
// stick is pushed, and a second run logs the same hashes (on the quiet stage, where no creature
// knocks the captain about or stands in his way).
// The captain component of the state-hash log's line for a tick (ticks count from 1).
std::string captainsOfHashLine(const std::vector<std::string>& hashLines, int tick) {
    std::istringstream fields(hashLines[static_cast<std::size_t>(tick - 1)]);
    std::string skip, value;
    fields >> skip >> skip >> value;
    return value;
}

TEST_F(ProgramStartTest, TheWalkingSquareChangesTheCaptainsHashTheSameWayTwice) {
    constexpr int kTicks = 900;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    ASSERT_NO_FATAL_FAILURE(useQuietStage());
    const PadScript* script = padScriptNamed("walk-square");
    ASSERT_NE(script, nullptr);
    std::vector<std::string> hashLines;
    ASSERT_NO_FATAL_FAILURE(replayTwice(*script, kTicks, hashLines));
    const auto captains = [&](int tick) { return captainsOfHashLine(hashLines, tick); };
    const std::vector<PadRecord> pads = padScriptTicks(*script);
    int pushed = 0, changed = 0;
    for (int tick = 2; tick <= kTicks; ++tick) {
        const PadRecord& pad = pads[static_cast<std::size_t>(tick - 1)];
        if (pad.stickX == 0 && pad.stickY == 0) continue;
        ++pushed;
        if (captains(tick) != captains(tick - 1)) ++changed;
    }
    ASSERT_GT(pushed, 300);
    EXPECT_GT(changed, pushed * 9 / 10) << changed << " of " << pushed;
}

// The recorded pointer moves the captain's cursor while the stick is still, and a gentle pointer
// turns him toward it: the captain component of the hash changes on the gentle pointer's ticks,
// the same way in two runs (on the quiet stage, where no creature knocks the captain about).
TEST_F(ProgramStartTest, TheRecordedPointerMovesTheCaptainsCursorTheSameWayTwice) {
    constexpr int kTicks = 480;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    ASSERT_NO_FATAL_FAILURE(useQuietStage());
    const PadScript* script = padScriptNamed("cursor-aim");
    ASSERT_NE(script, nullptr);
    std::vector<std::string> hashLines;
    ASSERT_NO_FATAL_FAILURE(replayTwice(*script, kTicks, hashLines));
    const auto captains = [&](int tick) { return captainsOfHashLine(hashLines, tick); };
    int tick = 0, aimed = 0, changed = 0;
    for (const PadScriptRow& row : script->rows) {
        for (int i = 0; i < row.ticks; ++i) {
            ++tick;
            const bool gentle = std::hypot(row.aimA, row.aimB) <= kGentleAim;
            if ((row.extButtons & 1) == 0 || !gentle || tick < 2 || tick > kTicks) continue;
            ++aimed;
            if (captains(tick) != captains(tick - 1)) ++changed;
        }
    }
    ASSERT_GT(aimed, 50);
    EXPECT_GT(changed, aimed * 9 / 10) << changed << " of " << aimed;
}

// From the title into a new game by the pad alone: the story entry, the new card's file, the first
// slot, and the first day starts. A replay feeds the game's pads, so the setup menus that wait
// for the devices are passed over rather than waited for.
TEST_F(ProgramStartTest, TheNewGameScriptWalksTheTitleIntoTheFirstDay) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    const auto result = playNewGameScript();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("[PC Port] entering the main game on stages/practice.ini (course 0, day 1)"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(platform::listDirectory(path("save/card0")).empty()) << "no file made on the new card";
}

// A brand-new game has only the red Budlets, so its first day finds nothing to repair: the stage
// start applies no change, and so draws no "Progression repaired" notice.
TEST_F(ProgramStartTest, ANewGamesFirstDayOpensWithoutARepair) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    const auto result = playNewGameScript();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_NE(result.output.find("entering the main game on stages/practice.ini"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("change(s) applied"), std::string::npos) << result.output;
}

// A new speedrun game with the splits timer on: a stand-in timer server hears the reset of the
// connection, then the run's start at 0, in that order, each line ending in CR LF; the frames show
// the run's timer.
TEST_F(ProgramStartTest, ANewSpeedrunGameStartsTheSplitsTimer) {
    const PadScript* script = padScriptNamed("speedrun-new-run");
    ASSERT_NE(script, nullptr);
    runAssetsTool(script->profile);
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("AMBREL_SAVE_DIR", path("save"));
    auto listener = platform::TcpListener::listen("127.0.0.1", 0);
    ASSERT_NE(listener, nullptr);
    const std::string settings =
        std::string(script->settings) + "speedrunLsPort = " + std::to_string(listener->port()) + "\n";
    ASSERT_TRUE(platform::writeFile(path("budlet_settings.conf"), settings.data(), settings.size()));
    const std::vector<std::uint8_t> recording = padRecording(*script);
    ASSERT_TRUE(platform::writeFile(path("speedrun.rec"), recording.data(), recording.size()));
    std::string heard;
    std::atomic<bool> done{false};
    std::thread server([&] {
        std::unique_ptr<platform::TcpStream> link;
        while (!done && link == nullptr) link = listener->accept(100);
        while (link != nullptr) {
            char buffer[256];
            const int n = link->receive(buffer, sizeof buffer, 100);
            if (n == 0 || (n < 0 && done)) break;
            if (n > 0) heard.append(buffer, static_cast<std::size_t>(n));
        }
    });
    ASSERT_TRUE(platform::createDirectories(path("frames")));
    env_.set("BUDLET_FRAME_DUMP", path("frames"));
    env_.set("BUDLET_RENDER_SCALE", std::nullopt);  // the overlay's dot at its full size
    const auto result = run({"--netplay-deterministic", "--input-replay", "speedrun.rec", "--netplay-exit-after-ticks",
                             std::to_string(padScriptLength(*script))});
    done = true;
    server.join();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("[PC Port] entering the main game on stages/practice.ini"), std::string::npos)
        << result.output;
    EXPECT_EQ(heard, "reset\r\nreset\r\nstarttimer\r\ninitgametime\r\nsetgametime 0:00:00.000\r\n");
    // The running timer's panel in the top-left corner with the green dot of a connected splits
    // timer beside its time, and that green nowhere else.
    const RgbaImage frame = lastDumpedFrame(path("frames"));
    ASSERT_FALSE(frame.empty());
    keepScreenshot(frame, "speedrun_timer.png");
    constexpr std::uint8_t kConnected[3] = {80, 225, 110};
    constexpr int kDotPixels = 30;  // a circle of 8 units drawn as rows: some 40 pixels at 480 high
    EXPECT_GE(pixelsNear(frame, kConnected, 0.0f, 0.0f, 0.3f, 0.1f), kDotPixels);
    EXPECT_EQ(pixelsNear(frame, kConnected, 0.0f, 0.1f, 1.0f, 1.0f), 0);
    EXPECT_EQ(pixelsNear(frame, kConnected, 0.3f, 0.0f, 1.0f, 0.1f), 0);
}

// A saved randomizer file continued from the title: its header is taken (a saved hash of 0 is no
// mismatch), and the day it enters makes the same swaps in every run.
TEST_F(ProgramStartTest, AContinuedRandomizerFileMakesTheSameSwapsInEveryRun) {
    const PadScript* script = padScriptNamed("title-continue");
    ASSERT_NE(script, nullptr);
    runAssetsTool(script->profile);
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("AMBREL_SAVE_DIR", path("save"));
    const std::vector<std::uint8_t> recording = padRecording(*script);
    ASSERT_TRUE(platform::writeFile(path("continue.rec"), recording.data(), recording.size()));
    std::vector<std::string> swaps[2];
    for (std::vector<std::string>& swapped : swaps) {
        ASSERT_NO_FATAL_FAILURE(writeScriptSave(*script));
        const auto result = run({"--netplay-deterministic", "--input-replay", "continue.rec",
                                 "--netplay-exit-after-ticks", std::to_string(padScriptLength(*script))});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find(
                      "randomizer: loaded seed 0123-4567-89AB-CDEF (algorithm 1, catalog 1, flags 00000215)\n"),
                  std::string::npos)
            << result.output;
        EXPECT_EQ(result.output.find("manifest hash mismatch"), std::string::npos) << result.output;
        for (const std::string& line : lines(result.output))
            if (line.starts_with("[RND] stage ")) swapped.push_back(line);
    }
    EXPECT_FALSE(swaps[0].empty()) << "the loaded day swaps its enemies";
    EXPECT_EQ(swaps[1], swaps[0]);
}

// The same recording with no saved file starts a new randomizer run from the title: with the
// deterministic mode asked for, its seed follows from the recording, so every run plays one run.
TEST_F(ProgramStartTest, ANewRandomizerRunOfOneRecordingIsTheSameInEveryRun) {
    constexpr int kTicks = 1140;  // past the new run's start and into its day
    const PadScript* script = padScriptNamed("title-continue");
    ASSERT_NE(script, nullptr);
    runAssetsTool(script->profile);
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    const std::vector<std::uint8_t> recording = padRecording(*script);
    ASSERT_TRUE(platform::writeFile(path("new.rec"), recording.data(), recording.size()));
    std::string seedLines[2];
    std::string hashLogs[2];
    for (int i = 0; i < 2; ++i) {
        const std::string cards = path("save" + std::to_string(i));  // an empty card folder of its own
        env_.set("AMBREL_SAVE_DIR", cards);
        const std::string log = "hash" + std::to_string(i) + ".log";
        const auto result = run({"--netplay-deterministic", "--input-replay", "new.rec", "--state-hash-log", log,
                                 "--netplay-exit-after-ticks", std::to_string(kTicks)});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        for (const std::string& line : lines(result.output))
            if (line.starts_with("randomizer: new run RANDOMIZED seed ")) seedLines[i] += line + "\n";
        hashLogs[i] = fileText(path(log));
    }
    EXPECT_FALSE(seedLines[0].empty()) << "the title starts a new randomizer run";
    EXPECT_EQ(seedLines[1], seedLines[0]);
    EXPECT_FALSE(hashLogs[0].empty());
    EXPECT_TRUE(hashLogs[1] == hashLogs[0]) << "the two runs' state-hash logs differ";
}

// From the title's Play together into a Versus day by the pad alone: the day runs on the arena's
// stage with two captains, so the state hash carries the match's extra component.
TEST_F(ProgramStartTest, TheVersusScriptWalksTheTitleIntoATwoCaptainDay) {
    constexpr int kExtraField = 8;  // tick, combined, five components, stream state, extra
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("AMBREL_SAVE_DIR", path("save"));
    const PadScript* script = padScriptNamed("versus-day");
    ASSERT_NE(script, nullptr);
    const std::vector<std::uint8_t> recording = padRecording(*script);
    ASSERT_TRUE(platform::writeFile(path("versus.rec"), recording.data(), recording.size()));
    const auto result = run({"--netplay-deterministic", "--input-replay", "versus.rec", "--state-hash-log", "hash.log",
                             "--netplay-exit-after-ticks", std::to_string(padScriptLength(*script))});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(
        printsInOrder(result.output, {"[PC Port] entering the main game on stages/vsarena.ini (course 0, day 1)",
                                      "[NETPLAY] coop_active=1 navis=2"}))
        << result.output;
    // The day's six ship parts give the six piece kinds, told as they are chosen: the last (the
    // heaviest) as the big piece first, then the three lightest at 1 point and the next two at 2.
    EXPECT_EQ(result.output.find("[VS] only "), std::string::npos) << result.output;
    EXPECT_TRUE(printsInOrder(
        result.output, {"[VS] piece kind 5 = uf01 (carry 1-1, 5 pts)", "[VS] piece kind 0 = ust1 (carry 1-1, 1 pts)",
                        "[VS] piece kind 3 = ust4 (carry 1-1, 2 pts)"}))
        << result.output;
    int versusTicks = 0;
    for (const std::string& line : lines(fileText(path("hash.log")))) {
        std::istringstream fields(line);
        std::string value;
        for (int i = 0; i <= kExtraField; ++i) fields >> value;
        if (!value.empty() && value != std::string(16, '0')) ++versusTicks;
    }
    EXPECT_GT(versusTicks, 200);
}

// The versus fight script, with no map chosen: the built-in arena is compiled once as the day
// enters and the day plays on it; player one leads his Budlets to player two's base and sends them free
// there, and the Budlets of the two players find each other and fight.
TEST_F(ProgramStartTest, TheVersusFightScriptSetsTheTwoPlayersBudletsFighting) {
    SKIP_WITHOUT_WINDOW();
    env_.set("AMBREL_SAVE_DIR", path("save"));
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("versus-fight", nullptr, result));
    const std::string built = "[VS arena] built courses/vsarena/arena.mod: ";
    ASSERT_NE(result.output.find(built), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("[VS arena] "), result.output.find(built)) << "no failed compile before";
    EXPECT_EQ(result.output.find(built), result.output.rfind(built)) << "compiled once";
    EXPECT_TRUE(printsInOrder(result.output,
                              {"[PC Port] entering the main game on stages/vsarena.ini (course 0, day 1)", built}));
    int fights = 0;
    for (const std::string& line : lines(result.output)) {
        int attacker = -1, attacked = -1;
        if (std::sscanf(line.c_str(), "[PC Port] budl: player %d attacks a Budl of player %d", &attacker, &attacked) !=
            2)
            continue;
        EXPECT_NE(attacker, attacked) << line;
        EXPECT_TRUE(attacker >= 0 && attacked >= 0) << line;
        ++fights;
    }
    EXPECT_GE(fights, 1) << result.output;
    EXPECT_TRUE(printsInOrder(result.output, {"[NETPLAY] coop_active=1 navis=2", "[PC Port] budl: player ",
                                              "[PC Port] Game exited normally.\n"}))
        << result.output;
}

// A versus map named on the command line is compiled into the arena slot once, before its day, and
// the day stands on its ground; a map without the versus mode is refused by name and not played.
TEST_F(ProgramStartTest, TheVsArenaScriptPlaysItsMapsCompiledArena) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("AMBREL_SAVE_DIR", path("save"));
    const PadScript* script = padScriptNamed("vs-arena");
    ASSERT_NE(script, nullptr);
    const std::vector<std::uint8_t> recording = padRecording(*script);
    ASSERT_TRUE(platform::writeFile(path("arena.rec"), recording.data(), recording.size()));
    ASSERT_TRUE(platform::createDirectories(path("frames")));
    env_.set("BUDLET_FRAME_DUMP", path("frames"));
    std::vector<std::string> args(script->args.begin(), script->args.end());
    args.insert(args.end(), {"--netplay-deterministic", "--input-replay", "arena.rec", "--netplay-exit-after-ticks",
                             std::to_string(padScriptLength(*script))});
    const auto played = run(args);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::string built = "[VS arena] built courses/vsarena/arena.mod: ";
    ASSERT_NE(played.output.find(built), std::string::npos) << played.output;
    EXPECT_EQ(played.output.find(built), played.output.rfind(built)) << "compiled once";
    EXPECT_TRUE(printsInOrder(played.output,
                              {built, "[PC Port] entering the main game on stages/vsarena.ini (course 0, day 1)"}));
    // The day is set up on the compiled stage, not on the stage whose record the arena borrows: its
    // one route group is the compiled route.
    const std::string before = " coll tris, ";
    const std::size_t counts = played.output.find(before, played.output.find(built));
    ASSERT_NE(counts, std::string::npos) << played.output;
    const std::size_t from = counts + before.size();
    const std::string routePoints = played.output.substr(from, played.output.find(' ', from) - from);
    EXPECT_NE(played.output.find("[PC Route] group 0: id='test' points=" + routePoints + "\n"), std::string::npos)
        << played.output;
    EXPECT_EQ(played.output.find("[PC Route] group 1: "), std::string::npos) << played.output;
    const RgbaImage frame = lastDumpedFrame(path("frames"));
    ASSERT_FALSE(frame.empty()) << "no frame dumped";
    keepScreenshot(frame, "vs_arena.png");
    // The ground fills the lower middle of the frame, below the captain.
    const int lowerMiddle = int(0.2f * float(frame.width)) * int(0.25f * float(frame.height));
    EXPECT_GT(drawnPixels(frame, 0.4f, 0.75f, 0.6f, 1.0f), lowerMiddle * 9 / 10) << "no ground drawn";

    // A map for one player only.
    const std::string solo = ambrel::writeMapJson(ambrel::test::customMissionMapDoc());
    ASSERT_TRUE(platform::writeFile(path("solo.json"), solo.data(), solo.size()));
    const auto refused = run({"--vs-map", "solo.json", "--netplay-deterministic", "--netplay-exit-after-ticks", "600"});
    EXPECT_EQ(refused.exitCode, 0) << refused.output;
    EXPECT_NE(refused.output.find("[VS map] solo.json: este mapa no es para VS\n"), std::string::npos)
        << refused.output;
    EXPECT_EQ(refused.output.find("entering the main game"), std::string::npos) << refused.output;
}

// A versus day whose arena cannot be built, from the versus menu (the built-in arena short of a
// plant) or from the command line (a map whose border model the data lacks), is refused with the
// compiler's reason and no day is set up on a stage without its files.
TEST_F(ProgramStartTest, AVersusArenaThatCannotBeBuiltIsRefusedWithItsReason) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("AMBREL_SAVE_DIR", path("save"));
    const std::optional<std::vector<std::uint8_t>> good = platform::readFile(path("assets/maps/vs-arena/map.json"));
    ASSERT_TRUE(good.has_value());
    std::string text(good->begin(), good->end());
    const std::string border = "courses/vsbase/vsbase.mod";
    ASSERT_NE(text.find(border), std::string::npos);
    text.replace(text.find(border), border.size(), "courses/nosuch/nosuch.mod");
    ASSERT_TRUE(platform::createDirectories(path("bad")));
    ASSERT_TRUE(platform::writeFile(path("bad/map.json"), text.data(), text.size()));
    ASSERT_TRUE(platform::removeFile(path("assets/dataDir/objects/plants/clover.mod")));
    const struct {
        const char* script;
        std::vector<std::string> args;
        const char* reason;
        const char* refusal;
    } cases[] = {
        {"versus-day", {}, "the object is missing objects/plants/clover.mod (in assets/dataDir)", "[VS] "},
        {"vs-arena",
         {"--vs-map", "bad/map.json"},
         "missing courses/nosuch/nosuch.mod (ground material)",
         "[VS] --vs-map: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const PadScript* script = padScriptNamed(c.script);
        ASSERT_NE(script, nullptr);
        const std::vector<std::uint8_t> recording = padRecording(*script);
        ASSERT_TRUE(platform::writeFile(path("refused.rec"), recording.data(), recording.size()));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--netplay-deterministic", "--input-replay", "refused.rec",
                                 "--netplay-exit-after-ticks", std::to_string(padScriptLength(*script))});
        const auto played = run(args);
        EXPECT_EQ(played.exitCode, 0) << played.output;
        EXPECT_TRUE(
            printsInOrder(played.output, {std::string("[VS arena] ") + c.reason + "\n",
                                          std::string(c.refusal) + "the map cannot be played: " + c.reason + "\n"}))
            << played.output;
        const std::size_t refused = played.output.find(std::string(c.refusal) + "the map cannot be played: ");
        const std::size_t day = played.output.find("[netplay-det] reseed day=");
        EXPECT_TRUE(day == std::string::npos || day > refused) << "a day was set up on the arena";
        EXPECT_EQ(played.output.find("CRASH"), std::string::npos) << played.output;
    }
}

// A copy of the versus arena raised by 80: the captain stands on its compiled ground, so the camera
// that follows him looks down on the ground rather than up from under it.
TEST_F(ProgramStartTest, OnARaisedArenaTheCaptainStandsOnTheCompiledGround) {
    constexpr std::int16_t kRaise = 80;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("AMBREL_SAVE_DIR", path("save"));
    ambrel::MapDoc raised = ambrel::test::customArenaMapDoc();
    for (std::int16_t& height : raised.terrain.heights) height = static_cast<std::int16_t>(height + kRaise);
    const std::string text = ambrel::writeMapJson(raised);
    ASSERT_TRUE(platform::writeFile(path("raised.json"), text.data(), text.size()));
    const PadScript* script = padScriptNamed("vs-arena");
    ASSERT_NE(script, nullptr);
    const std::vector<std::string> args{"--vs-map", "raised.json"};
    platform::ProcessResult played;
    ASSERT_NO_FATAL_FAILURE(playScriptWithFrames("vs-arena", padScriptLength(*script), &played, &args));
    ASSERT_TRUE(printsInOrder(played.output, {"[VS arena] built courses/vsarena/arena.mod: ",
                                              "[PC Port] entering the main game on stages/vsarena.ini"}))
        << played.output;
    const RgbaImage frame = lastDumpedFrame(path("frames"));
    ASSERT_FALSE(frame.empty()) << "no frame dumped";
    keepScreenshot(frame, "vs_arena_raised.png");
    const int lowerMiddle = int(0.2f * float(frame.width)) * int(0.25f * float(frame.height));
    EXPECT_GT(drawnPixels(frame, 0.4f, 0.75f, 0.6f, 1.0f), lowerMiddle * 9 / 10) << "no ground under the captain";
}

// The boss profile meets each boss kind on a stage of its own: the stage list names that stage,
// the boss is born from the stage's generator, and its behaviour moves the objects' component of
// the state hash the same way on a second run.
class BossStageProgramTest : public ProgramStartTest, public ::testing::WithParamInterface<int> {};

TEST_P(BossStageProgramTest, TheBossOfTheStageIsBornAndActsTheSameWayTwice) {
    constexpr int kTicks = 200;
    constexpr int kObjectsField = 5;  // tick, combined, captains, Budlet, enemies, objects, ...
    constexpr std::size_t kMovingValues = 3;
    const int kind = GetParam();
    runAssetsTool("boss");
    SKIP_WITHOUT_WINDOW();
    const std::string list = stageListText({StageListEntry{true, "Boss", bossStageScene(kind), 0, 0, {}}});
    ASSERT_TRUE(platform::writeFile(path("assets/dataDir/stages/stages.ini"), list.data(), list.size()));
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    std::string logs[2];
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const std::string log = pass == 0 ? "first.log" : "second.log";
        const auto result = run({"--coop-direct", "--netplay-deterministic", "--state-hash-log", log,
                                 "--netplay-exit-after-ticks", std::to_string(kTicks)});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(printsInOrder(result.output,
                                  {std::string("[PC Port] entering the main game on ") + bossStageScene(kind),
                                   "[PC Generator] default: initialised 1 recognised generators, spawned 1 creatures\n",
                                   "[PC Port] Game exited normally.\n"}));
        expectOpenedWithin(result.output, AssetProfile::Boss);
        logs[pass] = fileText(path(log));
    }
    EXPECT_EQ(logs[0], logs[1]);
    std::set<std::string> objects;
    for (const std::string& line : lines(logs[0])) {
        std::istringstream fields(line);
        std::string field;
        for (int n = 0; n <= kObjectsField; ++n) fields >> field;
        objects.insert(field);
    }
    constexpr int kKingBackKind = 6;
    // The King's back stands where it was born, unhurt: its birth is the one change it makes.
    EXPECT_GE(objects.size(), kind == kKingBackKind ? 2u : kMovingValues) << logs[0];
}

INSTANTIATE_TEST_SUITE_P(EveryGeneratorKind, BossStageProgramTest, ::testing::Range(0, kBossGeneratorKinds));

// With the captains brought to it, the snake rises and strikes while it stays in its hole, height and
// all, and the slime crawls on its four spheres, drawn at their middle, with its spheres on the floor
// and along its body.
class PinnedBossProgramTest : public ProgramStartTest {
protected:
    // The boss's stage run for `ticks` ticks with the captains pulled to the boss of `pool` at
    // tick 20; the boss's position reports (every tick), each after its "state ".
    std::vector<std::string> reportLines(int kind, int pool, const char* boss, int ticks) {
        const std::string list = stageListText({StageListEntry{true, "Boss", bossStageScene(kind), 0, 0, {}}});
        EXPECT_TRUE(platform::writeFile(path("assets/dataDir/stages/stages.ini"), list.data(), list.size()));
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        env_.set("BUDLET_NETPLAY_TEST_NAVI_TO_BOSS", std::to_string(pool) + ",20,50,0");
        env_.set("BUDLET_NETPLAY_TEST_BOSS_POSITIONS", "1");
        const auto result =
            run({"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(ticks)});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("[netplay-test] navis pulled to boss " + std::to_string(pool)), std::string::npos)
            << result.output;
        std::vector<std::string> found;
        const std::string prefix = std::string("[netplay-test] boss ") + boss + " state ";
        for (const std::string& line : lines(result.output)) {
            if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
        }
        return found;
    }
};

TEST_F(PinnedBossProgramTest, TheSnakeStaysAtItsHomeInEveryAxis) {
    constexpr int kSnakeKind = 1, kSnakePool = 1, kTicks = 400;
    constexpr int kRising = 9;
    runAssetsTool("boss");
    SKIP_WITHOUT_WINDOW();
    const std::vector<std::string> reports = reportLines(kSnakeKind, kSnakePool, "snake", kTicks);
    ASSERT_GE(reports.size(), std::size_t{kTicks / 2});
    std::set<int> states;
    std::set<std::string> homes;
    for (const std::string& report : reports) {
        int state = 0;
        unsigned tick = 0;
        float at[3], home[3];
        ASSERT_EQ(std::sscanf(report.c_str(), "%d at (%f %f %f) home (%f %f %f) at tick %u", &state, &at[0], &at[1],
                              &at[2], &home[0], &home[1], &home[2], &tick),
                  8)
            << report;
        states.insert(state);
        homes.insert(report.substr(report.find(" home ")));
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(at[axis], home[axis]) << "axis " << axis << ": " << report;
    }
    // It rose beside the captains (its home moved to the rise point) and went on to act there.
    EXPECT_EQ(states.count(kRising), 1u) << reports.back();
    EXPECT_GE(states.size(), 3u) << reports.back();
    EXPECT_GE(homes.size(), 2u) << reports.back();
}

TEST_F(PinnedBossProgramTest, TheSlimeIsDrawnAtTheMiddleOfItsSpheres) {
    constexpr int kSlimeKind = 2, kSlimePool = 2, kTicks = 400;
    constexpr int kWandering = 1;
    constexpr float kFloorSlack = 1.0f;
    constexpr float kBodyLength = 240.0f;  // the loaded stretch maximum, 225, and the lead's overrun
    constexpr float kInnerSlack = 20.0f;   // an inner sphere's spring lag behind its place on the chain
    runAssetsTool("boss");
    SKIP_WITHOUT_WINDOW();
    const std::vector<std::string> reports = reportLines(kSlimeKind, kSlimePool, "slime", kTicks);
    ASSERT_GE(reports.size(), std::size_t{kTicks / 2});
    std::set<int> states;
    std::optional<float> floor;
    float longest = 0.0f;
    for (const std::string& report : reports) {
        int state = 0;
        unsigned tick = 0;
        float at[3], sphere[4][3];
        ASSERT_EQ(std::sscanf(report.c_str(),
                              "%d at (%f %f %f) spheres (%f %f %f) (%f %f %f) (%f %f %f) (%f %f %f) at tick %u", &state,
                              &at[0], &at[1], &at[2], &sphere[0][0], &sphere[0][1], &sphere[0][2], &sphere[1][0],
                              &sphere[1][1], &sphere[1][2], &sphere[2][0], &sphere[2][1], &sphere[2][2], &sphere[3][0],
                              &sphere[3][1], &sphere[3][2], &tick),
                  17)
            << report;
        states.insert(state);
        if (!floor) floor = at[1];  // hidden at its birth place, all four spheres on it
        for (int axis = 0; axis < 3; ++axis) {
            const float middle = (sphere[0][axis] + sphere[1][axis] + sphere[2][axis] + sphere[3][axis]) / 4.0f;
            EXPECT_NEAR(at[axis], middle, 0.01f) << "axis " << axis << ": " << report;
        }
        for (const auto& s : sphere) EXPECT_NEAR(s[1], *floor, kFloorSlack) << report;
        const float length = std::hypot(sphere[0][0] - sphere[3][0], sphere[0][2] - sphere[3][2]);
        longest = std::max(longest, length);
        EXPECT_LT(length, kBodyLength) << report;
        // Sphere 1 keeps to a third of the way from sphere 0 to sphere 3, sphere 2 to two thirds.
        for (int k = 1; k <= 2; ++k) {
            const float w = k == 1 ? 0.6667f : 0.3333f;
            EXPECT_LT(std::hypot(sphere[k][0] - (w * sphere[0][0] + (1 - w) * sphere[3][0]),
                                 sphere[k][2] - (w * sphere[0][2] + (1 - w) * sphere[3][2])),
                      kInnerSlack)
                << "sphere " << k << ": " << report;
        }
    }
    // It appeared and crawled, stretching its body.
    EXPECT_EQ(states.count(kWandering), 1u) << reports.back();
    EXPECT_GT(longest, 100.0f) << reports.back();
}

// The party's scripts: two runs log the same hashes and the captains' and Budlets' components move; a script
// whose Budlets carry brings those pellets home (the test knob prints each one taken in).
class PartyScript : public ProgramStartTest, public testing::WithParamInterface<const char*> {};

struct BroughtHome {
    const char* script;
    const char* stage;  // the scenario stage it plays on
    std::vector<const char*> deliveries;
    int ticks = 0;  // how long it plays; 0: as long as every party script
};
// On the carry stage (the day's party, pellets and ship, no enemy) the main engine beside the start
// goes to the ship and a numbered pellet to the red Onion within the script's ticks. On the onion
// stage (that red Onion by the start, a party all red and nothing to carry) the Onion takes the
// party's red Budlets in by its legs and, through the whole script, lets them out down its legs.
const BroughtHome kBroughtHome[] = {
    {"carry", kCarryStageScene, {"pellet ust1 into the ship", "pellet py05 into the Onion of colour 1"}},
    {"onion", kOnionStageScene, {"Budl of colour 1 into the Onion", "Budl of colour 1 down a leg of the Onion"}, 1300},
};

TEST_P(PartyScript, MovesTheBudletsTheSameWayTwice) {
    constexpr int kTicks = 690;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
    env_.set("BUDLET_NETPLAY_TEST_DELIVERIES", "1");
    env_.set("BUDLET_NETPLAY_TEST_ONION", "1");
    const PadScript* script = padScriptNamed(GetParam());
    ASSERT_NE(script, nullptr);
    int ticks = kTicks;
    for (const BroughtHome& home : kBroughtHome) {
        if (std::string(home.script) == GetParam()) {
            ASSERT_NO_FATAL_FAILURE(useStage(home.stage));
            if (home.ticks > 0) ticks = home.ticks;
        }
    }
    std::vector<std::string> hashLines;
    std::string outputs[2];
    ASSERT_NO_FATAL_FAILURE(replayTwice(*script, ticks, hashLines, &outputs));
    for (const BroughtHome& home : kBroughtHome) {
        if (std::string(home.script) != GetParam()) continue;
        for (const char* delivery : home.deliveries)
            EXPECT_NE(outputs[0].find("[netplay-test] " + std::string(delivery) + " at tick "), std::string::npos)
                << delivery;
    }
    std::string previous[2];
    int changed[2] = {};  // the captains' component, the Budlets'
    for (const std::string& line : hashLines) {
        std::istringstream fields(line);
        std::string skip, parts[2];
        fields >> skip >> skip >> parts[0] >> parts[1];
        for (int n = 0; n < 2; ++n) {
            if (parts[n] != previous[n]) ++changed[n];
            previous[n] = parts[n];
        }
    }
    EXPECT_GT(changed[0], 100) << "the captains' component changed on " << changed[0] << " ticks";
    EXPECT_GT(changed[1], 100) << "the Budlet component changed on " << changed[1] << " ticks";
}

INSTANTIATE_TEST_SUITE_P(Party, PartyScript,
                         testing::Values("follow", "whistle", "dismiss", "throw", "pluck", "colour-wheel", "carry",
                                         "attack", "punch", "onion", "hazards", "bridge", "rock", "cursor-aim",
                                         "lock-on", "pebbles", "walk-west", "pole"));

// The `attack` script on the fight stage (the frog by the start and the second family's arc where
// the throws come down): its Budlets beat a frog, whose body becomes its corpse pellet, the egg on
// the arc hatches, and the enemies that die, with their kinds and ticks, and the state hashes are
// the same over two runs. The enemies' deaths come from the test knob that prints them.
TEST_F(ProgramStartTest, TheAttackScriptBeatsTheEnemiesBeforeTheCaptainTheSameWayTwice) {
    constexpr int kTicks = 700;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    std::vector<std::string> hashLines, deaths[2];
    ASSERT_NO_FATAL_FAILURE(replayDeathsTwice("attack", kFightStageScene, kTicks, hashLines, deaths));
    const auto died = [&](const std::string& kind) {
        return std::any_of(deaths[0].begin(), deaths[0].end(), [&](const std::string& line) {
            return line.starts_with("[netplay-test] enemy " + kind + " ") &&
                   line.find(") dies at tick ") != std::string::npos;
        });
    };
    const std::string frogDies = "[netplay-test] enemy frog (kind 0) dies at tick ";
    const auto frog = std::find_if(deaths[0].begin(), deaths[0].end(), [&](const std::string& line) {
        return line.starts_with(frogDies) && line.ends_with(", its corpse a pellet");
    });
    ASSERT_NE(frog, deaths[0].end()) << testing::PrintToString(deaths[0]);
    // The enemies' component of the state hash changes at the tick of the death (line n is tick n + 1).
    const std::size_t tick = std::stoul(frog->substr(frogDies.size()));
    ASSERT_GE(tick, 2u);
    ASSERT_LE(tick, hashLines.size());
    const auto enemies = [&](std::size_t atTick) {
        std::istringstream in(hashLines[atTick - 1]);
        std::vector<std::string> f{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
        return f.size() == 9u ? f[4] : std::string();
    };
    EXPECT_NE(enemies(tick), enemies(tick - 1));
    // The egg among the second family before the start hatches: its life ends.
    EXPECT_TRUE(died("tamago")) << testing::PrintToString(deaths[0]);
}

// The `attack-arc` script on the arc stage (the second family's arc before the start, nothing
// else): the party thrown where the throws come down, the captain walking up to it and the party
// sent free there. The deaths of that family and the state hashes are the same over two runs: the
// egg hatches its dororo and the Budlets beat at least three other kinds by the landing place
// (which three depends on the day's course: the otama, the tank, the miurin and the mar have each
// fallen in such runs).
TEST_F(ProgramStartTest, TheArcScriptBeatsEnemiesOfTheSecondFamilyTheSameWayTwice) {
    constexpr int kTicks = 1100;
    constexpr int kFirstKind = 15, kLastKind = 25, kTamago = 21;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    std::vector<std::string> hashLines, deaths[2];
    ASSERT_NO_FATAL_FAILURE(replayDeathsTwice("attack-arc", kArcStageScene, kTicks, hashLines, deaths));
    std::set<int> beaten;
    bool hatched = false;
    for (const std::string& line : deaths[0]) {
        const std::size_t at = line.find("(kind ");
        if (!line.starts_with("[netplay-test] enemy ") || at == std::string::npos ||
            line.find(") dies at tick ") == std::string::npos)
            continue;
        const int kind = std::atoi(line.c_str() + at + 6);
        if (kind == kTamago) hatched = true;
        if (kind >= kFirstKind && kind <= kLastKind && kind != kTamago) beaten.insert(kind);
    }
    EXPECT_TRUE(hatched) << testing::PrintToString(deaths[0]);
    EXPECT_GE(beaten.size(), 3u) << testing::PrintToString(deaths[0]);
}

// Each kind of the second family, alone where the throws of `attack-arc` come down (the arc's
// crowd leaves some standing): the same script's party beats it there. One run a stage (the arc check
// above shows such runs repeat); the run ends a little after the kind's death. The beatle falls to
// the Budlets that cling to it while it is dazed after a swallow; the dororo, kept at its place by
// a ground whose way does not lead to its Onion, to those that strike its lobes beyond its touch.
// The tank is struck down as it starts to breathe fire and dies at the breath's motion speed.
// The hibaA has a lone stage too but is not here: it turns its collision and its contact off at
// birth and takes no damage, so no Budlet can beat it.
TEST_F(ProgramStartTest, TheArcScriptBeatsEachKindOfTheSecondFamilyLeftAlone) {
    struct Beaten {
        int kind;
        int ticks;
    };
    constexpr Beaten kBeaten[] = {{15, 260}, {16, 560}, {17, 300}, {18, 300}, {19, 460},
                                  {20, 340}, {22, 470}, {24, 300}, {25, 340}};
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    for (const Beaten& beaten : kBeaten) {
        const auto* stage = std::find_if(std::begin(kLoneKindStages), std::end(kLoneKindStages),
                                         [&](const LoneKindStage& lone) { return lone.kind == beaten.kind; });
        ASSERT_NE(stage, std::end(kLoneKindStages));
        SCOPED_TRACE(stage->name);
        std::vector<std::string> deaths;
        ASSERT_NO_FATAL_FAILURE(replayDeathsOnce("attack-arc", stage->scene, beaten.ticks, deaths));
        const std::string dies = "[netplay-test] enemy " + std::string(stage->name) + " (kind " +
                                 std::to_string(beaten.kind) + ") dies at tick ";
        EXPECT_TRUE(std::any_of(deaths.begin(), deaths.end(), [&](const std::string& line) {
            return line.starts_with(dies);
        })) << testing::PrintToString(deaths);
    }
}

// The lone dororo on a ground where no way point of its route group is switched on finds no way
// to walk: the day runs on with it where it was born, and the `attack-arc` party beats it there.
TEST_F(ProgramStartTest, ADororoOnAGroundWithoutOpenWayPointsStaysAndIsBeaten) {
    constexpr int kDororo = 22, kTicks = 470;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    std::vector<std::string> deaths;
    ASSERT_NO_FATAL_FAILURE(replayDeathsOnce("attack-arc", kClosedWayStageScene, kTicks, deaths));
    const std::string dies = "[netplay-test] enemy dororo (kind " + std::to_string(kDororo) + ") dies at tick ";
    EXPECT_TRUE(std::any_of(deaths.begin(), deaths.end(), [&](const std::string& line) {
        return line.starts_with(dies);
    })) << testing::PrintToString(deaths);
}

// The lone mar with a wall 300 high between it and the start: its gust at the party beyond the wall
// meets the wall's face, and its front stops there, above the ground and short of the wall's far side.
// The boss profile's mar is the one that flies and breathes.
TEST_F(ProgramStartTest, TheMarsGustAtThePartyBeyondAWallStopsAtTheWall) {
    constexpr int kTicks = 600;
    runAssetsTool("boss");
    SKIP_WITHOUT_WINDOW();
    std::vector<std::string> reports;
    ASSERT_NO_FATAL_FAILURE(replayDeathsOnce("attack-arc", kMarWallStageScene, kTicks, reports));
    const std::string stopped = "[netplay-test] enemy mar (kind 16) gust stopped by the map at (";
    int atTheWall = 0;
    for (const std::string& line : reports) {
        if (!line.starts_with(stopped)) continue;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        ASSERT_EQ(std::sscanf(line.c_str() + stopped.size(), "%f, %f, %f)", &x, &y, &z), 3) << line;
        // The front stops within a step and its sweep's radius of the face it was blown at.
        if (x > kMarWallX && x < kMarWallX + 40.0f && y > 10.0f) ++atTheWall;
        EXPECT_GT(x, kMarWallX) << "no gust reaches past the wall: " << line;
    }
    EXPECT_GT(atTheWall, 0) << testing::PrintToString(reports);
}

// The bridge script: the party sent free at the bridge's unbuilt end builds it in the real
// program, its first stage first, until it is whole and the way across it opens. On the bridge
// stage the party is three of one colour and nobody else: the whole party is sent free, as one
// group, where the work is found.
TEST_F(ProgramStartTest, TheBridgeScriptBuildsTheBridgeStageByStage) {
    SKIP_WITHOUT_WINDOW();
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("bridge", kBridgeStageScene, result));
    EXPECT_TRUE(printsInOrder(result.output,
                              {"[PC Port] dismissed 3 Budlets: 0 left in the party\n",
                               "[PC Port] bridge: stage 1 of 2 built\n", "[PC Port] bridge: stage 2 of 2 built\n",
                               "[PC Port] bridge: the way across is open\n", "[PC Port] Game exited normally.\n"}))
        << result.output;
}

// The key script: the captain walking over the day's key picks it up, and the gate beyond it opens
// with that key.
TEST_F(ProgramStartTest, TheKeyScriptPicksUpTheKeyAndOpensTheGateWithIt) {
    SKIP_WITHOUT_WINDOW();
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("key", nullptr, result));
    EXPECT_TRUE(
        printsInOrder(result.output, {"[PC Port] key picked up: 1 held\n", "[PC Port] gate opened with a key: 0 held\n",
                                      "[PC Port] Game exited normally.\n"}))
        << result.output;
}

// The rock script on the rock stage: the party the captain sends free short of the hinder rock's
// push face finds the rock, and one Budlet, all it takes, pushes it to its goal. On the practice
// stage the day's other free Budlets and pellets decide whether the party ever reaches the rock.
TEST_F(ProgramStartTest, TheRockScriptPushesTheDaysRockToItsGoal) {
    SKIP_WITHOUT_WINDOW();
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("rock", kRockStageScene, result));
    EXPECT_TRUE(printsInOrder(
        result.output, {"[PC Port] dismissed ", "[PC Port] rock: 1 of 1 pushing\n",
                        "[PC Port] rock: at its goal, the way past it is open\n", "[PC Port] Game exited normally.\n"}))
        << result.output;
}

// The ledge script on the ledge stage: the party sent free by the start lifts the pellet where it
// lies, on the ledge 30 high beside them, and carries it into the red Onion.
TEST_F(ProgramStartTest, TheLedgeScriptLiftsThePelletOnTheLedgeAndCarriesItHome) {
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
    env_.set("BUDLET_NETPLAY_TEST_DELIVERIES", "1");
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("ledge", kLedgeStageScene, result));
    const std::string pellet = std::string("[netplay-test] pellet ") + kLedgePellet;
    EXPECT_TRUE(printsInOrder(
        result.output, {pellet + " lifted at height 30.0 at tick ", pellet + " into the Onion of colour 1 at tick ",
                        "[PC Port] Game exited normally.\n"}))
        << result.output;
}

// The bridge script on the bridge-eater stage: once the party has built a stage, the kabekuiA
// hidden beyond the far end comes up for the bridge and eats its stages down as they stand.
TEST_F(ProgramStartTest, AKabekuiComesUpForTheBuiltBridgeAndEatsItsStages) {
    SKIP_WITHOUT_WINDOW();
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("bridge", kBridgeEaterStageScene, result));
    EXPECT_TRUE(
        printsInOrder(result.output, {"[PC Port] bridge: stage 1 of 2 built\n", "[PC Port] bridge: broken from stage ",
                                      "[PC Port] Game exited normally.\n"}))
        << result.output;
}

// The hazards script on the hazards stage: the Budlets thrown from the start come down in the river
// and drown there (or are whistled out), every position reported on the way finite.
TEST_F(ProgramStartTest, TheHazardsScriptDrownsBudletsAtFinitePositions) {
    SKIP_WITHOUT_WINDOW();
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("hazards", kHazardsStageScene, result));
    int drowning = 0, ends = 0;
    for (const std::string& line : lines(result.output)) {
        if (!line.starts_with("[PC Port] budl: ")) continue;
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        drowning += line.find("drowning at (") != std::string::npos ? 1 : 0;
        ends +=
            line.find("drowned at (") != std::string::npos || line.find("out of the water at (") != std::string::npos;
    }
    EXPECT_GE(drowning, 1) << result.output;
    EXPECT_GE(ends, 1) << result.output;
    EXPECT_TRUE(printsInOrder(result.output, {"[PC Port] budl: drowning at (", "[PC Port] Game exited normally.\n"}))
        << result.output;
}

// The pebbles script: the Budlets at the day's pebble patch break its pebbles one by one until
// none is left.
TEST_F(ProgramStartTest, ThePebblesScriptBreaksThePatchStoneByStone) {
    SKIP_WITHOUT_WINDOW();
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("pebbles", kPebblesStageScene, result));
    EXPECT_TRUE(printsInOrder(result.output, {"[PC Port] pebbles: 7 of 8 left\n", "[PC Port] pebbles: 4 of 8 left\n",
                                              "[PC Port] pebbles: 0 of 8 left\n", "[PC Port] Game exited normally.\n"}))
        << result.output;
}

// The whistle script with the whistle-pluck setting on, where the sprouts lie beyond the
// captain's reach: the held whistle plucks them one by one (the test knob prints each).
TEST_F(ProgramStartTest, TheWhistleScriptPlucksTheSproutsInsideItsCircle) {
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
    env_.set("BUDLET_NETPLAY_TEST_PLUCK", "1");
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("whistle", kWhistleStageScene, result));
    const std::string line = "[netplay-test] the whistle plucks a sprout of colour 0 at tick ";
    EXPECT_TRUE(printsInOrder(result.output, {line, line, line, "[PC Port] Game exited normally.\n"})) << result.output;
}

// The pole script: the party sent free at the pole's base far from the start builds the pole up
// until it stands.
TEST_F(ProgramStartTest, ThePoleScriptBuildsThePole) {
    SKIP_WITHOUT_WINDOW();
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("pole", kPoleStageScene, result));
    EXPECT_TRUE(printsInOrder(result.output, {"[PC Port] pole: built to 200\n", "[PC Port] Game exited normally.\n"}))
        << result.output;
}

// The slider script: the captain's weight on the slider stage's board sends it along its route;
// it slides from under him, stops at its end until nobody stands on it and comes back by itself.
TEST_F(ProgramStartTest, TheSliderScriptSendsTheBoardToItsEndAndItComesBack) {
    SKIP_WITHOUT_WINDOW();
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("slider", kSliderStageScene, result));
    EXPECT_TRUE(printsInOrder(
        result.output, {"[PC Port] slider: leaves its start with 1 of 1 riders\n", "[PC Port] slider: at its end\n",
                        "[PC Port] slider: leaves its end with 0 riders\n", "[PC Port] slider: at its start\n",
                        "[PC Port] Game exited normally.\n"}))
        << result.output;
}

// The sluice script: the party brought to the sluice stage's soft gate hammers its three stages
// down one by one, and the last opens the way through.
TEST_F(ProgramStartTest, TheSluiceScriptBreaksTheGateStageByStage) {
    SKIP_WITHOUT_WINDOW();
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(runScriptOnStage("sluice", kSluiceStageScene, result));
    EXPECT_TRUE(printsInOrder(
        result.output, {"[PC Port] sluice: stage 1 of 3 down\n", "[PC Port] sluice: stage 2 of 3 down\n",
                        "[PC Port] sluice: stage 3 of 3 down\n", "[PC Port] sluice: broken, the way through is open\n",
                        "[PC Port] Game exited normally.\n"}))
        << result.output;
}

// The big party dismissed: with the creature limit raised to 200, the 150 blue followers of the big
// party stage, whistled together, all leave the party at once, the same way in two runs.
TEST_F(ProgramStartTest, ADismissedPartyOfAHundredAndFiftyLeavesNoneBehind) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    ASSERT_NO_FATAL_FAILURE(useStage(kBigPartyStageScene));
    const PadScript* script = padScriptNamed("dismiss-big-party");
    ASSERT_NE(script, nullptr);
    std::vector<std::string> hashLines;
    std::string outputs[2];
    ASSERT_NO_FATAL_FAILURE(replayTwice(*script, padScriptLength(*script), hashLines, &outputs));
    // Beyond the 128 a colour group once held: the whistle has brought back those that strayed
    // from the party on the way in.
    int dismissed = 0, left = -1;
    for (const std::string& line : lines(outputs[0])) {
        if (std::sscanf(line.c_str(), "[PC Port] dismissed %d Budlets: %d left in the party", &dismissed, &left) == 2)
            break;
    }
    EXPECT_EQ(dismissed, 150) << outputs[0];
    EXPECT_EQ(left, 0) << outputs[0];
}

// The lock-on script: on the lock stage the lock key fixes the cursor on the enemy in front of the
// start, the charge key sends the party's followers at it, and the lock is let go again.
TEST_F(ProgramStartTest, TheLockOnScriptLocksOntoAnEnemyAndCharges) {
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("BUDLET_NETPLAY_DEBUG_EXT", "1");
    ASSERT_NO_FATAL_FAILURE(useStage(kLockStageScene));
    const PadScript* script = padScriptNamed("lock-on");
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->settings, nullptr);
    const std::string settings = script->settings;
    ASSERT_TRUE(platform::writeFile(path("budlet_settings.conf"), settings.data(), settings.size()));
    const std::vector<std::uint8_t> recording = padRecording(*script);
    ASSERT_TRUE(platform::writeFile(path("script.rec"), recording.data(), recording.size()));
    const auto result = run({"--coop-direct", "--netplay-deterministic", "--input-replay", "script.rec",
                             "--netplay-exit-after-ticks", std::to_string(padScriptLength(*script))});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(printsInOrder(result.output,
                              {"navi=0 lock acquired: type 55 at (240.0 0.0)", "navi=0 charge started at type 55",
                               "navi=0 charge released ", "navi=0 lock released\n"}))
        << result.output;
}

// The west walk keeps the captain on the ground: his component of the state hash moves while the
// stick is pushed, and once he has stopped it stays still. A captain that walked off the ground's
// edge would keep his speed in the air and change it on every tick. He walks the quiet stage, where
// no creature moves him after he stops.
TEST_F(ProgramStartTest, TheWestWalkStopsTheCaptainOnTheGround) {
    constexpr int kSettleTicks = 60;
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    ASSERT_NO_FATAL_FAILURE(useQuietStage());
    const PadScript* script = padScriptNamed("walk-west");
    ASSERT_NE(script, nullptr);
    const int ticks = padScriptLength(*script);
    const std::vector<std::uint8_t> recording = padRecording(*script);
    ASSERT_TRUE(platform::writeFile(path("script.rec"), recording.data(), recording.size()));
    const auto result = run({"--coop-direct", "--netplay-deterministic", "--input-replay", "script.rec",
                             "--state-hash-log", "hashes.log", "--netplay-exit-after-ticks", std::to_string(ticks)});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> hashLines = lines(fileText(path("hashes.log")));
    ASSERT_EQ(hashLines.size(), static_cast<std::size_t>(ticks));
    const std::vector<PadRecord> pads = padScriptTicks(*script);
    int lastPushed = 0;
    for (int tick = 1; tick <= ticks; ++tick) {
        if (pads[static_cast<std::size_t>(tick - 1)].stickX != 0) lastPushed = tick;
    }
    int pushed = 0, movedPushed = 0, still = 0, movedStill = 0;
    for (int tick = 2; tick <= ticks; ++tick) {
        const bool moved = captainsOfHashLine(hashLines, tick) != captainsOfHashLine(hashLines, tick - 1);
        if (pads[static_cast<std::size_t>(tick - 1)].stickX != 0) {
            ++pushed;
            if (moved) ++movedPushed;
        } else if (tick > lastPushed + kSettleTicks) {
            ++still;
            if (moved) ++movedStill;
        }
    }
    ASSERT_GT(pushed, 100);
    EXPECT_GT(movedPushed, pushed * 9 / 10) << movedPushed << " of " << pushed;
    ASSERT_GT(still, 150);
    EXPECT_LT(movedStill, still / 10) << "the captain's hash changed on " << movedStill << " of " << still
                                      << " ticks after he stopped";
}

// The European program over the European day profile: its disc's files only (the five languages'
// screen archives, the container's "conmix.blo", no plants archives), none missing.
TEST_F(ProgramStartTest, TheEuropeanProgramPlaysADayOnTheEuropeanDisc) {
    constexpr int kTicks = 600;
    runAssetsTool("day-pal");
    SKIP_WITHOUT_WINDOW();
    program_ = europeanProgram();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    const auto result =
        run({"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kTicks)});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("Missing archive"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("FAILED to open"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("archives/plants."), std::string::npos) << result.output;
    EXPECT_TRUE(printsInOrder(result.output, {"System: Opened file dataDir/archives/blo__eng.dir",
                                              "System: Opened file dataDir/screen/eng_tex/screen.bun",
                                              "System: Opened file dataDir/screen/eng_blo/conmix.blo"}));
}

// The European title in the port's language: German loads the English files with the application,
// then the German ones with the title section, and reads the title's layouts from the German folder;
// Dutch has no mode of its own, so the settings file is set back to English.
TEST_F(ProgramStartTest, TheEuropeanTitleFollowsThePortLanguage) {
    constexpr int kTitleTicks = 400;
    runAssetsTool("title-pal");
    SKIP_WITHOUT_WINDOW();
    program_ = europeanProgram();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("AMBREL_LANGUAGE", std::nullopt);
    const std::string german = "language = de\n";
    ASSERT_TRUE(platform::writeFile(path("budlet_settings.conf"), german.data(), german.size()));
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kTitleTicks)});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(printsInOrder(
        result.output,
        {"System: Opened file dataDir/archives/blo__eng.dir", "System: Opened file dataDir/screen/eng_tex/screen.bun",
         "System: Opened file dataDir/archives/blo__ger.dir", "System: Opened file dataDir/screen/ger_tex/screen.bun",
         "System: Opened file dataDir/screen/ger_blo/"}));
    EXPECT_NE(fileText(path("budlet_settings.conf")).find("language = de"), std::string::npos);

    const std::string dutch = "language = nl\n";
    ASSERT_TRUE(platform::writeFile(path("budlet_settings.conf"), dutch.data(), dutch.size()));
    const auto english = run({"--netplay-deterministic", "--netplay-exit-after-ticks", "60"});
    ASSERT_EQ(english.exitCode, 0) << english.output;
    const std::string settings = fileText(path("budlet_settings.conf"));
    EXPECT_NE(settings.find("language = en"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("language = nl"), std::string::npos) << settings;
}

// The options' language list driven by the pad: one step down from English and left with B takes
// French, which the settings file keeps and the title section reports.
TEST_F(ProgramStartTest, TheEuropeanLanguageListTakesTheHighlightedLanguage) {
    const PadScript* script = padScriptNamed("pal-language");
    ASSERT_NE(script, nullptr);
    runAssetsTool(script->profile);
    SKIP_WITHOUT_WINDOW();
    program_ = europeanProgram();
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("AMBREL_LANGUAGE", std::nullopt);
    const std::vector<std::uint8_t> recording = padRecording(*script);
    ASSERT_TRUE(platform::writeFile(path("language.rec"), recording.data(), recording.size()));
    const auto result = run({"--netplay-deterministic", "--input-replay", "language.rec", "--netplay-exit-after-ticks",
                             std::to_string(padScriptLength(*script))});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Titles: got language index 1\n"), std::string::npos) << result.output;
    const std::string settings = fileText(path("budlet_settings.conf"));
    EXPECT_NE(settings.find("language = fr"), std::string::npos) << settings;
    EXPECT_NE(result.output.find("System: Opened file dataDir/archives/blo__fre.dir"), std::string::npos)
        << "the titles come back in French";
}

// On the hd profile the day's captains and Budlets are drawn with the installed HD models: each
// model file is loaded once when its kind is first drawn, none is switched off, and the frame
// shows the models in place of the captains' figures.
TEST_F(ProgramStartTest, TheHdProfileDrawsTheDayWithItsHdModels) {
    runAssetsTool("hd");
    SKIP_WITHOUT_WINDOW();
    ASSERT_TRUE(platform::createDirectories(path("frames")));
    env_.set("BUDLET_FRAME_DUMP", path("frames"));
    const auto result = run({"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks", "400"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Both captains stand in their HD models' colour, none in the figure's own.
    const RgbaImage frame = lastDumpedFrame(path("frames"));
    ASSERT_FALSE(frame.empty()) << "no frame dumped";
    keepScreenshot(frame, "hd_day.png");
    constexpr int kHdPixels = 100;  // the two captains' boxes are some 150 pixels each at this scale
    EXPECT_GT(colourPlace(frame, DayColour::HdModel).pixels, kHdPixels);
    EXPECT_EQ(colourPlace(frame, DayColour::Captain).pixels, 0);
    EXPECT_NE(result.output.find("[PC Port] entering the main game"), std::string::npos) << result.output;
    // The day has no red Budlet, no bud and no flower: their models are never asked for.
    for (const int kind : {0, 2, 3, 5, 6, 9, 10}) {
        const std::string loaded = "[HD Models] loaded " + hdModelPath(kind) + ": 1 parts, ";
        const std::size_t at = result.output.find(loaded);
        EXPECT_NE(at, std::string::npos) << loaded << result.output;
        EXPECT_EQ(result.output.find(loaded, at + 1), std::string::npos) << "loaded twice: " << loaded;
    }
    EXPECT_EQ(result.output.find("[HD Models] disabled"), std::string::npos) << result.output;
}

// Captains played as Budlet characters are drawn on the hd profile as those Budlets' HD models
// with their leaf: the red Budlet's model, which no Budlet of the day asks for, is loaded for the
// first captain, and neither captain's figure shows.
TEST_F(ProgramStartTest, TheHdProfileDrawsBudletCaptainsWithTheirHdBudletModels) {
    runAssetsTool("hd");
    SKIP_WITHOUT_WINDOW();
    ASSERT_TRUE(platform::createDirectories(path("frames")));
    env_.set("BUDLET_FRAME_DUMP", path("frames"));
    const auto result = run({"--coop-direct", "--coop-captains=budlet-red,budlet-blue", "--netplay-deterministic",
                             "--netplay-exit-after-ticks", "400"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const RgbaImage frame = lastDumpedFrame(path("frames"));
    ASSERT_FALSE(frame.empty()) << "no frame dumped";
    keepScreenshot(frame, "hd_budlet_captains.png");
    constexpr int kHdPixels = 100;
    EXPECT_GT(colourPlace(frame, DayColour::HdModel).pixels, kHdPixels);
    EXPECT_EQ(colourPlace(frame, DayColour::Captain).pixels, 0);
    for (const int kind : {3, 4, 6}) {
        const std::string loaded = "[HD Models] loaded " + hdModelPath(kind) + ": 1 parts, ";
        EXPECT_NE(result.output.find(loaded), std::string::npos) << loaded << result.output;
    }
    EXPECT_EQ(result.output.find("[HD Models] disabled"), std::string::npos) << result.output;
}

// The maintenance command line installs a captain's COLLADA package into the model file the game
// opens; a package whose document has no skins is refused with the reader's message.
// The second captain's HUD portrait is an art picture looked up in Load/Art: a file there that is
// no picture is reported once, however many frames draw the HUD.
TEST_F(ProgramStartTest, TheHudAsksForTheSecondCaptainsPortraitOnce) {
    constexpr int kHudTicks = 400;  // the day has started and its HUD drawn for a while
    const PadScript* script = padScriptNamed("idle");
    ASSERT_NE(script, nullptr);
    ASSERT_NO_FATAL_FAILURE(runAssetsTool(script->profile));
    SKIP_WITHOUT_WINDOW();
    ASSERT_TRUE(platform::createDirectories(path("Load/Art")));
    ASSERT_TRUE(platform::writeFile(path("Load/Art/coop_portrait_duffo.png"), "broken", 6));
    const std::vector<std::uint8_t> recording = padRecording(*script);
    ASSERT_TRUE(platform::writeFile(path("idle.rec"), recording.data(), recording.size()));
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    const auto result = run({"--coop-direct", "--netplay-deterministic", "--input-replay", "idle.rec",
                             "--netplay-exit-after-ticks", std::to_string(kHudTicks)});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string line = "[Art] coop_portrait_duffo: unknown image type\n";
    const std::size_t first = result.output.find(line);
    ASSERT_NE(first, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(line, first + 1), std::string::npos);
    EXPECT_EQ(result.output.find("[Art] missing: "), std::string::npos);
}

TEST_F(ProgramStartTest, HdModelInstallConvertsACaptainPackage) {
    const std::vector<std::uint8_t> pack = zipArchive(captainPack("playerE"));
    ASSERT_TRUE(platform::writeFile(path("pack.zip"), pack.data(), pack.size()));
    const auto installed = run({"--hdmodel-install", "0", "pack.zip"});
    ASSERT_EQ(installed.exitCode, 0) << installed.output;
    EXPECT_TRUE(printsInOrder(
        installed.output,
        {"[HD Models] wrote " + platform::joinPath(platform::joinPath("Load/Models", "VellickHD"), "vellick_hd.ahm") +
             ": 9 vertices, 3 parts (v2)",
         "\"message\":\"Vellick HD installed: ", " in Load/Models/VellickHD. Restart the game to use it.\""}));
    const std::optional<std::vector<std::uint8_t>> bytes =
        platform::readFile(path("Load/Models/VellickHD/vellick_hd.ahm"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "AHM1");
    const std::optional<AhmModel> model = readAhm(*bytes);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->version, 2u);
    ASSERT_EQ(model->bones.size(), dae::standardJointNames.size());
    for (std::size_t i = 0; i < model->bones.size(); ++i) EXPECT_EQ(model->bones[i].name, dae::standardJointNames[i]);
    ASSERT_EQ(model->parts.size(), 3u);
    EXPECT_EQ(model->parts[0].flags, 0u);
    EXPECT_EQ(model->parts[1].flags, 4u);
    EXPECT_EQ(model->parts[2].flags, 4u);

    const std::vector<std::uint8_t> bare = zipArchive(captainPack("playerE", false));
    ASSERT_TRUE(platform::writeFile(path("bare.zip"), bare.data(), bare.size()));
    const auto refused = run({"--hdmodel-install", "0", "bare.zip"});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("\"message\":\"No <library_controllers>.\""), std::string::npos) << refused.output;
}

// A Budlet model as the model maker installs it for all three colours (its eleven bones, version 3
// with model flags 1): the maintenance command line selects it for each colour as the model maker
// asks, and the next day loads it for its Budlets.
TEST_F(ProgramStartTest, AModelMakersBudletModelIsSelectedForEachColourAndLoadedInTheDay) {
    runAssetsTool("hd");  // its Budlets carry the game's joints the model's bones name
    std::vector<AhmBone> bones;
    for (const char* name : {"kosinull", "sebonjnt", "headjnt", "happajnt1", "happajnt2", "happajnt3", "rhandjnt",
                             "lhandjnt", "legcentre", "rlegjnt", "llegjnt"})
        bones.push_back({name, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}});
    AhmPart part;
    part.vertices.resize(3);
    part.vertices[1].position[0] = 4.0f;
    part.vertices[2].position[1] = 4.0f;
    for (AhmVertex& v : part.vertices) v.weights[0] = 1.0f;
    part.texture = {1, 1, {255, 255, 255, 255}};
    am::CharPack pack;
    pack.info.id = "pip-0a1b";
    pack.info.name = "Pip";
    pack.info.target = "budlet_all";
    pack.info.skeleton = "budlet";
    const std::vector<std::uint8_t> image = ahmImage(bones, {part}, 1);
    pack.modelData.assign(image.begin(), image.end());
    std::string folder;
    std::string error;
    ASSERT_TRUE(am::installCharacter(dir(), pack, folder, error)) << error;
    for (const char* colour : {"red", "yellow", "blue"}) {
        const auto selected = run({"--budlet-model", colour, pack.info.id});
        EXPECT_EQ(selected.exitCode, 0) << colour << selected.output;
    }
    const auto unknown = run({"--budlet-model", "red", "nobody-0000"});
    EXPECT_NE(unknown.exitCode, 0) << unknown.output;

    SKIP_WITHOUT_WINDOW();
    const auto day = run({"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks", "600"});
    ASSERT_EQ(day.exitCode, 0) << day.output;
    bool loaded = false;
    for (const std::string& line : lines(day.output)) {
        if (line.find("pip-0a1b") == std::string::npos) continue;
        loaded = loaded || (line.starts_with("[HD Models] loaded ") && line.find("11 bones") != std::string::npos);
        EXPECT_FALSE(line.starts_with("[HD Models] disabled")) << line;
    }
    EXPECT_TRUE(loaded) << day.output;
}

// With the second game's data named by AMBREL_BUDLET2_DIR, the start-up builds its five HD models
// and three portraits before the game system starts; the next start finds them up to date.
TEST_F(ProgramStartTest, SecondGameDataBuildsItsModelSetAtStartUp) {
    writeAssets();
    SKIP_WITHOUT_WINDOW();
    for (const auto& [file, bytes] : budlet2AssetFiles()) {
        const std::string target = path("budlet2data/" + file);
        ASSERT_TRUE(platform::createDirectories(target.substr(0, target.find_last_of('/'))));
        ASSERT_TRUE(platform::writeFile(target, bytes.data(), bytes.size()));
    }
    env_.set("AMBREL_BUDLET2_DIR", path("budlet2data"));
    const std::vector<std::string> args = {"--netplay-deterministic", "--netplay-exit-after-ticks", "2"};
    const auto built = run(args);
    ASSERT_EQ(built.exitCode, 0) << built.output;
    EXPECT_TRUE(printsInOrder(built.output, {"[HD Models] Budlet 2 found: building its models from ",
                                             "[HD Models] wrote Load/Models/Duffo/duffo.ahm: ",
                                             "[HD Models] wrote Load/Models/Budlet2/sprigling.ahm: ",
                                             "[HD Models] wrote Load/Art/coop_portrait_budl_purple.png (64x64)\n",
                                             "[PC Port] Initializing game system...\n"}))
        << built.output;
    EXPECT_EQ(built.output.find("[HD Models] Budlet 2 velko3"), std::string::npos) << built.output;
    for (const char* model : {"Duffo/duffo.ahm", "Budlet2/president.ahm", "Budlet2/budl_white.ahm",
                              "Budlet2/budl_purple.ahm", "Budlet2/sprigling.ahm"}) {
        const auto bytes = platform::readFile(path(std::string("Load/Models/") + model));
        ASSERT_TRUE(bytes) << model;
        const std::optional<AhmModel> read = readAhm(*bytes);
        ASSERT_TRUE(read) << model;
        ASSERT_EQ(read->bones.size(), dae::standardJointNames.size());
    }
    for (const char* portrait : {"president", "budl_white", "budl_purple"}) {
        RgbaImage image;
        ASSERT_TRUE(decodePngFile(path(std::string("Load/Art/coop_portrait_") + portrait + ".png"), image)) << portrait;
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(image.pixels[0], 255);
    }
    const auto again = run(args);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.output.find("[HD Models]"), std::string::npos) << again.output;
}

}  // namespace
}  // namespace ambrel::test
