#pragma once
// The settings' position snapping that the tools apply to positions.

namespace am {

// The nearest multiple of step (halves away from zero) when on; the value itself when off. The
// settings hold a positive step.
double snapPosition(double value, bool on, double step);

}  // namespace am
