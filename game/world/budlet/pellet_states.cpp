#include "game/port/coop_state.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_state.h"
#include "game/world/core/demo_flags.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"pelletState"};

constexpr int kFirstPelletFlag = 10;  // the first pellet into an Onion

// The states without behaviour of their own.
class PelletPlainState final : public PelletState {
public:
    PelletPlainState(int id, const char* name) : PelletState(id, name) {}
};

void setScale(Pellet& pellet, float s) { pellet.scale = Vector3f{s, s, s}; }

float modelScale(const Pellet& pellet) { return pellet.config != nullptr ? pellet.config->scale.value : 1.0f; }

Vector3f goalTopPoint(const Creature& goal) {
    return goal.position + Vector3f{0.0f, PelletGoalState::kTopHeight, 0.0f};
}

}  // namespace

PelletStateMachine::PelletStateMachine() : StateMachine<Pellet>(kLog) {}

void PelletStateMachine::init(Pellet& /*pellet*/) {
    create(PelletStateId::kCount);
    registerState(ambrel::heapNew<PelletPlainState>(PelletStateId::kNormal, "NORMAL"));
    registerState(ambrel::heapNew<PelletAppearState>());
    registerState(ambrel::heapNew<PelletSwallowedState>());
    registerState(ambrel::heapNew<PelletGoalState>());
    registerState(ambrel::heapNew<PelletPlainState>(PelletStateId::kDead, "DEAD"));
    registerState(ambrel::heapNew<PelletUfoLoadState>());
}

// --- APPEAR

void PelletAppearState::init(Pellet& pellet) {
    progress = 0.1f;
    setScale(pellet, modelScale(pellet) * progress);
    wait = kWait;
}

void PelletAppearState::exec(Pellet& pellet) {
    const float dt = gsys->frameDt;
    const bool grown = progress >= 1.0f;
    progress += kGrowRate * dt;
    if (progress > 1.0f) progress = 1.0f;
    setScale(pellet, modelScale(pellet) * progress);
    if (!grown) return;
    wait -= dt;
    if (wait < 0.0f) transit(pellet, PelletStateId::kNormal);
}

void PelletAppearState::procBounceMsg(Pellet& pellet, Msg& /*msg*/) { transit(pellet, PelletStateId::kNormal); }

// --- UFOLOAD

void PelletUfoLoadState::init(Pellet& /*pellet*/) { framesLeft = kFrames; }

void PelletUfoLoadState::exec(Pellet& pellet) {
    if (--framesLeft == 0) {
        transit(pellet, PelletStateId::kAppear);
        return;
    }
    if (mapMgr != nullptr) pellet.position.y = mapMgr->getMinY(pellet.position.x, pellet.position.z);
    kLog.print("setting ufo parts(%s) : y=%f\n", pellet.config != nullptr ? pellet.config->name.value.text : "",
               static_cast<double>(pellet.position.y));
}

void PelletUfoLoadState::cleanup(Pellet& pellet) { pellet.flags |= Creature::kStandStill; }

// --- SWALLOWED

void PelletSwallowedState::exec(Pellet& pellet) {
    if ((pellet.flags & Creature::kHeldInMouth) != 0) return;
    kLog.print("pellet ha tasukatta !\n");
    transit(pellet, PelletStateId::kNormal);
}

void PelletSwallowedState::cleanup(Pellet& pellet) {
    pellet.endStick();
    pellet.mouthPart = nullptr;
    pellet.flags &= ~Creature::kHeldInMouth;
}

// --- GOAL

void PelletGoalState::init(Pellet& pellet) {
    Creature* goal = pellet.goal;
    shipGoal = goal != nullptr && goal->objType == ObjectKind::Ufo ? 1 : 0;
    if (shipGoal == 0 && playerState != nullptr && !ambrel::coop::isTwoCaptainMode() &&
        !playerState->demoFlags.isFlag(kFirstPelletFlag)) {
        kLog.print("** FIRST PELLET IN\n");
        playerState->demoFlags.setFlag(kFirstPelletFlag, &pellet);
    }
    pellet.animSpeed = 120.0f;
    t = 0.0f;
    delay = kDelay;
    distance = kTopHeight;
    pellet.flags |= Creature::kNoGravity;
    pellet.velocity.y = 0.0f;
    startScale = pellet.scale.x;
    firstFrame = 0;
    speed = 0.0f;
    kLog.print("PELLET GOAL START*******\n");
    for (Creature* s = pellet.stickers; s != nullptr; s = s->nextSticker) {
        kLog.print("still stick %s\n", ObjectKind::getName(s->objType));
    }
}

void PelletGoalState::exec(Pellet& pellet) {
    const float dt = gsys->frameDt;
    if (delay > 0.0f) {
        pellet.velocity.x = pellet.velocity.z = 0.0f;
        firstFrame = 1;
        delay -= dt;
        return;
    }
    const Vector3f top = pellet.goal != nullptr ? goalTopPoint(*pellet.goal) : pellet.position;
    if (firstFrame != 0) {
        firstFrame = 0;
        startPosition = pellet.position;
        t = 0.0f;
        speed = 0.0f;
        distance = startPosition.distance(top);
    }
    pellet.position = startPosition + (top - startPosition) * t;
    setScale(pellet, (1.0f - 0.75f * t) * startScale);
    // A goal that stands where the pellet is takes it at once.
    t = distance > 0.0f ? t + dt * speed / distance : 1.0f;
    speed += kAcceleration * dt;
    if (t < 1.0f) return;
    if (pellet.goal != nullptr && pellet.goal->objType == ItemMgr::kGoal && pellet.config != nullptr) {
        const PelletConfig& c = *pellet.config;
        GoalItem::takePellet(static_cast<ItemCreature&>(*pellet.goal), c.kind.value, c.ownSprouts.value,
                             c.otherSprouts.value);
    }
    pellet.active = 0;
    pellet.kill(false);
    transit(pellet, PelletStateId::kDead);
}

void PelletGoalState::cleanup(Pellet& /*pellet*/) {
    kLog.print("pelletGoalState * CLEAN UP\n");
    kLog.print("** DONE\n");
}
