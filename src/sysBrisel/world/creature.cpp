/*
 * Gives world objects their default answers and runs their frame: sound and grid upkeep,
 * animation, AI, then movement as a held, stuck or free object. A creature can be linked to others
 * by holding, sticking or riding a rope, and these links decide which movement branch of update is
 * taken. The links are kept at both ends, so kill undoes them one kind after another before it
 * calls doKill. Grid culling cuts across all of this: a culled creature skips most of its frame
 * and answers queries about its centre with its plain position.
 */
#include "src/sysBrisel/world/creature.h"

#include <cmath>
#include <cstdint>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/maths/quick_distance.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace {

const ambrel::ModuleLog kLog{"Creature"};

struct KindName {
    int kind;
    const char* name;
};

// Kinds 48, 53 and 56 have no name.
constexpr KindName kKindNames[] = {
    {0, "budl"},
    {1, "water"},
    {2, "seed"},
    {3, "key"},
    {4, "door"},
    {5, "gate"},
    {6, "fall water"},
    {7, "gem5"},
    {8, "gem10"},
    {9, "gem20"},
    {10, "gem50"},
    {11, "gem1"},
    {12, "never use this"},
    {13, "bomb gen"},
    {14, "bomb"},
    {15, "budlhead"},
    {16, "goal"},
    {17, "fulcrum"},
    {18, "rope"},
    {19, "ivy"},
    {20, "cylinder test"},
    {21, "dual test"},
    {22, "sluice soft"},
    {23, "sluice hard"},
    {24, "sluice bomb"},
    {25, "sluice bombhard"},
    {26, "rocket"},
    {27, "<demo:sunset> start"},
    {28, "<demo:sunset> goal"},
    {29, "kusa"},
    {30, "ufo"},
    {31, "weeds"},
    {32, "<weed>"},
    {33, "rockgen"},
    {34, "grassgen"},
    {35, "<bo base>"},
    {36, "secret1"},
    {37, "fish"},
    {38, "workobject"},
    {39, "boss:Spider"},
    {40, "boss:Giant"},
    {41, "boss:Snake"},
    {42, "boss:TwSnake"},
    {43, "boss:King"},
    {44, "boss:Slime"},
    {45, "boss:Kogane"},
    {46, "boss:Pom"},
    {47, "boss:KingBack"},
    {49, "boss:Mizu"},
    {50, "boss:XXX3"},
    {51, "PLANT"},
    {52, "PELLET"},
    {54, "navi"},
    {55, "teki"},
    {ObjectKind::End, ""},
};

constexpr FourCharId kCentrePart{"cent"};
constexpr float kHoldDistance = 0.95f;        // of the bounding radius, in front of the holder
constexpr std::uint32_t kMaterialShift = 29;  // a ground triangle's material in its attribute word
constexpr int kWaterMaterial = 5;
constexpr float kFlatGroundY = 0.86602545f;   // cos 30 degrees: steeper ground is not flat
constexpr float kStillSpeed = 0.01f;          // below this the AI asks for no motion
constexpr float kAnchorPullRange = 30.0f;     // the standing-still pull acts only this close
constexpr float kAnchorPull = 10.0f;          // per second, of the distance to the anchor
constexpr float kTurnScale = 10.0f;           // turn rate units per second
constexpr float kMinTurnSpeedSquared = 1.0f;  // slower target velocities leave the heading
const Colour kCollisionSphereColour{0x00, 0xFF, 0x00, 0xFF};

void setIdentity(Quat& q) { q = Quat{0.0f, 0.0f, 0.0f, 1.0f}; }

// The material is the top three bits of the word, so it ranges from 0 to 7: 0xA0000000 gives 5,
// which is water. The unsigned cast makes the shift bring in zeros. No triangle counts as material
// 0.
int groundMaterial(const CollTriangle* triangle) {
    return triangle == nullptr ? 0 : int(static_cast<std::uint32_t>(triangle->mapCode) >> kMaterialShift);
}

// Keeps the low 32 bits of the address, to fit the %x of the log lines.
unsigned addressWord(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace

Texture* Creature::shadowTexture = nullptr;

// Searches the table row by row up to the End row. Kinds without a row, such as 48, get the
// fallback text, so the result is never null; it is a literal and must not be freed.
const char* ObjectKind::getName(int kind) {
    for (const KindName& row : kKindNames) {
        if (row.kind == End) break;
        if (row.kind == kind) return row.name;
    }
    return "invalid objname";
}

// The props pointer is kept as given, and turn reads the turn rate through it without a check, so
// it has to be valid by the time a creature turns.
Creature::Creature(CreatureProp* creatureProps) : props(creatureProps) {
    orientation.fromEuler(0.0f, 0.0f, 0.0f);
    if (searchInsertFast) {
        searchBuffer.farthestDistance = SearchBuffer::kNoFarthest;
        searchBuffer.farthestIndex = SearchBuffer::kNoIndex;
    }
}

// The defaults every world object starts from.
bool Creature::isPositionClear(Vector3f& /*position*/) { return true; }
bool Creature::followsPlatform() { return false; }
bool Creature::isSpecial() { return false; }
bool Creature::isAIActive() { return true; }
void Creature::spareHookA() {}
void Creature::spareHookB() {}
void Creature::startAI(int /*mode*/) {}
float Creature::getMobility() { return 100.0f; }
// This radius also feeds the hold position and the scaled size, and stands in for the centre
// radius when there is no centre part. An override therefore changes all of these.
float Creature::getBoundingRadius() { return 15.0f; }
float Creature::spareValue() { return 0.0f; }
float Creature::getSize() { return 10.0f; }
void Creature::exportValue(Stream& /*stream*/) {}
void Creature::importValue(Stream& /*stream*/) {}
void Creature::doSave(Stream& /*stream*/) {}
void Creature::doLoad(Stream& /*stream*/) {}
Vector3f Creature::getPosition() { return position; }
void Creature::setPosition(Vector3f& newPosition) { position = newPosition; }
// Takes the x scale alone, so a non-uniform scale is not reflected in y or z.
float Creature::getScaledSize() { return getBoundingRadius() * scale.x; }
bool Creature::isVisible() { return true; }
bool Creature::isTargetable() { return true; }
// The boss range includes both of its ends, so kinds added between them count as bosses.
bool Creature::isEnemyOrBoss() {
    return objType == ObjectKind::Teki || (objType >= ObjectKind::FirstBoss && objType <= ObjectKind::LastBoss);
}
bool Creature::isBuried() { return false; }
bool Creature::isAvailable() { return true; }
bool Creature::isAtari() { return true; }
// A health of exactly 0 already counts as dead.
bool Creature::isAlive() { return health > 0.0f; }
bool Creature::isImmovable() { return false; }
bool Creature::collidesWith(Creature& /*other*/) { return true; }
bool Creature::ignoresCollision(Creature& /*other*/) { return false; }
bool Creature::hasMarkFlag() { return (flags & kMarked) != 0; }
void Creature::receiveMessage(Creature& /*sender*/, int /*message*/) {}
void Creature::collisionCallback(CollEvent& /*event*/) {}
void Creature::bounceCallback() {}
void Creature::ledgeCallback(float /*distance*/, float /*threshold*/) {}
void Creature::wallCallback(CollTriangle& /*wall*/, DynCollShape* /*shape*/) {}
void Creature::signalCallback(int /*signal*/) {}
void Creature::stickerAdded(Creature& /*sticker*/) {}
void Creature::stickerRemoved(Creature& /*sticker*/) {}
void Creature::stickStarted(Creature& /*target*/, CollPart* /*part*/) {}
void Creature::dumpInfo() {}
void Creature::startWaterEffect(int /*groundMaterial*/) {}
void Creature::finishWaterEffect(int /*groundMaterial*/) {}
bool Creature::mayHitRope() { return false; }
bool Creature::mayIStick() { return false; }
int Creature::getFormationPriority() { return 128; }
void Creature::drawLifeGauge(Graphics& /*gfx*/) {}
void Creature::drawModel(Graphics& /*gfx*/) {}
void Creature::doAI() {}
void Creature::updateAnimation() {}
void Creature::onKillAll() {}

bool Creature::needShadow() {
    if (objType == ObjectKind::Budl) kLog.print(" ????????? budl uses Creature::needShadow \n");
    return true;
}

// The default logs the interaction and refuses it; a type that reacts to one has to override this.
bool Creature::acceptInteraction(Interaction& interaction) {
    kLog.print("objType=%s creature %p got interaction %p\n", ObjectKind::getName(objType), static_cast<void*>(this),
               static_cast<void*>(&interaction));
    return false;
}

// Direction 0 faces along +z. With the default radius of 15 the held object sits 14.25 in front of
// the holder, at the holder's height.
Vector3f Creature::getHoldPosition() {
    const float reach = kHoldDistance * getBoundingRadius();
    return Vector3f{position.x + std::sin(faceDirection) * reach, position.y,
                    position.z + std::cos(faceDirection) * reach};
}

// Culled means off screen, not counted in the AI grid, in a world that is not deterministic, and
// in a grid area that is clear. If one of these fails, the creature runs normally.
bool Creature::isGridCulled() const {
    // The creature's own flag first: most creatures are on screen, and every test only reads.
    if ((flags & kOffScreen) == 0 || isCountedInAIGrid() || worldIsDeterministic()) return false;
    return grid.isAreaClear();
}

bool Creature::isSearchActive() const { return (flags & kNeverFrozen) != 0 || !isGridCulled(); }

// Uses the centre part of the collision model if there is one and the creature is not culled;
// otherwise the position stands in.
Vector3f Creature::getCentre() {
    if (collInfo != nullptr && collInfo->hasParts()) {
        CollPart* centre = collInfo->getSphere(kCentrePart);
        if (centre != nullptr && !isGridCulled()) return centre->centre;
    }
    return position;
}

// Unlike getCentre this does not look at culling, so a culled creature still reports the radius of
// its centre part.
float Creature::getCentreRadius() {
    if (collInfo != nullptr && collInfo->hasParts()) {
        if (CollPart* centre = collInfo->getSphere(kCentrePart)) return centre->radius;
    }
    return getBoundingRadius();
}

Vector3f Creature::getBoundingSphereCentre() {
    if (collInfo == nullptr || !collInfo->hasParts()) return getCentre();
    return isGridCulled() ? position : collInfo->getPart(0)->centre;
}

// A culled creature's sphere is centred on its position instead of on part 0, and its radius is
// doubled to make up for that. A part of radius 20 gives 40, which still encloses the part's
// sphere as long as its centre is within 20 of the position.
float Creature::getBoundingSphereRadius() {
    if (collInfo == nullptr || !collInfo->hasParts()) return getCentreRadius();
    const float radius = collInfo->getPart(0)->radius;
    return isGridCulled() ? radius * 2.0f : radius;
}

// Measured in the x-z plane, so height plays no part. Centres 50 apart with radii 15 and 10 leave
// a gap of 25; a negative result means the circles overlap.
float Creature::quickGap(Creature& other) {
    const Vector3f a = getCentre();
    const Vector3f b = other.getCentre();
    return quickDistance(a.x, a.z, b.x, b.z) - getCentreRadius() - other.getCentreRadius();
}

// Does nothing when there is no creature, no sound context or no hook, so callers need not check
// for these.
void Creature::playCreatureSound(Creature* creature, int soundId) {
    if (creature == nullptr || creature->seContext == nullptr) return;
    if (worldHooks().playSound != nullptr) worldHooks().playSound(*creature->seContext, soundId);
}

// Walks the whole list on each call, so the cost grows with the number of stickers.
int Creature::stickerCount() const {
    int n = 0;
    for (const Creature* s = stickers; s != nullptr; s = s->nextSticker) ++n;
    return n;
}

void Creature::resetState() {
    if (searchInsertFast) searchBuffer.clear();
    pushVelocity.z = 0.0f;
    // Replaces the whole flag word, so flags set before a reset are lost.
    flags = kResetFlags;
    setIdentity(orientation);
    attachMatrix.makeIdentity();
    worldMatrix.makeIdentity();
    waterTimer = 0;
    carrySlot = kNoCarrySlot;
    collisionYOffset = 0.0f;
    resetCnt();
    externallyMoved = 0;
    lastPosition = Vector3f{};
    prevSticker = nullptr;
    pushVelocity.x = pushVelocity.y = 0.0f;
    ropeRatio = 0.0f;
    heldBy.reset();
    holding.reset();
    // The list pointers are simply dropped and the neighbours are not told. Links still in use
    // have to be undone first, as kill does.
    stickers = stickTarget = nextSticker = nullptr;
    stickPart = nullptr;
    ropeRiders = rope = ropePrev = ropeNext = nullptr;
    if (UpdateMgr* slots = UpdateMgr::creatureMgr) {
        // A birth resets more than once; each reset takes the least-loaded slot afresh, so the
        // slot taken before is left first and the creature is counted once.
        if (updateContext.mgr == slots && updateContext.isRegistered()) updateContext.exit();
        slots->enter(updateContext, objType == ObjectKind::Budl);
    }
}

void Creature::init(Vector3f& startPosition) {
    resetState();
    // Has to follow resetState, which zeroes lastPosition. Setting both positions to the start
    // means the first frame sees no jump from the origin.
    initPosition(startPosition);
    flags &= ~kHeldInMouth;
    bumped = 0;
}

void Creature::initPosition(Vector3f& startPosition) {
    position = startPosition;
    lastPosition = startPosition;
}

void Creature::update() {
    if (seContext != nullptr && worldHooks().updateSound != nullptr) worldHooks().updateSound(*seContext);
    // Done before the culling test, so the cells are kept up to date for a frozen creature too.
    updateGridCells();
    if ((flags & kNeverFrozen) == 0 && isGridCulled()) return;  // frozen this frame
    bumped = 0;
    mapContact = 0;
    if (suspended == 0) {
        updateAnimation();
        // A held creature still animates but gets no AI and no movement of its own.
        if (heldBy.get() != nullptr) return;
        updateAIAndVelocity();
    }
    // Asked again because the AI step may have changed the holder, and because a suspended
    // creature skips the first test.
    if (heldBy.get() != nullptr) return;
    if (flags & kHeldInMouth) {
        if (stickers != nullptr) position = stickers->position;
        if (stickTarget != nullptr) return;
        // Reached when the creature is flagged as held in a mouth but has no stick target any
        // more. The flag is dropped, and normal movement resumes with the next update.
        flags &= ~kHeldInMouth;
        kLog.print("MOUTH RESET\n");
        return;
    }
    if (rope != nullptr) updateRope();
    ridePlatform();
    if (stickTarget != nullptr) {
        // A stuck creature is kept on its stick point and skips free movement, including the turn.
        keepOnStickPoint();
        return;
    }
    updateFree(gsys->frameDt);
}

void Creature::updateAIAndVelocity() {
    // Worked out once, before doAI, so an AI that suspends itself still gets this frame's velocity
    // update. The ground and collision flags below are read after doAI and take effect at once.
    const bool aiAllowed = externallyMoved == 0 && (flags & kAISuspended) == 0;
    if (aiAllowed && isAIActive()) doAI();
    if (aiAllowed && (flags & (kOnGround | kFlying)) != 0 && (flags & kNoCollisionCheck) == 0) updateVelocity();
}

// Flat means less than 30 degrees from level and no slide code. Having no ground triangle counts
// as not flat.
bool Creature::onFlatGround() const {
    return groundTriangle != nullptr && !MapMgr::hasSlideCode(*groundTriangle) &&
           groundTriangle->plane.normal.y > kFlatGroundY;
}

void Creature::updateFree(float dt) {
    const int material = groundMaterial(groundTriangle);
    if (groundTriangle != nullptr && material == kWaterMaterial) {
        if (waterTimer == 0) startWaterEffect(material);
        // The timer stops at its maximum instead of wrapping to 0, which would start the water
        // effect a second time.
        waterTimer = waterTimer < kWaterTimerMax ? std::uint8_t(waterTimer + 1) : kWaterTimerMax;
    } else if (waterTimer != 0) {
        waterTimer = 0;
        finishWaterEffect(material);
    }
    // Such a creature still gets its water effects, but it neither moves nor turns.
    if (flags & kStaysInPlace) return;

    const Vector3f ownVelocity = velocity;
    // The push is moved on its own, with the creature's velocity set aside. Whatever collisions do
    // to the velocity during this pass is discarded when the creature's own one is put back for
    // the second pass.
    velocity = pushVelocity;
    moveAndCollide(dt);
    const bool pushed = pushVelocity.x != 0.0f || pushVelocity.y != 0.0f || pushVelocity.z != 0.0f;
    if (pushed && (flags & (kAnchorTaken | kStandStill)) == (kAnchorTaken | kStandStill) && onFlatGround()) {
        // A standing creature that was pushed takes its new place as the anchor; otherwise the
        // pull below would drag it back.
        anchorPosition = position;
    }
    velocity = ownVelocity;
    moveAndCollide(dt);

    if (flags & kStandStill) {
        if (!onFlatGround()) {
            // Off flat ground the anchor is given up, so a new one is taken wherever the creature
            // next comes to rest.
            flags &= ~kAnchorTaken;
        } else if (targetVelocity.length() < kStillSpeed) {
            if ((flags & kAnchorTaken) == 0) {
                flags |= kAnchorTaken;
                anchorPosition = position;
            }
            const Vector3f toAnchor{anchorPosition.x - position.x, anchorPosition.y - position.y,
                                    anchorPosition.z - position.z};
            const float distance = toAnchor.length();
            if (distance > 0.0f && distance < kAnchorPullRange) {
                // Both moves are already done, so this velocity is left for a later frame. At 3
                // units from the anchor it is 30 units per second, which covers 1 unit in a
                // thirtieth of a second. It replaces the old velocity and does not add to it.
                velocity = toAnchor * kAnchorPull;
            }
        } else {
            flags &= ~kAnchorTaken;
        }
    }
    // A push lasts one frame; what others add after this counts for the next.
    pushVelocity = Vector3f{};
    turn(dt);
}

void Creature::turn(float dt) {
    if (flags & kAngularMotion) {
        // q += 0.5 (0, w dt) q
        Quat rate = orientation;
        // The angular velocity goes in as a quaternion with w = 0, scaled by the time step.
        rate.preMultiply(angularVelocity.x * dt, angularVelocity.y * dt, angularVelocity.z * dt, 0.0f);
        orientation.x += 0.5f * rate.x;
        orientation.y += 0.5f * rate.y;
        orientation.z += 0.5f * rate.z;
        orientation.w += 0.5f * rate.w;
        // Adding the step lengthens the quaternion, so it is brought back to unit length each
        // frame. This branch leaves faceDirection and rotation alone.
        orientation.normalise();
        return;
    }
    float heading = faceDirection;
    const bool keep = (flags & kKeepFaceDirection) != 0;
    if (!keep && targetVelocity.x * targetVelocity.x + targetVelocity.z * targetVelocity.z > kMinTurnSpeedSquared) {
        const float wanted = std::atan2(targetVelocity.x, targetVelocity.z);
        // Turns by a share of the remaining angle, so the turn slows as it nears the wanted
        // heading. A turn rate of 1 at a thirtieth of a second closes a third of the difference.
        heading = wrapAngle(faceDirection + angleDifference(wanted, faceDirection) *
                                                props->creatureProps.turnRate.value * dt * kTurnScale);
        faceDirection = heading;
    }
    if (!keep && rope != nullptr) {
        // On a rope only the heading is written, so the x and z rotation survive. In the other
        // case both are cleared.
        rotation.y = heading;
    } else {
        rotation = Vector3f{0.0f, heading, 0.0f};
    }
}

// Culling is tested here without the never-frozen flag, so a culled creature that still updates
// skips its collision check.
void Creature::postUpdate() {
    if (isGridCulled()) return;
    if (heldBy.get() != nullptr) return;
    collisionCheck();
}

void Creature::drawCollisionSphere(Graphics& gfx) {
    gfx.setColour(kCollisionSphereColour);
    const Matrix4f& view = gfx.currentCamera != nullptr ? gfx.currentCamera->view : Graphics::kIdentity;
    // The sphere is drawn lowered by the collision offset, with the radius used against the map.
    gfx.drawSphere(Vector3f{position.x, position.y - collisionYOffset, position.z}, mapRadius, view);
}

void Creature::kill(bool arg) {
    finishWaterEffect(arg ? 1 : 0);
    if (generator != nullptr) {
        if (worldHooks().informDeath != nullptr) worldHooks().informDeath(*generator, *this);
        // Cleared even without a hook, so a second kill does not report the death again.
        generator = nullptr;
    }
    if (holding.get() != nullptr) releaseHeld();
    if (updateContext.isRegistered()) updateContext.exit();
    if (isCountedInAIGrid()) grid.leaveAICell();
    searchBuffer.clear();
    if (stickTarget != nullptr) endStickObject();
    if (stickers != nullptr) releaseStickers();
    if (rope != nullptr) leaveRope();
    if (ropeRiders != nullptr) releaseRopeRiders();
    // Called after the links to held objects, stickers and ropes are undone, so an override no
    // longer finds them.
    doKill();
    if (seContext != nullptr && worldHooks().releaseSoundEvent != nullptr) worldHooks().releaseSoundEvent(*seContext);
    if (worldHooks().finishBoundParticles != nullptr) worldHooks().finishBoundParticles(*this);
}

// The caller makes sure something is held. The pointer is fetched before the reference is reset,
// since it is still needed to clear the other end and to drop a bomb.
void Creature::releaseHeld() {
    Creature* held = holding.get();
    holding.reset();
    held->heldBy.reset();
    kLog.print("## resetStateGrabbed\n");
    if (held->objType == ObjectKind::Bomb && worldHooks().dropHeldBomb != nullptr) worldHooks().dropHeldBomb(*held);
}

// Takes the head of the list until it is empty. How a sticker is let go depends on whether it is
// stuck to the object, held in the mouth or neither.
void Creature::releaseStickers() {
    kLog.print("%x(type%d) died : release all stickers ..\n", addressWord(this), objType);
    while (stickers != nullptr) {
        Creature* sticker = stickers;
        if (sticker->flags & kStuckToObject) {
            kLog.print("stick off object\n");
            sticker->endStick();
        } else if (sticker->flags & kHeldInMouth) {
            kLog.print("stick off mouth\n");
            sticker->endStick();
            removeSticker(*sticker);
            sticker->flags &= ~kHeldInMouth;
        } else {
            kLog.print("stick off\n");
            removeSticker(*sticker);
        }
        // Whatever the sticker's own release did, it leaves the list, so the loop ends.
        if (stickers == sticker) removeSticker(*sticker);
    }
    kLog.print("done\n");
}

// Requires a rope. If the creature heads the rider list, the rope's head moves on to the next
// rider; then the neighbours are joined. With riders A, B and C, B leaving links A to C.
void Creature::leaveRope() {
    if (rope->ropeRiders == this) rope->ropeRiders = ropeNext;
    if (ropePrev != nullptr) ropePrev->ropeNext = ropeNext;
    if (ropeNext != nullptr) ropeNext->ropePrev = ropePrev;
    rope = nullptr;
    ropePrev = ropeNext = nullptr;
}

void Creature::releaseRopeRiders() {
    kLog.print("%x(type%d) died : release all ropeStickers ..\n", addressWord(this), objType);
    while (ropeRiders != nullptr) {
        Creature* rider = ropeRiders;
        // The head advances before the rider's own links are cleared, or the rest of the list
        // would be lost. Neighbours need no repair, because every rider is let go.
        ropeRiders = rider->ropeNext;
        rider->rope = nullptr;
        rider->ropePrev = rider->ropeNext = nullptr;
    }
    kLog.print("done\n");
}
