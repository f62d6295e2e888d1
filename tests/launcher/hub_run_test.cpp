// The launcher's whole run with its hub window, driven by presses: an install from the hub and what
// Play starts afterwards, and the exit code of an install that failed. Each run is a fresh test
// program of its own (the hub's drawing state is one per process), which reports what it saw.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "launcher/hub/hub_window.h"
#include "launcher/install/disc_image.h"
#include "launcher/install/disc_verify.h"
#include "launcher/install/launcher_main.h"
#include "launcher/services/release_check.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/disc_image_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tools/common/download.h"
#include "tools/common/native_dialogs.h"

namespace ambrel::test {
namespace {
namespace fs = std::filesystem;
using namespace budlet::launcher;

#if defined(_WIN32)
constexpr const char* kSuffix = ".exe";
#else
constexpr const char* kSuffix = "";
#endif

constexpr const char* kScriptVariable = "AMBREL_TEST_HUB_SCRIPT";
constexpr const char* kFolderVariable = "AMBREL_TEST_HUB_FOLDER";
constexpr const char* kArgumentsVariable = "AMBREL_TEST_HUB_ARGUMENTS";  // the launcher's, '|' between

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The image and the install folder the hub's Browse buttons ask for.
class ChosenPaths final : public am::DialogProvider {
public:
    ChosenPaths(fs::path image, fs::path folder) : image_(std::move(image)), folder_(std::move(folder)) {}
    bool available() override { return true; }
    fs::path openFile(const std::string&, const std::vector<am::FileFilter>&) override { return image_; }
    fs::path pickFolder(const std::string&, const fs::path&) override { return folder_; }
    void message(const std::string&, const std::string&, bool) override {}

private:
    fs::path image_, folder_;
};

// Presses the labelled buttons one after another, each once it is drawn and enabled: "Label" the
// last one drawn (a page over the hub draws its buttons last), "Label#n" the n-th from the first,
// "card" the first game's cover, "card2" the second's, "close@Label" closes the window once that
// button shows, "nohandler" takes the hub's install handler away (the hub then answers the install
// pages' way back by itself).
class PressScript {
public:
    PressScript(HubWindow& hub, std::vector<std::string> steps) : hub_(hub), steps_(std::move(steps)) {}
    void onFrame() {
        // A step that never shows would hold the run forever: the window closes instead.
        if (++total_ > kMostFrames) {
            stuck = true;
            hub_.requestClose();
            return;
        }
        // A close met by a page that goes on (a progress page swallows it) is made again, as a user would.
        if (closing_) hub_.requestClose();
        if (++frames_ < 3 || next_ >= steps_.size()) return;
        std::string label = steps_[next_];
        if (label == "nohandler") {
            hub_.setInstallHandler({});
            ++next_;
            return;
        }
        const bool close = label.rfind("close@", 0) == 0;
        if (close) label = label.substr(6);
        const bool sdl = label.rfind("sdl@", 0) == 0;
        if (sdl) label = label.substr(4);
        const bool idle = label.rfind("idle@", 0) == 0;
        if (idle) label = label.substr(5);
        const bool card = label == "card" || label == "card2";
        if (card) label = label == "card" ? "HD textures#0" : "HD textures";  // the second: the last drawn
        int nth = -1;
        if (const std::size_t hash = label.find('#'); hash != std::string::npos) {
            nth = std::stoi(label.substr(hash + 1));
            label = label.substr(0, hash);
        }
        const std::vector<HubButton> buttons = hub_.lastButtons();
        const HubButton* found = nullptr;
        int seen = 0;
        for (const HubButton& b : buttons) {
            if (b.label != label) continue;
            if (nth < 0 || seen++ == nth) found = &b;
            if (nth >= 0 && found) break;
        }
        if (!found || found->disabled) return;
        if (idle && !measureIdle()) return;
        if (close) {
            hub_.requestClose();
            closing_ = true;
        } else if (idle) {
        } else if (sdl) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = static_cast<int>(found->x + found->width / 2);
            e.motion.y = static_cast<int>(found->y + found->height / 2);
            SDL_PushEvent(&e);
            SDL_Event d{};
            d.type = SDL_MOUSEBUTTONDOWN;
            d.button.button = SDL_BUTTON_LEFT;
            d.button.state = SDL_PRESSED;
            d.button.x = e.motion.x;
            d.button.y = e.motion.y;
            SDL_PushEvent(&d);
            d.type = SDL_MOUSEBUTTONUP;
            d.button.state = SDL_RELEASED;
            SDL_PushEvent(&d);
        } else {
            // The cover stands above the first game's row of buttons.
            const float above = card ? 200.0f : 0.0f;
            hub_.pressAt(found->x + found->width / 2, found->y + found->height / 2 - above);
        }
        ++next_;
        frames_ = 0;
    }

    bool stuck = false;
    int idleFrames = -1;  // frames drawn in a second of a page left alone, once measured

private:
    // True once the second is measured: it starts a second after the page showed, when what the
    // page's first frames set going has settled.
    bool measureIdle() {
        const auto now = std::chrono::steady_clock::now();
        if (idleSince_ == std::chrono::steady_clock::time_point{}) idleSince_ = now;
        const auto waited = now - idleSince_;
        if (waited < std::chrono::seconds(1)) return false;
        if (idleStartFrame_ < 0) idleStartFrame_ = ImGui::GetFrameCount();
        if (waited < std::chrono::seconds(2)) return false;
        idleFrames = ImGui::GetFrameCount() - idleStartFrame_;
        return true;
    }

    static constexpr int kMostFrames = 20000;
    HubWindow& hub_;
    std::vector<std::string> steps_;
    std::size_t next_ = 0;
    int frames_ = 0;
    int total_ = 0;
    bool closing_ = false;
    std::chrono::steady_clock::time_point idleSince_{};
    int idleStartFrame_ = -1;
};

// The run itself, in the program started by the tests below: installs into "D" of the folder and
// writes the exit code and what was played into "result".
TEST(HubRunChild, DISABLED_Run) {
    const fs::path folder = platform::getEnv(kFolderVariable).value_or("");
    ASSERT_FALSE(folder.empty());
    std::vector<std::string> steps;
    std::string script = platform::getEnv(kScriptVariable).value_or("");
    for (std::size_t at = 0; at <= script.size();) {
        const std::size_t end = std::min(script.find(',', at), script.size());
        steps.push_back(script.substr(at, end - at));
        at = end + 1;
    }
    // The synthetic image counts as an intact dump.
    std::string digest;
    std::string error;
    ASSERT_TRUE(hashDiscImage(folder / "synth.iso", digest, error)) << error;
    setExpectedDigests(digest, supportedDisc(1).expectedDigest);
    ChosenPaths chosen(folder / "synth.iso", folder / "D");
    am::setDialogProvider(&chosen);
    std::unique_ptr<PressScript> presses;
    std::string played = "nothing";
    LauncherSeams seams;
    seams.hubOpened = [&](HubWindow& hub) {
        presses = std::make_unique<PressScript>(hub, steps);
        hub.setFrameHook([&] { presses->onFrame(); });
    };
    seams.play = [&](const fs::path& in, const fs::path& program) {
        played = in.string() + "|" + program.string();
        return 7;
    };
    std::vector<std::string> arguments = {"ambrel-launcher"};
    const std::string given = platform::getEnv(kArgumentsVariable).value_or("");
    for (std::size_t at = 0; !given.empty() && at <= given.size();) {
        const std::size_t end = std::min(given.find('|', at), given.size());
        arguments.push_back(given.substr(at, end - at));
        at = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int code = runLauncher(static_cast<int>(arguments.size()), argv.data(), seams);
    am::setDialogProvider(nullptr);
    ASSERT_TRUE(presses);
    EXPECT_FALSE(presses->stuck) << "a step of the script never showed";
    if (presses->idleFrames >= 0) std::ofstream(folder / "idle-frames") << presses->idleFrames;
    std::ofstream(folder / "result") << code << "\n" << played;
}

class HubRunTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "LOCALAPPDATA"}) {
            fs::create_directories(path(std::string("env/") + name));
            env_.set(name, path(std::string("env/") + name));
        }
        for (const char* name :
             {"AMBREL_BUDLET1_DIR", "AMBREL_BUDLET2_DIR", "AMBREL_BUDLET1_EXECUTABLE", "AMBREL_BUDLET2_EXECUTABLE",
              "AMBREL_GAME_DIR", "AMBREL_PORTABLE", "AMBREL_LAUNCHER", "BUDLET_EXECUTABLE_PATH"}) {
            env_.set(name, std::nullopt);
        }
        // No network: the covers, the backgrounds and the release check fail at once. Left to their
        // real addresses, the hub's picture fetches would still be out on the network when the run
        // ends, and its outcome would hang on the machine's network.
        env_.set("AMBREL_RELEASE_URL", "http://127.0.0.1:1/release");
        env_.set("AMBREL_COVER_BASE", "http://127.0.0.1:1/");
        env_.set("AMBREL_THUMBNAIL_BASE", "http://127.0.0.1:1/");
        const std::string asan = platform::getEnv("ASAN_OPTIONS").value_or("");
        env_.set("ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "detect_leaks=0");
        ASSERT_TRUE(writeBytes(path("synth.iso"), firstGameDiscImage(AssetProfile::Day)));
        // The package the launcher runs from: stand-ins for its programs, enough to copy.
        fs::create_directories(path("package"));
        for (const char* stem : {"ambrel", "ambrel-launcher"}) {
            std::ofstream(path("package") + "/" + stem + kSuffix) << stem;
        }
    }
    // The exit code and what was played, from a run of the script in a program of its own.
    std::pair<int, std::string> runScript(const std::string& script, const std::string& arguments = "",
                                          const std::string& launcher = "") {
        const fs::path self = platform::executablePath();
        env_.set(kScriptVariable, script);
        env_.set(kArgumentsVariable, arguments);
        env_.set(kFolderVariable, dir());
        env_.set("AMBREL_EXECUTABLE_PATH",
                 launcher.empty() ? path("package") + "/ambrel-launcher" + kSuffix : launcher);
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        const auto run = platform::runProcess(
            self.string(), {"--gtest_filter=HubRunChild.DISABLED_Run", "--gtest_also_run_disabled_tests"}, options);
        env_.set("AMBREL_EXECUTABLE_PATH", std::nullopt);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string text = fileText(path("result"));
        const std::size_t line = text.find('\n');
        if (line == std::string::npos) {
            ADD_FAILURE() << "no result: " << run.output;
            return {-1, ""};
        }
        return {std::stoi(text.substr(0, line)), text.substr(line + 1)};
    }

    ScopedEnv env_;
};

// Installed from the hub, the game plays from the new folder: at once, and from the hub the
// completion question goes back to.
TEST_F(HubRunTest, PlayAfterAnInstallFromTheHubStartsTheNewFolder) {
    const std::string installed = path("D");
    const std::string program = installed + "/ambrel" + kSuffix;
    struct Case {
        const char* label;
        const char* script;
    };
    for (const Case& c : {Case{"play now", "Install#0,Browse#0,Browse#1,Install,Play now"},
                          Case{"back, then the card", "Install#0,Browse#0,Browse#1,Install,Back,card"}}) {
        SCOPED_TRACE(c.label);
        fs::remove_all(installed);
        const auto [code, played] = runScript(c.script);
        EXPECT_EQ(code, 7);
        ASSERT_EQ(played.substr(0, played.find('|')), installed);
        EXPECT_EQ(fs::path(played.substr(played.find('|') + 1)), fs::path(program));
        EXPECT_TRUE(fs::is_regular_file(installed + "/assets/.budlet-assets"));
    }
}

// An install whose failure the user closes the window on ends the launcher with 1; one cancelled,
// or whose failure goes back to the hub or to setup and is left there, ends with 0.
TEST_F(HubRunTest, AFailedInstallClosedAtItsQuestionEndsWithOne) {
    // A file that is no disc image: the install fails at its first check.
    ASSERT_TRUE(writeBytes(path("synth.iso"), std::vector<std::uint8_t>(64, 0)));
    struct Case {
        const char* label;
        const char* script;
        int code;
    };
    for (const Case& c :
         {Case{"closed at the question", "Install#0,Browse#0,Browse#1,Install,close@Back to setup", 1},
          Case{"cancelled", "Install#0,Cancel,close@Install#0", 0},
          Case{"back to the hub", "Install#0,Browse#0,Browse#1,Install,Close,close@Install#0", 0},
          Case{"back to setup", "Install#0,Browse#0,Browse#1,Install,Back to setup,Cancel,close@Install#0", 0}}) {
        SCOPED_TRACE(c.label);
        const auto [code, played] = runScript(c.script);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(played, "nothing");
        EXPECT_FALSE(fs::exists(path("D/assets")));
    }
}

// Play chosen on the hub while the install pages waited (here the second game's cover) plays the
// launcher folder's game only when that folder holds one; this package holds none, so the launcher
// ends with 0 and plays nothing.
TEST_F(HubRunTest, PlayAfterLeavingTheInstallPagesNeedsAGameInTheLaunchersFolder) {
    fs::create_directories(path("second/assets"));
    std::ofstream(path("second/assets/.budlet2-assets")) << "";
    std::ofstream(path("second") + "/budlet2_pc" + kSuffix) << "budlet2_pc";
    env_.set("AMBREL_BUDLET2_DIR", path("second"));
    const auto [code, played] = runScript("nohandler,Install#0,Cancel,card2");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(played, "nothing");
}

// After the game crashed the launcher's crash page waits for the user without drawing, wakes at a
// click, and its Close leaves the hub open and plays nothing.
TEST_F(HubRunTest, TheCrashPageRestsUntilClickedAndItsCloseStartsNothing) {
    // The game installed from the hub, as the user's was.
    ASSERT_EQ(runScript("Install#0,Browse#0,Browse#1,Install,Play now").first, 7);
    const fs::path game = path("D");
    env_.set("AMBREL_BUDLET1_DIR", game.string());
    env_.set("AMBREL_BUDLET1_EXECUTABLE", (game / (std::string("ambrel") + kSuffix)).string());
    std::ofstream(game / "budlet_crash.log")
        << "\n=== [PC Port] CRASH: exception 0x00000006 (abort/assert) at 0x1 ===\n"
           "reason: PANIC src/sysBrisel/system/system_startup.cpp:48: The installed game data is damaged.\n\n"
           "Damaged file: dataDir/consFont.bti\n\nFree Ambrel Launcher can repair the installation.\n\n"
           "game: Budlet\nversion: 1.3 (commit x)\nplatform: Linux\n";
    const auto [code, played] =
        runScript("idle@Close,sdl@Close,close@Update", "--crash-report|" + (game / "budlet_crash.log").string(),
                  (game / (std::string("ambrel-launcher") + kSuffix)).string());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(played, "nothing");
    EXPECT_FALSE(fs::exists(game / "budlet_crash.log"));  // offered once
    // Left alone, the page draws nothing new (a real click still wakes it: the Close above).
    int idleFrames = -1;
    std::ifstream(path("idle-frames")) >> idleFrames;
    EXPECT_GE(idleFrames, 0);
#ifndef _WIN32
    // Under wine events the test does not send wake the page within the measured second (14 frames
    // on a loaded machine), so the count is checked on the native build only.
    EXPECT_LE(idleFrames, 1);
#endif
}

// The launcher's downloads carry its version in their user agent; the tools' carry "dev".
TEST(LauncherUserAgent, NamesTheLaunchersVersion) {
    am::setUserAgentVersion("dev");  // as the tools leave it
    std::string name = "ambrel-launcher";
    std::string help = "-h";
    char* argv[] = {name.data(), help.data(), nullptr};
    EXPECT_EQ(runLauncher(2, argv), 0);
    EXPECT_EQ(am::userAgent(), std::string("Free-Ambrel-Launcher/") + launcherVersion());
    EXPECT_EQ(am::userAgent(), "Free-Ambrel-Launcher/1.3");
    am::setUserAgentVersion("dev");
}

}  // namespace
}  // namespace ambrel::test
