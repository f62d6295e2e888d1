// The model maker program started for real on the offscreen video driver: a model named on the
// command line opened in the game's folder, a built model reopened, the game not found, and its
// start-up failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/content/importers/ahm_file.h"
#include "maplib/gameformats/rgba_image.h"
#include "maplib/image/png_decode.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/png_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

std::string modelMakerProgram() { return hostProgram(AMBREL_ROZODEVODA_EXE); }

// The one screen of the offscreen video driver the tests draw on, smaller than the window's 1500 x
// 880: the window takes its usable area.
constexpr int kTestScreenWidth = 1024;
constexpr int kTestScreenHeight = 768;

// The RGBA pixel at (x, y) of a picture.
const std::uint8_t* pixelAt(const RgbaImage& image, int x, int y) {
    return &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                          static_cast<std::size_t>(x)) *
                         4];
}

// A unit cube of 12 triangles in one textured material.
void writeCube(const std::string& folder) {
    std::ofstream obj(platform::joinPath(folder, "cube.obj"), std::ios::binary);
    obj << "mtllib cube.mtl\nusemtl skin\n";
    for (int i = 0; i < 8; ++i) obj << "v " << (i & 1) << ' ' << ((i >> 1) & 1) << ' ' << ((i >> 2) & 1) << '\n';
    obj << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    const int faces[6][4] = {{1, 2, 4, 3}, {5, 7, 8, 6}, {1, 5, 6, 2}, {3, 4, 8, 7}, {1, 3, 7, 5}, {2, 6, 8, 4}};
    for (const auto& f : faces) obj << "f " << f[0] << "/1 " << f[1] << "/2 " << f[2] << "/3 " << f[3] << "/4\n";
    std::ofstream(platform::joinPath(folder, "cube.mtl"), std::ios::binary) << "newmtl skin\nmap_Kd cube.png\n";
    const std::vector<std::uint8_t> png = pngImage(2, 2, std::vector<std::uint8_t>(16, 200));
    std::ofstream(platform::joinPath(folder, "cube.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

class RozodevodaProgramTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
#ifdef _WIN32
        GTEST_SKIP() << "the model maker's window needs the offscreen video driver, which wine's SDL lacks";
#endif
        env_.set("SDL_VIDEODRIVER", "offscreen");
        env_.set("MESA_GL_VERSION_OVERRIDE", std::nullopt);
        env_.set("APPDATA", path("appdata"));
        env_.set("LOCALAPPDATA", path("local"));
        env_.set("AMBREL_ROZODEVODA_SCREENSHOT", path("shot.png"));
        env_.set("AMBREL_ROZODEVODA_SCREENSHOT_AFTER", "0");
        // The GL driver keeps blocks it never frees; leaks do not decide the exit code.
        env_.set("LSAN_OPTIONS", "exitcode=0");
        writeCube(dir());
    }

    // The game files the model maker reads: the Budlet, the stage and the course.
    bool writeGameFolder() {
        std::vector<const RequiredAsset*> files;
        for (const RequiredAsset* asset : assetsOf(*assetProfileNamed("models"))) {
            const std::string file = asset->path;
            if (file.rfind("dataDir/budls/", 0) == 0 || file == "dataDir/stages/chal0.ini" ||
                file == "dataDir/courses/practice/practice.mod")
                files.push_back(asset);
        }
        return writeAssets(files, path("assets"));
    }

    // The models profile's source model of that name, beside the assets folder, named on the
    // command line: the model maker loads it.
    void expectSourceModelOpens(const std::string& name) {
        ASSERT_TRUE(writeGameFolder());
        std::vector<const RequiredAsset*> figure;
        for (const RequiredAsset* asset : assetsOf(*assetProfileNamed("models")))
            if (asset->format == AssetFormat::SourceModel && std::string(asset->path) == "../models/" + name)
                figure.push_back(asset);
        ASSERT_EQ(figure.size(), 1u);
        ASSERT_TRUE(writeAssets(figure, path("assets")));
        const platform::ProcessResult result = run({path("models/" + name)});
        ASSERT_TRUE(result.started);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("[rozodevoda] Loaded: " + name), std::string::npos) << result.output;
    }

    platform::ProcessResult run(const std::vector<std::string>& args = {}) {
        platform::ProcessOptions options;
        options.captureOutput = true;
        options.workingDirectory = dir();
        return runStartedProgram(modelMakerProgram(), args, options);
    }

    ScopedEnv env_;
};

TEST_F(RozodevodaProgramTest, AModelNamedOnTheCommandLineOpensInTheGamesFolder) {
    ASSERT_TRUE(writeGameFolder());
    const platform::ProcessResult result = run({path("cube.obj")});
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("[rozodevoda] Loaded: cube.obj"), std::string::npos) << result.output;
    RgbaImage shot;
    ASSERT_TRUE(decodePngFile(path("shot.png"), shot)) << result.output;
    ASSERT_EQ(shot.width, kTestScreenWidth);
    ASSERT_EQ(shot.height, kTestScreenHeight);
    // The 3D view between the panels shows the scene, not only its dark background (27, 31, 32).
    int lit = 0;
    int seen = 0;
    for (int y = shot.height / 4; y < 3 * shot.height / 4; y += 4) {
        for (int x = shot.width * 3 / 10; x < shot.width * 6 / 10; x += 4) {
            const std::uint8_t* p = pixelAt(shot, x, y);
            ++seen;
            if (p[0] > 60 && p[1] > 60 && p[2] > 60) ++lit;
        }
    }
    EXPECT_GT(lit, seen / 5) << lit << " of " << seen;
    // The workflow column's foot says the checked cube is ready, in green (125, 211, 99): bright
    // pixels of that hue under the target list, where "Needs attention" would be red.
    int green = 0;
    for (int y = shot.height - 100; y < shot.height; ++y) {
        for (int x = 0; x < 205; ++x) {
            const std::uint8_t* p = pixelAt(shot, x, y);
            if (p[1] > 150 && p[1] > p[0] + 40 && p[1] > p[2] + 60) ++green;
        }
    }
    EXPECT_GT(green, 30) << green;
    // The folder found is remembered for the tools.
    const auto settings = platform::readTextFile(path("appdata/ambrel_devodizo/config.json"));
    ASSERT_TRUE(settings.has_value());
    EXPECT_NE(settings->find("\"assetsDir\""), std::string::npos);
    EXPECT_NE(settings->find("assets"), std::string::npos) << *settings;
}

TEST_F(RozodevodaProgramTest, ASkinnedGlbFigureNamedOnTheCommandLineOpens) { expectSourceModelOpens("figure.glb"); }

TEST_F(RozodevodaProgramTest, ASkinnedFbxFigureNamedOnTheCommandLineOpens) { expectSourceModelOpens("figure.fbx"); }

TEST_F(RozodevodaProgramTest, ABuiltModelWithoutItsSourceOpensForEditing) {
    ASSERT_TRUE(writeGameFolder());
    AhmPart part;
    for (int i = 0; i < 36; ++i) {
        AhmVertex v;
        v.position[0] = static_cast<float>(i % 3);
        v.position[1] = static_cast<float>(i);
        v.weights[0] = 1.0f;
        part.vertices.push_back(v);
    }
    part.texture = {1, 1, {200, 200, 200, 255}};
    const std::vector<AhmBone> bones = {{"kosinull", {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1}}};
    const std::vector<std::uint8_t> bytes = ahmImage(bones, {part});
    std::ofstream(path("model.ahm"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const platform::ProcessResult result = run({path("model.ahm")});
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("from the saved model (it had no original)"), std::string::npos) << result.output;
}

TEST_F(RozodevodaProgramTest, WithoutTheGameTheModelWaitsForItsFolder) {
    const platform::ProcessResult result = run({path("cube.obj")});
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::size_t missing = result.output.find("Can't find the game. Choose the folder where Budlet is installed.");
    ASSERT_NE(missing, std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Choose the game folder first.", missing), std::string::npos) << result.output;
    EXPECT_TRUE(platform::fileExists(path("shot.png")));
}

TEST_F(RozodevodaProgramTest, StartedBareInTheGamesFolderTheStartScreenShowsTheGamesFigures) {
    ASSERT_TRUE(writeGameFolder());
    const platform::ProcessResult result = run();
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    RgbaImage shot;
    ASSERT_TRUE(decodePngFile(path("shot.png"), shot)) << result.output;
    ASSERT_EQ(shot.width, kTestScreenWidth);
    // The blue card, the last of four in the column, in the screen's right quarter, shows the
    // game's blue Budlet rendered in its tint: deep blue with next to no red, unlike the flat
    // figure drawn in the card's own colour (67, 132, 230) when there is no picture.
    int blue = 0;
    for (int y = 120; y < 560; y += 2) {
        for (int x = shot.width * 3 / 4 - 16; x < shot.width; x += 2) {
            const std::uint8_t* p = pixelAt(shot, x, y);
            if (p[2] > 120 && p[0] < 30 && p[1] < 60) ++blue;
        }
    }
    EXPECT_GT(blue, 200) << result.output;
}

TEST_F(RozodevodaProgramTest, HelpPrintsTheUsageAndWithoutADisplayItSaysSo) {
    const platform::ProcessResult help = run({"--help"});
    ASSERT_TRUE(help.started);
    EXPECT_EQ(help.exitCode, 0) << help.output;
    EXPECT_EQ(help.output.rfind("Usage: ambrel-rozodevoda [MODEL]\n", 0), 0u) << help.output;
    EXPECT_EQ(help.output.find("Could not open"), std::string::npos) << help.output;
    EXPECT_FALSE(platform::fileExists(path("shot.png")));

    env_.set("SDL_VIDEODRIVER", std::nullopt);
    env_.set("DISPLAY", std::nullopt);
    env_.set("WAYLAND_DISPLAY", std::nullopt);
    const platform::ProcessResult bare = run({path("cube.obj")});
    ASSERT_TRUE(bare.started);
    EXPECT_EQ(bare.exitCode, 1) << bare.output;
    EXPECT_NE(bare.output.find("SDL: no display to open the window on"), std::string::npos) << bare.output;
    EXPECT_FALSE(platform::fileExists(path("shot.png")));
}

TEST_F(RozodevodaProgramTest, StartFailuresExitWithOneAndTheirMessage) {
    const struct {
        const char* variable;
        const char* value;
        const char* message;
    } cases[] = {
        {"SDL_VIDEODRIVER", "nope", "SDL: "},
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

}  // namespace
}  // namespace ambrel::test
