// Lock-on and charge, one step of the captain's frame update.
#include "game/world/captains/lock_on.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/port/input_hook.h"
#include "game/port/run_mode.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kGateKind = 5;
constexpr int kWorkObjectKind = 38;
constexpr float kMinimumRadius = 4.0f;
constexpr float kPartShare = 0.8f;

// Distance on the ground plane; height is ignored.
float flatDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The nearest lockable creature around the aim point other than `skip`; ties keep the earlier one.
Creature* search(const Vector3f& aim, const Creature* skip, float& distance) {
    ObjectMgr* managers[5];
    const int n = lockon::searchedManagers(managers);
    Creature* best = nullptr;
    for (int m = 0; m < n; ++m) {
        ObjectMgr& mgr = *managers[m];
        for (int i = mgr.getFirst(); !mgr.isDone(i); i = mgr.getNext(i)) {
            Creature* c = mgr.getObject(i);
            if (c == nullptr || c == skip || !lockon::isLockable(c)) continue;
            const float d = flatDistance(c->getCentre(), aim);
            if (d > std::max(lockon::lockOnRadius(*c), kMinimumRadius) + lockon::kSearchMargin) continue;
            // Nearness is measured to the centre, not the edge, so a large creature in range can
            // lose to a small one whose centre is closer. The null test comes first, so the
            // caller's starting distance does not matter; it is written only when something is
            // found.
            if (best == nullptr || d < distance) {
                best = c;
                distance = d;
            }
        }
    }
    return best;
}

}  // namespace

namespace lockon {

bool enemyOrBossKind(const Creature& c) {
    return c.objType == ObjectKind::Teki || (c.objType >= ObjectKind::FirstBoss && c.objType <= ObjectKind::LastBoss);
}

bool chargeOn() { return naviHooks().chargeOn != nullptr && naviHooks().chargeOn() != 0; }

// The largest of both bounding radii and 0.8 of the first collision part's radius, never below 4.
// Bounding radii of 3 and 2 with a part of radius 10 give 8; without parts they give 4.
float lockOnRadius(Creature& creature) {
    float radius = std::max(creature.getBoundingRadius(), creature.getBoundingSphereRadius());
    if (creature.collInfo != nullptr && creature.collInfo->hasParts()) {
        if (const CollPart* part = creature.collInfo->getPart(0)) radius = std::max(radius, kPartShare * part->radius);
    }
    return std::max(radius, kMinimumRadius);
}

bool isLockable(Creature* creature) {
    if (creature == nullptr || !creature->isAlive() || !creature->isVisible()) return false;
    const int kind = creature->objType;
    return enemyOrBossKind(*creature) || kind == kGateKind || kind == ObjectKind::Bomb || kind == kWorkObjectKind ||
           kind == ObjectKind::Pellet;
}

// Packs the managers that exist to the front of the array and returns their number; entries past
// it are left unwritten. The order matters to the search, where a tie goes to the earlier manager.
int searchedManagers(ObjectMgr* (&out)[5]) {
    ObjectMgr* all[5] = {pelletMgr, workObjectMgr, dayTekiMgr, dayBossMgr, itemMgr};
    int n = 0;
    for (ObjectMgr* mgr : all) {
        if (mgr != nullptr) out[n++] = mgr;
    }
    return n;
}

// Compares pointers only and never reads the creature, so it can be asked about a stored target
// that may be gone. Callers test this before anything that reads the target.
bool isListed(const Creature* creature) {
    if (creature == nullptr) return false;
    ObjectMgr* managers[5];
    const int n = searchedManagers(managers);
    for (int m = 0; m < n; ++m) {
        ObjectMgr& mgr = *managers[m];
        for (int i = mgr.getFirst(); !mgr.isDone(i); i = mgr.getNext(i)) {
            if (mgr.getObject(i) == creature) return true;
        }
    }
    return false;
}

bool debugOn() {
    // Read once, on the first call; a later change of the environment has no effect.
    static const bool on = std::getenv("AMBREL_LOCKON_DEBUG") != nullptr;
    return on;
}

}  // namespace lockon

// Collects this tick's keys and mode, then hands them to lockOnStep. A recorded run takes the keys
// from the recorded flags and leaves the live latches alone; a hook that is not set reads as no
// key, or as mode 0.
void Navi::lockOnAndCharge() {
    bool lockKey = false;
    bool chargeKey = false;
    bool extLog = false;
    if (ambrel::det::isDeterministic()) {
        const std::uint8_t ext = ambrel::det::extFlags(playerIndex);
        lockKey = (ext & ambrel::det::kExtLockKey) != 0;
        chargeKey = (ext & ambrel::det::kExtChargeKey) != 0;
        extLog = ambrel::det::debugExtEnabled();
    } else {
        // The live latches: the second player has its own, every other index shares the first.
        const int latch = playerIndex == 1 ? 1 : 0;
        const NaviHooks& hooks = naviHooks();
        if (hooks.takeLockKey != nullptr) lockKey = hooks.takeLockKey(latch);
        if (hooks.takeChargeKey != nullptr) chargeKey = hooks.takeChargeKey(latch);
    }
    const int mode = naviHooks().lockOnMode != nullptr ? naviHooks().lockOnMode() : 0;
    lockOnStep(lockKey, chargeKey, mode, extLog);
}

void Navi::releaseLock() {
    lockOnTarget = nullptr;
    // The cursor takes over the locked offset, so the aim point does not jump when the lock ends.
    cursorOffset = cursorTarget = lockOnOffset;
    cursorDistance = lockOnOffset.length();
}

// The order counts: the current lock is checked first, then the released target, then the key and
// the search, and last the charge, which therefore works on the target that holds after this step.
// Mode 0 turns locking off, mode 2 also searches without the key, and other modes search only on
// the key.
void Navi::lockOnStep(bool lockKey, bool chargeKey, int mode, bool extLog) {
    Creature* const before = lockOnTarget;
    const unsigned tick = ambrel::det::currentTick();
    if (lockon::debugOn() && lockKey) {
        std::fprintf(stderr, "[lock-on] tecla leida  mod=%d naviID=%d cursor=(%.1f %.1f %.1f)\n", mode, playerIndex,
                     double(cursorPosition.x), double(cursorPosition.y), double(cursorPosition.z));
        std::fflush(stderr);
    }
    if (mode == 0) {
        if (lockOnTarget != nullptr) releaseLock();
        releasedTarget = nullptr;
        return;
    }

    // The aim point: the locked offset while locked, the cursor otherwise.
    Vector3f aim;
    if (lockOnTarget != nullptr) {
        // Taken before a possible release. releaseLock copies the same offset to the cursor, so
        // the aim point holds either way.
        aim = position + lockOnOffset;
        const float reach = 2.0f * parms().p46.value;
        // The listing test must stay first: when it fails, the rest is skipped and the target is
        // not read. The lock also ends at a flat distance of twice p46 plus the target's radius:
        // with p46 at 100 and a radius of 10, at 210 or more.
        if (!lockon::isListed(lockOnTarget) || !lockon::isLockable(lockOnTarget) ||
            flatDistance(lockOnTarget->getCentre(), position) >= lockon::lockOnRadius(*lockOnTarget) + reach) {
            releaseLock();
        }
    } else {
        aim = position + cursorOffset;
    }

    // A released target stays out of reach until the aim point leaves it.
    if (releasedTarget != nullptr) {
        // The same limit as in the search, so the target is held back just as long as the search
        // could find it again.
        const bool keep = lockon::isListed(releasedTarget) && lockon::isLockable(releasedTarget) &&
                          flatDistance(releasedTarget->getCentre(), aim) <=
                              lockon::lockOnRadius(*releasedTarget) + lockon::kSearchMargin;
        if (!keep) releasedTarget = nullptr;
    }

    bool releasedNow = false;
    bool searching = false;
    if (lockKey) {
        // If the check above has just dropped the lock, the key finds no target here and starts a
        // new search instead of a release.
        if (lockOnTarget != nullptr) {
            // Mode 2 searches on every step without a lock, so without this note the next step
            // would lock the same target again.
            if (mode == 2) releasedTarget = lockOnTarget;
            releaseLock();
            if (extLog && before != nullptr) {
                std::printf("[EXT] tick=%u navi=%d lock released\n", tick, playerIndex);
                // Stops the general log below from reporting this release a second time.
                releasedNow = true;
            }
        } else {
            searching = true;
        }
    } else if (mode == 2 && lockOnTarget == nullptr) {
        searching = true;
    }
    if (searching) {
        float distance = 0.0f;
        if (Creature* found = search(aim, releasedTarget, distance)) {
            if (lockon::debugOn()) {
                std::fprintf(stderr, "[lock-on] objetivo=%p tipo=%d dist=%.1f\n", static_cast<void*>(found),
                             found->objType, double(distance));
                std::fflush(stderr);
            }
            lockOnTarget = found;
            // The lock keeps the cursor's offset from the captain, not the target's position, so
            // the aim point moves with the captain.
            lockOnOffset = savedOffset = cursorOffset;
        }
    }

    if (extLog && lockOnTarget != before) {
        if (lockOnTarget != nullptr) {
            std::printf("[EXT] tick=%u navi=%d lock acquired: type %d at (%.1f %.1f)\n", tick, playerIndex,
                        lockOnTarget->objType, double(lockOnTarget->position.x), double(lockOnTarget->position.z));
        } else if (!releasedNow) {
            std::printf("[EXT] tick=%u navi=%d lock released\n", tick, playerIndex);
        }
    }

    // Charge: only at a locked enemy or boss, with the setting on.
    if (lockOnTarget == nullptr || !lockon::chargeOn() || !lockon::enemyOrBossKind(*lockOnTarget)) {
        chargeTimer = 0.0f;
        return;
    }
    // Pressing the key during a running charge starts its time afresh.
    if (chargeKey) {
        chargeTimer = lockon::kChargeSeconds;
        if (extLog)
            std::printf("[EXT] tick=%u navi=%d charge started at type %d\n", tick, playerIndex, lockOnTarget->objType);
    }
    if (chargeTimer <= 0.0f) return;
    chargeTimer -= gsys->frameDt;
    // True on the one step where the time runs out: with 0.02 left and a frame of 0.03 the timer
    // ends at -0.01. The next step returns above unless the key starts a new charge.
    const bool finished = chargeTimer <= 0.0f;
    const Vector3f centre = lockOnTarget->getCentre();
    const float reach = lockon::lockOnRadius(*lockOnTarget) + lockon::kChargeReach;
    const bool dayEnding = Budl::rule(Budl::rules.dayEnding);
    int sent = 0;
    if (budlMgr != nullptr) {
        for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
            auto* budl = static_cast<Budl*>(budlMgr->getObject(i));
            // Only this captain's living followers whose top action is still the crowd are sent;
            // those busy with something else are left to it.
            if (budl == nullptr || budl->leader != this || !budl->isAlive() || budl->aiAction == nullptr ||
                budl->aiAction->current != TopAction::kCrowd) {
                continue;
            }
            // While the charge runs, only followers near the target go; on its last step the rest
            // go from any distance.
            if (!finished && flatDistance(budl->position, centre) >= reach) continue;
            ++sent;
            // While the day is ending, followers are counted for the log but keep their current
            // action.
            if (!dayEnding) budl->aiAction->start(TopAction::kAttack, lockOnTarget);
        }
    }
    if (extLog && sent > 0) std::printf("[EXT] tick=%u navi=%d charge released %d budlet\n", tick, playerIndex, sent);
}
