// The King, the Spider and the King's back: the bosses that walk (or stand) on their own feet.
#include <algorithm>
#include <cmath>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/enemies/boss_kinds.h"
#include "game/enemies/boss_mgr.h"
#include "game/enemies/boss_search.h"
#include "game/enemies/enemy_support.h"
#include "game/screens/effect_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/generator.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/collision/shadow_caster.h"
#include "src/sysBrisel/shape/shape.h"

using namespace ambrel::boss;

namespace {

constexpr float kKingSize = 150.0f;
constexpr float kKingMapRadius = 50.0f;
constexpr float kWalkAnimSpeed = 30.0f;
// The King's effects: saliva strands, the front strand and the spread; the damage stars.
constexpr int kSalivaStrand = 116, kSalivaStrandFront = 117, kSalivaSpread = 118;
constexpr int kStarFlash = 47, kStarBurst = 48, kStarCircle = 104;
// The two heights leave a gap on purpose. A foot counts as down below 3.75 and as up above 10;
// between them it keeps its last state, so a foot hovering near one limit does not land again and
// again.
constexpr float kFootDownBelow = 3.75f;
constexpr float kFootUpAbove = 10.0f;
constexpr float kKingFootSpread = 40.0f;  // the feet beside the body when the model has no foot joints
// The second entry is the higher joint number, and posesFeet() relies on that when it checks that
// the model and the pose buffers reach this far.
constexpr int kKingFootJoints[2] = {3, 6};
constexpr int kKingResultFlag = 49;
constexpr int kKingStompSound = 77;
// Blend rates are in blends per second: 3 takes a third of a second to reach the new motion, 6 a
// sixth and 10 a tenth.
constexpr float kBlendSoft = 3.0f;
constexpr float kBlendChew = 6.0f;
constexpr float kBlendAppear = 10.0f;
constexpr float kBudlPress = 500.0f;
constexpr float kSpitUpward = 300.0f;
constexpr float kFlickThird = -1000.0f;
constexpr float kCarriedBombDamage = 100.0f;
constexpr float kWallPush = 0.01f;
// The King's one-shot effects, rumbles and camera vibrations.
constexpr int kStompEffect = 103, kStompRumble = 4, kStompVibration = 3;
constexpr int kFootDragDust = 102;
constexpr int kWaterSplash = 15;
constexpr float kFootRippleSize = 2.0f;
constexpr float kKingShadowReach = 150.0f, kShadowEyeHeight = 1000.0f, kShadowTargetHeight = 50.0f;
constexpr float kSpiderShadowReach = 500.0f, kSpiderShadowEye = 1200.0f;
constexpr float kWalkerShadowFov = 35.0f;     // the King's and the Spider's own shadow
constexpr float kShadowLinkHeight = 1200.0f;  // the dropping Spider's body this near: its shadow shows
constexpr int kDropSplat = 119;               // a saliva drop or spat-out debris hitting the ground
constexpr float kDragDust = 2.0f;             // a planted foot moved farther than this in a frame
constexpr int kAppearRumble = 5, kAppearVibration = 4;
constexpr int kShakeRumble = 4, kJumpRumble = 5, kLandVibration = 2;
constexpr int kDustBurst = 105, kJumpEffect = 106, kSpitEffect = 125;
constexpr int kGulpSpray = 123, kGulpSplash = 122, kGulpSpit = 124;
constexpr float kSpitBelowNose = 80.0f, kSpitSpeed = 250.0f;
constexpr int kPartsSpitSound = 290;  // system sound row of a spat-out ship part

constexpr int kSpiderResultFlag = 46;
constexpr float kSpiderMapRadius = 64.0f;
constexpr float kSpiderHalfDead = 0.35f;
constexpr float kSpiderDropUpward = 200.0f;
constexpr float kSproutDropDelay = 5.0f;  // seconds
constexpr int kSpiderSoundBase = 41;
// Applied in moveLegs() to the length of the body's velocity, which is a distance per frame there
// and is not scaled by the frame time.
constexpr float kBodyStep = 6.0f;  // the most the Spider's body moves in a frame
// The Spider's effects, rumbles and camera vibrations.
constexpr int kLandRumble = 5, kLandShake = 2, kShakeStartRumble = 3;
constexpr int kFootDust = 224, kFootSplash = 67, kFootSpray = 85, kFootRumble = 14, kFootShake = 3;
constexpr int kLegBreakJoint = 189, kLegBreakRumble = 5;
constexpr int kLegFlashSound = 45, kLegBreakSound = 44;
constexpr float kLegFlashChance = 0.2f;
constexpr int kHalfDeadSmoke = 184, kPerishDust = 192, kPerishBurst = 191, kLegSpark = 183;
constexpr int kLiftDust = 181, kLiftDrops = 182;
constexpr float kFootRippleScale = 3.0f;
// The collision part at the top of each leg's chain: the leg effects name the legs by these.
constexpr FourCharId kLegPart[Spider::kLegs] = {FourCharId{"leg3"}, FourCharId{"leg4"}, FourCharId{"leg2"},
                                                FourCharId{"leg1"}};

// The parts along a leg's chain, from its top down through the first children; the number found
// (up to one more than the leg's segments).
int legChain(Spider& spider, int leg, CollPart* (&chain)[Spider::kLegSegments + 1]) {
    CollPart* part =
        spider.collInfo != nullptr && spider.collInfo->hasParts() ? spider.collInfo->getSphere(kLegPart[leg]) : nullptr;
    int found = 0;
    // The bound is tested before the write, so the last index used is kLegSegments, which is the
    // array's last place. A missing part leaves the count at 0 and the callers' loops over
    // neighbouring pairs then do nothing.
    for (; part != nullptr && found <= Spider::kLegSegments; part = part->childAt(0)) chain[found++] = part;
    return found;
}

// Answers -1 when the collision data, the named part or its children are missing. King::initKind()
// adds two of these, so a model without either slot group gives -2, and bite() tests slotCount > 0
// before it uses slots.
int childCount(CollInfo* info, FourCharId id) {
    if (info == nullptr) return -1;
    CollPart* part = info->getSphere(id);
    if (part == nullptr || part->child == CollPart::kNone) return -1;
    int count = 0;
    while (part->childAt(count) != nullptr) ++count;
    return count;
}

}  // namespace

// --- King

King::King(BossKindProp* props) : BossKind(props) {}

// Puts the King below ground, where he stays until behave() finds someone close enough and calls
// appear(). The joint points and foot flags are set to matching present and previous values, so
// the first frame sees no landing, no dragging and no movement of the mouth.
void King::initKind(BirthInfo& /*placement*/) {
    BossKindProp& p = prop();
    startHidden(kKingMapRadius);
    size = kKingSize;
    needsShadow = 0;
    state = nextState = kUnderground;
    startMotion(3);
    animSpeed = kWalkAnimSpeed;
    // 1 lets preyAtMouth() start a bite; 0 closes that path and opens findJumpTarget() in its
    // place. rethinkBiteMode() chooses between them.
    biteMode = 1;
    slotCount = childCount(collInfo, FourCharId{"slt1"}) + childCount(collInfo, FourCharId{"slt2"});
    slotMask = jumpCount = stickerTotal = bombsSwallowed = loopLimit = 0;
    // t12 is a whole angle in degrees and this is half of it in radians: 120 / 360 * pi is about
    // 1.047, or 60 degrees to either side of the facing.
    jumpHalfAngle = p.f("t12") / 360.0f * kPi;
    blendCapture = drool = mouthOpenFx = mouthOpen = 0;
    for (int k = 0; k < 2; ++k) {
        // Starting as down, now and before, keeps updateAnimation() from treating the first frame
        // as a stomp.
        footDown[k] = footDownBefore[k] = 1;
        splashing[k] = 0;
        footGround[k] = -1;
    }
    blendRate = blendProgress = walkFactor = pulsePhase = 0.0f;
    stomps = 0;
    foot[0] = foot[1] = footBefore[0] = footBefore[1] = position;
    mouthJoint = spitJoints[0] = spitJoints[1] = position;
    flags |= kOnGround;
    dripBefore = dripPoint;
    platforms.start(*this, shapeObject != nullptr ? shapeObject->shape : nullptr, mapMgr);
    startSaliva();
    if (shadowCaster != nullptr) shadowCaster->fov = kWalkerShadowFov;
}

void King::update() { behaveMoveAnimate(); }

// Starts a cross-fade from the pose now shown to the motion just started. If a fade is still
// running, blendCapture makes poseJoints() take the half-blended pose as the new starting point;
// without it the body would jump back to the older pose.
void King::startBlend(float rate) {
    if (blendProgress > 0.0f) blendCapture = 1;
    blendRate = rate;
    // Zero means that no blend is running, so the start has to be a tiny positive number.
    blendProgress = 0.00001f;
}

// Advances the blend, works out which feet are on the ground, turns that into walking speed and
// foot effects, and then moves the animation on. When the model supplies its feet, foot[] holds
// what poseJoints() wrote for the last pose.
void King::updateAnimation() {
    const float dt = frameTime();
    if (blendProgress > 0.0f) {
        blendProgress += dt * blendRate;
        if (blendProgress > 1.0f) blendProgress = 0.0f;
    }
    // The feet: where the last pose put the model's foot joints, else beside the body.
    const bool posedFeet = shapeObject != nullptr && shapeObject->shape != nullptr && posesFeet(*shapeObject->shape);
    for (int k = 0; k < 2; ++k) {
        if (!posedFeet) {
            Vector3f at = position;
            const float side = k == 0 ? kKingFootSpread : -kKingFootSpread;
            // (cos, -sin) is at right angles to the facing (sin, cos). With a facing of 0 the King
            // looks along +z, foot 0 stands 40 toward +x and foot 1 the same distance toward -x.
            at.x += std::cos(faceDirection) * side;
            at.z -= std::sin(faceDirection) * side;
            footBefore[k] = foot[k];
            foot[k] = at;
        }
        const float height = foot[k].y - position.y;
        if (height < kFootDownBelow) footDown[k] = 1;
        if (height > kFootUpAbove) footDown[k] = 0;
    }
    // The body is driven forward only while a foot is planted, so it does not glide with both feet
    // in the air.
    const bool anyDown = footDown[0] != 0 || footDown[1] != 0;
    if (walkFactor > 0.0f && anyDown) {
        float speed = dt * animSpeed * walkFactor;
        // Touching a wall cuts the walk to a fifth of its speed.
        if (wallHit != 0) speed /= 5.0f;
        targetVelocity = Vector3f{std::sin(faceDirection) * speed, 0.0f, std::cos(faceDirection) * speed};
        // The creature moves by velocity per second: the step of this frame over the frame time.
        if (dt > 0.0f) targetVelocity = Vector3f{targetVelocity.x / dt, 0.0f, targetVelocity.z / dt};
    } else if (!(walkFactor > 0.0f && wallHit != 0)) {
        // Reached without a planted foot or without a walk. The velocity is cleared unless he is
        // walking, has both feet up and touches a wall; in that case it stays as it was.
        targetVelocity = velocity = Vector3f{};
    }
    // The wall contact counts for one frame and must be reported again to slow the next one. It is
    // cleared after both tests above have read it.
    wallHit = 0;
    for (int k = 0; k < 2; ++k) {
        // A landing is the change from up to down, so footDownBefore must not be updated until the
        // end of this loop, after the tests that read it.
        if (footDown[k] != 0 && footDownBefore[k] == 0) landFootOnGround(k);
        // Outside states 1 to 14 a landing still gets its ground check above, but no stomp count,
        // sound, rumble or effect.
        if (footDown[k] != 0 && footDownBefore[k] == 0 && state >= 1 && state <= 14) {
            ++stomps;
            startEffects({kStompEffect}, Vector3f{foot[k].x, foot[k].y - 5.0f, foot[k].z});
            if (seContext != nullptr) seContext->playSe(kKingStompSound);
            rumbleAndShake(kStompRumble, kStompVibration, position);
        }
        // A planted foot dragged along the ground raises dust.
        if (footDown[k] != 0 && quick(foot[k], footBefore[k]) > kDragDust) {
            startEffects({kFootDragDust}, Vector3f{foot[k].x, foot[k].y - 5.0f, foot[k].z});
        }
        footDownBefore[k] = footDown[k];
    }
    advanceAnimation();
}

namespace {

// The light's direction from a point, across the ground.
Vector3f towardLight(const Vector3f& from) {
    // The light's height is left out, so the result is level and the callers can scale it by a
    // reach and add the height of the shadow's eye on their own.
    const Vector3f light = Boss::lightPoint();
    Vector3f l{light.x - from.x, 0.0f, light.z - from.z};
    l.normalise();
    return l;
}

}  // namespace

// shadowCaster must exist when this runs.
void King::aimShadow() {
    // From above the body, toward the light; higher when the body rises off its feet.
    const Vector3f l = towardLight(position) * kKingShadowReach;
    const Vector3f c = collInfo != nullptr && collInfo->hasParts() ? collInfo->parts[0].centre : position;
    // The rise of the first collision part above the feet counts four times. With the feet at 0
    // and the centre at 40, h is 40 + 3 * 40 = 160 and the light stands at 1160; a centre at or
    // below the feet adds nothing.
    const float h = c.y > position.y ? c.y + 3.0f * (c.y - position.y) : c.y;
    shadowCaster->lightPosition = Vector3f{c.x + l.x, h + kShadowEyeHeight, c.z + l.z};
    shadowCaster->target = Vector3f{position.x, position.y + kShadowTargetHeight, position.z};
}

// Runs when a foot comes down. It notes the ground's kind, makes a splash on water and keeps one
// set of ripples per foot, which lasts until that foot lands on something else.
void King::landFootOnGround(int k) {
    constexpr std::uint32_t kWater = 5;
    CollTriangle* ground = mapMgr != nullptr ? mapMgr->getGroundTriangle(foot[k].x, foot[k].z) : nullptr;
    // The ground kind sits in the top three bits of the map code, so a code of 0xA0000000 gives 5,
    // the water value. The cast to unsigned keeps the shift from dragging the sign bit along. No
    // ground gives -1.
    footGround[k] = ground != nullptr ? static_cast<int>((static_cast<std::uint32_t>(ground->mapCode) >> 29) & 7u) : -1;
    if (footGround[k] != static_cast<int>(kWater)) {
        // The ripple effect watches this flag through its active pointer, so clearing it is what
        // ends the ripples.
        splashing[k] = 0;
        return;
    }
    startEffects({kWaterSplash}, foot[k]);
    // Each landing in water splashes, but ripples that already run are not started a second time.
    if (splashing[k] != 0) return;
    splashing[k] = 1;
    // The callback's pointers are filled in before the effect starts, because invoke() follows
    // them without testing for null.
    ripples[k].king = this;
    ripples[k].active = &splashing[k];
    ripples[k].foot = &foot[k];
    startRipples(foot[k], &ripples[k], kFootRippleSize);
}

bool King::posesFeet(const Shape& shape) const {
    return fromPose != nullptr && blendedPose != nullptr && std::min(shape.joints.count, poseRoom) > kKingFootJoints[1];
}

// The shape's matrices arrive in view space. Each is taken to world space, blended there with the
// pose the blend started from and turned back, so a moving camera does not disturb the blend. The
// joint points are read afterwards and follow the blended pose.
void King::poseJoints(Shape& shape, const Matrix4f& view, const Matrix4f& inverseView) {
    const int joints = std::min(shape.joints.count, poseRoom);
    if (joints <= 0 || fromPose == nullptr || blendedPose == nullptr) return;
    // Copies the last blended pose once, before the loop below overwrites blendedPose.
    if (blendProgress != 0.0f && blendCapture != 0) {
        for (int j = 0; j < joints; ++j) fromPose[j] = blendedPose[j];
        blendCapture = 0;
    }
    for (int j = 0; j < joints; ++j) {
        Matrix4f world;
        inverseView.multiplyTo(shape.animMatrices[j], world);
        if (blendProgress == 0.0f) {
            // While no blend runs, the current pose is stored each time, so the next blend can
            // start from what was last shown.
            fromPose[j] = world;
        } else if (blendProgress > 0.0f) {
            blendJoint(fromPose[j], world, blendProgress, blendedPose[j]);
            view.multiplyTo(blendedPose[j], shape.animMatrices[j]);
        }
    }
    // The points the feet and the effects follow (a model with the King's joints).
    constexpr int kTongue[4] = {17, 16, 15, 14};
    constexpr int kDrip = 31, kStars[2] = {45, 51}, kMouth = 13, kSpit[2] = {10, 9};
    const auto worldAt = [&](int j, Vector3f& at) {
        // Reads animMatrices again instead of reusing the loop's world matrix, since a running
        // blend has replaced the shape's matrix in the meantime.
        Matrix4f world;
        inverseView.multiplyTo(shape.animMatrices[j], world);
        at = Vector3f{world.m[0][3], world.m[1][3], world.m[2][3]};
        return world;
    };
    if (posesFeet(shape)) {
        for (int k = 0; k < 2; ++k) {
            footBefore[k] = foot[k];
            worldAt(kKingFootJoints[k], foot[k]);
        }
    }
    // The highest joint used here is 51, so the model and the buffers must hold at least 52;
    // otherwise these points keep their earlier values.
    if (joints > kStars[1]) {
        for (int k = 0; k < 4; ++k) worldAt(kTongue[k], tongue[k]);
        // The old point is saved before worldAt() overwrites it. GroundSplat uses the difference
        // to carry the drops along with the mouth.
        dripBefore = dripPoint;
        const Matrix4f drip = worldAt(kDrip, dripPoint);
        // Column 1 of the matrix is the joint's y axis, so its negative points down from the jaw.
        // The length is divided out because the body's scale is in the matrix, and a zero axis
        // leaves the last direction in place.
        const Vector3f down{-drip.m[0][1], -drip.m[1][1], -drip.m[2][1]};
        if (down.length() > 0.0f) droolDir = down * (1.0f / down.length());
        for (int k = 0; k < 2; ++k) worldAt(kStars[k], starJoints[k]);
        worldAt(kMouth, mouthJoint);
        for (int k = 0; k < 2; ++k) worldAt(kSpit[k], spitJoints[k]);
    }
    platforms.follow(shape, inverseView);
}

namespace {

// Saliva flows while `on` and ends with the King's life.
bool salivaRuns(zen::particleGenerator& g, bool on, const King& king) {
    // Pausing can be undone on a later frame, while the finishing bit is set once the King's life
    // is gone and is not taken back here.
    if (on) {
        g.state &= ~zen::GeneratorParams::kPaused;
    } else {
        g.state |= zen::GeneratorParams::kPaused;
    }
    if (king.life <= 0.0f) g.state |= zen::GeneratorParams::kFinishing;
    return true;
}

}  // namespace

// Keeps the emitter halfway between two tongue points and aims it from b to a. When the points
// coincide, the old direction stays and a division by zero is avoided.
bool King::SalivaStrand::invoke(zen::particleGenerator* g) {
    g->position = Vector3f{(a->x + b->x) / 2.0f, (a->y + b->y) / 2.0f, (a->z + b->z) / 2.0f};
    const Vector3f d = *a - *b;
    if (d.length() > 0.0f) g->emitDirection = d * (1.0f / d.length());
    return salivaRuns(*g, king->drool != 0, *king);
}

// Sets only the direction; the position comes from the followed pointer to dripPoint that
// startSaliva() hands over.
bool King::SalivaSpread::invoke(zen::particleGenerator* g) {
    g->emitDirection = king->droolDir;
    return salivaRuns(*g, king->mouthOpenFx != 0, *king);
}

// The stars last no longer than the gulp or choke that started them.
bool King::DamageStars::invoke(zen::particleGenerator* g) {
    if (king->state != kGulp && king->state != kChoke) g->state |= zen::GeneratorParams::kFinishing;
    return true;
}

// Keeps the ripple under the foot in x and z but at the height of the King's own position, so
// lifting the foot does not raise the ripple.
bool King::FootRipple::invoke(zen::particleGenerator* g) {
    g->position = Vector3f{foot->x, king->position.y, foot->z};
    if (king->life <= 0.0f || *active == 0) g->state |= zen::GeneratorParams::kFinishing;
    return true;
}

// Follows one falling particle: it drifts with the mouth, and when it sinks below the ground it is
// given back and replaced by a splat lying on the triangle it hit.
bool King::GroundSplat::invoke(zen::particleGenerator* g, zen::particleMdl* particle) {
    if (king != nullptr) {
        // Half of the mouth's movement is passed on, so a mouth that moved 10 carries the drop 5
        // and the drops trail behind it.
        particle->localPosition.x += (king->dripPoint.x - king->dripBefore.x) / 2.0f;
        particle->localPosition.z += (king->dripPoint.z - king->dripBefore.z) / 2.0f;
    }
    if (mapMgr == nullptr) return true;
    const Vector3f p = particle->localPosition + particle->origin;
    const float ground = mapMgr->getMinY(p.x, p.z);
    // The particle is still above the ground or exactly on it.
    if (!(ground > p.y)) return true;
    CollTriangle* triangle = mapMgr->getGroundTriangle(p.x, p.z);
    if (triangle == nullptr) return true;
    // p was worked out beforehand, since the particle must not be read any more once its manager
    // has it back.
    g->manager->releaseParticle(*particle);
    EffectMgr* effects = EffectMgr::instance();
    if (zen::particleGenerator* splat =
            effects != nullptr ? effects->createDrawOnly(kDropSplat, {p.x, ground, p.z}) : nullptr) {
        splat->initialOrientation = triangle->plane.normal;
        splat->emitDirection = triangle->edgePlanes[0].normal * 0.01f;
    }
    return true;
}

void King::startSaliva() {
    EffectMgr* effects = EffectMgr::instance();
    if (effects == nullptr) return;
    // Indexes into tongue[], which poseJoints() fills from joints 17, 16, 15 and 14. The strands
    // therefore span joints 16 to 15, 14 to 17 and 17 to 16, the last one with the front effect.
    const int between[3][2] = {{1, 2}, {3, 0}, {0, 1}};
    const int kinds[3] = {kSalivaStrand, kSalivaStrand, kSalivaStrandFront};
    for (int k = 0; k < 3; ++k) {
        strands[k].king = this;
        strands[k].a = &tongue[between[k][0]];
        strands[k].b = &tongue[between[k][1]];
        effects->createDrawOnly(kinds[k], *strands[k].a, &strands[k], &salivaDrops);
    }
    spread.king = this;
    salivaDrops.king = this;
    // The generator keeps the address of dripPoint and of both callbacks. These are members of
    // this King, which is why finishEffects() has to end the effects before he leaves play.
    if (zen::particleGenerator* g = effects->createDrawOnly(kSalivaSpread, dripPoint, &spread, &salivaDrops))
        g->followed = &dripPoint;
}

void King::startDamageStars() {
    EffectMgr* effects = EffectMgr::instance();
    if (effects == nullptr) return;
    damageStars.king = this;
    // The loop variable must be a reference: followed stores its address, and a copy would be gone
    // after each pass.
    for (const Vector3f& at : starJoints) {
        effects->createDrawOnly(kStarFlash, at);
        effects->createDrawOnly(kStarBurst, at);
        if (zen::particleGenerator* g = effects->createDrawOnly(kStarCircle, at, &damageStars)) g->followed = &at;
    }
}

// Finds the running effects through their callback objects. The strands and the spread were
// created with salivaDrops as well, so it is named again for them.
void King::finishEffects(bool force) {
    for (SalivaStrand& strand : strands) finishEffectsOf(&strand, force, &salivaDrops);
    finishEffectsOf(&spread, force, &salivaDrops);
    finishEffectsOf(&damageStars, force);
    for (FootRipple& ripple : ripples) finishEffectsOf(&ripple, force);
}

bool King::setOffCarriedBombs(CollPart* first, CollPart* second) {
    if (itemMgr == nullptr) return false;
    const BossKindProp& p = prop();
    bool any = false;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        Creature* item = itemMgr->getObject(i);
        // A carried bomb is out of play: not alive, not seen, not buried.
        if (item == nullptr || item->objType != ObjectKind::Bomb || item->isAlive() || item->isVisible() ||
            item->isBuried()) {
            continue;
        }
        // An upright cylinder around the slot group's centre: p02 across the ground and p03 up or
        // down, 40 each by default.
        const auto near = [&](CollPart* slot) {
            return slot != nullptr && quick(item->position, slot->centre) < p.f("p02") &&
                   std::fabs(item->position.y - slot->centre.y) < p.f("p03");
        };
        if (near(first) || near(second)) {
            InteractBomb bomb(this, kCarriedBombDamage);
            item->acceptInteraction(bomb);
            any = true;
        }
    }
    return any;
}

// Places a sphere just ahead of the second slot group and lets the map push it out of whatever it
// touches. By default it sits 5 ahead and 50 up with a radius of 50, so its lowest point is level
// with the group's centre.
bool King::lungeHitsWall(CollPart* second) {
    if (second == nullptr || mapMgr == nullptr) return false;
    const BossKindProp& p = prop();
    TraceMoveInfo probe;
    probe.position = Vector3f{second->centre.x + std::sin(faceDirection) * p.f("s30"), second->centre.y + p.f("s31"),
                              second->centre.z + std::cos(faceDirection) * p.f("s30")};
    const Vector3f start = probe.position;
    probe.radius = p.f("s32");
    mapMgr->traceMove(this, probe, frameTime());
    // Only a sideways push is a wall; the ground under the probe is not.
    return std::fabs(probe.position.x - start.x) > kWallPush || std::fabs(probe.position.z - start.z) > kWallPush;
}

// True when the target lies more than 45 degrees off the facing. It reads targetPosition, so the
// caller has to set that first.
bool King::needsTurn() {
    const float to = std::atan2(targetPosition.x - position.x, targetPosition.z - position.z);
    return std::fabs(angleBetween(to, faceDirection)) > kPi / 4.0f;
}

// Prey must stand near home as well as at the mouth, so he cannot be drawn far away bite by bite.
// By default the limits are 275 from home, 40 from mouthPoint and 25 in height. behave() works out
// mouthPoint before any state asks.
bool King::preyAtMouth() {
    if (biteMode != 1) return false;
    const BossKindProp& p = prop();
    const auto fits = [&](Creature& c) {
        return quick(c.position, homePosition) < p.f("t10") && quick(c.position, mouthPoint) < p.f("p01") &&
               std::fabs(c.position.y - mouthPoint.y) < p.f("p04");
    };
    return firstCaptain(fits) != nullptr || firstBudl(fits) != nullptr;
}

// Passes q10, 60 by default, as the nearest distance allowed. With a target already set, success
// means that a strictly nearer captain has replaced it; a false answer leaves the target alone.
bool King::findCaptain() { return findNearest(*this, true, prop().f("q10")); }
bool King::findBudl() { return findNearest(*this, false, prop().f("q10")); }

// Clears targetCreature when it answers true. Having no target counts as not lost, so a state
// without one does not fall into kLost. Besides leaving sight or view, prey also counts as lost
// when it sticks to the King or comes closer than q10.
bool King::targetLost() {
    if (targetCreature == nullptr) return false;
    Creature& t = *targetCreature;
    const float d = distance3(t.position, position);
    if (!available(t) || t.stickTarget == this || !withinView(*this, t.position, viewHalfAngle) ||
        d > bossParms().reach.value || d < prop().f("q10")) {
        targetCreature = nullptr;
        return true;
    }
    return false;
}

// Works in jump mode only and allows i40 jumps in a row, 3 by default. A Budl that fits is taken
// before any captain, whatever their distances, and the choice becomes targetCreature for goJump()
// to read.
bool King::findJumpTarget() {
    const BossKindProp& p = prop();
    if (biteMode != 0 || jumpCount >= p.i("i40")) return false;
    const auto fits = [&](Creature& c) {
        return quick(c.position, homePosition) < p.f("t10") && quick(c.position, position) < p.f("t11") &&
               std::fabs(c.position.y - mouthPoint.y) < p.f("p04") && withinView(*this, c.position, jumpHalfAngle);
    };
    Creature* found = firstBudl([&](Creature& c) { return c.stickTarget != this && fits(c); });
    if (found == nullptr) found = firstCaptain(fits);
    if (found == nullptr) return false;
    targetCreature = found;
    return true;
}

// Decides how the King attacks next. At t00 of his life or more he bites; below it he may jump
// instead, and the more Budlet he has gulped the likelier that is.
void King::rethinkBiteMode() {
    const BossKindProp& p = prop();
    biteMode = 1;
    if (life < p.f("t00") * maxLife) {
        const float a = std::clamp(static_cast<float>(stickerTotal) * p.f("t03"), 0.0f, 1.0f);
        // The chance slides from t01 to t02. With the defaults it is 0.5 after no Budlet; after 5,
        // a is 0.5 and the chance 0.5 * 0.9 + 0.5 * 0.5 = 0.7; from 10 on it stays at 0.9.
        if (a * p.f("t02") + (1.0f - a) * p.f("t01") > random01() * 0.999999f) {
            biteMode = 0;
            jumpCount = 0;
            drool = 0;
        }
    }
}

// Presses everyone within p10 of the body, with different damage for captains and Budlet. The
// quick ground distance is tested first and the full distance second, so someone high above is
// left out.
void King::pressAround() {
    const float radius = prop().f("p10");
    eachCaptain([&](Creature& c) {
        if (quick(c.position, position) < radius && distance3(c.position, position) < radius) {
            InteractPress press(this, prop().f("r01"));
            c.acceptInteraction(press);
        }
    });
    eachBudl([&](Creature& c) {
        if (quick(c.position, position) < radius && distance3(c.position, position) < radius) {
            InteractPress press(this, kBudlPress);
            c.acceptInteraction(press);
        }
    });
}

bool King::liveBudlInMouth() { return mouthStickerCount() > 0; }

// The common way into a state with its own motion. It sets nextState and leaves state alone, so
// the end of behave() can still see which state is being left. The walk stops, since walkFactor is
// what drives the body.
void King::go(int next, int motion, float blend, bool clearTarget) {
    nextState = next;
    animFinished = 0;
    loopCount = 0;
    if (clearTarget) targetCreature = nullptr;
    startMotion(motion);
    if (blend > 0.0f) startBlend(blend);
    walkFactor = 0.0f;
    // The two turns and the death do not raise the result flag; the other states entered through
    // here do, if a captain is in sight.
    if (next != kDying && next != kTurnHome && next != kTurnToTarget) announce(*this, kKingResultFlag);
}

void King::setWalk(int next, bool clearTarget) {
    // Relies on the walking states lying side by side in the enum from kWander to kReturnHome.
    // Going from one to another keeps the walk motion running, so the stride is not restarted.
    const bool walking = state >= kWander && state <= kReturnHome;
    nextState = next;
    animFinished = 0;
    loopCount = 0;
    if (clearTarget) targetCreature = nullptr;
    if (!walking) {
        startMotion(6);
        animSpeed = kWalkAnimSpeed;
    }
    walkFactor = prop().f("o00");
    announce(*this, kKingResultFlag);
}

// The mouth starts closed and opens at the motion's first cue. Clearing the bomb count here keeps
// bombs of an earlier bite from causing a choke.
void King::goBite() {
    mouthOpen = 0;
    bombsSwallowed = 0;
    go(kBite, 8, kBlendSoft, false);
}

// Copies the prey's position and then lets go of the prey, so the leap goes to where it stood at
// take-off. go() must not clear the target, because its position is read after that call.
void King::goJump() {
    go(kJump, 13, kBlendSoft, false);
    jumpFrom = position;
    jumpTo = targetCreature != nullptr ? targetCreature->position : position;
    targetCreature = nullptr;
    ++jumpCount;
}

void King::goShakeOff() {
    go(kShakeOff, 9, kBlendSoft, true);
    rethinkBiteMode();
}

// Starts the dying motion. The rest of the death hangs on its key events: spitPart() at the first
// cue, the shadow removed at the third, and the treasure and finishKill() at the end.
void King::goDead() {
    go(kDying, 0, kBlendSoft, true);
    alive = 1;  // until the dying motion's end
    targetable = 0;
    disableStick();
    platforms.stop();  // nothing stands on a dying King
    if (playerState != nullptr) playerState->resultFlags.setState(kKingResultFlag, ResultFlags::kSeen);
    startEffects({108, 110, 109, 107, 111}, position);
}

// Brings the King out of the ground: he becomes visible to the game as a target, can be hurt,
// casts his shadow and throws back whoever stands close.
void King::appear() {
    BossKindProp& p = prop();
    nextState = kAppear;
    animFinished = 0;
    loopCount = 0;
    targetCreature = nullptr;
    appeared = 1;
    linkShadow();
    needsShadow = 1;
    invincible = 0;
    targetable = 1;
    const float radius = p.f("s20");
    const auto flick = [&](Creature& c) {
        const float d = distance3(c.position, position);
        if (quick(c.position, position) < radius && d < radius) {
            // The push fades in a straight line to nothing at the radius. With s21 at 150 and s20
            // at 200, someone 50 away gets 150 * 150 / 200 = 112.5.
            InteractFlick push(this, p.f("s21") * (radius - d) / radius, p.f("s23"), kFlickThird);
            c.acceptInteraction(push);
        }
    };
    eachCaptain(flick);
    eachBudl(flick);
    startMotion(12);
    startBlend(kBlendAppear);
    walkFactor = 0.0f;
    announce(*this, kKingResultFlag);
    startEffects({113, 114, 112, 115}, position);
    rumbleAndShake(kAppearRumble, kAppearVibration, position);
}

// Counts during a bite and ignores hits in other states; bite() turns a count of one or more into
// a choke.
void King::bombHit(void* /*extra*/) {
    if (state == kBite) ++bombsSwallowed;
}

// One frame of a bite: Budlet at the open mouth are taken into slots, then death, a swallowed
// bomb, early contact with the jaw, a wall and the motion's end are checked in that order. The
// earlier checks return, so a dying King does not go on to chew.
void King::bite() {
    BossKindProp& p = prop();
    if (targetCreature != nullptr) targetPosition = targetCreature->position;
    CollPart* first = collInfo != nullptr ? collInfo->getSphere(FourCharId{"slt1"}) : nullptr;
    CollPart* second = collInfo != nullptr ? collInfo->getSphere(FourCharId{"slt2"}) : nullptr;
    if (mouthOpen != 0 && second != nullptr && slotCount > 0) {
        int held = mouthStickerCount();
        const int firstChildren = std::max(0, childCount(collInfo, FourCharId{"slt1"}));
        bool full = false;
        eachBudl([&](Creature& c) {
            if (held > p.i("i00") || c.stickTarget == this) return;
            if (quick(c.position, second->centre) >= p.f("p02") ||
                std::fabs(c.position.y - second->centre.y) >= p.f("p03")) {
                return;
            }
            // The count goes up before the test. With i00 at 100, the Budl that makes it 100 is
            // taken and the next raises it to 101 and is refused, after which the first line of
            // the lambda turns the rest away.
            if (++held > p.i("i00")) return;
            int slot = 0;
            if (!full) {
                // Starts at a random slot and walks on to the next free one. The factor just under
                // 1 keeps the index below slotCount. With 6 slots and a start at 4, taken slots 4
                // and 5 lead on to 0.
                slot = static_cast<int>(static_cast<float>(slotCount) * 0.999999f * random01());
                int tries = 0;
                while (tries < slotCount && (slotMask & (1 << slot)) != 0) {
                    slot = (slot + 1) % slotCount;
                    ++tries;
                }
                if (tries == slotCount) {
                    // After one full round without a free slot the search is not repeated for
                    // later Budlet; they share slot 0.
                    full = true;
                    slot = 0;
                } else {
                    slotMask |= 1 << slot;
                }
            }
            // Slots are numbered through both groups. With 4 children in slt1, slot 3 is its last
            // child and slot 5 is child 1 of slt2. If that child is missing, the first child of
            // slt1 takes its place.
            CollPart* part = slot < firstChildren ? (first != nullptr ? first->childAt(slot) : nullptr)
                                                  : second->childAt(slot - firstChildren);
            if (part == nullptr && first != nullptr) part = first->childAt(0);
            InteractSwallow swallow(this, 0, part);
            c.acceptInteraction(swallow);
        });
        setOffCarriedBombs(first, second);
    }
    if (loopCount >= p.i("i30")) finishMotion();
    if (life <= 0.0f) {
        goDead();
        return;
    }
    if (bombsSwallowed >= 1) {
        nextState = kChoke;
        animFinished = 0;
        loopCount = 0;
        targetCreature = nullptr;
        stickerTotal = 0;
        loopLimit = loops(bombsSwallowed, p.i("i20"), p.i("i21"), p.i("i22"), p.i("i23"), p.i("i24"));
        slotMask = 0;
        InteractKill kill(this, 0);
        for (Creature* s = stickers; s != nullptr;) {
            // The next sticker is read before the kill, since the interaction may take this one
            // out of the list.
            Creature* next = s->nextSticker;
            if (s->isAlive() && (s->flags & kHeldInMouth) != 0 && s->stickTarget == this) s->acceptInteraction(kill);
            s = next;
        }
        walkFactor = 0.0f;
        startMotion(14);
        startBlend(kBlendSoft);
        return;
    }
    // Before the mouth opens, a Budl touching a sphere ahead of the jaw is caught as well. The
    // sphere has the radius of slt3 and sits 30 ahead and 15 up. Such a catch cuts the bite short
    // and goes straight to chewing.
    if (mouthOpen == 0) {
        if (CollPart* jaw = collInfo != nullptr ? collInfo->getSphere(FourCharId{"slt3"}) : nullptr) {
            const float r = jaw->radius;
            const Vector3f at{jaw->centre.x + std::sin(faceDirection) * 30.0f, jaw->centre.y + 15.0f,
                              jaw->centre.z + std::cos(faceDirection) * 30.0f};
            bool any = false;
            eachBudl([&](Creature& c) {
                if (c.stickTarget == this || c.position.y <= at.y - r || quick(c.position, at) >= r ||
                    distance3(c.position, at) >= r) {
                    return;
                }
                InteractSwallow swallow(this, 0, jaw);
                c.acceptInteraction(swallow);
                any = true;
            });
            if (any) {
                go(kChew, 11, kBlendChew, false);
                return;
            }
        }
    }
    // A lunge into a wall ends the bite at once. Live Budlet are chewed; with no slot used he
    // turns home; used slots without a live Budl left lead to the empty-mouth motion, which resets
    // the slots.
    if (lungeHitsWall(second)) {
        if (liveBudlInMouth()) {
            go(kChew, 11, kBlendChew, false);
        } else if (slotMask == 0) {
            go(kTurnHome, 4, kBlendSoft, true);
        } else {
            go(kEmptyMouth, 10, kBlendSoft, false);
        }
    } else if (animFinished != 0) {
        if (liveBudlInMouth()) {
            go(kChew, 11, kBlendChew, false);
        } else if (slotMask == 0) {
            setWalk(kWander, true);
        } else {
            go(kEmptyMouth, 10, kBlendSoft, false);
        }
    }
}

// The King's decisions for one frame. It places the mouth point, scales the body, applies damage
// and runs the state; each state checks for death before it looks for something new to do. A
// change is written to nextState, and what must be tidied on leaving a state is done at the end.
void King::behave() {
    BossKindProp& p = prop();
    const float dt = frameTime();
    const float d = faceDirection;
    mouthPoint = Vector3f{position.x + std::sin(d) * p.f("p00"), position.y, position.z + std::cos(d) * p.f("p00")};
    const float body = p.f("s00");
    // Damage during a gulp or choke starts the pulse, and a phase other than 0 keeps it going to
    // the end of its cycle even without more damage. The test stands before applyPendingDamage(),
    // while the damage is still pending.
    if (pulsePhase != 0.0f || ((state == kGulp || state == kChoke) && pendingDamage > 0.0f)) {
        pulsePhase += dt * p.f("s40");
        float offset = 0.0f;
        if (pulsePhase > 2.0f * kPi) {
            pulsePhase = 0.0f;
        } else {
            offset = std::sin(pulsePhase) * p.f("s41");
        }
        // The body widens as it flattens. At the peak, with s00 at 1.2 and s41 at 0.05, it is 1.26
        // wide and 1.14 high. One pulse takes 2 pi / 30, about 0.21 seconds.
        scale = Vector3f{body * (1.0f + offset), body * (1.0f - offset), body * (1.0f + offset)};
    } else {
        scale = Vector3f{body, body, body};
    }
    // Once life is back above the limit he returns to biting, but not in the middle of a leap.
    if (biteMode == 0 && state != kJump && life > p.f("t00") * maxLife) biteMode = 1;
    applyPendingDamage();
    // Without a target the saliva stops, in bite mode it flows, and in jump mode it keeps its last
    // setting.
    drool = targetCreature == nullptr ? 0 : (biteMode == 1 ? 1 : drool);

    const auto dead = [&] {
        if (life > 0.0f) return false;
        goDead();
        return true;
    };
    switch (state) {
        case kDying:
            alive = 1;
            break;
        case kGulp:
        case kChoke:
            // finishMotion() asks the looping motion to end; the state changes when animFinished
            // is set.
            if (loopCount >= loopLimit) finishMotion();
            if (dead()) break;
            if (animFinished != 0) setWalk(kWander, true);
            break;
        case kTurnHome:
            targetPosition = homePosition;
            targetVelocity = velocity = Vector3f{};
            turnToTarget(p.f("o02"));
            if (!needsTurn()) finishMotion();
            if (dead()) break;
            if (isShakeOffDue()) {
                goShakeOff();
            } else if (animFinished != 0) {
                setWalk(kReturnHome, true);
            }
            break;
        case kTurnToTarget:
            if (targetCreature != nullptr) {
                targetPosition = targetCreature->position;
            } else {
                // The Budl is remembered and the target cleared before the captain search, because
                // that search accepts only someone nearer than the current target. Afterwards the
                // nearer of the two is kept, and on a tie the captain.
                Creature* budl = findBudl() ? targetCreature : nullptr;
                targetCreature = nullptr;
                Creature* captain = findCaptain() ? targetCreature : nullptr;
                if (budl != nullptr && (captain == nullptr ||
                                        distance3(budl->position, position) < distance3(captain->position, position))) {
                    targetCreature = budl;
                }
                if (targetCreature != nullptr) targetPosition = targetCreature->position;
            }
            turnToTarget(p.f("o02"));
            if (!needsTurn()) finishMotion();
            if (dead()) break;
            if (isShakeOffDue()) {
                goShakeOff();
            } else if (preyAtMouth()) {
                goBite();
            } else if (findJumpTarget()) {
                goJump();
            } else if (targetLost()) {
                go(kLost, 5, kBlendSoft, true);
            } else if (animFinished != 0) {
                setWalk(kWander, true);
            }
            break;
        case kBite:
            bite();
            break;
        case kJump: {
            const float frame = animFrame();
            if (frame > 41.0f && frame < 79.0f) {
                // He crosses from jumpFrom to jumpTo between frames 41 and 79 of the motion. Frame
                // 60 gives 19 / 38 = 0.5, halfway. The height is taken from the map on each of
                // these frames, so he follows the ground.
                const float t = (frame - 41.0f) / 38.0f;
                position.x = jumpFrom.x * (1.0f - t) + jumpTo.x * t;
                position.z = jumpFrom.z * (1.0f - t) + jumpTo.z * t;
                if (mapMgr != nullptr) position.y = mapMgr->getMinY(position.x, position.z);
                turnToTarget(p.f("o02"));
            }
            if (dead()) break;
            if (animFinished != 0) {
                // A further leap keeps nextState at kJump. No change of state is seen below, so
                // rethinkBiteMode() does not reset jumpCount and the limit of i40 holds over the
                // whole series.
                if (findJumpTarget()) {
                    goJump();
                } else {
                    setWalk(kWander, true);
                }
            }
            break;
        }
        case kChew:
            if (life > 0.0f && animFinished != 0) {
                if (liveBudlInMouth()) {
                    nextState = kGulp;
                    animFinished = 0;
                    loopCount = 0;
                    targetCreature = nullptr;
                    const int n = mouthStickerCount();
                    // The running total raises the chance of jump mode in rethinkBiteMode(); this
                    // gulp's own number sets how many times the motion loops.
                    stickerTotal += n;
                    loopLimit = loops(n, p.i("i10"), p.i("i11"), p.i("i12"), p.i("i13"), p.i("i14"));
                    walkFactor = 0.0f;
                    startMotion(1);
                } else {
                    go(kEmptyMouth, 10, kBlendSoft, false);
                }
            } else {
                dead();
            }
            break;
        case kWander:
        case kChase:
        case kChaseBudl:
            if (state == kWander) {
                pickWanderTarget();
            } else if (targetCreature != nullptr) {
                targetPosition = targetCreature->position;
            }
            turnToTarget(p.f("o01"));
            if (dead()) break;
            // The order is the priority: shaking off stickers, then biting, then leaping, and the
            // choice of where to walk comes last.
            if (isShakeOffDue()) {
                goShakeOff();
            } else if (preyAtMouth()) {
                goBite();
            } else if (findJumpTarget()) {
                goJump();
            } else if (state == kWander) {
                if (needsTurn()) {
                    go(kTurnToTarget, 4, kBlendSoft, false);
                } else if (outsideTerritory()) {
                    setWalk(kReturnHome, true);
                } else if (findCaptain()) {
                    setWalk(kChase, false);
                } else if (findBudl()) {
                    setWalk(kChaseBudl, false);
                }
            } else if (outsideTerritory()) {
                setWalk(kReturnHome, true);
            } else if (targetLost()) {
                go(kLost, 5, kBlendSoft, true);
            } else if (needsTurn()) {
                go(kTurnToTarget, 4, kBlendSoft, false);
            } else if (state == kChase) {
                if (findBudl()) setWalk(kChase, false);
            } else if (findCaptain()) {
                setWalk(kChase, false);
            } else if (findBudl()) {
                setWalk(kChaseBudl, false);
            }
            break;
        case kReturnHome:
            targetPosition = homePosition;
            turnToTarget(p.f("o01"));
            if (dead()) break;
            if (isShakeOffDue()) {
                goShakeOff();
            } else if (needsTurn()) {
                go(kTurnHome, 4, kBlendSoft, true);
            } else if (quick(position, homePosition) < bossParms().wanderRadius.value) {
                setWalk(kWander, true);
            }
            break;
        case kLost:
            if (dead()) break;
            if (isShakeOffDue()) {
                goShakeOff();
            } else if (preyAtMouth()) {
                goBite();
            } else if (findJumpTarget()) {
                goJump();
            } else if (animFinished != 0) {
                setWalk(kWander, true);
            }
            break;
        case kUnderground: {
            // He wakes when a captain or Budl is within s10, 75 by default, measured across the
            // ground as well as in full.
            const float radius = p.f("s10");
            const auto near = [&](Creature& c) {
                return quick(c.position, position) < radius && distance3(c.position, position) < radius;
            };
            if (firstCaptain(near) != nullptr || firstBudl(near) != nullptr) appear();
            break;
        }
        case kEmptyMouth:
        case kShakeOff:
        case kAppear:
        default:
            if (dead()) break;
            if (animFinished != 0) setWalk(kWander, true);
            break;
    }
    // state still names the state being left. Leaving a bite shuts the mouth, so a bite cut short
    // by a wall does not leave it open.
    if (state != nextState) {
        if (state == kBite) mouthOpen = mouthOpenFx = 0;
        if (state == kGulp || state == kBite || state == kJump) rethinkBiteMode();
    }
}

// Ties the motions' key events to the game. The same cue means something different in each state,
// so a new motion needs its cues checked against the branches for that state.
void King::keyEvent(int kind, int value) {
    BossKindProp& p = prop();
    switch (kind) {
        case BaniKeyEvent::kFinished:
            animFinished = 1;
            if (state == kDying) {
                dropTreasure(position, kSpitUpward, false);
                ++GameStat::killedEnemies;
                finishKill();
            } else if (state == kEmptyMouth) {
                slotMask = 0;
                killMouthStickers();
            }
            break;
        case BaniKeyEvent::kFirstCue:
            if (state == kDying) {
                spitPart();
            } else if (state == kGulp) {
                // The slot bits and the Budlet in them go together; a bit left set would keep its
                // slot closed in the next bite.
                slotMask = 0;
                killMouthStickers();
                const float d = faceDirection;
                const Vector3f ahead{std::sin(d), 0.0f, std::cos(d)};
                startEffects({kGulpSpray, kGulpSplash}, mouthJoint + ahead * 50.0f, &ahead);
                for (const Vector3f& at : spitJoints) startEffects({kGulpSpit}, at, &ahead);
                startDamageStars();
            } else if (state == kChoke) {
                CollPart* nose = collInfo != nullptr ? collInfo->getSphere(FourCharId{"nose"}) : nullptr;
                startEffects({57, 56, 55}, nose != nullptr ? nose->centre : position);
                startDamageStars();
            } else if (state == kBite) {
                // From this cue on bite() fills the slots. Captains near a slot group are hurt
                // here, once at the opening, and are not swallowed.
                mouthOpen = 1;
                for (const FourCharId name : {FourCharId{"slt1"}, FourCharId{"slt2"}}) {
                    CollPart* slot = collInfo != nullptr ? collInfo->getSphere(name) : nullptr;
                    if (slot == nullptr) continue;
                    eachCaptain([&](Creature& c) {
                        if (quick(c.position, slot->centre) < p.f("p02") &&
                            std::fabs(c.position.y - slot->centre.y) < p.f("p03")) {
                            InteractAttack attack(this, p.f("r00"), nullptr, 0);
                            c.acceptInteraction(attack);
                        }
                    });
                }
            } else if (state == kJump) {
                startEffects({kJumpEffect}, position);
            } else if (state == kChew) {
                // Chewing ends at this cue rather than at the end of the motion; behave() then
                // moves on to the gulp or the empty mouth.
                animFinished = 1;
            } else if (state == kShakeOff) {
                pressAround();
                flickStickers();
                startEffects({kDustBurst}, position);
                rumbleAndShake(kShakeRumble, kLandVibration, position);
            }
            break;
        case BaniKeyEvent::kFirstCue + 1:
            if (state == kDying) {
                rumbleAndShake(kJumpRumble, -1, position);
            } else if (state == kGulp || state == kChoke) {
                startEffects({kDustBurst}, position);
            } else if (state == kJump) {
                pressAround();
                flickStickers();
                rumbleAndShake(kJumpRumble, kLandVibration, position);
            }
            break;
        case BaniKeyEvent::kFirstCue + 2:
            if (state == kDying) {
                unlinkShadow();
                needsShadow = 0;
            }
            break;
        case BaniKeyEvent::kLoopEnd:
            ++loopCount;
            break;
        case BaniKeyEvent::kEventKey0:
            // Event values 0 to 13 select the sounds 77 to 90; others are ignored.
            if (seContext != nullptr && value >= 0 && value <= 13) seContext->playSe(kKingStompSound + value);
            break;
        case BaniKeyEvent::kEventKey1:
            if (state == kBite) mouthOpenFx = value != 0 ? 1 : 0;
            break;
        default:
            break;
    }
}

// At the first cue of the death, throws out the carried part, if there is one, and tells the
// generator. The generator hears of the death whether or not a part could be made.
void King::spitPart() {
    Pellet* part = nullptr;
    if (pelletMgr != nullptr && dropItemId.value != FourCharId{"none"}.value) part = pelletMgr->newPellet(dropItemId);
    if (part != nullptr) {
        // Out of the nose, thrown between the nose's side and the King's facing.
        CollPart* nose = collInfo != nullptr ? collInfo->getSphere(FourCharId{"nose"}) : nullptr;
        const Vector3f n = nose != nullptr ? nose->centre : position;
        const float d = faceDirection;
        const float a = std::atan2(n.x - position.x, n.z - position.z);
        // Adding two unit vectors gives the direction midway between the nose's side and the
        // facing. If they point opposite ways the sum may be zero; it is then not normalised.
        Vector3f v{std::sin(a) + std::sin(d), 0.0f, std::cos(a) + std::cos(d)};
        if (v.length() > 0.0f) v = v * (1.0f / v.length());
        Vector3f at{n.x, n.y - kSpitBelowNose, n.z};
        part->init(at);
        part->velocity = Vector3f{v.x * kSpitSpeed, 0.0f, v.z * kSpitSpeed};
        part->faceDirection = d;
        part->startAI(0);
        const Vector3f down{v.x, -0.5f, v.z};
        EffectMgr* effects = EffectMgr::instance();
        if (zen::particleGenerator* g =
                effects != nullptr ? effects->createDrawOnly(kSpitEffect, at, nullptr, &spitDebris) : nullptr) {
            g->emitDirection = down;
        }
        releaseCarriedPart();
        // The id's first letter is in its top byte, so this picks the ids that begin with 'u' for
        // the extra sound.
        if ((dropItemId.value >> 24) == 'u') playSysSeByIndex(kPartsSpitSound);
    }
    appeared = 0;
    if (generator != nullptr) {
        generator->informDeath(*this);
        // With the pointer cleared, the same death cannot be reported through it a second time.
        generator = nullptr;
    }
}

// Ends the effects softly before the base class finishes the kill, since their callbacks point
// into this object.
void King::finishKill() {
    alive = atari = 0;
    appeared = 0;
    finishEffects(false);
    Boss::finishKill();
}
void King::leavePlay() {
    platforms.stop();
    Boss::leavePlay();
}

// --- KingBack

KingBack::KingBack(BossKindProp* props) : BossKind(props) {}
// A body to stand on and nothing more: it cannot be targeted or hurt, and its platforms follow the
// animated shape.
void KingBack::initKind(BirthInfo& /*placement*/) {
    targetable = 0;
    invincible = 1;
    mapRadius = 20.0f;
    size = 30.0f;
    state = nextState = 0;
    animSpeed = kWalkAnimSpeed;
    startMotion(0);
    platforms.start(*this, shapeObject != nullptr ? shapeObject->shape : nullptr, mapMgr);
}
void KingBack::update() {
    // Put back on its home point each frame with no speed, so a push does not move it.
    position = homePosition;
    targetVelocity = velocity = Vector3f{};
    advanceAnimation();
}
void KingBack::leavePlay() {
    platforms.stop();
    Boss::leavePlay();
}
void KingBack::poseJoints(Shape& shape, const Matrix4f& /*view*/, const Matrix4f& inverseView) {
    platforms.follow(shape, inverseView);
}

// --- Spider

Spider::Spider(BossKindProp* props) : BossWalker(props) {}

// Hangs the Spider up and resets its legs. The later life runs from kHanging through kDrop into
// walks, rests and shakes. Leg 0 is the only one ready, because the legs start one another in
// turn.
void Spider::initKind(BirthInfo& /*placement*/) {
    BossKindProp& p = prop();
    startHidden(kSpiderMapRadius);
    // One-time switches for the dying state: each is cleared when the legs break or the body
    // starts to perish.
    perishPending = breakPending = 1;
    halfDead = 0;
    shadowLinked = 0;
    if (shadowCaster != nullptr) shadowCaster->fov = kWalkerShadowFov;
    loopLimit = 0;
    state = nextState = kHanging;
    size = p.f("p22");
    startMotion(3);
    shake = 0;
    // With i10 set it waits for a captain below. Without it the drop timer starts as if already
    // run down: animSpeed serves as that timer while it hangs, so at c01 the next bit of time lets
    // it fall.
    if (p.i("i10") != 0) {
        triggered = 0;
    } else {
        triggered = 1;
        animSpeed = p.f("c01");
        animator.counter = kDropStartFrame;
    }
    walking = cycleDone = 0;
    shakeMode = 0;
    shakeStartFx = trackHead = 1;
    springStarted = shakePeak = shakePeakBefore = 0;
    springAngle = springSpeed = bouncePhase = wobblePhase = 0.0f;
    for (float& f : jointScale) f = 1.0f;
    for (int j = 0; j < kLegs; ++j) {
        liftWeight[j] = 0.0f;
        legMoving[j] = legLifting[j] = 0;
        legReady[j] = j == 0 ? 1 : 0;
        stepPhase[j] = 0.0f;
        legFoot[j] = stepStart[j] = stepEnd[j] = stepApex[j] = position;
        stepOrder[j] = -1;
        legPlanted[j] = legPlantedBefore[j] = 0;
        legStickers[j] = 0;
        legHeight[j] = p.f("p20");
        groundY[j] = position.y;
    }
    stickerWeight = 0.0f;
    crushes = 0;
    bodyPosition = position;
    bodyVelocity = Vector3f{};
    stepsStarted = 0;
    needsShadow = 1;
    flags |= kOnGround;
    // Each leg's hip, knee and foot parts are tubes, so what is thrown at a leg meets it anywhere.
    for (FourCharId leg : {FourCharId{"leg1"}, FourCharId{"leg2"}, FourCharId{"leg3"}, FourCharId{"leg4"}})
        makeTubes(leg);
}

void Spider::update() { behaveMoveAnimate(); }

bool Spider::sproutNear(const Vector3f& at, float radius) {
    if (itemMgr == nullptr) return false;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        Creature* item = itemMgr->getObject(i);
        if (item != nullptr && item->objType == ItemMgr::kSprout && quick(item->position, at) < radius) return true;
    }
    return false;
}

bool Spider::findCaptain() { return findNearest(*this, true, 0.0f); }
bool Spider::findBudl() { return findNearest(*this, false, 0.0f); }

// Unlike the King's version it has no nearest distance, so prey right under the body remains a
// target.
bool Spider::targetLost() {
    if (targetCreature == nullptr) return false;
    Creature& t = *targetCreature;
    if (available(t) && t.stickTarget != this && withinView(*this, t.position, viewHalfAngle) &&
        distance3(t.position, position) <= bossParms().reach.value) {
        return false;
    }
    targetCreature = nullptr;
    return true;
}

// Clears the step state for a new walk but leaves the feet where they are; the next steps start
// from there. Leg 0 leads again.
void Spider::newWalk() {
    for (int j = 0; j < kLegs; ++j) {
        stepPhase[j] = 0.0f;
        legMoving[j] = legLifting[j] = 0;
        legReady[j] = j == 0 ? 1 : 0;
        liftWeight[j] = 0.0f;
    }
    shakeMode = 0;
    shakeStartFx = walking = 1;
    springStarted = cycleDone = shakePeak = shakePeakBefore = 0;
    springAngle = springSpeed = bouncePhase = wobblePhase = 0.0f;
}

// Plays one of two ways of shaking off stickers, a bounce (mode 1) or a twist (mode 2). Both raise
// shakePeak once, and moveLegs() flicks the stickers on the frame it goes from 0 to 1, so
// shakePeakBefore must be copied before the peak can change.
void Spider::shakeBody() {
    BossKindProp& p = prop();
    const float dt = frameTime();
    if (shakeMode == 1) {
        if (bouncePhase < kPi) {
            shakePeakBefore = shakePeak;
            // Half a wave at p71 radians per second: with 2 the bounce lasts about 1.57 seconds
            // and peaks halfway through.
            bouncePhase += p.f("p71") * dt;
            if (bouncePhase > kPi / 2.0f) shakePeak = 1;
        } else {
            bouncePhase = 0.0f;
            cycleDone = 1;
        }
        wobblePhase = std::fmod(wobblePhase + p.f("p70") * dt, kTwoPi);
        bodyPosition.y += std::sin(30.0f * wobblePhase) * 1.5f;
    } else {
        // Wound up to p75, then let go: it swings, damped, and the damping grows on every swing
        // back until it rests.
        if (springStarted == 0) {
            if (springAngle <= p.f("p75")) {
                springAngle += 1.5f * dt;
            } else {
                springStarted = 1;
                // In this mode wobblePhase is no phase but the damping factor of the spring,
                // starting at p74.
                wobblePhase = p.f("p74");
            }
        }
        if (springStarted != 0) {
            shakePeakBefore = shakePeak;
            // A step per frame, not scaled by time. From an angle of 1.6 with 0.9 and 0.5 the
            // speeds are about -0.8, -1.12, -0.85, -0.18 and then +0.51; that fifth step is the
            // first swing back and raises the peak.
            springSpeed = springSpeed * wobblePhase - p.f("p73") * springAngle;
            springAngle += springSpeed;
            // Both must be small: at the end of a swing the speed alone passes through zero, and
            // at the middle the angle does.
            if (std::fabs(springSpeed) < 0.05f && std::fabs(springAngle) < 0.05f) {
                springSpeed = springAngle = 0.0f;
                cycleDone = 1;
            } else if (springSpeed > 0.0f) {
                shakePeak = 1;
                wobblePhase *= 0.97f;
            }
        }
    }
    // The flag is cleared here and set again by newWalk(), so the rumble and sound come once per
    // shake.
    if (shakeStartFx != 0 && seContext != nullptr) {
        rumbleAndShake(kShakeStartRumble, -1, position);
        seContext->playSe(kSpiderSoundBase + 2);
        shakeStartFx = 0;
    }
}

void Spider::shrinkJoints(float t) {
    BossKindProp& p = prop();
    // The lower limit keeps a duration of 0 from dividing by zero; the joints then vanish in one
    // frame.
    const float step = frameTime() / std::max(p.f("s02"), 0.0001f);
    // Feet, knees, hips, then the body, each group s01 after the one before.
    static constexpr int kGroups[4][4] = {{12, 15, 6, 9}, {11, 14, 5, 8}, {10, 13, 4, 7}, {0, 1, 2, 3}};
    for (int g = 0; g < 4; ++g) {
        // Later groups start later still, so the first one that is not due ends the loop. By
        // default the feet start at 6.0 seconds, the body at 6.3, and each group takes 0.1.
        if (!(t > p.f("s00") + static_cast<float>(g) * p.f("s01"))) break;
        for (int joint : kGroups[g]) jointScale[joint] = std::max(0.0f, jointScale[joint] - step);
    }
}

// Sets the goal in nextState and, if the last walk has ended, starts a fresh one. During a walk
// the step count goes on, so changing the goal does not prolong it.
void Spider::goWalk(int next) {
    nextState = next;
    if (animFinished == 0) return;  // the running walk goes on towards the new goal
    BossKindProp& p = prop();
    animFinished = 0;
    targetCreature = nullptr;
    const int lo = p.i("i02"), hi = p.i("i03");
    // With i02 at 2 and i03 at 4 the limit is 1, 2 or 3. gait() stops when loopCount is above the
    // limit, which makes 2 to 4 rounds of steps.
    loopLimit = lo - 1 + static_cast<int>(static_cast<float>(std::abs(hi - lo) + 1) * 0.999999f * random01());
    newWalk();
    loopCount = 0;
}

void Spider::goRest() {
    BossKindProp& p = prop();
    nextState = kRest;
    const int lo = p.i("i00"), hi = p.i("i01");
    loopLimit = lo - 1 + static_cast<int>(static_cast<float>(std::abs(hi - lo) + 1) * 0.999999f * random01());
    loopCount = 0;
    animFinished = 0;
    targetCreature = nullptr;
    startMotion(2);
}

void Spider::goShake() {
    nextState = kShake;
    animFinished = 0;
    targetCreature = nullptr;
    newWalk();
    // Gives mode 1 or 2 with about equal chance. It must follow newWalk(), which sets the mode to
    // 0.
    shakeMode = 1 + static_cast<int>(random01() * 1.999998f);
    loopCount = 0;
    announce(*this, kSpiderResultFlag);
}

void Spider::goDead() {
    nextState = kDying;
    // While dying, 1 means that the perishing effects may run; behave() sets it to 0 to end them.
    // cycleDone stops gait() from planning further steps.
    animFinished = 1;
    targetCreature = nullptr;
    startMotion(0);
    stateTimer = 0.0f;
    cycleDone = 1;
    if (playerState != nullptr) playerState->resultFlags.setState(kSpiderResultFlag, ResultFlags::kSeen);
}

void Spider::endOfWalk() {
    if (shake != 0) {
        goShake();
    } else {
        goRest();
    }
}

// The Spider's decisions for one frame, followed by its legs. Walking, resting and shaking end
// through animFinished: moveLegs() sets it after a walk or shake, the motion's end does so for a
// rest.
void Spider::behave() {
    BossKindProp& p = prop();
    const float dt = frameTime();
    applyPendingDamage();
    // Once a shake is due, loopCount also rises every frame. That uses up the loops of a walk or
    // rest quickly, so the shake follows soon.
    if (shake != 0) {
        ++loopCount;
    } else if (life > 0.0f) {
        shake = isShakeOffDue() ? 1 : 0;
        if (shake != 0) ++loopCount;
    }
    if (life >= kSpiderHalfDead * maxLife) {
        // Life back above the limit clears the flag; the smoke callbacks watch it and finish, and
        // the smoke can start again later.
        halfDead = 0;
    } else if (halfDead == 0) {
        halfDead = 1;
        startHalfDeadSmoke();
    }
    const float territory = bossParms().territory.value;
    switch (state) {
        // The death runs on stateTimer. With the defaults the legs break after 5.9 seconds,
        // perishing starts after 6, the joint flashes stop at 6.3, the perishing effects are told
        // to end after 6.9 and the kill follows after 7.9. With i20 at 0 this state neither
        // shrinks the joints nor finishes the kill.
        case kDying: {
            const float t = stateTimer;
            const float full = p.f("s00") + 3.0f * p.f("s01");
            if (t < full && random01() < kLegFlashChance) flashLegJoint();
            if (t > p.f("t00") && breakPending != 0) {
                breakPending = 0;
                breakLegs();
            }
            if (t > p.f("s00") && perishPending != 0) {
                startPerish();
                perishPending = 0;
                atari = 0;
            }
            if (t > full + p.f("s02") + 0.5f) animFinished = 0;
            if (p.i("i20") != 0) {
                shrinkJoints(t);
                if (t > full + p.f("s02") + 1.5f) {
                    ++GameStat::killedEnemies;
                    finishKill();
                    // Leaves the whole method, so a Spider just taken out of play does not have
                    // its legs moved below.
                    return;
                }
            }
            stateTimer += dt;
            break;
        }
        case kWander:
            pickWanderTarget();
            if (life <= 0.0f) {
                goDead();
            } else if (animFinished == 0) {
                // The walk is still going, so goWalk() changes its goal without restarting it.
                if (findCaptain()) {
                    goWalk(kChase);
                } else if (findBudl()) {
                    goWalk(kChaseBudl);
                }
            } else {
                endOfWalk();
            }
            break;
        case kChase:
        case kChaseBudl:
            if (targetCreature != nullptr) targetPosition = targetCreature->position;
            if (life <= 0.0f) {
                goDead();
            } else if (animFinished != 0) {
                endOfWalk();
            } else if (quick(position, homePosition) > territory) {
                targetCreature = nullptr;
                goWalk(kReturnHome);
            } else if (targetLost()) {
                if (state == kChase) {
                    goWalk(kWander);
                } else if (findCaptain()) {
                    goWalk(kChase);
                } else if (findBudl()) {
                    goWalk(kChaseBudl);
                }
            } else if (findBudl()) {
                goWalk(kChaseBudl);
            }
            break;
        case kReturnHome:
            targetPosition = homePosition;
            if (life <= 0.0f) {
                goDead();
            } else if (animFinished != 0) {
                endOfWalk();
            } else if (quick(position, homePosition) < bossParms().wanderRadius.value) {
                targetCreature = nullptr;
                goWalk(kWander);
            }
            break;
        case kShake:
            if (targetCreature != nullptr) targetPosition = targetCreature->position;
            // A shake is played to its end before death is looked at.
            if (animFinished != 0) {
                if (life > 0.0f) {
                    goWalk(kWander);
                } else {
                    goDead();
                }
            }
            break;
        case kRest:
            if (loopCount >= loopLimit) finishMotion();
            if (life <= 0.0f) {
                goDead();
            } else if (animFinished != 0) {
                if (shake != 0) {
                    goShake();
                } else {
                    goWalk(kWander);
                }
            }
            break;
        case kHanging:
            if (triggered == 0) {
                const float radius = p.f("c00");
                if (firstCaptain([&](Creature& c) { return quick(c.position, homePosition) < radius; }) != nullptr) {
                    triggered = 1;
                    appeared = 1;
                    // Sprouts near home hold the drop back longer, for every Spider of the set.
                    if (sproutNear(homePosition, radius)) p.setF("c01", kSproutDropDelay);
                }
            } else {
                // Counts the seconds since the trigger; the real animation speed is put back at
                // the moment of the drop.
                animSpeed += dt;
                if (animSpeed > p.f("c01")) {
                    nextState = kDrop;
                    animFinished = 0;
                    appeared = 1;
                    invincible = 0;
                    targetable = 1;
                    animSpeed = kWalkAnimSpeed;
                    // Adds a random turn between about -90 and +90 degrees, so it does not land
                    // facing the same way each time.
                    rotation.y += random01() * 3.1415896f - 1.5707964f;
                    faceDirection = rotation.y;
                }
            }
            break;
        case kDrop:
            if (shadowLinked == 0 && collInfo != nullptr && collInfo->hasParts() &&
                collInfo->parts[0].centre.y - position.y < kShadowLinkHeight) {
                shadowLinked = 1;
                linkShadow();
            }
            if (life <= 0.0f) {
                goDead();
            } else if (animFinished != 0) {
                animFinished = 1;
                goWalk(kWander);
            }
            break;
        default:
            break;
    }
    // The order matters: the leg heights are set first, gait() uses them for the tops of new
    // steps, and moveLegs() then moves the feet. weighLegs() works with the sticker counts that
    // moveLegs() left on the frame before.
    weighLegs();
    if (walking != 0) {
        if (shakeMode != 0) {
            shakeBody();
        } else {
            gait();
        }
    }
    moveLegs();
}

// Plans the steps. Each time leg 0 is ready and on the ground a new centre and heading are chosen,
// and the four legs then step around that one centre as their turns come.
void Spider::gait() {
    BossKindProp& p = prop();
    const auto inAir = [&](int j) { return legMoving[j] != 0; };
    if (!inAir(0) && legReady[0] != 0 && cycleDone == 0) {
        if (loopCount > loopLimit) {
            cycleDone = 1;
        } else {
            ++loopCount;
            const float length = p.f("p30") + std::fabs(p.f("p31") - p.f("p30")) * random01();
            const float turn = p.f("p34") + std::fabs(p.f("p35") - p.f("p34")) * random01();
            const float shorten = p.f("s31") + std::fabs(p.f("s32") - p.f("s31")) * random01();
            const float wanted = std::atan2(targetPosition.x - position.x, targetPosition.z - position.z);
            const float off = angleBetween(wanted, faceDirection);
            float heading = wanted;
            float step = length;
            // When the goal is more than 45 degrees off, or farther than one turn allows, it turns
            // on the spot. With a goal 1.5 radians off and a turn of 0.9 the heading moves by 0.9
            // and the step is 0; a goal nearer than s30 still gets a shortened step.
            if (std::fabs(off) > turn || std::fabs(off) > kPi / 4.0f) {
                if (std::fabs(off) > turn) heading = faceDirection + (off > 0.0f ? turn : -turn);
                step = quick(position, targetPosition) < p.f("s30") ? length * shorten : 0.0f;
            }
            stepHeading = heading;
            stepCentre =
                Vector3f{position.x + std::sin(heading) * step, position.y, position.z + std::cos(heading) * step};
            if (mapMgr != nullptr) stepCentre.y = mapMgr->getMinY(stepCentre.x, stepCentre.z);
        }
    }
    // The apex of a step in the air follows the ground under its foot.
    const float rise = p.f("s11") * frameTime();
    for (int j = 0; j < kLegs; ++j) {
        if (!inAir(j)) continue;
        const float want = groundY[j] + legHeight[j];
        stepApex[j].y += std::clamp(want - stepApex[j].y, -rise, rise);
    }
    // Steps already in the air had their tops adjusted above; from here on no new ones begin.
    if (cycleDone != 0) return;
    // The legs point out at +45, +135, -45 and -135 degrees from the heading.
    constexpr float kLegAngles[kLegs] = {1.75f, 1.25f, 0.25f, 0.75f};
    for (int j = 0; j < kLegs; ++j) {
        if (legReady[j] == 0 || legLifting[j] != 0 || inAir(j)) continue;
        const float reach = p.f("p32") + std::fabs(p.f("p33") - p.f("p32")) * random01();
        const float angle = stepHeading - kLegAngles[j] * kPi;
        Vector3f end{stepCentre.x + std::sin(angle) * reach, 0.0f, stepCentre.z + std::cos(angle) * reach};
        // Aimed 10 below the ground, so the foot reaches the surface before the curve ends and
        // moveLegs() can land it there.
        end.y = (mapMgr != nullptr ? mapMgr->getMinY(end.x, end.z) : stepCentre.y) - 10.0f;
        stepStart[j] = legFoot[j];
        stepEnd[j] = end;
        // The top of the step lies at 80 percent of the way, so the foot rises over most of the
        // distance and then stamps down steeply.
        stepApex[j] = Vector3f{stepStart[j].x + (end.x - stepStart[j].x) * 0.8f, position.y + legHeight[j],
                               stepStart[j].z + (end.z - stepStart[j].z) * 0.8f};
        legPlanted[j] = 0;
        legReady[j] = 0;
        legLifting[j] = legMoving[j] = 1;
        stepPhase[j] = 0.0f;
        // Records the order of the first four steps; later ones are only counted.
        if (stepsStarted < kLegs) stepOrder[stepsStarted] = j;
        ++stepsStarted;
    }
}

// Moves the feet along their curves, lands them, passes the turn from leg to leg, and then lets
// the body float after the feet.
void Spider::moveLegs() {
    BossKindProp& p = prop();
    const float dt = frameTime();
    // The tremble of the legs Budlet hang on, one phase for every Spider.
    static float tremble = 0.0f;
    tremble = std::fmod(tremble + 50.0f * dt, kTwoPi);
    Vector3f centre{};
    bool anyInAir = false;
    for (int j = 0; j < kLegs; ++j) {
        legPlantedBefore[j] = legPlanted[j];
        if (legMoving[j] != 0) {
            const float n = static_cast<float>(legStickers[j]);
            // Stickers make the leg slower to lift and quicker to drop. With 5 of them the rise
            // runs at 1.5 - 0.565 = 0.935 per second and the fall at 7 + 0.5 = 7.5; from 10 on the
            // rise stays at its minimum of 0.37.
            const float v = stepPhase[j] < 1.1f ? std::max(p.f("p12"), p.f("p10") - n * p.f("p11"))
                                                : std::min(p.f("p15"), p.f("p13") + n * p.f("p14"));
            stepPhase[j] += v * dt;
            if (legLifting[j] != 0 && stepPhase[j] > p.f("p40")) {
                // Starts the next leg shortly before this one is down. The remainder leads from
                // leg 3 back to leg 0, where gait() picks a new centre.
                legReady[(j + 1) % kLegs] = 1;
                legLifting[j] = 0;
            }
            // Along the quadratic through start (0), apex (1) and end (2).
            const float x = std::min(stepPhase[j], 2.0f);
            const auto q = [&](float a, float b, float c) {
                // Each factor is 1 at its own point and 0 at the other two. With heights 0, 120
                // and -10, a phase of 1.5 gives 0.75 * 120 - 0.375 * 10 = 86.25.
                return a * (x - 1.0f) * (x - 2.0f) / 2.0f - b * x * (x - 2.0f) + c * x * (x - 1.0f) / 2.0f;
            };
            const Vector3f& s0 = stepStart[j];
            const Vector3f& s1 = stepApex[j];
            const Vector3f& s2 = stepEnd[j];
            legFoot[j] = Vector3f{q(s0.x, s1.x, s2.x), q(s0.y, s1.y, s2.y), q(s0.z, s1.z, s2.z)};
            if (stepPhase[j] > 0.01f) {
                // Each leg is one radian out of step with the one before, and a leg without
                // stickers does not tremble.
                legFoot[j].y += std::min(p.f("p57"), n * p.f("p56") * std::sin(tremble + static_cast<float>(j)));
            }
        }
        // On the ground: a foot less than 5 above it (or under it) is put onto it and lands once
        // it is on the way down.
        groundY[j] = mapMgr != nullptr ? mapMgr->getMinY(legFoot[j].x, legFoot[j].z) : 0.0f;
        // Once the cycles are done a raised foot turns back toward the pose it hung in.
        if (cycleDone != 0) liftWeight[j] = std::clamp((legFoot[j].y - groundY[j] - 50.0f) / 50.0f, 0.0f, 1.0f);
        if (groundY[j] - legFoot[j].y > -5.0f) {
            legFoot[j].y = groundY[j];
            // A foot in its first half phase is still close to the ground it leaves; without this
            // test it would land the moment it lifted.
            if (legMoving[j] != 0 && stepPhase[j] > 0.5f) {
                legMoving[j] = 0;
                legPlanted[j] = 1;
                if (legLifting[j] != 0) {
                    // A foot down before the ready phase passes the turn on, or the wave stops.
                    legReady[(j + 1) % kLegs] = 1;
                    legLifting[j] = 0;
                }
            }
        } else if (legMoving[j] != 0 && stepPhase[j] < 0.5f) {
            legPlanted[j] = 0;
        }
        // The curve has run out without meeting the ground, so the foot is planted where it is and
        // the turn is passed on as above.
        if (legMoving[j] != 0 && stepPhase[j] >= 2.0f) {
            legMoving[j] = 0;
            legPlanted[j] = 1;
            if (legLifting[j] != 0) {
                legReady[(j + 1) % kLegs] = 1;
                legLifting[j] = 0;
            }
        }
        // Landing and lifting are told from the change against legPlantedBefore, which was saved
        // at the top of the loop.
        if (legPlanted[j] != 0 && legPlantedBefore[j] == 0) landFoot(j);
        if (legPlanted[j] == 0 && legPlantedBefore[j] != 0) {
            EffectMgr* effects = EffectMgr::instance();
            for (int id : {kLiftDust, kLiftDrops}) {
                zen::particleGenerator* g = effects != nullptr ? effects->createDrawOnly(id, legFoot[j]) : nullptr;
                if (g != nullptr) g->followed = &legFoot[j];
            }
        }
        if (legMoving[j] != 0) anyInAir = true;
        centre.x += legFoot[j].x / kLegs;
        centre.z += legFoot[j].z / kLegs;
    }
    countLegStickers();
    // The peak's first frame throws the stickers off and withdraws the request for a shake.
    if (shakeMode != 0 && shakePeak != 0 && shakePeakBefore == 0) {
        flickStickers();
        shake = 0;
    }
    if (walking != 0 && cycleDone != 0 && legMoving[0] == 0) {
        walking = 0;
        if (!anyInAir) animFinished = 1;
    }
    // The body is placed directly below, so no velocity may move it as well.
    targetVelocity = velocity = Vector3f{};
    if (state == kHanging || state == kDrop || state == kDying || dt <= 0.0f) {
        bodyPosition = position;
        return;
    }
    // The body floats on a damped spring over the middle of its feet, drawn toward those planted,
    // at most 6 a frame and never farther than p62 from where it is drawn.
    Vector3f target{centre.x, position.y, centre.z};
    for (int j = 0; j < kLegs; ++j) {
        if (legPlanted[j] != 0) {
            target.x += (legFoot[j].x - target.x) * p.f("p63");
            target.z += (legFoot[j].z - target.z) * p.f("p63");
        }
        target.y += (legFoot[j].y - stepStart[j].y) / 10.0f;
    }
    target.y -= 15.0f + stickerWeight;
    // The velocity keeps 0.95 of itself and gains 0.15 of the distance to the target. From rest,
    // 20 away gives 3 in the first frame, while 100 away gives 15 and is cut to 6.
    bodyVelocity = bodyVelocity * p.f("p61") + (target - bodyPosition) * p.f("p60");
    const float speed = bodyVelocity.length();
    if (speed > kBodyStep) bodyVelocity = bodyVelocity * (kBodyStep / speed);
    bodyPosition += bodyVelocity;
    const Vector3f off = bodyPosition - target;
    const float leash = p.f("p62");
    if (off.length() > leash) bodyPosition = target + off * (leash / off.length());
    // Only x and z go over to the creature; the bobbing height stays in bodyPosition.
    position.x = bodyPosition.x;
    position.z = bodyPosition.z;
    // Legs 0 and 2 are the front pair, at +45 and -45 degrees. The sum of their feet minus twice
    // the position points from the body to the middle between them, so the facing follows the
    // feet.
    const float heading =
        std::atan2(legFoot[0].x + legFoot[2].x - 2.0f * position.x, legFoot[0].z + legFoot[2].z - 2.0f * position.z);
    if (state <= kRest && (legFoot[0].x != position.x || legFoot[0].z != position.z)) {
        faceDirection = rotation.y = heading + (shakeMode == 2 ? springAngle : 0.0f);
    }
}

namespace {

// Is `part` the part `root` or one below it?
bool partWithin(CollPart* root, const CollPart* part) {
    if (root == nullptr) return false;
    if (root == part) return true;
    // Searches depth first and ends each level at its first null child.
    for (int n = 0; CollPart* child = root->childAt(n); ++n) {
        if (partWithin(child, part)) return true;
    }
    return false;
}

// The children of collision part 0 hang on legs 3, 2, 0 and 1.
constexpr int kLegOfGroup[Spider::kLegs] = {3, 2, 0, 1};

}  // namespace

// Tells the leg by which branch below collision part 0 holds the part that the sticker hangs on.
// It answers -1 for no part or for one outside the four branches, and such a sticker slows no leg.
int Spider::stickerLeg(Creature& sticker) {
    if (collInfo == nullptr || sticker.stickPart == nullptr) return -1;
    CollPart* top = collInfo->getPart(0);
    if (top == nullptr || top->child == CollPart::kNone) return -1;
    for (int c = 0; c < kLegs; ++c) {
        if (partWithin(top->childAt(c), sticker.stickPart)) return kLegOfGroup[c];
    }
    return -1;
}

void Spider::countLegStickers() {
    for (int j = 0; j < kLegs; ++j) legStickers[j] = 0;
    for (Creature* sticker = stickers; sticker != nullptr; sticker = sticker->nextSticker) {
        if (!sticker->isAlive()) continue;
        const int leg = stickerLeg(*sticker);
        if (leg >= 0) ++legStickers[leg];
    }
}

// Lowers the body and legs under the weight of the stickers. A dead Spider carries no weight.
void Spider::weighLegs() {
    BossKindProp& p = prop();
    float half = 0.0f;
    stickerWeight = 0.0f;
    if (life > 0.0f) {
        int stuck = 0;
        for (Creature* sticker = stickers; sticker != nullptr; sticker = sticker->nextSticker) {
            if (sticker->isAlive()) ++stuck;
        }
        stickerWeight = std::min(static_cast<float>(stuck) * p.f("p23"), p.f("p24"));
        half = stickerWeight / 2.0f;
    }
    const float step = p.f("s10") * frameTime();
    for (int j = 0; j < kLegs; ++j) {
        // With 4 stickers in all, 2 of them on this leg, the weight is 60 capped to 50 and the
        // height 120 - 30 - 25 = 65. The leg gets there at 100 per second at most and does not go
        // below p22.
        const float want = p.f("p20") - static_cast<float>(legStickers[j]) * p.f("p21") - half;
        legHeight[j] += std::clamp(want - legHeight[j], -step, step);
        legHeight[j] = std::max(legHeight[j], p.f("p22"));
    }
}

// Everything a foot does as it touches down: crushes those under it, may shake its own stickers
// loose, and starts the effects for water or dry ground.
void Spider::landFoot(int leg) {
    BossKindProp& p = prop();
    const Vector3f& foot = legFoot[leg];
    const float radius = p.f("p50");
    ++crushes;
    eachCaptain([&](Creature& c) {
        if (c.position.y < foot.y + 2.0f && distance3(c.position, foot) < radius) {
            InteractPress press(this, p.f("p51"));
            c.acceptInteraction(press);
        }
    });
    eachBudl([&](Creature& c) {
        if (c.stickTarget == this) return;
        // Budlet must stand close to the sole's height, from 10 below to 2 above, while captains
        // are tested by full distance. Budlet hanging on the Spider are spared.
        if (c.position.y > foot.y - 10.0f && c.position.y < foot.y + 2.0f && quick(c.position, foot) < radius) {
            InteractPress press(this, p.f("p52"));
            c.acceptInteraction(press);
        }
    });
    // The stickers of the leg may be shaken off by its stamp.
    for (Creature* sticker = stickers; sticker != nullptr;) {
        // Read before the flick, which may take this sticker out of the list.
        Creature* next = sticker->nextSticker;
        if (sticker->isAlive() && stickerLeg(*sticker) == leg && random01() < p.f("p53")) {
            InteractFlick flick(this, p.f("p54"), p.f("p55"), InteractFlick::kOwnFacing);
            sticker->acceptInteraction(flick);
        }
        sticker = next;
    }
    if (onWater(foot)) {
        startEffects({kFootSplash}, foot);
        startEffects({kFootSpray}, Vector3f{foot.x, foot.y - 5.0f, foot.z});
        // The ripples last as long as the foot stays planted, because they watch this flag.
        rippleFx[leg].active = &legPlanted[leg];
        startRipples(foot, &rippleFx[leg], kFootRippleScale);
    } else {
        startEffects({kFootDust}, foot);
    }
    if (halfDead != 0) legSparks(leg);
    if (seContext != nullptr) seContext->playSe(kSpiderSoundBase);
    rumbleAndShake(kFootRumble, kFootShake, foot);
    bodyVelocity.y -= 1.0f;  // the stamp jolts the body down
}

void Spider::flashLegJoint() {
    // One of the twelve leg joints: the hip, knee or foot part of a leg's collision chain.
    const int n = static_cast<int>(random01() * 11.99999f);
    enemy_support::startPartChainEffects(*this, kLegPart[n / 3], n % 3 == 0, n % 3 == 1, n % 3 == 2);
    if (seContext != nullptr) seContext->playSe(kLegFlashSound);
}

void Spider::breakLegs() {
    // Each leg breaks along the segments of its collision chain.
    for (FourCharId leg : kLegPart) enemy_support::startLegSegmentEffects(*this, leg);
    CollPart* body = collInfo != nullptr ? collInfo->getSphere(FourCharId{"tama"}) : nullptr;
    startEffects({kLegBreakJoint}, body != nullptr ? body->centre : position);
    rumbleAndShake(kLegBreakRumble, -1, position);
    if (seContext != nullptr) seContext->playSe(kLegBreakSound);
}

bool Spider::JointSmoke::invoke(zen::particleGenerator* g) {
    // Takes the joint's place anew each time, so the smoke stays with the moving leg. It ends when
    // life recovers past the limit or runs out.
    g->position = *joint;
    if (spider->halfDead == 0 || spider->life <= 0.0f) g->state |= zen::GeneratorParams::kFinishing;
    return true;
}

// Keeps the effect at the middle of a leg segment and along its direction while the parts move. It
// ends when behave() clears animFinished late in the death.
bool Spider::SegmentPerish::invoke(zen::particleGenerator* g) {
    g->position = (*a + *b) * 0.5f;
    g->emitDirection = *a - *b;
    g->emitDirection.normalise();
    if (spider->animFinished == 0) g->state |= zen::GeneratorParams::kFinishing;
    return true;
}

void Spider::startHalfDeadSmoke() {
    EffectMgr* effects = EffectMgr::instance();
    if (effects == nullptr) return;
    // 'leg1' and 'leg3' smoke at the knee, 'leg2' and 'leg4' at the foot.
    const Vector3f* joints[kLegs] = {&legKnee[0], &legFoot[1], &legFoot[2], &legKnee[3]};
    for (int leg = 0; leg < kLegs; ++leg) {
        halfDeadFx[leg].spider = this;
        halfDeadFx[leg].joint = joints[leg];
        effects->createDrawOnly(kHalfDeadSmoke, *joints[leg], &halfDeadFx[leg]);
    }
}

void Spider::startPerish() {
    EffectMgr* effects = EffectMgr::instance();
    if (effects == nullptr) return;
    for (int leg = 0; leg < kLegs; ++leg) {
        CollPart* chain[kLegSegments + 1] = {};
        const int parts = legChain(*this, leg, chain);
        for (int k = 0; k + 1 < parts; ++k) {
            // Each leg owns kLegSegments entries in a row. The loop over neighbouring parts gives
            // at most that many, so legs do not overwrite each other's callbacks. Both effects of
            // a segment share one callback.
            SegmentPerish& fx = perishFx[leg * kLegSegments + k];
            fx.spider = this;
            fx.a = &chain[k]->centre;
            fx.b = &chain[k + 1]->centre;
            for (int id : {kPerishDust, kPerishBurst}) effects->createDrawOnly(id, (*fx.a + *fx.b) * 0.5f, &fx);
        }
    }
}

void Spider::legSparks(int leg) {
    CollPart* chain[kLegSegments + 1] = {};
    const int parts = legChain(*this, leg, chain);
    for (int k = 0; k + 1 < parts; ++k) {
        Vector3f along = chain[k + 1]->centre - chain[k]->centre;
        along.normalise();
        startEffects({kLegSpark}, (chain[k]->centre + chain[k + 1]->centre) * 0.5f, &along);
    }
}

// Reaches the effects through their callback objects, all of which are members; they must be ended
// before this Spider is used again.
void Spider::finishEffects(bool force) {
    for (JointSmoke& fx : halfDeadFx) finishEffectsOf(&fx, force);
    for (SegmentPerish& fx : perishFx) finishEffectsOf(&fx, force);
    for (WhileFlagCallBack& fx : rippleFx) finishEffectsOf(&fx, force);
}

void Spider::aimShadow() {
    const Vector3f l = towardLight(position) * kSpiderShadowReach;
    // Takes x and z from the floating body but the height from the creature's position, so the
    // bobbing does not make the shadow swell and shrink.
    shadowCaster->lightPosition = Vector3f{bodyPosition.x + l.x, position.y + kSpiderShadowEye, bodyPosition.z + l.z};
    shadowCaster->target = Vector3f{bodyPosition.x, position.y + kShadowTargetHeight, bodyPosition.z};
}

void Spider::finishKill() {
    appeared = 0;
    alive = atari = 0;
    finishEffects(false);
    Boss::finishKill();
}

// Finds the knee from the hip, the foot and the two leg lengths. Possible knees lie on a circle
// around the line from hip to foot, and bend picks the point on it.
Vector3f Spider::solveKnee(const Vector3f& hip, const Vector3f& foot, float upper, float lower, const Vector3f& bend) {
    const Vector3f span{foot.x - hip.x, foot.y - hip.y, foot.z - hip.z};
    const float d2 = span.x * span.x + span.y * span.y + span.z * span.z;
    const float d = std::sqrt(d2);
    // The foot is too far away, too near or at the hip itself, and no such circle exists. The knee
    // is then put on the line, divided in the ratio of the two lengths, and the leg looks
    // stretched.
    if (d2 < 0.000001f || d > upper + lower || d < std::fabs(upper - lower)) {
        const float f = upper + lower > 0.0f ? upper / (upper + lower) : 0.5f;
        return Vector3f{hip.x + span.x * f, hip.y + span.y * f, hip.z + span.z * f};
    }
    // A fraction of the span, not a distance. With both lengths 50 and the foot 80 away it is 0.5,
    // and the circle's radius is sqrt(2500 - 1600) = 30.
    const float along = (upper * upper - lower * lower + d2) / (2.0f * d2);
    const Vector3f centre{hip.x + span.x * along, hip.y + span.y * along, hip.z + span.z * along};
    const float radius = std::sqrt(std::max(0.0f, upper * upper - along * along * d2));
    // The bend direction without its part along hip-foot.
    const Vector3f axis{span.x / d, span.y / d, span.z / d};
    const float dot = bend.x * axis.x + bend.y * axis.y + bend.z * axis.z;
    Vector3f side{bend.x - axis.x * dot, bend.y - axis.y * dot, bend.z - axis.z * dot};
    const float sideLength = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
    // bend runs along the leg and gives no side to turn to, so the knee stays on the line.
    if (sideLength < 0.000001f) return centre;
    return Vector3f{centre.x + side.x / sideLength * radius, centre.y + side.y / sideLength * radius,
                    centre.z + side.z / sideLength * radius};
}

namespace {

// The model joints (foot, knee, hip) of each leg.
constexpr int kLegJoints[Spider::kLegs][3] = {{12, 11, 10}, {15, 14, 13}, {6, 5, 4}, {9, 8, 7}};
// The same values as kLegAngles in gait(); the two tables must change together, or the knees would
// bend away from where the feet step.
constexpr float kLegAngle[Spider::kLegs] = {1.75f, 1.25f, 0.25f, 0.75f};

Vector3f translation(const Matrix4f& m) { return Vector3f{m.m[0][3], m.m[1][3], m.m[2][3]}; }

Vector3f unit(const Vector3f& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A vector of almost no length becomes zero, which turnJoint() takes as no direction and
    // leaves the joint's rotation alone.
    return l > 0.000001f ? Vector3f{v.x / l, v.y / l, v.z / l} : Vector3f{};
}

// Turns the rotation part of `joint` by the least rotation taking direction `from` to `to`, and
// moves it to `at`.
void turnJoint(Matrix4f& joint, const Vector3f& from, const Vector3f& to, const Vector3f& at) {
    const Vector3f a = unit(from), b = unit(to);
    const bool turns = (a.x != 0.0f || a.y != 0.0f || a.z != 0.0f) && (b.x != 0.0f || b.y != 0.0f || b.z != 0.0f);
    const Vector3f axis{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float c = a.x * b.x + a.y * b.y + a.z * b.z;
    float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // For nearly opposite directions 1 + c goes to zero and the axis is undefined, so the joint is
    // moved but not turned.
    if (turns && c > -0.999999f) {
        const float k = 1.0f / (1.0f + c);
        const float x = axis.x, y = axis.y, z = axis.z;
        const float rot[3][3] = {{c + x * x * k, x * y * k - z, x * z * k + y},
                                 {y * x * k + z, c + y * y * k, y * z * k - x},
                                 {z * x * k - y, z * y * k + x, c + z * z * k}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[i][j] = rot[i][j];
    }
    // Built up separately because each result needs three old values of joint. The new rotation is
    // applied from the left, so it acts in world space.
    float turned[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            turned[i][j] = r[i][0] * joint.m[0][j] + r[i][1] * joint.m[1][j] + r[i][2] * joint.m[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) joint.m[i][j] = turned[i][j];
    joint.m[0][3] = at.x;
    joint.m[1][3] = at.y;
    joint.m[2][3] = at.z;
}

}  // namespace

// Fits the legs to the feet. While the Spider hangs or drops, the animation gives the feet and the
// segment lengths are measured; later moveLegs() owns the feet, and hips, knees and rotations are
// solved to reach them.
void Spider::poseJoints(Shape& shape, const Matrix4f& view, const Matrix4f& inverseView) {
    constexpr int kLegJointCount = 16;
    if (shape.joints.count < kLegJointCount) return;
    const bool animatedFeet = state == kHanging || state == kDrop;
    // Measured on each pose until the landing cue in keyEvent() clears the flag; the last value is
    // then used for raised feet.
    if (trackHead != 0) {
        // The turn of joint 15 on joint 14 as the Spider hangs.
        Matrix4f inverse, relative;
        shape.animMatrices[14].inverse(inverse);
        inverse.multiplyTo(shape.animMatrices[15], relative);
        Vector3f unused;
        headRotation = jointRotation(relative, unused);
    }
    for (int j = 0; j < kLegs; ++j) {
        Matrix4f world[3];
        for (int k = 0; k < 3; ++k) inverseView.multiplyTo(shape.animMatrices[kLegJoints[j][k]], world[k]);
        const Vector3f animFoot = translation(world[0]);
        const Vector3f animKnee = translation(world[1]);
        legHip[j] = translation(world[2]);
        if (animatedFeet) {
            legFoot[j] = animFoot;
            // The even place holds the lower segment, knee to foot, and the odd one the upper, hip
            // to knee. solveKnee() below takes them in the order upper, lower.
            segmentLength[2 * j] = distance3(animKnee, animFoot);
            segmentLength[2 * j + 1] = distance3(legHip[j], animKnee);
        }
        // The knee bends outward from the body, toward the foot; the bounce swings it about.
        const float angle = faceDirection - kLegAngle[j] * kPi;
        const Vector3f out = unit(Vector3f{legFoot[j].x - bodyPosition.x, 0.0f, legFoot[j].z - bodyPosition.z});
        Vector3f bend = unit(Vector3f{std::sin(angle) * 1.5f + out.x, 0.0f, std::cos(angle) * 1.5f + out.z});
        if (shakeMode == 1) {
            const float swing =
                prop().f("p72") * std::sin(bouncePhase) * std::sin(1.5f * static_cast<float>(j) + wobblePhase);
            const float c = std::cos(swing), s = std::sin(swing);
            bend = Vector3f{bend.x * c + bend.z * s, 0.0f, bend.z * c - bend.x * s};
        }
        // Set after the swing, which turns the level direction only; the upward share makes the
        // knee stand up above the leg.
        bend.y = 1.0f;
        legKnee[j] = solveKnee(legHip[j], legFoot[j], segmentLength[2 * j + 1], segmentLength[2 * j], bend);
        const Vector3f hipToKnee{legKnee[j].x - legHip[j].x, legKnee[j].y - legHip[j].y, legKnee[j].z - legHip[j].z};
        const Vector3f kneeToFoot{legFoot[j].x - legKnee[j].x, legFoot[j].y - legKnee[j].y,
                                  legFoot[j].z - legKnee[j].z};
        // The turn goes from the animated direction to the solved one, so the twist the animation
        // gave the segment is kept.
        turnJoint(world[2], Vector3f{animKnee.x - legHip[j].x, animKnee.y - legHip[j].y, animKnee.z - legHip[j].z},
                  hipToKnee, legHip[j]);
        turnJoint(world[1], Vector3f{animFoot.x - animKnee.x, animFoot.y - animKnee.y, animFoot.z - animKnee.z},
                  kneeToFoot, legKnee[j]);
        // The foot is moved but not turned, so it keeps the tilt of the animation.
        world[0].m[0][3] = legFoot[j].x;
        world[0].m[1][3] = legFoot[j].y;
        world[0].m[2][3] = legFoot[j].z;
        if (cycleDone != 0 && liftWeight[j] > 0.0f) {
            Vector3f footScale;
            jointRotation(world[0], footScale);
            Matrix4f toward, foot;
            toward.makeTQS(legFoot[j], headRotation, footScale);
            blendJoint(world[0], toward, liftWeight[j], foot, &footScale);
            world[0] = foot;
        }
        // Back into view space, in which the shape keeps its matrices.
        for (int k = 0; k < 3; ++k) view.multiplyTo(world[k], shape.animMatrices[kLegJoints[j][k]]);
    }
    if (state == kDying) {
        // The dying Spider's joints shrink each along its own axes.
        for (int joint = 0; joint < kScaledJoints; ++joint) {
            for (int r = 0; r < 3; ++r) {
                // Scales the three axes and leaves the position column alone, so each joint
                // shrinks where it is and is not drawn toward the camera.
                for (int c = 0; c < 3; ++c) shape.animMatrices[joint].m[r][c] *= jointScale[joint];
            }
        }
    }
}

void Spider::keyEvent(int kind, int value) {
    switch (kind) {
        case BaniKeyEvent::kFinished:
            animFinished = 1;
            break;
        case BaniKeyEvent::kFirstCue:
            // alive is also the guard for the treasure: it is cleared here, so the same cue coming
            // again does not drop it twice. finishKill() comes later, from the timer in behave().
            if (state == kDying && alive != 0) {
                alive = 0;
                CollPart* body = collInfo != nullptr ? collInfo->getSphere(FourCharId{"tama"}) : nullptr;
                dropTreasure(body != nullptr ? body->centre : position, kSpiderDropUpward, true);
            } else if (state == kDrop) {
                rumbleAndShake(kLandRumble, kLandShake, position);
            }
            break;
        case BaniKeyEvent::kFirstCue + 1:
            if (state == kDrop) trackHead = 0;  // landed: the turn learnt stays
            break;
        case BaniKeyEvent::kLoopEnd:
            // Used by kRest to count its loops; gait() counts its rounds of steps in the same
            // field.
            ++loopCount;
            break;
        case BaniKeyEvent::kEventKey0:
            // Event values 0 to 4 select the sounds 41 to 45.
            if (seContext != nullptr && value >= 0 && value <= 4) seContext->playSe(kSpiderSoundBase + value);
            break;
        default:
            break;
    }
}
