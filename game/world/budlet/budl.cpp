/*
 * Ties one Budl's state machine, its AI action and its slot on a captain's plate together.
 * Contacts, bounces, walls and animation keys become messages, which sendMessage gives to the
 * current state first and then to the AI action unless that is suspended. startFree, startEnter
 * and startFormation change its job: they abandon the running action and give back the slot while
 * leader still names the old captain, and only then set the new leader and start the next action.
 * Many answers depend on state id, mode and colour together, so a new state has to be weighed
 * against each switch list here.
 */
#include "game/world/budlet/budl.h"

#include <cmath>
#include <typeinfo>

#include "game/audio/se_system.h"
#include "game/port/random_streams.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/movie_player.h"
#include "game/world/actions/act_crowd.h"
#include "game/world/actions/act_work_search.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/captains/navi.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/flow/world_update_pass.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_mgr.h"
#include "src/sysBrisel/world/update_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"budl"};
constexpr std::uint32_t kWaterAttribute = 5;
constexpr int kAttributeShift = 29;  // the top 3 bits of a ground code
constexpr float kWaterHeightSpan = 10.0f;
constexpr int kMaxWaterReturns = 4;
constexpr int kDryPointStale = 20;
constexpr float kDryPointPush = 40.0f;
constexpr int kSplashEffect = 17;             // the day's effect table entry of a splash
constexpr float kCaptainFlickDamage = 80.0f;  // a thrown Budl knocking over the other side's captain

// The result reaches 1.0 when rand() returns randMax(), so a caller that scales it to an index has
// to handle the upper end, as resetForBirth does.
float unitRand() { return float(ambrel::det::rand()) / float(ambrel::det::randMax()); }

bool onWaterFloor(const Creature& c) {
    // The cast to unsigned matters because attribute 5 is binary 101 and sets the sign bit:
    // 0xA0000000 >> 29 is 5 unsigned, but a signed shift would give -3 and never match.
    return c.groundTriangle != nullptr &&
           (static_cast<std::uint32_t>(c.groundTriangle->mapCode) >> kAttributeShift) == kWaterAttribute;
}

const char* yesNo(bool value) { return value ? "true" : "false"; }

// Indexed by mode. The 25 entries match the bound written out in dumpInfo, so a new mode needs
// both changed.
const char* const kModeNames[] = {"FREE_MODE",   "FORMATION_MODE", "ATTACK_MODE",    "NUKU_MODE",      "GUARD_MODE",
                                  "PICK_MODE",   "DECOY_MODE",     "ARROW_MODE",     "CARRY_MODE",     "TRANSPORT_MODE",
                                  "ROPE_MODE",   "ENTER_MODE",     "EXIT_MODE",      "BREAKWALL_MODE", "MINE_MODE",
                                  "KINOKO_MODE", "BRIDGE_MODE",    "PUSHSTONE_MODE", "PUTBOMB_MODE",   "RESCUE_MODE",
                                  "WEED_MODE",   "PEBBLE_MODE",    "BOMAKE_MODE",    "BO_MODE",        "WARRIOR_MODE"};
const char* const kColourNames[] = {"blue", "red", "yellow"};

const BudlProp kDefaultProps;

}  // namespace

// Blue, red, yellow; the mushroom's is one colour for all.
const Colour Budl::kTints[3] = {{0, 50, 255, 255}, {255, 30, 0, 255}, {255, 210, 0, 255}};
const Colour Budl::kMushroomTint = {40, 0, 80, 255};

Budl::Budl(CreatureProp* props) : Creature(props) { objType = ObjectKind::Budl; }

const BudlProp& Budl::parms() const {
    // A Budl's own parameters are of this very class: the type's name settles it without the
    // cast's search of the class tree, which a Budl's update asks for several times a tick.
    if (props != nullptr && typeid(*props) == typeid(BudlProp)) return *static_cast<const BudlProp*>(props);
    // Reached for null props and for classes other than BudlProp itself. A derived class still
    // casts; null or an unrelated class gets the shared defaults, so callers need no null test.
    const auto* prop = dynamic_cast<const BudlProp*>(props);
    return prop != nullptr ? *prop : kDefaultProps;
}

// Without a state machine only the id is recorded, and no state is entered or left.
void Budl::transit(int id) {
    if (stateMachine == nullptr) {
        stateId = id;
        return;
    }
    stateMachine->transit(*this, id);
}

// The colour also settles the side. With two captains the Budl starts on no side (-1) and
// startFormation gives it one later; in a versus match blue is 0, red is 1 and yellow is on no
// side; otherwise it is 0. The two-captain rule is tested first and wins if both are set.
void Budl::setColour(int newColour) {
    colour = newColour;
    if (rule(rules.twoCaptains)) {
        player = -1;
    } else if (rule(rules.versusMatch)) {
        player = newColour == kBlue ? 0 : newColour == kRed ? 1 : -1;
    } else {
        player = 0;
    }
    baseTint = colourTint(newColour);
    setColourModel(newColour);
    // All three tints are made equal and the blend is set to its end, so no fade from an earlier
    // colour carries on.
    tint = tintFrom = tintTo = baseTint;
    tintBlend = 1.0f;
}

void Budl::resetForBirth(Navi* newLeader) {
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    lookCreature.reset();
    hasLookAt = false;
    isLooking = 0;
    lookCountdown = 0;
    neckYaw = neckPitch = 0.0f;
    pendingMotion = -1;
    pendingFrames = 0;
    inWater = 0;
    waterFrames = 0;
    hasDryPos = 0;
    dryFrames = 0;
    waterReturns = 0;
    burning = 0;
    emotion = kNoEmotion;
    actionState = 0;
    fluteBooking = 0;
    callable = 1;
    inDamage = 0;
    planted = 0;
    pluckDemoPending = 0;
    pluckAssist = 0;
    pushFlag = 0;
    pushTarget = nullptr;
    absorbTarget = nullptr;
    // The slot number is only forgotten here, and no plate is told. Handing the slot back is the
    // work of releaseFormationSlot, which doKill calls.
    formation.slotIndex = -1;
    topAction = kNoAction;
    if (aiAction != nullptr) {
        // Cleared by hand instead of through abandonCurrent, so no clean-up of a former life's
        // action runs on the newborn.
        aiAction->current = -1;
        aiAction->suspended = false;
    }
    actionSuspended = 0;
    // Born following the captain it came for.
    owner = newLeader;
    leader = newLeader;
    enterUpdateSlices();
    // A pooled Budl keeps no creature state of its last life (or of its construction): no stick,
    // no carrying slot, the reset flags.
    resetState();
    // A random colour with its owner rule; a pooled Budl keeps nothing of its last life.
    int newColour = int(3.0f * unitRand());
    // A draw of exactly 1.0 would give colour 3, which does not exist; it is folded back to blue.
    if (newColour >= 3) newColour = 0;
    setColour(newColour);
    flags &= ~kFlagNoAI;
    flowerStage = 0;
    heldObject = nullptr;
    mode = kFormation;
    health = parms().budlProps.p03.value;
    transit(BudlStateId::kNormal);
    transit(BudlStateId::kNormal);
    const auto& p = parms().budlProps;
    // Each Budl gets its own radius between p27 and p34. With 4 and 6, for example, a draw of 0.25
    // gives 4.5.
    baseRadius = p.p27.value + unitRand() * (p.p34.value - p.p27.value);
    prevFacing = faceDirection;
    resetColourModel();
}

// Leaves the update managers first, so a second call does not enter a context that is still
// registered. A table entry that is null is skipped, and that context stays outside.
void Budl::enterUpdateSlices() {
    exitUpdateSlices();
    UpdateMgr** tables = GameCoreSection::updateTables;
    if (UpdateMgr* ai = tables[GameCoreSection::kBudlFirst]) ai->enter(aiContext, true);
    if (UpdateMgr* look = tables[GameCoreSection::kBudlSecond]) look->enter(lookContext, true);
    if (UpdateMgr* demo = tables[GameCoreSection::kBudlContext]) demo->enter(demoContext, true);
}

void Budl::exitUpdateSlices() {
    aiContext.exit();
    lookContext.exit();
    demoContext.exit();
}

void Budl::startFree(Navi* captain) {
    if (aiAction != nullptr) aiAction->abandonCurrent();
    // Has to come before leader is cleared, because the plate is found through leader. The other
    // way round, the plate would keep a slot for a Budl that no longer follows.
    releaseFormationSlot();
    topAction = kFreeAction;
    mode = kFree;
    leader = nullptr;
    if (aiAction != nullptr) aiAction->start(TopAction::kFree, captain);
}

void Budl::startEnter(Navi* captain) {
    if (aiAction != nullptr) aiAction->abandonCurrent();
    // Gives the slot back to the old leader's plate, so it has to run before leader becomes the
    // new captain.
    releaseFormationSlot();
    leader = captain;
    topAction = kEnterAction;
    mode = BudlMode::kIntoOnion;
    // The action's target is whatever the captain is entering at this moment; a null captain
    // starts the action with a null target.
    link = captain != nullptr ? captain->enteringTarget : nullptr;
    if (aiAction != nullptr) aiAction->start(TopAction::kEnter, link);
}

void Budl::startFormation(Navi* captain) {
    // In two-captain play a Budl of nobody's side becomes the side of the first captain it follows.
    if (captain != nullptr && player < 0 && rule(rules.twoCaptains)) player = captain->playerIndex;
    CPlate* plate = captain != nullptr ? captain->plate : nullptr;
    const int slot = formation.slotIndex;
    // The index alone proves nothing, since it may be out of date. The Budl counts as following
    // only if that slot of this captain's plate still names it as owner.
    const bool following = plate != nullptr && leader == captain && slot >= 0 && slot < plate->capacity &&
                           plate->slots[slot].owner.get() == this;
    // A Budl already following this captain in its slot keeps both.
    const bool crowdRuns = aiAction == nullptr || aiAction->current == TopAction::kCrowd;
    // There are three outcomes. A Budl in its slot with the crowd action running changes only mode
    // and topAction. One in its slot but busy with another action keeps the slot and restarts the
    // crowd action. Any other Budl gives up its old slot and asks for a new one.
    if (following && crowdRuns) {
        mode = kFormation;
        topAction = kFormationAction;
        return;
    }
    if (aiAction != nullptr) aiAction->abandonCurrent();
    if (!following) releaseFormationSlot();
    mode = kFormation;
    leader = captain;
    topAction = kFormationAction;
    if (!following) takeFormationSlot(captain);
    // When the captain is null or the plate is full there is no slot, so the Budl ends up in
    // formation mode with this leader but with no crowd action running.
    if (aiAction != nullptr && formation.slotIndex >= 0) aiAction->start(TopAction::kCrowd, captain);
}

void Budl::abandonAction() {
    if (aiAction != nullptr) aiAction->abandonCurrent();
    topAction = kNoAction;
}

// Unlike the other start methods, this leaves mode, leader and the formation slot as they are.
void Budl::startKinoko(Creature* source) {
    abandonAction();
    topAction = TopAction::kKinoko;
    if (aiAction != nullptr) aiAction->start(TopAction::kKinoko, source);
}

ActCrowd* Budl::crowdAction() {
    // The id test is what makes the cast below valid: only under kCrowd is the current child an
    // ActCrowd.
    if (aiAction == nullptr || aiAction->current != TopAction::kCrowd) return nullptr;
    return static_cast<ActCrowd*>(aiAction->currentChild());
}

// Expects the old slot to have been released already, since the index is overwritten without
// telling any plate. On a null captain, a missing plate or a full one, slotIndex stays -1, and
// startFormation reads that as failure.
void Budl::takeFormationSlot(Navi* captain) {
    CPlate* plate = captain != nullptr ? captain->plate : nullptr;
    formation.slotIndex = -1;
    if (plate == nullptr) return;
    if (plate->assignedCount >= plate->capacity) return;
    // Slots are filled without gaps from 0, so the count is also the next free index: with five
    // followers the newcomer gets slot 5 and the count becomes 6.
    formation.slotIndex = plate->assignedCount++;
    plate->slots[formation.slotIndex].owner.set(this);
    plate->slots[formation.slotIndex].listener = &formation;
    if (colour >= 0 && colour < CPlate::kColourCount) ++plate->colourCount[colour];
    plate->arrange(plate->assignedCount, 0.0f);
}

// Finds the plate through leader, so it must run before leader changes. Returns false if the Budl
// held no slot there.
bool Budl::releaseFormationSlot() {
    CPlate* plate = leader != nullptr ? leader->plate : nullptr;
    const int slot = formation.slotIndex;
    // Cleared before the tests, so the Budl is left without a slot even when the plate turns out
    // not to know it.
    formation.slotIndex = -1;
    if (plate == nullptr || slot < 0 || slot >= plate->capacity || plate->slots[slot].owner.get() != this) {
        return false;
    }
    plate->slots[slot].listener = nullptr;
    plate->releaseSlot(this, colour, slot);
    // The compaction leaves the old last slot holding its Budl a second time.
    if (plate->assignedCount >= 0 && plate->assignedCount < plate->capacity) {
        // With five followers, one leaving slot 1 brings the count to 4, and slot 4 is the
        // leftover copy cleared here. Otherwise a follower would appear twice on the plate.
        CPlate::Slot& tail = plate->slots[plate->assignedCount];
        tail.owner.reset();
        tail.listener = nullptr;
    }
    // The plate is shaped for its members from here on: a member count left at the old size would
    // make the next shaping drop the last follower's slot without telling it.
    plate->arrange(plate->assignedCount, 0.0f);
    return true;
}

// Runs in a straight line from p00 at ratio 0 to the top speed at ratio 1. With 100 and 200, for
// example, a ratio of 0.5 gives 150. The ratio is not clamped, so values above 1 go past the top
// speed.
float Budl::speedFor(float ratio) const {
    const auto& p = parms().budlProps;
    float top = p.p01.value;
    // Flower stages change the top speed unless the constants exist and have p14 at 0; with no
    // constants loaded the flower speeds apply.
    const bool flowerSpeeds = AIConstant::instance == nullptr || AIConstant::instance->parms.p14.value != 0;
    if (flowerSpeeds) {
        if (flowerStage == 2) top = p.p54.value;
        if (flowerStage == 1) top = p.p65.value;
    }
    return p.p00.value + ratio * (top - p.p00.value);
}

// The direction should have length 1: it is not normalised here, so a longer vector gives a target
// velocity above currSpeed.
void Budl::setSpeed(float ratio, const Vector3f& direction) {
    currSpeed = speedFor(ratio);
    targetVelocity = Vector3f{direction.x * currSpeed, direction.y * currSpeed, direction.z * currSpeed};
}

float Budl::attackPower() const {
    const auto& p = parms().budlProps;
    return colour == kBlue ? p.p04.value : colour == kRed ? p.p12.value : p.p13.value;
}

// A mushroom Budl and an ordinary one are rivals, unless the mushroom one is stuck to something,
// still changing or being flicked. The first two tests are mirror images, so the answer is the
// same whichever of the two is asked. Apart from that, only a versus match makes rivals, and then
// both must belong to a side.
bool Budl::isRival(Budl& other) {
    auto changing = [](Budl& b) { return b.inState(BudlStateId::kKinokoChange) || b.inState(BudlStateId::kFlick); };
    if (other.isKinoko() && !changing(other) && !other.isStuck() && !isKinoko()) return true;
    if (isKinoko() && !isStuck() && !changing(*this) && !other.isKinoko()) return true;
    return rule(rules.versusMatch) && player >= 0 && other.player >= 0 && player != other.player;
}

bool Budl::canBeSwapped() {
    if (isKinoko()) return false;
    if (!isAlive() && isStuck()) return false;
    const int s = currentStateId();
    return s != BudlStateId::kFired && s != BudlStateId::kBubble && s != BudlStateId::kKinoko &&
           s != BudlStateId::kDrown && s != BudlStateId::kPressed;
}

// Ends the damage pause; animationKey calls it when the motion finishes while inDamage is set.
void Budl::resumeAI() {
    if (inState(BudlStateId::kFlick)) kLog.print("in flick : damage done\n");
    // Cleared before the state restarts, because startMotion reports an error for most motions
    // begun while inDamage is still set.
    inDamage = 0;
    if (currentState != nullptr) currentState->restart(*this);
    // A whistle booked during the damage takes effect now and replaces the interrupted action. A
    // Budl that died in the meantime ignores the booking and goes the ordinary way.
    if (fluteBooking != 0 && isAlive()) {
        startFormation(leader != nullptr ? leader : owner);
        endStick();
        fluteBooking = 0;
    } else {
        actionSuspended = 0;
        if (aiAction != nullptr) {
            // An action that cannot pick up where it stopped is dropped, which leaves the Budl
            // without a current action until something starts one.
            if (!aiAction->resumable()) {
                kLog.print("aiAction->curr = %d is not resumable!\n", int(aiAction->current));
                aiAction->abandonCurrent();
            } else {
                aiAction->restart();
            }
        }
    }
}

void Budl::startMotion(int lower, int upper, bool lowerListens, bool upperListens) {
    // The checks from here down to the animators only report. Whatever they find, the motion that
    // was asked for still starts.
    const int s = currentStateId();
    if (s == BudlStateId::kSwallowed && lower != BudlMotion::kSwallowed && lower != BudlMotion::kFall) {
        kLog.print("SWALLOW ** MOTION %d/%d\n", lower, upper);
        dumpInfo();
    }
    if (s == BudlStateId::kBury && lower == BudlMotion::kDamage) kLog.print("bury budl start damage ??\n");
    const bool flickMotion =
        lower == 2 || lower == 7 || lower == 8 || lower == 9 || lower == 30 || lower == 31 || lower == 32;
    if (s == BudlStateId::kFlick && !flickMotion) kLog.print("flick : start motion %d ******** \n", lower);
    if (inDamage != 0 && (lower != BudlMotion::kDamage || (s == BudlStateId::kFlick && flickMotion))) {
        kLog.print("DAMAGE : something goes wrong !\n");
        kLog.print("%f\n", double(INFINITY));
    }
    if ((s == BudlStateId::kDying || s == BudlStateId::kDead) &&
        (lower != BudlMotion::kDead || (inDamage != 0 && lower == BudlMotion::kDamage))) {
        kLog.print("DYING/DEAD : something goes wrong !\n");
    }
    BaniMotionInfo lowerInfo(lower);
    // A listening animator sends its key events back through onKeyEvent. Without a listener the
    // motion plays but the state and the AI never hear that it finished.
    if (lowerListens) lowerInfo.listener = this;
    BaniMotionInfo upperInfo(upper);
    if (upperListens) upperInfo.listener = this;
    lowerAnimator.startMotion(lowerInfo);
    upperAnimator.startMotion(upperInfo);
    // Forgets the motion that overrideUpperMotion saved, since both halves have just been given
    // new ones.
    upperBefore = -1;
    if (rule(rules.dayEnding)) return;
    const bool idleOrMoving = lower <= BudlMotion::kWait || lower == BudlMotion::kPush || lower == 50;
    // Only waiting, moving and pushing motions, and number 50, leave the head free to look about.
    // Any other motion drops the look point and sets lookCountdown to 10.
    if (!idleOrMoving) {
        hasLookAt = false;
        lookCountdown = 10;
        isLooking = 0;
        return;
    }
    // With nothing to look at yet, a set look creature comes first; failing that, one of two
    // points on the captain is picked at even odds. A Budl with neither leader nor owner returns
    // before hasLookAt is set, so the next motion tries again.
    if (!hasLookAt) {
        if (Creature* target = lookCreature.get()) {
            lookAtPoint = target->position;
            lookFollows = kLookCreature;
        } else {
            Navi* captain = leader != nullptr ? leader : owner;
            if (captain == nullptr) return;
            lookFollows = unitRand() < 0.5f ? 0 : 1;
            lookAtPoint = captain->lookPoint(lookFollows);
        }
        hasLookAt = true;
        lookCountdown = 0;
        isLooking = 1;
        // Gives a time from 4 to 7: a draw of 0.5 makes it 5.5.
        lookTimer = 4.0f + 3.0f * unitRand();
    } else if (isLooking != 0 && lookCreature.get() != nullptr) {
        lookAtPoint = headPointOf(*lookCreature.get());
        lookFollows = kLookHead;
        isLooking = 1;
        lookTimer = 4.0f + 3.0f * unitRand();
        if (isStuck()) kLog.print("++++++++++++ BUDL STICK TO AND START LOOK !\n");
    }
}

// Falls back to the creature's own position when it has no collision parts or none named "head".
Vector3f Budl::headPointOf(Creature& creature) {
    CollInfo* info = creature.collInfo;
    const CollPart* head = info != nullptr && info->hasParts() ? info->getSphere("head") : nullptr;
    return head != nullptr ? head->centre : creature.position;
}

void Budl::finishMotions() {
    BaniMotionInfo lower(lowerAnimator.motionNumber);
    // Only the lower half listens, so the end of the pair is reported once and not twice.
    lower.listener = this;
    lowerAnimator.finishMotion(lower);
    upperAnimator.finishMotion(BaniMotionInfo(upperAnimator.motionNumber));
}

// Remembers the upper motion in upperBefore even when nothing is playing there, but starts the
// turn only over a running motion.
void Budl::overrideUpperMotion() {
    upperBefore = upperAnimator.motionNumber;
    if (upperAnimator.current != nullptr) upperAnimator.startMotion(BaniMotionInfo(BudlMotion::kTurn));
}

void Budl::sendMessage(Msg& msg) {
    // The state goes first and may change state or suspend the AI in answer. The suspension flags
    // are read afterwards, so a message that stops the AI does not reach its action as well.
    if (stateMachine != nullptr) stateMachine->procMsg(*this, msg);
    if (msg.type == Msg::kStick && inState(BudlStateId::kFlick)) kLog.print("may i stick is %s\n", yesNo(mayIStick()));
    if (aiAction != nullptr && !aiAction->suspended && actionSuspended == 0) aiAction->sendMsg(msg);
}

void Budl::onKeyEvent(const BaniKeyEvent& event) { animationKey(event); }

void Budl::animationKey(const BaniKeyEvent& key) {
    // The drowning splash's event key throws up water.
    if (lowerAnimator.motionNumber == BudlMotion::kSplash && key.type == BaniKeyEvent::kEventKey1)
        playTableEffect(kSplashEffect);
    // The end of a motion during damage is used up here to resume the AI. Other keys arriving
    // during damage still go on as messages.
    if (inDamage != 0 && key.type == BaniKeyEvent::kFinished) {
        resumeAI();
        return;
    }
    Msg msg;
    msg.type = Msg::kAnimKey;
    // The message only borrows the key, so a receiver must not keep this pointer after the call.
    msg.event = &key;
    msg.value = key.type;
    sendMessage(msg);
}

bool Budl::isAIActive() {
    const int s = currentStateId();
    return s == BudlStateId::kNormal || s == BudlStateId::kFlying || s == BudlStateId::kWave ||
           s == BudlStateId::kPush || s == BudlStateId::kPushBudl;
}

// Sets the anchor, top and leaf points along with the position, so none of them is left at the
// place the Budl came from.
void Budl::initPosition(Vector3f& pos) {
    position = pos;
    anchorPosition = pos;
    topPos = pos;
    leafPos = pos;
}

float Budl::getMobility() {
    const int s = currentStateId();
    if (s == BudlStateId::kPush || s == BudlStateId::kPushBudl) return 2.0f;
    if (s == BudlStateId::kGrow || s == BudlStateId::kBury) return 0.0f;
    return parms().budlProps.p28.value;
}

float Budl::getBoundingRadius() { return inState(BudlStateId::kBury) ? 2.0f : baseRadius; }

// The default is visible, so a new state that should hide the Budl has to be added to this list.
// isAtari below has its own list, which differs: a Budl in kBury is visible but gives false there.
bool Budl::isVisible() {
    if ((flags & kAISuspended) != 0) return false;
    switch (currentStateId()) {
        case BudlStateId::kGrow:
        case BudlStateId::kNukare:
        case BudlStateId::kNukareWait:
        case BudlStateId::kAutoNuki:
        case BudlStateId::kDying:
        case BudlStateId::kDead:
        case BudlStateId::kSwallowed:
        case BudlStateId::kGrowup:
        case BudlStateId::kAbsorb:
        case BudlStateId::kPressed:
            return false;
        default:
            return true;
    }
}

bool Budl::hiddenByCutScene() const {
    constexpr std::int32_t kHideBits[3] = {0x8, 0x10, 0x20};  // blue, red, yellow
    return colour >= 0 && colour < 3 && (gameflow().cutSceneDisplayFlags & kHideBits[colour]) != 0;
}

bool Budl::isBuried() { return inState(BudlStateId::kBury); }

bool Budl::isAtari() {
    if (heldBy.get() != nullptr) return false;
    switch (currentStateId()) {
        case BudlStateId::kSwallowed:
        case BudlStateId::kHanged:
        case BudlStateId::kWaterHanged:
        case BudlStateId::kGrowup:
        case BudlStateId::kAbsorb:
        case BudlStateId::kPressed:
        case BudlStateId::kGrow:
        case BudlStateId::kBury:
        case BudlStateId::kNukare:
        case BudlStateId::kNukareWait:
        case BudlStateId::kAutoNuki:
        case BudlStateId::kCliff:
            return false;
        default:
            return true;
    }
}

// Health has to be above zero too, so a Budl whose health has run out counts as dead even before
// it enters kDying.
bool Budl::isAlive() {
    const int s = stateId;
    return health > 0.0f && s != BudlStateId::kDying && s != BudlStateId::kDead;
}

// The order of the tests matters. The object of kind 44 is settled first: blue ones pass through
// it, other colours only while stuck to it. Next comes whatever the Budl is stuck to, and then
// Teki for a Budl on its way into or out of an Onion.
bool Budl::ignoresCollision(Creature& other) {
    constexpr int kSlimeBoss = 44;
    if (other.objType == kSlimeBoss) return colour == kBlue || stickTarget == &other;
    if (&other == stickTarget) return true;
    if ((mode == BudlMode::kIntoOnion || mode == BudlMode::kAfterOnion) && other.objType == ObjectKind::Teki)
        return true;
    // While hanged or flying, the Budl passes through other Budlets and through captains, except
    // one it is about to knock over. Everything else still stops it.
    if (inState(BudlStateId::kHanged) || inState(BudlStateId::kFlying)) {
        if (other.objType == ObjectKind::Navi) return !flicksCaptain(static_cast<Navi&>(other));
        return other.objType == ObjectKind::Budl;
    }
    // The same rule seen from the other side: a Budl on the ground ignores one that is hanged or
    // flying, so both give the same answer for the pair.
    if (other.objType == ObjectKind::Budl) {
        auto& budl = static_cast<Budl&>(other);
        return budl.inState(BudlStateId::kHanged) || budl.inState(BudlStateId::kFlying);
    }
    return false;
}

bool Budl::cutScenePlaying() {
    const MoviePlayer* player = gameflow().moviePlayer;
    return player != nullptr && player->playing != 0;
}

// Needs a known side: a Budl with player -1 knocks over nobody.
bool Budl::flicksCaptain(const Navi& captain) const {
    return rule(rules.twoCaptains) && inState(BudlStateId::kFlying) && player >= 0 && player != captain.playerIndex;
}

void Budl::collisionCallback(CollEvent& event) {
    if (inState(BudlStateId::kEmotion) || rule(rules.dayEnding) || cutScenePlaying()) return;
    if (event.other != nullptr && event.other->objType == ObjectKind::Navi) {
        auto& captain = static_cast<Navi&>(*event.other);
        if (flicksCaptain(captain)) {
            // As hard as the Budl flies across the ground.
            const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
            InteractFlick flick(this, speed, kCaptainFlickDamage, InteractFlick::kOwnFacing);
            captain.acceptInteraction(flick);
        }
    }
    touched.set(event.other);
    // A contact that the rope test takes is finished with here, so neither the state nor the AI
    // gets a collide message for it.
    if (event.other != nullptr && work_search::ropeByContact(*this, *event.other, event.part, leaderLetsWork())) return;
    Msg msg;
    msg.type = Msg::kCollide;
    msg.creature = event.other;
    msg.part = event.part;
    sendMessage(msg);
    // inDamage is read after the message has gone out, so a Budl hurt by this very contact does
    // not start work from it.
    if (event.other != nullptr && inDamage == 0) workByContact(*event.other, event.part);
}

void Budl::bounceCallback() {
    Msg msg;
    msg.type = Msg::kBounce;
    msg.normal = Vector3f{0.0f, 1.0f, 0.0f};
    // Taken before the message, which may already move a landing Budl out of kFlying.
    // keepOutOfWater has to judge by the state in which it hit the water, because a thrown Budl is
    // not brought back.
    const int before = currentStateId();
    sendMessage(msg);
    // The message may have killed the Budl, and then neither water nor pinning matters.
    if (inState(BudlStateId::kDying) || inState(BudlStateId::kDead)) return;
    bool water = onWaterFloor(*this);
    // A Budl stuck to something has no ground triangle of its own, so its carrier's floor is used,
    // but only if the two are less than 10 apart in height.
    if (!water && groundTriangle == nullptr && stickTarget != nullptr && onWaterFloor(*stickTarget)) {
        water = std::fabs(stickTarget->position.y - position.y) < kWaterHeightSpan;
    }
    // waterFrames is set to 1 below, so bounces during the same stay in the water do not start the
    // drowning again.
    if (water && waterFrames == 0 && colour != kBlue) {
        if (keepOutOfWater(before)) return;
        if (isAlive() && !rule(rules.invincible) && !inState(BudlStateId::kPressed) &&
            !inState(BudlStateId::kWaterHanged)) {
            playEffect(kWaterParticle, position);
            startMotion(BudlMotion::kSplash, BudlMotion::kSplash, true, false);
            transit(BudlStateId::kDrown);
            rippleEffect.scale = 1.0f;
            rippleEffect.emit(position);
            playTableEffect(kSplashEffect);
            waterFrames = 1;
            return;
        }
    }
    if (mode == BudlMode::kPinned) {
        flags |= kOnGround;
        velocity = Vector3f{};
        position.y = 0.0f;
    }
}

// Moves the Budl back to dry ground under the blues-only rule and returns true if it did. False
// means that it was left where it is, and bounceCallback may then go on to drown it.
bool Budl::keepOutOfWater(int state) {
    if (!rule(rules.bluesOnlyWater)) return false;
    // A negative state stands for the current one; bounceCallback passes the state from before its
    // message.
    if (state < 0) state = currentStateId();
    if (colour == kBlue || !isAlive()) return false;
    switch (state) {
        case BudlStateId::kDying:
        case BudlStateId::kDead:
        case BudlStateId::kSwallowed:
        case BudlStateId::kHanged:
        case BudlStateId::kWaterHanged:
        case BudlStateId::kFlying:
        case BudlStateId::kFlick:
        case BudlStateId::kDrown:
        case BudlStateId::kFlown:
        case BudlStateId::kBullet:
        case BudlStateId::kPressed:
            return false;
        default:
            break;
    }
    const bool followsIntoWater = mode == kFormation && leader != nullptr && onWaterFloor(*leader);
    bool useDryPoint = followsIntoWater;
    if (!followsIntoWater) {
        // The first four returns go to the last dry point. The fifth makes the count 5, so the
        // point is thrown away, the count starts again at 0 and a way point is used, which breaks
        // a loop of falling in from the same bad spot. Following a leader who stands in water is
        // not counted.
        ++waterReturns;
        useDryPoint = waterReturns <= kMaxWaterReturns;
        if (!useDryPoint) {
            hasDryPos = 0;
            waterReturns = 0;
        }
    }
    if (useDryPoint && hasDryPos != 0) {
        // After more than 20 frames the dry point moves 40 further along the line from the Budl to
        // it, so a point 30 away ends up 70 away. The moved point is stored and serves the next
        // return too.
        if (dryFrames > kDryPointStale) {
            const float dx = lastDryPos.x - position.x;
            const float dz = lastDryPos.z - position.z;
            const float length = std::sqrt(dx * dx + dz * dz);
            // Guards the division when the Budl stands on its dry point, where there is no
            // direction to push in.
            if (length > 0.001f) {
                lastDryPos.x += dx / length * kDryPointPush;
                lastDryPos.z += dz / length * kDryPointPush;
            }
        }
        dryFrames = 0;
        position = lastDryPos;
    } else {
        // Out to the nearest way point of the default route group; without one the Budl stays wet.
        dryFrames = 0;
        PathFinder* finder = GameCoreSection::routeMgr != nullptr
                                 ? GameCoreSection::routeMgr->getPathFinder(RouteMgr::kDefaultGroup)
                                 : nullptr;
        const int nearest = finder != nullptr ? budlroute::nearestWayPoint(*finder, position, false) : -1;
        if (nearest < 0) return false;
        position = finder->points[nearest].position;
    }
    // Both velocities are cleared, or the Budl would carry on from its new place towards the
    // water.
    velocity = Vector3f{};
    targetVelocity = Vector3f{};
    waterFrames = 0;
    inWater = 0;
    return true;
}

// Each object tests the point by its own rule, and one refusal is enough. A missing manager
// refuses nothing.
bool Budl::isBuryPointFree(const Vector3f& point) {
    constexpr int kFirstSluice = 22, kLastSluice = 25;
    bool seen[3] = {};
    for (int i = itemMgr != nullptr ? itemMgr->getFirst() : 0; itemMgr != nullptr && !itemMgr->isDone(i);
         i = itemMgr->getNext(i)) {
        Creature* item = itemMgr->getObject(i);
        if (item == nullptr) continue;
        if (item->objType == ItemMgr::kGoal) {
            // The first Onion of each colour keeps its ground free.
            const int c = static_cast<ItemCreature*>(item)->colour;
            if (c < 0 || c > 2 || seen[c]) continue;
            seen[c] = true;
        } else if (item->objType != ObjectKind::Ufo && (item->objType < kFirstSluice || item->objType > kLastSluice)) {
            continue;
        }
        // Onions, the ship (around itself and its goal) and sluices keep out by their own tests.
        Vector3f at = point;
        if (!item->isPositionClear(at)) return false;
    }
    // Each work object keeps out by its own test.
    if (workObjectMgr != nullptr) {
        for (int i = workObjectMgr->getFirst(); !workObjectMgr->isDone(i); i = workObjectMgr->getNext(i)) {
            Creature* work = workObjectMgr->getObject(i);
            Vector3f at = point;
            if (work != nullptr && !work->isPositionClear(at)) return false;
        }
    }
    return true;
}

void Budl::wallCallback(CollTriangle& wall, DynCollShape* shape) {
    // Stored before the message goes out, so that its receivers can already read it. For a wall
    // without a moving shape it becomes null.
    wallShape = shape;
    Msg msg;
    msg.type = Msg::kWall;
    msg.event = &wall.plane;
    msg.part = shape;
    sendMessage(msg);
    // A work object is touched through its moving surface.
    if (shape != nullptr && shape->owner != nullptr && inDamage == 0) workByContact(*shape->owner);
}

void Budl::offWallEvent(void* part) {
    Msg msg;
    msg.type = Msg::kOffWall;
    msg.part = part;
    sendMessage(msg);
}

void Budl::stickStarted(Creature& /*target*/, CollPart* /*part*/) {
    Msg msg;
    msg.type = Msg::kStick;
    sendMessage(msg);
}

void Budl::addCntHook() {
    if (!isAlive()) kLog.print("dead budl addCnt! %d\n", int(refCount));
}

bool Budl::wantsToStick() {
    return wantToStick != 0 && heldObject == nullptr && !inState(BudlStateId::kFlick) && isAlive();
}

bool Budl::isPushing() const {
    // The cast relies on kPush being tested first, since only that state is a BudlPushState.
    return inState(BudlStateId::kPush) && currentState != nullptr && !static_cast<BudlPushState*>(currentState)->done;
}

bool Budl::isOnionMode() const { return mode == BudlMode::kIntoOnion || mode == BudlMode::kAfterOnion; }

bool Budl::mayIStick() {
    if (heldObject != nullptr || inState(BudlStateId::kFlick) || inState(BudlStateId::kLookAt) || !isAlive()) {
        return false;
    }
    // A thrown Budl may stick whatever its mode. Looking at lastStateId as well covers one that
    // has just landed and already changed state when the question comes.
    if (inState(BudlStateId::kFlying) ||
        (stateMachine != nullptr && stateMachine->lastStateId == BudlStateId::kFlying)) {
        kLog.print("budl might stick!\n");
        return true;
    }
    // Otherwise only CARRY_MODE (8) and ATTACK_MODE (2) in kModeNames allow it.
    return mode == 8 || mode == 2;
}

// Gives null when there is no effect manager, so a caller that uses the generator has to test for
// it.
zen::particleGenerator* Budl::playEffect(int id, const Vector3f& at) {
    EffectMgr* effects = EffectMgr::instance();
    return effects != nullptr ? effects->createDrawOnly(id, at) : nullptr;
}

void Budl::playTableEffect(int entry) {
    if (GameCoreSection::effectTable != nullptr) GameCoreSection::effectTable->start(entry, position);
}

bool Budl::effectVisible() const {
    if (isGridCulled()) return false;
    // From opt level 1 on, effects are shown only on ticks when the Budl's AI slice has its turn.
    // Below that, or without an update manager, each tick counts.
    return worldpass::optLevel < 1 || aiContext.mgr == nullptr || aiContext.mgr->isCurrent(aiContext);
}

void Budl::playSoundAt(int row, int context) {
    if (seSystem != nullptr) seSystem->playSeAt(context, row, position);
}

void Budl::putOutFire(int puffs) {
    constexpr int kFireOut = 29;
    burnEffect.kill();
    burning = 2;
    for (int i = 0; i < puffs; ++i) playEffect(kFireOut, leafPos);
}

void Budl::hearWhistleInWater() {
    // Only the drown state has this flag, so the id is tested before the cast; a whistle in any
    // other state does nothing here.
    if (inState(BudlStateId::kDrown) && currentState != nullptr)
        static_cast<BudlDrownState*>(currentState)->whistled = 1;
}

void Budl::doKill() {
    // A route search still running for it is given up.
    dropRouteSearch();
    releaseFormationSlot();
    // A carrier that dies lets go of its pellet and gives its carrier slot back.
    if (aiAction != nullptr && aiAction->current == TopAction::kTransport) aiAction->abandonCurrent();
    // Comes last because the steps above still need the Budl's leader, slot and action.
    if (budlMgr != nullptr) budlMgr->kill(this);
}

void Budl::dumpInfo() {
    // A dump may stop the program: no pad keeps shaking meanwhile.
    if (RumbleMgr* rumble = gameflow().rumbleMgr) rumble->stopAll();
    const bool full = detailedDump;
    // Cut to 32 bits to fit %x: good for telling Budlets apart in the log, but not a full pointer
    // on a 64-bit machine.
    const auto address = [](const void* p) { return unsigned(reinterpret_cast<std::uintptr_t>(p)); };
    // A colour out of range also prints as "blue"; the col number of the detailed dump shows the
    // real value.
    const char* colourName = colour >= 0 && colour < 3 ? kColourNames[colour] : "blue";
    if (full) {
        kLog.print("--- budl %x (color=%s) info fl %d col %d---\n", address(this), colourName, flowerStage, colour);
    } else {
        kLog.print("--- budl %x (color=%s) info --\n", address(this), colourName);
    }
    kLog.print(" * state     (%s:%d)\n", currentState != nullptr ? currentState->name : "no name", currentStateId());
    kLog.print(" * mode      (%s:%d)\n", mode >= 0 && mode < 25 ? kModeNames[mode] : "", mode);
    kLog.print(" * callable = %s\n", yesNo(callable != 0));
    Action* child = aiAction != nullptr ? aiAction->currentChild() : nullptr;
    // Without an AI object, the Budl's own topAction and actionSuspended stand in for the action's
    // id and flag.
    kLog.print(" * ai        (%s:%d)        suspend=%s\n", child != nullptr ? child->name : "no curr action",
               aiAction != nullptr ? int(aiAction->current) : topAction,
               yesNo(aiAction != nullptr ? aiAction->suspended : actionSuspended != 0));
    kLog.print(" * motion    <%s/%s>\n", BudlMotionTable::name(lowerAnimator.motionNumber),
               BudlMotionTable::name(upperAnimator.motionNumber));
    if (rule(rules.twoCaptains)) {
        // Any leader whose index is not 0 prints as player2.
        const char* who = leader == nullptr ? "no-player" : leader->playerIndex == 0 ? "player1" : "player2";
        kLog.print(" * navi = %s : playerID = %d\n", who, player);
    }
    kLog.print(" aiSTOP = %s\n", yesNo((flags & kAISuspended) != 0));
    kLog.print(" onground = %s\n", yesNo((flags & kOnGround) != 0));
    kLog.print(" vel(%.1f,%.1f) velocity(%.1f,%.1f)\n", double(velocity.x), double(velocity.z),
               double(targetVelocity.x), double(targetVelocity.z));
    kLog.print(" inDamage = %s\n", yesNo(inDamage != 0));
    kLog.print(" flags = %x : isVisible=%s isAlive=%s isAtari=%s\n", flags, yesNo(isVisible()), yesNo(isAlive()),
               yesNo(isAtari()));
    if (full) kLog.print(" kinoko = %s\n", isKinoko() ? "yes" : "no");
    kLog.print(" emotion = %d\n", emotion);
    if (currentState != nullptr) currentState->dump(*this);
    if (full && mode == kFormation && child != nullptr) {
        if (const ActCrowd* crowd = crowdAction()) {
            kLog.print("<form> md %d koke %s route %s wait %s st %d\n", int(crowd->moveMode), yesNo(crowd->stumbling),
                       yesNo(route.count > 0), yesNo(crowd->idling), int(crowd->settleState));
        }
    }
    static const char* const kPartTypes[] = {"COLLISION", "BOUNDSPHERE", "REFERENCE", "PLATFORM",
                                             "CYLINDER",  "TUBE",        "TUBE_CHILD"};
    // The bound 7 is the length of kPartTypes, so a new part type needs both changed.
    const char* partType = stickPart == nullptr ? "none" : stickPart->type < 7 ? kPartTypes[stickPart->type] : "none";
    kLog.print(" _stickObject=%x(%d) : _stickToObject=%s\n", address(stickTarget),
               stickTarget != nullptr ? stickTarget->objType : -1, partType);
    kLog.print(" floorCollTri=%x\n", address(groundTriangle));
    // A platform is tested before the ground triangle, so a Budl with both is reported as standing
    // on the platform.
    const char* stand = platform != nullptr         ? (platform->owner != nullptr ? "TEKIPLAT" : "PLAT")
                        : groundTriangle != nullptr ? "GROUND"
                                                    : "AIR";
    if (full) {
        kLog.print(" standType = %s fluteBooking = %s\n", stand, fluteBooking != 0 ? "true" : "-");
    } else {
        kLog.print(" standType = %s\n", stand);
    }
    kLog.print(" wantToStick = %s\n", yesNo(wantToStick != 0));
    if (child != nullptr) child->dump();
}
