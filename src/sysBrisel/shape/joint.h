#pragma once
// The joints of a model: the rest pose, the bounds and the material polygons (a material
// drawn with a mesh) that hang under each joint.
#include <cstdint>

#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class BaseShape;
class BoundedReader;
class Material;
class Mesh;

class Joint : public CoreNode {
public:
    class MatPoly : public CoreNode {
    public:
        MatPoly() : CoreNode("matpoly") {}

        Material* material = nullptr;
        Mesh* mesh = nullptr;
        int materialIndex = 0;
        int meshIndex = 0;
        Joint* joint = nullptr;  // the mesh's owning joint
    };

    // Joint flag bits kept as booleans.
    static constexpr std::uint32_t kFlagBit0 = 1u << 0;
    static constexpr std::uint32_t kFlagBit14 = 1u << 14;
    static constexpr float kEmptyBound = 32768.0f;  // an empty box: minimum +32768, maximum -32768

    Joint() = default;

    // One joint record. The polygons are only linked here; the shape reader checks their
    // indices and fills in the material and mesh.
    void read(BoundedReader& in);

    Joint* parentJoint() const { return static_cast<Joint*>(parent); }
    // Points the shape's context of this joint, its following siblings and all their
    // descendants at `context`.
    static void setCallbacks(Joint* joint, class AnimContext* context);

    int index = 0;
    int parentIndex = -1;
    bool named = false;  // `name` came from the model's joint names
    int visible = 1;     // meshes of a joint whose flag is 0 are not drawn
    Vector3f scale{1.0f, 1.0f, 1.0f};
    Vector3f rotation;  // Euler angles in radians
    Vector3f translation;
    Matrix4f restMatrix{};
    Matrix4f inverseRestMatrix{};
    bool flagBit0 = false;
    bool flagBit14 = false;
    Vector3f boundsMin{kEmptyBound, kEmptyBound, kEmptyBound};
    Vector3f boundsMax{-kEmptyBound, -kEmptyBound, -kEmptyBound};
    MatPoly polys;  // head of the joint's material polygons
    int polyCount = 0;
    int cullMark = 0;
    BaseShape* shape = nullptr;
};
