// The tamago, an egg that hatches its child when a captain has come near, and the otama, which
// idles, wanders its territory and flees a captain it sees.
#include <cmath>
#include <new>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_kinds.h"
#include "game/enemies/yai_strategy.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

using namespace yai;
using TP = TekiParameters;

namespace {

// Slots for paramF that bound a random time: the egg's wait before hatching and the otama's
// idling.
constexpr int kShortest = 50, kLongest = 51;  // float parameters of both kinds
constexpr float kFleeMotionSpeed = 50.0f;
constexpr float kRestingSpeed = 0.1f;
// Applied per step, not per second, so the slide depends on the step rate. A speed of 10 needs
// about 90 steps to fall below kRestingSpeed.
constexpr float kSliding = 0.95f;  // the idle otama's speed kept per step

class TAIAcountStartTamago final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Needed just once: state 2 does not ask about the captain again, so the count goes on even if
    // he walks away.
    bool act(BTeki& teki) override {
        if (!captainNear(teki, paramF(teki, TP::kVisibleRange))) return false;
        ambrel::ModuleLog{"TAItamago"}.print("COUNT START! ==============================-\n");
        return true;
    }
};

class TAIAtimerReactionTamago final : public TAIAtimerReaction {
public:
    using TAIAtimerReaction::TAIAtimerReaction;
    // The period is drawn here and kept in the creature's work, because a draw inside getPeriod
    // would move the goal whenever it was asked. With bounds 2 and 6, a draw of 0.5 gives 4. The
    // 0.0f in the constructor is not the period used.
    void start(BTeki& teki) override {
        TekiYaiWork& w = work(teki);
        w.aiTimer = 0.0f;
        w.aiPeriod = paramF(teki, kShortest) + randomFraction() * (paramF(teki, kLongest) - paramF(teki, kShortest));
    }
    float getPeriod(BTeki& teki) override { return work(teki).aiPeriod; }
};

class TAIAdyingTamago final : public TAIAmotion {
public:
    using TAIAmotion::TAIAmotion;
    // The egg stops counting as alive and can no longer be hurt as soon as the motion starts, yet
    // it stays in place until key 0, when die is called.
    void start(BTeki& teki) override {
        TAIAmotion::start(teki);
        disableStick(teki);
        setFlag(teki, BTeki::kInvincible);
        clearFlag(teki, BTeki::kAlive);
    }
    bool act(BTeki& teki) override {
        if (teki.lastKey == 1) {
            // The shell bursts.
            const Vector3f at{teki.position.x, teki.position.y + 35.0f, teki.position.z};
            for (int id : {169, 168, 167}) teki.startEffect(id, at);
            teki.playSound(154);
        }
        if (teki.lastKey != 0) return false;
        die(teki);
        return true;
    }
};

class TAItamagoStrategy final : public YaiStrategy {
public:
    TAItamagoStrategy() : YaiStrategy(4, 1) {
        setActions(0, dying, stop);
        setActions(1, damage, deadCheck, countStart);
        setActions(2, damage, deadCheck, timer);
        // Neither damage nor deadCheck is listed, so a hatching that has begun is not broken off
        // by them.
        setActions(3, hatch);
    }
    TAIAdyingTamago dying{-1, 0};
    TAIAstop stop{-1};
    TAIAdamage damage{-1, false};
    TAIAdeadCheck deadCheck{0};
    TAIAcountStartTamago countStart{2};
    TAIAtimerReactionTamago timer{3, 0.0f};
    TAIAhatch hatch{-1, 0};
};

class TAIAwaitOtama final : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        TekiYaiWork& w = work(teki);
        w.aiTimer = 0.0f;
        w.aiPeriod = paramF(teki, kShortest) + randomFraction() * (paramF(teki, kLongest) - paramF(teki, kShortest));
    }
    // While some other motion plays out the clock stands still, but the slide goes on. Leaving
    // takes both the drawn time and near rest on x and z, so an otama still sliding waits longer.
    bool act(BTeki& teki) override {
        TekiYaiWork& w = work(teki);
        if (currentMotion(teki) == motionNo) {
            w.aiTimer += frameTime();
        } else if (!motionRunning(teki)) {
            startMotion(teki, motionNo);
            teki.lastKey = kKeyNothingYet;
            w.aiTimer += frameTime();
        }
        teki.velocity.x *= kSliding;
        teki.velocity.z *= kSliding;
        // Without this the old target velocity would remain and could drive the otama on.
        teki.targetVelocity = teki.velocity;
        return w.aiTimer > w.aiPeriod && std::fabs(teki.velocity.x) < kRestingSpeed &&
               std::fabs(teki.velocity.z) < kRestingSpeed;
    }
};

class TAIAsetTargetOtama final : public TAIAsetTargetPointCircleRandom {
public:
    TAIAsetTargetOtama(int usual, int rare)
        : TAIAsetTargetPointCircleRandom(usual), usualNextState(usual), rareNextState(rare) {}
    // Picks the next state and does not call the base act. A draw of 0.03 makes 3 and takes the
    // rare state, as does exactly 5; about one time in twenty the otama therefore makes its appeal
    // before walking.
    bool act(BTeki& /*teki*/) override {
        nextState = 100.0f * randomFraction() > 5.0f ? usualNextState : rareNextState;
        return true;
    }
    int usualNextState, rareNextState;
};

class TAIAappealOtama final : public TAIAflickingReserveMotion {
public:
    using TAIAflickingReserveMotion::TAIAflickingReserveMotion;
    // The upper flick throws without harm, its attack being 0, while the lower one takes its
    // attack from the parameters.
    void flick(BTeki& teki) override {
        if (teki.lastKey != 1) return;
        InteractFlick upper(&teki, paramF(teki, TP::kUpperFlickPower), 0.0f, getFlickDirection(teki));
        flickUpper(teki, upper);
        InteractFlick lower(&teki, paramF(teki, TP::kLowerFlickPower), paramF(teki, TP::kLowerAttackPower),
                            getFlickDirection(teki));
        flickLower(teki, lower);
        // A negative attribute gives neither effect nor sound.
        const int attribute = teki.groundAttribute();
        if (attribute == BTeki::kWaterAttribute) {
            teki.startEffect(15, teki.position);
            teki.playSound(167);
        } else if (attribute >= 0) {
            teki.playSound(165);
        }
    }
};

// Flees the closest captain until he is out of "VISIBLE_RANGE".
class TAIArunAwayOtama final : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        if (Creature* navi = closestNavi(teki);
            navi != nullptr && distance(teki.position, navi->position) <= paramF(teki, TP::kVisibleRange))
            fleePoint(teki, *navi);
        setFlag(teki, BTeki::kManualMotionSpeed);
        teki.manualMotionSpeed = kFleeMotionSpeed;
    }
    // The flee point is worked out anew while the captain is in range. Once he is out, or there is
    // none, the flag is cleared here, since this strategy has no reset action to do it. The last
    // step still moves towards the old point.
    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo)) return false;
        Creature* navi = closestNavi(teki);
        bool fled = navi == nullptr || distance(teki.position, navi->position) > paramF(teki, TP::kVisibleRange);
        if (fled)
            clearFlag(teki, BTeki::kManualMotionSpeed);
        else
            fleePoint(teki, *navi);
        turnAndMoveToward(teki, teki.targetPosition.x, teki.targetPosition.z, paramF(teki, TP::kRunVelocity),
                          paramF(teki, TP::kTurnVelocity));
        return fled;
    }

    // The point "SAFETY_TERRITORY_RANGE" beyond the otama, away from the captain, kept within
    // "DANGER_TERRITORY_RANGE" of home. A captain standing on the otama gives no direction: the
    // otama then flees along its heading.
    static void fleePoint(BTeki& teki, Creature& navi) {
        // Traced with home and otama at the origin, the captain at (-30, 0, -40), a safety range
        // of 200 and a danger range of 150: d is 50, the point is (120, 0, 160), 200 from home,
        // and scaling by 0.75 brings it to (90, 0, 120).
        Vector3f v{teki.position.x - navi.position.x, teki.position.y - navi.position.y,
                   teki.position.z - navi.position.z};
        float d = std::sqrt(dot(v, v));
        // Guards the division below; the heading vector already has length 1, hence d = 1.
        if (d <= 0.0f) {
            v = Vector3f{std::sin(teki.faceDirection), 0.0f, std::cos(teki.faceDirection)};
            d = 1.0f;
        }
        Vector3f point = teki.position + v * (paramF(teki, TP::kSafetyTerritoryRange) / d);
        const float danger = paramF(teki, TP::kDangerTerritoryRange);
        const Vector3f out{point.x - home(teki).x, point.y - home(teki).y, point.z - home(teki).z};
        const float far = std::sqrt(dot(out, out));
        if (far > danger) point = home(teki) + out * (danger / far);
        teki.targetPosition = point;
    }
};

class TAIotamaStrategy final : public YaiStrategy {
public:
    // Idling in 1 leads through 2 to the walk in 3, straight or by way of the appeal in 4. The
    // walk returns to 1 on arrival, or to 2 for a new point after its 3 seconds. Seeing a captain
    // in 1 or 3 leads to the appeal in 5, then the flight in 6, then back to 1.
    TAIotamaStrategy() : YaiStrategy(7, 1) {
        setActions(0, dying, stop);
        setActions(1, damage, deadCheck, wait, visibleNavi);
        setActions(2, damage, deadCheck, setTarget);
        setActions(3, damage, deadCheck, goTarget, visibleNavi, timer);
        setActions(4, damage, deadCheck, appealWalk);
        setActions(5, damage, deadCheck, appealFlee);
        setActions(6, damage, deadCheck, runAway);
    }
    TAIAdying dying{-1, 0};
    TAIAstop stop{-1};
    TAIAdamage damage{-1, false};
    TAIAdeadCheck deadCheck{0};
    TAIAwaitOtama wait{2, 2};
    TAIAvisibleNavi visibleNavi{5};
    TAIAsetTargetOtama setTarget{3, 4};
    TAIAgoTargetPriorityFaceDir goTarget{1, 6};
    TAIAtimerReaction timer{2, 3.0f};
    TAIAappealOtama appealWalk{3, 4};
    TAIAappealOtama appealFlee{6, 4};
    TAIArunAwayOtama runAway{1, 6};
};

}  // namespace

// The sizeof must name the very class being built, since the object is placed in exactly that much
// memory.
TekiStrategy* makeYaiTamagoStrategy() { return new (gsys->alloc(sizeof(TAItamagoStrategy))) TAItamagoStrategy; }
TekiStrategy* makeYaiOtamaStrategy() { return new (gsys->alloc(sizeof(TAIotamaStrategy))) TAIotamaStrategy; }

// Works without a strategy or action object because fleePoint is static; it writes its result to
// teki.targetPosition.
void yaiOtamaFleePoint(BTeki& teki, Creature& navi) { TAIArunAwayOtama::fleePoint(teki, navi); }
