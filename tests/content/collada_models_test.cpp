// The HD model builders on synthetic COLLADA packages: the parts, bones, flags and textures of the
// files they write, what a package that cannot be read leaves behind, and installing one.
#include "game/content/importers/collada_models.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/content/hd_models.h"
#include "game/content/importers/ahm_file.h"
#include "game/content/importers/collada_reader.h"
#include "game/content/model_zip_kinds.h"
#include "platform/files.h"
#include "tests/content/memory_source.h"
#include "tests/support/collada_pack_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

// Either failure is recorded against the path without stopping the test, and the caller then gets
// an empty model. The ternary keeps an unreadable file from being dereferenced. Callers therefore
// assert the part and bone counts, or go through cornerOf, before they index.
AhmModel readBack(const std::string& path) {
    const std::optional<std::vector<std::uint8_t>> bytes = platform::readFile(path);
    EXPECT_TRUE(bytes) << path;
    const std::optional<AhmModel> model = bytes ? readAhm(*bytes) : std::nullopt;
    EXPECT_TRUE(model) << path;
    return model.value_or(AhmModel{});
}

// Only hdmodels::Error is turned into text; an exception of another type passes through and fails
// the test. The fixed text for a run that throws nothing makes a missing error show up as an
// ordinary mismatch in EXPECT_EQ.
std::string failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const hdmodels::Error& error) {
        return error.what();
    }
    return "(no error)";
}

// Green and blue stay at 10 and 20, so images differ in size, red and alpha only. The PNG bytes
// come back as a string because that is what a zip entry's data holds.
std::string uniformPng(std::uint32_t width, std::uint32_t height, std::uint8_t red, std::uint8_t alpha = 255) {
    std::vector<std::uint8_t> rgba;
    // Four bytes go in for each pixel, row by row: a 2 x 2 image makes 16 bytes.
    for (std::uint32_t i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {red, 10, 20, alpha});
    const std::vector<std::uint8_t> png = test::pngImage(width, height, rgba);
    return std::string(png.begin(), png.end());
}

// A document skinned to its own joints (identity matrices but joint i's translation i + 1).
test::DaeDocument ownJointsDocument(const std::vector<std::string>& joints, std::vector<test::DaeMesh> meshes,
                                    std::string libraries = {}) {
    test::DaeDocument d;
    d.joints = joints;
    // The matrices are written row by row, so index 3 is the x translation: joint 0 gets 1 and
    // joint 1 gets 2. None gets 0, which lets a test tell a matrix taken from the document from an
    // identity the builder put in its place.
    for (std::size_t i = 0; i < joints.size(); ++i)
        d.inverseBind.push_back({1, 0, 0, float(i + 1), 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    d.meshes = std::move(meshes);
    d.libraries = std::move(libraries);
    return d;
}

// A complete package for six output files, each from a document and a texture of its own. The
// coloured budlets use the standard skeleton with their textures in a subfolder; leaf, bud and
// flower have the single joint happa and textures at the top level.
std::vector<test::ZipEntry> budletPack() {
    std::vector<test::ZipEntry> files;
    // The element type is spelled out as std::string because the names are joined to literals
    // below; with auto they would be const char* and the + would not compile.
    for (const std::string colour : {"red", "yellow", "blue"}) {
        test::DaeDocument d = test::standardSkeletonDocument();
        // The skeleton's joints and matrices are kept and only its meshes are replaced, by one
        // triangle on joint 1.
        d.meshes = {test::colladaTriangle(colour, "", 1)};
        files.push_back({"budl_b3_" + colour + ".dae", test::colladaText(d)});
        files.push_back({"tex/budl_" + colour + "_all.png", uniformPng(2, 2, 100)});
    }
    for (const std::string name : {"leaf", "bud", "flower"}) {
        files.push_back(
            {name + ".dae", test::colladaText(ownJointsDocument({"happa"}, {test::colladaTriangle(name, "", 0)}))});
        files.push_back({"budl_" + name + "_tex.png", uniformPng(1, 1, 50)});
    }
    return files;
}

// at() throws on a wrong part or corner, so a short model fails the test instead of being read
// past its end. The reference points into the model, which has to outlive it.
const AhmVertex& cornerOf(const AhmModel& model, std::size_t part, std::size_t corner) {
    return model.parts.at(part).vertices.at(corner);
}

// The cases write to relative paths such as out and Load/Models and also check that files are
// absent, so each one relies on starting without the output of another.
class ColladaModelsTest : public test::TempDirTest {};

// Builds the package, then reads the written file back, so the builder, the writer and the reader
// have to agree on the format.
TEST_F(ColladaModelsTest, CaptainsGetBodyHeadAndGlassPartsOnTheStandardBones) {
    const test::MemorySource pack(test::captainPack("playerE"));
    // Each capture has to be ended by GetCapturedStdout before the next one starts, as googletest
    // allows one capture of a stream at a time.
    testing::internal::CaptureStdout();
    hdmodels::modelBuilders()[0].build(pack, "out");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[HD Models] wrote " + platform::joinPath("out", "vellick_hd.ahm") + ": 9 vertices, 3 parts (v2)\n");
    const AhmModel model = readBack("out/vellick_hd.ahm");
    EXPECT_EQ(model.version, 2u);
    // Asserted rather than expected, because the loop below indexes eleven bones.
    ASSERT_EQ(model.bones.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(model.bones[i].name, dae::standardJointNames[i]);
        EXPECT_EQ(model.bones[i].matrix[3], float(i));  // each joint's own inverse bind matrix
    }
    ASSERT_EQ(model.parts.size(), 3u);
    EXPECT_EQ(model.parts[0].flags, 0u);
    EXPECT_EQ(model.parts[1].flags, kAhmUntinted);
    EXPECT_EQ(model.parts[2].flags, kAhmUntinted);
    // Corners store bone indices as floats. 1, 5 and 10 are positions in standardJointNames, the
    // order checked in the loop above.
    EXPECT_EQ(model.parts[0].vertices[0].joints[0], 1.0f);   // the body triangle leans on bone 1
    EXPECT_EQ(model.parts[1].vertices[0].joints[0], 5.0f);   // the head one on headjnt
    EXPECT_EQ(model.parts[2].vertices[0].joints[0], 10.0f);  // the glass one on rhandjnt
    EXPECT_EQ(model.parts[1].vertices[0].position[0], 2.0f);
    // Repeat wrap of (0.25, 0.75): u 0.25, v 1 - 0.75.
    EXPECT_FLOAT_EQ(model.parts[0].vertices[2].u, 0.25f);
    EXPECT_FLOAT_EQ(model.parts[0].vertices[2].v, 0.25f);
    // The body image is 4 wide and the head image 2, so the width alone tells which texture a part
    // received.
    EXPECT_EQ(model.parts[0].texture.width, 4u);
    EXPECT_EQ(model.parts[1].texture.width, 2u);
    // The glass is the body texture with alpha 72.
    EXPECT_EQ(model.parts[2].texture.rgba[4], model.parts[0].texture.rgba[4]);
    // Index 3 is the alpha of the first pixel, while index 4 above is the red of the second.
    // Together they show that the glass keeps the colours and changes the alpha.
    EXPECT_EQ(model.parts[0].texture.rgba[3], 255);
    EXPECT_EQ(model.parts[2].texture.rgba[3], 72);
}

// Runs one builder over packages that each have a single fault, and checks both the exact message
// and that no model file is left.
TEST_F(ColladaModelsTest, PackagesThatCannotBeReadWriteNothing) {
    struct Case {
        const char* what;
        std::vector<test::ZipEntry> files;
        std::string message;
    };
    // This relies on captainPack putting the head texture last. An entry added after it there
    // would make both this case and the next one damage the wrong file.
    std::vector<test::ZipEntry> noHead = test::captainPack("playerD");
    noHead.pop_back();
    std::vector<test::ZipEntry> badTexture = test::captainPack("playerD");
    // The entry keeps its name, so the texture is found and the failure comes from decoding it,
    // not from looking it up.
    badTexture.back().data = "no image";
    const std::vector<Case> cases = {
        {"no controllers", test::captainPack("playerD", false), "No <library_controllers>."},
        {"no head texture", noHead, "The archive is missing playerD_head.png."},
        {"an undecodable texture", badTexture, "Could not decode playerD_head.png."},
        {"a cut document", {{"playerD.dae", "<COLLADA><library_controllers>"}}, "Unexpected end of XML."},
    };
    for (const Case& c : cases) {
        const test::MemorySource pack(c.files);
        EXPECT_EQ(failure([&] { hdmodels::modelBuilders()[2].build(pack, "out"); }), c.message) << c.what;
        // An empty output folder is accepted; only the model file must be absent. The cases share
        // the same folder, so a file left by one of them would fail the later ones too.
        EXPECT_FALSE(platform::directoryExists("out") && platform::fileExists("out/duffo_hd.ahm")) << c.what;
    }
}

// Builds a whole package and looks at a coloured budlet and the leaf in detail, then repeats the
// build without one document to see where the writing stops.
TEST_F(ColladaModelsTest, BudletsAreWrittenColourByColourThenLeafBudAndFlower) {
    const test::MemorySource pack(budletPack());
    testing::internal::CaptureStdout();
    hdmodels::modelBuilders()[3].build(pack, "out");
    // The text is not needed here, but the call is: it ends the capture and gives the test its
    // normal output back.
    testing::internal::GetCapturedStdout();
    const AhmModel red = readBack("out/budl_red.ahm");
    EXPECT_EQ(red.version, 1u);
    ASSERT_EQ(red.bones.size(), 11u);
    // A translation of 1 on bone 1 comes from the skeleton document; an identity matrix would have
    // 0 here.
    EXPECT_EQ(red.bones[1].matrix[3], 1.0f);
    ASSERT_EQ(red.parts.size(), 1u);
    // Mirrored wrap: the coordinate (1, 0) stays (1, 1) where repeating would give (0, 0).
    EXPECT_FLOAT_EQ(cornerOf(red, 0, 1).u, 1.0f);
    EXPECT_FLOAT_EQ(cornerOf(red, 0, 1).v, 1.0f);
    for (const char* colour : {"yellow", "blue"})
        EXPECT_TRUE(readAhm(*platform::readFile(std::string("out/budl_") + colour + ".ahm")));
    const AhmModel leaf = readBack("out/happa_leaf.ahm");
    ASSERT_EQ(leaf.bones.size(), 1u);
    // The document calls this joint happa and gives it a translation of 1, so the name leaf and
    // the identity matrix show that the builder replaces both.
    EXPECT_EQ(leaf.bones[0].name, "leaf");
    EXPECT_EQ(leaf.bones[0].matrix, dae::identityMatrix);
    // A quarter turn about y: (1, 0, 0) -> (0, 0, 1), the normal (0, 0, 1) -> (-1, 0, 0).
    EXPECT_EQ(cornerOf(leaf, 0, 1).position[2], 1.0f);
    // Both values fit the turn (x, y, z) -> (-z, y, x). A turn the other way would give -1 for the
    // position and 1 for the normal.
    EXPECT_EQ(cornerOf(leaf, 0, 1).normal[0], -1.0f);
    EXPECT_FLOAT_EQ(cornerOf(leaf, 0, 1).u, 0.0f);  // repeating wrap
    EXPECT_TRUE(platform::fileExists("out/happa_flower.ahm"));

    // Outputs are written one by one: a missing document keeps those before it and writes none after.
    std::vector<test::ZipEntry> files = budletPack();
    // Only the document goes; its texture stays in the package, so the message has to name the
    // .dae file.
    std::erase_if(files, [](const test::ZipEntry& e) { return e.name == "bud.dae"; });
    const test::MemorySource broken(files);
    // The order is red, yellow, blue, leaf, bud, flower, so the fifth output fails after four have
    // been written.
    EXPECT_EQ(failure([&] { hdmodels::modelBuilders()[3].build(broken, "again"); }), "The archive is missing bud.dae.");
    for (const char* name : {"budl_red", "budl_yellow", "budl_blue", "happa_leaf"})
        EXPECT_TRUE(platform::fileExists(std::string("again/") + name + ".ahm")) << name;
    // This build has a folder of its own because out already holds happa_flower.ahm from the
    // complete build, and a missing file could not be noticed there.
    EXPECT_FALSE(platform::fileExists("again/happa_bud.ahm"));
    EXPECT_FALSE(platform::fileExists("again/happa_flower.ahm"));
}

// Feeds in six one-triangle meshes that differ in material and joint, and reads the grouping back
// from corner counts, flags, textures and bone indices.
TEST_F(ColladaModelsTest, TheDwarfGrumpetSortsItsPartsByMaterialAndIsMovedIntoPlace) {
    // The last argument of each triangle is its joint: the three eye meshes hang on joint 1 and
    // the others on joint 0. The mesh called none has an empty material and still has to land in a
    // part.
    const test::DaeDocument d = ownJointsDocument(
        {"root", "eye"}, {test::colladaTriangle("body", "skin_m", 0), test::colladaTriangle("eye", "eye_m", 1),
                          test::colladaTriangle("pattern", "moyou_m", 0), test::colladaTriangle("eye2", "eye_2_m", 1),
                          test::colladaTriangle("eye3", "eye_3_m", 1), test::colladaTriangle("none", "", 0)});
    // The document lies in a subfolder and the textures do not. The images are 2 and 3 pixels wide
    // so that the pattern's can be recognised below.
    const test::MemorySource pack({{"dwarf/grumpling.dae", test::colladaText(d)},
                                   {"grumlet_tex.png", uniformPng(2, 2, 90)},
                                   {"moyou_tex.png", uniformPng(3, 1, 30)}});
    testing::internal::CaptureStdout();
    hdmodels::modelBuilders()[5].build(pack, "GrumpetHD");
    testing::internal::GetCapturedStdout();
    const AhmModel model = readBack("GrumpetHD/grumpet_dwarf.ahm");
    ASSERT_EQ(model.parts.size(), 4u);
    // Six triangles have 18 corners, and 6 + 6 + 3 + 3 is 18, so none is lost or written twice.
    const std::size_t corners[] = {6, 6, 3, 3};
    const std::uint32_t flags[] = {0, kAhmDoubleSided, 0, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(model.parts[i].vertices.size(), corners[i]) << i;
        EXPECT_EQ(model.parts[i].flags, flags[i]) << i;
    }
    EXPECT_EQ(model.parts[2].texture.width, 3u);
    // The package's images are opaque, so an alpha of 64 is set by the builder.
    EXPECT_EQ(model.parts[3].texture.rgba[3], 64);
    EXPECT_EQ(model.parts[0].texture.rgba[3], 255);
    ASSERT_EQ(model.bones.size(), 2u);
    EXPECT_EQ(model.bones[1].name, "eye");
    // The document gives this joint a translation of 2, so identity means its matrix was not taken
    // over, although its name was.
    EXPECT_EQ(model.bones[1].matrix, dae::identityMatrix);
    EXPECT_EQ(cornerOf(model, 1, 0).joints[0], 1.0f);
    // Corner 1 is (1, 0, 0) in the document: x becomes 0.9463 * 1 + 0.004, while y and z start at
    // 0 and end at -0.07 and 1.13.
    EXPECT_FLOAT_EQ(cornerOf(model, 0, 1).position[0], 0.9463f + 0.004f);
    EXPECT_FLOAT_EQ(cornerOf(model, 0, 1).position[1], -0.07f);
    EXPECT_FLOAT_EQ(cornerOf(model, 0, 1).position[2], 1.13f);
}

// Covers the chain from a node through its controller to the geometry, and from the bound symbol
// through material, effect and image to a file in the package.
TEST_F(ColladaModelsTest, TheGrumpetPairsGeometriesWithControllerNodes) {
    // The url has to be the geometry's id followed by -skin to reach the controller of that
    // geometry. An empty binding gives a node that binds no material.
    const auto node = [](const std::string& name, const std::string& geometry, const std::string& binding) {
        return "<node id='" + name + "-id' name='" + name + "'><instance_controller url='#" + geometry +
               "-skin'><bind_material><technique_common>" + binding +
               "</technique_common></bind_material></instance_controller></node>";
    };
    // For the face the chain is face-sym, mat-face, fx-face, img-face, face.0.png. The spaces,
    // line breaks and leading ./ have to be dropped on the way, and init_from has to be found both
    // deep inside an effect and directly under it.
    const std::string libraries =
        "<library_images><image id='img-face'><init_from> \n./face.0.png </init_from></image>"
        "<image id='img-circle'><init_from>circle.0.png</init_from></image></library_images>"
        "<library_effects><effect id='fx-face'><profile_COMMON><surface><init_from> img-face\n</init_from></surface>"
        "</profile_COMMON></effect><effect id='fx-circle'><init_from>img-circle</init_from></effect></library_effects>"
        "<library_materials><material id='mat-face'><instance_effect url='#fx-face'/></material>"
        "<material id='mat-circle'><instance_effect url='#fx-circle'/></material></library_materials>"
        "<library_visual_scenes><visual_scene id='s'><node id='skeleton'/>" +
        node("body", "g0", "<instance_material symbol='face-sym' target='#mat-face'/>") +
        node("left_eye_c_m", "g1", "") +
        node("", "g2", "<instance_material symbol='circle-sym' target='#mat-circle'/>") +
        "</visual_scene></library_visual_scenes>";
    // g1 names a material that nothing binds, which leaves its node name left_eye_c_m to place it.
    // g3 uses a bound symbol but no node instances its controller, so it must not appear in the
    // model.
    const test::DaeDocument d =
        ownJointsDocument({"j"},
                          {test::colladaTriangle("g0", "face-sym", 0), test::colladaTriangle("g1", "unknown", 0),
                           test::colladaTriangle("g2", "circle-sym", 0), test::colladaTriangle("g3", "face-sym", 0)},
                          libraries);
    // The folder is written with capitals for the document and without them for the images, so
    // finding a texture must not depend on the exact spelling of the folder.
    const test::MemorySource pack({{"Red Grumpet/model.dae", test::colladaText(d)},
                                   {"red grumpet/face.0.png", uniformPng(2, 2, 1)},
                                   {"red grumpet/circle.0.png", uniformPng(1, 2, 2)}});
    testing::internal::CaptureStdout();
    hdmodels::modelBuilders()[4].build(pack, "GrumpetHD");
    testing::internal::GetCapturedStdout();
    const AhmModel model = readBack("GrumpetHD/grumpet.ahm");
    ASSERT_EQ(model.parts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(model.parts[i].vertices.size(), 3u) << i;  // g3 has no node
    EXPECT_EQ(model.parts[1].flags, 1u);
    // Only circle.0.png is 2 high and 1 wide, so this height with the width left unchecked still
    // sets it apart from an image one pixel high.
    EXPECT_EQ(model.parts[1].texture.height, 2u);
    EXPECT_FLOAT_EQ(cornerOf(model, 1, 1).u, 1.0f);  // circles keep their coordinates
    EXPECT_FLOAT_EQ(cornerOf(model, 1, 1).v, 1.0f);
    EXPECT_FLOAT_EQ(cornerOf(model, 0, 1).u, 0.0f);  // the body repeats them
    EXPECT_EQ(model.parts[2].texture.rgba[3], 64);   // eyes: the face with alpha 64
    // The same corner (1, 0, 0) as for the dwarf, with other numbers: x becomes 0.3298 * 1 +
    // 0.004, and y goes from 0 to 14.193.
    EXPECT_FLOAT_EQ(cornerOf(model, 0, 1).position[1], 14.193f);
    EXPECT_FLOAT_EQ(cornerOf(model, 0, 1).position[0], 0.3298f + 0.004f);
}

// Follows four meshes through their materials to textures, then checks the part each one reaches
// and what happens to its joints, corners and pixels.
TEST_F(ColladaModelsTest, DuffoSortsByTextureSplitsTheHeadAndResamplesTheBody) {
    // The instances bind the symbol s while the meshes are made with an empty material, so the
    // texture has to be found through the controller's instance and not by matching symbols.
    const auto instance = [](const std::string& geometry, const std::string& material) {
        return "<node id='o-" + geometry + "'><instance_controller url='#" + geometry +
               "-skin'><bind_material><technique_common><instance_material symbol='s' target='#" + material +
               "'/></technique_common></bind_material></instance_controller></node>";
    };
    // The image names differ from the package's in case, and one has a folder in front. The glass
    // effect names glass.png directly, without an image element, and the package has no such file,
    // so that name can only serve to sort the mesh.
    const std::string libraries =
        "<library_images><image id='i-tarpo'><init_from>maps/TARPO_565.png</init_from></image>"
        "<image id='i-helm'><init_from>Helkan_8ia.png</init_from></image></library_images>"
        "<library_effects><effect id='e-tarpo'><a><init_from>i-tarpo</init_from></a></effect>"
        "<effect id='e-helm'><init_from>i-helm</init_from></effect>"
        "<effect id='e-glass'><init_from>glass.png</init_from></effect></library_effects>"
        "<library_materials><material id='m-skin'><instance_effect url='#e-tarpo'/></material>"
        "<material id='m-helm'><instance_effect url='#e-helm'/></material>"
        "<material id='m-glass'><instance_effect url='#e-glass'/></material></library_materials>"
        "<library_visual_scenes><visual_scene><node id='jk' name='kosinull' type='JOINT'>"
        "<node id='jh' sid='jh' name='headjnt' type='JOINT'/></node>" +
        instance("body", "m-skin") + instance("head", "m-skin") + instance("helm", "m-helm") +
        instance("glass", "m-glass") + "</visual_scene></library_visual_scenes>";
    // Body and head share the material m-skin, so their texture cannot separate them. The head
    // triangle hangs on joint 1, which the scene names headjnt.
    std::vector<test::DaeMesh> meshes = {test::colladaTriangle("body", "", 0), test::colladaTriangle("head", "", 1),
                                         test::colladaTriangle("helm", "", 0), test::colladaTriangle("glass", "", 0)};
    // Makes the document hold its faces as polylists, a form the builder has to read as well.
    for (test::DaeMesh& mesh : meshes) mesh.polylist = true;
    const test::DaeDocument d = ownJointsDocument({"jk", "jh"}, meshes, libraries);
    std::vector<std::uint8_t> tarpo;
    for (int y = 0; y < 64; ++y) {
        // Each pixel stores its own column in red and its row in green, so a resampled pixel tells
        // where it was taken from. The largest column, 127, fits in a byte.
        for (int x = 0; x < 128; ++x) tarpo.insert(tarpo.end(), {std::uint8_t(x), std::uint8_t(y), 0, 255});
    }
    const std::vector<std::uint8_t> tarpoPng = test::pngImage(128, 64, tarpo);
    test::MemorySource pack({{"velko3.dae", test::colladaText(d)}, {"helkan_8ia.png", uniformPng(2, 1, 7)}});
    pack.add("tarpo_565.png", tarpoPng);
    testing::internal::CaptureStdout();
    hdmodels::modelBuilders()[1].build(pack, "Duffo");
    testing::internal::GetCapturedStdout();
    const AhmModel model = readBack("Duffo/duffo.ahm");
    ASSERT_EQ(model.parts.size(), 4u);
    const std::uint32_t flags[] = {0, kAhmUntinted, kAhmUntinted, kAhmUntinted};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(model.parts[i].vertices.size(), 3u) << i;
        EXPECT_EQ(model.parts[i].flags, flags[i]) << i;
    }
    // The skin's joints are the scene's joint names: kosinull's and headjnt's own matrices.
    EXPECT_EQ(model.bones[0].matrix[3], 1.0f);
    // Bone 5 is headjnt, matched to the joint jh with its translation of 2. Bone 1 has no joint in
    // this document and falls back to identity.
    EXPECT_EQ(model.bones[5].matrix[3], 2.0f);
    EXPECT_EQ(model.bones[1].matrix, dae::identityMatrix);
    EXPECT_EQ(cornerOf(model, 1, 0).joints[0], 5.0f);  // the head triangle went to the head part
    EXPECT_EQ(cornerOf(model, 0, 0).joints[0], 0.0f);
    // 128 x 64 sampled to 64 x 64: every second column, every row.
    EXPECT_EQ(model.parts[0].texture.width, 64u);
    // The pixel at row 3, column 5 of the result comes from column 10 of the source, so red is 10
    // and green, checked next, is 3.
    EXPECT_EQ(model.parts[0].texture.rgba[(3 * 64 + 5) * 4], 10);
    EXPECT_EQ(model.parts[0].texture.rgba[(3 * 64 + 5) * 4 + 1], 3);
    // The package has no glass image, so this 4 pixel wide texture in a single colour is made by
    // the builder.
    EXPECT_EQ(model.parts[2].texture.width, 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(model.parts[2].texture.rgba.begin(), model.parts[2].texture.rgba.begin() + 4),
              (std::vector<std::uint8_t>{60, 120, 255, 28}));
    // The other triangles are turned inside out: corners a, c, b and normals negated.
    EXPECT_EQ(cornerOf(model, 2, 1).position[1], 1.0f);
    // Corner c is (0, 1, 0), and finding it in second place above shows the swap. The normal was
    // (0, 0, 1) and has to flip along with the winding, or lighting and facing would disagree.
    EXPECT_FLOAT_EQ(cornerOf(model, 2, 0).normal[2], -1.0f);
    // The helmet image is opaque in the package, so the alpha of 56 is applied while building.
    EXPECT_EQ(model.parts[3].texture.rgba[3], 56);
    // The corner's u is 0 in the document: 0 / 2 + 0.5 = 0.5.
    EXPECT_FLOAT_EQ(cornerOf(model, 3, 0).u, 0.5f);  // helmet coordinates halved and moved by a half
}

// A captain package installed from its zip: the installed message, the file where the game
// looks for it, and the same package without controllers refused with the reader's message.
TEST_F(ColladaModelsTest, InstallingACaptainZipWritesItsModel) {
    // The installer takes a path, so the package is packed into a real zip on disk instead of
    // being served from memory.
    const std::vector<std::uint8_t> zip = test::zipArchive(test::captainPack("playerE"));
    ASSERT_TRUE(platform::writeFile("vellick.zip", zip.data(), zip.size()));
    char message[hdmodels::kMessageSize] = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(hdmodels::installModelZip("vellick.zip", 0, message), 1);
    testing::internal::GetCapturedStdout();
    const std::uint64_t size = platform::fileSize(hdModelPath(0)).value_or(0);
    // A size above 1000 bytes is what makes the message use KB, as smaller ones are given in whole
    // bytes. The lower bound also catches the 0 that stands in for a missing file.
    ASSERT_GT(size, 1000u);
    ASSERT_LT(size, 2000u);
    char kilobytes[16];
    // A kilobyte is 1000 bytes here: 1980 bytes read 2.0 KB, where dividing by 1024 would give
    // 1.9.
    std::snprintf(kilobytes, sizeof kilobytes, "%.1f KB", static_cast<double>(size) / 1000);
    EXPECT_EQ(std::string(message), std::string("Vellick HD installed: ") + kilobytes +
                                        " in Load/Models/VellickHD. Restart the game to use it.");
    EXPECT_TRUE(hdmodels::isInstalled(0));

    const std::vector<std::uint8_t> bare = test::zipArchive(test::captainPack("playerD", false));
    ASSERT_TRUE(platform::writeFile("duffo.zip", bare.data(), bare.size()));
    // The buffer still holds the text of the successful install, so the comparison below also
    // shows that a refusal overwrites it.
    EXPECT_EQ(hdmodels::installModelZip("duffo.zip", 2, message), 0);
    EXPECT_STREQ(message, "No <library_controllers>.");
    EXPECT_FALSE(hdmodels::isInstalled(2));
}

// Without an expected kind the package's own kind is installed: the result is the kind's number of
// files and the size counts them all. The models folder's scan then finds them up to date.
TEST_F(ColladaModelsTest, InstallingTakesThePackagesKindAndCountsAllItsFiles) {
    // Both -1 and 6 stand for no expected kind, and the captain package is installed as Duffo with
    // either. The installed text is a format string whose single %s takes the size.
    const struct {
        const char* zip;
        std::vector<test::ZipEntry> pack;
        int expected, result;
        const char* installed;
    } cases[] = {
        {"Load/Models/duffo.zip", test::captainPack("playerD"), -1, 1,
         "Duffo HD installed: %s in Load/Models/DuffoHD."},
        {"Load/Models/duffo.zip", test::captainPack("playerD"), 6, 1, "Duffo HD installed: %s in Load/Models/DuffoHD."},
        {"budlets.zip", budletPack(), 3, 6, "Budlet HD installed: %s in Load/Models/BudletHD."},
    };
    // The first two zips are written into this folder before any install has had a chance to
    // create it.
    ASSERT_TRUE(platform::createDirectories("Load/Models"));
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> zip = test::zipArchive(c.pack);
        ASSERT_TRUE(platform::writeFile(c.zip, zip.data(), zip.size()));
        char message[hdmodels::kMessageSize] = {};
        testing::internal::CaptureStdout();
        EXPECT_EQ(hdmodels::installModelZip(c.zip, c.expected, message), c.result) << c.zip;
        testing::internal::GetCapturedStdout();
        std::uint64_t total = 0;
        // The number of files identifies the kind in this table: six files are the budlets, kind
        // 3, and a single file is Duffo, kind 2.
        for (const std::string& file : hdmodels::kindFiles(c.result == 6 ? 3 : 2))
            total += platform::fileSize(std::string(hdmodels::kModelFolder) + "/" + file).value_or(0);
        char size[16], expected[hdmodels::kMessageSize];
        // Repeats the installer's formatting, which the message has to match exactly: 850 bytes
        // give "850 B" and 1500 give "1.5 KB".
        if (total < 1000)
            std::snprintf(size, sizeof size, "%u B", unsigned(total));
        else
            std::snprintf(size, sizeof size, "%.1f KB", static_cast<double>(total) / 1000);
        std::snprintf(expected, sizeof expected, c.installed, size);
        EXPECT_EQ(std::string(message), std::string(expected) + " Restart the game to use it.") << c.zip;
    }
    // The zip installed from the models folder itself is up to date there: nothing is converted again.
    testing::internal::CaptureStdout();
    // This uses the zip and the models the loop left behind, so it has to come last. Converting
    // prints a line for the file written, so empty output means that no builder ran.
    hdmodels::loadModelZip();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace ambrel
