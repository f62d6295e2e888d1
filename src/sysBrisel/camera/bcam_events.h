#pragma once
// The camera's timed effects: shakes of the camera posture, side shakes and long shakes of
// several steps, started by the camera manager.
#include "src/sysBrisel/maths/nposture3d.h"
#include "src/sysBrisel/node/beve_event.h"

class BcamCamera;

// The player camera's viewpoint and watchpoint as a posture.
class BeveCameraPostureIO : public NPosture3DIO {
public:
    explicit BeveCameraPostureIO(BcamCamera* camera = nullptr) : camera(camera) {}

    void input(const NPosture3D& posture) override;
    void output(NPosture3D& posture) override;

    BcamCamera* camera;  // not owned
};

class BcamVibrationEvent : public BeveVibrationEvent {
public:
    static constexpr int kEnvelopeTerms = 2;

    // A shake across the camera's line of sight, mostly upwards, of the given strength at the
    // start, fading linearly to nothing at the duration; one cycle per period (seconds).
    void setup(BcamCamera* camera, float duration, float period, float strength);

    BeveCameraPostureIO cameraPosture;
    float envelopeTerms[kEnvelopeTerms] = {};
};

class BcamDamageEvent : public BcamVibrationEvent {};

// Shakes the camera sideways through its side offset.
class BcamSideVibrationEvent : public BeveEvent {
public:
    BcamSideVibrationEvent() { condition = &timeCondition; }
    BcamSideVibrationEvent(const BcamSideVibrationEvent&) = delete;  // the condition points into the event
    BcamSideVibrationEvent& operator=(const BcamSideVibrationEvent&) = delete;

    void update() override;
    void stop() override;

    BcamCamera* camera = nullptr;  // not owned
    BeveTimeCondition timeCondition;
    BeveShake shake;
};

class BcamLongVibrationEvent : public BeveSerialEvent {
public:
    using BeveSerialEvent::BeveSerialEvent;
};
