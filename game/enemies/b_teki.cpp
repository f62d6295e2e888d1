/*
 * Runs the body shared by the enemies of a pool, from birth to release, while the strategy looked
 * up by kind decides what an enemy does. init picks the kind and its parameters, reset builds a
 * fresh life from the personality, and startAI hands over to the strategy; each relies on the one
 * before. During play, motions and collisions deliver keys and events, update keeps parts, timers
 * and life current, and doAI lets the strategy act and then applies the results. deathState gates
 * most of this: a death requested during doAI goes through dieSoon, which leaves either a corpse
 * pellet with the enemy as its view or nothing at all.
 */
#include "game/enemies/b_teki.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <numbers>
#include <vector>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/enemies/boss.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/teki_strategy.h"
#include "game/port/env_switch.h"
#include "game/port/hard_mode.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/radar_info.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace {

const ambrel::ModuleLog kLog{"teki"};

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kBaseRadius = 15.0f;

// Cut to 32 bits for the %08x of the log lines, so the result must not be turned back into a
// pointer.
unsigned address(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

// A random fraction: one draw of the simulation stream over its maximum.
float randomFraction() { return float(ambrel::det::rand()) / float(ambrel::det::randMax()); }

const ambrel::ModuleLog kPelletLog{"pel"};
const ambrel::ModuleLog kParticleLog{"tekiyteki"};

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_ENEMY_DEATHS=1 each enemy's
// death prints its kind, the tick and whether its corpse became a pellet, so that a scripted run can
// be checked for what it beat (the module log is silent in the program).
void reportDeath(const BTeki& teki, bool corpse) {
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_ENEMY_DEATHS");
    if (!on) return;
    std::printf("[netplay-test] enemy %s (kind %d) dies at tick %u%s\n", TekiMgr::getKindName(teki.tekiType),
                teki.tekiType, ambrel::det::currentTick(), corpse ? ", its corpse a pellet" : "");
    std::fflush(stdout);
}

// min + floor(r (max - min + 1)), never above max.
int dropCount(int min, int max) {
    const int count = min + int(std::floor(randomFraction() * float(max - min + 1)));
    return count > max ? max : count;
}

float frameTime() { return gsys != nullptr ? gsys->frameDt : 0.0f; }

// The direction of a horizontal difference, in [0, 2pi); 0 for no difference.
float direction(float dx, float dz) {
    if (dx == 0.0f && dz == 0.0f) return 0.0f;
    return ambrel::maths::wrapTurn(std::atan2(dx, dz));
}

// A motion whose keys come to the enemy.
BaniMotionInfo motionInfo(int motion, BaniAnimKeyListener& listener) {
    BaniMotionInfo info(motion);
    info.listener = &listener;
    return info;
}

UpdateMgr* enemyUpdateMgr() { return GameCoreSection::updateTables[GameCoreSection::kEnemyContext]; }

}  // namespace

BTeki::BTeki(CreatureProp* props, TekiPersonality* ownPersonality) : Creature(props), personality(ownPersonality) {
    objType = ObjectKind::Teki;
    // The part storage is a member array of the enemy, so the capacity given here must not exceed
    // its length.
    ownCollInfo.capacity = kCollisionCapacity;
    ownCollInfo.parts = ownCollParts;
    sound.setContext(this, kSoundEventType);
    seContext = &sound;
    // Made once with the pool entry: the storage comes from the heap, so a fresh buffer at every birth
    // would leave a block behind each time. A birth empties it instead.
    searchBuffer.init(kSearchEntries);
}

bool BTeki::isSpecial() { return tekiType == TekiMgr::kShell; }

float BTeki::getScaledSize() { return getParameterF(TekiParameters::kShadowSize); }

// Builds the body matrix from scale, tilt, heading and position, then sets the parts on the joints
// of the current pose. drawModel and jointPosition use the same matrix call, so collision, picture
// and joint queries agree.
void BTeki::placeCollisionParts() {
    if (collInfo == nullptr || kindModel == nullptr || kindModel->shape == nullptr) return;
    const Matrix4f world = keptDrawMatrix.of(scale, Vector3f{tilt, faceDirection, 0.0f}, position);
    animator.updateContext();
    collInfo->placeOnJoints(*kindModel->shape, world);
}

TekiStrategy* BTeki::strategy() const { return tekiMgr != nullptr ? tekiMgr->getStrategy(tekiType) : nullptr; }

float BTeki::getParameterF(int index) const { return tekiParameters != nullptr ? tekiParameters->getF(index) : 0.0f; }
int BTeki::getParameterI(int index) const { return tekiParameters != nullptr ? tekiParameters->getI(index) : 0; }

// The personality's own size times the kind's scale: 1.5 and 2 give 3. Reach, spawn distances,
// walking speed and the drawn scale build on this product.
float BTeki::sizeFactor() const {
    return personality->getF(TekiPersonality::kSize) * getParameterF(TekiParameters::kScale);
}

// Worked out anew at each call, so that reset, the recovery in update and the gauge in doAI share
// one scaled maximum; reading kLife directly would miss the scaling.
float BTeki::maxLife() const { return ambrel::runmodes::hardScale133(getParameterF(TekiParameters::kLife)); }

// The inverse of size times weight: size 2 and weight 5 give 0.1. A weight of zero or less means
// the enemy cannot be moved.
float BTeki::getMobility() {
    const float weight = getParameterF(TekiParameters::kWeight);
    return weight <= 0.0f ? 0.0f : 1.0f / (sizeFactor() * weight);
}

// Must come before reset, which returns early without the parameter set fetched here and picks the
// model by this kind.
void BTeki::init(int kind) {
    tekiType = kind;
    tekiParameters = tekiMgr != nullptr ? tekiMgr->getTekiParameters(kind) : nullptr;
    options &= ~(kVisible | kInvincible);
    searchBuffer.clear();
    resetState();
}

void BTeki::reset() {
    if (tekiParameters == nullptr) {
        // Only kinds with a parameter set are made (newTeki refuses the others).
        kLog.print("!reset:tekiParameters==null:%08x\n", address(this));
        return;
    }
    // One slot at a time: a registration from the creature reset or an earlier life is left first.
    if (UpdateMgr* slots = enemyUpdateMgr(); slots != nullptr) {
        // A slot still held from before is given up first, since entering twice would leave the
        // enemy registered two times.
        if (updateContext.mgr != nullptr) updateContext.exit();
        slots->enter(updateContext, false);
    }
    options = kResetOptions;
    // Place and heading come from the personality, so a caller that makes an enemy must fill that
    // in before the reset, as generateTeki does.
    initPosition(personality->position);
    faceDirection = personality->direction;
    baseRadius = kBaseRadius;
    deathState = kLiving;
    tekiState = returnState = serialStep = actionState = 0;
    health = maxLife();
    damage = damageCount = 0.0f;
    hitPartIndex = lastKey = -1;
    keyBits = 0;
    routeGroupId = FourCharId{"test"};
    // No way point yet; a real index starts at 0.
    currentWayPoint = -1;
    // A new life holds nothing: the old references' counts are not touched (their creatures may
    // be gone with an earlier day).
    for (CreatureRef& reference : references) new (&reference) CreatureRef;
    motionSpeed = manualMotionSpeed = 0.0f;
    loopCounter = 0;
    materialFrame = lightLevel = 0.0f;
    targetPosition = Vector3f{};
    targetDirection = 0.0f;
    ballisticVelocity = Vector3f{};
    currentMotion = -1;
    motionFrame = 0.0f;
    motionStopped = true;
    motionFinishing = false;
    animatedMotion = false;
    // The kind's model and animations; without them (or without a manager) the enemy keeps its
    // option bits and plays the stand-in motions, so that it still lives and thinks.
    kindModel = tekiMgr != nullptr ? tekiMgr->getModel(tekiType) : nullptr;
    if (kindModel != nullptr) {
        animator.init(kindModel->context, kindModel->animMgr, TekiMgr::motionTable());
        // One instance of the model's animated materials per enemy: a slot reused by its kind keeps it.
        if (materialSet.shape != kindModel->shape) kindModel->shape->prepareMaterialInstance(materialSet, 0);
        collInfo = &ownCollInfo;
        collInfo->initInfo(kindModel->shape);
        attachments.start(*this, kindModel->shape, mapMgr);
    } else {
        animator.init(nullptr, nullptr, TekiMgr::motionTable());
        collInfo = nullptr;
        attachments.stop();
    }
    tilt = 0.0f;
    pellet = nullptr;
    std::fill(std::begin(routeWayPoints), std::end(routeWayPoints), nullptr);
    routeWayPointCount = 0;
    std::fill(std::begin(timers), std::end(timers), 0.0f);
    // Work integers start at -1, unlike the timers, so that 0 remains a usable value.
    std::fill(std::begin(workInts), std::end(workInts), -1);
    std::fill(std::begin(effects), std::end(effects), nullptr);
    mapRadius = getParameterF(TekiParameters::kCollisionRadius);
    if (EffectMgr::instance() != nullptr) prepareEffects();
    while (stickers != nullptr) stickers->endStick();
    velocity = Vector3f{};
    targetVelocity = Vector3f{};
    // Comes after tilt, heading, position and animator are set, because the parts are placed from
    // them. Otherwise they would stay where the earlier life left them until the next update.
    placeCollisionParts();
}

void BTeki::startAI(int /*mode*/) {
    TekiStrategy* own = strategy();
    if (own == nullptr) {
        kLog.print("!startAI:strategy==null:%08x\n", address(this));
        return;
    }
    own->start(*this);
    // A carried ship part shows on the radar and must be loaded with the day.
    if (PelletMgr::isUfoPartId(personality->pelletId)) {
        if (RadarInfo::current != nullptr) RadarInfo::current->attach(this);
        if (pelletMgr != nullptr) pelletMgr->addUseList(personality->pelletId);
    }
}

// A frame can be drawn in more than one pass. The bits change in the first pass alone, so that the
// number of passes has no effect on the enemy's state. The same holds for clearOptions and
// assignOptions.
void BTeki::setOptions(std::uint32_t bits) {
    if (ambrel::runModeQueries.firstDrawPass()) options |= bits;
}
void BTeki::clearOptions(std::uint32_t bits) {
    if (ambrel::runModeQueries.firstDrawPass()) options &= ~bits;
}
void BTeki::assignOptions(std::uint32_t bits) {
    if (ambrel::runModeQueries.firstDrawPass()) options = bits;
}

void BTeki::update() {
    Creature::update();
    // The parts follow the body each tick, drawn or not: others aim at them and stick to them.
    placeCollisionParts();
    if (deathState != kLiving) return;
    if (TekiStrategy* own = strategy(); own != nullptr) own->placeEffects(*this);
    countTimers();
    // An enemy at zero health does not recover, or it would rise again before its death is
    // handled.
    if (health > 0.0f) {
        const float most = maxLife();
        // The rate is a share of full life per second: rate 0.03, full life 1000 and a tick of
        // 1/30 s add 1 point, never going past the maximum.
        health = std::min(most, health + getParameterF(TekiParameters::kLifeRecoverRate) * most * frameTime());
    }
}

void BTeki::doAI() {
    if (deathState != kLiving) return;
    // At higher optimisation levels an enemy thinks only when its update slot is the current one.
    // The return comes before the keys are cleared, so keys that arrive on skipped ticks wait for
    // the next step.
    if (aiOptimisationLevel > 2) {
        const UpdateMgr* slots = enemyUpdateMgr();
        if (slots == nullptr || !slots->isCurrent(updateContext)) return;
    }
    // The strategy reads lastKey and keyBits in here, so the clearing below must stay after this
    // call.
    if (TekiStrategy* own = strategy(); own != nullptr) own->act(*this);
    // Keys that arrive from here on belong to the next step.
    lastKey = -1;
    keyBits = 0;
    showRipples(groundAttribute() == kWaterAttribute);
    if ((options & kBallistic) != 0) ballisticStep(AIConstant::gravity());
    float pulse = 1.0f;
    if (timers[kVibrationTimer] > 0.0f) pulse = 1.0f + vibration.value(timers[kVibrationTimer]);
    if ((options & kPressed) != 0) {
        // A pressed enemy gets one fixed flat shape; neither its size nor the pulse enters.
        scale = Vector3f{1.2f, 0.2f, 1.2f};
    } else {
        const float s = sizeFactor();
        // Height shrinks as width grows: a pulse of 1.25 gives 1.25 times the width and 0.8 times
        // the height. Outside a vibration the pulse is 1 and the scale is the plain size.
        scale = Vector3f{s * pulse, s / pulse, s * pulse};
    }
    const float most = maxLife();
    const float ratio = most > 0.0f ? health / most : 0.0f;
    lifeGauge.targetFraction = ratio;
    // A hidden or fading gauge is brought back as soon as life is below full. One that is already
    // appearing or shown is left alone, so that its appearance does not start over on each step.
    if (ratio < 1.0f && (lifeGauge.state == LifeGauge::kHidden || lifeGauge.state == LifeGauge::kDisappearing))
        lifeGauge.state = LifeGauge::kAppearing;
    // A death requested during this step, by the strategy's action or its answer to a landing, is
    // carried out at the end, after the steps above have finished with the enemy.
    if (deathState == kDeathRequested) dieSoon();
}

// Timers stop at exactly 0, so "greater than 0" can serve as the test for a running one, as the
// vibration does.
void BTeki::countTimers() {
    const float dt = frameTime();
    for (float& timer : timers) {
        if (timer > 0.0f) timer = std::max(0.0f, timer - dt);
    }
}

void BTeki::ballisticStep(float gravity) {
    const float dt = frameTime();
    position.z += ballisticVelocity.z * dt;
    // Gravity changes the vertical speed before the height is moved by it, so the new speed
    // already counts in this tick. Swapping the two lines would change the arc.
    ballisticVelocity.y -= gravity * dt;
    position.x += ballisticVelocity.x * dt;
    position.y += ballisticVelocity.y * dt;
    if (mapMgr == nullptr) return;
    const float ground = mapMgr->getMinY(position.x, position.z, true);
    // Touching the ground counts as landing too. The enemy is put on the surface before the event
    // goes out, so that the strategy sees the corrected height.
    if (ground >= position.y) {
        position.y = ground;
        bounceCallback();
    }
}

void BTeki::startVibration(float period, float amplitude) {
    // A running vibration is not restarted, so repeated hits do not hold it at its beginning. The
    // period check also guards the division below.
    if (timers[kVibrationTimer] > 0.0f || period <= 0.0f) return;
    timers[kVibrationTimer] = period;
    vibration.phase = 0.0f;
    vibration.amplitude = amplitude;
    // One full turn of phase per period: the timer runs out just as the cycle closes.
    vibration.frequency = kTwoPi / period;
}

void BTeki::applyDamage() {
    // Damage gathers in `damage` until this call takes it off in one go; clearing it afterwards
    // keeps the same hits from counting twice.
    health = std::max(0.0f, health - scaledDamage(damage));
    damage = 0.0f;
}

void BTeki::startMotion(int motion) {
    currentMotion = motion;
    motionFrame = 0.0f;
    motionStopped = false;
    motionFinishing = false;
    animatedMotion = hasAnimation(motion);
    if (animatedMotion) animator.startMotion(motionInfo(motion, *this));
    // The keys of the old motion end here.
    lastKey = -1;
    keyBits = 0;
}

void BTeki::finishMotion() {
    if (currentMotion < 0) return;
    motionFinishing = true;
    if (animatedMotion) animator.finishMotion(motionInfo(currentMotion, *this));
}

void BTeki::setMotionFrame(float frame) {
    if (!animatedMotion) {
        motionFrame = frame;
        return;
    }
    const int frames = motionFrameCount();
    // Valid frames run from 0 to the count less one: with 30 frames, 45 becomes 29. A motion
    // without frames gives 0, as the inner max keeps the upper bound from falling below the lower.
    frame = std::clamp(frame, 0.0f, float(std::max(frames - 1, 0)));
    animator.counter = frame;
    motionFrame = frame;
}

int BTeki::motionFrameCount() const {
    return animatedMotion && animator.current != nullptr && animator.current->data != nullptr
               ? animator.current->data->numFrames
               : 0;
}

float BTeki::motionKeyFrame(int type) const { return animatedMotion ? animator.getKeyInfoFrame(type) : 0.0f; }

// Picks the playing speed in order of priority: the manual speed, the motion's own, a kept speed,
// and last the speed that matches the feet to the walk. The frame is then copied from the
// animator, so motionFrame is valid for both kinds of motion.
void BTeki::animate() {
    if (deathState != kLiving || currentMotion < 0 || motionStopped) return;
    if (animatedMotion) {
        float speed = 0.0f;
        if ((options & kManualMotionSpeed) != 0) {
            speed = manualMotionSpeed;
        } else if (!animator.usesCallerSpeed()) {
            speed = animator.ownSpeed();
        } else if ((options & kKeptMotionSpeed) != 0) {
            speed = keptMotionSpeed;
        } else {
            // Walking motions follow the drive velocity, never slower than a third of their speed.
            const float k = animator.ownSpeed() / kMotionFps;
            const float size = sizeFactor();
            // Divided by size because a larger body covers more ground per step: at the same drive
            // velocity, an enemy of size 2 plays its walk at half the rate of one of size 1.
            const float driven = size > 0.0f ? targetVelocity.length() * k / size : 0.0f;
            speed = std::max(10.0f * k, driven);
        }
        motionSpeed = speed;
        animator.update(speed);
        motionFrame = animator.counter;
        // A negative key position is the animator's sign that the motion is over.
        if (animator.keyInfoPosition < 0) {
            motionStopped = true;
            motionFinishing = false;
        }
        return;
    }
    // Without the kind's animation a motion plays its stand-in length once: its action key
    // half-way, then the loop end and the end.
    const float before = motionFrame;
    motionFrame += kMotionFps * frameTime();
    const float middle = kStandInMotionFrames / 2.0f;
    // Testing the frame before and after the advance makes the key come once, in the tick that
    // crosses the middle, even when a long tick jumps over it.
    if (before < middle && motionFrame >= middle) animationKey(1, -1);
    if (motionFrame >= kStandInMotionFrames) {
        motionFrame = kStandInMotionFrames;
        motionStopped = true;
        motionFinishing = false;
        // Key 0 comes last, so lastKey ends as 0, while keyBits has gained both bits, 1 << 6 and 1
        // << 0.
        animationKey(6, -1);
        animationKey(0, -1);
    }
}

// Sound and effect keys are served at once and leave no trace; the others are kept for the next
// doAI. lastKey holds just the latest, whereas keyBits gathers one bit per type, so two keys in
// one tick are both seen.
void BTeki::animationKey(int type, int value) {
    if (type == kSoundKeyType) {
        playTableSound(value);
    } else if (type == kEffectKeyType) {
        createEffect(value);
    } else if (type >= 0 && type < kKeyTypeLimit) {
        lastKey = type;
        keyBits |= 1u << type;
    } else {
        kLog.print("!animationKey:%08x:type:%d\n", address(this), type);
    }
}

void BTeki::createEffect(int value) {
    if (TekiStrategy* own = strategy(); own != nullptr) own->createEffect(*this, value);
}

void BTeki::playTableSound(int index) {
    const TekiSoundTable* table = tekiMgr != nullptr ? tekiMgr->getSoundTable(tekiType) : nullptr;
    if (table == nullptr) {
        kLog.print("!playTableSound:%08x:soundTable==null\n", address(this));
        return;
    }
    if (index < 0 || index >= table->count) {
        kLog.print("!playTableSound:%08x:index>=soundCount\n", address(this));
        return;
    }
    if (table->sounds == nullptr) {
        kLog.print("!playTableSound:%08x:sound==null\n", address(this));
        return;
    }
    playSound(table->sounds[index]);
}

void BTeki::playSound(int soundId) { playCreatureSound(this, soundId); }

void BTeki::eventPerformed(TekiEvent& event) {
    if (TekiStrategy* own = strategy(); own != nullptr) own->eventPerformed(event);
}

bool BTeki::interact(TekiInteractionKey& key) {
    TekiStrategy* own = strategy();
    // Without a strategy the default handling answers, so an interaction still gets a result.
    return own != nullptr ? own->interact(*this, key) : interactDefault(key);
}

void BTeki::collisionCallback(CollEvent& event) {
    // The strategy hears of a collision only while both sides are alive, so its handler need not
    // test for a dead partner.
    if ((options & kAlive) == 0 || event.other == nullptr || !event.other->isAlive()) return;
    TekiEvent collided(TekiEvent::kCollided, this, event.other);
    eventPerformed(collided);
}

void BTeki::bounceCallback() {
    TekiEvent landed(TekiEvent::kLanded, this);
    eventPerformed(landed);
}

void BTeki::wallCallback(CollTriangle& /*wall*/, DynCollShape* /*shape*/) {
    TekiEvent wall(TekiEvent::kWall, this);
    eventPerformed(wall);
}

void BTeki::refresh(Graphics& gfx) {
    if (deathState != kLiving) return;
    if (TekiStrategy* own = strategy(); own != nullptr) own->draw(*this, gfx);
}

void BTeki::drawLifeGauge(Graphics& gfx) {
    if (deathState != kLiving || !kindHasLifeGauge(tekiType) || (options & kVisible) == 0 ||
        (options & kLifeGauge) == 0)
        return;
    Camera* camera = gfx.currentCamera;
    if (camera != nullptr && !camera->isVisible(getBoundingSphereCentre(), getBoundingSphereRadius())) return;
    lifeGauge.position = getCentre();
    lifeGauge.offset = Vector3f{0.0f, getParameterF(TekiParameters::kLifeGaugeOffset), 0.0f};
    // The same size on screen at any camera distance.
    const float nearDistance = camera != nullptr && camera->vNear != 0.0f ? camera->vNear : 1.0f;
    // The scale is divided by the near plane's distance; a missing camera or a zero distance
    // counts as 1, which avoids dividing by zero.
    lifeGauge.radiusScale = kLifeGaugeSize / nearDistance;
    lifeGauge.draw(gfx);
}

bool BTeki::kindHasLifeGauge(int kind) {
    // The mizigen, the three dorvels and the trevik never show one.
    constexpr int kMizigen = 5, kFirstDorvel = 27, kLastDorvel = 29, kTrevik = 34;
    return kind != kMizigen && (kind < kFirstDorvel || kind > kLastDorvel) && kind != kTrevik;
}

void BTeki::drawDefault(Graphics& gfx) {
    if (kindModel == nullptr || kindModel->shape == nullptr) return;
    // Both bits describe the present frame and are worked out again below.
    clearOptions(kIdleOutOfView | kDrawnThisFrame);
    const bool deterministic = ambrel::runModeQueries.deterministic();
    Camera* camera = gfx.currentCamera;
    const bool inView = camera == nullptr || camera->isVisible(getBoundingSphereCentre(), getBoundingSphereRadius());
    if (ambrel::runModeQueries.firstDrawPass()) {
        // Deterministic play counts every enemy in view, so that no machine freezes one another runs.
        if (deterministic || inView) {
            flags &= ~kOffScreen;
        } else {
            flags |= kOffScreen;
        }
    }
    // Marked idle when out of view, in a clear area and drawn at least once before. drawModel
    // removes kNotDrawnYet, so a new enemy gets one draw first. Deterministic play does not set
    // the mark, as it depends on the local camera.
    if (!deterministic && !inView && grid.isAreaClear() && (options & kNotDrawnYet) == 0) setOptions(kIdleOutOfView);
    // Kinds with a non-zero culling type are drawn even when idle.
    if ((options & kIdleOutOfView) != 0 && getParameterI(TekiParameters::kCullingType) == 0) return;
    // In deterministic play the first pass goes on for enemies out of view too, since drawing also
    // updates the pose; later passes may skip them.
    if (deterministic && !ambrel::runModeQueries.firstDrawPass() && !inView) return;
    drawModel(gfx);
}

void BTeki::drawModel(Graphics& gfx) {
    if ((options & kDrawModel) == 0 || kindModel == nullptr || kindModel->shape == nullptr) return;
    if (gfx.currentCamera == nullptr) return;
    clearOptions(kNotDrawnYet);
    drawMatrix = keptDrawMatrix.of(scale, Vector3f{tilt, faceDirection, 0.0f}, position);
    drawModelWith(gfx, drawMatrix);
    // What stands on the enemy rides along with the pose of this frame's first pass.
    if (ambrel::runModeQueries.firstDrawPass() && kindModel->shape->animMatrices != nullptr)
        attachments.follow(*kindModel->shape, gfx.currentCamera->inverseView);
    setOptions(kDrawnThisFrame);
}

// Poses the model with the given matrix and then draws it. drawModel passes the enemy's own matrix
// and viewDraw the one its caller hands in, so nothing here may rely on the enemy's position.
void BTeki::drawModelWith(Graphics& gfx, Matrix4f& world) {
    // The pose is built on the model-view matrix without loading it: nothing is drawn before the
    // identity below takes its slot.
    gfx.calcModelView(world, modelViewMatrix);
    animator.updateContext();
    Shape& shape = *kindModel->shape;
    shape.updateAnim(gfx, modelViewMatrix, this);
    gfx.useIdentityMatrix();
    // Comes after the pose update on purpose: an enemy off screen still has its joints brought up
    // to date and saves only the drawing.
    if ((flags & kOffScreen) != 0 && !ambrel::runModeQueries.deterministic()) return;
    // The kinds that glow set the light's strength for their own draw; the animated materials
    // advance once a frame, at the kind's own frame when it drives them.
    const bool lit = getParameterI(TekiParameters::kLightType) == 1;
    if (lit) gfx.applyLights(lightLevel);
    // An instance prepared for another shape is not used; the model is then drawn without animated
    // materials of its own.
    DynMaterialSet* materials = materialSet.shape == &shape ? &materialSet : nullptr;
    if (materials != nullptr && ambrel::runModeQueries.firstDrawPass())
        materials->animate(getParameterI(TekiParameters::kAnimationType) == 1 ? &materialFrame : nullptr);
    if (!drawHdModel(gfx, shape)) shape.draw(gfx, *gfx.currentCamera, materials);
    // The light strength would otherwise carry over to whatever is drawn next.
    if (lit) gfx.applyLights(1.0f);
}

bool BTeki::drawHdModel(Graphics& gfx, Shape& shape) const {
    const BudlModelHooks& models = Budl::modelHooks;
    if (models.drawHdModel == nullptr) return false;
    int kind = -1;
    if (tekiType == kRuzidiKind) kind = kRuzidiHdModel;
    if (tekiType == TekiMgr::kSwallow) kind = kSwallowHdModel;
    // Kinds other than the two above keep -1 and take the ordinary drawing, as does a hook that
    // returns false.
    return kind >= 0 && models.drawHdModel(gfx, shape, kind, nullptr, 0);
}

void BTeki::viewDraw(Graphics& gfx, Matrix4f& matrix) {
    if (kindModel == nullptr || kindModel->shape == nullptr || gfx.currentCamera == nullptr) return;
    drawModelWith(gfx, matrix);
}

void BTeki::viewStartFixedMotion(int speed) {
    startMotion(tekimotion::kType5);
    // viewAnimate picks the manual speed by this bit; without it the corpse would play at the
    // motion's own speed.
    options |= kManualMotionSpeed;
    manualMotionSpeed = float(speed);
}

// The corpse's animator alone moves (the pellet calls this in the first draw pass): the enemy's
// own motion fields, which its state hash reads, stay as they were at its death.
void BTeki::viewAnimate() {
    if (!animatedMotion || currentMotion < 0) return;
    animator.update((options & kManualMotionSpeed) != 0 ? manualMotionSpeed : animator.ownSpeed());
}

void BTeki::releaseReferences() {
    for (CreatureRef& reference : references) reference.reset();
}

// Lets go of what ties the enemy to the world before the manager gets it back. Each link is
// cleared or checked, so a second call finds nothing left to undo here apart from the manager's
// own kill.
void BTeki::release() {
    // A corpse pellet still in play no longer stands for this enemy.
    if (viewPellet != nullptr) {
        viewPellet->view = nullptr;
        viewPellet = nullptr;
    }
    pellet = nullptr;
    if (updateContext.mgr != nullptr) updateContext.exit();
    options &= ~kAlive;
    releaseReferences();
    attachments.stop();
    // Must come before finishEffects, or no live generator would be left to report.
    reportLiveEffects();
    finishEffects();
    std::fill(std::begin(effects), std::end(effects), nullptr);
    if (tekiMgr != nullptr) tekiMgr->kill(this);
}

void BTeki::doKill() { release(); }

void BTeki::onKillAll() {
    // The slots were let go by the release; the generators are still this enemy's.
    if (EffectMgr* effects = EffectMgr::instance()) effects->killEveryBoundTo(this);
}

// The pellet pointer is dropped first, since the pellet is what is ending the enemy here.
void BTeki::viewKill() {
    pellet = nullptr;
    kill(false);
}

float BTeki::viewGetBottomRadius() { return getParameterF(TekiParameters::kCorpseSize); }

float BTeki::viewGetHeight() { return getParameterF(TekiParameters::kCorpseHeight); }

// Turns a dying enemy into its corpse or removes it. With corpse type 1 a pellet is made and
// deathState becomes kCorpse; with another type, or when no pellet comes, the state stays
// unchanged and kill follows at the end. Generator, strategy, sound and references are dealt with
// on both ways.
void BTeki::dieSoon() {
    options &= ~kDeadOptions;
    if (getParameterI(TekiParameters::kCorpseType) == 1) {
        createSoulEffect();
        if (pellet != nullptr) {
            kPelletLog.print("becomePellet twice **\n");
        } else {
            CollPart* carcass =
                collInfo != nullptr && collInfo->hasParts() ? collInfo->getSphere(FourCharId{"carc"}) : nullptr;
            pellet = becomePellet(TekiMgr::getCorpsePelletId(tekiType),
                                  carcass != nullptr ? carcass->centre : getCentre(), faceDirection);
        }
        if (pellet == nullptr) {
            // Without a corpse the enemy leaves play as one that has none, so that its slot, its
            // references, its generator and its sound are let go.
            kLog.print("?dieSoon:pellet==null:%08x\n", address(this));
        } else {
            const float h = getParameterF(TekiParameters::kCorpseVelocityHorizontal);
            // Thrown along the heading: the horizontal speed is split by sin and cos, and the
            // vertical speed is added apart.
            pellet->velocity =
                Vector3f{std::sin(faceDirection) * h, getParameterF(TekiParameters::kCorpseVelocityVertical),
                         std::cos(faceDirection) * h};
            deathState = kCorpse;
        }
    }
    if (generator != nullptr) {
        if (worldHooks().informDeath != nullptr) worldHooks().informDeath(*generator, *this);
        // Cleared once told, so that the same death is not reported again.
        generator = nullptr;
    }
    if (TekiStrategy* own = strategy(); own != nullptr) own->die(*this);
    if (seContext != nullptr && worldHooks().releaseSoundEvent != nullptr) worldHooks().releaseSoundEvent(*seContext);
    ++GameStat::killedEnemies;
    reportDeath(*this, deathState == kCorpse);
    releaseReferences();
    // Nothing stands on a dead enemy.
    attachments.stop();
    if (deathState != kCorpse) {
        // A corpse keeps the enemy as the view that draws and animates it, so it is not killed
        // here; only its effects end.
        kill(false);
    } else {
        finishEffects();
    }
}

namespace {

constexpr int kPelletBornSound = 187;  // SE_PELLET_BORN
constexpr int kPartsAppearSound = 18;  // SYSSE_PARTS_APPEAR
constexpr int kWaterDropItem = 6;

void playBorn(Creature& made) {
    if (made.seContext != nullptr) made.seContext->playSe(kPelletBornSound);
}

}  // namespace

// Throws one pellet from the enemy's centre along `angle`, while the pellet faces the way the
// enemy does. False means none could be made, which ends the caller's loop.
bool BTeki::launchPellet(FourCharId id, float angle, bool scaleOff) {
    Pellet* made = pelletMgr != nullptr ? pelletMgr->newPellet(id) : nullptr;
    // The first letter of an id sits in its top byte.
    if ((id.value >> 24) == 'u') vaudio::playSystemSe(kPartsAppearSound);
    if (made == nullptr) {
        kLog.print("!spawnPellets:pellet==null:%08x\n", address(this));
        return false;
    }
    Vector3f at = getCentre();
    made->init(at);
    const float h = getParameterF(TekiParameters::kSpawnPelletVelocityHorizontal);
    made->velocity =
        Vector3f{std::sin(angle) * h, getParameterF(TekiParameters::kSpawnPelletVelocityVertical), std::cos(angle) * h};
    made->faceDirection = faceDirection;
    made->startAI(scaleOff ? 1 : 0);
    playBorn(*made);
    return true;
}

// Drops the carried pellet, then number pellets, then water. The fractions come from the
// simulation stream, so adding, leaving out or reordering a draw shifts every later result taken
// from it.
void BTeki::spawnItems() {
    const bool forward = getParameterI(TekiParameters::kSpawnPelletForward) == 1;
    const bool scaleOff = getParameterI(TekiParameters::kSpawnPelletScaleOff) != 0;
    // The carried pellet (a ship part among them).
    if (personality->pelletId != FourCharId{"none"}) {
        const float angle = forward ? faceDirection : randomFraction() * kTwoPi;
        launchPellet(personality->pelletId, angle, scaleOff);
        if (RadarInfo::current != nullptr && RadarInfo::current->isAttached(this)) RadarInfo::current->detach(this);
        if (generator != nullptr) {
            if (worldHooks().informDeath != nullptr) worldHooks().informDeath(*generator, *this);
            // dieSoon tests this pointer too; clearing it keeps the death from being reported a
            // second time.
            generator = nullptr;
        }
    }
    // Pellets.
    const float pellets = personality->getF(TekiPersonality::kPelletAppearanceProbability);
    kLog.print("spawnItems:PELLET:probability:%f\n", double(pellets));
    // The comparison is strict, so a probability of 0 drops nothing even when the draw is 0.
    if (pellets > randomFraction()) {
        const int size = personality->pelletKind;
        const int colour = personality->pelletColour;
        kLog.print("spawn pellet col=%d kind=%d\n", colour, size);
        const int count = dropCount(personality->getI(TekiPersonality::kPelletMinCount),
                                    personality->getI(TekiPersonality::kPelletMaxCount));
        const float base = forward ? faceDirection : randomFraction() * kTwoPi;
        for (int i = 0; i < count; ++i) {
            // With the colour kColourIsId the kind number is itself the pellet's id; otherwise it
            // is a size from 0 to 3 that is combined with a colour.
            FourCharId id{static_cast<std::uint32_t>(size)};
            if (colour != TekiPersonality::kColourIsId) {
                int c = colour;
                // A random colour is drawn anew for each pellet. floor(3 r) would reach 3 when the
                // fraction is exactly 1, hence the limit of 2.
                if (c == TekiPersonality::kColourRandom) c = std::min(2, int(std::floor(randomFraction() * 3.0f)));
                if (c < 0 || c > 2 || size < 0 || size > 3) {
                    kPelletLog.print("color(%d) size(%d) is not valid!\n", c, size);
                    kLog.print("!spawnPellets:pellet==null:%08x\n", address(this));
                    break;
                }
                id = FourCharId{bossDropPelletId(c, size)};
            }
            // Spreads the pellets evenly round a circle: four of them leave at base, base + 90, +
            // 180 and + 270 degrees. When forward is set, the first one goes where the enemy
            // faces.
            if (!launchPellet(id, float(i) / float(count) * kTwoPi + base, scaleOff)) break;
        }
    }
    // Water drops.
    const float water = personality->getF(TekiPersonality::kWaterAppearanceProbability);
    kLog.print("spawnItems:WATER:probability:%f\n", double(water));
    if (water > randomFraction()) {
        const int count = dropCount(personality->getI(TekiPersonality::kWaterMinCount),
                                    personality->getI(TekiPersonality::kWaterMaxCount));
        const float base = forward ? faceDirection : randomFraction() * kTwoPi;
        const float h = getParameterF(TekiParameters::kSpawnPelletVelocityHorizontal);
        const float v = getParameterF(TekiParameters::kSpawnPelletVelocityVertical);
        for (int i = 0; i < count; ++i) {
            Creature* drop = itemMgr != nullptr ? itemMgr->birthItem(kWaterDropItem) : nullptr;
            if (drop == nullptr) {
                kLog.print("!spawnWaters::item==null:%08x\n", address(this));
                break;
            }
            Vector3f at = getCentre();
            drop->init(at);
            const float angle = float(i) / float(count) * kTwoPi + base;
            drop->velocity = Vector3f{std::sin(angle) * h, v, std::cos(angle) * h};
            drop->startAI(0);
            playBorn(*drop);
        }
    }
}

// The child takes this enemy's place, heading, home and territory range. These go into its
// personality before the reset, which copies place and heading from there. It is not started yet;
// spawnTeki does that through launchChild.
BTeki* BTeki::generateTeki(int kind) {
    BTeki* made = tekiMgr != nullptr ? tekiMgr->newTeki(kind) : nullptr;
    kLog.print("generateTeki:%08x->%08x:%d->%d\n", address(this), address(made), tekiType, kind);
    if (made == nullptr) return nullptr;
    made->personality->setDefaults();
    made->personality->position = position;
    made->personality->homePosition = personality->homePosition;
    made->personality->direction = faceDirection;
    made->personality->params.setF(TekiPersonality::kTerritoryRange,
                                   personality->getF(TekiPersonality::kTerritoryRange));
    made->reset();
    return made;
}

BTeki* BTeki::spawnTeki(int kind) {
    BTeki* made = generateTeki(kind);
    if (made != nullptr) launchChild(*made);
    return made;
}

void BTeki::launchChild(BTeki& made) {
    // Position and velocity are set after the child's reset, which would overwrite both.
    made.position = spawnPoint();
    const float f = personality->getF(TekiPersonality::kStrength) * getParameterF(TekiParameters::kSpawnVelocity);
    made.velocity = Vector3f{std::sin(faceDirection) * f, 0.0f, std::cos(faceDirection) * f};
    made.startAI(0);
}

bool BTeki::turnTo(float angle, float speed) {
    faceDirection = ambrel::maths::wrapTurn(faceDirection);
    float target = angle;
    if (target - faceDirection > std::numbers::pi_v<float>) target -= kTwoPi;
    if (faceDirection - target > std::numbers::pi_v<float>) target += kTwoPi;
    const float remaining = target - faceDirection;
    const float step = speed * frameTime();
    if (step > std::fabs(remaining)) {
        faceDirection = target;
        return true;
    }
    faceDirection += remaining > 0.0f ? step : -step;
    return false;
}

// The unsigned turn needed to face the point, from 0 to pi: heading 0.1 and direction 6.2 differ
// by 6.1, which becomes 0.183.
float BTeki::angleTo(const Vector3f& point) {
    const float towards = direction(point.x - position.x, point.z - position.z);
    float difference = std::fabs(ambrel::maths::wrapTurn(faceDirection) - towards);
    if (difference > std::numbers::pi_v<float>) difference = kTwoPi - difference;
    return difference;
}

bool BTeki::moveTowards(const Vector3f& from, const Vector3f& to, float speed) {
    float dx = to.x - from.x;
    float dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // For points this close the difference is left undivided, which avoids a division by zero and
    // gives almost no velocity.
    if (length > 0.0001f) {
        dx /= length;
        dz /= length;
    }
    targetVelocity = Vector3f{dx * speed, 0.0f, dz * speed};
    // Counts as arrived when two ticks of travel cover the distance: speed 60 at 1/30 s gives 4
    // units. Stopping short in this way keeps the enemy from running back and forth over the
    // point.
    return 2.0f * speed * frameTime() >= length;
}

Vector3f BTeki::attackPoint() {
    // The attack range starts at the body's edge, so the radius is added unscaled after the scaled
    // range.
    const float distance = sizeFactor() * getParameterF(TekiParameters::kAttackRange) + centreRadius();
    return Vector3f{position.x + std::sin(faceDirection) * distance, position.y,
                    position.z + std::cos(faceDirection) * distance};
}

Vector3f BTeki::spawnPoint() {
    const float s = sizeFactor();
    const float a = s * getParameterF(TekiParameters::kSpawnDistance);
    return Vector3f{position.x + std::sin(faceDirection) * a,
                    position.y + s * getParameterF(TekiParameters::kSpawnHeight),
                    position.z + std::cos(faceDirection) * a};
}

float BTeki::surfaceDistance(Creature& creature) {
    const Vector3f a = getCentre();
    const Vector3f b = creature.getCentre();
    const float dx = std::fabs(a.x - b.x);
    const float dz = std::fabs(a.z - b.z);
    // Estimates the horizontal distance without a square root as the longer side plus half the
    // shorter: 3 and 4 give 5.5 where the exact value is 5. Both radii are then taken off, so
    // overlapping bodies give a negative result.
    return dx + dz - std::min(dx, dz) / 2.0f - creature.getBoundingRadius() - centreRadius();
}

bool BTeki::attackableTest(Creature& creature) {
    if (!creature.isVisible() || !creature.isAlive() || creature.isBuried()) return false;
    // A creature stuck to this enemy is within reach wherever the distance estimate puts it.
    if (creature.stickTarget == this) return true;
    const float reach = sizeFactor() * getParameterF(TekiParameters::kAttackableRange) - 1.0f;
    const float range = getBoundingSphereRadius() + creature.getBoundingSphereRadius() + reach;
    // A coarse test on the grid first, so that the centres of far creatures need not be worked
    // out.
    if (grid.outOfRange(creature.grid, range)) return false;
    return surfaceDistance(creature) <= reach;
}

// Tells whether the candidate should replace the present target. An empty slot accepts it at once;
// otherwise it must be attackable and either the old target is not, or the candidate needs the
// smaller turn. On equal angles the old target stays, which avoids switching to and fro.
bool BTeki::nearestAngleTarget(Creature* candidate) {
    if (candidate == nullptr) {
        kLog.print("!nearestAngleTarget:newTarget==null:%08x\n", address(this));
        return false;
    }
    if (references[kTarget].get() == nullptr) return true;
    // A fallen captain hands the target over to the captain in sight, when there is one.
    Creature* current = handOverCaptain(kTarget);
    if (candidate == current || !attackableTest(*candidate)) return false;
    if (!attackableTest(*current)) return true;
    return angleTo(candidate->position) < angleTo(current->position);
}

int BTeki::storeRoute(WayPoint* const* points, int count) {
    if (count > kRouteWayPointMax) {
        kLog.print("!makeWayPointRoute:routeWayPointCount>routeWayPointMax:%08x:%d,%d\n", address(this), count,
                   tekiType);
        count = kRouteWayPointMax;  // the users of the route read only what the array holds
    }
    routeWayPointCount = std::max(count, 0);
    for (int i = 0; i < routeWayPointCount; ++i) routeWayPoints[i] = points[i];
    return routeWayPointCount;
}

// Replaces the stored route; on any failure it stays empty, with a count of 0, because it is
// cleared before the search.
void BTeki::makeWayPointRoute(int from, int to, bool avoidWater) {
    std::fill(std::begin(routeWayPoints), std::end(routeWayPoints), nullptr);
    routeWayPointCount = 0;
    RouteMgr* routes = GameCoreSection::routeMgr;
    PathFinder* finder = routes != nullptr ? routes->getPathFinder(routeGroupId) : nullptr;
    // Both ends must be way points of the group: a group with none switched on gives none (-1).
    if (finder == nullptr || finder->getWayPoint(from) == nullptr || finder->getWayPoint(to) == nullptr) {
        kLog.print("!makeWayPointRoute:%08x,%d->%d,%d\n", address(this), from, to, 0);
        return;
    }
    const std::uint16_t flags = PathFinder::routeFlags;
    // routeFlags is shared by all searches, so it is changed for this one alone and put back
    // before the result is looked at, including when no path is found.
    if (avoidWater) PathFinder::routeFlags |= PathFinder::kAvoidWater;
    // One search buffer for every enemy (routes are made on the simulation thread only): a wandering
    // enemy makes a route each time it turns, which must not cost an allocation.
    static std::vector<PathEntry> path;
    path.resize(static_cast<std::size_t>(std::max(finder->bufferSize, 1)));
    const int found = finder->findPath(path.data(), from, to, false);
    PathFinder::routeFlags = flags;
    if (found <= 0) {
        kLog.print("!makeWayPointRoute:%08x,%d->%d,%d\n", address(this), from, to, 0);
        return;
    }
    // storeRoute keeps at most kRouteWayPointMax of them (and says so when the path is longer).
    WayPoint* points[kRouteWayPointMax] = {};
    const int kept = std::min(found, kRouteWayPointMax);
    for (int i = 0; i < kept; ++i) points[i] = finder->getWayPoint(path[static_cast<std::size_t>(i)].index);
    // The full count is passed although `points` holds fewer; storeRoute logs the excess and cuts
    // the count before it reads the array.
    storeRoute(points, found);
}

namespace {

using EffectStarter = zen::particleGenerator* (*)(int, const Vector3f&, const void*);

// The slot's earlier generator finished, then the new one started and kept in it.
zen::particleGenerator* startInSlot(BTeki& teki, EffectStarter start, int id, const Vector3f& at, int slot) {
    // A slot out of range is allowed: the effect starts but is not remembered, so effect and
    // finishEffect cannot reach it later.
    const bool kept = slot >= 0 && slot < BTeki::kEffectSlots;
    if (kept) finishOwnedEffect(teki.effects[slot], &teki);
    zen::particleGenerator* generator = start(id, at, &teki);
    if (kept) teki.effects[slot] = generator;
    return generator;
}

}  // namespace

zen::particleGenerator* BTeki::startEffect(int id, const Vector3f& at, int slot) {
    return startInSlot(*this, startOwnedDrawOnlyEffect, id, at, slot);
}

zen::particleGenerator* BTeki::startSimulationEffect(int id, const Vector3f& at, int slot) {
    return startInSlot(*this, startOwnedEffect, id, at, slot);
}

// The ripples are made once per life and start paused; showRipples lets them run while the enemy
// is on water. If one cannot be made, the loop stops and the remaining slots stay empty, which the
// other ripple code accepts.
void BTeki::prepareEffects() {
    // A reset without a release in between (a reborn enemy) would otherwise keep its old ripples.
    for (zen::particleGenerator*& ripple : ripples) finishOwnedEffect(ripple, this);
    for (int i = 0; i < kRippleSlots; ++i) {
        zen::particleGenerator* generator = startOwnedDrawOnlyEffect(kRippleFirstEffect + i, Vector3f{}, this);
        if (generator == nullptr) {
            kLog.print("!!!prepareEffects:generator==null:%08x:%d,%d:%08x\n", address(this), i, tekiType, 0);
            break;
        }
        generator->size *= getParameterF(TekiParameters::kRippleScale);
        generator->state |= zen::GeneratorParams::kPaused;
        ripples[i] = generator;
    }
    for (zen::particleGenerator* ripple : ripples) {
        // The generator keeps a pointer into the enemy, so it must be finished before the enemy's
        // storage goes away.
        if (ripple != nullptr) ripple->followed = &position;
    }
}

void BTeki::showRipples(bool onWater) {
    for (zen::particleGenerator*& ripple : ripples) {
        // Clears the slot if its generator is gone, so that the state below is not written into
        // freed storage.
        forgetFreedEffect(ripple, this);
        if (ripple == nullptr) continue;
        if (onWater) {
            ripple->state &= ~zen::GeneratorParams::kPaused;
        } else {
            ripple->state |= zen::GeneratorParams::kPaused;
        }
    }
}

void BTeki::createDeadEffect() {
    const int size = getParameterI(TekiParameters::kCarcassSize);
    // Size 3 means no effect and is passed over without a log line, unlike a size out of range.
    if (size == 3) return;
    if (size < 0 || size > 3) {
        kLog.print("!createDeadEffect:%08x:%d\n", address(this), size);
        return;
    }
    const Vector3f at = getBoundingSphereCentre();
    // Each size has three consecutive ids: size 1 uses kDeadEffectFirst + 3 to + 5.
    for (int i = 0; i < 3; ++i) startOwnedDrawOnlyEffect(kDeadEffectFirst + 3 * size + i, at, this);
}

void BTeki::createSoulEffect() {
    const int size = getParameterI(TekiParameters::kCarcassSize);
    if (size == 3) return;
    if (size < 0 || size > 3) {
        kLog.print("!createSoulEffect:%08x:%d\n", address(this), size);
        return;
    }
    startOwnedDrawOnlyEffect(kSoulEffectFirst + size, getBoundingSphereCentre(), this);
}

// Ends the generators through their own finish and empties the slots at once. finishEffects
// instead has the manager kill those in `effects`.
void BTeki::killEffects() {
    auto kill = [this](zen::particleGenerator*& generator) {
        forgetFreedEffect(generator, this);
        if (generator != nullptr) generator->finish();
        generator = nullptr;
    };
    for (zen::particleGenerator*& generator : effects) kill(generator);
    for (zen::particleGenerator*& generator : ripples) kill(generator);
}

void BTeki::reportLiveEffects() {
    for (zen::particleGenerator*& generator : effects) {
        forgetFreedEffect(generator, this);
        if (generator != nullptr) kParticleLog.print("KILL PTCL -----------------------------\n");
    }
}

void BTeki::finishEffects() {
    for (zen::particleGenerator*& generator : effects) {
        forgetFreedEffect(generator, this);
        if (generator != nullptr) EffectMgr::instance()->killGenerator(generator);
    }
    for (zen::particleGenerator*& generator : ripples) finishOwnedEffect(generator, this);
}

// The way to read a slot: a generator that is already gone is cleared first, so the caller gets
// null and not a stale pointer.
zen::particleGenerator* BTeki::effect(int slot) {
    if (slot < 0 || slot >= kEffectSlots) return nullptr;
    forgetFreedEffect(effects[slot], this);
    return effects[slot];
}

void BTeki::finishEffect(int slot) {
    if (slot >= 0 && slot < kEffectSlots) finishOwnedEffect(effects[slot], this);
}

void BTeki::pauseEffect(int slot, bool paused) {
    zen::particleGenerator* generator = effect(slot);
    if (generator == nullptr) return;
    if (paused) {
        generator->state |= zen::GeneratorParams::kPaused;
    } else {
        generator->state &= ~zen::GeneratorParams::kPaused;
    }
}

// Gives the joint's place in the world, or the enemy's own position when there is no model or the
// joint's matrix cannot be worked out, so the result can be used without a check.
Vector3f BTeki::jointPosition(int joint) {
    if (kindModel == nullptr || kindModel->shape == nullptr) return position;
    const Matrix4f world = keptDrawMatrix.of(scale, Vector3f{tilt, faceDirection, 0.0f}, position);
    animator.updateContext();
    Matrix4f at;
    if (!kindModel->shape->calcJointMatrix(world, joint, at)) return position;
    // The last column of the matrix holds the translation.
    return Vector3f{at.m[0][3], at.m[1][3], at.m[2][3]};
}

int BTeki::groundAttribute() const {
    // The attribute is in the top three bits of the map code, giving 0 to 7; the cast to unsigned
    // keeps a set top bit from being extended. Without ground under the enemy the answer is -1,
    // which matches no attribute.
    return groundTriangle != nullptr ? int(static_cast<std::uint32_t>(groundTriangle->mapCode) >> 29) : -1;
}

void BTeki::dumpInfo() {
    kLog.print("BTeki:%s:%08x\n", TekiMgr::getKindName(tekiType), address(this));
    const AnimInfo* motion = animatedMotion ? animator.current : nullptr;
    kLog.print("MotionName:%s\n", motion != nullptr ? motion->name : "NULL");
    const int frames = motion != nullptr && motion->data != nullptr ? motion->data->numFrames : -1;
    kLog.print("MotionFrame:%f/%d\n", double(motionFrame), frames);
    const float range = sizeFactor() * getParameterF(TekiParameters::kLowerRange);
    int battling = 0, sticking = 0;
    if (budlMgr != nullptr) {
        for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
            Creature* budl = budlMgr->getObject(i);
            if (budl == nullptr) continue;
            // The grid rules out far ones before the exact distance, with its square root, is
            // taken.
            if (!grid.outOfRange(budl->grid, range) && (budl->position - position).length() <= range) ++battling;
            if (budl->stickTarget == this) ++sticking;
        }
    }
    kLog.print("battleBudlCount:%d,stickBudlCount:%d\n", battling, sticking);
    using TP = TekiParameters;
    // The limit depends on how many are near. With budlet counts 5, 10 and 20, up to 5 uses the
    // first damage count, 6 to 10 the second, 11 to 20 the third set here, and more than 20 the
    // fourth.
    int threshold = getParameterI(TP::kFlickDamageCount3);
    if (battling <= getParameterI(TP::kFlickBudlCount1)) {
        threshold = getParameterI(TP::kFlickDamageCount1);
    } else if (battling <= getParameterI(TP::kFlickBudlCount2)) {
        threshold = getParameterI(TP::kFlickDamageCount2);
    } else if (battling > getParameterI(TP::kFlickBudlCount3)) {
        threshold = getParameterI(TP::kFlickDamageCount4);
    }
    kLog.print("DamageCount:%f/%f\n", double(damageCount), double(threshold));
    kLog.print("damage:%f\n", double(damage));
    kLog.print("tekiState:%d\n", tekiState);
    kLog.print("returnState:%d\n", returnState);
}
