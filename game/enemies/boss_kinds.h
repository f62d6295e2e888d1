#pragma once
// The boss classes. Each kind applies its received damage in its update, runs its behaviour
// (the AI step of the creature update), decides when to die, drops its treasure and returns to
// its pool.
#include <cstdint>

#include "game/enemies/boss.h"
#include "game/screens/particle_generator.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/maths/quat.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/shape/dyn_material_set.h"

class BaseShape;
class CreatureCollPart;
class MapMgr;
class Shape;

// The moving collision shapes of a boss model's platforms: each follows its joint as the boss was
// last posed, and what stands on it rides along.
struct BossPlatforms {
    static constexpr int kMaxShapes = 16;
    // Made once per pooled creature and model (from the first birth on; an enemy slot reused by a
    // kind of another model makes them anew); each birth puts them into the map's moving shapes
    // again.
    void start(Creature& owner, BaseShape* model, MapMgr* map);
    // Out of the map's moving shapes.
    void stop();
    // Each shape takes its joint's world matrix; its last place is kept to carry its riders.
    void follow(Shape& shape, const Matrix4f& inverseView);

    CreatureCollPart* shapes[kMaxShapes] = {};
    std::int32_t count = 0;
    std::int32_t made = 0;
    BaseShape* madeFor = nullptr;
};

// The common frame of the kinds: damage, death, then the creature update whose AI step is the
// kind's behaviour. Each boss plays its motions on its own animator; the key events come back to
// the kind's `keyEvent`.
class BossKind : public Boss, public BaniAnimKeyListener {
public:
    static constexpr int kMotions = 16;
    // The collision mass factors of the kinds: the big bodies barely take a push's velocity, the
    // Spider and the Kogane a little.
    static constexpr float kFirmMobility = 0.0001f;
    static constexpr float kSteadyMobility = 0.1f;
    static constexpr float kInnerMobility = 0.01f;  // the slime's nucleus and core

    using Boss::Boss;

    void update() override;
    void doAI() override { behave(); }
    // The frame of the bosses that move by their behaviour and then play their motion (the
    // King, the Spider, the Snake): behaviour, velocity, move, then the motion's step; what the
    // motion's keys or the feet ask for is taken up in the next frame.
    void behaveMoveAnimate();
    bool isAppeared() override { return alive != 0; }
    void startAnimator() override;
    void refresh(Graphics& gfx) override;
    // The kind's own posing of the joints after the animation (camera-space matrices).
    virtual void poseJoints(Shape& /*shape*/, const Matrix4f& /*view*/, const Matrix4f& /*inverseView*/) {}
    // The collision parts on the posed joints (first draw pass); a kind that places its parts in
    // its own update keeps them there.
    virtual void placeJointedParts(Shape& shape, const Matrix4f& inverseView);
    void onKeyEvent(const BaniKeyEvent& event) override { keyEvent(event.type, event.value); }

    virtual void behave() {}
    // The start of its death; by default it drops its treasure and leaves.
    virtual void die();
    // By default: a motion end sets animFinished, a loop end counts.
    virtual void keyEvent(int kind, int value);
    void updateAnimation() override { advanceAnimation(); }
    void collisionCallback(CollEvent& event) override;
    // A creature that touched the boss.
    virtual void collisionEvent(Creature& /*other*/) {}

    // The motion with this boss as its listener; nothing without animation data.
    void startMotion(int motion);
    // The state to take next, with the motion it starts in (its end not yet seen).
    void enterState(int next, int motion) {
        nextState = next;
        animFinished = 0;
        startMotion(motion);
    }
    void finishMotion();
    // The animator walks its keys at animSpeed, only outside the presentation pass.
    void advanceAnimation();
    float animFrame() const { return animator.counter; }
    // A creature that may be seen, reached and hit: alive, visible and not buried.
    static bool available(Creature& creature);
    int freeStickerCount();
    int mouthStickerCount();

    // Out of reach until it appears: not targetable, not to be hurt, with this map radius.
    void startHidden(float radius);
    // One joint of a blend at `weight` of the way from `from` to `to`: the rotation turned along
    // the shorter arc, the position between them, the axis scales of `to` (or `scale`).
    static void blendJoint(const Matrix4f& from, const Matrix4f& to, float weight, Matrix4f& out,
                           const Vector3f* scale = nullptr);
    // The rotation of a joint matrix, with the lengths of its axes.
    static Quat jointRotation(const Matrix4f& joint, Vector3f& scale);

    float dropUpwardSpeed = 0.0f;
    std::uint8_t dropsItem = 1;
    std::uint8_t appeared = 0;  // the kinds that come out (the King, the Spider)
    BaniTekiAnimator animator;
};

// The bosses that walk about their home, the Spider and the slime: their first states.
class BossWalker : public BossKind {
public:
    enum WalkState : std::int32_t { kDying = 0, kWander = 1, kChase = 2, kChaseBudl = 3, kReturnHome = 4 };
    using BossKind::BossKind;
};

// The King: underground until prey comes near, then it wanders, chases, bites Budlets into its
// mouth, chews and swallows them, chokes on bombs, jumps on prey, shakes off and dies.
class King final : public BossKind {
public:
    enum State : std::int32_t {
        kDying = 0,
        kGulp = 1,
        kChoke = 2,
        kTurnHome = 3,
        kTurnToTarget = 4,
        kBite = 5,
        kJump = 6,
        kEmptyMouth = 7,
        kChew = 8,
        kWander = 9,
        kChase = 10,
        kChaseBudl = 11,
        kReturnHome = 12,
        kShakeOff = 13,
        kLost = 14,
        kAppear = 15,
        kUnderground = 16
    };
    explicit King(BossKindProp* props);
    // The loops of a gulp or a choke for n Budlet (or bombs): `first` at lo or fewer, `last` at hi
    // or more, between them the quadratic through first, middle and last, rounded and kept
    // within first..last.
    static int loops(int n, int lo, int hi, int first, int middle, int last);

    void initKind(BirthInfo& placement) override;
    void update() override;
    void behave() override;
    void die() override {}
    void keyEvent(int kind, int value) override;
    bool isAppeared() override { return appeared != 0; }
    void bombHit(void* extra) override;
    float getMobility() override { return kFirmMobility; }
    void finishKill() override;
    void leavePlay() override;
    // The blend, the feet's contact, walking velocity and stomps; then the animation.
    void updateAnimation() override;

    void startBlend(float rate);
    // The running blend from the pose it started from (the last blended one when it started
    // during another) to the animated pose.
    void poseJoints(Shape& shape, const Matrix4f& view, const Matrix4f& inverseView) override;
    // The pose places the feet: the model has the foot joints and the pose buffers hold them.
    bool posesFeet(const Shape& shape) const;
    // The carried bombs at the mouth's slots are set off; true when one was.
    bool setOffCarriedBombs(CollPart* first, CollPart* second);
    // The probe ahead of the mouth is pushed by the map: the lunge hit a wall.
    bool lungeHitsWall(CollPart* second);
    // The saliva: three strands between the tongue's points and its spread at the drip point;
    // they run while it drools (its mouth open) and end with its life.
    void startSaliva();
    // Stars at its two star joints while it gulps or chokes.
    void startDamageStars();
    void finishEffects(bool force);
    void stopEffects() override { finishEffects(true); }
    struct SalivaStrand final : zen::CallBack1<zen::particleGenerator*> {
        bool invoke(zen::particleGenerator* generator) override;
        King* king = nullptr;
        const Vector3f* a = nullptr;
        const Vector3f* b = nullptr;
    };
    struct SalivaSpread final : zen::CallBack1<zen::particleGenerator*> {
        bool invoke(zen::particleGenerator* generator) override;
        King* king = nullptr;
    };
    struct DamageStars final : zen::CallBack1<zen::particleGenerator*> {
        bool invoke(zen::particleGenerator* generator) override;
        King* king = nullptr;
    };
    // The ripples of a foot in water: under the foot at the King's height, while it splashes.
    struct FootRipple final : zen::CallBack1<zen::particleGenerator*> {
        bool invoke(zen::particleGenerator* generator) override;
        King* king = nullptr;
        const std::uint8_t* active = nullptr;
        const Vector3f* foot = nullptr;
    };
    // Drops (saliva, spat-out debris) that splat where they reach the ground, not over a hole
    // in it. Saliva (with its King) is carried along by half of the drip point's last move.
    struct GroundSplat final : zen::CallBack2<zen::particleGenerator*, zen::particleMdl*> {
        bool invoke(zen::particleGenerator* generator, zen::particleMdl* particle) override;
        const King* king = nullptr;
    };
    // A foot came down: its ground, the splash and ripples in water.
    void landFootOnGround(int k);
    void aimShadow() override;
    bool preyAtMouth();
    bool findCaptain();
    bool findBudl();
    bool targetLost();
    bool findJumpTarget();
    void rethinkBiteMode();
    void pressAround();
    bool needsTurn();
    bool liveBudlInMouth();
    void bite();
    void setWalk(int next, bool clearTarget);
    void go(int next, int motion, float blend, bool clearTarget);
    void goBite();
    void goJump();
    void goShakeOff();
    void goDead();
    void appear();
    // The carried ship part out of the nose at the first key of the dying motion; the generator
    // is told of the death.
    void spitPart();

    std::uint8_t biteMode = 1;
    std::uint8_t mouthOpen = 0;
    std::uint8_t drool = 0;
    std::uint8_t mouthOpenFx = 0;
    std::uint8_t blendCapture = 0;
    std::uint8_t footDown[2] = {1, 1};
    std::uint8_t footDownBefore[2] = {1, 1};
    std::int32_t slotMask = 0;
    std::int32_t slotCount = 0;
    std::int32_t loopLimit = 0;
    std::int32_t jumpCount = 0;
    std::int32_t bombsSwallowed = 0;
    std::int32_t stickerTotal = 0;
    std::int32_t stomps = 0;
    float pulsePhase = 0.0f;
    float jumpHalfAngle = 0.0f;
    float blendRate = 0.0f;
    float blendProgress = 0.0f;
    float walkFactor = 0.0f;
    Vector3f mouthPoint;
    Vector3f jumpFrom;
    Vector3f jumpTo;
    Vector3f foot[2];
    Vector3f footBefore[2];
    // The blend's start pose and its last result, a matrix per joint (made with the pool).
    Matrix4f* fromPose = nullptr;
    Matrix4f* blendedPose = nullptr;
    std::int32_t poseRoom = 0;
    BossPlatforms platforms;
    // The joints' points the effects follow, as last posed.
    Vector3f tongue[4];
    Vector3f dripPoint;
    Vector3f dripBefore;  // the drip point one pose earlier
    Vector3f droolDir{0.0f, -1.0f, 0.0f};
    Vector3f starJoints[2];
    // The mouth's joint and the two spit joints the gulp's effects come from.
    Vector3f mouthJoint;
    Vector3f spitJoints[2];
    SalivaStrand strands[3];
    SalivaSpread spread;
    DamageStars damageStars;
    std::uint8_t splashing[2] = {0, 0};
    std::int32_t footGround[2] = {-1, -1};  // the ground attribute at the last landing, -1 off the map
    FootRipple ripples[2];
    GroundSplat salivaDrops;
    GroundSplat spitDebris;
};

// The King keeps its behaviour (its state machine, searches and key events) and its body record
// (feet, blend, joint points, effects) in itself; its drawer is the bosses' drawer node.
using KingAi = King;
using KingBody = King;
using KingDrawer = BossDrawer;
using KingGenSalivaCallBack = King::SalivaStrand;
using KingGenSpreadSalivaCallBack = King::SalivaSpread;
using KingGenDamageStarCallBack = King::DamageStars;
using KingGenRippleCallBack = King::FootRipple;
using KingGenSalivaParticleCallBack = King::GroundSplat;
using KingGenSpitPartsParticleCallBack = King::GroundSplat;

// The Spider: hangs above its home, drops when a captain comes near, walks on four legs stepped
// in a wave (0, 1, 2, 3), rests, shakes off and, when killed, falls apart.
class Spider final : public BossWalker {
public:
    enum State : std::int32_t { kShake = 5, kRest = 6, kHanging = 7, kDrop = 8 };
    static constexpr int kLegs = 4;
    static constexpr float kDropStartFrame = 20.0f;
    explicit Spider(BossKindProp* props);

    void initKind(BirthInfo& placement) override;
    float getMobility() override { return kSteadyMobility; }
    void update() override;
    void behave() override;
    void die() override {}
    void keyEvent(int kind, int value) override;
    bool isAppeared() override { return appeared != 0; }

    void goWalk(int next);
    void goRest();
    void goShake();
    void goDead();
    void endOfWalk();
    bool findCaptain();
    bool findBudl();
    bool targetLost();
    // A sprout of the item manager within quick distance `radius` of the point.
    static bool sproutNear(const Vector3f& at, float radius);
    // The wave gait: a cycle starts when leg 0 is down and ready; each ready leg steps in turn.
    void newWalk();
    void gait();
    // The shake of the walk's cycle: a bounce (mode 1) or a wound-up spring that swings the body
    // about its heading (mode 2); the stickers fly at its first peak.
    void shakeBody();
    // The death's shrinking of the foot, knee, hip and body joints in turn.
    void shrinkJoints(float t);
    // The feet in the air move along their steps and land on the ground.
    void moveLegs();
    // The Budlet hanging on each leg, and the height and weight they cost it.
    void countLegStickers();
    void weighLegs();
    // The leg a sticker hangs on (by the children of collision part 0), or -1.
    int stickerLeg(Creature& sticker);
    // A foot that has just come down presses what is under it and may flick its leg's stickers.
    void landFoot(int leg);
    // The knee of a leg from hip to foot with segments of these lengths (hip-knee, knee-foot):
    // where the spheres about hip and foot meet, on the side of `bend`; on the line hip-foot
    // when they do not.
    static Vector3f solveKnee(const Vector3f& hip, const Vector3f& foot, float upper, float lower,
                              const Vector3f& bend);
    // The dying Spider's flash at one of its leg joints, and its legs breaking.
    void flashLegJoint();
    void breakLegs();
    // Smoke from a joint of each leg while it is badly hurt; the dying legs' perish along each
    // segment; the sparks along a hurt leg's segments as its foot lands.
    void startHalfDeadSmoke();
    void startPerish();
    void legSparks(int leg);
    void finishEffects(bool force);
    void finishKill() override;
    void stopEffects() override { finishEffects(true); }
    void aimShadow() override;
    struct JointSmoke final : zen::CallBack1<zen::particleGenerator*> {
        bool invoke(zen::particleGenerator* generator) override;
        Spider* spider = nullptr;
        const Vector3f* joint = nullptr;
    };
    struct SegmentPerish final : zen::CallBack1<zen::particleGenerator*> {
        bool invoke(zen::particleGenerator* generator) override;
        Spider* spider = nullptr;
        const Vector3f* a = nullptr;
        const Vector3f* b = nullptr;
    };
    static constexpr int kLegSegments = 3;  // along its collision chain: hip, knee, foot, the foot's tip
    // The legs bent to reach their feet (a model with the leg joints only).
    void poseJoints(Shape& shape, const Matrix4f& view, const Matrix4f& inverseView) override;

    std::uint8_t perishPending = 1;
    std::uint8_t halfDead = 0;
    std::uint8_t shadowLinked = 0;
    std::uint8_t breakPending = 1;
    std::uint8_t triggered = 0;
    std::uint8_t shake = 0;
    std::uint8_t walking = 0;
    std::uint8_t cycleDone = 0;
    std::uint8_t legMoving[kLegs] = {};
    std::uint8_t legReady[kLegs] = {};
    std::uint8_t legLifting[kLegs] = {};
    std::uint8_t legPlanted[kLegs] = {};
    std::uint8_t legPlantedBefore[kLegs] = {};
    std::int32_t legStickers[kLegs] = {};
    std::int32_t loopLimit = 0;
    std::int32_t shakeMode = 0;
    std::uint8_t shakeStartFx = 1;
    std::uint8_t trackHead = 1;  // until the landing the feet learn the turn they return to
    std::uint8_t springStarted = 0;
    std::uint8_t shakePeak = 0;
    std::uint8_t shakePeakBefore = 0;
    static constexpr int kScaledJoints = 16;
    float jointScale[kScaledJoints] = {};
    float liftWeight[kLegs] = {};
    float springAngle = 0.0f;
    float springSpeed = 0.0f;
    float bouncePhase = 0.0f;
    float wobblePhase = 0.0f;  // in the spring, its damping
    Quat headRotation{0.0f, 0.0f, 0.0f, 1.0f};
    float stepPhase[kLegs] = {};
    float stepHeading = 0.0f;
    float stickerWeight = 0.0f;
    float legHeight[kLegs] = {};
    float groundY[kLegs] = {};
    float segmentLength[2 * kLegs] = {};  // per leg: knee-foot, hip-knee
    std::int32_t crushes = 0;             // feet that came down, for the record
    Vector3f bodyPosition;
    Vector3f bodyVelocity;
    Vector3f stepApex[kLegs];
    Vector3f legKnee[kLegs];
    Vector3f legHip[kLegs];
    Vector3f stepCentre;
    Vector3f legFoot[kLegs];
    Vector3f stepStart[kLegs];
    Vector3f stepEnd[kLegs];
    // The order the legs started their steps in, for the gait's record.
    std::int32_t stepOrder[kLegs] = {-1, -1, -1, -1};
    std::int32_t stepsStarted = 0;
    JointSmoke halfDeadFx[kLegs];
    SegmentPerish perishFx[kLegs * kLegSegments];
    WhileFlagCallBack rippleFx[kLegs];
};

// The Spider keeps its behaviour and its legs' record in itself; its drawer is the bosses' drawer
// node.
using SpiderAi = Spider;
using SpiderBody = Spider;
using SpiderDrawer = BossDrawer;
using SpiderGenHalfDeadCallBackJoint = Spider::JointSmoke;
using SpiderGenPerishCallBack = Spider::SegmentPerish;
using SpiderGenRippleCallBack = WhileFlagCallBack;

// The Snake: lives in a hole, rises near the creature that comes close, turns its head to it,
// strikes into one of five areas, swallows the Budlet it catches, chews while Budlet cling to
// its neck, shakes them off and digs in, and collapses segment by segment when it dies.
class Snake final : public BossKind {
public:
    enum State : std::int32_t {
        kDying = 0,
        kChew = 1,
        kTurnCaptain = 2,
        kTurnBudl = 3,
        kAttack = 4,
        kSwallow = 5,
        kIdle = 6,
        kShakeOff = 7,
        kUnderground = 8,
        kRising = 9
    };
    static constexpr int kAreas = 5;
    static constexpr int kSegments = 8;
    explicit Snake(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
    float getMobility() override { return kFirmMobility; }
    void update() override;
    void behave() override;
    void die() override {}
    void keyEvent(int kind, int value) override;
    bool isAppeared() override { return alive != 0 && state != kUnderground; }
    void updateAnimation() override;

    // The chewing loops wanted for n Budlet clinging outside the mouth.
    static int chewLoops(int n, int lo, int hi, int middle, int most);
    bool insideArea(Creature& creature, int area);
    bool findBudlInAreas();
    bool findTargetInAreas();
    bool findCaptainTarget();
    bool findBudlTarget();
    // The nearest creature in view to the head (as last posed), within sight of it and within
    // the territory.
    bool findTarget(bool captains);
    bool isTargetLost();
    void startTurn(int next);
    void startChew();
    void startAttack(float frame);
    void startShakeOff();
    void startIdle();
    void startDeath();
    void rise(Creature& near);
    void bite();
    void collapse();
    // The dust and sound of a segment's fall as the collapse reaches it (7: the head).
    void collapseEffects(int segment);
    // The ground under the head as last posed.
    Vector3f groundUnderHead() const;
    void finishKill() override;
    void stopEffects() override;
    // The dust that waits, paused, for each falling segment; what is left of it ends.
    void finishCollapseDust();
    // The effects of a rise, ended by its death or its going under; the turning one shows only
    // while it strikes.
    struct OnGround : zen::CallBack1<zen::particleGenerator*> {
        bool invoke(zen::particleGenerator* generator) override;
        Snake* snake = nullptr;
    };
    struct Rotate final : OnGround {
        bool invoke(zen::particleGenerator* generator) override;
    };
    // The share (0..1) of the way to the strike's height the head has at this frame of the attack
    // into `area`: rising from the window's start to its peak, falling to its end, 0 outside.
    static float strikeLift(int area, float frame);
    // Ten sweeps that move each inner neck joint to the middle of where its two neighbours'
    // rest lengths would put it; the first and last joints stay.
    static void relaxNeck(Vector3f (&joint)[kSegments], const float (&length)[kSegments - 1]);
    // The ground height at the middle of an attack area.
    float areaCentreHeight(int area);
    // The neck posed after its motion: lifted and relaxed in a strike or the fall, turned toward
    // the target while turning, shrunk by the collapse; the head's joints follow.
    void poseJoints(Shape& shape, const Matrix4f& view, const Matrix4f& inverseView) override;
    // A blend of the neck from the pose it shows now to its motion's, at `speed` a second (one
    // started during another starts from the pose that one had reached).
    void startBodyBlend(float speed);
    // The blend's progress and the turn's sound; the position pinned to the hole; the collapse.
    void animateBody();
    // The bound from its 'bnds' part and the tube chain from its 'tube' part (a fatal stop when
    // the model lacks them).
    void setUpParts();
    // The parts on the neck follow its last pose, the others their joints; the bound spans the
    // neck from the hole to the head.
    void placeParts();
    void placeJointedParts(Shape& /*shape*/, const Matrix4f& /*inverseView*/) override {}
    float getBoundingRadius() override { return bound.radius > 0.0f ? bound.radius : BossKind::getBoundingRadius(); }

    // The bounding sphere over the neck: from the hole to the head, 55 beyond it.
    struct BoundSphere final : CollPartUpdater {
        void update(Vector3f& centre, float& radius) override;
        Snake* snake = nullptr;
        float radius = 0.0f;
        Vector3f centre;
    };
    using BoundSphereUpdater = BoundSphere;
    static constexpr float kBlendStart = 0.00001f;

    OnGround onGround;
    Rotate rotate;
    std::uint8_t riseNearTarget = 1;
    std::uint8_t attacking = 1;
    std::uint8_t firstRise = 1;
    std::uint8_t collapseStarted = 0;
    std::int32_t mouthSlots = 0;
    std::int32_t mouthCount = 0;
    std::int32_t mouthSlotCount = -1;
    std::int32_t attackArea = 0;
    std::int32_t collapseSegment = kSegments - 1;
    float birthFacing = 0.0f;
    float gaugeScale = 0.0f;
    float sinkFactor[kSegments] = {};
    float neckLength[kSegments - 1] = {};  // measured on the first pose after a birth
    Vector3f neckJoint[kSegments];         // as last posed; the last is the head
    // Started when the head falls, paused; segment i's shows where it lands.
    zen::particleGenerator* collapseDust[kSegments - 1] = {};
    std::uint8_t sourcePending = 0;
    std::uint8_t posed = 0;  // a neck pose since the birth
    float blend = 0.0f;      // 0: no blend
    float blendSpeed = 0.0f;
    Matrix4f blendSource[kSegments];
    Matrix4f lastPose[kSegments];
    Matrix4f neckPose[kSegments];  // the world matrices last shown
    BoundSphere bound;
    Vector3f birthPosition;
    Vector3f forward;
    Vector3f side;
};

// The Snake keeps its behaviour and its neck's record in itself.
using SnakeAi = Snake;
using SnakeBody = Snake;
using SnakeGenBodyOnGroundCallBack = Snake::OnGround;
using SnakeGenBodyRotateCallBack = Snake::Rotate;

class Kogane final : public BossKind {
public:
    explicit Kogane(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
    float getMobility() override { return kSteadyMobility; }
    void behave() override;
    void keyEvent(int kind, int value) override;
    // Only a thrown Budl still in flight counts as a hit.
    void collisionEvent(Creature& other) override;
    enum DropType : std::int32_t { kNoDrop = -1, kSmallPellet = 0, kBigPellet = 1, kWater = 2 };
    // The drop of the n-th hit (from 1): a small pellet, water, water, a bigger pellet in turn,
    // nothing after the eighth.
    static int dropTypeOfHit(int hits);
    // The drop of a hit motion's action key: the next of the hits' drops, eight at most.
    void dropForHit();
    // A pellet of its drop colour (a random one above 2) and this size, thrown out behind it.
    void dropPellet(int size);
    // A new goal somewhere ahead, turned to one side; with `fromWayPoint` the heading starts
    // toward the nearest open way point of its route group instead of its facing.
    void pickWalkGoal(bool fromWayPoint = false);
    // On its way again: with the walk motion and a goal ahead, or (a walk too long or blocked)
    // keeping its motion and heading for its route group's nearest way point.
    void goWalk(bool withMotion);
    // Hit by a Budl: its hit motion, sparks ahead, aside and behind, and a rumble.
    void goHit();
    // The ground under it: the dust its steps raise, the splash and ripples as it walks into
    // water; the ripples follow it until it leaves the water.
    void readGround();
    void finishKill() override;
    void stopEffects() override { finishEffectsOf(&ripple, true); }

    std::uint8_t triggered = 0;  // a creature came close
    std::uint8_t hitByBudl = 0;  // until the hit motion ends
    std::uint8_t inWater = 0;
    WhileFlagCallBack ripple;
    std::int32_t hits = 0;  // action keys of hit motions so far (the drops made)
    std::int32_t groundFx = -1;
    float stayTime = 0.0f;  // seconds it stays out
    float pauseTime = 0.0f;
};

// The Kogane keeps its behaviour in itself.
using KoganeAi = Kogane;
using KoganeGenRippleCallBack = WhileFlagCallBack;

// The King's back: a body that stands where it was born and animates.
class KingBack final : public BossKind {
public:
    explicit KingBack(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
    float getMobility() override { return kFirmMobility; }
    void update() override;
    void leavePlay() override;
    void poseJoints(Shape& shape, const Matrix4f& view, const Matrix4f& inverseView) override;

    BossPlatforms platforms;
};

class Slime;

// One of the slime's four spheres: a light creature of its own that its slime's springs drive
// (`velocity`, and `targetVelocity` as its drive) toward `target`; it sinks onto the floor and moves
// against the map. It lives and collides as its slime does, and meets none of its slime's kind.
class SlimeCreature final : public Creature {
public:
    static constexpr std::uint32_t kSettledFlag = 1u << 1;
    SlimeCreature(CreatureProp* props, Slime& slime);
    // Each birth of its slime: reset at the slime's place, flying (no fall).
    void start(const Vector3f& at);
    float getMobility() override { return 0.01f; }
    float getBoundingRadius() override { return 20.0f; }
    Vector3f getCentre() override { return position; }
    bool isAtari() override;
    bool isAlive() override;
    bool ignoresCollision(Creature& other) override { return other.objType == objType; }
    void update() override;
    void refresh(Graphics& /*gfx*/) override {}
    // Its kill, called on its own: through `kill`, which calls this again, it does nothing more.
    void doKill() override;

    Slime* owner;
    Vector3f target;
    std::uint8_t killing = 0;
};

// The slime's nucleus (on which Budlet stick) and core (at which they are thrown): they ride
// with their slime and hand every damage on to it.
class Nucleus final : public BossKind {
public:
    enum State : std::int32_t { kDead = 0, kHurt = 1, kIdle = 2, kReaction = 3 };
    explicit Nucleus(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
    float getMobility() override { return kInnerMobility; }
    void update() override;
    void behave() override;
    void die() override;
    bool isAppeared() override { return false; }
    void collisionEvent(Creature& other) override;

    Slime* owner = nullptr;
    std::uint8_t isCore = 0;
    std::uint8_t hitFlag = 0;
    std::int32_t stickerCount = 0;
};

// One class serves the nucleus and the core (`isCore`), each keeping its behaviour in itself.
using CoreNucleus = Nucleus;
using NucleusAi = Nucleus;
using CoreNucleusAi = Nucleus;

// The slime: a chain of four spheres the behaviour pushes and pulls like an inchworm; hidden
// until something comes near its home.
class Slime final : public BossWalker {
public:
    enum State : std::int32_t { kCoreHit = 5, kRecover = 6, kHidden = 7, kAppearing = 8, kDead = 9 };
    static constexpr int kSpheres = 4;
    explicit Slime(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
    float getMobility() override { return kFirmMobility; }
    void update() override;
    void behave() override;
    void die() override {}
    bool isAppeared() override { return state != kHidden && state != kDead && alive != 0; }
    void collisionEvent(Creature& other) override;
    // The damage of the snap of a core hit that starts with the nucleus and the core that far
    // apart, and its strength class: beyond s60 class 2 at s62 a unit, beyond s61 class 1 at s63,
    // else class 0 at s64.
    float snapDamage(float distance, int& hitClass) const;

    void changeState(int next);
    void pullInnerSpheres();
    void pullEndSpheres();
    void crawl();
    bool findCaptainTarget();
    bool findBudlTarget();
    // The nearest of the candidates to the lead sphere within the chase range, inside the territory.
    bool findTarget(bool captains);
    bool isTargetLost();
    void contractEnds();
    void relaxEnds();
    void startCoreHit();
    void startDeath();
    void snap();
    bool coreHitDue() const;
    // Where the metaball field of the four spheres falls to its threshold around sphere k: the
    // nearest of four horizontal searches, less 15.
    float sphereRadius(int k) const;
    // The collision parts follow the spheres through their updaters: 'cent' around them all,
    // 'stk1'..'stk4' on each with its metaball radius, 'tub1'..'tub4' on those, the first three
    // as a tube chain. `bindParts` hangs the updaters on the parts (each birth); `placeParts`
    // asks every part that has one, in the parts' order.
    void bindParts();
    void placeParts();
    void placeJointedParts(Shape& /*shape*/, const Matrix4f& /*inverseView*/) override {}
    // Once a drawn frame, before the blob is built: the lagging copies of the spheres the blob is
    // built around, the slime itself at the middle of its spheres, their offsets from it (lifted
    // by b00) and the reach of the blob's surface search.
    void smoothSpheres();
    // The joints on the slime (0) and on its spheres (1..4).
    void poseJoints(Shape& shape, const Matrix4f& view, const Matrix4f& inverseView) override;
    // Around every sphere once the parts follow them.
    float getBoundingRadius() override {
        return boundUpdater.radius > 0.0f ? boundUpdater.radius : BossKind::getBoundingRadius();
    }

    // 'cent': at the slime, 75 beyond its farthest sphere.
    struct BoundSphereUpdater final : CollPartUpdater {
        void update(Vector3f& centre, float& size) override;
        Slime* slime = nullptr;
        float radius = 0.0f;
    };
    // 'stkN': at its sphere, with the sphere's metaball radius.
    struct CollideSphereUpdater final : CollPartUpdater {
        void update(Vector3f& centre, float& size) override;
        Slime* slime = nullptr;
        int sphere = 0;
    };
    // 'tubN': on the sphere part 'stkN'.
    struct TubeSphereUpdater final : CollPartUpdater {
        void update(Vector3f& centre, float& size) override;
        CollPart* part = nullptr;
    };

    BoundSphereUpdater boundUpdater;
    CollideSphereUpdater sphereUpdaters[kSpheres];
    TubeSphereUpdater tubeUpdaters[kSpheres];
    Nucleus* nucleus = nullptr;
    Nucleus* core = nullptr;
    std::uint8_t leadMoving = 1;
    std::uint8_t coreHitRequest = 0;
    std::uint8_t hitDone = 0;
    std::uint8_t stretchSoundArmed = 1;
    std::int32_t leadIndex = 0;
    std::int32_t trailIndex = kSpheres - 1;
    std::int32_t stickerCount = 0;
    std::int32_t hitClass = -1;
    std::int32_t bubblePart = 0;  // the sphere part whose Budlet drown this frame
    float leadSpeed = 0.0f;
    float charge = 0.0f;
    float verticalFactor = 0.0f;
    float hitDamage = 0.0f;
    float loadRatio = 0.0f;
    float stretchMax = 0.0f;
    float stretchMin = 0.0f;
    Vector3f nucleusPoint;
    Vector3f corePoint;
    SlimeCreature* spheres[kSpheres] = {};
    float reach = 0.0f;
    Vector3f smoothVelocity[kSpheres];
    Vector3f smoothPosition[kSpheres];
    Vector3f sphereOffset[kSpheres];
    // The blob's surface: each of the model's vertices searched along its rest direction, between
    // the reach and the lifted centre, for where the field of the four smoothed spheres falls to
    // its threshold; the normals follow the field there. Nothing while the charge is 0.
    void deformBody();
    // The model's vertices as directions and the normal each is drawn with (from its lists).
    void readBodyModel();
    void drawShape(Graphics& gfx) override;
    // Room for the model's vertices, made with the pool.
    std::int32_t bodyRoom = 0;
    std::uint16_t* normalIndex = nullptr;
    Vector3f* restDirection = nullptr;
};

// The slime keeps its behaviour and its blob's record in itself.
using SlimeAi = Slime;
using SlimeBody = Slime;

// The Pom: a flower of a Budlet colour; what comes into its open bloom sticks, and when it closes
// the Budlet of other colours turn into sprouts of its own.
class Pom final : public BossKind {
public:
    enum State : std::int32_t { kWithering = 0, kClosed = 1, kOpen = 2, kBounced = 3, kClosing = 4, kConverting = 5 };
    explicit Pom(BossKindProp* props);
    void initKind(BirthInfo& placement) override;
    float getMobility() override { return kFirmMobility; }
    void update() override;
    void behave() override;
    void die() override {}
    void keyEvent(int kind, int value) override;
    void collisionEvent(Creature& other) override;
    // Its colour plays its animated materials' frame (which Budlets it turns shows in it); the
    // simulation pass places its collision parts on the posed joints. A withered Pom is neither
    // posed nor drawn while it waits to leave.
    void refresh(Graphics& gfx) override;
    void drawShape(Graphics& gfx) override;
    // Its copy of the model's animated materials, made at its birth (boss_kinds.cpp).
    void prepareMaterials();
    void pullIn();
    void goClosed();
    bool converts(Creature& sticker) const;
    void convert();
    // The heading of a shot sprout: away from the captain (`away`) within half the spread either
    // side, at the draw r (0..1).
    static float sproutHeading(float away, float spreadDegrees, float r);
    // `count` sprouts of its colour shot up out of the bloom, away from the nearest captain; the
    // number made (fewer when the item pool runs out).
    int shootSprouts(int count);
    // The stars of the opening bloom at a part, following it while `starsOn`.
    void openStarAt(FourCharId part);
    void finishKill() override;
    void stopEffects() override { finishEffectsOf(&openStar, true); }

    std::int32_t colour = 0;
    std::uint8_t touched = 0;
    std::uint8_t hitFast = 1;
    std::uint8_t hitNotFlying = 0;
    std::uint8_t starsOn = 0;
    WhileFlagCallBack openStar;
    std::int32_t stickerCount = 0;
    std::int32_t conversions = 0;
    std::int32_t quota = 0;
    float wobbleSpeed = 0.0f;
    float wobble = 0.0f;
    DynMaterialSet materials;
};

// The Pom keeps its behaviour in itself; its open stars end with their flag.
using PomAi = Pom;
using PomGenOpenStarCallBack = WhileFlagCallBack;

// The geyser: plugged until hit open, then it throws a captain standing on it.
class Mizu final : public BossKind {
public:
    enum State : std::int32_t { kPlugged = 0, kOpen = 1, kLaunched = 2 };
    static constexpr float kRestSeconds = 4.0f;
    static constexpr float kSoundSeconds = 3.0f;

    explicit Mizu(BossKindProp* props);
    void update() override;
    float getMobility() override { return kFirmMobility; }
    bool isVisible() override { return shown != 0; }
    bool isAppeared() override { return false; }
    bool attackOtherPart() override;
    void behave() override;
    // Its motions' keys ask nothing of it.
    void keyEvent(int /*kind*/, int /*value*/) override {}
    void checkStanding();
    void goOpen();
    void goLaunch();
    // The captains a launch throws, at most `most`: the one captain wherever it is, or every
    // captain within 80 units.
    int captainsToLaunch(Creature** out, int most);
    // The start of a birth of generator kind 8 (plugged) or 9 (open).
    void start(bool open);
    void finishKill() override;
    void stopEffects() override;
    // The idle mist and spray end at once; the launch's puff fades out, or ends at once (`force`).
    void endEffects(bool force);
    void pauseIdle(bool paused);
    // The puff over the launch's water column: it sits on the column's highest drop while the
    // column runs.
    struct SpringPuff final : zen::CallBack1<zen::particleGenerator*> {
        bool invoke(zen::particleGenerator* generator) override;
        Mizu* mizu = nullptr;
        zen::particleGenerator* column = nullptr;
    };

    std::uint8_t launching = 0;
    std::uint8_t shown = 0;
    zen::particleGenerator* idleSpray = nullptr;
    zen::particleGenerator* idleMist = nullptr;
    SpringPuff puff;
};

// The geyser keeps its behaviour in itself.
using MizuAi = Mizu;
using MizuGenSpringPuffCallBack = Mizu::SpringPuff;
