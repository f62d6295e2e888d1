#pragma once
// A Budl: one plant creature of the swarm. Its state machine decides what its body does (walks,
// is flicked, drowns, dies ...); its mode names the behaviour it follows while its body is free.
// The pooled objects are ViewBudls (view_budl.h), which add the frame update and the drawing.
#include <cstdint>

#include "game/world/budlet/budl_route.h"
#include "game/world/budlet/budl_state.h"
#include "game/world/items/game_effects.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/creature.h"

class ActCrowd;
class Pellet;
class BudlProp;
class TopAction;
class Navi;
class Shape;
struct BudlModelSet;

// Two-captain play, versus, the settings the Budlets read.
struct BudlRules {
    int (*twoCaptains)() = nullptr;     // two-captain play
    int (*versusMatch)() = nullptr;     // the second-captain flag is 1
    int (*invincible)() = nullptr;      // the Budlets cannot be hurt
    int (*allFlowers)() = nullptr;      // every Budl shows a flower
    int (*bluesOnlyWater)() = nullptr;  // only blue Budlets walk into water
    int (*dayEnding)() = nullptr;       // the day end runs
    int (*chainActions)() = nullptr;    // a Budl that finished a task looks for more
    int (*noTrip)() = nullptr;          // running Budlets never trip
    // Carriers plan anew when the pellet stands still, and a landing Budl near its captain rejoins
    // the party when it finds no work.
    int (*betterPathfinding)() = nullptr;
    float (*carrySpeedScale)() = nullptr;  // the carrying speed's factor (1 without it)
};

// The replacement models a Budl may be drawn with instead of its colour model: the custom model
// chosen in the settings for its colour, the installed high-definition body (kinds 3 to 5 by
// colour) and head (kinds 6 to 8 by flower stage). Each draw answers whether it drew.
struct BudlModelHooks {
    const void* (*selectedBudletModel)(int colour) = nullptr;  // null: none chosen
    bool (*selectedBudletModelIsAll)(int colour) = nullptr;    // the model serves every colour
    // Draws the custom model bound to the body shape; `headJoint` gets its head joint's matrix
    // when it has one (`hasHead`).
    bool (*drawCustomModel)(Graphics& gfx, Shape& body, const void* model, const Colour* tint, int fade,
                            Matrix4f& headJoint, bool& hasHead) = nullptr;
    bool (*drawHdModel)(Graphics& gfx, Shape& shape, int kind, const Colour* tint, int fade) = nullptr;
    // The tint every vertex drawn next takes (null clears it).
    void (*setVertexTint)(const Colour* tint) = nullptr;
};

class Budl : public Creature, public BaniAnimKeyListener {
public:
    explicit Budl(CreatureProp* props);

    enum Mode : std::int32_t { kFree = 0, kFormation = 1 };
    enum ColourId : std::int32_t { kBlue = 0, kRed = 1, kYellow = 2, kMushroomModel = 3 };
    static constexpr int kWaterParticle = 5;  // the spray of a Budl falling into water
    static constexpr std::uint8_t kNoEmotion = 10;
    static constexpr std::uint32_t kFlagNoAI = 1u << 5;  // creature flag 0x20: the AI step is skipped
    static constexpr float kNotMeasured = 12800.0f;

    // Stores the colour, the owning player by the play mode, and the colour's tint and model.
    void setColour(int newColour);
    // The birth condition: counters and looks cleared, a random colour, health and radius, NORMAL.
    void resetForBirth(Navi* newLeader);
    // Roams freely, or follows the captain.
    void startFree(Navi* captain);
    // Joins the captain's formation: the top action becomes the formation action and the Budl takes
    // the captain's next free plate slot (-1 when the plate is full).
    void startFormation(Navi* captain);
    // Goes into the Onion its leader designates (the captain's entering target): the top action
    // becomes the entering action, linked to that Onion, and the Budl leaves any formation.
    void startEnter(Navi* captain);
    // The behaviour's running child is dropped (the Budl keeps its mode).
    void abandonAction();
    // Spores made it a mushroom Budl: its tree runs the mushroom action around the source.
    void startKinoko(Creature* source);
    // Moves the state machine (a Budl made outside a manager keeps the id alone).
    void transit(int id);
    // The current state's id (kept by the machine; an id written directly is taken up by the next
    // update).
    int currentStateId() const { return stateId; }
    bool inState(int id) const { return currentStateId() == id; }

    // Speeds: the walk-run speed at a ratio (0 walk, 1 run; flower and bud run faster).
    float speedFor(float ratio) const;
    void setSpeed(float ratio, const Vector3f& direction);
    float attackPower() const;
    bool isRival(Budl& other);
    bool canBeSwapped();
    bool isKinoko() const { return mushroomForm != 0; }
    // After a damage reaction or an interrupting key: back to the state and the behaviour.
    void resumeAI();
    // Motions: the lower and upper bodies, with the sanity logs and the look choice.
    void startMotion(int lower, int upper, bool lowerListens = true, bool upperListens = false);
    // Lets both bodies play their motions to the end (the lower one reports key 0).
    void finishMotions();
    // The upper body turns on the spot from its first frame (its motion kept in upperBefore): a
    // Budl running wild or carrying keeps its legs in one motion and its arms in another.
    void overrideUpperMotion();
    // Message routing: the current state first; the behaviour is not built yet.
    void sendMessage(Msg& msg);
    const BudlProp& parms() const;

    // Creature overrides.
    bool isAIActive() override;
    void initPosition(Vector3f& pos) override;
    float getMobility() override;
    float getBoundingRadius() override;
    bool isVisible() override;
    bool isBuried() override;
    bool isAtari() override;
    bool isAlive() override;
    bool ignoresCollision(Creature& other) override;
    // In two-captain play a thrown Budl of one side knocks over the other side's captain it flies
    // into; the Budl and the captain both let that pair collide.
    bool flicksCaptain(const Navi& captain) const;
    // No shadow (nor drawing) while the playing cut scene hides the Budlets of this colour.
    bool needShadow() override { return !hiddenByCutScene(); }
    bool hiddenByCutScene() const;
    void collisionCallback(CollEvent& event) override;
    void bounceCallback() override;
    void wallCallback(CollTriangle& wall, DynCollShape* shape) override;
    void stickStarted(Creature& target, CollPart* part) override;
    bool mayIStick() override;
    // A reference taken on a dead Budl is logged.
    void addCntHook() override;
    // Thrown or jump-attacking, with free hands, not flicked and alive.
    bool wantsToStick();
    // Pushes beside its captain (PUSH, not told to end).
    bool isPushing() const;
    // Going into or coming out of an Onion.
    bool isOnionMode() const;
    int getFormationPriority() override { return pluckValue; }
    void dumpInfo() override;
    void onKeyEvent(const BaniKeyEvent& event) override;
    // The receiver of any creature first, then the Budl's own.
    bool acceptInteraction(Interaction& interaction) override;
    void update() override {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override;

    // Budl operations the drawable Budl provides (the colour and flower models, the walk motion).
    virtual void setColourModel(int /*index*/) {}
    virtual void resetColourModel() {}
    virtual void setFlower(int /*stage*/) {}
    virtual void animationKey(const BaniKeyEvent& key);
    // The water rule of the blues-only setting: the Budl is put back on dry land.
    bool keepOutOfWater(int stateId = -1);
    // Whether a sprout may be planted at the point (Onions, ship, sluices and work objects keep out).
    bool isBuryPointFree(const Vector3f& point);
    void offWallEvent(void* part);

    // Way-point routes over the default route group (budl_route.cpp): the search (the point
    // count, 0 none, budlroute::kAsyncRequested), a route point (i < 0 the start, past the route
    // the destination), the route to a destination, and one frame of following it (0 arrived,
    // 1 failed, 2 going on).
    int findRoute(int start, int goal, bool ignoreOff, bool allowAsync);
    Vector3f getRoutePoint(int i);
    bool initRoute(const Vector3f& destination, bool allowAsync);
    int followRoute();
    // Gives up the route search the path finder still runs for the Budl, if any.
    void dropRouteSearch();
    BudlRoute route;

    // The long form of the debug dump (the captain's Budlet-info command sets it around a dump).
    static inline bool detailedDump = false;
    // Raised while a captain walks up to a sprout and while a surprise pops sprouts out: a Budl
    // set free meanwhile makes no free call.
    static inline bool quietFreeCall = false;
    static inline BudlRules rules;
    static inline BudlModelHooks modelHooks;
    static bool rule(int (*accessor)()) { return accessor != nullptr && accessor() != 0; }
    // Whether the game's movie player is playing a cut scene.
    static bool cutScenePlaying();

    // The tint of each colour (blue, red, yellow) and the mushroom tint.
    static const Colour kTints[3];
    static const Colour kMushroomTint;
    // A colour's tint (blue's for a colour out of range).
    static const Colour& colourTint(int colour) { return colour >= 0 && colour < 3 ? kTints[colour] : kTints[0]; }
    // The tint a Budl takes in a party: its colour's, or a mushroom's own.
    const Colour& partyTint() const { return isKinoko() ? kMushroomTint : colourTint(colour); }
    // The body's colour fades from its tint to `to` (the draw step runs the fade).
    void fadeTintTo(const Colour& to) {
        tintFrom = tint;
        tintTo = to;
        tintBlend = 0.0f;
    }

    std::int32_t colour = 0;  // 0 blue, 1 red, 2 yellow
    // What the day end reads and writes of a Budl.
    std::int32_t stateId = 0;          // the current state's id, kept by transit
    std::int32_t mode = kFree;         // BudlMode
    std::int32_t flowerStage = 0;      // 0 leaf, 1 bud, 2 flower
    std::uint8_t mushroomForm = 0;     // the mushroom model is current
    std::uint8_t lostAtNightfall = 0;  // left outside when the night came
    Creature* heldObject = nullptr;    // a carried bomb
    Creature* workTarget = nullptr;    // the object it works on (counted into)
    Navi* leader = nullptr;
    Navi* owner = nullptr;  // the captain it was born for
    // Versus play: the Budlet's player and whether it attacks the other player's rocket.
    std::int32_t player = 0;
    std::uint8_t rocketAttack = 0;
    // The top action's current child and, in formation, its plate slot (-1 none); the point the
    // formation follows and the creature the Budl is linked to (dropped when it joins a formation).
    static constexpr std::int32_t kNoAction = -1;
    static constexpr std::int32_t kFormationAction = 14;
    static constexpr std::int32_t kFreeAction = 15;
    static constexpr std::int32_t kEnterAction = 17;
    struct FormationSlot : SlotChangeListener {};
    std::int32_t topAction = kNoAction;
    std::uint8_t actionSuspended = 0;
    FormationSlot formation;  // its slotIndex is the plate slot, kept when the plate compacts
    std::int32_t formationSlot() const { return formation.slotIndex; }
    // Gives the plate slot back (leaving the formation or the game).
    // True when the Budl held its slot in its captain's plate and gave it back.
    bool releaseFormationSlot();
    // Takes the captain's next free plate slot (-1 when the plate is full).
    void takeFormationSlot(Navi* captain);
    // The behaviour tree (built by the manager with the pooled Budl; null for a Budl made alone)
    // and its following action while that is the running child.
    TopAction* aiAction = nullptr;
    ActCrowd* crowdAction();
    // Work choice: the nearest work in reach (0 none, else the kind of work and its target), and
    // the choice that starts it or sends the Budl free.
    int findWork(Creature*& target);
    void graspSituation();
    // Work by touching it while following: a carriable pellet starts the carrying.
    void workByContact(Creature& other, CollPart* part = nullptr);
    // A pellet a Budl may start carrying: alive, visible and with a free carrier slot.
    static bool carriable(Pellet& pellet);
    // The captain lets its party take up work it touches (it steers the formation).
    bool leaderLetsWork() const;
    std::uint8_t adjusting = 0;  // a placement in front of a target runs
    Vector3f followPoint;
    Creature* link = nullptr;

    // The state machine and the current state.
    BudlStateMachine* stateMachine = nullptr;
    BudlState* currentState = nullptr;

    std::uint8_t emotion = kNoEmotion;
    std::uint8_t actionState = 0;
    std::uint8_t callable = 0;
    std::uint8_t fluteBooking = 0;
    std::uint8_t wantToStick = 0;
    std::uint16_t burning = 0;  // 0 none, 1 burning, 2 immune this time
    std::uint8_t inWater = 0;
    std::uint16_t waterFrames = 0;
    Vector3f lastDryPos;
    std::uint8_t hasDryPos = 0;
    std::int32_t dryFrames = 0;
    std::int32_t waterReturns = 0;
    std::uint8_t inDamage = 0;
    // Looking (the head turn).
    CreatureRef lookCreature;
    Vector3f lookAtPoint;
    bool hasLookAt = false;  // the look target point is set
    // What the look point follows: a fixed point (kLookFixed), the captain's look point 0 or 1, or
    // the look creature (kLookCreature) or its head (kLookHead).
    static constexpr std::int8_t kLookFixed = -1, kLookCreature = 2, kLookHead = 3;
    // Where a creature's head is: the centre of its 'head' collision part when it has one (the
    // parts are placed on the model's joints every tick), else its position.
    static Vector3f headPointOf(Creature& creature);
    std::int8_t lookFollows = kLookFixed;
    std::uint8_t isLooking = 0;
    float lookTimer = 0.0f;
    std::uint8_t lookCountdown = 0;
    float neckYaw = 0.0f;
    float neckPitch = 0.0f;
    float currSpeed = 0.0f;
    float baseRadius = 8.0f;
    std::int32_t pluckValue = 0;
    Colour tint{255, 255, 255, 255};
    Colour baseTint{255, 255, 255, 255};
    Colour tintFrom{255, 255, 255, 255};
    Colour tintTo{255, 255, 255, 255};
    float tintBlend = 1.0f;
    BudlModelSet* colourModel = nullptr;
    Shape* headShape = nullptr;

    // Kept for the states.
    float stateTimer = 0.0f;
    float flickPower = 0.0f;
    float flickAngle = 0.0f;
    DynCollShape* wallShape = nullptr;
    std::int32_t pushFlag = 0;
    Budl* pushTarget = nullptr;
    Vector3f pushDir;
    Creature* absorbTarget = nullptr;
    std::int32_t growCount = 0;
    std::uint8_t pluckDemoPending = 0;
    std::uint8_t pluckAssist = 0;  // a pull-out was let go: wait by the captain while it plucks
    std::uint8_t planted = 0;
    CollPart* swallowPart = nullptr;
    Creature* emotionTarget = nullptr;
    Creature* sporeSource = nullptr;
    CreatureRef touched;  // the creature touched this frame
    // The update slices of the costly work: the AI step, the look search, the demo check.
    UpdateContext aiContext;
    UpdateContext lookContext;
    UpdateContext demoContext;
    // Enters the three slice managers of the day (leaving any slot held from a past life), or
    // leaves them.
    void enterUpdateSlices();
    void exitUpdateSlices();

    // Motions (two body animators) and the walk selection.
    BaniBudlAnimator lowerAnimator;
    BaniBudlAnimator upperAnimator;
    std::int32_t upperBefore = -1;
    float motionRate = 30.0f;
    float lastAnimRate = 30.0f;
    std::int32_t pendingMotion = -1;
    std::int32_t pendingFrames = 0;
    float prevFacing = 0.0f;
    float prevX = 0.0f;
    float prevZ = 0.0f;

    // Effects and sounds at the Budl: a particle kind of the effect manager at a point (only drawn,
    // so on its draw-only effects; the running generator or null), an entry of the day's effect
    // table at the Budl, a sound-table row played where the Budl stands.
    static zen::particleGenerator* playEffect(int id, const Vector3f& at);
    void playTableEffect(int entry);
    void playSoundAt(int row, int context);
    // An effect key of the Budl's work shows its effect: not while the Budl rests grid-culled, and
    // with the AI optimised (level 1 or more) only on the Budl's own update turn.
    bool effectVisible() const;
    // The fire goes out (water, a whistle, the end of the death motion): the flames stop, the Budl
    // is immune this time and smoke rises from its leaf (`puffs` times).
    void putOutFire(int puffs = 1);
    // The captain's whistle reaches this Budl while it drowns: it swims to the captain.
    void hearWhistleInWater();
    // Called out of its emotion: a celebration it was in is not carried over to its next one.
    void hearWhistleInEmotion();
    // The effects it owns, following its position.
    BurnEffect burnEffect{&velocity};
    RippleEffect rippleEffect;
    FreeLightEffect freeLightEffect;
    SlimeEffect slimeEffect{&velocity};

    // Drawing (the joints' positions the draw keeps).
    Vector3f topPos;
    Vector3f headTopPos;
    Vector3f leafPos;
    Vector3f lastStepPos;
    float cameraDistance = kNotMeasured;
    std::uint32_t drawCount = 0;  // body draws, for the tests and the debug page
};

// The Budl state ids (the table of the state machine).
struct BudlStateId {
    enum : std::int32_t {
        kNormal = 0,
        kGrow = 1,
        kBury = 2,
        kNukare = 3,
        kNukareWait = 4,
        kAutoNuki = 5,
        kDying = 6,
        kDead = 7,
        kSwallowed = 8,
        kFired = 9,
        kBubble = 10,
        kGoHang = 11,
        kHanged = 12,
        kWaterHanged = 13,
        kFlying = 14,
        kEmit = 15,
        kCliff = 16,
        kFall = 17,
        kWave = 18,
        kGrowup = 19,
        kPush = 20,
        kPushBudl = 21,
        kFlick = 22,
        kKinoko = 23,
        kDrown = 24,
        kFlown = 25,
        kLookAt = 26,
        kBullet = 27,
        kAbsorb = 28,
        kKinokoChange = 29,
        kFallTolm = 30,
        kEmotion = 31,
        kPressed = 33,
        kLimit = 35,
    };
};
// Budl modes: free, in formation, going into an Onion and the mode that follows it.
struct BudlMode {
    enum : std::int32_t {
        kFree = Budl::kFree,
        kFormation = Budl::kFormation,
        kAttack = 2,
        kPinned = 4,
        kPickItem = 5,
        kTransport = 9,
        kBridge = 16,
        kIntoOnion = 11,
        kAfterOnion = 12,
        kPutBomb = 18,
    };
};

// The motion numbers the Budl code starts (the shared motion table's).
struct BudlMotion {
    enum : int {
        kRun = 0,
        kFastRun = 1,
        kWalk = 2,
        kWait = 3,
        kCarry = 4,
        kDead = 7,
        kDead2 = 8,
        kDead3 = 9,
        kDamage = 10,
        kTurn = 11,
        kSlip = 13,
        kGrowup1 = 17,
        kBorn = 22,
        kJump = 21,
        kFall = 29,
        kLieDown = 30,
        kHit = 31,
        kGetUp = 32,
        kPush = 37,
        kRinbow = 40,
        kNotice = 45,
        kSplash = 56,
        kDrowning = 57,
        kSink = 58,
        kHangOn = 59,
        kTeeter = 60,
        kFallOff = 61,
        kSearch2 = 65,
        kBurn = 69,
        kSwallowed = 70,
        kAngry = 72,
        kGakkari = 73,
        kRotJump = 75,
        kJumpB1 = 81,
        kShakeOff = 84,
        kSearch = 85,
        kClimb = 62,  // HNOBORU
    };
};
