#pragma once
// The meshes of a model: per matrix group, the vertex-matrix slots it loads and the GX
// display lists that draw it. Display-list bytes are kept as read; the draw path plays them.
#include <cstdint>
#include <functional>

#include "src/sysBrisel/node/core_node.h"

class BoundedReader;
class Joint;

// The faces hung under a display list (filled by the drawing code).
class FaceNode : public CoreNode {
public:
    FaceNode() : CoreNode("") {}
};

class DispList : public CoreNode {
public:
    static constexpr std::uint32_t kCullModeMask = 0x3;  // bits 0-1 of flags

    DispList() : CoreNode("CoreNode") {}

    void read(BoundedReader& in);

    std::uint32_t flags = 0;
    std::uint32_t dataSize = 0;
    std::uint8_t* data = nullptr;  // 32-byte aligned, in the current game heap
    int cacheIndex = -1;           // for the resident mesh cache; the reader leaves both alone
    int cacheTag = 0;
    std::uint32_t faceCount = 0;  // statistics only
    FaceNode faces;
};

struct MatrixGroup {
    int n = 0;
    int* vtxMatrixIndices = nullptr;  // into the vertex-matrix table; -1: slot unused
    int dispListCount = 0;
    DispList* dispLists = nullptr;
};

class Mesh : public CoreNode {
public:
    // Vertex attribute flags.
    static constexpr std::uint32_t kPositionMatrixIndex = 1u << 0;
    static constexpr std::uint32_t kAttribute2 = 1u << 1;
    static constexpr std::uint32_t kColour0 = 1u << 2;
    static constexpr int kTexCoordShift = 3;  // bits 3-10: texture-coordinate sets 0-7
    // Per-mesh vertex bases: position, normal, colour, texture-coordinate sets 0-7.
    static constexpr int kVertexBaseCount = 11;

    Mesh() : CoreNode("mesh") {}

    void read(BoundedReader& in);
    // Every vertex its display lists draw, in order: the position and normal indices it is drawn
    // with (the mesh's bases added). A list that ends inside a vertex or holds a command the
    // model's lists do not use is read no further.
    void forEachDrawnVertex(const std::function<void(int position, int normal)>& visit) const;

    int jointIndex = -1;  // the owning joint
    int maxGroupSize = 0;
    int groupCount = 0;
    MatrixGroup* groups = nullptr;
    Joint* joint = nullptr;
    std::uint32_t attributeFlags = kPositionMatrixIndex;
    bool hasVertexBases = false;
    int vertexBases[kVertexBaseCount] = {};
};
