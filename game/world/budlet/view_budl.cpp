/*
 * Runs a Budlet's tick and draws it. The tick brings the state in line, looks for things to watch,
 * handles water and fire, runs the state machine, and then picks the walk motion from the distance
 * covered and turns the neck. Drawing builds a world matrix, poses the colour's shared shape with
 * this Budl's two animators, bends the head joints and hands the result to a model hook or to the
 * shape itself. Both halves share the neck angles, the scale and bodyLocals, which is emptied
 * before the animators advance. Random numbers that decide play come from a different stream than
 * those for smoke and flashes, so drawing leaves play unchanged.
 */
#include "game/world/budlet/view_budl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/world/actions/act_crowd.h"
#include "game/world/actions/action.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/budlet/bbudl_inf.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/demo_parms.h"
#include "game/world/flow/stage_info.h"
#include "game/world/flow/world_update_pass.h"
#include "game/world/items/bridge.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/motion_records.h"

namespace {

const ambrel::ModuleLog kLog{"budl"};
const ambrel::ModuleLog kKillLog{"budldoKill"};

// Scales the rotation part of a frame, column by column.
void scaleColumns(Matrix4f& frame, const Vector3f& scale) {
    // The translation in the fourth column is left alone, so a scaled frame keeps its place.
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) frame.m[r][c] *= s[c];
    }
}
constexpr std::uint32_t kWaterAttribute = 5;
// The attribute sits in the top three bits of a map code, which gives values from 0 to 7.
constexpr int kAttributeShift = 29;
constexpr std::uint32_t kPlantBit = 1u << 25;
// The y of a unit normal tilted by 45 degrees; steeper ground falls below it.
constexpr float kFlatGround = 0.70710677f;
constexpr float kDryFloor = 0.7f;
constexpr std::uint16_t kMaxWaterFrames = 1000;
constexpr float kTintFadeTime = 1.2f;
constexpr float kTurnLimit = 0.15707964f;  // pi / 20: closer than this, the head holds still
constexpr float kTwoPi = 6.28318531f;
constexpr int kTopJoint = 0;
constexpr int kHeadTopJoint = 1;
constexpr int kLeafJoint = 6;
constexpr int kNeckJoint = 2;  // the head joints: this one and the four below it
constexpr int kHeadJoints = 5;
constexpr int kSplashEntry = 17;
constexpr int kDeathEffect = 38;
constexpr int kSeBudlDead = 51;
constexpr int kDeathSoundContext = 1;

using S = BudlStateId;
using M = BudlMotion;

// Draws from the simulation's stream, so adding, dropping or reordering calls changes the results
// of later draws.
float unitRand() { return float(ambrel::det::rand()) / float(ambrel::det::randMax()); }

// The AI optimisation level: at 3 the costly work of a Budl runs in its update slice only.
bool inSlice(const UpdateContext& context) { return context.mgr == nullptr || context.mgr->isCurrent(context); }
bool fullAI(const UpdateContext& context) { return worldpass::optLevel <= 2 || inSlice(context); }

// The rotation by `angle` about the unit `axis` through `centre`.
Matrix4f rotationAbout(const Vector3f& axis, float angle, const Vector3f& centre) {
    // This is the axis-angle rotation formula, which holds for an axis of length 1; the callers
    // normalise theirs first.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    Matrix4f r;
    r.makeIdentity();
    r.m[0][0] = t * x * x + c, r.m[0][1] = t * x * y - s * z, r.m[0][2] = t * x * z + s * y;
    r.m[1][0] = t * x * y + s * z, r.m[1][1] = t * y * y + c, r.m[1][2] = t * y * z - s * x;
    r.m[2][0] = t * x * z - s * y, r.m[2][1] = t * y * z + s * x, r.m[2][2] = t * z * z + c;
    for (int i = 0; i < 3; ++i) {
        // The translation is the centre minus the rotated centre, so the centre itself stays where
        // it is under the full matrix.
        const float rc = r.m[i][0] * centre.x + r.m[i][1] * centre.y + r.m[i][2] * centre.z;
        r.m[i][3] = (i == 0 ? centre.x : i == 1 ? centre.y : centre.z) - rc;
    }
    return r;
}

// The tilt by a lean vector (x, z): about the horizontal axis across it, by its length, around
// `centre`; false for a lean too small to show.
bool leanTilt(float x, float z, const Vector3f& centre, Matrix4f& out) {
    constexpr float kLeast = 0.0005f;
    const float length = std::sqrt(x * x + z * z);
    if (length < kLeast) return false;
    // A lean of (0.1, 0) gives the axis (0, 0, -1) and an angle of 0.1, which carries the up
    // direction to about (0.0998, 0.995, 0): the top moves towards +x, the way the lean points.
    out = rotationAbout(Vector3f{z / length, 0.0f, -x / length}, length, centre);
    return true;
}

bool onWater(const CollTriangle* t) {
    // The unsigned cast makes the shift bring in zeros whatever the code's sign. A code of
    // 0xA0000000 gives 5 and counts as water.
    return t != nullptr && (static_cast<std::uint32_t>(t->mapCode) >> kAttributeShift) == kWaterAttribute;
}

std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t) {
    // The cast cuts off the fraction: from 0 to 255 at t 0.5 gives 127. Keep t between 0 and 1, or
    // the result may not fit a byte.
    return static_cast<std::uint8_t>(float(from) + (float(to) - float(from)) * t);
}

// Relies on the motions from kRun to kWalk having consecutive numbers; a motion inserted between
// them would count as moving too.
bool isMoving(int motion) { return motion >= M::kRun && motion <= M::kWalk; }

}  // namespace

// Moves an angle a twentieth of the remaining way, by the shorter side, and returns it as a
// positive turn. From 0 towards 4.712 the difference becomes -1.571, the step -0.0785 and the
// result about 6.205. Within pi / 20 of the goal the angle is returned unchanged, so it settles
// near the goal rather than on it.
float ViewBudl::turnToward(float angle, float wanted) {
    // Closer than the limit the remainder below is the difference itself, which holds the angle:
    // a head at rest asks this every tick.
    if (std::fabs(wanted - angle) < kTurnLimit) return angle;
    float diff = ambrel::maths::turnRemainder(wanted - angle);
    if (diff > kTwoPi / 2.0f) diff -= kTwoPi;
    if (diff < -kTwoPi / 2.0f) diff += kTwoPi;
    // Catches angles that are close only across the wrap: 0.05 and 6.25 differ by 6.2 at first,
    // but by about -0.083 once a full turn is taken off.
    if (std::fabs(diff) < kTurnLimit) return angle;
    float a = ambrel::maths::turnRemainder(angle + 0.05f * diff);
    return a < 0.0f ? a + kTwoPi : a;
}

// The random part is cut to a whole number before the fixed part is added, and the sum is then
// scaled for the frame rate mode. With 60 fixed, 30 random and r at 0.5 this gives 75 times the
// factor.
int ViewBudl::drownFrames(int fixedFrames, int randomFrames, float r, int frameRateMode) {
    return (int(float(randomFrames) * r) + fixedFrames) * frameFactor(frameRateMode);
}

// Decides from the manager's flags whether this Budl moves and shows; update, postUpdate and
// refresh all ask it, so the three agree. Bit 0x4 is needed in any mode, 0x1 as well when free and
// 0x2 as well in formation. Without a manager the Budl takes part.
bool ViewBudl::takesPart() const {
    if (budlMgr == nullptr) return true;
    const std::uint32_t f = budlMgr->updateFlags;
    if ((f & 0x4) == 0) return false;
    if (mode == kFree && (f & 0x1) == 0) return false;
    if (mode == kFormation && (f & 0x2) == 0) return false;
    if ((f & BudlMgr::kNearShipOnly) != 0 && cutScenePlaying()) {
        // A cut scene at the ship moves and shows only the Budlets around it.
        constexpr float kNearShip = 100.0f;
        ItemCreature* ship = itemMgr != nullptr ? itemMgr->getUfo() : nullptr;
        // If no ship is found, the Budl sits the scene out.
        return ship != nullptr && position.distance(ship->position) <= kNearShip;
    }
    return true;
}

void ViewBudl::update() {
    if (!takesPart()) {
        // Clearing the velocity keeps a Budl that sits out from carrying its old speed into the
        // tick in which it takes part again.
        velocity = Vector3f{};
        return;
    }
    // A blend of 1 means that no fade is running. At a frameDt of 1/30 it grows by about 0.028 a
    // tick and is done after about 36 ticks; the clamp below keeps mix within the range of a byte.
    if (tintBlend < 1.0f) {
        tintBlend += gsys->frameDt / kTintFadeTime;
        if (tintBlend > 1.0f) tintBlend = 1.0f;
        tint = Colour{mix(tintFrom.r, tintTo.r, tintBlend), mix(tintFrom.g, tintTo.g, tintBlend),
                      mix(tintFrom.b, tintTo.b, tintBlend), mix(tintFrom.a, tintTo.a, tintBlend)};
    }
    // A state id written directly (the day end puts its Budlets back to NORMAL) becomes the state.
    if (stateMachine != nullptr && (currentState == nullptr || currentState->id != stateId)) transit(stateId);
    Creature::update();
    // The search goes through the whole creature manager, so each Budl does it in its own slice. A
    // context without a manager counts as in its slice on each tick.
    const bool lookSlice = lookContext.mgr == nullptr || lookContext.mgr->isCurrent(lookContext);
    if (lookSlice && dayTekiMgr != nullptr && currentState != nullptr && currentState->allowsLook()) {
        chooseLookTarget();
    }
    if (lookCreature.get() != nullptr && isStuck()) kLog.print("********** STICK AND LOOKING !!!!!!!!!!!!!!!\n");
    if (inSlice(demoContext)) checkFirstShipPart();
    if (platform != nullptr && platform->owner != nullptr) {
        // Without a triangle the zero normal makes the dot product in checkBridge 0, which fails
        // its facing test, so no bridge work starts.
        checkBridge(*platform->owner, platformTriangle != nullptr ? platformTriangle->plane.normal : Vector3f{});
    }
    reportWrongHold();
    updateWater();
    // Stored before the state machine runs, so that updateWalkMotion can compare the two
    // directions and tell whether the Budl turned in this tick.
    prevFacing = faceDirection;
    // A burning value of 2 does not set the Budl alight, and neither does any value for a red one
    // or one that is dying, dead, already on fire or drowning. The flag itself stays up in those
    // cases; here only the invincible rule clears it.
    if (burning != 0) {
        if (rule(rules.invincible)) {
            burning = 0;
        } else if (burning != 2 && colour != kRed && !inState(S::kDying) && !inState(S::kDead) && !inState(S::kFired) &&
                   !inState(S::kDrown)) {
            startFree(leader != nullptr ? leader : owner);
            transit(S::kFired);
            burnEffect.emit(position);
        }
    }
    // Comes after the water and fire checks, so a state change they make is in place before this
    // tick's state work.
    if (stateMachine != nullptr) stateMachine->exec(*this);
    leaveFootprint();
    updateWalkMotion();
    // The head turn ends looks that decide later draws of the simulation stream: it advances once a
    // tick here, not with each drawing of the frame (none while a replay suppresses world graphics).
    if (!hiddenByCutScene()) updateHeadTurn();
}

// Looks for the first ship part near a Budl on course 0. Flag 12 makes this happen once: when a
// part is in reach the flag is set and the search ends, and while it is set later calls return at
// the top.
void ViewBudl::checkFirstShipPart() {
    constexpr int kFirstCourse = 0;
    constexpr int kFirstPartFlag = 12;
    const StageInfo* stage = stageList().current;
    if (playerState == nullptr || pelletMgr == nullptr || stage == nullptr || stage->courseId != kFirstCourse ||
        playerState->demoFlags.isFlag(kFirstPartFlag)) {
        return;
    }
    const float reach = DemoParms::current != nullptr ? DemoParms::current->drawDistance.value : 150.0f;
    for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
        auto* pellet = static_cast<Pellet*>(pelletMgr->getObject(i));
        // The distance is measured to the part's edge, not its centre. With a reach of 150, a part
        // of radius 20 standing 165 away counts, since 145 is left.
        if (pellet == nullptr || pellet->config == nullptr || pellet->config->kind.value != PelletConfig::kShipPart ||
            horizontalDistance(*pellet) - pellet->getCentreRadius() > reach) {
            continue;
        }
        Navi* captain = leader != nullptr ? leader : owner;
        if (captain == nullptr && naviMgr != nullptr) captain = naviMgr->findClosestNavi(position);
        // demoNavi is filled in before setFlag is called, so it is already there for anything the
        // flag sets off.
        if (naviMgr != nullptr) naviMgr->demoNavi = captain;
        playerState->demoFlags.setFlag(kFirstPartFlag, pellet);
        return;
    }
}

// Turns a formation Budl that touches an unfinished bridge into a bridge worker. The object's type
// is tested first, because the casts to WorkObject and then to Bridge depend on that test and on
// isBridge.
void ViewBudl::checkBridge(Creature& object, const Vector3f& direction) {
    if (mode != kFormation || heldObject != nullptr || inState(S::kDying) || inState(S::kDead) ||
        inState(S::kPressed) || object.objType != WorkObject::kObjectType) {
        return;
    }
    const ActCrowd* crowd = crowdAction();
    auto& work = static_cast<WorkObject&>(object);
    if (crowd == nullptr || !crowd->settled() || !work.isBridge() || work.isCompleted()) return;
    auto& bridge = static_cast<Bridge&>(work);
    // The direction must point against the bridge's forward vector. For unit vectors a dot product
    // under -0.8 means within about 37 degrees of head-on, so touching the bridge's side or far
    // end does not start the work.
    if (!bridge.isReady() || dot(bridge.getForwardVector(), direction) >= -0.8f) return;
    kLog.print("** BRIDGE AI START\n");
    // The old action is cleaned up before the new action, topAction and mode are set, so its
    // clean-up cannot overwrite them.
    abandonAction();
    if (aiAction != nullptr) aiAction->start(TopAction::kBridge, &bridge);
    topAction = TopAction::kBridge;
    mode = BudlMode::kBridge;
}

// Log output for a Budl holding something other than object type 14; empty hands return at once.
// Nothing is dropped or corrected here.
void ViewBudl::reportWrongHold() {
    constexpr int kBomb = 14;
    Creature* held = heldObject;
    if (held == nullptr || held->objType == kBomb) return;
    // The address is cut to an unsigned int to fit the %x format, so on a 64-bit platform the log
    // shows its low 32 bits.
    const auto address = [](const void* p) { return unsigned(reinterpret_cast<std::uintptr_t>(p)); };
    kLog.print("BUDL(%x) HOLDS ! %x\n", address(this), address(held));
    held->dumpInfo();
    kLog.print("---- aiContext ---\n");
    kLog.print(" creature=%x target=%x\n", address(held), address(workTarget));
    kLog.print(" int=%d int2=%d real=%f real1=%f real2=%f\n", 0, 0, 0.0, 0.0, 0.0);
    kLog.print("  currState=%x\n", 0u);
    kLog.print("============================================\n");
    dumpInfo();
    kLog.print("**** ==========\n");
    if (budlMgr == nullptr) return;
    // Goes through all other Budlets to find any that hold the same object, and logs each such
    // pair.
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
        auto* other = static_cast<Budl*>(budlMgr->getObject(i));
        if (other != nullptr && other != this && other->heldObject == held)
            kLog.error("%x & %x holds !\n", address(this), address(other));
    }
}

// Puffs smoke behind a walking Budl, at optimisation level 0 only. Both a chance of about one tick
// in a hundred and more than 40 units from the last recorded step are needed.
void ViewBudl::leaveFootprint() {
    constexpr float kStepSpacing = 40.0f;
    constexpr int kFirstSmoke = 3;           // the effect table's smoke, by ground kind
    constexpr float kSmokeDrift = 0.01667f;  // of the walk velocity, about one frame's step
    constexpr float kSmokeScale = 1.0f;
    if (hiddenByCutScene() || worldpass::optLevel != 0 || groundTriangle == nullptr) return;
    // Only a smoke is drawn: its chance comes from the draw-only stream, so a footprint (or the
    // optimisation level that skips them) never moves the simulation's draws.
    if (float(ambrel::det::randDraw()) / float(ambrel::det::randMax()) <= 0.99f) return;
    if (position.distance(lastStepPos) <= kStepSpacing) return;
    const auto attribute = static_cast<std::uint32_t>(groundTriangle->mapCode) >> kAttributeShift;
    // Attributes 0 to 3 select effects 3 to 6. Other ground makes no smoke, yet lastStepPos still
    // moves on below, so the distance starts again from there.
    if (attribute < 4 && GameCoreSection::effectTable != nullptr) {
        const Vector3f direction{kSmokeDrift * velocity.x, 1.0f, kSmokeDrift * velocity.z};
        GameCoreSection::effectTable->start(kFirstSmoke + int(attribute), position + Vector3f{0.0f, 1.0f, 0.0f},
                                            direction, kSmokeScale);
    }
    lastStepPos = position;
}

// Decides what the Budl may look at. A kept target is dropped first if it is hidden, dead or has
// its edge more than 200 units away; then the live creatures are compared by the distance to their
// edge, and chance picks between the captain and the enemy found.
void ViewBudl::chooseLookTarget() {
    constexpr float kLookRange = 200.0f;
    Creature* kept = lookCreature.get();
    if (kept != nullptr && (!kept->isVisible() || !kept->isAlive() ||
                            horizontalDistance(*kept) - kept->getBoundingRadius() > kLookRange)) {
        lookCreature.reset();
        kept = nullptr;
    }
    float nearest = kept != nullptr ? horizontalDistance(*kept) - kept->getBoundingRadius() : kNotMeasured;
    Creature* enemy = nullptr;
    const auto consider = [&](Creature& e) {
        if (!e.isAlive()) return;
        const float d = horizontalDistance(e) - e.getBoundingRadius();
        // With no kept target the first live creature is taken and nearer ones replace it. With
        // one, a creature has to be nearer than the kept target, whose distance was the starting
        // value of nearest.
        if (kept == nullptr ? (enemy == nullptr || d < nearest) : d < nearest) {
            nearest = d;
            enemy = &e;
        }
    };
    if (MonoObjectMgr* pool = dayTekiMgr->asPool()) {
        pool->forEachLive(consider);  // the same live entries in order, without the walk's virtual steps
    } else {
        for (int i = dayTekiMgr->getFirst(); !dayTekiMgr->isDone(i); i = dayTekiMgr->getNext(i)) {
            if (Creature* e = dayTekiMgr->getObject(i)) consider(*e);
        }
    }
    // Returning here before the draws below means that a Budl with nothing around uses up no
    // random numbers.
    if (kept == nullptr && enemy == nullptr) return;
    // With the two draws together, about 20 percent of the calls change nothing, 64 percent choose
    // the captain and 16 percent pass on enemy.
    if (unitRand() <= 0.2f) return;
    lookCreature.reset();
    Navi* captain = leader != nullptr ? leader : owner;
    lookCreature.set(unitRand() < 0.8f ? static_cast<Creature*>(captain) : enemy);
}

// Keeps the water counters, the ripple and the last dry position, and starts the drowning. It runs
// each tick in which the Budl takes part, so its frame counts are ticks.
void ViewBudl::updateWater() {
    bool water = onWater(groundTriangle);
    // A Budl clinging to something may have no ground triangle of its own. It then counts as wet
    // if its carrier stands on water and is less than 10 units above or below it.
    if (!water && groundTriangle == nullptr && stickTarget != nullptr && onWater(stickTarget->groundTriangle)) {
        water = std::fabs(stickTarget->position.y - position.y) < 10.0f;
    }
    if (!water || inState(S::kWaterHanged)) {
        if (groundTriangle != nullptr && groundTriangle->plane.normal.y >= kDryFloor) {
            // Once a dry position is known, it is left as it is while dryFrames is under 20; after
            // that it follows the Budl. When the count passes 60, waterReturns is cleared as well.
            // Ground steeper than the dry floor limit neither counts nor is stored.
            if (hasDryPos != 0 && dryFrames < 20) {
                ++dryFrames;
            } else {
                lastDryPos = position;
                hasDryPos = 1;
                if (++dryFrames > 60) waterReturns = 0;
            }
        }
        if (inWater != 0) rippleEffect.kill();
        inWater = 0;
        waterFrames = 0;
        return;
    }
    // A count of 0 marks the first tick in the water. The splash and ripple therefore start once
    // for each entry, since leaving the water resets the count.
    if (waterFrames == 0) {
        rippleEffect.emit(topPos);
        playTableEffect(kSplashEntry);
        playEffect(kWaterParticle, position);
    }
    inWater = 1;
    // The count stops at 1000, so a drowning limit above that would not be reached.
    if (waterFrames < kMaxWaterFrames) ++waterFrames;
    constexpr int kResultBlueSwam = 38;
    if (colour == kBlue && playerState != nullptr) playerState->resultFlags.setOn(kResultBlueSwam);
    // Blue Budlets still get the ripple and the wet flag above, but they leave before the drowning
    // test and so make no draw for it.
    if (colour == kBlue || !isAlive() || rule(rules.invincible)) return;
    switch (stateId) {
        case S::kDying:
        case S::kDead:
        case S::kSwallowed:
        case S::kFlying:
        case S::kDrown:
        case S::kPressed:
            return;
        default:
            break;
    }
    const auto& p = parms().budlProps;
    // A new limit is drawn on each tick. With 60 fixed and 30 random frames at a factor of 1,
    // drowning can begin at tick 60 and has begun by tick 90.
    if (waterFrames >= drownFrames(p.p62.value, p.p63.value, unitRand(), gsys->frameRateMode)) {
        startMotion(M::kSplash, M::kSplash, true, false);
        transit(S::kDrown);
    }
}

void ViewBudl::postUpdate() {
    if (!takesPart() || heldBy.get() != nullptr) return;
    Creature::postUpdate();
}

void ViewBudl::doAI() {
    // These two states are expected to go with kFlagNoAI. Finding them without it is only logged,
    // and the action below still runs.
    if ((flags & kFlagNoAI) == 0 && (inState(S::kAbsorb) || inState(S::kGrowup))) {
        dumpInfo();
        kLog.error(" state is ABSORB or GROWUP!!!!!!!!!!\n");
    }
    // The behaviour runs every frame up to optimisation level 2, at level 3 in its slice only.
    if (aiAction != nullptr && fullAI(aiContext)) aiAction->exec();
    // The touched creature is let go each step.
    touched.reset();
}

// Picks standing, turning, walking or running from the speed over the last tick, and asks for a
// choice to last before switching, so that a speed near a threshold does not make the motion
// flicker. The animators advance at the end even in the states that skip the choice.
void ViewBudl::updateWalkMotion() {
    const int s = stateId;
    // In these states the choice of walk motion is skipped, so the motion already playing is not
    // replaced by a walk.
    const bool frozen = s == S::kFlick || s == S::kSwallowed || s == S::kEmotion || s == S::kAbsorb ||
                        s == S::kGrowup || s == S::kKinokoChange;
    if (!frozen) {
        const auto& p = parms().budlProps;
        if (heldObject != nullptr && s == S::kNormal && mode == kFormation && lowerAnimator.motionNumber != M::kCarry) {
            startMotion(M::kCarry, M::kCarry, true, false);
            // Both animators are put on the same frame, so the two halves of the body carry in
            // step.
            lowerAnimator.counter = upperAnimator.counter = 18.0f;
            overrideUpperMotion();
        }
        const float dt = gsys->frameDt;
        const float dx = position.x - prevX;
        const float dz = position.z - prevZ;
        // The speed over the ground in units per second, from the position stored at the end of
        // the last call. Height is left out, and a dt of 0 gives a speed of 0 instead of a
        // division by zero.
        const float u = dt > 0.0f ? std::sqrt(dx * dx + dz * dz) / dt : 0.0f;
        // The number of ticks a choice must last, scaled so that the time stays about 0.13
        // seconds: 4 ticks at a dt of 1/30, 8 at 1/60 and 16 at 1/120.
        const int g = dt > 0.0f ? 4 * std::max(1, int(1.0f / 30.0f / dt + 0.5f)) : 4;
        const int upper = upperAnimator.motionNumber;
        // Any other upper motion belongs to an action or state and is left to play at 30.
        if (upper != M::kTurn && !(upper >= M::kRun && upper <= M::kWait)) {
            motionRate = 30.0f;
        } else {
            const bool turning = std::fabs(faceDirection - prevFacing) > 0.01f;
            int w = M::kWait;
            float r = 30.0f;
            bool decided = false;
            // Turning on the spot and creeping between p17 and p18 share the turn motion. Below
            // p17 without a turn the Budl stands.
            if ((u < p.p17.value && turning) || (u >= p.p17.value && u < p.p18.value)) {
                w = M::kTurn;
                if (upper == M::kTurn) motionRate = 30.0f, decided = true;
            } else if (u < p.p17.value) {
                w = M::kWait;
                if (upper == M::kWait) {
                    motionRate = 30.0f;
                    decided = true;
                } else if (upper != M::kTurn) {
                    // Filling the count shortens the wait to two ticks: the first makes standing
                    // the pending motion and sets the count back to 0, the second finds it pending
                    // with a full count and switches.
                    pendingFrames = g;
                }
            } else if (u < p.p19.value) {
                w = M::kWalk;
                // The playing rate rises in a straight line with the speed. If p18 and p19 were 20
                // and 60 and the rates 20 and 40, a speed of 40 would play at 30. The run below
                // does the same between p19 and p20.
                r = p.p21.value + (u - p.p18.value) / (p.p19.value - p.p18.value) * (p.p22.value - p.p21.value);
            } else if (u < p.p20.value) {
                w = M::kRun;
                r = p.p23.value + (u - p.p19.value) / (p.p20.value - p.p19.value) * (p.p24.value - p.p23.value);
            } else {
                w = M::kFastRun;
                r = p.p25.value;
            }
            if (!decided && isMoving(w)) {
                if (upper == w) {
                    motionRate = r;
                    decided = true;
                } else if (upper == M::kWait) {
                    // Setting off from standing uses the same short wait of two ticks.
                    pendingFrames = g;
                }
            }
            if (!decided) {
                // The tick that first names a motion sets the count to 0, so with g at 4 the
                // switch comes on the fifth tick in a row with the same choice. A different choice
                // in between starts the count again.
                if (pendingMotion == w) {
                    ++pendingFrames;
                } else {
                    pendingMotion = w;
                    pendingFrames = 0;
                }
                if (pendingFrames >= g) {
                    // Motions to or from standing and turning start afresh. When upperBefore is
                    // not -1, just the upper animator changes and the lower one keeps its motion.
                    if (upper == M::kWait || upper == M::kTurn || w == M::kWait || w == M::kTurn) {
                        if (upperBefore == -1) {
                            startMotion(w, w, false, false);
                        } else {
                            upperAnimator.startMotion(BaniMotionInfo(w));
                        }
                    } else if (upperBefore != -1 || lowerAnimator.motionNumber == M::kWait ||
                               lowerAnimator.motionNumber == M::kTurn) {
                        // Between walking and running the frame is carried over, so the stride
                        // goes on from where it was instead of jumping to its start.
                        const float frame = upperAnimator.counter;
                        upperAnimator.startMotion(BaniMotionInfo(w));
                        upperAnimator.counter = frame;
                    } else {
                        const float lowerFrame = lowerAnimator.counter;
                        const float upperFrame = upperAnimator.counter;
                        lowerAnimator.startMotion(BaniMotionInfo(w));
                        upperAnimator.startMotion(BaniMotionInfo(w));
                        lowerAnimator.counter = lowerFrame;
                        upperAnimator.counter = upperFrame;
                    }
                    motionRate = r;
                }
            }
        }
    }
    // Stored in the frozen states too, so the first speed measured after one covers a single tick
    // and not the whole distance moved meanwhile.
    prevX = position.x;
    prevZ = position.z;
    // When a tick runs in two passes, the animation must move on once, so the second pass skips
    // this part. The joints kept in bodyLocals belong to the old frame and have to go before the
    // animators advance.
    if (ambrel::det::isNotSecondPass()) {
        bodyLocals.forget();
        advanceBodies();
        if (fullAI(aiContext)) updateJointPositions();
    }
}

// Squashes a pressed Budl by its state timer. The result depends on the timer and not on the old
// scale, so the calls from the tick and from drawing do not add up.
void ViewBudl::updatePressedScale() {
    if (!inState(S::kPressed)) return;
    const auto& p = parms().budlProps;
    // At t 0 the scale is k on all axes; at 0.5 it is 1.5 k wide and 0.505 k high; from 1 on it
    // stays at 2 k wide and 0.01 k high.
    const float t = stateTimer / (p.p14.value - p.p15.value);
    const float k = p.p38.value;
    scale = t <= 1.0f ? Vector3f{(1.0f + t) * k, (0.01f + 0.99f * (1.0f - t)) * k, (1.0f + t) * k}
                      : Vector3f{2.0f * k, 0.01f * k, 2.0f * k};
    if (scale.y < 0.0f) kLog.error("sacle minus!\n");
}

void ViewBudl::updateJointPositions() {
    // Plucks, throws and effects start from these joints: they follow the tick's pose, drawn or not
    // (a replay that draws no world, or a frame drawn several times, sees the same).
    if (colourModel == nullptr || colourModel->shape == nullptr) return;
    Shape& shape = *colourModel->shape;
    updatePressedScale();
    // The standing frame scaled, as makeSRT with the scale gives it; the refreshes of the tick
    // start from the same frame.
    Matrix4f world = unitFrame.of(Vector3f{rotation.x, faceDirection, rotation.z}, position);
    scaleColumns(world, scale);
    // The shape is shared by the colour's Budlets: it plays this Budl's frames while evaluated.
    lowerAnimator.updateContext();
    upperAnimator.updateContext();
    // One chain down to the deepest of them.
    const int last = std::min(kLeafJoint, shape.joints.count - 1);
    Matrix4f chain[kLeafJoint + 1];
    if (last >= 0) shape.calcJointChain(world, 0, last, chain, &bodyLocals);
    auto at = [&](int index, Vector3f& out, const Vector3f& offset) {
        out = offset;
        if (index > last) return;
        Matrix4f joint = chain[index];
        // Joints 2 to 6 take the head turn, so the leaf point follows the neck while the points at
        // joints 0 and 1 do not.
        if (index >= kNeckJoint && index < kNeckJoint + kHeadJoints) turnHead(world, chain[kNeckJoint], joint);
        out.transformPoint(joint);
    };
    at(kTopJoint, topPos, Vector3f{});
    at(kHeadTopJoint, headTopPos, Vector3f{0.0f, 4.0f, 0.0f});
    // The leaf point lies along the joint's own x axis, and its offset shrinks from 6 to 4 to 3 as
    // the flower stage rises.
    at(kLeafJoint, leafPos, Vector3f{flowerStage == 0 ? 6.0f : flowerStage == 1 ? 4.0f : 3.0f, 0.0f, 0.0f});
}

// Chooses the speeds of both animators. The lower one plays at its own speed unless it takes the
// caller's; the upper one is given the walk rate.
void ViewBudl::advanceBodies() {
    const float rate = motionRate;
    const float own = lowerAnimator.ownSpeed();
    const bool rated = lowerAnimator.usesCallerSpeed();
    float lowerRate = rated ? rate : own;
    float upperRate = rate;
    // While the lower motion is finishing, the upper body gets the faster of that motion's own
    // speed and the last rate, so the ending does not slow down abruptly.
    if (lowerAnimator.finishing != 0) {
        if (own > lastAnimRate) {
            lowerRate = upperRate = own;
        } else {
            lowerRate = rated ? lastAnimRate : own;
            upperRate = lastAnimRate;
        }
    }
    lowerAnimator.update(lowerRate);
    upperAnimator.update(upperRate);
    lastAnimRate = lowerRate;
    // An upper motion with a speed of its own decides the rate remembered for the next call;
    // otherwise the lower rate stored above stands.
    if (!upperAnimator.usesCallerSpeed() && upperAnimator.current != nullptr) lastAnimRate = upperAnimator.ownSpeed();
}

// Steers the neck angles towards the look point, or back to rest when there is none. It changes
// only numbers; headTurn later makes matrices from them, both for the tick's joint points and for
// the drawing.
void ViewBudl::updateHeadTurn() {
    if (inState(S::kSwallowed) || mode == BudlMode::kAfterOnion) return;
    // Far from the camera (as the last drawing measured) the head holds still; not in deterministic play, where the
    // camera (a drawing matter) must not decide the look, which later draws of the simulation stream follow.
    constexpr float kHeadTurnRange = 1200.0f;
    // A distance of kNotMeasured does not hold the head still, so a Budl whose distance was not
    // taken keeps turning it.
    if (AIPerf::lod && !ambrel::det::isDeterministic() && cameraDistance > kHeadTurnRange &&
        cameraDistance < kNotMeasured) {
        return;
    }
    auto clearLook = [this] {
        hasLookAt = false;
        isLooking = 0;
        neckYaw = neckPitch = 0.0f;
        lookCreature.reset();
    };
    if (hasLookAt) {
        // The head follows a moving target.
        if (lookFollows == kLookCreature) {
            // If the target is gone, the last point stays and the head goes on facing it until the
            // look ends.
            if (const Creature* target = lookCreature.get()) lookAtPoint = target->position;
        } else if (lookFollows == kLookHead) {
            if (Creature* target = lookCreature.get()) lookAtPoint = headPointOf(*target);
        } else if (lookFollows != kLookFixed) {
            if (const Navi* captain = leader != nullptr ? leader : owner) lookAtPoint = captain->lookPoint(lookFollows);
        }
        const float dx = lookAtPoint.x - position.x;
        const float dz = lookAtPoint.z - position.z;
        // The yaw is relative to the body's facing, so a Budl that turns while looking has to turn
        // its neck back. The pitch is measured from the horizontal.
        const float yaw = std::atan2(dx, dz) - faceDirection;
        const float pitch = std::atan2(lookAtPoint.y - position.y, std::sqrt(dx * dx + dz * dz));
        neckYaw = turnToward(neckYaw, yaw);
        neckPitch = turnToward(neckPitch, pitch);
        // The neck turns no further than 120 degrees aside and 60 up or down.
        if (neckYaw > 2.0943952f && neckYaw < 3.14159265f) neckYaw = 2.0943952f;
        if (neckYaw >= 3.14159265f && neckYaw < 4.1887903f) neckYaw = 4.1887903f;
        if (neckPitch > 1.0471976f && neckPitch < 3.14159265f) neckPitch = 1.0471976f;
        if (neckPitch >= 3.14159265f && neckPitch < 5.2359877f) neckPitch = 5.2359877f;
        // A countdown of 0 means the look has no time limit; a countdown of 1 ends it in this
        // tick.
        if (lookCountdown != 0 && --lookCountdown == 0) clearLook();
        return;
    }
    neckYaw = turnToward(neckYaw, 0.0f);
    neckPitch = turnToward(neckPitch, 0.0f);
    // Tests both ends of the range, because a small turn to the other side is stored as an angle
    // just under a full turn.
    const auto nearZero = [](float a) { return a < 0.1f || a > kTwoPi - 0.1f; };
    if (nearZero(neckYaw) && nearZero(neckPitch)) clearLook();
}

// Draws one frame. The view test comes first since draw depends on inView, and the pressed scale
// is set before buildWorldMatrix, which uses it.
void ViewBudl::refresh(Graphics& gfx) {
    if (!takesPart() || hiddenByCutScene()) return;
    // A sphere of four body radii (eight when buried) against the view; in deterministic play every
    // Budl counts as seen.
    const bool deterministic = ambrel::det::isDeterministic();
    const float radius = isBuried() ? 8.0f : 4.0f * baseRadius;
    inView = deterministic || gfx.currentCamera == nullptr || gfx.currentCamera->isVisible(position, radius);
    // The flag is written in the first pass only, so a second pass works with the same value.
    if (ambrel::det::isNotSecondPass()) {
        if (inView) {
            flags &= ~kOffScreen;
        } else {
            flags |= kOffScreen;
        }
    }
    if (inView) {
        // This is the distance updateHeadTurn reads in a later tick. It is refreshed only while in
        // view, so a Budl out of view keeps its last value.
        cameraDistance =
            AIPerf::lod && gfx.currentCamera != nullptr ? position.distance(gfx.currentCamera->position) : kNotMeasured;
    }
    updatePressedScale();
    buildWorldMatrix();
    // Called out of view too: draw still poses the shape and sets its colour, and stops by itself
    // before anything is drawn.
    draw(gfx);
    if (AIPerf::vardoDebug && inView) drawDebugTexts(gfx);
}

void ViewBudl::drawDebugTexts(Graphics& gfx) {
    Font* font = gsys != nullptr ? gsys->consoleFont : nullptr;
    const ActCrowd* crowd = mode == kFormation ? crowdAction() : nullptr;
    if (font != nullptr && crowd != nullptr) {
        // Its move mode's letter and its slot, above it by the slot: red while settling in, white
        // settled, pale cyan on the way.
        static const char* const kMoveLetters[] = {"A", "B", "C", "D", "E", "F"};
        const int move = crowd->moveMode;
        const int slot = formationSlot();
        char text[16];
        // A move mode outside 0 to 5 leaves the letter out and shows the slot number alone.
        std::snprintf(text, sizeof text, "%s%d", move >= 0 && move < 6 ? kMoveLetters[move] : "", slot);
        const Colour colour = crowd->settleState == 2   ? Colour{255, 10, 50, 255}
                              : crowd->settleState == 1 ? Colour{255, 255, 255, 255}
                                                        : Colour{200, 255, 255, 255};
        // Each slot lifts the text by 2 units, so neighbours' texts overlap less: slot 3 is
        // written 56 units above the Budl.
        const Vector3f at{position.x, position.y + 50.0f + 2.0f * float(slot), position.z};
        gfx.useIdentityMatrix();
        gfx.setColour(colour);
        gfx.printAt(font, &at, -font->textWidth(text) / 2, 0, "%s", text);
    }
    if (aiAction != nullptr) {
        if (Action* child = aiAction->currentChild()) child->draw(gfx);
    }
}

// Sets worldMatrix in one of three ways: from the mouth part when swallowed, from a kept frame
// when clinging, or from the facing and position. Only the last way refreshes storedFrame and adds
// the lean.
void ViewBudl::buildWorldMatrix() {
    // Swallowed: held in the mouth part, lying across it.
    if (inState(S::kSwallowed) && swallowPart != nullptr) {
        Matrix4f mouth;
        swallowPart->getMatrix(mouth);
        // Takes the mouth part's scale out of the axes, so the Budl is not stretched with it. A
        // column of length 0 is left alone to avoid dividing by zero.
        for (int c = 0; c < 3; ++c) {
            const float length = std::sqrt(mouth.m[0][c] * mouth.m[0][c] + mouth.m[1][c] * mouth.m[1][c] +
                                           mouth.m[2][c] * mouth.m[2][c]);
            if (length > 0.0f) {
                for (int r = 0; r < 3; ++r) mouth.m[r][c] /= length;
            }
        }
        // A quarter turn about its own z axis: the x axis becomes the old y, the y the old -x.
        for (int r = 0; r < 3; ++r) {
            const float x = mouth.m[r][0];
            mouth.m[r][0] = mouth.m[r][1];
            mouth.m[r][1] = -x;
        }
        worldMatrix = mouth;
        return;
    }
    // True when stuck with no part, unless kStuckToObject is set, or to a platform or tube part.
    // Stuck to any other kind of part, the Budl gets the ordinary standing frame below.
    const bool stuckFrame =
        stickTarget != nullptr &&
        ((stickPart == nullptr && (flags & kStuckToObject) == 0) ||
         (stickPart != nullptr && (stickPart->type == CollPart::kPlatform || stickPart->type == CollPart::kTubeToNext ||
                                   stickPart->type == CollPart::kTubeToChild)));
    if (stuckFrame) {
        // Clinging: the frame kept while it stuck (along a tube, or as it was when it stuck), scaled,
        // where it is now.
        const Matrix4f& kept =
            stickPart != nullptr && stickPart->type != CollPart::kPlatform ? attachMatrix : storedFrame;
        worldMatrix = kept;
        scaleColumns(worldMatrix, scale);
        // The place is written after the scaling and replaces the one stored in the kept frame, so
        // the Budl moves along with what it clings to.
        worldMatrix.m[0][3] = position.x, worldMatrix.m[1][3] = position.y, worldMatrix.m[2][3] = position.z;
        return;
    }
    // Kept without the scale, because the clinging branch above applies the current scale itself;
    // a scaled copy would be scaled twice there.
    storedFrame = unitFrame.of(Vector3f{rotation.x, faceDirection, rotation.z}, position);
    // The unscaled frame times the scale is the scaled frame to the bit (each entry is its rotation
    // term times the column's scale), without its angles' sines once more.
    worldMatrix = storedFrame;
    scaleColumns(worldMatrix, scale);
    leanBody();
}

// Poses the shape and draws body and head. The shape is shared, so the animators' frames, the
// joint changes and the colour all have to be set again for this Budl before its draw calls.
void ViewBudl::draw(Graphics& gfx) {
    if (colourModel == nullptr || colourModel->shape == nullptr || gfx.currentCamera == nullptr) return;
    Shape& shape = *colourModel->shape;
    lowerAnimator.updateContext();
    upperAnimator.updateContext();
    // The pose is built on the view matrix without loading it: nothing is drawn before the identity
    // below takes its slot.
    gfx.calcModelView(worldMatrix, viewMatrix);
    shape.updateAnim(gfx, viewMatrix, nullptr, this, &bodyLocals);
    // Both calls rework the joint matrices that updateAnim has just built, so they must come after
    // it. The lean turns about the neck's origin and leaves that point in place for the head turn.
    leanHead(gfx.currentCamera->view, shape);
    turnHeadJoints(shape);
    // The body's colour: its tint, flashing white now and then while it takes damage.
    const bool flash = inDamage != 0 && float(ambrel::det::randUi()) / float(ambrel::det::randMax()) > 0.5f;
    const Colour drawn = flash ? Colour{255, 255, 255, 255} : tint;
    if (shape.materials.count > 0) shape.materials[0].colour = drawn;
    const int fade = fadeValue(baseTint, drawn);
    gfx.useIdentityMatrix();
    if (!inView) return;
    const BudlModelHooks& hooks = modelHooks;
    Matrix4f customHead{};
    bool customHasHead = false;
    bool bodyDrawn = false;
    // The body is tried in three steps, each used if the one before drew nothing: a chosen custom
    // model, the HD hook, and the shape itself.
    const void* custom = hooks.selectedBudletModel != nullptr ? hooks.selectedBudletModel(colour) : nullptr;
    if (custom != nullptr && hooks.drawCustomModel != nullptr) {
        // A model chosen for every colour takes the colour's tint; one made for this colour, none.
        const bool forAll = hooks.selectedBudletModelIsAll != nullptr && hooks.selectedBudletModelIsAll(colour);
        const Colour* customTint = forAll && colour >= 0 && colour < 3 ? &kTints[colour] : nullptr;
        bodyDrawn = hooks.drawCustomModel(gfx, shape, custom, customTint, fade, customHead, customHasHead);
    }
    constexpr int kHdBodyKinds = 3, kHdHeadKinds = 6;
    // Colours 0 to 2 become model kinds 3 to 5; flower stages 0 to 2 become kinds 6 to 8 for the
    // head further down.
    if (!bodyDrawn && hooks.drawHdModel != nullptr && colour >= 0 && colour < 3)
        bodyDrawn = hooks.drawHdModel(gfx, shape, kHdBodyKinds + colour, &drawn, fade);
    if (!bodyDrawn) shape.draw(gfx, *gfx.currentCamera);
    ++drawCount;
    if (inWater != 0) rippleEffect.show();
    if (headShape == nullptr || worldpass::optLevel > 2 || shape.animMatrices == nullptr) return;
    if (customHasHead) {
        // A custom model that gives a head position overrides the leaf joint, so the flower sits
        // on that model's head.
        headMatrix = customHead;
    } else if (shape.joints.count > kLeafJoint) {
        headMatrix = shape.getAnimMatrix(kLeafJoint);
    } else {
        return;
    }
    gfx.useMatrix(headMatrix, 0);
    headShape->updateAnim(gfx, headMatrix, this);
    gfx.useIdentityMatrix();
    bool headDrawn = false;
    if (hooks.drawHdModel != nullptr && flowerStage >= 0 && flowerStage < 3) {
        // The second player's Budlets wear a purple head in two-captain play.
        constexpr Colour kSecondPlayerHead{190, 70, 255, 255};
        const bool purple = rule(rules.twoCaptains) && player == 1 && hooks.setVertexTint != nullptr;
        if (purple) hooks.setVertexTint(&kSecondPlayerHead);
        headDrawn = hooks.drawHdModel(gfx, *headShape, kHdHeadKinds + flowerStage, nullptr, 0);
        // The tint stays with the hook until it is changed, so it is cleared at once to keep the
        // purple off later draws.
        if (purple) hooks.setVertexTint(nullptr);
    }
    if (!headDrawn) headShape->draw(gfx, *gfx.currentCamera);
}

// Measures how far a colour has moved from its base towards white, from 0 to 255, by the channel
// that moved most. A channel with base 100 drawn at 131 gives 31 * 255 / 155 = 51.
int ViewBudl::fadeValue(const Colour& base, const Colour& drawn) {
    const std::uint8_t bases[3] = {base.r, base.g, base.b};
    const std::uint8_t values[3] = {drawn.r, drawn.g, drawn.b};
    int fade = 0;
    for (int c = 0; c < 3; ++c) {
        // A base of 255 would divide by zero, and a channel no brighter than its base adds
        // nothing.
        if (bases[c] == 255 || bases[c] >= values[c]) continue;
        fade = std::max(fade, (values[c] - bases[c]) * 255 / (255 - bases[c]));
    }
    return fade;
}

// Builds the neck's rotation from the two angles, or returns false and leaves turn unset when both
// are close to 0. The axes and the neck must be in the same space: the tick passes world matrices,
// the drawing view matrices.
bool ViewBudl::headTurn(const Matrix4f& axes, const Matrix4f& neck, Matrix4f& turn) const {
    constexpr float kStill = 0.0005f;
    if (std::fabs(neckYaw) < kStill && std::fabs(neckPitch) < kStill) return false;
    // The Budl's own up and side axes (columns of `axes`, in the neck's space), about the neck
    // joint's origin.
    const Vector3f centre{neck.m[0][3], neck.m[1][3], neck.m[2][3]};
    auto column = [&axes](int c) {
        // The columns may carry the body's scale, so they are brought back to length 1, as
        // rotationAbout needs.
        Vector3f v{axes.m[0][c], axes.m[1][c], axes.m[2][c]};
        const float length = v.length();
        return length > 0.0f ? v * (1.0f / length) : Vector3f{0.0f, 1.0f, 0.0f};
    };
    turn = rotationAbout(column(1), neckYaw, centre);
    // A positive rotation about the side axis lowers the forward direction, while a positive pitch
    // means a target higher up, hence the minus. The nod is applied before the turn, so it goes
    // about the body's side axis.
    const Matrix4f nod = rotationAbout(column(0), -neckPitch, centre);
    turn.multiplyTo(nod, turn);
    return true;
}

void ViewBudl::turnHead(const Matrix4f& world, const Matrix4f& neck, Matrix4f& joint) const {
    Matrix4f turn;
    if (!headTurn(world, neck, turn)) return;
    turn.multiplyTo(joint, joint);
}

void ViewBudl::leanBody() {
    // Cleared first, so a Budl that is stuck or has no sample does not keep the head lean of an
    // earlier frame.
    headLeans = false;
    if (isStuck() || gsys == nullptr) return;
    const std::int32_t frame = gsys->frameCounter != nullptr ? gsys->frameCounter->frame : 0;
    const ambrel::LeanState* lean = ambrel::trailSample(this, position.x, position.z, gsys->frameDt, frame);
    if (lean == nullptr) return;
    Matrix4f tilt;
    // The tilt goes about the Budl's position, so that point stays put while the rest of the body
    // leans. It changes worldMatrix only and leaves storedFrame upright.
    if (leanTilt(lean->leanX, lean->leanZ, position, tilt)) tilt.multiplyTo(worldMatrix, worldMatrix);
    headLeans = true;
    // The head uses the sway values, not the body's lean, and leanHead applies them once the
    // joints are posed. They are passed on even if the body's tilt was too small to show.
    headLean[0] = lean->swayX;
    headLean[1] = lean->swayZ;
}

void ViewBudl::leanHead(const Matrix4f& view, Shape& shape) {
    if (!headLeans || shape.animMatrices == nullptr || shape.joints.count <= kLeafJoint) return;
    // The world's lean, seen from the camera, about the neck joint's origin.
    const Vector3f x{view.m[0][0], view.m[1][0], view.m[2][0]};
    // Columns 0 and 2 of the view matrix are the world's x and z axes as the camera sees them,
    // which is the space the joint matrices are in.
    const Vector3f z{view.m[0][2], view.m[1][2], view.m[2][2]};
    const Matrix4f& neck = shape.getAnimMatrix(kNeckJoint);
    const Vector3f centre{neck.m[0][3], neck.m[1][3], neck.m[2][3]};
    const float length = std::sqrt(headLean[0] * headLean[0] + headLean[1] * headLean[1]);
    constexpr float kLeast = 0.0005f;
    if (length < kLeast) return;
    // The same axis as in leanTilt, (z, 0, -x) over the length, written in the camera's axes.
    Vector3f axis = x * (headLean[1] / length) - z * (headLean[0] / length);
    const float axisLength = axis.length();
    if (axisLength <= 0.0f) return;
    axis = axis * (1.0f / axisLength);
    const Matrix4f tilt = rotationAbout(axis, length, centre);
    for (int j = kNeckJoint; j < kNeckJoint + kHeadJoints; ++j) {
        Matrix4f& joint = shape.getAnimMatrix(j);
        tilt.multiplyTo(joint, joint);
    }
    // The envelope matrices are computed from the joints, so they have to be made again after the
    // head joints change, or skinned parts would keep the old pose.
    shape.calcEnvelopeMatrices();
}

void ViewBudl::turnHeadJoints(Shape& shape) {
    if (shape.animMatrices == nullptr || shape.joints.count < kNeckJoint + kHeadJoints) return;
    // In view space.
    Matrix4f turn;
    if (!headTurn(viewMatrix, shape.getAnimMatrix(kNeckJoint), turn)) return;
    for (int j = kNeckJoint; j < kNeckJoint + kHeadJoints; ++j) {
        Matrix4f& joint = shape.getAnimMatrix(j);
        turn.multiplyTo(joint, joint);
    }
    shape.calcEnvelopeMatrices();
}

// Gives the Budl the model set of a colour, with -1 standing for pluckValue. Context 0 of the set
// serves the lower body and context 1 the upper. The mushroom model has its own tint and no head
// shape.
void ViewBudl::setColourModel(int index) {
    if (index == -1) index = pluckValue;
    BudlMgr::loadShapes();
    if (index < 0 || index > 3) kLog.error("illegal index %d\n", index);
    colourModel = &BudlMgr::modelSets[index];
    lowerAnimator.init(&colourModel->contexts[0], BudlMgr::animMgr, BudlMgr::motionTable());
    upperAnimator.init(&colourModel->contexts[1], BudlMgr::animMgr, BudlMgr::motionTable());
    mushroomForm = index == kMushroomModel ? 1 : 0;
    if (mushroomForm != 0) {
        baseTint = kMushroomTint;
        fadeTintTo(kMushroomTint);
        headShape = nullptr;
    } else {
        setFlower(flowerStage);
    }
    // Undoes any squash left over from being pressed.
    scale = Vector3f{1.0f, 1.0f, 1.0f};
}

void ViewBudl::resetColourModel() {
    colourModel = &BudlMgr::modelSets[0];
    lowerAnimator.init(&colourModel->contexts[0], BudlMgr::animMgr, BudlMgr::motionTable());
    upperAnimator.init(&colourModel->contexts[1], BudlMgr::animMgr, BudlMgr::motionTable());
    lastAnimRate = 30.0f;
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    mushroomForm = 0;
    setFlower(0);
}

// Sets the flower stage and the head shape that goes with it, except for a mushroom Budl, which
// keeps what it has. The allFlowers rule overrides the stage asked for with 2, and a stage outside
// 0 to 2 leaves no head shape to draw.
void ViewBudl::setFlower(int stage) {
    if (isKinoko()) return;
    flowerStage = rule(rules.allFlowers) ? 2 : stage;
    headShape = flowerStage >= 0 && flowerStage < 3 ? BudlMgr::headShapes[flowerStage] : nullptr;
}

// Ends the looks, effects and slices, may leave a sprout, and then takes the Budl out of the
// counts. The sprout test needs the state and mode it died in, so it comes before abandonAction
// and the change to kDead.
void ViewBudl::doKill() {
    lookCreature.reset();
    burnEffect.kill();
    rippleEffect.kill();
    freeLightEffect.kill();
    exitUpdateSlices();
    // A planted Budl goes without a sprout, death effect, sound or entry in the dead count; the
    // steps after this block still apply to it.
    if (planted == 0) {
        // A flower Budl that dies on open soft ground may leave a sprout for the next day.
        MapMgr* map = budlMgr != nullptr ? budlMgr->mapManager : nullptr;
        CollTriangle* ground = map != nullptr ? map->getGroundTriangle(position.x, position.z) : nullptr;
        const bool soil = ground != nullptr && ground->plane.normal.y >= kFlatGround &&
                          (static_cast<std::uint32_t>(ground->mapCode) & kPlantBit) != 0 && !onWater(ground);
        // The random draw stands last, so a number is used up only when all the other conditions
        // hold. p56 is the chance of leaving nothing: at 0.9 about one in ten such deaths leaves a
        // sprout.
        if (!inState(S::kSwallowed) && !rule(rules.dayEnding) && flowerStage == 2 && mode != BudlMode::kIntoOnion &&
            soil && isBuryPointFree(position) && unitRand() >= parms().budlProps.p56.value) {
            StageInfo* stage = stageList().current;
            BBudlInf* record = stage != nullptr ? stage->buriedBudls.allocInf() : nullptr;
            if (record != nullptr) {
                kKillLog.print("a flower Budlet was left as a sprout\n");
                // The height comes from the ground triangle, so a Budl that dies in the air still
                // leaves its sprout on the ground.
                record->pos = Vector3f{position.x, MapMgr::heightOn(*ground, position.x, position.z), position.z};
                record->colour = static_cast<std::uint8_t>(colour);
                record->stage = 2;
            } else {
                kKillLog.print("no room to leave a flower Budlet's sprout\n");
            }
        }
        playEffect(kDeathEffect, topPos);
        playSoundAt(kSeBudlDead, kDeathSoundContext);
        if (colour >= 0 && colour < GameStat::kColours) ++GameStat::dead.values[colour];
    }
    // The action's clean-up has moved the Budl back to the working count, which it leaves now.
    abandonAction();
    GameStat::remove(GameStat::work, colour);
    transit(S::kDead);
    touched.reset();
    if (budlMgr != nullptr) ++budlMgr->killed;
    Budl::doKill();
}
