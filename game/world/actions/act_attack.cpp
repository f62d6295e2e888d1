/*
 * Runs a Budl's attack on a creature in two layers. ActAttack holds the target, turns down ones
 * that may not be fought, waits when one cannot be reached, and leaves the fighting to
 * AndAction::exec. ActJumpAttack is a state machine that runs up, swings from the ground, leaps,
 * clings or climbs. Its exec polls the state on every call, while the animation, stick, bounce and
 * collision messages arrive in between and change `state` and `phase`, which the next exec reads.
 * Both layers share the Budl's stick target and its kFollowPlatformPart flag, so an exit from
 * either must leave these consistent.
 */
#include "game/world/actions/act_attack.h"

#include <cmath>
#include <cstdio>

#include "game/audio/se_system.h"
#include "game/port/coop_state.h"
#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "game/world/gen_objects.h"
#include "game/world/items/interaction.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"aiAttack"};
const ambrel::ModuleLog kStickLog{"CreatureStick"};

using ambrel::maths::kPi;

constexpr int kRunMotion = 0;
constexpr int kWalkMotion = 2;
constexpr int kLeapMotion = 22;   // STILLJUMP
constexpr int kSwingMotion = 23;  // ATTACK
constexpr int kClingMotion = 48;  // KUTTUKU
constexpr int kClimbMotion = 63;  // NOBORU
constexpr int kSeSwing = 23;
constexpr int kSeHit = 25;
constexpr int kPalmKind = 7;
constexpr int kPalmDemoFlag = 9;
constexpr std::uint8_t kEmotionAttack = 5;
constexpr std::uint8_t kEmotionRefused = 7;
constexpr float kWeakHit = 0.001f;
// The gap between the two surfaces, not the centres: with radii 5 and 8, a swing reaches a centre
// distance just under 23.
constexpr float kSwingReach = 10.0f;
constexpr float kLeapGap = 6.0f;
constexpr float kTopReach = 5.0f;
constexpr float kClimbSpeed = 20.0f;
// The starting bound of the nearest-part search; a part at this distance or farther is not chosen.
constexpr float kNoPart = 1280000.0f;

bool isTekiOrBoss(const Creature& c) {
    // The range test relies on the boss kinds lying together between FirstBoss and LastBoss in the
    // enum.
    return c.objType == ObjectKind::Teki || (c.objType >= ObjectKind::FirstBoss && c.objType <= ObjectKind::LastBoss);
}

// Null for a null creature and for every other kind, so callers can test the result alone.
Budl* asBudl(Creature* c) { return c != nullptr && c->objType == ObjectKind::Budl ? static_cast<Budl*>(c) : nullptr; }

// Tubes count as spheres here: a leaping Budl sticks to the part itself, whereas on a platform it
// sticks to the creature as a whole.
bool sphereLike(const CollPart& part) {
    return part.type == CollPart::kSphere || part.type == CollPart::kTubeToNext || part.type == CollPart::kTubeToChild;
}

// The second character of the part's code marks it as a place to attack; the other characters do
// not matter here.
bool isAttackPart(const CollPart& part) { return part.code().at(1) == 't'; }

void playOn(Creature& creature, int se) {
    if (creature.seContext != nullptr) creature.seContext->playSe(se);
}

bool dayEndReturn() { return Budl::rule(Budl::rules.dayEnding); }

void zeroMotion(Budl& budl) {
    budl.velocity = Vector3f{};
    budl.targetVelocity = Vector3f{};
}

// Clinging to something with no ground underfoot, which is what turns a run or a ground swing into
// a cling attack.
bool offGround(const Budl& budl) { return budl.isStuck() && budl.groundTriangle == nullptr; }

// The hit's sparks (or the miss's puff) at the Budl.
constexpr int kEffectHitA = 47, kEffectHitB = 48, kEffectMiss = 69;
void strikeEffects(Budl& budl, bool missed) {
    if (budl.hiddenByCutScene()) return;
    if (missed) {
        Budl::playEffect(kEffectMiss, budl.position);
        return;
    }
    Budl::playEffect(kEffectHitA, budl.position);
    Budl::playEffect(kEffectHitB, budl.position);
}

}  // namespace

// --- the jump attack

float ActJumpAttack::hitDamage(Budl& budl) {
    return GenObjectDebug::weakJumpAttacks != 0 ? kWeakHit : budl.attackPower();
}

// With one captain only a kinoko Budl may be attacked; in two-captain mode the rivalry between the
// two Budlets decides instead.
bool ActJumpAttack::mayAttackBudl(Budl& budl, Budl& target) {
    if (!ambrel::coop::isTwoCaptainMode()) return target.isKinoko();
    return budl.isRival(target);
}

// Null when the creature has no collision parts or none marked for attack; the aim then falls back
// to the creature's own centre and radius.
CollPart* ActJumpAttack::nearestAttackPart(Creature& target, const Vector3f& from) {
    CollInfo* info = target.collInfo;
    if (info == nullptr || !info->hasParts()) return nullptr;
    CollPart* best = nullptr;
    float bestDistance = kNoPart;
    for (int i = 0; i < info->partCount; ++i) {
        CollPart* part = info->getPart(i);
        if (part == nullptr || part->type == CollPart::kPlatform || !isAttackPart(*part)) continue;
        const float d = part->centre.distance(from);
        if (d < bestDistance) {
            bestDistance = d;
            best = part;
        }
    }
    return best;
}

Vector3f ActJumpAttack::aimPoint() {
    if (aimPart != nullptr) return aimPart->centre;
    Creature* t = target.get();
    // Without a target the aim is the Budl's own position, so the distance is zero and the
    // callers' guards against dividing by zero apply.
    return t != nullptr ? t->getCentre() : budl->position;
}

float ActJumpAttack::aimRadius() {
    if (aimPart != nullptr) return aimPart->radius;
    Creature* t = target.get();
    return t != nullptr ? t->getCentreRadius() : 0.0f;
}

int ActJumpAttack::init(Creature* arg) {
    current = 0;
    budl->actionState = 0;
    budl->emotion = kEmotionAttack;
    // A null argument keeps the target already held.
    if (arg != nullptr) target.set(arg);
    state = kApproach;
    preferLeap = false;
    // A Budl that already clings skips the run-up: it climbs if its part is climbable and
    // otherwise strikes from where it hangs.
    if (Creature* clung = budl->stickTarget) {
        (void)clung;
        if (budl->stickPart != nullptr && budl->stickPart->isClimbable()) {
            budl->flags |= Creature::kFollowPlatformPart;
            state = kClimb;
            budl->startMotion(kClimbMotion, kClimbMotion);
        } else {
            missed = false;
            state = kStuckAttack;
            budl->startMotion(kClingMotion, kClingMotion);
        }
        phase = kNone;
    } else {
        budl->startMotion(kRunMotion, kRunMotion);
    }
    Creature* t = target.get();
    // Chosen once, from where the Budl stands now; the part is not picked again as it moves,
    // though its centre is read afresh on each call.
    aimPart = t != nullptr ? nearestAttackPart(*t, budl->position) : nullptr;
    return 0;
}

void ActJumpAttack::cleanup() {
    target.reset();
    // The part belongs to the target's collision info, so it must be let go together with the
    // target.
    aimPart = nullptr;
    budl->wantToStick = 0;
}

// Only an accepted hit moves the phase to kHitLanded. That stops the strike from being repeated on
// later calls while the motion plays on; a refused hit leaves the phase alone, so it can be tried
// again.
bool ActJumpAttack::sendHit(Creature& victim, CollPart* part) {
    InteractAttack hit(budl, hitDamage(*budl), part, 0);
    if (!victim.acceptInteraction(hit)) return false;
    kLog.print("ATTACK SUCCESS\n");
    playOn(victim, kSeHit);
    phase = kHitLanded;
    return true;
}

void ActJumpAttack::startStuckAttack(bool log) {
    state = kStuckAttack;
    if (log) kLog.print("start ATTACK(KUTTUKU)!\n");
    missed = false;
    budl->startMotion(kClingMotion, kClingMotion);
    if (Creature* t = target.get()) playOn(*t, kSeSwing);
    phase = kNone;
}

int ActJumpAttack::exec() {
    Creature* t = target.get();
    // The target is checked before any state runs, so the state methods start with one that is
    // alive and visible. The stick is ended here because the Budl may be hanging on the creature
    // that has just died or vanished.
    if (t == nullptr || !t->isVisible() || !t->isAlive()) {
        budl->endStick();
        return kDone;
    }
    if (Budl* b = asBudl(t); b != nullptr && !mayAttackBudl(*budl, *b)) return kDone;
    // What the Budl clings to can differ from its target, so its death is checked separately.
    if (budl->stickTarget != nullptr && !budl->stickTarget->isAlive()) {
        budl->endStick();
        return kDone;
    }
    switch (state) {
        case kApproach:
            return approach();
        case kLeapAim:
            return leapAim();
        case kLeap:
            // Nothing is polled in flight: a stick, collision or bounce message, or the end of the
            // motion, moves the Budl out of this state.
            return kContinue;
        case kGroundAttack:
            return groundAttack();
        case kStuckAttack:
            return stuckAttack();
        case kClimb:
            return climb();
        default:
            return kContinue;
    }
}

int ActJumpAttack::approach() {
    const Vector3f p = aimPoint();
    Vector3f d = p - budl->position;
    // Two distances are used: `h` is level and tells whether the Budl is under or over the target,
    // while `s` includes height and decides whether a swing can reach.
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    const float s = d.length();
    const Vector3f u = s > 0.0f ? d * (1.0f / s) : Vector3f{0.0f, 0.0f, 1.0f};
    const float t = angleDifference(std::atan2(u.x, u.z), budl->faceDirection);
    const float r = aimRadius();
    const float R = budl->getCentreRadius();
    bool toStep4 = false;
    // A Budl that would rather leap at a part it can cling to does not swing from the ground.
    if (preferLeap && (aimPart == nullptr || aimPart->isStickable())) {
        if (ai::rand() < 0.1f) {
            state = kLeapAim;
            toStep4 = true;
        }
    } else if (std::fabs(t) < kPi / 10.0f && s < R + r + kSwingReach) {
        // Close and facing it: a Budl that already clings to something neither swings nor runs.
        if (!budl->isStuck()) {
            missed = false;
            budl->startMotion(kSwingMotion, kSwingMotion);
            if (Creature* victim = target.get()) playOn(*victim, kSeSwing);
            phase = kNone;
            state = kGroundAttack;
            budl->targetVelocity = Vector3f{};
        }
        toStep4 = true;
    }
    if (!toStep4) {
        // Reached when the swing test failed although the circles may overlap on the level, as
        // with a target high overhead; a draw below 0.3 then switches to the leap.
        if (R + r > h && ai::rand() < 0.3f) state = kLeapAim;
        // Turns by a fifth of the remaining angle on each call: 0.5 radians off gives a step of
        // 0.1, then 0.08, so the turn eases in.
        budl->faceDirection = wrapAngle(budl->faceDirection + 0.2f * t);
        budl->setSpeed(1.0f, u);
    }
    // Checked after the movement choice so that it overrides it: a Budl hanging clear of the
    // ground goes straight to the cling attack, whatever state was just set.
    if (offGround(*budl)) startStuckAttack(true);
    return kContinue;
}

int ActJumpAttack::leapAim() {
    Vector3f d = aimPoint() - budl->position;
    // Height is dropped so that a target overhead does not lengthen the run-up.
    d.y = 0.0f;
    const float h = d.length();
    const Vector3f u = h > 0.0f ? d * (1.0f / h) : Vector3f{0.0f, 0.0f, 1.0f};
    const float reach = budl->getCentreRadius() + aimRadius();
    // The leap needs a level distance between `reach` and `reach` + 6. With radii 5 and 8, the
    // Budl backs away below 13, closes in above 19, and in between stops to turn and jump.
    if (h < reach) {
        budl->setSpeed(0.5f, u);
        // The speed was set towards the target; negating it makes the Budl step back while the
        // heading stays the same.
        budl->targetVelocity = budl->targetVelocity * -1.0f;
        return kContinue;
    }
    if (h > reach + kLeapGap) {
        budl->setSpeed(0.5f, u);
        return kContinue;
    }
    budl->targetVelocity = Vector3f{};
    const float t = angleDifference(std::atan2(u.x, u.z), budl->faceDirection);
    if (std::fabs(t) < kPi / 10.0f) {
        budl->velocity = Vector3f{100.0f * u.x, 200.0f, 100.0f * u.z};
        budl->startMotion(kLeapMotion, kLeapMotion);
        state = kLeap;
        // Raised for the leap and lowered again once the Budl sticks, or at cleanup.
        budl->wantToStick = 1;
    } else {
        budl->faceDirection = wrapAngle(budl->faceDirection + 0.2f * t);
    }
    return kContinue;
}

void ActJumpAttack::trySwing() {
    Creature* t = target.get();
    if (t == nullptr) return;
    const Vector3f p = aimPoint();
    const Vector3f d = p - budl->position;
    const float s = d.length();
    const float turn = angleDifference(std::atan2(d.x, d.z), budl->faceDirection);
    if (s - aimRadius() - budl->getCentreRadius() < kSwingReach) {
        if (isTekiOrBoss(*t)) {
            // An enemy must be within 45 degrees of the facing, wider than the 18 degrees that
            // began the swing, so it may shift a little meanwhile. A Budl target has no such angle
            // test.
            if (std::fabs(turn) < kPi / 4.0f && t->isAlive() && t->isVisible() && sendHit(*t, nullptr)) return;
        } else if (Budl* b = asBudl(t)) {
            // A rival that is already in damage, dead or hidden ends the try without marking a
            // miss.
            if (!budl->isRival(*b) || !b->isAlive() || !b->isVisible() || b->inDamage != 0) return;
            if (sendHit(*t, nullptr)) return;
        }
    }
    missed = true;
}

// A fallback timer for motions that send no key: time adds up only while the phase is kNone, and
// any other phase clears it. It returns true once per kKeyWaitSeconds, and the caller then strikes
// by itself.
bool ActJumpAttack::keyOverdue() {
    if (phase != kNone) {
        keyWait = 0.0f;
        return false;
    }
    keyWait += gsys->frameDt;
    if (keyWait < kKeyWaitSeconds) return false;
    keyWait = 0.0f;
    return true;
}

int ActJumpAttack::groundAttack() {
    budl->targetVelocity = Vector3f{};
    if (offGround(*budl)) startStuckAttack(false);
    // The state is tested again because the line above may have changed it to the cling attack,
    // which has its own timer check.
    if (state == kGroundAttack && keyOverdue()) {
        trySwing();
        // Overwrites the kHitLanded a successful swing has just set, so the action ends in this
        // same call.
        phase = kMotionEnded;
    }
    if (phase == kMotionEnded) return kDone;
    if (phase != kActionKey) return kContinue;
    // Runs on each call while the action key phase lasts, until a hit lands or another key
    // arrives.
    trySwing();
    return kContinue;
}

// Returns false only when the Budl clings to something that is neither an enemy, a boss nor a
// Budl. True means the try is settled, whether it hit, missed or found nothing to strike.
bool ActJumpAttack::tryStuckHit() {
    Creature* clung = budl->stickTarget;
    if (clung == nullptr) return true;
    if (isTekiOrBoss(*clung)) {
        if (!clung->isAlive() || !clung->isVisible()) return true;
        if ((clung->flags & Creature::kFlying) != 0) kLog.print("attack a flying one\n");
    } else if (Budl* b = asBudl(clung)) {
        if (!budl->isRival(*b) || !b->isAlive() || !b->isVisible()) return true;
    } else {
        return false;
    }
    if (!sendHit(*clung, budl->stickPart)) missed = true;
    return true;
}

int ActJumpAttack::stuckAttack() {
    // Cleared on every call so that no leftover speed pulls the Budl along while it hangs on.
    zeroMotion(*budl);
    if (budl->isStuck() && keyOverdue()) {
        tryStuckHit();
        phase = kMotionEnded;
    }
    if (phase == kActionKey && !tryStuckHit()) return kContinue;
    if (phase == kMotionEnded) return kDone;
    // The end of the motion was tested first, so a finished cling is done even if the Budl has
    // fallen off; one that falls off midway runs up again.
    if (budl->isStuck()) return kContinue;
    budl->startMotion(kWalkMotion, kWalkMotion);
    state = kApproach;
    return kContinue;
}

int ActJumpAttack::climb() {
    const float R = budl->getCentreRadius();
    Creature* t = target.get();
    CollPart* top = t != nullptr && t->collInfo != nullptr && t->collInfo->hasParts()
                        ? t->collInfo->getSphere(FourCharId{"cent"})
                        : nullptr;
    // Near the top the climb becomes a cling attack. With a centre distance of 20, a part radius
    // of 12 and a Budl radius of 5, the gap is 3, under the limit of 5.
    if (top != nullptr && budl->position.distance(top->centre) - top->radius - R < kTopReach) {
        missed = false;
        state = kStuckAttack;
        budl->startMotion(kClingMotion, kClingMotion);
        zeroMotion(*budl);
        phase = kNone;
        budl->flags &= ~Creature::kFollowPlatformPart;
        return kContinue;
    }
    // With no platform triangle there is no surface to climb, so the Budl goes back to running at
    // the target.
    CollTriangle* tri = budl->platformTriangle;
    if (tri == nullptr) {
        state = kApproach;
        budl->flags &= ~Creature::kFollowPlatformPart;
        return kContinue;
    }
    for (const CollPlane& edge : tri->edgePlanes) {
        // Edge planes face into the triangle: more than 2 R outside one is off the object.
        if (-edge.distance(budl->position) > 2.0f * R) {
            budl->endStickObject();
            state = kApproach;
            return kContinue;
        }
    }
    budl->velocity = budl->targetVelocity = Vector3f{0.0f, kClimbSpeed, 0.0f};
    return kContinue;
}

void ActJumpAttack::procBounceMsg(Budl& /*owner*/, Msg& /*msg*/) {
    // Bounces in other states are ignored; only landing from a leap that caught nothing returns to
    // the run-up.
    if (state != kLeap) return;
    state = kApproach;
    preferLeap = false;
}

void ActJumpAttack::procStickMsg(Budl& /*owner*/, Msg& /*msg*/) {
    missed = false;
    state = kStuckAttack;
    budl->startMotion(kClingMotion, kClingMotion);
    phase = kNone;
    budl->wantToStick = 0;
}

void ActJumpAttack::procCollideMsg(Budl& /*owner*/, Msg& msg) {
    Creature* t = target.get();
    if (t == nullptr || !t->isAlive() || budl->inState(BudlStateId::kLookAt)) return;
    if (Budl* b = asBudl(t); b != nullptr && !mayAttackBudl(*budl, *b)) {
        preferLeap = true;
        return;
    }
    // Sticking is taken only from a leap, only on the target itself, and only if the Budl does not
    // cling already.
    if (msg.creature != t || state != kLeap || budl->isStuck()) return;
    auto* part = static_cast<CollPart*>(msg.part);
    if (part == nullptr) {
        kLog.print("collision without a part\n");
        return;
    }
    if (sphereLike(*part)) {
        if (!part->isStickable()) return;
        budl->startStickPart(t, part);
    } else if (part->type == CollPart::kPlatform) {
        if (!part->isStickable() && !part->isClimbable()) return;
        budl->startStick(t);
    } else {
        return;
    }
    state = kStuckAttack;
    if (part->type == CollPart::kPlatform && part->isClimbable()) {
        // Read back after startStick, since the climb follows the part the Budl really holds. Only
        // a platform part whose code begins with 'c' sets the follow flag; otherwise it is
        // cleared, though the climb state is still entered.
        CollPart* now = budl->stickPart;
        if (now != nullptr && now->type == CollPart::kPlatform && now->code().at(0) == 'c') {
            budl->flags |= Creature::kFollowPlatformPart;
        } else {
            kStickLog.print("CANNOT CLIMB !\n");
            budl->flags &= ~Creature::kFollowPlatformPart;
        }
        budl->startMotion(kClimbMotion, kClimbMotion);
        state = kClimb;
    } else {
        missed = false;
        budl->startMotion(kClingMotion, kClingMotion);
    }
    // The new motion has not sent its key yet; a phase left over from before would strike or end
    // the action at once.
    phase = kNone;
    budl->wantToStick = 0;
}

void ActJumpAttack::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    switch (msg.value) {
        case BaniKeyEvent::kFinished:
            // The end of the leap motion without a catch also leads back to the run-up.
            if (state == kLeap) state = kApproach;
            // The synthetic motions carry no action key: a swing or cling that ends without one
            // strikes at its end.
            if (phase == kNone && state == kGroundAttack) {
                trySwing();
            } else if (phase == kNone && state == kStuckAttack) {
                tryStuckHit();
            }
            // Set after the late strike, which may have left kHitLanded, so that the next exec
            // sees the motion as over.
            phase = kMotionEnded;
            break;
        case BaniKeyEvent::kFirstCue:
            // Opens the strike: exec does the hitting, not this handler.
            phase = kActionKey;
            break;
        case 2:
            phase = kNone;
            break;
        case BaniKeyEvent::kEventKey1:
            strikeEffects(*budl, missed);
            break;
        default:
            break;
    }
}

void ActJumpAttack::getInfo(char* buffer, int size) {
    static const char* const kNames[] = {"approach", "leap", "leap aim", "-", "ground attack", "stuck attack", "climb"};
    if (size > 0) {
        std::snprintf(buffer, static_cast<std::size_t>(size), "%s",
                      state >= 0 && state <= kClimb ? kNames[state] : "?");
    }
}

// --- the attack

int ActAttack::init(Creature* arg) {
    // Nothing is set up while the day is ending; exec ends the action under the same rule.
    if (dayEndReturn()) return 0;
    budl->actionState = 0;
    budl->emotion = kEmotionAttack;
    if (arg == nullptr) {
        kLog.print("attack : no target\n");
        commander = nullptr;
        commanded = false;
    } else if (arg->objType == ObjectKind::Navi) {
        // A captain as argument is a commander, not a victim: `target` is left as it was and
        // AndAction::init is not called.
        commander = static_cast<Navi*>(arg);
        commanded = true;
    } else {
        target.set(arg);
        commander = nullptr;
        commanded = false;
        AndAction::init(arg);
        // The port's line for the program checks: a fight between the Budlets of two players.
        if (const Budl* rival = asBudl(arg); rival != nullptr && !rival->isKinoko() && !budl->isKinoko()) {
            std::printf("[PC Port] budl: player %d attacks a Budl of player %d\n", int(budl->player),
                        int(rival->player));
        }
        // The first attack on a palm is noted in the demo flags; the flag is tested first, so
        // later attacks do not set it again.
        if (arg->objType == ObjectKind::Teki && tekiKindOf != nullptr && tekiKindOf(*arg) == kPalmKind &&
            playerState != nullptr && !playerState->demoFlags.isFlag(kPalmDemoFlag)) {
            playerState->demoFlags.setFlagOnly(kPalmDemoFlag);
        }
    }
    waiting = false;
    waitDone = false;
    return 0;
}

int ActAttack::exec() {
    if (dayEndReturn()) return kDone;
    // The wait ends when procAnimMsg sees the motion finish and raises `waitDone`; until then the
    // Budl stands still.
    if (waiting) {
        budl->targetVelocity = Vector3f{};
        return waitDone ? kDone : kContinue;
    }
    Creature* t = target.get();
    if (t == nullptr) return kDone;
    if (!t->isAlive()) {
        budl->endStick();
        return kDone;
    }
    if (Budl* b = asBudl(t)) {
        const bool allowed = ambrel::coop::isTwoCaptainMode() ? budl->isRival(*b) : b->isKinoko();
        if (!allowed || b->inState(BudlStateId::kKinokoChange)) {
            budl->emotion = kEmotionRefused;
            return kDone;
        }
    }
    // A Budl already clinging keeps fighting a flying target; one that is not gives up after
    // playing the cannot-reach motion.
    if (!budl->isStuck() && ((t->flags & Creature::kFlying) != 0 || !t->isVisible())) {
        waiting = true;
        waitDone = false;
        budl->startMotion(kCannotReachMotion, kCannotReachMotion);
        return kContinue;
    }
    const int status = AndAction::exec();
    if (status == kContinue) return kContinue;
    if (commanded) return kDone;
    // Without loaded constants the value is 1, which ends the action after one pass. At 0, a
    // target still alive is attacked again through init, but never for a commanded Budl, which has
    // returned above.
    const int again = AIConstant::instance != nullptr ? AIConstant::instance->parms.p10.value : 1;
    if (again != 0 || !t->isAlive()) return kDone;
    init(t);
    return kContinue;
}

void ActAttack::cleanup() {
    // A climb can be cut short, for example by the target's death, before climb() reaches its own
    // clearing of this flag.
    budl->flags &= ~Creature::kFollowPlatformPart;
    budl->endStick();
    Action::cleanup();
    target.reset();
}

void ActAttack::restart() {
    // Does nothing without a held target; otherwise the whole set-up runs again on it.
    if (Creature* t = target.get()) init(t);
}

void ActAttack::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFinished && waiting) waitDone = true;
    // Only its own motion (the look about) is its to answer; the jump attack answers the rest.
    if (msg.value == BaniKeyEvent::kEventKey1 && waiting) strikeEffects(*budl, false);
}
