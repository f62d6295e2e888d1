#include "game/world/actions/act_work_search.h"

#include "game/world/actions/act_bridge.h"
#include "game/world/actions/act_push.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/system/heap_new.h"

namespace {

constexpr int kPushMode = 17;
constexpr int kBridgeResult = 7;
constexpr int kPushResult = 8;
constexpr float kBridgeReach = 7.0f;  // a bridge is looked for this many times farther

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
    WorkObject* object = asWorkObject(other);
    if (object == nullptr || !object->isHinderRock() || object->isCompleted() || budl.aiAction == nullptr) return false;
    budl.aiAction->start(TopAction::kPush, object);
    budl.mode = kPushMode;
    return true;
}

}  // namespace work_search
