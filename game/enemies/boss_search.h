#pragma once
// The searches the boss behaviours share: the captains and the Budlet in their managers' order,
// angles on the shorter way round, the view test, the nearest target and the result flag a boss
// raises when a captain sees it.
#include <cmath>

#include "game/enemies/boss.h"
#include "game/enemies/boss_kinds.h"
#include "game/port/run_mode.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/maths/quick_distance.h"

namespace ambrel::boss {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kBudlType = 0;
constexpr int kCaptainType = 54;

inline float distance3(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// a - b on the shorter way round, in -pi..pi.
inline float angleBetween(float a, float b) {
    float d = std::fmod(a - b, kTwoPi);
    if (d > kPi) d -= kTwoPi;
    if (d < -kPi) d += kTwoPi;
    return d;
}

inline bool withinView(const Boss& boss, const Vector3f& at, float halfAngle) {
    const float to = std::atan2(at.x - boss.position.x, at.z - boss.position.z);
    return std::fabs(angleBetween(to, boss.faceDirection)) <= halfAngle;
}

// Every available captain, then every available Budl (alive, visible, not buried).
template <typename F>
void eachCaptain(F&& f) {
    if (naviMgr == nullptr) return;
    for (int n = naviMgr->getFirst(); !naviMgr->isDone(n); n = naviMgr->getNext(n)) {
        Creature* c = naviMgr->getObject(n);
        if (c != nullptr && BossKind::available(*c)) f(*c);
    }
}
template <typename F>
void eachBudl(F&& f) {
    if (budlMgr == nullptr) return;
    for (int n = budlMgr->getFirst(); !budlMgr->isDone(n); n = budlMgr->getNext(n)) {
        Creature* c = budlMgr->getObject(n);
        if (c != nullptr && BossKind::available(*c)) f(*c);
    }
}
template <typename F>
Creature* firstCaptain(F&& fits) {
    Creature* found = nullptr;
    eachCaptain([&](Creature& c) {
        if (found == nullptr && fits(c)) found = &c;
    });
    return found;
}
template <typename F>
Creature* firstBudl(F&& fits) {
    Creature* found = nullptr;
    eachBudl([&](Creature& c) {
        if (found == nullptr && fits(c)) found = &c;
    });
    return found;
}

inline int budlColour(Creature& c) { return c.objType == kBudlType ? static_cast<Budl&>(c).colour : -1; }

// The nearest captain (or Budl) to `from` within the boss's sight, farther than `nearest`, strictly
// nearer than the current target and let through by `fits`: it becomes the target. The quick XZ
// distance prunes against the best so far, or with `fixedQuickLimit` against the current target's
// distance only (the two searches the kinds were tuned with).
template <typename Fits>
bool takeNearest(Boss& boss, const Vector3f& from, bool captains, float nearest, bool fixedQuickLimit, Fits fits) {
    const float sight = boss.bossParms().reach.value;
    float best = boss.targetCreature != nullptr ? distance3(boss.targetCreature->position, from) : Boss::kSearchFar;
    const float limit = best;
    Creature* found = nullptr;
    const auto consider = [&](Creature& c) {
        const float q = Boss::quick(c.position, from);
        if (q >= sight || q >= (fixedQuickLimit ? limit : best) || !fits(c)) return;
        const float d = distance3(c.position, from);
        if (d > nearest && d < sight && d < best) {
            best = d;
            found = &c;
        }
    };
    if (captains) {
        eachCaptain(consider);
    } else {
        eachBudl(consider);
    }
    if (found == nullptr) return false;
    boss.targetCreature = found;
    return true;
}

// The nearest captain (or Budl not stuck to the boss) in sight and view, farther than `nearest`
// and nearer than the current target: it becomes the target.
inline bool findNearest(Boss& boss, bool captains, float nearest) {
    return takeNearest(boss, boss.position, captains, nearest, true, [&](Creature& c) {
        return (captains || c.stickTarget != &boss) && withinView(boss, c.position, boss.viewHalfAngle);
    });
}

// The result flag of a boss a captain has met: on when the captain nearest the boss is in sight.
inline void announce(Boss& boss, int flag) {
    if (!ambrel::det::isDeterministic() && (boss.flags & Creature::kOffScreen) != 0) return;
    if (naviMgr == nullptr || playerState == nullptr) return;
    Navi* navi = naviMgr->findClosestNavi(boss.position);
    if (navi != nullptr && Boss::quick(navi->position, boss.position) < boss.bossParms().reach.value) {
        playerState->resultFlags.setOn(flag);
    }
}

}  // namespace ambrel::boss
