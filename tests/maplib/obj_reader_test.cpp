// The OBJ and MTL reader: vertices, faces and fans, index forms, materials and textures,
// warnings, paths kept beside the model, and a seeded fuzz loop.
#include "maplib/meshimport/obj_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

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
    EXPECT_EQ(
        info.warnings,
        "No se encuentra la textura gone.png\nSe ignora un archivo fuera de la carpeta del modelo: ../escape.png\n");
}

TEST(ObjFileArgument, OptionsAreSkipped) {
    EXPECT_EQ(fileArgument("map_Kd -s 1 2 3 -bm 0.5 my file.png"), "my file.png");
    EXPECT_EQ(fileArgument("mtllib  a.mtl "), "a.mtl");
    EXPECT_EQ(fileArgument("map_Kd"), "");
    EXPECT_EQ(fileArgument("map_Kd -mm 0 1 -o 1 2 3 t.png"), "t.png");
}

// A model reads only its own folder, as every model reader does: a picture it names is baked
// into the saved model and the file travels with it. Only regular files are read: a device or a
// pipe would never end.
TEST_F(ObjReaderTest, LibrariesAndTexturesOutsideTheModelsFolderAreRefusedAndMissingOnesReported) {
    RgbaImage texture;
    texture.width = 2;
    texture.height = 2;
    texture.pixels.assign(2 * 2 * 4, 255);
    ambrel::platform::createDirectories(path("model"));
    ASSERT_TRUE(writePng(path("secret.png"), texture));
    ASSERT_TRUE(writePng(path("model/inside.png"), texture));
    write("lib.mtl", "newmtl up\nKd 1 0 0\nmap_Kd inside.png\n");
    const std::string absoluteLibrary = path("lib.mtl");
    const std::string absolutePicture = path("secret.png");
    write("model/own.mtl", "newmtl own\nmap_Kd inside.png\nnewmtl up\nmap_Kd ../secret.png\nnewmtl abs\nmap_Kd " +
                               absolutePicture + "\n");
    std::string pipeLine;
#ifndef _WIN32
    ASSERT_EQ(mkfifo(path("model/pipe.mtl").c_str(), 0600), 0);
    pipeLine = "mtllib pipe.mtl\n";
#endif
    write("model/m.obj", "mtllib ../lib.mtl\nmtllib " + absoluteLibrary + "\nmtllib /dev/zero\n" + pipeLine +
                             "mtllib gone.mtl\nmtllib own.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                             "usemtl own\nf 1 2 3\nusemtl up\nf 1 2 3\nusemtl abs\nf 1 2 3\n");
    ASSERT_TRUE(readObj(path("model/m.obj"), 1.0f, out, info, err)) << err;
    ASSERT_EQ(out.materials.size(), 3u);
    EXPECT_EQ(out.materials[0].image.width, 2);  // inside.png beside the model
    EXPECT_EQ(out.materials[1].image.width, 8);  // ../secret.png: the flat colour
    EXPECT_EQ(out.materials[2].image.width, 8);  // the absolute picture
    EXPECT_EQ(info.texturesLoaded, 1u);
    const std::string outside = "Se ignora un archivo fuera de la carpeta del modelo: ";
    EXPECT_EQ(info.warnings, outside + "../lib.mtl\n" + outside + absoluteLibrary + "\n" + outside + "/dev/zero\n" +
                                 (pipeLine.empty() ? "" : "No se encuentra la biblioteca de materiales pipe.mtl\n") +
                                 "No se encuentra la biblioteca de materiales gone.mtl\n" + outside +
                                 "../secret.png\n" + outside + absolutePicture + "\n");
    // What the import drew on is what travels with the model: nothing from outside.
    EXPECT_EQ(info.filesRead, (std::vector<std::string>{path("model/own.mtl"), path("model/inside.png")}));
    // A failed import leaves the summary untouched.
    write("model/none.obj", "mtllib gone.mtl\nv 0 0 0\n");
    EXPECT_FALSE(readObj(path("model/none.obj"), 1.0f, out, info, err));
    EXPECT_EQ(info.warnings, "");
}

TEST_F(ObjReaderTest, APictureWhoseHeaderFailsItsCrcIsNotUsed) {
    RgbaImage texture;
    texture.width = 2;
    texture.height = 2;
    texture.pixels.assign(2 * 2 * 4, 255);
    ASSERT_TRUE(writePng(path("pic.png"), texture));
    auto bytes = ambrel::platform::readFile(path("pic.png"));
    ASSERT_TRUE(bytes && bytes->size() > 30);
    (*bytes)[29] ^= 0x01;  // the first byte of the IHDR chunk's CRC
    ASSERT_TRUE(ambrel::platform::replaceFile(path("pic.png"), bytes->data(), bytes->size()));
    write("lib.mtl", "newmtl m\nmap_Kd pic.png\n");
    ASSERT_TRUE(read("mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n")) << err;
    EXPECT_EQ(out.materials[0].image.width, 8);  // the flat colour
    EXPECT_EQ(info.warnings, "No se encuentra la textura pic.png\n");
}

TEST_F(ObjReaderTest, CornersNamingNothingAndPositionsThatAreNoNumbersAreReported) {
    ASSERT_TRUE(
        read("v 0 0 0\nv 1 0 0\nv 0 1 0\nv nan 0 0\nv 0 inf 0\nvt 0 0\nvn 0 0 1\n"
             "f 1/1/1 2/9/1 3/1/-5\n"  // kept: texture coordinate 9 and normal -5 name nothing
             "f 1 2 4\nf 5 2 3\n"      // positions that are no numbers: left out
             "f 1 2 99999\nf 1 2 -500\n"))
        << err;
    EXPECT_EQ(out.triangles.size(), 1u);
    EXPECT_EQ(info.warnings,
              "Caras que no se pudieron leer: 2\n"
              "Esquinas con coordenadas de textura o normales que no existen: 2\n"
              "Caras con coordenadas que no son números (infinitas o NaN): 2\n");
    // The bounds are those of the positions that are numbers.
    EXPECT_EQ(info.boundsMin, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(info.boundsMax, (std::array<float, 3>{1.0f, 1.0f, 0.0f}));
    // Only faces that are no numbers: nothing is left to import.
    EXPECT_FALSE(read("v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    EXPECT_EQ(err, "el archivo no tiene caras (¿es un .obj?)");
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
