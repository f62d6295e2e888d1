// The states the world puts a captain in: knocked over, launched by a geyser, buried, pressed flat,
// down, with creatures clinging to it, on a rope and jumping off it, turned into a pellet.
#include <cmath>

#include "game/audio/scene_mute.h"
#include "game/audio/se_table.h"
#include "game/audio/stick_input.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/effect_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_demo_sunset.h"
#include "game/world/captains/navi_more_states.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/maths/kmath.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"naviState"};

using namespace navistate;

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kStickScale = 74.0f;

// Motions of the shared table.
constexpr int kMotionFlying = 12;
constexpr int kMotionFall = 30;  // JKOKE
constexpr int kMotionHit = 31;   // JHIT
constexpr int kMotionGetUp = 32;
constexpr int kMotionJump = 21;
constexpr int kMotionClimb = 62;  // HNOBORU
constexpr int kMotionBuried = 76;
constexpr int kMotionBuried2 = 77;
constexpr int kMotionShake = 78;
constexpr int kMotionShake2 = 79;
constexpr int kMotionEscape = 80;
constexpr int kMotionDown = 89;  // odead

constexpr int kSeDamaged = 317;
constexpr int kSePlayerDown = 319;
constexpr int kRumbleKnocked = 10;
constexpr int kResultCaptainDown = 13;
constexpr int kResultShookOff = 42;
constexpr std::uint32_t kGetUpKeys = 0x7e700f;

// Asked when a knock-down or a flattening ends, so a captain whose health ran out still plays that
// state through before going to kDead.
bool isDead(const Navi& navi) { return navi.health <= Navi::kDeadHealth; }

// The stick as a vector on the ground plane: stick X becomes x, stick Y becomes z, and y stays 0.
// Without a controller the result is zero, which the states read as a stick at rest.
Vector3f stickOf(const Navi& navi) {
    const Controller* c = navi.controller;
    if (c == nullptr) return Vector3f{};
    return Vector3f{float(c->stickX) / kStickScale, 0.0f, float(c->stickY) / kStickScale};
}

void effect(int id, const Vector3f& at) {
    if (EffectMgr* effects = EffectMgr::instance()) effects->createDrawOnly(id, at);
}

// Knocked over: slides back spinning, falls, lies a moment and gets up (or stays down).
class NaviFlickState final : public NaviState {
public:
    NaviFlickState() : NaviState(NaviStateId::kFlick) {}
    void init(Navi& navi) override {
        phase = 0;
        // The slide keeps to the facing at the moment of the hit. faceDirection itself turns on
        // each call of exec, so using it for the slide would bend the path into a curve.
        startFacing = navi.faceDirection;
        // The turn is added once per exec call and is not scaled by the frame time. A draw of 0.5
        // gives about 0.157 radians, or 9 degrees, a call.
        spin = random01() * kPi * 0.1f;
        const float k = navi.knockBackSpeed;
        // The knock-back speed plus a random share of a tenth of it: a speed of 100 with a draw of
        // 0.5 slides at 105.
        knockSpeed = k + random01() * 0.1f * k;
        navi.velocity.y = 0.0f;
        kLog.print("** flick\n");
        navi.startMotion(kMotionHit);
    }
    void exec(Navi& navi) override {
        if (phase == 0) {
            // Facing 0 looks along +z, so the minus signs push the captain backwards. The speed is
            // written anew on each call, which keeps the slide even until the hit motion finishes.
            navi.velocity.x = -std::sin(startFacing) * knockSpeed;
            navi.velocity.z = -std::cos(startFacing) * knockSpeed;
            navi.faceDirection = ambrel::maths::wrapTurn(navi.faceDirection + spin);
            return;
        }
        navi.targetVelocity = Vector3f{};
        // From the fall on, a tenth of the speed goes with each call, whatever the frame time:
        // after ten calls about 35 percent is left.
        navi.velocity.x *= 0.9f;
        navi.velocity.z *= 0.9f;
        if (phase == 2) {
            lyingTimer -= gsys->frameDt;
            if (lyingTimer < 0.0f) {
                navi.startMotion(kMotionGetUp);
                phase = 3;
            }
        }
    }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        if (keyOf(msg) != BaniKeyEvent::kFinished) return;
        if (phase == 0) {
            navi.startMotion(kMotionFall);
            phase = 1;
        } else if (phase == 1) {
            phase = 2;
            // The lying time starts when the fall motion has finished, not at the hit. exec counts
            // it down in seconds and starts the get-up motion once it falls below zero.
            lyingTimer = random01() * 0.1f;
        } else {
            transit(navi, isDead(navi) ? NaviStateId::kDead : NaviStateId::kWalk);
        }
    }
    bool invincible() override { return true; }

    // 0 sliding, 1 falling, 2 lying, 3 getting up. The end of a motion takes 0 to 1 and 1 to 2;
    // the timer in exec takes 2 to 3; the end of the get-up motion leaves the state.
    std::int16_t phase = 0;
    float lyingTimer = 0.0f;
    float startFacing = 0.0f;
    float spin = 0.0f;
    float knockSpeed = 0.0f;
};

// Launched by a geyser: rises, is thrown to the landing point, lands and gets up.
class NaviGeyzerState final : public NaviState {
public:
    static constexpr float kRise = 69.0f;
    static constexpr float kRiseSpeed = 200.0f;
    static constexpr float kThrowSpeed = 100.0f;

    NaviGeyzerState() : NaviState(NaviStateId::kGeyzer) {}
    void init(Navi& navi) override {
        startFacing = navi.faceDirection;
        spin = random01() * kPi * 0.1f;
        navi.startMotion(kMotionFlying);
        launched = false;
        phase = 0;
        // The height that ends the rise, measured from where the captain stood: a start at y 10 is
        // thrown on once it reaches y 79.
        topHeight = navi.position.y + kRise;
    }
    void exec(Navi& navi) override {
        if (phase == 0) {
            // Both velocities are set on each call of the rise, so the captain climbs at a
            // constant speed straight up until topHeight is reached.
            navi.velocity = navi.targetVelocity = Vector3f{0.0f, kRiseSpeed, 0.0f};
            if (navi.position.y < topHeight) {
                kLog.print("** TO FLICK ** %.1f/%.1f!\n", double(navi.position.y), double(topHeight));
                return;
            }
            kLog.print("**UP %.1f/%.1f!\n", double(navi.position.y), double(topHeight));
            phase = 2;
        }
        // The throw is worked out once, from the point where the rise ended, in the same call that
        // moves to phase 2. Later calls must leave the velocity alone, or the flight would restart
        // from each new position.
        if (!launched) {
            launched = true;
            navi.velocity = navi.targetVelocity = calcThrowVelocity(navi.position, kThrowSpeed, navi.geyzerLanding);
            kLog.print("GEYZER VEL SET!\n");
        }
        if (phase == 3) {
            navi.targetVelocity = Vector3f{};
            navi.velocity.x *= 0.9f;
            navi.velocity.z *= 0.9f;
            landingTimer -= gsys->frameDt;
            if (landingTimer < 0.0f) {
                navi.startMotion(kMotionGetUp);
                phase = 4;
            }
        }
    }
    void procBounceMsg(Navi& navi, Msg& /*msg*/) override {
        // A bounce during the rise is ignored; taking it as the landing would skip the throw.
        if (phase == 0) return;
        phase = 3;
        // Between the landing and the get-up motion: a draw of 0.5 gives 0.4 seconds.
        landingTimer = random01() * 0.2f + 0.3f;
        rumble(navi, kRumbleKnocked);
    }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        if (keyOf(msg) != BaniKeyEvent::kFinished) return;
        // While the captain is in the air, the end of a motion starts the fall motion, again if
        // the flight outlasts it. In phase 3 a finished motion changes nothing, because the timer
        // in exec decides when to get up.
        if (phase == 2) navi.startMotion(kMotionFall);
        if (phase == 4) transit(navi, NaviStateId::kWalk);
    }
    bool invincible() override { return true; }

    // 0 rising, 2 thrown and in the air, 3 landed and sliding to a stop, 4 getting up. exec takes
    // 0 to 2 and 3 to 4, and the bounce message brings the landing phase.
    std::int16_t phase = 0;
    float landingTimer = 0.0f;
    float startFacing = 0.0f;
    float spin = 0.0f;
    bool launched = false;
    float topHeight = 0.0f;
};

// Buried to the head: shaking the stick (or pressing A or B) in rounds digs the captain out; it
// also climbs out by itself after five seconds.
class NaviBuryState final : public NaviState {
public:
    static constexpr int kEffectA = 50;
    static constexpr int kEffectB = 51;
    static constexpr int kClodEffect = 3;  // the game effect table's earth clod

    NaviBuryState() : NaviState(NaviStateId::kBury) {}
    void init(Navi& navi) override {
        navi.startMotion(kMotionBuried);
        shakes = rounds = 0;
        effect(kEffectA, navi.position);
        effect(kEffectB, navi.position);
        phase = 0;
        // With a zero vector the dot product is 0, which is under the first threshold of 0.5, so
        // the first push past 0.8 counts in whatever direction it goes.
        lastStick = Vector3f{};
        zeroVelocities(navi);
        const int mode = gsys->frameRateMode;
        // Counts exec calls, not seconds, so the start value has to follow the frame rate mode.
        escapeTimer = mode == 0 ? 600 : (mode == 1 ? 300 : 150);
    }
    void exec(Navi& navi) override {
        // The stick in the captain's walking directions, as when it walks.
        Vector3f v = stickOf(navi);
        navi.shapeStick(v);
        const float m = v.length();
        const bool keys = (pressedKeys(navi) & (Controller::kA | Controller::kB)) != 0;
        // A shake is a stick pushed past 0.8 and turned far enough from the last counted push, or
        // a press of A or B, which needs no direction. With a threshold of -0.6, going from (1, 0)
        // to (-1, 0) gives -1 and counts, while (1, 0) to (0, 1) gives 0 and does not.
        const auto shake = [&](float threshold) { return (m > 0.8f && dot(v, lastStick) < threshold) || keys; };
        if (phase == 0) {
            // The looser threshold opens a round, but a stick still held where it last counted
            // gives a dot product near 1 and opens none.
            if (shake(0.5f)) {
                lastStick = v;
                rounds = 0;
                phase = 1;
                shakes = 0;
                navi.startMotion(kMotionShake);
            }
        } else if (phase == 1 || phase == 2) {
            if (shake(-0.6f)) {
                lastStick = v;
                ++shakes;
                if (phase == 1) {
                    phase = 2;
                    // The second shake motion takes over at the frame the first had reached. The
                    // counter must be read before startMotion and written back to both animators
                    // after it, so that the upper and lower body go on in step.
                    const float frame = navi.upperAnimator.counter;
                    navi.startMotion(kMotionShake2);
                    navi.upperAnimator.counter = navi.lowerAnimator.counter = frame;
                }
            }
        }
        // The test for zero keeps the counter from running on below zero and lets the automatic
        // escape fire once.
        if (escapeTimer != 0 && --escapeTimer == 0) {
            phase = 3;
            navi.startMotion(kMotionEscape);
        }
    }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        const int key = keyOf(msg);
        if (key == 8) {
            // A clod of earth thrown out by the shaking, its way drawn from the game's stream (the
            // table's effects take no velocity).
            if (phase == 2) {
                // The result is not used, but the call still advances the stream; dropping it
                // would shift the later draws.
                random01();
                if (GameCoreSection::effectTable != nullptr) {
                    GameCoreSection::effectTable->start(kClodEffect, navi.position);
                }
            }
            if (phase == 3) {
                effect(kEffectA, navi.position);
                effect(kEffectB, navi.position);
            }
            return;
        }
        if (key != BaniKeyEvent::kFinished && key != 6) return;
        auto& p = navi.parms();
        // Idle in the ground: each time the motion ends, one of two buried motions is picked, the
        // second for draws above 0.66, about one time in three.
        if (phase == 0) {
            navi.startMotion(random01() > 0.66f ? kMotionBuried2 : kMotionBuried);
        } else if (phase == 1 || phase == 2) {
            // The end of a shake motion, or key 6, closes a round and judges its shakes. With p58
            // at 3 and p59 at 2, rounds of 4 and 3 shakes start the escape, while a round of 2
            // sends the captain back to idle. A good round that is not yet the last keeps the
            // phase and the motion and just starts the shake count again.
            if (shakes == 0) {
                navi.startMotion(kMotionBuried);
                phase = 0;
            } else if (shakes < int(p.p58.value)) {
                navi.startMotion(kMotionBuried);
                rounds = 0;
                phase = 0;
            } else if (++rounds >= int(p.p59.value)) {
                phase = 3;
                navi.startMotion(kMotionEscape);
            }
            shakes = 0;
        } else if (phase == 3) {
            transit(navi, NaviStateId::kWalk);
        }
    }
    bool invincible() override { return true; }

    Vector3f lastStick;
    std::uint8_t phase = 0;
    std::uint8_t shakes = 0;
    std::uint8_t rounds = 0;
    std::int16_t escapeTimer = 0;
};

// Pressed flat: flat for the flat time, then springing back to its size.
class NaviPressedState final : public NaviState {
public:
    NaviPressedState() : NaviState(NaviStateId::kPressed) {}
    void init(Navi& navi) override {
        // The timer is kept on the captain, not in this state. It runs from p31 down to zero, and
        // p32 is the part of that time spent flat.
        navi.pressedTimer = navi.parms().p31.value;
        kLog.print("pressed !\n");
    }
    void exec(Navi& navi) override {
        auto& p = navi.parms();
        const float s = p.p38.value;
        const float springTime = p.p31.value - p.p32.value;
        navi.pressedTimer -= gsys->frameDt;
        // With p31 at 2.0 and p32 at 1.5, springTime is 0.5: the captain is flat while the timer
        // goes from 2.0 to 0.5 and springs back over the last half second.
        if (navi.pressedTimer > springTime) {
            navi.scale = Vector3f{2.0f * s, 0.01f * s, 2.0f * s};
        } else if (navi.pressedTimer >= 0.0f) {
            // t runs from 1 to 0. At 1 the scale equals the flat one, so there is no jump; at 0.5
            // the width is 1.5 s and the height 0.505 s; at 0 both are s. The test avoids a
            // division by zero when there is no spring time.
            const float t = springTime > 0.0f ? navi.pressedTimer / springTime : 0.0f;
            navi.scale = Vector3f{s * (1.0f + t), s * (0.01f + 0.99f * (1.0f - t)), s * (1.0f + t)};
        } else {
            navi.pressedTimer = 0.0f;
            navi.scale = Vector3f{s, s, s};
            transit(navi, isDead(navi) ? NaviStateId::kDead : NaviStateId::kWalk);
        }
    }
    bool invincible() override { return true; }
};

// Down: the party is released; the last captain's fall ends the day.
class NaviDeadState final : public NaviState {
public:
    NaviDeadState() : NaviState(NaviStateId::kDead) {}
    void init(Navi& navi) override {
        // Asked once, before this captain's health is cleared, and kept. The messages, the sound,
        // the item freeze and the message at the end of the motion all follow this one answer.
        anotherAlive = !navi.isLastCaptainStanding();
        navi.health = 0.0f;
        if (playerState != nullptr) playerState->resultFlags.setOn(kResultCaptainDown);
        if (!anotherAlive) {
            gameMessage(14, 0);
            gameMessage(16, 1);
        }
        navi.animatorSpeed = Navi::kAnimatorSpeed;
        navi.startMotion(kMotionDown);
        playPlayerSeByIndex(anotherAlive ? kSeDamaged : kSePlayerDown);
        zeroVelocities(navi);
        if (!anotherAlive) vaudio::resetEventValue();
        navi.dismiss();
        if (!anotherAlive) ItemCreature::freeze = Navi::kGameOverFreeze;
    }
    void exec(Navi& navi) override { navi.velocity = Vector3f{}; }
    void procAnimMsg(Navi& /*navi*/, Msg& msg) override {
        // For the last captain the closing message waits until the down motion has played out.
        // With another captain alive nothing is sent, and this state asks for no transition of its
        // own.
        if (keyOf(msg) == BaniKeyEvent::kFinished && !anotherAlive) gameMessage(5, 1);
    }
    bool invincible() override { return true; }

    bool anotherAlive = false;
};

// Creatures cling to the captain: quick alternating shakes throw them off.
class NaviStuckState final : public NaviState {
public:
    static constexpr float kWindow = 0.45f;

    NaviStuckState() : NaviState(NaviStateId::kStuck) {}
    void init(Navi& navi) override {
        shakes = 0;
        reference = stickOf(navi);
        window = kWindow;
        navi.dismiss();
    }
    void exec(Navi& navi) override {
        // The way out is an empty list of clinging creatures, whatever emptied it, so the last one
        // thrown off is noticed on the next call.
        if (navi.stickers == nullptr) {
            transit(navi, NaviStateId::kWalk);
            return;
        }
        navi.updateMoveAndCursor();
        // Not in the walking directions: the stick as it stands.
        const Vector3f v = stickOf(navi);
        const bool keys = (pressedKeys(navi) & (Controller::kA | Controller::kB)) != 0;
        // Counts a swing of the stick roughly to the opposite side. From (0.6, 0) to (-0.6, 0) the
        // product is -0.36 and counts; from (0.5, 0) to (-0.5, 0) it is -0.25 and does not.
        if (dot(reference, v) < -0.3f || keys) {
            // The count has to pass p57, not just reach it: with 3, the fourth shake throws
            // creatures off.
            if (++shakes > int(navi.parms().p57.value)) {
                shakeOff(navi);
                shakes = 0;
            }
            reference = v;
            window = kWindow;
        }
        window -= gsys->frameDt;
        // Each counted shake opens the window anew. If 0.45 seconds pass without one, the count is
        // lost and the next swing is measured from where the stick is now.
        if (window < 0.0f) {
            window = kWindow;
            shakes = 0;
            reference = v;
        }
    }
    bool invincible() override { return false; }

    // Each clinging creature is flicked off with an even chance.
    static void shakeOff(Navi& navi) {
        Creature* sticker = navi.stickers;
        while (sticker != nullptr) {
            // Read before the creature can be taken off the list, since removeSticker may change
            // its links.
            Creature* next = sticker->nextSticker;
            if (random01() > 0.5f) {
                InteractFlick flick(&navi, 220.0f, 5.0f, InteractFlick::kOwnFacing);
                // A creature that refuses the flick stays on the list and keeps clinging; it gets
                // a new draw at the next full set of shakes.
                if (sticker->acceptInteraction(flick)) {
                    if (playerState != nullptr) playerState->resultFlags.setOn(kResultShookOff);
                    navi.removeSticker(*sticker);
                }
            }
            sticker = next;
        }
    }

    Vector3f reference;
    float window = 0.0f;
    std::int32_t shakes = 0;
};

// Climbing the rope the captain holds.
class NaviRopeState final : public NaviState {
public:
    NaviRopeState() : NaviState(NaviStateId::kRope) {}
    void init(Navi& navi) override { navi.startMotion(kMotionClimb); }
    void exec(Navi& navi) override {
        if (navi.rope == nullptr) {
            // The return matters here: ropeAxis below reads the rope without a null test.
            transit(navi, NaviStateId::kRopeExit);
            return;
        }
        const Vector3f r = ropeAxis(navi);
        const float f = navi.faceDirection;
        // The sideways direction, at right angles to both the facing and the rope. At facing 0 on
        // an upright rope it is (-1, 0, 0).
        Vector3f side = cross(Vector3f{std::sin(f), 0.0f, std::cos(f)}, r);
        side.normalise();
        const Vector3f stick = stickOf(navi);
        // A full sideways stick turns the captain by a third of pi a second, so half a second
        // turns it by 30 degrees.
        navi.faceDirection = ambrel::maths::wrapTurn(f + kPi * stick.x * gsys->frameDt / 3.0f);
        // The climbing motion plays in proportion to the stick, at 22.5 for half a push up or
        // down, and stands still at 0.1 or less.
        navi.animatorSpeed = std::fabs(stick.z) > 0.1f ? std::fabs(stick.z) * 45.0f : 0.0f;
        navi.velocity = side * (2.0f * stick.x) + r * (40.0f * stick.z);
        if ((pressedKeys(navi) & (Controller::kB | Controller::kZ)) != 0) transit(navi, NaviStateId::kRopeExit);
    }
    bool invincible() override { return false; }

    // Up the rope: from the rope toward its fulcrum, straight up without one.
    static Vector3f ropeAxis(const Navi& navi) {
        const Creature* rope = navi.rope;
        // The kind must be checked before the cast, because link belongs to ItemCreature. A
        // fulcrum at the rope's own position gives no direction, so that case too falls back to
        // straight up.
        if (rope->objType == ObjectKind::Rope) {
            const Creature* fulcrum = static_cast<const ItemCreature*>(rope)->link;
            if (fulcrum != nullptr) {
                Vector3f axis = fulcrum->position - rope->position;
                if (axis.length() > 0.0f) {
                    axis.normalise();
                    return axis;
                }
            }
        }
        return Vector3f{0.0f, 1.0f, 0.0f};
    }
};

// Off the rope with a jump up and forward; walking again on landing.
class NaviRopeExitState final : public NaviState {
public:
    NaviRopeExitState() : NaviState(NaviStateId::kRopeExit) {}
    void init(Navi& navi) override {
        leaveRope(navi);
        navi.startMotion(kMotionJump);
        const float f = navi.faceDirection;
        // At facing 0 this is (0, 200, 50): mostly up, with a smaller push forward along +z.
        navi.velocity = navi.targetVelocity = Vector3f{50.0f * std::sin(f), 200.0f, 50.0f * std::cos(f)};
    }
    void procBounceMsg(Navi& navi, Msg& /*msg*/) override {
        kLog.print("got bounce msg!\n");
        transit(navi, NaviStateId::kWalk);
    }
    bool invincible() override { return false; }

    // Takes the captain out of the rope's doubly linked list of riders. With riders A, B and C,
    // when B leaves, A and C are joined; when A leaves, the rope's head pointer moves to B.
    // Without a rope just the captain's own pointers are cleared.
    static void leaveRope(Navi& navi) {
        Creature* rope = navi.rope;
        if (rope != nullptr) {
            if (navi.ropePrev != nullptr) {
                navi.ropePrev->ropeNext = navi.ropeNext;
                if (navi.ropeNext != nullptr) navi.ropeNext->ropePrev = navi.ropePrev;
            } else {
                rope->ropeRiders = navi.ropeNext;
                if (navi.ropeNext != nullptr) navi.ropeNext->ropePrev = nullptr;
            }
        }
        navi.rope = navi.ropePrev = navi.ropeNext = nullptr;
    }
};

// Turned into a pellet: the model is hidden until the player moves or the pellet goes.
class NaviPelletState final : public NaviState {
public:
    NaviPelletState() : NaviState(NaviStateId::kPellet) {}
    void init(Navi& navi) override {
        if (navi.viewPellet != nullptr) {
            kLog.print("becomePellet twice **\n");
        } else {
            navi.pellet = navi.becomePellet(FourCharId{"navi"}, navi.position, navi.faceDirection);
        }
        navi.pelletForm = true;
        // A pellet steers no sound: the other player's stick takes it over.
        vaudio::setPlayerStickInput(navi.playerIndex, 0, 0, ambrel::det::currentTick());
        gettingUp = false;
    }
    void exec(Navi& navi) override {
        navi.velocity = Vector3f{};
        if (gettingUp) return;
        Creature* pellet = navi.pellet;
        // viewKill clears this pointer, after copying the pellet's position to the captain, so a
        // pellet that ended that way leaves nothing here to follow or kill.
        if (pellet == nullptr) {
            getUp(navi);
            return;
        }
        // Copied before the checks below, so the captain gets up where the pellet last was.
        navi.position = pellet->position;
        if (!pellet->isAlive()) {
            killPellet(navi);
            getUp(navi);
        } else if ((heldKeys(navi) & kGetUpKeys) != 0) {
            killPellet(navi);
            kLog.print("GETUP MOTION START\n");
            getUp(navi);
        }
    }
    void procAnimMsg(Navi& navi, Msg& msg) override {
        if (keyOf(msg) != BaniKeyEvent::kFinished || !gettingUp) return;
        kLog.print("exit pellet state\n");
        transit(navi, NaviStateId::kWalk);
    }
    void cleanup(Navi& navi) override {
        // Covers leaving the state while the pellet still exists. After a normal get-up the
        // pointer is already null and killPellet does nothing.
        killPellet(navi);
        navi.pelletForm = false;
    }
    bool invincible() override { return true; }

    void getUp(Navi& navi) {
        gettingUp = true;
        navi.pelletForm = false;
        navi.startMotion(kMotionGetUp);
    }
    static void killPellet(Navi& navi) {
        if (navi.pellet == nullptr) return;
        navi.pellet->kill(false);
        navi.pellet = nullptr;
    }

    bool gettingUp = false;
};

template <typename S>
NaviState* make() {
    return ambrel::heapNew<S>();
}

}  // namespace

NaviState* makeOwnActionState(int id);

// Builds the state for an id. Ids without a case here go on to makeOwnActionState, and its result
// is returned as it is.
NaviState* makeOwnNaviState(int id) {
    switch (id) {
        case NaviStateId::kFlick:
            return make<NaviFlickState>();
        case NaviStateId::kGeyzer:
            return make<NaviGeyzerState>();
        case NaviStateId::kBury:
            return make<NaviBuryState>();
        case NaviStateId::kPressed:
            return make<NaviPressedState>();
        case NaviStateId::kDead:
            return make<NaviDeadState>();
        case NaviStateId::kStuck:
            return make<NaviStuckState>();
        case NaviStateId::kRope:
            return make<NaviRopeState>();
        case NaviStateId::kRopeExit:
            return make<NaviRopeExitState>();
        case NaviStateId::kPellet:
            return make<NaviPelletState>();
        case NaviStateId::kDemoSunset:
            return makeNaviDemoSunsetState();
        default:
            return makeOwnActionState(id);
    }
}

void Navi::viewKill() {
    // The position has to be taken before the pointer is cleared. NaviPelletState finds the null
    // pointer on its next exec and starts the get-up motion there.
    if (pellet != nullptr) position = pellet->position;
    pellet = nullptr;
}

// The captain inside its pellet: posed and drawn under the pellet's matrix.
void Navi::viewDraw(Graphics& gfx, Matrix4f& matrix) { drawBodyUnder(gfx, matrix, false); }

// The requested motion is ignored: both animators are put on kMotionPelletFixed, so the body holds
// one motion as a pellet. An animator without a motion table is skipped.
void Navi::viewStartFixedMotion(int /*motion*/) {
    for (BaniBudlAnimator* animator : {&upperAnimator, &lowerAnimator}) {
        if (animator->motionTable == nullptr) continue;
        animator->finishing = 0;
        animator->motionNumber = kMotionPelletFixed;
        animator->startMotion(BaniMotionInfo(kMotionPelletFixed));
    }
}
