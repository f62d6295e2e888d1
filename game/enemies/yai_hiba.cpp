// The hibaA: stands at its home and, in a fixed rhythm, shoots a jet of fire along its nozzle.
#include <new>

#include "game/audio/se_system.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_attack.h"
#include "game/enemies/yai_kinds.h"
#include "game/enemies/yai_strategy.h"
#include "game/screens/particle_generator.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/system/system.h"

using namespace yai;

namespace {

constexpr int kWaitTime = 50, kFireTime = 51;  // float parameters
constexpr int kJetKey = 5;
constexpr int kJetSlot = 0, kJetSound = 60;
constexpr std::uint32_t kCreatureNoPush = 0x200;

class TAIAinitHibaA final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        clearFlag(teki, BTeki::kCollision | BTeki::kContactTarget);
        teki.flags |= kCreatureNoPush;
    }
    bool act(BTeki& /*teki*/) override { return true; }
};

class TAIAtimerReactionHibaA final : public TAIAtimerReaction {
public:
    using TAIAtimerReaction::TAIAtimerReaction;
    float getPeriod(BTeki& teki) override { return paramF(teki, kWaitTime); }
};

class TAIAfireAttackHibaA final : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        work(teki).aiTimer = 0.0f;
        teki.yai.attack.active = false;
    }
    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo)) return false;
        TekiYaiWork& w = work(teki);
        w.aiTimer += frameTime();
        EffectAttackEvent& jet = teki.yai.attack;
        // One jet at a time: a second key 5 starts none while the first one's flame still runs.
        if (teki.lastKey == kJetKey && !jet.active && teki.effect(kJetSlot) == nullptr) {
            if (CollPart* nozzle = part(teki, FourCharId{"hblp"}); nozzle != nullptr) {
                if (startHibaAJet(teki, nozzle->centre, nozzleAxis(*nozzle), paramF(teki, kFireTime)))
                    teki.playSound(kJetSound);
            }
        }
        if (w.aiTimer > paramF(teki, kFireTime)) {
            finishMotion(teki);
            jet.active = false;
            if (teki.effect(kJetSlot) != nullptr) {
                teki.finishEffect(kJetSlot);
                if (teki.seContext != nullptr) teki.seContext->stopSe(kJetSound);
            }
        }
        return teki.lastKey == 0;
    }
};

class TAIhibaAStrategy final : public YaiStrategy {
public:
    TAIhibaAStrategy() : YaiStrategy(3, 0) {
        setActions(0, init);
        setActions(1, stop, timer);
        setActions(2, fire);
    }
    // A hibaA never leaves its home: put back in its AI step (not when drawn, so that a day played
    // without drawing stays the same).
    void act(BTeki& teki) override {
        teki.position = home(teki);
        YaiStrategy::act(teki);
        if (teki.yai.attack.active) cylinderStep(teki.yai.attack);
        followNozzle(teki);
    }
    // The flame stays at the nozzle, along its axis, until it ends, spreading against what stopped
    // its front; without the nozzle it ends.
    static void followNozzle(BTeki& teki) {
        zen::particleGenerator* g = teki.effect(kJetSlot);
        if (g == nullptr) return;
        if (g->finishing()) {
            teki.effects[kJetSlot] = nullptr;
            return;
        }
        CollPart* nozzle = part(teki, FourCharId{"hblp"});
        if (nozzle == nullptr) {
            teki.finishEffect(kJetSlot);
            return;
        }
        g->position = nozzle->centre;
        g->emitDirection = nozzleAxis(*nozzle);
        turnJetParticlesAtFront(teki.yai.attack, *g);
    }

    TAIAinitHibaA init{1};
    TAIAstop stop{-1};
    TAIAtimerReactionHibaA timer{2, 0.0f};
    TAIAfireAttackHibaA fire{1, 8};
};

}  // namespace

TekiStrategy* makeYaiHibaAStrategy() { return new (gsys->alloc(sizeof(TAIhibaAStrategy))) TAIhibaAStrategy; }
