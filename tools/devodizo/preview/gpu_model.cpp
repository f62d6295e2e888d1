/*
 * Turns a parsed model into GPU batches. Posed triangles are grouped by material index, each group
 * becomes one vertex array with its own buffer, and the pictures the materials lead to are decoded
 * and uploaded. The batches are then sorted by blend class, so a draw that walks them in order
 * gets the opaque ones first. The model owns the GL names made here and its destructor deletes
 * them; a batch only carries a copy of its texture's name.
 */
#include "tools/devodizo/preview/gpu_model.h"

#include <algorithm>
#include <map>

#include "maplib/gameformats/model_pose.h"
#include "maplib/gameformats/texture_decode.h"
#include "tools/devodizo/preview/gl_functions.h"
#include "tools/devodizo/preview/preview_textures.h"

namespace am {

namespace {

// Translucent wins over alpha test: a material with both flags (0x600) gives 2 and sorts last.
int blendClass(const GpuMesh& mesh) { return mesh.translucent ? 2 : mesh.alphaTest ? 1 : 0; }

bool validIndex(std::int32_t index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

GpuModel::~GpuModel() {
    for (GpuMesh& mesh : meshes) {
        gl().glDeleteBuffers(1, &mesh.buffer);
        gl().glDeleteVertexArrays(1, &mesh.vertexArray);
    }
    // Deleted from the model's own list, not mesh by mesh, because several meshes may carry the
    // same name.
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
}

std::shared_ptr<GpuModel> makeGpuModel(const PreviewShader& shader, const ambrel::Model& model) {
    auto out = std::make_shared<GpuModel>();
    // Ordered by material index, so batches are made in ascending order and the stable sort keeps
    // that order within a class.
    std::map<std::int32_t, std::vector<PreviewVertex>> byMaterial;
    bool first = true;
    for (const ambrel::PosedTriangle& triangle : ambrel::posedTriangles(model)) {
        std::vector<PreviewVertex>& list = byMaterial[triangle.material];
        for (std::size_t k = 0; k < 3; ++k) {
            const ambrel::Vec3 p = triangle.positions[k];
            const ambrel::Vec3 n = triangle.normals[k];
            PreviewVertex v;
            v.position[0] = p.x;
            v.position[1] = p.y;
            v.position[2] = p.z;
            v.normal[0] = n.x;
            v.normal[1] = n.y;
            v.normal[2] = n.z;
            v.uv[0] = triangle.uvs[k].u;
            v.uv[1] = triangle.uvs[k].v;
            for (int c = 0; c < 4; ++c) v.colour[c] = ambrel::colourByte(triangle.colours[k], c);
            list.push_back(v);
            const float xyz[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                // The first corner seeds both bounds. Starting from the zero defaults, a model
                // spanning x 5 to 7 would get a minimum of 0.
                out->boundsMin[a] = first ? xyz[a] : std::min(out->boundsMin[a], xyz[a]);
                out->boundsMax[a] = first ? xyz[a] : std::max(out->boundsMax[a], xyz[a]);
            }
            first = false;
        }
    }
    std::map<std::int32_t, unsigned int> uploaded;  // by texture index, 0 included
    for (const auto& [material, vertices] : byMaterial) {
        GpuMesh mesh;
        mesh.vertexArray = buildVertexArray(shader, vertices, mesh.buffer);
        mesh.vertexCount = static_cast<int>(vertices.size());
        // A material index out of range leaves the defaults, so those triangles still draw: white,
        // opaque and untextured.
        if (validIndex(material, model.materials.size())) {
            const ambrel::ModelMaterial& m = model.materials[static_cast<std::size_t>(material)];
            mesh.alphaTest = (m.flags & kMaterialAlphaTest) != 0;
            mesh.translucent = (m.flags & kMaterialTranslucent) != 0;
            for (int c = 0; c < 3; ++c) mesh.colour[c] = static_cast<float>(ambrel::colourByte(m.colour, c)) / 255.0f;
            // The model reader keeps no combine-mode or environment-map byte: both stay 0.
            if (validIndex(m.texAttrIndex, model.texAttrs.size())) {
                const std::int32_t texture = model.texAttrs[static_cast<std::size_t>(m.texAttrIndex)].textureIndex;
                if (validIndex(texture, model.textures.size())) {
                    // A name of 0, stored for an empty picture, also counts as known, so that
                    // picture is not decoded again.
                    const auto known = uploaded.find(texture);
                    if (known != uploaded.end()) {
                        mesh.texture = known->second;
                    } else {
                        const RgbaImage image =
                            ambrel::decodeTexture(model.textures[static_cast<std::size_t>(texture)]);
                        const unsigned int name = image.empty() ? 0 : uploadImageTexture(image, true);
                        uploaded[texture] = name;
                        if (name != 0) out->textures.push_back(name);
                        mesh.texture = name;
                    }
                }
            }
        }
        out->meshes.push_back(mesh);
    }
    // With material 0 translucent, 1 opaque and 2 translucent, the order becomes 1, 0, 2.
    std::stable_sort(out->meshes.begin(), out->meshes.end(),
                     [](const GpuMesh& a, const GpuMesh& b) { return blendClass(a) < blendClass(b); });
    return out;
}

}  // namespace am
