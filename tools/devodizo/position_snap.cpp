#include "tools/devodizo/position_snap.h"

#include <cmath>

namespace am {

double snapPosition(double value, bool on, double step) {
    // A step of 0 or less (or not a number) would give no number: the value stays.
    if (!on || !(step > 0.0)) return value;
    return std::round(value / step) * step;
}

}  // namespace am
