// The shape's side of drawing: the pass a shape is drawn in, the stage's joint culling, the
// per-object copies of animated materials and the joint context links.
#include <cstring>

#include "src/sysBrisel/camera.h"
#include "src/sysBrisel/dyn_material_set.h"
#include "src/sysBrisel/graphics.h"
#include "src/sysBrisel/light_group.h"
#include "src/sysBrisel/material.h"
#include "src/sysBrisel/mesh.h"
#include "src/sysBrisel/run_mode_queries.h"
#include "src/sysBrisel/shape.h"
#include "src/sysBrisel/system.h"

namespace {

constexpr std::int32_t kShapePassBits = Material::kPass0 | Material::kPass1 | 0x8000;  // bit 15: a shape-only pass
constexpr std::int32_t kSortedPass = Material::kPass2;
constexpr int kCulled = -1;

// Whether the joint's box is inside every active camera plane (or no test applies).
bool jointVisible(const Joint& joint, const Camera& camera) {
    if (ambrel::runModeQueries.deterministic() && ambrel::runModeQueries.firstDrawPass()) return true;
    if (camera.planeCount == 0) return true;
    // The maxCorner entries of a plane index this array, 0 to 2 for the minimum and 3 to 5 for the
    // maximum, so the order must stay as it is.
    const float box[6] = {joint.boundsMin.x, joint.boundsMin.y, joint.boundsMin.z,
                          joint.boundsMax.x, joint.boundsMax.y, joint.boundsMax.z};
    for (const FrustumPlane& plane : camera.planes) {
        if (plane.active == 0) continue;
        const float farthest = plane.normal.x * box[plane.maxCorner[0]] + plane.normal.y * box[plane.maxCorner[1]] +
                               plane.normal.z * box[plane.maxCorner[2]];
        // One corner settles a plane: if the farthest one along the normal is behind it, the whole
        // box is. With d = 10, a farthest of 8 gives -2 and culls the joint, while 10 gives 0 and
        // keeps it.
        if (farthest - plane.d < 0.0f) return false;
    }
    return true;
}

void bringInMaterialSets(DynMaterialSet* sets) {
    for (DynMaterialSet* set = sets; set != nullptr; set = set->next) set->updateContext();
}

// Pre-order: the joint, its children, then its following siblings.
template <typename Visit>
void visitTree(Joint* joint, Visit&& visit) {
    // Siblings are looped over and only children recurse, so stack depth follows tree depth. The
    // starting joint's own following siblings are visited too.
    for (; joint != nullptr; joint = static_cast<Joint*>(joint->next)) {
        visit(joint);
        visitTree(static_cast<Joint*>(joint->child), visit);
    }
}

// One moving part is enough: colour frames, a register track with frames, or a texture with a
// matrix slot.
bool animated(const Material& material) {
    if (!material.isExtended()) return false;
    if (material.colourAnimFrames != 0) return true;
    if (material.tevInfo != nullptr) {
        for (const TevColourTrack& track : material.tevInfo->registers) {
            if (track.frameCount != 0) return true;
        }
    }
    for (const MatTexture& texture : material.textures) {
        if (texture.matrixSlot != MatTexture::kNoMatrix) return true;
    }
    return false;
}

}  // namespace

void Joint::setCallbacks(Joint* joint, AnimContext* context) {
    if (joint == nullptr || joint->shape == nullptr) return;
    BaseShape& owner = *joint->shape;
    // The walk covers the joint's following siblings as well as its subtree. Only the pointer is
    // stored, so the context must live as long as jointContexts refers to it.
    visitTree(joint, [&](Joint* j) {
        if (owner.jointContexts != nullptr && j->index >= 0 && j->index < owner.joints.count) {
            owner.jointContexts[j->index] = context;
        }
    });
}

void Shape::draw(Graphics& gfx, Camera& camera, DynMaterialSet* materialSets) {
    const std::int32_t savedMask = gfx.passMask;
    if (meshes.count == 0) return;
    // A depth-sorted shape is queued for later, and the bit is cleared so that the drawing below
    // runs without it. A mask of kPass2 alone becomes 0, and the shape is then only queued unless
    // kAlwaysDraw is set.
    if ((systemFlags & kDepthSortMask) == kDepthSorted && (gfx.passMask & kSortedPass) != 0) {
        gfx.queueSortedShape(this, materialSets);
        gfx.passMask &= ~kSortedPass;
    }
    if ((gfx.passMask & kShapePassBits) != 0 || (systemFlags & kAlwaysDraw) != 0) {
        bringInMaterialSets(materialSets);
        // Copied by value, so the starting matrix survives whatever drawShape loads; it is put
        // back afterwards and also handed to the flares.
        const Matrix4f remembered = gfx.loadedMatrix != nullptr ? *gfx.loadedMatrix : Graphics::kIdentity;
        gfx.drawShape(camera, *this);
        gfx.useMatrix(remembered, 0);
        for (CoreNode* node = lightGroups.child; node != nullptr; node = node->next) {
            auto& group = *static_cast<LightGroup*>(node);
            if (group.flares.child != nullptr && group.flareGroup != nullptr) group.queueFlares(remembered);
        }
    }
    gfx.passMask = savedMask;
}

void Shape::drawJointsSorted(Graphics& gfx, Camera& camera, DynMaterialSet* materialSets) {
    gfx.bindShapeArrays(*this);
    bringInMaterialSets(materialSets);
    for (int i = 0; i < joints.count; ++i) {
        Joint& joint = joints[i];
        if (!jointVisible(joint, camera)) {
            joint.cullMark = kCulled;
            continue;
        }
        // Scanning from the last entry draws a joint's polys in reverse list order.
        for (int p = matPolys.count - 1; p >= 0; --p) {
            Joint::MatPoly& poly = *matPolys[p];
            if (poly.joint == &joint) gfx.drawMatPoly(*this, poly);
        }
    }
    gfx.applyMaterial(nullptr, 0);
}

// Fills the set with its own copies of the distinct animated materials used by a joint and its
// descendants. The set is emptied first, so an index out of range or a subtree without animation
// leaves count 0 and no array.
void Shape::prepareMaterialInstance(DynMaterialSet& set, int jointIndex) {
    set.shape = this;
    set.count = 0;
    set.materials = nullptr;
    if (jointIndex < 0 || jointIndex >= joints.count) return;

    int collected[DynMaterialSet::kMaxMaterials];
    int count = 0;
    Joint& start = joints[jointIndex];
    const auto visit = [&](Joint* visited) {
        for (int p = 0; p < matPolys.count; ++p) {
            const Joint::MatPoly& poly = *matPolys[p];
            if (poly.joint != visited || poly.material == nullptr) continue;
            const int index = poly.material->index;
            bool seen = false;
            // Materials are told apart by index: polys using animated materials 4, 7 and 4 collect
            // 4 and 7, a count of 2.
            for (int k = 0; k < count; ++k) seen = seen || collected[k] == index;
            if (seen || !animated(*poly.material)) continue;
            // The byte-sized table holds at most this many; further ones stay unanimated.
            if (count < DynMaterialSet::kMaxMaterials) collected[count++] = index;
        }
    };
    // The start joint is visited by itself because visitTree would go on to its siblings, which
    // lie outside this subtree.
    visit(&start);
    visitTree(static_cast<Joint*>(start.child), visit);

    set.count = count;
    if (count == 0) return;
    set.materials = new Material[count];
    for (int k = 0; k < count; ++k) {
        Material& copy = set.materials[k];
        // The collected index is used as a position in the shape's materials, so the two must
        // agree. The tevInfo and texture data get separate copies below, or objects would animate
        // each other's.
        copy = materials[collected[k]];
        if (!copy.isExtended()) continue;
        if (copy.tevInfo != nullptr) copy.tevInfo = new TevInfo(*copy.tevInfo);
        // The texture transforms keep per-object frames and matrices too, so each copy owns them.
        if (copy.textures.count > 0) {
            const MatTexture* shared = copy.textures.items;
            copy.textures.allocate(copy.textures.count);
            for (int t = 0; t < copy.textures.count; ++t) copy.textures[t] = shared[t];
        }
    }
}
