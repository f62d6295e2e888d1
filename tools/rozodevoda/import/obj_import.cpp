/*
 * Turns the shared reader's indexed mesh into a flat triangle list, three corners per triangle
 * with nothing shared. Materials are copied first, because each triangle's material index is
 * checked against that list. A triangle then has its positions checked, its winding turned back
 * and its normals settled before its corners and material are appended together. The import fails
 * when the reader fails or when no triangle survives.
 */
#include <cmath>

#include "maplib/meshimport/obj_reader.h"
#include "tools/rozodevoda/import/maker_language.h"
#include "tools/rozodevoda/import/model_import.h"

namespace mm {
namespace {

constexpr float kZeroLength = 1e-12f;  // lengths at or below this count as zero

using Vec = std::array<float, 3>;

Vec unitOrUp(const Vec& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The negated comparison also catches a NaN length, which would fail a plain "at or below"
    // test and spread through the division.
    if (!(length > kZeroLength)) return {0.0f, 1.0f, 0.0f};
    return {v[0] / length, v[1] / length, v[2] / length};
}

// Normalised cross product of the two edges leaving p0, so corner order decides its side: (0,0,0),
// (1,0,0), (0,1,0) gives (0,0,1), and swapping the last two gives (0,0,-1). A triangle without
// area gives up, (0,1,0).
Vec faceNormal(const Vec& p0, const Vec& p1, const Vec& p2) {
    const Vec a{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const Vec b{p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    return unitOrUp({a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]});
}

template <typename T>
bool validIndex(std::int32_t index, const std::vector<T>& list) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

}  // namespace

bool importObj(const std::string& path, ImpModel& model, std::string& error) {
    ambrel::MeshModInput mesh;
    am::ObjInfo info;
    if (!am::readObj(path, 1.0f, mesh, info, error)) return false;
    model.format = "OBJ";
    model.sourceFiles.push_back(path);
    // Only what the reader opened: the model's folder may hold any number of unrelated pictures.
    for (const std::string& file : info.filesRead)
        if (file != path) model.sourceFiles.push_back(file);

    for (std::size_t i = 0; i < mesh.materials.size(); ++i) {
        const ambrel::MeshModMaterial& source = mesh.materials[i];
        ImpMaterial material;
        material.name = "material" + std::to_string(i);
        material.texture = source.image;
        // Alpha becomes a cutout, not a blend; the cutoff stays at ImpMaterial's default of 0.5.
        material.alphaMode = source.hasAlpha ? kAlphaMask : kAlphaOpaque;
        model.materials.push_back(std::move(material));
    }

    for (const ambrel::MeshModTriangle& t : mesh.triangles) {
        bool valid = true;
        // One bad position drops the whole triangle before anything is appended, which keeps verts
        // at three entries per triMaterial entry.
        for (int k = 0; k < 3; ++k) valid = valid && validIndex(t.pos[k], mesh.positions);
        if (!valid) continue;
        // The reader stores the game's winding; corners A, C, B give back the file's order.
        const int order[3] = {0, 2, 1};
        ImpVertex corners[3];
        for (int c = 0; c < 3; ++c) {
            const int k = order[c];
            const ambrel::Vec3& p = mesh.positions[static_cast<std::size_t>(t.pos[k])];
            corners[c].pos = {p.x, p.y, p.z};
            if (validIndex(t.nrm[k], mesh.normals)) {
                const ambrel::Vec3& n = mesh.normals[static_cast<std::size_t>(t.nrm[k])];
                corners[c].normal = unitOrUp({n.x, n.y, n.z});
            } else {
                corners[c].normal = {0.0f, 0.0f, 0.0f};
            }
            if (validIndex(t.uv[k], mesh.uvs)) {
                const ambrel::Vec2& uv = mesh.uvs[static_cast<std::size_t>(t.uv[k])];
                corners[c].uv = {uv.u, uv.v};
            }
        }
        if (t.nrm[0] < 0) {
            // The corners already stand in the file's order here, so the computed normal follows
            // the file's winding.
            const Vec n = faceNormal(corners[0].pos, corners[1].pos, corners[2].pos);
            for (ImpVertex& v : corners) v.normal = n;
        }
        model.verts.insert(model.verts.end(), corners, corners + 3);
        // An index outside the copied materials falls back to material 0.
        model.triMaterial.push_back(validIndex(t.material, model.materials) ? t.material : 0);
    }
    model.notes = info.warnings;
    if (model.verts.empty()) {
        error = say("the OBJ has no triangles", "el OBJ no tiene triángulos");
        return false;
    }
    return true;
}

}  // namespace mm
