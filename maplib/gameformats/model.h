#pragma once
// The tools' reading of a game model file (.mod): one record kept close to the file. Indices stay
// indices, and materials, texture-environment records, textures and texture attributes keep their
// stored bytes, so code that writes models can copy them and renumber only texture references.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/gameformats/vec.h"

namespace ambrel {

struct Mtx34;

inline constexpr int kTexCoordSets = 8;

struct ModelTexture {
    std::uint32_t format = 0;  // the model's own format index 0..7
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> data;  // the pixel bytes
    std::vector<std::uint8_t> raw;   // the whole entry as stored, header to the end of the pixels
};

struct ModelTexAttr {
    std::int32_t textureIndex = 0;
    std::int32_t attrFlags = 0;
    std::uint32_t attrValue = 0;
    std::vector<std::uint8_t> raw;  // the 12 stored bytes
};

struct ModelMaterial {
    static constexpr std::uint32_t kExtended = 1u << 0;  // has a texture-environment part
    static constexpr std::uint32_t kHidden = 1u << 16;   // never posed nor drawn by the tools

    std::uint32_t flags = 0;
    std::int32_t texAttrIndex = -1;
    Colour colour = 0;
    Colour displayColour = 0;  // set by the model reader from colour and the TEV summary
    std::uint8_t usesTexture = 0;
    std::uint8_t lit = 0;
    std::int32_t tevIndex = -1;
    std::vector<std::uint8_t> raw;
    std::vector<std::uint64_t> texRefOffsets;  // where in raw a 32-bit texture-attribute index is stored
    std::int32_t extOffset = -1;               // where in raw the extended part starts
};

struct VertexMatrix {
    bool isJoint = true;
    std::int32_t index = 0;  // a joint, or an envelope when !isJoint
};

struct EnvelopeWeight {
    std::int32_t joint = 0;
    float weight = 0.0f;
};

struct TriCorner {
    std::int32_t matrixSlot = 0;
    std::int32_t position = -1;
    std::int32_t normal = -1;
    std::int32_t colour = -1;
    std::array<std::int32_t, kTexCoordSets> uv{-1, -1, -1, -1, -1, -1, -1, -1};
};

struct ModelTriangle {
    std::array<TriCorner, 3> corners;
};

struct MeshPart {
    std::vector<std::int32_t> matrixSlots;
    std::vector<ModelTriangle> triangles;
};

struct ModelMesh {
    std::int32_t jointIndex = -1;
    std::uint32_t vertexFormat = 0;
    std::vector<MeshPart> parts;
};

struct MeshRef {
    std::int32_t material = 0;
    std::int32_t mesh = 0;
};

struct ModelJoint {
    std::int32_t parent = -1;
    std::uint32_t jointFlags = 0;
    Vec3 boundsMin, boundsMax;
    Vec3 scale, rotation, translation;  // rotation in radians, X then Y then Z
    std::vector<MeshRef> meshRefs;
    std::string name;
};

struct CollisionTri {
    std::uint32_t code = 0;
    std::array<std::int32_t, 3> vertices{};
    std::int32_t firstEdge = 0;
    Vec3 planeNormal;
    float planeD = 0.0f;
};

struct Model {
    std::uint32_t headerFlags = 0;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Colour> colours;
    std::array<std::vector<Vec2>, kTexCoordSets> texCoords;
    std::vector<ModelTexture> textures;
    std::vector<ModelTexAttr> texAttrs;
    std::vector<ModelMaterial> materials;
    std::vector<std::vector<std::uint8_t>> tevInfos;
    std::vector<VertexMatrix> vertexMatrices;
    std::vector<std::vector<EnvelopeWeight>> envelopes;
    std::vector<ModelMesh> meshes;
    std::vector<ModelJoint> joints;
    std::vector<CollisionTri> collisionTris;
    std::int32_t collisionListCount = 0;
    bool hasCollisionGrid = false;
    Vec3 gridMin, gridMax;
    float gridCellSize = 0.0f;
    std::uint32_t gridCountX = 0, gridCountZ = 0;
    std::string textTail;  // the text section after the end chunk

    // Each joint's model-space matrix in the bind pose, in joint order (model_pose.cpp).
    std::vector<Mtx34> bindPose() const;
    // One entry per mesh: the material the first joint reference naming it gives, -1 when none.
    std::vector<std::int32_t> meshMaterials() const;
    // Decoded triangles over all meshes and parts.
    std::size_t triangleCount() const;
};

}  // namespace ambrel
