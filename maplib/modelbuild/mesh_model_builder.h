#pragma once
// Imported meshes (from the OBJ and COLLADA readers) turned into game model files: one joint,
// one texture and material per input material, one mesh per used material, RGB5A3 textures
// resampled to powers of two from 8 to 512.
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/gameformats/rgba_image.h"
#include "maplib/gameformats/vec.h"

namespace ambrel {

struct MeshModMaterial {
    RgbaImage image;  // empty: the material has no texture
    bool hasAlpha = false;
};

struct MeshModTriangle {
    std::int32_t pos[3] = {0, 0, 0};
    std::int32_t nrm[3] = {-1, -1, -1};  // -1: the corner has no normal
    std::int32_t uv[3] = {-1, -1, -1};   // -1: the corner has no texture coordinate
    std::int32_t material = 0;
};

struct MeshModInput {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<MeshModMaterial> materials;
    std::vector<MeshModTriangle> triangles;
};

// Most materials a model may carry: each can hold a 512 x 512 texture of 512 KiB.
constexpr std::size_t kMaxMeshMaterials = 256;

// True with `out` replaced by the whole file; false with one message in `error` and `out` kept.
bool buildMeshModel(const MeshModInput& input, std::vector<std::uint8_t>& out, std::string& error);
// The console's RGB5A3 texel layout in 4 x 4 tiles, edge texels repeated past the image.
std::vector<std::uint8_t> encodeRgb5a3(const RgbaImage& image);

}  // namespace ambrel
