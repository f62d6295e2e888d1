#pragma once
// A creature's collision parts, made from its model's collision-info tree: looked up by id,
// tested against another creature, and turned into moving collision shapes for platform parts.
#include <cstdint>

#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/four_char_id.h"

class BaseShape;
class Creature;
class Graphics;
class MapMgr;
class ObjCollInfo;
class Shape;
struct Matrix4f;

class CollInfo {
public:
    // An empty table with room for `room` parts, from the current heap.
    static CollInfo* withRoom(int room);
    // Builds the part table from the shape's collision-info tree.
    void initInfo(BaseShape* shape);
    void makeParts(ObjCollInfo* node, int depth, bool first);
    void linkParts();
    // Places every part but the platforms: a part with a position provider from it, else its
    // local centre through its joint of `model` (whose root stands at `world`, with the joints'
    // current frames) and its base radius times the joint's scale; a part without a joint keeps
    // its local centre and gets radius 0. Needs no renderer: the simulation reads the parts.
    void placeOnJoints(Shape& model, const Matrix4f& world);
    // The same placement on the joints as `model` was last posed (its joint matrices, camera
    // space, taken back to the world by `inverseView`): parts follow what a kind's own posing
    // did to its joints after the animation.
    void placeOnPose(Shape& model, const Matrix4f& inverseView);

    // The debug outline of the parts with their drawing flag set, platforms aside (the map shows
    // those): spheres red, bounding spheres pink, extra roots gold, tubes magenta at both ends;
    // cylinder groups have none.
    void drawOutlines(Graphics& gfx, const Matrix4f& view);

    // The first part with the id, or null. Inline, as getPart: a creature's centre and radius
    // ask them for every pair the collision and neighbour passes test.
    CollPart* findPart(std::uint32_t wanted) {
        for (int i = 0; i < partCount; ++i) {
            if (parts[i].id.value == wanted) return &parts[i];
        }
        return nullptr;
    }
    CollPart* getSphere(FourCharId id) { return findPart(id.value); }
    // Part i, or null when there is none.
    CollPart* getPart(int index) { return index >= 0 && index < partCount ? &parts[index] : nullptr; }
    int indexOf(const CollPart& part) const { return int(&part - parts); }
    bool hasParts() const { return partCount > 0 && parts != nullptr; }
    // One part taken at random, `r` in [0, 1), among the first 128 parts that are not platforms;
    // null when there is none.
    CollPart* randomPart(float r);
    // The first extra-root part a bomb breaks (the third character of its code is 'b') whose
    // sphere, grown by `margin`, holds `position`; null for none.
    CollPart* bombablePartNear(const Vector3f& position, float margin);
    // The part the creature's bounding sphere hits, with the push that takes it out; null for none.
    CollPart* checkCollision(Creature& creature, Vector3f& push);
    // The same for a sphere the caller has read already.
    CollPart* checkCollision(const Vector3f& centre, float radius, Vector3f& push);

    std::uint8_t inPlace = 0;
    int partCount = 0;
    int capacity = 0;
    CollPart* parts = nullptr;
    BaseShape* shape = nullptr;
};

// The moving collision shape of a creature's platform part.
class CreatureCollPart : public DynCollShape {
public:
    explicit CreatureCollPart(BaseShape* platform) : DynCollShape(platform, "creatureCollPart") {}
    // Its creature moves it (follow): the map's pass leaves it where it was put, and holds it
    // still (nothing carried) when it was not moved since the last pass.
    void update() override;
    // The creature draws its own model.
    void drawShape(Graphics& /*gfx*/) override {}
    // Takes the world matrix of its joint; what stands on it is carried from its last place,
    // except on the first place after `unplace`.
    void follow(const Matrix4f& world);
    void unplace() { placed = 0; }

    std::int32_t joint = -1;
    std::uint8_t moved = 0;
    std::uint8_t placed = 0;
};

// The platform shapes of one creature.
struct DynShapeHolder {
    static constexpr int kMaxShapes = 16;

    BaseShape* shape = nullptr;
    DynCollShape* shapes[kMaxShapes] = {};
    std::int32_t count = 0;
};

// One CreatureCollPart per root-level platform node of the shape, added to the map's moving
// shapes; a holder takes at most kMaxShapes, further platforms are left out with a log line.
void makeDynCollShapes(DynShapeHolder& holder, Creature* creature, MapMgr& map, BaseShape* shape);
