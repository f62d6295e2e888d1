// The throw's states of the Budl: running to the captain's hand, hanging in it, and the flight with
// the flower's glide and the landing or hit that decides its next job.
#include <cmath>

#include "game/audio/se_table.h"
#include "game/audio/sound_interface.h"
#include "game/port/random_streams.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/budlet/pellet.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/object_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"budlState"};
const ambrel::ModuleLog kBudlLog{"budl"};
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kGlideTurnTime = 0.42f;  // seconds for half a turn while gliding
constexpr float kGlideRamp = 0.15f;      // seconds over which the glide's fall eases
constexpr float kBounceSpeed = 140.0f;
constexpr float kRejoinHeight = 30.0f;
constexpr int kMotionRollJump = 34;
constexpr int kMotionHang = 28;
constexpr int kMotionWaveJump = 35;
constexpr int kMotionRollUp = 38;  // "UMARU"
constexpr float kBulletReach = 100.0f;
constexpr int kBridgeMode = 16;
constexpr int kPushStoneMode = 17;
constexpr float kBulletRange = 300.0f;
constexpr int kSeFlyReady = 324;
constexpr int kSeFly = 322;
constexpr int kSeThrowHit = 321;
constexpr int kSeAttachEnemy = 329;
constexpr int kSeLand = 253;
constexpr int kSeContext = 6;
constexpr int kWaterItem = 1;
constexpr int kWeed = 32;
constexpr int kRockGen = 33;
constexpr int kGrassGen = 34;
constexpr int kFirstSluice = 22;
constexpr int kLastSluice = 25;
constexpr int kBreakWallMode = 13;
constexpr int kFlower = 2;

using S = BudlStateId;

float frameTime() { return gsys != nullptr ? gsys->frameDt : 0.0f; }
float gravity() { return AIConstant::instance != nullptr ? AIConstant::instance->parms.p00.value : 550.0f; }
// A Budl with no leader falls back on its owner. The result is null when it has neither, so
// callers check it.
Navi* captainOf(Budl& budl) { return budl.leader != nullptr ? budl.leader : budl.owner; }
float unitRand() { return float(ambrel::det::rand()) / float(ambrel::det::randMax()); }
// Having no captain counts as not waiting, so a Budl that loses its captain also leaves the hand
// states through this test.
bool captainWaits(Budl& budl) {
    Navi* navi = captainOf(budl);
    return navi != nullptr && navi->currentStateId() == NaviStateId::kThrowWait;
}
// The test reads only the top byte of the id: 0x62000000 shifted right by 24 gives 0x62, which is
// 'b'. The other three bytes may hold anything.
bool bouncePart(const CollPart* part) { return part != nullptr && (part->id.value >> 24) == 'b'; }
// The mode is set even when there is no action object to start the child on.
void startChild(Budl& budl, int child, Creature* with, int mode) {
    if (budl.aiAction != nullptr) budl.aiAction->start(child, with);
    budl.mode = mode;
}
// Clears the suspension before asking for kNormal. BudlFlyingState::cleanup clears the same bit
// again, which covers exits that don't come through here.
void endFlight(Budl& budl) {
    budl.flags &= ~Creature::kAISuspended;
    budl.transit(S::kNormal);
}

}  // namespace

void BudlGoHangState::init(Budl& budl) { budl.startMotion(BudlMotion::kRun, BudlMotion::kRun, false, false); }

// Steers afresh at the hand on each tick, since the captain may be moving. This state never starts
// the hang itself; the one change it makes is back to kNormal once the captain is no longer in
// kThrowWait.
void BudlGoHangState::exec(Budl& budl) {
    Navi* navi = captainOf(budl);
    if (navi == nullptr || !captainWaits(budl)) {
        transit(budl, S::kNormal);
        return;
    }
    Vector3f v = navi->handPoint() - budl.position;
    // normalise() turns v into a direction and hands back the old length, which the speed choice
    // below needs.
    const float length = v.normalise();
    const auto& p = budl.parms().budlProps;
    // A Budl farther off than twice p19 runs at double speed. With p19 at 10, one 25 away doubles
    // its speed and one 20 away does not.
    float factor = length > 2.0f * p.p19.value ? 2.0f : 1.0f;
    const float scale = naviHooks().throwSpeedScale != nullptr ? naviHooks().throwSpeedScale() : 1.0f;
    // The hook can only speed the run up; a scale of 1 or less is ignored.
    if (scale > 1.0f) factor *= scale;
    budl.targetVelocity = v * (p.p01.value * factor);
}

void BudlHangedState::init(Budl& budl) {
    if (water) kLog.print("water hang init!\n");
    budl.motionRate = 30.0f;
    budl.startMotion(kMotionHang, kMotionHang, true, false);
    // Both velocities are cleared so that neither the run's speed nor its target carries over into
    // the hang.
    budl.velocity = budl.targetVelocity = Vector3f{};
}

// The state lasts exactly as long as the captain waits to throw. The water flag changes only what
// is logged.
void BudlHangedState::exec(Budl& budl) {
    if (captainWaits(budl)) return;
    if (water) kLog.print("???\n");
    transit(budl, S::kNormal);
}

void BudlHangedState::cleanup(Budl& /*budl*/) {
    if (water) kLog.print("water hang exit\n");
    // Leaving the hand goes to the player track's command ring: the ready sound itself plays only
    // at the hang motion's beat.
    if (const SeEntry* row = findSeEntry(kSeFlyReady)) vaudio::postPlayerSeCommand(row->soundId);
}

void BudlHangedState::procAnimMsg(Budl& /*budl*/, Msg& msg) {
    if (msg.value == BaniKeyEvent::kLoopEnd) playPlayerSeByIndex(kSeFlyReady);
}

// The limit counts ticks, not seconds, so it depends on the frame rate mode: 40 for mode 0, 20 for
// mode 1 and 10 for any other.
int BudlFlyingState::groundTickLimit(int frameRateMode) {
    return frameRateMode == 0 ? 40 : frameRateMode == 1 ? 20 : 10;
}

void BudlFlyingState::init(Budl& budl) {
    budl.motionRate = 30.0f;
    budl.startMotion(kMotionRollJump, kMotionRollJump, false, false);
    budl.flags |= Creature::kAISuspended;
    playPlayerSeByIndex(kSeFly);
    budl.wantToStick = 1;
    gliding = 0;
    // A trail still held from before is kept, so entering the state again doesn't start a second
    // one.
    if (ownTrail(budl) == nullptr) {
        trailPos = budl.position;
        trailEffect = startOwnedDrawOnlyEffect(kTrailEffect, trailPos, &budl);
        if (trailEffect != nullptr) {
            // The effect follows this state's trailPos by address, so trailPos must outlive the
            // link. exec copies the Budl's position into it each tick.
            trailEffect->followed = &trailPos;
            // Held (not stepped) until the flight's first tick has put trailPos at the Budl.
            trailEffect->state |= zen::GeneratorParams::kDead;
        }
    }
    groundTicks = 0;
    bounced = 0;
}

// The other methods reach the trail through here rather than through the field, so that
// forgetFreedEffect sees the pointer before it is used. Null means there is no trail to touch.
zen::particleGenerator* BudlFlyingState::ownTrail(const Budl& budl) {
    forgetFreedEffect(trailEffect, &budl);
    return trailEffect;
}

void BudlFlyingState::showEffects(Budl& budl) {
    if (zen::particleGenerator* trail = ownTrail(budl)) trail->state |= zen::GeneratorParams::kVisible;
}

void BudlFlyingState::hideEffects(Budl& budl) {
    if (zen::particleGenerator* trail = ownTrail(budl)) trail->state &= ~zen::GeneratorParams::kVisible;
}

// Flight normally ends through a bounce or collide message. This tick handles the fallback
// landing, the trail and the flower's glide.
void BudlFlyingState::exec(Budl& budl) {
    if ((budl.flags & Creature::kOnGround) != 0) {
        // Only consecutive ticks on the ground count, as one tick in the air resets the counter.
        // In mode 0 the 40th tick in a row forces a landing, so a missed bounce message can't
        // leave the Budl in this state.
        if (++groundTicks >= groundTickLimit(gsys->frameRateMode)) {
            for (int i = 0; i < 10; ++i) kLog.print("** WARNING *** FLYING MIGHT LAST FOREVER !!!\n");
            budl.dumpInfo();
            land(budl);
            return;
        }
    } else {
        groundTicks = 0;
    }
    trailPos = budl.position;
    if (zen::particleGenerator* trail = ownTrail(budl)) trail->state &= ~zen::GeneratorParams::kDead;
    const float dt = frameTime();
    const float g = gravity();
    // The glide's fall acceleration starts at a, 80% of gravity, and eases to b, the share of
    // gravity set by p48.
    const float a = 0.8f * g;
    const float b = g * budl.parms().budlProps.p48.value;
    if (gliding != 0) {
        // Half a turn takes 0.42 seconds, so a tick of 1/30 second turns the Budl by about 0.25
        // radians, or 14 degrees.
        budl.faceDirection = ambrel::maths::wrapTurn(budl.faceDirection + kPi * dt / kGlideTurnTime);
        glideTime += dt;
        // The easing is linear: halfway through the ramp, at 0.075 seconds, k lies midway between
        // a and b. After 0.15 seconds it stays at b.
        const float k = glideTime < kGlideRamp ? a - (a - b) * glideTime / kGlideRamp : b;
        // This adds back g - k, so against a gravity pull of g the net fall is k. The random
        // factor varies the lift by at most half a percent either way.
        budl.velocity.y += (g - k) * (1.0f + 0.01f * (unitRand() - 0.5f)) * dt;
    } else if (budl.flowerStage == kFlower && budl.velocity.y <= 0.0f) {
        // Only a flower glides, and only from the top of its arc, where the vertical speed is no
        // longer positive. The flag makes this branch run once per flight, and the lift begins on
        // the next tick.
        gliding = 1;
        budl.startMotion(kMotionHang, kMotionHang, false, false);
        Navi* navi = captainOf(budl);
        float h = 100.0f;
        float halfFlight = 0.5f;
        if (navi != nullptr) {
            // A yellow Budl has its own throw height. The height and half the flight time describe
            // the plain fall that the glide replaces; the defaults above serve when there is no
            // captain.
            h = budl.colour == Budl::kYellow ? navi->parms().p54.value : navi->parms().p24.value;
            halfFlight = navi->parms().p26.value * 0.5f;
        }
        // This reduces to 0.075 * (a - b), where 0.075 is half the ramp: the extra speed gained
        // because the fall starts at a instead of b. After the ramp the fall speed is b * t + a1.
        const float a1 = kGlideRamp * a - 0.075f * (a - b) - kGlideRamp * b;
        // Solves h = a1 * t + b * t * t / 2 for the glide time t. With g = 550, p48 = 0.2 and h =
        // 100, b is 110, a1 is 24.75 and t is about 1.14 seconds.
        const float q = 2.0f * h * b + a1 * a1;
        const float r = q > 0.0f ? std::sqrt(q) : 0.0f;
        const float t = b > 0.0f ? (r - a1) / b : 0.0f;
        // The glide lasts longer than the plain fall, so the horizontal speed shrinks in
        // proportion and the Budl still covers about the same ground. Half a flight of 0.5 seconds
        // against t = 1.14 gives a factor of about 0.44. Without a usable t the speed is left
        // alone.
        const float e = t > 0.0f ? halfFlight / t : 1.0f;
        // The fall time above assumes a start from rest, so any downward speed already gained is
        // dropped.
        budl.velocity.y = budl.targetVelocity.y = 0.0f;
        budl.velocity.x *= e;
        budl.velocity.z *= e;
        budl.targetVelocity.x = budl.velocity.x;
        budl.targetVelocity.z = budl.velocity.z;
        glideTime = 0.0f;
    }
}

void BudlFlyingState::cleanup(Budl& budl) {
    if (zen::particleGenerator* trail = ownTrail(budl)) {
        // A held generator is never stepped, so it would never finish.
        trail->state &= ~zen::GeneratorParams::kDead;
        finishOwnedEffect(trailEffect, &budl);
    }
    trailEffect = nullptr;
    budl.flags &= ~Creature::kAISuspended;
    budl.wantToStick = 0;
}

void BudlFlyingState::procBounceMsg(Budl& budl, Msg& /*msg*/) { land(budl); }

// Leaves the flight first and then picks the next job, so anything started here begins after
// kNormal has been requested.
void BudlFlyingState::land(Budl& budl) {
    const bool silent = bounced != 0;
    endFlight(budl);
    Navi* navi = captainOf(budl);
    auto join = [&] {
        if (navi != nullptr) budl.startFormation(navi);
    };
    // A Budl that bounced off something goes straight back to its captain, with no landing sound
    // and no search for work.
    if (silent) {
        join();
        return;
    }
    budl.playSoundAt(kSeLand, kSeContext);
    if (budl.heldObject != nullptr) {
        if (budl.heldObject->objType != ObjectKind::Bomb) {
            kLog.print("*** HOLD CREATURE = %x\n", unsigned(budl.heldObject->objType));
            kLog.print("budl holds ??\n");
            return;
        }
        startChild(budl, TopAction::kPutBomb, nullptr, BudlMode::kPutBomb);
        return;
    }
    const bool dayEnd = Budl::rule(Budl::rules.dayEnding);
    // Without the pathfinding rule or a captain, graspSituation decides alone, and a Budl that
    // finds no work goes free. With both, the code further down can send it back to the party
    // instead.
    if (!Budl::rule(Budl::rules.betterPathfinding) || navi == nullptr) {
        if (dayEnd) {
            kBudlLog.print("IN DAYEND RETURN!\n");
            return;
        }
        if (budl.currentState != nullptr && budl.currentState->allowsWork()) budl.graspSituation();
        return;
    }
    if (dayEnd) {
        kBudlLog.print("IN DAYEND RETURN!\n");
        return;
    }
    // Too far above or below the captain, the Budl doesn't rejoin even if there is no work. A
    // difference of 45 leads to graspSituation; one of exactly 30 still passes on to the search.
    if (std::fabs(budl.position.y - navi->position.y) > kRejoinHeight) {
        if (budl.currentState != nullptr && budl.currentState->allowsWork()) budl.graspSituation();
        return;
    }
    Creature* work = nullptr;
    // Only whether there is work matters here. graspSituation runs its own search and starts the
    // action, so this target is dropped.
    if (budl.findWork(work) != 0) {
        if (budl.currentState != nullptr && budl.currentState->allowsWork()) budl.graspSituation();
        return;
    }
    join();
}

void BudlFlyingState::bounce(Budl& budl, Creature& other) {
    // Only the first bounce sets the velocity, so touching more parts can't keep pushing the Budl
    // away. The flag also makes the later landing silent.
    if (bounced == 0) {
        Vector3f u = budl.position - other.position;
        u.normalise();
        budl.velocity = budl.targetVelocity = u * kBounceSpeed;
    }
    bounced = 1;
}

// The order of the tests matters: each early return lets the flight go on, while whatever reaches
// the end drops the Budl into kNormal without a search for work.
void BudlFlyingState::procCollideMsg(Budl& budl, Msg& msg) {
    Creature* other = msg.creature;
    if (other == nullptr) return;
    auto* part = static_cast<CollPart*>(msg.part);
    const int k = other->objType;
    if (k == WorkObject::kObjectType) {
        // Coming down on a bridge or a rock puts the Budl to work on it while it still flies.
        if (budl.velocity.y >= 0.0f || Budl::rule(Budl::rules.dayEnding) || budl.heldObject != nullptr) return;
        auto* object = static_cast<WorkObject*>(other);
        if (object->isBridge()) {
            kLog.print("FLYING COLLIDE BRIDGE bridge is %s!!!\n",
                       object->isWorkable(budl.position) ? "workable" : "dame!");
            startChild(budl, TopAction::kBridge, other, kBridgeMode);
        } else if (object->isHinderRock()) {
            startChild(budl, TopAction::kPush, other, kPushStoneMode);
        } else {
            kLog.print("unknown work object!\n");
        }
        return;
    }
    if (k == kRockGen || k == kGrassGen) return;
    if (Budl::rule(Budl::rules.dayEnding) || budl.heldObject != nullptr) return;
    // A water item is passed through unless the Budl is a flower. Weeds and plants never stop it.
    if ((k == kWaterItem && budl.flowerStage != kFlower) || k == kWeed || k == ObjectKind::Plant) return;
    playPlayerSeByIndex(kSeThrowHit);
    // A captain is heard (in versus play a thrown Budl knocks the other side's over) and passed.
    if (k == ObjectKind::Navi) return;
    const bool boss = k >= ObjectKind::FirstBoss && k <= ObjectKind::LastBoss;
    if (k == ObjectKind::Teki || boss) {
        Vector3f u = other->position - budl.position;
        u.normalise();
        // The contact point lies towards the enemy's position at 1.5 times the Budl's centre
        // radius: a radius of 8 puts it 12 units out.
        const float r = 1.5f * budl.getCentreRadius();
        InteractHitEffect hit(&budl, budl.position + u * r, u, part);
        // The hit is delivered before the bounce test, so an enemy is told of it even when its
        // part throws the Budl off.
        other->acceptInteraction(hit);
        if (bouncePart(part)) {
            bounce(budl, *other);
            return;
        }
        // The enemy's own answer (its option bit 5): the creature flags' bit 5 is the skipped
        // collision check, never set on an enemy a Budl can come down on.
        const bool enemyTarget = k == ObjectKind::Teki && other->isTargetable();
        const bool bossPart = boss && part != nullptr && part->isStickable();
        if (enemyTarget || bossPart) {
            // The old action is dropped before the Budl sticks and before the attack starts. A
            // targetable enemy is attacked even when the part can't be stuck to; a boss needs a
            // stickable part.
            budl.abandonAction();
            if (part != nullptr && part->isStickable()) {
                if (part->type == CollPart::kPlatform) {
                    budl.startStick(other, part);
                } else {
                    budl.startStickPart(other, part);
                }
                playPlayerSeByIndex(kSeAttachEnemy);
            }
            endFlight(budl);
            startChild(budl, TopAction::kAttack, other, BudlMode::kAttack);
            return;
        }
    } else if (bouncePart(part)) {
        bounce(budl, *other);
        return;
    }
    if (k >= kFirstSluice && k <= kLastSluice) {
        startChild(budl, TopAction::kBreakWall, other, kBreakWallMode);
        endFlight(budl);
        return;
    }
    if (k == ObjectKind::Pellet) {
        auto& pellet = static_cast<Pellet&>(*other);
        // Without a usable free slot the pellet merely ends the flight. With one, transport starts
        // and the flight goes on until landing.
        if (pellet.config != nullptr && pellet.config->hasUsableSlots() &&
            pellet.getNearestFreeSlot(budl.position) >= 0) {
            startChild(budl, TopAction::kTransport, other, BudlMode::kTransport);
            return;
        }
    }
    endFlight(budl);
}

void BudlEmitState::init(Budl& budl) {
    budl.motionRate = 30.0f;
    budl.startMotion(kMotionWaveJump, kMotionWaveJump, true, false);
    budl.flags |= Creature::kAISuspended;
    // airborne picks what a finished motion means: in the air the jump is started again, on the
    // ground the Budl goes on to kBury.
    airborne = 1;
}

void BudlEmitState::exec(Budl& budl) {
    if (airborne == 0) budl.velocity = budl.targetVelocity = Vector3f{};
}

void BudlEmitState::cleanup(Budl& budl) { budl.flags &= ~Creature::kAISuspended; }

void BudlEmitState::procBounceMsg(Budl& budl, Msg& /*msg*/) {
    // Only the first touch counts; a further bounce would restart the roll-up and delay the
    // burying.
    if (airborne == 0) return;
    airborne = 0;
    budl.startMotion(kMotionRollUp, kMotionRollUp, true, false);
}

void BudlEmitState::procAnimMsg(Budl& budl, Msg& msg) {
    if (msg.value != BaniKeyEvent::kFinished) return;
    if (airborne != 0) {
        budl.startMotion(kMotionWaveJump, kMotionWaveJump, true, false);
    } else {
        transit(budl, BudlStateId::kBury);
    }
}

void BudlBulletState::rejoin(Budl& budl) {
    if (Navi* navi = budl.leader != nullptr ? budl.leader : budl.owner) budl.startFormation(navi);
}

void BudlBulletState::init(Budl& budl) {
    budl.startMotion(kMotionRollJump, kMotionRollJump, false, false);
    distance = 0.0f;
}

// Looks for an enemy first, then checks the distance flown, and only then resets the speed for the
// next tick.
void BudlBulletState::exec(Budl& budl) {
    if (dayTekiMgr != nullptr) {
        for (int i = dayTekiMgr->getFirst(); !dayTekiMgr->isDone(i); i = dayTekiMgr->getNext(i)) {
            Creature* enemy = dayTekiMgr->getObject(i);
            if (enemy == nullptr || !enemy->isAlive() || !enemy->isVisible() || (enemy->flags & Creature::kFlying) != 0)
                continue;
            // The first enemy in the manager's order that is closer than 100 is taken, not the
            // nearest one.
            if (enemy->position.distance(budl.position) >= kBulletReach) continue;
            if (budl.aiAction != nullptr) budl.aiAction->start(TopAction::kAttack, enemy);
            budl.mode = BudlMode::kAttack;
            transit(budl, BudlStateId::kNormal);
            return;
        }
    }
    // This adds up the path flown rather than the distance from the start. At 150 units a second
    // the limit of 300 is passed after about two seconds.
    distance += budl.velocity.length() * gsys->frameDt;
    if (distance > kBulletRange) {
        rejoin(budl);
        transit(budl, BudlStateId::kNormal);
        return;
    }
    const float length = budl.velocity.length();
    // Keeps the direction and resets only the speed. A Budl at rest is skipped, since the length
    // is the divisor.
    if (length > 0.0f) budl.velocity = budl.velocity * (budl.speedFor(1.0f) / length);
}

void BudlBulletState::procWallMsg(Budl& budl, Msg& /*msg*/) {
    rejoin(budl);
    transit(budl, BudlStateId::kNormal);
}
