#pragma once
// The pellet: everything Budlet carry home (number pellets, ship parts, carriable bodies). A pooled
// creature of the pellet manager with its own state machine, a ring of carrier slots around its
// base, the tug-of-war record of contested carrying and a 13-byte save record.
#include <cstdint>

#include "game/audio/se_system.h"
#include "game/world/budlet/state_machine.h"
#include "game/world/core/gauge_pool.h"
#include "game/world/items/game_effects.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/system/four_char_id.h"
#include "src/sysBrisel/world/dual_creature.h"

class PelletState;
class PelletStateMachine;
class PelletView;
class Shape;
struct PelletAnimInfo;
namespace zen {
class particleGenerator;
}  // namespace zen

// One kind of carriable object, keyed by its id.
class PelletConfig : public Parameters {
public:
    static constexpr std::int32_t kShipPart = 3;  // p00 of the ship's parts
    static constexpr int kMaxSlots = 64;          // carrier slots a pellet can hold

    // The parameter block, then the id, the model's id and the third id (first character
    // first) and the trailing word.
    void readRecord(Stream& stream);
    // The carrier slots are 1..64; anything else cannot be carried and is refused.
    bool hasUsableSlots() const { return maxCarriers.value >= 1 && maxCarriers.value <= kMaxSlots; }

    Parm<String> name{this, "x99", String{0, const_cast<char*>("new")}};
    Parm<int> kind{this, "p00", 0};  // 0 blue, 1 red, 2 yellow, 3 ship part
    Parm<int> materialFrame{this, "p09", -1};
    Parm<int> minCarriers{this, "p01", 1};
    Parm<int> maxCarriers{this, "p02", 1};
    Parm<int> dynamic{this, "p03", 0};
    Parm<float> p04{this, "p04", 10.0f};
    Parm<float> p05{this, "p05", 4.0f};
    Parm<int> particlePairs{this, "p08", 4};
    Parm<int> ownSprouts{this, "p06", 1};
    Parm<int> otherSprouts{this, "p07", 1};
    Parm<float> scale{this, "p10", 1.0f};
    Parm<float> height{this, "p11", 30.0f};
    Parm<int> keySound{this, "p12", 6};
    Parm<int> landingSound{this, "p13", -1};
    FourCharId id{"none"};
    FourCharId shapeId{"none"};  // the animation record that gives the model: the use id
    FourCharId thirdId{"none"};
    std::int32_t trailing = -1;
};

class Pellet : public DualCreature, public BaniAnimKeyListener {
public:
    static constexpr std::int32_t kNoState = -1;
    static constexpr float kFallbackRadius = 10.0f;  // a pellet whose model has no base part
    static constexpr int kFallbackAnswers = 10;      // then the pellet's model is taken as broken
    static constexpr float kTugSeconds = 3.5f;
    static constexpr std::uint32_t kLifted = 1u << 8;
    static constexpr float kBottomMass = 0.75f;  // each bottom particle of a tumbling body

    explicit Pellet(CreatureProp* props);

    // Creature overrides.
    void init(Vector3f& pos) override;
    void startAI(int arg) override;
    // With a view: the view's size at the creature's scale.
    float getBoundingRadius() override;
    Vector3f getCentre() override { return position; }
    bool isVisible() override;
    bool isAtari() override;
    bool isAlive() override { return active != 0; }
    bool acceptInteraction(Interaction& interaction) override;
    void update() override;
    // Collisions under the same cut-scene rules as the update; never while it hangs on a rope.
    void postUpdate() override;
    // A resting pellet that is pushed gives up its anchor.
    void collisionCallback(CollEvent& event) override;
    void refresh(Graphics& gfx) override;
    void doKill() override;
    // The 13-byte save record: whether the spawn point is recorded, and the spawn point.
    void doSave(Stream& stream) override;
    // Reads it back; an unusable saved position falls back to the spawn point (or the origin), and
    // a part that did not move from its spawn point goes back onto it. It then settles (UFOLOAD).
    void doLoad(Stream& stream) override;

    // The view's height, else the configuration's.
    float getHeight() const;
    // The radius of the model's base part ('cent'), the view's with a view; a model without one
    // answers the fallback radius a few times and then reports itself broken (per pellet).
    float getBottomRadius();
    float getBaseRadius() { return getBottomRadius(); }
    // A carrier slot's point in model space; slot -2 uses the pellet's own stored angle.
    Vector3f getSlotPosition(int slot, float extraRadius) override;
    // The free slot whose world position is nearest to the point; -1 when none.
    int getNearestFreeSlot(const Vector3f& point);
    bool isSlotTaken(int slot) const;
    void takeSlot(int slot);
    void freeSlot(int slot);
    // Frees a slot that none of the pellet's stickers holds any more (a carrier unlinked before
    // it ended its stick keeps its bit taken); a slot a sticker holds stays taken.
    void freeSlotNobodyHolds(int slot);
    // The carriers' side (Creature::startStickPart and endStick): slot -2 takes no bit.
    bool takeCarrySlot(int slot) override;
    void freeCarrySlot(int slot) override { freeSlot(slot); }
    // The lift; a tumbling body's carry points move with its up axis from its base to its top.
    float getCarryHeight() override;
    // The world matrix (makeWorldMatrix).
    void getCarryFrame(Matrix4f& frame) override;
    bool isUncarried() const { return slotMask[0] == 0 && slotMask[1] == 0; }
    bool isAttachedTo(Creature& other) const;

    // The carrying (the carriers call these).
    void startPick();
    void finishPick();
    // The colour the pellet is carried for: its goal Onion's, else the colour most of its Budlet
    // carriers have (blue first on a tie with red, yellow only with strictly more); -1 with neither.
    int carryingColour();
    // The carrier gauge over the pellet: attached or refreshed with the carriers against the
    // carriers needed, in the carrying colour; released, it fades out.
    void showCarrierGauge(int carriersNow);
    void releaseCarrierGauge();
    // Stops the try sound (and with `carrying` the carrying sound) and clears its flag.
    void stopCarrySounds(bool carrying);
    void updateTugOfWar(Creature* carrier, const Vector3f& velocity, int strength);
    // Turns the pellet so that its leading carrier pulls from the front.
    void turnToLeader(float dt);

    // A numbered pellet's colour (0 blue, 1 red, 2 yellow) while it lies in play: false for other
    // kinds, ship parts, and a pellet delivered or destroyed.
    bool getNumberColour(int& colour);
    // The state machine: the current state's id (0 without one), and a transit.
    int getStateId() const;
    void startState(std::int32_t state);
    bool inState(int id) const { return getStateId() == id && currentState != nullptr; }
    void sendMessage(Msg& msg);
    // Messages from the body: the bounce on the ground reaches the state.
    void bounceCallback() override;

    // The back side's loop end: a ship part plays its key sound.
    void onKeyEvent(const BaniKeyEvent& event) override;
    // The 7 motions of every pellet: motion n plays animation n.
    static const BaniMotionTable& motionTable();

    // The world matrix from the scale, rotation and position, or from the body's orientation while
    // a tumbling pellet rolls (the slots and drawing use it).
    void makeWorldMatrix();
    // Its upright matrix as last built: the slots and both draw passes ask for it from the same values.
    KeptSRT keptWorld;

    // The tumbling rigid body (configurations with p03).
    bool isDynamic() const { return config != nullptr && config->dynamic.value != 0; }
    // How far the body's up axis points up: 1 upright, 0 on its side, -1 upside down.
    float upAxis() const;
    bool upsideDown() const { return isDynamic() && upAxis() <= 0.5f; }
    // The body's particle pairs, taken from the day's particle pool.
    void buildBody();
    void drawBody(Graphics& gfx, Matrix4f& modelView) override;
    void buildParticles(Graphics& gfx) override;
    // The body's particles go back to the pool.
    void releaseBody();
    // The ripple's generators go back to the effect manager.
    void releaseEffects();
    // The day's simple effect 17 at the pellet.
    void playSimpleEffect();

    Vector3f spawnPosition;
    std::uint8_t recordSpawn = 1;
    std::uint8_t trySoundOn = 0;
    std::uint8_t motionFlags = 1;
    Creature* goal = nullptr;
    CollPart* mouthPart = nullptr;
    PelletStateMachine* stateMachine = nullptr;
    PelletState* currentState = nullptr;
    Creature* tugOwner = nullptr;
    Vector3f carryVelocity;
    std::uint16_t tugStrength = 0;
    float tugTimer = 0.0f;
    std::int16_t tugState = 0;  // 0 no contest, 1 contest running, 2 decided
    Vector3f glowPosition;
    std::uint16_t glowTimer = 0;
    float glowHeight = 0.0f;
    zen::particleGenerator* glow = nullptr;  // the number glow, following glowPosition
    RippleEffect ripple;
    Shape* shapeObject = nullptr;
    PelletConfig* config = nullptr;
    float animSpeed = 0.0f;
    std::uint32_t slotMask[2] = {};
    std::uint16_t carriers = 0;  // Budlet stuck to the pellet, refreshed every update
    std::uint8_t active = 0;
    std::uint8_t wasOnGround = 0;
    float liftOffset = 0.0f;  // 0 at rest, the negative lift height while lifted
    float slotAngle = 0.0f;   // the angle of slot -2
    std::uint8_t resting = 1;
    std::uint8_t fallbackAnswers = 0;  // fallback radii answered by this pellet
    Matrix4f viewMatrix{};
    PelletView* view = nullptr;  // the creature this pellet stands for, or null
    PelletAnimInfo* animInfo = nullptr;
    BaniPelletAnimator frontAnimator;
    BaniPelletAnimator backAnimator;
    DynMaterialSet materialSet;  // the model's animated materials, this pellet's copy
    SeContext sound;             // the pellet's own sounds: the try and carrying sounds, landings, ship parts
    GaugeHandle carrierGauge;    // follows the anchor over the pellet

private:
    // The cut scenes' switches: whether the pellet moves, collides and draws this frame.
    bool handledThisFrame() const;
    // In a mouth the pellet is drawn and kept at the mouth part; false when not held.
    bool followMouth();
    void drawShape(Graphics& gfx, Matrix4f& modelView);
    void drawAtWorldMatrix(Graphics& gfx);
    // Front motion 0, and the back's motion 3 on a two-sided pellet.
    void startSideMotions();
};
