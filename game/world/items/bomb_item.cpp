/*
 * Runs bombs through a state graph that all of them share, and works out what an explosion hits.
 * Contacts, ground checks, the fuse and outside messages turn into state changes; entering the
 * exploding state calls explode(), and that state's step then moves on to dying. What differs
 * between bombs lives in the item: aiState, aiVariable and one timer that the fuse, drowning and
 * dying states use in turn. explode() passes every group of targets through a single BombBlast, so
 * its list of reached targets spans them all. A bomb hit this way may explode with a blast of its
 * own.
 */
#include "game/world/items/bomb_item.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/port/input_hook.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/generator.h"
#include "game/world/items/interaction.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/maths/quick_distance.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"bombItem"};
const ambrel::ModuleLog kAILog{"itemAI"};  // the graph's actions, the explosion among them

// An address as the 32-bit word the log lines print.
unsigned addressOf(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

constexpr float kFuseSpread = 0.05f;   // the fuse is up to 5% longer than its parameter
constexpr float kWaterSeconds = 1.0f;  // a drowning bomb shrinks away in this time
constexpr float kDyingSeconds = 5.0f;  // an exploded bomb stays, invisible, this long
// Start value when looking for a gate's nearest platform. It lies far beyond the default radius of
// 50, so a gate with no platform fails the radius test.
constexpr float kFar = 128000.0f;
constexpr int kResultBombExploded = 17;
constexpr float kExplosionAnimationSpeed = 30.0f;
constexpr int kExplosionRumble = 8;
constexpr int kBlastEffect = 19;         // the game effect of an explosion
constexpr int kChainedBlastEffect = 20;  // the lighter one of an explosion set off by another
constexpr int kBombTimeOutFlag = 20;     // the demo flag that tells of bombs
constexpr float kBombNoticeDelay = 1.5f;
constexpr int kExplosionSound = 31;
constexpr std::uint32_t kAttributeShift = 29;  // a triangle's attribute: the top three bits of its code
constexpr std::uint32_t kWaterAttribute = 5;
constexpr std::uint32_t kBombFlags = (1u << 20) | (1u << 22);
constexpr int kGoal = 16;                       // the Onions
constexpr int kFirstGate = 22, kLastGate = 25;  // "sluice soft" .. "sluice bombhard"
constexpr FourCharId kKingPart{"beat"};         // a part a thrown bomb drowns in instead of exploding
constexpr FourCharId kFlagPart{"flag"};         // a gate's part whose platforms explosions are measured to

float fraction() { return static_cast<float>(ambrel::det::rand()) / static_cast<float>(ambrel::det::randMax()); }

// The cast matters because attribute 5 is binary 101 and sets the top bit: 0xA0000000 shifted down
// by 29 gives 5 as unsigned, whereas a signed shift would drag the sign along.
bool onWater(const CollTriangle& t) {
    return (static_cast<std::uint32_t>(t.mapCode) >> kAttributeShift) == kWaterAttribute;
}

// Visits what a manager holds, skipping empty slots. A missing manager counts as an empty one, so
// callers need no check of their own.
template <typename Visit>
void forEach(ObjectMgr* manager, Visit visit) {
    if (manager == nullptr) return;
    for (int i = manager->getFirst(); !manager->isDone(i); i = manager->getNext(i)) {
        if (Creature* c = manager->getObject(i)) visit(*c);
    }
}

}  // namespace

// One set of values serves all bombs: a change made through the returned reference shows in the
// next fuse or blast that reads it.
BombItem::Parms& BombItem::parms() {
    static Parms shared;
    return shared;
}

// Of the six states only lying and exploding pass. A thrown or set bomb therefore reports itself
// neither alive nor visible, which BombBlast::item has to allow for.
bool BombItem::aliveState() const {
    const int s = aiState;
    return s != kThrown && s != kSet && s != kInWater && s != kDying;
}

namespace {

// A wrong kind is only logged and the cast is made all the same, so the caller must pass a bomb.
BombItem& bombOf(ItemCreature& item, const char* where) {
    if (item.objType != ObjectKind::Bomb) kAILog.error("this is not bomb %s\n", where);
    return static_cast<BombItem&>(item);
}

void transitTo(ItemCreature& bomb, int state) { BombAI::instance().transit(bomb, state); }

struct SetInit : SAIAction {
    void invoke(ItemCreature& item) override {
        BombItem& bomb = bombOf(item, "setInit");
        // With the default fuse of 2 seconds the result lies between 2.0 and 2.1, so bombs set
        // together need not go off together. fuseLength keeps the full length while timer runs
        // down.
        bomb.fuseLength = bomb.timer = BombItem::parms().fuse * (1.0f + fraction() * kFuseSpread);
        kAILog.print("BOMB * %f/%f\n", static_cast<double>(bomb.timer), static_cast<double>(bomb.fuseLength));
    }
};

struct SetExec : SAIAction {
    void invoke(ItemCreature& item) override {
        BombItem& bomb = bombOf(item, "setExec");
        // Without gsys no time passes and the fuse stands still.
        bomb.timer -= gsys != nullptr ? gsys->frameDt : 0.0f;
        kAILog.print("BOMB TIMER = %.1f\n", static_cast<double>(bomb.timer));
        if (bomb.timer >= 0.0f) return;
        kAILog.print("send bomb event ... %x\n", addressOf(&bomb));
        // Cleared before the message goes out, because explode() reads it: 0 means the bomb's own
        // fuse and gives the full effect.
        bomb.aiVariable = 0;
        bomb.sendUserEvent(BombItem::kUserExplode);
    }
};

// The blast happens once, on entering the state, not in the state's step.
struct BombInit : SAIAction {
    void invoke(ItemCreature& item) override { bombOf(item, "bombinit").explode(); }
};

struct BombExec : SAIAction {
    void invoke(ItemCreature& bomb) override { transitTo(bomb, BombItem::kDying); }
};

// The timer doubles as the scale in MizuExec, so one second also means starting at full size.
// Another duration would change the starting size as well.
struct MizuInit : SAIAction {
    void invoke(ItemCreature& item) override { static_cast<BombItem&>(item).timer = kWaterSeconds; }
};

struct MizuExec : SAIAction {
    void invoke(ItemCreature& item) override {
        auto& bomb = static_cast<BombItem&>(item);
        bomb.timer -= gsys != nullptr ? gsys->frameDt : 0.0f;
        kAILog.print("bomb in water ! %f\n", static_cast<double>(bomb.timer));
        // Tested before the scale is set, so a timer below zero never becomes a negative size.
        if (bomb.timer <= 0.0f) {
            transitTo(bomb, BombItem::kDying);
            return;
        }
        // The size follows the time left: with 0.25 seconds to go the bomb is a quarter of its
        // size.
        bomb.scale = Vector3f{bomb.timer, bomb.timer, bomb.timer};
    }
};

struct DieInit : SAIAction {
    void invoke(ItemCreature& item) override {
        auto& bomb = static_cast<BombItem&>(item);
        bomb.timer = kDyingSeconds;
        // Zero size is what hides the bomb while it waits out its dying time.
        bomb.scale = Vector3f{};
    }
};

struct DieExec : SAIAction {
    void invoke(ItemCreature& item) override {
        auto& bomb = static_cast<BombItem&>(item);
        // explode() set the animation running, so it is stopped here for as long as the bomb is
        // dying.
        bomb.animSpeed = 0.0f;
        bomb.timer -= gsys != nullptr ? gsys->frameDt : 0.0f;
        if (bomb.timer <= 0.0f) bomb.kill(false);
    }
};

// These objects are shared by all bombs through the one graph, so they must hold no data of a
// single bomb; timers and flags belong in the item.
SetInit setInit;
SetExec setExec;
BombInit bombInit;
BombExec bombExec;
MizuInit mizuInit;
MizuExec mizuExec;
DieInit dieInit;
DieExec dieExec;
SAIUserEvent setDown{BombItem::kUserSet};
SAIUserEvent goOff{BombItem::kUserExplode};

}  // namespace

// The state numbers are those of BombItem::State, whose order other code relies on: chainExplode,
// groundContact and BombBlast::item treat everything from kExploding upwards as already spent.
BombAI::BombAI() : StateWordAI(6) {
    using S = BombItem;
    addState(S::kLying, -1, nullptr, nullptr);
    addState(S::kThrown, -1, nullptr, nullptr);
    addState(S::kSet, -1, &setInit, &setExec);
    addState(S::kExploding, 0, &bombInit, &bombExec);
    addState(S::kInWater, -1, &mizuInit, &mizuExec);
    addState(S::kDying, -1, &dieInit, &dieExec);
    addArrow(S::kLying, &setDown, S::kSet);
    addArrow(S::kSet, &goOff, S::kExploding);
    addArrow(S::kLying, &goOff, S::kExploding);
    // A thrown bomb has an arrow for the bounce but none for the explode message;
    // collisionCallback and groundContact move it by direct transit instead.
    addArrow(S::kThrown, &SAIEvents::bounce, S::kExploding);
}

BombAI& BombAI::instance() {
    static BombAI graph;
    return graph;
}

void BombItem::startAI(int /*mode*/) {
    flags |= kBombFlags;
    aiVariable = 0;
    timer = 0.0f;
    // Cleared first and pointed at the graph afterwards, since the reset would wipe the pointer.
    sai = SAIData{};
    sai.ai = &BombAI::instance();
    startMotion(0);
    animSpeed = 0.0f;
    // Drowning and dying shrink the bomb, so a bomb that starts again needs its full size back.
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    BombAI::instance().transit(*this, kLying);
}

void BombItem::transit(State next) {
    sai.ai = &BombAI::instance();
    BombAI::instance().transit(*this, next);
}

void BombItem::receiveUser(int message) {
    sai.ai = &BombAI::instance();
    sendUserEvent(message);
}

// Bombs that are exploding, drowning or dying ignore the call, which also ends a chain between two
// bombs in each other's reach.
void BombItem::chainExplode() {
    if (state() >= kExploding) return;
    kLog.print("bomb renbaku!\n");
    // Set before the message, so that explode() finds it and picks the lighter effect.
    aiVariable = 1;
    receiveUser(kUserExplode);
}

// The general check comes first and can refuse any kind. A bomb hit answers false even when it
// sets the bomb off, so the result does not tell whether it exploded.
bool BombItem::acceptInteraction(Interaction& interaction) {
    if (!interaction.receiveAny(*this)) return false;
    if (interaction.kind != Interaction::Bomb) return interaction.receiveItem(*this);
    kLog.print("bomb got bomb interaction!\n");
    chainExplode();
    return false;
}

// Only a thrown bomb reacts to contact, and touching a Budlet does not set it off.
void BombItem::collisionCallback(CollEvent& event) {
    if (state() != kThrown || event.other == nullptr || event.other->objType == ObjectKind::Budl) return;
    if (event.part != nullptr && event.part->id == kKingPart) {
        kLog.print("***BOMB COLLIDE WITH KING COLL PART!!!!!!!!!\n");
        transit(kInWater);
        return;
    }
    transit(kExploding);
}

void BombItem::groundContact(bool water) {
    // The state is read once, before any transit. A bomb thrown into water enters kInWater first
    // and then still explodes, because s remains kThrown; a lying or set one stays in the water.
    const State s = state();
    if (s >= kExploding) return;
    if (water) {
        kLog.print("BOMB WATER START **********\n");
        transit(kInWater);
        if (s != kThrown) return;
    }
    if (s == kThrown) transit(kExploding);
}

void BombItem::update() {
    if (cinematicPlaying()) return;
    // The base update runs first, so the ground triangle checked below is the one it leaves
    // behind. On dry ground the check changes nothing for a lying or set bomb.
    Creature::update();
    if (groundTriangle != nullptr) groundContact(onWater(*groundTriangle));
}

void BombItem::refresh(Graphics& gfx) {
    if (cinematicPlaying()) return;
    ItemCreature::refresh(gfx);
}

void BombItem::doAI() { runAIFrame(); }

void BombItem::dumpInfo() {
    kLog.print("****** BOMB %x \n", addressOf(this));
    kLog.print("state = %d\n", aiState);
    kLog.print("alive = %s visible = %s\n", isAlive() ? "true" : "false", isVisible() ? "true" : "false");
}

void BombItem::explode() {
    // Without this manager there is neither effect nor damage, though BombExec still moves the
    // bomb on to dying.
    if (dayTekiMgr == nullptr) return;
    if (ambrel::det::isDeterministic() && ambrel::det::debugExtEnabled()) {
        std::printf("[EXT] tick=%u bomb exploded at (%.1f %.1f)\n", ambrel::det::currentTick(),
                    static_cast<double>(position.x), static_cast<double>(position.z));
    }
    animSpeed = kExplosionAnimationSpeed;
    if (playerState != nullptr) playerState->resultFlags.setOn(kResultBombExploded);
    if (RumbleMgr* rumble = gameflow().rumbleMgr) rumble->startForNavis(kExplosionRumble, position);
    // 1 comes from chainExplode, 0 from startAI or a burnt-out fuse.
    const bool chained = aiVariable == 1;
    kAILog.print(chained ? "USE LIGHTWEIGHT BOMB EFFECT\n" : "USE BOMB EFFECT\n");
    if (GameCoreSection::effectTable != nullptr)
        GameCoreSection::effectTable->start(chained ? kChainedBlastEffect : kBlastEffect, position);
    // The first explosion of the game tells of bombs a moment later.
    if (playerState != nullptr && !playerState->demoFlags.isFlag(kBombTimeOutFlag)) {
        playerState->setDelayedDemoFlag(kBombTimeOutFlag, kBombNoticeDelay, this);
        const DemoFlags::Entry& entry = playerState->demoFlags.entries[kBombTimeOutFlag];
        kAILog.print("TIMER SET (%f seconds) <%s>\n", static_cast<double>(kBombNoticeDelay),
                     entry.name != nullptr ? entry.name : "");
    }
    Creature::playCreatureSound(this, kExplosionSound);
    timer = 0.0f;
    // One object serves all the loops below; a separate one per group would lose track of who was
    // already hit.
    BombBlast blast(*this, parms());
    forEach(naviMgr, [&](Creature& c) { blast.captain(c); });
    forEach(budlMgr, [&](Creature& c) {
        auto& budl = static_cast<Budl&>(c);
        // The two Budlet states are looked up here and passed as flags, so the blast itself works
        // on plain creatures.
        blast.budlet(budl, budl.inState(BudlStateId::kPressed), budl.inState(BudlStateId::kFlying));
    });
    forEach(dayTekiMgr, [&](Creature& c) { blast.enemy(c); });
    forEach(dayBossMgr, [&](Creature& c) { blast.enemy(c); });
    // Items are walked twice: Onions and gates first, under their own distance and damage rules,
    // then the rest.
    forEach(itemMgr, [&](Creature& c) {
        if (BombBlast::isGrouped(c.objType)) blast.groupedItem(static_cast<ItemCreature&>(c));
    });
    forEach(itemMgr, [&](Creature& c) {
        if (&c != this) blast.item(static_cast<ItemCreature&>(c));
    });
    kAILog.print("all done\n");
}

// Both arguments are kept by reference and must outlive the blast.
BombBlast::BombBlast(BombItem& bomb, const BombItem::Parms& parms) : bomb_(bomb), parms_(parms) {}

// Both ends of the gate range count: 22 to 25 are gates, 16 stands alone.
bool BombBlast::isGrouped(int objType) { return objType == kGoal || (objType >= kFirstGate && objType <= kLastGate); }

bool BombBlast::reached(const Creature& target) const {
    for (int i = 0; i < count_; ++i) {
        if (reached_[i] == &target) return true;
    }
    return false;
}

// Distance on the ground plane between the two centres. Height is left out, so a target far above
// or below counts as near.
float BombBlast::d(Creature& target) {
    const Vector3f a = bomb_.getCentre();
    const Vector3f b = target.getCentre();
    return quickDistance(a.x, a.z, b.x, b.z);
}

// The result says that the target was reached; whether it accepted the hit is not passed on.
bool BombBlast::deliver(Creature& target, float damage, CollPart* part) {
    // Marked before the hit: a bomb set off by this one explodes inside the hit and must not be
    // reached by this blast again.
    if (count_ < kMaxReached) reached_[count_++] = &target;
    InteractBomb hit(&bomb_, damage);
    hit.unused = part;  // the part struck, which a boss breaks
    target.acceptInteraction(hit);
    return true;
}

bool BombBlast::captain(Creature& navi) {
    if (reached(navi) || !navi.isAlive() || !navi.isVisible()) return false;
    // Only the bomb's own radius of 5 is taken off: with the default blast radius of 50, a captain
    // 55 away is hit and one 56 away is not.
    if (d(navi) - bomb_.getBoundingRadius() > parms_.radius) return false;
    return deliver(navi, parms_.groupDamage, nullptr);
}

bool BombBlast::budlet(Creature& budl, bool pressed, bool flying) {
    if (reached(budl) || !budl.isAlive()) return false;
    // The Budlet's bounding radius brings it closer and its centre radius moves it back again, so
    // only the difference between the two counts.
    const float g = d(budl) - bomb_.getBoundingRadius() - budl.getBoundingRadius() + budl.getCentreRadius();
    if (g > parms_.radius) return false;
    // A visible Budlet is spared while pressed; a hidden one is hit only while flying.
    if (budl.isVisible() ? pressed : !flying) return false;
    kAILog.print("budl %x got bomb interaction!\n", addressOf(&budl));
    return deliver(budl, parms_.budletDamage, nullptr);
}

bool BombBlast::enemy(Creature& target) {
    if (reached(target) || !target.isAlive() || !target.isVisible()) return false;
    // Enemies and bosses without collision parts are not hit at all, not even by the centre test
    // below.
    if (target.collInfo == nullptr || !target.collInfo->hasParts()) return false;
    // Cheap first test, flat and with the bounding sphere, so that the part search runs only for
    // targets that may be in range.
    const float near = quickDistance(bomb_.position.x, bomb_.position.z, target.position.x, target.position.z) -
                       parms_.radius - target.getBoundingSphereRadius();
    if (near > 0.0f) return false;
    kAILog.print("checkCollisionSpecial start <\n");
    CollPart* found = target.collInfo->bombablePartNear(bomb_.position, parms_.radius);
    kAILog.print("checkCollisionSpecial done >\n");
    if (found != nullptr) {
        kAILog.print("part found \n");
        return deliver(target, parms_.enemyDamage, found);
    }
    // No part was in reach, so the centres decide, this time with height included. The hit then
    // carries no part.
    if (bomb_.getCentre().distance(target.getCentre()) - parms_.radius - target.getBoundingRadius() < 0.0f) {
        return deliver(target, parms_.enemyDamage, nullptr);
    }
    return false;
}

bool BombBlast::groupedItem(ItemCreature& item) {
    if (reached(item) || !item.isAlive() || !item.isVisible()) return false;
    // The item's radius counts twice: one with radius 10 is reached up to 50 + 5 + 20 = 75 away
    // with the default radius.
    float distance = d(item) - bomb_.getBoundingRadius() - 2.0f * item.getBoundingRadius();
    if (item.objType >= kFirstGate && item.objType <= kLastGate && item.collInfo != nullptr &&
        item.collInfo->hasParts()) {
        if (CollPart* flag = item.collInfo->getSphere(kFlagPart)) {
            // Measured to the gate's platforms (the chain under its "flag"), not to the flag: the
            // flag's sphere stands over the whole gate. A gate without any is out of reach. The
            // chain is walked at most once over the table, so a looped chain cannot hang it.
            distance = kFar;
            for (int n = 0; n < item.collInfo->partCount; ++n) {
                CollPart* platform = flag->childAt(n);
                if (platform == nullptr) break;
                // Keeps the nearest platform surface: a centre 70 away with radius 20 gives 70 -
                // 20 - 5 = 45, within the default 50.
                distance = std::fmin(
                    distance, bomb_.position.distance(platform->centre) - platform->radius - bomb_.getBoundingRadius());
            }
        }
    }
    if (distance > parms_.radius) return false;
    return deliver(item, parms_.groupDamage, nullptr);
}

bool BombBlast::item(ItemCreature& item) {
    // Onions and gates take the grouped items' hit only: an explosion reaches each item once.
    if (reached(item) || isGrouped(item.objType) || &item == &bomb_) return false;
    if (d(item) - bomb_.getBoundingRadius() - 2.0f * item.getBoundingRadius() > parms_.radius) return false;
    // Bombs are handled before the alive and visible test, because a set or thrown bomb would fail
    // it and could never be set off by another.
    if (item.objType == ObjectKind::Bomb) {
        auto* other = dynamic_cast<BombItem*>(&item);
        if (other != nullptr && other->state() >= BombItem::kExploding) return false;
        if (other != nullptr) return deliver(item, parms_.itemDamage, nullptr);
    }
    if (!item.isAlive() || !item.isVisible()) return false;
    return deliver(item, parms_.itemDamage, nullptr);
}

// Without the hook the respawn time is 0 and the store never refills here.
void BombGenItem::update() {
    const float respawn = generatorHooks().bombRespawnSeconds != nullptr ? generatorHooks().bombRespawnSeconds() : 0.0f;
    // Asking for a maximum above 0 leaves out the unlimited store, whose maximum is -1.
    if (respawn > 0.0f && maximum() > 0 && left() < maximum()) {
        regenTimer += gsys->frameDt;
        if (regenTimer >= respawn) {
            // Starts again from zero, so any overshoot is dropped and one update adds at most one
            // bomb. With a maximum of 3, one left and a respawn time of 10 seconds, the store is
            // full after about 20.
            regenTimer = 0.0f;
            ++left();
        }
        return;
    }
    // A full store holds the timer at zero, so the first bomb taken waits the whole respawn time.
    regenTimer = 0.0f;
}
