/*
 * Runs one pellet from spawn to kill: lying on the ground, hauled by the creatures stuck to it,
 * held in a mouth, and drawn from its own model or through the creature view it stands for. Each
 * tick update settles who pulls and whether enough still hold on, then the state machine acts and
 * the base class moves the body; postUpdate collides and refresh draws. Carriers are known by the
 * sticker list and the slot masks, while startPick and finishPick bracket the lift, and a nonzero
 * liftOffset marks a lifted pellet for the other methods. init has to come before startAI, because
 * it clears the state and sets up the animators that startAI then starts.
 */
#include "game/world/budlet/pellet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/particle_generator.h"
#include "game/screens/radar_info.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_route.h"
#include "game/world/budlet/pellet_anim_info.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/budlet/pellet_state.h"
#include "game/world/budlet/pellet_view.h"
#include "game/world/captains/night_effects.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"pel"};
constexpr float kFarthestCoordinate = 1000000.0f;  // beyond this a saved coordinate is damage
constexpr float kUnmovedDistance = 40.0f;
constexpr int kCollPartRoom = 6;
constexpr int kSearchEntries = 4;  // the neighbours its own collision pass looks at
constexpr float kPi = 3.14159265f;
constexpr float kNoTurnAngle = 0.15707964f;  // the leader is pulling from the front
// Indexed by the kind's landingSound, which update checks against the twelve entries before it
// looks here.
constexpr int kLandingSounds[12] = {188, 189, 194, 197, 189, 189, 189, 189, 189, 189, 189, 189};
constexpr int kShipPartSound = 190;
constexpr int kFulcrumType = 18;  // a rope's fulcrum
constexpr int kTrySound = 184;
constexpr int kFirstCarryFlag = 9;  // also the first pluck's waiting timer, which a carry makes needless
constexpr int kCarrySound = 185;
constexpr int kSoundEventType = 2;
constexpr int kBackMotion = 3;
constexpr float kBackSpeed = 30.0f;
constexpr int kMotionCount = 7;
constexpr int kMotionRows[kMotionCount][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
constexpr const int* kMotionRowPointers[kMotionCount] = {kMotionRows[0], kMotionRows[1], kMotionRows[2], kMotionRows[3],
                                                         kMotionRows[4], kMotionRows[5], kMotionRows[6]};
constexpr BaniMotionTable kMotionTable{kMotionCount, kMotionRowPointers};
constexpr float kViewLift = 4.0f;
// Counted in updates, not seconds; updates that the display switches hold back do not use it up.
constexpr std::uint16_t kGlowFrames = 90;

constexpr std::uint32_t kAttributeShift = 29;  // a triangle's attribute: the map code's top three bits
constexpr std::uint32_t kWaterAttribute = 5;

// A restored pellet lies in water when the highest surface under it is water and that surface
// is no lower than the ground (counted with moving shapes) and the pellet.
bool liesInWater(const Vector3f& at) {
    // Without a map the pellet counts as dry.
    if (mapMgr == nullptr) return false;
    const CollTriangle* top = mapMgr->getGroundTriangle(at.x, at.z);
    // The cast to unsigned keeps the shift from copying the sign bit down: a map code of
    // 0xA0000000 gives 5, which is water, where an arithmetic shift would give -3.
    if (top == nullptr || static_cast<std::uint32_t>(top->mapCode) >> kAttributeShift != kWaterAttribute) return false;
    const float minY = mapMgr->getMinY(at.x, at.z, true);
    const float maxY = MapMgr::heightOn(*top, at.x, at.z);
    kLog.print("minY = %.1f < %.1f < %.1f = maxY\n", static_cast<double>(minY), static_cast<double>(at.y),
               static_cast<double>(maxY));
    return maxY >= minY && maxY >= at.y;
}

constexpr float kFlickUpAxis = 0.12f;  // a body landing this far on its side throws its carriers off
constexpr float kFlickSpeed = 100.0f;
constexpr int kSimpleEffect = 17;

// The number pellets that glow: id, glow height, effect kind (the larger the number, the larger
// the glow).
struct GlowRow {
    FourCharId id;
    float height;
    int effect;
};
constexpr GlowRow kGlowRows[] = {
    {FourCharId{"pb01"}, 3.3f, 214},  {FourCharId{"pr01"}, 3.3f, 214},  {FourCharId{"py01"}, 3.3f, 214},
    {FourCharId{"pb05"}, 7.0f, 213},  {FourCharId{"pr05"}, 7.0f, 213},  {FourCharId{"py05"}, 7.0f, 213},
    {FourCharId{"pb10"}, 13.0f, 212}, {FourCharId{"pr10"}, 13.0f, 212}, {FourCharId{"py10"}, 13.0f, 212},
    {FourCharId{"pb20"}, 18.0f, 211}, {FourCharId{"pr20"}, 18.0f, 211}, {FourCharId{"py20"}, 18.0f, 211},
};

// Refuses NaN and infinity as well as far values, and the bound itself is out: 999999 passes,
// 1000000 does not. One bad component spoils the whole vector.
bool usablePosition(const Vector3f& v) {
    for (float c : {v.x, v.y, v.z}) {
        if (!std::isfinite(c) || std::fabs(c) >= kFarthestCoordinate) return false;
    }
    return true;
}

// Brings an angle into the range above -pi up to and including pi by whole turns, so that a turn
// goes the short way round: 3.5 becomes about -2.78. The argument must be finite and should be
// only a few turns out, since each pass takes off one turn.
float normaliseAngle(float a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a <= -kPi) a += 2.0f * kPi;
    return a;
}

// With no manager the resume flags answer, so a pellet can be asked before or without one.
std::uint32_t displaySwitches() { return pelletMgr != nullptr ? pelletMgr->updateFlags : PelletMgr::kResumeFlags; }

}  // namespace

// The ids and the trailing word follow the parameter block in the stream in just this order; a
// read added, dropped or moved here shifts all that comes after it.
void PelletConfig::readRecord(Stream& stream) {
    read(stream);
    id = FourCharId{static_cast<std::uint32_t>(stream.readInt())};
    shapeId = FourCharId{static_cast<std::uint32_t>(stream.readInt())};
    thirdId = FourCharId{static_cast<std::uint32_t>(stream.readInt())};
    trailing = stream.readInt();
}

Pellet::Pellet(CreatureProp* props) : DualCreature(props) {
    flags |= kBodyStarted | kAngularMotion;
    // On by default, so that startAI takes the starting position as the spawn position; doLoad
    // replaces it with the saved value.
    recordSpawn = 1;
    collInfo = ambrel::heapNew<CollInfo>();
    // Capacity and array length must be changed together: the array is a bare pointer and carries
    // no size of its own.
    collInfo->capacity = kCollPartRoom;
    collInfo->parts = ambrel::heapNewArray<CollPart>(kCollPartRoom);
    searchBuffer.init(kSearchEntries);
    // Made with the pellet because startState, sendMessage and update use it without a null test.
    stateMachine = ambrel::heapNew<PelletStateMachine>();
    stateMachine->init(*this);
    objType = ObjectKind::Pellet;
    sound.setContext(this, kSoundEventType);
    seContext = &sound;
}

const BaniMotionTable& Pellet::motionTable() { return kMotionTable; }

// Starts the front side on motion 0 and the back side only when bit 1 of motionFlags is set. The
// pellet registers itself as listener on the back motion alone, which is what brings onKeyEvent
// its loop ends. A motion the kind does not have is skipped.
void Pellet::startSideMotions() {
    if (frontAnimator.hasMotion(0)) frontAnimator.startMotion(BaniMotionInfo{0});
    if ((motionFlags & 2) != 0 && backAnimator.hasMotion(kBackMotion)) {
        BaniMotionInfo back{kBackMotion};
        back.listener = this;
        backAnimator.startMotion(back);
    }
}

// Repeats a ship part's own sound each time the back motion comes round, after startAI has played
// it once. A negative keySound means the part is silent.
void Pellet::onKeyEvent(const BaniKeyEvent& event) {
    if (event.type != BaniKeyEvent::kLoopEnd || (motionFlags & 2) == 0 || config == nullptr) return;
    if (config->kind.value == PelletConfig::kShipPart && config->keySound.value >= 0) {
        playCreatureSound(this, kShipPartSound + config->keySound.value);
    }
}

// The trying sound stops in either case, the carrying sound only on request: startPick passes
// false, so a carry sound that is already running goes on, while finishPick passes true and ends
// both.
void Pellet::stopCarrySounds(bool carrying) {
    sound.stopSe(kTrySound);
    if (carrying) sound.stopSe(kCarrySound);
    trySoundOn = 0;
}

// Applies the viewed creature's scale to the view's radius, while the pellet's own radius comes
// back as getBottomRadius gives it. Callers that want the view's radius without that scale use
// getBottomRadius.
float Pellet::getBoundingRadius() {
    if (view != nullptr) return view->viewGetBottomRadius() * view->viewCreature().scale.x;
    return getBottomRadius();
}

// The height comes without the config's scale; buildBody multiplies that in for itself. With
// neither view nor config it is 0.
float Pellet::getHeight() const {
    if (view != nullptr) return view->viewGetHeight();
    return config != nullptr ? config->height.value : 0.0f;
}

// Wipes what an earlier life of the same pool entry left behind: slots, tug, lift and state. The
// base class goes first, so the flag change below works on the flags it leaves.
void Pellet::init(Vector3f& pos) {
    Creature::init(pos);
    flags &= ~kHeldInMouth;
    resting = 1;
    slotMask[0] = slotMask[1] = 0;
    tugState = 0;
    liftOffset = particleLift = 0.0f;
    // With no state getStateId answers 0 and isAtari answers true, until startAI starts one. The
    // fallback count goes back to zero so that the new body can report a missing base part again.
    currentState = nullptr;
    fallbackAnswers = 0;
    // Only a tumbling kind turns into a rigid body on screen.
    rigidDisabled = isDynamic() ? 0 : 1;
    rigidOn = 0;
    // The kind's animations, when it has them: the front side on the main context, the back on the
    // joint context.
    AnimMgr* anims = animInfo != nullptr && view == nullptr ? animInfo->animMgr : nullptr;
    // A pellet that stands for a creature gets null contexts and no manager even when its kind has
    // animations, since the view moves that model.
    frontAnimator.init(anims != nullptr ? &animInfo->contexts[0] : nullptr, anims, &kMotionTable);
    backAnimator.init(anims != nullptr ? &animInfo->contexts[1] : nullptr, anims, &kMotionTable);
}

void Pellet::startAI(int arg) {
    // The heading goes into rotation and faceDirection only. The rigid body's quaternion begins as
    // the identity, for which upAxis gives 1, upright.
    orientation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
    rotation = Vector3f{0.0f, faceDirection, 0.0f};
    lastPosition = position;
    flags |= kStandStill;
    // When doLoad has read a 0 into recordSpawn, the spawn position from the save is kept instead
    // of being overwritten.
    if (recordSpawn != 0) spawnPosition = position;
    stopCarrySounds(false);
    active = 1;
    if (config != nullptr && config->kind.value == PelletConfig::kShipPart && config->keySound.value >= 0) {
        playCreatureSound(this, kShipPartSound + config->keySound.value);
    }
    // The radar shows where the ship parts lie.
    if (config != nullptr && config->kind.value == PelletConfig::kShipPart && RadarInfo::current != nullptr) {
        RadarInfo::current->attach(this);
    }
    // These point at creatures of the previous carry or life and have to be gone before the new
    // state and the next update look at them.
    tugOwner = nullptr;
    goal = nullptr;
    mouthPart = nullptr;
    if (view == nullptr) {
        startSideMotions();
    } else if (motionFlags == 3) {
        // A creature's view plays its own motions: the pellet's are not started.
        kLog.print("view=%x isMotionFlag() = %s\n", unsigned(reinterpret_cast<std::uintptr_t>(view)), "true");
        kLog.print("DAME DESU YO !\n");
    }
    // Appearing is for a pellet with its own model and an arg other than 1. While that state lasts
    // both isVisible and isAtari answer false.
    startState(view != nullptr || arg == 1 ? PelletStateId::kNormal : PelletStateId::kAppear);
    animSpeed = 0.0f;
    if (view != nullptr) view->viewSetSpeed(0.0f);
    glowTimer = 0;
    if (config != nullptr) {
        for (const GlowRow& row : kGlowRows) {
            if (row.id != config->id) continue;
            glowHeight = row.height;
            glowPosition = Vector3f{position.x, position.y + glowHeight, position.z};
            forgetFreedEffect(glow, this);
            // The glow only draws: it must not move the simulation's random stream.
            if (glow == nullptr) glow = startOwnedDrawOnlyEffect(row.effect, glowPosition, this);
            // The generator is given the address of glowPosition, not a copy, so update moves the
            // glow just by rewriting that field. For the same reason the link must be cut before
            // this pellet is reused.
            if (glow != nullptr) glow->followed = &glowPosition;
            glowTimer = glow != nullptr ? kGlowFrames : 0;
        }
    }
    // Starting as grounded keeps a pellet born on the ground from counting as landed in its first
    // update, which would play the landing sound and could flick off its stickers.
    wasOnGround = 1;
}

// Here 0 stands for having no state, so callers that must tell the two apart test currentState as
// well.
int Pellet::getStateId() const { return currentState != nullptr ? currentState->id : 0; }

// Gives the colour of a numbered pellet that is still in play: model pr10 yields 1. On false the
// argument is left untouched, as for ship parts, pellets in the goal or dead states and models
// outside the table.
bool Pellet::getNumberColour(int& colour) {
    // The numbered pellets by their models: colour, then the size index.
    struct NumberRow {
        int colour;
        int size;
        FourCharId id;
    };
    static constexpr NumberRow kNumbers[] = {
        {0, 0, FourCharId{"pb01"}}, {0, 1, FourCharId{"pb05"}}, {0, 2, FourCharId{"pb10"}}, {0, 3, FourCharId{"pb20"}},
        {1, 0, FourCharId{"pr01"}}, {1, 1, FourCharId{"pr05"}}, {1, 2, FourCharId{"pr10"}}, {1, 3, FourCharId{"pr20"}},
        {2, 0, FourCharId{"py01"}}, {2, 1, FourCharId{"py05"}}, {2, 2, FourCharId{"py10"}}, {2, 3, FourCharId{"py20"}},
    };
    if (!isAlive() || config == nullptr || config->kind.value == PelletConfig::kShipPart || pelletMgr == nullptr)
        return false;
    const int state = getStateId();
    if (state == PelletStateId::kGoal || state == PelletStateId::kDead) return false;
    for (const NumberRow& row : kNumbers) {
        // The model's id is compared here, whereas the glow table goes by the config's own id.
        if (row.id.value != config->shapeId.value) continue;
        if (row.colour < 0 || row.colour > 2) return false;
        colour = row.colour;
        return true;
    }
    return false;
}

void Pellet::startState(std::int32_t state) { stateMachine->transit(*this, state); }

void Pellet::sendMessage(Msg& msg) { stateMachine->procMsg(*this, msg); }

void Pellet::bounceCallback() {
    Msg msg;
    msg.type = Msg::kBounce;
    sendMessage(msg);
}

// A pellet that has no state yet counts as visible as long as it is active; the null test keeps
// the 0 from getStateId from being taken for a state.
bool Pellet::isVisible() {
    const int s = getStateId();
    return active != 0 && !(currentState != nullptr &&
                            (s == PelletStateId::kGoal || s == PelletStateId::kAppear || s == PelletStateId::kDead));
}

// Not the mirror of isVisible: a swallowed pellet is refused here though it still shows, and a
// dead state or a cleared active flag is not looked at.
bool Pellet::isAtari() {
    if (currentState == nullptr) return true;
    const int s = currentState->id;
    return s != PelletStateId::kAppear && s != PelletStateId::kGoal && s != PelletStateId::kSwallowed;
}

// The creature a view belongs to counts as attached although it is not in the sticker list.
// updateTugOfWar relies on this to decide whether the present owner still has a hold.
bool Pellet::isAttachedTo(Creature& other) const {
    for (const Creature* s = stickers; s != nullptr; s = s->nextSticker) {
        if (s == &other) return true;
    }
    return view != nullptr && &view->viewCreature() == &other;
}

float Pellet::getBottomRadius() {
    // A creature's view has no model of the pellet's own: its size stands for the base part.
    if (view != nullptr) return view->viewGetBottomRadius();
    if (collInfo != nullptr && collInfo->hasParts()) {
        // Falls through to the fallback when there are parts but none of them is the base sphere.
        if (CollPart* part = collInfo->getSphere(FourCharId{"cent"})) return part->radius;
    }
    // Decided per pellet: a model without its base part is reported once and keeps the fallback.
    if (fallbackAnswers < kFallbackAnswers) {
        kLog.print("*** NO VIEW NO CENT :: SIZE 10\n");
        // With an allowance of N, calls 1 to N log the fallback, call N also names the pellet,
        // call N+1 logs one last line, and later calls stay silent until init zeroes the count.
        // Each of them returns the same radius.
        if (++fallbackAnswers == kFallbackAnswers) {
            kLog.print("pellet %s has no base part: keeps radius %.1f\n",
                       config != nullptr ? config->name.value.text : "?", static_cast<double>(kFallbackRadius));
        }
    } else if (fallbackAnswers == kFallbackAnswers) {
        // The query past the allowance is told once; the fallback stands, nothing stops.
        kLog.print(isAlive() ? "okasii!\n" : "who called me ?\n");
        ++fallbackAnswers;
    }
    return kFallbackRadius;
}

// A rigid body takes its whole attitude from the quaternion. Otherwise the yaw is faceDirection,
// and rotation.y is not read, so a heading written only to rotation would not show.
void Pellet::makeWorldMatrix() {
    if (rigidOn != 0) {
        worldMatrix.makeTQS(position, orientation, scale);
        return;
    }
    worldMatrix = keptWorld.of(scale, Vector3f{rotation.x, faceDirection, rotation.z}, position);
}

// The vertical part of the body's own up axis: 1 upright, 0 on its side, -1 upside down. A quarter
// turn about x has orientation.x near 0.7071 and gives 1 - 2 * 0.5 = 0. It holds only for a unit
// quaternion, which is why turnToLeader normalises after turning.
float Pellet::upAxis() const {
    return 1.0f - 2.0f * orientation.x * orientation.x - 2.0f * orientation.z * orientation.z;
}

// Rings the base with particle pairs. With 4 pairs and radius 10 the bottoms sit at (0,0,10),
// (10,0,0), (0,0,-10) and (-10,0,0), each with its partner straight above. The bottoms carry all
// the weight and the uppers are massless, so the centre of mass stays low. Without config or pool
// the body stays empty and totalMass is 0.
void Pellet::buildBody() {
    totalMass = 0.0f;
    DynParticlePool* pool = GameCoreSection::particlePool;
    if (config == nullptr || pool == nullptr) return;
    const float r = view != nullptr ? view->viewGetBottomRadius() * view->viewCreature().scale.x : getBottomRadius();
    const float top = config->height.value * config->scale.value;
    const int pairs = std::max(0, config->particlePairs.value);
    for (int i = 0; i < pairs; ++i) {
        PoolParticle* bottom = pool->take();
        PoolParticle* upper = pool->take();
        // Both halves are needed: if only one was left it goes back too, so the body is made of
        // whole pairs and totalMass matches the bottoms that were added.
        if (bottom == nullptr || upper == nullptr) {
            // The day's pool is spent: the body keeps the pairs it has.
            pool->giveBack(bottom);
            pool->giveBack(upper);
            kLog.print("no particles left for %s\n", config->name.value.text);
            break;
        }
        const float a = static_cast<float>(i) * 2.0f * kPi / static_cast<float>(pairs);
        bottom->bodyPosition = Vector3f{r * std::sin(a), 0.0f, r * std::cos(a)};
        bottom->mass = kBottomMass;
        upper->bodyPosition = Vector3f{r * std::sin(a), top, r * std::cos(a)};
        upper->mass = 0.0f;
        addParticle(*bottom);
        addParticle(*upper);
        totalMass += kBottomMass;
    }
}

void Pellet::buildParticles(Graphics& /*gfx*/) { buildBody(); }

void Pellet::releaseBody() {
    for (DynParticle* p = particles; p != nullptr;) {
        // The link is read before the particle goes back, since from then on the particle belongs
        // to the pool.
        DynParticle* next = p->nextParticle;
        // The cast relies on the list holding pool particles, which is what buildBody puts there.
        auto* pooled = static_cast<PoolParticle*>(p);
        if (pooled->pool != nullptr) pooled->pool->giveBack(pooled);
        p = next;
    }
    particles = nullptr;
    // Cleared together with the list, so the pellet is not taken for a built rigid body with no
    // particles; makeWorldMatrix then goes back to the plain heading.
    particlesBuilt = 0;
    totalMass = 0.0f;
    rigidOn = 0;
}

void Pellet::releaseEffects() { ripple.kill(); }

void Pellet::playSimpleEffect() {
    if (GameCoreSection::effectTable != nullptr) GameCoreSection::effectTable->start(kSimpleEffect, position);
}

// Gives a carrier's place in the pellet's local space; getNearestFreeSlot puts it through the
// world matrix. Slots are spread evenly from +z toward +x: with 4 carriers slot 0 lies on +z and
// slot 1 on +x. Slot -2 means the free angle in slotAngle, and a kind without usable slots is
// treated as having one.
Vector3f Pellet::getSlotPosition(int slot, float extraRadius) {
    const int slots = config != nullptr && config->hasUsableSlots() ? config->maxCarriers.value : 1;
    const float a = slot == -2 ? slotAngle : 2.0f * kPi / static_cast<float>(slots) * static_cast<float>(slot);
    // The pellet's own radius is divided by its scale because the world matrix multiplies it back:
    // radius 10 and extra 2 at scale 2 give 6 locally and 12 in the world. A scale of 0 divides by
    // 1 instead.
    const float r = view != nullptr ? extraRadius + view->viewGetBottomRadius()
                                    : (extraRadius + getBottomRadius()) / (scale.x != 0.0f ? scale.x : 1.0f);
    // A body lying upside down is carried by its top.
    if (upsideDown()) return Vector3f{std::sin(a) * r, getHeight() - liftOffset, std::cos(a) * r};
    return Vector3f{std::sin(a) * r, liftOffset, std::cos(a) * r};
}

// A number outside the range counts as taken, so nobody can claim it. Numbering runs on from the
// first mask word into the second: slot 5 is bit 5 of word 0, slot 33 would be bit 1 of word 1.
bool Pellet::isSlotTaken(int slot) const {
    if (slot < 0 || slot >= PelletConfig::kMaxSlots) return true;
    return (slotMask[slot / 32] & (1u << (slot % 32))) != 0;
}

void Pellet::takeSlot(int slot) {
    if (slot >= 0 && slot < PelletConfig::kMaxSlots) slotMask[slot / 32] |= 1u << (slot % 32);
}

void Pellet::freeSlot(int slot) {
    if (slot >= 0 && slot < PelletConfig::kMaxSlots) slotMask[slot / 32] &= ~(1u << (slot % 32));
}

// Frees the slot unless some creature in the sticker list still names it. A carrier that lets go
// must therefore leave the list or change its carrySlot first, or its own entry keeps the slot
// taken.
void Pellet::freeSlotNobodyHolds(int slot) {
    for (Creature* c = stickers; c != nullptr; c = c->nextSticker) {
        if (c->carrySlot == slot) return;
    }
    freeSlot(slot);
}

// Tests and claims in one call. The unmarked slot succeeds without setting a bit, so several
// carriers can hold it at once; any other slot goes to the first that asks.
bool Pellet::takeCarrySlot(int slot) {
    if (slot == kUnmarkedCarrySlot) return true;
    if (isSlotTaken(slot)) return false;
    takeSlot(slot);
    return true;
}

float Pellet::getCarryHeight() {
    if (rigidOn == 0) return particleLift;
    // Upright the carriers hold the base (at the lift), upside down the top (the lift reversed,
    // as the slot points have it); a body on its side is held halfway up.
    const float up = std::clamp(upAxis(), -1.0f, 1.0f);
    // Blends the two ends by how far the body is tipped. With lift -8 and height 20 this gives -8
    // upright, 28 upside down and 10 on its side, and the first two agree with getSlotPosition.
    return particleLift * up + getHeight() * (1.0f - up) * 0.5f;
}

// Builds the matrix anew, so a caller does not get the one from the last draw after the pellet has
// moved.
void Pellet::getCarryFrame(Matrix4f& frame) {
    makeWorldMatrix();
    frame = worldMatrix;
}

// Returns -1 when there is no config, no usable slot, no free one, or none nearer than 12800. The
// slot is only found, not claimed; takeCarrySlot does that.
int Pellet::getNearestFreeSlot(const Vector3f& point) {
    if (config == nullptr || !config->hasUsableSlots()) return -1;
    // Rebuilt before the search, because the slot points are local and the pellet may have moved
    // since worldMatrix was last set.
    makeWorldMatrix();
    int best = -1;
    float nearest = 12800.0f;
    for (int i = 0; i < config->maxCarriers.value; ++i) {
        if (isSlotTaken(i)) continue;
        Vector3f at = getSlotPosition(i, 0.0f);
        at.transformPoint(worldMatrix);
        const float d = at.distance(point);
        // The strict comparison gives a tie to the lower slot number, so the choice does not vary.
        if (d < nearest) {
            nearest = d;
            best = i;
        }
    }
    return best;
}

bool Pellet::handledThisFrame() const {
    // Which pellets the cut scenes let move and draw.
    const std::uint32_t switches = displaySwitches();
    const int s = getStateId();
    // Bit 0 of the switches lets swallowed pellets go, bit 1 lifted ones in the normal state or
    // with none, and bit 2 is needed by all. With switches 6 a swallowed pellet halts while a
    // lifted one goes on.
    if (currentState != nullptr && s == PelletStateId::kSwallowed && (switches & 1u) == 0) return false;
    if ((currentState == nullptr || s == PelletStateId::kNormal) && liftOffset != 0.0f && (switches & 2u) == 0)
        return false;
    return (switches & 4u) != 0;
}

void Pellet::postUpdate() {
    if (!handledThisFrame() || isGridCulled() || rope != nullptr) return;
    collisionCheck();
}

void Pellet::collisionCallback(CollEvent& /*event*/) {
    // Only a pellet standing still loses kAnchorTaken by a touch. One being carried has had both
    // flags cleared by startPick.
    if ((flags & (kAnchorTaken | kStandStill)) == (kAnchorTaken | kStandStill)) flags &= ~kAnchorTaken;
}

// Puts a pellet held in a mouth at the mouth's part and says whether it did, so that refresh knows
// whether to build the ordinary matrix instead.
bool Pellet::followMouth() {
    if ((flags & kHeldInMouth) == 0 || mouthPart == nullptr) return false;
    mouthPart->getMatrix(worldMatrix);
    const float scales[3] = {scale.x, scale.y, scale.z};
    for (int axis = 0; axis < 3; ++axis) {
        Vector3f v{worldMatrix.m[0][axis], worldMatrix.m[1][axis], worldMatrix.m[2][axis]};
        // Each axis is brought to unit length and given the pellet's own scale, so the mouth's
        // scale does not carry over: an axis of (0,3,0) at scale 2 becomes (0,2,0). The
        // translation column is left as the part gave it.
        v.normalise();
        worldMatrix.m[0][axis] = v.x * scales[axis];
        worldMatrix.m[1][axis] = v.y * scales[axis];
        worldMatrix.m[2][axis] = v.z * scales[axis];
    }
    // The position moves along as well, so whoever asks where the pellet is gets the place in the
    // mouth.
    position = mouthPart->centre;
    return true;
}

void Pellet::update() {
    lastPosition = position;
    const float dt = gsys->frameDt;
    const bool onGround = (flags & kOnGround) != 0;
    // True only in the tick where the ground contact begins, so the sound and the flick below come
    // once per landing.
    const bool landed = onGround && wasOnGround == 0;
    if (landed && config != nullptr && config->landingSound.value >= 0 && config->landingSound.value < 12) {
        playCreatureSound(this, kLandingSounds[config->landingSound.value]);
    }
    // A body landing on its side throws off whoever hangs on it.
    if (landed && isDynamic() && upAxis() < kFlickUpAxis) {
        kLog.print("*** PELLET FLICK BUDLS !!!\n");
        for (Creature* c = stickers; c != nullptr;) {
            // Read before the flick, which may take the creature out of the list.
            Creature* next = c->nextSticker;
            InteractFlick flick(this, kFlickSpeed, 0.0f, InteractFlick::kOwnFacing);
            c->acceptInteraction(flick);
            c = next;
        }
    }
    // Stored before the early return below; otherwise a landing in a held-back frame would be
    // handled again in each frame that followed.
    wasOnGround = onGround ? 1 : 0;

    if (!handledThisFrame()) return;

    if (glowTimer > 0) {
        --glowTimer;
        glowPosition = Vector3f{position.x, position.y + glowHeight, position.z};
        forgetFreedEffect(glow, this);
        if (glowTimer == 0 && glow != nullptr) {
            // The glow stays where it is from now on.
            glow->position = glowPosition;
            glow->followed = nullptr;
            glow = nullptr;
        }
    }
    // Recounted each handled tick, and only Budls count: other creatures may hang on the same list
    // without helping to reach the needed number.
    carriers = 0;
    for (Creature* c = stickers; c != nullptr; c = c->nextSticker) {
        if (c->objType == ObjectKind::Budl) ++carriers;
    }
    anchorPosition = Vector3f{position.x, position.y + getHeight() + 5.0f, position.z};
    carrierGauge.position = anchorPosition;
    mapRadius = getHeight() * 0.5f;

    const int needed = config != nullptr ? config->minCarriers.value : 1;
    // The order of the tests matters. A lifted pellet that nobody holds is put down first and
    // forgets its owner, then one whose Budls have become too few, then one that has an owner but
    // neither lift nor stickers. Only what is left gets the carriers' push.
    if (liftOffset != 0.0f && stickers == nullptr) {
        kLog.print("NO-STICKER- FINISH PICK\n");
        tugOwner = nullptr;
        finishPick();
    } else if (tugOwner != nullptr && tugOwner->objType == ObjectKind::Budl && carriers < needed) {
        kLog.print("SHONINZU- FINISH PICK!\n");
        finishPick();
    } else if (liftOffset == 0.0f && tugOwner != nullptr && stickers == nullptr) {
        finishPick();
    } else if (tugOwner != nullptr) {
        if (onGround) {
            // The horizontal speed is replaced, so the carriers set the pace, while the vertical
            // part is added to what the body already has. In the air nothing is pushed.
            velocity.x = carryVelocity.x;
            velocity.z = carryVelocity.z;
            velocity.y += carryVelocity.y;
        }
        if (mapMgr != nullptr && mapMgr->getMinY(position.x, position.z) > position.y) kLog.print("** YABAI YO!\n");
        turnToLeader(dt);
    }
    // Damping never turns the velocity round, however long the frame.
    const float slide = std::max(0.0f, 1.0f - 3.0f * dt);
    const float rest = std::max(0.0f, 1.0f - 2.0f * dt);
    // A pulled pellet skips this slide, since it would eat into the carry speed just set.
    if (tugOwner == nullptr && groundTriangle != nullptr) {
        velocity.x *= slide;
        velocity.z *= slide;
    }
    // Runs after the carry has set the velocity and before the base class moves the body, so a
    // state can still change that velocity for this tick.
    stateMachine->exec(*this);
    // A state may have led to doKill, which clears active and releases the body, so the movement
    // below must not run.
    if (active == 0) return;  // delivered this frame
    DualCreature::update();
    // Comes after the move and so acts on the next tick, on all three axes. startPick clears
    // resting, which lifts this brake during a carry.
    if (groundTriangle != nullptr && resting != 0) velocity = velocity * rest;
}

void Pellet::refresh(Graphics& gfx) {
    if (!handledThisFrame() || active == 0) return;
    if (isDynamic()) {
        // The rigid body sets its world matrix, draws and builds its particles on screen.
        DualCreature::refresh(gfx);
        return;
    }
    // Done before the off-screen test, so the matrix, and for a held pellet the position too, is
    // up to date even when nothing is drawn.
    if (!followMouth()) makeWorldMatrix();
    // Deterministic runs draw off-screen pellets too: drawing also advances the animators and
    // places the collision parts, and that must not depend on what a camera sees.
    if (!ambrel::det::isDeterministic() && (flags & kOffScreen) != 0) return;
    drawAtWorldMatrix(gfx);
}

void Pellet::drawBody(Graphics& gfx, Matrix4f& /*modelView*/) {
    // A pellet in a mouth takes the mouth's matrix here; otherwise the result is false and the
    // matrix already set for the body stands.
    followMouth();
    drawAtWorldMatrix(gfx);
}

// The carried enemy's own model, or the pellet's, at the world matrix.
void Pellet::drawAtWorldMatrix(Graphics& gfx) {
    if (view != nullptr) {
        // Limited to the first pass so that drawing the same tick again does not play the
        // creature's motion faster.
        if (ambrel::det::isFirstDrawPass()) view->viewAnimate();
        view->viewDraw(gfx, worldMatrix);
        return;
    }
    if (shapeObject == nullptr || gfx.currentCamera == nullptr) return;
    gfx.calcModelView(worldMatrix, viewMatrix);
    drawShape(gfx, viewMatrix);
}

void Pellet::drawShape(Graphics& gfx, Matrix4f& modelView) {
    // Both sides advance once per tick; the shared contexts take this pellet's frames.
    frontAnimator.update(animSpeed);
    backAnimator.update(kBackSpeed);
    // The contexts are shared between pellets, so this pellet's frames go in right before
    // updateAnim poses the shape; another pellet's update in between would leave its pose on this
    // one.
    frontAnimator.updateContext();
    backAnimator.updateContext();
    gfx.useMatrix(modelView, 0);
    shapeObject->updateAnim(gfx, modelView, this);
    gfx.useIdentityMatrix();
    // The collision parts follow the model at the pellet's world matrix, once a tick: the others
    // collide with and stick to them.
    if (collInfo != nullptr && collInfo->hasParts() && ambrel::det::isFirstDrawPass())
        collInfo->placeOnJoints(*shapeObject, worldMatrix);
    if (AIPerf::collisionDebug && collInfo != nullptr && ambrel::det::isFirstDrawPass()) {
        // The debug display's collision parts; platforms show as the map's.
        const Matrix4f& camera = gfx.currentCamera->view;
        for (int i = 0; i < collInfo->partCount; ++i) {
            const CollPart& part = collInfo->parts[i];
            if (part.type != CollPart::kPlatform) gfx.drawSphere(part.centre, part.radius, camera);
        }
    }
    // The material set is used only if it was made for the shape shown now; with any other shape
    // the draw gets null.
    DynMaterialSet* materials = materialSet.shape == shapeObject ? &materialSet : nullptr;
    if (materials != nullptr && ambrel::det::isFirstDrawPass()) {
        // A kind with a fixed material frame shows only that frame.
        const float frame = config != nullptr ? static_cast<float>(config->materialFrame.value) : -1.0f;
        materials->animate(frame >= 0.0f ? &frame : nullptr);
    }
    // In eternal night a coloured pellet pulses in its colour.
    std::uint8_t glow[4];
    const bool glowing = Budl::modelHooks.setVertexTint != nullptr && pelletNightGlowColour(*this, glow);
    if (glowing) {
        const Colour tint{glow[0], glow[1], glow[2], glow[3]};
        Budl::modelHooks.setVertexTint(&tint);
    }
    shapeObject->draw(gfx, *gfx.currentCamera, materials);
    // The tint is set through a shared hook, so it has to be taken off again or the models drawn
    // next would carry it.
    if (glowing) Budl::modelHooks.setVertexTint(nullptr);
}

void Pellet::doKill() {
    stopCarrySounds(false);
    releaseCarrierGauge();
    active = 0;
    tugOwner = nullptr;
    // The creature it stood for is let go with it.
    if (PelletView* v = view) {
        // Both links are cut before viewKill, so whatever the creature's own kill does finds no
        // way back into this pellet through them.
        view = nullptr;
        v->viewPellet = nullptr;
        v->viewKill();
    }
    sound.releaseEvent();
    releaseBody();
    releaseEffects();
    // The glow's generator must not follow a pool entry that is born again.
    forgetFreedEffect(glow, this);
    if (glow != nullptr) {
        glow->position = glowPosition;
        glow->followed = nullptr;
        glow = nullptr;
    }
    glowTimer = 0;
    // Last, because the manager may hand the entry out again: sounds, particles, view and glow
    // have to be let go by then.
    if (pelletMgr != nullptr) pelletMgr->kill(this);
}

// One byte and three floats, read back by doLoad in the same order; a change to either method
// needs the same change in the other. The current position is not written here.
void Pellet::doSave(Stream& stream) {
    stream.writeByte(recordSpawn);
    stream.writeFloat(spawnPosition.x);
    stream.writeFloat(spawnPosition.y);
    stream.writeFloat(spawnPosition.z);
}

// Settles a restored pellet in steps: an unusable position falls back to the spawn position, or to
// the origin when that is unusable too; then one that hardly moved goes back to its spawn point,
// and one that did move is brought to the route network.
void Pellet::doLoad(Stream& stream) {
    recordSpawn = stream.readByte();
    spawnPosition.read(stream);
    bool placed = false;
    if (!usablePosition(position)) {
        if (usablePosition(spawnPosition)) {
            kLog.print("invalid saved UFO-part position; restoring spawn position\n");
            position = spawnPosition;
        } else {
            kLog.print("invalid saved and spawn UFO-part positions; restoring origin\n");
            position = spawnPosition = Vector3f{};
        }
        placed = true;
    }
    // A pellet found 39 units from its spawn point is put back exactly there, while one at 40
    // counts as moved.
    if (position.distance(spawnPosition) < kUnmovedDistance) {
        kLog.print("UFO PARTS DIDN'T MOVE!\n");
        position = spawnPosition;
    } else if (!placed) {
        const Vector3f moved = position - spawnPosition;
        kLog.print("PARTS MOVED !!! (%.1f %.1f %.1f)\n", static_cast<double>(moved.x), static_cast<double>(moved.y),
                   static_cast<double>(moved.z));
        // Back onto the route network, so that carriers can reach it; a pellet in water keeps to
        // the links over water.
        if (GameCoreSection::routeMgr != nullptr &&
            GameCoreSection::routeMgr->getPathFinder(RouteMgr::kDefaultGroup) != nullptr) {
            position = budlroute::safePosition(*GameCoreSection::routeMgr, position, liesInWater(position));
        }
    }
    // Comes after x and z are final, since the ground height depends on them. With a map the saved
    // height does not survive, whichever branch was taken.
    if (mapMgr != nullptr) position.y = mapMgr->getMinY(position.x, position.z);
    flags |= kStandStill;
    startState(PelletStateId::kUfoLoad);
}

// Either receive call can refuse the interaction. Past them only a swallow and a kill do something
// here; other kinds are simply accepted.
bool Pellet::acceptInteraction(Interaction& interaction) {
    if (!interaction.receiveAny(*this)) return false;
    if (!interaction.receivePellet(*this)) return false;
    switch (interaction.kind) {
        case Interaction::Swallow: {
            // One mouth at a time: a second swallow is turned down and the first keeps the pellet.
            if (inState(PelletStateId::kSwallowed)) return false;
            auto& swallow = static_cast<InteractSwallow&>(interaction);
            if (interaction.sender != nullptr && interaction.sender->objType == kFulcrumType) {
                // A rope's fulcrum has no mouth: the pellet stays where it is.
                kLog.print("stick to mouth!!\n");
                return false;
            }
            mouthPart = swallow.mouth;
            flags &= ~kHeldInMouth;
            if (stickTarget != nullptr) {
                kLog.print("startStickMouth::already stuck to %s : endStick\n",
                           ObjectKind::getName(stickTarget->objType));
                // The old hold is ended before a new one starts, as there is only one stickTarget
                // to remember it by.
                endStickObject();
                stickTarget = nullptr;
            }
            flags &= ~(kStuckToObject | kHeldInMouth);
            stickPart = nullptr;
            if (interaction.sender != nullptr) startStick(interaction.sender, swallow.mouth);
            // Set last, so the flag is off while the old hold is undone and the new one made;
            // followMouth acts only when it finds both this flag and a mouth part.
            flags |= kHeldInMouth;
            return true;
        }
        case Interaction::Kill:
            // Whoever still hangs on a pellet in a mouth is killed with it. For a pellet killed
            // elsewhere this loop does not run.
            if ((flags & kHeldInMouth) != 0) {
                for (Creature* c = stickers; c != nullptr;) {
                    Creature* next = c->nextSticker;
                    c->kill(false);
                    c = next;
                }
            }
            kill(false);
            return true;
        default:
            return true;
    }
}

// --- Carrying.

void Pellet::startPick() {
    if (pelletReportsOn()) {
        char text[5];
        pelletIdText(*this, text);
        std::printf("[netplay-test] pellet %s lifted at height %.1f at tick %u\n", text,
                    static_cast<double>(position.y), ambrel::det::currentTick());
        std::fflush(stdout);
    }
    if (playerState != nullptr) playerState->demoFlags.setFlagOnly(kFirstCarryFlag);
    stopCarrySounds(false);
    flags &= ~(kAnchorTaken | kStandStill);
    resting = 0;
    animSpeed = 30.0f;
    if (view != nullptr) view->viewSetSpeed(30.0f);
    // The lift for the pellet's own model is 8 divided by its vertical scale, so scale 2 gives 4;
    // a scale of 0 divides by 1. A viewed creature takes a fixed 4.
    const float h = view != nullptr ? kViewLift : 8.0f / (scale.y != 0.0f ? scale.y : 1.0f);
    if (view == nullptr) startSideMotions();
    // Carriers of a body lying upside down hold its top: the lift goes the other way.
    const float sign = upsideDown() ? -1.0f : 1.0f;
    flags |= kLifted;
    liftOffset = particleLift = -h;
    bool enemy = false;
    for (Creature* c = stickers; c != nullptr; c = c->nextSticker) {
        // Each offset drops by h while a plain body rises by h below, so at scale 1 the carriers
        // stay where they stood instead of going up with the load.
        c->stickOffset.y -= h * sign;
        if (c->objType == ObjectKind::Teki) enemy = true;
    }
    // An enemy among the stickers cancels the lift: offsets go back by the same amount for all of
    // them and liftOffset returns to 0. The motion speed and the released brakes stay, so the
    // pellet can still be dragged along the ground.
    if (enemy) {
        flags &= ~kLifted;
        liftOffset = particleLift = 0.0f;
        for (Creature* c = stickers; c != nullptr; c = c->nextSticker) c->stickOffset.y += h * sign;
        return;
    }
    if (mapMgr != nullptr && mapMgr->getMinY(position.x, position.z) > position.y) {
        kLog.print("************* START PICK YABAI !!!\n");
    }
    // A body rises on its lowered particles.
    if (!isDynamic()) position.y += h;
}

int Pellet::carryingColour() {
    // A goal already chosen decides the colour ahead of any headcount. The type test has to come
    // first, because the cast holds only for an item.
    if (goal != nullptr && goal->objType == ItemMgr::kGoal) return static_cast<ItemCreature*>(goal)->colour;
    int counts[3] = {};
    for (Creature* c = stickers; c != nullptr; c = c->nextSticker) {
        if (c->objType != ObjectKind::Budl) continue;
        const int colour = static_cast<Budl*>(c)->colour;
        if (colour >= 0 && colour < 3) ++counts[colour];
    }
    // Blue keeps a tie with red; yellow needs strictly more than both.
    int best = 0;
    // With 2 blue, 3 red and 3 yellow, red beats blue and yellow fails to beat red, so the answer
    // is 1.
    for (int colour = 1; colour < 3; ++colour) best = counts[colour] > counts[best] ? colour : best;
    // No counted Budl gives -1, not blue, although best starts at 0.
    return counts[best] > 0 ? best : -1;
}

// Takes the count from the caller, because the carriers field is only recounted in update and
// finishPick sets it to 0.
void Pellet::showCarrierGauge(int carriersNow) {
    const int needed = config != nullptr ? config->minCarriers.value : 1;
    const Vector3f at{position.x, position.y + getHeight() + 5.0f, position.z};
    GaugeInfo::init(carrierGauge, at, carriersNow, needed, carryingColour());
}

void Pellet::releaseCarrierGauge() { GaugeInfo::release(carrierGauge); }

// Ends the lift and puts the brakes back on. tugOwner is left as it is, so a caller that wants the
// puller forgotten clears it, as update does when nobody holds on.
void Pellet::finishPick() {
    flags |= kStandStill;
    carriers = 0;
    stopCarrySounds(true);
    resting = 1;
    if (view != nullptr) {
        view->viewFinishMotion();
    } else {
        frontAnimator.finishMotion(BaniMotionInfo{-1});
    }
    flags &= ~kLifted;
    liftOffset = particleLift = 0.0f;
    // Back to no contest, so the next clash between two kinds begins with its full waiting time.
    tugState = 0;
}

// Called for a carrier that wants to move the pellet; it decides whose velocity becomes
// carryVelocity. tugState 0 is no contest, 1 a struggle running on tugTimer, and 2 a struggle
// whose time is up, so that the next call by a rival kind is judged by strength.
void Pellet::updateTugOfWar(Creature* carrier, const Vector3f& velocity, int strength) {
    if (carrier == nullptr) return;
    if (tugState == 1) {
        // Taken off once per call, not per tick, so two callers in the same tick use the time up
        // twice as fast. Meanwhile the pellet moves at half the speed of whoever called last.
        tugTimer -= gsys->frameDt;
        if (tugTimer <= 0.0f) tugState = 2;
        carryVelocity = velocity * 0.5f;
        return;
    }
    // Carriers of the owner's kind never contest: the latest caller simply becomes the owner, with
    // its velocity and strength.
    if (tugOwner == nullptr || tugOwner->objType == carrier->objType) {
        carryVelocity = velocity;
        tugOwner = carrier;
        tugStrength = static_cast<std::uint16_t>(strength);
        return;
    }
    // The first call from a rival kind only starts the struggle; owner and velocity stay as they
    // were until later calls.
    if (tugState == 0) {
        tugTimer = kTugSeconds;
        tugState = 1;
        return;
    }
    // The owner keeps the pellet only while it still holds on and is strictly stronger: 5 against
    // 5 goes to the challenger. tugState stays 2 after such a defence, so the next challenge is
    // judged at once.
    if (isAttachedTo(*tugOwner) && strength < tugStrength) {
        kLog.print("%s win\n", ObjectKind::getName(tugOwner->objType));
        return;
    }
    carryVelocity = velocity;
    tugStrength = static_cast<std::uint16_t>(strength);
    tugOwner = carrier;
    kLog.print("%s win\n", ObjectKind::getName(carrier->objType));
    tugTimer = kTugSeconds;
    // A change of owner opens a new struggle, so the loser cannot take the pellet straight back.
    tugState = 1;
}

// Swings the pellet so that its leader comes round to the side it is moving toward, a little each
// tick. The velocity must already hold this tick's carry, which is why update sets it first.
void Pellet::turnToLeader(float dt) {
    if (tugOwner == nullptr) return;
    if (carriers == 0) stopCarrySounds(true);
    Vector3f g = tugOwner->position - position;
    if (tugOwner->objType == ObjectKind::Budl) {
        for (Creature* c = stickers; c != nullptr; c = c->nextSticker) {
            if (c->objType != ObjectKind::Teki) continue;
            // With an enemy hanging on a pellet the Budls pull, the line away from that enemy
            // takes the place of the leader's bearing, so the enemy trails behind. The first one
            // in the list decides.
            g = position - c->position;
            break;
        }
    }
    // Without horizontal movement there is no direction to turn toward.
    if (velocity.x == 0.0f && velocity.z == 0.0f) return;
    // Both bearings run from +z toward +x, like the slot angles. The difference is normalised so
    // that bearings on either side of the half turn do not send the body the long way round.
    const float u = normaliseAngle(std::atan2(velocity.x, velocity.z) - std::atan2(g.x, g.z));
    // Within about 9 degrees the leader counts as being in front, which keeps the pellet from
    // trembling around the exact line.
    if (std::fabs(u) <= kNoTurnAngle) return;
    const float r = getBottomRadius();
    // The step shrinks with the remaining angle and with the body's width: radius 10, an angle of
    // 1 and a frame of 1/30 second give 0.6 * 0.7 / 30 = 0.014 radians.
    const float turn = 6.0f / r * 0.7f * u * dt;
    if (isDynamic()) {
        // The body turns about the vertical axis, however it lies.
        orientation.preMultiply(0.0f, std::sin(turn * 0.5f), 0.0f, std::cos(turn * 0.5f));
        orientation.normalise();
        return;
    }
    // faceDirection is what makeWorldMatrix reads; rotation is written along with it so that the
    // two agree.
    faceDirection = normaliseAngle(faceDirection + turn);
    rotation = Vector3f{0.0f, faceDirection, 0.0f};
}
