/*
 * Pairs a pole with the base it grows from: the pole carries the progress in its health, and
 * build() on the base raises it. KusaItem::startAI() sets up the pole, then births, places, links
 * and starts a base at the same home. Build steps share one construction effect and restart a
 * timer that the base's updates count down; at 0, or when the target is reached, the effect is
 * killed. doLoad() has to follow startAI(), which resets the progress and makes the base.
 */
#include "game/world/items/pole.h"

#include "game/screens/effect_mgr.h"
#include "game/world/items/key_door.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"kusa"};

constexpr std::uint32_t kStandsFlag = 0x200;
// Going from 50 to 200 takes build amounts that add up to 375, as 150 / 0.4 = 375.
constexpr float kBuildShare = 0.4f;
constexpr int kFinishedEffect = 199;
constexpr int kConstructionEffect = 198;
constexpr int kSebWallDown = 171;
constexpr int kSebConstruction = 173;

// Where the item stands: its position on the ground under it.
Vector3f groundHome(const Creature& item) {
    Vector3f at = item.position;
    if (mapMgr != nullptr) at.y = mapMgr->getMinY(at.x, at.z);
    return at;
}

void finishConstruction(BoBaseItem& base) {
    if (base.construction == nullptr) return;
    kLog.print("effect kill\n");
    if (EffectMgr* effects = EffectMgr::instance()) effects->killGenerator(base.construction);
    // Cleared so that a second call does nothing and a later build step can make a new effect.
    base.construction = nullptr;
}

bool stuckTo(const Creature& other, const Creature& item) { return other.stickTarget == &item; }

constexpr int kCollParts = 8;

// The item's own collision parts from the model, once: a recycled item keeps the table it has.
void ownCollParts(Creature& item, Shape* model) {
    if (model == nullptr) return;
    if (item.collInfo == nullptr) item.collInfo = CollInfo::withRoom(kCollParts);
    if (!item.collInfo->hasParts()) item.collInfo->initInfo(model);
}

// The pole's "rope" part becomes the tube up to its child part, which Budlets climb.
void makeRopeTube(CollInfo& info) {
    CollPart* rope = info.findPart(FourCharId{"rope"}.value);
    if (rope == nullptr) {
        kLog.error("no CollPart for making tubes\n");
    }
    if (rope->child == CollPart::kNone) {
        kLog.error("failed to make %d tube \n", info.indexOf(*rope));
    }
    rope->type = CollPart::kTubeToChild;
}

}  // namespace

void KusaItem::startAI(int mode) {
    ItemCreature::startAI(mode);
    flags |= kStandsFlag;
    // A recycled pole keeps its table with the rope already made a tube, so both steps are
    // skipped.
    if (itemMgr != nullptr && collInfo == nullptr) {
        ownCollParts(*this, itemMgr->staticModel(ItemMgr::kPoleModel));
        if (collInfo != nullptr) makeRopeTube(*collInfo);
    }
    home = groundHome(*this);
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    health = kStartProgress;
    maxHealth = kTarget;
    // Without an item manager or a free base, the pole stands alone and no build() raises it.
    base = itemMgr != nullptr ? dynamic_cast<BoBaseItem*>(itemMgr->birth(BoBaseItem::kObjectType)) : nullptr;
    if (base == nullptr) return;
    base->init(home);
    base->pole = this;
    base->startAI(0);
}

void KusaItem::update() {
    position = home;
    if (ItemCreature::freeze >= 0) Creature::update();
}

void KusaItem::refresh(Graphics& gfx) {
    worldMatrix = keptWorld.of(scale, rotation, position);
    Matrix4f lowered;
    // At progress 50 the offset is 50 - 200 = -150; at 200 it is 0 and the pole stands at full
    // height.
    lowered.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{}, Vector3f{0.0f, health - maxHealth, 0.0f});
    worldMatrix.multiply(lowered);
    key_door::setUpDraw(gfx, *this, itemMgr != nullptr ? itemMgr->staticModel(ItemMgr::kPoleModel) : nullptr);
}

void BoBaseItem::refresh(Graphics& gfx) {
    if (!isDrawn()) return;
    worldMatrix = keptWorld.of(scale, rotation, position);
    key_door::setUpDraw(gfx, *this, itemMgr != nullptr ? itemMgr->staticModel(ItemMgr::kPoleBaseModel) : nullptr);
}

void KusaItem::doSave(Stream& stream) { stream.writeFloat(health); }

void KusaItem::doLoad(Stream& stream) {
    health = stream.readFloat();
    // A loaded progress of 200 closes the base without effect or sound; with less, it stays open
    // for building.
    if (maxHealth <= health && base != nullptr) base->building = 0;
}

bool KusaItem::ignoresCollision(Creature& other) { return stuckTo(other, *this); }

// Leaves pole alone, since KusaItem::startAI() sets it before this call.
void BoBaseItem::startAI(int mode) {
    ItemCreature::startAI(mode);
    flags |= kStandsFlag;
    if (itemMgr != nullptr) ownCollParts(*this, itemMgr->staticModel(ItemMgr::kPoleBaseModel));
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    home = groundHome(*this);
    construction = nullptr;
    building = 1;
    hitTimer = 0;
}

void BoBaseItem::update() {
    if (building != 0) {
        position = home;
        if (ItemCreature::freeze >= 0) Creature::update();
    }
    // Counts on after building ends, so a base finished by build() stays drawn until the timer
    // runs out.
    if (hitTimer > 0 && --hitTimer == 0) finishConstruction(*this);
}

// The pole stands at the same home as its base, so the two must not collide.
bool BoBaseItem::ignoresCollision(Creature& other) { return stuckTo(other, *this) || &other == pole; }

bool BoBaseItem::build(float amount) {
    if (pole == nullptr) return false;
    pole->health += kBuildShare * amount;
    hitTimer = kHitFrames;
    if (pole->health >= pole->maxHealth) {
        // From 198, an amount of 10 gives 202; the clamp to 200 keeps the pole from being drawn
        // above its place.
        pole->health = pole->maxHealth;
        building = 0;
        if (EffectMgr* effects = EffectMgr::instance()) effects->createDrawOnly(kFinishedEffect, position);
        playCreatureSound(this, kSebWallDown);
        finishConstruction(*this);
        return true;
    }
    playCreatureSound(this, kSebConstruction);
    // One effect serves the steps until it is killed; if none could be made, the next step tries
    // again.
    if (construction == nullptr) {
        if (EffectMgr* effects = EffectMgr::instance())
            construction = effects->createDrawOnly(kConstructionEffect, position);
        kLog.print("effect created !!!!\n");
    }
    return true;
}
