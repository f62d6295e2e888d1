#include "game/world/actions/act_work_search.h"

#include "game/screens/effect_mgr.h"
#include "game/world/actions/act_bridge.h"
#include "game/world/actions/act_crowd.h"
#include "game/world/actions/act_mine.h"
#include "game/world/actions/act_patch.h"
#include "game/world/actions/act_pole.h"
#include "game/world/actions/act_push.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/items/bomb_item.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/pole.h"
#include "game/world/items/weeds.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/system/heap_new.h"

namespace {

constexpr int kPushMode = 17;
constexpr int kBridgeResult = 7;
constexpr int kPushResult = 8;
constexpr float kBridgeReach = 7.0f;  // a bridge is looked for this many times farther
constexpr int kGrassResult = 11;
constexpr int kRockResult = 12;
constexpr int kBombResult = 3;
constexpr int kWorkParticle = 6;
constexpr int kBombGenResult = 4;
constexpr int kRopeMode = 10;

WorkObject* asWorkObject(Creature& c) {
    return c.objType == WorkObject::kObjectType ? static_cast<WorkObject*>(&c) : nullptr;
}

}  // namespace

namespace work_search {

void install(TopAction& top, Budl& budl) {
    if (top.children == nullptr || top.count < TopAction::kChildCount) return;
    top.children[TopAction::kBreakWall].action = ambrel::heapNew<ActBreakWall>(&budl);
    top.children[TopAction::kBridge].action = ambrel::heapNew<ActBridge>(&budl);
    top.children[TopAction::kPush].action = ambrel::heapNew<ActPush>(&budl);
    top.children[TopAction::kWeed].action = ambrel::heapNew<ActWeed>(&budl);
    top.children[TopAction::kStone].action = ambrel::heapNew<ActStone>(&budl);
    top.children[TopAction::kMine].action = ambrel::heapNew<ActMine>(&budl);
    top.children[TopAction::kBoMake].action = ambrel::heapNew<ActBoMake>(&budl);
    top.children[TopAction::kBou].action = ambrel::heapNew<ActBou>(&budl);
}

bool touches(Budl& budl, Creature& object, Vector3f* normal) {
    if (budl.platform != nullptr && budl.platform->owner == &object && budl.lastContactPlane != nullptr) {
        if (normal != nullptr) *normal = budl.lastContactPlane->normal;
        return true;
    }
    if (budl.touched.get() != &object) return false;
    if (normal != nullptr) {
        Vector3f n = budl.position - object.position;
        n.normalise();
        *normal = n;
    }
    return true;
}

int findWorkObject(Budl& budl, float& best, Creature*& target) {
    if (workObjectMgr == nullptr) return 0;
    const float limit = budl.parms().budlProps.p41.value;
    float nearest = 12800.0f;
    WorkObject* found = nullptr;
    for (CoreNode* n = workObjectMgr->list.child; n != nullptr; n = n->next) {
        Creature* c = static_cast<CreatureNode*>(n)->creature;
        WorkObject* object = c != nullptr ? asWorkObject(*c) : nullptr;
        if (object == nullptr || object->isCompleted()) continue;
        const float d = budl.sphereDistance(*object);
        const float reach = object->isBridge() ? kBridgeReach * limit : limit;
        if (d >= reach || d >= nearest || !object->isWorkable(budl.position)) continue;
        nearest = d;
        found = object;
    }
    if (found == nullptr || nearest >= best) return 0;
    if (!found->isBridge() && !found->isHinderRock()) return 0;
    best = nearest;
    target = found;
    return found->isBridge() ? kBridgeResult : kPushResult;
}

bool workByContact(Budl& budl, Creature& other) {
    if (other.objType == BombGenItem::kObjectType) {
        if (budl.colour != Budl::kYellow || !other.isVisible() || !other.isAlive() || other.heldBy.get() != nullptr ||
            budl.aiAction == nullptr)
            return false;
        budl.aiAction->start(TopAction::kMine, &other);
        budl.mode = ActMine::kMode;
        return true;
    }
    WorkObject* object = asWorkObject(other);
    if (object == nullptr || !object->isHinderRock() || object->isCompleted() || budl.aiAction == nullptr) return false;
    budl.aiAction->start(TopAction::kPush, object);
    budl.mode = kPushMode;
    return true;
}

int findPatch(Budl& budl, int current, float& best, Creature*& target) {
    if (itemMgr == nullptr) return 0;
    const float start = budl.parms().budlProps.p42.value;
    // First pass: either kind with room for another worker, one shared limit.
    float limit = start;
    Creature* grass = nullptr;
    Creature* rock = nullptr;
    // Second pass: grass whatever its workers.
    float second = start;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        Creature* item = itemMgr->getObject(i);
        if (item == nullptr || (item->objType != GrassGen::kObjectType && item->objType != RockGen::kObjectType))
            continue;
        if (!item->isAlive()) continue;
        const auto* patch = static_cast<PatchItem*>(item);
        const float d = budl.sphereDistance(*item);
        if (patch->workers <= ActPatch::kMaxWorkers && d <= item->getBoundingRadius() + limit) {
            (item->objType == GrassGen::kObjectType ? grass : rock) = item;
            limit = d;
        }
        if (item->objType == GrassGen::kObjectType && item->isVisible() && item->heldBy.get() == nullptr &&
            d <= item->getBoundingRadius() + second) {
            grass = item;
            second = d;
        }
    }
    if (current == kBombResult || (grass == nullptr && rock == nullptr) || second >= best) return 0;
    best = second;
    target = grass != nullptr ? grass : rock;
    return grass != nullptr ? kGrassResult : kRockResult;
}

bool patchByContact(Budl& budl, Creature& other, bool canWork) {
    const bool grass = other.objType == GrassGen::kObjectType;
    if ((!grass && other.objType != RockGen::kObjectType) || !other.isAlive() || budl.aiAction == nullptr) return false;
    if (grass && !canWork && Budl::rule(Budl::rules.betterPathfinding)) return false;
    if (static_cast<PatchItem&>(other).workers > ActPatch::kMaxWorkers) return false;
    ActCrowd* crowd = budl.crowdAction();
    if (crowd == nullptr || !crowd->settled()) return false;
    if (EffectMgr* effects = EffectMgr::instance(); effects != nullptr) effects->create(kWorkParticle, budl.position);
    budl.aiAction->start(grass ? TopAction::kWeed : TopAction::kStone, &other);
    budl.mode = grass ? ActWeed::kMode : ActStone::kMode;
    return true;
}

int findBombGen(Budl& budl, int current, float& best, Creature*& target) {
    if (budl.colour != Budl::kYellow || itemMgr == nullptr || current == kBombResult) return 0;
    float limit = budl.parms().budlProps.p41.value;
    float nearest = limit;
    Creature* found = nullptr;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        Creature* item = itemMgr->getObject(i);
        if (item == nullptr || item->objType != BombGenItem::kObjectType) continue;
        auto* store = static_cast<BombGenItem*>(item);
        const float d = budl.sphereDistance(*item);
        if (d > limit) continue;
        if (store->maximum() == BombGenItem::kUnlimited) {
            found = item;
            nearest = d;
        } else if (store->left() > 0) {
            limit = nearest = d;
            found = item;
        }
    }
    if (found == nullptr || nearest >= best) return 0;
    best = nearest;
    target = found;
    return kBombGenResult;
}

bool ropeByContact(Budl& budl, Creature& other, CollPart* part, bool canWork) {
    if (!canWork || other.objType != KusaItem::kObjectType || budl.isStuck() || !budl.isAlive() ||
        budl.aiAction == nullptr)
        return false;
    const bool flying = budl.inState(BudlStateId::kFlying);
    if (!flying && !budl.inState(BudlStateId::kNormal)) return false;
    if (budl.mode == Budl::kFormation) {
        ActCrowd* crowd = budl.crowdAction();
        if (crowd == nullptr || !crowd->settled()) return false;
    }
    if (part == nullptr || !part->isStickable()) return false;
    if (flying) budl.transit(BudlStateId::kNormal);
    budl.startStickPart(&other, part);
    budl.aiAction->start(TopAction::kRope, &other);
    budl.mode = kRopeMode;
    return true;
}

}  // namespace work_search
