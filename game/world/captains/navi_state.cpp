#include "game/world/captains/navi_state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/audio/se_table.h"
#include "game/audio/sound_interface.h"
#include "game/screens/particle_generator.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/colour_wheel.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_command_states.h"
#include "game/world/captains/navi_container_state.h"
#include "game/world/captains/navi_more_states.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/key_config.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/ufo_item.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/object_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"naviState"};
const ambrel::ModuleLog kShipLog{"ufoItem"};

// A state whose behaviour comes with the Part that owns it: every slot is the default.
template <int Id, bool Invincible>
class PlainState final : public NaviState {
public:
    PlainState() : NaviState(Id) {}
    bool invincible() override { return Invincible; }
    bool placeholder() override { return true; }
};

void zeroVelocity(Navi& navi) { navi.velocity = Vector3f{}; }

// The key type of an animation message (the event's first field).
int keyOf(const Msg& msg) {
    return msg.event != nullptr ? static_cast<const BaniKeyEvent*>(msg.event)->type : msg.value;
}

void zeroTargetVelocity(Navi& navi) { navi.targetVelocity = Vector3f{}; }

// Lets go of a state's look-at point: the head eases back to the front.
void releaseLook(Navi& navi, const Vector3f& point) {
    if (navi.lookAtTarget == &point) navi.lookAtTarget = nullptr;
    navi.lookAtCountdown = 10;
}

// The home state: the player steers the captain. Each tick it decides, in a fixed order, whether the
// captain enters an Onion, becomes a pellet, dismisses the party, whistles, throws or plucks, or has
// stood long enough to idle.
class NaviWalkState final : public NaviState {
public:
    static constexpr int kWalkMotion = 2;        // "WALK"
    static constexpr float kMovingSpeed = 1.0f;  // a target velocity this long ends the rest
    static constexpr float kIdleAfter = 10.0f;   // seconds without a button
    static constexpr std::uint32_t kPelletKey = Controller::kPadDown;
    static constexpr std::uint32_t kSurveyKey = Controller::kX;
    static constexpr float kSteepFloor = 0.70710677f;  // a floor whose normal leans past 45 degrees
    static constexpr int kFloorBit = 0x2000000;        // the floor attribute of a sowable polygon
    static constexpr float kEnemyReach = 10.0f;        // beyond both radii, for the attack key
    static constexpr float kBoardingReach = 40.0f;     // from the ship's access point
    static constexpr float kLastBoardingHours = 0.2f;  // the ship is not boarded this near the day's end

    NaviWalkState() : NaviState(NaviStateId::kWalk) {}
    void init(Navi& navi) override {
        navi.startMotion(kWalkMotion);
        collided = nullptr;
        wallFlag = 0;
        wallWord = 0;
    }
    void exec(Navi& navi) override {
        if (navi.stickers != nullptr) {
            transit(navi, NaviStateId::kStuck);
            return;
        }
        // A first encounter's scene takes the step.
        if (ItemDemoHandler::checkDemoTriggers(navi)) return;
        if (cinematicPlaying() || (playerState != nullptr && playerState->dayEnded != 0)) return;
        if (navi.targetVelocity.length() >= kMovingSpeed) navi.flags &= ~Creature::kAnchorTaken;
        const Controller* c = navi.controller;
        const std::uint32_t pressed = c != nullptr ? c->buttons & ~c->previousButtons : 0;
        if (NaviContainerState::openAtOnion(navi, (pressed & Controller::kA) != 0)) return;
        if (boardShip(navi, (pressed & Controller::kA) != 0)) return;
        navi.selectWheelBudl();
        navi.updateMoveAndCursor();
        const bool tutorial = playerState != nullptr && playerState->inTutorial();
        if (!tutorial && navi.groundTriangle != nullptr && (pressed & kPelletKey) != 0) {
            transit(navi, NaviStateId::kPellet);
            return;
        }
        // The dismiss key; a whistle or a throw in the same tick replaces it.
        if ((pressed & key(KeyConfig::kDisband)) != 0) transit(navi, NaviStateId::kRelease);
        if ((pressed & kSurveyKey) != 0) surveyFloor(navi);
        if ((pressed & key(KeyConfig::kGatherCursor)) != 0) {
            // The pluck key is the gather key: a sprout in reach is plucked instead, also before
            // the stage has started; the whistle waits for the start.
            if (key(KeyConfig::kGatherCursor) == key(KeyConfig::kPluck) && navi.procActionButton()) return;
            if (navi.stageStart == 0) return;
            transit(navi, NaviStateId::kGather);
            return;
        }
        if ((pressed & key(KeyConfig::kThrow)) != 0 && throwKey(navi)) return;
        collided = nullptr;
        if (navi.idleTimer > kIdleAfter) transit(navi, NaviStateId::kIdle);
    }
    void cleanup(Navi& navi) override { navi.flags &= ~Creature::kAnchorTaken; }
    void restart(Navi& navi) override { init(navi); }
    void procCollideMsg(Navi& /*navi*/, Msg& msg) override { collided = msg.creature; }
    void procWallMsg(Navi& navi, Msg& msg) override {
        if (wallFlag != 0) return;
        wallFlag = 1;
        wallWord = 0;
        // The captain turns to face into the wall it walked into.
        if (const auto* wall = static_cast<const CollPlane*>(msg.event)) {
            navi.faceDirection = std::atan2(-wall->normal.x, -wall->normal.z);
        }
    }
    void procOffWallMsg(Navi& /*navi*/, Msg& /*msg*/) override {
        wallFlag = 0;
        wallWord = 0;
    }

    // The ship's goal lights spin while the captain stands by the ready ship with time left in the
    // day; A there boards it. True when it did.
    bool boardShip(Navi& navi, bool pressed) {
        ItemCreature* ship = itemMgr != nullptr ? itemMgr->findUfoItem() : nullptr;
        if (ship == nullptr) return false;
        const GameFlow& flow = gameflow();
        const float endHour = Navi::dayEndHour();
        if (flow.timeOfDay > endHour - kLastBoardingHours) {
            kShipLog.print("tod = %f : endhour = %f\n", double(flow.timeOfDay), double(endHour));
            UfoItem::setCaptainNear(*ship, false);
            return false;
        }
        const bool tutorial = playerState != nullptr && playerState->inTutorial();
        if (tutorial || !UfoItem::readyForBoarding(*ship) ||
            navi.position.distance(UfoItem::getAccessPoint(*ship)) >= kBoardingReach) {
            UfoItem::setCaptainNear(*ship, false);
            return false;
        }
        UfoItem::setCaptainNear(*ship, true);
        if (!pressed) return false;
        kShipLog.print("UFO ACCESS!\n");
        transit(navi, NaviStateId::kUfo);
        return true;
    }

    // The throw key: a throw (or a pluck where the two keys are one); with the bullet throw of the
    // AI constants, the Budl shot along the facing, or the punch at an enemy within reach. True
    // when the tick ends.
    bool throwKey(Navi& navi) {
        if (AIConstant::instance == nullptr || AIConstant::instance->parms.p12.value != 0) {
            if (key(KeyConfig::kThrow) == key(KeyConfig::kPluck) && navi.procActionButton()) return true;
            transit(navi, NaviStateId::kThrowWait);
            return true;
        }
        if (Budl* budl = bulletBudl(navi)) {
            const Vector3f front{std::sin(navi.faceDirection), 0.0f, std::cos(navi.faceDirection)};
            budl->setSpeed(1.0f, front);
            budl->velocity = budl->targetVelocity;
            budl->position = navi.position + front * navi.getBoundingRadius();
            budl->transit(BudlStateId::kBullet);
            return true;
        }
        if (key(KeyConfig::kThrow) != key(KeyConfig::kAttack) || dayTekiMgr == nullptr) return false;
        for (int i = dayTekiMgr->getFirst(); !dayTekiMgr->isDone(i); i = dayTekiMgr->getNext(i)) {
            Creature* enemy = dayTekiMgr->getObject(i);
            if (enemy == nullptr || !enemy->isAlive() || !enemy->isVisible() ||
                (enemy->flags & Creature::kFlying) != 0 || !enemy->isTargetable())
                continue;
            const float reach = enemy->getBoundingRadius() + navi.getBoundingRadius() + kEnemyReach;
            if (enemy->position.distance(navi.position) <= reach) {
                transit(navi, NaviStateId::kAttack);
                return true;
            }
        }
        return false;
    }
    // The bullet throw's Budl: the nearest idle follower within the grab range that the colour wheel
    // accepts, or any when the wheel accepts none.
    static Budl* bulletBudl(Navi& navi) {
        if (navi.plate == nullptr) return nullptr;
        const bool filtered = ColourWheel::isActive(&navi);
        Budl* chosen = nullptr;
        for (const bool filter : {filtered, false}) {
            float best = navi.parms().p37.value;
            CPlate& plate = *navi.plate;
            for (int i = plate.getFirst(); !plate.isDone(i); i = plate.getNext(i)) {
                auto* budl = static_cast<Budl*>(plate.get(i));
                if (budl == nullptr || !budl->inState(BudlStateId::kNormal) || budl->heldObject != nullptr) continue;
                if (filter && !ColourWheel::accepts(&navi, *budl)) continue;
                const float dx = budl->position.x - navi.position.x;
                const float dz = budl->position.z - navi.position.z;
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d < best) {
                    best = d;
                    chosen = budl;
                }
            }
            if (chosen != nullptr || !filter) break;
        }
        if (std::getenv("BUDLET_WHEEL_TRACE") != nullptr) {
            std::fprintf(stderr, "[WHEEL] bullet preferred=%d chosen=%d\n",
                         ColourWheel::slots[ColourWheel::slotOf(&navi)].colour,
                         chosen != nullptr ? chosen->colour : -1);
            std::fflush(stderr);
        }
        return chosen;
    }
    // The floor report of the survey key: whether a sprout could be sown where the captain stands.
    static void surveyFloor(Navi& navi) {
        const CollTriangle* floor = navi.groundTriangle;
        if (floor == nullptr) return;
        if (floor->plane.normal.y < kSteepFloor || (floor->mapCode & kFloorBit) == 0) {
            kLog.print("\tcurr polygon is bald\n");
        } else {
            kLog.print("\tcurr polygon takes sprouts (code %x)\n", unsigned(floor->mapCode));
        }
    }
    static std::uint32_t key(int which) { return KeyConfig::maskOf(which); }

    Creature* collided = nullptr;
    std::int32_t wallFlag = 0;
    std::int32_t wallWord = 0;
};

// At an Onion's container window: the window runs until it closes.
class NaviContainerMachineState final : public NaviState {
public:
    NaviContainerMachineState() : NaviState(NaviStateId::kContainer) {}
    void init(Navi& navi) override { NaviContainerState::of(navi).reset(); }
    void exec(Navi& navi) override { NaviContainerState::of(navi).exec(navi); }
    void cleanup(Navi& navi) override { NaviContainerState::of(navi).cleanup(navi); }
    bool invincible() override { return true; }
};

// Leaving the ship at the start of a day: the captain stands by the ship for the start timer, walks
// out to the ship's guide point, looks around and then walks on the player's stick.
class NaviStartingState final : public NaviState {
public:
    static constexpr float kStartTime = 1.7f;
    static constexpr float kShipDistance = 50.0f;  // where the captain stands in front of the ship
    static constexpr float kWalkSpeed = 25.0f;
    static constexpr float kArrived = 6.0f;
    static constexpr int kLookAround = 65;  // "SAGASU2"
    static constexpr int kPauseMessage = 14;
    static constexpr int kActionKey = 6;  // with the finished key, ends the look-around

    NaviStartingState() : NaviState(NaviStateId::kStarting) {}
    void init(Navi& navi) override {
        message(kPauseMessage, 0);
        navi.startMotion(Navi::kMotionWalk);
        if (ItemCreature* ship = itemMgr != nullptr ? itemMgr->findUfoItem() : nullptr) {
            const float f = ship->faceDirection;
            navi.position.x = ship->position.x + kShipDistance * std::sin(f);
            navi.position.z = ship->position.z + kShipDistance * std::cos(f);
            if (mapMgr != nullptr) navi.position.y = mapMgr->getMinY(navi.position.x, navi.position.z, true);
        }
        walkTarget = guidePoint(navi);
        timer = kStartTime;
        phase = kWaiting;
        // The captain looks up at the blue Onion until the walk-out ends.
        if (ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(kBlue) : nullptr) {
            lookAtPoint = onion->position + Vector3f{0.0f, kOnionLookHeight, 0.0f};
            navi.lookAtTarget = &lookAtPoint;
            navi.lookAtCountdown = 0;
        }
        motionEnded = false;
        lastOdometerPosition = navi.position;
    }
    void exec(Navi& navi) override {
        walkTarget = guidePoint(navi);
        if (phase == kWaiting) {
            timer -= gsys->frameDt;
            if (timer < 0.0f) {
                phase = kWalking;
                navi.odometer = OdoMeter{0.0f, 1.0f, 10.0f, 1.0f};
            }
        } else if (phase == kWalking) {
            Vector3f d = walkTarget - navi.position;
            const float distance = d.length();
            if (distance > 0.0f) d = d * (1.0f / distance);
            navi.velocity = navi.targetVelocity = d * kWalkSpeed;
            if (!navi.odometer.moving(navi.position, lastOdometerPosition)) {
                kLog.print("velko giveup!\n");
                arrive(navi);
            } else if (distance < kArrived) {
                arrive(navi);
            } else {
                lastOdometerPosition = navi.position;
            }
        } else if (motionEnded) {
            transit(navi, NaviStateId::kWalk);
        }
    }
    void procCollideMsg(Navi& navi, Msg& msg) override {
        if (phase == kArrivedPhase) return;
        kLog.print("collide cease !! : %s\n",
                   ObjectKind::getName(msg.creature != nullptr ? msg.creature->objType : -1));
        arrive(navi);
    }
    void procAnimMsg(Navi& /*navi*/, Msg& msg) override {
        const int key = keyOf(msg);
        if (phase == kArrivedPhase && (key == BaniKeyEvent::kFinished || key == kActionKey)) motionEnded = true;
    }
    void cleanup(Navi& navi) override {
        message(kPauseMessage, 1);
        releaseLook(navi, lookAtPoint);
        zeroVelocity(navi);
        zeroTargetVelocity(navi);
    }

    static constexpr std::int16_t kWaiting = 0;
    static constexpr std::int16_t kWalking = 1;
    static constexpr std::int16_t kArrivedPhase = 2;

    static constexpr int kBlue = 0;
    static constexpr float kOnionLookHeight = 200.0f;  // above the Onion's foot

    float timer = 0.0f;
    Vector3f walkTarget;
    Vector3f lookAtPoint;
    std::int16_t phase = kWaiting;
    bool motionEnded = false;
    Vector3f lastOdometerPosition;

private:
    void arrive(Navi& navi) {
        phase = kArrivedPhase;
        navi.startMotion(kLookAround);
        zeroVelocity(navi);
        zeroTargetVelocity(navi);
        // Without animations no key ever ends the look-around.
        motionEnded = navi.upperAnimator.mgr == nullptr;
    }
    // The point the captain walks out to: the ship's guide point.
    Vector3f guidePoint(Navi& navi) const {
        ItemCreature* ship = itemMgr != nullptr ? itemMgr->findUfoItem() : nullptr;
        return ship != nullptr ? UfoItem::getGuidePoint(*ship) : navi.position;
    }
    static void message(int code, int value) {
        if (GameInterface* game = gameflow().gameInterface) game->message(code, value);
    }
};

// Holding still while a cut scene plays, looking at what the scene looks at; walking again when
// none plays.
class NaviDemoWaitState final : public NaviState {
public:
    NaviDemoWaitState() : NaviState(NaviStateId::kDemoWait) {}
    void init(Navi& navi) override {
        lookAtPoint = cinematicFocus();
        navi.lookAtTarget = &lookAtPoint;
        navi.lookAtCountdown = 0;
        navi.startMotion(Navi::kMotionWait);
        zeroVelocity(navi);
        zeroTargetVelocity(navi);
        // The Onion whose window was open stops lighting the scene.
        if (navi.currentOnion != nullptr && navi.currentOnion->objType == ItemMgr::kGoal) {
            GoalItem::setSpotActive(*static_cast<ItemCreature*>(navi.currentOnion), false);
        }
    }
    void exec(Navi& navi) override {
        lookAtPoint = cinematicFocus();
        zeroVelocity(navi);
        zeroTargetVelocity(navi);
        navi.extraVelocity = Vector3f{};
        if (cinematicPlaying()) return;
        // The captain's own effects show again once the scene is over.
        for (int i = 0; i < kHeldEffects; ++i) {
            if (zen::particleGenerator* effect = navi.effectAnchors[i].effect)
                effect->state |= zen::GeneratorParams::kVisible;
        }
        kLog.print("RETURN TO WALK : MOVIE END \n");
        if (navi.damageReaction) navi.finishDamage();
        transit(navi, NaviStateId::kWalk);
    }
    void cleanup(Navi& navi) override {
        kLog.print("*** DEMOWAIT CLEANUP\n");
        releaseLook(navi, lookAtPoint);
        putOnGround(navi);
    }
    bool invincible() override { return true; }

    static constexpr int kHeldEffects = 2;  // the first two effect anchors hold an effect
    Vector3f lookAtPoint;

private:
    // A scene may have moved the captain off the ground or onto a platform: it stands on the higher
    // of the two grounds only when above the map's own ground or below it.
    static void putOnGround(Navi& navi) {
        if (mapMgr == nullptr) return;
        Vector3f& p = navi.position;
        const float f = mapMgr->getMinY(p.x, p.z, false);
        const float h = mapMgr->getMinY(p.x, p.z, true);
        kLog.print("navi(%.1f %.1f %.1f) : map(%.1f %.1f %.1f)\n", p.x, p.y, p.z, p.x, f, p.z);
        kLog.print("** %.1f ===> %.1f %.1f\n", p.y, f, h);
        p.y = (h > p.y || p.y < f) ? h : f;
    }
};

// The zero-velocity step of the dead and the day-end states.
template <int Id>
class StillState final : public NaviState {
public:
    StillState() : NaviState(Id) {}
    void exec(Navi& navi) override { zeroVelocity(navi); }
    bool invincible() override { return true; }
};

// Standing without walking: the target velocity is zeroed each tick.
template <int Id>
class BraceState final : public NaviState {
public:
    BraceState() : NaviState(Id) {}
    void exec(Navi& navi) override { zeroTargetVelocity(navi); }
};

using NaviStuckState = PlainState<NaviStateId::kStuck, false>;
using NaviFlickState = PlainState<NaviStateId::kFlick, true>;
using NaviGeyzerState = PlainState<NaviStateId::kGeyzer, true>;
using NaviUfoState = PlainState<NaviStateId::kUfo, true>;
using NaviPartsAccessState = PlainState<NaviStateId::kPartsAccess, true>;
using NaviUfoAccessState = PlainState<NaviStateId::kUfoAccess, true>;
using NaviBudlZeroState = PlainState<NaviStateId::kBudlZero, true>;
using NaviPickState = PlainState<NaviStateId::kPick, false>;
using NaviRopeState = PlainState<NaviStateId::kRope, false>;
using NaviRopeExitState = PlainState<NaviStateId::kRopeExit, false>;
// The whistle: while the gather key is held the circle grows from its minimum to its full radius,
// then holds it for the whistle's duration; every tick it sounds it calls the Budlets inside.
class NaviGatherState final : public NaviState {
public:
    static constexpr int kWhistleMotion = 49;  // "FUE"
    static constexpr int kSoundKey = 5;        // the whistle sounds from the motion's key 5

    NaviGatherState() : NaviState(NaviStateId::kGather) {}
    static constexpr int kSeGather = 315;
    static constexpr float kSoundTail = 0.5f;  // the sound ends this long before the full circle does
    static constexpr int kWhistleRumble = 3;   // the pad hums while the whistle blows

    void init(Navi& navi) override {
        navi.animatorSpeed = Navi::kAnimatorSpeed;
        navi.startUpperMotion(kWhistleMotion);
        navi.whistle.elapsed = 0.0f;
        navi.whistle.blowing = true;  // growing: the ring follows the whistle time
        stage = 1;
        phase = 0;
        pulse = 0.0f;
        playPlayerSeByIndex(kSeGather);
        effects(navi, true);
        soundStopped = false;
        if (RumbleMgr* rumble = gameflow().rumbleMgr) rumble->startForPlayer(kWhistleRumble, navi.playerIndex);
    }
    void exec(Navi& navi) override {
        if (ItemDemoHandler::checkDemoTriggers(navi)) return;
        const bool held = gatherHeld(navi);
        const bool pressed = gatherPressed(navi);
        // The gather key at an Onion opens its window; the beams and the shake are the walking state's.
        if (NaviContainerState::openAtOnion(navi, pressed, false)) return;
        navi.updateMoveAndCursor();
        if (phase == 0) return;
        auto& p = navi.parms();
        const float full = navi.fullWhistleRadius();
        const float dt = gsys->frameDt;
        if (pressed) {
            transit(navi, NaviStateId::kGather);
            return;
        }
        if (phase == 2) {
            transit(navi, NaviStateId::kWalk);
            return;
        }
        if (!held) {
            if (stage == 1) {
                ratio = p.p02.value > 0.0f ? navi.whistle.elapsed / p.p02.value : 1.0f;
                stage = 2;
                navi.whistle.elapsed = 0.0f;
                keepRing(navi, ratio);
                radius = p.p53.value + (full - p.p53.value) * ratio;
                sound(navi, radius);
                return;
            }
            sound(navi, radius);
        } else if (stage == 1) {
            if (!windowOpen()) {
                pluckPulse(navi, p.p53.value + (full - p.p53.value) * (navi.whistle.elapsed / p.p02.value));
            }
            navi.whistle.elapsed += dt;
            navi.whistle.radius = p.p53.value + (full - p.p53.value) * (navi.whistle.elapsed / p.p02.value);
            if (navi.whistle.elapsed <= p.p02.value) return;
            navi.whistle.elapsed = p.p02.value;
            sound(navi, full);
            ratio = 1.0f;
            radius = full;
            stage = 2;
            navi.whistle.elapsed = 0.0f;
            keepRing(navi, ratio);
            return;
        } else {
            if (!windowOpen()) pluckPulse(navi, radius);
            sound(navi, radius);
        }
        navi.whistle.elapsed += dt;
        if (!soundStopped && navi.whistle.elapsed > p.p03.value - kSoundTail) stopSound(navi);
        if (!held || navi.whistle.elapsed > p.p03.value) {
            navi.whistle.elapsed = 0.0f;
            stage = 0;
            BaniMotionInfo upper(navi.upperAnimator.motionNumber);
            upper.listener = &navi;
            navi.upperAnimator.finishMotion(upper);
            transit(navi, NaviStateId::kWalk);
        }
    }
    void cleanup(Navi& navi) override {
        navi.whistle.blowing = false;
        if (RumbleMgr* rumble = gameflow().rumbleMgr) rumble->stopForPlayer(kWhistleRumble, navi.playerIndex);
        stopSound(navi);
    }
    // The whistle's two effects of the player, started at the captain or stopped.
    static void effects(Navi& navi, bool on) {
        GameEffectTable* table = GameCoreSection::effectTable;
        if (table == nullptr) return;
        const int first = navi.playerIndex == 0 ? kFirstPlayerEffects[0] : kOtherPlayerEffects[0];
        const int second = navi.playerIndex == 0 ? kFirstPlayerEffects[1] : kOtherPlayerEffects[1];
        for (const int n : {first, second}) {
            if (on) {
                table->start(n, navi.position);
            } else {
                table->kill(n);
            }
        }
    }
    void stopSound(Navi& navi) {
        if (soundStopped) return;
        soundStopped = true;
        if (const SeEntry* row = findSeEntry(kSeGather)) vaudio::postPlayerSeCommand(row->soundId);
        effects(navi, false);
    }
    void resume(Navi& navi) override { cleanup(navi); }
    void restart(Navi& navi) override { transit(navi, NaviStateId::kWalk); }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        const int key = keyOf(msg);
        if (key == BaniKeyEvent::kFinished && phase != 0) {
            phase = 2;
            transit(navi, NaviStateId::kWalk);
        } else if (key == kSoundKey || key == BaniKeyEvent::kFinished) {
            // A whistle motion that ends without its sound key still sounds: the circle is kept
            // while the key is held.
            phase = 1;
        }
    }
    bool invincible() override { return false; }

    static bool gatherHeld(Navi& navi) {
        return navi.controller != nullptr && (navi.controller->buttons & gatherKey()) != 0;
    }
    static bool gatherPressed(Navi& navi) {
        const Controller* c = navi.controller;
        return c != nullptr && (c->buttons & ~c->previousButtons & gatherKey()) != 0;
    }
    // The configured gather key: the one the walking state entered the whistle with.
    static std::uint32_t gatherKey() { return KeyConfig::maskOf(KeyConfig::kGatherCursor); }

    // While the key is held the circle plucks a sprout every few ticks, as long as it finds one.
    // While a window is open the whistle calls nobody: it dumps what stands inside the circle.
    static bool windowOpen() { return gameflow().tutorialWindowOpen != 0; }
    static void sound(Navi& navi, float radius) {
        if (windowOpen()) {
            navi.printNearbyInfo(radius);
        } else {
            navi.whistleAt(radius);
        }
    }
    void pluckPulse(Navi& navi, float current) {
        pulse -= gsys->frameDt;
        if (pulse > 0.0f) return;
        pulse = navi.whistlePluck(current) ? kPluckPulse : 0.0f;
    }

    // The full circle: the ring keeps the ratio reached while the whistle time counts the hold.
    static void keepRing(Navi& navi, float reached) {
        navi.whistle.fraction = reached;
        navi.whistle.blowing = false;
    }

    static constexpr float kPluckPulse = 0.08f;
    static constexpr int kFirstPlayerEffects[2] = {1, 7};
    static constexpr int kOtherPlayerEffects[2] = {2, 8};
    bool soundStopped = false;
    std::int16_t phase = 0;  // 0 before the whistle sounds, 1 sounding, 2 the motion has ended
    std::int32_t stage = 0;  // 0 none, 1 growing, 2 full
    float ratio = 0.0f;
    float radius = 0.0f;
    float pulse = 0.0f;
};
// The dismiss gesture: on the whistle motion's key 5 the party is sent off.
class NaviReleaseState final : public NaviState {
public:
    static constexpr int kWhistleMotion = 49;  // "FUE"
    static constexpr int kReleaseKey = 5;
    static constexpr int kSeBreakup = 314;

    NaviReleaseState() : NaviState(NaviStateId::kRelease) {}
    void init(Navi& navi) override {
        navi.animatorSpeed = Navi::kAnimatorSpeed;
        navi.startUpperMotion(kWhistleMotion);
        playPlayerSeByIndex(kSeBreakup);
        released = false;
    }
    void exec(Navi& navi) override {
        if (ItemDemoHandler::checkDemoTriggers(navi)) return;
        navi.updateMoveAndCursor();
        const Controller* c = navi.controller;
        const std::uint32_t gather = KeyConfig::maskOf(KeyConfig::kGatherCursor);
        if (released && c != nullptr && (c->buttons & ~c->previousButtons & gather) != 0) {
            transit(navi, NaviStateId::kGather);
        }
    }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        const int key = keyOf(msg);
        // A motion that ends without its release key still dismisses the party.
        if ((key == kReleaseKey || key == BaniKeyEvent::kFinished) && !released) {
            released = true;
            if (key == kReleaseKey) navi.finishMotion();
            navi.dismiss();
        }
        if (key == BaniKeyEvent::kFinished) transit(navi, NaviStateId::kWalk);
    }
    bool invincible() override { return false; }

    bool released = false;
};
using NaviFunbariState = BraceState<NaviStateId::kFunbari>;
using NaviPushState = PlainState<NaviStateId::kPush, false>;
using NaviPushBudlState = PlainState<NaviStateId::kPushBudl, false>;
using NaviBuryState = PlainState<NaviStateId::kBury, true>;
using NaviWaterState = PlainState<NaviStateId::kWater, false>;
using NaviSowState = PlainState<NaviStateId::kSow, false>;
using NaviPressedState = PlainState<NaviStateId::kPressed, true>;
using NaviClearState = PlainState<NaviStateId::kClear, false>;
using NaviLockState = PlainState<NaviStateId::kLock, false>;
using NaviAttackState = PlainState<NaviStateId::kAttack, false>;
using NaviIroIroState = BraceState<NaviStateId::kIroIro>;
using NaviDeadState = StillState<NaviStateId::kDead>;
using NaviIdleState = PlainState<NaviStateId::kIdle, false>;
using NaviDemoInfState = StillState<NaviStateId::kDemoInf>;
using NaviPelletState = PlainState<NaviStateId::kPellet, true>;
using NaviDemoSunsetState = PlainState<NaviStateId::kDemoSunset, false>;

template <typename S>
NaviState* make() {
    return ambrel::heapNew<S>();
}

}  // namespace

NaviStateMachine::NaviStateMachine() : StateMachine<Navi>(kLog) {}

void NaviStateMachine::transit(Navi& navi, int stateId) {
    StateMachine<Navi>::transit(navi, stateId);
    navi.stateId = navi.currentStateId();
}

void NaviStateMachine::init(Navi& /*navi*/) {
    create(NaviStateId::kCount);
    // The registration order, which is not the id order.
    NaviState* const states[] = {
        make<NaviWalkState>(),
        make<NaviStuckState>(),
        make<NaviFlickState>(),
        make<NaviGeyzerState>(),
        make<NaviContainerMachineState>(),
        make<NaviUfoState>(),
        make<NaviPartsAccessState>(),
        make<NaviUfoAccessState>(),
        make<NaviBudlZeroState>(),
        make<NaviPickState>(),
        make<NaviRopeState>(),
        make<NaviRopeExitState>(),
        make<NaviGatherState>(),
        make<NaviReleaseState>(),
        make<NaviThrowWaitState>(),
        make<NaviThrowState>(),
        make<NaviFunbariState>(),
        make<NaviPushState>(),
        make<NaviPushBudlState>(),
        make<NaviBuryState>(),
        make<NaviNukuState>(),
        make<NaviNukuAdjustState>(),
        make<NaviWaterState>(),
        make<NaviSowState>(),
        make<NaviPressedState>(),
        make<NaviClearState>(),
        make<NaviLockState>(),
        make<NaviAttackState>(),
        make<NaviIroIroState>(),
        make<NaviDeadState>(),
        make<NaviIdleState>(),
        make<NaviStartingState>(),
        make<NaviDemoWaitState>(),
        make<NaviDemoInfState>(),
        make<NaviPelletState>(),
        make<NaviDemoSunsetState>(),
    };
    for (NaviState* state : states) {
        // A state built in a file of its own takes the place of the placeholder.
        if (NaviState* own = makeOwnNaviState(state->id)) state = own;
        registerState(state);
    }
}
