/*
 * Turns a parsed Model into triangles placed in model space. bindPose builds one matrix per joint
 * from srtMatrix and mulMtx, meshMaterials finds the material each mesh is drawn with, and
 * posedTriangles combines the two, sending corners through mulPoint and mulDir. Nothing is cached
 * on the model, so each posedTriangles call works the pose out again. Corner indices are used
 * without an upper bound check, so the model must already have passed the checks parseModel ends
 * with.
 */
#include "maplib/gameformats/model_pose.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ambrel {

namespace {

constexpr std::size_t kMatrixSlots = 16;  // the vertex-matrix slots a mesh part can load

// A joint is in progress from the moment the upward walk reaches it until its matrix is written;
// meeting that mark again on a parent means the chain loops.
enum Mark : std::uint8_t { kUnvisited = 0, kInProgress = 1, kDone = 2 };

// A zero vector comes back unchanged, which avoids dividing by zero; a triangle without area
// therefore gets a zero normal.
Vec3 normalised(Vec3 v) {
    const float length = std::sqrt(dot(v, v));
    return length > 0.0f ? Vec3{v.x / length, v.y / length, v.z / length} : v;
}

// The sign is tested before the cast, because -1 cast to an unsigned size would become a huge
// number.
bool inside(std::int32_t index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

}  // namespace

Vec3 mulPoint(const Mtx34& a, Vec3 p) {
    const auto& m = a.m;
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Column 3 is left out because a direction does not move with the origin. Scale still changes the
// length, so posedTriangles normalises the result.
Vec3 mulDir(const Mtx34& a, Vec3 d) {
    const auto& m = a.m;
    return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
            m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
}

Mtx34 mulMtx(const Mtx34& a, const Mtx34& b) {
    Mtx34 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
            // The missing fourth row counts as 0 0 0 1, so a's translation enters column 3 only.
            if (j == 3) sum += a.m[i][3];
            r.m[i][j] = sum;
        }
    }
    return r;
}

Mtx34 srtMatrix(Vec3 s, Vec3 rotation, Vec3 t) {
    const float sx = std::sin(rotation.x), cx = std::cos(rotation.x);
    const float sy = std::sin(rotation.y), cy = std::cos(rotation.y);
    const float sz = std::sin(rotation.z), cz = std::cos(rotation.z);
    Mtx34 r;
    // With scale (2, 1, 1), a quarter turn about Z and translation (5, 0, 0), the point (1, 0, 0)
    // is stretched to (2, 0, 0), turned to (0, 2, 0) and moved to (5, 2, 0).
    r.m[0] = {cy * cz * s.x, (sx * sy * cz - cx * sz) * s.y, (cx * sy * cz + sx * sz) * s.z, t.x};
    r.m[1] = {cy * sz * s.x, (sx * sy * sz + cx * cz) * s.y, (cx * sy * sz - sx * cz) * s.z, t.y};
    r.m[2] = {-sy * s.x, sx * cy * s.y, cx * cy * s.z, t.z};
    return r;
}

std::vector<Mtx34> Model::bindPose() const {
    const std::size_t count = joints.size();
    std::vector<Mtx34> pose(count);
    std::vector<std::uint8_t> mark(count, kUnvisited);
    // A parent chain can be as long as the joint list: walk it up with an explicit stack, then
    // finish the joints on the way back down, so a parent is always done before its child.
    std::vector<std::size_t> chain;
    // For parents {1, 2, -1} the walk from joint 0 stacks 0, 1, 2 and finishes 2, 1, 0; the later
    // rounds find joints 1 and 2 already done.
    for (std::size_t first = 0; first < count; ++first) {
        if (mark[first] != kUnvisited) continue;
        chain.clear();
        std::size_t j = first;
        for (;;) {
            // Marked before the parent is looked at, so a joint that names itself as parent also
            // ends the walk.
            mark[j] = kInProgress;
            chain.push_back(j);
            const std::int32_t parent = joints[j].parent;
            if (!inside(parent, count) || mark[static_cast<std::size_t>(parent)] != kUnvisited) break;
            j = static_cast<std::size_t>(parent);
        }
        while (!chain.empty()) {
            const std::size_t i = chain.back();
            chain.pop_back();
            const ModelJoint& joint = joints[i];
            const Mtx34 local = srtMatrix(joint.scale, joint.rotation, joint.translation);
            const std::int32_t parent = joint.parent;
            // A parent still in progress closes a cycle through this joint: it counts as a root.
            if (!inside(parent, count) || mark[static_cast<std::size_t>(parent)] == kInProgress) {
                // If joints 0 and 1 name each other, the walk from 0 stacks 0 then 1; joint 1 pops
                // first, finds 0 in progress and becomes the root, and 0 is then posed under it.
                pose[i] = local;
            } else {
                pose[i] = mulMtx(pose[static_cast<std::size_t>(parent)], local);
            }
            mark[i] = kDone;
        }
    }
    return pose;
}

std::vector<std::int32_t> Model::meshMaterials() const {
    std::vector<std::int32_t> result(meshes.size(), -1);
    for (const ModelJoint& joint : joints) {
        for (const MeshRef& ref : joint.meshRefs) {
            // The first reference in joint order wins. A reference with a negative material leaves
            // the entry negative, so a later joint can still fill it.
            if (inside(ref.mesh, meshes.size()) && result[static_cast<std::size_t>(ref.mesh)] < 0) {
                result[static_cast<std::size_t>(ref.mesh)] = ref.material;
            }
        }
    }
    return result;
}

std::size_t Model::triangleCount() const {
    std::size_t n = 0;
    for (const ModelMesh& mesh : meshes) {
        for (const MeshPart& part : mesh.parts) n += part.triangles.size();
    }
    return n;
}

std::vector<PosedTriangle> posedTriangles(const Model& model) {
    const std::vector<Mtx34> pose = model.bindPose();
    const std::vector<std::int32_t> materials = model.meshMaterials();
    auto jointMatrix = [&](std::int32_t joint) {
        return inside(joint, pose.size()) ? pose[static_cast<std::size_t>(joint)] : Mtx34::identity();
    };
    std::array<Mtx34, kMatrixSlots> slots{};  // kept from one part and one mesh to the next
    std::vector<PosedTriangle> out;
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        const std::int32_t material = materials[m];
        // A mesh that no joint refers to has material -1 and is dropped here.
        if (!inside(material, model.materials.size())) continue;
        if (model.materials[static_cast<std::size_t>(material)].flags & ModelMaterial::kHidden) continue;
        const ModelMesh& mesh = model.meshes[m];
        const Mtx34 meshJoint = jointMatrix(mesh.jointIndex);
        for (const MeshPart& part : mesh.parts) {
            for (std::size_t k = 0; k < kMatrixSlots && k < part.matrixSlots.size(); ++k) {
                const std::int32_t e = part.matrixSlots[k];
                // An entry outside the list, such as -1, leaves the slot with the matrix an
                // earlier part loaded.
                if (!inside(e, model.vertexMatrices.size())) continue;
                const VertexMatrix& vm = model.vertexMatrices[static_cast<std::size_t>(e)];
                // Envelope vertices take the identity, so their stored positions are used as they
                // are.
                slots[k] = vm.isJoint ? jointMatrix(vm.index) : Mtx34::identity();
            }
            for (const ModelTriangle& t : part.triangles) {
                PosedTriangle p;
                p.material = material;
                for (std::size_t c = 0; c < 3; ++c) {
                    const TriCorner& corner = t.corners[c];
                    // A part without slots, or a corner with a slot number above 15, follows the
                    // mesh's own joint.
                    const bool ownJoint =
                        part.matrixSlots.empty() || corner.matrixSlot > static_cast<std::int32_t>(kMatrixSlots - 1);
                    const Mtx34& mtx =
                        ownJoint ? meshJoint : slots[static_cast<std::size_t>(std::max(corner.matrixSlot, 0))];
                    p.positions[c] = mulPoint(mtx, model.positions[static_cast<std::size_t>(corner.position)]);
                    if (corner.normal >= 0) {
                        p.normals[c] = normalised(mulDir(mtx, model.normals[static_cast<std::size_t>(corner.normal)]));
                    }
                    if (corner.uv[0] >= 0) p.uvs[c] = model.texCoords[0][static_cast<std::size_t>(corner.uv[0])];
                    if (corner.colour >= 0) p.colours[c] = model.colours[static_cast<std::size_t>(corner.colour)];
                }
                // Only the first corner decides: without a normal there, the three corners share
                // the face normal, whose side follows the corner order.
                if (t.corners[0].normal < 0) {
                    const Vec3 face =
                        normalised(cross(p.positions[1] - p.positions[0], p.positions[2] - p.positions[0]));
                    p.normals = {face, face, face};
                }
                out.push_back(p);
            }
        }
    }
    return out;
}

}  // namespace ambrel
