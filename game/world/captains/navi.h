#pragma once
// The captain: the creature a player steers. Each tick its frame update reads the player's pad,
// shapes the sticks, moves the cursor and the formation, chooses the walking animation and runs its
// state machine; the states decide what it does.
#include <cstdint>

#include "game/world/captains/odo_meter.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/navi_prop.h"

class Camera;
class Controller;
class CPlate;
class NaviState;
class NaviStateMachine;

class Navi : public Creature, public BaniAnimKeyListener {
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
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}

    // State queries of the creature.
    float getMobility() override;  // the mass factor
    float getBoundingRadius() override;
    float getScaledSize() override;
    bool isVisible() override;
    bool isBuried() override;
    bool isAtari() override;
    // Ground, wall and collision events become messages to the current state.
    void bounceCallback() override;
    void wallCallback(CollPlane& wall, DynCollShape* shape) override;
    void offWallEvent(void* part);
    void collisionCallback(CollEvent& event) override;
    void onKeyEvent(const BaniKeyEvent& event) override;  // the upper body's and the walking legs' keys
    void dumpInfo() override;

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
    // Turns the captain's horizontal offsets about the vertical axis.
    void rotateCursor(float angle);
    // The walking step of every state that lets the player walk: the stick into the target velocity,
    // the cursor, turning toward the cursor after the stick rested, then the formation.
    void updateMoveAndCursor();
    // One tick of the whistle around the cursor: the Budlets strictly inside `radius` are called.
    void whistleAt(float radius);
    // The whistle's full radius: the maximum radius scaled by the whistle-radius setting.
    float fullWhistleRadius();
    // Sends the party free in groups by colour, each to its own spot clear of the others.
    void dismiss();
    // Records each captain's camera yaw for the tick's input (deterministic runs and recordings).
    static void publishCameraYaws();
    // The captain's camera yaw: its sine and cosine; false without a camera.
    bool cameraYaw(float& sine, float& cosine) const;

    // The walking animation of the frame update, from the measured speed.
    void selectWalkAnimation(float speed);

    // --- creation and daily fields
    Camera* camera = nullptr;      // given by the game core
    Camera* viewCamera = nullptr;  // the two-captain view of the day update, else null
    Controller* controller = nullptr;
    std::int32_t playerIndex = 0;
    // The current state's id, kept in step by every transit (kNoState before the first).
    std::int32_t stateId = kNoState;
    NaviStateMachine* stateMachine = nullptr;
    NaviState* currentState = nullptr;
    std::uint8_t stageStart = 0;
    Vector3f homePosition;
    Vector3f keptPosition;  // the copy of its position that placement keeps
    Whistle whistle;
    std::uint8_t dayEndMark = 0;           // a day-end cut scene moves the captain and its party
    CPlate* plate = nullptr;               // the formation plate
    std::int32_t formationStages[3] = {};  // the party's followers by flower stage (leaf, bud, flower)
    std::int32_t seedCount = 0;            // leaf seeds collected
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
    Vector3f cursorWorld;
    Creature* lockOnTarget = nullptr;
    Vector3f lockOnOffset;
    Vector3f savedOffset;
    Creature* releasedTarget = nullptr;
    float chargeTimer = 0.0f;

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
    float neutralTime = 0.0f;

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
    bool wallFlag = false;
    float wallTimer = 0.0f;
    void* wallPlane = nullptr;
    void* wallPart = nullptr;
    std::int32_t keysHeld = 0;
    float knockBackSpeed = 0.0f;
    std::int32_t active = 0;  // not 0 once play has started on the stage
    OdoMeter odometer;

    // The run's two-captain flag, recorded by each day's game core; a second captain born by a
    // generator sets it too.
    static inline int twoCaptains = 0;
};
