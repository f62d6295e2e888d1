/*
 * Exercises mm::importModel with glTF models that are built in memory, damaged or varied, written
 * to a temporary folder and imported from there. A test usually starts from one triangle, edits
 * the writer's JSON document or its binary bytes, and then checks either the imported model and
 * its notes or the exact error text. Editing the JSON directly is what lets the tests state
 * counts, offsets and graphs that a well-behaved exporter would not produce. The message language
 * is shared state, which the fixture puts back after each test. The last test calls the URI,
 * base64 and warning helpers directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "maplib/document/text_table.h"
#include "tests/support/gltf_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tools/rozodevoda/import/gltf_document.h"
#include "tools/rozodevoda/import/imp_model.h"
#include "tools/rozodevoda/import/model_import.h"

namespace {

using ambrel::test::GltfWriter;
using mm::ImpModel;
using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;
using Vec3 = std::array<float, 3>;

// These are the componentType codes of glTF accessors, the same numbers OpenGL uses for its types.
// 5124, the signed int, is not a glTF component type, so a test below can use it as an unknown
// one.
constexpr int kByte = 5120, kUnsignedByte = 5121, kUnsignedShort = 5123, kUnsignedInt = 5125, kFloat = 5126;

// The parent folders are made first because opening an ofstream does not create them, and some
// tests write into a subfolder. The stream is a temporary, so the file is flushed and closed when
// the statement ends.
void writeBytes(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies the values' memory as it stands, so T must be trivially copyable. glTF data is
// little-endian, so the result is valid buffer content only where the host is little-endian too.
template <typename T>
Bytes raw(const std::vector<T>& values) {
    Bytes bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// One triangle (0,0,0), (1,0,0), (0,1,0) on node 0.
GltfWriter triangle() {
    // There is no index list, so the corners are taken in stored order. The positions are accessor
    // 0 in buffer view 0, and the mesh is mesh 0; the tests below patch the document through those
    // numbers.
    GltfWriter w;
    w.meshNode({{"POSITION", w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3")}});
    return w;
}

// The model stores one vertex per triangle corner, so comparing this list checks the corner order,
// and with it the winding, as well as the coordinates.
std::vector<Vec3> positions(const ImpModel& m) {
    std::vector<Vec3> out;
    for (const mm::ImpVertex& v : m.verts) out.push_back(v.pos);
    return out;
}

class GltfImportTest : public ambrel::test::TempDirTest {
protected:
    // The language is global to the process and some tests end, or may stop at a failed ASSERT,
    // while Spanish is on. Without this reset the tests that run afterwards would compare English
    // texts with Spanish ones.
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        TempDirTest::TearDown();
    }

    // The file is written again on each call, so a test can import under the same name repeatedly
    // and see its latest edit.
    bool import(const std::string& name, const Bytes& file, ImpModel& model, std::string& error) {
        writeBytes(path(name), file);
        return mm::importModel(path(name), model, error);
    }
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns a model. After a failed import the caller therefore still gets a model,
    // possibly an empty one, and should check sizes before indexing.
    ImpModel imported(const std::string& name, const Bytes& file) {
        ImpModel model;
        std::string error;
        EXPECT_TRUE(import(name, file, model, error)) << error;
        return model;
    }
    ImpModel importedGlb(const GltfWriter& w) { return imported("Model.GLB", w.glb()); }
    // Expects the import to fail and hands back its message, so a test can compare the whole text
    // or only its start.
    std::string failure(const std::string& name, const Bytes& file) {
        ImpModel model;
        std::string error;
        EXPECT_FALSE(import(name, file, model, error)) << name;
        return error;
    }
};

// The figure has 17 bones and 17 * 36 corners. Each run of 36 corners is 12 triangles bound fully
// to one bone, so corner i belongs to bone i / 36; corner 40, for example, belongs to bone 1.
TEST_F(GltfImportTest, TheSkinnedFigureComesWithItsBonesHumanoidNamesAndTexture) {
    const ImpModel m = imported("figure.glb", ambrel::test::skinnedFigureGlb());
    EXPECT_EQ(m.format, "VRM 1");
    EXPECT_FALSE(m.vrm0);
    EXPECT_TRUE(m.hasSkeleton);
    ASSERT_EQ(m.bones.size(), 17u);
    EXPECT_EQ(m.bones[0].name, "hips");
    EXPECT_EQ(m.bones[0].humanoid, "hips");
    EXPECT_EQ(m.bones[0].parent, -1);
    EXPECT_EQ(m.bones[7].humanoid, "leftHand");
    EXPECT_EQ(m.bones[7].parent, 6);
    EXPECT_NEAR(m.bones[7].pos[0], 0.7f, 1e-5f);
    EXPECT_NEAR(m.bones[7].pos[1], 1.45f, 1e-5f);
    EXPECT_EQ(m.bones[13].parent, 12);
    ASSERT_EQ(m.verts.size(), 17u * 36u);
    // There is one material index per triangle, not per corner: 36 corners make 12 entries for
    // each bone.
    EXPECT_EQ(m.triMaterial, std::vector<std::int32_t>(17 * 12, 0));
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.materials[0].name, "skin");
    EXPECT_EQ(m.materials[0].texture.width, 4);
    EXPECT_EQ(m.materials[0].texture.pixels[0], 230);
    // The importer adds a material called default after the file's own, here even though each
    // triangle already uses material 0.
    EXPECT_EQ(m.materials[1].name, "default");
    // Inverse bind matrices undo the joints' placement: the corners stay where the file put them.
    for (std::size_t i = 0; i < m.verts.size(); ++i) {
        const mm::ImpVertex& v = m.verts[i];
        ASSERT_EQ(v.joints[0], static_cast<std::int32_t>(i / 36)) << i;
        ASSERT_EQ(v.weights, (std::array<float, 4>{1, 0, 0, 0})) << i;
        ASSERT_GT(v.pos[1], 0.0f);
        ASSERT_LT(v.pos[1], 1.75f);
    }
    EXPECT_EQ(m.sourceFiles, std::vector<std::string>{path("figure.glb")});
    EXPECT_TRUE(m.notes.empty()) << m.notes;
}

TEST_F(GltfImportTest, ContainerChunksAreFoundInEitherOrderAndBoundedByTheFile) {
    GltfWriter w = triangle();
    const ImpModel usual = importedGlb(w);
    // Passing true makes the writer put the binary chunk before the JSON chunk, so a reader that
    // expects JSON first would fail here.
    const ImpModel swapped = imported("s.glb", w.glb(true));
    EXPECT_EQ(usual.format, "GLB");
    EXPECT_EQ(positions(swapped), positions(usual));
    EXPECT_EQ(positions(usual), (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    // The extension plays no part: a .gltf container and a .glb of JSON text both import.
    EXPECT_EQ(imported("c.gltf", w.glb()).format, "GLB");
    const std::string text = w.gltfWithDataUri();
    EXPECT_EQ(imported("t.glb", Bytes(text.begin(), text.end())).format, "glTF");

    // Two buffers without a URI both hold the whole binary chunk.
    Json two = w.doc;
    two["buffers"] = {Json::object(), Json::object()};
    // View 0 now points at the second buffer, so the positions are found only if that buffer is
    // given the chunk as well.
    two["bufferViews"][0]["buffer"] = 1;
    const std::string twoText = two.dump();
    EXPECT_EQ(positions(imported("two.glb", ambrel::test::glbContainer(
                                                {{ambrel::test::kGlbJsonChunk, Bytes(twoText.begin(), twoText.end())},
                                                 {ambrel::test::kGlbBinChunk, w.bin}}))),
              positions(usual));
    // JSON text may start with a byte-order mark.
    Bytes marked = {0xEF, 0xBB, 0xBF};
    marked.insert(marked.end(), text.begin(), text.end());
    EXPECT_EQ(positions(imported("bom.gltf", marked)), positions(usual));

    const Bytes whole = w.glb();
    const std::string json = w.doc.dump();
    // A binary chunk that claims more than the file holds ends the walk after the JSON chunk.
    Bytes longBin = ambrel::test::glbContainer({{ambrel::test::kGlbJsonChunk, Bytes(json.begin(), json.end())}});
    // Appends a chunk header by hand, length first and then type, low byte first. The length
    // 0xFFFFFFF0 also tests the arithmetic: added to any offset of 16 or more it wraps in 32 bits
    // to a small number that would seem to lie inside the file.
    for (std::uint32_t v : {0xFFFFFFF0u, ambrel::test::kGlbBinChunk})
        for (int i = 0; i < 4; ++i) longBin.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    longBin.insert(longBin.end(), w.bin.begin(), w.bin.end());
    struct Case {
        const char* name;
        Bytes file;
        const char* start;
    };
    // A container has a 12-byte header and each chunk an 8-byte one. Twelve bytes thus hold no
    // chunk, 19 stop one byte before the first chunk header is complete, and 40 end 20 bytes into
    // the JSON. In the last case the JSON is intact, so the document loads and fails only for want
    // of position data.
    const Case cases[] = {
        {"12 bytes", Bytes(whole.begin(), whole.begin() + 12), "not a valid glTF file ("},
        {"19 bytes", Bytes(whole.begin(), whole.begin() + 19), "not a valid glTF file ("},
        {"cut in the JSON chunk", Bytes(whole.begin(), whole.begin() + 40), "not a valid glTF file ("},
        {"BIN beyond the end", longBin, "no triangles found in the file"},
    };
    for (const Case& c : cases) {
        const std::string error = failure("bad.glb", c.file);
        // rfind with position 0 can match only at the start, so this is a prefix test. The reason
        // in brackets may vary, but a text that opens a bracket must also close it.
        EXPECT_EQ(error.rfind(c.start, 0), 0u) << c.name << ": " << error;
        if (std::string(c.start).back() == '(') {
            EXPECT_EQ(error.back(), ')') << c.name;
        }
    }
    ambrel::setLanguageSpanish(1);
    EXPECT_EQ(failure("e.glb", Bytes(whole.begin(), whole.begin() + 12)).rfind("no es un glTF válido (", 0), 0u);
    // An empty file exists and can be opened, so it counts as invalid glTF; only the absent file
    // below gives the error about reading.
    EXPECT_EQ(failure("none.glb", {}).rfind("no es un glTF válido (", 0), 0u);
    ImpModel model;
    std::string error;
    EXPECT_FALSE(mm::importModel(path("absent.glb"), model, error));
    EXPECT_EQ(error, "no se puede leer el archivo");
}

TEST_F(GltfImportTest, BuffersComeFromDataUrisAndFilesInsideTheModelsFolderOnly) {
    GltfWriter w = triangle();
    const std::vector<Vec3> expected = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::string plain = w.gltfWithDataUri();
    const std::string marker = "data:application/octet-stream;base64,";
    // Only the label changes and the payload stays base64, so the reader has to decode a data URI
    // as base64 even when its header does not say so.
    plain.replace(plain.find(marker), marker.size(), "data:,");
    EXPECT_EQ(positions(imported("a.gltf", Bytes(plain.begin(), plain.end()))), expected);

    writeBytes(path("my data.bin"), w.bin);
    // The URI is percent-encoded while the file on disk has a real space. The import must decode
    // the name before opening it, and it lists the decoded path among the source files.
    const std::string external = w.gltfWithBufferFile("my%20data.bin");
    const ImpModel m = imported("b.gltf", Bytes(external.begin(), external.end()));
    EXPECT_EQ(positions(m), expected);
    EXPECT_EQ(m.sourceFiles, (std::vector<std::string>{path("b.gltf"), path("my data.bin")}));

    // A name that leaves the folder is refused even though the file exists: a downloaded model
    // would otherwise copy any file of the user's into the project.
    writeBytes(path("outside.bin"), w.bin);
    writeBytes(path("inner/keep.txt"), {});
    const std::string absolute = std::filesystem::path(path("outside.bin")).generic_string();
    // The second and third URIs are the same path, once with the slash escaped, so the folder
    // check has to work on the decoded name. A refusal reads just like a missing file, and the
    // message quotes the URI as the document wrote it.
    for (const std::string& uri : {std::string("missing%20data.bin"), std::string("../outside.bin"),
                                   std::string("..%2Foutside.bin"), absolute}) {
        const std::string doc = w.gltfWithBufferFile(uri);
        EXPECT_EQ(failure("inner/c.gltf", Bytes(doc.begin(), doc.end())), "missing buffer file: " + uri);
    }
    ambrel::setLanguageSpanish(1);
    const std::string missing = w.gltfWithBufferFile("gone.bin");
    EXPECT_EQ(failure("e.gltf", Bytes(missing.begin(), missing.end())), "falta el archivo de datos: gone.bin");
    ambrel::setLanguageSpanish(0);
    // In JSON text without buffers the accessors fail, and the failure says why.
    std::string noUri = w.doc.dump();
    EXPECT_EQ(failure("d.gltf", Bytes(noUri.begin(), noUri.end())),
              "no triangles found in the file (mesh 0, primitive 0, POSITION: accessor 0: its buffer does not exist)");
}

TEST_F(GltfImportTest, AccessorsReadStridesNormalisedIntegersAndStopAtTheBuffersEnd) {
    struct Case {
        const char* name;
        Bytes data;
        int componentType;
        bool normalized;
        int stride;
        Vec3 first;
    };
    const std::vector<float> interleaved = {1, 2, 3, 9, 9, 9, 4, 0, 0, 9, 9, 9, 0, 5, 0, 9, 9, 9};
    // Signed bytes normalise by 127 and clamp: -128 / 127 is about -1.008 and becomes -1, while
    // 127 gives 1. Unsigned shorts divide by 65535. Unsigned ints are not scaled even with the
    // flag set, and 16777217, which is 2^24 + 1, has no exact float and rounds to 16777216.
    const Case cases[] = {
        {"stride with gaps", raw(interleaved), kFloat, false, 24, {1, 2, 3}},
        {"signed bytes normalised", {0x80, 127, 0, 0, 0, 0, 0, 0, 0}, kByte, true, 0, {-1, 1, 0}},
        {"signed bytes", {0x80, 127, 0, 0, 0, 0, 0, 0, 0}, kByte, false, 0, {-128, 127, 0}},
        {"unsigned shorts normalised",
         raw(std::vector<std::uint16_t>{65535, 0, 0, 0, 0, 0, 0, 0, 0}),
         kUnsignedShort,
         true,
         0,
         {1, 0, 0}},
        {"unsigned ints",
         raw(std::vector<std::uint32_t>{16777217, 0, 0, 0, 0, 0, 0, 0, 0}),
         kUnsignedInt,
         true,
         0,
         {16777216, 0, 0}},
    };
    for (const Case& c : cases) {
        GltfWriter w;
        w.meshNode({{"POSITION", w.accessor(w.view(c.data, c.stride), c.componentType, 3, "VEC3", c.normalized)}});
        const ImpModel m = importedGlb(w);
        ASSERT_EQ(m.verts.size(), 3u) << c.name;
        EXPECT_EQ(m.verts[0].pos, c.first) << c.name;
    }
    // The view bounds the accessor: the last value ending one byte past the view fails, even with
    // the byte in the buffer; a view that covers it succeeds, and one longer than its buffer fails.
    struct Edge {
        const char* name;
        int viewLength;
        bool spare;
        bool reads;
    };
    // Three VEC3 floats need 3 * 12 = 36 bytes and the data has been cut to 35. The outcome
    // depends on two limits, the view's length and the buffer's, and only the row where both reach
    // 36 can be read.
    const Edge edges[] = {
        {"short of the buffer", 35, false, false},
        {"the byte outside the view", 35, true, false},
        {"the view covers it", 36, true, true},
        {"the view longer than its buffer", 36, false, false},
    };
    for (const Edge& e : edges) {
        GltfWriter w;
        Bytes data = raw(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
        data.pop_back();
        w.view(data);
        w.doc["bufferViews"][0]["byteLength"] = e.viewLength;
        // The byte removed was the last one of a float 0, so adding a zero restores the original
        // data exactly.
        if (e.spare) w.bin.push_back(0);
        w.meshNode({{"POSITION", w.accessor(0, kFloat, 3, "VEC3")}});
        // A data URI holds the bytes exactly; a container would pad its binary chunk.
        const std::string text = w.gltfWithDataUri();
        ImpModel m;
        std::string error;
        EXPECT_EQ(import("edge.gltf", Bytes(text.begin(), text.end()), m, error), e.reads) << e.name << ": " << error;
    }
    // A 3x3 matrix type cannot be read; a view-less accessor is zeros (one degenerate triangle).
    GltfWriter zeros;
    zeros.doc["accessors"] = {{{"count", 3}, {"type", "VEC3"}}};
    zeros.meshNode({{"POSITION", 0}});
    EXPECT_EQ(positions(importedGlb(zeros)), std::vector<Vec3>(3, Vec3{0, 0, 0}));
    zeros.doc["accessors"][0]["type"] = "MAT3";
    EXPECT_EQ(failure("mat3.glb", zeros.glb()),
              "no triangles found in the file (mesh 0, primitive 0, POSITION: "
              "accessor 0: its \"type\" is not one the reader knows)");
}

TEST_F(GltfImportTest, CountsOffsetsAndIndicesFromTheFileNeverReachPastItsBytes) {
    struct Case {
        const char* name;
        Json accessor;
    };
    // Each accessor replaces accessor 0 whole. Two billion MAT4 zeros would take 2000000000 * 64
    // bytes, or 128 GB, so the count must be refused before memory is reserved. The huge offset
    // rounds to 2^64 as a double, one past the largest unsigned 64-bit value, so it has to be
    // checked before it is converted to an integer.
    const Case cases[] = {
        {"a view-less count beyond the file's bytes", {{"count", 2000000000}, {"type", "MAT4"}}},
        {"a count beyond the buffer", {{"bufferView", 0}, {"count", 4000000000u}, {"type", "VEC3"}}},
        {"a huge offset", {{"bufferView", 0}, {"count", 3}, {"type", "VEC3"}, {"byteOffset", 18446744073709551000.0}}},
        {"a negative view", {{"bufferView", -1}, {"count", 3}, {"type", "VEC3"}}},
        {"a view beyond the list", {{"bufferView", 7}, {"count", 3}, {"type", "VEC3"}}},
        {"an unknown component type", {{"bufferView", 0}, {"count", 3}, {"type", "VEC3"}, {"componentType", 5124}}},
    };
    for (const Case& c : cases) {
        GltfWriter w = triangle();
        w.doc["accessors"][0] = c.accessor;
        EXPECT_EQ(failure("bad.glb", w.glb())
                      .rfind("no triangles found in the file (mesh 0, primitive 0, POSITION: "
                             "accessor 0: its ",
                             0),
                  0u)
            << c.name;
    }
    // A triangle naming a position beyond the list is dropped whole; the others stay.
    GltfWriter w;
    const int corners = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    // The nine indices make three triangles and only the middle one names corner 99, so two
    // remain.
    w.meshNode({{"POSITION", corners}}, w.indices({0, 1, 2, 0, 1, 99, 2, 1, 0}));
    EXPECT_EQ(importedGlb(w).triangleCount(), 2u);
    // Indices of any component type travel as floats: fractions truncate, huge ones name nothing.
    GltfWriter f;
    const int at = f.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    // Truncation goes towards zero: 1.5 and 2.9 become 1 and 2, and -0.5 becomes 0 and is still a
    // valid index. The triangle with 1e30 is dropped, which leaves two of the three.
    f.meshNode({{"POSITION", at}}, f.floats({0, 1.5f, 2.9f, 1e30f, 1, 2, -0.5f, 1, 2}, "SCALAR"));
    EXPECT_EQ(positions(importedGlb(f)),
              (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    // Indices that run past their view leave the primitive out, saying so: read as no index list
    // they would join the wrong corners.
    w.doc["accessors"][1]["count"] = 100;
    EXPECT_EQ(failure("cut.glb", w.glb()),
              "no triangles found in the file (mesh 0, primitive 0, indices: accessor 1: "
              "its \"count\" 100 runs past the end of its view: left out)");
    // A member of the wrong JSON type is a document error that names the file and the member.
    w.doc["accessors"][0]["count"] = "three";
    EXPECT_EQ(failure("type.glb", w.glb()), "not a valid glTF file (type.glb: \"count\" must be a number)");
}

TEST_F(GltfImportTest, NodesPlaceTheirMeshesAndMirroredOnesKeepTheirFacesOutward) {
    GltfWriter w = triangle();
    // This reference points into the nodes array. The push_back further down may move the array's
    // elements, so from there on the code reaches the node through w.doc again.
    Json& node = w.doc["nodes"][0];
    node["translation"] = {5, 0, 0};
    // glTF matrices are stored by columns, so the last four numbers hold the translation and move
    // the mesh to y 7.
    node["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 7, 0, 1};  // wins over the translation
    EXPECT_EQ(positions(importedGlb(w))[0], (Vec3{0, 7, 0}));
    node["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};  // 12 values: ignored
    EXPECT_EQ(positions(importedGlb(w))[0], (Vec3{5, 0, 0}));
    node.erase("matrix");
    // The quaternion is x, y, z, w with squared length 2. Put into the usual matrix formula
    // unscaled, it sends (0, 1, 0) to (0, 1 - 2, 2), and the translation makes that (5, -1, 2). A
    // normalised one would give (5, 0, 1).
    node["rotation"] = {1, 0, 0, 1};  // used as stored, not normalised
    EXPECT_EQ(positions(importedGlb(w))[2], (Vec3{5, -1, 2}));
    node.erase("rotation");
    node["scale"] = {-1, 1, 1};
    const ImpModel mirrored = importedGlb(w);
    // A negative scale turns the winding round, so the last two corners are swapped: (4, 0, 0) now
    // comes after (5, 1, 0). Without the swap the normal computed from the corners would be (0, 0,
    // -1).
    EXPECT_EQ(positions(mirrored), (std::vector<Vec3>{{5, 0, 0}, {5, 1, 0}, {4, 0, 0}}));
    EXPECT_EQ(mirrored.verts[0].normal, (Vec3{0, 0, 1}));
    // A parent group carries its child; a cycle of parents ends.
    w.doc["nodes"].push_back({{"children", {0}}, {"translation", {0, 0, 3}}});
    EXPECT_EQ(positions(importedGlb(w))[0], (Vec3{5, 0, 3}));
    // Parents that lead back round: the walks end, and with no root nothing is imported.
    w.doc["nodes"][0]["children"] = {1};
    EXPECT_EQ(failure("cycle.glb", w.glb()), "no triangles found in the file");
}

TEST_F(GltfImportTest, TheChosenSceneDecidesWhichMeshesComeIn) {
    GltfWriter w = triangle();
    // Both nodes show the same triangle, so the triangle count tells how many nodes were taken and
    // z 4 marks the second one.
    const int second = w.meshNode(w.doc["meshes"][0]["primitives"][0]["attributes"]);
    w.doc["nodes"][static_cast<std::size_t>(second)]["translation"] = {0, 0, 4};
    struct Case {
        Json scene;
        std::size_t triangles;
    };
    // A scene list without a "scene" member uses the first scene, as the third case shows. An
    // index outside the list, 3 or -1, counts as no choice: both root nodes come in, although the
    // only scene lists just node 1.
    const Case cases[] = {
        {Json(), 2},  // no scenes: every root
        {Json::parse(R"({"scenes": [{"nodes": [1]}], "scene": 0})"), 1},
        {Json::parse(R"({"scenes": [{"nodes": [1, 1]}]})"), 2},  // listed twice, imported twice
        {Json::parse(R"({"scenes": [{"nodes": [1]}], "scene": 3})"), 2},
        {Json::parse(R"({"scenes": [{"nodes": [1]}], "scene": -1})"), 2},
    };
    for (const Case& c : cases) {
        GltfWriter chosen = w;
        // update replaces or adds top-level members only, so the nodes and meshes of the copy stay
        // as they were.
        if (!c.scene.is_null()) chosen.doc.update(c.scene);
        const ImpModel m = importedGlb(chosen);
        EXPECT_EQ(m.triangleCount(), c.triangles) << c.scene.dump();
        if (c.triangles == 1) {
            EXPECT_EQ(m.verts[0].pos[2], 4.0f);
        }
    }
}

TEST_F(GltfImportTest, StripsFansAndOtherModes) {
    GltfWriter w;  // positions 0 to 4 at x 0 to 4
    w.meshNode({{"POSITION", w.floats({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}, "VEC3")}});
    // Each position's x is its own index, so the x values read as corner numbers. Plain triangles
    // drop the two leftover corners 3 and 4. In the strip the second triangle is (1, 2, 3) with
    // its first two corners swapped to (2, 1, 3), which keeps all faces turned the same way. The
    // fan shares corner 0.
    const std::vector<std::pair<int, std::vector<float>>> cases = {
        {4, {0, 1, 2}},
        {5, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {6, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
    };
    for (const auto& [mode, corners] : cases) {
        w.doc["meshes"][0]["primitives"][0]["mode"] = mode;
        const ImpModel m = importedGlb(w);
        std::vector<float> xs;
        for (const mm::ImpVertex& v : m.verts) xs.push_back(v.pos[0]);
        EXPECT_EQ(xs, corners) << "mode " << mode;
    }
    // Mode 1 is lines. Such a primitive is left out without a note, so the only sign is the
    // general error when nothing else was imported.
    w.doc["meshes"][0]["primitives"][0]["mode"] = 1;
    ImpModel m;
    std::string error;
    EXPECT_FALSE(import("lines.glb", w.glb(), m, error));
    EXPECT_EQ(error, "no triangles found in the file");
    EXPECT_TRUE(m.notes.empty());
}

TEST_F(GltfImportTest, SkinWeightsTakeTheirBonesSlotsInOrderAndJointsLendTheirBoneToRigidMeshes) {
    GltfWriter w = triangle();
    // The new nodes are 1 to 10 and node k stands at y k - 1, because node 0 already holds the
    // triangle.
    for (int i = 0; i < 10; ++i) w.doc["nodes"].push_back({{"translation", {0, i, 0}}});
    w.doc["nodes"][1]["children"] = {2};  // node 2 is a plain group below joint 1...
    w.doc["nodes"][2]["children"] = {3};  // ...above joint 3
    w.doc["nodes"][6]["children"] = {0};  // the rigid triangle hangs below joint 6
    Json skinJoints = Json::array();
    // Node 2 is left out of the joints, so bone numbers and node numbers drift apart: node 1 is
    // bone 0, node 3 is bone 1 and node 6 is bone 4. A joint without a name is called "bone" plus
    // its node number.
    for (int j : {1, 3, 4, 5, 6, 7, 8, 9, 10}) skinJoints.push_back(j);
    w.doc["skins"] = {{{"joints", skinJoints}}};
    const ImpModel rigid = importedGlb(w);
    ASSERT_EQ(rigid.bones.size(), 9u);
    EXPECT_EQ(rigid.bones[1].name, "bone3");
    EXPECT_EQ(rigid.bones[1].parent, 0);  // through the group
    for (const mm::ImpVertex& v : rigid.verts) {
        EXPECT_EQ(v.joints[0], 4);
        EXPECT_EQ(v.weights[0], 1.0f);
    }
    EXPECT_EQ(rigid.verts[0].pos, (Vec3{0, 5, 0}));  // joint 6 stands at y 5

    // Weights (0.5, 0, 0.3, 0.2) on skin joints mapped to bones 4, 9, 2, 6 fill the slots in order.
    GltfWriter s = triangle();
    for (int i = 0; i < 10; ++i) s.doc["nodes"].push_back({{"name", "j" + std::to_string(i)}});
    Json all = Json::array();
    for (int j = 1; j <= 10; ++j) all.push_back(j);
    // The first skin makes node n bone n - 1. The second skin is the one the mesh uses, and its
    // joints 5, 10, 3 and 7 are therefore bones 4, 9, 2 and 6. JOINTS_0 indexes this second list,
    // not the bones. The zero weight on bone 9 takes no slot, so the later ones move up.
    s.doc["skins"] = {{{"joints", all}}, {{"joints", {5, 10, 3, 7}}}};
    s.doc["nodes"][0]["skin"] = 1;
    s.doc["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] = s.accessor(
        s.view(raw(std::vector<std::uint8_t>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3})), kUnsignedByte, 3, "VEC4");
    s.doc["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"] =
        s.floats({0.5f, 0, 0.3f, 0.2f, 0.5f, 0, 0.3f, 0.2f, 0.5f, 0, 0.3f, 0.2f}, "VEC4");
    const ImpModel skinned = importedGlb(s);
    ASSERT_EQ(skinned.verts.size(), 3u);
    EXPECT_EQ(skinned.verts[0].joints, (std::array<std::int32_t, 4>{4, 2, 6, 0}));
    EXPECT_EQ(skinned.verts[0].weights, (std::array<float, 4>{0.5f, 0.3f, 0.2f, 0}));
    EXPECT_EQ(skinned.verts[1].pos, (Vec3{1, 0, 0}));  // identity inverse binds, joints at the origin
    // A corner whose weights are all 0 stands where its node puts it, bound to no bone.
    s.doc["nodes"][0]["translation"] = {0, 2, 0};
    // The last accessor holds the weights, and 48 zero bytes are three corners of four floats
    // each.
    s.doc["accessors"].back()["bufferView"] = s.view(Bytes(48, 0));
    const ImpModel unweighted = importedGlb(s);
    EXPECT_EQ(unweighted.verts[1].pos, (Vec3{1, 2, 0}));
    EXPECT_EQ(unweighted.verts[1].weights, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(unweighted.verts[1].joints, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

TEST_F(GltfImportTest, VrmHumanoidNamesFollowTheExtensionsVersion) {
    GltfWriter w = triangle();
    for (int i = 0; i < 3; ++i) w.doc["nodes"].push_back({{"name", "n" + std::to_string(i + 1)}});
    // Bones follow the order of the skin's joints, so bone 0 is node 3 and bone 1 is node 2.
    w.doc["skins"] = {{{"joints", {3, 2}}}};
    struct Case {
        const char* file;
        const char* extensions;
        const char* format;
        bool vrm0;
        std::array<const char*, 2> humanoid;  // of the bones of nodes 3 and 2
    };
    // Version 0 lists the human bones in an array with the name inside each entry, and version 1
    // uses an object keyed by name. The array's second entry has no name and refers to node 1,
    // which is no joint, so it must change nothing.
    const Case cases[] = {
        {"m.vrm",
         R"({"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 3}, {"node": 1}]}}})",
         "VRM 0",
         true,
         {"hips", ""}},
        {"m.Vrm",
         R"({"VRMC_vrm": {"humanoid": {"humanBones": {"hips": {"node": 3}, "spine": {"node": 2}}}}})",
         "VRM 1",
         false,
         {"hips", "spine"}},
    };
    for (const Case& c : cases) {
        w.doc["extensions"] = Json::parse(c.extensions);
        const ImpModel m = imported(c.file, w.glb());
        EXPECT_EQ(m.format, c.format);
        EXPECT_EQ(m.vrm0, c.vrm0) << c.format;
        ASSERT_EQ(m.bones.size(), 2u);
        EXPECT_EQ(m.bones[0].humanoid, c.humanoid[0]) << c.format;
        EXPECT_EQ(m.bones[1].humanoid, c.humanoid[1]) << c.format;
    }
    w.doc.erase("extensions");
    // The format comes from the extension in the document. A .vrm suffix alone, in any case, still
    // gives a plain GLB.
    EXPECT_EQ(imported("plain.VRM", w.glb()).format, "GLB");
}

TEST_F(GltfImportTest, MaterialsTakeTheirFactorsModesAndTextures) {
    GltfWriter w = triangle();
    const Bytes red = ambrel::test::pngImage(1, 1, {255, 0, 0, 255});
    // The image is twice as wide as the 2048 pixels it comes in with; the height is halved along
    // with the width, so 4096 x 1024 becomes 2048 x 512.
    const Bytes wide = ambrel::test::pngImage(4096, 1024, Bytes(4096u * 1024u * 4u, 100));
    w.doc["images"] = {{{"uri", "shared%20file.png"}},
                       {{"uri", "data:image/png;base64," + ambrel::test::base64Text(red)}},
                       {{"bufferView", w.view(wide)}},
                       {{"bufferView", w.view({1, 2, 3})}}};
    // Textures 0 to 3 use the image of the same number, which makes them missing, good, oversized
    // and unreadable in turn. Texture 4 names an image that does not exist, and texture 5 has no
    // source, only extension formats.
    w.doc["textures"] = Json::parse(R"([{"source": 0}, {"source": 1}, {"source": 2}, {"source": 3}, {"source": 9},
        {"extensions": {"MSFT_texture_dds": {}, "KHR_texture_basisu": {}}}])");
    // The first material has only the specular-gloss extension, so its values come from there. The
    // second has both descriptions, and the metallic-roughness one wins even where it is
    // incomplete. Its alphaMode "blend" is in lower case and does not count as BLEND, so the
    // material stays opaque.
    w.doc["materials"] = Json::parse(R"([
        {"name": "gloss", "alphaMode": "MASK", "extensions": {"KHR_materials_pbrSpecularGlossiness":
            {"diffuseFactor": [0.1, 0.2, 0.3, 0.4], "diffuseTexture": {"index": 1, "texCoord": 1}}}},
        {"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0], "baseColorTexture": {"index": 0}},
         "extensions": {"KHR_materials_pbrSpecularGlossiness":
            {"diffuseFactor": [0.1, 0.2, 0.3, 0.4], "diffuseTexture": {"index": 1}}},
         "alphaMode": "blend", "doubleSided": true},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}, "alphaMode": "BLEND", "alphaCutoff": 0.25},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 2}}},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 3}}},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 4}}},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 5}}}])");
    // The gloss material reads its coordinates from the second set.
    w.doc["meshes"][0]["primitives"][0]["material"] = 0;
    w.doc["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_1"] = w.floats({0.5f, 0.25f, 0, 0, 0, 0}, "VEC2");
    const ImpModel m = importedGlb(w);
    // Seven materials come from the file and the default one is the eighth.
    ASSERT_EQ(m.materials.size(), 8u);
    const mm::ImpMaterial& gloss = m.materials[0];
    EXPECT_EQ(gloss.baseColor, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(gloss.texture.pixels, (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(gloss.alphaMode, mm::kAlphaMask);
    EXPECT_EQ(gloss.alphaCutoff, 0.5f);
    EXPECT_EQ(m.verts[0].uv, (std::array<float, 2>{0.5f, 0.25f}));
    const mm::ImpMaterial& both = m.materials[1];
    EXPECT_EQ(both.name, "material1");
    EXPECT_EQ(both.baseColor, (std::array<float, 4>{1, 1, 1, 1}));  // three numbers: no fallback
    EXPECT_TRUE(both.texture.empty());                              // its own (missing) texture wins
    EXPECT_EQ(both.alphaMode, mm::kAlphaOpaque);
    EXPECT_TRUE(both.doubleSided);
    EXPECT_EQ(m.materials[2].alphaMode, mm::kAlphaBlend);
    EXPECT_EQ(m.materials[2].alphaCutoff, 0.25f);
    EXPECT_EQ(m.materials[3].texture.width, 2048);
    EXPECT_EQ(m.materials[3].texture.height, 512);
    EXPECT_TRUE(m.materials[4].texture.empty());
    EXPECT_EQ(m.materials[7].name, "default");
    // The shared file is wanted by two materials but noted once. The number in #3 is the image's
    // index. The two extension names arrive in alphabetical order because nlohmann::json keeps
    // object members sorted by key. The texture with the image index 9 leaves its material bare
    // without a note.
    EXPECT_EQ(m.notes,
              "missing texture: shared%20file.png\n"
              "unreadable texture (only PNG, JPG, TGA, BMP): #3\n"
              "unsupported texture format (KHR_texture_basisu): convert textures to PNG\n"
              "unsupported texture format (MSFT_texture_dds): convert textures to PNG\n");
    // Once the shared file is there both materials get it, and it joins the source files.
    writeBytes(path("shared file.png"), red);
    const ImpModel found = importedGlb(w);
    EXPECT_EQ(found.materials[1].texture.pixels, (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(found.materials[2].texture.pixels, (Bytes{255, 0, 0, 255}));
    // Two materials use the shared file, yet it is listed only once.
    EXPECT_EQ(found.sourceFiles, (std::vector<std::string>{path("Model.GLB"), path("shared file.png")}));
}

TEST_F(GltfImportTest, AHierarchyOfAnyDepthImportsAndCyclesEnd) {
    GltfWriter w = triangle();
    // Deep enough that a walk recursing per level would overflow the worker's stack.
    constexpr int kDepth = 100000;
    Json& nodes = w.doc["nodes"];
    nodes[0]["translation"] = {0, 0, 1};
    // Node i holds node i - 1, so node kDepth is the top and node 0, with the mesh, is the bottom.
    // The depth lies in the child numbers and not in nested JSON, so the parser is not strained.
    // The z values 5 and 1 at the two ends add up to 6 only if the whole chain is walked.
    for (int i = 1; i <= kDepth; ++i) nodes.push_back({{"children", {i - 1}}});
    nodes[kDepth]["translation"] = {0, 0, 5};
    w.doc["scenes"] = {{{"nodes", {kDepth}}}};
    const ImpModel deep = importedGlb(w);
    ASSERT_EQ(deep.triangleCount(), 1u);
    EXPECT_EQ(deep.verts[0].pos[2], 6.0f);
    // Children that lead back round: the walks end and the mesh is imported.
    GltfWriter c = triangle();
    c.doc["nodes"].push_back({{"children", {0}}});
    c.doc["nodes"][0]["children"] = {1};
    // Both nodes are joints as well as parents of each other, so the search for a bone's parent
    // meets the same loop as the walk over the scene.
    c.doc["skins"] = {{{"joints", {0, 1}}}};
    c.doc["scenes"] = {{{"nodes", {1}}}};
    const ImpModel cyclic = importedGlb(c);
    EXPECT_GE(cyclic.triangleCount(), 1u);
    EXPECT_EQ(cyclic.bones.size(), 2u);
}

TEST_F(GltfImportTest, ScenesReachingMeshesByManyPathsAreRefusedBeforeTheirCornersAreBaked) {
    // Node i lists node i + 1 twice, so the last of 21 nodes is reached 2^20 times: a 3 KB file
    // that would bake millions of triangles. 30 levels run out of visits first.
    for (const int depth : {20, 30}) {
        GltfWriter w = triangle();
        Json& nodes = w.doc["nodes"];
        nodes = Json::array();
        for (int i = 0; i <= depth; ++i) {
            // Each node carries the mesh, not only the last. A depth of 20 therefore means 2^21 -
            // 1 visits with a triangle each, and a depth of 30 means 2^31 - 1. Both must give the
            // same message, whichever limit is reached first.
            nodes.push_back({{"mesh", 0}});
            if (i < depth) nodes[static_cast<std::size_t>(i)]["children"] = {i + 1, i + 1};
        }
        w.doc["scenes"] = {{{"nodes", {0}}}};
        EXPECT_EQ(failure("graph.glb", w.glb()), "the scene has too many nodes or faces to import") << depth;
    }
}

TEST_F(GltfImportTest, SmallFilesThatWouldBakePastHalfAGigabyteAreRefused) {
    // A 3 KB graph whose one-triangle leaf is reached 2^20 times (about a million triangles, as the
    // map maker's COLLADA reader also refuses), and a 9 MB index list of one triangle more than an
    // import may bake, two bytes a corner.
    GltfWriter graph = triangle();
    Json& nodes = graph.doc["nodes"];
    // Node i + 1 lists node i twice, so the number of paths doubles at each level up to node 20,
    // while the file grows by one short entry.
    for (int i = 0; i < 20; ++i) nodes.push_back({{"children", {i, i}}});
    graph.doc["scenes"] = {{{"nodes", {20}}}};
    GltfWriter dense;
    // Each index is 0, so the triangles have no area but still count towards the limit. One
    // triangle costs the file six bytes, while the import would store three whole vertices for it.
    const std::vector<std::uint16_t> corners(3 * (mm::kMaxImportTriangles + 1), 0);
    dense.meshNode({{"POSITION", dense.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3")}}, dense.indices(corners));
    for (const GltfWriter* w : {&graph, &dense}) {
        const Bytes file = w->glb();
        // Keeps both files under 10 MiB, which shows that a limit on file size alone would not
        // stop them.
        EXPECT_LT(file.size(), std::size_t{10} << 20);
        EXPECT_EQ(failure("big.glb", file), "the scene has too many nodes or faces to import") << file.size();
    }
}

TEST_F(GltfImportTest, BrokenFilesAreRefusedOrKeptWithANoteThatSaysWhatIsWrong) {
    struct Case {
        const char* name;
        std::function<void(GltfWriter&)> damage;
        bool imports;
        std::string said;  // in the error, or in the notes of an import that succeeds
    };
    // Each row damages a fresh triangle in one way. The strides 1 and 3 are smaller than the 12
    // bytes of a VEC3 of floats. The extra view in the first row puts nines behind the positions:
    // the buffer has enough bytes, and only the view's cut length of 24, room for two corners,
    // shows that the third is out of reach.
    const Case cases[] = {
        {"an accessor reaching into the next view",
         [](GltfWriter& w) {
             w.view(raw(std::vector<float>{9, 9, 9}));
             w.doc["bufferViews"][0]["byteLength"] = 24;
         },
         false, "POSITION: accessor 0: its \"count\" 3 runs past the end of its view"},
        {"a stride of 1", [](GltfWriter& w) { w.doc["bufferViews"][0]["byteStride"] = 1; }, false,
         "accessor 0: its view's \"byteStride\" 1, does not fit its elements"},
        {"a stride of 3", [](GltfWriter& w) { w.doc["bufferViews"][0]["byteStride"] = 3; }, false,
         "\"byteStride\" 3, does not fit"},
        {"indices naming no accessor", [](GltfWriter& w) { w.doc["meshes"][0]["primitives"][0]["indices"] = 5; }, false,
         "mesh 0, primitive 0, indices: accessor 5: there is no such accessor: left out"},
        {"a component type given as text", [](GltfWriter& w) { w.doc["accessors"][0]["componentType"] = "5126"; },
         false, "not a valid glTF file (model.glb: \"componentType\" must be a number)"},
        {"glTF 1.0", [](GltfWriter& w) { w.doc["asset"]["version"] = "1.0"; }, false,
         "glTF 1.0 files are not read: export the model as glTF 2.0"},
        {"an extension the reader lacks", [](GltfWriter& w) { w.doc["extensionsRequired"] = {"EXT_unknown"}; }, true,
         "the file requires the extension EXT_unknown, which is not read: the model may look wrong\n"},
        {"a sparse accessor",
         [](GltfWriter& w) {
             w.doc["accessors"][0]["sparse"] = {{"count", 1}};
         },
         true, "1 accessors hold sparse values, which are not read: those values keep their base\n"},
    };
    for (const Case& c : cases) {
        GltfWriter w = triangle();
        c.damage(w);
        ImpModel m;
        std::string error;
        const bool imports = import("model.glb", w.glb(), m, error);
        EXPECT_EQ(imports, c.imports) << c.name << ": " << error;
        // When the outcome is not the expected one, the text would be looked for in the wrong
        // string, so the row ends with the first failure.
        if (imports != c.imports) continue;
        EXPECT_NE((c.imports ? m.notes : error).find(c.said), std::string::npos)
            << c.name << ": " << (c.imports ? m.notes : error);
    }
    // The container's header: another version, or a total length the file does not have.
    Bytes other = triangle().glb();
    // Byte 4 is the low byte of the container's version, after the four-byte magic. A wrong
    // version is noted but does not stop the import.
    other[4] = 1;
    EXPECT_EQ(imported("v1.glb", other).notes, "the GLB container says version 1; it was read as version 2\n");
    Bytes longer = triangle().glb();
    longer.insert(longer.end(), 4, 0);
    // The four zeros lie after the end that the header states, so the claimed length is the size
    // of the file minus 4.
    EXPECT_EQ(imported("long.glb", longer)
                  .notes.rfind("the GLB container claims " + std::to_string(longer.size() - 4) +
                                   " bytes but the file holds " + std::to_string(longer.size()),
                               0),
              0u);
    // A truncated document names the file and shows no kilobytes of what the parser read.
    GltfWriter big = triangle();
    // 3000 bytes become 4000 base64 characters in a single JSON string. The parser's own error
    // quotes the token it was reading, so half a file could put a very long text into the message;
    // the limit of 240 characters guards against that.
    big.bin.resize(3000, 7);
    const std::string text = big.gltfWithDataUri();
    const std::string cut =
        failure("cut.gltf", Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.size() / 2)));
    EXPECT_EQ(cut.rfind("not a valid glTF file (cut.gltf: ", 0), 0u) << cut;
    EXPECT_LT(cut.size(), 240u) << cut;
}

TEST_F(GltfImportTest, MissingMeshesAndDracoAreReported) {
    GltfWriter w;
    w.doc["nodes"] = {Json::object()};
    EXPECT_EQ(failure("n.glb", w.glb()), "the file has no meshes");
    ambrel::setLanguageSpanish(1);
    EXPECT_EQ(failure("n.glb", w.glb()), "el archivo no tiene mallas");
    ambrel::setLanguageSpanish(0);
    // With empty lists for nodes and meshes the general message about triangles appears instead of
    // the one about having no meshes.
    w.doc["nodes"] = Json::array();
    w.doc["meshes"] = Json::array();
    EXPECT_EQ(failure("n.glb", w.glb()), "no triangles found in the file");
    // A compressed mesh's accessors have no view: zeros, degenerate triangles and the warning.
    GltfWriter d;
    d.doc["accessors"] = {{{"count", 3}, {"type", "VEC3"}, {"componentType", kFloat}}};
    d.meshNode({{"POSITION", 0}});
    d.doc["extensionsUsed"] = {"KHR_draco_mesh_compression"};
    const ImpModel m = importedGlb(d);
    EXPECT_EQ(m.notes, "Draco-compressed meshes are not supported: export without compression\n");
    // The triangle with three equal corners is kept, so this import succeeds and the Draco warning
    // appears in the notes rather than in the error.
    EXPECT_EQ(m.triangleCount(), 1u);
    // A compressed mesh lists more indices than its small file holds bytes: those zeros are refused,
    // and the error names the compression, the reason nothing came in.
    d.doc["accessors"].push_back({{"count", 30000}, {"type", "SCALAR"}, {"componentType", kUnsignedShort}});
    d.doc["meshes"][0]["primitives"][0]["indices"] = 1;
    EXPECT_EQ(failure("d.glb", d.glb()),
              "no triangles found in the file (Draco-compressed meshes are not supported: export without compression)");
}

TEST(GltfDecodeTest, UriEscapesAndBase64ReadLooselyAndWarningsStandOnce) {
    // An escape takes the hex digits it can read from its two characters: %41 is A, %4g gives the
    // byte 4 and %g4 gives 0. With fewer than two characters left the percent sign stays, and a
    // plus is not a space. The zero is appended separately because building a string from a
    // literal stops at the first zero byte.
    const std::pair<const char*, std::string> percents[] = {
        {"my%20file.bin", "my file.bin"},
        {"%41%4g%g4", std::string("A\x04") + '\0'},
        {"a+b%2", "a+b%2"},
        {"%", "%"},
    };
    for (const auto& [text, decoded] : percents) EXPECT_EQ(mm::gltf::decodePercent(text), decoded) << text;
    // 62 and 63 may be written as + and / or in the URL alphabet as - and _, and padding may be
    // absent. Blanks and line breaks are skipped, so the last text reads as SGkh.
    EXPECT_EQ(mm::gltf::decodeBase64("+/8="), (Bytes{0xFB, 0xFF}));
    EXPECT_EQ(mm::gltf::decodeBase64("-_8"), (Bytes{0xFB, 0xFF}));
    EXPECT_EQ(mm::gltf::decodeBase64("SG k\nh"), (Bytes{'H', 'i', '!'}));
    mm::gltf::Context context;
    // A warning is dropped when its text already occurs in the collected warnings, even as part of
    // a longer line: "texture: a" is found inside "missing texture: a.png" and so adds nothing.
    for (const char* line : {"missing texture: a.png", "missing texture: a.png", "texture: a", "other"})
        context.warn(line);
    EXPECT_EQ(context.warnings, "missing texture: a.png\nother\n");
}

}  // namespace
