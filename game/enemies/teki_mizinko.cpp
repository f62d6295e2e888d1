// The qurione shuttles between its home and its target on a sine wave, fading in and out at both
// ends and hiding between trips; touched or hurt it drops falling water and flies off upward. The
// mizigen is an invisible generator that makes one qurione in front of it when a captain comes
// near.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/screens/particle_generator.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

using TP = TekiParameters;
using TPers = TekiPersonality;
using namespace tekimotion;

const ambrel::ModuleLog kLog{"taimizinko"};

// Indices of the kind's own floats, counted on from the common ones. An index ending in Rate names
// the relative random spread of the value it belongs to.
constexpr int kDropDistance = TP::kCommonFloatCount;
constexpr int kPathDistance = kDropDistance + 1;
constexpr int kFlyingAwayVelocity = kDropDistance + 2;
constexpr int kFlyingAwayAcceleration = kDropDistance + 3;
constexpr int kFadePeriod = kDropDistance + 4;
constexpr int kHidingPeriod = kDropDistance + 5;
constexpr int kHidingPeriodRate = kDropDistance + 6;
constexpr int kFlightHeightRate = kDropDistance + 7;
constexpr int kFlightAmplitude = kDropDistance + 8;
constexpr int kFlightAmplitudeRate = kDropDistance + 9;
constexpr int kAngularVelocity = kDropDistance + 10;
constexpr int kAngularVelocityRate = kDropDistance + 11;
constexpr int kCryPeriod = kDropDistance + 12;
constexpr int kCryPeriodRate = kDropDistance + 13;

// The options switched as one set: show() turns them on for a flight and the waiting action turns
// the same ones off.
constexpr std::uint32_t kShown = BTeki::kVisible | BTeki::kShadow | BTeki::kCollision | BTeki::kDrawModel;
constexpr int kFallingWater = 6;  // the item kind of a falling water drop
constexpr int kSparkle = 86, kSparkleJoint = 13;
constexpr int kFlyingSound = 140;  // SE_KURIONE_FLYING

// For the log lines' %08x; with 64-bit pointers just the low 32 bits are kept.
unsigned address(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

// Spreads v evenly by up to rate either way: for v = 100 and rate = 0.2, a random fraction of 0
// gives 80, 0.5 gives 100 and close to 1 gives nearly 120.
float around(float v, float rate) { return v + v * rate * (2.0f * teki::randomFraction() - 1.0f); }

// Distance over speed: a territory range of 300 at a walk speed of 60 takes 5. A speed of 0 gives
// 0 instead of a division by zero. The flight timer and the fade both use this function, so they
// agree on the length of a trip.
float flightTime(BTeki& teki) {
    const float walk = teki.getParameterF(TP::kWalkVelocity);
    return walk != 0.0f ? teki.personality->getF(TPers::kTerritoryRange) / walk : 0.0f;
}

// The flight from `from` along `u` on a fresh sine wave over `base` + FLIGHT_HEIGHT.
void startFlight(BTeki& teki, const Vector3f& from, const Vector3f& u, float base) {
    const float walk = teki.getParameterF(TP::kWalkVelocity);
    teki.nextPosition = from;
    teki.faceDirection = std::atan2(u.x, u.z);
    // The spread applies to the sum, ground included: base 100 and flight height 50 with a rate of
    // 0.1 give 135 to 165, not 145 to 155.
    const float height = around(base + teki.getParameterF(TP::kFlightHeight), teki.getParameterF(kFlightHeightRate));
    const float amplitude = around(teki.getParameterF(kFlightAmplitude), teki.getParameterF(kFlightAmplitudeRate));
    // A random point of the full turn, so that trips do not all begin at the same place of the
    // wave.
    const float phase = teki::randomFraction() * 2.0f * std::numbers::pi_v<float>;
    const float speed = around(teki.getParameterF(kAngularVelocity), teki.getParameterF(kAngularVelocityRate));
    teki::startSineWave(teki, u * walk, height, amplitude, phase, speed);
    // Copied after the wave is set up, so that position takes whatever nextPosition holds by then
    // and the enemy appears at the start of its path at once.
    teki.position = teki.nextPosition;
}

void show(BTeki& teki) {
    teki.velocity = teki.targetVelocity = Vector3f{};
    teki.setOptions(kShown);
}

// A unit vector, or false when it is too short to have a direction.
bool unit(Vector3f& v) {
    // When this fails v is left as it was, not zeroed, so each caller puts in a direction of its
    // own.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0.0001f) return false;
    v = v * (1.0f / length);
    return true;
}

class TaiMizinkoGoingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        show(teki);
        const Vector3f home = teki.personality->homePosition;
        Vector3f u = teki.targetPosition - home;
        // With the target on top of home there is no direction to fly; the enemy then goes where
        // it faces.
        if (!unit(u)) {
            kLog.print("!TaiMizinkoGoingAction::start:%08x\n", address(&teki));
            u = Vector3f{std::sin(teki.faceDirection), 0.0f, std::cos(teki.faceDirection)};
        }
        startFlight(teki, home, u, home.y);
    }
};

// The way back runs beside the way out. With home at (0, 0, 0), the target at (300, 0, 0) and a
// path distance of 50, p is (0, 0, 1), the start is (300, 0, 50) and u is (-1, 0, 0). The trip
// ends beside home, and the next one starts from home itself; that jump falls in the hidden state
// 3.
class TaiMizinkoComingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        show(teki);
        const Vector3f home = teki.personality->homePosition;
        const Vector3f target = teki.targetPosition;
        Vector3f p{home.z - target.z, 0.0f, target.x - home.x};
        if (!unit(p)) {
            kLog.print("!TaiMizinkoComingAction::start:%08x\n", address(&teki));
            // A fixed sideways direction, needed when home and target share x and z. The test of u
            // below can still succeed then, since it also counts height.
            p = Vector3f{1.0f, 0.0f, 0.0f};
        }
        const Vector3f from = target + p * teki.getParameterF(kPathDistance);
        Vector3f u = home - target;
        if (!unit(u)) {
            kLog.print("!TaiMizinkoComingAction::start:%08x\n", address(&teki));
            u = Vector3f{1.0f, 0.0f, 0.0f};
        }
        startFlight(teki, from, u, from.y);
    }
};

class TaiMizinkoMovingTimerAction final : public TaiTimerAction {
public:
    TaiMizinkoMovingTimerAction(int next, int timer) : TaiTimerAction(next, timer, 0.0f, 0.0f) {}
    // The time is worked out at each start and not passed to the constructor, because the
    // territory range belongs to the single enemy while the action is shared by the whole kind.
    void start(BTeki& teki) override { teki.timers[timer] = flightTime(teki); }
};

}  // namespace

float tekiMizinkoFade(BTeki& teki) {
    const float remaining = teki.timers[0];
    const float elapsed = flightTime(teki) - remaining;
    const float fade = teki.getParameterF(kFadePeriod);
    if (elapsed < fade) return elapsed / fade;
    if (remaining < fade) return remaining / fade;
    return 1.0f;
}

namespace {

class TaiMizinkoFadingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        const float fade = tekiMizinkoFade(teki);
        teki.lightLevel = fade;
        // The size follows the same value as the light, so the enemy grows as it appears and
        // shrinks as it goes.
        teki.personality->params.setF(TPers::kSize, fade);
        return false;
    }
};

// Repeats instead of ending: when the time is up it plays the sound, draws a new random period and
// returns false, so the state goes on. It is given slot 1, because slot 0 holds the flight time.
class TaiMizinkoCryTimerAction final : public TaiTimerAction {
public:
    using TaiTimerAction::TaiTimerAction;
    bool act(BTeki& teki) override {
        if (teki.timers[timer] <= 0.0f) {
            teki.playSound(kFlyingSound);
            teki.timers[timer] = teki::randomPeriod(period, rate);
        }
        return false;
    }
};

class TaiMizinkoWaitingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        teki.velocity = teki.targetVelocity = Vector3f{};
        teki.clearOptions(kShown);
    }
};

class TaiMizinkoDropWaterAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        // Waits for key 1 of the damage motion; until then nothing is dropped.
        if ((teki.keyBits & (1u << 1)) == 0) return false;
        // Without an item manager, or when it has no drop to give, the enemy goes on without one
        // and a log line is written.
        Creature* drop = itemMgr != nullptr ? itemMgr->birthItem(kFallingWater) : nullptr;
        if (drop == nullptr) {
            kLog.print("!TaiMizinkoDropWaterAction::act:%08x\n", address(&teki));
            return false;
        }
        Vector3f at{teki.position.x, teki.position.y - teki.getParameterF(kDropDistance), teki.position.z};
        drop->init(at);
        drop->startAI(0);
        // This reference is what placeEffects looks at: while it names a drop, the sparkle stays
        // paused.
        teki.references[BTeki::kHeld].set(drop);
        return false;
    }
};

class TaiMizinkoFlyingAwayAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        teki.flags &= ~(1u << 1);
        teki.flags |= Creature::kFlying;
        teki.velocity = teki.targetVelocity = Vector3f{};
        teki.clearOptions(BTeki::kVisible | BTeki::kCollision);
        // The climb is worked out in the next values, so they are seeded from the present place.
        // Velocity and acceleration get a y part alone, so nothing of the sideways flight is left.
        teki.nextPosition = teki.position;
        teki.nextVelocity = Vector3f{0.0f, teki.getParameterF(kFlyingAwayVelocity), 0.0f};
        teki.nextAcceleration = Vector3f{0.0f, teki.getParameterF(kFlyingAwayAcceleration), 0.0f};
    }
};

class TaiMizinkoStrategy final : public TaiStrategy {
public:
    // States 0 and 2 are the trips out and back, with 1 and 3 as the hidden pauses between them,
    // in a ring. A touch or a hit on a trip leads to 4, where the water falls, then 5, the flight
    // upward, and 6, the end; from 4 on there is no way back into the ring.
    explicit TaiMizinkoStrategy(TekiParameters& p) : TaiStrategy(7, 0) {
        auto* touched = tekiNew<TaiBudlCollisionAction>(4);
        auto* hurt = tekiNew<TaiDamageAction>(4);
        auto* motion = tekiNew<TaiMotionAction>(-1, kWait1);
        auto* wave = tekiNew<TaiHorizontalSinWaveAction>(-1);
        auto* velocity = tekiNew<TaiMakingNextVelocityAction>(-1);
        auto* fading = tekiNew<TaiMizinkoFadingAction>(-1);
        auto* cry = tekiNew<TaiMizinkoCryTimerAction>(-1, 1, p.getF(kCryPeriod), p.getF(kCryPeriodRate));
        auto* waiting = tekiNew<TaiMizinkoWaitingAction>(-1);
        const float hiding = p.getF(kHidingPeriod), hidingRate = p.getF(kHidingPeriodRate);
        setState(0, tekiState({touched, hurt, motion, wave, velocity, tekiNew<TaiMizinkoMovingTimerAction>(1, 0),
                               tekiNew<TaiMizinkoGoingAction>(-1), fading, cry}));
        // Hiding lists neither the touch nor the hurt action, so the enemy cannot be sent to 4
        // until it shows itself again. Slot 0 is free for this wait because the flight is over.
        setState(1, tekiState({tekiNew<TaiTimerAction>(2, 0, hiding, hidingRate), waiting}));
        setState(2, tekiState({touched, hurt, motion, wave, velocity, tekiNew<TaiMizinkoMovingTimerAction>(3, 0),
                               tekiNew<TaiMizinkoComingAction>(-1), fading, cry}));
        setState(3, tekiState({tekiNew<TaiTimerAction>(0, 0, hiding, hidingRate), waiting}));
        setState(4, tekiState({tekiNew<TaiDamagingAction>(5, kDamage), tekiNew<TaiMizinkoDropWaterAction>(-1),
                               tekiNew<TaiTypeNaviWatchResultOnAction>(-1)}));
        setState(5, tekiState({tekiNew<TaiTimerAction>(6, 0, p.getF(TP::kLifePeriod), 0.0f),
                               tekiNew<TaiMotionAction>(-1, kDead), tekiNew<TaiAccelerationAction>(-1), velocity,
                               tekiNew<TaiMizinkoFlyingAwayAction>(-1)}));
        setState(6, tekiState({tekiNew<TaiDyeAction>(-1)}));
    }
    void start(BTeki& teki) override {
        teki.startEffect(kSparkle, Vector3f{}, 0);
        // The flags and options below are set after the common start, so they hold over anything
        // it sets for them.
        TaiStrategy::start(teki);
        teki.flags &= ~(1u << 1);
        teki.flags |= Creature::kFlying;
        teki.clearOptions(BTeki::kLifeGauge);
    }
    // The sparkle sits on its joint while the qurione is shown and holds no drop.
    void placeEffects(BTeki& teki) override {
        zen::particleGenerator* sparkle = teki.effect(0);
        if (sparkle == nullptr) return;
        // Both conditions are needed: the model may be hidden between trips, or a drop may be
        // held. While paused, the sparkle is not moved.
        const bool shining = (teki.options & BTeki::kVisible) != 0 && teki.references[BTeki::kHeld].get() == nullptr;
        teki.pauseEffect(0, !shining);
        if (shining) sparkle->position = teki.jointPosition(kSparkleJoint);
    }
};

class TaiMizigenNaviApprouchAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        // Parameter 0 of the personality is the generator's charge: 0 means used up, and then no
        // captain sets it off.
        if (teki.personality->getI(TPers::kParameter0) == 0 || naviMgr == nullptr) return false;
        Navi* navi = naviMgr->getNavi(0);
        if (navi == nullptr) return false;
        // Height is left out, so a captain on a ledge above counts as well. A captain 30 off in x
        // and 40 in z is 50 away. Captain 0 is the one looked at.
        const float dx = navi->position.x - teki.position.x, dz = navi->position.z - teki.position.z;
        return std::sqrt(dx * dx + dz * dz) <= teki.getParameterF(TP::kDangerTerritoryRange);
    }
};

class TaiMizigenGeneratingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        BTeki* made = teki.generateTeki(teki.getParameterI(TP::kSpawnType));
        // A failed try leaves the charge in place. Since act() returns true regardless, the
        // generator goes back to state 0 and can try again while the captain is near.
        if (made == nullptr) return;
        teki.personality->params.setI(TPers::kParameter0, 0);
        float e = teki.personality->getF(TPers::kTerritoryRange);
        if (e <= 0.0f) {
            kLog.print("!TaiMizigenGeneratingAction::start:%08x:distance<=0:%f\n", address(&teki), double(e));
            e = 1.0f;
        }
        // The target lies e ahead of the generator, and the new enemy gets the same e as its
        // territory range. The two must match, because the range sets the flight time: with e =
        // 300 and a walk speed of 60, the timer runs 5.
        made->targetPosition =
            teki.position + Vector3f{std::sin(teki.faceDirection), 0.0f, std::cos(teki.faceDirection)} * e;
        made->personality->params.setF(TPers::kTerritoryRange, e);
        // Comes last: state 0 of the new enemy reads the target and the range as it starts, so
        // both have to be in place.
        made->startAI(0);
    }
    bool act(BTeki& /*teki*/) override { return true; }
};

class TaiMizigenStrategy final : public TaiStrategy {
public:
    // State 0 watches for the captain, state 1 makes the enemy and returns on its next act. The
    // loop goes quiet once the charge is 0.
    TaiMizigenStrategy() : TaiStrategy(2, 0) {
        setState(0, tekiState({tekiNew<TaiMizigenNaviApprouchAction>(1)}));
        setState(1, tekiState({tekiNew<TaiMizigenGeneratingAction>(0)}));
    }
    void start(BTeki& teki) override {
        TaiStrategy::start(teki);
        teki.clearOptions(BTeki::kVisible | BTeki::kContactTarget | BTeki::kShadow | BTeki::kCollision);
    }
};

}  // namespace

TekiStrategy* makeMizinkoStrategy(TekiParameters& parameters) { return tekiNew<TaiMizinkoStrategy>(parameters); }
// The set is not needed while building: the mizigen's actions ask the enemy for their parameter
// values each time they run.
TekiStrategy* makeMizigenStrategy(TekiParameters& /*parameters*/) { return tekiNew<TaiMizigenStrategy>(); }
