/*
 * Keeps a Budl at the edge of the nearest enemy's reach by choosing afresh each frame between
 * running off, standing and walking closer. exec asks ai::nearestEnemy for the enemy and picks the
 * move from the distance; phase is read only to start the give-up timer once per loss. init must
 * come first, because its kLuring is what lets a first frame without an enemy start that timer.
 */
#include "game/world/actions/act_decoy.h"

#include <cmath>

#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kRunMotion = 0;   // "RUN"
constexpr int kWaitMotion = 3;  // "WAIT"
constexpr float kAwayFromBoth = 1.3f;
constexpr float kWalkRatio = 0.5f;
constexpr float kTurnRate = 3.0f;

// A zero vector stays zero, so a captain standing exactly on the Budl adds nothing to the flight.
Vector3f unit(const Vector3f& v) {
    const float length = v.length();
    return length > 0.0f ? v * (1.0f / length) : Vector3f{};
}

}  // namespace

Creature* ai::nearestEnemy(const Vector3f& at, float range) {
    if (dayTekiMgr == nullptr) return nullptr;
    Creature* best = nullptr;
    // Starting from the range lets one comparison test both range and nearness; an enemy exactly
    // at the range is left out.
    float bestDistance = range;
    for (int i = dayTekiMgr->getFirst(); !dayTekiMgr->isDone(i); i = dayTekiMgr->getNext(i)) {
        Creature* enemy = dayTekiMgr->getObject(i);
        if (enemy == nullptr || !enemy->isVisible() || !enemy->isAlive()) continue;
        const float d = ai::flatDistance(enemy->position, at);
        if (d < bestDistance) {
            best = enemy;
            bestDistance = d;
        }
    }
    return best;
}

int ActDecoy::init(Creature* /*arg*/) {
    budl->startMotion(kRunMotion, kRunMotion, false, false);
    phase = kLuring;
    timer = 0.0f;
    return 0;
}

int ActDecoy::exec() {
    Creature* enemy = ai::nearestEnemy(budl->position, kSearchRange);
    if (enemy == nullptr) {
        if (phase != kNoEnemy) {
            timer = kGiveUpSeconds;
            budl->startMotion(kWaitMotion, kWaitMotion, false, false);
        }
        phase = kNoEnemy;
        ai::stop(*budl);
        timer -= gsys->frameDt;
        return timer < 0.0f ? kDone : kContinue;
    }
    const Vector3f toBudl = budl->position - enemy->position;
    if (ai::flatDistance(enemy->position, budl->position) < kNear) {
        // Away from the enemy and from the captain at once.
        phase = kLuring;
        Navi* captain = naviMgr != nullptr ? naviMgr->findClosestNavi(budl->position) : nullptr;
        const Vector3f u = captain != nullptr ? unit(budl->position - captain->position) : Vector3f{};
        const Vector3f w = unit(toBudl);
        // The captain's share grows as the two directions line up: at right angles it is 0 and the
        // Budl runs straight from the enemy, at 60 degrees it is 1.3 * 0.5 = 0.65.
        const float along = std::fabs(u.x * w.x + u.y * w.y + u.z * w.z);
        budl->setSpeed(1.0f, unit(u * (kAwayFromBoth * along) + w));
        if (toBudl.length() > kNear) phase = kClosingIn;
        return kContinue;
    }
    phase = kClosingIn;
    const float distance = toBudl.length();
    if (distance > kNear && distance < kStandOff) {
        ai::stop(*budl);
        const float toEnemy = std::atan2(-toBudl.x, -toBudl.z);
        budl->faceDirection = ai::turnBy(budl->faceDirection, toEnemy, kTurnRate * gsys->frameDt);
    } else {
        budl->setSpeed(kWalkRatio, ai::directionTo(budl->position, enemy->position));
    }
    return kContinue;
}
