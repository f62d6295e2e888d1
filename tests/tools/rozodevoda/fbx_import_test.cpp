/*
 * Builds small FBX documents in memory, writes them to a temporary folder and checks what
 * mm::importModel makes of them. Most tests assemble a scene with FbxSceneBuilder, turn it into
 * binary or ASCII bytes, and pass the written file to the fixture's load, which fills the shared
 * model and error members. Checks on the model come after a successful load, since they read
 * whatever the last load left there. The damage tests go the other way: they spoil a document and
 * compare the exact error text, so changing a message in the importer means changing it here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/fbx_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tools/rozodevoda/import/model_import.h"

namespace {

using ambrel::test::FbxNode;
using ambrel::test::FbxSceneBuilder;
using ambrel::test::FbxValue;
using ambrel::test::fbxVector;
using mm::ImpModel;
using Bytes = std::vector<std::uint8_t>;
using Vec3 = std::array<float, 3>;

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the importer opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void expectNear(const Vec3& got, const Vec3& want, const std::string& label) {
    // The tolerance is absolute and suits the coordinates used here, which are a few units at
    // most; rotations by 90 degrees leave tiny remainders where the table says 0.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << label << " [" << i << "]";
}

class FbxImportTest : public ambrel::test::TempDirTest {
protected:
    // Files go into model/, one level below the temporary folder, so that a test can also put
    // files beside the model's folder, outside its reach.
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string file = path("model/" + name);
        writeBytes(file, bytes);
        return file;
    }
    std::string writeText(const std::string& name, const std::string& text) {
        return write(name, Bytes(text.begin(), text.end()));
    }
    // The same model object is used for each load of a test, and the checks count bones, materials
    // and corners exactly, so an import has to replace the earlier contents rather than add to
    // them. The error is emptied first so that a message printed after a failure belongs to this
    // load.
    bool load(const std::string& file) {
        error.clear();
        return mm::importModel(file, model, error);
    }
    ImpModel model;
    std::string error;
};

TEST_F(FbxImportTest, TheSkinnedFigureReadsAlikeFromBinaryAndAscii) {
    // The glove's texture lies beside the model under textures/, and a copy outside the folder
    // that its relative name "..\art\glove.png" points to must never be read.
    writeBytes(path("art/glove.png"), ambrel::test::pngImage(1, 1, {1, 1, 1, 255}));
    const std::string binary = write("figure.fbx", ambrel::test::skinnedFigureFbx());
    const std::string ascii =
        writeText("figure_text.FBX", ambrel::test::fbxAscii(ambrel::test::skinnedFigureFbxScene()));
    ImpModel fromBinary;
    // The binary file must come first: its result is kept and the ASCII one is compared with it.
    // The upper-case extension of the second file also shows that the case of ".FBX" does not
    // matter.
    for (const std::string& file : {binary, ascii}) {
        ASSERT_TRUE(load(file)) << error;
        EXPECT_EQ(model.format, "FBX");
        EXPECT_EQ(model.sourceFiles, std::vector<std::string>{file});  // embedded texture, missing glove
        EXPECT_EQ(model.notes, "missing texture: glove.png\n");
        ASSERT_EQ(model.bones.size(), 3u);
        EXPECT_TRUE(model.hasSkeleton);
        const char* names[] = {"Hips", "Spine", "LeftHand"};
        const int parents[] = {-1, 0, 1};  // the Armature group is no bone
        const Vec3 places[] = {{0, 1, 0}, {0, 1.5f, 0}, {0.4f, 1.7f, 0}};
        for (std::size_t b = 0; b < 3; ++b) {
            EXPECT_EQ(model.bones[b].name, names[b]);
            EXPECT_EQ(model.bones[b].parent, parents[b]);
            expectNear(model.bones[b].pos, places[b], names[b]);
        }
        ASSERT_EQ(model.materials.size(), 3u);
        EXPECT_EQ(model.materials[0].name, "Skin");
        EXPECT_EQ(model.materials[0].texture.width, 2);
        EXPECT_EQ(model.materials[0].baseColor, (std::array<float, 4>{1, 1, 1, 1}));
        EXPECT_EQ(model.materials[0].alphaMode, mm::kAlphaOpaque);
        EXPECT_EQ(model.materials[1].name, "Glove");
        EXPECT_TRUE(model.materials[1].texture.empty());
        // With its texture missing the material keeps its own colour; once the texture is found,
        // at the end of this test, the base colour is white instead, so the texture is not tinted.
        EXPECT_NEAR(model.materials[1].baseColor[2], 0.9f, 1e-6);
        EXPECT_EQ(model.materials[2].name, "default");
        // Corners are not shared between triangles: triangle t owns corners 3t to 3t + 2. The four
        // ribbon triangles therefore fill corners 0 to 11, the glove is triangle 4 with corners 12
        // to 14, and its mirrored instance is triangle 5 with corners 15 to 17. The "default"
        // material is listed although no triangle here uses it.
        ASSERT_EQ(model.triMaterial, (std::vector<std::int32_t>{0, 0, 0, 0, 1, 1}));

        // The ribbon's first corner: bound to the hips alone, in place, its v turned down.
        const mm::ImpVertex& first = model.verts[0];
        expectNear(first.pos, {-0.2f, 0.9f, 0}, "corner 0");
        expectNear(first.normal, {0, 0, 1}, "normal 0");
        EXPECT_EQ(first.uv, (std::array<float, 2>{0, 1}));
        EXPECT_EQ(first.joints, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
        EXPECT_EQ(first.weights, (std::array<float, 4>{1, 0, 0, 0}));
        // Vertex 2 shares the hips and the spine, half each.
        const mm::ImpVertex& shared = model.verts[2];
        expectNear(shared.pos, {0.2f, 1.3f, 0}, "corner 2");
        // Unused slots hold joint 0 with weight 0, so a 0 in the last two places does not bind the
        // corner to the hips; the weight has to be read with the joint.
        EXPECT_EQ(shared.joints, (std::array<std::int32_t, 4>{0, 1, 0, 0}));
        EXPECT_EQ(shared.weights, (std::array<float, 4>{0.5f, 0.5f, 0, 0}));
        // The rigid glove follows the hand, which has no cluster.
        for (std::size_t c = 12; c < 15; ++c) {
            EXPECT_EQ(model.verts[c].joints[0], 2);
            EXPECT_EQ(model.verts[c].weights[0], 1.0f);
        }
        expectNear(model.verts[13].pos, {0.5f, 1.7f, 0}, "glove corner");
        // Its mirrored instance, on the spine, turns its second and third corners round.
        EXPECT_EQ(model.verts[15].joints[0], 1);
        // The unmirrored second corner at x 0.5 turns up here as the third, at x -0.5. Without the
        // swap the mirrored face would wind the other way and face inwards.
        expectNear(model.verts[16].pos, {-0.4f, 1.8f, 0}, "mirrored second corner");
        expectNear(model.verts[17].pos, {-0.5f, 1.7f, 0}, "mirrored third corner");
        if (file == binary) {
            fromBinary = model;
            continue;
        }
        ASSERT_EQ(model.verts.size(), fromBinary.verts.size());
        for (std::size_t i = 0; i < model.verts.size(); ++i) {
            // These comparisons are exact, with no tolerance: both encodings must yield the very
            // same floats.
            EXPECT_EQ(model.verts[i].pos, fromBinary.verts[i].pos) << i;
            EXPECT_EQ(model.verts[i].uv, fromBinary.verts[i].uv) << i;
            EXPECT_EQ(model.verts[i].weights, fromBinary.verts[i].weights) << i;
        }
        EXPECT_EQ(model.materials[0].texture.pixels, fromBinary.materials[0].texture.pixels);
    }
    // With the glove's texture beside the model it is found by its last name component.
    writeBytes(path("model/textures/glove.png"), ambrel::test::pngImage(1, 1, {9, 9, 9, 255}));
    ASSERT_TRUE(load(binary)) << error;
    EXPECT_EQ(model.notes, "");
    ASSERT_EQ(model.sourceFiles.size(), 2u);
    EXPECT_EQ(std::filesystem::path(model.sourceFiles[1]), std::filesystem::path(path("model/textures/glove.png")));
    EXPECT_EQ(model.materials[1].baseColor, (std::array<float, 4>{1, 1, 1, 1}));
}

// One triangle (1, 0, 0), (0, 1, 0), (0, 0, 1) on a model with the given properties, below a
// parent with its own.
Bytes triangleUnder(std::vector<FbxNode> properties, std::vector<FbxNode> parentProperties = {},
                    std::vector<FbxNode> settings = {}) {
    FbxSceneBuilder scene;
    scene.settings = std::move(settings);
    const std::int64_t parent = scene.model("Parent", "Null", std::move(parentProperties));
    const std::int64_t mesh = scene.model("Mesh", "Mesh", std::move(properties), parent);
    // The normals are given as (0, 0, 1) for each corner, which is not the direction of the
    // slanted triangle itself. A test can thus tell a normal read from the file and turned from
    // one made out of the face.
    std::vector<double> normals;
    for (int i = 0; i < 3; ++i) normals.insert(normals.end(), {0, 0, 1});
    // The corners are the three unit vectors, so under a purely linear transform each corner lands
    // on one column of the matrix, which makes the expected values easy to work out by hand.
    scene.geometry(mesh, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {{0, 1, 2}},
                   {ambrel::test::fbxLayer("LayerElementNormal", "ByPolygonVertex", "Normals", normals)});
    return ambrel::test::fbxBinary(scene.document());
}

TEST_F(FbxImportTest, ModelTransformsPlaceEachInstance) {
    using ambrel::test::fbxInt;
    struct Case {
        const char* label;
        std::vector<FbxNode> properties, parentProperties;
        Vec3 first, second;  // where the first two corners land; a mirroring transform swaps the second
                             // and third corners so that the face still faces outwards
    };
    // For the rotation pivot, corner (1, 0, 0) less the pivot (1, 1, 0) is (0, -1, 0); a quarter
    // turn about z gives (1, 0, 0), and adding the pivot back gives (2, 1, 0). For the scaling
    // pivot, x becomes 0.5 + 2 * (1 - 0.5) = 1.5. The two order cases use the same angles: XYZ
    // turns (1, 0, 0) about x, which leaves it, then about z to (0, 1, 0), while ZXY turns about z
    // first and then about x, ending at (0, 0, 1).
    const Case cases[] = {
        {"translation", {fbxVector("Lcl Translation", 1, 2, 3)}, {}, {2, 2, 3}, {1, 3, 3}},
        {"pre-rotation", {fbxVector("PreRotation", 0, 0, 90)}, {}, {0, 1, 0}, {-1, 0, 0}},
        {"post-rotation undone",
         {fbxVector("Lcl Rotation", 0, 0, 90), fbxVector("PostRotation", 0, 0, 90)},
         {},
         {1, 0, 0},
         {0, 1, 0}},
        {"rotation pivot",
         {fbxVector("Lcl Rotation", 0, 0, 90), fbxVector("RotationPivot", 1, 1, 0)},
         {},
         {2, 1, 0},
         {1, 0, 0}},
        {"rotation offset", {fbxVector("RotationOffset", 0, 0, 4)}, {}, {1, 0, 4}, {0, 1, 4}},
        {"scaling pivot",
         {fbxVector("Lcl Scaling", 2, 2, 2), fbxVector("ScalingPivot", 0.5, 0, 0)},
         {},
         {1.5f, 0, 0},
         {-0.5f, 2, 0}},
        {"rotation order ZXY",
         {fbxVector("Lcl Rotation", 90, 0, 90), fbxInt("RotationOrder", 4)},
         {},
         {0, 0, 1},
         {-1, 0, 0}},
        {"rotation order XYZ", {fbxVector("Lcl Rotation", 90, 0, 90)}, {}, {0, 1, 0}, {0, 0, 1}},
        {"geometric",
         {fbxVector("GeometricTranslation", 0, 0, 5), fbxVector("GeometricScaling", 2, 1, 1)},
         {},
         {2, 0, 5},
         {0, 1, 5}},
        {"the parent's geometric transform is its own",
         {},
         {fbxVector("GeometricTranslation", 0, 0, 5), fbxVector("Lcl Translation", 1, 0, 0)},
         {2, 0, 0},
         {1, 1, 0}},
        {"mirror", {fbxVector("Lcl Scaling", -1, 1, 1)}, {}, {-1, 0, 0}, {0, 0, 1}},
        {"mirror in the parent", {}, {fbxVector("Lcl Scaling", 1, 1, -1)}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(write("t.fbx", triangleUnder(c.properties, c.parentProperties)))) << c.label << error;
        ASSERT_EQ(model.verts.size(), 3u) << c.label;
        expectNear(model.verts[0].pos, c.first, c.label);
        expectNear(model.verts[1].pos, c.second, c.label);
    }
}

TEST_F(FbxImportTest, AZUpFileTurnsToYUp) {
    using ambrel::test::fbxInt;
    const std::vector<FbxNode> zUp = {fbxInt("UpAxis", 2),         fbxInt("UpAxisSign", 1), fbxInt("FrontAxis", 1),
                                      fbxInt("FrontAxisSign", -1), fbxInt("CoordAxis", 0),  fbxInt("CoordAxisSign", 1)};
    // The change of axes takes (x, y, z) to (x, z, -y). The model's own translation is applied
    // first, in the file's axes: corner (0, 1, 0) moves to (0, 1, 2) and then turns to (0, 2, -1).
    ASSERT_TRUE(load(write("z.fbx", triangleUnder({fbxVector("Lcl Translation", 0, 0, 2)}, {}, zUp)))) << error;
    // The file's up (z) becomes +Y and its front (-y) +Z; normals turn with the points.
    expectNear(model.verts[0].pos, {1, 2, 0}, "x stays");
    expectNear(model.verts[1].pos, {0, 2, -1}, "file +y is back");
    expectNear(model.verts[2].pos, {0, 3, 0}, "file +z is up");
    expectNear(model.verts[0].normal, {0, 1, 0}, "normal");
}

// A 10 x 10 texture with `clear` pixels of alpha 0, embedded.
Bytes textureWithClearPixels(int clear) {
    std::vector<std::uint8_t> rgba(400, 255);
    // Each pixel takes four bytes, with alpha at offset 3, so 400 bytes cover the 100 pixels and
    // clear is also the percentage of clear ones. It must not exceed 100.
    for (int i = 0; i < clear; ++i) rgba[static_cast<std::size_t>(i) * 4 + 3] = 0;
    return ambrel::test::pngImage(10, 10, rgba);
}

TEST_F(FbxImportTest, MaterialsTakeTheirOpacityAndTheirTexturesAlpha) {
    struct Case {
        int clear;       // -1: no texture
        double opacity;  // below 0: none given
        std::int32_t mode;
        float alpha;
    };
    // Three clear pixels in a hundred make a material a cut-out, one does not. A given opacity of
    // 0.5 goes before the texture, so the third case blends although its texture alone would mask.
    // An opacity of 0.995 is near enough to 1 to count as opaque, and the stored alpha is then 1
    // rather than 0.995.
    const Case cases[] = {{3, -1, mm::kAlphaMask, 1},
                          {1, -1, mm::kAlphaOpaque, 1},
                          {3, 0.5, mm::kAlphaBlend, 0.5f},
                          {-1, 0.5, mm::kAlphaBlend, 0.5f},
                          {-1, 0.995, mm::kAlphaOpaque, 1}};
    for (const Case& c : cases) {
        FbxSceneBuilder scene;
        const std::int64_t mesh = scene.model("Mesh", "Mesh");
        scene.geometry(mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
        std::vector<FbxNode> properties;
        // A negative opacity leaves the property out altogether, which is a different input from
        // one that is present with the value 1.
        if (c.opacity >= 0) properties.push_back(ambrel::test::fbxNumber("Opacity", c.opacity));
        const std::int64_t material = scene.material(mesh, "m", properties);
        if (c.clear >= 0) scene.texture(material, "x.png", "x.png", textureWithClearPixels(c.clear));
        ASSERT_TRUE(load(write("m.fbx", ambrel::test::fbxBinary(scene.document())))) << error;
        EXPECT_EQ(model.materials[0].alphaMode, c.mode) << c.clear << " " << c.opacity;
        EXPECT_FLOAT_EQ(model.materials[0].baseColor[3], c.alpha) << c.clear << " " << c.opacity;
    }
    // Without any material every face takes "default".
    FbxSceneBuilder bare;
    // The single face has four corners and is cut into two triangles, hence two entries in
    // triMaterial below.
    bare.geometry(bare.model("Mesh", "Mesh"), {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {{0, 1, 2, 3}});
    ASSERT_TRUE(load(write("bare.fbx", ambrel::test::fbxBinary(bare.document())))) << error;
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(model.materials[0].name, "default");
    EXPECT_EQ(model.triMaterial, (std::vector<std::int32_t>{0, 0}));
    EXPECT_FALSE(model.hasSkeleton);
}

// A document whose one geometry holds `vertices` and nothing to draw.
std::vector<FbxNode> geometryOnly(FbxValue vertices) {
    // The geometry has points but no list of faces. Such a file gets past the parser and fails
    // only for want of triangles, so an error about its format must come from the damage done to
    // it.
    return {{"Objects",
             {},
             {{"Geometry",
               {FbxValue::l(1), FbxValue::name("g", "Geometry"), FbxValue::s("Mesh")},
               {{"Vertices", {std::move(vertices)}, {}}}}}}};
}

TEST_F(FbxImportTest, DamagedFilesFailWithWhatIsWrong) {
    const Bytes good = ambrel::test::fbxBinary(geometryOnly(FbxValue::reals({1, 2, 3, 4, 5, 6}, true)));
    Bytes badZlib = good;
    // The two bytes looked for are a zlib header, so the byte after them starts the first deflate
    // block. Only the first match is spoiled, and the lengths in the file stay as they were, so
    // the failure comes from inflating and not from the record structure.
    for (std::size_t i = 0; i + 1 < badZlib.size(); ++i)
        if (badZlib[i] == 0x78 && badZlib[i + 1] == 0x01) {
            badZlib[i + 2] = 0xFF;  // a block of the reserved type
            break;
        }
    FbxValue longer = FbxValue::reals({1, 2, 3}, true);
    longer.declaredLength = 1000000;  // far beyond what its compressed bytes can give
    FbxValue shorter = FbxValue::reals({1, 2, 3});
    shorter.declaredLength = 2;
    // Four values instead of three is a believable count for the compressed size, unlike the
    // million above. It passes the check on the length and is caught only once the data is
    // inflated, which is why the two cases expect different messages.
    FbxValue mismatched = FbxValue::reals({1, 2, 3}, true);
    mismatched.declaredLength = 4;
    // A hundred nodes inside one another.
    FbxNode deep{"Leaf", {FbxValue::i(1)}, {}};
    // Each round wraps the node built so far in a new one, so the leaf ends up below a hundred
    // parents.
    for (int i = 0; i < 100; ++i) deep = FbxNode{"N", {}, {deep}};
    std::string deepText;
    // The braces are never closed, yet the expected error is about nesting: the limit on depth
    // must stop the reader before it gets to the end of the text.
    for (int i = 0; i < 100; ++i) deepText += "N: {\n";
    struct Case {
        const char* label;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"truncated record", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         "truncated node record"},
        {"bad zlib", badZlib, "bad compressed array"},
        {"compressed length out of bounds", ambrel::test::fbxBinary(geometryOnly(longer)), "bad array length"},
        {"raw length unlike its bytes", ambrel::test::fbxBinary(geometryOnly(shorter)), "bad array length"},
        {"inflated size unlike its count", ambrel::test::fbxBinary(geometryOnly(mismatched)), "bad compressed array"},
        {"nesting", ambrel::test::fbxBinary({deep}), "nodes nested too deeply"},
        {"text nesting", Bytes(deepText.begin(), deepText.end()), "nodes nested too deeply"},
        {"not FBX", Bytes{'{', '}'}, "expected a name and ':'"},
        {"empty", Bytes{}, "no FBX objects"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(load(write("bad.fbx", c.bytes))) << c.label;
        EXPECT_EQ(error, std::string("not a valid FBX file (") + c.reason + ")") << c.label;
    }
    EXPECT_FALSE(load(path("model/none.fbx")));
    // Only the start of the message is checked for a file that does not exist; finding the prefix
    // at position 0 means the error begins with it.
    EXPECT_EQ(error.rfind("not a valid FBX file (", 0), 0u) << error;
    // Whole, the same file reads and has nothing to draw; so has a skeleton alone.
    EXPECT_FALSE(load(write("good.fbx", good)));
    EXPECT_EQ(error, "no triangles found in the file");
    FbxSceneBuilder skeleton;
    // The inner call runs first and makes "Hips", and the id it returns becomes the parent of
    // "Leg".
    skeleton.model("Leg", "LimbNode", {}, skeleton.model("Hips", "LimbNode"));
    EXPECT_FALSE(load(write("skeleton.fbx", ambrel::test::fbxBinary(skeleton.document()))));
    EXPECT_EQ(error, "no triangles found in the file");
    // A file without connections: each model stands alone.
    const std::vector<FbxNode> unlinked = {
        {"Objects", {}, {{"Model", {FbxValue::l(1), FbxValue::name("Hips", "Model"), FbxValue::s("LimbNode")}, {}}}}};
    EXPECT_FALSE(load(write("unlinked.fbx", ambrel::test::fbxBinary(unlinked))));
    EXPECT_EQ(error, "no triangles found in the file");
}

TEST_F(FbxImportTest, ACornerKeepsItsFourStrongestWeightsUnscaled) {
    FbxSceneBuilder scene;
    const std::int64_t mesh = scene.model("Mesh", "Mesh");
    const std::int64_t geometry = scene.geometry(mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
    const std::int64_t skin = scene.skin(geometry);
    const double weights[] = {0.1, 0.3, 0.2, 0.25, 0.15};
    for (int b = 0; b < 5; ++b)
        scene.cluster(skin, scene.model("B" + std::to_string(b), "Null"), {0}, {weights[b]}, 0, 0, 0);
    ASSERT_TRUE(load(write("five.fbx", ambrel::test::fbxBinary(scene.document())))) << error;
    ASSERT_EQ(model.bones.size(), 5u);  // cluster bones, though no limb nodes
    // Sorted by weight, the bones are 1, 3, 2, 4 and 0, and bone 0 with 0.1 is dropped. The four
    // that stay add up to 0.9 and are not stretched to 1, so code that uses these weights cannot
    // count on a sum of 1.
    EXPECT_EQ(model.verts[0].joints, (std::array<std::int32_t, 4>{1, 3, 2, 4}));
    EXPECT_EQ(model.verts[0].weights, (std::array<float, 4>{0.3f, 0.25f, 0.2f, 0.15f}));
    expectNear(model.verts[0].pos, {0, 0, 0}, "in place");
    // Unweighted corners of a skinned mesh stay where the mesh puts them, bound to nothing.
    EXPECT_EQ(model.verts[1].weights, (std::array<float, 4>{0, 0, 0, 0}));
    expectNear(model.verts[1].pos, {1, 0, 0}, "unweighted");
}

TEST_F(FbxImportTest, AConcavePolygonIsCutInsideItsOutline) {
    // A dart whose fourth corner points inwards; a fan from the first corner would cover the
    // notch and turn one triangle round.
    FbxSceneBuilder scene;
    // The triangle of the first three corners has area 2 and the notch takes away 0.5, which
    // leaves 1.5 for the dart.
    scene.geometry(scene.model("Dart", "Mesh"), {0, 0, 0, 2, 1, 0, 0, 2, 0, 0.5, 1, 0}, {{0, 1, 2, 3}});
    ASSERT_TRUE(load(write("dart.fbx", ambrel::test::fbxBinary(scene.document())))) << error;
    ASSERT_EQ(model.verts.size(), 6u);
    double total = 0;
    for (std::size_t t = 0; t < 2; ++t) {
        const Vec3 &a = model.verts[3 * t].pos, &b = model.verts[3 * t + 1].pos, &c = model.verts[3 * t + 2].pos;
        const double area = 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
        // The sign is what catches a fan from the first corner: its triangles would have areas 2
        // and -0.5, which also add up to 1.5, so the total below would not notice. Two positive
        // areas with the right total mean that neither triangle crosses the notch.
        EXPECT_GT(area, 0) << t;
        total += area;
    }
    EXPECT_NEAR(total, 1.5, 1e-6);
}

TEST_F(FbxImportTest, FacesAndLayersNamingWhatTheGeometryLacksAreLeftOut) {
    FbxSceneBuilder scene;
    const std::int64_t mesh = scene.model("Mesh", "Mesh");
    // The second face names vertex 9 of three; the UV index points past its values.
    scene.geometry(mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}, {0, 9, 2}},
                   {ambrel::test::fbxLayer("LayerElementUV", "ByPolygonVertex", "UV", {0.5, 0.25}, "UVIndex",
                                           {0, 7, 0, 0, 0, 0})});
    ASSERT_TRUE(load(write("holes.fbx", ambrel::test::fbxBinary(scene.document())))) << error;
    // The bad face is dropped whole instead of being mended, so only the first face's three
    // corners remain. Its three UV indices still stand in the layer, which counts corners over all
    // faces of the file.
    ASSERT_EQ(model.verts.size(), 3u);
    // The importer turns v over: 1 - 0.25 = 0.75. The fallback in the next check is a plain (0,
    // 0), not turned over to (0, 1).
    EXPECT_EQ(model.verts[0].uv, (std::array<float, 2>{0.5f, 0.75f}));
    EXPECT_EQ(model.verts[1].uv, (std::array<float, 2>{0, 0}));
    // Without normals in the file they are made from the faces.
    expectNear(model.verts[0].normal, {0, 0, 1}, "made normal");
    EXPECT_EQ(model.notes, "Mesh: 1 corners name a texture coordinate the mesh lacks: they take (0, 0)\n");
}

// The first node of that name, depth first.
FbxNode* findNode(std::vector<FbxNode>& nodes, const std::string& name) {
    // The result points into the given tree, so it holds only until the vectors along its path are
    // changed, and it is null when no node has the name.
    for (FbxNode& node : nodes) {
        if (node.name == name) return &node;
        if (FbxNode* below = findNode(node.children, name)) return below;
    }
    return nullptr;
}

TEST_F(FbxImportTest, CountsAndIndicesBeyondWhatTheFileHoldsAreRefusedOrNoted) {
    // Four million zero doubles in about 130 KB: refused before they are inflated.
    FbxSceneBuilder big;
    big.geometry(big.model("Mesh", "Mesh"), {0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
    std::vector<FbxNode> bigDocument = big.document();
    // That is 4,194,304 doubles of 8 bytes, or 32 MiB once inflated. The count itself agrees with
    // the data, so only a limit measured against the size of the file can turn it down.
    findNode(bigDocument, "Vertices")->props[0] = FbxValue::zeroReals(std::size_t(4) << 20);
    EXPECT_FALSE(load(write("zeros.fbx", ambrel::test::fbxBinary(bigDocument))));
    EXPECT_EQ(error, "not a valid FBX file (arrays larger than the file can hold)");

    // A text array whose count disagrees with its values is cut or damaged.
    FbxSceneBuilder text;
    text.geometry(text.model("Mesh", "Mesh"), {0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
    std::string ascii = ambrel::test::fbxAscii(text.document());
    // The first array of nine values is the one with the corner coordinates. The search must be
    // checked before the replacement, because replace throws when given npos as its position.
    ASSERT_NE(ascii.find("*9 {"), std::string::npos);
    ascii.replace(ascii.find("*9 {"), 4, "*12 {");
    EXPECT_FALSE(load(writeText("count.fbx", ascii)));
    EXPECT_EQ(error, "not a valid FBX file (array length does not match its values)");

    // A face naming a material slot the model lacks takes the default one, with a note.
    FbxSceneBuilder slots;
    const std::int64_t mesh = slots.model("Mesh", "Mesh");
    slots.geometry(mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}, {2, 1, 0}},
                   {ambrel::test::fbxLayer("LayerElementMaterial", "ByPolygon", "Materials", {0, 5})});
    slots.material(mesh, "Skin");
    ASSERT_TRUE(load(write("slots.fbx", ambrel::test::fbxBinary(slots.document())))) << error;
    // "Skin" is the model's only material, at index 0. Slot 5 does not exist, so the default
    // material is added behind it and the second face gets index 1.
    EXPECT_EQ(model.triMaterial, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(model.notes, "Mesh: 1 faces name a material the model lacks: they take the default material\n");
}

}  // namespace
