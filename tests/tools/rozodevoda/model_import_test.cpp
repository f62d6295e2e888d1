/*
 * Writes small model files into a temporary folder, runs mm::importModel on them and compares the
 * resulting ImpModel, its notes or the error text. The extension of the path selects the reader,
 * so the OBJ tests go through importText while the AHM tests build a binary image from bone() and
 * part() first. Companion files such as materials and pictures must be on disk before the import
 * starts. The interface language is state shared by the whole process: some tests switch it, and
 * the fixture puts it back to English afterwards.
 */
#include "tools/rozodevoda/import/model_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/content/importers/ahm_file.h"
#include "maplib/document/text_table.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir_test.h"

namespace {

using mm::ImpModel;

// The temporary stream closes at the end of the statement, so the text is completely on disk
// before an import opens it. Binary mode keeps the line ends as written on every platform.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// An empty vector gives an empty file, which the test of unreadable models uses as its first case.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Fixture for all import tests; path() from the base class turns a bare file name into one inside
// the temporary folder.
class ModelImportTest : public ambrel::test::TempDirTest {
protected:
    void TearDown() override {
        // A test may stop early at a failed ASSERT while Spanish is on, so the language is reset
        // here and not at the end of the test.
        ambrel::setLanguageSpanish(0);
        TempDirTest::TearDown();
    }

    // Imports the text as m.obj, next to any files the test wrote earlier, so "mtllib m.mtl" finds
    // them. EXPECT is used because ASSERT cannot return from a function that has a result; after a
    // failure the caller gets the model as the import left it.
    ImpModel importText(const std::string& obj) {
        writeText(path("m.obj"), obj);
        ImpModel model;
        std::string error;
        EXPECT_TRUE(mm::importModel(path("m.obj"), model, error)) << error;
        return model;
    }
};

std::array<float, 3> position(const ImpModel& m, std::size_t corner) { return m.verts[corner].pos; }

TEST_F(ModelImportTest, FacesKeepTheFilesCornerOrderAndSkipWhatNamesNoVertex) {
    // The quad becomes a fan from its first corner, 1 2 3 and 1 3 4. With four vertices read so
    // far, -4 -3 -2 mean 1 2 3.
    const ImpModel m = importText(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
        "f 1 2 3 4\n"
        "f 1 2 9\n"
        "f -4 -3 -2\n");
    ASSERT_EQ(m.verts.size(), 9u);  // the quad's two triangles and the relative one; the 9 is dropped
    const std::vector<std::array<float, 3>> expected = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0},
                                                        {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(position(m, i), expected[i]) << "corner " << i;
    EXPECT_EQ(m.format, "OBJ");
    EXPECT_EQ(m.triMaterial, (std::vector<std::int32_t>{0, 0, 0}));
    ASSERT_EQ(m.materials.size(), 1u);
    // OBJ has no skin data, so the vertices carry zero weights and joints, and without a colour in
    // the file they are white.
    for (const mm::ImpVertex& v : m.verts) {
        EXPECT_EQ(v.color, (std::array<float, 4>{1, 1, 1, 1}));
        EXPECT_EQ(v.weights, (std::array<float, 4>{0, 0, 0, 0}));
        EXPECT_EQ(v.joints, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    }
    EXPECT_FALSE(m.hasSkeleton);
    EXPECT_TRUE(m.bones.empty());
}

TEST_F(ModelImportTest, NormalsComeFromTheFileOrFromTheFirstCornersAbsence) {
    struct Case {
        const char* faces;
        std::array<std::array<float, 3>, 3> normals;
    };
    // The file in each case holds the normals (0, 0, 4), (2, 0, 0) and (0, 0, 0). A stored zero
    // normal and a missing one differ: the first becomes (0, 1, 0), the second stays zero if the
    // first corner has a normal.
    const Case cases[] = {
        // no normals: the flat normal of the counter-clockwise corners, towards +Z
        {"f 1 2 3\n", {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}}},
        // stored normals are made unit; a zero one becomes up
        {"f 1//1 2//2 3//3\n", {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}},
        // only the first corner decides: a second corner without one keeps zero
        {"f 1//1 2 3//2\n", {{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}}}},
        // a first corner without one gives the flat normal to all three, over their own
        {"f 1 2//1 3//2\n", {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}}},
    };
    for (const Case& c : cases) {
        const ImpModel m =
            importText(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 4\nvn 2 0 0\nvn 0 0 0\n") + c.faces);
        ASSERT_EQ(m.verts.size(), 3u) << c.faces;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(m.verts[k].normal, c.normals[k]) << c.faces << " corner " << k;
    }
}

TEST_F(ModelImportTest, TextureCoordinatesAreReadDownwardsAndMissingOnesAreZero) {
    const ImpModel m = importText("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.25\nf 1/1 2 3/1\n");
    ASSERT_EQ(m.verts.size(), 3u);
    // The v axis is flipped, 1 - 0.25 = 0.75, while u stays. A corner without a coordinate gets
    // plain zero, not a flipped 1.
    EXPECT_EQ(m.verts[0].uv, (std::array<float, 2>{0.25f, 0.75f}));
    EXPECT_EQ(m.verts[1].uv, (std::array<float, 2>{0.0f, 0.0f}));
}

TEST_F(ModelImportTest, MaterialsAreNumberedByFirstUseWithTheirPicturesAndCutOuts) {
    std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 10};  // 2 x 1, one pixel nearly clear
    writeBytes(path("see.png"), ambrel::test::pngImage(2, 1, rgba));
    // The library lists Skin, Glass, Hair, but the faces use Hair, Glass, Skin. The numbering must
    // follow the faces, and Hair's second use must return to number 0.
    writeText(path("m.mtl"), "newmtl Skin\nKd 1 0 0\nnewmtl Glass\nmap_Kd see.png\nnewmtl Hair\nKd 0 0 1\n");
    const ImpModel m = importText(
        "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
        "usemtl Hair\nf 1 2 3\nusemtl Glass\nf 1 2 3\nusemtl Skin\nf 1 2 3\nusemtl Hair\nf 1 2 3\n");
    ASSERT_EQ(m.materials.size(), 3u);
    EXPECT_EQ(m.materials[0].name, "material0");
    EXPECT_EQ(m.materials[2].name, "material2");
    EXPECT_EQ(m.triMaterial, (std::vector<std::int32_t>{0, 1, 2, 0}));
    EXPECT_EQ(m.materials[1].texture.width, 2);
    EXPECT_EQ(m.materials[1].texture.pixels, rgba);
    // Nothing in the material library asks for a cut-out; the one nearly clear pixel (alpha 10) of
    // the picture decides it.
    EXPECT_EQ(m.materials[1].alphaMode, mm::kAlphaMask);
    EXPECT_EQ(m.materials[0].alphaMode, mm::kAlphaOpaque);
    EXPECT_EQ(m.materials[0].texture.pixels[2], 255);  // Hair's flat blue
    // The flat colour has been written into the texture, and baseColor stays white.
    EXPECT_EQ(m.materials[0].baseColor, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_FALSE(m.materials[0].doubleSided);
    EXPECT_EQ(m.materials[0].alphaCutoff, 0.5f);
    EXPECT_TRUE(m.notes.empty()) << m.notes;
}

TEST_F(ModelImportTest, SourceFilesAreTheObjAndWhatItsReaderOpened) {
    writeBytes(path("skin.png"), ambrel::test::pngImage(1, 1, {9, 9, 9, 255}));
    writeBytes(path("holiday.png"), ambrel::test::pngImage(1, 1, {1, 2, 3, 255}));
    // Nothing refers to this library or to the text file below, so a list made by scanning the
    // folder would show up here as too long.
    writeText(path("other.mtl"), "newmtl x\n");
    writeText(path("readme.txt"), "hi\n");
    // A name that leaves the model's folder is never read, so it never travels with the model.
    writeText(path("m.mtl"),
              "newmtl a\nmap_Kd skin.png\nnewmtl b\nmap_Kd gone.png\nnewmtl c\nmap_Kd " + path("holiday.png") + "\n");
    // Four things can happen to a name: m.mtl and skin.png are read and listed, gone.png is noted
    // as missing, and /dev/zero and the full path of holiday.png are refused. That last picture
    // does exist, so its absence from the list comes from how it is named.
    const ImpModel m = importText(
        "mtllib m.mtl\nmtllib /dev/zero\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\nusemtl b\nf 1 2 3\n"
        "usemtl c\nf 1 2 3\n");
    ASSERT_EQ(m.sourceFiles.size(), 3u);
    EXPECT_EQ(m.sourceFiles[0], path("m.obj"));
    // Compared as paths rather than strings, so a different but equivalent separator does not fail
    // the test.
    EXPECT_EQ(std::filesystem::path(m.sourceFiles[1]), std::filesystem::path(path("m.mtl")));
    EXPECT_EQ(std::filesystem::path(m.sourceFiles[2]), std::filesystem::path(path("skin.png")));
    // The refused library is noted before the textures, which follow in the order of their
    // materials.
    EXPECT_EQ(m.notes,
              "A file outside the model's folder was ignored: /dev/zero\nTexture not found: gone.png\n"
              "A file outside the model's folder was ignored: " +
                  path("holiday.png") + "\n");
}

TEST_F(ModelImportTest, PositionsThatAreNoNumbersAndIndicesThatNameNothingAreNoted) {
    const ImpModel m =
        importText("v 0 0 0\nv 1 0 0\nv 0 1 0\nv nan nan nan\nf 1 2 3\nf 1 2 4\nf 1 2 99999\nf 1 2 -500\n");
    EXPECT_EQ(m.triangleCount(), 1u);
    EXPECT_EQ(m.notes,
              "Faces that could not be read: 2\nFaces with coordinates that are not numbers (infinite or NaN): 1\n");
}

TEST_F(ModelImportTest, FailuresSpeakTheInterfaceLanguage) {
    writeText(path("none.obj"), "v 0 0 0\n");
    writeText(path("far.obj"), "v 0 0 0\nf 1 2 3\n");  // the reader drops a face beyond the list
    struct Case {
        const char* file;
        const char* english;
        const char* spanish;
    };
    // Only none.obj and far.obj exist on disk. The other names show that the extension is judged
    // before the file is opened: Scene.3DS gets the advice about Blender, not "cannot open". A
    // bare ".obj" counts as a name without an extension, just like "noext".
    const Case cases[] = {
        {"missing.obj", "cannot open the file", "no se puede abrir el archivo"},
        {"none.obj", "the file has no faces (is it an .obj?)", "el archivo no tiene caras (¿es un .obj?)"},
        {"far.obj", "the file has no faces (is it an .obj?)", "el archivo no tiene caras (¿es un .obj?)"},
        {"Scene.3DS", "DAE/BLEND/PMX: open it in Blender and use File > Export > glTF 2.0 (.glb)",
         "DAE/BLEND/PMX: ábrelo en Blender y usa Archivo > Exportar > glTF 2.0 (.glb)"},
        {"x.blend", "DAE/BLEND/PMX: open it in Blender and use File > Export > glTF 2.0 (.glb)",
         "DAE/BLEND/PMX: ábrelo en Blender y usa Archivo > Exportar > glTF 2.0 (.glb)"},
        {"scene.stl", "unknown format (use .glb, .gltf, .vrm, .fbx or .obj)",
         "formato desconocido (usa .glb, .gltf, .vrm, .fbx u .obj)"},
        {"model.", "unknown format (use .glb, .gltf, .vrm, .fbx or .obj)",
         "formato desconocido (usa .glb, .gltf, .vrm, .fbx u .obj)"},
        {".obj", "unknown format (use .glb, .gltf, .vrm, .fbx or .obj)",
         "formato desconocido (usa .glb, .gltf, .vrm, .fbx u .obj)"},
        {"noext", "unknown format (use .glb, .gltf, .vrm, .fbx or .obj)",
         "formato desconocido (usa .glb, .gltf, .vrm, .fbx u .obj)"},
    };
    for (const std::int32_t spanish : {0, 1}) {
        ambrel::setLanguageSpanish(spanish);
        for (const Case& c : cases) {
            ImpModel model;
            // Leftovers from an earlier import. Even a failed call must clear the old notes and
            // replace the old error text.
            model.notes = "from before\n";
            model.verts.resize(3);
            std::string error = "old";
            EXPECT_FALSE(mm::importModel(path(c.file), model, error)) << c.file;
            EXPECT_EQ(error, spanish ? c.spanish : c.english) << c.file;
            EXPECT_TRUE(model.notes.empty()) << c.file;
        }
    }
}

TEST_F(ModelImportTest, TheExtensionChoosesTheImporterWhateverItsCase) {
    writeText(path("A.Obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ImpModel model;
    // Stale contents again, this time before a successful import: an OBJ has no bones, so any left
    // over would be seen below.
    model.bones.resize(2);
    model.sourceFiles = {"old.png"};
    std::string error;
    ASSERT_TRUE(mm::importModel(path("A.Obj"), model, error)) << error;
    // The path keeps the case in which it was given; only the choice of importer ignores it.
    EXPECT_EQ(model.path, path("A.Obj"));
    EXPECT_EQ(model.sourceFiles, std::vector<std::string>{path("A.Obj")});
    EXPECT_TRUE(model.bones.empty());
    EXPECT_EQ(model.verts.size(), 3u);
}

// A bone whose inverse bind matrix moves by -t: its bind position is t.
ambrel::AhmBone bone(const std::string& name, float x, float y, float z) {
    // The matrix is stored row by row, with the translation at indices 3, 7 and 11.
    return {name, {1, 0, 0, -x, 0, 1, 0, -y, 0, 0, 1, -z, 0, 0, 0, 1}};
}

// A part of `corners` vertices on bone `joint` and a 50-pixel texture, `clear` of its pixels with alpha 200.
ambrel::AhmPart part(std::size_t corners, float joint, int clear, std::uint32_t flags) {
    ambrel::AhmPart p;
    for (std::size_t i = 0; i < corners; ++i) {
        ambrel::AhmVertex v;
        v.position[0] = static_cast<float>(i);
        v.joints[0] = joint;
        // Not 1, so that a reader that rescales the weights to a sum of one would be noticed.
        v.weights[0] = 0.75f;
        p.vertices.push_back(v);
    }
    // 10 x 5 pixels of 4 bytes are 200 bytes, all 255 at first. The alpha of pixel i is byte 4 * i
    // + 3, so clear must not exceed 50.
    p.texture = {10, 5, std::vector<std::uint8_t>(200, 255)};
    for (int i = 0; i < clear; ++i) p.texture.rgba[std::size_t(4 * i + 3)] = 200;
    p.flags = flags;
    return p;
}

TEST_F(ModelImportTest, ABuiltModelComesBackWithItsPartsAndTheStandardHierarchy) {
    std::vector<ambrel::AhmBone> bones = {bone("kosinull", 0, 1, 0), bone("Headjnt", 0, 3, 0),
                                          bone("rhandjnt", 1, 2, 0), bone("llegjnt", -1, 0.5f, 0),
                                          bone("cape", 0, 2, -1)};
    // A matrix that cannot be inverted has no bind position; the import still succeeds and puts
    // the bone at the origin.
    bones[4].matrix = std::vector<float>(16, 0.0f);  // singular
    writeBytes(path("old_copy.AHM"),
               ambrel::ahmImage(bones, {part(6, 5, 2, 0), part(3, 2, 3, ambrel::kAhmDoubleSided)}));
    ImpModel model;
    std::string error;
    ASSERT_TRUE(mm::importModel(path("old_copy.AHM"), model, error)) << error;
    EXPECT_EQ(model.format, "AHM");
    EXPECT_TRUE(model.hasSkeleton);
    EXPECT_EQ(model.sourceFiles, std::vector<std::string>{path("old_copy.AHM")});
    ASSERT_EQ(model.bones.size(), 5u);
    // Headjnt differs in case; rhandjnt's sebonjnt is missing, so it hangs from kosinull, as llegjnt does.
    std::vector<std::int32_t> parents;
    for (const mm::ImpBone& b : model.bones) parents.push_back(b.parent);
    // Parents are found by exact name. When the usual parent is missing the bone falls back to
    // kosinull; kosinull itself and names outside the standard set, such as cape or Headjnt, stay
    // roots.
    EXPECT_EQ(parents, (std::vector<std::int32_t>{-1, -1, 0, 0, -1}));
    EXPECT_FLOAT_EQ(model.bones[2].pos[0], 1.0f);
    EXPECT_FLOAT_EQ(model.bones[2].pos[1], 2.0f);
    EXPECT_EQ(model.bones[4].pos, (std::array<float, 3>{0, 0, 0}));
    ASSERT_EQ(model.verts.size(), 9u);
    // Vertices of both parts are joined in one list, 6 + 3, and each part becomes a material: two
    // triangles for the first, one for the second.
    EXPECT_EQ(model.triMaterial, (std::vector<std::int32_t>{0, 0, 1}));
    EXPECT_EQ(model.verts[0].joints[0], 0);  // index 5 is past the five bones
    // Vertex 6 is the first of the second part, whose joint 2 is valid and kept.
    EXPECT_EQ(model.verts[6].joints[0], 2);
    EXPECT_FLOAT_EQ(model.verts[6].weights[0], 0.75f);
    EXPECT_EQ(model.verts[6].color, (std::array<float, 4>{1, 1, 1, 1}));
    ASSERT_EQ(model.materials.size(), 2u);
    EXPECT_EQ(model.materials[0].name, "part 1");
    EXPECT_EQ(model.materials[0].alphaMode, mm::kAlphaOpaque);  // 4% see-through
    EXPECT_FALSE(model.materials[0].doubleSided);
    EXPECT_EQ(model.materials[1].alphaMode, mm::kAlphaBlend);  // 6%
    EXPECT_TRUE(model.materials[1].doubleSided);
    EXPECT_EQ(model.materials[1].texture.width, 10);
    EXPECT_EQ(model.materials[1].texture.pixels.size(), 200u);
}

TEST_F(ModelImportTest, TheElevenStandardNamesTakeTheirParentsAndTheLastOfANameStandsForIt) {
    std::vector<ambrel::AhmBone> bones;
    // Most children stand before their parents here, so a parent can only be found once the whole
    // list is known. Twelve bones carry eleven names, with sebonjnt at 9 and 11.
    for (const char* name : {"llegjnt", "rlegjnt", "legcentre", "lhandjnt", "rhandjnt", "happajnt3", "happajnt2",
                             "happajnt1", "headjnt", "sebonjnt", "kosinull", "sebonjnt"})
        bones.push_back(bone(name, 0, 0, 0));
    writeBytes(path("model.ahm"), ambrel::ahmImage(bones, {part(3, 0, 0, 0)}));
    ImpModel model;
    std::string error;
    ASSERT_TRUE(mm::importModel(path("model.ahm"), model, error)) << error;
    std::vector<std::int32_t> parents;
    for (const mm::ImpBone& b : model.bones) parents.push_back(b.parent);
    // Both sebonjnt bones hang from kosinull; the hands and the head from the second sebonjnt.
    EXPECT_EQ(parents, (std::vector<std::int32_t>{2, 2, 10, 11, 11, 6, 7, 8, 11, 10, -1, 10}));
}

TEST_F(ModelImportTest, ABuiltModelThatCannotBeReadSaysWhy) {
    // The smallest image that imports: one bone and one triangle. The broken variants below differ
    // from it in a single byte or in length, so each failure has one cause.
    std::vector<std::uint8_t> good = ambrel::ahmImage({bone("kosinull", 0, 0, 0)}, {part(3, 0, 0, 0)});
    std::vector<std::uint8_t> version = good;
    version[4] = 9;
    std::vector<std::uint8_t> noParts = good;
    // A part count of zero is reported with the same words as an unknown version.
    noParts[12] = 0;
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* english;
        const char* spanish;
    };
    const Case cases[] = {
        {{}, "not a model.ahm", "no es un model.ahm"},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 15), "not a model.ahm", "no es un model.ahm"},
        {version, "model.ahm of an unknown version", "model.ahm de una versión desconocida"},
        {noParts, "model.ahm of an unknown version", "model.ahm de una versión desconocida"},
        {std::vector<std::uint8_t>(good.begin(), good.end() - 1), "damaged model.ahm", "model.ahm dañado"},
    };
    for (int spanish = 0; spanish < 2; ++spanish) {
        ambrel::setLanguageSpanish(spanish);
        for (const Case& c : cases) {
            writeBytes(path("model.ahm"), c.bytes);
            ImpModel model;
            std::string error;
            EXPECT_FALSE(mm::importModel(path("model.ahm"), model, error));
            EXPECT_EQ(error, spanish ? c.spanish : c.english) << c.bytes.size();
            // A failed import must not leave a half-filled model behind.
            EXPECT_TRUE(model.verts.empty() && model.materials.empty() && model.bones.empty());
        }
    }
    // The good image still imports after all the failures, and the names made up for its materials
    // follow the language too.
    ambrel::setLanguageSpanish(1);
    writeBytes(path("model.ahm"), good);
    ImpModel model;
    std::string error;
    ASSERT_TRUE(mm::importModel(path("model.ahm"), model, error)) << error;
    EXPECT_EQ(model.materials[0].name, "pieza 1");
}

}  // namespace
