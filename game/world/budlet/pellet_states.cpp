/*
 * Carries a pellet from its appearance to its delivery through states that hand over by transit. A
 * restored ship part settles for a few frames, then grows into view and comes to rest; a pellet
 * held in a mouth returns to rest once released. The goal state waits, draws the pellet to the
 * goal's top point, delivers it and kills it. Timers and start values live in the state objects,
 * so one set of states can serve only one pellet at a time.
 */
#include <cstdio>

#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/env_switch.h"
#include "game/port/run_mode.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/budlet/pellet_state.h"
#include "game/world/budlet/pellet_view.h"
#include "game/world/core/demo_flags.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/suckable.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

// The state machine keeps a pointer to this log, so it has to outlive every machine built with it.
const ambrel::ModuleLog kLog{"pelletState"};

constexpr int kFirstPelletFlag = 10;  // the first pellet into an Onion, on the first course
constexpr int kFirstCourse = 0;

// The states without behaviour of their own.
class PelletNormalState final : public PelletState {
public:
    PelletNormalState() : PelletState(PelletStateId::kNormal, "NORMAL") {}
};
class PelletDeadState final : public PelletState {
public:
    PelletDeadState() : PelletState(PelletStateId::kDead, "DEAD") {}
};

void setScale(Pellet& pellet, float s) { pellet.scale = Vector3f{s, s, s}; }

// Each pellet taken in prints its id, its goal and the tick.
void reportDelivery(const Pellet& pellet, const Creature& goal) {
    if (!pelletReportsOn() || pellet.config == nullptr) return;
    char text[5];
    pelletIdText(pellet, text);
    if (Suckable::isShip(goal)) {
        std::printf("[netplay-test] pellet %s into the ship at tick %u\n", text, ambrel::det::currentTick());
    } else {
        std::printf("[netplay-test] pellet %s into the Onion of colour %d at tick %u\n", text,
                    static_cast<const ItemCreature&>(goal).colour, ambrel::det::currentTick());
    }
    std::fflush(stdout);
}

float modelScale(const Pellet& pellet) { return pellet.config != nullptr ? pellet.config->scale.value : 1.0f; }

}  // namespace

bool pelletReportsOn() {
    // Read once, on the first call: changing the environment later in the same run has no effect.
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_DELIVERIES");
    return on;
}

void pelletIdText(const Pellet& pellet, char (&text)[5]) {
    const FourCharId id = pellet.config != nullptr ? pellet.config->id : FourCharId{"----"};
    for (int i = 0; i < 4; ++i) text[i] = id.at(i);
    text[4] = '\0';
}

PelletStateMachine::PelletStateMachine() : StateMachine<Pellet>(kLog) {}

void PelletStateMachine::init(Pellet& /*pellet*/) {
    // The tables must exist first: with the limit still 0, registerState would drop each state.
    // Registration order is free because lookups go by id; kGoal, id 1, sits at index 3. A further
    // state needs an id below kCount.
    create(PelletStateId::kCount);
    registerState(ambrel::heapNew<PelletNormalState>());
    registerState(ambrel::heapNew<PelletAppearState>());
    registerState(ambrel::heapNew<PelletSwallowedState>());
    registerState(ambrel::heapNew<PelletGoalState>());
    registerState(ambrel::heapNew<PelletDeadState>());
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
    // Taken before the step, so the frame that reaches full size does not yet count towards the
    // wait. At 1/30 s a frame, progress rises by about 0.111 from 0.1: eight frames give 0.989,
    // the ninth is cut to 1, and the wait starts with the tenth.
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
    // Counting down before the test makes 8 mean seven frames of placing on the ground, with the
    // change of state on the eighth call.
    if (--framesLeft == 0) {
        transit(pellet, PelletStateId::kAppear);
        return;
    }
    if (mapMgr != nullptr) pellet.position.y = mapMgr->getMinY(pellet.position.x, pellet.position.z);
    kLog.print("setting ufo parts(%s) : y=%f\n", pellet.config != nullptr ? pellet.config->name.value.text : "",
               static_cast<double>(pellet.position.y));
}

// Runs inside transit before the next state's init, so the part is already marked to stand still
// when it starts to grow.
void PelletUfoLoadState::cleanup(Pellet& pellet) { pellet.flags |= Creature::kStandStill; }

// --- SWALLOWED

void PelletSwallowedState::exec(Pellet& pellet) {
    if ((pellet.flags & Creature::kHeldInMouth) != 0) return;
    kLog.print("pellet ha tasukatta !\n");
    transit(pellet, PelletStateId::kNormal);
}

// Frees the pellet from the mouth on any way out of the state, also when something other than exec
// moves it on while the flag is still set.
void PelletSwallowedState::cleanup(Pellet& pellet) {
    pellet.endStick();
    pellet.mouthPart = nullptr;
    pellet.flags &= ~Creature::kHeldInMouth;
}

// --- GOAL

namespace {

constexpr int kPartMovieFlag = 13;  // the first part into the ship: its cut scene was shown
constexpr int kPartSeenFlag = 12;
constexpr int kShipPartMovie = 79;
constexpr int kNextLevelMovie = 2;  // the movie type of a part that brings the next power level
constexpr int kShipPartsInAll = 30;
constexpr int kOnionSuckEffect = 0;
constexpr int kShipSuckEffect = 21;
constexpr int kShipSuckEffect2 = 22;
constexpr int kGoalSound = 203;
// Indexed by the power level the part brings. Entry 0 only fills its place, since a movie is
// requested just for levels above 0.
constexpr int kLevelMovies[6] = {-1, 17, 18, 19, 25, 26};

GameInterface* gameInterface() { return gameflow().gameInterface; }

void requestMovie(int index, int value, Pellet& pellet) {
    if (GameInterface* game = gameInterface()) {
        game->movie(index, value, &pellet, &pellet.position, &pellet.rotation, -1, true);
    }
}

void startEffect(int n, const Vector3f& at) {
    if (GameCoreSection::effectTable != nullptr) GameCoreSection::effectTable->start(n, at);
}

// The ship's power level the next part brings: the part counts of the levels are AI constants.
int levelAfterNextPart(int collected) {
    const AIConstant* k = AIConstant::instance;
    const int level2 = k != nullptr ? k->parms.p19.value : 6;
    const int level3 = k != nullptr ? k->parms.p20.value : 12;
    const int level4 = k != nullptr ? k->parms.p21.value : 29;
    // The part being drawn in is taken as not yet counted, hence the + 1. With the fallback
    // limits, 5 collected parts give 6 and so level 2, while 6 give 7 and so -1, no new level.
    const int next = collected + 1;
    if (next == level2) return 2;
    if (next == level3) return 3;
    if (next == level4) return 4;
    if (collected == kShipPartsInAll - 1) return 5;
    if (collected == 0) return 1;
    return -1;
}

// The part count that reaches the level after `level` (0..5).
int partsForNextLevel(int level) {
    const AIConstant* k = AIConstant::instance;
    const int table[6] = {1,
                          k != nullptr ? k->parms.p19.value : 6,
                          k != nullptr ? k->parms.p20.value : 12,
                          k != nullptr ? k->parms.p21.value : 29,
                          k != nullptr ? k->parms.p22.value : 30,
                          kShipPartsInAll};
    // Clamped to the table: level -1 reads entry 0, a count of 1, and level 9 reads entry 5, a
    // count of 30.
    return table[level < 0 ? 0 : (level > 5 ? 5 : level)];
}

void shipPartMovies(Pellet& pellet) {
    if (playerState == nullptr) return;
    PlayerState& player = *playerState;
    const int collected = player.getCurrParts();
    GameFlow& flow = gameflow();
    // The part's index and movie type become the tutorial context: the part's own window and the
    // movie's form and sound follow from them.
    if (player.demoFlags.isFlag(kPartMovieFlag)) {
        const int info = pellet.config != nullptr ? PelletMgr::getUfoPartIndex(pellet.config->id) : -1;
        // At ship level 1 with 5 parts collected, 5 + 1 equals the fallback limit 6 and the type
        // is 2; with 4 collected it is 0.
        const int type = collected + 1 == partsForNextLevel(player.shipLevel) ? kNextLevelMovie : 0;
        kLog.print("suicomi movie :- type = %d : info = %d\n", type, info);
        flow.tutorialMessage = static_cast<std::int16_t>(info);
        flow.tutorialKind = static_cast<std::int16_t>(type);
        requestMovie(kShipPartMovie, info, pellet);
    } else {
        flow.tutorialMessage = -1;
        player.demoFlags.setFlag(kPartMovieFlag, pellet.goal);
        player.demoFlags.setFlagOnly(kPartSeenFlag);
    }
    const int level = levelAfterNextPart(collected);
    // Separate from the part's own movie above, so one part can request both. A level the ship
    // already has is skipped.
    if (level > 0 && level != player.shipLevel) requestMovie(kLevelMovies[level], 0, pellet);
}

}  // namespace

void PelletGoalState::init(Pellet& pellet) {
    Creature* goal = pellet.goal;
    shipGoal = goal != nullptr && Suckable::isShip(*goal) ? 1 : 0;
    const bool twoCaptains = ambrel::coop::isTwoCaptainMode();
    if (shipGoal != 0 && !twoCaptains && !ambrel::missionActive()) shipPartMovies(pellet);
    const StageInfo* stage = stageList().current;
    const bool firstCourse = stage != nullptr && stage->courseId == kFirstCourse;
    if (shipGoal == 0 && firstCourse && playerState != nullptr && !twoCaptains &&
        !playerState->demoFlags.isFlag(kFirstPelletFlag)) {
        kLog.print("** FIRST PELLET IN\n");
        playerState->demoFlags.setFlag(kFirstPelletFlag, &pellet);
    }
    pellet.animSpeed = 120.0f;
    if (pellet.view != nullptr) pellet.view->viewSetSpeed(120.0f);
    t = 0.0f;
    delay = kDelay;
    distance = goal != nullptr ? Suckable::getTopPoint(*goal).distance(Suckable::getSuckPoint(*goal)) : 0.0f;
    // With gravity off and the vertical speed cleared here, exec has to clear only x and z to hold
    // the pellet during the delay.
    pellet.flags |= Creature::kNoGravity;
    pellet.velocity.y = 0.0f;
    if (goal != nullptr && shipGoal == 0) startEffect(kOnionSuckEffect, Suckable::getSuckPoint(*goal));
    startScale = pellet.scale.x;
    if (goal != nullptr) Creature::playCreatureSound(goal, kGoalSound);
    pellet.angularVelocity = pellet.angularVelocity + Vector3f{100.0f, 200.0f, 10.0f};
    if (goal != nullptr && shipGoal != 0 && GameCoreSection::effectTable != nullptr) {
        // Both run from the ship's suck point up to its top point.
        const Vector3f suck = Suckable::getSuckPoint(*goal), top = Suckable::getTopPoint(*goal);
        GameCoreSection::effectTable->start(kShipSuckEffect, suck, top);
        GameCoreSection::effectTable->start(kShipSuckEffect2, suck, top);
    }
    firstFrame = 0;
    speed = 0.0f;
    kLog.print("PELLET GOAL START*******\n");
    for (Creature* s = pellet.stickers; s != nullptr; s = s->nextSticker) {
        kLog.print("still stick %s\n", ObjectKind::getName(s->objType));
    }
    // A ship part meets its goal twice: suckIn here at the start and receivePart on arrival. Any
    // other pellet gets its suckIn on arrival.
    const bool part = pellet.config != nullptr && pellet.config->kind.value == PelletConfig::kShipPart;
    if (part && goal != nullptr) Suckable::suckIn(*goal, pellet, 1.0f);
}

void PelletGoalState::exec(Pellet& pellet) {
    const float dt = gsys->frameDt;
    // Holds the pellet for 1.5 seconds and keeps firstFrame at 1, so the start point is taken when
    // the pull begins, from wherever the pellet is by then.
    if (delay > 0.0f) {
        pellet.velocity.x = pellet.velocity.z = 0.0f;
        firstFrame = 1;
        delay -= dt;
        return;
    }
    // If there is no goal when the delay ends, the target is the pellet's own position: the
    // distance is 0, t becomes 1 and the pellet is killed without a delivery.
    const Vector3f top = pellet.goal != nullptr ? Suckable::getTopPoint(*pellet.goal) : pellet.position;
    if (firstFrame != 0) {
        firstFrame = 0;
        startPosition = pellet.position;
        t = 0.0f;
        speed = 0.0f;
        distance = startPosition.distance(top);
    }
    // Position and size use t from before this frame's step, so a t past 1 never carries the
    // pellet beyond the top. The size falls towards a quarter: t 0.5 gives 0.625 of the start
    // scale.
    pellet.position = startPosition + (top - startPosition) * t;
    setScale(pellet, (1.0f - 0.75f * t) * startScale);
    // A goal that stands where the pellet is takes it at once.
    t = distance > 0.0f ? t + dt * speed / distance : 1.0f;
    // Raised after t has moved, so the pull starts from rest. The way covered is about 360 times
    // the seconds squared: a distance of 360 takes about one second.
    speed += kAcceleration * dt;
    if (t < 1.0f) return;
    if (pellet.goal != nullptr) {
        reportDelivery(pellet, *pellet.goal);
        const bool part = pellet.config != nullptr && pellet.config->kind.value == PelletConfig::kShipPart;
        if (part) {
            Suckable::receivePart(*pellet.goal, pellet, 1.0f);
        } else {
            Suckable::suckIn(*pellet.goal, pellet, 1.0f);
            if (pellet.config != nullptr) ambrel::recordMissionPellet(pellet.config->shapeId.value);
        }
    }
    // Comes after the delivery, which still reads the pellet. transit then writes the new state
    // into it, so the object must remain usable after kill.
    pellet.active = 0;
    pellet.kill(false);
    transit(pellet, PelletStateId::kDead);
}

void PelletGoalState::cleanup(Pellet& /*pellet*/) {
    kLog.print("pelletGoalState * CLEAN UP\n");
    if (shipGoal != 0 && GameCoreSection::effectTable != nullptr) GameCoreSection::effectTable->kill(kShipSuckEffect);
    kLog.print("** DONE\n");
}
