#pragma once
// Synthetic COLLADA model packages: skinned documents (triangles with positions, normals and
// texture coordinates, one skin controller per geometry, joints with inverse bind matrices) and
// the PNG textures the HD model builders read beside them.
#include <string>
#include <utility>
#include <vector>

#include "tests/support/zip_writer.h"

namespace ambrel::test {

struct DaeMesh {
    std::string id;                // the geometry's id; its controller is id + "-skin"
    std::string material;          // of its triangles set; none when empty
    bool polylist = false;         // a <polylist> of triangles in place of <triangles>
    std::vector<float> positions;  // x y z per position
    std::vector<float> normals;    // x y z per normal
    std::vector<float> uvs;        // s t per coordinate
    std::vector<int> p;            // position, normal, uv index per corner
    // Per position: (index into the document's joints, weight).
    std::vector<std::vector<std::pair<int, float>>> influences;
};

struct DaeDocument {
    std::vector<std::string> joints;
    std::vector<std::vector<float>> inverseBind;  // 16 per joint
    std::vector<DaeMesh> meshes;
    bool controllers = true;  // false: no <library_controllers>
    std::string libraries;    // further elements of the document (images, materials, scenes)
};

std::string colladaText(const DaeDocument& document);
// One triangle whose three corners lean on `joint` with weight 1; positions offset by `shift`.
DaeMesh colladaTriangle(const std::string& id, const std::string& material, int joint, float shift = 0);
// The eleven Budlet skeleton joints, joint i's inverse bind matrix translating by (i, 0, 0).
DaeDocument standardSkeletonDocument();
// A captain's package: <model>.dae with a body, a head and a glass geometry, <model>_body.png and
// <model>_head.png (4 x 2 and 2 x 2).
std::vector<ZipEntry> captainPack(const std::string& model, bool controllers = true);

}  // namespace ambrel::test
