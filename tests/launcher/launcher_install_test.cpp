// The launcher's install steps in-process: the replacing copy of programs and the first-install
// window's drawing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "game/shell/paths/key_files.h"
#include "game/shell/paths/path_text.h"
#include "launcher/hub/hub_window.h"
#include "launcher/install/disc_conversion.h"
#include "launcher/install/disc_extract.h"
#include "launcher/install/disc_image.h"
#include "launcher/install/disc_verify.h"
#include "launcher/install/home_actions.h"
#include "launcher/install/hub_state.h"
#include "launcher/install/install_state.h"
#include "launcher/install/installer_window.h"
#include "launcher/install/program_package.h"
#include "launcher/install/second_game.h"
#include "platform/system_info.h"
#include "platform/threads.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/disc_image_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/texture_writer.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/tools/common/scripted_dialogs.h"
#include "tools/characters/installed_characters.h"

namespace ambrel::test {
namespace {
namespace fs = std::filesystem;
using namespace budlet::launcher;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// A text file the launcher writes, with the host's line ends taken back to line feeds.
std::string textLines(const fs::path& path) {
    std::string text = fileText(path);
    std::erase(text, '\r');
    return text;
}

class LauncherInstallTest : public TempDirTest {};

TEST_F(LauncherInstallTest, AReplacedProgramMovesAsideAndAFailedCopyPutsItBack) {
    const fs::path installed = path("install/ambrel-launcher");
    fs::create_directories(installed.parent_path());
    std::ofstream(installed) << "old program";
    std::ofstream(path("new-launcher")) << "new program";

    std::string error;
    ASSERT_TRUE(installFile(path("new-launcher"), installed, error)) << error;
    EXPECT_EQ(fileText(installed), "new program");
    EXPECT_EQ(fileText(path("install/ambrel-launcher.old")), "old program");
#ifndef _WIN32  // Windows files carry no execute bits
    EXPECT_NE(fs::status(installed).permissions() & fs::perms::owner_exec, fs::perms::none);
#endif

    // A source that cannot be copied (a folder): the running program stays where it was.
    fs::create_directories(path("not-a-file"));
    EXPECT_FALSE(installFile(path("not-a-file"), installed, error));
    EXPECT_EQ(error.rfind("Could not install ambrel-launcher: ", 0), 0u) << error;
    EXPECT_EQ(fileText(installed), "new program");
    EXPECT_FALSE(fs::exists(path("install/ambrel-launcher.new")));
}

TEST_F(LauncherInstallTest, ThePackageFolderItselfCopiesNothing) {
    std::ofstream(path("ambrel-launcher")) << "launcher";
    std::string error;
    EXPECT_TRUE(installPackage(dir(), dir(), error)) << error;
    EXPECT_FALSE(fs::exists(path("ambrel-launcher.old")));
}

TEST_F(LauncherInstallTest, EditionsFollowTheBuildMarker) {
    fs::create_directories(path("D/assets"));
    std::ofstream(path("D/assets/.budlet-build")) << " Ambrel-PAL.EXE\r\n";
    EXPECT_EQ(editionProgramName(path("D")), "Ambrel-PAL");
    std::ofstream(path("D/assets/.budlet-build")) << "ambrel-pal\n";
    std::ofstream(path("D/ambrel-pal") += kProgramSuffix) << "pal";
    EXPECT_EQ(gameProgramPath(path("D")), fs::path(path("D/ambrel-pal")) += kProgramSuffix);
    std::string error;
    fs::create_directories(path("P"));
    std::ofstream(path("P/ambrel-launcher") += kProgramSuffix) << "launcher";
    EXPECT_FALSE(installPackage(path("P"), path("D"), error));
    EXPECT_EQ(error, missingEditionMessage("ambrel-pal"));
}

TEST(FitTextEnd, KeepsTheEndOfLongTexts) {
    EXPECT_EQ(fitTextEnd("short", 520 - 20, 2), "short");
    const std::string longPath(50, 'a');
    EXPECT_EQ(fitTextEnd(longPath + "xyz", 500, 2), "..." + std::string(35, 'a') + "xyz");
    EXPECT_EQ(fitTextEnd("abcdef", 18, 1), "def");
    EXPECT_EQ(fitTextEnd("abcdef", 6, 1), "f");
}

// One window for the test program, kept until exit: the video driver's libraries, once
// unloaded, leave blocks the leak check cannot trace.
InstallerWindow* sharedInstallerWindow(std::string& error) {
    static std::string openError;
    static InstallerWindow* kept = [] {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        InstallerWindow* made = InstallerWindow::open(openError).release();
        return made;
    }();
    error = openError;
    return kept;
}

// Paints once and reads the rectangle's pixels back, row by row.
std::vector<SDL_Color> paintedPixels(InstallerWindow* window, const SDL_Rect& area) {
    window->paint();
    std::vector<Uint32> values(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
    EXPECT_EQ(SDL_RenderReadPixels(window->renderer(), &area, SDL_PIXELFORMAT_ARGB8888, values.data(), area.w * 4), 0)
        << SDL_GetError();
    std::vector<SDL_Color> colours;
    for (Uint32 value : values) {
        colours.push_back(
            {static_cast<Uint8>(value >> 16), static_cast<Uint8>(value >> 8), static_cast<Uint8>(value), 255});
    }
    return colours;
}

::testing::AssertionResult isColour(SDL_Color c, int r, int g, int b) {
    if (c.r == r && c.g == g && c.b == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

constexpr const char* kWindowFolder = "/some/folder";

class InstallerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window_ = sharedInstallerWindow(error);
        if (!window_) GTEST_SKIP() << "no window: " << error;
    }
    SDL_Color pixel(int x, int y) { return paintedPixels(window_, {x, y, 1, 1}).front(); }
    static ::testing::AssertionResult is(SDL_Color c, int r, int g, int b) { return isColour(c, r, g, b); }
    InstallerWindow* window_ = nullptr;
};

TEST_F(InstallerWindowTest, DrawsTheHeaderTheDisabledInstallButtonAndTheProgressBar) {
    window_->setDefaultFolder(kWindowFolder);
    EXPECT_TRUE(is(pixel(10, 10), 24, 42, 75));
    // Install while the disc image is not chosen: disabled.
    EXPECT_TRUE(is(pixel(270, 305), 56, 65, 78));
    window_->showProgress(50, "", "Extracting");
    EXPECT_TRUE(is(pixel(379, 378), 116, 185, 92));
    EXPECT_TRUE(is(pixel(380, 378), 36, 50, 70));
}

// The note about an older save under the user's data folder, which the install folder lacks.
class InstallerMigrationNoteTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::string error;
        window_ = sharedInstallerWindow(error);
        if (!window_) GTEST_SKIP() << "no window: " << error;
        window_->setDefaultFolder(kWindowFolder);
        const std::string data = path("user-data-folder-of-an-older-release");
        for (const char* name : {"APPDATA", "AMBREL_SAVE_DIR"}) env_.set(name, std::nullopt);
        env_.set("HOME", path("home"));
        env_.set("XDG_DATA_HOME", data);
        env_.set("LOCALAPPDATA", data);
        olderCard_ = fs::path(data) / "Ambrel" / "save" / "card0";
    }
    bool noteDrawn() {
        for (SDL_Color c : paintedPixels(window_, {45, 268, 520, 23})) {
            if (isColour(c, 255, 115, 80)) return true;
        }
        return false;
    }
    SDL_Color pixel(int x, int y) { return paintedPixels(window_, {x, y, 1, 1}).front(); }
    InstallerWindow* window_ = nullptr;
    fs::path olderCard_;
    ScopedEnv env_;
};

TEST_F(InstallerMigrationNoteTest, AnOlderSaveAddsTwoNoteLinesAndMovesInstallDown) {
    EXPECT_FALSE(noteDrawn());
    EXPECT_TRUE(isColour(pixel(270, 305), 56, 65, 78));  // Install at y 300

    fs::create_directories(olderCard_);
    EXPECT_TRUE(noteDrawn());
    // Two lines: Install at y 320, the band above it empty.
    EXPECT_TRUE(isColour(pixel(270, 305), 10, 16, 31));
    EXPECT_TRUE(isColour(pixel(270, 322), 56, 65, 78));
}

class SecondGameTest : public TempDirTest {};

TEST_F(SecondGameTest, InstallsTheSecondGamesDiscWithItsMarker) {
    ASSERT_TRUE(writeBytes(path("disc2.iso"), secondGameDiscImage()));
    std::string error;
    std::vector<unsigned> percents;
    ASSERT_TRUE(installBudlet2Assets(path("disc2.iso"), path("D/budlet2"), error,
                                     [&](unsigned percent, const std::string&) { percents.push_back(percent); }))
        << error;
    EXPECT_EQ(textLines(path("D/budlet2/assets/.budlet2-assets")), "XQCE7K\nextracted_from=disc2.iso\n");
    EXPECT_EQ(budlet2DiscId(path("D/budlet2")), "XQCE7K");
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100u);
    // A second run never touches the installed folder.
    EXPECT_FALSE(installBudlet2Assets(path("disc2.iso"), path("D/budlet2"), error));
    EXPECT_EQ(error.rfind("An assets folder already exists at ", 0), 0u) << error;
}

TEST_F(SecondGameTest, RefusesOtherDiscsAndIncompleteTrees) {
    struct Case {
        const char* label;
        std::vector<std::uint8_t> image;
        std::string messageStart;
    };
    auto files = secondGameDiscFiles();
    files.pop_back();  // no message/font_foreign.szs
    const std::vector<Case> cases = {
        {"first game", discImage("XQBE7K", 1, secondGameDiscFiles()), "This is not a Budlet 2 disc (XQBE7K)."},
        {"other region", discImage("XQCJ7K", 0, secondGameDiscFiles()),
         "Budlet 2 needs the USA (XQCE7K) or European (XQCP7K) disc; this one is XQCJ7K."},
        {"missing file", discImage("XQCP7K", 0, files), "The image is incomplete or modified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(writeBytes(path("disc2.iso"), c.image));
        std::string error;
        EXPECT_FALSE(installBudlet2Assets(path("disc2.iso"), path("D"), error));
        EXPECT_EQ(error.rfind(c.messageStart, 0), 0u) << error;
        EXPECT_FALSE(fs::exists(path("D/assets")));
        EXPECT_FALSE(fs::exists(stagingFolder(path("D"))));
    }
}

// The hub as the second game's flow sees it: scripted paths and answers.
class ScriptedInstallHub final : public HubInstallHost {
public:
    bool choosePaths(const std::function<std::string()>&, const std::function<std::string(const std::string&)>&,
                     std::string& image, std::string& installDir) override {
        ++choices;
        if (paths.empty()) return false;
        std::tie(image, installDir) = paths.front();
        paths.pop_front();
        return true;
    }
    std::string runDialog(const std::function<std::string()>& dialog, const std::string&) override { return dialog(); }
    void showProgress(unsigned, const std::string&, const std::string& stage) override { stages.insert(stage); }
    void showError(const std::string&) override {}
    bool askBackToSetup(const std::string&) override { return false; }
    bool showComplete(const std::string&, bool) override { return true; }
    void showInstallPage(int game, const std::string& folder) override { page = {game, folder}; }
    int ask(const std::string& title, const std::string& message, const std::string& first, const std::string&,
            bool) override {
        asked.push_back(title + "|" + message + "|" + first);
        if (answers.empty()) return -1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void markInstalled(int game, const std::string& dir, const std::string& program,
                       const std::string& discId) override {
        marked.push_back(std::to_string(game) + " " + dir + " " + program + " " + discId);
    }
    std::deque<std::pair<std::string, std::string>> paths;
    std::deque<int> answers;
    int choices = 0;
    std::pair<int, std::string> page;
    std::set<std::string> stages;
    std::vector<std::string> asked, marked;
};

// A refused disc goes back to setup; a European disc then installs, the hub records it by the USA
// identifier and the completion question decides whether to play.
TEST_F(SecondGameTest, TheHubsFlowRetriesAfterARefusedDiscAndOffersToPlay) {
    ScopedEnv env;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "LOCALAPPDATA"}) {
        fs::create_directories(path(std::string("env/") + name));
        env.set(name, path(std::string("env/") + name));
    }
    for (const char* name : {"XDG_DESKTOP_DIR", "AMBREL_BUDLET2_DIR", "AMBREL_PORTABLE"}) env.set(name, std::nullopt);
    ASSERT_TRUE(writeBytes(path("first.iso"), discImage("XQBE7K", 1, secondGameDiscFiles())));
    ASSERT_TRUE(writeBytes(path("europe.iso"), discImage("XQCP7K", 0, secondGameDiscFiles())));
    const fs::path package = path("package");
    fs::create_directories(package);
    for (const char* stem : {"ambrel", "ambrel-launcher", "budlet2_pc"})
        std::ofstream(package / (std::string(stem) + kProgramSuffix)) << stem;
    for (const bool play : {false, true}) {
        SCOPED_TRACE(play ? "play now" : "back");
        const std::string folder = path(play ? "J" : "I");
        const std::string gameDir = (fs::path(folder) / "budlet2").string();
        const std::string program = (fs::path(gameDir) / (std::string("budlet2_pc") + kProgramSuffix)).string();
        ScriptedInstallHub hub;
        hub.paths = {{path("first.iso"), folder}, {path("europe.iso"), folder}};
        hub.answers = {0, play ? 0 : 1};  // Back to setup, then Play now or Back
        fs::path tool;
        ConversionWorkspace conversion;
        HubGame record;
        EXPECT_EQ(runBudlet2Install(hub, package, path("proposed"), tool, conversion, record), play);
        EXPECT_EQ(hub.page, std::make_pair(1, path("proposed")));
        EXPECT_EQ(hub.choices, 2);
        ASSERT_EQ(hub.asked.size(), 2u);
        EXPECT_EQ(hub.asked[0],
                  "Installation did not finish|This is not a Budlet 2 disc (XQBE7K). Choose Budlet 2 USA (XQCE7K) or "
                  "Europe (XQCP7K).|Back to setup");
        EXPECT_EQ(hub.asked[1], "Installation complete|Budlet 2 is installed in:\n" + gameDir + "\n\nOpen " +
                                    std::string("ambrel-launcher") + kProgramSuffix + " from\n" + folder +
                                    "\nto play again.|Play now");
        EXPECT_EQ(hub.marked, std::vector<std::string>{"1 " + gameDir + " " + program + " XQCE7K"});
        EXPECT_TRUE(record.installed);
        EXPECT_EQ(record.program, program);
        EXPECT_EQ(fileText(fs::path(program)), "budlet2_pc");
        EXPECT_EQ(textLines(fs::path(gameDir) / "assets" / ".budlet2-assets"), "XQCP7K\nextracted_from=europe.iso\n");
        EXPECT_TRUE(hub.stages.count(kStageExtracting));
        EXPECT_TRUE(ambrel::paths::samePath(readInstallDirKey(), folder));
        EXPECT_TRUE(ambrel::paths::samePath(platform::getEnv("AMBREL_BUDLET2_DIR").value_or(""), gameDir));
    }
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

// Runs every dialog at once on the calling thread.
class DirectUi : public InstallerUi {
public:
    bool choosePaths(const std::function<std::string()>&, const std::function<std::string(const std::string&)>&,
                     std::string&, std::string&) override {
        return false;
    }
    std::string runDialog(const std::function<std::string()>& dialog, const std::string& name) override {
        names.push_back(name);
        return dialog();
    }
    void showProgress(unsigned, const std::string&, const std::string&) override {}
    void showError(const std::string&) override {}
    bool askBackToSetup(const std::string&) override { return false; }
    bool showComplete(const std::string&, bool) override { return true; }
    std::vector<std::string> names;
};

class CharacterActionTest : public TempDirTest {};

TEST_F(CharacterActionTest, TheCharactersButtonInstallsAPackAndSaysWhere) {
    am::CharPack pack;
    pack.info.name = "Red";
    pack.info.target = "budlet_red";
    pack.info.skeleton = "budlet";
    pack.modelData = {'A', 'H', 'M', '1', 1, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0};
    std::string error;
    ASSERT_TRUE(am::writeCharPack(path("red.ambrelchar"), pack, error)) << error;
    am::test::ScriptedDialogs dialogs;
    dialogs.answer(path("red.ambrelchar"));
    DirectUi ui;
    installCharacterPack(ui, path("game"));
    EXPECT_EQ(ui.names, (std::vector<std::string>{"file picker", "message"}));
    ASSERT_EQ(dialogs.requests().size(), 2u);
    EXPECT_EQ(dialogs.requests()[0].title, "Free Ambrel - Install a character");
    EXPECT_EQ(dialogs.requests()[1].title, "Budlet model installed");
    EXPECT_EQ(dialogs.requests()[1].text.rfind("\"Red\" is installed. Pick it in Settings", 0), 0u);
    EXPECT_EQ(am::listInstalledBudletModels(path("game")).size(), 1u);

    // A captain as the model maker exports it: a version 3 model of eleven bones, with its project.
    am::CharPack captain;
    captain.info.name = "Pip";
    captain.info.author = "Ana";
    captain.modelData = {'A', 'H', 'M', '1', 3, 0, 0, 0, 11, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    captain.projectFiles = {{"source/figure.glb", {1, 2, 3}}, {"project.json", {'{', '}'}}};
    ASSERT_TRUE(am::writeCharPack(path("pip.ambrelchar"), captain, error)) << error;
    dialogs.answer(path("pip.ambrelchar"));
    installCharacterPack(ui, path("game"));
    EXPECT_EQ(dialogs.requests().back().text, "\"Pip\" is in the captain selector of Budlet.");
    ASSERT_EQ(am::listInstalledCaptains(path("game")).size(), 1u);

    dialogs.answer(path("missing.ambrelchar"));
    installCharacterPack(ui, path("game"));
    EXPECT_EQ(dialogs.requests().back().title, "Could not install the character");
    EXPECT_TRUE(dialogs.requests().back().error);
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

class HubStateTest : public TempDirTest {};

TEST_F(HubStateTest, AnInstalledFirstGameFillsItsEntryAndTheDataFolder) {
    fs::create_directories(path("G/assets/dataDir/screen/ger_tex"));
    std::ofstream(path("G/ambrel-devodizo") += kProgramSuffix) << "map maker";
    FoundGames found;
    found.launcherDir = path("L");
    found.game1Dir = path("G");
    found.game1Program = fs::path(path("G/ambrel")) += kProgramSuffix;
    found.game1Installed = true;
    const HubState state = buildHubState(found);
    EXPECT_FALSE(state.noGameInstalled);
    EXPECT_TRUE(state.games[0].installed);
    EXPECT_EQ(state.games[0].dir, path("G"));
    // European data without a build marker: the European disc.
    EXPECT_EQ(state.games[0].discId, "XQBP7K");
    EXPECT_EQ(state.gameDataDir, (fs::path(path("G")) / "assets" / "dataDir").string());
    EXPECT_EQ(state.devOdizoProgram,
              (fs::path(path("G")) / (std::string("ambrel-devodizo") + kProgramSuffix)).string());
    EXPECT_TRUE(state.rozodEvodaProgram.empty());
    EXPECT_FALSE(state.games[1].installed);
    const auto sources = crashLogSources({}, found);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].gameName, "Budlet 2");
    EXPECT_EQ(sources[2].dir, found.game1Dir);
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

class InstallFolderTest : public TempDirTest {};

TEST_F(InstallFolderTest, TheLaunchersInstallationThenTheRememberedFolderThenTheNativeOne) {
    fs::create_directories(path("L"));
    fs::create_directories(path("R"));
    InstallState state;
    state.launcherDir = path("L");
    state.rememberedDir = path("R");
    state.nativeDir = "native-not-made";
    state.installedHere = true;
    EXPECT_EQ(chooseInstallFolder(state), fs::path(path("L")));
    state.installedHere = false;
    EXPECT_EQ(chooseInstallFolder(state), fs::path(path("R")));
    state.rememberedDir = "R";  // relative: made absolute
    EXPECT_EQ(chooseInstallFolder(state), fs::absolute("R"));
    state.rememberedDir = path("gone");
    state.fallbackDir = path("L");
    EXPECT_EQ(chooseInstallFolder(state), fs::path("native-not-made"));
    state.preferFallback = true;
    EXPECT_EQ(chooseInstallFolder(state), fs::path(path("L")));
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

class DiscImageTest : public TempDirTest {
protected:
    void TearDown() override {
        setExpectedDigests(supportedDiscDefaults[0], supportedDiscDefaults[1]);
        TempDirTest::TearDown();
    }
    const std::string supportedDiscDefaults[2] = {supportedDisc(0).expectedDigest, supportedDisc(1).expectedDigest};
};

TEST_F(DiscImageTest, IdentifiesSupportedDiscsAndListsThemOtherwise) {
    ASSERT_TRUE(writeBytes(path("short.iso"), {'X', 'Q', 'B', 'E', '7', 'K', 0}));
    DiscIdentity identity;
    std::string error;
    EXPECT_FALSE(openDiscImage(path("short.iso"), identity, error));
    EXPECT_EQ(error, "That file is too small to be a Quadrel disc.");
    ASSERT_TRUE(writeBytes(path("rev0.iso"), {'X', 'Q', 'B', 'E', '7', 'K', 0, 0}));
    ASSERT_TRUE(openDiscImage(path("rev0.iso"), identity, error));
    EXPECT_FALSE(identifyDisc(identity, error));
    EXPECT_EQ(error,
              "Unrecognised disc: XQBE7K, revision 0.\n\nSupported discs:\n  - Budlet USA Rev. 1 (XQBE7K, revision 1)\n"
              "  - Budlet Europa (En, Fr, De, Es, It) (XQBP7K, revision 0)");
}

TEST_F(DiscImageTest, AnIntactDumpPassesWithItsDigestAndOneChangedByteDoesNot) {
    auto image = firstGameDiscImage(AssetProfile::Boot);
    ASSERT_TRUE(writeBytes(path("disc.iso"), image));
    std::string digest;
    std::string error;
    ASSERT_TRUE(hashDiscImage(path("disc.iso"), digest, error)) << error;
    setExpectedDigests(digest, supportedDisc(1).expectedDigest);
    std::vector<unsigned> percents;
    EXPECT_TRUE(verifyDiscImage(path("disc.iso"), error, [&](unsigned p) { percents.push_back(p); })) << error;
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end());

    image.back() ^= 0x01;
    ASSERT_TRUE(writeBytes(path("disc.iso"), image));
    EXPECT_FALSE(verifyDiscImage(path("disc.iso"), error));
    EXPECT_EQ(
        error.rfind(
            "This image does not match an intact dump of Budlet USA Rev. 1.\nExpected: " + digest + "\nFound:    ", 0),
        0u)
        << error;

    // A build without the release's digests refuses no copy as damaged: it says it cannot check.
    setExpectedDigests(std::string(64, '0'), "");
    EXPECT_FALSE(verifyDiscImage(path("disc.iso"), error));
    EXPECT_EQ(error,
              "This launcher carries no reference digest for Budlet USA Rev. 1, so it cannot check the image. "
              "--skip-verify installs without the check.");
    // An image that cannot be opened says so, with the digests or without them.
    for (const std::string& usa : {std::string(64, '0'), digest}) {
        setExpectedDigests(usa, "");
        EXPECT_FALSE(verifyDiscImage(path("missing.iso"), error));
        EXPECT_EQ(error, "Could not open the disc image " + paths::displayText(fs::path(path("missing.iso"))) +
                             ": there is no such file.");
    }
}

// A folder chosen as the image is named as one by every step that reads an image.
TEST_F(DiscImageTest, AFolderGivenAsTheImageIsSaidToBeAFolder) {
    const fs::path folder = fs::path(path("folder.iso"));
    fs::create_directories(folder);
    const std::string expected = "Could not open the disc image " + paths::displayText(folder) + ": that is a folder.";
    DiscIdentity identity;
    std::string digest;
    const std::vector<std::pair<const char*, std::function<bool(std::string&)>>> steps = {
        {"identity", [&](std::string& e) { return openDiscImage(folder, identity, e); }},
        {"hash", [&](std::string& e) { return hashDiscImage(folder, digest, e); }},
        {"verification", [&](std::string& e) { return verifyDiscImage(folder, e); }},
        {"extraction", [&](std::string& e) { return extractDisc(folder, path("out"), e, {}, true); }},
        {"second game", [&](std::string& e) { return installBudlet2Assets(folder, path("b2"), e); }},
    };
    for (const auto& [label, step] : steps) {
        SCOPED_TRACE(label);
        std::string error;
        EXPECT_FALSE(step(error));
        EXPECT_EQ(error, expected);
    }
}

// Names that are not UTF-8 come from Japanese discs (Shift-JIS) or are taken byte for byte.
TEST_F(DiscImageTest, NamesThatAreNotUtf8AreReadAsShiftJisElseByteForByte) {
    const std::vector<std::uint8_t> data = {'x'};
    const std::vector<DiscFile> files = {{"\x83\x65\x83\x58\x83\x67.bin", data},  // katakana "tesuto"
                                         {"caf\xE9.bin", data}};                  // no Shift-JIS pair
    ASSERT_TRUE(writeBytes(path("names.iso"), discImage("XQBE7K", 1, files)));
    std::string error;
    ASSERT_TRUE(extractDisc(path("names.iso"), path("out"), error, {}, true)) << error;
    EXPECT_TRUE(
        fs::is_regular_file(fs::path(path("out")) / *paths::pathFromUtf8("\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.bin")));
    EXPECT_TRUE(fs::is_regular_file(fs::path(path("out")) / *paths::pathFromUtf8("caf\xC3\xA9.bin")));
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {
using namespace budlet::launcher;

// The hub with nothing installed, one for the test program (see the installer window's test).
class HubWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        static HubWindow* kept = [] {
            // Nothing served: the pictures' addresses lead nowhere, the cache is the test's own.
            platform::setEnv("AMBREL_COVER_BASE", "http://127.0.0.1:1/");
            platform::setEnv("AMBREL_THUMBNAIL_BASE", "http://127.0.0.1:1/");
            const fs::path data =
                fs::temp_directory_path() / ("ambrel-hub-test-" + std::to_string(platform::processId()));
            // The hub stays open for the whole test program; its folder goes when the program ends.
            static const struct Removal {
                fs::path dir;
                ~Removal() {
                    std::error_code ignored;
                    fs::remove_all(dir, ignored);
                }
            } removal{data};
            platform::setEnv("XDG_DATA_HOME", data.string());
            // The hub's threads read the environment while the tests change it. Changing a variable
            // that exists is safe; adding one moves the C library's table under a reader, so every
            // variable the tests set exists from here on (empty reads as unset).
            for (const char* name : {"HOME", "XDG_CONFIG_HOME", "AMBREL_DOWNLOADS_DIR", "LOCALAPPDATA"}) {
                if (!platform::getEnv(name)) platform::setEnv(name, "");
            }
            std::string error;
            // The settings location is the test's own record, so the Launcher tab can switch it.
            HubState state;
            // The game data holds only the sun (white), so a hovered card shows it and no slide starts.
            const fs::path sun = data / "game" / "screen" / "eng_tex" / "sun_64.bti";
            fs::create_directories(sun.parent_path());
            BtiHeader header;
            const Bytes bti = btiFile(header, Bytes(64, 0xFF));
            std::ofstream(sun, std::ios::binary)
                .write(reinterpret_cast<const char*>(bti.data()), static_cast<std::streamsize>(bti.size()));
            state.gameDataDir = (data / "game").string();
            state.readSettingsLocation = [] { return location().where; };
            state.moveSettings = [](bool toUserFolder, std::string& message) {
                location().moves.push_back(toUserFolder);
                message = location().answer;
                if (location().moveWorks) location().where.portable = !toUserFolder;
                return location().moveWorks;
            };
            HubWindow* made = HubWindow::open(state, error).release();
            if (!made) openError() = error;
            return made;
        }();
        hub_ = kept;
        if (!hub_) GTEST_SKIP() << "no window: " << openError();
    }
    static std::string& openError() {
        static std::string text;
        return text;
    }
    struct Location {
        SettingsLocation where;
        std::vector<bool> moves;
        std::string answer;
        bool moveWorks = true;
    };
    static Location& location() {
        static Location l;
        return l;
    }
    HubWindow* hub_ = nullptr;
};

TEST_F(HubWindowTest, NothingInstalledShowsTwoInstallButtonsOverTheBackground) {
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> pixels = hub_->paintAndCapture(width, height);
    const HubWindowPlace place = hub_->place();
    ASSERT_EQ(width, place.width);
    ASSERT_EQ(height, place.height);
    const auto near = [&](int x, int yFromTop, int r, int g, int b) {
        const std::size_t at = (static_cast<std::size_t>(height - 1 - yFromTop) * width + x) * 4;
        const int got[3] = {pixels[at], pixels[at + 1], pixels[at + 2]};
        const int want[3] = {r, g, b};
        for (int i = 0; i < 3; ++i) {
            if (std::abs(got[i] - want[i]) > 3) {
                return ::testing::AssertionFailure() << "(" << got[0] << ", " << got[1] << ", " << got[2] << ")";
            }
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(near(0, 0, 7, 31, 11));
    EXPECT_TRUE(near(width - 1, height - 1, 17, 61, 24));

    std::vector<HubButton> installs;
    for (const HubButton& b : hub_->lastButtons()) {
        if (b.label == "Install") installs.push_back(b);
    }
    ASSERT_EQ(installs.size(), 2u);
    EXPECT_LT(installs[0].x, installs[1].x);

    // Pressing the second card's Install asks for that game's installation.
    hub_->pressAt(installs[1].x + installs[1].width / 2, installs[1].y + installs[1].height / 2);
    const HubAction action = hub_->waitForAction();
    EXPECT_EQ(actionCode(action), kHubInstall);
    EXPECT_EQ(actionGame(action), 1);
}

// The hub opens at its design size, centred, where the screen has room, else it fills the usable
// area: the test display (1024 x 768) is smaller than the design size.
TEST(HubWindowFit, TheWindowIsTheDesignSizeWhereItFitsElseTheScreensUsableArea) {
    const struct {
        HubWindowPlace usable, want;
    } cases[] = {
        {{0, 0, 1280, 720}, {50, 0, 1180, 720}},
        {{1920, 30, 2560, 1410}, {2610, 345, 1180, 780}},
        {{0, 0, 1180, 780}, {0, 0, 1180, 780}},
        {{100, 0, 640, 480}, {100, 0, 640, 480}},
    };
    for (const auto& c : cases) {
        const HubWindowPlace got = fitHubWindow(c.usable);
        EXPECT_EQ(std::tie(got.x, got.y, got.width, got.height),
                  std::tie(c.want.x, c.want.y, c.want.width, c.want.height))
            << c.usable.width << " x " << c.usable.height;
    }
}

TEST_F(HubWindowTest, OnASmallScreenTheWindowFitsItsUsableArea) {
    const HubWindowPlace screen = hub_->screenArea();
    const HubWindowPlace place = hub_->place();
    ASSERT_GT(screen.width, 0);
    ASSERT_TRUE(screen.width < 1180 || screen.height < 780) << "the test display has room for the design size";
    EXPECT_GE(place.x, screen.x);
    EXPECT_GE(place.y, screen.y);
    EXPECT_LE(place.x + place.width, screen.x + screen.width);
    EXPECT_LE(place.y + place.height, screen.y + screen.height);
    EXPECT_EQ(place.width, std::min(screen.width, 1180));
    // Both games' Install buttons stay on the screen.
    int width = 0, height = 0;
    hub_->paintAndCapture(width, height);
    int installs = 0;
    for (const HubButton& b : hub_->lastButtons()) {
        if (b.label != "Install") continue;
        ++installs;
        EXPECT_GE(b.x, 0);
        EXPECT_LE(b.x + b.width, static_cast<float>(place.width));
        EXPECT_LE(b.y + b.height, static_cast<float>(place.height));
    }
    EXPECT_EQ(installs, 2);
}

// A hovered card grows past its edge and glows; clicking a card whose game is missing only says how
// to install it.
TEST_F(HubWindowTest, AHoveredCardGrowsAndAMissingGameOnlyShowsTheInstallHint) {
    hub_->paintFrame();
    HubButton install;
    for (const HubButton& b : hub_->lastButtons()) {
        if (b.label == "Install") install = b;  // the second game's
    }
    ASSERT_GT(install.width, 0);
    const float cx = install.x + install.width / 2;
    // The card sits above its title and buttons: 0.19 of the window wide (224 at 1180) and 1.4 times
    // as high (314), in whatever size the window fitted its screen with.
    const float cardWidth = std::clamp(0.19f * static_cast<float>(hub_->place().width), 190.0f, 280.0f);
    const float cardHeight = 1.4f * cardWidth;
    const float cardY = install.y - 200;
    const auto colourAt = [&](int x, int yFromTop) {
        int width = 0, height = 0;
        const std::vector<std::uint8_t> pixels = hub_->paintAndCapture(width, height);
        const std::size_t at = (static_cast<std::size_t>(height - 1 - yFromTop) * width + x) * 4;
        return std::array<int, 3>{pixels[at], pixels[at + 1], pixels[at + 2]};
    };
    // Just outside the card's left edge: the background until the card grows over it.
    const int outside = static_cast<int>(cx - cardWidth / 2 - 5);
    const std::array<int, 3> before = colourAt(outside, static_cast<int>(cardY));
    hub_->hoverAt(cx, cardY);
    for (int i = 0; i < 40; ++i) {
        platform::sleepMilliseconds(5);
        hub_->paintFrame();
    }
    const std::array<int, 3> after = colourAt(outside, static_cast<int>(cardY));
    EXPECT_GT(std::abs(after[0] - before[0]) + std::abs(after[1] - before[1]) + std::abs(after[2] - before[2]), 60)
        << before[0] << "," << before[1] << "," << before[2] << " -> " << after[0] << "," << after[1] << ","
        << after[2];
    // A sun turns 10 points inside the grown card's top-left corner: its title and Install button
    // lie 22 + 38 below the card.
    const float cardTop = install.y - 38 - 22 - cardHeight;
    const float cy = cardTop + cardHeight / 2;
    const std::array<int, 3> sun =
        colourAt(static_cast<int>(cx - cardWidth / 2 * 1.08f + 10), static_cast<int>(cy - cardHeight / 2 * 1.08f + 10));
    for (const int channel : sun) EXPECT_GT(channel, 225) << sun[0] << "," << sun[1] << "," << sun[2];

    hub_->pressAt(cx, cardY);
    for (int i = 0; i < 4; ++i) hub_->paintFrame();
    EXPECT_EQ(hub_->notice(), "Install Budlet 2 first: use the Install button below its cover.");
    hub_->hoverAt(-1, -1);
    // Leaving it, the card eases back.
    for (int i = 0; i < 60; ++i) {
        platform::sleepMilliseconds(5);
        hub_->paintFrame();
    }
    const std::array<int, 3> left = colourAt(outside, static_cast<int>(cardY));
    EXPECT_LE(std::abs(left[0] - before[0]) + std::abs(left[1] - before[1]) + std::abs(left[2] - before[2]), 9);
}

// The install page: an older save under the user's data folder adds the note and moves the
// buttons down with the taller panel.
TEST_F(HubWindowTest, AnOlderSaveAddsTheNoteToTheInstallPage) {
    const fs::path root = fs::temp_directory_path() / ("ambrel-hub-note-" + std::to_string(platform::processId()));
    fs::remove_all(root);
    fs::create_directories(root / "work");
    // The older places include "save" in the working folder: the test's own, empty one.
    const fs::path workingBefore = fs::current_path();
    fs::current_path(root / "work");
    ScopedEnv env;
    for (const char* name : {"APPDATA", "AMBREL_SAVE_DIR"}) env.set(name, std::nullopt);
    env.set("LOCALAPPDATA", (root / "data").string());
    env.set("XDG_DATA_HOME", (root / "data").string());
    hub_->setInstallTarget(0, (root / "install").string());
    // A close asked beforehand leaves the install page after its first frame.
    hub_->requestClose();
    std::string image;
    std::string folder;
    ASSERT_FALSE(hub_->choosePaths([] { return std::string(); }, [](const std::string&) { return std::string(); },
                                   image, folder));
    const auto cancelAndNote = [&](float& cancelY) {
        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> pixels = hub_->paintAndCapture(width, height);
        cancelY = -1;
        for (const HubButton& b : hub_->lastButtons()) {
            if (b.label.rfind("Cancel", 0) == 0) cancelY = b.y;
        }
        for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
            if (pixels[at] > 245 && std::abs(pixels[at + 1] - 115) <= 6 && std::abs(pixels[at + 2] - 77) <= 6)
                return true;
        }
        return false;
    };
    float before = 0;
    EXPECT_FALSE(cancelAndNote(before));
    ASSERT_GE(before, 0);
    fs::create_directories(root / "data" / "Ambrel" / "save" / "card0");
    float after = 0;
    EXPECT_TRUE(cancelAndNote(after));
    EXPECT_GT(after, before);
    EXPECT_LE(after - before, 48);
    fs::current_path(workingBefore);
    fs::remove_all(root);
}

// An installed game's settings page: the texture packs tab lists the game's two downloadable packs
// and the zip install; the HD models tab opens the catalogue with a Download button per model.
TEST_F(HubWindowTest, TheSettingsPageShowsTheTexturePacksAndTheHdModelCatalogue) {
    const fs::path root = fs::temp_directory_path() / ("ambrel-hub-pages-" + std::to_string(platform::processId()));
    fs::remove_all(root);
    fs::create_directories(root / "game");
    fs::create_directories(root / "downloads");
    // One pack and one HD model are installed already: the pages offer to delete them.
    fs::create_directories(root / "game" / "Load" / "Textures" / "hd-1080p");
    std::ofstream(root / "game" / "Load" / "Textures" / "hd-1080p" / "a.bin") << "pixels";
    fs::create_directories(root / "game" / "Load" / "Models" / "VellickHD");
    std::ofstream(root / "game" / "Load" / "Models" / "VellickHD" / "vellick_hd.ahm") << "model";
    ScopedEnv env;
    env.set("AMBREL_DOWNLOADS_DIR", (root / "downloads").string());
    env.set("HOME", (root / "home").string());
    env.set("XDG_CONFIG_HOME", (root / "home").string());
    hub_->markInstalled(0, (root / "game").string(), AMBREL_GAME_EXE, "GXXE01");
    // Back on the hub's own page, whatever an earlier test left open.
    hub_->requestClose();
    EXPECT_EQ(hub_->waitForAction(), 0u);
    const auto labels = [&] {
        std::vector<std::string> out;
        for (const HubButton& b : hub_->lastButtons()) out.push_back(b.label);
        return out;
    };
    const auto press = [&](const std::string& label) {
        for (const HubButton& b : hub_->lastButtons()) {
            if (b.label == label) {
                hub_->pressAt(b.x + b.width / 2, b.y + b.height / 2);
                for (int i = 0; i < 4; ++i) hub_->paintFrame();
                return true;
            }
        }
        return false;
    };
    const auto count = [&](const std::string& label) {
        const auto all = labels();
        return std::count(all.begin(), all.end(), label);
    };
    // A dialog's button is drawn after the page's buttons of the same name.
    const auto pressLast = [&](const std::string& label) {
        const auto all = hub_->lastButtons();
        for (auto b = all.rbegin(); b != all.rend(); ++b) {
            if (b->label == label) {
                hub_->pressAt(b->x + b->width / 2, b->y + b->height / 2);
                for (int i = 0; i < 4; ++i) hub_->paintFrame();
                return true;
            }
        }
        return false;
    };
    const auto waitFor = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            platform::sleepMilliseconds(20);
            hub_->paintFrame();
        }
        return done();
    };
    hub_->paintFrame();
    ASSERT_TRUE(press("Settings"));
    for (int i = 0; i < 600 && !count("Texture Packs"); ++i) {
        platform::sleepMilliseconds(20);
        hub_->paintFrame();
    }
    // Two game tabs (no settings-location query here); the second game has no client.
    for (const HubButton& b : hub_->lastButtons()) {
        if (b.label == "Budlet 2") {
            EXPECT_TRUE(b.disabled);
        }
    }
    ASSERT_EQ(count("Budlet"), 1);
    ASSERT_TRUE(press("Reset all"));
    EXPECT_EQ(count("Sure? Click"), 1);
    ASSERT_TRUE(press("Texture Packs")) << testing::PrintToString(labels());
    const fs::path pack = root / "game" / "Load" / "Textures" / "hd-1080p";
    ASSERT_TRUE(waitFor([&] { return count("Delete") == 1; })) << testing::PrintToString(labels());
    EXPECT_EQ(count("Install"), 1);
    // The delete question: Cancel keeps the pack, "Delete pack" has the game remove it.
    ASSERT_TRUE(press("Delete"));
    ASSERT_EQ(count("Delete pack"), 1) << testing::PrintToString(labels());
    ASSERT_TRUE(pressLast("Cancel"));
    EXPECT_EQ(count("Delete pack"), 0);
    EXPECT_TRUE(fs::exists(pack));
    ASSERT_TRUE(press("Delete"));
    ASSERT_TRUE(pressLast("Delete pack"));
    EXPECT_TRUE(waitFor([&] { return count("Install") == 2; })) << testing::PrintToString(labels());
    EXPECT_FALSE(fs::exists(pack));
    EXPECT_EQ(count("Install a pack from a .zip"), 1);
    // The storage question, with the test's own free space: too little for the 1080p pack (only
    // "OK"), less than recommended for the 4K pack (Cancel or "Install anyway"). Neither downloads.
    hub_->setFreeSpaceProbe([](const fs::path& at, std::uint64_t& free) {
        free = at.filename() == "hd-4k" ? 3'100'000'000ULL : 1;
        return true;
    });
    const auto pressNth = [&](const std::string& label, int n) {
        for (const HubButton& b : hub_->lastButtons()) {
            if (b.label == label && n-- == 0) {
                hub_->pressAt(b.x + b.width / 2, b.y + b.height / 2);
                for (int i = 0; i < 4; ++i) hub_->paintFrame();
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(pressNth("Install", 0));
    EXPECT_EQ(count("OK"), 1) << testing::PrintToString(labels());
    EXPECT_EQ(count("Install anyway"), 0);
    ASSERT_TRUE(pressLast("OK"));
    EXPECT_EQ(count("OK"), 0);
    ASSERT_TRUE(pressNth("Install", 1));
    EXPECT_EQ(count("Install anyway"), 1) << testing::PrintToString(labels());
    ASSERT_TRUE(pressLast("Cancel"));
    EXPECT_EQ(count("Install anyway"), 0);
    EXPECT_EQ(count("Working..."), 0);
    ASSERT_TRUE(press("HD Models"));
    // The uninstall question for the installed model: confirmed, the game deletes its file.
    const fs::path model = root / "game" / "Load" / "Models" / "VellickHD" / "vellick_hd.ahm";
    ASSERT_TRUE(waitFor([&] { return count("Uninstall") == 1; })) << testing::PrintToString(labels());
    // Its switch turns it off through the game.
    ASSERT_TRUE(press("On")) << testing::PrintToString(labels());
    EXPECT_TRUE(waitFor([&] { return count("Off") == 1; })) << testing::PrintToString(labels());
    ASSERT_TRUE(press("Uninstall"));
    ASSERT_EQ(count("Uninstall"), 2) << testing::PrintToString(labels());
    ASSERT_TRUE(pressLast("Uninstall"));
    EXPECT_TRUE(waitFor([&] { return !fs::exists(model) && count("Uninstall") == 0; }))
        << testing::PrintToString(labels());
    ASSERT_TRUE(press("Get HD models"));
    EXPECT_EQ(count("Download"), 6);
    EXPECT_TRUE(press("Close"));
    EXPECT_EQ(count("Download"), 0);
    // The saves page of a card without backups: import and the folder, no restore.
    ASSERT_TRUE(press("Saves"));
    EXPECT_EQ(count("Import a save"), 1) << testing::PrintToString(labels());
    EXPECT_EQ(count("Open backups folder"), 1);
    EXPECT_EQ(count("Restore previous save"), 0);

    // The Launcher tab switches where the settings are kept through the entry's move.
    location().where = SettingsLocation{false, false, (root / "config").string(), ""};
    location().answer = "Settings moved.";
    ASSERT_TRUE(press("Launcher"));
    ASSERT_TRUE(press("Keep settings in the game folder: Off")) << testing::PrintToString(labels());
    ASSERT_TRUE(press("On")) << testing::PrintToString(labels());
    ASSERT_EQ(location().moves, std::vector<bool>{false});
    EXPECT_EQ(count("Keep settings in the game folder: On"), 1) << testing::PrintToString(labels());

    // On the games page the installed game's card plays it.
    ASSERT_TRUE(press("Games"));
    HubButton tools;
    for (const HubButton& b : hub_->lastButtons()) {
        if (b.label == "HD textures") tools = b;  // the first game's row, under its card
    }
    ASSERT_GT(tools.width, 0);
    // The close asked for above still stands; a progress frame drops it.
    hub_->showProgress(0, "", "");
    hub_->pressAt(tools.x + tools.width / 2, tools.y - 200);
    const HubAction play = hub_->waitForAction();
    EXPECT_EQ(actionCode(play), kHubPlay);
    EXPECT_EQ(actionGame(play), 0);
    fs::remove_all(root);
}

// A report of one group: its page and the three pages after the groups are chosen from one
// another, each click moving from a group page (the groups list holds only the one group).
TEST_F(HubWindowTest, EveryPageCanBeChosenFromAGroupPage) {
    const fs::path root = fs::temp_directory_path() / ("ambrel-hub-onegroup-" + std::to_string(platform::processId()));
    fs::remove_all(root);
    fs::create_directories(root / "game");
    // The stand-in game answers every maintenance command with the same report.
    const std::string report =
        "{\"groups\": [{\"id\": 4, \"name\": \"Sound\", \"rows\": [{\"row\": 1, "
        "\"label\": \"Volume\", \"value\": \"On\", \"enabled\": true, \"current\": 0, "
        "\"options\": [\"On\", \"Off\"]}]}]}";
#ifdef _WIN32
    const fs::path game = root / "game" / "report.bat";
    std::ofstream(game) << "@echo off\necho " << report << "\n";
#else
    const fs::path game = root / "game" / "report.sh";
    std::ofstream(game) << "#!/bin/sh\necho '" << report << "'\n";
#endif
    fs::permissions(game, fs::perms::owner_all, fs::perm_options::add);
    ScopedEnv env;
    env.set("HOME", (root / "home").string());
    env.set("XDG_CONFIG_HOME", (root / "home").string());
    env.set("AMBREL_DOWNLOADS_DIR", (root / "downloads").string());
    hub_->markInstalled(1, (root / "game").string(), game.string(), "XQCE7K");
    hub_->requestClose();
    EXPECT_EQ(hub_->waitForAction(), 0u);
    const auto press = [&](const std::string& label) {
        for (const HubButton& b : hub_->lastButtons()) {
            if (b.label == label && !b.disabled) {
                hub_->pressAt(b.x + b.width / 2, b.y + b.height / 2);
                for (int i = 0; i < 4; ++i) hub_->paintFrame();
                return true;
            }
        }
        return false;
    };
    const auto shown = [&](const std::string& label) {
        for (const HubButton& b : hub_->lastButtons()) {
            if (b.label == label) return true;
        }
        return false;
    };
    hub_->paintFrame();
    ASSERT_TRUE(press("Settings"));
    ASSERT_TRUE(press("Budlet 2"));
    for (int i = 0; i < 600 && !shown("Sound"); ++i) {
        platform::sleepMilliseconds(20);
        hub_->paintFrame();
    }
    ASSERT_TRUE(shown("Sound"));
    for (const char* page : {"HD Models", "Saves", "Texture Packs"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(press("Sound"));
        // The group's rows come from the game's settings report, which may take a while (wine).
        for (int i = 0; i < 600 && !shown("Volume: On") && !shown("Reset all"); ++i) {
            platform::sleepMilliseconds(20);
            hub_->paintFrame();
        }
        EXPECT_TRUE(shown("Volume: On") || shown("Reset all"));
        ASSERT_TRUE(press(page));
        EXPECT_TRUE(shown(page));
    }
    ASSERT_TRUE(press("Games"));
    fs::remove_all(root);
}

// The Move Install page leaves a gap of 30 under the tabs where the window has room for it.
TEST_F(HubWindowTest, TheMovePanelStandsBelowTheTabs) {
    const fs::path root = fs::temp_directory_path() / ("ambrel-hub-move-" + std::to_string(platform::processId()));
    fs::create_directories(root / "game");
    hub_->markInstalled(0, (root / "game").string(), "", "XQBE7K");
    hub_->requestClose();
    EXPECT_EQ(hub_->waitForAction(), 0u);
    hub_->paintFrame();
    const auto find = [&](const std::string& label) {
        for (const HubButton& b : hub_->lastButtons()) {
            if (b.label == label) return b;
        }
        return HubButton{};
    };
    const auto press = [&](const std::string& label) {
        const HubButton b = find(label);
        hub_->pressAt(b.x + b.width / 2, b.y + b.height / 2);
        for (int i = 0; i < 4; ++i) hub_->paintFrame();
    };
    const HubButton tab = find("Move Install");
    ASSERT_GT(tab.width, 0);
    press("Move Install");
    const HubButton browse = find("Browse");
    ASSERT_GT(browse.width, 0);
    const float top = tab.y + tab.height;
    ASSERT_GT(static_cast<float>(hub_->place().height) - 48 - top - 380, 30);  // room for the whole gap
    EXPECT_FLOAT_EQ(browse.y, top + 30 + 218);
    press("Games");
    fs::remove_all(root);
}

// A notice too long for its two lines shows the whole text, wrapped, while the pointer is over it.
TEST_F(HubWindowTest, HoveringANoticeShowsAllOfIt) {
    std::string text = "The texture pack was installed:";
    for (int i = 0; i < 40; ++i) text += " every word of this notice counts";
    hub_->showNotice(text, 5);
    const HubWindowPlace place = hub_->place();
    const auto tooltip = [] { return ImGui::FindWindowByName("##Tooltip_00"); };
    hub_->hoverAt(static_cast<float>(place.width) / 2, 20);
    hub_->paintFrame();
    EXPECT_FALSE(tooltip() && tooltip()->Active);
    // The box stands 58 above the bottom edge.
    hub_->hoverAt(static_cast<float>(place.width) / 2, static_cast<float>(place.height) - 64);
    for (int i = 0; i < 2; ++i) hub_->paintFrame();  // a new tooltip takes its size on its second frame
    ASSERT_TRUE(tooltip());
    EXPECT_TRUE(tooltip()->Active);
    EXPECT_GT(tooltip()->Size.x, 500);
    EXPECT_LE(tooltip()->Size.x, 600 + 2 * ImGui::GetStyle().WindowPadding.x + 1);
    hub_->hoverAt(-1, -1);
    hub_->showNotice("", 0);
}

// While one dialog is open a second one is not started: it answers empty at once.
TEST_F(HubWindowTest, ASecondDialogWhileOneIsOpenIsNotStarted) {
    hub_->showProgress(0, "", "");  // drops a close an earlier test asked for
    std::atomic<bool> release{false};
    bool secondRan = false;
    std::string secondResult = "unset";
    int frames = 0;
    hub_->setFrameHook([&] {
        if (++frames == 3) {
            secondResult = hub_->runDialog(
                [&] {
                    secondRan = true;
                    return std::string("second");
                },
                "folder picker");
        }
        if (frames == 6) release = true;
    });
    const std::string first = hub_->runDialog(
        [&] {
            while (!release.load()) platform::sleepMilliseconds(5);
            return std::string("first");
        },
        "disc image picker");
    hub_->setFrameHook(nullptr);
    EXPECT_EQ(first, "first");
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(secondResult, "");
}

// The install's progress bar: a faint highlight line along its top, and a light band that sweeps
// across the filled part.
TEST_F(HubWindowTest, TheProgressBarHasItsHighlightAndASweepingBand) {
    int width = 0;
    int height = 0;
    hub_->showProgress(0, "", "Copying");
    std::vector<std::uint8_t> pixels = hub_->paintAndCapture(width, height);
    // The panel's content corner, as the modal frame centres a 260-pixel-tall panel.
    const float panel = std::min(static_cast<float>(width) - 80, 700.0f);
    const int x = static_cast<int>((static_cast<float>(width) - panel) / 2 + 34);
    const int y = (height - 260) / 2 + 28;
    const int bar = static_cast<int>(panel) - 68;
    const auto red = [&](int px, int py) {
        return static_cast<int>(pixels[(static_cast<std::size_t>(height - 1 - py) * width + px) * 4]);
    };
    EXPECT_GT(red(x + bar / 2, y + 100), red(x + bar / 2, y + 112) + 15);

    // The band's place follows the clock: a few frames over two seconds show it somewhere.
    hub_->showProgress(100, "", "Copying");
    int sharpest = 0;
    for (int frame = 0; frame < 40 && sharpest <= 15; ++frame) {
        pixels = hub_->paintAndCapture(width, height);
        for (int px = x + 12; px < x + bar - 12; ++px)
            sharpest = std::max(sharpest, std::abs(red(px + 1, y + 120) - red(px, y + 120)));
        platform::sleepMilliseconds(50);
    }
    EXPECT_GT(sharpest, 15);
}

}  // namespace
}  // namespace ambrel::test

#include "launcher/hub/move_install.h"

namespace ambrel::test {
namespace {

class MoveInstallTest : public TempDirTest {};

TEST_F(MoveInstallTest, TheTargetIsTheChosenFolderOrAProductFolderInsideIt) {
    fs::create_directories(path("I/assets"));
    fs::create_directories(path("empty"));
    fs::create_directories(path("full/x"));
    fs::create_directories(path("taken/Free Ambrel/y"));
    fs::create_directories(path("emptyProduct/Free Ambrel"));
    std::ofstream(path("emptyProduct/other")) << "x";
    std::string message;
    EXPECT_EQ(checkMoveTarget(path("I"), path("empty"), message), path("empty"));
    // Compared as paths: the folder is joined with the host's own separator.
    EXPECT_EQ(fs::path(checkMoveTarget(path("I"), path("full"), message)), fs::path(path("full/Free Ambrel")));
    EXPECT_EQ(fs::path(checkMoveTarget(path("I"), path("emptyProduct"), message)),
              fs::path(path("emptyProduct/Free Ambrel")));
    EXPECT_EQ(checkMoveTarget(path("I"), path("taken"), message), "");
    EXPECT_EQ(message, "That folder already has an \"Free Ambrel\" folder in it. Choose another one.");
    for (const char* inside : {"I", "I/assets", "I/new"}) {
        EXPECT_EQ(checkMoveTarget(path("I"), path(inside), message), "") << inside;
        EXPECT_EQ(message, "The new folder cannot be inside the current installation.") << inside;
    }
}

TEST_F(MoveInstallTest, AMoveRenamesOrCopiesEverything) {
    fs::create_directories(path("I/assets/dataDir"));
    std::ofstream(path("I/assets/dataDir/a.bin")) << "data";
    auto job = std::make_shared<MoveJob>();
    runMoveJob(job, path("I"), path("far/J"));
    EXPECT_EQ(job->state.load(), 2);
    EXPECT_FALSE(job->copied);
    EXPECT_FALSE(fs::exists(path("I")));
    EXPECT_TRUE(fs::is_regular_file(path("far/J/assets/dataDir/a.bin")));

    // Where a rename cannot take the folder (another volume), everything is copied and the source stays.
    job = std::make_shared<MoveJob>();
    copyInstallation(*job, path("far/J"), path("K"));
    EXPECT_EQ(job->state.load(), 2);
    EXPECT_TRUE(job->copied);
    EXPECT_FLOAT_EQ(job->progress.load(), 1.0f);
    EXPECT_TRUE(fs::is_regular_file(path("K/assets/dataDir/a.bin")));
    EXPECT_TRUE(fs::is_regular_file(path("far/J/assets/dataDir/a.bin")));
}

// The target was missing or empty when it was chosen; what the user put there since is the user's.
TEST_F(MoveInstallTest, ATargetFilledSinceItWasChosenIsNeitherMergedIntoNorRemoved) {
    fs::create_directories(path("I/assets"));
    std::ofstream(path("I/assets/save.bin")) << "save";
    fs::create_directories(path("folder"));
    std::ofstream(path("folder/notes.txt")) << "mine";
    std::ofstream(path("file")) << "mine";
    for (const char* target : {"folder", "file"}) {
        auto job = std::make_shared<MoveJob>();
        runMoveJob(job, path("I"), path(target));
        EXPECT_EQ(job->state.load(), 3) << target;
        EXPECT_EQ(job->error.rfind("Could not create the new folder: ", 0), 0u) << job->error;
        EXPECT_FALSE(job->copied) << target;
        EXPECT_TRUE(fs::is_regular_file(path("I/assets/save.bin"))) << target;
    }
    EXPECT_TRUE(fs::is_regular_file(path("folder/notes.txt")));
    EXPECT_FALSE(fs::exists(path("folder/assets")));
    EXPECT_TRUE(fs::is_regular_file(path("file")));
}

}  // namespace
}  // namespace ambrel::test
