/*
 * Builds the table of a creature's collision parts from its model's tree of collision nodes,
 * places the parts on the joints and tests spheres against them. initInfo fills the table and then
 * links its entries by index; placeOnJoints or placeOnPose must have placed the parts before
 * checkCollision, bombablePartNear or drawOutlines can use their centres. Collision shapes on the
 * model's root nodes also become moving parts of the map through makeDynCollShapes, and
 * CreatureCollPart keeps the matrices that tell how each one moved.
 */
#include "src/sysBrisel/collision/coll_info.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/collision/obj_coll_info.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/creature.h"

namespace {

const ambrel::ModuleLog kLog{"collInfo"};

constexpr char kCylinderPrefix[] = "cyl";

bool isCylinderId(FourCharId id) {
    return id.at(0) == kCylinderPrefix[0] && id.at(1) == kCylinderPrefix[1] && id.at(2) == kCylinderPrefix[2];
}

// Keeps the low 32 bits of the address, as the log's %x takes an unsigned int.
unsigned addressWord(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

ObjCollInfo* firstRoot(BaseShape* shape) {
    return shape != nullptr ? static_cast<ObjCollInfo*>(shape->collInfos.child) : nullptr;
}

// A part on its joint: its centre and radius carried by the joint's matrix (the radius by the
// matrix's scale along x).
void placeOnJoint(CollPart& part, const Matrix4f& joint) {
    part.centre.transformPoint(joint);
    const float scale =
        std::sqrt(joint.m[0][0] * joint.m[0][0] + joint.m[0][1] * joint.m[0][1] + joint.m[0][2] * joint.m[0][2]);
    // Scaled from the node's radius and not the part's own, so repeated placing does not build up
    // the scale: a radius of 5 under a scale of 2 gives 10 each time.
    part.radius = part.node->radius * scale;
    part.jointMatrix = joint;
}

}  // namespace

CollInfo* CollInfo::withRoom(int room) {
    auto* info = ambrel::heapNew<CollInfo>();
    info->capacity = room;
    info->parts = ambrel::heapNewArray<CollPart>(std::size_t(room));
    return info;
}

void CollInfo::initInfo(BaseShape* model) {
    if (inPlace) {
        parts = nullptr;
        kLog.print("inplae : initInfo(%x,%x,%x)\n", addressWord(model), 0u, 0u);
        kLog.error("sorry\n");
    }
    for (int i = 0; i < capacity; ++i) parts[i].owner = this;
    shape = model;
    partCount = 0;
    makeParts(firstRoot(model), 0, true);
    // The links are looked up by node, so the table must be filled first.
    linkParts();
}

// Adds a parent before its children and those before its next sibling, so the first root is entry
// 0. A root R with children A and B, and A1 under A, gives R, A, A1, B as entries 0 to 3. When the
// table is full, the entries made so far stay in use.
void CollInfo::makeParts(ObjCollInfo* node, int depth, bool first) {
    for (; node != nullptr; node = static_cast<ObjCollInfo*>(node->next)) {
        if (partCount >= capacity) {
            kLog.print("### TOO MANY COLLINFOS ! (LIMIT=%d)\n", capacity);
            return;
        }
        CollPart& part = parts[partCount];
        part.node = node;
        part.id = node->id;
        ++partCount;
        if (node->type == ObjCollInfo::kCollisionModel) {
            part.type = CollPart::kPlatform;
            continue;  // the first flag stays for the next sibling
        }
        auto* firstChild = static_cast<ObjCollInfo*>(node->child);
        if (depth == 0 && partCount > 1) {
            // The children get depth 0 as well, so the whole tree below an extra root has this
            // type, collision models aside.
            part.type = CollPart::kExtraRoot;
            makeParts(firstChild, 0, false);
        } else if (firstChild != nullptr) {
            part.type = isCylinderId(node->id) ? CollPart::kCylinderGroup : CollPart::kBoundingSphere;
            makeParts(firstChild, depth + 1, false);
        } else if (depth > 0 || first) {
            part.type = CollPart::kSphere;
        }
        first = false;
    }
}

void CollInfo::linkParts() {
    // A node left out because the table was full links as kNone, just like a null one.
    auto indexOfNode = [this](const CoreNode* node) -> std::int16_t {
        if (node == nullptr) return CollPart::kNone;
        for (int i = 0; i < partCount; ++i) {
            if (parts[i].node == node) return static_cast<std::int16_t>(i);
        }
        return CollPart::kNone;
    };
    for (int i = 0; i < partCount; ++i) {
        const ObjCollInfo* node = parts[i].node;
        parts[i].next = indexOfNode(node != nullptr ? node->next : nullptr);
        parts[i].child = indexOfNode(node != nullptr ? node->child : nullptr);
    }
}

void CollInfo::placeOnJoints(Shape& model, const Matrix4f& world) {
    // The joints are posed once, up to the highest one a part asks for, not each part's chain
    // from the root anew. A position provider may change anything: the joints are posed again.
    thread_local std::vector<Matrix4f> chain;
    int posed = 0;
    for (int i = 0; i < partCount; ++i) {
        CollPart& part = parts[i];
        if (part.active == 0 || part.type == CollPart::kPlatform) continue;
        if (part.updater != nullptr) {
            part.updater->update(part.centre, part.radius);
            posed = 0;
            continue;
        }
        if (part.node == nullptr) continue;
        part.centre = part.node->centre;
        const int index = part.node->index;
        // A part without a valid joint shrinks to radius 0 and is not transformed.
        if (index < 0 || index >= model.joints.count) {
            part.radius = 0.0f;
            continue;
        }
        // Parts asking for joints 3, 1 and 5 in turn pose 0 to 3, then nothing, then 4 and 5.
        // Growing the vector keeps the matrices already posed.
        if (index >= posed) {
            if (chain.size() < std::size_t(model.joints.count)) chain.resize(std::size_t(model.joints.count));
            model.calcJointChain(world, posed, index, chain.data());
            posed = index + 1;
        }
        const Matrix4f& joint = chain[std::size_t(index)];  // read in place: nothing below writes the chain
        placeOnJoint(part, joint);
    }
}

// Reads the model's existing pose instead of posing the joints again. Those matrices include the
// view, so inverseView must belong to that same view to take them back to world space. Without a
// pose the parts stay where they were.
void CollInfo::placeOnPose(Shape& model, const Matrix4f& inverseView) {
    if (model.animMatrices == nullptr) return;
    for (int i = 0; i < partCount; ++i) {
        CollPart& part = parts[i];
        if (part.active == 0 || part.type == CollPart::kPlatform) continue;
        if (part.updater != nullptr) {
            part.updater->update(part.centre, part.radius);
            continue;
        }
        if (part.node == nullptr) continue;
        part.centre = part.node->centre;
        const int index = part.node->index;
        if (index < 0 || index >= model.joints.count) {
            part.radius = 0.0f;
            continue;
        }
        Matrix4f joint;
        inverseView.multiplyTo(model.animMatrices[index], joint);
        placeOnJoint(part, joint);
    }
}

// Expects r from 0 to 1 and picks among the first 128 parts that are not platforms. With 4 of
// them, r = 1 gives 3.996 and so index 3, the last.
CollPart* CollInfo::randomPart(float r) {
    constexpr int kMostParts = 128;
    if (parts == nullptr) return nullptr;
    int n = 0;
    for (int i = 0; i < partCount && n < kMostParts; ++i) {
        if (parts[i].type != CollPart::kPlatform) ++n;
    }
    if (n == 0) return nullptr;
    // Kept short of 1 so that r just under 1 still lands on the last part.
    int pick = int(r * float(n) * 0.999f);
    for (int i = 0; i < partCount; ++i) {
        if (parts[i].type == CollPart::kPlatform) continue;
        if (pick-- == 0) return &parts[i];
    }
    return nullptr;
}

// Answers with the first match in table order, not the nearest one. Only extra roots with 'b' as
// the third character of their code qualify.
CollPart* CollInfo::bombablePartNear(const Vector3f& position, float margin) {
    if (parts == nullptr) return nullptr;
    for (int i = 0; i < partCount; ++i) {
        CollPart& part = parts[i];
        if (part.type != CollPart::kExtraRoot || part.code().at(2) != 'b') continue;
        if (part.centre.distance(position) <= part.radius + margin) return &part;
    }
    return nullptr;
}

CollPart* CollInfo::checkCollision(Creature& creature, Vector3f& push) {
    if (!hasParts()) return nullptr;
    const Vector3f centre = creature.getCentre();
    return checkCollision(centre, creature.getBoundingRadius(), push);
}

// A hit on a bounding sphere leads down to its first child, a miss leads on to the next sibling,
// and a hit on another type ends the walk. It does not climb back, so a group whose children all
// miss gives null. push is also written for a group hit, so it counts only with a non-null result.
CollPart* CollInfo::checkCollision(const Vector3f& centre, float radius, Vector3f& push) {
    if (!hasParts()) return nullptr;
    int index = 0;
    // Each step moves to a child or a later sibling, so the walk ends within the table's size.
    for (int visited = 0; visited <= partCount; ++visited) {
        CollPart& part = parts[index];
        bool hit = false;
        if (part.type != CollPart::kCylinderGroup) {
            Vector3f d = centre - part.centre;
            const float length = d.length();
            if (radius + part.radius >= length) {
                hit = true;
                d.normalise();  // only the push needs the direction; the length comes out the same
                // A sphere of radius 2 centred 3 along x from a part of radius 2 overlaps it by 1
                // and gets the push (1, 0, 0).
                const float overlap = radius + part.radius - length;
                push = d * overlap;
            }
        }
        if (hit) {
            if (part.type != CollPart::kBoundingSphere) return &part;
            // A group whose children got no parts (a full table) answers with itself.
            if (getPart(part.child) == nullptr) return &part;
            index = part.child;
            continue;
        }
        if (index == 0 || getPart(part.next) == nullptr) return nullptr;
        index = part.next;
    }
    return nullptr;
}

// After a follow this only clears the flag and keeps the inverse of the earlier matrix; without
// one it takes the inverse of the present matrix, so the part counts as standing still.
void CreatureCollPart::update() {
    if (moved == 0) transform.inverse(previousInverse);
    moved = 0;
}

void CreatureCollPart::follow(const Matrix4f& world) {
    // The old matrix is saved before it is overwritten, as previousInverse has to undo it. On the
    // first placing there is no old position, and the new matrix is used so that no jump shows as
    // motion.
    const Matrix4f before = transform;
    transform = world;
    (placed != 0 ? before : transform).inverse(previousInverse);
    placed = moved = 1;
    refreshWorld();
}

void makeDynCollShapes(DynShapeHolder& holder, Creature* creature, MapMgr& map, BaseShape* model) {
    holder.shape = model;
    holder.count = 0;
    for (ObjCollInfo* node = firstRoot(model); node != nullptr; node = static_cast<ObjCollInfo*>(node->next)) {
        if (node->collShape == nullptr) continue;
        if (holder.count >= DynShapeHolder::kMaxShapes) {
            kLog.print("### TOO MANY PLATFORMS ! (LIMIT=%d)\n", DynShapeHolder::kMaxShapes);
            return;
        }
        auto* part = new CreatureCollPart(node->collShape);
        part->owner = creature;
        part->joint = node->index;
        part->initVertices();
        map.addDynShape(*part);
        holder.shapes[holder.count++] = part;
    }
}

// Draws the parts with a non-zero flag, coloured by type, where they were last placed; a tube
// shows as the spheres at its two ends.
void CollInfo::drawOutlines(Graphics& gfx, const Matrix4f& view) {
    static constexpr Colour kRed{255, 0, 0, 255};
    static constexpr Colour kPink{255, 128, 192, 255};
    static constexpr Colour kGold{255, 200, 0, 255};
    static constexpr Colour kMagenta{255, 0, 255, 255};
    for (int i = 0; i < partCount && parts != nullptr; ++i) {
        const CollPart& part = parts[i];
        if (part.flag == 0) continue;
        switch (part.type) {
            case CollPart::kSphere:
            case CollPart::kBoundingSphere:
            case CollPart::kExtraRoot:
                gfx.setColour(
                    part.type == CollPart::kSphere ? kRed : (part.type == CollPart::kBoundingSphere ? kPink : kGold));
                gfx.drawSphere(part.centre, part.radius, view);
                break;
            case CollPart::kTubeToNext:
            case CollPart::kTubeToChild: {
                // A tube whose other end is not in the table has nothing to outline.
                const CollPart* other = getPart(part.type == CollPart::kTubeToNext ? part.next : part.child);
                if (other == nullptr) break;
                gfx.setColour(kMagenta);
                gfx.drawSphere(part.centre, part.radius, view);
                gfx.drawSphere(other->centre, other->radius, view);
                break;
            }
            default:
                break;  // platforms and cylinder groups
        }
    }
}
