#pragma once
// A collision shape that moves: platforms, bridges and the platform parts of creatures. It keeps
// a world-space copy of its shape's vertices and triangles, rebuilt from its transform on every
// update, so the map queries see it where it stands.
#include <cstdint>

#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class BaseShape;
class Creature;
class DynCollShape;
class Graphics;

// The unit the map queries walk: one grid cell of the map, or one room of a dynamic shape.
struct TriBlock {
    std::int16_t count = 0;
    std::int16_t tail = 0;  // the last `tail` triangles collide only with large enough spheres
    CollTriangle** triangles = nullptr;
    const std::uint8_t* tailLimits = nullptr;  // one radius class per tail triangle
    BaseShape* shape = nullptr;
    const Vector3f* vertices = nullptr;
    std::int32_t joint = 0;
    DynCollShape* dynShape = nullptr;
    TriBlock* next = nullptr;

    // The triangles the ground queries look at.
    int groundCount() const;
};

class DynCollShape : public Node {
public:
    static constexpr float kEmptyBound = 32768.0f;

    explicit DynCollShape(BaseShape* shape, const char* name = "dyncolshape");
    virtual ~DynCollShape();
    DynCollShape(const DynCollShape&) = delete;
    DynCollShape& operator=(const DynCollShape&) = delete;

    // Keeps the previous transform's inverse, rebuilds the transform from translation, rotation
    // (z, y, x) and scale, and moves the world copies and bounds with it.
    void update() override;
    // Moves a creature standing on the shape along with it.
    virtual void carryRider(Creature& rider);
    virtual void contactEvent(const CollPlane& plane, const Vector3f& centre, const Vector3f& velocity);
    virtual BaseShape* getShape() { return shape; }
    // Sets the active flag of the joint and its siblings.
    virtual void setActive(int joint, bool on);
    // Draws the shape with the active flags as its joints' visibility, under the matrix loaded.
    virtual void drawShape(Graphics& gfx);

    // Builds the vertex, triangle, joint-active and room data from the shape.
    void initVertices();
    // One block per room of the shape's collision chunk (roomCount of them).
    void makeRooms();
    // Applies the current transform to the model-space copies and refreshes the world bounds.
    void refreshWorld();
    bool jointActive(int joint) const;
    // Where a point carried by the shape from its previous place ends up.
    Vector3f carry(const Vector3f& point) const;

    std::int32_t standingCount = 0;
    std::int32_t countedTrace = -1;
    Creature* owner = nullptr;
    BaseShape* shape = nullptr;
    int vertexCount = 0;
    Vector3f* modelVertices = nullptr;
    Vector3f* vertices = nullptr;  // world space
    int triangleCount = 0;
    CollTriangle* modelTriangles = nullptr;
    CollTriangle* triangles = nullptr;  // world space
    int roomCount = 0;
    TriBlock* rooms = nullptr;
    CollTriangle** roomLists = nullptr;
    int jointCount = 0;
    std::uint8_t* jointActiveTable = nullptr;
    Vector3f boundsMin{kEmptyBound, kEmptyBound, kEmptyBound};
    Vector3f boundsMax{-kEmptyBound, -kEmptyBound, -kEmptyBound};
    Matrix4f transform{};
    Matrix4f viewMatrix{};  // the transform in the view it was last drawn in
    Matrix4f previousInverse{};
    Vector3f scale{1.0f, 1.0f, 1.0f};
    Vector3f rotation;
    Vector3f translation;
};
