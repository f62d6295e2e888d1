// The rolling boulders (iwagon) and their launcher (iwagen): the launcher waits, then launches a
// boulder, which keeps its launch velocity, crushes what it runs into and breaks apart when hurt,
// at a wall, against another boulder or when its time is up.
#include <cmath>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/screens/particle_generator.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

using TP = TekiParameters;

const ambrel::ModuleLog kLog{"teki"};

constexpr int kIwagonScale = TP::kCommonFloatCount;
constexpr int kIwagon = 2;
using namespace tekimotion;
constexpr int kRollingSound = 100;
constexpr int kLaunchedDust = 90, kPlacedDust = 147;

}  // namespace

bool TaiIwagenShootingAction::act(BTeki& launcher) {
    if ((launcher.keyBits & (1u << 1)) == 0) return false;
    BTeki* boulder = launcher.generateTeki(launcher.getParameterI(TP::kSpawnType));
    if (boulder == nullptr) return true;
    boulder->personality->params.setF(TekiPersonality::kSize, launcher.getParameterF(kIwagonScale));
    boulder->personality->params.setI(TekiPersonality::kParameter0, 0);
    boulder->position = launcher.spawnPoint();
    const float speed =
        launcher.getParameterF(TP::kSpawnVelocity) * launcher.personality->getF(TekiPersonality::kStrength);
    boulder->velocity =
        Vector3f{std::sin(launcher.faceDirection) * speed, 0.0f, std::cos(launcher.faceDirection) * speed};
    boulder->startAI(0);
    return true;
}

namespace {

class TaiIwagonRollingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override { teki.ballisticVelocity = teki.velocity; }
    bool act(BTeki& teki) override {
        teki.targetVelocity = teki.ballisticVelocity;
        return false;
    }
};

// The rolling dust runs on ground and pauses on water or in the air.
class TaiIwagonDustEffectAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        const int attribute = teki.groundAttribute();
        teki.pauseEffect(0, attribute < 0 || attribute == BTeki::kWaterAttribute);
        return false;
    }
};

class TaiIwagenStrategy final : public TaiStrategy {
public:
    explicit TaiIwagenStrategy(TekiParameters& p) : TaiStrategy(3, 0) {
        setState(0, tekiState({tekiNew<TaiTimerAction>(1, 0, p.getF(TP::kAttackWaitPeriod), 0.5f)}));
        setState(1, tekiState({tekiNew<TaiMotionAction>(-1, kAttack), tekiNew<TaiIwagenShootingAction>(2)}));
        setState(2, tekiState({tekiNew<TaiAnimationKeyAction>(0, 1u)}));
    }
    void start(BTeki& teki) override {
        TaiStrategy::start(teki);
        teki.clearOptions(BTeki::kContactTarget);
    }
    // The boulder in the launcher's mouth (joint 1) shows only while it launches. The model is
    // shared by every launcher, so the joint is shown again after each draw.
    void draw(BTeki& teki, Graphics& gfx) override {
        Shape* shape = teki.kindModel != nullptr ? teki.kindModel->shape : nullptr;
        const bool hide = shape != nullptr && shape->joints.count > kLoadedJoint && teki.tekiState != 1;
        if (hide) shape->joints[kLoadedJoint].visible = 0;
        teki.drawDefault(gfx);
        if (hide) shape->joints[kLoadedJoint].visible = 1;
    }

private:
    static constexpr int kLoadedJoint = 1;
};

class TaiIwagonStrategy final : public TaiStrategy {
public:
    explicit TaiIwagonStrategy(TekiParameters& p) : TaiStrategy(2, 1) {
        setState(0, tekiState({tekiNew<TaiStopMoveAction>(-1), tekiNew<TaiDyingAction>(-1, kDead),
                               tekiNew<TaiSetOptionAction>(-1, BTeki::kShadow, false),
                               tekiNew<TaiStopGenParticleGeneratorAction>(-1, 0),
                               tekiNew<TaiStopSoundAction>(-1, kRollingSound)}));
        setState(1,
                 tekiState({tekiNew<TaiDamageAction>(0), tekiNew<TaiWallCollisionAction>(0),
                            tekiNew<TaiTekiTypeCollisionAction>(0, kIwagon),
                            tekiNew<TaiTimerAction>(0, 0, p.getF(TP::kLifePeriod), 0.0f), tekiNew<TaiBangingAction>(-1),
                            tekiNew<TaiIwagonRollingAction>(-1), tekiNew<TaiMotionAction>(-1, kMove1),
                            tekiNew<TaiPlaySoundAction>(-1, kRollingSound), tekiNew<TaiIwagonDustEffectAction>(-1)}));
    }
    void start(BTeki& teki) override {
        // The dust of a launched boulder (0) or of one placed on the stage (1), following it,
        // paused until it rolls on ground.
        const int dust = teki.personality->getI(TekiPersonality::kParameter0);
        if (dust != 0 && dust != 1) kLog.error("TaiIwagonStrategy::start\n");
        if (zen::particleGenerator* g = teki.startEffect(dust == 0 ? kLaunchedDust : kPlacedDust, Vector3f{}, 0)) {
            g->followed = &teki.position;
            g->state |= zen::GeneratorParams::kPaused;
        }
        TaiStrategy::start(teki);
        teki.clearOptions(BTeki::kLifeGauge);
    }
};

}  // namespace

TekiStrategy* makeIwagenStrategy(TekiParameters& parameters) { return tekiNew<TaiIwagenStrategy>(parameters); }
TekiStrategy* makeIwagonStrategy(TekiParameters& parameters) { return tekiNew<TaiIwagonStrategy>(parameters); }
