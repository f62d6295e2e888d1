// The launcher program started for real from a package folder: a command-line installation of a
// synthetic disc image that the game then plays, file-table faults, the digest check, a converted
// image, the text installer in a terminal, and the folder an installation was moved from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/shell/paths/path_text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "platform/threads.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/disc_image_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

#ifndef _WIN32
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ambrel::test {
namespace {
namespace fs = std::filesystem;

#if defined(_WIN32)
// An install makes a shortcut on the user's desktop (elsewhere the tests' own home holds it): every
// test of this program, and every program it starts, puts it in a folder of their own instead.
class TestDesktop : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("ambrel-desktop-" + std::to_string(platform::processId()));
        fs::create_directories(folder_);
        platform::setEnv("AMBREL_DESKTOP_DIR", folder_.string());
    }
    void TearDown() override {
        platform::unsetEnv("AMBREL_DESKTOP_DIR");
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

private:
    fs::path folder_;
};
[[maybe_unused]] const ::testing::Environment* const kTestDesktop =
    ::testing::AddGlobalTestEnvironment(new TestDesktop);

constexpr const char* kSuffix = ".exe";
#else
constexpr const char* kSuffix = "";
#endif

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::erase(text, '\r');
    return text;
}

bool hasStagingFolder(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().rfind("assets.partial.", 0) == 0) return true;
    }
    return false;
}

class LauncherProgramTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "LOCALAPPDATA", "TMPDIR"}) {
            const std::string folder = path(std::string("env/") + name);
            fs::create_directories(folder);
            env_.set(name, folder);
        }
        for (const char* name : {"AMBREL_EXECUTABLE_PATH", "BUDLET_EXECUTABLE_PATH", "AMBREL_BUDLET1_DIR",
                                 "AMBREL_BUDLET2_DIR", "AMBREL_PORTABLE", "AMBREL_LAUNCHER"}) {
            env_.set(name, std::nullopt);
        }
#ifndef _WIN32
        // No desktop: no dialog program can show. Under wine the display is the one of Windows
        // itself, which the game played from the installed folder needs.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) env_.set(name, std::nullopt);
#endif
        const std::string asan = platform::getEnv("ASAN_OPTIONS").value_or("");
        env_.set("ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "detect_leaks=0");
    }

    // A package folder holding the built launcher and game program.
    fs::path makePackage(const fs::path& folder) {
        fs::create_directories(folder);
        fs::copy_file(AMBREL_LAUNCHER_EXE, folder / (std::string("ambrel-launcher") + kSuffix));
        fs::copy_file(AMBREL_GAME_EXE, folder / (std::string("ambrel") + kSuffix));
        return folder / (std::string("ambrel-launcher") + kSuffix);
    }
    void writeImage(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(writeBytes(path(name), bytes));
    }
    platform::ProcessResult run(const fs::path& program, const std::vector<std::string>& args,
                                const std::string& folder = {}) {
        platform::ProcessOptions options;
        options.workingDirectory = folder.empty() ? dir() : folder;
        options.captureOutput = true;
        auto result = platform::runProcess(program.string(), args, options);
        std::erase(result.output, '\r');
        return result;
    }
    // The launcher's key files live in the per-user data folder of the host.
    fs::path keyFile(const std::string& key) {
#if defined(_WIN32)
        return fs::path(path("env/LOCALAPPDATA")) / "Free Ambrel" / key;
#else
        return fs::path(path("env/XDG_DATA_HOME")) / "Free Ambrel" / key;
#endif
    }

    ScopedEnv env_;
};

TEST_F(LauncherProgramTest, InstallsTheDiscImageAndTheGamePlaysFromTheInstalledFolder) {
    writeImage("synth.iso", firstGameDiscImage(AssetProfile::Day));
    const fs::path launcher = makePackage(path("package"));
    const fs::path installed = path("D");
    const auto result = run(launcher, {"--rom", "synth.iso", "--install-dir", "D", "--skip-verify", "--extract-only"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Installed in: \"D\"\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("The game will start now."), std::string::npos);
    EXPECT_EQ(fileText(installed / "assets" / ".budlet-assets"), "XQBE7K revision=1\n");
    EXPECT_EQ(fileText(installed / "assets" / ".budlet-build"), "ambrel\n");
    for (const char* program : {"ambrel", "ambrel-launcher"}) {
        EXPECT_TRUE(fs::is_regular_file(installed / (std::string(program) + kSuffix))) << program;
    }
    EXPECT_FALSE(hasStagingFolder(installed));
    EXPECT_TRUE(fs::equivalent(fileText(keyFile("install_dir")).substr(0, fileText(keyFile("install_dir")).find('\n')),
                               installed));

    // The installed data counts as an installation: a second run only refreshes the programs and
    // never reads the (now missing) image.
    const auto again = run(launcher, {"--rom", "gone.iso", "--install-dir", "D", "--extract-only"});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.output.find("Installed in: "), std::string::npos) << again.output;

#ifdef _WIN32
    env_.set("SDL_VIDEODRIVER", std::nullopt);  // no offscreen driver there: the display of the CI
#else
    env_.set("SDL_VIDEODRIVER", "offscreen");
#endif
    env_.set("SDL_AUDIODRIVER", "dummy");
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("FREE_AMBREL_NO_DISCORD", "1");
    const auto played =
        run(installed / (std::string("ambrel") + kSuffix),
            {"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks", "600"}, installed.string());
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("[PC Port] entering the main game on stages/practice.ini"), std::string::npos)
        << played.output;
}

// The launcher of an installation remembers that installation's folder, so that a later download
// hands over to it: also when the key still names the folder it was moved away from.
TEST_F(LauncherProgramTest, AnInstallationsOwnLauncherRemembersItsFolder) {
    writeImage("synth.iso", firstGameDiscImage(AssetProfile::Day));
    const fs::path installed = path("D");
    ASSERT_EQ(run(makePackage(path("package")),
                  {"--rom", "synth.iso", "--install-dir", "D", "--skip-verify", "--extract-only"})
                  .exitCode,
              0);
    std::ofstream(keyFile("install_dir"), std::ios::trunc) << path("moved-away") << "\n";

    const auto result = run(installed / (std::string("ambrel-launcher") + kSuffix), {"--extract-only"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string key = fileText(keyFile("install_dir"));
    EXPECT_EQ(fs::weakly_canonical(key.substr(0, key.find('\n'))), fs::weakly_canonical(installed)) << key;
}

// A launcher started without arguments from a freshly downloaded package hands over to the
// installation the install-folder key remembers: it starts that installation's launcher (here the
// stand-in, which ends at once) and ends itself.
TEST_F(LauncherProgramTest, AStartFromAPackageHandsOverToTheRememberedInstallation) {
    fs::create_directories(path("package"));
    const fs::path launcher = path("package") + "/ambrel-launcher" + kSuffix;
    fs::copy_file(AMBREL_LAUNCHER_EXE, launcher);
    const fs::path installed = path("V");
    // The installation holds the second game, which its marker alone shows.
    fs::create_directories(installed / "budlet2" / "assets");
    std::ofstream(installed / "budlet2" / "assets" / ".budlet2-assets") << "XQCE7K revision=0\n";
    fs::copy_file(AMBREL_STUB_CONVERTER_EXE, installed / (std::string("ambrel-launcher") + kSuffix));
    fs::create_directories(keyFile("install_dir").parent_path());
    std::ofstream(keyFile("install_dir")) << installed.string() << "\n";
    env_.set("STUB_STARTED_FILE", path("started"));
    env_.set("SDL_VIDEODRIVER", "dummy");  // should the hand-over fail, no window waits for a user

    const auto result = run(launcher, {});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    for (int i = 0; i < 200 && !fs::exists(path("started")); ++i) platform::sleepMilliseconds(50);
    EXPECT_EQ(fileText(path("started")), "started\n") << result.output;
}

// The launcher as the build leaves it finds the game programs beside it, as in a package.
TEST_F(LauncherProgramTest, TheLauncherOfTheBuildFolderInstallsTheGameBuiltBesideIt) {
    writeImage("synth.iso", firstGameDiscImage(AssetProfile::Day));
    const fs::path installed = path("D");
    const auto result =
        run(AMBREL_LAUNCHER_EXE, {"--rom", "synth.iso", "--install-dir", "D", "--skip-verify", "--extract-only"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const char* program : {"ambrel", "ambrel-pal", "ambrel-launcher"}) {
        EXPECT_TRUE(fs::is_regular_file(installed / (std::string(program) + kSuffix))) << program;
    }
    EXPECT_EQ(fs::file_size(installed / (std::string("ambrel") + kSuffix)), fs::file_size(AMBREL_GAME_EXE));
}

// The file-table faults of a crafted image: nothing is installed and no staging folder stays.
TEST_F(LauncherProgramTest, RefusesFileTableFaultsWithoutInstallingAnything) {
    const auto bytes = [](std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    const std::vector<DiscFile> good = {{"dataDir/parms/gamePrms.bin", bytes("parameters")},
                                        {"dataDir/one.bin", bytes("0123456789abcdef")},
                                        {"dataDir/two.bin", bytes("fedcba9876543210")}};
    const std::string unsafe = "The disc's file table contains an unsafe or invalid file name.";
    const std::string invalid = "The disc's file table is not valid.";
    // Entry of a name in an image: the first 12-byte entry whose name is `name`.
    const auto entryAt = [](const std::vector<std::uint8_t>& image, const DiscLayout& layout, const std::string& name) {
        const std::size_t strings = layout.fstOffset + std::size_t{layout.entryCount} * 12;
        for (std::uint32_t i = 1; i < layout.entryCount; ++i) {
            const std::size_t at = layout.fstOffset + std::size_t{i} * 12;
            const std::size_t offset =
                std::size_t{image[at + 1]} << 16 | std::size_t{image[at + 2]} << 8 | image[at + 3];
            if (std::string(reinterpret_cast<const char*>(image.data() + strings + offset)) == name) return at;
        }
        return std::size_t{0};
    };
    struct Case {
        const char* label;
        std::vector<DiscFile> files;
        void (*craft)(std::vector<std::uint8_t>&, const DiscLayout&, std::size_t, std::size_t);
        std::string message;
    };
    const auto none = [](std::vector<std::uint8_t>&, const DiscLayout&, std::size_t, std::size_t) {};
    auto with = [&](const char* extraName) {
        std::vector<DiscFile> files = good;
        files.push_back({std::string("dataDir/") + extraName, bytes("x")});
        return files;
    };
    std::vector<Case> cases = {
        {"device name", with("CON.txt"), none, unsafe},
        {"device name without extension", with("lpt1"), none, unsafe},
        {"trailing dot", with("readme."), none, unsafe},
        {"trailing space", with("readme "), none, unsafe},
        {"parent folder", with(".."), none, unsafe},
        {"names repeated ignoring case", with("ONE.bin"), none, unsafe},
        {"lengths past the image", good,
         [](std::vector<std::uint8_t>& image, const DiscLayout&, std::size_t one, std::size_t two) {
             // Each file alone lies inside the image; together they claim more than it holds.
             const auto length = static_cast<std::uint32_t>(image.size() * 2 / 3);
             for (std::size_t at : {one, two}) {
                 putBe32(image, at + 4, 0);
                 putBe32(image, at + 8, length);
             }
         },
         invalid},
        {"entries above any real disc", good,
         [](std::vector<std::uint8_t>& image, const DiscLayout& layout, std::size_t, std::size_t) {
             constexpr std::uint32_t kTooMany = (1u << 18) + 1;
             image.resize(layout.fstOffset + std::size_t{kTooMany} * 12 + 16, 0);
             putBe32(image, layout.fstOffset + 8, kTooMany);
             putBe32(image, kDiscFstSizeField, kTooMany * 12 + 16);
         },
         "The root of the disc's file table is not valid."},
    };
    const fs::path launcher = makePackage(path("package"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DiscLayout layout;
        auto image = discImage("XQBE7K", 1, c.files, &layout);
        c.craft(image, layout, entryAt(image, layout, "one.bin"), entryAt(image, layout, "two.bin"));
        writeImage("bad.iso", image);
        const fs::path target = path(std::string("T-") + std::to_string(&c - cases.data()));
        const auto result =
            run(launcher, {"--rom", "bad.iso", "--install-dir", target.string(), "--skip-verify", "--extract-only"});
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find("Installation error: Extraction failed: " + c.message + "\n"), std::string::npos)
            << result.output;
        EXPECT_FALSE(fs::exists(target / "assets"));
        EXPECT_FALSE(hasStagingFolder(target));
    }
}

TEST_F(LauncherProgramTest, AnImageThatIsNotAnIntactDumpIsRefusedUnlessTheCheckIsSkipped) {
    writeImage("synth.iso", firstGameDiscImage(AssetProfile::Day));
    const fs::path launcher = makePackage(path("package"));
    const auto result = run(launcher, {"--rom", "synth.iso", "--install-dir", "D", "--extract-only"});
    EXPECT_EQ(result.exitCode, 1);
    // The test build carries no reference digests, and says so.
    EXPECT_NE(result.output.find("Checking the image...\nInstallation error: This launcher carries no reference "
                                 "digest for Budlet USA Rev. 1, so it cannot check the image. --skip-verify installs "
                                 "without the check.\n"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(fs::exists(path("D/assets")));

    // An image that is not there is named, with the reason.
    const auto missing = run(launcher, {"--rom", "missing.iso", "--install-dir", "D", "--extract-only"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("Could not open the disc image " +
                                  ambrel::paths::displayText(fs::path("missing.iso")) + ": there is no such file."),
              std::string::npos)
        << missing.output;
}

TEST_F(LauncherProgramTest, CompressedImagesGoThroughTheConverterAndAFailedOneIsForgotten) {
    const fs::path launcher = makePackage(path("package"));
    fs::create_directories(keyFile("").parent_path());
    std::ofstream(keyFile("dolphin_tool")) << AMBREL_STUB_CONVERTER_EXE << "\n";
    writeImage("x.rvz", firstGameDiscImage(AssetProfile::Day));
    const auto converted = run(launcher, {"--rom", "x.rvz", "--install-dir", "D", "--skip-verify", "--extract-only"});
    ASSERT_EQ(converted.exitCode, 0) << converted.output;
    EXPECT_NE(converted.output.find("Converting the disc to a temporary ISO...\n"), std::string::npos);
    EXPECT_EQ(fileText(path("D/assets/.budlet-assets")), "XQBE7K revision=1\n");

    // The stub fails on an input that holds "bad".
    writeImage("bad.rvz", {'b', 'a', 'd'});
    const auto failed = run(launcher, {"--rom", "bad.rvz", "--install-dir", "E", "--skip-verify", "--extract-only"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.output.find("Installation error: Disc conversion failed (dolphin-tool exit 1"), std::string::npos)
        << failed.output;
    EXPECT_FALSE(fs::exists(keyFile("dolphin_tool")));
    EXPECT_TRUE(fs::is_empty(path("env/TMPDIR")));
}

#ifndef _WIN32
// In a terminal without dialogs the text installer asks what the command line left open: the
// image without --rom, the folder without --install-dir (an image given with --rom is not asked
// for again). Its first line is in the launcher's language.
TEST_F(LauncherProgramTest, InATerminalWithoutDialogsATypedImagePathInstalls) {
    writeImage("synth.iso", firstGameDiscImage(AssetProfile::Day));
    const fs::path launcher = makePackage(path("package"));
    const struct {
        const char* option;
        const char* value;
        const char* question;  // the end of the one question asked
        const char* answer;
        const char* notAsked;
    } cases[] = {{"--install-dir", "D", "(.iso/.gcm): ", "  synth.iso \n", "Install folder ["},
                 {"--rom", "synth.iso", "]: ", "D\n", "(.iso/.gcm): "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        fs::remove_all(path("D"));
        int master = -1;
        const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (chdir(dir().c_str()) != 0) _exit(126);
            execl(launcher.c_str(), launcher.c_str(), c.option, c.value, "--skip-verify", "--extract-only", nullptr);
            _exit(127);
        }
        std::string output;
        bool answered = false;
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            output.append(buffer, static_cast<std::size_t>(n));
            if (output.find(c.notAsked) != std::string::npos) {
                kill(child, SIGKILL);  // a question that must not come would wait for ever
                break;
            }
            if (!answered && output.find(c.question) != std::string::npos) {
                const std::string answer = c.answer;
                ASSERT_EQ(write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
                answered = true;
            }
        }
        close(master);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << output;
        EXPECT_NE(output.find("Text-mode installer (no Zenity or KDialog)."), std::string::npos) << output;
        EXPECT_EQ(output.find(c.notAsked), std::string::npos) << output;
        EXPECT_NE(output.find("Installed in: \"D\""), std::string::npos) << output;
        EXPECT_EQ(fileText(path("D/assets/.budlet-assets")), "XQBE7K revision=1\n");
    }
}
#endif

// An installation moved away leaves its old folder to be deleted, but never the folder the
// running launcher is in, nor one that holds it.
TEST_F(LauncherProgramTest, TheMovedFromFolderIsNeverTheLaunchersOwnOrItsParent) {
    const auto mark = [&](const fs::path& folder) {
        fs::create_directories(folder / "assets");
        std::ofstream(folder / "assets" / ".budlet-assets") << "XQBE7K revision=1\n";
    };
    const fs::path parent = path("moved");
    const fs::path launcher = makePackage(parent / "package");
    mark(parent);
    mark(parent / "package");
    // Started with --moved-from alone the launcher opens its hub; without a GL driver it falls back
    // to the installer, which ends at once without dialogs. Windows always has its dialogs, so
    // there the run installs an image that is not there instead, which ends after the same start.
    env_.set("SDL_VIDEODRIVER", "dummy");
#if defined(_WIN32)
    const std::vector<std::string> rest = {"--rom", path("none.iso"), "--install-dir", path("none"), "--extract-only"};
#else
    const std::vector<std::string> rest;
#endif
    for (const fs::path& from : {parent, parent / "package"}) {
        SCOPED_TRACE(from.string());
        std::vector<std::string> args = {"--moved-from", from.string()};
        args.insert(args.end(), rest.begin(), rest.end());
        const auto result = run(launcher, args);
        EXPECT_TRUE(fs::is_regular_file(launcher)) << result.output;
        EXPECT_TRUE(fs::is_regular_file(from / "assets" / ".budlet-assets"));
    }
    const fs::path old = path("old");
    mark(old);
    std::vector<std::string> args = {"--moved-from", old.string(), "--extract-only"};
    args.insert(args.end(), rest.begin(), rest.end());
    run(launcher, args);
    EXPECT_FALSE(fs::exists(old));
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

// An installation whose update already replaced the launcher gets the package's other programs at
// the next start, and the work folder goes.
TEST_F(LauncherProgramTest, AnUpdateCutShortIsFinishedAtTheNextStart) {
    const fs::path installed = path("I");
    const fs::path launcher = makePackage(installed);
    fs::create_directories(installed / "assets/dataDir/parms");
    fs::create_directories(installed / "assets/dataDir/archives");
    std::ofstream(installed / "assets/.budlet-assets") << "XQBE7K revision=1\n";
    std::ofstream(installed / "assets/.budlet-build") << "ambrel\n";
    std::ofstream(installed / "assets/dataDir/parms/gamePrms.bin") << "parameters";
    for (const char* name :
         {"tekis", "bosses", "tekipara", "tekikey", "ufopartsbin", "bridges", "gates", "bomb", "rope", "water",
          "fl_water", "pelletsbin", "budlhead", "effshapes", "weeds", "goal", "blo_eng", "plants"}) {
        for (const char* ext : {".arc", ".dir"})
            std::ofstream(installed / "assets/dataDir/archives" / (std::string(name) + ext));
    }
    const fs::path package = installed / "cache/update/extracted/free-ambrel";
    fs::create_directories(package);
    fs::copy_file(launcher, package / launcher.filename());
    std::ofstream(package / (std::string("ambrel-devodizo") + kSuffix)) << "map maker";

    const auto result = run(launcher, {"--extract-only"}, installed.string());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(fileText(installed / (std::string("ambrel-devodizo") + kSuffix)), "map maker");
    EXPECT_FALSE(fs::exists(installed / "cache/update"));
}

}  // namespace
}  // namespace ambrel::test
