#pragma once
// The captain: the creature a player steers. Each tick its frame update reads the player's pad,
// shapes the sticks, moves the cursor and the formation, chooses the walking animation and runs its
// state machine; the states decide what it does.
#include <cstdint>

#include "game/world/budlet/pellet_view.h"
#include "game/world/captains/odo_meter.h"
#include "src/sysBrisel/collision/shadow_caster.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/navi_prop.h"

class Budl;
class BurnEffect;
class RippleEffect;
class SlimeEffect;
class Camera;
class Controller;
class Graphics;
class Interaction;
class CPlate;
class NaviState;
class NaviStateMachine;
class Navi;
class Shape;
class WorkObject;
struct TexCoord;
namespace zen {
class particleGenerator;
}

// The captain's drawer: the cut scenes' way to draw its model (never while it is a pellet).
class NaviDrawer : public Node {
public:
    explicit NaviDrawer(Navi& navi) : Node("NaviDrawer"), navi(&navi) {}
    void draw(Graphics& gfx) override;

    Navi* navi;
};

class Navi : public Creature, public BaniAnimKeyListener, public PelletView {
public:
    // State ids the game core and the screens ask for by number (the whole table is NaviStateId).
    static constexpr int kWalkState = 0;
    static constexpr int kStartingState = 23;
    static constexpr int kStateDemoSleep = 25;  // no HUD while the first captain is in it
    static constexpr int kStateDown = 29;       // the "VELLICK DOWN" banner
    static constexpr int kGameOverState = 33;
    static constexpr int kNoState = -1;
    static constexpr int kRingPoints = 24;

    // Motions the frame update and the states start (the shared motion table's numbers).
    static constexpr int kMotionRun = 0;
    static constexpr int kMotionFastRun = 1;
    static constexpr int kMotionWalk = 2;
    static constexpr int kMotionWait = 3;
    static constexpr int kMotionTurn = 11;
    static constexpr int kMotionCarry = 12;
    static constexpr int kMotionThrow = 27;
    static constexpr int kMotionThrowWait = 36;

    static constexpr float kAnimatorSpeed = 30.0f;             // frames per second of the body animators
    static constexpr float kWallGrace = 0.1f;                  // seconds before the off-wall message
    static constexpr std::uint32_t kTurningToCursor = 0x400;   // flag bit while it turns toward its cursor
    static constexpr std::uint32_t kNeutralButtons = 0x17000;  // A, B, X, Z: a held one is not idling

    // The whistle: its radii from the captain parameters, its growth while blown and its ring.
    struct Whistle {
        float baseRadius = 0.0f;
        float maxRadius = 0.0f;
        float growTime = 1.0f;  // seconds to full size
        float elapsed = 0.0f;
        float fraction = 0.0f;  // kept while not blown
        bool blowing = false;
        float radius = 0.0f;  // the current radius, stored by the world draw
        Vector3f ring[kRingPoints];
    };

    Navi(NaviProp* props, int playerIndex);

    // The captain parameters; their defaults for a captain made without a parameter set.
    NaviProp::CaptainParms& parms();

    // The start-of-day initialisation: walking, a new formation plate, the cursor in front.
    void reset();
    void resetForDay() { reset(); }
    // The frame update: extended controls, cursor smoothing, the walking animation, the controller,
    // then the common creature update with the state-machine step.
    void update() override;
    void doAI() override;
    void updateAnimation() override;
    // The model, then the overlays (cursor, lock-on marker, walk-target chevrons).
    void refresh(Graphics& gfx) override;
    void doKill() override {}

    // State queries of the creature.
    float getMobility() override;  // the mass factor
    float getBoundingRadius() override;
    // A hanging or flying Budl is no obstacle.
    bool ignoresCollision(Creature& other) override;
    float getScaledSize() override;
    bool isVisible() override;
    bool isBuried() override;
    bool isAvailable() override;  // not while jumping off a rope
    bool isAtari() override;
    // Ground, wall and collision events become messages to the current state.
    void bounceCallback() override;
    void wallCallback(CollTriangle& wall, DynCollShape* shape) override;
    void offWallEvent(void* part);
    void collisionCallback(CollEvent& event) override;
    void onKeyEvent(const BaniKeyEvent& event) override;  // the upper body's and the walking legs' keys
    // A footstep key: the ground's footstep variant to the footstep sequence, where it is heard.
    void playFootstep();
    // Whether footsteps are heard while the given cinematic runs (-1: none).
    static bool footstepsHeardDuring(int cinematic);
    // Keys, gates and doors touched (after the collide message).
    void touchKeyOrDoor(Creature& other);
    // Standing on a ready work object's platform, facing back along the object.
    bool standsAgainst(WorkObject& work);
    void dumpInfo() override;
    // Nothing of the collision pass while the playing cinematic holds the captain.
    void postUpdate() override;

    // The state machine's transit: the old state's cleanup, then the new one's init.
    void transit(int stateId);
    int currentStateId() const;

    // Motions: on both body animators (the upper body reports its keys), or the upper body alone
    // while the legs follow the walking animation.
    void startMotion(int motion);
    void startUpperMotion(int motion);
    void finishMotion();
    // One body animator: the upper one reports its keys; the lower one when `listens` (the walking
    // motions' footsteps).
    void startUpper(int motion);
    void startLower(int motion, bool listens);

    // Stick shaping: the console stick's direction steps, gate correction, dead zone and full
    // deflection; returns the new x.
    float shapeStick(Vector3f& v);
    // One tick of formation steering from the C-stick or towards a point.
    void steerFormation(bool noInput);
    // The cursor for the aim sources that are not the main stick.
    void updateCursor();
    // Formation steering without steering: the plate follows the captain on its own side, and its
    // slots sorted nearest member first.
    void followPlate();
    void sortPlateSlots();
    // Turns the captain's horizontal offsets about the vertical axis.
    void rotateCursor(float angle);
    // The walking step of every state that lets the player walk: the stick into the target velocity,
    // the cursor, turning toward the cursor after the stick rested, then the formation.
    void updateMoveAndCursor();
    // The items' and the stuck state's name for the walking step.
    void makeVelocity() { updateMoveAndCursor(); }
    // One tick of the whistle around the cursor: the Budlets strictly inside `radius` are called.
    void whistleAt(float radius);
    // The debug dump of the Budlets and enemies within the radius of the cursor.
    void printNearbyInfo(float radius);
    // With the whistle-pluck setting on, the nearest grown sprout within the radius of the cursor
    // pops out and joins; true when one did.
    bool whistlePluck(float radius);
    // The whistle's centre: the cursor on the ground around the captain.
    Vector3f whistleCursor() const;
    // The two points a Budl looks at when it turns its head to the captain: 0 the captain itself,
    // 1 its cursor on the ground.
    Vector3f lookPoint(int which) const { return which == 0 ? position : whistleCursor(); }
    // The whistle's full radius: the maximum radius scaled by the whistle-radius setting.
    float fullWhistleRadius();
    // Sends the party free in groups by colour, each to its own spot clear of the others.
    void dismiss();
    // Sunset: every living Budl that follows a captain walks into its captain's Onion of its colour
    // (a colour without an Onion stays); answers the number sent.
    int enterBudlIntoOnions();
    // Records each captain's camera yaw for the tick's input (deterministic runs and recordings).
    static void publishCameraYaws();
    // The captain's camera yaw: its sine and cosine; false without a camera.
    bool cameraYaw(float& sine, float& cosine) const;

    // The walking animation of the frame update, from the measured speed.
    void selectWalkAnimation(float speed);
    // The frame update's steps around the walk: water ripples, the pluck camera's return, and
    // after the common update the walking smoke.
    void updateWater();
    void updatePluckCamera();
    // The player's camera changes to its other stored view and blends over to it.
    void switchCameraView();
    void leaveSmoke();
    // The touch of a wall, pellet or work object that a Budl of the formation takes over.
    void contactStep(Creature& other);

    // --- creation and daily fields
    Camera* camera = nullptr;      // given by the game core
    Camera* viewCamera = nullptr;  // the two-captain view of the day update, else null
    Controller* controller = nullptr;
    std::int32_t playerIndex = 0;
    // The current state's id, kept in step by every transit (kNoState before the first).
    std::int32_t stateId = kNoState;
    NaviStateMachine* stateMachine = nullptr;
    NaviState* currentState = nullptr;
    std::uint8_t stageStart = 0;  // the active flag: the stage's set-up starts play with it
    Vector3f homePosition;
    Vector3f keptPosition;  // the copy of its position that placement keeps
    Whistle whistle;
    std::uint8_t dayEndMark = 0;           // a day-end cut scene moves the captain and its party
    CPlate* plate = nullptr;               // the formation plate
    std::int32_t formationStages[3] = {};  // the party's followers by flower stage (leaf, bud, flower)
    std::int32_t seedCount = 0;            // leaf seeds collected
    std::int32_t keyCount = 0;             // keys picked up and not yet used on a gate
    bool footstepToggle = false;           // flipped by every footstep handed to the sound
    Creature* enteringTarget = nullptr;    // the Onion its Budlets go into (`Budl::startEnter`)
    // The reference every captain shares with the first one (a second captain takes it over).
    void* sharedRef = nullptr;

    BaniBudlAnimator upperAnimator;
    BaniBudlAnimator lowerAnimator;
    std::int32_t upperMotion = -1;  // -1 while the upper body follows the walking animation
    // The motion last started on the legs: the animator's own number when it has animations, and
    // still the walking animation's memory when it has none (a captain without a model).
    std::int32_t lowerMotion = 2;
    float walkAnimSpeed = 0.0f;
    float animatorSpeed = kAnimatorSpeed;
    std::int32_t pendingMotion = 0;
    std::int32_t pendingCount = 4;

    // Cursor and lock-on.
    Vector3f cursorOffset;
    Vector3f cursorTarget;
    float cursorDistance = 0.0f;
    Creature* lockOnTarget = nullptr;
    Vector3f lockOnOffset;
    Vector3f savedOffset;
    Creature* releasedTarget = nullptr;
    float chargeTimer = 0.0f;
    // The lock-on and charge step of the frame update (lock_on.cpp): the keys of this tick from the
    // deterministic stream or the live latches, then the step with the lock-on mode (0..2).
    void lockOnAndCharge();
    // The bomb command of the frame update: the bomb key sends the nearest bomb-holding follower to
    // throw its bomb at the cursor (or drop it when the cursor is nearer than a throw reaches).
    void commandBomb();
    bool bombKeyPressed(bool& extLog);
    void lockOnStep(bool lockKey, bool chargeKey, int mode, bool extLog);
    // Lets go of the target; the cursor stays on the aim point.
    void releaseLock();

    // Steering.
    float formationDirection = 0.0f;
    bool turnedAway = false;
    bool followFast = false;
    std::int32_t rangeClass = 0;
    std::int32_t rangeTicks = 0;
    bool slotsNeedSorting = false;
    Vector3f lastStick;  // the world stick of the last formation steering with input
    Vector3f shapedStick;
    std::int32_t formationMarkTime = 0;
    float formationMarkX = 0.0f;
    float formationMarkZ = 0.0f;
    Vector3f previousMoveStick;
    Vector3f moveStick;  // the walking stick, in the world
    float idleTimer = 0.0f;

    // Frame update.
    float lastFacing = 0.0f;
    Vector3f lastSmokePosition;
    bool pluckCamera = false;
    std::uint16_t pluckCameraCount = 0;
    std::uint8_t fastPluckCount = 0;

    // Contacts and walls.
    bool damageReaction = false;
    Creature* contactCreature = nullptr;
    float contactTime = 0.0f;
    bool pushingForBudl = false;  // set while a contact is handed to the first follower
    Vector3f pushDir;             // the way the captain leans into its wall; zero when it is not pushing
    bool wallFlag = false;
    float wallTimer = 0.0f;
    void* wallPlane = nullptr;
    void* wallPart = nullptr;
    float knockBackSpeed = 0.0f;
    OdoMeter odometer;

    // --- Throwing, plucking and the colour wheel (navi_throw.cpp, navi_pluck.cpp, colour_wheel.cpp).
    // The action button outside throwing: a walking captain hands over a ship part in reach or
    // operates the ship in reach; else it starts plucking the nearest sprout in reach. True when a
    // state transit happened.
    bool procActionButton();
    // The hour at which the day ends (the ship is no longer boarded in its last fifth of an hour).
    static float dayEndHour();
    // The follower the colour wheel's choice picks for the next throw (the wheel Budl), or null.
    void selectWheelBudl();
    // The party's plate slots re-sorted so that the Budlets most like `reference` come first, the
    // plate laid behind the captain again.
    void resortGroup(Budl& reference);
    // The colour-wheel slot (0 or 1) the captain uses; 1 without a captain.
    static int colourWheelIndex(const Navi* captain);
    // Where a held Budl hangs: the right hand's part centre lowered by 10.
    Vector3f handPoint();
    Budl* heldBudl = nullptr;   // the Budl in (or walking to) the hand
    Budl* wheelBudl = nullptr;  // the colour wheel's choice
    float throwCharge = 0.0f;
    Creature* pluckTarget = nullptr;  // the sprout being walked to
    Budl* pluckedBudl = nullptr;
    Vector3f pluckApproach;
    float pluckTurn = 0.0f;
    std::int32_t pluckPhase = 0;
    std::int32_t pluckSubPhase = 0;
    std::uint8_t pluckCount = 0;  // plucks toward the fast-pluck flag
    bool fastPluck = false;
    Vector3f lastAdjustPosition;  // the pluck approach's previous odometer position
    // --- Damage, death and the states the world puts the captain in (navi_damage.cpp).
    // Answers the interaction's common receiver, then its captain receiver.
    bool acceptInteraction(Interaction& interaction) override;
    // Hit effects, the camera shake, the hurt sound, the low-health notice and the game over of the
    // last captain; run by the interaction receivers right after they took health.
    void reactToDamage();
    // Ends the damage reaction; a captain at 1.0 health or less goes into the dead state.
    void finishDamage();
    // True when no other captain has more than 1.0 health outside the dead state.
    bool isLastCaptainStanding();
    // The raw damage scaled by the health setting and hard mode, taken from health; the life gauge
    // follows.
    void takeDamage(float damage);
    void updateLifeGauge();
    // The model and the overlays of a draw pass (navi_draw.cpp).
    void drawModel(Graphics& gfx) override;
    void drawOverlays(Graphics& gfx);
    // Fireflies and eternal night's glows, drawn by player 0's captain for everyone.
    void drawNightEffects(Graphics& gfx);
    // The walk-target chevrons at `distance` from the captain by the millisecond clock: their places
    // along the line and their alphas, at most `most`; answers how many.
    static int walkChevrons(float distance, std::uint32_t clock, float* at, float* alpha, int most);
    // The walk target's millisecond clock, which stamps the target and times its chevrons: the
    // tick's time in deterministic runs, else the program clock; never 0, which means no target.
    static std::int32_t walkTargetClock();
    void drawWalkChevrons(Graphics& gfx);
    // The co-op tint (red in the lowest byte, alpha 255 in the highest) of the second player's captain
    // when both players chose the same captain; white otherwise (navi_tint.cpp).
    std::uint32_t coopTint() const;
    // The antenna light's colour for this captain's character, or the co-op tint; false when the
    // effects keep their own colours.
    bool antennaColour(Colour& out) const;
    // The antenna lights made anew: effect 21 on the first anchor, 22 on the second (both coloured)
    // and a paused 22 half as large again on the third.
    void startAntennaEffects();
    // The character's antenna colour (or the co-op tint) on the effects of the first two anchors.
    void colourAntennaEffects();
    // The first two anchors onto the antenna ('ante', else 10 above the captain); their effects
    // kept alive.
    void placeAntennaEffects();
    // One pass of the head's turn toward its look-at target.
    void turnHead(const Vector3f& target);

    static constexpr float kDeadHealth = 1.0f;  // at or below this a captain is down
    // The world-freeze words of the game over and of the ship's and parts' scenes.
    static constexpr std::int16_t kGameOverFreeze = static_cast<std::int16_t>(0x8005);
    static constexpr std::int16_t kShipFreeze = static_cast<std::int16_t>(0x8003);
    static constexpr std::int16_t kPartFreeze = static_cast<std::int16_t>(0x8001);
    Vector3f geyzerLanding;     // where a geyser throws the captain
    float pressedTimer = 0.0f;  // the press state's spring-back clock
    bool pelletForm = false;    // turned into a pellet: the model is hidden
    bool hidden = false;
    Creature* pellet = nullptr;        // the pellet standing in for the captain
    Creature* currentOnion = nullptr;  // the Onion whose window the captain has opened
    Creature* holdTarget = nullptr;    // the item the captain holds
    Creature* shipPart = nullptr;      // the part the captain hands over at the ship
    Vector3f* lookAtTarget = nullptr;  // the head turns toward it while set
    std::uint8_t lookAtCountdown = 0;
    float headYaw = 0.0f;
    float headPitch = 0.0f;
    Matrix4f viewMatrix{};    // the renderer keeps a pointer to the matrix it was given
    Vector3f cursorPosition;  // where the cursor stands in the world, worked out when it is drawn
    Matrix4f cursorMatrix{};
    Matrix4f cursorViewMatrix{};
    bool cursorShown = true;

    // The run's two-captain flag, recorded by each day's game core; a second captain born by a
    // generator sets it too.
    static inline int twoCaptains = 0;

    // Water under the captain: the splash and sound have played and the ripples run.
    bool inWater = false;

    // What the manager makes with the captain (none for a captain made outside it): its fire,
    // water ripples and slime, and the places of its antenna lights (the first two hold their
    // effect, the other two their colour).
    BurnEffect* burnEffect = nullptr;
    RippleEffect* rippleEffect = nullptr;
    SlimeEffect* slimeEffect = nullptr;
    struct EffectAnchor {
        Vector3f position;
        zen::particleGenerator* effect = nullptr;
        Colour colour;
    };
    static constexpr int kEffectAnchors = 4;
    EffectAnchor effectAnchors[kEffectAnchors];
    // The shadow light over the captain: its position and target follow the captain each draw.
    ShadowCaster shadowCaster;
    // The captain's own copies of the shared model's animated materials.
    DynMaterialSet materialInstance;
    // The collision parts follow the model's joints (nothing for a model without them).
    void placeCollisionParts();

    // The current player context: the player whose captain operation runs now, so that sounds,
    // rumble and effects started meanwhile belong to that player; -1 outside one.
    static inline int currentPlayer = -1;
    class PlayerContext {
    public:
        explicit PlayerContext(const Navi& navi) : saved_(currentPlayer) { currentPlayer = navi.playerIndex; }
        ~PlayerContext() { currentPlayer = saved_; }
        PlayerContext(const PlayerContext&) = delete;
        PlayerContext& operator=(const PlayerContext&) = delete;

    private:
        int saved_;
    };

    // --- Model drawing details (navi_draw.cpp).
    static constexpr int kHeadJoint = 2;  // the head's joint; joints 3 to 6 hang on it
    static constexpr int kLastHeadJoint = 6;
    // The model matrix tilted by the creature's lean spring about its feet; false when it stands
    // upright (deterministic runs, no lean, a tilt below 0.0005).
    bool leanMatrix(Graphics& gfx, Matrix4f& out);
    // One textured quad of the halo: corners centre -su+sv, +su+sv, +su-sv, -su-sv with the
    // texture coordinates of `corners`, in the current colour.
    static void drawQuad(Graphics& gfx, const Vector3f& centre, const Vector3f& u, const Vector3f& v, float size,
                         const TexCoord* corners);
    // The body under a world matrix: the animators' frames into their contexts, the pose, the draw.
    void drawBodyUnder(Graphics& gfx, Matrix4f& world, bool mayLean);
    // What the posed body looks like and its draw: the game's captain model, in the co-op tint when
    // both players chose the same captain.
    virtual void bindModel(Graphics& gfx);
    // The captain characters shaped like a Budlet wear a Budlet model set (navi_budlet_body.cpp),
    // the one `coop::modelColourOfCaptain` gives (0 blue, 1 red, 2 yellow, 3 mushroom, -1 none).
    // Draws the body as the character's Budlet model set posed by the captain's own animators, with
    // its leaf, and finds the antenna tip; false for a character with no set, or a set not loaded,
    // when the captain keeps its own body.
    bool bindBudletModel(Graphics& gfx, int characterId, std::uint32_t tint);
    // The look of a Budlet character on its posed Budlet body: the installed model chosen for the
    // set's colour, its own HD kind (ids 6 to 8), its colour's HD Budlet, else the body itself, in
    // the set's colour, and the leaf on the stem tip (or the installed model's head) when given;
    // false for a character with no set. The captain's draw and the captain menus' previews use it.
    static bool drawBudletBody(Graphics& gfx, Shape& body, int characterId, bool coopTinted, Shape* leafShape);
    // The target plays the source's animation at the source's frame (clamped to the target's
    // animation) when its animation list has it; else it keeps what it plays, or stands.
    static void mirrorAnimator(const BaniAnimator& source, BaniAnimator& target, AnimMgr& mgr);
    // The Budlet model set's animators, their set (-1 until one was bound), and the model's point
    // the antenna lights sit on while the captain is drawn as a Budlet.
    BaniBudlAnimator hdUpperAnimator;
    BaniBudlAnimator hdLowerAnimator;
    std::int32_t hdModelSet = -1;
    Vector3f antennaTip;
    bool antennaOnTip = false;
    // True when every joint's animation frame lies inside its animation; prints each that does not.
    static bool animFramesValid(Shape& shape, int motion);
    // Turns the head joint by the look-at angles in its own frame; the joints on it follow.
    static void applyHeadAngles(Shape& shape, float yaw, float pitch);
    // The cut scenes draw a captain's model through it.
    NaviDrawer drawer{*this};

    // --- The pellet form (navi_damage_states.cpp): the captain drawn inside the pellet made from it.
    static constexpr float kPelletHeight = 10.0f;
    static constexpr float kPelletRadius = 7.5f;
    static constexpr int kMotionPelletFixed = 12;
    Creature& viewCreature() override { return *this; }
    // The pellet has gone: the captain takes its place back.
    void viewKill() override;
    void viewDraw(Graphics& gfx, Matrix4f& matrix) override;
    void viewStartFixedMotion(int motion) override;
    float viewGetBottomRadius() override { return kPelletRadius; }
    float viewGetHeight() override { return kPelletHeight; }

    // --- Overlays (navi_draw.cpp).
    // The particles that trail a moving cursor: their generator (none until one is given) and place.
    struct ParticleHolder {
        zen::particleGenerator* generator = nullptr;
        Vector3f position;
    };
    ParticleHolder cursorParticles;
    Vector3f lastCursorPosition;
    // The captain's own copies of the cursor shape's animated materials.
    DynMaterialSet cursorMaterials;
    // The cursor particles' colour: blue for the second captain character, else magenta.
    Colour cursorParticleColour() const;
    // The cursor shape's tint; false when it is drawn untinted.
    bool cursorTint(Colour& out) const;
    // The lock-on ring's colour and radius for the target.
    Colour lockOnRingColour() const;
    static float lockOnRingRadius(Creature& target);
    // The cursor particle step of a draw pass: the generator follows a moving cursor and emits only
    // while a shown cursor moves.
    void updateCursorParticles(bool cursorHidden);
    void drawLockOnMarker(Graphics& gfx);
};
