// A level mesh imported as a new map: its scale, its own folder under the game's maps, the ground
// prop centred on the origin, and the editor opened on it.
#include "tools/devodizo/level_import.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_tree.h"
#include "platform/files.h"
#include "tests/tools/common/scripted_dialogs.h"
#include "tests/tools/devodizo/editor_fixture.h"

namespace am::test {
namespace {

namespace platform = ambrel::platform;

TEST(LevelImportScaleTest, TheLargerHorizontalSideComesTo4000Units) {
    const struct {
        float x, y, z, scale;
    } cases[] = {{2, 50, 1, 2000}, {100, 0, 8000, 0.5f}, {1, 30, 0.5f, 1}, {0.2f, 0, 0.1f, 1}};
    for (const auto& c : cases) {
        ObjInfo info;
        info.boundsMin = {-c.x / 2, 0, 10};
        info.boundsMax = {c.x / 2, c.y, 10 + c.z};
        EXPECT_FLOAT_EQ(levelImportScale(info), c.scale) << c.x << " x " << c.z;
    }
}

class LevelImportTest : public EditorAppFixture {
protected:
    void SetUp() override {
        EditorAppFixture::SetUp();
        app_.config.assetsDir = path("game/assets");
        // A square 2 units across, far from the origin.
        const std::string obj = "v 99 1 49\nv 101 1 49\nv 101 3 51\nv 99 3 51\nf 1 2 3\nf 1 3 4\n";
        ASSERT_TRUE(platform::writeFile(path("Castle.obj"), obj.data(), obj.size()));
        app_.screen = 2;
    }
    std::string vsMap(const char* folder) const {
        return platform::joinPath(platform::joinPath(path("game/user/maps/vs"), folder), "map.json");
    }
    ScriptedDialogs dialogs_;
};

TEST_F(LevelImportTest, TheMeshIsTheGroundOfANewMapInAFolderOfItsOwn) {
    dialogs_.answer(pathFromUtf8(path("Castle.obj")));
    app_.importLevel();
    ASSERT_EQ(app_.screen, 3);
    EXPECT_EQ(pathFromUtf8(app_.doc.path), pathFromUtf8(vsMap("castle")));
    EXPECT_TRUE(platform::fileExists(vsMap("castle")));
    const ambrel::MapDoc& map = app_.doc.doc;
    EXPECT_EQ(map.name, "Castle");
    ASSERT_EQ(map.props.size(), 1u);
    const ambrel::MapProp& ground = map.props[0];
    EXPECT_TRUE(ground.asset.starts_with("map:meshes/")) << ground.asset;
    EXPECT_TRUE(ground.collide && ground.ground);
    // Scaled by 2000: the box runs from 198000 to 202000 in x and 98000 to 102000 in z.
    EXPECT_NEAR(ground.pos[0], -200000, 1);
    EXPECT_NEAR(ground.pos[2], -100000, 1);
    EXPECT_NEAR(map.maxX, 2050, 1e-3);
    EXPECT_NEAR(map.minZ, -2050, 1e-3);
    EXPECT_FLOAT_EQ(app_.camera.distance, 6000.0f);
    ASSERT_FALSE(app_.toasts.empty());
    EXPECT_NE(app_.toasts.back().text.find("(escala 2000.000)"), std::string::npos) << app_.toasts.back().text;

    // The same file again takes the next free folder.
    dialogs_.answer(pathFromUtf8(path("Castle.obj")));
    app_.importLevel();
    EXPECT_EQ(pathFromUtf8(app_.doc.path), pathFromUtf8(vsMap("castle_2")));
    EXPECT_TRUE(platform::fileExists(vsMap("castle_2")));
}

TEST_F(LevelImportTest, AFileThatIsNoMeshLeavesTheDocumentAlone) {
    const std::string junk = "not a mesh at all";
    ASSERT_TRUE(platform::writeFile(path("junk.obj"), junk.data(), junk.size()));
    app_.doc.doc.name = "Antes";
    dialogs_.answer(pathFromUtf8(path("junk.obj")));
    app_.importLevel();
    EXPECT_EQ(app_.doc.doc.name, "Antes");
    EXPECT_EQ(app_.screen, 2);
    ASSERT_FALSE(app_.toasts.empty());
    EXPECT_EQ(app_.toasts.back().text.rfind("No se pudo importar: ", 0), 0u) << app_.toasts.back().text;
}

}  // namespace
}  // namespace am::test
