/*
 * Turns a reference to a material of some stage model into a material index of the compiled model,
 * with the vertex flags and texture scales that go with it. collectStageMaterials takes the base
 * model or a cached one, or reads, parses and checks a new one, then measures scales on the first
 * mesh that uses the material. A material of another model is copied by importMaterial, which
 * appends the records it points to and rewrites the indexes inside the copied bytes. The context's
 * tables keep the added records and their keys between calls, so shared records are added once.
 */
#include "maplib/levelcompiler/terrain_materials.h"

#include <algorithm>
#include <cmath>

#include "maplib/document/text_table.h"
#include "maplib/gameformats/model_reader.h"

namespace ambrel {

namespace {

constexpr float kDefaultUvScale = 1.0f / 512;
// The median comes from the first 600 usable edges in part and triangle order, which bounds the
// work on a large mesh.
constexpr std::size_t kMaxScaleSamples = 600;

// The median texture-to-world ratio of the mesh's edges in one UV set, or the default.
float measuredScale(const Model& m, const ModelMesh& mesh, int set) {
    std::vector<float> samples;
    for (const MeshPart& part : mesh.parts) {
        for (const ModelTriangle& tri : part.triangles) {
            for (int e = 0; e < 3 && samples.size() < kMaxScaleSamples; ++e) {
                const TriCorner& a = tri.corners[e];
                const TriCorner& b = tri.corners[(e + 1) % 3];
                // A negative index means the corner has no coordinate in this set.
                if (a.uv[set] < 0 || b.uv[set] < 0) continue;
                const auto& uvs = m.texCoords[set];
                if (static_cast<std::size_t>(a.uv[set]) >= uvs.size() ||
                    static_cast<std::size_t>(b.uv[set]) >= uvs.size())
                    continue;
                const Vec3 d = m.positions[static_cast<std::size_t>(b.position)] -
                               m.positions[static_cast<std::size_t>(a.position)];
                const float L = std::sqrt(dot(d, d));
                const Vec2 ua = uvs[static_cast<std::size_t>(a.uv[set])];
                const Vec2 ub = uvs[static_cast<std::size_t>(b.uv[set])];
                const float T = std::sqrt((ub.u - ua.u) * (ub.u - ua.u) + (ub.v - ua.v) * (ub.v - ua.v));
                // Very short edges and edges without texture length are left out, as their ratio
                // says little or is zero. An edge of 256 units across half a texture gives 0.5 /
                // 256 = 1/512.
                if (L > 1.0f && T > 0) samples.push_back(T / L);
            }
            if (samples.size() >= kMaxScaleSamples) break;
        }
        if (samples.size() >= kMaxScaleSamples) break;
    }
    if (samples.empty()) return kDefaultUvScale;
    // With an even count this is the upper of the two middle values: of 4 samples, the one at
    // sorted index 2.
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// Returns the index the blob has once the added entries follow the base ones: with 10 base entries
// and 2 added before, 10 + 3 - 1 = 12. Indexes already handed out rest on this order, so the lists
// may just grow at the end.
std::int32_t addEntry(std::vector<Blob>& list, std::uint32_t baseCount, Blob blob) {
    list.push_back(std::move(blob));
    return static_cast<std::int32_t>(baseCount + list.size() - 1);
}

std::int32_t importMaterial(StageMaterialTables& t, const Model& m, std::int32_t index, const std::string& source) {
    const std::string matKey = source + "#mat" + std::to_string(index);
    if (const auto it = t.keys.find(matKey); it != t.keys.end()) return it->second;
    const ModelMaterial& material = m.materials[static_cast<std::size_t>(index)];
    Blob copy = material.raw;
    for (std::uint64_t offset : material.texRefOffsets) {
        if (offset + 4 > copy.size()) continue;
        const std::uint32_t a = loadU32(&copy[offset]);
        // A word with the top bit set is no index and stays as it is.
        if ((a & 0x80000000u) != 0 || a >= m.texAttrs.size()) continue;
        const std::string attrKey = source + "#attr" + std::to_string(a);
        if (const auto it = t.keys.find(attrKey); it != t.keys.end()) {
            storeU32(copy, offset, static_cast<std::uint32_t>(it->second));
            continue;
        }
        Blob attr = m.texAttrs[a].raw;
        const std::int32_t tex = m.texAttrs[a].textureIndex;
        std::int32_t newTex = tex;
        if (tex >= 0 && static_cast<std::size_t>(tex) < m.textures.size()) {
            const std::string texKey = source + "#tex" + std::to_string(tex);
            if (const auto it = t.keys.find(texKey); it != t.keys.end()) {
                newTex = it->second;
            } else {
                newTex = addEntry(t.textures, t.baseTextures, m.textures[static_cast<std::size_t>(tex)].raw);
                t.keys[texKey] = newTex;
            }
        }
        // The first two bytes hold the texture index, high byte first: 300 becomes 1 and 44.
        if (attr.size() >= 6) {
            attr[0] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(newTex) >> 8);
            attr[1] = static_cast<std::uint8_t>(newTex);
            attr[4] = attr[5] = 0;
        }
        const std::int32_t newAttr = addEntry(t.texAttrs, t.baseTexAttrs, std::move(attr));
        t.keys[attrKey] = newAttr;
        storeU32(copy, offset, static_cast<std::uint32_t>(newAttr));
    }
    if (material.extOffset >= 0 && static_cast<std::size_t>(material.extOffset) + 4 <= copy.size()) {
        const auto at = static_cast<std::size_t>(material.extOffset);
        const std::uint32_t v = loadU32(&copy[at]);
        if ((v & 0x80000000u) == 0 && v < m.tevInfos.size()) {
            const std::string tevKey = source + "#tev" + std::to_string(v);
            std::int32_t newTev;
            if (const auto it = t.keys.find(tevKey); it != t.keys.end()) {
                newTev = it->second;
            } else {
                newTev = addEntry(t.tevs, t.baseTevs, m.tevInfos[v]);
                t.keys[tevKey] = newTev;
            }
            storeU32(copy, at, static_cast<std::uint32_t>(newTev));
        }
    }
    const std::int32_t result = addEntry(t.materials, t.baseMaterials, std::move(copy));
    t.keys[matKey] = result;
    return result;
}

}  // namespace

bool modelReferencesInRange(const Model& m) {
    const auto within = [](std::int64_t i, std::size_t count) { return i >= 0 && static_cast<std::size_t>(i) < count; };
    for (const ModelTexAttr& a : m.texAttrs) {
        // A texture attribute must name a texture, so -1 fails here, while a negative index in a
        // material or as a joint's parent means none.
        if (!within(a.textureIndex, m.textures.size())) return false;
    }
    for (const ModelMaterial& mat : m.materials) {
        if (mat.texAttrIndex >= 0 && !within(mat.texAttrIndex, m.texAttrs.size())) return false;
        if (mat.tevIndex >= 0 && !within(mat.tevIndex, m.tevInfos.size())) return false;
        for (std::uint64_t offset : mat.texRefOffsets) {
            if (offset + 4 > mat.raw.size()) return false;
            const std::uint32_t a = loadU32(&mat.raw[offset]);
            if ((a & 0x80000000u) == 0 && a >= m.texAttrs.size()) return false;
        }
        // importMaterial makes the same bounds test, so a TEV word that does not fit is neither
        // checked nor rewritten.
        if (mat.extOffset >= 0 && static_cast<std::size_t>(mat.extOffset) + 4 <= mat.raw.size()) {
            const std::uint32_t v = loadU32(&mat.raw[static_cast<std::size_t>(mat.extOffset)]);
            if ((v & 0x80000000u) == 0 && v >= m.tevInfos.size()) return false;
        }
    }
    for (const ModelJoint& j : m.joints) {
        if (j.parent >= 0 && !within(j.parent, m.joints.size())) return false;
        for (const MeshRef& r : j.meshRefs) {
            if (!within(r.material, m.materials.size()) || !within(r.mesh, m.meshes.size())) return false;
        }
    }
    return true;
}

std::string danglingReferenceMessage() { return tr("el modelo nombra materiales o texturas que no tiene"); }

bool collectStageMaterials(TerrainMaterialContext& context, const MapDef::Material& reference,
                           StageTerrainMaterial& out) {
    const Model* model = nullptr;
    const bool isBase = reference.source == context.basePath;
    if (isBase) {
        model = &context.base;
    } else if (const auto it = context.cache.find(reference.source); it != context.cache.end()) {
        model = &it->second;
    } else {
        std::vector<std::uint8_t> bytes;
        if (!context.read(reference.source, bytes) || bytes.empty()) {
            context.error = std::string(tr("falta ")) + reference.source + tr(" (material del suelo)");
            return false;
        }
        Model parsed;
        std::string parseError;
        if (!parseModel(bytes.data(), bytes.size(), parsed, parseError)) {
            context.error = reference.source + ": " + parseError;
            return false;
        }
        // Checked before the model enters the cache, so a cache hit needs no second check.
        if (!modelReferencesInRange(parsed)) {
            context.error = reference.source + ": " + danglingReferenceMessage();
            return false;
        }
        // References to std::map elements survive later insertions, so the pointer stays good.
        model = &context.cache.emplace(reference.source, std::move(parsed)).first->second;
    }
    if (reference.index < 0 || static_cast<std::size_t>(reference.index) >= model->materials.size()) {
        context.error = reference.source + tr(" no tiene el material ") + std::to_string(reference.index);
        return false;
    }
    StageTerrainMaterial result;
    result.uvScales.fill(kDefaultUvScale);
    const std::vector<std::int32_t> meshMaterials = model->meshMaterials();
    for (std::size_t i = 0; i < meshMaterials.size(); ++i) {
        if (meshMaterials[i] != reference.index) continue;
        const ModelMesh& mesh = model->meshes[i];
        // Bits 2 to 10 of the mesh's format are kept, bit 1 is dropped and bit 0 is set; bit 3 + s
        // stands for UV set s. 0x0A thus becomes 9, which carries set 0.
        result.vertexFlags = (mesh.vertexFormat & 0x7FCu) | 1u;
        for (int s = 0; s < kStageUvSets; ++s) {
            if ((result.vertexFlags >> (3 + s) & 1u) != 0) result.uvScales[s] = measuredScale(*model, mesh, s);
        }
        break;
    }
    // The import comes after the last failure return, so a rejected reference adds nothing to the
    // tables.
    result.material =
        isBase ? reference.index : importMaterial(context.tables, *model, reference.index, reference.source);
    result.attribute = reference.attributeWord;
    // A scale given in the reference replaces the measured one of set 0, and the other sets keep
    // their proportion to it: measured 1/512 and 1/256 with 1/256 given make a ratio of 2, hence
    // 1/256 and 1/128.
    if (reference.uvScale > 0 && result.uvScales[0] > 0) {
        const float ratio = reference.uvScale / result.uvScales[0];
        for (float& s : result.uvScales) s *= ratio;
        result.uvScales[0] = reference.uvScale;
    }
    out = result;
    return true;
}

}  // namespace ambrel
