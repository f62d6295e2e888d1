/*
 * Matches a Budl with work, either by searching for the nearest job or by reacting to something it
 * has run into. The searches share one convention: the caller passes the best distance so far, and
 * a search that beats it lowers that distance, sets the target and returns a non-zero result code,
 * while 0 leaves both as they were. The contact functions go further and start the matching child
 * of the Budl's top action themselves, then set its mode, returning false when they decline. Those
 * children must be in place first, which is what the install step does for most of them. The two
 * item passes also share a record of finds, filled by the first and read by the second.
 */
#include "game/world/actions/act_work_search.h"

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
#include "game/world/items/sluice_gate.h"
#include "game/world/items/weeds.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

// Two kinds of number are mixed in this list: the Mode values are written to budl.mode when an
// action starts, while the Result values are what the searches return to tell the caller which job
// was found. They are separate sets, so a result must not be stored as a mode.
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
constexpr int kBreakWallMode = 13;
constexpr int kSluiceResult = 6;
constexpr int kBaseResult = 13;
constexpr int kKusaResult = 14;
constexpr std::uint32_t kFlagId = 0x666c6167;  // 'flag'
// Each point visited uses up one frameDt of this budget, so the number of points allowed depends
// on the frame time: at a frameDt of 0.05 the walk ends after about 100 points.
constexpr float kChainGuard = 5.0f;            // frame time a walk over a point chain may take

const ambrel::ModuleLog kLog{"budl"};

// The nearest point of the sluice's work-point chain (its 'flag' part's children) within the
// limit, as the distance between the centres less the point's radius and the Budl's; the limit
// becomes that distance. A chain that never ends stops the walk.
bool nearestFlagPoint(Budl& budl, Creature& sluice, float& limit) {
    CollPart* flag = sluice.collInfo != nullptr ? sluice.collInfo->findPart(kFlagId) : nullptr;
    if (flag == nullptr) return false;
    bool found = false;
    float guard = kChainGuard;
    for (int n = 0;; ++n) {
        CollPart* point = flag->childAt(n);
        if (point == nullptr) break;
        guard -= gsys->frameDt;
        if (guard < 0.0f) {
            // Custom content with a looped chain must not stop the program.
            kLog.print("** (infinite loop) : %s\n", "sit:sluice");
            // Points measured before the stop still count, so the function can return true with a
            // shortened limit even here.
            break;
        }
        const float d = budl.position.distance(point->centre) - point->radius - budl.getBoundingRadius();
        // An equal distance also passes, so of two points equally near the later one wins; the
        // caller sees only the distance, not which point it was.
        if (d <= limit) {
            limit = d;
            found = true;
        }
    }
    return found;
}

// Gives null for any other kind of creature. The objType test has to come before the cast, because
// the cast itself checks nothing.
WorkObject* asWorkObject(Creature& c) {
    return c.objType == WorkObject::kObjectType ? static_cast<WorkObject*>(&c) : nullptr;
}

}  // namespace

namespace work_search {

// Does nothing unless the child table exists and has at least kChildCount entries, since the slots
// are written by index. kRope, which ropeByContact starts, is not among the slots filled here.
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

// Contact counts in two ways: the Budl stands on a platform owned by the object and has a contact
// plane, or the object is the one in budl.touched. The platform case is tried first because it
// gives the real surface normal. The normal may be null when the caller needs only the answer, and
// it is left unwritten when the result is false.
bool touches(Budl& budl, Creature& object, Vector3f* normal) {
    if (budl.platform != nullptr && budl.platform->owner == &object && budl.lastContactPlane != nullptr) {
        if (normal != nullptr) *normal = budl.lastContactPlane->normal;
        return true;
    }
    if (budl.touched.get() != &object) return false;
    if (normal != nullptr) {
        // Without a plane, the direction from the object's centre to the Budl stands in for the
        // surface normal.
        Vector3f n = budl.position - object.position;
        n.normalise();
        *normal = n;
    }
    return true;
}

int findWorkObject(Budl& budl, float& best, Creature*& target) {
    if (workObjectMgr == nullptr) return 0;
    const float limit = budl.parms().budlProps.p41.value;
    // This start value is also a ceiling: with p41 at 2000 a bridge's reach would be 14000, yet
    // one at 13000 is still passed over.
    float nearest = 12800.0f;
    WorkObject* found = nullptr;
    for (CoreNode* n = workObjectMgr->firstNode(); n != nullptr; n = n->next) {
        Creature* c = static_cast<CreatureNode*>(n)->creature;
        WorkObject* object = c != nullptr ? asWorkObject(*c) : nullptr;
        if (object == nullptr || object->isCompleted()) continue;
        const float d = budl.sphereDistance(*object);
        // With p41 at 100, a bridge is considered below 700 and any other object below 100.
        const float reach = object->isBridge() ? kBridgeReach * limit : limit;
        if (d >= reach || d >= nearest || !object->isWorkable(budl.position)) continue;
        nearest = d;
        found = object;
    }
    if (found == nullptr || nearest >= best) return 0;
    // Distance decides before kind: the nearest workable object is chosen first, and if it is
    // neither a bridge nor a hinder rock the answer is 0, with no second try at a farther one.
    if (!found->isBridge() && !found->isHinderRock()) return 0;
    best = nearest;
    target = found;
    return found->isBridge() ? kBridgeResult : kPushResult;
}

// Each kind of object has its own conditions, and a failed one returns false at once rather than
// trying the next kind. The action is started before the mode is set, and neither happens on a
// refusal.
bool workByContact(Budl& budl, Creature& other, CollPart* part, bool settled) {
    if (budl.aiAction == nullptr) return false;
    if (other.objType >= sluice::kFirstGate && other.objType <= sluice::kLastGate) {
        // Touching a gate is not enough: the contact must be with the collision part whose id is
        // "gate".
        if (!settled || part == nullptr || part->id != FourCharId{"gate"}) return false;
        budl.aiAction->start(TopAction::kBreakWall, &other);
        budl.mode = kBreakWallMode;
        return true;
    }
    if (other.objType == BoBaseItem::kObjectType) {
        if (!settled || !other.isAlive()) return false;
        Budl::playEffect(kWorkParticle, budl.position);
        budl.aiAction->start(TopAction::kBoMake, &other);
        budl.mode = ActBoMake::kMode;
        return true;
    }
    if (other.objType == BombGenItem::kObjectType) {
        // Unlike the other kinds, this one does not ask for a settled Budl, but it takes only a
        // yellow one and a store that nobody holds.
        if (budl.colour != Budl::kYellow || !other.isVisible() || !other.isAlive() || other.heldBy.get() != nullptr ||
            budl.aiAction == nullptr)
            return false;
        budl.aiAction->start(TopAction::kMine, &other);
        budl.mode = ActMine::kMode;
        return true;
    }
    WorkObject* object = asWorkObject(other);
    if (!settled || object == nullptr || !object->isHinderRock() || object->isCompleted() || budl.aiAction == nullptr)
        return false;
    budl.aiAction->start(TopAction::kPush, object);
    budl.mode = kPushMode;
    return true;
}

// Only a sluice is reported from here. Grass, rock, base and kusa finds are left in the record for
// secondItemPass, so the same record must be handed to both, this pass first.
int firstItemPass(Budl& budl, float& best, Creature*& target, ItemFinds& found) {
    if (itemMgr == nullptr) return 0;
    float limit = budl.parms().budlProps.p42.value;
    // The item pool's live entries in its Traversable order, without its calls: the three item
    // walks run for every Budl that looks for work.
    itemMgr->forEachLive([&](Creature& entry) {
        Creature* item = &entry;
        const int type = item->objType;
        if (type >= sluice::kFirstGate && type <= sluice::kLastGate) {
            // A gate is measured to its work points, not to its centre, and limit is passed by
            // reference, so a hit also narrows the search for the items that follow.
            if (item->isAlive() && nearestFlagPoint(budl, *item, limit)) found.sluice = item;
            return;
        }
        const float d = budl.sphereDistance(*item);
        if (d > item->getBoundingRadius() + limit) return;
        Creature** slot = nullptr;
        if (type == GrassGen::kObjectType || type == RockGen::kObjectType) {
            if (item->isAlive() && static_cast<PatchItem*>(item)->workers <= ActPatch::kMaxWorkers)
                slot = type == GrassGen::kObjectType ? &found.grass : &found.rock;
        } else if (type == BoBaseItem::kObjectType) {
            if (item->isAlive()) slot = &found.base;
        } else if (type == KusaItem::kObjectType) {
            // Only a kusa at full health is taken: with a maxHealth of 5, one at 5 qualifies and
            // one at 3 does not.
            if (item->health >= static_cast<ItemCreature*>(item)->maxHealth) slot = &found.kusa;
        }
        if (slot == nullptr) return;
        *slot = item;
        limit = d;
    });
    if (found.sluice == nullptr || limit >= best) return 0;
    best = limit;
    target = found.sluice;
    return kSluiceResult;
}

// Walks the items again for loose grass and, for a yellow Budl, bombs, then chooses among these
// and whatever firstItemPass left in the record.
int secondItemPass(Budl& budl, float& best, Creature*& target, ItemFinds& found) {
    if (itemMgr == nullptr) return 0;
    // The limit starts afresh from p42 instead of carrying on from the first pass. If this walk
    // finds nothing it stays there: with p42 at 100 and only a rock recorded, a best of 80 gives
    // 0, while a best of 500 gives the rock and becomes 100.
    float limit = budl.parms().budlProps.p42.value;
    itemMgr->forEachLive([&](Creature& entry) {
        Creature* item = &entry;
        if (!item->isVisible() || !item->isAlive() || item->heldBy.get() != nullptr) return;
        const bool grass = item->objType == GrassGen::kObjectType;
        const bool bomb = item->objType == ObjectKind::Bomb && budl.colour == Budl::kYellow;
        if (!grass && !bomb) return;
        const float d = budl.sphereDistance(*item);
        if (d > item->getBoundingRadius() + limit) return;
        (grass ? found.grass : found.bomb) = item;
        limit = d;
    });
    if (limit >= best) return 0;
    struct Pick {
        Creature* candidate;
        int result;
    };
    // The order is the priority: the first filled entry wins whatever the distances, so a bomb
    // goes before grass and a kusa comes last.
    const Pick picks[] = {{found.bomb, kBombResult},
                          {found.grass, kGrassResult},
                          {found.rock, kRockResult},
                          {found.base, kBaseResult},
                          {found.kusa, kKusaResult}};
    for (const Pick& pick : picks) {
        if (pick.candidate == nullptr) continue;
        best = limit;
        target = pick.candidate;
        return pick.result;
    }
    return 0;
}

bool patchByContact(Budl& budl, Creature& other, bool canWork) {
    const bool grass = other.objType == GrassGen::kObjectType;
    if ((!grass && other.objType != RockGen::kObjectType) || !other.isAlive() || budl.aiAction == nullptr) return false;
    // Only grass is held back by canWork, and only while the betterPathfinding rule is on; rock
    // ignores both.
    if (grass && !canWork && Budl::rule(Budl::rules.betterPathfinding)) return false;
    // Keep this test in step with the one in firstItemPass, or Budls would be sent to patches that
    // then turn them down.
    if (static_cast<PatchItem&>(other).workers > ActPatch::kMaxWorkers) return false;
    ActCrowd* crowd = budl.crowdAction();
    if (crowd == nullptr || !crowd->settled()) return false;
    Budl::playEffect(kWorkParticle, budl.position);
    budl.aiAction->start(grass ? TopAction::kWeed : TopAction::kStone, &other);
    budl.mode = grass ? ActWeed::kMode : ActStone::kMode;
    return true;
}

// Looks for a bomb store only for a yellow Budl, and only when the caller has not already found a
// bomb.
int findBombGen(Budl& budl, bool bombFound, float& best, Creature*& target) {
    if (budl.colour != Budl::kYellow || itemMgr == nullptr || bombFound) return 0;
    float limit = budl.parms().budlProps.p41.value;
    float nearest = limit;
    Creature* found = nullptr;
    itemMgr->forEachLive([&](Creature& entry) {
        Creature* item = &entry;
        if (item->objType != BombGenItem::kObjectType) return;
        auto* store = static_cast<BombGenItem*>(item);
        const float d = budl.sphereDistance(*item);
        if (d > limit) return;
        // An unlimited store is accepted without asking left(); a limited one counts only while it
        // still has something left.
        if (store->maximum() == BombGenItem::kUnlimited) {
            found = item;
            nearest = d;
        } else if (store->left() > 0) {
            limit = nearest = d;
            found = item;
        }
    });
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
    // The crowd must have settled only if the Budl is in formation; in other modes this check is
    // skipped.
    if (budl.mode == Budl::kFormation) {
        ActCrowd* crowd = budl.crowdAction();
        if (crowd == nullptr || !crowd->settled()) return false;
    }
    if (part == nullptr || !part->isStickable()) return false;
    // All refusals lie above this line, so a false return leaves the Budl's state, mode and hold
    // untouched. A flying Budl is put back to normal before it sticks to the part and the rope
    // action starts.
    if (flying) budl.transit(BudlStateId::kNormal);
    budl.startStickPart(&other, part);
    budl.aiAction->start(TopAction::kRope, &other);
    budl.mode = kRopeMode;
    return true;
}

}  // namespace work_search
