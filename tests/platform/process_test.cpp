/*
 * Starts a small helper program in various ways and judges the process layer by what that child
 * reports: exit code, arguments, output streams, working folder and environment. Its first
 * argument selects what it does, and the rest are the data for that. Most tests wait for the child
 * and read its captured output; the detached one can only watch for a file the child writes.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system_info.h"
#include "platform/threads.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::platform {
namespace {

// Longest wait for a detached child to show its work; it normally takes milliseconds.
constexpr int kDetachedPollLimit = 600;
// 600 polls of 50 ms make the longest wait 30 seconds.
constexpr unsigned kDetachedPollMs = 50;

class ProcessTest : public test::TempDirTest {
protected:
    // The child program is built beside this test program.
    static std::string child() {
        const std::string exe = executablePath();
        // Both separators are searched for, since a Windows path may use either.
        const auto slash = exe.find_last_of("/\\");
#ifdef _WIN32
        const char* name = "platform_test_child.exe";
#else
        const char* name = "platform_test_child";
#endif
        return joinPath(exe.substr(0, slash), name);
    }

    // Runs the child to its end with its output captured. An empty working folder leaves the child
    // in this process's own.
    static ProcessResult capture(const std::vector<std::string>& args, const std::string& workingDirectory = {}) {
        ProcessOptions options;
        options.captureOutput = true;
        options.workingDirectory = workingDirectory;
        auto result = runProcess(child(), args, options);
        // Windows' C run-time ends text lines with "\r\n".
        std::erase(result.output, '\r');
        return result;
    }
};

TEST_F(ProcessTest, ExitCodesComeBack) {
    for (const int code : {0, 1, 42, 255}) {
        const auto result = runProcess(child(), {"exit", std::to_string(code)});
        EXPECT_TRUE(result.started);
        EXPECT_EQ(result.exitCode, code);
        // Nothing was asked to be captured, so the output stays empty.
        EXPECT_TRUE(result.output.empty());
    }
}

// The list mixes spaces, quotes and backslashes because a host that passes one command line needs
// them escaped: an unescaped trailing backslash, for example, could swallow the closing quote. The
// child prints each argument in brackets on its own line, so an empty one shows as "[]" and a
// split one as two lines.
TEST_F(ProcessTest, ArgumentsArriveUnchanged) {
    const std::vector<std::string> args = {
        "plain",
        "two words",
        "",
        "say \"hi\"",
        "\"",
        "back\\slash",
        "trailing\\",
        "trailing space\\",
        "\\\"both\\\"",
        "tab\there",
        "semi;colon&pipe|",
    };
    std::vector<std::string> request = {"echo"};
    request.insert(request.end(), args.begin(), args.end());
    const auto result = capture(request);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0);
    std::string expected;
    for (const auto& arg : args) expected += "[" + arg + "]\n";
    EXPECT_EQ(result.output, expected);
}

TEST_F(ProcessTest, CapturedOutputIncludesStandardError) {
    const auto result = capture({"stderr", "complaint"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "complaint\n");
}

TEST_F(ProcessTest, StandardOutputAloneLeavesStandardErrorOut) {
    ProcessOptions options;
    options.captureOutput = true;
    options.captureStandardError = false;
    auto result = runProcess(child(), {"stderr", "complaint"}, options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    // The same options still capture standard output, so the empty result above was not simply a
    // capture that failed.
    result = runProcess(child(), {"echo", "kept"}, options);
    std::erase(result.output, '\r');
    EXPECT_EQ(result.output, "[kept]\n");
}

TEST_F(ProcessTest, CapturedOutputIsNotAConsole) { EXPECT_EQ(capture({"console"}).output, "0\n"); }

TEST_F(ProcessTest, ChildSeesTheWorkingFolderAndTheEnvironment) {
    ASSERT_TRUE(createDirectories(path("work")));
    EXPECT_EQ(capture({"cwd"}, path("work")).output, absolutePath(path("work")) + "\n");
    EXPECT_EQ(capture({"cwd"}).output, currentDirectory() + "\n");

    // Set in this process; the child sees it because it inherits the environment as it is at the
    // start.
    ASSERT_TRUE(setEnv("AMBREL_CHILD_VARIABLE", "from the parent"));
    EXPECT_EQ(capture({"env", "AMBREL_CHILD_VARIABLE"}).output, "from the parent\n");
    ASSERT_TRUE(unsetEnv("AMBREL_CHILD_VARIABLE"));
    EXPECT_EQ(capture({"env", "AMBREL_CHILD_VARIABLE"}).output, "(unset)\n");
}

TEST_F(ProcessTest, MissingProgramDoesNotStart) {
    const auto missing = path("no-such-program");
    EXPECT_FALSE(runProcess(missing, {}).started);
    ProcessOptions options;
    options.captureOutput = true;
    const auto result = runProcess(missing, {"x"}, options);
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(result.output.empty());
    // A missing file is error 2 on both hosts (ENOENT, ERROR_FILE_NOT_FOUND).
    constexpr int kFileNotFound = 2;
    // The reason comes back in the result here, and through the optional pointer from
    // startDetached below.
    EXPECT_EQ(result.startError, kFileNotFound);
    int error = 0;
    EXPECT_FALSE(startDetached(missing, {}, {}, &error));
    EXPECT_EQ(error, kFileNotFound);
}

TEST_F(ProcessTest, DetachedChildRunsOnItsOwn) {
    ASSERT_TRUE(createDirectories(path("work")));
    // The child gets a relative name, so finding the file under work/ also proves that the working
    // folder was applied.
    ASSERT_TRUE(startDetached(child(), {"write", "flag.txt", "done"}, path("work")));
    const std::string flag = path("work/flag.txt");
    for (int i = 0; i < kDetachedPollLimit && !fileExists(flag); ++i) sleepMilliseconds(kDetachedPollMs);
    EXPECT_EQ(readTextFile(flag), "done");
}

}  // namespace
}  // namespace ambrel::platform
