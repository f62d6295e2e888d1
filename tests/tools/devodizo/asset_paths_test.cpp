// What the asset ids of a map name on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir_test.h"
#include "tools/common/config.h"
#include "tools/devodizo/app.h"

namespace am::test {
namespace {

// Checks how App turns asset ids into paths: ids with the "map:" prefix resolve inside the folder
// of the open map, the others under dataDir in the assets folder. Both kinds depend on state set
// first, the document's path and the configured assets folder, and an id that cannot be resolved
// gives an empty string.
class AssetPaths : public ambrel::test::TempDirTest {
protected:
    App app_;
};

TEST_F(AssetPaths, MapIdsStayInTheMapFolderAndGameIdsInTheData) {
    app_.config.assetsDir = "assets";
    // An unsaved map has no folder.
    EXPECT_EQ(app_.mapFolder(), "");
    EXPECT_EQ(app_.resolveAssetPath("map:meshes/rock.mod"), "");

    const std::filesystem::path mine = pathFromUtf8(path("mine"));
    app_.doc.path = toUtf8(mine / "map.json");
    EXPECT_EQ(app_.mapFolder(), toUtf8(mine));
    EXPECT_EQ(pathFromUtf8(app_.resolveAssetPath("map:meshes/rock.mod")), mine / "meshes" / "rock.mod");

    const char* refused[] = {"map:../other/map.json", "map:a/../../x.mod", "map:/etc/x.mod", "../x",
                             "objects/../../x.mod",   "/abs/x.mod",        "C:/x.mod"};
    // Climbing out is refused even from a subfolder: a/../../x.mod enters one folder and leaves
    // two.
    for (const char* id : refused) EXPECT_EQ(app_.resolveAssetPath(id), "") << id;
    // Whether or not the file is there.
    EXPECT_EQ(app_.resolveAssetPath("objects/plants/hae.mod"), "assets/dataDir/objects/plants/hae.mod");
}

TEST_F(AssetPaths, CampaignsAreKeptInTheGameFolderJoinedWithASlash) {
    // The campaigns go beside the assets folder, not in it: game/assets leads to
    // game/user/campaigns.
    app_.config.assetsDir = toUtf8(pathFromUtf8(path("game")) / "assets");
    const std::string folder = app_.campaignsFolder();
    EXPECT_TRUE(folder.ends_with("/user/campaigns")) << folder;
    EXPECT_EQ(pathFromUtf8(folder), pathFromUtf8(path("game")) / "user" / "campaigns");
}

}  // namespace
}  // namespace am::test
