#pragma once
// A game model in the form the 3D view draws: its bind-pose triangles in one static buffer per
// material, each picture uploaded once, the batches ordered opaque, alpha-tested, translucent.
// Shared, so the editor's caches and its preview can hold the same model; made and freed with
// the GL context current.
#include <cstdint>
#include <memory>
#include <vector>

#include "maplib/gameformats/model.h"
#include "tools/devodizo/preview/preview.h"

namespace am {

struct GpuMesh {
    unsigned int vertexArray = 0;
    unsigned int buffer = 0;
    int vertexCount = 0;
    unsigned int texture = 0;  // 0: untextured
    bool alphaTest = false;
    bool translucent = false;
    float colour[3] = {1.0f, 1.0f, 1.0f};
    std::uint8_t textureMode = 0;  // 0 the texture multiplies, 1 it adds
    std::uint8_t envMap = 0;       // non-zero: the texture is mapped by the normal
};

struct GpuModel {
    GpuModel() = default;
    ~GpuModel();
    GpuModel(const GpuModel&) = delete;
    GpuModel& operator=(const GpuModel&) = delete;

    std::vector<GpuMesh> meshes;         // in draw order
    std::vector<unsigned int> textures;  // the ones this model uploaded and owns
    float boundsMin[3] = {0.0f, 0.0f, 0.0f};
    float boundsMax[3] = {0.0f, 0.0f, 0.0f};
};

// The material flag bits that choose a batch's blend class.
inline constexpr std::uint32_t kMaterialAlphaTest = 0x200;
inline constexpr std::uint32_t kMaterialTranslucent = 0x400;

// Never null; a model without triangles gives one that draws nothing.
std::shared_ptr<GpuModel> makeGpuModel(const PreviewShader& shader, const ambrel::Model& model);

}  // namespace am
