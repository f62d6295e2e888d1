#pragma once
// One collision part of a creature: a sphere on a joint, a bounding sphere over a group of
// parts, a tube between two parts or a platform with a walkable shape of its own. The parts of
// one creature form a table owned by its CollInfo; next and child link them as a tree.
#include <cstdint>

#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/four_char_id.h"

class CollInfo;
class ObjCollInfo;

// Supplies a part's centre and radius instead of its joint (boss parts).
class CollPartUpdater {
public:
    virtual void update(Vector3f& centre, float& radius) = 0;

protected:
    ~CollPartUpdater() = default;
};

class CollPart {
public:
    // Part types.
    static constexpr std::uint8_t kSphere = 0;
    static constexpr std::uint8_t kBoundingSphere = 1;  // its children are tested only when it is hit
    static constexpr std::uint8_t kExtraRoot = 2;       // never reached by the collision walk
    static constexpr std::uint8_t kPlatform = 3;
    static constexpr std::uint8_t kCylinderGroup = 4;
    static constexpr std::uint8_t kTubeToNext = 5;
    static constexpr std::uint8_t kTubeToChild = 6;
    static constexpr std::int16_t kNone = -1;

    // The n-th part of the child chain (0: the first child), or null.
    CollPart* childAt(int n);
    bool isStickable();
    bool isClimbable();
    // The part's world matrix: its joint's rotation in world space, its centre as translation.
    void getMatrix(Matrix4f& out) const;
    // The part's code (from its node); "none" for a part without a node.
    FourCharId code() const;
    // The tube from this part to its next part (type kTubeToNext) or its first child; the part
    // must have that part in its table.
    struct Tube makeTube() const;

    // The camera's inverse view as of the last part refresh; joint matrices are in camera space.
    static Matrix4f refreshInverseView;

    FourCharId id{"none"};
    float radius = 0.0f;
    Vector3f centre;  // world space, as of the creature's last refresh
    Matrix4f jointMatrix{};
    std::uint8_t flag = 1;
    std::uint8_t active = 1;
    std::int16_t next = kNone;
    std::int16_t child = kNone;
    ObjCollInfo* node = nullptr;
    std::uint8_t type = kSphere;
    CollInfo* owner = nullptr;
    CollPartUpdater* updater = nullptr;
};

// The geometry of a tube-shaped part.
struct Tube {
    // A sphere against the tube's side only (its radius varying from end to end): false when the
    // centre projects beyond either end or the sphere does not reach the side; else the push that
    // moves the sphere out and the fraction t along the axis.
    bool collide(const Vector3f& centre, float sphereRadius, Vector3f& push, float& t) const;
    // Pushes a sphere out of the tube (the start radius along all of it), ends included.
    bool collideCapped(const Vector3f& centre, float sphereRadius, Vector3f& push, float& t) const;
    // The point on the surface at t toward `point` and the unit direction along the surface to
    // the end; returns that direction's length before normalising.
    float getPosGradient(const Vector3f& point, float t, Vector3f& position, Vector3f& direction) const;

    Vector3f start;
    Vector3f end;
    float startRadius = 0.0f;
    float endRadius = 0.0f;
};
