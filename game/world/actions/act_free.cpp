/*
 * Runs the idle life of a Budl: free roaming, idling with a leader, or a random wander.
 * ActFree::exec settles a pending join or a walk to a point first and otherwise gives the frame to
 * its select, which alternates a standing wait with one act picked by a roll. The acts are members
 * of the select and drive the same Budl, so one runs at a time and learns of a motion's end
 * through procAnimMsg, passed down from ActFree. An interrupted select still needs exec calls
 * until its act has wound down. ActFree::init enters the Budl in two counts that cleanup takes
 * back.
 */
#include "game/world/actions/act_free.h"

#include <cmath>
#include <cstdio>

#include "game/port/run_mode.h"
#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/update_mgr.h"

namespace {

const ambrel::ModuleLog kFreeLog{"free"};

// Motion numbers of the shared table.
constexpr int kRun = 0;
constexpr int kWait = 3;
constexpr int kPick = 4;
constexpr int kStep = 11;  // "ASIBUMI"
constexpr int kYawn = 39;  // "AKUBI"
constexpr int kRainbow = 40;
constexpr int kFret = 41;   // "IRAIRA"
constexpr int kSit = 50;    // "SUWARU"
constexpr int kSleep = 52;  // "NERU"
constexpr int kChat = 64;
constexpr int kSearch = 65;  // "SAGASU2"
constexpr float kPickMotionSpeed = 18.0f;
constexpr float kRestMotionSpeed = 30.0f;
constexpr float kWaitBase = 2.0f;
constexpr float kNoJoinTime = 1.0f;
constexpr std::uint32_t kFreeFlag = 1u << 22;
constexpr std::uint32_t kRestFlag = 1u << 21;
constexpr int kSefBreakup = 255;  // the free call
constexpr int kBudlSoundContext = 6;
constexpr int kJoinRumble = 2;  // a short bump on the pad of the captain a free Budl joins

bool motionEnded(const Msg& msg) { return msg.value == 0; }

}  // namespace

// --- watch

int ActWatch::init(Creature* t) {
    // Without a creature no target is set, so after a cleanup the first exec fails and the select
    // simply goes back to waiting.
    if (t == nullptr) return 0;
    // Counted in exec calls, not seconds: a roll of 0.5 gives 10 + 50 = 60, and the 61st call ends
    // the watch.
    frames = int(20.0f * ai::rand()) + 50;
    target.set(t);
    budl->startMotion(kWait, kWait);
    return 0;
}

int ActWatch::exec() {
    Creature* t = target.get();
    if (t == nullptr || !t->isVisible()) return kFailed;
    if (--frames < 0) return kDone;
    ai::stop(*budl);
    const Vector3f to = ai::directionTo(budl->position, t->position);
    // Headings are atan2(x, z), so 0 points along +z; swapping the arguments would turn the Budl
    // the wrong way.
    budl->faceDirection = ai::turnBy(budl->faceDirection, std::atan2(to.x, to.z), 0.4f);
    return kContinue;
}

void ActWatch::cleanup() {
    target.reset();
    budl->hasLookAt = false;
    budl->lookCountdown = 10;
}

void ActWatch::getInfo(char* buffer, int size) {
    // A negative size would become a huge size_t in the cast, hence the test before it.
    if (size > 0) std::snprintf(buffer, static_cast<std::size_t>(size), "watch(%d)", int(frames));
}

// --- talk

int ActBoreTalk::init(Creature* /*arg*/) {
    // An empty search buffer leaves the partner null, which makes the first exec fail.
    partner.set(budl->searchBuffer.count > 0 ? budl->searchBuffer.getObject(0) : nullptr);
    talking = false;
    done = false;
    budl->startMotion(kStep, kStep);
    return 0;
}

void ActBoreTalk::takePartner(Creature* talker) {
    // The partner answering does not start the talk over, or two Budlets would turn to each other
    // for ever.
    if (talker == nullptr || talker == partner.get()) return;
    partner.set(talker);
    talking = false;
}

// Works in two phases. While `talking` is false the Budl turns to its partner; once it faces it,
// the talk is sent out and the chat motion runs until its end message sets `done`.
int ActBoreTalk::exec() {
    Creature* p = partner.get();
    if (p == nullptr) return kFailed;
    if (!talking) {
        const Vector3f to = ai::directionTo(budl->position, p->position);
        const float wanted = std::atan2(to.x, to.z);
        budl->faceDirection = ai::turnBy(budl->faceDirection, wanted, 0.1f);
        // The turn closes in by steps, so a remainder under 0.1 radians is accepted and snapped to
        // the exact heading.
        if (std::fabs(angleDifference(wanted, budl->faceDirection)) < 0.1f) {
            budl->faceDirection = wanted;
            talking = true;
            InteractTalk talk(budl);
            SearchBuffer& around = budl->searchBuffer;
            for (int i = around.getFirst(); !around.isDone(i); i = around.getNext(i)) {
                if (Creature* other = around.getObject(i)) other->acceptInteraction(talk);
            }
            timer = 5.0f + 2.0f * ai::rand();
            budl->startMotion(kChat, kChat);
        }
        return kContinue;
    }
    if (done) return kDone;
    timer -= gsys->frameDt;
    // True only on the frame the timer crosses zero, so the motion is asked to finish once. With
    // 0.01 left and a frame of 0.03 the timer becomes -0.02 and the sum 0.01; a frame later the
    // sum is -0.02 and the test fails.
    if (timer <= 0.0f && timer + gsys->frameDt > 0.0f) budl->finishMotions();
    return kContinue;
}

void ActBoreTalk::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    // The step motion may end while the Budl is still turning; that must not finish a talk that
    // has not begun.
    if (talking && motionEnded(msg)) done = true;
}

// --- one-shot

int ActBoreOneshot::init(Creature* /*arg*/) {
    const float r = ai::rand();
    // One roll against rising limits: 0.5 gives kRainbow, 0.8 gives kSearch, and from 0.9 on it is
    // kFret.
    const int motion = r < 0.35f ? kYawn : r < 0.7f ? kRainbow : r < 0.9f ? kSearch : kFret;
    done = false;
    budl->startMotion(motion, motion);
    return 0;
}

void ActBoreOneshot::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    if (motionEnded(msg)) done = true;
}

// --- rest

int ActBoreRest::init(Creature* /*arg*/) {
    budl->startMotion(kSit, kSit);
    stage = 1;
    stopRequest = finishing = finished = false;
    timer = 5.0f + 4.0f * ai::rand();
    return 0;
}

int ActBoreRest::exec() {
    if (finished) return kDone;
    // A stop does not cut the motion off. It is asked to finish once, guarded by `finishing`, and
    // exec goes on answering kContinue until procAnimMsg has brought the Budl up.
    if (stopRequest) {
        if (stage == 0) return kDone;
        if (!finishing) {
            finishing = true;
            budl->finishMotions();
        }
        return kContinue;
    }
    timer -= gsys->frameDt;
    if (timer > 0.0f || finishing) return kContinue;
    // When the time is up a sitting Budl falls asleep on a roll above 0.5 and otherwise begins to
    // get up; a sleeping one is not in this test and begins to wake.
    if ((stage == 0 || stage == 1) && ai::rand() > 0.5f) {
        if (stage == 0) {
            budl->startMotion(kSit, kSit);
            stage = 1;
        } else {
            budl->startMotion(kSleep, kSleep);
            stage = 3;
        }
    } else {
        finishing = true;
        budl->finishMotions();
    }
    timer = 3.0f + 2.0f * ai::rand();
    return kContinue;
}

// Getting up goes one stage at a time: the end of sleep (3) leads back to sitting (1), and the end
// of sitting to up (0) and `finished`. Clearing `finishing` after sleep lets a pending stop
// request finish the sitting motion as well on the next exec.
void ActBoreRest::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    if (!finishing || !motionEnded(msg)) return;
    if (stage == 1) {
        stage = 0;
        finished = true;
    } else if (stage == 3) {
        finishing = false;
        stage = 1;
        budl->startMotion(kSit, kSit);
        budl->lowerAnimator.counter = budl->upperAnimator.counter = kRestMotionSpeed;
    }
}

// --- the selects

ActFreeSelect::ActFreeSelect(Budl* budl, const char* name)
    : Action(budl, name), watch(budl), talk(budl), oneshot(budl), rest(budl) {}

// With these limits a roll of 0.5 picks a talk, where the defaults of ActFreeSelect pick a
// one-shot. `bore` also turns on the check of the leader in exec.
ActBoreSelect::ActBoreSelect(Budl* budl) : ActFreeSelect(budl, "bore") {
    talkFrom = 0.1f;
    oneshotFrom = 0.6f;
    restFrom = 0.9f;
    bore = true;
}

Action* ActFreeSelect::actAt(int index) {
    switch (index) {
        case kWatch:
            return &watch;
        case kTalk:
            return &talk;
        case kOneshot:
            return &oneshot;
        case kRest:
            return &rest;
        default:
            return nullptr;
    }
}

int ActFreeSelect::init(Creature* /*arg*/) {
    budl->startMotion(kWait, kWait);
    waiting = true;
    act = kNoAct;
    // The frame time is added because exec subtracts it before its first test, which leaves the
    // full two seconds.
    waitTimer = kWaitBase + gsys->frameDt;
    interrupted = stopNow = false;
    lookOffset = (ai::rand() - 0.5f) * ambrel::maths::kPi / 3.0f;
    return 0;
}

void ActFreeSelect::cleanup() {
    if (Action* a = actAt(act)) a->cleanup();
    act = kNoAct;
}

Creature* ActFreeSelect::somethingToWatch() {
    // A boss draws every eye; otherwise whatever moves most among the nearest enemy, item and
    // captain.
    Vector3f at = budl->position;
    const auto nearest = [&at](ObjectMgr* mgr) { return mgr != nullptr ? mgr->findClosest(at, nullptr) : nullptr; };
    if (Creature* boss = nearest(dayBossMgr)) return boss;
    Creature* enemy = nearest(dayTekiMgr);
    Creature* item = nearest(itemMgr);
    Creature* captain = nearest(naviMgr);
    const auto speed = [](Creature* c) { return c != nullptr ? c->velocity.length() : 0.0f; };
    // With neither item nor captain about, an enemy standing still is not worth a look and the
    // answer is null.
    if (item == nullptr && captain == nullptr) return speed(enemy) > 0.0f ? enemy : nullptr;
    // The enemy must be strictly faster than both others. Between item and captain a tie goes to
    // the captain, even when both stand still.
    if (enemy != nullptr && speed(enemy) > speed(item) && speed(enemy) > speed(captain)) return enemy;
    if (item == nullptr) return captain;
    if (captain == nullptr) return item;
    return speed(item) > speed(captain) ? item : captain;
}

void ActFreeSelect::startAct(int index, Creature* arg) {
    waiting = false;
    act = index;
    if (Action* a = actAt(index)) a->init(arg);
}

// A one-shot and a rest are wound down through their motions, so `interrupted` keeps exec running
// them to the end. A watch, a talk or the wait can be dropped at once, which is what `stopNow`
// does.
void ActFreeSelect::interrupt() {
    if (act == kOneshot) {
        budl->finishMotions();
    } else if (act == kRest) {
        rest.stopRequest = true;
    } else {
        stopNow = true;
    }
    interrupted = true;
}

int ActFreeSelect::exec() {
    if (!bore && stopNow) return kDone;
    if (bore) {
        Navi* captain = budl->leader;
        // The party's idling ends once the leader has been idle for less than a second. A Budl
        // already in the wait motion leaves immediately; a rest or a one-shot is first brought to
        // its end.
        if ((captain != nullptr && captain->idleTimer < 1.0f) || stopNow) {
            if (budl->lowerAnimator.motionNumber == kWait) return kDone;
            if (act == kRest) {
                rest.stopRequest = true;
            } else if (act == kOneshot) {
                budl->finishMotions();
            } else {
                return kDone;
            }
            interrupted = true;
        }
    }
    Action* current = actAt(act);
    // This must come before the branch below, whose init would clear `interrupted` and start a new
    // round of idling.
    if (interrupted) return current != nullptr ? current->exec() : kDone;
    if (!waiting) {
        // A failed act is treated like a finished one: it is cleaned up and the select waits
        // again.
        if (current == nullptr || current->exec() != kContinue) {
            if (current != nullptr) current->cleanup();
            init(nullptr);
        }
        return kContinue;
    }
    ai::stop(*budl);
    waitTimer -= gsys->frameDt;
    if (waitTimer > 0.0f) return kContinue;
    // Half of the rolls extend the wait by another two seconds, so the pauses between acts vary in
    // length.
    if (ai::rand() > 0.5f) {
        waitTimer = kWaitBase + gsys->frameDt;
        return kContinue;
    }
    const float r = ai::rand();
    int chosen = r < talkFrom ? kWatch : r < oneshotFrom ? kTalk : r < restFrom ? kOneshot : kRest;
    // A Budl with something in its hands gets the watch whatever the roll said.
    if (budl->heldObject != nullptr) chosen = kWatch;
    startAct(chosen, chosen == kWatch ? somethingToWatch() : nullptr);
    return kContinue;
}

void ActFreeSelect::procHandOverMsg(Budl& /*owner*/, Msg& msg) {
    // While waiting, the creature of the message is watched right away without a roll; during a
    // talk it becomes the partner. The other acts ignore it.
    if (waiting) {
        startAct(kWatch, msg.creature);
    } else if (act == kTalk) {
        talk.takePartner(msg.creature);
    }
}

void ActFreeSelect::procAnimMsg(Budl& owner, Msg& msg) {
    if (Action* a = actAt(act)) {
        // Between acts the party's select restarts the wait motion itself; exec relies on that
        // motion number to see that the Budl can leave at once.
        a->procMsg(owner, msg);
    } else if (bore && motionEnded(msg)) {
        budl->startMotion(kWait, kWait);
    }
}

// --- free

std::int32_t ActFree::idleCounts[3] = {};

int ActFree::init(Creature* /*captain*/) {
    toPoint = false;
    joining = false;
    noJoinTimer = kNoJoinTime;
    walkTime = budl->parms().budlProps.p40.value + 3.0f * ai::rand();
    budl->velocity = Vector3f{};
    budl->targetVelocity = Vector3f{};
    if (budl->heldObject != nullptr) {
        kFreeLog.print("### budl is holding !\n");
        budl->startMotion(kWait, kWait);
    } else {
        static constexpr int kGreetings[4] = {kRainbow, kYawn, kSearch, kChat};
        int i = int(4.0f * ai::rand());
        // A roll of exactly 1 would give index 4, one past the table.
        if (i > 3) i = 3;
        budl->startMotion(kGreetings[i], kGreetings[i]);
    }
    select.init(nullptr);
    // Counted once, however often the action is set up before its clean-up.
    if (countedColour < 0 && GameStat::move(GameStat::work, GameStat::free, budl->colour)) countedColour = budl->colour;
    // The bounds keep other colours out of the three-entry table. The colour is stored so that
    // cleanup lowers the same entry even if the Budl's colour has changed since.
    if (idleColour < 0 && budl->colour >= 0 && budl->colour < 3) {
        idleColour = budl->colour;
        ++idleCounts[idleColour];
    }
    const bool seen = ambrel::det::isDeterministic() || (budl->flags & Creature::kOffScreen) == 0;
    if (seen && !Budl::quietFreeCall) budl->playSoundAt(kSefBreakup, kBudlSoundContext);
    startLight();
    budl->flags |= kFreeFlag;
    return 0;
}

void ActFree::startLight() {
    // The glow of the Budl's colour, above its head.
    if (budl->colour < Budl::kBlue || budl->colour > Budl::kYellow) return;
    budl->freeLightEffect.kind = budl->colour;
    budl->freeLightEffect.emit(budl->headTopPos);
}

// Call it after init, which clears `toPoint` and sets its own `walkTime`. Until the walk ends the
// select does not run and captains cannot pick the Budl up by touch.
void ActFree::walkTo(const Vector3f& at, float radius, float seconds) {
    point = at;
    groupRadius = radius;
    walkTime = seconds;
    toPoint = true;
}

int ActFree::exec() {
    noJoinTimer -= gsys->frameDt;
    if (joining) {
        budl->transit(BudlStateId::kLookAt);
        return kContinue;
    }
    if (toPoint) {
        budl->setSpeed(0.5f, ai::directionTo(budl->position, point));
        walkTime -= gsys->frameDt;
        // Arrival is slightly inside the group: a radius of 50 stops the walk below 45. The time
        // limit ends it for a Budl that cannot get there.
        if (ai::flatDistance(budl->position, point) < 0.9f * groupRadius || walkTime <= 0.0f) {
            budl->flags |= kFreeFlag;
            toPoint = false;
            ai::stop(*budl);
            if (budl->heldObject != nullptr && budl->lowerAnimator.motionNumber != kPick) {
                budl->startMotion(kPick, kPick);
                budl->lowerAnimator.counter = budl->upperAnimator.counter = kPickMotionSpeed;
            }
        }
        return kContinue;
    }
    const int status = select.exec();
    const UpdateContext& slice = budl->aiContext;
    // Outside the Budl's own slice the status is held back. A finished, interrupted select gives
    // the same answer on the next call, so the end is only delayed.
    if (slice.mgr != nullptr && !slice.mgr->isCurrent(slice)) return kContinue;
    // Asked again on every own frame until the act ends, also once the select is interrupted.
    const bool inDay = dayTekiMgr != nullptr && dayBossMgr != nullptr;
    if (inDay && budl->heldObject == nullptr && !Budl::rule(Budl::rules.dayEnding)) {
        if (budl->inState(BudlStateId::kEmotion)) {
            kFreeLog.print("EMOTION STATE : GRASP SITUATION\n");
            kFreeLog.error("mail to vardo");
        }
        Creature* work = nullptr;
        // Only the answer counts here; the work found is not kept. The interrupt shows in the
        // status from the next exec on.
        if (budl->findWork(work) != 0) select.interrupt();
    }
    return status;
}

// Undoes init. Both stored colours go back to -1, so a second call does not lower the counts
// again.
void ActFree::cleanup() {
    budl->flags &= ~(kFreeFlag | kRestFlag);
    budl->freeLightEffect.kill();
    select.cleanup();
    if (countedColour >= 0) GameStat::move(GameStat::free, GameStat::work, countedColour);
    countedColour = -1;
    if (idleColour >= 0) --idleCounts[idleColour];
    idleColour = -1;
}

void ActFree::procCollideMsg(Budl& /*owner*/, Msg& msg) {
    // The first second after init is exempt, so a captain still touching a Budl just set free does
    // not take it straight back.
    if (noJoinTimer > 0.0f || toPoint || budl->isKinoko() || joining) return;
    Creature* other = msg.creature;
    if (other == nullptr || other->objType != ObjectKind::Navi) return;
    auto* captain = static_cast<Navi*>(other);
    if (captain->stickers != nullptr) return;
    if (budl->player == -1 || captain->playerIndex == budl->player) {
        if (RumbleMgr* rumble = gameflow().rumbleMgr) rumble->startForPlayer(kJoinRumble, captain->playerIndex);
        // Only noted here; the next exec makes the transition to the look-at state.
        joining = true;
        budl->leader = captain;
    }
}

// --- random wander

int ActRandomBoid::init(Creature* /*arg*/) {
    state = 1;
    timer = int(10.0f * ai::rand()) + 20;
    finishing = false;
    ai::stop(*budl);
    budl->startMotion(kRun, kRun);
    return 0;
}

int ActRandomBoid::exec() {
    // The timer stands still until the end message of the old motion arrives and procAnimMsg
    // starts what belongs to the new state.
    if (finishing) {
        ai::stop(*budl);
        return kContinue;
    }
    if (--timer < 0) {
        timer = int(12.0f * ai::rand()) + 38;
        const int previous = state;
        if (state == 1 && ai::rand() > 0.5f) {
            state = 3;
            finishing = true;
            budl->finishMotions();
            // With rolls of 0.5 the pause lasts 6 + 38 + 25 + 30 = 99 calls.
            timer += int(50.0f * ai::rand()) + 30;
        } else if (ai::rand() > 0.65f) {
            ai::stop(*budl);
            timer += 120;
            if (ai::rand() > 0.75f) {
                state = 0;
                if (previous != 0) {
                    finishing = true;
                    budl->finishMotions();
                }
            } else {
                state = 1;
                if (previous == 0 || previous == 3) {
                    finishing = true;
                    budl->finishMotions();
                }
            }
        } else {
            state = 2;
            timer += 120;
            finishing = true;
            budl->finishMotions();
        }
    } else if (state == 2) {
        timer = 1;
    } else if (state == 3) {
        ai::stop(*budl);
    }
    return kContinue;
}

void ActRandomBoid::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    if (!motionEnded(msg)) return;
    finishing = false;
    if (state == 1) {
        budl->startMotion(kRun, kRun);
        const float angle = ai::rand() * ambrel::maths::kTwoPi;
        // Sine on x and cosine on z give a unit vector on the ground, in the same sense as the
        // headings above.
        const Vector3f dir{std::sin(angle), 0.0f, std::cos(angle)};
        // The second roll is a fresh one, made only when the first is 0.8 or less.
        if (ai::rand() > 0.8f) {
            budl->setSpeed(-1.2f, dir);
        } else if (ai::rand() <= 0.8f) {
            budl->setSpeed(0.0f, dir);
        } else {
            ai::stop(*budl);
        }
    } else if (state == 0) {
        budl->startMotion(kRun, kRun);
        ai::stop(*budl);
    } else if (state == 2) {
        budl->startMotion(kRun, kRun);
    }
}

void ActRandomBoid::getInfo(char* buffer, int size) {
    static const char* const kNames[4] = {"ランダム", "Boid", "停止", "finish"};
    // The mask keeps the index inside the four names.
    if (size > 0) std::snprintf(buffer, static_cast<std::size_t>(size), "%s", kNames[state & 3]);
}
