/*
 * Keeps a stage's items, plants and work objects: it makes them, steps their motions and AI, draws
 * them and takes them back when they die. A new item is a pooled record that birth rebuilds as the
 * class of its kind, clears and gives the model shared by that kind. In each step an item's motion
 * advances first, its keys reach the AI as messages, and then the AI's state runs; items without a
 * playable motion get a made-up end instead. Use lists have to be filled before
 * ItemMgr::initialise, which builds gate and Onion models just for kinds in use. The finders, the
 * state hash and the optional models loaded on first request all work on this same pool and its
 * manager.
 */
#include "game/world/items/item_mgr.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "game/port/coop_state.h"
#include "game/port/run_mode.h"
#include "game/port/state_hash.h"
#include "game/port/two_pass_tick.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/world_hash.h"
#include "game/world/generator.h"
#include "game/world/items/bomb_item.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/fish_item.h"
#include "game/world/items/goal_ai.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/key_door.h"
#include "game/world/items/pole.h"
#include "game/world/items/sluice_ai.h"
#include "game/world/items/sluice_gate.h"
#include "game/world/items/sunset_markers.h"
#include "game/world/items/ufo_item.h"
#include "game/world/items/water_item.h"
#include "game/world/items/weeds.h"
#include "game/world/items/work_object.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"WorkObjectMgr"};
const ambrel::ModuleLog kItemLog{"itemMgr"};

constexpr int kOnionColours = 3;
constexpr float kMotionSpeed = 30.0f;  // frames per second of an item's motions
constexpr int kPathBytes = 256;

// A creature of the list managers, made on the current game heap.
template <typename T>
T* newListCreature(CreatureNodeMgr& manager, CreatureProp* props) {
    // Each list creature gets a block of its own from the game heap, unlike the reused records of
    // ItemMgr::birth. It is entered in the manager's list before the caller sees it, so a later
    // removal has to go through that manager.
    auto* creature = new (gsys->alloc(sizeof(T))) T(props);
    manager.addCreature(creature);
    return creature;
}

}  // namespace

// These pointers may be null, and the code below tests them before use. The destructors of the
// item, plant and work object managers reset their own pointer.
ItemMgr* itemMgr = nullptr;
PlantMgr* plantMgr = nullptr;
WorkObjectMgr* workObjectMgr = nullptr;
GoalItemMgr* goalItemMgr = nullptr;
// Below zero the world is frozen: ItemMgr::updatesNow then lets just the fixed kinds step, and
// bomb respawning waits. Zero and above is normal running.
std::int16_t ItemCreature::freeze = 0;

// An Onion's own step comes before the shared AI frame, so the AI sees this frame's values.
void ItemCreature::update() {
    if (objType == ItemMgr::kGoal) GoalItem::update(*this);
    runAIFrame();
}

// Steps the motion, then the AI. `endKey` matters just for an item without a playing model: zero
// reports the motion's end, any other value reports that key first and leaves the end for a later
// frame.
void ItemCreature::runAIFrame(std::uint32_t endKey) {
    constexpr std::uint32_t kAIStopped = 0x800;
    // A motion on the model walks its keys first; they reach the AI as its messages.
    if (animated != 0 && animator.current != nullptr) {
        animator.update(animSpeed);
        currentFrame = animator.counter;
    }
    // The stop flag is tested after the animator has moved, so a stopped item still plays its
    // model's motion while its AI state and the made-up motion end wait.
    if (sai.ai == nullptr || (flags & kAIStopped) != 0) return;
    // With no model to time it, a motion lasts until the next AI frame. The running mark is
    // cleared before the message goes out, because the AI may answer by starting another motion,
    // and clearing afterwards would lose that one's end.
    if (animated == 0 && motionRunning != 0) {
        // An action key comes before the motion's end, which follows on the next frame.
        if (endKey == 0) motionRunning = 0;
        SAIMsg finished;
        finished.type = SAIMsg::kAnimKey;
        finished.keyType = endKey;
        sendAIMessage(*this, finished);
    }
    sai.ai->exec(*this);
}

// Clears the old AI data first, so whatever the gate or Onion start sets up survives. Other kinds
// leave here with the default data, and runAIFrame returns early when there is no AI.
void ItemCreature::startAI(int /*mode*/) {
    aiState = 0;
    sai = SAIData{};
    if (objType >= sluice::kFirstGate && objType <= sluice::kLastGate) SluiceAI::start(*this);
    if (objType == ItemMgr::kGoal) GoalItem::startAI(*this);
}

void ItemCreature::sendUserEvent(int event) {
    SAIMsg user;
    user.type = SAIMsg::kUser;
    user.user = event;
    sendAIMessage(*this, user);
}

void ItemCreature::collisionCallback(CollEvent& event) {
    SAIMsg touched;
    touched.type = SAIMsg::kCollide;
    touched.other = event.other;
    sendAIMessage(*this, touched);
}

// The reported normal is straight up whatever the ground's slope.
void ItemCreature::bounceCallback() {
    SAIMsg landed;
    landed.type = SAIMsg::kBounce;
    landed.normal = Vector3f{0.0f, 1.0f, 0.0f};
    sendAIMessage(*this, landed);
}

// Marks the motion as running even if the model lacks it: `animated` then stays 0 and runAIFrame
// supplies the end, so an AI state waiting for that end isn't stuck on a missing animation.
void ItemCreature::startMotion(int index) {
    motion = index;
    motionRunning = 1;
    animated = animator.current != nullptr && animator.hasMotion(index) ? 1 : 0;
    if (animated == 0) return;
    BaniMotionInfo info{index};
    // The item listens to its own motion; this is what brings the animator's keys to onKeyEvent.
    info.listener = this;
    animator.startMotion(info);
    currentFrame = animator.counter;
}

// The frame is set after the start, which would otherwise overwrite it with the animator's
// counter. startMotion(3, 12.0f) leaves currentFrame at 12 with or without a model; the animator's
// counter follows just when the model has motion 3.
void ItemCreature::startMotion(int index, float frame) {
    startMotion(index);
    currentFrame = frame;
    if (animated != 0) animator.counter = frame;
}

// Without a playing model this raises the running mark, even if no motion was under way, so the
// next runAIFrame sends the end. With one, the animator is asked to finish and its keys arrive
// through onKeyEvent.
void ItemCreature::finishMotion() {
    if (animated == 0) {
        motionRunning = 1;
        return;
    }
    BaniMotionInfo info{motion};
    info.listener = this;
    animator.finishMotion(info);
}

// Names count from one: motion 0 gives "1". The text lives in the item's own buffer, so the next
// call on the same item overwrites it.
const char* ItemCreature::getMotionName() {
    if (motion < 0) return "NULL";
    std::snprintf(motionName, sizeof motionName, "%d", motion + 1);
    return motionName;
}

void ItemCreature::onKeyEvent(const BaniKeyEvent& event) {
    // Cleared before the AI hears of the end, so that a motion started in answer to the message
    // keeps its running mark.
    if (event.type == BaniKeyEvent::kFinished) motionRunning = 0;
    SAIMsg key;
    key.type = SAIMsg::kAnimKey;
    key.keyType = static_cast<std::uint32_t>(event.type);
    key.keyValue = event.value;
    sendAIMessage(*this, key);
    // The two event keys reach their hooks after the AI message, so a hook sees the item as the AI
    // left it.
    if (event.type == BaniKeyEvent::kEventKey0) onUserKey7(event.value);
    if (event.type == BaniKeyEvent::kEventKey1) onUserKey8(event.value);
}

void ItemCreature::onUserKey8(int value) {
    if (objType == ItemMgr::kGoal) GoalItem::animationKey(*this, value);
}

// A shape object whose model failed to load counts as none. From here on a non-null shapeObject
// has a shape, which drawKindModel relies on. The animator is set up anew, so a motion under way
// is dropped.
void ItemCreature::bindShape(ItemShapeObject* shape) {
    shapeObject = shape != nullptr && shape->shape != nullptr ? shape : nullptr;
    AnimMgr* anims = shapeObject != nullptr ? shapeObject->animMgr : nullptr;
    animator.init(anims != nullptr ? &shapeObject->context : nullptr, anims, &ItemMgr::motionTable());
    animator.listener = nullptr;
    animated = 0;
    currentFrame = 0.0f;
}

// birth leaves animSpeed at 0, so an item needs this call before its model's motions run at normal
// speed. Binding the same shape again resets the animator.
void ItemCreature::init(Vector3f& at) {
    Creature::init(at);
    animSpeed = kMotionSpeed;
    bindShape(shapeObject);
    refreshed = 1;
}

void ItemCreature::refresh(Graphics& gfx) {
    if (objType == ItemMgr::kGoal) {
        GoalItem::refresh(*this, gfx);
        return;
    }
    drawKindModel(gfx, getBoundingSphereRadius());
}

// True means the model was posed, not that it was drawn: an item out of view is posed and still
// answers true, and `shown` tells the two apart. With no model or camera the answer is false, but
// `shown` and the off-screen flag have been dealt with by then.
bool ItemCreature::drawKindModel(Graphics& gfx, float margin, DynMaterialSet* materials, bool* shown,
                                 const Matrix4f* pose) {
    // Visible unless more than `margin` behind a plane of the view; a deterministic tick's
    // simulation pass counts it visible, its presentation pass tests again and only draws.
    const bool presentation = !ambrel::det::isNotSecondPass();
    // Stays true when there is no camera, and in a deterministic tick's simulation pass, so that
    // pass doesn't depend on where the view points.
    bool visible = true;
    if (gfx.currentCamera != nullptr && (!ambrel::det::isDeterministic() || presentation))
        visible = gfx.currentCamera->isVisible(position, margin);
    // Just the first draw pass writes the flag; later passes leave it as that pass set it.
    if (ambrel::det::isFirstDrawPass()) {
        if (visible) {
            flags &= ~kOffScreen;
        } else {
            flags |= kOffScreen;
        }
    }
    if (shown != nullptr) *shown = visible;
    if (shapeObject == nullptr || gfx.currentCamera == nullptr) return false;
    refreshed = 0;
    if (pose != nullptr) {
        worldMatrix = *pose;
    } else {
        worldMatrix = keptWorld.of(scale, rotation, position);
    }
    gfx.calcModelView(worldMatrix, viewMatrix);
    // The kind's one context takes this item's motion and frame before the joints are posed.
    if (animator.current != nullptr) animator.updateContext();
    gfx.useMatrix(viewMatrix, 0);
    // Posing has to come right before the draw, as the next item of the kind poses the same shape
    // again. It runs for items out of view too; just the draw below is skipped.
    shapeObject->shape->updateAnim(gfx, viewMatrix, this);
    gfx.useIdentityMatrix();
    if (visible) shapeObject->shape->draw(gfx, *gfx.currentCamera, materials);
    return true;
}

// Dust is ended while the record still belongs to this item, because its next life nulls the dust
// pointers in clearItemFields. For an Onion or the ship the manager then refuses the kill.
void ItemCreature::doKill() {
    SluiceAI::finishDust(*this);
    if (itemMgr != nullptr) itemMgr->kill(this);
}

bool buildingDestroyed(Creature& object) {
    constexpr int kFirstGate = 22, kLastGate = 25;  // "sluice soft" .. "sluice bombhard"
    const auto* item = dynamic_cast<const ItemCreature*>(&object);
    if (item == nullptr || item->objType < kFirstGate || item->objType > kLastGate) return false;
    // Its damage (the stages broken) has reached its strength; a gate given no health breaks so.
    if (sluice::isBroken(sluice::Stages{item->stageCount, item->currStage})) return true;
    // The strength test keeps a gate with maxHealth 0 from counting as destroyed merely because
    // its health is 0 too; such a gate falls by its stages alone.
    return item->maxHealth > 0.0f && item->health <= 0.0f;
}

bool workObjectFinished(Creature& object) {
    auto* work = object.objType == WorkObject::kObjectType ? dynamic_cast<WorkObject*>(&object) : nullptr;
    return work != nullptr && work->isCompleted();
}

// The door test has to come first, since a door is also an ItemCreature and would otherwise answer
// with aiState. A creature that is no item answers -1.
std::int32_t itemStateWord(Creature& object) {
    // A door or gate keeps its state of its own: 1 gone, 3 sinking.
    if (const auto* door = dynamic_cast<const DoorItem*>(&object)) return door->state;
    const auto* item = dynamic_cast<const ItemCreature*>(&object);
    return item != nullptr ? item->aiState : -1;
}

// Gives a record its starting values for a new life. It touches neither objType nor shapeObject,
// so birth sets those afterwards.
void ItemCreature::clearItemFields() {
    maxHealth = floatSetting = 0.0f;
    colour = flowerStage = aiState = ropeIndex = intSetting = 0;
    home = Vector3f{};
    link = nullptr;
    pair[0] = pair[1] = gridCell[0] = gridCell[1] = 0;
    texts[0] = texts[1] = nullptr;
    stored[0] = stored[1] = stored[2] = 0;
    stageVisited = 0;
    aiVariable = currStage = stageCount = 0;
    emitting = 0;
    pendingEmit = 0;
    emitTimer = 0.0f;
    // -1 means no motion chosen yet, which getMotionName shows as "NULL"; 0 would already be the
    // first motion.
    emitPlayer = motion = -1;
    jetLevel = 0;
    wayPoint = -1;
    // -1 means no owner: findGoalItemForPlayer and findUfoItemForPlayer accept such an item for
    // either captain.
    player = -1;
    spotActive = 0;
    prepared = 0;
    sai = SAIData{};
    aiCounter = 0;
    motionRunning = 0;
    animSpeed = 0.0f;
    dust[0] = dust[1] = nullptr;
    currentFrame = 0.0f;
    animated = refreshed = 0;
    for (int leg = 0; leg < 3; ++leg) {
        legFulcrums[leg] = nullptr;
        legRopes[leg] = nullptr;
    }
    beams[0] = beams[1] = flow = nullptr;
    flowOn = lidKey = 0;
    lightUpRate = lightFadeTimer = 0.0f;
    // Starts at 1 while the other light values start at 0.
    lightUpProgress = 1.0f;
    lightingUp = lightFadeOut = lightFadeIn = 0;
    savedLight = Vector3f{};
    lightBeam = nullptr;
}

ItemMgr::ItemMgr() {
    name = "itemMgr";
    budlTurnsIntoSprout = false;
    create(kCapacity);
    // The kinds every stage has (Onions, ship, sprouts, bombs, water, ropes, seeds, keys, doors,
    // gates and bomb stores) are in use from the start.
    for (int kind : {16, 30, 15, 14, 1, 6, 18, 17, 2, 3, 4, 5, 13}) addUseList(kind);
}

// The pointer is cleared just while it still names this manager, so a successor that has already
// taken its place isn't dropped.
ItemMgr::~ItemMgr() {
    if (itemMgr == this) itemMgr = nullptr;
}

namespace {

constexpr std::size_t kRecordBytes =
    std::max({sizeof(ItemCreature), sizeof(GoalItem), sizeof(BudlHeadItem), sizeof(SeedItem), sizeof(RopeItem),
              sizeof(Fulcrum), sizeof(KeyItem), sizeof(DoorItem), sizeof(KusaItem), sizeof(BoBaseItem), sizeof(RockGen),
              sizeof(GrassGen), sizeof(BombGenItem), sizeof(BombItem), sizeof(UfoItem), sizeof(MizuItem),
              sizeof(BuildingItem), sizeof(NaviDemoSunsetStart), sizeof(NaviDemoSunsetGoal)});

// The record takes the class of its kind; its reference count and generation carry over, so that
// references taken in its earlier life stay stale.
template <typename T>
ItemCreature* remake(ItemCreature* record, CreatureProp* props) {
    // Both are copied out before the destructor runs, since the old object may not be read once
    // its life has ended, and written back over what the new constructor set.
    const std::int32_t refs = record->refCount;
    const std::uint32_t generation = record->generation;
    record->~ItemCreature();
    auto* item = new (static_cast<void*>(record)) T(props);
    item->refCount = refs;
    item->generation = generation;
    return item;
}

}  // namespace

// A pooled record starts as a plain item, but its block has kRecordBytes of room, so remake can
// later build a larger class in the same place.
Creature* ItemMgr::createObject() { return new (gsys->alloc(kRecordBytes)) ItemCreature(&itemProps); }

// Answers null for a kind out of range, for a sprout over the limit and for a pool with no free
// record, so callers have to test the result. The item comes back cleared and with its model
// bound, but neither init nor startAI has been called here.
ItemCreature* ItemMgr::birth(int objectType) {
    if (objectType < 0 || objectType >= kKindCount) {
        kItemLog.print("<PolyObjectMgr::birth> id %d is invalid\n", objectType);
        return nullptr;
    }
    if (objectType == kSprout) {
        const int inPlay = budletsForSproutLimit();
        const int limit = gamecore::budlLimit();
        // With a limit of 100 and 100 in play, an ordinary sprout is refused. With
        // budlTurnsIntoSprout set it is still born, and refusal starts at 101.
        if (budlTurnsIntoSprout ? inPlay > limit : inPlay >= limit) return nullptr;
    }
    // The cast holds because createObject and remake put nothing but ItemCreature or classes
    // derived from it into the pool.
    auto* item = static_cast<ItemCreature*>(MonoObjectMgr::birth());
    if (item == nullptr) {
        kItemLog.print("<PolyObjectMgr> failed to give birth new object\n");
        return nullptr;
    }
    switch (objectType) {
        case BudlHeadItem::kObjectType:
            item = remake<BudlHeadItem>(item, &itemProps);
            break;
        case SeedItem::kObjectType:
            item = remake<SeedItem>(item, &itemProps);
            break;
        case RopeItem::kObjectType:
            item = remake<RopeItem>(item, &itemProps);
            break;
        case Fulcrum::kObjectType:
            item = remake<Fulcrum>(item, &itemProps);
            break;
        case kGoal:
            item = remake<GoalItem>(item, &itemProps);
            break;
        case KeyItem::kObjectType:
            item = remake<KeyItem>(item, &itemProps);
            break;
        case DoorItem::kDoorType:
        case DoorItem::kGateType:
            item = remake<DoorItem>(item, &itemProps);
            break;
        case KusaItem::kObjectType:
            item = remake<KusaItem>(item, &itemProps);
            break;
        case BoBaseItem::kObjectType:
            item = remake<BoBaseItem>(item, &itemProps);
            break;
        case RockGen::kObjectType:
            item = remake<RockGen>(item, &itemProps);
            break;
        case GrassGen::kObjectType:
            item = remake<GrassGen>(item, &itemProps);
            break;
        case BombGenItem::kObjectType:
            item = remake<BombGenItem>(item, &itemProps);
            break;
        case ObjectKind::Bomb:
            item = remake<BombItem>(item, &itemProps);
            break;
        case UfoItem::kObjectType:
            item = remake<UfoItem>(item, &itemProps);
            break;
        case MizuItem::kPuddleType:
        case MizuItem::kFallWaterType:
            item = remake<MizuItem>(item, &itemProps);
            break;
        case FishGenerator::kObjectType:
            item = remake<FishGenerator>(item, &itemProps);
            break;
        case NaviDemoSunsetStart::kObjectType:
            item = remake<NaviDemoSunsetStart>(item, &itemProps);
            break;
        case NaviDemoSunsetGoal::kObjectType:
            item = remake<NaviDemoSunsetGoal>(item, &itemProps);
            break;
        case sluice::kFirstGate:
        case sluice::kFirstGate + 1:
        case sluice::kFirstGate + 2:
        case sluice::kLastGate:
            item = remake<BuildingItem>(item, &itemProps);
            break;
        default:
            // Kinds without a class of their own are rebuilt as well; otherwise a record that was
            // a bomb in its last life would keep the bomb's behaviour.
            item = remake<ItemCreature>(item, &itemProps);
            break;
    }
    // The order counts: clearing comes after the rebuild, and the kind and model come after
    // clearing. A null model is fine, as bindShape accepts it and motions then end through
    // runAIFrame.
    item->clearItemFields();
    item->objType = objectType;
    item->bindShape(shapeOf(objectType));
    return item;
}

// Adds the sprouts the Onions still have to emit to the map's total, so the limit already counts
// them. With 90 on the map and two Onions of one colour waiting to emit 6 and 4, two-captain play
// gives 100; otherwise just the first Onion counts, giving 96.
int ItemMgr::budletsForSproutLimit() {
    int count = GameStat::map.total();
    if (itemMgr == nullptr) return count;
    // In two-captain play every Onion lets out its own; otherwise the first of each colour.
    const bool everyOnion = ambrel::coop::isTwoCaptainMode();
    bool seen[GameStat::kColours] = {};
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        const auto* item = static_cast<const ItemCreature*>(itemMgr->getObject(i));
        if (item == nullptr || item->objType != kGoal) continue;
        if (!everyOnion) {
            // The range test has to precede the lookup, since the colour is used as an index into
            // `seen`.
            if (item->colour < 0 || item->colour >= GameStat::kColours || seen[item->colour]) continue;
            seen[item->colour] = true;
        }
        count += item->pendingEmit;
    }
    return count;
}

// The table is static because the address of this one copy goes to each item's animator in
// bindShape and has to outlive them all.
const BaniMotionTable& ItemMgr::motionTable() {
    // Motion n plays animation n.
    static constexpr int kMotions = 15;
    static const int kRows[kMotions][1] = {{0}, {1}, {2},  {3},  {4},  {5},  {6}, {7},
                                           {8}, {9}, {10}, {11}, {12}, {13}, {14}};
    static const int* const kTable[kMotions] = {kRows[0],  kRows[1],  kRows[2],  kRows[3],  kRows[4],
                                                kRows[5],  kRows[6],  kRows[7],  kRows[8],  kRows[9],
                                                kRows[10], kRows[11], kRows[12], kRows[13], kRows[14]};
    static const BaniMotionTable table{kMotions, kTable};
    return table;
}

// False means no model at all. True can still leave animMgr null when the motion list is absent or
// its path too long; the model then shows without motions.
bool ItemShapeObject::init(const char* modelPath, const char* kindName, const char* fileName) {
    // The shape loader stops on a missing file; a kind without its model plays without one.
    Stream* probe = gsys->openFile(modelPath, true, true);
    if (probe == nullptr) return false;
    probe->close();
    shape = gsys->loadShape(modelPath, true);
    if (shape == nullptr) return false;
    char list[kPathBytes];
    const int length = std::snprintf(list, sizeof list, "objects/%s/%s", kindName, fileName);
    // snprintf returns the length the whole path would need, so a result of 256 or more means it
    // was cut short, and the list is treated as absent instead of opening a wrong name.
    Stream* listProbe = length > 0 && length < kPathBytes ? gsys->openFile(list, true, true) : nullptr;
    if (listProbe == nullptr) return true;
    listProbe->close();
    animMgr = ambrel::heapObject<AnimMgr>(shape, list, nullptr);
    // Every joint follows the one context.
    shape->overrideJointAnim(0, &context);
    return true;
}

// A slot that initialise left empty answers null just like a kind without a model, and bindShape
// treats both alike.
ItemShapeObject* ItemMgr::shapeOf(int objectType) const {
    switch (objectType) {
        case MizuItem::kPuddleType:
            return shapeTable[kWaterShape];
        case MizuItem::kFallWaterType:
            return shapeTable[kFallWaterShape];
        case ObjectKind::Bomb:
            return shapeTable[kBombShape];
        case kSprout:
            return shapeTable[kBudlHeadShape];
        case kGoal:
            return shapeTable[kGoalShape];
        // The hard gate plays the soft gate's set and the hard bomb gate the bomb gate's, each
        // with a frame of its own.
        case sluice::kFirstGate:
        case sluice::kFirstGate + 1:
            return shapeTable[kSoftGateShape];
        case sluice::kFirstGate + 2:
        case sluice::kLastGate:
            return shapeTable[kHardGateShape];
        default:
            return nullptr;
    }
}

// Has to run after the stage's addUseList calls and before items are born: an item born while its
// slot is empty stays without a model, because init binds the pointer it already holds and doesn't
// ask shapeOf again.
void ItemMgr::initialise() {
    // The record sizes of the item classes; kinds that keep no fields of their own are items.
    const struct {
        const char* name;
        std::size_t size;
    } kSizes[] = {{"NaviDemoSunsetStart", sizeof(NaviDemoSunsetStart)},
                  {"NaviDemoSunsetGoal", sizeof(NaviDemoSunsetGoal)},
                  {"BudlHeadItem", sizeof(BudlHeadItem)},
                  {"BombItem", sizeof(BombItem)},
                  {"MizuItem", sizeof(MizuItem)},
                  {"RopeItem", sizeof(RopeItem)},
                  {"Fulcrum", sizeof(Fulcrum)},
                  {"SeedItem", sizeof(SeedItem)},
                  {"KeyItem", sizeof(KeyItem)},
                  {"DoorItem", sizeof(DoorItem)},
                  {"UfoItem", sizeof(UfoItem)},
                  {"KusaItem", sizeof(KusaItem)},
                  {"BuildingItem", sizeof(BuildingItem)},
                  {"GoalItem", sizeof(GoalItem)}};
    for (const auto& line : kSizes) kItemLog.print("%s * size is %d\n", line.name, static_cast<int>(line.size));
    const auto build = [this](ShapeSlot slot, const char* model, const char* kind, const char* file) {
        if (shapeTable[slot] != nullptr) return;  // built once per manager
        auto* object = ambrel::heapObject<ItemShapeObject>();
        // The slot is filled only on success. After a failure it stays null, and another
        // initialise call tries again.
        if (object->init(model, kind, file)) shapeTable[slot] = object;
    };
    build(kBudlHeadShape, "objects/budlhead/budlhead.mod", "budlhead", "anims.bin");
    // The bomb's, the puddle's and the falling water's sets wait for their kinds' motion lists: their
    // states still step on motions that end at once.
    if (useList[sluice::kFirstGate] != 0) build(kSoftGateShape, "objects/gate/gt_soft.mod", "gate", "gate.bin");
    if (useList[sluice::kFirstGate + 2] != 0) build(kHardGateShape, "objects/gate/gt_hard.mod", "gate", "gate.bin");
    if (useList[kGoal] != 0) build(kGoalShape, "objects/goal/goal.mod", "goal", "anims.bin");
}

// The kinds that go on stepping while the world is frozen; updatesNow is where this list takes
// effect.
bool ItemMgr::isFixedKind(int objectType) {
    switch (objectType) {
        case kGoal:
        case sluice::kFirstGate:
        case sluice::kFirstGate + 1:
        case sluice::kFirstGate + 2:
        case sluice::kLastGate:
        case KusaItem::kObjectType:
        case UfoItem::kObjectType:
        case kRockGen:
        case kGrassGen:
        case BoBaseItem::kObjectType:
        case FishGenerator::kObjectType:
            return true;
        default:
            return false;
    }
}

// At freeze -1 an Onion or a gate still steps while a sprout or a bomb waits; at 0 each kind
// steps.
bool ItemMgr::updatesNow(const Creature& object) const {
    return ItemCreature::freeze >= 0 || isFixedKind(object.objType);
}

void ItemMgr::update() {
    MonoObjectMgr::update();
    // A frozen world holds the bombs' way back too.
    if (ItemCreature::freeze >= 0) bombRespawnList().update(gsys->frameDt);
}

// Onions and the ship are refused with a log entry and stay in the pool. ItemCreature::doKill ends
// here too, so the refusal also covers kills that start at the item.
void ItemMgr::kill(Creature* object) {
    if (object == nullptr) return;
    if (object->objType == kGoal || object->objType == ObjectKind::Ufo) {
        kItemLog.print("********* CANNOT KILL CONTAINER / UFO !!!\n");
        kItemLog.error("GAKKARI\n");
        return;
    }
    MonoObjectMgr::kill(object);
}

void ItemMgr::killForSunset() {
    // The kept kinds are one unbroken run of kind numbers, both ends included, so renumbering
    // kinds changes what survives the sunset.
    constexpr int kFirstKept = kSprout, kLastKept = ObjectKind::Rope;  // sprouts, Onions, fulcrums, ropes
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        Creature* item = getObject(i);
        if (item == nullptr || (item->objType >= kFirstKept && item->objType <= kLastKept)) continue;
        // The ship lies outside that run and is passed over here, as ItemMgr::kill would refuse it
        // and log an error.
        if (item->objType == ObjectKind::Ufo) continue;
        item->kill(false);
    }
}

// The cast is unchecked, so the caller has to pass an item of this manager.
Vector3f ItemMgr::bombHome(Creature& bomb) { return static_cast<ItemCreature&>(bomb).home; }

// A kind out of range is ignored silently. A mark made after initialise has no effect on models
// until initialise runs again.
void ItemMgr::addUseList(int objectType) {
    if (objectType >= 0 && objectType < kKindCount) useList[objectType] = 1;
}

// Takes the first match in pool order, so where two Onions share a colour the owner plays no part;
// findGoalItemForPlayer looks at that.
ItemCreature* ItemMgr::findGoalItem(int colour) {
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* item = static_cast<ItemCreature*>(getObject(i));
        if (item != nullptr && item->objType == kGoal && item->colour == colour) return item;
    }
    return nullptr;
}

// Outside two-captain play, or for a negative player, ownership is ignored. Otherwise the first
// Onion that is the player's or has no owner wins: an ownerless one earlier in the pool is
// returned even if the player's own comes later.
ItemCreature* ItemMgr::findGoalItemForPlayer(int colour, int player) {
    if (!ambrel::coop::isTwoCaptainMode() || player < 0) return findGoalItem(colour);
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* item = static_cast<ItemCreature*>(getObject(i));
        if (item == nullptr || item->objType != kGoal || item->colour != colour) continue;
        if (item->player < 0 || item->player == player) return item;
    }
    return nullptr;
}

// Follows the same ownership rule as findGoalItemForPlayer, with getUfo as the answer when
// ownership doesn't count.
ItemCreature* ItemMgr::findUfoItemForPlayer(int player) {
    if (!ambrel::coop::isTwoCaptainMode() || player < 0) return getUfo();
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* item = static_cast<ItemCreature*>(getObject(i));
        if (item == nullptr || item->objType != ObjectKind::Ufo) continue;
        if (item->player < 0 || item->player == player) return item;
    }
    return nullptr;
}

ItemCreature* ItemMgr::getUfo() {
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* item = static_cast<ItemCreature*>(getObject(i));
        if (item != nullptr && item->objType == ObjectKind::Ufo) return item;
    }
    return nullptr;
}

// Stricter than findUfoItemForPlayer: the owner has to match exactly in either mode, so an
// ownerless ship is found just by asking for -1.
ItemCreature* ItemMgr::findUfoForPlayer(int player) {
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* item = static_cast<ItemCreature*>(getObject(i));
        if (item != nullptr && item->objType == ObjectKind::Ufo && item->player == player) return item;
    }
    return nullptr;
}

// The order in which values are fed is part of the result, so reordering these steps changes the
// hash of an unchanged world. Items go in pool order, then the stored counts per colour, then work
// objects and pellets.
void ItemMgr::hashItemsAndPellets(ambrel::det::StateHasher& hasher) {
    if (itemMgr != nullptr) {
        ItemMgr& items = *itemMgr;
        for (int i = items.getFirst(); !items.isDone(i); i = items.getNext(i)) {
            const auto* item = static_cast<const ItemCreature*>(items.getObject(i));
            if (item == nullptr) continue;
            hasher.addI32(item->objType);
            ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*item));
            if (item->objType == kGoal) {
                hasher.addU16(static_cast<std::uint16_t>(item->colour));
                for (std::int32_t count : item->stored) hasher.addI32(count);
            }
        }
        for (int colour = 0; colour < kOnionColours; ++colour) {
            if (const ItemCreature* onion = items.findGoalItem(colour)) {
                for (std::int32_t count : onion->stored) hasher.addI32(count);
            } else {
                // Three counts of four bytes: a missing Onion feeds the same 12 zero bytes as an
                // empty one, so the values after it keep their place.
                hasher.addZeros(3 * 4);
            }
        }
    }
    work_object::hashWorkObjects(hasher);
    if (pelletMgr != nullptr) pelletMgr->hash(hasher);
}

// 0 means there is no captains' manager, not that an empty world was hashed.
std::uint64_t ItemMgr::stateHash() {
    if (naviMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    hashItemsAndPellets(hasher);
    return hasher.value();
}

void Plant::doKill() {
    if (plantMgr != nullptr) plantMgr->remove(*this);
}

PlantMgr::PlantMgr() {
    name = "plantMgr";
    OviCache::create(&displayCache, kDisplayCacheBlocks);
}

PlantMgr::~PlantMgr() {
    if (plantMgr == this) plantMgr = nullptr;
}

Plant* PlantMgr::birth(int kind) {
    Plant* plant = newListCreature<Plant>(*this, &plantProps);
    plant->kind = kind;
    return plant;
}

void PlantMgr::remove(Creature& plant) { removeCreature(plant); }

// Each kind gets at most one node: asking again returns the one already there. Null means the kind
// is out of range, so callers have to allow for it.
PlantUseNode* PlantMgr::addUseList(int kind) {
    if (kind < 0 || kind >= kKindCount) return nullptr;
    for (CoreNode* n = useList.child; n != nullptr; n = n->next) {
        auto* use = static_cast<PlantUseNode*>(n);
        if (use->kind == kind) return use;
    }
    auto* use = new (gsys->alloc(sizeof(PlantUseNode))) PlantUseNode;
    use->kind = kind;
    useList.add(use);
    return use;
}

bool PlantMgr::usesKind(int kind) const {
    for (const CoreNode* n = useList.child; n != nullptr; n = n->next) {
        if (static_cast<const PlantUseNode*>(n)->kind == kind) return true;
    }
    return false;
}

// The object lets go of its manager ties before it leaves the list.
void WorkObject::doKill() {
    releaseFromMgr();
    if (workObjectMgr != nullptr) workObjectMgr->remove(*this);
}

WorkObjectMgr::~WorkObjectMgr() {
    if (workObjectMgr == this) workObjectMgr = nullptr;
}

void WorkObjectMgr::remove(Creature& object) { removeCreature(object); }

// Unlike ItemMgr::addUseList, an index out of range is logged as an error before it is dropped.
void WorkObjectMgr::addUseList(int shapeIndex) {
    if (shapeIndex < 0 || shapeIndex >= kShapeCount) {
        kLog.error("WorkObjectMgr::addUseList: shape index %d out of range", shapeIndex);
        return;
    }
    useList[shapeIndex] = 1;
}

namespace {

// The shape loader stops on a missing file; an optional model that is not there is null.
Shape* loadModelIfPresent(const char* path) {
    Stream* probe = gsys->openFile(path, true, true);
    if (probe == nullptr) return nullptr;
    probe->close();
    return gsys->loadShape(path, true);
}

}  // namespace

Shape* ItemMgr::shipModel() {
    if (shipShapeTried != 0) return shipShape;
    // Marked before loading, so a missing file is looked for once and the null answer is kept for
    // later calls.
    shipShapeTried = 1;
    shipShape = loadModelIfPresent("objects/ufo/ufo0705.mod");
    return shipShape;
}

// `which` indexes the paths and both arrays, so the paths have to stay in StaticModel's order and
// the caller has to pass a value below kStaticModels. As with the ship, each file is tried once
// and null is a lasting answer.
Shape* ItemMgr::staticModel(StaticModel which) {
    static constexpr const char* kPaths[kStaticModels] = {"objects/rope/bou.mod",     "objects/rope/bobase.mod",
                                                          "objects/weeds/stone1.mod", "objects/weeds/stone2.mod",
                                                          "objects/weeds/stone3.mod", "objects/weeds/weed1.mod"};
    if (staticShapesTried[which] == 0) {
        staticShapesTried[which] = 1;
        staticShapes[which] = loadModelIfPresent(kPaths[which]);
    }
    return staticShapes[which];
}
