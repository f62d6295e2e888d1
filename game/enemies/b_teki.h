#pragma once
// The enemy creature: every ordinary enemy of the game is one of these. What differs between
// kinds is data (the kind's parameter set, the enemy's personality) and behaviour (the kind's
// strategy, which keeps its per-enemy state here).
#include <cstdint>

#include "game/audio/se_system.h"
#include "game/enemies/boss_kinds.h"
#include "game/enemies/yai_work.h"
#include "game/world/budlet/pellet_view.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/nfunction.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/system/four_char_id.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/creature_ref.h"

class TekiParameters;
class TekiPersonality;
class TekiStrategy;
class Interaction;
class InteractFlick;
class Pellet;
class Shape;
struct TekiEvent;
struct TekiInteractionKey;
struct TekiModel;
struct WayPoint;
namespace zen {
class particleGenerator;
}  // namespace zen

class BTeki : public Creature, public BaniAnimKeyListener, public PelletView {
public:
    // Option bits.
    static constexpr std::uint32_t kVisible = 1u << 0;
    static constexpr std::uint32_t kShadow = 1u << 1;
    static constexpr std::uint32_t kLifeGauge = 1u << 2;
    static constexpr std::uint32_t kCollision = 1u << 3;
    static constexpr std::uint32_t kAlive = 1u << 4;
    static constexpr std::uint32_t kContactTarget = 1u << 5;
    static constexpr std::uint32_t kIdleOutOfView = 1u << 6;
    static constexpr std::uint32_t kManualMotionSpeed = 1u << 7;
    static constexpr std::uint32_t kBallistic = 1u << 8;
    static constexpr std::uint32_t kInvincible = 1u << 9;
    static constexpr std::uint32_t kPressed = 1u << 10;
    static constexpr std::uint32_t kNotDrawnYet = 1u << 11;
    static constexpr std::uint32_t kKeptMotionSpeed = 1u << 12;
    static constexpr std::uint32_t kDrawnThisFrame = 1u << 13;
    static constexpr std::uint32_t kDrawModel = 1u << 14;
    static constexpr std::uint32_t kCountHits = 1u << 15;
    static constexpr std::uint32_t kResetOptions = 0xc83f;  // visible .. 0x20, 0x800, 0x4000, 0x8000
    static constexpr std::uint32_t kDeadOptions = kVisible | kShadow | kCollision | kAlive;
    // Not an option: the generator type's "b01" asked for it (kept in the creature flags).
    static constexpr std::uint32_t kFromGenerator = 1u << 16;

    enum DeathState : std::int32_t { kLiving, kDeathRequested, kCorpse };
    enum Timer { kVibrationTimer = 3, kWarningTimer = 4, kTimerCount = 5 };
    enum Reference { kTarget, kAssailant, kHeld, kRemembered, kReferenceCount };
    static constexpr int kRouteWayPointMax = 20;
    static constexpr int kWorkIntCount = 8;
    static constexpr int kKeyTypeLimit = 32;  // key types index the 32 key bits
    static constexpr int kSoundKeyType = 7;   // plays the value's table sound
    static constexpr int kEffectKeyType = 8;  // the strategy's effect of the value
    static constexpr int kObjectKind = 55;
    static constexpr float kNoDirection = -1000.0f;
    static constexpr int kSoundEventType = 1;         // the enemies' and creatures' battle sounds
    static constexpr float kLifeGaugeSize = 5000.0f;  // over the camera's near distance
    // The high-definition models that replace two kinds' own (by enemy kind).
    static constexpr int kRuzidiHdModel = 9;
    static constexpr int kSwallowHdModel = 10;
    static constexpr int kRuzidiKind = 3;
    // The creature AI's optimisation level (a debug setting, 0 to 3): above 2 each enemy thinks
    // only on the frames of its update slot.
    static inline int aiOptimisationLevel = 2;
    // The damage an enemy takes for a raw damage (the enemy-health setting); unscaled without one.
    static inline float (*damageScale)(float damage) = nullptr;
    static float scaledDamage(float damage) { return damageScale != nullptr ? damageScale(damage) : damage; }

    BTeki(CreatureProp* props, TekiPersonality* personality);

    // Creature's operations.
    bool isVisible() override { return (options & kVisible) != 0; }
    bool isAlive() override { return (options & kAlive) != 0; }
    bool isAtari() override { return (options & kCollision) != 0; }
    bool needShadow() override { return (options & kShadow) != 0; }
    bool isTargetable() override { return (options & kContactTarget) != 0; }
    // The shell kind answers the creatures' special-kind test.
    bool isSpecial() override;
    // The ground shadow is the kind's own size.
    float getScaledSize() override;
    // Any creature's receiver first, then the enemy's reaction to the kind.
    bool acceptInteraction(Interaction& interaction) override;
    float getMobility() override;
    void startAI(int mode) override;
    void collisionCallback(CollEvent& event) override;
    void bounceCallback() override;
    void wallCallback(CollTriangle& wall, DynCollShape* shape) override;
    void update() override;
    void doAI() override;
    void updateAnimation() override { animate(); }
    void refresh(Graphics& gfx) override;
    // The gauge over the enemy, for the kinds that show one, while it lives, is visible and shows it.
    void drawLifeGauge(Graphics& gfx) override;
    static bool kindHasLifeGauge(int kind);
    // The removal from play (through Creature::kill).
    void doKill() override;
    // Killed with every enemy at once: its effects go at once too, particles and all.
    void onKillAll() override;

    // Takes the enemy from the pool as `kind`: the kind's parameters, the search records, a fresh
    // creature state.
    void init(int kind);
    // Prepares the enemy for a new life at its personality's place.
    virtual void reset();

    // Death: requestDeath during an AI step, dieSoon at its end.
    void requestDeath() { deathState = kDeathRequested; }
    // The corpse carried as a pellet: its size is the kind's corpse size and height; when the
    // pellet is gone the enemy leaves the pool.
    Creature& viewCreature() override { return *this; }
    void viewKill() override;
    float viewGetBottomRadius() override;
    float viewGetHeight() override;
    Vector3f viewGetScale() override { return scale; }
    // The corpse's own model under the pellet's matrix, its motion at the pellet's speed.
    void viewDraw(Graphics& gfx, Matrix4f& matrix) override;
    void viewStartFixedMotion(int speed) override;
    void viewSetSpeed(float speed) override { manualMotionSpeed = speed; }
    void viewFinishMotion() override { finishMotion(); }
    void viewAnimate() override;
    void dieSoon();

    // Option bits change only in the first draw pass of a frame; key bits always.
    void setOptions(std::uint32_t bits);
    void clearOptions(std::uint32_t bits);
    void assignOptions(std::uint32_t bits);
    void clearAllOptions() { assignOptions(0); }
    void setKeyBits(std::uint32_t bits) { keyBits |= bits; }
    void clearKeyBits(std::uint32_t bits) { keyBits &= ~bits; }
    void assignKeyBits(std::uint32_t bits) { keyBits = bits; }
    void clearAllKeyBits() { keyBits = 0; }

    void countTimers();
    void ballisticStep(float gravity);
    // An animation key {type, value}: 7 plays a table sound, 8 the strategy's effect, the others
    // (below 32) are remembered for the next AI step.
    void animationKey(int type, int value);
    // The animator's keys: its event types are the enemy's key types.
    void onKeyEvent(const BaniKeyEvent& event) override { animationKey(event.type, event.value); }
    void startMotion(int motion);
    // The motion runs out instead of looping; the enemy hears when it has.
    void finishMotion();
    // Steps the current motion: the kind's animation at the motion speed, or, for a motion the kind
    // has no animation of, kStandInMotionFrames at kMotionFps and then it stops.
    void animate();
    // Whether the kind has an animation for the motion.
    bool hasAnimation(int motion) const { return animator.current != nullptr && animator.hasMotion(motion); }
    // Whether the current motion plays the kind's animation (else it plays the stand-in).
    bool motionAnimated() const { return animatedMotion; }
    // Moves the current motion to that frame (within the animation's frames).
    void setMotionFrame(float frame);
    // The frame count of the animation that plays (0 when the motion plays no animation).
    int motionFrameCount() const;
    // The frame of the current motion's first key info of that kind; 0 when it has none.
    float motionKeyFrame(int type) const;
    void applyDamage();
    void startVibration(float period, float amplitude);
    // The life the kind starts with (hard mode included).
    float maxLife() const;
    float sizeFactor() const;
    float getParameterF(int index) const;
    int getParameterI(int index) const;

    // The strategy's hooks.
    void eventPerformed(TekiEvent& event);
    bool interact(TekiInteractionKey& key);
    bool interactDefault(TekiInteractionKey& key);
    // The model, unless the enemy is out of view with nothing around it (outside deterministic
    // play) or, in a presentation pass, out of the camera's view.
    void drawDefault(Graphics& gfx);
    // The model posed by its motion at the enemy's place, facing, tilt and scale.
    void drawModel(Graphics& gfx);
    // The model under that world matrix, with the animator's frame.
    void drawModelWith(Graphics& gfx, Matrix4f& world);
    // The kind's installed high-definition model in place of the shape; false when it has none.
    bool drawHdModel(Graphics& gfx, Shape& shape) const;
    void createEffect(int value);
    // The debug lines of the enemy: kind, motion, the Budlets fighting and sticking, damage, states.
    void dumpInfo();
    // Effect `id` at the point, bound to the enemy; kept in effect slot `slot` unless it is -1
    // (the slot's earlier generator is finished first). Null when none could start. It only draws,
    // so it runs on the draw-only effects and leaves the simulation's random draws alone.
    zen::particleGenerator* startEffect(int id, const Vector3f& at, int slot = -1);
    // As startEffect, for an effect the simulation reads: an attack whose generator carries its
    // hurting volume, or one whose running gates what the enemy does.
    zen::particleGenerator* startSimulationEffect(int id, const Vector3f& at, int slot = -1);
    // The generator in the slot while it is still the enemy's (else the slot is cleared), and its
    // emission paused or resumed.
    zen::particleGenerator* effect(int slot);
    void pauseEffect(int slot, bool paused);
    // The slot's generator left to fade, and the slot emptied.
    void finishEffect(int slot);
    // Where joint `joint` of the model stands as the enemy stands now; the enemy's position without
    // a model or the joint.
    Vector3f jointPosition(int joint);
    // The map attribute (the code's top three bits) of the triangle the enemy stands on; -1 on none.
    int groundAttribute() const;
    static constexpr int kWaterAttribute = 5;
    // The water ripples that follow the enemy, made hidden; a kind's RIPPLE_SCALE sizes them.
    void prepareEffects();
    // The ripples show while the enemy stands on water (map attribute 5) and hide elsewhere.
    void showRipples(bool onWater);
    // The death effect and the soul of a corpse, by the kind's corpse size.
    void createDeadEffect();
    void createSoulEffect();
    // At once (the particles go with them), or left to fade; both forget the ripples.
    void killEffects();
    void finishEffects();
    // Logs each effect slot that still holds a generator as the enemy leaves play.
    void reportLiveEffects();
    void playTableSound(int index);
    void playSound(int soundId);

    // The drops of a dying enemy: the pellet it carries, then pellets and water by its
    // personality's chances (the random draws in their fixed order).
    void spawnItems();

    // A new enemy of `kind` at this one's place, home, facing and territory, reset but not
    // started; null when the pool is full.
    BTeki* generateTeki(int kind);
    // generateTeki, then launched from the spawn point and started.
    BTeki* spawnTeki(int kind);
    // Puts a generated enemy at the spawn point, sends it forward at the spawn velocity and starts it.
    void launchChild(BTeki& made);

    // The closest living captain other than `except` within VISIBLE_RANGE (horizontally).
    Creature* nearestVisibleNavi(Creature* except);
    // A reference to a captain that no longer lives moves to the nearest visible one, when there
    // is one; answers the creature the reference then holds.
    Creature* handOverCaptain(int reference);
    // `flick` to each sticker when FLICK_PROBABILITY exceeds a fresh random fraction.
    void flickUpper(InteractFlick& flick);
    // `power` and `damage` (captains only) to the captains, then the Budlets, standing within
    // LOWER_RANGE and sticking to nothing.
    void flickLower(float power, float damage);
    // flickUpper, then the lower flick to the captains and Budlets at the feet; the damage count
    // starts again.
    void flickAll();

    // Helpers for the actions.
    bool turnTo(float angle, float speed);
    float angleTo(const Vector3f& point);
    bool moveTowards(const Vector3f& from, const Vector3f& to, float speed);
    Vector3f attackPoint();
    Vector3f spawnPoint();
    // The radius of the 'cent' collision part, else the base radius.
    float centreRadius() { return getCentreRadius(); }
    float surfaceDistance(Creature& creature);
    // Whether the creature is within attack reach (a creature sticking to the enemy always is).
    bool attackableTest(Creature& creature);
    // Whether `candidate` should replace the enemy's target: an attackable one replaces one that
    // is not, else the one nearer the facing wins (equal angles keep the target).
    bool nearestAngleTarget(Creature* candidate);
    // A route between two way points of the enemy's route group; the array keeps at most
    // kRouteWayPointMax of it.
    void makeWayPointRoute(int from, int to, bool avoidWater);
    // Stores the route's way points, at most kRouteWayPointMax of them; answers the count kept.
    int storeRoute(WayPoint* const* points, int count);

    TekiPersonality* personality;
    std::int32_t tekiType = 0;
    TekiParameters* tekiParameters = nullptr;
    std::int32_t generatorWord = 0;  // the generator type's "b00"
    std::int32_t deathState = kLiving;
    std::int32_t tekiState = 0;
    std::int32_t returnState = 0;
    bool stateStartPending = false;
    std::int32_t serialStep = 0;
    std::int32_t actionState = 0;
    float damage = 0.0f;
    float damageCount = 0.0f;
    std::int32_t hitPartIndex = -1;
    std::int32_t lastKey = -1;
    float motionSpeed = 0.0f;
    float manualMotionSpeed = 0.0f;
    float keptMotionSpeed = 0.0f;
    float timers[kTimerCount] = {};
    NVibrationFunction vibration;  // the size pulse while the vibration timer runs
    Vector3f ballisticVelocity;
    Vector3f targetPosition;
    float targetDirection = 0.0f;
    std::int32_t loopCounter = 0;
    float tilt = 0.0f;
    float materialFrame = 0.0f;
    float lightLevel = 0.0f;
    std::uint32_t options = 0;
    std::uint32_t keyBits = 0;
    CreatureRef references[kReferenceCount];
    float baseRadius = 0.0f;
    WayPoint* routeWayPoints[kRouteWayPointMax] = {};
    std::int32_t routeWayPointCount = 0;
    FourCharId routeGroupId{"test"};
    std::int32_t currentWayPoint = -1;
    Creature* pellet = nullptr;  // the corpse pellet made at death
    std::int32_t workInts[kWorkIntCount] = {};
    TekiYaiWork yai;  // the second family's per-enemy state
    SeContext sound;  // the enemy's own sounds (its creature sound context)
    // Generators the strategies started for this enemy, and its three water ripples. A pointer is
    // trusted only while its generator is still bound to the enemy (the pool may have freed it).
    static constexpr int kEffectSlots = 8;  // the second family keeps eight, the first four
    static constexpr int kRippleSlots = 3;
    static constexpr int kRippleFirstEffect = 52;
    static constexpr int kDeadEffectFirst = 55;  // + 3 x corpse size: three in a row
    static constexpr int kSoulEffectFirst = 64;  // + corpse size
    zen::particleGenerator* effects[kEffectSlots] = {};
    zen::particleGenerator* ripples[kRippleSlots] = {};
    // The motion being played: its number (-1 none), frame, and whether it stopped or runs out.
    static constexpr float kMotionFps = 30.0f;
    static constexpr float kStandInMotionFrames = 30.0f;
    std::int32_t currentMotion = -1;
    float motionFrame = 0.0f;
    bool motionStopped = true;
    bool motionFinishing = false;
    bool animatedMotion = false;
    // The motion player over the kind's model and animations (set at reset; null: no model).
    BaniTekiAnimator animator;
    TekiModel* kindModel = nullptr;
    // The collision parts from the kind's model (the creature's collision info points here while
    // the enemy has a model; without one it has none, and the actions that look parts up skip).
    static constexpr int kCollisionCapacity = 22;
    // The nearest creatures an enemy tracks for collision.
    static constexpr int kSearchEntries = 3;
    CollInfo ownCollInfo;
    CollPart ownCollParts[kCollisionCapacity];
    // The enemy's own copy of its model's animated materials (made at reset while it has a model).
    DynMaterialSet materialSet;
    // The moving collision shapes of its model's platforms: in the map while the enemy lives, each
    // following its joint as the enemy is drawn.
    BossPlatforms attachments;
    // Puts the parts on the model's joints as the enemy stands and moves now.
    void placeCollisionParts();
    // The matrices the model is drawn with (the renderer keeps a pointer to the one it is given).
    Matrix4f drawMatrix{};
    Matrix4f modelViewMatrix{};
    // The enemy's matrix as last built: its parts are placed and both passes draw it from the same values.
    KeptSRT keptDrawMatrix;
    // Where the moving actions want the enemy next (kept across lives).
    Vector3f nextPosition;
    Vector3f nextVelocity;
    Vector3f nextAcceleration;
    // The motion events over those vectors: the acceleration event moves the next position by the
    // next velocity and that by the next acceleration; the parabola event has its own velocity
    // (kept within its limit) and acceleration; the circle event turns the next position round
    // the next velocity (its centre) for its duration.
    Vector3f parabolaVelocity;
    Vector3f parabolaAcceleration;
    float parabolaLimit = 0.0f;
    float circleAngle = 0.0f;
    float circleSpeed = 0.0f;
    float circleRadius = 0.0f;
    float circleDuration = 0.0f;
    float circleElapsed = 0.0f;
    // The horizontal sine-wave event over the next position: it moves x and z by its velocity and
    // sets the height to the base height plus the amplitude times the sine of its phase.
    Vector3f sineVelocity;
    float sineBaseHeight = 0.0f;
    float sineAmplitude = 0.0f;
    float sinePhase = 0.0f;
    float sineAngularSpeed = 0.0f;

private:
    // Removes the enemy from play: update slot, sound, references; then frees its pool entry.
    void release();
    // A dropped pellet at the centre, launched at `angle`; false when it could not be made.
    bool launchPellet(FourCharId id, float angle, bool scaleOff);
    void releaseReferences();
    TekiStrategy* strategy() const;
};
