// Importing a mesh file into a map's folder: the reader by extension, the stored name, the model
// the game reads back, and what a refused import leaves behind.
#include "maplib/meshimport/mesh_import.h"

#include <gtest/gtest.h>

#include "maplib/document/text_table.h"
#include "maplib/gameformats/model.h"
#include "maplib/gameformats/model_reader.h"
#include "maplib/image/image_ops.h"
#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace am {
namespace {

// Six faces of four corners, so the importer has to split each into two triangles, 12 in all. The
// texture corners are numbered from 1, like the vertices.
const char* const kCubeObj = R"(# a cube
mtllib cube.mtl
v -1 -1 -1
v 1 -1 -1
v 1 1 -1
v -1 1 -1
v -1 -1 1
v 1 -1 1
v 1 1 1
v -1 1 1
vt 0 0
vt 1 0
vt 1 1
vt 0 1
usemtl wood
f 1/1 2/2 3/3 4/4
f 5/1 8/4 7/3 6/2
f 1/1 5/2 6/3 2/4
f 2/1 6/2 7/3 3/4
f 3/1 7/2 8/3 4/4
f 5/1 1/2 4/3 8/4
)";

// The texts are compared as written; tr's English is checked once in the OBJ reader's tests.
struct SpanishTexts {
    // Tying the language to an object's lifetime restores English even when an ASSERT leaves the
    // test early.
    SpanishTexts() { ambrel::setLanguageSpanish(1); }
    ~SpanishTexts() { ambrel::setLanguageSpanish(0); }
};

class MeshImportTest : public ambrel::test::TempDirTest {
protected:
    SpanishTexts spanish;
};

// Names are lowercased and other characters replaced byte by byte, so the accented letter, two
// bytes in UTF-8, gives two underscores. A name that only starts with a dot has no extension.
TEST(MeshImportNames, ExtensionsAndStoredNames) {
    EXPECT_EQ(meshFileExtension("a/b.OBJ"), ".obj");
    EXPECT_EQ(meshFileExtension("x.Dae"), ".dae");
    EXPECT_EQ(meshFileExtension("dir.d/.dae"), "");
    EXPECT_EQ(meshFileExtension("noext"), "");
    EXPECT_EQ(importedMeshName("/x/My Level (2).obj"), "my_level__2_");
    EXPECT_EQ(importedMeshName("\xc3\xa9.obj"), "__");
    EXPECT_EQ(importedMeshName(".obj"), "_obj");
    EXPECT_EQ(importedMeshName("/x/.."), "__");
}

TEST_F(MeshImportTest, CubeWithTextureIsStoredInTheMapFolder) {
    ASSERT_TRUE(ambrel::platform::createDirectories(path("src")));
    ASSERT_TRUE(ambrel::platform::replaceFile(path("src/cube.obj"), std::string(kCubeObj)));
    ASSERT_TRUE(ambrel::platform::replaceFile(path("src/cube.mtl"), std::string("newmtl wood\nmap_Kd wood.png\n")));
    RgbaImage texture;
    // Neither side is a power of two. The stored texture has 256 by 64, the largest powers of two
    // that fit in 300 and 100.
    texture.width = 300;
    texture.height = 100;
    texture.pixels.assign(300 * 100 * 4, 180);
    ASSERT_TRUE(writePng(path("src/wood.png"), texture));

    std::string assetId;
    ObjInfo info;
    std::string err;
    const std::string mapFolder = path("maps/new map");  // does not exist yet
    // The import has to create the map folder and its meshes folder by itself. The returned id is
    // relative to the map, so it does not contain the folder's path.
    ASSERT_TRUE(saveImportedMesh(path("src/cube.obj"), mapFolder, 1.0f, assetId, info, err)) << err;
    EXPECT_EQ(assetId, "map:meshes/cube.mod");
    EXPECT_EQ(info.triangles, 12u);
    EXPECT_EQ(info.texturesLoaded, 1u);
    ambrel::Model model;
    ASSERT_TRUE(ambrel::readModelFile(mapFolder + "/meshes/cube.mod", model, err)) << err;
    // Asserted, not just expected, because the next lines index the first texture.
    ASSERT_EQ(model.textures.size(), 1u);
    EXPECT_EQ(model.textures[0].width, 256u);
    EXPECT_EQ(model.textures[0].height, 64u);
    std::size_t triangles = 0;
    for (const auto& mesh : model.meshes) {
        for (const auto& part : mesh.parts) triangles += part.triangles.size();
    }
    EXPECT_EQ(triangles, 12u);

    // A second import of the same name never replaces the model the map may have placed.
    std::string second;
    ASSERT_TRUE(saveImportedMesh(path("src/cube.obj"), mapFolder, 2.0f, second, info, err)) << err;
    EXPECT_EQ(second, "map:meshes/cube_2.mod");
    EXPECT_TRUE(ambrel::platform::fileExists(mapFolder + "/meshes/cube.mod"));
}

// A refused import must leave the disk and the asset id as they were, whether the mesh fails when
// it is built or the source cannot be opened.
TEST_F(MeshImportTest, RefusedBuildsWriteNothing) {
    std::string obj = "f 1 2 3\n";
    std::string vertices;
    // 65,535 vertices are one more than allowed. The text is still a valid mesh, so reading
    // succeeds and the refusal comes from the later step.
    for (int i = 0; i < 65535; ++i) vertices += "v 0 0 0\n";
    ASSERT_TRUE(ambrel::platform::replaceFile(path("big.obj"), vertices + obj));
    // Given a value beforehand to show that a failure does not overwrite it. The info is
    // different: it is filled once the mesh has been read.
    std::string assetId = "kept";
    ObjInfo info;
    std::string err;
    EXPECT_FALSE(saveImportedMesh(path("big.obj"), path("map"), 1.0f, assetId, info, err));
    EXPECT_EQ(err, "la malla tiene demasiados vértices (más de 65534): divídela en partes");
    EXPECT_EQ(info.vertices, 65535u);  // the import itself succeeded
    EXPECT_EQ(assetId, "kept");
    EXPECT_FALSE(ambrel::platform::directoryExists(path("map")));
    EXPECT_FALSE(saveImportedMesh(path("none.dae"), path("map"), 1.0f, assetId, info, err));
    EXPECT_EQ(err, "no se puede abrir el archivo");
}

}  // namespace
}  // namespace am
