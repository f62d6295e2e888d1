#pragma once
// Builds glTF 2.0 models in memory: a document with one binary buffer, written as a binary
// container (either chunk first), as JSON text with the buffer in a data URI or in a file beside
// it; and a small skinned figure with VRM 1 humanoid names.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ambrel::test {

std::string base64Text(const std::vector<std::uint8_t>& bytes);

class GltfWriter {
public:
    GltfWriter();

    // A view of `bytes` appended to the buffer at a 4-byte boundary; its index.
    int view(const std::vector<std::uint8_t>& bytes, int stride = 0);
    int accessor(int view, int componentType, int count, const char* type, bool normalized = false);
    // A tightly packed float accessor of `values.size() / components` elements.
    int floats(const std::vector<float>& values, const char* type);
    int indices(const std::vector<std::uint16_t>& values);
    // A node with a mesh of one triangle-list primitive; the node's index.
    int meshNode(const nlohmann::json& attributes, int indices = -1, int material = -1);

    // The buffer's entry is written at output: no URI in a container, else `uri`.
    std::vector<std::uint8_t> glb(bool binaryFirst = false) const;
    std::string gltfWithDataUri() const;
    std::string gltfWithBufferFile(const std::string& uri) const;

    nlohmann::json doc;
    std::vector<std::uint8_t> bin;
};

// A container of the given chunks in order, each padded to 4 bytes.
std::vector<std::uint8_t> glbContainer(const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& chunks);
inline constexpr std::uint32_t kGlbJsonChunk = 0x4E4F534A;
inline constexpr std::uint32_t kGlbBinChunk = 0x004E4942;

// A figure about 1.7 units tall facing +Z, its left side +X: 17 joints (hips at the root, spine,
// chest, neck, head, both arms and legs) with VRM 1 humanoid names, one box of 12 triangles per
// joint skinned to it, and a 4 x 4 texture.
std::vector<std::uint8_t> skinnedFigureGlb();

}  // namespace ambrel::test
