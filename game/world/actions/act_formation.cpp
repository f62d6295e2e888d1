/*
 * Keeps ordered queues of standing points around creatures and walks Budls into them. Formations
 * register themselves in one global list, where ActFormation::init looks up the one its target
 * holds. exec then steers to the entry point, takes a point on coming near it, and from then on
 * follows that point as the formation moves and turns. Because take and release shift other
 * clients, an action's point can change between frames and is read anew each time. Tripping and
 * idling are shared between exec, which starts them and runs the timers, and procAnimMsg, which
 * moves them on when a motion ends.
 */
#include "game/world/actions/act_formation.h"

#include <cmath>
#include <cstdint>

#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"aiFormation"};

constexpr float kTakeReach = 100.0f;  // this near the entry point a point is taken
constexpr float kArriveReach = 6.0f;
constexpr float kSlowReach = 30.0f;  // walking pace from here in
constexpr float kSlowBand = 10.0f;
constexpr float kTurnRate = 2.5f;
constexpr int kRunMotion = 0;
constexpr int kWaitMotion = 3;
constexpr int kStumbleMotion = 20;  // "KOROBU"

CreatureFormation* gFormations = nullptr;

// Only the low 32 bits, to suit the log's %x; it tells objects apart in the log but is no whole
// pointer on a 64-bit machine.
unsigned shortAddress(const void* p) { return unsigned(reinterpret_cast<std::uintptr_t>(p) & 0xffffffffu); }

float newIdleTime() { return 15.0f + 15.0f * ai::rand(); }

}  // namespace

// Each new formation goes to the head of the list, so of() finds the newest one if a holder has
// several.
CreatureFormation::CreatureFormation(Creature* holder) : holder(holder), next(gFormations) { gFormations = this; }

CreatureFormation::~CreatureFormation() {
    // Walking the links themselves rather than the nodes lets the head be unhooked like any other
    // entry.
    for (CreatureFormation** at = &gFormations; *at != nullptr; at = &(*at)->next) {
        if (*at == this) {
            *at = next;
            break;
        }
    }
}

CreatureFormation* CreatureFormation::of(const Creature* creature) {
    for (CreatureFormation* f = gFormations; f != nullptr; f = f->next) {
        if (f->holder == creature) return f;
    }
    return nullptr;
}

// Lies one radius from the centre, opposite to the way the angle points: with angle 0 and radius
// 50 it is at centre.z - 50.
Vector3f CreatureFormation::entryPoint() const {
    return Vector3f{centre.x - radius * std::sin(angle), centre.y, centre.z - radius * std::cos(angle)};
}

// Turns the offset about the vertical axis: at a quarter turn a local offset of (0, 0, 10) lands
// at centre.x + 10. The height is not turned.
Vector3f CreatureFormation::pointPosition(int index) const {
    const Vector3f& o = points[index].offset;
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    return Vector3f{centre.x + o.x * c + o.z * s, centre.y + o.y, centre.z - o.x * s + o.z * c};
}

int CreatureFormation::take(ActFormation& client, Creature& owner, int priority) {
    const int limit = usable < kMaxPoints ? usable : kMaxPoints;
    if (numClients >= limit) return -1;
    // The first taken point whose owner ranks behind; each one displaced from there moves back.
    int at = numClients;
    // Only a strictly greater value gives way, so equals keep their order of arrival. With 1, 3, 5
    // standing, a new 3 gets index 2 and the 5 moves to 3.
    for (int i = 0; i < numClients; ++i) {
        Creature* o = points[i].owner.get();
        if (o != nullptr && o->getFormationPriority() > priority) {
            at = i;
            break;
        }
    }
    // Runs from the back so that each point is emptied into the next before it is overwritten. The
    // moved action's own index must follow, since exec steers by it and release checks it.
    for (int i = numClients; i > at; --i) {
        points[i].owner.moveFrom(points[i - 1].owner);
        points[i].client = points[i - 1].client;
        if (points[i].client != nullptr) points[i].client->point = i;
    }
    points[at].owner.set(&owner);
    points[at].client = &client;
    ++numClients;
    return at;
}

// A client without a point, or whose index no longer names it, changes nothing here, so a Budl
// that never got past searching can be released too.
void CreatureFormation::release(ActFormation& client) {
    const int from = client.point;
    if (from < 0 || from >= numClients || points[from].client != &client) return;
    for (int i = from; i + 1 < numClients; ++i) {
        points[i].owner.moveFrom(points[i + 1].owner);
        points[i].client = points[i + 1].client;
        if (points[i].client != nullptr) points[i].client->point = i;
    }
    --numClients;
    points[numClients].owner.reset();
    points[numClients].client = nullptr;
    client.point = -1;
}

int ActFormation::init(Creature* arg) {
    if (budl->isKinoko()) kLog.error("formation kinoko!");
    pickUp = true;
    if (arg != nullptr && arg->objType != ObjectKind::Navi) kLog.print("target is not navi (%d)\n", int(arg->objType));
    target.set(arg);
    formation = CreatureFormation::of(arg);
    point = -1;
    searching = true;
    idling = false;
    waitStarted = false;
    trip = 0;
    idleTimer = 4.0f + 2.0f * ai::rand();
    budl->startMotion(kRunMotion, kRunMotion);
    budl->fadeTintTo(budl->partyTint());
    return 0;
}

void ActFormation::cleanup() {
    if (formation != nullptr && CreatureFormation::of(formation->holder) == formation) formation->release(*this);
    formation = nullptr;
    point = -1;
    target.reset();
}

int ActFormation::exec() {
    // A holder that keeps no formation (or has gone) has nothing to stand in.
    if (formation == nullptr || CreatureFormation::of(formation->holder) != formation) return kFailed;
    // Steering is skipped for the whole trip, which leaves the tumbling speed set in procAnimMsg
    // in force. Once the timer runs out, the end of the motion clears trip.
    if (trip != 0) {
        if (trip == 2) {
            tripTimer -= gsys->frameDt;
            if (tripTimer <= 0.0f) budl->finishMotions();
        }
        return kContinue;
    }
    const Vector3f goal = searching ? formation->entryPoint() : formation->pointPosition(point);
    ai::stop(*budl);
    distance = ai::flatDistance(budl->position, goal);
    Navi* captain = budl->leader;
    const bool waterStop =
        Budl::rule(Budl::rules.bluesOnlyWater) && budl->colour != Budl::kBlue && captain != nullptr && captain->inWater;
    // Stopping for water also applies while searching: the Budl waits where it is without a point,
    // and goes on to the entry point once the captain has left the water.
    if (waterStop || (!searching && distance <= kArriveReach)) {
        arrive();
        return kContinue;
    }
    if (searching && distance < kTakeReach) {
        point = formation->take(*this, *budl, budl->getFormationPriority());
        if (point < 0) kLog.error("no empty index for formation : numClients=%d\n", int(formation->numClients));
        kLog.print("budl %x got formPt %x owner is %x\n", shortAddress(budl), unsigned(point),
                   shortAddress(formation->holder));
        reportSharedPoint();
        searching = false;
    }
    if (idling) {
        idling = false;
        budl->startMotion(kRunMotion, kRunMotion);
    }
    // Two draws above 0.99 make a trip rare, and the frame factor thins it further on long frames:
    // a factor of 2 lets only about half of the remaining cases through. A Budl no faster than
    // half-ratio speed does not trip.
    if (!Budl::rule(Budl::rules.noTrip) && ai::rand() > 0.99f && ai::rand() > 0.99f &&
        float(ai::frameFactor()) * ai::rand() < 1.0f && budl->velocity.length() > budl->speedFor(0.5f)) {
        budl->finishMotions();
        trip = 1;
        return kContinue;
    }
    // Eases off before the goal: full ratio from 40 units out, 0.5 at 35, and 0 from 30 inwards.
    const float ratio = distance > kSlowReach ? std::fmin(1.0f, (distance - kSlowReach) / kSlowBand) : 0.0f;
    budl->setSpeed(ratio, ai::directionTo(budl->position, goal));
    return kContinue;
}

void ActFormation::reportSharedPoint() const {
    for (int i = 0; i < formation->numClients; ++i) {
        const ActFormation* other = formation->points[i].client;
        if (other == nullptr || other == this || other->point != point) continue;
        kLog.print("########################################\n");
        kLog.print(" creature %x and budl %x share same formPoint %x\n", shortAddress(other->budl), shortAddress(budl),
                   unsigned(point));
        kLog.print(" owner is %x\n", shortAddress(formation->holder));
    }
}

void ActFormation::arrive() {
    pickUp = false;
    if (Creature* t = target.get()) {
        // Turns to the heading the target has, not toward the target itself. The cap takes hold on
        // frames of 0.4 seconds or longer.
        budl->faceDirection =
            ai::turnBy(budl->faceDirection, t->faceDirection, std::fmin(1.0f, gsys->frameDt * kTurnRate));
    }
    // The first frame here only ends the running motion; procAnimMsg starts the waiting one when
    // that end is reported.
    if (!idling) {
        budl->finishMotions();
        idling = true;
        waitStarted = false;
        idleTimer = newIdleTime();
        return;
    }
    if (idleTimer > 0.0f) {
        idleTimer -= gsys->frameDt;
        if (idleTimer <= 0.0f) {
            budl->startMotion(kWaitMotion, kWaitMotion);
            waitStarted = true;
        }
    }
}

void ActFormation::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    if (msg.value == 1) {
        budl->velocity = Vector3f{};
        budl->targetVelocity = Vector3f{};
        return;
    }
    if (msg.value != 0) return;
    // The end of the running motion starts the tumble, which carries the current speed along the
    // facing direction for 0.8 to 1.8 seconds.
    if (trip == 1) {
        trip = 2;
        const float speed = budl->velocity.length();
        budl->startMotion(kStumbleMotion, kStumbleMotion);
        budl->targetVelocity =
            Vector3f{std::sin(budl->faceDirection) * speed, 0.0f, std::cos(budl->faceDirection) * speed};
        tripTimer = ai::rand() + 0.8f;
        return;
    }
    if (trip == 2) {
        trip = 0;
        budl->startMotion(kRunMotion, kRunMotion);
        return;
    }
    if (!idling) return;
    budl->startMotion(kWaitMotion, kWaitMotion);
    // The first wait after arriving keeps the time arrive() has already set; only later ends of
    // the waiting motion draw a new 15 to 30 seconds.
    if (waitStarted) idleTimer = newIdleTime();
    waitStarted = true;
}
