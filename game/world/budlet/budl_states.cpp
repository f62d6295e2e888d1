// The Budl state machine and its states: the ordinary ones (NORMAL, the pushing and waving states),
// the knock-back and fall states, the hazards, dying and death, the mushroom, emotion and look-at
// states. The throw, flight, plucking and growth states are registered with their ids and names;
// their behaviour lives with the actions that start them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

#include "game/audio/se_system.h"
#include "game/audio/se_table.h"
#include "game/port/random_streams.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/captains/navi.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/search_buffer.h"

namespace {

// Two log channels: most messages of the states go out under budlState, while letting go of a held
// thing and the edge distances of CLIFF go out under CreatureStick.
const ambrel::ModuleLog kLog{"budlState"};
const ambrel::ModuleLog kMoveLog{"CreatureStick"};
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// The y part of a unit normal tilted by 45 degrees. Ground with a smaller value is steeper than
// that and takes no sprout.
constexpr float kFlatGround = 0.70710677f;
constexpr std::uint32_t kPlantBit = 1u << 25;
constexpr std::uint32_t kWaterAttribute = 5;
// The attribute is the top three bits of a 32-bit map code, so it runs from 0 to 7. The code has
// to be unsigned before the shift: 0xA0000000 then gives 5, while a signed value would come out
// negative.
constexpr int kAttributeShift = 29;
// Sound contexts of a sound played at a place: the water's and the world's.
constexpr int kWaterSound = 5;
constexpr int kWorldSound = 6;
constexpr int kSewDrown = 181, kSewDead = 182, kSewSink = 183;

using S = BudlStateId;
using M = BudlMotion;

float unitRand() { return float(ambrel::det::rand()) / float(ambrel::det::randMax()); }
// With no system object the frame time is 0, so the timers built on it stand still and do not run
// out.
float frameTime() { return gsys != nullptr ? gsys->frameDt : 0.0f; }
// The leader comes before the owner. Both may be null, so a caller that reads the captain's
// position or stick has to test the result first.
Navi* captainOf(Budl& budl) { return budl.leader != nullptr ? budl.leader : budl.owner; }
void zeroVelocities(Budl& budl) {
    budl.velocity = Vector3f{};
    budl.targetVelocity = Vector3f{};
}
// Starts the motion on both bodies, the lower one reporting its keys.
void start(Budl& budl, int motion) { budl.startMotion(motion, motion, true, false); }
bool keyIs(const Msg& msg, int type) { return msg.value == type; }

// The held creature (always a bomb) is told what became of its holder, and let go.
void letGoOfHeld(Budl& budl, int event) {
    Creature* held = budl.heldObject;
    if (held == nullptr) return;
    // The bomb hears the event while the link to its holder is still in place. After that both
    // ends are cleared, the bomb's heldBy and the Budl's holding and heldObject, so neither side
    // keeps a stale partner.
    if (held->objType == ObjectKind::Bomb) static_cast<ItemCreature*>(held)->sendUserEvent(event);
    held->heldBy.reset();
    budl.holding.reset();
    budl.heldObject = nullptr;
    kMoveLog.print("## resetStateGrabbed\n");
}

// The behaviour goes on where it stopped when its running child can, else that child is dropped.
void restartOrAbandon(Budl& budl) {
    if (budl.aiAction != nullptr && budl.aiAction->resumable()) {
        budl.aiAction->restart();
    } else {
        budl.abandonAction();
    }
    // Cleared on both paths. It undoes the 1 that FLICK sets in its init.
    budl.actionSuspended = 0;
}

// No triangle, too steep a slope, a clear plant bit or the water attribute each rule the ground
// out.
bool plantableGround(const CollTriangle* t) {
    if (t == nullptr || t->plane.normal.y < kFlatGround) return false;
    const auto code = static_cast<std::uint32_t>(t->mapCode);
    return (code & kPlantBit) != 0 && (code >> kAttributeShift) != kWaterAttribute;
}

// The Budl goes into the ground: a sprout of its colour (and, when `keepStage`, its flower stage)
// on the ground under it, thrown up with the soil in one hop; the Budl leaves play. False, and
// nothing changes, when the item pool is full.
bool plantSprout(Budl& budl, bool keepStage) {
    if (itemMgr == nullptr) return false;
    // The flag is raised only for the length of the birth call and lowered before the result is
    // looked at, so a failed birth does not leave it set for the next item.
    ItemMgr::budlTurnsIntoSprout = true;
    ItemCreature* sprout = itemMgr->birth(ItemMgr::kSprout);
    ItemMgr::budlTurnsIntoSprout = false;
    if (sprout == nullptr) return false;
    // The height comes from the map below the Budl, not from the Budl itself, which may still be
    // above the ground. Without a map its own height has to do.
    Vector3f at{budl.position.x,
                mapMgr != nullptr ? mapMgr->getMinY(budl.position.x, budl.position.z) : budl.position.y,
                budl.position.z};
    constexpr int kSoil = 50;  // and 51
    Budl::playEffect(kSoil, at);
    Budl::playEffect(kSoil + 1, at);
    sprout->init(at);
    sprout->colour = budl.colour;
    // Without keepStage the sprout keeps the flower stage it was born with. BURY passes true and
    // FALLTOLM passes false.
    if (keepStage) sprout->flowerStage = budl.flowerStage;
    sprout->player = budl.player;
    // The heading is random over the full circle, but the throw has a fixed strength: 220 along
    // the ground and 540 upward.
    const float theta = unitRand() * kTwoPi;
    sprout->velocity = Vector3f{220.0f * std::sin(theta), 540.0f, 220.0f * std::cos(theta)};
    sprout->startAI(0);
    // It sprouts before it waits to be plucked.
    if (auto* head = dynamic_cast<BudlHeadItem*>(sprout)) head->transit(BudlHeadItem::kSprouting);
    budl.planted = 1;
    // After this the Budl is out of play, so a caller that gets true must not move it to another
    // state.
    budl.kill(true);
    return true;
}

// The suspension flag of FLYING, EMIT and SWALLOWED: set on entry, cleared on exit.
class SuspendingState : public BudlState {
public:
    SuspendingState(int id, const char* name) : BudlState(id, name) {}
    void init(Budl& budl) override { budl.flags |= Creature::kAISuspended; }
    void cleanup(Budl& budl) override { budl.flags &= ~Creature::kAISuspended; }
};

// --- NORMAL, PUSH, PUSHBUDL, WAVE.
class BudlNormalState : public BudlState {
public:
    BudlNormalState() : BudlState(S::kNormal, "NORMAL") {}
    void init(Budl& budl) override { budl.startMotion(M::kWalk, M::kWalk, false, false); }
    void exec(Budl& budl) override {
        // NORMAL goes straight to DEAD, without the death motion that DYING plays.
        if (!budl.isAlive()) transit(budl, S::kDead);
    }
    void restart(Budl& budl) override { init(budl); }
    void procCollideMsg(Budl& budl, Msg& msg) override {
        // Mushrooms, Budlets in damage and those in transport mode ignore the touch. Below, a Budl
        // already at flower stage 2 does not start to absorb either.
        if (budl.isKinoko() || budl.inDamage != 0 || budl.mode == BudlMode::kTransport) return;
        Creature* other = msg.creature;
        constexpr int kWaterItem = 1;
        if (other == nullptr || other->objType != kWaterItem || budl.flowerStage == 2) return;
        budl.startFree(captainOf(budl));
        // The target is stored before the change of state because transit runs the new state's
        // init at once, inside the call.
        budl.absorbTarget = other;
        transit(budl, S::kAbsorb);
    }
    bool allowsContactWork() override { return true; }
    bool allowsWork() override { return true; }
};

bool pushes(Budl& budl) {
    // With no AIConstant object the contact attack counts as switched on, so touching a wall is
    // then enough to push.
    const bool contactAttack = AIConstant::instance == nullptr || AIConstant::instance->parms.p04.value != 0;
    return budl.wallShape != nullptr && contactAttack;
}
float stickLength(const Navi* captain) {
    // No captain counts as a released stick. Both push states stop at a length of 0.1 or less, so
    // a Budl without a captain stops pushing.
    if (captain == nullptr) return 0.0f;
    const Vector3f& s = captain->lastStick;
    return std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
}

}  // namespace

void BudlPushState::init(Budl& budl) {
    // The two bodies get different motions here, kPush and kRun, unlike in PUSHBUDL where both
    // play kPush.
    budl.startMotion(M::kPush, M::kRun, true, false);
    done = false;
}
void BudlPushState::exec(Budl& budl) {
    budl.motionRate = 30.0f;
    // The Budl pushes beside its captain: it stops once it faces away from the captain's push
    // (a captain that pushes nothing has no direction) or the stick is let go.
    const Navi* captain = captainOf(budl);
    const Vector3f d = captain != nullptr ? captain->pushDir : Vector3f{};
    // This is the dot product of the Budl's facing and the captain's push direction. For a push
    // direction of length 1 the limit of 0.4 allows about 66 degrees between them. A zero
    // direction gives 0 and ends the push.
    if (std::sin(budl.faceDirection) * d.x + std::cos(budl.faceDirection) * d.z < 0.4f) {
        budl.finishMotions();
        // Ending is a request: the motion is told to finish, and only its kFinished key moves the
        // Budl to NORMAL. Until then exec goes on running, and done keeps the stick test from
        // asking again.
        done = true;
    } else if (!done && stickLength(captain) <= 0.1f) {
        budl.finishMotions();
        done = true;
    }
    // While there is a wall and the contact attack is on, the flag is raised on each frame, even
    // when the motion is already finishing.
    if (pushes(budl)) budl.pushFlag = 1;
}
void BudlPushState::procAnimMsg(Budl& budl, Msg& msg) {
    if (keyIs(msg, BaniKeyEvent::kFinished)) {
        transit(budl, S::kNormal);
    } else if (keyIs(msg, BaniKeyEvent::kLoopEnd) && budl.wallShape != nullptr && !pushes(budl)) {
        // Reached only with a wall present and the contact attack switched off. The push then
        // counts once per loop of the motion instead of once per frame.
        budl.pushFlag = 1;
    }
}
void BudlPushState::procOffWallMsg(Budl& budl, Msg&) { budl.finishMotions(); }
// The wall is forgotten on the way out, whatever ended the state, so that a later pushes() test
// does not see an old wall.
void BudlPushState::cleanup(Budl& budl) { budl.wallShape = nullptr; }
void BudlPushState::resume(Budl& budl) { transit(budl, S::kNormal); }

namespace {

class BudlPushBudlState : public BudlState {
public:
    BudlPushBudlState() : BudlState(S::kPushBudl, "PUSHBUDL") {}
    void init(Budl& budl) override {
        start(budl, M::kPush);
        done = false;
    }
    void exec(Budl& budl) override {
        Budl* target = budl.pushTarget;
        // A line of pushing Budlets breaks up from the front. Each one needs its target to be in
        // PUSH or PUSHBUDL, so when the first stops, the one behind it stops, then the next.
        if (!done && (target == nullptr || (!target->inState(S::kPush) && !target->inState(S::kPushBudl)))) {
            budl.finishMotions();
            done = true;
        }
        budl.motionRate = 30.0f;
        if (!done && stickLength(captainOf(budl)) <= 0.1f) {
            budl.finishMotions();
            done = true;
        }
    }
    void procCollideMsg(Budl& budl, Msg& msg) override {
        if (msg.creature == nullptr || msg.creature->objType != ObjectKind::Budl) return;
        auto& other = static_cast<Budl&>(*msg.creature);
        // Direction and facing are taken only from a Budl in PUSH, the one at the wall, and not
        // from another PUSHBUDL in the line.
        if (!other.inState(S::kPush)) return;
        budl.pushDir = other.pushDir;
        budl.faceDirection = other.faceDirection;
    }
    void procAnimMsg(Budl& budl, Msg& msg) override {
        if (keyIs(msg, BaniKeyEvent::kFinished)) transit(budl, S::kNormal);
    }
    void cleanup(Budl& budl) override { budl.pushTarget = nullptr; }
    void resume(Budl& budl) override { transit(budl, S::kNormal); }

    bool done = false;
};

class BudlWaveState : public BudlState {
public:
    BudlWaveState() : BudlState(S::kWave, "WAVE") {}
    void procAnimMsg(Budl& budl, Msg& msg) override {
        if (keyIs(msg, BaniKeyEvent::kFinished)) transit(budl, S::kNormal);
    }
    void resume(Budl& budl) override { transit(budl, S::kNormal); }
};

// --- FALL, FALLTOLM.
class BudlFallState : public BudlState {
public:
    BudlFallState() : BudlState(S::kFall, "FALL") {}
    void init(Budl& budl) override {
        start(budl, M::kFall);
        // Phase 0 is falling, 1 lying on the ground and 2 getting up. The first bounce leads from
        // 0 to 1, and the end of each motion leads on from there.
        phase = 0;
    }
    void procBounceMsg(Budl& budl, Msg&) override {
        // Further bounces while the Budl lies or gets up are ignored, otherwise they would start
        // the lying motion over again.
        if (phase != 0) return;
        phase = 1;
        start(budl, M::kLieDown);
    }
    void procAnimMsg(Budl& budl, Msg& msg) override {
        if (!keyIs(msg, BaniKeyEvent::kFinished)) return;
        if (phase == 1) {
            start(budl, M::kGetUp);
            phase = 2;
        } else if (phase == 2) {
            transit(budl, S::kNormal);
        }
    }

    std::int32_t phase = 0;
};

class BudlFallTolmState : public BudlState {
public:
    BudlFallTolmState() : BudlState(S::kFallTolm, "FALLTOLM") {}
    void init(Budl& budl) override {
        start(budl, M::kFall);
        // Ends any hold on another creature and clears the mouth flag and the part it sat in, so
        // the fall starts free of the creature it came from.
        if (budl.stickTarget != nullptr) {
            budl.endStickObject();
            budl.endStick();
        }
        budl.flags &= ~Creature::kHeldInMouth;
        budl.swallowPart = nullptr;
    }
    void procBounceMsg(Budl& budl, Msg&) override {
        // It plants itself only with empty hands, at a free spot and on plantable ground. If one
        // of these fails, or the item pool is full, it lands as an ordinary Budl and goes to
        // NORMAL.
        if (budl.heldObject == nullptr && budl.isBuryPointFree(budl.position) && plantableGround(budl.groundTriangle)) {
            if (plantSprout(budl, false)) return;
        }
        transit(budl, S::kNormal);
        Creature* held = budl.heldObject;
        if (held == nullptr) return;
        held->heldBy.reset();
        budl.holding.reset();
        budl.heldObject = nullptr;
        kMoveLog.print("## resetStateGrabbed\n");
        // A bomb that is not yet lit goes off where it falls.
        if (held->objType == ObjectKind::Bomb) {
            auto* bomb = static_cast<ItemCreature*>(held);
            if (bomb->aiState != 1) {
                // The variable is set before the event is sent, so it is already in place when the
                // bomb handles the event.
                bomb->aiVariable = 1;
                bomb->sendUserEvent(1);
            }
        }
    }
};

// --- SWALLOWED, PRESSED, FIRED, BUBBLE.
class BudlSwallowedState : public SuspendingState {
public:
    BudlSwallowedState() : SuspendingState(S::kSwallowed, "SWALLOWED") {}
    void exec(Budl& budl) override {
        // As long as the mouth flag is set the Budl just waits. The one way out handled here is
        // the death of the creature it is stuck to.
        if ((budl.flags & Creature::kHeldInMouth) != 0) {
            if (budl.stickTarget != nullptr && !budl.stickTarget->isAlive()) {
                budl.endStickObject();
                budl.endStick();
                budl.flags &= ~Creature::kHeldInMouth;
                transit(budl, S::kNormal);
            }
            // Also ends the frame after the change to NORMAL above. Without it the rescue code
            // below would run as well and change the state a second time.
            return;
        }
        kLog.print(" budl wa TASUKATTA !\n");
        TopAction* tree = budl.aiAction;
        // Reached when something else has cleared the mouth flag. The action tree is restarted
        // only if it was suspended, the Budl is alive and the tree can go on.
        if (tree != nullptr && tree->suspended && budl.isAlive() && tree->resumable()) tree->restart();
        budl.actionSuspended = 0;
        transit(budl, S::kNormal);
    }
    void cleanup(Budl& budl) override {
        // The base cleanup has to be called by hand because this override hides it. Without it
        // kAISuspended would stay set after the state ends.
        SuspendingState::cleanup(budl);
        budl.swallowPart = nullptr;
    }
};

// --- DYING, DEAD.
class BudlDyingState : public BudlState {
public:
    BudlDyingState() : BudlState(S::kDying, "DYING") {}
    void init(Budl& budl) override {
        budl.abandonAction();
        budl.actionSuspended = 0;
        const float r = unitRand();
        // One draw picks among three motions, about a third each: 0.2 gives kDead, 0.5 gives
        // kDead2 and 0.9 gives kDead3.
        const int motion = r < 0.33f ? M::kDead : r < 0.66f ? M::kDead2 : M::kDead3;
        start(budl, motion);
        letGoOfHeld(budl, 0);
    }
    // Both velocities are cleared on each frame, not once, so that nothing that sets them in
    // between can carry the Budl off.
    void exec(Budl& budl) override { zeroVelocities(budl); }
    void procAnimMsg(Budl& budl, Msg& msg) override {
        if (!keyIs(msg, BaniKeyEvent::kFinished)) return;
        if (budl.burning == 1) budl.putOutFire(2);  // the fire goes out with the death motion
        transit(budl, S::kDead);
    }
    bool allowsLook() override { return false; }
};

class BudlDeadState : public BudlState {
public:
    static constexpr float kShrinkTime = 1.5f;
    BudlDeadState() : BudlState(S::kDead, "DEAD") {}
    void init(Budl& budl) override {
        budl.stateTimer = kShrinkTime;
        if (budl.stickTarget != nullptr) budl.endStick();
    }
    void exec(Budl& budl) override {
        // The size follows the time left: with 0.75 of the 1.5 remaining the scale is 0.5. It is
        // worked out before the timer is lowered, so the first frame shows scale 1 and a negative
        // timer never reaches the scale.
        const float s = budl.stateTimer / kShrinkTime;
        budl.scale = Vector3f{s, s, s};
        zeroVelocities(budl);
        budl.stateTimer -= frameTime();
        if (budl.stateTimer < 0.0f) budl.kill(false);
    }
    void cleanup(Budl& budl) override { budl.scale = Vector3f{}; }
    bool allowsLook() override { return false; }
};

// --- Back to normal colours, KINOKO_CHANGE, KINOKO, EMOTION, LOOKAT.
void backToNormalColours(Budl& budl) {
    budl.sporeSource = nullptr;
    budl.setColourModel(budl.colour);
    budl.baseTint = Budl::colourTint(budl.colour);
    budl.fadeTintTo(budl.baseTint);
}

class BudlKinokoChangeState : public BudlState {
public:
    BudlKinokoChangeState() : BudlState(S::kKinokoChange, "KINOKO_CHANGE") {}
    void init(Budl& budl) override {
        // The direction is fixed on entry from what the Budl is now. Asking isKinoko again later
        // would give the opposite answer once the model has changed.
        toMushroom = !budl.isKinoko();
        start(budl, M::kGrowup1);
    }
    void restart(Budl& budl) override { init(budl); }
    void exec(Budl& budl) override {
        zeroVelocities(budl);
        // If another motion has taken the place of kGrowup1, its cue will not come. The change is
        // then made here, without the sound.
        if (budl.lowerAnimator.motionNumber != M::kGrowup1) change(budl, false);
    }
    void procAnimMsg(Budl& budl, Msg& msg) override {
        if (keyIs(msg, BaniKeyEvent::kFinished)) {
            transit(budl, S::kNormal);
        } else if (keyIs(msg, BaniKeyEvent::kFirstCue)) {
            change(budl, true);
        }
    }
    bool allowsLook() override { return false; }

    bool toMushroom = false;

private:
    // Acts on the model only if the Budl is not yet in the wanted form, so exec can call it frame
    // after frame. The sound belongs to the cue alone and comes from the spore source, if that has
    // a sound context.
    void change(Budl& budl, bool morphSound) {
        if (toMushroom) {
            if (!budl.isKinoko()) budl.setColourModel(Budl::kMushroomModel);
            constexpr int kSeMorph = 108;
            if (morphSound && budl.sporeSource != nullptr && budl.sporeSource->seContext != nullptr)
                budl.sporeSource->seContext->playSe(kSeMorph);
        } else if (budl.isKinoko()) {
            backToNormalColours(budl);
        }
    }
};

class BudlKinokoState : public BudlState {
public:
    BudlKinokoState() : BudlState(S::kKinoko, "KINOKO") {}
    void init(Budl& budl) override {
        budl.setColourModel(Budl::kMushroomModel);
        enemy = nullptr;
        if (dayTekiMgr != nullptr) enemy = dayTekiMgr->findClosest(budl.position, nullptr);
        // The direction is worked out from the enemy's position, so the enemy has to be looked up
        // first.
        chooseDirection(budl);
        budl.startMotion(M::kWalk, M::kWalk, false, false);
    }
    void exec(Budl& budl) override {
        wanderTimer -= frameTime();
        // Picks a new wandering direction when the time is up. chooseDirection also sets the timer
        // again.
        if (wanderTimer < 0.0f) chooseDirection(budl);
        flock(budl);
        if (enemy != nullptr) {
            Vector3f to = enemy->position - budl.position;
            const float length = to.length();
            // From 100 away or more the Budl heads straight for the enemy at 0.5, in a call that
            // comes after the one in flock. Closer than that only flock steers, at 0.3.
            if (length >= 100.0f) budl.setSpeed(0.5f, to * (1.0f / length));
        }
    }
    void cleanup(Budl& budl) override { backToNormalColours(budl); }

    Creature* enemy = nullptr;
    float wanderTimer = 0.0f;
    Vector3f wanderDir;

private:
    // A zero vector stays zero instead of being divided by its length. Two Budlets at exactly the
    // same place thus yield no direction away, and flock falls back on the facing.
    static Vector3f unit(const Vector3f& v) {
        const float length = v.length();
        return length > 0.0f ? v * (1.0f / length) : Vector3f{};
    }
    // Mushroom Budlets keep together: clear of the nearest one closer than 50, else drawn toward
    // the middle of the others; alone it wanders.
    void flock(Budl& budl) {
        constexpr float kCrowded = 50.0f;
        // Starting at the limit lets one comparison do both jobs: a Budl counts only if it is
        // closer than 50 and closer than the nearest found so far.
        float nearest = kCrowded;
        bool crowded = false;
        Vector3f away;
        Vector3f sum;
        int others = 0;
        SearchBuffer& around = budl.searchBuffer;
        for (int i = around.getFirst(); !around.isDone(i); i = around.getNext(i)) {
            Creature* c = around.getObject(i);
            if (c == nullptr || c == &budl || c->objType != ObjectKind::Budl || !static_cast<Budl*>(c)->isKinoko())
                continue;
            const Vector3f offset = budl.position - c->position;
            const float ax = std::fabs(offset.x), az = std::fabs(offset.z);
            // A distance estimate on the ground plane without a square root: the longer side plus
            // half the shorter. Offsets of 30 and 40 give 55 where the true distance is 50, so
            // this pair does not count as crowded.
            const float d = ax + az - 0.5f * std::min(ax, az);
            if (d < nearest) {
                nearest = d;
                away = offset;
                crowded = true;
            }
            sum = sum + c->position;
            ++others;
        }
        if (others == 0) {
            budl.setSpeed(0.3f, wanderDir);
            return;
        }
        const Vector3f facing{std::sin(budl.faceDirection), 0.0f, std::cos(budl.faceDirection)};
        Vector3f d;
        if (crowded) {
            // Almost all of the direction leads away from the neighbour. The hundredth of facing
            // decides only when the first part is zero.
            d = unit(away) * 0.99f + facing * 0.01f;
        } else {
            const Vector3f middle = unit(sum * (1.0f / float(others)) - budl.position);
            // The middle of the others weighs 0.5, the present facing 0.4 and the wandering
            // direction 0.1, so the Budl bends toward the group instead of turning on the spot.
            d = middle * 0.5f + facing * 0.4f + wanderDir * 0.1f;
        }
        budl.setSpeed(0.3f, unit(d));
    }
    void chooseDirection(Budl& budl) {
        // The next choice comes after 1.5 to 3.5. The timer is set before the early returns below,
        // so a Budl with no enemy does not choose again on each frame.
        wanderTimer = 1.5f + 2.0f * unitRand();
        if (enemy == nullptr) {
            wanderDir = Vector3f{};
            return;
        }
        Vector3f v = enemy->position - budl.position;
        const float length = v.length();
        if (length <= 0.0f) {
            wanderDir = Vector3f{};
            return;
        }
        v = v * (1.0f / length);
        const bool left = unitRand() > 0.5f;
        const float r = (unitRand() - 0.5f) * 0.2f;
        // The direction to the enemy is turned a quarter to one side or the other, with up to a
        // tenth of the original mixed in, toward or away. For v = (0, 0, 1) the result is (-1, 0,
        // r) or (1, 0, r), so the Budl moves around the enemy.
        Vector3f w =
            left ? Vector3f{r * v.x - v.z, r * v.y, r * v.z + v.x} : Vector3f{r * v.x + v.z, r * v.y, r * v.z - v.x};
        const float wl = w.length();
        wanderDir = wl > 0.0f ? w * (1.0f / wl) : Vector3f{};
    }
};

class BudlEmotionState : public BudlState {
public:
    BudlEmotionState() : BudlState(S::kEmotion, "EMOTION") {}
    void init(Budl& budl) override {
        gazeFlag = 0;
        // The factor keeps the index inside the list even when the draw is exactly 1: for three
        // pairs 3 * 0.9999 is 2.9997, which gives 2.
        auto pick = [](int n) { return int(unitRand() * float(n) * 0.9999f); };
        auto once = [&](int motion) {
            start(budl, motion);
            // Asking for the end right after the start makes the motion run out once, and its
            // kFinished key then leads on in procAnimMsg.
            budl.finishMotions();
        };
        // A motion played once and the sound that goes with it, one of several pairs at random.
        struct Pair {
            int motion, sound;
        };
        auto onceOf = [&](std::initializer_list<Pair> pairs) {
            const Pair chosen = pairs.begin()[pick(int(pairs.size()))];
            once(chosen.motion);
            budl.playSoundAt(chosen.sound, kWorldSound);
            return chosen.sound;
        };
        switch (budl.emotion) {
            case 0:
                onceOf({{M::kJumpB1, 241}, {M::kJump, 242}, {M::kRotJump, 243}});
                break;
            case 1:
                onceOf({{M::kGakkari, 239}});
                break;
            case 3:
                onceOf({{M::kShakeOff, 233}});
                break;
            case 4:
                // The waiting motion is not told to finish here. It runs until exec has gone
                // through the gaze and ends it.
                start(budl, M::kWait);
                gazeSetUp(budl);
                break;
            case 5:
                // The motion and sound are started by the call inside the log's arguments.
                // Dropping this log line would drop the emotion with it.
                kLog.print("play sound %d\n", onceOf({{M::kJumpB1, 241}, {M::kAngry, 247}}));
                break;
            case 6:
                onceOf({{M::kJumpB1, 254}});
                break;
            case 7:
                once(unitRand() < 0.5f ? M::kSearch : M::kSearch2);
                break;
            case 8:
                onceOf({{M::kGakkari, 239}, {M::kSearch2, 244}});
                break;
            case 9:
                onceOf({{M::kJump, 241}, {M::kJumpB1, 242}, {M::kRotJump, 243}, {M::kRinbow, 246}, {M::kAngry, 254}});
                // The first round of emotion 9 replaces the motion just started with a wait and a
                // gaze, though its sound has been played. With rapCnt at 5, the later calls of
                // init at 4, 3, 2 and 1 each play one more motion, so five sounds are heard in
                // all.
                if (rapCnt == 0) {
                    rapCnt = 5;
                    start(budl, M::kWait);
                    gazeSetUp(budl);
                }
                break;
            default:
                break;
        }
    }
    void exec(Budl& budl) override {
        budl.targetVelocity = Vector3f{};
        if (budl.emotion == Budl::kNoEmotion) {
            transit(budl, S::kNormal);
            return;
        }
        // Only emotion 4 and the first round of emotion 9 gaze. The others have nothing to do per
        // frame and wait for their motion to end.
        if (budl.emotion != 4 && !(budl.emotion == 9 && rapCnt == 5)) return;
        // gazeFlag runs from 1 to 3: 1 while the target lives, 2 for a last look at the place
        // where it was, 3 when the gaze is over and the motion has been told to end.
        if (gazeFlag == 1) {
            Creature* target = budl.emotionTarget;
            if (target != nullptr && target->isAlive()) return;
            gazeFlag = 2;
            if (target != nullptr) gazePos = target->position;
            budl.lookAtPoint = gazePos;
            budl.lookFollows = Budl::kLookFixed;
            budl.hasLookAt = true;
            budl.lookCountdown = 0;
            budl.isLooking = 0;
            budl.lookCreature.reset();
            // The last look lasts 1.5 to 1.9.
            timer = 1.5f + 0.4f * unitRand();
        } else if (gazeFlag == 2) {
            timer -= frameTime();
            if (timer < 0.0f) {
                budl.hasLookAt = false;
                budl.lookCountdown = 10;
                budl.isLooking = 0;
                gazeFlag = 3;
                budl.finishMotions();
            }
        }
    }
    void procAnimMsg(Budl& budl, Msg& msg) override {
        if (!keyIs(msg, BaniKeyEvent::kFinished)) return;
        if (budl.emotion == 9) {
            const int before = rapCnt;
            --rapCnt;
            // A count of 2 or more means another round. A count of 1 was the last round, and 0
            // means that no rounds were running or that a whistle cut them short. Both go on to
            // NORMAL.
            if (before != 1 && before > 0) {
                init(budl);
                return;
            }
        }
        rapCnt = 0;
        transit(budl, S::kNormal);
    }
    void cleanup(Budl& budl) override {
        // Clearing the emotion and its target here keeps them from carrying over into the next
        // visit. Whoever wants an emotion sets it just before the change to this state.
        budl.emotion = Budl::kNoEmotion;
        budl.emotionTarget = nullptr;
        budl.hasLookAt = false;
        budl.lookCountdown = 10;
        budl.isLooking = 0;
    }
    void info(Budl& /*budl*/) override {
        kLog.print("gazeFlag=%d rapCnt=%d timer=%.1f gazePos(%.1f %.1f %.1f)\n", gazeFlag, rapCnt, double(timer),
                   double(gazePos.x), double(gazePos.y), double(gazePos.z));
    }

    std::uint8_t gazeFlag = 0;
    // Rounds left for emotion 9. init does not reset it, because init itself runs again for each
    // round; it goes back to 0 when the state ends by its motion.
    std::uint8_t rapCnt = 0;
    float timer = 0.0f;
    Vector3f gazePos;

private:
    void gazeSetUp(Budl& budl) {
        budl.lookCountdown = 0;
        budl.isLooking = 0;
        if (budl.emotionTarget != nullptr) {
            budl.lookAtPoint = budl.emotionTarget->position;
            budl.lookFollows = Budl::kLookFixed;
            budl.hasLookAt = true;
        }
        budl.lookCreature.reset();
        gazeFlag = 1;
    }
};

// Turns an angle into the shorter way round, with a sign: 4.71, three quarters of a turn, becomes
// about -1.57.
float shortestAngle(float a) {
    a = ambrel::maths::wrapTurn(a);
    return a > kPi ? a - kTwoPi : a;
}

class BudlLookAtState : public BudlState {
public:
    BudlLookAtState() : BudlState(S::kLookAt, "LOOKAT") {}
    void init(Budl& budl) override {
        // A random wait of up to 0.3 before the Budl reacts, so Budlets called together do not all
        // start the motion on the same frame.
        timer = 0.3f * unitRand();
        // Phase 0 is the wait, 1 the notice motion, 2 the turn between its first and second cue, 3
        // the rest of the motion and 4 the time after its end.
        phase = 0;
        constexpr int kSeCalled = 325, kSefCalled = 256;
        playPlayerSeByIndex(kSeCalled);
        budl.playSoundAt(kSefCalled, kWorldSound);
        if (budl.stickTarget != nullptr) {
            budl.endStickObject();
            budl.endStick();
        }
    }
    void exec(Budl& budl) override {
        budl.velocity.x = budl.velocity.z = 0.0f;
        budl.targetVelocity = Vector3f{};
        if (Navi* captain = captainOf(budl)) {
            const float a = ambrel::maths::wrapTurn(
                std::atan2(budl.position.x - captain->position.x, budl.position.z - captain->position.z) -
                budl.faceDirection);
            // A tenth of the remaining angle on each call, taken the shorter way: a = 1 adds 0.1,
            // while a = 6 takes off about 0.03. The bearing used leads from the captain to the
            // Budl, so it points away from him.
            budl.faceDirection += a < kPi ? 0.1f * a : -0.1f * (kTwoPi - a);
            budl.faceDirection = ambrel::maths::wrapTurn(budl.faceDirection);
        }
        switch (phase) {
            case 0:
                timer -= frameTime();
                if (timer < 0.0f) {
                    timer = 0.0f;
                    start(budl, M::kNotice);
                    phase = 1;
                }
                break;
            case 2:
                budl.faceDirection += turn;
                budl.rotation = Vector3f{0.0f, turn, 0.0f};
                break;
            case 4:
                timer -= frameTime();
                if (budl.stickTarget != nullptr || timer < 0.0f) {
                    timer = 0.0f;
                    // The facing was steered away from the captain above, so the half turn on
                    // leaving brings it round toward him.
                    budl.faceDirection = ambrel::maths::wrapTurn(budl.faceDirection + kPi);
                    transit(budl, S::kNormal);
                }
                break;
            default:
                break;
        }
    }
    void procAnimMsg(Budl& budl, Msg& msg) override {
        if (keyIs(msg, BaniKeyEvent::kFirstCue)) {
            phase = 2;
            Navi* captain = captainOf(budl);
            const float toCaptain = captain != nullptr ? std::atan2(captain->position.x - budl.position.x,
                                                                    captain->position.z - budl.position.z)
                                                       : budl.faceDirection;
            // The angle left to the captain is split into seven equal steps, one for each exec
            // call in phase 2. An angle of 1.4 gives 0.2 per call.
            turn = shortestAngle(toCaptain - budl.faceDirection) / 7.0f;
        } else if (keyIs(msg, BaniKeyEvent::kFirstCue + 1)) {
            phase = 3;
        } else if (keyIs(msg, BaniKeyEvent::kFinished)) {
            phase = 4;
        }
    }
    // Every way out of this state leads into the formation, also when another state cuts it short.
    void cleanup(Budl& budl) override { budl.startFormation(captainOf(budl)); }

    float timer = 0.0f;
    std::uint32_t phase = 0;
    float turn = 0.0f;
};

}  // namespace

void Budl::hearWhistleInEmotion() {
    // The state test comes first because it is what makes the cast valid. With the count at 0, the
    // end of the present motion leads to NORMAL and no further round starts.
    if (inState(BudlStateId::kEmotion) && currentState != nullptr)
        static_cast<BudlEmotionState*>(currentState)->rapCnt = 0;
}

// --- The machine.

void BudlState::dump(Budl& budl) {
    kLog.print("*** BudlState (%s)\n", name);
    info(budl);
}

BudlStateMachine::BudlStateMachine() : StateMachine<Budl>(kLog) {}

// The states keep phases, timers and counts in their own members, so one set of them can serve
// only one Budl at a time. Such members also keep their values between visits unless init or
// cleanup sets them.
void BudlStateMachine::init(Budl& /*budl*/) {
    MemStat::start("budlstate");
    create(kLimit);
    registerState(ambrel::heapNew<BudlNormalState>());
    registerState(ambrel::heapNew<BudlFlickState>(S::kFlick, "FLICK"));
    registerState(ambrel::heapNew<BudlFlownState>());
    registerState(ambrel::heapNew<BudlEmitState>());
    registerState(ambrel::heapNew<BudlFallState>());
    registerState(ambrel::heapNew<BudlCliffState>());
    registerState(ambrel::heapNew<BudlLookAtState>());
    registerState(ambrel::heapNew<BudlBulletState>());
    registerState(ambrel::heapNew<BudlBubbleState>());
    registerState(ambrel::heapNew<BudlFiredState>());
    registerState(ambrel::heapNew<BudlSwallowedState>());
    registerState(ambrel::heapNew<BudlHangedState>(S::kHanged, "HANGED", false));
    registerState(ambrel::heapNew<BudlWaterHangedState>());
    registerState(ambrel::heapNew<BudlGoHangState>());
    registerState(ambrel::heapNew<BudlFlyingState>());
    registerState(ambrel::heapNew<BudlGrowState>());
    registerState(ambrel::heapNew<BudlGrowupState>());
    registerState(ambrel::heapNew<BudlBuryState>());
    registerState(ambrel::heapNew<BudlWaveState>());
    registerState(ambrel::heapNew<BudlPushState>());
    registerState(ambrel::heapNew<BudlPushBudlState>());
    registerState(ambrel::heapNew<BudlNukareState>());
    registerState(ambrel::heapNew<BudlNukareWaitState>());
    registerState(ambrel::heapNew<BudlAutoNukiState>());
    registerState(ambrel::heapNew<BudlPressedState>());
    registerState(ambrel::heapNew<BudlAbsorbState>());
    registerState(ambrel::heapNew<BudlDyingState>());
    registerState(ambrel::heapNew<BudlDeadState>());
    registerState(ambrel::heapNew<BudlKinokoState>());
    registerState(ambrel::heapNew<BudlDrownState>());
    registerState(ambrel::heapNew<BudlEmotionState>());
    registerState(ambrel::heapNew<BudlKinokoChangeState>());
    registerState(ambrel::heapNew<BudlFallTolmState>());
    MemStat::end("budlstate");
}

void BudlStateMachine::transit(Budl& budl, int id) {
    // The Budl's id follows the machine before the new state's init, so that init and the motions
    // it starts see the state they run in.
    const int index = registeredIndex(id);
    if (index < 0) kLog.error("transit : no state %d (limit %d, %d registered)\n", id, limit, count);
    if (budl.currentState != nullptr) {
        // The old state cleans up while currentState and stateId still name it. At the first
        // change there is no old state and lastStateId stays as it is.
        budl.currentState->cleanup(budl);
        lastStateId = budl.currentState->id;
    }
    budl.currentState = static_cast<BudlState*>(states[index]);
    budl.stateId = id;
    // init runs inside transit, so code that follows a transit call in a state's method already
    // acts on a Budl in the new state. That is why many callers return right after it.
    budl.currentState->init(budl);
}

// --- FLICK and FLOWN.

void BudlFlickState::init(Budl& budl) {
    phase = 0;
    // When flown is set, the velocity is left as the thrower gave it and the action is not
    // suspended. Only the spin and the motion start here.
    if (flown) {
        spin = unitRand() * kPi * 0.1f;
        start(budl, M::kHit);
        return;
    }
    angle = budl.flickAngle;
    spin = unitRand() * kPi * 0.1f;
    // The upward speed is 100 to 150, and the speed along the ground is the flick power plus up to
    // a tenth: a power of 200 gives 200 to 220.
    budl.velocity.y = unitRand() * 50.0f + 100.0f;
    speed = budl.flickPower + unitRand() * 0.1f * budl.flickPower;
    if (budl.aiAction != nullptr) budl.aiAction->resume();
    budl.actionSuspended = 1;
    start(budl, M::kHit);
}

void BudlFlickState::exec(Budl& budl) {
    if (phase == 0) {
        if (!flown) {
            // The flight goes opposite to the angle: an angle of 0 gives a velocity of -speed
            // along z. It is set again on each frame, so the speed holds until the Budl lies down.
            budl.velocity.x = -std::sin(angle) * speed;
            budl.velocity.z = -std::cos(angle) * speed;
        }
        budl.faceDirection = ambrel::maths::wrapTurn(budl.faceDirection + spin);
        return;
    }
    if (phase == 2) {
        timer -= frameTime();
        // A booked whistle cuts the lying short. A dead Budl does not get up in either case.
        if ((timer < 0.0f || budl.fluteBooking != 0) && budl.isAlive()) {
            start(budl, M::kGetUp);
            phase = 3;
        }
    }
    budl.targetVelocity = Vector3f{};
    // Sliding fades by a tenth per call, so after ten calls about 35 percent of the speed is left.
    budl.velocity.x *= 0.9f;
    budl.velocity.z *= 0.9f;
}

void BudlFlickState::procBounceMsg(Budl& budl, Msg&) {
    // With flown set, the first bounce puts the Budl on the ground and the end of the hit motion
    // does nothing. Without it, the end of the hit motion does this and bounces are ignored.
    if (!flown || phase != 0) return;
    start(budl, M::kLieDown);
    phase = 1;
}

void BudlFlickState::procAnimMsg(Budl& budl, Msg& msg) {
    if (!keyIs(msg, BaniKeyEvent::kFinished)) return;
    if (phase == 0) {
        if (flown) return;
        start(budl, M::kLieDown);
        phase = 1;
        return;
    }
    if (phase == 1) {
        const auto& p = budl.parms().budlProps;
        phase = 2;
        // The time on the ground lies between the two properties: with p74 at 1, p43 at 3 and a
        // draw of 0.5 it is 2.
        timer = p.p74.value + unitRand() * (p.p43.value - p.p74.value);
        if (budl.health <= 0.0f) {
            kLog.print("budl died !\n");
            transit(budl, S::kDead);
        }
        return;
    }
    getUpOrLie(budl);
}

void BudlFlickState::getUpOrLie(Budl& budl) {
    kLog.print("done\n");
    // The draw stands before the flower test, so a random number is used up even when there is no
    // petal to lose. Swapping the two would shift the random sequence for everything after it.
    if (unitRand() < 0.25f && budl.flowerStage > 0) {
        // The petals are lost.
        budl.setFlower(budl.flowerStage - 1);
        if (zen::particleGenerator* g = Budl::playEffect(27, budl.leafPos))
            g->emitDirection = Vector3f{0.0f, 1.0f, 0.0f};
        Budl::playEffect(28, budl.leafPos);
    }
    if (budl.isKinoko()) {
        // A mushroom is taken off its action and put into the formation here because cleanup
        // returns at once for mushrooms. KINOKO_CHANGE then finds it a mushroom and turns it back.
        budl.abandonAction();
        budl.startFormation(captainOf(budl));
        transit(budl, S::kKinokoChange);
    } else {
        transit(budl, S::kNormal);
    }
}

void BudlFlickState::cleanup(Budl& budl) {
    if (!flown) kLog.print("** flick cleanup %x\n", unsigned(reinterpret_cast<std::uintptr_t>(&budl)));
    if (budl.isKinoko() || (budl.flags & Creature::kHeldInMouth) != 0) return;
    if (!flown && !budl.isAlive()) {
        budl.abandonAction();
        return;
    }
    // A whistle heard on the ground wins over the old work: the Budl joins the captain and the
    // booking is used up.
    if (budl.isAlive() && budl.fluteBooking != 0) {
        budl.startFormation(captainOf(budl));
        if (!flown) budl.endStick();
        budl.fluteBooking = 0;
        return;
    }
    if (!flown) {
        // Without flown the interrupted action may go on where it stopped; with flown it is
        // dropped for good.
        restartOrAbandon(budl);
    } else {
        budl.abandonAction();
        budl.actionSuspended = 0;
    }
}

// --- CLIFF.

void BudlCliffState::init(Budl& budl) {
    // Whether the Budl was moving on arrival decides the end: one that stood still returns to
    // NORMAL if there is still ground, while a moving one may hang on or fall off.
    moving = budl.velocity.length() >= 1.0f ? 1 : 0;
    start(budl, M::kSlip);
    budl.targetVelocity = Vector3f{};
    // Phase 0 is the slip, 1 the teetering, 2 hanging on and 3 falling off.
    phase = 0;
    startFacing = budl.faceDirection;
}

void BudlCliffState::exec(Budl& budl) {
    // Losing the ground leads to FALL in any phase, without waiting for a motion to end.
    if (budl.groundTriangle == nullptr) transit(budl, S::kFall);
}

int BudlCliffState::chooseEdgePlane(const CollTriangle& t, float sf, float cf) {
    auto facing = [&](int k) { return sf * t.edgePlanes[k].normal.x + cf * t.edgePlanes[k].normal.z; };
    // The edges are tried in the order 2, 1, 0, and the first one that does not face straight back
    // is taken.
    if (facing(2) > -1.0f) return 2;
    if (facing(1) > -1.0f) return 1;
    if (facing(0) > -1.0f) return 0;
    // Every edge faces straight back (a degenerate triangle): the plane it faces most, never -1.
    int best = 0;
    for (int k = 1; k < 3; ++k) {
        if (facing(k) > facing(best)) best = k;
    }
    return best;
}

void BudlCliffState::procAnimMsg(Budl& budl, Msg& msg) {
    if (keyIs(msg, BaniKeyEvent::kFinished)) {
        if (phase == 1) {
            transit(budl, S::kNormal);
        } else if (phase == 3) {
            transit(budl, budl.groundTriangle == nullptr ? S::kFall : S::kNormal);
        } else if (phase == 0) {
            phase = 1;
            // Usually one or two loops of teetering before the outcome is decided.
            count = std::uint32_t(2.0f * unitRand()) + 1;
            start(budl, M::kTeeter);
        }
        return;
    }
    if (!keyIs(msg, BaniKeyEvent::kLoopEnd) || (phase != 1 && phase != 2)) return;
    // The old value is tested after counting down. A count of 1 goes on at the first loop end, a
    // count of 2 at the second.
    const std::uint32_t before = count--;
    if (before >= 2) return;
    if (phase == 2) {
        // The hanging Budl is moved to its centre before it falls, so the fall starts from where
        // its body is and not from the point it held on by.
        budl.position = budl.getCentre();
        transit(budl, S::kFall);
        return;
    }
    CollTriangle* t = budl.groundTriangle;
    if (moving == 0 || t == nullptr) {
        if (moving == 0 && t != nullptr) {
            transit(budl, S::kNormal);
        } else {
            start(budl, M::kFallOff);
            phase = 3;
        }
        return;
    }
    const float sf = std::sin(budl.faceDirection);
    const float cf = std::cos(budl.faceDirection);
    const float r = budl.mapRadius;
    const int e = chooseEdgePlane(*t, sf, cf);
    MapMgr* map = budlMgr != nullptr ? budlMgr->mapManager : nullptr;
    // Looks at the ground one and a half body radii ahead. Without a map it uses the Budl's own
    // height, which counts as no drop.
    const float ground = map != nullptr ? map->getMinY(budl.position.x + 1.5f * r * sf, budl.position.z + 1.5f * r * cf)
                                        : budl.position.y;
    // Hanging on needs an edge close by and a drop of at least five centre radii. At height 100
    // with a radius of 5, the ground ahead must be at 75 or lower. Otherwise the Budl falls off.
    if (t->edgePlanes[e].distance(budl.position) < r + 0.2f &&
        ground <= budl.position.y - 5.0f * budl.getCentreRadius()) {
        budl.faceDirection = ambrel::maths::wrapTurn(startFacing + kPi);
        start(budl, M::kHangOn);
        float nearest = 12800.0f;
        for (int k = 0; k < 3; ++k) {
            const float d = t->edgePlanes[k].distance(budl.position);
            kMoveLog.print(" :: plane%d dist is %f\n", k, double(d));
            if (d <= nearest) nearest = d;
        }
        // The nearest edge must lie between -0.2 and 3 from the Budl, or it goes back to NORMAL
        // instead of hanging on.
        if (nearest > -0.2f && nearest < 3.0f) {
            phase = 2;
            count = std::uint32_t(2.0f * unitRand()) + 2;
        } else {
            transit(budl, S::kNormal);
        }
        return;
    }
    start(budl, M::kFallOff);
    phase = 3;
}

// --- PRESSED.

void BudlPressedState::init(Budl& budl) {
    const float p38 = budl.parms().budlProps.p38.value;
    // Flat and twice as wide as p38, the scale that exec gives back when the time is up.
    budl.scale = Vector3f{2.0f * p38, 0.01f, 2.0f * p38};
    pressDelay = 1.5f;
    pressed = 1;
}

void BudlPressedState::exec(Budl& budl) {
    const auto& p = budl.parms().budlProps;
    float t = budl.stateTimer;
    // stateTimer is not set in this state. It stands still while pressed is 1 and starts to run
    // only after pressDelay has gone by.
    if (pressed == 0) {
        t -= frameTime();
        budl.stateTimer = t;
    }
    // Death is possible only early on, while more than p14 minus p15 is left: with 3 and 1 that is
    // while the timer is above 2.
    if (t > p.p14.value - p.p15.value && budl.health <= 0.0f) {
        kLog.print("*** PRESS DIE ! timer = %.1f\n", double(t));
        transit(budl, S::kDead);
        return;
    }
    if (t < 0.0f) {
        budl.stateTimer = 0.0f;
        transit(budl, S::kNormal);
        budl.scale = Vector3f{p.p38.value, p.p38.value, p.p38.value};
    }
    zeroVelocities(budl);
    if (pressDelay > 0.0f) {
        pressDelay -= frameTime();
    } else {
        pressed = 0;
    }
}

void BudlPressedState::procCollideMsg(Budl& /*budl*/, Msg& msg) {
    if (msg.creature == nullptr || msg.creature->objType != ObjectKind::Teki) return;
    // Each touch by a Teki starts the delay again, so the Budl stays flat as long as the creature
    // is on it.
    pressDelay = 1.5f;
    pressed = 1;
}

// --- FIRED and BUBBLE.

void BudlRunAboutState::init(Budl& budl) {
    budl.startFree(captainOf(budl));
    budl.startMotion(M::kBurn, M::kBurn, false, false);
    budl.overrideUpperMotion();
    if (id == S::kBubble) {
        constexpr int kSefWatered = 260;
        budl.slimeEffect.emit(budl.position);
        budl.playSoundAt(kSefWatered, kWorldSound);
    }
    // The time is p55 plus up to a tenth: 10 gives 10 to 11. When it runs out the Budl goes to
    // DYING.
    timer = budl.parms().budlProps.p55.value * (1.0f + 0.1f * unitRand());
    turnTimer = 0.1f;
    speedFactor = 1.0f;
    direction = budl.faceDirection;
}

void BudlRunAboutState::exec(Budl& budl) {
    const float speed = budl.speedFor(speedFactor);
    budl.currSpeed = speed;
    budl.targetVelocity = Vector3f{std::cos(direction) * speed, 0.0f, std::sin(direction) * speed};
    timer -= frameTime();
    turnTimer -= frameTime();
    if (timer < 0.0f) {
        transit(budl, S::kDying);
        return;
    }
    if (turnTimer < 0.0f) {
        turnTimer = 0.2f + 0.2f * unitRand();
        direction = ambrel::maths::wrapTurn(direction + unitRand() * kPi / 4.0f);
        // Each change of direction costs one percent of the speed, so ten of them leave about 90
        // percent.
        speedFactor *= 0.99f;
    }
}

void BudlRunAboutState::cleanup(Budl& budl) {
    // Only BUBBLE has something to take down: the bubble bursts and its effect ends on any way
    // out, rescue or death.
    if (id != S::kBubble) return;
    constexpr int kBubbleBurst = 37;
    Budl::playEffect(kBubbleBurst, budl.getCentre());
    budl.slimeEffect.kill();
}

// --- DROWN.

namespace {
// The port's line for the program checks: where a Budl went into the water, got out or drowned.
void reportWater(const Budl& budl, const char* what) {
    std::printf("[PC Port] budl: %s at (%.1f, %.1f, %.1f)\n", what, double(budl.position.x), double(budl.position.y),
                double(budl.position.z));
}
}  // namespace

Vector3f BudlDrownState::swimStep(const Vector3f& velocity, const Vector3f& wanted, float dt) {
    const Vector3f d = wanted - velocity;
    const float length = d.length();
    // Already swimming at the wanted velocity (or a broken frame time): nothing to steer.
    if (!(length > 0.0f) || !std::isfinite(length)) return velocity;
    const Vector3f u = d * (1.0f / length);
    // The velocity moves toward the wanted one by at most 30 per unit of time. With dt at 0.02, a
    // gap of 10 closes by 0.6, while a gap of 0.5 closes by 0.02.
    const float step = length > 30.0f * dt ? 30.0f * dt : dt;
    return velocity + u * step;
}

void BudlDrownState::init(Budl& budl) {
    if (budl.burning != 0) budl.putOutFire();
    // If the splash motion is already playing it is left to end in phase 0. Otherwise the
    // struggle, phase 1, starts at once. Phase 2 is the sinking.
    if (budl.lowerAnimator.motionNumber == M::kSplash) {
        phase = 0;
    } else {
        start(budl, M::kDrowning);
        phase = 1;
    }
    loops = std::int16_t(int(2.0f * unitRand()) + 6);
    budl.targetVelocity = Vector3f{};
    if (Creature* held = budl.heldObject) {
        // The held creature is told of the release by an interaction, not by clearing the links
        // here.
        InteractRelease release(&budl, 1.0f);
        held->acceptInteraction(release);
    }
    budl.playSoundAt(kSewDrown, kWaterSound);
    dryTicks = 0;
    budl.abandonAction();
    if (budl.stickTarget != nullptr) {
        budl.endStickObject();
        budl.endStick();
    }
    whistled = 0;
    reportWater(budl, "drowning");
}

void BudlDrownState::exec(Budl& budl) {
    if (phase != 2) {
        if (budl.waterFrames != 0) {
            // One frame without water does not count as rescue. It takes two in a row, and any wet
            // frame starts the count again.
            dryTicks = 0;
        } else if (++dryTicks >= 2) {
            // Lifted by 20 and sent forward at 80, so that the Budl clears the edge of the water.
            // Once it sinks, in phase 2, this way out is closed.
            budl.position.y += 20.0f;
            budl.velocity = Vector3f{80.0f * std::sin(budl.faceDirection), 0.0f, 80.0f * std::cos(budl.faceDirection)};
            reportWater(budl, "out of the water");
            if (budl.isKinoko()) {
                transit(budl, S::kKinoko);
            } else {
                // Set before the change because the EMOTION init reads it to choose the motion and
                // sound.
                budl.emotion = 3;
                transit(budl, S::kEmotion);
            }
            return;
        }
    } else {
        dryTicks = 0;
    }
    if (phase == 1) {
        swimVel = Vector3f{};
        if (Navi* captain = captainOf(budl)) {
            const Vector3f to = captain->position - budl.position;
            // Half speed toward the captain: dividing by the length here turns the offset into a
            // direction in the same step.
            const float length = to.length();
            // At the captain's own position there is no direction to swim in.
            if (length > 0.0f) swimVel = to * (budl.speedFor(0.5f) / length);
        }
    } else {
        swimVel = Vector3f{};
    }
    // Without a whistle the Budl makes no headway of its own. Mushrooms do not swim even when
    // whistled for.
    if (whistled == 0) {
        budl.targetVelocity = Vector3f{};
        return;
    }
    if (budl.isKinoko()) {
        budl.targetVelocity = Vector3f{};
        return;
    }
    budl.targetVelocity = swimStep(budl.targetVelocity, swimVel, frameTime());
    budl.velocity = budl.targetVelocity;
}

void BudlDrownState::procAnimMsg(Budl& budl, Msg& msg) {
    if (!keyIs(msg, BaniKeyEvent::kFinished)) return;
    if (phase == 0) {
        start(budl, M::kDrowning);
        phase = 1;
        budl.playSoundAt(kSewDrown, kWaterSound);
    } else if (phase == 1) {
        // Counts the plays of the struggle: with loops at 6 the first five ends start it again and
        // the sixth starts the sinking.
        if (loops-- == 1) {
            start(budl, M::kSink);
            budl.playSoundAt(kSewSink, kWaterSound);
            phase = 2;
        } else {
            start(budl, M::kDrowning);
        }
    } else {
        budl.playSoundAt(kSewDead, kWaterSound);
        reportWater(budl, "drowned");
        budl.kill(false);
    }
}

void BudlBuryState::exec(Budl& budl) {
    const CollTriangle* floor = budl.groundTriangle;
    const bool water =
        floor != nullptr && (static_cast<std::uint32_t>(floor->mapCode) >> kAttributeShift) == kWaterAttribute;
    // Water is tested first, so no sprout is born there. When the planting works the Budl has left
    // play and no state follows; on water or with a full item pool it returns to NORMAL.
    if (water || !plantSprout(budl, true)) transit(budl, S::kNormal);
}
