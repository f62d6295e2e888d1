/*
 * Feeds camera shakes into the event classes and back to the camera. The posture adapter copies
 * viewpoint and watchpoint both ways, setup fills in a wave with a fading envelope, and the side
 * shake writes one offset per update. setup stores pointers into the event itself, so the event
 * must stay at its address while in use.
 */
#include "src/sysBrisel/camera/bcam_events.h"

#include <cmath>

#include "src/sysBrisel/camera/bcam_camera.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kGeometryLog{"nlibgeometry"};

constexpr float kTwoPi = 6.28318531f;
constexpr float kFullAmplitude = 1.0f;  // the strength lies in the envelope

}  // namespace

void BeveCameraPostureIO::input(const NPosture3D& posture) {
    camera->viewpoint = posture.viewpoint;
    camera->watchpoint = posture.watchpoint;
}

void BeveCameraPostureIO::output(NPosture3D& posture) {
    posture.viewpoint = camera->viewpoint;
    posture.watchpoint = camera->watchpoint;
}

void BcamVibrationEvent::setup(BcamCamera* camera, float duration, float period, float strength) {
    Vector3f view{camera->watchpoint.x - camera->viewpoint.x, camera->watchpoint.y - camera->viewpoint.y,
                  camera->watchpoint.z - camera->viewpoint.z};
    if (!NVector3f::normalize(view)) kGeometryLog.print("!normalize:zero:%f\n", static_cast<double>(view.length()));
    direction = Vector3f{0.0f, 1.0f, 0.0f};
    // For a level view the upward axis is already square to the line of sight and stays (0, 1, 0).
    NVector3f::orthogonalise(view, direction);

    timeCondition.duration = duration;
    condition = &timeCondition;
    cameraPosture.camera = camera;
    posture = &cameraPosture;
    shake.vibration.phase = 0.0f;
    shake.vibration.amplitude = kFullAmplitude;
    // A shake without time or without a period has nothing to play; dividing by it would throw
    // the camera to infinity, so such a shake stays still.
    const bool still = duration <= 0.0f || period <= 0.0f;
    shake.vibration.frequency = still ? 0.0f : kTwoPi / period;
    envelopeTerms[0] = still ? 0.0f : strength;
    // Strength 2 over 4 seconds gives the terms 2 and -0.5: the envelope is 1 after 2 seconds and
    // 0 after 4.
    envelopeTerms[1] = still ? 0.0f : -strength / duration;
    shake.envelope.coefficients = envelopeTerms;
    shake.envelope.count = kEnvelopeTerms;
}

void BcamSideVibrationEvent::update() {
    BeveEvent::update();
    camera->sideOffset = shake.value(timeCondition.elapsed);
}

// Without this reset the last offset written would stay on the camera.
void BcamSideVibrationEvent::stop() { camera->sideOffset = 0.0f; }
