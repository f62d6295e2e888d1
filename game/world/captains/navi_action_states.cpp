// The captain's own small actions: pushing, the punch, idling, holding, bracing and sowing; the
// wipe-out and the clear that end a day; the visits to the ship.
#include <cmath>

#include "game/audio/scene_mute.h"
#include "game/audio/se_table.h"
#include "game/audio/seq_track.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_system.h"
#include "game/audio/system_sounds.h"
#include "game/port/random_streams.h"
#include "game/screens/effect_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_more_states.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/key_config.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/map_parts.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"

namespace {

// Runs the captain through short actions, each a state object that makeOwnActionState builds from
// its id. A state is set up in init, advanced tick by tick in exec, and told of motion keys
// through procAnimMsg. Many states only ask for their motion to finish and leave through transit
// when the kFinished key arrives, so flags such as finished, interrupted and ended bridge the
// wait. The wipe-out and the ship visits also set the shared ItemCreature::freeze. The ship visits
// mute the scene sound as well, and their cleanup must undo both.
const ambrel::ModuleLog kLog{"naviState"};

using namespace navistate;

constexpr float kPi = 3.14159265f;
constexpr float kStickScale = 74.0f;
constexpr std::uint32_t kAnyKey = 0x7e700f;

constexpr int kMotionFastRun = 1;
constexpr int kMotionPick = 4;
constexpr int kMotionSow = 15;  // TANEMAKI
constexpr int kMotionPunch = 25;
constexpr int kMotionAccess = 25;
constexpr std::int16_t kPartMessages = 1;  // the tutorial kind of the ship parts' windows
constexpr int kMotionWaveJump = 35;
constexpr int kMotionPush = 37;
constexpr int kMotionBrace = 48;  // KUTTUKU
constexpr int kKeyAction = 1;
constexpr int kKeyPush = 6;
constexpr int kSePunch = 312;
constexpr int kSePunchHit = 25;
constexpr int kRumblePunch = 2;
constexpr int kPunchEffectA = 7;
constexpr int kPunchEffectB = 8;

// Maps the stick onto the ground plane: stickX becomes x and stickY becomes z. A reading of 37
// gives 0.5. The result is not clamped, so a reading above 74 gives more than 1. Without a
// controller the vector is zero, which callers read as a released stick.
Vector3f rawStick(const Navi& navi) {
    const Controller* c = navi.controller;
    return c != nullptr ? Vector3f{float(c->stickX) / kStickScale, 0.0f, float(c->stickY) / kStickScale} : Vector3f{};
}

// Direction 0 faces +z and a quarter turn faces +x. That is the same convention as atan2(x, z) in
// the punch's arc test, so the two angles can be compared directly.
Vector3f facingOf(const Navi& navi) {
    return Vector3f{std::sin(navi.faceDirection), 0.0f, std::cos(navi.faceDirection)};
}

// The movable map object that owns the wall the captain last touched, or null.
MapParts* wallOwner(const Navi& navi) { return dynamic_cast<MapParts*>(static_cast<DynCollShape*>(navi.wallPart)); }

// Chooses how NaviPushState moves a wall: true pushes it by the unit facing in each exec, false
// pushes it by four times the facing on each push key of the motion. Without the constants the
// per-tick way is used. The two callers test opposite values, so a wall is not pushed both ways.
bool pushEveryTick() { return AIConstant::instance == nullptr || AIConstant::instance->parms.p04.value != 0; }

// The sound around the ship's scenes: the object sounds and the captain's sounds pause and both volume
// channels fade down (far for boarding, halfway for the access scenes); once only, so that the
// levels are remembered and restored once.
constexpr int kSeSceneMuted = 30;  // boarding while a scene already muted the sound
constexpr int kSeAccessScene = 31;
constexpr int kSeBoarding = 36;
constexpr int kUnmuteUpdates = 70;

void muteForScene(bool boarding) {
    vaudio::SceneMuteState& mute = vaudio::sceneMute();
    // A second mute must not fade again, or the already lowered levels would be taken for the ones
    // to restore. Only boarding still plays a sound here.
    if (mute.active) {
        if (boarding) vaudio::playSystemSe(kSeSceneMuted);
        return;
    }
    mute.fadeMode = 0;
    // unmuteScene may have left a countdown that brings the object sounds back. It is set to zero
    // before the tracks pause, so an earlier scene's countdown does not carry over into this one.
    vaudio::setResumeCountdown(0);
    vaudio::pauseTrack(vaudio::findTrack(vaudio::kObjectSoundTrackId));
    vaudio::pauseTrack(vaudio::findTrack(vaudio::kPlayerSoundTrack));
    vaudio::setStickInput(0, 0);
    vaudio::fadeChannelsDown(boarding ? 0.1f : 0.5f, boarding ? 15 : 30);
    vaudio::playSystemSe(boarding ? kSeBoarding : kSeAccessScene);
    mute.active = true;
}

void unmuteScene() {
    vaudio::SceneMuteState& mute = vaudio::sceneMute();
    // The cleanups call this unconditionally, so without an active mute it must change nothing.
    if (!mute.active) return;
    mute.fadeMode = 3;
    // The object sounds paused on entering come back a few frames after the music starts back.
    vaudio::setResumeCountdown(vaudio::kShipMenuResumeFrames);
    vaudio::restoreChannels(kUnmuteUpdates);
    vaudio::resumePlayerSeTrack();
    mute.active = false;
}

// A pause or menu screen holds the captain in its scene.
bool screenOpen() { return gameflow().pauseMenuOpen != 0; }

constexpr int kShipBoardingMotion = 16;
constexpr int kUnknownPartFlag = 31;
// Index 0 gives flag 32 and index 4 gives flag 36. The flag for an unknown part, 31, sits just
// below this range, so it cannot match a known part's flag.
constexpr int kFirstPartFlag = 32;  // + the part's place in the ship-part table
constexpr std::int16_t kClearedReason = 3;

// Leaning on the wall last touched; a movable wall is pushed along the facing.
class NaviPushState final : public NaviState {
public:
    NaviPushState() : NaviState(NaviStateId::kPush) {}
    void init(Navi& navi) override {
        navi.animatorSpeed = Navi::kAnimatorSpeed;
        navi.startMotion(kMotionPush);
        finished = false;
        kLog.print("push wall start ***\n");
    }
    void exec(Navi& navi) override {
        navi.updateMoveAndCursor();
        // After the push has ended, the state only waits for the kFinished key. Returning here
        // keeps the wall from being pushed and finishMotion from being asked for again while the
        // motion runs out.
        if (finished) return;
        if (const auto* wall = static_cast<const CollPlane*>(navi.wallPlane)) {
            const Vector3f n = wall->normal;
            // Keeps only the part of the wanted velocity that presses into the wall, so the
            // captain does not slide along it. With normal (-1, 0, 0) and velocity (30, 0, 10),
            // into is 30 and the velocity becomes (30, 0, 0). When the captain moves away, into is
            // negative and is clamped to 0, which stops him.
            float into = -dot(navi.targetVelocity, n);
            if (into < 0.0f) into = 0.0f;
            navi.targetVelocity = n * -into;
        }
        const Vector3f f = facingOf(navi);
        Vector3f stick = rawStick(navi);
        const float length = stick.length();
        // The length is kept from before the scaling because the test below needs it. The guard
        // avoids a division by zero when the stick is at rest.
        if (length > 0.0f) stick = stick * (1.0f / length);
        const float k = dot(stick, f);
        // With a unit stick vector, k is the cosine of the angle between stick and facing. The
        // push therefore ends once the stick points a quarter turn or more away, or is nearly
        // released. A missing controller ends it too, since its length is 0.
        if (k <= 0.0f || length < 0.1f) {
            kLog.print("navi finish pushing : ang %.1f len %.1f\n", double(k), double(length));
            navi.finishMotion();
            finished = true;
            navi.pushDir = Vector3f{};
            return;
        }
        navi.pushDir = f;
        // Only walls that belong to a MapParts are moved. For a fixed wall, or none, wallOwner
        // gives null and the captain just leans.
        if (MapParts* owner = wallOwner(navi); owner != nullptr && pushEveryTick()) owner->push(f);
    }
    void cleanup(Navi& navi) override {
        // Cleared here as well as in exec, because the state can also be left before exec has seen
        // the stick released.
        navi.pushDir = Vector3f{};
        kLog.print("navi exits pushstate (finishing=%s)\n", finished ? "true" : "false");
    }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        const int key = keyOf(msg);
        if (key == BaniKeyEvent::kFinished) {
            kLog.print("got anim finished\n");
            transit(navi, NaviStateId::kWalk);
        } else if (key == kKeyPush) {
            if (MapParts* owner = wallOwner(navi); owner != nullptr && !pushEveryTick())
                owner->push(facingOf(navi) * 4.0f);
        }
    }

    bool finished = false;
};

// Pushing while something in front keeps colliding with the captain.
class NaviPushBudlState final : public NaviState {
public:
    NaviPushBudlState() : NaviState(NaviStateId::kPushBudl) {}
    void init(Navi& navi) override {
        navi.animatorSpeed = Navi::kAnimatorSpeed;
        navi.startMotion(kMotionPush);
        // Starts as if a collision had just been reported. With 0 the first exec would end the
        // push before a collision message could arrive.
        pushing = 1;
        kLog.print("push budl start +++ \n");
    }
    void exec(Navi& navi) override {
        navi.updateMoveAndCursor();
        if (pushing == 0) {
            navi.finishMotion();
            return;
        }
        const Vector3f f = facingOf(navi);
        const float s = dot(navi.targetVelocity, f);
        // Projects the wanted velocity onto the facing so that sideways movement is dropped.
        // Facing +z, a wanted (30, 0, 40) gives s = 40 and a velocity of (0, 0, 40).
        navi.targetVelocity = navi.velocity = f * s;
        if (rawStick(navi).length() < 0.1f) navi.finishMotion();
        // The contact has to be renewed: procCollideMsg sets this back to 1, and if no collision
        // comes before the next exec, that exec asks the motion to finish.
        pushing = 0;
    }
    void procCollideMsg(Navi& /*navi*/, Msg& /*msg*/) override { pushing = 1; }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        const int key = keyOf(msg);
        if (key == BaniKeyEvent::kFinished) {
            transit(navi, NaviStateId::kWalk);
        } else if (key == kKeyPush) {
            if (MapParts* owner = wallOwner(navi)) owner->push(facingOf(navi) * 4.0f);
        }
    }

    std::int32_t pushing = 0;
};

// The punch: the motion's action key opens the hit window over the enemies in reach in front.
class NaviAttackState final : public NaviState {
public:
    // The limit applies to each side of the facing, so the punch covers 270 degrees in all and
    // misses only enemies in the quarter behind the captain.
    static constexpr float kFrontArc = 2.3561945f;  // 3 pi / 4

    NaviAttackState() : NaviState(NaviStateId::kAttack) {}
    void init(Navi& navi) override {
        navi.startUpperMotion(kMotionPunch);
        phase = 0;
        reserved = 0;
        playPlayerSeByIndex(kSePunch);
        wantsWhistle = false;
        // A model whose animations lack the punch would never send the key that ends the state.
        noMotion = navi.upperAnimator.mgr != nullptr && !navi.upperAnimator.hasMotion(kMotionPunch);
    }
    void exec(Navi& navi) override {
        if (ItemDemoHandler::checkDemoTriggers(navi)) return;
        if (noMotion) {
            transit(navi, NaviStateId::kWalk);
            return;
        }
        navi.updateMoveAndCursor();
        // The press is remembered instead of acted on at once, so a whistle asked for during the
        // wind-up or the swing still leads to the gather state when the motion finishes.
        if ((pressedKeys(navi) & KeyConfig::maskOf(KeyConfig::kGatherCursor)) != 0) wantsWhistle = true;
        // The search runs only between the motion's action key and the first accepted hit. If no
        // enemy accepts the attack the phase stays 1, and the next tick tries again.
        if (phase != 1 || dayTekiMgr == nullptr) return;
        ObjectMgr& enemies = *dayTekiMgr;
        auto& p = navi.parms();
        for (int i = enemies.getFirst(); !enemies.isDone(i); i = enemies.getNext(i)) {
            Creature* enemy = enemies.getObject(i);
            if (enemy == nullptr || !enemy->isAlive() || !enemy->isVisible() ||
                (enemy->flags & Creature::kFlying) != 0) {
                continue;
            }
            const Vector3f d = enemy->position - navi.position;
            // Reach is measured between centres and widened by both bounding radii, so a large
            // enemy can be hit from further away than a small one.
            if (d.length() > enemy->getBoundingRadius() + navi.getBoundingRadius() + p.p52.value) continue;
            if (std::fabs(angleDifference(navi.faceDirection, std::atan2(d.x, d.z))) >= kFrontArc) continue;
            InteractAttack attack(&navi, p.p51.value, nullptr, 0);
            if (enemy->acceptInteraction(attack)) {
                // The effects appear 11 units in front of the captain, not at the enemy. With
                // direction 0 that is an offset of (0, 0, 11).
                const float a = navi.faceDirection;
                const Vector3f at = navi.position + Vector3f{11.0f * std::sin(a), 0.0f, 11.0f * std::cos(a)};
                if (EffectMgr* effects = EffectMgr::instance()) {
                    effects->createDrawOnly(kPunchEffectA, at);
                    effects->createDrawOnly(kPunchEffectB, at);
                }
                if (RumbleMgr* r = gameflow().rumbleMgr) r->startForPlayer(kRumblePunch, navi.playerIndex);
                Creature::playCreatureSound(&navi, kSePunchHit);
                // Closes the window for later ticks. The loop itself goes on, so other enemies in
                // reach can still be struck in this same tick.
                phase = 2;
            } else if (wantsWhistle) {
                transit(navi, NaviStateId::kGather);
            }
        }
    }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        const int key = keyOf(msg);
        if (key == kKeyAction) {
            phase = 1;
        } else if (key == BaniKeyEvent::kFinished) {
            transit(navi, wantsWhistle ? NaviStateId::kGather : NaviStateId::kWalk);
        }
    }
    void resume(Navi& navi) override { cleanup(navi); }
    void restart(Navi& navi) override { transit(navi, NaviStateId::kWalk); }

    std::int16_t phase = 0;  // 0 wind-up, 1 hit window open, 2 hit done
    std::uint64_t reserved = 0;
    bool wantsWhistle = false;
    bool noMotion = false;
};

// Random idle motions until a key is held; after long enough without input the captain lies
// down as a pellet.
class NaviIdleState final : public NaviState {
public:
    static constexpr float kPelletTime = 140.0f;

    NaviIdleState() : NaviState(NaviStateId::kIdle) {}
    // The limits are cumulative. For an evenly spread r between 0 and 1 the motions get shares of
    // 10, 10, 50 and 30 percent; r = 0.65 passes the first two tests and gives 3.
    static int idleMotion(float r) {
        if (r < 0.1f) return 40;  // RINBOW
        if (r < 0.2f) return 65;  // SAGASU2
        if (r < 0.7f) return 3;   // WAIT
        return 42;                // FURIMUKU
    }
    void init(Navi& navi) override {
        navi.startMotion(idleMotion(random01()));
        interrupted = false;
    }
    void exec(Navi& navi) override {
        navi.updateMoveAndCursor();
        const std::uint32_t held = heldKeys(navi);
        // Before an interruption, an idle timer under one second counts as activity just like a
        // held key. Once interrupted, only held keys matter here, and the inner return keeps the
        // hand-over to the run motion from starting again each tick.
        if ((!interrupted && navi.idleTimer < 1.0f) || (held & kAnyKey) != 0) {
            if (interrupted) return;
            navi.finishMotion();
            // The upper body takes over the idle motion before the legs start the run motion, so
            // this line must stay ahead of startLower.
            navi.upperMotion = navi.lowerMotion;
            navi.startLower(kMotionFastRun, false);
            navi.lowerAnimator.counter = 10.0f;
            interrupted = true;
        } else if ((playerState == nullptr || !playerState->inTutorial()) && navi.idleTimer > kPelletTime) {
            kLog.print("navi : neutral time = %.1fseconds\n", double(navi.idleTimer));
            // The cleanup of the transit clears the neutral time; it restarts at one second.
            transit(navi, NaviStateId::kPellet);
            navi.idleTimer = 1.0f;
        }
    }
    void cleanup(Navi& navi) override { navi.idleTimer = 0.0f; }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        if (keyOf(msg) != BaniKeyEvent::kFinished) return;
        if (interrupted) {
            transit(navi, NaviStateId::kWalk);
        } else {
            // Calls init directly instead of going through transit, so a new motion is drawn
            // without cleanup running. The idle timer keeps counting across motions; if it were
            // cleared here, kPelletTime might not be reached.
            init(navi);
        }
    }

    bool interrupted = false;
};

// Holding an item the captain picked up; B or losing it ends the hold.
class NaviPickState final : public NaviState {
public:
    NaviPickState() : NaviState(NaviStateId::kPick) {}
    void init(Navi& navi) override {
        navi.upperAnimator.startMotion(BaniMotionInfo(kMotionPick));
        navi.startLower(0, false);
        navi.upperMotion = navi.lowerMotion;
        navi.upperAnimator.counter = navi.lowerAnimator.counter = 11.0f;
        navi.startLower(kMotionFastRun, false);
        navi.lowerAnimator.counter = 10.0f;
    }
    void exec(Navi& navi) override {
        // The hold lasts while the captain is stuck to the item and B is not pressed. Either
        // change alone leads to the walk state.
        if (navi.isStuck() && (pressedKeys(navi) & Controller::kB) == 0) return;
        transit(navi, NaviStateId::kWalk);
    }
    // Letting go is done here rather than in exec, so the item is also released when another state
    // cuts the hold short.
    void cleanup(Navi& navi) override { navi.endStick(); }
};

// Bracing: one KUTTUKU motion standing still.
class NaviFunbariState final : public NaviState {
public:
    NaviFunbariState() : NaviState(NaviStateId::kFunbari) {}
    void init(Navi& navi) override {
        navi.startMotion(kMotionBrace);
        // Other states ask for the finish once their condition ends. Bracing has no such
        // condition, so it asks right after the start and then leaves on the kFinished key.
        navi.finishMotion();
        kLog.print("funbari start\n");
    }
    void exec(Navi& navi) override { navi.targetVelocity = Vector3f{}; }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        if (keyOf(msg) == BaniKeyEvent::kFinished) transit(navi, NaviStateId::kWalk);
    }
};

// Sowing; the water state stops the captain first. Whoever enters them ends them.
template <int Id, bool Stops>
class SowingState final : public NaviState {
public:
    SowingState() : NaviState(Id) {}
    void init(Navi& navi) override {
        if (Stops) zeroVelocities(navi);
        navi.startMotion(kMotionSow);
    }
};

using NaviSowState = SowingState<NaviStateId::kSow, false>;
using NaviWaterState = SowingState<NaviStateId::kWater, true>;

// Every Budl is lost: the game over, and 30 ticks later the day's end.
class NaviBudlZeroState final : public NaviState {
public:
    static constexpr int kCountdown = 30;

    NaviBudlZeroState() : NaviState(NaviStateId::kBudlZero) {}
    void init(Navi& /*navi*/) override {
        kLog.print("ZENMETSU! ZENMETSU! ZENMETSU! ZENMETSU! ZENMETSU! ZENMETSU! ZENMETSU! ZENMETSU! ZENMETSU! \n");
        gameMessage(14, 0);
        gameMessage(16, 1);
        countdown = kCountdown;
        ItemCreature::freeze = Navi::kGameOverFreeze;
    }
    void exec(Navi& /*navi*/) override {
        // The message goes out once, on the 30th exec: the count falls from 30 to 0, and the test
        // for a positive value then stops any further decrement or repeat.
        if (countdown > 0 && --countdown == 0) gameMessage(5, 0);
    }
    bool invincible() override { return true; }

    std::int16_t countdown = 0;
};

// The course is cleared: the cheer; the game flow ends the day.
class NaviClearState final : public NaviState {
public:
    NaviClearState() : NaviState(NaviStateId::kClear) {}
    void init(Navi& navi) override {
        navi.startMotion(kMotionWaveJump);
        zeroVelocities(navi);
    }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        if (keyOf(msg) != BaniKeyEvent::kFinished) return;
        gameflow().dayEndReason = kClearedReason;
        // A captain without a plate is recorded with a count of 0. This state makes no transition
        // of its own after writing the result.
        gameflow().dayEndCount = navi.plate != nullptr ? navi.plate->memberCount : 0;
    }
};

// Boarding the ship: to its guide point, turned to it, then its scene.
class NaviUfoState final : public NaviState {
public:
    NaviUfoState() : NaviState(NaviStateId::kUfo) {}
    void init(Navi& navi) override {
        kLog.print("*** UFO STATE GOT HERE !!\n");
        if (ItemCreature* ship = itemMgr != nullptr ? itemMgr->findUfoItem() : nullptr) {
            UfoItem::setBoarding(*ship, true);
            ship->motion = kShipBoardingMotion;
        }
        phase = 0;
        navi.odometer = OdoMeter{0.0f, 0.5f, 8.0f, 0.5f};
        lastPosition = navi.position;
        ItemCreature::freeze = Navi::kShipFreeze;
        muteForScene(true);
        turnTimeout = 0;
        close = false;
    }
    void exec(Navi& navi) override {
        if (phase == 0) {
            approach(navi);
        } else if (phase == 1) {
            zeroVelocities(navi);
        } else if (phase == 2) {
            // The scene opens on the tenth exec of this phase. Phase 3 is checked from the next
            // exec on, so the message must have raised pauseMenuOpen by then, or the captain walks
            // off at once.
            if (countdown > 0 && --countdown == 0) {
                gameMessage(0, 25);
                phase = 3;
            }
        } else if (phase == 3 && !screenOpen()) {
            transit(navi, NaviStateId::kWalk);
        }
    }
    void procAnimMsg(Navi& /*navi*/, Msg& msg) override {
        kLog.print("PROC ANIM MSG !!!\n");
        // The phase test matters because a finish key arriving during the approach must not count
        // as the end of the access motion.
        if (keyOf(msg) == BaniKeyEvent::kFinished && phase == 1) {
            kLog.print("ANIM DONE ! JUMP!\n");
            phase = 2;
            countdown = 10;
        }
    }
    void procCollideMsg(Navi& navi, Msg& /*msg*/) override {
        // Touching something on the way counts as having arrived, so an obstacle cannot hold up
        // the boarding. In phases 1 and 2 collisions are ignored, which keeps the motion and the
        // countdown from starting over.
        if (phase == 0 || phase == 3) operate(navi);
    }
    void cleanup(Navi& navi) override {
        // Leaving the ship sets the health to the parameter's value however the visit went, even
        // if no ship was found. The gauge is updated afterwards so that it shows the new value.
        navi.health = navi.parms().p50.value;
        navi.updateLifeGauge();
        if (ItemCreature* ship = itemMgr != nullptr ? itemMgr->findUfoItem() : nullptr) UfoItem::endBoarding(*ship);
        ItemCreature::freeze = 0;
        unmuteScene();
        kLog.print("UFO STATE CLEANUP!\n");
    }
    bool invincible() override { return true; }

    void approach(Navi& navi) {
        ItemCreature* ship = itemMgr != nullptr ? itemMgr->findUfoItem() : nullptr;
        // Without a ship there is no guide point to walk to, so the access motion starts on the
        // spot and the phases can still run to their end.
        if (ship == nullptr) {
            operate(navi);
            return;
        }
        const Vector3f d = UfoItem::getGuidePoint(*ship) - navi.position;
        const float dist = d.length();
        if (dist < 10.0f) {
            // The turn time is set only on first coming within 10 units. Setting it on each tick
            // would keep it from running out.
            if (!close) {
                turnTimeout = 20;
                close = true;
            }
            zeroVelocities(navi);
            const float wanted = ambrel::maths::wrapTurn(-ship->faceDirection);
            const float g = angleDifference(wanted, navi.faceDirection);
            if (std::fabs(g) < kPi / 20.0f) {
                kLog.print("** ANG OK RECOVER!\n");
                operate(navi);
                return;
            }
            // Each tick removes a tenth of the remaining angle, and the turn is accepted below 9
            // degrees. From 20 degrees off, the ninth tick sees about 8.6 and accepts. From 90
            // degrees off, about 11 remain after 20 turns, so the timeout ends it instead.
            navi.faceDirection = wrapAngle(navi.faceDirection + 0.1f * g);
            if (--turnTimeout <= 0) {
                kLog.print("ang time out recover !!\n");
                operate(navi);
            }
            return;
        }
        // A captain who no longer gets ahead gives up the walk and starts the access motion where
        // he stands, so a blocked path does not keep him in phase 0.
        if (!navi.odometer.moving(navi.position, lastPosition)) {
            kLog.print("giveup using odometer!\n");
            operate(navi);
            zeroVelocities(navi);
            return;
        }
        kLog.print("manda !\n");
        lastPosition = navi.position;
        // Heads for the guide point at speed 60 whatever the distance: d = (30, 0, 40) has length
        // 50 and gives (36, 0, 48). The branch above has already taken distances under 10, so dist
        // cannot be zero here.
        navi.velocity = navi.targetVelocity = d * (60.0f / dist);
    }
    void operate(Navi& navi) {
        navi.startMotion(kMotionAccess);
        phase = 1;
        if (EffectMgr* effects = EffectMgr::instance()) effects->createDrawOnly(0, navi.position);
    }

    // 0 walks to the guide point, 1 plays the access motion, 2 counts down to the scene, 3 waits
    // for the screen to close.
    std::int16_t phase = 0;
    std::int16_t countdown = 0;
    Vector3f lastPosition;
    bool close = false;
    std::int8_t turnTimeout = 0;
};

// Operating the ship (its menu), or handing over a ship part (its first-time scene).
template <int Id, bool Part>
class AccessState final : public NaviState {
public:
    AccessState() : NaviState(Id) {}
    void init(Navi& navi) override {
        if (!Part) kLog.print("** GOT HERE !!!!\n");
        navi.startMotion(kMotionAccess);
        zeroVelocities(navi);
        if (Part) gameMessage(14, 0);
        ended = false;
        ItemCreature::freeze = Part ? Navi::kPartFreeze : Navi::kShipFreeze;
        muteForScene(false);
        if (!Part) kLog.print("UFO ACCESS INIT !\n");
    }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        if (!Part) kLog.print("GOT ANIMATION ?\n");
        // The ended flag lets the hand-over happen once per visit, even if more finish keys arrive
        // while the screen is open.
        if (keyOf(msg) != BaniKeyEvent::kFinished || ended) return;
        ended = true;
        if (Part) {
            presentPart(navi);
        } else {
            // The message number is cleared before the menu is asked for, so a number left by an
            // earlier part is not still set when the menu opens.
            gameflow().tutorialMessage = -1;
            gameMessage(0, 17);
        }
    }
    // The part's first-time scene: its flag is set anew so that the scene plays again.
    static void presentPart(Navi& navi) {
        Creature* part = navi.shipPart;
        const auto* pellet = dynamic_cast<Pellet*>(part);
        // Anything that is not a Pellet with a config gets index -1. The tutorial message is then
        // -1, the tutorial kind stays as it was, and the flag for an unknown part is used.
        const int index =
            pellet != nullptr && pellet->config != nullptr ? PelletMgr::getUfoPartIndex(pellet->config->id) : -1;
        GameFlow& flow = gameflow();
        flow.tutorialMessage = std::int16_t(index);
        if (index >= 0) flow.tutorialKind = kPartMessages;
        const int flag = index >= 0 ? kFirstPartFlag + index : kUnknownPartFlag;
        if (playerState != nullptr) {
            playerState->demoFlags.clearFlag(flag);
            playerState->demoFlags.setFlag(flag, part);
        }
        if (naviMgr != nullptr) naviMgr->sceneNavi = &navi;
    }
    void exec(Navi& navi) override {
        // Both conditions are needed: before the motion ends no screen is open yet, so testing the
        // screen alone would send the captain straight back to walking.
        if (!ended || screenOpen()) return;
        if (!Part) kLog.print("TRANSIT TO WALK !\n");
        transit(navi, NaviStateId::kWalk);
    }
    void cleanup(Navi& /*navi*/) override {
        ItemCreature::freeze = 0;
        unmuteScene();
        if (Part) {
            // Answers the message 14 with 0 that init sent for a part. The two must stay paired on
            // whatever way the state is left.
            gameMessage(14, 1);
        } else {
            kLog.print("UFO ACCESS CLEANUP!\n");
        }
    }
    bool invincible() override { return true; }

    bool ended = false;
};

template <typename S>
NaviState* make() {
    return ambrel::heapNew<S>();
}

using NaviUfoAccessState = AccessState<NaviStateId::kUfoAccess, false>;
using NaviPartsAccessState = AccessState<NaviStateId::kPartsAccess, true>;

}  // namespace

NaviState* makeOwnActionState(int id);

// Gives null for an id not listed here, so the caller has to test the result. A new state needs
// its own case, and its class must pass the same id to the NaviState constructor.
NaviState* makeOwnActionState(int id) {
    switch (id) {
        case NaviStateId::kPush:
            return make<NaviPushState>();
        case NaviStateId::kPushBudl:
            return make<NaviPushBudlState>();
        case NaviStateId::kAttack:
            return make<NaviAttackState>();
        case NaviStateId::kIdle:
            return make<NaviIdleState>();
        case NaviStateId::kPick:
            return make<NaviPickState>();
        case NaviStateId::kFunbari:
            return make<NaviFunbariState>();
        case NaviStateId::kSow:
            return make<NaviSowState>();
        case NaviStateId::kWater:
            return make<NaviWaterState>();
        case NaviStateId::kBudlZero:
            return make<NaviBudlZeroState>();
        case NaviStateId::kClear:
            return make<NaviClearState>();
        case NaviStateId::kUfo:
            return make<NaviUfoState>();
        case NaviStateId::kUfoAccess:
            return make<NaviUfoAccessState>();
        case NaviStateId::kPartsAccess:
            return make<NaviPartsAccessState>();
        default:
            return nullptr;
    }
}
