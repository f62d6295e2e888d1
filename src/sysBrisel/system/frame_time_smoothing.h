#pragma once
// The smoothed frame time beside the raw one. The main loop writes it every real-time tick;
// only animation reads it, scaling its step by smoothedDt / rawDt.

namespace ambrel {

struct FrameTimeSmoothing {
    float average = 0.0f;
    float carry = 0.0f;
    float smoothedDt = 0.0f;
    float rawDt = 0.0f;
};
extern FrameTimeSmoothing frameTimeSmoothing;

}  // namespace ambrel
