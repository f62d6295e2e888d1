/*
 * Builds and runs the tree of actions a Budl follows. TopAction::build allocates the child actions
 * in one table, and exec runs the entry that `current` names until it reports done or failed. It
 * then cleans that child up and uses the Budl's mode and action state to choose between rejoining
 * the captain, putting down a bomb, going free and looking for new work. A `current` of -1 means
 * that no child runs, and the next exec then starts the free action unless the Budl is flying.
 * Children start through Child::initialise, which resets the emotion and action state that exec
 * reads when the child ends.
 */
#include "game/world/actions/action.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/world/actions/act_attack.h"
#include "game/world/actions/act_crowd.h"
#include "game/world/actions/act_decoy.h"
#include "game/world/actions/act_enter.h"
#include "game/world/actions/act_formation.h"
#include "game/world/actions/act_free.h"
#include "game/world/actions/act_guard.h"
#include "game/world/actions/act_move.h"
#include "game/world/actions/act_pullout.h"
#include "game/world/actions/act_shoot.h"
#include "game/world/actions/act_transport.h"
#include "game/world/actions/act_work.h"
#include "game/world/actions/act_work_search.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/captains/navi.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"aiAction"};
const ambrel::ModuleLog kBudlLog{"budl"};
constexpr int kWaterKind = 1;  // the water item
// Measured on the ground plane. An item exactly 200 away is already out of reach.
constexpr float kWaterReach = 200.0f;
// The statistics lines go to the game log without a module name.
void statsLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text longer than 511 characters is cut. The length therefore comes from strlen on the buffer,
// because vsnprintf returns the uncut length, which could run past the buffer's end.
void statsLine(const char* format, ...) {
    if (ambrel::gLogStream == nullptr) return;
    char buffer[512] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    ambrel::gLogStream->write(buffer, static_cast<int>(std::strlen(buffer)));
}

// Just the first character counts: "1" and "10" switch on, while "0", an empty value or an unset
// variable leave it off.
bool envSwitch(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '1';
}

unsigned long long wallClockMs() {
    using namespace std::chrono;
    return static_cast<unsigned long long>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Distance to the captain in x and z, ignoring height: offsets of 3 and 4 give 5. Without a
// captain it returns -1, which would pass a "within range" test, so callers must check the leader
// as well.
float captainGap(Budl& budl) {
    Navi* captain = budl.leader;
    if (captain == nullptr) return -1.0f;
    const float dx = captain->position.x - budl.position.x;
    const float dz = captain->position.z - budl.position.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Allocates on the current game heap and forwards the arguments as std::forward would. Nothing
// here deletes the result, since the heap's reset discards the tree.
template <typename A, typename... Args>
A* make(Args&&... args) {
    return ambrel::heapNew<A>(static_cast<Args&&>(args)...);
}

// The shooting action's approach: it stops between 100 and 220 units from its target.
class ShootApproach : public ActGoto::Initialiser {
public:
    ShootApproach() : ActGoto::Initialiser(nullptr, 220.0f, 100.0f) {}
};

}  // namespace

// The resets come before init so that the action can set its own emotion and state there. The
// initialiser comes after it so that init cannot overwrite the parameters. An entry without an
// action does nothing and returns 0.
int Action::Child::initialise(Creature* arg) {
    int result = 0;
    if (action != nullptr) {
        action->budl->emotion = Budl::kNoEmotion;
        action->budl->actionState = 2;
        result = action->init(arg);
        if (initialiser != nullptr) {
            initialiser->initialise(*action);
        } else {
            action->setDefaults();
        }
    }
    return result;
}

// The tree lives on the game heap with its pooled Budl: the heap's reset discards it whole.
Action::~Action() = default;

// The entries are copied, so callers may pass a local array. The child actions themselves are
// shared by pointer, not duplicated.
void Action::setChildren(int n, const Child* entries) {
    count = static_cast<std::int16_t>(n);
    children = ambrel::heapNewArray<Child>(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) children[i] = entries[i];
}

// Recurses through the virtual cleanup, so an action may be cleaned up without having been
// started, or more than once, and its cleanup must cope with both.
void Action::cleanup() {
    for (int i = 0; i < count; ++i) {
        kLog.print("cleaning up.. %d\n", i);
        if (children[i].action != nullptr) children[i].action->cleanup();
    }
}

// The size test comes first because a negative size would turn into a huge one in the cast.
void Action::getInfo(char* buffer, int size) {
    if (size > 0) std::snprintf(buffer, static_cast<std::size_t>(size), "-");
}

// Keeps the argument because exec needs it again to start the later steps. An empty sequence
// starts nothing, and its first exec reports done.
int AndAction::init(Creature* a) {
    arg = a;
    current = 0;
    return count > 0 ? children[0].initialise(arg) : 0;
}

// Runs one step per call. With two steps, the first one's kDone moves `current` to 1, starts the
// second and returns kContinue; the second one's kDone moves it to 2 and ends the sequence. A
// failed step ends it at once without a cleanup here, which is left to the caller.
int AndAction::exec() {
    Action* running = currentChild();
    if (running == nullptr) return kDone;
    const int status = running->exec();
    if (status == kFailed) return kFailed;
    if (status == kContinue) return kContinue;
    running->cleanup();
    ++current;
    if (current >= count) return kDone;
    // Starting a step resets the emotion and action state again, so what an earlier step left
    // there does not reach TopAction::exec.
    children[current].initialise(arg);
    return kContinue;
}

// The line is logged at every start. As exec then fails straight away, the root moves on at its
// next turn.
int ActIdle::init(Creature* /*arg*/) {
    current = 0;
    kLog.print("%s : work of this kind is not available\n", name);
    return 0;
}

TopAction* TopAction::build(Budl& budl) {
    Budl* b = &budl;
    auto idle = [b](const char* n) -> Action* { return make<ActIdle>(b, n); };
    ActFree* free = make<ActFree>(b);
    ActCrowd* crowd = make<ActCrowd>(b, make<ActBoreSelect>(b));
    auto* shoot = make<ActShoot>(b);
    Action::Child shootSteps[2] = {{make<ActGoto>(b), make<ShootApproach>()}, {make<ActShootCreature>(b), nullptr}};
    shoot->setChildren(2, shootSteps);
    auto* pullout = make<ActPullout>(b);
    Action::Child pulloutSteps[3] = {
        {make<ActGoto>(b), nullptr}, {make<ActAdjust>(b), nullptr}, {make<ActPulloutCreature>(b), nullptr}};
    pullout->setChildren(3, pulloutSteps);
    auto* attack = make<ActAttack>(b);
    Action::Child attackSteps[1] = {{make<ActJumpAttack>(b), nullptr}};
    attack->setChildren(1, attackSteps);
    // Each call makes its own goto and pick steps, so the two picking sequences share no state.
    auto pair = [b](AndAction* both) {
        Action::Child steps[2] = {{make<ActGoto>(b), nullptr}, {make<ActPick>(b), nullptr}};
        both->setChildren(2, steps);
        return both;
    };
    // The order must match TopAction::Index, because start and exec address the children by those
    // numbers. An entry inserted in the middle would shift every action after it.
    Action::Child entries[kChildCount] = {
        {make<ActRandomBoid>(b), nullptr},
        {make<ActWatch>(b), nullptr},
        {make<ActEscape>(b), nullptr},
        {make<ActChase>(b), nullptr},
        {make<ActGoto>(b), nullptr},
        {pair(make<ActPickCreature>(b)), nullptr},
        {make<ActPutItem>(b), nullptr},
        {make<ActFormation>(b), nullptr},
        {attack, nullptr},
        {shoot, nullptr},
        {make<ActGuard>(b), nullptr},
        {pullout, nullptr},
        {pair(make<ActPickItem>(b)), nullptr},
        {make<ActDecoy>(b), nullptr},
        {crowd, nullptr},
        {free, nullptr},
        {make<ActRope>(b), nullptr},
        {make<ActEnter>(b), nullptr},
        {make<ActExit>(b), nullptr},
        {idle("breakWall"), nullptr},
        {idle("mine"), nullptr},
        {make<ActTransport>(b), nullptr},
        {make<ActKinoko>(b), nullptr},
        {idle("Bridge"), nullptr},
        {idle("Push"), nullptr},
        {make<ActPutBomb>(b), nullptr},
        {make<ActRescue>(b), nullptr},
        {idle("weed"), nullptr},
        {idle("stone"), nullptr},
        {idle("boMake"), nullptr},
        {idle("Bou"), nullptr},
    };
    auto* top = make<TopAction>(b);
    top->setChildren(kChildCount, entries);
    // Needs the filled table, so it comes after setChildren.
    work_search::install(*top, budl);
    // The default `current` of 0 would name kRandomBoid, which has not been started. With -1 the
    // first exec starts the free action instead.
    top->current = -1;
    return top;
}

int TopAction::init(Creature* arg) {
    current = 0;
    if (count > 0) children[0].initialise(arg);
    suspended = false;
    return 0;
}

// May be called with no child running. It also lifts a suspension, since otherwise exec would not
// run the child started next.
int TopAction::abandonCurrent() {
    if (Action* running = currentChild()) running->cleanup();
    current = -1;
    budl->topAction = Budl::kNoAction;
    suspended = false;
    return -1;
}

// The old child is ended before the index is checked, so an index out of range leaves the Budl
// with no current child. `current` and topAction are set before the child's init runs, so init
// already sees the new values.
void TopAction::start(int index, Creature* arg) {
    abandonCurrent();
    if (index < 0 || index >= count) return;
    current = static_cast<std::int16_t>(index);
    budl->topAction = index;
    children[index].initialise(arg);
}

void TopAction::sendMsg(Msg& msg) {
    Action* action = this;
    while (action != nullptr) {
        // Tested again at each level, so a handler that suspends the AI keeps the message from
        // going deeper. The next child is looked up after procMsg, so a handler that switches
        // children passes the message to the new one.
        if ((budl->flags & Creature::kAISuspended) != 0) return;
        action->procMsg(*budl, msg);
        action = action->currentChild();
    }
}

// Puts the tree on hold: while `suspended` is set, exec returns kContinue without running a child.
// restart, abandonCurrent and init clear it.
void TopAction::resume() {
    suspended = true;
    if (Action* running = currentChild()) {
        running->resume();
    } else {
        kLog.print("topAction resume : no curr action!\n");
    }
}

void TopAction::restart() {
    suspended = false;
    if (Action* running = currentChild()) {
        running->restart();
    } else {
        kLog.print("topAction restart : no curr action!\n");
    }
}

bool TopAction::resumable() {
    Action* running = currentChild();
    return running != nullptr && running->resumable();
}

void AndAction::draw(Graphics& gfx) {
    if (Action* running = currentChild()) running->draw(gfx);
}

void TopAction::draw(Graphics& gfx) {
    if (Action* running = currentChild()) running->draw(gfx);
}

// With no current child the buffer is left untouched, so the caller should fill it beforehand.
void TopAction::getInfo(char* buffer, int size) {
    if (Action* running = currentChild()) running->getInfo(buffer, size);
}

bool TopAction::actionStatsOn() {
    static const bool on = envSwitch("BUDLET_BUDL_ACTION_STATS");
    return on;
}

bool TopAction::emotionStatsOn() {
    static const bool on = envSwitch("BUDLET_BUDL_EMOTION_STATS");
    return on;
}

namespace {

// The emotion read before the behaviour switched: shown through the EMOTION state when there is one.
int showEmotion(Budl& budl, std::uint8_t emotion, const char* reason) {
    // Both ways out return kContinue, so exec can hand this result straight back.
    if (emotion == Budl::kNoEmotion) return Action::kContinue;
    // Written back because starting the next action through Child::initialise has cleared it.
    budl.emotion = emotion;
    if (TopAction::emotionStatsOn()) {
        statsLine("[PC Budl] reloj=%llu  emocion %d -> BUDLSTATE_Emotion por %s (modo %d, actionState %d)\n",
                  wallClockMs(), int(emotion), reason, int(budl.mode), int(budl.actionState));
    }
    budl.transit(BudlStateId::kEmotion);
    return Action::kContinue;
}

}  // namespace

void TopAction::pickUpWaterOnTheWay() {
    // The cast is valid only while `current` is kFormation, which exec checks before calling.
    auto* formation = static_cast<ActFormation*>(currentChild());
    if (formation == nullptr || !formation->pickUp || itemMgr == nullptr) return;
    // Takes the first match in the manager's order, not the nearest one.
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        Creature* item = itemMgr->getObject(i);
        if (item == nullptr || item->objType != kWaterKind || !item->isVisible() || item->heldBy.get() != nullptr) {
            continue;
        }
        if (ai::flatDistance(budl->position, item->position) >= kWaterReach) continue;
        abandonCurrent();
        current = kPickItem;
        budl->topAction = kPickItem;
        // The water found is not passed on; the picking action starts with a null argument.
        children[kPickItem].initialise(nullptr);
        kBudlLog.print("pick mode start?\n");
        budl->mode = BudlMode::kPickItem;
        return;
    }
}

int TopAction::exec() {
    if (suspended) return kContinue;
    if (current == -1) {
        // A flying Budl stays without a child and is asked again at the next call. Otherwise the
        // free action is started now and first run at the next call.
        if (!budl->inState(BudlStateId::kFlying)) {
            budl->mode = Budl::kFree;
            current = kFree;
            budl->topAction = kFree;
            children[kFree].initialise(nullptr);
        }
        return kContinue;
    }
    // Done before the child runs, so a switch to picking takes effect in this same call.
    if (current == kFormation && budl->flowerStage != 2) pickUpWaterOnTheWay();
    const int status = currentChild() != nullptr ? currentChild()->exec() : kDone;
    if (status != kFailed && status != kDone) return kContinue;
    // The child's own exec may have abandoned the tree, in which case its cleanup has already run.
    if (current == -1) return kFailed;
    currentChild()->cleanup();
    const int finished = current;
    // Cleared before a new action is chosen, so that start finds no child and does not clean the
    // finished one up a second time.
    current = -1;
    budl->topAction = Budl::kNoAction;

    const auto& p = budl->parms().budlProps;
    if (budl->mode != Budl::kFree) {
        const float gap = captainGap(*budl);
        // State 0 rejoins at any distance, and state 1 only with a captain within p61: for a range
        // of 100, a gap of 80 rejoins and 120 does not. The leader test is needed because a
        // missing captain gives a gap of -1. The 2 set by Child::initialise does not rejoin.
        bool rejoin =
            budl->actionState == 0 || (budl->actionState == 1 && budl->leader != nullptr && gap <= p.p61.value);
        // Under this rule a Budl that would rejoin does so only after a travelling action, with
        // something in its hands, as a kinoko or at day's end. An attack that ends in state 0 with
        // empty hands therefore leads to the free action.
        if (rejoin && Budl::rule(Budl::rules.chainActions)) {
            const bool travel = finished == kFormation || finished == kCrowd || finished == kRope ||
                                finished == kEnter || finished == kExit;
            rejoin = travel || budl->heldObject != nullptr || budl->isKinoko() || Budl::rule(Budl::rules.dayEnding);
        }
        if (actionStatsOn()) {
            statsLine("[PC Budl] reloj=%llu  accion %d %s  modo %d  actionState %d -> %s (dist %.1f / rango %.1f)\n",
                      wallClockMs(), finished, status == kDone ? "OK" : "FALLO", int(budl->mode),
                      int(budl->actionState), rejoin ? "FORMACION" : "buscar trabajo", double(gap),
                      double(p.p61.value));
        }
        if (rejoin) {
            if (budl->mode == BudlMode::kPutBomb) kBudlLog.print("******** BOMB * FORMATION !\n");
            const std::uint8_t emotion = budl->emotion;
            // The owner stands in when there is no leader, which can happen only in state 0.
            budl->startFormation(budl->leader != nullptr ? budl->leader : budl->owner);
            if (budl->isKinoko()) {
                kBudlLog.print("kinoko budl turns back\n");
                budl->transit(BudlStateId::kKinokoChange);
                return kContinue;
            }
            return showEmotion(*budl, emotion, "doJoinParty");
        }
        if (budl->mode == BudlMode::kPutBomb) {
            kBudlLog.print("******** BOMB * FREEEEEEEEEEEEEEEEEEE WHYYYYYYYYYYYYYION !\n");
        }
        // A Budl still holding its object goes on to put it down. start sets the action state back
        // to 2, and the mode is set afterwards so that the end of kPutBomb comes back through this
        // branch.
        if (budl->actionState == 3 && budl->heldObject != nullptr) {
            start(kPutBomb, nullptr);
            budl->mode = BudlMode::kPutBomb;
            return kContinue;
        }
        // Read first, because initialising the free action resets it. For a kinoko the change of
        // state takes precedence and the emotion is not shown.
        const std::uint8_t emotion = budl->emotion;
        budl->mode = Budl::kFree;
        current = kFree;
        budl->topAction = kFree;
        children[kFree].initialise(nullptr);
        if (budl->isKinoko()) {
            budl->transit(BudlStateId::kKinokoChange);
            return kContinue;
        }
        return showEmotion(*budl, emotion, "modo libre");
    }
    const std::uint8_t emotion = budl->emotion;
    if (actionStatsOn()) {
        // No distance is measured in this branch, so both values are logged as -1.
        statsLine("[PC Budl] reloj=%llu  accion %d %s  modo %d  actionState %d -> %s (dist %.1f / rango %.1f)\n",
                  wallClockMs(), finished, status == kDone ? "OK" : "FALLO", int(budl->mode), int(budl->actionState),
                  "buscar trabajo", -1.0, -1.0);
    }
    // At day's end no new work is sought; with `current` still at -1, a later exec starts the free
    // action again. Otherwise work is sought only if the Budl has no state or its state allows it.
    if (Budl::rule(Budl::rules.dayEnding)) {
        kBudlLog.print("IN DAYEND RETURN!\n");
    } else if (budl->currentState == nullptr || budl->currentState->allowsWork()) {
        budl->graspSituation();
    }
    return showEmotion(*budl, emotion, "actOnSituaton");
}
