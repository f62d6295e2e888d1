// The bosses that keep to their place: the Snake in its hole, the slime crawling about its home
// with its nucleus and core, and the Pom.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "game/audio/se_system.h"
#include "game/enemies/boss_kinds.h"
#include "game/enemies/boss_mgr.h"
#include "game/enemies/boss_search.h"
#include "game/port/achievements.h"
#include "game/port/env_switch.h"
#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/effect_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/mesh.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/world_hooks.h"

using namespace ambrel::boss;

namespace {

const ambrel::ModuleLog kSnakeLog{"SnakeAi"};

constexpr int kSnakeResultFlag = 48;
// Used as a blend speed it ends the blend within one update: at a tick of 1/60 second it adds 213
// to a value that stops at 1. Used as a turn rate it lets the Snake face its target in a single
// call.
constexpr float kInstantBlend = 12800.0f;
constexpr float kSnakeSize = 30.0f;
constexpr float kSnakeMapRadius = 15.0f;
constexpr float kSnakeDropUpward = 300.0f;
// These equal the start frames in strikeLift, so a repeated strike begins where the head's lift is
// still 0.
constexpr float kRestartFrames[Snake::kAreas] = {32.0f, 32.0f, 32.0f, 28.0f, 28.0f};
// Each attack area's parameters: front min and max, side min and max (the box), and its fifth value.
constexpr const char* kAreaIds[Snake::kAreas][5] = {{"p20", "p21", "p22", "p23", "p24"},
                                                    {"p30", "p31", "p32", "p33", "p34"},
                                                    {"p40", "p41", "p42", "p43", "p44"},
                                                    {"p50", "p51", "p52", "p53", "p54"},
                                                    {"p60", "p61", "p62", "p63", "p64"}};
// Indexed by the value of the motion's sound key, 0 to 8; keyEvent checks that range before it
// reads.
constexpr int kSnakeSounds[9] = {40, 52, 53, 54, 55, 56, 57, 88, 59};
constexpr int kSnakeTurnSound = 56;
// The collapse: the head's fall, then each segment's.
constexpr int kHeadFallDust = 132, kHeadFallBurst = 131, kHeadFallRing = 130, kHeadFallSound = 131;
constexpr int kSegmentFallDust = 133, kSegmentFallBurst = 135, kSegmentFallSound = 150;
constexpr int kHeadFallRumble = 14, kSegmentFallRumble = 15;
constexpr int kSegmentDust = 134;
constexpr float kCollapseDropUpward = 100.0f;
constexpr int kSnakeDigDust = 126, kSnakeDigBurst = 127, kSnakeHole = 224, kSnakeRiseRumble = 11,
              kSnakeRiseVibration = 4;
constexpr int kSnakeShakeRumble = 6, kSnakeShakeVibration = 4;
constexpr int kSnakeHeadDust = 121, kSnakeHeadBurst = 120, kSnakeSpray = 85;
constexpr int kSnakeRiseRing = 128, kSnakeTurnDust = 129;
constexpr float kRiseRippleRate = 3.0f;
// Added to half the distance from the hole to the head, so that the bounding sphere also covers
// what sticks out past the head joint.
constexpr float kBoundBeyondHead = 55.0f;
constexpr int kNeckTubes = 6;

constexpr float kSproutRaise = 50.0f;
constexpr float kSproutSpeed = 200.0f;
constexpr float kSproutLift = 800.0f;

constexpr int kSlimeResultFlag = 50;
// The slime's parts on its four spheres.
const FourCharId kSphereParts[Slime::kSpheres] = {FourCharId{"stk1"}, FourCharId{"stk2"}, FourCharId{"stk3"},
                                                  FourCharId{"stk4"}};
constexpr int kBlobmireAchievement = 34;  // its defeat
constexpr int kSlimeWalk = 141, kSlimeHitSmall = 142, kSlimeHitMid = 143, kSlimeHitLarge = 144, kSlimeDead = 145,
              kSlimeExt1 = 146, kSlimeExt2 = 147, kSlimeExt3 = 148, kSlimeDisappear = 149;
constexpr float kBubble = 200.0f;
constexpr float kSphereRadius = 20.0f;
constexpr float kSphereSink = 0.5f;
// Taken off the life of the nucleus and the core when the slime dies. It is far above an ordinary
// life, so both fall below 0: a part with 1000 left ends at -127000.
constexpr float kDeathLife = 128000.0f;
constexpr float kSlimeDropUpward = 300.0f;

constexpr int kPomResultFlag = 45;
constexpr float kPomFastHit = 75.0f;
constexpr int kPomStickSound = 161;
constexpr int kPomBounceSound = 84;
constexpr int kPomConvertSound = 159;
constexpr int kPomSounds[6] = {84, 157, 158, 159, 160, 161};
constexpr float kPomDropUpward = 150.0f;
constexpr int kPomStickPuff = 121, kPomConvertRumble = 10, kPomOpenStar = 49;

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_POM=1 each conversion round
// prints what it turned and what the removals of its Budlets counted (deaths, sprouts left in the
// ground), so that a run can be checked for Budlets that died or doubled instead of converting.
bool reportsPomRounds() {
    // The static keeps the first answer, so the environment is read once and a later change of the
    // variables has no effect.
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_POM");
    return on;
}
// Gives 0 when no stage is current, so the difference between two readings still prints.
int buriedRecords() {
    StageInfo* stage = stageList().current;
    return stage != nullptr ? stage->buriedBudls.getActiveCount() : 0;
}
// The effects and rumbles of a slime's snap by its class (small, middle, large), and of a death.
constexpr int kSnapEffects[3][3] = {{63, 62, 61}, {60, 59, 58}, {57, 56, 55}};
constexpr int kSnapRumbles[3] = {15, 10, 14};
constexpr int kSlimeFade = 75, kSlimeFadeGlow = 74;
constexpr int kCoreReaction = 89;
constexpr int kBudlFlying = 14;

Vector3f mid(const Vector3f& a, const Vector3f& b) {
    return Vector3f{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}
// Two points at the same place in x and z give a zero vector instead of a division by 0, and a
// sphere driven by it simply stands still.
Vector3f flatUnit(const Vector3f& from, const Vector3f& to) {
    Vector3f d{to.x - from.x, 0.0f, to.z - from.z};
    const float l = std::sqrt(d.x * d.x + d.z * d.z);
    return l > 0.0f ? Vector3f{d.x / l, 0.0f, d.z / l} : Vector3f{};
}
void playSe(Boss& boss, int row) {
    if (boss.seContext != nullptr) boss.seContext->playSe(row);
}
// The parabola through at0, at1 and at2 for x = 0, 1 and 2. It can pass its end values in between:
// with 0, 0.7 and 0.7 it gives 0.7875 at x = 1.5, which makes a growing part swell a little before
// it settles.
float quadratic(float x, float at0, float at1, float at2) {
    return at0 * (x - 1.0f) * (x - 2.0f) / 2.0f - at1 * x * (x - 2.0f) + at2 * x * (x - 1.0f) / 2.0f;
}

}  // namespace

// --- Snake

Snake::Snake(BossKindProp* props) : BossKind(props) {}

// Puts the Snake into its hole, out of reach, with its neck state cleared from the life before.
// The birth position is kept apart from homePosition, because rising moves the home and diving
// puts it back.
void Snake::initKind(BirthInfo& /*placement*/) {
    birthFacing = rotation.y;
    gaugeScale = 0.0f;
    mapRadius = kSnakeMapRadius;
    size = kSnakeSize;
    riseNearTarget = 1;
    birthPosition = position;
    attacking = firstRise = 1;
    mouthSlots = mouthCount = attackArea = 0;
    state = nextState = kUnderground;
    animSpeed = 0.0f;
    startMotion(6);
    // Underground it can neither be hit nor seen.
    alive = atari = needsShadow = 0;
    // Stays at -1 when the model has no slot part or the slot has no children. bite asks for a
    // count above 0, so such a Snake catches nothing in its mouth.
    mouthSlotCount = -1;
    if (CollPart* slot = collInfo != nullptr ? collInfo->getSphere(FourCharId{"slot"}) : nullptr) {
        if (slot->child != CollPart::kNone) {
            mouthSlotCount = 0;
            while (slot->childAt(mouthSlotCount) != nullptr) ++mouthSlotCount;
        }
    }
    collapseStarted = 0;
    // The collapse starts at the head, the highest index, and works down to segment 0.
    collapseSegment = kSegments - 1;
    for (float& f : sinkFactor) f = 1.0f;
    // A length of 0 means "not measured yet": the next poseJoints sees it in the first entry and
    // measures the bones from the animated pose.
    for (float& l : neckLength) l = 0.0f;
    sourcePending = posed = 0;
    blend = 0.0f;
    // Until the neck is first posed it stands in the hole.
    for (Vector3f& p : neckJoint) p = position;
    setUpParts();
}

// The parts are placed after the behaviour and the motion, so they follow this tick's position and
// turn.
void Snake::update() {
    behaveMoveAnimate();
    placeParts();
}

// Hands the bounding part to an updater, since its size depends on where the head is, and turns
// the chain below 'tube' into capsules along the neck. It runs at each birth; repeating it only
// writes the same values again.
void Snake::setUpParts() {
    if (collInfo == nullptr) return;
    CollPart* bounds = collInfo->getSphere(FourCharId{"bnds"});
    if (bounds == nullptr) kSnakeLog.error("setUpdater::no CollPart !\n");
    bound.snake = this;
    bounds->updater = &bound;
    CollPart* link = collInfo->getSphere(FourCharId{"tube"});
    if (link == nullptr) kSnakeLog.error("no CollPart for making tubes\n");
    // Each part becomes a tube reaching to its child, so the part after the last tube is needed as
    // an end but keeps its own type.
    for (int made = 0; made < kNeckTubes; ++made) {
        CollPart* next = collInfo->getPart(link->child);
        if (next == nullptr) kSnakeLog.error("failed to make %d tube \n", made);
        link->type = CollPart::kTubeToChild;
        link = next;
    }
}

// The sphere is centred halfway between the hole and the head. With the head 100 away its radius
// is 50 + 55 = 105, which holds both ends.
void Snake::BoundSphere::update(Vector3f& at, float& size) {
    const Vector3f& head = snake->neckJoint[kSegments - 1];
    centre = mid(snake->position, head);
    radius = distance3(centre, head) + kBoundBeyondHead;
    at = centre;
    size = radius;
}

// Works in two passes: first the parts go onto the joints of the bare motion, then the neck's are
// moved onto the pose that was last drawn. Without the second pass hits would miss a neck that is
// bent or blended.
void Snake::placeParts() {
    if (collInfo == nullptr || !collInfo->hasParts() || shapeObject == nullptr || shapeObject->shape == nullptr) return;
    Matrix4f world;
    world.makeSRT(scale, rotation, position);
    animator.updateContext();
    collInfo->placeOnJoints(*shapeObject->shape, world);
    if (posed == 0) return;
    // The neck's parts ride on the neck as it was last shown, not on its bare motion.
    for (int i = 0; i < collInfo->partCount; ++i) {
        CollPart& part = collInfo->parts[i];
        // The bounding sphere has an updater and would be overwritten here, so it is skipped
        // together with platforms, inactive parts and parts without a node.
        if (part.active == 0 || part.type == CollPart::kPlatform || part.updater != nullptr || part.node == nullptr)
            continue;
        const int joint = part.node->index;
        // Parts on joints past the neck keep the place that the bare motion gave them.
        if (joint < 0 || joint >= kSegments) continue;
        const Matrix4f& m = neckPose[joint];
        part.centre = part.node->centre;
        part.centre.transformPoint(m);
        // The length of the matrix's first axis is its scale, so the radius shrinks with the
        // segment as the collapse flattens it: an axis of length 0.5 halves the radius.
        part.radius =
            part.node->radius * std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]);
        part.jointMatrix = m;
    }
}

// When a blend is cut short, the new one has to start from the pose on screen, so poseJoints is
// told to copy it. Otherwise blendSource already holds the last unblended pose.
void Snake::startBodyBlend(float speed) {
    if (blend != 0.0f) sourcePending = 1;
    blend = kBlendStart;
    blendSpeed = speed;
}

// blend runs from its start value up to 1 and then falls back to 0, which means "no blend". The
// collapse is stepped here as well, after the position has been held to the hole.
void Snake::animateBody() {
    if (blend > 0.0f) {
        // Blend equals its start value only on the first step after startBodyBlend, so the turning
        // sound plays once per turn. nextState is tested because state still holds the old state
        // then.
        if (blend == kBlendStart && (nextState == kTurnCaptain || nextState == kTurnBudl))
            playSe(*this, kSnakeTurnSound);
        blend += frameTime() * blendSpeed;
        if (blend > 1.0f) blend = 0.0f;
    }
    position.x = homePosition.x;
    position.z = homePosition.z;
    collapse();
}

// Turns the number of clinging Budlets into a number of chewing loops along a parabola through 0,
// middle and most. With lo 2, hi 10, middle 3 and most 4, six Budlets give x = 1 and so 3 loops.
int Snake::chewLoops(int n, int lo, int hi, int middle, int most) {
    if (n <= lo) return 0;
    if (n >= hi) return most;
    // Reached only when n lies strictly between lo and hi, so the divisor is above 0 even if the
    // two parameters are equal in the data.
    const float x = 2.0f * static_cast<float>(n - lo) / static_cast<float>(hi - lo);
    const int loops = static_cast<int>(quadratic(x, 0.0f, static_cast<float>(middle), static_cast<float>(most)) + 0.5f);
    // The parabola may leave the range between its points, so the result is held to it.
    return std::clamp(loops, 0, most);
}

// Tests a box laid out along forward and side, which behave renews each tick after turning. The
// bounds are strict: with a front range of 20 to 60, a creature 40 ahead is inside and one exactly
// 60 ahead is not.
bool Snake::insideArea(Creature& c, int area) {
    const BossKindProp& p = prop();
    const char* const* ids = kAreaIds[area];
    const float fmin = p.f(ids[0]), fmax = p.f(ids[1]), smin = p.f(ids[2]), smax = p.f(ids[3]);
    const Vector3f d{c.position.x - position.x, 0.0f, c.position.z - position.z};
    const float f = d.x * forward.x + d.z * forward.z;
    const float s = d.x * side.x + d.z * side.z;
    if (!(fmin < f && f < fmax && smin < s && s < smax)) return false;
    Vector3f centre{position.x + forward.x * (fmin + fmax) / 2 + side.x * (smin + smax) / 2, position.y,
                    position.z + forward.z * (fmin + fmax) / 2 + side.z * (smin + smax) / 2};
    // Height is measured against the ground at the middle of the box and not against the hole, so
    // on a slope the area follows the terrain. The fifth value is the greatest difference allowed.
    if (mapMgr != nullptr) centre.y = mapMgr->getMinY(centre.x, centre.z);
    return std::fabs(centre.y - c.position.y) < p.f(ids[4]);
}

namespace {

// The first creature of `each` standing in one of the snake's attack areas becomes its target.
template <typename Each>
bool takeFirstInAreas(Snake& snake, Each each) {
    bool found = false;
    each([&](Creature& c) {
        // The visitor cannot stop the walk over the creatures, so once one is found the flag turns
        // the remaining calls into empty loops. A creature standing in two areas gets the one with
        // the lower index.
        for (int a = 0; a < Snake::kAreas && !found; ++a) {
            if (!snake.insideArea(c, a)) continue;
            snake.targetCreature = &c;
            snake.attackArea = a;
            found = true;
        }
    });
    return found;
}

}  // namespace

// A true answer also sets targetCreature and attackArea, which startAttack then relies on.
bool Snake::findBudlInAreas() {
    return takeFirstInAreas(*this, [](auto visit) { eachBudl(visit); });
}

// Captains are looked at only if no Budlet stands in an area, because the right side of the test
// is skipped after a success.
bool Snake::findTargetInAreas() {
    return findBudlInAreas() || takeFirstInAreas(*this, [](auto visit) { eachCaptain(visit); });
}

// Looks from the head but limits the result by the distance from home, so a long neck does not
// widen the territory. Budlets already stuck to the Snake are passed over; shaking off deals with
// those.
bool Snake::findTarget(bool captains) {
    const float territory = bossParms().territory.value;
    return takeNearest(*this, neckJoint[kSegments - 1], captains, -1.0f, false, [&](Creature& c) {
        return (captains || c.stickTarget != this) && withinView(*this, c.position, viewHalfAngle) &&
               distance3(c.position, homePosition) < territory;
    });
}

bool Snake::findCaptainTarget() { return findTarget(true); }
bool Snake::findBudlTarget() { return findTarget(false); }

// Having no target does not count as losing one, so the answer is true once per loss and the
// pointer is cleared with it. Reach is measured from the head, the territory from home.
bool Snake::isTargetLost() {
    if (targetCreature == nullptr) return false;
    Creature& t = *targetCreature;
    if (available(t) && t.stickTarget != this && withinView(*this, t.position, viewHalfAngle) &&
        distance3(t.position, neckJoint[kSegments - 1]) <= bossParms().reach.value &&
        distance3(t.position, homePosition) <= bossParms().territory.value) {
        return false;
    }
    targetCreature = nullptr;
    return true;
}

// Also called while already turning, when a new target is found: the motion starts over and the
// blend goes on from the pose shown.
void Snake::startTurn(int next) {
    enterState(next, 2);
    startBodyBlend(prop().f("t10"));
}

void Snake::startChew() {
    nextState = kChew;
    animFinished = 0;
    loopCount = 0;
    startMotion(5);
    startBodyBlend(3.0f);
}

// A frame of 0 means a fresh attack that blends in from the current pose. Another value is a
// repeat from keyEvent, which jumps straight to the start of the strike without a blend. A wrong
// area is logged and changes no state.
void Snake::startAttack(float frame) {
    if (attackArea < 0 || attackArea >= kAreas) {
        kSnakeLog.print("%s: Tamsel Bug. Report it to Mr. Tamsel !! ( No such attack area ) \n", "startAttack");
        return;
    }
    nextState = kAttack;
    animSpeed = 30.0f;
    animFinished = 0;
    stateTimer = 0.0f;
    attacking = 1;
    startMotion(10 + attackArea);
    if (frame != 0.0f) {
        animator.counter = frame;
    } else {
        startBodyBlend(3.0f);
    }
    announce(*this, kSnakeResultFlag);
}

// Only starts the motion; the Budlets fly off at its first cue in keyEvent, and the end of the
// motion takes the Snake underground.
void Snake::startShakeOff() {
    nextState = kShakeOff;
    animFinished = 0;
    needsShadow = 0;
    startMotion(9);
    startBodyBlend(2.0f);
    startEffects({kSnakeDigDust, kSnakeDigBurst}, position);
    rumbleAndShake(kSnakeShakeRumble, kSnakeShakeVibration, position);
}

void Snake::startIdle() {
    nextState = kIdle;
    animFinished = 0;
    targetCreature = nullptr;
    stateTimer = 0.0f;
    startMotion(2);
    startBodyBlend(1.0f);
}

void Snake::startDeath() {
    nextState = kDying;
    animFinished = 0;
    stateTimer = 0.0f;
    startMotion(0);
    startBodyBlend(2.0f);
    if (playerState != nullptr) playerState->resultFlags.setState(kSnakeResultFlag, ResultFlags::kSeen);
}

// Chooses where to come out, moves the home there, faces the creature and makes the Snake hittable
// in the same call. Its position must be final before the effects start, as several of them are
// placed at it or follow it.
void Snake::rise(Creature& near) {
    const BossKindProp& p = prop();
    targetCreature = &near;
    nextState = kRising;
    animFinished = 0;
    animSpeed = 30.0f;
    // The first rise of a life uses motion 6. Later ones use it with the chance s10 and motion 7
    // otherwise.
    if (firstRise != 0) {
        firstRise = 0;
        startMotion(6);
    } else {
        startMotion(p.f("s10") > random01() * 0.999999f ? 6 : 7);
    }
    startBodyBlend(kInstantBlend);
    Vector3f at;
    if (riseNearTarget != 0) {
        // A random point on the circle of radius p01 around the creature. The height is filled in
        // from the ground further down.
        const float a = random01() * 6.2831793f;
        at = Vector3f{near.position.x + std::cos(a) * p.f("p01"), 0.0f, near.position.z + std::sin(a) * p.f("p01")};
    } else {
        // The point of the birth line nearest the creature.
        const Vector3f dir{std::sin(birthFacing), 0.0f, std::cos(birthFacing)};
        // Projects the creature onto the line through the birth position and clamps it to the
        // line's half length. With the birth at the origin, a facing of 0 and u00 = 200, a
        // creature at x 30, z 500 brings the Snake out at x 0, z 200.
        const float along =
            std::clamp((near.position.x - birthPosition.x) * dir.x + (near.position.z - birthPosition.z) * dir.z,
                       -p.f("u00"), p.f("u00"));
        at = Vector3f{birthPosition.x + dir.x * along, 0.0f, birthPosition.z + dir.z * along};
    }
    at.y = mapMgr != nullptr ? mapMgr->getMinY(at.x, at.z) : birthPosition.y;
    // Both must move together: behave puts the Snake back at homePosition each tick, and the
    // territory is measured from there until it dives.
    homePosition = position = at;
    targetPosition = near.position;
    turnToTarget(kInstantBlend);
    enableStick();
    alive = atari = needsShadow = 1;
    gaugeScale = 1.0f;
    announce(*this, kSnakeResultFlag);
    startEffects({kSnakeDigDust, kSnakeDigBurst}, position);
    // The callbacks read their snake pointer when they are invoked, so it has to be set before an
    // effect gets one of them.
    onGround.snake = rotate.snake = this;
    if (EffectMgr* effects = EffectMgr::instance()) {
        if (zen::particleGenerator* g = effects->createDrawOnly(kSnakeRiseRing, position, &onGround))
            g->followed = &position;
        if (zen::particleGenerator* g = effects->createDrawOnly(kSnakeTurnDust, position, &rotate))
            g->followed = &position;
    }
    if (onWater(position)) {
        startEffects({kSnakeSpray}, position);
        startRipples(position, &onGround, 1.0f, &position, kRiseRippleRate);
    }
    rumbleAndShake(kSnakeRiseRumble, kSnakeRiseVibration, position);
}

// The order matters: the target's position is read before turning, forward and side are taken from
// the new facing, and the damage is applied before the states test the life.
void Snake::behave() {
    const BossKindProp& p = prop();
    const float dt = frameTime();
    position = homePosition;  // it never walks: held in its hole, height and all
    targetVelocity = velocity = Vector3f{};
    if (targetCreature != nullptr) targetPosition = targetCreature->position;
    if (state == kTurnCaptain || state == kTurnBudl) {
        turnToTarget(blend > 0.0f ? p.f("t00") : p.f("t01"));  // slower while the neck blends
    } else if (state == kAttack && attacking != 0) {
        // The further the attack area's index, the slower the Snake follows its target, and areas
        // 3 and 4 hold their direction. With t00 = 3 the rates are 3, 1, 0.6, 0 and 0.
        const float rates[kAreas] = {p.f("t00"), p.f("t00") / 3.0f, p.f("t00") / 5.0f, 0.0f, 0.0f};
        if (rates[attackArea] > 0.0f) turnToTarget(rates[attackArea]);
    }
    const float f = rotation.y;
    // Taken from the facing after this tick's turn. At a facing of 0, forward is +z and side is
    // -x; the side bounds of the attack areas are measured along that axis.
    forward = Vector3f{std::sin(f), 0.0f, std::cos(f)};
    side = Vector3f{-std::cos(f), 0.0f, std::sin(f)};
    applyPendingDamage();
    const bool clinging = freeStickerCount() > 0;
    switch (state) {
        case kUnderground: {
            stateTimer += dt;
            // The Snake stays down for at least q02 seconds, counted from its birth or its last
            // dive, before it looks for something to rise at.
            if (stateTimer <= p.f("q02")) break;
            // Two forms of the wake test. Near-target mode is a ball of radius p00 around the
            // birth position; the other is a box along the birth line, u00 to either end, u01 to
            // either side and u02 up or down. The quick distance comes first and turns away far
            // creatures.
            const auto fits = [&](Creature& c) {
                if (riseNearTarget != 0) {
                    return quick(c.position, birthPosition) < p.f("p00") &&
                           distance3(c.position, birthPosition) < p.f("p00");
                }
                const float b = birthFacing;
                const float dx = c.position.x - birthPosition.x, dz = c.position.z - birthPosition.z;
                return quick(c.position, birthPosition) < p.f("u00") + p.f("u01") &&
                       std::fabs(c.position.y - birthPosition.y) < p.f("u02") &&
                       std::fabs(std::sin(b) * dx + std::cos(b) * dz) < p.f("u00") &&
                       std::fabs(std::sin(b + kPi / 2) * dx + std::cos(b + kPi / 2) * dz) < p.f("u01");
            };
            // Budlets are asked before captains, so a captain wakes the Snake only when no Budlet
            // fits.
            Creature* near = firstBudl(fits);
            if (near == nullptr) near = firstCaptain(fits);
            if (near != nullptr) rise(*near);
            break;
        }
        case kRising:
            if (life <= 0.0f) {
                startDeath();
            } else if (animFinished != 0) {
                startIdle();
            }
            break;
        case kIdle:
            // With Budlets clinging to it the idle clock runs five times as fast: a q00 of 10
            // seconds is over after 2.
            stateTimer += clinging ? 5.0f * dt : dt;
            // The tests go from most to least urgent and one of them acts per tick. Death outranks
            // a shake-off, and a full mouth is emptied before a new target is sought.
            if (life <= 0.0f) {
                startDeath();
            } else if (isShakeOffDue()) {
                startShakeOff();
            } else if (mouthCount > 0) {
                enterState(kSwallow, 4);
                startBodyBlend(3.0f);
                announce(*this, kSnakeResultFlag);
            } else if (stateTimer > p.f("q00")) {
                startShakeOff();
            } else if (findBudlTarget()) {
                startTurn(kTurnBudl);
            } else if (findCaptainTarget()) {
                startTurn(kTurnCaptain);
            }
            break;
        case kTurnCaptain:
        case kTurnBudl:
            if (life <= 0.0f) {
                startDeath();
            } else if (isShakeOffDue()) {
                startShakeOff();
            } else if (findTargetInAreas()) {
                // A Snake that carries riders chews first and strikes afterwards; kChew looks for
                // a target again when its motion ends.
                if (!clinging) {
                    startAttack(0.0f);
                } else {
                    startChew();
                }
            } else if (findBudlTarget()) {
                startTurn(kTurnBudl);
            } else if (findCaptainTarget()) {
                startTurn(kTurnCaptain);
            } else if (isTargetLost()) {
                startIdle();
            }
            break;
        case kChew: {
            const int wanted = chewLoops(freeStickerCount(), p.i("i10"), p.i("i11"), p.i("i12"), p.i("i13"));
            // i13 serves both as the greatest number of loops and as a mark for "done". When the
            // wanted number is reached, the count is raised to i13, so in the ticks that follow
            // the other branch keeps asking the motion to finish.
            if (loopCount < p.i("i13")) {
                if (loopCount >= wanted) {
                    loopCount = p.i("i13");
                    finishMotion();
                }
            } else {
                finishMotion();
            }
            if (life <= 0.0f) {
                startDeath();
            } else if (isShakeOffDue()) {
                startShakeOff();
            } else if (animFinished != 0) {
                if (findTargetInAreas()) {
                    startAttack(0.0f);
                } else {
                    startIdle();
                }
            }
            break;
        }
        case kAttack:
        case kSwallow:
            if (life <= 0.0f) {
                startDeath();
            } else if (isShakeOffDue()) {
                startShakeOff();
            } else if (animFinished != 0) {
                startIdle();
            }
            break;
        case kShakeOff:
            if (life <= 0.0f) {
                startDeath();
            } else if (animFinished != 0) {
                // The dive undoes what rise did: the Snake can no longer be hit, its gauge is
                // hidden and its home goes back to the birth position. Budlets still in the mouth
                // die with it.
                nextState = kUnderground;
                animFinished = 0;
                animSpeed = 0.0f;
                startMotion(6);
                startEffects({kSnakeHole}, position);
                startBodyBlend(kInstantBlend);
                mouthSlots = mouthCount = 0;
                killMouthStickers();
                stateTimer = 0.0f;
                alive = atari = 0;
                gaugeScale = 0.0f;
                homePosition = position = birthPosition;
            }
            break;
        case kDying:
            if (animFinished != 0) {
                alive = atari = needsShadow = 0;
                // The collapse runs from the head down to segment 0, so a factor of 0 there means
                // that the whole neck is flat. The treasure waits for that, although the death
                // motion ended earlier.
                if (sinkFactor[0] == 0.0f) {
                    startEffects({60, 59, 58}, position);
                    dropTreasure(position, kSnakeDropUpward, true);
                    ++GameStat::killedEnemies;
                    finishKill();
                }
            }
            break;
        default:
            break;
    }
}

void Snake::updateAnimation() {
    advanceAnimation();
    animateBody();
}

// Shrinks one segment at a time after the death motion has ended. Its last step, on segment 0, is
// what lets behave finish the kill.
void Snake::collapse() {
    if (state != kDying || animFinished == 0) return;
    const BossKindProp& p = prop();
    const float dt = frameTime();
    const int i = collapseSegment;
    const float speed = i == kSegments - 1 ? p.f("s00") : p.f("s02");
    // The head has its own delay; below it the wait grows shorter toward the hole. With s03 = 0.5
    // and s04 = 0.05, segment 6 waits 0.5 seconds and segment 3 waits 0.35.
    const float delay = i == kSegments - 1 ? p.f("s01") : p.f("s03") - static_cast<float>(6 - i) * p.f("s04");
    stateTimer += dt;
    const float step = speed * dt;
    // Moves the factor toward 0 from either side and stops exactly there, because the code tests
    // it for equality with 0.
    if (sinkFactor[i] > 0.0f) {
        sinkFactor[i] = std::max(0.0f, sinkFactor[i] - step);
    } else if (sinkFactor[i] < 0.0f) {
        sinkFactor[i] = std::min(0.0f, sinkFactor[i] + step);
    }
    // The flag lets the effects of a segment start once, on the first tick in which it shrinks.
    if (collapseStarted == 0) {
        collapseStarted = 1;
        collapseEffects(i);
    }
    // The next segment begins when this one is flat and its delay has passed, whichever comes
    // later. Segment 0 has none after it.
    if (i > 0 && sinkFactor[i] == 0.0f && stateTimer > delay) {
        collapseStarted = 0;
        collapseSegment = i - 1;
        stateTimer = 0.0f;
    }
}

// The head's fall also prepares the dust for the rest: one paused generator per slot. As the
// collapse reaches a segment, its generator is moved there and released. A negative i30 or i31
// means that no pellet falls.
void Snake::collapseEffects(int segment) {
    EffectMgr* effects = EffectMgr::instance();
    if (segment == kSegments - 1) {
        // The head falls: beside it, a little to its left.
        const Vector3f& head = neckJoint[kSegments - 1];
        const float a = faceDirection - 0.5f;
        const Vector3f at{head.x + std::sin(a) * 30.0f, head.y, head.z + std::cos(a) * 30.0f};
        if (effects != nullptr) {
            for (int id : {kHeadFallDust, kHeadFallBurst, kHeadFallRing}) effects->createDrawOnly(id, at);
        }
        rumbleAndShake(kHeadFallRumble, -1, at);
        if (prop().i("i30") >= 0) dropPelletOfColour(at, prop().i("i30"));
        for (zen::particleGenerator*& dust : collapseDust) {
            // A generator left over from before is ended first, or it would run on with nobody
            // holding it.
            finishOwnedEffect(dust, this);
            dust = startOwnedDrawOnlyEffect(kSegmentDust, at, this);
            if (dust != nullptr) dust->state |= zen::GeneratorParams::kPaused;
        }
        playSe(*this, kHeadFallSound);
        return;
    }
    Vector3f at = mid(neckJoint[segment], neckJoint[segment + 1]);
    // A bent neck can run through a slope, so the point is raised to the ground when it lies
    // below.
    if (mapMgr != nullptr) at.y = std::max(at.y, mapMgr->getMinY(at.x, at.z));
    zen::particleGenerator*& dust = collapseDust[segment];
    // The effect may have ended since the head fell, so the pointer is brought up to date before
    // it is used.
    forgetFreedEffect(dust, this);
    if (dust != nullptr) {
        dust->position = at;
        dust->state &= ~zen::GeneratorParams::kPaused;
        dust = nullptr;  // it is on its own now
    }
    if (effects != nullptr) {
        for (int id : {kSegmentFallDust, kSegmentFallBurst}) effects->createDrawOnly(id, at);
    }
    rumbleAndShake(kSegmentFallRumble, -1, at);
    if (prop().i("i31") >= 0) dropPelletOfColour(at, prop().i("i31"));
    playSe(*this, kSegmentFallSound);
}

// Gives how much of the lift to the ground height applies at a frame: it rises from 0 to 1 at the
// peak and falls back to 0. For area 0, frame 34 gives (34 - 32) / 4 = 0.5, and frame 42.5 on the
// way down gives 0.5 as well.
float Snake::strikeLift(int area, float frame) {
    // Start, peak and end frames of each area's strike.
    static constexpr float kWindow[kAreas][3] = {{32.0f, 36.0f, 49.0f},
                                                 {32.0f, 35.0f, 49.0f},
                                                 {32.0f, 37.0f, 49.0f},
                                                 {28.0f, 33.0f, 49.0f},
                                                 {28.0f, 33.0f, 49.0f}};
    if (area < 0 || area >= kAreas) return 0.0f;
    const float start = kWindow[area][0], peak = kWindow[area][1], end = kWindow[area][2];
    if (!(start < frame && frame < end)) return 0.0f;
    return frame < peak ? (frame - start) / (peak - start) : (end - frame) / (end - peak);
}

namespace {

// A vector too short to have a direction gives zero instead of a division by almost 0.
Vector3f unitOf(const Vector3f& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.000001f ? Vector3f{v.x / l, v.y / l, v.z / l} : Vector3f{};
}
// Column 3 holds a matrix's position and columns 0 to 2 its axes; the neck code reads and writes
// joints in those terms.
Vector3f column(const Matrix4f& m, int c) { return Vector3f{m.m[0][c], m.m[1][c], m.m[2][c]}; }
void setColumn(Matrix4f& m, int c, const Vector3f& v) {
    m.m[0][c] = v.x;
    m.m[1][c] = v.y;
    m.m[2][c] = v.z;
}
// New axes for a joint looking along x, with its z kept as near as may be to `z`.
void setAxes(Matrix4f& m, const Vector3f& x, const Vector3f& z) {
    const Vector3f ux = unitOf(x);
    // y is made from the wanted z and the new x, then z is made again from both, so the three
    // stand at right angles even if the given z did not.
    const Vector3f uy = unitOf(cross(z, ux));
    setColumn(m, 0, ux);
    setColumn(m, 1, uy);
    setColumn(m, 2, unitOf(cross(ux, uy)));
}

}  // namespace

// Gives the bones back their lengths after joints were moved. The first and last joint stay fixed;
// each sweep puts an inner joint midway between the two places that its neighbours' bone lengths
// ask for. With joints at 0, 3 and 4 on a line and lengths of 2, the middle one goes to 2 in one
// sweep.
void Snake::relaxNeck(Vector3f (&joint)[kSegments], const float (&length)[kSegments - 1]) {
    constexpr int kSweeps = 10;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        Vector3f before[kSegments];
        // Each sweep reads this copy, so a joint does not see neighbours already moved in the same
        // sweep and the neck is not dragged toward one end.
        for (int k = 0; k < kSegments; ++k) before[k] = joint[k];
        for (int k = 1; k < kSegments - 1; ++k) {
            const Vector3f down = unitOf((before[k] - before[k - 1]));
            const Vector3f up = unitOf((before[k] - before[k + 1]));
            const Vector3f a{before[k - 1].x + down.x * length[k - 1], before[k - 1].y + down.y * length[k - 1],
                             before[k - 1].z + down.z * length[k - 1]};
            const Vector3f b{before[k + 1].x + up.x * length[k], before[k + 1].y + up.y * length[k],
                             before[k + 1].z + up.z * length[k]};
            joint[k] = Vector3f{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f};
        }
    }
}

// Ground height under the middle of an attack box, the same point that insideArea uses for its
// height test.
float Snake::areaCentreHeight(int area) {
    const BossKindProp& p = prop();
    const char* const* ids = kAreaIds[area];
    const float f = (p.f(ids[0]) + p.f(ids[1])) / 2.0f, s = (p.f(ids[2]) + p.f(ids[3])) / 2.0f;
    const float x = position.x + forward.x * f + side.x * s, z = position.z + forward.z * f + side.z * s;
    return mapMgr != nullptr ? mapMgr->getMinY(x, z) : position.y;
}

// Rebuilds the neck on top of the animated pose in stages: raise the head, bend the neck, blend
// from the earlier pose, collapse, then carry the head's joints along. The results in neckJoint
// and neckPose are what targeting and the collision parts use until the next call.
void Snake::poseJoints(Shape& shape, const Matrix4f& view, const Matrix4f& inverseView) {
    if (shape.joints.count < kSegments) return;
    Matrix4f old[kSegments];
    Matrix4f pose[kSegments];
    Vector3f p[kSegments];
    for (int k = 0; k < kSegments; ++k) {
        // The shape's matrices are in view space, so they are taken back to world space for the
        // work and returned to view space at the end. The bottom row is then set to that of a
        // plain transform.
        inverseView.multiplyTo(shape.animMatrices[k], old[k]);
        old[k].m[3][0] = old[k].m[3][1] = old[k].m[3][2] = 0.0f;
        old[k].m[3][3] = 1.0f;
        pose[k] = old[k];
        p[k] = column(old[k], 3);
    }
    // The bones are measured once per life, on the first pose, before a strike or a turn has bent
    // the neck.
    if (neckLength[0] == 0.0f) {
        for (int k = 0; k < kSegments - 1; ++k) neckLength[k] = distance3(p[k + 1], p[k]);
    }
    const float t = animFrame();
    // Raises or lowers the head toward the ground of the attacked area. Where that ground is 20
    // above the hole, a lift of 0.5 adds 10.
    if (state == kAttack) p[kSegments - 1].y += strikeLift(attackArea, t) * (areaCentreHeight(attackArea) - position.y);
    if (state == kDying && t > 60.0f) {
        // From frame 60 on, the dying head comes to the ground height of area 1 over ten frames;
        // at frame 65 half of the difference is added.
        p[kSegments - 1].y += std::min(1.0f, (t - 60.0f) / 10.0f) * (areaCentreHeight(1) - position.y);
    }
    if (state == kAttack || state == kDying) {
        // Only the head was moved, so the rest of the neck has to follow it. Each joint is then
        // turned to point at the next one; the last has no next joint and keeps its axes.
        relaxNeck(p, neckLength);
        for (int k = 0; k < kSegments - 1; ++k) {
            setAxes(pose[k], (p[k + 1] - p[k]), column(pose[k], 2));
            setColumn(pose[k], 3, p[k]);
        }
        setColumn(pose[kSegments - 1], 3, p[kSegments - 1]);
    } else if (state == kTurnCaptain || state == kTurnBudl) {
        // The neck pushed sideways toward the target, its lengths restored, and each joint's
        // axes built on the one below it.
        const Vector3f look = (targetPosition - p[kSegments - 1]);
        const Vector3f away = unitOf((position - targetPosition));
        const Vector3f middle{(p[0].x + p[4].x + p[7].x) / 3.0f, (p[0].y + p[4].y + p[7].y) / 3.0f,
                              (p[0].z + p[4].z + p[7].z) / 3.0f};
        Vector3f push[kSegments] = {};
        for (int k = 1; k < kSegments - 1; ++k) {
            const Vector3f d = unitOf((p[k] - middle));
            // The direction has no height and a length of 1, so an inner joint moves 10 units
            // sideways and stays at its level. The first and last joint are not pushed.
            const Vector3f h = unitOf(Vector3f{d.x + away.x - look.x, 0.0f, d.z + away.z - look.z});
            push[k] = Vector3f{h.x * 10.0f, 0.0f, h.z * 10.0f};
        }
        for (int k = 1; k < kSegments - 1; ++k) p[k] = Vector3f{p[k].x + push[k].x, p[k].y, p[k].z + push[k].z};
        relaxNeck(p, neckLength);
        Vector3f z{std::cos(faceDirection), 0.0f, -std::sin(faceDirection)};
        for (int k = 0; k < kSegments; ++k) {
            setAxes(pose[k], k < kSegments - 1 ? (p[k + 1] - p[k]) : look, z);
            setColumn(pose[k], 3, p[k]);
            // Passing each joint's z on to the next keeps the neck from twisting between
            // neighbours.
            z = column(pose[k], 2);
        }
    }
    if (blend != 0.0f) {
        if (sourcePending != 0) {
            // A blend was interrupted, so it goes on from the pose that was last shown. This must
            // come before lastPose is written below.
            for (int k = 0; k < kSegments; ++k) blendSource[k] = lastPose[k];
            sourcePending = 0;
        }
        if (blend > 0.0f) {
            Vector3f at[kSegments];
            for (int k = 0; k < kSegments; ++k) {
                const Vector3f from = column(blendSource[k], 3), to = column(pose[k], 3);
                // The joint positions are mixed on a straight line, so the bones change length
                // during a blend. The stretch below makes up for it: ends 25 apart on a bone of 20
                // give 1.25.
                at[k] = Vector3f{from.x + (to.x - from.x) * blend, from.y + (to.y - from.y) * blend,
                                 from.z + (to.z - from.z) * blend};
            }
            // Each segment stretches along its bone to the length its blended ends give it.
            for (int k = 0; k < kSegments; ++k) {
                const bool bone = k < kSegments - 1 && neckLength[k] > 0.0f;
                const Vector3f stretch{bone ? distance3(at[k + 1], at[k]) / neckLength[k] : 1.0f, 1.0f, 1.0f};
                blendJoint(blendSource[k], pose[k], blend, lastPose[k], &stretch);
                pose[k] = lastPose[k];
            }
        }
    } else {
        // Without a blend the current pose is kept, so that the next one has somewhere to start.
        for (int k = 0; k < kSegments; ++k) blendSource[k] = pose[k];
    }
    // Stored before the collapse below, so the falling effects are placed along the neck as it
    // stood and not along the shrunken one.
    for (int k = 0; k < kSegments; ++k) neckJoint[k] = column(pose[k], 3);
    if (state == kDying) {
        // The collapse shrinks each segment and pulls the rest of the neck after it.
        Vector3f at = column(pose[0], 3);
        // Each joint starts where the shortened bones before it end. A factor of 0.5 on a bone of
        // 20 puts the next joint 10 away, and a factor of 0 puts it on the same spot.
        for (int k = 0; k < kSegments; ++k) {
            const Vector3f next = k + 1 < kSegments ? (column(pose[k + 1], 3) - column(pose[k], 3)) : Vector3f{};
            setColumn(pose[k], 3, at);
            for (int c = 0; c < 3; ++c) {
                Vector3f axis = column(pose[k], c);
                setColumn(pose[k], c, Vector3f{axis.x * sinkFactor[k], axis.y * sinkFactor[k], axis.z * sinkFactor[k]});
            }
            at = Vector3f{at.x + next.x * sinkFactor[k], at.y + next.y * sinkFactor[k], at.z + next.z * sinkFactor[k]};
        }
    }
    // The head's own joints keep their place on the joint they hang from.
    static constexpr int kHeadJoints[][2] = {{8, 7}, {11, 7}, {9, 8}, {10, 8}, {12, 11}, {13, 11}, {14, 11}};
    Matrix4f moved[15];
    Matrix4f before[15];
    for (int k = 0; k < kSegments; ++k) {
        moved[k] = pose[k];
        before[k] = old[k];
    }
    // A parent comes before its children in the table, because both of its matrices must be ready
    // when a child is worked out. Joints that the model does not have are skipped.
    for (const auto& link : kHeadJoints) {
        const int j = link[0], parent = link[1];
        if (j >= shape.joints.count) continue;
        inverseView.multiplyTo(shape.animMatrices[j], before[j]);
        Matrix4f inverse, local;
        // The child's place relative to its parent is taken from the animated pose and put onto
        // the moved parent, so the head keeps its own motion while the neck carries it.
        before[parent].inverse(inverse);
        inverse.multiplyTo(before[j], local);
        moved[parent].multiplyTo(local, moved[j]);
        view.multiplyTo(moved[j], shape.animMatrices[j]);
    }
    for (int k = 0; k < kSegments; ++k) {
        view.multiplyTo(pose[k], shape.animMatrices[k]);
        neckPose[k] = pose[k];
    }
    // From now on placeParts may use neckPose; before the first pose it would hold nothing of this
    // life.
    posed = 1;
}

// Called at the strike's cue. It takes the creature nearest the middle of the attacked box; a
// captain is hurt, a Budlet goes into the mouth.
void Snake::bite() {
    Creature* best = nullptr;
    float nearest = kSearchFar;
    const BossKindProp& p = prop();
    const char* const* box = kAreaIds[attackArea];
    const float cf = (p.f(box[0]) + p.f(box[1])) / 2, cs = (p.f(box[2]) + p.f(box[3])) / 2;
    const auto consider = [&](Creature& c) {
        if (!insideArea(c, attackArea)) return;
        const float dx = c.position.x - position.x, dz = c.position.z - position.z;
        // Distances are compared along the box's own axes, which lets the creature be measured
        // directly against the box's middle.
        const float f = dx * forward.x + dz * forward.z, s = dx * side.x + dz * side.z;
        const float d = quickDistance(f, s, cf, cs);
        // With equal distances the first one stays, and captains are considered first.
        if (d < nearest) {
            nearest = d;
            best = &c;
        }
    };
    eachCaptain(consider);
    eachBudl(consider);
    targetCreature = best;
    if (best != nullptr && best->objType == kCaptainType) {
        InteractAttack attack(this, p.f("p10"), nullptr, 0);
        best->acceptInteraction(attack);
    } else if (best != nullptr && best->objType == kBudlType) {
        CollPart* slotPart = collInfo != nullptr ? collInfo->getSphere(FourCharId{"slot"}) : nullptr;
        if (mouthSlotCount > 0) {
            // Starts at a random slot and goes round to the next free one: with 3 slots, slot 1
            // taken and a draw of 1, slot 2 is used. mouthSlots has one bit per slot.
            int slot = static_cast<int>(random01() * 0.999999f * static_cast<float>(mouthSlotCount));
            for (int tries = 0; tries < mouthSlotCount && (mouthSlots & (1 << slot)) != 0; ++tries) {
                slot = (slot + 1) % mouthSlotCount;
            }
            mouthSlots |= 1 << slot;
            ++mouthCount;
            if (slotPart != nullptr) {
                InteractSwallow swallow(this, 0, slotPart->childAt(slot));
                best->acceptInteraction(swallow);
            }
        }
    } else if (best != nullptr) {
        kSnakeLog.print("%s: Tamsel Bug. Report it to Mr. Tamsel !! ( No such object type ) \n", "bite");
    }
    // With room in the mouth and another Budlet in an area the attack stays on, and the loop key
    // then repeats the strike. findBudlInAreas has already set the new target and area. In the
    // other cases the motion is allowed to end.
    if (best != nullptr && best->objType != kCaptainType && mouthCount < mouthSlotCount && findBudlInAreas()) return;
    finishMotion();
    attacking = 0;
}

// The effects are told to fade out here, while stopEffects ends those watched by the callbacks at
// once.
void Snake::finishKill() {
    alive = atari = 0;
    finishCollapseDust();
    finishEffectsOf(&onGround, false);
    finishEffectsOf(&rotate, false);
    BossKind::finishKill();
}

void Snake::stopEffects() {
    finishCollapseDust();
    finishEffectsOf(&onGround, true);
    finishEffectsOf(&rotate, true);
}

bool Snake::OnGround::invoke(zen::particleGenerator* g) {
    // The rise is decided underground: the effects it starts end only once the Snake stays under.
    const bool under = snake->state == kUnderground && snake->nextState == kUnderground;
    if (snake->life <= 0.0f || under) g->state |= zen::GeneratorParams::kFinishing;
    return true;
}

// The turning dust is held back between strikes instead of being ended, and shares the end
// condition of the ring.
bool Snake::Rotate::invoke(zen::particleGenerator* g) {
    if (snake->attacking != 0) {
        g->state &= ~zen::GeneratorParams::kPaused;
    } else {
        g->state |= zen::GeneratorParams::kPaused;
    }
    return OnGround::invoke(g);
}

void Snake::finishCollapseDust() {
    for (zen::particleGenerator*& dust : collapseDust) finishOwnedEffect(dust, this);
}

Vector3f Snake::groundUnderHead() const {
    Vector3f at = neckJoint[kSegments - 1];
    if (mapMgr != nullptr) at.y = mapMgr->getMinY(at.x, at.z);
    return at;
}

// The motions drive the moments of action. The first cue means something different in each state,
// so a motion must be started together with its state or its cue does the wrong thing.
void Snake::keyEvent(int kind, int value) {
    switch (kind) {
        case BaniKeyEvent::kFinished:
            animFinished = 1;
            break;
        case BaniKeyEvent::kFirstCue:
            if (state == kDying) {
                startEffects({kSnakeHeadDust}, groundUnderHead());
            } else if (state == kAttack) {
                bite();
            } else if (state == kSwallow) {
                mouthSlots = mouthCount = 0;
                killMouthStickers();
            } else if (state == kShakeOff) {
                flickStickers();
                // Sticking is turned off once the riders have been thrown, and rise turns it on
                // again.
                disableStick();
            } else if (state == kRising) {
                startEffects({kSnakeDigDust, kSnakeDigBurst}, position);
            }
            break;
        case BaniKeyEvent::kFirstCue + 1:
            if (state == kDying) startEffects({kSnakeHeadBurst}, groundUnderHead());
            break;
        case BaniKeyEvent::kLoopEnd:
            ++loopCount;
            if (state == kAttack && attacking != 0) {
                // The result is not needed: if nothing stands in an area, attackArea keeps its
                // value and the strike is repeated there.
                findTargetInAreas();
                startAttack(kRestartFrames[attackArea]);
            }
            break;
        case BaniKeyEvent::kEventKey0:
            if (value >= 0 && value < 9) playSe(*this, kSnakeSounds[value]);
            break;
        default:
            break;
    }
}

// --- slime

namespace {

// The Budlet within 30 of the part's first collision sphere are flicked off by it.
void flickBudletAround(Nucleus& part) {
    // Without a collision part the distance is 30 around the part's position; with one, the
    // sphere's radius is added, so a sphere of radius 20 flicks within 50.
    CollPart* sphere = part.collInfo != nullptr ? part.collInfo->getPart(0) : nullptr;
    const Vector3f at = sphere != nullptr ? sphere->centre : part.position;
    const float r = 30.0f + (sphere != nullptr ? sphere->radius : 0.0f);
    const BossProp::Parms& parms = part.bossParms();
    eachBudl([&](Creature& c) {
        // The flat distance turns away most Budlets before the full one is worked out; both must
        // be within range.
        if (Boss::quick(c.position, at) < r && distance3(c.position, at) < r) {
            InteractFlick flick(&part, parms.flickStrength.value, parms.flickDamage.value, InteractFlick::kOwnFacing);
            c.acceptInteraction(flick);
        }
    });
}

}  // namespace

SlimeCreature::SlimeCreature(CreatureProp* props, Slime& slime) : Creature(props), owner(&slime) {
    searchBuffer.init(Boss::kSearchEntries);
}

// A sphere has no life of its own: collisions see it exactly as long as they see its slime.
bool SlimeCreature::isAtari() { return owner->isAtari(); }
bool SlimeCreature::isAlive() { return owner->isAlive(); }

void SlimeCreature::start(const Vector3f& at) {
    mapRadius = kSphereRadius;
    position = target = at;
    velocity = targetVelocity = Vector3f{};
    objType = owner->objType;
    resetState();
    // It stays where its springs and the map put it: no fall, and not on the ground until it lands.
    flags = (flags & ~kSettledFlag) | kFlying;
}

// kill may lead back into doKill, and the flag ends that loop. It is cleared afterwards because
// the sphere is used again in the next life.
void SlimeCreature::doKill() {
    if (killing != 0) return;
    killing = 1;
    kill(false);
    killing = 0;
}

void SlimeCreature::update() {
    // The sphere is marked as flying, so without this step it would not come down. The amount is
    // per update and does not depend on the tick's length.
    position.y -= kSphereSink;  // a fixed amount per update, so that it settles onto the floor
    updateVelocity();
    moveAndCollide(Boss::frameTime());
}

Slime::Slime(BossKindProp* props) : BossWalker(props) {
    // The spheres are made with the slime and stay with it; a birth only sends them back to the
    // start.
    for (SlimeCreature*& sphere : spheres) sphere = ambrel::heapNew<SlimeCreature>(props, *this);
}

// All four spheres start on one point with a charge of 0, so there is no body to draw until
// kAppearing lets the charge grow. The model is read before the parts are bound.
void Slime::initKind(BirthInfo& /*placement*/) {
    const BossKindProp& p = prop();
    targetable = 0;
    leadMoving = 1;
    coreHitRequest = 0;
    leadIndex = 0;
    trailIndex = kSpheres - 1;
    mapRadius = kSphereRadius;
    leadSpeed = charge = 0.0f;
    verticalFactor = p.f("b02");
    nucleusPoint = corePoint = position;
    for (int k = 0; k < kSpheres; ++k) {
        spheres[k]->start(position);
        smoothVelocity[k] = Vector3f{};
        smoothPosition[k] = position;
    }
    state = nextState = kHidden;
    hitDone = 0;
    stretchSoundArmed = 1;
    stickerCount = 0;
    hitClass = -1;
    bubblePart = 0;
    hitDamage = loadRatio = 0.0f;
    stretchMax = p.f("s10");
    stretchMin = p.f("s11");
    size = p.f("p00") * 0.5f;
    needsShadow = 1;
    startMotion(0);
    flags |= kOnGround;
    readBodyModel();
    bindParts();
}

// Parts with an updater get their centre and radius from the slime instead of a joint: one sphere
// around everything, one per body sphere, and tubes that copy their sphere.
void Slime::bindParts() {
    boundUpdater.slime = this;
    boundUpdater.radius = 0.0f;
    if (collInfo == nullptr || !collInfo->hasParts()) return;
    if (CollPart* bound = collInfo->getSphere(FourCharId{"cent"})) bound->updater = &boundUpdater;
    static const FourCharId kTubeParts[kSpheres] = {FourCharId{"tub1"}, FourCharId{"tub2"}, FourCharId{"tub3"},
                                                    FourCharId{"tub4"}};
    for (int k = 0; k < kSpheres; ++k) {
        sphereUpdaters[k].slime = this;
        sphereUpdaters[k].sphere = k;
        CollPart* sphere = collInfo->getSphere(kSphereParts[k]);
        if (sphere != nullptr) sphere->updater = &sphereUpdaters[k];
        tubeUpdaters[k].part = sphere;
        CollPart* tube = collInfo->getSphere(kTubeParts[k]);
        // The updater is attached only when the tube and its sphere both exist, so
        // TubeSphereUpdater can use its part without a test.
        if (tube != nullptr && sphere != nullptr) tube->updater = &tubeUpdaters[k];
    }
    // The capsules over the spheres: 'tub1'..'tub3' each reach to the part they link to.
    if (collInfo->getSphere(kTubeParts[0]) != nullptr) makeTubes(kTubeParts[0]);
}

void Slime::BoundSphereUpdater::update(Vector3f& centre, float& size) {
    float farthest = 0.0f;
    for (const SlimeCreature* s : slime->spheres)
        farthest = std::max(farthest, distance3(slime->position, s->position));
    // Reaches 75 past the farthest sphere's centre, to cover the body around it.
    radius = farthest + 75.0f;
    centre = slime->position;
    size = radius;
}

void Slime::CollideSphereUpdater::update(Vector3f& centre, float& size) {
    centre = slime->spheres[sphere]->position;
    size = slime->sphereRadius(sphere);
}

void Slime::TubeSphereUpdater::update(Vector3f& centre, float& size) {
    // Copies what the sphere part holds at this moment. placeParts goes through the list in order,
    // so a sphere listed before its tube gives this tick's value.
    centre = part->centre;
    size = part->radius;
}

void Slime::readBodyModel() {
    Shape* shape = shapeObject != nullptr ? shapeObject->shape : nullptr;
    // The arrays were sized for a certain number of vertices; a model with more is left as it is,
    // here and in deformBody.
    if (shape == nullptr || bodyRoom < shape->vertices.count) return;
    for (int m = 0; m < shape->meshes.count; ++m) {
        // A later vertex of the same position keeps its normal.
        shape->meshes[m].forEachDrawnVertex([&](int at, int normal) {
            if (at >= 0 && at < bodyRoom) normalIndex[at] = static_cast<std::uint16_t>(normal);
        });
    }
    for (int i = 0; i < shape->vertices.count; ++i) {
        restDirection[i] = shape->vertices[i];
        restDirection[i].normalise();
    }
}

// Wraps the body around the spheres. Every vertex is moved along the line from the body's centre
// to its outermost point until the field, the sum of charge / distance, equals b21. For a single
// sphere with charge 100 and b21 = 4 that is 25 away.
void Slime::deformBody() {
    Shape* shape = shapeObject != nullptr ? shapeObject->shape : nullptr;
    if (shape == nullptr || bodyRoom < shape->vertices.count) return;
    // With no charge there is no surface to find. Off screen the work is saved, except in a
    // deterministic run.
    if (charge <= 0.0f || ((flags & kOffScreen) != 0 && !ambrel::det::isDeterministic())) return;
    const BossKindProp& p = prop();
    const int steps = p.i("i00");
    const float threshold = p.f("b21");
    const Vector3f centre{0.0f, p.f("b00"), 0.0f};
    for (int i = 0; i < shape->vertices.count; ++i) {
        Vector3f outer = restDirection[i] * reach;
        Vector3f inner = centre;
        Vector3f vertex = outer;
        Vector3f pull{};
        // Halves the remaining stretch each time, so 8 steps place the vertex to within 1/256 of
        // the whole line.
        for (int n = 0; n < steps; ++n) {
            vertex = (outer + inner) * 0.5f;
            float field = 0.0f;
            pull = Vector3f{};
            for (const Vector3f& off : sphereOffset) {
                // verticalFactor stretches heights before the distance is taken. Above 1 the field
                // falls off faster upward and the body becomes flatter.
                const Vector3f d{vertex.x - off.x, (vertex.y - off.y) * verticalFactor, vertex.z - off.z};
                // On a smoothed sphere's centre the field is unbounded (inside); it gives no direction.
                const float length = d.length();
                if (!(length > 0.0f)) {
                    field = std::numeric_limits<float>::infinity();
                    continue;
                }
                const float w = charge / length;
                field += w;
                // The offsets are summed with the same weights as the field, so the sum points
                // away from the nearest spheres and serves as the surface normal once normalised.
                pull += d * w;
            }
            // Above the threshold the point lies inside the body and the search goes on outward,
            // otherwise inward.
            if (field > threshold) {
                inner = vertex;
            } else {
                outer = vertex;
            }
        }
        shape->vertices[i] = vertex;
        const int normal = normalIndex[i];
        if (normal < shape->normals.count) {
            pull.normalise();
            shape->normals[normal] = pull;
        }
    }
}

void Slime::drawShape(Graphics& gfx) {
    Shape* shape = shapeObject != nullptr ? shapeObject->shape : nullptr;
    if (shape == nullptr) return;
    // The springs advance once per call, so a second draw pass must not run them again. deformBody
    // needs the offsets and reach that smoothSpheres has just written.
    if (ambrel::det::isFirstDrawPass()) {
        smoothSpheres();
        deformBody();
    }
    if (charge <= 0.0f) return;
    // The positions and normals were just rewritten.
    constexpr std::uint32_t kRewrittenArrays = 3;
    shape->attributeMask |= kRewrittenArrays;
    BossKind::drawShape(gfx);
}

void Slime::update() {
    // Its behaviour steers the spheres, they move, then the slime itself; it takes the middle of
    // its spheres only when it is drawn.
    doAI();
    for (SlimeCreature* s : spheres) s->update();
    updateVelocity();
    moveAndCollide(frameTime());
    placeParts();
}

void Slime::smoothSpheres() {
    const BossKindProp& p = prop();
    const float damping = p.f("b30"), pull = p.f("b31"), lift = p.f("b00");
    Vector3f centre{};
    for (const SlimeCreature* s : spheres) centre += s->position * (1.0f / kSpheres);
    position = centre;
    float farthest = 0.0f;
    for (int k = 0; k < kSpheres; ++k) {
        // A spring per drawn frame, not per second: the blob lags its spheres and settles on them.
        smoothVelocity[k] = smoothVelocity[k] * damping + (spheres[k]->position - smoothPosition[k]) * pull;
        smoothPosition[k] += smoothVelocity[k];
        sphereOffset[k] = smoothPosition[k] - position;
        sphereOffset[k].y += lift;
        farthest = std::max(farthest, sphereOffset[k].length());
    }
    // reach is the outer end of the search for the surface, so it has to lie beyond the farthest
    // sphere; b10 is the room left for the body.
    reach = farthest + p.f("b10");
}

void Slime::poseJoints(Shape& shape, const Matrix4f& view, const Matrix4f& inverseView) {
    // Joint 0 goes to the slime's middle and the next four to the spheres. Only the positions are
    // replaced; the turn and scale of the motion remain.
    const int joints = std::min(shape.joints.count, kSpheres + 1);
    for (int j = 0; j < joints; ++j) {
        Matrix4f world;
        inverseView.multiplyTo(shape.animMatrices[j], world);
        const Vector3f& at = j == 0 ? position : spheres[j - 1]->position;
        world.m[0][3] = at.x;
        world.m[1][3] = at.y;
        world.m[2][3] = at.z;
        view.multiplyTo(world, shape.animMatrices[j]);
    }
}

// Finds the body's surface around one sphere in four flat directions and takes the nearest, less
// 15, so that contact begins a little inside the visible skin. While the charge is 0 and b21 is
// positive the search closes in on the sphere itself, the result nears -15 and nothing counts as
// inside.
float Slime::sphereRadius(int k) const {
    const BossKindProp& p = prop();
    const Vector3f at = spheres[k]->position;
    const float reach = p.f("b10");
    const int steps = p.i("i00");
    static constexpr float kDirections[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    float nearest = kSearchFar;
    for (const auto& d : kDirections) {
        Vector3f inside = at;
        Vector3f outside{at.x + d[0] * reach, at.y, at.z + d[1] * reach};
        float distance = reach;
        for (int n = 0; n < steps; ++n) {
            const Vector3f mid = (inside + outside) / 2.0f;
            float field = 0.0f;
            for (const SlimeCreature* s : spheres) {
                // On a sphere's centre the field is unbounded: inside.
                const float r = distance3(mid, s->position);
                field += r > 0.0f ? charge / r : std::numeric_limits<float>::infinity();
            }
            if (p.f("b21") < field) {
                inside = mid;
            } else {
                outside = mid;
            }
            distance = distance3(at, mid);
        }
        nearest = std::min(nearest, distance);
    }
    return nearest - 15.0f;
}

void Slime::placeParts() {
    if (collInfo == nullptr || !collInfo->hasParts()) return;
    for (int i = 0; i < collInfo->partCount; ++i) {
        CollPart& part = collInfo->parts[i];
        if (part.active != 0 && part.updater != nullptr) part.updater->update(part.centre, part.radius);
    }
}

// The farther the nucleus and the core were pulled apart, the harder the snap. With s60 = 200 and
// s61 = 100, a distance of 150 is class 1 and gives 150 * s63; exactly 200 is still class 1.
float Slime::snapDamage(float distance, int& hitClass) const {
    const BossKindProp& p = prop();
    if (distance > p.f("s60")) {
        hitClass = 2;
        return distance * p.f("s62");
    }
    if (distance > p.f("s61")) {
        hitClass = 1;
        return distance * p.f("s63");
    }
    hitClass = 0;
    return distance * p.f("s64");
}

// Meant for states that start without a target; the chase states are entered directly, because
// they need the target just found.
void Slime::changeState(int next) {
    nextState = next;
    animFinished = 0;
    targetCreature = nullptr;
    playSe(*this, kSlimeWalk);
}

void Slime::pullInnerSpheres() {
    const BossKindProp& p = prop();
    for (int k = 1; k < kSpheres - 1; ++k) {
        SlimeCreature& s = *spheres[k];
        // A damped pull toward the target, applied per tick. With s50 = 0.8 and s51 = 0.1, a speed
        // of 10 and 20 left to go give 8 + 2 = 10. Height is only damped, not pulled, so the inner
        // spheres stay on the floor.
        s.velocity = Vector3f{s.velocity.x * p.f("s50"), s.velocity.y * p.f("s50"), s.velocity.z * p.f("s50")};
        s.velocity.x += (s.target.x - s.position.x) * p.f("s51");
        s.velocity.z += (s.target.z - s.position.z) * p.f("s51");
        s.targetVelocity = s.velocity;
    }
}

// Used while the body snaps together or dies. Unlike the inner pull it works in height as well, so
// two ends on different levels can meet.
void Slime::pullEndSpheres() {
    const BossKindProp& p = prop();
    for (int k : {0, kSpheres - 1}) {
        SlimeCreature& s = *spheres[k];
        s.velocity = Vector3f{s.velocity.x * p.f("s70") + (s.target.x - s.position.x) * p.f("s71"),
                              s.velocity.y * p.f("s70") + (s.target.y - s.position.y) * p.f("s71"),
                              s.velocity.z * p.f("s70") + (s.target.z - s.position.z) * p.f("s71")};
    }
}

// Moves like a caterpillar: one end goes ahead until the body is stretched, then stands while the
// other catches up.
void Slime::crawl() {
    const BossKindProp& p = prop();
    // The ends change roles when the rear one is closer to the goal by more than s30, which saves
    // turning the whole body round. With Budlets on the nucleus the roles stay as they are.
    if ((nucleus == nullptr || nucleus->stickerCount == 0) &&
        quick(spheres[leadIndex]->position, targetPosition) - quick(spheres[trailIndex]->position, targetPosition) >
            p.f("s30")) {
        std::swap(leadIndex, trailIndex);
        leadMoving = 1;
    }
    SlimeCreature& lead = *spheres[leadIndex];
    SlimeCreature& trail = *spheres[trailIndex];
    const float d = distance3(trail.position, lead.position);
    // Between the two limits leadMoving keeps its value. A single limit would make the ends take
    // turns every tick.
    if (d > stretchMax) {
        leadMoving = 0;
    } else if (d < stretchMin) {
        leadMoving = 1;
    }
    lead.target = targetPosition;
    trail.target = lead.position;
    const Vector3f toTrail = flatUnit(trail.position, trail.target);
    // A loaded nucleus slows or speeds the rear end from s00 toward s01: with 100 and 40 and a
    // load of 0.25 it moves at 75 + 10 = 85.
    const float trailSpeed = (1.0f - loadRatio) * p.f("s00") + loadRatio * p.f("s01");
    trail.targetVelocity =
        leadMoving != 0 ? Vector3f{} : Vector3f{toTrail.x * trailSpeed, 0.0f, toTrail.z * trailSpeed};
    const Vector3f toTarget = flatUnit(lead.position, targetPosition);
    lead.targetVelocity = leadMoving != 0 ? Vector3f{toTarget.x * leadSpeed, 0.0f, toTarget.z * leadSpeed} : Vector3f{};
    // The ends take up their drive as they move (each sphere's own update).
    pullInnerSpheres();
}

// Measured from the leading sphere and limited by the distance from home. Blue Budlets are not
// chased; behave spares them from drowning too.
bool Slime::findTarget(bool captains) {
    const float territory = bossParms().territory.value;
    return takeNearest(*this, spheres[leadIndex]->position, captains, -1.0f, false, [&](Creature& c) {
        return (captains || budlColour(c) != Budl::kBlue) && quick(c.position, homePosition) < territory;
    });
}

bool Slime::findCaptainTarget() { return findTarget(true); }
bool Slime::findBudlTarget() { return findTarget(false); }

// As with the Snake, no target is not a lost target. Reach counts from the leading sphere, so it
// moves when the ends swap roles.
bool Slime::isTargetLost() {
    if (targetCreature == nullptr) return false;
    Creature& t = *targetCreature;
    if (available(t) && quick(t.position, homePosition) <= bossParms().territory.value &&
        distance3(t.position, spheres[leadIndex]->position) <= bossParms().reach.value) {
        return false;
    }
    targetCreature = nullptr;
    return true;
}

// Sets the ends' targets on the line through them, s30 / 2 + 5 from the middle: with s30 = 100
// they come to rest 110 apart. Spheres at the same point have no direction, and both targets are
// then the middle.
void Slime::contractEnds() {
    const float h = prop().f("s30") * 0.5f + 5.0f;
    const Vector3f m = mid(spheres[0]->position, spheres[kSpheres - 1]->position);
    Vector3f u{spheres[0]->position.x - m.x, spheres[0]->position.y - m.y, spheres[0]->position.z - m.z};
    const float l = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    if (l > 0.0f) u = Vector3f{u.x / l, u.y / l, u.z / l};
    spheres[0]->target = Vector3f{m.x + u.x * h, m.y + u.y * h, m.z + u.z * h};
    spheres[kSpheres - 1]->target = Vector3f{m.x - u.x * h, m.y - u.y * h, m.z - u.z * h};
}

// Works from the targets and not from the positions, so contractEnds must have run before. The
// ends are let out to s30 / 2 + 15 each, 130 apart for s30 = 100.
void Slime::relaxEnds() {
    const float h = prop().f("s30") * 0.5f + 15.0f;
    const Vector3f m = mid(spheres[0]->target, spheres[kSpheres - 1]->target);
    Vector3f u{spheres[0]->target.x - m.x, spheres[0]->target.y - m.y, spheres[0]->target.z - m.z};
    const float l = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    if (l > 0.0f) u = Vector3f{u.x / l, u.y / l, u.z / l};
    spheres[0]->target = Vector3f{m.x + u.x * h, m.y + u.y * h, m.z + u.z * h};
    spheres[kSpheres - 1]->target = Vector3f{m.x - u.x * h, m.y - u.y * h, m.z - u.z * h};
}

bool Slime::coreHitDue() const {
    // True when a Budlet was thrown at the core, or when the nucleus has just lost its last rider:
    // stickerCount is the slime's number from the end of its last tick, the nucleus's own is
    // newer.
    return coreHitRequest != 0 || (stickerCount > 0 && nucleus != nullptr && nucleus->stickerCount == 0);
}

void Slime::startCoreHit() {
    nextState = kCoreHit;
    animFinished = 0;
    hitDone = 0;
    stateTimer = 0.0f;
    contractEnds();
    // The damage is fixed now, while the parts are still far apart. Once the body has contracted
    // the distance would be small; snap hands the stored value over.
    const float d = nucleus != nullptr && core != nullptr ? distance3(nucleus->position, core->position) : 0.0f;
    hitDamage = snapDamage(d, hitClass);
    if (core != nullptr) {
        flickBudletAround(*core);
        core->hitFlag = 1;
    }
}

// The nucleus and the core die through their own behaviour once their life is below 0. The
// contraction comes first because relaxEnds starts from the targets it sets.
void Slime::startDeath() {
    nextState = kDying;
    animFinished = 0;
    for (Nucleus* part : {nucleus, core}) {
        if (part != nullptr) part->life -= kDeathLife;
    }
    stateTimer = 0.0f;
    contractEnds();
    relaxEnds();
    if (playerState != nullptr) playerState->resultFlags.setState(kSlimeResultFlag, ResultFlags::kSeen);
    ambrel::achievements::unlock(kBlobmireAchievement);
    // The fading glow rides on each sphere as the body shrinks.
    if (EffectMgr* effects = EffectMgr::instance()) {
        for (SlimeCreature* sphere : spheres) {
            for (int id : {kSlimeFade, kSlimeFadeGlow}) {
                if (zen::particleGenerator* g = effects->createDrawOnly(id, sphere->position)) {
                    // The generator keeps the address of the sphere's position. The spheres live
                    // as long as the slime, so the address stays good after the kill.
                    g->followed = &sphere->position;
                }
            }
        }
    }
    if (seContext != nullptr) seContext->stopSe(kSlimeWalk);
    playSe(*this, kSlimeDisappear);
}

// Runs at most once per core hit, since hitDone blocks the second call. behave calls it before
// applyPendingDamage, so the damage comes off the life in the same tick.
void Slime::snap() {
    hitDone = 1;
    if (nucleus != nullptr) flickBudletAround(*nucleus);
    static constexpr int kSounds[3] = {kSlimeHitSmall, kSlimeHitMid, kSlimeHitLarge};
    if (hitClass >= 0 && hitClass <= 2) {
        Vector3f at = mid(nucleusPoint, corePoint);
        at.y += 15.0f;
        const int* ids = kSnapEffects[hitClass];
        startEffects({ids[0], ids[1], ids[2]}, at);
        rumbleAndShake(kSnapRumbles[hitClass], -1, at);
        playSe(*this, kSounds[hitClass]);
    }
    pendingDamage += hitDamage;
    hitDamage = 0.0f;
    // Back to "no class", so old values cannot set off effects or sounds.
    hitClass = -1;
}

// First the shared values are renewed, that is the load, the stretch limits and the points for the
// nucleus and the core, then the damage is applied and the state runs. The states rely on those
// values being from this tick.
void Slime::behave() {
    BossKindProp& p = prop();
    const float dt = frameTime();
    SlimeCreature& first = *spheres[0];
    SlimeCreature& last = *spheres[kSpheres - 1];
    // Budlet inside the body drown: one sphere part a frame, each every fourth frame.
    const int examined = bubblePart;
    bubblePart = (bubblePart + 1) % kSpheres;
    if (CollPart* part = collInfo != nullptr ? collInfo->getSphere(kSphereParts[examined]) : nullptr) {
        const Vector3f centre = part->centre;
        const float radius = part->radius;
        eachBudl([&](Creature& c) {
            if (budlColour(c) == Budl::kBlue || quick(c.position, centre) >= radius ||
                distance3(c.position, centre) >= radius) {
                return;
            }
            InteractBubble bubble(this, kBubble);
            c.acceptInteraction(bubble);
        });
    }
    const int held = nucleus != nullptr ? nucleus->stickerCount : 0;
    // Riders on the nucleus count against s40: 5 with s40 = 20 make a load of 0.25, and from 20 on
    // it stays at 1. The stretch limits slide from the unloaded to the loaded pair by the same
    // share.
    loadRatio = held < 1 ? 0.0f : std::min(static_cast<float>(held) / p.f("s40"), 1.0f);
    stretchMax = p.f("s10") * (1.0f - loadRatio) + p.f("s20") * loadRatio;
    stretchMin = p.f("s11") * (1.0f - loadRatio) + p.f("s21") * loadRatio;
    // The first Budlet has just landed on the nucleus. Sphere 0, on the core's side, takes the
    // lead, so the slime crawls away from the end that is held.
    if (stickerCount == 0 && held > 0) {
        if (leadIndex == kSpheres - 1) {
            leadIndex = 0;
            trailIndex = kSpheres - 1;
        }
        leadMoving = 1;
    }
    corePoint = mid(spheres[0]->position, spheres[1]->position);
    nucleusPoint = mid(spheres[2]->position, spheres[3]->position);
    if (state != kAppearing && nucleus != nullptr && core != nullptr) {
        const float apart = distance3(core->position, nucleus->position);
        // Keeps the two parts from sinking into each other: at 60 apart with s30 = 100, each is
        // moved 20 outward along the line between them. At a distance of 0 there is no line and
        // they are left alone.
        if (apart < p.f("s30")) {
            if (apart > 0.0f) {
                const float h = (p.f("s30") - apart) / 2.0f;
                const Vector3f u{(core->position.x - nucleus->position.x) / apart,
                                 (core->position.y - nucleus->position.y) / apart,
                                 (core->position.z - nucleus->position.z) / apart};
                corePoint = Vector3f{corePoint.x + u.x * h, corePoint.y + u.y * h, corePoint.z + u.z * h};
                nucleusPoint = Vector3f{nucleusPoint.x - u.x * h, nucleusPoint.y - u.y * h, nucleusPoint.z - u.z * h};
            }
            // The nucleus and the core have come together during a core hit, and this is the
            // moment the stored damage lands.
            if (state == kCoreHit && hitDone == 0) snap();
        }
    }
    const auto along = [&](float a) {
        return Vector3f{first.position.x * (1 - a) + last.position.x * a,
                        first.position.y * (1 - a) + last.position.y * a,
                        first.position.z * (1 - a) + last.position.z * a};
    };
    // The inner spheres aim at the thirds of the line between the ends, so the body stays evenly
    // filled however long it gets.
    spheres[1]->target = along(0.3333f);
    spheres[2]->target = along(0.6667f);
    const float length = distance3(last.position, first.position);
    // A stretched body uses b01 and a contracted one b02, with a smooth change between the lengths
    // s11 and s20.
    const float u = std::clamp((length - p.f("s11")) / (p.f("s20") - p.f("s11")), 0.0f, 1.0f);
    verticalFactor = u * p.f("b01") + (1.0f - u) * p.f("b02");
    const float w = stretchMax > 0.0f ? length / stretchMax : 0.0f;
    // Sounds at 80 percent of the full stretch and is armed again below 70, so a length wavering
    // around one value does not repeat it.
    if (leadMoving != 0 && stretchSoundArmed != 0 && w > 0.8f) {
        playSe(*this, loadRatio > 0.5f ? kSlimeExt3 : (loadRatio > 0.0f ? kSlimeExt2 : kSlimeExt1));
        stretchSoundArmed = 0;
    }
    if (stretchSoundArmed == 0 && w < 0.7f) stretchSoundArmed = 1;
    applyPendingDamage();

    const float full = p.f("b20");
    switch (state) {
        case kHidden: {
            const float wake = p.f("p00");
            const auto near = [&](Creature& c) { return quick(c.position, homePosition) < wake; };
            if (firstCaptain(near) == nullptr && firstBudl(near) == nullptr) break;
            nextState = kAppearing;
            animFinished = 0;
            leadMoving = 1;
            stateTimer = wanderTimer = 0.0f;
            animSpeed = 0.5f;
            float a = 0.0f;
            if (naviMgr != nullptr) {
                if (Navi* navi = naviMgr->findClosestNavi(position)) {
                    a = std::atan2(navi->position.x - position.x, navi->position.z - position.z);
                }
            }
            // The front end is sent toward the nearest captain, far enough that the nucleus and
            // the core have room between the ends.
            const float reach = 100.0f + p.f("s30");
            first.target =
                Vector3f{homePosition.x + std::sin(a) * reach, homePosition.y, homePosition.z + std::cos(a) * reach};
            playSe(*this, kSlimeWalk);
            break;
        }
        case kAppearing: {
            // Two clocks run here: stateTimer moves at the changing animSpeed and shapes the
            // charge, wanderTimer counts real seconds and grows the parts.
            const float t = stateTimer, e = wanderTimer;
            if (t < 2.0f) {
                // A parabola that is 0 at t = 0 and full at t = 1 and t = 2. Between these it
                // swells past full, to 1.125 times at t = 1.5, before it settles.
                charge = -full * t * (t - 2.0f) + 0.5f * full * t * (t - 1.0f);
                animSpeed = t < 1.25f ? animSpeed + 0.05f : std::max(0.2f, animSpeed - 0.1f);
            } else {
                charge = full;
            }
            if (e < 1.0f) {
                if (e >= 0.4f && e <= 0.9f && nucleus != nullptr) {
                    // The window from 0.4 to 0.9 seconds maps to 0..2 of the curve, so the nucleus
                    // ends at 0.7. The core follows 0.07 seconds later and grows to 1.
                    const float s = quadratic((e - 0.4f) * 4.0f, 0.0f, 0.7f, 0.7f);
                    nucleus->scale = Vector3f{s, s, s};
                }
                if (e >= 0.47f && e <= 0.97f && core != nullptr) {
                    const float s = quadratic((e - 0.47f) * 4.0f, 0.0f, 1.0f, 1.0f);
                    core->scale = Vector3f{s, s, s};
                }
            } else {
                if (core != nullptr) core->scale = Vector3f{1.0f, 1.0f, 1.0f};
                if (nucleus != nullptr) nucleus->scale = Vector3f{0.7f, 0.7f, 0.7f};
                // Both clocks must have run out: the parts become hittable when the body is full
                // and they have reached their size.
                if (t > 2.0f && e > 1.0f) {
                    animFinished = 1;
                    for (Nucleus* part : {nucleus, core}) {
                        if (part != nullptr) part->alive = part->atari = 1;
                    }
                    // The body stays out of reach: what is fought is the nucleus inside it.
                    leadMoving = 1;
                }
            }
            stateTimer += animSpeed * dt;
            wanderTimer += dt;
            first.velocity = first.targetVelocity =
                Vector3f{(first.target.x - first.position.x) * 0.5f, 0.0f, (first.target.z - first.position.z) * 0.5f};
            pullInnerSpheres();
            if (animFinished != 0) {
                nextState = kWander;
                animFinished = 0;
                targetCreature = nullptr;
                playSe(*this, kSlimeWalk);
            }
            break;
        }
        case kWander:
            wanderTimer += dt;
            // A new goal is chosen after 10 seconds too, since a slime stopped by a wall may not
            // get within 10 units of the old one.
            if (wanderTimer > 10.0f || quick(spheres[leadIndex]->position, targetPosition) < 10.0f) {
                const float a = random01() * 6.2831793f;
                const float r = bossParms().wanderRadius.value;
                targetPosition =
                    Vector3f{homePosition.x + std::cos(a) * r, homePosition.y, homePosition.z + std::sin(a) * r};
                wanderTimer = 0.0f;
            }
            leadSpeed = p.f("s00");
            crawl();
            // Death comes first, then the core hit, then the search for prey; one change per tick.
            if (life <= 0.0f) {
                startDeath();
            } else if (coreHitDue()) {
                startCoreHit();
            } else if (findCaptainTarget()) {
                nextState = kChase;
                animFinished = 0;
            } else if (findBudlTarget()) {
                nextState = kChaseBudl;
                animFinished = 0;
            }
            break;
        case kChase:
        case kChaseBudl:
            if (targetCreature != nullptr) targetPosition = targetCreature->position;
            leadSpeed = p.f("s00");
            crawl();
            if (life <= 0.0f) {
                startDeath();
            } else if (coreHitDue()) {
                // Leaving the territory is tested on the leading end and before the search, so the
                // slime turns back even with prey in sight.
                startCoreHit();
            } else if (quick(spheres[leadIndex]->position, homePosition) > bossParms().territory.value) {
                changeState(kReturnHome);
            } else if (state == kChaseBudl && findCaptainTarget()) {
                nextState = kChase;
                animFinished = 0;
            } else if (findBudlTarget()) {
                nextState = kChaseBudl;
                animFinished = 0;
            } else if (isTargetLost()) {
                changeState(kWander);
            }
            break;
        case kReturnHome:
            targetPosition = homePosition;
            leadSpeed = p.f("s00");
            crawl();
            if (life <= 0.0f) {
                startDeath();
            } else if (coreHitDue()) {
                startCoreHit();
            } else if (quick(spheres[trailIndex]->position, homePosition) < bossParms().wanderRadius.value) {
                changeState(kWander);
            }
            break;
        case kCoreHit:
        case kRecover:
            pullEndSpheres();
            stateTimer += dt;
            pullInnerSpheres();
            if (life <= 0.0f) {
                // The two seconds are a way out for a body whose ends are blocked and whose parts
                // do not come together.
                startDeath();
            } else if (state == kCoreHit && (hitDone != 0 || stateTimer > 2.0f)) {
                nextState = kRecover;
                animFinished = 0;
                coreHitRequest = 0;
                leadMoving = 1;
                stateTimer = 0.0f;
                relaxEnds();
            } else if (state == kRecover && coreHitRequest != 0) {
                startCoreHit();
            } else if (state == kRecover && stateTimer > 1.0f) {
                changeState(kWander);
            }
            break;
        case kDying:
            pullEndSpheres();
            // Skips the first tick. After that animFinished serves as a "done once" flag for
            // sending both ends to their common middle.
            if (stateTimer > 0.0f) {
                charge = std::max(0.0f, charge - p.f("s80") * dt);
                if (animFinished == 0) {
                    animFinished = 1;
                    first.target = last.target = mid(first.position, last.position);
                }
            }
            pullInnerSpheres();
            stateTimer += dt;
            // The test for equality is met because the charge is cut off at exactly 0. The
            // treasure falls here, while the slime itself stays three more seconds before it
            // returns to its pool.
            if (charge == 0.0f) {
                nextState = kDead;
                animFinished = 0;
                leadMoving = 0;
                alive = atari = 0;
                stateTimer = 0.0f;
                dropTreasure(position, kSlimeDropUpward, true);
                startEffects({57, 56, 55}, position);
                playSe(*this, kSlimeDead);
            }
            break;
        case kDead:
            pullEndSpheres();
            if (stateTimer > 3.0f) {
                finishKill();
                return;
            }
            stateTimer += dt;
            break;
        default:
            break;
    }
    // Stored last, so that the next tick can tell that the number of riders has changed;
    // coreHitDue and the choice of the leading end depend on it.
    stickerCount = nucleus != nullptr ? nucleus->stickerCount : 0;
}

// Touching the body drowns a Budlet and throws back a captain. The result flag is set only when a
// captain is close enough to have seen it.
void Slime::collisionEvent(Creature& other) {
    if ((other.objType != kBudlType && other.objType != kCaptainType) || !available(other)) return;
    if (other.objType == kBudlType) {
        InteractBubble bubble(this, kBubble);
        other.acceptInteraction(bubble);
    } else {
        InteractFlick flick(this, bossParms().flickStrength.value, bossParms().flickDamage.value,
                            InteractFlick::kOwnFacing);
        other.acceptInteraction(flick);
    }
    if (isCaptainInReach() && playerState != nullptr) playerState->resultFlags.setOn(kSlimeResultFlag);
}

// --- nucleus and core

Nucleus::Nucleus(BossKindProp* props) : BossKind(props) {}

// Both parts start with a scale of 0 and cannot be hit; the slime lets them grow and switches them
// on. Gravity is off because the slime sets their position each tick.
void Nucleus::initKind(BirthInfo& /*placement*/) {
    mapRadius = 20.0f;
    scale = Vector3f{};
    alive = atari = 0;
    needsShadow = 1;
    size = isCore != 0 ? 40.0f : 30.0f;
    if (isCore != 0) targetable = 0;
    animSpeed = 30.0f;
    state = nextState = kIdle;
    startMotion(2);
    stickerCount = 0;
    hitFlag = 0;
    flags |= kNoGravity;
}

void Nucleus::update() { Creature::update(); }

void Nucleus::behave() {
    targetVelocity = velocity = Vector3f{};
    if (isCore == 0) {
        stickerCount = 0;
        // The core's riders are not counted: the slime's load and its core hit go by the nucleus
        // alone.
        for (Creature* s = stickers; s != nullptr; s = s->nextSticker) ++stickerCount;
    }
    if (owner != nullptr) {
        const Vector3f& at = isCore != 0 ? owner->corePoint : owner->nucleusPoint;
        position.x = at.x;
        position.z = at.z;
        position.y = owner->position.y;
        // Damage goes to the slime, whose life is the one that counts. The part's own life is not
        // lowered here; it drops when the slime dies and takes kDeathLife off it.
        owner->pendingDamage += pendingDamage;
    }
    // The core's answer to a core hit, with sparks thrown the way it faces.
    const auto react = [&] {
        enterState(kReaction, 10);
        const Vector3f ahead{std::sin(faceDirection), 0.0f, std::cos(faceDirection)};
        startEffects({kCoreReaction}, position, &ahead);
    };
    // Testing for kDead keeps a part that is already going from dying twice.
    if (life <= 0.0f && state != kDead) {
        die();
    } else if (isCore == 0) {
        if (state == kHurt && animFinished != 0) {
            nextState = kIdle;
            animFinished = 0;
            loopCount = 0;
            startMotion(2);
        } else if (state == kIdle && pendingDamage > 0.0f) {
            nextState = kHurt;
            animFinished = 0;
            loopCount = 0;
            startMotion(1);
        }
    } else if (state == kIdle || state == kHurt) {
        // The core hit outranks ordinary pain, so it can break into kHurt. The flag is cleared
        // when the reaction ends, which makes it ready for the next hit.
        if (hitFlag != 0) {
            react();
        } else if (state == kIdle && pendingDamage > 0.0f) {
            nextState = kHurt;
            animFinished = 0;
            loopCount = 0;
            startMotion(1);
        } else if (state == kHurt && animFinished != 0) {
            enterState(kIdle, 2);
            hitFlag = 0;
        }
    } else if (state == kReaction && animFinished != 0) {
        enterState(kIdle, 2);
        hitFlag = 0;
    }
    // Cleared last, because the tests above still need it to choose the hurt motion. Left
    // standing, it would be passed to the slime again next tick.
    pendingDamage = 0.0f;
}

// Goes straight to the shared finishKill, so the part is handed to the manager in the tick in
// which its life ran out.
void Nucleus::die() {
    nextState = kDead;
    animFinished = 0;
    loopCount = 0;
    startMotion(1);
    alive = atari = 0;
    startEffects({57, 56, 55}, position);
    Boss::finishKill();
}

void Nucleus::collisionEvent(Creature& other) {
    if (isCore == 0 || owner == nullptr || other.objType != kBudlType) return;
    // Only a Budlet in its flying state counts as a blow to the core; one that walks into it
    // changes nothing.
    if (static_cast<Budl&>(other).inState(kBudlFlying)) owner->coreHitRequest = 1;
}

// --- Pom

Pom::Pom(BossKindProp* props) : BossKind(props) {}

void Pom::initKind(BirthInfo& /*placement*/) {
    const BossKindProp& p = prop();
    mapRadius = 20.0f;
    targetable = 0;
    invincible = 1;
    needsShadow = 1;
    size = 50.0f;
    touched = 0;
    // With i92 below 2 the Pom is born open. Its motion is set to frame 28, just past the 27 that
    // collisionEvent asks for, so it counts as fully open from the start.
    if (p.i("i92") < 2) {
        state = nextState = kOpen;
        startMotion(10);
        enableStick();
        animator.counter = 28.0f;
    } else {
        state = nextState = kClosed;
        startMotion(2);
        disableStick();
    }
    animSpeed = 30.0f;
    hitFast = 1;
    hitNotFlying = 0;
    starsOn = 0;
    openStar.active = &starsOn;
    stickerCount = conversions = 0;
    wobbleSpeed = wobble = 0.0f;
    const int lo = p.i("i10"), hi = p.i("i11");
    // Draws how many conversions it makes before it withers, both ends included: with 2 and 4 the
    // term is 3 * 0.999999 * draw, which truncates to 0..2 and gives 2 to 4.
    quota = lo + static_cast<int>(static_cast<float>(std::abs(hi - lo) + 1) * 0.999999f * random01());
}

void Pom::update() {
    // It stands at its home: its behaviour, then its motion's keys, and no movement of its own.
    if (seContext != nullptr && worldHooks().updateSound != nullptr) worldHooks().updateSound(*seContext);
    updateGridCells();
    doAI();
    updateAnimation();
}

void Pom::prepareMaterials() {
    Shape* model = shapeObject != nullptr ? shapeObject->shape : nullptr;
    // The copy of the materials is made again only when the shape has changed.
    if (model != nullptr && materials.shape != model) model->prepareMaterialInstance(materials, 0);
}

void Pom::refresh(Graphics& gfx) {
    if (alive == 0) return;
    const bool simulation = ambrel::det::isFirstDrawPass();
    // The materials are set in the first pass alone; a second pass draws with the same values.
    if (simulation && materials.shape != nullptr) {
        // The model's material animation holds a frame per Budlet colour.
        const float frame = static_cast<float>(colour);
        materials.animate(&frame);
    }
    BossKind::refresh(gfx);
}

void Pom::drawShape(Graphics& gfx) {
    if (alive == 0) return;
    gfx.useIdentityMatrix();
    Shape* model = shapeObject != nullptr ? shapeObject->shape : nullptr;
    // The copy is used only if it was made for this very model, otherwise the model draws with its
    // own materials.
    drawModel(gfx, model != nullptr && materials.shape == model ? &materials : nullptr);
}

// The star rides on the collision part through the address of its centre, and ends by itself once
// starsOn is cleared.
void Pom::openStarAt(FourCharId id) {
    EffectMgr* effects = EffectMgr::instance();
    CollPart* part = collInfo != nullptr ? collInfo->getSphere(id) : nullptr;
    if (effects == nullptr || part == nullptr) return;
    if (zen::particleGenerator* g = effects->createDrawOnly(kPomOpenStar, position, &openStar))
        g->followed = &part->centre;
}

void Pom::finishKill() {
    alive = atari = 0;
    finishEffectsOf(&openStar, false);
    Boss::finishKill();
}

// A touch makes a closed Pom open and starts the clock of an open one. A fast one also makes an
// open Pom bounce.
void Pom::collisionEvent(Creature& other) {
    if (other.objType != kBudlType && other.objType != kCaptainType) return;
    touched = 1;
    // One bounce at a time: the flag stays set until behave has started the motion.
    if (hitFast != 0) return;
    const bool open = (state == kOpen && animFrame() > 27.0f) || (state == kBounced && animFinished != 0);
    const Vector3f& v = other.velocity;
    // The full speed counts, height included, and it must be above 75: a velocity of 45, 0, 60 is
    // exactly 75 and does not bounce.
    if (open && std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > kPomFastHit) {
        hitFast = 1;
        // Remembers that the bounce came from something other than a flying Budlet; behave plays
        // the bounce sound only then.
        if (!(other.objType == kBudlType && static_cast<Budl&>(other).inState(kBudlFlying))) hitNotFlying = 1;
    }
}

// With i90 at 0 Budlets of every colour are converted, otherwise those that already have the Pom's
// colour are not.
bool Pom::converts(Creature& sticker) const {
    return sticker.objType == kBudlType && (prop().i("i90") == 0 || budlColour(sticker) != colour);
}

void Pom::pullIn() {
    // The open time counts from the first touch, so an untouched Pom stays open.
    if (touched != 0) wanderTimer += frameTime();
    if (prop().i("i91") == 0) return;
    CollPart* slot = collInfo != nullptr ? collInfo->getSphere(FourCharId{"slot"}) : nullptr;
    if (slot == nullptr) return;
    for (Creature* s = stickers; s != nullptr;) {
        // Read before the swallow, which sticks the Budlet anew and so changes its place in the
        // list. Those already held in the mouth are passed over, which also ends the walk when
        // they come round again.
        Creature* next = s->nextSticker;
        if (s->isAlive() && (s->flags & kHeldInMouth) == 0) {
            InteractSwallow swallow(this, 0, slot);
            s->acceptInteraction(swallow);
        }
        s = next;
    }
}

// Budlets of the Pom's own colour still stuck to it are removed as it closes. The next pointer is
// read first because a kill takes the sticker off the list.
void Pom::goClosed() {
    enterState(kClosed, 2);
    for (Creature* s = stickers; s != nullptr;) {
        Creature* next = s->nextSticker;
        if (s->isAlive() && s->objType == kBudlType && budlColour(*s) == colour) s->kill(false);
        s = next;
    }
    touched = 0;
}

float Pom::sproutHeading(float away, float spreadDegrees, float r) {
    // Half of the spread in radians: 90 degrees give pi / 4. A draw of 0 then points 45 degrees to
    // one side of away, 0.5 straight along it and 1 just short of 45 degrees to the other side.
    const float half = spreadDegrees / 360.0f * kPi;
    return away - half + r * 2.0f * half * 0.999999f;
}

// Throws the sprouts to the side away from the nearest captain, or along the facing without one.
// It stops when no further item can be had, and the result tells how many really came out.
int Pom::shootSprouts(int count) {
    if (count <= 0 || itemMgr == nullptr) return 0;
    float away = faceDirection;
    if (naviMgr != nullptr) {
        if (Navi* navi = naviMgr->findClosestNavi(position)) {
            away = std::atan2(position.x - navi->position.x, position.z - navi->position.z);
        }
    }
    int shot = 0;
    for (; shot < count; ++shot) {
        ItemCreature* sprout = itemMgr->birth(ItemMgr::kSprout);
        if (sprout == nullptr) break;
        Vector3f at{position.x, position.y + kSproutRaise, position.z};
        sprout->init(at);
        sprout->colour = colour;
        const float t = sproutHeading(away, prop().f("p10"), random01());
        sprout->velocity = Vector3f{std::sin(t) * kSproutSpeed, kSproutLift, std::cos(t) * kSproutSpeed};
        sprout->startAI(0);
        if (auto* head = dynamic_cast<BudlHeadItem*>(sprout)) head->transit(BudlHeadItem::kFlying);
    }
    return shot;
}

// Runs at the cue of the converting motion. The mark planted must be set before kill, which is
// where it is read as "no death". Living Budlets that are not converted are removed without the
// mark.
void Pom::convert() {
    const bool report = reportsPomRounds();
    const int deadBefore = report ? GameStat::dead.total() : 0, buriedBefore = report ? buriedRecords() : 0;
    int converted = 0;
    for (Creature* s = stickers; s != nullptr;) {
        Creature* next = s->nextSticker;
        if (s->isAlive() && s->objType == kBudlType) {
            // A converted Budlet lives on as the Pom's sprout: its removal is no death and
            // leaves no sprout of its own.
            if (converts(*s)) {
                static_cast<Budl*>(s)->planted = 1;
                ++converted;
            }
            s->kill(false);
        }
        s = next;
    }
    const int shot = shootSprouts(converted);
    rumbleAndShake(kPomConvertRumble, -1, position);
    playSe(*this, kPomConvertSound);
    ++conversions;
    if (report) {
        std::printf(
            "[netplay-test] pom round %d at tick %u: %d Budlets converted, %d sprouts shot, %d deaths "
            "counted, %d sprouts left in the ground\n",
            conversions, ambrel::det::currentTick(), converted, shot, GameStat::dead.total() - deadBefore,
            buriedRecords() - buriedBefore);
        std::fflush(stdout);
    }
}

void Pom::behave() {
    const BossKindProp& p = prop();
    const float dt = frameTime();
    int n = 0;
    for (Creature* s = stickers; s != nullptr; s = s->nextSticker) ++n;
    // More stickers than last tick: the Pom gets a push downward. A loss of stickers is only
    // recorded.
    if (n > stickerCount) {
        wobbleSpeed -= p.f("s00");
        startEffects({kPomStickPuff}, position);
        playSe(*this, kPomStickSound);
        // Something stuck in the bloom: the day's record has seen the Pom at work.
        if (playerState != nullptr) playerState->resultFlags.setState(kPomResultFlag, ResultFlags::kSeen);
    }
    stickerCount = n;
    // A damped spring stepped per tick. With s00 = 0.1 the first step gives a wobble of -0.1, so
    // the Pom is 1.1 wide and 0.9 high, and then swings back. Width and height change in opposite
    // ways.
    wobble += wobbleSpeed;
    scale = Vector3f{1.0f - wobble, 1.0f + wobble, 1.0f - wobble};
    wobbleSpeed = wobbleSpeed * p.f("s01") - wobble * p.f("s02");
    position = homePosition;
    targetVelocity = velocity = Vector3f{};
    announce(*this, kPomResultFlag);
    switch (state) {
        case kWithering:
            if (animFinished != 0) {
                // The treasure has already fallen in keyEvent; the Pom waits one more second
                // before it goes back to its pool.
                if (stateTimer > 1.0f) {
                    finishKill();
                    return;
                }
                stateTimer += dt;
            }
            break;
        case kClosed:
            // With i92 at 0 it opens without being touched.
            if (p.i("i92") != 0 && touched == 0) break;
            enterState(kOpen, 10);
            starsOn = 1;
            for (FourCharId part :
                 {FourCharId{"pom1"}, FourCharId{"pom2"}, FourCharId{"pom3"}, FourCharId{"pom4"}, FourCharId{"pom5"}})
                openStarAt(part);
            wanderTimer = 0.0f;
            hitFast = hitNotFlying = 0;
            break;
        case kOpen:
        case kBounced: {
            pullIn();
            // With i00 at 0 only the clock closes the Pom. Otherwise i00 stickers close it, or the
            // clock if p00 is above 0: with i00 = 10 and p00 = 5, ten Budlets or five seconds
            // after the first touch.
            const bool timeUp = p.f("p00") > 0.0f && wanderTimer > p.f("p00");
            const bool close = p.i("i00") == 0 ? wanderTimer > p.f("p00") : (stickerCount >= p.i("i00") || timeUp);
            if (close) {
                nextState = kClosing;
                animFinished = 0;
                loopCount = 0;
                startMotion(11);
                // From here until it opens again no further Budlet can stick, so the round works
                // with a fixed group.
                disableStick();
                starsOn = 0;
            } else if (hitFast != 0) {
                enterState(kBounced, 13);
                hitFast = 0;
                if (hitNotFlying != 0) {
                    hitNotFlying = 0;
                    playSe(*this, kPomBounceSound);
                }
            }
            break;
        }
        case kClosing:
            if (loopCount >= p.i("i20")) finishMotion();
            if (animFinished != 0) {
                // A round in which nothing would change colour is not started, and so it does not
                // use up the quota either.
                bool any = false;
                for (Creature* s = stickers; s != nullptr; s = s->nextSticker) {
                    if (s->isAlive() && converts(*s)) any = true;
                }
                if (any) {
                    enterState(kConverting, 12);
                    CollPart* slot = collInfo != nullptr ? collInfo->getSphere(FourCharId{"slot"}) : nullptr;
                    // A swallow sticks the Budlet to the slot anew, at the end of the stickers:
                    // the round takes those stuck now, once each.
                    std::vector<Creature*> held;
                    for (Creature* s = stickers; s != nullptr; s = s->nextSticker) {
                        if (s->isAlive()) held.push_back(s);
                    }
                    for (Creature* s : held) {
                        InteractSwallow swallow(this, 0, slot);
                        s->acceptInteraction(swallow);
                    }
                } else {
                    goClosed();
                }
            }
            break;
        case kConverting:
            if (animFinished != 0) {
                // conversions was raised by convert during this motion, so a quota of 3 lets the
                // Pom close twice and wither after the third round.
                if (conversions < quota) {
                    goClosed();
                } else {
                    nextState = kWithering;
                    animFinished = 0;
                    stateTimer = 0.0f;
                    startMotion(0);
                }
            }
            break;
        default:
            break;
    }
}

// Acts at the marked frames of the motions: conversion at the first cue of kConverting, sticking
// again at the first cue of kOpen, the stars' end at its second.
void Pom::keyEvent(int kind, int value) {
    switch (kind) {
        case BaniKeyEvent::kFinished:
            // Clearing alive here lets the treasure drop once, even if the end of the motion is
            // reported again.
            if (state == kWithering && alive != 0) {
                alive = atari = 0;
                startEffects({63, 62, 61}, position);
                playSe(*this, kPomBounceSound);
                dropTreasure(position, kPomDropUpward, true);
            }
            animFinished = 1;
            break;
        case BaniKeyEvent::kFirstCue:
            if (state == kConverting) convert();
            // The bloom opening again takes stickers again.
            if (state == kOpen) enableStick();
            break;
        case BaniKeyEvent::kFirstCue + 1:
            if (state == kOpen) starsOn = 0;
            break;
        case BaniKeyEvent::kLoopEnd:
            ++loopCount;
            break;
        case BaniKeyEvent::kEventKey0:
            if (value >= 0 && value < 6) playSe(*this, kPomSounds[value]);
            break;
        default:
            break;
    }
}
