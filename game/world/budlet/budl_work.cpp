// The Budl's search for work once an action has ended, and the choice of the action that does it.
#include "game/world/actions/act_crowd.h"
#include "game/world/actions/act_work_search.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"budl"};
constexpr float kNoDistance = 12800.0f;
constexpr float kBudlReach = 100.0f;
constexpr int kWorkParticle = 6;

// Work results and the child and mode each starts.
struct WorkStart {
    int result;
    int child;
    int mode;
};
// Results are matched by value, not by position, so the gaps in the numbering are harmless. A
// result with no row here, including 0, leaves the Budl to go free in graspSituation.
constexpr WorkStart kWorkStarts[] = {
    {1, TopAction::kAttack, BudlMode::kAttack},
    {3, TopAction::kPickItem, BudlMode::kPickItem},
    {4, TopAction::kMine, 14},
    {6, TopAction::kBreakWall, 13},
    {7, TopAction::kBridge, 16},
    {8, TopAction::kPush, 17},
    {9, TopAction::kTransport, BudlMode::kTransport},
    {10, TopAction::kRescue, 19},
    {11, TopAction::kWeed, 20},
    {12, TopAction::kStone, 21},
    {13, TopAction::kBoMake, 22},
    {14, TopAction::kBou, 23},
};

// limit is both input and output: it comes in as the search reach and goes out as the distance of
// the last enemy taken. With no match, limit and best stay as they were.
void nearestEnemy(Budl& budl, ObjectMgr* mgr, bool stuckCounts, float& limit, Creature*& best) {
    if (mgr == nullptr) return;
    const auto offer = [&](Creature& e) {
        if (!e.isVisible() || !e.isAlive() || (e.flags & Creature::kFlying) != 0) return;
        if (!e.isTargetable() || (stuckCounts && e.isStuck())) return;
        const float d = budl.horizontalDistance(e);
        // The enemy's radius widens the reach, but the stored limit is the distance to its centre,
        // so size and order both count. After one at 50, another at 60 with a radius of 20 passes,
        // as 60 is within 70, and replaces it.
        if (d <= e.getBoundingRadius() + limit) {
            best = &e;
            limit = d;
        }
    };
    // The enemies' pool without its virtual steps (the same objects in the same order).
    if (MonoObjectMgr* pool = mgr->asPool()) {
        pool->forEachLive(offer);
        return;
    }
    for (int i = mgr->getFirst(); !mgr->isDone(i); i = mgr->getNext(i)) {
        if (Creature* e = mgr->getObject(i)) offer(*e);
    }
}

}  // namespace

// Each kind of work competes through best, the distance of the leading candidate so far, and must
// beat it to replace result and target. Returns 0 with a null target when nothing is in reach.
int Budl::findWork(Creature*& target) {
    target = nullptr;
    int result = 0;
    float best = kNoDistance;
    const auto& p = parms().budlProps;
    // Enemies and bosses.
    float limit = p.p41.value;
    Creature* enemy = nullptr;
    nearestEnemy(*this, dayTekiMgr, true, limit, enemy);
    // The bosses start from the limit the first pass left, so a boss competes with the enemy
    // already found. Enemies that are stuck are skipped, bosses that are stuck are not.
    nearestEnemy(*this, dayBossMgr, false, limit, enemy);
    if (enemy != nullptr && limit < kNoDistance) {
        result = 1;
        best = limit;
        target = enemy;
    }
    // Budlets: a drowning one to rescue (blue only), else a rival to fight. A free Budl still has
    // the captain it was born for.
    if ((leader != nullptr || owner != nullptr) && budlMgr != nullptr) {
        float rescueLimit = kBudlReach;
        float attackLimit = kBudlReach;
        Budl* rescue = nullptr;
        Budl* rival = nullptr;
        forEachBudl([&](Budl& other) {
            if (&other == this) return;
            // The distance only once the other may be taken: most Budlets are neither.
            if (colour == kBlue && other.inState(BudlStateId::kDrown)) {
                const float d = horizontalDistance(other);
                if (d <= other.getCentreRadius() + rescueLimit) {
                    rescue = &other;
                    rescueLimit = d;
                }
                // For a blue Budl a drowning one is only ever a rescue, even if it would also
                // count as a rival.
                return;
            }
            if (isRival(other) && !other.isBuried() && other.isVisible() && other.isAlive() &&
                (other.flags & kFlying) == 0) {
                const float d = horizontalDistance(other);
                if (d <= other.getCentreRadius() + attackLimit) {
                    rival = &other;
                    attackLimit = d;
                }
            }
        });
        // Any rescue in reach rules out the rival, even when the rescue itself loses. With an
        // enemy at 40, a drowning Budl at 60 and a rival at 30, the enemy stays the target.
        if (rescue != nullptr) {
            if (rescueLimit < best) {
                result = 10;
                best = rescueLimit;
                target = rescue;
            }
        } else if (rival != nullptr && attackLimit < best) {
            result = 1;
            best = attackLimit;
            target = rival;
        }
    }
    // Sluices, patches and poles.
    work_search::ItemFinds items;
    // A result of 0 means this pass found nothing better, so the earlier result must be kept.
    // items carries the finds on to the second pass and to the bomb check.
    if (const int work = work_search::firstItemPass(*this, best, target, items); work != 0) result = work;
    // Pellets with a free carrier slot.
    if (pelletMgr != nullptr) {
        float pelletLimit = p.p42.value;
        Creature* pellet = nullptr;
        pelletMgr->forEachLive([&](Creature& entry) {
            auto* candidate = static_cast<Pellet*>(&entry);
            if (!carriable(*candidate)) return;
            const float d = sphereDistance(*candidate);
            // Both radii widen the reach: a limit of 100, a pellet radius of 20 and a Budl radius
            // of 5 accept a distance of up to 125.
            if (d <= candidate->getBoundingRadius() + pelletLimit + getBoundingRadius()) {
                pellet = candidate;
                pelletLimit = d;
            }
        });
        if (pellet != nullptr && pelletLimit < best) {
            result = 9;
            best = pelletLimit;
            target = pellet;
        }
    }
    if (const int work = work_search::secondItemPass(*this, best, target, items); work != 0) result = work;
    // Bridges and rocks.
    if (const int work = work_search::findWorkObject(*this, best, target); work != 0) result = work;
    if (const int work = work_search::findBombGen(*this, items.bomb != nullptr, best, target); work != 0) result = work;
    return result;
}

// Leave comes from the captain's pushing flag or from a stick length of about 0.1 or more,
// compared as a square: 0.2 gives 0.04 and passes, 0.05 gives 0.0025 and fails. An owner alone
// isn't enough; there must be a leader.
bool Budl::leaderLetsWork() const {
    if (leader == nullptr) return false;
    if (leader->pushingForBudl) return true;
    const Vector3f& s = leader->lastStick;
    return s.x * s.x + s.y * s.y + s.z * s.z >= 0.01f;
}

bool Budl::carriable(Pellet& pellet) {
    if (!pellet.isAlive() || !pellet.isVisible() || pellet.config == nullptr || !pellet.config->hasUsableSlots())
        return false;
    // One free slot will do: with three carriers allowed and slots 0 and 1 taken, slot 2 makes the
    // pellet carriable. A maximum of 0 gives false.
    for (int slot = 0; slot < pellet.config->maxCarriers.value; ++slot) {
        if (!pellet.isSlotTaken(slot)) return true;
    }
    return false;
}

void Budl::workByContact(Creature& other, CollPart* part) {
    // Only a Budl in formation with empty hands reacts. Starting work changes the mode, so later
    // contacts don't interrupt it.
    if (mode != kFormation || !isAlive() || heldObject != nullptr || aiAction == nullptr) return;
    if (inState(BudlStateId::kSwallowed) || inState(BudlStateId::kFlick) || inState(BudlStateId::kLookAt)) return;
    if (currentState != nullptr && !currentState->allowsWork()) return;
    // Most work waits until the Budl has settled in the party; a yellow one takes a bomb on the way in.
    const ActCrowd* crowd = crowdAction();
    const bool settled = crowd != nullptr && crowd->settled();
    // Fighting what it bumps into needs no leave of the captain.
    if (settled && !inState(BudlStateId::kPressed)) {
        // With no constants loaded, attacking on contact is on. The setting governs enemies and
        // bosses only; a rival Budl is fought either way.
        const bool contactAttack = AIConstant::instance == nullptr || AIConstant::instance->parms.p04.value != 0;
        const bool hostile = other.objType == ObjectKind::Teki ||
                             (other.objType >= ObjectKind::FirstBoss && other.objType <= ObjectKind::LastBoss);
        // The type test must come before isRival, because the cast holds only for a Budl.
        const bool rival = !isKinoko() && other.objType == ObjectKind::Budl && isRival(static_cast<Budl&>(other));
        if ((contactAttack && hostile && other.isTargetable()) || rival) {
            aiAction->start(TopAction::kAttack, &other);
            mode = BudlMode::kAttack;
            return;
        }
    }
    // The patch check comes before the test for leave and gets the answer as an argument, so it
    // can weigh the captain's leave itself.
    if (work_search::patchByContact(*this, other, leaderLetsWork())) return;
    if (!leaderLetsWork()) return;
    if (work_search::workByContact(*this, other, part, settled)) return;
    if (settled && other.objType == ObjectKind::Pellet && carriable(static_cast<Pellet&>(other))) {
        aiAction->start(TopAction::kTransport, &other);
        mode = BudlMode::kTransport;
        return;
    }
    // The bomb must be held by nobody. This case doesn't ask for settled, unlike the pellet above,
    // but it still needs the captain's leave.
    if (other.objType == ObjectKind::Bomb && colour == kYellow && other.isVisible() && other.isAlive() &&
        other.heldBy.get() == nullptr) {
        aiAction->start(TopAction::kPickItem, &other);
        mode = BudlMode::kPickItem;
        kLog.print("pick mode start?\n");
    }
}

// Searches once and starts the matching action, or else lets the Budl go free. The same happens
// when its hands are full, the day is ending, or a manager or the action object is absent.
void Budl::graspSituation() {
    Navi* captain = leader != nullptr ? leader : owner;
    if (dayTekiMgr != nullptr && dayBossMgr != nullptr && heldObject == nullptr) {
        if (inState(BudlStateId::kEmotion)) {
            kLog.print("EMOTION STATE : GRASP SITUATION\n");
            kLog.error("mail to vardo");
        }
        if (!rule(rules.dayEnding) && aiAction != nullptr) {
            Creature* target = nullptr;
            const int result = findWork(target);
            for (const WorkStart& start : kWorkStarts) {
                if (start.result != result) continue;
                playEffect(kWorkParticle, position);
                aiAction->start(start.child, target);
                mode = start.mode;
                return;
            }
        }
    }
    // Reached only when no action was started, since a match in the table returns early. The
    // captain may be null here.
    startFree(captain);
}
