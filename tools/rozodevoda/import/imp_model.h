#pragma once
// The one in-memory form of every model the model maker imports: a triangle list without shared
// corners, a material per triangle, decoded textures, an optional skeleton, the import's warnings
// and the files it drew on.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/gameformats/rgba_image.h"

namespace mm {

struct ImpVertex {
    std::array<float, 3> pos{0.0f, 0.0f, 0.0f};     // model space, the file's units
    std::array<float, 3> normal{0.0f, 1.0f, 0.0f};  // unit length
    std::array<float, 2> uv{0.0f, 0.0f};            // v measured down from the image's top row
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<std::int32_t, 4> joints{0, 0, 0, 0};        // indices into ImpModel::bones
    std::array<float, 4> weights{0.0f, 0.0f, 0.0f, 0.0f};  // as the source gave them, not renormalised
};

// The most triangles an import may produce. A triangle costs three corners of 80 bytes and its
// material (244 bytes) once baked, and its index and corner lists while it is read: with the room
// reserved up front, an import at the limit stays below half a gigabyte, however few bytes the file
// describes it in (an index list of two bytes a corner, or nodes reached by many paths).
inline constexpr std::uint64_t kMaxImportTriangles = 1500000;

enum : std::int32_t { kAlphaOpaque = 0, kAlphaMask = 1, kAlphaBlend = 2 };

struct ImpMaterial {
    std::string name;
    RgbaImage texture;  // empty when the material has none
    std::array<float, 4> baseColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool doubleSided = false;
    std::int32_t alphaMode = kAlphaOpaque;
    float alphaCutoff = 0.5f;
    bool vertexColors = false;
};

struct ImpBone {
    std::string name;
    std::string humanoid;      // the VRM humanoid bone name, empty when none
    std::int32_t parent = -1;  // the nearest ancestor that is a bone; may stand after its child
    std::array<float, 3> pos{0.0f, 0.0f, 0.0f};
};

struct ImpModel {
    std::string path;              // UTF-8, as given to importModel
    std::string format;            // "glTF", "GLB", "VRM 0", "VRM 1", "OBJ", "FBX" or "AHM"
    std::vector<ImpVertex> verts;  // corners 3t, 3t + 1, 3t + 2 form triangle t
    std::vector<std::int32_t> triMaterial;
    std::vector<ImpMaterial> materials;
    std::vector<ImpBone> bones;
    bool hasSkeleton = false;
    bool vrm0 = false;
    std::string notes;                     // one warning per line, each ending in "\n"
    std::vector<std::string> sourceFiles;  // the imported file first, then what the import read

    std::size_t triangleCount() const { return verts.size() / 3; }
};

}  // namespace mm
