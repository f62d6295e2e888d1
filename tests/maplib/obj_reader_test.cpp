// The OBJ and MTL reader: vertices, faces and fans, index forms, materials and textures,
// warnings, paths kept beside the model, and a seeded fuzz loop.
#include "maplib/meshimport/obj_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "maplib/document/text_table.h"
#include "maplib/image/image_ops.h"
#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace am {
namespace {

// The texts are compared as written (Spanish); tr's English is checked separately.
struct SpanishTexts {
    SpanishTexts() { ambrel::setLanguageSpanish(1); }
    ~SpanishTexts() { ambrel::setLanguageSpanish(0); }
};

class ObjReaderTest : public ambrel::test::TempDirTest {
protected:
    SpanishTexts spanish;
    std::string write(const std::string& name, const std::string& text) {
        const std::string file = path(name);
        EXPECT_TRUE(ambrel::platform::replaceFile(file, text));
        return file;
    }

    bool read(const std::string& text, float scale = 1.0f) {
        return readObj(write("model.obj", text), scale, out, info, err);
    }

    ambrel::MeshModInput out;
    ObjInfo info;
    std::string err;
};

TEST_F(ObjReaderTest, FailuresLeaveTheSummaryEmpty) {
    EXPECT_FALSE(readObj(path("missing.obj"), 1.0f, out, info, err));
    EXPECT_EQ(err, "no se puede abrir el archivo");
    EXPECT_FALSE(read("v 1 2 3\nv 4 5 6\n"));
    EXPECT_EQ(err, "el archivo no tiene caras (¿es un .obj?)");
    EXPECT_EQ(out.positions.size(), 2u);
    EXPECT_EQ(info.vertices, 0u);
    EXPECT_EQ(info.boundsMax[0], 0.0f);
}

TEST_F(ObjReaderTest, MessagesGoThroughTheTextTable) {
    ambrel::setLanguageSpanish(0);
    EXPECT_FALSE(readObj(path("missing.obj"), 1.0f, out, info, err));
    EXPECT_EQ(err, "cannot open the file");
}

TEST_F(ObjReaderTest, FansWindingAndIndexForms) {
    ASSERT_TRUE(
        read("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\n"
             "vt 0.25 0.75\nvn 0 0 1\n"
             "f 1 2 3 4 5\n"
             "f 1/1/1 2//1 -1/1/1/9\n"
             "f 1 2\n"
             "f 0 1 2\n"))
        << err;
    ASSERT_EQ(out.triangles.size(), 4u);
    // (a, b, c, d, e) becomes (a, c, b), (a, d, c), (a, e, d).
    const int expected[3][3] = {{0, 2, 1}, {0, 3, 2}, {0, 4, 3}};
    for (int t = 0; t < 3; ++t) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(out.triangles[t].pos[c], expected[t][c]);
    }
    const ambrel::MeshModTriangle& forms = out.triangles[3];
    EXPECT_EQ(forms.pos[0], 0);
    EXPECT_EQ(forms.pos[1], 4);  // -1: the most recent position, swapped into corner 1
    EXPECT_EQ(forms.uv[0], 0);
    EXPECT_EQ(forms.uv[2], -1);  // the empty UV part of "2//1"
    EXPECT_EQ(forms.nrm[2], 0);
    EXPECT_FLOAT_EQ(out.uvs[0].v, 0.25f);  // 1 - v
    // The two-corner face and the face whose first index is 0.
    EXPECT_EQ(info.warnings, "Caras que no se pudieron leer: 2\n");
    ASSERT_EQ(out.materials.size(), 1u);  // the empty name
    EXPECT_EQ(info.materials, 1u);
}

TEST_F(ObjReaderTest, InvalidFanCornerCountsEachTriangle) {
    ASSERT_TRUE(read("v 0 0 0\nv 1 0 0\nv 1 1 0\nf 9 1 2 3 1\nf 1 2 3\n")) << err;
    EXPECT_EQ(out.triangles.size(), 1u);
    EXPECT_EQ(info.warnings, "Caras que no se pudieron leer: 3\n");
}

TEST_F(ObjReaderTest, ScaleBoundsAndLineEnds) {
    const std::string text = "v -1 0 2\r\nv 3 4 -5\r\nv 0 0 0\r\nvn 0 9 0\r\nf 1 2 3\r\n";
    ASSERT_TRUE(read(text, 2.0f)) << err;
    EXPECT_EQ(info.boundsMin[0], -2.0f);
    EXPECT_EQ(info.boundsMax[1], 8.0f);
    EXPECT_EQ(info.boundsMin[2], -10.0f);
    EXPECT_EQ(out.normals[0].y, 9.0f);  // neither scaled nor normalised
    const ambrel::MeshModInput crlf = out;
    std::string lf = text;
    for (std::size_t at; (at = lf.find('\r')) != std::string::npos;) lf.erase(at, 1);
    ASSERT_TRUE(read(lf, 2.0f));
    EXPECT_EQ(out.positions.size(), crlf.positions.size());
    EXPECT_EQ(out.positions[1].z, crlf.positions[1].z);
}

TEST_F(ObjReaderTest, MaterialsColoursAndTextures) {
    RgbaImage texture;
    texture.width = 4;
    texture.height = 2;
    texture.pixels.assign(4 * 2 * 4, 200);
    texture.pixels[3] = 127;
    ASSERT_TRUE(writePng(path("wood tex.png"), texture));
    write("lib.mtl",
          "Kd 0 0 0\n"
          "newmtl\n"
          "Kd 0 1 0\n"
          "newmtl red\nKd 1 0 0\nd 0.5\n"
          "newmtl wood\nmap_Kd -s 1 1 1 -bm 2 wood tex.png\n"
          "newmtl lost\nmap_Kd gone.png\nTr 0.25\n"
          "newmtl outside\nmap_Kd ../escape.png\n"
          "newmtl bright\nKd 2 -1 0.5\n");
    ASSERT_TRUE(
        read("mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
             "f 1 2 3\n"
             "usemtl red\nf 1 2 3\n"
             "usemtl wood\nf 1 2 3\n"
             "usemtl lost\nf 1 2 3\n"
             "usemtl outside\nusemtl unknown\nusemtl bright\n"))
        << err;
    ASSERT_EQ(out.materials.size(), 7u);  // selected names count even without faces
    auto pixel = [&](std::size_t m) {
        return std::vector<std::uint8_t>(out.materials[m].image.pixels.begin(),
                                         out.materials[m].image.pixels.begin() + 4);
    };
    EXPECT_EQ(pixel(0), (std::vector<std::uint8_t>{0, 255, 0, 255}));  // the bare newmtl
    EXPECT_EQ(pixel(1), (std::vector<std::uint8_t>{255, 0, 0, 127}));  // alpha 0.5
    EXPECT_FALSE(out.materials[1].hasAlpha);
    EXPECT_EQ(out.materials[2].image.width, 4);  // the decoded texture
    EXPECT_TRUE(out.materials[2].hasAlpha);
    EXPECT_EQ(out.materials[3].image.width, 8);
    EXPECT_EQ(pixel(3)[3], 191);                                           // Tr 0.25
    EXPECT_EQ(pixel(5), (std::vector<std::uint8_t>{204, 204, 204, 255}));  // not in any library
    EXPECT_EQ(pixel(6), (std::vector<std::uint8_t>{255, 0, 127, 255}));
    EXPECT_EQ(info.texturesLoaded, 1u);
    EXPECT_EQ(info.warnings, "No se encuentra la textura gone.png\nNo se encuentra la textura ../escape.png\n");
}

TEST(ObjFileArgument, OptionsAreSkipped) {
    EXPECT_EQ(fileArgument("map_Kd -s 1 2 3 -bm 0.5 my file.png"), "my file.png");
    EXPECT_EQ(fileArgument("mtllib  a.mtl "), "a.mtl");
    EXPECT_EQ(fileArgument("map_Kd"), "");
    EXPECT_EQ(fileArgument("map_Kd -mm 0 1 -o 1 2 3 t.png"), "t.png");
}

// A user's own model may name files anywhere: joined to its folder, absolute names standing alone.
TEST_F(ObjReaderTest, LibrariesAndTexturesAreFollowedAnywhereAndMissingOnesAreReported) {
    RgbaImage texture;
    texture.width = 2;
    texture.height = 2;
    texture.pixels.assign(2 * 2 * 4, 255);
    ASSERT_TRUE(writePng(path("up.png"), texture));
    ASSERT_TRUE(writePng(path("abs.png"), texture));
    write("lib.mtl", "newmtl up\nKd 1 0 0\nmap_Kd ../up.png\n");
    const std::string absolute = write("abs.mtl", "newmtl abs\nKd 0 1 0\nmap_Kd " + path("abs.png") + "\n");
    ambrel::platform::createDirectories(path("model"));
    write("model/m.obj", "mtllib ../lib.mtl\nmtllib " + absolute +
                             "\nmtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                             "usemtl up\nf 1 2 3\nusemtl abs\nf 1 2 3\n");
    ASSERT_TRUE(readObj(path("model/m.obj"), 1.0f, out, info, err)) << err;
    ASSERT_EQ(out.materials.size(), 2u);
    EXPECT_EQ(out.materials[0].image.width, 2);  // ../up.png
    EXPECT_EQ(out.materials[1].image.width, 2);  // the absolute texture of the absolute library
    EXPECT_EQ(info.texturesLoaded, 2u);
    EXPECT_EQ(info.warnings, "No se encuentra la biblioteca de materiales gone.mtl\n");
    // A failed import leaves the summary untouched.
    write("model/none.obj", "mtllib gone.mtl\nv 0 0 0\n");
    EXPECT_FALSE(readObj(path("model/none.obj"), 1.0f, out, info, err));
    EXPECT_EQ(info.warnings, "");
}

TEST_F(ObjReaderTest, FuzzedFilesNeverCrash) {
    std::mt19937 rng(4601);
    const char* pieces[] = {"v ", "vt ", "vn ", "f ", "usemtl ", "mtllib ",      "1",  "-1", "/", "//",
                            " ",  "\n",  "0.5", "e9", "#",       "-99999999999", "\r", "x"};
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int count = static_cast<int>(rng() % 60);
        for (int i = 0; i < count; ++i) text += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
        read(text);
    }
}

}  // namespace
}  // namespace am
