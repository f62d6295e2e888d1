#pragma once
// The settings' position snapping that the tools apply to positions.

namespace am {

// The nearest multiple of step (halves away from zero) when on; the value itself when off or when
// the step is not positive.
double snapPosition(double value, bool on, double step);

}  // namespace am
