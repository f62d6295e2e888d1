// The mesh model builder: the files it writes read back with the map library's model reader,
// chunk framing, face normals, index repair, limits, texture sizes and RGB5A3 texels.
#include "maplib/modelbuild/mesh_model_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "maplib/gameformats/model.h"
#include "maplib/gameformats/model_reader.h"

namespace ambrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a big-endian value. The casts come before the shifts so that a high byte of 0x80 or more
// does not shift into the sign bit of an int. There is no bounds check: the caller keeps at + 3
// inside the buffer.
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The smallest input the builder accepts here. Normal, UV and material indices keep their
// defaults, so the builder has to supply the normal and the UV itself. With A = (0, 0, 0), B = (1,
// 0, 0) and C = (0, 0, 1), (C - A) x (B - A) is (0, 1, 0).
MeshModInput oneTriangle() {
    MeshModInput in;
    in.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    MeshModTriangle t;
    t.pos[0] = 0;
    t.pos[1] = 1;
    t.pos[2] = 2;
    in.triangles = {t};
    return in;
}

// Colour bytes are all 100; the loop then starts at byte 3 and steps by 4 to overwrite just the
// alpha of each texel.
RgbaImage filled(int w, int h, std::uint8_t alpha = 255) {
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<std::size_t>(w) * h * 4, 100);
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = alpha;
    return image;
}

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
// After a failed parse the caller still gets the model as far as it was filled.
Model readBack(const Bytes& bytes) {
    Model model;
    std::string error;
    EXPECT_TRUE(parseModel(bytes.data(), bytes.size(), model, error)) << error;
    return model;
}

TEST(MeshModelBuilder, OneBareTriangle) {
    Bytes out;
    std::string error;
    ASSERT_TRUE(buildMeshModel(oneTriangle(), out, error)) << error;
    // Every chunk on 32 bytes, every length 32n - 8, the end chunk's length 24.
    std::size_t at = 0;
    std::uint32_t lastId = 0;
    // Walks the chunks by their own headers: id at 0, length at 4, body from 8. The length leaves
    // out the 8 header bytes, so a length of 24 moves the walk on by 32.
    while (at < out.size()) {
        EXPECT_EQ(at % 32, 0u);
        lastId = be32(out, at);
        const std::uint32_t length = be32(out, at + 4);
        EXPECT_EQ((length + 8) % 32, 0u) << std::hex << lastId;
        if (lastId == 0xFFFF) {
            EXPECT_EQ(length, 24u);
        }
        at += 8 + length;
    }
    // The walk has to land exactly on the end of the file, with the end chunk as the last one
    // seen: nothing may follow it.
    EXPECT_EQ(at, out.size());
    EXPECT_EQ(lastId, 0xFFFFu);

    const Model model = readBack(out);
    ASSERT_EQ(model.normals.size(), 1u);        // one face normal
    EXPECT_FLOAT_EQ(model.normals[0].y, 1.0f);  // (C - A) x (B - A)
    ASSERT_EQ(model.texCoords[0].size(), 1u);   // the default (0, 0)
    ASSERT_EQ(model.textures.size(), 1u);
    EXPECT_EQ(model.textures[0].width, 8u);
    EXPECT_EQ(model.textures[0].data.size(), 128u);  // opaque white 8 x 8, two bytes a texel
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(model.materials[0].flags, 0x100u);
    ASSERT_EQ(model.meshes.size(), 1u);
    ASSERT_EQ(model.joints.size(), 1u);
    EXPECT_EQ(model.joints[0].boundsMax.x, 1.0f);
    EXPECT_EQ(model.joints[0].boundsMin.y, 0.0f);
}

TEST(MeshModelBuilder, NormalsUvsAndMaterialsAreRepaired) {
    MeshModInput in = oneTriangle();
    // Position 3 is used by the degenerate triangle alone, at all three corners, so its cross
    // product is zero and gives no direction.
    in.positions.push_back({5, 5, 5});
    in.normals = {{0, 0, 1}};
    in.uvs = {{0.5f, 0.5f}};
    in.materials.resize(2);
    in.materials[1].image = filled(4, 3, 10);
    in.materials[1].hasAlpha = true;
    MeshModTriangle degenerate;
    for (int i = 0; i < 3; ++i) degenerate.pos[i] = 3;
    degenerate.nrm[0] = 0;
    degenerate.nrm[1] = 0;
    degenerate.nrm[2] = -1;  // one bad index replaces all three
    degenerate.uv[0] = 0;
    // Index 7 is beyond the single UV given. The builder points it at the default UV, which it
    // appends after the given ones, here at index 1.
    degenerate.uv[1] = 7;
    degenerate.material = 5;  // out of range: material 0
    in.triangles.push_back(degenerate);
    // The first triangle goes to material 1 and the second ends up in material 0, so the mesh
    // order checked below can come from the materials and not from the order of the triangles.
    in.triangles[0].material = 1;
    in.triangles[0].nrm[0] = in.triangles[0].nrm[1] = in.triangles[0].nrm[2] = 0;
    Bytes out;
    std::string error;
    ASSERT_TRUE(buildMeshModel(in, out, error)) << error;
    const Model model = readBack(out);
    // The given normal stays at index 0 and the generated one follows at index 1; the first
    // triangle, with three valid indices, adds none.
    ASSERT_EQ(model.normals.size(), 2u);
    EXPECT_EQ(model.normals[1].y, 1.0f);  // three equal corners: straight up
    ASSERT_EQ(model.texCoords[0].size(), 2u);
    ASSERT_EQ(model.textures.size(), 2u);
    EXPECT_EQ(model.textures[1].width, 8u);  // 4 x 3 enlarged
    EXPECT_EQ(model.textures[1].height, 8u);
    // The material with hasAlpha set gets 0x200, where the bare material of the test above gets
    // 0x100.
    EXPECT_EQ(model.materials[1].flags, 0x200u);
    ASSERT_EQ(model.meshes.size(), 2u);  // material 0 (the repaired one) first, then material 1
    ASSERT_EQ(model.joints[0].meshRefs.size(), 2u);
    EXPECT_EQ(model.joints[0].meshRefs[0].material, 0);
    EXPECT_EQ(model.joints[0].meshRefs[1].material, 1);
    const ModelTriangle& tri = model.meshes[0].parts[0].triangles.at(0);
    EXPECT_EQ(tri.corners[0].normal, 1);
    EXPECT_EQ(tri.corners[2].normal, 1);
    EXPECT_EQ(tri.corners[0].uv[0], 0);
    EXPECT_EQ(tri.corners[1].uv[0], 1);  // the default UV
}

TEST(MeshModelBuilder, Refusals) {
    struct Case {
        MeshModInput input;
        const char* message;
    };
    MeshModInput none;
    MeshModInput badIndex = oneTriangle();
    // Three positions exist, so 3 is the first index past the end.
    badIndex.triangles[0].pos[2] = 3;
    MeshModInput tooMany = oneTriangle();
    tooMany.positions.resize(65535);
    MeshModInput tooManyUvs = oneTriangle();
    tooManyUvs.uvs.resize(65534);  // the default UV makes 65,535
    MeshModInput tooManyMaterials = oneTriangle();
    tooManyMaterials.materials.resize(kMaxMeshMaterials + 1);
    MeshModInput notANumber = oneTriangle();
    // One infinite component in one position is enough to refuse the whole mesh.
    notANumber.positions[1].y = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {notANumber, "la malla tiene coordenadas que no son números (infinitas o NaN)"},
        {none, "la malla no tiene triángulos"},
        {badIndex, "un triángulo apunta a un vértice que no existe"},
        {tooMany, "la malla tiene demasiados vértices (más de 65534): divídela en partes"},
        {tooManyUvs, "la malla tiene demasiados vértices (más de 65534): divídela en partes"},
        {tooManyMaterials, "la malla tiene demasiados materiales (más de 256)"},
    };
    for (const Case& c : cases) {
        // Known bytes put in beforehand show that a refused build leaves the caller's output
        // untouched, neither cleared nor half written.
        Bytes out = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(buildMeshModel(c.input, out, error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(out, (Bytes{1, 2, 3}));
    }
    // The largest accepted sizes: 65,534 positions, and 65,533 UVs that become 65,534 with the
    // default one. One more of either is refused above.
    MeshModInput atLimit = oneTriangle();
    atLimit.positions.resize(65534);
    atLimit.uvs.resize(65533);
    Bytes out;
    std::string error;
    EXPECT_TRUE(buildMeshModel(atLimit, out, error)) << error;
}

TEST(MeshModelBuilder, TextureSizesAndUnusedMaterials) {
    struct Case {
        int w, h, tw, th;
    };
    // Each side is fitted separately to a power of two from 8 to 512, so proportions may change.
    // 300 x 100 becomes 256 x 64: 100 goes down to 64 although 128 is nearer. 2048 is held at 512,
    // and 5 and 3 are raised to 8.
    const Case cases[] = {{300, 100, 256, 64}, {512, 512, 512, 512}, {2048, 16, 512, 16}, {5, 3, 8, 8}};
    for (const Case& c : cases) {
        MeshModInput in = oneTriangle();
        in.materials.resize(2);  // material 1 is used by nothing
        in.materials[1].image = filled(c.w, c.h);
        Bytes out;
        std::string error;
        ASSERT_TRUE(buildMeshModel(in, out, error)) << error;
        const Model model = readBack(out);
        ASSERT_EQ(model.textures.size(), 2u);
        EXPECT_EQ(model.textures[1].width, static_cast<std::uint32_t>(c.tw)) << c.w;
        EXPECT_EQ(model.textures[1].height, static_cast<std::uint32_t>(c.th)) << c.h;
        EXPECT_EQ(model.materials.size(), 2u);
        // An unused material keeps its record and its texture, so material indices do not move,
        // but it gets no mesh.
        EXPECT_EQ(model.meshes.size(), 1u);
    }
}

TEST(MeshModelBuilder, LongMeshesSplitIntoCommands) {
    MeshModInput in = oneTriangle();
    // A draw command stores its vertex count in 16 bits. 21,845 triangles are 65,535 vertices, the
    // largest such count, so triangle 21,846 needs a second command.
    in.triangles.resize(21846, in.triangles[0]);
    Bytes out;
    std::string error;
    ASSERT_TRUE(buildMeshModel(in, out, error)) << error;
    const Model model = readBack(out);
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_EQ(model.meshes[0].parts[0].triangles.size(), 21846u);
    // The second command starts right after 21,845 x 3 vertices of 7 bytes.
    std::size_t listStart = 0;
    // Display lists start on 32-byte boundaries, so the search steps by 32. The bytes looked for
    // are the triangle command 0x90 and the full count 0xFFFF.
    for (std::size_t at = 0; at + 3 < out.size(); at += 32) {
        if (out[at] == 0x90 && out[at + 1] == 0xFF && out[at + 2] == 0xFF) {
            listStart = at;
            break;
        }
    }
    ASSERT_NE(listStart, 0u);
    // The 3 skipped first are the command byte and its two count bytes. The second command must
    // then hold a count of 3, the one triangle left over.
    const std::size_t second = listStart + 3 + 21845 * 3 * 7;
    EXPECT_EQ(out[second], 0x90);
    EXPECT_EQ(out[second + 1], 0);
    EXPECT_EQ(out[second + 2], 3);
}

TEST(Rgb5a3, AlphaThresholdAndEdgeRepeat) {
    RgbaImage image = filled(5, 1, 224);
    // Texel 4 starts at byte 4 * 4, and its alpha is the fourth byte. 223 is the highest alpha
    // that still takes the translucent form, 224 the lowest that counts as opaque.
    image.pixels[4 * 4 + 3] = 223;  // the last texel
    image.pixels[4 * 4 + 0] = 0xFF;
    const Bytes texels = encodeRgb5a3(image);
    // 5 x 1 is rounded up to 8 x 4, so 32 texels of two bytes make 64 bytes.
    ASSERT_EQ(texels.size(), 2u * 4 * 4 * 2);  // two 4 x 4 tiles
    EXPECT_EQ(texels[0] & 0x80, 0x80);         // alpha 224: opaque form
    const std::size_t secondTile = 32;
    // A clear top bit marks the form with alpha, and the next three bits hold 223 >> 5 = 6. The
    // low half of the byte is red cut to four bits, 0xF for 0xFF.
    EXPECT_EQ(texels[secondTile] >> 4, 6);  // alpha 223: three alpha bits, value 6
    EXPECT_EQ(texels[secondTile] & 0x0F, 0x0F);
    // Past the edge the last texel repeats, in its row and in the clamped rows below.
    EXPECT_EQ(texels[secondTile + 2], texels[secondTile]);
    // A tile row is four texels of two bytes, so 8 bytes on is the same column one row down.
    EXPECT_EQ(texels[secondTile + 8], texels[secondTile]);
}

}  // namespace
}  // namespace ambrel
