// The shell, a clam fixed at its home that guards a pearl in its mouth and swallows what comes
// close to it, and the pearl (or the ship-part pearl) it makes.
#include <cmath>
#include <cstdint>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/particle_generator.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/interaction.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"

namespace {

using TP = TekiParameters;

const ambrel::ModuleLog kLog{"taishell"};

// The shell's own parameters are numbered after the common ones: this is the first int index past
// the common ints, and kOpeningPeriod the first float index past the common floats. The two lists
// are counted apart, so the indices work only with getI and getF respectively.
constexpr int kClosingLoopCount = TP::kCommonIntCount;
constexpr int kOpeningPeriod = TP::kCommonFloatCount;

using namespace tekimotion;

constexpr int kSoundTresure = 105;
constexpr int kSoundKurioneHit = 137;
constexpr int kShellGlow = 92, kShellSnap = 224, kPearlBurst = 91, kSnapRumble = 4;
constexpr int kGlowJoint = 6;

// Narrows a pointer to what %08x prints. With 64-bit pointers only the low 32 bits remain, so the
// result serves for log lines and can't be turned back into a pointer.
unsigned address(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

// The range parameter grows with the shell: a size factor of 1.5 and a range of 40 give 60. The
// pellet, wake and eat checks all use this radius, so changing it shifts all three together.
float mouthRadius(BTeki& shell) { return shell.sizeFactor() * shell.getParameterF(TP::kAttackableRange); }

// Replaces the height only; x and z stay. Without a map the point comes back unchanged.
Vector3f onGround(Vector3f at) {
    if (mapMgr != nullptr) at.y = mapMgr->getMinY(at.x, at.z, true);
    return at;
}

// Height counts here, unlike in the pellet check of TaiShellSaveItemPositionAction, which measures
// on the ground plane.
float distance3(const Vector3f& a, const Vector3f& b) {
    const Vector3f d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Puts the held pearl back on the ground at the mouth at each step. It answers false on every
// path, so it never causes a transition and the actions after it in the list still run.
class TaiShellSetPositionAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& shell) override {
        Creature* held = shell.handOverCaptain(BTeki::kHeld);
        // The slot yields a plain Creature, so the kind must be checked before the cast to BTeki
        // below.
        if (held == nullptr || held->objType != ObjectKind::Teki) return false;
        // A pearl that is no longer alive is left where it is.
        if ((static_cast<BTeki*>(held)->options & BTeki::kAlive) == 0) return false;
        held->position = onGround(shell.spawnPoint());
        return false;
    }
};

// Early in the motion, up to key frame 2, draws the pearl's pellet back to the mouth if it lies
// within the mouth radius. After that frame, or farther out, the pellet keeps its position.
class TaiShellSaveItemPositionAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& shell) override {
        if (shell.motionFrame > shell.motionKeyFrame(2)) return false;
        Creature* held = shell.handOverCaptain(BTeki::kHeld);
        if (held == nullptr || held->objType != ObjectKind::Teki) return false;
        Creature* pellet = static_cast<BTeki*>(held)->pellet;
        if (pellet == nullptr) return false;
        const Vector3f mouth = shell.spawnPoint();
        // Only x and z are measured, so a pellet above or below the mouth still counts: offsets of
        // 3 and 4 make 5, whatever the height.
        const float dx = pellet->position.x - mouth.x, dz = pellet->position.z - mouth.z;
        if (std::sqrt(dx * dx + dz * dz) <= mouthRadius(shell)) pellet->position = onGround(mouth);
        return false;
    }
};

// Fires at the first captain or Budlet within the mouth radius. It applies neither the recognition
// nor the sticker test of TaiShellEatAction, so a creature that starts the closing need not be one
// that gets swallowed.
class TaiShellNaviBudlInsideAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& shell) override {
        const Vector3f mouth = shell.spawnPoint();
        const float r = mouthRadius(shell);
        for (ObjectMgr* mgr : {static_cast<ObjectMgr*>(naviMgr), static_cast<ObjectMgr*>(budlMgr)}) {
            if (mgr == nullptr) continue;
            for (int i = mgr->getFirst(); !mgr->isDone(i); i = mgr->getNext(i)) {
                Creature* creature = mgr->getObject(i);
                if (creature != nullptr && distance3(creature->position, mouth) <= r) return true;
            }
        }
        return false;
    }
};

// Sends a swallow to every creature that qualifies, not just the nearest. It fires once at least
// one was sent; the creature's answer is not read, so a refused swallow counts too.
class TaiShellEatAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& shell) override {
        TekiPositionDistanceCondition mouth(shell.spawnPoint(), mouthRadius(shell));
        TekiStickerCondition sticker(&shell);
        bool ate = false;
        for (ObjectMgr* mgr : {static_cast<ObjectMgr*>(naviMgr), static_cast<ObjectMgr*>(budlMgr)}) {
            if (mgr == nullptr) continue;
            for (int i = mgr->getFirst(); !mgr->isDone(i); i = mgr->getNext(i)) {
                Creature* creature = mgr->getObject(i);
                // The null test must stay first, since the other three dereference the creature.
                // Those that match the sticker condition for this shell are passed over even
                // inside the mouth.
                if (creature == nullptr || !TekiRecognitionCondition::recognised(*creature) ||
                    sticker.satisfy(*creature) || !mouth.satisfy(*creature))
                    continue;
                InteractSwallow swallow(&shell, 0, nullptr);
                creature->acceptInteraction(swallow);
                ate = true;
            }
        }
        return ate;
    }
};

// Plays both sounds once, when the state starts, and on the shell rather than the pearl. It finds
// the shell through the kTarget reference set in TaiShellStrategy::start and stays silent if that
// is gone.
class TaiPearlTresureSoundAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& pearl) override {
        Creature* shell = pearl.handOverCaptain(BTeki::kTarget);
        if (shell == nullptr || shell->objType != ObjectKind::Teki) return;
        static_cast<BTeki*>(shell)->playSound(kSoundTresure);
        static_cast<BTeki*>(shell)->playSound(kSoundKurioneHit);
    }
};

// Writes the highest byte first, with shifts of 24, 16, 8 and 0: 0x61626364 becomes "abcd". The
// fifth char is the terminator that %s needs.
void idToText(FourCharId id, char (&text)[5]) {
    for (int i = 0; i < 4; ++i) text[i] = static_cast<char>(id.value >> (24 - 8 * i));
    text[4] = '\0';
}

// The cycle is: wait (0), a creature comes near (1), the timer runs out (2), the loops are counted
// (3), then eat. A catch leads through 4 back to 0, a miss straight to 0.
class TaiShellStrategy final : public TaiStrategy {
public:
    explicit TaiShellStrategy(TekiParameters& p) : TaiStrategy(5, 0) {
        // One placing action serves all five states, which works because it stores nothing. It
        // stands first in each list so that the pearl is placed even in the step that switches
        // state.
        auto* place = tekiNew<TaiShellSetPositionAction>(-1);
        // The inside check comes last, so the pearl, the pellet and the motion are handled before
        // it can end the step.
        setState(0,
                 tekiState({place, tekiNew<TaiShellSaveItemPositionAction>(-1),
                            tekiNew<TaiContinuousMotionAction>(-1, kWait1), tekiNew<TaiShellNaviBudlInsideAction>(1)}));
        setState(1, tekiState({place, tekiNew<TaiContinuousMotionAction>(-1, kType1),
                               tekiNew<TaiTimerAction>(2, 0, p.getF(kOpeningPeriod), 0.0f)}));
        setState(2, tekiState({place, tekiNew<TaiCountLoopAction>(3, p.getI(kClosingLoopCount)),
                               tekiNew<TaiContinuousMotionAction>(-1, kType2)}));
        // Order decides here: a catch goes to 4 and ends the step, so TaiOnceAction is asked only
        // when nothing was swallowed. Swapped, it could leave for 0 before the mouth was checked.
        setState(3, tekiState({place, tekiNew<TaiShellEatAction>(4), tekiNew<TaiOnceAction>(0)}));
        setState(4, tekiState({place, tekiNew<TaiContinuousMotionAction>(0, kType4),
                               tekiNew<TaiTypeNaviWatchResultOnAction>(-1)}));
    }

    void start(BTeki& shell) override {
        // Goes into effect slot 0, where placeEffects looks for it. The zero position is a
        // placeholder until placeEffects moves the glow to its joint.
        shell.startEffect(kShellGlow, Vector3f{}, 0);
        TaiStrategy::start(shell);
        shell.clearOptions(BTeki::kContactTarget);
        shell.clearOptions(BTeki::kLifeGauge);
        TekiPersonality& personality = *shell.personality;
        int kind = TekiMgr::kPearl;
        // A parameter of 1 asks for the ship-part kind. If the player already has that part, the
        // shell makes an ordinary pearl instead.
        if (personality.getI(TekiPersonality::kParameter0) == 1) {
            if (playerState != nullptr && playerState->hasUfoPart(personality.pelletId)) {
                char text[5];
                idToText(personality.pelletId, text);
                kLog.print("!!!TaiShellStrategy::start:%08x:%s already exists\n", address(&shell), text);
                // Must happen before the id is copied to the pearl below, or the ordinary pearl
                // would carry the part a second time.
                personality.pelletId = FourCharId{"none"};
            } else {
                kind = TekiMgr::kRocpe;
            }
        }
        BTeki* pearl = shell.generateTeki(kind);
        // On failure the shell runs on without a pearl and keeps its pellet id; the held-pearl
        // actions do nothing when their slot is empty.
        if (pearl == nullptr) {
            kLog.print("!TaiShellStrategy::start:teki==null:%08x\n", address(&shell));
            return;
        }
        pearl->personality->pelletId = personality.pelletId;
        pearl->startAI(0);
        pearl->position = shell.spawnPoint();
        pearl->faceDirection = shell.faceDirection;
        // The link goes both ways: the shell places the pearl through kHeld, and the pearl finds
        // the shell for its sounds through kTarget.
        shell.references[BTeki::kHeld].set(pearl);
        pearl->references[BTeki::kTarget].set(&shell);
        // The id has been handed over, so just one of the two holds it.
        personality.pelletId = FourCharId{"none"};
    }

    // Key 0 alone has an effect: the snap and a rumble, both at the mouth.
    void createEffect(BTeki& shell, int key) override {
        if (key != 0 || EffectMgr::instance() == nullptr) return;
        shell.startEffect(kShellSnap, shell.spawnPoint());
        teki::rumbleNear(kSnapRumble, shell.spawnPoint());
    }
    // The glow sits on its joint while the shell is shown.
    void placeEffects(BTeki& shell) override {
        zen::particleGenerator* glow = shell.effect(0);
        if (glow == nullptr) return;
        shell.pauseEffect(0, (shell.options & BTeki::kVisible) == 0);
        glow->position = shell.jointPosition(kGlowJoint);
    }

    // Back at home every AI step, so that a day played without drawing stays the same.
    void act(BTeki& shell) override {
        shell.position = shell.personality->position;
        TaiStrategy::act(shell);
    }

    // And before every draw, so that nothing pushed it off home between two steps; only the first
    // pass of a frame may change what the simulation reads.
    void draw(BTeki& shell, Graphics& gfx) override {
        if (ambrel::runModeQueries.firstDrawPass()) shell.position = shell.personality->position;
        shell.drawDefault(gfx);
    }
};

// Begins in state 2, at rest. Damage leads to 1 and from there back to 2; the dead action leads
// from either to 0, where each action has next state -1, so none of them leaves it.
class TaiPearlStrategy final : public TaiStrategy {
public:
    TaiPearlStrategy() : TaiStrategy(3, 2) {
        // Shared by states 1 and 2 and first in both, so it is asked before the damage actions.
        auto* dead = tekiNew<TaiDeadAction>(0);
        setState(0,
                 tekiState({tekiNew<TaiPearlTresureSoundAction>(-1), tekiNew<TaiSpawnItemsAction>(-1),
                            tekiNew<TaiDyingAction>(-1, kDead), tekiNew<TaiSetOptionAction>(-1, BTeki::kShadow, false),
                            tekiNew<TaiEffectAction>(-1, kPearlBurst)}));
        setState(1, tekiState({dead, tekiNew<TaiDamagingAction>(2, kDamage)}));
        setState(2, tekiState({dead, tekiNew<TaiDamageAction>(1), tekiNew<TaiMotionAction>(-1, kWait1)}));
    }
};

}  // namespace

// The constructor reads the opening period and loop count once and passes them to the actions, so
// a parameter changed later doesn't reach a strategy already built.
TekiStrategy* makeShellStrategy(TekiParameters& parameters) { return tekiNew<TaiShellStrategy>(parameters); }
TekiStrategy* makePearlStrategy(TekiParameters& /*parameters*/) { return tekiNew<TaiPearlStrategy>(); }
