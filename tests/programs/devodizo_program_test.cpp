// The map maker program started for real on the offscreen video driver: its window and look, its
// start-up failures and opening a map named on the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "maplib/gameformats/rgba_image.h"
#include "maplib/image/png_decode.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

std::string makerProgram() { return hostProgram(AMBREL_DEVODIZO_EXE); }

// The one screen of the offscreen video driver the tests draw on.
constexpr int kTestScreenWidth = 1024;
constexpr int kTestScreenHeight = 768;

class DevodizoProgramTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
#ifdef _WIN32
        GTEST_SKIP() << "the map maker's window needs the offscreen video driver, which wine's SDL lacks";
#endif
        env_.set("SDL_VIDEODRIVER", "offscreen");
        env_.set("MESA_GL_VERSION_OVERRIDE", std::nullopt);
        // The settings and the asset cache stay in the test's folder.
        env_.set("APPDATA", path("appdata"));
        env_.set("LOCALAPPDATA", path("local"));
        env_.set("AMBREL_DEVODIZO_SCREENSHOT", path("shot.png"));
        env_.set("AMBREL_DEVODIZO_SCREENSHOT_AFTER", "0");
        // The GL driver keeps blocks it never frees; leaks do not decide the exit code.
        env_.set("LSAN_OPTIONS", "exitcode=0");
    }

    platform::ProcessResult run(const std::vector<std::string>& args = {}) {
        platform::ProcessOptions options;
        options.captureOutput = true;
        options.workingDirectory = dir();
        return runStartedProgram(makerProgram(), args, options);
    }

    ScopedEnv env_;
};

TEST_F(DevodizoProgramTest, ScreenshotShowsTheSetUpWindowCentredOnTheClearColour) {
    const platform::ProcessResult result = run();
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    RgbaImage shot;
    ASSERT_TRUE(decodePngFile(path("shot.png"), shot)) << result.output;
    // The test display's screen is smaller than the window's 1600 x 900: the window takes its
    // usable area rather than hanging off its edges.
    ASSERT_EQ(shot.width, kTestScreenWidth);
    ASSERT_EQ(shot.height, kTestScreenHeight);
    const int width = shot.width;
    const int height = shot.height;
    const auto pixel = [&](int x, int y) {
        return &shot.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                            4];
    };
    const int clear[3] = {9, 14, 8};  // the window's clear colour (0.035, 0.055, 0.032)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel(0, 0)[c], clear[c], 1) << c;
    // The set-up window: its rows of the middle column differ from the clear colour, and its
    // extent is the same above and below the middle, left and right of it.
    const auto isClear = [&](int x, int y) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(pixel(x, y)[c] - clear[c]) > 1) return false;
        }
        return true;
    };
    const int middleX = width / 2;
    const int middleY = height / 2;
    int top = 0;
    while (top < middleY && isClear(middleX, top)) ++top;
    int bottom = height - 1;
    while (bottom > middleY && isClear(middleX, bottom)) --bottom;
    int left = 0;
    while (left < middleX && isClear(left, middleY)) ++left;
    int right = width - 1;
    while (right > middleX && isClear(right, middleY)) --right;
    ASSERT_LT(top, middleY);
    EXPECT_GT(top, 0) << "the set-up window's header lies inside the window";
    EXPECT_NEAR(top, height - 1 - bottom, 2);
    EXPECT_NEAR(left, width - 1 - right, 2);
    EXPECT_NEAR(right - left + 1, 720, 2);  // the set-up window's width
}

TEST_F(DevodizoProgramTest, StartFailuresExitWithOneAndTheirMessage) {
    const struct {
        const char* variable;
        const char* value;
        const char* message;
    } cases[] = {
        {"SDL_VIDEODRIVER", "nope", "SDL: nope not available"},
        {"MESA_GL_VERSION_OVERRIDE", "3.2", "OpenGL 3.3 is required: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        ScopedEnv env;
        env.set(c.variable, c.value);
        const platform::ProcessResult result = run();
        ASSERT_TRUE(result.started);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_FALSE(platform::fileExists(path("shot.png")));
    }
}

TEST_F(DevodizoProgramTest, WithoutADisplayItSaysSoAndEndsWhereHelpOnlyPrintsTheUsage) {
    // No display at all: SDL would fall back to its offscreen driver, whose frames nobody sees.
    env_.set("SDL_VIDEODRIVER", std::nullopt);
    env_.set("DISPLAY", std::nullopt);
    env_.set("WAYLAND_DISPLAY", std::nullopt);
    const platform::ProcessResult bare = run();
    ASSERT_TRUE(bare.started);
    EXPECT_EQ(bare.exitCode, 1) << bare.output;
    EXPECT_NE(bare.output.find("SDL: no display to open the window on"), std::string::npos) << bare.output;
    EXPECT_FALSE(platform::fileExists(path("shot.png")));

    const platform::ProcessResult help = run({"--help"});
    ASSERT_TRUE(help.started);
    EXPECT_EQ(help.exitCode, 0) << help.output;
    EXPECT_EQ(help.output.rfind("Usage: ambrel-devodizo [MAP.json]\n", 0), 0u) << help.output;
    EXPECT_FALSE(platform::fileExists(path("shot.png")));
}

TEST_F(DevodizoProgramTest, FramesWithoutVsyncDoNotPileUpInMemory) {
    // The offscreen driver has no vsync: two seconds of the set-up screen are some hundreds of
    // frames, which the GL driver would otherwise queue (past a gigabyte by then).
    env_.set("AMBREL_DEVODIZO_SCREENSHOT_AFTER", "2");
    const platform::ProcessResult result = run();
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_TRUE(platform::fileExists(path("shot.png")));
    ASSERT_GT(result.peakMemoryBytes, 0u);
    EXPECT_LT(result.peakMemoryBytes, std::uint64_t{1} << 30);
}

TEST_F(DevodizoProgramTest, MapNamedOnTheCommandLineOpensOnceTheDataIsIndexed) {
    // The files of the maker folder that the map maker's check asks for; the index of the whole
    // folder would take most of a minute under the sanitizers.
    std::vector<const RequiredAsset*> checked;
    for (const RequiredAsset* asset : assetsOf(*assetProfileNamed("maker"))) {
        const std::string file = asset->path;
        if (file == "dataDir/stages/chal0.ini" || file == "dataDir/courses/practice/practice.mod")
            checked.push_back(asset);
    }
    ASSERT_EQ(checked.size(), 2u);
    ASSERT_TRUE(writeAssets(checked, path("assets")));
    ASSERT_TRUE(platform::createDirectories(path("appdata/ambrel_devodizo")));
    const std::string settings = "{\"assetsDir\": \"" + path("assets") + "\"}";
    ASSERT_TRUE(platform::writeFile(path("appdata/ambrel_devodizo/config.json"), settings.data(), settings.size()));
    MapDoc map;
    map.name = "Claro del rocío";
    const std::string text = writeMapJson(map);
    ASSERT_TRUE(platform::writeFile(path("map.json"), text.data(), text.size()));
    // Room for the start, the index and the open on a loaded machine; the run ends at the screenshot.
    env_.set("AMBREL_DEVODIZO_SCREENSHOT_AFTER", "20");

    const platform::ProcessResult result = run({path("map.json")});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("[devodizo] Opened «Claro del rocío»."), std::string::npos) << result.output;
    EXPECT_TRUE(platform::fileExists(path("local/ambrel_devodizo/index.json")));

    // The 3D view, between the toolbox, the side panel, the top bar with the tool row and the status bar, shows the
    // compiled map over its sky and ground gradient.
    RgbaImage shot;
    ASSERT_TRUE(decodePngFile(path("shot.png"), shot)) << result.output;
    ASSERT_EQ(shot.width, kTestScreenWidth);
    constexpr int kViewTop = 64 + 46;
    constexpr int kViewLeft = 64;         // the toolbar's width
    constexpr int kSidePanelWidth = 360;  // the settings' default
    const int viewWidth = shot.width - kViewLeft - kSidePanelWidth;
    const int viewHeight = shot.height - kViewTop - 30;
    const auto at = [&shot](int x, int y) {
        return &shot.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) +
                             static_cast<std::size_t>(x)) *
                            4];
    };
    const std::uint8_t* corner = at(64, kViewTop + 2);
    EXPECT_NEAR(corner[0], 52, 3);
    EXPECT_NEAR(corner[1], 68, 3);
    EXPECT_NEAR(corner[2], 84, 3);
    int scene = 0;
    for (int y = kViewTop + viewHeight / 4; y < kViewTop + viewHeight / 2; y += 10) {
        // The gradient's colour in this row: sky to horizon over the upper 55 %, which these rows lie in.
        const float t = std::min(1.0f, static_cast<float>(y - kViewTop) / (0.55f * static_cast<float>(viewHeight)));
        const int sky[3] = {static_cast<int>(52 + 22 * t), static_cast<int>(68 + 18 * t), static_cast<int>(84 + 8 * t)};
        for (int x = kViewLeft + viewWidth / 4; x < kViewLeft + 3 * viewWidth / 4; x += 10) {
            const std::uint8_t* p = at(x, y);
            if (std::abs(p[0] - sky[0]) + std::abs(p[1] - sky[1]) + std::abs(p[2] - sky[2]) > 24) ++scene;
        }
    }
    EXPECT_GT(scene, 100) << result.output;
    // The editor shows its toolbar at the left, the current tool (Move) with its accent bar.
    int accent = 0;
    for (int y = 40; y < 200; ++y) {
        const std::uint8_t* pixel = at(9, y);
        if (std::abs(pixel[0] - 183) <= 2 && std::abs(pixel[1] - 207) <= 2 && std::abs(pixel[2] - 75) <= 2) ++accent;
    }
    EXPECT_GE(accent, 40);  // most of the 52-pixel button
}

}  // namespace
}  // namespace ambrel::test
