#include "game/world/captains/navi.h"

#include <cmath>

#include "game/audio/command_ports.h"
#include "game/audio/movie_sound.h"
#include "game/audio/seq_track.h"
#include "game/audio/sound_interface.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/budlet/view_budl.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/generator.h"
#include "game/world/global_shapes.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/key_door.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"

namespace {

const ambrel::ModuleLog kLog{"navi"};

constexpr float kScaledSize = 20.0f;
constexpr std::uint32_t kCinematicHoldsCaptain = 0x40;  // the playing cinematic's flag
constexpr int kFirstSluiceWall = 22;                    // the four sluice walls' object kinds
constexpr int kLastSluiceWall = 25;
constexpr const char* kPlateParmsFile = "parms/cunit.bin";  // the formation plate's parameters
constexpr float kContactHandOver = 0.5f;                    // seconds of touching before a follower takes over
constexpr std::uint32_t kGatePartId = 0x67617465;           // 'gate', where a sluice is worked

// A work object's direction, from its facing.
Vector3f workDirection(const Creature& work) {
    return Vector3f{std::sin(work.rotation.y), 0.0f, std::cos(work.rotation.y)};
}

const char* yesNo(bool value) { return value ? "true" : "false"; }

constexpr std::uint32_t kFootstepTrack = 0x10008;  // the footstep sequence
constexpr int kVariantPort = 0;
constexpr int kTriggerPort = 1;
constexpr int kAttributeShift = 29;  // the ground attribute: the first word's top bits
// Footsteps are heard outside cut scenes (with no menu open) and in the cut scenes where the
// captain walks: the sound system's running cinematic, not its scene (which is the game's all day).
constexpr int kNoCinematic = -1;
constexpr int kFootstepCinematics[] = {40, 41, 42, 43, 89, 100};

// The footstep sound of each ground attribute 0..7 (no ground: the plain one).
int footstepVariant(const CollTriangle* ground) {
    constexpr int kPlain = 1;
    constexpr int kByAttribute[8] = {kPlain, 3, 0, 2, 5, 4, kPlain, kPlain};
    if (ground == nullptr) return kPlain;
    return kByAttribute[static_cast<std::uint32_t>(ground->mapCode) >> kAttributeShift];
}

// Looked up once; a track of the pool may be reused for another id after a sequencer reset.
vaudio::SeqTrack* footstepTrack() {
    static vaudio::SeqTrack* track = nullptr;
    if (track == nullptr || track->id != kFootstepTrack) track = vaudio::findTrack(kFootstepTrack);
    return track;
}

}  // namespace

Navi::Navi(NaviProp* props, int player) : Creature(props), playerIndex(player) { objType = ObjectKind::Navi; }

NaviProp::CaptainParms& Navi::parms() {
    static NaviProp defaults;
    return props != nullptr ? static_cast<NaviProp*>(props)->captainParms : defaults.captainParms;
}

void Navi::reset() {
    flags |= kStandStill;
    damageReaction = false;
    wallFlag = false;
    wallTimer = 0.0f;
    wallPlane = wallPart = nullptr;
    contactCreature = nullptr;
    contactTime = 0.0f;
    lockOnTarget = releasedTarget = nullptr;
    lockOnOffset = savedOffset = Vector3f{};
    chargeTimer = 0.0f;
    wheelBudl = nullptr;
    // Yesterday's sprout and the approach to it are gone with the day.
    pluckTarget = nullptr;
    pluckApproach = Vector3f{};
    pluckTurn = 0.0f;
    pluckPhase = pluckSubPhase = 0;
    formationDirection = 0.0f;
    lastStick = Vector3f{};
    turnedAway = followFast = false;
    rangeClass = rangeTicks = 0;
    pluckCamera = false;
    pluckCameraCount = 0;
    keyCount = 0;
    pendingMotion = 1;
    pendingCount = 5;
    velocity = targetVelocity = Vector3f{};
    keptPosition = position;
    lastFacing = faceDirection;
    lastPosition = position;
    // The captain's own copy of the shared model's animated materials.
    NaviShapeObject* object = naviMgr != nullptr ? naviMgr->shapeObjects[playerIndex == 1 ? 1 : 0] : nullptr;
    if (object != nullptr && object->shape != nullptr) object->shape->prepareMaterialInstance(materialInstance, 0);
    if (Shape* cursor = globalShapes().cursor) cursor->prepareMaterialInstance(cursorMaterials, 0);
    if (stateMachine != nullptr) transit(kWalkState);
    plate = ambrel::heapNew<CPlate>(gamecore::budlLimit());
    if (Stream* stream = gsys->openFile(kPlateParmsFile, true, true)) {
        plate->read(*stream);
        stream->close();
    }
    // The cursor halfway between its two distances, in front of the captain.
    NaviProp::CaptainParms& p = parms();
    const float d = 0.5f * (p.p45.value + p.p46.value);
    cursorOffset = Vector3f{std::sin(faceDirection) * d, 0.0f, std::cos(faceDirection) * d};
    cursorDistance = d;
    cursorTarget = cursorOffset;
    cursorPosition = Vector3f{};
    // The whistle ring is drawn from the same radii and growth time the whistle calls with.
    whistle.baseRadius = p.p53.value;
    whistle.maxRadius = p.p01.value;
    whistle.growTime = p.p02.value;
    whistle.fraction = 0.0f;
    startAntennaEffects();
}

void Navi::doAI() {
    const PlayerContext context(*this);
    if ((cinematicFlags() & kCinematicHoldsCaptain) != 0) return;
    wallTimer -= gsys->frameDt;
    if (wallTimer <= 0.0f) {
        if (wallFlag) {
            wallTimer = kWallGrace;
        } else {
            offWallEvent(wallPart);
            wallPart = nullptr;
            wallTimer = 0.0f;
        }
    }
    if (stateMachine != nullptr) stateMachine->exec(*this);
    wallFlag = false;
}

void Navi::updateAnimation() {
    upperAnimator.update(animatorSpeed);
    lowerAnimator.update(animatorSpeed);
}

void Navi::transit(int id) {
    // A captain made outside the manager has no states: it keeps the id alone.
    if (stateMachine == nullptr) {
        stateId = id;
        return;
    }
    stateMachine->transit(*this, id);
    stateId = currentState != nullptr ? currentState->id : kNoState;
}

int Navi::currentStateId() const { return currentState != nullptr ? currentState->id : kNoState; }

float Navi::getMobility() {
    const int state = currentStateId();
    if (state == NaviStateId::kNuku || state == NaviStateId::kNukuAdjust) return 0.0f;
    if (state == NaviStateId::kDead) return 1.0f;
    return parms().p22.value;
}

bool Navi::ignoresCollision(Creature& other) {
    if (other.objType != ObjectKind::Budl) return false;
    auto& budl = static_cast<Budl&>(other);
    const int state = budl.currentStateId();
    if (state == BudlStateId::kFlying && budl.flicksCaptain(*this)) return false;
    return state == BudlStateId::kHanged || state == BudlStateId::kFlying;
}

float Navi::getBoundingRadius() { return parms().p21.value; }

float Navi::getScaledSize() { return kScaledSize; }

bool Navi::isVisible() { return currentStateId() != NaviStateId::kDead; }

bool Navi::isBuried() { return currentStateId() == NaviStateId::kBury; }

bool Navi::isAvailable() { return currentStateId() != NaviStateId::kRopeExit; }

bool Navi::isAtari() {
    const int state = currentStateId();
    return state != NaviStateId::kPressed && state != NaviStateId::kContainer && state != NaviStateId::kBury;
}

void Navi::bounceCallback() {
    const PlayerContext context(*this);
    Msg msg;
    msg.type = Msg::kBounce;
    msg.normal = Vector3f{0.0f, 1.0f, 0.0f};
    if (stateMachine != nullptr) stateMachine->procMsg(*this, msg);
}

void Navi::wallCallback(CollTriangle& wall, DynCollShape* shape) {
    const PlayerContext context(*this);
    wallFlag = true;
    wallTimer = kWallGrace;
    wallPlane = &wall.plane;
    wallPart = shape;
    Msg msg;
    msg.type = Msg::kWall;
    msg.event = &wall.plane;
    msg.part = shape;
    if (stateMachine != nullptr) stateMachine->procMsg(*this, msg);
}

void Navi::offWallEvent(void* part) {
    Msg msg;
    msg.type = Msg::kOffWall;
    msg.part = part;
    if (stateMachine != nullptr) stateMachine->procMsg(*this, msg);
}

void Navi::collisionCallback(CollEvent& event) {
    const PlayerContext context(*this);
    if (event.other != nullptr && event.other != contactCreature) {
        const int kind = event.other->objType;
        bool touches = (kind >= kFirstSluiceWall && kind <= kLastSluiceWall) || kind == ObjectKind::Pellet;
        if (kind == WorkObject::kObjectType) {
            // A finished work object is no obstacle and the whole event is dropped, unless the
            // captain stands on a ready one facing back along it.
            auto& work = static_cast<WorkObject&>(*event.other);
            if (work.isCompleted() && !standsAgainst(work)) return;
            touches = true;
        }
        if (touches) contactStep(*event.other);
    }
    Msg msg;
    msg.type = Msg::kCollide;
    msg.creature = event.other;
    msg.part = event.part;
    if (stateMachine != nullptr) stateMachine->procMsg(*this, msg);
    if (event.other != nullptr && event.other->isVisible()) touchKeyOrDoor(*event.other);
}

bool Navi::standsAgainst(WorkObject& work) {
    constexpr float kFacingBack = -0.8f;
    if (!work.isReady() || platform == nullptr || platform->owner != &work || platformTriangle == nullptr) return false;
    return dot(workDirection(work), platformTriangle->plane.normal) < kFacingBack;
}

void Navi::touchKeyOrDoor(Creature& other) {
    if (other.objType == KeyItem::kObjectType && other.isVisible()) {
        constexpr int kKeyCollected = 2;  // the listeners' event: a key, by its generator's id
        const std::uint32_t id = other.generator != nullptr ? other.generator->label.value : 0;
        kLog.print("key->generator->id = %x\n", id);
        informEvent(Event{kKeyCollected, id});
    }
    if (other.objType != DoorItem::kDoorType) {
        key_door::captainTouches(keyCount, other);
        return;
    }
    // Only from the door's front; the door's text goes to the door message.
    if (key_door::captainAtDoor(keyCount, currentStateId() == NaviStateId::kClear, position, other))
        transit(NaviStateId::kClear);
}

bool Navi::footstepsHeardDuring(int cinematic) {
    for (const int heard : kFootstepCinematics) {
        if (cinematic == heard) return true;
    }
    return cinematic == kNoCinematic && !vaudio::shipMenuFlag() && !vaudio::screenMenuFlag();
}

void Navi::playFootstep() {
    const int variant = footstepVariant(groundTriangle);
    if (!footstepsHeardDuring(vaudio::runningCinematic())) return;
    vaudio::SeqTrack* track = footstepTrack();
    if (track == nullptr) return;
    // The port writes raise the track's request flags for ports 0 and 1.
    vaudio::writePort(track, kVariantPort, static_cast<std::uint16_t>(variant));
    vaudio::writePort(track, kTriggerPort, 1);
    footstepToggle = !footstepToggle;
}

void Navi::onKeyEvent(const BaniKeyEvent& event) {
    const PlayerContext context(*this);
    if (event.type == BaniKeyEvent::kEventKey0) playFootstep();
    Msg msg;
    msg.type = Msg::kAnimKey;
    msg.event = &event;
    if (stateMachine != nullptr) stateMachine->procMsg(*this, msg);
    if (damageReaction && event.type == BaniKeyEvent::kFinished) {
        kLog.print("finish damage\n");
        finishDamage();
    }
}

void Navi::contactStep(Creature& other) {
    // The time adds up over every tick of such a contact until it passes the hand-over time.
    if (contactCreature != nullptr) contactTime = 0.0f;
    contactCreature = &other;
    contactTime += gsys->frameDt;
    if (contactTime <= kContactHandOver) return;
    contactTime = 0.0f;
    // The captain hands what it leans on to its first follower, which may take it as work: a
    // sluice at its gate part, anything else whole.
    Creature* first = plate != nullptr ? plate->get(0) : nullptr;
    if (first == nullptr) return;
    const int kind = other.objType;
    if (kind == WorkObject::kObjectType && static_cast<WorkObject&>(other).isCompleted()) {
        if (auto* budl = dynamic_cast<ViewBudl*>(first)) budl->checkBridge(other, -workDirection(other));
        return;
    }
    const bool sluice = kind >= kFirstSluiceWall && kind <= kLastSluiceWall;
    CollPart* gate = sluice && other.collInfo != nullptr ? other.collInfo->findPart(kGatePartId) : nullptr;
    CollEvent handed(&other, gate);
    pushingForBudl = true;
    first->collisionCallback(handed);
    pushingForBudl = false;
}

void Navi::dumpInfo() {
    kLog.print("-- navi : mode = %d\n", currentStateId());
    kLog.print(" onground : %s isFlying %s\n", yesNo((flags & kOnGround) != 0), yesNo((flags & kFlying) != 0));
    kLog.print(" isAlive=%s isVisible=%s isBuried=%s\n", yesNo(isAlive()), yesNo(isVisible()), yesNo(isBuried()));
}

void Navi::startUpper(int motion) {
    BaniMotionInfo upper(motion);
    upper.listener = this;
    upperAnimator.startMotion(upper);
}

void Navi::startLower(int motion, bool listens) {
    BaniMotionInfo lower(motion);
    if (listens) lower.listener = this;
    lowerAnimator.startMotion(lower);
    lowerMotion = motion;
}

void Navi::startMotion(int motion) {
    startUpper(motion);
    startLower(motion, false);
    upperMotion = -1;
}

void Navi::startUpperMotion(int motion) {
    startUpper(motion);
    startLower(motion, false);
    upperMotion = lowerMotion;
    constexpr float kLegsFrame = 10.0f;  // the legs take up the walk from here
    startLower(kMotionFastRun, false);
    lowerAnimator.counter = kLegsFrame;
}

void Navi::finishMotion() {
    BaniMotionInfo upper(upperAnimator.motionNumber);
    upper.listener = this;
    upperAnimator.finishMotion(upper);
    lowerAnimator.finishMotion(BaniMotionInfo(lowerMotion));
}
