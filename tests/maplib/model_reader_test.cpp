// The chunk walk of the model reader: files of the synthetic data kit, every refusal message, index
// validation, the triangle limit and a seeded fuzz loop.
#include "maplib/gameformats/model_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "maplib/gameformats/display_list_decoder.h"
#include "maplib/gameformats/model_pose.h"
#include "maplib/gameformats/texture_decode.h"
#include "platform/files.h"
#include "tests/maplib/model_fixture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BeWriter;
using test::ModWriter;

// The model is kept even when ok is false, because the triangle-limit test looks at what a refused
// parse left in it.
struct Parsed {
    bool ok = false;
    Model model;
    std::string error;
};

Parsed parse(const Bytes& bytes) {
    Parsed p;
    p.ok = parseModel(bytes.data(), bytes.size(), p.model, p.error);
    return p;
}

// A chunk body: `count`, padding to the 32-byte boundary, then `records` bytes of zeros, padded.
Bytes countedBody(std::uint32_t count, std::size_t records) {
    // The 8 added in the padding tests is the chunk header in front of the body, so alignment is
    // that of the file, given a chunk that starts on 32. The count fills 4 bytes and zeros bring
    // the body to 24, since 24 + 8 = 32; the records start there.
    BeWriter b;
    b.u32(count);
    while ((b.size() + 8) % 32 != 0) b.u8(0);
    b.zeros(records);
    while ((b.size() + 8) % 32 != 0) b.u8(0);
    return b.data();
}

TEST(ModelReader, ReadsTheKitSampleModel) {
    test::SampleModel sample = test::toolSampleModel();
    sample.withGrid = true;
    sample.text = "route {\n}\n";
    const Parsed p = parse(sample.build());
    ASSERT_TRUE(p.ok) << p.error;
    const Model& m = p.model;
    EXPECT_EQ(m.positions.size(), 4u);
    EXPECT_EQ(m.normals.size(), 1u);
    EXPECT_EQ(m.colours.size(), 2u);
    EXPECT_EQ(m.texCoords[0].size(), 4u);
    EXPECT_TRUE(m.texCoords[1].empty());
    ASSERT_EQ(m.textures.size(), 1u);
    EXPECT_EQ(m.textures[0].width, 4u);
    // data holds the texels alone, while raw also keeps the 32-byte record in front of them: 32 +
    // 32 = 64.
    EXPECT_EQ(m.textures[0].data.size(), 32u);
    EXPECT_EQ(m.textures[0].raw.size(), 64u);
    ASSERT_EQ(m.texAttrs.size(), 1u);
    EXPECT_EQ(m.texAttrs[0].raw.size(), 12u);
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.tevInfos.size(), 1u);
    // Offsets count from the start of the material record, not of the file. In a plain record the
    // texture index follows a four-byte field, hence 4.
    EXPECT_EQ(m.materials[0].texRefOffsets, (std::vector<std::uint64_t>{4}));
    EXPECT_EQ(m.materials[0].displayColour, makeColour(200, 100, 50, 255));
    EXPECT_EQ(m.materials[1].tevIndex, 0);
    EXPECT_EQ(m.materials[1].usesTexture, 1);  // the kit's stage reads the texture as its input a
    EXPECT_EQ(m.materials[1].texRefOffsets.size(), 1u);
    ASSERT_EQ(m.vertexMatrices.size(), 3u);
    EXPECT_FALSE(m.vertexMatrices[2].isJoint);
    EXPECT_EQ(m.vertexMatrices[2].index, 0);
    ASSERT_EQ(m.envelopes.size(), 1u);
    EXPECT_EQ(m.envelopes[0].size(), 2u);
    EXPECT_FLOAT_EQ(m.envelopes[0][1].weight, 0.75f);
    ASSERT_EQ(m.meshes.size(), 2u);
    EXPECT_EQ(m.meshes[0].parts[0].triangles.size(), 2u);
    EXPECT_EQ(m.meshes[0].parts[0].matrixSlots, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(m.meshes[1].parts[0].triangles.size(), 2u);
    // The arm's strip of four vertices gives two triangles, and the body's two lists give one
    // each.
    EXPECT_EQ(m.triangleCount(), 4u);
    ASSERT_EQ(m.joints.size(), 2u);
    EXPECT_EQ(m.joints[0].name, "root");
    EXPECT_EQ(m.joints[1].name, "arm");
    EXPECT_EQ(m.joints[1].parent, 0);
    EXPECT_FLOAT_EQ(m.joints[1].translation.y, 10.0f);
    ASSERT_EQ(m.joints[1].meshRefs.size(), 1u);
    EXPECT_EQ(m.joints[1].meshRefs[0].mesh, 0);
    ASSERT_EQ(m.collisionTris.size(), 2u);
    EXPECT_EQ(m.collisionTris[1].code, 8u);
    EXPECT_EQ(m.collisionTris[1].vertices, (std::array<std::int32_t, 3>{0, 2, 3}));
    EXPECT_TRUE(m.hasCollisionGrid);
    EXPECT_EQ(m.gridCountX, 2u);
    EXPECT_FLOAT_EQ(m.gridMax.z, 40.0f);
    EXPECT_EQ(m.textTail, "route {\n}\n");
    EXPECT_EQ(decodeTexture(m.textures[0]).width, 4);
}

TEST(ModelReader, BlackMaterialsAreDrawnWithTheirRecordColourOrWhite) {
    test::SampleModel sample = test::toolSampleModel();
    // Black in the three colour channels is what matters; the alpha of 9 does not keep the colour
    // from being replaced by opaque white.
    sample.materials[0].colour = {0, 0, 0, 9};
    sample.materials[1].colour = {0, 0, 0, 9};
    // The sample has a single record, so index 5 finds nothing. The file is still accepted, and
    // the material counts as using no texture.
    sample.materials[1].tevInfo = 5;  // no such record
    const Parsed p = parse(sample.build());
    ASSERT_TRUE(p.ok) << p.error;
    for (const ModelMaterial& m : p.model.materials) EXPECT_EQ(m.displayColour, kOpaqueWhite);
    EXPECT_EQ(p.model.materials[1].usesTexture, 0);
    // The replacement touches displayColour alone; the colour as stored keeps its alpha of 9.
    EXPECT_EQ(colourByte(p.model.materials[1].colour, 3), 9);
}

TEST(ModelReader, RefusesDamagedFilesWithOneMessage) {
    struct Case {
        const char* what;
        Bytes file;
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "el archivo no acaba en el bloque 0xffff"});
    cases.push_back({"no end chunk", ModWriter().header(0).bytes(), "el archivo no acaba en el bloque 0xffff"});
    // An 8-byte header and a 20-byte body end at 28, so the next header would not start on a
    // multiple of 32.
    cases.push_back({"misaligned", ModWriter().chunk(0x500, Bytes(20, 0)).chunk(0x10, {}).end().bytes(),
                     "bloque sin alinear a 32 (bloque 0x0)"});
    {
        ModWriter w;
        w.chunk(0x10, Bytes(24, 0));
        Bytes b = w.bytes();
        // Bytes 4 to 7 are the big-endian length, so byte 7 is its low byte. It turns 24 into 200
        // in a file of 32 bytes.
        b[7] = 200;  // the length runs past the file
        cases.push_back({"too long", b, "bloque más largo que el archivo (bloque 0x10)"});
    }
    // A body of 24 bytes is just the fill up to the 32-byte boundary, which leaves no room for the
    // header record itself.
    cases.push_back({"short header", ModWriter().chunk(0x00, Bytes(24, 0)).end().bytes(),
                     "datos del bloque más largos que el bloque (bloque 0x0)"});
    // Four positions of three floats need 48 bytes, but the 24 bytes of records are padded to no
    // more than 32.
    cases.push_back({"too many positions", ModWriter().chunk(0x10, countedBody(4, 24)).end().bytes(),
                     "datos del bloque más largos que el bloque (bloque 0x10)"});
    {
        BeWriter body;
        body.u32(1);
        while ((body.size() + 8) % 32) body.u8(0);
        // A 32-byte texture record whose last field claims 4096 bytes of texels, with 16 bytes
        // behind it.
        body.u16(4).u16(4).u32(0).zeros(20).u32(4096).zeros(16);
        cases.push_back({"texture past the end", ModWriter().chunk(0x20, body.data()).end().bytes(),
                         "textura cortada (bloque 0x20)"});
    }
    // Builds a mesh chunk with one display list. The size field is written as given, whatever the
    // real length of the list, so a case can claim too much or too little. The fifth value is the
    // number of lists, and the list's bytes start on a 32-byte boundary.
    auto meshWithList = [](const Bytes& list, std::uint32_t size) {
        BeWriter body;
        body.u32(1);
        while ((body.size() + 8) % 32) body.u8(0);
        body.u32(0).u32(0).u32(1).u32(0).u32(1).zeros(8).u32(size);
        while ((body.size() + 8) % 32) body.u8(0);
        body.bytes(list.data(), list.size());
        while ((body.size() + 8) % 32) body.u8(0);
        return body.data();
    };
    // One triangle: 3 command bytes and three vertices of 4 bytes make 15, then the end command
    // and zeros up to 32.
    const Bytes list = test::paddedList(BeWriter().u8(0x90).u16(3).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0));
    cases.push_back({"list past the end", ModWriter().chunk(0x50, meshWithList(list, 4096)).end().bytes(),
                     "lista de dibujo cortada (bloque 0x50)"});
    // Ten bytes hold the 3 command bytes and 7 of the 12 vertex bytes, so the list stops inside
    // its second vertex.
    cases.push_back({"broken list", ModWriter().chunk(0x50, meshWithList(list, 10)).end().bytes(),
                     "lista de dibujo rota (bloque 0x50)"});
    {
        ModWriter w;
        // The second vertex names position 1 where just position 0 exists. Unlike a missing normal
        // or colour, a missing position refuses the file.
        w.vertices({{0, 0, 0}})
            .chunk(0x50,
                   meshWithList(test::paddedList(BeWriter().u8(0x90).u16(3).u16(0).u16(0).u16(1).u16(0).u16(0).u16(0)),
                                32));
        cases.push_back({"position beyond", w.end().bytes(), "una malla usa una posición que no existe"});
    }
    {
        test::ModCollTri t;
        // The index is signed, so a negative one has to be refused as well as one past the end.
        t.vertices = {0, -1, 0};
        ModWriter w;
        w.vertices({{0, 0, 0}}).collTriangles({t});
        cases.push_back({"collision vertex", w.end().bytes(), "un triángulo de colisión usa un vértice que no existe"});
    }
    for (const Case& c : cases) {
        const Parsed p = parse(c.file);
        EXPECT_FALSE(p.ok) << c.what;
        EXPECT_EQ(p.error, c.message) << c.what;
    }
}

TEST(ModelReader, HeaderChunkOfFiftySixBytesHoldsItsValue) {
    BeWriter body;
    // The first 24 zeros fill up to the boundary, so the record starts at body offset 24 and the
    // value sits in its second word. 24 + 8 + 24 gives the 56 bytes, and 64 with the chunk header.
    body.zeros(24).u32(0).u32(0xABCD).zeros(24);
    const Parsed p = parse(ModWriter().chunk(0x00, body.data()).end().bytes());
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.model.headerFlags, 0xABCDu);
}

TEST(ModelReader, IndicesBeyondOptionalListsBecomeMissing) {
    test::SampleModel sample = test::toolSampleModel();
    // With no normals at all, the display lists still carry normal index 0; the reader turns it
    // into -1 instead of refusing the file.
    sample.normals.clear();
    sample.colours = {{1, 2, 3, 4}};  // the body's second corner names colour 1
    Parsed p = parse(sample.build());
    ASSERT_TRUE(p.ok) << p.error;
    const auto& corners = p.model.meshes[1].parts[0].triangles[0].corners;
    EXPECT_EQ(corners[0].normal, -1);
    EXPECT_EQ(corners[0].colour, 0);
    EXPECT_EQ(corners[1].colour, -1);
    EXPECT_EQ(corners[1].position, 1);

    sample = test::toolSampleModel();
    // The flag belongs to one mesh: mesh 1 loses its normals although the list exists, and mesh 0
    // keeps its own.
    sample.meshes[1].attributeFlags |= kVtxNoNormals;
    p = parse(sample.build());
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.model.meshes[1].parts[0].triangles[0].corners[0].normal, -1);
    EXPECT_EQ(p.model.meshes[0].parts[0].triangles[0].corners[0].normal, 0);
}

TEST(ModelReader, IndexBasesApplyToMeshesReadBefore) {
    test::SampleModel sample = test::toolSampleModel();
    // Eight positions keep the shifted indices valid: the highest index, 3, plus the base of 4 is
    // 7.
    sample.vertices.resize(8);
    auto withBases = [&](bool before) {
        ModWriter w;
        // Entry 0 is the base for positions; the others stay 0, so normals and texture coordinates
        // do not move.
        const std::array<int, 11> base = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (before) w.vertexBases({base, base});
        w.vertices(sample.vertices).normals(sample.normals).texCoords(0, sample.texCoords);
        w.meshes(sample.meshes);
        if (!before) w.vertexBases({base, base, base});  // the third entry names no mesh
        return w.end().bytes();
    };
    Parsed p = parse(withBases(true));
    ASSERT_TRUE(p.ok) << p.error;
    // The bases came before the meshes, so they found none to change. The strip's second triangle
    // is (2, 1, 3), and its last corner keeps position 3.
    EXPECT_EQ(p.model.meshes[0].parts[0].triangles[1].corners[2].position, 3);
    p = parse(withBases(false));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.model.meshes[0].parts[0].triangles[1].corners[2].position, 7);
    EXPECT_EQ(p.model.meshes[0].parts[0].triangles[1].corners[2].colour, -1);  // missing stays missing
}

TEST(ModelReader, JointNamesAreCutAtAZeroAndUnknownChunksSkipped) {
    ModWriter w;
    w.chunk(0x12, countedBody(1, 36)).chunk(0x500, Bytes(24, 0xFF));
    // The explicit length of 5 keeps the zero inside the string; from the literal alone it would
    // end at "ab". The third name has no joint and is dropped without an error.
    w.joints({test::ModJoint{}, test::ModJoint{}}).jointNames({std::string("ab\0cd", 5), "two", "three"});
    const Parsed p = parse(w.end().bytes());
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.model.joints[0].name, "ab");
    EXPECT_EQ(p.model.joints[1].name, "two");
    EXPECT_TRUE(p.model.textTail.empty());
}

TEST(ModelReader, RefusesModelsOfTooManyTriangles) {
    // Strips of 65535 vertices: just enough lists to pass the limit by one list.
    constexpr std::uint16_t kStrip = 65535;
    // A strip of n vertices gives n - 2 triangles, 65,533 here. The division rounds down, so one
    // list more is sure to pass the limit.
    const std::size_t lists = kMaxModelTriangles / (kStrip - 2) + 1;
    BeWriter strip;
    // Zeros make each vertex use position 0 and normal 0, four bytes in all, so a single position
    // is enough for the whole file.
    strip.u8(0x98).u16(kStrip).zeros(std::size_t{kStrip} * 4);
    const Bytes list = test::paddedList(strip);
    BeWriter body;
    body.u32(1);
    while ((body.size() + 8) % 32) body.u8(0);
    body.u32(0).u32(0).u32(1).u32(0).u32(static_cast<std::uint32_t>(lists));
    for (std::size_t l = 0; l < lists; ++l) {
        // Each list has its own 12-byte header and its own padding, so the boundary is worked out
        // again for each one.
        body.zeros(8).u32(static_cast<std::uint32_t>(list.size()));
        while ((body.size() + 8) % 32) body.u8(0);
        body.bytes(list.data(), list.size());
    }
    while ((body.size() + 8) % 32) body.u8(0);
    const Parsed p = parse(ModWriter().vertices({{0, 0, 0}}).chunk(0x50, body.data()).end().bytes());
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, "el modelo tiene demasiados triángulos (bloque 0x50)");
    // The limit is checked before a command's triangles are appended, so even the refused model
    // stays within it.
    EXPECT_LE(p.model.triangleCount(), kMaxModelTriangles);
}

class ModelFileTest : public test::TempDirTest {};

TEST_F(ModelFileTest, ReadsFilesAndNamesThoseItCannotOpen) {
    Model model;
    std::string error;
    EXPECT_FALSE(readModelFile(path("missing.mod"), model, error));
    EXPECT_EQ(error, "no se puede abrir " + path("missing.mod"));
    // An empty file opens without trouble and is refused by the parser, so the message differs
    // from that of a file that cannot be opened.
    ASSERT_TRUE(platform::writeFile(path("empty.mod"), "", 0));
    EXPECT_FALSE(readModelFile(path("empty.mod"), model, error));
    EXPECT_EQ(error, "el archivo no acaba en el bloque 0xffff");
    const Bytes bytes = test::toolSampleModel().build();
    ASSERT_TRUE(platform::writeFile(path("sample.mod"), bytes.data(), bytes.size()));
    ASSERT_TRUE(readModelFile(path("sample.mod"), model, error)) << error;
    EXPECT_EQ(model.triangleCount(), 4u);
}

// Damaged copies of a complete model: every read ends with a result, and what it accepts poses
// without reading outside its lists.
TEST(ModelReader, SeededFuzzFindsNoFault) {
    test::SampleModel sample = test::toolSampleModel();
    sample.withGrid = true;
    const Bytes good = sample.build();
    // The fixed seed makes a failure repeatable: the standard defines the number sequence of
    // mt19937 exactly.
    std::mt19937 random(42);
    constexpr int kCases = 3000;
    int accepted = 0;
    for (int i = 0; i < kCases; ++i) {
        Bytes b = good;
        const int flips = 1 + static_cast<int>(random() % 8);
        // The right side of an assignment is evaluated first since C++17, so the value is drawn
        // before the index and the damage does not depend on the compiler. A byte may be hit twice
        // or get its old value back.
        for (int f = 0; f < flips; ++f) b[random() % b.size()] = static_cast<std::uint8_t>(random());
        // About one copy in four is also cut, to any length from 0 to one byte less than the
        // whole.
        if (random() % 4 == 0) b.resize(random() % b.size());
        Parsed p = parse(b);
        if (!p.ok) {
            EXPECT_FALSE(p.error.empty());
            continue;
        }
        ++accepted;
        const auto posed = posedTriangles(p.model);
        // Posing may leave triangles out, such as those of meshes no joint refers to, but must not
        // add any.
        EXPECT_LE(posed.size(), p.model.triangleCount());
        for (const ModelTexture& t : p.model.textures) decodeTexture(t);
    }
    // Guards the test itself: if each damaged copy were refused, the posing and texture decoding
    // above would never run.
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace ambrel
