// Movement, collisions and sticking of creatures: the velocity step, the move against the map
// with gravity, drag, ground and ledges, the creature-creature collision and its response, stick
// points on bodies, parts and tubes, climbing and moving platforms.
#include <cmath>
#include <cstdint>

#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/collision/obj_coll_info.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace {

const ambrel::ModuleLog kStickLog{"CreatureStick"};
const ambrel::ModuleLog kMoveLog{"Creature"};
const ambrel::ModuleLog kCollLog{"CreatureColl"};
constexpr int kBudlHead = 15;         // the buried sprouts' kind: their map trace says so
constexpr int kTracedBudlState = 14;  // a Budl in this state names what it collides with

constexpr float kFallOutY = -2000.0f;  // below this a creature has left the world
constexpr int kPelletFallLines = 20;   // how loudly a pellet's fall is reported
constexpr float kPelletRescueLift = 30.0f;
constexpr float kStillTarget = 0.1f;     // slower target velocities stand still on slopes
constexpr float kCarrierLetGo = 100.0f;  // a Budl pulled this far from its carrying slot lets go
constexpr float kSideDrag = 0.2f;        // horizontal drag is a fifth of the vertical
constexpr float kNoEdgeDistance = 12800.0f;
constexpr float kRestitution = 1.35f;  // 1 + the collision's restitution of 0.35
// Below this summed mobility the response would divide by almost zero, so collisionResponse gives
// both creatures kFloorMobility and they share the impulse equally.
constexpr float kMinMobility = 0.0001f;
constexpr float kFloorMobility = 0.00001f;
// Used twice in collisionResponse: as the even split when the mobilities give none, and as the
// factor that lets one frame undo half of the overlap.
constexpr float kPushShare = 0.5f;
constexpr float kDegrees = 3.14159265f / 180.0f;
// Landing on a platform owned by another creature skips bounceCallback, except when the owner is
// of this kind.
constexpr int kWorkObject = 38;
constexpr char kClimbCode = 'c';
constexpr std::uint32_t kSlideFast = 2;  // sliding code with the larger slide factor

const AIConstant::Parms& aiParms() { return AIConstant::current(); }

// Removes the part of v along n, which must have unit length. With v = (3, -4, 0) and n = (0, 1,
// 0) the result is (3, 0, 0).
Vector3f alongPlane(const Vector3f& v, const Vector3f& n) { return v - n * dot(v, n); }

Vector3f transformed(const Matrix4f& m, const Vector3f& p) {
    // Works on a copy because transformPoint changes the vector it is called on.
    Vector3f out = p;
    out.transformPoint(m);
    return out;
}

// An orthonormal frame with the given axes as columns 0 to 2 and the position as translation.
void setFrame(Matrix4f& m, const Vector3f& x, const Vector3f& y, const Vector3f& z, const Vector3f& at) {
    m.makeIdentity();
    const Vector3f* axes[3] = {&x, &y, &z};
    for (int c = 0; c < 3; ++c) {
        // Each axis fills one column, so the matrix takes local coordinates to world ones: local
        // (1, 0, 0) lands one unit along x from the translation in column 3.
        m.m[0][c] = axes[c]->x;
        m.m[1][c] = axes[c]->y;
        m.m[2][c] = axes[c]->z;
    }
    m.m[0][3] = at.x;
    m.m[1][3] = at.y;
    m.m[2][3] = at.z;
}

// A frame whose first axis is `axis` and second the part of `toward` across it.
void axisFrame(Matrix4f& m, Vector3f axis, const Vector3f& toward, const Vector3f& at) {
    axis.normalise();
    // Taking out the part along the axis makes side perpendicular to it, so the cross product
    // below already has unit length.
    Vector3f side = alongPlane(toward, axis);
    side.normalise();
    setFrame(m, axis, side, cross(axis, side), at);
}

// A part's four-character id as printable text.
struct IdText {
    static constexpr int kChars = 4;
    explicit IdText(FourCharId id) {
        for (int i = 0; i < kChars; ++i) text[i] = id.at(i);
    }
    // The extra element stays zero and ends the string; the constructor fills just the first four.
    char text[kChars + 1] = {};
};

// Narrower than isTubeKind: a cylinder group can be collided with as a tube, but it cannot be
// stuck to as one.
bool isTubePart(const CollPart* part) {
    return part != nullptr && (part->type == CollPart::kTubeToNext || part->type == CollPart::kTubeToChild);
}

// The tube from a tube part to the part it links to; false when that part is missing.
bool makeTube(CollPart& part, Tube& tube) {
    if (part.owner == nullptr) return false;
    // The part's type decides which link holds the far end: the next part or the first child.
    const int otherIndex = part.type == CollPart::kTubeToNext ? part.next : part.child;
    if (part.owner->getPart(otherIndex) == nullptr) return false;
    tube = part.makeTube();
    return true;
}

// The pushes of a sphere pair: from a toward b, as long as the overlap.
bool spheresOverlap(const CollPart& a, const CollPart& b, Vector3f& push) {
    Vector3f d = b.centre - a.centre;
    const float length = d.length();
    // Spheres that just touch count as a hit with an empty push. Radii 5 and 3 at distance 6 give
    // a push 2 long.
    if (length > a.radius + b.radius) return false;
    // Two parts on one centre keep a zero direction and so a zero push; collisionResponse then
    // puts its own direction in place of it.
    if (length != 0.0f) d = d / length;  // normalise's division, only for a pair that overlaps
    push = d * (a.radius + b.radius - length);
    return true;
}

bool isSphereKind(const CollPart& p) { return p.type == CollPart::kSphere || p.type == CollPart::kBoundingSphere; }
bool isTubeKind(const CollPart& p) {
    return p.type == CollPart::kCylinderGroup || p.type == CollPart::kTubeToNext || p.type == CollPart::kTubeToChild;
}

// A tube part against a sphere part; the push points from the tube toward the sphere. A cylinder
// group is a capped tube of its own radius to its first child; the tubes to the next part or the
// first child take their radius from both ends and reach no farther than them.
bool tubeHitsSphere(CollPart& tubePart, const CollPart& sphere, Vector3f& push) {
    Tube tube;
    float t = 0.0f;
    if (tubePart.type == CollPart::kCylinderGroup) {
        CollPart* first = tubePart.owner != nullptr ? tubePart.owner->getPart(tubePart.child) : nullptr;
        if (first == nullptr) return false;
        tube.start = tubePart.centre;
        tube.end = first->centre;
        tube.startRadius = tube.endRadius = tubePart.radius;
        return tube.collideCapped(sphere.centre, sphere.radius, push, t);
    }
    if (!makeTube(tubePart, tube)) return false;
    return tube.collide(sphere.centre, sphere.radius, push, t);
}

// Leaves the push pointing from a toward b whichever of the two is the tube. Pairs of two tubes,
// and pairs with a platform part, never hit here.
bool partPairHits(CollPart& a, CollPart& b, Vector3f& push) {
    if (isSphereKind(a) && isSphereKind(b)) return spheresOverlap(a, b, push);
    if (isTubeKind(a) && isSphereKind(b)) return tubeHitsSphere(a, b, push);
    if (isSphereKind(a) && isTubeKind(b)) {
        if (!tubeHitsSphere(b, a, push)) return false;
        // tubeHitsSphere was called with the parts swapped and pushes from the tube b toward the
        // sphere a, so the direction is turned round.
        push = push * -1.0f;
        return true;
    }
    return false;
}

// Walks both part trees; the first overlapping pair that are not bounding spheres.
bool partTreesCollide(CollInfo& mine, CollInfo& theirs, CollPart*& hitMine, CollPart*& hitTheirs, Vector3f& push) {
    // Both walks start at part 0, so both creatures must have parts; collisionCheck asks hasParts
    // before it calls this.
    int i = 0, j = 0;
    bool descended = false;
    // Caps the walk, so that part links that form a loop cannot hold up the frame.
    const int limit = (mine.partCount + 1) * (theirs.partCount + 1);
    for (int steps = 0; steps < limit; ++steps) {
        CollPart& a = mine.parts[i];
        CollPart& b = theirs.parts[j];
        if (partPairHits(a, b, push)) {
            // A bounding sphere with a child is a coarse test: its overlap leads down to the child
            // instead of being reported. One without a child counts as the hit itself.
            if (a.type == CollPart::kBoundingSphere && mine.getPart(a.child) != nullptr) {
                i = a.child;
                descended = true;
                continue;
            }
            if (b.type == CollPart::kBoundingSphere && theirs.getPart(b.child) != nullptr) {
                j = b.child;
                continue;
            }
            hitMine = &a;
            hitTheirs = &b;
            return true;
        }
        if (descended && mine.getPart(a.next) != nullptr) {
            i = a.next;
        } else if (j != 0 && theirs.getPart(b.next) != nullptr) {
            j = b.next;
        } else {
            return false;
        }
    }
    return false;
}

}  // namespace

Matrix4f Creature::bodyMatrix(Creature& target) {
    Matrix4f m{};
    m.makeSRT(target.scale, target.rotation, target.position);
    return m;
}

// ---------------------------------------------------------------- sticking

bool Creature::startStick(Creature* target, CollPart* part) {
    // The link starts without the flag. startStickPart sets it after this returns, while a direct
    // caller leaves it clear, and keepOnStickPoint then treats a stick without a part as one to a
    // wall.
    flags &= ~kStuckToObject;
    stickPart = nullptr;
    if (stickTarget != nullptr) {
        kStickLog.print("already stick to something !\n");
        return false;
    }
    if (target == nullptr) {
        kStickLog.print("error !\n");
        kStickLog.print("error2 !\n");
        return false;
    }
    stickTarget = target;
    nextSticker = nullptr;
    prevSticker = nullptr;
    // Appended at the end, so stimulateStickers reaches the stickers in the order in which they
    // stuck.
    if (target->stickers == nullptr) {
        target->stickers = this;
    } else {
        Creature* last = target->stickers;
        while (last->nextSticker != nullptr) last = last->nextSticker;
        last->nextSticker = this;
        prevSticker = last;
    }
    stickPart = part;
    // Both callbacks run after the list, stickTarget and stickPart are set, so they see a finished
    // link. The sticker hears of it first, then the target.
    stickStarted(*target, part);
    target->stickerAdded(*this);
    return true;
}

bool Creature::takeCarrySlot(int /*slot*/) { return false; }

void Creature::freeCarrySlot(int /*slot*/) {}

Vector3f Creature::getSlotPosition(int /*slot*/, float /*offset*/) { return Vector3f{}; }

float Creature::getCarryHeight() { return 0.0f; }

void Creature::getCarryFrame(Matrix4f& frame) { frame = bodyMatrix(*this); }

// Takes one of two paths. On a pellet with a slot it reserves the slot and stores the slot's model
// point. Otherwise it links the creature and stores where it holds on, in the space of the part or
// body, so that updateObjectStick can follow the target as it moves, turns or scales.
void Creature::startStickPart(Creature* target, CollPart* part, int slot, float offset) {
    // A wall touched before the stick must not be taken by keepOnStickPoint for one the creature
    // now climbs.
    lastContactPlane = nullptr;
    if (target != nullptr && target->objType == ObjectKind::Pellet && slot != kNoCarrySlot) {
        // Already stuck: refused before the slot is touched, so that no bit is left taken.
        if (stickTarget != nullptr) {
            kStickLog.print("already stick to something !\n");
            return;
        }
        if (!target->takeCarrySlot(slot)) {
            carrySlot = kNoCarrySlot;
            return;
        }
        carrySlot = slot;
        stickOffset = target->getSlotPosition(slot, offset);
        if (!startStick(target, nullptr)) {
            // The slot was reserved before the link was made, so a failed link has to give it
            // back.
            target->freeCarrySlot(slot);
            carrySlot = kNoCarrySlot;
            return;
        }
        flags |= kStuckToObject;
        flags &= ~kHeldInMouth;
        return;
    }
    flags &= ~kStuckToObject;
    carrySlot = kNoCarrySlot;
    stickPart = nullptr;
    if (stickTarget != nullptr) {
        kStickLog.print("already stick to something !\n");
        return;
    }
    // Nothing below may run without the link, since the offsets are worked out from the target or
    // its part.
    if (!startStick(target, part)) return;
    if (part != nullptr && (part->type == CollPart::kSphere || part->type == CollPart::kBoundingSphere)) {
        if (objType == ObjectKind::Teki) kStickLog.print("STICK TO SPHERE !\n");
        // The stick point lies on the line from the part's centre to the creature, at the radius
        // plus offset. With the centre at the origin, radius 10, offset 2 and the creature at (30,
        // 0, 0), it is (12, 0, 0).
        Vector3f out = position - part->centre;
        out.normalise();
        const Vector3f point = part->centre + out * (part->radius + offset);
        Matrix4f partMatrix{}, inverse{};
        part->getMatrix(partMatrix);
        partMatrix.inverse(inverse);
        // Kept in the part's own space; updateObjectStick applies the part's current matrix to it
        // to get back to the world.
        stickOffset = transformed(inverse, point);
    } else if (isTubePart(part)) {
        Tube tube;
        if (makeTube(*part, tube)) {
            const Vector3f axis = tube.end - tube.start;
            const float lengthSq = dot(axis, axis);
            // The ratio along the tube of the creature's projection on the axis, 0 for a tube
            // without length. On a tube 20 long, a creature 5 along gets 0.25 and one 30 along
            // gets 1.5, which is clamped to 1.
            const float t = lengthSq > 0.0f ? dot(position - tube.start, axis) / lengthSq : 0.0f;
            // For tube parts stickOffset.x holds this ratio, not a coordinate; y and z are not set
            // here.
            stickOffset.x = std::fmin(std::fmax(t, 0.0f), 1.0f);
            axisFrame(attachMatrix, axis, position - tube.start, position);
        }
    } else if (part != nullptr) {
        kStickLog.print("try to stick : ? part->flag\n");
        kStickLog.error("try to stick : ? part->flag\n");
    } else {
        // Without a part the target counts as a sphere of its centre radius around its position,
        // and the point is kept in its body frame.
        Vector3f out = position - target->position;
        out.normalise();
        const Vector3f point = target->position + out * (target->getCentreRadius() + offset);
        Matrix4f inverse{};
        bodyMatrix(*target).inverse(inverse);
        stickOffset = transformed(inverse, point);
    }
    flags |= kStuckToObject;
    flags &= ~kHeldInMouth;
}

void Creature::removeSticker(Creature& sticker) {
    bool member = false;
    // The links do not say whose list they belong to, so membership is checked first. A sticker of
    // another creature would otherwise reset this creature's list head.
    for (Creature* s = stickers; !member && s != nullptr; s = s->nextSticker) member = s == &sticker;
    if (!member) return;
    // With a previous sticker the head of the list stays as it is; this covers the last entry as
    // well as those in the middle.
    if (sticker.prevSticker != nullptr) {
        sticker.prevSticker->nextSticker = sticker.nextSticker;
        if (sticker.nextSticker != nullptr) sticker.nextSticker->prevSticker = sticker.prevSticker;
        kStickLog.print("course 3 : prev and next\n");
    } else if (sticker.nextSticker != nullptr) {
        stickers = sticker.nextSticker;
        stickers->prevSticker = nullptr;
        kStickLog.print("course 2 : top\n");
    } else {
        stickers = nullptr;
        kStickLog.print("course 1 : only\n");
    }
    // Out of the list, the sticker points at nothing: a dying target leaves no stale link behind.
    sticker.stickTarget = nullptr;
    sticker.prevSticker = sticker.nextSticker = nullptr;
}

void Creature::endStickObject() {
    lastContactPlane = nullptr;
    if (stickTarget == nullptr) return;
    // The target hears of it while the sticker is still in its list.
    stickTarget->stickerRemoved(*this);
    stickTarget->removeSticker(*this);
    // removeSticker has cleared this already if the creature was in the list; the line covers a
    // target whose list did not hold it.
    stickTarget = nullptr;
    // The creature is no longer carried by the shape it stood on until a later move finds a
    // platform again.
    platform = nullptr;
}

void Creature::disableStick() {
    if (collInfo == nullptr || !collInfo->hasParts()) {
        kMoveLog.print("disableStick * nothing is done\n");
        return;
    }
    // Stickers already linked stay linked. partTreesCollide does not read this mark, so the walk
    // over two part trees is unaffected by it.
    for (int i = 0; i < collInfo->partCount; ++i) collInfo->parts[i].active = 0;
}

void Creature::enableStick() {
    if (collInfo == nullptr || !collInfo->hasParts()) {
        kMoveLog.print("enableStick * nothing is done\n");
        return;
    }
    for (int i = 0; i < collInfo->partCount; ++i) collInfo->parts[i].active = 1;
}

void Creature::endStick() {
    lastContactPlane = nullptr;
    // The slot is given back before endStickObject, which clears the stickTarget needed for it.
    if (carrySlot != kNoCarrySlot && stickTarget != nullptr) {
        if (stickTarget->objType != ObjectKind::Pellet) kStickLog.error("stick to non-pellet!\n");
        stickTarget->freeCarrySlot(carrySlot);
    }
    carrySlot = kNoCarrySlot;
    endStickObject();
    stickTarget = nullptr;
    // endStickObject leaves the part and the flag alone; left set, they would steer
    // keepOnStickPoint wrongly at the next stick.
    stickPart = nullptr;
    flags &= ~kStuckToObject;
}

void Creature::stimulateStickers(Interaction& interaction, Condition* condition) {
    for (Creature* s = stickers; s != nullptr;) {
        // Read before the interaction, because a sticker that lets go in answer has its
        // nextSticker cleared and the walk would stop there.
        Creature* next = s->nextSticker;
        if (condition == nullptr || condition->satisfy(*s)) s->acceptInteraction(interaction);
        s = next;
    }
}

void Creature::stickUpdate() {
    // A rope goes before a stick: a creature that holds one is not moved to its stick point.
    if (rope != nullptr) {
        updateRope();
        return;
    }
    if (stickTarget != nullptr) keepOnStickPoint();
}

void Creature::keepOnStickPoint() {
    if (stickTarget == nullptr) return;
    // A stick to the whole body has no part but carries the flag. Without the flag, a stick that
    // has no part goes on to the wall case below.
    const bool bodyStick = stickPart == nullptr && (flags & kStuckToObject) != 0;
    if (bodyStick || (stickPart != nullptr && stickPart->type != CollPart::kPlatform)) {
        if (carrySlot != kNoCarrySlot) {
            updateCarrySlot();
        } else {
            updateObjectStick();
        }
        return;
    }
    // The wall case needs both the plane and the triangle of a contact; without them the creature
    // is left where it is.
    if (lastContactPlane == nullptr || platformTriangle == nullptr) return;
    // Just platform parts whose code starts with the climb character are moved and carried here,
    // and then only while the creature has the follow flag.
    if (stickPart != nullptr && stickPart->type == CollPart::kPlatform && stickPart->code().at(0) == kClimbCode &&
        (flags & kFollowPlatformPart) != 0) {
        moveAndCollide(gsys->frameDt);
        rideMovingPlatform();
    }
    // Comes after the move and the ride, so the frame's translation is the new position.
    updateClimbMatrix();
}

void Creature::updateObjectStick() {
    const float dt = gsys->frameDt;
    if (isTubePart(stickPart)) {
        updateTubeStick();
        return;
    }
    if (stickPart != nullptr && stickPart->type > CollPart::kBoundingSphere) {
        kStickLog.print("flag is %x\n", unsigned(stickPart->type));
        const IdText id(stickPart->id);
        const IdText code(stickPart->code());
        kStickLog.error("%s : %s\n", id.text, code.text);
    }
    Matrix4f frame{};
    Vector3f centre;
    if (stickPart != nullptr) {
        stickPart->getMatrix(frame);
        centre = stickPart->centre;
    } else {
        frame = bodyMatrix(*stickTarget);
        centre = stickTarget->position;
    }
    // The stored offset goes through the target's current frame, so the point follows it as it
    // moves and turns.
    const Vector3f point = transformed(frame, stickOffset);
    // Turns the creature about the vertical axis toward the centre. A heading of 0 faces +z, and a
    // centre straight along +x gives a quarter turn.
    rotation = Vector3f{0.0f, std::atan2(centre.x - point.x, centre.z - point.z), 0.0f};
    // The point is reached by velocity and not by setting the position, so the map can still stop
    // the creature. A gap of 3 units at a dt of 0.05 gives 60 units a second. With a dt of 0 the
    // division is skipped.
    if (dt > 0.0f) velocity = targetVelocity = (point - position) * (1.0f / dt);
    moveAndCollide(dt);
    // This speed was meant for one step; kept, it would carry the creature on after it lets go.
    velocity = targetVelocity = Vector3f{};
    lastPosition = position;
}

void Creature::updateCarrySlot() {
    if (stickTarget->objType != ObjectKind::Pellet) kStickLog.error("stick to non-pellet : update\n");
    const float dt = gsys->frameDt;
    Matrix4f frame{};
    stickTarget->getCarryFrame(frame);
    // Takes x and z from the stored slot point but asks for the height anew each frame, so the
    // carriers follow a change of carry height.
    const Vector3f point = transformed(frame, Vector3f{stickOffset.x, stickTarget->getCarryHeight(), stickOffset.z});
    const float heading = std::atan2(stickTarget->position.x - point.x, stickTarget->position.z - point.z);
    rotation = Vector3f{0.0f, heading, 0.0f};
    faceDirection = heading;
    // Tested before the move, so a Budl that lost touch lets go instead of being flung across the
    // gap in one frame. At exactly 100 units it still holds on.
    if (objType == ObjectKind::Budl && position.distance(point) > kCarrierLetGo) {
        kStickLog.print("** BUDL STICK OFF!!!\n");
        endStick();
        return;
    }
    if (dt > 0.0f) velocity = targetVelocity = (point - position) * (1.0f / dt);
    moveAndCollide(dt);
    velocity = targetVelocity = Vector3f{};
    lastPosition = position;
}

// Lets the creature slide along a tube part: its velocity is cut down to the part along the axis,
// it is moved, and the ratio along the tube is worked out again from where it ended up.
void Creature::updateTubeStick() {
    Tube tube;
    if (stickPart == nullptr || !makeTube(*stickPart, tube)) return;
    Vector3f axis = tube.end - tube.start;
    const float length = axis.length();
    // Rejects a tube without length before the divisions by it.
    if (!(length > 0.0f)) return;
    axis = axis * (1.0f / length);
    velocity = axis * dot(velocity, axis);
    moveAndCollide(gsys->frameDt);
    axisFrame(attachMatrix, axis, position - tube.start, position);
    const float t = dot(position - tube.start, axis) / length;
    // Past the far end there is nothing to hold. On a tube 40 long, a creature 10 along has ratio
    // 0.25 and stays, while one 44 along has 1.1 and lets go.
    if (t > 1.0f) {
        endStick();
        return;
    }
    stickOffset.x = t;
    Vector3f direction;
    tube.getPosGradient(position, t, position, direction);
}

void Creature::updateClimbMatrix() {
    if (lastContactPlane == nullptr) return;
    const Vector3f normal = lastContactPlane->normal;
    // The facing direction is laid into the wall's plane, so the creature keeps its heading while
    // its up axis follows the wall.
    Vector3f forward = alongPlane(Vector3f{std::sin(faceDirection), 0.0f, std::cos(faceDirection)}, normal);
    if (forward.normalise() == 0.0f) {
        // Facing straight into a floor or ceiling: take the wall's upward direction instead.
        forward = alongPlane(Vector3f{0.0f, 1.0f, 0.0f}, normal);
        forward.normalise();
    }
    // Columns are side, normal and forward. On a floor with normal (0, 1, 0) and heading 0 they
    // are the x, y and z axes, so the rotation is the identity.
    setFrame(attachMatrix, cross(normal, forward), normal, forward, position);
}

void Creature::updateRope() {}

void Creature::startRope(Creature& newRope, const Vector3f& upperEnd, float ropeLength, float value) {
    attachMatrix.makeIdentity();
    if (rope != nullptr) {
        kStickLog.print("already hold on to something !\n");
        return;
    }
    rope = &newRope;
    Vector3f axis = upperEnd - newRope.position;
    const float span = axis.length();
    // When both ends coincide there is no direction to hang along, and the position is left alone.
    if (span > 0.0f) {
        axis = axis * (1.0f / span);
        // The creature's height along the old span as a ratio, applied to ropeLength. With a span
        // of 50, a creature 20 up has ratio 0.4, and a ropeLength of 60 puts it 24 above the
        // rope's position.
        const float t = dot(position - newRope.position, axis) / span;
        position = newRope.position + axis * (t * ropeLength);
    }
    ropeNext = nullptr;
    ropePrev = nullptr;
    if (newRope.ropeRiders == nullptr) {
        newRope.ropeRiders = this;
    } else {
        Creature* last = newRope.ropeRiders;
        while (last->ropeNext != nullptr) last = last->ropeNext;
        last->ropeNext = this;
        ropePrev = last;
    }
    ropeRatio = value;
}

void Creature::rideMovingPlatform() {
    const Vector3f before = position;
    DynCollShape* shape = platform;
    if (shape != nullptr) {
        // A stuck creature rides along when its stick is to a platform part or to a wall without a
        // part; sticks to a body are placed by updateObjectStick or updateCarrySlot instead.
        const bool stuckHere =
            stickTarget != nullptr && ((stickPart == nullptr && (flags & kStuckToObject) == 0) ||
                                       (stickPart != nullptr && stickPart->type == CollPart::kPlatform));
        if (followsPlatform() || stuckHere) {
            shape->carryRider(*this);
            lastPosition = position;
            // A shape without an owner is forgotten after the ride, and moveAndCollide looks for
            // the ground afresh on each move.
            if (shape->owner == nullptr) platform = nullptr;
        } else {
            platform = nullptr;
        }
    }
    // Old position less new: a ride of 2 units along +x leaves a shift of -2.
    platformShift = before - position;
}

// ---------------------------------------------------------------- velocity and the map move

void Creature::updateVelocity() {
    const float dt = gsys->frameDt;
    const AIConstant::Parms& ai = aiParms();
    const float g = ai.p00.value;
    Vector3f target = targetVelocity;
    Vector3f slope;
    if (groundTriangle != nullptr) {
        const Vector3f n = groundTriangle->plane.normal;
        const float speed = target.length();
        // Turns the target into the ground's plane and gives it back its length, so a walk at
        // speed 10 stays at speed 10 uphill and downhill.
        Vector3f along = alongPlane(target, n);
        along.normalise();
        target = along * speed;
        const Vector3f fall{0.0f, -g * dt, 0.0f};
        const int code = MapMgr::slideCode(*groundTriangle);
        if (code != 0) {
            const float factor = std::uint32_t(code) == kSlideFast ? ai.p18.value : ai.p17.value;
            Vector3f down = alongPlane(fall, n);
            down.normalise();
            // Sliding ground adds speed straight down the slope at a factor of gravity. On level
            // ground the downhill direction is empty and nothing is added.
            slope = down * (g * dt * factor);
            if (objType == ObjectKind::Navi) kMoveLog.print("navi slip!\n");
        } else if (speed < kStillTarget) {
            // Cancels the downhill part of the gravity that moveAndCollide is about to add, so an
            // idle creature does not creep down. On a slope of 45 degrees this is half of g * dt
            // upward and half back toward the hill.
            slope = alongPlane(fall, n) * -1.0f;
        }
    }
    // A creature without props gets a response time of one second.
    const float response = props != nullptr ? props->creatureProps.responseTime.value : 1.0f;
    // The share of the gap closed in this frame, 1 when there is no response time. With dt 0.05
    // and response 0.1 it is 0.5: from rest toward 60 the speed goes to 30, then 45.
    const float k = response > 0.0f ? dt / response : 1.0f;
    // The slope term is added whole, not scaled by k, because it has to match a full frame of
    // gravity.
    velocity.x += (target.x + extraVelocity.x - velocity.x) * k + slope.x;
    velocity.y += (target.y + extraVelocity.y - velocity.y) * k + slope.y;
    velocity.z += (target.z + extraVelocity.z - velocity.z) * k + slope.z;
}

// One step of the creature against the map. Gravity and drag change the velocity, the trace
// returns the new position and velocity, and the ground before and after the step decides between
// bounceCallback, standing and edgeLeft. The stick updates call it too, with a velocity that leads
// to their stick point.
void Creature::moveAndCollide(float dt) {
    const AIConstant::Parms& ai = aiParms();
    if (position.y < kFallOutY && isAlive()) {
        if (objType == ObjectKind::Pellet) {
            const char* name = worldHooks().pelletName != nullptr ? worldHooks().pelletName(*this) : "?";
            for (int i = 0; i < kPelletFallLines; ++i) kMoveLog.print("++++ PELLET (%s) FALL !!!!!!!\n", name);
            // A lost pellet is put back above the lowest ground at its x and z instead of being
            // killed; it makes no other move in this call.
            if (mapMgr != nullptr) position.y = mapMgr->getMinY(position.x, position.z) + kPelletRescueLift;
            return;
        }
        if (objType == ObjectKind::Budl) {
            if (worldHooks().countBudlFall != nullptr) worldHooks().countBudlFall(*this);
            kMoveLog.print("fall budl %x\n", unsigned(reinterpret_cast<std::uintptr_t>(this)));
        }
        kill(false);
        return;
    }
    const bool climbing = stickPart != nullptr && stickPart->type == CollPart::kPlatform && stickPart->isClimbable();
    // Flyers, creatures on a rope, carriers in a slot and climbers get no gravity; their place
    // comes from elsewhere, and a pull would drag them off it.
    const bool noGravity = (flags & (kFlying | kNoGravity)) != 0 || rope != nullptr ||
                           (stickTarget != nullptr && (carrySlot != kNoCarrySlot || climbing));
    if (!noGravity && mapMgr != nullptr) velocity.y -= ai.p00.value * dt;
    // Takes off a share of the speed. With drag 2 and dt 0.05, a fall of -10 becomes -9, while a
    // sideways speed of 10 becomes just 9.8.
    if (flags & kAirDrag) {
        velocity.y -= drag * dt * velocity.y;
        velocity.x -= kSideDrag * drag * dt * velocity.x;
        velocity.z -= kSideDrag * drag * dt * velocity.z;
    }
    // Kept for the comparison after the trace: no ground before and some now is a landing, the
    // reverse is a step off an edge.
    CollTriangle* previousGround = lastGroundTriangle;
    // Cleared before the trace, so that ground and platform from the last move do not pass for
    // this one's.
    groundTriangle = nullptr;
    platform = nullptr;

    const float lowering = (flags & kLoweredSphere) ? collisionYOffset : 0.0f;
    if (mapMgr == nullptr) {
        // Without a stage map (tools, the managers on their own) nothing pulls or stops the creature.
        position = position + velocity * dt;
        flags &= ~kOnGround;
        lastGroundTriangle = nullptr;
        return;
    } else {
        TraceMoveInfo info;
        // The traced sphere sits lower by the offset, and the same amount is added back to the
        // result, so position keeps its meaning.
        info.position = Vector3f{position.x, position.y - lowering, position.z};
        info.velocity = velocity;
        info.radius = mapRadius;
        info.buriedSprout = objType == kBudlHead ? 1 : 0;
        mapMgr->traceMove(this, info, dt);
        velocity = info.velocity;
        position = Vector3f{info.position.x, info.position.y + lowering, info.position.z};
    }

    if (groundTriangle != nullptr) {
        if (previousGround == nullptr) {
            // A landing on another creature's platform makes no bounce. A shape without an owner,
            // the creature's own shape and a work object's do.
            const bool onCreaturePlatform = platform != nullptr && platform->owner != nullptr &&
                                            platform->owner != this && platform->owner->objType != kWorkObject;
            if (!onCreaturePlatform) bounceCallback();
        }
        flags |= kOnGround;
        lastGroundTriangle = groundTriangle;
        return;
    }
    flags &= ~kOnGround;
    // Runs in the first step without ground; lastGroundTriangle is cleared right after, so a
    // longer fall does not report the ledge again.
    if (previousGround != nullptr) edgeLeft(*previousGround);
    lastGroundTriangle = nullptr;
}

void Creature::edgeLeft(const CollTriangle& left) {
    // The angle in p11 becomes a cosine to compare with the dot product of two unit normals: 60
    // degrees would give 0.5.
    const float threshold = std::cos(aiParms().p11.value * kDegrees);
    float best = 0.0f;
    int edge = -1;
    for (int k = 0; k < 3; ++k) {
        // Signed distance inside the edge (edge planes face into the triangle): the edge crossed
        // is the one the creature is farthest outside of.
        float d = left.edgePlanes[k].distance(position);
        int candidate = k;
        if (k == 0 && d > kNoEdgeDistance) {
            d = kNoEdgeDistance;
            candidate = -1;
        }
        // Edge 0 sets the starting value and the others must be strictly lower, so a tie stays
        // with the earlier edge. Distances of 3, -2 and 5 choose edge 1 with best -2.
        if (k == 0 || d < best) {
            best = d;
            edge = candidate;
        }
    }
    CollTriangle* next = nullptr;
    if (edge >= 0 && mapMgr != nullptr && mapMgr->mapShape != nullptr) next = mapMgr->neighbour(left, edge);
    // Ground that goes on beyond the edge at nearly the same slope is no ledge. Without a
    // neighbour, or with one tilted by more than the angle, the callback follows.
    if (next != nullptr && dot(next->plane.normal, left.plane.normal) >= threshold) return;
    ledgeCallback(best, threshold);
}

// ---------------------------------------------------------------- creature against creature

void Creature::collisionCheck() {
    // Guards the search among neighbours alone; the platform contact and the held creature further
    // down are handled even when it fails.
    if (isAlive() && isAtari() && (flags & kNoCollisionCheck) == 0) {
        // This creature's own sphere, read once for the neighbours up to the next hit: only a
        // collision's callbacks may move it or change what it answers.
        Vector3f ownCentre;
        float ownRadius = 0.0f;
        bool ownRead = false;
        const auto readOwn = [&] {
            if (ownRead) return;
            ownCentre = getCentre();
            ownRadius = getBoundingRadius();
            ownRead = true;
        };
        searchBuffer.forEachCreature([&](Creature& other) {
            Creature* s = &other;
            if (!s->isAtari()) return;  // what a CndIsAtari filter asks, without its call
            if (s == this || !s->isAlive() || s == holding.get()) return;
            // If either of the pair is held, there is no collision between them, so a carried
            // creature does not shove those it passes.
            if (heldBy.get() != nullptr || s->heldBy.get() != nullptr) return;
            const bool mineParts = collInfo != nullptr && collInfo->hasParts();
            const bool theirParts = s->collInfo != nullptr && s->collInfo->hasParts();
            CollPart* myPart = nullptr;
            CollPart* theirPart = nullptr;
            Vector3f push;
            bool hit = false;
            if (!mineParts && !theirParts) {
                readOwn();
                const Vector3f theirCentre = s->getCentre();
                if (ownCentre.distance(theirCentre) < ownRadius + s->getBoundingRadius()) {
                    Vector3f d = ownCentre - theirCentre;
                    const float length = d.length();
                    const float reach = getCentreRadius() + s->getCentreRadius();
                    // Two creatures on one centre have no direction between them: they part along z.
                    const Vector3f unit = length > 0.0f ? d * (1.0f / length) : Vector3f{0.0f, 0.0f, -1.0f};
                    // The direction runs from the other to this one and the overlap comes out
                    // negative, so the push points toward the other. At distance 6 with a reach of
                    // 8 it is 2 long.
                    push = unit * (length - reach);
                    hit = true;
                }
            } else if (!mineParts) {
                readOwn();
                theirPart = s->collInfo->checkCollision(ownCentre, ownRadius, push);
                // Turned round, so that the push runs from this creature toward the other, as
                // collisionResponse expects.
                push = push * -1.0f;
                hit = theirPart != nullptr;
            } else if (!theirParts) {
                myPart = collInfo->checkCollision(*s, push);
                hit = myPart != nullptr;
            } else {
                hit = partTreesCollide(*collInfo, *s->collInfo, myPart, theirPart, push);
            }
            if (!hit) return;
            // The callbacks below may move this creature, so its sphere is read again for the next
            // neighbour.
            ownRead = false;
            if (!ignoresCollision(*s) && !s->ignoresCollision(*this)) {
                collisionResponse(*this, *s, myPart, theirPart, push);
            }
        });
    }
    if (platform != nullptr && platform->owner != nullptr && platform->owner->isAlive()) {
        Creature* owner = platform->owner;
        // Stays null when no platform part of the owner has this shape; the events are then sent
        // without a part.
        CollPart* platformPart = nullptr;
        if (owner->collInfo != nullptr) {
            for (int i = 0; i < owner->collInfo->partCount && platformPart == nullptr; ++i) {
                CollPart& p = owner->collInfo->parts[i];
                if (p.type == CollPart::kPlatform && p.node != nullptr && p.node->collShape == platform->shape) {
                    platformPart = &p;
                }
            }
        }
        CollEvent toOwner(this, platformPart, platformPart);
        owner->collisionCallback(toOwner);
        // The owner's callback may have killed the rider, and a dead one gets no event.
        if (isAlive()) {
            CollEvent toRider(owner, platformPart, platformPart);
            collisionCallback(toRider);
        }
    }
    lastPosition = position;
    if (Creature* held = holding.get()) {
        // Placed after the collisions, so the held creature takes its holder's position and
        // rotation as they stand once the callbacks have run.
        held->position = getHoldPosition();
        held->rotation = rotation;
    }
}

void Creature::collisionResponse(Creature& a, Creature& b, CollPart* partA, CollPart* partB, Vector3f& n) {
    CollEvent toB(&a, partA);
    b.collisionCallback(toB);
    CollEvent toA(&b, partB);
    a.collisionCallback(toA);
    // Asked after the callbacks, since these may have killed a creature or changed its answers.
    // Both have been told of the contact by now, even if no push follows.
    if (!a.collidesWith(b) || !b.collidesWith(a) || !a.isAtari() || !b.isAtari() || !a.isAlive() || !b.isAlive()) {
        return;
    }
    // Contacts with plants are reported through the callbacks, but neither side is pushed.
    if (a.objType == ObjectKind::Plant || b.objType == ObjectKind::Plant) return;
    if (a.objType == ObjectKind::Budl && worldHooks().budlStateId != nullptr &&
        worldHooks().budlStateId(a) == kTracedBudlState) {
        kCollLog.print("vs %s : ", ObjectKind::getName(b.objType));
    }
    // A push without length has no direction, so the pair is parted along z with a length of 1.
    // This also keeps the division by dot(n, n) from failing.
    if (dot(n, n) == 0.0f) n = Vector3f{0.0f, 0.0f, 1.0f};

    const float u = dot(a.velocity - b.velocity, n);
    float wa = a.getMobility();
    float wb = b.getMobility();
    if (wa + wb < kMinMobility) wa = wb = kFloorMobility;
    // The length of n cancels out. With n = (0, 0, 2), a moving at 10 along z, b at rest and both
    // mobilities 1, u is 20 and the impulse -3.375: a drops to 3.25 and b gains 6.75, so they part
    // at 0.35 of the closing speed.
    const float impulse = -kRestitution * u / (dot(n, n) * (wa + wb));
    a.velocity = a.velocity + n * (wa * impulse);
    b.velocity = b.velocity - n * (wb * impulse);

    const float length = n.length();
    if (!(length > 0.0f)) {
        a.bumped = 0;
        return;
    }
    const Vector3f unit = n * (1.0f / length);
    const float sum = wa + wb;
    // The more mobile creature gives way more: mobilities 3 and 1 split the push into 0.75 and
    // 0.25.
    float shareA = sum > 0.0f ? wa / sum : kPushShare;
    float shareB = sum > 0.0f ? 1.0f - shareA : kPushShare;
    const bool aFixed = a.isImmovable();
    const bool bFixed = b.isImmovable();
    // An immovable creature hands its share to the other, whatever the mobilities say; two
    // immovable ones are not pushed at all. The velocities changed above are not affected.
    if (aFixed && !bFixed) {
        shareA = 0.0f;
        shareB = 1.0f;
    } else if (bFixed && !aFixed) {
        shareA = 1.0f;
        shareB = 0.0f;
    } else if (aFixed && bFixed) {
        shareA = shareB = 0.0f;
    }

    const float dt = gsys->frameDt;
    auto push = [dt, length, &unit](Creature& c, float share, float sign) {
        // Speed that undoes half of the creature's share in one frame. An overlap of 2 with share
        // 0.75 and dt 0.05 gives 15 units a second, or 0.75 units in the frame.
        const float speed = dt > 0.0f ? share * length / dt * kPushShare * sign : 0.0f;
        // The vertical part is dropped, so a push neither lifts a creature nor presses it into the
        // ground.
        const Vector3f v{unit.x * speed, 0.0f, unit.z * speed};
        // A Navi adds up the pushes of several contacts, while other kinds keep the one from the
        // latest contact.
        c.pushVelocity = c.objType == ObjectKind::Navi ? c.pushVelocity + v : v;
    };
    // The unit vector runs from a toward b, so a goes against it and b along it.
    push(a, shareA, -1.0f);
    push(b, shareB, 1.0f);
    if (!aFixed) a.bumped = 1;
    if (!bFixed) b.bumped = 1;
}
