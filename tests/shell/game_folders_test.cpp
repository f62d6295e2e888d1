/*
 * Lays out small folder trees in a temporary folder and checks whether settings belong beside the
 * game or in the user's folder, and which paths follow from that. A test sets the program path and
 * environment, creates marker files and then asks the paths module, which reads both. The answers
 * of the write test last for the whole process, so a folder's first query fixes its result and the
 * order of steps matters.
 */
#include "game/shell/paths/game_folders.h"

#include <gtest/gtest.h>

#include "platform/system_info.h"
#include "tests/shell/folder_tree.h"

namespace ambrel::paths {
namespace {

namespace fs = std::filesystem;
using test::FolderTreeTest;

// Where the game folder is expected, seen from the program's folder; None stands for an empty
// path.
enum class Where { None, ProgramFolder, ParentFolder };

// One folder tree with its environment, and the decision it must lead to.
struct DecisionCase {
    const char* name;
    const char* programFolder;       // below the root; the program file "ambrel" lies in it
    // Missing folders on the way are created, so "g/portable.txt/x" turns portable.txt into a
    // directory, which does not count as a marker.
    std::vector<const char*> files;  // regular files below the root
    // Without a value the variable stays unset, as SetUp left it; "" sets it to empty text, which
    // is a separate case.
    std::optional<const char*> portableEnv;
    bool unwritable;  // the program folder fails its write test
    PortableReason reason;
    bool portable;
    Where gameFolder;
};

// GoogleTest prints the parameter through this, so a failure shows the case name instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const DecisionCase& c) { return out << c.name; }

// FolderTreeTest already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class PortableDecisionTest : public FolderTreeTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(PortableDecisionTest, GivesReasonOutcomeAndGameFolder) {
    const DecisionCase& c = GetParam();
    // For a program in "g" the parent folder is "top", which holds nothing but the case's own
    // tree.
    const fs::path program = root() / "top" / fs::path(c.programFolder) / "ambrel";
    const fs::path folder = program.parent_path();
    // The write test remembers its first answer: a folder tested before it exists stays unwritable.
    if (c.unwritable) {
        // Has to run before the folder is created and with the same path text the decision will
        // use; another spelling would be tested afresh and found writable.
        ASSERT_FALSE(isWritableFolder(folder));
    }
    fs::create_directories(folder);
    for (const char* file : c.files) touch(root() / "top" / fs::path(file));
    // The program file itself is not created in these cases; its path is enough for the decision.
    setProgram(program);
    if (c.portableEnv) setEnv("AMBREL_PORTABLE", std::string(*c.portableEnv));

    const PortableDecision decision = decidePortableMode();
    EXPECT_EQ(decision.reason, static_cast<std::int32_t>(c.reason));
    EXPECT_EQ(decision.userFolder, c.portable ? 0 : 1);
    // The game folder can be known even when settings go to the user's folder: portable_off_file
    // expects the program folder here but an empty portableFolder().
    const fs::path expected = c.gameFolder == Where::ProgramFolder  ? folder
                              : c.gameFolder == Where::ParentFolder ? folder.parent_path()
                                                                    : fs::path{};
    EXPECT_EQ(decision.gameFolder, expected);
    EXPECT_EQ(portableFolder(), c.portable ? expected : fs::path{});
    // An installed folder is portable without being forced; only portable.txt or the environment
    // forces it, and only if the outcome really is portable.
    EXPECT_EQ(isPortableForced(),
              c.portable && (c.reason == PortableReason::PortableFile || c.reason == PortableReason::PortableEnvOn));
}

using R = PortableReason;
using W = Where;
// The rows fix the order of precedence. A translocated path wins even over an unwritable folder,
// and an unwritable folder overrules every reason to be portable. Next comes the environment, then
// portable.txt, then portable-off.txt, and last an installed folder, which needs both a launcher
// and an asset marker. Markers may lie in the program's folder or its parent; with the environment
// on, a marked parent stays the game folder, even if its marker is portable-off.txt. Case does not
// matter in the environment's words, but "2", "y", " 1" and empty text leave the decision to the
// markers.
INSTANTIATE_TEST_SUITE_P(
    Trees, PortableDecisionTest,
    ::testing::Values(
        DecisionCase{"installed",
                     "g",
                     {"g/ambrel-launcher", "g/assets/.budlet-assets"},
                     {},
                     false,
                     R::InstalledFolder,
                     true,
                     W::ProgramFolder},
        DecisionCase{"installed_other_markers",
                     "g",
                     {"g/ambrel-launcher.real", "g/budlet2/assets/.budlet2-assets"},
                     {},
                     false,
                     R::InstalledFolder,
                     true,
                     W::ProgramFolder},
        DecisionCase{"installed_parent",
                     "g/bin",
                     {"g/ambrel-launcher.exe", "g/assets/.budlet2-assets"},
                     {},
                     false,
                     R::InstalledFolder,
                     true,
                     W::ParentFolder},
        DecisionCase{"portable_file", "g", {"g/portable.txt"}, {}, false, R::PortableFile, true, W::ProgramFolder},
        DecisionCase{
            "portable_file_in_parent", "g/bin", {"g/portable.txt"}, {}, false, R::PortableFile, true, W::ParentFolder},
        DecisionCase{"both_markers",
                     "g",
                     {"g/portable.txt", "g/portable-off.txt"},
                     {},
                     false,
                     R::PortableFile,
                     true,
                     W::ProgramFolder},
        DecisionCase{"portable_off_file",
                     "g",
                     {"g/portable-off.txt", "g/ambrel-launcher", "g/assets/.budlet-assets"},
                     {},
                     false,
                     R::PortableOffFile,
                     false,
                     W::ProgramFolder},
        DecisionCase{"no_markers", "g/bin", {}, {}, false, R::NotInstalled, false, W::None},
        DecisionCase{"launcher_without_assets", "g", {"g/ambrel-launcher"}, {}, false, R::NotInstalled, false, W::None},
        DecisionCase{
            "assets_without_launcher", "g", {"g/assets/.budlet-assets"}, {}, false, R::NotInstalled, false, W::None},
        DecisionCase{
            "marker_folder_is_a_directory", "g", {"g/portable.txt/x"}, {}, false, R::NotInstalled, false, W::None},
        DecisionCase{"env_on_without_markers", "g", {}, "1", false, R::PortableEnvOn, true, W::ProgramFolder},
        DecisionCase{"env_yes_mixed_case", "g", {}, "YES", false, R::PortableEnvOn, true, W::ProgramFolder},
        DecisionCase{"env_on_keeps_marked_parent",
                     "g/bin",
                     {"g/portable-off.txt"},
                     "On",
                     false,
                     R::PortableEnvOn,
                     true,
                     W::ParentFolder},
        DecisionCase{"env_true", "g", {}, "TRUE", false, R::PortableEnvOn, true, W::ProgramFolder},
        DecisionCase{"env_off_beats_portable_file",
                     "g",
                     {"g/portable.txt"},
                     "0",
                     false,
                     R::PortableEnvOff,
                     false,
                     W::ProgramFolder},
        DecisionCase{"env_false",
                     "g",
                     {"g/ambrel-launcher", "g/assets/.budlet-assets"},
                     "false",
                     false,
                     R::PortableEnvOff,
                     false,
                     W::ProgramFolder},
        DecisionCase{
            "env_two_is_ignored", "g", {"g/portable.txt"}, "2", false, R::PortableFile, true, W::ProgramFolder},
        DecisionCase{"env_y_is_ignored", "g", {}, "y", false, R::NotInstalled, false, W::None},
        DecisionCase{"env_blank_one_is_ignored", "g", {}, " 1", false, R::NotInstalled, false, W::None},
        DecisionCase{"env_empty_is_ignored",
                     "g",
                     {"g/portable-off.txt"},
                     "",
                     false,
                     R::PortableOffFile,
                     false,
                     W::ProgramFolder},
        DecisionCase{"read_only_installed",
                     "g",
                     {"g/ambrel-launcher", "g/assets/.budlet-assets"},
                     {},
                     true,
                     R::ReadOnlyFolder,
                     false,
                     W::ProgramFolder},
        DecisionCase{
            "read_only_portable_file", "g", {"g/portable.txt"}, {}, true, R::ReadOnlyFolder, false, W::ProgramFolder},
        DecisionCase{"read_only_env_on", "g", {}, "1", true, R::ReadOnlyFolder, false, W::ProgramFolder},
        DecisionCase{"translocated",
                     "AppTranslocation/x/g",
                     {"AppTranslocation/x/g/portable.txt"},
                     {},
                     false,
                     R::Translocated,
                     false,
                     W::ProgramFolder},
        DecisionCase{"translocated_even_if_unwritable",
                     "AppTranslocation/g",
                     {"AppTranslocation/g/portable.txt"},
                     {},
                     true,
                     R::Translocated,
                     false,
                     W::ProgramFolder},
        DecisionCase{"translocation_name_case_matters",
                     "apptranslocation/g",
                     {"apptranslocation/g/portable.txt"},
                     {},
                     false,
                     R::PortableFile,
                     true,
                     W::ProgramFolder}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderTreeTest, ProgramWithoutFolderAndPortableEnvironmentIsNotInstalled) {
    // A bare file name has no parent path, so there is no folder to be portable in, although the
    // environment asks for it.
    setProgram("ambrel");
    setEnv("AMBREL_PORTABLE", "1");
    const PortableDecision decision = decidePortableMode();
    EXPECT_EQ(decision.reason, static_cast<std::int32_t>(PortableReason::NotInstalled));
    EXPECT_EQ(decision.userFolder, 1);
    EXPECT_TRUE(decision.gameFolder.empty());
}

TEST_F(FolderTreeTest, ProgramPathPrefersTheEnvironment) {
    // SetUp gave this variable a value, which would hide the one set next.
    setEnv("AMBREL_EXECUTABLE_PATH", std::nullopt);
    setEnv("BUDLET_EXECUTABLE_PATH", "/no/such/program");
    EXPECT_EQ(executablePath(), fs::path("/no/such/program"));

    setEnv("AMBREL_EXECUTABLE_PATH", "/first/program");
    EXPECT_EQ(executablePath(), fs::path("/first/program"));

    // Set but empty: the host's answer, without looking at the older variable.
    setEnv("AMBREL_EXECUTABLE_PATH", "");
    const fs::path own = *pathFromHostText(platform::executablePath());
    // Without this check two empty paths would compare equal and the test would prove nothing.
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(executablePath(), own);
}

TEST_F(FolderTreeTest, WriteTestIsRememberedPerFolderText) {
    const fs::path folder = root() / "later";
    EXPECT_FALSE(isWritableFolder(folder));
    fs::create_directories(folder);
    EXPECT_FALSE(isWritableFolder(folder)) << "the first answer stands for the process";
    // The same folder with a trailing separator is another key, tested afresh.
    fs::path trailing = folder;
    // += appends the text as it stands, so this is the same folder on disk under a longer name.
    trailing += fs::path::preferred_separator;
    EXPECT_TRUE(isWritableFolder(trailing));
    EXPECT_TRUE(fs::is_empty(folder)) << "the test file is removed";

    // This text has not been asked about before, so the answer comes from a fresh test and not
    // from memory.
    EXPECT_FALSE(isWritableFolder(root() / "later" / "missing"));
    touch(root() / "file");
    EXPECT_FALSE(isWritableFolder(root() / "file"));
}

#ifndef _WIN32
TEST(WriteTest, FolderThatRefusesFilesIsNotWritable) {
    // Not even root may create files here.
    EXPECT_FALSE(isWritableFolder("/proc"));
}
#endif

TEST_F(FolderTreeTest, FoldersFollowTheDecision) {
    const fs::path game = root() / "game";
    // SetUp placed the program in this folder, so the markers make it an installed, portable game.
    install(game);
    EXPECT_EQ(userDataFolder(), userData());
    EXPECT_EQ(userDataFile("install_dir"), userData() / "install_dir");
    EXPECT_EQ(configFolder(), game / "config");
    EXPECT_EQ(configFile("budlet2_dir"), game / "config" / "budlet2_dir");
    EXPECT_EQ(cacheFolder(), game / "cache");
    EXPECT_TRUE(fs::is_directory(game / "cache"));
    // Asking for the config folder or a file in it only builds a path; asking for the cache folder
    // also creates it.
    EXPECT_FALSE(fs::exists(game / "config")) << "nothing but the cache folder is created";

    // The new marker takes effect at the next call: the decision is worked out again, while a
    // write test answer is kept. Config files now lie directly in the user data folder, with no
    // "config" level, but the cache keeps its own subfolder.
    touch(game / "portable-off.txt");
    EXPECT_EQ(configFolder(), userData());
    EXPECT_EQ(configFile("budlet2_dir"), userData() / "budlet2_dir");
    EXPECT_EQ(cacheFolder(), userData() / "cache");
    EXPECT_TRUE(fs::is_directory(userData() / "cache"));
}

#ifdef _WIN32
TEST_F(FolderTreeTest, WithoutLocalAppDataThereIsNoUserFolder) {
    setEnv("LOCALAPPDATA", std::nullopt);
    // Sends settings to the user's folder, which has no location once LOCALAPPDATA is unset.
    touch(root() / "game" / "portable-off.txt");
    EXPECT_TRUE(userDataFolder().empty());
    // The file path must be empty too; a bare "install_dir" would be relative to the current
    // folder.
    EXPECT_TRUE(userDataFile("install_dir").empty());
    EXPECT_TRUE(configFolder().empty());
    EXPECT_TRUE(configFile("budlet2_dir").empty());
    // The cache does not depend on the user folder: it falls back to a folder with a name of its
    // own, which is created as well.
    const fs::path cache = cacheFolder();
    EXPECT_EQ(cache.filename(), fs::path("Free Ambrel cache"));
    EXPECT_TRUE(fs::is_directory(cache));
}

TEST_F(FolderTreeTest, PathOutsideUtf8IsNotWritableAndDoesNotThrow) {
    // A surrogate without its partner is not valid UTF-16, so this name has no UTF-8 form.
    const fs::path odd = root() / std::wstring(1, static_cast<wchar_t>(0xD800));
    EXPECT_NO_THROW(EXPECT_FALSE(isWritableFolder(odd)));
    // This folder is never created, and the decision must cope with that without throwing.
    setProgram(root() / "g" / "ambrel");
    EXPECT_NO_THROW(decidePortableMode());
}
#endif

// The reason is stored as a plain integer, so it can hold numbers that match no reason; those give
// empty text. A default decision reads as not installed.
TEST(PortableDecisionText, UnknownReasonHasNoText) {
    PortableDecision decision;
    EXPECT_EQ(describePortableDecision(decision), "Settings are kept in your user folder until the game is installed.");
    decision.reason = -1;
    EXPECT_EQ(describePortableDecision(decision), "");
    decision.reason = 8;
    EXPECT_EQ(describePortableDecision(decision), "");
}

}  // namespace
}  // namespace ambrel::paths
