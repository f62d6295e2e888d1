// The launcher's command line: what each argument list sets, when the hub opens, the usage text and
// the exit codes of help and of arguments the launcher does not know.
#include "launcher/install/launch_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/install/launcher_main.h"

namespace ambrel::test {
namespace {
namespace fs = std::filesystem;
using namespace budlet::launcher;

// Each list is parsed into fresh options, and the hub question is then asked with both the list
// and the options, since the number of arguments counts as well as their meaning.
TEST(LaunchOptionsTest, ArgumentsSetTheirFieldsAndDecideTheHub) {
    struct Case {
        std::vector<std::string> args;
        ParseOutcome outcome;
        bool hub;
        bool crashReport;
        std::string crashLog, rom, movedFrom;
    };
    // Columns follow the struct: outcome, hub, crashReport, crashLog, rom, movedFrom. For Help and
    // BadArgument the columns after the outcome are placeholders, because the loop moves on before
    // comparing them. An option given twice keeps its later value, as b.iso shows.
    const std::vector<Case> cases = {
        {{}, ParseOutcome::Run, true, false, "", "", ""},
        {{"-h"}, ParseOutcome::Help, false, false, "", "", ""},
        {{"--help"}, ParseOutcome::Help, false, false, "", "", ""},
        {{"--rom"}, ParseOutcome::BadArgument, false, false, "", "", ""},
        {{"--rom", "a.iso", "--install-dir"}, ParseOutcome::BadArgument, false, false, "", "", ""},
        {{"--bogus"}, ParseOutcome::BadArgument, false, false, "", "", ""},
        {{"--crash-report"}, ParseOutcome::Run, true, true, "", "", ""},
        {{"--crash-report", "budlet_crash.log"}, ParseOutcome::Run, true, true, "budlet_crash.log", "", ""},
        // "--rom" after the flag is read as the next option; three arguments keep the hub closed.
        {{"--crash-report", "--rom", "a.iso"}, ParseOutcome::Run, false, true, "", "a.iso", ""},
        {{"--moved-from", "old"}, ParseOutcome::Run, true, false, "", "", "old"},
        {{"--moved-from", "old", "--skip-verify"}, ParseOutcome::Run, false, false, "", "", "old"},
        {{"--rom", "a.iso", "--rom", "b.iso"}, ParseOutcome::Run, false, false, "", "b.iso", ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        LaunchOptions o;
        // Asserted rather than expected: after a wrong outcome the field checks below would say
        // nothing useful.
        ASSERT_EQ(parseLaunchOptions(c.args, o), c.outcome);
        if (c.outcome != ParseOutcome::Run) continue;
        EXPECT_EQ(isHubMode(c.args, o), c.hub);
        EXPECT_EQ(o.crashReport, c.crashReport);
        // An empty string in the table stands for an empty path, the value of an option that was
        // not given.
        EXPECT_EQ(o.crashLog, fs::path(c.crashLog));
        EXPECT_EQ(o.rom, fs::path(c.rom));
        EXPECT_EQ(o.movedFrom, fs::path(c.movedFrom));
    }
    LaunchOptions o;
    // An empty value after --install-dir is accepted as a value. installDirGiven records that the
    // option was present, which the empty path alone does not show.
    ASSERT_EQ(parseLaunchOptions({"--install-dir", "", "--dolphin-tool", "tools/dolphin-tool", "--extract-only"}, o),
              ParseOutcome::Run);
    EXPECT_TRUE(o.installDirGiven);
    EXPECT_TRUE(o.installDir.empty());
    // A relative tool path is made absolute while parsing; the file name at its end stays as
    // given.
    EXPECT_TRUE(o.dolphinTool.is_absolute());
    EXPECT_EQ(o.dolphinTool.filename(), "dolphin-tool");
    EXPECT_TRUE(o.extractOnly);
}

TEST(LaunchOptionsTest, HelpEndsWithZeroAndAnUnknownArgumentWithTwoBothWithTheUsage) {
    const std::string usage =
        "Usage: prog [--rom FILE.iso] [--install-dir DIR] [--extract-only]\n"
        "With no arguments it opens its window, the hub; where no window can open it falls back to the\n"
        "installer: the graphical one with zenity or kdialog, else the text installer in a terminal.\n"
        "The disc image must come from your own copy of Budlet: USA Rev 1 or Europe.\n"
        "--skip-verify skips the image integrity check.\n"
        "--dolphin-tool PATH enables RVZ/WIA/GCZ conversion (also found beside the launcher or on PATH).\n"
        "In game, F1 opens graphics, controls and gameplay settings.\n";
    EXPECT_EQ(usageText("prog"), usage);
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    for (const Case& c : {Case{{"prog", "-h"}, 0}, Case{{"prog", "--rom"}, 2}, Case{{"prog", "--unknown"}, 2}}) {
        SCOPED_TRACE(c.args[1]);
        std::vector<char*> argv;
        // argv needs writable characters and c is const, so the strings are copied first. The
        // pointers lead into these copies, which must stay alive and unchanged until runLauncher
        // returns.
        std::vector<std::string> args = c.args;
        for (std::string& a : args) argv.push_back(a.data());
        // As for main, the array ends in a null pointer that argc leaves out: {"prog", "-h"} gives
        // argc 2 and three pointers.
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        const int code = runLauncher(static_cast<int>(args.size()), argv.data());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), usage);
        EXPECT_EQ(code, c.code);
    }
}

}  // namespace
}  // namespace ambrel::test
