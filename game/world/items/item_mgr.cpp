#include "game/world/items/item_mgr.h"

#include <algorithm>
#include <new>

#include "game/port/coop_state.h"
#include "game/port/state_hash.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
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
#include "game/world/items/ufo_item.h"
#include "game/world/items/water_item.h"
#include "game/world/items/weeds.h"
#include "game/world/items/work_object.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"WorkObjectMgr"};
const ambrel::ModuleLog kItemLog{"itemMgr"};

constexpr int kOnionColours = 3;

// A creature of the list managers, made on the current game heap.
template <typename T>
T* newListCreature(CreatureNodeMgr& manager, CreatureProp* props) {
    auto* creature = new (gsys->alloc(sizeof(T))) T(props);
    manager.list.add(new (gsys->alloc(sizeof(CreatureNode))) CreatureNode(creature));
    return creature;
}

void removeFromList(CreatureNodeMgr& manager, Creature& creature) {
    for (CoreNode* node = manager.list.child; node != nullptr; node = node->next) {
        if (static_cast<CreatureNode*>(node)->creature == &creature) {
            node->remove();
            return;
        }
    }
}

}  // namespace

ItemMgr* itemMgr = nullptr;
PlantMgr* plantMgr = nullptr;
WorkObjectMgr* workObjectMgr = nullptr;
GoalItemMgr* goalItemMgr = nullptr;
std::int16_t ItemCreature::freeze = 0;

void ItemCreature::update() {
    if (objType == ItemMgr::kGoal) GoalItem::update(*this);
    runAIFrame();
}

void ItemCreature::runAIFrame(std::uint32_t endKey) {
    constexpr std::uint32_t kAIStopped = 0x800;
    if (sai.ai == nullptr || (flags & kAIStopped) != 0) return;
    if (motionRunning != 0) {
        // An action key comes before the motion's end, which follows on the next frame.
        if (endKey == 0) motionRunning = 0;
        SAIMsg finished;
        finished.type = SAIMsg::kAnimKey;
        finished.keyType = endKey;
        sendAIMessage(*this, finished);
    }
    sai.ai->exec(*this);
}

void ItemCreature::startAI(int /*mode*/) {
    aiState = 0;
    sai = SAIData{};
    if (objType >= sluice::kFirstGate && objType <= sluice::kLastGate) SluiceAI::start(*this);
    if (objType == ItemMgr::kGoal) GoalAI::start(*this);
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

void ItemCreature::bounceCallback() {
    SAIMsg landed;
    landed.type = SAIMsg::kBounce;
    landed.normal = Vector3f{0.0f, 1.0f, 0.0f};
    sendAIMessage(*this, landed);
}

void ItemCreature::startMotion(int index) {
    motion = index;
    motionRunning = 1;
}

void ItemCreature::doKill() {
    SluiceAI::finishDust(*this);
    if (itemMgr != nullptr) itemMgr->kill(this);
}

bool buildingDestroyed(Creature& object) {
    constexpr int kFirstGate = 22, kLastGate = 25;  // "sluice soft" .. "sluice bombhard"
    const auto* item = dynamic_cast<const ItemCreature*>(&object);
    if (item == nullptr || item->objType < kFirstGate || item->objType > kLastGate) return false;
    return item->maxHealth > 0.0f && item->health <= 0.0f;
}

bool workObjectFinished(Creature& object) {
    auto* work = object.objType == WorkObject::kObjectType ? dynamic_cast<WorkObject*>(&object) : nullptr;
    return work != nullptr && work->isCompleted();
}

std::int32_t itemStateWord(Creature& object) {
    const auto* item = dynamic_cast<const ItemCreature*>(&object);
    return item != nullptr ? item->aiState : -1;
}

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
    emitPlayer = motion = -1;
    jetLevel = 0;
    wayPoint = -1;
    player = -1;
    spotActive = 0;
    prepared = 0;
    sai = SAIData{};
    aiCounter = 0;
    motionRunning = 0;
    animSpeed = 0.0f;
    dust[0] = dust[1] = nullptr;
}

ItemMgr::ItemMgr() {
    name = "itemMgr";
    create(kCapacity);
    // The kinds every stage has (Onions, ship, sprouts, bombs, water, ropes, seeds, keys, doors,
    // gates and bomb stores) are in use from the start.
    for (int kind : {16, 30, 15, 14, 1, 6, 18, 17, 2, 3, 4, 5, 13}) addUseList(kind);
}

ItemMgr::~ItemMgr() {
    if (itemMgr == this) itemMgr = nullptr;
}

namespace {

constexpr std::size_t kRecordBytes =
    std::max({sizeof(ItemCreature), sizeof(BudlHeadItem), sizeof(SeedItem), sizeof(RopeItem), sizeof(KeyItem),
              sizeof(DoorItem), sizeof(KusaItem), sizeof(BoBaseItem), sizeof(RockGen), sizeof(GrassGen),
              sizeof(BombGenItem), sizeof(UfoItem), sizeof(MizuItem), sizeof(FallWaterItem), sizeof(BuildingItem)});

// The record takes the class of its kind; its reference count and generation carry over, so that
// references taken in its earlier life stay stale.
template <typename T>
ItemCreature* remake(ItemCreature* record, CreatureProp* props) {
    const std::int32_t refs = record->refCount;
    const std::uint32_t generation = record->generation;
    record->~ItemCreature();
    auto* item = new (static_cast<void*>(record)) T(props);
    item->refCount = refs;
    item->generation = generation;
    return item;
}

}  // namespace

Creature* ItemMgr::createObject() { return new (gsys->alloc(kRecordBytes)) ItemCreature(&itemProps); }

ItemCreature* ItemMgr::birth(int objectType) {
    if (objectType < 0 || objectType >= kKindCount) {
        kItemLog.print("<PolyObjectMgr::birth> id %d is invalid\n", objectType);
        return nullptr;
    }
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
        case UfoItem::kObjectType:
            item = remake<UfoItem>(item, &itemProps);
            break;
        case MizuItem::kObjectType:
            item = remake<MizuItem>(item, &itemProps);
            break;
        case FallWaterItem::kObjectType:
            item = remake<FallWaterItem>(item, &itemProps);
            break;
        case FishGenerator::kObjectType:
            item = remake<FishGenerator>(item, &itemProps);
            break;
        case sluice::kFirstGate:
        case sluice::kFirstGate + 1:
        case sluice::kFirstGate + 2:
        case sluice::kLastGate:
            item = remake<BuildingItem>(item, &itemProps);
            break;
        default:
            item = remake<ItemCreature>(item, &itemProps);
            break;
    }
    item->clearItemFields();
    item->objType = objectType;
    return item;
}

void ItemMgr::update() {
    MonoObjectMgr::update();
    bombRespawnList().update(gsys->frameDt);
}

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
    constexpr int kFirstKept = kSprout, kLastKept = ObjectKind::Rope;  // sprouts, Onions, fulcrums, ropes
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        Creature* item = getObject(i);
        if (item == nullptr || (item->objType >= kFirstKept && item->objType <= kLastKept)) continue;
        if (item->objType == ObjectKind::Ufo) continue;
        item->kill(false);
    }
}

Vector3f ItemMgr::bombHome(Creature& bomb) { return static_cast<ItemCreature&>(bomb).home; }

void ItemMgr::addUseList(int objectType) {
    if (objectType >= 0 && objectType < kKindCount) useList[objectType] = 1;
}

ItemCreature* ItemMgr::findGoalItem(int colour) {
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* item = static_cast<ItemCreature*>(getObject(i));
        if (item != nullptr && item->objType == kGoal && item->colour == colour) return item;
    }
    return nullptr;
}

ItemCreature* ItemMgr::findGoalItemForPlayer(int colour, int player) {
    if (!ambrel::coop::isTwoCaptainMode()) return findGoalItem(colour);
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* item = static_cast<ItemCreature*>(getObject(i));
        if (item == nullptr || item->objType != kGoal || item->colour != colour) continue;
        if (item->player < 0 || item->player == player) return item;
    }
    return nullptr;
}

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
                hasher.addZeros(3 * 4);
            }
        }
    }
    work_object::hashWorkObjects(hasher);
    if (pelletMgr != nullptr) pelletMgr->hash(hasher);
}

std::uint64_t ItemMgr::stateHash() {
    if (naviMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    hashItemsAndPellets(hasher);
    return hasher.value();
}

void Plant::doKill() {
    if (plantMgr != nullptr) plantMgr->remove(*this);
}

PlantMgr::~PlantMgr() {
    if (plantMgr == this) plantMgr = nullptr;
}

Plant* PlantMgr::birth(int kind) {
    Plant* plant = newListCreature<Plant>(*this, &plantProps);
    plant->kind = kind;
    return plant;
}

void PlantMgr::remove(Creature& plant) { removeFromList(*this, plant); }

void PlantMgr::addUseList(int kind) {
    if (kind >= 0 && kind < kKindCount) useList[kind] = 1;
}

bool PlantMgr::usesKind(int kind) const { return kind >= 0 && kind < kKindCount && useList[kind] != 0; }

void WorkObject::doKill() {
    if (workObjectMgr != nullptr) workObjectMgr->remove(*this);
}

WorkObjectMgr::~WorkObjectMgr() {
    if (workObjectMgr == this) workObjectMgr = nullptr;
}

void WorkObjectMgr::remove(Creature& object) { removeFromList(*this, object); }

void WorkObjectMgr::addUseList(int shapeIndex) {
    if (shapeIndex < 0 || shapeIndex >= kShapeCount) {
        kLog.error("WorkObjectMgr::addUseList: shape index %d out of range", shapeIndex);
        return;
    }
    shapeNeeded[shapeIndex] = 1;
}

Shape* ItemMgr::shipModel() {
    if (shipShapeTried != 0) return shipShape;
    shipShapeTried = 1;
    constexpr const char* kShipModel = "objects/ufo/ufo0705.mod";
    // The shape loader stops on a missing file; a day without the ship's model draws no ship.
    Stream* probe = gsys->openFile(kShipModel, true, true);
    if (probe == nullptr) return nullptr;
    probe->close();
    shipShape = gsys->loadShape(kShipModel, true);
    return shipShape;
}
