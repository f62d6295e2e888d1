/*
 * Advances timed effects by one frame per update. The motion events pull the current value through
 * an adaptor, change it and push it back, so their adaptors must be set before the first update.
 * Each update runs the base one first, which moves the condition's clock on. The serial event
 * drives its children through the same reset, update and isFinished calls.
 */
#include "src/sysBrisel/node/beve_event.h"

#include <cmath>

#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/maths/nposture3d.h"
#include "src/sysBrisel/node/nsystem.h"
#include "src/sysBrisel/stream/nvector3f_io.h"
#include "src/sysBrisel/system/system.h"

float beveFrameTime() { return NSystem::system->frameDt; }

void BeveTimeCondition::update() { elapsed += beveFrameTime(); }

void BeveEvent::reset() {
    if (condition != nullptr) condition->reset();
}

void BeveEvent::update() {
    if (condition != nullptr) condition->update();
}

bool BeveEvent::isFinished() { return condition == nullptr || condition->isMet(); }

void BeveVibrationEvent::update() {
    BeveEvent::update();
    // The base update has just advanced this clock through the condition pointer, so the shake is
    // taken at the new time.
    const float s = shake.value(timeCondition.elapsed);
    NPosture3D p;
    posture->output(p);
    const Vector3f offset = direction * s;
    p.viewpoint += offset;
    p.watchpoint += offset;
    posture->input(p);
}

void BeveAccelerationEvent::update() {
    BeveEvent::update();
    const float dt = beveFrameTime();
    Vector3f p, v, a;
    position->output(p);
    velocity->output(v);
    acceleration->output(a);
    // The position moves by the velocity from before this frame: v = 10, a = -10 and dt = 0.5 add
    // 5 to the position and leave v = 5.
    position->input(p + v * dt);
    velocity->input(v + a * dt);
}

void BeveHorizontalSinWaveEvent::reset() {
    BeveEvent::reset();
    phase = startPhase;
}

void BeveHorizontalSinWaveEvent::update() {
    BeveEvent::update();
    const float dt = beveFrameTime();
    Vector3f v;
    vector->output(v);
    v.x += xSpeed * dt;
    v.z += zSpeed * dt;
    v.y = baseHeight + std::sin(phase) * amplitude;
    // The phase moves on after its use, so the first update after a reset takes the height at
    // startPhase.
    phase += phaseSpeed * dt;
    vector->input(v);
}

void BeveCircleMoveEvent::reset() {
    BeveEvent::reset();
    Vector3f p, c;
    point->output(p);
    centre->output(c);
    // Passing x before z measures the angle from the z axis, matching the sine for x and cosine
    // for z in update.
    angle = fastAtan2(p.x - c.x, p.z - c.z);
}

void BeveCircleMoveEvent::update() {
    BeveEvent::update();
    angle += angularSpeed * beveFrameTime();
    Vector3f p, c;
    point->output(p);
    centre->output(c);
    const Vector3f target{c.x + std::sin(angle) * radius, c.y + height, c.z + std::cos(angle) * radius};
    // A blend factor of 0.25 shrinks a gap of 8 to 6; the share is per call, not scaled by the
    // frame time.
    p = p + (target - p) * blendFactor;
    point->input(p);
}

BeveEvent* BeveSerialEvent::child(int i) {
    NNode* node = getChild(i);  // logs when there is no children array
    // getChild is bounded by the capacity, so this check hides old pointers left beyond the count.
    return i < childCount() ? static_cast<BeveEvent*>(node) : nullptr;
}

void BeveSerialEvent::reset() {
    BeveEvent::reset();
    step = 0;
    if (BeveEvent* first = child(0)) first->reset();
}

void BeveSerialEvent::update() {
    BeveEvent::update();
    BeveEvent* now = child(step);
    if (now == nullptr) return;
    // At most one step is taken per update, and the new child is reset and updated in the same
    // frame. The last child keeps being updated even after it finishes.
    if (now->isFinished() && step + 1 < childCount()) {
        ++step;
        now = child(step);
        now->reset();
    }
    now->update();
}

bool BeveSerialEvent::isFinished() {
    const int last = childCount() - 1;
    if (step < last) return false;
    // Without children last is -1, and child gives null for it.
    BeveEvent* end = child(last);
    return end == nullptr || end->isFinished();
}
