// The buried sprout (its creature hooks of the Budl side: shadow, pluckability, growth sounds; its
// item AI from flight to withering), the seed and the rope.
#include "game/world/items/budl_head_item.h"

#include <cmath>
#include <cstdint>

#include "game/audio/se_system.h"
#include "game/port/coop_state.h"
#include "game/port/random_streams.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/effect_mgr.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"budlheadItem"};
constexpr int kContextGrowRow = 204;  // SE_BUDL_GROW1 is 205
constexpr int kWorldGrowRow = 264;    // SEF_BUDL_GROW1 is 265

}  // namespace

// The four states left without a shadow are kBury, kWithered, kDead and kBuryToSave. The numbers
// match BudlHeadItem::State, so renumbering that enum means changing this test and isPluckable
// too. Kinds other than the sprout keep the general creature rule.
bool ItemCreature::needShadow() {
    if (objType != ItemMgr::kSprout) return Creature::needShadow();
    return aiState != 3 && aiState != 11 && aiState != 12 && aiState != 14;
}

// States 6 to 8 are kWait, kGrowing and kGrown, so a sprout can be plucked between growth steps
// and during one. Once it starts withering it no longer qualifies.
bool ItemCreature::isPluckable() const {
    return objType == ItemMgr::kSprout && (aiState == 6 || aiState == 7 || aiState == 8);
}

// A result of -1 means play nothing. Index 1 gives row 205 on a sound context and row 265 as a
// world sound. The test for a positive index applies to the world row alone.
int ItemCreature::growSoundRow(int index, bool hasSoundObject, bool hasContext) {
    if (hasSoundObject) return hasContext ? kContextGrowRow + index : -1;
    if (index <= 0) return -1;
    const int row = kWorldGrowRow + index;
    kLog.print("SEF_BUDL_GROW1 = %d / seIdx = %d\n", kWorldGrowRow + 1, row);
    kLog.print("play (idx=%d) Budlhead sound jac =%d/simz(dmg=%d grow1=%d)\n", index, row, 26, 35);
    return row;
}

namespace {

// The Budl a sprout becomes, led by the captain, at the sprout's place; the sprout goes.
Budl* budlOutOf(ItemCreature& sprout, Navi* captain) {
    if (budlMgr == nullptr) return nullptr;
    // The sprout still counts toward the Budlet limit until it goes.
    BudlMgr::plucking = true;
    // The flag spans just this birth call and is lowered before the null test, so a failed birth
    // does not leave it raised.
    Budl* budl = budlMgr->birthBudl();
    BudlMgr::plucking = false;
    if (budl == nullptr) return nullptr;
    budl->resetForBirth(captain);
    Vector3f at = sprout.position;
    budl->init(at);
    budl->setColour(sprout.colour);
    // An owner of -1 is not copied, so outside two-captain play, or for an unowned sprout, the
    // Budl keeps the player value it already has.
    if (ambrel::coop::isTwoCaptainMode() && sprout.player >= 0) budl->player = sprout.player;
    budl->flowerStage = sprout.flowerStage;
    budl->setFlower(sprout.flowerStage);
    GameStat::add(GameStat::work, budl->colour);
    // The kill comes last because colour, owner and flower stage are read from the sprout up to
    // here. When the birth fails the function has already returned, and the sprout stays in the
    // ground.
    sprout.kill(false);
    return budl;
}

}  // namespace

// Without a captain the first one from the manager is used. The result is null when no Budl could
// be born. A roaming Budl is first set free and then put into kAutoNuki; without roam, the caller
// chooses its next state.
Budl* ItemCreature::sproutToBudl(ItemCreature& sprout, bool roam, Navi* captain) {
    if (captain == nullptr && naviMgr != nullptr) captain = naviMgr->getNavi(0);
    Budl* budl = budlOutOf(sprout, captain);
    // Out of the ground by itself: its colour's first-pluck scene may be due when it is up.
    if (budl != nullptr) budl->pluckDemoPending = 1;
    if (budl != nullptr && roam) {
        budl->startFree(nullptr);
        budl->transit(BudlStateId::kAutoNuki);
    }
    return budl;
}

// --- BudlHeadItem

namespace {

const ambrel::ModuleLog kAILog{"itemAI"};
const ambrel::ModuleLog kSeedLog{"seedItem"};
const ambrel::ModuleLog kRopeLog{"ropeItem"};

constexpr std::uint32_t kBuriedFlag = 1u << 18;
constexpr int kLightEffect = 42;  // minus the colour: "pk_fr_b", "pk_fr_r", "pk_fr_y"
constexpr int kFlyingEffect = 49;
constexpr int kSplashEffect = 15;
constexpr int kLandingEffects[] = {50, 51};
constexpr int kTwinkleGameEffect = 9;
constexpr int kGrownGameEffect = 10;
constexpr float kGameEffectRise = 13.0f;
constexpr int kWaterAttribute = 5;
constexpr int kAttributeShift = 29;
constexpr float kSteepSlope = 0.5f;
constexpr float kSlopePush = 80.0f;
constexpr float kGlowSizeFactor = 0.84f;
constexpr int kSoundEventType = 6;

// Both operands are cast to float because an integer division would drop the fraction. Callers
// scale the result, for example by 2 to spread a phase over up to 2 extra seconds.
float randomFraction() { return static_cast<float>(ambrel::det::rand()) / static_cast<float>(ambrel::det::randMax()); }

// The link counts as an emitter just when it points to an item of kind kGoal. startAI clears the
// link, so a sprout begun that way uses world sounds until a link is set again.
ItemCreature* emitterOf(const ItemCreature& sprout) {
    auto* onion = static_cast<ItemCreature*>(sprout.link);
    return onion != nullptr && onion->objType == ItemMgr::kGoal ? onion : nullptr;
}

// The sprout's own effects (its glow, its flight's trail, the soil or splash of its landing) change
// nothing but what is drawn, so they run on the draw-only effects and never move the simulation.
zen::particleGenerator* startEffect(int id, const Vector3f& at, const BudlHeadItem& sprout) {
    return startOwnedDrawOnlyEffect(id, at, &sprout);
}

void startLooseEffect(int id, const Vector3f& at) {
    if (EffectMgr* effects = EffectMgr::instance()) effects->createDrawOnly(id, at);
}

void startGameEffect(int n, const Vector3f& at) {
    if (GameCoreSection::effectTable != nullptr) GameCoreSection::effectTable->start(n, at);
}

// The pointer is passed by reference so that it can be cleared. Effects can be removed from
// outside while a sprout still holds their address, so call this before testing or using a kept
// generator, as restartLight, refresh and FlyingEffect do.
void forgetFreed(zen::particleGenerator*& generator, const BudlHeadItem& sprout) {
    forgetFreedEffect(generator, &sprout);
}

float verticalAcceleration() {
    return AIConstant::instance != nullptr ? AIConstant::instance->parms.p00.value : 550.0f;
}

void finishEffect(zen::particleGenerator*& generator, const BudlHeadItem& sprout) {
    finishOwnedEffect(generator, &sprout);
}

}  // namespace

void BudlHeadItem::startAI(int /*mode*/) {
    flags |= kBuriedFlag;
    link = nullptr;
    motion = -1;
    motionRunning = 0;
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    drag = 10.0f - 0.5f * randomFraction();
    flags |= kAirDrag;
    // The old AI state and data are wiped before the transition, so nothing from an earlier use of
    // this record carries into the new life. The transition runs WaitInit, which reads
    // flowerStage, so the stage has to be set before startAI.
    aiState = -1;
    sai = SAIData{};
    transit(kWait);
    // The colour indexes the field counters below, so it is checked before it is used there.
    if (colour < 0 || colour > 2) kLog.error("set budlhead color before startAI");
    // The counted mark makes a repeated startAI add the sprout once. doKill clears the same mark
    // when it takes the sprout off again, which keeps the two in balance.
    if (counted == 0) ++GameStat::me.values[colour];
    counted = 1;
    GameStat::update();
    lightPosition = position;
    restartLight();
}

// This can be called repeatedly: a glow that is still alive is kept, and a new one starts only
// when the pointer is null after the stale check. A colour outside 0 to 2 gets no glow, since the
// effect id is derived from it.
void BudlHeadItem::restartLight() {
    forgetFreed(light, *this);
    if (light != nullptr || colour < 0 || colour > 2) return;
    light = startEffect(kLightEffect - colour, lightPosition, *this);
    if (light == nullptr) return;
    // The starting size is stored because refresh overwrites the generator's size on each update
    // of the glow. Scaling the current size instead would compound from frame to frame.
    lightBaseSize = light->size;
    // The effect follows the address of this member, so refresh moves the glow just by writing
    // lightPosition. The glow must therefore be finished before the record is given up, which
    // doKill does through stopLight.
    light->followed = &lightPosition;
}

void BudlHeadItem::restartLights() {
    if (itemMgr == nullptr) return;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        // The pool holds several item kinds; the cast gives null for those that are not sprouts,
        // and they are passed over.
        if (auto* sprout = dynamic_cast<BudlHeadItem*>(itemMgr->getObject(i))) sprout->restartLight();
    }
}

Vector3f BudlHeadItem::lightOffset(int flowerStage) {
    switch (flowerStage) {
        case 1:
            return Vector3f{4.0f, 0.0f, 0.0f};
        case 2:
            return Vector3f{3.0f, 0.0f, 0.0f};
        default:
            return Vector3f{6.0f, 0.0f, 0.0f};
    }
}

void BudlHeadItem::update() {
    // Only a sprout in the air moves; one in the ground keeps its place.
    if (aiState == kFlying || aiState == kLanded) {
        Creature::update();
    } else {
        // The item AI still runs for a sprout in the ground, so its wait, growth and withering go
        // on although it does not move.
        doAI();
    }
}

Matrix4f BudlHeadItem::modelMatrix() const {
    Matrix4f model;
    model.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, rotation, position);
    const float speed = velocity.length();
    // On the ground, or with no measurable speed, the upright frame is returned, which also avoids
    // dividing by zero. The negated comparison catches a speed that is not a number as well.
    if ((flags & kOnGround) != 0 || !(speed > 0.0f)) return model;
    const Vector3f v = velocity * (1.0f / speed);
    // The axes are built from the flight direction v: x lies across v and the world's z axis, y is
    // the reverse of v, and z completes the frame. Falling straight down, v is (0, -1, 0), which
    // gives x (1, 0, 0), y (0, 1, 0) and z (0, 0, 1), so the sprout stands upright.
    Vector3f x = cross(Vector3f{0.0f, 0.0f, 1.0f}, v);
    const float across = x.length();
    if (!(across > 0.0f)) return model;  // flying along the world's z axis: no frame across it
    x = x * (1.0f / across);
    Vector3f z = cross(v, x);
    z.normalise();
    const Vector3f axes[3] = {x, v * -1.0f, z};
    // Just the three rotation columns are replaced; the position that makeSRT placed in the matrix
    // stays.
    for (int c = 0; c < 3; ++c) {
        model.m[0][c] = axes[c].x;
        model.m[1][c] = axes[c].y;
        model.m[2][c] = axes[c].z;
    }
    return model;
}

void BudlHeadItem::refresh(Graphics& gfx) {
    constexpr int kTopJoint = 3;  // the sprout model's joint that carries the leaf, bud or flower
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    Shape* model = shapeObject != nullptr ? shapeObject->shape : nullptr;
    // The shared sprout model takes the colour of the Budlet this sprout holds.
    if (model != nullptr && model->materials.count > 0 && colour >= 0 && colour <= 2)
        model->materials[0].colour = Budl::kTints[colour];
    const Matrix4f pose = modelMatrix();
    bool shown = false;
    const bool posed = drawKindModel(gfx, getBoundingSphereRadius(), nullptr, &shown, &pose);
    worldMatrix = pose;
    // Without the sprout model its top joint is the sprout's own frame.
    Matrix4f top = pose;
    if (model != nullptr && !model->calcJointMatrix(pose, kTopJoint, top)) top = pose;
    if (ambrel::det::isNotSecondPass()) {
        Vector3f at = lightOffset(flowerStage);
        at.transformPoint(top);
        lightPosition = at;
        forgetFreed(light, *this);
        // The length of the joint matrix's x column is the joint's scale. With a base size of 10,
        // a scale of 1 gives 8.4 and a scale of 2 gives 16.8.
        if (light != nullptr)
            light->size = Vector3f{top.m[0][0], top.m[1][0], top.m[2][0]}.length() * kGlowSizeFactor * lightBaseSize;
    }
    // The leaf, bud or flower on the top joint.
    Shape* head = flowerStage >= 0 && flowerStage < 3 ? BudlMgr::headShapes[flowerStage] : nullptr;
    if (head == nullptr || !posed || !shown || model->animMatrices == nullptr || model->joints.count <= kTopJoint)
        return;
    headMatrix = model->getAnimMatrix(kTopJoint);
    gfx.useMatrix(headMatrix, 0);
    head->updateAnim(gfx, headMatrix, this);
    gfx.useIdentityMatrix();
    head->draw(gfx, *gfx.currentCamera);
}

void BudlHeadItem::startRipple() { ripple.emit(position); }

void BudlHeadItem::stopRipple() { ripple.kill(); }

void BudlHeadItem::playGrowSound(int idx) {
    const int row = growSoundRow(idx, seContext != nullptr, seContext != nullptr);
    if (row < 0) return;
    if (seContext != nullptr) {
        seContext->playSe(row);
    } else if (seSystem != nullptr) {
        seSystem->playSeAt(kSoundEventType, row, position);
    }
}

void BudlHeadItem::stopLight() {
    finishEffect(light, *this);
    finishEffect(flyingEffect, *this);
}

void BudlHeadItem::doKill() {
    // The sprout leaves the field; a Budl plucked out of it is counted where it is born, so a
    // sprout that withers or is stored away adds no Budlet.
    if (counted != 0) {
        // The mark is cleared along with the count, so a second call does not take the sprout off
        // the field twice. The effects are finished before the base class gets the record.
        counted = 0;
        GameStat::remove(GameStat::me, colour);
    }
    stopLight();
    ItemCreature::doKill();
}

Budl* BudlHeadItem::pluck(Navi* captain) { return budlOutOf(*this, captain); }

void BudlHeadItem::playSound(int onOnion, int atPosition) {
    // An emitting Onion without a sound context leaves the sound unplayed; it does not fall back
    // to the world sound.
    if (ItemCreature* onion = emitterOf(*this)) {
        if (onion->seContext != nullptr) onion->seContext->playSe(onOnion);
        return;
    }
    if (seSystem != nullptr) seSystem->playSeAt(kSoundEventType, atPosition, position);
}

namespace {

// The cast is unchecked, so the actions below may run only on BudlHeadItem records. The graph is
// attached in BudlHeadItem::transit, which keeps to that.
BudlHeadItem& headOf(ItemCreature& item) { return static_cast<BudlHeadItem&>(item); }

void transitTo(ItemCreature& sprout, int state) { BudlHeadAI::instance().transit(sprout, state); }

const CollTriangle* groundUnder(const ItemCreature& sprout) {
    return mapMgr != nullptr ? mapMgr->getGroundTriangle(sprout.position.x, sprout.position.z) : nullptr;
}

struct FlyingEffect : SAIAction {
    void invoke(ItemCreature& item) override {
        BudlHeadItem& sprout = headOf(item);
        forgetFreed(sprout.flyingEffect, sprout);
        // A sprout sliding off a steep slope enters this state again, and the null test keeps a
        // running trail from being started twice. The trail follows flyingEffectPosition, which
        // FlyingExec refreshes from the item's position.
        if (sprout.flyingEffect == nullptr) {
            sprout.flyingEffectPosition = sprout.position;
            sprout.flyingEffect = startEffect(kFlyingEffect, sprout.flyingEffectPosition, sprout);
            if (sprout.flyingEffect != nullptr) sprout.flyingEffect->followed = &sprout.flyingEffectPosition;
        }
        sprout.flags &= ~kBuriedFlag;
    }
};

struct FlyingExec : SAIAction {
    void invoke(ItemCreature& item) override { headOf(item).flyingEffectPosition = item.position; }
};

struct FlyingCleanup : SAIAction {
    void invoke(ItemCreature& item) override { finishEffect(headOf(item).flyingEffect, headOf(item)); }
};

struct BounceSound : SAIAction {
    void invoke(ItemCreature& item) override {
        BudlHeadItem& sprout = headOf(item);
        const CollTriangle* ground = groundUnder(sprout);
        // The attribute is the top three bits of the map code. The unsigned cast matters because 5
        // is binary 101 and sets the highest bit: 0xA0000000 shifted by 29 gives 5 unsigned,
        // whereas a signed shift would give -3.
        const bool water =
            ground != nullptr && (static_cast<std::uint32_t>(ground->mapCode) >> kAttributeShift) == kWaterAttribute;
        if (water) {
            startLooseEffect(kSplashEffect, sprout.position);
            sprout.playSound(213, 271);
            return;
        }
        startLooseEffect(kLandingEffects[0], sprout.position);
        startLooseEffect(kLandingEffects[1], sprout.position);
        if (emitterOf(sprout) == nullptr) kAILog.print("******** SEF_BUDL_GROW0 !!!! %d !!!!!\n", 270);
        sprout.playSound(212, 270);
    }
};

struct BuryInit : SAIAction {
    void invoke(ItemCreature& item) override {
        BudlHeadItem& sprout = headOf(item);
        // The variable and high frame rates step the landing differently: there the sprout is set
        // down on the ground and stopped; the classic fixed rate leaves it as it landed.
        constexpr int kClassicFrameRate = 2;
        if (gsys->frameRateMode < kClassicFrameRate) {
            if (mapMgr != nullptr) {
                const float ground = mapMgr->getMinY(sprout.position.x, sprout.position.z);
                // The sprout is only ever lowered here; one already below the ground height keeps
                // its height.
                if (ground < sprout.position.y) sprout.position.y = ground;
            }
            sprout.velocity.x = sprout.velocity.z = 0.0f;
        }
        sprout.flags |= kBuriedFlag;
        // Each burial starts again from the leaf, whatever stage the sprout had before. With the
        // default base time the timer then lies between 1 and 3 seconds.
        sprout.flowerStage = 0;
        sprout.timer = BudlHeadItem::timings.bury + randomFraction() * 2.0f;
    }
};

struct BuryExec : SAIAction {
    void invoke(ItemCreature& item) override {
        BudlHeadItem& sprout = headOf(item);
        const CollTriangle* ground = groundUnder(sprout);
        // The slope is tested before the timer, so a sprout on steep ground slides off even if its
        // time is up. For a unit normal, a y below 0.5 means a slope steeper than 60 degrees. A
        // normal with x 0.9 gives a push of 72 along x; the next bounce leads through kLanded back
        // to kBury with a new timer.
        if (ground != nullptr && ground->plane.normal.y < kSteepSlope) {
            // Too steep to take root: it slides off along the slope.
            sprout.velocity = Vector3f{ground->plane.normal.x * kSlopePush, 0.0f, ground->plane.normal.z * kSlopePush};
            transitTo(sprout, BudlHeadItem::kFlying);
            return;
        }
        sprout.timer -= gsys->frameDt;
        if (sprout.timer >= 0.0f) return;
        // kSeed is added to the graph with -1 where other states give a motion, so the motion is
        // started by hand here.
        sprout.startMotion(1);
        transitTo(sprout, BudlHeadItem::kSeed);
    }
};

struct TaneInit : SAIAction {
    void invoke(ItemCreature& item) override {
        headOf(item).timer = BudlHeadItem::timings.seed + randomFraction() * 2.0f;
    }
};

// Counts the timer down, then moves on.
template <int Next>
struct CountDown : SAIAction {
    // The state's entry action has to set the timer first, as TaneInit and KaretaInit do.
    // Otherwise the count would go on from whatever the previous phase left.
    void invoke(ItemCreature& item) override {
        BudlHeadItem& sprout = headOf(item);
        sprout.timer -= gsys->frameDt;
        if (sprout.timer < 0.0f) transitTo(sprout, Next);
    }
};

struct WaitInit : SAIAction {
    void invoke(ItemCreature& item) override {
        BudlHeadItem& sprout = headOf(item);
        sprout.timer = (sprout.flowerStage == 2 ? BudlHeadItem::timings.flowerWait : BudlHeadItem::timings.wait) +
                       randomFraction() * 2.0f;
        // Clearing the mark on entry lets the twinkle in WaitExec play once in each wait.
        sprout.oneShot = 0;
    }
};

struct WaitExec : SAIAction {
    void invoke(ItemCreature& item) override {
        BudlHeadItem& sprout = headOf(item);
        sprout.timer -= gsys->frameDt;
        if (sprout.timer < 0.0f) {
            // A flower has no further stage to grow into, so it withers; a leaf or bud grows. That
            // is also why the twinkle, which comes in the last 2 seconds before growth, is held
            // back for a flower. A wait of 5 seconds twinkles after about 3.
            transitTo(sprout, sprout.flowerStage == 2 ? BudlHeadItem::kWithering : BudlHeadItem::kGrowing);
        } else if (sprout.timer < 2.0f && sprout.oneShot == 0 && sprout.flowerStage != 2) {
            sprout.oneShot = 1;
            startGameEffect(kTwinkleGameEffect, sprout.position + Vector3f{0.0f, kGameEffectRise, 0.0f});
        }
    }
};

struct GrowupedExec : SAIAction {
    void invoke(ItemCreature& item) override {
        BudlHeadItem& sprout = headOf(item);
        // The stage advances before the sound is chosen, so the tables are indexed by the new
        // stage. A leaf turning into a bud becomes stage 1 and plays 206 on the Onion or 266 in
        // the world.
        sprout.flowerStage = (sprout.flowerStage + 1) % 3;
        constexpr int kOnOnion[] = {207, 206, 208};
        constexpr int kAtPosition[] = {267, 266, 268};
        sprout.playSound(kOnOnion[sprout.flowerStage], kAtPosition[sprout.flowerStage]);
        startGameEffect(kGrownGameEffect, sprout.position + Vector3f{0.0f, kGameEffectRise, 0.0f});
    }
};

struct GrowEffect : SAIAction {
    void invoke(ItemCreature& item) override { transitTo(item, BudlHeadItem::kWait); }
};

struct KaretaInit : SAIAction {
    void invoke(ItemCreature& item) override {
        BudlHeadItem& sprout = headOf(item);
        // The flower is dropped as soon as the sprout has withered. When the timer ends,
        // karetaExec sends it to kBury, and the life cycle starts over.
        sprout.flowerStage = 0;
        sprout.timer = BudlHeadItem::timings.withered + randomFraction() * 2.0f;
    }
};

struct Dead : SAIAction {
    void invoke(ItemCreature& item) override { item.kill(false); }
};

struct BuryInit2 : SAIAction {
    void invoke(ItemCreature& item) override { item.flowerStage = 0; }
};

struct BuryExec2 : SAIAction {
    void invoke(ItemCreature& item) override {
        kAILog.print("to save or not to save ....\n");
        // The state is left the first time this action runs, and the entry action of kDead then
        // removes the sprout.
        transitTo(item, BudlHeadItem::kDead);
    }
};

// One object of each action serves every sprout, so an action must keep no data of its own.
// Whatever belongs to a single sprout, such as timer or oneShot, lives in BudlHeadItem.
FlyingEffect flyingEffect;
FlyingExec flyingExec;
FlyingCleanup flyingCleanup;
BounceSound bounceSound;
BuryInit buryInit;
BuryExec buryExec;
TaneInit taneInit;
CountDown<BudlHeadItem::kSprouting> taneExec;
WaitInit waitInit;
WaitExec waitExec;
GrowupedExec growupedExec;
GrowEffect growEffect;
KaretaInit karetaInit;
CountDown<BudlHeadItem::kBury> karetaExec;
Dead dead;
BuryInit2 buryInit2;
BuryExec2 buryExec2;

}  // namespace

// The ids reach 14, and id 1 has no state. Moves come from two places: the arrows below react to
// events, while the timed or conditional moves are made inside the actions. A change to the life
// cycle has to consider both.
BudlHeadAI::BudlHeadAI() : StateWordAI(15) {
    using S = BudlHeadItem;
    addState(S::kFlying, &flyingEffect, &flyingExec, &flyingCleanup);
    state(S::kFlying)->motion = 0;
    addState(S::kLanded, 6, &bounceSound, nullptr);
    addState(S::kBury, -1, &buryInit, &buryExec);
    addState(S::kSeed, -1, &taneInit, &taneExec);
    addState(S::kSprouting, 2, nullptr, nullptr);
    addState(S::kWait, 3, &waitInit, &waitExec);
    addState(S::kGrowing, 4, nullptr, nullptr);
    addState(S::kGrown, -1, &growupedExec, nullptr);
    addState(S::kGrowEffect, -1, &growEffect, nullptr);
    addState(S::kWithering, 5, nullptr, nullptr);
    addState(S::kWithered, -1, &karetaInit, &karetaExec);
    addState(S::kDead, -1, &dead, nullptr);
    addState(S::kUnused, 0, nullptr, nullptr);
    addState(S::kBuryToSave, -1, &buryInit2, &buryExec2);
    addArrow(S::kFlying, &SAIEvents::bounce, S::kLanded);
    addArrow(S::kLanded, &SAIEvents::done, S::kBury);
    addArrow(S::kSprouting, &SAIEvents::done, S::kWait);
    // Growth is split at the motion's action key: kGrown raises the stage at that moment but
    // brings no motion of its own, so the growing motion plays on. Its end then raises the done
    // event that returns the sprout to kWait.
    addArrow(S::kGrowing, &SAIEvents::action0, S::kGrown);
    addArrow(S::kGrown, &SAIEvents::done, S::kWait);
    addArrow(S::kWithering, &SAIEvents::done, S::kWithered);
}

BudlHeadAI& BudlHeadAI::instance() {
    static BudlHeadAI graph;
    return graph;
}

void BudlHeadItem::transit(int state) {
    // startAI replaces the AI data with a blank record, so the graph is attached again before the
    // transition. transitTo skips this step and relies on an earlier call having made it.
    sai.ai = &BudlHeadAI::instance();
    BudlHeadAI::instance().transit(*this, state);
}

void BudlHeadItem::doAI() {
    // The growing motion's first key is its action key (the growth); the motion then plays on to
    // its end.
    runAIFrame(aiState == kGrowing ? 1u : 0u);
}

// --- SeedItem

SeedItem::Flight SeedItem::flightAt(float distance) {
    if (distance < 20.0f) return Flight{1.0f, 200.0f, 30.0f};
    if (distance >= 200.0f) return Flight{6.0f, 350.0f, 100.0f};
    // Between 20 and 200 the three values are blended linearly and meet the fixed values at both
    // ends without a jump. At a distance of 110, t is 0.5, which gives spin 3.5, speed 275 and
    // lift height 65.
    const float t = (distance - 20.0f) / 180.0f;
    return Flight{1.0f + 5.0f * t, 200.0f + 150.0f * t, 30.0f + 70.0f * t};
}

void SeedItem::init(Vector3f& at) {
    resetState();
    setPosition(at);
    flags &= ~kHeldInMouth;
    holding.reset();
    searchBuffer.clear();
    // A new seed does not home by itself; it obeys ordinary movement until its state becomes
    // kHoming. Setting the state here also makes a record that was kDead visible again.
    seedState = kWaiting;
}

bool SeedItem::acceptInteraction(Interaction& interaction) {
    interaction.receiveAny(*this);
    return true;
}

void SeedItem::update() {
    if (seedState != kHoming) {
        // A seed stuck to something is left alone, since its own movement step would work against
        // the attachment.
        if (stickTarget == nullptr) Creature::update();
        return;
    }
    // The nearest captain is looked up on each update, so the seed can change its target in
    // flight. With no captain it stays where it is for that update.
    Navi* captain = naviMgr != nullptr ? naviMgr->findClosestNavi(position) : nullptr;
    if (captain == nullptr) return;
    Vector3f toward = captain->position - position;
    // Height is left out, so speed, spin and the pickup test below depend on horizontal distance
    // alone.
    toward.y = 0.0f;
    const float distance = toward.length();
    const Flight flight = flightAt(distance);
    const float dt = gsys->frameDt;
    // A spin rate of 1 is half a turn per second, and the highest rate of 6 is three turns per
    // second.
    faceDirection = ambrel::maths::wrapTurn(faceDirection + 3.1415927f * dt * flight.spinRate);
    rotation = Vector3f{0.0f, faceDirection, 0.0f};
    // A seed exactly above or below the captain has a zero direction; skipping the division keeps
    // it at zero.
    if (distance > 0.0f) toward = toward / distance;
    velocity.x = toward.x * flight.speed;
    velocity.z = toward.z * flight.speed;
    // The seed is pushed up only while it is below the lift height and rising slower than 100.
    // With an acceleration of 550 and a step of 0.02 seconds each push adds 27.5, so from rest it
    // goes 27.5, 55, 82.5, 110 and then stops gaining. Homing applies no downward pull of its own.
    if (position.y < flight.liftHeight && velocity.y < 100.0f) velocity.y += 2.5f * dt * verticalAcceleration();
    position = position + velocity * dt;
    // The distance was measured before this update's step, so a seed that comes within 8 is
    // collected on the following update.
    if (distance < 8.0f) {
        ++captain->seedCount;
        kill(false);
    }
}

void SeedItem::refresh(Graphics& gfx) {
    Shape* leaf = BudlMgr::headShapes[0];  // the Budlet's leaf model
    if (seedState == kDead || leaf == nullptr || gfx.currentCamera == nullptr) return;
    Camera& camera = *gfx.currentCamera;
    worldMatrix.makeSRT(scale, rotation, position);
    gfx.calcModelView(worldMatrix, viewMatrix);
    gfx.useMatrix(viewMatrix, 0);
    // The leaf is lit from its own place while it is drawn.
    camera.objectPoint = position;
    camera.objectPointOn = true;
    gfx.setLighting(true);
    leaf->updateAnim(gfx, viewMatrix, this);
    gfx.useIdentityMatrix();
    leaf->draw(gfx, camera);
    // The camera is shared with whatever is drawn next, so the override has to be switched off
    // again or later objects would be lit from the seed's place.
    camera.objectPointOn = false;
}

void SeedItem::doKill() {
    kSeedLog.print("seed is killed ?\n");
    // The dead state hides the seed: isVisible reports false and refresh returns at once.
    seedState = kDead;
    ItemCreature::doKill();
}

// --- RopeItem

void RopeItem::init(Vector3f& at) {
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    resetState();
    setPosition(at);
    flags &= ~kHeldInMouth;
    holding.reset();
    searchBuffer.clear();
}

void RopeItem::attachTo(Creature& upper) {
    direction = upper.getCentre() - getCentre();
    direction.normalise();
    // The upper creature has to outlive this link, because update and hang read its position
    // through it.
    link = &upper;
    if (upper.objType == ObjectKind::Rope) {
        // The rope above gets its pointer back to this one here, so a chain can be followed both
        // ways: up through link and down through below. A fulcrum gets no such pointer.
        if (auto* above = dynamic_cast<RopeItem*>(&upper)) above->below = this;
    }
    length = kLength;
}

void RopeItem::update() {
    // The rope keeps the place its generator gave it; only its direction follows its upper end.
    if (link == nullptr) return;
    direction = link->getPosition() - position;
    direction.normalise();
}

void RopeItem::hang(Creature& rider, float value) {
    // A rope without an upper link passes its own position as the upper end.
    const Vector3f upper = link != nullptr ? link->getPosition() : position;
    rider.startRope(*this, upper, length, value);
}

void RopeItem::doKill() {
    kRopeLog.print("ROPE %x is killed ?\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)));
    ItemCreature::doKill();
}
