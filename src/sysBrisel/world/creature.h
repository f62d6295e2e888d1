#pragma once
// The root class of every world object (captains, Budl, pellets, enemies, bosses, items, plants,
// ropes, work objects): position, orientation, velocities and scale, the object kind, the
// reference count that keeps a dying object in its manager's pool, the per-frame update with its
// fixed order, the stick, rope and hold links, the default shadow and the kill sequence.
//
// Creatures live in the pools of the object managers (object_mgr.h), which drive the passes.
// Movement against the map, collisions, ropes, platforms and stick points are in
// creature_movement.cpp; the shadows in creature_shadow.cpp.
#include <cmath>
#include <cstdint>

#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/quat.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/event_talker.h"
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/world/creature_ref.h"
#include "src/sysBrisel/world/fast_grid.h"
#include "src/sysBrisel/world/life_gauge.h"
#include "src/sysBrisel/world/search_buffer.h"
#include "src/sysBrisel/world/update_mgr.h"

class BaseShape;
class CollEvent;
class CollInfo;
class CollPart;
class Condition;
class DynCollShape;
class Generator;
class Graphics;
class Interaction;
class SeContext;
class Stream;
struct CollPlane;
struct CollTriangle;
struct Texture;

// The object kinds (Creature::objType) and their names.
struct ObjectKind {
    static constexpr int Budl = 0;
    static constexpr int Bomb = 14;
    static constexpr int Rope = 18;
    static constexpr int Ufo = 30;
    static constexpr int FirstBoss = 39;  // "boss:Spider"
    static constexpr int LastBoss = 50;   // "boss:XXX3"
    static constexpr int Plant = 51;
    static constexpr int Pellet = 52;
    static constexpr int Navi = 54;
    static constexpr int Teki = 55;
    static constexpr int End = 57;  // the name table's end row

    // The kind's name, "invalid objname" for a kind without one.
    static const char* getName(int kind);
};

// The parameters shared by all creatures of one kind.
class CreatureProp {
public:
    struct Parms : Parameters {
        Parm<float> s00{this, "s00", 0.5f};
        Parm<float> s01{this, "s01", 0.5f};
        Parm<float> turnRate{this, "s02", 0.25f};
        Parm<float> responseTime{this, "s03", 0.1f};   // velocity response, seconds
        Parm<float> contactFactor{this, "s04", 0.3f};  // response to map contacts
    };

    CreatureProp() = default;
    CreatureProp(const CreatureProp&) = delete;
    CreatureProp& operator=(const CreatureProp&) = delete;

    virtual void read(Stream& stream) { creatureProps.read(stream); }

    Parms creatureProps;
};

class Creature : public RefCountable, public EventTalker {
public:
    // flags bits of the base class (subclasses own the others).
    static constexpr std::uint32_t kBodyStarted = 1u << 0;
    static constexpr std::uint32_t kOnGround = 1u << 2;
    static constexpr std::uint32_t kResetMark = 1u << 3;
    static constexpr std::uint32_t kAirDrag = 1u << 4;
    static constexpr std::uint32_t kNoCollisionCheck = 1u << 5;
    static constexpr std::uint32_t kFlying = 1u << 6;
    static constexpr std::uint32_t kNoGravity = 1u << 7;
    static constexpr std::uint32_t kLoweredSphere = 1u << 8;
    static constexpr std::uint32_t kAngularMotion = 1u << 9;
    static constexpr std::uint32_t kKeepFaceDirection = 1u << 10;
    static constexpr std::uint32_t kAISuspended = 1u << 11;
    static constexpr std::uint32_t kMarked = 1u << 12;
    static constexpr std::uint32_t kFollowPlatformPart = 1u << 13;
    static constexpr std::uint32_t kStuckToObject = 1u << 14;
    static constexpr std::uint32_t kHeldInMouth = 1u << 15;
    static constexpr std::uint32_t kStaysInPlace = 1u << 18;
    static constexpr std::uint32_t kOffScreen = 1u << 19;
    static constexpr std::uint32_t kNeverFrozen = 1u << 20;
    static constexpr std::uint32_t kAnchorTaken = 1u << 21;
    static constexpr std::uint32_t kStandStill = 1u << 22;
    static constexpr std::uint32_t kResetFlags = kOnGround | kResetMark | kMarked;

    static constexpr std::uint8_t kWaterTimerMax = 240;  // frames on water ground, then it holds
    static constexpr int kNoCarrySlot = -1;
    static constexpr int kUnmarkedCarrySlot = -2;  // a carrying slot at the pellet's stored angle, no bit

    explicit Creature(CreatureProp* props);
    Creature(const Creature&) = delete;
    Creature& operator=(const Creature&) = delete;

    // The 67 virtual operations, in table order (the first two come from RefCountable).
    virtual bool isPositionClear(Vector3f& position);
    virtual bool followsPlatform();
    virtual bool isSpecial();
    virtual bool isAIActive();
    virtual void spareHookA();
    virtual void resetState();
    virtual void init(Vector3f& position);
    virtual void initPosition(Vector3f& position);
    virtual void spareHookB();
    virtual void startAI(int mode);
    virtual float getMobility();  // inverse-mass weight of the collision response; 0 never moved
    virtual float getBoundingRadius();
    virtual float spareValue();
    virtual float getSize();
    virtual void exportValue(Stream& stream);  // the generator cache's value of the object
    virtual void importValue(Stream& stream);
    virtual void doSave(Stream& stream);
    virtual void doLoad(Stream& stream);
    virtual Vector3f getCentre();
    virtual float getCentreRadius();
    virtual Vector3f getBoundingSphereCentre();
    virtual float getBoundingSphereRadius();
    virtual Vector3f getPosition();
    virtual void setPosition(Vector3f& position);
    virtual float getScaledSize();
    virtual bool isVisible();
    virtual bool isTargetable();
    virtual bool isEnemyOrBoss();
    virtual bool isBuried();
    virtual bool isAvailable();
    virtual bool isAtari();  // can be collided with
    virtual bool isAlive();
    virtual bool isImmovable();
    virtual bool needShadow();
    virtual bool collidesWith(Creature& other);
    virtual bool ignoresCollision(Creature& other);
    virtual bool hasMarkFlag();
    virtual bool acceptInteraction(Interaction& interaction);
    virtual void receiveMessage(Creature& sender, int message);
    virtual void collisionCallback(CollEvent& event);
    virtual void bounceCallback();
    virtual void ledgeCallback(float distance, float threshold);
    // A wall of the map touched: its triangle (its plane is `wall.plane`) and the moving shape it
    // belongs to (null on the map).
    virtual void wallCallback(CollTriangle& wall, DynCollShape* shape);
    virtual void signalCallback(int signal);
    virtual void stickerAdded(Creature& sticker);
    virtual void stickerRemoved(Creature& sticker);
    virtual void stickStarted(Creature& target, CollPart* part);
    virtual void dumpInfo();
    virtual void startWaterEffect(int groundMaterial);
    virtual void finishWaterEffect(int groundMaterial);
    virtual bool mayHitRope();
    virtual bool mayIStick();
    virtual int getFormationPriority();
    virtual void update();
    virtual void postUpdate();
    virtual void stickUpdate();
    virtual void refresh(Graphics& gfx) = 0;
    // Its life gauge over it in the world overlay (the creature kinds that show one draw it).
    virtual void drawLifeGauge(Graphics& gfx);
    virtual void drawCollisionSphere(Graphics& gfx);
    // `forNobody` is Graphics::drawsForNobody(), which a walk over many creatures asks once; the
    // one-argument form asks it itself.
    virtual void drawGroundShadow(Graphics& gfx, bool forNobody);
    void drawGroundShadow(Graphics& gfx);
    virtual void drawModel(Graphics& gfx);
    virtual Vector3f getHoldPosition();
    virtual void doAI();
    virtual void updateAnimation();
    virtual void doKill() = 0;  // the subclass part of kill
    virtual void onKillAll();

    // Carrying slots around a creature that is carried (only pellets have them; any other
    // creature refuses every slot and answers neutral values). Slot -2 takes no bit.
    // Takes the slot for a sticker: false when it is already taken or there is no such slot.
    virtual bool takeCarrySlot(int slot);
    virtual void freeCarrySlot(int slot);
    // The slot's point in model space, `offset` beyond the creature's base.
    virtual Vector3f getSlotPosition(int slot, float offset);
    // How high in model space the carriers hold the creature.
    virtual float getCarryHeight();
    // The model frame the slot points are given in: the body transform by default.
    virtual void getCarryFrame(Matrix4f& frame);

    // Removes the creature from play: unhooks it from its generator, the creature it holds, the
    // update slots, the AI grid, its neighbours, what it sticks to and what sticks to it, its
    // rope and its riders, then doKill, its sound event and its bound particles. Its manager then
    // frees the pool entry once nothing counts into it.
    void kill(bool arg);

    // Movement, collision and sticking (creature_movement.cpp).
    // Sticks to the target's body where the creature stands.
    void startStick(Creature* target) { startStickPart(target, nullptr); }
    // Only links the creature into the target's sticker list; false when it is already stuck.
    bool startStick(Creature* target, CollPart* part);
    // Sticks to a part of the target (or its body without one) at `offset` beyond its surface; on a
    // pellet with a slot other than -1, into that carrying slot (refused silently when it is taken).
    void startStickPart(Creature* target, CollPart* part, int slot = kNoCarrySlot, float offset = 0.0f);
    void endStick();
    void endStickObject();  // unlinks from the target's sticker list
    // Nothing may stick to any collision part of the creature any more; or, again, anything may.
    void disableStick();
    void enableStick();
    // Takes a sticker out of this creature's list (nothing when it is not in it).
    void removeSticker(Creature& sticker);
    void updateVelocity();
    void moveAndCollide(float dt);
    void collisionCheck();
    // Both creatures are told of the collision; unless either refuses, their velocities take the
    // impulse and both are pushed apart along `push` (from a toward b, as long as the overlap).
    static void collisionResponse(Creature& a, Creature& b, CollPart* partA, CollPart* partB, Vector3f& push);
    void stimulateStickers(Interaction& interaction, Condition* condition);
    void updateRope();
    // Hangs the creature on a rope-like creature whose upper end (the creature it hangs from) is at
    // `upperEnd`: put at its place along the rope, appended to the rope's riders, holding `value`.
    // A creature that already holds a rope stays where it is.
    void startRope(Creature& rope, const Vector3f& upperEnd, float ropeLength, float value);
    // Lets go of the rope it holds: out of the rope's riders.
    void leaveRope();
    void ridePlatform() { rideMovingPlatform(); }
    void rideMovingPlatform();
    // Keeps a stuck creature on its stick point, tube, or climbing wall.
    void keepOnStickPoint();
    void updateObjectStick();
    void updateTubeStick();
    // Keeps a carrier at its slot of a carried pellet, at the pellet's carry height.
    void updateCarrySlot();
    void updateClimbMatrix();

    // Inline: the enemies' and the Budl's searches ask them for every candidate.
    float horizontalDistance(Creature& other) {
        const float dx = other.position.x - position.x;
        const float dz = other.position.z - position.z;
        return std::sqrt(dx * dx + dz * dz);
    }
    float sphereDistance(Creature& other) { return getCentre().distance(other.getCentre()); }
    // The cheap horizontal distance between the two centres less both centre radii: how far
    // apart the two bodies stand, roughly.
    float quickGap(Creature& other);
    static void playCreatureSound(Creature* creature, int soundId);

    bool isCountedInAIGrid() const { return objType == ObjectKind::Budl || objType == ObjectKind::Navi; }
    // The 16-unit cell and the AI cell from the position.
    void updateGridCells() {
        grid.updateCell(position);
        grid.updateAICell(position, isCountedInAIGrid());
    }
    // Far from every Budl and captain, off screen and not deterministic: the creature rests.
    bool isGridCulled() const;
    // Takes part in the neighbour search this frame.
    bool isSearchActive() const;
    bool isStuck() const { return stickTarget != nullptr; }
    int stickerCount() const;

    // The shadow image, set by the game when it loads it; shadows are drawn untextured without it.
    static Texture* shadowTexture;

    Vector3f anchorPosition;
    void* formationSlot = nullptr;
    SeContext* seContext = nullptr;
    FastGrid grid;
    float health = 0.0f;
    std::uint8_t waterTimer = 0;
    Generator* generator = nullptr;
    std::int32_t objType = -1;
    Vector3f velocity;
    Vector3f scale{1.0f, 1.0f, 1.0f};
    Vector3f rotation;
    Vector3f position;
    float faceDirection = 0.0f;
    Vector3f targetVelocity;
    Vector3f extraVelocity;
    Vector3f pushVelocity;
    std::uint32_t flags = 0;
    float drag = 0.0f;
    float collisionYOffset = 0.0f;
    Vector3f angularVelocity;
    Quat orientation;
    Matrix4f attachMatrix{};
    Creature* ropeRiders = nullptr;
    Creature* rope = nullptr;
    float ropeRatio = 0.0f;
    Creature* ropePrev = nullptr;
    Creature* ropeNext = nullptr;
    UpdateContext updateContext;
    Creature* stickers = nullptr;
    Creature* stickTarget = nullptr;
    CollPart* stickPart = nullptr;
    Creature* nextSticker = nullptr;
    Creature* prevSticker = nullptr;
    Vector3f stickOffset;
    std::int32_t carrySlot = 0;
    std::int32_t bumped = 0;
    std::int32_t mapContact = 0;
    Vector3f lastPosition;
    SearchBuffer searchBuffer;
    CollInfo* collInfo = nullptr;
    CreatureProp* props;
    Matrix4f worldMatrix{};
    float mapRadius = 16.0f;
    DynCollShape* platform = nullptr;
    CollPlane* lastContactPlane = nullptr;
    CollTriangle* platformTriangle = nullptr;
    CollTriangle* groundTriangle = nullptr;
    CollTriangle* lastGroundTriangle = nullptr;
    BaseShape* groundShape = nullptr;  // the shape of groundTriangle: the map's or a moving shape's
    GroundTriangleMemo shadowGround;   // the shadow asks for the same ground in each draw pass
    Vector3f platformShift;
    CreatureRef heldBy;
    CreatureRef holding;
    std::uint32_t suspended = 0;
    std::uint8_t externallyMoved = 0;
    LifeGauge lifeGauge;  // shown over the creature by the kinds that have one

protected:
    ~Creature() = default;

private:
    // The AI and the velocity step of update.
    void updateAIAndVelocity();
    // Water ground, the two moves, the standing-still rule and turning: the rest of update for
    // a creature that is not stuck.
    void updateFree(float dt);
    void turn(float dt);
    bool onFlatGround() const;
    void releaseHeld();
    void releaseStickers();
    void releaseRopeRiders();
    // The target's body frame: scale, rotation and position.
    static Matrix4f bodyMatrix(Creature& target);
    void edgeLeft(const CollTriangle& left);
    void drawSimpleShadow(Graphics& gfx, const CollTriangle& ground, float groundHeight, float size);
    void drawProjectedShadow(Graphics& gfx, CollTriangle& ground, float size);
};

inline bool CreatureRef::isStale() const {
    return target_ != nullptr && static_cast<const RefCountable*>(target_)->generation != generation_;
}

inline Creature* CreatureRef::get() const { return isStale() ? nullptr : target_; }
