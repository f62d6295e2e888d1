#pragma once
// The items of a day (Onions, the ship, buildings, bombs, buried sprouts), the plants and the work
// objects, in the least form the game core needs until the items' own code lands: managers that
// birth records for the generators, hold and count them, keep the use lists the stage start fills
// and answer the objects' component of the state hash. Nothing moves the records yet.
#include <cstdint>

#include "game/audio/se_system.h"
#include "game/world/core/empty_object_mgr.h"
#include "game/world/items/simple_ai.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/system/ovi_cache.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

class AnimMgr;
class Budl;
class Navi;
struct EffShpInst;
class DynMaterialSet;
class RopeItem;
class Shape;
namespace zen {
class particleGenerator;
}  // namespace zen
namespace ambrel::det {
class StateHasher;
}  // namespace ambrel::det

// The settings the items read.
struct ItemRules {
    int (*breakableGates)() = nullptr;  // Budlets' attacks break bomb gates
};

// The model of an animated item kind: its shape, the animations of "objects/<kind>/<file>" and
// the one context that every joint follows (each item copies its own frame into it to draw).
struct ItemShapeObject {
    // Loads the model and its animation list; false (nothing kept) when the model is not there,
    // so a day without the kind's files still plays it without a model.
    bool init(const char* modelPath, const char* kindName, const char* fileName);

    Shape* shape = nullptr;
    AnimMgr* animMgr = nullptr;
    AnimContext context;
};

// An item: its object type is the kind it was born as; the fields are those its generator sets.
class ItemCreature : public Creature, public BaniAnimKeyListener {
public:
    static inline ItemRules rules;
    static bool rule(int (*accessor)()) { return accessor != nullptr && accessor() != 0; }

    static constexpr int kSproutState = 6;  // a buried sprout's simple-AI state
    static constexpr int kSearchEntries = 3;

    explicit ItemCreature(CreatureProp* props) : Creature(props) {}

    // Kinds run by a shared simple-AI graph (the sluice gates, the Onions) enter their first state.
    void startAI(int mode) override;
    // Places the item, animation speed 30, and its animator on its kind's first animation.
    void init(Vector3f& position) override;
    void update() override;
    // Culls the item against the view (the off-screen flag in the first draw pass) and draws its
    // kind's model posed by its own motion and frame.
    void refresh(Graphics& gfx) override;
    // The culling and drawing of refresh, visible up to `margin` behind the view's planes; false
    // when the kind has no model (or there is no camera) and nothing was posed. The model draws
    // with the item's own animated materials when given; `shown` gets this pass's visibility. The
    // model stands at `pose` when given, else at the item's scale, rotation and position.
    bool drawKindModel(Graphics& gfx, float margin, DynMaterialSet* materials = nullptr, bool* shown = nullptr,
                       const Matrix4f* pose = nullptr);
    void doKill() override;
    // A recycled record starts again from the fields of a fresh item.
    void clearItemFields();
    // A sprout casts no shadow while it is in AI state 3, 11, 12 or 14; other items as creatures do.
    bool needShadow() override;
    // A sprout the captain may pluck: its AI state is 6, 7 or 8.
    bool isPluckable() const;
    // The sound row a sprout's growth key plays for its index: the context's own row (204 + idx)
    // with a sound context, the world row (264 + idx) without a sound object, -1 for none.
    static int growSoundRow(int index, bool hasSoundObject, bool hasContext);
    // A buried sprout that an enemy startles or swallows becomes a Budl of its colour, stage and
    // owner at its place, and the sprout goes; with `roam` the Budl plucks itself and roams. It is
    // born for the captain given (a whistle's), else for the first one. Null (the sprout stays
    // buried) when no Budl can be born.
    static Budl* sproutToBudl(ItemCreature& sprout, bool roam, Navi* captain = nullptr);
    // The receiver of any creature first, then the items' own.
    bool acceptInteraction(Interaction& interaction) override;
    // A user event for the item's simple AI (0 and 1 are the kinds' own: a gate's stage lost and
    // hit, a bomb's go-off); the AI that reacts comes with each kind.
    virtual void sendUserEvent(int event);
    // The engine's landing and touching callbacks, as messages to the item's simple AI.
    void collisionCallback(CollEvent& event) override;
    void bounceCallback() override;
    // A motion of the item's simple AI. It plays on the kind's model when its animations have it,
    // and its keys reach the AI; otherwise the motion ends on the item's next frame (its
    // motion-finished key), unless the animation is stopped first.
    void startMotion(int index);
    // As startMotion, then the current frame is `frame` (kept also without animations).
    void startMotion(int index, float frame);
    // Lets the current motion run to its end; without animations it ends on the next frame.
    void finishMotion();
    // The motion's name: "NULL" before any, else index + 1 in decimal.
    const char* getMotionName();
    // The animator's keys: to the simple AI as animation keys, then the user keys' hooks.
    void onKeyEvent(const BaniKeyEvent& event) override;
    // Animation keys of event type 0 and 1 with their value; the kinds that react override them.
    virtual void onUserKey7(int /*value*/) {}
    virtual void onUserKey8(int value);
    // Binds the animator to the kind's model (the item manager's shape table); none without one.
    void bindShape(ItemShapeObject* shape);
    // The AI's frame: a running motion gives a key of that type (0 its end; 1 its action key 0,
    // after which it ends on the next frame), then the AI's step; nothing while the AI is stopped
    // (flag bit 0x800).
    void runAIFrame(std::uint32_t endKey = 0);
    void stopAnimation() { motionRunning = 0; }
    // Empties the item's three nearest creatures, kept in its own record: a reborn record makes
    // no new storage. Keys, doors and plants meet what touches them from their own side.
    void initSearchBuffer() { searchBuffer.init(searchEntries, kSearchEntries); }

    // The items' freeze word: negative while a captain event (captain down, all Budlets lost, the
    // ship or part menus) holds the other creatures still.
    static std::int16_t freeze;

    SearchEntry searchEntries[kSearchEntries];  // the search buffer's storage
    float maxHealth = 0.0f;
    std::int32_t colour = 0;       // Onions, gems and sprouts
    std::int32_t flowerStage = 0;  // a sprout's: 0 leaf, 1 bud, 2 flower
    std::int32_t aiState = 0;      // the simple AI's state
    Vector3f home;                 // a bomb's birth position
    std::int32_t ropeIndex = 0;
    Creature* link = nullptr;  // a rope's fulcrum or rope, a sprout's Onion
    std::int32_t intSetting = 0;
    float floatSetting = 0.0f;
    std::int16_t pair[2] = {};
    std::int16_t gridCell[2] = {};  // a bomb store's cell
    const char* texts[2] = {};      // a door's two texts
    std::int32_t stored[3] = {};    // an Onion's Budlets per flower stage
    std::uint8_t stageVisited = 0;  // an Onion: visited on this stage
    std::int32_t jetLevel = 0;      // the ship: its jets' level
    std::int32_t wayPoint = -1;     // an Onion's or the ship's way point; -1 none
    std::int32_t player = -1;       // an Onion's owner in two-captain play; -1 shared
    std::uint8_t spotActive = 0;    // an Onion's light beam is on
    std::uint8_t prepared = 0;      // the ship takes carried parts (`UfoItem::prepare`)
    std::int32_t aiVariable = 0;    // the simple AI's second variable (a bomb's chain flag)
    std::int32_t currStage = 0;     // a gate's broken stages and its stage count
    std::int32_t stageCount = 0;
    // An Onion's emission: on while Budlets are to come out, how many, the pause before the next
    // and the player who asked; its current motion.
    std::uint8_t emitting = 0;
    std::int32_t pendingEmit = 0;
    float emitTimer = 0.0f;
    std::int32_t emitPlayer = -1;
    std::int32_t motion = -1;
    SAIData sai;                     // the simple AI's per-item state
    std::int32_t aiCounter = 0;      // the simple AI's third variable (a gate's pending lowerings)
    std::uint8_t motionRunning = 0;  // a started motion has not ended yet
    float animSpeed = 0.0f;
    zen::particleGenerator* dust[2] = {};  // a gate's lowering dust
    std::uint8_t boarding = 0;             // the ship: a captain is boarding it
    // An Onion's legs: at the top of each a fulcrum, from which a rope hangs to its foot.
    ItemCreature* legFulcrums[3] = {};
    RopeItem* legRopes[3] = {};
    // An Onion's light beam (two generators), its flow out of its top opening, and the flag its
    // take-off's key 3 sets until its closing's key 4 clears it.
    zen::particleGenerator* beams[2] = {};
    zen::particleGenerator* flow = nullptr;
    std::uint8_t flowOn = 0;
    std::uint8_t lidKey = 0;
    SeContext onionSound;  // an Onion's own sound context, the creature's context once it starts
    // An Onion's light: the light-up of its colour material (progress 0 dark to 1 lit, at a rate
    // per 30 frames), the fades of its light-beam model (the goal shape effect, whose width fades
    // while its height stays) with the scale they fade from, and its colour material's own copy.
    float lightUpRate = 0.0f;
    float lightUpProgress = 1.0f;
    std::uint8_t lightingUp = 0;
    std::uint8_t lightFadeOut = 0;
    std::uint8_t lightFadeIn = 0;
    float lightFadeTimer = 0.0f;
    Vector3f savedLight{};
    EffShpInst* lightBeam = nullptr;
    DynMaterialSet colourMaterials;
    // The kind's model and the item's own playback of it.
    ItemShapeObject* shapeObject = nullptr;
    BaniItemAnimator animator;
    float currentFrame = 0.0f;
    std::uint8_t animated = 0;   // the current motion plays on the animator
    std::uint8_t refreshed = 0;  // set at init, cleared when the item draws
    char motionName[12] = {};
    Matrix4f viewMatrix{};  // the renderer keeps a pointer to the matrix it draws under
    // The world matrix as last built: an item mostly stands still, and both passes of a tick draw it.
    KeptSRT keptWorld;
};

class ItemMgr : public MonoObjectMgr {
public:
    static constexpr int kKindCount = 64;  // object types an item can have
    static constexpr int kCapacity = 192;  // the item records of a day
    static constexpr int kGoal = 16;       // "goal": the Onion of one colour
    static constexpr int kSprout = 15;     // "budlhead"
    static constexpr int kFulcrum = 17;
    static constexpr int kRockGen = 33;
    static constexpr int kGrassGen = 34;
    static constexpr float kFarAway = 12800.0f;

    ItemMgr();
    ~ItemMgr() override;

    Creature* createObject() override;
    // A new item of that object type (not initialised: the caller places and starts it), or null
    // when the type is outside the table or every record is in use.
    // A buried sprout is born only while the Budlets on the map and those the Onions are still to
    // let out stay below the Budlet limit.
    ItemCreature* birth(int objectType);
    // The Budlets the sprout limit counts: those on the map and the Onions' pending emissions.
    static int budletsForSproutLimit();
    // Set around the birth of the sprout a Budl turns into: that Budl is still counted, so the
    // sprout may bring the number to the limit.
    static inline bool budlTurnsIntoSprout = false;
    // The pooled items, then the bombs waiting to be born again; while the world is frozen only
    // the fixed items (Onions, ship, gates, poles, generators) run.
    void update() override;
    bool updatesNow(const Creature& object) const override;
    // The kinds that stay where the stage puts them and run also while the world is frozen.
    static bool isFixedKind(int objectType);
    // Onions and the ship can never be killed (a fatal stop); other items leave the pool.
    void kill(Creature* object) override;
    // The sunset clears the stage of items but the sprouts, Onions, fulcrums and ropes, and the
    // ship, whose death would be fatal.
    void killForSunset();

    // The item kind of that object type is loaded at the stage start.
    void addUseList(int objectType);
    // The day's models of the animated kinds in use (the shape table), after the stage's use
    // list is known.
    void initialise();
    // The model of an object type's kind, or null when it has none this day.
    ItemShapeObject* shapeOf(int objectType) const;
    // Motion n plays animation n, for every animated item.
    static const BaniMotionTable& motionTable();
    // The Onion of that colour (0 blue, 1 red, 2 yellow), or null.
    ItemCreature* findGoalItem(int colour);
    // The Onion of that colour that serves the player: in two-captain play the player's own (or a
    // shared one), else (or for no player, -1) the Onion of that colour.
    ItemCreature* findGoalItemForPlayer(int colour, int player);
    // The ship, or null.
    ItemCreature* getUfo();
    // The first ship owned by the player (a versus rocket); null when there is none.
    ItemCreature* findUfoForPlayer(int player);
    ItemCreature* findUfoItem() { return getUfo(); }
    // The ship that serves the player: in two-captain play the first of the player's own (or a
    // shared one), else the ship.
    ItemCreature* findUfoItemForPlayer(int player);
    // The live item of that object type with the smallest distance (kFarAway rejects the item);
    // null when none is nearer than kFarAway.
    template <typename Distance>
    ItemCreature* nearestOfKind(int objectType, Distance distance);
    // A new item of an object type (the day's rules make bombs and falling water this way).
    Creature* birthItem(int objectType) { return birth(objectType); }

    // Where a dead bomb is born again: its birth position.
    static Vector3f bombHome(Creature& bomb);

    // Items, pellets and bosses share one running hash: the items and the Onions' counts, then the
    // pellets (the bosses are hashed by their own manager after these).
    static void hashItemsAndPellets(ambrel::det::StateHasher& hasher);
    // The objects' component of the state hash without bosses; 0 without a captain manager.
    static std::uint64_t stateHash();

    // The ship's model "objects/ufo/ufo0705.mod", loaded the first time it is asked for; null when
    // the day has none.
    Shape* shipModel();
    // The models of the kinds without animations: the pole and its base ("objects/rope/bou.mod",
    // "objects/rope/bobase.mod"), the three pebbles ("objects/weeds/stone1.mod" .. "stone3.mod")
    // and the grass tuft ("objects/weeds/weed1.mod"); each loaded the first time it is asked for,
    // null when the day has none.
    enum StaticModel { kPoleModel = 0, kPoleBaseModel, kStone1, kStone2, kStone3, kWeed1, kStaticModels };
    Shape* staticModel(StaticModel which);

    CreatureProp itemProps;
    std::uint8_t useList[kKindCount] = {};
    // The animated kinds' models: water, fall water, bomb, budlhead, goal, soft and hard gate.
    enum ShapeSlot : int {
        kWaterShape,
        kFallWaterShape,
        kBombShape,
        kBudlHeadShape,
        kGoalShape,
        kSoftGateShape,
        kHardGateShape,
        kShapeSlots = 11
    };
    ItemShapeObject* shapeTable[kShapeSlots] = {};
    Shape* shipShape = nullptr;
    std::uint8_t shipShapeTried = 0;
    Shape* staticShapes[kStaticModels] = {};
    std::uint8_t staticShapesTried[kStaticModels] = {};
};

// One item class and one manager serve every role the item design names: the animated creature
// that turns collisions into AI messages, the plain marker items, the node items, the sprout pool
// and each kind's parameter record.
using AICreature = ItemCreature;
using ItemObject = ItemCreature;
using MeltingPotMgr = ItemMgr;
using BudlHeadMgr = ItemMgr;
using MizuItemProp = CreatureProp;
using SeedProp = CreatureProp;
using KeyProp = CreatureProp;
using DoorProp = CreatureProp;
using BombItemProp = CreatureProp;
using BudlHeadItemProp = CreatureProp;
using GoalItemProp = CreatureProp;
using RopeProp = CreatureProp;
using BuildingItemProp = CreatureProp;
using KusaItemProp = CreatureProp;
using UfoItemProp = CreatureProp;

// A plant: its kind names its model set. It sways (its held motion plays once) when a creature
// brushes past it quickly, through the plants' shared state graph.
class Plant : public ItemCreature {
public:
    static constexpr int kWaterWeed = 7;  // "mizukusa": always swaying, never touched
    static constexpr int kHae = 11;       // keeps updating with nobody near, as the water weed
    static constexpr int kCollParts = 16;
    static constexpr float kNoMotionValue = -123.4f;  // what the motion and speed queries answer

    explicit Plant(CreatureProp* props);

    // Stands on the ground and waits (state 0).
    void startAI(int mode) override;
    // Nothing while culled; a plant with nobody near it (but the two restless kinds) rests.
    void update() override;
    // Draws its kind's model; a plant that leaves the view after its first frame goes back to
    // rest and is culled until it is drawn again.
    void refresh(Graphics& gfx) override;
    void doKill() override;
    // The kind's model, or null when the day did not load it.
    Shape* kindShape() const;
    // Binds the animator to the kind's animations and context; without them the plant's motions
    // end on its next frame, so a touched plant never stays shaking.
    void bindAnimator();
    bool hasAnimation() const { return animator.current != nullptr; }
    // Plays the motion table's animation for the motion from its start.
    void startMotion(int index);
    // Advances the motion by the animation speed, sending its keys to the plant's AI.
    void animate();
    void onKeyEvent(const BaniKeyEvent& event) override;
    const char* getMotionName() const { return "noname"; }
    float getMotionSpeed() const { return kNoMotionValue; }
    float getAnimationSpeed() const { return kNoMotionValue; }
    void setAnimationSpeed(float speed) { animSpeed = speed; }
    void stopAnimationSpeed() { animSpeed = 0.0f; }

    std::int32_t kind = -1;
    std::uint8_t culled = 0;
    std::uint8_t firstFrame = 1;  // drawn at least once before it may be culled
    Matrix4f viewMatrix{};        // the renderer keeps a pointer to the matrix it draws under
    BaniPlantAnimator animator;
};

// A kind the day's plant generators announced.
struct PlantUseNode : CoreNode {
    PlantUseNode() : CoreNode("usageNode") {}
    std::int32_t kind = -1;
};

class PlantMgr : public CreatureNodeMgr {
public:
    static constexpr int kKindCount = 12;
    static constexpr int kMotionCount = 7;  // motion n plays animation n
    static constexpr int kDisplayCacheBlocks = 1000;

    PlantMgr();
    ~PlantMgr() override;

    // A new plant appended to the creature list.
    Plant* birth(int kind);
    void remove(Creature& plant);
    // The use node of the kind, appended to the use list when there is none; null for a kind
    // outside the kind table.
    PlantUseNode* addUseList(int kind);
    // Whether any plant of the manager uses the kind.
    bool usesKind(int kind) const;
    static const BaniMotionTable& motionTable();

    CreatureProp plantProps;
    CoreNode useList{"useList"};
    // The model of each kind the day uses (loaded by the stage start), null for the others, with
    // its animations and the context its joints follow from joint 0 down.
    Shape* kindShapes[kKindCount] = {};
    AnimMgr* kindAnims[kKindCount] = {};
    AnimContext kindContexts[kKindCount];
    // The animation blocks of every plant model.
    OviCache displayCache;
};

// A bridge, slope or moving stone.
class WorkObject : public Creature {
public:
    static constexpr std::int32_t kMovingStone = 1;

    explicit WorkObject(CreatureProp* props) : Creature(props) { objType = kObjectType; }

    void update() override {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override;
    // The release step of a kill: a work object stays with its manager and only lets go of its
    // work gauge (the rock's; a bridge has none).
    virtual void releaseFromMgr() {}
    // Run on every work object when the game core finishes setting up a day.
    virtual void finalSetup() {}
    virtual bool isBridge() { return false; }
    virtual bool isHinderRock() { return false; }
    // An object without a test of its own has nothing left to do.
    virtual bool isCompleted() { return true; }
    // Whether the object is up for work at all (a bridge with stages to build).
    virtual bool isReady() { return false; }
    // Whether a worker standing at the point can work on the object there.
    virtual bool isWorkable(const Vector3f& /*point*/) { return true; }
    // The receiver of any creature first, then the items' own.
    bool acceptInteraction(Interaction& interaction) override;

    static constexpr std::int32_t kObjectType = 38;  // "workobject"

    std::int32_t kind = 0;
    std::int32_t shapeIndex = 0;
    float maxHealth = 0.0f;
    Vector3f target;  // a moving stone's destination
    std::int32_t moveSetting = 0;
    float moveSpeed = 0.0f;
};

class WorkObjectMgr : public CreatureNodeMgr {
public:
    static constexpr int kShapeCount = 5;
    static constexpr int kKindCount = 2;  // "bridge test", "move stone"

    WorkObjectMgr() { name = "workObjectMgr"; }
    ~WorkObjectMgr() override;

    // A new bridge (kind 0) or rock (kind 1) on the shape's model; a kind or shape outside the
    // tables stops the game.
    WorkObject* birth(int kind, int shapeIndex);
    void remove(Creature& object);
    // Marks the shape as needed; an index above 4 stops the game.
    void addUseList(int shapeIndex);
    // Every work object's own final set-up of the day.
    void finalSetup();

    CreatureProp workProps;
    std::uint8_t useList[kShapeCount] = {};
    // The models the stage start loaded for the needed shapes; null for the others.
    Shape* shapes[kShapeCount] = {};
};

// The Onions' manager; none is made yet.
class GoalItemMgr : public EmptyObjectMgr {
public:
    GoalItemMgr() : EmptyObjectMgr("goalItemMgr") {}
};

// The spawn watches' tests as the least forms answer them: a sluice gate (object types 22-25) is
// destroyed once its damage has reached its strength (every stage broken) or its health, when it
// has any, is gone; a work
// object is finished when it is completed (every bridge stage built, the rock at its goal); an
// item's state word is its simple AI's state. Anything else answers false (or -1).
bool buildingDestroyed(Creature& object);
bool workObjectFinished(Creature& object);
std::int32_t itemStateWord(Creature& object);

// The day's managers; null while none exists.
extern ItemMgr* itemMgr;
extern PlantMgr* plantMgr;
extern WorkObjectMgr* workObjectMgr;
extern GoalItemMgr* goalItemMgr;

template <typename Distance>
ItemCreature* ItemMgr::nearestOfKind(int objectType, Distance distance) {
    ItemCreature* nearest = nullptr;
    float best = kFarAway;
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* item = static_cast<ItemCreature*>(getObject(i));
        if (item == nullptr || item->objType != objectType) continue;
        const float d = distance(*item);
        if (d < best) {
            best = d;
            nearest = item;
        }
    }
    return nearest;
}
