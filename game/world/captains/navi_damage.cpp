// What hurts and pushes a captain: the interactions it receives, its damage reaction and its death.
#include <cmath>

#include "game/audio/se_table.h"
#include "game/port/hard_mode.h"
#include "game/port/random_streams.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/particle_generator.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_more_states.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"navi"};
const ambrel::ModuleLog kCameraLog{"bcamcameramanager"};

using namespace navistate;

constexpr int kSeDamaged = 317;
constexpr int kSeFired = 318;
constexpr int kRumbleHurt = 1;
constexpr int kRumbleKnocked = 10;
constexpr int kRumbleSucked = 15;
constexpr int kMotionDamage = 10;  // DAMAGE
constexpr float kSwallowDamage = 10.0f;
constexpr float kBombKnockBack = 100.0f;
constexpr float kBubbleKnockBack = 2.0f;
// With a p50 value of 100, the notice comes at a health of 25 or less.
constexpr float kLowHealthShare = 0.25f;
constexpr int kLowHealthFlag = 29;
constexpr int kMsgPause = 14;
constexpr int kMsgDemo = 0;
constexpr int kLowHealthDemo = 24;
constexpr std::uint32_t kCentreId = 0x63656e74;  // 'cent'
constexpr int kHitEffects[] = {4, 5, 6};
constexpr int kFollowingHitEffect = 6;  // stays on the captain's centre while he moves

// The cast is unchecked, so the receivers below must be given a captain and no other creature.
Navi& asNavi(Creature& target) { return static_cast<Navi&>(target); }

bool invincible(Navi& navi) { return navi.currentState != nullptr && navi.currentState->invincible(); }
bool inState(Navi& navi, int id) { return navi.currentStateId() == id; }
bool dead(const Navi& navi) { return navi.health <= Navi::kDeadHealth; }

void playSe(int row) { playPlayerSeByIndex(row); }

bool dayEnding() { return playerState != nullptr && playerState->dayEnded != 0; }

// Sends the low-health message once: the demo flag is set along with it and blocks later calls.
// Nothing is sent while the day is ending or without a player state, and the flag then stays
// clear.
void lowHealthNotice(Navi& navi) {
    if (dayEnding() || navi.health > kLowHealthShare * navi.parms().p50.value || playerState == nullptr) return;
    DemoFlags& flags = playerState->demoFlags;
    if (flags.isSet(kLowHealthFlag)) return;
    flags.setFlagOnly(kLowHealthFlag);
    gameMessage(kMsgDemo, kLowHealthDemo);
}

// Death test of the receivers: the last captain's fall is the game over.
void checkDeath(Navi& navi) {
    // Must run after the damage is taken. It only sets the freeze; changing to the dead state is
    // left to the receiver, to a later state or to finishDamage.
    if (dead(navi) && navi.isLastCaptainStanding()) ItemCreature::freeze = Navi::kGameOverFreeze;
}

// The common first steps of the attack and swallow receivers: false when the captain ignores it.
bool startDamageMotionReaction(Navi& navi) {
    // Both callers use this before they take the damage, so reactToDamage sees the health from
    // before the hit here. An invincible captain is turned away before anything changes.
    if (invincible(navi)) return false;
    navi.reactToDamage();
    navi.damageReaction = true;
    if (navi.currentState != nullptr) navi.currentState->resume(navi);
    return true;
}

}  // namespace

namespace navistate {

// A message that carries an event yields the type of its animation key; one without an event
// yields its plain value.
int keyOf(const Msg& msg) {
    return msg.event != nullptr ? static_cast<const BaniKeyEvent*>(msg.event)->type : msg.value;
}

// The result can be exactly 1, when the draw equals randMax, so a caller that scales it to an
// index has to allow for that.
float random01() { return float(ambrel::det::rand()) / float(ambrel::det::randMax()); }

void zeroVelocities(Navi& navi) { navi.velocity = navi.targetVelocity = Vector3f{}; }

// Keeps the buttons that are down now and were not down before: 0110 now and 0010 before gives
// 0100. Without a controller no key counts as pressed.
std::uint32_t pressedKeys(const Navi& navi) {
    const Controller* c = navi.controller;
    return c != nullptr ? c->buttons & ~c->previousButtons : 0;
}

std::uint32_t heldKeys(const Navi& navi) { return navi.controller != nullptr ? navi.controller->buttons : 0; }

void rumble(Navi& navi, int type) {
    if (RumbleMgr* r = gameflow().rumbleMgr) r->startForPlayer(type, navi.playerIndex);
}

void gameMessage(int code, int value) {
    if (GameInterface* gi = gameflow().gameInterface) gi->message(code, value);
}

}  // namespace navistate

bool Navi::acceptInteraction(Interaction& interaction) {
    // The player context stays in place for both calls. The captain's own receiver runs only if
    // the general one accepted the interaction.
    const PlayerContext context(*this);
    return interaction.applyToAny(*this) && interaction.applyToNavi(*this);
}

// This captain is left out of the search, so the answer is the same before and after its own
// health runs out. Without a manager it counts as the last.
bool Navi::isLastCaptainStanding() {
    if (naviMgr == nullptr) return true;
    for (int i = 0; i < naviMgr->numNavis(); ++i) {
        Navi* other = naviMgr->getNavi(i);
        if (other == nullptr || other == this) continue;
        // Another captain counts as standing only with health above the limit and outside the dead
        // state, since either one can change before the other.
        if (other->health > kDeadHealth && other->currentStateId() != NaviStateId::kDead) return false;
    }
    return true;
}

// The health percentage divides the damage: at 200 a hit of 10 becomes 5, at 50 it becomes 20. A
// negative percentage cancels the damage. The hard mode scaling is applied to the result, and the
// gauge follows the new health.
void Navi::takeDamage(float damage) {
    const int pct = naviHooks().naviHealthPct != nullptr ? naviHooks().naviHealthPct() : 100;
    if (pct < 0) {
        // Zero is treated like 100, which also keeps it out of the division below.
        damage = 0.0f;
    } else if (pct != 100 && pct != 0) {
        damage = damage * 100.0f / float(pct);
    }
    health -= ambrel::runmodes::hardScale150(damage);
    updateLifeGauge();
}

void Navi::updateLifeGauge() {
    const float most = parms().p50.value;
    // A maximum that is not positive gives an empty gauge instead of a division by zero.
    const float ratio = most > 0.0f ? health / most : 0.0f;
    lifeGauge.targetFraction = ratio;
    if (ratio < 1.0f && lifeGauge.displayedFraction != 1.0f) lifeGauge.state = LifeGauge::kAppearing;
}

// Plays the shared signs of a hit: effects, camera shake, sound, and the game-over or low-health
// message. It does not lower the health, so whether a caller takes the damage before or after this
// call decides which health is tested here.
void Navi::reactToDamage() {
    const PlayerContext context(*this);
    CollPart* centre = collInfo != nullptr ? collInfo->findPart(kCentreId) : nullptr;
    // Without the centre part nothing below happens, not even the sound or the game-over message.
    // The receivers set the game-over freeze through checkDeath as well, so that does not depend
    // on the part.
    if (centre == nullptr) return;
    if (dead(*this)) {
        if (isLastCaptainStanding()) {
            gameMessage(kMsgPause, 0);
            ItemCreature::freeze = kGameOverFreeze;
        }
    } else {
        lowHealthNotice(*this);
    }
    if (EffectMgr* effects = EffectMgr::instance()) {
        for (const int id : kHitEffects) {
            zen::particleGenerator* hit = effects->createDrawOnly(id, centre->centre);
            // The part lives as long as the captain; the day's end kills every effect before that.
            if (hit != nullptr && id == kFollowingHitEffect) hit->followed = &centre->centre;
        }
    }
    // A damage shake of either kind; a weaker one never replaces one already running.
    const int v = random01() * 1.9999998f >= 1.0f ? 1 : 0;
    // The second player shakes the second camera if there is one; in every other case the main
    // camera shakes. The random kind was already drawn above, so the number of draws does not
    // depend on a camera being present.
    BcamCameraManager* cameras = playerIndex == 1 && BcamCameraManager::secondCameraMgr != nullptr
                                     ? BcamCameraManager::secondCameraMgr
                                     : BcamCameraManager::gameCameraMgr;
    if (cameras != nullptr) {
        kCameraLog.print("startVibrationEvent:%d,%d\n", cameras->runningEvent, v);
        // A negative running event means none is running. With 0 running, a new 1 is ignored; with
        // 1 running, a new 0 takes over, and an equal kind starts again.
        if (cameras->runningEvent < 0 || cameras->runningEvent >= v) cameras->startVibrationEventForCamera(v, position);
    }
    playSe(kSeDamaged);
}

// Ends the damage reaction that startDamageMotionReaction began. Clearing the flag lets
// InteractAttack, InteractPress and InteractGeyzer reach the captain again.
void Navi::finishDamage() {
    const PlayerContext context(*this);
    damageReaction = false;
    // The restart may itself change the state, as the throw-wait state does by going to walking.
    // The death test therefore comes afterwards, so that the dead state has the last word.
    if (currentState != nullptr) currentState->restart(*this);
    if (dead(*this)) {
        const bool last = isLastCaptainStanding();
        transit(NaviStateId::kDead);
        if (last) ItemCreature::freeze = kGameOverFreeze;
    } else {
        // The low-health test is needed again here because an attack calls reactToDamage before
        // the health drops.
        lowHealthNotice(*this);
    }
}

// --- The captain receivers.

bool InteractWind::receiveNavi(Creature& target) {
    // Wind replaces both velocities at once and does no damage, so there is no reaction and no
    // change of state.
    Navi& navi = asNavi(target);
    if (invincible(navi)) return false;
    navi.velocity = navi.targetVelocity = velocity;
    return true;
}

bool InteractGeyzer::receiveNavi(Creature& target) {
    Navi& navi = asNavi(target);
    // These tests stand in for the invincible check the other receivers use: a captain still
    // reacting to damage, already on a geyser or in the pellet state is not launched.
    if (navi.damageReaction || inState(navi, NaviStateId::kGeyzer) || inState(navi, NaviStateId::kPellet)) return false;
    navi.transit(NaviStateId::kGeyzer);
    // The landing point is stored after the transit, so code that runs during the transit still
    // sees the earlier value.
    navi.geyzerLanding = point;
    kLog.print("geyzer !\n");
    return true;
}

bool InteractBury::receiveNavi(Creature& target) {
    Navi& navi = asNavi(target);
    if (invincible(navi)) return false;
    navi.transit(NaviStateId::kBury);
    rumble(navi, kRumbleHurt);
    navi.takeDamage(damage);
    navi.reactToDamage();
    // The bury state was entered before the damage, so a fatal hit needs a second transit, placed
    // last so that the dead state replaces it.
    if (dead(navi)) {
        checkDeath(navi);
        navi.transit(NaviStateId::kDead);
    }
    return true;
}

// Being sucked costs health but leaves the captain in its state unless it dies. The state machine
// and state are checked first, as the transit to the dead state depends on them.
bool InteractSuck::receiveNavi(Creature& target) {
    Navi& navi = asNavi(target);
    if (!navi.isAlive()) return false;
    if (navi.stateMachine == nullptr) {
        kLog.error("navi->stateM = 0!\n");
        return false;
    }
    if (navi.currentState == nullptr) {
        kLog.error("no navi state:suck!\n");
        return false;
    }
    if (invincible(navi)) return false;
    navi.takeDamage(damage);
    rumble(navi, kRumbleSucked);
    navi.reactToDamage();
    if (dead(navi)) {
        checkDeath(navi);
        navi.transit(NaviStateId::kDead);
    }
    return true;
}

bool InteractPress::receiveNavi(Creature& target) {
    Navi& navi = asNavi(target);
    // A captain still in its damage reaction cannot be pressed, so the two reactions do not
    // overlap.
    if (navi.damageReaction || invincible(navi)) return false;
    rumble(navi, kRumbleHurt);
    navi.takeDamage(damage);
    navi.targetVelocity = Vector3f{};
    if (dead(navi)) {
        checkDeath(navi);
        kLog.print("PRESS DEAD ******\n");
    }
    navi.reactToDamage();
    // The pressed state hands a dead captain over to the dead state when it springs back.
    navi.transit(NaviStateId::kPressed);
    return true;
}

bool InteractAttack::receiveNavi(Creature& target) {
    Navi& navi = asNavi(target);
    // Further attacks are dropped until finishDamage clears the flag, so a captain loses health
    // once per damage reaction, however many attacks arrive in between.
    if (navi.damageReaction) return false;
    if (!startDamageMotionReaction(navi)) return false;
    rumble(navi, kRumbleHurt);
    playSe(kSeDamaged);
    navi.takeDamage(damage);
    if (dead(navi)) {
        checkDeath(navi);
        kLog.print("ATTACK DEAD ******\n");
    }
    kLog.print("navi got attack interaction!\n");
    // The attacked captain dies when its damage motion ends.
    navi.startMotion(kMotionDamage);
    return true;
}

bool InteractSwallow::receiveNavi(Creature& target) {
    Navi& navi = asNavi(target);
    kLog.print("NAVI GOT SWALLOW INTERACTION !\n");
    if (!startDamageMotionReaction(navi)) return false;
    // The state's resume may have changed the state.
    if (invincible(navi)) return false;
    rumble(navi, kRumbleHurt);
    // The loss is a fixed 10 before scaling, whatever the interaction carries.
    navi.takeDamage(kSwallowDamage);
    playSe(kSeDamaged);
    // Unlike the call inside startDamageMotionReaction, this one sees the lowered health, so a
    // fatal swallow or a low-health notice is found here.
    navi.reactToDamage();
    if (dead(navi)) {
        checkDeath(navi);
        kLog.print("SWALLOW DEAD ******\n");
    }
    navi.startMotion(kMotionDamage);
    navi.updateLifeGauge();
    return true;
}

bool InteractBomb::receiveNavi(Creature& target) {
    Navi& navi = asNavi(target);
    if (invincible(navi) || inState(navi, NaviStateId::kBudlZero)) return false;
    rumble(navi, kRumbleHurt);
    playSe(kSeDamaged);
    navi.takeDamage(damage);
    navi.reactToDamage();
    // The speed is set before the transit, so the flick state can already read it when it is
    // entered. The flick, bubble and fire receivers keep the same order.
    navi.knockBackSpeed = kBombKnockBack;
    if (dead(navi)) {
        checkDeath(navi);
        kLog.print("BOMB DEAD ******\n");
    }
    navi.transit(NaviStateId::kFlick);
    return true;
}

bool InteractFlick::receiveNavi(Creature& target) {
    Navi& navi = asNavi(target);
    if (inState(navi, NaviStateId::kBudlZero) || invincible(navi)) return false;
    rumble(navi, kRumbleKnocked);
    // A flick without damage only knocks the captain back, with no hit effects or camera shake.
    // With damage, the reaction comes before the loss, so it tests the earlier health.
    if (damage > 0.0f) navi.reactToDamage();
    playSe(kSeDamaged);
    navi.takeDamage(damage);
    navi.knockBackSpeed = speed;
    if (dead(navi)) {
        checkDeath(navi);
        kLog.print("FLICK DEAD ******\n");
    }
    navi.transit(NaviStateId::kFlick);
    return true;
}

bool InteractBubble::receiveNavi(Creature& target) {
    Navi& navi = asNavi(target);
    if (invincible(navi)) return false;
    navi.takeDamage(strength);
    rumble(navi, kRumbleHurt);
    playSe(kSeFired);
    navi.reactToDamage();
    // A fatal bubble still leads to the flick state below; only the game-over freeze is set at
    // this point.
    checkDeath(navi);
    navi.knockBackSpeed = kBubbleKnockBack;
    navi.transit(NaviStateId::kFlick);
    return true;
}

bool InteractFire::receiveNavi(Creature& target) {
    Navi& navi = asNavi(target);
    if (invincible(navi)) return false;
    navi.takeDamage(damage);
    navi.reactToDamage();
    rumble(navi, kRumbleHurt);
    playSe(kSeFired);
    checkDeath(navi);
    // Fire shares the bubble's weak push of 2, against 100 for a bomb.
    navi.knockBackSpeed = kBubbleKnockBack;
    navi.transit(NaviStateId::kFlick);
    return true;
}
