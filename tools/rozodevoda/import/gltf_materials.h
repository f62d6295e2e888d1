#pragma once
// The glTF importer's materials: every file material, then "default", each with its base colour,
// alpha mode and base-colour texture, the images decoded once per import.
#include <cstdint>
#include <map>
#include <vector>

#include "maplib/gameformats/rgba_image.h"
#include "tools/rozodevoda/import/gltf_document.h"
#include "tools/rozodevoda/import/imp_model.h"

namespace mm::gltf {

// Decoded images by glTF image index; one that cannot be read is kept empty, reported once.
using ImageCache = std::map<std::int32_t, RgbaImage>;

// Empty when the texture names no usable image.
RgbaImage readTexture(Context& context, ImageCache& cache, std::int32_t texture);

struct MaterialsRead {
    std::int32_t defaultMaterial = 0;       // index of "default", after the file's materials
    std::vector<std::int32_t> texCoordSet;  // per material: the base-colour texture's set
};
// Appends the file's materials and "default" to `materials`.
MaterialsRead readMaterials(Context& context, std::vector<ImpMaterial>& materials);

}  // namespace mm::gltf
