/*
 * Builds small fake game folders and programs on disk and checks how the tools locate them.
 * checkAssets is given a folder and must return the canonical assets folder or an error, while
 * detectAssets and findGameExe search on their own, starting from the program path set with
 * setProgram and from the working folder. The two search tests add candidates step by step, each
 * one expected to win over those already there, so the order of the steps is the order of
 * preference read backwards.
 */
#include "tools/common/game_finder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/shell/folder_tree.h"
#include "tools/common/config.h"

namespace am {
namespace {

namespace fs = std::filesystem;

class GameFinderTest : public ambrel::test::FolderTreeTest {
protected:
    // A complete extraction in G/assets.
    void makeGame(const fs::path& game) const {
        // These are the two files checkAssets asks for; without either one the folder counts as
        // incomplete.
        touch(game / "assets/dataDir/courses/practice/practice.mod");
        touch(game / "assets/dataDir/stages/chal0.ini");
    }
    // fs::canonical throws when the path doesn't exist, so the folders have to be made before this
    // is called.
    std::string canonical(const fs::path& path) const { return toUtf8(fs::canonical(path)); }
    static std::string text(const fs::path& path) { return toUtf8(path); }
};

TEST_F(GameFinderTest, CheckAssetsFolderCases) {
    const fs::path g = root() / "G";
    makeGame(g);
    // This folder has dataDir both directly inside and under assets. The direct one holds the
    // files and must win, so the expected result is the folder itself.
    fs::create_directories(root() / "both/dataDir");
    fs::create_directories(root() / "both/assets/dataDir");
    touch(root() / "both/dataDir/courses/practice/practice.mod");
    touch(root() / "both/dataDir/stages/chal0.ini");
    fs::create_directories(root() / "bare/dataDir");
    touch(root() / "half/dataDir/courses/practice/practice.mod");
    const std::string assets = canonical(g / "assets");
    const std::string noData = "there is no dataDir folder inside (did you extract the disc with the launcher?)";
    struct Case {
        std::string folder;
        std::string result;
        std::string error;
    } cases[] = {
        {"", "", "choose a folder"},
        {text(g), assets, ""},
        {text(g / "assets"), assets, ""},
        {text(g / "assets/dataDir"), assets, ""},
        {text(g / "assets/./dataDir/../dataDir"), assets, ""},
        {"G", assets, ""},  // relative to the working folder
        {text(root() / "both"), canonical(root() / "both"), ""},
        {text(g / "assets/datadir"), "", noData},
        {text(root() / "nothing"), "", noData},
        {text(root() / "bare"), "", "missing dataDir/courses/practice/practice.mod (the data is incomplete)"},
        {text(root() / "half"), "", "missing dataDir/stages/chal0.ini (the data is incomplete)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string error = "untouched";
        EXPECT_EQ(checkAssets(c.folder, error), c.result);
        // A success must leave the error string as it was; an empty result must come with the
        // exact message.
        EXPECT_EQ(error, c.result.empty() ? c.error : "untouched");
    }
}

TEST_F(GameFinderTest, DetectAssetsTriesThePlacesNearTheTool) {
    setProgram(root() / "X/a/b/c/tool");
    EXPECT_EQ(detectAssets(), "");
    // Found from X/a/b/c/tool although the game lies in a side branch: X is an ancestor of the
    // tool's folder, and games/budlet1 hangs below it.
    makeGame(root() / "X/games/budlet1");
    EXPECT_EQ(detectAssets(), canonical(root() / "X/games/budlet1/assets"));
    makeGame(root() / "X/a/b");  // the tool folder's parent comes before
    EXPECT_EQ(detectAssets(), canonical(root() / "X/a/b/assets"));
}

TEST_F(GameFinderTest, FindGameExePrefersTheWorkingFolderAndTheBareName) {
    setProgram(root() / "tool/devodizo");
    EXPECT_EQ(findGameExe(), "");
    touch(root() / "tool/budlet_pc.exe");
    EXPECT_EQ(findGameExe(), text(root() / "tool" / "budlet_pc.exe"));
    fs::create_directories(root() / "ambrel-pal");  // a folder is no program
    // The working folder's program now wins over the one beside the tool, which is still there.
    touch(root() / "ambrel.exe");
    EXPECT_EQ(findGameExe(), text(root() / "ambrel.exe"));
    touch(root() / "ambrel");
    EXPECT_EQ(findGameExe(), text(root() / "ambrel"));
}

}  // namespace
}  // namespace am
