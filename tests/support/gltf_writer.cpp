/*
 * Assembles glTF 2.0 test models from two growing pieces: the JSON document and the binary buffer
 * its views point into. Data goes in bottom up, because each step returns the index the next one
 * needs: bytes become a view, a view an accessor, and accessors a mesh node. The output methods
 * add the buffers entry last, when the final size is known, and wrap the pieces as a GLB or as
 * JSON text. skinnedFigureGlb() uses all this to build a complete humanoid.
 */
#include "tests/support/gltf_writer.h"

#include <array>
#include <cstring>

#include "tests/support/png_writer.h"

namespace ambrel::test {
namespace {

constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedByte = 5121;

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Shifting writes the low byte first on any host, as the GLB container requires.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

template <typename T>
std::vector<std::uint8_t> rawBytes(const std::vector<T>& values) {
    std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

}  // namespace

std::string base64Text(const std::vector<std::uint8_t>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Missing bytes count as zero and their characters become '='. The two bytes 4D 61 give n
        // = 0x4D6100, whose six-bit groups 19, 22 and 4 are "TWE", so the text is "TWE=".
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) |
                                (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

GltfWriter::GltfWriter() { doc["asset"] = {{"version", "2.0"}}; }

int GltfWriter::view(const std::vector<std::uint8_t>& bytes, int stride) {
    while (bin.size() % 4 != 0) bin.push_back(0);
    // The offset is taken after the padding and before the bytes are appended. With 10 bytes in
    // the buffer, two zeros are added and the view starts at 12, which aligns its floats. The
    // padding belongs to no view.
    nlohmann::json v = {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes.size()}};
    // A stride of 0 leaves the key out, which in glTF means tightly packed elements.
    if (stride != 0) v["byteStride"] = stride;
    bin.insert(bin.end(), bytes.begin(), bytes.end());
    // The first push_back turns the missing, null member into an array, so the lists need no
    // setup.
    doc["bufferViews"].push_back(v);
    return static_cast<int>(doc["bufferViews"].size()) - 1;
}

int GltfWriter::accessor(int viewIndex, int componentType, int count, const char* type, bool normalized) {
    nlohmann::json a = {{"bufferView", viewIndex}, {"componentType", componentType}, {"count", count}, {"type", type}};
    if (normalized) a["normalized"] = true;
    doc["accessors"].push_back(a);
    return static_cast<int>(doc["accessors"].size()) - 1;
}

int GltfWriter::floats(const std::vector<float>& values, const char* type) {
    const std::string t = type;
    // Any name not listed counts as a 4 x 4 matrix. 24 floats make 8 elements as "VEC3".
    const int components = t == "SCALAR" ? 1 : t == "VEC2" ? 2 : t == "VEC3" ? 3 : t == "VEC4" ? 4 : 16;
    return accessor(view(rawBytes(values)), kFloat, static_cast<int>(values.size()) / components, type);
}

int GltfWriter::indices(const std::vector<std::uint16_t>& values) {
    return accessor(view(rawBytes(values)), kUnsignedShort, static_cast<int>(values.size()), "SCALAR");
}

// Negative indices leave their key out: without indices the vertices are drawn in array order, and
// without a material the default one applies. The new node is not linked to a scene or a parent;
// the caller has to do that.
int GltfWriter::meshNode(const nlohmann::json& attributes, int indexAccessor, int material) {
    nlohmann::json primitive = {{"attributes", attributes}};
    if (indexAccessor >= 0) primitive["indices"] = indexAccessor;
    if (material >= 0) primitive["material"] = material;
    doc["meshes"].push_back({{"primitives", {primitive}}});
    // The mesh was just appended, so the last index is its own.
    doc["nodes"].push_back({{"mesh", doc["meshes"].size() - 1}});
    return static_cast<int>(doc["nodes"].size()) - 1;
}

// Writes the 12-byte header, then each chunk as length, type and data, in the order given. Neither
// the order nor the types are checked, so unusual containers can be built as well.
std::vector<std::uint8_t> glbContainer(const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& chunks) {
    std::vector<std::uint8_t> out = {'g', 'l', 'T', 'F'};
    putU32(out, 2);
    putU32(out, 0);  // the total, patched below
    for (const auto& [type, data] : chunks) {
        std::vector<std::uint8_t> padded = data;
        while (padded.size() % 4 != 0) padded.push_back(type == kGlbJsonChunk ? ' ' : 0);
        // The length includes the padding. JSON is padded with spaces, which keep it valid text,
        // where zeros would not.
        putU32(out, static_cast<std::uint32_t>(padded.size()));
        putU32(out, type);
        out.insert(out.end(), padded.begin(), padded.end());
    }
    const auto total = static_cast<std::uint32_t>(out.size());
    // The total sits at byte 8, after the magic and version, and counts everything: chunks of 5
    // and 4 bytes give 12 + (8 + 8) + (8 + 4) = 40.
    for (int i = 0; i < 4; ++i) out[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(total >> (8 * i));
    return out;
}

std::vector<std::uint8_t> GltfWriter::glb(bool binaryFirst) const {
    // Working on a copy leaves doc without a buffers entry, so one writer can produce several
    // forms.
    nlohmann::json d = doc;
    // This is the size before chunk padding; GLB lets the chunk be up to three bytes longer. A
    // buffer without a uri refers to the BIN chunk.
    d["buffers"] = {{{"byteLength", bin.size()}}};
    const std::string text = d.dump();
    const std::pair<std::uint32_t, std::vector<std::uint8_t>> json{kGlbJsonChunk, {text.begin(), text.end()}};
    const std::pair<std::uint32_t, std::vector<std::uint8_t>> binary{kGlbBinChunk, bin};
    // Putting the binary first reverses the order that the GLB format prescribes.
    return binaryFirst ? glbContainer({binary, json}) : glbContainer({json, binary});
}

std::string GltfWriter::gltfWithDataUri() const {
    nlohmann::json d = doc;
    d["buffers"] = {{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + base64Text(bin)}}};
    return d.dump();
}

std::string GltfWriter::gltfWithBufferFile(const std::string& uri) const {
    nlohmann::json d = doc;
    // Only the name is recorded here; the caller must store bin under it.
    d["buffers"] = {{{"byteLength", bin.size()}, {"uri", uri}}};
    return d.dump();
}

// Builds the joint nodes and inverse bind matrices from one table, then a box per joint as a
// single mesh, then the material, skin, scene and VRM bone map. Node, joint and table indices are
// the same number throughout, which holds only because the joints are added before any other node.
std::vector<std::uint8_t> skinnedFigureGlb() {
    struct Joint {
        const char* name;
        // Index into the table, -1 for the root. A parent must stand before its children, since
        // its node has to exist when they are linked to it.
        int parent;
        std::array<float, 3> at;  // in the model's space
    };
    static const Joint joints[] = {
        {"hips", -1, {0.0f, 0.95f, 0.0f}},
        {"spine", 0, {0.0f, 1.1f, 0.0f}},
        {"chest", 1, {0.0f, 1.3f, 0.0f}},
        {"neck", 2, {0.0f, 1.5f, 0.0f}},
        {"head", 3, {0.0f, 1.6f, 0.0f}},
        {"leftUpperArm", 2, {0.2f, 1.45f, 0.0f}},
        {"leftLowerArm", 5, {0.45f, 1.45f, 0.0f}},
        {"leftHand", 6, {0.7f, 1.45f, 0.0f}},
        {"rightUpperArm", 2, {-0.2f, 1.45f, 0.0f}},
        {"rightLowerArm", 8, {-0.45f, 1.45f, 0.0f}},
        {"rightHand", 9, {-0.7f, 1.45f, 0.0f}},
        {"leftUpperLeg", 0, {0.1f, 0.9f, 0.0f}},
        {"leftLowerLeg", 11, {0.1f, 0.5f, 0.0f}},
        {"leftFoot", 12, {0.1f, 0.08f, 0.0f}},
        {"rightUpperLeg", 0, {-0.1f, 0.9f, 0.0f}},
        {"rightLowerLeg", 14, {-0.1f, 0.5f, 0.0f}},
        {"rightFoot", 15, {-0.1f, 0.08f, 0.0f}},
    };
    constexpr int kJoints = static_cast<int>(std::size(joints));
    GltfWriter w;
    // Joint nodes first (node j is joint j), each placed relative to its parent.
    nlohmann::json humanBones = nlohmann::json::object();
    std::vector<float> inverseBind;
    for (int j = 0; j < kJoints; ++j) {
        const Joint& joint = joints[j];
        // The table holds model-space positions but a node wants an offset from its parent:
        // leftUpperArm at (0.2, 1.45, 0) under chest at (0, 1.3, 0) gets (0.2, 0.15, 0).
        std::array<float, 3> local = joint.at;
        if (joint.parent >= 0)
            for (int k = 0; k < 3; ++k)
                local[static_cast<std::size_t>(k)] -= joints[joint.parent].at[static_cast<std::size_t>(k)];
        w.doc["nodes"].push_back({{"name", joint.name}, {"translation", local}});
        if (joint.parent >= 0) w.doc["nodes"][static_cast<std::size_t>(joint.parent)]["children"].push_back(j);
        humanBones[joint.name] = {{"node", j}};
        // Matrices are column by column, so the translation is in elements 12 to 14. The joints
        // have no rotation or scale, so the negated position is the whole inverse and the rest
        // pose leaves the mesh unmoved.
        const std::array<float, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -joint.at[0], -joint.at[1], -joint.at[2],
                                         1};
        inverseBind.insert(inverseBind.end(), m.begin(), m.end());
    }
    // One box per joint, from the joint toward its first child (a small cube at the ends).
    std::vector<float> positions, normals, uvs, weights;
    std::vector<std::uint8_t> jointBytes;
    std::vector<std::uint16_t> indexList;
    for (int j = 0; j < kJoints; ++j) {
        std::array<float, 3> to = joints[j].at;
        to[1] += 0.05f;  // the ends: a small box above the joint
        // Children come later in the table, so the search starts after j. The first match wins:
        // chest reaches toward neck, not toward the arms.
        for (int c = j + 1; c < kJoints; ++c) {
            if (joints[c].parent == j) {
                to = joints[c].at;
                break;
            }
        }
        std::array<float, 3> lo{}, hi{};
        for (std::size_t k = 0; k < 3; ++k) {
            // The margin gives thickness to a box whose ends differ along one axis only. For head,
            // y runs from 1.6 to 1.65 and widens to 1.55 to 1.7.
            lo[k] = std::min(joints[j].at[k], to[k]) - 0.05f;
            hi[k] = std::max(joints[j].at[k], to[k]) + 0.05f;
        }
        // Six faces, four corners each, counter-clockwise seen from outside.
        static const int faces[6][4][3] = {
            {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
            {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
            {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
        };
        static const float faceNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int f = 0; f < 6; ++f) {
            // Taken before the face's corners are added, so it is the index of the first. Corners
            // are not shared between faces, as each face needs its own normal. 17 joints give 17 *
            // 24 = 408 vertices, well within 16 bits.
            const auto base = static_cast<std::uint16_t>(positions.size() / 3);
            for (int c = 0; c < 4; ++c) {
                for (std::size_t k = 0; k < 3; ++k) positions.push_back(faces[f][c][k] ? hi[k] : lo[k]);
                normals.insert(normals.end(), faceNormals[f], faceNormals[f] + 3);
                // Corners 0 to 3 get (0, 0), (1, 0), (1, 1) and (0, 1), so each face shows the
                // whole texture.
                uvs.push_back(c == 1 || c == 2 ? 1.0f : 0.0f);
                uvs.push_back(c >= 2 ? 1.0f : 0.0f);
                // The full weight is on one joint, so each box moves rigidly with it. The other
                // three slots name joint 0 but weigh nothing.
                jointBytes.insert(jointBytes.end(), {static_cast<std::uint8_t>(j), 0, 0, 0});
                weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
            }
            // Two triangles, 0-1-2 and 0-2-3, share a diagonal and keep the winding of the face.
            indexList.insert(indexList.end(),
                             {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2), base,
                              static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)});
        }
    }
    const int corners = static_cast<int>(positions.size() / 3);
    nlohmann::json attributes = {
        {"POSITION", w.floats(positions, "VEC3")},
        {"NORMAL", w.floats(normals, "VEC3")},
        {"TEXCOORD_0", w.floats(uvs, "VEC2")},
        {"JOINTS_0", w.accessor(w.view(jointBytes), kUnsignedByte, corners, "VEC4")},
        {"WEIGHTS_0", w.floats(weights, "VEC4")},
    };
    w.doc["accessors"][static_cast<std::size_t>(attributes["POSITION"].get<int>())]["min"] = {-0.75f, 0.0f, -0.1f};
    w.doc["accessors"][static_cast<std::size_t>(attributes["POSITION"].get<int>())]["max"] = {0.75f, 1.75f, 0.1f};
    std::vector<std::uint8_t> skin(4 * 4 * 4);
    for (std::size_t i = 0; i < skin.size(); i += 4) {
        skin[i] = 230;
        skin[i + 1] = 180;
        skin[i + 2] = 150;
        skin[i + 3] = 255;
    }
    // The PNG goes into the same buffer as the geometry, so the GLB needs no outside file.
    w.doc["images"] = {{{"bufferView", w.view(pngImage(4, 4, skin))}, {"mimeType", "image/png"}}};
    w.doc["textures"] = {{{"source", 0}}};
    w.doc["materials"] = {{{"name", "skin"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
    // This node gets index 17, after the joints 0 to 16.
    const int mesh = w.meshNode(attributes, w.indices(indexList), 0);
    w.doc["nodes"][static_cast<std::size_t>(mesh)]["skin"] = 0;
    w.doc["nodes"][static_cast<std::size_t>(mesh)]["name"] = "body";
    std::vector<int> jointList(kJoints);
    // The identity list makes the joint numbers stored in the vertices equal to node indices.
    for (int j = 0; j < kJoints; ++j) jointList[static_cast<std::size_t>(j)] = j;
    w.doc["skins"] = {{{"joints", jointList}, {"inverseBindMatrices", w.floats(inverseBind, "MAT4")}, {"skeleton", 0}}};
    // The hips node brings the other joints in as its descendants; the mesh node has no parent and
    // must be listed itself.
    w.doc["scenes"] = {{{"nodes", {0, mesh}}}};
    w.doc["scene"] = 0;
    w.doc["extensionsUsed"] = {"VRMC_vrm"};
    w.doc["extensions"] = {{"VRMC_vrm", {{"specVersion", "1.0"}, {"humanoid", {{"humanBones", humanBones}}}}}};
    return w.glb();
}

}  // namespace ambrel::test
