// The hub's update flows on a scripted hub: which question the release and the installation
// lead to, the download and its retry, the copy over the installation and the restart, and the
// hand-extracted folder with its refusals.
#include "launcher/install/update_flow.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/shell/paths/key_files.h"
#include "launcher/install/install_state.h"
#include "launcher/install/program_package.h"
#include "launcher/services/release_check.h"
#include "launcher/services/update_package.h"
#include "platform/threads.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {
namespace fs = std::filesystem;
using namespace budlet::launcher;

// The two iterators cannot convert to char, so the braces choose the string's range constructor. A
// file that does not exist reads as an empty string, so a comparison with expected text then fails
// instead of throwing. Binary mode keeps a written "\n" one byte on every platform.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}
// Replaces a file that is already there and creates the folders above it, so tests can lay out a
// tree in any order. An empty text still creates the file.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text has reached the file
    // before the code under test opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// One recorded call of ask(). The push there fills it by position, so the order of the fields must
// stay that of the arguments.
struct Question {
    std::string title, message, first, second;
    bool failure = false;
};

// Answers questions and folder picks from scripts; the services are stand-ins.
class ScriptedHub final : public UpdateHost {
public:
    // Returns 0 for the first button, 1 for the second and -1 for a dismissed question. The
    // question is recorded before the script is read, so one without a scripted answer is still in
    // the list. An exhausted script dismisses, which ends a flow that asks more than the test
    // planned.
    int ask(const std::string& title, const std::string& message, const std::string& first, const std::string& second,
            bool failure) override {
        asked.push_back({title, message, first, second, failure});
        if (answers.empty()) return -1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showProgress(unsigned, const std::string&, const std::string& stage) override {
        // Repeated reports of a stage collapse into one entry, because how often progress is
        // reported depends on timing. Only neighbours are compared: A, A, B, A is kept as A, B, A.
        if (stages.empty() || stages.back() != stage) stages.push_back(stage);
        // The short pause keeps a loop that reports progress while it waits from spinning at full
        // speed.
        platform::sleepMilliseconds(1);
    }
    // Runs the dialog at once on the caller's thread and hands back its result, so a folder picked
    // inside it comes straight from the script.
    std::string runDialog(const std::function<std::string()>& dialog, const std::string& name) override {
        dialogs.push_back(name);
        return dialog();
    }
    // The answer known without asking the network. With nothing held it returns false and leaves
    // info alone; the flow then turns to queryLatestRelease, which the query counts in the tests
    // show.
    bool latestRelease(ReleaseInfo& info) override {
        if (!held) return false;
        info = *held;
        return true;
    }
    bool queryLatestRelease(ReleaseInfo& info, std::string& error) override {
        // Counted before the outcome is known, so a failed query counts too.
        ++queries;
        if (!queried) {
            // This text has no full stop because the flow puts it inside a sentence of its own;
            // the "query fails" case expects it word for word.
            error = "download failed (HTTP 404)";
            return false;
        }
        info = *queried;
        return true;
    }
    bool downloadUpdatePackage(const ReleaseInfo&, fs::path& packageFolder, std::string& error) override {
        ++downloads;
        // Counts down the scripted failures: with 1, the first call fails and the second hands
        // over the package. Both calls count as downloads.
        if (failingDownloads > 0) {
            --failingDownloads;
            error = "the package could not be verified";
            return false;
        }
        packageFolder = package;
        return true;
    }
    // An exhausted script returns an empty path, which the flow takes as a cancelled picker.
    std::string pickFolder(const std::string& title) override {
        pickTitles.push_back(title);
        if (folders.empty()) return {};
        std::string folder = folders.front();
        folders.pop_front();
        return folder;
    }
    // Only records the program and returns, so the flow carries on to its own return value and the
    // test can check both.
    void startAndExit(const fs::path& program) override { started.push_back(program); }

    // held answers latestRelease and queried answers queryLatestRelease. Leaving both empty plays
    // a launcher that cannot learn of any release.
    std::optional<ReleaseInfo> held, queried;
    std::deque<int> answers;
    std::deque<std::string> folders;
    fs::path package;
    int failingDownloads = 0;
    int queries = 0, downloads = 0;
    std::vector<Question> asked;
    std::vector<std::string> stages, dialogs, pickTitles;
    std::vector<fs::path> started;
};

// Gives the file name a program has on this platform, so fixtures and expectations agree wherever
// the tests run.
std::string program(const std::string& stem) { return programFile(stem); }

class UpdateFlowTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Each variable gets its own existing folder inside the test's temporary tree, so code
        // that finds a user folder through them does not touch the real one.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "LOCALAPPDATA"}) {
            const std::string folder = path(std::string("env/") + name);
            fs::create_directories(folder);
            env_.set(name, folder);
        }
        // Unset, so that a value in the developer's own environment cannot change the outcome.
        env_.set("AMBREL_PORTABLE", std::nullopt);
    }
    // An installation of the first game (its data as the launcher checks it) and its programs.
    fs::path makeInstallation(const std::string& name, bool complete) {
        // With complete false, the map maker and the second game's program are left out, the state
        // that isInstallIncomplete reports. Nothing is deleted first, so a folder used twice keeps
        // its earlier files.
        const fs::path dir = path(name);
        const fs::path data = dir / "assets" / "dataDir";
        writeText(dir / "assets" / ".budlet-assets", "XQBE7K revision=1\n");
        writeText(data / "parms" / "gamePrms.bin", "parameters");
        // 18 names with two extensions make 36 files. They are empty, as these tests need them
        // only to be present.
        for (const char* archive :
             {"tekis", "bosses", "tekipara", "tekikey", "ufopartsbin", "bridges", "gates", "bomb", "rope", "water",
              "fl_water", "pelletsbin", "budlhead", "effshapes", "weeds", "goal", "blo_eng", "plants"}) {
            for (const char* ext : {".arc", ".dir"}) writeText(data / "archives" / (std::string(archive) + ext), "");
        }
        // The "old" texts let a test tell a program that was replaced from one that was left
        // alone.
        writeText(dir / program("ambrel"), "old game");
        writeText(dir / program("ambrel-launcher"), "old launcher");
        if (complete) {
            writeText(dir / program("ambrel-devodizo"), "old map maker");
            writeText(dir / "budlet2" / program("budlet2_pc"), "old second game");
        }
        return dir;
    }
    // A release's programs, as unpacked or extracted by hand.
    fs::path makePackage(const std::string& name) {
        // All four programs lie side by side here, while an installation keeps budlet2_pc in its
        // budlet2 folder; the copy has to sort that out. Each text names its own program, so a
        // file copied under the wrong name shows up.
        const fs::path dir = path(name);
        for (const char* stem : {"ambrel", "ambrel-launcher", "ambrel-devodizo", "budlet2_pc"})
            writeText(dir / program(stem), std::string("new ") + stem);
        return dir;
    }
    static ReleaseInfo release(const std::string& version, const std::string& title = {}) {
        ReleaseInfo info;
        info.version = version;
        info.title = title;
        return info;
    }

    // For tests that run a single flow. The tests with a table create a hub for each case, so that
    // records and leftover answers do not carry over.
    ScriptedHub hub_;
    // Filled by runUpdate; the test that ends in kUpdatePlay expects the chosen installation here.
    fs::path played_;
    ScopedEnv env_;
};

// An unpacked release's launcher is looked for three folders down, under its name or with ".real".
TEST_F(UpdateFlowTest, TheUnpackedLauncherIsFoundAtMostThreeFoldersDown) {
    const struct {
        const char* folder;
        const char* name;
        bool found;
    } cases[] = {
        {"", "ambrel-launcher", true},
        {"release", "ambrel-launcher.real", true},
        {"a/b/c", "ambrel-launcher", true},
        {"a/b/c/d", "ambrel-launcher", false},
        {"a/b/c/d/e", "ambrel-launcher.real", false},
        {"a", "ambrel-launcher.old", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.name);
        const std::filesystem::path root = path("extracted");
        // Each case starts from an empty tree. The launcher the first case leaves in the root
        // would otherwise be found in the cases that expect none.
        std::filesystem::remove_all(root);
        // Not root / "": a folder named with a trailing separator does not stat on Windows.
        const std::filesystem::path folder = *c.folder != 0 ? root / c.folder : root;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / c.name) << "launcher";
        std::filesystem::path found;
        EXPECT_EQ(budlet::launcher::findLauncherIn(root, "ambrel-launcher", found), c.found);
        if (c.found) {
            // The result is the folder that holds the launcher, not the launcher's path. Comparing
            // by identity on disk accepts a different spelling of the same folder.
            EXPECT_TRUE(std::filesystem::equivalent(found, folder));
        }
    }
}

TEST_F(UpdateFlowTest, AnInstallationWithoutTheMapMakerOrTheSecondGamesProgramIsIncomplete) {
    const fs::path dir = makeInstallation("I", false);
    EXPECT_TRUE(isInstallIncomplete(dir));
    writeText(dir / program("ambrel-devodizo"), "map maker");
    EXPECT_TRUE(isInstallIncomplete(dir));
    fs::create_directories(dir / "budlet2" / program("budlet2_pc"));  // a folder is no program
    EXPECT_TRUE(isInstallIncomplete(dir));
    // The name with "-usa" counts as the second game's program as well, even while a folder still
    // occupies the plain name.
    writeText(dir / "budlet2" / program("budlet2_pc-usa"), "second game");
    EXPECT_FALSE(isInstallIncomplete(dir));
    // Removing the map maker again shows that the second game's program alone is not enough.
    fs::remove(dir / program("ambrel-devodizo"));
    EXPECT_TRUE(isInstallIncomplete(dir));
}

// The release and the installation decide the first question; every question here is dismissed.
TEST_F(UpdateFlowTest, TheReleaseAndTheInstallationChooseTheQuestion) {
    // A null message leaves the text unchecked, for cases where only the title matters.
    struct Case {
        const char* name;
        std::optional<ReleaseInfo> held, queried;
        bool complete, finishMode;
        const char* title;  // empty: no question
        const char* message;
        bool failure;
        int queries;
    };
    // The texts expect 1.3 as the running version and must change with it. Versions compare by
    // number: 1.10 is newer than 1.3, and "v1.3.0" equals it. Missing programs lead to "Finish the
    // update" only when the release equals the running version; the older 1.2 reports that all is
    // up to date.
    const std::vector<Case> cases = {
        {"newer and held", release("release-1.3.1", "Spring"), std::nullopt, true, false, "Update available",
         "Free Ambrel release-1.3.1 - Spring\nYou have 1.3. The update downloads and installs by itself; your saves, "
         "settings and packs stay as they are.",
         false, 0},
        {"newer, queried", std::nullopt, release("1.10"), true, false, "Update available",
         "Free Ambrel 1.10\nYou have 1.3. The update downloads and installs by itself; your saves, settings and packs "
         "stay as they are.",
         false, 1},
        {"same, complete", release("v1.3.0"), std::nullopt, true, false, "Free Ambrel is up to date",
         "You have the latest version (1.3).", false, 0},
        {"same, incomplete", release("1.3"), std::nullopt, false, false, "Finish the update",
         "Budlet 2 and the map editor are not installed yet: the previous launcher only updated Budlet 1.\nFree "
         "Ambrel 1.3 downloads again and installs the rest; your saves, settings and packs stay as they are.",
         false, 0},
        {"older, incomplete", release("1.2"), std::nullopt, false, false, "Free Ambrel is up to date", nullptr, false,
         0},
        {"query fails", std::nullopt, std::nullopt, true, false, "Could not check for updates",
         "GitHub could not be reached: download failed (HTTP 404).\nCheck your connection, or update from a folder "
         "where you extracted a new version.",
         true, 1},
        {"finish mode, nothing to finish", release("1.3"), std::nullopt, true, true, "", nullptr, false, 0},
        {"finish mode, query fails", std::nullopt, std::nullopt, false, true, "", nullptr, false, 1},
        {"finish mode, incomplete", release("1.3"), std::nullopt, false, true, "Finish the update", nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHub hub;
        hub.held = c.held;
        hub.queried = c.queried;
        std::error_code ec;
        // Without this, the programs of a complete case would remain and make the next incomplete
        // installation look whole.
        fs::remove_all(path("I"), ec);
        const fs::path dir = makeInstallation("I", c.complete);
        const int result = runUpdate(hub, dir, true, played_, c.finishMode);
        EXPECT_EQ(hub.queries, c.queries);
        if (c.queries > 0) {
            EXPECT_EQ(hub.stages, std::vector<std::string>{"Checking for updates"});
        }
        // Finish mode stays silent when there is nothing to finish or the query fails, and returns
        // kUpdateDone. The same failure outside finish mode raises a question.
        if (std::string(c.title).empty()) {
            EXPECT_EQ(result, kUpdateDone);
            EXPECT_TRUE(hub.asked.empty());
            continue;
        }
        EXPECT_EQ(result, kUpdateDismissed);
        ASSERT_EQ(hub.asked.size(), 1u);
        EXPECT_EQ(hub.asked[0].title, c.title);
        if (c.message) {
            EXPECT_EQ(hub.asked[0].message, c.message);
        }
        EXPECT_EQ(hub.asked[0].failure, c.failure);
        EXPECT_EQ(hub.downloads, 0);
    }
}

TEST_F(UpdateFlowTest, AFailedDownloadIsTriedAgainThenTheUpdateInstallsAndRestarts) {
    const fs::path dir = makeInstallation("I", false);
    hub_.package = makePackage("cache/extracted/free-ambrel");
    // A leftover from unpacking, which must be gone once the update is installed.
    writeText(updateWorkFolder() / "extracted" / "x", "unpacked");
    hub_.held = release("1.4");
    hub_.failingDownloads = 1;
    hub_.answers = {0, 0, 0};  // Update now, Try again, Restart
    EXPECT_EQ(runUpdate(hub_, dir, true, played_, false), kUpdateDone);
    ASSERT_EQ(hub_.asked.size(), 3u);
    EXPECT_EQ(hub_.asked[1].title, "Download failed");
    EXPECT_EQ(hub_.asked[1].message, "Could not get the update: the package could not be verified.");
    EXPECT_EQ(hub_.asked[1].second, "Use a downloaded folder");
    EXPECT_EQ(hub_.asked[2].title, "Free Ambrel updated");
    EXPECT_EQ(hub_.asked[2].message, "The new version is installed. The launcher restarts now to use it.");
    EXPECT_EQ(hub_.asked[2].first, "Restart");
    EXPECT_EQ(hub_.asked[2].second, "");
    EXPECT_EQ(hub_.downloads, 2);
    // Two downloads ran but the stage appears once, since no other stage was reported between
    // them.
    EXPECT_EQ(hub_.stages, (std::vector<std::string>{"Downloading Free Ambrel 1.4", "Installing the update"}));
    EXPECT_EQ(fileText(dir / program("ambrel")), "new ambrel");
    EXPECT_EQ(fileText(dir / program("ambrel-devodizo")), "new ambrel-devodizo");
    EXPECT_EQ(fileText(dir / "budlet2" / program("budlet2_pc")), "new budlet2_pc");
    // The edition the folder had before the update is written down for it.
    EXPECT_EQ(fileText(dir / "assets" / ".budlet-build"), "ambrel\n");
    EXPECT_FALSE(fs::exists(updateWorkFolder() / "extracted" / "x"));
    EXPECT_TRUE(paths::samePath(readInstallDirKey(), dir));
    // The launcher to restart is the one in the installation, not the copy in the unpacked
    // package.
    EXPECT_EQ(hub_.started, std::vector<fs::path>{dir / program("ambrel-launcher")});
}

TEST_F(UpdateFlowTest, DismissingTheRestartKeepsTheNewProgramsWithoutRestarting) {
    const fs::path dir = makeInstallation("I", true);
    hub_.package = makePackage("P");
    hub_.held = release("2.0");
    hub_.answers = {0};  // Update now, then the restart question is dismissed
    // The programs are copied before the restart question, so kUpdateDismissed here does not mean
    // that nothing changed.
    EXPECT_EQ(runUpdate(hub_, dir, true, played_, false), kUpdateDismissed);
    EXPECT_EQ(fileText(dir / program("ambrel-launcher")), "new ambrel-launcher");
    EXPECT_TRUE(hub_.started.empty());
}

// The folder flow: from the installation the chosen folder is the package, from a download it is
// the installation; each wrong choice has its message and may be chosen again.
TEST_F(UpdateFlowTest, AChosenFolderThatCannotBeUsedSaysWhyAndCanBeChosenAgain) {
    const fs::path installed = makeInstallation("I", true);
    const fs::path package = makePackage("P");
    fs::create_directories(path("empty"));
    struct Case {
        bool installedHere;
        fs::path launcherDir, chosen;
        const char* message;
    };
    const std::vector<Case> cases = {
        {true, installed, installed,
         "That is this installation. Choose the folder where you extracted the new version."},
        {false, package, package,
         "That is the folder of this download. Choose the folder where the game is installed."},
        {false, package, path("empty"),
         "That folder has no Free Ambrel installation. Choose the folder where you installed the game: it has an "
         "\"assets\" folder inside."},
        {true, installed, path("empty"),
         "That folder has no Free Ambrel download in it. Choose the folder where you extracted the new version."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedHub hub;
        hub.held = release("1.3");
        // From the installation: "Update from a folder" on the up-to-date question first.
        if (c.installedHere) hub.answers.push_back(1);
        hub.answers.insert(hub.answers.end(), {0, 1});  // Choose again, then Cancel
        // The same wrong folder is picked twice, so the message must come back unchanged after
        // "Choose again".
        hub.folders = {c.chosen.string(), c.chosen.string()};
        EXPECT_EQ(runUpdate(hub, c.launcherDir, c.installedHere, played_, false), kUpdateDone);
        ASSERT_EQ(hub.asked.size(), c.installedHere ? 3u : 2u);
        // Skips the up-to-date question, which is no refusal.
        for (std::size_t i = c.installedHere ? 1 : 0; i < hub.asked.size(); ++i) {
            EXPECT_EQ(hub.asked[i].title, "Choose another folder");
            EXPECT_EQ(hub.asked[i].message, c.message);
            EXPECT_TRUE(hub.asked[i].failure);
        }
        EXPECT_EQ(hub.dialogs, (std::vector<std::string>{"folder picker", "folder picker"}));
        EXPECT_EQ(hub.pickTitles[0], c.installedHere ? "Choose the folder of the new Free Ambrel download"
                                                     : "Choose your Free Ambrel folder");
        EXPECT_EQ(fileText(installed / program("ambrel")), "old game");
    }
}

TEST_F(UpdateFlowTest, ADownloadUpdatesTheChosenInstallationAndOffersToPlayIt) {
    const fs::path installed = makeInstallation("I", false);
    const fs::path package = makePackage("P");
    hub_.folders = {installed.string()};
    hub_.answers = {0};  // Play now
    // The launcher runs from the download, so its own folder is the package and the picked folder
    // is the target. No release is looked up, and the flow ends by offering to play instead of
    // restarting.
    EXPECT_EQ(runUpdate(hub_, package, false, played_, false), kUpdatePlay);
    EXPECT_EQ(played_, installed);
    ASSERT_EQ(hub_.asked.size(), 1u);
    EXPECT_EQ(hub_.asked[0].message,
              "The game in " + installed.string() + " is up to date.\nYour saves, settings and packs are untouched.");
    EXPECT_EQ(hub_.asked[0].first, "Play now");
    EXPECT_EQ(fileText(installed / program("ambrel-devodizo")), "new ambrel-devodizo");
    EXPECT_EQ(hub_.queries, 0);
    EXPECT_TRUE(hub_.started.empty());
}

// A package without the game program fails inside the copy: "Try again" asks for the folder again.
TEST_F(UpdateFlowTest, AnUpdateThatDidNotFinishAsksForTheFolderAgain) {
    const fs::path installed = makeInstallation("I", true);
    // The launcher is present but the game program is not, so the folder gets as far as the copy
    // and fails there.
    writeText(fs::path(path("half")) / program("ambrel-launcher"), "new launcher");
    hub_.folders = {installed.string()};
    hub_.answers = {0};  // Try again; the second pick is cancelled
    EXPECT_EQ(runUpdate(hub_, path("half"), false, played_, false), kUpdateDone);
    ASSERT_EQ(hub_.asked.size(), 1u);
    EXPECT_EQ(hub_.asked[0].title, "Update did not finish");
    EXPECT_EQ(hub_.asked[0].message, missingEditionMessage("ambrel"));
    EXPECT_EQ(hub_.asked[0].first, "Try again");
    EXPECT_TRUE(hub_.asked[0].failure);
    // The second pick finds the script empty and counts as cancelled; the flow then ends without
    // another question.
    EXPECT_EQ(hub_.pickTitles.size(), 2u);
}

}  // namespace
}  // namespace ambrel::test
