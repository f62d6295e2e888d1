/*
 * Lays out model files in memory field by field, so that tests can give the reader input whose
 * content they know. Each chunk builder fills and pads a body of its own, then passes it to
 * chunk(), which puts the id and length in front and appends it to the one shared file buffer.
 * Chunks therefore stand in call order, and end() comes last. Padding is counted from the start of
 * the chunk, so it matches file offsets only while the chunks before it end on 32-byte boundaries.
 * SampleModel::build() runs the builders over its fields, and readModel() gives such bytes to the
 * loader.
 */
#include "tests/support/mod_writer.h"

#include <cmath>
#include <initializer_list>
#include <sstream>

#include "src/sysBrisel/shape/mesh.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"

namespace ambrel::test {

namespace {

constexpr std::size_t kChunkAlign = 32;
constexpr std::size_t kChunkHeader = 8;

// Chunk ids of the format.
constexpr std::uint32_t kHeaderChunk = 0x0000;
constexpr std::uint32_t kColourChunk = 0x0013;
constexpr std::uint32_t kTexCoordChunk0 = 0x0018;
constexpr std::uint32_t kTexImageChunk = 0x0020;
constexpr std::uint32_t kTexAttrChunk = 0x0022;
constexpr std::uint32_t kMaterialChunk = 0x0030;
constexpr std::uint32_t kVtxMatrixChunk = 0x0040;
constexpr std::uint32_t kEnvelopeChunk = 0x0041;
constexpr std::uint32_t kMeshChunk = 0x0050;
constexpr std::uint32_t kJointChunk = 0x0060;
constexpr std::uint32_t kJointNameChunk = 0x0061;
constexpr std::uint32_t kCollTriChunk = 0x0100;
constexpr std::uint32_t kCollGridChunk = 0x0110;
constexpr std::uint32_t kVertexBaseChunk = 0x0F00;
constexpr std::size_t kStageBytes = 32;
constexpr std::size_t kImageReservedBytes = 16;
constexpr int kTransformValues = 7;

using Body = BeWriter;

// Zeros up to the next 32-byte file offset; a body starts 8 bytes into its chunk.
void pad(BeWriter& b) {
    while ((kChunkHeader + b.size()) % kChunkAlign != 0) b.u8(0);
}

// A key takes 40 bytes: the frame, then 12 for each of three channels (16-bit value, two filler
// bytes, two tangents). The channels share the key's one pair of tangents.
void colourKey16(BeWriter& w, const ModColourKey& k) {
    w.s32(k.frame);
    for (const int v : k.values) w.u16(static_cast<std::uint16_t>(v)).u16(0).f32(k.inTangent).f32(k.outTangent);
}

// The same 40 bytes as the 16-bit form, with three filler bytes after a one-byte value. A value
// above 255 keeps its low byte only.
void colourKey8(BeWriter& w, const ModColourKey& k) {
    w.s32(k.frame);
    for (const int v : k.values) w.u8(static_cast<std::uint8_t>(v)).zeros(3).f32(k.inTangent).f32(k.outTangent);
}

void tevInfo(BeWriter& w, const ModTevInfo& info) {
    for (int reg = 0; reg < 3; ++reg) {
        w.u16(1).u16(2).u16(3).u16(4).s32(10).f32(30.0f);  // initial r, g, b, a; frame count; speed
        const std::vector<ModColourKey> none;
        // The keys go out in the first of the three passes; the other two write a key count of 0
        // and no keys.
        const auto& keys = reg == 0 ? info.registerKeys : none;
        w.u32(static_cast<std::uint32_t>(keys.size()));
        for (const auto& k : keys) colourKey16(w, k);
        w.u32(0);  // alpha keys
    }
    for (int c = 0; c < 4; ++c) w.u8(10).u8(20).u8(30).u8(40);  // the constant colours
    // Given stages replace the placeholders, and their number is the count written: stageCount is
    // then ignored.
    if (!info.stages.empty()) {
        w.u32(static_cast<std::uint32_t>(info.stages.size()));
        for (const ModTevStage& stage : info.stages) w.bytes(stage.data(), stage.size());
        return;
    }
    w.u32(static_cast<std::uint32_t>(info.stageCount));
    for (int s = 0; s < info.stageCount; ++s) {
        for (std::size_t b = 0; b < kStageBytes; ++b) w.u8(static_cast<std::uint8_t>(b));  // byte k holds k
    }
}

void material(BeWriter& w, const ModMaterial& m) {
    w.u32(m.flags).s32(m.texAttr).bytes(m.colour.data(), 4);
    // A simple material ends here after 12 bytes, so extended fields set on it never reach the
    // file. The default flags 0x100 have bit 0 clear; 0x201 has it set.
    if ((m.flags & 1) == 0) return;
    w.u32(m.tevInfo)
        .bytes(m.colour.data(), 4)
        .u32(static_cast<std::uint32_t>(m.colourFrames))
        .f32(30.0f);  // colour-animation frames and speed
    w.u32(static_cast<std::uint32_t>(m.colourKeys.size()));
    for (const auto& k : m.colourKeys) colourKey8(w, k);
    w.u32(static_cast<std::uint32_t>(m.alphaKeys.size()));
    for (const auto& k : m.alphaKeys)
        w.s32(k.frame).u8(static_cast<std::uint8_t>(k.value)).zeros(3).f32(k.inTangent).f32(k.outTangent);
    // Lighting word and value, pixel-mode switch, alpha-compare, depth and blend words, bump switch and vector.
    w.u32(m.lighting).f32(m.lightingValue).u32(0).u32(0).u32(0).u32(m.blendWord).u32(0).f32(0).f32(0).f32(1);
    w.u32(static_cast<std::uint32_t>(m.texGens));
    for (int g = 0; g < m.texGens; ++g) w.u8(0).u8(1).u8(4).u8(10);  // coordinate 0 from source 4, identity
    w.u32(static_cast<std::uint32_t>(m.textures.size()));
    for (const auto& t : m.textures) {
        w.u32(t.texAttr).u16(0).u16(0).u8(0).u8(t.mode).u8(0).u8(0).u32(t.matrixSlot).s32(10).f32(30.0f);
        for (int v = 0; v < kTransformValues; ++v) w.f32(v == 0 || v == 1 ? 1.0f : 0.0f);  // unit scale first
        w.u32(static_cast<std::uint32_t>(t.scaleKeys));
        // Keys stand at frames 0, 10, 20 and so on, each with scale 1 and flat tangents on three
        // axes, so the number of keys changes the record's length but not the scale.
        for (int k = 0; k < t.scaleKeys; ++k) {
            w.s32(k * 10);
            for (int axis = 0; axis < 3; ++axis) w.f32(1.0f).f32(0.0f).f32(0.0f);
        }
        w.u32(0).u32(0);  // rotation and translation keys
    }
}

}  // namespace

ModTevStage modChannelColourStage() {
    // File offsets: 1-3 texture coordinate, map and channel; 8-11 colour inputs a-d and 12-16 the
    // colour operation, bias, scale, clamp and output; 20-23 and 24-28 the same for alpha (bytes 6
    // and 7 are skipped by the reader).
    constexpr std::uint8_t kNone = 0xFF, kChannel0 = 4, kZero = 15, kRasterColour = 10, kAlphaZero = 7,
                           kRasterAlpha = 5;
    // The braces zero all 32 bytes, and the operation, bias, scale and output bytes rely on that;
    // of those two groups only the clamp bytes, 15 and 27, are set.
    ModTevStage s{};
    s[1] = s[2] = kNone;
    s[3] = kChannel0;
    // d alone: zero + (1 - zero) * zero + raster, clamped, into the previous-stage register.
    s[8] = s[9] = s[10] = kZero;
    s[11] = kRasterColour;
    s[15] = 1;
    s[20] = s[21] = s[22] = kAlphaZero;
    s[23] = kRasterAlpha;
    s[27] = 1;
    return s;
}

ModCollTri ModCollTri::through(const std::vector<Vector3f>& v, int a, int b, int c, int mapCode) {
    ModCollTri tri;
    tri.mapCode = mapCode;
    tri.vertices = {a, b, c};
    const Vector3f& p0 = v[static_cast<std::size_t>(a)];
    const Vector3f& p1 = v[static_cast<std::size_t>(b)];
    const Vector3f& p2 = v[static_cast<std::size_t>(c)];
    // Clockwise seen from the front, as the level compiler writes them: the edge planes the
    // reader builds from this normal then face into the triangle.
    Vector3f n = cross(p2 - p0, p1 - p0);
    // For corners (0,0,0), (100,0,0), (100,0,40) the product is (0,4000,0), which scales to
    // (0,1,0). Corners in one line give length 0; the division is then skipped, and the normal and
    // d stay zero.
    const float length = std::sqrt(dot(n, n));
    if (length > 0.0f) n = n / length;
    tri.normal = n;
    // Taken after scaling, so that dot(normal, p) equals d for each point p of the plane: an
    // upward triangle at height 5 gets d = 5.
    tri.d = dot(n, p0);
    return tri;
}

std::vector<std::uint8_t> modTriangleList(std::uint32_t attributeFlags, const std::vector<int>& positions,
                                          const std::vector<int>& matrixSlots) {
    constexpr std::uint8_t kDrawTriangles = 0x98;  // GX draw command: independent triangles
    constexpr int kMatrixIndexStride = 3;          // a matrix byte holds the slot times 3
    BeWriter list;
    // The count is of vertices, not triangles: three positions make one triangle. It is 16 bits
    // wide, so a list holds at most 65535 vertices.
    list.u8(kDrawTriangles).u16(static_cast<std::uint16_t>(positions.size()));
    for (std::size_t v = 0; v < positions.size(); ++v) {
        const auto index = static_cast<std::uint16_t>(positions[v]);
        // matrixSlots is read only under this flag and then needs an entry for each position.
        // Slots 0, 1, 2 go out as 0, 3, 6. The vertex carries no field tags, so the order of the
        // writes from here on is the format itself.
        if ((attributeFlags & Mesh::kPositionMatrixIndex) != 0)
            list.u8(static_cast<std::uint8_t>(matrixSlots[v] * kMatrixIndexStride));
        if ((attributeFlags & Mesh::kAttribute2) != 0) list.u8(0);
        list.u16(index).u16(0);  // position, and the one normal
        if ((attributeFlags & Mesh::kColour0) != 0) list.u16(0);
        // Each set has its own flag bit, and the position's index is repeated once for each set
        // switched on.
        for (int set = 0; set < kModTexCoordSets; ++set) {
            if ((attributeFlags & (1u << (Mesh::kTexCoordShift + set))) != 0) list.u16(index);
        }
    }
    return list.data();
}

// The length word counts the body without the 8 bytes of id and length: a 56-byte body makes a
// 64-byte chunk. Nothing is padded here.
ModWriter& ModWriter::chunk(std::uint32_t id, const std::vector<std::uint8_t>& body) {
    file_.u32(id).u32(static_cast<std::uint32_t>(body.size())).bytes(body.data(), body.size());
    return *this;
}

ModWriter& ModWriter::header(std::uint32_t systemFlags) {
    Body b;
    // On an empty body this writes 24 zeros, as 8 + 24 = 32. The two words bring the body to 32
    // bytes, and the second pad adds 24 more, for 56 in all.
    pad(b);
    b.u32(0).u32(systemFlags);
    pad(b);
    return chunk(kHeaderChunk, b.data());
}

ModWriter& ModWriter::vectors(std::uint32_t id, const std::vector<Vector3f>& v) {
    Body b;
    // The count is padded by 20 bytes, so the data starts 32 bytes into the chunk. Four vectors
    // then take 48 bytes and the closing pad adds 16, which makes a chunk of 96.
    b.s32(static_cast<std::int32_t>(v.size()));
    pad(b);
    for (const auto& p : v) b.f32(p.x).f32(p.y).f32(p.z);
    pad(b);
    return chunk(id, b.data());
}

ModWriter& ModWriter::colours(const std::vector<std::array<std::uint8_t, 4>>& c) {
    Body b;
    b.s32(static_cast<std::int32_t>(c.size()));
    pad(b);
    for (const auto& rgba : c) b.bytes(rgba.data(), 4);
    pad(b);
    return chunk(kColourChunk, b.data());
}

ModWriter& ModWriter::texCoords(int set, const std::vector<std::pair<float, float>>& st) {
    Body b;
    b.s32(static_cast<std::int32_t>(st.size()));
    pad(b);
    for (const auto& [s, t] : st) b.f32(s).f32(t);
    pad(b);
    // Sets 0 to 7 take the ids 0x0018 to 0x001F; a set of 8 would collide with the texture images'
    // 0x0020.
    return chunk(kTexCoordChunk0 + static_cast<std::uint32_t>(set), b.data());
}

ModWriter& ModWriter::texImages(const std::vector<ModTexImage>& images) {
    Body b;
    b.s32(static_cast<std::int32_t>(images.size()));
    pad(b);
    // The fields before the pixels take 2 + 2 + 4 + 4 + 16 + 4 = 32 bytes. Images follow each
    // other unpadded, so pixels start on a 32-byte boundary only while the data of each earlier
    // image is a multiple of 32 bytes long, as the default is.
    for (const auto& img : images) {
        b.u16(static_cast<std::uint16_t>(img.width)).u16(static_cast<std::uint16_t>(img.height));
        b.s32(img.format).s32(img.mipLevels).zeros(kImageReservedBytes).s32(static_cast<std::int32_t>(img.data.size()));
        b.bytes(img.data.data(), img.data.size());
    }
    pad(b);
    return chunk(kTexImageChunk, b.data());
}

ModWriter& ModWriter::texAttrs(const std::vector<ModTexAttr>& attrs) {
    Body b;
    b.s32(static_cast<std::int32_t>(attrs.size()));
    pad(b);
    for (const auto& a : attrs)
        b.u16(static_cast<std::uint16_t>(a.image)).u16(0).u16(a.wrapFlags).u16(a.mipmap).f32(a.lodBias);
    pad(b);
    return chunk(kTexAttrChunk, b.data());
}

ModWriter& ModWriter::materials(const std::vector<ModMaterial>& materials, const std::vector<ModTevInfo>& tevInfos) {
    Body b;
    // Both counts stand together ahead of the padding, and all TEV infos are written before the
    // first material, which refers to them by index.
    b.s32(static_cast<std::int32_t>(materials.size())).s32(static_cast<std::int32_t>(tevInfos.size()));
    pad(b);
    for (const auto& info : tevInfos) tevInfo(b, info);
    for (const auto& m : materials) material(b, m);
    pad(b);
    return chunk(kMaterialChunk, b.data());
}

ModWriter& ModWriter::vtxMatrices(const std::vector<std::int16_t>& entries) {
    Body b;
    b.s32(static_cast<std::int32_t>(entries.size()));
    pad(b);
    // The cast keeps the bits of negative entries: -1, the sample's entry for envelope 0, goes out
    // as 0xFFFF.
    for (const std::int16_t v : entries) b.u16(static_cast<std::uint16_t>(v));
    pad(b);
    return chunk(kVtxMatrixChunk, b.data());
}

ModWriter& ModWriter::envelopes(const std::vector<ModEnvelope>& envelopes) {
    Body b;
    b.s32(static_cast<std::int32_t>(envelopes.size()));
    pad(b);
    for (const auto& e : envelopes) {
        // An envelope takes 2 bytes plus 6 for each weight, with no padding: two weights make 14
        // bytes. The weights are written as given, not scaled to add up to 1.
        b.u16(static_cast<std::uint16_t>(e.weights.size()));
        for (const auto& [joint, weight] : e.weights) b.u16(static_cast<std::uint16_t>(joint)).f32(weight);
    }
    pad(b);
    return chunk(kEnvelopeChunk, b.data());
}

ModWriter& ModWriter::meshes(const std::vector<ModMesh>& meshes) {
    Body b;
    b.s32(static_cast<std::int32_t>(meshes.size()));
    pad(b);
    for (const auto& mesh : meshes) {
        b.s32(mesh.joint).u32(mesh.attributeFlags).u32(static_cast<std::uint32_t>(mesh.groups.size()));
        for (const auto& group : mesh.groups) {
            b.u32(static_cast<std::uint32_t>(group.vtxMatrices.size()));
            for (const std::int16_t v : group.vtxMatrices) b.u16(static_cast<std::uint16_t>(v));
            b.u32(static_cast<std::uint32_t>(group.dispLists.size()));
            for (const auto& list : group.dispLists) {
                b.u32(list.flags).u32(list.faceCount).u32(static_cast<std::uint32_t>(list.data.size()));
                // List data starts on a 32-byte boundary. The zeros needed depend on all that the
                // body holds so far, so a mesh cannot be built in a buffer of its own and
                // appended. The length written before them leaves them out.
                pad(b);
                b.bytes(list.data.data(), list.data.size());
            }
        }
    }
    pad(b);
    return chunk(kMeshChunk, b.data());
}

ModWriter& ModWriter::joints(const std::vector<ModJoint>& joints) {
    Body b;
    b.s32(static_cast<std::int32_t>(joints.size()));
    pad(b);
    for (const auto& j : joints) {
        b.s32(j.parent).u32(j.flags);
        for (const Vector3f* v : {&j.boundsMin, &j.boundsMax}) b.f32(v->x).f32(v->y).f32(v->z);
        // One more float stands between the bounds and the scale. A joint record takes 76 bytes
        // with it, plus 4 for each material and mesh pair.
        b.f32(0.0f);
        for (const Vector3f* v : {&j.scale, &j.rotation, &j.translation}) b.f32(v->x).f32(v->y).f32(v->z);
        b.u32(static_cast<std::uint32_t>(j.polys.size()));
        for (const auto& [mat, mesh] : j.polys)
            b.u16(static_cast<std::uint16_t>(mat)).u16(static_cast<std::uint16_t>(mesh));
    }
    pad(b);
    return chunk(kJointChunk, b.data());
}

ModWriter& ModWriter::jointNames(const std::vector<std::string>& names) {
    Body b;
    b.s32(static_cast<std::int32_t>(names.size()));
    pad(b);
    // Names carry a length and neither terminator nor padding: "root" takes 8 bytes and "arm" 7,
    // so later names may start at odd offsets.
    for (const auto& name : names) b.u32(static_cast<std::uint32_t>(name.size())).bytes(name.data(), name.size());
    pad(b);
    return chunk(kJointNameChunk, b.data());
}

ModWriter& ModWriter::collTriangles(const std::vector<ModCollTri>& tris, const std::vector<std::uint32_t>& extra) {
    Body b;
    b.s32(static_cast<std::int32_t>(tris.size())).s32(static_cast<std::int32_t>(extra.size()));
    pad(b);
    for (const std::uint32_t word : extra) b.u32(word);
    // The extra words are padded on their own, so the triangles start on a boundary: one word is
    // followed by 28 zeros, while with none this adds nothing. Each triangle then takes 40 bytes.
    pad(b);
    for (const auto& t : tris) {
        b.s32(t.mapCode).s32(t.vertices[0]).s32(t.vertices[1]).s32(t.vertices[2]);
        for (const std::int16_t v : t.info) b.u16(static_cast<std::uint16_t>(v));
        b.f32(t.normal.x).f32(t.normal.y).f32(t.normal.z).f32(t.d);
    }
    pad(b);
    return chunk(kCollTriChunk, b.data());
}

ModWriter& ModWriter::collGrid(const ModCollGrid& g) {
    Body b;
    pad(b);
    b.f32(g.min.x).f32(g.min.y).f32(g.min.z).f32(g.max.x).f32(g.max.y).f32(g.max.z).f32(g.cellSize);
    b.s32(g.cellsX).s32(g.cellsZ).s32(static_cast<std::int32_t>(g.groups.size()));
    for (const auto& group : g.groups) {
        // The counts and the data run in opposite orders: extra bytes are counted first, but the
        // triangle indices are written first.
        b.u16(static_cast<std::uint16_t>(group.extra.size())).u16(static_cast<std::uint16_t>(group.tris.size()));
        for (const int t : group.tris) b.s32(t);
        b.bytes(group.extra.data(), group.extra.size());
    }
    // No count is written for the cells, so the vector has to hold exactly cellsX * cellsZ
    // entries.
    for (const int cell : g.cells) b.s32(cell);
    pad(b);
    return chunk(kCollGridChunk, b.data());
}

ModWriter& ModWriter::vertexBases(const std::vector<std::array<int, 11>>& records) {
    Body b;
    b.s32(static_cast<std::int32_t>(records.size()));
    pad(b);
    for (const auto& r : records) {
        for (const int v : r) b.s32(v);
    }
    pad(b);
    return chunk(kVertexBaseChunk, b.data());
}

ModWriter& ModWriter::end(std::string_view text, std::size_t endBody) {
    // The text follows the end chunk with no length or padding of its own, so a chunk added after
    // this call would land behind the text. With endBody 0 the end chunk is just its 8 header
    // bytes.
    chunk(kEndChunk, std::vector<std::uint8_t>(endBody, 0));
    file_.bytes(text.data(), text.size());
    return *this;
}

std::vector<std::uint8_t> SampleModel::build() const {
    ModWriter w;
    // A field that a test empties still gets its chunk, with a count of 0; only the grid can be
    // left out. Each call uses a new writer, so a test may change fields and build again.
    w.header(systemFlags).vertices(vertices).normals(normals).colours(colours).texCoords(0, texCoords);
    w.texImages(texImages).texAttrs(texAttrs).materials(materials, tevInfos);
    w.vtxMatrices(vtxMatrices).envelopes(envelopes).meshes(meshes).joints(joints).jointNames(jointNames);
    w.collTriangles(collTris, collRooms);
    if (withGrid) w.collGrid(grid);
    w.end(text);
    return w.bytes();
}

SampleModel sampleModel() {
    SampleModel m;
    m.vertices = {{0, 0, 0}, {100, 0, 0}, {100, 0, 40}, {0, 0, 40}};
    m.normals = {{0, 1, 0}};
    m.colours = {{255, 255, 255, 255}, {0, 0, 0, 255}};
    m.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.texImages = {ModTexImage{}};
    m.texAttrs = {ModTexAttr{}};

    ModMaterial simple;  // pass bit 8, textured through attribute 0
    simple.texAttr = 0;
    ModMaterial extended;  // pass bit 9, TEV info 0, one projected texture
    extended.flags = 0x201;
    extended.colourKeys = {ModColourKey{0, {255, 0, 0}, 0, 0}};
    extended.alphaKeys = {ModAlphaKey{0, 128, 0, 0}};
    extended.texGens = 1;
    extended.textures = {ModMatTexture{}};
    m.materials = {simple, extended};
    m.tevInfos = {ModTevInfo{}};

    m.vtxMatrices = {0, 1, -1};  // joint 0, joint 1, envelope 0
    m.envelopes = {ModEnvelope{{{0, 0.25f}, {1, 0.75f}}}};

    ModMesh arm;  // owned by joint 1, skinned through all three vertex matrices, with texture coordinates
    arm.joint = 1;
    arm.attributeFlags = 0x9;
    // The three corners use slots 0, 1 and 2, which the group below maps to the table's entries
    // for joint 0, joint 1 and the envelope.
    const auto armList = modTriangleList(arm.attributeFlags, {0, 1, 2}, {0, 1, 2});
    arm.groups = {ModMatrixGroup{{0, 1, 2}, {ModDispList{0x2, 1, armList}}}};
    ModMesh body;  // owned by joint 0
    body.joint = 0;
    const auto bodyList = modTriangleList(body.attributeFlags, {0, 1, 2}, {0, 0, 0});
    body.groups = {ModMatrixGroup{{0, -1}, {ModDispList{0, 1, bodyList}, ModDispList{1, 1, bodyList}}}};
    m.meshes = {arm, body};

    ModJoint root;
    root.boundsMin = {-1, -2, -3};
    root.boundsMax = {1, 2, 3};
    // The pairs cross over: the root draws mesh 1 with material 0, the child mesh 0 with material
    // 1. A reader that swapped the two numbers would give different results.
    root.polys = {{0, 1}};
    ModJoint child;
    child.parent = 0;
    child.flags = 0x4001;
    child.boundsMin = {0, 0, 0};
    child.boundsMax = {5, 1, 1};
    child.translation = {0, 10, 0};
    child.polys = {{1, 0}};
    m.joints = {root, child};
    m.jointNames = {"root", "arm"};

    // Facing up: (v2 - v0) x (v1 - v0) points along +y.
    m.collTris = {ModCollTri::through(m.vertices, 0, 1, 2, 7), ModCollTri::through(m.vertices, 0, 2, 3, 8)};

    m.grid.min = {0, 0, 0};
    m.grid.max = {100, 0, 40};
    // These numbers are set by hand and have to agree: 100 / 64 needs two cells in x, 40 / 64 one
    // in z, and so `cells` has 2 * 1 entries.
    m.grid.cellSize = 64.0f;
    m.grid.cellsX = 2;
    m.grid.cellsZ = 1;
    m.grid.groups = {ModGridGroup{{0, 1}, {9, 8, 7}}};
    m.grid.cells = {0, -1};
    return m;
}

std::string modRouteText(const std::vector<ModRoute>& routes) {
    std::ostringstream out;
    for (const ModRoute& route : routes) {
        // One field per line, as the level compiler writes routes: the map tools' reader ends a
        // field at the end of its line.
        out << "route {\n  name \"" << route.name << "\"\n  id " << route.id << "\n";
        // Floats go out in the stream's default form with six significant digits: 1234.567 becomes
        // 1234.57.
        for (const ModRoutePoint& p : route.points) {
            out << "  point {\n    index " << p.index << "\n    pos " << p.position.x << " " << p.position.y << " "
                << p.position.z << "\n    width " << p.width << "\n";
            // Written only when it differs from the default 1, so the usual point has no state
            // line.
            if (p.state != 1) out << "    state " << p.state << "\n";
            out << "  }\n";
        }
        for (const auto& [from, to] : route.links) out << "  link { " << from << " " << to << " }\n";
        out << "}\n";
    }
    return out.str();
}

Shape* readModel(const std::vector<std::uint8_t>& bytes, const char* fileName) {
    // The stream reads from this copy, and both end with the function, so the returned Shape must
    // not point into them.
    std::vector<std::uint8_t> copy = bytes;
    RamStream stream(copy.data(), static_cast<int>(copy.size()));
    stream.name = fileName;
    auto* shape = ambrel::heapNew<Shape>();
    shape->name = fileName;  // the loader names a shape before reading it
    shape->read(stream, fileName);
    return shape;
}

}  // namespace ambrel::test
