/*
 * Answers, for one candidate creature at a time, whether it fits a test of kind, state, sticking,
 * distance or angle. Tests of range between two creatures ask the grid first and take the exact
 * distance only for those it lets through, and cellReach gives a search that same bound in
 * advance. Tests can be nested through pointers, as the lower condition does. The attackable test
 * alone keeps results between calls, so one object must not be reused after its enemy has changed.
 */
#include "game/enemies/teki_condition.h"

#include <cmath>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_parameters.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

float distance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The grid gives a cheap refusal and the true distance decides; a creature exactly at the range
// counts as within.
bool withinRange(Creature& a, Creature& b, float range) {
    return !a.grid.outOfRange(b.grid, range) && distance(a.position, b.position) <= range;
}

}  // namespace

bool TekiStickerCondition::satisfy(Creature& x) { return x.stickTarget == creature; }
bool TekiStickingCondition::satisfy(Creature& x) { return x.stickTarget != nullptr; }

bool TekiRecognitionCondition::recognised(Creature& x) { return x.isVisible() && x.isAlive() && !x.isBuried(); }
bool TekiRecognitionCondition::satisfy(Creature& x) { return recognised(x); }

bool TekiNaviCondition::satisfy(Creature& x) { return x.objType == ObjectKind::Navi; }
bool TekiNaviBudlCondition::satisfy(Creature& x) {
    return x.objType == ObjectKind::Navi || x.objType == ObjectKind::Budl;
}

bool TekiBudlStateCondition::satisfy(Creature& x) {
    // While the hook is unset no Budl matches, whichever state was asked for.
    if (x.objType != ObjectKind::Budl || worldHooks().budlStateId == nullptr) return false;
    return worldHooks().budlStateId(x) == state;
}

bool TekiStateCondition::satisfy(Creature& x) {
    // The kind must be tested before the cast, since the cast itself checks nothing.
    return x.objType == ObjectKind::Teki && static_cast<BTeki&>(x).tekiState == state;
}

bool TekiTypeCondition::satisfy(Creature& x) {
    return x.objType == ObjectKind::Teki && static_cast<BTeki&>(x).tekiType == kind;
}

bool TekiPositionDistanceCondition::satisfy(Creature& x) { return ::distance(x.position, position) <= distance; }

bool TekiPositionSphereDistanceCondition::satisfy(Creature& x) {
    // Touching counts: a centre 50 away with sphere radius 30 and creature radius 20 gives 0 and
    // passes.
    return ::distance(x.position, centre) - radius - x.getBoundingRadius() <= 0.0f;
}

bool TekiDistanceCondition::satisfy(Creature& x) { return withinRange(*creature, x, distance); }
Condition::CellReach TekiDistanceCondition::cellReach() { return {&creature->grid, distance}; }

bool TekiLowerRangeCondition::satisfy(Creature& x) {
    return withinRange(*teki, x, teki->sizeFactor() * teki->getParameterF(TekiParameters::kLowerRange));
}

bool TekiLowerCondition::satisfy(Creature& x) {
    // The parts point at one another on this stack frame, so none may be kept past the call.
    TekiLowerRangeCondition range(teki);
    TekiStickerCondition sticker(teki);
    TekiNotCondition notSticking(&sticker);
    TekiAndCondition both(&range, &notSticking);
    return both.satisfy(x);
}

bool TekiAngleCondition::satisfy(Creature& x) { return teki->angleTo(x.position) <= angle / 2.0f * kRadiansPerDegree; }

bool TekiVisibleCondition::satisfy(Creature& x) {
    // The creature's own answers first, then the cells before any square root.
    if (!TekiRecognitionCondition::recognised(x)) return false;
    const float range = teki->getParameterF(TekiParameters::kVisibleRange);
    if (teki->grid.outOfRange(x.grid, range)) return false;
    // Height is limited upward only, and the distance below leaves it out, so a creature far
    // beneath the enemy can still pass.
    if (x.position.y > teki->position.y + teki->getParameterF(TekiParameters::kVisibleHeight)) return false;
    const float dx = x.position.x - teki->position.x, dz = x.position.z - teki->position.z;
    if (std::sqrt(dx * dx + dz * dz) > range) return false;
    // A warned enemy sees all round.
    if (teki->timers[BTeki::kWarningTimer] > 0.0f) return true;
    return teki->angleTo(x.position) <= teki->getParameterF(TekiParameters::kVisibleAngle) / 2.0f * kRadiansPerDegree;
}

Condition::CellReach TekiVisibleCondition::cellReach() {
    return {&teki->grid, teki->getParameterF(TekiParameters::kVisibleRange)};
}

bool TekiAttackableCondition::satisfy(Creature& x) {
    if (x.stickTarget == teki) return false;
    // The enemy's side, read at the first creature asked: one search offers every creature of a
    // pool and nothing it does changes the enemy.
    if (!enemySide) {
        enemySide = true;
        // With size factor 2 and range 30 the reach is 59.
        reach = teki->sizeFactor() * teki->getParameterF(TekiParameters::kAttackableRange) - 1.0f;
        enemyRadius = teki->getBoundingSphereRadius();
        halfAngle = teki->getParameterF(TekiParameters::kAttackableAngle) / 2.0f * kRadiansPerDegree;
    }
    // The cells before the creature's own answers: every test here only reads, and the cells
    // refuse nearly every creature of a pool.
    const float gridRange = enemyRadius + x.getBoundingSphereRadius() + reach;
    if (teki->grid.outOfRange(x.grid, gridRange)) return false;
    if (!TekiRecognitionCondition::recognised(x)) return false;
    if (teki->surfaceDistance(x) > reach) return false;
    return teki->angleTo(x.position) <= halfAngle;
}
