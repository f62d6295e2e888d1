/*
 * Steers a Budl relative to one creature, with flat-plane helpers in ai that other actions use
 * too. In each action init takes the target and starts a motion, and exec then answers every frame
 * with continue, done or failed. Go-to, chase and escape aim anew from the current positions each
 * frame and count down a time drawn in init; running out fails the first two but is the normal end
 * of an escape. The placement instead copies the target's position in init, plans one velocity and
 * turn rate on its first exec and holds them until its time is spent.
 */
#include "game/world/actions/act_move.h"

#include <cmath>
#include <cstdio>

#include "game/port/random_streams.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/vardo_debug.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kGotoLog{"aiGoto"};
const ambrel::ModuleLog kEscapeLog{"aiEscape"};
const ambrel::ModuleLog kActionsLog{"aiActions"};

constexpr float kRunTimeBase = 4.0f;  // seconds, plus up to 2 at random
constexpr float kRunTimeRandom = 2.0f;
constexpr float kLedgeHeight = 20.0f;             // an arrival this much higher or lower fails
constexpr float kEscapeLongest = 10.0f;           // seconds
constexpr float kAdjustFrameTime = 0.033333335f;  // one frame at 30 ticks a second
constexpr int kRunMotion = 0;                     // "RUN"
constexpr int kFleeMotion = 1;                    // "NIGERU"
constexpr int kStepMotion = 11;                   // "ASIBUMI"

void run(Budl& budl, const Vector3f& direction) { budl.setSpeed(1.0f, direction); }

}  // namespace

namespace ai {

float rand() {
    // The value over its maximum, as every random choice of the world draws it.
    return float(ambrel::det::rand()) / float(ambrel::det::randMax());
}

// Height is ignored, so points directly above each other count as coinciding and get a random
// heading. The result has length one in either case, and the generator is drawn from only in the
// random one. Angle 0 points along +z, which matches the atan2(x, z) used for facing in ActAdjust.
Vector3f directionTo(const Vector3f& from, const Vector3f& to) {
    Vector3f d{to.x - from.x, 0.0f, to.z - from.z};
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (length > 0.0f) return Vector3f{d.x / length, 0.0f, d.z / length};
    const float angle = rand() * ambrel::maths::kTwoPi;
    return Vector3f{std::sin(angle), 0.0f, std::cos(angle)};
}

// The current velocity is left as it is; ActPatch::standStill clears that as well.
void stop(Budl& budl) { budl.targetVelocity = Vector3f{}; }

// The turn may cross zero: facing 0.1, wanted 6.1 and share 0.5 give a shortest difference of
// about -0.283, so the result is -0.042, wrapped to about 6.242.
float turnBy(float facing, float wanted, float share) {
    return wrapAngle(facing + share * angleDifference(wanted, facing));
}

float flatDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

int frameFactor() {
    // With no system object mode 1 is assumed, which gives a factor of 2.
    const int mode = gsys != nullptr ? gsys->frameRateMode : 1;
    return mode == 0 ? 4 : mode == 1 ? 2 : 1;
}

}  // namespace ai

void ActGoto::Initialiser::initialise(Action& action) {
    auto& go = static_cast<ActGoto&>(action);
    go.margin = margin;
    go.approach = approach;
    // An empty target leaves the one given to init in place, so an initialiser can change the
    // distances alone.
    if (Creature* t = target.get()) go.target.set(t);
}

void ActGoto::setDefaults() {
    margin = 9.0f;
    approach = 0.0f;
}

int ActGoto::init(Creature* t) {
    timeLeft = kRunTimeBase + kRunTimeRandom * ai::rand();
    target.set(t);
    budl->startMotion(kRunMotion, kRunMotion);
    return 0;
}

void ActGoto::draw(Graphics& gfx) {
    constexpr Colour kGotoColour{0, 255, 255, 255};
    if (Creature* t = target.get()) drawMarker(gfx, t->position, kGotoColour, name);
}

int ActGoto::exec() {
    Creature* t = target.get();
    if (t == nullptr || !t->isVisible()) return kFailed;
    timeLeft -= gsys->frameDt;
    const float e = ai::flatDistance(budl->position, t->position);
    // Arrival is a ring, not a disc: with approach 0, margin 9 and radii 4 and 6 it reaches out to
    // 19, and a larger approach also sets an inner edge. It is tested before the clock, so
    // arriving on the last frame still counts.
    if (e >= approach && e <= margin + budl->getCentreRadius() + t->getCentreRadius()) {
        // The distance above is flat, so a target on a ledge overhead would look reached; a height
        // difference of exactly 20 still passes.
        return std::fabs(t->position.y - budl->position.y) > kLedgeHeight ? kFailed : kDone;
    }
    if (timeLeft <= 0.0f) {
        kGotoLog.print("time out\n");
        return kFailed;
    }
    ai::stop(*budl);
    // The goal is the point at the approach distance from the target, on the Budl's side. A Budl
    // that is too near backs off: with approach 30 and the Budl 10 away, the point lies 20 behind
    // it.
    const Vector3f away = ai::directionTo(t->position, budl->position);
    const Vector3f point{t->position.x + away.x * approach, t->position.y, t->position.z + away.z * approach};
    run(*budl, ai::directionTo(budl->position, point));
    return kContinue;
}

int ActChase::init(Creature* t) {
    timeLeft = kRunTimeBase + kRunTimeRandom * ai::rand();
    target.set(t);
    budl->startMotion(kRunMotion, kRunMotion);
    return 0;
}

int ActChase::exec() {
    Creature* t = target.get();
    if (t == nullptr || !t->isVisible()) return kFailed;
    timeLeft -= gsys->frameDt;
    // Success is contact with this very creature, not a distance, and it is tested before the
    // clock so that a touch on the last frame counts.
    if (budl->touched.get() == t) return kDone;
    if (timeLeft <= 0.0f) return kFailed;
    ai::stop(*budl);
    run(*budl, ai::directionTo(budl->position, t->position));
    return kContinue;
}

int ActEscape::init(Creature* t) {
    timeLeft = kRunTimeBase + kRunTimeRandom * ai::rand();
    threat.set(t);
    mode = kNormal;
    ai::stop(*budl);
    kEscapeLog.print(" escape start\n");
    budl->startMotion(kFleeMotion, kFleeMotion);
    return 0;
}

int ActEscape::exec() {
    Creature* t = threat.get();
    if (t == nullptr || !t->isVisible()) return kFailed;
    timeLeft -= gsys->frameDt;
    if (timeLeft < 0.0f) return kDone;
    // The time drawn in init is at most 6 seconds, so this cap matters only for a longer time
    // written into the field afterwards.
    if (timeLeft > kEscapeLongest) timeLeft = kEscapeLongest;
    // The avoiding mode runs away as the plain one does.
    run(*budl, ai::directionTo(t->position, budl->position));
    return kContinue;
}

void ActEscape::getInfo(char* buffer, int size) {
    // A negative size would turn into a huge unsigned one in the cast below.
    if (size <= 0) return;
    std::snprintf(buffer, static_cast<std::size_t>(size), "esc(%s) (%.1f,%.1f)", mode == kAvoid ? "AVOID" : "NORMAL",
                  double(budl->velocity.x), double(budl->velocity.z));
}

void ActAdjust::setDefaults() {
    endDistance = 10.0f;
    frames = 8;
}

int ActAdjust::init(Creature* t) {
    kActionsLog.print(" act adjust init\n");
    noTarget = t == nullptr;
    if (noTarget) return 0;
    kActionsLog.print(" target is %x\n", unsigned(reinterpret_cast<std::uintptr_t>(t)));
    // A copy, not a reference: the placement aims at where the target stood now, even if it moves
    // or vanishes meanwhile.
    targetPosition = t->position;
    // The defaults are set after init: the placement is planned on the first exec.
    duration = 0.0f;
    spent = 0.0f;
    budl->startMotion(kStepMotion, kStepMotion);
    budl->adjusting = 1;
    return 0;
}

int ActAdjust::exec() {
    if (noTarget) return kFailed;
    // Zero marks a placement not planned yet. The frame count has to be above zero, because the
    // rates below are divided by the duration it gives.
    if (duration <= 0.0f) {
        duration = float(frames) * kAdjustFrameTime;
        const Vector3f to{targetPosition.x - budl->position.x, targetPosition.y - budl->position.y,
                          targetPosition.z - budl->position.z};
        const float d = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        const float wanted = std::atan2(to.x, to.z);
        turnRate = angleDifference(wanted, budl->faceDirection) / duration;
        // Covers the distance beyond endDistance in exactly the duration. With d 50, endDistance
        // 10 and 8 frames the duration is about 0.267 s and the scale 3, so the speed is 150 and
        // the way 40. Inside endDistance the scale is negative and the Budl moves back; at
        // distance zero it stays put.
        const float scale = d > 0.0f ? (d - endDistance) / d / duration : 0.0f;
        velocity = Vector3f{to.x * scale, to.y * scale, to.z * scale};
        kActionsLog.print(" numFrames = %d \n", int(frames));
        kActionsLog.print(" d = %f\n", double(d));
        kActionsLog.print(" distance : %f\n", double(endDistance));
        kActionsLog.print(" sec = %f\n", double(duration));
        kActionsLog.print(" (d-distance) is %f : 1.0f/sec = %f\n", double(d - endDistance), double(1.0f / duration));
        kActionsLog.print(" deltaVec(%.1f,%.1f,%.1f) : deltaF(%.1f)\n", double(velocity.x), double(velocity.y),
                          double(velocity.z), double(turnRate));
    }
    budl->velocity = velocity;
    // Both velocities are set each frame, so the target velocity does not pull the Budl away from
    // the planned one.
    budl->targetVelocity = velocity;
    budl->faceDirection = wrapAngle(budl->faceDirection + turnRate * gsys->frameDt);
    budl->rotation = Vector3f{0.0f, budl->faceDirection, 0.0f};
    spent += gsys->frameDt;
    return spent > duration ? kDone : kContinue;
}

// Also runs harmlessly for a placement without a target, which never set the mark.
void ActAdjust::cleanup() { budl->adjusting = 0; }
