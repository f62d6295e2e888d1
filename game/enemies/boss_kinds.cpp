/*
 * Runs the frame work that boss kinds share, plus the behaviour of Kogane and Mizu and a small
 * count for King. Pending damage is settled first; the behaviour step then lets doAI choose, moves
 * and collides, and steps the animation. Drawing poses the joints, and the first draw pass hands
 * that pose back to the jointed collision parts. Kogane and Mizu are state machines: a transition
 * writes nextState and sets up timers, motion and effects, while behave switches on state. Motion
 * keys arrive in keyEvent and contacts in collisionEvent, which set flags for behave to read. At a
 * birth, makeBossOfPool builds the object and finishBossBirth adds what a single kind needs.
 */
#include "game/enemies/boss_kinds.h"

#include <algorithm>
#include <cmath>

#include "game/audio/se_system.h"
#include "game/enemies/boss_mgr.h"
#include "game/enemies/boss_search.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/effect_mgr.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/gen_object.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/water_item.h"
#include "game/world/items/way_points.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/collision/obj_coll_info.h"
#include "src/sysBrisel/maths/quat.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/path_finder.h"

namespace {

const ambrel::ModuleLog kBossLog{"BossMgr"};
constexpr float kPi = 3.1415927f;
constexpr int kGeyserSound = 168;
constexpr int kLaunchSound = 169;
constexpr float kStandHalfWidth = 7.5f;         // a captain on the geyser: |dx|, |dz| below this
constexpr float kStandHeight = 10.0f;           // and |dy| below this
constexpr float kLaunchReachSquared = 6400.0f;  // captains within 80 units fly with it
constexpr int kMostCaptains = 2;
constexpr float kMizuSize = 20.0f;
constexpr float kMizuMapRadius = 10.0f;
constexpr int kMizuIdleSpray = 193, kMizuIdleMist = 194, kMizuColumn = 195, kMizuPuff = 196, kMizuSplash = 197;
constexpr float kKoganeStepOut = 5.0f;  // it pops out this far along its heading
constexpr float kKoganeGoalNear = 10.0f;
constexpr int kKoganeHitMotion = 1, kKoganePauseMotion = 2, kKoganeWalkMotion = 6;
constexpr float kKoganeAnimSpeed = 30.0f;
constexpr int kKoganeStepSounds = 118;  // the sound rows of its steps, by the key's value
constexpr int kKoganeMostDrops = 8;
constexpr float kKoganeThrow = 100.0f;
constexpr float kKoganeThrowUp = 300.0f;
constexpr float kKoganeDropHeight = 20.0f;
constexpr int kKoganePelletSound = 119;
constexpr int kKoganeHitEffects[3] = {89, 88, 87};  // ahead, to one side, to the other
constexpr int kKoganeHitRumble = 15;
constexpr int kMizuIdleMotion = 2, kMizuLaunchMotion = 10;
constexpr int kMizuHitSpray = 51, kMizuHitBurst = 50;  // a hit on one of its own parts
constexpr int kKoganePuff = 120;                       // as it comes out and as it goes
constexpr int kKoganeResultFlag = 43;
// The two droplets of a water drop: spread a fifth of a turn either side of behind it.
constexpr int kKoganeDroplets = 2;
constexpr float kDropletSpread = kPi / 5.0f, kDropletThrow = 50.0f, kDropletThrowUp = 200.0f;
constexpr int kWaterSplash = 15;
// The dust its feet raise by the ground's attribute 0..7 (-1: none; 5 is water).
constexpr int kKoganeGroundDust[8] = {19, 17, 18, 16, 19, -1, 19, -1};

float random01() { return Boss::random01(); }
// A draw in (lo, hi): lo + |hi - lo| x r.
float between(float lo, float hi) { return lo + std::fabs(hi - lo) * random01(); }

// Points targetVelocity at targetPosition in the ground plane, ignoring height. An offset of (3,
// 4) at speed 10 gives (6, 8). Standing exactly on the goal skips the division and leaves a zero
// velocity.
void headFor(Boss& boss, float speed) {
    Vector3f to{boss.targetPosition.x - boss.position.x, 0.0f, boss.targetPosition.z - boss.position.z};
    const float length = std::sqrt(to.x * to.x + to.z * to.z);
    if (length > 0.0f) to = Vector3f{to.x / length * speed, 0.0f, to.z / length * speed};
    boss.targetVelocity = to;
}

}  // namespace

// --- the common frame

void BossKind::update() {
    // Only a boss with alive set takes damage here. Since die clears alive, the treasure isn't
    // dropped again by a later update.
    if (alive != 0) {
        applyPendingDamage();
        // A life of exactly 0 counts as dead. The return skips Creature::update, so the boss
        // doesn't act in the frame in which it dies.
        if (life <= 0.0f) {
            die();
            return;
        }
    }
    Creature::update();
}

void BossKind::behaveMoveAnimate() {
    // Both marks are cleared before the move, so what they hold after moveAndCollide belongs to
    // this frame alone.
    bumped = 0;
    mapContact = 0;
    doAI();
    updateVelocity();
    moveAndCollide(frameTime());
    updateAnimation();
}

void BossKind::startHidden(float radius) {
    mapRadius = radius;
    targetable = 0;
    invincible = 1;
    appeared = 0;
}

void BossKind::die() {
    // Cleared before the drop and finishKill, so code reached from either already sees a dead
    // boss.
    alive = atari = 0;
    dropTreasure(position, dropUpwardSpeed, dropsItem != 0);
    finishKill();
}

// --- animation and the shared searches

namespace {

// Motion m plays the m-th animation of the kind's list.
struct IdentityMotions {
    // Each row holds one entry, its own number, and pointers leads into the rows of the same
    // object. The struct must stay where it was built: a copy would still point at the first one's
    // rows.
    int rows[BossKind::kMotions][1];
    const int* pointers[BossKind::kMotions];
    BaniMotionTable table;
    IdentityMotions() {
        for (int m = 0; m < BossKind::kMotions; ++m) {
            rows[m][0] = m;
            pointers[m] = rows[m];
        }
        table.count = BossKind::kMotions;
        table.motions = pointers;
    }
};
const BaniMotionTable* bossMotionTable() {
    static const IdentityMotions motions;
    return &motions.table;
}

}  // namespace

void BossKind::startAnimator() {
    // A model without an animation manager is treated like no model: the animator is reset with
    // nulls instead of keeping what it had.
    if (shapeObject == nullptr || shapeObject->animMgr == nullptr) {
        animator.init(nullptr, nullptr, nullptr);
        return;
    }
    animator.init(shapeObject->context, shapeObject->animMgr, bossMotionTable());
}

void BossKind::startMotion(int motion) {
    // An unknown motion leaves the current one running, so a state that waits for animFinished
    // then depends on that older motion.
    if (!animator.hasMotion(motion)) return;
    animator.startMotion(BaniMotionInfo(motion));
    animator.listener = this;
}

void BossKind::finishMotion() {
    BaniMotionInfo info(animator.motionNumber);
    info.listener = this;
    animator.finishMotion(info);
}

void BossKind::advanceAnimation() {
    // Keys checked in both draw passes of a tick would make drops and step sounds twice, so only
    // the first pass advances the motion.
    if (shapeObject != nullptr && ambrel::det::isFirstDrawPass()) animator.checkEventKeys(animSpeed);
}

void BossKind::keyEvent(int kind, int /*value*/) {
    // animFinished is a latch. Nothing here clears it, so the code that begins a new state must
    // set it back to 0, as Kogane's transitions do.
    if (kind == BaniKeyEvent::kFinished) animFinished = 1;
    if (kind == BaniKeyEvent::kLoopEnd) ++loopCount;
}

void BossKind::refresh(Graphics& gfx) {
    if (shapeObject == nullptr || shapeObject->shape == nullptr) return;
    animator.updateContext();
    Shape& shape = *shapeObject->shape;
    const bool deterministic = ambrel::det::isDeterministic();
    const int joints = shape.joints.count;
    // The recorded joints are in world space, so multiplying them by the present view poses them
    // rightly even if the camera has moved between the passes. A record with another joint count
    // isn't used, and the model is posed in full below.
    if (!ambrel::det::isFirstDrawPass() && deterministic && joints > 0 && recordedJointCount == joints &&
        gfx.currentCamera != nullptr && shape.animMatrices != nullptr) {
        // The presentation pass repeats the pose of the simulation pass.
        for (int j = 0; j < joints; ++j) gfx.currentCamera->view.multiplyTo(recordedJoints[j], shape.animMatrices[j]);
        return;
    }
    if (shadowCaster != nullptr && ambrel::det::isFirstDrawPass()) aimShadow();
    Boss::refresh(gfx);
    if (gfx.currentCamera != nullptr && shape.animMatrices != nullptr) {
        // poseJoints may change the matrices that Boss::refresh left, so it has to come before
        // both the collision parts and the recording read them.
        poseJoints(shape, gfx.currentCamera->view, gfx.currentCamera->inverseView);
        // The simulation reads the jointed collision parts: they follow the pose just made.
        if (ambrel::det::isFirstDrawPass()) placeJointedParts(shape, gfx.currentCamera->inverseView);
    }
    // Takes the camera back out of the final pose: inverseView times a view-space joint is its
    // world matrix. A model with more joints than recordedJointRoom isn't recorded, and its second
    // pass goes through the full pose as well.
    if (deterministic && ambrel::det::isFirstDrawPass() && gfx.currentCamera != nullptr &&
        shape.animMatrices != nullptr && joints <= recordedJointRoom) {
        recordedJointCount = joints;
        for (int j = 0; j < joints; ++j) {
            gfx.currentCamera->inverseView.multiplyTo(shape.animMatrices[j], recordedJoints[j]);
        }
    }
}

void BossKind::placeJointedParts(Shape& shape, const Matrix4f& inverseView) {
    if (collInfo != nullptr && collInfo->hasParts()) collInfo->placeOnPose(shape, inverseView);
}

namespace {

// A platform that moves only as its boss is posed: the map's pass over its moving shapes leaves
// it where the pose put it, and holds it still (nothing carried) when no pose came since.
class BossPlatform final : public CreatureCollPart {
public:
    explicit BossPlatform(BaseShape* platform) : CreatureCollPart(platform) {}
    void update() override {
        // With no pose since the last update, previousInverse becomes the inverse of the current
        // transform, so the platform's motion comes out as none. After a pose, follow has already
        // set previousInverse and it is kept.
        if (moved == 0) transform.inverse(previousInverse);
        moved = 0;
    }

    std::uint8_t moved = 0;
    // Set by the first follow after a start; until then transform holds no place that a movement
    // could be measured from.
    std::uint8_t placed = 0;
};

}  // namespace

void BossPlatforms::start(Creature& owner, BaseShape* model, MapMgr* map) {
    // The shapes are made once for a model and reused by later starts. Another model rebuilds
    // them, and a null model leaves the list as it is.
    if (model != nullptr && (made == 0 || madeFor != model)) {
        // The shapes of another model leave the map; they stay on the heap until its reset.
        stop();
        made = 1;
        madeFor = model;
        count = 0;
        for (CoreNode* n = model->collInfos.child; n != nullptr; n = n->next) {
            auto* node = static_cast<ObjCollInfo*>(n);
            if (node->collShape == nullptr) continue;
            if (count >= kMaxShapes) {
                kBossLog.print("### TOO MANY PLATFORMS ! (LIMIT=%d)\n", kMaxShapes);
                break;
            }
            auto* platform = ambrel::heapObject<BossPlatform>(node->collShape);
            platform->owner = &owner;
            platform->joint = node->index;
            platform->initVertices();
            shapes[count++] = platform;
        }
    }
    // Runs for reused shapes too: clearing placed keeps the first pose from counting as a movement
    // from the place of an earlier life. A shape that still has a parent is already linked and
    // isn't added twice.
    for (int i = 0; i < count; ++i) {
        static_cast<BossPlatform*>(shapes[i])->placed = 0;
        if (map != nullptr && shapes[i]->parent == nullptr) map->addDynShape(*shapes[i]);
    }
}

void BossPlatforms::stop() {
    for (int i = 0; i < count; ++i) {
        // Only unlinks the shapes. They and count stay, so a later start with the same model can
        // add them again without new heap.
        if (shapes[i]->parent != nullptr) shapes[i]->remove();
    }
}

void BossPlatforms::follow(Shape& shape, const Matrix4f& inverseView) {
    for (int i = 0; i < count; ++i) {
        auto& platform = *static_cast<BossPlatform*>(shapes[i]);
        // A shape whose joint the model doesn't have keeps its transform, and as moved stays 0,
        // update holds it still.
        if (platform.joint < 0 || platform.joint >= shape.joints.count) continue;
        // Saved before multiplyTo overwrites it, because its inverse is what gives the platform's
        // motion since the last pose.
        const Matrix4f before = platform.transform;
        inverseView.multiplyTo(shape.animMatrices[platform.joint], platform.transform);
        // Its first place after a birth carries nothing from where it was before.
        (platform.placed != 0 ? before : platform.transform).inverse(platform.previousInverse);
        platform.placed = platform.moved = 1;
        platform.refreshWorld();
    }
}

// Splits a matrix into scale and rotation. The lengths of its three columns are the scale, and
// each column divided by its length leaves the rotation: (0, 2, 0) gives scale 2 and (0, 1, 0). A
// column of length 0 becomes zeros instead of dividing by 0.
Quat BossKind::jointRotation(const Matrix4f& m, Vector3f& scale) {
    scale = Vector3f{std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]),
                     std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1] + m.m[2][1] * m.m[2][1]),
                     std::sqrt(m.m[0][2] * m.m[0][2] + m.m[1][2] * m.m[1][2] + m.m[2][2] * m.m[2][2])};
    const float s[3] = {scale.x, scale.y, scale.z};
    float r[9];
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) r[i * 3 + c] = s[c] > 0.0f ? m.m[i][c] / s[c] : 0.0f;
    }
    Quat q;
    q.fromMatrix(r);
    return q;
}

// Position is blended linearly and rotation by slerp, which keeps a half-way joint from shrinking
// as a blend of raw matrix entries would. Weight 0 gives the place and turn of from, 1 those of
// to; x going from 4 to 8 at 0.25 gives 5. Scale isn't blended: it is the caller's or else that of
// to, even at weight 0.
void BossKind::blendJoint(const Matrix4f& from, const Matrix4f& to, float weight, Matrix4f& out,
                          const Vector3f* scale) {
    Vector3f fromScale, toScale;
    Quat rotation = jointRotation(from, fromScale);
    rotation.slerp(jointRotation(to, toScale), weight);
    rotation.normalise();
    const Vector3f at{from.m[0][3] * (1.0f - weight) + to.m[0][3] * weight,
                      from.m[1][3] * (1.0f - weight) + to.m[1][3] * weight,
                      from.m[2][3] * (1.0f - weight) + to.m[2][3] * weight};
    out.makeTQS(at, rotation, scale != nullptr ? *scale : toScale);
}

void BossKind::collisionCallback(CollEvent& event) {
    Boss::collisionCallback(event);
    if (event.other != nullptr) collisionEvent(*event.other);
}

bool BossKind::available(Creature& creature) {
    return creature.isAlive() && creature.isVisible() && !creature.isBuried();
}

// Walks the sticker list for living ones outside the mouth. With mouthStickerCount this splits the
// living stickers in two; dead ones still in the list are in neither count.
int BossKind::freeStickerCount() {
    int count = 0;
    for (Creature* sticker = stickers; sticker != nullptr; sticker = sticker->nextSticker) {
        if (sticker->isAlive() && (sticker->flags & Creature::kHeldInMouth) == 0) ++count;
    }
    return count;
}

int BossKind::mouthStickerCount() {
    int count = 0;
    for (Creature* sticker = stickers; sticker != nullptr; sticker = sticker->nextSticker) {
        if (sticker->isAlive() && (sticker->flags & Creature::kHeldInMouth) != 0) ++count;
    }
    return count;
}

// --- Kogane: hidden until something comes close, then it walks about, drops pellets when hit,
// and leaves after its stay.

Kogane::Kogane(BossKindProp* props) : BossKind(props) {}

void Kogane::behave() {
    BossKindProp& p = prop();
    const float full = p.f("s00");
    // Grows by o01 a second and stops exactly at s00. Only scale.x is read, so the three axes have
    // to stay equal.
    const auto grow = [&] {
        if (scale.x < full) {
            const float next = std::min(full, scale.x + p.f("o01") * frameTime());
            scale = Vector3f{next, next, next};
        }
    };
    const auto leave = [&] {
        nextState = 0;
        animFinished = 0;
        ambrel::boss::announce(*this, kKoganeResultFlag);
    };
    readGround();
    // Hidden time isn't counted, so the stay begins when it comes out. Walking and pausing compare
    // the timer with stayTime; the hit state doesn't, so a hit plays to its end before the boss
    // can leave.
    if (state != 1) stateTimer += frameTime();
    switch (state) {
        case 1: {  // hidden: the first captain, else Budl, that comes close calls it out
            if (triggered == 0) {
                const float wake = p.f("o00");
                const auto near = [&](Creature& c) {
                    return quick(c.position, position) < wake && std::fabs(c.position.y - position.y) < wake;
                };
                // Budls are searched only when no captain is near. Which creature was found
                // doesn't matter later, as only triggered is kept.
                Creature* comer = ambrel::boss::firstCaptain(near);
                if (comer == nullptr) comer = ambrel::boss::firstBudl(near);
                if (comer != nullptr) triggered = 1;
            }
            if (triggered != 0) {
                nextState = 2;
                animFinished = 0;
                animSpeed = kKoganeAnimSpeed;
                wanderTimer = 0.0f;
                startMotion(kKoganeWalkMotion);
                // The step out comes before pickWalkGoal, which measures the goal from position.
                // With rotation.y at 0 the boss moves 5 units along z.
                position.x += kKoganeStepOut * std::sin(rotation.y);
                position.z += kKoganeStepOut * std::cos(rotation.y);
                targetable = 1;
                needsShadow = 1;
                pickWalkGoal();
                ambrel::boss::announce(*this, kKoganeResultFlag);
                startEffects({kKoganePuff}, position);
            }
            targetVelocity = Vector3f{};
            break;
        }
        case 2:  // walking
            wanderTimer += frameTime();
            turnToTarget(p.f("p10"));
            headFor(*this, p.f("p00"));
            grow();
            // The order of the tests is a ranking: an expired stay beats a hit, a hit beats
            // reaching the goal, and only then does a long or blocked walk get a new goal.
            if (stateTimer > stayTime) {
                leave();
            } else if (hitByBudl != 0) {
                goHit();
            } else if (quick(position, targetPosition) < kKoganeGoalNear) {
                nextState = 3;
                animFinished = 0;
                wanderTimer = 0.0f;
                startMotion(kKoganePauseMotion);
                // velocity is cleared along with its target, so the boss stops at once instead of
                // slowing into the pause.
                targetVelocity = velocity = Vector3f{};
                pauseTime = between(p.f("t10"), p.f("t11"));
                if (groundFx >= 0) startEffects({groundFx}, position);
                if (isCaptainInReach() && playerState != nullptr) playerState->resultFlags.setOn(kKoganeResultFlag);
            } else if (wanderTimer > p.f("t50") || wallHit != 0) {
                goWalk(false);
            }
            break;
        case 3:  // pausing
            wanderTimer += frameTime();
            grow();
            if (stateTimer > stayTime) {
                leave();
            } else if (hitByBudl != 0) {
                goHit();
            } else if (wanderTimer > pauseTime) {
                goWalk(true);
            }
            break;
        case 4:  // hit: the motion's keys make the drops; at its end on its way again
            // The speed fades by a twentieth at each call, as in 100, 95, 90.25, so the boss
            // slides on for a while under the hit.
            targetVelocity = Vector3f{targetVelocity.x * 0.95f, targetVelocity.y * 0.95f, targetVelocity.z * 0.95f};
            grow();
            // The key that sets animFinished also clears hitByBudl in keyEvent. If that flag
            // stayed set, the new walk would turn straight into another hit.
            if (animFinished != 0) goWalk(true);
            break;
        case 0:  // leaving
            targetVelocity = Vector3f{};
            if (scale.x > 0.0f) {
                // The clamp lands on exactly 0, so the test below removes the boss in the same
                // call.
                const float next = std::max(0.0f, scale.x - p.f("o02") * frameTime());
                scale = Vector3f{next, next, next};
            }
            if (scale.x <= 0.0f) {
                startEffects({kKoganePuff}, position);
                finishKill();
            }
            break;
        default:
            break;
    }
    // A wall contact counts for one call only. One that came while pausing or hit is dropped here
    // and doesn't redirect the next walk.
    wallHit = 0;
}

void Kogane::collisionEvent(Creature& other) {
    // The type is tested before the cast, since other can be another sort of creature. Once the
    // flag is set, more flying Budls add nothing until the hit motion ends, so a volley counts as
    // one hit.
    if (hitByBudl == 0 && other.objType == ambrel::boss::kBudlType &&
        static_cast<Budl&>(other).inState(BudlStateId::kFlying)) {
        hitByBudl = 1;
    }
}

// Doesn't call the base handler, so it must set animFinished and count loops itself. One cue key
// serves two motions, and state tells them apart.
void Kogane::keyEvent(int kind, int value) {
    switch (kind) {
        case BaniKeyEvent::kFinished:
            animFinished = 1;
            if (state == 4) hitByBudl = 0;
            break;
        case BaniKeyEvent::kFirstCue:  // the hit motion's drop, a walk's step
            if (state == 4) {
                dropForHit();
            } else if (state == 2 && groundFx >= 0) {
                startEffects({groundFx}, position);
            }
            break;
        case BaniKeyEvent::kFirstCue + 1:  // the hit motion's landing
            if (state == 4) {
                startEffects({inWater != 0 ? kWaterSplash : kKoganePuff}, position);
                rumbleAndShake(kKoganeHitRumble, -1, position);
            }
            break;
        case BaniKeyEvent::kLoopEnd:
            ++loopCount;
            break;
        case BaniKeyEvent::kEventKey0:
            // The key's value is an offset into the step sounds: 2 plays row 120. A negative one
            // would fall before the first row and plays nothing.
            if (seContext != nullptr && value >= 0) seContext->playSe(kKoganeStepSounds + value);
            break;
        default:
            break;
    }
}

void Kogane::pickWalkGoal(bool fromWayPoint) {
    BossKindProp& p = prop();
    float base = faceDirection;
    // Without a route manager or a way point, the goal is based on the boss's own heading.
    if (fromWayPoint && GameCoreSection::routeMgr != nullptr) {
        if (WayPoint* point =
                way_points::getNearestWayPoint(*GameCoreSection::routeMgr, FourCharId{"test"}, position)) {
            base = std::atan2(point->position.x - position.x, point->position.z - position.z);
        }
    }
    // The drawn angle is a whole spread in degrees. Dividing by 360 instead of 180 halves it, so a
    // draw of 90 turns the heading by pi / 4, or 45 degrees, to one side or the other.
    const float turn = between(p.f("p50"), p.f("p51")) * kPi / 360.0f;
    const float distance = between(p.f("p52"), p.f("p53"));
    const float heading = base + (random01() > 0.5f ? turn : -turn);
    targetPosition =
        Vector3f{position.x + std::sin(heading) * distance, 0.0f, position.z + std::cos(heading) * distance};
}

// One flag makes two choices. With the motion, the walk starts afresh along the boss's own
// heading, as after a pause or a hit. Without it, the walk motion runs on and the goal is based on
// the nearest way point. wanderTimer restarts in both cases, or the t50 limit would be passed
// again at the next call.
void Kogane::goWalk(bool withMotion) {
    nextState = 2;
    animFinished = 0;
    wanderTimer = 0.0f;
    if (withMotion) startMotion(kKoganeWalkMotion);
    pickWalkGoal(!withMotion);
    if (groundFx >= 0) startEffects({groundFx}, position);
    ambrel::boss::announce(*this, kKoganeResultFlag);
}

void Kogane::goHit() {
    nextState = 4;
    animFinished = 0;
    startMotion(kKoganeHitMotion);
    const float d = faceDirection;
    const float half = kPi / 2.0f;
    // Headings are (sin, cos) in x and z. Facing along z gives (0, 0, 1) ahead, then (1, 0, 0) and
    // its negative for the sides.
    const Vector3f dirs[3] = {{std::sin(d), 0.0f, std::cos(d)},
                              {std::sin(d + half), 0.0f, std::cos(d + half)},
                              {-std::sin(d + half), 0.0f, -std::cos(d + half)}};
    for (int k = 0; k < 3; ++k) startEffects({kKoganeHitEffects[k]}, position, &dirs[k]);
    rumbleAndShake(kKoganeHitRumble, -1, position);
    ambrel::boss::announce(*this, kKoganeResultFlag);
}

void Kogane::readGround() {
    CollTriangle* ground = mapMgr != nullptr ? mapMgr->getGroundTriangle(position.x, position.z) : nullptr;
    if (ground == nullptr) {
        inWater = 0;
        return;
    }
    // The attribute is the top three bits of mapCode: 0xA0000000 shifted down by 29 gives 5,
    // water. The mask keeps it within the eight entries of the dust table.
    const int attribute = static_cast<int>((static_cast<std::uint32_t>(ground->mapCode) >> 29) & 7u);
    if (attribute == 5) {
        // The splash and ripples belong to stepping in, so they start once per entry. groundFx at
        // -1 then keeps its steps from raising dust.
        if (inWater == 0) {
            inWater = 1;
            groundFx = -1;
            startEffects({kWaterSplash}, position);
            startRipples(position, &ripple, 1.0f, &position);
        }
        return;
    }
    inWater = 0;
    // Attribute 7 keeps the dust of the ground before it; straight after water that is still -1,
    // so none.
    if (attribute != 7) groundFx = kKoganeGroundDust[attribute];
}

int Kogane::dropTypeOfHit(int hits) {
    // The drops of the hits in turn: a small pellet, water, water, a bigger pellet.
    constexpr int kDropTypes[4] = {kSmallPellet, kWater, kWater, kBigPellet};
    // Hits count from 1. Hit 4 gives index 3, the bigger pellet, hit 5 starts the row again, and
    // from hit 9 on there is no drop.
    if (hits < 1 || hits > kKoganeMostDrops) return kNoDrop;
    return kDropTypes[(hits - 1) % 4];
}

namespace {

// Where the Kogane's drops come from: its body part, or its position without one.
Vector3f koganeBody(Kogane& kogane) {
    CollPart* body = kogane.collInfo != nullptr ? kogane.collInfo->getSphere(FourCharId{"cent"}) : nullptr;
    return body != nullptr ? body->centre : kogane.position;
}

}  // namespace

void Kogane::dropForHit() {
    // Counted before a drop is tried, so the sequence moves on even when nothing can be made.
    ++hits;
    const int type = dropTypeOfHit(hits);
    if (type == kSmallPellet || type == kBigPellet) {
        dropPellet(type == kSmallPellet ? 0 : 1);
        return;
    }
    if (type != kWater || itemMgr == nullptr) return;
    // Two droplets of falling water, thrown out behind it to either side.
    const Vector3f from = koganeBody(*this);
    for (int i = 0; i < kKoganeDroplets; ++i) {
        // Droplet 0 takes the heading minus 36 degrees and droplet 1 the heading plus 36. The
        // minus signs before sin and cos below turn both to point behind the boss.
        const float a = faceDirection - kDropletSpread + static_cast<float>(i) * 2.0f * kDropletSpread;
        ItemCreature* droplet = itemMgr->birth(MizuItem::kFallWaterType);
        if (droplet == nullptr) return;
        Vector3f at{from.x - kKoganeDropHeight * std::sin(a), from.y + kKoganeDropHeight,
                    from.z - kKoganeDropHeight * std::cos(a)};
        droplet->init(at);
        droplet->velocity = Vector3f{-kDropletThrow * std::sin(a), kDropletThrowUp, -kDropletThrow * std::cos(a)};
        droplet->startAI(0);
    }
}

void Kogane::dropPellet(int size) {
    int colour = dropPelletColour;
    // A colour above 2 asks for a random one. The factor lies just under 3, so even a draw of 1 is
    // cut down to 2.
    if (colour > 2) colour = static_cast<int>(random01() * 2.9999969f);
    const std::uint32_t id = bossDropPelletId(colour, size);
    if (id == 0) {
        kBossLog.print("color(%d) size(%d) is not valid!\n", colour, size);
        return;
    }
    if (pelletMgr == nullptr) return;
    Pellet* pellet = pelletMgr->newPellet(FourCharId{id});
    if (pellet == nullptr) return;
    const float d = faceDirection;
    const Vector3f from = koganeBody(*this);
    Vector3f at{from.x - kKoganeDropHeight * std::sin(d), from.y + kKoganeDropHeight,
                from.z - kKoganeDropHeight * std::cos(d)};
    pellet->init(at);
    pellet->velocity = Vector3f{-kKoganeThrow * std::sin(d), kKoganeThrowUp, -kKoganeThrow * std::cos(d)};
    pellet->faceDirection = d;
    pellet->startAI(0);
    if (seContext != nullptr) seContext->playSe(kKoganePelletSound);
}

void Kogane::initKind(BirthInfo& /*placement*/) {
    flags |= kOnGround;
    mapRadius = 25.0f;
    targetable = 0;
    invincible = 1;
    needsShadow = 0;
    size = 20.0f;
    triggered = hitByBudl = 0;
    // It starts at scale 0 and stays so while hidden; grow raises it once it walks.
    scale = Vector3f{};
    state = nextState = 1;
    startMotion(kKoganeWalkMotion);
    inWater = 0;
    hits = 0;
    groundFx = -1;
    ripple.active = &inWater;
    stayTime = between(prop().f("t00"), prop().f("t01"));
}

void Kogane::finishKill() {
    alive = atari = 0;
    // The ripples were given addresses inside this boss, so they are ended before the boss is
    // given up.
    finishEffectsOf(&ripple, false);
    Boss::finishKill();
}

// --- King

int King::loops(int n, int lo, int hi, int first, int middle, int last) {
    // Gives first up to lo, last from hi on, and a rounded curve between. Passing both tests means
    // lo < n < hi, so the division can't be by 0. With lo 10, hi 30 and the values 1, 4, 10, n =
    // 20 gives x = 1 and 4; n = 15 gives x = 0.5, then 2.125, and so 2.
    if (n >= hi) return last;
    if (n <= lo) return first;
    // The quadratic through (0, first), (1, middle), (2, last).
    const float x = static_cast<float>(n - lo) / static_cast<float>(hi - lo) * 2.0f;
    const float value = static_cast<float>(first) * (x - 1.0f) * (x - 2.0f) / 2.0f -
                        static_cast<float>(middle) * x * (x - 2.0f) + static_cast<float>(last) * x * (x - 1.0f) / 2.0f;
    const int count = static_cast<int>(value + 0.5f);
    // A curve through three points can swing past its ends, hence the clamp, which relies on first
    // being no greater than last.
    return std::max(first, std::min(last, count));
}

// --- Mizu

Mizu::Mizu(BossKindProp* props) : BossKind(props) {}

void Mizu::start(bool open) {
    mapRadius = kMizuMapRadius;
    needsShadow = 1;
    size = kMizuSize;
    animSpeed = 30.0f;
    // The idle emitters are made before the branch because both ways on act on them: goOpen lets
    // them run, the plugged start pauses them.
    idleMist = startOwnedDrawOnlyEffect(kMizuIdleMist, position, this);
    idleSpray = startOwnedDrawOnlyEffect(kMizuIdleSpray, position, this);
    puff.mizu = this;
    puff.column = nullptr;
    startMotion(kMizuIdleMotion);
    if (open) {
        state = nextState = kOpen;
        goOpen();
        return;
    }
    state = nextState = kPlugged;
    launching = shown = alive = targetable = 1;
    stateTimer = 0.0f;
    hitCount = 0;
    pauseIdle(true);
}

void Mizu::pauseIdle(bool paused) {
    // The loop holds the addresses of the two fields, so forgetFreedEffect can clear the field
    // itself. An emitter that is gone is skipped.
    for (zen::particleGenerator** g : {&idleMist, &idleSpray}) {
        forgetFreedEffect(*g, this);
        if (*g == nullptr) continue;
        if (paused) {
            (*g)->state |= zen::GeneratorParams::kPaused;
        } else {
            (*g)->state &= ~zen::GeneratorParams::kPaused;
        }
    }
}

// Keeps the puff on top of the water column by finding the highest upper edge among its drops. A
// drop with origin 10, local height 30 and size 5 reaches 45. With no drops the column's own
// height is used; without a column the puff stays where it is.
bool Mizu::SpringPuff::invoke(zen::particleGenerator* g) {
    forgetFreedEffect(column, mizu);
    if (column == nullptr) return true;
    float top = column->position.y;
    // The particle list is a ring whose head is no particle, so the walk ends on coming back to
    // the head.
    for (zen::zenList* node = column->particles.next; node != &column->particles; node = node->next) {
        const auto* drop = static_cast<const zen::particleMdl*>(node);
        top = std::max(top, drop->origin.y + drop->localPosition.y + drop->size);
    }
    g->position = Vector3f{column->position.x, top, column->position.z};
    return true;
}

void Mizu::endEffects(bool force) {
    finishOwnedEffect(idleMist, this);
    finishOwnedEffect(idleSpray, this);
    finishEffectsOf(&puff, force);
    // A puff still running finds no column from here on and returns early from invoke.
    puff.column = nullptr;
}

void Mizu::finishKill() {
    alive = atari = 0;
    endEffects(false);
    Boss::finishKill();
}

void Mizu::stopEffects() { endEffects(true); }

// Bypasses BossKind::update, so an open geyser keeps working although goOpen has cleared alive.
// Nothing moves or collides here either.
void Mizu::update() {
    // Its life is never consulted: it opens by hits and never dies.
    pendingDamage = 0.0f;
    behave();
    updateAnimation();
}

bool Mizu::attackOtherPart() {
    startEffects({kMizuHitSpray, kMizuHitBurst}, position);
    return true;
}

void Mizu::behave() {
    // Pinned back at each call, so a push from elsewhere doesn't add up.
    position = homePosition;
    switch (state) {
        case kPlugged:
            if (hitCount >= bossParms().hitsFromBound3.value) goOpen();
            break;
        case kOpen:
            checkStanding();
            // Tested right after checkStanding, so a captain who steps on is launched in the same
            // call.
            if (launching != 0) goLaunch();
            break;
        case kLaunched:
            stateTimer += frameTime();
            if (stateTimer > kRestSeconds) goOpen();
            break;
        default:
            break;
    }
}

void Mizu::checkStanding() {
    // Only the closest captain is tested. goLaunch leaves launching at 1 and goOpen clears it, so
    // standing on the geyser counts again only after it reopens.
    if (launching == 0 && naviMgr != nullptr) {
        if (Navi* navi = naviMgr->findClosestNavi(position)) {
            if (std::fabs(navi->position.x - position.x) < kStandHalfWidth &&
                std::fabs(navi->position.z - position.z) < kStandHalfWidth &&
                std::fabs(navi->position.y - position.y) < kStandHeight) {
                launching = 1;
            }
        }
    }
    if (stateTimer > kSoundSeconds) {
        stateTimer = 0.0f;
        if (seContext != nullptr) seContext->playSe(kGeyserSound);
    } else {
        stateTimer += frameTime();
    }
}

// Serves both the first opening and the return after a launch, so it resets what either may leave
// behind: launching, the timer, the hit count and the paused emitters.
void Mizu::goOpen() {
    nextState = kOpen;
    startMotion(kMizuIdleMotion);
    launching = shown = alive = targetable = 0;
    stateTimer = 0.0f;
    hitCount = 0;
    pauseIdle(false);
    if (seContext != nullptr) seContext->playSe(kGeyserSound);
}

// Fills out with at most the given number of captains and returns how many. Reach is measured in
// the ground plane and includes its edge: dx 48 and dz 64 give 2304 + 4096 = 6400, which still
// flies.
int Mizu::captainsToLaunch(Creature** out, int most) {
    if (naviMgr == nullptr) return 0;
    const int captains = naviMgr->numNavis();
    int count = 0;
    for (int n = naviMgr->getFirst(); !naviMgr->isDone(n) && count < most; n = naviMgr->getNext(n)) {
        Creature* navi = naviMgr->getObject(n);
        if (navi == nullptr) continue;
        const float dx = navi->position.x - position.x;
        const float dz = navi->position.z - position.z;
        // A lone captain always flies; with two, those near the geyser.
        if (captains > 1 && dx * dx + dz * dz > kLaunchReachSquared) continue;
        out[count++] = navi;
    }
    return count;
}

void Mizu::goLaunch() {
    nextState = kLaunched;
    startMotion(kMizuLaunchMotion);
    launching = 1;
    shown = alive = targetable = 0;
    stateTimer = 0.0f;
    hitCount = 0;
    // The landing point lies territory units ahead of the geyser. Its height comes from the map,
    // or stays at the geyser's own without one.
    Vector3f landing{position.x + std::sin(faceDirection) * bossParms().territory.value, position.y,
                     position.z + std::cos(faceDirection) * bossParms().territory.value};
    if (mapMgr != nullptr) landing.y = mapMgr->getMinY(landing.x, landing.z);
    Creature* captains[kMostCaptains] = {};
    // Captains are gathered before the first is launched, so each reach test sees the positions
    // from before the flight.
    const int count = captainsToLaunch(captains, kMostCaptains);
    for (int n = 0; n < count; ++n) {
        InteractGeyzer geyser(this, landing, 0.0f);
        captains[n]->acceptInteraction(geyser);
    }
    pauseIdle(true);
    if (EffectMgr* effects = EffectMgr::instance()) effects->createDrawOnly(kMizuPuff, position, &puff);
    puff.column = startOwnedDrawOnlyEffect(kMizuColumn, position, this);
    if (puff.column != nullptr) puff.column->initialOrientation = Vector3f{1.0f, 0.0f, 0.0f};
    startEffects({kMizuSplash}, position);
    if (seContext != nullptr) {
        seContext->stopSe(kGeyserSound);
        seContext->playSe(kLaunchSound);
    }
}

// --- the pools' classes and the kinds' part of a birth

Boss* makeBossOfPool(int pool, BossKindProp* props) {
    // Pools 7 and 8 share a class and differ only in isCore, and 1 and 9 both hold snakes. A
    // number without a case yields a Mizu, so a new pool needs its own case.
    switch (pool) {
        case 0:
            return ambrel::heapNew<Spider>(props);
        case 1:
        case 9:
            return ambrel::heapNew<Snake>(props);
        case 2:
            return ambrel::heapNew<Slime>(props);
        case 3:
            return ambrel::heapNew<King>(props);
        case 4:
            return ambrel::heapNew<Kogane>(props);
        case 5:
            return ambrel::heapNew<Pom>(props);
        case 6:
            return ambrel::heapNew<KingBack>(props);
        case 7:
        case 8: {
            auto* part = ambrel::heapNew<Nucleus>(props);
            part->isCore = pool == 8 ? 1 : 0;
            return part;
        }
        default:
            return ambrel::heapNew<Mizu>(props);
    }
}

void finishBossBirth(Boss& boss, int kind, int colour) {
    // These are kind numbers, not pool numbers: 7 is a snake here but a Nucleus pool above. The
    // casts below rely on the boss having been made for its kind.
    constexpr int kSlimeKind = 2, kPomKind = 5, kSecondSnakeKind = 7, kPluggedMizu = 8, kOpenMizu = 9;
    switch (kind) {
        case kSlimeKind: {
            auto& slime = static_cast<Slime&>(boss);
            BirthInfo at;
            at.position = boss.position;
            at.rotation = boss.rotation;
            slime.nucleus = static_cast<Nucleus*>(bossMgr->takeFromPool(7));
            slime.core = static_cast<Nucleus*>(bossMgr->takeFromPool(8));
            // A pool may give no part; the slime then keeps a null pointer for it. owner is set
            // last, so neither init can overwrite it.
            for (Nucleus* part : {slime.nucleus, slime.core}) {
                if (part == nullptr) continue;
                part->initCommon(at, BossType::Nucleus);
                part->initKind(at);
                part->owner = &slime;
            }
            break;
        }
        case kPomKind:
            // The colour is settled before prepareMaterials runs. As with Kogane's pellets, a
            // value above 2 is replaced by a random 0, 1 or 2.
            static_cast<Pom&>(boss).colour = colour > 2 ? static_cast<int>(random01() * 2.999997f) : colour;
            static_cast<Pom&>(boss).prepareMaterials();
            break;
        case kSecondSnakeKind:
            static_cast<Snake&>(boss).riseNearTarget = 0;
            break;
        case kPluggedMizu:
        case kOpenMizu:
            static_cast<Mizu&>(boss).start(kind == kOpenMizu);
            break;
        default:
            break;
    }
}
