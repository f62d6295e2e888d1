// The palm: a rooted flower that grows through three stages and changes its colour in turn; when
// killed it leaves a pellet of its colour, worth something only when fully grown.
#include <cmath>
#include <cstdint>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/screens/particle_generator.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"

namespace {

const ambrel::ModuleLog kLog{"taipalm"};

// The palm's own floats follow the 50 common ones, so these are entries 50, 51 and 52, in the
// order of the palm's table in teki_parameters.cpp. Both places must change together.
constexpr int kChangingColorPeriod = TekiParameters::kCommonFloatCount;
constexpr int kChangingColorRate = kChangingColorPeriod + 1;
constexpr int kGrowingPeriod = kChangingColorPeriod + 2;
constexpr int kColour = 0;  // the enemy's work integer that holds the colour
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int kPuffA1 = 70, kPuffA2 = 71, kPuffB = 72, kPuffC = 73;

// Keeps only the low bits that fit an unsigned, enough for the %08x of a log line.
unsigned address(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

// The stage is the strength value with its fraction cut off, so 1.9 still counts as stage 1.
int stage(BTeki& teki) { return int(teki.personality->getF(TekiPersonality::kStrength)); }

// The motion of the argument at the palm's growth stage.
int palmMotion(BTeki& teki, int argument) {
    const int s = stage(teki);
    // Three motions per growth stage: the argument picks one of them.
    if (s >= 0 && s <= 2 && argument >= 0 && argument <= 2) return s * 3 + argument;
    // Argument 4 asks for the motion of growing out of a stage: 9 from stage 0, 10 from stage 1.
    // Stage 2 has none and falls through to the log line and motion 0.
    if (argument == 4 && (s == 0 || s == 1)) return 9 + s;
    kLog.print("!TaiPalmStrategy::start:%08x:%d,%d\n", address(&teki), s, argument);
    return 0;
}

class TaiPalmMotionAction : public TaiAction {
public:
    TaiPalmMotionAction(int next, int argument) : TaiAction(next), argument(argument) {}
    void start(BTeki& teki) override { teki.startMotion(palmMotion(teki, argument)); }
    bool act(BTeki& teki) override { return teki.motionStopped; }
    int argument;
};

class TaiPalmDamagingAction final : public TaiPalmMotionAction {
public:
    using TaiPalmMotionAction::TaiPalmMotionAction;
    void start(BTeki& teki) override {
        TaiPalmMotionAction::start(teki);
        teki.applyDamage();
    }
};

class TaiPalmDyingAction final : public TaiPalmMotionAction {
public:
    using TaiPalmMotionAction::TaiPalmMotionAction;
    // A hit on the flower leads here while health may still be left, so health is forced to zero.
    // The alive option goes at once, but the body stays until the motion has stopped.
    void start(BTeki& teki) override {
        TaiPalmMotionAction::start(teki);
        teki.clearOptions(BTeki::kAlive);
        teki.health = 0.0f;
    }
    bool act(BTeki& teki) override {
        if (!teki.motionStopped) return false;
        teki.spawnItems();
        teki.requestDeath();
        return true;
    }
};

class TaiPalmGrowingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        // Writes a whole number back, so a strength of 0.6 becomes 1.0. There is no cap here; the
        // test in TaiPalmGrowAction is what stops growth at stage 2.
        teki.personality->params.setF(TekiPersonality::kStrength, float(stage(teki) + 1));
    }
};

class TaiPalmGrowAction final : public TaiAction {
public:
    TaiPalmGrowAction(int next, int timer) : TaiAction(next), timer(timer) {}
    // Polls a timer it does not start itself: timer 0, first set in the strategy's start and also
    // given to the TaiTimerAction of state 2.
    bool act(BTeki& teki) override { return stage(teki) <= 1 && teki.timers[timer] <= 0.0f; }
    int timer;
};

class TaiPalmFlowerDamageAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Any positive damage on part 0 is enough, whatever health is left; both states that use this
    // action name state 0 as the next one.
    bool act(BTeki& teki) override { return teki.damage > 0.0f && teki.hitPartIndex == 0; }
};

class TaiPalmSettingPelletAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        TekiPersonality& personality = *teki.personality;
        personality.pelletColour = teki.workInts[kColour];
        // Before full growth both limits become 0, which leaves no count but 0. At stage 2 the
        // counts already in the personality stay.
        if (stage(teki) != 2) {
            personality.params.setI(TekiPersonality::kPelletMinCount, 0);
            personality.params.setI(TekiPersonality::kPelletMaxCount, 0);
        }
    }
};

class TaiPalmChangingColorAction final : public TaiTimerAction {
public:
    using TaiTimerAction::TaiTimerAction;
    // Does nothing, so entering a state leaves the colour timer as it is, and a hit does not
    // restart the wait for the next colour.
    void start(BTeki& /*teki*/) override {}
    bool act(BTeki& teki) override {
        if (teki.personality->getI(TekiPersonality::kParameter0) == 1 || teki.timers[timer] > 0.0f) return false;
        // Steps through 0, 1, 2 and back to 0. Both paths of act return false, so a colour change
        // never ends the state.
        teki.workInts[kColour] = (teki.workInts[kColour] + 1) % 3;
        teki.timers[timer] = teki::randomPeriod(period, rate);
        return false;
    }
};

class TaiPalmStrategy final : public TaiStrategy {
public:
    explicit TaiPalmStrategy(TekiParameters& p) : TaiStrategy(4, 3) {
        // One object serves states 1 and 3. It uses timer 1, apart from growth timer 0, and its
        // period and rate are read here, so the parameters must be filled before the strategy is
        // built.
        auto* colours =
            tekiNew<TaiPalmChangingColorAction>(-1, 1, p.getF(kChangingColorPeriod), p.getF(kChangingColorRate));
        // State 0 dies, 1 takes a hit, 2 grows and 3 stands. Their palmMotion arguments are 0, 1,
        // 4 and 2.
        setState(0, tekiState({tekiNew<TaiPalmSettingPelletAction>(-1), tekiNew<TaiPalmDyingAction>(-1, 0)}));
        setState(1, tekiState({tekiNew<TaiDeadAction>(0), tekiNew<TaiPalmFlowerDamageAction>(0),
                               tekiNew<TaiPalmDamagingAction>(3, 1), colours}));
        // The motion has to be picked before TaiPalmGrowingAction raises the stage: from stage 1
        // it is 10, but a palm already at stage 2 would get motion 0.
        setState(2, tekiState({tekiNew<TaiPalmMotionAction>(3, 4), tekiNew<TaiPalmGrowingAction>(-1),
                               tekiNew<TaiTimerAction>(-1, 0, p.getF(kGrowingPeriod), 0.0f)}));
        setState(
            3, tekiState({tekiNew<TaiDeadAction>(0), tekiNew<TaiPalmFlowerDamageAction>(0), tekiNew<TaiDamageAction>(1),
                          tekiNew<TaiPalmMotionAction>(-1, 2), colours, tekiNew<TaiPalmGrowAction>(2, 0)}));
    }

    // The flower's puffs by key value; the last one started blows along the facing.
    void createEffect(BTeki& teki, int key) override {
        zen::particleGenerator* last = nullptr;
        if (key == 0) last = teki.startEffect(kPuffA1, teki.position);
        if (key == 1) last = teki.startEffect(kPuffA2, teki.position);
        if (key == 2) {
            teki.startEffect(kPuffB, teki.position);
            last = teki.startEffect(kPuffC, teki.position);
        }
        // Other keys leave last null. A facing of 0 blows along +z, a quarter turn along +x.
        if (last != nullptr)
            last->emitDirection = Vector3f{std::sin(teki.faceDirection), 0.0f, std::cos(teki.faceDirection)};
    }

    void start(BTeki& teki) override {
        TaiStrategy::start(teki);
        TekiPersonality& personality = *teki.personality;
        if (personality.getI(TekiPersonality::kParameter0) == 1) {
            teki.workInts[kColour] = personality.pelletColour;
        } else {
            // A fraction of 0.5 gives colour 1; a fraction of exactly 1 would give 3, hence the
            // clamp to 2.
            const int colour = int(teki::randomFraction() * 3.0f);
            teki.workInts[kColour] = colour > 2 ? 2 : colour;
        }
        teki.timers[0] = teki.getParameterF(kGrowingPeriod);
        // The territory range holds an angle in degrees here, not a distance: 90 becomes about
        // 1.571 radians.
        teki.faceDirection = personality.getF(TekiPersonality::kTerritoryRange) * kRadiansPerDegree;
        // Palms of one spot stand apart.
        const float spacing = 2.0f * teki.getParameterF(TekiParameters::kCollisionRadius);
        if (tekiMgr != nullptr) {
            // The conditions point at one another, so all of them stay alive as locals until
            // findClosest returns. Together they accept another enemy of the same type within
            // spacing.
            TekiCreaturePointerCondition self(&teki);
            TekiNotCondition other(&self);
            TekiTypeCondition kind(teki.tekiType);
            TekiDistanceCondition near(&teki, spacing);
            TekiAndCondition kindNear(&kind, &near);
            TekiAndCondition all(&other, &kindNear);
            if (Creature* neighbour = tekiMgr->findClosest(teki.position, &all); neighbour != nullptr) {
                // Pushes the palm straight away from the neighbour until they are spacing apart on
                // the ground. With radius 16 that is 32, so a palm at x 110 beside one at x 100
                // moves to x 132.
                float dx = teki.position.x - neighbour->position.x, dz = teki.position.z - neighbour->position.z;
                const float length = std::sqrt(dx * dx + dz * dz);
                if (length > 0.0f) {
                    dx /= length;
                    dz /= length;
                } else {
                    // Two palms on the same point give no direction and a length of 0 to divide
                    // by, so +z is taken.
                    dx = 0.0f;
                    dz = 1.0f;
                }
                teki.position = Vector3f{neighbour->position.x + spacing * dx, teki.position.y,
                                         neighbour->position.z + spacing * dz};
                if (mapMgr != nullptr) teki.position.y = mapMgr->getMinY(teki.position.x, teki.position.z, true);
            }
        }
        // Comes after the shift, because act and draw keep copying this point back into position.
        teki.targetPosition = teki.position;
    }

    // The palm never leaves its spot. It is put back in its AI step, so that a day played without
    // drawing (a replay) stays the same.
    void act(BTeki& teki) override {
        teki.position = teki.targetPosition;
        TaiStrategy::act(teki);
    }

    // And before every draw, so that nothing pushed it off between two steps; only the first pass
    // of a frame may change what the simulation reads.
    void draw(BTeki& teki, Graphics& gfx) override {
        if (ambrel::runModeQueries.firstDrawPass()) teki.position = teki.targetPosition;
        teki.drawDefault(gfx);
    }
};

}  // namespace

TekiStrategy* makePalmStrategy(TekiParameters& parameters) { return tekiNew<TaiPalmStrategy>(parameters); }
