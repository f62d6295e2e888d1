#pragma once
// The captain's ship (object type 30): it stands at its generator's place, takes in the parts the
// Budlets carry home through its beam, glows and shows its jets by the ship's level, and lies
// crashed, smoking and sparking, on the tutorial day. Its model "objects/ufo/ufo0705.mod" carries
// the joints its part groups and parts hang on and the collision parts it is reached at; its
// animations "objects/ufo/ufo0705.bin" play the body and the seven part groups. Without them the
// body's motion runs out on the next frame and everything sits at the ship's place.
#include <cstdint>

#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/shape/dyn_material_set.h"

class Graphics;
class Pellet;
class Shape;
struct Matrix4f;
namespace zen {
class particleGenerator;
}  // namespace zen

class UfoItem : public ItemCreature {
public:
    static constexpr int kObjectType = ObjectKind::Ufo;
    static constexpr int kSmokeSources = 6;
    static constexpr int kEngines = 4;
    static constexpr int kJetKinds = 4;  // smoke A, smoke B, flame A, flame B
    static constexpr int kGlowMaterials = 4;
    static constexpr int kOrbitPoints = 3;
    static constexpr float kSparkCycle = 80.0f;  // frames at 30 a second
    static constexpr int kSparks = 3;
    static constexpr float kSparkFrames[kSparks] = {0.0f, 13.0f, 50.0f};
    static constexpr int kAnimators = 8;  // the body, then the seven part groups
    static constexpr int kPartGroupJoints[kAnimators] = {0, 38, 36, 19, 32, 37, 29, 53};
    static constexpr int kGlowMaterialIndices[kGlowMaterials] = {15, 52, 51, 40};
    static constexpr int kHornJoints[2] = {48, 49};  // right, left
    static constexpr int kExtraModelJoint = 11;
    static constexpr int kCollisionParts = 16;
    static constexpr const char* kAnimationList = "objects/ufo/ufo0705.bin";

    // The body's motions.
    enum Motion : std::int32_t {
        kCrash = 0,
        kSuck = 1,
        kFirstGroupMotion = 3,  // animator k (1..7) plays motion k + 2
        kCompleted = 10,        // the last part group's motion of the completed ship
        kFirstTakeoff = 11,
        kLastTakeoff = 15,
        kAccess = 16,
        kMotionCount = 17
    };
    // The body's key types.
    enum Key : std::int32_t { kKeyFinished = 0, kKeyLoop = 1, kKeyUser = 8 };

    struct OrbitPoint {
        Vector3f position;
        float radius = 9.0f;
        float angleOffset = 0.0f;
        float spin = 0.0f;
    };
    struct GlowMaterial {
        float frame = 0.0f;
        float speed = 0.0f;
        std::int16_t level = 0;
        DynMaterialSet* set = nullptr;  // the model's material of that record, this ship's copy
    };

    explicit UfoItem(CreatureProp* props) : ItemCreature(props) { objType = kObjectType; }

    // Nothing may stand within 90 of the ship or within 70 of its goal (both in the ground plane).
    bool isPositionClear(Vector3f& point) override;
    void startAI(int mode) override;
    void update() override;
    // The time-driven part of its drawing: glowing materials, horn places, the orbit of the goal
    // lights and the route index the goal stands on.
    void refresh(Graphics& gfx) override;
    // A key of the body's animation (type, value) in its current motion.
    void animationKeyUpdated(int type, int value);
    void onKeyEvent(const BaniKeyEvent& event) override { animationKeyUpdated(event.type, event.value); }
    // The part groups' pose of a ship level: level 0 holds them at their motions' start, each
    // level up to 4 opens its groups (their motions' last frame), level 5 also plays the last
    // group's motion of the completed ship and the first parts' "special" motions.
    void applyLevelPose(int level);

    Vector3f getGoalPos();
    float getGoalRadius();
    Vector3f getSuckPos();
    void setLightsOn(bool on);
    void setLightsActive(bool active);
    void startSmoke(int index);
    void setLevel(int level);
    void setJetLevel(int jetLevel, bool withSmoke);
    void openLid();
    // The body starts a motion at a speed (frames a second; 0 holds it), the ship hearing its keys
    // when listening.
    void startBodyMotion(int motion, float speed, bool listening = true);
    void startBodyMotion(int motion, float speed, BaniAnimKeyListener* listener);
    // The jets' level for a ship level 0..5: 1, 1, 2, 2, 3, 3.
    static int jetLevelFor(int shipLevel);
    static int shipLevel();

    // The callers that hold the ship as an item.
    // The ship drawn posed by a cut scene's matrix.
    static void draw(ItemCreature& ship, Graphics& gfx, const Matrix4f& pose);
    // With level 0 or less the jets stop; else they burn at the jet level of that ship level.
    static void setJetEffects(ItemCreature& ship, int level, float withSmoke);
    // Readies the ship for carried parts: its goal lights on or off.
    static void prepare(ItemCreature& ship, bool on);
    // A carried part starts to be drawn in: the suck motion and sound.
    static void startSuck(ItemCreature& ship, Pellet& part);
    // A part has arrived: in two-captain play its points go to the ship's owner, in a mission it
    // is the mission's; otherwise it is registered with the player's ship parts.
    static void suckDone(ItemCreature& ship, Pellet& part);
    // The point a captain walks to at the ship: on the ground 50 in front of it.
    static Vector3f getGuidePoint(ItemCreature& ship);
    // A captain boards the ship (its scene plays) or has left it.
    static void setBoarding(ItemCreature& ship, bool on);
    // The captain has left the boarding scene: the flag is cleared and the ship's entry of the game
    // effect table (its suction beam once the lid is open) is stopped.
    static void endBoarding(ItemCreature& ship);
    // Whether a captain may board: the body stands still in its landed (1) or access (16) motion.
    static bool readyForBoarding(ItemCreature& ship);
    // A captain stands near the ship's goal (the goal lights spin) or has left it.
    static void setCaptainNear(ItemCreature& ship, bool near);
    // Where a captain boards: the ship's goal.
    static Vector3f getAccessPoint(ItemCreature& ship);
    // The boarding: the access motion at 30 frames a second, its keys going to the listener.
    static void startAccessMotion(ItemCreature& ship, BaniAnimKeyListener* listener);

    std::uint8_t captainInside = 0;
    std::uint8_t lightsWanted = 0;
    std::uint8_t lightsSpinning = 0;
    zen::particleGenerator* goalLight = nullptr;
    zen::particleGenerator* sparkle = nullptr;
    OrbitPoint orbit[kOrbitPoints];
    std::uint8_t crashed = 0;
    float crashTimer = 0.0f;
    std::int32_t sparkStage = -1;
    Vector3f smokeSources[kSmokeSources];
    zen::particleGenerator* smoke[kSmokeSources] = {};
    zen::particleGenerator* jets[kEngines][kJetKinds] = {};
    std::uint8_t levelBeforePart = 0;
    float& bodySpeed = animatorSpeeds[0];
    std::uint8_t bodyMotionRunning = 0;
    std::int32_t gameEffectSlot = 21;
    Vector3f hornPositions[2];  // right, left
    std::uint8_t hornOn[2] = {};
    Vector3f homePosition;
    std::uint8_t routePending = 0;
    GlowMaterial glow[kGlowMaterials];
    // The body and the part groups: animator k plays on context k, which its group's joint and
    // every joint below it follow; the list is this ship's own copy of the ship's animations.
    BaniUfoAnimator animators[kAnimators];
    float animatorSpeeds[kAnimators] = {};
    AnimContext contexts[kAnimators];
    AnimMgr* animations = nullptr;
    Shape* animatedModel = nullptr;  // the model the animations and material copies belong to

private:
    zen::particleGenerator* start(int id, const Vector3f& at);
    void finish(zen::particleGenerator*& generator);
    void setGlow(int level);
    void startHorn(int side);
    void updateRouteIndex(const Vector3f& at);
    // The ship's model, then the collected parts with a place on it: while the ship is shown their
    // motions advance, and they are drawn at their joints.
    void drawShip(Graphics& gfx);
    void drawParts(Graphics& gfx, Shape* model, const Matrix4f& matrix, bool shown, bool drawn);
    // Binds the animators, the material copies and the collision parts to the ship's model.
    void bindModel(Shape* model);
    // Joint `joint`'s point `local` of the ship's model in the world (the ship's place without it).
    Vector3f jointPoint(int joint, const Vector3f& local);
    void holdAtEnd(int animator);
    // The shared model's joints follow this ship's contexts at its animators' frames.
    void poseModel();
    Matrix4f shipMatrix() const;
    void playSound(int id);
};
