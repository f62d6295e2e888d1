#pragma once
// Timed effects built from small event objects: an event updates something every frame until
// its condition says it is finished. Motion events move vectors reached through adaptors; a
// serial event plays its children one after another.
#include <cstdint>

#include "src/sysBrisel/maths/nfunction.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/nnode.h"

class NPosture3DIO;
class NVector3fIO;

class BeveCondition {
public:
    virtual ~BeveCondition() = default;
    virtual bool isMet() = 0;
    virtual void reset() = 0;
    virtual void update() = 0;
};

// Met once the frame times added since the reset reach the duration.
class BeveTimeCondition : public BeveCondition {
public:
    bool isMet() override { return elapsed >= duration; }
    void reset() override { elapsed = 0.0f; }
    void update() override;

    float elapsed = 0.0f;
    float duration = 0.0f;
};

class BeveEvent : public NNode {
public:
    explicit BeveEvent(NArray<NNode>* children = nullptr) : NNode(children) {}

    // By default these reset and update the condition and ask it; without one the event is finished.
    virtual void reset();
    virtual void update();
    virtual bool isFinished();
    virtual void stop() {}
    virtual void setFlags(std::uint32_t bits) { flags |= bits; }
    virtual void clearFlags(std::uint32_t bits) { flags &= ~bits; }
    virtual void setAllFlags(std::uint32_t value) { flags = value; }

    BeveCondition* condition = nullptr;  // not owned
    std::uint32_t flags = 0;
};

// A sine shake under a polynomial envelope: the shake value at time t is the vibration's value
// times the envelope's.
struct BeveShake {
    float value(float t) const { return vibration.value(t) * envelope.value(t); }

    NVibrationFunction vibration;
    NPolynomialFunction envelope;
};

// Shakes a posture along a direction: both its viewpoint and its watchpoint move by the shake.
class BeveVibrationEvent : public BeveEvent {
public:
    BeveVibrationEvent() { condition = &timeCondition; }
    BeveVibrationEvent(const BeveVibrationEvent&) = delete;  // the condition points into the event
    BeveVibrationEvent& operator=(const BeveVibrationEvent&) = delete;

    void update() override;

    NPosture3DIO* posture = nullptr;  // not owned
    Vector3f direction{0.0f, 0.0f, 0.0f};
    BeveTimeCondition timeCondition;  // the shake's clock
    BeveShake shake;
};

// position += velocity dt, then velocity += acceleration dt.
class BeveAccelerationEvent : public BeveEvent {
public:
    void update() override;

    NVector3fIO* position = nullptr;  // not owned, nor are the two below
    NVector3fIO* velocity = nullptr;
    NVector3fIO* acceleration = nullptr;
};

class BeveParabolaEvent : public BeveAccelerationEvent {};

// Moves a vector at a constant horizontal speed while its height follows a sine wave.
class BeveHorizontalSinWaveEvent : public BeveEvent {
public:
    void reset() override;
    void update() override;

    NVector3fIO* vector = nullptr;  // not owned
    float xSpeed = 0.0f;
    float zSpeed = 0.0f;
    float baseHeight = 0.0f;
    float amplitude = 0.0f;
    float startPhase = 0.0f;
    float phaseSpeed = 0.0f;
    float phase = 0.0f;
};

// Draws a point towards a target circling a centre.
class BeveCircleMoveEvent : public BeveEvent {
public:
    // The angle is taken from where the point lies around the centre.
    void reset() override;
    void update() override;

    float angle = 0.0f;
    NVector3fIO* point = nullptr;   // not owned
    NVector3fIO* centre = nullptr;  // not owned
    float blendFactor = 0.0f;       // share of the way to the target covered each frame
    float radius = 0.0f;
    float height = 0.0f;
    float angularSpeed = 0.0f;  // radians per second
};

// Plays its children in order, each until it is finished.
class BeveSerialEvent : public BeveEvent {
public:
    explicit BeveSerialEvent(NArray<NNode>* children = nullptr) : BeveEvent(children) {}

    void reset() override;
    void update() override;
    // Finished with its last child; a serial event without children is finished at once.
    bool isFinished() override;

    int step = 0;

private:
    // Child i, or null (with the library's message when there is no children array).
    BeveEvent* child(int i);
    int childCount() const { return children != nullptr ? children->count : 0; }
};

// The frame time of the event code: the N-library's System.
float beveFrameTime();
