#include "tools/common/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system_info.h"
#include "platform/threads.h"
#include "tests/shell/folder_tree.h"
#include "tools/common/config.h"
#include "tools/common/disc_converter.h"
#include "tools/common/game_launch.h"

namespace am {
namespace {

namespace fs = std::filesystem;
namespace platform = ambrel::platform;

// Longest wait for a detached game to show its work; it normally takes milliseconds.
constexpr int kPollLimit = 600;
// 600 rounds of 50 ms give a limit of about 30 seconds.
constexpr unsigned kPollMs = 50;
// 8 MiB, far more than a pipe buffers, so the child would block for good if the parent waited for
// its end before reading.
constexpr std::size_t kFloodBytes = 8u << 20;

#ifdef _WIN32
constexpr const char* kExeSuffix = ".exe";
#else
constexpr const char* kExeSuffix = "";
#endif

class ChildProcessTest : public ambrel::test::FolderTreeTest {
protected:
    // The stand-in game is built beside this test program.
    static fs::path stub() {
        // Found from the path of the running test program, so the working folder does not matter.
        return fs::path(platform::executablePath()).parent_path() / (std::string("tools_stub_game") + kExeSuffix);
    }
    // A copy of the stand-in under another name, as the converter.
    static void copyStub(const fs::path& to) {
        fs::create_directories(to.parent_path());
        fs::copy_file(stub(), to, fs::copy_options::overwrite_existing);
    }
};

// Both strings start with old text: the output must be replaced, while the error must stay as it
// was when the run succeeds.
TEST_F(ChildProcessTest, CaptureTakesAllOfStandardOutputAndNoneOfStandardError) {
    std::string output = "old";
    std::string error = "untouched";
    ASSERT_TRUE(runAndCapture(stub(), {"flood", std::to_string(kFloodBytes)}, {}, output, error)) << error;
    EXPECT_EQ(error, "untouched");
    ASSERT_EQ(output.size(), kFloodBytes);
    // Samples the text instead of checking 8 million characters. The step 4099 leaves 17 when
    // divided by 26, which shares no factor with 26, so the samples pass through every letter; at
    // 4099 an 'r' is expected.
    for (std::size_t i = 0; i < output.size(); i += 4099) ASSERT_EQ(output[i], 'a' + static_cast<char>(i % 26)) << i;

    EXPECT_TRUE(runAndCapture(stub(), {"exit", "0"}, {}, output, error));
    EXPECT_EQ(output, "");
}

TEST_F(ChildProcessTest, FailuresSayWhy) {
    std::string output;
    std::string error;
    // A child that runs but ends with a nonzero code counts as a failure, with a message distinct
    // from that of a program that could not be started.
    EXPECT_FALSE(runAndCapture(stub(), {"exit", "2"}, {}, output, error));
    EXPECT_EQ(error, "exit status 2");
    const fs::path missing = root() / "missing";
    EXPECT_FALSE(runAndCapture(missing, {}, {}, output, error));
    EXPECT_EQ(error, "could not start " + toUtf8(missing));
}

TEST_F(ChildProcessTest, HandingOverEndsThisProcessWithTheChildsCode) {
    fs::create_directories(root() / "game");
    // These functions end the calling process, so each call runs in the separate process that
    // EXPECT_EXIT creates. Exit code 3 is the child's own; the two failures below end with 1 and a
    // message on standard error.
    EXPECT_EXIT(runInFolderAndExit(root() / "game", stub(), {"exit", "3"}), ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(runInFolderAndExit(root() / "none", stub(), {}), ::testing::ExitedWithCode(1),
                "No se pudo entrar en .*none");
    EXPECT_EXIT(runInFolderAndExit(root() / "game", root() / "missing", {}), ::testing::ExitedWithCode(1),
                "No se pudo iniciar .*missing \\(error 2\\)");
    // A restart starts the program in its own folder and ends this process with 0.
    EXPECT_EXIT(startAndExit(stub(), {"record", toUtf8(root() / "restarted.txt"), "again"}),
                ::testing::ExitedWithCode(0), "");
#ifndef _WIN32
    // Under wine a program started from a death test's child process does not outlive it (a plain
    // program's restart does), so the started program's record is checked on the native host only.
    for (int i = 0; i < kPollLimit && !fs::exists(root() / "restarted.txt"); ++i) platform::sleepMilliseconds(kPollMs);
    EXPECT_EQ(contents(root() / "restarted.txt"), "[again]\n");
#endif
    startAndExit(root() / "missing", {});  // returns: nothing started
}

TEST_F(ChildProcessTest, LaunchGamePassesArgumentsIntactInItsFolder) {
    fs::create_directories(root() / "game folder");
    // Spaces, a non-ASCII letter and an empty argument are the ones that quoting tends to break.
    // The relative "args.txt" also proves the working folder, since the record is looked for
    // inside the game folder.
    const std::vector<std::string> args = {"record", "args.txt", "--vs-map", "Mis mapas/año 1/map.json", "", "año 1"};
    std::string error = "untouched";
    ASSERT_TRUE(launchGame(toUtf8(stub()), toUtf8(root() / "game folder"), args, error)) << error;
    EXPECT_EQ(error, "untouched");
    const fs::path record = root() / "game folder" / "args.txt";
    for (int i = 0; i < kPollLimit && !fs::exists(record); ++i) platform::sleepMilliseconds(kPollMs);
    EXPECT_EQ(contents(record), "[--vs-map]\n[Mis mapas/año 1/map.json]\n[]\n[año 1]\n");

    EXPECT_FALSE(launchGame(toUtf8(root() / "missing"), toUtf8(root()), {}, error));
    EXPECT_EQ(error, "could not open the game (2)");  // file not found on both hosts
    // The byte 0xFF cannot occur in UTF-8, so the conversion throws instead of returning false
    // with a message.
    EXPECT_THROW(launchGame(toUtf8(stub()), toUtf8(root()), {"\xFF"}, error), std::range_error);
}

// Each copy adds a candidate that must win over those already there, so the order of the steps
// matters. With no PATH and nothing beside the program the result is an empty path.
TEST_F(ChildProcessTest, FindDolphinToolPrefersTheOneBesideTheProgram) {
    const std::string name = std::string("DolphinTool") + kExeSuffix;
    const std::string other = std::string("dolphin-tool") + kExeSuffix;
#ifdef _WIN32
    constexpr char kSep = ';';
#else
    constexpr char kSep = ':';
#endif
    setProgram(root() / "prog" / "launcher");
    setEnv("PATH", std::nullopt);
    EXPECT_EQ(findDolphinTool(), fs::path());
    copyStub(root() / "bin" / other);
    fs::create_directories(root() / "empty");
    // The list begins and ends with an empty entry, names a folder without the tool and puts the
    // right folder in quotes; the search has to get through all of that.
    setEnv("PATH",
           std::string() + kSep + toUtf8(root() / "empty") + kSep + "\"" + toUtf8(root() / "bin") + "\"" + kSep);
    EXPECT_EQ(findDolphinTool(), root() / "bin" / other);
    // Within one folder the name DolphinTool goes before dolphin-tool, but a tool beside the
    // program wins under either name.
    copyStub(root() / "bin" / name);
    EXPECT_EQ(findDolphinTool(), root() / "bin" / name);
    copyStub(root() / "prog" / other);
    EXPECT_EQ(findDolphinTool(), root() / "prog" / other);
}

TEST_F(ChildProcessTest, ConvertDiscImageTicksWhileItWaits) {
    const fs::path tool = root() / (std::string("DolphinTool") + kExeSuffix);
    copyStub(tool);
    touch(root() / "good.rvz", "image");
    int ticks = 0;
    std::string error = "untouched";
    ASSERT_TRUE(convertDiscImage(
        tool, root() / "good.rvz", root() / "out.iso", [&] { ++ticks; }, error))
        << error;
    EXPECT_EQ(contents(root() / "out.iso"), "image");
    // More than one tick shows that the callback runs repeatedly during the wait, not just once.
    EXPECT_GT(ticks, 1);

    touch(root() / "bad.rvz", "bad");
    EXPECT_FALSE(convertDiscImage(tool, root() / "bad.rvz", root() / "out2.iso", {}, error));
    EXPECT_EQ(error,
              "Disc conversion failed (dolphin-tool exit 1). Check free space in the temporary folder and try your "
              "disc image in Dolphin.");
    EXPECT_FALSE(convertDiscImage(root() / "missing", root() / "good.rvz", root() / "out3.iso", {}, error));
    // The beginning and the end of the message are checked separately, leaving the text between
    // them open.
    EXPECT_NE(error.find("Could not start dolphin-tool ("), std::string::npos) << error;
    EXPECT_NE(error.find("error 2). Select DolphinTool.exe from a complete Dolphin installation."), std::string::npos)
        << error;
}

}  // namespace
}  // namespace am
