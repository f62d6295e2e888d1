/*
 * Runs the shared part of a boss's life on top of a pooled creature: a birth resets it, hits are
 * collected, life and gauge move together, and its end pays out treasure and hands it back to the
 * manager. A tick starts with preUpdate, which turns the nextState chosen earlier into state; the
 * kind's update then calls applyPendingDamage and the shared tests and movers. Drawing runs
 * refresh before drawShape, because the second uses the pose left by the first. The managers,
 * effects and radar are reached through global pointers that may be null, and the helpers here
 * skip their work when one is.
 */
#include "game/enemies/boss.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/enemies/boss_mgr.h"
#include "game/enemies/teki_actions.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/radar_info.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/day_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/gen_object.h"
#include "game/world/generator.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/collision/shadow_caster.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/maths/quick_distance.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/stickers.h"

namespace {

const ambrel::ModuleLog kPelletLog{"pel"};  // the pellet module's lines
const ambrel::ModuleLog kTubeLog{"CollInfo"};
const ambrel::ModuleLog kMapLog{"mapMgr"};
constexpr const char* kTubeFault =
    "The collision data's tube chain is broken. Please report it to the boss code's author.\n";

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kHitSparkEffect = 69;
constexpr int kKingHitSound = 70;
constexpr int kPelletBornSound = 187;  // SE_PELLET_BORN
constexpr int kPartsAppearSound = 18;  // SYSSE_PARTS_APPEAR
constexpr float kThrowSpeed = 100.0f;  // horizontal speed of the dropped pellets
// After this many seconds a wander target is replaced even if it was not reached, so a boss held
// up by a wall does not push at it for good.
constexpr float kWanderSeconds = 5.0f;
constexpr float kWanderNear = 30.0f;

// Colour rows blue, red, yellow; size columns 0..3.
constexpr FourCharId kDropPellets[3][4] = {
    {FourCharId{"pb01"}, FourCharId{"pb05"}, FourCharId{"pb10"}, FourCharId{"pb20"}},
    {FourCharId{"pr01"}, FourCharId{"pr05"}, FourCharId{"pr10"}, FourCharId{"pr20"}},
    {FourCharId{"py01"}, FourCharId{"py05"}, FourCharId{"py10"}, FourCharId{"py20"}},
};

// Splits the stickers into two groups that do not overlap: those on the body can be flicked off
// and count toward a shake-off, those with the flag set belong to killMouthStickers.
bool onBody(Creature& sticker) { return (sticker.flags & Creature::kHeldInMouth) == 0; }

}  // namespace

// Without a system object the tick lasts 0 seconds, so timers stand still and turns have a limit
// of 0.
float Boss::frameTime() { return gsys != nullptr ? gsys->frameDt : 0.0f; }
// The result can be exactly 1, so callers that truncate it to an index first scale it to just
// below the count.
float Boss::random01() { return static_cast<float>(ambrel::det::rand()) / static_cast<float>(ambrel::det::randMax()); }
// Height is left out: a creature on a ledge straight above counts as near. Callers for whom height
// matters test distance3 as well.
float Boss::quick(const Vector3f& a, const Vector3f& b) { return quickDistance(a.x, a.z, b.x, b.z); }

// Colour picks the row and size the column: colour 1 with size 2 gives "pr10". The 0 for a pair
// outside the table means "no pellet", and callers must test for it before asking the pellet
// manager.
std::uint32_t bossDropPelletId(int colour, int size) {
    if (colour < 0 || colour > 2 || size < 0 || size > 3) return 0;
    return kDropPellets[colour][size].value;
}

Boss::Boss(BossKindProp* bossProps) : Creature(bossProps) {
    searchBuffer.init(kSearchEntries);
    sound.setContext(this, kSoundEventType);
    seContext = &sound;
    lifeGauge.snap = 1;  // kept shown
    lifeGauge.radiusScale = bossParms().gaugeSize.value;
}

// The object is reused from birth to birth, so whatever an earlier life may have left in these
// fields has to be overwritten here. state and nextState are not touched; the kind sets them in
// its own part of the birth.
void Boss::initCommon(BirthInfo& placement, int objectType) {
    init(placement.position);
    objType = objectType;
    rotation = placement.rotation;
    faceDirection = placement.rotation.y;
    alive = atari = visible = targetable = 1;
    invincible = animFinished = needsShadow = wallHit = 0;
    pendingDamage = 0.0f;
    life = maxLife = bossParms().life.value;
    health = life;
    healTimer = wanderTimer = stateTimer = animSpeed = 0.0f;
    // The parameter is the full angle of view in degrees and the field is half of it in radians:
    // 90 gives 90 / 360 * pi = 0.785, which is 45 degrees to either side.
    viewHalfAngle = bossParms().viewAngle.value / 360.0f * kPi;
    size = 0.0f;
    loopCount = hitCount = 0;
    homePosition = targetPosition = placement.position;
    targetCreature = nullptr;
}

void Boss::preUpdate() {
    grid.updateCell(position);
    grid.updateAICell(position, false);
    if (seContext != nullptr) seContext->update();
    const BossProp::Parms& parms = bossParms();
    // A boss at 0 or below is left out, or healing could bring it back before its kind has seen it
    // die. healRate is a share of maxLife: at 0.1 with maxLife 1000 a step adds 100, and from 950
    // it stops at 1000.
    if (life > 0.0f && life < maxLife && parms.healRate.value > 0.0f && parms.healInterval.value > 0.0f) {
        healTimer += frameTime();
        if (healTimer > parms.healInterval.value) {
            life = std::min(maxLife, life + parms.healRate.value * maxLife);
            lifeChanged();
            healTimer = 0.0f;
        }
    }
    // States change here alone during play: a kind that writes nextState in its update goes on
    // seeing the old state until the next tick.
    state = nextState;
}

void Boss::lifeChanged() {
    health = life;
    // The gauge shows an empty bar for a life below 0.
    lifeGauge.targetFraction = maxLife > 0.0f ? std::max(0.0f, life / maxLife) : 0.0f;
    // The gauge is asked to come up only while it is not fully shown, so further hits do not
    // restart its appearance.
    if (lifeGauge.targetFraction < 1.0f && lifeGauge.visibility != 1.0f) lifeGauge.state = LifeGauge::kAppearing;
}

// Takes the whole tick's damage off in one step and then clears the sum, so a hit counts once
// however many came in. With no damageScale set the sum is used as it is.
void Boss::applyPendingDamage() {
    if (pendingDamage == 0.0f) return;
    const float damage = damageScale != nullptr ? damageScale(pendingDamage) : pendingDamage;
    life -= damage;  // it may go below 0: the kinds die at 0 or less
    pendingDamage = 0.0f;
    lifeChanged();
}

// The answer tells the sender whether the interaction took effect. Nothing is taken off the life
// here; the sums wait for applyPendingDamage, so several hits in a tick do not depend on their
// order.
bool Boss::stimulate(Interaction& interaction) {
    if (!interaction.receiveAny(*this)) return false;
    // A dead or invincible boss turns down flicks, bombs and attacks. Hit sparks and the kinds
    // handled by receiveBoss do not look at this.
    const bool refuses = life <= 0.0f || invincible != 0;
    switch (interaction.kind) {
        case Interaction::Flick:
            if (refuses) return false;
            pendingDamage += static_cast<InteractFlick&>(interaction).damage;
            return true;
        case Interaction::Bomb: {
            if (refuses) return false;
            auto& bomb = static_cast<InteractBomb&>(interaction);
            pendingDamage += bossParms().bombDamageFactor.value * bomb.damage;
            if (bomb.unused != nullptr) bombHit(bomb.unused);
            return true;
        }
        case Interaction::Attack: {
            if (refuses) return false;
            auto& attack = static_cast<InteractAttack&>(interaction);
            // The part struck decides the worth of an attack. Part 1 takes it in full; with
            // part2Hits 3 and part2DamageFactor 2, an attack of 10 on part 2 counts as three hits
            // and 20 damage.
            switch (attack.getHitPartIndex()) {
                case 1:
                    hitCount += 1;
                    pendingDamage += attack.damage;
                    return true;
                case 2:
                    hitCount += bossParms().part2Hits.value;
                    pendingDamage += attack.damage * bossParms().part2DamageFactor.value;
                    return true;
                case 0:
                    // The hit still brings the next shake-off closer, although the attacker is
                    // told that it did nothing and no damage is stored.
                    hitCount += 1;
                    return false;
                default:
                    // The count goes up before the kind is asked, so the hit is counted whatever
                    // attackOtherPart answers.
                    hitCount += 1;
                    return attackOtherPart();
            }
        }
        case Interaction::HitEffect: {
            auto& spark = static_cast<InteractHitEffect&>(interaction);
            if (objType != BossType::King && objType != BossType::Spider && objType != BossType::Snake &&
                objType != BossType::Pom) {
                return false;
            }
            if (EffectMgr* effects = EffectMgr::instance()) effects->createDrawOnly(kHitSparkEffect, spark.point);
            // The id holds its first character in the top byte, hence the shift by 24: the King
            // sounds only when the part's id starts with 'b'.
            if (objType == BossType::King && spark.part != nullptr && seContext != nullptr &&
                (spark.part->id.value >> 24) == 'b') {
                seContext->playSe(kKingHitSound);
            }
            return true;
        }
        default:
            return interaction.receiveBoss(*this);
    }
}

// A later wall overwrites an earlier one, so after several contacts the last plane is the one
// kept. initCommon clears the flag at birth but leaves the old plane, so the plane means something
// only while wallHit is set.
void Boss::hitWall(const CollPlane& plane, CollTriangle* triangle) {
    wallHit = 1;
    wallPlane[0] = plane.normal.x;
    wallPlane[1] = plane.normal.y;
    wallPlane[2] = plane.normal.z;
    wallPlane[3] = plane.d;
    wallTriangle = triangle;
}

void Boss::drawGauge(Graphics& gfx) {
    lifeGauge.position = position;
    lifeGauge.position.y += bossParms().gaugeHeight.value;
    // The gauge's size is divided by the camera's near distance: size 10 with a near plane of 2
    // gives 5. Without a camera, or with a distance of 0, the divisor is 1.
    const float nearDistance = gfx.currentCamera != nullptr ? gfx.currentCamera->vNear : 1.0f;
    lifeGauge.radiusScale = bossParms().gaugeSize.value / (nearDistance != 0.0f ? nearDistance : 1.0f);
    lifeGauge.draw(gfx);
}

// Passing this to updateAnim lets the shape pose itself with the boss's own animation. The
// model-view matrix must already be worked out at that point.
void Boss::refresh(Graphics& gfx) {
    if (shapeObject == nullptr || shapeObject->shape == nullptr) return;
    worldMatrix.makeSRT(scale, rotation, position);
    gfx.calcModelView(worldMatrix, modelView);
    shapeObject->shape->updateAnim(gfx, modelView, this);
}

void Boss::drawShape(Graphics& gfx) { drawModel(gfx, nullptr); }

void Boss::drawModel(Graphics& gfx, DynMaterialSet* materials) {
    if (shapeObject == nullptr || shapeObject->shape == nullptr || gfx.currentCamera == nullptr) return;
    shapeObject->shape->draw(gfx, *gfx.currentCamera, materials);
}

void BossDrawer::draw(Graphics& gfx) {
    if (boss == nullptr) return;
    boss->refresh(gfx);
    boss->drawShape(gfx);
}

void Boss::makeShadowCaster() {
    constexpr int kLightMapSide = 256;
    constexpr int kLightMapFormat = 4;
    constexpr float kLightFov = 90.0f, kLightFar = 3000.0f;
    shadowCaster = ambrel::heapNew<ShadowCaster>("");
    shadowCaster->fov = kLightFov;
    shadowCaster->farDistance = kLightFar;
    // The light map is as wide as it is high, so the camera must not stretch the picture.
    shadowCaster->camera.aspect = 1.0f;
    kMapLog.print("making shadow buffer!\n");
    auto* texture = ambrel::heapNew<Texture>();
    texture->createBuffer(kLightMapSide, kLightMapSide, kLightMapFormat, nullptr);
    if (gsys != nullptr) gsys->addTexture(texture, "internalLightmap");
    shadowCaster->shadowTexture = texture;
}

// A caster with a parent is already in the map's list, and adding it again would corrupt that
// list. The shape is taken anew at each link because the pool may have given the boss another
// shape object.
void Boss::linkShadow() {
    if (shadowCaster == nullptr || mapMgr == nullptr || shadowCaster->parent != nullptr) return;
    shadowCaster->shape = shapeObject != nullptr ? shapeObject->shape : nullptr;
    mapMgr->shadowCasters.add(shadowCaster);
}

// Does nothing for a caster that was not linked, so leavePlay can call it in whatever state the
// boss ends.
void Boss::unlinkShadow() {
    if (shadowCaster != nullptr && shadowCaster->parent != nullptr) shadowCaster->remove();
}

Vector3f Boss::lightPoint() {
    const GameCoreSection* core = GameCoreSection::current;
    if (core == nullptr || core->dayMgr == nullptr) return Vector3f{};
    return Vector3f{core->dayMgr->sunPosition.x, 0.0f, core->dayMgr->sunPosition.z};
}

void Boss::finishKill() {
    if (bossMgr != nullptr) bossMgr->kill(*this);
}

void Boss::leavePlay() {
    unlinkShadow();
    releaseCarriedPart();
}

// Pellets are spread evenly from a random first angle: with 4 of them the step is pi / 2. Each
// starts 1 unit out from the centre and flies outward along the same direction. An invalid or
// refused pellet leaves its gap in the ring.
void Boss::dropTreasure(const Vector3f& at, float upwardSpeed, bool withItem) {
    if (dropPelletCount > 0 && pelletMgr != nullptr) {
        const float start = random01() * kPi;
        const float step = kTwoPi / static_cast<float>(dropPelletCount);
        for (int n = 0; n < dropPelletCount; ++n) {
            int colour = dropPelletColour;
            const float angle = static_cast<float>(n) * step + start;
            Vector3f spawn{at.x + std::sin(angle), at.y, at.z + std::cos(angle)};
            // The factor just below 3 keeps the truncated result in 0..2 even when the draw is
            // exactly 1. The draw is made inside the loop, so one ring can mix colours.
            if (colour > 2) colour = static_cast<int>(random01() * 2.9999969f);
            const std::uint32_t id = bossDropPelletId(colour, dropPelletSize);
            if (id == 0) {
                kPelletLog.print("color(%d) size(%d) is not valid!\n", colour, dropPelletSize);
                continue;
            }
            Pellet* pellet = pelletMgr->newPellet(FourCharId{id});
            if (pellet == nullptr) continue;
            pellet->init(spawn);
            pellet->velocity = Vector3f{std::sin(angle) * kThrowSpeed, upwardSpeed, std::cos(angle) * kThrowSpeed};
            pellet->startAI(0);
            if (pellet->seContext != nullptr) pellet->seContext->playSe(kPelletBornSound);
        }
    }
    if (withItem && pelletMgr != nullptr && dropItemId.value != FourCharId{"none"}.value) {
        if (Pellet* item = pelletMgr->newPellet(dropItemId)) {
            Vector3f spawn = at;
            item->init(spawn);
            item->velocity = Vector3f{0.0f, upwardSpeed, 0.0f};
            item->faceDirection = faceDirection;
            item->startAI(0);
            // The radar mark goes once the item itself exists. If the pellet manager gives none,
            // the mark stays on the boss until leavePlay.
            releaseCarriedPart();
            if ((dropItemId.value >> 24) == 'u') vaudio::playSystemSe(kPartsAppearSound);
        }
    }
    // Clearing the pointer makes the report happen once, even if treasure is dropped again.
    if (generator != nullptr) {
        generator->informDeath(*this);
        generator = nullptr;
    }
}

// Unlike the ring of dropTreasure, a negative colour is drawn at random here too, not only one
// above 2.
void Boss::dropPelletOfColour(const Vector3f& at, int size) {
    int colour = dropPelletColour;
    if (colour < 0 || colour > 2) colour = static_cast<int>(random01() * 2.9999969f);
    const std::uint32_t id = bossDropPelletId(colour, size);
    if (id == 0) {
        kPelletLog.print("color(%d) size(%d) is not valid!\n", colour, size);
        return;
    }
    if (pelletMgr == nullptr) return;
    Pellet* pellet = pelletMgr->newPellet(FourCharId{id});
    if (pellet == nullptr) return;
    Vector3f spawn = at;
    pellet->init(spawn);
    pellet->velocity = Vector3f{0.0f, kThrowSpeed, 0.0f};
    pellet->startAI(0);
}

void Boss::showCarriedPart() {
    if ((dropItemId.value >> 24) == 'u' && RadarInfo::current != nullptr) RadarInfo::current->attach(this);
}

void Boss::releaseCarriedPart() {
    if (RadarInfo::current != nullptr && RadarInfo::current->isAttached(this)) RadarInfo::current->detach(this);
}

void Boss::startEffects(std::initializer_list<int> ids, const Vector3f& at, const Vector3f* direction) {
    EffectMgr* effects = EffectMgr::instance();
    if (effects == nullptr) return;
    for (int id : ids) {
        zen::particleGenerator* g = effects->createDrawOnly(id, at);
        if (g != nullptr && direction != nullptr) g->emitDirection = *direction;
    }
}

// The attribute sits in bits 29 to 31: a map code of 0xA0000000 shifted down by 29 gives 5, which
// is water. A point with no ground below it is not water.
bool Boss::onWater(const Vector3f& at) {
    constexpr std::uint32_t kWaterAttribute = 5;  // the ground attribute, top three bits of the map code
    CollTriangle* ground = mapMgr != nullptr ? mapMgr->getGroundTriangle(at.x, at.z) : nullptr;
    return ground != nullptr && ((static_cast<std::uint32_t>(ground->mapCode) >> 29) & 7u) == kWaterAttribute;
}

// Size and rate are multiplied rather than set, so the three rings keep their proportions to one
// another. The generator stores the address in followed, so that vector must outlive the effect.
void Boss::startRipples(const Vector3f& at, zen::CallBack1<zen::particleGenerator*>* callBack, float scale,
                        const Vector3f* followed, float rateScale) {
    EffectMgr* effects = EffectMgr::instance();
    if (effects == nullptr) return;
    constexpr int kRipples[3] = {14, 12, 13};
    for (int id : kRipples) {
        zen::particleGenerator* g = effects->createDrawOnly(id, at, callBack);
        if (g == nullptr) continue;
        g->size *= scale;
        g->rate *= rateScale;
        g->initialOrientation = Vector3f{0.0f, 1.0f, 0.0f};
        if (followed != nullptr) g->followed = followed;
    }
}

void Boss::finishEffectsOf(zen::CallBack1<zen::particleGenerator*>* callBack, bool force,
                           zen::CallBack2<zen::particleGenerator*, zen::particleMdl*>* particles) {
    EffectMgr* effects = EffectMgr::instance();
    if (effects == nullptr) return;
    // The bosses' effects only draw, but a callback is looked for on both managers alike.
    for (zen::particleManager* manager : {&effects->drawOnlyMgr, &effects->ptclMgr})
        manager->finishByCallBack(callBack, particles, force);
}

// A missing flag counts as a cleared one. Setting the finishing bit again on later calls changes
// nothing.
bool WhileFlagCallBack::invoke(zen::particleGenerator* generator) {
    if (active == nullptr || *active == 0) generator->state |= zen::GeneratorParams::kFinishing;
    return true;
}

void Boss::rumbleAndShake(int rumble, int vibration, const Vector3f& at) {
    if (rumble >= 0) teki::rumbleNear(rumble, at);
    if (vibration >= 0) teki::shakeCamera(vibration, at);
}

// Walks four parts deep, each the first child of the one before. Three tubes need four parts,
// because a tube reaches from its own part to the next one; the last part keeps its type and only
// marks the end.
CollPart* Boss::makeTubes(FourCharId id) {
    if (collInfo == nullptr) return nullptr;
    CollPart* chain[4] = {collInfo->getSphere(id), nullptr, nullptr, nullptr};
    if (chain[0] == nullptr) {
        kTubeLog.print("no CollPart for making tubes\n");
        kTubeLog.error("%s", kTubeFault);
    }
    for (int k = 1; k < 4; ++k) {
        chain[k] = chain[k - 1]->childAt(0);
        if (chain[k] == nullptr) {
            kTubeLog.print("failed to make %d tube \n", k - 1);
            kTubeLog.error("%s", kTubeFault);
        }
    }
    for (int k = 0; k < 3; ++k) chain[k]->type = CollPart::kTubeToChild;
    return chain[3];
}

// Goes over the stickers by index while they drop off, and spares those in the mouth.
void Boss::flickStickers() {
    InteractFlick flick(this, bossParms().flickStrength.value, bossParms().flickDamage.value,
                        InteractFlick::kOwnFacing);
    Stickers stickers(this);
    for (int n = stickers.getFirst(); !stickers.isDone(n); n = stickers.getNext(n)) {
        Creature* sticker = stickers.getObject(n);
        if (sticker == nullptr || !sticker->isAlive() || !onBody(*sticker) || sticker->stickTarget != this) continue;
        // The comparison is strict and the draw stays below 1: a chance of 1 flicks every
        // candidate and a chance of 0 none.
        if (bossParms().shakeOffChance.value > random01() * 0.999999f && sticker->acceptInteraction(flick)) {
            // A Budlet that took the flick leaves the list and the next one moves into its index.
            // Without the step back that one would be skipped.
            n = std::max(-1, n - 1);
        }
    }
    hitCount = 0;
}

void Boss::killMouthStickers() {
    InteractKill kill(this, 0);
    Stickers stickers(this);
    for (int n = stickers.getFirst(); !stickers.isDone(n); n = stickers.getNext(n)) {
        Creature* sticker = stickers.getObject(n);
        if (sticker == nullptr || !sticker->isAlive() || onBody(*sticker) || sticker->stickTarget != this) continue;
        if (sticker->acceptInteraction(kill)) n = std::max(-1, n - 1);
    }
}

// More riders select a later threshold of hits. With bounds 5, 10 and 15, a boss carrying 7 needs
// hitsBelowBound2 hits and one carrying 15 needs hitsFromBound3. The bounds have to rise for the
// middle cases to be reachable.
bool Boss::isShakeOffDue() {
    int stuck = 0;
    for (Creature* sticker = stickers; sticker != nullptr; sticker = sticker->nextSticker) {
        if (sticker->isAlive() && onBody(*sticker)) ++stuck;
    }
    const BossProp::Parms& p = bossParms();
    if (stuck < p.stuckBound1.value) return hitCount >= p.hitsBelowBound1.value;
    if (stuck < p.stuckBound2.value) return hitCount >= p.hitsBelowBound2.value;
    if (stuck < p.stuckBound3.value) return hitCount >= p.hitsBelowBound3.value;
    return hitCount >= p.hitsFromBound3.value;
}

bool Boss::isCaptainInReach() {
    // In a deterministic run the off-screen flag is ignored, so that the answer rests on positions
    // and not on what a camera shows.
    if (!ambrel::det::isDeterministic() && (flags & kOffScreen) != 0) return false;
    if (naviMgr == nullptr) return false;
    Navi* navi = naviMgr->findClosestNavi(position);
    if (navi == nullptr) return false;
    return quick(navi->position, position) < bossParms().reach.value;
}

// While the old target is good the result is the distance to it. After a new pick it is the drawn
// radius, measured from home and not from the boss.
float Boss::pickWanderTarget() {
    wanderTimer += frameTime();
    const float distance = quick(position, targetPosition);
    if (wanderTimer <= kWanderSeconds && distance >= kWanderNear) return distance;
    const float angle = random01() * 6.2831793f;
    const float radius = random01() * 0.999999f * bossParms().wanderRadius.value;
    targetPosition =
        Vector3f{homePosition.x + std::sin(angle) * radius, 0.0f, homePosition.z + std::cos(angle) * radius};
    wanderTimer = 0.0f;
    return radius;
}

bool Boss::turnToTarget(float rate) {
    const float current = ambrel::maths::wrapTurn(faceDirection);
    float target = ambrel::maths::wrapTurn(std::atan2(targetPosition.x - position.x, targetPosition.z - position.z));
    // Brings the target within half a turn of the current facing so the boss turns the short way.
    // Facing 0.1 with a target of 6.2, the target becomes -0.083 and the step -0.183 instead of
    // 6.1.
    if (target - current > kPi) target -= kTwoPi;
    if (current - target > kPi) target += kTwoPi;
    const float limit = frameTime() * rate;
    float step = target - current;
    const bool clamped = std::fabs(step) > limit;
    if (clamped) step = step > 0.0f ? limit : -limit;
    faceDirection = ambrel::maths::wrapTurn(current + step);
    rotation.y = faceDirection;
    return clamped;
}

// Has a side effect: leaving the territory also drops the target, so a caller must not expect
// targetCreature to survive a true answer.
bool Boss::outsideTerritory() {
    if (quick(homePosition, position) <= bossParms().territory.value) return false;
    targetCreature = nullptr;
    return true;
}

// The comparison with boss keeps out Budlets held by another creature.
bool CndStickMouthKill::satisfy(Creature& creature) {
    return creature.isAlive() && (creature.flags & Creature::kHeldInMouth) != 0 && creature.stickTarget == boss;
}
