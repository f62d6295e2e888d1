/*
 * Times half-second fades: start() loads the counter, and step() takes off frame time, stopping at
 * exactly zero.
 */
#include "src/sysBrisel/camera/attention_camera_fader.h"

#include "src/sysBrisel/system/system.h"

void TimedFader::start() {
    remaining = kFadeSeconds;
    duration = kFadeSeconds;
}

bool TimedFader::step() {
    const float r = remaining - gsys->frameDt;
    if (r <= 0.0f) {
        remaining = 0.0f;
        return true;
    }
    remaining = r;
    return false;
}
