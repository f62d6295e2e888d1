#pragma once
// Lock-on and charge: the captain's cursor fixed on an enemy, a boss, a gate, a bomb, a work object
// or a pellet, and the charge that sends the formation at a locked enemy.
class Creature;
class ObjectMgr;

namespace lockon {

constexpr float kChargeSeconds = 2.5f;
constexpr float kSearchMargin = 12.0f;  // beyond the lock radius, the aim point still finds a target
constexpr float kChargeReach = 40.0f;   // beyond the lock radius, a follower joins the charge

// The lock radius: the largest of the creature's bounding radius, its bounding-sphere radius and
// 0.8 of its first collision part's radius; at least 4.
float lockOnRadius(Creature& creature);
// Alive, visible and of a kind that can be locked on (false for null).
bool isLockable(Creature* creature);
// Whether the creature is a live object of one of the five managers searched.
bool isListed(const Creature* creature);
// The managers searched, in order: pellets, work objects, enemies, bosses, items (empty are null).
int searchedManagers(ObjectMgr* (&out)[5]);
// An enemy or a boss: what a charge can go at.
bool enemyOrBossKind(const Creature& creature);
// The charge setting is on (it needs lock-on).
bool chargeOn();
// The debug output of AMBREL_LOCKON_DEBUG (read once).
bool debugOn();

}  // namespace lockon
