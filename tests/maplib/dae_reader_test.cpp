// The COLLADA import: up axes, node transforms, instances and bindings, polygons and winding,
// repeated layers, materials with their effects and images, refusals and the walk's limits.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "maplib/document/text_table.h"
#include "maplib/image/image_ops.h"
#include "maplib/meshimport/dae_import.h"
#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace am {
namespace {

// The first corner has three different coordinates, so a swapped or negated axis shows in the
// result. Nodes place the mesh by the id tri, and its material symbol m matches no material in the
// documents built from it.
const char* const kTriangleGeometry = R"(
<geometry id="tri"><mesh>
  <source id="pos"><float_array>1 2 3  0 0 0  0 1 0</float_array>
    <technique_common><accessor stride="3"/></technique_common></source>
  <vertices id="v"><input semantic="POSITION" source="#pos"/></vertices>
  <triangles material="m"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>
</mesh></geometry>)";

// The body goes in as raw markup, so it must be well formed by itself. The axis text is not
// trimmed here, which lets a test pass one with blanks around it.
std::string document(const std::string& upAxis, const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"x\"><asset><up_axis>" + upAxis + "</up_axis></asset>" + body +
           "</COLLADA>";
}

// The texts are compared as written (Spanish); tr's English is checked separately.
struct SpanishTexts {
    // Holds the language for the lifetime of the object: the constructor selects Spanish and the
    // destructor puts 0 back, whatever was set before, so that tests run later do not inherit it.
    SpanishTexts() { ambrel::setLanguageSpanish(1); }
    ~SpanishTexts() { ambrel::setLanguageSpanish(0); }
};

// GoogleTest makes a new fixture for each test, but within one test the results are shared by
// every read. Tests that read several documents therefore also check that a new import replaces
// the old result: positions left over from the first axis case would make the count in the second
// 6 instead of 3.
class DaeReaderTest : public ambrel::test::TempDirTest {
protected:
    // Nothing reads this member; it is here for its constructor and destructor, which surround the
    // whole body of the test.
    SpanishTexts spanish;
    // Writes the text over the same scene.dae each time and returns the reader's verdict. Image
    // references resolve against the folder of that file, so a test that needs textures must write
    // them under path() before calling this.
    bool read(const std::string& text, float scale = 1.0f) {
        const std::string file = path("scene.dae");
        EXPECT_TRUE(ambrel::platform::replaceFile(file, text));
        return readDae(file, scale, out, info, err);
    }

    ambrel::MeshModInput out;
    ObjInfo info;
    std::string err;
};

TEST_F(DaeReaderTest, UpAxesAndScale) {
    struct Case {
        const char* axis;
        ambrel::Vec3 first;
    };
    // The corner (1, 2, 3) at scale 2 gives each row. Z_UP maps (x, y, z) to (x, z, -y): (1, 3,
    // -2) doubled is (2, 6, -4). X_UP maps it to (-y, x, z): (-2, 1, 3) doubled is (-4, 2, 6). The
    // second row expects the blanks around the axis name to be ignored.
    const Case cases[] = {{"Z_UP", {2, 6, -4}}, {" \n Z_UP\t", {2, 6, -4}}, {"X_UP", {-4, 2, 6}}, {"Y_UP", {2, 4, 6}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(read(
            document(c.axis, std::string("<library_geometries>") + kTriangleGeometry + "</library_geometries>"), 2.0f))
            << err;
        ASSERT_EQ(out.positions.size(), 3u);
        EXPECT_EQ(out.positions[0].x, c.first.x) << c.axis;
        EXPECT_EQ(out.positions[0].y, c.first.y) << c.axis;
        EXPECT_EQ(out.positions[0].z, c.first.z) << c.axis;
        EXPECT_EQ(info.triangles, 1u);
        // Winding reversed under a plain placement.
        EXPECT_EQ(out.triangles[0].pos[1], 2);
    }
}

TEST_F(DaeReaderTest, RefusalsKeepTheirMessages) {
    EXPECT_FALSE(readDae(path("none.dae"), 1.0f, out, info, err));
    EXPECT_EQ(err, "no se puede abrir el archivo");
    // An empty file opens without trouble, so it gets the message for an invalid document and not
    // the one for a file that cannot be opened. The next two cases reach the same message through
    // a different root element and through text that ends inside an attribute value.
    EXPECT_FALSE(read(""));
    EXPECT_EQ(err, "no es un archivo Collada (.dae) válido");
    EXPECT_FALSE(read("<other/>"));
    EXPECT_EQ(err, "no es un archivo Collada (.dae) válido");
    EXPECT_FALSE(read("<COLLADA><x a=\"1"));
    EXPECT_EQ(err, "no es un archivo Collada (.dae) válido");
    // This document is valid and has positions, but its only primitive is a line, which yields no
    // face. It gets a message of its own, so the user is not told that the format is wrong.
    EXPECT_FALSE(read(document("Y_UP", R"(<library_geometries><geometry id="g"><mesh>
      <source id="p"><float_array>0 0 0 1 0 0</float_array></source>
      <vertices><input semantic="POSITION" source="#p"/></vertices>
      <lines><input semantic="VERTEX" offset="0"/><p>0 1</p></lines></mesh></geometry></library_geometries>)")));
    EXPECT_EQ(err, "el archivo no tiene caras (¿es un .dae con mallas?)");
}

TEST_F(DaeReaderTest, OnlyARegularFileIsRead) {
#ifdef _WIN32
    GTEST_SKIP() << "named pipes are made with mkfifo";
#else
    // A pipe holding a whole document, its writer kept open: reading it to its end would wait.
    const std::string pipe = path("pipe.dae");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for writing only, without blocking, fails while nobody reads it. Opening it
    // for both directions succeeds at once and keeps a writer alive, so a reader would not see the
    // end of the data.
    const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string text =
        document("Y_UP", std::string("<library_geometries>") + kTriangleGeometry + "</library_geometries>");
    // The document is a few hundred bytes and fits in the pipe's buffer, so one write takes it
    // whole with no reader present.
    ASSERT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // The read runs on another thread so that the test can time it. That thread writes out, info
    // and err, so they must not be touched here until get() has returned.
    std::future<bool> done = std::async(std::launch::async, [&] { return readDae(pipe, 1.0f, out, info, err); });
    // The outcome is stored and checked later. An assertion here would leave the test before the
    // writer is closed, and the future's destructor would then wait for a read that cannot end.
    const bool quick = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    ::close(writer);  // ends a read that waits
    EXPECT_FALSE(done.get());
    EXPECT_TRUE(quick);
    EXPECT_EQ(err, "no se puede abrir el archivo");
#endif
}

// Puts the nodes in a visual scene that the document instances, so the geometry appears only where
// a node places it. With no nodes that instance it, the geometry stays in its library.
std::string sceneWith(const std::string& nodes, const std::string& geometry = kTriangleGeometry) {
    return document("Y_UP",
                    "<library_geometries>" + geometry +
                        "</library_geometries><library_visual_scenes><visual_scene id=\"s\">" + nodes +
                        "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene>");
}

TEST_F(DaeReaderTest, NodeTransformsApplyRightToLeft) {
    ASSERT_TRUE(read(sceneWith(R"(<node><translate>1 0 0</translate><rotate>0 0 1 90</rotate>
        <instance_geometry url="#tri"/><scale>1 1</scale></node>)")))
        << err;
    // (1, 2, 3) rotated a quarter turn about z is (-2, 1, 3), then moved by (1, 0, 0).
    EXPECT_NEAR(out.positions[0].x, -1.0f, 1e-5f);
    EXPECT_NEAR(out.positions[0].y, 1.0f, 1e-5f);
    // The scale in the node has only two numbers and stands after the instance. The height of 3
    // shows that the absent third factor does not flatten the mesh to 0.
    EXPECT_NEAR(out.positions[0].z, 3.0f, 1e-5f);
}

TEST_F(DaeReaderTest, AMatrixOfNoNumbersLeavesItsFacesOutWithAWarning) {
    ASSERT_TRUE(read(sceneWith(R"(<node><matrix>nan 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1</matrix>
        <instance_geometry url="#tri"/></node><node><instance_geometry url="#tri"/></node>)")))
        << err;
    // The first node's matrix makes every x of its copy NaN, since NaN times 0 is still NaN. Only
    // that copy is dropped; the import succeeds with the triangle of the second node.
    EXPECT_EQ(out.triangles.size(), 1u);
    EXPECT_EQ(info.warnings, "Caras con coordenadas que no son números (infinitas o NaN): 1\n");
}

TEST_F(DaeReaderTest, RepeatedLayersAndMirroring) {
    ASSERT_TRUE(read(sceneWith(R"(<node><instance_geometry url="#tri"/></node>
        <node><instance_geometry url="#tri"/></node>
        <node><scale>-1 1 1</scale><instance_geometry url="#tri"/></node>)")))
        << err;
    EXPECT_EQ(out.triangles.size(), 2u);    // the second instance repeats the first
    // The dropped layer leaves no positions behind, so the mirrored copy's corners are 3, 4 and 5.
    // The mirror already turns the face over; reversing the order as well would put 5 here.
    EXPECT_EQ(out.triangles[1].pos[1], 4);  // mirrored: the file's winding kept
    EXPECT_EQ(info.warnings, "Capas repetidas que se han quitado (sombras encima de la malla): 1\n");
}

TEST_F(DaeReaderTest, SelfInstancingNodesEndAtTheDepthLimit) {
    // The translation is what keeps the copies apart: without it all of them would coincide and be
    // removed as repeated layers. Reaching the depth limit ends the walk quietly, and the import
    // still succeeds.
    ASSERT_TRUE(read(sceneWith(R"(<node id="loop"><instance_geometry url="#tri"/><instance_node url="#loop"/>
        <translate>0 1 0</translate></node>)")))
        << err;
    // One instance per depth from 1 to 64, each placed one unit higher than the last.
    EXPECT_EQ(out.triangles.size(), 64u);
}

TEST_F(DaeReaderTest, FanOutIsBounded) {
    // Ten instances of a node that instances ten of the next, five levels: 10^5 leaves.
    std::string library = "<library_nodes>";
    for (int level = 0; level < 6; ++level) {
        library += "<node id=\"n" + std::to_string(level) + "\">";
        if (level == 5) {
            library += "<instance_geometry url=\"#tri\"/>";
        } else {
            // Every level uses the same steps of 0 to 9, so five of them add up to between 0 and
            // 45 and the 100,000 leaves fall on just 46 places. The scene must be refused all the
            // same, although few distinct faces would remain.
            for (int i = 0; i < 10; ++i) {
                library += "<node><translate>" + std::to_string(i) + " 0 0</translate><instance_node url=\"#n" +
                           std::to_string(level + 1) + "\"/></node>";
            }
        }
        library += "</node>";
    }
    library += "</library_nodes>";
    // The nesting here is far less than 64 deep, so the depth limit does not apply and the size of
    // the walk has to stop it. There is no scene element either: the visual scene is walked
    // without being instanced.
    EXPECT_FALSE(read(document("Y_UP", std::string("<library_geometries>") + kTriangleGeometry +
                                           "</library_geometries>" + library +
                                           "<library_visual_scenes><visual_scene id=\"s\"><instance_node url=\"#n0\"/>"
                                           "</visual_scene></library_visual_scenes>")));
    EXPECT_EQ(err, "la escena tiene demasiados nodos o caras para importarla");
}

TEST_F(DaeReaderTest, VerticesThatInstancesMultiplyAreBounded) {
    // 4,096 instances placed apart (12 levels of a node instancing the next twice, one of the two
    // moved), each appending 600 positions, normals or texture coordinates: 2,457,600 of them
    // from a file of some kilobytes.
    std::string library = "<library_nodes>";
    constexpr int kLevels = 12;
    for (int level = 0; level < kLevels; ++level) {
        const std::string next = "<instance_node url=\"#n" + std::to_string(level + 1) + "\"/>";
        // The shift doubles at each level, so the moved branches act as binary digits and every
        // leaf gets its own x from 0 to 4095. A leaf moved at levels 0 and 2 only, for example,
        // stands at 1 + 4 = 5. No copy can then be dropped as a repeated layer.
        library += "<node id=\"n" + std::to_string(level) + "\"><node><translate>" + std::to_string(1 << level) +
                   " 0 0</translate>" + next + "</node><node>" + next + "</node></node>";
    }
    library +=
        "<node id=\"n" + std::to_string(kLevels) + "\"><instance_geometry url=\"#many\"/></node></library_nodes>";
    const auto numbers = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += std::to_string(i % 7) + " ";
        return text;
    };
    struct Case {
        const char* name;
        int positions, normals, uvs;
    };
    // Each row makes one kind of data large and keeps the others small, so each kind must be
    // bounded by itself. Three positions are the least the triangle can use.
    const Case cases[] = {{"positions", 600, 1, 1}, {"normals", 3, 600, 1}, {"texture coordinates", 3, 1, 600}};
    for (const Case& c : cases) {
        // The first three corners are written out to form a real triangle, and the filler follows.
        // For 600 positions that is 3 * 597 = 1,791 more numbers, which no face uses but which
        // still count towards the limit.
        const std::string geometry = "<geometry id=\"many\"><mesh><source id=\"p\"><float_array>0 0 0 1 0 0 0 1 0 " +
                                     numbers(3 * (c.positions - 3)) +
                                     "</float_array><technique_common><accessor stride=\"3\"/></technique_common>"
                                     "</source><source id=\"n\"><float_array>" +
                                     numbers(3 * c.normals) +
                                     "</float_array><technique_common><accessor stride=\"3\"/></technique_common>"
                                     "</source><source id=\"t\"><float_array>" +
                                     numbers(2 * c.uvs) +
                                     "</float_array><technique_common><accessor stride=\"2\"/></technique_common>"
                                     "</source><vertices><input semantic=\"POSITION\" source=\"#p\"/>"
                                     "<input semantic=\"NORMAL\" source=\"#n\"/><input semantic=\"TEXCOORD\" "
                                     "source=\"#t\"/></vertices><triangles><input semantic=\"VERTEX\" offset=\"0\"/>"
                                     "<p>0 1 2</p></triangles></mesh></geometry>";
        EXPECT_FALSE(read(document("Y_UP", "<library_geometries>" + geometry + "</library_geometries>" + library +
                                               "<library_visual_scenes><visual_scene id=\"s\"><instance_node "
                                               "url=\"#n0\"/></visual_scene></library_visual_scenes>")))
            << c.name;
        EXPECT_EQ(err, "la escena tiene demasiados nodos o caras para importarla") << c.name;
    }
}

TEST_F(DaeReaderTest, PolylistsPolygonsInputsAndSkippedFaces) {
    // In the polylist, the quad takes four index pairs and the 2-corner polygon takes two, so the
    // final count of 3 finds no indices left. Neither it nor the count of 0 adds to the warning.
    // The ph element gives no face, and the seventh index of the triangles is left over; both pass
    // without a warning too.
    const std::string geometry = R"(
<geometry id="quad"><mesh>
  <source id="pos"><float_array>0 0 0 1 0 0 1 1 0 0 1 0</float_array>
    <technique_common><accessor stride="3"/></technique_common></source>
  <source id="nrm"><float_array>0 0 2</float_array>
    <technique_common><accessor stride="3"/></technique_common></source>
  <source id="uv"><float_array>0 0 1 0 1 1 0 1</float_array>
    <technique_common><accessor stride="2"/></technique_common></source>
  <source id="thin"><float_array>0 0 0 0</float_array>
    <technique_common><accessor stride="0"/></technique_common></source>
  <vertices><input semantic="POSITION" source="#pos"/><input semantic="TEXCOORD" source="#uv"/></vertices>
  <polylist material="a"><input semantic="VERTEX" offset="0"/><input semantic="NORMAL" source="#nrm" offset="1"/>
    <vcount>4 2 0 3</vcount><p>0 0 1 0 2 0 3 0  0 0 1 0</p></polylist>
  <polygons><input semantic="VERTEX" offset="0"/><input semantic="TEXCOORD" source="#thin" offset="0"/>
    <p>0 1 2</p><ph>0 1 2</ph><p>0 1 4</p><p>0 1 4294967296</p></polygons>
  <triangles><input semantic="VERTEX" offset="0"/><p>0 1 2 3 2 1 0</p></triangles>
</mesh></geometry>)";
    // The polygon and the first of the triangles use the same corners 0, 1 and 2, and both are
    // kept: repeated faces inside one mesh are not treated as repeated layers.
    ASSERT_TRUE(read(document("Y_UP", "<library_geometries>" + geometry + "</library_geometries>"))) << err;
    // Quad: 2 triangles; polygons: 1 (those reaching index 4 and 2^32 are dropped); triangles: 2.
    ASSERT_EQ(out.triangles.size(), 5u);
    const ambrel::MeshModTriangle& first = out.triangles[0];
    EXPECT_EQ(first.pos[1], 2);  // (0, 2, 1)
    EXPECT_EQ(first.nrm[0], 0);
    EXPECT_FLOAT_EQ(out.normals[0].z, 1.0f);  // normalised
    EXPECT_EQ(first.uv[1], 2);                // from the vertices' TEXCOORD by position index
    // Triangle 2 is the polygon, the first face after the quad's two. Its own texture input
    // replaces the one in the vertices element, and -1 shows that the reader does not fall back to
    // the latter.
    EXPECT_EQ(out.triangles[2].uv[0], -1);    // stride 1 texture coordinates are not used
    // The 2-corner polygon, index 4 and index 2^32 (which must not wrap round to 0).
    EXPECT_EQ(info.warnings, "Caras que no se pudieron leer: 3\n");
}

TEST_F(DaeReaderTest, MaterialsEffectsAndImages) {
    RgbaImage texture;
    texture.width = 2;
    texture.height = 2;
    texture.pixels.assign(16, 255);
    ambrel::platform::createDirectories(path("tex"));
    ASSERT_TRUE(writePng(path("tex/wall a.png"), texture));
    ASSERT_TRUE(writePng(path("wall a.png"), texture));
    // A texture is found through a chain: material, effect, sampler, then either a surface or the
    // image itself. In fx-tex the phong colour comes first, yet the blinn texture is the one used.
    // The images cover an absolute URL, a ref child and a path with a backslash.
    const std::string library = R"(
<library_images>
  <image id="img"><init_from>file:///C:/elsewhere/tex/wall%20a.png</init_from></image>
  <image id="img2"><init_from><ref>wall%20a.png</ref></init_from></image>
  <image id="img3"><init_from>tex\wall%20a.png</init_from></image>
  <image id="gone"><init_from>missing.png</init_from></image>
</library_images>
<library_effects>
  <effect id="fx-tex"><profile_COMMON>
    <newparam sid="surf"><surface><init_from>img</init_from></surface></newparam>
    <newparam sid="samp"><sampler2D><source>surf</source></sampler2D></newparam>
    <technique><phong><diffuse><color>1 0 0</color></diffuse></phong>
      <blinn><diffuse><texture texture="samp"/></diffuse></blinn></technique></profile_COMMON></effect>
  <effect id="fx-tex2"><profile_COMMON><newparam sid="s"><sampler2D><source>img2</source></sampler2D></newparam>
    <technique><lambert><diffuse><texture texture="s"/></diffuse></lambert></technique></profile_COMMON></effect>
  <effect id="fx-tex3"><profile_COMMON><newparam sid="s"><sampler2D><source>img3</source></sampler2D></newparam>
    <technique><lambert><diffuse><texture texture="s"/></diffuse></lambert></technique></profile_COMMON></effect>
  <effect id="fx-red"><profile_COMMON><technique><lambert><diffuse><color>2 -1 0.5</color></diffuse></lambert>
    </technique></profile_COMMON></effect>
  <effect id="fx-glow"><profile_COMMON><technique><constant><emission><color>0 0 1 0.5</color></emission>
    </constant></technique></profile_COMMON></effect>
  <effect id="fx-gone"><profile_COMMON><newparam sid="s"><sampler2D><source>gone</source></sampler2D></newparam>
    <technique><lambert><diffuse><texture texture="s"/></diffuse></lambert></technique></profile_COMMON></effect>
</library_effects>
<library_materials>
  <material id="tex"><instance_effect url="#fx-tex"/></material>
  <material id="tex2"><instance_effect url="#fx-tex2"/></material>
  <material id="tex3"><instance_effect url="#fx-tex3"/></material>
  <material id="red"><instance_effect url="#fx-red"/></material>
  <material id="red-again"><instance_effect url="#fx-red"/></material>
  <material id="glow"><instance_effect url="#fx-glow"/></material>
  <material id="gone1"><instance_effect url="#fx-gone"/></material>
  <material id="gone2"><instance_effect url="#fx-gone"/></material>
</library_materials>)";
    std::string primitives;
    // There is no scene to bind the symbols, so each is looked up directly as a material id;
    // nothing and other match none. The order matters, because the expected indices below follow
    // it.
    for (const char* symbol :
         {"tex", "tex2", "red", "red-again", "glow", "gone1", "gone2", "nothing", "other", "tex3"}) {
        primitives += std::string("<triangles material=\"") + symbol +
                      "\"><input semantic=\"VERTEX\" offset=\"0\"/><p>0 1 2</p></triangles>";
    }
    const std::string geometry = R"(<library_geometries><geometry id="g"><mesh>
  <source id="pos"><float_array>0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor stride="3"/></technique_common></source>
  <vertices><input semantic="POSITION" source="#pos"/></vertices>)" +
                                 primitives + "</mesh></geometry></library_geometries>";
    ASSERT_TRUE(read(document("Y_UP", library + geometry))) << err;
    // The image beside the document (the absolute reference falls back to its file name there,
    // so both references share it), red, blue glow, the missing image, the default colour of the
    // unresolved materials, and the image in the sub-folder.
    ASSERT_EQ(out.materials.size(), 6u);
    EXPECT_EQ(out.materials[0].image.width, 2);
    EXPECT_EQ(out.materials[5].image.width, 2);
    EXPECT_EQ(info.texturesLoaded, 2u);
    // The colour 2 -1 0.5 is clamped to 0..1 and then truncated to bytes: 0.5 * 255 = 127.5
    // becomes 127. Its absent alpha counts as 1.
    EXPECT_EQ(
        std::vector<std::uint8_t>(out.materials[1].image.pixels.begin(), out.materials[1].image.pixels.begin() + 4),
        (std::vector<std::uint8_t>{255, 0, 127, 255}));
    EXPECT_EQ(out.materials[2].image.pixels[2], 255);
    EXPECT_FALSE(out.materials[2].hasAlpha);
    // The default grey is 0.8, and 0.8 * 255 = 204. The missing image and the unresolved symbols
    // look alike but keep separate materials, 3 and 4.
    EXPECT_EQ(out.materials[3].image.pixels[0], 204);
    EXPECT_EQ(out.materials[4].image.pixels[0], 204);
    const std::int32_t expected[] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5};
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(out.triangles[i].material, expected[i]) << i;
    // Two materials use the missing image, but the warning names it once.
    EXPECT_EQ(info.warnings, "No se encuentra la textura missing.png\n");
}

TEST(DaeImagePaths, ReferencesStayInTheDocumentFolder) {
    // Blanks around the reference are trimmed and %20 becomes a space. Absolute references and
    // those that climb with two dots keep only their file name, which is then sought beside the
    // document.
    EXPECT_EQ(resolveImagePath("/maps/m", "  file:///C:/x/my%20wall.png\n"), "/maps/m/my wall.png");
    EXPECT_EQ(resolveImagePath("/maps/m", "/etc/secret.png"), "/maps/m/secret.png");
    EXPECT_EQ(resolveImagePath("/maps/m", "..\\up\\a.png"), "/maps/m/a.png");
    // An escape without two hexadecimal digits stays as written: zz is not a number and %4 is cut
    // short.
    EXPECT_EQ(resolveImagePath("/maps/m", "%zz%4"), "/maps/m/%zz%4");
}

// A default colour is the opaque 0.8 grey. With a fixed three decimals, colours that print alike
// share a key.
TEST(DaeColourKey, ThreeDecimals) { EXPECT_EQ(colourKey(DaeColour{}), "#0.800,0.800,0.800,1.000"); }

}  // namespace
}  // namespace am
